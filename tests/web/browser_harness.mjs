// What the browser tests and benchmarks share: a static file server for the built page on
// 127.0.0.1 (a free port), as any web server would serve it, and Debian's Chromium, headless.
import { createServer } from 'node:http';
import { mkdirSync } from 'node:fs';
import puppeteer from 'puppeteer-core';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.rep': 'text/plain', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// Serves `folder`, and the files of `extra` (url path -> host path) besides; resolves to
// { server, url }.
export function serveSite(folder, extra = {}) {
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = extra[path] ?? join(folder, normalize(path === '/' ? '/index.html' : path));
    if (!extra[path] && !file.startsWith(folder)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
                                'Content-Length': body.length });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

export const CHROMIUM = process.env.VELM_CHROMIUM ?? '/usr/bin/chromium';

// Headless Chromium with a fresh profile in `profile`; its sandbox needs a user other than root.
export function launchChromium(profile) {
  mkdirSync(profile, { recursive: true });
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
                '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: CHROMIUM, headless: true, args });
}

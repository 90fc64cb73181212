// Driving velm's page in headless Chromium as a user would: open and start it, compare the canvas
// with a native screenshot, press on pixels of the emulated screen, drop files, wait with bounds.
import assert from 'node:assert/strict';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// Every wait is bounded: the real clock in the page boots in about 13 seconds.
export const BOOT_MS = 40000;
export const STEP_MS = 10000;

// Every error a page threw that nothing caught, to assert that there are none.
export const pageErrors = [];

// A page of velm, started as a user starts it: a click on the first screen (`start: false`
// leaves it up). `prepare` is given the page before it loads (to throttle its network, say).
// The page's service worker is passed by (`serviceWorker: true` keeps it): it would answer
// from its copies, past a throttled network.
export async function openPageIn(browser, url, query = '',
                                 { start = true, prepare = null, serviceWorker = false } = {}) {
  const page = await browser.newPage();
  if (!serviceWorker) await page.setBypassServiceWorker(true);
  page.on('pageerror', (error) => {
    pageErrors.push(error.message);
    console.error('page error:', error.message);
  });
  if (prepare) await prepare(page);
  await page.setViewport({ width: 1300, height: 1040 });
  await page.goto(url + query);
  if (start && !query.includes('replay=')) await page.click('#start-button');
  return page;
}

// Escape on the desktop, and the page's question answered with the button `answer`.
export async function escapeAndAnswer(page, answer) {
  await page.keyboard.press('Escape');
  await waitFor(page, () => document.getElementById('confirm-end').open, 'the question before the end');
  await page.click(answer);
}

// The canvas and a native screenshot, pixel for pixel: the count of pixels that differ (-1 when
// the sizes differ).
export function differingPixels(page, picture) {
  return page.evaluate(async (url) => {
    const canvas = document.getElementById('screen');
    const image = new Image();
    image.src = url;
    await image.decode();
    if (image.width !== canvas.width || image.height !== canvas.height) return -1;
    const scratch = document.createElement('canvas');
    scratch.width = image.width;
    scratch.height = image.height;
    const context = scratch.getContext('2d');
    context.drawImage(image, 0, 0);
    const want = context.getImageData(0, 0, image.width, image.height).data;
    const have = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let differ = 0;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) differ++;
    }
    return differ;
  }, picture);
}

export async function waitForPicture(page, picture, timeout = STEP_MS) {
  const end = Date.now() + timeout;
  let differ = -1;
  while (Date.now() < end) {
    differ = await differingPixels(page, picture);
    if (differ === 0) return;
    await new Promise((done) => setTimeout(done, 200));
  }
  const shot = join(tmpdir(), 'velm-web-test-failure.png');
  await page.screenshot({ path: shot });
  assert.fail(`the canvas never showed ${picture}: ${differ} pixels differ (-1: another size); ` +
              `the page is in ${shot}`);
}

// The page point over pixel (x, y) of the emulated screen.
export async function pagePoint(page, x, y) {
  return page.evaluate((px, py) => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return { x: box.left + (px + 0.5) * box.width / canvas.width,
             y: box.top + (py + 0.5) * box.height / canvas.height };
  }, x, y);
}

export async function clickPixel(page, x, y) {
  const point = await pagePoint(page, x, y);
  await page.mouse.click(point.x, point.y);
}

export async function waitFor(page, condition, what, timeout = STEP_MS, ...args) {
  try {
    await page.waitForFunction(condition, { timeout, polling: 100 }, ...args);
  } catch {
    assert.fail(`timed out waiting for ${what}`);
  }
}

// Drops files onto the page as a user would: a drop event carrying them. Resolves to the
// message the page then shows (the first that differs from the one before, or that matches
// `until`).
export function dropFiles(page, files, until = null) {
  return page.evaluate(async (list, pattern) => {
    const transfer = new DataTransfer();
    for (const file of list) {
      const bytes = file.size !== undefined ? new Uint8Array(file.size) : file.text;
      transfer.items.add(new File([bytes], file.name));
    }
    const message = document.getElementById('message');
    const before = message.innerText;
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
    const start = performance.now();
    const done = () => (pattern ? new RegExp(pattern).test(message.innerText)
                                : message.innerText !== before);
    while (!done() && performance.now() - start < 30000) {
      await new Promise((wake) => setTimeout(wake, 50));
    }
    return message.innerText;
  }, files, until ? until.source : null);
}

export function deskFiles(page) {
  return page.evaluate(() => Module.FS.readdir('/velm/desk').filter((n) => n[0] !== '.').sort());
}

// The page's figures in headless Chromium: page load to the first frame, StepScript against the
// native build, the whole main loop on a counting script against the native window, pointer
// move to the presented frame, the CPU of the idle page and of scripts that only wait, the
// download size.
//
//   node web_bench.mjs --site build-web/site --bench build-web/bench/velm_web_bench.js
//                      [--native build-bench/script_bench] [--window build-bench/window_bench]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';
import { launchChromium, serveSite } from './browser_harness.mjs';
import { clickPixel, openPageIn } from './page_driver.mjs';

const { values: options } = parseArgs({
  options: { site: { type: 'string' }, bench: { type: 'string' }, native: { type: 'string' },
             window: { type: 'string' } },
});
const SITE = resolve(options.site);
const work = mkdtempSync(join(tmpdir(), 'velm-web-bench-'));
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const results = [];
const report = (name, value, unit, target) => {
  results.push({ name, value, unit, target });
  console.log(`${name.padEnd(40)} ${value.toFixed(value >= 100 ? 0 : 2).padStart(12)} ${unit}   (${target})`);
};

const extra = {};
if (options.bench) {
  const bench = resolve(options.bench);
  extra['/bench/bench.js'] = bench;
  extra['/bench/velm_web_bench.wasm'] = join(dirname(bench), basename(bench, '.js') + '.wasm');
  extra['/bench/index.html'] = join(work, 'bench.html');
  writeFileSync(extra['/bench/index.html'], '<!doctype html><title>StepScript</title><script>' +
    'var lines = []; var Module = { print: (t) => lines.push(t) };</script>' +
    '<script src="bench.js"></script>');
}
const site = await serveSite(SITE, extra);
const browser = await launchChromium(join(work, 'profile'));

// CPU seconds (user and system) the browser and all its processes have used so far.
function browserCpuSeconds() {
  const stats = [];
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
      stats.push({ pid: +pid, parent: +fields[1], ticks: +fields[11] + +fields[12] });
    } catch {
      // The process ended meanwhile.
    }
  }
  const family = new Set([browser.process().pid]);
  for (let grown = true; grown;) {
    grown = false;
    for (const stat of stats) {
      if (!family.has(stat.pid) && family.has(stat.parent)) {
        family.add(stat.pid);
        grown = true;
      }
    }
  }
  const ticks = stats.filter((stat) => family.has(stat.pid)).reduce((sum, s) => sum + s.ticks, 0);
  return ticks / 100;  // USER_HZ
}

// A page of velm, started with a click on its first screen.
function openPage(path = '') {
  return openPageIn(browser, site.url, path);
}

// Statements a second of the page's work counter over `seconds`.
async function pageWorkRate(page, seconds) {
  const sample = () => page.evaluate(() => ({ work: velmPage.stats.work, at: velmPage.stats.workAt }));
  const first = await sample();
  await sleep(seconds * 1000);
  const last = await sample();
  return (last.work - first.work) / ((last.at - first.at) / 1000);
}

const COUNTING = readFileSync(new URL('../../bench/counting.BAS', import.meta.url));

try {
  // Page load to the first frame of the start-up screen (a fresh page each time).
  const firsts = [];
  for (let i = 0; i < 5; i++) {
    const page = await openPage();
    await page.waitForFunction(() => velmPage.stats.presents > 0, { timeout: 10000 });
    firsts.push(await page.evaluate(() => velmPage.stats.firstFrame));
    await page.close();
  }
  report('page load to first frame (median of 5)', median(firsts), 'ms', '< 500 ms');

  // The idle desktop: main-thread busy time of the page over 10 s, and pointer latency.
  const page = await openPage();
  await page.waitForFunction(() => velmPage.stats.presents > 0, { timeout: 10000 });
  await sleep(16000);  // past the boot script and its tune
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const busy = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  const busyStart = await busy();
  const wallStart = Date.now();
  const cpuStart = browserCpuSeconds();
  await sleep(10000);
  const wall = (Date.now() - wallStart) / 1000;
  const idleShare = (await busy() - busyStart) / wall;
  report('idle desktop, page main thread busy', idleShare * 100, '% of a core', '< 3 %');
  report('idle desktop, all browser processes', (browserCpuSeconds() - cpuStart) / wall * 100,
         '% of a core', '< 3 %');

  const box = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { x: b.left, y: b.top };
  });
  await page.evaluate(() => {
    velmPage.stats.inputToPresent.length = 0;
    velmPage.stats.inputToFrame.length = 0;
  });
  for (let i = 0; i < 40; i++) {
    await page.mouse.move(box.x + 600 + (i % 10) * 20, box.y + 400 + (i % 7) * 30);
    await sleep(120);
  }
  const drawn = await page.evaluate(() => velmPage.stats.inputToPresent);
  const shown = await page.evaluate(() => velmPage.stats.inputToFrame);
  report('pointer move to canvas drawn (median)', median(drawn), 'ms', '');
  report('pointer move to canvas drawn (worst)', Math.max(...drawn), 'ms', '');
  report('pointer move to composited frame (median)', median(shown), 'ms', '< 16.7 ms');
  report('pointer move to composited frame (worst)', Math.max(...shown), 'ms', '< 16.7 ms');

  // The whole main loop: the counting script started on the idle desktop, against the same
  // script in the native window.
  await page.evaluate((bytes) => {
    Module.FS.writeFile('/velm/desk/COUNTING.BAS', new Uint8Array(bytes));
    velmPage.queue(5, [], 'COUNTING.BAS');
  }, [...COUNTING]);
  await sleep(2000);  // past the engine's warm-up
  const inPage = await pageWorkRate(page, 5);
  report('counting script, whole main loop in the page', inPage / 1e6, 'M statements/s', '');
  if (options.window) {
    const json = JSON.parse(execFileSync(resolve(options.window),
      ['--benchmark_filter=CountingScript', '--benchmark_format=json'], { encoding: 'utf8' }));
    const runs = json.benchmarks.map((b) => b.statements_per_second).filter((v) => v > 0);
    if (runs.length) {
      const inWindow = median(runs);
      report('counting script, whole main loop in the window', inWindow / 1e6, 'M statements/s', '');
      report('counting script, page / window', inPage / inWindow, '', '>= 0.5');
    } else {
      console.log('counting script in the window: no figure (no display?)');
    }
  }
  await page.close();

  // Scripts that only wait, opened from their icons on a started page: the clock in "sleep",
  // the form in "input". The page sleeps through their passes as on the idle desktop.
  for (const [name, iconY] of [['clock in sleep', 75], ['form in input', 135]]) {
    const waiting = await openPageIn(browser, site.url);
    await waiting.waitForFunction(() => velmPage.stats.presents > 0, { timeout: 20000 });
    await sleep(16000);  // past the boot script and its tune
    await clickPixel(waiting, 45, iconY);
    await sleep(3000);
    const session = await waiting.createCDPSession();
    await session.send('Performance.enable');
    const taskSeconds = async () => (await session.send('Performance.getMetrics')).metrics
      .find((m) => m.name === 'TaskDuration').value;
    const before = await taskSeconds();
    const from = Date.now();
    await sleep(10000);
    const share = (await taskSeconds() - before) / ((Date.now() - from) / 1000);
    report(`${name}, page main thread busy`, share * 100, '% of a core', '< 3 %');
    await waiting.close();
  }

  // StepScript: the browser build of the loops against the native benchmark.
  if (options.bench) {
    const bench = await browser.newPage();
    await bench.goto(site.url + 'bench/index.html');
    await bench.waitForFunction(() => lines.length === 2, { timeout: 120000 });
    const lines = await bench.evaluate(() => lines);
    await bench.close();
    const web = Object.fromEntries(lines.map((line) => line.split(' ')).map(([n, v]) => [n, +v]));
    let native = {};
    if (options.native) {
      const json = JSON.parse(execFileSync(resolve(options.native),
        ['--benchmark_filter=LetIfGoto', '--benchmark_format=json', '--benchmark_min_time=0.5',
         '--benchmark_repetitions=5', '--benchmark_report_aggregates_only=true'],
        { encoding: 'utf8' }));
      native = Object.fromEntries(json.benchmarks.filter((b) => b.aggregate_name === 'median')
        .map((b) => [b.run_name, b.items_per_second]));
    }
    for (const [name, perSecond] of Object.entries(web)) {
      report(`StepScript ${name} in the browser`, perSecond / 1e6, 'M statements/s', '');
      if (native[name]) {
        report(`StepScript ${name} native`, native[name] / 1e6, 'M statements/s', '');
        report(`StepScript ${name} browser / native`, perSecond / native[name], '', '>= 0.33');
      }
    }
  }

  // What a visitor downloads, compressed as a static server would (gzip -9).
  let raw = 0;
  let packed = 0;
  for (const name of readdirSync(SITE)) {
    const bytes = readFileSync(join(SITE, name));
    raw += bytes.length;
    packed += gzipSync(bytes, { level: 9 }).length;
  }
  report('download, uncompressed', raw / 1024, 'KiB', '');
  report('download, gzip -9', packed / 1024, 'KiB', '< 2048 KiB');
} finally {
  await browser.close();
  site.server.close();
  rmSync(work, { recursive: true, force: true });
}

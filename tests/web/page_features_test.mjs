// What the page adds around velm's screen, in headless Chromium: the first screen with its
// progress bar and sound, the question before Escape ends velm, touch, the editor with the
// checker, links that carry a script, full screen, volume, offline use.
//
//   node page_features_test.mjs --site build-web/site --velm build/velm --root root
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { launchChromium, serveSite } from './browser_harness.mjs';
import { BOOT_MS, escapeAndAnswer, openPageIn, waitFor } from './page_driver.mjs';

const { values: options } = parseArgs({
  options: { site: { type: 'string' }, velm: { type: 'string' }, root: { type: 'string' } },
});
const SITE = resolve(options.site);
const work = mkdtempSync(join(tmpdir(), 'velm-page-features-'));

let browser;
let site;

before(async () => {
  site = await serveSite(SITE);
  browser = await launchChromium(join(work, 'profile'));
});

after(async () => {
  if (browser) await browser.close();
  if (site) site.server.close();
  rmSync(work, { recursive: true, force: true });
});

function openPage(query = '', pageOptions = {}) {
  return openPageIn(browser, site.url, query, pageOptions);
}

// velm is on its desktop: the boot script has run and nothing is loaded.
function waitForDesktop(page) {
  return waitFor(page, () => velmPage.stats.presents > 0 &&
                 document.getElementById('status').textContent.includes('Escape'),
                 'the desktop', BOOT_MS);
}

describe('the first screen', () => {
  test('says how velm is used and starts it, with its sound, on a click', async () => {
    const page = await openPage('', { start: false });
    const help = await page.$eval('#start', (overlay) => ({ shown: !overlay.hidden, text: overlay.textContent }));
    assert.ok(help.shown, 'the first screen is up');
    for (const word of ['Left press', 'right press', 'title bar', 'Tab', 'Escape', 'Drop']) {
      assert.ok(help.text.includes(word), `it tells of ${word}`);
    }
    await waitFor(page, () => document.getElementById('loading-text').textContent === 'velm is loaded.',
                  'the WebAssembly to load');
    await new Promise((done) => setTimeout(done, 500));
    assert.equal(await page.evaluate(() => velmPage.stats.presents), 0, 'velm waits for the click');

    await page.click('#start');
    await waitFor(page, () => velmPage.stats.tonesScheduled.length >= 6, 'the boot tune in Web Audio',
                  BOOT_MS);
    const sound = await page.evaluate(() => ({
      state: velmPage.audio.context.state, dropped: velmPage.stats.tonesDropped,
      hidden: document.getElementById('start').hidden, focus: document.activeElement.id,
    }));
    assert.deepEqual(sound, { state: 'running', dropped: 0, hidden: true, focus: 'screen' });
    await page.close();
  });

  test('a progress bar shows the WebAssembly arriving on a slow link', async () => {
    const page = await browser.newPage();
    const cdp = await page.createCDPSession();
    // About 4 Mbit/s: the megabyte of WebAssembly takes two seconds.
    await cdp.send('Network.emulateNetworkConditions',
                   { offline: false, latency: 20, downloadThroughput: 500000, uploadThroughput: 500000 });
    await page.goto(site.url, { waitUntil: 'domcontentloaded' });
    await waitFor(page, () => {
      const bar = document.getElementById('loading');
      return bar.value > 0 && bar.value < bar.max;
    }, 'the bar part filled', 20000);
    const shown = await page.$eval('#loading-text', (text) => text.textContent);
    assert.match(shown, /^Loading velm: \d+ %$/);
    await waitFor(page, () => document.getElementById('loading-text').textContent === 'velm is loaded.',
                  'the bar full', 30000);
    await page.close();
  });
});

describe('Escape on the desktop', () => {
  test('asks on the page: keep going, end, or restart at once', async () => {
    const page = await openPage();
    await waitForDesktop(page);
    await escapeAndAnswer(page, '#keep-going');
    await new Promise((done) => setTimeout(done, 3000));
    let state = await page.evaluate(() => ({ status: velmPage.stats.status, focus: document.activeElement.id }));
    assert.deepEqual(state, { status: null, focus: 'screen' }, 'velm goes on with the keyboard');

    // Escape in the question is "keep going" too.
    await page.keyboard.press('Escape');
    await waitFor(page, () => document.getElementById('confirm-end').open, 'the question');
    await page.keyboard.press('Escape');
    await waitFor(page, () => !document.getElementById('confirm-end').open, 'the question gone');
    await new Promise((done) => setTimeout(done, 3000));
    assert.equal(await page.evaluate(() => velmPage.stats.status), null);

    // Restart: at once, without the first screen.
    await Promise.all([page.waitForNavigation(), escapeAndAnswer(page, '#restart-velm')]);
    assert.equal(await page.$eval('#start', (overlay) => overlay.hidden), true);
    await waitForDesktop(page);

    await escapeAndAnswer(page, '#end-velm');
    await waitFor(page, () => velmPage.stats.status !== null, 'the end');
    state = await page.evaluate(() => velmPage.stats.status);
    assert.equal(state, 0);
    await page.close();
  });
});

// velm's page in headless Chromium, next to the native headless run: the start-up desktop, a
// desk icon's window with Tab and Escape, a dropped desk file kept across a reload whose script
// takes typed keys and plays a tone, refused drops, a run-time error with its restart, and the
// replays whose video memory must match the native run byte for byte.
//
//   node web_test.mjs --site build-web/site --velm build/velm --root root
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { launchChromium, serveSite } from './browser_harness.mjs';
import {
  BOOT_MS, clickPixel, deskFiles, dropFiles, escapeAndAnswer, openPageIn, waitFor, waitForPicture,
} from './page_driver.mjs';

const { values: options } = parseArgs({
  options: { site: { type: 'string' }, velm: { type: 'string' }, root: { type: 'string' } },
});
const SITE = resolve(options.site);
const VELM = resolve(options.velm);
const ROOT = resolve(options.root);
const REPLAYS = new URL('./replays/', import.meta.url).pathname;
const work = mkdtempSync(join(tmpdir(), 'velm-web-test-'));

// A script with a text window that reads a name, shows it and sounds an A (440 Hz).
const ASK_BAS = ['rem Velm_file ask: a name, then a tone', 'newwin 0,100,100,Ask', 'dim n$',
                 'input "Name" n$', 'print n$', 'sound 440, 9', 'stay', 'sleep 1', 'goto stay',
                 ''].join('\r\n');

// --- the native side -------------------------------------------------------------------------
let runs = 0;

// A copy of the shipped drive (with `extra` desk files) and a headless run of `replay` on it;
// returns the folder the run's snapshots were written to.
function nativeRun(replay, extra = {}) {
  const dir = join(work, `native-${++runs}`);
  const root = join(dir, 'root');
  cpSync(ROOT, root, { recursive: true });
  mkdirSync(join(root, 'tmp'), { recursive: true });
  for (const [name, text] of Object.entries(extra)) writeFileSync(join(root, 'desk', name), text);
  writeFileSync(join(dir, 'run.rep'), replay);
  execFileSync(VELM, ['--headless', '--replay', 'run.rep', '--root', root],
               { cwd: dir, timeout: 60000, stdio: 'ignore' });
  return dir;
}

// --- the page --------------------------------------------------------------------------------
let browser;
let site;
const pictures = {};  // url path -> native screenshot served to the page

before(async () => {
  const shots = nativeRun([
    '15 shot desk.png',
    '+0.5 click left 45 255', '+4 shot shapes.png', '+0.5 key Tab', '+1 shot full.png',
    '+0.5 key Tab', '+1 shot back.png', '+0.5 key Escape', '+1 shot closed.png', '+0 quit', '',
  ].join('\n'));
  for (const name of ['desk', 'shapes', 'full', 'back', 'closed']) {
    pictures[`/native/${name}.png`] = join(shots, `${name}.png`);
  }
  const ask = nativeRun(['15 shot desk.png', '+0.5 click left 45 15', '+2 text Bob',
                         '+0.5 key Enter', '+2 shot answered.png', '+0.5 key Escape',
                         '+1 shot closed.png', '+0 quit', ''].join('\n'),
                        { 'ASK.BAS': ASK_BAS });
  pictures['/native/ask-desk.png'] = join(ask, 'desk.png');
  pictures['/native/ask-answered.png'] = join(ask, 'answered.png');
  pictures['/native/ask-closed.png'] = join(ask, 'closed.png');
  for (const name of ['boot', 'windows', 'hello']) {
    pictures[`/replays/${name}.rep`] = join(REPLAYS, `${name}.rep`);
  }
  site = await serveSite(SITE, pictures);
  browser = await launchChromium(join(work, 'profile'));
});

after(async () => {
  if (browser) await browser.close();
  if (site) site.server.close();
  rmSync(work, { recursive: true, force: true });
});

function openPage(query = '', options = {}) {
  return openPageIn(browser, site.url, query, options);
}

describe('the page on the shipped drive', () => {
  let page;
  before(async () => { page = await openPage(); });
  after(async () => { await page.close(); });

  test('boots to the desktop the native run shows', async () => {
    await waitForPicture(page, '/native/desk.png', BOOT_MS);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('screen');
      return { width: c.width, height: c.height, shownWidth: c.clientWidth, shownHeight: c.clientHeight };
    });
    // 640x480 at a whole-number scale: 2 in a 1300x1040 page.
    assert.deepEqual(canvas, { width: 640, height: 480, shownWidth: 1280, shownHeight: 960 });
  });

  test('a click on a desk icon opens its window; Tab and back; Escape closes it', async () => {
    await clickPixel(page, 45, 255);
    await waitForPicture(page, '/native/shapes.png');
    await page.keyboard.press('Tab');
    await waitForPicture(page, '/native/full.png');
    const full = await page.evaluate(() => {
      const c = document.getElementById('screen');
      return [c.width, c.height, c.clientWidth, c.clientHeight];
    });
    assert.deepEqual(full, [320, 200, 1280, 960], '320x200 fills the 4:3 screen');
    await page.keyboard.press('Tab');
    await waitForPicture(page, '/native/back.png');
    await page.keyboard.press('Escape');
    await waitForPicture(page, '/native/closed.png');
  });
});

describe('desk files dropped onto the page', () => {
  test('bad files are refused with a message and nothing on the drive changes', async () => {
    const page = await openPage();
    await waitFor(page, () => velmPage.stats.presents > 0, 'the first frame');
    const shipped = await deskFiles(page);
    const cases = [
      [{ name: 'LONGERNAME.BAS', text: 'rem Velm_file' }, 'not a DOS file name'],
      [{ name: 'TOOL.EXE', text: 'MZ' }, 'only .BAS, .TXT, .BMP and .ICO'],
      [{ name: 'HUGE.BMP', size: 1024 * 1024 + 1 }, 'too big'],
      [{ name: 'hello.bas', text: 'rem Velm_file' }, 'already on the shipped desk'],
    ];
    for (const [file, why] of cases) {
      const message = await dropFiles(page, [file]);
      assert.match(message, new RegExp(why), file.name);
      assert.deepEqual(await deskFiles(page), shipped, `${file.name} left the desk alone`);
    }
    assert.equal(await page.evaluate(() => document.getElementById('message').className), '');
    await page.close();
  });

  test('a dropped script is kept across a reload, takes typed keys and sounds', async () => {
    let page = await openPage();
    await waitFor(page, () => velmPage.stats.presents > 0, 'the first frame');
    const message = await dropFiles(page, [{ name: 'ASK.BAS', text: ASK_BAS }]);
    assert.match(message, /ASK\.BAS put into \\desk/);
    await page.close();

    // The desk is listed at start-up: the new icon shows after the restart.
    page = await openPage();
    await waitForPicture(page, '/native/ask-desk.png', BOOT_MS);
    assert.match(await page.$eval('#desk-list', (list) => list.textContent), /ASK\.BAS/);
    await clickPixel(page, 45, 15);
    await new Promise((done) => setTimeout(done, 1500));
    await page.keyboard.type('Bob');
    await page.keyboard.press('Enter');
    await waitForPicture(page, '/native/ask-answered.png');
    await waitFor(page, () => velmPage.stats.tonesScheduled.some((t) => t.frequency === 440),
                  'the 440 Hz tone in Web Audio');
    const tone = await page.evaluate(
      () => velmPage.stats.tonesScheduled.find((t) => t.frequency === 440));
    // SOUND 440, 9: nine ticks of 1/18.2 s.
    assert.ok(Math.abs(tone.seconds - 9 / 18.2) < 0.01, `the tone lasts ${tone.seconds} s`);

    // Removed from the page, the file is gone from the drive and from the browser's storage;
    // its icon stays until the desktop is listed again, and a click on it is passed over.
    await page.keyboard.press('Escape');
    await waitForPicture(page, '/native/ask-closed.png');
    await page.$eval('#desk-list button[data-name="ASK.BAS"]', (button) => button.click());
    await waitFor(page, () => !Module.FS.readdir('/velm/desk').includes('ASK.BAS'),
                  'ASK.BAS to leave the drive');
    await clickPixel(page, 45, 15);
    await new Promise((done) => setTimeout(done, 1500));
    assert.equal(await page.evaluate(() => velmPage.stats.status), null, 'velm goes on');
    await waitForPicture(page, '/native/ask-closed.png');
    // Escape on the desktop ends velm once the page's question is answered, and the page
    // offers a restart.
    await escapeAndAnswer(page, '#end-velm');
    await waitFor(page, () => velmPage.stats.status !== null, 'the program to end');
    const end = await page.evaluate(() => ({
      status: velmPage.stats.status,
      restart: document.getElementById('restart').classList.contains('ended'),
    }));
    assert.equal(end.status, 0);
    assert.ok(end.restart, 'the page offers a restart');

    // Restart: the shipped desk again, without the removed file.
    await Promise.all([page.waitForNavigation(), page.click('#restart')]);
    await waitForPicture(page, '/native/desk.png', BOOT_MS);
    assert.doesNotMatch(await page.$eval('#desk-list', (list) => list.textContent), /ASK\.BAS/);
    await page.close();
  });
});

describe('replays on the virtual clock', () => {
  for (const name of ['boot', 'windows', 'hello']) {
    test(`${name}.rep leaves video memory as the native run does`, async () => {
      const native = nativeRun(readFileSync(join(REPLAYS, `${name}.rep`), 'utf8'));
      const page = await openPage(`?replay=/replays/${name}.rep`);
      await waitFor(page, () => velmPage.stats.status !== null, 'the replay to end', 60000);
      assert.equal(await page.evaluate(() => velmPage.stats.status), 0);
      const dumps = await page.evaluate(() => Module.FS.readdir('/out').filter((n) => n.endsWith('.pgm')));
      assert.ok(dumps.length > 0);
      for (const dump of dumps) {
        const web = Buffer.from(await page.evaluate((path) => velmPage.readFile(path), `/out/${dump}`));
        const want = readFileSync(join(native, dump));
        assert.ok(web.equals(want), `${dump} differs from the native run`);
      }
      await page.close();
    });
  }
});

// velm's page in headless Chromium, next to the native headless run: the start-up desktop, a
// desk icon's window with Tab and Escape, a run-time error reported on the page; dropped desk
// files (at once after load, on a slow link, several at once, refused ones, past the entries
// the desktop opens) kept across a reload, whose script takes typed keys (AltGr too) and plays a
// tone; the canvas laid out again as the page's content grows; the keyboard back on the canvas
// after a page control; and the replays, whose video memory must match the native run byte for
// byte, whose last screen is shown and dumps offered, and whose failures are said on the page.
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
  BOOT_MS, STEP_MS, clickPixel, deskFiles, dropFiles, escapeAndAnswer, openPageIn, pageErrors,
  pagePoint, waitFor, waitForPicture,
} from './page_driver.mjs';

const { values: options } = parseArgs({
  options: { site: { type: 'string' }, velm: { type: 'string' }, root: { type: 'string' } },
});
const SITE = resolve(options.site);
const VELM = resolve(options.velm);
const ROOT = resolve(options.root);
const REPLAYS = new URL('./replays/', import.meta.url).pathname;
const COUNTING = new URL('../../bench/counting.BAS', import.meta.url).pathname;
// What AltGr types on German and French keyboards.
const ALTGR_TEXT = '@\\{}[]|~';
const work = mkdtempSync(join(tmpdir(), 'velm-web-test-'));

// A script with a text window that reads a name, shows it and sounds an A (440 Hz). Each key
// typed into its input takes 0.4 s.
const ASK_BAS = ['rem Velm_file ask: a name, then a tone', 'newwin 0,100,100,Ask', 'dim n$',
                 'input "Name" n$', 'print n$', 'sound 440, 9', 'stay', 'sleep 1', 'goto stay',
                 ''].join('\r\n');

// Replays that fail, each for its own reason.
const BAD_REPLAYS = {
  'bad-line': '1 frobnicate 3\n',
  'png-shot': '1 shot screen.png\n+0 quit\n',
  'no-quit': '1 move 5 5\n',
};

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
  const ask = nativeRun(['15 shot desk.png', '+0.5 click left 45 15', `+2 text B${ALTGR_TEXT}b`,
                         '+0.5 key Enter', '+5 shot answered.png', '+0.5 key Escape',
                         '+1 shot closed.png', '+0 quit', ''].join('\n'),
                        { 'ASK.BAS': ASK_BAS });
  pictures['/native/ask-desk.png'] = join(ask, 'desk.png');
  pictures['/native/ask-answered.png'] = join(ask, 'answered.png');
  pictures['/native/ask-closed.png'] = join(ask, 'closed.png');
  for (const name of ['boot', 'windows', 'hello']) {
    pictures[`/replays/${name}.rep`] = join(REPLAYS, `${name}.rep`);
  }
  for (const [name, text] of Object.entries(BAD_REPLAYS)) {
    pictures[`/replays/${name}.rep`] = join(work, `${name}.rep`);
    writeFileSync(pictures[`/replays/${name}.rep`], text);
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

// Forgets every stored desk file (from a page of the site that does not run velm).
async function forgetStoredFiles() {
  const page = await browser.newPage();
  await page.goto(site.url + 'favicon.svg');
  await page.evaluate(() => new Promise((done) => {
    const request = indexedDB.deleteDatabase('velm');
    request.onsuccess = request.onerror = done;
  }));
  await page.close();
}

function canvasBox(page) {
  return page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    const area = document.getElementById('area').getBoundingClientRect();
    return { top: box.top, bottom: box.bottom, height: box.height, areaTop: area.top,
             areaBottom: area.bottom };
  });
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

  test('the keys come back to the canvas after a page control, which shows a ring', async () => {
    const ring = () => page.evaluate(() => {
      const canvas = document.getElementById('screen');
      return { focused: document.activeElement === canvas,
               outline: getComputedStyle(canvas).outlineStyle };
    });
    assert.deepEqual(await ring(), { focused: true, outline: 'solid' });
    await page.click('#desk summary');
    await waitFor(page, () => document.activeElement === document.getElementById('screen'),
                  'the canvas to have the keys again');
    assert.deepEqual(await ring(), { focused: true, outline: 'solid' });
    await page.click('#desk summary');
    // Elsewhere, the ring goes with the focus.
    await page.evaluate(() => document.getElementById('restart').focus());
    assert.deepEqual(await ring(), { focused: false, outline: 'none' });
    await page.evaluate(() => document.getElementById('screen').focus());
  });

  test('a script that never waits runs on, and the page still takes its turns', async () => {
    await page.evaluate((text) => {
      Module.FS.writeFile('/velm/desk/COUNTING.BAS', text);
      velmPage.queue(5, [], 'COUNTING.BAS');
    }, readFileSync(COUNTING, 'latin1'));
    await waitFor(page, () => velmPage.stats.work > 1e6, 'the script to count');
    // The page is told the count at every turn it takes, and frames still come for the pointer.
    const before = await page.evaluate(() => ({ work: velmPage.stats.work, presents: velmPage.stats.presents }));
    const point = await pagePoint(page, 300, 200);
    await page.mouse.move(point.x, point.y);
    await waitFor(page, (was) => velmPage.stats.presents > was.presents &&
                  velmPage.stats.work > was.work, 'a frame and more counting', STEP_MS, before);
  });

  test('a run-time error shows its report line on the page', async () => {
    // Without its tmp folder the shutdown cannot empty it: "Path not found".
    await page.evaluate(() => {
      for (const name of Module.FS.readdir('/velm/tmp')) {
        if (name[0] !== '.') Module.FS.unlink(`/velm/tmp/${name}`);
      }
      Module.FS.rmdir('/velm/tmp');
    });
    await escapeAndAnswer(page, '#end-velm');
    await waitFor(page, () => velmPage.stats.status !== null, 'the program to end');
    assert.equal(await page.evaluate(() => velmPage.stats.status), 1);
    assert.equal(await page.$eval('#status', (status) => status.textContent),
                 'velm stopped (status 1): velm: deleting C:\\tmp\\*.*: Path not found');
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
    // Dropped at once after the load event, before velm has started (its first screen is up).
    const first = await openPage('', { start: false });
    const message = await dropFiles(first, [{ name: 'ASK.BAS', text: ASK_BAS }], /Restart/);
    assert.match(message, /ASK\.BAS put into \\desk/);

    // The desk is listed at start-up: the new icon shows after the restart.
    const page = await openPage();
    await waitForPicture(page, '/native/ask-desk.png', BOOT_MS);
    assert.match(await page.$eval('#desk-list', (list) => list.textContent), /ASK\.BAS/);
    // Meanwhile the first page's message has cleared by itself.
    await waitFor(first, () => document.getElementById('message').textContent === '',
                  'the message to clear', 15000);
    await first.close();
    await clickPixel(page, 45, 15);
    await new Promise((done) => setTimeout(done, 1500));
    await page.keyboard.type('B');
    // AltGr as some systems report it: Ctrl and Alt with the character.
    for (const character of ALTGR_TEXT) {
      await page.keyboard.down('Control');
      await page.keyboard.down('Alt');
      await page.keyboard.press(character);
      await page.keyboard.up('Alt');
      await page.keyboard.up('Control');
    }
    await page.keyboard.type('b');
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
    await page.click('#desk summary');
    await page.click('#desk-list button[data-name="ASK.BAS"]');
    await waitFor(page, () => !Module.FS.readdir('/velm/desk').includes('ASK.BAS'),
                  'ASK.BAS to leave the drive');
    await waitFor(page, () => document.activeElement === document.getElementById('screen'),
                  'the keys back on the canvas after Remove');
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

  test('a drop on a slow link while velm starts is kept, and nothing throws', async () => {
    const errorsBefore = pageErrors.length;
    let cdp;
    const page = await openPage('', { prepare: async (fresh) => {
      cdp = await fresh.createCDPSession();
      await cdp.send('Network.enable');
      // About 1 Mbit/s: the WebAssembly and the drive take seconds to come.
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: 40, downloadThroughput: 1000000 / 8, uploadThroughput: 1000000 / 8,
      });
    } });
    await waitFor(page, () => document.getElementById('status').textContent === 'Starting velm\u2026',
                  'the page to be starting');
    const waiting = await dropFiles(page, [{ name: 'KEYS.BAS', text: 'rem Velm_file keys' }]);
    assert.match(waiting, /velm is starting: KEYS\.BAS will be put into \\desk once it has started/);
    assert.equal(await page.evaluate(() => velmPage.stats.presents), 0, 'dropped before the start');
    await waitFor(page, () => /KEYS\.BAS put into \\desk/.test(
      document.getElementById('message').textContent), 'the file to be kept', 60000);
    // The browser's network is whole again for the tests that follow.
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1,
    });
    await page.close();
    const again = await openPage();
    await waitFor(again, () => /KEYS\.BAS/.test(document.getElementById('desk-list').textContent),
                  'KEYS.BAS in the stored desk files');
    await again.close();
    assert.deepEqual(pageErrors.slice(errorsBefore), []);
    await forgetStoredFiles();
  });

  test('each file of a drop is reported; device names are refused', async () => {
    const page = await openPage();
    const message = await dropFiles(page, [
      { name: 'KEYS.BAS', text: 'rem Velm_file' }, { name: 'AUX.TXT', text: 'x' },
      { name: 'A_B.TXT', text: 'x' }, { name: 'CLOCK$.BAS', text: 'rem Velm_file' },
      { name: 'con.bas', text: 'rem Velm_file' }, { name: 'LPT1.TXT', text: 'x' },
      { name: 'A+B.TXT', text: 'x' },
    ], /Restart/);
    const lines = message.split('\n');
    assert.deepEqual(lines.slice(0, 7), [
      'KEYS.BAS put into \\desk',
      'AUX.TXT: AUX is the name of a DOS device, which no file can have',
      'A_B.TXT put into \\desk',
      'CLOCK$.BAS: CLOCK$ is the name of a DOS device, which no file can have',
      'con.bas: CON is the name of a DOS device, which no file can have',
      'LPT1.TXT: LPT1 is the name of a DOS device, which no file can have',
      "A+B.TXT: not a DOS file name (up to 8 letters, digits or !#$%&'()-@^_`{}~, a dot, and up " +
        'to 3 more for the kind)',
    ]);
    assert.match(lines[7], /icons show when velm starts again/);
    assert.deepEqual((await deskFiles(page)).filter((n) => /^(KEYS|A_B|AUX|CON|CLOCK\$|LPT1)\./i.test(n)),
                     ['A_B.TXT', 'KEYS.BAS']);
    await page.close();
    await forgetStoredFiles();
  });

  test('files past the 21st desk entry are said not to open; a long list leaves the screen whole',
       async () => {
    const page = await openPage();
    // Past the text screen and the splash: the desktop's 640x480 screen.
    await waitFor(page, () => velmPage.stats.presents > 0 &&
                  document.getElementById('screen').height === 480, 'the desktop',
                  BOOT_MS);
    // The shipped desk sorts CATCH and CLOCK before these, FORM and the others after them.
    const files = [];
    for (let i = 1; i <= 29; i++) files.push({ name: `D${String(i).padStart(2, '0')}.TXT`, text: 'x' });
    const lines = (await dropFiles(page, files, /Restart/)).split('\n');
    assert.equal(lines.length, 30);
    assert.equal(lines[18], 'D19.TXT put into \\desk', (await deskFiles(page)).join(' '));
    assert.equal(lines[19], 'D20.TXT put into \\desk, but as desk entry 22 its icon cannot be ' +
                            'opened from the desktop (only the first 21 can)');
    assert.match(lines[28], /D29\.TXT put into \\desk, but as desk entry 31 /);

    // The message of 30 lines and then the open list of 29 files take room from the screen: it
    // stays whole inside its area, at a whole-number scale, and grows back.
    const within = (box) => box.top >= box.areaTop && box.bottom <= box.areaBottom &&
                            box.height % 480 === 0;
    const messaged = await canvasBox(page);
    assert.ok(within(messaged), JSON.stringify(messaged));
    await page.click('#desk summary');
    await waitFor(page, () => {
      const box = document.getElementById('screen').getBoundingClientRect();
      return box.bottom <= document.getElementById('area').getBoundingClientRect().bottom &&
             document.getElementById('desk-list').children.length === 29;
    }, 'the canvas to be laid out again');
    const listed = await canvasBox(page);
    assert.ok(within(listed) && listed.height <= messaged.height, JSON.stringify(listed));
    await page.click('#desk summary');
    await page.evaluate(() => { document.getElementById('message').textContent = ''; });
    await waitFor(page, () => document.getElementById('screen').getBoundingClientRect().height === 960,
                  'the canvas to grow back');
    await page.close();
    await forgetStoredFiles();
  });

  test('the page asks for nothing it does not have (a favicon too)', async () => {
    const missing = [];
    const page = await openPage('', { prepare: async (fresh) => {
      fresh.on('response', (response) => {
        if (response.status() >= 400) missing.push(`${response.status()} ${response.url()}`);
      });
    } });
    await waitFor(page, () => velmPage.stats.presents > 0, 'the first frame');
    await new Promise((done) => setTimeout(done, 500));
    assert.deepEqual(missing, []);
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
      // Every dump is offered as a download, with its bytes.
      const offered = await page.evaluate(async () => Promise.all(
        Array.from(document.querySelectorAll('#dumps a')).map(async (link) => ({
          name: link.download,
          size: (await (await fetch(link.href)).arrayBuffer()).byteLength,
        }))));
      dumps.sort();
      const sizes = await page.evaluate((names) => names.map(
        (name) => Module.FS.stat(`/out/${name}`).size), dumps);
      assert.deepEqual(offered, dumps.map((name, i) => ({ name, size: sizes[i] })));
      if (name === 'boot') await waitForPicture(page, '/native/desk.png', 1000);
      await page.close();
    });
  }

  const failures = [
    ['/replays/none.rep', -1, /^The replay failed: cannot fetch \/replays\/none\.rep \(404\)\.$/, null],
    ['/replays/bad-line.rep', 2, /status 2\): the replay file or its options are wrong/, /line 1/],
    ['/replays/png-shot.rep', 3, /status 3\): a snapshot could not be written/,
     /screenshots need the native velm/],
    ['/replays/no-quit.rep&timeout=5', 124, /status 124\): the replay ran past its time limit/,
     /5/],
  ];
  for (const [replay, status, said, report] of failures) {
    test(`a failing replay (${replay}) says why on the page`, async () => {
      const page = await openPage(`?replay=${replay}`);
      await waitFor(page, () => velmPage.stats.status !== null, 'the replay to end', 60000);
      assert.equal(await page.evaluate(() => velmPage.stats.status), status);
      assert.match(await page.$eval('#status', (s) => s.textContent), said);
      if (report) assert.match(await page.$eval('#message', (m) => m.textContent), report);
      await page.close();
    });
  }
});

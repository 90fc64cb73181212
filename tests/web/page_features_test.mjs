// What the page adds around velm's screen, in headless Chromium: the first screen with its
// progress bar and sound, the question before Escape ends velm, touch, the editor with the
// checker, links that carry a script, full screen, volume, offline use.
//
//   node page_features_test.mjs --site build-web/site --velm build/velm --root root
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { launchChromium, serveSite } from './browser_harness.mjs';
import {
  BOOT_MS, clickPixel, dropFiles, escapeAndAnswer, openPageIn, pagePoint, waitFor,
} from './page_driver.mjs';

const { values: options } = parseArgs({
  options: { site: { type: 'string' }, velm: { type: 'string' }, root: { type: 'string' } },
});
const SITE = resolve(options.site);
const ROOT = resolve(options.root);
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

// velm is on its desktop (the splash, black, is gone) and takes presses.
async function waitForDesktop(page) {
  await waitFor(page, () => velmPage.stats.presents > 0 &&
                document.getElementById('status').textContent.includes('Escape'),
                'velm to start', BOOT_MS);
  await waitForBlack(page, 0, 0.1, 'the desktop', BOOT_MS);
  await pause(2500);  // the icons drawn, the main loop reached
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

  test('starts from the keyboard too, and Help brings the first screen back', async () => {
    const page = await openPage('', { start: false });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'start-button');
    await page.keyboard.press('Enter');
    await waitFor(page, () => velmPage.stats.presents > 0, 'velm to start');
    await page.click('#help');
    assert.deepEqual(await page.evaluate(() => [document.getElementById('start').hidden,
                                                document.getElementById('start-button').textContent]),
                     [false, 'Back to velm']);
    await page.keyboard.press('Enter');
    assert.deepEqual(await page.evaluate(() => [document.getElementById('start').hidden, document.activeElement.id]),
                     [true, 'screen']);
    await page.close();
  });

  test('a progress bar shows the WebAssembly arriving on a slow link', async () => {
    const page = await browser.newPage();
    await page.setBypassServiceWorker(true);  // the throttle is the page's, not the worker's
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

// Waits until the share of the canvas that is black lies between `low` and `high`: the text
// viewer leaves most of it black, the desktop little, a text window some.
async function waitForBlack(page, low, high, what, timeout = 10000) {
  await waitFor(page, (from, to) => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let black = 0;
    for (let i = 0; i < data.length; i += 4) if (!data[i] && !data[i + 1] && !data[i + 2]) black++;
    const share = black / (data.length / 4);
    return share >= from && share <= to;
  }, what, timeout, low, high);
}

function pause(ms) { return new Promise((done) => setTimeout(done, ms)); }

function message(page) { return page.$eval('#message', (m) => m.textContent); }

async function openEditor(page, name) {
  await waitFor(page, () => !document.getElementById('editor-toggle').disabled, 'the editor button');
  if (await page.$eval('#editor', (panel) => panel.hidden)) await page.click('#editor-toggle');
  if (name !== undefined) await page.select('#editor-file', name);
}

// Replaces the editor's text as typing would (one input event).
function setEditorText(page, text) {
  return page.$eval('#editor-text', (area, value) => {
    area.value = value;
    area.dispatchEvent(new Event('input'));
  }, text);
}

function findings(page) {
  return page.evaluate(() => ({
    marked: Array.from(document.querySelectorAll('#editor-gutter .finding'), (line) => Number(line.textContent)),
    listed: Array.from(document.querySelectorAll('#editor-findings button'), (b) => b.textContent),
  }));
}

describe('the editor', () => {
  test('shows the checker\'s findings at their lines as the author types', async () => {
    const page = await openPage();
    page.on('dialog', (dialog) => dialog.accept());
    await openEditor(page, 'hello.BAS');
    assert.match(await page.$eval('#editor-text', (area) => area.value), /^rem Velm_file hello/);
    assert.deepEqual(await findings(page), { marked: [], listed: [] }, 'the shipped demo is clean');

    await page.click('#editor-text');
    await page.keyboard.down('Control');
    await page.keyboard.press('Home');
    await page.keyboard.up('Control');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.type('bogus 1\n');
    await waitFor(page, () => document.querySelectorAll('#editor-gutter .finding').length > 0,
                  'a finding as the author types', 3000);
    let found = await findings(page);
    assert.deepEqual(found.marked, [2]);
    assert.match(found.listed[0], /^Line 2: unknown keyword "bogus"/);
    // A finding's button selects its line.
    await page.click('#editor-findings button');
    const selected = await page.$eval('#editor-text',
      (area) => area.value.slice(area.selectionStart, area.selectionEnd));
    assert.equal(selected, 'bogus 1');

    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await waitFor(page, () => document.querySelectorAll('#editor-gutter .finding').length === 0,
                  'the finding gone once the line is', 3000);
    // A file with no marker says so at line 1.
    await setEditorText(page, 'print 1\n');
    await waitFor(page, () => document.querySelectorAll('#editor-gutter .finding').length > 0, 'the marker finding', 3000);
    found = await findings(page);
    assert.equal(found.marked[0], 1);
    assert.match(found.listed.join(' '), /Velm_file/);
    await page.close();
  });

  test('saves into \\desk, kept across a reload, and runs the script in velm', async () => {
    let page = await openPage();
    page.on('dialog', (dialog) => dialog.accept());
    await waitFor(page, () => document.getElementById('status').textContent.includes('Escape'), 'the start', BOOT_MS);
    await openEditor(page, 'hello.BAS');
    await page.click('#editor-save');
    await waitFor(page, () => /Not saved/.test(document.getElementById('message').textContent), 'the refusal');
    assert.match(await message(page), /shipped desk: save it under another name/);

    const script = ['rem Velm_file mine', 'newwin 0,100,100,Mine', 'print "mine"', 'stay', 'sleep 1',
                    'goto stay', ''].join('\n');
    await setEditorText(page, script);
    await page.$eval('#editor-name', (field) => { field.value = 'MINE.BAS'; });
    await waitForDesktop(page);
    await page.click('#editor-run');
    await waitFor(page, () => /MINE\.BAS runs in velm/.test(document.getElementById('message').textContent), 'the run');
    const bytes = await page.evaluate(() => Array.from(Module.FS.readFile('/velm/desk/MINE.BAS')));
    assert.equal(Buffer.from(bytes).toString('latin1'), script.replace(/\n/g, '\r\n'), 'saved with DOS line ends');
    // The text window (black inside) opens on the desktop.
    await waitForBlack(page, 0.12, 0.5, 'the script\'s window');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the keys go to velm');

    // A second script with no marker does not start, and the page says why.
    await setEditorText(page, 'print 1\n');
    await page.$eval('#editor-name', (field) => { field.value = 'PLAIN.BAS'; });
    await page.click('#editor-run');
    await waitFor(page, () => /did not run PLAIN\.BAS/.test(document.getElementById('message').textContent), 'the refusal');
    assert.match(await message(page), /Velm_file/);
    await page.close();

    page = await openPage();
    await waitFor(page, () => document.getElementById('desk-list').textContent.includes('MINE.BAS'), 'the kept file');
    await page.evaluate(() => Promise.all(['MINE.BAS', 'PLAIN.BAS'].map((name) => velmPage.storedFiles()
      .then((files) => files.filter((f) => f.name === name).forEach((f) => velmPage.removeDeskFile(f))))));
    await page.close();
  });

  test('writes and shows characters as velm\'s screen does (code page 437)', async () => {
    const page = await openPage();
    page.on('dialog', (dialog) => dialog.accept());
    await waitFor(page, () => document.getElementById('status').textContent.includes('Escape'), 'the start', BOOT_MS);
    await page.evaluate(() => Module.FS.writeFile('/velm/desk/CP2.TXT', new Uint8Array([0x84, 0xc9, 0xcd, 0xbb, 0x9b])));
    await openEditor(page);
    await setEditorText(page, 'rem Velm_file Grüße ½ ░ é\u20ac😀\n');
    await page.$eval('#editor-name', (field) => { field.value = 'CP.BAS'; });
    await page.click('#editor-save');
    await waitFor(page, () => { try { return Module.FS.stat('/velm/desk/CP.BAS').size > 0; } catch { return false; } },
                  'CP.BAS saved');
    const bytes = await page.evaluate(() => Array.from(Module.FS.readFile('/velm/desk/CP.BAS')));
    // ü, ß, ½, ░ and é as the screen's codes; the euro sign and the face, which it lacks, as '?'.
    assert.deepEqual(bytes.slice(14), [0x47, 0x72, 0x81, 0xe1, 0x65, 0x20, 0xab, 0x20, 0xb0, 0x20, 0x82,
                                       0x3f, 0x3f, 0x0d, 0x0a]);
    // A file of those codes opens as the characters the screen shows for them.
    await openEditor(page, 'CP2.TXT');
    assert.equal(await page.$eval('#editor-text', (area) => area.value), 'ä╔═╗¢');
    await page.evaluate(() => Module.FS.unlink('/velm/desk/CP2.TXT'));
    await page.evaluate(() => velmPage.storedFiles().then((files) => Promise.all(files.map((f) => velmPage.removeDeskFile(f)))));
    await page.close();
  });

  test('downloads a desk file and a file a script wrote', async () => {
    const downloads = join(work, 'downloads');
    // Made here: the browser makes it only with its first download, and the wait below lists it.
    mkdirSync(downloads, { recursive: true });
    const page = await openPage();
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
    await waitFor(page, () => document.getElementById('status').textContent.includes('Escape'), 'the start', BOOT_MS);
    await openEditor(page);
    await setEditorText(page, 'rem Velm_file writer\nshell "echo written by a script> \\desk\\NOTE.TXT"\nend\n');
    await page.$eval('#editor-name', (field) => { field.value = 'WRITER.BAS'; });
    await page.click('#editor-run');
    await waitFor(page, () => { try { return Module.FS.stat('/velm/desk/NOTE.TXT').size > 0; } catch { return false; } },
                  'the script to write NOTE.TXT', 20000);
    await page.click('#files summary');
    await waitFor(page, () => document.getElementById('file-list').textContent.includes('written by a script'), 'the list');
    const listed = await page.$$eval('#file-list li', (items) => items.map((item) => item.firstChild.textContent));
    assert.match(listed[0], /^C:\\desk\\NOTE\.TXT \(\d+ bytes, written by a script\)$/);
    assert.ok(listed.some((line) => /^C:\\desk\\hello\.BAS \(\d+ bytes\)$/.test(line)), 'the shipped desk is listed');
    await page.click('#file-list button[aria-label="Download NOTE.TXT"]');
    await page.click('#file-list button[aria-label="Download hello.BAS"]');
    const end = Date.now() + 10000;
    while (Date.now() < end && !(readdirSync(downloads, { withFileTypes: true }).filter((f) => !f.name.endsWith('.crdownload')).length >= 2)) {
      await pause(100);
    }
    assert.equal(readFileSync(join(downloads, 'NOTE.TXT'), 'latin1'), 'written by a script\r\n');
    assert.ok(readFileSync(join(downloads, 'hello.BAS')).equals(readFileSync(join(ROOT, 'desk', 'hello.BAS'))));
    await page.evaluate(() => velmPage.storedFiles().then((files) => Promise.all(files.map((f) => velmPage.removeDeskFile(f)))));
    await cdp.detach();
    await page.close();
  });
});

describe('a script shared by link', () => {
  test('the editor makes a link that opens the page with the script on the desk', async () => {
    let page = await openPage();
    await openEditor(page, 'hello.BAS');
    await page.$eval('#editor-name', (field) => { field.value = 'GREET.BAS'; });
    await page.click('#editor-link');
    await waitFor(page, () => !document.getElementById('editor-link-text').hidden, 'the link');
    const link = await page.$eval('#editor-link-text', (box) => box.value);
    assert.match(link, /#script=GREET\.BAS:z[\w-]+$/);
    await page.close();

    page = await openPage('', { start: false });
    await page.goto(link);
    await page.click('#start-button');
    await waitFor(page, () => /GREET\.BAS from the link is on the desk/.test(document.getElementById('message').textContent),
                  'the shared file stored');
    const bytes = await page.evaluate(() => Array.from(Module.FS.readFile('/velm/desk/GREET.BAS')));
    assert.ok(Buffer.from(bytes).equals(readFileSync(join(ROOT, 'desk', 'hello.BAS'))), 'byte for byte');
    assert.equal(await page.evaluate(() => location.hash), '', 'the link is taken once');
    await page.evaluate(() => velmPage.storedFiles().then((files) => Promise.all(files.map((f) => velmPage.removeDeskFile(f)))));

    // Cut off on its way, it is refused with the reason.
    await page.goto(link.slice(0, link.length - 20));
    await page.reload();
    await page.click('#start-button');
    await waitFor(page, () => /not opened: the link is cut off or damaged/.test(document.getElementById('message').textContent),
                  'the refusal of a cut link');
    assert.equal(await page.evaluate(() => Module.FS.readdir('/velm/desk').includes('GREET.BAS')), false);
    await page.close();
  });

  test('a script that would make too long a link is refused with the reason', async () => {
    const page = await openPage();
    await openEditor(page);
    // Digits that do not compress below the limit.
    let noise = 'rem Velm_file noise\n';
    let seed = 7;
    for (let i = 0; i < 120; i++) {
      let line = 'rem ';
      for (let j = 0; j < 70; j++) { seed = (seed * 1103515245 + 12345) % 2147483648; line += String.fromCharCode(33 + (seed >> 16) % 90); }
      noise += line + '\n';
    }
    await setEditorText(page, noise);
    await page.$eval('#editor-name', (field) => { field.value = 'NOISE.BAS'; });
    await page.click('#editor-link');
    await waitFor(page, () => /No link/.test(document.getElementById('message').textContent), 'the refusal');
    assert.match(await message(page), /No link: the link would be \d+ characters long, and links longer than 8000 are cut off/);
    assert.equal(await page.$eval('#editor-link-text', (box) => box.hidden), true);
    await page.close();
  });
});

describe('touch', () => {
  test('on a phone the screen fills the width; a tap is a left press, a long press a right one', async () => {
    const page = await browser.newPage();
    await page.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
                         userAgent: await browser.userAgent() });
    await page.goto(site.url);
    await page.tap('#start-button');
    await waitForDesktop(page);
    const size = await page.$eval('#screen', (c) => c.getBoundingClientRect().width);
    assert.ok(size > 380 && size <= 390, `the screen is ${size} CSS px wide`);
    assert.equal(await page.$eval('#touch-keys', (keys) => keys.hidden), false, 'the on-screen keys');

    // A long press on the hello icon shows it as text; Escape on the screen's keys closes it.
    const icon = await pagePoint(page, 45, 195);
    await page.touchscreen.touchStart(icon.x, icon.y);
    await pause(900);
    await page.touchscreen.touchEnd();
    await waitForBlack(page, 0.8, 1, 'the text viewer');
    await page.tap('#touch-keys button[data-key="Escape"]');
    await waitForBlack(page, 0, 0.1, 'the desktop again');
    await pause(1000);  // the viewer has put the desktop back

    // A tap opens the icon: its text window.
    await page.touchscreen.tap(icon.x, icon.y);
    await waitForBlack(page, 0.12, 0.5, 'the icon\'s window');
    await page.close();
  });

  test('the phone keyboard field types into velm', async () => {
    const page = await openPage();
    await page.evaluate(() => {
      document.getElementById('touch-keys').hidden = false;
      window.typed = [];
      const queue = velmPage.queue;
      velmPage.queue = (kind, fields, text) => { if (kind === 4) window.typed.push(text); queue(kind, fields, text); };
    });
    await page.click('#keyboard');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'phone-keys');
    await page.keyboard.type('ab');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Enter');
    await page.click('#touch-keys button[data-key="Tab"]');
    assert.deepEqual(await page.evaluate(() => window.typed), ['a', 'b', 'Backspace', 'Enter', 'Tab']);
    assert.equal(await page.$eval('#phone-keys', (field) => field.value), '', 'the field stays empty');
    await page.close();
  });
});

describe('the page\'s controls', () => {
  test('full screen, and back', async () => {
    const page = await openPage();
    await page.click('#fullscreen');
    // The button shows it once the page has had its fullscreenchange, which comes a moment
    // after document.fullscreenElement is set.
    await waitFor(page, () => document.fullscreenElement === document.getElementById('area') &&
                  document.getElementById('fullscreen').getAttribute('aria-pressed') === 'true',
                  'full screen, the button pressed');
    assert.equal(await page.$eval('#fullscreen', (b) => b.getAttribute('aria-pressed')), 'true');
    await page.evaluate(() => document.exitFullscreen());
    await waitFor(page, () => !document.fullscreenElement, 'the page again');
    await page.close();
  });

  test('volume and mute reach Web Audio and are kept', async () => {
    let page = await openPage();
    await waitFor(page, () => velmPage.audio.output, 'the sound');
    await page.$eval('#volume', (range) => { range.value = '40'; range.dispatchEvent(new Event('input')); });
    assert.equal(await page.evaluate(() => velmPage.audio.output.gain.value), 0.4000000059604645);
    await page.click('#mute');
    assert.equal(await page.evaluate(() => velmPage.audio.output.gain.value), 0);
    assert.equal(await page.$eval('#mute', (b) => b.getAttribute('aria-pressed')), 'true');
    await page.close();
    page = await openPage();
    await waitFor(page, () => velmPage.audio.output, 'the sound');
    assert.deepEqual(await page.evaluate(() => [velmPage.audio.output.gain.value, document.getElementById('volume').value]), [0, '40']);
    await page.click('#mute');
    assert.equal(await page.evaluate(() => velmPage.audio.output.gain.value), 0.4000000059604645);
    await page.$eval('#volume', (range) => { range.value = '100'; range.dispatchEvent(new Event('input')); });
    await page.close();
  });

  test('"Remove all" empties the desk files the user put there', async () => {
    const page = await openPage();
    page.on('dialog', (dialog) => dialog.accept());
    await waitFor(page, () => document.getElementById('status').textContent.includes('Escape'), 'the start', BOOT_MS);
    await dropFiles(page, [{ name: 'ONE.TXT', text: 'one' }, { name: 'TWO.TXT', text: 'two' }]);
    await waitFor(page, () => !document.getElementById('remove-all').disabled, 'the button');
    await page.click('#desk summary');
    await page.click('#remove-all');
    await waitFor(page, () => /All 2 files removed/.test(document.getElementById('message').textContent), 'the removal');
    assert.equal(await page.evaluate(() => velmPage.storedFiles().then((files) => files.length)), 0);
    assert.deepEqual(await page.evaluate(() => ['ONE.TXT', 'TWO.TXT'].filter((n) => Module.FS.readdir('/velm/desk').includes(n))), []);
    assert.equal(await page.$eval('#remove-all', (b) => b.disabled), true);
    await page.close();
  });
});

describe('offline and installed', () => {
  test('after one visit the page starts with no server; it can be installed', async () => {
    const own = await serveSite(SITE);
    let page = await openPageIn(browser, own.url, '', { start: false, serviceWorker: true });
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await page.createCDPSession();
    const errors = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(errors.installabilityErrors, [], 'installable');
    const manifest = await cdp.send('Page.getAppManifest');
    assert.equal(JSON.parse(manifest.data).short_name, 'velm');
    await page.close();

    own.server.closeAllConnections();
    await new Promise((done) => own.server.close(done));
    page = await openPageIn(browser, own.url, '', { serviceWorker: true });
    await waitForDesktop(page);
    assert.equal(await page.evaluate(() => velmPage.stats.status), null);
    await page.close();
  });
});

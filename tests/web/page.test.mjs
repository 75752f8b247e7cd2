// SPDX-License-Identifier: GPL-3.0-or-later
// The page in a real browser: the system's Chromium, headless, driven by
// puppeteer-core, against the page served from build/web on 127.0.0.1. The
// desktop program (NEBULOR_EXE) makes the pictures the canvas must equal.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, readdirSync, readFileSync, rmSync} from 'node:fs';
import {createServer} from 'node:http';
import {availableParallelism, loadavg, tmpdir} from 'node:os';
import {extname, join} from 'node:path';
import {after, before, test} from 'node:test';
import {inflateSync} from 'node:zlib';

import puppeteer from 'puppeteer-core';

const webDir = process.env.NEBULOR_WEB_DIR;
const nativeExe = process.env.NEBULOR_EXE;
// Generous, and longer on a busy machine: a minute for each whole load per
// core this test may use, and one more.
const kDeadline = 60000 * (Math.floor(loadavg()[0] / availableParallelism()) + 1);
const kTypes = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};

let server, base, browser, folder;

before(async () => {
  assert.ok(webDir && nativeExe, 'NEBULOR_WEB_DIR and NEBULOR_EXE must be set');
  folder = mkdtempSync(join(tmpdir(), 'nebulor-page-'));
  server = createServer((request, response) => {
    const path = new URL(request.url, 'http://localhost').pathname;
    try {
      const body = readFileSync(join(webDir, path === '/' ? 'index.html' : path.slice(1)));
      response.writeHead(200, {'Content-Type': kTypes[extname(path) || '.html'] || 'application/octet-stream'});
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
                                    args: ['--no-sandbox'], protocolTimeout: kDeadline});
});

after(async () => {
  await browser?.close();
  server?.close();
  if (folder) rmSync(folder, {recursive: true, force: true});
});

// Opens the page with a query. Every frame the page shows is counted, and
// the canvas is copied at the first frame whose replay keys are `capture`.
// With `hashes`, each of the animation's frames is kept as a hash of the
// canvas when it was first shown (window.seen.firstShown), and
// window.canvasHash() gives the canvas's now.
async function open(query, capture = null, hashes = false) {
  const page = await browser.newPage();
  page.setDefaultTimeout(kDeadline);
  await page.evaluateOnNewDocument((wanted, hashes) => {
    window.seen = {frames: 0, captured: null, firstShown: {}};
    window.canvasHash = () => {
      const canvas = document.getElementById('canvas');
      const words = new Uint32Array(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data.buffer);
      let hash = 0x811c9dc5;
      for (const word of words) hash = Math.imul(hash ^ word, 0x01000193) >>> 0;
      return `${canvas.width}x${canvas.height}:${hash}`;
    };
    window.addEventListener('nebulor-frame', (event) => {
      ++window.seen.frames;
      const {keys, frame} = event.detail;
      if (hashes && frame >= 0 && !(frame in window.seen.firstShown)) window.seen.firstShown[frame] = window.canvasHash();
      if (keys !== wanted || window.seen.captured) return;
      const canvas = document.getElementById('canvas');
      const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      window.seen.captured = {width: image.width, height: image.height, rgba: Array.from(image.data)};
    });
  }, capture, hashes);
  await page.goto(base + query);
  return page;
}

async function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    return {width: image.width, height: image.height, rgba: Array.from(image.data)};
  });
}

async function endLine(page) {
  await page.waitForSelector('#end:not([hidden])');
  return page.$eval('#end-text', (element) => element.textContent);
}

// The desktop program's headless run; gives its standard output.
function runNative(args) {
  const run = spawnSync(nativeExe, ['--video=headless', ...args], {cwd: folder, encoding: 'utf8'});
  assert.equal(run.status, 0, run.stderr);
  return run.stdout;
}

// The RGBA pixels and text chunks of an 8-bit indexed PNG with unfiltered
// rows, as the program writes them.
function readIndexedPng(path) {
  const bytes = readFileSync(path);
  let width = 0, height = 0, palette = null;
  const idat = [], texts = {};
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      assert.deepEqual([data[8], data[9]], [8, 3], 'an 8-bit indexed PNG');
    }
    if (type === 'PLTE') palette = data;
    if (type === 'IDAT') idat.push(data);
    if (type === 'tEXt') {
      const zero = data.indexOf(0);
      texts[data.toString('latin1', 0, zero)] = data.toString('latin1', zero + 1);
    }
    at += 12 + length;
  }
  const rows = inflateSync(Buffer.concat(idat));
  const rgba = [];
  for (let y = 0; y < height; ++y) {
    assert.equal(rows[y * (width + 1)], 0, 'unfiltered rows');
    for (let x = 0; x < width; ++x) {
      const index = rows[y * (width + 1) + 1 + x];
      rgba.push(palette[3 * index], palette[3 * index + 1], palette[3 * index + 2], 255);
    }
  }
  return {width, height, rgba, texts};
}

function nativeShot(args, keys) {
  const path = join(folder, 'shot.png');
  rmSync(path, {force: true});
  runNative([...args, `--keys=${keys}<shot ${path}>`]);
  return readIndexedPng(path);
}

// Waits until a file of that name has been downloaded into the folder.
async function downloaded(downloads, name) {
  const path = join(downloads, name);
  for (const start = Date.now(); Date.now() - start < kDeadline; await new Promise((r) => setTimeout(r, 100)))
    if (existsSync(path) && !existsSync(path + '.crdownload')) return path;
  assert.fail(`no download ${name}: ${readdirSync(downloads)}`);
}

async function allowDownloads(page) {
  const downloads = mkdtempSync(join(folder, 'downloads-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  return downloads;
}

const shareKeys = (page) =>
    page.$eval('#share', (link) => new URL(link.href).searchParams.get('keys'));

// Compares two pictures pixel for pixel; says where the first difference is.
function assertSamePicture(actual, expected, what) {
  assert.deepEqual([actual.width, actual.height], [expected.width, expected.height], `${what}: size`);
  const differs = actual.rgba.findIndex((value, i) => value !== expected.rgba[i]);
  const pixel = differs >> 2;
  assert.equal(differs, -1, `${what}: first differing pixel at (${pixel % actual.width}, ${
                                Math.floor(pixel / actual.width)})`);
}

function litPixels(picture) {
  let lit = 0;
  for (let i = 0; i < picture.rgba.length; i += 4) lit += picture.rgba[i] + picture.rgba[i + 1] + picture.rgba[i + 2] > 0;
  return lit;
}

// Nine Enters as a replay script writes them: a run of one key is one repeat.
const kNineEnters = '<Enter*9>';

test('the dialog shows the glyphs of the native text rendering, and the keyboard types into it', async () => {
  const page = await open('');
  const native = nativeShot([], '');
  // The page shows the start screen as it is drawn: wait for the dialog.
  let dialog;
  for (const start = Date.now(); Date.now() - start < kDeadline; await new Promise((r) => setTimeout(r, 100))) {
    dialog = await canvasPixels(page);
    if (dialog.rgba.every((value, i) => value === native.rgba[i])) break;
  }
  assert.ok(litPixels(dialog) > 1000, 'the dialog has text');
  // The dialog's first row (row 11 of the text screen) on its own, then the
  // whole screen.
  const row = (picture, index) =>
      ({width: picture.width, height: 16, rgba: picture.rgba.slice(index * picture.width * 16 * 4,
                                                                   (index + 1) * picture.width * 16 * 4)});
  assert.ok(litPixels(row(dialog, 10)) > 100, 'the dialog\'s first row has text');
  assertSamePicture(row(dialog, 10), row(native, 10), 'dialog\'s first row');
  assertSamePicture(dialog, native, 'dialog');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'the canvas has the focus');

  for (let i = 0; i < 9; ++i) await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('canvas').height === 480);
  assert.ok((await shareKeys(page)).startsWith(kNineEnters), 'the share link holds the keys typed');
  await page.keyboard.press('Escape');
  assert.equal(await endLine(page), 'Nebulor ended with exit code 0.');
  await page.close();
});

test('after a known number of frames the canvas equals the native shot on every adapter', async () => {
  for (const adapter of ['vga', 'ega', 'ega64', 'mcga', 'cga']) {
    // Unpaced, so that five adapters take seconds, not minutes; one is paced.
    const fps = adapter === 'ega' ? 60 : 0;
    // One name shortened, as the command line takes it.
    const name = adapter === 'ega' ? 'ad' : 'adapter';
    const page = await open(`?${name}=${adapter}&fps=${fps}&keys=${encodeURIComponent('<Enter*9><wait 300>')}`,
                            kNineEnters + '<wait 300>');
    await page.waitForFunction(() => window.seen.captured !== null);
    const captured = await page.evaluate(() => window.seen.captured);
    assertSamePicture(captured, nativeShot([`--adapter=${adapter}`], '<Enter*9><wait 300>'), adapter);
    await page.close();
  }
});

test('a refusal stays on the canvas with the end line under it', async () => {
  const page = await open(`?adapter=hercules&keys=${encodeURIComponent('<Enter*9>')}`);
  assert.equal(await endLine(page), 'Nebulor ended with exit code 0.');
  // The native run prints the same final screen: every row of text it has
  // is lit on the canvas, every other row is dark.
  const lines = runNative(['--adapter=hercules', '--keys=<Enter*9>']).split('\n');
  const screen = await canvasPixels(page);
  assert.deepEqual([screen.width, screen.height], [640, 400]);
  for (let row = 0; row < 25; ++row) {
    const band = {rgba: screen.rgba.slice(row * 16 * 640 * 4, (row + 1) * 16 * 640 * 4)};
    assert.equal(litPixels(band) > 0, (lines[row] || '').trim() !== '', `row ${row + 1}: '${lines[row]}'`);
  }
  assert.ok(lines.includes('Sorry.  Program requires either CGA, EGA, or VGA.'));
  await page.close();
});

// The program shows no frame after the key that ends it, so the link is
// brought up to date at the end: its keys must replay to the same end.
test('the share link of an ended run replays to the same end', async () => {
  for (const [query, options, keys] of [['adapter=hercules&', ['--adapter=hercules'], '<Enter*9>'],
                                        ['', [], '<Enter*9><wait 5><Esc>']]) {
    const page = await open(`?${query}keys=${encodeURIComponent(keys)}`);
    assert.equal(await endLine(page), 'Nebulor ended with exit code 0.', keys);
    const link = await page.$eval('#share', (element) => Object.fromEntries(new URL(element.href).searchParams));
    const expected = runNative([...options, `--keys=${keys}`]);
    assert.equal(runNative([`--adapter=${link.adapter}`, `--keys=${link.keys}`]), expected, link.keys);
    await page.close();
  }
});

test('options of the command line only and bad options show their message instead of running', async () => {
  for (const [query, message] of [
           ['?scale=2', 'nebulor: scale is an option of the command line only'],
           // The messages name the options as the query spells them.
           ['?adapter=tandy', 'nebulor: adapter= takes vga, ega, ega64, mcga, cga, ega-mono, hercules, pc3270 or ' +
                                  "none, not 'tandy'"],
           // '+' is a space, as URLSearchParams reads it.
           ['?fps=1+2', "nebulor: fps= takes a whole number from 0 to 1000, not '1 2'"],
           ['?f=30', "nebulor: option 'f' is ambiguous: fullscreen, fps"],
           ['?x%0Ay%3Cscript%3E=1', "nebulor: unknown option 'x\\ny<script>'"],
           ['?keys=%3CBogus%3E', null],
       ]) {
    const page = await open(query);
    const text = await endLine(page);
    if (message) assert.equal(text, message, query);
    else assert.match(text, /^nebulor: .*Bogus/, query);
    assert.equal(await page.evaluate(() => window.seen.frames), 0, `${query}: nothing ran`);
    await page.close();
  }
});

test('a refused query\'s message stands where the screen is, and "Run again" runs the defaults', async () => {
  const page = await open('?adapter=tandy&fps=30');
  await page.setViewport({width: 1024, height: 768});
  const text = await endLine(page);
  const layout = await page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
    return {end: box('end'), screen: box('screen'), tools: box('tools'), height: innerHeight};
  });
  assert.equal(layout.screen.height, 0, 'no blank screen is shown');
  assert.ok(layout.end.top < layout.height / 2 && layout.end.bottom > layout.height / 4,
            `${text}: at ${layout.end.top}..${layout.end.bottom} of ${layout.height}`);
  assert.ok(layout.end.bottom <= layout.tools.top, 'above the bar');
  await Promise.all([page.waitForNavigation(), page.click('#again')]);
  assert.equal(await page.evaluate(() => location.search), '');
  await page.waitForFunction(() => window.seen.frames > 0);
  assert.equal(await page.$eval('#end', (end) => end.hidden), true, 'the defaults run');
  await page.close();
});

test('the run\'s pictures and texts are downloads equal to the native ones; a screenshot replays', async () => {
  const keys = '<Enter*9><wait 20><shot a.png><text a.txt>';
  const page = await open(`?adapter=cga&fps=0&keys=${encodeURIComponent(keys)}`);
  const downloads = await allowDownloads(page);
  const shot = readIndexedPng(await downloaded(downloads, 'a.png'));
  assertSamePicture(shot, nativeShot(['--adapter=cga'], '<Enter*9><wait 20>'), 'shot');
  assert.equal(shot.texts['nebulor-options'], '--video=headless --adapter=cga --fps=0');
  assert.equal(shot.texts['nebulor-keys'], kNineEnters + '<wait 20>');
  const text = join(folder, 'a.txt');
  runNative(['--adapter=cga', `--keys=<Enter*9><wait 20><text ${text}>`]);
  assert.equal(readFileSync(await downloaded(downloads, 'a.txt'), 'utf8'), readFileSync(text, 'utf8'));

  // The button's screenshot, at whatever frame, carries what replays it;
  // the emulator's notice of it shows on the page for a while.
  await page.click('#screenshot');
  let name;
  for (const start = Date.now(); !name && Date.now() - start < kDeadline; await new Promise((r) => setTimeout(r, 100)))
    name = readdirSync(downloads).find((file) => /^nebulor-\d{8}-\d{6}(-\d+)?\.png$/.test(file));
  assert.ok(name, `a screenshot among ${readdirSync(downloads)}`);
  await page.waitForFunction((saved) => {
    const notice = document.getElementById('notice');
    return !notice.hidden && notice.textContent.startsWith('screenshot saved to ') && notice.textContent.endsWith(saved);
  }, {}, name);
  await page.waitForFunction(() => document.getElementById('notice').hidden);
  const screenshot = readIndexedPng(await downloaded(downloads, name));
  assert.equal(screenshot.texts['nebulor-options'], '--video=headless --adapter=cga --fps=0');
  assert.match(screenshot.texts['nebulor-keys'], /^<Enter\*9><wait \d+>$/);
  assertSamePicture(screenshot, nativeShot(['--adapter=cga'], screenshot.texts['nebulor-keys']), 'replayed screenshot');
  await page.close();
});

test('a hidden page stops the emulated PC, which goes on where it was when shown again', async () => {
  const page = await open(`?keys=${encodeURIComponent('<Enter*9>')}`);
  await page.evaluate(() => {
    window.fakeHidden = false;
    Object.defineProperty(document, 'hidden', {get: () => window.fakeHidden});
  });
  await page.waitForFunction(() => window.seen.frames > 20);
  await page.evaluate(() => { window.fakeHidden = true; });
  // A frame already on its way may still come; then none.
  await new Promise((r) => setTimeout(r, 500));
  const hidden = await page.evaluate(() => window.seen.frames);
  const hiddenKeys = await shareKeys(page);
  await new Promise((r) => setTimeout(r, 1500));
  assert.equal(await page.evaluate(() => window.seen.frames), hidden, 'no frames while hidden');
  assert.equal(await shareKeys(page), hiddenKeys);
  await page.evaluate(() => { window.fakeHidden = false; });
  await page.waitForFunction((count) => window.seen.frames > count + 20, {}, hidden);
  const polls = (keys) => Number(/<wait (\d+)>$/.exec(keys)[1]);
  const resumed = await shareKeys(page);
  assert.ok(polls(resumed) > polls(hiddenKeys) && polls(resumed) <= polls(hiddenKeys) + 3 * 60,
            `${hiddenKeys} then ${resumed}`);
  await page.close();
});

test('the on-screen keys type into the dialog on a touch screen', async () => {
  const page = await browser.newPage();
  page.setDefaultTimeout(kDeadline);
  await page.setViewport({width: 800, height: 700, hasTouch: true, isMobile: true});
  await page.goto(base);
  assert.notEqual(await page.$eval('#touch', (row) => getComputedStyle(row).display), 'none');
  await page.waitForFunction(() => document.getElementById('share').href.includes('keys='));
  for (const key of ['Backspace', 'Backspace', '1', '2', 'Enter']) await page.tap(`#touch button[data-key="${key}"]`);
  await page.waitForFunction(() => new URL(document.getElementById('share').href).searchParams.get('keys') ===
                                   '<BS*2>12<Enter>');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'the keyboard focus stays');
  await page.close();
});

test('a user break, from the button or from Ctrl+Break, ends the run with exit code 0', async () => {
  for (const how of ['button', 'keys']) {
    const page = await open(`?keys=${encodeURIComponent('<Enter*9>')}`);
    await page.waitForFunction(() => window.seen.frames > 10);
    if (how === 'button') {
      await page.click('#break');
    } else {
      await page.keyboard.down('Control');
      await page.keyboard.press('Pause');
      await page.keyboard.up('Control');
    }
    assert.equal(await endLine(page), 'Nebulor ended with exit code 0.', how);
    await page.close();
  }
});

test('the screen keeps the monitor\'s 4:3 with sharp pixels at every window size, and in full screen', async () => {
  const page = await open(`?adapter=cga&keys=${encodeURIComponent('<Enter*9>')}`);
  await page.waitForFunction(() => document.getElementById('canvas').height === 200);
  const shape = () => page.$eval('#canvas', (canvas) => {
    const box = canvas.getBoundingClientRect();
    return {width: box.width, height: box.height, rendering: getComputedStyle(canvas).imageRendering,
            fits: box.right <= innerWidth + 0.5 && box.bottom <= innerHeight + 0.5};
  });
  for (const [width, height] of [[1200, 700], [500, 900], [1600, 1300]]) {
    await page.setViewport({width, height});
    const box = await shape();
    assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, `${width}x${height}: ${box.width}x${box.height}`);
    assert.ok(box.fits && box.width > 0.6 * Math.min(width, height * 4 / 3), `${width}x${height}: fills the window`);
    assert.equal(box.rendering, 'pixelated');
  }
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement?.id === 'stage');
  const full = await shape();
  const screen = await page.evaluate(() => [innerWidth, innerHeight]);
  assert.ok(Math.abs(full.width / full.height - 4 / 3) < 0.01, `full screen: ${full.width}x${full.height}`);
  assert.ok(full.fits && full.width > 0.99 * Math.min(screen[0], screen[1] * 4 / 3),
            `full screen: ${full.width}x${full.height} fills ${screen}`);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'the keyboard focus stays');
  await page.close();
});

test('a paste types the clipboard\'s text as keys, from Shift+Insert and from the Paste button', async () => {
  await browser.defaultBrowserContext().overridePermissions(base, ['clipboard-read', 'clipboard-sanitized-write']);
  for (const how of ['Shift+Insert', 'button']) {
    const page = await open('');
    await page.waitForFunction(() => document.getElementById('share').href.includes('keys='));
    // A backspace types Backspace and a line break Enter, as in the window.
    await page.evaluate((text) => navigator.clipboard.writeText(text), '\b\b7\r\n');
    if (how === 'button') {
      await page.click('#paste');
    } else {
      await page.keyboard.down('Shift');
      await page.keyboard.press('Insert');
      await page.keyboard.up('Shift');
    }
    await page.waitForFunction(() => new URL(document.getElementById('share').href).searchParams.get('keys') ===
                                     '<BS*2>7<Enter>');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', `${how}: the keyboard focus stays`);
    await page.close();
  }
});

// From a small phone to a desktop, each upright and lying down.
const kViewports = [[320, 480], [480, 320], [390, 844], [844, 390], [768, 1024], [1024, 768], [1920, 1080],
                    [1080, 1920]];

// Where the screen, the controls and the timeline are in each viewport.
// In the animation (paused, so that the position is named) the slider is
// one of the controls; outside it the timeline is not shown.
async function checkViewports(page, touch, animation) {
  for (const [width, height] of kViewports) {
    const what = `${width}x${height}${touch ? ' with touch keys' : ''}${animation ? ' in the animation' : ''}`;
    await page.setViewport({width, height, hasTouch: touch, isMobile: touch});
    const seen = await page.evaluate(async () => {
      // The layout and what follows a resize have run after two frames.
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      const box = (element) => element.getBoundingClientRect().toJSON();
      // A control is reachable where a tap at its centre hits it.
      const reachable = (element) => {
        const {left, top, width, height} = element.getBoundingClientRect();
        const hit = document.elementFromPoint(left + width / 2, top + height / 2);
        return hit !== null && element.contains(hit);
      };
      const controls = [...document.querySelectorAll('#touch button, #tools > *, #timeline > *')]
                           .filter((element) => element.getClientRects().length > 0 &&
                                                getComputedStyle(element).visibility === 'visible')
                           .map((element) => ({name: element.dataset.key || element.id, box: box(element),
                                               reachable: reachable(element)}));
      return {controls, stage: box(document.getElementById('stage')), screen: box(document.getElementById('screen')),
              cursor: box(document.getElementById('cursor')), portrait: innerHeight > innerWidth};
    });
    const timeline = seen.controls.filter((control) => ['slider', 'position'].includes(control.name));
    assert.equal(seen.controls.length - timeline.length, touch ? 19 + 5 : 5, `${what}: the keys and the bar are shown`);
    assert.deepEqual(timeline.map((control) => control.name), animation ? ['slider', 'position'] : [],
                     `${what}: the timeline`);
    // The part of the screen in view: a zoomed one scrolls within the stage.
    const shown = {left: Math.max(seen.screen.left, seen.stage.left), top: Math.max(seen.screen.top, seen.stage.top),
                   right: Math.min(seen.screen.right, seen.stage.right),
                   bottom: Math.min(seen.screen.bottom, seen.stage.bottom)};
    const inside = (b) => b.left >= -0.5 && b.top >= -0.5 && b.right <= width + 0.5 && b.bottom <= height + 0.5;
    const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 &&
                              b.top < a.bottom - 0.5;
    assert.ok(inside(shown), `${what}: screen at ${JSON.stringify(shown)}`);
    assert.ok((shown.right - shown.left) * (shown.bottom - shown.top) >= 0.3 * width * height,
              `${what}: the screen takes the room: ${JSON.stringify(shown)}`);
    for (const control of seen.controls) {
      assert.ok(inside(control.box) && control.reachable, `${what}: ${control.name} at ${JSON.stringify(control.box)}`);
      assert.ok(!overlap(control.box, shown), `${what}: ${control.name} over the screen`);
    }
    const slider = timeline.find((control) => control.name === 'slider');
    if (slider) {
      // Under the screen, long enough to aim along and, for a finger, as
      // tall as the touch keys.
      const key = seen.controls.find((control) => control.name === '1');
      assert.ok(slider.box.top >= shown.bottom - 0.5, `${what}: the slider is under the screen`);
      assert.ok(slider.box.width >= 120 && slider.box.height >= (touch ? key.box.height - 0.5 : 16),
                `${what}: the slider is ${slider.box.width}x${slider.box.height}`);
    }
    if (seen.portrait && !animation) {
      // The text screen is 80 columns wide.
      assert.ok((seen.screen.right - seen.screen.left) / 80 >= 8, `${what}: ${seen.screen.right - seen.screen.left}`);
      assert.ok(seen.cursor.left >= shown.left && seen.cursor.right <= shown.right && seen.cursor.top >= shown.top &&
                    seen.cursor.bottom <= shown.bottom,
                `${what}: the cursor ${JSON.stringify(seen.cursor)} is in view`);
    }
  }
}

test('the screen, the touch keys, the bar and the slider fit every viewport; upright, the text keeps 8 pixels a ' +
         'character',
     async () => {
  for (const touch of [true, false]) {
    const page = await browser.newPage();
    page.setDefaultTimeout(kDeadline);
    await page.setViewport({width: 390, height: 844, hasTouch: touch, isMobile: touch});
    await page.goto(base);
    // The dialog, with its cursor.
    await page.waitForFunction(() => document.body.classList.contains('text') &&
                                     !document.getElementById('cursor').hidden);
    await checkViewports(page, touch, false);
    // The animation, paused at a frame, where the position is named.
    await page.goto(base + `?keys=${encodeURIComponent('<Enter*9><wait 30><pause>')}`);
    await page.waitForFunction(() => document.getElementById('position').textContent !== '');
    await checkViewports(page, touch, true);
    await page.close();
  }
});

// The position the page names beside the slider: "frame 12 of 34", or
// empty while the newest frame runs.
const positionText = (page) => page.$eval('#position', (element) => element.textContent);

async function waitForPosition(page, text) {
  await page.waitForFunction((wanted) => document.getElementById('position').textContent === wanted, {}, text);
}

test('the slider shows each frame as it was first shown and names it; a share link taken there reopens it, paused',
     async () => {
  // Past the history's first kept state after the start, unpaced.
  const keys = '<Enter*9><wait 1500><pause>';
  const page = await open(`?adapter=cga&fps=0&keys=${encodeURIComponent(keys)}`, null, true);
  await page.waitForFunction(() => /^frame \d+ of \d+$/.test(document.getElementById('position').textContent));
  const newest = Number(/^frame (\d+) of \1$/.exec(await positionText(page))[1]);
  assert.ok(newest > 1200, `${await positionText(page)}`);
  await page.waitForFunction(() => document.getElementById('slider').max !== '0');
  assert.deepEqual(await page.$eval('#slider', (slider) => [slider.min, slider.max, slider.value].map(Number)),
                   [0, newest, newest], 'the slider stands at the newest frame');
  const firstShown = await page.evaluate(() => window.seen.firstShown);
  for (let frame = 0; frame <= newest; ++frame) assert.ok(firstShown[frame], `frame ${frame} was shown`);

  // A frame after the kept state, then one before it: each is the picture
  // first shown, which its neighbours are not.
  for (const frame of [1100, 700]) {
    assert.notEqual(firstShown[frame], firstShown[frame - 1], `frame ${frame} differs from the one before`);
    assert.notEqual(firstShown[frame], firstShown[frame + 1], `frame ${frame} differs from the one after`);
    await page.$eval('#slider', (slider, value) => {
      slider.value = value;
      slider.dispatchEvent(new Event('input', {bubbles: true}));
    }, frame);
    await waitForPosition(page, `frame ${frame} of ${newest}`);
    assert.equal(await page.evaluate(() => window.canvasHash()), firstShown[frame], `frame ${frame}`);
    await page.waitForFunction((value) => document.getElementById('slider').value === String(value), {}, frame);
  }

  // A click a quarter along the slider goes about a quarter along.
  const box = await page.$eval('#slider', (slider) => slider.getBoundingClientRect().toJSON());
  await page.mouse.click(box.left + box.width / 4, box.top + box.height / 2);
  await page.waitForFunction(() => !document.getElementById('position').textContent.startsWith('frame 700 '));
  const clicked = Number(/^frame (\d+) of /.exec(await positionText(page))[1]);
  assert.ok(Math.abs(clicked - newest / 4) < newest / 20, `a quarter along ${newest}: ${clicked}`);
  assert.equal(await page.evaluate(() => window.canvasHash()), firstShown[clicked], `frame ${clicked}`);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'the keyboard focus goes back');

  // The link holds the keys that reach the frame, then the pause.
  const link = new URL(await page.$eval('#share', (element) => element.href));
  assert.match(link.searchParams.get('keys'), /<wait \d+><pause>$/);
  await page.close();
  const again = await open(link.search, null, true);
  await waitForPosition(again, `frame ${clicked} of ${clicked}`);
  assert.equal(await again.evaluate(() => window.canvasHash()), firstShown[clicked], 'the share link\'s frame');

  // Running again, the slider follows the frames a few times a second at
  // most, and the position is no longer named; moved, it pauses the run.
  await again.keyboard.down('Alt');
  await again.keyboard.press('Pause');
  await again.keyboard.up('Alt');
  await again.waitForFunction((from) => Number(document.getElementById('slider').value) > from + 100, {}, clicked);
  assert.equal(await positionText(again), '');
  const values = await again.evaluate(async () => {
    const slider = document.getElementById('slider'), seen = new Set();
    for (const end = performance.now() + 2000; performance.now() < end;)
      await new Promise((resolve) => requestAnimationFrame(() => resolve(seen.add(slider.value))));
    return seen.size;
  });
  assert.ok(values >= 2 && values <= 2 * 4 + 2, `${values} slider positions in two seconds`);
  await again.$eval('#slider', (slider, value) => {
    slider.value = value;
    slider.dispatchEvent(new Event('input', {bubbles: true}));
  }, clicked - 5);
  await again.waitForFunction((frame) => document.getElementById('position').textContent.startsWith(`frame ${frame} of`),
                              {}, clicked - 5);
  assert.equal(await again.evaluate(() => window.canvasHash()), firstShown[clicked - 5], `frame ${clicked - 5}`);
  // The final text screen is no frame of the animation. The slider paused
  // the PC, which takes Esc once it runs again.
  await again.keyboard.down('Alt');
  await again.keyboard.press('Pause');
  await again.keyboard.up('Alt');
  await again.keyboard.press('Escape');
  assert.equal(await endLine(again), 'Nebulor ended with exit code 0.');
  await again.waitForFunction(() => getComputedStyle(document.getElementById('timeline')).visibility === 'hidden');
  await again.close();
});

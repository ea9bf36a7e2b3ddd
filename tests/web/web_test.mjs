// The program's web page in headless Chromium, driven through the DevTools
// protocol (puppeteer-core, with the system's Chromium; no browser is
// downloaded), served from 127.0.0.1 by static servers started here.
//
// The expected frames and tones come from the replay tool running the same
// scripts on the in-memory machine: at every shot the canvas must equal the
// replay's frame on all 307,200 pixels, and the tones must equal its tone
// lines. Beside that: the page around the picture (storage shared by tabs,
// offline start, touch, full screen, device pixels, failure words, links,
// pictures of the screen, the lab report, uploads and names), and the
// figures of size, start-up time and processor use over all of the
// browser's processes.
//
// Usage: node web_test.mjs SITE_DIR REPLAY_TOOL OUT_DIR
//   SITE_DIR     the folder make web builds (index.html, asincrono.js, .wasm, ...)
//   REPLAY_TOOL  the asincrono-replay program of the desktop build (the report
//                tool, asincrono-report, is taken from the same folder)
//   OUT_DIR      where frames, downloads and logs of this run are left
// Chromium is ASINCRONO_CHROMIUM if set, else chromium (or chromium-browser)
// on PATH.
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {after, before, test as nodeTest} from 'node:test';
import assert from 'node:assert/strict';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';
import {PNG} from 'pngjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [siteArg, replayArg, outArg] = process.argv.slice(2);
if (!siteArg || !replayArg || !outArg) {
  console.error('usage: node web_test.mjs SITE_DIR REPLAY_TOOL OUT_DIR');
  process.exit(2);
}
const site = path.resolve(siteArg);
const replayTool = path.resolve(replayArg);
const reportTool = path.join(path.dirname(replayTool), 'asincrono-report');
const out = path.resolve(outArg);
fs.rmSync(out, {recursive: true, force: true});
fs.mkdirSync(out, {recursive: true});

const width = 640, height = 480;
const shotTimeoutMs = 10000;
const archiveSize = 2560;
// A viewport where the picture is exactly `scale` times 640x480 with the
// tools in the left border (180 CSS pixels wide).
const exact = (scale) => ({width: width * scale + 360, height: height * scale});
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// Every test ends within three minutes, whatever it waits for.
const test = (name, fn) => nodeTest(name, {timeout: 180000}, fn);

// ---------------------------------------------------------------- replay tool

// Runs a script on the in-memory machine in `cwd`; its frames (pointer drawn)
// go to OUT/replay-NAME. Gives the tones and the wall time.
function replay(name, cwd) {
  const script = path.join(here, name + '.script');
  const frames = path.join(out, 'replay-' + name);
  const started = process.hrtime.bigint();
  const run = spawnSync(replayTool, [script, '--out', frames, '--pointer'], {cwd, encoding: 'utf8'});
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  // Exit code 3: the script ran out while the program waited, as intended.
  assert.equal(run.status, 3, `replay of ${name}: exit code ${run.status}: ${run.stderr}`);
  const tones = run.stdout.split('\n').filter((l) => l.startsWith('tone ')).map((line) => {
    const m = /^tone (\d+) Hz (\d+) ms at \d+ ms$/.exec(line);
    assert.ok(m, `replay tone line: ${line}`);
    return {hz: Number(m[1]), ms: Number(m[2])};
  });
  return {frames, tones, ms};
}

// The commands of a script, as the replay tool reads them.
function readScript(name) {
  return fs.readFileSync(path.join(here, name + '.script'), 'utf8').split('\n')
      .map((l) => l.replace(/\r$/, ''))
      .filter((l) => l.trim() !== '' && !l.trim().startsWith('#'))
      .map((l) => {
        const trimmed = l.trimStart();
        const verb = trimmed.split(/\s+/)[0];
        return {verb, args: trimmed.split(/\s+/).slice(1), rest: trimmed.slice(verb.length + 1)};
      });
}

function readPng(file) {
  const png = PNG.sync.read(fs.readFileSync(file));
  assert.equal(png.width, width);
  assert.equal(png.height, height);
  return png.data;  // RGBA, through the PNG's palette
}

function writePng(file, rgba, w = width, h = height) {
  const png = new PNG({width: w, height: h});
  Buffer.from(rgba).copy(png.data);
  fs.writeFileSync(file, PNG.sync.write(png));
}

// A palette PNG as it is stored: its header, palette and the index of every
// pixel (any filter, bit depth 4 or 8).
function readIndexedPng(bytes) {
  assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A], 'not a PNG');
  let at = 8, header, palette, data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    assert.equal(zlib.crc32 ? zlib.crc32(bytes.subarray(at + 4, at + 8 + length)) : bytes.readUInt32BE(at + 8 + length),
        bytes.readUInt32BE(at + 8 + length), `CRC of chunk ${type}`);
    if (type === 'IHDR') header = {width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9]};
    if (type === 'PLTE') palette = [...body];
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  assert.equal(header.colour, 3, 'not a palette PNG');
  const raw = zlib.inflateSync(Buffer.concat(data));
  const bpp = 1, rowBytes = Math.ceil(header.width * header.depth / 8);
  const rows = [];
  let previous = Buffer.alloc(rowBytes);
  for (let y = 0; y < header.height; y++) {
    const filter = raw[y * (rowBytes + 1)];
    const line = Buffer.from(raw.subarray(y * (rowBytes + 1) + 1, (y + 1) * (rowBytes + 1)));
    for (let i = 0; i < rowBytes; i++) {
      const a = i >= bpp ? line[i - bpp] : 0, b = previous[i], c = i >= bpp ? previous[i - bpp] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      line[i] = (line[i] + predictor) & 0xFF;
    }
    rows.push(line);
    previous = line;
  }
  const indices = new Uint8Array(header.width * header.height);
  for (let y = 0; y < header.height; y++) {
    for (let x = 0; x < header.width; x++) {
      indices[y * header.width + x] = header.depth === 4 ? (rows[y][x >> 1] >> (x & 1 ? 0 : 4)) & 15 : rows[y][x];
    }
  }
  return {header, palette, indices};
}

// --------------------------------------------------------------- the browser

function findChromium() {
  if (process.env.ASINCRONO_CHROMIUM) return process.env.ASINCRONO_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (Debian package chromium; or set ASINCRONO_CHROMIUM)');
}

const mimeTypes = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json'};

// A static server for a folder on 127.0.0.1, on a free port (or `port`);
// `missing` lists files it answers 404 for, `replaced` maps file names to
// the bytes it answers instead.
function serve(folder, {missing = [], replaced = {}, port = 0} = {}) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : path.normalize(name));
    if (replaced[path.basename(file)]) {
      response.writeHead(200, {'Content-Type': mimeTypes[path.extname(file)] || 'application/octet-stream'});
      response.end(replaced[path.basename(file)]);
      return;
    }
    if (!file.startsWith(folder + path.sep) || missing.includes(path.basename(file)) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': mimeTypes[path.extname(file)] || 'application/octet-stream',
      'Content-Length': fs.statSync(file).size, 'Cache-Control': 'no-store'});
    fs.createReadStream(file).pipe(response);
  });
  server.keepAliveTimeout = 100;
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

function stop(server) {
  server.closeAllConnections();
  return new Promise((resolve) => server.close(resolve));
}

let browser, server, origin;
const consoleProblems = [];
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'asincrono-chromium-'));
const replayFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'asincrono-replay-'));
const figures = {};

before(async () => {
  server = await serve(site);
  origin = `http://127.0.0.1:${server.address().port}`;
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, args,
    userDataDir: profile,
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await stop(server);
  fs.rmSync(profile, {recursive: true, force: true});
  fs.rmSync(replayFolder, {recursive: true, force: true});
});

// A tab on the page at a viewport, with the console watched. Options:
// context (a browser context), url (after the origin), before (a function
// run in the page before its scripts), frame (wait for the first frame),
// expectProblems (console errors that belong to the test).
async function openPage(viewport = exact(1), options = {}) {
  const context = options.context || browser.defaultBrowserContext();
  const page = await context.newPage();
  if (!options.expectProblems) {
    page.on('console', (m) => {
      if (m.type() === 'error') consoleProblems.push(`console error: ${m.text()}`);
    });
    page.on('pageerror', (e) => consoleProblems.push(`page error: ${e.message}`));
  }
  await page.setViewport(viewport);
  if (options.before) await page.evaluateOnNewDocument(options.before);
  await page.goto(options.address || (origin + (options.url || '/index.html')));
  if (options.frame !== false) {
    await page.waitForFunction(() => window.asincrono && window.asincrono.frames > 0, {timeout: shotTimeoutMs});
  }
  return page;
}

// Where the picture is on the page (CSS pixels) and its canvas (device pixels).
async function canvasGeometry(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screen');
    const r = c.getBoundingClientRect();
    return {left: r.left, top: r.top, scale: r.width / 640, width: r.width, height: r.height,
      canvasWidth: c.width, canvasHeight: c.height, tools: document.getElementById('tools').className};
  });
}

// Counts the logical pixels of the canvas that differ from window.__expected;
// the canvas must hold a whole factor, each logical pixel a k x k block.
function differingPixels() {
  const c = document.getElementById('screen');
  const k = c.width / 640;
  if (!Number.isInteger(k) || c.height !== 480 * k) return -1;
  const data = c.getContext('2d', {willReadFrequently: true}).getImageData(0, 0, c.width, c.height).data;
  const want = window.__expected;
  let count = 0;
  for (let y = 0; y < 480; y++) {
    for (let x = 0; x < 640; x++) {
      const e = 4 * (y * 640 + x);
      let wrong = false;
      for (let dy = 0; dy < k && !wrong; dy++) {
        for (let dx = 0; dx < k; dx++) {
          const i = 4 * ((y * k + dy) * c.width + x * k + dx);
          if (data[i] !== want[e] || data[i + 1] !== want[e + 1] || data[i + 2] !== want[e + 2]) { wrong = true; break; }
        }
      }
      if (wrong) count++;
    }
  }
  return count;
}

// The canvas as 640x480 RGBA (the top left pixel of each block).
async function canvasFrame(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screen');
    const k = Math.max(1, Math.round(c.width / 640));
    const data = c.getContext('2d', {willReadFrequently: true}).getImageData(0, 0, c.width, c.height).data;
    const frame = new Array(640 * 480 * 4);
    for (let y = 0; y < 480; y++) {
      for (let x = 0; x < 640; x++) {
        const i = 4 * (y * k * c.width + x * k);
        for (let n = 0; n < 4; n++) frame[4 * (y * 640 + x) + n] = data[i + n];
      }
    }
    return frame;
  });
}

// Waits until the canvas holds `expected` (RGBA); on failure leaves the
// canvas as OUT/NAME-page.png and reports the first differing pixel.
async function expectFrame(page, expected, name) {
  await page.evaluate((b64) => {
    window.__expected = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
  }, Buffer.from(expected).toString('base64'));
  try {
    await page.waitForFunction(`(${differingPixels.toString()})() === 0`, {timeout: shotTimeoutMs, polling: 100});
  } catch (e) {
    const actual = await canvasFrame(page);
    writePng(path.join(out, name + '-page.png'), actual);
    let first = -1, count = 0;
    for (let i = 0; i < width * height; i++) {
      if (actual[4 * i] !== expected[4 * i] || actual[4 * i + 1] !== expected[4 * i + 1] ||
          actual[4 * i + 2] !== expected[4 * i + 2]) {
        count++;
        if (first < 0) first = i;
      }
    }
    assert.fail(`${name}: ${count} of 307200 pixels differ after ${shotTimeoutMs} ms; first at ` +
        `(${first % width}, ${Math.floor(first / width)}); see ${name}-page.png`);
  }
}

// Waits until the program has shown nothing new for a while: it waits for
// input at a screen that does not blink.
async function quiet(page, ms = 400) {
  let frames = -1;
  for (let i = 0; i < 100; i++) {
    const now = await page.evaluate(() => window.asincrono.frames);
    if (now === frames) return;
    frames = now;
    await sleep(ms);
  }
  assert.fail('the page never came to rest');
}

// Waits until the logical pixel (x, y) has the colour `rgb`.
async function waitForPixel(page, x, y, rgb) {
  await page.waitForFunction((x, y, rgb) => {
    const c = document.getElementById('screen');
    const k = c.width / 640;
    const d = c.getContext('2d', {willReadFrequently: true}).getImageData(Math.floor((x + 0.5) * k), Math.floor((y + 0.5) * k), 1, 1).data;
    return d[0] === rgb[0] && d[1] === rgb[1] && d[2] === rgb[2];
  }, {timeout: shotTimeoutMs, polling: 20}, x, y, rgb);
}

const domKeys = {
  ESC: 'Escape', ENTER: 'Enter', TAB: 'Tab', BS: 'Backspace', UP: 'ArrowUp', DOWN: 'ArrowDown',
  LEFT: 'ArrowLeft', RIGHT: 'ArrowRight', HOME: 'Home', END: 'End', PGUP: 'PageUp', PGDN: 'PageDown',
  INS: 'Insert', DEL: 'Delete',
};

// Plays a script with real key and mouse events, checking every shot
// against the replay's frame of the same name.
async function play(page, name, frames) {
  const geometry = await canvasGeometry(page);
  const at = (x, y) => [geometry.left + (x + 0.5) * geometry.scale, geometry.top + (y + 0.5) * geometry.scale];
  const buttons = {left: 'left', right: 'right', middle: 'middle', '': 'left'};
  let shots = 0;
  for (const {verb, args, rest} of readScript(name)) {
    switch (verb) {
      case 'key':
        for (const k of args) await page.keyboard.press(domKeys[k] || k);
        break;
      case 'type': await page.keyboard.type(rest); break;
      case 'move': await page.mouse.move(...at(Number(args[0]), Number(args[1]))); break;
      case 'click': await page.mouse.click(...at(Number(args[0]), Number(args[1]))); break;
      case 'press': await page.mouse.down({button: buttons[args[0] || '']}); break;
      case 'release': await page.mouse.up({button: buttons[args[0] || '']}); break;
      case 'wait': await sleep(Number(args[0])); break;
      case 'shot':
        if (args[0].startsWith('sync-')) break;
        await expectFrame(page, readPng(path.join(frames, args[0] + '.png')), `${name}-${args[0]}`);
        shots++;
        break;
      default: assert.fail(`${name}: unknown script command ${verb}`);
    }
  }
  return shots;
}

// A tab in a browser context of its own whose downloads land in OUT/FOLDER.
async function downloadingPage(folder) {
  const downloads = path.join(out, folder);
  fs.mkdirSync(downloads, {recursive: true});
  const context = await browser.createBrowserContext({downloadBehavior: {policy: 'allow', downloadPath: downloads}});
  return {context, page: await openPage(exact(1), {context}), downloads};
}

// Waits until a download is there whole (of `size` bytes when given).
async function downloaded(file, size) {
  for (let i = 0; i < 100; i++) {
    if (fs.existsSync(file) && (size === undefined || fs.statSync(file).size === size)) return;
    await sleep(100);
  }
  assert.fail(`no ${path.basename(file)} downloaded: ${fs.readdirSync(path.dirname(file))}`);
}

// The page a new window of `action` opens (the lab report's).
async function popup(action) {
  let timer;
  const opened = new Promise((resolve, reject) => {
    browser.once('targetcreated', resolve);
    timer = setTimeout(() => reject(new Error('no window opened')), shotTimeoutMs);
  });
  await action();
  const target = await opened;
  clearTimeout(timer);
  return target.page();
}

// A click on logical pixel (x, y) of the picture.
async function clickAt(page, x, y) {
  const g = await canvasGeometry(page);
  await page.mouse.click(g.left + (x + 0.5) * g.scale, g.top + (y + 0.5) * g.scale);
}

// A key-down of any character, as a keyboard of another layout sends it
// (puppeteer's own typing knows only its US layout).
async function typeCharacters(page, text) {
  const cdp = await page.createCDPSession();
  for (const c of text) {
    await cdp.send('Input.dispatchKeyEvent', {type: 'keyDown', key: c, text: c, unmodifiedText: c});
    await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', key: c});
  }
  await cdp.detach();
}

// The menu's save (or load) dialog: the name typed once its cursor blinks,
// then Enter.
const menuButton = {form: [555, 55], results: [555, 90], circle: [555, 125], load: [555, 300], save: [555, 335], exit: [555, 370]};
async function archiveDialog(page, button, typed) {
  if (button === 'save') await checkData(page);
  await clickAt(page, ...menuButton[button]);
  await waitForPixel(page, 120, 431 + 41, [0xAA, 0x00, 0x00]);
  await typeCharacters(page, typed);
  await page.keyboard.press('Enter');
  await quiet(page);
}

// An archive's worth of pseudo-random bytes, the same for a seed every run.
function seededBytes(seed) {
  let state = seed >>> 0;
  return Buffer.alloc(archiveSize).map(() => {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    return state >>> 24;
  });
}

// The file name the program gives a typed archive name: in capitals, the
// code page's small letters without a capital of their own kept (the few
// that have one do not occur here).
const nameRule = (name) => name.replace(/[a-z]/g, (c) => c.toUpperCase());

// The manufacturer of the motor in the program's form.
async function manufacturer(page) {
  const bytes = await page.evaluate(() => Array.from(window.asincrono.motorArchive()));
  return Buffer.from(bytes.slice(6 * 128 + 1, 6 * 128 + 1 + bytes[6 * 128])).toString('latin1');
}

// Changes the manufacturer in the form to `name` and checks the data.
async function setManufacturer(page, name) {
  await clickAt(page, ...menuButton.form);
  await quiet(page);
  for (let i = 0; i < 6; i++) await page.keyboard.press('ArrowDown');
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
  await page.keyboard.press('Escape');
  await quiet(page);
}

// The form left with ESC, so the data are checked.
async function checkData(page) {
  await clickAt(page, ...menuButton.form);
  await quiet(page);
  await page.keyboard.press('Escape');
  await quiet(page);
}

// What IndexedDB holds for the page's folder: key -> bytes.
function storedArchives(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('/archivi', 21);
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const t = db.transaction(['FILE_DATA'], 'readonly');
      const keys = t.objectStore('FILE_DATA').getAllKeys();
      const values = t.objectStore('FILE_DATA').getAll();
      t.oncomplete = () => {
        const stored = {};
        keys.result.forEach((k, i) => { if (values.result[i].contents) stored[k] = Array.from(values.result[i].contents); });
        db.close();
        resolve(stored);
      };
    };
  }));
}

// ------------------------------------------------------------ processor use

// The browser and every process it started, from /proc.
function browserProcesses() {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch (e) { /* gone */ }
  }
  const tree = new Set([browser.process().pid]);
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, parent] of parents) {
      if (!tree.has(pid) && tree.has(parent)) { tree.add(pid); grown = true; }
    }
  }
  return tree;
}

// User and system time of those processes, in clock ticks, and the kind of
// each (browser, renderer, gpu-process, utility).
function processTicks(pids) {
  const ticks = new Map();
  for (const pid of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const kind = (/--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8')) || [, 'browser'])[1];
      ticks.set(pid, {ticks: Number(fields[11]) + Number(fields[12]), kind});
    } catch (e) { /* gone */ }
  }
  return ticks;
}

const clockTicks = Number(execFileSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}).trim()) || 100;

// Processor time of all of the browser's processes over `seconds` while
// `meanwhile` runs (if given), as a percentage of one core; `name` keeps the
// share of each kind of process among the figures.
async function browserCpu(name, seconds, meanwhile) {
  const before = processTicks(browserProcesses());
  const started = process.hrtime.bigint();
  let running = true;
  const activity = meanwhile ? meanwhile(() => running) : Promise.resolve();
  await sleep(seconds * 1000);
  running = false;
  await activity;
  const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
  const afterTicks = processTicks(browserProcesses());
  let used = 0;
  const kinds = {};
  for (const [pid, t] of afterTicks) {
    const ticks = t.ticks - (before.has(pid) ? before.get(pid).ticks : 0);
    used += ticks;
    kinds[t.kind] = (kinds[t.kind] || 0) + 100 * ticks / clockTicks / elapsed;
  }
  figures[name] = 100 * used / clockTicks / elapsed;
  figures[name + 'ByProcess'] = kinds;
  return figures[name];
}

// browserCpu for a wait with a ceiling. Other work of the test machine and
// the browser's own housekeeping only ever add to a figure, so one over the
// ceiling is measured again, up to three times, and the lowest is kept.
async function browserCpuUnder(name, seconds, ceiling) {
  let best = Infinity, byProcess = {};
  for (let i = 0; i < 3 && best > ceiling; i++) {
    const used = await browserCpu(name, seconds);
    if (used < best) [best, byProcess] = [used, figures[name + 'ByProcess']];
  }
  figures[name] = best;
  figures[name + 'ByProcess'] = byProcess;
  return best;
}

// Only `keep` stays open in the browser, so the figures count it alone.
async function closeOthers(keep) {
  for (const context of browser.browserContexts()) {
    for (const p of await context.pages()) if (p !== keep) await p.close();
  }
}

// ------------------------------------------------------------ the pictures

// Checks a screenshot's picture (device pixels `rect`) against the frame:
// a device pixel that lies inside one logical pixel has its colour exactly,
// one across an edge lies between the colours it mixes. Gives the counts.
function sharpness(shot, rect, frame) {
  let wrong = 0, pure = 0, mixed = 0;
  const span = (i, size, logical) => {
    const a = Math.floor(i * logical / size);
    const b = Math.min(logical - 1, Math.floor(((i + 1) * logical - 1) / size));
    return [a, b];
  };
  for (let y = 0; y < rect.h; y++) {
    const [r0, r1] = span(y, rect.h, height);
    for (let x = 0; x < rect.w; x++) {
      const [c0, c1] = span(x, rect.w, width);
      const s = 4 * ((rect.y + y) * shot.width + rect.x + x);
      if (r0 === r1 && c0 === c1) {
        pure++;
        const e = 4 * (r0 * width + c0);
        if (shot.data[s] !== frame[e] || shot.data[s + 1] !== frame[e + 1] || shot.data[s + 2] !== frame[e + 2]) wrong++;
        continue;
      }
      mixed++;
      for (let n = 0; n < 3; n++) {
        let low = 255, high = 0;
        for (const r of [r0, r1]) {
          for (const c of [c0, c1]) {
            const v = frame[4 * (r * width + c) + n];
            low = Math.min(low, v);
            high = Math.max(high, v);
          }
        }
        if (shot.data[s + n] < low - 1 || shot.data[s + n] > high + 1) { wrong++; break; }
      }
    }
  }
  return {wrong, pure, mixed};
}

async function pictureRect(page) {
  const p = await page.evaluate(() => window.asincrono.picture);
  const dpr = p.devicePixelRatio;
  return {x: Math.round(p.left * dpr), y: Math.round(p.top * dpr), w: p.width, h: p.height};
}

// ---------------------------------------------------------------------- tests

let session, reload;

test('the page files: size raw and gzipped', () => {
  let bytes = 0, gzipped = 0;
  for (const f of fs.readdirSync(site)) {
    const data = fs.readFileSync(path.join(site, f));
    bytes += data.length;
    gzipped += zlib.gzipSync(data, {level: 9}).length;
  }
  figures.pageBytes = bytes;
  figures.pageGzippedBytes = gzipped;
  assert.ok(bytes <= 1.2 * 1024 * 1024, `the page's files take ${bytes} bytes, more than 1.2 MB`);
  for (const f of ['index.html', 'asincrono.js', 'asincrono.wasm', 'relazione.html', 'manifest.webmanifest', 'sw.js',
    'icon-192.png', 'icon-512.png']) {
    assert.ok(fs.existsSync(path.join(site, f)), `${f} is missing from the site`);
  }
});

test('the page says what it is: title, the picture\'s label, a short guide, the storage note', async () => {
  const page = await openPage();
  const said = await page.evaluate(() => ({
    title: document.title,
    label: document.getElementById('screen').getAttribute('aria-label'),
    guide: document.querySelectorAll('#help p').length,
    folded: !document.getElementById('help').open,
    note: document.getElementById('storage-note').textContent,
    manifest: document.querySelector('link[rel=manifest]').href,
  }));
  assert.equal(said.title, 'asincrono — motore asincrono trifase');
  assert.match(said.label, /menu/);
  assert.equal(said.guide, 3);
  assert.ok(said.folded, 'the guide starts folded');
  assert.match(said.note, /scaricarli sul disco/);
  const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.display, 'fullscreen');
  assert.deepEqual(manifest.icons.map((i) => i.sizes), ['192x192', '512x512']);
  for (const icon of manifest.icons) {
    const png = PNG.sync.read(fs.readFileSync(path.join(site, icon.src)));
    assert.equal(`${png.width}x${png.height}`, icon.sizes);
  }
  await page.close();
});

test('the start-up frame equals the in-memory frame, at scale 1 and 2, every pixel a crisp block', async () => {
  session = replay('session', replayFolder);
  const start = readPng(path.join(session.frames, 'start.png'));
  for (const scale of [1, 2]) {
    const page = await openPage(exact(scale));
    await expectFrame(page, start, `start-scale${scale}`);
    const g = await canvasGeometry(page);
    assert.deepEqual([g.left, g.top, g.width, g.height, g.canvasWidth], [180, 0, width * scale, height * scale, width * scale]);
    assert.equal(g.tools, 'side', 'the tools stand in the left border');
    // No scroll bars.
    const scroll = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.scrollHeight]);
    assert.deepEqual(scroll, [exact(scale).width, exact(scale).height]);
    const shot = PNG.sync.read(Buffer.from(await page.screenshot({type: 'png'})));
    const seen = sharpness(shot, await pictureRect(page), start);
    if (seen.wrong) writePng(path.join(out, `start-scale${scale}-screen.png`), shot.data, shot.width, shot.height);
    assert.equal(seen.wrong, 0, `scale ${scale}: ${seen.wrong} screen pixels differ from the frame`);
    assert.equal(seen.mixed, 0, `scale ${scale}: a whole factor mixes no pixels`);
    await page.close();
  }
});

test('the picture fills the room: whole factors where they cover 2/3 of it, the sharp 4:3 filling elsewhere', async () => {
  const start = readPng(path.join(session.frames, 'start.png'));
  const cases = [
    // viewport, devicePixelRatio, the picture in device pixels, blocks mixed
    {name: 'dpr 1.5, twice 640x480 in device pixels', viewport: {width: 1300, height: 640, deviceScaleFactor: 1.5},
      picture: [1280, 960], mixed: false},
    {name: 'dpr 1.25, filled', viewport: {width: 1300, height: 640, deviceScaleFactor: 1.25}, picture: [1064, 798], mixed: true},
    {name: '1366x657, filled', viewport: {width: 1366, height: 657}, picture: [876, 657], mixed: true},
    {name: '1920x937, filled', viewport: {width: 1920, height: 937}, picture: [1248, 936], mixed: true},
    {name: '1024x768 in the page, tools above', viewport: {width: 1024, height: 768}, mixed: true},
  ];
  for (const c of cases) {
    const page = await openPage(c.viewport);
    await quiet(page);
    const p = await page.evaluate(() => window.asincrono.picture);
    if (c.picture) assert.deepEqual([p.width, p.height], c.picture, c.name);
    const room = c.viewport.width * c.viewport.height;
    assert.ok(p.cssWidth * p.cssHeight >= (2 / 3) * room * 0.6, `${c.name}: the picture is ${p.cssWidth}x${p.cssHeight}`);
    assert.equal(p.canvasWidth, p.width, `${c.name}: the canvas has the picture's device pixels`);
    const shot = PNG.sync.read(Buffer.from(await page.screenshot({type: 'png'})));
    const seen = sharpness(shot, await pictureRect(page), start);
    if (seen.wrong) writePng(path.join(out, `fill-${c.viewport.width}-${c.viewport.deviceScaleFactor || 1}.png`), shot.data, shot.width, shot.height);
    assert.equal(seen.wrong, 0, `${c.name}: ${seen.wrong} device pixels are not the picture's`);
    assert.equal(seen.mixed > 0, c.mixed, `${c.name}: ${seen.mixed} device pixels mix two colours`);
    await page.close();
  }
  // The setting keeps whole factors: at 1366x657 the picture is 640x480.
  const page = await openPage({width: 1366, height: 657});
  await page.click('#integer-scale');
  const p = await page.evaluate(() => window.asincrono.picture);
  assert.deepEqual([p.width, p.height], [640, 480]);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the keys went back to the picture');
  await page.click('#integer-scale');
  await page.close();
});

test('full screen at 1024x768: the picture is 1024x768; Alt+Enter and the button toggle it', async () => {
  const page = await openPage({width: 1024, height: 768});
  const full = (wanted) => page.waitForFunction((w) => (document.fullscreenElement !== null) === w, {timeout: 5000}, wanted);
  await page.click('#full-screen');
  await full(true);
  await quiet(page);
  const p = await page.evaluate(() => window.asincrono.picture);
  assert.deepEqual([p.left, p.top, p.width, p.height], [0, 0, 1024, 768]);
  const start = readPng(path.join(session.frames, 'start.png'));
  const shot = PNG.sync.read(Buffer.from(await page.screenshot({type: 'png'})));
  const seen = sharpness(shot, {x: 0, y: 0, w: 1024, h: 768}, start);
  assert.equal(seen.wrong, 0, `${seen.wrong} screen pixels are not the picture's`);
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  await full(false);
  await page.focus('#screen');
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  await full(true);
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  await full(false);
  // Alt+Enter is no key for the program: the menu got nothing.
  assert.equal(await page.evaluate(() => window.asincrono.tones.length), 0);
  await page.close();
});

test('the pointer follows the mouse at scale 2', async () => {
  const pointer = replay('pointer', replayFolder);
  const page = await openPage(exact(2));
  await play(page, 'pointer', pointer.frames);
  await page.close();
});

test('the keys the program uses are not the browser\'s; the browser\'s shortcuts stay its own', async () => {
  const page = await openPage();
  await page.evaluate(() => {
    window.__prevented = {};
    window.addEventListener('keydown', (e) => {
      window.__prevented[(e.ctrlKey ? 'Control+' : '') + e.key] = e.defaultPrevented;
    });
    window.addEventListener('contextmenu', (e) => { window.__prevented.contextmenu = e.defaultPrevented; });
    window.addEventListener('beforeunload', () => { window.__left = true; });
  });
  const used = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Backspace', 'Tab', 'Escape', 'Enter', 'F1',
    'F10', 'Home', 'End', 'PageUp', 'PageDown', ' ', 'a'];
  for (const key of used) await page.keyboard.press(key);
  // The browser's: F5, F11, and Ctrl with + - 0 R L F T W (sent to the page
  // only; headless Chromium acts on none of them).
  const browsers = ['F5', 'F11'];
  for (const key of browsers) await page.keyboard.press(key);
  const ctrl = ['+', '-', '0', 'r', 'l', 'f', 't', 'w'];
  for (const key of ctrl) {
    await page.keyboard.down('Control');
    await page.keyboard.press(key);
    await page.keyboard.up('Control');
  }
  await page.mouse.click(300, 100, {button: 'right'});
  const prevented = await page.evaluate(() => window.__prevented);
  for (const key of used) assert.equal(prevented[key], true, `key ${JSON.stringify(key)} reached the browser`);
  for (const key of browsers) assert.equal(prevented[key], false, `${key} was taken from the browser`);
  for (const key of ctrl) assert.equal(prevented['Control+' + key], false, `Ctrl+${key} was taken from the browser`);
  assert.equal(prevented.contextmenu, true, 'the right button opened the browser menu');
  await page.close();
});

test('a session with keys and mouse: frames and tones as in the replay', async () => {
  const page = await openPage();
  const started = Date.now();
  const shots = await play(page, 'session', session.frames);
  figures.sessionPageMs = Date.now() - started;
  figures.sessionReplayMs = session.ms;
  assert.ok(shots >= 10, `only ${shots} shots compared`);
  const tones = await page.evaluate(() => window.asincrono.tones);
  assert.deepEqual(tones, session.tones);
  // The first click started the audio: every tone sounded.
  await page.waitForFunction((n) => window.asincrono.tonesSounded === n, {timeout: 5000}, tones.length);
  // The list beside the picture shows the archive just saved.
  await page.waitForFunction(() => Array.from(document.querySelectorAll('#archives option')).some((o) => o.value === 'MAT1'),
      {timeout: 5000});
  await page.close();
});

test('after a reload MAT1 loads with its fields back', async () => {
  reload = replay('reload', replayFolder);
  const page = await openPage();
  await play(page, 'reload', reload.frames);
  const tones = await page.evaluate(() => window.asincrono.tones);
  assert.deepEqual(tones, reload.tones);
  await page.close();
});

test('keys go back to the picture after each control; the page shows when the picture lacks them', async () => {
  const page = await openPage();
  const state = () => page.evaluate(() => ({
    active: document.activeElement.id,
    dimmed: document.getElementById('screen').classList.contains('unfocused'),
    hint: document.getElementById('hint').classList.contains('shown'),
  }));
  assert.deepEqual(await state(), {active: 'screen', dimmed: false, hint: false});
  await page.focus('#upload-name');
  assert.deepEqual(await state(), {active: 'upload-name', dimmed: true, hint: true});
  await page.keyboard.press('Escape');
  assert.deepEqual(await state(), {active: 'screen', dimmed: false, hint: false});
  for (const control of ['#download', '#link', '#report', '#picture']) {
    await page.click(control);
    assert.equal((await state()).active, 'screen', `after ${control} the keys are the picture's`);
  }
  await page.focus('#archives');
  await page.select('#archives', 'MAT1');
  assert.equal((await state()).active, 'screen', 'after the archive list the keys are the picture\'s');
  // A key after a control reaches the program: the form opens and ESC checks it.
  await checkData(page);
  await quiet(page);
  await page.close();
});

test('download and upload of archives: checked as archives, names kept, an existing one asked about', async () => {
  const {context, page, downloads} = await downloadingPage('downloads');
  const message = () => page.$eval('#message', (e) => e.textContent);
  const upload = async (file, name) => {
    const input = await page.$('#upload-file');
    await page.$eval('#upload-name', (e, v) => { e.value = v; }, name);
    await page.$eval('#message', (e) => { e.textContent = ''; });
    await input.uploadFile(file);
    await page.waitForFunction(() => document.getElementById('message').textContent !== '', {timeout: 5000});
    return message();
  };
  const mat1 = fs.readFileSync(path.join(replayFolder, 'MAT1'));
  const file = (name, bytes) => {
    const f = path.join(out, name);
    fs.writeFileSync(f, bytes);
    return f;
  };
  // Seeded, so the same bytes every run.
  const random = seededBytes(17);
  const cases = [
    // file, typed name, message, what is then stored
    [file('MATPROVA', mat1), '', /Archivio MATPROVA caricato/, ['MATPROVA']],
    [file('copia.bin', mat1), 'COPIA', /Archivio MATCOPIA caricato/, ['MATCOPIA', 'MATPROVA']],
    [file('short.bin', mat1.subarray(0, archiveSize - 1)), 'CORTO', /troppo corto/, ['MATCOPIA', 'MATPROVA']],
    [file('longer.bin', Buffer.concat([mat1, Buffer.from('tail')])), 'LUNGO', /troppo lungo/, ['MATCOPIA', 'MATPROVA']],
    [file('big.bin', Buffer.alloc(10 * 1024 * 1024)), 'GRANDE', /10485760 byte.*troppo lungo/, ['MATCOPIA', 'MATPROVA']],
    [file('random.bin', random), 'CASO', /non è un archivio del programma/, ['MATCOPIA', 'MATPROVA']],
    [file('slash.bin', mat1), 'a/b', /non può contenere "\/"/, ['MATCOPIA', 'MATPROVA']],
    [file('euro.bin', mat1), 'PREZZO€', /caratteri che il programma non conosce/, ['MATCOPIA', 'MATPROVA']],
  ];
  for (const [f, name, said, stored] of cases) {
    assert.match(await upload(f, name), said, `${path.basename(f)} as ${JSON.stringify(name)}`);
    assert.deepEqual(await page.evaluate(() => window.asincrono.listArchives()), stored, `after ${path.basename(f)}`);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the keys went back to the picture');
  }
  // Over an existing archive the page asks first.
  const other = Buffer.from(mat1);
  other[6 * 128 + 1] = 'X'.charCodeAt(0);  // the manufacturer's first letter
  const otherFile = file('MATPROVA-2', other);
  await page.$eval('#upload-name', (e) => { e.value = 'PROVA'; });
  await (await page.$('#upload-file')).uploadFile(otherFile);
  await page.waitForFunction(() => /esiste già/.test(document.getElementById('message').textContent), {timeout: 5000});
  await page.click('#message button:last-child');  // Annulla
  assert.deepEqual(Buffer.from(await page.evaluate(() => Array.from(window.asincrono.readArchive('MATPROVA')))), mat1);
  await page.$eval('#upload-name', (e) => { e.value = 'PROVA'; });
  await (await page.$('#upload-file')).uploadFile(otherFile);
  await page.waitForFunction(() => /esiste già/.test(document.getElementById('message').textContent), {timeout: 5000});
  await page.click('#message button:first-child');  // Sostituisci
  await page.waitForFunction(() => /caricato/.test(document.getElementById('message').textContent), {timeout: 5000});
  const stored = await storedArchives(page);
  assert.deepEqual(Buffer.from(stored['/archivi/MATPROVA']), other);
  // A download keeps the name and the bytes.
  await page.focus('#archives');
  await page.select('#archives', 'MATCOPIA');
  await page.click('#download');
  const saved = path.join(downloads, 'MATCOPIA');
  await downloaded(saved, archiveSize);
  assert.deepEqual(fs.readFileSync(saved), mat1);
  await page.close();
  // Stored for good: there after a reload too.
  const again = await openPage(exact(1), {context});
  assert.deepEqual(await again.evaluate(() => window.asincrono.refreshArchives()), ['MATCOPIA', 'MATPROVA']);
  await context.close();
});

test('names keep their letters: stored as code page 437 bytes, shown and downloaded as typed', async () => {
  const {context, page, downloads} = await downloadingPage('downloads-names');
  // city with a grave a, and three names of one accented letter each, which
  // once all became "MAT".
  const names = [['cittàX', 'citt\x85X'], ['è', '\x8A'], ['à', '\x85'], ['ù', '\x97']];
  for (const [typed] of names) await archiveDialog(page, 'save', typed);
  const stored = Object.keys(await storedArchives(page)).sort();
  const expected = names.map(([, bytes]) => '/archivi/' + nameRule('MAT' + bytes)).sort();
  assert.deepEqual(stored, expected);
  // The list shows the letters; a download is named with them.
  await page.evaluate(() => window.asincrono.refreshArchives());
  const shown = await page.$$eval('#archives option', (options) => options.map((o) => o.textContent));
  for (const [typed] of names) assert.ok(shown.includes(nameRule('MAT' + typed)), `${typed} in ${shown}`);
  await page.focus('#archives');
  await page.select('#archives', nameRule('MAT' + names[0][1]));
  await page.click('#download');
  await downloaded(path.join(downloads, nameRule('MAT' + names[0][0])), archiveSize);
  // Each one loads back as itself.
  const sample = await manufacturer(page);
  await setManufacturer(page, 'ALTRO');
  await archiveDialog(page, 'load', names[0][0]);
  assert.equal(await manufacturer(page), sample, 'the load was refused');
  await context.close();
});

test('two tabs of one browser: neither deletes the other\'s archives, each sees the other\'s saves', async () => {
  const context = await browser.createBrowserContext();
  const a = await openPage(exact(1), {context});
  await archiveDialog(a, 'save', 'X');
  const b = await openPage(exact(1), {context});
  // B saves MATB with another manufacturer, then A saves MATA.
  await setManufacturer(b, 'BIANCHI');
  await archiveDialog(b, 'save', 'B');
  await archiveDialog(a, 'save', 'A');
  const stored = Object.keys(await storedArchives(a)).filter((k) => k !== '/archivi').sort();
  assert.deepEqual(stored, ['/archivi/MATA', '/archivi/MATB', '/archivi/MATX']);
  // A loads MATB without a reload: the form shows B's manufacturer.
  await archiveDialog(a, 'load', 'B');
  assert.equal(await manufacturer(a), 'BIANCHI', 'A did not load MATB');
  // B's list shows A's archive once it looks again.
  assert.deepEqual(await b.evaluate(() => window.asincrono.refreshArchives()), ['MATA', 'MATB', 'MATX']);
  await context.close();
});

test('a save the browser cannot store gives the write-failure message and the page says why', async () => {
  const page = await openPage();
  // Every write to IndexedDB fails from now on: its transaction is aborted,
  // as when the storage quota is exceeded.
  await page.evaluate(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      if (this.transaction.failed) return {};  // the transaction is gone already
      const request = put.apply(this, args);
      this.transaction.failed = true;
      this.transaction.abort();
      return request;
    };
  });
  await checkData(page);
  await clickAt(page, ...menuButton.save);  // save as MAT1, typed once the dialog's cursor blinks
  await waitForPixel(page, 120, 431 + 41, [0xAA, 0x00, 0x00]);
  await page.keyboard.type('1');
  await page.keyboard.press('Enter');
  await page.keyboard.press('s');  // MAT1 is there: "L'ARCHIVIO ESISTE GIA': SOVRASCRIVERE? (S/N)"
  // The failure message blinks on light blue in the prompt strip: its text,
  // in yellow, at (90, 35) of the strip.
  await page.waitForFunction(() => {
    const d = document.getElementById('screen').getContext('2d').getImageData(90, 461, 350, 14).data;
    let lightBlue = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] === 0x55 && d[i + 1] === 0x55 && d[i + 2] === 0xFF) lightBlue++;
    return lightBlue > 1000;
  }, {timeout: shotTimeoutMs, polling: 50});
  const said = await page.$eval('#notices', (e) => e.textContent);
  assert.match(said, /MAT1 non è stato salvato: il browser non permette di conservare dati/);
  await page.close();
  // The earlier MAT1 (ROSSI) is the one stored: loading it shows the same
  // form as after the session.
  const again = await openPage();
  await play(again, 'reload', reload.frames);
  await again.close();
});

test('the program starts before the storage answers; the first load waits for it', async () => {
  // IndexedDB answers its open 1.5 s late.
  const page = await openPage(exact(1), {before: () => {
    const open = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function (...args) {
      const request = open.apply(this, args);
      const late = {};
      ['onsuccess', 'onerror', 'onupgradeneeded'].forEach((name) => {
        Object.defineProperty(request, name, {
          set(f) { late[name] = f; },
          get() { return late[name]; },
        });
      });
      request.addEventListener('success', (e) => setTimeout(() => late.onsuccess && late.onsuccess.call(request, e), 1500));
      request.addEventListener('error', (e) => late.onerror && late.onerror.call(request, e));
      request.addEventListener('upgradeneeded', (e) => late.onupgradeneeded && late.onupgradeneeded.call(request, e));
      return request;
    };
  }});
  const timing = await page.evaluate(() => ({frame: window.asincrono.firstFrameMs, storage: window.asincrono.storage.state}));
  assert.equal(timing.storage, 'opening', 'the first frame waited for the storage');
  await play(page, 'reload', reload.frames);
  await page.close();
});

test('idle processor use over all of the browser\'s processes: at the menu, blinking, with the mouse moving', async () => {
  // The browser's own floor: one blank tab.
  const blank = await browser.newPage();
  await closeOthers(blank);
  await sleep(2000);
  await browserCpu('blankPageCpu', 10);
  // And a bare canvas that only blinks a rectangle of the name cursor's size
  // at its pace (every 200 ms): what any page costs the browser for a frame
  // five times a second, beside which the program's blinking is measured.
  await blank.setContent(`<canvas id="c" width="640" height="480"></canvas><script>
    const g = document.getElementById('c').getContext('2d');
    g.fillStyle = '#0000aa'; g.fillRect(0, 0, 640, 480);
    let on = false;
    setInterval(() => { g.fillStyle = (on = !on) ? '#ff5555' : '#aa0000'; g.fillRect(115, 40, 11, 3); }, 200);
  </script>`);
  await sleep(2000);
  await browserCpu('bareBlinkCpu', 10);
  const page = await openPage();
  await blank.close();
  await quiet(page);
  // After one click the audio has started, and is suspended between tones;
  // the start itself keeps the browser busy for a few seconds.
  await clickAt(page, 100, 20);
  await page.waitForFunction(() => window.asincrono.audioState() === 'suspended', {timeout: 5000});
  await sleep(5000);
  await browserCpuUnder('menuIdleCpu', 10, 1.5);
  await checkData(page);
  await clickAt(page, ...menuButton.save);
  await waitForPixel(page, 120, 431 + 41, [0xAA, 0x00, 0x00]);
  // The browser's compiler finishes with the code the blinking runs first.
  await sleep(3000);
  await browserCpuUnder('blinkingCpu', 10, 4);
  await page.keyboard.press('Escape');
  await quiet(page);
  const g = await canvasGeometry(page);
  await browserCpu('mouseMovingCpu', 10, async (running) => {
    for (let i = 0; running(); i++) {
      await page.mouse.move(g.left + 100 + (i % 200), g.top + 100 + (i % 100));
      await sleep(16);
    }
  });
  // Ceilings with room for a busy test machine; the figures say what it was.
  assert.ok(figures.menuIdleCpu <= 1.5, `idle at the menu: ${figures.menuIdleCpu.toFixed(2)} % of one core`);
  assert.ok(figures.blinkingCpu <= 4, `the name cursor blinking: ${figures.blinkingCpu.toFixed(2)} % of one core`);
  await page.close();
});

test('idle at the circle diagram cursor', async () => {
  const page = await openPage();
  await closeOthers(page);
  await checkData(page);
  await clickAt(page, ...menuButton.circle);
  for (let i = 0; i < 7; i++) await page.keyboard.press('Enter');
  await page.keyboard.press('ArrowRight');
  // The cursor's read-out is drawn; the program waits for a key.
  await quiet(page);
  await browserCpuUnder('cursorIdleCpu', 10, 1.5);
  assert.ok(figures.cursorIdleCpu <= 1.5, `idle at the cursor: ${figures.cursorIdleCpu.toFixed(2)} % of one core`);
  await page.close();
});

test('first frame: median of 10 cold starts, and at 2 Mbit/s with the loading shown', async () => {
  const times = [];
  for (let i = 0; i < 10; i++) {
    const context = await browser.createBrowserContext();
    const page = await openPage(exact(1), {context});
    times.push(await page.evaluate(() => window.asincrono.firstFrameMs));
    await context.close();
  }
  times.sort((x, y) => x - y);
  figures.firstFrameMs = (times[4] + times[5]) / 2;
  figures.firstFrameRangeMs = [times[0], times[9]];

  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(exact(1));
  await page.emulateNetworkConditions({download: 2e6 / 8, upload: 2e6 / 8, latency: 20});
  await page.evaluateOnNewDocument(() => {
    window.__said = [];
    new MutationObserver(() => {
      const s = document.getElementById('status');
      if (s && s.style.display !== 'none') window.__said.push(s.textContent);
    }).observe(document, {subtree: true, childList: true, characterData: true});
  });
  await page.goto(origin + '/index.html');
  await page.waitForFunction(() => window.asincrono && window.asincrono.frames > 0, {timeout: 30000});
  figures.firstFrameSlowMs = await page.evaluate(() => window.asincrono.firstFrameMs);
  const said = await page.evaluate(() => window.__said);
  assert.ok(said.some((s) => /Caricamento del programma… \d+ % di \d+ kB/.test(s)), `the loading said: ${said.slice(0, 5)}`);
  await context.close();
});

test('when the page cannot start it says why; without storage it runs and says archives last until it closes', async () => {
  // The program's files missing or broken on the server, and the page opened from the disk.
  const wasm = fs.readFileSync(path.join(site, 'asincrono.wasm'));
  const cases = [
    [{missing: ['asincrono.wasm']}, /asincrono\.wasm non è sul server \(errore 404\)/],
    [{missing: ['asincrono.js']}, /asincrono\.js non è sul server/],
    [{replaced: {'asincrono.wasm': wasm.subarray(0, wasm.length >> 1)}}, /non si è potuto avviare in questo browser/],
    ['file', /file:\/\/.*python3 -m http\.server/s],
  ];
  for (const [how, said] of cases) {
    const broken = how === 'file' ? null : await serve(site, how);
    const context = await browser.createBrowserContext();
    const address = broken ? `http://127.0.0.1:${broken.address().port}/index.html` : 'file://' + path.join(site, 'index.html');
    const page = await openPage(exact(1), {context, address, frame: false, expectProblems: true});
    await page.waitForFunction(() => window.asincrono && window.asincrono.failure, {timeout: shotTimeoutMs});
    assert.match(await page.evaluate(() => window.asincrono.failure), said, JSON.stringify(how).slice(0, 80));
    await context.close();
    if (broken) await stop(broken);
  }

  // No IndexedDB, or site data blocked (its open refused): the program runs,
  // the page says once that archives last until it is closed, and a save
  // works for this page.
  const noStorage = [
    () => { Object.defineProperty(window, 'indexedDB', {value: undefined}); },
    () => { IDBFactory.prototype.open = () => { throw new DOMException('blocked', 'SecurityError'); }; },
  ];
  for (const before of noStorage) {
    const page = await openPage(exact(1), {before});
    await page.waitForFunction(() => window.asincrono.storage.state === 'none', {timeout: 5000});
    assert.match(await page.$eval('#notices', (e) => e.textContent), /durano solo finché la pagina resta aperta/);
    await archiveDialog(page, 'save', 'MEMORIA');
    assert.deepEqual(await page.evaluate(() => window.asincrono.refreshArchives()), ['MATMEMORIA']);
    await page.close();
  }
});

test('offline: after one visit the page opens and works with the server gone; a new build replaces the old one', async () => {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'asincrono-site-'));
  for (const f of fs.readdirSync(site)) fs.copyFileSync(path.join(site, f), path.join(copy, f));
  let own = await serve(copy);
  const address = `http://127.0.0.1:${own.address().port}/index.html`;
  const context = await browser.createBrowserContext();
  let page = await openPage(exact(1), {context, address});
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null ||
      (window.asincrono.serviceWorker && window.asincrono.serviceWorker.active), {timeout: 10000});
  await page.evaluate(() => navigator.serviceWorker.ready);
  const port = own.address().port;
  await stop(own);
  await page.reload();
  await page.waitForFunction(() => window.asincrono && window.asincrono.frames > 0, {timeout: shotTimeoutMs});
  await play(page, 'session', session.frames);
  await page.close();

  // A new build: its files and its worker's version change.
  fs.writeFileSync(path.join(copy, 'index.html'),
      fs.readFileSync(path.join(copy, 'index.html'), 'utf8').replace('<title>asincrono — ', '<title>asincrono (nuova) — '));
  fs.writeFileSync(path.join(copy, 'sw.js'), fs.readFileSync(path.join(copy, 'sw.js'), 'utf8')
      .replace(/const version = '[0-9a-f]+'/, "const version = 'nuova'"));
  own = await serve(copy, {port});
  page = await openPage(exact(1), {context, address});
  assert.match(await page.title(), /nuova/, 'the next visit shows the new build');
  await page.waitForFunction(async () => (await caches.keys()).includes('asincrono-nuova'), {timeout: 10000});
  await page.waitForFunction(async () => (await caches.keys()).length === 1, {timeout: 10000});
  await stop(own);
  await page.reload();
  await page.waitForFunction(() => window.asincrono && window.asincrono.frames > 0, {timeout: shotTimeoutMs});
  assert.match(await page.title(), /nuova/, 'offline, the new build answers');
  await context.close();
  fs.rmSync(copy, {recursive: true, force: true});
});

test('a motor by link: #motore= and #archivio= open it loaded and checked; a bad link says why', async () => {
  const mat1 = fs.readFileSync(path.join(replayFolder, 'MAT1'));
  const code = (bytes) => Buffer.from(bytes).toString('base64url');
  const loadedForm = readPng(path.join(reload.frames, 'loaded_form.png'));
  const start = readPng(path.join(session.frames, 'start.png'));
  // A good link: the form shows MAT1's fields, and the results are open at once.
  for (const hash of ['#motore=' + code(mat1), '#archivio=MAT1', '#archivio=1']) {
    const page = await openPage(exact(1), {url: '/index.html' + hash});
    assert.equal(await page.$eval('#notices', (e) => e.textContent), '', hash);
    await clickAt(page, ...menuButton.form);
    await expectFrame(page, loadedForm, 'link-form');
    assert.equal(await page.evaluate(() => window.asincrono.checked()), true, `${hash}: the data are checked`);
    await page.close();
  }
  // The motor of a link is not stored unless saved.
  const linked = await openPage(exact(1), {url: '/index.html#motore=' + code(mat1)});
  assert.ok(!Object.keys(await storedArchives(linked)).includes('/archivi/MATCOLLEGAMENTO'));
  // The toolbar's link gives the motor of the form.
  await linked.click('#link');
  const address = await linked.evaluate(() => window.asincrono.link);
  assert.equal(address, `${origin}/index.html#motore=${code(mat1)}`);
  await linked.close();
  // Bad links start as usual and say why.
  const random = seededBytes(5);
  const bad = [
    ['#motore=' + code(mat1.subarray(0, 100)), /contiene 100 byte invece di 2560/],
    ['#motore=!!' + code(mat1).slice(2), /rovinato o incompleto/],
    ['#motore=' + code(random), /non contiene un archivio del programma/],
    ['#archivio=NESSUNO', /MATNESSUNO del collegamento non è in questo browser/],
    // The longest name the dialogs take, with "MAT" written or not: looked for, not refused.
    ['#archivio=MAT' + 'L'.repeat(76), new RegExp(`MAT${'L'.repeat(76)} del collegamento non è in questo browser`)],
    ['#archivio=' + 'L'.repeat(76), new RegExp(`MAT${'L'.repeat(76)} del collegamento non è in questo browser`)],
  ];
  for (const [hash, said] of bad) {
    const page = await openPage(exact(1), {url: '/index.html' + hash});
    await expectFrame(page, start, 'bad-link');
    await page.waitForFunction(() => document.getElementById('notices').textContent !== '', {timeout: 5000});
    assert.match(await page.$eval('#notices', (e) => e.textContent), said, hash);
    await page.close();
  }
});

test('F12 and the Immagine control download the screen as the same 4-bit palette PNG as the replay\'s', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'asincrono-picture-'));
  const pictures = replay('picture', folder);
  const {context, page, downloads} = await downloadingPage('downloads-pictures');
  await checkData(page);
  await clickAt(page, ...menuButton.results);
  await expectFrame(page, readPng(path.join(pictures.frames, 'results.png')), 'picture-results');
  await page.keyboard.press('F12');
  await expectFrame(page, readPng(path.join(pictures.frames, 'first_picture.png')), 'picture-first');
  await page.click('#picture');
  await expectFrame(page, readPng(path.join(pictures.frames, 'second_picture.png')), 'picture-second');
  for (const name of ['SCHERMO01.png', 'SCHERMO02.png']) {
    const file = path.join(downloads, name);
    await downloaded(file);
    const mine = readIndexedPng(fs.readFileSync(file));
    const theirs = readIndexedPng(fs.readFileSync(path.join(folder, name)));
    assert.deepEqual(mine.header, {width: 640, height: 480, depth: 4, colour: 3});
    assert.deepEqual(mine.palette, theirs.palette, `${name}: the palette`);
    assert.ok(Buffer.from(mine.indices).equals(Buffer.from(theirs.indices)), `${name}: the pixels' indices`);
  }
  await context.close();
  fs.rmSync(folder, {recursive: true, force: true});
});

test('Relazione and F9 open the lab report: its SVG pages equal the report tool\'s, printed on A4', async () => {
  const heading = {school: 'ITIS Volta', className: '4B', student: 'Anna Rossi', date: '12/03/2025'};
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'asincrono-report-'));
  fs.copyFileSync(path.join(replayFolder, 'MAT1'), path.join(folder, 'MAT1'));
  const run = spawnSync(reportTool, ['MAT1', '--relazione', 'X.svg', '--scuola', heading.school, '--classe',
    heading.className, '--studente', heading.student, '--data', heading.date], {cwd: folder, encoding: 'utf8'});
  assert.equal(run.status, 0, run.stderr);
  const expected = fs.readdirSync(folder).filter((f) => /^X-\d+\.svg$/.test(f))
      .sort((x, y) => Number(/\d+/.exec(x)[0]) - Number(/\d+/.exec(y)[0]))
      .map((f) => fs.readFileSync(path.join(folder, f), 'utf8'));
  assert.ok(expected.length >= 5, `the tool wrote ${expected.length} pages`);
  figures.reportSvgBytes = expected.reduce((n, s) => n + Buffer.byteLength(s), 0);

  const page = await openPage();
  // Before the data are checked there is no report, and the page says why.
  await page.click('#report');
  assert.match(await page.$eval('#message', (e) => e.textContent), /dati controllati/);
  await play(page, 'reload', reload.frames);  // MAT1 loaded, and so checked
  const report = await popup(() => page.keyboard.press('F9'));
  await report.waitForFunction(() => window.relazione && window.relazione.pages.length > 0, {timeout: shotTimeoutMs});
  for (const [field, value] of Object.entries(heading)) {
    await report.$eval('#' + field, (e, v) => { e.value = v; e.dispatchEvent(new Event('input')); }, value);
  }
  await report.waitForFunction((h) => window.relazione.heading && window.relazione.heading.student === h.student &&
      window.relazione.heading.date === h.date, {timeout: shotTimeoutMs}, heading);
  const pages = await report.evaluate(() => window.relazione.pages);
  assert.equal(pages.length, expected.length);
  pages.forEach((svg, i) => assert.equal(svg, expected[i], `page ${i + 1}`));
  // One A4 sheet a page when printed.
  const sheets = await report.evaluate(() => Array.from(document.querySelectorAll('.page > svg')).map((s) =>
    [s.getAttribute('width'), s.getAttribute('height')]));
  assert.deepEqual(sheets, expected.map(() => ['210mm', '297mm']));
  // Printed (or saved as PDF): one A4 sheet a page, as poppler reads it.
  const pdf = await report.pdf({preferCSSPageSize: true, printBackground: true});
  const info = spawnSync('pdfinfo', ['-'], {input: pdf, encoding: 'utf8'});
  assert.equal(info.status, 0, info.stderr);
  assert.match(info.stdout, new RegExp(`^Pages:\\s+${expected.length}$`, 'm'), 'one printed page a report page');
  assert.match(info.stdout, /^Page size:.*\(A4\)/m);
  await report.close();
  // The control opens it too.
  const second = await popup(() => page.click('#report'));
  await second.waitForFunction(() => window.relazione && window.relazione.pages.length > 0, {timeout: shotTimeoutMs});
  await second.close();
  await page.close();
  fs.rmSync(folder, {recursive: true, force: true});
});

test('leaving the page with unsaved data gets the browser\'s own warning; without, none', async () => {
  const page = await openPage();
  const dialogs = [];
  page.on('dialog', async (d) => { dialogs.push(d.type()); await d.dismiss(); });
  // Nothing changed: the page is left without a word.
  await clickAt(page, 300, 300);
  await page.reload();
  await page.waitForFunction(() => window.asincrono && window.asincrono.frames > 0, {timeout: shotTimeoutMs});
  assert.deepEqual(dialogs, []);
  // A field changed and not saved: the browser asks (and stays when told to).
  await setManufacturer(page, 'VERDI');
  await page.reload({timeout: 3000}).catch(() => {});
  assert.deepEqual(dialogs, ['beforeunload']);
  assert.equal(await page.evaluate(() => window.asincrono.unsaved()), true);
  page.removeAllListeners('dialog');
  page.on('dialog', (d) => d.accept());
  await page.close({runBeforeUnload: false});
});

test('a tablet without a keyboard: the on-screen keys and the text box work every screen and dialog', async () => {
  const context = await browser.createBrowserContext();
  const viewport = {width: 1024, height: 768, hasTouch: true, isMobile: true};
  const page = await openPage(viewport, {context});
  assert.equal(await page.evaluate(() => document.getElementById('touch').classList.contains('shown')), true);
  const tap = async (x, y) => {
    const g = await canvasGeometry(page);
    await page.touchscreen.tap(g.left + (x + 0.5) * g.scale, g.top + (y + 0.5) * g.scale);
  };
  const key = async (name) => {
    const box = await (await page.$(`#keys button[data-key="${name}"]`)).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  };
  const typingShown = () => page.evaluate(() => document.getElementById('typing-row').classList.contains('shown'));
  // The form: a field typed through the text box, ESC from the keys.
  const typingFocused = () => page.waitForFunction(() => document.getElementById('typing-row').classList.contains('shown') &&
      document.activeElement.id === 'typing', {timeout: 5000});
  await tap(...menuButton.form);
  await typingFocused();
  for (let i = 0; i < 6; i++) await key('ArrowDown');
  await page.keyboard.type('NERI');
  await key('Enter');
  await key('Escape');
  await quiet(page);
  assert.equal(await typingShown(), false, 'the text box went away with the form');
  // The results and the circle diagram with its cursor, by the keys alone.
  await tap(...menuButton.results);
  await quiet(page);
  await key('Escape');
  await quiet(page);
  await tap(...menuButton.circle);
  for (let i = 0; i < 8; i++) await key('Enter');
  await key('ArrowRight');
  await key('Escape');
  await quiet(page);
  // The save dialog: the name through the text box.
  await tap(...menuButton.save);
  await typingFocused();
  await page.keyboard.type('TOCCO');
  await key('Enter');
  await quiet(page);
  assert.deepEqual(await page.evaluate(() => window.asincrono.refreshArchives()), ['MATTOCCO']);
  const bytes = await page.evaluate(() => Array.from(window.asincrono.readArchive('MATTOCCO')));
  assert.equal(Buffer.from(bytes.slice(6 * 128 + 1, 6 * 128 + 5)).toString('latin1'), 'NERI');
  // The load dialog, and an ESC that leaves it.
  await tap(...menuButton.load);
  await typingFocused();
  await key('Escape');
  await quiet(page);
  assert.equal(await typingShown(), false);
  await context.close();

  // A phone: in portrait the whole picture (so the menu) is on the screen,
  // in landscape the prompt strip too, above the keys.
  for (const phone of [{width: 390, height: 844}, {width: 844, height: 390}]) {
    const c = await browser.createBrowserContext();
    const p = await openPage({...phone, hasTouch: true, isMobile: true, deviceScaleFactor: 3}, {context: c});
    const g = await canvasGeometry(p);
    const keysTop = await p.$eval('#touch', (e) => e.getBoundingClientRect().top);
    assert.ok(g.left >= 0 && g.top >= 0 && g.left + g.width <= phone.width + 0.5, `${phone.width}x${phone.height}: ${JSON.stringify(g)}`);
    assert.ok(g.top + g.height <= keysTop + 0.5, `${phone.width}x${phone.height}: the picture ends at ${g.top + g.height}, the keys start at ${keysTop}`);
    await c.close();
  }
});

test('uscita al dos ends the program; the page offers to start again', async () => {
  const page = await openPage();
  await clickAt(page, ...menuButton.exit);
  await page.waitForFunction(() => document.getElementById('ended').classList.contains('shown'), {timeout: 5000});
  assert.equal(await page.evaluate(() => window.asincrono.exitCode), 0);
  await Promise.all([page.waitForNavigation(), page.click('#restart')]);
  await page.waitForFunction(() => window.asincrono && window.asincrono.frames > 0, {timeout: shotTimeoutMs});
  await expectFrame(page, readPng(path.join(session.frames, 'start.png')), 'restarted');
  await page.close();
});

test('no error in the console', () => {
  assert.deepEqual(consoleProblems, []);
});

test('figures', () => {
  const line = (k, v) => console.log(`# figure: ${k}: ${v}`);
  const percent = (name) => `${figures[name].toFixed(2)} % of one core (all browser processes: ` +
      Object.entries(figures[name + 'ByProcess']).map(([k, v]) => `${k} ${v.toFixed(2)}`).join(', ') + ')';
  line('page files', `${figures.pageBytes} bytes, ${figures.pageGzippedBytes} gzipped`);
  if (figures.firstFrameMs !== undefined) {
    line('first frame, median of 10 cold starts', `${figures.firstFrameMs.toFixed(0)} ms (${figures.firstFrameRangeMs.map((t) => t.toFixed(0)).join('-')} ms)`);
  }
  if (figures.firstFrameSlowMs !== undefined) line('first frame at 2 Mbit/s', `${figures.firstFrameSlowMs.toFixed(0)} ms`);
  if (figures.blankPageCpu !== undefined) line('a blank tab alone', percent('blankPageCpu'));
  if (figures.menuIdleCpu !== undefined) line('idle at the menu', percent('menuIdleCpu'));
  if (figures.blinkingCpu !== undefined) line('the archive name\'s cursor blinking', percent('blinkingCpu'));
  if (figures.bareBlinkCpu !== undefined) line('beside it, a bare canvas blinking the same rectangle', percent('bareBlinkCpu'));
  if (figures.mouseMovingCpu !== undefined) line('the mouse moving over the menu', percent('mouseMovingCpu'));
  if (figures.cursorIdleCpu !== undefined) line('idle at the circle cursor', percent('cursorIdleCpu'));
  if (figures.sessionPageMs !== undefined) {
    line('session script in the page', `${figures.sessionPageMs} ms`);
    line('session script in the replay tool', `${figures.sessionReplayMs.toFixed(0)} ms`);
  }
  if (figures.reportSvgBytes !== undefined) line('lab report SVG pages', `${figures.reportSvgBytes} bytes`);
  fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2));
});

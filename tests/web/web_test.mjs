// The program's web page in headless Chromium, driven through the DevTools
// protocol (puppeteer-core, with the system's Chromium; no browser is
// downloaded), served from 127.0.0.1 by a static server started here.
//
// The expected frames and tones come from the replay tool running the same
// scripts on the in-memory machine: at every shot the canvas must equal the
// replay's frame on all 307,200 pixels, and the tones must equal its tone
// lines.
//
// Usage: node web_test.mjs SITE_DIR REPLAY_TOOL OUT_DIR
//   SITE_DIR     the folder make web builds (index.html, asincrono.js, .wasm)
//   REPLAY_TOOL  the asincrono-replay program of the desktop build
//   OUT_DIR      where frames, downloads and logs of this run are left
// Chromium is ASINCRONO_CHROMIUM if set, else chromium (or chromium-browser)
// on PATH.
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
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
const out = path.resolve(outArg);
fs.rmSync(out, {recursive: true, force: true});
fs.mkdirSync(out, {recursive: true});

const width = 640, height = 480;
const shotTimeoutMs = 10000;
const archiveSize = 2560;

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

const mimeTypes = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm'};

// A static server for the site folder on 127.0.0.1, on a free port.
function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': mimeTypes[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let browser, server, origin;
const consoleProblems = [];
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'asincrono-chromium-'));

before(async () => {
  server = await serve(site);
  origin = `http://127.0.0.1:${server.address().port}`;
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, args,
    userDataDir: profile,
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await new Promise((resolve) => server.close(resolve));
  fs.rmSync(profile, {recursive: true, force: true});
  fs.rmSync(replayFolder, {recursive: true, force: true});
});

// A tab on the page at a viewport size, with the console watched.
async function openPage(viewport = {width, height}, context = browser.defaultBrowserContext()) {
  const page = await context.newPage();
  page.on('console', (m) => {
    if (m.type() === 'error') consoleProblems.push(`console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => consoleProblems.push(`page error: ${e.message}`));
  await page.setViewport(viewport);
  await page.goto(origin + '/index.html');
  await page.waitForFunction(() => window.asincrono && window.asincrono.frames > 0, {timeout: shotTimeoutMs});
  return page;
}

// Where logical pixel (x, y) is on the page, at the canvas's scale.
async function canvasGeometry(page) {
  return page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return {left: r.left, top: r.top, scale: r.width / 640, width: r.width, height: r.height};
  });
}

// Waits until the canvas holds `expected` (RGBA); on failure leaves the
// canvas as OUT/NAME-page.png and reports the first differing pixel.
async function expectFrame(page, expected, name) {
  await page.evaluate((b64) => {
    window.__expected = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
  }, Buffer.from(expected).toString('base64'));
  const differing = () => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
    const want = window.__expected;
    let count = 0;
    for (let i = 0; i < 640 * 480; i++) {
      if (data[4 * i] !== want[4 * i] || data[4 * i + 1] !== want[4 * i + 1] || data[4 * i + 2] !== want[4 * i + 2]) count++;
    }
    return count;
  };
  try {
    await page.waitForFunction(`(${differing.toString()})() === 0`, {timeout: shotTimeoutMs, polling: 50});
  } catch (e) {
    const actual = await page.evaluate(() =>
      Array.from(document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data));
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
    await new Promise((r) => setTimeout(r, ms));
  }
  assert.fail('the page never came to rest');
}

// Waits until the canvas pixel (x, y) has the colour `rgb`.
async function waitForPixel(page, x, y, rgb) {
  await page.waitForFunction((x, y, rgb) => {
    const d = document.getElementById('screen').getContext('2d').getImageData(x, y, 1, 1).data;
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
        for (const k of args) await page.keyboard.press(domKeys[k] || (/^F([1-9]|10)$/.test(k) ? k : k));
        break;
      case 'type': await page.keyboard.type(rest); break;
      case 'move': await page.mouse.move(...at(Number(args[0]), Number(args[1]))); break;
      case 'click': await page.mouse.click(...at(Number(args[0]), Number(args[1]))); break;
      case 'press': await page.mouse.down({button: buttons[args[0] || '']}); break;
      case 'release': await page.mouse.up({button: buttons[args[0] || '']}); break;
      case 'wait': await new Promise((r) => setTimeout(r, Number(args[0]))); break;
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

// Main-thread task time (DevTools "TaskDuration") over `seconds`, as a
// percentage of one core.
async function idleCpu(page, seconds) {
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const sample = async () => {
    const {metrics} = await session.send('Performance.getMetrics');
    const get = (n) => metrics.find((m) => m.name === n).value;
    return {task: get('TaskDuration'), time: get('Timestamp')};
  };
  const first = await sample();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const last = await sample();
  await session.detach();
  return 100 * (last.task - first.task) / (last.time - first.time);
}

const figures = {};
const replayFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'asincrono-replay-'));
let session, reload;

// ---------------------------------------------------------------------- tests

test('the page files', () => {
  const files = ['index.html', 'asincrono.js', 'asincrono.wasm'];
  let bytes = 0;
  for (const f of files) bytes += fs.statSync(path.join(site, f)).size;
  figures.pageBytes = bytes;
  assert.ok(bytes <= 1024 * 1024, `the page's files take ${bytes} bytes, more than 1 MB`);
});

test('the start-up frame equals the in-memory frame, at scale 1 and 2', async () => {
  session = replay('session', replayFolder);
  const start = readPng(path.join(session.frames, 'start.png'));
  for (const scale of [1, 2]) {
    const page = await openPage({width: width * scale, height: height * scale});
    await expectFrame(page, start, `start-scale${scale}`);
    const g = await canvasGeometry(page);
    assert.deepEqual([g.left, g.top, g.width, g.height], [0, 0, width * scale, height * scale]);
    // Exactly filled: no margin, no scroll bars.
    const scroll = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.scrollHeight]);
    assert.deepEqual(scroll, [width * scale, height * scale]);
    // What the screen shows: every logical pixel a crisp block of its colour.
    const shot = PNG.sync.read(Buffer.from(await page.screenshot({type: 'png'})));
    let wrong = 0;
    for (let y = 0; y < height * scale; y++) {
      for (let x = 0; x < width * scale; x++) {
        const s = 4 * (y * shot.width + x), e = 4 * (Math.floor(y / scale) * width + Math.floor(x / scale));
        if (shot.data[s] !== start[e] || shot.data[s + 1] !== start[e + 1] || shot.data[s + 2] !== start[e + 2]) wrong++;
      }
    }
    if (wrong) writePng(path.join(out, `start-scale${scale}-screen.png`), shot.data, shot.width, shot.height);
    assert.equal(wrong, 0, `scale ${scale}: ${wrong} screen pixels differ from the frame`);
    if (scale === 1) {
      figures.firstFrameMs = await page.evaluate(() => window.asincrono.firstFrameMs);
      figures.menuIdleCpu = await idleCpu(page, 5);
      assert.ok(figures.menuIdleCpu <= 1, `idle at the menu: ${figures.menuIdleCpu.toFixed(2)} % of one core`);
    }
    await page.close();
  }
});

test('the pointer follows the mouse at scale 2', async () => {
  const pointer = replay('pointer', replayFolder);
  const page = await openPage({width: width * 2, height: height * 2});
  await play(page, 'pointer', pointer.frames);
  await page.close();
});

test('the keys the program uses are not the browser\'s; the right button opens no menu', async () => {
  const page = await openPage();
  await page.evaluate(() => {
    window.__prevented = {};
    window.addEventListener('keydown', (e) => { window.__prevented[e.key] = e.defaultPrevented; });
    window.addEventListener('contextmenu', (e) => { window.__prevented.contextmenu = e.defaultPrevented; });
  });
  const used = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Backspace', 'Tab', 'Escape', 'Enter', 'F1',
    'F5', 'F10', 'Home', 'End', 'PageUp', 'PageDown', ' ', 'a'];
  for (const key of used) await page.keyboard.press(key);
  await page.keyboard.press('F11');  // not the program's: the browser keeps it
  await page.mouse.click(100, 100, {button: 'right'});
  const prevented = await page.evaluate(() => window.__prevented);
  for (const key of used) assert.equal(prevented[key], true, `key ${JSON.stringify(key)} reached the browser`);
  assert.equal(prevented.F11, false, 'F11 was taken from the browser');
  assert.equal(prevented.contextmenu, true, 'the right button opened the browser menu');
  await page.close();
});

test('Alt+Enter and the button toggle full screen', async () => {
  const page = await openPage({width: 1200, height: 800});
  const full = (wanted) => page.waitForFunction((w) => (document.fullscreenElement !== null) === w, {timeout: 5000}, wanted);
  await page.focus('#screen');
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  await full(true);
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  await full(false);
  await page.click('#full-screen');
  await full(true);
  await page.click('#full-screen');
  await full(false);
  // Alt+Enter is no key for the program: the menu got nothing.
  assert.equal(await page.evaluate(() => window.asincrono.tones.length), 0);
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
  assert.equal(await page.evaluate(() => window.asincrono.tonesSounded), tones.length);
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

test('download and upload of archives', async () => {
  const page = await openPage({width: 1200, height: 800});
  const downloads = path.join(out, 'downloads');
  fs.mkdirSync(downloads, {recursive: true});
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  // The tools stand in the border at this size.
  assert.equal(await page.evaluate(() => document.getElementById('tools').classList.contains('folded')), false);
  await page.focus('#archives');
  await page.select('#archives', 'MAT1');
  await page.click('#download');
  const saved = path.join(downloads, 'MAT1');
  for (let i = 0; i < 100 && !(fs.existsSync(saved) && fs.statSync(saved).size === archiveSize); i++) {
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.ok(fs.existsSync(saved), 'no MAT1 downloaded');
  // The very bytes the desktop program writes for the same session.
  assert.deepEqual(fs.readFileSync(saved), fs.readFileSync(path.join(replayFolder, 'MAT1')));

  const message = () => page.$eval('#message', (e) => e.textContent);
  const upload = async (file, name) => {
    const input = await page.$('#upload-file');
    await input.uploadFile(file);
    await page.$eval('#upload-name', (e, v) => { e.value = v; }, name);
    await page.$eval('#message', (e) => { e.textContent = ''; });
    await page.click('#upload');
    await page.waitForFunction(() => document.getElementById('message').textContent !== '', {timeout: 5000});
    return message();
  };
  // A longer file is an archive too; it is stored under MAT and the name.
  const longer = path.join(out, 'longer.bin');
  fs.writeFileSync(longer, Buffer.concat([fs.readFileSync(saved), Buffer.from('tail')]));
  assert.match(await upload(longer, 'COPIA'), /caricato/);
  const short = path.join(out, 'short.bin');
  fs.writeFileSync(short, fs.readFileSync(saved).subarray(0, archiveSize - 1));
  assert.match(await upload(short, 'CORTO'), /troppo corto/);
  assert.match(await upload(longer, 'a/b'), /Nome non valido/);
  assert.match(await upload(longer, 'caf\u00e9'), /Nome non valido/);
  const names = await page.evaluate(() => window.asincrono.listArchives());
  assert.deepEqual(names, ['MAT1', 'MATCOPIA']);
  const stored = await page.evaluate(() => Array.from(window.asincrono.readArchive('MATCOPIA')));
  assert.equal(stored.length, archiveSize + 4);
  await page.close();

  // Stored for good: there after a reload too.
  const again = await openPage();
  assert.deepEqual(await again.evaluate(() => window.asincrono.listArchives()), ['MAT1', 'MATCOPIA']);
  await again.close();
});

test('a save the browser cannot store gives the write-failure message and keeps the earlier archive', async () => {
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
  const g = await canvasGeometry(page);
  const click = (x, y) => page.mouse.click(g.left + x + 0.5, g.top + y + 0.5);
  await click(555, 55);  // the form, ESC: the data are valid
  await quiet(page);
  await page.keyboard.press('Escape');
  await quiet(page);
  await click(555, 335);  // save as MAT1, typed once the dialog's cursor blinks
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
  await page.evaluate(() => { window.__stored = window.asincrono.listArchives(); });
  await page.close();
  // The earlier MAT1 (ROSSI) is the one stored: loading it shows the same
  // form as after the session.
  const again = await openPage();
  await play(again, 'reload', reload.frames);
  await again.close();
});

test('idle at the circle diagram cursor', async () => {
  const page = await openPage();
  const g = await canvasGeometry(page);
  const click = (x, y) => page.mouse.click(g.left + x + 0.5, g.top + y + 0.5);
  await click(555, 55);
  await quiet(page);
  await page.keyboard.press('Escape');
  await quiet(page);
  await click(555, 125);
  for (let i = 0; i < 7; i++) await page.keyboard.press('Enter');
  await page.keyboard.press('ArrowRight');
  // The cursor's read-out is drawn; the program waits for a key.
  await quiet(page);
  figures.cursorIdleCpu = await idleCpu(page, 5);
  assert.ok(figures.cursorIdleCpu <= 1, `idle at the cursor: ${figures.cursorIdleCpu.toFixed(2)} % of one core`);
  await page.close();
});

test('uscita al dos ends the program; the page offers to start again', async () => {
  const page = await openPage();
  const g = await canvasGeometry(page);
  await page.mouse.click(g.left + 555.5, g.top + 370.5);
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
  line('page files', `${figures.pageBytes} bytes`);
  if (figures.firstFrameMs !== undefined) line('navigation to first frame', `${figures.firstFrameMs.toFixed(0)} ms`);
  if (figures.menuIdleCpu !== undefined) line('idle CPU at the menu', `${figures.menuIdleCpu.toFixed(3)} % of one core`);
  if (figures.cursorIdleCpu !== undefined) line('idle CPU at the circle cursor', `${figures.cursorIdleCpu.toFixed(3)} % of one core`);
  if (figures.sessionPageMs !== undefined) {
    line('session script in the page', `${figures.sessionPageMs} ms`);
    line('session script in the replay tool', `${figures.sessionReplayMs.toFixed(0)} ms`);
  }
  fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2));
});

// What the page's tests share: the served page in a fresh headless Chromium,
// the program's state as the page shows it, and the native headless program
// for the pictures and sounds the page must match.
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import {fileURLToPath} from 'node:url';

import {PNG} from 'pngjs';
import puppeteer from 'puppeteer-core';

const kRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const kSite = process.env.KEGEL_SITE || path.join(kRoot, 'build-web');
export const kProgram = process.env.KEGEL_PROGRAM || path.join(kRoot, 'build/release/kegelrace');
const kChromium = process.env.CHROMIUM || '/usr/bin/chromium';
const kData = path.join(kRoot, 'data');
// How long a test waits for a signal of the page at most: long enough for a
// busy 2-core machine, shorter than the browser's own limit for one call.
export const kPatience = 240000;
const kProtocolTimeout = 600000;

// The game server (kegelrace --serve) on a free port of the loopback address,
// serving the page's files and rooms kept in a fresh folder; resolves once it
// listens, to {port, rooms, stop()}.  `settings` are --set words.
export function startServer(site = kSite, settings = []) {
  const rooms = fs.mkdtempSync(path.join(os.tmpdir(), 'kegel-rooms-'));
  const args = ['--serve', '--listen', '127.0.0.1:0', '--rooms', rooms, '--page', site];
  for (const setting of settings) args.push('--set', setting);
  const server = spawn(kProgram, args, {stdio: ['ignore', 'ignore', 'pipe']});
  return new Promise((resolve, reject) => {
    let said = '';
    server.once('error', reject);
    server.once('exit', (status) => reject(new Error(`the server ended (${status}): ${said}`)));
    server.stderr.on('data', (chunk) => {
      said += chunk;
      const port = /port (\d+)/.exec(said);
      if (!port) return;
      server.stderr.removeAllListeners('data');
      server.stderr.resume();
      server.removeAllListeners('exit');
      resolve({
        port: Number(port[1]), rooms, process: server,
        stop() {
          server.kill('SIGKILL');
          fs.rmSync(rooms, {recursive: true, force: true});
        },
      });
    });
  });
}

// A browser of its own with a page of the served site (`site`, the page's
// build by default, served by the game server with `settings`); close()
// ends both.
export async function openBrowser(site = kSite, settings = []) {
  const server = await startServer(site, settings);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kegel-chromium-'));
  // This machine's network is closed: nothing that would reach out is started.
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update',
                '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: kChromium, args,
                                          protocolTimeout: kProtocolTimeout,
                                          defaultViewport: {width: 1600, height: 1200}});
  const url = `http://127.0.0.1:${server.port}/`;
  return {
    browser, url, server,
    // The page's server stops: nothing more can be loaded from it.
    stopServer() {
      server.process.kill('SIGKILL');
    },
    async close() {
      await browser.close();
      server.stop();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// A new tab of `browser` (a browser or a context of one) whose waits have the
// tests' patience.
export async function newPage(browser) {
  const page = await browser.newPage();
  page.setDefaultTimeout(kPatience);
  page.setDefaultNavigationTimeout(kPatience);
  return page;
}

// Opens the page and waits until it asks for the first key or click;
// `beforeLoad` runs in the page first, with `values` as its arguments.
export async function loadPage(browser, url, beforeLoad, ...values) {
  const page = await newPage(browser);
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad, ...values);
  await page.goto(url);
  await page.waitForFunction(() => window.kegelrace && kegelrace.state !== 'loading');
  page.problems = problems;
  return page;
}

// Waits until the program waits for a key with its sound played out and the
// canvas shows its screen, as the headless program's "waiting".
export async function settle(page) {
  await page.waitForFunction(
      () => kegelrace.state !== 'running' ||
            (kegelrace.keyWait && !kegelrace.soundBusy && !kegelrace.drawPending));
}

export async function screenText(page) {
  return page.evaluate(() => kegelrace.screenText());
}

// The canvas as RGBA bytes with its size.
export async function canvasPixels(page) {
  const url = await page.evaluate(() => document.getElementById('picture').toDataURL('image/png'));
  return PNG.sync.read(Buffer.from(url.split(',')[1], 'base64'));
}

// Whether the canvas shows `expected` enlarged by whole factors; the first
// difference when it does not.
export function sameAsEnlarged(canvas, expected) {
  const across = canvas.width / expected.width;
  const down = canvas.height / expected.height;
  if (!Number.isInteger(across) || !Number.isInteger(down)) {
    return `canvas ${canvas.width}x${canvas.height} is no whole multiple of ` +
           `${expected.width}x${expected.height}`;
  }
  for (let y = 0; y < canvas.height; ++y) {
    for (let x = 0; x < canvas.width; ++x) {
      const at = 4 * (y * canvas.width + x);
      const from = 4 * (Math.floor(y / down) * expected.width + Math.floor(x / across));
      for (let c = 0; c < 4; ++c) {
        if (canvas.data[at + c] !== expected.data[from + c]) {
          return `pixel ${x},${y} differs from source pixel ${Math.floor(x / across)},` +
                 `${Math.floor(y / down)}`;
        }
      }
    }
  }
  return null;
}

// Runs the native program headless on `commands` in a game directory of the
// shipped files (with `colours` as its KLEUR when given); returns its output
// and the directory, where `png` and `--wav` files land.
export function runHeadless(commands, {options = [], colours} = {}) {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'kegel-headless-'));
  for (const name of ['MUZIEK', 'KLEUR']) {
    fs.copyFileSync(path.join(kData, name), path.join(directory, name));
  }
  if (colours !== undefined) fs.writeFileSync(path.join(directory, 'KLEUR'), colours, 'latin1');
  const result = spawnSync(kProgram, ['--headless', ...options],
                           {cwd: directory, input: commands.join('\n') + '\nquit\n',
                            encoding: 'utf8'});
  if (result.status !== 0) throw new Error(`headless program failed: ${result.stderr}`);
  return {output: result.stdout, directory};
}

export function readPng(file) {
  return PNG.sync.read(fs.readFileSync(file));
}

// The 16-bit samples of a mono WAV file.
export function readWavSamples(file) {
  const bytes = fs.readFileSync(file);
  let at = 12;
  while (at + 8 <= bytes.length) {
    const id = bytes.toString('ascii', at, at + 4);
    const size = bytes.readUInt32LE(at + 4);
    if (id === 'data') {
      return new Int16Array(bytes.buffer.slice(bytes.byteOffset + at + 8,
                                               bytes.byteOffset + at + 8 + size));
    }
    at += 8 + size + (size & 1);
  }
  throw new Error(`${file} has no samples`);
}

// A sample of the synth as the WAV writer stores it: the single-precision
// product rounded half away from zero.
export function toPcm(sample) {
  const scaled = Math.fround(Math.min(Math.max(sample, -1), 1) * 32767);
  return Math.sign(scaled) * Math.floor(Math.abs(scaled) + 0.5);
}

// The keys of a whole game of the native program started at `clock` (seconds
// since midnight), after `setup` (protocol lines): at each question the first
// key it takes (a space where any key answers), "n" to playing again, a
// space at the exit page.  Protocol key names, one a key.
export async function gameKeys(clock, setup) {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'kegel-headless-'));
  for (const name of ['MUZIEK', 'KLEUR']) {
    fs.copyFileSync(path.join(kData, name), path.join(directory, name));
  }
  const program = spawn(kProgram, ['--headless', '--clock', String(clock)],
                        {cwd: directory, stdio: ['pipe', 'pipe', 'inherit']});
  const lines = readline.createInterface({input: program.stdout})[Symbol.asyncIterator]();
  async function ask(command) {
    program.stdin.write(command + '\n');
    const data = [];
    for (;;) {
      const {value} = await lines.next();
      if (/^(ok|waiting|running|ended|failure|error)/.test(value)) return {data, status: value};
      data.push(value);
    }
  }
  for (const line of setup) await ask(line);
  await ask('run');
  const keys = [];
  for (let i = 0; i < 3000; ++i) {
    const [kind, , list] = (await ask('asking')).data[0].split(' ');
    if (kind === 'none') break;
    const taken = list.split(',');
    const key = kind === 'again' ? 'n' : taken.includes('any') ? 'space' : taken[0];
    keys.push(key);
    await ask(`key ${key}`);
    if ((await ask('run')).status.startsWith('ended')) break;
  }
  program.stdin.end('quit\n');
  fs.rmSync(directory, {recursive: true, force: true});
  return keys;
}

// The accessibility rules of WCAG 2.2 at levels A and AA that axe-core finds
// broken on the page as it is now.
export async function accessibilityViolations(page) {
  const axe = path.join(kRoot, 'tests/web/node_modules/axe-core/axe.min.js');
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) {
    await page.addScriptTag({content: fs.readFileSync(axe, 'utf8')});
  }
  const tags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];
  const results = await page.evaluate(
      (values) => axe.run(document, {runOnly: {type: 'tag', values}}), tags);
  return results.violations.map((violation) =>
      `${violation.id}: ${violation.help} (${violation.nodes.map((node) => node.target).join(', ')})`);
}

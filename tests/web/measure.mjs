// Measures the page (not a test): the size of its files gzip-compressed, the
// time from loading to its first frame (from the network and from the service
// worker's cache with no server), from a key and from a tap to the changed
// canvas, the cost of one wait of the program, and the CPU the page uses at a
// key wait.
//   node tests/web/measure.mjs        (after scripts/web.sh --build-only)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {kSite, loadPage, openBrowser, settle} from './support.mjs';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const round = (value) => Math.round(value * 100) / 100;

function sizes() {
  let total = 0;
  for (const name of fs.readdirSync(kSite).sort()) {
    const bytes = fs.readFileSync(path.join(kSite, name));
    const packed = zlib.gzipSync(bytes, {level: 9}).length;
    total += packed;
    console.log(`  ${name}: ${bytes.length} bytes, ${packed} gzip-compressed`);
  }
  console.log(`  together ${total} bytes gzip-compressed (${round(total / 1048576)} MiB)`);
}

// Clock ticks of every process of the browser (user and system), from /proc.
function browserTicks(pid) {
  const children = (id) => {
    try {
      return fs.readFileSync(`/proc/${id}/task/${id}/children`, 'utf8').split(' ').filter(Boolean);
    } catch {
      return [];
    }
  };
  let ticks = 0;
  const pending = [String(pid)];
  while (pending.length > 0) {
    const id = pending.pop();
    try {
      const fields = fs.readFileSync(`/proc/${id}/stat`, 'utf8').split(') ')[1].split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      continue;
    }
    pending.push(...children(id));
  }
  return ticks;
}

const chromium = await openBrowser();
console.log('Files of the page:');
sizes();

const loads = [];
const starts = [];
for (let i = 0; i < 5; ++i) {
  const page = await loadPage(chromium.browser, chromium.url);
  loads.push(await page.evaluate(() =>
      kegelrace.readyAt - performance.getEntriesByType('navigation')[0].startTime));
  await page.keyboard.press('Space');
  await page.waitForFunction(() => kegelrace.draws > 0);
  starts.push(await page.evaluate(() => kegelrace.lastDrawAt - kegelrace.lastKeyAt));
  await page.close();
}
console.log(`Load to the first frame (the page ready for its first key): median ${round(median(loads))} ms`);
console.log(`The start key to the program's first frame: median ${round(median(starts))} ms`);

const page = await loadPage(chromium.browser, chromium.url);
await page.keyboard.press('Space');
await page.waitForFunction(() => kegelrace.state === 'running');
await page.keyboard.press('x');
await page.keyboard.press('y');
await settle(page);
// Keys the question ignores, each pushed as soon as the program waits: it
// wakes, finds nothing to do and waits again, so the time is that of one wait
// unwinding to the page and rewinding, with a poll of the keyboard.
const rounds = 2000;
const waitMicros = await page.evaluate((count) => new Promise((resolve) => {
  const bridge = Module.page;
  const waitForKey = bridge.waitForKey;
  let left = count;
  let began = 0;
  bridge.waitForKey = (wake) => {
    if (left === count) began = performance.now();
    if (left-- === 0) {
      bridge.waitForKey = waitForKey;
      waitForKey(wake);
      resolve((performance.now() - began) * 1000 / count);
      return;
    }
    queueMicrotask(() => {
      Module._kegel_push_character(122);
      wake();
    });
  };
  // The first ignored key starts the rounds.
  window.dispatchEvent(new KeyboardEvent('keydown', {key: 'z', code: 'KeyZ'}));
}), rounds);
console.log(`One key wait, woken and entered again: ${round(waitMicros)} µs (mean of ${rounds})`);

const idleSeconds = 10;
const pid = chromium.browser.process().pid;
// The audio output rests 2 s after the last sound; the wait is measured after that.
await new Promise((resolve) => setTimeout(resolve, 3000));
const metricsBefore = await page.metrics();
const ticksBefore = browserTicks(pid);
await new Promise((resolve) => setTimeout(resolve, idleSeconds * 1000));
const ticksAfter = browserTicks(pid);
const metricsAfter = await page.metrics();
const hertz = 100;
console.log(`CPU at a key wait over ${idleSeconds} s: the page's main thread ` +
            `${round(100 * (metricsAfter.TaskDuration - metricsBefore.TaskDuration) / idleSeconds)} %` +
            ` of one core, the whole browser ${round(100 * (ticksAfter - ticksBefore) / hertz / idleSeconds)} %`);

await page.keyboard.press('2');
await settle(page);
const delays = [];
for (const letter of 'Annabelle') {
  const drawsBefore = await page.evaluate(() => kegelrace.draws);
  await page.keyboard.press(letter);
  await page.waitForFunction((before) => kegelrace.draws > before, {}, drawsBefore);
  delays.push(await page.evaluate(() => kegelrace.lastDrawAt - kegelrace.lastKeyAt));
}
const frame = await page.evaluate(() => new Promise((resolve) => {
  requestAnimationFrame((first) => requestAnimationFrame((second) => resolve(second - first)));
}));
console.log(`Key to the changed canvas: median ${round(median(delays))} ms, longest ` +
            `${round(Math.max(...delays))} ms (an animation frame here: ${round(frame)} ms)`);
await page.close();

// Taps on a touch screen: the keys of the player count, then the any-key
// button and the picture at the throws.
const touch = await loadPage(chromium.browser, chromium.url);
await touch.setViewport({width: 390, height: 844, hasTouch: true, isMobile: true});
await touch.waitForFunction(() => window.kegelrace && kegelrace.state === 'ready');
await touch.tap('#play');
const askedNow = (kind) => touch.waitForFunction(
    (want) => kegelrace.question.startsWith(want + ' '), {}, kind);
await askedNow('opening');
await touch.keyboard.press('x');
await touch.keyboard.press('y');
await askedNow('count');
await settle(touch);
// The keys come back at a touch (the count takes no tap on the picture).
await touch.tap('#picture');
const taps = [];
const tapAndTime = async (selector) => {
  const drawsBefore = await touch.evaluate(() => kegelrace.draws);
  await touch.tap(selector);
  await touch.waitForFunction((before) => kegelrace.draws > before, {}, drawsBefore);
  taps.push(await touch.evaluate(() => kegelrace.lastDrawAt - kegelrace.lastKeyAt));
};
await tapAndTime('#keys button[data-key="2"]');
await settle(touch);
for (const name of ['Anna', 'Bob']) {
  await touch.focus('#name-field');
  for (const letter of name) await touch.keyboard.sendCharacter(letter);
  await touch.tap('#name-enter');
  await settle(touch);
}
for (let i = 0; i < 8; ++i) {
  await askedNow('throw');
  await settle(touch);
  await tapAndTime(i % 2 ? '#picture' : '#keys button.any');
}
console.log(`Tap to the changed canvas: median ${round(median(taps))} ms, longest ` +
            `${round(Math.max(...taps))} ms (${taps.length} taps)`);
await touch.close();

// From the service worker's cache with the server stopped.
const offline = await loadPage(chromium.browser, chromium.url);
await offline.evaluate(() => navigator.serviceWorker.ready);
chromium.stopServer();
const cached = [];
for (let i = 0; i < 5; ++i) {
  await offline.reload();
  await offline.waitForFunction(() => window.kegelrace && kegelrace.state === 'ready');
  cached.push(await offline.evaluate(() =>
      kegelrace.readyAt - performance.getEntriesByType('navigation')[0].startTime));
}
console.log(`Load to the first frame from the cache, no server: median ${round(median(cached))} ms`);
await chromium.close();

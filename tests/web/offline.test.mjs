// The page installs and plays offline: its manifest, its icons, and a service
// worker that keeps every file of the page, so that once loaded it starts
// again with its server gone.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {kSite, loadPage, openBrowser} from './support.mjs';

let chromium;
before(async () => { chromium = await openBrowser(); });
after(async () => { await chromium.close(); });

test('the manifest names the app and its icons', async () => {
  const page = await loadPage(chromium.browser, chromium.url);
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const response = await fetch(link.href);
    const fields = await response.json();
    const icons = await Promise.all(fields.icons.map((icon) => new Promise((resolve) => {
      const image = new Image();
      image.onload = () => resolve(`${icon.sizes} ${image.naturalWidth}x${image.naturalHeight}`);
      image.onerror = () => resolve(`${icon.sizes} missing`);
      image.src = new URL(icon.src, link.href).href;
    })));
    const favicon = await fetch(document.querySelector('link[rel="icon"]').href);
    return {type: response.headers.get('Content-Type'), name: fields.name,
            shortName: fields.short_name, start: fields.start_url, display: fields.display,
            theme: fields.theme_color, icons,
            favicon: `${favicon.status} ${favicon.headers.get('Content-Type')}`};
  });
  assert.deepEqual(manifest, {
    type: 'application/manifest+json', name: 'Kegelrace', shortName: 'Kegelrace', start: './',
    display: 'standalone', theme: '#000000', icons: ['192x192 192x192', '512x512 512x512'],
    favicon: '200 image/x-icon',
  });
  await page.close();
});

test('once loaded, the page starts the game to the opening with its server gone', async () => {
  const page = await loadPage(chromium.browser, chromium.url);
  const worker = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    const script = await (await fetch(registration.active.scriptURL)).text();
    const build = /const kCache = '([^']+)'/.exec(script)[1];
    const listed = eval(/const kFiles = (\[[^\]]*\])/.exec(script)[1]);
    const cache = await caches.open(build);
    const kept = (await cache.keys()).map((request) => new URL(request.url).pathname);
    return {state: registration.active.state, build, names: await caches.keys(), listed, kept};
  });
  assert.equal(worker.state, 'activated');
  assert.match(worker.build, /^kegelrace-[0-9a-f]{16}$/);
  assert.deepEqual(worker.names, [worker.build]);
  assert.ok(worker.listed.includes('kegelrace.wasm') && worker.listed.includes('index.html'));
  assert.equal(worker.kept.length, worker.listed.length);
  for (const name of worker.listed) {
    assert.ok(worker.kept.includes('/' + name.replace(/^\.\//, '')), `${name} is kept`);
  }

  chromium.stopServer();
  await page.goto(chromium.url + '?computer=1');
  await page.waitForFunction(() => kegelrace.state === 'ready');
  assert.equal(await page.evaluate(async () => {
    try {
      await fetch('not-kept.txt');
      return 'answered';
    } catch {
      return 'no server';
    }
  }), 'no server');
  await page.click('#play');
  await page.waitForFunction(() => kegelrace.question === 'opening 0 any' && kegelrace.draws > 0 &&
                                   /PRESENTEERT!/.test(kegelrace.screenText()));
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('a new build is offered in one sentence, and a tap on it loads it', async () => {
  // A copy of the page, whose service worker then changes as a new build's does.
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'kegel-site-'));
  fs.cpSync(kSite, site, {recursive: true});
  const own = await openBrowser(site);
  const page = await loadPage(own.browser, own.url);
  const first = await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    return caches.keys();
  });
  const worker = path.join(site, 'service-worker.js');
  fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8')
      .replace(/const kCache = 'kegelrace-[0-9a-f]+'/, "const kCache = 'kegelrace-0123456789abcdef'"));
  await page.reload();
  await page.waitForFunction(() => !document.getElementById('notice').hidden);
  assert.equal(await page.$eval('#notice', (element) => element.textContent),
               'Er is een nieuwe versie van Kegelrace: tik hier om die te laden.');
  // The game goes on with the old build until the player takes the new one.
  assert.deepEqual(await page.evaluate(() => caches.keys()), [...first, 'kegelrace-0123456789abcdef']);
  await Promise.all([page.waitForNavigation(), page.click('#notice')]);
  await page.waitForFunction(() => window.kegelrace && kegelrace.state === 'ready');
  assert.deepEqual(await page.evaluate(() => caches.keys()), ['kegelrace-0123456789abcdef']);
  assert.equal(await page.$eval('#notice', (element) => element.hidden), true);
  await own.close();
  fs.rmSync(site, {recursive: true, force: true});
});

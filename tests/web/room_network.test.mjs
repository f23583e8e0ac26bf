// A room's page whose network goes silent: nothing of it reaches the page and
// nothing of the page reaches the room, and no connection ends.  The page
// notices by its own heartbeat well within the room's timeout, says that it
// is connecting, and connects at once when the browser is back online.
import assert from 'node:assert/strict';
import net from 'node:net';
import {after, before, test} from 'node:test';

import {kSite, loadPage, openBrowser} from './support.mjs';

// The page reaches the server only through the relay, whose address is the
// one Host the server is told it is known by.
let chromium;
let relay;
before(async () => {
  relay = await startRelay();
  chromium = await openBrowser(kSite, [`hosts=127.0.0.1:${relay.port}`]);
  relay.target = chromium.server.port;
});
after(async () => {
  relay.close();
  await chromium.close();
});

// A relay on the loopback address between the browser and the server that
// can go silent: from then on every connection through it, old or new,
// carries nothing either way and is never ended, as when a phone's network
// has gone; `carry()` lets new connections through again.  Its `target` is
// the server's port.
function startRelay() {
  const pairs = new Set();
  let silent = false;
  const relay = {};
  const server = net.createServer((page) => {
    const room = net.connect(relay.target, '127.0.0.1');
    const pair = {page, room, silent};
    pairs.add(pair);
    page.on('data', (bytes) => { if (!pair.silent) room.write(bytes); });
    room.on('data', (bytes) => { if (!pair.silent) page.write(bytes); });
    for (const [one, other] of [[page, room], [room, page]]) {
      one.on('error', () => {});
      one.on('close', () => { if (!pair.silent) other.destroy(); });
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve(Object.assign(relay, {
      port: server.address().port,
      url: `http://127.0.0.1:${server.address().port}/`,
      silence() {
        silent = true;
        for (const pair of pairs) pair.silent = true;
      },
      carry() { silent = false; },
      close() {
        for (const {page, room} of pairs) {
          page.destroy();
          room.destroy();
        }
        server.close();
      },
    })));
  });
}

test('a page whose network goes silent says so within the room\'s timeout and comes back ' +
     'at once when the browser is online again', async () => {
  const response = await fetch(relay.url + '?room=new', {redirect: 'manual'});
  const code = /room=([a-z0-9]+)/.exec(response.headers.get('location'))[1];
  const page = await loadPage(chromium.browser, `${relay.url}?room=${code}`);
  await page.click('#message');
  await page.waitForFunction(() => KegelRoom.probe.connected && KegelRoom.probe.seat === 1);
  // A page at rest that still hears its room keeps its connection.
  await page.waitForFunction(() => KegelRoom.probe.pings >= 2);
  const rested = await page.evaluate(() => [KegelRoom.probe.connected, KegelRoom.probe.connects]);
  assert.deepEqual(rested, [true, 1]);

  relay.silence();
  const silentAt = Date.now();
  await page.waitForFunction(() => !KegelRoom.probe.connected);
  const noticed = (Date.now() - silentAt) / 1000;
  assert.ok(noticed < 30, `noticed after ${noticed} s`);
  assert.match(await page.$eval('#room', (line) => line.textContent), /verbinden\.\.\./);

  relay.carry();
  const connects = await page.evaluate(() => {
    const before = KegelRoom.probe.connects;
    window.dispatchEvent(new Event('online'));
    return KegelRoom.probe.connects - before;
  });
  assert.equal(connects, 1);
  await page.waitForFunction(() => KegelRoom.probe.connected && KegelRoom.probe.seat === 1);
  assert.doesNotMatch(await page.$eval('#room', (line) => line.textContent), /verbinden/);
  assert.deepEqual(page.problems, []);
  await page.close();
});

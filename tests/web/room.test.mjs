// Pages of one room of the game server in a real headless Chromium: each
// shows the room's screen exactly as the headless program shows the room's
// recording, and only the seat that is asked is heard.
import assert from 'node:assert/strict';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {canvasPixels, loadPage, openBrowser, readPng, runHeadless, sameAsEnlarged,
        screenText} from './support.mjs';

let chromium;
before(async () => { chromium = await openBrowser(undefined, ['clock=45296']); });
after(async () => { await chromium.close(); });

async function newRoom() {
  const response = await fetch(chromium.url + '?room=new', {redirect: 'manual'});
  assert.equal(response.status, 303);
  const code = /room=([a-z0-9]+)/.exec(response.headers.get('location'))[1];
  return code;
}

// Each person in a browser of their own (a context of its own keeps its own
// storage, where a seat's token is kept).
async function join(code, extra = '') {
  const person = await chromium.browser.createBrowserContext();
  const page = await loadPage(person, `${chromium.url}?room=${code}${extra}`);
  await page.click('#message');
  await page.waitForFunction(() => KegelRoom.probe.connected && KegelRoom.probe.screens > 0);
  return page;
}

// Waits until the room asks `question` ("throw 1 ...") and the page's
// screen has stood still for a while.
async function asked(page, question) {
  await page.waitForFunction((q) => KegelRoom.probe.question.startsWith(q), {timeout: 30000},
                             question);
  let screens = -1;
  for (;;) {
    const now = await page.evaluate(() => KegelRoom.probe.screens);
    if (now === screens) break;
    screens = now;
    await new Promise((resolve) => setTimeout(resolve, 300));
  }
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}

test('two pages of a room show its board as the headless replay of its recording does',
     async () => {
       const code = await newRoom();
       const anna = await join(code);
       const bob = await join(code);
       const watcher = await join(code, '&watch=1');
       assert.equal(await anna.evaluate(() => KegelRoom.probe.seat), 1);
       assert.equal(await bob.evaluate(() => KegelRoom.probe.seat), 2);
       assert.equal(await watcher.evaluate(() => KegelRoom.probe.seat), 0);
       await asked(anna, 'opening 0');
       await anna.keyboard.press('x');
       await asked(anna, 'title 0');
       await anna.keyboard.press('y');
       await asked(anna, 'count 0');
       // Not Bob's question: nothing happens.
       await bob.keyboard.press('3');
       await bob.waitForFunction(() => KegelRoom.probe.said.some((l) => l.startsWith('1 refused')));
       await anna.keyboard.press('2');
       await asked(anna, 'name 1');
       await anna.keyboard.type('Anna');
       await anna.keyboard.press('Enter');
       await asked(bob, 'name 2');
       await bob.keyboard.type('Bob');
       await bob.keyboard.press('Enter');
       for (const page of [anna, bob, watcher]) await asked(page, 'throw 1');

       const recording = path.join(chromium.server.rooms, code, 'recording');
       const {output, directory} = runHeadless(['run', 'screen', 'png board.png'],
                                               {options: ['--replay', recording]});
       const text = output.split('\n').filter((line) => !/^(ok|waiting|running|ended)/.test(line))
           .join('\n').trimEnd();
       const png = readPng(path.join(directory, 'board.png'));
       for (const page of [anna, bob, watcher]) {
         assert.equal((await screenText(page)).trimEnd(), text);
         const problem = sameAsEnlarged(await canvasPixels(page), png);
         assert.equal(problem, null, problem);
         assert.deepEqual(page.problems, []);
       }
       for (const page of [anna, bob, watcher]) await page.close();
     });

// Whether two rectangles share any area.
const overlap = (a, b) =>
  a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

test('on touch screens each person gets the keys of their own questions, and the room\'s ' +
     'line keeps clear of the picture and the keys', async (t) => {
  for (const viewport of [{width: 390, height: 844}, {width: 844, height: 390}]) {
    await t.test(`${viewport.width} x ${viewport.height}`, async () => {
      const code = await newRoom();
      const people = [];
      for (let i = 0; i < 2; ++i) {
        const person = await chromium.browser.createBrowserContext();
        const page = await person.newPage();
        page.problems = [];
        page.on('pageerror', (error) => page.problems.push(error.message));
        await page.setViewport({...viewport, hasTouch: true, isMobile: true});
        await page.goto(`${chromium.url}?room=${code}`);
        await page.waitForFunction(() => window.kegelrace && kegelrace.state === 'ready');
        await page.tap('#play');
        await page.waitForFunction(() => KegelRoom.probe.connected && KegelRoom.probe.screens > 0);
        people.push(page);
      }
      const [anna, bob] = people;
      await asked(anna, 'opening 0');
      await bob.waitForFunction(() => document.getElementById('keys').textContent ===
                                      'Speler 1 is aan de beurt');
      assert.equal(await bob.$$eval('#keys button', (buttons) => buttons.length), 0);
      await anna.tap('#keys button.any');
      await asked(anna, 'title 0');
      await anna.tap('#picture');
      await asked(anna, 'count 0');
      assert.deepEqual(await anna.$$eval('#keys button', (b) => b.map((e) => e.dataset.key)),
                       ['2', '3', '4', 'f10']);
      for (const page of people) {
        const look = await page.evaluate(() => {
          const rect = (element) => element.getBoundingClientRect().toJSON();
          return {line: rect(document.querySelector('#room span')),
                  border: rect(document.getElementById('border')),
                  shown: [...document.querySelectorAll('#bar button:not(#room button)')]
                      .filter((element) => element.offsetParent !== null).map(rect),
                  width: document.documentElement.clientWidth,
                  height: document.documentElement.clientHeight};
        });
        assert.ok(!overlap(look.line, look.border), `the line at ${JSON.stringify(look.line)}`);
        assert.ok(look.line.right <= look.width && look.line.bottom <= look.height);
        for (const button of look.shown) {
          assert.ok(!overlap(look.line, button), `the line over ${JSON.stringify(button)}`);
        }
      }
      await anna.tap('#keys button[data-key="2"]');
      await asked(anna, 'name 1');
      for (const page of people) {
        assert.deepEqual(page.problems, []);
        await page.close();
      }
    });
  }
});

test('a code of no room says so and the page stops trying', async () => {
  const page = await loadPage(chromium.browser, `${chromium.url}?room=zzzzzzzzzzzz`);
  await page.click('#message');
  await page.waitForFunction(() => KegelRoom.probe.said.includes('1 error room'));
  await page.waitForFunction(() => document.getElementById('room').textContent
                                        .includes('bestaat niet'));
  await page.close();
});

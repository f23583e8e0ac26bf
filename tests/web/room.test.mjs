// Pages of one room of the game server in a real headless Chromium: each
// shows the room's screen exactly as the headless program shows the room's
// recording, and only the seat that is asked is heard.
import assert from 'node:assert/strict';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {canvasPixels, loadPage, newPage, openBrowser, readPng, runHeadless, sameAsEnlarged,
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
  await page.waitForFunction((q) => KegelRoom.probe.question.startsWith(q), {}, question);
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
        const page = await newPage(person);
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

// Everything the page says in its live region, and every button the room's
// line has shown, as they come.
async function watchPage(page) {
  await page.evaluate(() => {
    window.said = [];
    window.buttonsShown = [];
    new MutationObserver((changes) => {
      for (const change of changes) {
        for (const node of change.addedNodes) window.said.push(node.textContent);
      }
    }).observe(document.getElementById('announcements'), {childList: true});
    new MutationObserver(() => {
      for (const button of document.querySelectorAll('#room button')) {
        window.buttonsShown.push(`${KegelRoom.probe.question}: ${button.textContent}`);
      }
    }).observe(document.getElementById('room'), {childList: true});
  });
}

async function shiftKey(page, key) {
  await page.keyboard.down('Shift');
  await page.keyboard.press(key);
  await page.keyboard.up('Shift');
}

test('a room played to its end: its pages speak its questions and events, give seats to the ' +
     'computer only before play, and at its end say so and lead back to the start page',
     async () => {
       const code = await newRoom();
       const anna = await join(code);
       await watchPage(anna);
       await asked(anna, 'opening 0');
       await anna.keyboard.press('x');
       await asked(anna, 'title 0');
       await anna.waitForFunction(() => window.said.includes(
           'Kegelrace: druk op een toets om te beginnen.'));
       await anna.keyboard.press('y');
       await asked(anna, 'count 0');
       assert.deepEqual(await anna.$$eval('#room button', (b) => b.map((e) => e.textContent)),
                        ['computer op plaats 2', 'computer op plaats 3', 'computer op plaats 4']);
       await anna.click('#room button');
       await anna.waitForFunction(() => KegelRoom.probe.seats.startsWith('person computer free'));
       await anna.keyboard.press('2');
       await asked(anna, 'name 1');
       await anna.keyboard.type('Anna');
       await anna.keyboard.press('Enter');
       await asked(anna, 'throw 1');
       const buttonsBefore = await anna.evaluate(() => window.buttonsShown.length);
       // Anna plays until the computer has thrown for seat 2, each throw said.
       for (let turn = 0; turn < 20; ++turn) {
         const spoken = await anna.evaluate(() => window.said.join('\n'));
         const now = await anna.evaluate(() => [KegelRoom.probe.question, KegelRoom.probe.asked]);
         if (/^Computer 2 gooit/m.test(spoken) && now[0].startsWith('throw 1')) break;
         const [kind, , keys] = now[0].split(' ');
         await anna.keyboard.press(kind === 'throw' ? 'Space' : keys.split(',')[0]);
         await anna.waitForFunction(
             (after) => KegelRoom.probe.asked > after &&
                        /^(throw|pawn|six) 1/.test(KegelRoom.probe.question),
             {}, now[1]);
       }
       await asked(anna, 'throw 1');
       const said = await anna.evaluate(() => window.said);
       // The players by the names the room told.
       assert.ok(said.includes('Een nieuw spel met Anna en Computer 2.'), said.join(' | '));
       assert.ok(said.some((line) => /^Anna gooit \d\./.test(line)), said.join(' | '));
       assert.ok(said.some((line) => /^Computer 2 gooit \d\./.test(line)), said.join(' | '));
       assert.deepEqual(await anna.evaluate((n) => window.buttonsShown.slice(n), buttonsBefore),
                        []);
       // Shift+F3 and Shift+F4 are answered in the live region, and the game
       // gets no key.
       const count = said.length;
       const asks = await anna.evaluate(() => KegelRoom.probe.asked);
       await shiftKey(anna, 'F3');
       await shiftKey(anna, 'F4');
       await anna.waitForFunction((n) => window.said.length >= n + 2, {}, count);
       const answers = await anna.evaluate((n) => window.said.slice(n, n + 2), count);
       assert.match(answers[0], /^(Anna|Computer 2) gooide \d\.$/);
       assert.equal(answers[1], 'Toetsen: k, K of F10, of een andere toets.');
       assert.equal(await anna.evaluate(() => KegelRoom.probe.asked), asks);

       // Quit and past the exit page: the room's program ends.
       await anna.keyboard.press('F10');
       await asked(anna, 'quit 0');
       await anna.keyboard.press('j');
       await asked(anna, 'exit 0');
       await anna.keyboard.press('Space');
       await anna.waitForFunction(() => KegelRoom.probe.ended);
       const late = await loadPage(await chromium.browser.createBrowserContext(),
                                   `${chromium.url}?room=${code}&watch=1`);
       await late.click('#message');
       for (const page of [anna, late]) {
         await page.waitForFunction(() => kegelrace.state === 'ended');
         const look = await page.evaluate(() => ({
           message: document.getElementById('message').textContent,
           line: document.getElementById('room').textContent,
           keys: document.getElementById('keys').textContent,
           buttons: document.querySelectorAll('#room button').length,
         }));
         assert.match(look.message, /^Het spel is afgelopen\./);
         assert.doesNotMatch(look.line + look.keys, /aan de beurt/);
         assert.equal(look.buttons, 0);
         assert.deepEqual(page.problems, []);
       }
       await Promise.all([late.waitForNavigation(), late.click('#message button')]);
       await late.waitForFunction(() => kegelrace.state === 'ready');
       assert.equal(await late.evaluate(() => window.location.search), '');
       assert.equal(await late.evaluate(() => window.KegelRoom.wanted), false);
       for (const page of [anna, late]) await page.close();
     });

test('the lowest seat whose person is there answers the table\'s questions and gives the ' +
     'free seats to the computer', async () => {
  const code = await newRoom();
  const anna = await join(code);
  const bob = await join(code);
  await asked(bob, 'opening 0');
  await bob.waitForFunction(() => KegelRoom.probe.seats.startsWith('person person'));
  assert.match(await bob.$eval('#room', (line) => line.textContent), /speler 1 is aan de beurt/);
  assert.equal(await bob.$$eval('#room button', (buttons) => buttons.length), 0);
  await anna.close();
  await bob.waitForFunction(() => KegelRoom.probe.seats.startsWith('away person'));
  const look = await bob.evaluate(() => ({
    line: document.getElementById('room').textContent,
    keys: document.getElementById('keys').textContent,
    buttons: [...document.querySelectorAll('#room button')].map((button) => button.textContent),
  }));
  assert.match(look.line, /jij bent aan de beurt \(de opening\)/);
  assert.doesNotMatch(look.keys, /aan de beurt/);
  assert.deepEqual(look.buttons, ['computer op plaats 3', 'computer op plaats 4']);
  assert.deepEqual(bob.problems, []);
  await bob.close();
});

test('in a room the start panel offers only the sound, and leaves the room\'s address as it is',
     async () => {
  const code = await newRoom();
  const page = await loadPage(chromium.browser, `${chromium.url}?room=${code}`);
  assert.equal(await page.$('#computers'), null);
  assert.equal(await page.$('#level'), null);
  await page.select('#sound', 'off');
  assert.equal(await page.evaluate(() => window.location.search), `?room=${code}&sound=off`);
  await page.click('#play');
  await page.waitForFunction(() => KegelRoom.probe.connected);
  assert.deepEqual(page.problems, []);
  await page.close();
});

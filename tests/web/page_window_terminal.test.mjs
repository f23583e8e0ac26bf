// One room of the game server played to its end by three front ends at once:
// a phone's page (touch, played by taps on the page's own keys), the joined
// window and the joined terminal with the screen reader's lines, each at its
// own seat; then "Nog een keer" from the phone.  Runs on an X display of its
// own (ctest starts it under xvfb-run).  Screenshots go to $KEGEL_SHOTS when
// it is set.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {openTerminal, openWindow, within} from './front_ends.mjs';
import {loadPage, openBrowser} from './support.mjs';

// How long a front end may take to show what the room told it, on a busy
// 2-core machine.
const kShown = 60;
const kPhone = {width: 390, height: 844, hasTouch: true, isMobile: true};
const kNames = ['Anna', 'Bert', 'Cor'];

let chromium;
let folder;
const closing = [];
before(async () => {
  chromium = await openBrowser(undefined, ['clock=45296', 'speed=20']);
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kegel-front-ends-'));
});
after(async () => {
  for (const close of closing) await close();
  await chromium.close();
  fs.rmSync(folder, {recursive: true, force: true});
});

const shots = process.env.KEGEL_SHOTS;
const shot = (name) => path.join(shots, name);

// The phone's person taps "Spelen" and the page joins the room.
async function enter(page) {
  await page.waitForFunction(() => kegelrace.state === 'ready');
  await page.tap('#play');
  await page.waitForFunction(() => KegelRoom.probe.connected && KegelRoom.probe.screens > 0);
}

const probe = (page) => page.evaluate(() => ({...KegelRoom.probe}));
const line = (page) => page.$eval('#room', (element) => element.textContent);

// "throw 1 k,f10,any" as its parts.
function parse(question) {
  const [kind, seat, keys] = question.split(' ');
  return {kind, seat: Number(seat), keys: keys === '-' ? [] : keys.split(',')};
}

// The key a person answers with: any key where any will do, three players,
// "n" at the quit and replay questions, and at the pawns and sixes each next
// try the next choice, so that a pawn that may not move is not chosen for
// ever.
function answerOf({kind, keys}, tries) {
  if (keys.includes('any')) return 'space';
  if (kind === 'count') return '3';
  if (kind === 'quit' || kind === 'again') return 'n';
  if (kind === 'colours') return 'esc';
  if (kind === 'six') return tries % 2 === 0 ? '1' : '2';
  const pawns = keys.filter((key) => /^[1-4]$/.test(key));
  return pawns[tries % pawns.length];
}

test('a phone\'s page, the joined window and the joined terminal play one room to its end, ' +
     'each at its seat: keys out of turn are refused, the names typed at one show at the ' +
     'others, and "Nog een keer" from the phone brings all three to a new game', async () => {
  // What does not hold at a front end is noted and the game goes on, so that
  // one run shows every such fault.
  const faults = [];
  const expect = async (what, check) => {
    if (!(await within(kShown, check))) faults.push(what);
  };

  const context = await chromium.browser.createBrowserContext();
  const phone = await loadPage(context, chromium.url);
  await phone.setViewport(kPhone);
  await Promise.all([phone.waitForNavigation(), phone.tap('#make-room')]);
  const code = new URL(phone.url()).searchParams.get('room');
  await enter(phone);
  await phone.waitForFunction(() => KegelRoom.probe.join);
  const {join, seat} = await probe(phone);
  assert.equal(seat, 1);

  // The window comes in by the short code, the terminal by the room's address.
  const windowed = await openWindow(`${chromium.url}?join=${join}`, folder);
  closing.push(() => windowed.close());
  await phone.waitForFunction(() => KegelRoom.probe.seats.startsWith('person person free'));
  await expect('the window\'s title does not name the room and seat 2',
               () => windowed.titled(`kamer ${code}, speler 2`));
  const terminal = await openTerminal(`${chromium.url}?room=${code}`, folder);
  closing.push(() => terminal.close());
  await phone.waitForFunction(() => KegelRoom.probe.seats.startsWith('person person person'));
  await expect('the terminal does not say the room and seat 3',
               async () => (await terminal.lines()).includes(`Kamer ${code}: je bent speler 3.`));

  // Each seat's front end, as a person answers there.
  const seats = {
    1: {answer: (key) => phone.tap(`#keys button[data-key="${key}"]`),
        async name(name) {
          await phone.type('#name-field', name);
          await phone.tap('#name-enter');
        }},
    2: {answer: (key) => windowed.key(key),
        async name(name) {
          await windowed.type(name);
          await windowed.key('enter');
        }},
    3: {answer: (key) => terminal.key(key),
        async name(name) {
          await terminal.type(name);
          await terminal.key('enter');
        }},
  };
  // At each seat's first throw: whose turn the others show, and a key of
  // another seat refused.
  const firstThrow = {
    async 1() {
      await expect('the window\'s title does not name Anna at her turn',
                   () => windowed.title().includes('Anna is aan de beurt'));
      if (shots) {
        await phone.screenshot({path: shot('phone-board.png')});
        await windowed.picture(shot('window-board.png'));
        fs.writeFileSync(shot('window-board-title.txt'), windowed.title() + '\n');
        fs.writeFileSync(shot('terminal-board.txt'), await terminal.lines());
      }
    },
    async 2() {
      const look = await phone.evaluate(() => ({
        who: document.querySelector('#keys .who')?.textContent,
        buttons: document.querySelectorAll('#keys button').length,
      }));
      assert.deepEqual(look, {who: 'Bert is aan de beurt', buttons: 0});
      const shown = await line(phone);
      assert.match(shown, /jij bent Anna/);
      assert.match(shown, /Bert is aan de beurt/);
      // A tap on the picture sends no key; a key of the phone's keyboard is
      // sent, and refused.
      await phone.evaluate(() => {
        const send = WebSocket.prototype.send;
        window.keysSent = [];
        WebSocket.prototype.send = function (message) {
          if (String(message).startsWith('1 key ')) window.keysSent.push(message);
          return send.call(this, message);
        };
      });
      await phone.tap('#picture');
      await phone.keyboard.press('Space');
      await phone.waitForFunction(() => KegelRoom.probe.said.length > 0);
      assert.deepEqual(await phone.evaluate(() => window.keysSent), ['1 key space']);
      assert.deepEqual((await probe(phone)).said, ['1 refused turn 2']);
      // The keyboard's key hid the keys on the screen; a touch brings them back.
      await phone.tap('#picture');
      await terminal.key('space');
      await expect('the terminal does not say that it is Bert\'s turn',
                   async () => (await terminal.lines())
                                   .includes('niet jouw beurt: Bert is aan de beurt'));
    },
    async 3() {
      assert.match(await line(phone), /Cor is aan de beurt/);
      await expect('the window\'s title does not name Cor at his turn',
                   () => windowed.title().includes('Cor is aan de beurt'));
      const from = windowed.titles.length;
      await windowed.key('space');
      await expect('the window\'s title does not say that it is Cor\'s turn',
                   () => windowed.titled('niet jouw beurt: Cor is aan de beurt', from));
    },
  };

  let tries = 0;
  let last = 0;
  let ended = false;
  for (let step = 0; step < 3000 && !ended; ++step) {
    await phone.waitForFunction((n) => KegelRoom.probe.ended || KegelRoom.probe.asked > n, {},
                                last);
    const now = await probe(phone);
    ended = now.ended;
    last = now.asked;
    const question = parse(now.question);
    if (ended || question.kind === 'none') continue;
    const seat = question.seat === 0 ? 1 : question.seat;
    if (question.kind === 'name') {
      await seats[seat].name(kNames[seat - 1]);
      continue;
    }
    if (question.kind === 'throw' && question.keys.includes('k') && firstThrow[seat]) {
      await firstThrow[seat]();
      delete firstThrow[seat];
    }
    if (question.kind === 'pawn' || question.kind === 'six') ++tries;
    await seats[seat].answer(answerOf(question, tries));
  }
  assert.ok(ended, 'the room\'s game did not end');
  assert.deepEqual(Object.keys(firstThrow), [], 'seats that never threw');
  assert.match(await phone.$eval('#message', (element) => element.textContent),
               /^Het spel is afgelopen\./);
  await expect('the terminal does not say that the game is over',
               async () => (await terminal.lines()).includes('Het spel is afgelopen.'));
  const lines = await terminal.lines();
  assert.match(lines, /Een nieuw spel met Anna, Bert en Cor\./);
  assert.match(lines, /gewonnen/);
  if (shots) {
    await phone.screenshot({path: shot('phone-ended.png')});
    fs.writeFileSync(shot('terminal-ended.txt'), lines);
  }

  // "Nog een keer" on the phone: the new game's room, the same seats.
  await Promise.all([phone.waitForNavigation(), phone.tap('#again')]);
  const next = new URL(phone.url()).searchParams.get('room');
  assert.notEqual(next, code);
  await enter(phone);
  assert.equal((await probe(phone)).seat, 1);
  await phone.waitForFunction(() => KegelRoom.probe.question.startsWith('opening 0'));
  if (!windowed.running()) {
    faults.push(`the window ended (${windowed.status}) with the room's game, so it cannot come ` +
                'to the new one');
  } else {
    await expect('the window\'s title does not name the new room and seat 2',
                 () => new RegExp(`kamer ${next}, (speler 2|Bert)\\b`).test(windowed.title()));
  }
  if (!terminal.running()) {
    faults.push('the terminal ended with the room\'s game, so it cannot come to the new one');
  } else {
    await expect('the terminal does not say the new game\'s opening',
                 async () => (await terminal.lines()).split('Het spel is afgelopen.').pop()
                                 .includes('De opening: druk op een toets.'));
  }
  await expect('the window and the terminal are not back at seats 2 and 3 of the new room',
               async () => (await probe(phone)).seats.startsWith('person person person'));
  if (shots) {
    await phone.screenshot({path: shot('phone-again.png')});
    if (windowed.running()) {
      await windowed.picture(shot('window-again.png'));
      fs.writeFileSync(shot('window-again-title.txt'), windowed.title() + '\n');
    }
    fs.writeFileSync(shot('terminal-again.txt'), await terminal.lines());
  }
  assert.deepEqual(phone.problems, []);
  assert.deepEqual(faults, []);
  await phone.close();
});

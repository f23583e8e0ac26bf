// Playing together from the page: a room made with "Samen spelen" and shared
// by its link, its QR code and its short code; the players' names in the
// room's line; a notice when a hidden page's own question comes; a phone with
// its board hidden, played by taps; a big screen watching.  Screenshots go to
// $KEGEL_SHOTS when it is set.
import assert from 'node:assert/strict';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {loadPage, openBrowser} from './support.mjs';

let chromium;
before(async () => { chromium = await openBrowser(undefined, ['clock=45296']); });
after(async () => { await chromium.close(); });

const kPhone = {width: 390, height: 844, hasTouch: true, isMobile: true};

async function shoot(page, name) {
  const folder = process.env.KEGEL_SHOTS;
  if (folder) await page.screenshot({path: path.join(folder, name)});
}

// A person in a browser of their own, at `address` of the server.
async function person(address) {
  const context = await chromium.browser.createBrowserContext();
  return loadPage(context, chromium.url + address);
}

async function phone(address) {
  const page = await person(address);
  await page.setViewport(kPhone);
  return page;
}

async function enter(page) {
  await page.waitForFunction(() => kegelrace.state === 'ready');
  await page.click('#play');
  await page.waitForFunction(() => KegelRoom.probe.connected && KegelRoom.probe.screens > 0);
}

const asked = (page, question) =>
  page.waitForFunction((q) => KegelRoom.probe.question.startsWith(q), {}, question);

const seatOf = (page) => page.evaluate(() => KegelRoom.probe.seat);

const shown = (page, selector) =>
  page.$eval(selector, (element) => element.offsetParent !== null && !element.hidden);

test('a room made with "Samen spelen" is joined by "Meedoen", by its short code\'s link and ' +
     'seen on a big screen; its QR code is that link and the invitation goes once the seats ' +
     'are taken', async () => {
  const maker = await phone('');
  await shoot(maker, 'start-panel-phone.png');
  await Promise.all([maker.waitForNavigation(), maker.tap('#make-room')]);
  const code = new URL(maker.url()).searchParams.get('room');
  assert.match(code, /^[a-z0-9]{12}$/);
  await enter(maker);
  await maker.waitForFunction(() => KegelRoom.probe.join &&
                                    !document.getElementById('invite').hidden);
  const join = await maker.evaluate(() => KegelRoom.probe.join);
  assert.equal(await maker.$eval('#invite .code', (e) => e.textContent), join.toUpperCase());
  assert.equal(await maker.$eval('#invite .link', (e) => e.textContent),
               `${chromium.url}?join=${join}`);
  await maker.waitForFunction(() => document.querySelector('#invite .qr').naturalWidth > 0);
  const picture = await fetch(`${chromium.url}invite.svg?join=${join}`);
  assert.equal(picture.headers.get('content-type'), 'image/svg+xml');
  assert.match(await picture.text(), /^<svg /);
  await shoot(maker, 'maker-invite-phone.png');

  const typed = await person('');
  await typed.type('#join-code', join.toUpperCase().replace(/(...)/, '$1 '));
  await Promise.all([typed.waitForNavigation(), typed.click('#join-button')]);
  assert.equal(new URL(typed.url()).searchParams.get('room'), code);
  await enter(typed);
  const linked = await person(`?join=${join}`);
  assert.equal(new URL(linked.url()).searchParams.get('room'), code);
  await enter(linked);
  assert.deepEqual(await Promise.all([typed, linked].map(seatOf)), [2, 3]);
  // Only the table's person invites; the others play.
  assert.equal(await shown(typed, '#invite'), false);

  const television = await person(`?room=${code}&watch=1`);
  await television.setViewport({width: 1920, height: 1080});
  await television.click('#message');
  await television.waitForFunction(() => !document.getElementById('invite').hidden &&
                                         document.querySelector('#invite .qr').naturalWidth > 0);
  const qrSize = await television.$eval('#invite .qr', (e) => e.getBoundingClientRect().width);
  assert.ok(qrSize >= 300, `the QR code is ${qrSize} pixels wide`);
  await shoot(television, 'watcher-big-screen.png');

  const wrong = await person('');
  await wrong.type('#join-code', 'zzzzzz');
  await wrong.click('#join-button');
  await wrong.waitForFunction(() => document.getElementById('together-problem').textContent ===
                                    'Er is geen kamer met deze code.');

  await maker.waitForFunction(() => document.querySelectorAll('#room button').length === 1);
  await maker.tap('#room button');
  for (const page of [maker, television]) {
    await page.waitForFunction(() => document.getElementById('invite').hidden);
  }
  for (const page of [maker, typed, linked, television, wrong]) {
    assert.deepEqual(page.problems, []);
    await page.close();
  }
});

test('a phone with its board hidden plays by taps; the room\'s line names the players, says ' +
     'who has gone, and a hidden page is told that its question has come', async () => {
  const made = await fetch(chromium.url + '?room=new', {redirect: 'manual'});
  const code = /room=([a-z0-9]+)/.exec(made.headers.get('location'))[1];
  const anna = await phone(`?room=${code}`);
  await enter(anna);
  await anna.tap('#board');
  await anna.waitForFunction(() => document.getElementById('picture').hidden);
  const tim = await person(`?room=${code}`);
  await enter(tim);
  await asked(anna, 'opening 0');
  await anna.tap('#keys button.any');
  await asked(anna, 'title 0');
  await anna.tap('#keys button.any');
  await asked(anna, 'count 0');
  await anna.tap('#keys button[data-key="2"]');
  await asked(anna, 'name 1');
  await anna.type('#name-field', 'Anna');
  // Tim's page is out of sight as his name is asked.
  await tim.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
    navigator.vibrate = (pattern) => { window.vibrated = pattern; return true; };
  });
  await anna.tap('#name-enter');
  await asked(tim, 'name 2');
  await tim.waitForFunction(() => kegelrace.turnAlerts() === 1);
  assert.match(await tim.title(), /^\u25cf Jij bent aan de beurt \(een naam\)/);
  assert.deepEqual(await tim.evaluate(() => window.vibrated), [200, 100, 200]);
  await tim.evaluate(() => {
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  assert.equal(await tim.title(), 'Kegelrace');
  await tim.type('#name-field', 'Tim');
  await tim.keyboard.press('Enter');
  await asked(anna, 'throw 1');
  await tim.waitForFunction(() => document.getElementById('room').textContent
                                      .includes('Anna is aan de beurt'));
  assert.match(await tim.$eval('#room', (e) => e.textContent), /jij bent Tim/);
  assert.equal(await tim.$eval('#keys .who', (e) => e.textContent), 'Anna is aan de beurt');
  assert.equal(await tim.evaluate(() => kegelrace.turnAlerts()), 1);

  // The board hidden: the keys large, and what is said now in large type.
  const look = await anna.evaluate(() => ({
    sentence: document.getElementById('sentence').textContent,
    size: parseFloat(getComputedStyle(document.getElementById('sentence')).fontSize),
    key: document.querySelector('#keys button.any').getBoundingClientRect().height,
  }));
  assert.ok(look.sentence.length > 0);
  assert.ok(look.size >= 30 && look.key >= 100, JSON.stringify(look));
  await shoot(anna, 'phone-board-hidden.png');
  const asks = await anna.evaluate(() => KegelRoom.probe.asked);
  await anna.tap('#keys button.any');
  await anna.waitForFunction((n) => KegelRoom.probe.asked > n, {}, asks);

  await tim.close();
  await anna.waitForFunction(() => document.getElementById('room').textContent
                                       .includes('Tim is weg'));
  // The switch is remembered.
  await anna.reload();
  await enter(anna);
  assert.equal(await anna.evaluate(() => document.body.classList.contains('board-hidden')), true);
  assert.deepEqual(anna.problems, []);
  await anna.close();
});

test('"Nog een keer" after a room\'s end brings its people to a new game in their own seats, ' +
     'which the old room\'s address leads to as well',
     async () => {
  const made = await fetch(chromium.url + '?room=new', {redirect: 'manual'});
  const code = /room=([a-z0-9]+)/.exec(made.headers.get('location'))[1];
  const anna = await person(`?room=${code}`);
  await enter(anna);
  const bob = await person(`?room=${code}`);
  await enter(bob);
  for (const [question, key] of [['opening 0', 'x'], ['title 0', 'y'], ['count 0', '2']]) {
    await asked(anna, question);
    await anna.keyboard.press(key);
  }
  await asked(anna, 'name 1');
  await anna.keyboard.type('Anna');
  await anna.keyboard.press('Enter');
  await asked(bob, 'name 2');
  await bob.keyboard.type('Bob');
  await bob.keyboard.press('Enter');
  for (const [question, key] of [['throw 1', 'F10'], ['quit 0', 'j'], ['exit 0', 'Space']]) {
    await asked(anna, question);
    await anna.keyboard.press(key);
  }
  for (const page of [anna, bob]) {
    await page.waitForFunction(() => kegelrace.state === 'ended' &&
                                     document.getElementById('again'));
  }
  // One asks; every page of the room goes on to the new game.
  await Promise.all([anna.waitForNavigation(), bob.waitForNavigation(), bob.click('#again')]);
  const next = [anna, bob].map((page) => new URL(page.url()).searchParams.get('room'));
  assert.notEqual(next[0], code);
  assert.equal(next[0], next[1]);
  for (const page of [anna, bob]) await enter(page);
  assert.deepEqual(await Promise.all([anna, bob].map(seatOf)), [1, 2]);
  await asked(anna, 'opening 0');
  // The old room's address leads there too: a page that comes back to it
  // goes on to its seat in the new game, and one that was never in the room
  // to a free seat there.
  // On the way the old game's end is neither shown nor said.
  await anna.evaluateOnNewDocument(() => {
    window.addEventListener('pagehide', () => {
      if (window.kegelrace.state === 'ended') sessionStorage.setItem('ended', location.search);
    });
  });
  await anna.goto(chromium.url + `?room=${code}`);
  const carl = await person(`?room=${code}`);
  for (const page of [anna, carl]) {
    await page.waitForFunction(() => kegelrace.state === 'ready');
    await Promise.all([page.waitForNavigation(), page.click('#play')]);
    assert.equal(new URL(page.url()).searchParams.get('room'), next[0]);
    await enter(page);
  }
  assert.deepEqual(await Promise.all([anna, carl].map(seatOf)), [1, 3]);
  assert.equal(await anna.evaluate(() => sessionStorage.getItem('ended')), null);
  for (const page of [anna, bob, carl]) {
    assert.deepEqual(page.problems, []);
    await page.close();
  }
});

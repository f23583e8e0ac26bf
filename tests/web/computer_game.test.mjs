// A whole game in the page against three computer players, once by taps and
// the name field alone and once by keys: the same dice (the same time of day)
// and the same answers give the same game, to its last tone and screen.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import {after, before, test} from 'node:test';

import {canvasPixels, kPatience, loadPage, openBrowser, screenText} from './support.mjs';

let chromium;
before(async () => { chromium = await openBrowser(); });
after(async () => { await chromium.close(); });

// Before the page loads: the time of day stands still (it seeds the dice),
// and the page's clock and timers run 50 times as fast, so a game of a few
// minutes takes seconds; the tone log starts at the first throw.
function fastAndFixed() {
  const fixed = new Date(2024, 0, 1, 12, 0, 0).getTime();
  const RealDate = Date;
  window.Date = class extends RealDate {
    constructor(...args) { super(...(args.length ? args : [fixed])); }
    static now() { return fixed; }
  };
  const speed = 50;
  const now = performance.now.bind(performance);
  performance.now = () => now() * speed;
  const setTimeoutOf = window.setTimeout.bind(window);
  const setIntervalOf = window.setInterval.bind(window);
  window.setTimeout = (callback, milliseconds = 0, ...rest) =>
    setTimeoutOf(callback, milliseconds / speed, ...rest);
  window.setInterval = (callback, milliseconds = 0, ...rest) =>
    setIntervalOf(callback, milliseconds / speed, ...rest);
  const started = setIntervalOf(() => {
    if (!window.kegelrace) return;
    clearInterval(started);
    kegelrace.listeners.question.push((line) => {
      if (!kegelrace.toneTap && line.startsWith('throw ')) kegelrace.startToneTap();
    });
  }, 1);
}

// Seat 1 is the person's; the computer plays seats 2 to 4.  The opening
// goes on to its next step at a key and waits for another at its end, so its
// question stays after a key: it is asked again when nothing changed for a
// while.
async function nextQuestionOfThePerson(page, seen, question) {
  const opening = question === 'opening 0 any';
  const changed = await page.waitForFunction((after) => {
    const [kind, seat] = kegelrace.question.split(' ');
    return kegelrace.questions > after && kind !== 'none' && (seat === '0' || seat === '1');
  }, {timeout: opening ? 1000 : kPatience}, seen).catch(async (error) => {
    if (opening) return null;
    const now = await page.evaluate(() => [kegelrace.question, kegelrace.questions,
                                           kegelrace.keyWait, kegelrace.screenText()]);
    throw new Error(`after ${question} (${seen}) the page asks ${now.slice(0, 3).join(' ')}: ` +
                    `${error.message}\n${now[3]}`);
  });
  if (!changed) return [question, seen];
  return page.evaluate(() => [kegelrace.question, kegelrace.questions]);
}

// The person's answers, the same in both games: four players, the name
// "Anna", the first pawn offered (the next one when the game says that move
// cannot be made), and a pawn into play after a six.
const byTaps = {
  start: (page) => page.tap('#play'),
  any: (page) => page.tap('#picture'),
  key: (page, key) => page.tap(`#keys button[data-key="${key}"]`),
  async name(page) {
    // As a touch screen's keyboard types: text into the field, no key events.
    await page.focus('#name-field');
    for (const letter of 'Anna') await page.keyboard.sendCharacter(letter);
    await page.tap('#name-enter');
  },
};
const byKeys = {
  start: (page) => page.keyboard.press('Space'),
  any: (page) => page.keyboard.press('Space'),
  key: (page, key) => page.keyboard.press(key),
  async name(page) {
    await page.keyboard.type('Anna');
    await page.keyboard.press('Enter');
  },
};

async function playAgainstTheComputer(how) {
  const page = await loadPage(chromium.browser, chromium.url + '?computer=3&level=good&sound=off',
                              fastAndFixed);
  // A touch screen: the page loads again with it.
  await page.setViewport({width: 390, height: 844, hasTouch: true, isMobile: true});
  await page.waitForFunction(() => window.kegelrace && kegelrace.state === 'ready');
  await page.evaluate(() => {
    kegelrace.pressed = 0;
    window.addEventListener('keydown', (event) => {
      if (event.target.id !== 'name-field') kegelrace.pressed += 1;
    }, true);
  });
  await how.start(page);
  let seen = 0;
  let question = '';
  let answers = 0;
  let pawnTries = 0;
  for (;;) {
    [question, seen] = await nextQuestionOfThePerson(page, seen, question);
    const [kind, , keys] = question.split(' ');
    if (kind === 'again') break;
    // The answers of the game itself, from its first throw on.
    if (['throw', 'pawn', 'six'].includes(kind)) ++answers;
    if (kind === 'count') {
      await how.key(page, '4');
    } else if (kind === 'name') {
      await how.name(page);
    } else if (kind === 'pawn') {
      const pawns = keys.split(',').filter((key) => key !== 'f10');
      await how.key(page, pawns[pawnTries++ % pawns.length]);
    } else if (kind === 'six') {
      await how.key(page, keys.split(',')[0]);
    } else if (['opening', 'title', 'throw'].includes(kind) && keys.endsWith('any')) {
      // A new throw.
      if (keys.includes('k')) pawnTries = 0;
      await how.any(page);
    } else {
      assert.fail(`the person is asked ${question}`);
    }
  }
  const game = {
    answers,
    screen: await screenText(page),
    picture: crypto.createHash('sha256').update((await canvasPixels(page)).data).digest('hex'),
    tones: await page.evaluate(() => kegelrace.toneTap),
    pressed: await page.evaluate(() => kegelrace.pressed),
    problems: page.problems,
  };
  await page.close();
  return game;
}

test('a whole game against three computer players by taps is the game played with keys',
     async () => {
  const tapped = await playAgainstTheComputer(byTaps);
  const typed = await playAgainstTheComputer(byKeys);
  assert.equal(tapped.pressed, 0, 'no key was pressed in the game by taps');
  assert.ok(typed.pressed > 0);
  assert.match(tapped.screen, /JE HEBT GEWONNEN!!!/);
  assert.match(tapped.screen, /Nog een keer J\/N/);
  assert.ok(tapped.tones.length > 100, `${tapped.tones.length} tones`);
  assert.equal(tapped.answers, typed.answers);
  assert.equal(tapped.screen, typed.screen);
  assert.equal(tapped.picture, typed.picture);
  assert.deepEqual(tapped.tones, typed.tones);
  assert.deepEqual(tapped.problems, []);
  assert.deepEqual(typed.problems, []);
});

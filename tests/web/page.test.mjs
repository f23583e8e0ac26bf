// The page in a real headless Chromium: what it shows, hears and keeps is
// what the native program gives for the same keys.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {accessibilityViolations, canvasPixels, gameKeys, loadPage, openBrowser, readPng,
        readWavSamples, runHeadless, sameAsEnlarged, screenText, settle, toPcm}
    from './support.mjs';

const kToTheBoard = ['key x y', 'run', 'key 2', 'run', 'type Anna', 'key enter', 'run',
                     'type Bob', 'key enter', 'run'];
const kSavedColours = "kegelrace/KLEUR";

let chromium;
before(async () => { chromium = await openBrowser(); });
after(async () => { await chromium.close(); });

async function start(page) {
  await page.click('#play');
  await page.waitForFunction(() => kegelrace.state === 'running');
}

// The opening and the title, one key each, up to the question for the number
// of players.
async function playPastTheTitle(page) {
  await start(page);
  await page.keyboard.press('x');
  await page.keyboard.press('y');
  await settle(page);
}

// Two players, their names (the first one typed with a slip put right with
// Backspace), up to the first throw.
async function playToTheBoard(page) {
  await playPastTheTitle(page);
  await page.keyboard.press('2');
  await settle(page);
  await page.keyboard.type('Annx');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('a');
  await page.keyboard.press('Enter');
  await settle(page);
  await page.keyboard.type('Bob');
  await page.keyboard.press('Enter');
  await settle(page);
}

function headlessScreen(output) {
  // The data lines of the one `screen` among the commands.
  return output.split('\n').filter((line) => !/^(ok|waiting|running|ended)/.test(line))
      .join('\n');
}

async function assertShows(page, png) {
  const problem = sameAsEnlarged(await canvasPixels(page), readPng(png));
  assert.equal(problem, null, problem);
}

test('the board in the page is the picture and the text of the headless program', async () => {
  const page = await loadPage(chromium.browser, chromium.url);
  await playToTheBoard(page);
  const {output, directory} = runHeadless([...kToTheBoard, 'screen', 'png board.png']);
  assert.equal((await screenText(page)).trimEnd(), headlessScreen(output).trimEnd());
  await assertShows(page, path.join(directory, 'board.png'));
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('F10 and J go to the exit page; the page then says the game has ended and starts it anew',
     async () => {
  const page = await loadPage(chromium.browser, chromium.url);
  await playPastTheTitle(page);
  await page.keyboard.press('F10');
  await settle(page);
  assert.match(await screenText(page), /Stoppen Ja \/ Nee \?/);
  await page.keyboard.press('j');
  await settle(page);
  const {directory} = runHeadless(['key x y', 'run', 'key f10', 'run', 'key j', 'run',
                                   'png exit.png']);
  await assertShows(page, path.join(directory, 'exit.png'));

  await page.keyboard.press('Space');
  await page.waitForFunction(() => kegelrace.state === 'ended');
  assert.equal(await page.evaluate(() => kegelrace.exitStatus), 0);
  assert.match(await page.$eval('#message', (element) => element.textContent),
               /Het spel is afgelopen\./);
  const drawn = await page.evaluate(() => kegelrace.draws);
  await page.click('#message button');
  await page.waitForFunction((before) => kegelrace.state === 'running' && kegelrace.draws > before,
                             {}, drawn);
  await page.close();
});

test('keys the browser would use itself stay with the game, and Ctrl+F9 quits', async () => {
  const page = await loadPage(chromium.browser, chromium.url);
  await playPastTheTitle(page);
  const question = await screenText(page);
  await page.evaluate(() => {
    kegelrace.prevented = {};
    window.addEventListener('keydown', (event) => {
      kegelrace.prevented[(event.ctrlKey ? 'Control+' : '') + event.key] = event.defaultPrevented;
    });
  });
  const cases = [
    ...['F1', 'F5', 'F11', 'F12', 'Backspace', 'Tab', 'ArrowUp', 'ArrowDown', 'ArrowLeft',
        'ArrowRight', 'PageDown', 'Home', 'End', ' '].map((key) => ({key, prevented: true})),
    {key: 'Control+r', prevented: false},
  ];
  for (const {key} of cases) {
    if (key.startsWith('Control+')) {
      await page.keyboard.down('Control');
      await page.keyboard.press(key.slice(8));
      await page.keyboard.up('Control');
    } else {
      await page.keyboard.press(key === ' ' ? 'Space' : key);
    }
  }
  await settle(page);
  const prevented = await page.evaluate(() => kegelrace.prevented);
  for (const {key, prevented: expected} of cases) assert.equal(prevented[key], expected, key);
  // The question ignores all of them and is still there.
  assert.equal(await screenText(page), question);

  // Ctrl+F9 quits at once, cleanly, as in the window.
  await page.keyboard.down('Control');
  await page.keyboard.press('F9');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => kegelrace.state === 'ended');
  assert.equal(await page.evaluate(() => kegelrace.exitStatus), 0);
  await page.close();
});

test('saved colours survive a reload and the link puts the shipped ones back', async () => {
  const page = await loadPage(chromium.browser, chromium.url);
  await playToTheBoard(page);
  // The colour settings: the board's colour two steps on, saved.
  for (const key of ['k', '2', '6', '6', 'Escape', 's']) await page.keyboard.press(key);
  await settle(page);
  const saved = await page.evaluate((key) => localStorage.getItem(key), kSavedColours);
  const shipped = fs.readFileSync(new URL('../../data/KLEUR', import.meta.url), 'latin1');
  assert.notEqual(saved, null);
  assert.notEqual(saved, shipped);

  await page.reload();
  await page.waitForFunction(() => kegelrace.state === 'ready');
  await playToTheBoard(page);
  const {directory} = runHeadless([...kToTheBoard, 'png board.png'], {colours: saved});
  await assertShows(page, path.join(directory, 'board.png'));

  await page.click('#reset-colours');
  assert.equal(await page.evaluate((key) => localStorage.getItem(key), kSavedColours), null);
  await page.close();
});

test('colour values beyond 32 bits give the page the colours of the native program', async () => {
  // Each value is the number of one colour role of the board in turn; the
  // page's whole numbers must not wrap where the native program's saturate.
  const tables = [['2147483648', '4294967296.5', '1e10', '1e15'],
                  ['1e16', '1e30', '-2147483649', '-1e30']];
  for (const values of tables) {
    const colours = [...values, '0'].map((value) => `${value}\r\n`).join('');
    const page = await loadPage(chromium.browser, chromium.url, (key, text) => {
      localStorage.setItem(key, text);
    }, kSavedColours, colours);
    await playToTheBoard(page);
    const {directory} = runHeadless([...kToTheBoard, 'png board.png'], {colours});
    await assertShows(page, path.join(directory, 'board.png'));
    assert.deepEqual(page.problems, [], values.join(' '));
    // The browser keeps the page's storage for the tests that follow.
    await page.evaluate((key) => localStorage.removeItem(key), kSavedColours);
    await page.close();
  }
});

test('a save the page cannot store goes to the error trap and keeps the old colours', async () => {
  const page = await loadPage(chromium.browser, chromium.url);
  await playToTheBoard(page);
  await page.evaluate(() => {
    Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
  });
  for (const key of ['k', '2', '6', 'Escape', 's']) await page.keyboard.press(key);
  await settle(page);
  // A full store is what a full disk is to a save on disk: failure 61.
  assert.match(await screenText(page), / 61 /);
  assert.equal(await page.evaluate((key) => localStorage.getItem(key), kSavedColours), null);
  await page.keyboard.press('Space');
  await page.waitForFunction(() => kegelrace.state === 'ended');
  assert.equal(await page.evaluate(() => kegelrace.exitStatus), 1);
  assert.match(await page.$eval('#message', (element) => element.textContent),
               /KLEUR: cannot replace the file/);
  await page.close();
});

test('after a throw the page plays exactly the samples the native synthesizer makes', async () => {
  // A fixed time of day seeds the dice alike in every run: the first throw is
  // no six, so "Jammer, maar helaas!!!" and its four notes follow.
  const page = await loadPage(chromium.browser, chromium.url, () => {
    const fixed = new Date(2024, 0, 1, 12, 0, 0).getTime();
    const RealDate = Date;
    window.Date = class extends RealDate {
      constructor(...args) { super(...(args.length ? args : [fixed])); }
      static now() { return fixed; }
    };
  });
  await playToTheBoard(page);
  await page.evaluate(() => kegelrace.startSoundTap());
  await page.keyboard.press('Space');
  await settle(page);
  assert.match(await screenText(page), /Jammer, maar helaas!!!/);
  const heard = await page.evaluate(() => kegelrace.soundTap.flatMap((chunk) => [...chunk]));

  // The opening left the note player in legato.
  const {directory} = runHeadless(['play MLO2L13fed#7c'],
                                  {options: ['--bare', '--wav', 'jammer.wav']});
  const expected = readWavSamples(path.join(directory, 'jammer.wav'));
  assert.ok(heard.length > 0.5 * 48000, `only ${heard.length} samples were played`);
  assert.ok(heard.length <= expected.length, `${heard.length} samples, ${expected.length} expected`);
  const first = heard.findIndex((sample, i) => toPcm(sample) !== expected[i]);
  assert.equal(first, -1, `sample ${first} differs`);
  assert.ok(expected.subarray(heard.length).every((sample) => sample === 0));
  await page.close();
});

test('the live region says a seeded game as its transcript, the page passes axe-core, and ' +
     'Shift+F1 to Shift+F5 are answered there without reaching the game', async () => {
  // The seeded game of the transcript: the native program started at noon
  // seeds its dice at 12:00:25.52 (in steps of 1/18.2 s); the page's clock
  // stands still within that step.
  const page = await loadPage(chromium.browser, chromium.url, () => {
    const fixed = new Date(2024, 0, 1, 12, 0, 25, 540).getTime();
    const RealDate = Date;
    window.Date = class extends RealDate {
      constructor(...args) { super(...(args.length ? args : [fixed])); }
      static now() { return fixed; }
    };
  });
  // Every sentence as it comes (the region keeps only the last ones).
  await page.evaluate(() => {
    window.said = [];
    new MutationObserver((changes) => {
      for (const change of changes) {
        for (const node of change.addedNodes) window.said.push(node.textContent);
      }
    }).observe(document.getElementById('announcements'), {childList: true});
  });
  assert.equal(await page.$eval('#picture', (canvas) => canvas.getAttribute('aria-hidden')),
               'true');
  assert.equal(await page.$eval('#announcements', (region) => region.getAttribute('aria-live')),
               'polite');
  assert.deepEqual(await accessibilityViolations(page), []);
  const setup = ['key x y 2', 'type Anna', 'key enter', 'type Bert', 'key enter'];
  const keys = await gameKeys(43200, setup);
  await start(page);
  await page.keyboard.type('xy2Anna\nBert\n');
  await page.waitForFunction(() => window.said.includes(
      'Anna is aan de beurt: druk op een toets om te gooien.'));
  assert.deepEqual(await accessibilityViolations(page), []);
  for (const key of ['F1', 'F2', 'F3', 'F4', 'F5']) {
    await page.keyboard.down('Shift');
    await page.keyboard.press(key);
    await page.keyboard.up('Shift');
  }
  await page.waitForFunction(() => window.said.length >= 12);
  const answers = await page.evaluate(() => window.said.slice(7, 12));
  assert.deepEqual(answers.slice(2), [
    'Er is nog niet gegooid.', 'Toetsen: k, K of F10, of een andere toets.',
    'Anna is aan de beurt: druk op een toets om te gooien.']);
  assert.match(answers[0], /^Anna: pion 1 thuis, pion 2 thuis/);

  const names = {space: 'Space', enter: 'Enter'};
  for (const key of keys) await page.keyboard.press(names[key] || key);
  // The game plays at its own pace, some minutes; each wait is shorter than
  // the browser connection's limit for one call.
  for (let minute = 0; minute < 10; ++minute) {
    if (await page.evaluate(() => kegelrace.state === 'ended')) break;
    await page.waitForFunction(() => kegelrace.state === 'ended', {timeout: 60000, polling: 500})
        .catch(() => {});
  }
  const last = await page.evaluate(() => window.said.slice(-3).join(' | '));
  assert.equal(await page.evaluate(() => kegelrace.state), 'ended', `it said last: ${last}`);
  const transcript = fs.readFileSync(
      new URL('../golden/seeded_game.transcript', import.meta.url), 'utf8').trimEnd().split('\n');
  // The answers stand between the transcript's first throw and its throw.
  const said = await page.evaluate(() => window.said);
  assert.deepEqual([...said.slice(0, 7), ...said.slice(12)], transcript);
  assert.ok((await page.$$('#announcements p')).length <= 200);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('without WebAssembly or Web Audio the page says so in one sentence', async (t) => {
  const cases = [
    {lacks: 'WebAssembly', remove: () => { delete window.WebAssembly; }},
    {lacks: 'Web Audio', remove: () => { delete window.AudioContext; delete window.AudioWorkletNode; }},
  ];
  for (const {lacks, remove} of cases) {
    await t.test(lacks, async () => {
      const page = await loadPage(chromium.browser, chromium.url, remove);
      assert.equal(await page.evaluate(() => kegelrace.state), 'unsupported');
      assert.equal(await page.$eval('#message', (element) => element.textContent),
                   `Deze browser kan Kegelrace niet spelen: hij kent geen ${lacks}.`);
      assert.equal(await page.$eval('#picture', (element) => element.hidden), true);
      await page.close();
    });
  }
});

// The page on a touch screen: the keys on the screen for what the game asks,
// the layout at phone, tablet and desktop sizes, a whole game against the
// computer by taps, the help, pictures at 4:3, and the page offline.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {PNG} from 'pngjs';

import {accessibilityViolations, kPatience, loadPage, openBrowser, readPng, runHeadless,
        screenText, settle} from './support.mjs';

let chromium;
before(async () => { chromium = await openBrowser(); });
after(async () => { await chromium.close(); });

const kPhone = {width: 390, height: 844};

async function touchPage(viewport = kPhone, address = '', beforeLoad) {
  const page = await loadPage(chromium.browser, chromium.url + address, beforeLoad);
  // A touch screen: the page loads again with it.
  await page.setViewport({...viewport, hasTouch: true, isMobile: true});
  await page.waitForFunction(() => window.kegelrace && kegelrace.state === 'ready');
  return page;
}

// Waits until the program asks `kind` (after the `seen`th question when given).
async function asked(page, kind, seen = 0) {
  await page.waitForFunction(
      (want, after) => kegelrace.questions > after &&
                       kegelrace.question.split(' ')[0] === want,
      {}, kind, seen);
}

async function tapKey(page, key) {
  await page.tap(`#keys button[data-key="${key}"]`);
}

// From the start panel past the opening and the title, by taps, to the
// player count.
async function tapToTheCount(page) {
  await page.tap('#play');
  await asked(page, 'opening');
  await page.tap('#picture');
  await asked(page, 'title');
  await tapKey(page, 'space');
  await asked(page, 'count');
}

test('the keys on the screen are those of the question', async () => {
  const page = await touchPage();
  const buttons = await page.evaluate(async () => {
    const {buttonsFor, parseQuestion} = await import('./keybar.js');
    const lines = ['title 0 any', 'count 0 2,3,4,f10', 'name 2 text', 'throw 1 k,K,f10,any',
                   'throw 1 f10,any', 'pawn 2 1,3,f10', 'six 1 1,2,f10', 'quit 0 j,J,n,N,f10',
                   'again 0 j,J,n,N,f10', 'colours 1 1,2,3,4,5,esc,s,S', 'colours 1 4,6,esc'];
    return Object.fromEntries(lines.map((line) => [line, buttonsFor(parseQuestion(line))
        .map(({label, key}) => `${label}=${key}`).join(' ')]));
  });
  assert.deepEqual(buttons, {
    'title 0 any': 'Verder=space',
    'count 0 2,3,4,f10': '2=2 3=3 4=4 Stoppen (F10)=f10',
    'name 2 text': '',
    'throw 1 k,K,f10,any': 'Gooien=space Kleuren (k)=k Stoppen (F10)=f10',
    'throw 1 f10,any': 'Verder=space Stoppen (F10)=f10',
    'pawn 2 1,3,f10': '1=1 3=3 Stoppen (F10)=f10',
    'six 1 1,2,f10': '1: nieuwe pion=1 2: verzetten=2 Stoppen (F10)=f10',
    'quit 0 j,J,n,N,f10': 'Ja (J)=j Nee (N)=n Stoppen (F10)=f10',
    'again 0 j,J,n,N,f10': 'Ja (J)=j Nee (N)=n Stoppen (F10)=f10',
    'colours 1 1,2,3,4,5,esc,s,S': '1=1 2=2 3=3 4=4 5=5 Terug (Esc)=esc Opslaan (s)=s',
    'colours 1 4,6,esc': '\u25C0=4 \u25B6=6 Terug (Esc)=esc',
  });
  await page.close();
});

test('the address chooses the computer players, and says what it does not understand',
     async () => {
  const page = await touchPage();
  const choices = await page.evaluate(async () => {
    const {choiceFromAddress} = await import('./start_panel.js');
    const searches = ['', '?computer=3&level=good', '?computer=2&level=good,easy&sound=off',
                      '?computer=9', '?computer=1&level=hard', '?level=good,easy', '?sound=loud'];
    return searches.map((search) => {
      const {computers, level, sound, problems} = choiceFromAddress(search);
      return `${computers} ${level} ${sound ? 'on' : 'off'} ${problems.length}`;
    });
  });
  assert.deepEqual(choices, ['0 good on 0', '3 good on 0', '2 good,easy off 0', '0 good on 1',
                             '1 good on 1', '0 good on 1', '0 good on 1']);
  await page.close();

  const linked = await touchPage(kPhone, '?computer=3&level=easy');
  assert.deepEqual(await linked.evaluate(() => [document.getElementById('computers').value,
                                                document.getElementById('level').value]),
                   ['3', 'easy']);
  await linked.close();
});

// Whether two rectangles share any area.
const overlap = (a, b) =>
  a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

test('at phone, tablet and desktop sizes the picture and the keys share the screen',
     async (t) => {
  for (const viewport of [{width: 390, height: 844}, {width: 844, height: 390},
                          {width: 820, height: 1180}, {width: 1920, height: 1080}]) {
    await t.test(`${viewport.width} x ${viewport.height}`, async () => {
      const page = await touchPage(viewport);
      await tapToTheCount(page);
      await settle(page);
      const look = await page.evaluate(() => {
        const rect = (element) => element.getBoundingClientRect().toJSON();
        const shown = [...document.querySelectorAll('button, input')]
            .filter((element) => element.offsetParent !== null).map(rect);
        return {picture: rect(document.getElementById('picture')),
                border: rect(document.getElementById('border')), shown,
                scrollWidth: document.documentElement.scrollWidth,
                width: document.documentElement.clientWidth,
                height: document.documentElement.clientHeight};
      });
      const {picture, border, shown} = look;
      assert.ok(look.scrollWidth <= look.width, `the page is ${look.scrollWidth} wide`);
      assert.ok(picture.left >= 0 && picture.top >= 0 && picture.right <= look.width &&
                picture.bottom <= look.height, `picture at ${JSON.stringify(picture)}`);
      assert.ok(Math.abs(picture.width / picture.height - 4 / 3) < 0.01);
      // Count, its F10 and the page's five tools.
      assert.ok(shown.length >= 9, `${shown.length} buttons`);
      for (const button of shown) {
        assert.ok(button.width >= 48 && button.height >= 48, `a button of ${button.width} x ` +
                  `${button.height}`);
        assert.ok(!overlap(button, border), `a button at ${JSON.stringify(button)} is over the picture`);
        assert.ok(button.right <= look.width && button.bottom <= look.height);
        for (const other of shown) {
          if (other === button) continue;
          const apart = Math.max(other.left - button.right, button.left - other.right,
                                 other.top - button.bottom, button.top - other.bottom);
          assert.ok(apart >= 7.99, `two buttons ${apart} pixels apart`);
        }
      }
      // The larger side of the screen holds the keys.
      if (viewport.width > viewport.height) {
        assert.ok(shown.every((button) => button.left >= border.right));
      } else {
        assert.ok(shown.every((button) => button.top >= border.bottom));
      }
      await page.screenshot({path: path.join(os.tmpdir(),
                                             `kegel-touch-${viewport.width}x${viewport.height}.png`)});
      assert.deepEqual(page.problems, []);
      await page.close();
    });
  }
});

test('a physical key hides the keys, the next touch brings them back', async () => {
  const page = await touchPage();
  await tapToTheCount(page);
  const pictureHeight = () => page.$eval('#picture', (element) => element.offsetHeight);
  const before = await pictureHeight();
  await page.keyboard.press('x');
  assert.equal(await page.$eval('#keys', (element) => element.hidden), true);
  assert.ok(await pictureHeight() >= before);
  // A tap on the picture, where the count takes no key, and one on the bar.
  await page.touchscreen.tap(200, 100);
  assert.equal(await page.$eval('#keys', (element) => element.hidden), false);
  await page.keyboard.press('x');
  await page.touchscreen.tap(200, 820);
  await page.waitForFunction(() => !document.getElementById('keys').hidden);
  assert.equal((await page.evaluate(() => kegelrace.question)), 'count 0 2,3,4,f10');
  await page.close();
});

test('the help opens over the picture and closes without a key reaching the game',
     async () => {
  const page = await touchPage();
  await tapToTheCount(page);
  const question = await screenText(page);
  const seen = await page.evaluate(() => kegelrace.questions);
  const opens = [
    {how: 'the help button', open: () => page.tap('#help-button')},
    {how: 'Ctrl+F1', open: async () => {
      await page.keyboard.down('Control');
      await page.keyboard.press('F1');
      await page.keyboard.up('Control');
    }},
  ];
  const closes = [{how: 'the key 2', close: () => page.keyboard.press('2')},
                  {how: 'a tap on it', close: () => page.tap('#help')}];
  for (const {how, open} of opens) {
    for (const {how: closeHow, close} of closes) {
      await open();
      const help = await page.$eval('#help', (element) => ({
        hidden: element.hidden, text: element.textContent,
        over: (() => {
          const a = element.getBoundingClientRect();
          const b = document.getElementById('picture').getBoundingClientRect();
          return a.left <= b.left && a.top <= b.top && a.right >= b.right && a.bottom >= b.bottom;
        })()}));
      assert.equal(help.hidden, false, how);
      assert.ok(help.over, `${how}: the help covers the picture`);
      assert.match(help.text, /het aantal spelers/);
      assert.match(help.text, /Ctrl\+F5/);
      await close();
      assert.equal(await page.$eval('#help', (element) => element.hidden), true, closeHow);
      await settle(page);
      assert.equal(await screenText(page), question, `${how}, ${closeHow}`);
      assert.equal(await page.evaluate(() => kegelrace.questions), seen);
    }
  }
  // The game still takes its keys.
  await tapKey(page, '2');
  await asked(page, 'name', seen);
  await page.close();
});

test('on a phone the help takes the whole page, and the keys scroll it where it is longer',
     async () => {
  const page = await touchPage({width: 844, height: 390});
  await tapToTheCount(page);
  const question = await screenText(page);
  const seen = await page.evaluate(() => kegelrace.questions);
  await page.tap('#help-button');
  const look = () => page.$eval('#help', (help) => ({
    hidden: help.hidden, top: help.scrollTop, rest: help.scrollHeight - help.clientHeight,
    rect: help.getBoundingClientRect().toJSON(), focused: document.activeElement === help,
    width: document.documentElement.clientWidth, height: document.documentElement.clientHeight,
  }));
  const opened = await look();
  assert.deepEqual([opened.rect.left, opened.rect.top, opened.rect.right, opened.rect.bottom],
                   [0, 0, opened.width, opened.height]);
  assert.ok(opened.rest > 0, 'the help is longer than the page');
  assert.ok(opened.focused);
  assert.deepEqual(await accessibilityViolations(page), []);
  const scrolled = [];
  for (const key of ['ArrowDown', 'PageDown', 'End', 'ArrowUp', 'Home']) {
    await page.keyboard.press(key);
    const now = await look();
    assert.equal(now.hidden, false, key);
    scrolled.push(now.top);
  }
  assert.ok(scrolled[0] > 0 && scrolled[1] > scrolled[0], String(scrolled));
  assert.equal(scrolled[2], opened.rest);
  assert.ok(scrolled[3] < opened.rest && scrolled[3] > 0, String(scrolled));
  assert.equal(scrolled[4], 0);
  await page.keyboard.press('x');
  assert.equal((await look()).hidden, true);
  await settle(page);
  assert.equal(await screenText(page), question);
  assert.equal(await page.evaluate(() => kegelrace.questions), seen);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('the picture saved by the screenshot button is the screen at 960 x 720', async () => {
  const page = await touchPage();
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'kegel-downloads-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await tapToTheCount(page);
  await settle(page);
  await page.tap('#screenshot');
  let files = [];
  for (const until = Date.now() + kPatience; files.length === 0 && Date.now() < until;) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    files = fs.readdirSync(downloads).filter((name) => name.endsWith('.png'));
  }
  assert.equal(files.length, 1);
  const saved = PNG.sync.read(fs.readFileSync(path.join(downloads, files[0])));
  assert.deepEqual([saved.width, saved.height], [960, 720]);
  const {directory} = runHeadless(['key x y', 'run', 'png count.png']);
  const screen = readPng(path.join(directory, 'count.png'));
  // Inside every run of equal pixels of the screen the saved picture has
  // exactly their colour: enlarged sharply, not blurred.
  const colour = (image, x, y) => image.data.readUInt32BE(4 * (y * image.width + x));
  let checked = 0;
  for (let y = 1; y < screen.height - 1; ++y) {
    for (let x = 1; x < screen.width - 1; ++x) {
      const here = colour(screen, x, y);
      if ([[-1, 0], [1, 0], [0, -1], [0, 1]].some(([dx, dy]) =>
        colour(screen, x + dx, y + dy) !== here)) continue;
      const sx = Math.floor(((x + 0.5) * saved.width) / screen.width);
      const sy = Math.floor(((y + 0.5) * saved.height) / screen.height);
      assert.equal(colour(saved, sx, sy), here, `at ${x},${y}`);
      ++checked;
    }
  }
  assert.ok(checked > 100000);
  fs.rmSync(downloads, {recursive: true, force: true});
  await page.close();
});

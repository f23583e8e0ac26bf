// The page around the program: it loads the compiled program, gives it the
// canvas, the keyboard and the keys on the screen, the sound output and the
// saved colours, offers the start panel, and tells the player when the
// program has ended.  Each job has a module of its own; this one holds the
// page's state and joins them.
import {prepareGameDirectory, resetColours} from './files.js';
import {Help} from './help.js';
import {offerInstall} from './install.js';
import {KeyBar} from './keybar.js';
import {hotkeyOf, kBrowserKeys, kModifiers, pushKeyNamed, pushKeyOf, questionOf}
    from './keys.js';
import {keepOffline, ScreenOn} from './offline.js';
import {Picture} from './picture.js';
import {Sound} from './sound.js';
import {choiceFromAddress, StartPanel} from './start_panel.js';
import {followJoinAddress, Invite, togetherNodes} from './together.js';
import {TurnAlert} from './turn_alert.js';

const kPumpMilliseconds = 10;
// Where a room's page remembers that its board is hidden.
const kBoardHiddenKey = 'kegelrace/board-hidden';

const element = (id) => document.getElementById(id);
const border = element('border');
const canvas = element('picture');
const message = element('message');
const bar = element('bar');
const muteButton = element('mute');
const boardButton = element('board');
const installButton = element('install');
const sentence = element('sentence');

let state = 'loading';  // loading, ready, starting, running, ended, unsupported
let keyWaker = null;
let keyTimer = 0;
let quitting = false;
let drawPending = false;
let blinkTimer = 0;
let pumpTimer = 0;
let lastReport = '';
let joinProblem = '';
let picture = null;
const sound = new Sound();
const screenOn = new ScreenOn();
const invite = new Invite(element('invite'));
const turnAlert = new TurnAlert();
const choice = choiceFromAddress(window.location.search, inRoom());
// What tests and measurements look at, and where other parts of the page
// hook in: `listeners.question` and `listeners.state` are told each change.
const probe = {state: 'loading', keyWait: false, soundBusy: false, drawPending: false, draws: 0,
               lastDrawAt: 0, lastKeyAt: 0, exitStatus: null, soundTap: null, toneTap: null,
               question: 'none 0 -', questions: 0, listeners: {question: [], state: []}};
window.kegelrace = probe;
probe.turnAlerts = () => turnAlert.count;

function setState(next) {
  state = next;
  probe.state = next;
  for (const listener of probe.listeners.state) listener(next);
}

function showMessage(text, detail, button) {
  message.replaceChildren();
  const line = document.createElement('div');
  line.textContent = text;
  message.append(line);
  if (detail) {
    const small = document.createElement('div');
    small.className = 'detail';
    small.textContent = detail;
    message.append(small);
  }
  if (button) message.append(button);
  message.hidden = false;
}

function unsupported(sentence) {
  setState('unsupported');
  border.hidden = true;
  canvas.hidden = true;
  showMessage(sentence);
  message.style.cursor = 'default';
}

// The offer of a new build stands where the player looks: on the panel
// before and after a game, in the bar during one.
function placeNotice() {
  const running = state === 'running' || state === 'starting';
  if (running) {
    element('tools').append(installButton);
  } else if (state !== 'loading' && state !== 'unsupported') {
    message.append(installButton);
  }
  const notice = element('notice');
  if (notice.hidden) return;
  if (running) {
    bar.prepend(notice);
    layOut();
  } else {
    message.append(notice);
  }
}

// --- the picture -----------------------------------------------------------

function layOut() {
  if (picture) picture.layOut();
}

function requestDraw() {
  if (drawPending) return;
  drawPending = true;
  probe.drawPending = true;
  requestAnimationFrame(draw);
}

function draw() {
  drawPending = false;
  probe.drawPending = false;
  if (state !== 'running') return;
  const now = performance.now() / 1000;
  if (picture.update(now)) {
    probe.draws += 1;
    probe.lastDrawAt = performance.now();
  }
  clearTimeout(blinkTimer);
  const blink = Module._kegel_seconds_to_next_blink(now);
  // A little late, so the phase has surely flipped.
  if (blink >= 0) blinkTimer = setTimeout(requestDraw, blink * 1000 + 2);
}

// --- keys --------------------------------------------------------------------

function wakeKeyWait() {
  clearTimeout(keyTimer);
  if (!keyWaker) return;
  const wake = keyWaker;
  keyWaker = null;
  probe.keyWait = false;
  wake();
}

// Whether the page shows a room of the game server (room.js) instead of
// running the program itself; its keys then go to the room.
function inRoom() {
  return Boolean(window.KegelRoom && window.KegelRoom.wanted);
}
function keyTarget() {
  return inRoom() ? window.KegelRoom.keys : Module;
}

// A key of the keys on the screen, or of a tap on the picture, by its name.
function pushNamed(name) {
  if (state !== 'running') return;
  probe.lastKeyAt = performance.now();
  sound.unlock();
  if (pushKeyNamed(keyTarget(), name)) wakeKeyWait();
}

// A character typed into the name field; false when it gives no key.
function typeCharacter(character) {
  if (state !== 'running') return false;
  probe.lastKeyAt = performance.now();
  const pushed = keyTarget()._kegel_push_character(character.codePointAt(0)) !== 0;
  if (pushed) wakeKeyWait();
  return pushed;
}

// The keys on the screen show after a touch and hide at a physical key.
function showKeys(shown) {
  if (!picture || picture.keysShown === shown) return;
  picture.keysShown = shown;
  keyBar.setShown(shown);
  layOut();
}

const keyBar = new KeyBar({
  push: pushNamed,
  type: typeCharacter,
  typedLine: () => (state === 'running' && keyWaker ?
                    Module.UTF8ToString(Module._kegel_typed_line()) : null),
  answerer(seat) {
    if (state !== 'running') return null;
    if (inRoom()) return window.KegelRoom.answerer(seat);
    if (Module._kegel_computer_plays(seat) === 0) return null;
    return {who: `De computer speelt voor speler ${seat}`, keep: ['f10']};
  },
});

const help = new Help({
  element: element('help'),
  text: () => Module.UTF8ToString(Module._kegel_help_text()),
  closed: () => {},
});

function showHelp() {
  if (state !== 'loading' && state !== 'unsupported') help.show();
}

const actions = {
  fullScreen: toggleFullScreen,
  help: showHelp,
  screenshot: () => { if (state === 'running') picture.save(); },
  sound: () => setMuted(!sound.muted),
  quit,
};

// The announcements, newest last; the oldest go once there are many.
const kMostAnnouncements = 200;
function announce(said) {
  const announcements = element('announcements');
  const line = document.createElement('p');
  line.textContent = said;
  // Shown too where a room's page has room for it: under the picture on a
  // narrow screen, in large type with the board hidden.
  sentence.textContent = said;
  announcements.append(line);
  while (announcements.childElementCount > kMostAnnouncements) {
    announcements.firstElementChild.remove();
  }
}

function onKeyDown(event) {
  if (kModifiers.includes(event.key)) return;
  const inField = event.target === element('name-field');
  if (state === 'ready') {
    // A key in a choice of the panel changes that choice; Enter there starts.
    if (event.target instanceof HTMLSelectElement && event.key !== 'Enter') return;
    event.preventDefault();
    showKeys(false);
    start();
    return;
  }
  const hotkey = hotkeyOf(event, actions);
  if (hotkey) {
    event.preventDefault();
    if (!event.repeat) hotkey();
    return;
  }
  if (state !== 'running' || inField) return;
  const question = questionOf(event);
  if (question) {
    event.preventDefault();
    if (!event.repeat) Module._kegel_ask(question);
    return;
  }
  showKeys(false);
  sound.unlock();
  probe.lastKeyAt = performance.now();
  const pushed = pushKeyOf(keyTarget(), event);
  if (pushed || kBrowserKeys.test(event.code)) event.preventDefault();
  if (pushed) wakeKeyWait();
}

// A touch anywhere brings the keys back; on the picture it is any key where
// any key will do.
function onPointerDown(event) {
  sound.unlock();
  if (bar.contains(event.target)) {
    // Not under the finger: the tools move when the keys come back.
    window.addEventListener('pointerup', () => setTimeout(() => showKeys(true)), {once: true});
  } else {
    showKeys(true);
  }
  if (event.target === canvas && state === 'running' && keyBar.tapAnswers()) {
    event.preventDefault();
    pushNamed('space');
  }
}

// --- sound ---------------------------------------------------------------

function setMuted(muted) {
  sound.setMuted(muted);
  // A game started without sound gets it from here on.
  if (!muted && state === 'running' && sound.node) Module._kegel_sound_output(1);
  if (sound.node || state === 'loading') {
    muteButton.textContent = muted ? 'Geluid aan' : 'Geluid uit';
  }
}

function pumpSound() {
  Module._kegel_pump_sound(performance.now() / 1000);
}

// --- running -------------------------------------------------------------

// Ends the program at its next wait (a room's page leaves the room).
function quit() {
  if (inRoom()) {
    window.KegelRoom.leave();
    ended(0);
    return;
  }
  quitting = true;
  wakeKeyWait();
}

function toggleFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (document.documentElement.requestFullscreen) {
    document.documentElement.requestFullscreen().catch(() => {});
  }
}

async function start() {
  if (state !== 'ready' && state !== 'ended') return;
  setState('starting');
  message.hidden = true;
  // Still within the key press or touch that allows the sound.
  sound.unlock();
  await sound.ready;
  setState('running');
  bar.hidden = false;
  picture.barShown = true;
  placeNotice();
  layOut();
  screenOn.keep(true);
  const soundOn = sound.node !== null && choice.sound;
  if (!choice.sound) setMuted(true);
  if (inRoom()) {
    startInRoom(soundOn);
    return;
  }
  quitting = false;
  Module.ccall('kegel_start', 'number', ['number', 'number', 'string'],
               [soundOn ? 1 : 0, choice.computers, choice.level], {async: true})
      .then(ended, (error) => {
        lastReport = String(error);
        ended(1);
      });
}

// A phone in a room may hide the board and be the keys alone.
function setBoardHidden(hidden) {
  picture.boardHidden = hidden;
  document.body.classList.toggle('board-hidden', hidden);
  boardButton.textContent = hidden ? 'Bord tonen' : 'Bord verbergen';
  try {
    window.localStorage.setItem(kBoardHiddenKey, hidden ? '1' : '');
  } catch (error) {
    // Not remembered without storage.
  }
  layOut();
}

function storedBoardHidden() {
  try {
    return window.localStorage.getItem(kBoardHiddenKey) === '1';
  } catch (error) {
    return false;
  }
}

function startInRoom(soundOn) {
  const watching = new URLSearchParams(window.location.search).get('watch') === '1';
  document.body.classList.toggle('watching', watching);
  sentence.hidden = false;
  turnAlert.useContext(sound.context);
  if (!watching) {
    boardButton.hidden = false;
    setBoardHidden(storedBoardHidden());
    const notify = element('notify');
    notify.hidden = !TurnAlert.canAsk();
    notify.addEventListener('click', () => {
      TurnAlert.ask();
      notify.hidden = true;
      layOut();
    });
  }
  window.KegelRoom.start(Module, {
    soundOn, screenChanged: requestDraw, layOut,
    question: (line) => page.question(line),
    ended: () => ended(0),
    invite: (shown) => { if (invite.show(shown)) layOut(); },
    yourTurn: (said) => turnAlert.turn(said),
  });
}

function ended(status) {
  setState('ended');
  probe.exitStatus = status;
  keyWaker = null;
  probe.keyWait = false;
  probe.soundBusy = false;
  clearInterval(pumpTimer);
  pumpTimer = 0;
  sound.rest(true);
  screenOn.keep(false);
  clearTimeout(blinkTimer);
  page.question('none 0 -');
  // A room whose program has ended has nothing more to play: its page goes
  // back to the start page.
  const over = inRoom() && window.KegelRoom.over();
  const next = document.createElement('button');
  next.type = 'button';
  next.textContent = over ? 'Naar de startpagina' : 'Opnieuw beginnen';
  next.addEventListener('click', (event) => {
    event.stopPropagation();
    if (over) {
      window.location.assign(window.location.pathname);
    } else {
      start();
    }
  });
  showMessage('Het spel is afgelopen.', status === 0 ? '' : lastReport, next);
  // A room's people may play again, in the same seats.
  if (over && window.KegelRoom.seated()) {
    const again = document.createElement('button');
    again.type = 'button';
    again.id = 'again';
    again.textContent = 'Nog een keer';
    again.addEventListener('click', (event) => {
      event.stopPropagation();
      again.disabled = true;
      window.KegelRoom.again();
    });
    message.append(again);
  }
  placeNotice();
  next.focus();
}

// What the program calls (page_bridge.js).
const page = {
  // Wakes `wake` at the next key, or after `milliseconds` when given.
  waitForKey(wake, milliseconds) {
    keyWaker = wake;
    probe.keyWait = true;
    if (milliseconds !== undefined) keyTimer = setTimeout(wakeKeyWait, milliseconds);
  },
  screenChanged: requestDraw,
  sound(samples) {
    const chunk = samples.slice();
    if (probe.soundTap) probe.soundTap.push(chunk.slice());
    sound.play(chunk);
  },
  soundBusy(busy) {
    probe.soundBusy = busy;
    clearInterval(pumpTimer);
    pumpTimer = busy ? setInterval(pumpSound, kPumpMilliseconds) : 0;
    sound.rest(!busy);
  },
  quitting: () => quitting,
  report(sentence) {
    lastReport = sentence;
    console.error('kegelrace: ' + sentence);
  },
  question(line) {
    probe.question = line;
    probe.questions += 1;
    keyBar.ask(line);
    for (const listener of probe.listeners.question) listener(line);
  },
  tone(divisor, sounding, silent) {
    if (probe.toneTap) probe.toneTap.push(`${divisor} ${sounding} ${silent}`);
  },
  announce,
};

probe.screenText = () =>
  state === 'running' ? Module.UTF8ToString(Module._kegel_screen_text()) : '';
probe.startSoundTap = () => { probe.soundTap = []; };
probe.startToneTap = () => { probe.toneTap = []; };
probe.savedPicture = () => picture.savedPicture();

// --- loading ---------------------------------------------------------------

function load() {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    unsupported('Deze browser kan Kegelrace niet spelen: hij kent geen WebAssembly.');
    return;
  }
  if (!Sound.supported()) {
    unsupported('Deze browser kan Kegelrace niet spelen: hij kent geen Web Audio.');
    return;
  }
  window.Module = {
    page,
    noInitialRun: true,
    onRuntimeInitialized() {
      prepareGameDirectory(Module.FS);
      // Without the worklet (an address other than https:// or this machine)
      // the game plays on without sound, as the window does without a device.
      sound.prepare().then(() => {
        if (!sound.node) {
          muteButton.textContent = 'Geen geluid';
          muteButton.disabled = true;
        }
      });
      picture = new Picture({module: Module, border, canvas, bar});
      setState('ready');
      layOut();
      new StartPanel({message, choice, start, inRoom: inRoom(),
                      together: inRoom() ? [] : togetherNodes()}).show();
      if (joinProblem) element('together-problem').textContent = joinProblem;
      placeNotice();
      probe.readyAt = performance.now();
    },
  };
  window.addEventListener('keydown', onKeyDown);
  window.addEventListener('pointerdown', onPointerDown);
  message.addEventListener('click', () => { if (state === 'ready') start(); });
  window.addEventListener('resize', layOut);
  document.addEventListener('fullscreenchange', layOut);
  for (const control of element('tools').querySelectorAll('button')) {
    // The buttons never take the keyboard away from the game.
    control.addEventListener('mousedown', (event) => event.preventDefault());
  }
  element('help-button').addEventListener('click', showHelp);
  element('screenshot').addEventListener('click', actions.screenshot);
  muteButton.addEventListener('click', actions.sound);
  element('fullscreen').addEventListener('click', toggleFullScreen);
  const resetButton = element('reset-colours');
  resetButton.addEventListener('click', () => {
    resetColours(state !== 'loading' && state !== 'unsupported' ? Module.FS : null);
    resetButton.textContent = 'Kleuren teruggezet (vanaf het volgende spel)';
    setTimeout(() => { resetButton.textContent = 'Kleuren terugzetten'; }, 3000);
  });
  keepOffline(element('notice'), placeNotice);
  offerInstall(installButton);
  boardButton.addEventListener('click', () => setBoardHidden(!picture.boardHidden));
  // A short code's address, answered by the page's own files (an installed
  // page): on to its room.
  if (!inRoom()) {
    followJoinAddress(window.location.search).then((problem) => {
      joinProblem = problem;
      const line = element('together-problem');
      if (line) line.textContent = problem;
    });
  }
  // A tap on the offer is for the offer alone.
  element('notice').addEventListener('click', (event) => event.stopPropagation());
  const script = document.createElement('script');
  script.src = 'kegelrace.js';
  document.body.append(script);
}

load();

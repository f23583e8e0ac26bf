// The page around the program: it loads the compiled program, gives it the
// canvas, the keyboard, the sound output and the saved colours, and tells the
// player when the program has ended.
'use strict';

(function () {
  const kGameDirectory = '/kegelrace';
  const kShippedDirectory = '/shipped';
  const kGameFiles = ['MUZIEK', 'KLEUR'];
  const kStoragePrefix = 'kegelrace/';
  const kSampleRate = 48000;
  const kPumpMilliseconds = 10;
  const kRestMilliseconds = 2000;
  const kNoSpace = 51;  // the program's errno for a store that is full

  const border = document.getElementById('border');
  const canvas = document.getElementById('picture');
  const message = document.getElementById('message');
  const controls = document.getElementById('controls');
  const muteButton = document.getElementById('mute');
  const fullscreenButton = document.getElementById('fullscreen');
  const resetLink = document.getElementById('reset-colours');
  const announcements = document.getElementById('announcements');
  const context = canvas.getContext('2d');
  const picture = document.createElement('canvas');
  const pictureContext = picture.getContext('2d');

  let state = 'loading';  // loading, ready, starting, running, ended, unsupported
  let keyWaker = null;
  let quitting = false;
  let drawPending = false;
  let blinkTimer = 0;
  let pumpTimer = 0;
  let sourceWidth = 640;
  let sourceHeight = 480;
  let lastReport = '';
  const audio = {context: null, node: null, gain: null, muted: false, ready: null, restTimer: 0};
  // What tests and measurements look at.
  const probe = {state: 'loading', keyWait: false, soundBusy: false, drawPending: false, draws: 0,
                 lastDrawAt: 0, lastKeyAt: 0, exitStatus: null, soundTap: null};
  window.kegelrace = probe;

  function setState(next) {
    state = next;
    probe.state = next;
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

  // --- the picture -------------------------------------------------------

  // Where the picture and its border go in a page of `width` x `height` device
  // pixels: the window's layout, from the program.
  function pictureLayout(width, height) {
    const at = Module._kegel_lay_out(width, height, sourceWidth, sourceHeight) / 4;
    return Array.from(Module.HEAP32.subarray(at, at + 8));
  }

  function layOut() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(window.innerWidth * ratio);
    const height = Math.round(window.innerHeight * ratio);
    const [x, y, w, h, bx, by, bw, bh] = pictureLayout(width, height);
    const place = (element, left, top, boxWidth, boxHeight) => {
      element.style.left = left / ratio + 'px';
      element.style.top = top / ratio + 'px';
      element.style.width = boxWidth / ratio + 'px';
      element.style.height = boxHeight / ratio + 'px';
    };
    place(border, bx, by, bw, bh);
    place(canvas, x, y, w, h);
    // Sharp at every size: enlarged by whole factors without smoothing here,
    // and smoothly by the browser the rest of the way, as in the window.
    const across = Math.max(1, Math.floor(w / sourceWidth));
    const down = Math.max(1, Math.floor(h / sourceHeight));
    if (canvas.width !== sourceWidth * across || canvas.height !== sourceHeight * down) {
      canvas.width = sourceWidth * across;
      canvas.height = sourceHeight * down;
    }
    showPicture();
  }

  function showPicture() {
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, 0, canvas.width, canvas.height);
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
    if (Module._kegel_update_picture(now)) {
      const width = Module._kegel_picture_width();
      const height = Module._kegel_picture_height();
      const pixels = Module._kegel_picture();
      if (picture.width !== width || picture.height !== height) {
        picture.width = width;
        picture.height = height;
      }
      const bytes = new Uint8ClampedArray(Module.HEAPU8.buffer, pixels, width * height * 4);
      pictureContext.putImageData(new ImageData(bytes, width, height), 0, 0);
      border.style.background = '#' + Module._kegel_border_colour().toString(16).padStart(6, '0');
      if (width !== sourceWidth || height !== sourceHeight) {
        sourceWidth = width;
        sourceHeight = height;
        layOut();
      } else {
        showPicture();
      }
      probe.draws += 1;
      probe.lastDrawAt = performance.now();
    }
    clearTimeout(blinkTimer);
    const blink = Module._kegel_seconds_to_next_blink(now);
    // A little late, so the phase has surely flipped.
    if (blink >= 0) blinkTimer = setTimeout(requestDraw, blink * 1000 + 2);
  }

  // --- keys --------------------------------------------------------------

  const kCodes = {Enter: 13, NumpadEnter: 13, Escape: 27, Backspace: 8, Tab: 9};
  const kExtended = {
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
    F11: 133, F12: 134, Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77,
    End: 79, ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83,
  };
  // Keys whose use by the browser (help, reload, search, leaving the page,
  // moving the focus, scrolling) is prevented while the game has them.
  const kBrowserKeys = /^(F\d+|Backspace|Tab|Arrow\w+|Space|PageUp|PageDown|Home|End)$/;

  // The page's own keys, as the window's: Alt+Enter full screen, Ctrl+F5 a
  // picture of the screen, Ctrl+F8 sound off and on, Ctrl+F9 or Ctrl+Q quit at
  // once.  They are no keys for the program.
  function hotkeyOf(event) {
    if (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
      return toggleFullScreen;
    }
    if (!event.ctrlKey || event.altKey) return null;
    if (event.code === 'F5') return saveScreenshot;
    if (event.code === 'F8') return () => setMuted(!audio.muted);
    if (event.code === 'F9' || event.key === 'q' || event.key === 'Q') return quit;
    return null;
  }

  // Pushes the key a key press gives the program, as the window does; false
  // for a press that gives no key.
  function pushKey(event) {
    if (event.code in kCodes) {
      Module._kegel_push_code(kCodes[event.code]);
      return true;
    }
    if (event.code in kExtended) {
      Module._kegel_push_extended(kExtended[event.code]);
      return true;
    }
    // The keypad's keys are cursor keys while Num Lock is off.
    if (event.code.startsWith('Numpad') && event.key in kExtended) {
      Module._kegel_push_extended(kExtended[event.key]);
      return true;
    }
    const characters = [...event.key];
    if (characters.length !== 1) return false;
    if (event.metaKey || (event.ctrlKey && !event.altKey)) return false;
    return Module._kegel_push_character(characters[0].codePointAt(0)) !== 0;
  }

  function wakeKeyWait() {
    if (!keyWaker) return;
    const wake = keyWaker;
    keyWaker = null;
    probe.keyWait = false;
    wake();
  }

  // The player's questions to the page, Shift+F1 to Shift+F5: the game takes
  // F10 and no other function key, and Shift with it changes nothing for the
  // game, so these are never keys for the program.
  const kQuestions = {F1: 1, F2: 2, F3: 3, F4: 4, F5: 5};
  function questionOf(event) {
    if (!event.shiftKey || event.ctrlKey || event.altKey || event.metaKey) return 0;
    return kQuestions[event.code] || 0;
  }

  // The announcements, newest last; the oldest go once there are many.
  const kMostAnnouncements = 200;
  function announce(sentence) {
    const line = document.createElement('p');
    line.textContent = sentence;
    announcements.append(line);
    while (announcements.childElementCount > kMostAnnouncements) {
      announcements.firstElementChild.remove();
    }
  }

  function onKeyDown(event) {
    if (state === 'ready') {
      if (['Shift', 'Control', 'Alt', 'Meta', 'AltGraph'].includes(event.key)) return;
      event.preventDefault();
      start();
      return;
    }
    if (state !== 'running') return;
    const hotkey = hotkeyOf(event);
    if (hotkey) {
      event.preventDefault();
      if (!event.repeat) hotkey();
      return;
    }
    const question = questionOf(event);
    if (question) {
      event.preventDefault();
      if (!event.repeat) Module._kegel_ask(question);
      return;
    }
    probe.lastKeyAt = performance.now();
    const pushed = pushKey(event);
    if (pushed || kBrowserKeys.test(event.code)) event.preventDefault();
    if (pushed) wakeKeyWait();
  }

  // --- sound -------------------------------------------------------------

  // The audio output is made ready as the page loads; browsers let it sound
  // only from the player's first key or click on (start), and it rests while
  // the program is silent for a while, which costs the audio thread nothing.
  async function prepareAudio() {
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    const context = new AudioContextType({sampleRate: kSampleRate, latencyHint: 'interactive'});
    audio.context = context;
    await context.audioWorklet.addModule('speaker-worklet.js');
    audio.node = new AudioWorkletNode(context, 'kegel-speaker',
                                      {numberOfInputs: 0, outputChannelCount: [1]});
    audio.gain = context.createGain();
    audio.gain.gain.value = audio.muted ? 0 : 1;
    audio.node.connect(audio.gain).connect(context.destination);
  }

  function restAudio(resting) {
    clearTimeout(audio.restTimer);
    if (!audio.node) return;
    if (!resting) {
      audio.context.resume();
    } else {
      audio.restTimer = setTimeout(() => audio.context.suspend(), kRestMilliseconds);
    }
  }

  function setMuted(muted) {
    audio.muted = muted;
    if (audio.gain) audio.gain.gain.value = muted ? 0 : 1;
    muteButton.textContent = muted ? 'Geluid aan' : 'Geluid uit';
  }

  function pumpSound() {
    Module._kegel_pump_sound(performance.now() / 1000);
  }

  // --- files -------------------------------------------------------------

  function bytesToText(bytes) {
    let text = '';
    for (const byte of bytes) text += String.fromCharCode(byte);
    return text;
  }

  function textToBytes(text) {
    return Uint8Array.from(text, (ch) => ch.charCodeAt(0) & 0xFF);
  }

  function savedFile(name) {
    try {
      return window.localStorage.getItem(kStoragePrefix + name);
    } catch (error) {
      return null;
    }
  }

  // The game directory in the program's file system: the shipped files, with
  // the colours saved in an earlier visit over them.  The program saves a file
  // by writing a temporary file beside it and renaming it over the old one;
  // the rename first stores the new contents in the page's storage as one
  // item, which is either the old or the new file and never a mix.  When that
  // fails the rename fails, the old file stays, and the program's error trap
  // hears of it as of a failed save on a disk.
  function prepareGameDirectory() {
    const FS = Module.FS;
    FS.mkdir(kGameDirectory);
    for (const name of kGameFiles) {
      FS.writeFile(kGameDirectory + '/' + name, FS.readFile(kShippedDirectory + '/' + name));
      const saved = savedFile(name);
      if (saved !== null) FS.writeFile(kGameDirectory + '/' + name, textToBytes(saved));
    }
    const directory = FS.lookupPath(kGameDirectory).node;
    const operations = directory.node_ops;
    directory.node_ops = Object.assign({}, operations, {
      rename(node, newDirectory, newName) {
        if (newDirectory === directory && kGameFiles.includes(newName)) {
          const contents = node.contents ? node.contents.subarray(0, node.usedBytes) : [];
          try {
            window.localStorage.setItem(kStoragePrefix + newName, bytesToText(contents));
          } catch (error) {
            throw new FS.ErrnoError(kNoSpace);
          }
        }
        operations.rename(node, newDirectory, newName);
      },
    });
  }

  function resetColours(event) {
    event.preventDefault();
    try {
      window.localStorage.removeItem(kStoragePrefix + 'KLEUR');
    } catch (error) {
      // Nothing was stored.
    }
    if (state !== 'loading' && state !== 'unsupported') {
      Module.FS.writeFile(kGameDirectory + '/KLEUR', Module.FS.readFile(kShippedDirectory + '/KLEUR'));
    }
    resetLink.textContent = 'Kleuren teruggezet (vanaf het volgende spel)';
    setTimeout(() => { resetLink.textContent = 'Kleuren terugzetten'; }, 3000);
  }

  // --- running -----------------------------------------------------------

  // The screen at its own size as a PNG file, as the headless program's png.
  function saveScreenshot() {
    picture.toBlob((blob) => {
      if (!blob) return;
      const stamp = new Date().toISOString().replace(/\D/g, '').slice(0, 14);
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = `kegelrace-${stamp}.png`;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }, 'image/png');
  }

  // Ends the program at its next wait.
  function quit() {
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
    // Still within the key press or click that allows the sound.
    if (audio.context) audio.context.resume();
    await audio.ready;
    setState('running');
    controls.hidden = false;
    const soundOn = audio.node !== null;
    quitting = false;
    Module.ccall('kegel_start', 'number', ['number'], [soundOn ? 1 : 0], {async: true})
        .then(ended, (error) => {
          lastReport = String(error);
          ended(1);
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
    restAudio(true);
    clearTimeout(blinkTimer);
    const again = document.createElement('button');
    again.type = 'button';
    again.textContent = 'Opnieuw beginnen';
    again.addEventListener('click', (event) => {
      event.stopPropagation();
      start();
    });
    showMessage('Het spel is afgelopen.', status === 0 ? '' : lastReport, again);
    again.focus();
  }

  // What the program calls (page_bridge.js).
  const page = {
    waitForKey(wake) {
      keyWaker = wake;
      probe.keyWait = true;
    },
    screenChanged: requestDraw,
    sound(samples) {
      const chunk = samples.slice();
      if (probe.soundTap) probe.soundTap.push(chunk.slice());
      if (audio.node) audio.node.port.postMessage(chunk, [chunk.buffer]);
    },
    soundBusy(busy) {
      probe.soundBusy = busy;
      clearInterval(pumpTimer);
      pumpTimer = busy ? setInterval(pumpSound, kPumpMilliseconds) : 0;
      restAudio(!busy);
    },
    quitting: () => quitting,
    report(sentence) {
      lastReport = sentence;
      console.error('kegelrace: ' + sentence);
    },
    announce,
  };

  probe.screenText = () =>
    state === 'running' ? Module.UTF8ToString(Module._kegel_screen_text()) : '';
  probe.startSoundTap = () => { probe.soundTap = []; };

  // --- loading -----------------------------------------------------------

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    unsupported('Deze browser kan Kegelrace niet spelen: hij kent geen WebAssembly.');
    return;
  }
  if (!(window.AudioContext || window.webkitAudioContext)) {
    unsupported('Deze browser kan Kegelrace niet spelen: hij kent geen Web Audio.');
    return;
  }

  window.Module = {
    page,
    noInitialRun: true,
    onRuntimeInitialized() {
      prepareGameDirectory();
      // Without the worklet (an address other than https:// or this machine)
      // the game plays on without sound, as the window does without a device.
      audio.ready = prepareAudio().catch((error) => {
        console.warn('kegelrace: no sound (' + error + '); the game plays on without it');
        audio.node = null;
        muteButton.textContent = 'Geen geluid';
        muteButton.disabled = true;
      });
      setState('ready');
      layOut();
      showMessage('klik of druk op een toets');
      probe.readyAt = performance.now();
    },
  };
  window.addEventListener('keydown', onKeyDown);
  message.addEventListener('click', () => { if (state === 'ready') start(); });
  canvas.addEventListener('click', () => start());
  window.addEventListener('resize', () => { if (state !== 'loading') layOut(); });
  document.addEventListener('fullscreenchange', () => { if (state !== 'loading') layOut(); });
  for (const control of [muteButton, fullscreenButton, resetLink]) {
    // The buttons never take the keyboard away from the game.
    control.addEventListener('mousedown', (event) => event.preventDefault());
  }
  muteButton.addEventListener('click', () => setMuted(!audio.muted));
  fullscreenButton.addEventListener('click', toggleFullScreen);
  resetLink.addEventListener('click', resetColours);
  const script = document.createElement('script');
  script.src = 'kegelrace.js';
  document.body.append(script);
})();

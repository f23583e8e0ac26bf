// The keyboard: the key a key press gives the program, as the window gives
// it, and the page's own keys.

import {kCharacterCodes, kScanCodes} from './key_codes.js';

// The program's word for the key of a browser's key code: the keys that are
// characters, and the extended keys.
const kCharacterWords = {Enter: 'enter', NumpadEnter: 'enter', Escape: 'esc',
  Backspace: 'backspace', Tab: 'tab'};
const kExtendedWords = {
  F1: 'f1', F2: 'f2', F3: 'f3', F4: 'f4', F5: 'f5', F6: 'f6', F7: 'f7', F8: 'f8', F9: 'f9',
  F10: 'f10', F11: 'f11', F12: 'f12', Home: 'home', ArrowUp: 'up', PageUp: 'pgup',
  ArrowLeft: 'left', ArrowRight: 'right', End: 'end', ArrowDown: 'down', PageDown: 'pgdn',
  Insert: 'ins', Delete: 'del',
};
const wordOf = (table, code) => (Object.hasOwn(table, code) ? table[code] : null);
// Keys whose use by the browser (help, reload, search, leaving the page,
// moving the focus, scrolling) is prevented while the game has them.
export const kBrowserKeys = /^(F\d+|Backspace|Tab|Arrow\w+|Space|PageUp|PageDown|Home|End)$/;
export const kModifiers = ['Shift', 'Control', 'Alt', 'Meta', 'AltGraph'];

// The page's own keys, as the window's: Alt+Enter full screen, Ctrl+F1 help,
// Ctrl+F5 a picture of the screen, Ctrl+F8 sound off and on, Ctrl+F9 or
// Ctrl+Q quit at once.  They are no keys for the program.  `actions` holds
// what each does; the result is the action of `event`, or null.
export function hotkeyOf(event, actions) {
  if (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
    return actions.fullScreen;
  }
  if (!event.ctrlKey || event.altKey) return null;
  if (event.code === 'F1') return actions.help;
  if (event.code === 'F5') return actions.screenshot;
  if (event.code === 'F8') return actions.sound;
  if (event.code === 'F9' || event.key === 'q' || event.key === 'Q') return actions.quit;
  return null;
}

// The player's questions to the page, Shift+F1 to Shift+F5 (1 to 5), or 0:
// the game takes F10 and no other function key, and Shift with one changes
// nothing for it, so these are never keys for the program.
const kQuestions = {F1: 1, F2: 2, F3: 3, F4: 4, F5: 5};
export function questionOf(event) {
  if (!event.shiftKey || event.ctrlKey || event.altKey || event.metaKey) return 0;
  return kQuestions[event.code] || 0;
}

// Pushes the key a key press gives the program, as the window does; false
// for a press that gives no key.
export function pushKeyOf(module, event) {
  const word = wordOf(kCharacterWords, event.code) || wordOf(kExtendedWords, event.code) ||
      // The keypad's keys are cursor keys while Num Lock is off.
      (event.code.startsWith('Numpad') ? wordOf(kExtendedWords, event.key) : null);
  if (word) return pushWord(module, word);
  const characters = [...event.key];
  if (characters.length !== 1) return false;
  if (event.metaKey || (event.ctrlKey && !event.altKey)) return false;
  return module._kegel_push_character(characters[0].codePointAt(0)) !== 0;
}

// Pushes the key of a protocol key name ("j", "esc", "f10", "space"); false
// for a name the page has no key for.
export function pushKeyNamed(module, name) {
  if (pushWord(module, name)) return true;
  if ([...name].length === 1) return module._kegel_push_character(name.codePointAt(0)) !== 0;
  return false;
}

// Pushes the key of one of the program's key words; false for another name.
function pushWord(module, word) {
  if (Object.hasOwn(kCharacterCodes, word)) {
    module._kegel_push_code(kCharacterCodes[word]);
    return true;
  }
  if (Object.hasOwn(kScanCodes, word)) {
    module._kegel_push_extended(kScanCodes[word]);
    return true;
  }
  return false;
}

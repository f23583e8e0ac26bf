// The keyboard: the key a key press gives the program, as the window gives
// it, and the page's own keys.

const kCodes = {Enter: 13, NumpadEnter: 13, Escape: 27, Backspace: 8, Tab: 9};
const kExtended = {
  F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
  F11: 133, F12: 134, Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77,
  End: 79, ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83,
};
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
  if (event.code in kCodes) {
    module._kegel_push_code(kCodes[event.code]);
    return true;
  }
  if (event.code in kExtended) {
    module._kegel_push_extended(kExtended[event.code]);
    return true;
  }
  // The keypad's keys are cursor keys while Num Lock is off.
  if (event.code.startsWith('Numpad') && event.key in kExtended) {
    module._kegel_push_extended(kExtended[event.key]);
    return true;
  }
  const characters = [...event.key];
  if (characters.length !== 1) return false;
  if (event.metaKey || (event.ctrlKey && !event.altKey)) return false;
  return module._kegel_push_character(characters[0].codePointAt(0)) !== 0;
}

// Pushes the key of a protocol key name ("j", "esc", "f10", "space"); false
// for a name the page has no key for.
export function pushKeyNamed(module, name) {
  const codes = {space: 32, enter: 13, esc: 27, backspace: 8, tab: 9};
  if (name in codes) {
    module._kegel_push_code(codes[name]);
    return true;
  }
  const functionKey = /^f(\d+)$/.exec(name);
  if (functionKey && Number(functionKey[1]) >= 1 && Number(functionKey[1]) <= 10) {
    module._kegel_push_extended(58 + Number(functionKey[1]));
    return true;
  }
  if ([...name].length === 1) return module._kegel_push_character(name.codePointAt(0)) !== 0;
  return false;
}

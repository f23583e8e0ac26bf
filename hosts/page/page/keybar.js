// The keys on the screen: buttons for what the program asks now, built from
// its own description of the question ("KIND SEAT KEYS"), and a real text
// field where it asks for a name, so a touch screen brings up its keyboard.

// "throw 1 k,f10,any" as its parts.
export function parseQuestion(line) {
  const [kind = 'none', seat = '0', keys = '-'] = line.split(' ');
  const names = keys === '-' ? [] : keys.split(',');
  return {
    kind, seat: Number(seat), line,
    keys: names.filter((name) => name !== 'any' && name !== 'text'),
    any: names.includes('any'),
    text: names.includes('text'),
  };
}

const kWords = {
  j: 'Ja (J)', n: 'Nee (N)', k: 'Kleuren (k)', s: 'Opslaan (s)', f10: 'Stoppen (F10)',
  esc: 'Terug (Esc)', enter: 'Enter',
};
const kSixWords = {1: '1: nieuwe pion', 2: '2: verzetten'};
const kColourNames = {1: 'randen', 2: 'bord', 3: 'tekst', 4: 'achtergrond', 5: 'zwart'};

function anyWord(question) {
  if (question.kind === 'throw' && question.keys.includes('k')) return 'Gooien';
  return 'Verder';
}

// The buttons of a question: {label, key, title, any}; a letter asked in both
// cases is one button.
export function buttonsFor(question) {
  const buttons = [];
  if (question.any) buttons.push({label: anyWord(question), key: 'space', any: true});
  // The adjusting prompt of the colour settings takes 4 and 6, its arrows.
  const adjusting = question.kind === 'colours' && !question.keys.includes('1');
  const seen = new Set();
  for (const name of question.keys) {
    const key = name.length === 1 ? name.toLowerCase() : name;
    if (seen.has(key)) continue;
    seen.add(key);
    const button = {label: kWords[key] || key.toUpperCase(), key, title: ''};
    if (question.kind === 'six' && key in kSixWords) button.label = kSixWords[key];
    if (question.kind === 'colours' && !adjusting && key in kColourNames) {
      button.title = kColourNames[key];
    }
    if (adjusting && key === '4') button.label = '\u25C0';
    if (adjusting && key === '6') button.label = '\u25B6';
    buttons.push(button);
  }
  return buttons;
}

export class KeyBar {
  // `push(name)` gives the program a key by its protocol name and wakes it;
  // `type(character)` types a character of the name (false when it has no
  // key); `typedLine()` is the name the program has so far, while it waits
  // (else null); `answerer(seat)` says who answers a question of `seat`
  // when it is not the person at this screen ({who: sentence, keep: the
  // key names this screen still offers}), else null.
  constructor({push, type, typedLine, answerer}) {
    this.push = push;
    this.type = type;
    this.typedLine = typedLine;
    this.answerer = answerer;
    this.shown = true;
    this.keys = document.getElementById('keys');
    this.form = document.getElementById('name');
    this.field = document.getElementById('name-field');
    this.question = parseQuestion('none 0 -');
    this.sent = '';
    // A touch or a mouse button is down on the keys: the click that ends it is
    // no key of its own (it may land on the next question's button).
    this.pointing = false;
    this.keys.addEventListener('pointerdown', () => { this.pointing = true; }, true);
    this.keys.addEventListener('pointercancel', () => { this.pointing = false; });
    window.addEventListener('click', () => { this.pointing = false; });
    this.form.addEventListener('submit', (event) => {
      event.preventDefault();
      this.push('enter');
    });
    this.field.addEventListener('input', () => this.typeField());
    this.field.addEventListener('keydown', (event) => {
      // Enter ends the name as the form's button does; the field's other
      // keys reach the program through what they change in the field.
      if (event.key === 'Enter') {
        event.preventDefault();
        this.push('enter');
      }
    });
  }

  // The keys show (after a touch) or hide (at a physical key).
  setShown(shown) {
    this.shown = shown;
    this.keys.hidden = !shown;
    this.form.hidden = !shown || !this.naming();
    if (!shown && document.activeElement === this.field) this.field.blur();
  }

  naming() {
    return this.question.text && !this.answerer(this.question.seat);
  }

  // Whether a tap on the picture is a key now: where any key will do, and
  // this screen answers.
  tapAnswers() {
    return this.question.any && !this.answerer(this.question.seat);
  }

  // The program asks `line` now ("none 0 -" between key waits).
  ask(line) {
    const question = parseQuestion(line);
    if (question.kind === 'none') {
      // Busy: the last keys stay, dimmed, so nothing jumps around.
      this.keys.classList.add('busy');
      for (const button of this.keys.querySelectorAll('button')) button.disabled = true;
      this.question = question;
      return;
    }
    const wasName = this.question.text && this.question.seat === question.seat;
    this.question = question;
    this.keys.classList.remove('busy');
    const elsewhere = this.answerer(question.seat);
    const buttons = buttonsFor(question).filter((button) => !elsewhere ||
                                                            elsewhere.keep.includes(button.key));
    const nodes = [];
    if (elsewhere) {
      const who = document.createElement('div');
      who.className = 'who';
      who.textContent = elsewhere.who;
      nodes.push(who);
    }
    for (const button of buttons) nodes.push(this.buttonOf(button));
    this.keys.replaceChildren(...nodes);
    const naming = this.naming();
    const focused = document.activeElement === this.field;
    this.form.hidden = !naming || !this.shown;
    if (naming && !wasName) {
      this.sent = this.typedLine() ?? '';
      this.field.value = this.sent;
    }
    if (naming && this.shown && !focused) this.field.focus({preventScroll: true});
    if (!naming && focused) this.field.blur();
  }

  buttonOf({label, key, title, any}) {
    const button = document.createElement('button');
    button.type = 'button';
    button.tabIndex = -1;
    button.textContent = label;
    button.dataset.key = key;
    if (title) button.title = title;
    if (any) button.className = 'any';
    // At the touch itself, so the key comes at once; a click without a touch
    // or a mouse button before it (from assistive software) works too.
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      if (!button.disabled) this.push(key);
    });
    button.addEventListener('click', () => {
      if (this.pointing) {
        this.pointing = false;
      } else if (!button.disabled) {
        this.push(key);
      }
    });
    return button;
  }

  // The field has changed: the keys that change the typed name to match it,
  // from where the two part (the program's own name when it waits, else what
  // was sent).
  typeField() {
    const value = this.field.value;
    const from = this.typedLine() ?? this.sent;
    let same = 0;
    while (same < value.length && same < from.length && value[same] === from[same]) ++same;
    let accepted = from.slice(0, same);
    for (let i = from.length; i > same; --i) this.push('backspace');
    for (const character of value.slice(same)) {
      if (this.type(character)) accepted += character;
    }
    this.sent = accepted;
    if (accepted !== value) this.field.value = accepted;
  }
}

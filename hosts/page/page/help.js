// The help over the page: the keys of the game and of the page, as the
// program's help text gives them.  The arrows, Page Up and Page Down, Home and
// End scroll it where it is longer than the page (a phone), and so does a
// finger that moves on it; any other key or a tap closes it, and that key or
// tap does nothing else.

// Where each scroll key takes the help: a line on, a page less a line on, or
// to an end.
const kLine = 40;
const kScrollKeys = {
  ArrowDown: (help) => help.scrollTop + kLine,
  ArrowUp: (help) => help.scrollTop - kLine,
  PageDown: (help) => help.scrollTop + help.clientHeight - kLine,
  PageUp: (help) => help.scrollTop - help.clientHeight + kLine,
  Home: () => 0,
  End: (help) => help.scrollHeight,
};

export class Help {
  constructor({element, text, closed}) {
    this.element = element;
    this.text = text;
    this.closed = closed;
    this.built = false;
    // Seen before everything else of the page, so nothing else sees them.
    window.addEventListener('keydown', (event) => this.swallow(event, true), true);
    window.addEventListener('keyup', (event) => this.swallow(event, false), true);
    // A tap closes it as it ends; a touch that the browser takes for
    // scrolling (it cancels the pointer) does not.
    window.addEventListener('pointerdown', (event) => {
      if (this.open) this.pointer = event.pointerId;
      this.swallow(event, false);
    }, true);
    window.addEventListener('pointerup', (event) => {
      this.swallow(event, this.pointer !== undefined && event.pointerId === this.pointer);
    }, true);
    window.addEventListener('pointercancel', () => { this.pointer = undefined; }, true);
    window.addEventListener('click', (event) => this.swallow(event, false), true);
  }

  get open() {
    return !this.element.hidden;
  }

  show() {
    if (!this.built) this.build();
    this.element.hidden = false;
    this.element.scrollTop = 0;
    // Focused, so that a screen reader reads it and the keys scroll it.
    this.element.focus({preventScroll: true});
  }

  // The sections of the text: a title line, then "KEYS<tab>MEANING" lines.
  build() {
    const nodes = [];
    for (const section of this.text().trim().split('\n\n')) {
      const [title, ...lines] = section.split('\n');
      const heading = document.createElement('h2');
      heading.textContent = title;
      const table = document.createElement('table');
      for (const line of lines) {
        const row = table.insertRow();
        for (const part of line.split('\t')) row.insertCell().textContent = part;
      }
      nodes.push(heading, table);
    }
    this.element.replaceChildren(...nodes);
    this.built = true;
  }

  // While the help is open, a key press or a tap closes it and goes no
  // further; so does the rest of that press (its release, its click).
  swallow(event, closes) {
    const rest = this.rest;
    const partOfRest = rest && (event.type === 'click' || event.code === rest.code ||
                                (event.pointerId !== undefined && event.pointerId === rest.pointer));
    if (!this.open && !partOfRest) return;
    if (event.type === 'keydown' && ['Shift', 'Control', 'Alt', 'Meta'].includes(event.key)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (!this.open) {
      if (event.type === 'click' || event.type === 'keyup') this.rest = null;
      return;
    }
    if (!closes) return;
    const scroll = event.type === 'keydown' && kScrollKeys[event.key];
    if (scroll) {
      this.element.scrollTop = scroll(this.element);
      return;
    }
    if (document.activeElement === this.element) this.element.blur();
    this.pointer = undefined;
    this.element.hidden = true;
    this.rest = {code: event.code, pointer: event.pointerId};
    clearTimeout(this.restTimer);
    this.restTimer = setTimeout(() => { this.rest = null; }, 1000);
    this.closed();
  }
}

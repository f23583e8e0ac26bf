// The help over the picture: the keys of the game and of the page, as the
// program's help text gives them.  Any key or tap closes it, and that key or
// tap does nothing else.

export class Help {
  constructor({element, text, closed}) {
    this.element = element;
    this.text = text;
    this.closed = closed;
    this.built = false;
    // Seen before everything else of the page, so nothing else sees them.
    window.addEventListener('keydown', (event) => this.swallow(event, true), true);
    window.addEventListener('keyup', (event) => this.swallow(event, false), true);
    window.addEventListener('pointerdown', (event) => this.swallow(event, true), true);
    for (const type of ['pointerup', 'click']) {
      window.addEventListener(type, (event) => this.swallow(event, false), true);
    }
  }

  get open() {
    return !this.element.hidden;
  }

  show() {
    if (!this.built) this.build();
    this.element.hidden = false;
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

  // While the help is open, a key press or a touch closes it and goes no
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
    this.element.hidden = true;
    this.rest = {code: event.code, pointer: event.pointerId};
    clearTimeout(this.restTimer);
    this.restTimer = setTimeout(() => { this.rest = null; }, 1000);
    this.closed();
  }
}

// The start panel: before the first key the page offers what the command line
// offers, how many computer players and at what level, and the sound.  The
// choice is also in the address (?computer=3&level=good&sound=off), so a link
// can start a game against the computer; the address follows the panel.  In a
// room of the game server only the sound is this page's choice: the room's
// players are its people, and the seats they leave free are given to the
// computer in the room's line.  Outside a room it also offers to make a room
// and to join one by its short code.

const kMostComputers = 4;
const kLevels = {good: 'goed', easy: 'makkelijk'};

// The choice an address's query gives (in a room only the sound), and a
// sentence for each part of it that is not understood (that part is then left
// at its default).
export function choiceFromAddress(search, inRoom = false) {
  const query = new URLSearchParams(search);
  const choice = {computers: 0, level: 'good', sound: true, problems: []};
  if (!inRoom && query.has('computer')) {
    const text = query.get('computer');
    const count = /^\d$/.test(text) ? Number(text) : NaN;
    if (count >= 0 && count <= kMostComputers) {
      choice.computers = count;
    } else {
      choice.problems.push(`computer=${text} in het adres is geen aantal van 0 tot 4.`);
    }
  }
  if (!inRoom && query.has('level')) {
    const text = query.get('level');
    const levels = text.split(',');
    const fits = levels.length === 1 || levels.length === choice.computers;
    if (levels.every((level) => level in kLevels) && fits) {
      choice.level = text;
    } else {
      choice.problems.push(`level=${text} in het adres is geen niveau: good of easy, ` +
                           'of een per computerspeler (good,easy).');
    }
  }
  if (query.has('sound')) {
    const text = query.get('sound');
    if (text === 'on' || text === 'off') {
      choice.sound = text === 'on';
    } else {
      choice.problems.push(`sound=${text} in het adres is geen on of off.`);
    }
  }
  return choice;
}

function select(id, words, value) {
  const element = document.createElement('select');
  element.id = id;
  for (const [optionValue, word] of Object.entries(words)) {
    element.add(new Option(word, optionValue, false, optionValue === String(value)));
  }
  return element;
}

function labelled(text, control) {
  const label = document.createElement('label');
  label.append(text, control);
  return label;
}

export class StartPanel {
  // `together`: nodes for playing with others (not in a room).
  constructor({message, choice, start, inRoom = false, together = []}) {
    this.message = message;
    this.together = together;
    this.choice = choice;
    this.start = start;
    this.inRoom = inRoom;
  }

  // The panel's elements in the page's message.
  show() {
    const choice = this.choice;
    const heading = document.createElement('div');
    heading.textContent = 'Kegelrace';
    const counts = {0: 'geen'};
    for (let count = 1; count <= kMostComputers; ++count) counts[count] = String(count);
    this.computers = select('computers', counts, choice.computers);
    const levels = {...kLevels};
    if (!(choice.level in levels)) levels[choice.level] = choice.level;
    this.level = select('level', levels, choice.level);
    this.sound = select('sound', {on: 'aan', off: 'uit'}, choice.sound ? 'on' : 'off');
    const play = document.createElement('button');
    play.id = 'play';
    play.type = 'button';
    play.textContent = 'Spelen';
    const hint = document.createElement('div');
    hint.className = 'detail';
    hint.textContent = 'klik of druk op een toets';
    const nodes = [heading];
    if (!this.inRoom) {
      nodes.push(labelled('Computerspelers', this.computers), labelled('Niveau', this.level));
    }
    nodes.push(labelled('Geluid', this.sound), play, hint, ...this.together);
    for (const problem of choice.problems) {
      const line = document.createElement('div');
      line.className = 'problem';
      line.textContent = problem;
      nodes.push(line);
    }
    this.message.replaceChildren(...nodes);
    this.message.hidden = false;
    const controls = this.inRoom ? [this.sound] : [this.computers, this.level, this.sound];
    for (const control of controls) {
      control.addEventListener('change', () => this.changed());
      control.addEventListener('click', (event) => event.stopPropagation());
    }
    play.addEventListener('click', (event) => {
      event.stopPropagation();
      this.start();
    });
  }

  changed() {
    const choice = this.choice;
    if (!this.inRoom) {
      choice.computers = Number(this.computers.value);
      choice.level = this.level.value;
    }
    // A list of levels fits only its number of computer players.
    if (choice.level.includes(',') && choice.level.split(',').length !== choice.computers) {
      choice.level = 'good';
      this.level.value = 'good';
    }
    choice.sound = this.sound.value === 'on';
    choice.problems = [];
    const query = new URLSearchParams(window.location.search);
    query.delete('computer');
    query.delete('level');
    query.delete('sound');
    if (choice.computers > 0) {
      query.set('computer', String(choice.computers));
      query.set('level', choice.level);
    }
    if (!choice.sound) query.set('sound', 'off');
    const search = query.toString();
    history.replaceState(null, '', window.location.pathname + (search ? '?' + search : ''));
  }
}

// Playing together through the game server: making a room and joining one
// by its short code from the start panel, and the invitation a room's page
// shows while seats are free (the link to copy or share, its QR code and the
// short code to read out).

// A short code as people type it: six of the letters and digits the server
// uses, in either case, spaces and dashes aside.
export function normalJoinCode(text) {
  const code = text.replace(/[\s-]/g, '').toLowerCase();
  return /^[a-hj-km-np-z2-9]{6}$/.test(code) ? code : '';
}

// Goes to the room an address of the server leads to (/?room=new makes one,
// /?join=CODE finds one); the sentence that says why not when it leads
// nowhere.  Asked by fetch, so that an installed page, whose own files answer
// its addresses, still reaches the server.
export async function goToRoom(target) {
  let response;
  try {
    response = await fetch(target, {cache: 'no-store'});
  } catch (error) {
    return 'Geen verbinding met de server.';
  }
  const room = new URL(response.url).searchParams.get('room');
  if (response.ok && response.redirected && room && room !== 'new') {
    window.location.replace(window.location.pathname + '?room=' + room);
    return '';
  }
  if (response.status === 404) return 'Er is geen kamer met deze code.';
  if (response.status === 429 || response.status === 503) return (await response.text()).trim();
  return 'Deze pagina kan hier geen kamer maken: dat kan alleen op een Kegelrace-server.';
}

// The address `/?join=CODE` as the page's own files answered it (an installed
// page): on to its room; a sentence when it leads nowhere, else ''.
export async function followJoinAddress(search) {
  const query = new URLSearchParams(search);
  if (!query.has('join')) return '';
  const code = normalJoinCode(query.get('join'));
  if (!code) return 'Dat is geen code van een kamer.';
  return goToRoom('/?join=' + code);
}

function button(id, text, action) {
  const element = document.createElement('button');
  element.type = 'button';
  element.id = id;
  element.textContent = text;
  element.addEventListener('click', (event) => {
    event.stopPropagation();
    action(element);
  });
  return element;
}

// The start panel's "Samen spelen" and "Meedoen": nodes for the panel, and a
// line where what went wrong is said.
export function togetherNodes() {
  const problem = document.createElement('div');
  problem.className = 'problem';
  problem.id = 'together-problem';
  const tell = (sentence) => { problem.textContent = sentence; };
  const make = button('make-room', 'Samen spelen', async (element) => {
    element.disabled = true;
    tell(await goToRoom('/?room=new'));
    element.disabled = false;
  });
  const form = document.createElement('form');
  form.id = 'join';
  const field = document.createElement('input');
  field.id = 'join-code';
  field.type = 'text';
  field.autocomplete = 'off';
  field.spellcheck = false;
  field.autocapitalize = 'characters';
  field.maxLength = 9;
  field.placeholder = 'CODE';
  field.setAttribute('aria-label', 'Code van een kamer');
  const go = document.createElement('button');
  go.type = 'submit';
  go.id = 'join-button';
  go.textContent = 'Meedoen';
  form.append(field, go);
  for (const element of [form, field, go]) {
    element.addEventListener('click', (event) => event.stopPropagation());
    element.addEventListener('keydown', (event) => event.stopPropagation());
  }
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const code = normalJoinCode(field.value);
    if (!code) {
      tell('Een code heeft zes letters en cijfers.');
      return;
    }
    go.disabled = true;
    tell(await goToRoom('/?join=' + code));
    go.disabled = false;
  });
  return [make, form, problem];
}

// The invitation of a room, in the bar: shown while `show` is given one.
export class Invite {
  constructor(element) {
    this.element = element;
    this.shown = '';
  }

  // `invite`: {room, join} while seats are free, else null.
  show(invite) {
    const key = invite ? invite.room + ' ' + invite.join : '';
    if (key === this.shown) return false;
    this.shown = key;
    this.element.hidden = !invite;
    if (!invite) {
      this.element.replaceChildren();
      return true;
    }
    const link = window.location.origin + '/?join=' + invite.join;
    const code = document.createElement('div');
    code.className = 'code';
    code.textContent = invite.join.toUpperCase();
    code.setAttribute('aria-label', 'Code: ' + invite.join.toUpperCase().split('').join(' '));
    const picture = document.createElement('img');
    picture.className = 'qr';
    picture.alt = 'QR-code van de uitnodiging';
    picture.src = '/invite.svg?join=' + invite.join;
    const address = document.createElement('div');
    address.className = 'link';
    address.textContent = link;
    const nodes = [code, picture, address];
    if (navigator.clipboard) {
      nodes.push(button('copy-link', 'Link kopi\u00ebren', (element) => {
        const tell = (text) => { element.textContent = text; };
        navigator.clipboard.writeText(link).then(() => tell('Gekopieerd'),
                                                 () => tell('Niet gekopieerd'));
      }));
    }
    if (navigator.share) {
      nodes.push(button('share-link', 'Delen', () => {
        navigator.share({title: 'Kegelrace', text: 'Speel mee: code ' + invite.join.toUpperCase(),
                         url: link}).catch(() => {});
      }));
    }
    const heading = document.createElement('div');
    heading.textContent = 'Nodig uit: scan, deel de link of zeg de code';
    this.element.replaceChildren(heading, ...nodes);
    for (const control of this.element.querySelectorAll('button')) {
      control.tabIndex = -1;
      control.addEventListener('mousedown', (event) => event.preventDefault());
    }
    return true;
  }
}

// The page as a seat or a spectator of a room of the game server, at
// /?room=CODE (with &watch=1 to watch): the room's screen and sound come over
// a WebSocket and are drawn and played by the page's own display and
// synthesizer; the page sends its keys, and says what the room asks and what
// happens in its game in the page's live region.  A dropped connection is
// taken up again by itself, with a growing pause, and the seat's token (kept
// in the browser) brings the page back to its seat.  A browser sees nothing of
// a network that has gone silent, so the page pings the room and takes a
// connection whose ping goes unanswered for gone, well within the room's own
// timeout (30 s by default), after which the room holds the seat.
'use strict';

(function () {
  const kTokenPrefix = 'kegelrace/room/';
  const kFirstPause = 500;
  const kLongestPause = 10000;
  // A ping this often while connected; one unanswered by the next, or a
  // connection not open within as long, is given up.
  const kHeartbeat = 10000;
  const kSound = 0x54;  // 'T': a sound message
  const kKindNames = {
    opening: 'de opening', title: 'de titel', exit: 'het slotscherm', count: 'het aantal spelers',
    name: 'een naam', throw: 'een worp', pawn: 'een pion', six: 'een zes', colours: 'de kleuren',
    quit: 'stoppen', again: 'nog een keer',
  };

  const query = new URLSearchParams(window.location.search);
  const code = query.get('room') || '';
  const watching = query.get('watch') === '1';
  const room = {wanted: /^[a-z0-9]{1,24}$/.test(code)};
  window.KegelRoom = room;
  if (!room.wanted) return;

  // What tests look at.
  const probe = {connected: false, seat: -1, question: '', asked: 0, seats: '', events: [],
                 said: [], connects: 0, screens: 0, pings: 0, ended: false};
  room.probe = probe;

  let Module = null;
  let hooks = null;
  let socket = null;
  let seat = -1;
  let lastEvent = 0;
  let pause = kFirstPause;
  let finished = false;
  let retryTimer = 0;
  let beatTimer = 0;
  let openTimer = 0;
  let heardAt = 0;
  let pingedAt = 0;
  // The room's game has begun (its first event, or a question of play): the
  // seats are no longer given to the computer.
  let started = false;
  // The events that come before the question as the page first joins are the
  // game so far: learnt, not said.
  let catchingUp = false;
  let question = {kind: 'none', seat: 0};
  let seats = [];
  // The players' names as the room tells them (seat 1 first), and the room's
  // short code for its invitation.
  const names = ['', '', '', ''];
  let joinCode = '';
  // This page's person has asked to play again, to be sent once connected.
  let wantAgain = false;
  let notice = '';
  let noticeTimer = 0;
  let shownHeight = 0;
  const bar = document.getElementById('room');

  function storedToken() {
    try {
      return window.localStorage.getItem(kTokenPrefix + code) || '';
    } catch (error) {
      return '';
    }
  }

  function storeToken(token) {
    try {
      window.localStorage.setItem(kTokenPrefix + code, token);
    } catch (error) {
      // Without storage the seat is kept only while the page stays open.
      room.token = token;
    }
  }

  function say(text) {
    notice = text;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => { notice = ''; showStatus(); }, 2500);
    showStatus();
  }

  // A seat's player by name once the game has one, else by number.
  function who(asked) {
    return names[asked - 1] || 'speler ' + asked;
  }

  // The seat that answers the table's questions: the lowest whose person is
  // there (seat 1 until the room has said who is), else none (0): the
  // computer answers them.
  function tableSeat() {
    return seats.length === 0 ? 1 : seats.indexOf('person') + 1;
  }

  // The seat that answers a question of `asked` (0: the table's).
  function answering(asked) {
    return asked === 0 ? tableSeat() : asked;
  }

  function showStatus() {
    bar.replaceChildren();
    const parts = ['Kamer ' + code];
    if (seat > 0) parts.push('jij bent ' + who(seat));
    if (seat === 0) parts.push('je kijkt mee');
    if (!probe.connected && !finished) parts.push('verbinden...');
    if (probe.ended) {
      parts.push('het spel is afgelopen');
    } else if (question.kind !== 'none') {
      const asked = answering(question.seat);
      if (seat > 0 && asked === seat) {
        parts.push('jij bent aan de beurt (' + (kKindNames[question.kind] || '') + ')');
      } else if (asked === 0) {
        parts.push('de computer is aan de beurt');
      } else {
        parts.push(who(asked) + ' is aan de beurt');
      }
    }
    if (notice) parts.push(notice);
    const line = document.createElement('span');
    line.textContent = parts.join(' \u00b7 ');
    bar.append(line);
    // Who answers the table's questions may give the seats nobody has taken
    // to the computer, until the game begins (seat 2 to 4: the first is
    // always a person's).
    if (seat > 0 && seat === tableSeat() && !started && !probe.ended) {
      seats.forEach((holder, index) => {
        if (holder !== 'free' || index === 0) return;
        const button = document.createElement('button');
        button.type = 'button';
        button.tabIndex = -1;
        button.textContent = 'computer op plaats ' + (index + 1);
        button.addEventListener('mousedown', (event) => event.preventDefault());
        button.addEventListener('click', () => send('1 computer ' + (index + 1)));
        bar.append(button);
      });
    }
    // While seats are free, the table's person and the watchers (a big screen
    // for all to see) show how to come in.
    if (hooks) {
      const inviting = !probe.ended && !started && seats.includes('free') &&
                       (seat === 0 || (seat > 0 && seat === tableSeat()));
      hooks.invite(inviting && joinCode ? {room: code, join: joinCode} : null);
    }
    // A line more or less moves the picture, which leaves the bar its room.
    if (hooks && bar.offsetHeight !== shownHeight) {
      shownHeight = bar.offsetHeight;
      hooks.layOut();
    }
  }

  function send(text) {
    if (socket && socket.readyState === WebSocket.OPEN) socket.send(text);
  }

  function address() {
    const scheme = window.location.protocol === 'https:' ? 'wss://' : 'ws://';
    let url = scheme + window.location.host + '/room?room=' + code;
    const token = storedToken() || room.token || '';
    if (watching) {
      url += '&watch=1';
    } else if (token) {
      url += '&token=' + token;
    }
    if (lastEvent > 0) url += '&since=' + lastEvent;
    return url;
  }

  function connect() {
    if (finished) return;
    clearTimeout(retryTimer);
    probe.connects += 1;
    Module._kegel_remote_forget();
    socket = new WebSocket(address());
    socket.binaryType = 'arraybuffer';
    socket.onopen = () => {
      clearTimeout(openTimer);
      pause = kFirstPause;
      probe.connected = true;
      heardAt = performance.now();
      pingedAt = 0;
      beatTimer = setInterval(beat, kHeartbeat);
      showStatus();
    };
    socket.onmessage = (event) => {
      heardAt = performance.now();
      if (typeof event.data === 'string') {
        take(event.data);
      } else {
        takeBytes(new Uint8Array(event.data));
      }
    };
    socket.onclose = lost;
    openTimer = setTimeout(abandon, kHeartbeat);
  }

  // The connection has ended: the next is tried after a pause, unless the
  // page is done with the room.
  function lost() {
    clearInterval(beatTimer);
    clearTimeout(openTimer);
    probe.connected = false;
    socket = null;
    showStatus();
    if (finished) return;
    clearTimeout(retryTimer);
    retryTimer = setTimeout(connect, pause);
    pause = Math.min(2 * pause, kLongestPause);
  }

  // Lets the connection go without waiting for its end: a network that has
  // gone silent may not end it for minutes.
  function letGo() {
    const gone = socket;
    socket = null;
    gone.onopen = gone.onmessage = gone.onclose = null;
    gone.close();
  }

  function abandon() {
    if (!socket) return;
    letGo();
    lost();
  }

  // A ping; the room answers every message, so a connection that has heard
  // nothing since the last ping has gone silent.
  function beat() {
    if (pingedAt > heardAt) {
      abandon();
      return;
    }
    pingedAt = performance.now();
    probe.pings += 1;
    send('1 ping');
  }

  // The tab is shown again or the browser is back online: a connection that
  // was lost is taken up at once, and an open one is asked whether it still
  // carries.
  function wake() {
    if (finished || !Module) return;
    if (socket && socket.readyState === WebSocket.OPEN) {
      // The next check a whole heartbeat after this ping.
      clearInterval(beatTimer);
      if (pingedAt <= heardAt) beat();
      beatTimer = setInterval(beat, kHeartbeat);
      return;
    }
    if (socket) letGo();
    clearTimeout(openTimer);
    pause = kFirstPause;
    connect();
  }
  window.addEventListener('online', wake);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') wake();
  });

  function takeBytes(bytes) {
    const at = Module._kegel_remote_buffer(bytes.length);
    Module.HEAPU8.set(bytes, at);
    if (!Module._kegel_remote_take(bytes.length, performance.now() / 1000)) {
      // Not what the room sends: this connection goes, the next starts whole.
      socket.close();
      return;
    }
    if (bytes[1] !== kSound) {
      probe.screens += 1;
      hooks.screenChanged();
    }
  }

  function end(text) {
    finished = true;
    clearTimeout(retryTimer);
    say(text);
    if (socket) socket.close();
  }

  function take(line) {
    const words = line.split(' ');
    if (words[0] !== '1') return;
    switch (words[1]) {
      case 'welcome':
        seat = Number(words[3]);
        probe.seat = seat;
        if (words[4] && words[4] !== '-') storeToken(words[4]);
        catchingUp = lastEvent === 0;
        break;
      case 'question':
        question = {kind: words[2], seat: Number(words[3])};
        if (seat > 0 && question.kind !== 'none' && answering(question.seat) === seat && hooks) {
          hooks.yourTurn('Jij bent aan de beurt (' + (kKindNames[question.kind] || '') + ')');
        }
        probe.question = words.slice(2).join(' ');
        probe.asked += 1;
        catchingUp = false;
        if (!['none', 'opening', 'title', 'count', 'name'].includes(question.kind)) started = true;
        Module.ccall('kegel_remote_question', null, ['string'], [probe.question]);
        if (hooks) hooks.question(probe.question);
        break;
      case 'event':
        lastEvent = Number(words[2]);
        probe.events.push(words.slice(2).join(' '));
        Module.ccall('kegel_remote_event', null, ['string', 'number'],
                     [words.slice(3).join(' '), catchingUp ? 0 : 1]);
        if (started) return;
        started = true;
        break;
      case 'seats':
        sayChanges(words.slice(2, 6));
        seats = words.slice(2, 6);
        probe.seats = words.slice(2).join(' ');
        Module._kegel_remote_seats(seats.filter((holder) => holder !== 'free').length);
        // Who answers may have changed: the keys on the screen follow.
        if (hooks && probe.question) hooks.question(probe.question);
        break;
      case 'ended':
        // The room's program has ended: nobody is asked anything.  The
        // connection stays while it lasts, to hear where the people play
        // again, but is not taken up again.
        probe.ended = true;
        question = {kind: 'none', seat: 0};
        finished = true;
        clearTimeout(retryTimer);
        if (wantAgain) send('1 again');
        if (hooks) hooks.ended();
        break;
      case 'again':
        if (/^[a-z0-9]{1,24}$/.test(words[2] || '')) goOnTo(words[2]);
        return;
      case 'pong':
        return;
      case 'join':
        joinCode = words[2] || '';
        probe.join = joinCode;
        break;
      case 'name': {
        const named = Number(words[2]);
        if (named >= 1 && named <= 4) names[named - 1] = words.slice(3).join(' ');
        probe.names = names.slice();
        Module.ccall('kegel_remote_name', null, ['string'], [words.slice(2).join(' ')]);
        break;
      }
      case 'refused':
        if (words[2] === 'turn') say(who(Number(words[3])) + ' is aan de beurt');
        probe.said.push(line);
        return;
      case 'error':
        probe.said.push(line);
        if (words[2] === 'room') return end('deze kamer bestaat niet (meer)');
        if (words[2] === 'full') return end('deze kamer is vol');
        if (words[2] === 'token') {
          try {
            window.localStorage.removeItem(kTokenPrefix + code);
          } catch (error) {
            // Nothing was stored.
          }
          room.token = '';
          return;
        }
        return;
      default:
        return;
    }
    showStatus();
  }

  // The people play again in the room `next`: the seat's token goes with
  // the page.
  function goOnTo(next) {
    const token = storedToken() || room.token || '';
    if (token && !watching) {
      try {
        window.localStorage.setItem(kTokenPrefix + next, token);
      } catch (error) {
        // Without storage the new room gives the page a free seat.
      }
    }
    probe.again = next;
    const query = new URLSearchParams(window.location.search);
    query.set('room', next);
    window.location.assign(window.location.pathname + '?' + query.toString());
  }

  // What changed at the seats, said in the line: someone gone, someone back,
  // the computer taking over.
  function sayChanges(next) {
    if (seats.length === 0) return;
    const lines = [];
    next.forEach((holder, index) => {
      const before = seats[index];
      const name = who(index + 1);
      if (holder === before || index + 1 === seat) return;
      if (holder === 'away') lines.push(name + ' is weg');
      if (holder === 'computer' && before !== 'free') lines.push('de computer speelt voor ' + name);
      if (holder === 'person' && before !== 'free') lines.push(name + ' is terug');
    });
    if (lines.length > 0) say(lines.join('; '));
  }

  // The protocol's name of a key (page.js says which key a press gives).
  function nameOf(key) {
    if ('code' in key) return 'code:' + key.code;
    if ('scan' in key) return 'scan:' + key.scan;
    if (key.character === 0x20) return 'space';
    if (key.character > 0x20 && key.character < 0x7f) return String.fromCodePoint(key.character);
    const cp437 = Module._kegel_cp437_of(key.character);
    return cp437 > 0x20 ? 'code:' + cp437 : null;
  }

  room.start = function (module, pageHooks) {
    Module = module;
    hooks = pageHooks;
    Module._kegel_remote_start(hooks.soundOn ? 1 : 0);
    bar.hidden = false;
    finished = probe.ended;
    connect();
    showStatus();
  };

  // Whether the room's program has ended.
  room.over = () => probe.ended;
  // Whether this page has a seat, whose person may ask to play again.
  room.seated = () => seat > 0;

  // A new game with the same people in their seats, once the room has ended.
  room.again = function () {
    wantAgain = true;
    if (socket && socket.readyState === WebSocket.OPEN) {
      send('1 again');
      return;
    }
    finished = false;
    pause = kFirstPause;
    connect();
  };

  // Who answers a question of `asked` when it is not this screen, for the
  // keys on the screen.
  room.answerer = function (asked) {
    const answerer = answering(asked);
    if (seat > 0 && answerer === seat) return null;
    if (answerer === 0) return {who: 'De computer is aan de beurt', keep: []};
    if (seats[answerer - 1] === 'computer') {
      return {who: 'De computer speelt voor ' + who(answerer), keep: []};
    }
    const name = who(answerer);
    return {who: name[0].toUpperCase() + name.slice(1) + ' is aan de beurt', keep: []};
  };

  // A key press on the page; true when it gives a key (sent to the room).
  room.press = function (key) {
    if (!key || !Module) return false;
    const name = nameOf(key);
    if (!name) return false;
    if (seat > 0) send('1 key ' + name);
    return true;
  };

  // The calls through which page.js pushes a key (keys.js), for the room.
  room.keys = {
    _kegel_push_code: (code) => room.press({code}),
    _kegel_push_extended: (scan) => room.press({scan}),
    _kegel_push_character: (character) => (room.press({character}) ? 1 : 0),
  };

  room.leave = function () {
    end('je hebt de kamer verlaten');
  };
})();

// The page as a seat or a spectator of a room of the game server, at
// /?room=CODE (with &watch=1 to watch): the room's screen and sound come over
// a WebSocket and are drawn and played by the page's own display and
// synthesizer; the page sends its keys, and says what the room asks and what
// happens in its game in the page's live region.  A dropped connection is
// taken up again by itself, with a growing pause, and the seat's token (kept
// in the browser) brings the page back to its seat.  A browser sees nothing of
// a network that has gone silent, so the page pings the room and takes a
// connection whose ping goes unanswered for gone, well within the room's own
// timeout (30 s by default), after which the room holds the seat.  What the
// room's messages say (the seat, the seats, the question, the events) is the
// module's room client's to read; the page asks it.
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
  const probe = {connected: false, seat: -1, question: '', asked: 0, seats: '', said: [],
                 connects: 0, screens: 0, pings: 0, ended: false};
  room.probe = probe;

  let Module = null;
  let hooks = null;
  let socket = null;
  let seat = -1;
  let pause = kFirstPause;
  let finished = false;
  let retryTimer = 0;
  let beatTimer = 0;
  let openTimer = 0;
  let heardAt = 0;
  let pingedAt = 0;
  // The seats' holders as the room last said them (seat 1 first), to say
  // what changed.
  let seats = [];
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

  // A text of the module's.
  function text(pointer) {
    return Module.UTF8ToString(pointer);
  }

  // A seat's player by name once the game has one, else by number.
  function who(asked) {
    return text(Module._kegel_remote_name(asked)) || 'speler ' + asked;
  }

  // The seat that answers the table's questions (0: the computer).
  function tableSeat() {
    return Module._kegel_remote_table_seat();
  }

  function started() {
    return Module._kegel_remote_started() !== 0;
  }

  function holders() {
    return [1, 2, 3, 4].map((at) => text(Module._kegel_remote_holder(at)));
  }

  function showStatus() {
    bar.replaceChildren();
    const parts = ['Kamer ' + code];
    if (seat > 0) parts.push('jij bent ' + who(seat));
    if (seat === 0) parts.push('je kijkt mee');
    if (!probe.connected && !finished) parts.push('verbinden...');
    if (probe.ended) {
      parts.push('het spel is afgelopen');
    } else if (Module && text(Module._kegel_remote_kind()) !== 'none') {
      const asked = Module._kegel_remote_answering();
      if (Module._kegel_remote_asks_me()) {
        parts.push('jij bent aan de beurt (' + kindWords() + ')');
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
    if (seat > 0 && seat === tableSeat() && !started() && !probe.ended) {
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
      const joinCode = text(Module._kegel_remote_join_code());
      const inviting = !probe.ended && !started() && seats.includes('free') &&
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

  // The question's kind in words, for the line.
  function kindWords() {
    return kKindNames[text(Module._kegel_remote_kind())] || '';
  }

  function connect() {
    if (finished) return;
    clearTimeout(retryTimer);
    probe.connects += 1;
    const scheme = window.location.protocol === 'https:' ? 'wss://' : 'ws://';
    const target = Module.ccall('kegel_remote_connect', 'string', ['string'],
                                [storedToken() || room.token || '']);
    socket = new WebSocket(scheme + window.location.host + target);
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
    const wasStarted = started();
    const kind = Module.ccall('kegel_remote_text', 'string', ['string'], [line]);
    switch (kind) {
      case 'welcome': {
        seat = Module._kegel_remote_seat();
        probe.seat = seat;
        const token = text(Module._kegel_remote_new_token());
        if (token) storeToken(token);
        break;
      }
      case 'question':
        if (Module._kegel_remote_asks_me() && hooks) {
          hooks.yourTurn('Jij bent aan de beurt (' + kindWords() + ')');
        }
        probe.question = text(Module._kegel_remote_question());
        probe.asked += 1;
        if (hooks) hooks.question(probe.question);
        break;
      case 'event':
        // Only the game's first event changes the line: the free seats are no
        // longer given to the computer.
        if (wasStarted) return;
        break;
      case 'seats': {
        const next = holders();
        sayChanges(next);
        seats = next;
        probe.seats = seats.join(' ') + ' ' + Module._kegel_remote_watching();
        // Who answers may have changed: the keys on the screen follow.
        if (hooks && probe.question) hooks.question(probe.question);
        break;
      }
      case 'ended':
        // The room's program has ended: nobody is asked anything.  The
        // connection stays while it lasts, to hear where the people play
        // again, but is not taken up again.
        probe.ended = true;
        finished = true;
        clearTimeout(retryTimer);
        if (wantAgain) send('1 again');
        if (hooks) hooks.ended();
        break;
      case 'again':
        goOnTo(text(Module._kegel_remote_again_code()));
        return;
      case 'join':
        probe.join = text(Module._kegel_remote_join_code());
        break;
      case 'name':
        probe.names = [1, 2, 3, 4].map((at) => text(Module._kegel_remote_name(at)));
        break;
      case 'refused':
        if (text(Module._kegel_remote_why()) === 'turn') {
          say(who(Module._kegel_remote_refused_seat()) + ' is aan de beurt');
        }
        probe.said.push(line);
        return;
      case 'error': {
        probe.said.push(line);
        const why = text(Module._kegel_remote_why());
        if (why === 'room') return end('deze kamer bestaat niet (meer)');
        if (why === 'full') return end('deze kamer is vol');
        if (why === 'token') {
          try {
            window.localStorage.removeItem(kTokenPrefix + code);
          } catch (error) {
            // Nothing was stored.
          }
          room.token = '';
        }
        return;
      }
      default:
        return;
    }
    showStatus();
  }

  // The people play again in the room `next`: the seat's token goes with
  // the page.  The old room's game (which a page that comes back to it gets
  // after this) is neither shown nor said on the way.
  function goOnTo(next) {
    finished = true;
    clearTimeout(retryTimer);
    abandon();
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

  room.start = function (module, pageHooks) {
    Module = module;
    hooks = pageHooks;
    Module.ccall('kegel_remote_start', null, ['string', 'number', 'number'],
                 [code, watching ? 1 : 0, hooks.soundOn ? 1 : 0]);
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
    const answerer = Module._kegel_remote_answerer_of(asked);
    if (seat > 0 && answerer === seat) return null;
    if (answerer === 0) return {who: 'De computer is aan de beurt', keep: []};
    if (seats[answerer - 1] === 'computer') {
      return {who: 'De computer speelt voor ' + who(answerer), keep: []};
    }
    const name = who(answerer);
    return {who: name[0].toUpperCase() + name.slice(1) + ' is aan de beurt', keep: []};
  };

  // A key press on the page, as the room's message that sends it ('' for
  // none); true when it gives a key (sent to the room).
  function press(message) {
    if (!message) return false;
    if (seat > 0) send(message);
    return true;
  }

  // The calls through which page.js pushes a key (keys.js), for the room.
  room.keys = {
    _kegel_push_code: (keyCode) => press(text(Module._kegel_remote_code_key(keyCode))),
    _kegel_push_extended: (scan) => press(text(Module._kegel_remote_extended_key(scan))),
    _kegel_push_character: (character) =>
      (press(text(Module._kegel_remote_character_key(character))) ? 1 : 0),
  };

  room.leave = function () {
    end('je hebt de kamer verlaten');
  };
})();

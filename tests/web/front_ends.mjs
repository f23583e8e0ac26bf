// The joined window and the joined terminal (kegelrace --join URL) as the
// browser tests drive them beside a page: the window on the X display the
// test runs on (ctest starts such a test under xvfb-run, as it does the
// window tests), found and typed into with xdotool, its titles followed with
// xprop and pictured with ImageMagick's import; the terminal with the screen
// reader's lines in a tmux server of its own, typed into with send-keys and
// read with capture-pane, as the terminal tests do.  Each keeps its seats' tokens in a
// state folder of its own.
import {execFile, spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import {promisify} from 'node:util';

import {kProgram} from './support.mjs';

const run = promisify(execFile);
const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// Checks `check` (sync or async) until it gives something true, for `seconds`
// at most; what it gave last, or null when it never held.
export async function within(seconds, check) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() >= end) return null;
    await pause(100);
  }
}

// The window's key for a key's protocol name, as xdotool names it.
const kWindowKeys = {space: 'space', enter: 'Return', esc: 'Escape', f10: 'F10'};
const kTerminalKeys = {space: 'Space', enter: 'Enter', esc: 'Escape', f10: 'F10'};

// The joined window at `url`, its state in `folder`; resolves once it shows.
export async function openWindow(url, folder) {
  if (!process.env.DISPLAY) throw new Error('the window needs an X display (run under xvfb-run)');
  const state = path.join(folder, 'window-state');
  fs.mkdirSync(state, {recursive: true});
  const program = spawn(kProgram, ['--windowed', '--join', url], {
    env: {...process.env, XDG_STATE_HOME: state, SDL_AUDIODRIVER: 'dummy'},
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  const window = {program, status: null, errors: ''};
  program.stderr.on('data', (chunk) => { window.errors += chunk; });
  program.on('exit', (status, signal) => { window.status = signal || status; });
  const found = await run('xdotool', ['search', '--sync', '--onlyvisible', '--name', '^Kegelrace'],
                          {timeout: 60000}).catch(() => ({stdout: ''}));
  window.id = found.stdout.split('\n')[0];
  if (!window.id) {
    program.kill('SIGKILL');
    throw new Error(`no window shows: ${window.errors}`);
  }
  // Every title the window has had, as they come: a notice stays in it for a
  // few seconds only.
  window.titles = [];
  const titles = spawn('xprop', ['-id', window.id, '-spy', '_NET_WM_NAME'],
                       {stdio: ['ignore', 'pipe', 'ignore']});
  readline.createInterface({input: titles.stdout}).on('line', (line) => {
    const title = /^_NET_WM_NAME\(UTF8_STRING\) = "(.*)"$/.exec(line);
    if (title) window.titles.push(title[1].replace(/\\(.)/g, '$1'));
  });
  window.running = () => window.status === null;
  // Whether the window's title has said `text` since the `from`th title.
  window.titled = (text, from = 0) => window.titles.slice(from).some((t) => t.includes(text));
  window.title = () => window.titles.at(-1) ?? '';
  window.key = (name) =>
    run('xdotool', ['windowfocus', window.id, 'key', kWindowKeys[name] || name]);
  window.type = (text) => run('xdotool', ['windowfocus', window.id, 'type', text]);
  window.picture = (file) => run('import', ['-window', window.id, file]);
  window.close = () => {
    titles.kill('SIGKILL');
    if (window.running()) program.kill('SIGKILL');
  };
  return window;
}

// The joined terminal at `url` in a tmux server whose socket is in `folder`,
// with the screen reader's lines; its exit status goes to a file there.
export async function openTerminal(url, folder) {
  const state = path.join(folder, 'terminal-state');
  fs.mkdirSync(state, {recursive: true});
  const socket = path.join(folder, 'tmux.socket');
  const status = path.join(folder, 'terminal.status');
  const tmux = (...words) => run('tmux', ['-S', socket, ...words]);
  const quoted = (word) => `'${word.replaceAll("'", "'\\''")}'`;
  await tmux('-f', '/dev/null', 'new-session', '-d', '-x', '100', '-y', '50',
             `env XDG_STATE_HOME=${quoted(state)} SDL_AUDIODRIVER=dummy LANG=C.UTF-8 ` +
             `${quoted(kProgram)} --terminal --screen-reader --join ${quoted(url)} ` +
             `2>${quoted(path.join(folder, 'terminal.err'))}; echo $? >${quoted(status)}; ` +
             'sleep 600');
  return {
    running: () => !fs.existsSync(status),
    lines: async () => (await tmux('capture-pane', '-p', '-J', '-S', '-')).stdout,
    key: (name) => tmux('send-keys', kTerminalKeys[name] || name),
    type: (text) => tmux('send-keys', '-l', '--', text),
    close: () => tmux('kill-server').catch(() => {}),
  };
}

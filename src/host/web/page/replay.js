// A recording played again (?replay=URL): fetched before the program
// starts, it gives the run its seed, frame rate and starting table, and is
// the run's key script. The player watches at 1, 2 or 4 times real time or
// flat out, holds it still, and sees how far it has gone. What a replay
// saves never reaches the player's own table. Once it has ended, the page
// tells each game it held, and leads back to the hall of fame that
// served it.
import { REPLAY, args, replay } from './options.js';
import { ended, hasStarted } from './program.js';
import { gameLine, hallLinks, progressAt, replayRun } from './replayrun.js';
import { say } from './status.js';
import { wakeForKey } from './wait.js';
import * as wasm from './wasm.js';

const FLAT_OUT = 1000; // times real time: as fast as the machine goes
const bar = document.getElementById('replay');
const holdButton = document.getElementById('hold');
const progress = document.getElementById('progress');
let text = null;
let endMicroseconds = null;
let held = false;

export const replaying = replay !== null;

// Before the program's runtime starts: the recording fetched.
export function fetchRecording() {
  if (replay === null) return;
  wasm.startAfter(
    'replay',
    fetch(replay)
      .then((response) => {
        if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
        return response.text();
      })
      .then((body) => {
        text = body;
      })
      .catch((error) => say(`Cannot fetch the recording ${replay}: ${error.message}`, true)),
  );
}

// Once the runtime is up and the table placed, before the program starts:
// the run is set up as the recording's was.
export function prepare(tablePath) {
  if (replay === null) return;
  const checks = text === null ? null : wasm.recordingChecks(text);
  if (!checks) {
    if (text !== null) say(`${replay} is not a recording.`, true);
    args.splice(args.indexOf('--keys'), 2);
    return;
  }
  wasm.writeFile(REPLAY, text);
  const run = replayRun(checks);
  args.push(...run.args);
  if (run.table !== null) wasm.writeFile(tablePath, run.table);
  endMicroseconds = run.endMicroseconds;
  bar.hidden = false;
  setInterval(showProgress, 250);
}

function showProgress() {
  if (!hasStarted() || !endMicroseconds) return;
  progress.value = progressAt(JSON.parse(wasm.state('')).t_us, endMicroseconds);
}
function setSpeed(button) {
  wasm.setSpeed(Number(button.dataset.speed));
  for (const other of bar.querySelectorAll('button[data-speed]')) {
    other.setAttribute('aria-pressed', String(other === button));
  }
}
function toggleHold() {
  held = !held;
  wasm.setHold(held);
  holdButton.textContent = held ? 'Go on' : 'Pause';
  wakeForKey();
}

function showRun() {
  const games = wasm.games();
  const list = document.getElementById('run-games');
  for (const game of games) {
    const item = document.createElement('li');
    item.textContent = gameLine(game);
    list.append(item);
  }
  if (games.length === 0)
    list.append(Object.assign(document.createElement('li'), { textContent: 'No game ended' }));
  const links = hallLinks(replay, location.href);
  if (links) {
    document.getElementById('run-page').href = links.run;
    document.getElementById('run-board').href = links.board;
    document.getElementById('run-links').hidden = false;
  }
  document.getElementById('run').hidden = false;
}

if (replay !== null)
  ended.then(() => {
    if (endMicroseconds) showRun();
  });
for (const button of bar.querySelectorAll('button[data-speed]')) {
  if (button.dataset.speed === 'flat') button.dataset.speed = String(FLAT_OUT);
  button.addEventListener('click', () => setSpeed(button));
}
holdButton.addEventListener('click', toggleHold);

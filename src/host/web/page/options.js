// What the page's address asks of the program: ?seed=N and ?keys=SCRIPT are
// its --seed and --keys, ?fast=1 runs it under the automation host's
// contract, as --headless does, and ?replay=URL plays a recording (see
// replay.js, which adds its seed and frame rate). ?pace=N is --pace, else
// the pace kept in the settings (pace.js).
import { validPace } from './pacecheck.js';
import { KEYS, stored } from './settings.js';
import { writeFile } from './wasm.js';

const query = new URLSearchParams(location.search);
const SCRIPT = '/keys.txt';
export const fast = query.get('fast') === '1';
export const replay = query.get('replay');
export const REPLAY = '/replay.rec';

export const args = [];
if (query.has('seed')) args.push('--seed', query.get('seed'));
if (replay !== null) {
  args.push('--keys', REPLAY);
} else if (query.has('keys')) {
  args.push('--keys', SCRIPT);
}
if (fast) args.push('--headless');

// A bad ?pace= goes to the program, which refuses it as the command line does.
export const pace = query.has('pace') ? query.get('pace') : String(validPace(stored(KEYS.pace) || '') || 100);
if (!fast && replay === null && pace !== '100') args.push('--pace', pace);

// The script is a file to the program, written once its file system is up.
export function writeScript() {
  if (query.has('keys')) writeFile(SCRIPT, query.get('keys'));
}

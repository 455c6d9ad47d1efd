// What the page's address asks of the program: ?seed=N and ?keys=SCRIPT are
// its --seed and --keys, ?fast=1 runs it under the automation host's
// contract, as --headless does, and ?replay=URL plays a recording (see
// replay.js, which adds its seed and frame rate). ?pace=N is --pace, else
// the pace kept in the settings (pace.js).
(function (parts) {
  'use strict';
  const query = new URLSearchParams(location.search);
  const SCRIPT = '/keys.txt';
  const fast = query.get('fast') === '1';
  const replay = query.get('replay');
  const REPLAY = '/replay.rec';

  const args = [];
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  if (replay !== null) {
    args.push('--keys', REPLAY);
  } else if (query.has('keys')) {
    args.push('--keys', SCRIPT);
  }
  if (fast) args.push('--headless');

  const PACE_KEY = 'zizuvu.pace';
  // A whole number 50..100, or null.
  function validPace(text) {
    return /^[0-9]{1,3}$/.test(text) && Number(text) >= 50 && Number(text) <= 100 ? Number(text) : null;
  }
  function storedPace() {
    try {
      return validPace(localStorage.getItem(PACE_KEY) || '');
    } catch (error) {
      return null;
    }
  }
  // A bad ?pace= goes to the program, which refuses it as the command line does.
  const pace = query.has('pace') ? query.get('pace') : String(storedPace() || 100);
  if (!fast && replay === null && pace !== '100') args.push('--pace', pace);

  // The script is a file to the program, written once its file system is up.
  function writeScript() {
    if (query.has('keys')) FS.writeFile(SCRIPT, query.get('keys'));
  }

  parts.options = { fast, args, writeScript, replay, REPLAY, pace, PACE_KEY, validPace };
})((Module.pageParts = Module.pageParts || {}));

// What the page's address asks of the program: ?seed=N and ?keys=SCRIPT are
// its --seed and --keys, ?fast=1 runs it under the automation host's
// contract, as --headless does, and ?replay=URL plays a recording (see
// replay.js, which adds its seed and frame rate).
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

  // The script is a file to the program, written once its file system is up.
  function writeScript() {
    if (query.has('keys')) FS.writeFile(SCRIPT, query.get('keys'));
  }

  parts.options = { fast, args, writeScript, replay, REPLAY };
})(Module.pageParts = Module.pageParts || {});

// What the page's address asks of the program: ?seed=N and ?keys=SCRIPT are
// its --seed and --keys, and ?fast=1 runs it under the automation host's
// contract, as --headless does.
(function (parts) {
  'use strict';
  const query = new URLSearchParams(location.search);
  const SCRIPT = '/keys.txt';
  const fast = query.get('fast') === '1';

  const args = [];
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  if (query.has('keys')) args.push('--keys', SCRIPT);
  if (fast) args.push('--headless');

  // The script is a file to the program, written once its file system is up.
  function writeScript() {
    if (query.has('keys')) FS.writeFile(SCRIPT, query.get('keys'));
  }

  parts.options = { fast, args, writeScript };
})(Module.pageParts = Module.pageParts || {});

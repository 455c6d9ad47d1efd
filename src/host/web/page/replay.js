// A recording played again (?replay=URL): fetched before the program
// starts, it gives the run its seed, frame rate and starting table, and is
// the run's key script. The player watches at 1, 2 or 4 times real time or
// flat out, holds it still, and sees how far it has gone. What a replay
// saves never reaches the player's own table. Once it has ended, the page
// tells each game it held, and leads back to the hall of fame that
// served it.
(function (parts) {
  'use strict';
  const { args, replay, REPLAY } = parts.options;
  const { say } = parts.status;
  const { textAt, withBytes } = parts.memory;
  const { ended } = parts.program;
  const FLAT_OUT = 1000; // times real time: as fast as the machine goes
  const bar = document.getElementById('replay');
  const holdButton = document.getElementById('hold');
  const progress = document.getElementById('progress');
  let text = null;
  let endMicroseconds = null;
  let held = false;

  function decodeHex(hex) {
    return Uint8Array.from(hex.match(/../g) || [], (pair) => parseInt(pair, 16));
  }
  function readChecks(recording) {
    const bytes = new TextEncoder().encode(recording + '\0');
    return JSON.parse(textAt(withBytes(bytes, (pointer) => Module._zz_recording_checks(pointer))));
  }

  // Before the program's runtime starts: the recording fetched.
  function fetchRecording() {
    if (replay === null) return;
    addRunDependency('replay');
    fetch(replay)
      .then((response) => {
        if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
        return response.text();
      })
      .then((body) => {
        text = body;
      })
      .catch((error) => say(`Cannot fetch the recording ${replay}: ${error.message}`, true))
      .finally(() => removeRunDependency('replay'));
  }

  // Once the runtime is up and the table placed, before the program starts:
  // the run is set up as the recording's was.
  function prepare(tablePath) {
    if (replay === null) return;
    const checks = text === null ? null : readChecks(text);
    if (!checks) {
      if (text !== null) say(`${replay} is not a recording.`, true);
      args.splice(args.indexOf('--keys'), 2);
      return;
    }
    FS.writeFile(REPLAY, text);
    args.push('--seed', String(checks.seed), '--fps', String(checks.fps));
    if (checks.table !== null) FS.writeFile(tablePath, decodeHex(checks.table));
    endMicroseconds = checks.end_us;
    bar.hidden = false;
    setInterval(showProgress, 250);
  }

  function showProgress() {
    const state = window.zizuvu.state();
    if (!state || !endMicroseconds) return;
    progress.value = Math.min(1, JSON.parse(state).t_us / endMicroseconds);
  }
  function setSpeed(button) {
    Module._zz_speed(Number(button.dataset.speed));
    for (const other of bar.querySelectorAll('button[data-speed]')) {
      other.setAttribute('aria-pressed', String(other === button));
    }
  }
  function toggleHold() {
    held = !held;
    Module._zz_hold(held ? 1 : 0);
    holdButton.textContent = held ? 'Go on' : 'Pause';
    parts.wait.wakeForKey();
  }

  // A recording from a hall of fame is its /runs/N.keys: the run's page is
  // /runs/N, the board the hall's front page.
  function hallLinks() {
    const address = new URL(replay, location.href);
    const found = address.pathname.match(/^(.*)\/runs\/(\d+)\.keys$/);
    return (
      found && {
        run: `${address.origin}${found[1]}/runs/${found[2]}`,
        board: `${address.origin}${found[1]}/`,
      }
    );
  }
  function minutes(seconds) {
    const whole = Math.round(seconds);
    return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
  }
  function showRun() {
    const games = JSON.parse(textAt(Module._zz_games()));
    const list = document.getElementById('run-games');
    for (const game of games) {
      const item = document.createElement('li');
      item.textContent = `Score ${game.score}, level ${game.level}, ${minutes(game.us / 1e6)}`;
      list.append(item);
    }
    if (games.length === 0)
      list.append(Object.assign(document.createElement('li'), { textContent: 'No game ended' }));
    const links = hallLinks();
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

  parts.replay = { replaying: replay !== null, fetchRecording, prepare };
})((Module.pageParts = Module.pageParts || {}));

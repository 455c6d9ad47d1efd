// A replay's page side, apart from the page: the run set up from the
// recording's checks as the program reads them, how far it has gone, what
// its games are told as, and where the hall of fame that served it is.

// The bytes of a table written in hex.
export function decodeHex(hex) {
  return Uint8Array.from(hex.match(/../g) || [], (pair) => parseInt(pair, 16));
}

// The run as the recording's was, from its checks ({ seed, fps, table, end_us }):
// the program's further arguments, its starting table (bytes, or null for
// the one in place) and when the recording ends, in microseconds of game time.
export function replayRun(checks) {
  return {
    args: ['--seed', String(checks.seed), '--fps', String(checks.fps)],
    table: checks.table === null ? null : decodeHex(checks.table),
    endMicroseconds: checks.end_us,
  };
}

// How far a replay at `microseconds` of game time has gone, 0..1.
export function progressAt(microseconds, endMicroseconds) {
  return Math.min(1, microseconds / endMicroseconds);
}

// A length of time as minutes and seconds, "m:ss".
export function minutes(seconds) {
  const whole = Math.round(seconds);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}

// A game of the replay as the page tells it.
export function gameLine(game) {
  return `Score ${game.score}, level ${game.level}, ${minutes(game.us / 1e6)}`;
}

// A recording from a hall of fame is its /runs/N.keys: the run's page is
// /runs/N, the board the hall's front page; null for any other address.
// `replay` is the address asked for, `page` the page's own.
export function hallLinks(replay, page) {
  const address = new URL(replay, page);
  const found = address.pathname.match(/^(.*)\/runs\/(\d+)\.keys$/);
  return (
    found && {
      run: `${address.origin}${found[1]}/runs/${found[2]}`,
      board: `${address.origin}${found[1]}/`,
    }
  );
}

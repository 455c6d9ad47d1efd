// Starts the real zizuvu-server on 127.0.0.1 with a port of its own choosing
// and a database of its own, and makes recordings with the real game.
//   ZIZUVU_SERVER   the server (default: build/zizuvu-server)
//   ZIZUVU_BINARY   the game (default: build/zizuvu)
//   ZIZUVU_HALL_DB  unset: a new SQLite file for each server; a
//                   postgresql:// URL: a new database for each server beside
//                   that one, dropped when the server stops
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, readdirSync, rmSync, chmodSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import net from 'node:net';
import http from 'node:http';

const top = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const serverBinary = process.env.ZIZUVU_SERVER || join(top, 'build/zizuvu-server');
export const gameBinary = process.env.ZIZUVU_BINARY || join(top, 'build/zizuvu');

let databasesMade = 0;

// A new, empty PostgreSQL database beside the one `url` names, so that the
// servers of tests running side by side never see each other's runs.
function newPostgresDatabase(url) {
  const [, server, query = ''] = /^(postgres(?:ql)?:\/\/[^/?]*)(?:\/[^?]*)?(\?.*)?$/.exec(url);
  const name = `hall_${process.pid}_${++databasesMade}`;
  execFileSync('psql', [url, '-q', '-v', 'ON_ERROR_STOP=1', '-c', `CREATE DATABASE ${name}`], {
    stdio: 'pipe',
  });
  return {
    url: `${server}/${name}${query}`,
    drop: () => execFileSync('psql', [url, '-q', '-c', `DROP DATABASE IF EXISTS ${name}`], { stdio: 'pipe' }),
  };
}

// A new, empty database as ZIZUVU_HALL_DB says (an SQLite file in
// `directory`, or a PostgreSQL database beside the one it names): { where,
// drop }.
export function emptyDatabase(directory, shared = process.env.ZIZUVU_HALL_DB) {
  if (shared?.startsWith('postgres')) {
    const made = newPostgresDatabase(shared);
    return { where: made.url, drop: made.drop };
  }
  return { where: shared || join(directory, `hall-${++databasesMade}.sqlite`), drop: () => {} };
}

// Starts a server with `args` besides --listen and --db. Resolves when it
// has said where it listens. With `readLog` false, its standard error is a
// pipe that is never read, as a log nobody reads. `database` is taken as
// ZIZUVU_HALL_DB is; `at`, a database from emptyDatabase, is used as it is.
// `env` is added to its environment.
export async function startServer(
  args = [],
  { readLog = true, database = process.env.ZIZUVU_HALL_DB, at, env = {} } = {},
) {
  const scratch = mkdtempSync(join(tmpdir(), 'zizuvu-hall-'));
  const made = at || emptyDatabase(scratch, database);
  const where = made.where;
  const child = spawn(serverBinary, ['--listen', '127.0.0.1:0', '--db', where, ...args], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, XDG_DATA_HOME: scratch, ...env },
  });
  let stderr = '';
  if (readLog) {
    child.stderr.on('data', (chunk) => {
      stderr += chunk;
    });
  }
  const exited = new Promise((done) => child.on('exit', (code, signal) => done({ code, signal })));
  const url = await new Promise((done, fail) => {
    let stdout = '';
    const timer = setTimeout(() => fail(new Error(`no address from the server: ${stderr}`)), 10000);
    child.stdout.on('data', (chunk) => {
      stdout += chunk;
      const found = /listening on (http:\/\/127\.0\.0\.1:\d+)\//.exec(stdout);
      if (found) {
        clearTimeout(timer);
        done(found[1]);
      }
    });
    child.on('exit', (code) => {
      clearTimeout(timer);
      fail(new Error(`server exited ${code}: ${stderr}`));
    });
  });
  const { port } = new URL(url);
  return {
    url,
    port: Number(port),
    database: where,
    child,
    exited,
    log: () => stderr,
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      const end = await exited;
      child.stderr.destroy();
      rmSync(scratch, { recursive: true, force: true });
      if (!at) made.drop();
      return end;
    },
  };
}

// A PostgreSQL cluster of its own, made by with-postgres.sh, for a test
// that does to it what the servers of other tests must not see. Resolves to
// its URL and its postmaster's pid.
export async function startPostgres() {
  const cluster = spawn(
    join(top, 'tests/hall/with-postgres.sh'),
    ['sh', '-c', 'echo "$ZIZUVU_TEST_PG"; read end'],
    {
      stdio: ['pipe', 'pipe', 'inherit'],
    },
  );
  const exited = new Promise((done) => cluster.on('exit', done));
  const url = await new Promise((done, fail) => {
    let stdout = '';
    cluster.stdout.on('data', (chunk) => {
      stdout += chunk;
      if (stdout.includes('\n')) done(stdout.split('\n')[0]);
    });
    cluster.on('exit', (code) => fail(new Error(`with-postgres.sh exited ${code}`)));
  });
  const directory = decodeURIComponent(/[?&]host=([^&]+)/.exec(url)[1]);
  const postmaster = Number(readFileSync(join(directory, 'data/postmaster.pid'), 'utf8').split('\n')[0]);
  return {
    url,
    postmaster,
    async stop() {
      // Its end of input ends the command, and with-postgres.sh removes the cluster.
      cluster.stdin.end();
      await exited;
    },
  };
}

// This build's version, as the server tells it.
export function serverVersion() {
  return execFileSync(serverBinary, ['--version'], { encoding: 'utf8' }).trim().split(' ').pop();
}

// Another version's name as long as `version`: each digit d made 9 - d.
export function anotherVersion(version = serverVersion()) {
  return version.replace(/\d/g, (digit) => String(9 - Number(digit)));
}

// Puts a copy of this build's replaying program in `folder/placedAs/zizuvu-replay`
// that is `version` in all it checks and tells: this build's version in its
// bytes replaced by `version`, which must be as long. The folders are left
// open to the user replays run as.
export function placeReplayer(folder, version, placedAs = version) {
  const ours = Buffer.from(`${serverVersion()}\0`);
  const theirs = Buffer.from(`${version}\0`);
  if (ours.length !== theirs.length) throw new Error(`${version} is not as long as ${serverVersion()}`);
  const program = readFileSync(join(dirname(serverBinary), 'zizuvu-replay'));
  // The version's string ends in a NUL; whatever byte the linker put before
  // it, it is none a version name holds.
  const inName = (byte) => /[0-9A-Za-z.+~-]/.test(String.fromCharCode(byte));
  let replaced = 0;
  for (let at = program.indexOf(ours); at >= 0; at = program.indexOf(ours, at + ours.length)) {
    if (at > 0 && inName(program[at - 1])) continue;
    theirs.copy(program, at);
    replaced += 1;
  }
  if (replaced === 0) throw new Error('no version found in the replaying program');
  const place = join(folder, placedAs);
  mkdirSync(place, { recursive: true });
  chmodSync(folder, 0o755);
  chmodSync(place, 0o755);
  writeFileSync(join(place, 'zizuvu-replay'), program, { mode: 0o755 });
  return join(place, 'zizuvu-replay');
}

// The pids of the processes `pid` has started and that still run.
export function childrenOf(pid) {
  return readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').split(' ').filter(Boolean).map(Number);
}

// A process's state as /proc shows it: R, S, T (stopped), ...
export function processState(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  return stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3);
}

// A table of ten entries scoring `score` (a 32-bit signed little-endian number).
function tableOf(score) {
  const entry = Buffer.concat([Buffer.from('\x03Old'), Buffer.alloc(17), Buffer.from(score)]);
  return Buffer.concat(Array(10).fill(entry));
}

// A table any score beats, so that every game ends at the name entry.
export const beatableTable = tableOf([0xff, 0xff, 0xff, 0xff]);
// One no score reaches: no game nor demo ever asks for a name.
export const unbeatableTable = tableOf([0xff, 0xff, 0xff, 0x7f]);

// A game that loses its three balls and types `name` (key-script text, in
// which \" and \\ are escapes) at the name entry.
export function gameScript(name = 'Tester') {
  return (
    'wait intro\nkey Space\nwait title\nkey Space\nwait serve\nkey Right Right\n' +
    `wait lost 3\nwait name\ntext "${name}"\nkey Enter\nwait saved\nwait title\n`
  );
}

// The text of a recording the game makes of `script` with `seed`.
export function record({ seed = 1, script = gameScript(), extraArgs = [], table = beatableTable } = {}) {
  const scratch = mkdtempSync(join(tmpdir(), 'zizuvu-record-'));
  try {
    writeFileSync(join(scratch, 'HIGH.DAT'), table);
    writeFileSync(join(scratch, 'script.keys'), script);
    execFileSync(
      gameBinary,
      ['--headless', '--seed', String(seed), '--keys', 'script.keys', '--record', 'run.keys', ...extraArgs],
      { cwd: scratch, stdio: 'pipe', timeout: 60000 },
    );
    return readFileSync(join(scratch, 'run.keys'), 'utf8');
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// The `moments` (as --trace-moments names them) a headless run of the key
// script or recording `keys` passes, from `seed` with HIGH.DAT `table`, in
// order, each as the trace's line.
export function traceMoments({ keys, seed, table, moments }) {
  const scratch = mkdtempSync(join(tmpdir(), 'zizuvu-moments-'));
  try {
    writeFileSync(join(scratch, 'HIGH.DAT'), table);
    writeFileSync(join(scratch, 'run.keys'), keys);
    execFileSync(
      gameBinary,
      [
        '--headless',
        '--seed',
        String(seed),
        '--keys',
        'run.keys',
        '--trace',
        'trace.jsonl',
        '--trace-moments',
        moments,
      ],
      { cwd: scratch, stdio: 'pipe', timeout: 60000 },
    );
    return readFileSync(join(scratch, 'trace.jsonl'), 'utf8')
      .trim()
      .split('\n')
      .map((line) => JSON.parse(line));
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

export async function submit(server, body, headers = {}) {
  const response = await fetch(`${server.url}/api/v1/runs`, {
    method: 'POST',
    body,
    headers,
  });
  const text = await response.text();
  let json;
  try {
    json = JSON.parse(text);
  } catch {
    json = undefined;
  }
  return { status: response.status, headers: response.headers, json, text };
}

export async function get(server, path) {
  const response = await fetch(server.url + path);
  return {
    status: response.status,
    headers: response.headers,
    text: await response.text(),
  };
}

// A recording of seven hours of play, 7.5 million frames, a second or so to
// replay, with its keys all through: a game from the title, then the demo
// again and again, each ended by a key. `seed` makes recordings that differ.
export function longRecording(seed = 31) {
  const script =
    'wait intro\nkey Space\nwait title\nkey Space\nwait serve\nkey Right Right\nwait lost 3\nwait title\n' +
    'wait demo\nwait frame 250000\nkey Space\n'.repeat(30);
  return record({
    seed,
    script,
    table: unbeatableTable,
    extraArgs: ['--max-seconds', '80000'],
  });
}

// A recording with the game's own start lines at `fps`, then `keys` (key
// script lines) and an end claimed at `endUs` with made-up checks: what a
// stranger can send without playing.
export function claimedRecording({ keys, endUs, fps = 0 }) {
  const start = record({ script: 'wait intro\n' })
    .split('\n')
    .filter((line) => !/^(at|quit|key|# (score|time-us|digest))\b/.test(line) && line !== '')
    .join('\n')
    .replace(/^# fps \d+$/m, `# fps ${fps}`);
  return `${start}\n${keys}at ${endUs}\nquit\n# score 0\n# time-us ${endUs}\n# digest 0000000000000000\n`;
}

// POSTs `body` from the loopback address `from` (127.0.0.2, ...). `sent`
// resolves with the connection's local port once the request is written;
// `answer` with what submit gives.
export function submitFrom(server, body, from) {
  let sent;
  const written = new Promise((done) => {
    sent = done;
  });
  const answer = new Promise((done, fail) => {
    const request = http.request(
      {
        host: '127.0.0.1',
        port: server.port,
        localAddress: from,
        method: 'POST',
        path: '/api/v1/runs',
        headers: { 'content-length': Buffer.byteLength(body) },
      },
      (response) => {
        let text = '';
        response.setEncoding('utf8');
        response.on('data', (chunk) => {
          text += chunk;
        });
        response.on('end', () => {
          let json;
          try {
            json = JSON.parse(text);
          } catch {
            json = undefined;
          }
          done({
            status: response.statusCode,
            headers: response.headers,
            json,
            text,
          });
        });
      },
    );
    request.on('error', fail);
    request.end(body, () => sent(request.socket.localPort));
  });
  return { sent: written, answer };
}

// A request from the loopback address `from` (all of 127/8 is this
// machine), as a client at that address would make it: { status, headers,
// text }. `body` may be a string or Buffer.
export function requestFrom(server, from, { method = 'GET', path = '/', headers = {}, body } = {}) {
  return new Promise((done, fail) => {
    const request = http.request(
      {
        host: '127.0.0.1',
        port: server.port,
        localAddress: from,
        method,
        path,
        headers,
        agent: false,
      },
      (response) => {
        let text = '';
        response.setEncoding('utf8');
        response.on('data', (chunk) => {
          text += chunk;
        });
        response.on('end', () =>
          done({
            status: response.statusCode,
            headers: response.headers,
            text,
          }),
        );
      },
    );
    request.on('error', fail);
    request.end(body);
  });
}

// Opens a raw connection to the server.
export function connect(server, options = {}) {
  return new Promise((done, fail) => {
    const socket = net.connect({ port: server.port, host: '127.0.0.1', ...options }, () => done(socket));
    socket.on('error', fail);
  });
}

// The server's end of the connection from `clientAddress`'s local port `clientPort`, as the
// kernel shows it in /proc/net/tcp ({ state, unread, unsent }: bytes the
// server has not read, and has written that the client has not taken), or
// null once the server has closed it for good.
export function serverEndOf(server, clientPort, clientAddress = '127.0.0.1') {
  const hex = (address, port) =>
    address
      .split('.')
      .reverse()
      .map((byte) => Number(byte).toString(16).toUpperCase().padStart(2, '0'))
      .join('') + `:${port.toString(16).toUpperCase().padStart(4, '0')}`;
  const local = hex('127.0.0.1', server.port);
  const remote = hex(clientAddress, clientPort);
  for (const line of readFileSync('/proc/net/tcp', 'utf8').split('\n').slice(1)) {
    const [, from, to, state, queues] = line.trim().split(/\s+/);
    if (from === local && to === remote) {
      return {
        state: parseInt(state, 16),
        unread: parseInt(queues.split(':')[1], 16),
        unsent: parseInt(queues.split(':')[0], 16),
      };
    }
  }
  return null;
}

// TCP states as /proc/net/tcp numbers them.
export const CLOSE_WAIT = 8;

// Resolves once `holds()` is true, checking every few milliseconds; fails
// after `timeoutMs` with `what` in the message.
export async function waitFor(what, holds, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  while (!(await holds())) {
    if (Date.now() > end) throw new Error(`gave up waiting for ${what}`);
    await new Promise((done) => setTimeout(done, 5));
  }
}

// The pids of the replaying programs the server has started and that still run.
export function replayChildren(server) {
  const pid = server.child.pid;
  let children = [];
  for (const task of readdirSync(`/proc/${pid}/task`)) {
    try {
      children = children.concat(
        readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').split(' ').filter(Boolean),
      );
    } catch {
      // The thread ended while we looked.
    }
  }
  return children.filter((child) => {
    try {
      return readFileSync(`/proc/${child}/cmdline`, 'latin1').includes('zizuvu-replay');
    } catch {
      return false;
    }
  });
}

// `promise`, or a failure naming `what` after `timeoutMs`.
export function within(promise, what, timeoutMs = 60000) {
  let timer;
  const late = new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Error(`gave up waiting for ${what}`)), timeoutMs);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// Everything the connection receives until the server closes it (or
// `timeoutMs` passes: then `closed` is false).
export function readUntilClosed(socket, timeoutMs = 15000) {
  return new Promise((done) => {
    let data = '';
    const timer = setTimeout(() => done({ data, closed: false }), timeoutMs);
    socket.on('data', (chunk) => {
      data += chunk.toString('latin1');
    });
    socket.on('close', () => {
      clearTimeout(timer);
      done({ data, closed: true });
    });
    socket.on('error', () => {});
  });
}

// Sends raw bytes on a new connection and gives back the whole answer.
export async function rawRequest(server, bytes, timeoutMs = 15000) {
  const socket = await connect(server);
  const answer = readUntilClosed(socket, timeoutMs);
  socket.write(bytes);
  const result = await answer;
  socket.destroy();
  return result;
}

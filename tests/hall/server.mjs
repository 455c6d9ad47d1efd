// Starts the real zizuvu-server on 127.0.0.1 with a port of its own choosing
// and a database of its own, and makes recordings with the real game.
//   ZIZUVU_SERVER   the server (default: build/zizuvu-server)
//   ZIZUVU_BINARY   the game (default: build/zizuvu)
//   ZIZUVU_HALL_DB  unset: a new SQLite file for each server; a
//                   postgresql:// URL: a new database for each server beside
//                   that one, dropped when the server stops
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, readdirSync, rmSync } from 'node:fs';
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

// Starts a server with `args` besides --listen and --db. Resolves when it
// has said where it listens. With `readLog` false, its standard error is a
// pipe that is never read, as a log nobody reads.
export async function startServer(args = [], { readLog = true } = {}) {
  const scratch = mkdtempSync(join(tmpdir(), 'zizuvu-hall-'));
  const shared = process.env.ZIZUVU_HALL_DB;
  const postgres = shared?.startsWith('postgres') ? newPostgresDatabase(shared) : null;
  const where = postgres?.url || shared || join(scratch, 'hall.sqlite');
  const child = spawn(serverBinary, ['--listen', '127.0.0.1:0', '--db', where, ...args], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, XDG_DATA_HOME: scratch },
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
    child,
    exited,
    log: () => stderr,
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      const end = await exited;
      child.stderr.destroy();
      rmSync(scratch, { recursive: true, force: true });
      postgres?.drop();
      return end;
    },
  };
}

// A table any score beats, so that every game ends at the name entry.
function beatableTable() {
  const entry = Buffer.concat([
    Buffer.from('\x03Old'),
    Buffer.alloc(17),
    Buffer.from([0xff, 0xff, 0xff, 0xff]),
  ]);
  return Buffer.concat(Array(10).fill(entry));
}

// A game that loses its three balls and types `name` (key-script text, in
// which \" and \\ are escapes) at the name entry.
export function gameScript(name = 'Tester') {
  return (
    'wait intro\nkey Space\nwait title\nkey Space\nwait serve\nkey Right Right\n' +
    `wait lost 3\nwait name\ntext "${name}"\nkey Enter\nwait saved\nwait title\n`
  );
}

// The text of a recording the game makes of `script` with `seed`.
export function record({ seed = 1, script = gameScript(), extraArgs = [] } = {}) {
  const scratch = mkdtempSync(join(tmpdir(), 'zizuvu-record-'));
  try {
    writeFileSync(join(scratch, 'HIGH.DAT'), beatableTable());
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

export async function submit(server, body, headers = {}) {
  const response = await fetch(`${server.url}/api/v1/runs`, { method: 'POST', body, headers });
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
  return { status: response.status, headers: response.headers, text: await response.text() };
}

// A request from the loopback address `from` (all of 127/8 is this
// machine), as a client at that address would make it: { status, headers,
// text }. `body` may be a string or Buffer.
export function requestFrom(server, from, { method = 'GET', path = '/', headers = {}, body } = {}) {
  return new Promise((done, fail) => {
    const request = http.request(
      { host: '127.0.0.1', port: server.port, localAddress: from, method, path, headers, agent: false },
      (response) => {
        let text = '';
        response.setEncoding('utf8');
        response.on('data', (chunk) => {
          text += chunk;
        });
        response.on('end', () => done({ status: response.statusCode, headers: response.headers, text }));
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

// The server's end of the connection from local port `clientPort`, as the
// kernel shows it in /proc/net/tcp ({ state, unread }), or null once the
// server has closed it for good.
export function serverEndOf(server, clientPort) {
  const hex = (port) => `0100007F:${port.toString(16).toUpperCase().padStart(4, '0')}`;
  const local = hex(server.port);
  const remote = hex(clientPort);
  for (const line of readFileSync('/proc/net/tcp', 'utf8').split('\n').slice(1)) {
    const [, from, to, state, queues] = line.trim().split(/\s+/);
    if (from === local && to === remote) {
      return { state: parseInt(state, 16), unread: parseInt(queues.split(':')[1], 16) };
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

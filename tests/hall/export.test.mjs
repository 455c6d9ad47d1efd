// The hall's open data: every run exported as JSON Lines, and an export
// taken into another hall, each run replayed again.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import http from 'node:http';
import { gunzipSync } from 'node:zlib';
import {
  startServer,
  emptyDatabase,
  serverBinary,
  record,
  gameScript,
  submit,
  get,
  requestFrom,
  serverEndOf,
  waitFor,
  within,
} from './server.mjs';

const top = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
let scratch;
let source;
let exported;
const paces = [100, 50];
const periods = ['all', 'month', 'week', 'day'];

before(async () => {
  scratch = mkdtempSync(join(tmpdir(), 'zizuvu-export-'));
  source = await startServer();
  const recordings = [
    record({ seed: 21, script: gameScript('ALICE') }),
    record({ seed: 22, script: gameScript('BOB') }),
    record({ seed: 23, script: gameScript('CAROL'), extraArgs: ['--pace', '50'] }),
    record({ seed: 24, script: gameScript('ALICE') }),
  ];
  // Alice's two runs under one player key, Bob's under another, Carol's anonymous.
  const alice = { 'Zizuvu-Player-Name': 'Alice%20P', 'Zizuvu-Player-Key': '1'.repeat(64) };
  const bob = { 'Zizuvu-Player-Name': 'Bob%20P', 'Zizuvu-Player-Key': '2'.repeat(64) };
  for (const [recording, player] of recordings.map((r, i) => [r, [alice, bob, {}, alice][i]])) {
    const answer = await submit(source, recording, player);
    assert.equal(answer.status, 201, answer.text);
  }
  exported = await exportOf(source);
});
after(async () => {
  assert.equal((await source.stop()).code, 0);
  rmSync(scratch, { recursive: true, force: true });
});

// The export's text, whole, as a client that takes no gzip reads it.
async function exportOf(server, headers = {}) {
  const response = await fetch(`${server.url}/api/v1/export`, { headers });
  assert.equal(response.status, 200);
  assert.equal(response.headers.get('content-type'), 'application/x-ndjson');
  return response.text();
}

// zizuvu-server --import `lines` into `database`: { code, stdout, stderr }.
function importInto(database, lines) {
  const file = join(scratch, `import-${Date.now()}-${Math.random()}.jsonl`);
  writeFileSync(file, lines);
  return new Promise((done) => {
    const child = spawn(serverBinary, ['--db', database.where, '--import', file], {
      stdio: ['ignore', 'pipe', 'pipe'],
      env: { ...process.env, XDG_DATA_HOME: scratch },
    });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (chunk) => {
      stdout += chunk;
    });
    child.stderr.on('data', (chunk) => {
      stderr += chunk;
    });
    child.on('exit', (code) => done({ code, stdout, stderr }));
  });
}

// Every board of the hall and its records, without what names a run of this hall.
async function boardsOf(server) {
  const boards = {};
  for (const pace of paces) {
    for (const period of periods) {
      const answer = await get(server, `/api/v1/board?pace=${pace}&period=${period}&limit=100`);
      assert.equal(answer.status, 200, answer.text);
      const board = JSON.parse(answer.text);
      for (const entry of board.entries) {
        delete entry.run;
        delete entry.watch;
        if (entry.player) entry.player = entry.player.name;
      }
      boards[`${pace}/${period}`] = board;
    }
    const answer = await get(server, `/api/v1/records?pace=${pace}`);
    assert.equal(answer.status, 200, answer.text);
    const records = JSON.parse(answer.text);
    for (const held of records.records) {
      delete held.run;
      delete held.url;
      delete held.watch;
      if (held.player) held.player = held.player.name;
    }
    boards[`${pace}/records`] = records;
  }
  return boards;
}

function linesOf(text) {
  return text
    .split('\n')
    .filter(Boolean)
    .map((line) => JSON.parse(line));
}

test('an export holds every run in order with its games and recording, gzipped or not', async () => {
  const runs = linesOf(exported);
  assert.equal(runs.length, 4);
  assert.deepEqual(
    runs.map((run) => run.id),
    [...runs.map((run) => run.id)].sort((a, b) => a - b),
  );
  for (const run of runs) {
    const shown = JSON.parse((await get(source, `/api/v1/runs/${run.id}`)).text);
    assert.deepEqual(run.games, shown.games);
    for (const field of ['version', 'pace', 'date', 'digest']) assert.equal(run[field], shown[field]);
    assert.equal(new Date(run.received * 1000).toISOString().replace('.000', ''), shown.date);
    assert.equal(run.recording, (await get(source, `/runs/${run.id}.keys`)).text);
  }
  assert.deepEqual(
    runs.map((run) => run.pace),
    [100, 100, 50, 100],
  );

  const gzipped = await new Promise((done, fail) => {
    http
      .get(`${source.url}/api/v1/export`, { headers: { 'accept-encoding': 'gzip' } }, (response) => {
        const chunks = [];
        response.on('data', (chunk) => chunks.push(chunk));
        response.on('end', () => done({ headers: response.headers, body: Buffer.concat(chunks) }));
      })
      .on('error', fail);
  });
  assert.equal(gzipped.headers['content-encoding'], 'gzip');
  assert.equal(gzipped.headers.vary, 'Accept-Encoding');
  assert.equal(gunzipSync(gzipped.body).toString('utf8'), exported);
});

test('an export taken into an empty hall gives the same boards, and once more adds nothing', async () => {
  const database = emptyDatabase(scratch);
  try {
    const taken = await importInto(database, exported);
    assert.equal(taken.code, 0, taken.stderr);
    assert.match(taken.stdout, /imported 4 runs, 0 already here, 0 lines refused/);
    const mirror = await startServer([], { at: database });
    try {
      assert.deepEqual(await boardsOf(mirror), await boardsOf(source));
      assert.ok((await boardsOf(mirror))['50/all'].entries.length === 1);
      assert.ok((await boardsOf(mirror))['100/records'].records.length > 0);
      const again = await importInto(database, exported);
      assert.equal(again.code, 0, again.stderr);
      assert.match(again.stdout, /imported 0 runs, 4 already here, 0 lines refused/);
      const strip = (text) =>
        linesOf(text).map((run) => {
          const copy = { ...run };
          delete copy.id;
          if (copy.player) copy.player = copy.player.name;
          return copy;
        });
      assert.deepEqual(strip(await exportOf(mirror)), strip(exported));
      // Alice's runs are one player's there too, and the export gave no key away.
      const hash = createHash('sha256').update('1'.repeat(64)).digest('hex');
      assert.ok(!exported.includes('1'.repeat(64)) && !exported.includes(hash));
      const players = linesOf(await exportOf(mirror)).map((run) => run.player);
      assert.deepEqual(
        players.map((player) => player?.name),
        ['Alice P', 'Bob P', undefined, 'Alice P'],
      );
      assert.equal(players[0].id, players[3].id);
      assert.notEqual(players[0].id, players[1].id);
      // The key that made Alice is the source hall's: on the mirror it proves nothing.
      const rename = await fetch(`${mirror.url}/api/v1/players/${players[0].id}`, {
        method: 'PATCH',
        body: JSON.stringify({ name: 'Mallory' }),
        headers: { 'Zizuvu-Player-Key': '1'.repeat(64) },
      });
      assert.equal(rename.status, 403);
    } finally {
      await mirror.stop();
    }
  } finally {
    database.drop();
  }
});

test('forged lines are refused with their numbers and the others are taken', async () => {
  const [first, second, third, fourth] = exported.split('\n');
  const run = JSON.parse(second);
  const higher = { ...run, games: run.games.map((game) => ({ ...game, score: game.score + 100 })) };
  const claimed = /# score (\d+)/.exec(run.recording);
  const broken = {
    ...run,
    recording: run.recording.replace(claimed[0], `# score ${Number(claimed[1]) + 1}`),
  };
  const cases = [
    [JSON.stringify(higher), /score is not its replay's/],
    [JSON.stringify(broken), /refused \(422\)/],
    ['x'.repeat(10 << 20), /longer than \d+ bytes/],
    ['{"id": 2, "games": [', /not a JSON object/],
    [JSON.stringify({ ...run, pace: 75 }), /it says pace 75/],
  ];
  const lines = [first, ...cases.map(([line]) => line), third, fourth];
  const database = emptyDatabase(scratch);
  try {
    const taken = await importInto(database, lines.join('\n') + '\n');
    assert.equal(taken.code, 1, taken.stderr);
    assert.match(taken.stdout, /imported 3 runs, 0 already here, 5 lines refused/);
    const told = taken.stderr.split('\n').filter((line) => line.includes('refused:'));
    assert.equal(told.length, cases.length, taken.stderr);
    cases.forEach(([, why], index) => {
      assert.match(told[index], new RegExp(`^zizuvu-server: line ${index + 2} refused: `));
      assert.match(told[index], why);
    });
    const mirror = await startServer([], { at: database });
    try {
      const names = (await boardsOf(mirror))['100/all'].entries.map((entry) => entry.name);
      const wanted = [first, fourth].map((line) => JSON.parse(line).games[0].name);
      assert.deepEqual([...names].sort(), [...wanted].sort());
    } finally {
      await mirror.stop();
    }
  } finally {
    database.drop();
  }
});

// The most the server's peak memory may grow while it sends an export many
// times as large.
const kMostGrowthKiB = 48 * 1024;

function peakKiB(server) {
  return Number(/VmHWM:\s+(\d+) kB/.exec(readFileSync(`/proc/${server.child.pid}/status`, 'utf8'))[1]);
}

// Makes every recording of the hall `bytes` long, a line of two bytes at a time.
function enlargeRecordings(database, bytes) {
  if (database.startsWith('postgres')) {
    execFileSync('psql', [
      database,
      '-q',
      '-v',
      'ON_ERROR_STOP=1',
      '-c',
      `UPDATE runs SET recording = convert_to(repeat(E'k\\n', ${bytes / 2}), 'UTF8')`,
    ]);
  } else {
    execFileSync('sqlite3', [
      database,
      `UPDATE runs SET recording = CAST(replace(hex(zeroblob(${bytes / 2})), '00', 'k' || char(10)) AS BLOB)`,
    ]);
  }
}

test('a large export streams in bounded memory, and a slow reader stalls no one else', async () => {
  const server = await startServer();
  try {
    const runs = 3000;
    execFileSync(join(top, 'bench/hall-fill.sh'), [server.database, String(runs)], { stdio: 'pipe' });
    enlargeRecordings(server.database, 48 * 1024);
    assert.equal((await get(server, '/api/v1/board')).status, 200);
    const before = peakKiB(server);

    // A client that reads the first bytes and then nothing.
    const slow = await new Promise((done, fail) => {
      http
        .get({ host: '127.0.0.1', port: server.port, path: '/api/v1/export', agent: false }, done)
        .on('error', fail);
    });
    assert.equal(slow.statusCode, 200);
    slow.pause();
    const port = slow.socket.localPort;
    await waitFor('the server to be held up by the slow reader', () => {
      const end = serverEndOf(server, port);
      return end && end.unsent > 0;
    });

    const board = await get(server, '/api/v1/board');
    assert.equal(board.status, 200);
    assert.ok(JSON.parse(board.text).total > 0);
    assert.equal((await get(server, '/api/v1/runs/1')).status, 200);
    assert.equal((await get(server, '/api/v1/health')).status, 200);
    const refused = await requestFrom(server, '127.0.0.1', { path: '/api/v1/export' });
    assert.equal(refused.status, 429);
    assert.ok(Number(refused.headers['retry-after']) > 0);
    const other = await new Promise((done, fail) => {
      http
        .get(
          {
            host: '127.0.0.1',
            port: server.port,
            localAddress: '127.0.0.2',
            path: '/api/v1/export',
            agent: false,
          },
          (response) => {
            done(response.statusCode);
            response.destroy();
          },
        )
        .on('error', fail);
    });
    assert.equal(other, 200);
    assert.ok(!slow.complete, 'the slow export was still being sent');

    // Read to the end: every run, in order, once.
    let ids = 0;
    let last = 0;
    let bytes = 0;
    let carry = '';
    const ended = new Promise((done, fail) => {
      slow.setEncoding('utf8');
      slow.on('data', (chunk) => {
        bytes += chunk.length;
        const lines = (carry + chunk).split('\n');
        carry = lines.pop();
        for (const line of lines) {
          const { id } = JSON.parse(line);
          if (id <= last) fail(new Error(`run ${id} after run ${last}`));
          last = id;
          ids += 1;
        }
      });
      slow.on('end', () => (slow.complete ? done() : fail(new Error('the export was cut short'))));
      slow.on('error', fail);
    });
    slow.resume();
    await within(ended, 'the whole export', 120000);
    assert.equal(carry, '');
    assert.equal(ids, runs + 1);
    assert.ok(bytes > 2 * kMostGrowthKiB * 1024, `${bytes} bytes sent`);
    const growth = peakKiB(server) - before;
    assert.ok(growth < kMostGrowthKiB, `the server's peak grew by ${growth} KiB`);
  } finally {
    assert.equal((await server.stop()).code, 0);
  }
});

// The attack table: each row is something a stranger may send to a hall of
// fame, played against a real zizuvu-server on loopback while a bystander at
// another address reads a cached board, the health and a missing page, and
// submits a game of its own. A row holds when the server is still running
// afterwards, the bystander got every answer it asked for in time, and the
// row's own check of the server's answer passes.
//   node bench/hall-attacks.mjs [ROW...]
// with the variables tests/hall/server.mjs reads (ZIZUVU_SERVER,
// ZIZUVU_BINARY, ZIZUVU_HALL_DB). Every row is bounded in count and time;
// the exit status is 1 when any row fails.
import http from 'node:http';
import { readFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import {
  startServer,
  record,
  gameScript,
  connect,
  readUntilClosed,
  rawRequest,
  replayChildren,
  waitFor,
} from '../tests/hall/server.mjs';

const bystander = '127.0.0.9';
const slowAnswerMs = 2000;
const onPostgres = process.env.ZIZUVU_HALL_DB?.startsWith('postgres');

// One HTTP exchange from `from`, with a deadline: { status, text, ms }, or
// status 0 when it failed or ran out of time.
function ask(
  server,
  path,
  { from = '127.0.0.1', method = 'GET', body, headers = {}, timeoutMs = 10000 } = {},
) {
  const start = Date.now();
  return new Promise((done) => {
    const request = http.request(
      {
        host: '127.0.0.1',
        port: server.port,
        path,
        method,
        headers,
        localAddress: from,
        agent: false,
      },
      (response) => {
        let text = '';
        response.setEncoding('latin1');
        response.on('data', (chunk) => (text += chunk));
        response.on('end', () => done({ status: response.statusCode, text, ms: Date.now() - start }));
        response.on('error', () => done({ status: 0, text, ms: Date.now() - start }));
      },
    );
    request.setTimeout(timeoutMs, () => request.destroy(new Error('timed out')));
    request.on('error', (error) => done({ status: 0, text: String(error), ms: Date.now() - start }));
    request.end(body);
  });
}

const submitFrom = (server, from, body, headers = {}) =>
  ask(server, '/api/v1/runs', {
    from,
    method: 'POST',
    body,
    headers,
    timeoutMs: 30000,
  });

// Reads what any visitor reads, over and over, until stopped: every answer
// must come, and come within slowAnswerMs. With `databaseDown`, health may
// say so.
function watch(server, { databaseDown = false } = {}) {
  const misses = [];
  let slowest = 0;
  let asked = 0;
  let running = true;
  const paths = [
    ['/api/v1/board', 200],
    ['/api/v1/health', 200],
    ['/no/such/page', 404],
  ];
  const loop = (async () => {
    while (running) {
      for (const [path, status] of paths) {
        const answer = await ask(server, path, {
          from: bystander,
          timeoutMs: 15000,
        });
        ++asked;
        slowest = Math.max(slowest, answer.ms);
        const healthSaysDown = databaseDown && path === '/api/v1/health' && answer.status === 503;
        if (answer.status !== status && !healthSaysDown)
          misses.push(`${path}: ${answer.status} ${answer.text.slice(0, 80)}`);
      }
      await new Promise((done) => setTimeout(done, 20));
    }
  })();
  return async () => {
    running = false;
    await loop;
    return { asked, slowest, misses };
  };
}

function residentKiB(pid, field = 'VmHWM') {
  return Number(new RegExp(`${field}:\\s+(\\d+) kB`).exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
}

// Writes `head` and then up to `total` bytes of `block`s, reading as it
// writes, until the server answers or closes.
async function pour(server, head, total, block, from = '127.0.0.2') {
  const socket = await connect(server, { localAddress: from });
  const answer = readUntilClosed(socket, 30000);
  let open = true;
  let answered = false;
  socket.once('data', () => (answered = true));
  socket.on('close', () => (open = false));
  socket.write(head);
  for (let sent = 0; open && !answered && sent < total; sent += block.length) {
    if (!socket.write(block)) {
      await new Promise((done) => {
        for (const event of ['drain', 'data', 'close']) socket.once(event, done);
      });
    }
  }
  const result = await answer;
  socket.destroy();
  return result;
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const statusOf = (data) => Number(/^HTTP\/1\.1 (\d+)/.exec(data)?.[1] ?? 0);

// A recording that claims a day of play at a frame rate of 0 and has no key
// after the one at the intro: cheap to send, dear to replay in full.
function dayLong(recording) {
  const head = recording.split('\n').filter((line) => /^# (zizuvu|version|seed|high-dat)/.test(line));
  return [
    ...head.slice(0, 3),
    '# fps 0',
    head[3],
    'at 100000',
    'key Space',
    'at 86400000000',
    'quit',
    '# score 0',
    '# time-us 86400000000',
    '# digest 0000000000000000',
    '',
  ].join('\n');
}

// Ten games, each typing a name: as many as the table of ten takes in.
function tenGames() {
  const next = gameScript('MANY').replace('wait intro\nkey Space\nwait title\n', '');
  return record({ seed: 5, script: gameScript('MANY') + next.repeat(9) });
}

const rows = [
  {
    name: 'a trailer of 70 KB',
    async run(server) {
      const head = 'POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n';
      const { data } = await rawRequest(server, `${head}X: ${'0'.repeat(70000)}\r\n\r\n`);
      return statusOf(data) === 431 || `answered ${statusOf(data)}`;
    },
  },
  {
    name: '2,000 trailers of 60 KB',
    async run(server) {
      const before = residentKiB(server.child.pid, 'VmRSS');
      const head =
        'POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n0\r\n';
      const trailer = Buffer.from(`X: ${'0'.repeat(60000)}\r\n`);
      const { data } = await pour(server, head, 2000 * trailer.length, trailer);
      const grew = residentKiB(server.child.pid, 'VmRSS') - before;
      return (statusOf(data) === 431 && grew < 64 << 10) || `answered ${statusOf(data)}, grew ${grew} KiB`;
    },
  },
  {
    name: 'a body declared as 100 MB',
    async run(server) {
      const head = `POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nContent-Length: ${100 << 20}\r\n\r\n`;
      const { data } = await pour(server, head, 100 << 20, Buffer.alloc(1 << 16, 'a'));
      return statusOf(data) === 413 || `answered ${statusOf(data)}`;
    },
  },
  {
    name: 'a chunked body of 100 MB',
    async run(server) {
      const head = 'POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n';
      const block = Buffer.from(`10000\r\n${'a'.repeat(1 << 16)}\r\n`);
      const { data } = await pour(server, head, 100 << 20, block);
      return statusOf(data) === 413 || `answered ${statusOf(data)}`;
    },
  },
  {
    name: 'malformed requests',
    async run(server) {
      const wrong = [];
      for (const bytes of [
        'GARBAGE\r\n\r\n',
        'GET / HTTP/1.1\r\nContent-Length: -5\r\n\r\n',
        'GET / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab',
        'POST /api/v1/runs HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n',
        '\x00\x01\x02\xff\r\n\r\n',
        `GET /${'../'.repeat(2000)}etc/passwd HTTP/1.1\r\n\r\n`,
      ]) {
        const { data } = await rawRequest(server, bytes);
        if (![400, 404, 414, 431].includes(statusOf(data))) wrong.push(statusOf(data));
      }
      return wrong.length === 0 || `answered ${wrong}`;
    },
  },
  {
    name: 'bytes of no encoding in a comment',
    async run(server, { recording }) {
      const newline = recording.indexOf('\n') + 1;
      const body = Buffer.concat([
        Buffer.from(recording.slice(0, newline)),
        Buffer.from([0x23, 0x20, 0xff, 0xfe, 0x80, 0xc3, 0x0a]),
        Buffer.from(recording.slice(newline)),
      ]);
      const answer = await submitFrom(server, '127.0.0.2', body);
      return [200, 201].includes(answer.status) || `answered ${answer.status} ${answer.text}`;
    },
  },
  {
    name: '100 bodies sent a byte a second',
    async run(server) {
      const sockets = [];
      for (let i = 0; i < 100; ++i) {
        const socket = await connect(server, { localAddress: '127.0.0.3' });
        socket.on('error', () => {});
        socket.write('POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n');
        sockets.push({ socket, closed: readUntilClosed(socket, 60000) });
      }
      const drip = setInterval(
        () => sockets.forEach(({ socket }) => socket.destroyed || socket.write('a')),
        1000,
      );
      const ends = await Promise.all(sockets.map(({ closed }) => closed));
      clearInterval(drip);
      sockets.forEach(({ socket }) => socket.destroy());
      const open = ends.filter((end) => !end.closed).length;
      return open === 0 || `${open} of 100 still open after 60 s`;
    },
  },
  {
    name: '1,000 idle connections from one address',
    async run(server) {
      const sockets = [];
      try {
        for (let i = 0; i < 1000; ++i) {
          try {
            const socket = await connect(server, { localAddress: '127.0.0.4' });
            socket.on('error', () => {});
            sockets.push(socket);
          } catch {
            // Refused: what a cap on one address may do.
          }
        }
        await sleep(3000);
        return true;
      } finally {
        sockets.forEach((socket) => socket.destroy());
      }
    },
  },
  {
    name: '2,000 unfinished bodies of 1 MiB',
    async run(server) {
      const half = Buffer.alloc(1 << 19, '#');
      const sockets = [];
      try {
        for (let i = 0; i < 2000; ++i) {
          try {
            const socket = await connect(server, {
              localAddress: `127.0.1.${1 + (i % 20)}`,
            });
            socket.on('error', () => {});
            socket.write(`POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nContent-Length: ${1 << 20}\r\n\r\n`);
            socket.write(half);
            sockets.push(socket);
          } catch {
            // Refused.
          }
        }
        await sleep(3000);
        const peakMiB = residentKiB(server.child.pid) / 1024;
        return peakMiB < 512 || `the server's peak was ${peakMiB.toFixed(0)} MiB`;
      } finally {
        sockets.forEach((socket) => socket.destroy());
      }
    },
  },
  {
    name: 'board pages at random offsets for 5 s',
    async run(server) {
      const end = Date.now() + 5000;
      const periods = ['all', 'day', 'week', 'month'];
      let failed = 0;
      const reader = async () => {
        while (Date.now() < end) {
          const offset = Math.floor(Math.random() * 100001);
          const period = periods[Math.floor(Math.random() * periods.length)];
          const answer = await ask(server, `/api/v1/board?offset=${offset}&limit=50&period=${period}`, {
            from: '127.0.0.5',
          });
          if (answer.status !== 200) ++failed;
        }
      };
      await Promise.all([reader(), reader(), reader(), reader()]);
      return failed === 0 || `${failed} pages not served`;
    },
  },
  {
    name: 'a run of ten games, stored and read twice at once',
    async run(server, { many }) {
      const stored = await submitFrom(server, '127.0.0.6', many);
      if (![200, 201].includes(stored.status)) return `stored ${stored.status} ${stored.text.slice(0, 200)}`;
      const id = JSON.parse(stored.text).id;
      const reads = await Promise.all([
        ask(server, `/api/v1/runs/${id}`, { from: '127.0.0.6' }),
        ask(server, `/runs/${id}`, { from: '127.0.0.6' }),
      ]);
      return reads.every((read) => read.status === 200) || `read ${reads.map((read) => read.status)}`;
    },
  },
  {
    name: '18 recordings claiming a day at a frame rate of 0',
    async run(server, { recording }) {
      const answers = await Promise.all(
        Array.from({ length: 18 }, () => submitFrom(server, '127.0.0.7', dayLong(recording))),
      );
      const stored = answers.filter((answer) => [200, 201].includes(answer.status)).length;
      return stored === 0 || `${stored} of them stored`;
    },
  },
  {
    name: 'one game sent with other comments and line ends',
    async run(server, { copies }) {
      const ids = new Set();
      for (const copy of copies) {
        const answer = await submitFrom(server, '127.0.0.10', copy);
        if (![200, 201].includes(answer.status)) return `answered ${answer.status} ${answer.text}`;
        ids.add(JSON.parse(answer.text).id);
      }
      return ids.size === 1 || `stored as ${ids.size} runs`;
    },
  },
  {
    name: 'one address naming others in X-Forwarded-For',
    async run(server, { others }) {
      const answers = [];
      for (let i = 0; i < 40; ++i) {
        const forwarded = `10.${i}.0.1`;
        answers.push(
          await submitFrom(server, '127.0.0.11', others[i % others.length], {
            'X-Forwarded-For': forwarded,
          }),
        );
      }
      const limited = answers.filter((answer) => answer.status === 429).length;
      return limited > 0 || 'never limited';
    },
  },
  {
    name: 'the database stopped for 5 s',
    postgresOnly: true,
    // Its own submission is the bystander's: refused, as it must be.
    bystanderSubmits: false,
    databaseDown: true,
    async run(server, { others }) {
      await ask(server, '/api/v1/board');
      const host = decodeURIComponent(/[?&]host=([^&]+)/.exec(process.env.ZIZUVU_HALL_DB)[1]);
      const postmaster = readFileSync(`${host}/data/postmaster.pid`, 'utf8').split('\n')[0];
      const backends = execFileSync('pgrep', ['-P', postmaster], {
        encoding: 'utf8',
      })
        .split('\n')
        .filter(Boolean);
      const stopped = [postmaster, ...backends];
      stopped.forEach((pid) => process.kill(Number(pid), 'SIGSTOP'));
      try {
        const answer = await submitFrom(server, '127.0.0.12', others[0]);
        return (answer.status === 503 && answer.ms < 5000) || `answered ${answer.status} in ${answer.ms} ms`;
      } finally {
        await sleep(Math.max(0, 5000));
        stopped.forEach((pid) => process.kill(Number(pid), 'SIGCONT'));
      }
    },
  },
];

// Rows that need a server of their own.
const ownServerRows = [
  {
    name: 'a log nobody reads, 3,000 requests',
    async run() {
      const server = await startServer(['--rate', '100000'], {
        readLog: false,
      });
      let verdict = true;
      for (let i = 0; i < 3000 && verdict === true; ++i) {
        const answer = await ask(server, `/no/such/${i}`);
        if (answer.status !== 404) verdict = `request ${i} answered ${answer.status}`;
      }
      const end = await server.stop();
      return end.code === 0 ? verdict : `exited ${JSON.stringify(end)}`;
    },
  },
  {
    name: 'SIGTERM with six day-long replays queued',
    async run({ recording }) {
      const server = await startServer(['--workers', '2', '--rate', '100000']);
      const answers = Array.from({ length: 6 }, (_, i) =>
        submitFrom(server, `127.0.2.${i + 1}`, dayLong(recording)),
      );
      await waitFor('the replays to start', () => replayChildren(server).length > 0, 30000);
      const start = Date.now();
      server.child.kill('SIGTERM');
      const end = await Promise.race([server.exited, sleep(90000).then(() => null)]);
      const answered = (await Promise.all(answers)).filter((answer) => answer.status !== 0).length;
      const seconds = (Date.now() - start) / 1000;
      await server.stop();
      if (!end) return 'still running 90 s after SIGTERM';
      return (
        (answered === 6 && end.code === 0) ||
        `${answered} of 6 answered, exit ${JSON.stringify(end)} after ${seconds} s`
      );
    },
  },
];

async function main() {
  const wanted = process.argv.slice(2);
  const chosen = (row) =>
    (wanted.length === 0 || wanted.some((word) => row.name.includes(word))) &&
    (!row.postgresOnly || onPostgres);
  const recording = record({ seed: 21, script: gameScript('EVE') });
  const others = [1, 2, 3, 4, 5].map((seed) => record({ seed: 100 + seed, script: gameScript(`B${seed}`) }));
  const fixtures = {
    recording,
    others,
    many: rows.some((row) => chosen(row) && row.name.includes('ten games')) ? tenGames() : '',
    copies: [
      recording,
      recording.replace('\n', ' x\n'),
      recording.replace(/\n/g, '\r\n'),
      `${recording}# a comment\n`,
    ],
  };
  const server = await startServer(['--workers', '2']);
  const results = [];
  let seed = 200;
  try {
    await ask(server, '/api/v1/board');
    for (const row of rows.filter(chosen)) {
      const stopWatching = watch(server, { databaseDown: row.databaseDown });
      const start = Date.now();
      const [verdict, own] = await Promise.all([
        row.run(server, fixtures).catch((error) => `threw ${error.stack}`),
        (async () => {
          if (row.bystanderSubmits === false) return { status: 201, ms: 0 };
          await sleep(500);
          return submitFrom(server, bystander, record({ seed: ++seed, script: gameScript('BY') }));
        })(),
      ]);
      const seen = await stopWatching();
      const alive = server.child.exitCode === null && server.child.signalCode === null;
      const faults = [];
      if (verdict !== true) faults.push(verdict);
      if (!alive) faults.push('the server ended');
      if (seen.misses.length) faults.push(`bystander missed ${seen.misses.length}: ${seen.misses[0]}`);
      if (seen.slowest > slowAnswerMs) faults.push(`bystander waited ${seen.slowest} ms`);
      if (![200, 201].includes(own.status) || own.ms > 10000)
        faults.push(`bystander's submission ${own.status} after ${own.ms} ms`);
      results.push({
        name: row.name,
        seconds: (Date.now() - start) / 1000,
        slowest: seen.slowest,
        submitMs: own.ms,
        faults,
      });
      if (!alive) break;
    }
  } finally {
    const end = await server.stop();
    if (end.code !== 0)
      results.push({
        name: 'the server stops on SIGTERM',
        faults: [`exited ${JSON.stringify(end)}`],
      });
  }
  for (const row of ownServerRows.filter(chosen)) {
    const start = Date.now();
    const verdict = await row.run(fixtures).catch((error) => `threw ${error.stack}`);
    results.push({
      name: row.name,
      seconds: (Date.now() - start) / 1000,
      faults: verdict === true ? [] : [verdict],
    });
  }
  const engine = onPostgres ? 'PostgreSQL' : 'SQLite';
  for (const result of results) {
    const figures =
      result.slowest === undefined
        ? ''
        : `  bystander slowest ${result.slowest} ms, submitted in ${result.submitMs} ms`;
    console.log(
      `${result.faults.length ? 'FAIL' : 'ok  '} ${engine}: ${result.name} (${result.seconds?.toFixed(1)} s)${figures}`,
    );
    for (const fault of result.faults) console.log(`       ${fault}`);
  }
  process.exitCode = results.some((result) => result.faults.length) ? 1 : 0;
}

await main();

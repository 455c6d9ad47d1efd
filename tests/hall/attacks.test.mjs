// What a hostile or broken client may send: the server answers what it can,
// cuts off what it must, and goes on serving everyone else.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  startServer,
  record,
  gameScript,
  submit,
  get,
  connect,
  readUntilClosed,
  rawRequest,
  serverEndOf,
  waitFor,
  CLOSE_WAIT,
} from './server.mjs';

let server;
let recording;

before(async () => {
  server = await startServer(['--rate', '1000']);
  recording = record({ seed: 21, script: gameScript('EVE') });
});
after(async () => {
  const end = await server.stop();
  assert.equal(end.code, 0, `${JSON.stringify(end)} ${server.log().slice(-3000)}`);
});

function residentMiB(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/VmRSS:\s+(\d+) kB/.exec(status)[1]) / 1024;
}

async function stillServes() {
  const health = await get(server, '/api/v1/health');
  assert.equal(health.status, 200);
}

// Writes up to `total` bytes of body after `head`, a `block` at a time, as a
// real client does: it reads while it writes, and stops writing once the
// server has answered or closed. Gives the answer and the bytes sent.
async function pour(head, total, block) {
  const socket = await connect(server);
  const answer = readUntilClosed(socket);
  let answered = false;
  let open = true;
  socket.once('data', () => {
    answered = true;
  });
  socket.on('close', () => {
    open = false;
  });
  socket.write(head);
  let sent = 0;
  while (open && !answered && sent < total) {
    const flushed = socket.write(block);
    sent += block.length;
    await new Promise((done) => {
      if (flushed) return setImmediate(done);
      for (const event of ['drain', 'data', 'close']) socket.once(event, done);
    });
  }
  const result = await answer;
  socket.destroy();
  return { ...result, sent };
}

test('a recording over 1 MiB is refused with 413', async () => {
  const answer = await submit(server, recording + '#'.repeat(1 << 20));
  assert.equal(answer.status, 413);
  assert.equal(answer.json.error, 'too large');
});

test('a 100 MB body is refused from its length, before it is read', async () => {
  const before = residentMiB(server.child.pid);
  const head = `POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nContent-Length: ${100 << 20}\r\n\r\n`;
  const { data, closed, sent } = await pour(head, 100 << 20, Buffer.alloc(1 << 16, 'a'));
  assert.match(data, /^HTTP\/1\.1 413 /);
  assert.ok(closed);
  assert.ok(sent < 100 << 20, `${sent} bytes taken`);
  assert.ok(residentMiB(server.child.pid) < before + 32);
  await stillServes();
});

test('a 100 MB chunked body is cut off at 1 MiB', async () => {
  const before = residentMiB(server.child.pid);
  const chunk = 1 << 16;
  const head = 'POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n';
  const block = Buffer.from(`${chunk.toString(16)}\r\n${'a'.repeat(chunk)}\r\n`);
  const { data, closed, sent } = await pour(head, 100 << 20, block);
  assert.match(data, /^HTTP\/1\.1 413 /);
  assert.ok(closed);
  assert.ok(sent < 100 << 20);
  assert.ok(residentMiB(server.child.pid) < before + 32);
  await stillServes();
});

test('a client refused while it still sends can send on and read the refusal, unreset', async () => {
  // A client that reads only once it has sent its body, as simple ones do:
  // the server must read on after its refusal rather than reset the connection.
  const socket = await connect(server, { allowHalfOpen: true });
  let data = '';
  let failure = null;
  socket.on('data', (chunk) => {
    data += chunk.toString('latin1');
  });
  socket.on('error', (error) => {
    failure = error;
  });
  const ended = new Promise((done) => socket.once('end', done));
  const closed = new Promise((done) => socket.once('close', done));
  socket.write(`POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nContent-Length: ${100 << 20}\r\n\r\n`);
  await ended;
  assert.match(data, /^HTTP\/1\.1 413 /);
  const block = Buffer.alloc(1 << 16, 'a');
  for (let sent = 0; sent < 4 << 20 && !failure; sent += block.length) {
    await new Promise((done) => socket.write(block, done));
  }
  socket.end();
  await closed;
  assert.equal(failure, null, `the connection was reset: ${failure}`);
  await stillServes();
});

test('a line of a megabyte is no recording the server chokes on', async () => {
  const answer = await submit(server, recording + 'key ' + 'A'.repeat(1000000) + '\n');
  assert.equal(answer.status, 422, answer.text);
  assert.equal(answer.json.field, 'keys');
  await stillServes();
});

test('a recording that would play for ever is ended by its limits', async () => {
  // Its keys go on far past the end it claims.
  const endless = recording.replace(/quit\n/, 'at 99999999999999\nkey Space\nquit\n');
  const answer = await submit(server, endless);
  assert.equal(answer.status, 422, answer.text);
  assert.equal(answer.json.field, 'time');
  await stillServes();
});

test('a body sent a byte a second is cut off, and others are served meanwhile', async () => {
  const socket = await connect(server);
  const answer = readUntilClosed(socket, 20000);
  socket.write('POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n');
  const start = Date.now();
  const drip = setInterval(() => {
    if (!socket.destroyed) socket.write('a');
  }, 1000);
  // Other clients are served at once while it drips.
  for (let i = 0; i < 3; ++i) {
    const t = Date.now();
    await stillServes();
    assert.ok(Date.now() - t < 2000);
    await new Promise((done) => setTimeout(done, 1000));
  }
  const { closed } = await answer;
  clearInterval(drip);
  socket.destroy();
  assert.ok(closed, 'the slow connection was never closed');
  const seconds = (Date.now() - start) / 1000;
  assert.ok(seconds >= 8 && seconds < 16, `cut off after ${seconds} s`);
});

test('500 idle connections hold nobody else up', async () => {
  // From ten addresses, each within its share of connections.
  const idle = [];
  for (let i = 0; i < 500; ++i) idle.push(await connect(server, { localAddress: `127.0.1.${i % 10}` }));
  try {
    const t = Date.now();
    await stillServes();
    const answer = await submit(server, recording);
    assert.ok([200, 201].includes(answer.status), answer.text);
    assert.ok(Date.now() - t < 5000);
  } finally {
    for (const socket of idle) socket.destroy();
  }
});

test('malformed HTTP is answered 400 and the connection closed', async () => {
  for (const bytes of [
    'GARBAGE\r\n\r\n',
    'GET / HTTP/1.1\r\nHost x\r\n\r\n',
    'GET / HTTP/1.1\r\nContent-Length: -5\r\n\r\n',
    'GET / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab',
    'POST /api/v1/runs HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n',
    '\x00\x01\x02\xff\r\n\r\n',
  ]) {
    const { data, closed } = await rawRequest(server, bytes);
    assert.match(data, /^HTTP\/1\.1 400 /, JSON.stringify(bytes));
    assert.ok(closed);
  }
  const huge = await rawRequest(server, `GET / HTTP/1.1\r\nX: ${'a'.repeat(9000)}\r\n\r\n`);
  assert.match(huge.data, /^HTTP\/1\.1 431 /);
  await stillServes();
});

test('a trailer of 64 KiB is refused with 431, and the server serves on', async () => {
  const head = 'POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n';
  const { data, closed } = await rawRequest(server, `${head}X: ${'0'.repeat(70000)}\r\n\r\n`);
  assert.match(data, /^HTTP\/1\.1 431 /);
  assert.ok(closed);
  await stillServes();
});

test('2,000 trailers of 60 KB are cut off with 431, and take no memory', async () => {
  const before = residentMiB(server.child.pid);
  const head = 'POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n0\r\n';
  const trailer = Buffer.from(`X: ${'0'.repeat(60000)}\r\n`);
  const { data, closed, sent } = await pour(head, 2000 * trailer.length, trailer);
  assert.match(data, /^HTTP\/1\.1 431 /);
  assert.ok(closed);
  assert.ok(sent < 2000 * trailer.length);
  assert.ok(residentMiB(server.child.pid) < before + 32);
  await stillServes();
});

test('a recording with bytes of no encoding in a comment is kept byte for byte', async () => {
  // A game of its own: the same keys with another comment are a run stored before.
  const text = record({ seed: 22, script: gameScript('EVE') });
  const newline = text.indexOf('\n') + 1;
  const body = Buffer.concat([
    Buffer.from(text.slice(0, newline)),
    Buffer.from([0x23, 0x20, 0xff, 0xfe, 0x80, 0xc3, 0x0a]),
    Buffer.from(text.slice(newline)),
  ]);
  const answer = await submit(server, body);
  assert.equal(answer.status, 201, answer.text);
  const keys = await fetch(`${server.url}/runs/${answer.json.id}.keys`);
  assert.equal(keys.status, 200);
  assert.deepEqual(Buffer.from(await keys.arrayBuffer()), body);
  const again = await submit(server, body);
  assert.equal(again.status, 200, again.text);
  assert.equal(again.json.id, answer.json.id);
});

test('a request cut short leaves the server as it was', async () => {
  const socket = await connect(server);
  socket.on('error', () => {});
  socket.write(
    'POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 5000\r\n\r\n' + recording.slice(0, 100),
  );
  const port = socket.localPort;
  await waitFor('the server to read the start of the body', () => serverEndOf(server, port)?.unread === 0);
  socket.destroy();
  await waitFor('the server to close its end', () => {
    const state = serverEndOf(server, port)?.state;
    return state === undefined || state !== CLOSE_WAIT;
  });
  await stillServes();
  const answer = await submit(server, recording);
  assert.ok([200, 201].includes(answer.status), answer.text);
});

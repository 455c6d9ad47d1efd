// What a hostile or broken client may send: the server answers what it can,
// cuts off what it must, and goes on serving everyone else.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { startServer, record, gameScript, submit, get, connect, readUntilClosed, rawRequest } from './server.mjs';

let server;
let recording;

before(async () => {
  server = await startServer(['--rate', '1000']);
  recording = record({ seed: 21, script: gameScript('EVE') });
});
after(async () => {
  const end = await server.stop();
  assert.equal(end.code, 0);
});

function residentMiB(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/VmRSS:\s+(\d+) kB/.exec(status)[1]) / 1024;
}

async function stillServes() {
  const health = await get(server, '/api/v1/health');
  assert.equal(health.status, 200);
}

// Writes `total` bytes of body after `head` as fast as the server takes
// them; stops when the server closes. Gives the answer and the bytes sent.
async function pour(head, total, chunk = 1 << 16) {
  const socket = await connect(server);
  const answer = readUntilClosed(socket);
  let sent = 0;
  let open = true;
  socket.on('close', () => { open = false; });
  socket.write(head);
  const block = Buffer.alloc(chunk, 'a');
  while (open && sent < total) {
    const ok = socket.write(block);
    sent += block.length;
    if (!ok) await new Promise((done) => { socket.once('drain', done); socket.once('close', done); });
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
  const { data, closed, sent } = await pour(head, 100 << 20);
  assert.match(data, /^HTTP\/1\.1 413 /);
  assert.ok(closed);
  assert.ok(sent < 100 << 20, `${sent} bytes taken`);
  assert.ok(residentMiB(server.child.pid) < before + 32);
  await stillServes();
});

test('a 100 MB chunked body is cut off at 1 MiB', async () => {
  const before = residentMiB(server.child.pid);
  const chunk = 1 << 16;
  const block = `${chunk.toString(16)}\r\n${'a'.repeat(chunk)}\r\n`;
  const socket = await connect(server);
  const answer = readUntilClosed(socket);
  let open = true;
  socket.on('close', () => { open = false; });
  socket.write('POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n');
  let sent = 0;
  while (open && sent < 100 << 20) {
    if (!socket.write(block)) await new Promise((done) => { socket.once('drain', done); socket.once('close', done); });
    sent += chunk;
  }
  const { data, closed } = await answer;
  socket.destroy();
  assert.match(data, /^HTTP\/1\.1 413 /);
  assert.ok(closed);
  assert.ok(sent < 100 << 20);
  assert.ok(residentMiB(server.child.pid) < before + 32);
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
  const drip = setInterval(() => { if (!socket.destroyed) socket.write('a'); }, 1000);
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
  const idle = [];
  for (let i = 0; i < 500; ++i) idle.push(await connect(server));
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
  for (const bytes of ['GARBAGE\r\n\r\n', 'GET / HTTP/1.1\r\nHost x\r\n\r\n',
    'GET / HTTP/1.1\r\nContent-Length: -5\r\n\r\n', 'GET / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab',
    'POST /api/v1/runs HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n', '\x00\x01\x02\xff\r\n\r\n']) {
    const { data, closed } = await rawRequest(server, bytes);
    assert.match(data, /^HTTP\/1\.1 400 /, JSON.stringify(bytes));
    assert.ok(closed);
  }
  const huge = await rawRequest(server, `GET / HTTP/1.1\r\nX: ${'a'.repeat(9000)}\r\n\r\n`);
  assert.match(huge.data, /^HTTP\/1\.1 431 /);
  await stillServes();
});

test('a request cut short leaves the server as it was', async () => {
  const socket = await connect(server);
  socket.write('POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 5000\r\n\r\n' + recording.slice(0, 100));
  await new Promise((done) => setTimeout(done, 200));
  socket.destroy();
  await stillServes();
});

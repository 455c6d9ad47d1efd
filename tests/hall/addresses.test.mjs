// Limits kept for each client address: what one address holds or sends
// slowly never stops another being served, and behind a trusted proxy the
// client is the one the proxy names.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  startServer,
  record,
  gameScript,
  connect,
  readUntilClosed,
  requestFrom,
  waitFor,
} from './server.mjs';

// The log lines that hold `text`, once there are any.
async function logLine(server, text) {
  await waitFor(`a log line with "${text}"`, () => server.log().includes(text));
  return server
    .log()
    .split('\n')
    .filter((line) => line.includes(text));
}

test('one address holding many idle connections cannot stop another being served', async () => {
  const server = await startServer();
  const idle = [];
  try {
    for (let i = 0; i < 200; ++i) {
      const socket = await connect(server, { localAddress: '127.0.0.2' });
      socket.on('error', () => {});
      idle.push({ socket, closed: readUntilClosed(socket, 60000) });
    }
    // Past its share the server closes the address's new connections at
    // once, each with a line in the log.
    await waitFor('the connections past the address share closed', () => {
      const closed = idle.filter(({ socket }) => socket.destroyed || socket.readyState === 'closed');
      return closed.length >= 200 - 64;
    });
    const refusals = () =>
      server
        .log()
        .split('\n')
        .filter((line) => line.includes('refused a connection from 127.0.0.2'));
    await waitFor('a line for each refusal', () => refusals().length >= 200 - 64);
    const refused = refusals();
    assert.equal(refused.length, 200 - 64);
    assert.match(refused[0], /: 64 connections from its address$/);
    for (const from of ['127.0.0.1', '127.0.0.3']) {
      const health = await requestFrom(server, from, { path: '/api/v1/health' });
      assert.equal(health.status, 200, from);
    }
    const recording = record({ seed: 61, script: gameScript('OTHER') });
    const answer = await requestFrom(server, '127.0.0.3', {
      method: 'POST',
      path: '/api/v1/runs',
      body: recording,
    });
    assert.equal(answer.status, 201, answer.text);
  } finally {
    for (const { socket } of idle) socket.destroy();
    await server.stop();
  }
});

test('with every connection taken, the address holding the most gives one up to a newcomer', async () => {
  const server = await startServer(['--connections', '4', '--address-connections', '3']);
  const held = [];
  try {
    const open = async (from) => {
      const socket = await connect(server, { localAddress: from });
      socket.on('error', () => {});
      const entry = { from, socket, closed: false };
      socket.on('close', () => {
        entry.closed = true;
      });
      socket.resume(); // read what comes, so that the end of it is seen
      held.push(entry);
      socket.write('GET /api/v1/health HTTP/1.1\r\nHost: x\r\n\r\n');
      return entry;
    };
    for (const from of ['127.0.0.2', '127.0.0.2', '127.0.0.2', '127.0.0.3']) {
      const { socket } = await open(from);
      await waitFor(`${from} served`, () => socket.bytesRead > 0);
    }
    // The newcomer is refused, and one of the three idle connections of
    // 127.0.0.2 closed for the next one.
    const first = await open('127.0.0.4');
    await waitFor('the newcomer refused', () => first.closed);
    const [line] = await logLine(server, 'refused a connection from 127.0.0.4');
    assert.match(line, /: 4 connections in all$/);
    await waitFor('room made', () => held.some(({ from, closed }) => from === '127.0.0.2' && closed));
    const again = await requestFrom(server, '127.0.0.4', { path: '/api/v1/health' });
    assert.equal(again.status, 200);
    await logLine(server, 'closing an idle connection from 127.0.0.2 to make room');
    const closed = held.filter(({ closed }) => closed).map(({ from }) => from);
    assert.deepEqual(closed.sort(), ['127.0.0.2', '127.0.0.4']);
  } finally {
    for (const { socket } of held) socket.destroy();
    await server.stop();
  }
});

test('bodies held open by one address leave the others theirs', async () => {
  const server = await startServer();
  const held = [];
  try {
    // A MiB announced on each: one address has room for eight at once.
    const head = 'POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 1048576\r\n\r\n';
    for (let i = 0; i < 8; ++i) {
      const socket = await connect(server, { localAddress: '127.0.0.4' });
      socket.on('error', () => {});
      socket.write(head);
      held.push(socket);
    }
    await waitFor('the eight bodies counted', async () => {
      const ninth = await connect(server, { localAddress: '127.0.0.4' });
      const answer = readUntilClosed(ninth);
      ninth.write(head);
      const { data } = await answer;
      ninth.destroy();
      return /^HTTP\/1\.1 503 /.test(data) && /\r\nRetry-After: 5\r\n/i.test(data);
    });
    await logLine(server, 'refused a body of 1048576 bytes from 127.0.0.4');
    const recording = record({ seed: 62, script: gameScript('ROOM') });
    const answer = await requestFrom(server, '127.0.0.5', {
      method: 'POST',
      path: '/api/v1/runs',
      body: recording,
    });
    assert.equal(answer.status, 201, answer.text);
  } finally {
    for (const socket of held) socket.destroy();
    await server.stop();
  }
});

test('with the bodies of many addresses filling the budget, a newcomer is read and the heaviest cut', async () => {
  const server = await startServer();
  const held = [];
  try {
    // 16 addresses announce four MiB each, the whole budget; each body is
    // counted once the server asks for it with 100 Continue.
    for (let i = 0; i < 64; ++i) {
      const socket = await connect(server, { localAddress: `127.0.3.${1 + (i % 16)}` });
      socket.on('error', () => {});
      const entry = { socket, data: '', closed: false };
      socket.on('data', (chunk) => {
        entry.data += chunk.toString('latin1');
      });
      socket.on('close', () => {
        entry.closed = true;
      });
      socket.write(
        'POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 1048576\r\n\r\n',
      );
      held.push(entry);
      await waitFor('100 Continue', () => entry.data.startsWith('HTTP/1.1 100 '));
    }
    const recording = record({ seed: 65, script: gameScript('NEWCOMER') });
    const answer = await requestFrom(server, '127.0.0.5', {
      method: 'POST',
      path: '/api/v1/runs',
      body: recording,
    });
    assert.equal(answer.status, 201, answer.text);
    const [line] = await logLine(server, 'to make room for another address');
    assert.match(line, /cut off an upload from 127\.0\.3\.\d+ to make room/);
    await waitFor('the upload cut off', () => held.some(({ closed }) => closed));
  } finally {
    for (const { socket } of held) socket.destroy();
    await server.stop();
  }
});

test('an honest upload of a MiB at 50 KB/s is read whole', { timeout: 120000 }, async () => {
  const server = await startServer();
  try {
    const recording = record({ seed: 63, script: gameScript('SLOW') });
    const newline = recording.indexOf('\n') + 1;
    const filler = `# ${'.'.repeat(97)}\n`;
    const lines = Math.floor((1048576 - recording.length) / filler.length);
    const body = Buffer.from(recording.slice(0, newline) + filler.repeat(lines) + recording.slice(newline));
    assert.ok(body.length > 1000000 && body.length <= 1048576);
    const socket = await connect(server);
    const answer = readUntilClosed(socket, 100000);
    socket.write(
      `POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: ${body.length}\r\n\r\n`,
    );
    // 5 KB every 100 ms, each after the one before has gone out.
    for (let at = 0; at < body.length && !socket.destroyed; at += 5000) {
      await new Promise((done) => socket.write(body.subarray(at, at + 5000), done));
      await new Promise((done) => setTimeout(done, 100));
    }
    const { data } = await answer;
    assert.match(data, /^HTTP\/1\.1 201 /, data.slice(0, 300));
  } finally {
    await server.stop();
  }
});

test(
  'a trickled body, trickled headers and a silent connection are cut off with a line in the log',
  { timeout: 60000 },
  async () => {
    const server = await startServer();
    try {
      const trickle = async (head, piece) => {
        const socket = await connect(server);
        const answer = readUntilClosed(socket, 40000);
        socket.write(head);
        const drip = setInterval(() => {
          if (!socket.destroyed) socket.write(piece);
        }, 1000);
        const result = await answer;
        clearInterval(drip);
        socket.destroy();
        return result;
      };
      // A kilobyte a second: sent all the time, but under the least pace.
      const silent = await connect(server);
      const [body, headers, nothing] = await Promise.all([
        trickle('POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n', 'a'.repeat(1000)),
        trickle('GET / HTTP/1.1\r\n', 'X: y\r\n'),
        readUntilClosed(silent, 40000),
      ]);
      silent.destroy();
      assert.ok(body.closed && headers.closed && nothing.closed);
      assert.equal(nothing.data, '');
      assert.equal(body.data, '');
      assert.equal(headers.data, '');
      assert.match(
        (await logLine(server, 'cut off a slow upload from 127.0.0.1'))[0],
        /: \d+ of 100000 bytes, under 4096 bytes\/s$/,
      );
      await logLine(server, 'cut off slow headers from 127.0.0.1');
      await logLine(server, 'closed a connection from 127.0.0.1 that sent nothing');
      assert.equal((await requestFrom(server, '127.0.0.1', { path: '/api/v1/health' })).status, 200);
    } finally {
      await server.stop();
    }
  },
);

test('a trusted proxy names the client; anyone else is the client', async () => {
  const server = await startServer(['--trusted-proxy', '127.0.0.2', '::1', '--rate', '1']);
  try {
    const recording = record({ seed: 64, script: gameScript('PROXY') });
    const cases = [
      // from, headers, the client logged, the status of a submission
      ['127.0.0.2', { 'X-Forwarded-For': '198.51.100.7' }, '198.51.100.7', 201],
      ['127.0.0.2', { 'X-Forwarded-For': '198.51.100.7' }, '198.51.100.7', 429],
      ['127.0.0.2', { 'X-Forwarded-For': '198.51.100.7, 198.51.100.8' }, '198.51.100.8', 200],
      ['127.0.0.2', { Forwarded: 'for="[2001:db8:1:2::9]:4711"' }, '2001:db8:1:2::9', 200],
      // Another address of the same /64 shares its bucket.
      ['127.0.0.2', { Forwarded: 'for="[2001:db8:1:2::a]"' }, '2001:db8:1:2::a', 429],
      // Malformed where the proxy wrote: the proxy itself.
      ['127.0.0.2', { 'X-Forwarded-For': '198.51.100.9, nonsense' }, '127.0.0.2', 200],
      // A spoofed header from a peer no one trusts is ignored.
      ['127.0.0.3', { 'X-Forwarded-For': '198.51.100.7' }, '127.0.0.3', 200],
      ['127.0.0.3', { 'X-Forwarded-For': '127.0.0.2' }, '127.0.0.3', 429],
    ];
    for (const [index, [from, headers, client, status]] of cases.entries()) {
      const marker = `/api/v1/runs?case=${index}`;
      const answer = await requestFrom(server, from, {
        method: 'POST',
        path: marker,
        headers,
        body: recording,
      });
      assert.equal(answer.status, status, `${from} ${JSON.stringify(headers)}: ${answer.text}`);
      const [line] = await logLine(server, `${marker} `);
      assert.ok(line.endsWith(` ${client}`), `${line} is not for ${client}`);
    }
  } finally {
    await server.stop();
  }
});

test('a trusted proxy may forward for many clients, each held to its own share', async () => {
  const server = await startServer(['--trusted-proxy', '127.0.0.2', '--address-connections', '2']);
  const held = [];
  try {
    // Three unfinished requests forwarded for one client, whose share is
    // two at once: one of them is refused, the others wait for their bodies.
    const answers = [];
    for (let i = 0; i < 3; ++i) {
      const socket = await connect(server, { localAddress: '127.0.0.2' });
      socket.on('error', () => {});
      const answer = { data: '' };
      socket.on('data', (chunk) => {
        answer.data += chunk.toString('latin1');
      });
      socket.write(
        'POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: 198.51.100.1\r\nContent-Length: 10\r\n\r\n',
      );
      held.push(socket);
      answers.push(answer);
    }
    await waitFor('a refusal', () => answers.some(({ data }) => data !== ''));
    assert.deepEqual(answers.map(({ data }) => /^HTTP\/1\.1 503 /.test(data) || data).sort(), ['', '', true]);
    await logLine(server, 'refused a request for 198.51.100.1: 2 at once from its address');
    // The proxy's own connections are not capped by the share: others pass.
    for (const client of ['198.51.100.2', '198.51.100.3', '198.51.100.4']) {
      const answer = await requestFrom(server, '127.0.0.2', {
        path: '/api/v1/health',
        headers: { 'X-Forwarded-For': client },
      });
      assert.equal(answer.status, 200, client);
    }
  } finally {
    for (const socket of held) socket.destroy();
    await server.stop();
  }
});

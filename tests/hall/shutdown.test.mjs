// SIGTERM: the server stops taking work, answers every submission it took
// (those waiting at once, the one replaying when it ends or its grace runs
// out) and exits with 0.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  startServer,
  longRecording,
  claimedRecording,
  submitFrom,
  serverEndOf,
  get,
  waitFor,
  within,
  replayChildren,
} from './server.mjs';

// Submits `body` from `from`; resolves once the server has read all of it
// with `answer`, the promise of its answer.
async function queue(server, body, from) {
  const { sent, answer } = submitFrom(server, body, from);
  const port = await sent;
  await waitFor('the server to read the submission', () => serverEndOf(server, port, from)?.unread === 0);
  return { answer };
}

function assertTryLater(answer, log) {
  assert.equal(answer.status, 503, answer.text + log.slice(-3000));
  assert.ok(Number(answer.headers['retry-after']) >= 1, JSON.stringify(answer.headers));
}

test('SIGTERM answers the waiting submissions at once and lets the replay in progress finish', async () => {
  const long = longRecording();
  const server = await startServer(['--workers', '1']);
  try {
    let answered = false;
    const running = submitFrom(server, long, '127.0.0.1').answer.then((answer) => {
      answered = true;
      return answer;
    });
    await waitFor('the replay to start', () => replayChildren(server).length > 0);
    const waiting = [];
    for (const from of ['127.0.0.2', '127.0.0.3', '127.0.0.3', '127.0.0.4'])
      waiting.push((await queue(server, long, from)).answer);
    assert.ok(!answered, 'the replay was over before the signal');
    server.child.kill('SIGTERM');
    for (const answer of await within(Promise.all(waiting), 'the waiting submissions to be answered'))
      assertTryLater(answer, server.log());
    const first = await within(running, 'the running replay to be answered');
    assert.equal(first.status, 201, first.text + server.log().slice(-3000));
    assert.equal(first.json.games.length, 1);
    const end = await within(server.exited, 'the server to exit');
    assert.deepEqual(end, { code: 0, signal: null }, server.log().slice(-3000));
    await assert.rejects(get(server, '/api/v1/health'));
  } finally {
    await server.stop();
  }
});

test('SIGTERM ends a replay that runs past its grace and answers it 503 with Retry-After', async () => {
  // A day flat out with a key every 40 s of it: the replay would take its
  // whole half minute of processor time, longer than the grace after SIGTERM.
  let keys = '';
  for (let t = 40_000_000; t < 86_400_000_000; t += 40_000_000) keys += `at ${t}\nkey Space\n`;
  const recording = claimedRecording({ keys, endUs: 86_400_000_000 });
  const server = await startServer(['--workers', '1']);
  try {
    const answer = submitFrom(server, recording, '127.0.0.1').answer;
    await waitFor('the replay to start', () => replayChildren(server).length > 0);
    server.child.kill('SIGTERM');
    assertTryLater(await within(answer, 'the replay to be answered'), server.log());
    const end = await within(server.exited, 'the server to exit');
    assert.deepEqual(end, { code: 0, signal: null }, server.log().slice(-3000));
  } finally {
    await server.stop();
  }
});

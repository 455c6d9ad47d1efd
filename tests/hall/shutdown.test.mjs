// SIGTERM: the server stops accepting, answers the submission it took and
// exits with 0.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, record, gameScript, submit, get, waitFor, replayChildren } from './server.mjs';

test('SIGTERM lets the replay in progress finish and be answered', async () => {
  // A game, then seven hours of the title and the demo: a second or two to
  // replay, so the signal comes while its replay runs.
  const long = record({
    seed: 31,
    script: gameScript('LAST') + 'wait frame 3000000\n',
    extraArgs: ['--max-seconds', '30000'],
  });
  const server = await startServer(['--workers', '1']);
  try {
    let answered = false;
    const pending = submit(server, long).then((answer) => {
      answered = true;
      return answer;
    });
    await waitFor('the replay to start', () => replayChildren(server).length > 0);
    assert.ok(!answered, 'the replay was over before the signal');
    server.child.kill('SIGTERM');
    const answer = await pending;
    assert.equal(answer.status, 201, answer.text + server.log().slice(-3000));
    assert.equal(answer.json.games[0].name, 'LAST');
    const end = await server.exited;
    assert.deepEqual(end, { code: 0, signal: null }, server.log().slice(-3000));
    await assert.rejects(get(server, '/api/v1/health'));
  } finally {
    await server.stop();
  }
});

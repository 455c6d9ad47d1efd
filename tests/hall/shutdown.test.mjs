// SIGTERM: the server stops accepting, answers the submission it took and
// exits with 0.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, record, gameScript, submit, get } from './server.mjs';

test('SIGTERM lets the replay in progress finish and be answered', async () => {
  // A game followed by an hour at the title: long enough to replay that the
  // signal comes while it is being played.
  const long = record({ seed: 31, script: gameScript('LAST') + 'wait frame 432000\n' });
  const server = await startServer(['--workers', '1']);
  try {
    const pending = submit(server, long);
    await new Promise((done) => setTimeout(done, 300));
    server.child.kill('SIGTERM');
    const answer = await pending;
    assert.equal(answer.status, 201, answer.text);
    const end = await server.exited;
    assert.deepEqual(end, { code: 0, signal: null });
    await assert.rejects(get(server, '/api/v1/health'));
  } finally {
    await server.stop();
  }
});

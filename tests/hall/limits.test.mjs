// The rate limit on submissions from one address.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, record, gameScript, submit, get } from './server.mjs';

test('submissions past the rate are refused with 429 and Retry-After', async () => {
  const server = await startServer(['--rate', '2']);
  try {
    const recording = record({ seed: 51, script: gameScript('RATE') });
    assert.equal((await submit(server, recording)).status, 201);
    assert.equal((await submit(server, recording)).status, 200);
    const third = await submit(server, recording);
    assert.equal(third.status, 429, third.text);
    assert.equal(third.json.error, 'rate limited');
    assert.ok(Number(third.headers.get('retry-after')) >= 1);
    // Reading is not limited.
    assert.equal((await get(server, '/api/v1/board')).status, 200);
  } finally {
    await server.stop();
  }
});

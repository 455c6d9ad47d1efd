// A log nobody reads: the server goes on answering, and still ends at SIGTERM.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startServer } from './server.mjs';

test(
  'a standard error that is never read stalls neither the answers nor the stop',
  { timeout: 120000 },
  async () => {
    const server = await startServer([], { readLog: false });
    try {
      // Long lines, so that the requests' log fills the pipe many times over.
      const path = `/nothing-${'x'.repeat(180)}`;
      const requests = 5000;
      const clients = 8;
      let answered = 0;
      await Promise.all(
        Array.from({ length: clients }, async () => {
          for (let i = 0; i < requests / clients; ++i) {
            const response = await fetch(server.url + path, { signal: AbortSignal.timeout(20000) });
            await response.text();
            assert.equal(response.status, 404);
            ++answered;
          }
        }),
      );
      assert.equal(answered, requests);
      server.child.kill('SIGTERM');
      const late = new Promise((done) =>
        setTimeout(() => done('still running 30 s after SIGTERM'), 30000).unref(),
      );
      assert.deepEqual(await Promise.race([server.exited, late]), { code: 0, signal: null });
    } finally {
      // A server stuck on its log would never end at SIGTERM.
      if (server.child.exitCode === null && server.child.signalCode === null) server.child.kill('SIGKILL');
      await server.stop();
    }
  },
);

// A database that stops answering (its processes stopped, as a host under
// memory pressure or a network gone quiet would leave it): what needs no
// database is answered as before, what does is refused within moments, and
// all is well once it answers again. PostgreSQL only, on a cluster of its
// own, so that the servers of other tests never see it stop.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  startServer,
  startPostgres,
  childrenOf,
  processState,
  record,
  gameScript,
  submit,
  get,
  waitFor,
} from './server.mjs';
import { servedProblems } from './openapi.mjs';

const onPostgres = process.env.ZIZUVU_HALL_DB?.startsWith('postgres');

// What `asked` resolves to, or a failure once a server that ought to answer
// at once has not in half a minute: the test goes on to wake the database
// rather than wait with it.
function answered(asked) {
  let timer;
  const late = new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Error('no answer in 30 s')), 30000);
  });
  return Promise.race([asked, late]).finally(() => clearTimeout(timer));
}

async function healthIs(server, status) {
  return (await answered(get(server, '/api/v1/health'))).status === status;
}

test(
  'a stopped database leaves boards already made, files and health answering, and refuses what it must',
  {
    skip: !onPostgres && 'PostgreSQL only: ZIZUVU_HALL_DB is no postgresql:// URL',
    timeout: 180000,
  },
  async (t) => {
    const first = record({ seed: 41, script: gameScript('ANN') });
    const second = record({ seed: 42, script: gameScript('BOB') });
    const site = mkdtempSync(join(tmpdir(), 'zizuvu-site-'));
    writeFileSync(join(site, 'index.html'), '<!DOCTYPE html><title>play</title>');
    const cluster = await startPostgres();
    let server;
    try {
      server = await startServer(['--rate', '1000', '--site', site], {
        database: cluster.url,
      });
      assert.equal((await submit(server, first)).status, 201);
      const board = await get(server, '/api/v1/board');
      assert.equal(board.status, 200);
      const file = await get(server, '/play/');
      assert.equal(file.status, 200);

      const stopped = [cluster.postmaster, ...childrenOf(cluster.postmaster)];
      try {
        for (const pid of stopped) process.kill(pid, 'SIGSTOP');
        await waitFor('the cluster to stop', () => stopped.every((pid) => processState(pid) === 'T'));

        const cached = await answered(get(server, '/api/v1/board'));
        assert.equal(cached.status, 200);
        assert.equal(cached.text, board.text);
        assert.equal((await answered(get(server, '/play/'))).text, file.text);
        assert.equal((await answered(get(server, '/nothing'))).status, 404);
        assert.ok([200, 503].includes((await answered(get(server, '/api/v1/health'))).status));

        const asked = Date.now();
        const refused = await answered(submit(server, second));
        t.diagnostic(`a submission was refused after ${Date.now() - asked} ms`);
        assert.equal(refused.status, 503, refused.text);
        assert.ok(Number(refused.headers.get('retry-after')) > 0);
        const run = await answered(get(server, '/api/v1/runs/1'));
        assert.equal(run.status, 503, run.text);
        await waitFor('health to say the database is out of reach', () => healthIs(server, 503));
        const sick = await answered(get(server, '/api/v1/health'));
        assert.equal(sick.status, 503, sick.text);
        for (const [method, template, answer] of [
          ['post', '/api/v1/runs', refused],
          ['get', '/api/v1/runs/{id}', run],
          ['get', '/api/v1/health', sick],
        ]) {
          assert.deepEqual(
            await servedProblems(server, method, template, answer),
            [],
            `${method} ${template}`,
          );
        }
        await waitFor('the log to tell why', () =>
          /the store failed: PostgreSQL: no answer within/.test(server.log()),
        );
        assert.equal((await answered(get(server, '/api/v1/board'))).text, board.text);

        // All of it was answered while the database could answer nothing.
        assert.ok(stopped.every((pid) => processState(pid) === 'T'));
      } finally {
        for (const pid of stopped) process.kill(pid, 'SIGCONT');
      }

      // Each health check has the database asked again.
      await waitFor('the log to tell', async () => {
        await get(server, '/api/v1/health');
        return /the store answers again/.test(server.log());
      });
      const stored = await submit(server, second);
      assert.equal(stored.status, 201, stored.text);
      // Health counts the refused write against the database until one succeeds.
      await waitFor('health to say ok again', () => healthIs(server, 200));
      const after = JSON.parse((await get(server, '/api/v1/board')).text);
      assert.ok(after.entries.some((entry) => entry.run === stored.json.id));
      assert.equal((await get(server, `/api/v1/runs/${stored.json.id}`)).status, 200);
    } finally {
      const end = await server?.stop();
      await cluster.stop();
      rmSync(site, { recursive: true, force: true });
      if (end) assert.equal(end.code, 0, `${JSON.stringify(end)} ${server.log().slice(-3000)}`);
    }
  },
);

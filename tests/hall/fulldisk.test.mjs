// A full disk under the replays' scratch space (TMPDIR) or under the
// database is the hall's fault: a submission is answered 503 with
// Retry-After and logged, health says so while it lasts, and all is well
// again once there is room.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, rmSync, rmdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer, record, submit, get, waitFor } from './server.mjs';
import { servedProblems } from './openapi.mjs';

let disk;
let mounted = false;
let why = '';

// A tmpfs of its own (only root may mount one), filled to the last byte.
before(() => {
  disk = mkdtempSync(join(tmpdir(), 'zizuvu-full-'));
  try {
    execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=1m', 'tmpfs', disk], { stdio: 'pipe' });
    mounted = true;
  } catch (error) {
    why = `cannot mount a tmpfs here: ${String(error.stderr || error.message).trim()}`;
  }
});

after(() => {
  if (mounted) execFileSync('umount', ['-l', disk]);
  rmdirSync(disk);
});

function fill() {
  try {
    writeFileSync(join(disk, 'filler'), Buffer.alloc(4 << 20));
  } catch (error) {
    if (error.code !== 'ENOSPC') throw error;
  }
}

test('a full TMPDIR is a 503 with Retry-After and a log line, and health says so until there is room', async (t) => {
  if (!mounted) return t.skip(why);
  const recording = record({ seed: 5 });
  fill();
  const server = await startServer([], { env: { TMPDIR: disk } });
  try {
    const refused = await submit(server, recording);
    assert.equal(refused.status, 503, refused.text);
    assert.equal(refused.json.error, 'unavailable');
    assert.ok(Number(refused.headers.get('retry-after')) > 0);
    await waitFor('the log line', () =>
      /could not write its scratch directory.*No space left on device/.test(server.log()),
    );
    assert.doesNotMatch(server.log(), /mismatch/);

    const sick = await get(server, '/api/v1/health');
    assert.equal(sick.status, 503);
    assert.equal(JSON.parse(sick.text).status, 'unavailable');
    assert.match(JSON.parse(sick.text).problem, /scratch space/);
    assert.deepEqual(await servedProblems(server, 'post', '/api/v1/runs', refused), []);
    assert.deepEqual(await servedProblems(server, 'get', '/api/v1/health', sick), []);
    // Reads go on meanwhile.
    assert.equal((await get(server, '/api/v1/board')).status, 200);

    rmSync(join(disk, 'filler'));
    await waitFor('health to be ok again', async () => (await get(server, '/api/v1/health')).status === 200);
    assert.equal((await submit(server, recording)).status, 201);
  } finally {
    await server.stop();
  }
});

test('a full disk under SQLite is a 503 with Retry-After, and health says so until a write succeeds', async (t) => {
  if (!mounted || process.env.ZIZUVU_HALL_DB) return t.skip(why || 'the database is not SQLite here');
  const recordings = [record({ seed: 6 }), record({ seed: 7 })];
  const server = await startServer(['--db', join(disk, 'hall.sqlite')]);
  try {
    fill();
    const refused = await submit(server, recordings[0]);
    assert.equal(refused.status, 503, refused.text);
    assert.ok(Number(refused.headers.get('retry-after')) > 0);
    await waitFor('the log line', () => /the store failed/.test(server.log()));
    const sick = await get(server, '/api/v1/health');
    assert.equal(sick.status, 503);
    assert.match(JSON.parse(sick.text).problem, /database/);
    assert.deepEqual(await servedProblems(server, 'post', '/api/v1/runs', refused), []);
    assert.deepEqual(await servedProblems(server, 'get', '/api/v1/health', sick), []);

    rmSync(join(disk, 'filler'));
    assert.equal((await submit(server, recordings[1])).status, 201);
    // Health tells what the database answered last, and asks it again meanwhile.
    await waitFor('health to say the database writes again', async () => {
      return (await get(server, '/api/v1/health')).status === 200;
    });
  } finally {
    await server.stop();
  }
});

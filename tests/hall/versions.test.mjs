// Recordings of other versions, verified by those versions' replaying
// programs from --replayers, on boards that say which version verified each
// run; and what the server does with a folder or a version line that is wrong.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, writeFileSync, copyFileSync, existsSync, rmSync, chmodSync } from 'node:fs';
import { spawn, execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  startServer,
  serverBinary,
  record,
  gameScript,
  submit,
  get,
  serverVersion,
  anotherVersion,
  placeReplayer,
  within,
} from './server.mjs';

const ours = serverVersion();
const older = anotherVersion(ours);
let scratch;
let server;
let mark;

// The recording `text` as version `version` would have made it.
function asVersion(text, version) {
  return text.replace(`# version ${ours}\n`, `# version ${version}\n`);
}

before(async () => {
  assert.notEqual(older, ours);
  scratch = mkdtempSync(join(tmpdir(), 'zizuvu-replayers-'));
  chmodSync(scratch, 0o777);
  const replayers = join(scratch, 'replayers');
  placeReplayer(replayers, older);
  // Beside the folder, where a version line such as "../trap" would lead, a
  // program that leaves a mark when anything runs it; run once here so that
  // the mark's absence later means it never ran.
  mark = join(scratch, 'opened');
  mkdirSync(join(scratch, 'trap'), { mode: 0o755 });
  writeFileSync(join(scratch, 'trap', 'zizuvu-replay'), `#!/bin/sh\n: > ${mark}\n`, { mode: 0o755 });
  execFileSync(join(scratch, 'trap', 'zizuvu-replay'));
  assert.ok(existsSync(mark));
  rmSync(mark);
  server = await startServer(['--replayers', replayers]);
});
after(async () => {
  const end = await server.stop();
  rmSync(scratch, { recursive: true, force: true });
  assert.equal(end.code, 0);
});

test("an older version's recording is verified by its program and ranks beside this version's, each naming its version", async () => {
  const old = asVersion(record({ seed: 21, script: gameScript('OLDER') }), older);
  const now = record({ seed: 22, script: gameScript('NEWER') });
  const runs = {};
  for (const [version, text] of [
    [older, old],
    [ours, now],
  ]) {
    const answer = await submit(server, text);
    assert.equal(answer.status, 201, answer.text);
    runs[version] = answer.json.id;
    const stored = JSON.parse((await get(server, `/api/v1/runs/${answer.json.id}`)).text);
    assert.equal(stored.version, version);
  }
  const board = JSON.parse((await get(server, '/api/v1/board')).text);
  for (const [version, run] of Object.entries(runs)) {
    assert.equal(board.entries.find((entry) => entry.run === run)?.version, version, version);
  }
  const page = (await get(server, '/')).text;
  const row = page.split('\n').find((line) => line.includes('OLDER'));
  assert.ok(row?.includes(`<td>${older}</td>`), row);

  // The older program replays: keys that do not bear out its checks are refused.
  const score = Number(/# score (\d+)/.exec(old)[1]);
  const claimed = await submit(server, old.replace(`# score ${score}`, `# score ${score + 10}`));
  assert.equal(claimed.status, 422, claimed.text);
  assert.equal(claimed.json.field, 'score');
});

test('a recording of a version the server has no program for is refused with 409 naming both', async () => {
  const answer = await submit(server, asVersion(record({ seed: 23 }), '0.1.2'));
  assert.equal(answer.status, 409, answer.text);
  assert.deepEqual(answer.json, {
    error: 'version',
    recorded: '0.1.2',
    server: ours,
    message: `recorded by 0.1.2, this server plays ${ours}`,
  });
});

test('a version line that names no version is refused before any replay and never opened', async () => {
  const text = record({ seed: 24 });
  for (const version of ['../trap', `${older}/../../trap`, `${older}/`, '.', older + 'x'.repeat(100000)]) {
    const answer = await submit(server, asVersion(text, version));
    const what = version.slice(0, 40);
    assert.equal(answer.status, 400, what);
    assert.deepEqual(
      answer.json,
      { error: 'not a recording', message: 'its version line names no version' },
      what,
    );
  }
  assert.ok(!existsSync(mark), 'a program was run from a version line');
});

// The exit code and standard error of a server started with `args` that
// ends on its own.
async function startFailure(args) {
  const place = mkdtempSync(join(tmpdir(), 'zizuvu-start-'));
  const child = spawn(
    serverBinary,
    ['--listen', '127.0.0.1:0', '--db', join(place, 'hall.sqlite'), ...args],
    {
      stdio: ['ignore', 'ignore', 'pipe'],
    },
  );
  let stderr = '';
  child.stderr.on('data', (chunk) => {
    stderr += chunk;
  });
  const code = await within(new Promise((done) => child.on('close', done)), 'the server to end');
  rmSync(place, { recursive: true, force: true });
  return { code, stderr };
}

test('a folder of replaying programs that is not right stops the server at its start, saying why in one line', async () => {
  const base = mkdtempSync(join(tmpdir(), 'zizuvu-badreplayers-'));
  chmodSync(base, 0o755);
  const folder = (name, fill) => {
    const made = join(base, name);
    mkdirSync(made, { mode: 0o755 });
    fill(made);
    return made;
  };
  const cases = [
    { what: 'no such folder', where: join(base, 'none'), says: 'none' },
    {
      what: 'an entry named for no version',
      where: folder('unnamed', (made) => placeReplayer(made, older, 'not a version')),
      says: "'not a version' names no version",
    },
    {
      what: 'a file in place of a version folder',
      where: folder('file', (made) => writeFileSync(join(made, '2.0.0'), '')),
      says: '2.0.0/zizuvu-replay',
    },
    {
      what: 'a version folder without its program',
      where: folder('empty', (made) => mkdirSync(join(made, '2.0.0'), { mode: 0o755 })),
      says: '2.0.0/zizuvu-replay',
    },
    {
      what: 'a program of another version than its place',
      where: folder('misplaced', (made) => placeReplayer(made, older, '7.7.7')),
      says: `version ${older}, not 7.7.7`,
    },
    {
      what: 'a program that replays nothing',
      where: folder('true', (made) => {
        mkdirSync(join(made, '3.0.0'), { mode: 0o755 });
        copyFileSync('/bin/true', join(made, '3.0.0', 'zizuvu-replay'));
        chmodSync(join(made, '3.0.0', 'zizuvu-replay'), 0o755);
      }),
      says: '3.0.0/zizuvu-replay',
    },
    {
      what: "this server's own version",
      where: folder('own', (made) => placeReplayer(made, ours)),
      says: `${ours} is this server's own version`,
    },
  ];
  try {
    for (const { what, where, says } of cases) {
      const { code, stderr } = await startFailure(['--replayers', where]);
      assert.equal(code, 69, `${what}: ${stderr}`);
      assert.match(stderr, /^zizuvu-server: [^\n]+\n$/, what);
      assert.ok(stderr.includes(says), `${what}: ${stderr}`);
    }
  } finally {
    rmSync(base, { recursive: true, force: true });
  }
});

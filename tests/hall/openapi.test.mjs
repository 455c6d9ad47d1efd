// The API's OpenAPI description, served by the hall, held to the hall's real
// answers: each answer's status is listed for its operation and its body
// fits that status's schema.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer, record, gameScript, anotherVersion, serverVersion } from './server.mjs';
import { resolve, schemaProblems } from './schema.mjs';
import { answerProblems } from './openapi.mjs';

const sourceFile = join(dirname(fileURLToPath(import.meta.url)), '../../src/host/hall/openapi.json');
const methods = ['get', 'post', 'options', 'put', 'delete', 'patch', 'head'];

let server;
let description;
// The operations asked of the server, as "method template".
const asked = new Set();
// Real answers, by name, for the check to be shown other shapes of them.
const answers = {};

before(async () => {
  server = await startServer();
  const response = await fetch(`${server.url}/api/v1/openapi.json`);
  assert.equal(response.status, 200);
  description = JSON.parse(await response.text());
});
after(async () => {
  const end = await server.stop();
  assert.equal(end.code, 0);
});

// Asks the server and checks its answer against the description.
async function ask(method, path, template, init = {}) {
  const response = await fetch(server.url + path, { method: method.toUpperCase(), ...init });
  const answer = {
    status: response.status,
    contentType: response.headers.get('content-type'),
    body: await response.text(),
  };
  asked.add(`${method} ${template}`);
  assert.deepEqual(
    answerProblems(description, method, template, answer),
    [],
    `${method} ${path} answered ${answer.status}: ${answer.body.slice(0, 300)}`,
  );
  return answer;
}

function post(body) {
  return ask('post', '/api/v1/runs', '/api/v1/runs', { body });
}

test("the description is the source tree's, served cached and gzipped as other JSON answers", async () => {
  assert.deepEqual(description, JSON.parse(readFileSync(sourceFile, 'utf8')));
  assert.match(description.openapi, /^3\.[01]\.\d+$/);
  const response = await fetch(`${server.url}/api/v1/openapi.json`, {
    headers: { 'accept-encoding': 'gzip' },
  });
  assert.equal(response.headers.get('content-type'), 'application/json');
  assert.equal(response.headers.get('content-encoding'), 'gzip');
  assert.match(response.headers.get('vary') ?? '', /accept-encoding/i);
  assert.match(response.headers.get('cache-control') ?? '', /^public, max-age=\d+$/);
  assert.equal(response.headers.get('access-control-allow-origin'), '*');
  await response.text();
  await ask('get', '/api/v1/openapi.json', '/api/v1/openapi.json');
});

test('every schema of the description is one the check reads whole, its references all found', () => {
  const problems = [];
  const operationIds = new Set();
  for (const [template, item] of Object.entries(description.paths)) {
    for (const method of methods.filter((name) => name in item)) {
      const operation = item[method];
      const where = `${method} ${template}`;
      assert.ok(!operationIds.has(operation.operationId), `${where} repeats ${operation.operationId}`);
      operationIds.add(operation.operationId);
      for (const parameter of operation.parameters ?? []) {
        problems.push(...schemaProblems(parameter.schema, description, `${where} ${parameter.name}`));
      }
      for (const [status, listed] of Object.entries(operation.responses)) {
        assert.match(status, /^[1-5]\d\d$/, where);
        const response = listed.$ref ? resolve(description, listed.$ref) : listed;
        for (const [type, media] of Object.entries(response.content ?? {})) {
          problems.push(...schemaProblems(media.schema, description, `${where} ${status} ${type}`));
        }
      }
    }
  }
  assert.deepEqual(problems, []);
  // And the check sees a broken one.
  assert.notDeepEqual(schemaProblems({ $ref: '#/components/schemas/Nothing' }, description), []);
  assert.notDeepEqual(schemaProblems({ type: 'object', oneOf: [] }, description), []);
});

test('submissions, stored and refused, answer as described', async () => {
  const recording = record({ seed: 61, script: gameScript('OPENAPI') });
  const stored = await post(recording);
  assert.equal(stored.status, 201);
  answers.submitted = JSON.parse(stored.body);
  assert.equal((await post(recording)).status, 200);
  const fast = record({
    seed: 62,
    script: gameScript('FAST').replace('wait intro\nkey Space', 'wait intro\nkey S'),
  });
  assert.equal((await post(fast)).status, 201);
  const noGame = await post(record({ seed: 63, script: 'wait intro\nkey Space\nwait title\n' }));
  assert.ok([200, 201].includes(noGame.status));

  const score = Number(/# score (\d+)/.exec(recording)[1]);
  const version = serverVersion();
  const refusals = [
    [422, recording.replace(`# score ${score}`, `# score ${score + 10}`)],
    [400, 'hello\n'],
    [409, recording.replace(`# version ${version}\n`, `# version ${anotherVersion(version)}\n`)],
    [413, 'x'.repeat((1 << 20) + 1)],
  ];
  for (const [status, body] of refusals) {
    const answer = await post(body);
    assert.equal(answer.status, status, answer.body);
    answers[status] = JSON.parse(answer.body);
  }
  const preflight = await ask('options', '/api/v1/runs', '/api/v1/runs');
  assert.equal(preflight.status, 204);
});

test('a submission past the rate answers as described', async () => {
  const limited = await startServer(['--rate', '1']);
  try {
    const recording = record({ seed: 64, script: gameScript('RATE') });
    const answers = [];
    for (let i = 0; i < 2; i += 1) {
      const response = await fetch(`${limited.url}/api/v1/runs`, { method: 'POST', body: recording });
      answers.push({
        status: response.status,
        contentType: response.headers.get('content-type'),
        body: await response.text(),
      });
    }
    assert.deepEqual(
      answers.map((answer) => answer.status),
      [201, 429],
    );
    for (const answer of answers)
      assert.deepEqual(answerProblems(description, 'post', '/api/v1/runs', answer), []);
  } finally {
    await limited.stop();
  }
});

test("boards of each speed, period and pace answer as described, and the bounds described are the server's", async () => {
  const parameters = description.paths['/api/v1/board'].get.parameters;
  for (const speed of ['normal', 'fast']) {
    for (const period of ['all', 'month', 'week', 'day']) {
      for (const pace of [50, 100]) {
        const answer = await ask(
          'get',
          `/api/v1/board?speed=${speed}&period=${period}&pace=${pace}`,
          '/api/v1/board',
        );
        assert.equal(answer.status, 200);
        const board = JSON.parse(answer.body);
        if (pace === 100 && period === 'all') {
          assert.ok(board.entries.length > 0, `the ${speed} board is empty`);
          answers.board ??= board;
        }
      }
    }
  }
  for (const { name, schema } of parameters) {
    const good = schema.enum ?? [schema.minimum, schema.maximum];
    const bad = schema.enum ? ['slow', ''] : [schema.minimum - 1, schema.maximum + 1, 'x'];
    for (const [value, status] of [...good.map((v) => [v, 200]), ...bad.map((v) => [v, 400])]) {
      const answer = await ask('get', `/api/v1/board?${name}=${encodeURIComponent(value)}`, '/api/v1/board');
      assert.equal(answer.status, status, `${name}=${value}`);
    }
  }
});

test("each board's records answer as described, and the bounds described are the server's", async () => {
  for (const board of ['score', 'clear', 'level-1']) {
    for (const speed of ['normal', 'fast']) {
      const answer = await ask('get', `/api/v1/records?board=${board}&speed=${speed}`, '/api/v1/records');
      assert.equal(answer.status, 200);
      const records = JSON.parse(answer.body);
      if (board === 'score') {
        assert.ok(records.records.length > 0, `no ${speed} record`);
        if (speed === 'normal') answers.records = records;
      }
    }
  }
  for (const { name, schema } of description.paths['/api/v1/records'].get.parameters) {
    const good = schema.enum ?? [schema.minimum, schema.maximum];
    const bad = schema.enum ? ['slow', ''] : [schema.minimum - 1, schema.maximum + 1, 'x'];
    for (const [value, status] of [...good.map((v) => [v, 200]), ...bad.map((v) => [v, 400])]) {
      const answer = await ask(
        'get',
        `/api/v1/records?${name}=${encodeURIComponent(value)}`,
        '/api/v1/records',
      );
      assert.equal(answer.status, status, `${name}=${value}`);
    }
  }
});

test('a run, health and the export answer as described', async () => {
  const run = await ask('get', `/api/v1/runs/${answers.submitted.id}`, '/api/v1/runs/{id}');
  assert.equal(run.status, 200);
  answers.run = JSON.parse(run.body);
  const { schema } = description.paths['/api/v1/runs/{id}'].get.parameters[0];
  for (const id of [schema.maximum, schema.minimum - 1, 'none']) {
    assert.equal((await ask('get', `/api/v1/runs/${id}`, '/api/v1/runs/{id}')).status, 404);
  }
  const health = await ask('get', '/api/v1/health', '/api/v1/health');
  assert.equal(health.status, 200);
  answers.health = JSON.parse(health.body);
  const exported = await ask('get', '/api/v1/export', '/api/v1/export');
  assert.equal(exported.status, 200);
  answers.exportLine = JSON.parse(exported.body.split('\n')[0]);
  assert.ok(exported.body.split('\n').filter(Boolean).length >= 3);
});

test('players, found, read and renamed, answer as described', async () => {
  const named = await ask('post', '/api/v1/runs', '/api/v1/runs', {
    body: record({ seed: 65, script: gameScript('PLAYER') }),
    headers: { 'Zizuvu-Player-Name': encodeURIComponent('Åda') },
  });
  assert.equal(named.status, 201);
  answers.named = JSON.parse(named.body);
  const { player, playerKey } = answers.named;
  assert.match(playerKey, /^[0-9a-f]{64}$/);
  const refused = await ask('post', '/api/v1/runs', '/api/v1/runs', {
    body: 'hello\n',
    headers: { 'Zizuvu-Player-Key': 'not a key' },
  });
  assert.equal(refused.status, 400);

  const read = await ask('get', `/api/v1/players/${player.id}`, '/api/v1/players/{id}');
  assert.equal(read.status, 200);
  answers.player = JSON.parse(read.body);
  assert.ok(answers.player.bests.length > 0 && answers.player.runs.length === 1);
  for (const [path, status] of [
    [`/api/v1/players/${player.id}?limit=101`, 400],
    [`/api/v1/players/${player.id}?offset=100001`, 400],
    [`/api/v1/players/${player.id + 1}`, 404],
    ['/api/v1/players/none', 404],
  ]) {
    assert.equal((await ask('get', path, '/api/v1/players/{id}')).status, status, path);
  }
  const found = await ask('get', '/api/v1/players?name=%C3%85DA', '/api/v1/players');
  assert.equal(found.status, 200);
  answers.found = JSON.parse(found.body);
  assert.deepEqual(answers.found.players, [player]);
  assert.equal((await ask('get', `/api/v1/players?name=${'x'.repeat(129)}`, '/api/v1/players')).status, 400);

  const rename = (name, key, body = JSON.stringify({ name })) =>
    ask('patch', `/api/v1/players/${player.id}`, '/api/v1/players/{id}', {
      body,
      headers: { 'Content-Type': 'application/json', ...(key ? { 'Zizuvu-Player-Key': key } : {}) },
    });
  const renamed = await rename('Ada', playerKey);
  assert.equal(renamed.status, 200);
  assert.deepEqual(JSON.parse(renamed.body), { ...player, name: 'Ada' });
  for (const [name, key, status, body] of [
    ['Eve', undefined, 403],
    ['Eve', 'f'.repeat(64), 403],
    ['', playerKey, 400],
    ['Eve', playerKey, 400, 'not json'],
    ['Eve', playerKey, 413, JSON.stringify({ name: 'Eve', pad: 'x'.repeat(5000) })],
  ]) {
    const answer = await rename(name, key, body);
    assert.equal(answer.status, status, answer.body);
  }
  const missing = await ask('patch', `/api/v1/players/${player.id + 1}`, '/api/v1/players/{id}', {
    body: '{"name":"Eve"}',
    headers: { 'Zizuvu-Player-Key': playerKey },
  });
  assert.equal(missing.status, 404);

  const run = `/api/v1/runs/${answers.named.id}`;
  const hide = (hidden, key = playerKey, path = run) =>
    ask('patch', path, '/api/v1/runs/{id}', {
      body: JSON.stringify({ hidden }),
      headers: { 'Zizuvu-Player-Key': key },
    });
  for (const [hidden, key, path, status] of [
    [true, playerKey, run, 200],
    [false, playerKey, run, 200],
    ['no', playerKey, run, 400],
    [true, 'f'.repeat(64), run, 403],
    [true, playerKey, '/api/v1/runs/999999', 404],
  ]) {
    const answer = await hide(hidden, key, path);
    assert.equal(answer.status, status, answer.body);
    if (status === 200) answers.hidden = JSON.parse(answer.body);
  }
  const remove = (key, path = run) =>
    ask('delete', path, '/api/v1/runs/{id}', { headers: { 'Zizuvu-Player-Key': key } });
  assert.equal((await remove('f'.repeat(64))).status, 403);
  assert.equal((await remove(playerKey, '/api/v1/runs/999999')).status, 404);
  assert.equal((await remove(playerKey)).status, 204);
});

test('every operation described is one the server was asked, and answered', () => {
  for (const [template, item] of Object.entries(description.paths)) {
    for (const method of methods.filter((name) => name in item)) {
      assert.ok(asked.has(`${method} ${template}`), `${method} ${template} was never asked`);
    }
  }
});

// A real answer made another shape.
function changed(value, change) {
  const copy = structuredClone(value);
  change(copy);
  return copy;
}

test('an answer of another shape fails the check', () => {
  const json = (status, value, contentType = 'application/json') => ({
    status,
    contentType,
    body: JSON.stringify(value),
  });
  const { submitted, board, run, health, exportLine, records } = answers;
  const cases = [
    [
      'post',
      '/api/v1/runs',
      json(
        201,
        changed(submitted, (s) => delete s.games),
      ),
    ],
    [
      'post',
      '/api/v1/runs',
      json(
        201,
        changed(submitted, (s) => (s.games[0].score = String(s.games[0].score))),
      ),
    ],
    [
      'post',
      '/api/v1/runs',
      json(
        201,
        changed(submitted, (s) => (s.player = 'someone')),
      ),
    ],
    [
      'post',
      '/api/v1/runs',
      json(
        201,
        changed(submitted, (s) => (s.speed = 'slow')),
      ),
    ],
    [
      'post',
      '/api/v1/runs',
      json(
        201,
        changed(submitted, (s) => (s.games[0].rank = 0)),
      ),
    ],
    [
      'post',
      '/api/v1/runs',
      json(
        201,
        changed(submitted, (s) => (s.board = 101)),
      ),
    ],
    [
      'post',
      '/api/v1/runs',
      json(
        422,
        changed(answers[422], (e) => delete e.field),
      ),
    ],
    [
      'post',
      '/api/v1/runs',
      json(
        409,
        changed(answers[409], (e) => (e.server = null)),
      ),
    ],
    [
      'post',
      '/api/v1/runs',
      json(
        400,
        changed(answers[400], (e) => (e.error = 'oops')),
      ),
    ],
    ['post', '/api/v1/runs', json(413, answers[413], 'text/plain')],
    ['post', '/api/v1/runs', json(418, answers[400])],
    [
      'get',
      '/api/v1/board',
      json(
        200,
        changed(board, (b) => (b.entries[0].date = 'today')),
      ),
    ],
    [
      'get',
      '/api/v1/board',
      json(
        200,
        changed(board, (b) => (b.since = 5)),
      ),
    ],
    [
      'get',
      '/api/v1/board',
      json(
        200,
        changed(board, (b) => (b.entries[0].name = null)),
      ),
    ],
    [
      'get',
      '/api/v1/board',
      json(
        200,
        changed(board, (b) => (b.entries = {})),
      ),
    ],
    [
      'get',
      '/api/v1/runs/{id}',
      json(
        200,
        changed(run, (r) => (r.digest = r.digest.slice(1))),
      ),
    ],
    [
      'get',
      '/api/v1/runs/{id}',
      json(
        200,
        changed(run, (r) => (r.games[0].seconds = -1)),
      ),
    ],
    [
      'get',
      '/api/v1/health',
      json(
        200,
        changed(health, (h) => delete h.version),
      ),
    ],
    [
      'get',
      '/api/v1/health',
      json(
        200,
        changed(health, (h) => (h.status = 'fine')),
      ),
    ],
    [
      'get',
      '/api/v1/export',
      json(
        200,
        changed(exportLine, (l) => delete l.recording),
        'application/x-ndjson',
      ),
    ],
    [
      'get',
      '/api/v1/records',
      json(
        200,
        changed(records, (r) => (r.records[0].until = 5)),
      ),
    ],
    [
      'get',
      '/api/v1/records',
      json(
        200,
        changed(records, (r) => delete r.records[0].since),
      ),
    ],
    [
      'get',
      '/api/v1/records',
      json(
        200,
        changed(records, (r) => (r.records[0].player = null)),
      ),
    ],
    [
      'get',
      '/api/v1/records',
      json(
        200,
        changed(records, (r) => (r.records[0].url = '/elsewhere')),
      ),
    ],
    ['get', '/api/v1/nothing', json(200, health)],
    [
      'post',
      '/api/v1/runs',
      json(
        201,
        changed(answers.named, (s) => (s.playerKey = s.playerKey.toUpperCase())),
      ),
    ],
    [
      'post',
      '/api/v1/runs',
      json(
        201,
        changed(answers.named, (s) => delete s.player.url),
      ),
    ],
    [
      'get',
      '/api/v1/players/{id}',
      json(
        200,
        changed(answers.player, (p) => (p.bests[0].board = 'best')),
      ),
    ],
    [
      'get',
      '/api/v1/players/{id}',
      json(
        200,
        changed(answers.player, (p) => (p.runs[0].hidden = 'no')),
      ),
    ],
    [
      'patch',
      '/api/v1/runs/{id}',
      json(
        200,
        changed(answers.hidden, (h) => (h.hidden = 1)),
      ),
    ],
    ['delete', '/api/v1/runs/{id}', json(204, answers.hidden)],
    [
      'get',
      '/api/v1/players',
      json(
        200,
        changed(answers.found, (f) => (f.players[0].key = 'x')),
      ),
    ],
  ];
  for (const [method, template, answer] of cases) {
    assert.notDeepEqual(
      answerProblems(description, method, template, answer),
      [],
      `${method} ${template}: ${answer.body.slice(0, 200)}`,
    );
  }
  // The answers themselves, unchanged, fit.
  assert.deepEqual(answerProblems(description, 'post', '/api/v1/runs', json(201, submitted)), []);
  assert.deepEqual(answerProblems(description, 'get', '/api/v1/board', json(200, board)), []);
  assert.deepEqual(answerProblems(description, 'get', '/api/v1/runs/{id}', json(200, run)), []);
  assert.deepEqual(answerProblems(description, 'get', '/api/v1/records', json(200, records)), []);
  assert.deepEqual(answerProblems(description, 'get', '/api/v1/players/{id}', json(200, answers.player)), []);
});

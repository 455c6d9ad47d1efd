// The API as hall-of-fame clients use it: submissions and what they answer,
// the board, runs and their keys.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, record, gameScript, submit, get, waitFor } from './server.mjs';

let server;
let recording;

before(async () => {
  server = await startServer();
  recording = record({ seed: 11, script: gameScript('ALICE') });
});
after(async () => {
  const end = await server.stop();
  assert.equal(end.code, 0);
});

test('a new recording is stored and ranked; the same one again gives the same run', async () => {
  const first = await submit(server, recording, { 'Content-Type': 'text/plain' });
  assert.equal(first.status, 201, first.text);
  assert.equal(first.headers.get('access-control-allow-origin'), '*');
  const run = first.json;
  assert.equal(typeof run.id, 'number');
  assert.equal(run.url, `/runs/${run.id}`);
  assert.equal(run.board, 100);
  assert.equal(run.speed, 'normal');
  assert.equal(run.games.length, 1);
  const [game] = run.games;
  assert.equal(game.name, 'ALICE');
  assert.equal(run.score, game.score);
  assert.equal(run.rank, game.rank);
  assert.ok(game.rank >= 1);
  assert.ok(game.seconds > 1);
  assert.equal(game.score, Number(/# score (\d+)/.exec(recording)[1]));

  const again = await submit(server, recording);
  assert.equal(again.status, 200, again.text);
  assert.equal(again.json.id, run.id);

  const stored = await get(server, `/api/v1/runs/${run.id}`);
  assert.equal(stored.status, 200);
  const body = JSON.parse(stored.text);
  assert.equal(body.id, run.id);
  assert.equal(body.version, /# version (\S+)/.exec(recording)[1]);
  assert.equal(body.pace, 100);
  assert.match(body.digest, /^[0-9a-f]{64}$/);
  assert.match(body.date, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);
  assert.deepEqual(body.games, run.games);

  const keys = await get(server, `/runs/${run.id}.keys`);
  assert.equal(keys.status, 200);
  assert.equal(keys.headers.get('content-type'), 'text/plain; charset=utf-8');
  assert.equal(keys.text, recording);

  const board = JSON.parse((await get(server, '/api/v1/board')).text);
  const entry = board.entries.find((e) => e.run === run.id);
  assert.deepEqual(entry, {
    rank: game.rank,
    name: 'ALICE',
    score: game.score,
    level: game.level,
    date: body.date,
    run: run.id,
    version: body.version,
    watch: `/play/?replay=/runs/${run.id}.keys`,
  });
  assert.equal(board.pace, 100);
  assert.equal(board.period, 'all');
  assert.equal(board.offset, 0);
  assert.ok(board.total >= 1);
});

test('the same keys spelt another way give back the stored run; a key at another time does not', async () => {
  const text = record({ seed: 15, script: gameScript('CAROL') });
  const first = await submit(server, text);
  assert.equal(first.status, 201, first.text);
  const spellings = {
    'a word after the header': text.replace('\n', ' x\n'),
    'CRLF line ends': text.replace(/\n/g, '\r\n'),
    'comments before each time': text.replace(/^at /gm, '# again\nat '),
  };
  for (const [how, other] of Object.entries(spellings)) {
    assert.notEqual(other, text, how);
    const answer = await submit(server, other);
    assert.equal(answer.status, 200, `${how}: ${answer.text}`);
    assert.equal(answer.json.id, first.json.id, how);
  }
  const board = JSON.parse((await get(server, '/api/v1/board?limit=100')).text);
  assert.equal(board.entries.filter((entry) => entry.name === 'CAROL').length, 1);

  const later = record({
    seed: 15,
    script: gameScript('CAROL').replace('key Right Right', 'sleep 1\nkey Right Right'),
  });
  const answer = await submit(server, later);
  assert.equal(answer.status, 201, answer.text);
  assert.notEqual(answer.json.id, first.json.id);
  assert.ok(answer.json.games[0].rank >= 1);
});

test('the same game inside a longer recording of its session is ranked once', async () => {
  const script = gameScript('BOB');
  const short = record({ seed: 12, script });
  const long = record({
    seed: 12,
    script:
      script +
      'key Space\nwait serve\nwait lost 3\nwait name\ntext "BOB"\nkey Enter\nwait saved\nwait title\n',
  });
  const first = await submit(server, short);
  assert.equal(first.status, 201, first.text);
  const second = await submit(server, long);
  assert.equal(second.status, 201, second.text);
  assert.notEqual(second.json.id, first.json.id);
  assert.equal(second.json.games.length, 2);
  assert.equal(second.json.games[0].rank, null); // ranked with the first run
  assert.ok(second.json.games[1].rank >= 1);
});

test('a run without an ended game is stored with no score and no rank', async () => {
  const idle = record({ seed: 13, script: 'wait intro\nkey Space\nwait title\n' });
  const answer = await submit(server, idle);
  assert.equal(answer.status, 201, answer.text);
  assert.equal(answer.json.score, null);
  assert.equal(answer.json.rank, null);
  assert.equal(answer.json.speed, null);
  assert.deepEqual(answer.json.games, []);
});

test('a practice pace ranks on the board of that pace', async () => {
  const paced = record({ seed: 14, script: gameScript('SLOW') }).replace(
    '# fps 120\n',
    '# fps 120\n# pace 75\n',
  );
  const answer = await submit(server, paced);
  // The pace line is a comment: the replay is the same, the board another.
  assert.equal(answer.status, 201, answer.text);
  assert.equal(answer.json.board, 75);
  const board = JSON.parse((await get(server, '/api/v1/board?pace=75')).text);
  assert.deepEqual(
    board.entries.map((e) => e.name),
    ['SLOW'],
  );
  const full = JSON.parse((await get(server, '/api/v1/board?pace=100&limit=100')).text);
  assert.ok(!full.entries.some((e) => e.name === 'SLOW'));
});

test('a game started with S ranks on the fast board and not on the normal one', async () => {
  const fast = record({
    seed: 16,
    script: gameScript('FASTER').replace('wait intro\nkey Space', 'wait intro\nkey S'),
  });
  const answer = await submit(server, fast);
  assert.equal(answer.status, 201, answer.text);
  assert.deepEqual(
    answer.json.games.map((g) => [g.name, g.speed]),
    [['FASTER', 'fast']],
  );
  assert.equal(answer.json.rank, 1);
  assert.equal(answer.json.speed, 'fast');
  const names = async (query) =>
    JSON.parse((await get(server, `/api/v1/board?limit=100${query}`)).text).entries.map((e) => e.name);
  for (const query of ['&speed=fast', '&speed=fast&period=day', '&speed=fast&period=month']) {
    assert.deepEqual(await names(query), ['FASTER'], query);
  }
  for (const query of ['', '&speed=normal', '&speed=normal&period=week']) {
    const shown = await names(query);
    assert.ok(!shown.includes('FASTER'), query);
    assert.ok(shown.includes('ALICE'), query);
  }
  const board = JSON.parse((await get(server, '/api/v1/board?speed=fast')).text);
  assert.equal(board.speed, 'fast');
  assert.equal(board.total, 1);
  assert.equal(JSON.parse((await get(server, '/api/v1/board')).text).speed, 'normal');
  const run = JSON.parse((await get(server, `/api/v1/runs/${answer.json.id}`)).text);
  assert.equal(run.games[0].speed, 'fast');

  const fastPage = await get(server, '/?speed=fast');
  assert.ok(fastPage.text.includes('<td class="name">FASTER</td>'));
  assert.ok(fastPage.text.includes('<b aria-current="page">fast</b>'));
  assert.ok(fastPage.text.includes('/?pace=100&amp;speed=normal&amp;period=all'));
  const normalPage = await get(server, '/');
  assert.ok(!normalPage.text.includes('FASTER'));
  assert.ok(normalPage.text.includes('/?pace=100&amp;speed=fast&amp;period=all'));
});

test('what is no recording is refused with 400', async () => {
  for (const body of ['', 'hello\n', Buffer.from([0, 1, 2, 255, 254, 0x80, 10, 13])]) {
    const answer = await submit(server, body);
    assert.equal(answer.status, 400, answer.text);
    assert.equal(answer.json.error, 'not a recording');
    assert.equal(typeof answer.json.message, 'string');
  }
});

test('a recording without its format line, as they were written before, is the same run', async () => {
  const first = await submit(server, recording);
  assert.ok([200, 201].includes(first.status), first.text);
  const before = recording.replace('\n# format 1\n', '\n');
  assert.notEqual(before, recording);
  const again = await submit(server, before);
  assert.equal(again.status, 200, again.text);
  assert.equal(again.json.id, first.json.id);
});

test('a recording of a format this server does not read is refused with 400', async () => {
  const answer = await submit(server, recording.replace('\n# format 1\n', '\n# format 2\n'));
  assert.equal(answer.status, 400, answer.text);
  assert.equal(answer.json.error, 'not a recording');
  assert.match(answer.json.message, /format '2'/);
});

test('a recording by another version is refused with 409 naming both', async () => {
  const version = /# version (\S+)/.exec(recording)[1];
  const other = recording.replace(`# version ${version}`, '# version 0.9.0');
  const answer = await submit(server, other);
  assert.equal(answer.status, 409, answer.text);
  assert.deepEqual(answer.json, {
    error: 'version',
    recorded: '0.9.0',
    server: version,
    message: `recorded by 0.9.0, this server plays ${version}`,
  });
});

test('a recording whose checks the keys do not bear out is refused with 422', async () => {
  const score = Number(/# score (\d+)/.exec(recording)[1]);
  const answer = await submit(server, recording.replace(`# score ${score}`, `# score ${score + 10}`));
  assert.equal(answer.status, 422, answer.text);
  assert.equal(answer.json.error, 'mismatch');
  assert.equal(answer.json.field, 'score');
  assert.match(answer.json.message, /score/);
});

test('a damaged or cut recording is refused with 422 naming what does not hold', async () => {
  const cases = [
    ['start', recording.replace(/# high-dat ([0-9a-f]+)/, (line, hex) => `# high-dat ${hex}00`)],
    ['start', recording.slice(0, Math.floor(recording.length / 2))],
    ['end', recording.slice(0, recording.length - 30)],
  ];
  for (const [field, body] of cases) {
    const answer = await submit(server, body);
    assert.equal(answer.status, 422, answer.text);
    assert.equal(answer.json.field, field, answer.text);
  }
});

test('bad board queries are refused with 400, SQL and all', async () => {
  for (const query of [
    'limit=0',
    'limit=101',
    'offset=-1',
    'offset=100001',
    'pace=49',
    'period=year',
    'pace=100%27%20OR%201=1--',
    'limit=1;DROP%20TABLE%20runs',
    'period=all%27',
    'speed=slow',
    'speed=fast%27%20OR%201=1--',
  ]) {
    const answer = await get(server, `/api/v1/board?${query}`);
    assert.equal(answer.status, 400, query);
    assert.equal(JSON.parse(answer.text).error, 'bad query');
  }
  const paged = JSON.parse((await get(server, '/api/v1/board?limit=1&offset=0&period=day')).text);
  assert.equal(paged.entries.length, 1);
  assert.equal(paged.period, 'day');
});

test('unknown runs and paths are 404', async () => {
  for (const path of [
    '/api/v1/runs/999999',
    '/api/v1/runs/abc',
    '/api/v1/runs/-1',
    '/runs/0.keys',
    '/runs/999999.keys',
    '/nothing',
    '/api/v1/runs/1%27%20OR%201=1',
  ]) {
    assert.equal((await get(server, path)).status, 404, path);
  }
});

test('the health check says the service is up', async () => {
  const answer = await get(server, '/api/v1/health');
  assert.equal(answer.status, 200);
  const body = JSON.parse(answer.text);
  assert.equal(body.status, 'ok');
  assert.equal(body.service, 'zizuvu-hall');
  assert.equal(body.version, /# version (\S+)/.exec(recording)[1]);
});

test('each request leaves one line in the log, after its time', async () => {
  await get(server, '/api/v1/health?x=%0aforged');
  // The line is written after the answer, by the log's own thread.
  const line =
    /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z GET \/api\/v1\/health\?x=%0aforged 200 [\d.]+ms 127\.0\.0\.1$/m;
  await waitFor('the line in the log', () => line.test(server.log()));
  const forged = server
    .log()
    .split('\n')
    .filter((l) => l.includes('forged') && !line.test(l));
  assert.deepEqual(forged, []);
});

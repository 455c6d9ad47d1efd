// The history of records: only a game that beats every game before it on
// its all-time board is a record, and each stands until the next one.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer, record, gameScript, submit, get } from './server.mjs';

// A game that clears level 1 and then loses its balls on level 2.
const levelOne = readFileSync(
  join(dirname(fileURLToPath(import.meta.url)), 'fixtures/level-one.keys'),
  'utf8',
);
const seed = 7;

// The same game played up to its `serves`th serve, then its balls lost
// and `name` typed: the further it goes, the more it scores, short of
// clearing the level.
function partOfLevelOne(serves, name) {
  const lines = levelOne.split('\n');
  const serve = lines
    .map((line, index) => (line === 'wait serve' ? index : -1))
    .filter((index) => index >= 0)[serves];
  const losing = lines.lastIndexOf('key Esc');
  return [...lines.slice(0, serve + 1), ...lines.slice(losing)].join('\n').replace('"LEVEL"', `"${name}"`);
}

const records = async (query) => {
  const answer = await get(server, `/api/v1/records?${query}`);
  assert.equal(answer.status, 200, answer.text);
  return JSON.parse(answer.text);
};

let server;
// Each run submitted, in order: { name, score, id }.
const runs = [];

// Submits the recording of `script`, changed by `change`.
async function submitted(name, script, change = (text) => text) {
  const answer = await submit(server, change(record({ seed, script })));
  assert.equal(answer.status, 201, answer.text);
  const run = { name, score: answer.json.score, id: answer.json.id };
  runs.push(run);
  return run;
}

before(async () => {
  server = await startServer();
  // Rising and falling: 19, 4, 24, 1, 34, then the level cleared with 36.
  for (const [serves, name] of [
    [10, 'NINETEEN'],
    [6, 'FOUR'],
    [20, 'TWENTYFOUR'],
    [3, 'ONE'],
    [60, '<THIRTY4>'],
  ])
    await submitted(name, partOfLevelOne(serves, name));
  await submitted('LEVEL', levelOne);
  await submitted('FAST', gameScript('FAST').replace('wait intro\nkey Space', 'wait intro\nkey S'));
  // A practice pace, as the player declares it.
  await submitted('SLOW', gameScript('SLOW'), (text) =>
    text.replace('# fps 120\n', '# fps 120\n# pace 75\n'),
  );
});
after(async () => {
  const end = await server.stop();
  assert.equal(end.code, 0);
});

test('only a score above every earlier one is a record, each until the next', async () => {
  assert.deepEqual(
    runs.map((run) => run.score),
    [19, 4, 24, 1, 34, 36, runs[6].score, runs[7].score],
  );
  const score = await records('board=score');
  assert.equal(score.board, 'score');
  assert.equal(score.speed, 'normal');
  assert.equal(score.pace, 100);
  assert.deepEqual(
    score.records.map((r) => [r.name, r.score, r.run]),
    [0, 2, 4, 5].map((i) => [runs[i].name, runs[i].score, runs[i].id]),
  );
  for (const [i, held] of score.records.entries()) {
    assert.equal('player' in held, false);
    assert.equal(held.url, `/runs/${held.run}`);
    assert.equal(held.watch, `/play/?replay=/runs/${held.run}.keys`);
    // From when its run came until the next record's came.
    const run = JSON.parse((await get(server, `/api/v1/runs/${held.run}`)).text);
    assert.equal(held.since, run.date);
    assert.equal(held.until, score.records[i + 1]?.since ?? null);
    assert.equal(held.version, run.version);
    assert.equal('timeUs' in held, false);
  }
  // A page of them, from the second.
  const paged = await records('board=score&offset=1&limit=2');
  assert.deepEqual(
    paged.records.map((r) => r.run),
    [runs[2].id, runs[4].id],
  );
  assert.equal(paged.offset, 1);
});

test('each speed and pace has records of its own', async () => {
  const fast = await records('board=score&speed=fast');
  assert.deepEqual(
    fast.records.map((r) => [r.name, r.run, r.until]),
    [['FAST', runs[6].id, null]],
  );
  const slow = await records('board=score&pace=75');
  assert.deepEqual(
    slow.records.map((r) => [r.name, r.run]),
    [['SLOW', runs[7].id]],
  );
  const normal = (await records('board=score')).records.map((r) => r.name);
  assert.ok(!normal.includes('FAST') && !normal.includes('SLOW'), normal.join());
  assert.deepEqual((await records('board=score&pace=90')).records, []);
  assert.deepEqual((await records('board=score&pace=75&speed=fast')).records, []);
});

test("the clear of level 1 is its board's record, with the time its board gives", async () => {
  const level = JSON.parse((await get(server, '/api/v1/board?board=level-1')).text).entries;
  assert.equal(level.length, 1);
  const held = await records('board=level-1');
  assert.equal(held.records.length, 1);
  const [first] = held.records;
  assert.equal(first.run, runs[5].id);
  assert.equal(first.name, 'LEVEL');
  assert.equal(first.timeUs, level[0].timeUs);
  assert.equal(first.time, level[0].time);
  assert.equal(first.until, null);
  for (const board of ['clear', 'level-2', 'level-17'])
    assert.deepEqual((await records(`board=${board}`)).records, [], board);
});

test('a bad query is refused, and the page of records shows them escaped, linked both ways', async () => {
  for (const query of [
    'board=level-18',
    'speed=slow',
    'pace=49',
    'limit=0',
    'limit=101',
    'offset=-1',
    'period=day',
  ]) {
    const answer = await get(server, `/api/v1/records?${query}`);
    assert.equal(answer.status, 400, query);
    assert.equal(JSON.parse(answer.text).error, 'bad query');
  }
  const page = await get(server, '/records');
  assert.equal(page.status, 200);
  assert.equal(page.headers.get('content-type'), 'text/html; charset=utf-8');
  assert.ok(page.text.includes('<caption id="records">Records 1 to 4, oldest first</caption>'));
  assert.ok(page.text.includes('<td class="name">&lt;THIRTY4&gt;</td>'));
  assert.ok(!page.text.includes('<THIRTY4>'));
  assert.equal((page.text.match(/<th scope="row"/g) ?? []).length, 4);
  assert.ok(page.text.includes('<td>standing</td>'));
  assert.ok(page.text.includes('href="/?pace=100&amp;speed=normal"'));
  assert.ok(page.text.includes('href="/records?board=level-1&amp;speed=normal&amp;pace=100"'));
  const level = await get(server, '/records?board=level-1');
  assert.ok(level.text.includes('<th scope="col" class="n">Time</th>'));
  assert.ok(level.text.includes('<b aria-current="page">1</b>'));
  const paged = await get(server, '/records?limit=2');
  assert.ok(
    paged.text.includes(
      'href="/records?board=score&amp;speed=normal&amp;pace=100&amp;limit=2&amp;offset=2">later &gt;',
    ),
  );
  assert.ok(!(await get(server, '/records?limit=2&offset=2')).text.includes('later &gt;'));
  for (const [path, board] of [
    ['/', 'score'],
    ['/clear', 'clear'],
    ['/levels/3?speed=fast&pace=80', 'level-3'],
  ]) {
    const speed = path.includes('fast') ? 'fast' : 'normal';
    const pace = path.includes('80') ? 80 : 100;
    assert.ok(
      (await get(server, path)).text.includes(
        `href="/records?board=${board}&amp;speed=${speed}&amp;pace=${pace}"`,
      ),
      path,
    );
  }
  for (const path of ['/records?board=level-0', '/records?period=week', '/records?pace=x'])
    assert.equal((await get(server, path)).status, 404, path);
});

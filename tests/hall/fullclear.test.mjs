// A real game that clears all 17 levels, on the full-clear board and on
// every level's, with the times its native replay's moments give.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer, record, submit, get, traceMoments } from './server.mjs';
import { servedProblems } from './openapi.mjs';

// Made from the keys of tests/bot/FullClearBot.cpp: the paddle kept under
// the ball through the 17 levels with no ball lost, and a name typed.
const fullClear = readFileSync(
  join(dirname(fileURLToPath(import.meta.url)), 'fixtures/full-clear.keys'),
  'utf8',
);
const seed = Number(/^# seed (\d+)$/m.exec(fullClear)[1]);
const table = Buffer.from(/^# high-dat ([0-9a-f]{500})$/m.exec(fullClear)[1], 'hex');

// The game's clears as a headless run of the recording sees its moments:
// each level from its first serve to its last brick, and the full clear from
// the game's start to the last brick of level 17.
function nativeClears() {
  const moments = traceMoments({
    keys: fullClear,
    seed,
    table,
    moments: 'game,level,serve,brick,cleared',
  });
  const games = moments.filter((m) => m.moment === 'game');
  assert.equal(games.length, 1, 'the recording plays one game');
  const levels = [];
  let serveUs;
  let brick;
  for (const m of moments) {
    if (m.moment === 'level') serveUs = undefined;
    if (m.moment === 'serve' && serveUs === undefined) serveUs = m.t_us;
    if (m.moment === 'brick') brick = m;
    if (m.moment === 'cleared') {
      assert.equal(m.Level, levels.length + 2, 'the levels are cleared in order');
      assert.equal(brick.Score, 36 * (levels.length + 1), "the last brick is the level's 36th");
      levels.push(brick.t_us - serveUs);
    }
  }
  return { levels, fullUs: brick.t_us - games[0].t_us };
}

// A time as the boards show it: minutes, seconds and milliseconds.
function clock(us) {
  const ms = Math.floor(us / 1000);
  const seconds = String(Math.floor(ms / 1000) % 60).padStart(2, '0');
  return `${Math.floor(ms / 60000)}:${seconds}.${String(ms % 1000).padStart(3, '0')}`;
}

const board = async (query) => {
  const answer = await get(server, `/api/v1/board?${query}`);
  assert.equal(answer.status, 200, query);
  assert.deepEqual(await servedProblems(server, 'get', '/api/v1/board', answer), [], query);
  return JSON.parse(answer.text);
};

let server;
let expected;
let run;

before(async () => {
  server = await startServer();
  expected = nativeClears();
  const answer = await submit(server, record({ seed, script: fullClear, table }));
  assert.equal(answer.status, 201, answer.text);
  run = answer.json.id;
});
after(async () => {
  const end = await server.stop();
  assert.equal(end.code, 0);
});

test('the recording clears all 17 levels', () => {
  assert.equal(expected.levels.length, 17);
  const levelsUs = expected.levels.reduce((sum, us) => sum + us, 0);
  assert.ok(levelsUs < expected.fullUs, 'the full clear holds every level and the time between them');
});

test('a game that clears all 17 levels is on the full-clear board with the time its moments give', async () => {
  const clear = await board('board=clear');
  assert.equal(clear.board, 'clear');
  assert.equal(clear.total, 1);
  assert.equal(clear.entries.length, 1);
  const [entry] = clear.entries;
  assert.equal(entry.rank, 1);
  assert.equal(entry.name, 'FULL CLEAR');
  assert.equal(entry.run, run);
  assert.equal(entry.score, 20000);
  assert.equal(entry.level, 17);
  assert.equal(entry.timeUs, expected.fullUs);
  assert.equal(entry.time, clock(expected.fullUs));
  for (const query of ['board=clear&period=day', 'board=clear&period=week'])
    assert.equal((await board(query)).entries[0]?.timeUs, expected.fullUs, query);
  for (const query of ['board=clear&speed=fast', 'board=clear&pace=90'])
    assert.equal((await board(query)).total, 0, query);

  const page = await get(server, '/clear');
  assert.equal(page.status, 200);
  assert.ok(page.text.includes('<td class="name">FULL CLEAR</td>'));
  assert.ok(page.text.includes(`<td class="n">${clock(expected.fullUs)}</td>`));
  assert.ok(!page.text.includes('No game here yet.'));
});

test('the same game is on every level board with the time of that level', async () => {
  for (let level = 1; level <= 17; level++) {
    const us = expected.levels[level - 1];
    const answer = await board(`board=level-${level}`);
    assert.equal(answer.total, 1, `level ${level}`);
    const [entry] = answer.entries;
    assert.equal(entry.run, run, `level ${level}`);
    assert.equal(entry.timeUs, us, `level ${level}`);
    assert.equal(entry.time, clock(us), `level ${level}`);
    const page = await get(server, `/levels/${level}`);
    assert.equal(page.status, 200, `level ${level}`);
    assert.ok(page.text.includes(`<td class="n">${clock(us)}</td>`), `level ${level}`);
    assert.ok(page.text.includes(`<b aria-current="page">${level}</b>`), `level ${level}`);
  }
});

test('on the score board it ranks with the score of a full clear', async () => {
  const score = await board('board=score');
  assert.equal(score.total, 1);
  assert.equal(score.entries[0].run, run);
  assert.equal(score.entries[0].score, 20000);
  assert.equal(score.entries[0].level, 17);
});

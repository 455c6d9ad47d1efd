// The boards of times: a level's clears and the full clear, from what the
// replay shows, never what the client claims.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer, record, gameScript, submit, get, beatableTable, traceMoments } from './server.mjs';

// A game that clears level 1 (the ball kept in play while it does) and
// then loses its balls on level 2.
const levelOne = readFileSync(
  join(dirname(fileURLToPath(import.meta.url)), 'fixtures/level-one.keys'),
  'utf8',
);
const seed = 7;

// Level 1's clear as a headless run of the script sees its moments: from
// the first serve after the level is drawn to the last brick before it is
// cleared.
function levelOneMoments() {
  const moments = traceMoments({
    keys: levelOne,
    seed,
    table: beatableTable,
    moments: 'level,serve,brick,cleared',
  });
  const level = moments.findIndex((m) => m.moment === 'level');
  const serve = moments.findIndex((m, i) => i > level && m.moment === 'serve');
  const cleared = moments.findIndex((m) => m.moment === 'cleared');
  const lastBrick = moments.slice(0, cleared).findLast((m) => m.moment === 'brick');
  assert.ok(level >= 0 && serve > level && cleared > serve, 'the script clears level 1');
  assert.equal(lastBrick.Score, 36);
  return {
    us: lastBrick.t_us - moments[serve].t_us,
    cleared: moments.filter((m) => m.moment === 'cleared').length,
  };
}

const board = async (query) => JSON.parse((await get(server, `/api/v1/board?${query}`)).text);

let server;
let expected;
let run;

before(async () => {
  server = await startServer();
  expected = levelOneMoments();
  const answer = await submit(server, record({ seed, script: levelOne }));
  assert.equal(answer.status, 201, answer.text);
  run = answer.json.id;
});
after(async () => {
  const end = await server.stop();
  assert.equal(end.code, 0);
});

test('a game that clears level 1 is on the level 1 board with the time its moments give', async () => {
  assert.equal(expected.cleared, 1);
  const level = await board('board=level-1');
  assert.equal(level.board, 'level-1');
  assert.equal(level.total, 1);
  assert.equal(level.entries.length, 1);
  const [entry] = level.entries;
  assert.equal(entry.rank, 1);
  assert.equal(entry.name, 'LEVEL');
  assert.equal(entry.run, run);
  assert.equal(entry.timeUs, expected.us);
  const ms = Math.floor(expected.us / 1000);
  const time = `${Math.floor(ms / 60000)}:${String(Math.floor(ms / 1000) % 60).padStart(2, '0')}.${String(ms % 1000).padStart(3, '0')}`;
  assert.equal(entry.time, time);
  assert.equal(entry.level, 2);
  assert.equal(entry.score, 36);
  for (const query of ['board=level-1&period=day', 'board=level-1&period=month'])
    assert.equal((await board(query)).entries[0]?.timeUs, expected.us, query);
  for (const query of ['board=level-2', 'board=clear', 'board=level-1&speed=fast', 'board=level-1&pace=90'])
    assert.equal((await board(query)).total, 0, query);

  const page = await get(server, '/levels/1');
  assert.equal(page.status, 200);
  assert.ok(page.text.includes('<td class="name">LEVEL</td>'));
  assert.ok(page.text.includes(`<td class="n">${time}</td>`));
  assert.ok(page.text.includes('<b aria-current="page">1</b>'));
  for (const link of [
    '/?pace=100&amp;speed=normal',
    '/clear?pace=100',
    '/levels/2?pace=100',
    '/levels/17?pace=100',
  ])
    assert.ok(page.text.includes(`href="${link}`), link);
});

test('a game that clears no level is on the score board alone', async () => {
  const answer = await submit(server, record({ seed: 3, script: gameScript('NOCLEAR') }));
  assert.equal(answer.status, 201, answer.text);
  const names = async (query) => (await board(query)).entries.map((e) => e.name);
  assert.ok((await names('board=score&limit=100')).includes('NOCLEAR'));
  assert.ok((await names('limit=100')).includes('LEVEL'));
  assert.deepEqual(await names('board=level-1&limit=100'), ['LEVEL']);
  assert.deepEqual(await names('board=clear'), []);
});

test('a game played at another frame rate is timed on no board: its virtual times are not comparable', async () => {
  const answer = await submit(server, record({ seed, script: levelOne, extraArgs: ['--fps', '0'] }));
  assert.equal(answer.status, 201, answer.text);
  assert.notEqual(answer.json.id, run);
  const runs = async (query) => (await board(query)).entries.map((e) => e.run);
  assert.ok((await runs('board=score&limit=100')).includes(answer.json.id));
  assert.deepEqual(await runs('board=level-1&limit=100'), [run]);
});

test('the full clear and every level have a page linking to the others, and no other board has one', async () => {
  const clear = await get(server, '/clear');
  assert.equal(clear.status, 200);
  assert.ok(clear.text.includes('<b aria-current="page">full clear</b>'));
  assert.ok(clear.text.includes('No game here yet.'));
  assert.ok(clear.text.includes('href="/levels/1?pace=100'));
  const score = await get(server, '/');
  assert.ok(score.text.includes('href="/clear?pace=100'));
  assert.ok(score.text.includes('href="/levels/17?pace=100'));
  for (const path of ['/levels/0', '/levels/18', '/levels/01', '/levels/', '/levels/1x', '/clear/'])
    assert.equal((await get(server, path)).status, 404, path);
  for (const query of ['board=level-0', 'board=level-18', 'board=level-', 'board=levels', 'board=Clear']) {
    const answer = await get(server, `/api/v1/board?${query}`);
    assert.equal(answer.status, 400, query);
  }
});

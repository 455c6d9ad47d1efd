// Players without accounts: a name and a key sent with each submission tie
// the runs of one player together; the key proves who may change them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer, record, gameScript, submit, get, gameBinary } from './server.mjs';

let server;
// Every key sent or given in these tests: none may show anywhere but the
// one answer that gives it.
const keys = new Set();
let seed = 700;

function newKey() {
  const key = randomBytes(32).toString('hex');
  keys.add(key);
  return key;
}

// A new recording of a game, each its own.
function recording(name = 'GAME') {
  seed += 1;
  return record({ seed, script: gameScript(name) });
}

function headers({ name, key } = {}) {
  const sent = {};
  if (name !== undefined) sent['Zizuvu-Player-Name'] = encodeURIComponent(name);
  if (key !== undefined) sent['Zizuvu-Player-Key'] = key;
  return sent;
}

async function submitAs(player, body = recording()) {
  const answer = await submit(server, body, headers(player));
  if (answer.json?.playerKey) keys.add(answer.json.playerKey);
  return answer;
}

before(async () => {
  server = await startServer(['--rate', '600']);
});
after(async () => {
  const end = await server.stop();
  assert.equal(end.code, 0);
});

test('the same key across two submissions is one player', async () => {
  const key = newKey();
  const first = await submitAs({ name: 'Ada', key });
  assert.equal(first.status, 201, first.text);
  assert.equal(first.json.player.name, 'Ada');
  assert.equal(first.json.player.url, `/players/${first.json.player.id}`);
  assert.equal(first.json.playerKey, undefined);
  const second = await submitAs({ key });
  assert.equal(second.status, 201, second.text);
  assert.deepEqual(second.json.player, first.json.player);
  const run = JSON.parse((await get(server, `/api/v1/runs/${second.json.id}`)).text);
  assert.deepEqual(run.player, first.json.player);
  // The hall's first game is its first record, the player's.
  const [held] = JSON.parse((await get(server, '/api/v1/records')).text).records;
  assert.equal(held.run, first.json.id);
  assert.deepEqual(held.player, { id: first.json.player.id, name: 'Ada' });
  assert.match(
    (await get(server, '/records')).text,
    new RegExp(`<a href="/players/${held.player.id}">Ada</a>`),
  );
});

test('another key with the same name is another player', async () => {
  const one = await submitAs({ name: 'Twin', key: newKey() });
  const other = await submitAs({ name: 'Twin', key: newKey() });
  assert.equal(one.json.player.name, 'Twin');
  assert.equal(other.json.player.name, 'Twin');
  assert.notEqual(one.json.player.id, other.json.player.id);
});

test('a name without a key is given a key once, and that key ties the next run', async () => {
  const first = await submitAs({ name: '  Ëlla \u{1F600} ' });
  assert.equal(first.status, 201, first.text);
  assert.equal(first.json.player.name, 'Ëlla \u{1F600}');
  const key = first.json.playerKey;
  assert.match(key, /^[0-9a-f]{64}$/);
  const second = await submitAs({ key });
  assert.equal(second.json.player.id, first.json.player.id);
  assert.equal(second.json.playerKey, undefined);
  const renamed = await submitAs({ key, name: 'Ella' });
  assert.equal(renamed.json.player.id, first.json.player.id);
  assert.equal(renamed.json.player.name, 'Ella');
});

test('a key the hall does not know, without a name, leaves the run anonymous', async () => {
  const key = newKey();
  const answer = await submitAs({ key });
  assert.equal(answer.status, 201, answer.text);
  assert.equal(answer.json.player, undefined);
  assert.equal(answer.json.playerKey, undefined);
  const later = await submitAs({ key, name: 'Late' });
  assert.equal(later.json.player.name, 'Late');
});

test('a run stored before keeps its player, or takes the first one to send it', async () => {
  const body = recording();
  const anonymous = await submitAs({}, body);
  assert.equal(anonymous.status, 201);
  assert.equal(anonymous.json.player, undefined);
  const key = newKey();
  const claimed = await submitAs({ name: 'Finder', key }, body);
  assert.equal(claimed.status, 200);
  assert.equal(claimed.json.player.name, 'Finder');
  const again = await submitAs({ name: 'Thief', key: newKey() }, body);
  assert.equal(again.status, 200);
  assert.deepEqual(again.json.player, claimed.json.player);
});

test('a bad name or key refuses the whole submission and stores nothing', async () => {
  const body = recording();
  const refusals = [
    [{ name: '' }, 'player-name'],
    [{ name: '   ' }, 'player-name'],
    [{ name: 'x'.repeat(33) }, 'player-name'],
    [{ name: 'a\u0007b' }, 'player-name'],
    [{ name: 'a\u2028b' }, 'player-name'],
    [{ name: 'a\u0085b' }, 'player-name'],
    [{ key: 'A'.repeat(64) }, 'player-key'],
    [{ key: '0'.repeat(63) }, 'player-key'],
    [{ key: '' }, 'player-key'],
    [{ name: 'Ok', key: 'nope' }, 'player-key'],
  ];
  for (const [player, error] of refusals) {
    const answer = await submitAs(player, body);
    assert.equal(answer.status, 400, `${JSON.stringify(player)}: ${answer.text}`);
    assert.equal(answer.json.error, error);
  }
  const raw = await submit(server, body, { 'Zizuvu-Player-Name': '%FF%FE' });
  assert.equal(raw.status, 400);
  assert.equal(raw.json.error, 'player-name');
  const stored = await submitAs({}, body);
  assert.equal(stored.status, 201, 'the refused submissions stored the run');
});

test("a player's page and answer list their runs newest first and their best on each board", async () => {
  const key = newKey();
  const runs = [];
  for (let i = 0; i < 3; i += 1) runs.push((await submitAs({ name: 'Lister', key })).json);
  const { id } = runs[0].player;
  const answer = await get(server, `/api/v1/players/${id}`);
  assert.equal(answer.status, 200);
  const player = JSON.parse(answer.text);
  assert.equal(player.name, 'Lister');
  assert.deepEqual(
    player.runs.map((run) => run.id),
    runs.map((run) => run.id).reverse(),
  );
  assert.ok(player.runs.every((run) => run.hidden === false && run.url === `/runs/${run.id}`));
  const best = Math.max(...runs.map((run) => run.score));
  const scoreBest = player.bests.find((entry) => entry.board === 'score' && entry.speed === 'normal');
  assert.equal(scoreBest.score, best);
  const board = JSON.parse((await get(server, '/api/v1/board?limit=100')).text);
  const onBoard = board.entries.find((entry) => entry.run === scoreBest.run);
  assert.equal(onBoard.rank, scoreBest.rank);
  assert.deepEqual(onBoard.player, { id, name: 'Lister' });
  const paged = JSON.parse((await get(server, `/api/v1/players/${id}?offset=1&limit=1`)).text);
  assert.deepEqual(
    paged.runs.map((run) => run.id),
    [runs[1].id],
  );

  const page = await get(server, `/players/${id}`);
  assert.equal(page.status, 200);
  assert.match(page.text, /<h2>Player Lister<\/h2>/);
  for (const run of runs) assert.ok(page.text.includes(`href="/runs/${run.id}"`), `run ${run.id}`);
  assert.match(page.text, /<input[^>]*name="key"[^>]*type="password"/);
  const boardPage = (await get(server, '/?limit=100')).text;
  assert.ok(boardPage.includes(`<a href="/players/${id}">Lister</a>`));
  const runPage = (await get(server, `/runs/${runs[0].id}`)).text;
  assert.ok(runPage.includes(`<a href="/players/${id}">Lister</a>`));
  for (const path of ['/players/999999', '/players/none', `/players/${id}?limit=0`])
    assert.equal((await get(server, path)).status, 404, path);
  assert.equal((await get(server, '/api/v1/players/999999')).status, 404);
});

test('a rename needs the key, through the API and through the page', async () => {
  const key = newKey();
  const { id } = (await submitAs({ name: 'Before', key })).json.player;
  const patch = (body, sent = {}) =>
    fetch(`${server.url}/api/v1/players/${id}`, {
      method: 'PATCH',
      body: JSON.stringify(body),
      headers: sent,
    });
  for (const sent of [{}, { 'Zizuvu-Player-Key': newKey() }, { 'Zizuvu-Player-Key': 'short' }]) {
    const refused = await patch({ name: 'Stolen' }, sent);
    assert.equal(refused.status, 403);
    assert.equal((await refused.json()).error, 'player-key');
  }
  const bad = await patch({ name: '\u0000' }, { 'Zizuvu-Player-Key': key });
  assert.equal(bad.status, 400);
  assert.equal((await bad.json()).error, 'player-name');
  const renamed = await patch({ name: ' After ' }, { 'Zizuvu-Player-Key': key });
  assert.equal(renamed.status, 200);
  assert.deepEqual(await renamed.json(), { id, name: 'After', url: `/players/${id}` });

  const form = (fields) =>
    fetch(`${server.url}/players/${id}/name`, {
      method: 'POST',
      body: new URLSearchParams(fields).toString(),
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      redirect: 'manual',
    });
  const wrong = await form({ name: 'Stolen', key: newKey() });
  assert.equal(wrong.status, 403);
  assert.match(wrong.headers.get('content-type'), /text\/html/);
  assert.match(await wrong.text(), /not this player&#39;s key|not this player's key/);
  const moved = await form({ name: 'Form <b>name</b>', key });
  assert.equal(moved.status, 303);
  assert.equal(moved.headers.get('location'), `/players/${id}`);
  await moved.text();
  const page = (await get(server, `/players/${id}`)).text;
  assert.ok(page.includes('Form &lt;b&gt;name&lt;/b&gt;'));
  assert.ok(!page.includes('<b>name</b>'));
  const board = JSON.parse((await get(server, '/api/v1/board?limit=100')).text);
  assert.ok(
    board.entries.some((entry) => entry.player?.name === 'Form <b>name</b>'),
    'the board shows the new name',
  );
  assert.equal(JSON.parse((await get(server, `/api/v1/players/${id}`)).text).name, 'Form <b>name</b>');
});

test('players are found by part of their name, in either case of ASCII letters', async () => {
  await submitAs({ name: 'Zebedee Quux', key: newKey() });
  await submitAs({ name: 'quuxley', key: newKey() });
  const found = JSON.parse((await get(server, '/api/v1/players?name=QUUX')).text);
  assert.deepEqual(
    found.players.map((player) => player.name),
    ['quuxley', 'Zebedee Quux'],
  );
  const none = JSON.parse((await get(server, '/api/v1/players?name=%25')).text);
  assert.deepEqual(none.players, []);
  assert.equal((await get(server, `/api/v1/players?name=${'q'.repeat(129)}`)).status, 400);
  const page = await get(server, '/players?name=quux');
  assert.equal(page.status, 200);
  assert.match(page.text, /<input[^>]*name="name"[^>]*value="quux"/);
  assert.ok(page.text.includes('>quuxley</a>'));
  const quoted = (await get(server, `/players?name=${encodeURIComponent('"><script>')}`)).text;
  assert.ok(!quoted.includes('<script>'));
});

test('with the key a run is hidden from every board and list, shown again, or deleted for good', async () => {
  const key = newKey();
  const mine = (await submitAs({ name: 'Hider', key })).json;
  const { id: player } = mine.player;
  const other = (await submitAs({ name: 'Other', key: newKey() })).json;
  const anonymous = (await submitAs({})).json;
  const change = (run, method, body, sent = { 'Zizuvu-Player-Key': key }) =>
    fetch(`${server.url}/api/v1/runs/${run}`, { method, body: body && JSON.stringify(body), headers: sent });
  const onBoard = async (run) =>
    JSON.parse((await get(server, '/api/v1/board?limit=100')).text).entries.some(
      (entry) => entry.run === run,
    );
  const listed = async (withKey) => {
    const response = await fetch(`${server.url}/api/v1/players/${player}`, {
      headers: withKey ? { 'Zizuvu-Player-Key': key } : {},
    });
    return (await response.json()).runs.map((run) => [run.id, run.hidden]);
  };
  assert.ok(await onBoard(mine.id));

  for (const [run, method, body, sent, status] of [
    [mine.id, 'PATCH', { hidden: true }, {}, 403],
    [mine.id, 'PATCH', { hidden: true }, { 'Zizuvu-Player-Key': newKey() }, 403],
    [other.id, 'PATCH', { hidden: true }, undefined, 403],
    [anonymous.id, 'DELETE', undefined, undefined, 403],
    [mine.id, 'PATCH', { hidden: 'yes' }, undefined, 400],
    [999999, 'PATCH', { hidden: true }, undefined, 404],
    [999999, 'DELETE', undefined, undefined, 404],
  ]) {
    const answer = await change(run, method, body, sent);
    assert.equal(answer.status, status, `${method} ${run} ${JSON.stringify(body)}`);
    await answer.text();
  }
  assert.ok(await onBoard(mine.id), 'a refused change left the board as it was');

  const hidden = await change(mine.id, 'PATCH', { hidden: true });
  assert.equal(hidden.status, 200);
  assert.deepEqual(await hidden.json(), { id: mine.id, hidden: true });
  assert.ok(!(await onBoard(mine.id)));
  assert.deepEqual(await listed(false), []);
  assert.deepEqual(await listed(true), [[mine.id, true]]);
  assert.equal((await get(server, `/api/v1/runs/${mine.id}`)).status, 404);
  assert.equal((await get(server, `/runs/${mine.id}.keys`)).status, 404);
  const hiddenPage = await get(server, `/runs/${mine.id}`);
  assert.equal(hiddenPage.status, 404);
  assert.match(hiddenPage.text, /formaction="\/runs\/\d+\/show"/);
  assert.ok(!(await get(server, '/api/v1/export')).text.includes(`"id":${mine.id},`));

  // The page's forms, as a browser without scripts posts them.
  const form = (run, action, fields) =>
    fetch(`${server.url}/runs/${run}/${action}`, {
      method: 'POST',
      body: new URLSearchParams(fields).toString(),
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      redirect: 'manual',
    });
  const wrong = await form(mine.id, 'show', { key: newKey() });
  assert.equal(wrong.status, 403);
  assert.match(await wrong.text(), /not this player/);
  const shown = await form(mine.id, 'show', { key });
  assert.equal(shown.status, 303);
  assert.equal(shown.headers.get('location'), `/players/${player}`);
  assert.ok(await onBoard(mine.id));
  assert.deepEqual(await listed(false), [[mine.id, false]]);
  const runPage = (await get(server, `/runs/${mine.id}`)).text;
  assert.match(runPage, /action="\/runs\/\d+\/hide"/);
  assert.match(runPage, /formaction="\/runs\/\d+\/delete"/);
  const formHidden = await form(mine.id, 'hide', { key });
  assert.equal(formHidden.status, 303);
  assert.ok(!(await onBoard(mine.id)));

  const deleted = await change(mine.id, 'DELETE');
  assert.equal(deleted.status, 204);
  assert.equal((await get(server, `/runs/${mine.id}.keys`)).status, 404);
  assert.deepEqual(await listed(true), []);
  assert.equal((await change(mine.id, 'DELETE')).status, 404);
  const byForm = await form(other.id, 'delete', { key });
  assert.equal(byForm.status, 403);
  await byForm.text();
  assert.ok(await onBoard(other.id));
});

test('pages of other sites may send the player headers', async () => {
  const response = await fetch(`${server.url}/api/v1/runs`, { method: 'OPTIONS' });
  assert.equal(response.status, 204);
  const allowed = (response.headers.get('access-control-allow-headers') ?? '').toLowerCase();
  assert.match(allowed, /zizuvu-player-name/);
  assert.match(allowed, /zizuvu-player-key/);
});

// Last: every page and answer above must be free of the keys.
test('no key shows in the server log, a board or a run', async () => {
  assert.ok(keys.size > 5);
  const shown = [server.log()];
  for (const path of ['/', '/api/v1/board', '/api/v1/export', '/players', '/api/v1/players'])
    shown.push((await get(server, path)).text);
  for (let id = 1; id <= 30; id += 1) {
    for (const path of [`/api/v1/runs/${id}`, `/runs/${id}`, `/api/v1/players/${id}`, `/players/${id}`])
      shown.push((await get(server, path)).text);
  }
  for (const text of shown) {
    for (const key of keys) assert.ok(!text.includes(key), `a key shows in ${text.slice(0, 120)}`);
  }
});

test("the game's own --submit names its player and keeps the key the hall gives, so its next run is the same player's", async () => {
  const home = mkdtempSync(join(tmpdir(), 'zizuvu-player-'));
  try {
    const submitFile = (args) => {
      const file = join(home, `run-${seed}.keys`);
      writeFileSync(file, recording());
      return execFileSync(gameBinary, ['--submit', server.url, file, ...args], {
        env: {
          ...process.env,
          HOME: home,
          XDG_DATA_HOME: join(home, 'data'),
          XDG_CONFIG_HOME: join(home, 'config'),
        },
        encoding: 'utf8',
        stdio: 'pipe',
      });
    };
    assert.match(submitFile(['--name', 'Cli Player']), / as Cli Player, /);
    const key = readFileSync(join(home, 'data', 'zizuvu', 'player-key'), 'utf8').trim();
    assert.match(key, /^[0-9a-f]{64}$/);
    keys.add(key);
    assert.equal(statSync(join(home, 'data', 'zizuvu', 'player-key')).mode & 0o777, 0o600);
    assert.match(submitFile([]), / as Cli Player, /);
    const [found] = JSON.parse((await get(server, '/api/v1/players?name=cli%20player')).text).players;
    const player = JSON.parse((await get(server, `/api/v1/players/${found.id}`)).text);
    assert.equal(player.runs.length, 2);
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
});

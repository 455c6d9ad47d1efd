// Players without accounts: a name and a key sent with each submission tie
// the runs of one player together; the key proves who may change them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { startServer, record, gameScript, submit, get } from './server.mjs';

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
  for (const path of ['/', '/api/v1/board', '/api/v1/export']) shown.push((await get(server, path)).text);
  for (let id = 1; id <= 12; id += 1) {
    shown.push((await get(server, `/api/v1/runs/${id}`)).text, (await get(server, `/runs/${id}`)).text);
  }
  for (const text of shown) {
    for (const key of keys) assert.ok(!text.includes(key), `a key shows in ${text.slice(0, 120)}`);
  }
});

// The pages a person reads, and the browser build's files.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer, record, gameScript, submit, get, rawRequest } from './server.mjs';

const kProofNote =
  'A replay proves that these keys produce this score in this game; it cannot ' +
  'prove that a person pressed them. Every run can be watched.';

let server;
let site;
let marked; // a run whose name is markup and control codes

before(async () => {
  site = mkdtempSync(join(tmpdir(), 'zizuvu-site-'));
  mkdirSync(join(site, 'icons'));
  writeFileSync(join(site, 'index.html'), '<!DOCTYPE html><title>play</title>');
  writeFileSync(join(site, 'zizuvu.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
  writeFileSync(join(site, 'zizuvu.js'), '// js');
  writeFileSync(join(site, 'zizuvu.webmanifest'), '{}');
  writeFileSync(join(site, 'icons', 'a.png'), 'png');
  writeFileSync(join(site, '.hidden'), 'secret');
  mkdirSync(join(site, '.git'));
  writeFileSync(join(site, '.git', 'config'), 'secret');
  writeFileSync(join(site, 'icons', '.env'), 'secret');
  writeFileSync(join(tmpdir(), 'zizuvu-outside.txt'), 'secret');
  server = await startServer(['--site', site]);
  // <script> & "quotes" 'and', typed at the name entry.
  const answer = await submit(server, record({ seed: 41, script: gameScript('<script>&\\"x\'') }));
  assert.equal(answer.status, 201, answer.text);
  marked = answer.json;
  const sql = await submit(server, record({ seed: 42, script: gameScript("';DROP TABLE--") }));
  assert.equal(sql.status, 201, sql.text);
});
after(async () => {
  await server.stop();
  rmSync(site, { recursive: true, force: true });
});

test('names are kept as typed and escaped on every page', async () => {
  const name = marked.games[0].name;
  assert.equal(name, '<script>&"x\'');
  const board = await get(server, '/');
  assert.equal(board.status, 200);
  assert.equal(board.headers.get('content-type'), 'text/html; charset=utf-8');
  assert.ok(board.text.includes('&lt;script&gt;&amp;&quot;x&#39;'));
  assert.ok(!board.text.includes('<script'));
  assert.ok(board.text.includes('&#39;;DROP TABLE--'));
  const run = await get(server, `/runs/${marked.id}`);
  assert.equal(run.status, 200);
  assert.ok(run.text.includes('&lt;script&gt;&amp;&quot;x&#39;'));
  assert.ok(!run.text.includes('<script'));
  const json = JSON.parse((await get(server, '/api/v1/board?limit=100')).text);
  assert.ok(json.entries.some((e) => e.name === "';DROP TABLE--"));
  assert.ok(json.entries.some((e) => e.name === name));
});

test('the board page shows its games, its periods, paces and what a replay proves', async () => {
  const board = await get(server, '/?period=all');
  for (const part of [
    kProofNote,
    `/play/?replay=/runs/${marked.id}.keys`,
    'period=month',
    'period=week',
    'period=day',
    'pace=90',
    `<td class="n">${marked.score}</td>`,
  ]) {
    assert.ok(board.text.includes(part), part);
  }
  assert.match(board.headers.get('content-security-policy'), /default-src 'none'/);
  assert.equal(board.headers.get('x-content-type-options'), 'nosniff');
  assert.equal((await get(server, '/?limit=1000')).status, 404);
});

test('a run page shows its games, version, pace, digest and links', async () => {
  const run = await get(server, `/runs/${marked.id}`);
  const api = JSON.parse((await get(server, `/api/v1/runs/${marked.id}`)).text);
  for (const part of [
    kProofNote,
    api.digest,
    api.version,
    'pace 100%',
    `href="/runs/${marked.id}.keys"`,
    `href="/play/?replay=/runs/${marked.id}.keys"`,
  ]) {
    assert.ok(run.text.includes(part), part);
  }
  assert.match(run.headers.get('content-security-policy'), /default-src 'none'/);
});

test('the browser build is served under /play/ with the right types', async () => {
  const cases = [
    ['/play/', 'text/html; charset=utf-8'],
    ['/play/index.html', 'text/html; charset=utf-8'],
    ['/play/zizuvu.wasm', 'application/wasm'],
    ['/play/zizuvu.js', 'text/javascript; charset=utf-8'],
    ['/play/zizuvu.webmanifest', 'application/manifest+json'],
    ['/play/icons/a.png', 'image/png'],
  ];
  for (const [path, type] of cases) {
    const answer = await get(server, path);
    assert.equal(answer.status, 200, path);
    assert.equal(answer.headers.get('content-type'), type, path);
    assert.equal(answer.headers.get('x-content-type-options'), 'nosniff');
  }
  const redirect = await fetch(`${server.url}/play`, { redirect: 'manual' });
  assert.equal(redirect.status, 301);
  assert.equal(redirect.headers.get('location'), '/play/');
});

test('no path leads out of the site', async () => {
  for (const path of [
    '/play/../zizuvu-outside.txt',
    '/play/..%2fzizuvu-outside.txt',
    '/play/%2e%2e/zizuvu-outside.txt',
    '/play/icons/../../zizuvu-outside.txt',
    '/play//etc/passwd',
    '/play/%2fetc%2fpasswd',
    '/play/nothing.js',
    '/play/.hidden',
    '/play/%2ehidden',
    '/play/.git/config',
    '/play/icons/.env',
  ]) {
    const { data } = await rawRequest(server, `GET ${path} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n`);
    assert.match(data, /^HTTP\/1\.1 404 /, path);
    assert.ok(!data.includes('secret'), path);
  }
});

test('a run that is not there is a 404 on every path, its page still a page', async () => {
  const cases = [
    ['/runs/999999', 'text/html; charset=utf-8'],
    ['/runs/0', 'text/html; charset=utf-8'],
    ['/runs/abc', 'text/html; charset=utf-8'],
    ['/runs/999999.keys', 'application/json'],
    ['/api/v1/runs/999999', 'application/json'],
    ['/api/v1/runs/abc', 'application/json'],
  ];
  for (const [path, type] of cases) {
    const answer = await get(server, path);
    assert.equal(answer.status, 404, path);
    assert.equal(answer.headers.get('content-type'), type, path);
    if (type.startsWith('text/html')) {
      assert.match(answer.text, /^<!DOCTYPE html>/, path);
      assert.ok(answer.text.includes('No run has that number.'), path);
      assert.ok(answer.headers.get('content-security-policy'), path);
    } else {
      assert.equal(JSON.parse(answer.text).error, 'not found', path);
    }
  }
});

test('HEAD gives the headers without the body', async () => {
  const { data } = await rawRequest(
    server,
    'HEAD /api/v1/health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n',
  );
  assert.match(data, /^HTTP\/1\.1 200 /);
  assert.match(data, /Content-Length: [1-9]/i);
  assert.ok(data.endsWith('\r\n\r\n'));
});

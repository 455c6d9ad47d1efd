// The site's files sent as their compressed copies, and large pages and JSON
// gzipped as they go, by the client's Accept-Encoding: whatever is asked,
// the bytes decode to the same content.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import zlib from 'node:zlib';
import { existsSync, mkdtempSync, writeFileSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer } from './server.mjs';

const top = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
// The site as the web build makes it, copies included, when there is one;
// else one made here, its copies by node's own zlib.
const builtSite = process.env.ZIZUVU_SITE || join(top, 'build-web');
const useBuilt = existsSync(join(builtSite, 'zizuvu.wasm.br'));

let server;
let site;
let made;

function makeSite() {
  const dir = mkdtempSync(join(tmpdir(), 'zizuvu-site-'));
  const files = {
    'index.html': `<!DOCTYPE html><html><head><title>play</title></head><body>${'<p>x</p>'.repeat(400)}</body></html>`,
    'zizuvu.js': `// the page\n${'console.log("zizuvu");\n'.repeat(2000)}`,
    'zizuvu.wasm': Buffer.concat([Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]), Buffer.alloc(50000, 7)]),
  };
  for (const [name, bytes] of Object.entries(files)) {
    writeFileSync(join(dir, name), bytes);
    writeFileSync(join(dir, `${name}.br`), zlib.brotliCompressSync(bytes));
    writeFileSync(join(dir, `${name}.gz`), zlib.gzipSync(bytes, { level: 9 }));
  }
  return dir;
}

before(async () => {
  site = useBuilt ? builtSite : makeSite();
  made = !useBuilt;
  server = await startServer(['--site', site]);
});

after(async () => {
  await server.stop();
  if (made) rmSync(site, { recursive: true, force: true });
});

// GET `path` with `acceptEncoding` (none when undefined): status, headers and the bytes as sent.
function fetchRaw(path, acceptEncoding) {
  const headers = acceptEncoding === undefined ? {} : { 'accept-encoding': acceptEncoding };
  return new Promise((done, fail) => {
    http
      .get({ host: '127.0.0.1', port: server.port, path, headers }, (response) => {
        const chunks = [];
        response.on('data', (chunk) => chunks.push(chunk));
        response.on('end', () =>
          done({ status: response.statusCode, headers: response.headers, bytes: Buffer.concat(chunks) }),
        );
      })
      .on('error', fail);
  });
}

function decoded({ headers, bytes }) {
  switch (headers['content-encoding']) {
    case 'br':
      return zlib.brotliDecompressSync(bytes);
    case 'gzip':
      return zlib.gunzipSync(bytes);
    case undefined:
      return bytes;
    default:
      throw new Error(`an encoding not asked for: ${headers['content-encoding']}`);
  }
}

test('the wasm, the script and the page decode to the same bytes however they are asked for', async () => {
  const cases = [
    // [accept-encoding, the encoding the file's copies give, the page's]
    [undefined, undefined, undefined],
    ['identity', undefined, undefined],
    ['gzip', 'gzip', 'gzip'],
    ['br', 'br', undefined],
    ['gzip, deflate, br', 'br', 'gzip'],
    ['br;q=0, gzip', 'gzip', 'gzip'],
    ['gzip;q=0, br;q=0', undefined, undefined],
  ];
  for (const path of ['/play/zizuvu.wasm', '/play/zizuvu.js', '/play/']) {
    const plain = await fetchRaw(path);
    assert.equal(plain.status, 200, path);
    if (path !== '/play/') assert.deepEqual(plain.bytes, readFileSync(join(site, path.slice(6))), path);
    for (const [accept, fileEncoding, pageEncoding] of cases) {
      const answer = await fetchRaw(path, accept);
      const what = `${path} with ${accept}`;
      assert.equal(answer.status, 200, what);
      assert.equal(answer.headers['content-encoding'], path === '/play/' ? pageEncoding : fileEncoding, what);
      assert.equal(answer.headers.vary, 'Accept-Encoding', what);
      assert.equal(Number(answer.headers['content-length']), answer.bytes.length, what);
      assert.equal(answer.headers['cache-control'], plain.headers['cache-control'], what);
      assert.equal(answer.headers['content-type'], plain.headers['content-type'], what);
      assert.deepEqual(decoded(answer), plain.bytes, what);
      if (answer.headers['content-encoding']) assert.ok(answer.bytes.length < plain.bytes.length, what);
    }
  }
});

test('a compressed copy is never sent by its own name', async () => {
  for (const path of ['/play/zizuvu.wasm.br', '/play/zizuvu.wasm.gz', '/play/index.html.br']) {
    assert.equal((await fetchRaw(path, 'gzip, br')).status, 404, path);
  }
});

test('the board page is gzipped as it goes, and small JSON is sent as it is', async () => {
  const plain = await fetchRaw('/');
  const gzipped = await fetchRaw('/', 'gzip, br');
  assert.equal(gzipped.headers['content-encoding'], 'gzip');
  assert.equal(gzipped.headers.vary, 'Accept-Encoding');
  assert.deepEqual(decoded(gzipped), plain.bytes);
  const health = await fetchRaw('/api/v1/health', 'gzip');
  assert.equal(health.headers['content-encoding'], undefined);
  assert.equal(health.headers.vary, 'Accept-Encoding');
  assert.equal(JSON.parse(health.bytes).status, 'ok');
});

// What a visit to the site loads stays small: the files of the page (its
// modules among them), its program and its service worker, raw and as a
// server sends them packed.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { gzipSync } from 'node:zlib';

const SITE = process.env.ZIZUVU_SITE;
const FILES = [
  'index.html',
  'zizuvu.js',
  'zizuvu.wasm',
  'service-worker.js',
  'zizuvu.webmanifest',
  'icons/32.png',
  ...readdirSync(join(SITE, 'page'))
    .filter((file) => file.endsWith('.js'))
    .map((file) => `page/${file}`),
];
// Ceilings a little above the site as it is: a growth past them is a choice
// to make on purpose, here.
const MOST_RAW = 467 * 1024;
const MOST_PACKED = 166 * 1024;

test("a visit loads at most the site's budget of bytes", () => {
  let raw = 0,
    packed = 0;
  for (const file of FILES) {
    const bytes = readFileSync(join(SITE, file));
    raw += bytes.length;
    packed += gzipSync(bytes, { level: 9 }).length;
  }
  assert.ok(raw <= MOST_RAW, `${raw} bytes raw, more than ${MOST_RAW}`);
  assert.ok(packed <= MOST_PACKED, `${packed} bytes packed, more than ${MOST_PACKED}`);
});

// The settings the browser keeps: each under the key a returning player's
// browser already holds it by, read and kept through one place that
// survives a browser refusing its storage.
import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';
import { KEYS, keep, stored } from '../../../src/host/web/page/settings.js';

// A browser's storage, as a Map, or one that refuses every use.
function useStorage(storage) {
  Object.defineProperty(globalThis, 'localStorage', { value: storage, configurable: true });
}
function mapStorage(entries = []) {
  const map = new Map(entries);
  return {
    map,
    getItem: (key) => (map.has(key) ? map.get(key) : null),
    setItem: (key, value) => map.set(key, String(value)),
    removeItem: (key) => map.delete(key),
  };
}
const refusing = () => {
  throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
};
afterEach(() => delete globalThis.localStorage);

test('each setting stays under the key it has always had', () => {
  assert.deepEqual(KEYS, {
    pace: 'zizuvu.pace',
    crt: 'zizuvu.crt',
    hall: 'zizuvu.hall',
    player: 'zizuvu.player',
    playerKey: 'zizuvu.playerKey',
    keys: 'zizuvu.keys',
    follow: 'zizuvu.follow',
    table: 'zizuvu.HIGH.DAT',
  });
});

test('a setting kept reads back, and one forgotten reads as none', () => {
  const storage = mapStorage([['zizuvu.crt', 'yes']]);
  useStorage(storage);
  assert.equal(stored(KEYS.crt), 'yes');
  assert.equal(stored(KEYS.pace), null);
  assert.equal(keep(KEYS.pace, '60'), null);
  assert.equal(stored(KEYS.pace), '60');
  assert.equal(keep(KEYS.follow, null), null);
  assert.equal(keep(KEYS.hall, 'https://hall.example'), null);
  assert.equal(keep(KEYS.hall, null), null);
  assert.deepEqual(
    [...storage.map],
    [
      ['zizuvu.crt', 'yes'],
      ['zizuvu.pace', '60'],
    ],
  );
});

test('a browser that refuses its storage reads as none and says why it keeps nothing', () => {
  for (const storage of [
    { getItem: refusing, setItem: refusing, removeItem: refusing },
    undefined, // no storage at all
  ]) {
    if (storage) useStorage(storage);
    assert.equal(stored(KEYS.table), null);
    const why = keep(KEYS.table, 'AAAA');
    assert.equal(typeof why, 'string');
    if (storage) assert.match(why, /quota/);
    assert.equal(typeof keep(KEYS.follow, null), 'string');
  }
});

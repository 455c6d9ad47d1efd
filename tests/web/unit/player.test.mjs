// The player's name and key as the page sends them to a hall of fame: a name
// the hall takes, a key of its form, and the headers that carry them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { isPlayerKey, playerHeaders, validPlayerName } from '../../../src/host/web/page/playercheck.js';

test('a player name is 1..32 code points, trimmed of spaces, with no control character', () => {
  const cases = [
    ['Ada', 'Ada'],
    ['  Ada Lovelace  ', 'Ada Lovelace'],
    ['x'.repeat(32), 'x'.repeat(32)],
    ['\u65e5'.repeat(32), '\u65e5'.repeat(32)],
    ['\u{1F3AE}'.repeat(32), '\u{1F3AE}'.repeat(32)], // two UTF-16 units each, one code point
    ['x'.repeat(33), null],
    ['\u{1F3AE}'.repeat(33), null],
    ['', null],
    ['   ', null],
    ['tab\there', null],
    ['line\nend', null],
    ['nul\u0000', null],
    ['del\u007f', null],
    ['c1\u0085', null],
    ['sep\u2028', null],
    ['par\u2029', null],
    ['half\ud800', null],
    ['<b>Ada</b> & "co"', '<b>Ada</b> & "co"'],
  ];
  for (const [text, name] of cases) assert.equal(validPlayerName(text), name, JSON.stringify(text));
});

test('a player key is 64 lower-case hexadecimal digits', () => {
  assert.equal(isPlayerKey('0123456789abcdef'.repeat(4)), true);
  for (const bad of [
    '',
    'a'.repeat(63),
    'a'.repeat(65),
    'A'.repeat(64),
    'g'.repeat(64),
    ` ${'a'.repeat(63)}`,
  ])
    assert.equal(isPlayerKey(bad), false, bad);
});

test('the headers carry the name percent-encoded and the key, those there are', () => {
  const key = 'c'.repeat(64);
  assert.deepEqual(playerHeaders('', ''), {});
  assert.deepEqual(playerHeaders('Ada Lovelace', ''), { 'Zizuvu-Player-Name': 'Ada%20Lovelace' });
  assert.deepEqual(playerHeaders('', key), { 'Zizuvu-Player-Key': key });
  assert.deepEqual(playerHeaders('100% \u00e9t\u00e9 \u{1F3AE}', key), {
    'Zizuvu-Player-Name': '100%25%20%C3%A9t%C3%A9%20%F0%9F%8E%AE',
    'Zizuvu-Player-Key': key,
  });
  // Every header value stays printable ASCII, whatever the name.
  for (const name of ['\u65e5\u672c', 'a\u00a0b', '"quoted"; x=y'])
    assert.match(playerHeaders(name, '')['Zizuvu-Player-Name'], /^[\x21-\x7e]+$/);
});

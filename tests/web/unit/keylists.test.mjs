// The key choice's page side: the player's four lists handed to the program
// as C strings, its answer read back, and what the browser keeps of them.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import {
  SETTINGS,
  keptLists,
  listsToKeep,
  packLists,
  readAnswer,
} from '../../../src/host/web/page/keylists.js';

test('the lists go to the program as C strings one after another', () => {
  const { bytes, starts } = packLists(['Left', '', 'Ü, Esc', 'Enter']);
  assert.deepEqual(starts, [0, 5, 6, 14]);
  const decoded = starts.map((start) =>
    new TextDecoder().decode(bytes.subarray(start, bytes.indexOf(0, start))),
  );
  assert.deepEqual(decoded, ['Left', '', 'Ü, Esc', 'Enter']);
  assert.equal(bytes.length, 20);
  assert.equal(bytes[bytes.length - 1], 0);
});

test("the program's answer names the keys in force and the lists refused", () => {
  const cases = [
    ['Left\nRight\nEsc\nEnter', ['Left', 'Right', 'Esc', 'Enter'], {}],
    [
      'A, Left\nRight\nEsc\nEnter\nkey-pause: "Foo" is no key name\nkey-enter: Space is Move left\'s',
      ['A, Left', 'Right', 'Esc', 'Enter'],
      { 'key-pause': '"Foo" is no key name', 'key-enter': "Space is Move left's" },
    ],
    ['Left\nRight\nEsc\nEnter\n\nno colon here\n: nameless', ['Left', 'Right', 'Esc', 'Enter'], {}],
    [
      'Left\nRight\nEsc\nEnter\nkey-left: why: and more',
      ['Left', 'Right', 'Esc', 'Enter'],
      { 'key-left': 'why: and more' },
    ],
  ];
  for (const [answer, names, refused] of cases) {
    assert.deepEqual(readAnswer(answer), { names, refused }, answer);
  }
});

test('the browser keeps each list given and not refused', () => {
  assert.deepEqual(listsToKeep(['A', '', 'Foo', 'Space'], { 'key-pause': 'no key' }), {
    'key-left': 'A',
    'key-enter': 'Space',
  });
  assert.deepEqual(listsToKeep(['', '', '', ''], {}), {});
});

test('the lists kept from before are read whatever the storage holds', () => {
  const cases = [
    [null, ['', '', '', '']],
    ['', ['', '', '', '']],
    ['{"key-left":"A","key-enter":"Space"}', ['A', '', '', 'Space']],
    ['{"key-left":5,"key-right":null,"key-pause":["Esc"]}', ['', '', '', '']],
    ['not json', ['', '', '', '']],
    ['null', ['', '', '', '']],
    ['"Left"', ['', '', '', '']],
    ['[1,2]', ['', '', '', '']],
  ];
  for (const [text, lists] of cases) assert.deepEqual(keptLists(text), lists, String(text));
  // What listsToKeep keeps reads back as it was.
  const lists = ['A, Left', '', 'P', ''];
  assert.deepEqual(keptLists(JSON.stringify(listsToKeep(lists, {}))), lists);
});

test("each setting is a field of the page's, in the game's order", () => {
  const page = readFileSync(new URL('../../../src/host/web/index.html', import.meta.url), 'utf8');
  const fields = [...page.matchAll(/<input id="(key-[a-z]+)"/g)].map((found) => found[1]);
  assert.deepEqual(fields, SETTINGS);
});

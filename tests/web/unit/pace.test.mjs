// The practice pace the page takes, from its address or its settings: a
// whole number of percent 50..100, written in digits alone.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { validPace } from '../../../src/host/web/page/pacecheck.js';

test('a pace is a whole number 50..100 in digits, anything else none', () => {
  const cases = [
    ['50', 50],
    ['100', 100],
    ['75', 75],
    ['060', 60],
    ['49', null],
    ['101', null],
    ['0', null],
    ['1000', null],
    ['', null],
    ['abc', null],
    [' 60', null],
    ['60 ', null],
    ['60.0', null],
    ['6e1', null],
    ['+60', null],
    ['-60', null],
    ['0x40', null],
  ];
  for (const [text, pace] of cases) assert.equal(validPace(text), pace, JSON.stringify(text));
});

// A replay's page side: the run set up from the recording's checks, how far
// it has gone, its games as told, and the hall of fame's pages it leads to.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  decodeHex,
  gameLine,
  hallLinks,
  minutes,
  progressAt,
  replayRun,
} from '../../../src/host/web/page/replayrun.js';

test('the run takes the seed, frame rate, table and end of the checks', () => {
  assert.deepEqual(replayRun({ seed: 17, fps: 70, table: '00ff7f10', end_us: 1234567 }), {
    args: ['--seed', '17', '--fps', '70'],
    table: Uint8Array.from([0, 255, 127, 16]),
    endMicroseconds: 1234567,
  });
  assert.deepEqual(replayRun({ seed: 0, fps: 60, table: null, end_us: 0 }), {
    args: ['--seed', '0', '--fps', '60'],
    table: null,
    endMicroseconds: 0,
  });
});

test('a table in hex reads back byte for byte, whatever the case of its digits', () => {
  const bytes = Uint8Array.from({ length: 256 }, (_, i) => i);
  const hex = [...bytes].map((byte) => byte.toString(16).padStart(2, '0')).join('');
  assert.deepEqual(decodeHex(hex), bytes);
  assert.deepEqual(decodeHex(hex.toUpperCase()), bytes);
  assert.deepEqual(decodeHex(''), new Uint8Array(0));
});

test('the progress runs from 0 to 1 and stays there past the end', () => {
  const cases = [
    [0, 1000, 0],
    [250, 1000, 0.25],
    [1000, 1000, 1],
    [5000, 1000, 1],
  ];
  for (const [at, end, gone] of cases) assert.equal(progressAt(at, end), gone, `${at} of ${end}`);
});

test('a game is told by its score, level and time in minutes and seconds', () => {
  const cases = [
    [0, '0:00'],
    [9.4, '0:09'],
    [59.5, '1:00'],
    [61, '1:01'],
    [600, '10:00'],
    [3725.2, '62:05'],
  ];
  for (const [seconds, told] of cases) assert.equal(minutes(seconds), told, String(seconds));
  assert.equal(gameLine({ score: 1230, level: 3, us: 95_400_000 }), 'Score 1230, level 3, 1:35');
});

test("a recording from a hall of fame leads to its run's page and the board", () => {
  const PAGE = 'https://hall.example/play/?replay=x';
  const cases = [
    [
      'https://hall.example/runs/12.keys',
      { run: 'https://hall.example/runs/12', board: 'https://hall.example/' },
    ],
    ['/runs/7.keys', { run: 'https://hall.example/runs/7', board: 'https://hall.example/' }],
    [
      'http://other.example:8080/fame/runs/3.keys?x=1',
      { run: 'http://other.example:8080/fame/runs/3', board: 'http://other.example:8080/fame/' },
    ],
    ['../runs/5.keys', { run: 'https://hall.example/runs/5', board: 'https://hall.example/' }],
    ['game.rec', null],
    ['/runs/ab.keys', null],
    ['/runs/12.keys/more', null],
    ['/runs/12', null],
  ];
  for (const [replay, links] of cases) assert.deepEqual(hallLinks(replay, PAGE), links, replay);
});

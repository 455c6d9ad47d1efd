// The picture's box in its stage: 4:3, on whole device pixels, as large as
// fits and centred, at any stage size and pixel ratio.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { fitPicture } from '../../../src/host/web/page/fit.js';

const STAGES = [
  { width: 800, height: 600, left: 0, top: 0 },
  { width: 1280, height: 700, left: 0, top: 37 },
  { width: 390, height: 292.5, left: 0, top: 44.25 },
  { width: 612.4, height: 390, left: 115.8, top: 0 },
  { width: 333.33, height: 1000, left: 10.5, top: 3.3 },
  { width: 2, height: 1, left: 0, top: 0 },
];
const RATIOS = [1, 1.25, 1.5, 2, 2.625, 3];

test('the box is 4:3 in whole device pixels, the largest that fits, centred', () => {
  for (const stage of STAGES) {
    for (const ratio of RATIOS) {
      const box = fitPicture(stage, ratio);
      const label = `${JSON.stringify(stage)} at ${ratio}`;
      for (const side of ['width', 'height', 'left', 'top']) assert.ok(Number.isInteger(box[side]), label);
      assert.equal(box.width % 4, 0, label);
      assert.equal(box.height * 4, box.width * 3, label);
      const room = Math.min(stage.width, (stage.height * 4) / 3) * ratio;
      if (room >= 4) {
        assert.ok(box.width <= room && box.width + 4 > room, `${label}: ${box.width} in ${room}`);
        const centreX = box.left + box.width / 2 - (stage.left + stage.width / 2) * ratio;
        const centreY = box.top + box.height / 2 - (stage.top + stage.height / 2) * ratio;
        assert.ok(Math.abs(centreX) <= 0.5 && Math.abs(centreY) <= 0.5, `${label}: ${centreX}, ${centreY}`);
      } else {
        assert.deepEqual([box.width, box.height], [4, 3], label);
      }
    }
  }
});

test('a stage wider than 4:3 leaves room at the sides, a higher one above and below', () => {
  assert.deepEqual(fitPicture({ width: 1280, height: 700, left: 0, top: 0 }, 1), {
    width: 932,
    height: 699,
    left: 174,
    top: 1,
  });
  assert.deepEqual(fitPicture({ width: 390, height: 600, left: 0, top: 50 }, 3), {
    width: 1168,
    height: 876,
    left: 1,
    top: 612,
  });
});

// The page played as a player plays it: real key presses through the
// browser, the canvas's pixels, sound after the first key, the break button,
// the end and a new start, and the touch controls.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage, pageAddress, useSiteAndBrowser } from './site.mjs';

let site, browser;
useSiteAndBrowser((served, launched) => {
  site = served;
  browser = launched;
});

// The state, once the program has started (null before).
const state = async (page) => JSON.parse(await page.evaluate(() => window.zizuvu.state()) || 'null');

async function waitFor(page, predicate, what, seconds = 20) {
  for (const end = Date.now() + seconds * 1000; Date.now() < end;) {
    const now = await state(page);
    if (now && predicate(now)) return;
    await page.waitForTimeout(50);
  }
  assert.fail(`timed out waiting for ${what}`);
}

// The leftmost column of the paddle's top row on the visible canvas, in
// picture pixels, and the colour of the pixel the canvas shows there.
function paddleColumn(page, row) {
  return page.evaluate((y) => {
    const canvas = document.getElementById('screen');
    const sx = canvas.width / 640, sy = canvas.height / 350;
    const pixels = canvas.getContext('2d').getImageData(0, Math.floor((y + 0.5) * sy), canvas.width, 1).data;
    // Inside the walls: the first lit pixel.
    for (let x = 20; x < 620; ++x) {
      const i = Math.floor((x + 0.5) * sx) * 4;
      if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 0) return x;
    }
    return -1;
  }, row);
}

test('real keys answer the intro, start a game and move the paddle on the canvas', async () => {
  const context = await browser.newContext();
  const page = await openPage(context, pageAddress(site, { seed: 4 }));
  await page.waitForFunction(() => window.zizuvu.firstFrame !== null);
  await waitFor(page, (s) => s.mode === 'text', 'the intro');
  await page.waitForTimeout(300);
  await page.keyboard.press('Space');
  await waitFor(page, (s) => s.mode === 'graphics' && s.HighScores.length === 11, 'the title');
  await page.waitForTimeout(300);
  await page.keyboard.press('Space');
  await waitFor(page, (s) => !s.DemoMode && s.Level === 1 && s.frames > 0, 'the first ball');
  const row = (await state(page)).PaddleY + 1;
  await page.waitForTimeout(100);
  const before = await paddleColumn(page, row);
  assert.ok(before > 0, 'the paddle is drawn');
  // Held for a second: our own key repeat moves it on after half a second.
  // The ball may be lost meanwhile, and the next serve puts the paddle back
  // in the middle, so the farthest it went is what counts.
  await page.keyboard.down('ArrowRight');
  let farthest = before;
  for (const start = Date.now(); Date.now() - start < 1000; await page.waitForTimeout(50)) {
    farthest = Math.max(farthest, await paddleColumn(page, row));
  }
  await page.keyboard.up('ArrowRight');
  assert.ok(farthest > before + 60, `the paddle moved right: ${before} -> ${farthest}`);
  await page.waitForTimeout(100);
  const moved = await paddleColumn(page, row);
  await page.keyboard.press('ArrowLeft');
  await page.waitForTimeout(200);
  assert.ok(await paddleColumn(page, row) < moved, 'and back left');
  assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page did not scroll');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('sound flows after the first key and is not silent', async () => {
  const context = await browser.newContext();
  const page = await openPage(context, pageAddress(site, { seed: 6 }));
  await waitFor(page, (s) => s.mode === 'text', 'the intro');
  assert.equal((await page.evaluate(() => window.zizuvu.audio())).samples, 0, 'no sound before a key');
  await page.keyboard.press('Space');
  await waitFor(page, (s) => s.mode === 'graphics', 'the title');
  await page.waitForTimeout(300);
  await page.keyboard.press('Space');  // a game: its level's jingle sounds
  await waitFor(page, (s) => !s.DemoMode && s.Level === 1 && s.frames > 0, 'the first ball', 30);
  const heard = await page.evaluate(() => window.zizuvu.audio());
  assert.ok(heard.samples > 20000, `samples ${heard.samples}`);
  assert.ok(heard.peak > 0.05, `peak ${heard.peak}`);
  // And they keep pace with the clock, as many a second as the device plays.
  const rate = heard.rate;
  assert.ok(rate === 44100 || rate === 48000, `rate ${rate}`);
  const start = Date.now();
  await page.waitForTimeout(2000);
  const more = (await page.evaluate(() => window.zizuvu.audio())).samples - heard.samples;
  const expected = rate * (Date.now() - start) / 1000;
  assert.ok(Math.abs(more - expected) < expected * 0.2, `${more} samples, about ${expected} expected`);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('the Break button ends the program on its text screen, and it starts again', async () => {
  const context = await browser.newContext();
  const page = await openPage(context, pageAddress(site, { seed: 8 }));
  await waitFor(page, (s) => s.mode === 'text', 'the intro');
  await page.click('#break');
  assert.equal(await page.evaluate(() => window.zizuvu.ended), 255);
  assert.ok(await page.isVisible('#restart'));
  await page.click('#restart');
  await page.waitForTimeout(500);
  assert.ok(!(await page.isVisible('#restart')));
  assert.equal((await state(page)).mode, 'text', 'the intro again');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('the game stops while the page has no focus and goes on when it has it again', async () => {
  const context = await browser.newContext();
  const page = await openPage(context, pageAddress(site, { seed: 12 }));
  await waitFor(page, (s) => s.mode === 'text', 'the intro');
  await page.keyboard.press('Space');
  await waitFor(page, (s) => s.mode === 'graphics', 'the title');
  const focus = (has) => page.evaluate((value) => {
    document.hasFocus = () => value;
    window.dispatchEvent(new Event(value ? 'focus' : 'blur'));
  }, has);
  await focus(false);
  await page.waitForTimeout(100);
  const stopped = (await state(page)).t_us;
  await page.waitForTimeout(1000);
  assert.equal((await state(page)).t_us, stopped, 'no time passes');
  await focus(true);
  await page.waitForTimeout(1000);
  const went = (await state(page)).t_us - stopped;
  assert.ok(went > 500000 && went < 1500000, `about a second passed: ${went} us`);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('on a phone held sideways the page fits and the touch controls play', async () => {
  const context = await browser.newContext({
    viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3,
  });
  const page = await openPage(context, pageAddress(site, { seed: 10 }));
  await waitFor(page, (s) => s.mode === 'text', 'the intro');
  assert.ok(await page.isVisible('#left'));
  const fits = await page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    return document.documentElement.scrollHeight <= innerHeight && box.bottom <= innerHeight &&
      Math.abs(box.width / box.height - 4 / 3) < 0.01;
  });
  assert.ok(fits, 'no scrolling, the picture at 4:3');
  await page.tap('#screen');  // "press any key"
  await waitFor(page, (s) => s.mode === 'graphics', 'the title');
  await page.waitForTimeout(300);
  await page.tap('#screen');
  await waitFor(page, (s) => !s.DemoMode && s.Level === 1 && s.frames > 0, 'the first ball');
  const before = (await state(page)).PaddleX;
  const pad = await page.locator('#right').boundingBox();
  const touch = await page.context().newCDPSession(page);
  const point = { x: pad.x + pad.width / 2, y: pad.y + pad.height / 2 };
  await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await page.waitForTimeout(800);
  await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const after = (await state(page)).PaddleX;
  assert.ok(after > before + 60, `the right half moved the paddle: ${before} -> ${after}`);
  assert.deepEqual(page.errors, []);
  await context.close();
});

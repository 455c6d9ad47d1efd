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
const state = async (page) => JSON.parse((await page.evaluate(() => window.zizuvu.state())) || 'null');

// Waits until `test(value, arg)` holds for the value `probe(arg)` gives, both
// run in the page (so they use nothing but their arguments); that value. A
// null value never passes. Fails naming `what` after `seconds`.
async function waitUntil(page, probe, test, what, { arg, seconds = 20 } = {}) {
  try {
    const found = await page.waitForFunction(
      ([probeSource, testSource, value]) => {
        const seen = eval(`(${probeSource})`)(value);
        return seen !== null && eval(`(${testSource})`)(seen, value) && { seen };
      },
      [probe.toString(), test.toString(), arg],
      { timeout: seconds * 1000 },
    );
    return (await found.jsonValue()).seen;
  } catch (error) {
    if (error.name === 'TimeoutError') assert.fail(`timed out waiting for ${what}`);
    throw error;
  }
}

const readState = () => JSON.parse(window.zizuvu.state() || 'null');

// Waits until the program's state meets `test(state, arg)`; that state.
function waitFor(page, test, what, options) {
  return waitUntil(page, readState, test, what, options);
}

// The title's colours have begun to cycle: the keys typed before the title
// was drawn have been swept away, and a key now ends the title.
const titleCycling = (s) => s.mode === 'graphics' && s.AttractCycles > 0;
const firstBall = (s) => !s.DemoMode && s.Level === 1 && s.frames > 0;

// The leftmost column of the paddle's top row on the visible canvas, in
// picture pixels (-1 where nothing is lit); run in the page.
function paddleColumn({ row }) {
  const canvas = document.getElementById('screen');
  const sx = canvas.width / 640,
    sy = canvas.height / 350;
  const pixels = canvas.getContext('2d').getImageData(0, Math.floor((row + 0.5) * sy), canvas.width, 1).data;
  // Inside the walls: the first lit pixel.
  for (let x = 20; x < 620; ++x) {
    const i = Math.floor((x + 0.5) * sx) * 4;
    if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 0) return x;
  }
  return -1;
}

// The page's own clock, which the test moves by hand from here on.
async function stopClock(page) {
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 100));
}

test('real keys answer the intro, start a game and move the paddle on the canvas', async () => {
  const context = await browser.newContext();
  const page = await openPage(context, pageAddress(site, { seed: 4 }));
  await page.waitForFunction(() => window.zizuvu.firstFrame !== null);
  await waitFor(page, (s) => s.mode === 'text', 'the intro');
  // The speed question takes the key whenever it comes; the title sweeps
  // keys away until it is drawn.
  await page.keyboard.press('Space');
  await waitFor(page, titleCycling, 'the title');
  await page.keyboard.press('Space');
  await waitFor(page, firstBall, 'the first ball');
  const row = (await state(page)).PaddleY + 1;
  const before = await waitUntil(page, paddleColumn, (x) => x > 0, 'the paddle drawn', { arg: { row } });
  // Held: our own key repeat moves it on after half a second. The ball may
  // be lost meanwhile, and the next serve puts the paddle back in the middle,
  // so it is enough that the paddle gets there once.
  await page.keyboard.down('ArrowRight');
  await waitUntil(page, paddleColumn, (x, { from }) => x > from + 60, `the paddle right of ${before}`, {
    arg: { row, from: before },
  });
  await page.keyboard.up('ArrowRight');
  // Some frames after the release the last repeat has been played: the
  // paddle stands where it left it.
  const released = (await state(page)).frames;
  await waitFor(page, (s, at) => s.frames >= at + 10, 'frames after the release', { arg: released });
  const moved = await waitUntil(page, paddleColumn, (x) => x > 0, 'the paddle drawn', { arg: { row } });
  await page.keyboard.press('ArrowLeft');
  await waitUntil(
    page,
    paddleColumn,
    (x, { from }) => x > 0 && x < from,
    `the paddle back left of ${moved}`,
    { arg: { row, from: moved } },
  );
  assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page did not scroll');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('sound flows after the first key and is not silent', async () => {
  const context = await browser.newContext();
  await context.clock.install();
  const page = await openPage(context, pageAddress(site, { seed: 6 }));
  await waitFor(page, (s) => s.mode === 'text', 'the intro');
  assert.equal((await page.evaluate(() => window.zizuvu.audio())).samples, 0, 'no sound before a key');
  await page.keyboard.press('Space');
  await waitFor(page, titleCycling, 'the title');
  await page.keyboard.press('Space'); // a game: its level's jingle sounds
  await waitFor(page, firstBall, 'the first ball', { seconds: 30 });
  const heard = await page.evaluate(() => window.zizuvu.audio());
  assert.ok(heard.samples > 20000, `samples ${heard.samples}`);
  assert.ok(heard.peak > 0.05, `peak ${heard.peak}`);
  // And they keep pace with the clock, as many a second as the device plays.
  const rate = heard.rate;
  assert.ok(rate === 44100 || rate === 48000, `rate ${rate}`);
  await stopClock(page);
  const start = (await page.evaluate(() => window.zizuvu.audio())).samples;
  await page.clock.runFor(2000);
  const more = (await page.evaluate(() => window.zizuvu.audio())).samples - start;
  const expected = rate * 2;
  assert.ok(Math.abs(more - expected) < expected * 0.2, `${more} samples, about ${expected} expected`);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('the Break button ends the program on its text screen, and it starts again', async () => {
  const context = await browser.newContext();
  const page = await openPage(context, pageAddress(site, { seed: 8 }));
  await waitFor(page, (s) => s.mode === 'text' && s.t_us >= 1000000, 'a second of the intro');
  await page.click('#break');
  assert.equal(await page.evaluate(() => window.zizuvu.ended), 255);
  const broken = (await state(page)).t_us;
  assert.ok(await page.isVisible('#restart'));
  await page.click('#restart');
  assert.ok(!(await page.isVisible('#restart')));
  await waitFor(page, (s, at) => s.mode === 'text' && s.t_us < at, 'the intro again, from its start', {
    arg: broken,
  });
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('the game stops while the page has no focus and goes on when it has it again', async () => {
  const context = await browser.newContext();
  await context.clock.install();
  const page = await openPage(context, pageAddress(site, { seed: 12 }));
  await waitFor(page, (s) => s.mode === 'text', 'the intro');
  await page.keyboard.press('Space');
  await waitFor(page, (s) => s.mode === 'graphics', 'the title');
  const focus = (has) =>
    page.evaluate((value) => {
      document.hasFocus = () => value;
      window.dispatchEvent(new Event(value ? 'focus' : 'blur'));
    }, has);
  await stopClock(page);
  await focus(false);
  // The step the game was in when the focus went may still end; from then on
  // its clock stands, however long the page's runs.
  await page.clock.runFor(1000);
  const stopped = (await state(page)).t_us;
  await page.clock.runFor(1000);
  assert.equal((await state(page)).t_us, stopped, 'no time passes');
  await focus(true);
  await page.clock.runFor(1000);
  const went = (await state(page)).t_us - stopped;
  assert.ok(went > 500000 && went < 1500000, `about a second passed: ${went} us`);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('on a phone held sideways the page fits and the touch controls play', async () => {
  const context = await browser.newContext({
    viewport: { width: 844, height: 390 },
    hasTouch: true,
    isMobile: true,
    deviceScaleFactor: 3,
  });
  const page = await openPage(context, pageAddress(site, { seed: 10 }));
  await waitFor(page, (s) => s.mode === 'text', 'the intro');
  assert.ok(await page.isVisible('#left'));
  const fits = await page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    return (
      document.documentElement.scrollHeight <= innerHeight &&
      box.bottom <= innerHeight &&
      Math.abs(box.width / box.height - 4 / 3) < 0.01
    );
  });
  assert.ok(fits, 'no scrolling, the picture at 4:3');
  await page.tap('#screen'); // "press any key"
  await waitFor(page, titleCycling, 'the title');
  await page.tap('#screen');
  await waitFor(page, firstBall, 'the first ball');
  const before = (await state(page)).PaddleX;
  const pad = await page.locator('#right').boundingBox();
  const touch = await page.context().newCDPSession(page);
  const point = { x: pad.x + pad.width / 2, y: pad.y + pad.height / 2 };
  await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await waitFor(page, (s, from) => s.PaddleX > from + 60, `the paddle right of ${before} by the right half`, {
    arg: before,
  });
  await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a gamepad answers the intro, starts a game and moves the paddle with its stick', async () => {
  const context = await browser.newContext();
  // A pad the test holds: the browser's Gamepad API reads it.
  await context.addInitScript(() => {
    const pad = {
      index: 0,
      id: 'test pad',
      connected: true,
      mapping: 'standard',
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
      axes: [0, 0, 0, 0],
    };
    window.testPad = pad;
    navigator.getGamepads = () => [pad];
  });
  const page = await openPage(context, pageAddress(site, { seed: 5 }));
  const button = (index, pressed) =>
    page.evaluate(
      ([i, down]) => {
        window.testPad.buttons[i] = { pressed: down, value: down ? 1 : 0 };
      },
      [index, pressed],
    );
  const press = async (index) => {
    await button(index, true);
    await page.evaluate(
      () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
    );
    await button(index, false);
  };
  await waitFor(page, (s) => s.mode === 'text', 'the intro');
  await page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
  await press(0); // A
  await waitFor(page, titleCycling, 'the title');
  await press(3); // any other button
  await waitFor(page, firstBall, 'the first ball');
  const before = (await state(page)).PaddleX;
  await page.evaluate(() => {
    window.testPad.axes[0] = -0.9;
  });
  await waitFor(page, (s, from) => s.PaddleX < from - 60, `the paddle left of ${before} by the stick`, {
    arg: before,
  });
  await page.evaluate(() => {
    window.testPad.axes[0] = 0;
  });
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('sound not heard for a while lets the audio device rest, and the next tone wakes it', async () => {
  const context = await browser.newContext();
  const page = await openPage(context, pageAddress(site, { seed: 9 }));
  const audioState = () => window.zizuvu.audio().state;
  await waitFor(page, (s) => s.mode === 'text', 'the intro');
  await page.keyboard.press('Space');
  await waitFor(page, titleCycling, 'the title');
  await waitUntil(page, audioState, (a) => a === 'suspended', 'the silent title to suspend the sound');
  await page.keyboard.press('Space'); // a game: its level's jingle sounds
  await waitUntil(page, audioState, (a) => a === 'running', 'the jingle to resume the sound');
  assert.deepEqual(page.errors, []);
  await context.close();
});

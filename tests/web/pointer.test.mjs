// The paddle follows a finger or the mouse dragged over the picture, at
// each size the picture shows at, and the game so played verifies with the
// native program. The following can be turned off in the settings.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage, pageAddress, state, useSiteAndBrowser, verifyNative, waitFor } from './site.mjs';

let site, browser;
useSiteAndBrowser((served, launched) => {
  site = served;
  browser = launched;
});

// Into play with keys: the intro, the title, the first ball.
async function toFirstBall(page) {
  await waitFor(page, (s) => s && s.mode === 'text');
  await page.keyboard.press('Space');
  await waitFor(page, (s) => s.mode === 'graphics' && s.AttractCycles > 0);
  await page.keyboard.press('Space');
  await waitFor(page, (s) => !s.DemoMode && s.Level === 1 && s.frames > 0);
}

// Where column `column` of the picture is on the page, halfway down it.
async function placeOf(page, column) {
  const box = await page.locator('#screen').boundingBox();
  return { x: box.x + ((column + 0.5) * box.width) / 640, y: box.y + box.height / 2 };
}

// Waits until the paddle's centre is within half a step of `column`.
const reaches = (page, column) =>
  page.waitForFunction(
    (wanted) => {
      const s = JSON.parse(window.zizuvu.state() || 'null');
      return s && Math.abs(s.PaddleX + 30 - wanted) <= 15;
    },
    column,
    { timeout: 30000 },
  );

for (const { name, width, height, touch } of [
  { name: 'the mouse, its button held, on a wide page', width: 1280, height: 800, touch: false },
  { name: 'a finger on a small page', width: 480, height: 640, touch: true },
]) {
  test(`the paddle follows ${name}, and the game verifies`, async () => {
    const context = await browser.newContext({ viewport: { width, height }, hasTouch: touch });
    const page = await openPage(context, pageAddress(site, { seed: 6 }));
    await toFirstBall(page);
    assert.equal((await state(page)).PaddleX, 155);
    const spaces = (text) => (text.match(/\nkey Space\n/g) || []).length;
    const spacesBefore = spaces(await page.evaluate(() => window.zizuvu.recording()));
    const cdp = touch ? await context.newCDPSession(page) : null;
    const start = await placeOf(page, 185);
    if (touch) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [start] });
    } else {
      await page.mouse.move(start.x, start.y);
      await page.mouse.down();
    }
    for (const column of [400, 40]) {
      const to = await placeOf(page, column);
      if (touch) {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [to] });
      } else {
        await page.mouse.move(to.x, to.y, { steps: 5 });
      }
      await reaches(page, column);
    }
    if (touch) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    } else {
      await page.mouse.up();
    }
    await page.click('#break');
    assert.equal(await page.evaluate(() => window.zizuvu.ended), 255);
    const recording = await page.evaluate(() => window.zizuvu.recording());
    assert.match(recording, /\nkey Right\n/);
    assert.match(recording, /\nkey Left\n/);
    assert.equal(spaces(recording), spacesBefore, 'a drag is no tap');
    const verdict = verifyNative(recording);
    assert.equal(verdict.status, 0, verdict.stdout + verdict.stderr);
    assert.match(verdict.stdout, /page\.rec: ok/);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}

test('the settings turn the following off, and the browser keeps that', async () => {
  const context = await browser.newContext();
  const page = await openPage(context, pageAddress(site, { seed: 6 }));
  await page.click('#settings summary');
  const box = page.locator('#follow-pointer');
  assert.equal(await box.isChecked(), true, 'on by default');
  await box.uncheck();
  await page.reload();
  await page.click('#settings summary');
  assert.equal(await page.locator('#follow-pointer').isChecked(), false);
  assert.deepEqual(page.errors, []);
  await context.close();
});

for (const { name, touch } of [
  { name: 'a mouse click', touch: false },
  { name: 'a tap', touch: true },
]) {
  test(`${name} on the picture is a key press: it answers the intro's "Press any key"`, async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, hasTouch: touch });
    const page = await openPage(context, pageAddress(site, { seed: 6 }));
    await waitFor(page, (s) => s && s.mode === 'text');
    const { x, y } = await placeOf(page, 320);
    if (touch) await page.touchscreen.tap(x, y);
    else await page.mouse.click(x, y);
    await waitFor(page, (s) => s.mode === 'graphics');
    assert.match(await page.evaluate(() => window.zizuvu.recording()), /\nkey Space\n/);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}

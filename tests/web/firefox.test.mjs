// The page in Debian's firefox-esr, driven by puppeteer-core over WebDriver
// BiDi: the seeded cases give the same picture and state as the native
// program, and a game played with real keys starts, sounds and moves the
// paddle.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import puppeteer from 'puppeteer-core';
import { HEADLESS_CASES } from './cases.mjs';
import { differentPixels, openPage, pageAddress, runNative, serveSite } from './site.mjs';

let site, browser;
before(async () => {
  site = await serveSite();
  browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: '/usr/bin/firefox-esr',
    headless: true,
  });
});
after(async () => {
  await browser.close();
  site.close();
});

const readState = () => (window.zizuvu ? JSON.parse(window.zizuvu.state() || 'null') : null);
async function waitFor(page, test, what, arg) {
  try {
    await page.waitForFunction(`(${test})((${readState})(), ${JSON.stringify(arg)})`, {
      timeout: 20000,
      polling: 50,
    });
  } catch (error) {
    if (error.name === 'TimeoutError') assert.fail(`timed out waiting for ${what}`);
    throw error;
  }
  return page.evaluate(readState);
}

for (const c of HEADLESS_CASES) {
  test(`fast=1 matches --headless in Firefox: ${c.name}`, async () => {
    const native = runNative(c.seed, c.keys);
    const context = await browser.createBrowserContext();
    const page = await openPage(context, pageAddress(site, { seed: c.seed, keys: c.keys, fast: true }));
    assert.equal(await page.evaluate(() => window.zizuvu.ended), 0);
    assert.equal(await page.evaluate(() => window.zizuvu.state()), native.state);
    const picture = await page.evaluate(() => window.zizuvu.screenshot());
    assert.equal(await differentPixels(page, picture, native.picture), 0);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}

test('a game played with real keys in Firefox starts, sounds and moves the paddle', async () => {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, pageAddress(site, { seed: 4 }));
  await waitFor(page, (s) => s && s.mode === 'text', 'the intro');
  await page.keyboard.press('Space');
  await waitFor(page, (s) => s && s.mode === 'graphics' && s.AttractCycles > 0, 'the title');
  await page.keyboard.press('Space');
  const first = await waitFor(
    page,
    (s) => s && !s.DemoMode && s.Level === 1 && s.frames > 0,
    'the first ball',
  );
  await page.keyboard.down('ArrowRight');
  await waitFor(page, (s, from) => s.PaddleX > from + 60, 'the paddle moved right', first.PaddleX);
  await page.keyboard.up('ArrowRight');
  const audio = await page.evaluate(() => window.zizuvu.audio());
  assert.ok(audio.samples > 0 && audio.peak > 0.05, `sound played: ${JSON.stringify(audio)}`);
  assert.deepEqual(page.errors, []);
  await context.close();
});

// The page's test interface keeps the --headless contract: the same seed and
// key script give the same picture, pixel for pixel, and the same state,
// byte for byte, as the native program.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { HEADLESS_CASES } from './cases.mjs';
import { differentPixels, openPage, pageAddress, runNative, useSiteAndBrowser } from './site.mjs';

let site, browser;
useSiteAndBrowser((served, launched) => {
  site = served;
  browser = launched;
});

for (const c of HEADLESS_CASES) {
  test(`fast=1 matches --headless: ${c.name}`, async () => {
    const native = runNative(c.seed, c.keys);
    const context = await browser.newContext();
    const page = await openPage(context, pageAddress(site, { seed: c.seed, keys: c.keys, fast: true }));
    const code = await page.evaluate(() => window.zizuvu.ended);
    const state = await page.evaluate(() => window.zizuvu.state());
    const picture = await page.evaluate(() => window.zizuvu.screenshot());
    assert.equal(state, native.state);
    assert.equal(await differentPixels(page, picture, native.picture), 0);
    assert.equal(code, 0);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}

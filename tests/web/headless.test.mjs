// The page's test interface keeps the --headless contract: the same seed and
// key script give the same picture, pixel for pixel, and the same state,
// byte for byte, as the native program.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { differentPixels, openPage, pageAddress, runNative, useSiteAndBrowser } from './site.mjs';

const START = 'wait intro\nkey Space\nwait title\nkey Space\nwait serve\n';
const CASES = [
  { name: 'the intro with its cursor', seed: 1, keys: 'wait intro\n' },
  { name: 'the title screen', seed: 2, keys: 'wait intro\nkey Space\nwait title\nsleep 1500\n' },
  { name: 'the paddle moved in a game', seed: 42,
    keys: `${START}key Right Right Right\nwait frame 60\n` },
  { name: 'a level cleared in the demo', seed: 3, keys: 'wait intro\nkey Space\nwait demo\nwait cleared\n' },
  { name: 'balls lost with Invincible on', seed: 11,
    keys: `${START}key Esc\nwait pause\nkey Ctrl+T\nwait lost 3\nwait serve\nwait frame 30\n` },
];

let site, browser;
useSiteAndBrowser((served, launched) => {
  site = served;
  browser = launched;
});

for (const c of CASES) {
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

// Keys of the player's choice in the page: chosen in the settings, kept in
// the browser's storage, named in "How to play", refused with a line in the
// panel when they clash; a chosen key reaches the game as the game's key,
// so the recording holds the game's keys and verifies natively.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage, pageAddress, useSiteAndBrowser, verifyNative } from './site.mjs';

let site, browser;
useSiteAndBrowser((s, b) => {
  site = s;
  browser = b;
});

const waitFor = (page, test) =>
  page.waitForFunction(
    (source) => eval(`(${source})`)(JSON.parse(window.zizuvu.state() || 'null')),
    test.toString(),
    { timeout: 30000 },
  );
const state = (page) => page.evaluate(() => JSON.parse(window.zizuvu.state()));

// Types `names` into a game key's field as a player does, and leaves it.
async function choose(page, setting, names) {
  if (!(await page.locator('#settings').evaluate((details) => details.open))) {
    await page.locator('#settings summary').click();
  }
  await page.fill('#' + setting, names);
  await page.press('#' + setting, 'Tab');
  await page.evaluate(() => document.activeElement.blur());
}
const helpKeys = (page, setting) => page.locator(`#help-${setting} kbd`).allTextContents();

test('a key chosen for Left moves the paddle left, and the game records Left', async () => {
  const context = await browser.newContext();
  const page = await openPage(context, pageAddress(site, { seed: 17 }));
  await waitFor(page, (s) => s && s.mode === 'text');
  assert.deepEqual(await helpKeys(page, 'key-left'), ['Left'], 'the own key before any choice');
  await choose(page, 'key-left', 'a, Left');
  assert.deepEqual(await helpKeys(page, 'key-left'), ['A', 'Left']);
  assert.equal(await page.textContent('#keys-refused'), '');

  await page.keyboard.press('Space');
  await waitFor(page, (s) => s.mode === 'graphics' && s.AttractCycles > 0);
  await page.keyboard.press('Space');
  await waitFor(page, (s) => !s.DemoMode && s.Level === 1 && s.frames > 0);
  await page.keyboard.down('KeyA');
  await waitFor(page, (s) => s.PaddleX === 5); // as far left as it goes: held, it repeats
  await page.keyboard.up('KeyA');
  await page.click('#break');
  assert.equal(await page.evaluate(() => window.zizuvu.ended), 255);
  const recording = await page.evaluate(() => window.zizuvu.recording());
  assert.match(recording, /\nkey Left\n/);
  assert.doesNotMatch(recording, /\nkey [aA]\n/);
  const verdict = verifyNative(recording);
  assert.equal(verdict.status, 0, verdict.stdout + verdict.stderr);
  assert.match(verdict.stdout, /page\.rec: ok/);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a game key's own key left out of its choice types nothing", async () => {
  const context = await browser.newContext();
  const page = await openPage(context, pageAddress(site, { seed: 17 }));
  await waitFor(page, (s) => s && s.mode === 'text');
  await choose(page, 'key-right', 'D');
  await page.keyboard.press('Space');
  await waitFor(page, (s) => s.mode === 'graphics' && s.AttractCycles > 0);
  await page.keyboard.press('Space');
  await waitFor(page, (s) => !s.DemoMode && s.Level === 1 && s.frames > 0);
  // Right first: had it moved the paddle, the D after it would find it
  // further right than one step.
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('KeyD');
  await waitFor(page, (s) => s.PaddleX !== 155);
  const frames = (await state(page)).frames;
  await waitFor(page, new Function('s', `return s.frames > ${frames + 20};`));
  assert.equal((await state(page)).PaddleX, 185);
  await page.click('#break');
  const recording = await page.evaluate(() => window.zizuvu.recording());
  assert.equal(recording.match(/\nkey Right\n/g).length, 1, recording);
  await context.close();
});

test('a clash or an unknown name is refused in the panel, and choices last', async () => {
  const context = await browser.newContext();
  const page = await openPage(context, pageAddress(site, { seed: 17 }));
  await waitFor(page, (s) => s && s.mode === 'text');
  await choose(page, 'key-left', 'A');
  await choose(page, 'key-pause', 'a P');
  assert.match(
    await page.textContent('#keys-refused'),
    /Pause: 'A' is taken by key-left; it keeps its own key\./,
  );
  assert.equal(await page.getAttribute('#key-pause', 'aria-invalid'), 'true');
  assert.deepEqual(await helpKeys(page, 'key-pause'), ['Esc']);
  await choose(page, 'key-right', 'F12');
  assert.match(await page.textContent('#keys-refused'), /Move right: 'F12' is a key of the host's own/);
  await choose(page, 'key-enter', 'Retrun');
  assert.match(await page.textContent('#keys-refused'), /Enter: unknown key name 'Retrun'/);

  await page.reload();
  await waitFor(page, (s) => s && s.mode === 'text');
  assert.equal(await page.inputValue('#key-left'), 'A');
  assert.equal(await page.inputValue('#key-pause'), '', 'a refused choice is not kept');
  assert.deepEqual(await helpKeys(page, 'key-left'), ['A']);
  assert.deepEqual(await helpKeys(page, 'key-right'), ['Right']);
  assert.deepEqual(page.errors, []);
  await context.close();
});

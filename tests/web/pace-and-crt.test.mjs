// The practice pace and the CRT look in the page: ?pace=N and the setting
// (50..100, kept in the browser's storage), a game at a pace that records
// it and verifies with the native program, and Alt+C laying scanlines over
// what the page shows while the game's own picture stays the same.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  differentPixels,
  measurePictures,
  openPage,
  pageAddress,
  useSiteAndBrowser,
  verifyNative,
  waitFor,
} from './site.mjs';

let site, browser;
useSiteAndBrowser((served, launched) => {
  site = served;
  browser = launched;
});

const withPace = (url, pace) => `${url}&pace=${encodeURIComponent(pace)}`;

test('a game at a practice pace records the pace and verifies with it', async () => {
  const context = await browser.newContext();
  const page = await openPage(context, withPace(pageAddress(site, { seed: 17 }), '60'));
  assert.equal(await page.inputValue('#pace'), '60');
  await waitFor(page, (s) => s && s.mode === 'text');
  await page.keyboard.press('Space');
  await waitFor(page, (s) => s && s.mode === 'graphics' && s.AttractCycles > 0);
  await page.keyboard.press('Space');
  await waitFor(page, (s) => !s.DemoMode && s.Level === 1 && s.frames > 30);
  await page.click('#break');
  assert.equal(await page.evaluate(() => window.zizuvu.ended), 255);
  const recording = await page.evaluate(() => window.zizuvu.recording());
  assert.match(recording, /\n# pace 60\n/);
  const verdict = verifyNative(recording);
  assert.equal(verdict.status, 0, verdict.stdout + verdict.stderr);
  assert.match(verdict.stdout, /^page\.rec: ok score \d+ time \d+\.\d{6} s pace 60\n$/);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a pace outside 50..100 in the address is refused as the command line refuses it', async () => {
  for (const pace of ['49', '101', 'abc']) {
    const context = await browser.newContext();
    const page = await openPage(context, withPace(pageAddress(site, { seed: 1 }), pace));
    assert.equal(await page.evaluate(() => window.zizuvu.ended), 64, pace);
    await context.close();
  }
});

test('the pace setting takes 50..100 and keeps it', async () => {
  const context = await browser.newContext();
  const page = await openPage(context, pageAddress(site, { seed: 1 }));
  await waitFor(page, (s) => s && s.mode === 'text');
  assert.equal(await page.inputValue('#pace'), '100');
  const cases = [
    ['49', false],
    ['50', true],
    ['101', false],
    ['abc', false],
    ['100', true],
    ['60', true],
  ];
  let kept = null;
  for (const [value, good] of cases) {
    const result = await page.evaluate((typed) => {
      const field = document.getElementById('pace');
      field.type = 'text'; // so that a value a number field would drop reaches the page
      field.value = typed;
      field.dispatchEvent(new Event('change'));
      return { invalid: field.getAttribute('aria-invalid'), stored: localStorage.getItem('zizuvu.pace') };
    }, value);
    if (good) kept = value;
    assert.equal(result.invalid, String(!good), value);
    assert.equal(result.stored, kept, value);
  }
  // The next visit plays at the pace kept.
  const again = await openPage(context, pageAddress(site, { seed: 1 }));
  assert.equal(await again.inputValue('#pace'), '60');
  await waitFor(again, (s) => s && s.mode === 'text');
  await again.click('#break');
  await again.evaluate(() => window.zizuvu.ended);
  assert.match(await again.evaluate(() => window.zizuvu.recording()), /\n# pace 60\n/);
  assert.deepEqual(page.errors, []);
  await context.close();
});

// Each row's brightness in a PNG (a data URL), decoded by the page.
function rowSums(page, url) {
  return measurePictures(page, [url], ({ width, height, data }) => {
    const sums = [];
    for (let y = 0; y < height; ++y) {
      let sum = 0;
      for (let i = y * width * 4; i < (y + 1) * width * 4; i += 4) {
        sum += data[i] + data[i + 1] + data[i + 2];
      }
      sums.push(sum);
    }
    return sums;
  });
}

test("Alt+C lays scanlines over the page and never over the game's picture", async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const keys =
    'wait intro\nkey x\nwait title\nkey Space\nwait serve\nkey Esc\nwait pause\n' +
    'state paused\nsleep 3600000\n';
  const page = await openPage(context, pageAddress(site, { seed: 5, keys }));
  await page.waitForFunction(() => (window.zizuvu.state('paused') || '') !== '', null, { timeout: 60000 });
  const seen = async () =>
    'data:image/png;base64,' + (await page.locator('#screen').screenshot()).toString('base64');
  const sharpSeen = await seen();
  const sharpPicture = await page.evaluate(() => window.zizuvu.screenshot());

  await page.keyboard.press('Alt+KeyC');
  await page.waitForFunction(() => !document.getElementById('scanlines').hidden);
  assert.equal(await page.isChecked('#crt'), true);
  assert.equal(await page.evaluate(() => localStorage.getItem('zizuvu.crt')), 'yes');
  const crtSeen = await seen();
  const before = await rowSums(page, sharpSeen);
  const after = await rowSums(page, crtSeen);
  const ratios = [[], []];
  before.forEach((sum, y) => {
    if (sum > 10000) ratios[y % 2].push(after[y] / sum);
  });
  const mean = (list) => list.reduce((a, b) => a + b, 0) / list.length;
  const [lit, dark] = mean(ratios[0]) > mean(ratios[1]) ? ratios : [ratios[1], ratios[0]];
  assert.ok(lit.length > 50 && dark.length > 50, `${lit.length} and ${dark.length} rows`);
  assert.ok(Math.min(...lit) > 0.97, `lit rows keep their light (${Math.min(...lit)})`);
  assert.ok(mean(dark) < 0.85 * mean(lit), `dark rows ${mean(dark)}, lit rows ${mean(lit)}`);

  // The game's own picture, as the page saves it, is the same pixels.
  const crtPicture = await page.evaluate(() => window.zizuvu.screenshot());
  assert.equal(await differentPixels(page, sharpPicture, crtPicture), 0);

  await page.keyboard.press('Alt+KeyC');
  await page.waitForFunction(() => document.getElementById('scanlines').hidden);
  assert.equal(await differentPixels(page, sharpSeen, await seen()), 0);
  assert.deepEqual(page.errors, []);
  await context.close();
});

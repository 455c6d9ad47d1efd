// The page's layout holds still: the picture's box is there from the first
// paint, before the program's script has come, so nothing moves when it
// comes; and How to play and Settings open over the picture without taking
// its room, at a desktop's size and a phone's.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage, pageAddress, useSiteAndBrowser } from './site.mjs';

let site, browser;
useSiteAndBrowser((served, launched) => {
  site = served;
  browser = launched;
});

const SIZES = [
  { name: 'a desktop', viewport: { width: 1280, height: 800 } },
  {
    name: 'a phone',
    viewport: { width: 412, height: 823 },
    isMobile: true,
    hasTouch: true,
    deviceScaleFactor: 2.625,
  },
];

// Every layout shift the page makes, summed as the browser scores them.
const LAYOUT_SHIFTS = () => {
  window.layoutShift = 0;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.layoutShift += entry.value;
  }).observe({ type: 'layout-shift', buffered: true });
};
const started = (page) =>
  page.waitForFunction(() => window.zizuvu && window.zizuvu.firstFrame !== null, null, { timeout: 30000 });
const boxOf = (page, selector) => page.locator(selector).boundingBox();

for (const { name, ...size } of SIZES) {
  test(`on ${name} the page paints its layout once: nothing shifts when the program comes`, async () => {
    const context = await browser.newContext(size);
    await context.addInitScript(LAYOUT_SHIFTS);
    const page = await context.newPage();
    // The program's script is held until the page has painted without it.
    let release;
    const painted = new Promise((resolve) => {
      release = resolve;
    });
    await page.route('**/zizuvu.js', async (route) => {
      await painted;
      await route.continue();
    });
    const going = page.goto(pageAddress(site, { seed: 5 }));
    await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0);
    const before = await boxOf(page, '#screen');
    release();
    await going;
    await started(page);
    // A frame after the first picture, so that every shift is reported.
    await page.evaluate(
      () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
    );
    const after = await boxOf(page, '#screen');
    const shift = await page.evaluate(() => window.layoutShift);
    assert.ok(shift < 0.01, `layout shift ${shift}`);
    // Laid on whole device pixels, the picture is at most 4 of them smaller.
    for (const side of ['x', 'y', 'width', 'height']) {
      assert.ok(Math.abs(after[side] - before[side]) <= 4, `${side}: ${before[side]} then ${after[side]}`);
    }
    await context.close();
  });

  test(`on ${name} How to play and Settings open over the picture, one at a time`, async () => {
    const context = await browser.newContext(size);
    const page = await openPage(context, pageAddress(site, { seed: 5 }));
    await started(page);
    const picture = await boxOf(page, '#screen');
    for (const panel of ['#help', '#settings']) {
      await page.click(`${panel} summary`);
      assert.deepEqual(await boxOf(page, '#screen'), picture, `${panel} took the picture's room`);
      const shown = await boxOf(page, `${panel} .panel`);
      assert.ok(
        shown.y >= 0 &&
          shown.y + shown.height <= size.viewport.height &&
          shown.x >= 0 &&
          shown.x + shown.width <= size.viewport.width,
        `${panel} at ${JSON.stringify(shown)}`,
      );
      const open = await page.$$eval('#more details[open]', (panels) => panels.map((p) => '#' + p.id));
      assert.deepEqual(open, [panel]);
    }
    // The panel lies on top: a click where it covers the picture is the panel's.
    const settings = await boxOf(page, '#settings .panel');
    const covered = await page.evaluate(
      ({ x, y }) => document.elementFromPoint(x, y).closest('.panel') !== null,
      { x: settings.x + settings.width / 2, y: settings.y + settings.height / 2 },
    );
    assert.equal(covered, true);
    await page.click('#settings summary');
    assert.deepEqual(await page.$$eval('#more details[open]', (panels) => panels.length), 0);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}

// The page as a player first sees it: the picture sharp at a desktop's and
// a phone's sizes (every pixel one of the EGA's colours), laid out for the
// phone held either way, and a page that says what it is and how to play.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { measurePictures, openPage, pageAddress, useSiteAndBrowser } from './site.mjs';

let site, browser;
useSiteAndBrowser((served, launched) => {
  site = served;
  browser = launched;
});

const TITLE = 'wait intro\nkey Space\nwait title\nsleep 1500\n';
const titleShown = () => {
  const s = JSON.parse(window.zizuvu.state() || 'null');
  return s && s.mode === 'graphics' && s.AttractCycles > 0;
};

// The pixels of a PNG whose channels are not all EGA levels (0, 55, AA, FF):
// blends the browser made in scaling.
function blendedPixels(page, png) {
  return measurePictures(page, ['data:image/png;base64,' + png.toString('base64')], (picture) => {
    const data = picture.data;
    let blended = 0,
      lit = 0;
    for (let i = 0; i < data.length; i += 4) {
      const channels = [data[i], data[i + 1], data[i + 2]];
      if (channels.some((c) => c % 0x55 !== 0)) ++blended;
      if (channels.some((c) => c !== 0)) ++lit;
    }
    return { blended, lit, width: picture.width, height: picture.height };
  });
}

const SIZES = [
  { name: 'a desktop', viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 },
  {
    name: 'a phone held upright',
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
  },
  {
    name: 'a phone on its side',
    viewport: { width: 844, height: 390 },
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
  },
];

for (const size of SIZES) {
  test(`the title is sharp and the page laid out on ${size.name}`, async () => {
    const { name, ...options } = size;
    const context = await browser.newContext(options);
    const page = await openPage(context, pageAddress(site, { seed: 3, keys: TITLE }));
    await page.waitForFunction(titleShown, null, { timeout: 20000 });
    const shot = await blendedPixels(page, await page.locator('#screen').screenshot());
    assert.ok(shot.lit > 1000, `the title is drawn (${shot.lit} lit pixels)`);
    assert.equal(shot.blended, 0, `${shot.blended} blended pixels in ${shot.width} x ${shot.height}`);

    const layout = await page.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect();
      const picture = box('screen');
      return {
        picture: {
          width: picture.width,
          height: picture.height,
          top: picture.top,
          bottom: picture.bottom,
          left: picture.left,
          right: picture.right,
        },
        touch: box('touch'),
        left: box('left'),
        right: box('right'),
        fits: document.documentElement.scrollHeight <= innerHeight,
        width: innerWidth,
      };
    });
    const { picture } = layout;
    assert.ok(layout.fits, 'nothing to scroll');
    assert.ok(Math.abs(picture.width / picture.height - 4 / 3) < 0.01, 'the picture at 4:3');
    if (name === 'a phone held upright') {
      assert.ok(picture.width > layout.width - 4, `the picture is as wide as the phone (${picture.width})`);
      assert.ok(layout.touch.top >= picture.bottom - 1, 'the controls under the picture');
      assert.ok(layout.left.height >= 48, 'pads big enough for a thumb');
    }
    if (name === 'a phone on its side') {
      assert.ok(
        layout.left.right <= picture.left + 1 && layout.right.left >= picture.right - 1,
        'a pad on each side of the picture',
      );
    }
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}

test('the page names the game, tells its keys and carries its icon', async () => {
  const context = await browser.newContext();
  const page = await openPage(context, site.url);
  assert.equal(await page.textContent('h1'), 'ZIZUVU');
  const help = await page.textContent('#help');
  for (const words of ['move the paddle', 'Esc', 'pauses', 'faster ball', 'gamepad']) {
    assert.ok(help.includes(words), `the help tells of "${words}"`);
  }
  assert.equal(await page.textContent('#break'), 'End game');
  const icon = await page.evaluate(async () => {
    const response = await fetch(document.querySelector('link[rel=icon]').href);
    return { ok: response.ok, type: response.headers.get('Content-Type') };
  });
  assert.deepEqual(icon, { ok: true, type: 'image/png' });
  assert.match(await page.textContent('#message'), /Press a key or tap/);
  await page.keyboard.press('Space');
  await page.waitForFunction(() => document.getElementById('message').textContent === '');
  assert.deepEqual(page.errors, []);
  await context.close();
});

// What the browser tests share: the site served from localhost, Debian's
// chromium, the page's console watched for errors, a game played in it with
// real keys, and the native program run headless for comparison.
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

export const SITE = process.env.ZIZUVU_SITE;
export const BINARY = process.env.ZIZUVU_BINARY;
export const DATA = process.env.ZIZUVU_DATA;
const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Sends the site's file at `path` (a path inside the site; '' is the page),
// or 404; `change(file, body)` may give another body for a file (a new build
// of the site, say), and `extra` serves more files by name (a recording to
// replay).
export function sendSiteFile(response, path, change = (file, body) => body, extra = {}) {
  const file = normalize('/' + path).replace(/^\/+/, '') || 'index.html';
  try {
    const body = file in extra ? Buffer.from(extra[file]) : change(file, readFileSync(join(SITE, file)));
    response.writeHead(200, {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
    });
    response.end(body);
  } catch {
    response.writeHead(404);
    response.end();
  }
}

// The site on a port of its own, as sendSiteFile sends it; `requests`
// holds the paths asked for, in order.
export async function serveSite(change, extra) {
  const requests = [];
  const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://x').pathname;
    requests.push(path);
    sendSiteFile(response, path, change, extra);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    close: () => server.close(),
  };
}

export function launch(args = []) {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', ...args],
  });
}

// The site served and chromium launched before a test file's tests, both
// ended after them; `take(site, browser)` receives them.
export function useSiteAndBrowser(take) {
  let site, browser;
  before(async () => {
    site = await serveSite();
    browser = await launch();
    take(site, browser);
  });
  after(async () => {
    await browser.close();
    site.close();
  });
}

// A page whose console errors and uncaught exceptions are collected.
export async function openPage(context, url) {
  const page = await context.newPage();
  page.errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.errors.push(message.text());
  });
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(url);
  return page;
}

export function pageAddress(site, { seed, keys, fast } = {}) {
  const query = new URLSearchParams();
  if (seed !== undefined) query.set('seed', String(seed));
  if (keys !== undefined) query.set('keys', keys);
  if (fast) query.set('fast', '1');
  return `${site.url}?${query}`;
}

// zizuvu --headless --seed N --keys SCRIPT with `shot` and `state` added at
// the end, in a directory holding `table` as HIGH.DAT: the picture (a PNG
// data URL), the state and the HIGH.DAT left behind.
export function runNative(seed, script, table = readFileSync(join(DATA, 'HIGH.DAT'))) {
  const dir = mkdtempSync(join(tmpdir(), 'zizuvu-web-'));
  writeFileSync(join(dir, 'HIGH.DAT'), table);
  writeFileSync(join(dir, 'keys.txt'), `${script}shot end.png\nstate end.json\n`);
  execFileSync(BINARY, ['--headless', '--seed', String(seed), '--keys', 'keys.txt'], { cwd: dir });
  return {
    picture: 'data:image/png;base64,' + readFileSync(join(dir, 'end.png')).toString('base64'),
    state: readFileSync(join(dir, 'end.json'), 'utf8'),
    table: readFileSync(join(dir, 'HIGH.DAT')),
  };
}

// zizuvu --verify on `recording`, in a directory holding the game's own
// HIGH.DAT: its exit status and output.
export function verifyNative(recording) {
  const dir = mkdtempSync(join(tmpdir(), 'zizuvu-verify-'));
  copyFileSync(join(DATA, 'HIGH.DAT'), join(dir, 'HIGH.DAT'));
  writeFileSync(join(dir, 'page.rec'), recording);
  return spawnSync(BINARY, ['--verify', 'page.rec'], {
    cwd: dir,
    encoding: 'utf8',
  });
}

// What `measure(...pictures)` makes of PNGs (data URLs), run in the page on
// the pictures as the page decodes them: each { width, height, data } with
// data RGBA bytes. `measure` is sent as its source, so it uses nothing but
// its arguments.
export function measurePictures(page, urls, measure) {
  return page.evaluate(
    async ([sources, measureSource]) => {
      const decode = async (url) => {
        const image = new Image();
        image.src = url;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return {
          width: image.width,
          height: image.height,
          data: context.getImageData(0, 0, image.width, image.height).data,
        };
      };
      const pictures = [];
      for (const source of sources) pictures.push(await decode(source));
      return eval(`(${measureSource})`)(...pictures);
    },
    [urls, measure.toString()],
  );
}

// How many pixels of two pictures (data URLs) differ, decoded by the page.
export function differentPixels(page, first, second) {
  return measurePictures(page, [first, second], (x, y) => {
    if (x.width !== y.width || x.height !== y.height) return -1;
    let differ = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      if (x.data[i] !== y.data[i] || x.data[i + 1] !== y.data[i + 1] || x.data[i + 2] !== y.data[i + 2])
        ++differ;
    }
    return differ;
  });
}

// A table any score beats, as the tests of name entry use.
export function beatableTable() {
  const record = Buffer.concat([Buffer.from('\x03Old'), Buffer.alloc(17), Buffer.from([255, 255, 255, 255])]);
  return Buffer.concat(Array(10).fill(record));
}

export const state = (page) => page.evaluate(() => JSON.parse(window.zizuvu.state() || 'null'));
export const waitFor = (page, test) =>
  page.waitForFunction(
    (source) => eval(`(${source})`)(JSON.parse(window.zizuvu.state() || 'null')),
    test.toString(),
    { timeout: 60000 },
  );

// A game played with real keys to its end: into play with the paddle held
// to the left, where seed 5's balls all fall past it, `name` typed when the
// score enters the table (an entry with no name yet), until the title is
// back with no ships left: its colour cycles counted again from 0, where
// the game's start left them at 1 or more.
export async function playToGameOver(page, name, { scoring = false } = {}) {
  await waitFor(page, (s) => s && s.mode === 'text');
  await page.keyboard.press('Space');
  await waitFor(page, (s) => s.mode === 'graphics' && s.AttractCycles > 0);
  await page.keyboard.press('Space');
  await waitFor(page, (s) => !s.DemoMode && s.Level === 1 && s.frames > 0);
  if (scoring) {
    // Two steps right of the serve, the paddle meets the first ball and
    // sends it into the bricks, then misses the rest.
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await waitFor(page, (s) => s.Ships === 0);
  } else {
    await page.keyboard.down('ArrowLeft');
    await waitFor(page, (s) => s.Ships === 0);
    await page.keyboard.up('ArrowLeft');
  }
  if (name) {
    await waitFor(page, (s) => s.HighScores.slice(0, 10).some((entry) => entry.Name.length === 0));
    await page.keyboard.type(name);
    await page.keyboard.press('Enter');
  }
  await waitFor(page, (s) => s.Ships === 0 && !s.DemoMode && s.AttractCycles === 0);
}

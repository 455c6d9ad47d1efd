// The site kept for playing offline: after one visit the page loads and the
// game starts with no network, and a new build of the site replaces the
// cache of the old one.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launch, openPage, serveSite } from './site.mjs';

let site, browser;
let build = 'first';
before(async () => {
  // Each build of the site has a service worker of its own version.
  site = await serveSite((file, body) =>
    file === 'service-worker.js'
      ? Buffer.from(
          body.toString().replace(/const CACHE = 'zizuvu-[^']*'/, `const CACHE = 'zizuvu-${build}'`),
        )
      : body,
  );
  browser = await launch();
});
after(async () => {
  await browser.close();
  site.close();
});

const controlled = (page) => page.waitForFunction(() => navigator.serviceWorker.controller !== null);
const caches = (page) => page.evaluate(() => window.caches.keys());
const started = (page) =>
  page.waitForFunction(
    () => {
      const s = JSON.parse((window.zizuvu && window.zizuvu.state()) || 'null');
      return s && s.mode === 'text' && window.zizuvu.firstFrame !== null;
    },
    null,
    { timeout: 20000 },
  );

test('a first visit sends the page twice at most: once to show, once to keep', async () => {
  const context = await browser.newContext();
  site.requests.length = 0;
  const page = await openPage(context, `${site.url}?seed=5`);
  await controlled(page);
  assert.equal(
    await page.evaluate(async () => {
      const cache = await window.caches.open((await window.caches.keys())[0]);
      return (await cache.match('index.html', { ignoreSearch: true })) !== undefined;
    }),
    true,
    'the page is kept',
  );
  const pageRequests = site.requests.filter((path) => path === '/' || path === '/index.html');
  assert.equal(pageRequests.length, 2, site.requests.join(' '));
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a second visit plays with no network, and a new build replaces the old cache', async () => {
  const context = await browser.newContext();
  const page = await openPage(context, site.url);
  await controlled(page);
  assert.deepEqual(await caches(page), ['zizuvu-first']);

  await context.setOffline(true);
  await page.reload();
  await started(page);
  assert.equal(await page.evaluate(() => navigator.onLine), false);

  await context.setOffline(false);
  build = 'second';
  await page.reload();
  await page.waitForFunction(
    async () => {
      const names = await window.caches.keys();
      return names.length === 1 && names[0] === 'zizuvu-second';
    },
    null,
    { timeout: 20000 },
  );
  await page.reload();
  await started(page);
  assert.deepEqual(page.errors, []);
  await context.close();
});

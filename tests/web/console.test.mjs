// A visit leaves the browser's console empty and asks for nothing that is
// not there: on a static host, where the page asks no hall of fame, and
// under zizuvu-server, which marks the page it serves so that the page asks
// that server's hall alone.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startServer } from '../hall/server.mjs';
import { launch, serveSite, SITE } from './site.mjs';

let browser;
before(async () => {
  browser = await launch();
});
after(() => browser.close());

// Opens `url` and waits until the game shows its first picture, the service
// worker is in charge and the network is quiet: what the console said and
// which requests failed or were refused by then.
async function visit(url) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const heard = { console: [], failed: [], asked: [] };
  page.on('console', (message) => heard.console.push(`${message.type()}: ${message.text()}`));
  page.on('pageerror', (error) => heard.console.push(`exception: ${error.message}`));
  page.on('requestfailed', (request) => heard.failed.push(`${request.url()} ${request.failure().errorText}`));
  page.on('response', (response) => {
    heard.asked.push(`${new URL(response.url()).pathname} ${response.status()}`);
    if (response.status() >= 400) heard.failed.push(`${response.url()} ${response.status()}`);
  });
  await page.goto(url);
  await page.waitForFunction(
    () => window.zizuvu && window.zizuvu.firstFrame !== null && navigator.serviceWorker.controller !== null,
    null,
    { timeout: 30000 },
  );
  await page.waitForLoadState('networkidle');
  await context.close();
  return heard;
}

test('on a static host the console stays empty and no hall of fame is asked for', async (t) => {
  const site = await serveSite();
  t.after(() => site.close());
  const heard = await visit(`${site.url}?seed=5`);
  assert.deepEqual(heard.console, []);
  assert.deepEqual(heard.failed, []);
  assert.deepEqual(
    heard.asked.filter((line) => line.includes('/api/')),
    [],
  );
});

test('under zizuvu-server the console stays empty and the page finds its hall', async (t) => {
  const server = await startServer(['--site', SITE]);
  t.after(() => server.stop());
  const heard = await visit(`${server.url}/play/?seed=5`);
  assert.deepEqual(heard.console, []);
  assert.deepEqual(heard.failed, []);
  assert.deepEqual(
    heard.asked.filter((line) => line.includes('/api/')),
    ['/api/v1/health 200'],
  );
});

// The hall of fame from the page: with a hall on the page's own origin (a
// fake one here, serving the site under /play/ as the real one does) or at
// the address in the page's settings, a game over offers the game in a bar
// under the picture while play goes on; only the click sends it, as the
// recording --record would have written had the program ended there, and
// the rank or the server's reason shows as text. Without a hall, nothing.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { after, before, test } from 'node:test';
import {
  beatableTable,
  launch,
  openPage,
  playToGameOver,
  sendSiteFile,
  serveSite,
  state,
  verifyNative,
  waitFor,
} from './site.mjs';

const HEALTH = { status: 'ok', service: 'zizuvu-hall', version: '1.0.0' };
const RANKED = { id: 17, score: 1234, rank: 3, board: 100, games: [], url: '/runs/17' };

// A page of the site marked as zizuvu-server marks what it serves.
const markedAsHall = (file, body) =>
  file.endsWith('.html')
    ? Buffer.from(body.toString().replace('<head>', '<head>\n<meta name="zizuvu-hall" content="/">'))
    : body;

// A hall on a port of its own: the site under /play/, its pages marked, the
// health as `health` (null: none), and runs answered by `answer(body)` as
// { status, body }. `requests` holds what it received, in order.
async function fakeHall(health, answer = () => ({ status: 201, body: RANKED })) {
  const requests = [];
  const server = createServer(async (request, response) => {
    const chunks = [];
    for await (const chunk of request) chunks.push(chunk);
    const path = new URL(request.url, 'http://x').pathname;
    const received = {
      method: request.method,
      path,
      type: request.headers['content-type'],
      body: Buffer.concat(chunks).toString(),
    };
    requests.push(received);
    const json = (status, body) => {
      response.writeHead(status, { 'Content-Type': 'application/json', 'Access-Control-Allow-Origin': '*' });
      response.end(JSON.stringify(body));
    };
    if (path.startsWith('/play/')) {
      sendSiteFile(response, path.slice('/play/'.length), markedAsHall);
    } else if (request.method === 'GET' && path === '/api/v1/health' && health) {
      json(200, health);
    } else if (request.method === 'POST' && path === '/api/v1/runs') {
      const { status, body } = answer(received.body);
      json(status, body);
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    origin,
    requests,
    page: `${origin}/play/?seed=5`,
    api: () => requests.filter((r) => r.path.startsWith('/api/')).map((r) => `${r.method} ${r.path}`),
    close: () => {
      server.close();
      server.closeAllConnections();
    },
  };
}

let browser;
before(async () => {
  browser = await launch();
});
after(() => browser.close());

const barShown = (page) => page.isVisible('#hall');

for (const where of [
  { name: 'a site with no hall of fame', serve: () => serveSite() },
  {
    name: 'a server that is not the hall of fame',
    serve: () => fakeHall({ status: 'ok', service: 'something-else' }),
  },
]) {
  test(`${where.name}: a game over offers nothing`, async (t) => {
    const site = await where.serve();
    t.after(() => site.close());
    const context = await browser.newContext();
    t.after(() => context.close());
    const page = await openPage(context, site.page || `${site.url}?seed=5`);
    await playToGameOver(page);
    assert.equal(await barShown(page), false);
    if (site.api) assert.deepEqual(site.api(), ['GET /api/v1/health']);
    assert.deepEqual(page.errors, []);
  });
}

for (const played of [
  { name: 'a game over' },
  { name: 'a game over with a name entered in the table', table: beatableTable(), player: 'Ace' },
]) {
  test(`with a hall of fame, ${played.name} offers the game, and only the click sends it`, (t) =>
    offerAndSend(t, played));
}

async function offerAndSend(t, played) {
  const hall = await fakeHall(HEALTH);
  t.after(() => hall.close());
  const context = await browser.newContext();
  t.after(() => context.close());
  if (played.table) {
    await context.addInitScript(
      (table) => localStorage.setItem('zizuvu.HIGH.DAT', table),
      played.table.toString('base64'),
    );
  }
  const page = await openPage(context, hall.page);
  await playToGameOver(page, played.player);
  assert.equal(await barShown(page), true);
  assert.equal(await page.textContent('#hall-text'), 'Submit this game to the hall of fame?');

  // Play goes on: the title cycles, the game keys still reach the program.
  const cycles = (await state(page)).AttractCycles;
  await waitFor(page, new Function('s', `return s.AttractCycles > ${cycles};`));
  assert.equal(await page.evaluate(() => document.activeElement.closest('#hall') === null), true);
  assert.deepEqual(hall.api(), ['GET /api/v1/health'], 'nothing sent before the click');

  await page.click('#hall-submit');
  await page.waitForFunction(() => document.getElementById('hall-text').textContent.startsWith('Rank'));
  assert.equal(await page.textContent('#hall-text'), 'Rank 3 on the board \u2014 score 1234');
  assert.deepEqual(await page.$$eval('#hall-links a', (links) => links.map((a) => a.href)), [
    `${hall.origin}/`,
    `${hall.origin}/runs/17`,
  ]);
  assert.deepEqual(hall.api(), ['GET /api/v1/health', 'POST /api/v1/runs']);

  const sent = hall.requests.find((r) => r.method === 'POST');
  assert.equal(sent.type, 'text/plain');
  assert.match(sent.body, /^# zizuvu key recording/);
  const ending = /\nquit\n# score (\d+)\n# time-us \d+\n# digest [0-9a-f]{16}\n$/;
  assert.match(sent.body, ending);
  const [, score] = sent.body.match(ending);
  const verdict = verifyNative(sent.body);
  assert.equal(verdict.status, 0, verdict.stdout + verdict.stderr);
  assert.match(verdict.stdout, new RegExp(`page\\.rec: ok score ${score} `));
  if (played.player) {
    // The held arrow's last repeats may come first: an arrow key reads as
    // 'K' in a name, as it always did.
    const best = String.fromCharCode(...(await state(page)).HighScores[0].Name);
    assert.ok(best.endsWith(played.player), `the table the cut ends with holds ${best}`);
  }

  // The program goes on after the game: the cut was a copy, not its end.
  assert.equal((await state(page)).mode, 'graphics');
  assert.deepEqual(page.errors, []);
}

// From the keyboard too: Alt+H goes to the bar, Enter submits, the keyboard
// stays in the bar, and Esc leaves it for the game.
test("a server's reason shows as text, markup and all", async (t) => {
  const reason = 'mismatch score: <b>recorded</b> <img src=x onerror="window.hacked=1">';
  const hall = await fakeHall(HEALTH, () => ({
    status: 422,
    body: { error: 'mismatch', field: 'score', message: reason },
  }));
  t.after(() => hall.close());
  const context = await browser.newContext();
  t.after(() => context.close());
  const page = await openPage(context, hall.page);
  await playToGameOver(page);
  await page.keyboard.press('Alt+KeyH');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'hall-submit');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('hall-text').textContent.startsWith('Not'));
  assert.equal(await page.textContent('#hall-text'), `Not ranked: ${reason}`);
  assert.equal(await page.$$eval('#hall b, #hall img', (found) => found.length), 0);
  assert.equal(await page.evaluate(() => window.hacked), undefined);
  assert.equal(await page.$$eval('#hall-links a', (links) => links.length), 0);

  assert.equal(await page.evaluate(() => document.activeElement.id), 'hall-close');
  await page.keyboard.press('Escape');
  assert.equal(await barShown(page), false);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  // The title cycles on: no key reached the game, which a key ends.
  const cycles = (await state(page)).AttractCycles;
  await waitFor(page, new Function('s', `return s.AttractCycles >= ${cycles + 2};`));
});

test('a hall of fame set in the settings is kept and used; an address that is none is refused', async (t) => {
  const site = await serveSite();
  t.after(() => site.close());
  const hall = await fakeHall(HEALTH);
  t.after(() => hall.close());
  const context = await browser.newContext();
  t.after(() => context.close());
  const page = await openPage(context, `${site.url}?seed=5`);
  await waitFor(page, (s) => s && s.mode === 'text');
  await page.click('#settings summary');
  const enter = async (address) => {
    await page.fill('#hall-url', '');
    await page.type('#hall-url', address);
    await page.press('#hall-url', 'Enter');
  };
  for (const bad of ['ftp://example.org/', 'not an address']) {
    await enter(bad);
    assert.equal(await page.getAttribute('#hall-url', 'aria-invalid'), 'true');
    assert.match(await page.textContent('#message'), /is not an http or https address/);
    assert.equal(await page.evaluate(() => localStorage.getItem('zizuvu.hall')), null);
  }
  await enter(`${hall.origin}/`);
  assert.equal(await page.getAttribute('#hall-url', 'aria-invalid'), 'false');
  assert.equal(await page.evaluate(() => localStorage.getItem('zizuvu.hall')), hall.origin);

  // Typed into the field, the keys were the field's: the game recorded none.
  assert.doesNotMatch(await page.evaluate(() => window.zizuvu.recording()), /^key /m);

  await page.reload();
  assert.equal(await page.inputValue('#hall-url'), hall.origin);
  await playToGameOver(page);
  await page.click('#hall-submit');
  await page.waitForFunction(() => document.getElementById('hall-text').textContent.startsWith('Rank'));
  assert.deepEqual(hall.api(), ['GET /api/v1/health', 'GET /api/v1/health', 'POST /api/v1/runs']);
  assert.deepEqual(page.errors, []);
});

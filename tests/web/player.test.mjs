// The player on the page: a name chosen in Settings goes with each game sent
// to the hall of fame, beside the recording, and the key the hall gives the
// first time is kept and sent from then on; the answer names the player, as
// text, and links the player's page. The hall here is page.route's, on the
// site's own origin.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { openPage, pageAddress, playToGameOver, useSiteAndBrowser } from './site.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const KEY = '9'.repeat(32) + 'abcdef0123456789'.repeat(2);
const NAME = '<b>Ada</b> \u00e9 & co';

let site, browser;
useSiteAndBrowser((served, launched) => {
  site = served;
  browser = launched;
});

// The hall of fame at the site's own address: its health, and runs answered
// with `answer(headers)`; `sent` holds each submission's headers, in order.
async function routeHall(context, answer) {
  const origin = new URL(site.url).origin;
  const sent = [];
  await context.addInitScript((hall) => localStorage.setItem('zizuvu.hall', hall), origin);
  await context.route(`${origin}/api/v1/health`, (route) =>
    route.fulfill({ json: { status: 'ok', service: 'zizuvu-hall', version: '1.0.0' } }),
  );
  await context.route(`${origin}/api/v1/runs`, async (route) => {
    const headers = await route.request().allHeaders();
    sent.push(headers);
    const { status, body } = answer(headers);
    await route.fulfill({ status, json: body });
  });
  return { origin, sent };
}

const barText = (page) => page.textContent('#hall-text');
async function submitAGame(page) {
  await playToGameOver(page);
  await page.click('#hall-submit');
  await page.waitForFunction(() => !document.getElementById('hall-text').textContent.startsWith('Sending'));
}
const links = (page) => page.$$eval('#hall-links a', (found) => found.map((a) => [a.textContent, a.href]));

test('a name set in Settings goes with the game, and the key the hall gives is kept and sent after', async (t) => {
  const context = await browser.newContext();
  t.after(() => context.close());
  const player = { id: 12, name: NAME, url: '/players/12' };
  const hall = await routeHall(context, (headers) =>
    headers['zizuvu-player-key'] === KEY
      ? { status: 200, body: { id: 18, score: 0, rank: 4, url: '/runs/18', player } }
      : { status: 201, body: { id: 17, score: 0, rank: 3, url: '/runs/17', player, playerKey: KEY } },
  );
  const page = await openPage(context, pageAddress(site, { seed: 5 }));
  await page.waitForFunction(() => window.zizuvu && window.zizuvu.firstFrame !== null);
  await page.click('#settings summary');
  await page.fill('#player-name', `  ${NAME}  `);
  await page.press('#player-name', 'Enter');
  assert.equal(await page.evaluate(() => localStorage.getItem('zizuvu.player')), NAME);
  assert.equal(await page.getAttribute('#player-name', 'aria-invalid'), 'false');
  assert.equal(await page.inputValue('#player-key'), '');
  await page.click('#settings summary');
  await page.focus('#screen');

  await playToGameOver(page);
  assert.equal(await barText(page), `Submit this game to the hall of fame as ${NAME}?`);
  await page.click('#hall-submit');
  await page.waitForFunction(() => document.getElementById('hall-text').textContent.startsWith('Rank'));
  assert.equal(await barText(page), `Rank 3 on the board as ${NAME} \u2014 score 0`);
  assert.equal(await page.$$eval('#hall b', (found) => found.length), 0, 'the name is text, not markup');
  assert.deepEqual(await links(page), [
    ['The board', `${hall.origin}/`],
    ['This run', `${hall.origin}/runs/17`],
    ['Player page', `${hall.origin}/players/12`],
  ]);
  assert.equal(hall.sent.length, 1);
  assert.equal(hall.sent[0]['zizuvu-player-name'], encodeURIComponent(NAME));
  assert.equal(hall.sent[0]['zizuvu-player-key'], undefined);
  assert.equal(await page.evaluate(() => localStorage.getItem('zizuvu.playerKey')), KEY);

  // The key stays hidden in Settings until asked for.
  await page.click('#settings summary');
  assert.equal(await page.getAttribute('#player-key', 'type'), 'password');
  assert.equal(await page.inputValue('#player-key'), KEY);
  await page.click('#show-key');
  assert.equal(await page.getAttribute('#player-key', 'type'), 'text');
  assert.equal(await page.getAttribute('#show-key', 'aria-pressed'), 'true');
  await page.click('#show-key');
  assert.equal(await page.getAttribute('#player-key', 'type'), 'password');
  assert.equal(await page.evaluate((key) => document.body.innerText.includes(key), KEY), false);

  // The next visit sends the key kept, with the name.
  await page.reload();
  await submitAGame(page);
  assert.equal(await barText(page), `Rank 4 on the board as ${NAME} \u2014 score 0`);
  assert.equal(hall.sent.length, 2);
  assert.equal(hall.sent[1]['zizuvu-player-name'], encodeURIComponent(NAME));
  assert.equal(hall.sent[1]['zizuvu-player-key'], KEY);
  assert.deepEqual(page.errors, []);
});

test("a key pasted from another device is sent; one that is none is refused, and a hall's odd player is not shown", async (t) => {
  const context = await browser.newContext();
  t.after(() => context.close());
  const hall = await routeHall(context, () => ({
    status: 201,
    body: {
      id: 17,
      score: 0,
      rank: 3,
      url: '/runs/17',
      player: { id: 3, name: 'Bo', url: 'javascript:alert(1)' },
      playerKey: 'f'.repeat(64),
    },
  }));
  const page = await openPage(context, pageAddress(site, { seed: 5 }));
  await page.waitForFunction(() => window.zizuvu && window.zizuvu.firstFrame !== null);
  await page.click('#settings summary');
  for (const bad of ['not a key', 'a'.repeat(63), 'g'.repeat(64)]) {
    await page.fill('#player-key', bad);
    await page.press('#player-key', 'Enter');
    assert.equal(await page.getAttribute('#player-key', 'aria-invalid'), 'true', bad);
    assert.match(await page.textContent('#message'), /64 hexadecimal digits/);
    assert.equal(await page.evaluate(() => localStorage.getItem('zizuvu.playerKey')), null);
  }
  await page.fill('#player-key', ` ${KEY.toUpperCase()} `);
  await page.press('#player-key', 'Enter');
  assert.equal(await page.getAttribute('#player-key', 'aria-invalid'), 'false');
  assert.equal(await page.evaluate(() => localStorage.getItem('zizuvu.playerKey')), KEY);

  // Settings with the player's fields have no fault axe-core finds.
  await page.evaluate(axeSource);
  const { violations } = await page.evaluate(() =>
    window.axe.run(document.getElementById('settings'), { resultTypes: ['violations'] }),
  );
  assert.deepEqual(
    violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`),
    [],
  );
  await page.click('#settings summary');
  await page.focus('#screen');

  await playToGameOver(page);
  assert.equal(await barText(page), 'Submit this game to the hall of fame?');
  await page.click('#hall-submit');
  await page.waitForFunction(() => document.getElementById('hall-text').textContent.startsWith('Rank'));
  assert.equal(hall.sent[0]['zizuvu-player-key'], KEY);
  assert.equal(hall.sent[0]['zizuvu-player-name'], undefined, 'no name chosen, none sent');
  assert.equal(await barText(page), 'Rank 3 on the board as Bo \u2014 score 0');
  assert.deepEqual(
    (await links(page)).map(([label]) => label),
    ['The board', 'This run'],
    'no link to an address that is not http(s)',
  );
  assert.equal(
    await page.evaluate(() => localStorage.getItem('zizuvu.playerKey')),
    KEY,
    'the key the page had is kept',
  );
  assert.deepEqual(page.errors, []);
});

// The hall's pages as everyone reads them, from the real zizuvu-server with
// a few runs (a name of markup, the longest name the game takes, one with a
// space, a fast game; players of markup names): every board, records, a run
// and a page of a run not there, a player's page and the search for players, in
// chromium at a desktop's and a phone's size, with no fault axe-core finds,
// no page wider than the screen and no date broken across lines; and every
// link and form working with scripts off.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, test } from 'node:test';
import { gameScript, record, startServer, submit } from '../hall/server.mjs';
import { launch } from './site.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const kSizes = [
  { name: 'desktop', width: 1280, height: 800 },
  { name: 'phone', width: 390, height: 844 },
];
// The longest name the game's entry takes.
const kLongName = 'W'.repeat(17);

// A game whose name is typed a few keys at a time, as the 15-key buffer
// keeps them all; `fast` answers the intro's question with S.
function namedGame(name, fast = false) {
  const typed = name
    .match(/.{1,5}/g)
    .map((part) => `text "${part.replace(/[\\"]/g, '\\$&')}"\nsleep 300\n`)
    .join('');
  const script = gameScript('').replace('text ""\n', typed);
  return fast ? script.replace('wait intro\nkey Space', 'wait intro\nkey S') : script;
}

// A player's name of markup, as a page must show it.
const kPlayerName = '<i>Ply</i> & "me"';

let server, browser, run, playerRun, player, playerKey;
before(async () => {
  server = await startServer();
  browser = await launch();
  const games = [
    ['<b>Bold</b> & "q"', false],
    [kLongName, false],
    ['Ann Lee', false],
    ['Fast <i>', true],
  ];
  for (const [index, [name, fast]] of games.entries()) {
    // The first two are one player's.
    const headers = {};
    if (index === 0) headers['Zizuvu-Player-Name'] = encodeURIComponent(kPlayerName);
    if (index === 1) headers['Zizuvu-Player-Key'] = playerKey;
    const answer = await submit(server, record({ seed: 60 + index, script: namedGame(name, fast) }), headers);
    assert.equal(answer.status, 201, answer.text);
    assert.equal(answer.json.games[0].name, name);
    run = answer.json.id;
    if (index === 0) ({ id: playerRun, player, playerKey } = answer.json);
  }
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

const boards = ['normal', 'fast'].flatMap((speed) =>
  ['all', 'month', 'week', 'day'].map((period) => `/?speed=${speed}&period=${period}`),
);

test('no page of the hall has a fault axe-core finds, at a desktop or a phone size', async (t) => {
  const pages = [
    ...boards,
    '/clear',
    '/levels/1',
    '/?limit=2&offset=2',
    '/records',
    '/records?speed=fast',
    '/records?board=level-1',
    `/runs/${run}`,
    '/runs/999999',
    player.url,
    `/runs/${playerRun}`,
    '/players',
    '/players?name=ply',
    '/players?name=nobody',
  ];
  for (const size of kSizes) {
    const context = await browser.newContext({ viewport: { width: size.width, height: size.height } });
    t.after(() => context.close());
    const page = await context.newPage();
    for (const path of pages) {
      const where = `${path} at ${size.name} size`;
      const answer = await page.goto(server.url + path);
      assert.equal(answer.status(), path === '/runs/999999' ? 404 : 200, where);
      await page.evaluate(axeSource);
      const { violations } = await page.evaluate(() =>
        window.axe.run(document, { resultTypes: ['violations'] }),
      );
      assert.deepEqual(
        violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`),
        [],
        where,
      );
      const shown = await page.evaluate(() => ({
        wide: document.documentElement.scrollWidth,
        screen: window.innerWidth,
        dates: [...document.querySelectorAll('time')].map((time) => time.getClientRects().length),
        tables: [...document.querySelectorAll('.scroll')].map((box) => box.scrollWidth > box.clientWidth),
      }));
      assert.ok(shown.wide <= shown.screen, `${where}: ${shown.wide} wide`);
      assert.ok(
        shown.dates.every((lines) => lines === 1),
        `${where}: dates on ${shown.dates} lines`,
      );
      // The board with the long name is wider than a phone: it scrolls in its own box.
      if (path === '/?speed=normal&period=all')
        assert.deepEqual(shown.tables, [size.name === 'phone'], where);
    }
  }
});

test('every link and form of the pages works with scripts off', async (t) => {
  const context = await browser.newContext({
    javaScriptEnabled: false,
    viewport: { width: 390, height: 844 },
  });
  t.after(() => context.close());
  const page = await context.newPage();
  await page.goto(server.url + '/');
  await page.click('nav[aria-label="Period"] a:text-is("week")');
  assert.match(page.url(), /[?&]period=week(&|$)/);
  await page.click('nav[aria-label="Speed"] a:text-is("fast")');
  assert.match(page.url(), /[?&]speed=fast&period=week(&|$)/);
  assert.deepEqual(await page.$$eval('tbody td.name', (cells) => cells.map((c) => c.textContent)), [
    'Fast <i>',
  ]);
  await page.fill('input[name="pace"]', '75');
  await page.click('nav[aria-label="Pace"] button');
  assert.match(page.url(), /\/\?pace=75&speed=fast&period=week$/);
  assert.match(await page.textContent('main h2'), /^Score, pace 75%, fast speed, this week/);
  await page.goto(server.url + '/?limit=2');
  await page.click('nav[aria-label="Pages"] a:text-is("lower >")');
  assert.match(page.url(), /offset=2(&|$)/);
  assert.deepEqual(await page.$$eval('tbody th[scope="row"]', (cells) => cells.map((c) => c.textContent)), [
    '3',
  ]);
  const third = await page.getAttribute('tbody a:text-matches("^run ")', 'href');
  await page.click(`a[href="${third}"]`);
  assert.equal(page.url(), server.url + third);
  assert.match(await page.textContent('main h2'), /^Run \d+$/);
  // The first key a keyboard's reader presses shows the link past the header.
  await page.keyboard.press('Tab');
  const skip = await page.$('a.skip:focus');
  assert.ok(skip, 'the skip link takes the first focus');
  const box = await skip.boundingBox();
  assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= 390, JSON.stringify(box));
  await page.keyboard.press('Enter');
  assert.equal(page.url(), `${server.url}${third}#main`);
  await page.click('header nav a:text-is("The board")');
  assert.equal(page.url(), `${server.url}/`);
  await page.click('a:text-is("This board\'s records")');
  assert.equal(page.url(), `${server.url}/records?board=score&speed=normal&pace=100`);
  await page.click('nav[aria-label="Speed"] a:text-is("fast")');
  assert.equal(page.url(), `${server.url}/records?board=score&speed=fast&pace=100`);
  assert.deepEqual(await page.$$eval('tbody td.name', (cells) => cells.map((c) => c.textContent)), [
    'Fast <i>',
  ]);
  await page.click('main p a:text-is("The board")');
  assert.equal(page.url(), `${server.url}/?pace=100&speed=fast`);
});

test("a player renames themselves with their page's form, scripts off, and a wrong key is refused", async (t) => {
  const context = await browser.newContext({
    javaScriptEnabled: false,
    viewport: { width: 390, height: 844 },
  });
  t.after(() => context.close());
  const page = await context.newPage();
  await page.goto(server.url + '/');
  await page.click(`tbody a[href="${player.url}"]`);
  assert.equal(page.url(), server.url + player.url);
  assert.equal(await page.textContent('main h2'), `Player ${kPlayerName}`);
  await page.fill('input[name="name"]', 'Ply Renamed');
  await page.fill('input[name="key"]', 'f'.repeat(64));
  await page.click('form button');
  assert.match(await page.textContent('main'), /not this player's key/);
  await page.goto(server.url + player.url);
  await page.fill('input[name="name"]', 'Ply Renamed');
  await page.fill('input[name="key"]', playerKey);
  await page.click('form button');
  assert.equal(page.url(), server.url + player.url);
  assert.equal(await page.textContent('main h2'), 'Player Ply Renamed');
  await page.click('header nav a:text-is("Players")');
  await page.fill('input[name="name"]', 'RENAMED');
  await page.click('form button');
  assert.match(page.url(), /\/players\?name=RENAMED$/);
  await page.click('tbody a:text-is("Ply Renamed")');
  assert.equal(page.url(), server.url + player.url);
});

// The page and the real hall of fame together: zizuvu-server serves the
// built site under /play/ with a database of its own. A game played in the
// page with real keys and sent from its bar is ranked; the board, as a page
// and as JSON, shows it with its score and the name typed for it; and the
// board's watch link replays it in the page to the score it was ranked with,
// and the replay's end tells its games and leads back to the board.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startServer } from '../hall/server.mjs';
import { beatableTable, launch, openPage, playToGameOver, SITE, state } from './site.mjs';

let server, browser;
before(async () => {
  server = await startServer(['--site', SITE]);
  browser = await launch();
});
after(async () => {
  await browser.close();
  await server.stop();
});

const nameOf = (entry) => String.fromCharCode(...entry.Name);

test('a game sent from the page is ranked, shown on the board and watched from it', async (t) => {
  const context = await browser.newContext();
  t.after(() => context.close());
  await context.addInitScript(
    (table) => localStorage.setItem('zizuvu.HIGH.DAT', table),
    beatableTable().toString('base64'),
  );

  const page = await openPage(context, `${server.url}/play/?seed=5`);
  await playToGameOver(page, 'Ace', { scoring: true });
  await page.waitForSelector('#hall:not([hidden])');
  // The held arrow's last repeats may come before the name: 'K' each.
  const name = nameOf((await state(page)).HighScores[0]);
  assert.match(name, /^K*Ace$/);

  const [answer] = await Promise.all([
    page.waitForResponse((response) => response.url() === `${server.url}/api/v1/runs`),
    page.click('#hall-submit'),
  ]);
  assert.equal(answer.status(), 201, server.log());
  const score = Number(
    answer
      .request()
      .postData()
      .match(/\n# score (\d+)\n/)[1],
  );
  const run = await answer.json();
  assert.deepEqual([run.score, run.rank, run.url], [score, 1, `/runs/${run.id}`]);
  await page.waitForFunction(() => document.getElementById('hall-text').textContent.startsWith('Rank'));
  assert.equal(await page.textContent('#hall-text'), `Rank 1 on the board \u2014 score ${score}`);
  const links = await page.$$eval('#hall-links a', (anchors) => anchors.map((a) => a.href));
  // The board the game ranks on, its pace's and its speed's, and the run.
  assert.deepEqual(links, [`${server.url}/?pace=100&speed=normal`, `${server.url}/runs/${run.id}`]);
  assert.deepEqual(page.errors, []);

  const watch = `/play/?replay=/runs/${run.id}.keys`;
  const board = await (await fetch(`${server.url}/api/v1/board`)).json();
  assert.equal(board.total, 1);
  assert.deepEqual(
    board.entries.map((e) => [e.rank, e.name, e.score, e.run, e.watch]),
    [[1, name, score, run.id, watch]],
  );

  const boardPage = await openPage(context, links[0]);
  const link = `a[href="${watch}"]`;
  const row = await boardPage.$$eval(`tr:has(${link}) :is(th, td)`, (cells) =>
    cells.map((c) => c.textContent),
  );
  // Rank, the game's name, no player (the page has none set), the score.
  assert.deepEqual(row.slice(0, 4), ['1', name, '-', String(score)]);

  // Watched flat out, the replay runs to its end with the game's score and
  // the name typed for it, and offers nothing to the hall of fame.
  await boardPage.click(link);
  await boardPage.waitForSelector('#replay:not([hidden])');
  assert.equal(boardPage.url(), server.url + watch);
  await boardPage.click('#replay button[data-speed="1000"]');
  assert.equal(await boardPage.evaluate(() => window.zizuvu.ended), 0);
  await boardPage.waitForFunction(() => document.getElementById('progress').value === 1);
  const end = await state(boardPage);
  assert.equal(end.Score, score);
  assert.equal(nameOf(end.HighScores[0]), name);
  assert.equal(await boardPage.isVisible('#hall'), false);

  // Its end tells the run's games as the board does, and leads back there.
  await boardPage.waitForSelector('#run:not([hidden])');
  assert.ok(run.games.length > 0);
  // The page times each game on its own clock, which the server's replay may
  // round to the next second: the time is the board's within a second.
  const told = await boardPage.$$eval('#run-games li', (items) => items.map((item) => item.textContent));
  assert.equal(told.length, run.games.length);
  told.forEach((text, index) => {
    const game = run.games[index];
    const [, score, level, minutes, seconds] = /^Score (\d+), level (\d+), (\d+):(\d\d)$/.exec(text);
    assert.deepEqual([Number(score), Number(level)], [game.score, game.level], text);
    assert.ok(
      Math.abs(Number(minutes) * 60 + Number(seconds) - game.seconds) <= 1,
      `${text} ${game.seconds}`,
    );
  });
  assert.deepEqual(await boardPage.$$eval('#run-links a', (anchors) => anchors.map((a) => a.href)), [
    `${server.url}/runs/${run.id}`,
    `${server.url}/`,
  ]);
  assert.deepEqual(boardPage.errors, []);
});

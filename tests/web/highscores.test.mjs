// HIGH.DAT in the browser's storage: a loaded table, a game played into name
// entry byte for byte as the native program saves it, the table still there
// after a reload, and a file that is no table refused, saying why, with the
// old one kept.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  beatableTable,
  differentPixels,
  openPage,
  pageAddress,
  runNative,
  useSiteAndBrowser,
} from './site.mjs';

let site, browser;
useSiteAndBrowser((served, launched) => {
  site = served;
  browser = launched;
});

const stored = (page) => page.evaluate(() => localStorage.getItem('zizuvu.HIGH.DAT'));
const base64 = (bytes) => Buffer.from(bytes).toString('base64');

async function load(page, name, bytes) {
  await page.setInputFiles('#file', { name, mimeType: 'application/octet-stream', buffer: bytes });
  await page.waitForFunction((file) => document.getElementById('message').textContent.includes(file), name);
  return page.textContent('#message');
}

test('a saved high score is kept byte for byte, survives a reload, and a bad file is refused', async () => {
  const NAME_ENTRY =
    'wait intro\nkey Space\nwait title\nkey Space\n' +
    'wait lost 3\nwait name\ntext "Tester"\nkey Enter\nwait saved\nwait title\n';
  const native = runNative(1, NAME_ENTRY, beatableTable());
  const context = await browser.newContext();

  // A table any score beats, loaded through the page's button.
  const page = await openPage(context, pageAddress(site, { seed: 1, keys: 'wait intro\n' }));
  assert.match(await load(page, 'old.dat', beatableTable()), /Loaded/);
  assert.equal(await stored(page), base64(beatableTable()));

  // A game into name entry, saved as the native program saves it.
  await page.goto(pageAddress(site, { seed: 1, keys: NAME_ENTRY, fast: true }));
  assert.equal(await page.evaluate(() => window.zizuvu.ended), 0);
  assert.equal(await page.evaluate(() => window.zizuvu.state()), native.state);
  const picture = await page.evaluate(() => window.zizuvu.screenshot());
  assert.equal(await differentPixels(page, picture, native.picture), 0);
  assert.equal(await stored(page), base64(native.table));
  assert.equal(native.table.subarray(0, 7).toString('latin1'), '\x06Tester');

  // After a reload the title shows it.
  await page.goto(pageAddress(site, { seed: 2, keys: 'wait intro\nkey Space\nwait title\n', fast: true }));
  await page.evaluate(() => window.zizuvu.ended);
  const best = JSON.parse(await page.evaluate(() => window.zizuvu.state())).HighScores[0];
  assert.equal(String.fromCharCode(...best.Name), 'Tester');

  // A file the game could not have written is refused, with the reason,
  // and the table kept.
  const refused = [
    ['notes.txt', Buffer.from('not a table'), /it is 11 bytes long, not 250/],
    ['junk.dat', Buffer.alloc(250, 'A'), /record 1's name is 65 characters long; a name has at most 20/],
  ];
  for (const [name, bytes, reason] of refused) {
    const message = await load(page, name, bytes);
    assert.match(message, /not a high-score table/);
    assert.match(message, reason);
    assert.equal(await stored(page), base64(native.table));
  }
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  const saved = await download.createReadStream();
  const chunks = [];
  for await (const chunk of saved) chunks.push(chunk);
  assert.ok(Buffer.concat(chunks).equals(native.table), 'the download is the table');
  assert.deepEqual(page.errors, []);
  await context.close();
});

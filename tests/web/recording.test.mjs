// Recordings cross between the page and the native program both ways: a
// game played in the page with real keys is recorded as --record writes it
// and verifies with zizuvu --verify, and a native recording replays in the
// page (?replay=URL) at every speed, held still on the way, to the state
// the native program ends in.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { BINARY, DATA, launch, openPage, pageAddress, runNative, serveSite, verifyNative } from './site.mjs';

// A short native game: into play, the paddle moved, a ball lost, and out.
const GAME =
  'wait intro\nkey Space\nwait title\nkey Space\nwait serve\n' +
  'key Left Left Left\nwait frame 40\nkey Right\nwait lost\nwait frame 30\nquit\n';

function scratch() {
  const dir = mkdtempSync(join(tmpdir(), 'zizuvu-recording-'));
  copyFileSync(join(DATA, 'HIGH.DAT'), join(dir, 'HIGH.DAT'));
  return dir;
}
function nativeRecording() {
  const dir = scratch();
  writeFileSync(join(dir, 'game.keys'), GAME);
  execFileSync(BINARY, ['--headless', '--seed', '21', '--keys', 'game.keys', '--record', 'game.rec'], {
    cwd: dir,
  });
  return readFileSync(join(dir, 'game.rec'), 'utf8');
}

const recorded = nativeRecording();
let site, browser;
before(async () => {
  site = await serveSite(undefined, { 'game.rec': recorded });
  browser = await launch();
});
after(async () => {
  await browser.close();
  site.close();
});

const readState = () => JSON.parse(window.zizuvu.state() || 'null');
const waitFor = (page, test, arg) =>
  page.waitForFunction(
    ([source, value]) => eval(`(${source})`)(JSON.parse(window.zizuvu.state() || 'null'), value),
    [test.toString(), arg],
    { timeout: 30000 },
  );

test('a game played in the page is recorded and verifies with the native program', async () => {
  const context = await browser.newContext();
  const page = await openPage(context, pageAddress(site, { seed: 17 }));
  await waitFor(page, (s) => s && s.mode === 'text');
  await page.keyboard.press('Space');
  await waitFor(page, (s) => s && s.mode === 'graphics' && s.AttractCycles > 0);
  await page.keyboard.press('Space');
  await waitFor(page, (s) => !s.DemoMode && s.Level === 1 && s.frames > 0);
  await page.keyboard.down('ArrowLeft');
  await waitFor(page, (s) => s.PaddleX < 250);
  await page.keyboard.up('ArrowLeft');
  await page.click('#break');
  assert.equal(await page.evaluate(() => window.zizuvu.ended), 255);
  const recording = await page.evaluate(() => window.zizuvu.recording());
  assert.match(recording, /^# zizuvu key recording/);
  assert.match(recording, /\nkey Left\n/);
  const verdict = verifyNative(recording);
  assert.equal(verdict.status, 0, verdict.stdout + verdict.stderr);
  assert.match(verdict.stdout, /page\.rec: ok/);

  // The player can take it home.
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-game')]);
  assert.match(download.suggestedFilename(), /^zizuvu-\d{8}-\d{6}\.rec$/);
  assert.deepEqual(page.errors, []);
  await context.close();
});

const native = runNative(21, GAME.replace(/quit\n$/, ''));

for (const speed of ['1', '2', '4', 'flat']) {
  test(`a native recording replays in the page at ${speed === 'flat' ? 'flat out' : speed + 'x'}`, async () => {
    const context = await browser.newContext();
    const page = await openPage(context, `${site.url}?replay=game.rec`);
    await page.waitForSelector('#replay:not([hidden])');
    await page.click(`#replay button[data-speed="${speed === 'flat' ? '1000' : speed}"]`);
    if (speed === '2') {
      // Held still, the game stands; let go, it goes on.
      await waitFor(page, (s) => s && s.mode === 'graphics');
      await page.click('#hold');
      const held = (await page.evaluate(readState)).t_us;
      await page.evaluate(
        () =>
          new Promise((done) => {
            let frames = 20;
            const next = () => (--frames ? requestAnimationFrame(next) : done());
            requestAnimationFrame(next);
          }),
      );
      assert.equal((await page.evaluate(readState)).t_us, held, 'held still for 20 frames');
      await page.click('#hold');
    }
    assert.equal(await page.evaluate(() => window.zizuvu.ended), 0);
    assert.equal(await page.evaluate(() => window.zizuvu.state()), native.state);
    await page.waitForFunction(() => document.getElementById('progress').value === 1);
    // What the replay saved is not the player's.
    assert.equal(await page.evaluate(() => localStorage.getItem('zizuvu.HIGH.DAT')), null);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}

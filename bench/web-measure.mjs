// Measures the browser site in Debian's chromium (run by bench/web-measure.sh):
//   node bench/web-measure.mjs start SITE_URL RUNS   navigation to the first drawn frame
//   node bench/web-measure.mjs cpu SITE_URL SECONDS  CPU of all chromium processes in the demo
//   node bench/web-measure.mjs floor SITE_URL SECONDS  the same for the floor page (bench/web/floor.html)
import { readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const { chromium } = require('playwright-core');
const [mode, url, count] = process.argv.slice(2);
const HZ = 100; // clock ticks a second (getconf CLK_TCK)
const DEMO = 'wait intro\nkey Space\nwait demo\nsleep 600000\n';

function ticksOfTree(root) {
  const parent = new Map(),
    ticks = new Map();
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8')
        .replace(/^.*\) /, '')
        .split(' ');
      parent.set(pid, fields[1]);
      ticks.set(pid, Number(fields[11]) + Number(fields[12]));
    } catch {
      // The process ended while we looked.
    }
  }
  let sum = 0;
  for (const [pid, t] of ticks) {
    for (let p = pid; p && p !== '0' && p !== '1'; p = parent.get(p)) {
      if (p === String(root)) {
        sum += t;
        break;
      }
    }
  }
  return sum;
}

const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];

if (mode === 'start') {
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
  const times = [];
  for (let run = 0; run < Number(count); ++run) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.zizuvu && window.zizuvu.firstFrame !== null);
    times.push(await page.evaluate(() => window.zizuvu.firstFrame));
    await context.close();
  }
  console.log(
    `browser first_frame_ms median=${median(times).toFixed(0)} all=${times.map((t) => t.toFixed(0)).join(',')}`,
  );
  await browser.close();
} else if (mode === 'cpu' || mode === 'floor') {
  // Headed, on the display the caller gives, with sound: as a player has it.
  const server = await chromium.launchServer({
    executablePath: '/usr/bin/chromium',
    headless: false,
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
  });
  const browser = await chromium.connect(server.wsEndpoint());
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  if (mode === 'cpu') {
    await page.goto(`${url}?keys=${encodeURIComponent(DEMO)}`);
    await page.keyboard.press('Shift'); // lets the sound start
    await page.waitForFunction(() => JSON.parse(window.zizuvu.state() || 'null')?.DemoMode, null, {
      timeout: 30000,
    });
  } else {
    await page.goto(new URL('floor.html', url).href);
    await page.waitForTimeout(2000);
  }
  const root = server.process().pid;
  const load = readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
  const a = ticksOfTree(root),
    ta = performance.now();
  await page.waitForTimeout(Number(count) * 1000);
  const b = ticksOfTree(root),
    tb = performance.now();
  const what = mode === 'cpu' ? 'game page' : 'floor page';
  const sound =
    mode === 'cpu' ? ` sound_samples=${await page.evaluate(() => window.zizuvu.audio().samples)}` : '';
  console.log(
    `${what} cpu_pct_one_core=${(((b - a) * 100) / HZ / ((tb - ta) / 1000)).toFixed(2)} load=${load}${sound}`,
  );
  await browser.close();
  await server.close();
}

// The seeded cases that the page in fast=1 and the native program with
// --headless must play to the same picture and state, in every browser.
const START = 'wait intro\nkey Space\nwait title\nkey Space\nwait serve\n';

export const HEADLESS_CASES = [
  { name: 'the intro with its cursor', seed: 1, keys: 'wait intro\n' },
  { name: 'the title screen', seed: 2, keys: 'wait intro\nkey Space\nwait title\nsleep 1500\n' },
  { name: 'the paddle moved in a game', seed: 42, keys: `${START}key Right Right Right\nwait frame 60\n` },
  { name: 'a level cleared in the demo', seed: 3, keys: 'wait intro\nkey Space\nwait demo\nwait cleared\n' },
  {
    name: 'balls lost with Invincible on',
    seed: 11,
    keys: `${START}key Esc\nwait pause\nkey Ctrl+T\nwait lost 3\nwait serve\nwait frame 30\n`,
  },
];

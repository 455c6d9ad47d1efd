// The keyboard: physical keys go to the program by where they are, typed
// characters by what they are; Alt+Enter or F11, Ctrl+Break, Ctrl+F8 and Alt+C are
// the page's own. The program repeats held keys itself.
import { toggleCrt } from './crt.js';
import { toggleFullscreen } from './picture.js';
import { hasStarted, isRunning } from './program.js';
import { startSound, toggleMute } from './sound.js';
import { wakeForKey } from './wait.js';
import * as wasm from './wasm.js';

// Physical keys by KeyboardEvent.code, as USB HID usages: the numbers the
// shared key table (src/host/keys/KeyTable.h) knows them by.
export const USAGE = {
  Enter: 40,
  Escape: 41,
  Backspace: 42,
  Tab: 43,
  Space: 44,
  Minus: 45,
  Equal: 46,
  BracketLeft: 47,
  BracketRight: 48,
  Backslash: 49,
  Semicolon: 51,
  Quote: 52,
  Backquote: 53,
  Comma: 54,
  Period: 55,
  Slash: 56,
  Insert: 73,
  Home: 74,
  PageUp: 75,
  Delete: 76,
  End: 77,
  PageDown: 78,
  ArrowRight: 79,
  ArrowLeft: 80,
  ArrowDown: 81,
  ArrowUp: 82,
  NumpadDivide: 84,
  NumpadMultiply: 85,
  NumpadSubtract: 86,
  NumpadAdd: 87,
  NumpadEnter: 88,
  Numpad0: 98,
  NumpadDecimal: 99,
  IntlBackslash: 100,
};
for (let i = 0; i < 26; ++i) USAGE['Key' + String.fromCharCode(65 + i)] = 4 + i;
for (let i = 1; i <= 9; ++i) {
  USAGE['Digit' + i] = 29 + i;
  USAGE['Numpad' + i] = 88 + i;
}
USAGE.Digit0 = 39;
for (let i = 1; i <= 12; ++i) USAGE['F' + i] = 57 + i;
// Keys that would scroll or leave the page.
const NO_DEFAULT = new Set([
  'Space',
  'ArrowUp',
  'ArrowDown',
  'ArrowLeft',
  'ArrowRight',
  'PageUp',
  'PageDown',
  'Home',
  'End',
  'Tab',
  'Backspace',
  'Enter',
  'Escape',
]);
// The keys that work the page's own controls (class own-keys) while one has
// the focus: every key in a field, the keys of buttons and links on them.
const CONTROL_KEYS = new Set(['Enter', 'NumpadEnter', 'Space', 'Tab', 'Escape']);
function forControl(event) {
  const target = event.target;
  if (!(target instanceof Element) || !target.closest('.own-keys')) return false;
  return target.tagName === 'INPUT' || CONTROL_KEYS.has(event.code);
}

// Whether the program took the key.
export function keyDown(usage, text, ctrl, alt, numLock) {
  startSound();
  if (!isRunning()) return false;
  const taken = wasm.keyDown(usage, text, ctrl, alt, numLock);
  if (taken) wakeForKey();
  return taken;
}
export function keyUp(usage) {
  if (hasStarted()) wasm.keyUp(usage);
}
function pressBreak() {
  startSound();
  if (!isRunning()) return;
  wasm.pressBreak();
  wakeForKey();
}

function onKeyDown(event) {
  startSound();
  if (!isRunning() || forControl(event)) return;
  const code = event.code;
  if ((event.altKey && (code === 'Enter' || code === 'NumpadEnter')) || code === 'F11') {
    event.preventDefault();
    if (!event.repeat) toggleFullscreen();
    return;
  }
  if (event.ctrlKey && (code === 'Pause' || event.key === 'Cancel')) {
    event.preventDefault();
    if (!event.repeat) pressBreak();
    return;
  }
  if (event.ctrlKey && code === 'F8') {
    event.preventDefault();
    if (!event.repeat) toggleMute();
    return;
  }
  if (event.altKey && !event.ctrlKey && code === 'KeyC') {
    event.preventDefault();
    if (!event.repeat) toggleCrt();
    return;
  }
  const usage = USAGE[code] || 0;
  const key = event.key;
  const text = [...key].length === 1 ? key.codePointAt(0) : 0;
  if (event.repeat) {
    // the program repeats keys itself
    if (usage || text || NO_DEFAULT.has(code)) event.preventDefault();
    return;
  }
  const taken = keyDown(
    usage,
    text,
    event.ctrlKey ? 1 : 0,
    event.altKey ? 1 : 0,
    event.getModifierState('NumLock') ? 1 : 0,
  );
  if (taken || NO_DEFAULT.has(code)) event.preventDefault();
}
function onKeyUp(event) {
  keyUp(USAGE[event.code] || 0);
}

window.addEventListener('keydown', onKeyDown);
window.addEventListener('keyup', onKeyUp);
document.getElementById('break').addEventListener('click', pressBreak);

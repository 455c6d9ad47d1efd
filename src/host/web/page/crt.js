// The CRT look, off unless chosen (Alt+C or the settings, kept in the
// browser's storage): scanlines and a slight glow laid over the canvas,
// never drawn into it, so the game's pixels and every picture taken of them
// stay as they are. The glow is a copy of the picture, blurred and added
// faintly; the scanlines darken every other row of device pixels.
import { canvas, onDrawn } from './picture.js';
import { KEYS, keep, stored } from './settings.js';
import { say } from './status.js';

const glow = document.getElementById('glow');
const scanlines = document.getElementById('scanlines');
const box = document.getElementById('crt');
const glowContext = glow.getContext('2d', { alpha: false });
let on = false;

function copy() {
  if (on) glowContext.drawImage(canvas, 0, 0);
}

function show(wanted) {
  on = wanted;
  glow.hidden = !on;
  scanlines.hidden = !on;
  box.checked = on;
  copy();
}

// Kept for this visit only when the browser will not keep it.
function set(wanted) {
  show(wanted);
  keep(KEYS.crt, on ? 'yes' : 'no');
}

export function toggleCrt() {
  set(!on);
  say(on ? 'CRT look on' : 'CRT look off');
}

onDrawn(copy);
box.addEventListener('change', () => set(box.checked));
show(stored(KEYS.crt) === 'yes');

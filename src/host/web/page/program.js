// The program's life in the page: started once its runtime is up, running
// until it ends, started again by the "Start again" button or a new table;
// and told whether the page is in front.
import { canvas } from './picture.js';
import { wakeForKey } from './wait.js';
import * as wasm from './wasm.js';

const endedBox = document.getElementById('ended');
const restartButton = document.getElementById('restart');
let running = false;
let started = false; // the program has started: its functions may be called
let resolveEnded;
// The program's exit code, once it has ended.
export const ended = new Promise((resolve) => {
  resolveEnded = resolve;
});

export function begin() {
  running = true;
  started = true;
  setActive();
}

export function onEnded(code) {
  running = false;
  resolveEnded(code);
  endedBox.hidden = false;
  restartButton.focus();
}

export function restart() {
  endedBox.hidden = true;
  running = true;
  canvas.focus();
  wasm.restart();
  wakeForKey();
}

function setActive() {
  if (started) wasm.setActive(document.visibilityState === 'visible' && document.hasFocus());
}

export const isRunning = () => running;
export const hasStarted = () => started;

window.addEventListener('focus', setActive);
window.addEventListener('blur', setActive);
document.addEventListener('visibilitychange', setActive);
restartButton.addEventListener('click', restart);

// Touch: the halves below the picture are Left and Right, the buttons Esc
// and Enter; a name comes from the device's own keyboard. The controls show
// on a touch screen. A tap or a click on the picture (page/pointer.js) is Space.
import { USAGE, keyDown, keyUp } from './keys.js';

function holdPad(pad, usage) {
  // Touch events, not pointer events: a long press must not turn into the
  // browser's own gesture and cancel the hold.
  const hold = (event) => {
    event.preventDefault();
    if (pad.classList.contains('held')) return;
    pad.classList.add('held');
    keyDown(usage, 0, 0, 0, 0);
  };
  const release = (event) => {
    event.preventDefault();
    if (event.touches && [...event.touches].some((t) => t.target === pad)) return;
    pad.classList.remove('held');
    keyUp(usage);
  };
  pad.addEventListener('touchstart', hold);
  pad.addEventListener('touchend', release);
  pad.addEventListener('touchcancel', release);
  pad.addEventListener('mousedown', hold);
  pad.addEventListener('mouseup', release);
  pad.addEventListener('mouseleave', (event) => {
    if (pad.classList.contains('held')) release(event);
  });
}
export function tap(usage, text) {
  keyDown(usage, text, 0, 0, 0);
  keyUp(usage);
}

// The page's first script shows them on a touch screen from the first
// paint on; a touch shows them anywhere else.
window.addEventListener('touchstart', () => document.body.classList.add('touch'), { passive: true });

holdPad(document.getElementById('left'), USAGE.ArrowLeft);
holdPad(document.getElementById('right'), USAGE.ArrowRight);
for (const button of document.querySelectorAll('#touch button[data-key]')) {
  button.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    tap(Number(button.dataset.key), 0);
  });
}
const typing = document.getElementById('typing');
document.getElementById('keyboard').addEventListener('click', () => typing.focus());
typing.addEventListener('beforeinput', (event) => {
  event.preventDefault();
  if (event.inputType === 'deleteContentBackward') tap(USAGE.Backspace, 0);
  for (const character of event.data || '') tap(0, character.codePointAt(0));
});

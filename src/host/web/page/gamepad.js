// Gamepads, through the browser's Gamepad API, play as they do in the
// window: the D-pad or the left stick moves, A is Enter, B and Start are
// Esc, and any other button is a key press, which answers "Press any key".
// The pads are read once an animation frame while one is connected.
import { USAGE, keyDown, keyUp } from './keys.js';

// Standard mapping: the buttons' places, not their names.
const A = 0,
  B = 1,
  START = 9,
  LEFT = 14,
  RIGHT = 15;
// The stick leans past half way and comes back under a third, so that a
// hand resting near the edge does not chatter.
const LEAN_IN = 0.5,
  LEAN_OUT = 0.3;
const held = new Set(); // "pad:button" of the buttons held
const leaning = new Map(); // pad -> -1, 0 or 1
let reading = false;

function usageOf(button) {
  if (button === LEFT) return USAGE.ArrowLeft;
  if (button === RIGHT) return USAGE.ArrowRight;
  if (button === A) return USAGE.Enter;
  if (button === B || button === START) return USAGE.Escape;
  return USAGE.Space;
}
function press(usage) {
  keyDown(usage, usage === USAGE.Space ? 32 : 0, 0, 0, 0);
}

function readButtons(pad) {
  pad.buttons.forEach((button, index) => {
    const id = pad.index + ':' + index;
    if (button.pressed === held.has(id)) return;
    if (button.pressed) {
      held.add(id);
      press(usageOf(index));
    } else {
      held.delete(id);
      keyUp(usageOf(index));
    }
  });
}
function readStick(pad) {
  const x = pad.axes[0] || 0;
  const was = leaning.get(pad.index) || 0;
  const lean = x <= -LEAN_IN ? -1 : x >= LEAN_IN ? 1 : Math.abs(x) < LEAN_OUT ? 0 : was;
  if (lean === was) return;
  leaning.set(pad.index, lean);
  if (was) keyUp(was < 0 ? USAGE.ArrowLeft : USAGE.ArrowRight);
  if (lean) press(lean < 0 ? USAGE.ArrowLeft : USAGE.ArrowRight);
}

function read() {
  const pads = [...navigator.getGamepads()].filter((pad) => pad && pad.connected);
  for (const pad of pads) {
    readButtons(pad);
    readStick(pad);
  }
  reading = pads.length > 0;
  if (reading) requestAnimationFrame(read);
}

// A pad pulled out lets go of what it held.
function forget(index) {
  for (const id of [...held]) {
    const [pad, button] = id.split(':').map(Number);
    if (pad !== index) continue;
    held.delete(id);
    keyUp(usageOf(button));
  }
  const was = leaning.get(index) || 0;
  if (was) keyUp(was < 0 ? USAGE.ArrowLeft : USAGE.ArrowRight);
  leaning.delete(index);
}

window.addEventListener('gamepaddisconnected', (event) => forget(event.gamepad.index));
window.addEventListener('gamepadconnected', () => {
  if (!reading) {
    reading = true;
    requestAnimationFrame(read);
  }
});

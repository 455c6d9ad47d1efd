// The paddle follows a finger dragged over the picture, or the mouse moved
// with its button held there: the page tells the program the picture's
// column under it, and the program holds Left or Right until the paddle is
// there. A touch or a click that does not move stays a tap, a key press.
// The Settings panel can turn the following off; the browser's storage
// keeps that.
import { USAGE } from './keys.js';
import { WIDTH, canvas } from './picture.js';
import { isRunning } from './program.js';
import { KEYS, keep, stored } from './settings.js';
import { tap } from './touch.js';
import { pointTo } from './wasm.js';

const DRAG_PIXELS = 8; // how far, in CSS pixels, a touch moves before it is a drag
const box = document.getElementById('follow-pointer');
let down = null; // the pointer pressed on the picture: { id, x, y, dragging }

// The picture's column under the pointer, whatever size the picture shows at.
function columnOf(event) {
  const rect = canvas.getBoundingClientRect();
  const column = Math.floor(((event.clientX - rect.left) * WIDTH) / rect.width);
  return Math.min(WIDTH - 1, Math.max(0, column));
}
function pointAt(column) {
  if (isRunning()) pointTo(column);
}

canvas.addEventListener('pointerdown', (event) => {
  if (event.pointerType === 'mouse' && event.button !== 0) return;
  down = { id: event.pointerId, x: event.clientX, y: event.clientY, dragging: false };
  canvas.setPointerCapture(event.pointerId);
});
canvas.addEventListener('pointermove', (event) => {
  if (!down || event.pointerId !== down.id) return;
  if (!down.dragging && Math.hypot(event.clientX - down.x, event.clientY - down.y) < DRAG_PIXELS) return;
  down.dragging = true;
  if (box.checked) pointAt(columnOf(event));
});
function end(event) {
  if (!down || event.pointerId !== down.id) return;
  const tapped = !down.dragging && event.type === 'pointerup';
  if (down.dragging) pointAt(-1);
  down = null;
  if (tapped) tap(USAGE.Space, 32);
}
canvas.addEventListener('pointerup', end);
canvas.addEventListener('pointercancel', end);

// With no storage, following stays on, and a change lasts for the visit.
box.checked = stored(KEYS.follow) !== 'off';
box.addEventListener('change', () => keep(KEYS.follow, box.checked ? null : 'off'));

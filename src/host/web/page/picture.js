// The picture: the machine's 640 x 350 pixels on a canvas of that size,
// which the page shows in the 4:3 box that fits, scaled by the nearest
// pixel. The box is laid on whole device pixels (fit.js), so every pixel
// seen is one of the game's colours; and the page in full screen.
import { fitPicture } from './fit.js';
import { pixelsAt } from './wasm.js';

export const WIDTH = 640,
  HEIGHT = 350;
const stage = document.getElementById('stage');
export const canvas = document.getElementById('screen');
const context = canvas.getContext('2d', { alpha: false });
const fullscreenButton = document.getElementById('fullscreen');
let image = null;
let firstFrame = null;
const drawnListeners = []; // told after each picture drawn

export function fit() {
  const ratio = window.devicePixelRatio || 1;
  const box = stage.getBoundingClientRect();
  const { width, height, left, top } = fitPicture(box, ratio);
  // The canvas and what lies over it (the CRT look) stand in one place.
  for (const layer of [canvas, ...stage.querySelectorAll('.over-screen')]) {
    layer.style.width = width / ratio + 'px';
    layer.style.height = height / ratio + 'px';
    layer.style.left = left / ratio - box.left + 'px';
    layer.style.top = top / ratio - box.top + 'px';
  }
  stage.style.setProperty('--device-pixel', 1 / ratio + 'px');
}

// From the host: the picture's pixels at `rgba` in the program's memory,
// of which the rectangle at x, y, w, h has changed. A view of them is kept
// while the memory under it stays.
export function draw(rgba, x, y, w, h) {
  if (!image || image.pointer !== rgba || image.data.buffer.byteLength === 0) {
    image = new ImageData(pixelsAt(rgba, WIDTH * HEIGHT * 4), WIDTH, HEIGHT);
    image.pointer = rgba;
  }
  context.putImageData(image, 0, 0, x, y, w, h);
  if (firstFrame === null) firstFrame = performance.now();
  for (const listener of drawnListeners) listener();
}

export function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else if (document.documentElement.requestFullscreen) {
    document.documentElement.requestFullscreen().catch(() => {});
  }
}
function showFullscreen() {
  fullscreenButton.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
}

export const onDrawn = (listener) => drawnListeners.push(listener);
// When the first picture was drawn, or null.
export const firstFrameTime = () => firstFrame;

new ResizeObserver(fit).observe(stage);
window.addEventListener('resize', fit);
document.addEventListener('fullscreenchange', showFullscreen);
fullscreenButton.addEventListener('click', toggleFullscreen);
if (!document.documentElement.requestFullscreen) fullscreenButton.hidden = true;

// The picture: the machine's 640 x 350 pixels on a canvas of that size,
// which the page shows in the 4:3 box that fits, scaled by the nearest
// pixel. The box is laid on whole device pixels, so every pixel seen is one
// of the game's colours; and the page in full screen.
(function (parts) {
  'use strict';
  const WIDTH = 640,
    HEIGHT = 350;
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const fullscreenButton = document.getElementById('fullscreen');
  let image = null;
  let firstFrame = null;
  const drawnListeners = []; // told after each picture drawn

  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const box = stage.getBoundingClientRect();
    // Device pixels, a multiple of 4 wide so that 3/4 of it is whole.
    const width = Math.max(4, Math.floor((Math.min(box.width, (box.height * 4) / 3) * ratio) / 4) * 4);
    const height = (width * 3) / 4;
    const left = Math.round(box.left * ratio + (box.width * ratio - width) / 2);
    const top = Math.round(box.top * ratio + (box.height * ratio - height) / 2);
    // The canvas and what lies over it (the CRT look) stand in one place.
    for (const layer of [canvas, ...stage.querySelectorAll('.over-screen')]) {
      layer.style.width = width / ratio + 'px';
      layer.style.height = height / ratio + 'px';
      layer.style.left = left / ratio - box.left + 'px';
      layer.style.top = top / ratio - box.top + 'px';
    }
    stage.style.setProperty('--device-pixel', 1 / ratio + 'px');
  }

  function draw(rgba, x, y, w, h) {
    if (!image || image.data.buffer !== HEAPU8.buffer || image.pointer !== rgba) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, WIDTH * HEIGHT * 4), WIDTH, HEIGHT);
      image.pointer = rgba;
    }
    context.putImageData(image, 0, 0, x, y, w, h);
    if (firstFrame === null) firstFrame = performance.now();
    for (const listener of drawnListeners) listener();
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }
  function showFullscreen() {
    fullscreenButton.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
  }

  new ResizeObserver(fit).observe(stage);
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', showFullscreen);
  fullscreenButton.addEventListener('click', toggleFullscreen);
  if (!document.documentElement.requestFullscreen) fullscreenButton.hidden = true;

  parts.picture = {
    WIDTH,
    HEIGHT,
    canvas,
    fit,
    draw,
    toggleFullscreen,
    onDrawn: (listener) => drawnListeners.push(listener),
    firstFrame: () => firstFrame, // when the first picture was drawn, or null
  };
})((Module.pageParts = Module.pageParts || {}));

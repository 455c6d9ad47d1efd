// The picture: a 640 x 350 canvas of the machine's pixels, scaled by whole
// pixels onto the visible canvas, which the browser then scales smoothly to
// the 4:3 box that fits the page; and the page in fullscreen.
(function (parts) {
  'use strict';
  const WIDTH = 640, HEIGHT = 350;
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const picture = document.createElement('canvas');
  picture.width = WIDTH;
  picture.height = HEIGHT;
  const pictureContext = picture.getContext('2d', { alpha: false });
  let image = null;
  let scaleX = 1, scaleY = 1;
  let firstFrame = null;

  function fit() {
    const width = Math.max(1, Math.min(stage.clientWidth, stage.clientHeight * 4 / 3));
    const height = width * 3 / 4;
    const ratio = window.devicePixelRatio || 1;
    scaleX = Math.max(1, Math.floor(width * ratio / WIDTH));
    scaleY = Math.max(1, Math.floor(height * ratio / HEIGHT));
    canvas.width = WIDTH * scaleX;
    canvas.height = HEIGHT * scaleY;
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, 0, canvas.width, canvas.height);
  }

  function draw(rgba, x, y, w, h) {
    if (!image || image.data.buffer !== HEAPU8.buffer || image.pointer !== rgba) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, WIDTH * HEIGHT * 4),
        WIDTH, HEIGHT);
      image.pointer = rgba;
    }
    pictureContext.putImageData(image, 0, 0, x, y, w, h);
    context.drawImage(picture, x, y, w, h, x * scaleX, y * scaleY, w * scaleX, h * scaleY);
    if (firstFrame === null) firstFrame = performance.now();
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  new ResizeObserver(fit).observe(stage);
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

  parts.picture = {
    WIDTH, HEIGHT, canvas, fit, draw, toggleFullscreen,
    firstFrame: () => firstFrame,  // when the first picture was drawn, or null
  };
})(Module.pageParts = Module.pageParts || {});

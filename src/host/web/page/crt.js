// The CRT look, off unless chosen (Alt+C or the settings, kept in the
// browser's storage): scanlines and a slight glow laid over the canvas,
// never drawn into it, so the game's pixels and every picture taken of them
// stay as they are. The glow is a copy of the picture, blurred and added
// faintly; the scanlines darken every other row of device pixels.
(function (parts) {
  'use strict';
  const { canvas, onDrawn } = parts.picture;
  const { say } = parts.status;
  const STORAGE_KEY = 'zizuvu.crt';
  const glow = document.getElementById('glow');
  const scanlines = document.getElementById('scanlines');
  const box = document.getElementById('crt');
  const glowContext = glow.getContext('2d', { alpha: false });
  let on = false;

  function stored() {
    try {
      return localStorage.getItem(STORAGE_KEY) === 'yes';
    } catch (error) {
      return false;
    }
  }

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

  function set(wanted) {
    show(wanted);
    try {
      localStorage.setItem(STORAGE_KEY, on ? 'yes' : 'no');
    } catch (error) {
      // Kept for this visit only.
    }
  }

  function toggle() {
    set(!on);
    say(on ? 'CRT look on' : 'CRT look off');
  }

  onDrawn(copy);
  box.addEventListener('change', () => set(box.checked));
  show(stored());

  parts.crt = { toggle, isOn: () => on };
})((Module.pageParts = Module.pageParts || {}));

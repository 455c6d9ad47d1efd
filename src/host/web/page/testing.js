// The test interface window.zizuvu: the same contract as --headless (the
// picture as a PNG and the state as JSON, the latest or the one a script
// took under a name), the program's exit code, the game's recording, when
// the first picture was drawn and how much sound was played.
(function (parts) {
  'use strict';
  const { WIDTH, HEIGHT, firstFrame } = parts.picture;
  const { ended, hasStarted } = parts.program;
  const { heard, audioState } = parts.sound;
  const { recording } = parts.storage;
  const { textAt } = parts.memory;

  function setName(name) {
    const bytes = new TextEncoder().encode(name.slice(0, 200));
    const pointer = Module._zz_name();
    HEAPU8.set(bytes, pointer);
    HEAPU8[pointer + bytes.length] = 0;
  }

  window.zizuvu = {
    ended,
    get firstFrame() {
      return firstFrame();
    },
    screenshot(name = '') {
      if (!hasStarted()) return null;
      setName(name);
      const pointer = Module._zz_picture();
      if (!pointer) return null;
      const shot = document.createElement('canvas');
      shot.width = WIDTH;
      shot.height = HEIGHT;
      shot
        .getContext('2d')
        .putImageData(
          new ImageData(
            new Uint8ClampedArray(HEAPU8.buffer, pointer, WIDTH * HEIGHT * 4).slice(),
            WIDTH,
            HEIGHT,
          ),
          0,
          0,
        );
      return shot.toDataURL('image/png');
    },
    state(name = '') {
      if (!hasStarted()) return null;
      setName(name);
      const pointer = Module._zz_state();
      return textAt(pointer);
    },
    // The game played so far, or the last one, as --record writes it.
    recording() {
      return hasStarted() ? recording() : null;
    },
    audio() {
      return { samples: heard.samples, peak: heard.peak, rate: Module.sampleRate, state: audioState() };
    },
  };
})((Module.pageParts = Module.pageParts || {}));

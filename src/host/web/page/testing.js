// The test interface window.zizuvu: the same contract as --headless (the
// picture as a PNG and the state as JSON, the latest or the one a script
// took under a name), the program's exit code, the game's recording, when
// the first picture was drawn and how much sound was played.
import { HEIGHT, WIDTH, firstFrameTime } from './picture.js';
import { ended, hasStarted } from './program.js';
import { audioState, heard, sampleRate } from './sound.js';
import * as wasm from './wasm.js';

window.zizuvu = {
  ended,
  get firstFrame() {
    return firstFrameTime();
  },
  screenshot(name = '') {
    if (!hasStarted()) return null;
    const pixels = wasm.picture(name, WIDTH * HEIGHT * 4);
    if (!pixels) return null;
    const shot = document.createElement('canvas');
    shot.width = WIDTH;
    shot.height = HEIGHT;
    shot.getContext('2d').putImageData(new ImageData(pixels, WIDTH, HEIGHT), 0, 0);
    return shot.toDataURL('image/png');
  },
  state(name = '') {
    return hasStarted() ? wasm.state(name) : null;
  },
  // The game played so far, or the last one, as --record writes it.
  recording() {
    return hasStarted() ? wasm.recording() : null;
  },
  audio() {
    return { samples: heard.samples, peak: heard.peak, rate: sampleRate, state: audioState() };
  },
};

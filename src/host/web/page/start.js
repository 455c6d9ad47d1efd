// The start: the program created with its arguments and output, the calls
// its host makes into the page (library.js), and its directory set up once
// its runtime is. The page's parts come in here, each with what it uses.
import createProgram from '../zizuvu.js';
import { startKeyChoice } from './keychoice.js';
import { gameOver } from './offer.js';
import { args, fast, writeScript } from './options.js';
import { draw, fit } from './picture.js';
import { begin, onEnded } from './program.js';
import { fetchRecording, prepare } from './replay.js';
import { play, sampleRate } from './sound.js';
import { TABLE, placeTable, saved } from './storage.js';
import { wait } from './wait.js';
import { attach, textAt } from './wasm.js';
import './gamepad.js';
import './pace.js';
import './panels.js';
import './pointer.js';
import './testing.js';

const settings = {
  arguments: args,
  sampleRate,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  page: { draw, play, wait, saved, gameOver: (pointer) => gameOver(textAt(pointer)), ended: onEnded },
  preRun: [fetchRecording],
  onRuntimeInitialized: () => {
    placeTable();
    prepare(TABLE);
    writeScript();
    startKeyChoice();
    begin();
  },
};
attach(settings);
createProgram(settings);

// The first fit, once the touch controls have taken their room or not.
fit();

// The site is kept for playing offline, by a worker that comes once the
// page has loaded, so that it never holds up the first picture; automation
// runs leave no worker.
if ('serviceWorker' in navigator && !fast) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('service-worker.js').catch(() => {});
  });
}

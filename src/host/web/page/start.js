// The start: the program's arguments and output, the calls its host makes
// into the page (library.js), and its directory set up once its runtime is.
(function (parts) {
  'use strict';
  const { args, writeScript } = parts.options;
  const { fit, draw } = parts.picture;
  const { wait } = parts.wait;
  const { begin, onEnded } = parts.program;
  const { play } = parts.sound;
  const { TABLE, placeTable, saved } = parts.storage;
  const { fetchRecording, prepare } = parts.replay;
  const { gameOver } = parts.offer;
  const { start: startKeyChoice } = parts.keyChoice;

  Module.arguments = args;
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.warn(text);
  Module.page = { draw, play, wait, saved, gameOver, ended: onEnded };
  (Module.preRun = Module.preRun || []).push(fetchRecording);
  Module.onRuntimeInitialized = () => {
    placeTable();
    prepare(TABLE);
    writeScript();
    startKeyChoice();
    begin();
  };

  // The first fit, once the touch controls have taken their room or not.
  fit();

  // The site is kept for playing offline, by a worker that comes once the
  // page has loaded, so that it never holds up the first picture; automation
  // runs leave no worker.
  if ('serviceWorker' in navigator && !parts.options.fast) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('service-worker.js').catch(() => {});
    });
  }
})((Module.pageParts = Module.pageParts || {}));

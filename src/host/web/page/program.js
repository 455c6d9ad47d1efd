// The program's life in the page: started once its runtime is up, running
// until it ends, started again by the "Start again" button or a new table;
// and told whether the page is in front.
(function (parts) {
  'use strict';
  const { canvas } = parts.picture;
  const { wakeForKey } = parts.wait;
  const endedBox = document.getElementById('ended');
  const restartButton = document.getElementById('restart');
  let running = false;
  let started = false; // the program has started: its functions may be called
  let resolveEnded;
  const ended = new Promise((resolve) => {
    resolveEnded = resolve;
  });

  function begin() {
    running = true;
    started = true;
    setActive();
  }

  function onEnded(code) {
    running = false;
    resolveEnded(code);
    endedBox.hidden = false;
    restartButton.focus();
  }

  function restart() {
    endedBox.hidden = true;
    running = true;
    canvas.focus();
    Module._zz_restart();
    wakeForKey();
  }

  function setActive() {
    if (started) {
      Module._zz_active(document.visibilityState === 'visible' && document.hasFocus() ? 1 : 0);
    }
  }

  window.addEventListener('focus', setActive);
  window.addEventListener('blur', setActive);
  document.addEventListener('visibilitychange', setActive);
  restartButton.addEventListener('click', restart);

  parts.program = {
    ended,
    begin,
    onEnded,
    restart,
    isRunning: () => running,
    hasStarted: () => started,
  };
})((Module.pageParts = Module.pageParts || {}));

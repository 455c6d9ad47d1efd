// The practice pace in the settings: game time at 50..100 % of real time,
// kept in the browser's storage. A new pace starts the program again at it.
(function (parts) {
  'use strict';
  const { pace, PACE_KEY, validPace } = parts.options;
  const { canvas } = parts.picture;
  const { say } = parts.status;
  const { restart, hasStarted } = parts.program;
  const field = document.getElementById('pace');

  function setPace() {
    const value = field.value.trim();
    const chosen = validPace(value);
    field.setAttribute('aria-invalid', String(chosen === null));
    if (chosen === null) {
      say(`"${value}" is no pace (a whole number 50..100); the pace is unchanged.`, true);
      return;
    }
    try {
      localStorage.setItem(PACE_KEY, String(chosen));
    } catch (error) {
      say('The browser would not keep the pace: ' + error.message, true);
      return;
    }
    Module._zz_pace(chosen);
    if (hasStarted()) restart();
    say(`Pace ${chosen} %: the program starts again at it.`);
  }

  field.value = validPace(pace) === null ? '100' : pace;
  field.addEventListener('change', setPace);
  field.addEventListener('keydown', (event) => {
    if (event.code === 'Escape' || event.code === 'Enter') canvas.focus();
  });
})((Module.pageParts = Module.pageParts || {}));

// The practice pace in the settings: game time at 50..100 % of real time,
// kept in the browser's storage. A new pace starts the program again at it.
import { pace } from './options.js';
import { validPace } from './pacecheck.js';
import { canvas } from './picture.js';
import { hasStarted, restart } from './program.js';
import { KEYS, keep } from './settings.js';
import { say } from './status.js';
import { setPace as tellProgram } from './wasm.js';

const field = document.getElementById('pace');

function setPace() {
  const value = field.value.trim();
  const chosen = validPace(value);
  field.setAttribute('aria-invalid', String(chosen === null));
  if (chosen === null) {
    say(`"${value}" is no pace (a whole number 50..100); the pace is unchanged.`, true);
    return;
  }
  const refused = keep(KEYS.pace, String(chosen));
  if (refused !== null) {
    say('The browser would not keep the pace: ' + refused, true);
    return;
  }
  tellProgram(chosen);
  if (hasStarted()) restart();
  say(`Pace ${chosen} %: the program starts again at it.`);
}

field.value = validPace(pace) === null ? '100' : pace;
field.addEventListener('change', setPace);
field.addEventListener('keydown', (event) => {
  if (event.code === 'Escape' || event.code === 'Enter') canvas.focus();
});

// The player's keys for the game's four: a field of key names for each in
// the settings, kept in the browser's storage and handed to the program,
// which puts the game's keys on them; "How to play" names the keys in force.
import { SETTINGS, keptLists, listsToKeep, packLists, readAnswer } from './keylists.js';
import { KEYS, keep, stored } from './settings.js';
import { chooseKeys } from './wasm.js';

const fields = SETTINGS.map((setting) => document.getElementById(setting));
const refusedLine = document.getElementById('keys-refused');
let ready = false; // whether the program can take the keys yet

// The program's answer to `lists`: the names in force for each game key,
// and the lines refused, as { setting: why }.
function choose(lists) {
  const { bytes, starts } = packLists(lists);
  return readAnswer(chooseKeys(bytes, starts));
}

function showInForce(names) {
  SETTINGS.forEach((setting, i) => {
    const help = document.getElementById('help-' + setting);
    help.replaceChildren(
      ...names[i]
        .split(', ')
        .filter(Boolean)
        .flatMap((name, n) => {
          const kbd = document.createElement('kbd');
          kbd.textContent = name;
          return n ? [document.createTextNode(', '), kbd] : [kbd];
        }),
    );
  });
}

// Hands the fields' lists to the program; a refused one is named in the
// panel and its game key keeps its own key. What is in force is kept.
function apply() {
  if (!ready) return;
  const lists = fields.map((field) => field.value.trim());
  const { names, refused } = choose(lists);
  SETTINGS.forEach((setting, i) => fields[i].setAttribute('aria-invalid', String(setting in refused)));
  refusedLine.textContent = Object.entries(refused)
    .map(([setting, why]) => `${labelOf(setting)}: ${why}; it keeps its own key.`)
    .join(' ');
  showInForce(names);
  const notKept = keep(KEYS.keys, JSON.stringify(listsToKeep(lists, refused)));
  if (notKept !== null) refusedLine.textContent += ' The browser would not keep the keys: ' + notKept;
}

function labelOf(setting) {
  return document.querySelector(`label[for="${setting}"]`).textContent.trim();
}

// Once the program can take them: the keys kept from before.
export function startKeyChoice() {
  keptLists(stored(KEYS.keys)).forEach((list, i) => {
    fields[i].value = list;
  });
  ready = true;
  apply();
}

for (const field of fields) field.addEventListener('change', apply);

// The player's keys for the game's four: a field of key names for each in
// the settings, kept in the browser's storage and handed to the program,
// which puts the game's keys on them; "How to play" names the keys in force.
(function (parts) {
  'use strict';
  const { textAt, withBytes } = parts.memory;
  const STORAGE_KEY = 'zizuvu.keys';
  const SETTINGS = ['key-left', 'key-right', 'key-pause', 'key-enter'];
  const fields = SETTINGS.map((setting) => document.getElementById(setting));
  const refusedLine = document.getElementById('keys-refused');
  let ready = false; // whether the program can take the keys yet

  function stored() {
    try {
      const keys = JSON.parse(localStorage.getItem(STORAGE_KEY) || '{}');
      return keys && typeof keys === 'object' ? keys : {};
    } catch (error) {
      return {};
    }
  }

  // The program's answer to `lists`: the names in force for each game key,
  // and the lines refused, as { setting: why }.
  function choose(lists) {
    const encoder = new TextEncoder();
    const pieces = lists.map((list) => encoder.encode(list + '\0'));
    const bytes = new Uint8Array(pieces.reduce((sum, piece) => sum + piece.length, 0));
    const starts = [];
    pieces.reduce((at, piece) => {
      bytes.set(piece, at);
      starts.push(at);
      return at + piece.length;
    }, 0);
    const answer = textAt(
      withBytes(bytes, (pointer) => Module._zz_choose_keys(...starts.map((start) => pointer + start))),
    ).split('\n');
    const refused = {};
    for (const line of answer.slice(SETTINGS.length)) {
      const colon = line.indexOf(': ');
      if (colon > 0) refused[line.slice(0, colon)] = line.slice(colon + 2);
    }
    return { names: answer.slice(0, SETTINGS.length), refused };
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
    const { names, refused } = choose(fields.map((field) => field.value.trim()));
    const keep = {};
    SETTINGS.forEach((setting, i) => {
      fields[i].setAttribute('aria-invalid', String(setting in refused));
      if (fields[i].value.trim() && !(setting in refused)) keep[setting] = fields[i].value.trim();
    });
    refusedLine.textContent = Object.entries(refused)
      .map(([setting, why]) => `${labelOf(setting)}: ${why}; it keeps its own key.`)
      .join(' ');
    showInForce(names);
    try {
      localStorage.setItem(STORAGE_KEY, JSON.stringify(keep));
    } catch (error) {
      refusedLine.textContent += ' The browser would not keep the keys: ' + error.message;
    }
  }

  function labelOf(setting) {
    return document.querySelector(`label[for="${setting}"]`).textContent.trim();
  }

  // Once the program can take them: the keys kept from before.
  function start() {
    const keys = stored();
    SETTINGS.forEach((setting, i) => {
      fields[i].value = typeof keys[setting] === 'string' ? keys[setting] : '';
    });
    ready = true;
    apply();
  }

  for (const field of fields) field.addEventListener('change', apply);

  parts.keyChoice = { start };
})((Module.pageParts = Module.pageParts || {}));

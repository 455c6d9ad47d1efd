// The player the page's games go under at a hall of fame: the name chosen in
// Settings and the key a hall gave the first time it saw the name, both kept
// in the browser's storage. The key shows only behind "Show key", so that a
// player can copy it to another device and paste it there.
import { canvas } from './picture.js';
import { isPlayerKey, validPlayerName } from './playercheck.js';
import { KEYS, keep, stored } from './settings.js';
import { say } from './status.js';

const nameField = document.getElementById('player-name');
const keyField = document.getElementById('player-key');
const showButton = document.getElementById('show-key');
let keyOfVisit = ''; // a key given while the browser keeps nothing

// The name the games go under, or ''.
export const playerName = () => validPlayerName(stored(KEYS.player) || '') || '';
// The player's key, or ''.
export function playerKey() {
  const key = stored(KEYS.playerKey) || keyOfVisit;
  return isPlayerKey(key) ? key : '';
}

// A key a hall made for the player: kept, unless the page has one already.
export function keepKey(key) {
  if (playerKey() || !isPlayerKey(key)) return;
  keyOfVisit = key;
  keyField.value = key;
  const refused = keep(KEYS.playerKey, key);
  if (refused !== null) say('The browser would not keep your player key: ' + refused, true);
}

function setName() {
  const value = nameField.value;
  const name = value.trim() === '' ? '' : validPlayerName(value);
  nameField.setAttribute('aria-invalid', String(name === null));
  if (name === null) {
    say(
      'A player name is 1 to 32 characters, none of them a control character; the name is unchanged.',
      true,
    );
    return;
  }
  const refused = keep(KEYS.player, name || null);
  if (refused !== null) {
    say('The browser would not keep the name: ' + refused, true);
    return;
  }
  nameField.value = name;
  say(name ? `Your games go to the hall of fame as ${name}.` : 'Your games go to the hall of fame unnamed.');
}

function setKey() {
  const key = keyField.value.trim().toLowerCase();
  const good = key === '' || isPlayerKey(key);
  keyField.setAttribute('aria-invalid', String(!good));
  if (!good) {
    say('A player key is 64 hexadecimal digits; the key is unchanged.', true);
    return;
  }
  const refused = keep(KEYS.playerKey, key || null);
  if (refused !== null) {
    say('The browser would not keep the key: ' + refused, true);
    return;
  }
  keyOfVisit = key;
  keyField.value = key;
  say(key ? 'Your games go with this key, as its player.' : 'The key is forgotten: a hall gives a new one.');
}

function showKey() {
  const shown = keyField.type === 'password';
  keyField.type = shown ? 'text' : 'password';
  showButton.setAttribute('aria-pressed', String(shown));
  showButton.textContent = shown ? 'Hide key' : 'Show key';
}

nameField.value = playerName();
keyField.value = playerKey();
nameField.addEventListener('change', setName);
keyField.addEventListener('change', setKey);
showButton.addEventListener('click', showKey);
// The fields are a form for the browser's password keeping alone: Enter
// sends nothing anywhere.
document.getElementById('player').addEventListener('submit', (event) => event.preventDefault());
for (const field of [nameField, keyField]) {
  field.addEventListener('keydown', (event) => {
    if (event.code === 'Escape' || event.code === 'Enter') canvas.focus();
  });
}

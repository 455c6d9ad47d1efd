// Where the hall of fame is: a server that replays recordings and ranks
// their games. The page asks one for its health at start, at the address in
// its settings (kept in the browser's storage) or, when zizuvu-server sent
// the page and marked it so, on the server's own origin; no answer, or
// another service's, and there is none. A page from any other host asks
// nothing.
import { fast, replay } from './options.js';
import { canvas } from './picture.js';
import { KEYS, keep, stored } from './settings.js';
import { say } from './status.js';

const HEALTH_SECONDS = 3;
const field = document.getElementById('hall-url');
let server = null; // the hall that answered, as an address without a trailing slash
let asked = 0; // counts the looks, so that only the latest one counts

// The address as the page keeps it, or null when it is no http(s) address.
function hallAddress(value) {
  try {
    const url = new URL(value);
    if (url.protocol !== 'http:' && url.protocol !== 'https:') return null;
    return (url.origin + url.pathname).replace(/\/+$/, '');
  } catch (error) {
    return null;
  }
}
const storedAddress = () => stored(KEYS.hall) || '';

function markedAddress() {
  const mark = document.querySelector('meta[name="zizuvu-hall"]');
  return (mark && hallAddress(new URL(mark.content, location.href).href)) || '';
}

async function look() {
  const mine = ++asked;
  server = null;
  const address = storedAddress() || markedAddress();
  if (!address) return;
  try {
    const response = await fetch(address + '/api/v1/health', {
      signal: AbortSignal.timeout(HEALTH_SECONDS * 1000),
    });
    const health = await response.json();
    if (mine === asked && response.ok && health.service === 'zizuvu-hall') server = address;
  } catch (error) {
    // No hall of fame there.
  }
}

function setAddress() {
  const value = field.value.trim();
  const address = value ? hallAddress(value) : '';
  field.setAttribute('aria-invalid', String(address === null));
  if (address === null) {
    say(`"${value}" is not an http or https address; the hall of fame is unchanged.`, true);
    return;
  }
  const refused = keep(KEYS.hall, address || null);
  if (refused !== null) {
    say('The browser would not keep the address: ' + refused, true);
    return;
  }
  field.value = address;
  look();
}

field.value = storedAddress();
field.addEventListener('change', setAddress);
field.addEventListener('keydown', (event) => {
  if (event.code === 'Escape' || event.code === 'Enter') canvas.focus();
});
// A replay or an automation run has no game of the player's to offer.
if (!fast && replay === null) look();

// The hall that answered, as an address without a trailing slash, or null.
export const hallServer = () => server;

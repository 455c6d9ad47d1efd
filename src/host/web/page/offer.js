// After each game over, with a hall of fame found (hall.js), a bar under
// the picture offers the game's recording to it while play goes on; only
// the player's click sends it. Alt+H takes the keyboard to the bar, Esc
// back to the game. The game goes under the player's name and key
// (player.js). What the server says is shown as text, never as markup.
import { hallServer as server } from './hall.js';
import { canvas } from './picture.js';
import { keepKey, playerKey, playerName } from './player.js';
import { playerHeaders, validPlayerName } from './playercheck.js';

const SEND_SECONDS = 60;
const bar = document.getElementById('hall');
const text = document.getElementById('hall-text');
const links = document.getElementById('hall-links');
const submitButton = document.getElementById('hall-submit');
const closeButton = document.getElementById('hall-close');
let recording = null; // the game on offer
let sentTo = null; // the hall it went to

function show(message, bad) {
  text.textContent = message;
  text.className = bad ? 'bad' : '';
}
// A link to an address the server gave, when it is an http(s) one.
function link(label, address) {
  let url;
  try {
    url = new URL(address, sentTo + '/');
  } catch (error) {
    return;
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return;
  const anchor = document.createElement('a');
  anchor.textContent = label;
  anchor.href = url.href;
  anchor.target = '_blank';
  anchor.rel = 'noopener';
  links.append(anchor);
}
function close() {
  bar.hidden = true;
  recording = null;
  canvas.focus();
}

// From the host: `text` is the recording cut at the game's end.
export function gameOver(text) {
  if (!server()) return;
  recording = text;
  const name = playerName();
  show(name ? `Submit this game to the hall of fame as ${name}?` : 'Submit this game to the hall of fame?');
  links.replaceChildren();
  submitButton.hidden = false;
  closeButton.textContent = 'Not now';
  bar.hidden = false;
}

// The player the answer stored the run under, when it names one as a hall does.
function playerOf(body) {
  const player = body.player;
  const name = player && typeof player.name === 'string' ? validPlayerName(player.name) : null;
  return name === null ? null : { name, url: player.url };
}

// The board the run ranks on, by the pace and speed the answer names;
// without them, the hall's front page.
function boardAddress(body) {
  const known = Number.isInteger(body.board) && (body.speed === 'normal' || body.speed === 'fast');
  return known ? `${sentTo}/?pace=${body.board}&speed=${body.speed}` : sentTo + '/';
}

function told(status, body) {
  if ((status === 200 || status === 201) && body) {
    const player = playerOf(body);
    const as = player ? ` as ${player.name}` : '';
    if (player && typeof body.playerKey === 'string') keepKey(body.playerKey);
    show(
      typeof body.rank !== 'number'
        ? `Sent${as}; no game in it was ranked.`
        : `Rank ${body.rank} on the board${as} \u2014 score ${body.score}`,
    );
    link('The board', boardAddress(body));
    if (typeof body.url === 'string') link('This run', body.url);
    if (player && typeof player.url === 'string') link('Player page', player.url);
    return;
  }
  const why = body && typeof body.message === 'string' ? body.message : `the hall of fame answered ${status}`;
  show(`Not ranked: ${why}`, true);
}

async function submit(event) {
  const sent = recording;
  if (sent === null) return;
  recording = null;
  sentTo = server();
  submitButton.hidden = true;
  closeButton.textContent = 'Close';
  show('Sending\u2026');
  try {
    const response = await fetch(sentTo + '/api/v1/runs', {
      method: 'POST',
      body: sent,
      headers: { 'Content-Type': 'text/plain', ...playerHeaders(playerName(), playerKey()) },
      signal: AbortSignal.timeout(SEND_SECONDS * 1000),
    });
    const body = await response.json().catch(() => null);
    told(response.status, body);
  } catch (error) {
    show(`The hall of fame did not answer: ${error.message}`, true);
  }
  // A click with the mouse leaves the keys to the game; from the keyboard,
  // the keyboard stays in the bar.
  (event.detail === 0 ? closeButton : canvas).focus();
}

// Alt+H, which the game ignores, takes the keyboard to the bar.
window.addEventListener('keydown', (event) => {
  if (bar.hidden || !event.altKey || event.ctrlKey || event.code !== 'KeyH') return;
  event.preventDefault();
  (submitButton.hidden ? closeButton : submitButton).focus();
});
submitButton.addEventListener('click', submit);
closeButton.addEventListener('click', close);
bar.addEventListener('keydown', (event) => {
  if (event.code === 'Escape') close();
});

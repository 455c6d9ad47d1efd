// The hall of fame: a server that replays recordings and ranks their games.
// The page looks for one at start, on its own origin or at the address in
// its settings, and after each game over offers the game's recording to it
// in a bar under the picture; only the player's click sends it. What the
// server says is shown as text, never as markup.
(function (parts) {
  'use strict';
  const { fast, replay } = parts.options;
  const { canvas } = parts.picture;
  const { say } = parts.status;
  const { textAt } = parts.memory;
  const STORAGE_KEY = 'zizuvu.hall';
  const HEALTH_SECONDS = 3;
  const SEND_SECONDS = 60;
  const bar = document.getElementById('hall');
  const text = document.getElementById('hall-text');
  const links = document.getElementById('hall-links');
  const submitButton = document.getElementById('hall-submit');
  const closeButton = document.getElementById('hall-close');
  const field = document.getElementById('hall-url');
  let server = null;  // the hall that answered, as an address without a trailing slash
  let recording = null;  // the game on offer
  let asked = 0;  // counts the looks, so that only the latest one counts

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
  function storedAddress() {
    try {
      return localStorage.getItem(STORAGE_KEY) || '';
    } catch (error) {
      return '';
    }
  }

  async function look() {
    const mine = ++asked;
    server = null;
    const address = storedAddress() || (/^https?:$/.test(location.protocol) ? location.origin : '');
    if (!address) return;
    try {
      const response = await fetch(address + '/api/v1/health',
        { signal: AbortSignal.timeout(HEALTH_SECONDS * 1000) });
      const health = await response.json();
      if (mine === asked && response.ok && health.service === 'zizuvu-hall') server = address;
    } catch (error) {
      // No hall of fame there: the page offers nothing.
    }
  }

  function show(message, bad) {
    text.textContent = message;
    text.className = bad ? 'bad' : '';
  }
  // An address the server gave, kept only when it is an http(s) one.
  function link(label, address) {
    const url = new URL(address, server + '/');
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

  function gameOver(pointer) {
    if (!server || fast || replay !== null) return;
    recording = textAt(pointer);
    show('Submit this game to the hall of fame?');
    links.replaceChildren();
    submitButton.hidden = false;
    closeButton.textContent = 'Not now';
    bar.hidden = false;
  }

  function told(status, body) {
    if ((status === 200 || status === 201) && body) {
      show(typeof body.rank !== 'number' ? 'Sent; no game in it was ranked.'
        : `Rank ${body.rank} on the board \u2014 score ${body.score}`);
      link('The board', server + '/');
      if (typeof body.url === 'string') link('This run', body.url);
      return;
    }
    const why = body && typeof body.message === 'string' ? body.message
      : `the hall of fame answered ${status}`;
    show(`Not ranked: ${why}`, true);
  }

  async function submit(event) {
    const sent = recording;
    if (sent === null) return;
    recording = null;
    submitButton.hidden = true;
    closeButton.textContent = 'Close';
    show('Sending\u2026');
    try {
      const response = await fetch(server + '/api/v1/runs', {
        method: 'POST', body: sent, headers: { 'Content-Type': 'text/plain' },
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

  function setAddress() {
    const value = field.value.trim();
    const address = value ? hallAddress(value) : '';
    field.setAttribute('aria-invalid', String(address === null));
    if (address === null) {
      say(`"${value}" is not an http or https address; the hall of fame is unchanged.`, true);
      return;
    }
    try {
      if (address) localStorage.setItem(STORAGE_KEY, address); else localStorage.removeItem(STORAGE_KEY);
    } catch (error) {
      say('The browser would not keep the address: ' + error.message, true);
      return;
    }
    field.value = address;
    look();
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
  field.value = storedAddress();
  field.addEventListener('change', setAddress);
  field.addEventListener('keydown', (event) => {
    if (event.code === 'Escape' || event.code === 'Enter') canvas.focus();
  });
  if (!fast && replay === null) look();

  parts.hall = { gameOver };
})(Module.pageParts = Module.pageParts || {});

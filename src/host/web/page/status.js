// The status line at the end of the bar: a hint that stays until what it
// asks for is done, or news (a confirmation or, in red, what went wrong)
// that goes after a while so that it never tells of an old event.
const NEWS_SECONDS = 8;
const message = document.getElementById('message');
let hint = '';
let timer = 0;
let news = false;

function show(text, kind) {
  message.textContent = text;
  message.className = kind;
}
export function say(text, bad) {
  clearTimeout(timer);
  news = true;
  show(text, bad ? 'bad' : '');
  timer = setTimeout(() => {
    news = false;
    show(hint, 'hint');
  }, NEWS_SECONDS * 1000);
}
// The hint shown whenever there is no news; '' for none.
export function setHint(text) {
  hint = text;
  if (!news) show(hint, 'hint');
}

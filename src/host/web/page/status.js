// The status line at the end of the bar: a hint, a confirmation or, in red,
// what went wrong.
(function (parts) {
  'use strict';
  const message = document.getElementById('message');

  function say(text, bad) {
    message.textContent = text;
    message.classList.toggle('bad', !!bad);
  }
  function saying() {
    return message.textContent;
  }

  parts.status = { say, saying };
})(Module.pageParts = Module.pageParts || {});

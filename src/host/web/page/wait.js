// Waiting in the page: the program's Sync and Idle hand control back here
// and are woken after their time, or by a key when they wait for one.
(function (parts) {
  'use strict';
  // A message to itself wakes a wait of no time sooner than a timer would.
  const channel = new MessageChannel();
  let wakeOnKey = null;

  function wait(milliseconds, onKey, wakeUp) {
    let woken = false;
    let timer = 0;
    const wake = () => {
      if (woken) return;
      woken = true;
      clearTimeout(timer);
      if (wakeOnKey === wake) wakeOnKey = null;
      wakeUp();
    };
    if (milliseconds === 0) {
      channel.port1.onmessage = wake;
      channel.port2.postMessage(0);
    } else {
      timer = setTimeout(wake, milliseconds);
    }
    if (onKey) wakeOnKey = wake;
  }

  // Ends a wait that a key may end, once the key's handler has returned.
  function wakeForKey() {
    const wake = wakeOnKey;
    if (wake) Promise.resolve().then(wake);
  }

  parts.wait = { wait, wakeForKey };
})(Module.pageParts = Module.pageParts || {});

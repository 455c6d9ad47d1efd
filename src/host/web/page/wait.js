// Waiting in the page: the program's Sync and Idle hand control back here
// and are woken after their time, or by a key when they wait for one. A
// wait shorter than a frame ends with the next animation frame, which is
// when a picture can be seen anyway: the game then plays the steps that
// are due, and the page wakes once a frame rather than once a step.

// A message to itself wakes a wait of no time sooner than a timer would.
const channel = new MessageChannel();
const FRAME_MILLISECONDS = 17;
let wakeOnKey = null;

export function wait(milliseconds, onKey, wakeUp) {
  let woken = false;
  let timer = 0,
    frame = 0;
  const wake = () => {
    if (woken) return;
    woken = true;
    clearTimeout(timer);
    cancelAnimationFrame(frame);
    if (wakeOnKey === wake) wakeOnKey = null;
    wakeUp();
  };
  if (milliseconds === 0) {
    channel.port1.onmessage = wake;
    channel.port2.postMessage(0);
  } else if (milliseconds <= FRAME_MILLISECONDS && document.visibilityState === 'visible') {
    frame = requestAnimationFrame(wake);
  } else {
    timer = setTimeout(wake, milliseconds);
  }
  if (onKey) wakeOnKey = wake;
}

// Ends a wait that a key may end, once the key's handler has returned.
export function wakeForKey() {
  const wake = wakeOnKey;
  if (wake) Promise.resolve().then(wake);
}

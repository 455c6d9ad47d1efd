// The page around the browser host: the canvas, the keyboard and touch
// controls, Web Audio, HIGH.DAT in the browser's storage, and the test
// interface window.zizuvu. Runs before the program starts.
(function () {
  'use strict';
  const WIDTH = 640, HEIGHT = 350;
  const STORAGE_KEY = 'zizuvu.HIGH.DAT';
  const TABLE = '/play/HIGH.DAT';
  const query = new URLSearchParams(location.search);
  const fast = query.get('fast') === '1';
  const $ = (id) => document.getElementById(id);

  // Physical keys by KeyboardEvent.code, as USB HID usages: the numbers the
  // shared key table (src/host/KeyTable.h) knows them by.
  const USAGE = { Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45,
    Equal: 46, BracketLeft: 47, BracketRight: 48, Backslash: 49, Semicolon: 51, Quote: 52,
    Backquote: 53, Comma: 54, Period: 55, Slash: 56, Insert: 73, Home: 74, PageUp: 75,
    Delete: 76, End: 77, PageDown: 78, ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81,
    ArrowUp: 82, NumpadDivide: 84, NumpadMultiply: 85, NumpadSubtract: 86, NumpadAdd: 87,
    NumpadEnter: 88, Numpad0: 98, NumpadDecimal: 99, IntlBackslash: 100 };
  for (let i = 0; i < 26; ++i) USAGE['Key' + String.fromCharCode(65 + i)] = 4 + i;
  for (let i = 1; i <= 9; ++i) { USAGE['Digit' + i] = 29 + i; USAGE['Numpad' + i] = 88 + i; }
  USAGE.Digit0 = 39;
  for (let i = 1; i <= 12; ++i) USAGE['F' + i] = 57 + i;
  const LEFT = USAGE.ArrowLeft, RIGHT = USAGE.ArrowRight, SPACE = USAGE.Space;
  // Keys that would scroll or leave the page.
  const NO_DEFAULT = new Set(['Space', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight',
    'PageUp', 'PageDown', 'Home', 'End', 'Tab', 'Backspace', 'Enter', 'Escape']);

  // --- picture: a 640 x 350 canvas of the machine's pixels, scaled by whole
  // pixels onto the visible canvas, which the browser then scales smoothly to
  // the 4:3 box that fits the page.
  const canvas = $('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const picture = document.createElement('canvas');
  picture.width = WIDTH;
  picture.height = HEIGHT;
  const pictureContext = picture.getContext('2d', { alpha: false });
  let image = null;
  let scaleX = 1, scaleY = 1;
  let drawn = false;

  function fit() {
    const stage = $('stage');
    const width = Math.max(1, Math.min(stage.clientWidth, stage.clientHeight * 4 / 3));
    const height = width * 3 / 4;
    const ratio = window.devicePixelRatio || 1;
    scaleX = Math.max(1, Math.floor(width * ratio / WIDTH));
    scaleY = Math.max(1, Math.floor(height * ratio / HEIGHT));
    canvas.width = WIDTH * scaleX;
    canvas.height = HEIGHT * scaleY;
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, 0, canvas.width, canvas.height);
  }

  function draw(rgba, x, y, w, h) {
    if (!image || image.data.buffer !== HEAPU8.buffer || image.pointer !== rgba) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, WIDTH * HEIGHT * 4),
        WIDTH, HEIGHT);
      image.pointer = rgba;
    }
    pictureContext.putImageData(image, 0, 0, x, y, w, h);
    context.drawImage(picture, x, y, w, h, x * scaleX, y * scaleY, w * scaleX, h * scaleY);
    if (!drawn) {
      drawn = true;
      window.zizuvu.firstFrame = performance.now();
    }
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  // --- sound: the program's samples go to an audio worklet that keeps a
  // short queue: it starts playing at 16 ms queued and cuts the queue back
  // when it grows past 40 ms, so what is heard follows the game closely.
  const WORKLET = `
    class Speaker extends AudioWorkletProcessor {
      constructor() {
        super();
        this.queue = new Float32Array(sampleRate);
        this.read = 0; this.count = 0; this.playing = false;
        this.start = Math.round(sampleRate * 0.016);
        this.most = Math.round(sampleRate * 0.040);
        this.keep = Math.round(sampleRate * 0.024);
        this.port.onmessage = (event) => this.add(event.data);
      }
      add(samples) {
        const size = this.queue.length;
        for (let i = 0; i < samples.length; ++i) {
          this.queue[(this.read + this.count) % size] = samples[i];
          if (this.count < size) ++this.count; else this.read = (this.read + 1) % size;
        }
        if (this.count > this.most) {
          this.read = (this.read + this.count - this.keep) % size;
          this.count = this.keep;
        }
      }
      process(inputs, outputs) {
        const out = outputs[0][0];
        if (!this.playing && this.count >= this.start) this.playing = true;
        for (let i = 0; i < out.length; ++i) {
          if (this.playing && this.count > 0) {
            out[i] = this.queue[this.read];
            this.read = (this.read + 1) % this.queue.length;
            --this.count;
          } else {
            out[i] = 0;
            this.playing = false;
          }
        }
        return true;
      }
    }
    registerProcessor('zizuvu-speaker', Speaker);`;
  let audio = null, speaker = null, muted = false;
  const heard = { samples: 0, peak: 0 };
  if (!fast && window.AudioContext) {
    audio = new AudioContext({ latencyHint: 'interactive' });
    Module.sampleRate = audio.sampleRate;
    const url = URL.createObjectURL(new Blob([WORKLET], { type: 'text/javascript' }));
    audio.audioWorklet.addModule(url).then(() => {
      speaker = new AudioWorkletNode(audio, 'zizuvu-speaker', { outputChannelCount: [1] });
      speaker.connect(audio.destination);
    }).catch((error) => say('No sound: ' + error.message, true));
  } else {
    Module.sampleRate = 48000;
  }

  function startSound() {
    if (audio && audio.state === 'suspended') {
      audio.resume().then(() => { if ($('message').textContent.startsWith('Press')) say(''); });
    }
  }

  function play(pointer, count) {
    if (!speaker || audio.state !== 'running') return;
    const samples = new Float32Array(count);
    let peak = heard.peak;
    for (let i = 0; i < count; ++i) {
      const s = HEAP16[(pointer >> 1) + i] / 32768;
      samples[i] = s;
      peak = Math.max(peak, Math.abs(s));
    }
    heard.samples += count;
    heard.peak = peak;
    speaker.port.postMessage(samples, [samples.buffer]);
  }

  function toggleMute() {
    if (started) Module._zz_mute();
    muted = !muted;
    $('mute').textContent = muted ? 'Unmute' : 'Mute';
  }

  // --- waiting in the page: the program's Sync and Idle come back here.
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
  function wakeForKey() {
    const wake = wakeOnKey;
    if (wake) Promise.resolve().then(wake);
  }

  // --- keys
  function keyDown(usage, text, ctrl, alt, numLock) {
    startSound();
    if (!running) return false;
    const taken = Module._zz_key_down(usage, text, ctrl, alt, numLock) !== 0;
    if (taken) wakeForKey();
    return taken;
  }
  function keyUp(usage) {
    if (started) Module._zz_key_up(usage);
  }
  function pressBreak() {
    startSound();
    if (!running) return;
    Module._zz_break();
    wakeForKey();
  }

  function onKeyDown(event) {
    startSound();
    if (!running) return;
    const code = event.code;
    if ((event.altKey && (code === 'Enter' || code === 'NumpadEnter')) || code === 'F11') {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (event.ctrlKey && (code === 'Pause' || event.key === 'Cancel')) {
      event.preventDefault();
      if (!event.repeat) pressBreak();
      return;
    }
    if (event.ctrlKey && code === 'F8') {
      event.preventDefault();
      if (!event.repeat) toggleMute();
      return;
    }
    const usage = USAGE[code] || 0;
    const key = event.key;
    const text = [...key].length === 1 ? key.codePointAt(0) : 0;
    if (event.repeat) {  // the program repeats keys itself
      if (usage || text || NO_DEFAULT.has(code)) event.preventDefault();
      return;
    }
    const taken = keyDown(usage, text, event.ctrlKey ? 1 : 0, event.altKey ? 1 : 0,
      event.getModifierState('NumLock') ? 1 : 0);
    if (taken || NO_DEFAULT.has(code)) event.preventDefault();
  }
  function onKeyUp(event) {
    keyUp(USAGE[event.code] || 0);
  }

  // --- touch: the halves below the picture are Left and Right, a tap on
  // the picture is Space, the buttons Esc and Enter; a name comes from the
  // device's own keyboard.
  function holdPad(pad, usage) {
    // Touch events, not pointer events: a long press must not turn into the
    // browser's own gesture and cancel the hold.
    const hold = (event) => {
      event.preventDefault();
      if (pad.classList.contains('held')) return;
      pad.classList.add('held');
      keyDown(usage, 0, 0, 0, 0);
    };
    const release = (event) => {
      event.preventDefault();
      if (event.touches && [...event.touches].some((t) => t.target === pad)) return;
      pad.classList.remove('held');
      keyUp(usage);
    };
    pad.addEventListener('touchstart', hold);
    pad.addEventListener('touchend', release);
    pad.addEventListener('touchcancel', release);
    pad.addEventListener('mousedown', hold);
    pad.addEventListener('mouseup', release);
    pad.addEventListener('mouseleave', (event) => {
      if (pad.classList.contains('held')) release(event);
    });
  }
  function tap(usage, text) {
    keyDown(usage, text, 0, 0, 0);
    keyUp(usage);
  }

  // --- HIGH.DAT: the program reads and writes it in its own directory; the
  // page keeps a copy in the browser's storage, byte for byte.
  function storedTable() {
    try {
      const text = localStorage.getItem(STORAGE_KEY);
      if (!text) return null;
      return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    } catch (error) {
      return null;
    }
  }
  function storeTable(bytes) {
    try {
      localStorage.setItem(STORAGE_KEY, btoa(String.fromCharCode(...bytes)));
    } catch (error) {
      say('The browser would not keep HIGH.DAT: ' + error.message, true);
    }
  }
  function saved() {
    storeTable(FS.readFile(TABLE));
  }
  function download() {
    const blob = new Blob([FS.readFile(TABLE)], { type: 'application/octet-stream' });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'HIGH.DAT';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }
  async function upload(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const size = Module._zz_table_size();
    if (bytes.length !== size) {
      say(`"${file.name}" is not a high-score table (${bytes.length} bytes, not ${size}); ` +
        'the table was kept.', true);
      return;
    }
    FS.writeFile(TABLE, bytes);
    storeTable(bytes);
    say(`Loaded "${file.name}"; the game starts again with it.`);
    restart();
  }

  // --- the program's end and a new start
  let running = false;
  let started = false;  // the program has started: its functions may be called
  let resolveEnded;
  const ended = new Promise((resolve) => { resolveEnded = resolve; });
  function onEnded(code) {
    running = false;
    resolveEnded(code);
    $('ended').hidden = false;
    $('restart').focus();
  }
  function restart() {
    $('ended').hidden = true;
    running = true;
    canvas.focus();
    Module._zz_restart();
    wakeForKey();
  }

  function say(text, bad) {
    $('message').textContent = text;
    $('message').classList.toggle('bad', !!bad);
  }

  function setActive() {
    if (started) {
      Module._zz_active(document.visibilityState === 'visible' && document.hasFocus() ? 1 : 0);
    }
  }

  // --- the test interface: the same contract as --headless.
  function setName(name) {
    const bytes = new TextEncoder().encode(name.slice(0, 200));
    const pointer = Module._zz_name();
    HEAPU8.set(bytes, pointer);
    HEAPU8[pointer + bytes.length] = 0;
  }
  window.zizuvu = {
    ended,
    firstFrame: null,
    screenshot(name = '') {
      if (!started) return null;
      setName(name);
      const pointer = Module._zz_picture();
      if (!pointer) return null;
      const shot = document.createElement('canvas');
      shot.width = WIDTH;
      shot.height = HEIGHT;
      shot.getContext('2d').putImageData(new ImageData(
        new Uint8ClampedArray(HEAPU8.buffer, pointer, WIDTH * HEIGHT * 4).slice(), WIDTH, HEIGHT),
        0, 0);
      return shot.toDataURL('image/png');
    },
    state(name = '') {
      if (!started) return null;
      setName(name);
      const pointer = Module._zz_state();
      return new TextDecoder().decode(HEAPU8.subarray(pointer, HEAPU8.indexOf(0, pointer)));
    },
    audio() {
      return { samples: heard.samples, peak: heard.peak, rate: Module.sampleRate };
    },
  };

  const args = [];
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  if (query.has('keys')) args.push('--keys', '/keys.txt');
  if (fast) args.push('--headless');
  Module.arguments = args;
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.warn(text);
  Module.page = { draw, play, wait, saved, ended: onEnded };
  Module.onRuntimeInitialized = () => {
    FS.mkdir('/play');
    FS.chdir('/play');
    const stored = storedTable();
    FS.writeFile(TABLE, stored && stored.length === Module._zz_table_size()
      ? stored : FS.readFile('/defaults/HIGH.DAT'));
    if (query.has('keys')) FS.writeFile('/keys.txt', query.get('keys'));
    running = true;
    started = true;
    setActive();
  };

  window.addEventListener('keydown', onKeyDown);
  window.addEventListener('keyup', onKeyUp);
  window.addEventListener('pointerdown', startSound);
  window.addEventListener('touchstart', () => document.body.classList.add('touch'),
    { passive: true });
  new ResizeObserver(fit).observe($('stage'));
  window.addEventListener('focus', setActive);
  window.addEventListener('blur', setActive);
  document.addEventListener('visibilitychange', setActive);
  if (matchMedia('(pointer: coarse)').matches) document.body.classList.add('touch');
  fit();

  holdPad($('left'), LEFT);
  holdPad($('right'), RIGHT);
  canvas.addEventListener('pointerdown', (event) => {
    if (event.pointerType !== 'mouse') tap(SPACE, 32);
  });
  for (const button of document.querySelectorAll('#touch button[data-key]')) {
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      tap(Number(button.dataset.key), 0);
    });
  }
  const typing = $('typing');
  $('keyboard').addEventListener('click', () => typing.focus());
  typing.addEventListener('beforeinput', (event) => {
    event.preventDefault();
    if (event.inputType === 'deleteContentBackward') tap(USAGE.Backspace, 0);
    for (const character of event.data || '') tap(0, character.codePointAt(0));
  });
  $('break').addEventListener('click', pressBreak);
  $('mute').addEventListener('click', toggleMute);
  $('fullscreen').addEventListener('click', toggleFullscreen);
  $('download').addEventListener('click', download);
  $('upload').addEventListener('click', () => $('file').click());
  $('file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (file) upload(file);
  });
  $('restart').addEventListener('click', restart);
})();

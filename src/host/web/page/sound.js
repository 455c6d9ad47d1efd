// The sound: the program's samples go to an audio worklet that keeps a
// short queue: it starts playing at 16 ms queued and cuts the queue back
// when it grows past 40 ms, so what is heard follows the game closely.
// Browsers start sound only after a key or a tap.
(function (parts) {
  'use strict';
  const { fast } = parts.options;
  const { say, saying } = parts.status;
  const { hasStarted } = parts.program;
  const muteButton = document.getElementById('mute');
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
  const heard = { samples: 0, peak: 0 };  // what was sent to the worklet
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
      audio.resume().then(() => { if (saying().startsWith('Press')) say(''); });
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
    if (hasStarted()) Module._zz_mute();
    muted = !muted;
    muteButton.textContent = muted ? 'Unmute' : 'Mute';
  }

  window.addEventListener('pointerdown', startSound);
  muteButton.addEventListener('click', toggleMute);

  parts.sound = { heard, startSound, play, toggleMute };
})(Module.pageParts = Module.pageParts || {});

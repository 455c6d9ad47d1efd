// The sound: the program's samples go to an audio worklet that keeps a
// short queue: it starts playing at 16 ms queued and cuts the queue back
// when it grows past 40 ms, so what is heard follows the game closely.
// Browsers start sound only after a key or a tap; until then a hint asks
// for one. Sound that is not heard (a while of silence, or the page hidden)
// suspends the audio context, and the next tone resumes it.
import { fast } from './options.js';
import { hasStarted } from './program.js';
import { say, setHint } from './status.js';
import { samplesAt, toggleMute as tellProgram } from './wasm.js';

const SILENCE_SECONDS = 2;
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
let audio = null,
  speaker = null,
  muted = false;
let unlocked = false; // a key or tap has let the sound start
let silentSamples = 0;
let resting = false; // suspended for want of sound to play
export const heard = { samples: 0, peak: 0 }; // what was sent to the worklet
if (!fast && window.AudioContext) {
  audio = new AudioContext({ latencyHint: 'interactive' });
  const url = URL.createObjectURL(new Blob([WORKLET], { type: 'text/javascript' }));
  audio.audioWorklet
    .addModule(url)
    .then(() => {
      speaker = new AudioWorkletNode(audio, 'zizuvu-speaker', { outputChannelCount: [1] });
      speaker.connect(audio.destination);
    })
    .catch((error) => say('No sound: ' + error.message, true));
  setHint('Press a key or tap the page to hear the sound.');
}
// The rate the program makes its samples at: the sound's own, when there is sound.
export const sampleRate = audio ? audio.sampleRate : 48000;

function rest() {
  if (resting) return;
  resting = true;
  audio.suspend().catch(() => {});
}
function resume() {
  if (!resting && audio.state !== 'suspended') return;
  resting = false;
  audio.resume().catch(() => {});
}
export function startSound() {
  if (!audio || unlocked) return;
  unlocked = true;
  resume();
  setHint('');
}

// From the host: `count` samples at `pointer` in the program's memory.
export function play(pointer, count) {
  if (!speaker || !unlocked) return;
  const played = samplesAt(pointer, count);
  let loudest = 0;
  for (let i = 0; i < count; ++i) loudest = Math.max(loudest, Math.abs(played[i]));
  silentSamples = loudest === 0 ? silentSamples + count : 0;
  if (silentSamples > SILENCE_SECONDS * sampleRate) rest();
  if (loudest === 0 && resting) return;
  resume();
  const samples = new Float32Array(count);
  for (let i = 0; i < count; ++i) samples[i] = played[i] / 32768;
  heard.samples += count;
  heard.peak = Math.max(heard.peak, loudest / 32768);
  speaker.port.postMessage(samples, [samples.buffer]);
}

export function toggleMute() {
  if (hasStarted()) tellProgram();
  muted = !muted;
  muteButton.textContent = muted ? 'Sound on' : 'Sound off';
}

window.addEventListener('pointerdown', startSound);
document.addEventListener('visibilitychange', () => {
  if (audio && document.visibilityState === 'hidden') rest();
});
muteButton.addEventListener('click', toggleMute);

export const audioState = () => (audio ? audio.state : 'none');

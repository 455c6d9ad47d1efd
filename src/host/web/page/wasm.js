// The one caller of the program's WebAssembly: its exported functions, its
// memory and its files. The rest of the page asks here, in the page's own
// terms (numbers, text, bytes), and never reaches into the program itself.
let program = null; // the emscripten module, once created

// The object emscripten creates the program on (start.js hands it its
// arguments, output, sample rate and the calls its host makes into the
// page), which holds the program's exports once it is up.
export function attach(module) {
  program = module;
}

// A C string in the program's memory, as text.
export function textAt(pointer) {
  const heap = program.HEAPU8;
  return new TextDecoder().decode(heap.subarray(pointer, heap.indexOf(0, pointer)));
}
// What `call(pointer, length)` returns, with `bytes` at `pointer` meanwhile.
function withBytes(bytes, call) {
  const pointer = program._malloc(Math.max(1, bytes.length));
  program.HEAPU8.set(bytes, pointer);
  try {
    return call(pointer, bytes.length);
  } finally {
    program._free(pointer);
  }
}
// `text` as the program's C string, lent to one call.
function withText(text, call) {
  return withBytes(new TextEncoder().encode(text + '\0'), call);
}

// Whether the program took the key.
export const keyDown = (usage, text, ctrl, alt, numLock) =>
  program._zz_key_down(usage, text, ctrl, alt, numLock) !== 0;
export const keyUp = (usage) => program._zz_key_up(usage);
// The picture's column under the pointer, or -1 once it lets go.
export const pointTo = (column) => program._zz_pointer(column);
export const pressBreak = () => program._zz_break();
export const setActive = (active) => program._zz_active(active ? 1 : 0);
export const toggleMute = () => program._zz_mute();
export const setSpeed = (times) => program._zz_speed(times);
export const setHold = (held) => program._zz_hold(held ? 1 : 0);
export const restart = () => program._zz_restart();
export const setPace = (percent) => program._zz_pace(percent);

// The game played so far, or the last one, as --record writes it.
export const recording = () => textAt(program._zz_recording());
// A recording's check lines as the program reads them, or null when it is none.
export const recordingChecks = (text) =>
  JSON.parse(textAt(withText(text, (pointer) => program._zz_recording_checks(pointer))));
// The games a replay held: [{ score, level, us }].
export const games = () => JSON.parse(textAt(program._zz_games()));
// Why `bytes` are not a table the game could have written, or ''.
export const tableFault = (bytes) =>
  textAt(withBytes(bytes, (pointer, length) => program._zz_table_fault(pointer, length)));
// The program's answer to the key lists `bytes` holds, a C string at each of `starts`.
export const chooseKeys = (bytes, starts) =>
  textAt(withBytes(bytes, (pointer) => program._zz_choose_keys(...starts.map((start) => pointer + start))));

// The name a script took a picture or a state under; '' for the latest.
function setName(name) {
  const bytes = new TextEncoder().encode(name.slice(0, 200));
  const pointer = program._zz_name();
  program.HEAPU8.set(bytes, pointer);
  program.HEAPU8[pointer + bytes.length] = 0;
}
// The picture as RGBA bytes of its own, or null when there is none yet.
export function picture(name, size) {
  setName(name);
  const pointer = program._zz_picture();
  return pointer ? new Uint8ClampedArray(program.HEAPU8.buffer, pointer, size).slice() : null;
}
// The state as --headless writes it.
export function state(name) {
  setName(name);
  return textAt(program._zz_state());
}

// The `size` bytes of the picture the host draws from, seen in place.
export const pixelsAt = (pointer, size) => new Uint8ClampedArray(program.HEAPU8.buffer, pointer, size);
// The `count` samples the host plays, seen in place.
export const samplesAt = (pointer, count) => program.HEAP16.subarray(pointer >> 1, (pointer >> 1) + count);

// The program's files.
export const readFile = (path) => program.FS.readFile(path);
export const writeFile = (path, data) => program.FS.writeFile(path, data);
export function enterNewDirectory(path) {
  program.FS.mkdir(path);
  program.FS.chdir(path);
}
// The program waits for `promise` before it starts.
export function startAfter(name, promise) {
  program.addRunDependency(name);
  promise.finally(() => program.removeRunDependency(name));
}

// HIGH.DAT: the program reads and writes it in its own directory; the page
// keeps a copy in the browser's storage, byte for byte, and downloads or
// loads the file on request. The game played is downloaded as a recording.
import { restart } from './program.js';
import { replaying } from './replay.js';
import { KEYS, keep, stored } from './settings.js';
import { say } from './status.js';
import * as wasm from './wasm.js';

const DIRECTORY = '/play';
export const TABLE = DIRECTORY + '/HIGH.DAT';
const fileInput = document.getElementById('file');

// The table kept, or null when there is none or it is no base64.
function storedTable() {
  const text = stored(KEYS.table);
  if (!text) return null;
  try {
    return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  } catch (error) {
    return null;
  }
}
let persistenceAsked = false;
function storeTable(bytes) {
  const refused = keep(KEYS.table, btoa(String.fromCharCode(...bytes)));
  if (refused !== null) say('The browser would not keep the high scores: ' + refused, true);
  // Scores worth keeping: ask the browser not to clear them when space runs short.
  if (!persistenceAsked && navigator.storage && navigator.storage.persist) {
    persistenceAsked = true;
    navigator.storage.persist().catch(() => {});
  }
}

// The program's directory, holding the stored table if it is whole, else
// the one the game comes with.
export function placeTable() {
  wasm.enterNewDirectory(DIRECTORY);
  const kept = storedTable();
  wasm.writeFile(TABLE, kept && !wasm.tableFault(kept) ? kept : wasm.readFile('/defaults/HIGH.DAT'));
}
// From the host: the program has saved its table.
export function saved() {
  if (!replaying) storeTable(wasm.readFile(TABLE));
}

function offer(bytes, name) {
  const blob = new Blob([bytes], { type: 'application/octet-stream' });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}
function download() {
  offer(wasm.readFile(TABLE), 'HIGH.DAT');
}
// The game as --record writes it, named by when it was saved.
function downloadGame() {
  const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
  offer(new TextEncoder().encode(wasm.recording()), `zizuvu-${stamp}.rec`);
}
async function upload(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const fault = wasm.tableFault(bytes);
  if (fault) {
    say(`"${file.name}" is not a high-score table: ${fault}. The scores were kept.`, true);
    return;
  }
  wasm.writeFile(TABLE, bytes);
  storeTable(bytes);
  say(`Loaded "${file.name}"; the game starts again with it.`);
  restart();
}

document.getElementById('download').addEventListener('click', download);
document.getElementById('save-game').addEventListener('click', downloadGame);
document.getElementById('upload').addEventListener('click', () => fileInput.click());
fileInput.addEventListener('change', (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  if (file) upload(file);
});

// HIGH.DAT: the program reads and writes it in its own directory; the page
// keeps a copy in the browser's storage, byte for byte, and downloads or
// loads the file on request. The game played is downloaded as a recording.
(function (parts) {
  'use strict';
  const { say } = parts.status;
  const { restart } = parts.program;
  const { replaying } = parts.replay;
  const { textAt, withBytes } = parts.memory;
  const STORAGE_KEY = 'zizuvu.HIGH.DAT';
  const DIRECTORY = '/play';
  const TABLE = DIRECTORY + '/HIGH.DAT';
  const fileInput = document.getElementById('file');

  function storedTable() {
    try {
      const text = localStorage.getItem(STORAGE_KEY);
      if (!text) return null;
      return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    } catch (error) {
      return null;
    }
  }
  let persistenceAsked = false;
  function storeTable(bytes) {
    try {
      localStorage.setItem(STORAGE_KEY, btoa(String.fromCharCode(...bytes)));
    } catch (error) {
      say('The browser would not keep the high scores: ' + error.message, true);
    }
    // Scores worth keeping: ask the browser not to clear them when space runs short.
    if (!persistenceAsked && navigator.storage && navigator.storage.persist) {
      persistenceAsked = true;
      navigator.storage.persist().catch(() => {});
    }
  }

  // Why `bytes` are not a table the game could have written, or ''.
  function tableFault(bytes) {
    return textAt(withBytes(bytes, (pointer, length) => Module._zz_table_fault(pointer, length)));
  }

  // The program's directory, holding the stored table if it is whole, else
  // the one the game comes with.
  function placeTable() {
    FS.mkdir(DIRECTORY);
    FS.chdir(DIRECTORY);
    const stored = storedTable();
    FS.writeFile(TABLE, stored && !tableFault(stored) ? stored : FS.readFile('/defaults/HIGH.DAT'));
  }
  function saved() {
    if (!replaying) storeTable(FS.readFile(TABLE));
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
    offer(FS.readFile(TABLE), 'HIGH.DAT');
  }
  // The game as --record writes it, named by when it was saved.
  function recording() {
    return textAt(Module._zz_recording());
  }
  function downloadGame() {
    const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
    offer(new TextEncoder().encode(recording()), `zizuvu-${stamp}.rec`);
  }
  async function upload(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const fault = tableFault(bytes);
    if (fault) {
      say(`"${file.name}" is not a high-score table: ${fault}. The scores were kept.`, true);
      return;
    }
    FS.writeFile(TABLE, bytes);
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

  parts.storage = { TABLE, placeTable, saved, recording };
})((Module.pageParts = Module.pageParts || {}));

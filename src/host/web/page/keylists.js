// The key choice's page side, apart from the page: the player's lists as
// the program takes them, its answer read back, and what is kept of them.
// The settings are the game's four keys, in the program's order.
export const SETTINGS = ['key-left', 'key-right', 'key-pause', 'key-enter'];

// The lists as C strings one after another: the bytes, and where each starts.
export function packLists(lists) {
  const encoder = new TextEncoder();
  const pieces = lists.map((list) => encoder.encode(list + '\0'));
  const bytes = new Uint8Array(pieces.reduce((sum, piece) => sum + piece.length, 0));
  const starts = [];
  pieces.reduce((at, piece) => {
    bytes.set(piece, at);
    starts.push(at);
    return at + piece.length;
  }, 0);
  return { bytes, starts };
}

// The program's answer: a line for each setting naming the keys in force,
// then a "setting: why" line for each list refused.
export function readAnswer(answer) {
  const lines = answer.split('\n');
  const refused = {};
  for (const line of lines.slice(SETTINGS.length)) {
    const colon = line.indexOf(': ');
    if (colon > 0) refused[line.slice(0, colon)] = line.slice(colon + 2);
  }
  return { names: lines.slice(0, SETTINGS.length), refused };
}

// What the browser keeps of `lists`: each one given and not refused.
export function listsToKeep(lists, refused) {
  const keep = {};
  SETTINGS.forEach((setting, i) => {
    if (lists[i] && !(setting in refused)) keep[setting] = lists[i];
  });
  return keep;
}

// The lists kept from before (JSON text, or null), one for each setting, '' for none.
export function keptLists(text) {
  let keys = {};
  try {
    keys = JSON.parse(text || '{}');
  } catch (error) {
    // A list the page cannot read is none.
  }
  return SETTINGS.map((setting) => (keys && typeof keys[setting] === 'string' ? keys[setting] : ''));
}

// The player's name and key as a hall of fame takes them, and the headers
// that carry them beside a submitted recording.
const MOST_CODE_POINTS = 32;

// Whether the code point `c` is a control character (C0, DEL, C1), a line
// or paragraph separator, or half of a surrogate pair (which UTF-8 cannot
// spell).
const refused = (c) =>
  c < 0x20 || (c >= 0x7f && c <= 0x9f) || c === 0x2028 || c === 0x2029 || (c >= 0xd800 && c <= 0xdfff);

// The name with the spaces at its ends trimmed, when that is 1..32 code
// points none of which is refused; else null.
export function validPlayerName(text) {
  const name = text.replace(/^ +| +$/g, '');
  const points = [...name].map((character) => character.codePointAt(0));
  if (points.length < 1 || points.length > MOST_CODE_POINTS || points.some(refused)) return null;
  return name;
}

// A player key: 64 lower-case hexadecimal digits.
export const isPlayerKey = (text) => /^[0-9a-f]{64}$/.test(text);

// The request headers that claim the player, those of the two there are:
// the name percent-encoded, so that the header stays ASCII.
export function playerHeaders(name, key) {
  const headers = {};
  if (name) headers['Zizuvu-Player-Name'] = encodeURIComponent(name);
  if (key) headers['Zizuvu-Player-Key'] = key;
  return headers;
}

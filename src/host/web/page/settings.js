// The settings the browser keeps for the page between visits, each under a
// key of its own, as text. A browser may refuse its storage (a private
// window, a full disk, a policy): then nothing is read, and what the page
// keeps lasts for the visit.
export const KEYS = {
  pace: 'zizuvu.pace', // the practice pace, "50".."100"
  crt: 'zizuvu.crt', // the CRT look: "yes" or "no"
  hall: 'zizuvu.hall', // the hall of fame's address
  player: 'zizuvu.player', // the name the hall of fame shows the player's games under
  playerKey: 'zizuvu.playerKey', // the key a hall of fame gave the player: 64 hex digits
  keys: 'zizuvu.keys', // the player's key lists, as JSON { setting: list }
  follow: 'zizuvu.follow', // "off" when the paddle does not follow the pointer
  table: 'zizuvu.HIGH.DAT', // the high-score table, in base64
};

// The setting kept under `key`, or null.
export function stored(key) {
  try {
    return localStorage.getItem(key);
  } catch (error) {
    return null;
  }
}

// Keeps `value` under `key`, or forgets the key when `value` is null: null
// when the browser did, else why it would not.
export function keep(key, value) {
  try {
    if (value === null) localStorage.removeItem(key);
    else localStorage.setItem(key, value);
    return null;
  } catch (error) {
    return error.message;
  }
}

// The practice pace as the page takes it: a whole number 50..100 of real
// time, in percent, or null.
export function validPace(text) {
  return /^[0-9]{1,3}$/.test(text) && Number(text) >= 50 && Number(text) <= 100 ? Number(text) : null;
}

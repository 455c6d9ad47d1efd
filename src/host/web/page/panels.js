// How to play and Settings open over the picture, one at a time, so that
// the two never lie on each other, each no higher than the room above it.
const more = document.getElementById('more');
const panels = more.querySelectorAll('details');
const MARGIN = 8; // CSS pixels left free above an open panel

function fitOpen() {
  const room = Math.max(0, more.getBoundingClientRect().top - MARGIN);
  for (const panel of panels) panel.querySelector('.panel').style.maxHeight = room + 'px';
}
for (const panel of panels) {
  panel.addEventListener('toggle', () => {
    if (!panel.open) return;
    for (const other of panels) if (other !== panel) other.open = false;
    fitOpen();
  });
}
window.addEventListener('resize', fitOpen);

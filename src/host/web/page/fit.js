// Where the picture lies in its stage: the 4:3 box that fits, in whole
// device pixels, a multiple of 4 wide so that 3/4 of it is whole, centred.
// `stage` is the stage's box in CSS pixels, `ratio` device pixels to one of
// them; the answer is in device pixels from the page's corner.
export function fitPicture(stage, ratio) {
  const width = Math.max(4, Math.floor((Math.min(stage.width, (stage.height * 4) / 3) * ratio) / 4) * 4);
  const height = (width * 3) / 4;
  const left = Math.round(stage.left * ratio + (stage.width * ratio - width) / 2);
  const top = Math.round(stage.top * ratio + (stage.height * ratio - height) / 2);
  return { width, height, left, top };
}

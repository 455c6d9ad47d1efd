// The page's side of the browser host's calls (see Page.h). The page itself
// (page/, set up by page/start.js) provides Module.page.
mergeInto(LibraryManager.library, {
  page_draw: function (rgba, x, y, w, h) {
    Module.page.draw(rgba, x, y, w, h);
  },
  page_play: function (samples, count) {
    Module.page.play(samples, count);
  },
  page_wait__deps: ['$Asyncify'],
  page_wait: function (milliseconds, wakeOnKey) {
    Asyncify.handleSleep(function (wakeUp) {
      Module.page.wait(milliseconds, wakeOnKey !== 0, wakeUp);
    });
  },
  page_saved: function () {
    Module.page.saved();
  },
  page_game_over: function (recording) {
    Module.page.gameOver(recording);
  },
  page_ended: function (exitCode) {
    Module.page.ended(exitCode);
  },
});

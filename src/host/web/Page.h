#pragma once

#include <cstdint>

// What the page's JavaScript does for the browser host (library.js).
extern "C" {
// Copies the rectangle x, y, w, h of the 640 x 350 RGBA picture at `rgba`
// onto the page's canvas.
void page_draw(const std::uint8_t* rgba, int x, int y, int w, int h);
// Hands `count` 16-bit samples to Web Audio.
void page_play(const std::int16_t* samples, int count);
// Returns control to the page for `milliseconds` (0: just once round its
// event loop); a key press ends a wait early when `wakeOnKey` is set.
void page_wait(int milliseconds, int wakeOnKey);
// HIGH.DAT was written: keep it in the browser's storage.
void page_saved();
// A game ended: `recording` is the run's recording cut there, with the
// end lines --record writes, valid during the call.
void page_game_over(const char* recording);
// The program ended with `exitCode`; the page offers a restart.
void page_ended(int exitCode);
}

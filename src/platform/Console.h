#pragma once

#include <cstdint>
#include <string_view>

#include "platform/TextScreen.h"

namespace zizuvu {

class Machine;

// The console services: the text window the intro types into, the keyboard
// as the game reads it, the speaker and the delay.
class Console {
 public:
  explicit Console(Machine& machine) : machine_(machine) {}

  // 1-based columns and rows; an empty window or one off the screen is ignored.
  void Window(int x1, int y1, int x2, int y2);
  void ClrScr();
  void TextColor(int color);
  void TextBackground(int color);
  // Text output at the cursor: wraps at the window's right edge, CR and LF
  // move the cursor, and the window scrolls past its bottom row.
  void Write(std::string_view text);

  bool KeyPressed();
  std::uint8_t ReadKey();
  // Waits, without reading it, until a key is waiting (or the break key).
  void WaitForKey();

  void Sound(int frequency);
  void NoSound();
  void Delay(int milliseconds);

  const TextScreen& Screen() const { return screen_; }
  // The end of the program: text written at the cursor whatever the mode.
  void WriteUnchecked(std::string_view text);

 private:
  void CheckBreak();
  void Put(std::uint8_t character);
  void LineFeed();
  void MoveCursor();

  Machine& machine_;
  TextScreen screen_;
  int left_ = 0, top_ = 0, right_ = TextScreen::kColumns - 1, bottom_ = TextScreen::kRows - 1;
  int column_ = 0, row_ = 0;  // cursor inside the window
  std::uint8_t attribute_ = 7;
};

}  // namespace zizuvu

/*
 * Keeps a cursor relative to the text window and turns output into screen cells, spending virtual
 * time as it goes. Write passes its bytes through Put, which calls LineFeed to move down or
 * scroll; MoveCursor then publishes the absolute position and marks the text changed. Key reads
 * hand control to the host's Idle until a key or break arrives. Write and ReadKey act on a pending
 * break, WriteUnchecked does not.
 */
#include "platform/Console.h"

#include <algorithm>

#include "platform/CostTable.h"
#include "platform/ExitCodes.h"
#include "platform/Machine.h"

namespace zizuvu {

void Console::Window(int x1, int y1, int x2, int y2) {
  machine_.clock.Spend(cost::kConsoleState);
  // A refused window still costs its time and leaves the old window and cursor in place.
  if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2 || x2 > TextScreen::kColumns ||
      y2 > TextScreen::kRows) {
    return;
  }
  left_ = x1 - 1;
  top_ = y1 - 1;
  right_ = x2 - 1;
  bottom_ = y2 - 1;
  column_ = 0;
  row_ = 0;
  MoveCursor();
}

void Console::ClrScr() {
  machine_.clock.Spend(cost::kConsoleState);
  for (int r = top_; r <= bottom_; ++r) {
    for (int c = left_; c <= right_; ++c)
      screen_.At(c, r) = {' ', attribute_};
  }
  column_ = 0;
  row_ = 0;
  MoveCursor();
}

void Console::TextColor(int color) {
  machine_.clock.Spend(cost::kConsoleState);
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | (color & 0x0F));
}

void Console::TextBackground(int color) {
  machine_.clock.Spend(cost::kConsoleState);
  // The background sits in bits 4 to 6: colour 1 over attribute 0x07 gives 0x17.
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x0F) | ((color & 7) << 4));
}

void Console::Write(std::string_view text) {
  CheckBreak();
  WriteUnchecked(text);
}

void Console::WriteUnchecked(std::string_view text) {
  for (const char ch : text)
    Put(static_cast<std::uint8_t>(ch));
  MoveCursor();
  machine_.clock.Spend(cost::kConsoleCharacter * text.size());
}

void Console::Put(std::uint8_t character) {
  if (character == '\r') {
    column_ = 0;
    return;
  }
  if (character == '\n') {
    LineFeed();
    return;
  }
  screen_.At(left_ + column_, top_ + row_) = {character, attribute_};
  // Wrapping happens right after the last column is filled, so a character in the bottom right
  // cell scrolls the window at once.
  if (++column_ > right_ - left_) {
    column_ = 0;
    LineFeed();
  }
}

void Console::LineFeed() {
  if (row_ < bottom_ - top_) {
    ++row_;
    return;
  }
  for (int r = top_; r < bottom_; ++r) {
    for (int c = left_; c <= right_; ++c)
      screen_.At(c, r) = screen_.At(c, r + 1);
  }
  for (int c = left_; c <= right_; ++c)
    screen_.At(c, bottom_) = {' ', attribute_};
}

void Console::MoveCursor() {
  screen_.cursorColumn = left_ + column_;
  screen_.cursorRow = top_ + row_;
  machine_.textChanged = true;
}

void Console::CheckBreak() {
  if (!machine_.keyboard.BreakPending()) return;
  machine_.keyboard.DiscardAll();
  machine_.Stop("^C\r\n", exit_code::kBreak);
}

bool Console::KeyPressed() {
  machine_.clock.Spend(cost::kKeyPressed);
  return machine_.keyboard.HasKey() || machine_.keyboard.BreakPending();
}

void Console::WaitForKey() {
  if (KeyPressed()) return;
  machine_.Signal(Moment::KeyWait);
  while (!machine_.keyboard.HasKey() && !machine_.keyboard.BreakPending()) {
    machine_.host.Idle(machine_);
  }
}

std::uint8_t Console::ReadKey() {
  machine_.clock.Spend(cost::kReadKey);
  WaitForKey();
  // A break also ends the wait, perhaps with no key queued, so it is handled before Take.
  CheckBreak();
  return machine_.keyboard.Take();
}

void Console::Sound(int frequency) {
  machine_.speaker.Sound(frequency);
}

void Console::NoSound() {
  machine_.speaker.NoSound();
}

void Console::Delay(int milliseconds) {
  // Without the clamp a negative delay would convert to a huge unsigned number.
  machine_.clock.Spend(cost::kDelayCall + 1000ull * std::max(milliseconds, 0));
  machine_.host.Sync(machine_);
}

}  // namespace zizuvu

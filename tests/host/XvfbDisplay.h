#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace zizuvu::test {

// An Xvfb server of its own, on the display number it picks itself
// (-displayfd), with the tools the window tests use on it.
class XvfbDisplay {
 public:
  XvfbDisplay(int width, int height);
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  bool Started() const { return display_ >= 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // "DISPLAY=:N", for a child's environment.
  std::string Variable() const { return "DISPLAY=:" + std::to_string(display_); }

  // Runs `xdotool ARGS` on this display; its output.
  std::string Xdotool(const std::string& args) const;
  // The first shown window of `owner` whose name is `name`, waiting up to
  // `limit`; "" if none. A window of a process that has ended may still be
  // shown a moment after its end, and its id taken by the next one's.
  std::string FindWindow(const ChildProcess& owner, const std::string& name,
                         std::chrono::milliseconds limit) const;
  // Sends `keys` (xdotool's names, e.g. "ctrl+q F12") to `window`.
  void Key(const std::string& window, const std::string& keys) const;
  // Gives `window` the keyboard and waits until it has it.
  void Focus(const std::string& window) const;
  // Gives the keyboard to the root window: every other window loses it.
  void FocusRoot() const;
  // The window's size, e.g. "868x651".
  std::string Geometry(const std::string& window) const;
  // The whole screen as RGB bytes, row by row.
  std::vector<std::uint8_t> Screen(const std::string& scratchFile) const;
  // Saves the screen as a PNG (to look at).
  void SavePng(const std::string& file) const;

 private:
  int width_, height_;
  int display_ = -1;
  ChildProcess* server_ = nullptr;
};

// How many pixels of the screen have one colour, and the box around them.
struct ColourBox {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};
ColourBox FindColour(const std::vector<std::uint8_t>& screen, int width, std::uint8_t r,
                     std::uint8_t g, std::uint8_t b);

// Whether the window holds `game` still: paused (focus lost, the help card)
// or showing its end message. It then waits for the desktop's events up to
// 100 ms at a time, where a running game waits no more than 10 ms, to keep
// its sound fed.
bool WindowHoldsTheGame(const ChildProcess& game);

// Whether the shell finds `program` on the PATH.
bool OnPath(const std::string& program);

}  // namespace zizuvu::test

#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zizuvu::test {

// A child process of our own, ended by its id when the test lets it go.
class ChildProcess {
 public:
  // Runs `args` in `dir` with `env` added; standard output and error go to
  // `outputFile` and `outputFile`.err. `keepFd` stays open in the child.
  ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
               const std::string& dir, const std::string& outputFile, int keepFd = -1);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void Signal(int signal) const;
  // The exit code, or -1 if it has not ended within `limit`.
  int Wait(std::chrono::milliseconds limit);
  bool Running();

 private:
  int pid_ = -1;
  bool ended_ = false;
  int code_ = -1;
};

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit);

// An Xvfb server of its own, on the display number it picks itself
// (-displayfd), with the tools the window tests use on it.
class XvfbDisplay {
 public:
  XvfbDisplay(int width, int height);
  ~XvfbDisplay();

  bool Started() const { return display_ >= 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // "DISPLAY=:N", for a child's environment.
  std::string Variable() const { return "DISPLAY=:" + std::to_string(display_); }

  // Runs `xdotool ARGS` on this display; its output.
  std::string Xdotool(const std::string& args) const;
  // The first window whose name is `name`, waiting up to `limit`; "" if none.
  std::string FindWindow(const std::string& name, std::chrono::milliseconds limit) const;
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

}  // namespace zizuvu::test

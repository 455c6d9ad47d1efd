/*
 * Runs an X server for the window tests and works it through shell commands. The constructor
 * starts Xvfb and learns its display number through a pipe; the other methods put that number into
 * the environment of each xdotool or import command. Queries come back as text or raw pixels, and
 * failures show as empty or unparsed results rather than errors. FindColour then searches a
 * captured screen.
 */
#include "XvfbDisplay.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace zizuvu::test {

namespace {

using namespace std::chrono_literals;

// Xvfb writes its display number on its own line when it is ready for
// clients; -1 when it ends or the time runs out first.
int ReadDisplayNumber(int fd, std::chrono::milliseconds limit) {
  std::string text;
  const auto until = std::chrono::steady_clock::now() + limit;
  // The number may arrive in pieces, so reading goes on until the line end: "1" followed by "07\n"
  // must give 107, not 1.
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    // The time left is worked out anew each round, so the pieces share one limit. It must be
    // checked before the call, because poll takes a negative time as waiting for ever.
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return -1;
    char buffer[32];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return -1;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return std::atoi(text.c_str());
}

}  // namespace

XvfbDisplay::XvfbDisplay(int width, int height) : width_(width), height_(height) {
  int fds[2];
  // display_ stays -1 after this return, so Started() reports false.
  if (pipe(fds) != 0) return;
  // -noreset: otherwise the server starts afresh whenever its last client
  // leaves, and turns away whoever connects meanwhile: a game starting just
  // as a test's xdotool or import ends would find no display.
  server_ = new ChildProcess({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                              std::to_string(width) + "x" + std::to_string(height) + "x24",
                              "-nolisten", "tcp", "-noreset"},
                             {}, "", "", fds[1]);
  // The parent's copy of the write end must go before reading: while it is open, a server that
  // dies early would not cause an end of file, and the wait would last the full 20 seconds.
  close(fds[1]);
  display_ = ReadDisplayNumber(fds[0], 20s);
  close(fds[0]);
}

XvfbDisplay::~XvfbDisplay() {
  // server_ is still null if the pipe could not be made, and deleting null does nothing.
  delete server_;
}

std::string XvfbDisplay::Xdotool(const std::string& args) const {
  std::string out;
  // The shell splits args into words, so callers quote what must stay together, as FindWindow does
  // with the name. Error text is dropped: a failed command looks like one that printed nothing.
  const std::string command = Variable() + " xdotool " + args + " 2>/dev/null";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
      out += buffer;
    pclose(pipe);
  }
  return out;
}

std::string XvfbDisplay::FindWindow(const ChildProcess& owner, const std::string& name,
                                    std::chrono::milliseconds limit) const {
  std::string window;
  WaitFor(
      [&] {
        // xdotool takes the name as a pattern; ^ and $ make it match the whole title and not a
        // part of it.
        window = Xdotool("search --onlyvisible --pid " + std::to_string(owner.Pid()) +
                         " --name '^" + name + "$'");
        return !window.empty();
      },
      limit);
  // Several matches come one per line and the first is kept. With no match this is the empty
  // string.
  return window.substr(0, window.find('\n'));
}

void XvfbDisplay::Key(const std::string& window, const std::string& keys) const {
  Xdotool("key --window " + window + " " + keys);
}

void XvfbDisplay::Focus(const std::string& window) const {
  Xdotool("windowfocus --sync " + window);
}

void XvfbDisplay::FocusRoot() const {
  const std::string root = Xdotool("search --maxdepth 0 --name ''");
  Xdotool("windowfocus " + root.substr(0, root.find('\n')));
}

std::string XvfbDisplay::Geometry(const std::string& window) const {
  const std::string out = Xdotool("getwindowgeometry " + window);
  const auto at = out.find("Geometry: ");
  // Skips the ten characters of "Geometry: " and stops at the line end, leaving for example
  // "868x651". Output without that label is returned as it is.
  return at == std::string::npos ? out : out.substr(at + 10, out.find('\n', at) - at - 10);
}

std::vector<std::uint8_t> XvfbDisplay::Screen(const std::string& scratchFile) const {
  std::system(
      (Variable() + " import -window root -depth 8 rgb:" + scratchFile + " 2>/dev/null").c_str());
  std::ifstream in(scratchFile, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  // Raw RGB has no header, so the size alone tells a full capture: 640 x 480 must give 921,600
  // bytes. Any other length gives an empty result.
  if (bytes.size() != static_cast<std::size_t>(width_) * height_ * 3) bytes.clear();
  return bytes;
}

void XvfbDisplay::SavePng(const std::string& file) const {
  std::system((Variable() + " import -window root " + file + " 2>/dev/null").c_str());
}

ColourBox FindColour(const std::vector<std::uint8_t>& screen, int width, std::uint8_t r,
                     std::uint8_t g, std::uint8_t b) {
  ColourBox box;
  // A width of 0 or less gives no rows, which also avoids dividing by zero.
  const int height = width > 0 ? static_cast<int>(screen.size() / 3 / width) : 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = &screen[(static_cast<std::size_t>(y) * width + x) * 3];
      if (p[0] != r || p[1] != g || p[2] != b) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
      ++box.count;
    }
  }
  return box;
}

bool WindowHoldsTheGame(const ChildProcess& game) {
  const auto timeout = game.PollTimeout();
  // 50 lies between the 10 ms limit of a running game and the 100 ms of a held one. No known
  // timeout counts as not held.
  return timeout && *timeout >= 50;
}

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

}  // namespace zizuvu::test

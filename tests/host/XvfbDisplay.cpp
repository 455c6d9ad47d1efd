#include "XvfbDisplay.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace zizuvu::test {

using namespace std::chrono_literals;

ChildProcess::ChildProcess(const std::vector<std::string>& args,
                           const std::vector<std::string>& env, const std::string& dir,
                           const std::string& outputFile, int keepFd) {
  pid_ = fork();
  if (pid_ != 0) return;
  if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
  for (const std::string& e : env)
    putenv(const_cast<char*>(e.c_str()));
  if (FILE* out = std::fopen(outputFile.c_str(), "w")) dup2(fileno(out), 1);
  if (FILE* err = std::fopen((outputFile + ".err").c_str(), "w")) dup2(fileno(err), 2);
  for (int fd = 3; fd < 256; ++fd) {
    if (fd != keepFd) close(fd);
  }
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    Wait(5s);
  }
}

void ChildProcess::Signal(int signal) const {
  if (pid_ > 0 && !ended_) kill(pid_, signal);
}

int ChildProcess::Wait(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!ended_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() >= until) return -1;
    std::this_thread::sleep_for(20ms);
  }
  return code_;
}

bool ChildProcess::Running() {
  return Wait(0ms) == -1;
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (condition()) return true;
    std::this_thread::sleep_for(150ms);
  }
  return condition();
}

XvfbDisplay::XvfbDisplay(int width, int height) : width_(width), height_(height) {
  int fds[2];
  if (pipe(fds) != 0) return;
  server_ = new ChildProcess(
      {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
       std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
      {}, "", "/dev/null", fds[1]);
  close(fds[1]);
  // Xvfb writes its display number when it is ready for clients.
  std::string number;
  char ch = 0;
  while (read(fds[0], &ch, 1) == 1 && ch != '\n')
    number += ch;
  close(fds[0]);
  if (!number.empty()) display_ = std::atoi(number.c_str());
}

XvfbDisplay::~XvfbDisplay() {
  delete server_;
}

std::string XvfbDisplay::Xdotool(const std::string& args) const {
  std::string out;
  const std::string command = Variable() + " xdotool " + args + " 2>/dev/null";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
      out += buffer;
    pclose(pipe);
  }
  return out;
}

std::string XvfbDisplay::FindWindow(const std::string& name,
                                    std::chrono::milliseconds limit) const {
  std::string window;
  WaitFor(
      [&] {
        window = Xdotool("search --onlyvisible --name '^" + name + "$'");
        return !window.empty();
      },
      limit);
  return window.substr(0, window.find('\n'));
}

std::vector<std::uint8_t> XvfbDisplay::Screen(const std::string& scratchFile) const {
  std::system(
      (Variable() + " import -window root -depth 8 rgb:" + scratchFile + " 2>/dev/null").c_str());
  std::ifstream in(scratchFile, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.size() != static_cast<std::size_t>(width_) * height_ * 3) bytes.clear();
  return bytes;
}

void XvfbDisplay::SavePng(const std::string& file) const {
  std::system((Variable() + " import -window root " + file + " 2>/dev/null").c_str());
}

ColourBox FindColour(const std::vector<std::uint8_t>& screen, int width, std::uint8_t r,
                     std::uint8_t g, std::uint8_t b) {
  ColourBox box;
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

}  // namespace zizuvu::test

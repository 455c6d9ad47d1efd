#ifdef ZIZUVU_HAS_WINDOW

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "ProgramProcess.h"
#include "host/shared/ExitCodes.h"

namespace zizuvu {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
      out += buffer;
    pclose(pipe);
  }
  return out;
}

// A child process of our own, ended by its id.
class Child {
 public:
  Child(const std::vector<std::string>& args, const std::vector<std::string>& env,
        const std::string& dir, const std::string& stdoutFile) {
    pid_ = fork();
    if (pid_ != 0) return;
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
    for (const std::string& e : env)
      putenv(const_cast<char*>(e.c_str()));
    if (FILE* out = std::fopen(stdoutFile.c_str(), "w")) dup2(fileno(out), 1);
    if (FILE* err = std::fopen((stdoutFile + ".err").c_str(), "w")) dup2(fileno(err), 2);
    std::vector<char*> argv;
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  ~Child() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      Wait(5s);
    }
  }
  void Signal(int signal) { kill(pid_, signal); }
  // The exit code, or -1 if it did not end in time.
  int Wait(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
};

bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (condition()) return true;
    std::this_thread::sleep_for(200ms);
  }
  return false;
}

struct Box {
  int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1, count = 0;
};

class WindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
    ASSERT_TRUE(OnPath("import")) << "ImageMagick's import takes the screenshots";
    // Xvfb picks a free display itself and writes its number to the pipe once
    // it accepts connections.
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    fcntl(pipeEnds[1], F_SETFD, 0);  // the write end goes to Xvfb
    xvfb_ = std::make_unique<Child>(
        std::vector<std::string>{
            "Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0",
            std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24", "-nolisten",
            "tcp"},
        std::vector<std::string>{}, "", "/dev/null");
    close(pipeEnds[1]);
    display_ = ReadDisplayNumber(pipeEnds[0], 20s);
    close(pipeEnds[0]);
    ASSERT_GE(display_, 0) << "Xvfb did not say which display it took";
  }

  // The number Xvfb writes on its own line, or -1 when it ends or the time runs out first.
  static int ReadDisplayNumber(int fd, std::chrono::milliseconds limit) {
    std::string text;
    const auto until = std::chrono::steady_clock::now() + limit;
    while (text.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      pollfd ready{fd, POLLIN, 0};
      if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return -1;
      char buffer[32];
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got <= 0) return -1;
      text.append(buffer, static_cast<std::size_t>(got));
    }
    return std::atoi(text.c_str());
  }

  std::string Display() const { return "DISPLAY=:" + std::to_string(display_); }

  std::string Xdotool(const std::string& args) {
    return Capture(Display() + " xdotool " + args + " 2>/dev/null");
  }

  // The whole screen as RGB bytes.
  std::vector<std::uint8_t> Screen() {
    const std::string file = run_.PathOf("screen.rgb");
    std::system((Display() + " import -window root -depth 8 rgb:" + file + " 2>/dev/null").c_str());
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  static Box Find(const std::vector<std::uint8_t>& screen, std::uint8_t r, std::uint8_t g,
                  std::uint8_t b) {
    Box box;
    if (screen.size() != static_cast<std::size_t>(kScreenWidth * kScreenHeight * 3)) return box;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const std::uint8_t* p = &screen[(y * kScreenWidth + x) * 3];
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

  std::vector<std::int16_t> Audio() {
    std::ifstream in(run_.PathOf("audio.raw"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                             static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    }
    return samples;
  }

  // Whether some tenth of a second of the sound is a loud tone between lo and hi Hz.
  static bool HasTone(const std::vector<std::int16_t>& samples, double lo, double hi) {
    constexpr std::size_t kWindow = 4'800;
    for (std::size_t start = 0; start + kWindow <= samples.size(); start += kWindow / 4) {
      int crossings = 0;
      double energy = 0;
      for (std::size_t i = start + 1; i < start + kWindow; ++i) {
        if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
        energy += static_cast<double>(samples[i]) * samples[i];
      }
      const double hz = crossings / 2.0 * 10;
      if (std::sqrt(energy / kWindow) > 1'500 && hz >= lo && hz <= hi) return true;
    }
    return false;
  }

  static int Loud(const std::vector<std::int16_t>& samples) {
    int count = 0;
    for (const std::int16_t s : samples)
      count += std::abs(static_cast<int>(s)) > 500 ? 1 : 0;
    return count;
  }

  int display_ = -1;
  std::unique_ptr<Child> xvfb_;
  test::ProgramProcess run_;
};

TEST_F(WindowEndToEnd, PlaysInAWindowWithSoundAndRecordsAReplayableGame) {
  Child game({ZIZUVU_BINARY, "--seed", "77", "--no-focus-pause", "--record", "rec.txt"},
             {Display(), "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + run_.PathOf("audio.raw")},
             run_.Dir(), run_.PathOf("out.txt"));
  std::string window;
  ASSERT_TRUE(WaitFor(
      [&] {
        window = Xdotool("search --name ZIZUVU");
        return !window.empty();
      },
      30s));
  window = window.substr(0, window.find('\n'));

  // The intro's blue window, 41 of 80 columns and 13 of 25 rows, at 4:3 in
  // the default 1088 x 816 window (85 % of the 1280 x 1024 screen's height
  // bounds it): 557 x 424 pixels.
  Box blue;
  ASSERT_TRUE(WaitFor(
      [&] {
        blue = Find(Screen(), 0x00, 0x00, 0xAA);
        return blue.count > 200'000;
      },
      30s));
  EXPECT_NEAR(blue.right - blue.left + 1, 557, 2);
  EXPECT_NEAR(blue.bottom - blue.top + 1, 424, 2);

  // Any key answers the speed question; the title's high-score table appears
  // in light magenta (it stays the whole 7 s of the title, where each colour
  // of the letter boxes lasts only 0.7 s).
  Xdotool("key --window " + window + " x");
  Box table;
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto screen = Screen();
        table = Find(screen, 0xFF, 0x55, 0xFF);
        return table.count > 4'000 && Find(screen, 0x00, 0x00, 0xAA).count == 0;
      },
      40s));

  // A key starts a game, which opens with the jingle's 130 Hz notes.
  Xdotool("key --window " + window + " Return");
  EXPECT_TRUE(WaitFor([&] { return HasTone(Audio(), 125, 142); }, 60s));

  Xdotool("key --window " + window + " F12");
  std::string shot;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (const auto& entry : fs::directory_iterator(run_.Dir())) {
          const std::string name = entry.path().filename().string();
          if (name.rfind("zizuvu-", 0) == 0 && name.size() > 4 &&
              name.substr(name.size() - 4) == ".png") {
            shot = name;
          }
        }
        return !shot.empty();
      },
      30s));

  // SIGTERM takes the break path.
  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(30s), exit_code::kBreak);
  EXPECT_EQ(run_.ReadFile("out.txt"), "^C\r\n");

  // The intro's clicks were heard before any game began.
  EXPECT_GT(Loud(Audio()), 1'000);

  // The recording replays the same game headless: same screenshot, same end.
  const std::string recording = run_.ReadFile("rec.txt");
  EXPECT_NE(recording.find("key x"), std::string::npos) << recording;
  EXPECT_NE(recording.find("key Enter"), std::string::npos) << recording;
  const IndexedImage seen = run_.Picture(shot);
  run_.Remove(shot);
  const int code = run_.Run("--headless --seed 77 --keys rec.txt");
  EXPECT_EQ(code, exit_code::kBreak) << run_.Stderr();
  ASSERT_TRUE(run_.Exists(shot));
  const IndexedImage replayed = run_.Picture(shot);
  EXPECT_EQ(replayed.pixels, seen.pixels);
  // And it verifies: the replay ends with the recorded score, time and table.
  EXPECT_EQ(run_.Run("--verify rec.txt"), 0) << run_.Stdout();
  EXPECT_TRUE(run_.Stdout().starts_with("rec.txt: ok score ")) << run_.Stdout();
}

// While the window is paused for lost focus the game's clock stands still;
// SIGTERM must end the program all the same, both while it waits for a key
// (the intro) and while it runs (the title's cycle).
TEST_F(WindowEndToEnd, SignalEndsTheProgramWhilePausedForLostFocus) {
  for (const std::string keys : {"", "x"}) {
    SCOPED_TRACE("after keys '" + keys + "'");
    Child game({ZIZUVU_BINARY, "--seed", "5"}, {Display(), "SDL_AUDIODRIVER=dummy"}, run_.Dir(),
               run_.PathOf("out.txt"));
    std::string window;
    ASSERT_TRUE(WaitFor(
        [&] {
          window = Xdotool("search --name ZIZUVU");
          return !window.empty() && Find(Screen(), 0x00, 0x00, 0xAA).count > 200'000;
        },
        30s));
    window = window.substr(0, window.find('\n'));
    Xdotool("windowfocus --sync " + window);
    if (!keys.empty()) Xdotool("key --window " + window + " " + keys);
    // The root window takes the keyboard: the game window pauses.
    const std::string root = Xdotool("search --maxdepth 0 --name ''");
    Xdotool("windowfocus " + root.substr(0, root.find('\n')));
    std::this_thread::sleep_for(1s);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(20s), 255);
    EXPECT_EQ(run_.ReadFile("out.txt"), "^C\r\n");
  }
}

TEST(WindowStart, WithoutADisplayItSaysSoAndEndsWithCodeOne) {
  test::ProgramProcess run;
  Child game({ZIZUVU_BINARY}, {"DISPLAY=:4999", "WAYLAND_DISPLAY="}, run.Dir(),
             run.PathOf("out.txt"));
  EXPECT_EQ(game.Wait(30s), exit_code::kNoWindow);
  const std::string message = run.ReadFile("out.txt.err");
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_NE(message.find("--headless"), std::string::npos) << message;
}

}  // namespace
}  // namespace zizuvu

#endif  // ZIZUVU_HAS_WINDOW

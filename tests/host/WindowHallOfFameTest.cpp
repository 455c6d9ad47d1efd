#ifdef ZIZUVU_HAS_WINDOW

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "HttpStub.h"
#include "ProgramProcess.h"
#include "XvfbDisplay.h"

namespace zizuvu {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::ChildProcess;
using test::ColourBox;
using test::FindColour;
using test::HttpStub;
using test::JsonResponse;
using test::OnPath;
using test::StubRequest;
using test::WaitFor;

// HIGH.DAT with every score out of reach, so that a game ends without
// asking for a name.
std::string HighTable() {
  std::string table;
  for (int entry = 0; entry < 10; ++entry)
    table += std::string("\x03Top") + std::string(17, '\0') + std::string("\x30\x75\0\0", 4);
  return table;
}

// The window's offer of each ended game to a hall of fame, played under an
// Xvfb with a home of the test's own whose settings name a loopback stub.
class WindowDesktopHallOfFame : public testing::Test {
 protected:
  static constexpr int kWidth = 1024, kHeight = 768;

  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
    ASSERT_TRUE(OnPath("import")) << "ImageMagick's import takes the screenshots";
    xvfb_ = std::make_unique<test::XvfbDisplay>(kWidth, kHeight);
    ASSERT_TRUE(xvfb_->Started());
    ASSERT_GT(stub_.Port(), 0);
    fs::create_directories(Home() + "/.config/zizuvu");
    std::ofstream(Home() + "/.config/zizuvu/zizuvu.conf")
        << "hall-of-fame = " << stub_.Url() << "/\n";
    run_.WriteFile("HIGH.DAT", HighTable());
  }

  std::string Home() const { return run_.PathOf("home"); }
  std::string Recordings() const { return Home() + "/.local/share/zizuvu/recordings"; }

  std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{ZIZUVU_BINARY, "--seed", "8", "--no-focus-pause"};
    args.insert(args.end(), more.begin(), more.end());
    return std::make_unique<ChildProcess>(
        args,
        std::vector<std::string>{xvfb_->Variable(), "SDL_AUDIODRIVER=dummy", "HOME=" + Home(),
                                 "XDG_DATA_HOME=", "XDG_CONFIG_HOME="},
        run_.Dir(), run_.PathOf("out.txt"));
  }

  // The recordings kept so far.
  std::vector<fs::path> Kept() const {
    std::vector<fs::path> kept;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(Recordings(), ignored))
      kept.push_back(entry.path());
    return kept;
  }

  // The grey host line across the foot of the picture, or across its top
  // while a demo plays, looked for in the screen's lowest and highest eighth
  // only: a game that began at the title meanwhile has grey of its own
  // between them.
  ColourBox HostLine() const {
    const std::vector<std::uint8_t> screen = xvfb_->Screen(run_.PathOf("screen.rgb"));
    const auto eighth =
        static_cast<long>(std::min<std::size_t>(screen.size(), kHeight / 8 * kWidth * 3));
    const ColourBox foot = FindColour(
        std::vector<std::uint8_t>(screen.end() - eighth, screen.end()), kWidth, 0xAA, 0xAA, 0xAA);
    const ColourBox top =
        FindColour(std::vector<std::uint8_t>(screen.begin(), screen.begin() + eighth), kWidth, 0xAA,
                   0xAA, 0xAA);
    return foot.Width() >= top.Width() ? foot : top;
  }

  // Starts a game at the title and holds the paddle to the left until every
  // ball is lost and the game is kept; the window then asks.
  std::string PlayAGameToItsEnd(const ChildProcess& game) {
    const std::string window = xvfb_->FindWindow(game, "ZIZUVU", 30s);
    EXPECT_FALSE(window.empty());
    EXPECT_TRUE(WaitFor([&] { return Colour(0x00, 0x00, 0xAA).count > 100'000; }, 30s));
    xvfb_->Focus(window);
    xvfb_->Key(window, "x");
    EXPECT_TRUE(WaitFor([&] { return Colour(0xFF, 0x55, 0xFF).count > 3'000; }, 40s));
    xvfb_->Key(window, "Return");
    xvfb_->Xdotool("keydown Left");
    EXPECT_TRUE(WaitFor([&] { return !Kept().empty(); }, 120s)) << "no game was kept";
    xvfb_->Xdotool("keyup Left");
    return window;
  }

  ColourBox Colour(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
    return FindColour(xvfb_->Screen(run_.PathOf("screen.rgb")), kWidth, r, g, b);
  }

  void Keep(const std::string& name) const {
    if (const char* dir = std::getenv("ZIZUVU_SCREENSHOTS"))
      xvfb_->SavePng(std::string(dir) + "/" + name);
  }

  // A hall that makes a player, and gives its key, for a name sent without one.
  static constexpr const char* kKey =
      "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
  HttpStub stub_{[](const StubRequest& request) {
    const std::string player =
        request.headers.find("\r\nzizuvu-player-name: ") == std::string::npos
            ? ""
            : std::string(R"(,"player":{"id":2,"name":"Ada"},"playerKey":")") + kKey + "\"";
    return JsonResponse(201,
                        R"({"id":5,"score":0,"rank":4,"board":100,"url":"/runs/5")" + player + "}");
  }};
  test::ProgramProcess run_;
  std::unique_ptr<test::XvfbDisplay> xvfb_;
};

TEST_F(WindowDesktopHallOfFame, YSendsTheKeptGameWhichVerifies) {
  auto game = Start();
  const std::string window = PlayAGameToItsEnd(*game);
  // The question stands on the grey host line.
  ASSERT_TRUE(WaitFor([&] { return HostLine().Width() > 800; }, 10s));
  Keep("hall-question.png");
  EXPECT_TRUE(stub_.Requests().empty()) << "nothing is sent before the answer";

  xvfb_->Key(window, "y");
  ASSERT_TRUE(WaitFor([&] { return stub_.Requests().size() == 1; }, 30s));
  const StubRequest sent = stub_.Requests()[0];
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.target, "/api/v1/runs");
  const auto kept = Kept();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(std::regex_match(kept[0].filename().string(), std::regex(R"(\d{8}-\d{6}\.keys)")))
      << kept[0];
  std::ifstream in(kept[0]);
  EXPECT_EQ(sent.body, std::string(std::istreambuf_iterator<char>(in), {}));
  Keep("hall-answer.png");

  xvfb_->Key(window, "ctrl+q");
  EXPECT_EQ(game->Wait(30s), 0) << run_.ReadFile("out.txt.err");
  EXPECT_EQ(stub_.Requests().size(), 1u);
  // The recording sent replays to the same end.
  run_.WriteFile("sent.keys", sent.body);
  EXPECT_EQ(run_.Run("--verify sent.keys"), 0) << run_.Stdout() << sent.body;
  EXPECT_TRUE(run_.Stdout().starts_with("sent.keys: ok score ")) << run_.Stdout();
}

// With a player name set, the game goes under it, and the key the hall gives
// is kept in the data directory for the player alone.
TEST_F(WindowDesktopHallOfFame, YSendsUnderThePlayersNameAndKeepsTheKeyGiven) {
  std::ofstream(Home() + "/.config/zizuvu/zizuvu.conf", std::ios::app) << "player-name = Ada\n";
  auto game = Start();
  const std::string window = PlayAGameToItsEnd(*game);
  ASSERT_TRUE(WaitFor([&] { return HostLine().Width() > 800; }, 10s));
  xvfb_->Key(window, "y");
  ASSERT_TRUE(WaitFor([&] { return stub_.Requests().size() == 1; }, 30s));
  const std::string headers = stub_.Requests()[0].headers;
  EXPECT_NE(headers.find("\r\nzizuvu-player-name: ada\r\n"), std::string::npos) << headers;
  EXPECT_EQ(headers.find("zizuvu-player-key"), std::string::npos) << headers;
  const std::string keyFile = Home() + "/.local/share/zizuvu/player-key";
  ASSERT_TRUE(WaitFor([&] { return fs::exists(keyFile); }, 30s)) << "the key was not kept";
  xvfb_->Key(window, "ctrl+q");
  EXPECT_EQ(game->Wait(30s), 0) << run_.ReadFile("out.txt.err");
  std::ifstream in(keyFile);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(kKey) + "\n");
  EXPECT_EQ(fs::status(keyFile).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(run_.ReadFile("out.txt.err").find(kKey), std::string::npos) << "the key is never shown";
}

TEST_F(WindowDesktopHallOfFame, AnyOtherKeySendsNothing) {
  auto game = Start();
  const std::string window = PlayAGameToItsEnd(*game);
  ASSERT_TRUE(WaitFor([&] { return HostLine().Width() > 800; }, 10s));
  xvfb_->Key(window, "n");
  // A submission under way would be waited for at the end.
  xvfb_->Key(window, "ctrl+q");
  EXPECT_EQ(game->Wait(30s), 0) << run_.ReadFile("out.txt.err");
  EXPECT_TRUE(stub_.Requests().empty());
  EXPECT_EQ(Kept().size(), 1u) << "the game is kept all the same";
}

// Where the window shows the game's 640 x 350 picture on the screen: 4:3,
// as large as fits, in the middle of the window.
struct PictureOnScreen {
  int left = 0, top = 0, width = 0, height = 0;
  // The screen row that shows the top of picture row `row`.
  int Row(int row) const { return top + row * height / 350; }
};

PictureOnScreen PictureOf(const test::XvfbDisplay& xvfb, const std::string& window) {
  const std::string out = xvfb.Xdotool("getwindowgeometry " + window);
  std::smatch found;
  if (!std::regex_search(out, found,
                         std::regex(R"(Position: (\d+),(\d+)[^]*Geometry: (\d+)x(\d+))")))
    return {};
  const int x = std::stoi(found[1]), y = std::stoi(found[2]);
  const int width = std::stoi(found[3]), height = std::stoi(found[4]);
  PictureOnScreen picture;
  picture.height = std::min(height, width * 3 / 4);
  picture.width = picture.height * 4 / 3;
  picture.left = x + (width - picture.width) / 2;
  picture.top = y + (height - picture.height) / 2;
  return picture;
}

// A demo that begins while the question stands shows its label, the game's
// own "-- DEMO --" in yellow across the picture's foot, whole: the question
// stands elsewhere meanwhile.
TEST_F(WindowDesktopHallOfFame, TheQuestionLeavesTheDemosLabelInSight) {
  run_.WriteFile("keys.txt",
                 "wait intro\nkey Space\nwait title\nkey Space\nwait serve\nkey Right Right\n"
                 "wait lost 3\nwait title\nwait demo\nsleep 600000\n");
  auto game = Start({"--keys", "keys.txt"});
  const std::string window = xvfb_->FindWindow(*game, "ZIZUVU", 30s);
  ASSERT_FALSE(window.empty());
  const PictureOnScreen picture = PictureOf(*xvfb_, window);
  ASSERT_GT(picture.height, 0);
  // The label's letters are 14 of the picture's rows high, from row 332;
  // the paddle ends above row 320.
  const int below = picture.Row(320);
  const int letters = 13 * picture.height / 350;
  int most = -1;  // the most rows of the label seen while the question stood
  const bool whole = WaitFor(
      [&] {
        const std::vector<std::uint8_t> screen = xvfb_->Screen(run_.PathOf("screen.rgb"));
        if (screen.empty() || FindColour(screen, kWidth, 0xAA, 0xAA, 0xAA).Width() <= 800)
          return false;
        const std::vector<std::uint8_t> foot(screen.begin() + std::ptrdiff_t{below} * kWidth * 3,
                                             screen.end());
        const ColourBox label = FindColour(foot, kWidth, 0xFF, 0xFF, 0x55);
        if (label.count > 0) most = std::max(most, label.Height());
        return most >= letters;
      },
      60s);
  Keep("hall-question-demo.png");
  EXPECT_TRUE(whole) << "with the question shown, the label showed at most " << most << " of its "
                     << letters << " rows";
  EXPECT_EQ(Kept().size(), 1u) << "the game that ended was kept";
  xvfb_->Key(window, "ctrl+q");
  EXPECT_EQ(game->Wait(30s), 0) << run_.ReadFile("out.txt.err");
}

}  // namespace
}  // namespace zizuvu

#endif  // ZIZUVU_HAS_WINDOW

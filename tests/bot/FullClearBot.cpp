// Plays a whole game headless, as a player at the keyboard could, and writes
// the keys it pressed as a key script: the intro and the title answered, then
// each time the ball starts to fall the paddle sent where a look ahead over
// the next falls finds the most bricks soonest without losing the ball, and
// at the end a name typed for the table. The game itself turns the script
// into the recording of a game that clears all 17 levels:
//
//   full_clear_bot DIR SCRIPT   DIR's HIGH.DAT (whose entries any score beats)
//                               is the table the game starts from, and gets
//                               its entry
//   zizuvu --headless -C FRESH --seed 17 --keys SCRIPT --record full-clear.keys
//                               FRESH holding the same table as DIR did
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "game/Game.h"
#include "host/headless/AutomationHost.h"
#include "host/options/ExitCodes.h"
#include "host/options/OptionParser.h"
#include "host/output/OutputCheck.h"
#include "host/start/RunGame.h"
#include "platform/KeyCodes.h"
#include "play/PlayFrame.h"
#include "support/LevelGame.h"

namespace zizuvu {
namespace {

constexpr std::uint32_t kSeed = 17;
constexpr int kStep = 30;     // one paddle step
constexpr int kLeftmost = 5;  // the paddle's farthest places
constexpr int kRightmost = 455;
constexpr int kLookAhead = 3;      // falls looked ahead
constexpr int kFallFrames = 6000;  // frames one fall is followed for, at most
constexpr int kTrapFrames = 200000;

const std::string_view kOpening = "wait intro\nkey Space\nwait title\nkey Space\n";
const std::string_view kEnding =
    "wait name\ntext \"FULL CLEAR\"\nkey Enter\nwait saved\nwait title\n";

bool IsTrapLevel(int level) {
  return level == 5 || level == 11 || level == 15;
}

// The play as it stands: the state and the playfield's pixels.
struct Snapshot {
  GameState state;
  std::vector<std::uint8_t> pixels;
};

Snapshot Take(Game& game) {
  const auto pixels = game.graph.Pixels();
  return {game.state, {pixels.begin(), pixels.end()}};
}

// A game of its own, set to any snapshot, where the bot tries its moves.
class Sandbox {
 public:
  Sandbox() : play_(false) {
    play_.host.timeLimitMicroseconds = std::numeric_limits<std::uint64_t>::max();
  }

  void Restore(const Snapshot& snapshot) {
    play_.s = snapshot.state;
    play_.machine.keyboard.DiscardAll();
    const auto now = play_.game.graph.Pixels();
    for (int i = 0; i < static_cast<int>(now.size()); ++i) {
      if (now[i] != snapshot.pixels[i]) {
        play_.game.graph.PutPixel(i % Graphics::kWidth, i / Graphics::kWidth, snapshot.pixels[i]);
      }
    }
  }

  Game& game() { return play_.game; }

 private:
  LevelGame<HeadlessHost> play_;
};

// How one fall ends: the level cleared, the ball lost, or the ball falling
// again after it rose; and what it took on the way.
struct Fall {
  bool cleared = false;
  bool lost = false;
  bool ended = false;  // reached the next fall within the frames followed
  int bricks = 0;
  int frames = 0;
};

void PressSteps(Keyboard& keyboard, int from, int to) {
  for (int x = from; x != to; x += to > from ? kStep : -kStep) {
    keyboard.Press(Key::Extended(to > from ? kRightArrowScan : kLeftArrowScan));
  }
}

// Plays the sandbox from its snapshot with the paddle sent to `target`, to
// the next fall.
Fall FollowFall(Sandbox& sandbox, int target) {
  Game& game = sandbox.game();
  GameState& s = game.state;
  PressSteps(game.machine.keyboard, s.PaddleX, target);
  const int score = s.Score;
  const int limit = IsTrapLevel(s.Level) && s.BallY > 150 ? kTrapFrames : kFallFrames;
  Fall fall;
  bool rose = false;
  for (fall.frames = 1; fall.frames <= limit; ++fall.frames) {
    const FrameEnd end = PlayFrame(game);
    fall.bricks = s.Score - score;
    if (end == FrameEnd::Cleared) {
      fall.cleared = true;
      return fall;
    }
    if (end == FrameEnd::Lost) {
      fall.lost = true;
      return fall;
    }
    if (s.VelY < 0) rose = true;
    if (rose && s.VelY > 0 && !game.machine.keyboard.HasKey()) {
      fall.ended = true;
      return fall;
    }
  }
  return fall;
}

// The paddle's places, the nearest to `from` first: of two that play the
// same, the one that takes fewer keys is kept.
std::vector<int> TargetsNearestFirst(int from) {
  std::vector<int> targets;
  for (int distance = 0; distance <= kRightmost - kLeftmost; distance += kStep) {
    if (from - distance >= kLeftmost) targets.push_back(from - distance);
    if (distance > 0 && from + distance <= kRightmost) targets.push_back(from + distance);
  }
  return targets;
}

// What a fall is worth: its bricks first, then its time; a cleared level
// above all, the sooner the better, and a lost ball below everything.
double WorthOf(const Fall& fall) {
  double worth = fall.bricks * 1000.0 - fall.frames;
  if (fall.cleared) worth += 1e9 - fall.frames * 10.0;
  if (fall.lost) worth -= 1e12;
  return worth;
}

bool SameBall(const GameState& a, const GameState& b) {
  return a.PosX == b.PosX && a.PosY == b.PosY && a.VelX == b.VelX && a.VelY == b.VelY &&
         a.Score == b.Score && a.Level == b.Level;
}

// The most that `depth` falls from `snapshot` are worth, and the paddle's
// place that starts them.
double Best(Sandbox& sandbox, const Snapshot& snapshot, int depth, int* bestTarget = nullptr) {
  double best = -std::numeric_limits<double>::infinity();
  // Places that send the ball the same way lead to the same future.
  std::vector<GameState> seen;
  for (const int target : TargetsNearestFirst(snapshot.state.PaddleX)) {
    sandbox.Restore(snapshot);
    const Fall fall = FollowFall(sandbox, target);
    const GameState& after = sandbox.game().state;
    if (std::any_of(seen.begin(), seen.end(),
                    [&](const GameState& state) { return SameBall(state, after); }))
      continue;
    seen.push_back(after);
    double worth = WorthOf(fall);
    if (depth > 1 && fall.ended) worth += Best(sandbox, Take(sandbox.game()), depth - 1);
    if (worth > best) {
      best = worth;
      if (bestTarget) *bestTarget = target;
    }
  }
  return best;
}

class Bot {
 public:
  void Attach(Game& game) { game_ = &game; }

  void OnMoment(Moment moment, const GameState& s, std::uint64_t t_us) {
    if (moment == Moment::Serve) rising_ = true;
    if (moment != Moment::Frame || !game_ || s.DemoMode) return;
    const bool falling = s.VelY > 0;
    if (falling && rising_ && !game_->machine.keyboard.HasKey()) Decide(t_us);
    rising_ = !falling;
  }

  std::string Script() const { return std::string(kOpening) + keys_ + std::string(kEnding); }

 private:
  void Decide(std::uint64_t t_us) {
    const Snapshot now = Take(*game_);
    int target = now.state.PaddleX;
    Best(sandbox_, now, kLookAhead, &target);
    if (target == now.state.PaddleX) return;
    std::string line = "key";
    for (int x = now.state.PaddleX; x != target; x += target > x ? kStep : -kStep) {
      line += target > x ? " Right" : " Left";
    }
    PressSteps(game_->machine.keyboard, now.state.PaddleX, target);
    keys_ += "at " + std::to_string(t_us) + "\n" + line + "\n";
    ++decisions_;
    if (decisions_ % 50 == 0) {
      std::cerr << "level " << now.state.Level << " score " << now.state.Score << " at "
                << t_us / 1000000 << " s, " << decisions_ << " moves\n";
    }
  }

  Game* game_ = nullptr;
  Sandbox sandbox_;
  bool rising_ = true;
  int decisions_ = 0;
  std::string keys_;
};

int Play(const std::string& directory, const std::string& scriptFile) {
  const std::string script = std::filesystem::absolute(scriptFile).string();
  std::filesystem::current_path(directory);
  const std::string opening = "bot-opening.keys";
  std::ofstream(opening) << kOpening << kEnding;
  const std::string seed = std::to_string(kSeed);
  const std::vector<std::string_view> args = {"--headless", "--seed",        seed,   "--keys",
                                              opening,      "--max-seconds", "86400"};
  Options options;
  options.headless = true;
  Request request = Request::Run;
  std::string error;
  if (!ParseOptions(args, options, request, error)) {
    std::cerr << error << "\n";
    return exit_code::kUsage;
  }
  RunStart start;
  if (const int code = PrepareNativeRun(options, start, error)) {
    std::cerr << error << "\n";
    return code;
  }
  AutomationHost host(options, std::move(start));
  Bot bot;
  host.WatchMoments([&](Moment moment, const GameState& state, std::uint64_t t_us) {
    bot.OnMoment(moment, state, t_us);
  });
  int code = 0;
  RunGame(
      host, options, kSeed,
      [&](Game& game) {
        host.Start(game);
        bot.Attach(game);
      },
      [&](Game& game, int exitCode) { code = host.Finish(game, exitCode); });
  std::filesystem::remove(opening);
  std::ofstream(script) << bot.Script();
  return code;
}

}  // namespace
}  // namespace zizuvu

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: full_clear_bot DIR SCRIPT\n";
    return zizuvu::exit_code::kUsage;
  }
  return zizuvu::Play(argv[1], argv[2]);
}

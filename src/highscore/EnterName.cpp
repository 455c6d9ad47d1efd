#include "game/Game.h"
#include "highscore/HighScoreRecord.h"
#include "highscore/HighScores.h"
#include "platform/KeyCodes.h"
#include "sound/Jingle.h"

namespace zizuvu {

namespace {

// 24 full blocks and the character 141, drawn in black over the name line.
constexpr std::string_view kEraseBar =
    "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB"
    "\xDB\x8D";

constexpr int kLongestName = 18;

void Siren(Game& game) {
  for (int pass = 1; pass <= 20; ++pass) {
    for (int f = 300; f <= 600; ++f) {
      game.console.Sound(f);
      game.machine.PacePoint(Pace::SirenStep);
    }
    for (int f = 600; f >= 300; --f) {
      game.console.Sound(f);
      game.machine.PacePoint(Pace::SirenStep);
    }
  }
  game.console.NoSound();
}

}  // namespace

// The player types the name of the new entry HighScores[I]. Every key but
// Enter goes into the name, Esc included (it also ends the entry); Backspace
// takes the last character off, and the 18th character ends the entry before
// it is drawn.
void EnterName(Game& game) {
  GameState& state = game.state;
  game.graph.SetGraphMode(1);
  Jingle(game);
  game.graph.OutTextXY(1, 10, "Congratulations!!!! A high score!! Enter your name:");
  auto& name = state.HighScores[state.I].Name;
  name[0] = 0;
  Siren(game);

  for (;;) {
    game.machine.Signal(Moment::Name);
    state.LastKey = game.console.ReadKey();
    if (state.LastKey == kExtendedKey) state.LastKey = game.console.ReadKey();  // the scan code
    if (state.LastKey == kEnterKey) return;
    if (state.LastKey == kBackspaceKey) {
      if (name[0] > 0) --name[0];
    } else {
      ++name[0];
      name[name[0]] = state.LastKey;
    }
    game.graph.SetColor(0);
    game.graph.OutTextXY(10, 100, kEraseBar);
    game.console.Sound(state.LastKey * 50);
    game.console.Delay(40);
    game.console.NoSound();
    if (name[0] >= kLongestName) return;
    game.graph.SetColor(13);
    game.graph.OutTextXY(10, 100, HighScoreName(state.HighScores[state.I]));
    if (state.LastKey == kEscKey) return;
  }
}

}  // namespace zizuvu

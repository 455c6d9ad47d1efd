/*
 * Types the intro text with sound in a console window, then reads the speed key and switches to
 * graphics. The high scores are loaded last, so a stop there comes before any sprite or title is
 * drawn.
 */
#include <cstdint>
#include <string_view>

#include "game/Game.h"
#include "highscore/HighScores.h"
#include "screens/Screens.h"

namespace zizuvu {

namespace {
constexpr int kFieldWidth = 40;
}  // namespace

// Types one line into the intro window: centred in a 40-column field, a
// short click for every letter, a 75 ms hold for spaces and punctuation.
void TypeLine(Game& game, std::string_view text) {
  // The second intro line has 43 characters, so its three closing dots are cut.
  const std::string_view line = text.substr(0, kFieldWidth);
  game.console.Write(PadSpaces((kFieldWidth - static_cast<int>(line.size())) / 2));
  const bool highClicks = !line.empty() && line.front() == '(';
  for (std::size_t i = 0; i < line.size(); ++i) {
    const std::uint8_t code = static_cast<std::uint8_t>(line[i]);
    // Digits fall in this range too; a letter sounds at its own code, 'A' at 65 Hz.
    if (code <= '<') {
      game.console.Delay(75);
    } else {
      game.console.Sound(code);
    }
    game.console.Write(line.substr(i, 1));
    if (highClicks) game.console.Sound(100 * code);
    game.console.NoSound();
  }
  game.console.Write("\r\n\r\n");
  game.console.Delay(200);
}

void ShowIntro(Game& game) {
  game.console.TextBackground(1);
  game.console.TextColor(14);
  game.console.Window(15, 9, 55, 21);
  game.console.ClrScr();
  TypeLine(game, "Va Razuvidi presents:");
  TypeLine(game, "A what you might call a breakout-program...");
  TypeLine(game, "An enjoyable program...");
  TypeLine(game, "A game for zantors...");
  TypeLine(game, "--- Z I Z U V U ---");
  TypeLine(game, "(If slower than 8 Mhz, press \"S\")");

  game.machine.Signal(Moment::Intro);
  game.state.LastKey = game.console.ReadKey();
  const bool faster = game.state.LastKey == 'S' || game.state.LastKey == 's';
  game.state.SpeedLimit = faster ? 3.4 : 2.4;

  game.graph.InitGraph();
  game.graph.SetGraphMode(1);
  // MaxY is read only once the mode is set, because later drawing measures its rows from it.
  game.state.MaxY = static_cast<std::int16_t>(game.graph.GetMaxY());
  LoadHighScores(game);
}

}  // namespace zizuvu

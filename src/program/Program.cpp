#include "program/Program.h"

#include "game/Game.h"
#include "highscore/HighScores.h"
#include "play/Play.h"
#include "playfield/Playfield.h"
#include "screens/Screens.h"

namespace zizuvu {

namespace {

// A demo plays a random level of 1..16 with the score preset so that the
// level is cleared when its 36 bricks are gone, like any level of a game.
void ChooseDemoLevel(Game& game) {
  game.state.Level = static_cast<std::int16_t>(1 + game.random() % 16);
  game.state.Score = static_cast<std::int16_t>((game.state.Level - 1) * 36);
}

}  // namespace

// The console, the graphics library and the random generator are set up
// before this runs: the machine is built with its services, and the game with
// its generator seeded, from the time of day or a seed the host was given.
void RunProgram(Game& game) {
  GameState& state = game.state;
  state.Score = 0;
  ShowIntro(game);
  MakeSprites(game);

  for (;;) {
    TitleScreen(game);
    if (state.DemoMode) state.SavedScore = state.Score;
    state.Score = 0;
    state.Level = 1;
    state.Invincible = false;
    state.IdleFrames = 0;
    if (state.DemoMode) ChooseDemoLevel(game);
    game.machine.Signal(state.DemoMode ? Moment::Demo : Moment::Game);

    while (state.Level < 18 && state.Ships > 0) {
      DrawLevel(game);
      game.machine.Signal(Moment::Level);
      PlayLevel(game);
      if (state.DemoMode) ChooseDemoLevel(game);
    }

    if (state.DemoMode) state.Score = state.SavedScore;
    if (state.Level > 17) {
      state.Score = 20000;
      CheckHighScore(game);
    }
  }
}

}  // namespace zizuvu

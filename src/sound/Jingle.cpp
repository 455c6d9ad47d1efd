#include "sound/Jingle.h"

#include <cstdint>
#include <string_view>

#include "game/Game.h"

namespace zizuvu {

namespace {
constexpr std::string_view kTune = "AACAACAACDDEAACAACAACBBA";
}

// Each note: a click (10 Hz is below what the speaker takes, so only 50 and
// 250 Hz are heard), then a sweep from 2c - 250 up to the note at 2c Hz. The
// sweep starts below zero; those steps reach the speaker as their unsigned
// 16-bit values, far above hearing. The last note is left sounding.
void Jingle(Game& game) {
  for (const char note : kTune) {
    const std::int16_t pitch = static_cast<std::int16_t>(2 * note);
    game.console.Sound(10);
    game.console.Sound(50);
    game.console.Sound(250);
    for (std::int16_t f = static_cast<std::int16_t>(pitch - 250); f <= pitch; ++f) {
      game.console.Sound(static_cast<std::uint16_t>(f));
      game.console.Delay(0);
    }
    game.console.Delay(100);
  }
}

}  // namespace zizuvu

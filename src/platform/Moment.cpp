/*
 * Turns moments into names and back through one table.
 */
#include "platform/Moment.h"

#include <array>

namespace zizuvu {

namespace {
// Indexed by the enum's value, so the order here must match Moment's.
constexpr std::array<std::string_view, kMomentCount> kNames = {
    "intro",  "title", "game",    "demo",  "level", "serve", "frame",   "brick",
    "bounce", "lost",  "cleared", "pause", "name",  "saved", "keywait",
};
}  // namespace

std::string_view MomentName(Moment moment) {
  return kNames[static_cast<int>(moment)];
}

// Exact match only; an unknown name returns false and leaves `moment` as it was.
bool ParseMoment(std::string_view name, Moment& moment) {
  for (int i = 0; i < kMomentCount; ++i) {
    if (kNames[i] == name) {
      moment = static_cast<Moment>(i);
      return true;
    }
  }
  return false;
}

}  // namespace zizuvu

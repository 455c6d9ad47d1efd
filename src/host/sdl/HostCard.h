#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/keys/KeyChoice.h"

namespace zizuvu {

// What the window host lays over the game's picture, never into the game's
// own screen: text in the text mode's 8 x 14 cells and its colours.

// The keys, the game's as `keys` puts them, on a blue card with a double
// border in the middle of the picture.
void DrawHelpCard(std::span<std::uint8_t> picture, const KeyChoice& keys);

// Where a host line stands: across the foot of the picture, or across its
// top while a demo shows its label in the foot.
enum class HostLinePlace { Foot, Top };

// The text row a host line takes.
int HostLineRow(HostLinePlace place);

// One line across the picture, black on light grey, centred.
void DrawHostLine(std::span<std::uint8_t> picture, std::string_view text,
                  HostLinePlace place = HostLinePlace::Foot);

// The lines of the help card (the first is its heading).
std::vector<std::string> HelpCardLines(const KeyChoice& keys);

}  // namespace zizuvu

#pragma once

#include <cstdint>
#include <vector>

namespace zizuvu {

// The program's icon, `size` x `size` EGA colour indices row by row: the
// first letter of the title, "Z", drawn five times in its five colours as
// the title screen draws it, cut out square as the window shows it (EGA
// pixels are 48/35 as tall as wide) and scaled with nearest neighbour.
std::vector<std::uint8_t> IconPicture(int size);

}  // namespace zizuvu

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zizuvu {

struct Game;

// Gives `buffer` exactly `size` bytes; when memory runs out the program stops
// with run-time error 203, as the original's heap did.
void AllocateImage(Game& game, std::vector<std::uint8_t>& buffer, std::size_t size);

}  // namespace zizuvu

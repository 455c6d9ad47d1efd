#pragma once

#include <cstdint>

namespace zizuvu {

// The codes the game reads from ReadKey and acts on. A key without a
// character comes as kExtendedKey, then its scan code on the next read.
inline constexpr std::uint8_t kExtendedKey = 0;
inline constexpr std::uint8_t kBackspaceKey = 8;
inline constexpr std::uint8_t kEnterKey = 13;
inline constexpr std::uint8_t kCtrlTKey = 20;
inline constexpr std::uint8_t kEscKey = 27;

// Scan codes of the arrow keys the paddle moves by.
inline constexpr std::uint8_t kLeftArrowScan = 75;
inline constexpr std::uint8_t kRightArrowScan = 77;

}  // namespace zizuvu

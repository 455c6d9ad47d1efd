#pragma once

#include <cstdint>

namespace zizuvu::cost {

// What each service call costs on the virtual clock, in microseconds. These
// stand in for the time the original machine took: they give a tone that is
// switched on and off within one step (a bounce, a brick, the jingle's chirps)
// an audible length, and they make headless runs take the time a player's
// would. The figures are of the order of an 8 MHz AT with an EGA card.
inline constexpr std::uint64_t kGetPixel = 4;
inline constexpr std::uint64_t kPutPixel = 4;
inline constexpr std::uint64_t kSetState = 2;    // SetColor, SetFillStyle, SetTextStyle
inline constexpr std::uint64_t kLineStart = 20;  // plus kLinePixel per pixel
inline constexpr std::uint64_t kLinePixel = 1;
inline constexpr std::uint64_t kFloodFillStart = 100;  // plus one per 16 pixels filled
inline constexpr std::uint64_t kImageStart = 20;       // plus one per 16 pixels moved
inline constexpr std::uint64_t kTextCharacter = 120;   // per character of OutTextXY
inline constexpr std::uint64_t kSetGraphMode = 20000;
inline constexpr std::uint64_t kConsoleCharacter = 300;  // per character written to the text window
inline constexpr std::uint64_t kConsoleState = 5;  // Window, ClrScr, TextColor, TextBackground
inline constexpr std::uint64_t kKeyPressed = 5;
inline constexpr std::uint64_t kReadKey = 10;
inline constexpr std::uint64_t kSound = 100;
inline constexpr std::uint64_t kNoSound = 20;
inline constexpr std::uint64_t kDelayCall = 10;  // on top of the delay itself

}  // namespace zizuvu::cost

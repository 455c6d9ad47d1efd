#include "host/keys/KeyTable.h"

#include <array>

namespace zizuvu {

namespace {

// Code page 437 characters 128..255 as Unicode code points.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

struct ScanCode {
  int usage;
  std::uint8_t code;
};

// The grey keys, and the keypad's keys that stand for them without Num Lock.
constexpr ScanCode kGreyKeys[] = {
    {usage::kUp, 72},     {usage::kLeft, 75},   {usage::kRight, 77},  {usage::kDown, 80},
    {usage::kHome, 71},   {usage::kEnd, 79},    {usage::kPageUp, 73}, {usage::kPageDown, 81},
    {usage::kInsert, 82}, {usage::kDelete, 83},
};
constexpr ScanCode kKeypadKeys[] = {
    {usage::kKeypad1 + 7, 72},  {usage::kKeypad1 + 3, 75}, {usage::kKeypad1 + 5, 77},
    {usage::kKeypad1 + 1, 80},  {usage::kKeypad1 + 6, 71}, {usage::kKeypad1, 79},
    {usage::kKeypad1 + 8, 73},  {usage::kKeypad1 + 2, 81}, {usage::kKeypad0, 82},
    {usage::kKeypadPeriod, 83},
};

template <typename Table>
std::optional<Key> Lookup(const Table& table, int usage) {
  for (const ScanCode& entry : table) {
    if (entry.usage == usage) return Key::Extended(entry.code);
  }
  return std::nullopt;
}

}  // namespace

std::optional<Key> KeyFromUsage(int usage, KeyModifiers modifiers) {
  switch (usage) {
    case usage::kEnter:
    case usage::kKeypadEnter:
      return Key::Char(13);
    case usage::kEscape:
      return Key::Char(27);
    case usage::kBackspace:
      return Key::Char(8);
    case usage::kTab:
      return Key::Char(9);
    default:
      break;
  }
  if (modifiers.ctrl && !modifiers.alt && usage >= usage::kA && usage <= usage::kZ) {
    return Key::Char(static_cast<std::uint8_t>(usage - usage::kA + 1));
  }
  if (usage >= usage::kF1 && usage <= usage::kF10) {
    return Key::Extended(static_cast<std::uint8_t>(59 + usage - usage::kF1));
  }
  if (const auto grey = Lookup(kGreyKeys, usage)) return grey;
  if (modifiers.numLock) return std::nullopt;  // the keypad types digits
  return Lookup(kKeypadKeys, usage);
}

std::optional<std::uint8_t> Cp437FromCodePoint(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<std::uint8_t>(codePoint);
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
    if (kUpperHalf[i] == codePoint) return static_cast<std::uint8_t>(128 + i);
  }
  return std::nullopt;
}

}  // namespace zizuvu

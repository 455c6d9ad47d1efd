#include "host/replay/GameText.h"

#include <array>
#include <cstdint>

namespace zizuvu {

namespace {

// The screen shows every byte as a glyph: the control codes too.
constexpr std::array<std::string_view, 32> kControlGlyphs = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};

constexpr std::string_view kDelete = "⌂";

constexpr std::array<std::string_view, 128> kUpperHalf = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ", "Æ",
    "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ",
    "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕",
    "╣", "║", "╗", "╝", "╜", "╛", "┐", "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦",
    "╠", "═", "╬", "╧", "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐",
    "▀", "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩", "≡", "±",
    "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " ",
};

}  // namespace

std::string NameInUtf8(std::string_view codePage437) {
  std::string text;
  for (const char ch : codePage437) {
    const auto byte = static_cast<std::uint8_t>(ch);
    if (byte < 0x20) {
      text += kControlGlyphs[byte];
    } else if (byte == 0x7f) {
      text += kDelete;
    } else if (byte >= 0x80) {
      text += kUpperHalf[byte - 0x80];
    } else {
      text += ch;
    }
  }
  return text;
}

}  // namespace zizuvu

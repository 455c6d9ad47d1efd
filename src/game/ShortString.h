#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace zizuvu {

// A string of at most N characters held in place, as the game's strings are:
// assigning a longer value keeps its first N characters. It never allocates.
template <int N>
class ShortString {
 public:
  ShortString() = default;
  ShortString(std::string_view text) { Assign(text); }  // NOLINT: converts like a string

  void Assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), N));
    std::copy_n(text.begin(), length_, chars_.begin());
  }
  void Append(std::string_view text) {
    const auto add = std::min<std::size_t>(text.size(), N - length_);
    std::copy_n(text.begin(), add, chars_.begin() + length_);
    length_ = static_cast<std::uint8_t>(length_ + add);
  }
  int Length() const { return length_; }
  std::string_view View() const { return {chars_.data(), length_}; }
  operator std::string_view() const { return View(); }  // NOLINT: reads like a string

 private:
  std::array<char, N> chars_{};
  std::uint8_t length_ = 0;
};

}  // namespace zizuvu

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zizuvu {

// A line the window shows over the picture for a while (a saved
// screenshot's name, a word at the start); a newer one takes its place.
class TimedNotice {
 public:
  void Show(std::string text, std::uint64_t duration_us, std::uint64_t now_us);
  // The text to show at wall time `now_us`: empty once its time is over.
  std::string_view At(std::uint64_t now_us) const;
  // When the text shown goes, while one is shown.
  std::optional<std::uint64_t> Until(std::uint64_t now_us) const;

 private:
  std::string text_;
  std::uint64_t until_us_ = 0;
};

}  // namespace zizuvu

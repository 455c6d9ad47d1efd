/*
 * Holds one line of text and the wall time at which it stops showing.
 */
#include "host/sdl/TimedNotice.h"

#include <utility>

namespace zizuvu {

void TimedNotice::Show(std::string text, std::uint64_t duration_us, std::uint64_t now_us) {
  text_ = std::move(text);
  until_us_ = now_us + duration_us;
}

std::string_view TimedNotice::At(std::uint64_t now_us) const {
  // The end is exclusive: shown at 2000000 for 3000000, the text is gone at 5000000.
  return now_us < until_us_ ? std::string_view(text_) : std::string_view();
}

std::optional<std::uint64_t> TimedNotice::Until(std::uint64_t now_us) const {
  if (At(now_us).empty()) return std::nullopt;
  return until_us_;
}

}  // namespace zizuvu

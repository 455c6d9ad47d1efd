#include "host/recording/RecordingLines.h"

#include <algorithm>

#include "base/ParseNumber.h"

namespace zizuvu {

namespace {

constexpr std::string_view kComment = "# ";
constexpr std::string_view kAt = "at ";
constexpr std::string_view kKeys = "key ";

}  // namespace

std::optional<RecordingLine> RecordingLines::Next() {
  if (offset_ >= text_.size()) return std::nullopt;
  RecordingLine line;
  const std::size_t end = std::min(text_.find('\n', offset_), text_.size());
  line.text = text_.substr(offset_, end - offset_);
  offset_ = end + 1;
  if (line.text.ends_with('\r')) line.text.remove_suffix(1);

  const std::string_view text = line.text;
  if (text.starts_with(kComment)) {
    const std::string_view rest = text.substr(kComment.size());
    const std::size_t space = rest.find(' ');
    if (space != std::string_view::npos) {
      line.kind = RecordingLine::Kind::Comment;
      line.name = rest.substr(0, space);
      line.value = rest.substr(space + 1);
    }
  } else if (text.starts_with(kAt)) {
    if (const auto at_us = ParseNumber<std::uint64_t>(text.substr(kAt.size()))) {
      line.kind = RecordingLine::Kind::At;
      line.at_us = *at_us;
    }
  } else if (text.starts_with(kKeys)) {
    line.kind = RecordingLine::Kind::Keys;
    line.value = text.substr(kKeys.size());
  }
  return line;
}

}  // namespace zizuvu

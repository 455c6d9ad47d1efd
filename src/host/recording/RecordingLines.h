#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zizuvu {

// One line of a recording, without its line end.
struct RecordingLine {
  enum class Kind {
    Comment,  // "# NAME VALUE": a check line, the format line or a note
    At,       // "at T": the virtual time of the lines that follow
    Keys,     // "key NAMES": keys typed at that time
    Other,    // anything else a key script holds
  };
  Kind kind = Kind::Other;
  std::string_view text;   // the whole line
  std::string_view name;   // a comment's first word
  std::string_view value;  // a comment's rest, a key line's key names
  std::uint64_t at_us = 0;
};

// Reads a recording's lines in order, each as what it is to the recording
// format; a line ending in CR LF reads as one ending in LF.
class RecordingLines {
 public:
  explicit RecordingLines(std::string_view text) : text_(text) {}

  // The next line; none past the last.
  std::optional<RecordingLine> Next();

 private:
  std::string_view text_;
  std::size_t offset_ = 0;
};

}  // namespace zizuvu

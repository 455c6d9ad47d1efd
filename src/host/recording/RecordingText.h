#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "host/recording/RecordingChecks.h"
#include "platform/Keyboard.h"

namespace zizuvu {

// The text of a key recording: a header, the format and the check lines of the start,
// then each batch of keys after an `at` line with the virtual time the keys
// went into the keyboard buffer, so that `zizuvu --headless --seed N --keys
// FILE` plays the same game again, then `quit` and the check lines of the
// end, which `zizuvu --verify` checks. Each piece goes to the sink as soon
// as it is known.
class RecordingText {
 public:
  using Sink = std::function<void(std::string_view)>;

  explicit RecordingText(Sink sink) : sink_(std::move(sink)) {}

  void Start(const RecordingStart& start);
  void Keys(std::uint64_t t_us, std::span<const Key> keys);
  void Break(std::uint64_t t_us);
  // A screenshot taken by the player: the replay takes it again.
  void Shot(std::uint64_t t_us, const std::string& file);
  // The run ended: the replay runs until then and must end the same.
  void End(const RecordingEnd& end);
  // What End would write now, written nowhere: the text so far cut as if the
  // run ended here.
  std::string Ending(const RecordingEnd& end) const;

 private:
  void At(std::uint64_t t_us);
  void Line(std::string_view text);

  Sink sink_;
  std::string line_;
  std::uint64_t last_ = 0;
};

}  // namespace zizuvu

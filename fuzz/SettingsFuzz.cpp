// libFuzzer target for the settings file: whatever the bytes, parsing keeps
// inside them and every warning is printable text; and when the file is one
// we write back, a change written into it reads back as given while every
// other setting keeps its value.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/desktop/Settings.h"

namespace {

// The change the first byte names.
zizuvu::Settings ChangeOf(std::uint8_t pick) {
  using zizuvu::ScaleMode;
  zizuvu::Settings change;
  const bool on = (pick & 8) != 0;
  switch (pick % 5) {
    case 0:
      change.fullscreen = on;
      break;
    case 1:
      change.mute = on;
      break;
    case 2:
      change.focusPause = on;
      break;
    case 3:
      change.volume = pick % 101;
      break;
    default:
      change.scaleMode = on ? ScaleMode::Stretch : ScaleMode::Integer;
      break;
  }
  return change;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zizuvu;
  if (size == 0) return 0;
  const SettingsFile file =
      ParseSettings("fuzz.conf", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  for (const std::string& warning : file.warnings) {
    for (const char ch : warning)
      if (ch < 32 || ch > 126) std::abort();
  }
  if (!file.writable) return 0;

  const Settings change = ChangeOf(data[0]);
  const std::string written = UpdateSettingsText(file.text, change);
  if (written.size() > kMaxSettingsBytes) return 0;  // such a file is not written
  const SettingsFile back = ParseSettings("fuzz.conf", written);
  if (!back.writable || !back.warnings.empty()) std::abort();
  if (back.settings != change.Over(file.settings)) std::abort();
  return 0;
}

// libFuzzer target for the key-script parser: whatever the text, a script
// that parses has commands in line order, each pointing inside the script's
// own lists of keys and files, and one that does not names a line of the
// text and what is wrong with it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/keys/KeyScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zizuvu;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
  KeyScript script;
  ScriptError error;
  if (!ParseKeyScript(text, script, error)) {
    if (error.line < 1 || error.line > lines || error.message.empty()) std::abort();
    return 0;
  }
  int previous = 0;
  for (const ScriptCommand& command : script.commands) {
    if (command.line <= previous || command.line > lines) std::abort();
    previous = command.line;
    switch (command.kind) {
      case ScriptCommand::Kind::Type:
        if (command.first + std::uint64_t{command.count} > script.keys.size()) std::abort();
        break;
      case ScriptCommand::Kind::Shot:
      case ScriptCommand::Kind::State:
        if (command.first >= script.files.size() || script.FileOf(command).empty()) std::abort();
        break;
      case ScriptCommand::Kind::Wait:
        if (command.number == 0) std::abort();
        break;
      default:
        break;
    }
  }
  return 0;
}

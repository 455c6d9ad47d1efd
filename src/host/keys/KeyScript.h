#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/keys/KeyNames.h"
#include "platform/Keyboard.h"
#include "platform/Moment.h"

namespace zizuvu {

// One line of a key script. A script may hold millions of lines, so a
// command keeps its keys and file in the script's shared lists and stays
// small: a recording's `key` line costs a few times its own bytes.
struct ScriptCommand {
  enum class Kind : std::uint8_t {
    Type,   // key NAME... / text "STRING": keys into the keyboard buffer
    Wait,   // wait MOMENT [N]
    Sleep,  // sleep MS
    At,     // at US
    Shot,   // shot FILE
    State,  // state FILE
    Break,  // break: Ctrl+Break
    Quit,   // quit
  };

  Kind kind = Kind::Quit;
  Moment moment = Moment::Intro;  // Wait
  int line = 0;
  std::uint64_t number = 0;  // Wait: times; Sleep: milliseconds; At: microseconds
  // Type: its keys are KeyScript::keys[first, first + count).
  // Shot, State: its file is KeyScript::files[first].
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

struct KeyScript {
  std::vector<ScriptCommand> commands;
  std::vector<Key> keys;           // the keys of every Type command, one after another
  std::vector<std::string> files;  // the files of the Shot and State commands

  std::span<const Key> KeysOf(const ScriptCommand& command) const {
    return std::span<const Key>(keys).subspan(command.first, command.count);
  }
  const std::string& FileOf(const ScriptCommand& command) const { return files[command.first]; }
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// Reads a whole script. On the first bad line it returns false with the
// line's number and a message naming what is wrong.
bool ParseKeyScript(std::string_view text, KeyScript& script, ScriptError& error);

}  // namespace zizuvu

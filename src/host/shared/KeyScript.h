#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/shared/KeyNames.h"
#include "platform/Keyboard.h"
#include "platform/Moment.h"

namespace zizuvu {

// One line of a key script.
struct ScriptCommand {
  enum class Kind {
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
  int line = 0;
  std::vector<Key> keys;          // Type
  Moment moment = Moment::Intro;  // Wait
  std::uint64_t number = 0;       // Wait: times; Sleep: milliseconds; At: microseconds
  std::string file;               // Shot, State
};

struct KeyScript {
  std::vector<ScriptCommand> commands;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// Reads a whole script. On the first bad line it returns false with the
// line's number and a message naming what is wrong.
bool ParseKeyScript(std::string_view text, KeyScript& script, ScriptError& error);

}  // namespace zizuvu

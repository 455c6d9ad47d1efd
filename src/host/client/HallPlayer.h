#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "host/client/SubmitRecording.h"

namespace zizuvu {

// The player a program's submissions go under: the name chosen (or none)
// and the key kept in a file. A hall that sees a name without a key makes a
// player and gives its key once; the key is kept in the file and sent from
// then on, to every hall, with the name. One submission at a time, from any
// thread, so that a second one waits for the key the first may bring.
class HallPlayer {
 public:
  // `keyPath` is where the key is kept ("" keeps it for this run only).
  HallPlayer(std::string name, std::string keyPath);

  // Sends the recording `text` to the hall at `url` under this player and
  // keeps the key its answer gives, if the player had none. `note` gets one
  // line for standard error about the key (where it was kept, or why it
  // could not be), never the key itself; "" when nothing is to be said.
  Submission Submit(std::string_view url, std::string_view text, const SubmitLimits& limits,
                    std::string& note);

 private:
  const std::string name_;
  const std::string keyPath_;
  std::mutex mutex_;
  std::string key_;  // the key sent, once known
};

}  // namespace zizuvu

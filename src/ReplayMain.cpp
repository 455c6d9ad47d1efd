// zizuvu-replay: replays one recording submitted to the hall of fame, for
// zizuvu-server, which starts it for each submission. It links the game and
// the replay alone, so it starts in a fraction of the time the server's own
// program would, with none of the server's libraries in its address space.
#include <iostream>
#include <string_view>

#include "host/options/ExitCodes.h"
#include "host/recording/RecordingChecks.h"
#include "host/replay/ReplayChild.h"

#if defined(__SANITIZE_ADDRESS__)
// A sanitized build's leak check reads /proc at exit, which the confined
// replay may not.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}
extern "C" const char* __lsan_default_options() {
  return "detect_leaks=0";
}
#endif

int main(int argc, char** argv) {
  const std::string_view option = argc == 2 ? argv[1] : "";
  if (option == zizuvu::kReplayChildOption) return zizuvu::RunReplayChild();
  if (option == "--version") {
    std::cout << "zizuvu-replay " << zizuvu::ProgramVersion() << '\n';
    return std::cout.flush() ? 0 : zizuvu::exit_code::kOutputFailed;
  }
  std::cerr << "zizuvu-replay: started by zizuvu-server with " << zizuvu::kReplayChildOption
            << ", the recording on standard input\n";
  return zizuvu::exit_code::kUsage;
}

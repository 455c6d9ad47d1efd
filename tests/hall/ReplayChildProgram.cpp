// The replaying child alone, for the tests of the replay in a child process.
#include <string_view>

#include "host/hall/ReplayChild.h"

// A sanitized build's leak check reads /proc at exit, which the confined
// replay may not.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}
extern "C" const char* __lsan_default_options() {
  return "detect_leaks=0";
}

int main(int argc, char** argv) {
  if (argc == 2 && argv[1] == zizuvu::kReplayChildOption) return zizuvu::RunReplayChild();
  return 64;
}

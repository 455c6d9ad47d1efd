// The replaying child alone, for the tests of the replay in a child process.
#include <string_view>

#include "host/hall/ReplayChild.h"

int main(int argc, char** argv) {
  if (argc == 2 && argv[1] == zizuvu::kReplayChildOption) return zizuvu::RunReplayChild();
  return 64;
}

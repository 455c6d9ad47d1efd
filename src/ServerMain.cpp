// zizuvu-server: the hall of fame. Started with --replay-child, it is the
// child that replays one submitted recording for the server.
#include <string_view>
#include <vector>

#include "host/hall/ReplayChild.h"
#include "host/server/RunServer.h"

int main(int argc, char** argv) {
  if (argc == 2 && argv[1] == zizuvu::kReplayChildOption) return zizuvu::RunReplayChild();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return zizuvu::RunServer(args);
}

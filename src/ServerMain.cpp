// zizuvu-server: the hall of fame.
#include <string_view>
#include <vector>

#include "host/server/RunServer.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return zizuvu::RunServer(args);
}

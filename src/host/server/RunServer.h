#pragma once

#include <span>
#include <string_view>

namespace zizuvu {

// zizuvu-server's whole run after the replay child's dispatch: reads the
// command line, opens the store, listens and serves until SIGTERM or SIGINT.
// Returns the exit code.
int RunServer(std::span<const std::string_view> args);

}  // namespace zizuvu

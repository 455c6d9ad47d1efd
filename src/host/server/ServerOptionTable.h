#pragma once

#include <span>

#include "host/options/OptionRow.h"
#include "host/server/ServerOptions.h"

namespace zizuvu {

// One option of zizuvu-server's command line: see OptionRow.
using ServerOptionSpec = OptionRow<OneKindOfRun, ServerOptions>;

// Every option of zizuvu-server, in the order --help lists them.
std::span<const ServerOptionSpec> ServerOptionTable();

}  // namespace zizuvu

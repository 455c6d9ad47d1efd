#pragma once

#include <span>
#include <string>
#include <string_view>

#include "host/shared/Options.h"

namespace zizuvu {

enum class Request { Run, Help, Version, Verify };

// Reads the command line (without the program name) into `options`. On a bad
// option or value it returns false with a one-line `error` naming it. The
// file names after --verify go to options.verifyFiles.
bool ParseOptions(std::span<const std::string_view> args, Options& options, Request& request,
                  std::string& error);

// What --help prints.
std::string_view HelpText();

}  // namespace zizuvu

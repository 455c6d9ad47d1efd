#pragma once

#include <span>
#include <string>
#include <string_view>

#include "host/options/OptionTable.h"
#include "host/options/Options.h"

namespace zizuvu {

// Reads the command line (without the program name) into `options` by the
// option table. On a bad option or value it returns false with a one-line
// `error` naming it. The arguments that are no option (the files of
// --verify and --submit) go to options.recordingFiles.
bool ParseOptions(std::span<const std::string_view> args, Options& options, Request& request,
                  std::string& error);

// What --help prints for `program`: its usage, the options it takes from the
// option table, and the keys, files and exit codes that concern it.
std::string_view HelpText(Program program = Program::Zizuvu);

}  // namespace zizuvu

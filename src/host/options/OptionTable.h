#pragma once

#include <span>
#include <string>
#include <string_view>

#include "host/options/OptionRow.h"
#include "host/options/Options.h"

namespace zizuvu {

// The program reading the command line: zizuvu, or zizuvu-headless, whose
// every run is headless and which has no window.
enum class Program { Zizuvu, Headless };

// What the command line asks for besides a run's options.
enum class Request { Run, Help, Version, Verify, Submit };

// The kind of run an option means something to; in a run of another kind it
// is refused. zizuvu-headless, which has neither a window nor an HTTP
// client, takes no option of Window or Submit.
enum class RunKind { Any, Headless, Window, Verify, Submit };

// One option of the command line: see OptionRow. What it applies to is the
// options of a run and what the command line asks for besides.
using OptionSpec = OptionRow<RunKind, Options, Request>;

// Every option, in the order --help lists them.
std::span<const OptionSpec> OptionTable();

// The option named `name` (long or short), or null.
const OptionSpec* FindOption(std::string_view name);

// Whether `program` takes the option: zizuvu-headless refuses the window's
// and --submit.
bool Takes(Program program, const OptionSpec& option);

// The options part of --help: a line or more for each option of the table
// that `program` takes.
std::string OptionsHelp(Program program);

}  // namespace zizuvu

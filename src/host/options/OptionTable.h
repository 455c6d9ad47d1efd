#pragma once

#include <span>
#include <string>
#include <string_view>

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

// One option of the command line: the one place that names it, says what it
// takes, documents it for --help and applies it. ParseOptions, --help and the
// test that holds the man page to the options all read the table.
struct OptionSpec {
  std::string_view name{};       // "--dir"
  std::string_view shortName{};  // "-C", or ""
  // What follows the names in --help and the man page: "DIR", "FILE...";
  // "" when nothing does.
  std::string_view valueName{};
  // The option takes a value: the next argument, or after "=" in --name=value.
  // (--verify takes none: its files are the arguments that are no option.)
  bool takesValue = false;
  RunKind run = RunKind::Any;
  // --help's text for the option, its lines separated by '\n'.
  std::string_view help{};
  // For a value: what a good one is, as the message about a bad one says.
  std::string_view wanted{};
  // Applies the option with its value ("" for an option without); false when
  // the value is bad.
  bool (*apply)(std::string_view value, Options& options, Request& request) = nullptr;
};

// Every option, in the order --help lists them.
std::span<const OptionSpec> OptionTable();

// The option named `name` (long or short), or null.
const OptionSpec* FindOption(std::string_view name);

// The option's names and value as --help and the man page give them:
// "-C, --dir DIR", "--seed N", "--headless".
std::string Synopsis(const OptionSpec& option);

// Whether `program` takes the option: zizuvu-headless refuses the window's
// and --submit.
bool Takes(Program program, const OptionSpec& option);

// The options part of --help: a line or more for each option of the table
// that `program` takes.
std::string OptionsHelp(Program program);

}  // namespace zizuvu

#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/options/OptionRow.h"

namespace zizuvu {

// What the reading says of a command line it cannot read, naming the option
// as it was given.
std::string UnknownOption(std::string_view argument);
std::string NeedsAValue(std::string_view name);
std::string TakesNoValue(std::string_view name);
std::string BadValue(std::string_view name, std::string_view value, std::string_view wanted);

// What a program's command line holds besides the options of its table, and
// what the program checks as it reads them. Either may be left out.
template <typename Row>
struct OptionReading {
  // An argument that names no option of the table: as given, and its name
  // without "=value", and whether it had one. Returns "" when the program
  // takes it, else the error. Left out, every such argument is refused as an
  // unknown option.
  std::function<std::string(std::string_view argument, std::string_view name, bool hasValue)> other;
  // Called as soon as an option of the table is applied, with its name as
  // given: returns "" or the error that ends the reading.
  std::function<std::string(const Row& option, std::string_view name)> applied;
};

// Applies `option`, given as `name`, with its value: `inlineValue` (from
// --name=value), else the argument after args[i], and the arguments after
// that where the option takes them, `i` moved past what it took.
template <typename Row, typename... Targets>
bool ApplyWithValues(const Row& option, std::string_view name,
                     std::optional<std::string_view> inlineValue,
                     std::span<const std::string_view> args, std::size_t& i, std::string& error,
                     Targets&... targets) {
  std::string_view value;
  if (inlineValue) {
    value = *inlineValue;
  } else if (i + 1 < args.size()) {
    value = args[++i];
  } else {
    error = NeedsAValue(name);
    return false;
  }
  for (;;) {
    if (!option.apply(value, targets...)) {
      error = BadValue(name, value, option.wanted);
      return false;
    }
    if (inlineValue || !option.takesValuesThatFollow || i + 1 == args.size() ||
        args[i + 1].starts_with('-')) {
      return true;
    }
    value = args[++i];
  }
}

// Reads the command line `args` (without the program name) by `table`,
// applying each option to `targets` in the order given. On an argument it
// cannot read it returns false with a one-line `error` naming it.
template <typename Kind, typename... Targets>
bool ReadOptions(std::span<const OptionRow<Kind, Targets...>> table,
                 std::span<const std::string_view> args,
                 const OptionReading<OptionRow<Kind, Targets...>>& reading, std::string& error,
                 Targets&... targets) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::optional<std::string_view> inlineValue;
    if (name.starts_with("--")) {
      if (const auto equals = name.find('='); equals != std::string_view::npos) {
        inlineValue = name.substr(equals + 1);
        name = name.substr(0, equals);
      }
    }
    const auto* option = FindOption(table, name);
    if (!option) {
      error = reading.other ? reading.other(args[i], name, inlineValue.has_value())
                            : UnknownOption(args[i]);
      if (!error.empty()) return false;
      continue;
    }
    if (option->takesValue) {
      if (!ApplyWithValues(*option, name, inlineValue, args, i, error, targets...)) return false;
    } else if (inlineValue) {
      error = TakesNoValue(name);
      return false;
    } else {
      option->apply({}, targets...);  // without a value, there is none to be bad
    }
    if (reading.applied) {
      error = reading.applied(*option, name);
      if (!error.empty()) return false;
    }
  }
  return true;
}

}  // namespace zizuvu

#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace zizuvu {

// One option of a program's command line: the one place that names it, says
// what it takes, documents it for --help and applies it to `Targets`, what
// the command line sets. A program's parser, its --help and the test that
// holds its man page to its options all read its table of them. `Kind` is
// the kind of run the option means something to, for a program that refuses
// an option in a run of another kind.
template <typename Kind, typename... Targets>
struct OptionRow {
  std::string_view name{};       // "--dir"
  std::string_view shortName{};  // "-C", or ""
  // What follows the names in --help and the man page: "DIR", "FILE...";
  // "" when nothing does.
  std::string_view valueName{};
  // The option takes a value: the next argument, or after "=" in --name=value.
  // (zizuvu's --verify takes none: its files are the arguments that are no
  // option.)
  bool takesValue = false;
  // Given apart from its name, the value is followed by more, up to the next
  // argument that begins with '-': each is applied in turn.
  bool takesValuesThatFollow = false;
  Kind run{};
  // --help's text for the option, its lines separated by '\n'.
  std::string_view help{};
  // For a value: what a good one is, as the message about a bad one says.
  std::string_view wanted{};
  // Applies the option with its value ("" for an option without); false when
  // the value is bad.
  bool (*apply)(std::string_view value, Targets&... targets) = nullptr;
};

// The kind of run of a program that has but one.
enum class OneKindOfRun { Any };

// The option of `table` named `name` (long or short), or null.
template <typename Row>
const Row* FindOption(std::span<const Row> table, std::string_view name) {
  for (const Row& option : table) {
    if (name == option.name || (!option.shortName.empty() && name == option.shortName))
      return &option;
  }
  return nullptr;
}

// The option's names and value as --help and the man page give them:
// "-C, --dir DIR", "--seed N", "--headless".
template <typename Row>
std::string Synopsis(const Row& option) {
  std::string text;
  if (!option.shortName.empty()) text.append(option.shortName).append(", ");
  text.append(option.name);
  if (!option.valueName.empty()) text.append(" ").append(option.valueName);
  return text;
}

// --help's lines for one option: its synopsis (indented past where a short
// name would stand when `lineUpLongNames`), then its text from `column`.
std::string OptionHelpLines(std::string_view synopsis, bool hasShortName, bool lineUpLongNames,
                            std::string_view text, std::size_t column);

// The options part of --help: the lines of each option of `table` that
// `listed` keeps. Where some option has a short name, long names line up
// whether or not a short one comes first.
template <typename Row, typename Listed>
std::string OptionsHelp(std::span<const Row> table, std::size_t column, Listed listed) {
  const bool lineUp = std::any_of(table.begin(), table.end(),
                                  [](const Row& option) { return !option.shortName.empty(); });
  std::string help;
  for (const Row& option : table) {
    if (listed(option)) {
      help +=
          OptionHelpLines(Synopsis(option), !option.shortName.empty(), lineUp, option.help, column);
    }
  }
  return help;
}

}  // namespace zizuvu

#include "host/options/ReadOptions.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace zizuvu {
namespace {

// What the command lines below set.
struct Picked {
  std::string name;
  std::vector<std::string> items;
  int flags = 0;
  bool operator==(const Picked&) const = default;
};

using Row = OptionRow<OneKindOfRun, Picked>;

constexpr std::array kRows{
    Row{
        .name = "--name",
        .shortName = "-n",
        .valueName = "NAME",
        .takesValue = true,
        .help = "a name,\nnot empty",
        .wanted = "not empty",
        .apply =
            [](std::string_view value, Picked& picked) {
              picked.name = value;
              return !value.empty();
            },
    },
    Row{
        .name = "--items",
        .valueName = "ITEM...",
        .takesValue = true,
        .takesValuesThatFollow = true,
        .help = "items",
        .wanted = "anything but x",
        .apply =
            [](std::string_view value, Picked& picked) {
              picked.items.emplace_back(value);
              return value != "x";
            },
    },
    Row{
        .name = "--flag",
        .help = "a flag",
        .apply =
            [](std::string_view, Picked& picked) {
              ++picked.flags;
              return true;
            },
    },
};

bool Read(std::vector<std::string_view> args, Picked& picked, std::string& error,
          const OptionReading<Row>& reading = {}) {
  return ReadOptions(std::span<const Row>(kRows), args, reading, error, picked);
}

TEST(ReadOptions, AppliesEachOptionByEitherNameWithItsValue) {
  const struct {
    std::vector<std::string_view> args;
    Picked picked;
  } cases[] = {
      {{"--name", "a", "--flag"}, {.name = "a", .items = {}, .flags = 1}},
      {{"-n", "b", "--flag", "--flag"}, {.name = "b", .items = {}, .flags = 2}},
      {{"--name=c=d"}, {.name = "c=d", .items = {}, .flags = 0}},
      // The next argument is the value, whatever it looks like.
      {{"--name", "--flag"}, {.name = "--flag", .items = {}, .flags = 0}},
      {{"--items", "a", "b", "--flag"}, {.name = "", .items = {"a", "b"}, .flags = 1}},
      {{"--items", "-a", "b", "-n", "c"}, {.name = "c", .items = {"-a", "b"}, .flags = 0}},
      {{"--items=a", "--items", "b"}, {.name = "", .items = {"a", "b"}, .flags = 0}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    Picked picked;
    std::string error;
    EXPECT_TRUE(Read(c.args, picked, error)) << c.args.size() << ": " << error;
    EXPECT_EQ(picked, c.picked) << (c.args.empty() ? "" : c.args.front());
  }
}

TEST(ReadOptions, RefusesWhatItCannotReadNamingIt) {
  const struct {
    std::vector<std::string_view> args;
    const char* error;
  } cases[] = {
      {{"--name"}, "option --name needs a value"},
      {{"--flag", "-n"}, "option -n needs a value"},
      {{"--name="}, "bad value '' for --name (not empty)"},
      {{"--flag=1"}, "option --flag takes no value"},
      {{"--other"}, "unknown option '--other'"},
      {{"--other=1"}, "unknown option '--other=1'"},
      // Only a long name takes its value after "=".
      {{"-n=a"}, "unknown option '-n=a'"},
      {{"file"}, "unknown option 'file'"},
      {{""}, "unknown option ''"},
      {{"--items", "a", "x", "b"}, "bad value 'x' for --items (anything but x)"},
      {{"--items", "a", "--flag", "b"}, "unknown option 'b'"},
      {{"--items=a", "b"}, "unknown option 'b'"},
      // The first argument it cannot read is the one named.
      {{"--flag", "--other", "--name"}, "unknown option '--other'"},
  };
  for (const auto& c : cases) {
    Picked picked;
    std::string error;
    EXPECT_FALSE(Read(c.args, picked, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(ReadOptions, LeavesOtherArgumentsAndChecksToTheProgram) {
  std::vector<std::string> others;
  const OptionReading<Row> reading{
      .other = [&others](std::string_view argument, std::string_view name,
                         bool hasValue) -> std::string {
        if (hasValue) return "no value for " + std::string(name);
        if (argument.starts_with('-')) return "not mine: " + std::string(argument);
        others.emplace_back(argument);
        return {};
      },
      .applied = [](const Row& option, std::string_view name) -> std::string {
        return option.name == "--flag" && name == "--flag" ? "" : "after " + std::string(name);
      },
  };
  Picked picked;
  std::string error;
  EXPECT_TRUE(Read({"a", "--flag", "b"}, picked, error, reading)) << error;
  EXPECT_EQ(others, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(Read({"c", "--other=1", "d"}, picked, error, reading));
  EXPECT_EQ(error, "no value for --other");
  EXPECT_FALSE(Read({"e=1", "-x"}, picked, error, reading));
  EXPECT_EQ(error, "not mine: -x");
  // The check follows each option as soon as it is applied, before the rest
  // is read.
  picked = {};
  EXPECT_FALSE(Read({"-n", "x", "--bad"}, picked, error, reading));
  EXPECT_EQ(error, "after -n");
  EXPECT_EQ(picked.name, "x");
  EXPECT_EQ(others, (std::vector<std::string>{"a", "b", "c", "e=1"}));
}

TEST(OptionsHelp, ListsEachOptionWithItsTextFromTheColumn) {
  const auto all = [](const Row&) { return true; };
  // Long names line up past where a short one stands; a synopsis too long
  // for the column has its text two spaces after it.
  EXPECT_EQ(OptionsHelp(std::span<const Row>(kRows), 16, all),
            "  -n, --name NAME  a name,\n"
            "                not empty\n"
            "      --items ITEM...  items\n"
            "      --flag    a flag\n");
  // Without short names there is nothing to line up with.
  EXPECT_EQ(OptionsHelp(std::span<const Row>(kRows).subspan(1), 16, all),
            "  --items ITEM...  items\n"
            "  --flag        a flag\n");
  EXPECT_EQ(OptionsHelp(std::span<const Row>(kRows), 14,
                        [](const Row& option) { return option.takesValue; }),
            "  -n, --name NAME  a name,\n"
            "              not empty\n"
            "      --items ITEM...  items\n");
}

}  // namespace
}  // namespace zizuvu

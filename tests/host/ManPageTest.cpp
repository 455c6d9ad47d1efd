#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "host/options/ExitCodes.h"
#include "host/options/OptionParser.h"
#include "host/options/OptionTable.h"
#include "host/server/ServerOptionTable.h"
#include "host/server/ServerOptions.h"

namespace zizuvu {
namespace {

std::string ManPage(const std::string& name = "zizuvu.6") {
  std::ifstream in(ZIZUVU_SOURCE_DIR "/dist/" + name);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The man page's section `title`, up to the next.
std::string Section(const std::string& man, const std::string& title) {
  const auto begin = man.find(".SH " + title + "\n");
  if (begin == std::string::npos) return {};
  return man.substr(begin, man.find(".SH", begin + 1) - begin);
}

// The options of the man page's OPTIONS section as --help names them
// ("-C, --dir DIR"): from the line after each .TP, its names and the value
// that follows them.
std::set<std::string> ManPageOptions(const std::string& man) {
  const std::string section =
      std::regex_replace(Section(man, "OPTIONS"), std::regex(R"(\\-)"), "-");
  std::set<std::string> options;
  const std::regex item(R"(\.TP\n(\.[A-Z]+ [^\n]*))");
  const std::regex word(R"re("([^"]*)"|(\S+))re");
  for (std::sregex_iterator line(section.begin(), section.end(), item), none; line != none;
       ++line) {
    const std::string text = line->str(1);
    std::string names, value;
    auto it = std::sregex_iterator(text.begin(), text.end(), word);
    for (++it; it != std::sregex_iterator(); ++it) {  // past the macro
      std::string token = (*it)[1].matched ? it->str(1) : it->str(2);
      token = std::regex_replace(token, std::regex(R"(\\f[BIR]|,)"), "");
      token = std::regex_replace(token, std::regex("^ +| +$"), "");
      if (token.empty()) continue;
      if (token[0] == '-') {
        names += (names.empty() ? "" : ", ") + token;
      } else {
        value = token;
      }
    }
    options.insert(value.empty() ? names : names + " " + value);
  }
  return options;
}

// The options of a table as --help names them.
template <typename Row>
std::set<std::string> TableOptions(std::span<const Row> table) {
  std::set<std::string> options;
  for (const Row& option : table)
    options.insert(Synopsis(option));
  return options;
}

TEST(ManPage, ListsExactlyTheOptionsOfTheTable) {
  const std::string man = ManPage();
  ASSERT_FALSE(man.empty()) << "dist/zizuvu.6 not found";
  const std::set<std::string> fromTable = TableOptions(OptionTable());
  const std::set<std::string> fromMan = ManPageOptions(man);
  EXPECT_TRUE(fromMan.contains("-C, --dir DIR") && fromMan.contains("--verify FILE...") &&
              fromMan.contains("--submit URL FILE..."));
  EXPECT_EQ(fromMan, fromTable);
}

TEST(ManPage, NamesEveryKeyAndExitCodeThatHelpNames) {
  const std::string man = std::regex_replace(ManPage(), std::regex(R"(\\-)"), "-");
  for (const char* key :
       {"F1", "Ctrl+Q", "Alt+Enter", "F12", "Ctrl+F8", "Alt+C", "Alt+M", "Ctrl+Break", "Esc"}) {
    EXPECT_NE(HelpText().find(key), std::string::npos) << key << " missing from --help";
    EXPECT_NE(man.find(key), std::string::npos) << key << " missing from the man page";
  }
  for (const char* code : {"0", "1", "203", "255", "64", "66", "69", "74", "124"}) {
    // The line break keeps a code from matching the start of a longer one, as 6 would in 64.
    EXPECT_NE(man.find(std::string(".B ") + code + "\n"), std::string::npos) << code;
    EXPECT_NE(HelpText().find(code), std::string::npos) << code;
  }
}

TEST(ManPage, ListsTheExitCodesInOrder) {
  const std::string section = Section(ManPage(), "EXIT STATUS");
  ASSERT_FALSE(section.empty());
  std::vector<int> codes;
  const std::regex item(R"(\.TP\n\.B (\d+)\n)");
  for (std::sregex_iterator it(section.begin(), section.end(), item), none; it != none; ++it)
    codes.push_back(std::stoi(it->str(1)));
  EXPECT_EQ(codes, (std::vector<int>{0, 1, 64, 66, 69, 74, 124, 203, 255}));
}

TEST(ManPage, TheServersListsExactlyTheOptionsOfItsTable) {
  const std::string man = ManPage("zizuvu-server.8");
  ASSERT_FALSE(man.empty()) << "dist/zizuvu-server.8 not found";
  const std::set<std::string> fromMan = ManPageOptions(man);
  EXPECT_TRUE(fromMan.contains("--listen ADDR:PORT") &&
              fromMan.contains("--trusted-proxy ADDR..."));
  EXPECT_EQ(fromMan, TableOptions(ServerOptionTable()));
}

// Every code zizuvu-server ends with, in its man page and in what its --help
// says after "Exit codes:".
TEST(ManPage, TheServersNamesEveryExitCodeThatHelpNames) {
  const std::string section = Section(ManPage("zizuvu-server.8"), "EXIT STATUS");
  ASSERT_FALSE(section.empty());
  const std::string_view help = ServerHelpText();
  const auto codes = help.find("Exit codes:");
  ASSERT_NE(codes, std::string_view::npos) << help;
  const std::string helpCodes(help.substr(codes));
  for (const int code : {exit_code::kSuccess, exit_code::kCannotServe, exit_code::kUsage,
                         exit_code::kUnavailable, exit_code::kOutputFailed}) {
    const std::regex named("\\b" + std::to_string(code) + "\\b");
    EXPECT_TRUE(std::regex_search(section, named)) << code << " missing from the man page";
    EXPECT_TRUE(std::regex_search(helpCodes, named)) << code << " missing from --help";
  }
}

}  // namespace
}  // namespace zizuvu

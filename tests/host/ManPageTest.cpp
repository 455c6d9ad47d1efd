#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "host/options/OptionParser.h"
#include "host/options/OptionTable.h"

namespace zizuvu {
namespace {

std::string ManPage() {
  std::ifstream in(ZIZUVU_SOURCE_DIR "/dist/zizuvu.6");
  return {std::istreambuf_iterator<char>(in), {}};
}

// The options of the man page's OPTIONS section as --help names them
// ("-C, --dir DIR"): from the line after each .TP, its names and the value
// that follows them.
std::set<std::string> ManPageOptions(const std::string& man) {
  const auto begin = man.find(".SH OPTIONS"), end = man.find(".SH KEYS");
  const std::string section =
      std::regex_replace(man.substr(begin, end - begin), std::regex(R"(\\-)"), "-");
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

TEST(ManPage, ListsExactlyTheOptionsOfTheTable) {
  const std::string man = ManPage();
  ASSERT_FALSE(man.empty()) << "dist/zizuvu.6 not found";
  std::set<std::string> fromTable;
  for (const OptionSpec& option : OptionTable())
    fromTable.insert(Synopsis(option));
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
    EXPECT_NE(man.find(std::string(".B ") + code + "\n"), std::string::npos) << code;
    EXPECT_NE(HelpText().find(code), std::string::npos) << code;
  }
}

TEST(ManPage, ListsTheExitCodesInOrder) {
  const std::string man = ManPage();
  const auto begin = man.find(".SH EXIT STATUS"), end = man.find(".SH", begin + 1);
  ASSERT_NE(begin, std::string::npos);
  const std::string section = man.substr(begin, end - begin);
  std::vector<int> codes;
  const std::regex item(R"(\.TP\n\.B (\d+)\n)");
  for (std::sregex_iterator it(section.begin(), section.end(), item), none; it != none; ++it)
    codes.push_back(std::stoi(it->str(1)));
  EXPECT_EQ(codes, (std::vector<int>{0, 1, 64, 66, 69, 74, 124, 203, 255}));
}

}  // namespace
}  // namespace zizuvu

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "host/shared/OptionParser.h"

namespace zizuvu {
namespace {

std::string ManPage() {
  std::ifstream in(ZIZUVU_SOURCE_DIR "/dist/zizuvu.6");
  return {std::istreambuf_iterator<char>(in), {}};
}

// The long options named at the start of the lines that match `item`.
std::set<std::string> OptionsOf(const std::string& text, const std::regex& item) {
  std::set<std::string> options;
  const std::regex option(R"(--[a-z][a-z-]*)");
  for (std::sregex_iterator line(text.begin(), text.end(), item), end; line != end; ++line) {
    const std::string head = line->str(1);
    for (std::sregex_iterator it(head.begin(), head.end(), option), none; it != none; ++it)
      options.insert(it->str());
  }
  return options;
}

TEST(ManPage, ListsTheOptionsThatHelpLists) {
  const std::string help(HelpText());
  // Help: an option line starts with spaces and a dash; its names and value
  // end at the next two spaces.
  const std::set<std::string> fromHelp =
      OptionsOf(help, std::regex(R"(\n {2,6}(-[^\n]*?)(?:  |\n))"));
  // Man page: the line after each .TP in OPTIONS names its options.
  std::string man = ManPage();
  ASSERT_FALSE(man.empty()) << "dist/zizuvu.6 not found";
  const std::string options =
      man.substr(man.find(".SH OPTIONS"), man.find(".SH KEYS") - man.find(".SH OPTIONS"));
  std::string unescaped = std::regex_replace(options, std::regex(R"(\\-)"), "-");
  const std::set<std::string> fromMan =
      OptionsOf(unescaped, std::regex(R"(\.TP\n(\.[A-Z]+ [^\n]*))"));
  EXPECT_TRUE(fromHelp.contains("--dir") && fromHelp.contains("--version"));
  EXPECT_EQ(fromMan, fromHelp);
}

TEST(ManPage, NamesEveryKeyAndExitCodeThatHelpNames) {
  const std::string man = std::regex_replace(ManPage(), std::regex(R"(\\-)"), "-");
  for (const char* key : {"F1", "Ctrl+Q", "Alt+Enter", "F12", "Ctrl+F8", "Ctrl+Break", "Esc"}) {
    EXPECT_NE(HelpText().find(key), std::string::npos) << key << " missing from --help";
    EXPECT_NE(man.find(key), std::string::npos) << key << " missing from the man page";
  }
  for (const char* code : {"0", "1", "203", "255", "64", "74", "124"}) {
    EXPECT_NE(man.find(std::string(".B ") + code + "\n"), std::string::npos) << code;
    EXPECT_NE(HelpText().find(code), std::string::npos) << code;
  }
}

}  // namespace
}  // namespace zizuvu

/*
 * Checks the order in which PicturesDirectory picks its answer: an absolute path in its first
 * argument, then the XDG_PICTURES_DIR line of the file, then Pictures under the home directory.
 * One table drives the test, and each case sets up the same temporary file anew.
 */
#include "host/desktop/PicturesDirectory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zizuvu {
namespace {

namespace fs = std::filesystem;

TEST(PicturesDirectoryLookup, FollowsTheVariableThenUserDirsThenPictures) {
  // The process id keeps test processes that run at the same time from sharing the file.
  const fs::path file =
      fs::temp_directory_path() / ("zizuvu-user-dirs-" + std::to_string(getpid()));
  struct Case {
    const char* name;
    const char* variable;
    const char* fileText;  // nullptr: no file
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {"variable first", "/v/Pics", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/h", "/v/Pics"},
      {"relative variable ignored", "Pics", nullptr, "/h", "/h/Pictures"},
      {"file under home", nullptr, "# a comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/h",
       "/h/Bilder"},
      {"file absolute", nullptr, "XDG_DESKTOP_DIR=\"$HOME/D\"\nXDG_PICTURES_DIR=\"/p/Img\"\n", "/h",
       "/p/Img"},
      {"file without the line", nullptr, "XDG_MUSIC_DIR=\"$HOME/M\"\n", "/h", "/h/Pictures"},
      {"no file", nullptr, nullptr, "/h", "/h/Pictures"},
      {"no home", nullptr, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the second case, which has no file, would read the first one's and get
    // /h/Bilder.
    fs::remove(file);
    if (c.fileText) std::ofstream(file) << c.fileText;
    EXPECT_EQ(PicturesDirectory(c.variable, file.string(), c.home), c.expected);
  }
  fs::remove(file);
}

}  // namespace
}  // namespace zizuvu

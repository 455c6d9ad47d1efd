#include "host/service/SiteFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zizuvu {
namespace {

namespace fs = std::filesystem;

class SiteFiles : public testing::Test {
 protected:
  void SetUp() override {
    top_ = fs::temp_directory_path() /
           ("zizuvu-site-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(top_ / "site/icons");
    fs::create_directories(top_ / "site/empty");
    fs::create_directories(top_ / "site/.git");
    fs::create_directories(top_ / "site/.well/known");
    for (const char* file : {"site/index.html", "site/icons/a b.png", "secret.txt", "site/.hidden",
                             "site/.git/config", "site/icons/.env", "site/.well/known/index.html"})
      std::ofstream(top_ / file) << file;
    fs::create_symlink(top_ / "secret.txt", top_ / "site/leak.txt");
    fs::create_symlink(top_ / "site/.hidden", top_ / "site/shown.txt");
    site_ = (top_ / "site").string();
  }
  void TearDown() override { fs::remove_all(top_); }

  fs::path top_;
  std::string site_;
};

TEST_F(SiteFiles, FindsFilesAndEachFoldersIndex) {
  EXPECT_EQ(SiteFile(site_, ""), site_ + "/index.html");
  EXPECT_EQ(SiteFile(site_, "index.html"), site_ + "/index.html");
  EXPECT_EQ(SiteFile(site_, "icons/a%20b.png"), site_ + "/icons/a b.png");
  EXPECT_EQ(SiteFile(site_, "missing.js"), std::nullopt);
  EXPECT_EQ(SiteFile(site_, "icons"), std::nullopt);   // a folder is no file
  EXPECT_EQ(SiteFile(site_, "empty/"), std::nullopt);  // nor is one without an index
}

TEST_F(SiteFiles, LetsNoPathOutOfTheSite) {
  // Dots and slashes come plain and percent-encoded, because a check made before decoding would
  // miss %2e%2e. An absolute path matters too: joining one to a folder with std::filesystem drops
  // the folder.
  for (const char* path :
       {"../secret.txt", "..%2fsecret.txt", "%2e%2e/secret.txt", "icons/../../secret.txt",
        "leak.txt", "/etc/passwd", "%2fetc%2fpasswd", "index.html%00.png", "..\\secret.txt"}) {
    EXPECT_EQ(SiteFile(site_, path), std::nullopt) << path;
  }
}

TEST_F(SiteFiles, ServesNoNameStartingWithADot) {
  for (const char* path :
       {".hidden", "%2ehidden", ".git/config", ".git/", "icons/.env", "icons/%2Eenv",
        ".well/known/", "./index.html", "icons/./a%20b.png", "shown.txt"}) {
    EXPECT_EQ(SiteFile(site_, path), std::nullopt) << path;
  }
}

TEST(MimeType, NamesTheTypeOfEachFileOfTheBrowserBuild) {
  const struct {
    const char* file;
    const char* type;
  } cases[] = {
      {"index.html", "text/html; charset=utf-8"},
      {"zizuvu.js", "text/javascript; charset=utf-8"},
      {"page/main.mjs", "text/javascript; charset=utf-8"},
      {"zizuvu.wasm", "application/wasm"},
      {"zizuvu.webmanifest", "application/manifest+json"},
      {"icons/192.png", "image/png"},
      {"unknown.xyz", "application/octet-stream"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MimeType(c.file), c.type) << c.file;
}

TEST(MarkedAsHall, PutsTheMarkFirstInTheHeadAndLeavesAHeadlessTextAlone) {
  const struct {
    const char* html;
    const char* marked;
  } cases[] = {
      {"<html><head><title>t</title></head></html>",
       "<html><head>\n<meta name=\"zizuvu-hall\" content=\"/\"><title>t</title></head></html>"},
      {"<p>no head</p>", "<p>no head</p>"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MarkedAsHall(c.html), c.marked) << c.html;
}

}  // namespace
}  // namespace zizuvu

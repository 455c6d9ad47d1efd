#include "host/client/PlayerKey.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramProcess.h"
#include "host/options/PlayerName.h"

namespace zizuvu {
namespace {

namespace fs = std::filesystem;

const std::string kKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PlayerKey, IsSixtyFourLowerCaseHexDigits) {
  EXPECT_TRUE(IsPlayerKey(kKey));
  EXPECT_TRUE(IsPlayerKey(std::string(64, 'f')));
  for (const std::string& bad :
       {std::string(), std::string(63, 'a'), std::string(65, 'a'), std::string(64, 'A'),
        std::string(64, 'g'), kKey.substr(0, 63) + " ", kKey.substr(0, 63) + "\n"}) {
    EXPECT_FALSE(IsPlayerKey(bad)) << bad;
  }
}

TEST(PlayerKey, IsKeptInTheUsersDataDirectory) {
  EXPECT_EQ(PlayerKeyPath("/data", "/home/p"), "/data/zizuvu/player-key");
  EXPECT_EQ(PlayerKeyPath(nullptr, "/home/p"), "/home/p/.local/share/zizuvu/player-key");
  EXPECT_EQ(PlayerKeyPath("", "/home/p"), "/home/p/.local/share/zizuvu/player-key");
  EXPECT_EQ(PlayerKeyPath(nullptr, nullptr), "");
}

// Written into a folder made for it, for its owner alone, whatever the
// umask, and read back; a second key replaces the first whole.
TEST(PlayerKey, RoundTripsThroughAFileOnlyItsOwnerCanRead) {
  const test::ProgramProcess scratch;  // for its directory
  const std::string path = scratch.Dir() + "/data/zizuvu/player-key";
  EXPECT_EQ(ReadPlayerKey(path), std::nullopt) << "no file, no key";
  const mode_t before = umask(0);
  const std::string why = WritePlayerKey(path, kKey);
  umask(before);
  ASSERT_EQ(why, "");
  EXPECT_EQ(Read(path), kKey + "\n");
  EXPECT_EQ(ReadPlayerKey(path), kKey);
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  const std::string other(64, 'e');
  ASSERT_EQ(WritePlayerKey(path, other), "");
  EXPECT_EQ(ReadPlayerKey(path), other);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"player-key"}) << "no temporary file is left";
}

TEST(PlayerKey, AMalformedFileHoldsNoKey) {
  const test::ProgramProcess scratch;  // for its directory
  const std::string path = scratch.Dir() + "/player-key";
  Write(path, kKey);
  EXPECT_EQ(ReadPlayerKey(path), kKey) << "the line end may be missing";
  for (const std::string& bad :
       {std::string(), std::string("\n"), kKey + "\n\n", kKey + " \n", kKey + "\r\n",
        " " + kKey + "\n", kKey.substr(1) + "\n", std::string(64, 'A') + "\n",
        kKey + "\n" + kKey + "\n", std::string(4096, 'a')}) {
    Write(path, bad);
    EXPECT_EQ(ReadPlayerKey(path), std::nullopt) << bad;
  }
  fs::remove(path);
  fs::create_directory(path);
  EXPECT_EQ(ReadPlayerKey(path), std::nullopt) << "a directory";
  EXPECT_EQ(ReadPlayerKey(""), std::nullopt);
}

TEST(PlayerKey, AFolderThatCannotBeMadeSaysWhy) {
  const test::ProgramProcess scratch;  // for its directory
  Write(scratch.Dir() + "/file", "x");
  const std::string why = WritePlayerKey(scratch.Dir() + "/file/zizuvu/player-key", kKey);
  EXPECT_NE(why, "");
  EXPECT_EQ(why.find(kKey), std::string::npos) << why;
}

}  // namespace
}  // namespace zizuvu

/*
 * Tests that output is either written whole or reported as failed with the system's reason and its
 * file removed, while a device behind the path is kept. The failures are real ones: /dev/full
 * refuses the data, and a file size limit stops the writing. The tests look at Close and Error for
 * the outcome, not at the single Write calls.
 */
#include "host/output/OutputFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "UnderFileSizeLimit.h"
#include "host/output/Png.h"

namespace zizuvu {
namespace {

namespace fs = std::filesystem;

// A fresh directory of the test's own, removed at the end.
class OutputFileWriting : public ::testing::Test {
 protected:
  OutputFileWriting() {
    // mkdtemp puts the real name over the X's in place, so the pattern must be a writable string.
    std::string pattern = (fs::temp_directory_path() / "zizuvu-output-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
  }
  ~OutputFileWriting() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(OutputFileWriting, AWholeWriteIsKept) {
  OutputFile file;
  ASSERT_TRUE(file.Open(PathOf("out")));
  const std::string big(200'000, 'x');
  file.Write("head ");
  file.Write(big);
  // This replaces the first four bytes and adds none, so the size stays 5 + 200,000 = 200,005.
  file.WriteAt(0, "HEAD");
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(fs::file_size(PathOf("out")), 5 + big.size());
}

TEST_F(OutputFileWriting, AFullDiskIsReportedWithTheSystemsReasonAndTheDeviceIsLeftAlone) {
  fs::create_symlink("/dev/full", PathOf("full"));
  OutputFile file;
  ASSERT_TRUE(file.Open(PathOf("full")));
  file.Write("a line\n");
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(file.Error(), "No space left on device");
  EXPECT_TRUE(fs::is_symlink(PathOf("full")));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(OutputFileWriting, AFileWhoseWritingFailedIsRemoved) {
  const std::string path = PathOf("out");
  // Distinct return values tell which step went wrong; 0 means that Close failed for the expected
  // reason.
  const auto child = test::UnderFileSizeLimit(4096, [&] {
    OutputFile file;
    if (!file.Open(path)) return 1;
    file.Write(std::string(100'000, 'x'));
    if (file.Close()) return 2;
    return file.Error() == "File too large" ? 0 : 3;
  });
  EXPECT_EQ(child.exitCode, 0);
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(OutputFileWriting, APictureWhoseWritingFailedIsRemoved) {
  const std::string path = PathOf("shot.png");
  const auto child = test::UnderFileSizeLimit(1024, [&] {
    // 640 * 350 = 224,000 pixels, one byte each with a value from 0 to 15.
    std::vector<std::uint8_t> noise(640 * 350);
    for (std::size_t i = 0; i < noise.size(); ++i)
      noise[i] = static_cast<std::uint8_t>(i * 7919 % 16);
    std::string error;
    if (WritePng(path, 640, 350, noise, &error)) return 1;
    return error == "File too large" ? 0 : 2;
  });
  EXPECT_EQ(child.exitCode, 0);
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(OutputFileWriting, DiscardRemovesTheFile) {
  OutputFile file;
  ASSERT_TRUE(file.Open(PathOf("out")));
  file.Write("partial");
  file.Discard();
  EXPECT_FALSE(fs::exists(PathOf("out")));
}

}  // namespace
}  // namespace zizuvu

#include "platform/FileWriter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace zizuvu {
namespace {

namespace fs = std::filesystem;

// The system calls a replacement made, each as the system saw it.
class CallLog : public FileSystemCalls {
 public:
  const FileSystemCalls& Calls() const { return *this; }
  const std::vector<std::string>& Lines() const { return lines_; }
  ino_t FlushedFile() const { return flushedFile_; }

 private:
  int Fsync(int fd) const override {
    struct stat info {};
    fstat(fd, &info);
    if (S_ISDIR(info.st_mode)) {
      lines_.push_back("fsync the directory");
    } else {
      lines_.push_back("fsync a file of " + std::to_string(info.st_size) + " bytes");
      flushedFile_ = info.st_ino;
    }
    return ::fsync(fd);
  }
  int Rename(const char* from, const char* to) const override {
    lines_.push_back("rename " + fs::path(from).filename().string() + " to " +
                     fs::path(to).filename().string());
    return ::rename(from, to);
  }

  mutable std::vector<std::string> lines_;
  mutable ino_t flushedFile_ = 0;
};

struct SafeWriteCase {
  const char* name;
  int createError;  // what the file system says to an unnamed new file
};

void PrintTo(const SafeWriteCase& c, std::ostream* out) {
  *out << c.name;
}

class FileWriterSteps : public ::testing::TestWithParam<SafeWriteCase> {
 protected:
  void SetUp() override {
    directory_ = fs::temp_directory_path() /
                 ("zizuvu-writer-" + std::to_string(getpid()) + "-" + GetParam().name);
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  fs::path directory_;
};

// A crash at any moment leaves the old file or the new one: the new bytes
// are on the disk before the new file takes the old one's name, and the
// directory holding the name is flushed after.
TEST_P(FileWriterSteps, FlushesTheNewFileBeforeTheRenameAndTheDirectoryAfter) {
  const fs::path target = directory_ / "HIGH.DAT";
  std::ofstream(target) << "old";
  const FileFault fault = [error = GetParam().createError](FileStep step, std::size_t&) {
    return step == FileStep::Create ? error : 0;
  };
  CallLog log;
  FileWriter writer(target.string(), &fault, &log.Calls());
  ASSERT_EQ(writer.Create(), std::nullopt);
  const std::string bytes = "new contents";
  ASSERT_EQ(writer.Write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}),
            std::nullopt);
  ASSERT_EQ(writer.Finish(), std::nullopt);

  const std::string temporary = "HIGH.DAT-" + std::to_string(getpid()) + ".tmp";
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"fsync a file of 12 bytes",
                                                   "rename " + temporary + " to HIGH.DAT",
                                                   "fsync the directory"}));
  struct stat placed {};
  ASSERT_EQ(stat(target.c_str(), &placed), 0);
  EXPECT_EQ(placed.st_ino, log.FlushedFile()) << "the file flushed is the one put in place";
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileWriterSteps,
                         ::testing::Values(SafeWriteCase{"UnnamedNewFile", 0},
                                           SafeWriteCase{"NamedTemporaryFile", EOPNOTSUPP}),
                         [](const ::testing::TestParamInfo<SafeWriteCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace zizuvu

#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace zizuvu {

// A file written as the run goes, through a buffer of its own, so that a long
// run's logs never pile up in memory. A file whose writing failed is removed
// when it is closed, so that no part-written output is left behind; the
// first failure's reason stays in Error(). Closed on destruction.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { Close(); }

  // Makes the file or empties it; false when it cannot (see Error()).
  bool Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  void Write(std::string_view bytes);
  void WriteAt(long offset, std::string_view bytes);
  // Hands what is buffered to the system now.
  void Flush();
  bool Failed() const { return !error_.empty(); }
  // The system's reason for the first failure, e.g. "No space left on device".
  const std::string& Error() const { return error_; }
  // False when anything failed since Open; the file is then removed.
  bool Close();
  // Closes and removes the file whatever happened.
  void Discard();

 private:
  void Fail(int errorNumber);
  void RemoveFile();

  int fd_ = -1;
  std::string path_;
  std::string buffer_;
  std::string error_;
  bool regular_ = false;  // only a regular file that we made or emptied is ever removed
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

}  // namespace zizuvu

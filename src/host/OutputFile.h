#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zizuvu {

// A file written as the run goes, through the C library's buffer, so that a
// long run's logs never pile up in memory. Closed on destruction.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { Close(); }

  bool Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  void Write(std::string_view bytes);
  void WriteAt(long offset, std::string_view bytes);
  // False when anything failed since Open.
  bool Close();
  const std::string& Path() const { return path_; }

 private:
  static constexpr std::size_t kBufferSize = 1 << 18;

  std::FILE* file_ = nullptr;
  std::string path_;
  bool failed_ = false;
};

}  // namespace zizuvu

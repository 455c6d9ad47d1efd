/*
 * Writes a file through one buffered stream, noting a failed write or seek in failed_ instead of
 * stopping. Callers can write freely and learn the outcome from Close, which also counts an error
 * in the last flush.
 */
#include "host/OutputFile.h"

namespace zizuvu {

bool OutputFile::Open(const std::string& path) {
  Close();
  path_ = path;
  failed_ = false;
  file_ = std::fopen(path.c_str(), "wb");
  // A long trace is hundreds of megabytes: write it in large pieces.
  if (file_) std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
  return file_ != nullptr;
}

void OutputFile::Write(std::string_view bytes) {
  if (file_ && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
}

void OutputFile::WriteAt(long offset, std::string_view bytes) {
  if (!file_) return;
  // The position is put back afterwards, so later Write calls continue where they left off.
  const long end = std::ftell(file_);
  if (std::fseek(file_, offset, SEEK_SET) != 0) failed_ = true;
  Write(bytes);
  if (std::fseek(file_, end, SEEK_SET) != 0) failed_ = true;
}

bool OutputFile::Close() {
  if (!file_) return !failed_;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace zizuvu

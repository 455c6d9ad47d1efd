#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/FileDescriptor.h"
#include "platform/FileStep.h"
#include "platform/FileWriter.h"

namespace zizuvu {

struct FileRead {
  bool found = false;  // a regular file of that name was there and opened
  std::size_t count = 0;
  FileStatus status = {};
};

// The machine's disk: the data directory the host gives it, where the game
// keeps HIGH.DAT. A name is found whatever its case, as on the original's
// disk. Only a regular file (or a link to one) counts as a file: anything
// else standing under the name is as if there were none, and opening it can
// never block.
class FileService {
 public:
  explicit FileService(std::string directory) : directory_(std::move(directory)) {}

  const std::string& Directory() const { return directory_; }

  // The path of `name` in the directory, whatever the case of the name there;
  // when several names differ only in case, the first in byte order. Without
  // one, the path under `name` itself.
  std::string Find(std::string_view name) const;

  // Reads the file into `buffer`, going on after partial reads; a count short
  // of the buffer's size is the end of the file.
  FileRead Read(std::string_view name, std::span<std::uint8_t> buffer);

  // Makes reads and replacements fail where a test wants them to.
  FileFault faultHook;

 private:
  int Fault(FileStep step, std::size_t& count) const;

  std::string directory_;
};

// One file being replaced whole through a FileWriter, under a lock on the
// old file held for the whole replacement, so two games never replace it at
// the same time.
class FileReplacement {
 public:
  FileReplacement(FileService& files, std::string_view name);

  // Reads the file as it stands now, under the lock, into `buffer`; the count
  // read, 0 when there is no regular file to read.
  std::size_t ReadCurrent(std::span<std::uint8_t> buffer);

  FileStatus Create() { return writer_.Create(); }
  FileStatus Write(std::span<const std::uint8_t> bytes) { return writer_.Write(bytes); }
  FileStatus Finish() { return writer_.Finish(); }

 private:
  void Lock();

  FileDescriptor lock_;  // released after the writer has removed its temporary file
  FileWriter writer_;
};

}  // namespace zizuvu

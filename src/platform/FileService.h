#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

  // From now on the disk is one file held in memory, `name` with `bytes`:
  // reads and replacements never reach the data directory, and what is
  // saved lasts as long as the machine.
  void KeepInMemory(std::string name, std::vector<std::uint8_t> bytes);
  bool InMemory() const { return memory_.has_value(); }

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
  friend class FileReplacement;

  struct MemoryFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
  };

  int Fault(FileStep step, std::size_t& count) const;
  // The file held in memory under `name` (any case), or none.
  std::vector<std::uint8_t>* MemoryFileOf(std::string_view name);

  std::string directory_;
  std::optional<MemoryFile> memory_;
};

// One file being replaced whole, under a lock on the old file held for the
// whole replacement, so two games never replace it at the same time. The
// new contents go through a FileWriter; where no new file can be made beside
// the old one (a shared directory the player may not write) but the old file
// may be written, its bytes are rewritten in place, with one write, as the
// original did.
class FileReplacement {
 public:
  FileReplacement(FileService& files, std::string_view name);

  // Reads the file as it stands now, under the lock, into `buffer`; the count
  // read, 0 when there is no regular file to read.
  std::size_t ReadCurrent(std::span<std::uint8_t> buffer);

  FileStatus Create();
  FileStatus Write(std::span<const std::uint8_t> bytes);
  FileStatus Finish();

 private:
  enum class Way { NewFile, InPlace, InMemory };

  void Lock();
  bool OpenInPlace();
  FileStatus FinishInPlace();

  FileService& files_;
  std::string name_;
  Way way_ = Way::NewFile;
  FileDescriptor lock_;  // released after the writer has removed its temporary file
  std::optional<FileWriter> writer_;
  FileDescriptor inPlace_;
  std::vector<std::uint8_t> pending_;  // in place or in memory: the new contents
};

}  // namespace zizuvu

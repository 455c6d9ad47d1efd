#include "host/start/ReadHighDat.h"

#include "highscore/HighFile.h"
#include "highscore/HighScoreRecord.h"
#include "platform/FileService.h"

namespace zizuvu {

std::optional<std::string> ReadHighDat(const Options& options) {
  FileService files(".");
  if (options.tableInMemory) files.KeepInMemory(std::string(kHighFileName), *options.tableInMemory);
  std::string bytes(kHighFileSize, '\0');
  const FileRead read =
      files.Read(kHighFileName, {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()});
  if (!read.found || read.status) return std::nullopt;
  bytes.resize(read.count);
  return bytes;
}

}  // namespace zizuvu

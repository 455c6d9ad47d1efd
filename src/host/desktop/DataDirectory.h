#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zizuvu {

// Where a window game started without --dir keeps its HIGH.DAT.
struct DataChoice {
  std::string directory;  // empty: the current directory
  std::string notice;     // one line for standard error, or empty
  // When no directory can keep it: the default table, to be played from
  // memory and never saved.
  std::optional<std::vector<std::uint8_t>> tableInMemory = {};
};

// The current directory when it holds HIGH.DAT (any case of the name);
// otherwise `userDirectory`, created when missing and given a copy of the
// first of `defaultTables` that exists when it holds no HIGH.DAT yet. When
// that cannot be done (`userDirectory` is empty for `whyNone`), the notice
// says why and the game plays a copy of that default table in memory; without
// one, the current directory is used, where the game ends with its own
// message if no table is there.
DataChoice ChooseDataDirectory(const std::string& currentDirectory,
                               const std::string& userDirectory,
                               const std::vector<std::string>& defaultTables,
                               const std::string& whyNone);

// Why HOME cannot lead to the player's directories: not set, or not an
// absolute path; empty when it can.
std::string HomeProblem(const char* home);

// An XDG base directory: the variable's value when it is an absolute path,
// else HOME joined with `fallback` (e.g. ".local/share"); empty when
// neither is known.
std::string XdgBaseDirectory(const char* variableValue, const char* home,
                             const std::string& fallback);

// The default tables a program at `executable` can seed from: the installed
// one (PREFIX/share/zizuvu/HIGH.DAT beside PREFIX/bin) and the build tree's
// copy (data/HIGH.DAT beside the program).
std::vector<std::string> DefaultTables(const std::string& executable);

// True when `directory` holds a file named HIGH.DAT in any case.
bool HoldsHighFile(const std::string& directory);

}  // namespace zizuvu

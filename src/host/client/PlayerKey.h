#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zizuvu {

// Where the player's key is kept: $XDG_DATA_HOME/zizuvu/player-key
// (~/.local/share/zizuvu/player-key), beside the recordings; empty without
// HOME.
std::string PlayerKeyPath(const char* xdgDataHome, const char* home);

// The key in the file at `path`: its 64 digits and a line end (or none). A
// missing, unreadable or malformed file holds no key.
std::optional<std::string> ReadPlayerKey(const std::string& path);

// Replaces the file at `path` with `key` and a line end, readable and
// writable by its owner alone: a temporary file of the same folder, flushed
// and renamed over it, so that a reader finds the old key or the new one.
// Makes the folder first. "" when done, else why not.
std::string WritePlayerKey(const std::string& path, std::string_view key);

}  // namespace zizuvu

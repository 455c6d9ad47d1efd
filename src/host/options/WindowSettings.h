#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/keys/KeyChoice.h"
#include "host/options/Pace.h"

namespace zizuvu {

enum class ScaleMode { Sharp, Integer, Stretch };

// "sharp", "integer" or "stretch", as the command line and the settings file
// name them.
std::optional<ScaleMode> ParseScaleMode(std::string_view name);
std::string_view ScaleModeName(ScaleMode mode);

// The window's settings as one source gives them: the command line
// (--scale-mode, --volume, --mute, --fullscreen, --no-focus-pause) or the
// settings file. A setting the source does not give is unset.
struct WindowSettings {
  std::optional<ScaleMode> scaleMode;
  std::optional<int> volume;  // 0..100
  std::optional<bool> mute;
  std::optional<bool> fullscreen;
  std::optional<bool> focusPause;
  // The hall of fame the window offers each ended game to: the settings
  // file's alone, never the command line's.
  std::optional<std::string> hallOfFame;
  // The keys the player chose for the game's keys: the settings file's alone.
  std::optional<KeyChoice> keys;
  // The practice pace (--pace, which a headless recording notes too) and
  // the CRT look; initialised, so that brace lists that end before them
  // leave them unset without a word.
  std::optional<int> pace{};
  std::optional<bool> crt{};
  // The paddle follows the mouse: the settings file's alone.
  std::optional<bool> mousePaddle{};
  // The name a hall of fame shows the player's games under (--name, or the
  // settings file's player-name).
  std::optional<std::string> playerName{};

  // These settings laid over `under`: each one given here wins, the others
  // come from `under`.
  WindowSettings Over(const WindowSettings& under) const;

  friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// What a window run uses: each setting resolved, unset ones at their
// defaults, and where F12 puts its shots. RunWindow builds it.
struct WindowConfig {
  ScaleMode scaleMode = ScaleMode::Sharp;
  int volume = 100;
  bool mute = false;
  bool fullscreen = false;
  bool focusPause = true;
  std::string hallOfFame;  // "" when none is set
  KeyChoice keys;
  int pace = kFullPace;
  bool crt = false;
  bool mousePaddle = false;
  std::string playerName;  // "" when none is set
  // Where F12 tries to save, in order ("" is the working directory).
  std::vector<std::string> screenshotDirectories;
};

// `settings` with the defaults under them.
WindowConfig WindowConfigOf(const WindowSettings& settings);

}  // namespace zizuvu

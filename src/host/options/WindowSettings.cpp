#include "host/options/WindowSettings.h"

namespace zizuvu {

std::optional<ScaleMode> ParseScaleMode(std::string_view name) {
  if (name == "sharp") return ScaleMode::Sharp;
  if (name == "integer") return ScaleMode::Integer;
  if (name == "stretch") return ScaleMode::Stretch;
  return std::nullopt;
}

std::string_view ScaleModeName(ScaleMode mode) {
  switch (mode) {
    case ScaleMode::Integer:
      return "integer";
    case ScaleMode::Stretch:
      return "stretch";
    case ScaleMode::Sharp:
      break;
  }
  return "sharp";
}

WindowSettings WindowSettings::Over(const WindowSettings& under) const {
  return {scaleMode ? scaleMode : under.scaleMode,
          volume ? volume : under.volume,
          mute ? mute : under.mute,
          fullscreen ? fullscreen : under.fullscreen,
          focusPause ? focusPause : under.focusPause,
          hallOfFame ? hallOfFame : under.hallOfFame,
          keys ? keys : under.keys,
          pace ? pace : under.pace,
          crt ? crt : under.crt,
          mousePaddle ? mousePaddle : under.mousePaddle,
          playerName ? playerName : under.playerName};
}

WindowConfig WindowConfigOf(const WindowSettings& settings) {
  WindowConfig config;
  config.scaleMode = settings.scaleMode.value_or(config.scaleMode);
  config.volume = settings.volume.value_or(config.volume);
  config.mute = settings.mute.value_or(config.mute);
  config.fullscreen = settings.fullscreen.value_or(config.fullscreen);
  config.focusPause = settings.focusPause.value_or(config.focusPause);
  config.hallOfFame = settings.hallOfFame.value_or(config.hallOfFame);
  config.keys = settings.keys.value_or(config.keys);
  config.pace = settings.pace.value_or(config.pace);
  config.crt = settings.crt.value_or(config.crt);
  config.mousePaddle = settings.mousePaddle.value_or(config.mousePaddle);
  config.playerName = settings.playerName.value_or(config.playerName);
  return config;
}

}  // namespace zizuvu

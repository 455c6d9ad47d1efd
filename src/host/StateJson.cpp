#include "host/StateJson.h"

#include <algorithm>
#include <charconv>

#include "game/GameState.h"
#include "host/RealText.h"

namespace zizuvu {

namespace {

void AppendNumber(std::string& out, long long value) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
}

// ,"name": in one append.
void AppendName(std::string& out, std::string_view name) {
  char buffer[32] = ",\"";
  const std::size_t length = std::min(name.size(), sizeof buffer - 4);
  std::copy_n(name.data(), length, buffer + 2);
  buffer[length + 2] = '"';
  buffer[length + 3] = ':';
  out.append(buffer, length + 4);
}

void AppendInteger(std::string& out, std::string_view name, long long value) {
  AppendName(out, name);
  AppendNumber(out, value);
}

void AppendReal(std::string& out, std::string_view name, double value) {
  AppendName(out, name);
  char buffer[kReal17Room];
  out.append(buffer, WriteReal17(buffer, value));
}

void AppendBool(std::string& out, std::string_view name, bool value) {
  AppendName(out, name);
  out += value ? "true" : "false";
}

void AppendHighScores(std::string& out, const GameState& state) {
  out += ",\"HighScores\":[";
  for (int entry = 1; entry <= 11; ++entry) {
    const HighScoreEntry& score = state.HighScores[entry];
    if (entry > 1) out += ',';
    out += "{\"Name\":[";
    const int length = std::min<int>(score.Name[0], 20);
    for (int i = 1; i <= length; ++i) {
      if (i > 1) out += ',';
      AppendNumber(out, score.Name[i]);
    }
    out += "],\"Score\":";
    AppendNumber(out, score.Score);
    out += '}';
  }
  out += ']';
}

}  // namespace

void AppendStateJson(std::string& out, const GameState& state, const StateStamp& stamp,
                     std::string_view moment, bool withHighScores) {
  out += "{\"t_us\":";
  AppendNumber(out, static_cast<long long>(stamp.t_us));
  if (!moment.empty()) {
    out += ",\"moment\":\"";
    out += moment;
    out += '"';
  }
  AppendInteger(out, "frames", static_cast<long long>(stamp.frames));
  out += stamp.textMode ? ",\"mode\":\"text\"" : ",\"mode\":\"graphics\"";
  AppendInteger(out, "Level", state.Level);
  AppendInteger(out, "Score", state.Score);
  AppendInteger(out, "Ships", state.Ships);
  AppendInteger(out, "BallX", state.BallX);
  AppendInteger(out, "BallY", state.BallY);
  AppendReal(out, "PosX", state.PosX);
  AppendReal(out, "PosY", state.PosY);
  AppendReal(out, "VelX", state.VelX);
  AppendReal(out, "VelY", state.VelY);
  AppendReal(out, "SpeedLimit", state.SpeedLimit);
  AppendInteger(out, "PaddleX", state.PaddleX);
  AppendInteger(out, "PaddleY", state.PaddleY);
  AppendInteger(out, "IdleFrames", state.IdleFrames);
  AppendInteger(out, "SavedScore", state.SavedScore);
  AppendBool(out, "Invincible", state.Invincible);
  AppendBool(out, "DemoMode", state.DemoMode);
  AppendInteger(out, "AttractCycles", state.AttractCycles);
  AppendInteger(out, "LastKey", state.LastKey);
  AppendInteger(out, "I", state.I);
  if (withHighScores) AppendHighScores(out, state);
  out += '}';
}

}  // namespace zizuvu

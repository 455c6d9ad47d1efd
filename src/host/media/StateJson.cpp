#include "host/media/StateJson.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/RealText.h"
#include "game/GameState.h"

namespace zizuvu {

namespace {

// Writes a state line from `out` on, which has room for the longest one.
class LineWriter {
 public:
  explicit LineWriter(char* out) : end_(out) {}

  // A literal, without its terminating zero.
  template <std::size_t N>
  void Text(const char (&text)[N]) {
    std::memcpy(end_, text, N - 1);
    end_ += N - 1;
  }
  void Text(std::string_view text) {
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
  }
  void Char(char ch) { *end_++ = ch; }
  void Integer(long long value) { end_ = std::to_chars(end_, end_ + 20, value).ptr; }
  void Bool(bool value) {
    if (value) {
      Text("true");
    } else {
      Text("false");
    }
  }
  // 17 significant digits, as printf's %.17g writes them.
  void Real(double value) { end_ = WriteReal17(end_, value); }

  // ,"name":value
  template <std::size_t N>
  void IntegerField(const char (&name)[N], long long value) {
    Name(name);
    Integer(value);
  }
  template <std::size_t N>
  void RealField(const char (&name)[N], double value) {
    Name(name);
    Real(value);
  }
  template <std::size_t N>
  void BoolField(const char (&name)[N], bool value) {
    Name(name);
    Bool(value);
  }

  char* End() const { return end_; }

 private:
  template <std::size_t N>
  void Name(const char (&name)[N]) {
    Text(",\"");
    Text(name);
    Text("\":");
  }

  char* end_;
};

void WriteHighScores(LineWriter& line, const GameState& state) {
  line.Text(",\"HighScores\":[");
  for (int entry = 1; entry <= 11; ++entry) {
    const HighScoreEntry& score = state.HighScores[entry];
    if (entry > 1) line.Char(',');
    line.Text("{\"Name\":[");
    const int length = std::min<int>(score.Name[0], 20);
    for (int i = 1; i <= length; ++i) {
      if (i > 1) line.Char(',');
      line.Integer(score.Name[i]);
    }
    line.Text("],\"Score\":");
    line.Integer(score.Score);
    line.Char('}');
  }
  line.Char(']');
}

}  // namespace

std::string_view StateLine::Write(const GameState& state, const StateStamp& stamp,
                                  std::string_view moment, bool withHighScores) {
  LineWriter line(buffer_.data());
  line.Text("{\"t_us\":");
  line.Integer(static_cast<long long>(stamp.t_us));
  if (!moment.empty()) {
    line.Text(",\"moment\":\"");
    line.Text(moment.substr(0, kLongestMoment));
    line.Char('"');
  }
  line.IntegerField("frames", static_cast<long long>(stamp.frames));
  if (stamp.textMode) {
    line.Text(",\"mode\":\"text\"");
  } else {
    line.Text(",\"mode\":\"graphics\"");
  }
  line.IntegerField("Level", state.Level);
  line.IntegerField("Score", state.Score);
  line.IntegerField("Ships", state.Ships);
  line.IntegerField("BallX", state.BallX);
  line.IntegerField("BallY", state.BallY);
  line.RealField("PosX", state.PosX);
  line.RealField("PosY", state.PosY);
  line.RealField("VelX", state.VelX);
  line.RealField("VelY", state.VelY);
  line.RealField("SpeedLimit", state.SpeedLimit);
  line.IntegerField("PaddleX", state.PaddleX);
  line.IntegerField("PaddleY", state.PaddleY);
  line.IntegerField("IdleFrames", state.IdleFrames);
  line.IntegerField("SavedScore", state.SavedScore);
  line.BoolField("Invincible", state.Invincible);
  line.BoolField("DemoMode", state.DemoMode);
  line.IntegerField("AttractCycles", state.AttractCycles);
  line.IntegerField("LastKey", state.LastKey);
  line.IntegerField("I", state.I);
  if (withHighScores) WriteHighScores(line, state);
  line.Char('}');
  return {buffer_.data(), static_cast<std::size_t>(line.End() - buffer_.data())};
}

void AppendStateJson(std::string& out, const GameState& state, const StateStamp& stamp,
                     std::string_view moment, bool withHighScores) {
  StateLine line;
  out += line.Write(state, stamp, moment, withHighScores);
}

}  // namespace zizuvu

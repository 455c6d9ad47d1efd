#include "host/StateJson.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "game/GameState.h"
#include "host/RealText.h"

namespace zizuvu {

namespace {

// Writes a line into a buffer that has room for the longest state line, then
// hands it to the string in one piece: a trace writes one every frame.
class LineWriter {
 public:
  // A field name with its quotes and colon, e.g. ",\"Level\":".
  template <std::size_t N>
  void Text(const char (&text)[N]) {
    std::memcpy(end_, text, N - 1);
    end_ += N - 1;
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
  void MoveTo(std::string& out) {
    out.append(buffer_, end_);
    end_ = buffer_;
  }

 private:
  // The fields and the table take under 2,000 bytes; the rest is room.
  char buffer_[4096];
  char* end_ = buffer_;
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

void AppendStateJson(std::string& out, const GameState& state, const StateStamp& stamp,
                     std::string_view moment, bool withHighScores) {
  LineWriter line;
  line.Text("{\"t_us\":");
  line.Integer(static_cast<long long>(stamp.t_us));
  if (!moment.empty()) {
    line.Text(",\"moment\":\"");
    line.MoveTo(out);
    out += moment;
    line.Char('"');
  }
  line.Text(",\"frames\":");
  line.Integer(static_cast<long long>(stamp.frames));
  if (stamp.textMode) {
    line.Text(",\"mode\":\"text\"");
  } else {
    line.Text(",\"mode\":\"graphics\"");
  }
  line.Text(",\"Level\":");
  line.Integer(state.Level);
  line.Text(",\"Score\":");
  line.Integer(state.Score);
  line.Text(",\"Ships\":");
  line.Integer(state.Ships);
  line.Text(",\"BallX\":");
  line.Integer(state.BallX);
  line.Text(",\"BallY\":");
  line.Integer(state.BallY);
  line.Text(",\"PosX\":");
  line.Real(state.PosX);
  line.Text(",\"PosY\":");
  line.Real(state.PosY);
  line.Text(",\"VelX\":");
  line.Real(state.VelX);
  line.Text(",\"VelY\":");
  line.Real(state.VelY);
  line.Text(",\"SpeedLimit\":");
  line.Real(state.SpeedLimit);
  line.Text(",\"PaddleX\":");
  line.Integer(state.PaddleX);
  line.Text(",\"PaddleY\":");
  line.Integer(state.PaddleY);
  line.Text(",\"IdleFrames\":");
  line.Integer(state.IdleFrames);
  line.Text(",\"SavedScore\":");
  line.Integer(state.SavedScore);
  line.Text(",\"Invincible\":");
  line.Bool(state.Invincible);
  line.Text(",\"DemoMode\":");
  line.Bool(state.DemoMode);
  line.Text(",\"AttractCycles\":");
  line.Integer(state.AttractCycles);
  line.Text(",\"LastKey\":");
  line.Integer(state.LastKey);
  line.Text(",\"I\":");
  line.Integer(state.I);
  if (withHighScores) WriteHighScores(line, state);
  line.Char('}');
  line.MoveTo(out);
}

}  // namespace zizuvu

/*
 * Builds one JSON object describing the game state, without a trailing newline. StateLine formats
 * straight into its own fixed buffer through a LineWriter that only moves a pointer forward, so
 * writing a line needs no allocation; AppendStateJson wraps that for callers who collect text in a
 * string. Nothing checks the space left while writing, so a new or longer field also needs a look
 * at the buffer's size.
 */
#include "host/StateJson.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "game/GameState.h"
#include "host/RealText.h"

namespace zizuvu {

namespace {

// Writes a state line from `out` on, which has room for the longest one.
class LineWriter {
 public:
  explicit LineWriter(char* out) : end_(out) {}

  // A field name with its quotes and colon, e.g. ",\"Level\":".
  template <std::size_t N>
  void Text(const char (&text)[N]) {
    // N counts the literal's terminating zero, which must not land in the line.
    std::memcpy(end_, text, N - 1);
    end_ += N - 1;
  }
  void Text(std::string_view text) {
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
  }
  void Char(char ch) { *end_++ = ch; }
  // Twenty characters hold any 64-bit value: the longest, -9223372036854775808, has exactly
  // twenty.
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
  char* End() const { return end_; }

 private:
  char* end_;
};

void WriteHighScores(LineWriter& line, const GameState& state) {
  line.Text(",\"HighScores\":[");
  // The table is used from index 1, so entry 0 is left out.
  for (int entry = 1; entry <= 11; ++entry) {
    const HighScoreEntry& score = state.HighScores[entry];
    if (entry > 1) line.Char(',');
    line.Text("{\"Name\":[");
    // Name[0] holds the length and the characters start at Name[1]. The cap of 20 keeps a corrupt
    // length from reading past the name and overrunning the line. Characters go out as numbers,
    // which need no JSON escaping: a length of 3 with "ABC" gives [65,66,67], and a length of 0
    // gives [].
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
    // Cut to the length the buffer allows for. It is copied without escaping, so it must not
    // contain quotes, backslashes or control characters.
    line.Text(moment.substr(0, kLongestMoment));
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
  // The view points into buffer_, so it holds only until the next Write or the end of this
  // StateLine.
  return {buffer_.data(), static_cast<std::size_t>(line.End() - buffer_.data())};
}

void AppendStateJson(std::string& out, const GameState& state, const StateStamp& stamp,
                     std::string_view moment, bool withHighScores) {
  StateLine line;
  out += line.Write(state, stamp, moment, withHighScores);
}

}  // namespace zizuvu

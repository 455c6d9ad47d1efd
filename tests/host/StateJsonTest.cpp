#include "host/media/StateJson.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "MiniJson.h"
#include "game/GameState.h"

namespace zizuvu {
namespace {

using test::Json;
using test::ParseJson;

TEST(StateJson, WritesEveryFieldByTheGamesNames) {
  GameState state;
  state.Level = 17;
  state.Score = -2;
  state.Ships = 3;
  state.BallX = 250;
  state.BallY = 331;
  // This sum is not the double nearest 0.3 and needs 17 significant digits to read back the same.
  // The reals after it add a fraction without a finite decimal form and a value so small that
  // fixed decimals would turn it into 0.
  state.PosX = 0.1 + 0.2;
  state.PosY = -1.0 / 3;
  state.VelX = 1e-300;
  state.VelY = -0.0;
  state.SpeedLimit = 4.5;
  state.PaddleX = 220;
  state.PaddleY = 320;
  state.IdleFrames = 15001;
  state.SavedScore = 99;
  state.Invincible = true;
  state.DemoMode = false;
  state.AttractCycles = 200;
  state.LastKey = 27;
  state.I = 11;
  // Element 0 holds the name's length and the characters follow it, so this name is the three
  // bytes 'A', 'b' and 27.
  state.HighScores[1].Name = {3, 'A', 'b', 27};
  state.HighScores[1].Score = 20000;
  state.HighScores[11].Name = {2, 0xE9, ' ', 'x'};  // a byte after the name is no part of it
  state.HighScores[11].Score = -1;

  std::string out = "prefix:";
  AppendStateJson(out, state, {123456789012ull, 42, false});
  // The text already in the string must survive, since the function appends. Its 7 characters are
  // cut off before parsing.
  ASSERT_EQ(out.rfind("prefix:", 0), 0u);
  EXPECT_EQ(out.find('\n'), std::string::npos);
  const Json json = ParseJson(out.substr(7));

  // Comparing the text instead of the number also pins the notation: plain digits, no exponent.
  EXPECT_EQ(json["t_us"].text, "123456789012");
  EXPECT_FALSE(json.Has("moment"));
  EXPECT_EQ(json["frames"].number, 42);
  EXPECT_EQ(json["mode"].text, "graphics");
  const struct {
    const char* name;
    double value;
  } integers[] = {{"Level", 17},          {"Score", -2},         {"Ships", 3},
                  {"BallX", 250},         {"BallY", 331},        {"PaddleX", 220},
                  {"PaddleY", 320},       {"IdleFrames", 15001}, {"SavedScore", 99},
                  {"AttractCycles", 200}, {"LastKey", 27},       {"I", 11}};
  for (const auto& field : integers)
    EXPECT_EQ(json[field.name].number, field.value) << field.name;
  EXPECT_TRUE(json["Invincible"].boolean);
  EXPECT_EQ(json["DemoMode"].type, Json::Type::Bool);
  EXPECT_FALSE(json["DemoMode"].boolean);

  // Reals read back to the very same double.
  const struct {
    const char* name;
    double value;
  } reals[] = {{"PosX", state.PosX},
               {"PosY", state.PosY},
               {"VelX", state.VelX},
               {"VelY", state.VelY},
               {"SpeedLimit", state.SpeedLimit}};
  for (const auto& field : reals) {
    EXPECT_EQ(std::strtod(json[field.name].text.c_str(), nullptr), field.value) << field.name;
  }
  EXPECT_EQ(json["PosX"].text, "0.30000000000000004");

  const Json& scores = json["HighScores"];
  // The state's table is used from index 1 to 11 while the JSON array starts at 0, so scores[0] is
  // HighScores[1] and scores[10] is HighScores[11].
  ASSERT_EQ(scores.items.size(), 11u);
  ASSERT_EQ(scores[0]["Name"].items.size(), 3u);
  EXPECT_EQ(scores[0]["Name"][0].number, 'A');
  EXPECT_EQ(scores[0]["Name"][1].number, 'b');
  EXPECT_EQ(scores[0]["Name"][2].number, 27);
  EXPECT_EQ(scores[0]["Score"].number, 20000);
  // This is HighScores[6], left untouched above: a length of 0 gives an empty array, not a missing
  // field.
  EXPECT_TRUE(scores[5]["Name"].items.empty());
  ASSERT_EQ(scores[10]["Name"].items.size(), 2u);
  // Names are written as arrays of byte values, so 0xE9 must come out as 233, neither negative nor
  // as a raw character.
  EXPECT_EQ(scores[10]["Name"][0].number, 0xE9);
  EXPECT_EQ(scores[10]["Score"].number, -1);
}

TEST(StateJson, ATraceLineNamesItsMomentAndTheTextMode) {
  GameState state;
  std::string out;
  AppendStateJson(out, state, {7, 0, true}, "serve");
  const Json json = ParseJson(out);
  EXPECT_EQ(json["moment"].text, "serve");
  EXPECT_EQ(json["mode"].text, "text");
  EXPECT_EQ(json["t_us"].number, 7);
}

TEST(StateJson, ANameLengthPastTwentyIsCut) {
  GameState state;
  state.HighScores[2].Name.fill('z');
  // A length byte can claim up to 255 characters, but only 20 may be written. The entry appears at
  // index 1 of the JSON array.
  state.HighScores[2].Name[0] = 255;
  std::string out;
  AppendStateJson(out, state, {});
  EXPECT_EQ(ParseJson(out)["HighScores"][1]["Name"].items.size(), 20u);
}

}  // namespace
}  // namespace zizuvu

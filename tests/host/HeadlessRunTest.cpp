#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ProgramProcess.h"
#include "host/options/ExitCodes.h"

namespace zizuvu {
namespace {

using test::Json;
using test::ProgramProcess;

// Through the intro and the title into the first serve of a game.
constexpr const char* kToServe =
    "wait intro\n"
    "key Space     # any key but S: the normal speed\n"
    "wait title\n"
    "key Space\n"
    "wait serve\n";

// Pixels are compared as palette indexes, not as RGB values.
int CountColour(const IndexedImage& image, int colour) {
  int count = 0;
  for (const auto pixel : image.pixels)
    count += pixel == colour;
  return count;
}

TEST(HeadlessRun, StartsAGameMovesThePaddleAndShowsIt) {
  ProgramProcess run;
  ASSERT_EQ(run.RunScript(std::string(kToServe) + "state serve.json\n"
                                                  "key Right Right Right\n"
                                                  "wait frame 20\n"
                                                  "shot play.png\n"
                                                  "state play.json\n",
                          "--seed 5 --trace trace.jsonl"),
            0)
      << run.Stderr();
  const Json serve = run.State("serve.json");
  const Json play = run.State("play.json");
  EXPECT_EQ(serve["mode"].text, "graphics");
  // The serve comes before the first frame of play, so the count of 20 further down is exactly
  // what the script waited for.
  EXPECT_EQ(serve["frames"].number, 0);
  EXPECT_EQ(serve["Level"].number, 1);
  EXPECT_EQ(serve["Ships"].number, 3);
  EXPECT_EQ(serve["Score"].number, 0);
  EXPECT_FALSE(serve["DemoMode"].boolean);
  EXPECT_EQ(play["frames"].number, 20);
  EXPECT_GT(play["PaddleX"].number, serve["PaddleX"].number);
  EXPECT_EQ(play["PaddleY"].number, serve["PaddleY"].number);
  EXPECT_GT(play["t_us"].number, serve["t_us"].number);

  // The paddle is drawn where the state says it is, and no longer where it
  // was served.
  const IndexedImage picture = run.Picture("play.png");
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 350);
  // Counts the pixels that are not black in a box 61 wide and 11 high, with its top left corner at
  // the given place.
  auto litInPaddleBox = [&](double left, double top) {
    int lit = 0;
    for (int y = static_cast<int>(top); y < top + 11; ++y) {
      for (int x = static_cast<int>(left); x < left + 61; ++x)
        lit += picture.pixels[y * 640 + x] != 0;
    }
    return lit;
  };
  // The paddle must have moved by more than the box's width. Otherwise the two boxes would
  // overlap, and the paddle in its new place would light part of the old one, which has to be
  // empty.
  ASSERT_GT(play["PaddleX"].number - serve["PaddleX"].number, 61);
  // The box has 61 * 11 = 671 pixels; more than 61 lit ones are more than a single row could give.
  EXPECT_GT(litInPaddleBox(play["PaddleX"].number, play["PaddleY"].number), 61);
  EXPECT_EQ(litInPaddleBox(serve["PaddleX"].number, serve["PaddleY"].number), 0);
  // That is 14760 pixels.
  EXPECT_GT(CountColour(picture, 12), 36 * 41 * 10);  // the bricks

  // The trace: the moments in order, time never going back, a frame count
  // that follows the frame moments.
  const std::vector<Json> trace = run.Trace("trace.jsonl");
  std::vector<std::string> seen;  // each moment once, where a run of it begins
  double last = 0;
  int frames = 0;
  for (const Json& line : trace) {
    const std::string& moment = line["moment"].text;
    // Repeats are folded, so 20 frame lines leave one "frame". Bounces and bricks are passed over
    // because they fall between frames: frame, bounce, frame would otherwise be listed as three
    // entries.
    if (moment != "bounce" && moment != "brick" && (seen.empty() || seen.back() != moment))
      seen.push_back(moment);
    EXPECT_GE(line["t_us"].number, last);
    last = line["t_us"].number;
    // Counted before the comparison, since a frame's own line already includes it: the first frame
    // line says 1.
    if (moment == "frame") ++frames;
    EXPECT_EQ(line["frames"].number, frames);
    // The table goes only into the first line and where HIGH.DAT is read.
    if (line.Has("HighScores")) {
      EXPECT_TRUE(line["moment"].text == "intro" || line["moment"].text == "title");
    }
  }
  // Each key was typed before the game asked for it: it never waited.
  EXPECT_EQ(seen, (std::vector<std::string>{"intro", "title", "game", "level", "serve", "frame"}));
  EXPECT_EQ(frames, 20);
}

TEST(HeadlessRun, TheStateHoldsTheHighScoresOfHighDat) {
  ProgramProcess run;
  ASSERT_EQ(run.RunScript("wait intro\nkey Space\nwait title\nstate title.json\n"), 0)
      << run.Stderr();
  const std::string file = test::GameHighScoreFile();
  const Json scores = run.State("title.json")["HighScores"];
  // The state has one entry more than the ten records in the file; only those ten are compared.
  ASSERT_EQ(scores.items.size(), 11u);
  for (int entry = 0; entry < 10; ++entry) {
    // A record is 25 bytes: the name's length, 20 bytes for the name, and 4 for the score from
    // offset 21. Entry 2, for example, starts at byte 50.
    const std::string record = file.substr(entry * 25, 25);
    const Json& name = scores[entry]["Name"];
    ASSERT_EQ(name.items.size(), static_cast<std::uint8_t>(record[0])) << entry;
    for (std::size_t i = 0; i < name.items.size(); ++i) {
      EXPECT_EQ(name[i].number, static_cast<std::uint8_t>(record[1 + i]));
    }
    std::int32_t score = 0;
    // The score is stored with its lowest byte first, so the loop goes from the last byte down.
    // The bytes 2C 01 00 00 give 0, 0, 1 and then 1 * 256 + 44 = 300.
    for (int b = 3; b >= 0; --b)
      score = score * 256 + static_cast<std::uint8_t>(record[21 + b]);
    EXPECT_EQ(scores[entry]["Score"].number, score) << entry;
  }
}

TEST(HeadlessRun, AGameEndsInNameEntryAndASavedHighDat) {
  // A table that any score beats.
  std::string table;
  for (int entry = 0; entry < 10; ++entry) {
    // The parts add up to one record: 1 length byte, 3 letters, 17 zeros to fill the name's 20
    // bytes, and 4 score bytes. All bits set read as -1, so even a score of 0 gets into the table.
    table += std::string("\x03Old") + std::string(17, '\0') + std::string(4, '\xFF');
  }
  ProgramProcess run;
  run.WriteFile("HIGH.DAT", table);
  // The third lost ship ends the game. The state is taken at the saved moment, when the new entry
  // is both in memory and in the file.
  ASSERT_EQ(run.RunScript("wait intro\nkey Space\nwait title\nkey Space\n"
                          "wait lost 3\nwait name\ntext \"Tester\"\nkey Enter\nwait saved\n"
                          "state saved.json\nwait title\n",
                          "--seed 1 --trace trace.jsonl"),
            0)
      << run.Stderr();
  const Json saved = run.State("saved.json");
  const Json& best = saved["HighScores"][0];
  std::string name;
  // The state gives a name as a list of character codes, not as text.
  for (const Json& code : best["Name"].items)
    name += static_cast<char>(code.number);
  EXPECT_EQ(name, "Tester");
  EXPECT_EQ(best["Score"].number, saved["Score"].number);

  const std::string file = run.ReadFile("HIGH.DAT");
  // Ten records of 25 bytes: the new entry pushes one out and the file does not grow.
  ASSERT_EQ(file.size(), 250u);
  EXPECT_EQ(file.substr(0, 7), "\x06Tester");
  // Looks at the lowest byte of the score alone, so it holds only while the game played with this
  // seed scores below 256.
  EXPECT_EQ(static_cast<std::uint8_t>(file[21]), saved["Score"].number);
  // The old first record has moved down one place, from byte 0 to byte 25.
  EXPECT_EQ(file.substr(25, 4), "\x03Old");

  int lost = 0, savedMoments = 0;
  for (const Json& line : run.Trace("trace.jsonl")) {
    lost += line["moment"].text == "lost";
    savedMoments += line["moment"].text == "saved";
  }
  EXPECT_EQ(lost, 3);
  EXPECT_EQ(savedMoments, 1);
}

TEST(HeadlessRun, TheIntroIsShotAsTheTextScreenWithItsCursor) {
  ProgramProcess run;
  ASSERT_EQ(run.RunScript("wait intro\nshot intro.png\nstate intro.json\n"), 0) << run.Stderr();
  EXPECT_EQ(run.State("intro.json")["mode"].text, "text");
  const IndexedImage picture = run.Picture("intro.png");
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 350);
  // Yellow letters on the blue window, black around it, and nothing else.
  EXPECT_GT(CountColour(picture, 1), 0);
  EXPECT_GT(CountColour(picture, 14), 0);
  EXPECT_EQ(CountColour(picture, 1) + CountColour(picture, 14) + CountColour(picture, 0),
            640 * 350);
}

TEST(HeadlessRun, TheEndScreenshotIsTheScreenAtTheEnd) {
  ProgramProcess run;
  // The script's quit ends the run before its last key, so nothing is drawn between the last shot
  // and the end screenshot.
  ASSERT_EQ(run.RunScript(std::string(kToServe) + "wait frame 5\nshot last.png\nquit\nkey Left\n",
                          "--screenshot end.png"),
            0)
      << run.Stderr();
  EXPECT_EQ(run.ReadFile("end.png"), run.ReadFile("last.png"));
}

TEST(HeadlessRun, FramesFollowTheFrameRate) {
  for (const int fps : {60, 120, 240}) {
    ProgramProcess run;
    ASSERT_EQ(run.RunScript(std::string(kToServe) + "state a.json\nwait frame 60\nstate b.json\n",
                            "--seed 1 --fps " + std::to_string(fps)),
              0)
        << run.Stderr();
    const double elapsed = run.State("b.json")["t_us"].number - run.State("a.json")["t_us"].number;
    // One frame either way is allowed. At 120 frames a second, 60 frames should take 500000
    // microseconds, give or take 8333.
    EXPECT_NEAR(elapsed, 60e6 / fps, 1e6 / fps) << fps;
  }
}

// At frame rate 0 no frame is held back: each takes only the time its work
// costs, and the game plays the same frames.
TEST(HeadlessRun, FrameRateZeroHoldsNoFrameBack) {
  std::vector<Json> states;
  for (const char* fps : {"120", "0"}) {
    // Both runs use seed 1, so the frame rate is the only thing that differs between them.
    ProgramProcess run;
    ASSERT_EQ(run.RunScript(std::string(kToServe) + "state a.json\nwait frame 60\nstate b.json\n",
                            std::string("--seed 1 --fps ") + fps),
              0)
        << run.Stderr();
    const double elapsed = run.State("b.json")["t_us"].number - run.State("a.json")["t_us"].number;
    // Only the run at rate 0 is timed here; its 60 frames must take less than 60000 microseconds
    // together.
    if (fps == std::string("0")) {
      EXPECT_GT(elapsed, 0);
      EXPECT_LT(elapsed, 60 * 1000);  // well under a millisecond a frame
    }
    states.push_back(run.State("b.json"));
  }
  // The time is left out of the fields, as it is the one thing expected to differ.
  for (const char* field : {"frames", "BallX", "BallY", "PaddleX", "Score", "Level"}) {
    EXPECT_EQ(states[0][field].number, states[1][field].number) << field;
  }
}

TEST(HeadlessRun, SleepAndAtRunTheVirtualClock) {
  ProgramProcess run;
  // A sleep is given in milliseconds and counts from where the script stands; "at" names a point
  // on the clock in microseconds. So 1500 adds 1500000 to the time of the first state, while the
  // last state falls on 9000000 whatever came before.
  ASSERT_EQ(run.RunScript("wait intro\nstate a.json\nsleep 1500\nstate b.json\nat 9000000\n"
                          "state c.json\n"),
            0)
      << run.Stderr();
  const double a = run.State("a.json")["t_us"].number;
  EXPECT_EQ(run.State("b.json")["t_us"].number, a + 1'500'000);
  EXPECT_EQ(run.State("c.json")["t_us"].number, 9'000'000);
}

TEST(HeadlessRun, BreakEndsTheProgramAsCtrlBreakDoes) {
  ProgramProcess run;
  // The sleep after the break must not keep the program alive, and the end screenshot is written
  // even though the run was broken off.
  EXPECT_EQ(run.RunScript("wait intro\nbreak\nsleep 100\n", "--screenshot end.png"),
            exit_code::kBreak);
  EXPECT_EQ(run.Stdout(), "^C\r\n");
  EXPECT_TRUE(run.Exists("end.png"));
}

TEST(HeadlessRun, WithoutHighDatTheGameEndsAsItDoes) {
  ProgramProcess run;
  // ProgramProcess supplies a table by itself, so it has to be taken away first.
  run.Remove("HIGH.DAT");
  // The program ends by itself while the script still waits for the title. That counts as a normal
  // end with code 0, not as giving up.
  EXPECT_EQ(run.RunScript("wait intro\nkey Space\nwait title\n"), 0);
  EXPECT_NE(run.Stdout().find("No Highscore file found"), std::string::npos) << run.Stdout();
}

TEST(HeadlessRun, GivesUpNamingTheWaitThatNeverHappened) {
  const struct {
    std::string script;
    std::string args;
    std::string message;
  } cases[] = {
      {"wait intro\nsleep 5000\n", "--max-seconds 6",
       "zizuvu: gave up after 6 s of virtual time waiting for sleep 5000 (script line 2)\n"},
      {"wait intro\nsleep 999999999999999999\n", "",
       "zizuvu: gave up after 3600 s of virtual time waiting for sleep 999999999999999999 "
       "(script line 2)\n"},
      {"wait intro\n", "--max-seconds 2",
       "zizuvu: gave up after 2 s of virtual time waiting for moment intro (script line 1)\n"},
      {"# no keys\n\nat 99000000\n", "--max-seconds 4.5",
       "zizuvu: gave up after 4.5 s of virtual time waiting for at 99000000 (script line 3)\n"},
  };
  for (const auto& c : cases) {
    ProgramProcess run;
    EXPECT_EQ(run.RunScript(c.script, c.args), exit_code::kGaveUp) << c.script;
    // The whole error output is compared, so nothing may be printed besides the message.
    EXPECT_EQ(run.Stderr(), c.message);
  }
}

TEST(HeadlessRun, GivesUpAfterTheVirtualTimeLimit) {
  // Left alone, the title screen cycles its colours and starts demos for
  // ever: a game never begins.
  ProgramProcess run;
  EXPECT_EQ(run.RunScript("wait intro\nkey Space\nwait game\n",
                          "--max-seconds 30 --seed 2 --trace trace.jsonl"),
            exit_code::kGaveUp);
  EXPECT_EQ(run.Stderr(),
            "zizuvu: gave up after 30 s of virtual time waiting for moment game (script line 3)\n");
  const std::vector<Json> trace = run.Trace("trace.jsonl");
  ASSERT_FALSE(trace.empty());
  // The last moment must fall in the final second before the limit: the program kept going until
  // then, and nothing was traced after it.
  EXPECT_LE(trace.back()["t_us"].number, 30e6);
  EXPECT_GT(trace.back()["t_us"].number, 29e6);
}

// When the program waits for a key that nothing will type (the script holds
// at a wait for a moment, or there is no script), the run gives up at once
// and says at what virtual time: that of the program's last moment.
TEST(HeadlessRun, GivesUpAtOnceWhenNoKeyWillCome) {
  const struct {
    std::string args;
    std::string waiting;
  } cases[] = {
      {"--keys keys.txt", "moment title (script line 2)"},
      {"", "the program to end"},
  };
  for (const auto& c : cases) {
    ProgramProcess run;
    // Written in both cases, but only the first one names it in its arguments; the second runs
    // without a script.
    run.WriteFile("keys.txt", "wait intro\nwait title\n");
    EXPECT_EQ(
        run.Run("--headless --max-seconds 100 --trace trace.jsonl --screenshot end.png " + c.args),
        exit_code::kGaveUp);
    EXPECT_TRUE(run.Exists("end.png"));
    std::smatch match;
    // The first group catches the time and the second what was waited for. The time cannot be
    // spelled out beforehand, as it depends on when the program starts to wait.
    ASSERT_TRUE(std::regex_match(
        run.Stderr(), match,
        std::regex("zizuvu: gave up after ([0-9.]+) s of virtual time waiting for (.*): the "
                   "program waits for a key and none will come\n")))
        << run.Stderr();
    EXPECT_EQ(match[2], c.waiting);
    const std::vector<Json> trace = run.Trace("trace.jsonl");
    ASSERT_FALSE(trace.empty());
    // A keywait marks the program stopping for a key that is not there, so nothing can have
    // happened after it.
    EXPECT_EQ(trace.back()["moment"].text, "keywait");
    // The message gives seconds and the trace microseconds; the margin of a millisecond leaves
    // room for the rounding of the printed number.
    EXPECT_NEAR(std::stod(match[1]), trace.back()["t_us"].number / 1e6, 0.001);
    // The limit is 100 s, so a time below 10 shows that the run did not wait for it.
    EXPECT_LT(std::stod(match[1]), 10);
  }
}

TEST(HeadlessRun, TheSpeakerLogAndTheWavFollowTheSpeaker) {
  ProgramProcess run;
  ASSERT_EQ(run.RunScript(std::string(kToServe) + "state end.json\n",
                          "--seed 4 --speaker-log speaker.log --wav sound.wav"),
            0)
      << run.Stderr();
  const std::vector<std::string> lines = run.Lines("speaker.log");
  ASSERT_FALSE(lines.empty());
  // Each line has a time in microseconds, then either a frequency with two decimals or "off".
  const std::regex format("([0-9]+) ([0-9]+\\.[0-9][0-9]|off)");
  long long last = 0;
  std::set<std::string> tones;
  for (const std::string& line : lines) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, format)) << line;
    const long long t = std::stoll(match[1]);
    EXPECT_GE(t, last);
    last = t;
    tones.insert(match[2]);
  }
  // The jingle at the first level plays its notes of 130 to 138 Hz and
  // leaves the speaker sounding the last, 130 Hz, into the serve.
  EXPECT_EQ(lines.back().substr(lines.back().find(' ') + 1), "130.00");
  for (const char* note : {"132.00", "134.01", "136.01", "138.00"}) {
    EXPECT_TRUE(tones.count(note)) << note;  // 134 Hz: divisor 8904 gives 134.005 Hz
  }
  EXPECT_TRUE(tones.count("off"));

  // The sound file covers the run to its last moment, sample for sample.
  const std::string wav = run.ReadFile("sound.wav");
  // The state is the script's last command, so its time is where the run ends and how long the
  // sound has to be.
  const auto t_end = static_cast<std::uint64_t>(run.State("end.json")["t_us"].number);
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  // After the 44 bytes of the header each sample takes two bytes, at 48000 samples a second. A run
  // of 2500000 microseconds would give 120000 samples, and so a file of 240044 bytes.
  EXPECT_EQ((wav.size() - 44) / 2, t_end * 48000 / 1'000'000);
  bool sounds = false;
  // Steps through whole samples; one is silent only if both of its bytes are zero. The right
  // length alone would not show that anything is heard.
  for (std::size_t i = 44; i + 1 < wav.size(); i += 2)
    sounds |= wav[i] != 0 || wav[i + 1] != 0;
  EXPECT_TRUE(sounds);
}

}  // namespace
}  // namespace zizuvu

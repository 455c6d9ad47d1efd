#include "host/options/OptionParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Moment.h"

namespace zizuvu {
namespace {

bool Parse(std::vector<std::string_view> args, Options& options, Request& request,
           std::string& error) {
  return ParseOptions(args, options, request, error);
}

// Both spellings of a value, --name value and --name=value, are mixed here. 4294967295 is the
// largest 32-bit seed, and the lone "-" after --keys must be read as its value and not as an
// option.
TEST(OptionParser, ReadsEveryHeadlessOption) {
  Options options;
  Request request;
  std::string error;
  ASSERT_TRUE(Parse({"--headless", "-C", "runs", "--seed", "4294967295", "--fps=60", "--keys", "-",
                     "--max-seconds", "2.5", "--screenshot", "a.png", "--speaker-log", "s.log",
                     "--wav", "a.wav", "--trace=t.jsonl"},
                    options, request, error))
      << error;
  EXPECT_EQ(request, Request::Run);
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.directory, "runs");
  EXPECT_EQ(options.seed, 4294967295u);
  EXPECT_EQ(options.framesPerSecond, 60);
  EXPECT_EQ(options.keysFile, "-");
  EXPECT_EQ(options.maxSeconds, 2.5);
  EXPECT_EQ(options.screenshotFile, "a.png");
  EXPECT_EQ(options.speakerLogFile, "s.log");
  EXPECT_EQ(options.wavFile, "a.wav");
  EXPECT_EQ(options.traceFile, "t.jsonl");
}

// The zeros are the lower limits of --seed, --fps and --volume. They must come through as given
// values and not be mistaken for unset ones.
TEST(OptionParser, ReadsEveryWindowOption) {
  Options options;
  Request request;
  std::string error;
  ASSERT_TRUE(
      Parse({"--dir=runs", "--seed", "0", "--fps", "0", "--keys", "k.txt", "--fullscreen",
             "--scale-mode", "stretch", "--volume", "0", "--record", "r.keys", "--no-focus-pause"},
            options, request, error))
      << error;
  EXPECT_FALSE(options.headless);
  EXPECT_EQ(options.directory, "runs");
  EXPECT_EQ(options.seed, 0u);
  EXPECT_EQ(options.framesPerSecond, 0);
  EXPECT_EQ(options.keysFile, "k.txt");
  EXPECT_EQ(options.window.fullscreen, true);
  EXPECT_EQ(options.window.scaleMode, ScaleMode::Stretch);
  EXPECT_EQ(options.window.volume, 0);
  EXPECT_EQ(options.recordFile, "r.keys");
  EXPECT_EQ(options.window.focusPause, false);
  // mute is an optional: without the option it must stay nullopt, as WindowConfigOf puts in the
  // default later.
  EXPECT_EQ(options.window.mute, std::nullopt) << "not given";
  ASSERT_TRUE(Parse({"--mute"}, options, request, error)) << error;
  EXPECT_EQ(options.window.mute, true);
}

// 49 and 101 lie just outside the range, 50 and 100 on its ends. A sign, a fraction, letters and
// an empty text are refused as well, so among these cases only plain digits in range pass.
TEST(OptionParser, TakesAPaceFromHalfToFullForEitherKindOfRun) {
  const struct {
    std::string_view value;
    std::optional<int> pace;  // none: refused
  } cases[] = {
      {"49", std::nullopt},
      {"50", 50},
      {"60", 60},
      {"100", 100},
      {"101", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"+60", std::nullopt},
      {"60.5", std::nullopt},
      {"0", std::nullopt},
  };
  for (const auto& c : cases) {
    // --pace belongs to neither kind of run, so the result has to be the same with and without
    // --headless.
    for (const bool headless : {false, true}) {
      Options options;
      Request request;
      std::string error;
      std::vector<std::string_view> args = {"--pace", c.value};
      if (headless) args.push_back("--headless");
      EXPECT_EQ(Parse(args, options, request, error), c.pace.has_value()) << c.value;
      if (c.pace) {
        EXPECT_EQ(options.window.pace, c.pace) << c.value;
      } else {
        EXPECT_EQ(error,
                  "bad value '" + std::string(c.value) + "' for --pace (a whole number 50..100)");
      }
    }
  }
}

// An option may come before the one that decides the kind of run, as in --scale-mode sharp
// --headless, so its fit can be judged only once the later arguments are known. The message gives
// the name alone: --trace=t.jsonl is reported as --trace.
TEST(OptionParser, RefusesTheOptionsOfTheOtherKindOfRun) {
  const struct {
    std::vector<std::string_view> args;
    std::string_view error;
  } cases[] = {
      {{"--wav", "a.wav"}, "option --wav works only with --headless"},
      {{"--trace=t.jsonl", "--seed", "1"}, "option --trace works only with --headless"},
      {{"--speaker-log", "s.log"}, "option --speaker-log works only with --headless"},
      {{"--screenshot", "a.png"}, "option --screenshot works only with --headless"},
      {{"--max-seconds", "5"}, "option --max-seconds works only with --headless"},
      {{"--trace-moments", "serve"}, "option --trace-moments works only with --headless"},
      {{"--jobs", "2", "--headless"}, "option --jobs works only with --verify"},
      {{"--headless", "--volume=100"},
       "option --volume works only in the window, not with --headless"},
      {{"--headless", "--fullscreen"},
       "option --fullscreen works only in the window, not with --headless"},
      {{"--scale-mode", "sharp", "--headless"},
       "option --scale-mode works only in the window, not with --headless"},
      {{"--no-focus-pause", "--headless", "--wav", "a.wav"},
       "option --no-focus-pause works only in the window, not with --headless"},
  };
  for (const auto& c : cases) {
    Options options;
    Request request;
    std::string error;
    EXPECT_FALSE(Parse(c.args, options, request, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
  // Help and version need no run.
  Options options;
  Request request;
  std::string error;
  // --wav without --headless is refused above, but passes here because --help is asked for.
  EXPECT_TRUE(Parse({"--wav", "a.wav", "--help"}, options, request, error)) << error;
  EXPECT_EQ(request, Request::Help);
}

TEST(OptionParser, LeavesTheDefaultsWithoutOptions) {
  Options options;
  Request request;
  std::string error;
  ASSERT_TRUE(Parse({}, options, request, error));
  EXPECT_EQ(request, Request::Run);
  EXPECT_FALSE(options.headless);
  EXPECT_FALSE(options.seed);
  EXPECT_EQ(options.framesPerSecond, 120);
  // What is not given stays unset; the runs put the defaults under it.
  EXPECT_EQ(options.maxSeconds, std::nullopt);
  EXPECT_EQ(kDefaultMaxSeconds, 3600);
  // Equality with an empty WindowSettings means that no window option was recorded; the defaults
  // appear only in what WindowConfigOf returns.
  EXPECT_EQ(options.window, WindowSettings{});
  const WindowConfig window = WindowConfigOf(options.window);
  EXPECT_EQ(window.scaleMode, ScaleMode::Sharp);
  EXPECT_EQ(window.volume, 100);
  EXPECT_TRUE(window.focusPause);
  EXPECT_FALSE(window.fullscreen);
  EXPECT_FALSE(window.mute);
}

// --help wins over --version in either order, so the last one given does not simply take over.
TEST(OptionParser, HelpAndVersionAreRequests) {
  const struct {
    std::vector<std::string_view> args;
    Request request;
  } cases[] = {
      {{"--help"}, Request::Help},
      {{"-h"}, Request::Help},
      {{"--version"}, Request::Version},
      {{"--version", "--help"}, Request::Help},
      {{"--help", "--version"}, Request::Help},
      {{"--seed", "1", "--version"}, Request::Version},
  };
  for (const auto& c : cases) {
    Options options;
    Request request;
    std::string error;
    ASSERT_TRUE(Parse(c.args, options, request, error)) << error;
    EXPECT_EQ(request, c.request);
  }
}

// The 3 and the 60 are taken by -j and --max-seconds, which leaves a.keys and b.keys as recordings
// in the order given. --max-seconds is accepted without --headless here, unlike in a plain window
// run.
TEST(OptionParser, VerifyTakesTheFilesThatFollowNoOption) {
  Options options;
  Request request;
  std::string error;
  ASSERT_TRUE(Parse({"--verify", "a.keys", "-j", "3", "b.keys", "--max-seconds", "60"}, options,
                    request, error))
      << error;
  EXPECT_EQ(request, Request::Verify);
  EXPECT_EQ(options.recordingFiles, (std::vector<std::string>{"a.keys", "b.keys"}));
  EXPECT_EQ(options.jobs, 3);
  EXPECT_TRUE(options.maxSeconds.has_value());
  EXPECT_EQ(options.maxSeconds, 60);
}

// Files may stand on both sides of --submit; the argument right after it is the address and not a
// recording. The address is kept as typed, with or without the closing slash.
TEST(OptionParser, SubmitTakesAnAddressAndTheFilesThatFollowNoOption) {
  for (const char* url : {"http://127.0.0.1:8080", "https://hall.example/zizuvu/"}) {
    Options options;
    Request request;
    std::string error;
    ASSERT_TRUE(Parse({"a.keys", "--submit", url, "b.keys"}, options, request, error)) << error;
    EXPECT_EQ(request, Request::Submit);
    EXPECT_EQ(options.submitUrl, url);
    EXPECT_EQ(options.recordingFiles, (std::vector<std::string>{"a.keys", "b.keys"}));
  }
}

// --name is the window's and --submit's, never a headless run's.
TEST(OptionParser, NameIsThePlayersForTheWindowAndSubmit) {
  for (const std::vector<std::string_view>& args :
       {std::vector<std::string_view>{"--name", "  Ada L "},
        std::vector<std::string_view>{"--submit", "http://127.0.0.1/", "--name=Ada L", "a.keys"}}) {
    Options options;
    Request request;
    std::string error;
    ASSERT_TRUE(Parse(args, options, request, error)) << error;
    EXPECT_EQ(options.window.playerName, "Ada L");
  }
  Options options;
  Request request;
  std::string error;
  EXPECT_FALSE(Parse({"--headless", "--name", "Ada"}, options, request, error));
  EXPECT_EQ(error, "option --name works only in the window, not with --headless");
  EXPECT_FALSE(Parse({"--name", std::string(33, 'x')}, options, request, error));
  EXPECT_EQ(error, "bad value '" + std::string(33, 'x') +
                       "' for --name (1 to 32 characters of UTF-8, none of them a control "
                       "character)");
}

TEST(OptionParser, TraceMomentsKeepsTheNamedMoments) {
  Options options;
  Request request;
  std::string error;
  EXPECT_EQ(options.traceMoments, ~0u);
  ASSERT_TRUE(Parse({"--headless", "--trace-moments", "serve,lost,saved"}, options, request, error))
      << error;
  // Bit n stands for the Moment with the value n, so a value of 3 would add 1 << 3 = 8. A list
  // replaces the full mask; were its bits merely added, the result would stay ~0u.
  EXPECT_EQ(options.traceMoments, 1u << static_cast<int>(Moment::Serve) |
                                      1u << static_cast<int>(Moment::Lost) |
                                      1u << static_cast<int>(Moment::Saved));
}

// The message uses the option name as typed, so -C and -j appear in their short form. A second
// --submit takes the next argument as its address, so two addresses still leave no recording to
// send.
TEST(OptionParser, NamesTheBadOptionOrValue) {
  // The long numbers test overflow: 4294967296 is one past the largest 32-bit value,
  // 9223372036854775808 is 2^63 and 18446744073709551616 is 2^64. Wrapped to 64 bits, the last
  // would become 0, a valid --fps, so it must be refused and not cut down. Likewise 1e400 is too
  // large for a double.
  const struct {
    std::vector<std::string_view> args;
    std::string_view error;
  } cases[] = {
      {{"--speed"}, "unknown option '--speed'"},
      {{"-x"}, "unknown option '-x'"},
      {{"game.txt"}, "unknown option 'game.txt'"},
      {{"--headless=yes"}, "option --headless takes no value"},
      {{"--seed"}, "option --seed needs a value"},
      {{"--seed", "-1"}, "bad value '-1' for --seed (a whole number 0..4294967295)"},
      {{"--seed", "4294967296"},
       "bad value '4294967296' for --seed (a whole number 0..4294967295)"},
      {{"--seed", "12a"}, "bad value '12a' for --seed (a whole number 0..4294967295)"},
      {{"--seed", "+1"}, "bad value '+1' for --seed (a whole number 0..4294967295)"},
      {{"--seed", " 1"}, "bad value ' 1' for --seed (a whole number 0..4294967295)"},
      {{"--seed", "0x10"}, "bad value '0x10' for --seed (a whole number 0..4294967295)"},
      {{"--seed", "9223372036854775808"},
       "bad value '9223372036854775808' for --seed (a whole number 0..4294967295)"},
      {{"--seed", "99999999999999999999999"},
       "bad value '99999999999999999999999' for --seed (a whole number 0..4294967295)"},
      {{"--fps", "100001"}, "bad value '100001' for --fps (a whole number 0..100000)"},
      {{"--fps", "18446744073709551616"},
       "bad value '18446744073709551616' for --fps (a whole number 0..100000)"},
      {{"--fps="}, "bad value '' for --fps (a whole number 0..100000)"},
      {{"--volume", "9999999999999999999"},
       "bad value '9999999999999999999' for --volume (a whole number 0..100)"},
      {{"--max-seconds", "1e400"}, "bad value '1e400' for --max-seconds (seconds, more than 0)"},
      {{"--max-seconds", "inf"}, "bad value 'inf' for --max-seconds (seconds, more than 0)"},
      {{"--max-seconds", "0"}, "bad value '0' for --max-seconds (seconds, more than 0)"},
      {{"--max-seconds", "nan"}, "bad value 'nan' for --max-seconds (seconds, more than 0)"},
      {{"--max-seconds", "1s"}, "bad value '1s' for --max-seconds (seconds, more than 0)"},
      {{"--volume", "101"}, "bad value '101' for --volume (a whole number 0..100)"},
      {{"--scale-mode", "blurry"},
       "bad value 'blurry' for --scale-mode (sharp, integer or stretch)"},
      {{"--keys", ""}, "bad value '' for --keys (a file name)"},
      {{"-C"}, "option -C needs a value"},
      {{"--dir="}, "bad value '' for --dir (a directory)"},
      {{"--verify"}, "--verify needs the recordings to verify"},
      {{"-j", "0", "--verify", "a"}, "bad value '0' for -j (a whole number 1..1024)"},
      {{"--submit"}, "option --submit needs a value"},
      {{"--submit", "http://h"}, "--submit needs the recordings to send after its URL"},
      {{"--submit", "http://h", "--submit", "http://i"},
       "--submit needs the recordings to send after its URL"},
      {{"--verify", "a", "--submit", "http://h"}, "--verify and --submit do not go together"},
      {{"--submit", "http://h", "a", "--verify"}, "--verify and --submit do not go together"},
      {{"--submit", "http://h", "a", "-j", "2"}, "option -j works only with --verify"},
      {{"--headless", "--submit", "http://h", "a"}, "--submit does not go with --headless"},
      {{"--trace-moments", "serve,,lost"},
       "bad value 'serve,,lost' for --trace-moments (moment names separated by commas)"},
      {{"--trace-moments", "Serve"},
       "bad value 'Serve' for --trace-moments (moment names separated by commas)"},
  };
  // Addresses that name no hall of fame to send to.
  for (const char* url : {"ftp://h/", "h:80", "http://", "http:///x", "http://a b/",
                          "http://user@h/", "http://h/?q=1", "http://h/#top", "HTTP://h/", ""}) {
    Options options;
    Request request;
    std::string error;
    // a.keys is there so that only the address can be at fault. The scheme must be in lower case,
    // a host is required, and a space, a user name, a query or a fragment is refused.
    EXPECT_FALSE(Parse({"--submit", url, "a.keys"}, options, request, error)) << url;
    EXPECT_EQ(error,
              "bad value '" + std::string(url) + "' for --submit (an http:// or https:// address)");
  }
  for (const auto& c : cases) {
    Options options;
    Request request;
    std::string error;
    EXPECT_FALSE(Parse(c.args, options, request, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(OptionParser, HelpDocumentsEveryOption) {
  const std::string help(HelpText(Program::Zizuvu));
  for (const OptionSpec& option : OptionTable()) {
    // At the start of a line, the long names lined up after the short ones.
    const std::string line =
        "\n" + std::string(option.shortName.empty() ? "      " : "  ") + Synopsis(option) + " ";
    // The space at the end shows that the synopsis stops there. Six spaces stand for the indent of
    // two plus the four characters of "-C, ", which puts long names in the same column with or
    // without a short one.
    EXPECT_NE(help.find(line), std::string::npos) << option.name;
    // A help text may run over several lines; only its first is looked for. Without a line break
    // find gives npos and substr takes the whole text.
    EXPECT_NE(help.find(option.help.substr(0, option.help.find('\n'))), std::string::npos)
        << option.name;
  }
}

// The option `name` of `option` with a good value where it takes one.
std::vector<std::string_view> ArgsFor(const OptionSpec& option, std::string_view name) {
  std::vector<std::string_view> args{name};
  if (option.takesValue) {
    // 1 lies within the ranges of --seed, --fps, --volume and -j and is also a valid number of
    // seconds. --pace starts at 50 and so needs a case of its own, as do values with fixed words
    // or a format.
    args.push_back(option.name == "--scale-mode"                        ? "integer"
                   : option.name == "--trace-moments"                   ? "serve"
                   : option.name == "--submit"                          ? "http://127.0.0.1/"
                   : option.name == "--pace"                            ? "60"
                   : option.valueName == "N" || option.valueName == "S" ? "1"
                                                                        : "x");
  }
  return args;
}

// --verify and a file, or a file for --submit, where the option needs them.
void AddVerify(const OptionSpec& option, std::vector<std::string_view>& args) {
  if (option.run == RunKind::Verify) args.push_back("--verify");
  // An option of a Verify run given as -j 1 becomes -j 1 --verify a.keys. For --verify itself only
  // the file is added, so the option is not given twice.
  if (option.run == RunKind::Verify || option.run == RunKind::Submit || option.name == "--verify")
    args.push_back("a.keys");
}

// The table reads every option it lists: by its names, with a value where it
// takes one, in a run of its kind.
TEST(OptionParser, ReadsEveryOptionOfTheTable) {
  for (const OptionSpec& option : OptionTable()) {
    for (const std::string_view name : {option.name, option.shortName}) {
      if (name.empty()) continue;
      std::vector<std::string_view> args = ArgsFor(option, name);
      if (option.run == RunKind::Headless) args.push_back("--headless");
      AddVerify(option, args);
      Options options;
      Request request;
      std::string error;
      EXPECT_TRUE(Parse(args, options, request, error)) << name << ": " << error;
      // This compares addresses, so FindOption must return the table's own entry. The loop has to
      // hold a reference, as a copy would have another address.
      EXPECT_EQ(FindOption(name), &option) << name;
    }
  }
  EXPECT_EQ(FindOption("--speed"), nullptr);
  EXPECT_EQ(FindOption("-x"), nullptr);
}

// zizuvu-headless, where every run is headless, takes exactly the options its
// --help lists.
TEST(OptionParser, TheHeadlessProgramTakesTheOptionsItsHelpLists) {
  const std::string help(HelpText(Program::Headless));
  EXPECT_TRUE(help.starts_with("Usage: zizuvu-headless [OPTION]...\n")) << help;
  for (const OptionSpec& option : OptionTable()) {
    std::vector<std::string_view> args = ArgsFor(option, option.name);
    AddVerify(option, args);
    Options options;
    // Set before parsing, this makes the run headless with no --headless among the arguments.
    options.headless = true;
    Request request;
    std::string error;
    const bool listed = help.find("  " + Synopsis(option) + " ") != std::string::npos;
    // Success is expected exactly when the option is listed, so one that is taken but not in the
    // help fails the test, and so does the reverse.
    EXPECT_EQ(Parse(args, options, request, error), listed) << option.name << ": " << error;
    EXPECT_EQ(Takes(Program::Headless, option), listed) << option.name;
  }
}

}  // namespace
}  // namespace zizuvu

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "ProgramProcess.h"
#include "host/options/ExitCodes.h"
#include "host/options/OptionTable.h"

namespace zizuvu {
namespace {

using test::ProgramProcess;

// Through the intro and the title into the first serve of a game.
constexpr const char* kToServe = "wait intro\nkey Space\nwait title\nkey Space\nwait serve\n";

// The first newline must also be the last character: "a\n" passes, while an empty text, "a" and
// "a\nb\n" do not.
bool OneLine(const std::string& text) {
  return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

TEST(ProgramCommandLine, VersionAndHelp) {
  ProgramProcess run;
  EXPECT_EQ(run.Run("--version"), exit_code::kSuccess);
  // regex_match has to cover the whole output, so a second line or anything after the third number
  // fails.
  EXPECT_TRUE(std::regex_match(run.Stdout(), std::regex("zizuvu [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << run.Stdout();
  EXPECT_EQ(run.Run("--help"), exit_code::kSuccess);
  EXPECT_NE(run.Stdout().find("--headless"), std::string::npos);
  EXPECT_NE(run.Stdout().find("--max-seconds"), std::string::npos);
  // Each run replaces both texts, so this looks at the help run alone.
  EXPECT_EQ(run.Stderr(), "");
}

// zizuvu-headless describes itself: its own usage line, only the options it
// takes, and none of the window's keys.
TEST(ProgramCommandLine, EachProgramsHelpListsTheOptionsItTakes) {
  const struct {
    const char* program;
    const char* usage;
    bool window;
  } cases[] = {
      {ZIZUVU_BINARY, "Usage: zizuvu [OPTION]...\n", true},
      {ZIZUVU_HEADLESS_BINARY, "Usage: zizuvu-headless [OPTION]...\n", false},
  };
  for (const auto& c : cases) {
    ProgramProcess run;
    // ASSERT ends the whole test, not just this case, as the checks below mean nothing without a
    // help text.
    ASSERT_EQ(run.RunProgram(c.program, "--help"), exit_code::kSuccess) << c.program;
    const std::string& help = run.Stdout();
    EXPECT_TRUE(help.starts_with(c.usage)) << help;
    for (const OptionSpec& option : OptionTable()) {
      // The spaces on both sides make the synopsis match as a whole, so one that is only the
      // beginning of a longer one is not taken as listed.
      const bool listed = help.find(" " + Synopsis(option) + " ") != std::string::npos;
      // Comparing the two truth values catches both faults: an option left out, and one listed by
      // a program that does not take it. The window program has to list the whole table.
      EXPECT_EQ(listed, c.window || Takes(Program::Headless, option)) << c.program << option.name;
    }
    for (const char* windowWord : {"F12", "Gamepad", "zizuvu.conf"}) {
      EXPECT_EQ(help.find(windowWord) != std::string::npos, c.window) << c.program << windowWord;
    }
  }
}

TEST(ProgramCommandLine, HelpListsEveryExitCode) {
  ProgramProcess run;
  ASSERT_EQ(run.Run("--help"), exit_code::kSuccess);
  for (const int code : {exit_code::kGraphicsError, exit_code::kBreak, exit_code::kNoWindow,
                         exit_code::kUsage, exit_code::kOutputFailed, exit_code::kGaveUp}) {
    // The word boundaries keep a code from being found inside a longer number, as 74 would be in
    // 1740.
    EXPECT_TRUE(std::regex_search(run.Stdout(), std::regex("\\b" + std::to_string(code) + "\\b")))
        << code;
  }
}

TEST(ProgramCommandLine, ABadOptionValueOrScriptLineStartsNothing) {
  const struct {
    std::string args;
    std::string script;
    std::string message;
  } cases[] = {
      {"--headless --speed 3", "", "zizuvu: unknown option '--speed' (try --help)\n"},
      {"--headless --fps -1", "",
       "zizuvu: bad value '-1' for --fps (a whole number 0..100000) (try --help)\n"},
      {"--headless --seed 99999999999999999999", "",
       "zizuvu: bad value '99999999999999999999' for --seed (a whole number 0..4294967295) (try "
       "--help)\n"},
      {"--headless --seed", "", "zizuvu: option --seed needs a value (try --help)\n"},
      {"--headless --pace 49", "",
       "zizuvu: bad value '49' for --pace (a whole number 50..100) (try --help)\n"},
      {"--headless --pace 101", "",
       "zizuvu: bad value '101' for --pace (a whole number 50..100) (try --help)\n"},
      {"--headless --pace abc", "",
       "zizuvu: bad value 'abc' for --pace (a whole number 50..100) (try --help)\n"},
      {"--headless --keys keys.txt", "wait intro\nkey Spacebar\n",
       "zizuvu: keys.txt line 2: unknown key 'Spacebar'\n"},
      {"--headless --keys keys.txt", "wait intro\n\n\nwait forever\n",
       "zizuvu: keys.txt line 4: unknown moment 'forever'\n"},
      {"--headless --keys keys.txt", "sleep 1\n" + std::string(100'000, '?') + "\n",
       "zizuvu: keys.txt line 2: unknown command '" + std::string(40, '?') + "'...\n"},
      {"--headless --keys -", "sleep 10\nsleep soon\n",
       "zizuvu: standard input line 2: bad milliseconds 'soon'\n"},
      {"--headless -C no-such-dir", "", "zizuvu: cannot run in directory 'no-such-dir': "},
      {"--headless --volume 50", "",
       "zizuvu: option --volume works only in the window, not with --headless (try --help)\n"},
  };
  for (const auto& c : cases) {
    ProgramProcess run;
    // The script is given both as keys.txt and on standard input; the case's --keys option decides
    // which of the two is read.
    run.WriteFile("keys.txt", c.script);
    // These come before the faulty arguments, so the program has already met three good outputs
    // when it finds the fault. Making a file while still reading the options would show up below.
    const std::string outputs = "--screenshot shot.png --trace trace.jsonl --wav sound.wav ";
    EXPECT_EQ(run.Run(outputs + c.args, c.script), exit_code::kUsage) << c.args;
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning alone. The message for no-such-dir needs that, since it stops before the system's
    // reason; OneLine then covers the rest.
    EXPECT_EQ(run.Stderr().rfind(c.message, 0), 0u) << run.Stderr();
    EXPECT_TRUE(OneLine(run.Stderr())) << run.Stderr();
    EXPECT_EQ(run.Stdout(), "") << c.args;
    for (const char* output : {"shot.png", "trace.jsonl", "sound.wav"}) {
      EXPECT_FALSE(run.Exists(output)) << c.args << ": " << output;
    }
  }
}

// Options that only the other kind of run uses are refused, not ignored.
TEST(ProgramCommandLine, RefusesTheOptionsOfTheOtherKindOfRun) {
  const struct {
    std::string args;
    std::string message;
  } cases[] = {
      {"--wav sound.wav", "zizuvu: option --wav works only with --headless (try --help)\n"},
      {"--seed 1 --trace sound.wav",
       "zizuvu: option --trace works only with --headless (try --help)\n"},
      {"--headless --scale-mode stretch",
       "zizuvu: option --scale-mode works only in the window, not with --headless (try --help)\n"},
      {"-j 2 --headless", "zizuvu: option -j works only with --verify (try --help)\n"},
  };
  for (const auto& c : cases) {
    ProgramProcess run;
    EXPECT_EQ(run.Run(c.args), exit_code::kUsage) << c.args;
    EXPECT_EQ(run.Stderr(), c.message);
    // Both cases that name an output file use sound.wav, so one check serves them.
    EXPECT_FALSE(run.Exists("sound.wav")) << c.args;
  }
}

// A program that reads an endless input without limit fails under this
// limit instead of filling the machine's memory. The sanitizers reserve far
// more address space than that, so their builds run without it.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kMemoryLimit = "";
#else
// The limit is counted in KiB, which makes it about 2 GB. The semicolon is needed because
// RunCommand puts the program right after the setup text.
constexpr const char* kMemoryLimit = "ulimit -v 2000000;";
#endif

// A key script that is no readable file of a sensible size: one line, and
// nothing started, in either kind of run.
TEST(ProgramCommandLine, AnUnusableKeyScriptIsOneLineAndStartsNothing) {
  const struct {
    std::string args;
    std::string input;  // standard input, a path in the run's directory
    std::string message;
  } cases[] = {
      {"--headless --keys folder", "", "zizuvu: cannot read key script 'folder': Is a directory\n"},
      {"--keys folder", "", "zizuvu: cannot read key script 'folder': Is a directory\n"},
      {"--headless --keys -", "folder",
       "zizuvu: cannot read key script on standard input: Is a directory\n"},
      {"--headless --keys missing.txt", "",
       "zizuvu: cannot read key script 'missing.txt': No such file or directory\n"},
      {"--headless --keys /dev/zero", "", "zizuvu: key script '/dev/zero' is longer than 16 MiB\n"},
      {"--headless --keys -", "/dev/zero",
       "zizuvu: key script on standard input is longer than 16 MiB\n"},
  };
  for (const auto& c : cases) {
    ProgramProcess run;
    std::filesystem::create_directory(run.PathOf("folder"));
    run.WriteFile("empty", "");
    // An empty name would make the shell's own redirection fail before the program ran, so an
    // empty file takes its place. A directory can be opened for reading and fails only when read,
    // so that error reaches the program.
    EXPECT_EQ(run.RunWith(kMemoryLimit, c.args, c.input.empty() ? "empty" : c.input),
              exit_code::kUsage)
        << c.args;
    EXPECT_EQ(run.Stderr(), c.message);
    EXPECT_EQ(run.Stdout(), "") << c.args;
  }
}

// Every output is looked at before the game starts: one that cannot be made
// ends the run at once with one line, and no other output is made.
TEST(ProgramCommandLine, AnOutputThatCannotBeMadeStopsTheRunBeforeItStarts) {
  const struct {
    std::string args;
    std::string script;
    std::string message;
  } cases[] = {
      {"--headless --trace no-such-dir/t.jsonl", "",
       "zizuvu: cannot write 'no-such-dir/t.jsonl': No such file or directory\n"},
      {"--headless --speaker-log folder", "", "zizuvu: cannot write 'folder': Is a directory\n"},
      {"--headless --wav no-such-dir/a.wav", "",
       "zizuvu: cannot write 'no-such-dir/a.wav': No such file or directory\n"},
      {"--headless --screenshot folder", "", "zizuvu: cannot write 'folder': Is a directory\n"},
      {"--headless", "wait title\nshot no-such-dir/a.png\n",
       "zizuvu: cannot write 'no-such-dir/a.png': No such file or directory\n"},
      {"--headless", "wait title\nstate folder\n",
       "zizuvu: cannot write 'folder': Is a directory\n"},
      {"--record no-such-dir/r.keys", "",
       "zizuvu: cannot write 'no-such-dir/r.keys': No such file or directory\n"},
      {"", "wait title\nstate folder\n", "zizuvu: cannot write 'folder': Is a directory\n"},
  };
  for (const auto& c : cases) {
    ProgramProcess run;
    std::filesystem::create_directory(run.PathOf("folder"));
    run.WriteFile("keys.txt", "wait intro\nkey Space\n" + c.script);
    // The streamed outputs the case does not name, which would be made first.
    std::string others;
    // Without --headless, options such as --trace and --wav are refused with kUsage, which would
    // hide the failure this test is after.
    if (c.args.find("--headless") != std::string::npos) {
      for (const std::string option : {"--trace", "--speaker-log", "--wav"}) {
        // The option the case already has is left out, so it is not given twice. The file's name
        // is made from the option, as in "--trace other--trace", and the list below must match it.
        if (c.args.find(option) == std::string::npos) others += " " + option + " other" + option;
      }
    }
    EXPECT_EQ(run.Run(c.args + " --keys keys.txt" + others), exit_code::kOutputFailed) << c.args;
    EXPECT_EQ(run.Stderr(), c.message);
    EXPECT_EQ(run.Stdout(), "") << c.args;
    for (const char* other : {"other--trace", "other--speaker-log", "other--wav"}) {
      EXPECT_FALSE(run.Exists(other)) << c.args << ": " << other;
    }
  }
}

// A disk that fills up during the run: the run ends with one line per output
// that failed, and code 74, whatever the output.
TEST(ProgramCommandLine, AFullDiskEndsTheRunWithCode74) {
  // The scripts here follow kToServe, so the game has run as far as a serve and the streamed
  // outputs have something to write. The last case ends with break and must still give the code of
  // the failed output.
  const struct {
    std::string args;
    std::string script;
  } cases[] = {
      {"--trace full", ""},        {"--speaker-log full", ""}, {"--wav full", ""},
      {"--screenshot full", ""},   {"", "shot full\n"},        {"", "state full\n"},
      {"--trace full", "break\n"},
  };
  for (const auto& c : cases) {
    ProgramProcess run;
    // /dev/full can be opened but refuses each write with "No space left on device". The look at
    // the outputs before the start therefore succeeds, and the failure comes during the run.
    std::filesystem::create_symlink("/dev/full", run.PathOf("full"));
    EXPECT_EQ(run.RunScript(std::string(kToServe) + c.script, c.args), exit_code::kOutputFailed)
        << c.args << c.script;
    EXPECT_EQ(run.Stderr(), "zizuvu: cannot write 'full': No space left on device\n");
    // A failed output that is a plain file is removed, as the next test shows, but a link or a
    // device must stay. The second check matters when the tests run as root, who could delete the
    // device.
    EXPECT_TRUE(std::filesystem::is_symlink(run.PathOf("full")));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  }
}

// A write that fails part way leaves no part-written file.
TEST(ProgramCommandLine, AFileWhoseWritingFailedIsRemoved) {
  for (const char* output : {"--trace t.jsonl", "--wav a.wav"}) {
    ProgramProcess run;
    // A hundred frames give the trace and the sound time to grow past the limit.
    run.WriteFile("keys.txt", std::string(kToServe) + "wait frame 100\n");
    run.WriteFile("empty", "");
    // A file size limit of 4 KiB, and the write beyond it refused rather
    // than the program killed.
    EXPECT_EQ(run.RunWith("trap '' XFSZ; ulimit -f 8;",
                          "--headless --seed 1 --keys keys.txt " + std::string(output), "empty"),
              exit_code::kOutputFailed)
        << output;
    EXPECT_TRUE(
        std::regex_match(run.Stderr(), std::regex("zizuvu: cannot write '.*': File too large\n")))
        << run.Stderr();
    EXPECT_FALSE(run.Exists("t.jsonl"));
    EXPECT_FALSE(run.Exists("a.wav"));
  }
}

// Two outputs in one file, or an output over the key script or the
// high-score table, would mix or lose what is written: refused, however the
// file is named.
TEST(ProgramCommandLine, RefusesTwoOutputsInOneFileOrOneOverTheKeyScript) {
  // No directory `sub` is made for these runs, so sub/../x can be matched with x only by working
  // out the name, not by asking the file system for it.
  const struct {
    std::string args;
    std::string script;
    std::string message;
    // The file the shell opens as standard input. With keys.txt here the program is told only "-",
    // so it has to recognise the script by the open file and not by a name.
    std::string input = "empty";
    // When false, HIGH.DAT is taken away, and lower.lnk must be recognised as the table by the
    // name it leads to, although that is spelled High.Dat.
    bool tableExists = true;
  } cases[] = {
      {"--headless --trace x --speaker-log x", "",
       "zizuvu: --trace and --speaker-log name the same file 'x'\n"},
      {"--headless --trace x --wav ./x", "",
       "zizuvu: --trace and --wav name the same file './x'\n"},
      {"--headless --wav sub/../x --screenshot x", "",
       "zizuvu: --wav and --screenshot name the same file 'x'\n"},
      {"--headless --trace old.log --speaker-log link.log", "",
       "zizuvu: --trace and --speaker-log name the same file 'link.log'\n"},
      {"--headless --trace old.log --wav hard.log", "",
       "zizuvu: --trace and --wav name the same file 'hard.log'\n"},
      {"--headless --keys keys.txt --trace keys.txt", "",
       "zizuvu: --trace names the key script 'keys.txt'\n"},
      {"--headless --keys keys.txt", "shot ./keys.txt\n",
       "zizuvu: shot (keys.txt line 2) names the key script './keys.txt'\n"},
      {"--headless --keys keys.txt --trace t.json", "state t.json\n",
       "zizuvu: --trace and state (keys.txt line 2) name the same file 't.json'\n"},
      {"--headless --keys - --speaker-log keys.txt", "",
       "zizuvu: --speaker-log names the key script 'keys.txt'\n", "keys.txt"},
      {"--keys keys.txt --record link.txt", "",
       "zizuvu: --record names the key script 'link.txt'\n"},
      {"--headless --keys keys.txt --record keys.txt", "",
       "zizuvu: --record names the key script 'keys.txt'\n"},
      {"--headless --trace x --record ./x", "",
       "zizuvu: --trace and --record name the same file './x'\n"},
      {"--headless --trace HIGH.DAT", "",
       "zizuvu: --trace names the high-score table 'HIGH.DAT'\n"},
      {"--headless --screenshot sub/../high.dat", "",
       "zizuvu: --screenshot names the high-score table 'sub/../high.dat'\n"},
      {"--headless --wav table.lnk", "", "zizuvu: --wav names the high-score table 'table.lnk'\n"},
      {"--headless --record table.hard", "",
       "zizuvu: --record names the high-score table 'table.hard'\n"},
      {"--headless --keys keys.txt", "shot HIGH.DAT\n",
       "zizuvu: shot (keys.txt line 2) names the high-score table 'HIGH.DAT'\n"},
      {"--headless --trace new.log --wav dangling.lnk", "",
       "zizuvu: --trace and --wav name the same file 'dangling.lnk'\n"},
      {"--headless --wav chain.lnk --trace new.log", "",
       "zizuvu: --trace and --wav name the same file 'chain.lnk'\n"},
      {"--headless --trace sub/../new.log --speaker-log dangling.lnk", "",
       "zizuvu: --trace and --speaker-log name the same file 'dangling.lnk'\n"},
      {"--headless --screenshot lower.lnk", "",
       "zizuvu: --screenshot names the high-score table 'lower.lnk'\n", "empty", false},
  };
  for (const auto& c : cases) {
    ProgramProcess run;
    run.WriteFile("empty", "");
    run.WriteFile("old.log", "old\n");
    run.WriteFile("keys.txt", "wait intro\n" + c.script);
    std::filesystem::create_symlink("old.log", run.PathOf("link.log"));
    std::filesystem::create_symlink("keys.txt", run.PathOf("link.txt"));
    // A hard link has no target to follow: only the identity of the file itself tells that both
    // names mean the same one.
    std::filesystem::create_hard_link(run.PathOf("old.log"), run.PathOf("hard.log"));
    std::filesystem::create_symlink("HIGH.DAT", run.PathOf("table.lnk"));
    std::filesystem::create_hard_link(run.PathOf("HIGH.DAT"), run.PathOf("table.hard"));
    // The target does not exist, so there is no file to identify and the link has to be followed
    // by name. chain.lnk needs two such steps, through dangling.lnk to new.log.
    std::filesystem::create_symlink("new.log", run.PathOf("dangling.lnk"));
    std::filesystem::create_symlink("dangling.lnk", run.PathOf("chain.lnk"));
    std::filesystem::create_symlink("./High.Dat", run.PathOf("lower.lnk"));
    // This has to come after the hard link above, which can be made only while HIGH.DAT exists.
    if (!c.tableExists) run.Remove("HIGH.DAT");
    const std::string table = c.tableExists ? run.ReadFile("HIGH.DAT") : "";
    EXPECT_EQ(run.RunWith("", c.args, c.input), exit_code::kUsage) << c.args;
    EXPECT_EQ(run.Stderr(), c.message);
    if (c.tableExists) {
      EXPECT_EQ(run.ReadFile("HIGH.DAT"), table);
    }
    // Opening the dangling link for writing would have created its target.
    EXPECT_FALSE(run.Exists("new.log"));
    // An output opened in the usual way is emptied at once, so the old text shows that the refusal
    // came before that.
    EXPECT_EQ(run.ReadFile("old.log"), "old\n");
    EXPECT_EQ(run.ReadFile("keys.txt"), "wait intro\n" + c.script);
    EXPECT_FALSE(run.Exists("x"));
  }
  // A script may write one file of its own more than once.
  ProgramProcess run;
  EXPECT_EQ(run.RunScript("wait intro\nshot a.png\nwait keywait\nshot a.png\n"),
            exit_code::kSuccess)
      << run.Stderr();
}

TEST(ProgramCommandLine, RunsInTheDirectoryGiven) {
  ProgramProcess run;
  std::filesystem::create_directory(run.PathOf("game"));
  run.WriteFile("game/HIGH.DAT", test::GameHighScoreFile());
  run.WriteFile("game/keys.txt", "wait intro\nstate intro.json\n");
  // With no table left in the outer directory, a program that looked for it before changing to
  // `game` would find none.
  run.Remove("HIGH.DAT");
  // The key script and the screenshot are both relative names and must be taken from `game`,
  // though the shell starts the program one level above.
  EXPECT_EQ(run.Run("-C game --headless --keys keys.txt --screenshot end.png"), 0) << run.Stderr();
  EXPECT_TRUE(run.Exists("game/intro.json"));
  EXPECT_TRUE(run.Exists("game/end.png"));
  EXPECT_FALSE(run.Exists("end.png"));
}

TEST(ProgramCommandLine, ReadsTheScriptFromStandardInput) {
  ProgramProcess run;
  EXPECT_EQ(run.Run("--headless --keys - --seed 3", "wait intro\nstate intro.json\n"), 0)
      << run.Stderr();
  // The state file is written by the script's second line, so its being there shows that the
  // script was read and carried out.
  EXPECT_EQ(run.State("intro.json")["mode"].text, "text");
}

}  // namespace
}  // namespace zizuvu

#include <gtest/gtest.h>
#include <zlib.h>

#include <deque>
#include <sstream>

#include "host/hall/ExportStream.h"
#include "host/hall/ImportRuns.h"
#include "host/recording/RecordingChecks.h"
#include "host/service/ExportSlots.h"
#include "host/service/GzipStream.h"
#include "server/FakeStore.h"

namespace zizuvu {
namespace {

// Gives the parts it holds, then the end; a part of none fails the body.
class PartsStream : public ReplyStream {
 public:
  explicit PartsStream(std::deque<std::optional<std::string>> parts) : parts_(std::move(parts)) {}
  void Next(Give give) override {
    if (parts_.empty()) return give(std::string());
    std::optional<std::string> part = std::move(parts_.front());
    parts_.pop_front();
    give(std::move(part));
  }

 private:
  std::deque<std::optional<std::string>> parts_;
};

// Every part `body` gives up to its end, or none when one failed.
std::optional<std::vector<std::string>> ReadAll(ReplyStream& body) {
  std::vector<std::string> parts;
  for (;;) {
    std::optional<std::string> part;
    bool given = false;
    body.Next([&](std::optional<std::string> next) {
      part = std::move(next);
      given = true;
    });
    if (!given) ADD_FAILURE() << "a part was not given at once";
    if (!part) return std::nullopt;
    if (part->empty()) return parts;
    parts.push_back(std::move(*part));
  }
}

// What inflate makes of `data` so far, and whether the gzip stream ended.
std::pair<std::string, bool> Inflate(const std::string& data) {
  z_stream zlib{};
  EXPECT_EQ(inflateInit2(&zlib, 15 + 16), Z_OK);
  std::string out;
  char buffer[16384];
  zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zlib.avail_in = static_cast<uInt>(data.size());
  int result = Z_OK;
  while (result == Z_OK && zlib.avail_in > 0) {
    zlib.next_out = reinterpret_cast<Bytef*>(buffer);
    zlib.avail_out = sizeof buffer;
    result = inflate(&zlib, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - zlib.avail_out);
  }
  inflateEnd(&zlib);
  return {out, result == Z_STREAM_END};
}

TEST(GzipStream, EachPartIsReadableAsItComesAndTheWholeEndsTheStream) {
  std::string big;
  for (int row = 0; row < 5000; ++row)
    big += "{\"id\":" + std::to_string(row) + ",\"name\":\"ALICE\"}\n";
  const std::deque<std::optional<std::string>> parts = {"first line\n", big, "last\n"};
  const auto gzipped = GzipStream(std::make_shared<PartsStream>(parts), 5);
  ASSERT_TRUE(gzipped);
  const auto written = ReadAll(*gzipped);
  ASSERT_TRUE(written);
  std::string sent, plain;
  for (std::size_t index = 0; index < written->size(); ++index) {
    sent += (*written)[index];
    if (index < parts.size()) {
      plain += *parts[index];
      // Flushed: a client has every byte given so far, before the end.
      EXPECT_EQ(Inflate(sent), std::make_pair(plain, false)) << "after part " << index;
    }
  }
  EXPECT_EQ(Inflate(sent), std::make_pair(plain, true));
  EXPECT_LT(sent.size() * 10, plain.size());
}

TEST(GzipStream, ABodyThatFailsFailsGzipped) {
  const auto gzipped = GzipStream(
      std::make_shared<PartsStream>(std::deque<std::optional<std::string>>{"a", std::nullopt}), 5);
  EXPECT_FALSE(ReadAll(*gzipped));
}

TEST(ExportSlots, OneExportForEachBlockAndSoManyInAll) {
  ExportSlots slots(2);
  std::shared_ptr<void> first = slots.Take("10.0.0.1");
  ASSERT_TRUE(first);
  EXPECT_FALSE(slots.Take("10.0.0.1"));
  std::shared_ptr<void> second = slots.Take("10.0.0.2");
  ASSERT_TRUE(second);
  EXPECT_FALSE(slots.Take("10.0.0.3"));  // all taken
  first.reset();
  EXPECT_TRUE(slots.Take("10.0.0.3"));
  EXPECT_TRUE(slots.Take("10.0.0.1"));
}

NewRun RunOf(int score, std::string recording) {
  return {.identity = "run" + std::to_string(score),
          .version = std::string(ProgramVersion()),
          .pace = 100,
          .received = 1797460800 + score,
          .recording = std::move(recording),
          .games = {{.score = score,
                     .level = 2,
                     .name = "A\"B",
                     .virtualUs = 1'500'000,
                     .identity = "g" + std::to_string(score),
                     .rank = std::nullopt}}};
}

// Database jobs done at once, on the caller's thread.
const PostDatabaseJob kAtOnce = [](WorkQueue::Job job) {
  job.run();
  return true;
};

TEST(ExportStream, GivesEveryRunInIdOrderInPartsOfBoundedSize) {
  FakeStore store;
  const std::string long_recording(100'000, 'k');
  for (int score = 1; score <= 200; ++score)
    store.AddRun(RunOf(score, score % 2 ? long_recording : "short\nkeys"));
  bool held = true;
  std::shared_ptr<void> hold(&held, [](bool* flag) { *flag = false; });
  auto body = ExportStream(store, kAtOnce, std::move(hold));
  const auto parts = ReadAll(*body);
  ASSERT_TRUE(parts);
  EXPECT_GT(parts->size(), 10u);
  std::int64_t id = 0;
  for (const std::string& part : *parts) {
    EXPECT_LT(part.size(), std::size_t{2} << 20);
    ASSERT_EQ(part.back(), '\n');
    std::istringstream lines(part);
    for (std::string text; std::getline(lines, text);) {
      const auto line = nlohmann::json::parse(text);
      EXPECT_EQ(line["id"], ++id);
      const StoredRun& run = store.runs.at(id);
      EXPECT_EQ(line["received"], run.received);
      EXPECT_EQ(line["games"][0]["score"], run.games[0].score);
      EXPECT_EQ(line["games"][0]["name"], "A\"B");
      EXPECT_EQ(line["recording"], store.recordings.at(id));
    }
  }
  EXPECT_EQ(id, 200);
  EXPECT_TRUE(held);
  body.reset();
  EXPECT_FALSE(held);  // let go with the stream
}

TEST(ExportStream, FailsWhenTheStoreOrTheQueueDoes) {
  FakeStore store;
  store.AddRun(RunOf(5, "keys"));
  store.Fail(std::make_exception_ptr(StoreUnavailable("gone")), "Run");
  EXPECT_FALSE(ReadAll(*ExportStream(store, kAtOnce, nullptr)));
  store.Fail(nullptr);
  const PostDatabaseJob full = [](WorkQueue::Job) { return false; };
  EXPECT_FALSE(ReadAll(*ExportStream(store, full, nullptr)));
  const PostDatabaseJob stopping = [](WorkQueue::Job job) {
    job.drop();
    return true;
  };
  EXPECT_FALSE(ReadAll(*ExportStream(store, stopping, nullptr)));
}

std::string Recording(int pace) {
  return "# zizuvu key recording\n# version " + std::string(ProgramVersion()) +
         "\n# seed 7\n# fps 120\n# pace " + std::to_string(pace) + "\nat 100\nkey Space\n";
}

// A replay that bears every recording out with one game of `score`, its
// own keys those of the text, so that each text is a run of its own.
Replayer Replaying(int score) {
  return [score](std::string_view text) {
    ChildReplay replay;
    replay.report = {
        .verdict = {Verdict::Kind::Ok, "ok"},
        .field = "",
        .games =
            {{.score = score, .level = 3, .name = "BOB", .startUs = 1'000'000, .endUs = 4'250'000}},
        .ownRecording = std::string(text),
        .recordingSum = 0};
    if (text.find("broken") != std::string_view::npos)
      replay.report.verdict = {Verdict::Kind::Mismatch, "the score differs"};
    return replay;
  };
}

nlohmann::json Line(const std::string& recording, int score, int pace = 100) {
  return {{"id", 9},
          {"version", ProgramVersion()},
          {"pace", pace},
          {"received", 1797460800},
          {"games", {{{"score", score}, {"level", 3}, {"name", "BOB"}, {"seconds", 3.25}}}},
          {"recording", recording}};
}

TEST(ImportRuns, TakesWhatItsReplayBearsOutAndTellsEachLineRefused) {
  FakeStore store;
  nlohmann::json noName = Line(Recording(100) + "# 5\n", 70);
  noName["games"][0]["name"] = nullptr;
  nlohmann::json lateLine = Line(Recording(100) + "# 6\n", 70);
  lateLine["received"] = 1797460800 + 2 * 86400;
  nlohmann::json otherVersion = Line(Recording(100) + "# 7\n", 70);
  otherVersion["version"] = "0.1\x1b[2J";
  const std::vector<std::pair<std::string, std::string>> lines = {
      {Line(Recording(100), 70).dump(), ""},
      {Line(Recording(100) + "# 2\n", 71).dump(), "game 1's score is not its replay's (70)"},
      {Line(Recording(50) + "# 3\n", 70).dump(), "it says pace 100, its recording 50"},
      {Line(Recording(100) + "broken\n", 70).dump(), "refused (422): the score differs"},
      {"{\"recording\": 1}", "it lacks a recording"},
      {"not json", "not a JSON object"},
      {std::string(kMostImportLineBytes + 1, 'x'), "longer than"},
      {noName.dump(), "game 1's name is not its replay's (\"BOB\")"},
      {lateLine.dump(), "dated in the future"},
      {otherVersion.dump(), "another version"},
      {"", ""},                               // blank lines are skipped
      {Line(Recording(100), 70).dump(), ""},  // already there
      {Line(Recording(75) + "# 4\n", 70, 75).dump(), ""},
  };
  std::string file;
  for (const auto& [text, refused] : lines)
    file += text + "\n";
  std::istringstream in(file);
  std::ostringstream errors;
  const ImportTally tally = ImportRuns(in, store, Replaying(70), 1797460800, errors);
  EXPECT_EQ(tally.added, 2);
  EXPECT_EQ(tally.already, 1);
  std::istringstream told(errors.str());
  std::string said;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    if (lines[index].second.empty()) continue;
    ASSERT_TRUE(std::getline(told, said)) << "line " << index + 1;
    EXPECT_TRUE(said.starts_with("zizuvu-server: line " + std::to_string(index + 1) + " refused: "))
        << said;
    EXPECT_NE(said.find(lines[index].second), std::string::npos) << said;
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
  }
  EXPECT_FALSE(std::getline(told, said)) << said;
  EXPECT_EQ(tally.refused, 9);
  ASSERT_EQ(store.runs.size(), 2u);
  EXPECT_EQ(store.runs.at(1).received, 1797460800);  // dated as the line says
  EXPECT_EQ(store.runs.at(2).pace, 75);
}

}  // namespace
}  // namespace zizuvu

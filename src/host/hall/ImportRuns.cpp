#include "host/hall/ImportRuns.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "host/hall/PlayerKey.h"
#include "host/hall/WriteHealth.h"
#include "host/options/PlayerName.h"
#include "host/recording/RecordingChecks.h"

namespace zizuvu {

namespace {

constexpr std::int64_t kDaySeconds = 86400;

// The next line of `in`, without its newline, into `line`; false at the end.
// A line longer than `most` is read to its end but kept empty, `tooLong` set.
bool ReadLine(std::istream& in, std::size_t most, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  std::streambuf& buffer = *in.rdbuf();
  bool any = false;
  for (int next = buffer.sbumpc(); next != std::char_traits<char>::eof(); next = buffer.sbumpc()) {
    any = true;
    if (next == '\n') return true;
    if (tooLong) continue;
    if (line.size() == most) {
      tooLong = true;
      line.clear();
      continue;
    }
    line.push_back(static_cast<char>(next));
  }
  return any;
}

// What a value of the line must be; none when it is so.
template <class Wanted>
std::optional<Wanted> Field(const nlohmann::json& line, const char* name) {
  const auto found = line.find(name);
  if (found == line.end()) return std::nullopt;
  if constexpr (std::is_same_v<Wanted, std::string>) {
    if (!found->is_string()) return std::nullopt;
  } else {
    if (!found->is_number_integer()) return std::nullopt;
  }
  return found->get<Wanted>();
}

nlohmann::json NameJson(const std::optional<std::string>& name) {
  return name ? nlohmann::json(*name) : nlohmann::json(nullptr);
}

// How the games the line says differ from those its replay shows; empty
// when they do not.
std::string GamesDiffer(const nlohmann::json& said, const std::vector<StoredGame>& replayed) {
  if (!said.is_array()) return "it has no list of games";
  if (said.size() != replayed.size())
    return "it says " + std::to_string(said.size()) + " games, its replay ends " +
           std::to_string(replayed.size());
  for (std::size_t index = 0; index < replayed.size(); ++index) {
    const StoredGame& game = replayed[index];
    const nlohmann::json shown = {{"score", game.score},
                                  {"level", game.level},
                                  {"name", NameJson(game.name)},
                                  {"seconds", static_cast<double>(game.virtualUs) / 1e6}};
    for (const auto& [key, value] : shown.items()) {
      const auto found = said[index].is_object() ? said[index].find(key) : said[index].end();
      if (found == said[index].end() || *found != value)
        return "game " + std::to_string(index + 1) + "'s " + key + " is not its replay's (" +
               value.dump() + ")";
    }
  }
  return {};
}

// The player an exported line names, as this import's players: a player
// keeps their name, and their runs stay one player's, but the key that
// proved them is the other hall's alone, never exported: each is given a
// key no one holds, so no one manages the runs here. A player of a name
// that is none is left out.
class ImportedPlayers {
 public:
  std::optional<PlayerClaim> ClaimOf(const nlohmann::json& line) {
    const auto found = line.find("player");
    if (found == line.end() || !found->is_object()) return std::nullopt;
    const auto id = Field<std::int64_t>(*found, "id");
    const auto name = Field<std::string>(*found, "name");
    const std::optional<std::string> checked = name ? ParsePlayerName(*name) : std::nullopt;
    if (!id || !checked) return std::nullopt;
    auto [kept, made] = keys_.try_emplace(*id);
    if (made) kept->second = KeyHash(NewPlayerKey());
    return PlayerClaim{.keyHash = kept->second, .name = *checked};
  }

 private:
  std::map<std::int64_t, std::string> keys_;  // by the player's id in the export
};

// Why the line is refused, empty once its run is stored.
std::string TakeLine(const std::string& text, Store& store, const Replayer& replay,
                     std::int64_t now, WriteHealth& health, ImportedPlayers& players,
                     ImportTally& tally) {
  const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
  if (line.is_discarded() || !line.is_object()) return "not a JSON object";
  const auto recording = Field<std::string>(line, "recording");
  const auto version = Field<std::string>(line, "version");
  const auto pace = Field<std::int64_t>(line, "pace");
  const auto received = Field<std::int64_t>(line, "received");
  if (!recording || !version || !pace || !received)
    return "it lacks a recording, version, pace or received time";
  if (recording->size() > kMostRecordingBytes) return "its recording is over 1 MiB";
  if (*received < 0 || *received > now + kDaySeconds) return "it is dated in the future";
  if (std::optional<Reply> refused = RefuseBeforeReplay(*recording))
    return "recorded by another version";
  if (*version != ProgramVersion()) return "it says another version than its recording";
  std::variant<NewRun, Reply> replayed = ReplayedRun(*recording, replay, *received, health);
  if (const Reply* refused = std::get_if<Reply>(&replayed)) {
    const nlohmann::json why = nlohmann::json::parse(refused->body, nullptr, false);
    return "refused (" + std::to_string(refused->status) +
           "): " + why.value("message", std::string("no reason given"));
  }
  NewRun& run = std::get<NewRun>(replayed);
  run.player = players.ClaimOf(line);
  if (run.pace != *pace)
    return "it says pace " + std::to_string(*pace) + ", its recording " + std::to_string(run.pace);
  if (const std::string differ = GamesDiffer(line.value("games", nlohmann::json()), run.games);
      !differ.empty())
    return differ;
  const Reply stored = StoreRun(run, store, health, 0);
  if (stored.status == 201) {
    ++tally.added;
  } else if (stored.status == 200) {
    ++tally.already;
  } else {
    return "not stored (" + std::to_string(stored.status) + ")";
  }
  return {};
}

}  // namespace

ImportTally ImportRuns(std::istream& in, Store& store, const Replayer& replay, std::int64_t now,
                       std::ostream& errors) {
  ImportTally tally;
  WriteHealth health([] { return true; });
  ImportedPlayers players;
  std::string text;
  bool tooLong = false;
  for (std::int64_t number = 1; ReadLine(in, kMostImportLineBytes, text, tooLong); ++number) {
    std::string why;
    if (tooLong)
      why = "longer than " + std::to_string(kMostImportLineBytes) + " bytes";
    else if (text.empty())
      continue;
    else
      why = TakeLine(text, store, replay, now, health, players, tally);
    if (why.empty()) continue;
    ++tally.refused;
    errors << "zizuvu-server: line " << number << " refused: " << why << "\n";
  }
  return tally;
}

}  // namespace zizuvu

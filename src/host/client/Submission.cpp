#include "host/client/Submission.h"

#include <nlohmann/json.hpp>

#include "host/client/PlayerKey.h"
#include "host/options/HallUrl.h"
#include "host/options/PlayerName.h"

namespace zizuvu {

namespace {

using Json = nlohmann::json;

std::optional<long long> WholeNumber(const Json& object, const char* key) {
  const auto found = object.find(key);
  // A missing key, a string and a number written as 3.0 all count as no value, since get would
  // otherwise throw or convert.
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  return found->get<long long>();
}

std::string Text(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A page the answer names: an http(s) address as given, a path under the
// hall at `url`, else `fallback`'s path there.
std::string PageAddress(std::string_view url, const std::string& given,
                        const std::string& fallback) {
  if (given.starts_with("http://") || given.starts_with("https://")) return given;
  return HallAddress(url, given.starts_with('/') ? given : fallback);
}

// The answer's player, when it names one as a hall does; a name that is no
// player name (a control character, say) is not taken.
std::optional<SubmissionPlayer> ReadPlayer(std::string_view url, const Json& answer) {
  const auto found = answer.find("player");
  if (found == answer.end() || !found->is_object()) return std::nullopt;
  const auto id = WholeNumber(*found, "id");
  const auto name = ParsePlayerName(Text(*found, "name"));
  if (!id || !name) return std::nullopt;
  return SubmissionPlayer{*id, *name,
                          PageAddress(url, Text(*found, "url"), "/players/" + std::to_string(*id))};
}

// " as Ada" for a run with a player, "" for an anonymous one.
std::string AsPlayer(const Submission& submission) {
  return submission.player ? " as " + submission.player->name : std::string();
}

Submission Strange(long status, std::string why) {
  Submission submission;
  submission.httpStatus = status;
  submission.message =
      "not a hall of fame's answer (HTTP " + std::to_string(status) + ", " + std::move(why) + ")";
  return submission;
}

}  // namespace

Submission ReadSubmissionAnswer(std::string_view url, long status, std::string_view body,
                                std::string_view retryAfter) {
  const Json answer = Json::parse(body.begin(), body.end(), nullptr, false);
  if (answer.is_discarded() || !answer.is_object()) return Strange(status, "no JSON object");
  Submission submission;
  submission.httpStatus = status;
  if (status == 200 || status == 201) {
    const auto id = WholeNumber(answer, "id");
    if (!id) return Strange(status, "no run id");
    submission.kind = Submission::Kind::Accepted;
    submission.id = *id;
    submission.score = WholeNumber(answer, "score");
    submission.rank = WholeNumber(answer, "rank");
    submission.runUrl = PageAddress(url, Text(answer, "url"), "/runs/" + std::to_string(*id));
    submission.player = ReadPlayer(url, answer);
    const std::string key = Text(answer, "playerKey");
    if (submission.player && IsPlayerKey(key)) submission.playerKey = key;
    return submission;
  }
  submission.error = Text(answer, "error");
  submission.message = Text(answer, "message");
  if (submission.message.empty()) submission.message = submission.error;
  if (submission.message.empty()) return Strange(status, "no reason given");
  const bool later = status == 429 || status >= 500;
  submission.kind = later ? Submission::Kind::Unavailable : Submission::Kind::Refused;
  if (status == 429 && !retryAfter.empty() && retryAfter.size() <= 10 &&
      retryAfter.find_first_not_of("0123456789") == std::string_view::npos) {
    submission.message += " (try again in " + std::string(retryAfter) + " s)";
  }
  return submission;
}

std::string SubmissionLine(const Submission& submission, std::string_view url) {
  switch (submission.kind) {
    case Submission::Kind::Accepted:
      if (!submission.rank || !submission.score) {
        return "stored" + AsPlayer(submission) + ", no game ended in it (" + submission.runUrl +
               ")";
      }
      return "rank " + std::to_string(*submission.rank) + " of the board" + AsPlayer(submission) +
             ", score " + std::to_string(*submission.score) + " (" + submission.runUrl + ")";
    case Submission::Kind::Refused:
      return "refused: " + submission.message;
    case Submission::Kind::Unavailable:
      return "not taken now: " + submission.message;
    case Submission::Kind::Unreachable:
      break;
  }
  return "cannot reach " + std::string(url) + ": " + submission.message;
}

std::string SubmissionNotice(const Submission& submission) {
  switch (submission.kind) {
    case Submission::Kind::Accepted:
      if (!submission.rank || !submission.score)
        return "Hall of fame: stored" + AsPlayer(submission) + ", no game ended";
      return "Hall of fame: rank " + std::to_string(*submission.rank) + AsPlayer(submission) +
             ", score " + std::to_string(*submission.score);
    case Submission::Kind::Refused:
      return "Hall of fame refused it: " + submission.message;
    case Submission::Kind::Unavailable:
      return "Hall of fame busy: " + submission.message;
    case Submission::Kind::Unreachable:
      break;
  }
  return "Hall of fame not reached: " + submission.message;
}

}  // namespace zizuvu

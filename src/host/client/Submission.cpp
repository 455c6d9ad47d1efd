#include "host/client/Submission.h"

#include <nlohmann/json.hpp>

#include "host/options/HallUrl.h"

namespace zizuvu {

namespace {

using Json = nlohmann::json;

std::optional<long long> WholeNumber(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  return found->get<long long>();
}

std::string Text(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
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
    const std::string page = Text(answer, "url");
    const std::string path = page.starts_with('/') ? page : "/runs/" + std::to_string(*id);
    submission.runUrl =
        page.starts_with("http://") || page.starts_with("https://") ? page : HallAddress(url, path);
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
        return "stored, no game ended in it (" + submission.runUrl + ")";
      }
      return "rank " + std::to_string(*submission.rank) + " of the board, score " +
             std::to_string(*submission.score) + " (" + submission.runUrl + ")";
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
      if (!submission.rank || !submission.score) return "Hall of fame: stored, no game ended";
      return "Hall of fame: rank " + std::to_string(*submission.rank) + ", score " +
             std::to_string(*submission.score);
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

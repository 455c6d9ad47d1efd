#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zizuvu {

// The player a hall of fame stored a run under.
struct SubmissionPlayer {
  long long id = 0;
  std::string name;
  std::string url;  // the player's page, absolute
};

// What a hall of fame made of a recording sent to it.
struct Submission {
  enum class Kind {
    Accepted,     // stored (or stored before): its id, best game and rank
    Refused,      // the server will not take this recording: `error` and `message` say why
    Unavailable,  // the server cannot take it now (busy, rate limited, down): `message`
    Unreachable,  // no answer that reads as the hall's: `message` says why
  };
  Kind kind = Kind::Unreachable;
  long httpStatus = 0;
  long long id = 0;
  std::optional<long long> score;  // the run's best game, none when no game ended in it
  std::optional<long long> rank;
  std::string runUrl;  // the run's page, absolute
  // The player the run is stored under, none for an anonymous run.
  std::optional<SubmissionPlayer> player;
  // The key the hall made for that player in this answer, to be kept and
  // sent from then on; "" when it made none. A secret: never shown.
  std::string playerKey;
  std::string error;    // the server's short reason: "mismatch", "version", ...
  std::string message;  // the server's words, or the transport's
};

// Reads the server's answer (`status`, `body`, its Retry-After header) to a
// recording sent to the hall of fame at `url`.
Submission ReadSubmissionAnswer(std::string_view url, long status, std::string_view body,
                                std::string_view retryAfter = {});

// The line `zizuvu --submit` prints for a file: "rank 3 of the board as
// Ada, score 1234 (URL)" ("as Ada" for a run with a player), "refused: ...",
// "cannot reach URL: ...".
std::string SubmissionLine(const Submission& submission, std::string_view url);

// The window's notice after sending: "Hall of fame: rank 3 as Ada, score
// 1234".
std::string SubmissionNotice(const Submission& submission);

}  // namespace zizuvu

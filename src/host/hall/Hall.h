#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/hall/BoardCache.h"
#include "host/hall/Submission.h"
#include "host/hall/WriteHealth.h"
#include "host/service/ExportSlots.h"
#include "host/service/RateLimiter.h"
#include "host/service/Reply.h"
#include "host/service/WorkQueue.h"
#include "host/store/Store.h"

namespace zizuvu {

struct HallRequest {
  std::string method;  // GET (HEAD is answered as GET), POST, ...
  std::string target;  // path and query, as sent
  std::string body;
  std::string address;  // the client's
  std::string acceptEncoding;
  std::string host = {};  // the Host header, for a hall that was not told its address
  // Zizuvu-Player-Name and Zizuvu-Player-Key, as sent; none when not sent.
  std::optional<std::string> playerName = std::nullopt;
  std::optional<std::string> playerKey = std::nullopt;
};

struct HallSettings {
  std::string site;  // the browser build, served under /play/
  unsigned workers = 1;
  unsigned ratePerMinute = 30;
  // Processor seconds of replay a minute for each address, as many at most.
  double replaySecondsPerMinute = 30;
  // The versions besides the server's own whose recordings it replays.
  std::vector<std::string> otherVersions = {};
  // The hall's address as its visitors know it, for the feed's links and
  // ids; empty: each request's Host.
  std::string publicAddress = {};
};

// The hall of fame's answers to every request: the API, the pages, the
// browser build's files. A submission is replayed on one of the workers,
// with only so many waiting, the senders taking turns; each address pays
// for its replays' processor time out of a budget of its own. What needs
// the database is done on threads of its own, with only so many waiting, so
// that the caller's thread never waits for it: boards already made, the
// site's files, the health check and every refusal are answered at once,
// however slow the database.
class Hall {
 public:
  Hall(Store& store, const HallSettings& settings, Replayer replay);

  using Answer = std::function<void(Reply)>;

  // Answers `request` through `done`, once: at once, or later from the
  // thread that did the work.
  void Handle(const HallRequest& request, Answer done);
  // Takes no more submissions and answers those waiting for a replay with
  // 503; the replays running go on.
  void Stop();

 private:
  // The reply to give at once, or none when the work was handed on with `done`.
  std::optional<Reply> Get(std::string_view path, std::string_view query,
                           std::string_view acceptEncoding,
                           const std::optional<std::string>& playerKey, const Answer& done);
  // The board the query names, or for a page the one its path names.
  std::optional<Reply> Board(std::string_view query, bool page, const Answer& done,
                             const std::string& pageBoard = "score");
  // The records of the board the query names, as JSON or as a page.
  std::optional<Reply> Records(std::string_view query, bool page, const Answer& done);
  // The feed of the newest records, its links made from `host` unless the
  // hall knows its address.
  std::optional<Reply> Feed(std::string_view host, const Answer& done);
  // The text kept for `key`, answered at once with `reply`; else made by
  // `make` on a database thread, kept and answered through `done`. `moves`:
  // it is made again as its period moves with the clock.
  std::optional<Reply> Kept(const std::string& key, bool moves, std::string during,
                            std::function<Reply(std::string)> reply,
                            std::function<std::string()> make, const Answer& done);
  std::optional<Reply> RunById(std::string_view id, bool page, const Answer& done);
  std::optional<Reply> Keys(std::string_view id, const Answer& done);
  // A player's page or answer; their hidden runs too for the answer to a
  // request with their key.
  std::optional<Reply> PlayerById(std::string_view id, std::string_view query,
                                  const std::optional<std::string>& playerKey, bool page,
                                  const Answer& done);
  std::optional<Reply> FindPlayers(std::string_view query, bool page, const Answer& done);
  // A request that changes a player or a run with the player's key (see
  // ReadOwnerChange): answered through `done` and true, or false when the
  // request is none of these.
  bool ChangeAsOwner(const HallRequest& request, std::string_view path, const Answer& done);
  Reply Export(const std::string& address, std::string_view acceptEncoding);
  Reply Health();
  // The API's OpenAPI description.
  Reply Description();
  Reply SiteFile(std::string_view path, std::string_view acceptEncoding);
  void Submit(const HallRequest& request, Answer done);
  Reply Replay(const std::string& text, const std::string& address, const SubmittingPlayer& player);
  // Runs `work` on a database thread and answers with its reply.
  void OnDatabase(std::string during, std::function<Reply()> work, const Answer& done);
  // Has the store's generation asked for, unless it was just now or is being.
  void AskGeneration(double nowSeconds);
  // The store has answered: it is no longer down, if it was.
  void StoreAnswered();

  Store& store_;
  std::string site_;
  Replayer replay_;
  std::vector<std::string> otherVersions_;
  std::string publicAddress_;
  BoardCache boards_;
  RateLimiter limiter_;
  WriteHealth writes_;
  RateLimiter replayTime_;
  ExportSlots exports_;
  std::atomic<bool> asking_{false};     // for the generation
  std::atomic<bool> storeDown_{false};  // the store's last answer was StoreUnavailable
  // Last, so that they finish the work they have begun while all else is there.
  WorkQueue database_;
  WorkQueue replays_;
};

}  // namespace zizuvu

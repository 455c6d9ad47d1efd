#pragma once

#include <functional>
#include <string>

#include "host/server/BoardCache.h"
#include "host/server/RateLimiter.h"
#include "host/server/Reply.h"
#include "host/server/Submission.h"
#include "host/server/WorkQueue.h"
#include "host/server/WriteHealth.h"
#include "host/store/Store.h"

namespace zizuvu {

struct HallRequest {
  std::string method;  // GET (HEAD is answered as GET), POST, ...
  std::string target;  // path and query, as sent
  std::string body;
  std::string address;  // the client's
  std::string acceptEncoding;
};

struct HallSettings {
  std::string site;  // the browser build, served under /play/
  unsigned workers = 1;
  unsigned ratePerMinute = 30;
};

// The hall of fame's answers to every request: the API, the pages, the
// browser build's files. A submission is replayed on one of the workers,
// with only so many waiting.
class Hall {
 public:
  Hall(Store& store, const HallSettings& settings, Replayer replay);

  // Answers `request` through `done`, at once or, for a submission, later
  // from the worker that replayed it.
  void Handle(const HallRequest& request, std::function<void(Reply)> done);

 private:
  Reply Get(std::string_view path, std::string_view query, std::string_view acceptEncoding);
  Reply Board(std::string_view query, bool page);
  Reply RunById(std::string_view id, bool page);
  Reply Keys(std::string_view id);
  Reply Health();
  Reply SiteFile(std::string_view path, std::string_view acceptEncoding);
  void Submit(const HallRequest& request, std::function<void(Reply)> done);

  Store& store_;
  std::string site_;
  Replayer replay_;
  BoardCache boards_;
  RateLimiter limiter_;
  WriteHealth writes_;
  // Last, so that it finishes the replays it holds while all else is there.
  WorkQueue replays_;
};

}  // namespace zizuvu

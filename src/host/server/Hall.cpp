#include "host/server/Hall.h"

#include <chrono>
#include <fstream>
#include <iterator>

#include "host/server/BoardJson.h"
#include "host/server/BoardPage.h"
#include "host/server/BoardRequest.h"
#include "host/server/Dates.h"
#include "host/server/FaultLog.h"
#include "host/server/PageFrame.h"
#include "host/server/QueryString.h"
#include "host/server/RunJson.h"
#include "host/server/RunPage.h"
#include "host/server/ServerLog.h"
#include "host/server/SiteFiles.h"
#include "host/shared/ParseNumber.h"
#include "host/shared/RecordingChecks.h"

namespace zizuvu {

namespace {

// Submissions waiting for a worker, for each worker.
constexpr std::size_t kWaitingPerWorker = 8;

// For intervals, such as cache ages and rate limits: this clock does not jump when the system time
// is set. UnixSeconds is for dates.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::int64_t UnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Reply Unavailable(const StoreUnavailable& error) {
  LogLine(std::string("zizuvu-server: the store failed: ") + error.what());
  Reply reply = ErrorReply(503, "unavailable", "the hall of fame's database is out of reach");
  reply.retryAfter = 10;
  return reply;
}

// An exception we did not expect while answering: our fault, not the
// client's. Called from a catch block.
Reply InternalError(std::string_view during) {
  LogLine(FaultLogLine(during, std::current_exception()));
  return ErrorReply(500, "internal error", "the hall of fame failed to answer this request");
}

Reply NotFound() {
  return ErrorReply(404, "not found", "nothing here");
}

Reply HtmlReply(std::string body) {
  Reply reply;
  reply.contentType = "text/html; charset=utf-8";
  reply.body = std::move(body);
  reply.page = true;
  return reply;
}

std::optional<std::int64_t> RunId(std::string_view text) {
  // 2^53 is the limit up to which a double holds every whole number exactly, as many JSON readers
  // need. Zero and anything above the limit count as no id.
  return ParseWholeNumber<std::int64_t>(text, 1, std::int64_t{1} << 53);
}

}  // namespace

Hall::Hall(Store& store, const HallSettings& settings, Replayer replay)
    : store_(store),
      site_(settings.site),
      replay_(std::move(replay)),
      boards_(store),
      limiter_(settings.ratePerMinute),
      replays_(settings.workers, kWaitingPerWorker * settings.workers) {}

void Hall::Handle(const HallRequest& request, std::function<void(Reply)> done) {
  const Target target = SplitTarget(request.target);
  if (target.path == "/api/v1/runs") {
    if (request.method == "POST") return Submit(request, std::move(done));
    if (request.method == "OPTIONS") {
      Reply reply;
      reply.status = 204;
      reply.anyOrigin = true;
      return done(reply);
    }
    return done(ErrorReply(405, "method", "POST a recording here"));
  }
  if (request.method != "GET") return done(ErrorReply(405, "method", "only GET is answered here"));
  Reply reply;
  try {
    reply = Get(target.path, target.query);
  } catch (const StoreUnavailable& error) {
    reply = Unavailable(error);
  } catch (...) {
    reply = InternalError("answering a GET");
  }
  done(std::move(reply));
}

Reply Hall::Get(std::string_view path, std::string_view query) {
  constexpr std::string_view kApiRun = "/api/v1/runs/", kRun = "/runs/", kPlay = "/play/";
  if (path == "/api/v1/health") return Health();
  if (path == "/api/v1/board") return Board(query, false);
  if (path == "/") return Board(query, true);
  if (path.starts_with(kApiRun)) return RunById(path.substr(kApiRun.size()), false);
  // Tested before the plain run path, which would take "12.keys" for an id. For "/runs/12.keys"
  // the length is 13 - 6 - 5 = 2, leaving "12".
  if (path.starts_with(kRun) && path.ends_with(".keys"))
    return Keys(path.substr(kRun.size(), path.size() - kRun.size() - 5));
  if (path.starts_with(kRun)) return RunById(path.substr(kRun.size()), true);
  if (path.starts_with(kPlay)) return SiteFile(path.substr(kPlay.size()));
  // The closing slash makes relative links in the page resolve under /play/.
  if (path == "/play") {
    Reply reply;
    reply.status = 301;
    reply.location = "/play/";
    return reply;
  }
  return NotFound();
}

Reply Hall::Health() {
  const nlohmann::json health = {
      {"status", "ok"}, {"service", "zizuvu-hall"}, {"version", ProgramVersion()}};
  try {
    store_.Generation();
    return JsonReply(200, health);
  } catch (const StoreUnavailable& error) {
    LogLine(std::string("zizuvu-server: the store failed: ") + error.what());
    nlohmann::json down = health;
    down["status"] = "unavailable";
    return JsonReply(503, down);
  }
}

Reply Hall::Board(std::string_view query, bool page) {
  const auto read = ReadBoardRequest(ParseQuery(query));
  if (const auto* message = std::get_if<std::string>(&read))
    return page ? NotFound() : ErrorReply(400, "bad query", *message);
  const BoardRequest& request = std::get<BoardRequest>(read);
  const auto text = boards_.Get(
      (page ? "page/" : "json/") + request.Key(), request.period != "all", SteadySeconds(), [&] {
        const BoardPeriod period = PeriodNamed(request.period).value_or(BoardPeriod::All);
        const std::int64_t now = UnixSeconds();
        const zizuvu::Board board = store_.ReadBoard({.pace = request.pace,
                                                      .period = period,
                                                      .at = now,
                                                      .limit = request.limit,
                                                      .offset = request.offset});
        const std::int64_t since = PeriodBegins(period, now);
        return page ? BoardPage(request, board, since) : JsonText(BoardJson(request, board, since));
      });
  Reply reply = page ? HtmlReply(*text) : JsonReply(200, nullptr);
  reply.body = *text;
  return reply;
}

Reply Hall::RunById(std::string_view id, bool page) {
  const auto number = RunId(id);
  const std::optional<StoredRun> run = number ? store_.Run(*number) : std::nullopt;
  if (!run && !page) return NotFound();
  if (!run) {
    Reply reply = HtmlReply(Page("No such run", "<p>No run has that number.</p>"));
    reply.status = 404;
    return reply;
  }
  if (page) return HtmlReply(RunPage(*run));
  return JsonReply(200, RunJson(*run));
}

Reply Hall::Keys(std::string_view id) {
  const auto number = RunId(id);
  if (!number) return NotFound();
  std::optional<std::string> recording = store_.Recording(*number);
  if (!recording) return NotFound();
  Reply reply;
  reply.contentType = "text/plain; charset=utf-8";
  reply.body = std::move(*recording);
  reply.anyOrigin = true;
  // The recording is served as unchanging: a browser may keep it for 86,400 seconds, a day,
  // without asking again.
  reply.cacheControl = "public, max-age=86400, immutable";
  return reply;
}

Reply Hall::SiteFile(std::string_view path) {
  const std::optional<std::string> file = zizuvu::SiteFile(site_, path);
  if (!file) return NotFound();
  std::ifstream in(*file, std::ios::binary);
  Reply reply;
  reply.body.assign(std::istreambuf_iterator<char>(in), {});
  if (!in && !in.eof()) return NotFound();
  reply.contentType = std::string(MimeType(*file));
  if (file->ends_with(".html")) reply.body = MarkedAsHall(std::move(reply.body));
  reply.cacheControl = "public, max-age=300";
  return reply;
}

void Hall::Submit(const HallRequest& request, std::function<void(Reply)> done) {
  if (request.body.size() > kMostRecordingBytes)
    return done(ErrorReply(413, "too large", "a recording holds at most 1 MiB"));
  if (const unsigned wait = limiter_.Take(request.address, SteadySeconds())) {
    Reply reply = ErrorReply(429, "rate limited", "too many submissions; try again later");
    reply.retryAfter = wait;
    return done(reply);
  }
  if (std::optional<Reply> refused = RefuseBeforeReplay(request.body)) return done(*refused);
  auto shared = std::make_shared<std::function<void(Reply)>>(std::move(done));
  const bool queued = replays_.TryPost([this, body = request.body, shared] {
    Reply reply;
    try {
      reply = SubmitRecording(body, store_, replay_, UnixSeconds());
      if (reply.status == 200 || reply.status == 201) boards_.StoreChanged();
    } catch (...) {
      reply = InternalError("handling a submission");
    }
    (*shared)(std::move(reply));
  });
  if (!queued) {
    Reply reply = ErrorReply(503, "unavailable", "too many replays waiting; try again soon");
    reply.retryAfter = 5;
    (*shared)(reply);
  }
}

}  // namespace zizuvu

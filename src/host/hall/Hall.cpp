#include "host/hall/Hall.h"

#include <chrono>
#include <fstream>
#include <iterator>

#include "base/ParseNumber.h"
#include "host/hall/AtomFeed.h"
#include "host/hall/BoardJson.h"
#include "host/hall/BoardPage.h"
#include "host/hall/BoardRequest.h"
#include "host/hall/Dates.h"
#include "host/hall/ExportStream.h"
#include "host/hall/OpenApi.h"
#include "host/hall/OwnerChange.h"
#include "host/hall/PageFrame.h"
#include "host/hall/PlayerJson.h"
#include "host/hall/PlayerKey.h"
#include "host/hall/PlayerNameHeader.h"
#include "host/hall/PlayerPage.h"
#include "host/hall/PlayerRequest.h"
#include "host/hall/PublicAddress.h"
#include "host/hall/RecordsJson.h"
#include "host/hall/RecordsPage.h"
#include "host/hall/RunJson.h"
#include "host/hall/RunPage.h"
#include "host/hall/StoredSpeed.h"
#include "host/options/PlayerName.h"
#include "host/recording/RecordingChecks.h"
#include "host/replay/ScratchSpace.h"
#include "host/service/AcceptEncoding.h"
#include "host/service/AddressBlock.h"
#include "host/service/FaultLog.h"
#include "host/service/GzipStream.h"
#include "host/service/QueryString.h"
#include "host/service/ReplyCompression.h"
#include "host/service/ServerLog.h"
#include "host/service/SiteFiles.h"

namespace zizuvu {

namespace {

// Submissions waiting for a worker, for each worker, and from one address.
constexpr std::size_t kWaitingPerWorker = 8;
constexpr std::size_t kWaitingPerAddress = 4;

// The threads that talk to the database, and how many requests may wait for
// them; a request that has waited this long is answered 503 rather than
// started, as the database is too slow to be worth waiting for.
constexpr unsigned kDatabaseThreads = 4;
constexpr std::size_t kDatabaseWaiting = 256;
constexpr double kMostDatabaseWaitSeconds = 2;

// Exports read at once, each from an address block of its own.
constexpr std::size_t kMostExports = 16;
constexpr int kExportGzipLevel = 5;

// The newest records the feed holds.
constexpr int kFeedEntries = 50;

// Database work is no one sender's: it all waits in one line, with all the room.
bool PostDatabaseWork(WorkQueue& queue, WorkQueue::Job job) {
  return queue.Post("", std::move(job)) == WorkQueue::Posted::Yes;
}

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

Reply DatabaseBusy() {
  Reply reply =
      ErrorReply(503, "unavailable", "the hall of fame's database is busy; try again soon");
  reply.retryAfter = 2;
  return reply;
}

// An exception we did not expect while answering: our fault, not the
// client's. Called from a catch block.
Reply InternalError(std::string_view during) {
  LogLine(FaultLogLine(during, std::current_exception()));
  return ErrorReply(500, "internal error", "the hall of fame failed to answer this request");
}

Reply TryLater(unsigned status, std::string_view message, unsigned seconds) {
  Reply reply = ErrorReply(status, status == 429 ? "rate limited" : "unavailable", message);
  reply.retryAfter = seconds;
  return reply;
}

Reply OverReplayBudget(unsigned seconds) {
  return TryLater(429, "this address has used its share of replay time; try again later", seconds);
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

// Whether a replay could write its scratch directory now; why not is logged.
bool ScratchWritable() {
  const std::optional<std::string> problem = ScratchSpaceProblem();
  if (problem) LogLine("zizuvu-server: the replays' scratch space fails: " + *problem);
  return !problem;
}

std::optional<std::int64_t> RunId(std::string_view text) {
  return ParseWholeNumber<std::int64_t>(text, 1, std::int64_t{1} << 53);
}

}  // namespace

Hall::Hall(Store& store, const HallSettings& settings, Replayer replay)
    : store_(store),
      site_(settings.site),
      replay_(std::move(replay)),
      otherVersions_(settings.otherVersions),
      publicAddress_(settings.publicAddress),
      boards_(store),
      limiter_(settings.ratePerMinute),
      writes_(ScratchWritable),
      replayTime_(settings.replaySecondsPerMinute),
      exports_(kMostExports),
      database_(kDatabaseThreads, kDatabaseWaiting, kDatabaseWaiting),
      replays_(settings.workers, kWaitingPerWorker * settings.workers, kWaitingPerAddress) {}

void Hall::Stop() {
  replays_.Stop();
}

void Hall::Handle(const HallRequest& request, Answer send) {
  Answer done = [send = std::move(send), accept = request.acceptEncoding](Reply answer) {
    CompressForClient(answer, accept);
    send(std::move(answer));
  };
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
  try {
    if (ChangeAsOwner(request, target.path, done)) return;
  } catch (...) {
    return done(InternalError("changing a player or a run"));
  }
  if (request.method != "GET") return done(ErrorReply(405, "method", "only GET is answered here"));
  std::optional<Reply> reply;
  try {
    if (target.path == "/api/v1/export")
      reply = Export(request.address, request.acceptEncoding);
    else if (target.path == "/feed.atom")
      reply = Feed(request.host, done);
    else
      reply = Get(target.path, target.query, request.acceptEncoding, request.playerKey, done);
  } catch (...) {
    reply = InternalError("answering a GET");
  }
  if (reply) done(std::move(*reply));
}

void Hall::OnDatabase(std::string during, std::function<Reply()> work, const Answer& done) {
  auto answer = std::make_shared<Answer>(done);
  const double queued = SteadySeconds();
  WorkQueue::Job job{
      .run =
          [this, during = std::move(during), work = std::move(work), answer, queued] {
            Reply reply;
            if (SteadySeconds() - queued > kMostDatabaseWaitSeconds) {
              reply = DatabaseBusy();
            } else {
              try {
                reply = work();
                StoreAnswered();
              } catch (const StoreUnavailable& error) {
                storeDown_ = true;
                reply = Unavailable(error);
              } catch (...) {
                reply = InternalError(during);
              }
            }
            (*answer)(std::move(reply));
          },
      .drop = [answer] { (*answer)(DatabaseBusy()); },
  };
  if (!PostDatabaseWork(database_, std::move(job))) (*answer)(DatabaseBusy());
}

void Hall::AskGeneration(double nowSeconds) {
  if (!boards_.Due(nowSeconds) || asking_.exchange(true)) return;
  WorkQueue::Job job{
      .run =
          [this] {
            try {
              boards_.Refresh(SteadySeconds());
              StoreAnswered();
            } catch (const StoreUnavailable& error) {
              if (!storeDown_.exchange(true))
                LogLine(std::string("zizuvu-server: the store failed: ") + error.what());
            } catch (...) {
              LogLine(
                  FaultLogLine("asking the store for its generation", std::current_exception()));
            }
            asking_ = false;
          },
      .drop = [this] { asking_ = false; }};
  if (!PostDatabaseWork(database_, std::move(job))) asking_ = false;
}

void Hall::StoreAnswered() {
  if (storeDown_.exchange(false)) LogLine("zizuvu-server: the store answers again");
}

std::optional<Reply> Hall::Get(std::string_view path, std::string_view query,
                               std::string_view acceptEncoding,
                               const std::optional<std::string>& playerKey, const Answer& done) {
  constexpr std::string_view kApiRun = "/api/v1/runs/", kRun = "/runs/", kPlay = "/play/";
  if (path == "/api/v1/health") return Health();
  if (path == "/api/v1/openapi.json") return Description();
  if (path == "/api/v1/board") return Board(query, false, done);
  if (path == "/") return Board(query, true, done);
  if (path == "/clear") return Board(query, true, done, "clear");
  if (path == "/api/v1/records") return Records(query, false, done);
  if (path == "/records") return Records(query, true, done);
  if (constexpr std::string_view kLevels = "/levels/"; path.starts_with(kLevels)) {
    const std::string board = "level-" + std::string(path.substr(kLevels.size()));
    if (!TimedBoard(board)) return NotFound();
    return Board(query, true, done, board);
  }
  constexpr std::string_view kApiPlayer = "/api/v1/players/", kPlayer = "/players/";
  if (path == "/api/v1/players") return FindPlayers(query, false, done);
  if (path == "/players") return FindPlayers(query, true, done);
  if (path.starts_with(kApiPlayer))
    return PlayerById(path.substr(kApiPlayer.size()), query, playerKey, false, done);
  if (path.starts_with(kPlayer))
    return PlayerById(path.substr(kPlayer.size()), query, std::nullopt, true, done);
  if (path.starts_with(kApiRun)) return RunById(path.substr(kApiRun.size()), false, done);
  if (path.starts_with(kRun) && path.ends_with(".keys"))
    return Keys(path.substr(kRun.size(), path.size() - kRun.size() - 5), done);
  if (path.starts_with(kRun)) return RunById(path.substr(kRun.size()), true, done);
  if (path.starts_with(kPlay)) return SiteFile(path.substr(kPlay.size()), acceptEncoding);
  if (path == "/play") {
    Reply reply;
    reply.status = 301;
    reply.location = "/play/";
    return reply;
  }
  return NotFound();
}

// Says what the store's last answer was: asking it now would make the
// check wait for a database that may not answer. It is asked meanwhile, so
// that the next check knows.
Reply Hall::Health() {
  AskGeneration(SteadySeconds());
  nlohmann::json health = {
      {"status", "ok"}, {"service", "zizuvu-hall"}, {"version", ProgramVersion()}};
  // Out of reach, the database's refusing writes is its least problem.
  const std::optional<std::string> problem =
      storeDown_ ? std::optional<std::string>("the database is out of reach")
                 : writes_.Problem(SteadySeconds());
  if (problem) {
    health["status"] = "unavailable";
    health["problem"] = *problem;
    Reply reply = JsonReply(503, health);
    reply.retryAfter = 10;
    return reply;
  }
  return JsonReply(200, health);
}

namespace {

// The reply that carries a board's or a history's text: a page or JSON.
std::function<Reply(std::string)> TextReply(bool page) {
  return [page](std::string text) {
    Reply made = page ? HtmlReply(text) : JsonReply(200, nullptr);
    made.body = std::move(text);
    return made;
  };
}

}  // namespace

std::optional<Reply> Hall::Board(std::string_view query, bool page, const Answer& done,
                                 const std::string& pageBoard) {
  auto read = ReadBoardRequest(ParseQuery(query));
  if (const auto* message = std::get_if<std::string>(&read))
    return page ? NotFound() : ErrorReply(400, "bad query", *message);
  BoardRequest& request = std::get<BoardRequest>(read);
  if (page) request.board = pageBoard;
  const std::string key = (page ? "page/" : "json/") + request.Key();
  return Kept(
      key, request.period != "all", "reading a board", TextReply(page),
      [this, request, page] {
        const BoardPeriod period = PeriodNamed(request.period).value_or(BoardPeriod::All);
        const std::int64_t at = UnixSeconds();
        const zizuvu::Board board =
            store_.ReadBoard({.pace = request.pace,
                              .period = period,
                              .at = at,
                              .limit = request.limit,
                              .offset = request.offset,
                              .speed = StoredSpeed(*SpeedNamed(request.speed)),
                              .timed = TimedBoard(request.board)});
        const std::int64_t since = PeriodBegins(period, at);
        return page ? BoardPage(request, board, since) : JsonText(BoardJson(request, board, since));
      },
      done);
}

std::optional<Reply> Hall::Records(std::string_view query, bool page, const Answer& done) {
  const std::map<std::string, std::string> fields = ParseQuery(query);
  auto read = ReadBoardRequest(fields);
  if (fields.contains("period")) read = std::string("bad period: records are of all time");
  if (const auto* message = std::get_if<std::string>(&read))
    return page ? NotFound() : ErrorReply(400, "bad query", *message);
  BoardRequest request = std::get<BoardRequest>(read);
  if (!fields.contains("limit")) request.limit = kMostRecords;
  const std::string key = (page ? "records-page/" : "records-json/") + request.Key();
  return Kept(
      key, false, "reading records", TextReply(page),
      [this, request, page] {
        const std::optional<int> timed = TimedBoard(request.board);
        const Speed speed = StoredSpeed(*SpeedNamed(request.speed));
        const std::vector<Record> records =
            store_.ReadRecords(timed, speed, request.pace, request.limit, request.offset);
        if (!page) return JsonText(RecordsJson(request, records));
        const bool later =
            std::ssize(records) == request.limit &&
            !store_.ReadRecords(timed, speed, request.pace, 1, request.offset + request.limit)
                 .empty();
        return RecordsPage(request, records, later);
      },
      done);
}

std::optional<Reply> Hall::Feed(std::string_view host, const Answer& done) {
  const std::string base = publicAddress_.empty() ? AddressOfHost(host) : publicAddress_;
  return Kept(
      "feed/" + base, false, "reading the feed", AtomFeedReply,
      [this, base] { return AtomFeed(store_.NewestRecords(kFeedEntries), base, UnixSeconds()); },
      done);
}

std::optional<Reply> Hall::Kept(const std::string& key, bool moves, std::string during,
                                std::function<Reply(std::string)> reply,
                                std::function<std::string()> make, const Answer& done) {
  const double now = SteadySeconds();
  AskGeneration(now);
  if (const auto text = boards_.Find(key, now)) return reply(*text);
  OnDatabase(
      std::move(during),
      [this, key, moves, reply, make] {
        return reply(*boards_.Get(key, moves, SteadySeconds(), make));
      },
      done);
  return std::nullopt;
}

std::optional<Reply> Hall::RunById(std::string_view id, bool page, const Answer& done) {
  const auto number = RunId(id);
  if (!number) return NoSuchRunReply(page);
  OnDatabase(
      "reading a run",
      [this, number = *number, page] {
        const std::optional<StoredRun> run = store_.Run(number);
        if (!run) return NoSuchRunReply(page);
        if (run->hidden) {
          if (!page) return NoSuchRunReply(page);
          Reply hidden = HtmlReply(HiddenRunPage(number));
          hidden.status = 404;
          return hidden;
        }
        if (page) return HtmlReply(RunPage(*run));
        return JsonReply(200, RunJson(*run));
      },
      done);
  return std::nullopt;
}

std::optional<Reply> Hall::Keys(std::string_view id, const Answer& done) {
  const auto number = RunId(id);
  if (!number) return NotFound();
  OnDatabase(
      "reading a recording",
      [this, number = *number] {
        // A hidden run's keys are shown no more than its page.
        const std::optional<StoredRun> run = store_.Run(number);
        std::optional<std::string> recording =
            run && !run->hidden ? store_.Recording(number) : std::nullopt;
        if (!recording) return NotFound();
        Reply reply;
        reply.contentType = "text/plain; charset=utf-8";
        reply.body = std::move(*recording);
        reply.anyOrigin = true;
        reply.cacheControl = "public, max-age=86400, immutable";
        return reply;
      },
      done);
  return std::nullopt;
}

std::optional<Reply> Hall::PlayerById(std::string_view id, std::string_view query,
                                      const std::optional<std::string>& playerKey, bool page,
                                      const Answer& done) {
  const auto number = RunId(id);
  if (!number) return NoSuchPlayerReply(page);
  const std::optional<ListPart> part = ReadListPart(ParseQuery(query));
  if (!part)
    return page ? NoSuchPlayerReply(page)
                : ErrorReply(400, "bad query", "limit 1..100 and offset 0..100000 are wanted");
  // Only its hash goes on: the player's hidden runs are listed for it.
  const std::optional<std::string> keyHash =
      playerKey && IsPlayerKey(*playerKey) ? std::optional(KeyHash(*playerKey)) : std::nullopt;
  OnDatabase(
      "reading a player",
      [this, number = *number, part = *part, page, keyHash] {
        const std::optional<StoredPlayer> player = store_.Player(number);
        if (!player) return NoSuchPlayerReply(page);
        // One more than shown, to know whether older ones follow.
        std::vector<PlayerRun> runs =
            store_.PlayerRuns(number, part.offset, part.limit + 1, keyHash == player->keyHash);
        const bool more = std::ssize(runs) > part.limit;
        if (more) runs.pop_back();
        const std::vector<PersonalBest> bests = store_.PersonalBests(number);
        if (page)
          return HtmlReply(
              zizuvu::PlayerPage(player->player, runs, part.offset, part.limit, more, bests));
        Reply reply = JsonReply(200, PlayerJson(player->player, runs, part.offset, bests));
        reply.anyOrigin = true;
        return reply;
      },
      done);
  return std::nullopt;
}

std::optional<Reply> Hall::FindPlayers(std::string_view query, bool page, const Answer& done) {
  const auto asked = ParseQuery(query);
  const auto name = asked.find("name");
  const std::string text = name == asked.end() ? std::string() : name->second;
  std::optional<ListPart> part = ReadListPart(asked);
  if (!part || asked.contains("limit") || text.size() > kMostSearchBytes)
    return page ? NotFound()
                : ErrorReply(400, "bad query",
                             "name of at most 128 bytes and offset 0..100000 are wanted");
  OnDatabase(
      "finding players",
      [this, text, offset = part->offset, page] {
        std::vector<PlayerRef> found = store_.FindPlayers(text, offset, kMostPlayersFound + 1);
        const bool more = std::ssize(found) > kMostPlayersFound;
        if (more) found.pop_back();
        if (page) return HtmlReply(PlayersPage(text, found, offset, kMostPlayersFound, more));
        Reply reply = JsonReply(200, PlayersFoundJson(found, offset));
        reply.anyOrigin = true;
        return reply;
      },
      done);
  return std::nullopt;
}

bool Hall::ChangeAsOwner(const HallRequest& request, std::string_view path, const Answer& done) {
  std::optional<std::variant<OwnerChange, Reply>> read =
      ReadOwnerChange(request.method, path, request.body, request.playerKey);
  if (!read) return false;
  if (Reply* refused = std::get_if<Reply>(&*read)) {
    done(std::move(*refused));
    return true;
  }
  const OwnerChange& change = std::get<OwnerChange>(*read);
  if (const unsigned wait = limiter_.Take(request.address, SteadySeconds())) {
    done(RefusedChange(change, TryLater(429, "too many changes; try again later", wait)));
    return true;
  }
  OnDatabase(
      "changing a player or a run",
      [this, change] {
        Reply reply = MakeOwnerChange(store_, change);
        if (reply.status < 300 || reply.status == 303) boards_.StoreChanged();
        return reply;
      },
      done);
  return true;
}

Reply Hall::Export(const std::string& address, std::string_view acceptEncoding) {
  std::shared_ptr<void> hold = exports_.Take(AddressBlock(address));
  if (!hold)
    return TryLater(
        429,
        "an export is being read from this address, or as many as the hall sends; try again later",
        30);
  Reply reply;
  reply.contentType = "application/x-ndjson";
  reply.anyOrigin = true;
  reply.varyEncoding = true;
  reply.stream = ExportStream(
      store_, [this](WorkQueue::Job job) { return PostDatabaseWork(database_, std::move(job)); },
      std::move(hold));
  if (ChooseCoding(acceptEncoding, {.brotli = false, .gzip = true}) == Coding::Gzip) {
    if (auto gzipped = GzipStream(reply.stream, kExportGzipLevel)) {
      reply.stream = std::move(gzipped);
      reply.contentEncoding = "gzip";
    }
  }
  return reply;
}

Reply Hall::Description() {
  Reply reply;
  reply.body = std::string(OpenApiText());
  reply.anyOrigin = true;
  reply.cacheControl = "public, max-age=300";
  return reply;
}

Reply Hall::SiteFile(std::string_view path, std::string_view acceptEncoding) {
  const std::optional<std::string> file = zizuvu::SiteFile(site_, path);
  if (!file) return NotFound();
  Reply reply;
  reply.contentType = std::string(MimeType(*file));
  reply.cacheControl = "public, max-age=300";
  std::string sent = *file;
  // A page is changed as it is sent, so its compressed copies are not
  // it: it is gzipped as it goes, as every page is.
  if (Compressible(*file) && !file->ends_with(".html")) {
    reply.varyEncoding = true;
    const std::optional<std::string> brotli = CompressedCopy(site_, *file, ".br");
    const std::optional<std::string> gzip = CompressedCopy(site_, *file, ".gz");
    const Coding coding =
        ChooseCoding(acceptEncoding, {.brotli = brotli.has_value(), .gzip = gzip.has_value()});
    if (coding != Coding::Identity) {
      sent = coding == Coding::Brotli ? *brotli : *gzip;
      reply.contentEncoding = std::string(CodingName(coding));
    }
  }
  std::ifstream in(sent, std::ios::binary);
  reply.body.assign(std::istreambuf_iterator<char>(in), {});
  if (!in && !in.eof()) return NotFound();
  if (file->ends_with(".html")) reply.body = MarkedAsHall(std::move(reply.body));
  return reply;
}

void Hall::Submit(const HallRequest& request, Answer done) {
  if (request.body.size() > kMostRecordingBytes)
    return done(ErrorReply(413, "too large", "a recording holds at most 1 MiB"));
  if (const unsigned wait = limiter_.Take(request.address, SteadySeconds()))
    return done(TryLater(429, "too many submissions; try again later", wait));
  if (const unsigned wait = replayTime_.Due(request.address, SteadySeconds()))
    return done(OverReplayBudget(wait));
  if (std::optional<Reply> refused = RefuseBeforeReplay(request.body, otherVersions_))
    return done(*refused);
  std::variant<SubmittingPlayer, Reply> player =
      ReadSubmittingPlayer(request.playerName, request.playerKey);
  if (Reply* refused = std::get_if<Reply>(&player)) return done(std::move(*refused));
  auto shared = std::make_shared<Answer>(std::move(done));
  WorkQueue::Job job{
      .run =
          [this, body = request.body, address = request.address,
           player = std::get<SubmittingPlayer>(std::move(player)), shared] {
            Reply reply;
            try {
              // What the address spent while this waited counts too.
              const unsigned wait = replayTime_.Due(address, SteadySeconds());
              reply = wait ? OverReplayBudget(wait) : Replay(body, address, player);
            } catch (...) {
              reply = InternalError("handling a submission");
            }
            (*shared)(std::move(reply));
          },
      .drop =
          [shared] {
            (*shared)(TryLater(503, "the hall of fame is stopping; try again in a minute", 30));
          },
  };
  switch (replays_.Post(request.address, std::move(job))) {
    case WorkQueue::Posted::Yes:
      return;
    case WorkQueue::Posted::SenderFull:
      return (*shared)(
          TryLater(429, "this address has as many replays waiting as it may; try again soon", 5));
    case WorkQueue::Posted::Full:
      return (*shared)(TryLater(503, "too many replays waiting; try again soon", 5));
    case WorkQueue::Posted::Stopped:
      return (*shared)(TryLater(503, "the hall of fame is stopping; try again in a minute", 30));
  }
}

Reply Hall::Replay(const std::string& text, const std::string& address,
                   const SubmittingPlayer& player) {
  const Replayer charged = [&](std::string_view recording) {
    ChildReplay child = replay_(recording);
    replayTime_.Charge(address, child.processorSeconds, SteadySeconds());
    return child;
  };
  Reply reply =
      SubmitRecording(text, store_, charged, UnixSeconds(), writes_, SteadySeconds(), player);
  if (reply.status == 200 || reply.status == 201) {
    boards_.StoreChanged();
    StoreAnswered();
  }
  return reply;
}

}  // namespace zizuvu

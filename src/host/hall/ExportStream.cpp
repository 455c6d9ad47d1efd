#include "host/hall/ExportStream.h"

#include "host/hall/Dates.h"
#include "host/hall/RunJson.h"
#include "host/service/FaultLog.h"
#include "host/service/ServerLog.h"

namespace zizuvu {

namespace {

// A page: the runs read for one part, and the bytes past which the part is
// given without the rest of them.
constexpr int kRunsPerPage = 64;
constexpr std::size_t kPartBytes = std::size_t{256} << 10;

class Export : public ReplyStream, public std::enable_shared_from_this<Export> {
 public:
  Export(Store& store, PostDatabaseJob post, std::shared_ptr<void> hold)
      : store_(store), post_(std::move(post)), hold_(std::move(hold)) {}

  void Next(Give give) override {
    auto shared = std::make_shared<Give>(std::move(give));
    WorkQueue::Job job{.run = [self = shared_from_this(), shared] { (*shared)(self->Page()); },
                       .drop = [shared] { (*shared)(std::nullopt); }};
    if (!post_(std::move(job))) {
      LogLine("zizuvu-server: cut an export short: the database is busy");
      (*shared)(std::nullopt);
    }
  }

 private:
  // The lines of the runs after the last one given, empty past the last run.
  std::optional<std::string> Page() {
    try {
      std::string part;
      for (const std::int64_t id : store_.RunIdsAfter(after_, kRunsPerPage)) {
        const std::optional<StoredRun> run = store_.Run(id);
        const std::optional<std::string> recording = store_.Recording(id);
        if (run && recording) (part += ExportLine(*run, *recording)) += '\n';
        after_ = id;
        if (part.size() >= kPartBytes) break;
      }
      return part;
    } catch (...) {
      LogLine(FaultLogLine("reading an export", std::current_exception()));
      return std::nullopt;
    }
  }

  Store& store_;
  PostDatabaseJob post_;
  std::shared_ptr<void> hold_;
  std::int64_t after_ = 0;
};

}  // namespace

std::string ExportLine(const StoredRun& run, const std::string& recording) {
  nlohmann::json line = {
      {"id", run.id},     {"digest", run.identity},   {"version", run.version},
      {"pace", run.pace}, {"received", run.received}, {"date", IsoDate(run.received)}};
  line["games"] = GamesJson(run.games);
  if (run.player) line["player"] = {{"id", run.player->id}, {"name", run.player->name}};
  line["recording"] = recording;
  return JsonText(line);
}

std::shared_ptr<ReplyStream> ExportStream(Store& store, PostDatabaseJob post,
                                          std::shared_ptr<void> hold) {
  return std::make_shared<Export>(store, std::move(post), std::move(hold));
}

}  // namespace zizuvu

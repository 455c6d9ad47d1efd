#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/service/Reply.h"
#include "host/service/WorkQueue.h"
#include "host/store/Store.h"

namespace zizuvu {

// One run as the export writes it, a line of JSON without its newline: its
// id, digest, version, pace, when it came (Unix seconds and as a date), its
// games as the boards show them and its recording's text.
std::string ExportLine(const StoredRun& run, const std::string& recording);

// Hands a job to the database's threads; false when it cannot now.
using PostDatabaseJob = std::function<bool(WorkQueue::Job)>;

// Every run in id order, one line each, read a page at a time along the
// runs' index, each page a job of its own on the database's threads: no
// thread waits on the client, and the next page is read only once the
// client has taken the last. `hold` is kept as long as the stream is.
std::shared_ptr<ReplyStream> ExportStream(Store& store, PostDatabaseJob post,
                                          std::shared_ptr<void> hold);

}  // namespace zizuvu

#include "host/server/RunServer.h"

#include <sys/resource.h>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/signal_set.hpp>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include "base/StandardOutput.h"
#include "host/hall/Hall.h"
#include "host/hall/ImportRuns.h"
#include "host/headless/ReplayCutoff.h"
#include "host/options/ExitCodes.h"
#include "host/options/ReadOptions.h"
#include "host/recording/RecordingChecks.h"
#include "host/replay/ReplayChild.h"
#include "host/replay/ScratchRoot.h"
#include "host/server/HttpServer.h"
#include "host/server/ReplayProgram.h"
#include "host/server/ReplayerFolder.h"
#include "host/server/ServerOptions.h"
#include "host/service/FaultLog.h"
#include "host/service/ServerLog.h"

namespace zizuvu {

namespace {

namespace net = boost::asio;

// Each connection is a file: as many as the hard limit allows.
void RaiseOpenFileLimit() {
  rlimit limit{};
  // A failure of either call is ignored: the server then runs with the soft limit it was given.
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// A --db value is returned as given, with no directory made for it. The default path gets its
// parent directories created, and an error there is dropped while the path is still returned.
// Empty means that no default could be worked out.
std::string DatabaseFor(const ServerOptions& options) {
  if (!options.db.empty()) return options.db;
  const std::string path = DefaultDatabase(std::getenv("STATE_DIRECTORY"),
                                           std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!path.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  }
  return path;
}

// An exception out of a handler drops the connection it was for; the
// io_context goes on with all the others.
void Serve(net::io_context& context) {
  for (;;) {
    try {
      context.run();
      return;
    } catch (...) {
      LogLine(FaultLogLine("serving a connection", std::current_exception()));
    }
  }
}

// Reads the command line into `options`, over the server's defaults. The
// exit code when the run ends there: a bad command line, --help, --version.
std::optional<int> ReadCommandLine(std::span<const std::string_view> args, ServerOptions& options) {
#ifdef ZIZUVU_SITE_DIR
  options.site = ZIZUVU_SITE_DIR;
#endif
  options.workers = std::max(1u, std::thread::hardware_concurrency());
  std::string error;
  if (!ParseServerOptions(args, options, error)) {
    std::cerr << "zizuvu-server: " << error << " (try --help)\n";
    return exit_code::kUsage;
  }
  if (!options.help && !options.version) return std::nullopt;
  const std::string_view text =
      options.help ? ServerHelpText() : "zizuvu-server " ZIZUVU_VERSION "\n";
  return WriteStandardOutput(text) ? exit_code::kSuccess : exit_code::kOutputFailed;
}

// The address to listen on and the database's place, from the command line
// and the environment; false, once it has said why, when either is none.
bool FindPlaces(const ServerOptions& options, net::ip::address& address, std::string& database) {
  boost::system::error_code bad;
  address = net::ip::make_address(options.address, bad);
  if (bad) {
    std::cerr << "zizuvu-server: "
              << BadValue("--listen", options.address, "an IPv4 or IPv6 address") << "\n";
    return false;
  }
  database = DatabaseFor(options);
  if (database.empty()) {
    std::cerr << "zizuvu-server: no data directory (set STATE_DIRECTORY, XDG_DATA_HOME or "
                 "HOME, or give --db)\n";
    return false;
  }
  return true;
}

// What keeps the server from replaying, "" when nothing does: it finds the
// user replays run as and their scratch root, and starts each replaying
// program once to see that it replays: its own, and those of `folder`
// (none when empty), which it puts in `older`.
std::string ReplayProblem(const std::string& replayer, const std::string& folder,
                          ReplayLimits& limits, ReplayPrograms& older) {
  if (!FindReplayUser(limits.user))
    return "run as root, it replays as \"nobody\", and there is no such user";
  if (const std::string why = PrepareScratchRoot(); !why.empty())
    return "no scratch directory for replays: " + why;
  if (const std::string why = CheckReplayProgram(replayer, limits); !why.empty())
    return "cannot replay submissions: " + why;
  if (folder.empty()) return {};
  if (const std::string why = ReadReplayerFolder(folder, limits, older); !why.empty())
    return "cannot replay older versions: --replayers " + why;
  return {};
}

// The versions besides this one that `older` replays.
std::vector<std::string> VersionsOf(const ReplayPrograms& older) {
  std::vector<std::string> versions;
  for (const auto& [version, program] : older)
    versions.push_back(version);
  return versions;
}

// The store at `where`, or null once it has said why it cannot be opened.
std::unique_ptr<Store> OpenStoreAt(const std::string& where) {
  try {
    return OpenStore(where);
  } catch (const StoreUnavailable& failed) {
    std::cerr << "zizuvu-server: cannot open the database: " << failed.what() << "\n";
    return nullptr;
  }
}

// The server listening where the command line says, or nothing once it has
// said why it cannot.
std::optional<HttpServer> Listen(net::io_context& context, const net::ip::address& address,
                                 const ServerOptions& options, Hall& hall) {
  try {
    return std::optional<HttpServer>(std::in_place, context,
                                     net::ip::tcp::endpoint(address, options.port), hall,
                                     HttpLimits{.mostConnections = options.connections,
                                                .connectionsPerAddress = options.addressConnections,
                                                .trustedProxies = options.trustedProxies});
  } catch (const boost::system::system_error& failed) {
    std::cerr << "zizuvu-server: cannot listen on " << options.address << ":" << options.port
              << ": " << failed.code().message() << "\n";
    return std::nullopt;
  }
}

// Says where the server listens, on standard output, for whoever started it.
void Announce(const net::ip::tcp::endpoint& bound) {
  const std::string host = bound.address().is_v6() ? "[" + bound.address().to_string() + "]"
                                                   : bound.address().to_string();
  std::cout << "zizuvu-server listening on http://" << host << ":" << bound.port() << "/"
            << std::endl;
}

// Serves on two threads (one on a single processor) until SIGTERM or SIGINT
// stops the server, the hall and the replays running, and every thread has
// finished what it had.
void ServeUntilStopped(net::io_context& context, HttpServer& server, Hall& hall,
                       ReplayCutoff& cutoff) {
  // Caught before the address is announced: whoever reads it may stop us at once.
  net::signal_set signals(context, SIGINT, SIGTERM);
  signals.async_wait([&](boost::system::error_code failed, int) {
    if (failed) return;
    server.Stop();
    hall.Stop();
    cutoff.Stop();
  });
  Announce(server.LocalEndpoint());
  const unsigned threads = std::min(2u, std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> more;
  for (unsigned i = 1; i < threads; ++i)
    more.emplace_back([&] { Serve(context); });
  Serve(context);
  for (std::thread& thread : more)
    thread.join();
}

// Takes the export at `path` into `store`: 0 when every line was taken,
// kRefused when some was not.
int Import(const std::string& path, Store& store, const Replayer& replay) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "zizuvu-server: cannot read " << path << "\n";
    return exit_code::kNoInput;
  }
  const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  const ImportTally tally = ImportRuns(in, store, replay, now, std::cerr);
  if (in.bad()) {
    std::cerr << "zizuvu-server: cannot read " << path << " to its end\n";
    return exit_code::kNoInput;
  }
  std::cout << "zizuvu-server: imported " << tally.added << " runs, " << tally.already
            << " already here, " << tally.refused << " lines refused" << std::endl;
  return tally.refused == 0 ? exit_code::kSuccess : exit_code::kRefused;
}

}  // namespace

int RunServer(std::span<const std::string_view> args) {
  ServerOptions options;
  if (const std::optional<int> ended = ReadCommandLine(args, options)) return *ended;
  net::ip::address address;
  std::string where;
  if (!FindPlaces(options, address, where)) return exit_code::kUsage;
  std::signal(SIGPIPE, SIG_IGN);
  RaiseOpenFileLimit();

  const std::string replayer = FindReplayProgram();
  ReplayLimits limits;
  ReplayPrograms older;
  if (const std::string why = ReplayProblem(replayer, options.replayers, limits, older);
      !why.empty()) {
    std::cerr << "zizuvu-server: " << why << "\n";
    return exit_code::kUnavailable;
  }
  const std::unique_ptr<Store> store = OpenStoreAt(where);
  if (!store) return exit_code::kCannotServe;
  // What a replay running at SIGTERM may take to finish, well within the
  // service manager's patience.
  ReplayCutoff cutoff(std::chrono::seconds(10));
  const Replayer replay = [&replayer, &older, &limits, &cutoff](std::string_view text) {
    // The recording's version line only picks among the programs found at
    // the start; it never names a file.
    const auto found = older.find(ReadChecks(text).version);
    if (found == older.end()) return ReplayInChild(replayer, text, limits, &cutoff);
    return ReplayInChild(found->second, text, limits, &cutoff, found->first);
  };
  if (!options.import.empty()) return Import(options.import, *store, replay);
  Hall hall(*store,
            {.site = options.site,
             .workers = options.workers,
             .ratePerMinute = options.ratePerMinute,
             .replaySecondsPerMinute = static_cast<double>(options.replaySecondsPerMinute),
             .otherVersions = VersionsOf(older),
             .publicAddress = options.publicUrl},
            replay);
  net::io_context context;
  std::optional<HttpServer> server = Listen(context, address, options, hall);
  if (!server) return exit_code::kCannotServe;
  ServeUntilStopped(context, *server, hall, cutoff);
  return exit_code::kSuccess;
}

}  // namespace zizuvu

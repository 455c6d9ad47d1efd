#include "host/server/RunServer.h"

#include <sys/resource.h>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/signal_set.hpp>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>
#include <vector>

#include "host/hall/ReplayChild.h"
#include "host/hall/ScratchRoot.h"
#include "host/headless/ReplayCutoff.h"
#include "host/server/FaultLog.h"
#include "host/server/Hall.h"
#include "host/server/HttpServer.h"
#include "host/server/ReplayProgram.h"
#include "host/server/ServerLog.h"
#include "host/server/ServerOptions.h"
#include "host/shared/ExitCodes.h"
#include "host/shared/StandardOutput.h"

namespace zizuvu {

namespace {

namespace net = boost::asio;

// Each connection is a file: as many as the hard limit allows.
void RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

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

}  // namespace

int RunServer(std::span<const std::string_view> args) {
  ServerOptions options;
#ifdef ZIZUVU_SITE_DIR
  options.site = ZIZUVU_SITE_DIR;
#endif
  options.workers = std::max(1u, std::thread::hardware_concurrency());
  std::string error;
  if (!ParseServerOptions(args, options, error)) {
    std::cerr << "zizuvu-server: " << error << " (try --help)\n";
    return exit_code::kUsage;
  }
  if (options.help || options.version) {
    const std::string_view text =
        options.help ? ServerHelpText() : "zizuvu-server " ZIZUVU_VERSION "\n";
    return WriteStandardOutput(text) ? 0 : exit_code::kOutputFailed;
  }
  boost::system::error_code bad;
  const auto address = net::ip::make_address(options.address, bad);
  if (bad) {
    std::cerr << "zizuvu-server: bad value '" << options.address
              << "' for --listen (an IPv4 or IPv6 address)\n";
    return exit_code::kUsage;
  }
  const std::string where = DatabaseFor(options);
  if (where.empty()) {
    std::cerr << "zizuvu-server: no data directory (set STATE_DIRECTORY, XDG_DATA_HOME or "
                 "HOME, or give --db)\n";
    return exit_code::kUsage;
  }
  std::signal(SIGPIPE, SIG_IGN);
  RaiseOpenFileLimit();

  const std::string replayer = FindReplayProgram();
  ReplayLimits limits;
  if (!FindReplayUser(limits.user)) {
    std::cerr
        << "zizuvu-server: run as root, it replays as \"nobody\", and there is no such user\n";
    return exit_code::kUnavailable;
  }
  if (const std::string why = PrepareScratchRoot(); !why.empty()) {
    std::cerr << "zizuvu-server: no scratch directory for replays: " << why << "\n";
    return exit_code::kUnavailable;
  }
  if (const std::string why = CheckReplayProgram(replayer, limits); !why.empty()) {
    std::cerr << "zizuvu-server: cannot replay submissions: " << why << "\n";
    return exit_code::kUnavailable;
  }
  std::unique_ptr<Store> store;
  try {
    store = OpenStore(where);
  } catch (const StoreUnavailable& failed) {
    std::cerr << "zizuvu-server: cannot open the database: " << failed.what() << "\n";
    return 1;
  }
  // What a replay running at SIGTERM may take to finish, well within the
  // service manager's patience.
  ReplayCutoff cutoff(std::chrono::seconds(10));
  Hall hall(*store,
            {.site = options.site,
             .workers = options.workers,
             .ratePerMinute = options.ratePerMinute,
             .replaySecondsPerMinute = static_cast<double>(options.replaySecondsPerMinute)},
            [&replayer, &limits, &cutoff](std::string_view text) {
              return ReplayInChild(replayer, text, limits, &cutoff);
            });
  net::io_context context;
  std::optional<HttpServer> server;
  try {
    server.emplace(context, net::ip::tcp::endpoint(address, options.port), hall,
                   HttpLimits{.mostConnections = options.connections,
                              .connectionsPerAddress = options.addressConnections,
                              .trustedProxies = options.trustedProxies});
  } catch (const boost::system::system_error& failed) {
    std::cerr << "zizuvu-server: cannot listen on " << options.address << ":" << options.port
              << ": " << failed.code().message() << "\n";
    return 1;
  }
  // Caught before the address is announced: whoever reads it may stop us at once.
  net::signal_set signals(context, SIGINT, SIGTERM);
  signals.async_wait([&](boost::system::error_code failed, int) {
    if (failed) return;
    server->Stop();
    hall.Stop();
    cutoff.Stop();
  });
  const auto bound = server->LocalEndpoint();
  const std::string host = bound.address().is_v6() ? "[" + bound.address().to_string() + "]"
                                                   : bound.address().to_string();
  std::cout << "zizuvu-server listening on http://" << host << ":" << bound.port() << "/"
            << std::endl;

  const unsigned threads = std::min(2u, std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> more;
  for (unsigned i = 1; i < threads; ++i)
    more.emplace_back([&] { Serve(context); });
  Serve(context);
  for (std::thread& thread : more)
    thread.join();
  return 0;
}

}  // namespace zizuvu

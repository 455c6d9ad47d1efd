#include "host/server/ServerOptions.h"

#include <optional>

#include "base/ParseNumber.h"
#include "host/desktop/DataDirectory.h"

namespace zizuvu {

namespace {

constexpr std::string_view kHelp =
    R"(Usage: zizuvu-server [OPTION]...
Serves ZIZUVU's hall of fame over HTTP: replays every recording submitted to
it and ranks only the games its keys play.

  --listen ADDR:PORT  where to listen (default 127.0.0.1:8080; port 0 picks a
                      free one); the address it listens on is printed at start
  --db WHERE          an SQLite file, or a postgresql:// URL (default
                      zizuvu-hall.sqlite in $STATE_DIRECTORY, else in
                      $XDG_DATA_HOME/zizuvu)
  --site DIR          the browser build served under /play/
  --workers N         replays at once (default: the number of processors)
  --rate N            submissions a minute from one address (default 30)
  --replay-seconds N  processor seconds of replay a minute for one address
                      (default 30); past them 429 until they are paid back
  --connections N     connections at once (default 4096)
  --address-connections N
                      connections at once from one address, an IPv4 address
                      or an IPv6 /64 (default 64)
  --trusted-proxy ADDR...
                      proxies (addresses or ranges such as 10.0.0.0/8) whose
                      X-Forwarded-For or Forwarded names the client (default
                      none)
  --help              print this and exit
  --version           print the version and exit

SIGTERM or SIGINT stops it: it accepts nothing more, answers the submissions
waiting for a replay with 503, gives the replays running 10 s to finish (503
for those that do not), answers the requests it has and exits with 0.
Exit codes: 64 for a bad command line, 1 when it cannot listen or open the
database, 69 when its replaying program cannot start or is of another
version, 74 when --help or --version cannot write what it prints.
)";

std::string BadValue(std::string_view option, std::string_view value, std::string_view wanted) {
  return "bad value '" + std::string(value) + "' for " + std::string(option) + " (" +
         std::string(wanted) + ")";
}

bool ParseListen(std::string_view value, ServerOptions& options) {
  const auto colon = value.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string_view host = value.substr(0, colon);
  if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const auto port = ParseWholeNumber<unsigned>(value.substr(colon + 1), 0, 65535);
  if (!port || host.empty()) return false;
  options.address = std::string(host);
  options.port = static_cast<unsigned short>(*port);
  return true;
}

}  // namespace

bool ParseServerOptions(std::span<const std::string_view> args, ServerOptions& options,
                        std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::optional<std::string_view> value;
    if (const auto equals = name.find('='); name.starts_with("--") && equals != name.npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    if (name == "--help" || name == "--version") {
      if (value) {
        error = "option " + std::string(name) + " takes no value";
        return false;
      }
      (name == "--help" ? options.help : options.version) = true;
      continue;
    }
    if (name != "--listen" && name != "--db" && name != "--site" && name != "--workers" &&
        name != "--rate" && name != "--replay-seconds" && name != "--connections" &&
        name != "--address-connections" && name != "--trusted-proxy") {
      error = "unknown option '" + std::string(args[i]) + "'";
      return false;
    }
    if (!value) {
      if (i + 1 == args.size()) {
        error = "option " + std::string(name) + " needs a value";
        return false;
      }
      value = args[++i];
    }
    if (name == "--trusted-proxy") {
      // Takes the values that follow, up to the next option.
      for (;;) {
        if (!options.trustedProxies.Add(*value)) {
          error = BadValue(name, *value, "an IPv4 or IPv6 address, or one/PREFIX");
          return false;
        }
        if (args[i].starts_with("--") || i + 1 == args.size() || args[i + 1].starts_with("-"))
          break;
        value = args[++i];
      }
    } else if (name == "--listen") {
      if (!ParseListen(*value, options)) {
        error = BadValue(name, *value, "ADDRESS:PORT, the port 0..65535");
        return false;
      }
    } else if (name == "--db" || name == "--site") {
      if (value->empty()) {
        error = BadValue(name, *value, "not empty");
        return false;
      }
      (name == "--db" ? options.db : options.site) = std::string(*value);
    } else {
      const bool workers = name == "--workers";
      const auto number = ParseWholeNumber<unsigned>(*value, 1, workers ? 256 : 100000);
      if (!number) {
        error = BadValue(name, *value, workers ? "1..256" : "1..100000");
        return false;
      }
      unsigned& field = workers                      ? options.workers
                        : name == "--rate"           ? options.ratePerMinute
                        : name == "--replay-seconds" ? options.replaySecondsPerMinute
                        : name == "--connections"    ? options.connections
                                                     : options.addressConnections;
      field = *number;
    }
  }
  return true;
}

std::string_view ServerHelpText() {
  return kHelp;
}

std::string DefaultDatabase(const char* stateDirectory, const char* dataHome, const char* home) {
  constexpr std::string_view kFile = "zizuvu-hall.sqlite";
  if (stateDirectory && stateDirectory[0] == '/') {
    // systemd may list several directories, separated by colons: the first is ours.
    std::string first(stateDirectory);
    first = first.substr(0, first.find(':'));
    return first + "/" + std::string(kFile);
  }
  const std::string base = XdgBaseDirectory(dataHome, home, ".local/share");
  return base.empty() ? base : base + "/zizuvu/" + std::string(kFile);
}

}  // namespace zizuvu

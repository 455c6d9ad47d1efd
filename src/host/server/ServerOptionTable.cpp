#include "host/server/ServerOptionTable.h"

#include <array>
#include <string>

#include "base/ParseNumber.h"
#include "host/hall/PublicAddress.h"

namespace zizuvu {

namespace {

// ADDRESS:PORT, the address maybe an IPv6 one in brackets. Whether the
// address is one is for the server to find when it listens.
bool StoreListen(std::string_view value, ServerOptions& options) {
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

template <std::string ServerOptions::*name>
bool StoreName(std::string_view value, ServerOptions& options) {
  if (value.empty()) return false;
  options.*name = value;
  return true;
}

template <unsigned ServerOptions::*field, unsigned most>
bool StoreCount(std::string_view value, ServerOptions& options) {
  const auto count = ParseWholeNumber<unsigned>(value, 1, most);
  if (count) options.*field = *count;
  return count.has_value();
}

constexpr std::string_view kNotEmpty = "not empty";
constexpr std::string_view kUpTo100000 = "1..100000";

constexpr std::array kOptions{
    ServerOptionSpec{
        .name = "--listen",
        .valueName = "ADDR:PORT",
        .takesValue = true,
        .help = "where to listen (default 127.0.0.1:8080; port 0\n"
                "picks a free one); the address it listens on is\n"
                "printed at start",
        .wanted = "ADDRESS:PORT, the port 0..65535",
        .apply = StoreListen,
    },
    ServerOptionSpec{
        .name = "--db",
        .valueName = "WHERE",
        .takesValue = true,
        .help = "an SQLite file, or a postgresql:// URL (default\n"
                "zizuvu-hall.sqlite in $STATE_DIRECTORY, else in\n"
                "$XDG_DATA_HOME/zizuvu)",
        .wanted = kNotEmpty,
        .apply = StoreName<&ServerOptions::db>,
    },
    ServerOptionSpec{
        .name = "--site",
        .valueName = "DIR",
        .takesValue = true,
        .help = "the browser build served under /play/",
        .wanted = kNotEmpty,
        .apply = StoreName<&ServerOptions::site>,
    },
    ServerOptionSpec{
        .name = "--replayers",
        .valueName = "DIR",
        .takesValue = true,
        .help = "older versions' replaying programs, each in\n"
                "DIR/VERSION/zizuvu-replay, so that their\n"
                "recordings still verify (default none)",
        .wanted = kNotEmpty,
        .apply = StoreName<&ServerOptions::replayers>,
    },
    ServerOptionSpec{
        .name = "--public-url",
        .valueName = "URL",
        .takesValue = true,
        .help = "the hall's address as its visitors know it, such\n"
                "as https://hall.example, for the links and ids of\n"
                "its feed (default: http:// and each request's Host)",
        .wanted = "an http:// or https:// address",
        .apply =
            [](std::string_view value, ServerOptions& options) {
              const auto address = PublicAddressOf(value);
              if (address) options.publicUrl = *address;
              return address.has_value();
            },
    },
    ServerOptionSpec{
        .name = "--workers",
        .valueName = "N",
        .takesValue = true,
        .help = "replays at once (default: the number of processors)",
        .wanted = "1..256",
        .apply = StoreCount<&ServerOptions::workers, 256>,
    },
    ServerOptionSpec{
        .name = "--rate",
        .valueName = "N",
        .takesValue = true,
        .help = "submissions a minute from one address (default 30)",
        .wanted = kUpTo100000,
        .apply = StoreCount<&ServerOptions::ratePerMinute, 100000>,
    },
    ServerOptionSpec{
        .name = "--replay-seconds",
        .valueName = "N",
        .takesValue = true,
        .help = "processor seconds of replay a minute for one\n"
                "address (default 30); past them 429 until they are\n"
                "paid back",
        .wanted = kUpTo100000,
        .apply = StoreCount<&ServerOptions::replaySecondsPerMinute, 100000>,
    },
    ServerOptionSpec{
        .name = "--connections",
        .valueName = "N",
        .takesValue = true,
        .help = "connections at once (default 4096)",
        .wanted = kUpTo100000,
        .apply = StoreCount<&ServerOptions::connections, 100000>,
    },
    ServerOptionSpec{
        .name = "--address-connections",
        .valueName = "N",
        .takesValue = true,
        .help = "connections at once from one address, an IPv4\n"
                "address or an IPv6 /64 (default 64)",
        .wanted = kUpTo100000,
        .apply = StoreCount<&ServerOptions::addressConnections, 100000>,
    },
    ServerOptionSpec{
        .name = "--trusted-proxy",
        .valueName = "ADDR...",
        .takesValue = true,
        .takesValuesThatFollow = true,
        .help = "proxies (addresses or ranges such as 10.0.0.0/8)\n"
                "whose X-Forwarded-For or Forwarded names the\n"
                "client (default none)",
        .wanted = "an IPv4 or IPv6 address, or one/PREFIX",
        .apply = [](std::string_view value,
                    ServerOptions& options) { return options.trustedProxies.Add(value); },
    },
    ServerOptionSpec{
        .name = "--import",
        .valueName = "FILE",
        .takesValue = true,
        .help = "replay the runs of an export (GET /api/v1/export)\n"
                "into the database, tell each line refused, and\n"
                "exit without listening",
        .wanted = kNotEmpty,
        .apply = StoreName<&ServerOptions::import>,
    },
    ServerOptionSpec{
        .name = "--help",
        .help = "print this and exit",
        .apply =
            [](std::string_view, ServerOptions& options) {
              options.help = true;
              return true;
            },
    },
    ServerOptionSpec{
        .name = "--version",
        .help = "print the version and exit",
        .apply =
            [](std::string_view, ServerOptions& options) {
              options.version = true;
              return true;
            },
    },
};

}  // namespace

std::span<const ServerOptionSpec> ServerOptionTable() {
  return kOptions;
}

}  // namespace zizuvu

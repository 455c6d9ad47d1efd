#include "host/server/ServerOptions.h"

#include "host/desktop/DataDirectory.h"
#include "host/options/ReadOptions.h"
#include "host/server/ServerOptionTable.h"

namespace zizuvu {

namespace {

// --help's parts: what the server is, before the options, and how it stops
// and what it ends with, after them.
constexpr std::string_view kHead =
    R"(Usage: zizuvu-server [OPTION]...
Serves ZIZUVU's hall of fame over HTTP: replays every recording submitted to
it and ranks only the games its keys play.

)";

constexpr std::string_view kStopAndExitCodes =
    R"(
SIGTERM or SIGINT stops it: it accepts nothing more, answers the submissions
waiting for a replay with 503, gives the replays running 10 s to finish (503
for those that do not), answers the requests it has and exits with 0.
Exit codes: 0 after SIGTERM or SIGINT, 64 for a bad command line, 1 when it
cannot listen or open the database, 69 when it cannot replay (its replaying
program cannot start or confine itself or is of another version, its scratch
root cannot be used, or it runs as root and there is no user nobody), 74 when
--help or --version cannot write what it prints. With --import: 0 when every
line was taken, 1 when some were refused, 66 when FILE cannot be read.
)";

// --help's column for the text of each option: past the longest synopsis.
constexpr std::size_t kHelpColumn = 27;

}  // namespace

bool ParseServerOptions(std::span<const std::string_view> args, ServerOptions& options,
                        std::string& error) {
  return ReadOptions(ServerOptionTable(), args, {}, error, options);
}

std::string_view ServerHelpText() {
  static const std::string help =
      std::string(kHead) +
      OptionsHelp(ServerOptionTable(), kHelpColumn, [](const ServerOptionSpec&) { return true; }) +
      std::string(kStopAndExitCodes);
  return help;
}

std::string DefaultDatabase(const char* stateDirectory, const char* dataHome, const char* home) {
  constexpr std::string_view kFile = "zizuvu-hall.sqlite";
  // A value that is unset, empty or relative is passed over in favour of the data directory.
  if (stateDirectory && stateDirectory[0] == '/') {
    // systemd may list several directories, separated by colons: the first is ours.
    std::string first(stateDirectory);
    // "/var/lib/a:/var/lib/b" becomes "/var/lib/a". Without a colon, find() gives npos and the
    // whole string is kept.
    first = first.substr(0, first.find(':'));
    return first + "/" + std::string(kFile);
  }
  const std::string base = XdgBaseDirectory(dataHome, home, ".local/share");
  // The shared data directory gets a "zizuvu" folder, which the state directory above does not. An
  // empty base is handed on as empty, or the result would be a path under the root.
  return base.empty() ? base : base + "/zizuvu/" + std::string(kFile);
}

}  // namespace zizuvu

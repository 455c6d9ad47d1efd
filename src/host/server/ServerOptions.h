#pragma once

#include <span>
#include <string>
#include <string_view>

#include "host/server/TrustedProxies.h"

namespace zizuvu {

struct ServerOptions {
  std::string address = "127.0.0.1";
  unsigned short port = 8080;
  std::string db;         // empty: zizuvu-hall.sqlite in the data directory
  std::string site;       // the browser build served under /play/
  std::string replayers;  // a folder of older versions' replaying programs; empty: none
  std::string publicUrl;  // the hall's address as its visitors know it; empty: each request's Host
  unsigned workers = 0;
  unsigned ratePerMinute = 30;
  unsigned replaySecondsPerMinute = 30;
  unsigned connections = 4096;
  unsigned addressConnections = 64;
  TrustedProxies trustedProxies;
  std::string import;  // an export to take into the hall, then exit; empty to serve
  bool help = false;
  bool version = false;
};

// Reads zizuvu-server's command line (without the program name) by its
// option table, over the defaults already in `options`. On a bad option or
// value it returns false with a one-line `error` naming it.
bool ParseServerOptions(std::span<const std::string_view> args, ServerOptions& options,
                        std::string& error);

// What zizuvu-server --help prints.
std::string_view ServerHelpText();

// Where the database lives when --db is not given: $STATE_DIRECTORY (set by
// systemd), else $XDG_DATA_HOME/zizuvu (~/.local/share/zizuvu); empty when
// neither is known.
std::string DefaultDatabase(const char* stateDirectory, const char* dataHome, const char* home);

}  // namespace zizuvu

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "host/ProgramProcess.h"
#include "host/options/ExitCodes.h"
#include "host/server/ServerOptions.h"

namespace zizuvu {
namespace {

using test::ProgramProcess;

// Runs zizuvu-server with `args`, ended after a minute should it start
// serving where it must not.
int RunServer(ProgramProcess& run, const std::string& args) {
  return run.RunProgram("timeout", "60 '" ZIZUVU_SERVER_BINARY "' " + args);
}

TEST(ServerCommandLine, PrintsItsHelpAndVersion) {
  ProgramProcess run;
  EXPECT_EQ(RunServer(run, "--help"), exit_code::kSuccess);
  EXPECT_EQ(run.Stdout(), ServerHelpText());
  EXPECT_EQ(run.Stderr(), "");
  EXPECT_EQ(RunServer(run, "--version"), exit_code::kSuccess);
  EXPECT_TRUE(
      std::regex_match(run.Stdout(), std::regex("zizuvu-server [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << run.Stdout();
  EXPECT_EQ(run.RunProgramInto("/dev/full", ZIZUVU_SERVER_BINARY, "--help"),
            exit_code::kOutputFailed);
}

TEST(ServerCommandLine, RefusesABadCommandLineBeforeItOpensAnything) {
  const struct {
    const char* args;
    const char* error;
  } cases[] = {
      {"--port 80", "unknown option '--port' (try --help)"},
      {"--db hall.sqlite --workers 0", "bad value '0' for --workers (1..256) (try --help)"},
      {"--db hall.sqlite --listen nohost:0",
       "bad value 'nohost' for --listen (an IPv4 or IPv6 address)"},
  };
  for (const auto& c : cases) {
    ProgramProcess run;
    EXPECT_EQ(RunServer(run, c.args), exit_code::kUsage) << c.args;
    EXPECT_EQ(run.Stderr(), "zizuvu-server: " + std::string(c.error) + "\n");
    EXPECT_EQ(run.Stdout(), "");
    EXPECT_FALSE(run.Exists("hall.sqlite")) << c.args;
  }
}

// A loopback port that another socket listens on.
class TakenPort {
 public:
  TakenPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(socket_, 1) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      throw std::runtime_error("no loopback port to take");
    }
    port_ = ntohs(address.sin_port);
  }
  ~TakenPort() { ::close(socket_); }
  TakenPort(const TakenPort&) = delete;
  TakenPort& operator=(const TakenPort&) = delete;

  int Port() const { return port_; }

 private:
  int socket_;
  int port_ = 0;
};

TEST(ServerCommandLine, EndsWithOneWhenItCannotOpenTheDatabaseOrListen) {
  const TakenPort taken;
  const std::string listen = "127.0.0.1:" + std::to_string(taken.Port());
  const struct {
    std::string args;
    std::string error;
  } cases[] = {
      {"--listen 127.0.0.1:0 --db no/such/directory/hall.sqlite",
       "zizuvu-server: cannot open the database: "},
      {"--listen " + listen + " --db hall.sqlite",
       "zizuvu-server: cannot listen on " + listen + ": "},
  };
  for (const auto& c : cases) {
    ProgramProcess run;
    EXPECT_EQ(RunServer(run, c.args), exit_code::kCannotServe) << c.args;
    EXPECT_TRUE(run.Stderr().starts_with(c.error)) << run.Stderr();
    EXPECT_EQ(run.Stdout(), "");
  }
}

}  // namespace
}  // namespace zizuvu

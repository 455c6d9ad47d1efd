#include "host/server/ServerOptions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/server/ServerOptionTable.h"

namespace zizuvu {
namespace {

// Lets the tests write the arguments as a braced list. The views point into string literals, so
// they stay valid after the vector is gone.
bool Parse(std::vector<std::string_view> args, ServerOptions& options, std::string& error) {
  return ParseServerOptions(args, options, error);
}

TEST(ServerOptions, ReadsEveryOption) {
  ServerOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"--listen", "0.0.0.0:0", "--db=postgresql://h/db", "--site", "web",
                     "--workers", "3", "--rate=5", "--replay-seconds", "7"},
                    options, error))
      << error;
  EXPECT_EQ(options.address, "0.0.0.0");
  EXPECT_EQ(options.port, 0);
  EXPECT_EQ(options.db, "postgresql://h/db");
  EXPECT_EQ(options.site, "web");
  EXPECT_EQ(options.workers, 3u);
  EXPECT_EQ(options.ratePerMinute, 5u);
  EXPECT_EQ(options.replaySecondsPerMinute, 7u);
  EXPECT_FALSE(options.help);
}

TEST(ServerOptions, ReadsTheConnectionLimits) {
  ServerOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"--connections", "100", "--address-connections=7"}, options, error)) << error;
  EXPECT_EQ(options.connections, 100u);
  EXPECT_EQ(options.addressConnections, 7u);
}

TEST(ServerOptions, ReadsTrustedProxiesUpToTheNextOption) {
  namespace net = boost::asio;
  ServerOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"--trusted-proxy", "127.0.0.1", "::1", "10.0.0.0/8", "--rate", "5",
                     "--trusted-proxy=192.0.2.1"},
                    options, error))
      << error;
  EXPECT_EQ(options.ratePerMinute, 5u);
  for (const char* trusted : {"127.0.0.1", "::1", "10.200.0.1", "192.0.2.1"})
    EXPECT_TRUE(options.trustedProxies.Trusts(net::ip::make_address(trusted))) << trusted;
  for (const char* other : {"127.0.0.2", "::2", "192.0.2.2"})
    EXPECT_FALSE(options.trustedProxies.Trusts(net::ip::make_address(other))) << other;
  EXPECT_TRUE(ServerOptions{}.trustedProxies.Empty());
}

TEST(ServerOptions, ReadsAnIpv6AddressInBrackets) {
  ServerOptions options;
  std::string error;
  // The brackets keep the colons of the address apart from the one before the port, and are not
  // part of the stored address.
  ASSERT_TRUE(Parse({"--listen", "[::1]:8081"}, options, error)) << error;
  EXPECT_EQ(options.address, "::1");
  EXPECT_EQ(options.port, 8081);
}

TEST(ServerOptions, RefusesWhatIsNoGoodCommandLineNamingIt) {
  const struct {
    std::vector<std::string_view> args;
    const char* error;
  } cases[] = {
      {{"--port", "80"}, "unknown option '--port'"},
      {{"extra"}, "unknown option 'extra'"},
      {{"--listen"}, "option --listen needs a value"},
      {{"--listen", "8080"}, "bad value '8080' for --listen (ADDRESS:PORT, the port 0..65535)"},
      {{"--listen", ":8080"}, "bad value ':8080' for --listen (ADDRESS:PORT, the port 0..65535)"},
      {{"--listen", "1.2.3.4:65536"},
       "bad value '1.2.3.4:65536' for --listen (ADDRESS:PORT, the port 0..65535)"},
      {{"--listen", "1.2.3.4:-1"},
       "bad value '1.2.3.4:-1' for --listen (ADDRESS:PORT, the port 0..65535)"},
      {{"--workers", "0"}, "bad value '0' for --workers (1..256)"},
      {{"--workers", "two"}, "bad value 'two' for --workers (1..256)"},
      {{"--rate", "0"}, "bad value '0' for --rate (1..100000)"},
      {{"--rate=1e3"}, "bad value '1e3' for --rate (1..100000)"},
      {{"--replay-seconds", "0"}, "bad value '0' for --replay-seconds (1..100000)"},
      {{"--db", ""}, "bad value '' for --db (not empty)"},
      {{"--help=yes"}, "option --help takes no value"},
      {{"--connections", "0"}, "bad value '0' for --connections (1..100000)"},
      {{"--address-connections"}, "option --address-connections needs a value"},
      {{"--trusted-proxy"}, "option --trusted-proxy needs a value"},
      {{"--trusted-proxy", "proxy.example"},
       "bad value 'proxy.example' for --trusted-proxy (an IPv4 or IPv6 address, or one/PREFIX)"},
      {{"--trusted-proxy", "::1", "10.0.0.0/40"},
       "bad value '10.0.0.0/40' for --trusted-proxy (an IPv4 or IPv6 address, or one/PREFIX)"},
  };
  for (const auto& c : cases) {
    ServerOptions options;
    std::string error;
    EXPECT_FALSE(Parse(c.args, options, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(ServerOptions, HelpNamesEveryOption) {
  const std::string_view help = ServerHelpText();
  for (const char* option :
       {"--listen ADDR:PORT", "--db WHERE", "--site DIR", "--workers N", "--rate N",
        "--replay-seconds N", "--connections N", "--address-connections N",
        "--trusted-proxy ADDR...", "--public-url URL", "--help", "--version"}) {
    EXPECT_NE(help.find(option), std::string_view::npos) << option;
  }
}

// The table reads every option it lists, with a good value where it takes one.
TEST(ServerOptions, ReadsEveryOptionOfTheTable) {
  for (const ServerOptionSpec& option : ServerOptionTable()) {
    std::vector<std::string_view> args{option.name};
    if (option.takesValue) {
      args.push_back(option.name == "--listen"          ? "127.0.0.1:1"
                     : option.name == "--trusted-proxy" ? "::1"
                     : option.name == "--public-url"    ? "https://hall.example"
                     : option.valueName == "N"          ? "2"
                                                        : "x");
    }
    ServerOptions options;
    std::string error;
    EXPECT_TRUE(Parse(args, options, error)) << option.name << ": " << error;
    EXPECT_EQ(FindOption(ServerOptionTable(), option.name), &option) << option.name;
  }
}

// Each option at the start of a line with its text, all the texts from one
// column on, and no line wider than a terminal's 80 columns.
TEST(ServerOptions, HelpGivesEachOptionItsText) {
  const std::string help(ServerHelpText());
  std::set<std::size_t> columns;
  for (const ServerOptionSpec& option : ServerOptionTable()) {
    const std::string_view text = option.help.substr(0, option.help.find('\n'));
    const std::string names = "\n  " + Synopsis(option) + " ";
    const auto at = help.find(names);
    ASSERT_NE(at, std::string::npos) << option.name;
    const auto textAt = help.find_first_not_of(' ', at + names.size());
    EXPECT_EQ(help.substr(textAt, text.size() + 1), std::string(text) + "\n") << option.name;
    columns.insert(textAt - at - 1);
  }
  EXPECT_EQ(columns.size(), 1u) << "the texts start in different columns";
  std::size_t start = 0;
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
}

TEST(ServerOptions, HelpNamesEveryExitCode) {
  const std::string_view help = ServerHelpText();
  for (const char* code : {" 64 for", " 1 when", " 69 when", " 74 when"}) {
    EXPECT_NE(help.find(code), std::string_view::npos) << code;
  }
}

TEST(DefaultDatabase, IsInTheServicesStateDirectoryElseTheUsersDataDirectory) {
  const struct {
    const char *state, *dataHome, *home;
    const char* database;
  } cases[] = {
      {"/var/lib/zizuvu-server", "/d", "/h", "/var/lib/zizuvu-server/zizuvu-hall.sqlite"},
      {"/var/lib/a:/var/lib/b", nullptr, nullptr, "/var/lib/a/zizuvu-hall.sqlite"},
      {nullptr, "/d", "/h", "/d/zizuvu/zizuvu-hall.sqlite"},
      {"relative", nullptr, "/h", "/h/.local/share/zizuvu/zizuvu-hall.sqlite"},
      {nullptr, nullptr, nullptr, ""},
  };
  // A null pointer stands for a value that is not set. Of a colon-separated state list the first
  // directory is used, a relative state path is passed over for the next choice, and with nothing
  // to go by the result is empty.
  for (const auto& c : cases)
    EXPECT_EQ(DefaultDatabase(c.state, c.dataHome, c.home), c.database) << c.database;
}

}  // namespace
}  // namespace zizuvu

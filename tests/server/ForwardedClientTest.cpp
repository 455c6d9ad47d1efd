#include "host/server/ForwardedClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zizuvu {
namespace {

namespace net = boost::asio;

TrustedProxies Proxies(std::initializer_list<const char*> names) {
  TrustedProxies proxies;
  for (const char* name : names)
    EXPECT_TRUE(proxies.Add(name)) << name;
  return proxies;
}

TEST(TrustedProxies, TrustsAddressesAndRangesAlone) {
  const TrustedProxies proxies =
      Proxies({"127.0.0.1", "10.1.0.0/16", "::1", "fd00::/8", "0.0.0.0/0"});
  const TrustedProxies narrow = Proxies({"127.0.0.1", "10.1.0.0/16", "::1", "fd00::/8"});
  const struct {
    const char* address;
    bool trusted;
  } cases[] = {
      {"127.0.0.1", true},         {"127.0.0.2", false}, {"10.1.255.9", true},
      {"10.2.0.1", false},         {"::1", true},        {"::2", false},
      {"fd12:3456::1", true},      {"fe80::1", false},   {"::ffff:10.1.2.3", true},
      {"::ffff:127.0.0.2", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(narrow.Trusts(net::ip::make_address(c.address)), c.trusted) << c.address;
    // 0.0.0.0/0 is every IPv4 address and no IPv6 one.
    const bool v4 = std::string(c.address).find('.') != std::string::npos;
    EXPECT_EQ(proxies.Trusts(net::ip::make_address(c.address)), c.trusted || v4) << c.address;
  }
}

TEST(TrustedProxies, RefusesWhatIsNoAddressOrRange) {
  for (const char* bad : {"", "localhost", "10.0.0.0/33", "::/129", "10.0.0.0/", "10.0.0.0/-1",
                          "10.0.0/8", "1.2.3.4/8/8", "::1/x"}) {
    TrustedProxies proxies;
    EXPECT_FALSE(proxies.Add(bad)) << bad;
    EXPECT_TRUE(proxies.Empty()) << bad;
  }
}

struct Case {
  const char* peer;
  std::vector<std::string_view> xForwardedFor;
  std::vector<std::string_view> forwarded;
  const char* client;
};

TEST(ForwardedClient, TakesTheRightMostAddressNoTrustedProxyWrote) {
  const TrustedProxies proxies = Proxies({"127.0.0.1", "::1", "10.0.0.0/8"});
  const Case cases[] = {
      // A peer that is no trusted proxy speaks for itself, whatever it says.
      {"203.0.113.9", {"198.51.100.1"}, {}, "203.0.113.9"},
      {"203.0.113.9", {}, {"for=198.51.100.1"}, "203.0.113.9"},
      {"::ffff:203.0.113.9", {"198.51.100.1"}, {}, "203.0.113.9"},
      // A trusted proxy without the headers: the proxy.
      {"127.0.0.1", {}, {}, "127.0.0.1"},
      // X-Forwarded-For: the right-most address no trusted proxy is; what
      // the client wrote to the left of it is never read, garbage or not.
      {"127.0.0.1", {"198.51.100.1"}, {}, "198.51.100.1"},
      {"127.0.0.1", {"6.6.6.6, 198.51.100.1"}, {}, "198.51.100.1"},
      {"127.0.0.1", {"garbage, 198.51.100.1"}, {}, "198.51.100.1"},
      {"127.0.0.1", {"198.51.100.1, 10.0.0.5"}, {}, "198.51.100.1"},
      {"::1", {"198.51.100.1,10.0.0.5 ,\t10.9.9.9"}, {}, "198.51.100.1"},
      {"127.0.0.1", {"6.6.6.6", "198.51.100.1"}, {}, "198.51.100.1"},
      {"127.0.0.1", {"198.51.100.1", "10.0.0.5"}, {}, "198.51.100.1"},
      {"127.0.0.1", {"2001:db8::7"}, {}, "2001:db8::7"},
      {"127.0.0.1", {"[2001:db8::7]:443"}, {}, "2001:db8::7"},
      {"127.0.0.1", {"[2001:db8::7]"}, {}, "2001:db8::7"},
      {"127.0.0.1", {"198.51.100.1:5000"}, {}, "198.51.100.1"},
      {"127.0.0.1", {"::ffff:198.51.100.1"}, {}, "198.51.100.1"},
      // Only trusted proxies: the one furthest from us.
      {"127.0.0.1", {"10.0.0.7, 10.0.0.5"}, {}, "10.0.0.7"},
      // What the proxy itself added is malformed: the peer.
      {"127.0.0.1", {"198.51.100.1, garbage"}, {}, "127.0.0.1"},
      {"127.0.0.1", {""}, {}, "127.0.0.1"},
      {"127.0.0.1", {"198.51.100.1,"}, {}, "127.0.0.1"},
      {"127.0.0.1", {"unknown"}, {}, "127.0.0.1"},
      {"127.0.0.1", {"198.51.100.1:99999"}, {}, "127.0.0.1"},
      {"127.0.0.1", {"198.51.100"}, {}, "127.0.0.1"},
      {"127.0.0.1", {"[198.51.100.1]"}, {}, "127.0.0.1"},
      {"127.0.0.1", {"[2001:db8::7"}, {}, "127.0.0.1"},
      {"127.0.0.1", {"[2001:db8::7]x"}, {}, "127.0.0.1"},
      {"127.0.0.1", {"fe80::1%eth0"}, {}, "127.0.0.1"},
      {"127.0.0.1", {"198.51.100.1 198.51.100.2"}, {}, "127.0.0.1"},
      // Forwarded: for= of each element, quoted or not, with ports and brackets.
      {"127.0.0.1", {}, {"for=198.51.100.1"}, "198.51.100.1"},
      {"127.0.0.1", {}, {"For=198.51.100.1;proto=https;by=10.0.0.1"}, "198.51.100.1"},
      {"127.0.0.1", {}, {"proto=https; for=\"198.51.100.1:4711\""}, "198.51.100.1"},
      {"127.0.0.1", {}, {"for=\"[2001:db8:cafe::17]:4711\""}, "2001:db8:cafe::17"},
      {"127.0.0.1", {}, {"for=\"[2001:db8:cafe::17]\""}, "2001:db8:cafe::17"},
      {"127.0.0.1", {}, {"for=6.6.6.6, for=198.51.100.1"}, "198.51.100.1"},
      {"127.0.0.1", {}, {"for=198.51.100.1, for=10.0.0.3;by=x"}, "198.51.100.1"},
      {"127.0.0.1", {}, {"for=6.6.6.6", "for=198.51.100.1"}, "198.51.100.1"},
      {"127.0.0.1", {}, {"for=\"a,b;c\\\"\", for=198.51.100.1"}, "198.51.100.1"},
      // A client's broken line left of the proxy's is never read.
      {"127.0.0.1", {}, {"for=\"6.6.6.6", "for=198.51.100.1"}, "198.51.100.1"},
      // Malformed or hidden where it is read: the peer.
      {"127.0.0.1", {}, {"for=unknown"}, "127.0.0.1"},
      {"127.0.0.1", {}, {"for=_hidden"}, "127.0.0.1"},
      {"127.0.0.1", {}, {"for=198.51.100.1:4711"}, "127.0.0.1"},
      {"127.0.0.1", {}, {"for=[2001:db8::1]"}, "127.0.0.1"},
      {"127.0.0.1", {}, {"for=\"198.51.100.1"}, "127.0.0.1"},
      {"127.0.0.1", {}, {"for=198.51.100.1;"}, "127.0.0.1"},
      {"127.0.0.1", {}, {"for=198.51.100.1 x"}, "127.0.0.1"},
      {"127.0.0.1", {}, {"for=1.2.3.4;for=198.51.100.1"}, "127.0.0.1"},
      {"127.0.0.1", {}, {"proto=https"}, "127.0.0.1"},
      {"127.0.0.1", {}, {"for="}, "127.0.0.1"},
      {"127.0.0.1", {}, {"198.51.100.1"}, "127.0.0.1"},
      {"127.0.0.1", {}, {"for=6.6.6.6", "for=\"198.51.100.1"}, "127.0.0.1"},
      // X-Forwarded-For is read first: a client's own Forwarded, passed on
      // by a proxy that writes X-Forwarded-For, is never believed.
      {"127.0.0.1", {"198.51.100.1"}, {"for=6.6.6.6"}, "198.51.100.1"},
  };
  for (const Case& c : cases) {
    const std::string peer = c.peer;
    const auto client =
        ForwardedClient(net::ip::make_address(peer), c.xForwardedFor, c.forwarded, proxies);
    std::string shown = peer + " |";
    for (const auto line : c.xForwardedFor)
      shown += " X-Forwarded-For: " + std::string(line) + " |";
    for (const auto line : c.forwarded)
      shown += " Forwarded: " + std::string(line) + " |";
    EXPECT_EQ(client, net::ip::make_address(c.client)) << shown;
  }
}

TEST(ForwardedClient, BelievesNoOneWithoutTrustedProxies) {
  const TrustedProxies none;
  const std::vector<std::string_view> xff = {"198.51.100.1"};
  const std::vector<std::string_view> forwarded = {"for=198.51.100.1"};
  EXPECT_EQ(ForwardedClient(net::ip::make_address("127.0.0.1"), xff, forwarded, none),
            net::ip::make_address("127.0.0.1"));
}

}  // namespace
}  // namespace zizuvu

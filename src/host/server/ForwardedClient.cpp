#include "host/server/ForwardedClient.h"

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "base/ParseNumber.h"

namespace zizuvu {

namespace net = boost::asio;

namespace {

// One hop of a forwarding header: an address, or nothing when it holds none
// that can be read.
using Hop = std::optional<net::ip::address>;

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsPort(std::string_view text) {
  return ParseWholeNumber<unsigned>(text, 0, 65535).has_value();
}

std::optional<net::ip::address> Address(std::string_view text, bool v6) {
  boost::system::error_code bad;
  const net::ip::address address = net::ip::make_address(std::string(text), bad);
  if (bad || address.is_v6() != v6 || (v6 && address.to_v6().scope_id() != 0)) return std::nullopt;
  return Unmapped(address);
}

// 192.0.2.1, 192.0.2.1:80, 2001:db8::1, [2001:db8::1] or [2001:db8::1]:80.
Hop Node(std::string_view text) {
  if (text.starts_with('[')) {
    const auto close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view after = text.substr(close + 1);
    if (!after.empty() && !(after.starts_with(':') && IsPort(after.substr(1)))) return std::nullopt;
    return Address(text.substr(1, close - 1), true);
  }
  const auto colon = text.find(':');
  if (colon != std::string_view::npos && text.find(':', colon + 1) != std::string_view::npos)
    return Address(text, true);
  if (colon != std::string_view::npos && !IsPort(text.substr(colon + 1))) return std::nullopt;
  return Address(text.substr(0, colon), false);
}

bool IsTokenChar(char ch) {
  const auto byte = static_cast<unsigned char>(ch);
  if (byte <= 0x20 || byte >= 0x7f) return false;
  return std::string_view("\"(),/:;<=>?@[\\]{}").find(ch) == std::string_view::npos;
}

// The X-Forwarded-For hops, left to right.
void XffHops(std::string_view line, std::vector<Hop>& hops) {
  for (;;) {
    const auto comma = line.find(',');
    hops.push_back(Node(Trimmed(line.substr(0, comma))));
    if (comma == std::string_view::npos) return;
    line.remove_prefix(comma + 1);
  }
}

// Reads a token or quoted string at the front of `text`; nothing when there is neither.
std::optional<std::string> Value(std::string_view& text) {
  std::string value;
  if (text.starts_with('"')) {
    for (std::size_t i = 1; i < text.size(); ++i) {
      if (text[i] == '"') {
        text.remove_prefix(i + 1);
        return value;
      }
      if (text[i] == '\\' && ++i == text.size()) break;
      value += text[i];
    }
    return std::nullopt;
  }
  std::size_t length = 0;
  while (length < text.size() && IsTokenChar(text[length]))
    ++length;
  if (length == 0) return std::nullopt;
  value = text.substr(0, length);
  text.remove_prefix(length);
  return value;
}

// The Forwarded hops, left to right: each element's for=. A line that is
// no Forwarded value is one hop of nothing, in its place.
void ForwardedHops(std::string_view line, std::vector<Hop>& hops) {
  std::vector<Hop> read;
  std::optional<Hop> hop;  // the for= of the element being read
  for (;;) {
    line = Trimmed(line);
    std::size_t name = 0;
    while (name < line.size() && IsTokenChar(line[name]))
      ++name;
    const std::string key(line.substr(0, name));
    if (name == 0 || name == line.size() || line[name] != '=') break;
    line.remove_prefix(name + 1);
    const std::optional<std::string> value = Value(line);
    if (!value) break;
    const bool isFor = key.size() == 3 && std::tolower(key[0]) == 'f' &&
                       std::tolower(key[1]) == 'o' && std::tolower(key[2]) == 'r';
    if (isFor) {
      if (hop) break;  // two for= in one element
      hop = Node(*value);
    }
    line = Trimmed(line);
    if (line.empty() || line.front() == ',') {
      read.push_back(hop.value_or(std::nullopt));
      hop.reset();
      if (line.empty()) {
        hops.insert(hops.end(), read.begin(), read.end());
        return;
      }
    } else if (line.front() != ';') {
      break;
    }
    line.remove_prefix(1);
  }
  hops.push_back(std::nullopt);
}

}  // namespace

net::ip::address ForwardedClient(const net::ip::address& peer,
                                 std::span<const std::string_view> xForwardedFor,
                                 std::span<const std::string_view> forwarded,
                                 const TrustedProxies& trusted) {
  const net::ip::address from = Unmapped(peer);
  if (!trusted.Trusts(from)) return from;
  std::vector<Hop> hops;
  if (!xForwardedFor.empty()) {
    for (const std::string_view line : xForwardedFor)
      XffHops(line, hops);
  } else {
    for (const std::string_view line : forwarded)
      ForwardedHops(line, hops);
  }
  net::ip::address client = from;
  for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
    if (!*hop) return from;
    client = **hop;
    if (!trusted.Trusts(client)) break;
  }
  return client;
}

}  // namespace zizuvu

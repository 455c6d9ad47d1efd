#include "host/hall/PublicAddress.h"

#include <algorithm>

#include "base/ParseNumber.h"

namespace zizuvu {

namespace {

constexpr std::size_t kMostAddress = 200;

bool HostNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

bool Ipv6Character(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
         c == '.';
}

bool IsPort(std::string_view port) {
  return ParseWholeNumber<unsigned>(port, 1, 65535).has_value();
}

// HOST or HOST:PORT, HOST a name or an IPv4 address, or [IPv6] with an
// optional port.
bool IsHost(std::string_view host) {
  if (host.starts_with('[')) {
    const auto close = host.find(']');
    if (close == std::string_view::npos || close == 1) return false;
    const std::string_view address = host.substr(1, close - 1);
    if (!std::all_of(address.begin(), address.end(), Ipv6Character)) return false;
    const std::string_view rest = host.substr(close + 1);
    return rest.empty() || (rest.starts_with(':') && IsPort(rest.substr(1)));
  }
  const auto colon = host.find(':');
  if (colon != std::string_view::npos && !IsPort(host.substr(colon + 1))) return false;
  const std::string_view name = host.substr(0, colon);
  return !name.empty() && std::all_of(name.begin(), name.end(), HostNameCharacter);
}

bool Printable(char c) {
  return c > ' ' && c < 0x7F;
}

}  // namespace

std::optional<std::string> PublicAddressOf(std::string_view url) {
  if (url.size() > kMostAddress || !std::all_of(url.begin(), url.end(), Printable))
    return std::nullopt;
  std::string_view rest;
  for (const std::string_view scheme : {"http://", "https://"})
    if (url.starts_with(scheme)) rest = url.substr(scheme.size());
  if (rest.empty()) return std::nullopt;
  const auto slash = rest.find('/');
  const std::string_view host = rest.substr(0, slash);
  if (!IsHost(host)) return std::nullopt;
  const std::string_view path = slash == std::string_view::npos ? "" : rest.substr(slash);
  if (path.find_first_of("?#\"'<>\\`{}|^") != std::string_view::npos) return std::nullopt;
  std::string address(url);
  while (address.ends_with('/'))
    address.pop_back();
  return address;
}

std::string AddressOfHost(std::string_view host) {
  if (host.empty() || host.size() > kMostAddress || !IsHost(host)) return "http://localhost";
  std::string lower(host);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return "http://" + lower;
}

}  // namespace zizuvu

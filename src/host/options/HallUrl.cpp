#include "host/options/HallUrl.h"

#include <algorithm>

namespace zizuvu {

bool IsHallUrl(std::string_view url) {
  std::string_view rest;
  if (url.starts_with("http://")) {
    rest = url.substr(7);
  } else if (url.starts_with("https://")) {
    rest = url.substr(8);
  } else {
    return false;
  }
  const std::string_view host = rest.substr(0, rest.find('/'));
  if (host.empty() || host.starts_with(':') || host.find('@') != std::string_view::npos) {
    return false;
  }
  return std::none_of(url.begin(), url.end(), [](char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    return byte <= 0x20 || byte == 0x7F || ch == '?' || ch == '#';
  });
}

std::string HallAddress(std::string_view url, std::string_view path) {
  while (url.ends_with('/'))
    url.remove_suffix(1);
  return std::string(url) + std::string(path);
}

}  // namespace zizuvu

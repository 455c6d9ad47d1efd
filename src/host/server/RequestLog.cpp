#include "host/server/RequestLog.h"

#include <cstdio>

#include "base/Hex.h"

namespace zizuvu {

namespace {

constexpr std::size_t kMostTarget = 200;

std::string Printable(std::string_view text, std::size_t most) {
  std::string out;
  for (const char ch : text.substr(0, most)) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte <= 0x20 || byte >= 0x7f) {
      out += '%';
      out += UpperHexDigit(byte >> 4);
      out += UpperHexDigit(byte);
    } else {
      out += ch;
    }
  }
  if (text.size() > most) out += "...";
  return out;
}

}  // namespace

std::string RequestLogLine(std::string_view method, std::string_view target, unsigned status,
                           double milliseconds, std::string_view address) {
  char timing[32];
  std::snprintf(timing, sizeof timing, "%u %.1fms", status, milliseconds);
  return Printable(method, 16) + " " + Printable(target, kMostTarget) + " " + timing + " " +
         Printable(address, 64);
}

}  // namespace zizuvu

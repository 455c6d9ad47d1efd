#include "host/replay/VersionName.h"

#include <algorithm>

namespace zizuvu {

namespace {

bool IsLetterOrDigit(char ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

}  // namespace

bool IsVersionName(std::string_view text) {
  if (text.empty() || text.size() > kLongestVersionName || !IsLetterOrDigit(text.front()))
    return false;
  return std::ranges::all_of(text, [](char ch) {
    return IsLetterOrDigit(ch) || ch == '.' || ch == '+' || ch == '~' || ch == '-';
  });
}

}  // namespace zizuvu

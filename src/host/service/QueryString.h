#pragma once

#include <map>
#include <string>
#include <string_view>

namespace zizuvu {

// A request target split at its '?'.
struct Target {
  std::string_view path;
  std::string_view query;
};
Target SplitTarget(std::string_view target);

// `text` with each %XX as its byte; with `plusIsSpace`, as in a query, '+'
// as a space. A '%' not followed by two hex digits stays as it is.
std::string PercentDecode(std::string_view text, bool plusIsSpace);

// "a=1&b=x%20y" as {a: "1", b: "x y"}; '+' is a space. The first of a name
// given twice wins.
std::map<std::string, std::string> ParseQuery(std::string_view query);

// `text` percent-encoded for a query value.
std::string EncodeQueryValue(std::string_view text);

}  // namespace zizuvu

#pragma once

#include <string>
#include <string_view>

namespace zizuvu {

// Whether `url` can name a hall of fame: http:// or https://, a host
// without a user name, a path or none, and no query, fragment, space or
// control character: the hall's addresses are made by adding to it.
bool IsHallUrl(std::string_view url);

// `path` (beginning with '/') under the hall of fame at `url`, which may end
// with a '/' or not: "http://host/hall/" and "/runs/17" give
// "http://host/hall/runs/17".
std::string HallAddress(std::string_view url, std::string_view path);

}  // namespace zizuvu

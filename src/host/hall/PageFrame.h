#pragma once

#include <string>
#include <string_view>

namespace zizuvu {

// A whole HTML page of the hall: `title` (plain text) over `content` (HTML
// already escaped), with the hall's look and what a replay proves.
std::string Page(std::string_view title, std::string_view content);

// What the boards and runs say of their pace: the player's own word.
extern const std::string_view kDeclaredPace;

// Where a run is watched in the browser build.
std::string WatchLink(long long run);

}  // namespace zizuvu

#include "host/options/OptionRow.h"

namespace zizuvu {

std::string OptionHelpLines(std::string_view synopsis, bool hasShortName, bool lineUpLongNames,
                            std::string_view text, std::size_t column) {
  std::string lines;
  std::string line = (lineUpLongNames && !hasShortName ? "      " : "  ") + std::string(synopsis);
  line.append(line.size() < column ? column - line.size() : 2, ' ');
  for (;;) {
    const auto end = text.find('\n');
    lines.append(line).append(text.substr(0, end)).push_back('\n');
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
    line.assign(column, ' ');
  }
}

}  // namespace zizuvu

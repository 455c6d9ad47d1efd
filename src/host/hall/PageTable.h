#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace zizuvu {

// A column of a page's table: its heading, and whether it holds numbers,
// which are right-aligned and never broken across lines.
struct Column {
  std::string_view heading;
  bool number = false;
};

// A table of a page in a box of its own that scrolls sideways where the
// screen is narrower than the table, so that the page itself never widens:
// `caption` (plain text) names it, also for the box, whose element id is
// `id`; `rows` are its <tr> elements, HTML already escaped.
std::string PageTable(std::string_view id, std::string_view caption,
                      std::initializer_list<Column> columns, std::string_view rows);

// The cell that heads a row (its rank or number), right-aligned.
std::string RowHeading(long long number);

}  // namespace zizuvu

#include "host/hall/PageTable.h"

#include "host/service/HtmlEscape.h"

namespace zizuvu {

std::string PageTable(std::string_view id, std::string_view caption,
                      std::initializer_list<Column> columns, std::string_view rows) {
  const std::string name = EscapeHtml(id);
  std::string table = "<div class=\"scroll\" role=\"region\" aria-labelledby=\"" + name +
                      "\" tabindex=\"0\"><table><caption id=\"" + name + "\">" +
                      EscapeHtml(caption) + "</caption>\n<thead><tr>";
  for (const Column& column : columns) {
    table += column.number ? "<th scope=\"col\" class=\"n\">" : "<th scope=\"col\">";
    table += EscapeHtml(column.heading);
    table += "</th>";
  }
  table += "</tr></thead>\n<tbody>\n";
  table += rows;
  table += "</tbody></table></div>\n";
  return table;
}

std::string RowHeading(long long number) {
  return "<th scope=\"row\" class=\"n\">" + std::to_string(number) + "</th>";
}

}  // namespace zizuvu

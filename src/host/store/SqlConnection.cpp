/*
 * Turns a column's text into a 64-bit integer, and throws on NULL, overflow or stray characters.
 */
#include "host/store/SqlConnection.h"

#include <charconv>

namespace zizuvu {

std::int64_t ColumnInt(const std::optional<std::string>& column) {
  std::int64_t value = 0;
  if (!column) throw std::runtime_error("store: a whole number column is NULL");
  const char* end = column->data() + column->size();
  const auto [stop, error] = std::from_chars(column->data(), end, value);
  // For "12x" the parse succeeds but stops at x, so the end is checked too.
  if (error != std::errc{} || stop != end)
    throw std::runtime_error("store: not a whole number: " + *column);
  return value;
}

}  // namespace zizuvu

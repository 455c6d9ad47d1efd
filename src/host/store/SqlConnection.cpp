#include "host/store/SqlConnection.h"

#include "base/ParseNumber.h"

namespace zizuvu {

std::int64_t ColumnInt(const std::optional<std::string>& column) {
  if (!column) throw std::runtime_error("store: a whole number column is NULL");
  const std::optional<std::int64_t> value = ParseNumber<std::int64_t>(*column);
  if (!value) throw std::runtime_error("store: not a whole number: " + *column);
  return *value;
}

}  // namespace zizuvu

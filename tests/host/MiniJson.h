#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zizuvu::test {

// Just enough JSON to read back what the program writes: objects, arrays,
// numbers (kept as their text too, to check precision), strings without
// escapes, true and false.
struct Json {
  enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
  bool boolean = false;
  double number = 0;
  std::string text;  // a string's value, or a number as written
  std::vector<Json> items;
  std::map<std::string, Json> fields;

  const Json& operator[](const std::string& name) const;
  const Json& operator[](std::size_t index) const { return items.at(index); }
  bool Has(const std::string& name) const { return fields.count(name) != 0; }
};

// Throws std::runtime_error on anything it cannot read.
Json ParseJson(std::string_view text);

}  // namespace zizuvu::test

#include "host/options/ReadOptions.h"

namespace zizuvu {

std::string UnknownOption(std::string_view argument) {
  return "unknown option '" + std::string(argument) + "'";
}

std::string NeedsAValue(std::string_view name) {
  return "option " + std::string(name) + " needs a value";
}

std::string TakesNoValue(std::string_view name) {
  return "option " + std::string(name) + " takes no value";
}

std::string BadValue(std::string_view name, std::string_view value, std::string_view wanted) {
  return "bad value '" + std::string(value) + "' for " + std::string(name) + " (" +
         std::string(wanted) + ")";
}

}  // namespace zizuvu

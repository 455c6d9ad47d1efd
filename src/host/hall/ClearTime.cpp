#include "host/hall/ClearTime.h"

#include <cstdio>

namespace zizuvu {

std::string ClearTime(std::uint64_t us) {
  const std::uint64_t ms = us / 1000;
  char text[32];
  std::snprintf(
      text, sizeof text, "%llu:%02llu.%03llu", static_cast<unsigned long long>(ms / 60000),
      static_cast<unsigned long long>(ms / 1000 % 60), static_cast<unsigned long long>(ms % 1000));
  return text;
}

}  // namespace zizuvu

#include "host/hall/OpenApi.h"

namespace zizuvu {

std::string_view OpenApiText() {
  static constexpr std::string_view kText =
#include "OpenApiText.inc"
      ;
  return kText;
}

}  // namespace zizuvu

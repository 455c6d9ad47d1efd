#pragma once

#include <string_view>

namespace zizuvu {

// The OpenAPI description of the hall's API, as src/host/hall/openapi.json
// holds it.
std::string_view OpenApiText();

}  // namespace zizuvu

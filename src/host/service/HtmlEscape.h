#pragma once

#include <string>
#include <string_view>

namespace zizuvu {

// `text` safe inside an HTML element or a quoted attribute: & < > " ' as
// character references.
std::string EscapeHtml(std::string_view text);

}  // namespace zizuvu

#pragma once

#include <string>
#include <string_view>

namespace zizuvu {

// `text` safe inside an XML 1.0 element or a quoted attribute, whatever
// bytes it holds: & < > " ' and a carriage return as character references,
// and every byte that is not part of valid UTF-8, and every character XML
// 1.0 forbids (the control codes but tab and line feed, U+FFFE, U+FFFF), as
// U+FFFD, the replacement character.
std::string EscapeXml(std::string_view text);

}  // namespace zizuvu

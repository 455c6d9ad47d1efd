#pragma once

#include <string_view>

namespace zizuvu {

// The content codings this server sends.
enum class Coding { Identity, Gzip, Brotli };

// The coding to send, among identity and those `offered`, by the client's
// Accept-Encoding: the one with the highest q value, Brotli before gzip
// before identity when they tie. A coding the header does not name takes the
// q value of "*"; identity, when neither is named, is acceptable after all
// that are.
// Elements that cannot be read are ignored; when nothing offered is
// acceptable, identity (as when the header is missing or empty).
struct OfferedCodings {
  bool brotli = false;
  bool gzip = false;
};
Coding ChooseCoding(std::string_view acceptEncoding, OfferedCodings offered);

// "br", "gzip"; empty for identity.
std::string_view CodingName(Coding coding);

}  // namespace zizuvu

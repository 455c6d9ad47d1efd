#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zizuvu {

// The file under `root` that the URL path `path` (what follows /play/, still
// percent-encoded) names: index.html for a folder. None for a path that
// steps out of the site (any "..", a link leading outside) or names no
// regular file.
std::optional<std::string> SiteFile(const std::string& root, std::string_view path);

// The Content-Type for a file by its name's ending; application/octet-stream
// for an ending not known.
std::string_view MimeType(std::string_view fileName);

}  // namespace zizuvu

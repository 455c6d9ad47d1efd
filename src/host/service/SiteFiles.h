#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zizuvu {

// The file under `root` that the URL path `path` (what follows /play/, still
// percent-encoded) names: index.html for a folder. None for a path that
// steps out of the site (any "..", a link leading outside), that has a name
// starting with a dot (.git/config, also through a link), that names no
// regular file or a compressed copy (.br, .gz) of one.
std::optional<std::string> SiteFile(const std::string& root, std::string_view path);

// The compressed copy of the site's `file` (a path SiteFile gave) made with
// the site: `file` + `ending` (".br", ".gz"), when it is a file of the site
// at least as new as `file`.
std::optional<std::string> CompressedCopy(const std::string& root, const std::string& file,
                                          std::string_view ending);

// Whether a file of this name is worth compressing (text, WebAssembly): the
// site has compressed copies of those, and sends them varying with
// Accept-Encoding.
bool Compressible(std::string_view fileName);

// The Content-Type for a file by its name's ending; application/octet-stream
// for an ending not known.
std::string_view MimeType(std::string_view fileName);

// A page of the site as this server sends it: with a mark in its head that
// tells the page the hall of fame is this server, so that a page served from
// anywhere else never asks for one.
std::string MarkedAsHall(std::string html);

}  // namespace zizuvu

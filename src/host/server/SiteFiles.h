#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zizuvu {

// The file under `root` that the URL path `path` (what follows /play/, still
// percent-encoded) names: index.html for a folder. None for a path that
// steps out of the site (any "..", a link leading outside), that has a name
// starting with a dot (.git/config, also through a link) or that names no
// regular file.
std::optional<std::string> SiteFile(const std::string& root, std::string_view path);

// The Content-Type for a file by its name's ending; application/octet-stream
// for an ending not known.
std::string_view MimeType(std::string_view fileName);

// A page of the site as this server sends it: with a mark in its head that
// tells the page the hall of fame is this server, so that a page served from
// anywhere else never asks for one.
std::string MarkedAsHall(std::string html);

}  // namespace zizuvu

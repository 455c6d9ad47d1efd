#include "host/service/SiteFiles.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <utility>

#include "host/service/QueryString.h"

namespace zizuvu {

namespace fs = std::filesystem;

namespace {

// ".." steps out; a name starting with a dot is no file of the site but the
// leftovers of whoever put it there (.git, .env).
bool AnyDotName(fs::path::const_iterator from, fs::path::const_iterator to) {
  return std::any_of(from, to, [](const fs::path& part) { return part.native().starts_with('.'); });
}

bool IsCompressedCopy(std::string_view name) {
  return name.ends_with(".br") || name.ends_with(".gz");
}

// `file` where it leads, when that is a regular file under `root` (itself
// where it leads) reached through no dot name.
std::optional<fs::path> InsideSite(const std::string& root, const fs::path& file) {
  std::error_code error;
  const fs::path base = fs::canonical(root, error);
  if (error) return std::nullopt;
  const fs::path resolved = fs::canonical(file.is_absolute() ? file : base / file, error);
  if (error || !fs::is_regular_file(resolved, error)) return std::nullopt;
  const auto [baseEnd, inside] =
      std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
  if (baseEnd != base.end() || AnyDotName(inside, resolved.end())) return std::nullopt;
  return resolved;
}

}  // namespace

std::optional<std::string> SiteFile(const std::string& root, std::string_view path) {
  const std::string decoded = PercentDecode(path, false);
  if (decoded.find('\0') != std::string::npos || decoded.find('\\') != std::string::npos)
    return std::nullopt;
  fs::path relative(decoded);
  if (AnyDotName(relative.begin(), relative.end())) return std::nullopt;
  fs::path file = relative.relative_path();
  if (decoded.empty() || decoded.back() == '/') file /= "index.html";
  const std::optional<fs::path> resolved = InsideSite(root, file);
  // A compressed copy is sent only in place of its file, never as a file of its own.
  if (!resolved || IsCompressedCopy(resolved->native())) return std::nullopt;
  return resolved->string();
}

std::optional<std::string> CompressedCopy(const std::string& root, const std::string& file,
                                          std::string_view ending) {
  const std::optional<fs::path> copy = InsideSite(root, file + std::string(ending));
  if (!copy) return std::nullopt;
  // In whole seconds: brotli gives its copy the file's time without the fraction.
  const auto seconds = [](const fs::path& path, std::error_code& error) {
    return std::chrono::floor<std::chrono::seconds>(fs::last_write_time(path, error));
  };
  std::error_code error, otherError;
  if (seconds(*copy, error) < seconds(file, otherError) || error || otherError) return std::nullopt;
  return copy->string();
}

bool Compressible(std::string_view fileName) {
  constexpr std::array<std::string_view, 9> kEndings{
      ".html", ".js", ".mjs", ".wasm", ".css", ".json", ".svg", ".webmanifest", ".txt"};
  return std::any_of(kEndings.begin(), kEndings.end(),
                     [&](std::string_view ending) { return fileName.ends_with(ending); });
}

std::string_view MimeType(std::string_view fileName) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".webmanifest", "application/manifest+json"},
      {".json", "application/json"},
      {".css", "text/css; charset=utf-8"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},
      {".keys", "text/plain; charset=utf-8"},
      {".dat", "application/octet-stream"},
  }};
  for (const auto& [ending, type] : kTypes)
    if (fileName.ends_with(ending)) return type;
  return "application/octet-stream";
}

std::string MarkedAsHall(std::string html) {
  constexpr std::string_view kHead = "<head>";
  constexpr std::string_view kMark = "\n<meta name=\"zizuvu-hall\" content=\"/\">";
  const std::size_t head = html.find(kHead);
  if (head != std::string::npos) html.insert(head + kHead.size(), kMark);
  return html;
}

}  // namespace zizuvu

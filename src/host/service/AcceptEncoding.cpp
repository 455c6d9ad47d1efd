#include "host/service/AcceptEncoding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace zizuvu {

namespace {

std::string_view Trimmed(std::string_view text) {
  const auto space = [](char ch) { return ch == ' ' || ch == '\t'; };
  while (!text.empty() && space(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && space(text.back()))
    text.remove_suffix(1);
  return text;
}

bool SameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// A q value in thousandths: "0", "0.5", "1", "1.000"; none for anything else.
std::optional<int> QValue(std::string_view text) {
  if (text.empty() || text.size() > 5 || (text[0] != '0' && text[0] != '1')) return std::nullopt;
  int value = (text[0] - '0') * 1000;
  if (text.size() == 1) return value;
  if (text[1] != '.') return std::nullopt;
  int scale = 100;
  for (const char digit : text.substr(2)) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value += (digit - '0') * scale;
    scale /= 10;
  }
  if (value > 1000) return std::nullopt;
  return value;
}

// One element, "coding" or "coding;q=0.5" (other parameters make it
// unreadable): its coding and q value, none when it cannot be read.
struct Element {
  std::string_view coding;
  int q = 1000;
};
std::optional<Element> ReadElement(std::string_view text) {
  const std::size_t semicolon = text.find(';');
  Element element{Trimmed(text.substr(0, semicolon)), 1000};
  if (element.coding.empty()) return std::nullopt;
  if (semicolon == std::string_view::npos) return element;
  const std::string_view parameter = Trimmed(text.substr(semicolon + 1));
  if (parameter.size() < 2 || (parameter[0] != 'q' && parameter[0] != 'Q') || parameter[1] != '=')
    return std::nullopt;
  const std::optional<int> q = QValue(Trimmed(parameter.substr(2)));
  if (!q) return std::nullopt;
  element.q = *q;
  return element;
}

}  // namespace

Coding ChooseCoding(std::string_view acceptEncoding, OfferedCodings offered) {
  // The q value named for each of identity, gzip, br and "*"; -1 for none.
  std::array<int, 4> named{-1, -1, -1, -1};
  constexpr std::array<std::string_view, 4> kNames{"identity", "gzip", "br", "*"};
  while (!acceptEncoding.empty()) {
    const std::size_t comma = acceptEncoding.find(',');
    const std::optional<Element> element = ReadElement(acceptEncoding.substr(0, comma));
    acceptEncoding.remove_prefix(comma == std::string_view::npos ? acceptEncoding.size()
                                                                 : comma + 1);
    if (!element) continue;
    for (std::size_t k = 0; k < kNames.size(); ++k) {
      if (SameWord(element->coding, kNames[k])) named[k] = element->q;
    }
  }
  const int any = named[3];
  const auto q = [&](std::size_t k) { return named[k] >= 0 ? named[k] : any >= 0 ? any : -1; };
  // Identity not named is acceptable, but after any coding the client names.
  const int identity = named[0] >= 0 ? named[0] : any >= 0 ? any : 1;
  Coding best = Coding::Identity;
  int bestQ = identity;
  if (offered.gzip && q(1) > 0 && q(1) >= bestQ) {
    best = Coding::Gzip;
    bestQ = q(1);
  }
  if (offered.brotli && q(2) > 0 && q(2) >= bestQ) best = Coding::Brotli;
  return best;
}

std::string_view CodingName(Coding coding) {
  switch (coding) {
    case Coding::Gzip:
      return "gzip";
    case Coding::Brotli:
      return "br";
    case Coding::Identity:
      break;
  }
  return {};
}

}  // namespace zizuvu

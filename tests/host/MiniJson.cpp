/*
 * Reads a JSON text in one pass by recursive descent and builds a tree of Json values. Value looks
 * at the next character to choose a branch and calls itself for nested items, with one shared
 * position that moves only forward. Input it does not accept ends in Fail, which throws with that
 * position.
 */
#include "MiniJson.h"

#include <cstdlib>
#include <stdexcept>

namespace zizuvu::test {

namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  Json Document() {
    Json value = Value();
    Skip();
    if (pos_ != text_.size()) Fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at " + std::to_string(pos_));
  }
  void Skip() {
    while (pos_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[pos_]) != std::string_view::npos)
      ++pos_;
  }
  bool Eat(char ch) {
    // White space is skipped even when the character does not match, so callers need not skip it
    // before the next try.
    Skip();
    if (pos_ < text_.size() && text_[pos_] == ch) {
      ++pos_;
      return true;
    }
    return false;
  }
  void Expect(char ch) {
    if (!Eat(ch)) Fail(std::string("expected '") + ch + "'");
  }
  std::string String() {
    Expect('"');
    const std::size_t end = text_.find('"', pos_);
    if (end == std::string_view::npos) Fail("unterminated string");
    std::string value(text_.substr(pos_, end - pos_));
    if (value.find('\\') != std::string::npos) Fail("escape in string");
    pos_ = end + 1;
    return value;
  }
  Json Value() {
    Skip();
    if (pos_ == text_.size()) Fail("value missing");
    Json value;
    const char ch = text_[pos_];
    if (ch == '{') {
      value.type = Json::Type::Object;
      ++pos_;
      // An empty object has to be caught first: the loop requires a name, which also refuses a
      // trailing comma as in {"a":1,}.
      if (Eat('}')) return value;
      do {
        std::string name = String();
        Expect(':');
        if (!value.fields.emplace(name, Value()).second) Fail("field twice: " + name);
      } while (Eat(','));
      Expect('}');
    } else if (ch == '[') {
      value.type = Json::Type::Array;
      ++pos_;
      if (Eat(']')) return value;
      do {
        value.items.push_back(Value());
      } while (Eat(','));
      Expect(']');
    } else if (ch == '"') {
      value.type = Json::Type::String;
      value.text = String();
    } else if (text_.substr(pos_, 4) == "true" || text_.substr(pos_, 5) == "false") {
      value.type = Json::Type::Bool;
      value.boolean = text_[pos_] == 't';
      pos_ += value.boolean ? 4 : 5;
    } else {
      const std::size_t start = pos_;
      while (pos_ < text_.size() &&
             std::string_view("+-0123456789.eE").find(text_[pos_]) != std::string_view::npos) {
        ++pos_;
      }
      // null ends up here too, as n starts no known value.
      if (start == pos_) Fail("unexpected character");
      value.type = Json::Type::Number;
      value.text = std::string(text_.substr(start, pos_ - start));
      char* end = nullptr;
      value.number = std::strtod(value.text.c_str(), &end);
      // The scan above takes number characters in whatever order; for 1-2 strtod stops after the
      // 1, so the ends differ and the text is refused.
      if (end != value.text.c_str() + value.text.size()) Fail("bad number " + value.text);
    }
    return value;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

const Json& Json::operator[](const std::string& name) const {
  const auto found = fields.find(name);
  if (found == fields.end()) throw std::runtime_error("JSON: no field " + name);
  return found->second;
}

Json ParseJson(std::string_view text) {
  return Reader(text).Document();
}

}  // namespace zizuvu::test

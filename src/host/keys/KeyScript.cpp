#include "host/keys/KeyScript.h"

#include <array>
#include <limits>
#include <optional>

#include "base/ParseNumber.h"
#include "base/Quoted.h"

namespace zizuvu {

namespace {

std::optional<std::uint64_t> ParseCount(std::string_view text) {
  return ParseWholeNumber<std::uint64_t>(text, 0, std::numeric_limits<std::uint64_t>::max());
}

bool IsSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\r';
}

// Splits a line into words, one at a time; a word in double quotes may hold
// spaces, \" and \\. `#` at the start of a word outside quotes begins a
// comment.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : line_(line) {}

  struct Word {
    std::string text;
    bool quoted = false;
  };

  // False at the end of the line; sets `error` on a malformed word.
  bool Next(Word& word, std::string& error) {
    if (!SkipSpace()) return false;
    if (line_[pos_] != '"') return NextPlain(word);
    word.text.clear();
    word.quoted = true;
    ++pos_;
    while (pos_ < line_.size() && line_[pos_] != '"') {
      char ch = line_[pos_++];
      if (ch == '\\') {
        if (pos_ == line_.size() || (line_[pos_] != '"' && line_[pos_] != '\\')) {
          error = "unknown escape in string (use \\\" or \\\\)";
          return false;
        }
        ch = line_[pos_++];
      }
      word.text += ch;
    }
    if (pos_ == line_.size()) {
      error = "string has no closing quote";
      return false;
    }
    ++pos_;
    if (pos_ < line_.size() && !IsSpace(line_[pos_]) && line_[pos_] != '#') {
      error = "text after closing quote";
      return false;
    }
    return true;
  }

  // The next word up to a space, quotes and all (key names: `"` is a key).
  bool NextPlain(Word& word) {
    if (!SkipSpace()) return false;
    const std::size_t start = pos_;
    while (pos_ < line_.size() && !IsSpace(line_[pos_]))
      ++pos_;
    word.text.assign(line_.substr(start, pos_ - start));
    word.quoted = false;
    return true;
  }

 private:
  // False when only spaces or a comment are left.
  bool SkipSpace() {
    while (pos_ < line_.size() && IsSpace(line_[pos_]))
      ++pos_;
    return pos_ < line_.size() && line_[pos_] != '#';
  }

  std::string_view line_;
  std::size_t pos_ = 0;
};

// The keys of `key NAME...`, read one word at a time so that a long line
// costs no more than its keys.
bool ParseKeys(LineReader& reader, ScriptCommand& command, std::vector<Key>& keys,
               std::string& error) {
  command.kind = ScriptCommand::Kind::Type;
  command.first = static_cast<std::uint32_t>(keys.size());
  LineReader::Word word;
  while (reader.NextPlain(word)) {
    Key key;
    if (!ParseKeyName(word.text, key)) {
      error = "unknown key " + Quoted(word.text);
      return false;
    }
    keys.push_back(key);
    ++command.count;
  }
  if (command.count == 0) error = "usage: key NAME...";
  return error.empty();
}

// Whether a line holds a command: anything but spaces and a comment.
bool HoldsCommand(std::string_view line) {
  for (const char ch : line) {
    if (!IsSpace(ch)) return ch != '#';
  }
  return false;
}

// The words after a command other than `key`: none of those commands takes
// more than two, so a third is read only to tell that it is one too many.
struct Arguments {
  std::array<LineReader::Word, 3> words;
  std::size_t count = 0;

  bool Read(LineReader& reader, std::string& error) {
    while (count < words.size() && reader.Next(words[count], error))
      ++count;
    return error.empty();
  }

  // Whether there are `low` to `high` of them; else `error` is the usage.
  bool Want(std::size_t low, std::size_t high, std::string_view usage, std::string& error) const {
    if (count >= low && count <= high) return true;
    error = "usage: " + std::string(usage);
    return false;
  }
};

bool ParseText(Arguments& arguments, ScriptCommand& command, KeyScript& script,
               std::string& error) {
  if (!arguments.Want(1, 1, "text \"STRING\"", error)) return false;
  const LineReader::Word& text = arguments.words[0];
  if (!text.quoted) {
    error = "text needs a string in double quotes";
    return false;
  }
  command.kind = ScriptCommand::Kind::Type;
  command.first = static_cast<std::uint32_t>(script.keys.size());
  command.count = static_cast<std::uint32_t>(text.text.size());
  for (const char ch : text.text)
    script.keys.push_back(Key::Char(static_cast<std::uint8_t>(ch)));
  return true;
}

bool ParseWait(const Arguments& arguments, ScriptCommand& command, std::string& error) {
  if (!arguments.Want(1, 2, "wait MOMENT [N]", error)) return false;
  const auto& words = arguments.words;
  command.kind = ScriptCommand::Kind::Wait;
  if (!ParseMoment(words[0].text, command.moment)) {
    error = "unknown moment " + Quoted(words[0].text);
    return false;
  }
  command.number = 1;
  if (arguments.count == 2) {
    const auto times = ParseCount(words[1].text);
    if (!times || *times == 0) {
      error = "bad count " + Quoted(words[1].text) + " (a whole number from 1)";
      return false;
    }
    command.number = *times;
  }
  return true;
}

// `sleep MS` and `at US`.
bool ParseTime(std::string_view name, const Arguments& arguments, ScriptCommand& command,
               std::string& error) {
  const bool sleep = name == "sleep";
  if (!arguments.Want(1, 1, sleep ? "sleep MS" : "at US", error)) return false;
  const auto value = ParseCount(arguments.words[0].text);
  if (!value) {
    error = "bad " + std::string(sleep ? "milliseconds " : "microseconds ") +
            Quoted(arguments.words[0].text);
    return false;
  }
  command.kind = sleep ? ScriptCommand::Kind::Sleep : ScriptCommand::Kind::At;
  command.number = *value;
  return true;
}

// `shot FILE` and `state FILE`.
bool ParseFile(const std::string& name, Arguments& arguments, ScriptCommand& command,
               KeyScript& script, std::string& error) {
  if (!arguments.Want(1, 1, name + " FILE", error)) return false;
  if (arguments.words[0].text.empty()) {
    error = "empty file name";
    return false;
  }
  command.kind = name == "shot" ? ScriptCommand::Kind::Shot : ScriptCommand::Kind::State;
  command.first = static_cast<std::uint32_t>(script.files.size());
  script.files.push_back(std::move(arguments.words[0].text));
  return true;
}

// The command `name` with its arguments from `reader`, any but `key`.
bool ParseCommand(const std::string& name, LineReader& reader, ScriptCommand& command,
                  KeyScript& script, std::string& error) {
  Arguments arguments;
  if (!arguments.Read(reader, error)) return false;
  if (name == "text") return ParseText(arguments, command, script, error);
  if (name == "wait") return ParseWait(arguments, command, error);
  if (name == "sleep" || name == "at") return ParseTime(name, arguments, command, error);
  if (name == "shot" || name == "state") return ParseFile(name, arguments, command, script, error);
  if (name == "break" || name == "quit") {
    if (!arguments.Want(0, 0, name, error)) return false;
    command.kind = name == "break" ? ScriptCommand::Kind::Break : ScriptCommand::Kind::Quit;
    return true;
  }
  error = "unknown command " + Quoted(name);
  return false;
}

bool ParseLine(std::string_view line, int number, KeyScript& script, std::string& error) {
  LineReader reader(line);
  LineReader::Word first;
  if (!reader.Next(first, error)) return error.empty();
  if (first.quoted) {
    error = "a line must start with a command";
    return false;
  }
  ScriptCommand command;
  command.line = number;
  const bool parsed = first.text == "key"
                          ? ParseKeys(reader, command, script.keys, error)
                          : ParseCommand(first.text, reader, command, script, error);
  if (!parsed) return false;
  script.commands.push_back(command);
  return true;
}

// Calls `each` with every line of `text` and its number, from 1, until it
// returns false; whether every line was taken.
template <typename Each>
bool ForEachLine(std::string_view text, Each each) {
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (!each(text.substr(start, end - start), ++number)) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

bool ParseKeyScript(std::string_view text, KeyScript& script, ScriptError& error) {
  script = {};
  // The commands are counted first, so that a long script takes no more
  // room than its commands need.
  std::size_t commands = 0;
  ForEachLine(text, [&](std::string_view line, int) {
    commands += HoldsCommand(line) ? 1 : 0;
    return true;
  });
  script.commands.reserve(commands);
  return ForEachLine(text, [&](std::string_view line, int number) {
    std::string message;
    if (ParseLine(line, number, script, message)) return true;
    error = {number, message};
    return false;
  });
}

}  // namespace zizuvu

/*
 * Parses the text of a key script into a list of commands. ParseKeyScript cuts the text into
 * lines, ParseLine has LineReader split each into words and builds at most one command from them,
 * and ParseKeyName turns the words of a key command into keys. Parsing stops at the first bad
 * line, whose number is reported with the message.
 */
#include "host/KeyScript.h"

#include <array>
#include <optional>

namespace zizuvu {

namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

// Matched without regard to case. A name that KeyRecorder writes must be found here for its
// recordings to replay.
constexpr std::array<NamedKey, 25> kNamedKeys = {{
    {"Enter", Key::Char(13)},     {"Esc", Key::Char(27)},     {"Backspace", Key::Char(8)},
    {"Tab", Key::Char(9)},        {"Space", Key::Char(32)},   {"Left", Key::Extended(75)},
    {"Right", Key::Extended(77)}, {"Up", Key::Extended(72)},  {"Down", Key::Extended(80)},
    {"Home", Key::Extended(71)},  {"End", Key::Extended(79)}, {"PgUp", Key::Extended(73)},
    {"PgDn", Key::Extended(81)},  {"Ins", Key::Extended(82)}, {"Del", Key::Extended(83)},
    {"F1", Key::Extended(59)},    {"F2", Key::Extended(60)},  {"F3", Key::Extended(61)},
    {"F4", Key::Extended(62)},    {"F5", Key::Extended(63)},  {"F6", Key::Extended(64)},
    {"F7", Key::Extended(65)},    {"F8", Key::Extended(66)},  {"F9", Key::Extended(67)},
    {"F10", Key::Extended(68)},
}};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only, whatever the locale; other bytes must match exactly.
    auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::optional<std::uint64_t> ParseCount(std::string_view text) {
  // Eighteen digits stay below 10^18, so the sum cannot overflow 64 bits. Leading zeros count
  // towards the limit.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::uint64_t value = 0;
  for (const char ch : text) {
    // Signs, spaces and decimal points are refused too.
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(ch - '0');
  }
  return value;
}

bool IsSpace(char ch) {
  // The carriage return counts as a space, so lines that end in CR LF parse like those that end in
  // LF.
  return ch == ' ' || ch == '\t' || ch == '\r';
}

// Splits a line into words; a word in double quotes may hold spaces, \" and
// \\. `#` at the start of a word outside quotes begins a comment.
class LineReader {
 public:
  // Keeps a view, so the line's text must outlive the reader.
  explicit LineReader(std::string_view line) : line_(line) {}

  struct Word {
    std::string text;
    // Kept because the commands differ: text demands a quoted string, while key and the command
    // name itself refuse one.
    bool quoted = false;
  };

  // False at the end of the line; sets `error` on a malformed word.
  bool Next(Word& word, std::string& error) {
    while (pos_ < line_.size() && IsSpace(line_[pos_]))
      ++pos_;
    if (pos_ == line_.size() || line_[pos_] == '#') return false;
    word = {};
    if (line_[pos_] != '"') {
      // Inside an unquoted word, quotes and '#' are ordinary characters.
      while (pos_ < line_.size() && !IsSpace(line_[pos_]))
        word.text += line_[pos_++];
      return true;
    }
    word.quoted = true;
    ++pos_;
    while (pos_ < line_.size() && line_[pos_] != '"') {
      char ch = line_[pos_++];
      if (ch == '\\') {
        // A backslash may be the last character of the line, so the end is tested before the next
        // character is read.
        if (pos_ == line_.size() || (line_[pos_] != '"' && line_[pos_] != '\\')) {
          error = "unknown escape in string (use \\\" or \\\\)";
          return false;
        }
        ch = line_[pos_++];
      }
      word.text += ch;
    }
    // The loop stops at the closing quote or at the end of the line; this tells which.
    if (pos_ == line_.size()) {
      error = "string has no closing quote";
      return false;
    }
    ++pos_;
    // Refuses "a"b rather than splitting it in two. A '#' may follow the quote directly and is
    // found as a comment by the next call.
    if (pos_ < line_.size() && !IsSpace(line_[pos_]) && line_[pos_] != '#') {
      error = "text after closing quote";
      return false;
    }
    return true;
  }

 private:
  std::string_view line_;
  std::size_t pos_ = 0;
};

// Appends one command, or none for a blank or comment line, which also succeeds. On failure the
// list is unchanged.
bool ParseLine(std::string_view line, int number, std::vector<ScriptCommand>& commands,
               std::string& error) {
  LineReader reader(line);
  std::vector<LineReader::Word> words;
  LineReader::Word word;
  while (reader.Next(word, error))
    words.push_back(word);
  // Next returns false both at the end of the line and on a bad word, so the message tells them
  // apart. It must therefore be empty when ParseLine is called.
  if (!error.empty()) return false;
  if (words.empty()) return true;
  if (words[0].quoted) {
    error = "a line must start with a command";
    return false;
  }

  const std::string& name = words[0].text;
  const std::size_t arguments = words.size() - 1;
  ScriptCommand command;
  command.line = number;
  // Tests the number of words after the command against both bounds, inclusive, and sets the usage
  // message itself on failure.
  auto wantArguments = [&](std::size_t low, std::size_t high, std::string_view usage) {
    if (arguments >= low && arguments <= high) return true;
    error = "usage: " + std::string(usage);
    return false;
  };

  if (name == "key") {
    // SIZE_MAX leaves the number of keys open.
    if (!wantArguments(1, SIZE_MAX, "key NAME...")) return false;
    command.kind = ScriptCommand::Kind::Type;
    for (std::size_t i = 1; i < words.size(); ++i) {
      Key key;
      if (words[i].quoted || !ParseKeyName(words[i].text, key)) {
        error = "unknown key '" + words[i].text + "'";
        return false;
      }
      command.keys.push_back(key);
    }
  } else if (name == "text") {
    if (!wantArguments(1, 1, "text \"STRING\"")) return false;
    if (!words[1].quoted) {
      error = "text needs a string in double quotes";
      return false;
    }
    command.kind = ScriptCommand::Kind::Type;
    // Each byte becomes one key, so a character that takes two bytes in UTF-8 is typed as two
    // keys. An empty string gives a command without keys.
    for (const char ch : words[1].text) {
      command.keys.push_back(Key::Char(static_cast<std::uint8_t>(ch)));
    }
  } else if (name == "wait") {
    if (!wantArguments(1, 2, "wait MOMENT [N]")) return false;
    command.kind = ScriptCommand::Kind::Wait;
    if (!ParseMoment(words[1].text, command.moment)) {
      error = "unknown moment '" + words[1].text + "'";
      return false;
    }
    // Without a count, the command waits for the moment once.
    command.number = 1;
    if (arguments == 2) {
      const auto times = ParseCount(words[2].text);
      if (!times || *times == 0) {
        error = "bad count '" + words[2].text + "' (a whole number from 1)";
        return false;
      }
      command.number = *times;
    }
  } else if (name == "sleep" || name == "at") {
    // The two share their parsing but not their unit: sleep counts milliseconds and at counts
    // microseconds. The number is stored as written, and the kind tells which it is.
    const bool sleep = name == "sleep";
    if (!wantArguments(1, 1, sleep ? "sleep MS" : "at US")) return false;
    const auto value = ParseCount(words[1].text);
    if (!value) {
      error = "bad " + std::string(sleep ? "milliseconds" : "microseconds") + " '" + words[1].text +
              "'";
      return false;
    }
    command.kind = sleep ? ScriptCommand::Kind::Sleep : ScriptCommand::Kind::At;
    command.number = *value;
  } else if (name == "shot" || name == "state") {
    if (!wantArguments(1, 1, name + " FILE")) return false;
    if (words[1].text.empty()) {
      error = "empty file name";
      return false;
    }
    command.kind = name == "shot" ? ScriptCommand::Kind::Shot : ScriptCommand::Kind::State;
    command.file = words[1].text;
  } else if (name == "break" || name == "quit") {
    if (!wantArguments(0, 0, name)) return false;
    command.kind = name == "break" ? ScriptCommand::Kind::Break : ScriptCommand::Kind::Quit;
  } else {
    error = "unknown command '" + name + "'";
    return false;
  }
  commands.push_back(std::move(command));
  return true;
}

}  // namespace

bool ParseKeyName(std::string_view name, Key& key) {
  // A single printable character stands for itself, case kept: 5 is the digit's key, while <5> is
  // character code 5. A space needs its name.
  if (name.size() == 1) {
    const auto ch = static_cast<std::uint8_t>(name[0]);
    if (ch <= 32 || ch >= 127) return false;
    key = Key::Char(ch);
    return true;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (EqualIgnoringCase(name, named.name)) {
      key = named.key;
      return true;
    }
  }
  // Six characters are the prefix and one letter. Either case gives the same code: Ctrl+C and
  // ctrl+c are both 3.
  if (name.size() == 6 && EqualIgnoringCase(name.substr(0, 5), "Ctrl+")) {
    const char letter = name[5];
    if (letter >= 'A' && letter <= 'Z')
      key = Key::Char(static_cast<std::uint8_t>(letter - 'A' + 1));
    else if (letter >= 'a' && letter <= 'z')
      key = Key::Char(static_cast<std::uint8_t>(letter - 'a' + 1));
    else
      return false;
    return true;
  }
  // A code in angle brackets reaches the characters without a name, such as <200>. The least
  // length of 3 rules out an empty pair.
  if (name.size() >= 3 && name.front() == '<' && name.back() == '>') {
    const auto code = ParseCount(name.substr(1, name.size() - 2));
    if (!code || *code < 1 || *code > 255) return false;
    key = Key::Char(static_cast<std::uint8_t>(*code));
    return true;
  }
  return false;
}

bool ParseKeyScript(std::string_view text, KeyScript& script, ScriptError& error) {
  // Old commands go first. After a failure the script still holds the commands of the lines before
  // the bad one.
  script.commands.clear();
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack a newline. When the text ends with one, no empty line is parsed after
    // it.
    if (end == std::string_view::npos) end = text.size();
    // Blank and comment lines count too, so the number agrees with a text editor's.
    ++number;
    std::string message;
    if (!ParseLine(text.substr(start, end - start), number, script.commands, message)) {
      error = {number, message};
      return false;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace zizuvu

/*
 * Writes the keys, breaks and screenshots of a run as key script lines under their virtual times.
 * Until Open has opened a file, the event calls write nothing. They share last_ through At, so
 * events at one time need one time line, and each flushes, so that little is lost if the program
 * dies.
 */
#include "host/KeyRecorder.h"

#include <array>
#include <string_view>

namespace zizuvu {

namespace {

struct Named {
  Key key;
  std::string_view name;
};

// Each name here must also stand in kNamedKeys of KeyScript.cpp, or a recording that uses it would
// not parse.
constexpr std::array<Named, 25> kNames = {{
    {Key::Char(13), "Enter"},     {Key::Char(27), "Esc"},     {Key::Char(8), "Backspace"},
    {Key::Char(9), "Tab"},        {Key::Char(32), "Space"},   {Key::Extended(75), "Left"},
    {Key::Extended(77), "Right"}, {Key::Extended(72), "Up"},  {Key::Extended(80), "Down"},
    {Key::Extended(71), "Home"},  {Key::Extended(79), "End"}, {Key::Extended(73), "PgUp"},
    {Key::Extended(81), "PgDn"},  {Key::Extended(82), "Ins"}, {Key::Extended(83), "Del"},
    {Key::Extended(59), "F1"},    {Key::Extended(60), "F2"},  {Key::Extended(61), "F3"},
    {Key::Extended(62), "F4"},    {Key::Extended(63), "F5"},  {Key::Extended(64), "F6"},
    {Key::Extended(65), "F7"},    {Key::Extended(66), "F8"},  {Key::Extended(67), "F9"},
    {Key::Extended(68), "F10"},
}};

bool IsLetterOrDigit(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool KeyRecorder::Open(const std::string& path, const RecordingStart& start) {
  out_.open(path, std::ios::out | std::ios::trunc);
  if (!out_) return false;
  out_ << "# zizuvu key recording: replay with zizuvu --headless --seed " << start.seed;
  // The default rate of 120 is left out of the replay command.
  if (start.framesPerSecond != 120) out_ << " --fps " << start.framesPerSecond;
  out_ << " --keys FILE\n" << StartLines(start);
  out_.flush();
  // Tested after the flush, so a failed write of the opening lines counts too.
  return static_cast<bool>(out_);
}

std::string KeyRecorder::NameOf(Key key) {
  // The table goes first: 13, 8 and 9 would otherwise come out as Ctrl+M, Ctrl+H and Ctrl+I.
  for (const Named& named : kNames) {
    if (named.key == key) return std::string(named.name);
  }
  if (key.character == 0) return {};
  if (IsLetterOrDigit(key.character)) return std::string(1, static_cast<char>(key.character));
  // Code 3 gives 'A' + 3 - 1, which is Ctrl+C.
  if (key.character >= 1 && key.character <= 26) {
    return "Ctrl+" + std::string(1, static_cast<char>('A' + key.character - 1));
  }
  // Punctuation goes by number: '#' becomes <35>, which cannot begin a comment in the script.
  return "<" + std::to_string(key.character) + ">";
}

void KeyRecorder::At(std::uint64_t t_us) {
  // As last_ starts at 0, events at time 0 get no time line.
  if (t_us != last_) out_ << "at " << t_us << "\n";
  last_ = t_us;
}

void KeyRecorder::Keys(std::uint64_t t_us, const Key* keys, int count) {
  if (!IsOpen() || count == 0) return;
  At(t_us);
  out_ << "key";
  for (int i = 0; i < count; ++i)
    out_ << ' ' << NameOf(keys[i]);
  out_ << "\n";
  out_.flush();
}

void KeyRecorder::Break(std::uint64_t t_us) {
  if (!IsOpen()) return;
  At(t_us);
  out_ << "break\n";
  out_.flush();
}

void KeyRecorder::Shot(std::uint64_t t_us, const std::string& file) {
  if (!IsOpen()) return;
  At(t_us);
  out_ << "shot \"" << file << "\"\n";
  out_.flush();
}

void KeyRecorder::End(const RecordingEnd& end) {
  if (!IsOpen()) return;
  At(end.t_us);
  out_ << "quit\n" << EndLines(end);
  out_.flush();
}

}  // namespace zizuvu

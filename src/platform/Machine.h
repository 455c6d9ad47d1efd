#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/DirtyRegion.h"
#include "platform/FileService.h"
#include "platform/Graphics.h"
#include "platform/Host.h"
#include "platform/Keyboard.h"
#include "platform/Moment.h"
#include "platform/Speaker.h"
#include "platform/VideoMode.h"

namespace zizuvu {

// The places where the game holds its pace in real time; the original ran
// them as fast as the machine went.
enum class Pace {
  Frame,       // one play frame
  TitleCycle,  // one colour cycle of the title's letter boxes
  SirenStep,   // one tone setting of the name-entry siren
};
inline constexpr int kPaceCount = 3;

struct Pacing {
  int framesPerSecond = 120;
  std::uint64_t titleCycleMicroseconds = 700'000;
  std::uint64_t sirenStepMicroseconds = 166;  // 12,040 steps: about two seconds
};

// The whole emulated PC: clock, keyboard, speaker, graphics, text console and
// the disk, which is `dataDirectory` (the current directory unless the host
// names another). A test makes a fresh one in one line: `Machine machine{host};`.
class Machine {
 public:
  explicit Machine(Host& host, Pacing pacing = {}, std::string dataDirectory = ".");
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Host& host;
  Pacing pacing;
  Clock clock;
  Keyboard keyboard;
  Speaker speaker{*this};
  Graphics graph{*this};
  Console console{*this};
  FileService files;
  VideoMode video = VideoMode::Text;
  // A host that redraws only what changed sets trackChanges; the machine then
  // keeps `changes`, the graphics pixels changed since the host last looked.
  bool trackChanges = false;
  DirtyRegion changes;
  bool textChanged = true;  // the text screen changed since the host last looked

  // Holds the game to its real-time pace: virtual time moves on to one period
  // after the previous pacing point of the same kind, if it is not there yet.
  void PacePoint(Pace pace);
  void Signal(Moment moment) { host.OnMoment(*this, moment); }

  // Ends the program: the message goes to the text screen and to standard
  // output, and the host's entry point returns `exitCode`.
  [[noreturn]] void Stop(std::string_view message, int exitCode);

 private:
  std::uint64_t PeriodOf(Pace pace) const;

  std::array<std::uint64_t, kPaceCount> lastPace_{};
};

}  // namespace zizuvu

#pragma once

#include <string_view>

namespace zizuvu {

// Points in the game's flow that a host may wait for, trace or count.
enum class Moment {
  Intro,    // the intro waits for the speed key
  Title,    // the title screen is drawn and its colour cycles begin
  Game,     // a game begins
  Demo,     // a demo begins
  Level,    // a level has been drawn
  Serve,    // a ball has been served; the first frame comes next
  Frame,    // a play frame has ended
  Brick,    // a brick was removed
  Bounce,   // the ball bounced off something other than a brick
  Lost,     // a ball was lost
  Cleared,  // a level was cleared
  Pause,    // the pause panel waits for a key
  Name,     // name entry waits for a key
  Saved,    // HIGH.DAT was written
  KeyWait,  // the program waits for a key and none is waiting
};

inline constexpr int kMomentCount = static_cast<int>(Moment::KeyWait) + 1;

std::string_view MomentName(Moment moment);
bool ParseMoment(std::string_view name, Moment& moment);

}  // namespace zizuvu

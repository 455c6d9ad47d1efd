#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/client/HallPlayer.h"
#include "host/client/Submission.h"
#include "host/output/GameEndCut.h"
#include "host/output/KeyRecorder.h"
#include "platform/Moment.h"

namespace zizuvu {

struct Game;

// The window's offer to send each game that ends to the hall of fame: the
// game's recording is saved in the recordings directory, a question naming
// the player it goes under waits for the player's next key, and Y sends it
// on a thread of its own; the answer comes back as a notice. Nothing is sent
// without that Y.
class HallOffer {
 public:
  // How long the question stands (and shows); a key after that goes to the game.
  static constexpr std::uint64_t kAskSeconds = 20;

  // `recorder` keeps the session's text; games are saved in `directory` and
  // sent under `playerName` ("" for none) and the key kept at `keyPath`.
  HallOffer(std::string url, const KeyRecorder& recorder, std::string directory,
            std::string playerName, std::string keyPath);
  // Waits a little for a submission still under way, then leaves it.
  ~HallOffer();
  HallOffer(const HallOffer&) = delete;
  HallOffer& operator=(const HallOffer&) = delete;

  void OnMoment(Moment moment) { cut_.OnMoment(moment); }
  // Where the host takes its events, at wall time `wall`: when a game has
  // ended, saves it and gives the question to show.
  std::optional<std::string> AtEvents(const Game& game, std::uint64_t wall);
  // Whether the next key answers the question.
  bool Asking(std::uint64_t wall) const { return asked_ && wall < askedUntil_; }
  // The player's answer: sends the game or not; what to show.
  std::string Answer(bool send);
  // What a submission came back with, once one has.
  std::optional<std::string> TakeResult();

 private:
  struct Sending {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Submission> result;
  };

  std::string url_;
  std::string directory_;
  std::string playerName_;
  std::string keyPath_;
  // Shared with the threads that send, which may outlive the offer.
  std::shared_ptr<HallPlayer> player_;
  GameEndCut cut_;
  std::string game_;   // the recording of the game asked about
  std::string saved_;  // where it was saved, or "" when it could not be
  bool asked_ = false;
  std::uint64_t askedUntil_ = 0;
  std::vector<std::shared_ptr<Sending>> sending_;
};

// The question the window asks when a game has ended, naming who it goes
// under: the player's name, else the player of the key kept, else no one.
std::string OfferQuestion(const std::string& playerName, bool hasKey);

// `utf8` as the host line shows it, in code page 437: a character that it
// lacks shows as '?'.
std::string OnHostLine(std::string_view utf8);

// $XDG_DATA_HOME/zizuvu/recordings (~/.local/share/zizuvu/recordings);
// empty without HOME.
std::string RecordingsDirectory(const char* xdgDataHome, const char* home);

}  // namespace zizuvu

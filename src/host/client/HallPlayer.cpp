#include "host/client/HallPlayer.h"

#include <utility>

#include "host/client/PlayerKey.h"

namespace zizuvu {

HallPlayer::HallPlayer(std::string name, std::string keyPath)
    : name_(std::move(name)), keyPath_(std::move(keyPath)) {}

Submission HallPlayer::Submit(std::string_view url, std::string_view text,
                              const SubmitLimits& limits, std::string& note) {
  const std::lock_guard lock(mutex_);
  note.clear();
  // Another program of the player's may have been given a key meanwhile.
  if (key_.empty()) key_ = ReadPlayerKey(keyPath_).value_or("");
  Submission submission = SubmitRecording(url, text, limits, {name_, key_});
  if (!key_.empty() || submission.playerKey.empty()) return submission;
  key_ = submission.playerKey;
  const std::string who = submission.player ? submission.player->name : name_;
  if (keyPath_.empty()) {
    note = "zizuvu: the player key for " + who +
           " is kept for this run only (no HOME to keep it under)";
  } else if (const std::string why = WritePlayerKey(keyPath_, key_); !why.empty()) {
    note = "zizuvu: cannot keep the player key for " + who + " in " + keyPath_ + " (" + why +
           "); it holds for this run only";
  } else {
    note = "zizuvu: the player key for " + who + " is kept in " + keyPath_ +
           "; it ties your next games to " + who;
  }
  return submission;
}

}  // namespace zizuvu

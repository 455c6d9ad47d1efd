#include "host/sdl/HallOffer.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <thread>
#include <utility>

#include "host/client/PlayerKey.h"
#include "host/desktop/DataDirectory.h"
#include "host/sdl/KeyMap.h"
#include "host/sdl/StampedName.h"
#include "platform/FileWriter.h"

namespace zizuvu {

namespace {

// How long the end of the program waits for a submission under way.
constexpr auto kLastWait = std::chrono::seconds(5);

// Saves `text` as a new file in `directory`; its path, or "" after saying why not.
std::string SaveGame(const std::string& directory, const std::string& text) {
  std::string error;
  std::error_code code;
  if (directory.empty()) {
    error = "no HOME to keep it under";
  } else if (std::filesystem::create_directories(directory, code); code) {
    error = code.message();
  } else {
    const std::string path =
        ClaimStampedName(directory, "%Y%m%d-%H%M%S", std::time(nullptr), ".keys", error);
    if (!path.empty()) {
      const FileStatus status = WriteWholeFile(path, text);
      // An empty status means success; a filled one holds the error.
      if (!status) return path;
      error = FileErrorText(*status);
    }
  }
  std::cerr << "zizuvu: cannot keep the game's recording in " << directory << " (" << error
            << ")\n";
  return {};
}

}  // namespace

HallOffer::HallOffer(std::string url, const KeyRecorder& recorder, std::string directory,
                     std::string playerName, std::string keyPath)
    : url_(std::move(url)),
      directory_(std::move(directory)),
      playerName_(std::move(playerName)),
      keyPath_(std::move(keyPath)),
      player_(std::make_shared<HallPlayer>(playerName_, keyPath_)),
      cut_(recorder) {}

HallOffer::~HallOffer() {
  // One deadline serves all submissions, so three still under way hold up the end by about 5
  // seconds together, not 15.
  const auto until = std::chrono::steady_clock::now() + kLastWait;
  for (const auto& sending : sending_) {
    std::unique_lock lock(sending->mutex);
    sending->done.wait_until(lock, until, [&] { return sending->result.has_value(); });
  }
}

std::optional<std::string> HallOffer::AtEvents(const Game& game, std::uint64_t wall) {
  auto text = cut_.AtEvents(game);
  if (!text) return std::nullopt;
  game_ = std::move(*text);
  saved_ = SaveGame(directory_, game_);
  if (!saved_.empty()) std::cerr << "zizuvu: game recorded in " << saved_ << "\n";
  asked_ = true;
  askedUntil_ = wall + kAskSeconds * 1'000'000;
  return OnHostLine(OfferQuestion(playerName_, ReadPlayerKey(keyPath_).has_value()));
}

std::string HallOffer::Answer(bool send) {
  asked_ = false;
  if (!send) {
    return saved_.empty()
               ? "Not sent"
               : "Not sent; kept as " + std::filesystem::path(saved_).filename().string();
  }
  auto sending = std::make_shared<Sending>();
  sending_.push_back(sending);
  // The thread owns what it needs: it may outlive this offer at the program's end.
  std::thread([sending, player = player_, url = url_, text = std::move(game_)] {
    std::string note;
    Submission result = player->Submit(url, text, {}, note);
    if (!note.empty()) std::cerr << note << "\n";
    const std::lock_guard lock(sending->mutex);
    sending->result = std::move(result);
    sending->done.notify_all();
  }).detach();
  return "Sending the game to the hall of fame...";
}

std::optional<std::string> HallOffer::TakeResult() {
  for (auto it = sending_.begin(); it != sending_.end(); ++it) {
    std::optional<Submission> result;
    {
      const std::lock_guard lock((*it)->mutex);
      result = (*it)->result;
    }
    if (!result) continue;
    sending_.erase(it);
    return OnHostLine(SubmissionNotice(*result));
  }
  return std::nullopt;
}

std::string OfferQuestion(const std::string& playerName, bool hasKey) {
  if (!playerName.empty())
    return "Hall of fame: send as " + playerName + "? Y sends, other keys skip";
  if (hasKey) return "Hall of fame: send under your player key? Y sends, other keys skip";
  return "Hall of fame: send anonymously? Y sends; player-name in zizuvu.conf names you";
}

std::string OnHostLine(std::string_view utf8) {
  std::string shown;
  while (!utf8.empty()) {
    char32_t codePoint = 0;
    const auto character =
        NextCodePoint(utf8, codePoint) ? Cp437FromCodePoint(codePoint) : std::nullopt;
    shown += character ? static_cast<char>(*character) : '?';
  }
  return shown;
}

std::string RecordingsDirectory(const char* xdgDataHome, const char* home) {
  const std::string base = XdgBaseDirectory(xdgDataHome, home, ".local/share");
  return base.empty() ? base : base + "/zizuvu/recordings";
}

}  // namespace zizuvu

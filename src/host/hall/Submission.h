#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "host/hall/SubmittingPlayer.h"
#include "host/hall/WriteHealth.h"
#include "host/replay/ReplayChild.h"
#include "host/service/Reply.h"
#include "host/store/Store.h"

namespace zizuvu {

// The most a submitted recording may hold.
inline constexpr std::size_t kMostRecordingBytes = std::size_t{1} << 20;

// What refuses a recording before any replay: one recorded by a version
// that is neither this server's nor one of `otherVersions` (409, naming the
// recording's and the server's), or whose version line names no version
// (400). None when it may be replayed.
std::optional<Reply> RefuseBeforeReplay(std::string_view text,
                                        std::span<const std::string> otherVersions = {});

using Replayer = std::function<ChildReplay(std::string_view text)>;

// Replays the recording and stores its run: 201 with the new run, 200 with
// the one stored before from the same recording; 400 for what is no
// recording, 422 for one that does not replay the same, 503 with Retry-After
// when the replay or the store is out of reach or cannot write (a full
// disk), each such failure logged and told to `health`, or when the replay
// was stopped with the server. `now` is the run's date, in Unix seconds;
// `steadyNow` the time for `health`. The run is `player`'s, as the store
// makes of the claim.
Reply SubmitRecording(std::string_view text, Store& store, const Replayer& replay, std::int64_t now,
                      WriteHealth& health, double steadyNow, const SubmittingPlayer& player = {});

// The run the recording's replay shows, received at `now`, ready to store;
// or, as SubmitRecording would answer, why not.
std::variant<NewRun, Reply> ReplayedRun(std::string_view text, const Replayer& replay,
                                        std::int64_t now, WriteHealth& health);

// Stores the replayed `run` as SubmitRecording does, and answers as it does:
// with the run's player, if it has one, and `madeKey`, the key the hall made
// for a new player, if it made one.
Reply StoreRun(const NewRun& run, Store& store, WriteHealth& health, double steadyNow,
               const std::optional<std::string>& madeKey = std::nullopt);

}  // namespace zizuvu

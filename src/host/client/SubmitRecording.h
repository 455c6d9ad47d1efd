#pragma once

#include <string>
#include <string_view>

#include "host/client/SentPlayer.h"
#include "host/client/Submission.h"

namespace zizuvu {

// The largest recording a hall of fame takes.
inline constexpr std::size_t kMostSubmittedBytes = 1024 * 1024;

// How long a submission may take, in milliseconds, and how much of the
// answer is read: a hall's answers are short.
struct SubmitLimits {
  long connectMs = 10'000;
  long totalMs = 60'000;
  std::size_t mostAnswerBytes = 64 * 1024;
};

// POSTs the recording `text` to {url}/api/v1/runs, with the headers that
// claim `player` when it names one, and reads the answer. No cookies;
// redirects only to the same scheme. Safe to call from any thread.
Submission SubmitRecording(std::string_view url, std::string_view text,
                           const SubmitLimits& limits = {}, const SentPlayer& player = {});

}  // namespace zizuvu

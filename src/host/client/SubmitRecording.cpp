#include "host/client/SubmitRecording.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <vector>

#include "host/options/HallUrl.h"

namespace zizuvu {

namespace {

struct Answer {
  std::string body;
  std::string retryAfter;
  std::size_t most = 0;
  bool tooLong = false;
};

std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* to) {
  Answer& answer = *static_cast<Answer*>(to);
  const std::size_t bytes = size * count;
  // Checked before appending, so the body never grows past the limit, however much the server
  // sends. An answer of exactly that length is accepted.
  if (answer.body.size() + bytes > answer.most) {
    answer.tooLong = true;
    return 0;  // ends the transfer
  }
  answer.body.append(data, bytes);
  return bytes;
}

// libcurl passes one header line at a time, with its line ending. The count returned must equal
// the count received, or the transfer is aborted, so lines of no interest are also reported as
// taken.
std::size_t TakeHeader(char* data, std::size_t size, std::size_t count, void* to) {
  Answer& answer = *static_cast<Answer*>(to);
  std::string_view line(data, size * count);
  constexpr std::string_view kName = "retry-after:";
  if (line.size() > kName.size()) {
    std::string name(line.substr(0, kName.size()));
    // Header names are case-insensitive, so the name is lowered before comparing.
    for (char& ch : name)
      ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    if (name == kName) {
      line.remove_prefix(kName.size());
      // Trims blanks and the line ending: "Retry-After: 120\r\n" gives "120". A value with nothing
      // but spaces gives an empty string.
      const auto first = line.find_first_not_of(" \t");
      const auto last = line.find_last_not_of(" \t\r\n");
      answer.retryAfter =
          first == std::string_view::npos ? "" : std::string(line.substr(first, last - first + 1));
    }
  }
  return size * count;
}

Submission Unreachable(std::string why) {
  Submission submission;
  submission.message = std::move(why);
  return submission;
}

// The request's own header lines: the recording goes at once, without
// asking first (Expect: 100-continue), with the player's claim.
std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> RequestHeaders(
    const SentPlayer& player) {
  std::vector<std::string> lines = {"Content-Type: text/plain; charset=utf-8", "Expect:"};
  for (std::string& line : PlayerHeaderLines(player))
    lines.push_back(std::move(line));
  curl_slist* list = nullptr;
  for (const std::string& line : lines) {
    curl_slist* longer = curl_slist_append(list, line.c_str());
    if (!longer) {
      curl_slist_free_all(list);
      return {nullptr, curl_slist_free_all};
    }
    list = longer;
  }
  return {list, curl_slist_free_all};
}

}  // namespace

Submission SubmitRecording(std::string_view url, std::string_view text, const SubmitLimits& limits,
                           const SentPlayer& player) {
  if (!IsHallUrl(url)) return Unreachable("not an http:// or https:// address");
  static std::once_flag started;
  std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                 curl_easy_cleanup);
  const auto headers = RequestHeaders(player);
  if (!curl || !headers) return Unreachable("cannot start the HTTP client");

  const std::string address = HallAddress(url, "/api/v1/runs");
  const char* scheme = url.starts_with("https://") ? "https" : "http";
  Answer answer;
  answer.most = limits.mostAnswerBytes;
  char error[CURL_ERROR_SIZE] = "";
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, scheme);
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, scheme);
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 3L);
  // A redirected recording is sent again, not turned into a GET.
  curl_easy_setopt(handle, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
  curl_easy_setopt(handle, CURLOPT_POST, 1L);
  curl_easy_setopt(handle, CURLOPT_POSTFIELDS, text.data());
  curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(text.size()));
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "zizuvu/" ZIZUVU_VERSION);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMs);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, limits.totalMs);
  // Timeouts without SIGALRM: the window sends from a thread of its own.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, TakeBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answer);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, TakeHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &answer);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);

  const CURLcode code = curl_easy_perform(handle);
  if (answer.tooLong) {
    return Unreachable("the answer is longer than " + std::to_string(limits.mostAnswerBytes) +
                       " bytes");
  }
  if (code != CURLE_OK) return Unreachable(*error ? error : curl_easy_strerror(code));
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return ReadSubmissionAnswer(url, status, answer.body, answer.retryAfter);
}

}  // namespace zizuvu

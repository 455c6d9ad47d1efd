// libFuzzer target for --verify's reading and replay of a recording, as one
// of its children does it in a scratch directory: whatever the text, the
// verdict is one of its kinds and says so, and the replay ends within a
// small budget of virtual and processor time, so that each input is quick.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless/Verify.h"

namespace {

std::string scratch;
std::vector<std::string> arguments;
std::vector<char*> argumentPointers;

// The replays run in a scratch directory: the fuzzer's corpus folders and
// files become absolute, and what it writes goes where it was started.
void MakePathsAbsolute(int& argc, char**& argv) {
  bool artifactPrefix = false;
  for (int i = 0; i < argc; ++i) {
    std::string argument = argv[i];
    if (i > 0 && !argument.starts_with('-'))
      argument = std::filesystem::absolute(argument).string();
    artifactPrefix |= argument.starts_with("-artifact_prefix=");
    arguments.push_back(std::move(argument));
  }
  if (!artifactPrefix)
    arguments.push_back("-artifact_prefix=" + std::filesystem::current_path().string() + "/");
  for (std::string& argument : arguments)
    argumentPointers.push_back(argument.data());
  argumentPointers.push_back(nullptr);
  argc = static_cast<int>(arguments.size());
  argv = argumentPointers.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  MakePathsAbsolute(*argc, *argv);
  scratch = std::filesystem::temp_directory_path().string() + "/zizuvu-fuzz-XXXXXX";
  if (!mkdtemp(scratch.data()) || chdir(scratch.c_str()) != 0) std::abort();
  // The game's last words are of no interest here.
  if (!freopen("/dev/null", "w", stdout)) std::abort();
  std::atexit([] { std::filesystem::remove_all(scratch); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zizuvu;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Options options;
  options.maxSeconds = 60;
  const ReplayBudget budget{
      .leastSeconds = 0.05, .secondsPerRecordedSecond = 0, .mostSeconds = 0.05};
  const Verdict verdict = VerifyRecording(text, options, budget);
  const std::string_view said = verdict.text;
  const bool told = verdict.kind == Verdict::Kind::Ok         ? said.starts_with("ok ")
                    : verdict.kind == Verdict::Kind::Mismatch ? said.starts_with("mismatch ")
                    : verdict.kind == Verdict::Kind::NotARecording
                        ? said.starts_with("not a recording: ")
                        : false;
  if (!told) std::abort();
  // Every input starts from an empty scratch directory, as a child does.
  for (const auto& entry : std::filesystem::directory_iterator("."))
    std::filesystem::remove_all(entry.path());
  return 0;
}

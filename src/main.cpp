// The zizuvu program: reads the command line (the one time it is read),
// chooses a host and runs the game.
// Built as zizuvu-headless (ZIZUVU_HEADLESS_PROGRAM), every run is headless.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/StandardOutput.h"
#include "host/headless/RunHeadless.h"
#include "host/headless/Verify.h"
#include "host/options/ExitCodes.h"
#include "host/options/OptionParser.h"

#ifndef ZIZUVU_HEADLESS_PROGRAM
#include "host/client/SubmitFiles.h"
#endif

#if defined(ZIZUVU_HAS_WINDOW) && !defined(ZIZUVU_HEADLESS_PROGRAM)
#include "host/sdl/RunWindow.h"
#define ZIZUVU_WINDOW_HOST 1
#endif

namespace {

#ifdef ZIZUVU_HEADLESS_PROGRAM
constexpr zizuvu::Program kProgram = zizuvu::Program::Headless;
#else
constexpr zizuvu::Program kProgram = zizuvu::Program::Zizuvu;
#endif

int RunWithoutHeadless(const zizuvu::Options& options, const std::string& startDirectory) {
#ifdef ZIZUVU_WINDOW_HOST
  return zizuvu::RunWindow(options, startDirectory);
#else
  (void)options;
  (void)startDirectory;
  std::cerr << "zizuvu: this build has no window; run it with --headless\n";
  return zizuvu::exit_code::kNoWindow;
#endif
}

int Submit(const zizuvu::Options& options) {
#ifdef ZIZUVU_HEADLESS_PROGRAM
  (void)options;
  std::cerr << "zizuvu-headless: --submit is zizuvu's (try --help)\n";
  return zizuvu::exit_code::kUsage;
#else
  return zizuvu::SubmitFiles(options);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write must fail with EFBIG, which the save
  // reports, instead of killing the program half-way through it.
  signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  zizuvu::Options options;
  options.headless = kProgram == zizuvu::Program::Headless;
  zizuvu::Request request = zizuvu::Request::Run;
  std::string error;
  if (!zizuvu::ParseOptions(args, options, request, error)) {
    std::cerr << "zizuvu: " << error << " (try --help)\n";
    return zizuvu::exit_code::kUsage;
  }
  if (request == zizuvu::Request::Help || request == zizuvu::Request::Version) {
    const std::string_view text = request == zizuvu::Request::Help ? zizuvu::HelpText(kProgram)
                                                                   : "zizuvu " ZIZUVU_VERSION "\n";
    return zizuvu::WriteStandardOutput(text) ? 0 : zizuvu::exit_code::kOutputFailed;
  }
  // Where the window's F12 shots go, also with --dir.
  std::error_code ignored;
  const std::string startDirectory = std::filesystem::current_path(ignored).string();
  if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) {
    std::cerr << "zizuvu: cannot run in directory '" << options.directory
              << "': " << std::strerror(errno) << "\n";
    return zizuvu::exit_code::kUsage;
  }
  if (request == zizuvu::Request::Verify) return zizuvu::Verify(options);
  if (request == zizuvu::Request::Submit) return Submit(options);
  return options.headless ? zizuvu::RunHeadless(options)
                          : RunWithoutHeadless(options, startDirectory);
}

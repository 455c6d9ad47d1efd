/*
 * Forks a child that runs the body under a file size limit, and brings its exit code and standard
 * error back to the parent, the latter through a temporary file.
 */
#include "UnderFileSizeLimit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace zizuvu::test {

ChildResult UnderFileSizeLimit(long bytes, const std::function<int()>& body) {
  std::FILE* errors = std::tmpfile();
  if (!errors) throw std::runtime_error("cannot make a temporary file");
  // Text still buffered here would be copied into the child by fork and written a second time by
  // the child's own flush.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) {
    ::dup2(::fileno(errors), STDERR_FILENO);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const int code = body();
    std::fflush(nullptr);
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ChildResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Parent and child share one file position, which the child's writes have moved to the end.
  std::rewind(errors);
  for (int ch; (ch = std::fgetc(errors)) != EOF;)
    result.standardError += static_cast<char>(ch);
  std::fclose(errors);
  return result;
}

}  // namespace zizuvu::test

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <functional>
#include <string>

#include "host/replay/Confinement.h"
#include "host/replay/Landlock.h"
#include "host/replay/SystemCallFilter.h"
#include "platform/FileDescriptor.h"

namespace zizuvu {
namespace {

// A TCP listener on a loopback port of its own.
class Listener {
 public:
  Listener() : socket_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    EXPECT_EQ(bind(socket_.Get(), reinterpret_cast<sockaddr*>(&address), size), 0);
    EXPECT_EQ(listen(socket_.Get(), 4), 0);
    EXPECT_EQ(getsockname(socket_.Get(), reinterpret_cast<sockaddr*>(&address), &size), 0);
    port_ = ntohs(address.sin_port);
  }
  std::uint16_t Port() const { return port_; }
  // Whether a connection is waiting to be accepted.
  bool WasReached() const {
    const int accepted = accept4(socket_.Get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted >= 0) close(accepted);
    return accepted >= 0;
  }

 private:
  FileDescriptor socket_;
  std::uint16_t port_ = 0;
};

// What happened when a child tried something after confining itself.
enum class Outcome { Refused, Killed, Allowed, NotConfined, OtherEnd };

const char* Name(Outcome outcome) {
  switch (outcome) {
    case Outcome::Refused:
      return "refused with an error";
    case Outcome::Killed:
      return "killed by SIGSYS";
    case Outcome::Allowed:
      return "allowed";
    case Outcome::NotConfined:
      return "could not confine itself";
    case Outcome::OtherEnd:
      return "ended otherwise";
  }
  return "?";
}

// In a child, in a scratch directory: `confine`, then `attempt`, which
// returns true when it did what it tried. `expectedError` is the error
// number of a refusal.
Outcome TryInChild(const std::function<bool()>& confine, const std::function<bool()>& attempt,
                   int expectedError) {
  char directory[] = "/tmp/zizuvu-confine-XXXXXX";
  EXPECT_NE(mkdtemp(directory), nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(directory) != 0 || !confine()) _exit(3);
    if (attempt()) _exit(2);
    _exit(errno == expectedError ? 0 : 4);
  }
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  EXPECT_EQ(ended, pid);
  rmdir(directory);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS) return Outcome::Killed;
  if (!WIFEXITED(status)) return Outcome::OtherEnd;
  switch (WEXITSTATUS(status)) {
    case 0:
      return Outcome::Refused;
    case 2:
      return Outcome::Allowed;
    case 3:
      return Outcome::NotConfined;
    default:
      return Outcome::OtherEnd;
  }
}

bool ConnectTo(std::uint16_t port) {
  const int client = socket(AF_INET, SOCK_STREAM, 0);
  if (client < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

bool BindAny() {
  const int server = socket(AF_INET, SOCK_STREAM, 0);
  if (server < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// The parent of the children TryInChild makes catches SIGURG, which would
// otherwise be ignored, to see whether one reached it.
volatile std::sig_atomic_t signalled = 0;

class SignalCatcher {
 public:
  SignalCatcher() {
    struct sigaction caught {};
    caught.sa_handler = [](int) { signalled = 1; };
    sigaction(SIGURG, &caught, &previous_);
    signalled = 0;
  }
  ~SignalCatcher() { sigaction(SIGURG, &previous_, nullptr); }
  bool Caught() const { return signalled != 0; }

 private:
  struct sigaction previous_ {};
};

auto Confined() {
  return [] { return ConfineReplay(5, std::size_t{1} << 30); };
}

// Landlock alone, without the system-call filter behind it: the kernel's
// own refusal shows.
TEST(ConfineWithLandlock, NoTcpConnectOrBind) {
  if (LandlockAbi() < 4)
    GTEST_SKIP() << "this kernel's Landlock (ABI " << LandlockAbi()
                 << ") has no network rules (ABI 4)";
  const Listener listener;
  EXPECT_STREQ(Name(TryInChild(
                   ConfineWithLandlock, [&] { return ConnectTo(listener.Port()); }, EACCES)),
               Name(Outcome::Refused));
  EXPECT_FALSE(listener.WasReached());
  EXPECT_STREQ(Name(TryInChild(ConfineWithLandlock, BindAny, EACCES)), Name(Outcome::Refused));
}

// A listening unix socket in the abstract namespace, named for this process.
class AbstractListener {
 public:
  AbstractListener() : socket_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {
    const std::string name = "zizuvu-confine-test-" + std::to_string(getpid());
    address_.sun_family = AF_UNIX;
    name.copy(address_.sun_path + 1, sizeof address_.sun_path - 2);
    size_ = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    EXPECT_EQ(bind(socket_.Get(), reinterpret_cast<const sockaddr*>(&address_), size_), 0);
    EXPECT_EQ(listen(socket_.Get(), 4), 0);
  }
  bool Connect() const {
    const int client = socket(AF_UNIX, SOCK_STREAM, 0);
    return client >= 0 && connect(client, reinterpret_cast<const sockaddr*>(&address_), size_) == 0;
  }

 private:
  FileDescriptor socket_;
  sockaddr_un address_{};
  socklen_t size_ = 0;
};

TEST(ConfineWithLandlock, NoSignalOrAbstractSocketOutside) {
  if (LandlockAbi() < 6)
    GTEST_SKIP() << "this kernel's Landlock (ABI " << LandlockAbi()
                 << ") has no signal scoping (ABI 6)";
  const SignalCatcher catcher;
  const pid_t parent = getpid();
  EXPECT_STREQ(Name(TryInChild(
                   ConfineWithLandlock, [&] { return kill(parent, SIGURG) == 0; }, EPERM)),
               Name(Outcome::Refused));
  EXPECT_FALSE(catcher.Caught());
  const AbstractListener listener;
  EXPECT_STREQ(Name(TryInChild(
                   ConfineWithLandlock, [&] { return listener.Connect(); }, EPERM)),
               Name(Outcome::Refused));
}

// The whole confinement the replay has: each way out ends the child.
TEST(ConfineReplay, EveryWayOutEndsTheChild) {
  const Listener listener;
  const SignalCatcher catcher;
  const pid_t parent = getpid();
  const struct {
    const char* what;
    std::function<bool()> attempt;
  } attempts[] = {
      {"connect to a loopback listener", [&] { return ConnectTo(listener.Port()); }},
      {"bind a port", BindAny},
      {"open a unix socket", [] { return socket(AF_UNIX, SOCK_STREAM, 0) >= 0; }},
      {"signal the parent", [&] { return kill(parent, SIGURG) == 0; }},
      {"start a process", [] { return fork() >= 0; }},
      {"ask for its parent", [] { return syscall(SYS_getppid) >= 0; }},
      {"make memory executable",
       [] {
         return syscall(SYS_mmap, nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS,
                        -1, 0) != -1;
       }},
  };
  for (const auto& attempt : attempts) {
    EXPECT_STREQ(Name(TryInChild(Confined(), attempt.attempt, 0)), Name(Outcome::Killed))
        << attempt.what;
  }
  EXPECT_FALSE(listener.WasReached());
  EXPECT_FALSE(catcher.Caught());
}

// What a replay does goes on under the filter: its files, memory, clock,
// and the signal it sends itself when it aborts.
TEST(ConfineReplay, WhatAReplayDoesGoesOn) {
  EXPECT_STREQ(Name(TryInChild(
                   Confined(),
                   [] {
                     const int file = open("HIGH.DAT", O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
                     timespec now{};
                     void* memory = mmap(nullptr, 1 << 20, PROT_READ | PROT_WRITE,
                                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                     const bool done = file >= 0 && write(file, "x", 1) == 1 && fsync(file) == 0 &&
                                       close(file) == 0 && rename("HIGH.DAT", "HIGH.OLD") == 0 &&
                                       unlink("HIGH.OLD") == 0 && memory != MAP_FAILED &&
                                       munmap(memory, 1 << 20) == 0 &&
                                       clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) == 0;
                     return done;
                   },
                   0)),
               Name(Outcome::Allowed));
  const pid_t pid = fork();
  if (pid == 0) {
    if (!ConfineReplay(5, std::size_t{1} << 30)) _exit(3);
    std::abort();
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
}

TEST(FilterSystemCalls, ATerminalQueryFailsAsOnAPipe) {
  EXPECT_STREQ(Name(TryInChild(
                   FilterSystemCalls, [] { return isatty(1) != 0; }, ENOTTY)),
               Name(Outcome::Refused));
}

}  // namespace
}  // namespace zizuvu

#pragma once
// Tests that run a program in a child process of their own: whether the address
// sanitizer is in the build (it reserves more address space than a limit on it
// leaves), the address space mapped when a limit is set, the limit itself, and the
// wait for a child that may never end.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

#include "testsupport/Sanitizers.h"

namespace ChildProcess {

using Sanitizers::AddressSanitizer;

// The address space this process has mapped now (bytes), 0 where the system does not tell.
inline int64_t MappedBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string key; status >> key;) {
    int64_t kib = 0;
    if (key == "VmSize:" && status >> kib) return kib * 1024;
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

// The exit status of a child that could not set the limit it was to run under: the
// test is skipped, since nothing of the program was tried.
inline constexpr int LimitNotSet = 100;

// Limits this process's address space to what it has mapped now and `room` bytes
// more. The hard limit it was started with stays (a shell's `ulimit -v` that it may
// not raise); the soft limit goes under it. False, with nothing changed, where the
// system does not tell what is mapped or the hard limit leaves less than that room.
// `previous` (when given) receives the limits to put back.
inline bool LimitAddressSpace(int64_t room, rlimit* previous = nullptr) {
  rlimit now{};
  const int64_t used = MappedBytes();
  if (used <= 0 || getrlimit(RLIMIT_AS, &now) != 0) return false;
  const rlim_t wanted = static_cast<rlim_t>(used + room);
  if (now.rlim_max != RLIM_INFINITY && now.rlim_max < wanted) return false;
  const rlimit limit{wanted, now.rlim_max};
  if (setrlimit(RLIMIT_AS, &limit) != 0) return false;
  if (previous) *previous = now;
  return true;
}

// Waits up to `limit` for child `pid`: its exit status, or 128 + the signal that ended
// it; -1 when it had not ended by then, and it is killed.
inline int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

}  // namespace ChildProcess

#pragma once
// Tests that run a program in a child process of their own: whether the address
// sanitizer is in the build (it reserves more address space than a limit on it
// leaves), the address space mapped when a limit is set, and the wait for a child
// that may never end.

#include <signal.h>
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

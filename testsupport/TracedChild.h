#pragma once
// A child process that a test stops, looks at and kills from outside, at a system call
// of its choosing: the child is traced (as a debugger or strace traces a program), so
// that it stops on entering the call, before the call does anything. Killed there, it
// ends as a program killed by a user or by the system does, with nothing of its own
// run after the call; nothing in the program knows of the test.

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace TracedChild {

// The calls that rename a file, whichever of them the C library uses.
inline const std::vector<long> RenameCalls = {SYS_rename, SYS_renameat, SYS_renameat2};

class TTracedChild {
 public:
  // Starts Work in a child process that waits, stopped, for the first RunToCall or Finish.
  explicit TTracedChild(const std::function<void()>& Work) {
    Pid = ::fork();
    if (Pid == 0) {
      ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
      ::raise(SIGSTOP);
      Work();
      ::_exit(0);
    }
    int status = 0;
    if (Pid < 0 || ::waitpid(Pid, &status, 0) != Pid || !WIFSTOPPED(status)) {
      Pid = -1;
      return;
    }
    // The child dies with this process, and its system calls stop it with a mark of their own.
    ::ptrace(PTRACE_SETOPTIONS, Pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  }
  TTracedChild(const TTracedChild&) = delete;
  TTracedChild& operator=(const TTracedChild&) = delete;
  ~TTracedChild() { Kill(); }

  bool Started() const { return Pid > 0; }

  // Lets the child run until it enters its Nth call (from 1, counted from here) of one
  // of Calls (any call when Calls is empty), where it stays stopped: true. False when
  // it ended before; Status then says how.
  bool RunToCall(const std::vector<long>& Calls, int Nth) {
    int seen = 0;
    int signal = 0;
    while (Pid > 0) {
      if (::ptrace(PTRACE_SYSCALL, Pid, nullptr, reinterpret_cast<void*>(long(signal))) != 0) return false;
      signal = 0;
      int status = 0;
      if (::waitpid(Pid, &status, 0) != Pid) return false;
      if (WIFEXITED(status) || WIFSIGNALED(status)) {
        Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        Pid = -1;
        return false;
      }
      if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
        // A signal of the child's own is handed on to it.
        signal = WSTOPSIG(status);
        continue;
      }
      __ptrace_syscall_info info{};
      if (::ptrace(PTRACE_GET_SYSCALL_INFO, Pid, reinterpret_cast<void*>(sizeof info), &info) <= 0) return false;
      if (info.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
      const long call = long(info.entry.nr);
      if (!Calls.empty() && std::find(Calls.begin(), Calls.end(), call) == Calls.end()) continue;
      if (++seen == Nth) return true;
    }
    return false;
  }

  // Kills the child where it stands (SIGKILL) and waits for its end.
  void Kill() {
    if (Pid <= 0) return;
    ::kill(Pid, SIGKILL);
    int status = 0;
    ::waitpid(Pid, &status, 0);
    Status = 128 + SIGKILL;
    Pid = -1;
  }

  // Lets the child run to its end untraced; its exit status (128 + the signal that ended it).
  int Finish() {
    if (Pid <= 0) return Status;
    ::ptrace(PTRACE_DETACH, Pid, nullptr, nullptr);
    int status = 0;
    ::waitpid(Pid, &status, 0);
    Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    Pid = -1;
    return Status;
  }

  int Status = -1;

 private:
  pid_t Pid = -1;
};

}  // namespace TracedChild

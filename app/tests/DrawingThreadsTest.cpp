// The toolkit's drawing helper threads under a real limit on the address space: started at start-up
// and kept, they draw when no new thread could be created; where none can start, the start-up says so.
// Threads sharing the C library's memory pools under the limit leave room for large pictures.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "app/DrawingThreads.h"

namespace DrawingThreadsTest {

namespace {

// Runs the probe program in Mode and answers its exit status, or -1 when it has not ended within
// Seconds (a drawing that waits for ever); it is then killed.
[[maybe_unused]] int RunProbe(const char* Mode, int Seconds) {
  const pid_t pid = fork();
  if (pid == 0) {
    execl(KV_DRAWING_THREADS_PROBE, KV_DRAWING_THREADS_PROBE, Mode, static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

TEST(DrawingThreads, UnderAnAddressSpaceLimitDrawingGoesOnAndAStartWithoutThreadsIsReported) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit leaves";
#else
  const struct {
    const char* Mode;
    int Exit;  // 0 drawn (or the block had), 2 no thread started
  } Cases[] = {{"started", 0}, {"refused", 2}, {"pools", 0}};
  for (const auto& Case : Cases) EXPECT_EQ(RunProbe(Case.Mode, 60), Case.Exit) << Case.Mode;
#endif
}

}  // namespace

}  // namespace DrawingThreadsTest

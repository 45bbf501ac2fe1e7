// The toolkit's drawing helper threads under real limits: started at start-up and kept, they draw
// when no new thread could be created; where none can start, the start-up says which limit stops
// them (the address space, the user's tasks) or the system's reason; a pool that got only some
// draws, ends with the program and gets the rest once tasks are free again. Threads sharing the C
// library's memory pools under the limit leave room for large pictures.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/DrawingThreads.h"
#include "testsupport/ChildProcess.h"

namespace DrawingThreadsTest {

namespace {

struct TProbeRun {
  int Exit = -1;  // the exit status, 128 + the signal that ended it, or -1 when it had not ended in time
  std::string Output;
};

// How the probe is started: as a user of its own (the system applies no limit on tasks to root, and
// a user of its own has no other tasks), with that user's limit on processes and threads.
struct TProbeUser {
  bool OwnUser = false;
  rlim_t Tasks = RLIM_INFINITY;
};

// Runs the probe program with Arguments and answers its exit status and what it printed (on its
// output and its error output); a probe
// that has not ended within Seconds (a drawing or an end that waits for ever) is killed.
TProbeRun RunProbe(const std::vector<std::string>& Arguments, int Seconds, const TProbeUser& User = {}) {
  namespace fs = std::filesystem;
  const uid_t uid = static_cast<uid_t>(100000 + ::getpid());
  // A folder the probe's user may write: its temporary files and the toolkit's caches.
  const fs::path home = fs::temp_directory_path() / ("probe_home_" + std::to_string(::getpid()));
  fs::create_directories(home);
  if (User.OwnUser && ::chown(home.c_str(), uid, uid) != 0) return {};
  const std::string output = (home / "output.txt").string();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(KV_DRAWING_THREADS_PROBE));
  for (const std::string& a : Arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) _exit(126);
    if (User.OwnUser) {
      ::setenv("HOME", home.c_str(), 1);
      ::setenv("TMPDIR", home.c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
      ::setenv("XDG_CACHE_HOME", home.c_str(), 1);
      ::setenv("KV_CONFIG_DIR", home.c_str(), 1);
      ::unsetenv("XDG_RUNTIME_DIR");
      // The leak check at the end starts a task of its own, which the limit would refuse.
      const char* asan = std::getenv("ASAN_OPTIONS");
      ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
      if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
        _exit(125);
    }
    const rlimit tasks{User.Tasks, User.Tasks};
    if (User.Tasks != RLIM_INFINITY && ::setrlimit(RLIMIT_NPROC, &tasks) != 0) _exit(124);
    execv(KV_DRAWING_THREADS_PROBE, argv.data());
    _exit(127);
  }
  TProbeRun run;
  run.Exit = ChildProcess::WaitFor(pid, std::chrono::seconds(Seconds));
  std::ifstream in(output);
  run.Output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::error_code ignored;
  fs::remove_all(home, ignored);
  return run;
}

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

TEST(DrawingThreads, UnderAnAddressSpaceLimitDrawingGoesOnAndAStartWithoutThreadsIsReported) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit leaves";
#else
  const struct {
    const char* Mode;
    int Exit;  // 0 drawn (or the block had), 2 no thread started
  } Cases[] = {{"started", 0}, {"refused", 2}, {"pools", 0}};
  for (const auto& Case : Cases) EXPECT_EQ(RunProbe({Case.Mode}, 60).Exit, Case.Exit) << Case.Mode;
  // The start-up names the limit on the address space with its figure.
  const TProbeRun run = RunProbe({"message", "memory"}, 60);
  EXPECT_EQ(run.Exit, 2) << run.Output;
  EXPECT_TRUE(Contains(run.Output, "The memory limit of ")) << run.Output;
  EXPECT_TRUE(Contains(run.Output, " MB is too small for the program to show its window")) << run.Output;
#endif
}

// Started as the program starts, by a user whose limit on processes and threads leaves no task for a
// thread, the start-up says that this limit is too small, with its figure, and blames no memory;
// without a limit the threads start and nothing is said.
TEST(DrawingThreads, TheStartUpNamesALimitOnTasksAndSaysNothingWithoutALimit) {
  if (::geteuid() != 0) GTEST_SKIP() << "the probe runs as a user of its own, which only root can start";
  const TProbeRun limited = RunProbe({"message"}, 90, {true, 1});
  EXPECT_EQ(limited.Exit, 2) << limited.Output;
  EXPECT_TRUE(Contains(limited.Output,
                       "The limit on processes and threads of this user, 1, is too small for the program to show its "
                       "window: the windowing toolkit could not start a thread of its own. Start the program with a "
                       "larger limit (ulimit -u), or when fewer programs of this user run.\n"))
      << limited.Output;
  // Judged by the program's own words: a path in a toolkit warning may hold any word.
  EXPECT_FALSE(Contains(limited.Output, "memory limit")) << limited.Output;
  EXPECT_FALSE(Contains(limited.Output, "Out of memory")) << limited.Output;
  const TProbeRun free = RunProbe({"message"}, 90, {true, RLIM_INFINITY});
  EXPECT_EQ(free.Exit, 0) << free.Output;
  EXPECT_FALSE(Contains(free.Output, "too small")) << free.Output;
  EXPECT_FALSE(Contains(free.Output, "could not start")) << free.Output;
}

// A pool that got two threads fewer than it wants, its other tasks refused by the user's limit on
// tasks, draws (with a refused thread counted against a lowered maximum it held the drawing back
// for ever) and ends with the toolkit (a refused thread it waited for kept the program from
// ending); once two tasks end, the pool gets the threads it lacked.
TEST(DrawingThreads, APoolThatGotFewerThreadsDrawsEndsAndGetsTheRestLater) {
  if (::geteuid() != 0) GTEST_SKIP() << "the probe runs as a user of its own, which only root can start";
  for (const char* mode : {"partial", "again"}) {
    const TProbeRun run = RunProbe({mode}, 90, {true, RLIM_INFINITY});
    EXPECT_EQ(run.Exit, 0) << mode << ": " << run.Output;
  }
}

// The message of a start without threads names its cause, and the memory only where a limit on the
// address space is the cause.
TEST(DrawingThreads, TheMessageOfAStartWithoutThreadsNamesItsCause) {
  using DrawingThreads::TShortage;
  const struct {
    TShortage Shortage;
    uint64_t Limit;
    int Error;
    int WaitedSeconds;
    std::string Begins;
    std::vector<std::string> Shows;
  } Cases[] = {
      {TShortage::MemoryLimit, 120, EAGAIN, 0, "The memory limit of 120 MB is too small", {"(ulimit -v)"}},
      {TShortage::TaskLimit, 40, EAGAIN, 0, "The limit on processes and threads of this user, 40, is too small",
       {"(ulimit -u)"}},
      {TShortage::GroupTaskLimit, 12, EAGAIN, 0, "The limit on tasks of the program's control group, 12, is too small",
       {"(pids.max)"}},
      {TShortage::Late, 0, 0, 30, "Not one drawing thread started within 30 s", {"too busy"}},
      {TShortage::Refused, 0, EAGAIN, 0, "Not one drawing thread could be started: ",
       {std::generic_category().message(EAGAIN), "cannot show its window"}},
      {TShortage::Refused, 0, 0, 0, "Not one drawing thread could be started: the system gave no reason", {}},
  };
  for (const auto& c : Cases) {
    DrawingThreads::TStarted started;
    started.Wanted = 8;
    started.Shortage = c.Shortage;
    started.Limit = c.Limit;
    started.Error = c.Error;
    started.Waited = std::chrono::seconds(c.WaitedSeconds);
    const std::string text = DrawingThreads::NoThreadText(started);
    EXPECT_EQ(text.rfind(c.Begins, 0), 0u) << text;
    for (const std::string& part : c.Shows) EXPECT_TRUE(Contains(text, part)) << part << " in " << text;
    if (c.Shortage != TShortage::MemoryLimit) {
      EXPECT_FALSE(Contains(text, "memory")) << text;
    }
  }
}

}  // namespace

}  // namespace DrawingThreadsTest

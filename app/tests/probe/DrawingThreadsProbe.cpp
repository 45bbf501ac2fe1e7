// Draws a smoothly scaled picture (work the toolkit splits over its helper threads) under a limit on
// the address space or on tasks that leaves no room for a new thread, in a process of its own: the
// tests of the drawing threads start it, so that the limit and the toolkit's thread pool are this
// process's alone.
//   DrawingThreadsProbe started   the drawing threads start before the limit; exit 0 once drawn twice
//   DrawingThreadsProbe refused   the limit comes first; exit 2 when no thread started
//   DrawingThreadsProbe pools     eight threads allocate under a limit, then 200 MB more; exit 0 once had
//   DrawingThreadsProbe message [memory]
//                                 the program's start-up step (under the limits the probe was started
//                                 with, or a limit on the address space set after the toolkit's start);
//                                 prints the message box's text, exit 0 with threads, 2 without
//   DrawingThreadsProbe partial   as a user of its own, under a limit on tasks that leaves the pool
//                                 two threads fewer than it wants; exit 0 once drawn twice and the
//                                 toolkit ended
//   DrawingThreadsProbe again     as partial, with two threads of the probe's own holding the tasks
//                                 the pool lacks until they end; then the pool starts what it lacks
#include <sys/resource.h>

#include <QImage>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <thread>
#include <vector>
#include <fstream>
#include <iostream>
#include <string>

#include <QGuiApplication>
#include <QThreadPool>

#include "app/DrawingThreads.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScriptedUserSeam.h"

namespace {

// The address space in use now, in bytes (0 when unknown).
uint64_t AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  std::string key;
  uint64_t kB = 0;
  while (status >> key) {
    if (key == "VmSize:" && status >> kB) return kB * 1024;
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

// Limits the address space to what is in use and Room bytes more.
bool LimitAddressSpace(uint64_t Room) {
  const uint64_t used = AddressSpaceInUse();
  const rlimit limit{used + Room, used + Room};
  return used > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
}

bool DrawScaled(const QImage& Source) {
  const QImage scaled = Source.scaled(1200, 1200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return scaled.width() == 1200 && scaled.pixel(600, 600) == qRgb(200, 30, 30);
}

// Eight threads that each allocate and hold a little memory until all have, then a block of
// 200 MB: had only where the threads' memory pools left room for it.
bool BlockFitsBesideEightThreads() {
  std::latch allocated(8), done(1);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] {
      // Used, so that the compiler keeps the allocation.
      char* volatile little = static_cast<char*>(std::malloc(64));
      if (little) std::memset(little, 1, 64);
      allocated.count_down();
      done.wait();
      std::free(little);
    });
  allocated.wait();
  const size_t size = 200u * 1024 * 1024;
  void* block = std::malloc(size);
  if (block) std::memset(block, 1, size);
  done.count_down();
  for (std::thread& t : threads) t.join();
  std::free(block);
  return block != nullptr;
}

// The threads of this process.
rlim_t ThreadsOfThisProcess() {
  std::ifstream status("/proc/self/status");
  std::string key;
  rlim_t threads = 0;
  while (status >> key) {
    if (key == "Threads:" && status >> threads) return threads;
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

// Limits the tasks of this process's user to the threads of this process and Room more. The probe
// runs as a user of its own, so that the user has no other tasks.
bool LimitTasks(rlim_t Room) {
  const rlim_t threads = ThreadsOfThisProcess();
  const rlimit limit{threads + Room, threads + Room};
  return threads > 0 && setrlimit(RLIMIT_NPROC, &limit) == 0;
}

// The program's start-up step with a seam that records the box; prints the box's text.
int StartLikeTheProgram(int argc, char** argv, bool UnderAMemoryLimit) {
  Application->Initialize(argc, argv);
  Application->Title = "KelmVev2Er";
  if (UnderAMemoryLimit && !LimitAddressSpace(256 * 1024)) return 1;
  TScriptedUserSeam seam;
  seam.OnUnexpected = [](const std::string&) {};
  const bool started = DrawingThreads::StartForProgram();
  for (const TPromptRecord& prompt : seam.Prompts()) std::cout << prompt.Text << std::endl;
  return started ? 0 : 2;
}

// Starts the pool where tasks run short by two (held by two threads of the probe's own when Again),
// draws; with Again ends the probe's threads and starts what the pool lacks, draws again. The toolkit
// ends at the end, waiting for the pool as it does when the program ends.
int StartShortByTwo(int argc, char** argv, bool Again) {
  QGuiApplication application(argc, argv);
  QImage source(1600, 1600, QImage::Format_RGB32);
  source.fill(qRgb(200, 30, 30));
  // On a machine of one or two processors the pool wants as many threads; it is given four, so
  // that two fewer still leave it some.
  if (QThreadPool::globalInstance()->maxThreadCount() < 4) QThreadPool::globalInstance()->setMaxThreadCount(4);
  const int wanted = QThreadPool::globalInstance()->maxThreadCount();
  std::latch ended(1);
  std::vector<std::thread> holders;
  if (Again)
    for (int i = 0; i < 2; ++i) holders.emplace_back([&] { ended.wait(); });
  // The trial thread before each pool thread needs no room of its own: it has ended before. The
  // probe's two threads are counted in the room, and leave theirs when they end.
  if (!LimitTasks(static_cast<rlim_t>(wanted - 2))) return 1;
  const DrawingThreads::TStarted first = DrawingThreads::StartAndKeep(std::chrono::seconds(2), std::chrono::seconds(2));
  std::cout << "started " << first.Started << " of " << first.Wanted << std::endl;
  if (first.Started != wanted - 2 || first.Shortage != DrawingThreads::TShortage::TaskLimit) return 3;
  if (!DrawScaled(source) || !DrawScaled(source)) return 4;
  if (Again) {
    ended.count_down();
    for (std::thread& t : holders) t.join();
    // The system counts an ended thread out of the user's tasks a moment after it was
    // joined: the pool asks again, as its own retries do, until the room is there.
    DrawingThreads::TStarted again = DrawingThreads::StartMissing();
    for (int tries = 0; again.Started != wanted && tries < 50; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      again = DrawingThreads::StartMissing();
    }
    std::cout << "then " << again.Started << " of " << again.Wanted << std::endl;
    if (again.Started != wanted || DrawingThreads::PoolThreads() != wanted) return 5;
    if (!DrawScaled(source) || !DrawScaled(source)) return 4;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "message") return StartLikeTheProgram(argc, argv, argc > 2 && std::string(argv[2]) == "memory");
  if (mode == "partial" || mode == "again") return StartShortByTwo(argc, argv, mode == "again");
  if (mode == "pools") {
    if (!LimitAddressSpace(400u * 1024 * 1024)) return 1;
    DrawingThreads::ShareMemoryPoolsUnderALimit();
    return BlockFitsBesideEightThreads() ? 0 : 5;
  }
  if (mode != "started" && mode != "refused") return 1;
  QImage source(1600, 1600, QImage::Format_RGB32);
  source.fill(qRgb(200, 30, 30));
  if (mode == "started") DrawingThreads::StartAndKeep();
  // Drawing: room for the scaled picture (5.5 MB) but not for a thread of the toolkit's own stack
  // size (8 MB). Starting: not even room for a helper's small stack.
  if (!LimitAddressSpace(mode == "started" ? 7 * 1024 * 1024 : 256 * 1024)) return 1;
  if (mode == "refused") return DrawingThreads::StartAndKeep(std::chrono::seconds(1)).Started == 0 ? 2 : 3;
  return DrawScaled(source) && DrawScaled(source) ? 0 : 4;
}

// Draws a smoothly scaled picture (work the toolkit splits over its helper threads) under a limit on
// the address space that leaves no room for a new thread, in a process of its own: the tests of the
// drawing threads start it, so that the limit and the toolkit's thread pool are this process's alone.
//   DrawingThreadsProbe started   the drawing threads start before the limit; exit 0 once drawn twice
//   DrawingThreadsProbe refused   the limit comes first; exit 2 when no thread started
//   DrawingThreadsProbe pools     eight threads allocate under a limit, then 200 MB more; exit 0 once had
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
#include <string>

#include "app/DrawingThreads.h"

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

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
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

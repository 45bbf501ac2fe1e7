#include "app/DrawingThreads.h"

#include <malloc.h>
#include <sys/resource.h>

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/ui/Forms.h"
#include "platform/ui/UserSeam.h"

namespace DrawingThreads {

namespace {
constexpr uint32_t HelperStackBytes = 1024 * 1024;

// The message for a start where no helper thread could start, naming the limit on the address
// space in MB (0: none known).
std::string TooLittleMemoryText(uint64_t LimitMB) {
  const std::string limit = LimitMB > 0 ? " of " + std::to_string(LimitMB) + " MB" : "";
  return "The memory limit" + limit +
         " is too small for the program to draw its window: not one drawing thread could be started. "
         "Start the program with a larger limit (ulimit -v).";
}
}  // namespace

bool ShareMemoryPoolsUnderALimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
  return mallopt(M_ARENA_MAX, 2) == 1;
}

TStarted StartAndKeep(std::chrono::milliseconds Wait) {
  QThreadPool& pool = *QThreadPool::globalInstance();
  // A thread that expired would have to be created anew for the next drawing.
  pool.setExpiryTimeout(-1);
  // The helpers run flat loops over picture rows; kept for the whole run, their threads hold no more
  // of the address space than they need.
  pool.setStackSize(HelperStackBytes);
  struct TGate {
    QSemaphore Started, Go;
  };
  // Shared with the tasks: one whose thread starts late still finds it.
  const auto gate = std::make_shared<TGate>();
  TStarted result;
  result.Wanted = pool.maxThreadCount();
  // Each task holds its thread until the count is taken, so that every task has a thread of its own.
  for (int i = 0; i < result.Wanted; ++i)
    pool.start([gate] {
      gate->Started.release();
      gate->Go.acquire();
    });
  if (gate->Started.tryAcquire(result.Wanted, static_cast<int>(Wait.count())))
    result.Started = result.Wanted;
  else
    result.Started = gate->Started.available();
  gate->Go.release(result.Wanted);
  // A task whose thread could not be created never runs; the pool keeps no more threads than it has.
  if (result.Started < result.Wanted) pool.setMaxThreadCount(std::max(result.Started, 1));
  return result;
}

bool StartForProgram() {
  ShareMemoryPoolsUnderALimit();
  const TStarted started = StartAndKeep();
  if (started.Started > 0) return true;
  rlimit limit{};
  const uint64_t limitMB =
      getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? limit.rlim_cur / 1000000 : 0;
  const std::string text = TooLittleMemoryText(limitMB);
  std::fprintf(stderr, "%s\n", text.c_str());
  TMessageRequest box;
  box.Caption = Application->Title;
  box.Text = text;
  box.DlgType = TMsgDlgType::mtError;
  box.Buttons = {TMsgDlgBtn::mbOK};
  UserSeam::Current().MessageBox(box);
  return false;
}

}  // namespace DrawingThreads

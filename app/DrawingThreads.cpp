#include "app/DrawingThreads.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAccessible>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "numerics/MachineResources.h"
#include "platform/rtl/FileStore.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UserSeam.h"

namespace DrawingThreads {

namespace {
constexpr uint32_t HelperStackBytes = 1024 * 1024;

// The pool as this unit made it. Never destroyed: a late thread may still record itself while the
// program ends.
struct TPool {
  std::mutex Lock;
  std::set<std::thread::id> Threads;  // the pool's threads that ran a keeper: those that run
  int Wanted = 0;                     // 0: not started yet
  int Made = 0;                       // the threads the pool was given, running or not: its maximum
};

TPool& Pool() {
  static TPool* const pool = new TPool;
  return *pool;
}

int Running() {
  TPool& pool = Pool();
  const std::lock_guard<std::mutex> lock(pool.Lock);
  return static_cast<int>(pool.Threads.size());
}

struct TGate {
  QSemaphore Started, Go;
};

// A task that holds its thread until the gate opens, so that every keeper handed out at one time
// has a thread of its own; the thread is recorded as running. A late thread still finds its gate.
std::function<void()> Keeper(const std::shared_ptr<TGate>& Gate) {
  return [Gate] {
    {
      TPool& pool = Pool();
      const std::lock_guard<std::mutex> lock(pool.Lock);
      pool.Threads.insert(std::this_thread::get_id());
    }
    Gate->Started.release();
    Gate->Go.acquire();
  };
}

// The number after "Threads:" in the status text of a process under /proc (0 where missing).
int64_t ThreadsIn(const std::string& Status) {
  const size_t at = Status.find("\nThreads:");
  if (at == std::string::npos) return 0;
  const size_t end = Status.find('\n', at + 1);
  return std::max<int64_t>(0, SysUtils::StrToInt64Def(SysUtils::Trim(Status.substr(at + 9, end - at - 9)), 0));
}

// The threads of this process (0 where unknown).
int64_t ThreadsOfThisProcess() {
  std::string status;
  return FileStore::ReadFile("/proc/self/status", status) ? ThreadsIn(status) : 0;
}

// Starts and ends a thread of StackBytes of stack (0: the system's default): 0 when the system let
// it start, else the error number of the refusal. Ended, it leaves its task and (in the C library's cache) its stack to
// the pool thread created next. A joined thread may still count against a task limit for a moment:
// the system counts it off when it leaves the process's thread count, which is waited for.
int TrialThreadStart(size_t StackBytes = HelperStackBytes) {
  const int64_t before = ThreadsOfThisProcess();
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  if (StackBytes > 0) pthread_attr_setstacksize(&attributes, StackBytes);
  pthread_t thread{};
  const int error = pthread_create(&thread, &attributes, [](void*) -> void* { return nullptr; }, nullptr);
  pthread_attr_destroy(&attributes);
  if (error != 0) return error;
  pthread_join(thread, nullptr);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (before > 0 && ThreadsOfThisProcess() > before && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  return 0;
}

// Whether the address space has room for a stack of StackBytes (0: the system's default) now.
bool RoomForAStack(size_t StackBytes) {
  rlimit stack{};
  if (StackBytes == 0)
    StackBytes = getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY ? stack.rlim_cur : 8u << 20;
  const size_t size = StackBytes + 64 * 1024;
  void* block = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (block == MAP_FAILED) return false;
  munmap(block, size);
  return true;
}

// The smallest limit on tasks among the control groups of this process that its tasks have reached
// (version 1 and 2); 0 where none has.
uint64_t ReachedGroupTaskLimit() {
  uint64_t reached = 0;
  auto take = [&](const std::string& folder) {
    std::string max, current;
    if (!FileStore::ReadFile(folder + "/pids.max", max) || !FileStore::ReadFile(folder + "/pids.current", current))
      return;
    // "max" stands for no limit.
    const int64_t limit = SysUtils::StrToInt64Def(SysUtils::Trim(max), -1);
    const int64_t tasks = SysUtils::StrToInt64Def(SysUtils::Trim(current), -1);
    // The refused start may have been the one task too many.
    if (limit > 0 && tasks + 1 >= limit)
      reached = reached == 0 ? static_cast<uint64_t>(limit) : std::min(reached, static_cast<uint64_t>(limit));
  };
  for (const std::string& folder : MachineResources::ControlGroupFolders("/sys/fs/cgroup", "")) take(folder);
  for (const std::string& folder : MachineResources::ControlGroupFolders("/sys/fs/cgroup/pids", "pids")) take(folder);
  return reached;
}

// The processes and threads of the user who runs this process (the real user, whom the system's
// limit counts), from /proc.
uint64_t TasksOfThisUser() {
  const std::string uid = std::to_string(getuid());
  uint64_t tasks = 0;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator("/proc", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string status;
    if (!FileStore::ReadFile(it->path().string() + "/status", status)) continue;
    const size_t user = status.find("\nUid:\t");
    if (user == std::string::npos) continue;
    if (status.compare(user + 6, uid.size() + 1, uid + "\t") != 0) continue;
    tasks += static_cast<uint64_t>(ThreadsIn(status));
  }
  return tasks;
}

// Which limit refused a thread with Error: the address space where a limit is set and leaves no room
// for a stack, the user's limit on processes and threads where the user's tasks have reached it
// (the system applies none to root), the control group's; else the system's own reason.
void NameTheRefusal(int Error, TStarted& Result, size_t StackBytes = HelperStackBytes) {
  Result.Error = Error;
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && !RoomForAStack(StackBytes)) {
    Result.Shortage = TShortage::MemoryLimit;
    Result.Limit = limit.rlim_cur / 1000000;
  } else if (getrlimit(RLIMIT_NPROC, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && getuid() != 0 &&
             TasksOfThisUser() + 1 >= limit.rlim_cur) {
    Result.Shortage = TShortage::TaskLimit;
    Result.Limit = limit.rlim_cur;
  } else if (const uint64_t tasks = ReachedGroupTaskLimit(); tasks > 0) {
    Result.Shortage = TShortage::GroupTaskLimit;
    Result.Limit = tasks;
  } else {
    Result.Shortage = TShortage::Refused;
  }
}

// Holds every thread of the pool with a keeper, then gives the pool one thread more at a time, each
// after a trial thread started, until it has the wanted number, a start is refused or a thread has
// not started within its wait (FirstWait while none runs).
TStarted Grow(std::chrono::milliseconds Wait, std::chrono::milliseconds FirstWait) {
  QThreadPool& threads = *QThreadPool::globalInstance();
  TPool& pool = Pool();
  TStarted result;
  result.Wanted = pool.Wanted;
  const auto gate = std::make_shared<TGate>();
  int handed = 0;
  bool held = true;
  // With no thread yet, the pool would create one for any task whatever its maximum.
  if (pool.Made > 0) {
    while (threads.tryStart(Keeper(gate))) ++handed;
    held = gate->Started.tryAcquire(handed, static_cast<int>(Wait.count()));
    if (!held) {
      result.Shortage = TShortage::Late;
      result.Waited = Wait;
    }
  }
  for (int missing = pool.Wanted - Running(); held && missing > 0; --missing) {
    if (const int error = TrialThreadStart(); error != 0) {
      NameTheRefusal(error, result);
      break;
    }
    threads.setMaxThreadCount(++pool.Made);
    if (!threads.tryStart(Keeper(gate))) {
      threads.setMaxThreadCount(--pool.Made);
      break;
    }
    ++handed;
    const std::chrono::milliseconds wait = Running() == 0 ? std::max(Wait, FirstWait) : Wait;
    if (!gate->Started.tryAcquire(1, static_cast<int>(wait.count()))) {
      result.Shortage = TShortage::Late;
      result.Waited = wait;
      break;
    }
  }
  gate->Go.release(handed);
  result.Started = Running();
  if (result.Started >= result.Wanted) result.Shortage = TShortage::None;
  return result;
}

// Tries again after Delay, and after twice as long each time the pool still lacks threads, up to a
// minute.
void StartMissingLater(std::chrono::milliseconds Delay) {
  QTimer::singleShot(Delay, [Delay] {
    if (StartMissing().Shortage == TShortage::None) return;
    StartMissingLater(std::min<std::chrono::milliseconds>(2 * Delay, std::chrono::minutes(1)));
  });
}
}  // namespace

bool ShareMemoryPoolsUnderALimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
  return mallopt(M_ARENA_MAX, 1) == 1;
}

TStarted StartAndKeep(std::chrono::milliseconds Wait, std::chrono::milliseconds FirstWait) {
  QThreadPool& threads = *QThreadPool::globalInstance();
  TPool& pool = Pool();
  if (pool.Wanted == 0) {
    // A thread that expired would have to be created anew for the next drawing.
    threads.setExpiryTimeout(-1);
    // The helpers run flat loops over picture rows; kept for the whole run, their threads hold no
    // more of the address space than they need.
    threads.setStackSize(HelperStackBytes);
    pool.Wanted = std::max(1, threads.maxThreadCount());
  }
  return Grow(Wait, FirstWait);
}

TStarted StartMissing(std::chrono::milliseconds Wait) {
  if (Pool().Wanted == 0) return StartAndKeep(Wait, Wait);
  return Grow(Wait, Wait);
}

int PoolThreads() { return Running(); }

std::string NoThreadText(const TStarted& Started) {
  const std::string what = Started.Toolkit ? "the windowing toolkit could not start a thread of its own"
                                           : "not one drawing thread could be started";
  const std::string tooSmall = " is too small for the program to show its window: " + what + ". ";
  const std::string figure = Started.Limit > 0 ? std::to_string(Started.Limit) : std::string();
  switch (Started.Shortage) {
    case TShortage::MemoryLimit:
      return "The memory limit" + (figure.empty() ? "" : " of " + figure + " MB") + tooSmall +
             "Start the program with a larger limit (ulimit -v).";
    case TShortage::TaskLimit:
      return "The limit on processes and threads of this user" + (figure.empty() ? "" : ", " + figure + ",") +
             tooSmall + "Start the program with a larger limit (ulimit -u), or when fewer programs of this user run.";
    case TShortage::GroupTaskLimit:
      return "The limit on tasks of the program's control group" + (figure.empty() ? "" : ", " + figure + ",") +
             tooSmall + "Start the program in a group with a larger limit (pids.max).";
    case TShortage::Late:
      return "Not one drawing thread started within " +
             std::to_string(std::max<int64_t>(1, Started.Waited.count() / 1000)) +
             " s: the computer is too busy for the program to show its window. Start the program again when it is "
             "less busy.";
    case TShortage::None:
    case TShortage::Refused:
      break;
  }
  const std::string reason =
      Started.Error != 0 ? std::generic_category().message(Started.Error) : "the system gave no reason";
  return (Started.Toolkit ? "The windowing toolkit could not start a thread of its own: "
                          : "Not one drawing thread could be started: ") +
         reason + ". The program cannot show its window without it.";
}

bool StartForProgram() {
  ShareMemoryPoolsUnderALimit();
  // The toolkit starts threads of its own, of the system's default stack size, when the first
  // window shows (the connection to the desktop's message bus, which the accessibility support asks
  // for): one the system refuses leaves the window waiting for it for ever, before anything is
  // drawn, and a message box would wait as well. So one is tried first, and the connection made now,
  // while the room is there; where it cannot start, the error output says why.
  if (const int error = TrialThreadStart(0); error != 0) {
    TStarted refused;
    refused.Toolkit = true;
    NameTheRefusal(error, refused, 0);
    std::fprintf(stderr, "%s\n", NoThreadText(refused).c_str());
    return false;
  }
  (void)QAccessible::isActive();
  const TStarted started = StartAndKeep();
  if (started.Started > 0) {
    if (started.Started < started.Wanted) StartMissingLater(std::chrono::seconds(10));
    return true;
  }
  const std::string text = NoThreadText(started);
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

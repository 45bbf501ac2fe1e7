// What the solver takes from the system: the CPUs and the memory the process may
// use, thread starts that the system may refuse, and the persistent column workers
// of the factorisations and solves.
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "numerics/DC2dBEM_Internal.h"
#include "platform/rtl/FileStore.h"
#include "platform/rtl/SysUtils.h"

namespace DC2dBEM::internal {

// The cgroup folders of a controller that apply to this process: the process's own
// group below the controller's mount and every group above it, deepest first. In a
// container the mount may already be the process's own group, so the mount itself
// is among them.
std::vector<std::string> ControlGroupFolders(const std::string& mount, const std::string& controller) {
  std::string table;
  if (!FileStore::ReadFile("/proc/self/cgroup", table)) return {};
  return ControlGroupFolders(table, mount, controller);
}

std::vector<std::string> ControlGroupFolders(const std::string& table, const std::string& mount,
                                             const std::string& controller) {
  std::vector<std::string> folders;
  size_t at = 0;
  while (at < table.size()) {
    size_t end = table.find('\n', at);
    if (end == std::string::npos) end = table.size();
    const std::string line = table.substr(at, end - at);
    at = end + 1;
    // hierarchy-id:controller-list:path
    const size_t first = line.find(':'), second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    bool match = controller.empty() ? controllers.empty() : false;
    for (size_t c = 0; !controller.empty() && c <= controllers.size();) {
      size_t comma = controllers.find(',', c);
      if (comma == std::string::npos) comma = controllers.size();
      if (controllers.compare(c, comma - c, controller) == 0 && comma - c == controller.size()) match = true;
      c = comma + 1;
    }
    if (!match) continue;
    std::string path = line.substr(second + 1);
    for (;;) {
      folders.push_back(mount + (path == "/" ? std::string() : path));
      if (path.empty() || path == "/") break;
      const size_t slash = path.find_last_of('/');
      path = slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
    }
  }
  if (std::find(folders.begin(), folders.end(), mount) == folders.end()) folders.push_back(mount);
  return folders;
}

namespace {

// The CPUs of the calling thread's affinity mask (new threads inherit it); 0 where
// the system does not tell.
int32_t AffinityCpuCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  return CPU_COUNT(&set);
}

// The smallest CPU quota of the cgroups of this process; 0 without one.
int32_t ControlGroupCpuQuota() {
  int32_t quota = 0;
  auto take = [&](int32_t cpus) {
    if (cpus > 0) quota = quota == 0 ? cpus : std::min(quota, cpus);
  };
  std::string text;
  for (const std::string& folder : ControlGroupFolders("/sys/fs/cgroup", ""))
    if (FileStore::ReadFile(folder + "/cpu.max", text)) take(CpuQuotaCount(text));
  for (const std::string& folder : ControlGroupFolders("/sys/fs/cgroup/cpu", "cpu")) {
    std::string period;
    if (FileStore::ReadFile(folder + "/cpu.cfs_quota_us", text) && FileStore::ReadFile(folder + "/cpu.cfs_period_us", period))
      take(CpuQuotaCount(SysUtils::StrToInt64Def(SysUtils::Trim(text), -1),
                         SysUtils::StrToInt64Def(SysUtils::Trim(period), -1)));
  }
  return quota;
}

}  // namespace

int32_t CpuQuotaCount(int64_t quota, int64_t period) {
  if (quota <= 0 || period <= 0) return 0;
  return static_cast<int32_t>(std::max<int64_t>(1, (quota + period - 1) / period));
}

int32_t CpuQuotaCount(const std::string& cpuMax) {
  // "max 100000" (no quota) or "<quota> <period>".
  const std::string text = SysUtils::Trim(cpuMax);
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return 0;
  const std::string quota = text.substr(0, blank);
  if (quota == "max") return 0;
  return CpuQuotaCount(SysUtils::StrToInt64Def(quota, -1), SysUtils::StrToInt64Def(SysUtils::Trim(text.substr(blank)), -1));
}

int32_t UsableCpuCount() {
  int32_t cpus = AffinityCpuCount();
  if (cpus <= 0) cpus = static_cast<int32_t>(std::thread::hardware_concurrency());
  const int32_t quota = ControlGroupCpuQuota();
  if (quota > 0) cpus = cpus > 0 ? std::min(cpus, quota) : quota;
  return std::max(1, cpus);
}

std::thread StartThread(std::function<void()> body) {
  for (int32_t left = ThreadStartsAllowed.load(); left >= 0;) {
    if (left == 0) throw std::system_error(EAGAIN, std::generic_category(), "thread start refused");
    if (ThreadStartsAllowed.compare_exchange_weak(left, left - 1)) break;
  }
  return std::thread(std::move(body));
}

namespace {

// One column range handed to the column workers by a call of ForColumnRanges.
struct TColumnCall;
struct TColumnTask {
  TColumnCall* Call = nullptr;
  int32_t Part = 0;
};

struct TColumnCall {
  const std::function<void(int32_t, int32_t)>* Body = nullptr;
  const std::vector<int32_t>* Starts = nullptr;
  std::vector<std::exception_ptr> Errors;  // per part
  int32_t Running = 0;                     // parts a worker took and has not finished
  std::condition_variable Finished;

  void RunPart(int32_t part) {
    const size_t p = static_cast<size_t>(part);
    try {
      (*Body)((*Starts)[p], (*Starts)[p + 1] - (*Starts)[p]);
    } catch (...) {
      Errors[p] = std::current_exception();
    }
  }
};

// Threads that stay for the life of the process and run the column ranges of every
// factorisation and solve: a panel costs a hand-over instead of a thread start. The
// calling thread takes back every range no worker has started, so a call finishes
// even with no worker at all.
class TColumnWorkers {
 public:
  ~TColumnWorkers() { Stop(); }

  void Run(TColumnCall& call, int32_t parts) {
    std::unique_lock<std::mutex> lock(FMutex);
    Grow(parts - 1);
    for (int32_t p = 1; p < parts; ++p) FQueue.push_back({&call, p});
    if (!FThreads.empty()) FWork.notify_all();
    lock.unlock();
    call.RunPart(0);
    lock.lock();
    for (;;) {
      const auto own = std::find_if(FQueue.begin(), FQueue.end(), [&](const TColumnTask& t) { return t.Call == &call; });
      if (own == FQueue.end()) break;
      const int32_t part = own->Part;
      FQueue.erase(own);
      lock.unlock();
      call.RunPart(part);
      lock.lock();
    }
    call.Finished.wait(lock, [&] { return call.Running == 0; });
  }

  void Stop() {
    std::vector<std::thread> threads;
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FStopping = true;
      threads.swap(FThreads);
      FWork.notify_all();
    }
    for (std::thread& t : threads) t.join();
    std::lock_guard<std::mutex> lock(FMutex);
    FStopping = false;
  }

  int32_t Count() {
    std::lock_guard<std::mutex> lock(FMutex);
    return static_cast<int32_t>(FThreads.size());
  }

 private:
  // Starts workers up to `wanted` (with FMutex held). A refused start leaves the
  // ranges to the workers there are and to the calling thread.
  void Grow(int32_t wanted) {
    while (static_cast<int32_t>(FThreads.size()) < wanted) {
      try {
        FThreads.push_back(StartThread([this] { Work(); }));
      } catch (const std::system_error&) {
        return;
      }
    }
  }

  void Work() {
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
      FWork.wait(lock, [&] { return FStopping || !FQueue.empty(); });
      if (FStopping) return;
      const TColumnTask task = FQueue.front();
      FQueue.pop_front();
      ++task.Call->Running;
      lock.unlock();
      task.Call->RunPart(task.Part);
      lock.lock();
      // Under the lock: the caller cannot see Running reach 0, return and free the
      // call before the notification is out.
      if (--task.Call->Running == 0) task.Call->Finished.notify_all();
    }
  }

  std::mutex FMutex;
  std::condition_variable FWork;
  std::deque<TColumnTask> FQueue;
  std::vector<std::thread> FThreads;
  bool FStopping = false;
};

TColumnWorkers& ColumnWorkers() {
  static TColumnWorkers workers;
  return workers;
}

}  // namespace

void ForColumnRanges(int32_t total, int32_t parts, int32_t align, const std::function<void(int32_t, int32_t)>& body) {
  parts = std::max(1, std::min(parts, total / std::max(1, align)));
  if (parts <= 1) {
    body(0, total);
    return;
  }
  std::vector<int32_t> starts(static_cast<size_t>(parts) + 1, total);
  for (int32_t p = 0; p < parts; ++p)
    starts[static_cast<size_t>(p)] = static_cast<int32_t>(static_cast<int64_t>(total) * p / parts) / align * align;
  TColumnCall call;
  call.Body = &body;
  call.Starts = &starts;
  call.Errors.resize(static_cast<size_t>(parts));
  ColumnWorkers().Run(call, parts);
  for (const std::exception_ptr& e : call.Errors)
    if (e) std::rethrow_exception(e);
}

int32_t ColumnWorkerCount() { return ColumnWorkers().Count(); }

void StopColumnWorkers() { ColumnWorkers().Stop(); }

}  // namespace DC2dBEM::internal

namespace DC2dBEM {

namespace {

constexpr int64_t NoMemoryLimit = std::numeric_limits<int64_t>::max();

// The number after `key` in a "key value" table (/proc/meminfo, memory.stat), times
// `unit`; -1 where the key is missing.
int64_t TableValue(const std::string& table, const std::string& key, int64_t unit) {
  for (size_t at = 0; at < table.size();) {
    size_t end = table.find('\n', at);
    if (end == std::string::npos) end = table.size();
    if (table.compare(at, key.size(), key) == 0 && at + key.size() < end &&
        (table[at + key.size()] == ' ' || table[at + key.size()] == '\t')) {
      std::string number = SysUtils::Trim(std::string_view(table).substr(at + key.size(), end - at - key.size()));
      const size_t blank = number.find(' ');
      if (blank != std::string::npos) number.resize(blank);  // "kB"
      const int64_t value = SysUtils::StrToInt64Def(number, -1);
      return value < 0 || value > NoMemoryLimit / unit ? -1 : value * unit;
    }
    at = end + 1;
  }
  return -1;
}

int64_t FileNumber(const std::string& file) {
  std::string text;
  if (!FileStore::ReadFile(file, text)) return -1;
  return SysUtils::StrToInt64Def(SysUtils::Trim(text), -1);
}

// What the cgroup memory limits of this process leave, page cache that the kernel
// may drop counted as free; NoMemoryLimit without a limit.
int64_t ControlGroupMemoryLeft() {
  int64_t left = NoMemoryLimit;
  auto take = [&](int64_t limit, int64_t usage, const std::string& statFile, const std::string& inactiveKey) {
    // A version-1 group without a limit reports a number near 2^63.
    if (limit <= 0 || limit >= (int64_t{1} << 62) || usage < 0) return;
    std::string stat;
    if (FileStore::ReadFile(statFile, stat)) usage -= std::max<int64_t>(0, TableValue(stat, inactiveKey, 1));
    left = std::min(left, std::max<int64_t>(0, limit - std::max<int64_t>(0, usage)));
  };
  for (const std::string& folder : internal::ControlGroupFolders("/sys/fs/cgroup", ""))
    take(FileNumber(folder + "/memory.max"), FileNumber(folder + "/memory.current"), folder + "/memory.stat",
         "inactive_file");
  for (const std::string& folder : internal::ControlGroupFolders("/sys/fs/cgroup/memory", "memory"))
    take(FileNumber(folder + "/memory.limit_in_bytes"), FileNumber(folder + "/memory.usage_in_bytes"),
         folder + "/memory.stat", "total_inactive_file");
  return left;
}

// What an address-space limit (ulimit -v) leaves; NoMemoryLimit without one.
int64_t AddressSpaceLeft() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return NoMemoryLimit;
  std::string status;
  if (!FileStore::ReadFile("/proc/self/status", status)) return NoMemoryLimit;
  const int64_t used = TableValue(status, "VmSize:", 1024);
  const auto cap = static_cast<int64_t>(std::min<rlim_t>(limit.rlim_cur, static_cast<rlim_t>(NoMemoryLimit)));
  return used < 0 ? NoMemoryLimit : std::max<int64_t>(0, cap - used);
}

// The room a run leaves to the rest of the machine: an eighth of what it could
// have, and at least 256 MiB.
constexpr int64_t LeastRoom = int64_t{256} << 20;
int64_t Room(int64_t memory) { return std::max(LeastRoom, memory / 8); }

int64_t SaturatingAdd(int64_t a, int64_t b) { return a > NoMemoryLimit - b ? NoMemoryLimit : a + b; }

// "21.3 GB", "640 MB": rounded up (a need) or down (what there is).
std::string MemoryText(int64_t bytes, bool up) {
  const double b = static_cast<double>(bytes);
  auto rounded = [up](double x) { return up ? std::ceil(x) : std::floor(x); };
  if (b >= 1e9) return Supermath2d::FloatToStrDec(1, 0, rounded(b / 1e8) / 10.0) + " GB";
  return Supermath2d::FloatToStrDec(0, 0, rounded(b / 1e6)) + " MB";
}

}  // namespace

std::string CoarserMeshAdvice() {
  return "Make the computation mesh coarser: raise \"StartX\" and \"FactorX\" (\"X factors\") or \"StartZ\" "
         "and \"FactorZ\" (\"Z factors\") under \"Dividing options\" in \"Program setup\".";
}

int64_t AvailableMemory() {
  if (AvailableMemoryOverride > 0) return AvailableMemoryOverride;
  std::string meminfo;
  int64_t available = NoMemoryLimit;
  if (FileStore::ReadFile("/proc/meminfo", meminfo)) {
    const int64_t value = TableValue(meminfo, "MemAvailable:", 1024);
    if (value >= 0) available = value;
  }
  return std::min({available, ControlGroupMemoryLeft(), AddressSpaceLeft()});
}

namespace internal {

int32_t WavenumbersFitting(int64_t available, int64_t held, int64_t perWavenumber, int32_t count) {
  const int64_t memory = SaturatingAdd(available, held);
  const int64_t usable = memory - Room(memory);
  if (perWavenumber <= 0) return count;
  if (usable < perWavenumber) return 0;
  return static_cast<int32_t>(std::min<int64_t>(count, usable / perWavenumber));
}

std::string MemoryRefusalText(int64_t needed, int64_t available) {
  return "The model is too large for the memory of this computer: its computation mesh gives a system of " +
         std::to_string(SystemSize) + " unknowns, and one wavenumber at a time needs about " +
         MemoryText(needed, true) + " of memory with room left for the rest of the computer, while " +
         MemoryText(available, false) + " are available. Nothing was computed. " + CoarserMeshAdvice();
}

std::string OutOfMemoryText() {
  std::string text = "The computation ran out of memory";
  if (SystemSize > 0) {
    text += ": its computation mesh gives a system of " + std::to_string(SystemSize) + " unknowns";
    if (WavenumberBytes > 0) text += ", and one wavenumber needs about " + MemoryText(WavenumberBytes, true);
  }
  return text + ". The calculated data were left as they were. " + CoarserMeshAdvice();
}

}  // namespace internal

int64_t MemoryForWavenumbers(int32_t count) {
  // The smallest memory T with T - Room(T) >= need, less what the solver holds.
  const int64_t need = WavenumberBytes * std::max(1, count);
  const int64_t memory = std::max(need + LeastRoom, need + (need + 6) / 7);
  return std::max<int64_t>(1, memory - internal::HeldBytes());
}

}  // namespace DC2dBEM

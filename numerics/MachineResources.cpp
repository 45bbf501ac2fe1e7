// What the machine lets this process have: the CPUs it may run on, thread starts
// that the system may refuse, and the memory it has and has available, each as
// the affinity mask, the cgroup limits and the resource limits allow.
#include "numerics/MachineResources.h"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <limits>

#include "platform/rtl/FileStore.h"
#include "platform/rtl/SysUtils.h"

namespace MachineResources {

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

// What the cgroup memory limits of this process leave (or, with `total`, the
// smallest of the limits), page cache that the kernel may drop counted as free;
// NoMemoryLimit without a limit.
int64_t ControlGroupMemory(bool total) {
  int64_t left = NoMemoryLimit;
  auto take = [&](int64_t limit, int64_t usage, const std::string& statFile, const std::string& inactiveKey) {
    // A version-1 group without a limit reports a number near 2^63.
    if (limit <= 0 || limit >= (int64_t{1} << 62) || usage < 0) return;
    if (total) {
      left = std::min(left, limit);
      return;
    }
    std::string stat;
    if (FileStore::ReadFile(statFile, stat)) usage -= std::max<int64_t>(0, TableValue(stat, inactiveKey, 1));
    left = std::min(left, std::max<int64_t>(0, limit - std::max<int64_t>(0, usage)));
  };
  for (const std::string& folder : ControlGroupFolders("/sys/fs/cgroup", ""))
    take(FileNumber(folder + "/memory.max"), FileNumber(folder + "/memory.current"), folder + "/memory.stat",
         "inactive_file");
  for (const std::string& folder : ControlGroupFolders("/sys/fs/cgroup/memory", "memory"))
    take(FileNumber(folder + "/memory.limit_in_bytes"), FileNumber(folder + "/memory.usage_in_bytes"),
         folder + "/memory.stat", "total_inactive_file");
  return left;
}

// What an address-space limit (ulimit -v) leaves (or, with `total`, the limit);
// NoMemoryLimit without one.
int64_t AddressSpace(bool total) {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return NoMemoryLimit;
  if (total) return static_cast<int64_t>(std::min<rlim_t>(limit.rlim_cur, static_cast<rlim_t>(NoMemoryLimit)));
  std::string status;
  if (!FileStore::ReadFile("/proc/self/status", status)) return NoMemoryLimit;
  const int64_t used = TableValue(status, "VmSize:", 1024);
  const auto cap = static_cast<int64_t>(std::min<rlim_t>(limit.rlim_cur, static_cast<rlim_t>(NoMemoryLimit)));
  return used < 0 ? NoMemoryLimit : std::max<int64_t>(0, cap - used);
}

// A value of /proc/meminfo in bytes; NoMemoryLimit where it cannot be read.
int64_t MemInfoValue(const char* key) {
  std::string meminfo;
  if (!FileStore::ReadFile("/proc/meminfo", meminfo)) return NoMemoryLimit;
  const int64_t value = TableValue(meminfo, key, 1024);
  return value >= 0 ? value : NoMemoryLimit;
}

// The machine the program runs on.
class TRealMachine final : public IMachine {
 public:
  int64_t AvailableMemory() override {
    return std::min({MemInfoValue("MemAvailable:"), ControlGroupMemory(false), AddressSpace(false)});
  }
  int64_t MachineMemory() override {
    return std::min({MemInfoValue("MemTotal:"), ControlGroupMemory(true), AddressSpace(true)});
  }
  std::thread StartThread(std::function<void()> body) override { return std::thread(std::move(body)); }
  int32_t CpuCount() override { return UsableCpuCount(); }
};

}  // namespace

IMachine& RealMachine() {
  static TRealMachine machine;
  return machine;
}

}  // namespace MachineResources

// What the machine lets this process have: CPUs, thread starts and memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace MachineResources {

// The CPUs this process may run on: those of the calling thread's affinity mask
// (which the threads it starts inherit), fewer where a cgroup CPU quota allows
// fewer. At least 1.
int32_t UsableCpuCount();
// The CPUs a cgroup CPU quota allows, rounded up; 0 without a quota. From the text of
// a version-2 "cpu.max" ("max 100000", "150000 100000"), or from the version-1 quota
// and period in microseconds (a quota of -1 is none).
int32_t CpuQuotaCount(const std::string& cpuMax);
int32_t CpuQuotaCount(int64_t quota, int64_t period);

// The cgroup folders of a controller that apply to this process, deepest first,
// below the controller's mount ("" for the unified hierarchy of version 2); the
// mount itself is among them, since in a container it may be the process's own
// group. The second form reads the table of /proc/self/cgroup from `table`.
std::vector<std::string> ControlGroupFolders(const std::string& mount, const std::string& controller);
std::vector<std::string> ControlGroupFolders(const std::string& table, const std::string& mount,
                                             const std::string& controller);

// The machine a run plans with: the memory it has and has free, and the threads it
// lets the run start. The program has one, RealMachine(); a test hands a run a
// machine of its own to meet a shortage or a refused thread.
class IMachine {
 public:
  virtual ~IMachine() = default;
  // The memory available to this process now (bytes).
  virtual int64_t AvailableMemory() = 0;
  // The memory this process could have on an idle machine (bytes).
  virtual int64_t MachineMemory() = 0;
  // Starts a thread running `body`, or throws std::system_error where the system
  // refuses one.
  virtual std::thread StartThread(std::function<void()> body) = 0;
  // The CPUs a run may keep busy: one worker each. At least 1.
  virtual int32_t CpuCount() = 0;
};

// The machine this process runs on. Its available memory is MemAvailable of the
// system, less where a cgroup memory limit or an address-space limit leaves less;
// its memory is the machine's, or a cgroup memory limit or an address-space limit
// where smaller.
IMachine& RealMachine();

}  // namespace MachineResources

// A machine a test hands a run: the real machine's answers, except the memory and
// the thread starts the test sets, so that the run meets a shortage or a refused
// thread as it would on a small, busy or exhausted machine.
#pragma once

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

#include "numerics/MachineResources.h"

namespace TestMachine {

class TMachine final : public MachineResources::IMachine {
 public:
  int64_t Available = 0;  // the memory free (bytes); 0: the real machine's
  int64_t Memory = 0;     // the machine's memory (bytes); 0: the real machine's
  // This many more thread starts succeed, every later one is refused; -1 refuses none.
  std::atomic<int32_t> StartsAllowed{-1};
  int32_t Cpus = 0;  // the CPUs a run may use; 0: the real machine's

  int64_t AvailableMemory() override {
    return Available > 0 ? Available : MachineResources::RealMachine().AvailableMemory();
  }
  int64_t MachineMemory() override { return Memory > 0 ? Memory : MachineResources::RealMachine().MachineMemory(); }
  std::thread StartThread(std::function<void()> body) override {
    for (int32_t left = StartsAllowed.load(); left >= 0;) {
      if (left == 0) throw std::system_error(EAGAIN, std::generic_category(), "thread start refused");
      if (StartsAllowed.compare_exchange_weak(left, left - 1)) break;
    }
    return MachineResources::RealMachine().StartThread(std::move(body));
  }
  int32_t CpuCount() override { return Cpus > 0 ? Cpus : MachineResources::RealMachine().CpuCount(); }
};

}  // namespace TestMachine

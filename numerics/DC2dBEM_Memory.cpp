// The memory plan of a run: how many wavenumbers fit at once into the memory
// available, with room left to the rest of the machine, and what a run that does
// not fit met.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "numerics/DC2dBEM_Internal.h"
#include "numerics/MachineResources.h"

namespace DC2dBEM {

namespace {

constexpr int64_t NoMemoryLimit = std::numeric_limits<int64_t>::max();

int64_t SaturatingAdd(int64_t a, int64_t b) { return a > NoMemoryLimit - b ? NoMemoryLimit : a + b; }

// What a need of `bytes` takes with its slack: a sixteenth more for the
// allocator's rounding and the small buffers of the workers.
int64_t WithSlack(int64_t bytes) { return SaturatingAdd(bytes, bytes / 16); }

// What a run may use of `memory`: all but an eighth, which stays with the rest of
// the machine. The room scales with the memory, so that a small machine or a busy
// one still runs a small model.
int64_t Usable(int64_t memory) { return memory - memory / 8; }

// The smallest memory T with Usable(T) >= need.
int64_t MemoryFor(int64_t need) {
  if (need >= Usable(NoMemoryLimit)) return NoMemoryLimit;
  int64_t memory = need + need / 7;
  while (Usable(memory) < need) ++memory;
  while (memory > 0 && Usable(memory - 1) >= need) --memory;
  return memory;
}

}  // namespace

namespace internal {

int32_t WavenumbersFitting(int64_t available, int64_t held, int64_t fixed, int64_t perWavenumber, int32_t count) {
  const int64_t usable = Usable(SaturatingAdd(available, held)) - WithSlack(fixed);
  if (perWavenumber <= 0) return usable >= 0 ? count : 0;
  const int64_t each = WithSlack(perWavenumber);
  if (usable < each) return 0;
  return static_cast<int32_t>(std::min<int64_t>(count, usable / each));
}

TMemoryShortage MemoryShortage(int64_t available, int64_t held, MachineResources::IMachine& machine) {
  TMemoryShortage s;
  s.Unknowns = SystemSize;
  s.WavenumberBytes = WavenumberBytes;
  s.Needed = MemoryForWavenumbers(1) + held;
  s.Available = available + held;
  s.MachineMemory = machine.MachineMemory();
  // On an idle machine the run would fit: the shortage comes from the load.
  s.Limit = s.Needed <= s.MachineMemory ? TMemoryShortage::TLimit::MachineLoad
                                        : TMemoryShortage::TLimit::MachineMemory;
  return s;
}

TMemoryShortage OutOfMemory(MachineResources::IMachine& machine) {
  TMemoryShortage s;
  s.Limit = TMemoryShortage::TLimit::RanOut;
  s.Unknowns = SystemSize;
  s.WavenumberBytes = WavenumberBytes;
  s.Available = machine.AvailableMemory();
  s.MachineMemory = machine.MachineMemory();
  return s;
}

}  // namespace internal

int64_t MemoryForWavenumbers(int32_t count) {
  const int64_t need =
      SaturatingAdd(WithSlack(ResultBytes), WithSlack(WavenumberBytes) * std::max(1, count));
  return std::max<int64_t>(1, MemoryFor(need) - internal::HeldBytes());
}

}  // namespace DC2dBEM

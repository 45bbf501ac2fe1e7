// Helpers shared by the source files of unit DC2dBEM; not part of its interface.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

#include "numerics/DC2dBEM.h"
#include "numerics/VectorRegisters.h"

namespace DC2dBEM::internal {

using VectorRegisters::ForcedVectorLanes;
using VectorRegisters::VecAt;
using VectorRegisters::VecOf;
using VectorRegisters::VectorLanes;

// The sum of a[m] * b[m] over [from, to): sixteen running sums (one per row modulo
// 16), added up in the same fixed order by every variant.
template <int L>
__attribute__((always_inline)) inline double DotT(const double* a, const double* b, int32_t from, int32_t to) {
  constexpr int K = 16 / L;
  VecOf<L> s[K];
  for (int k = 0; k < K; ++k) s[k] = VecOf<L>{};
  int32_t m = from;
  for (; m + 16 <= to; m += 16)
    for (int k = 0; k < K; ++k)
      s[k] += *reinterpret_cast<const VecAt<L>*>(a + m + k * L) * *reinterpret_cast<const VecAt<L>*>(b + m + k * L);
  // t[i] = s[i] + s[i + 8], then ((t0 + t1) + (t2 + t3)) + ((t4 + t5) + (t6 + t7)).
  double t[8];
  for (int k = 0; k < K / 2; ++k) {
    const VecOf<L> h = s[k] + s[k + K / 2];
    for (int i = 0; i < L; ++i) t[k * L + i] = h[i];
  }
  double sum = ((t[0] + t[1]) + (t[2] + t[3])) + ((t[4] + t[5]) + (t[6] + t[7]));
  for (; m < to; ++m) sum += a[m] * b[m];
  return sum;
}

// DotT in the processor's widest variant.
double Dot(const double* a, const double* b, int32_t from, int32_t to);


constexpr double TwoPi = 6.283185307179586477;
constexpr double InvTwoPi = 0.15915494309189533577;
constexpr double TwoOverPi = 0.6366197723675813431;

// Marks the solver as running for the lifetime of the guard.
struct TRunningGuard {
  TRunningGuard() { Running = true; }
  ~TRunningGuard() { Running = false; }
  TRunningGuard(const TRunningGuard&) = delete;
  TRunningGuard& operator=(const TRunningGuard&) = delete;
};

// Where the time of a forward step goes: thread-seconds per phase, summed over the
// wavenumbers of the last ComputeResponses (read by the benchmark).
enum class TPhase { Integrals, Assembly, Factorisation, Solves, Potentials, Count };
inline std::array<std::atomic<int64_t>, static_cast<size_t>(TPhase::Count)> PhaseNanoseconds{};
inline std::atomic<int64_t> WavenumberWallNanoseconds{0};  // wall time of the parallel part
inline std::atomic<int64_t> RowWallNanoseconds{0};  // of which the integrals and assembly of the rows
// Collocation rows whose integrals were computed rather than read from the cache.
inline std::atomic<int64_t> RowsIntegrated{0};
inline void ResetPhaseTimes() {
  for (auto& t : PhaseNanoseconds) t = 0;
  WavenumberWallNanoseconds = 0;
  RowWallNanoseconds = 0;
  RowsIntegrated = 0;
}

// True while an inversion runs: its forward runs that check a step may read the
// integral caches of its first iteration, since a step leaves the geometry alone.
inline bool CheckingSteps = false;
inline double PhaseSeconds(TPhase phase) { return 1e-9 * static_cast<double>(PhaseNanoseconds[static_cast<size_t>(phase)]); }

// Adds the time from its construction to its destruction to a phase.
class TPhaseTimer {
 public:
  explicit TPhaseTimer(TPhase phase) : FPhase(phase), FStart(std::chrono::steady_clock::now()) {}
  ~TPhaseTimer() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - FStart);
    PhaseNanoseconds[static_cast<size_t>(FPhase)] += ns.count();
  }
  TPhaseTimer(const TPhaseTimer&) = delete;
  TPhaseTimer& operator=(const TPhaseTimer&) = delete;

 private:
  TPhase FPhase;
  std::chrono::steady_clock::time_point FStart;
};

// Threads for the column updates of one factorisation or solve. While the
// wavenumbers run in parallel, the workers that found no wavenumber left lend
// their cores to those still busy, so that twelve systems keep eight cores busy
// to the end; outside a run (and with one worker per core busy) it is 1.
inline std::atomic<int32_t> PoolThreads{1};
inline std::atomic<int32_t> BusyWorkers{0};
inline int32_t ColumnThreads() {
  const int32_t busy = std::max(1, BusyWorkers.load());
  return std::max(1, PoolThreads.load() / busy);
}
// Calls body(first, count) for `parts` consecutive column ranges of [0, total), whose
// starts are multiples of `align`; range 0 runs on the calling thread.
void ForColumnRanges(int32_t total, int32_t parts, int32_t align, const std::function<void(int32_t, int32_t)>& body);

}  // namespace DC2dBEM::internal

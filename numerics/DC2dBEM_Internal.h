// Helpers shared by the source files of unit DC2dBEM; not part of its interface.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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


// An edge of a polygon in the derivative right-hand sides: its place in a cached
// row of integrals, the offsets of its end nodes' solutions ([node][pole]) and the
// sign of its direction.
struct TEdgeTerm {
  size_t u, a, b;
  double sign;
};
// GT(row, pole) -= rho (I0 u(a, pole) + I1 u(b, pole)) over the edges in order, for
// the N collocation rows of mcache (E2 integrals each) and np poles; the same result
// in every register width.
void SubtractEdgeTerms(const double* mcache, size_t N, size_t E2, const std::vector<TEdgeTerm>& refs,
                       const double* UT, double* GT, size_t np, double rho);

// Whether P lies on the element from A to B, up to the rounding of coordinates that
// different routes give one point: there the element's normal cosine is 0 for P, so
// that its integral vanishes and the angle it makes at P belongs to P's free term.
inline bool OnElement(const complexM& P, const complexM& A, const complexM& B) {
  const double ux = B.x - A.x, uz = B.z - A.z;
  const double length2 = ux * ux + uz * uz;
  const double t = length2 > 0.0 ? std::clamp(((P.x - A.x) * ux + (P.z - A.z) * uz) / length2, 0.0, 1.0) : 0.0;
  const double dx = A.x + t * ux - P.x, dz = A.z + t * uz - P.z;
  return dx * dx + dz * dz <= 1e-18 * length2;
}

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 6.283185307179586477;
constexpr double InvTwoPi = 0.15915494309189533577;
constexpr double TwoOverPi = 0.6366197723675813431;

// Marks the solver as running for the lifetime of the guard, and tells the end.
struct TRunningGuard {
  TRunningGuard() { Running = true; }
  ~TRunningGuard() {
    Running = false;
    if (Hooks.RunEnded) Hooks.RunEnded();
  }
  TRunningGuard(const TRunningGuard&) = delete;
  TRunningGuard& operator=(const TRunningGuard&) = delete;
};

// How often a run waiting for its workers calls the waiting hook: often enough for a
// window to answer and paint.
inline std::chrono::milliseconds WaitingInterval{50};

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
// The inversion has meshed its model again since the integrals were last computed:
// the next run computes them afresh instead of reading those of the old mesh.
inline bool MeshRebuilt = false;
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

// A run refused before it assembled anything because its matrices would not fit in
// the memory available, with what it met.
class TMemoryRefusal : public std::runtime_error {
 public:
  explicit TMemoryRefusal(const TMemoryShortage& shortage)
      : std::runtime_error("not enough memory for the run"), Shortage(shortage) {}
  TMemoryShortage Shortage;
};
// How many of `count` wavenumbers of perWavenumber bytes, each solved by one of
// `workers` holding perWorker bytes while it solves, fit at once beside `fixed`
// bytes into the memory available plus what the solver holds and reuses, leaving
// room to the rest of the machine; 0 where not even one fits.
int32_t WavenumbersFitting(int64_t available, int64_t held, int64_t fixed, int64_t perWavenumber, int64_t perWorker,
                           int32_t workers, int32_t count);
// The wavenumbers a run of `count` holds at once on `workers` workers: all where
// they fit in the memory `machine` has available, fewer where not. A forward run
// whose matrix rows all come from the integral caches (`rowsFromCache`) computes
// no row of integrals. Sets the estimate (WavenumberBytes, WorkerBytes,
// ColumnBytes, ResultBytes, PlanWorkers) and WavenumbersAtOnce; throws
// TMemoryRefusal where not even one fits.
size_t PlanWavenumbers(bool sensitivity, bool rowsFromCache, size_t count, int32_t workers,
                       MachineResources::IMachine& machine);
// Held by each worker while it solves a wavenumber, by the column workers, and the
// workers, of the last run planned.
inline int64_t WorkerBytes = 0;
inline int64_t ColumnBytes = 0;
inline int32_t PlanWorkers = 0;
// What the last run planned takes by the estimate with `count` wavenumbers at once
// (without the slack the plan adds).
int64_t EstimatedBytes(int32_t count);
// The columns of a panel of the blocked Householder factorisation.
inline constexpr int32_t PanelColumns = 32;
// Bytes the solver holds between runs and takes again (spare matrices, caches).
int64_t HeldBytes();
// Of the run being prepared: the receivers solved as sources besides the poles, for
// the pairs a buried pole takes the other way round, and whether electrode e's
// receiver row is needed for such a pair.
size_t ReversedSourceCount();
bool ReversedRowNeeded(size_t e);
// The edges of the parameter polygon that has the most of them: a sensitivity run
// holds an edge term of each while it builds that polygon's derivative right-hand
// sides.
size_t MostPolygonEdges();
// Per electrode, whether some pair of the run being prepared reads a solution at it
// (through its receiver row where it stands off the nodes).
arofboolM ElectrodesRead();
// The facts of a run refused for its memory and of one that ran out of it, with
// the memory of the run's machine.
TMemoryShortage MemoryShortage(int64_t available, int64_t held, MachineResources::IMachine& machine);
TMemoryShortage OutOfMemory(MachineResources::IMachine& machine);

// The wavenumber workers the last run had: started threads, or 1 where the calling
// thread did the work alone.
inline std::atomic<int32_t> LastRunWorkers{0};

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
}  // namespace DC2dBEM::internal

// The memory plan of a run: the estimate of what its wavenumbers and its workers
// hold, how many wavenumbers fit at once into the memory available, with room left
// to the rest of the machine, and what a run that does not fit met.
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

int64_t CountTrue(const arofboolM& flags) {
  return std::count_if(flags.begin(), flags.end(), [](uint8_t f) { return f != 0; });
}

// Bytes one wavenumber holds from the start of its group to the end of the run:
// its matrices, its receiver integral cache and, in a sensitivity run, its matrix
// integral cache, or in a forward run that does not read its rows from that cache
// the row of its integrals that each of the `workers` computes. Each with the IP
// model's copy where it has one.
int64_t WavenumberBytesOf(bool sensitivity, bool rowsFromCache, int32_t workers) {
  const int64_t N = SystemSize;
  const int64_t E2 = static_cast<int64_t>(detail::Edges.Edges.size()) * 2;
  const int64_t models = IPOn ? 2 : 1;
  int64_t doubles = models * N * N;
  doubles += CountTrue(OffNode) * E2;
  if (sensitivity)
    doubles += N * E2;
  else if (!rowsFromCache)
    doubles += workers * E2;
  return doubles * static_cast<int64_t>(sizeof(double));
}

// Bytes a thread holds once it has applied a panel of a factorisation: the panel's
// Householder vectors packed twice for the updates, which it keeps, and the
// panel's triangular factor and sums while it applies them.
int64_t PanelPackBytes() {
  constexpr int64_t Columns = internal::PanelColumns;
  return (2 * Columns * SystemSize + Columns * (Columns + 8)) * static_cast<int64_t>(sizeof(double));
}

// Bytes a worker holds while it solves a wavenumber: the Householder factors of
// each matrix and its thread's panel pack, the solutions of every pole (and of the
// receivers solved as sources for reversed pairs), the receiver rows of the
// off-node electrodes a pair reads and, in a sensitivity run, the adjoint vectors
// of the electrodes read and three tables of every solution (by node, the derivative right-hand
// sides by node and by pole). Each with the IP model's copy where it has one. A
// sensitivity run also holds an edge term for every edge of the polygon whose
// derivative right-hand sides it builds: a body graded toward electrodes a
// millimetre above it has a thousand edges and more, whose terms take tens of
// kilobytes.
int64_t WorkerBytesOf(bool sensitivity) {
  const int64_t N = SystemSize;
  const int64_t models = IPOn ? 2 : 1;
  const int64_t poles = static_cast<int64_t>(Poles->size() + internal::ReversedSourceCount());
  const arofboolM receiver = internal::ElectrodesRead();
  arofboolM offReceiver(receiver.size(), 0);
  for (size_t e = 0; e < receiver.size(); ++e) offReceiver[e] = receiver[e] && OffNode[e];
  int64_t doubles = 2 * models * N;
  doubles += models * N * poles;
  doubles += models * N * CountTrue(offReceiver);
  if (sensitivity) doubles += models * N * CountTrue(receiver) + 3 * models * N * poles;
  const int64_t edgeTerms =
      sensitivity ? static_cast<int64_t>(internal::MostPolygonEdges() * sizeof(internal::TEdgeTerm)) : 0;
  return doubles * static_cast<int64_t>(sizeof(double)) + edgeTerms + PanelPackBytes();
}

// Bytes the results of one wavenumber take until the inverse transform: the
// voltages and potentials of every pole at its receivers and, in a sensitivity
// run, their derivatives for every polygon; each with the IP model's copy where it
// has one, and a vector's header and the allocator's own bytes per row.
int64_t ResultBytesOf(bool sensitivity) {
  constexpr int64_t RowOverhead = sizeof(arofdoubleM) + 16;
  const int64_t models = IPOn ? 2 : 1;
  const int64_t poles = static_cast<int64_t>(PoleReceivers.size());
  int64_t receivers = 0;
  for (const arofintM& row : PoleReceivers) receivers += static_cast<int64_t>(row.size());
  const int64_t table = poles * RowOverhead + receivers * static_cast<int64_t>(sizeof(double));
  int64_t bytes = 2 * models * table;
  if (sensitivity) bytes += models * (ParamCount * (table + RowOverhead));
  return bytes;
}

}  // namespace

namespace internal {

int32_t WavenumbersFitting(int64_t available, int64_t held, int64_t fixed, int64_t perWavenumber, int64_t perWorker,
                           int32_t workers, int32_t count) {
  const int64_t usable = Usable(SaturatingAdd(available, held)) - WithSlack(fixed);
  const int64_t each = WithSlack(perWavenumber), eachWorker = WithSlack(perWorker);
  if (usable < 0) return 0;
  if (each <= 0 && eachWorker <= 0) return count;
  // Up to `workers` wavenumbers each has a worker of its own; beyond, the workers'
  // share stays the same.
  workers = std::max(1, workers);
  int64_t atOnce = usable / SaturatingAdd(each, eachWorker);
  if (atOnce >= workers) atOnce = each > 0 ? (usable - workers * eachWorker) / each : count;
  return static_cast<int32_t>(std::clamp<int64_t>(atOnce, 0, count));
}

size_t PlanWavenumbers(bool sensitivity, bool rowsFromCache, size_t count, int32_t workers,
                       MachineResources::IMachine& machine) {
  PlanWorkers = std::max(1, workers);
  WavenumberBytes = WavenumberBytesOf(sensitivity, rowsFromCache, PlanWorkers);
  WorkerBytes = WorkerBytesOf(sensitivity);
  // The column workers that lend their threads to the factorisations and solves, up
  // to one fewer than the workers, each keep a panel pack.
  ColumnBytes = (PlanWorkers - 1) * PanelPackBytes();
  ResultBytes = ResultBytesOf(sensitivity) * static_cast<int64_t>(std::max<size_t>(count, 1));
  const int64_t available = machine.AvailableMemory(), held = HeldBytes();
  const int32_t atOnce = WavenumbersFitting(available, held, ResultBytes + ColumnBytes, WavenumberBytes, WorkerBytes,
                                            PlanWorkers, static_cast<int32_t>(std::max<size_t>(count, 1)));
  if (atOnce == 0) {
    const TMemoryShortage shortage = MemoryShortage(available, held, machine);
    ReleaseStorage();
    throw TMemoryRefusal(shortage);
  }
  WavenumbersAtOnce = atOnce;
  return static_cast<size_t>(atOnce);
}

int64_t EstimatedBytes(int32_t count) {
  return ResultBytes + ColumnBytes + WavenumberBytes * count + WorkerBytes * std::min(count, std::max(1, PlanWorkers));
}

TMemoryShortage MemoryShortage(int64_t available, int64_t held, MachineResources::IMachine& machine) {
  TMemoryShortage s;
  s.Unknowns = SystemSize;
  s.WavenumberBytes = WavenumberBytes + WorkerBytes;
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
  s.WavenumberBytes = WavenumberBytes + WorkerBytes;
  s.Available = machine.AvailableMemory();
  s.MachineMemory = machine.MachineMemory();
  return s;
}

}  // namespace internal

int64_t MemoryForWavenumbers(int32_t count) {
  count = std::max(1, count);
  const int64_t need =
      SaturatingAdd(SaturatingAdd(WithSlack(ResultBytes + internal::ColumnBytes), WithSlack(WavenumberBytes) * count),
                    WithSlack(internal::WorkerBytes) * std::min(count, std::max(1, internal::PlanWorkers)));
  return std::max<int64_t>(1, MemoryFor(need) - internal::HeldBytes());
}

}  // namespace DC2dBEM

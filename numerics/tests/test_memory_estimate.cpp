// The memory estimate of a run against what the run takes: every operator new of
// the test program is counted, and the peak of the bytes live during a forward run
// and a sensitivity run must lie within the estimate, and the estimate within a
// margin of it. The program-wide counting operators are why this file is compiled
// on its own.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "numerics/ColumnWorkers.h"
#include "numerics/DC2dBEM.h"
#include "numerics/DC2dBEM_Internal.h"
#include "numerics/MachineResources.h"
#include "numerics/tests/test_dc2dbem_fixture.h"
#include "testsupport/TestMachine.h"

namespace {

std::atomic<int64_t> LiveBytes{0};
std::atomic<int64_t> PeakBytes{0};

void* Counted(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) return nullptr;
  const int64_t live = LiveBytes += static_cast<int64_t>(malloc_usable_size(p));
  for (int64_t peak = PeakBytes.load(); live > peak && !PeakBytes.compare_exchange_weak(peak, live);) {
  }
  return p;
}

void Uncounted(void* p) noexcept {
  if (p == nullptr) return;
  LiveBytes -= static_cast<int64_t>(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Counted(n); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { Uncounted(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Uncounted(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Uncounted(p); }

namespace {

using namespace bemtest;

// Bytes above the live bytes at its start that `run` reaches at its peak.
template <typename F>
int64_t PeakOf(F&& run) {
  const int64_t start = LiveBytes.load();
  PeakBytes = start;
  run();
  return PeakBytes.load() - start;
}

// The estimate lies above what the run takes, by at most this share of it.
constexpr double Margin = 0.3;
// What a run may take beyond the estimate, as a share of it: the allocator's
// rounding and the small buffers of the integrals and of a panel's updates.
constexpr double Scraps = 1.0 / 64;
// What a run of one worker may take beyond the estimate, whatever its size: the
// buffers of the quadrature of its integrals and the other small buffers it keeps.
// The quadrature's pieces grow with the steepest grading of the mesh: steps graded
// toward the corners of a strong conductor took 13 KB beyond the estimate.
constexpr int64_t SmallBuffers = 32768;

// Pins the calling thread, and so the threads it starts, to one of its processors,
// so that a run has one worker and no column workers, and takes the same bytes in
// the same order every time: with several workers, the part of their rows and
// factors that lies in the peak depends on how their solves happen to overlap.
class TOneProcessor {
 public:
  TOneProcessor() {
    CPU_ZERO(&FWas);
    if (sched_getaffinity(0, sizeof FWas, &FWas) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &FWas)) {
        CPU_SET(cpu, &one);
        break;
      }
    FPinned = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~TOneProcessor() {
    if (FPinned) sched_setaffinity(0, sizeof FWas, &FWas);
  }
  TOneProcessor(const TOneProcessor&) = delete;
  TOneProcessor& operator=(const TOneProcessor&) = delete;
  bool Pinned() const { return FPinned; }

 private:
  cpu_set_t FWas;
  bool FPinned = false;
};

struct TSize {
  int32_t Electrodes;
  double Refine;
  bool IP;
  double Depth;  // of the electrodes: buried ones are off the nodes
  bool BesideBody = false;  // the line 1 mm above a body, with reversed pairs
};

// Buried electrodes 2 m apart, 1 mm above the top of a 10 ohm m body (x 14 to 20), and
// pole-dipole data from the electrodes above the body to dipoles beyond its ends:
// each pole lies too close to the body for the nodes to resolve its field, so that its
// pairs are taken the other way round, from the dipoles' electrodes (which are no
// poles) solved as sources and seen at the pole through its receiver row (which no
// datum asks for otherwise).
void BuildReversedModel(const TSize& size, TSurvey& survey) {
  survey.Electrodes = ElectrodeLine(size.Electrodes, 2.0);
  for (TElectrode& e : survey.Electrodes) SetElectrodeDepth(e, size.Depth);
  std::vector<TDatum> data;
  for (int32_t pole = 7; pole <= 10; ++pole)
    for (int32_t m = 0; m + 1 < size.Electrodes; ++m)
      if (m + 1 < 6 || m >= 12) data.push_back({pole, -1, m, m + 1});
  BuildSurvey(survey, data);
  UseSurvey(survey, 100.0, 5.0);
  DC2dBEM::IPOn = size.IP;
  DC2dBEM::RMin = 0.06;
  const double right = 2.0 * (size.Electrodes - 1);
  FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, -10.0, right + 10.0, 30.0);
  AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 14.0, size.Depth + 1e-3, 20.0, size.Depth + 4.0, 10.0, 20.0);
  ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, -10.0, right + 10.0, 30.0, 2.0, size.Refine));
}

// A Wenner line over two bodies, meshed for the solver.
void BuildModel(const TSize& size, TSurvey& survey) {
  DC2dBEM::ResetState();
  if (size.BesideBody) {
    BuildReversedModel(size, survey);
    return;
  }
  survey.Electrodes = ElectrodeLine(size.Electrodes, 2.0);
  for (TElectrode& e : survey.Electrodes) SetElectrodeDepth(e, size.Depth);
  BuildSurvey(survey, ArrayData(TArray::Wenner, size.Electrodes, 4));
  UseSurvey(survey, 100.0, 5.0);
  DC2dBEM::IPOn = size.IP;
  const double right = 2.0 * (size.Electrodes - 1);
  FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, -4.0, right + 4.0, 16.0);
  AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 6, 2, 12, 6, 10.0, 20.0);
  AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 18, 3, 25, 7, 500.0);
  ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, -4.0, right + 4.0, 16.0, 2.0, size.Refine));
}

// A forward run, or the sensitivity run of an inversion's first iteration, on `machine`.
void RunSolver(bool sensitivity, MachineResources::IMachine& machine) {
  if (sensitivity) {
    DC2dBEM::Iteration = 1;
    DC2dBEM::ComputeResponses(1, machine);
  } else {
    ASSERT_TRUE(DC2dBEM::ForwardModel(machine));
  }
}

// Lets every column worker apply the panels of a system of the solver's size, so
// that each keeps the panel pack it keeps after any earlier run: each range waits
// until all have started, so that no worker's range is left to another thread.
void WarmColumnWorkers() {
  const int32_t n = DC2dBEM::SystemSize, parts = MachineResources::UsableCpuCount();
  DC2dBEM::TMatrix A;
  A.Resize(n);
  for (int32_t i = 0; i < n; ++i) A(i, i) = 1.0 + i;
  for (int32_t i = 1; i < n; ++i) A(i, 0) = 1.0;
  arofdoubleM d, c;
  DC2dBEM::QRDecompDense(A, d, c, MachineResources::RealMachine());
  std::atomic<int32_t> started{0};
  ColumnWorkers::ForColumnRanges(4 * parts, parts, 4, [&](int32_t, int32_t) {
    ++started;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (started.load() < parts && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    arofdoubleM b(static_cast<size_t>(n), 1.0);
    DC2dBEM::QRSolveDense(A, d, c, b.data(), 1, MachineResources::RealMachine());
  }, MachineResources::RealMachine());
  ASSERT_EQ(started.load(), parts);
}

// The estimate against the peak of forward and sensitivity runs of `size`, with all
// wavenumbers at once and with one at a time (which leaves the cores of the idle
// workers to the column workers), and the column workers' share against what they
// keep. With one worker the run may take no more than its small buffers beyond
// the estimate. `sensitivities`: the sensitivity runs too, beside the forward ones.
void CheckEstimate(const TSize& size, bool sensitivities = true) {
  const bool oneWorker = MachineResources::UsableCpuCount() == 1;
  {
    TSurvey survey;
    BuildModel(size, survey);
    for (bool sensitivity : {false, true}) {
      if (sensitivity && !sensitivities) break;
      TestMachine::TMachine machine;
      machine.Available = int64_t{1} << 50;
      // A first run builds the tables that stay from one run to the next; the column
      // workers keep their panel packs as after any earlier run.
      RunSolver(sensitivity, machine);
      WarmColumnWorkers();
      for (bool oneAtOnce : {false, true}) {
        SCOPED_TRACE(testing::Message() << size.Electrodes << " electrodes, " << DC2dBEM::SystemSize << " unknowns"
                                        << (size.IP ? " with IP" : "") << (sensitivity ? ", sensitivities" : ", forward")
                                        << (oneAtOnce ? ", one wavenumber at once" : ""));
        DC2dBEM::ReleaseStorage();
        if (oneAtOnce) machine.Available = DC2dBEM::MemoryForWavenumbers(1);
        const int64_t taken = PeakOf([&] { RunSolver(sensitivity, machine); });
        EXPECT_EQ(DC2dBEM::WavenumbersAtOnce, oneAtOnce ? 1 : static_cast<int32_t>(DC2dBEM::Wavenumbers.size()));
        // Less the panel packs the column workers have kept from the first runs.
        const int64_t estimate =
            DC2dBEM::internal::EstimatedBytes(DC2dBEM::WavenumbersAtOnce) - DC2dBEM::internal::ColumnBytes;
        ASSERT_GT(taken, 0);
        EXPECT_LE(static_cast<double>(taken), (1.0 + Scraps) * static_cast<double>(estimate)) << "estimate " << estimate;
        if (oneWorker) {
          EXPECT_LE(taken, estimate + SmallBuffers) << "estimate " << estimate;
        }
        EXPECT_LE(static_cast<double>(estimate), (1.0 + Margin) * static_cast<double>(taken))
            << "estimate " << estimate << ", taken " << taken;
      }
    }
    // The panel packs the column workers keep, against what they take when they
    // start afresh (the test's own thread has taken its pack before).
    SCOPED_TRACE(testing::Message() << DC2dBEM::SystemSize << " unknowns, the column workers");
    ColumnWorkers::Stop();
    const int64_t before = LiveBytes.load();
    WarmColumnWorkers();
    const int64_t kept = LiveBytes.load() - before;
    EXPECT_LE(kept, DC2dBEM::internal::ColumnBytes);
    EXPECT_LE(static_cast<double>(DC2dBEM::internal::ColumnBytes), (1.0 + Margin) * static_cast<double>(kept));
  }
  DC2dBEM::ResetState();
}

// The rows of integrals a worker computes in a forward run: a forward run that
// reads its rows from the integral caches of a sensitivity run computes none, so
// that the difference of the peaks of the two forward runs, which both find the
// spare matrices and the receiver integrals (the one that reads them the matrix
// integrals too, which one that computes its rows frees), is what the rows take; it
// must lie within the difference of their estimates, and the estimates' within a
// margin of it. With one worker, whose peak is the same every time.
void CheckRowsOfIntegrals(const TSize& size) {
  {
    TSurvey survey;
    BuildModel(size, survey);
    TestMachine::TMachine machine;
    machine.Available = int64_t{1} << 50;
    // The caches, then a forward run that computes its rows, so that the two runs
    // measured find the same spare matrices.
    RunSolver(true, machine);
    RunSolver(false, machine);
    SCOPED_TRACE(testing::Message() << size.Electrodes << " electrodes, " << DC2dBEM::SystemSize << " unknowns"
                                    << (size.IP ? " with IP" : "") << ", the rows of integrals");
    const int32_t all = static_cast<int32_t>(DC2dBEM::Wavenumbers.size());
    const int64_t computing = PeakOf([&] { RunSolver(false, machine); });
    const int64_t computingEstimate = DC2dBEM::internal::EstimatedBytes(DC2dBEM::WavenumbersAtOnce);
    EXPECT_EQ(DC2dBEM::WavenumbersAtOnce, all);
    RunSolver(true, machine);
    DC2dBEM::internal::CheckingSteps = true;
    const int64_t reading = PeakOf([&] { RunSolver(false, machine); });
    DC2dBEM::internal::CheckingSteps = false;
    const int64_t readingEstimate = DC2dBEM::internal::EstimatedBytes(DC2dBEM::WavenumbersAtOnce);
    EXPECT_EQ(DC2dBEM::WavenumbersAtOnce, all);
    const int64_t rows = computing - reading, estimate = computingEstimate - readingEstimate;
    EXPECT_GT(rows, 0);
    EXPECT_LE(static_cast<double>(rows), (1.0 + Scraps) * static_cast<double>(estimate) + SmallBuffers)
        << "estimate " << estimate << ", taken " << rows;
    EXPECT_LE(static_cast<double>(estimate), (1.0 + Margin) * static_cast<double>(rows))
        << "estimate " << estimate << ", taken " << rows;
  }
  DC2dBEM::ResetState();
}

// The terms of the estimate are needed: without any of them some run here takes
// more than the estimate. At about 300 unknowns the workers' shares weigh most,
// with electrodes on the surface and buried (off the nodes; the buried line's
// options are coarse, for its mesh grows fast round buried electrodes: at a
// quarter it had 1 400 unknowns and took most of these tests' time); at about 600
// unknowns the matrices do. The two smallest terms lie within what the other terms leave
// above the peak of a run of several workers, and show with one worker: the rows
// of integrals at both sizes, a worker's Householder factors at about 600 unknowns.
TEST(MemoryEstimateTest, TheEstimateHoldsWhatARunTakes) {
  if (AddressSanitizer) GTEST_SKIP() << "runs in the optimised build without sanitizers, where it takes seconds";
  for (const TSize& size : {TSize{32, 0.25, false, 0.0}, TSize{48, 1.0, true, 1.0}}) CheckEstimate(size);
}

TEST(MemoryEstimateTest, TheEstimateHoldsWhatARunOfOneWorkerTakes) {
  if (AddressSanitizer) GTEST_SKIP() << "runs in the optimised build without sanitizers, where it takes seconds";
  const TOneProcessor one;
  ASSERT_TRUE(one.Pinned());
  ASSERT_EQ(MachineResources::UsableCpuCount(), 1);
  for (const TSize& size : {TSize{32, 0.25, false, 0.0}, TSize{48, 1.0, true, 1.0}}) {
    CheckRowsOfIntegrals(size);
    CheckEstimate(size);
  }
}

// The solutions of the receivers solved as sources and the receiver rows of the poles
// that reversed pairs use: a run with reversed pairs takes them, in forward and in
// sensitivity runs.
TEST(MemoryEstimateTest, TheEstimateHoldsWhatARunWithReversedPairsTakes) {
  if (AddressSanitizer) GTEST_SKIP() << "runs in the optimised build without sanitizers, where it takes seconds";
  const TSize size{16, 1.0, true, 5.0, true};
  {
    TSurvey survey;
    BuildModel(size, survey);
    ASSERT_TRUE(DC2dBEM::ForwardModel());
    ASSERT_GT(DC2dBEM::internal::ReversedSourceCount(), 0u) << "the model has no receiver solved as a source";
    // Rows of poles that no datum has as a receiver.
    int32_t rowsOfPoles = 0;
    for (size_t e = 0; e < survey.Electrodes.size(); ++e) {
      bool receiver = false;
      for (const arofintM& row : DC2dBEM::PoleReceivers)
        receiver = receiver || std::find(row.begin(), row.end(), static_cast<int32_t>(e)) != row.end();
      if (DC2dBEM::internal::ReversedRowNeeded(e) && !receiver) ++rowsOfPoles;
    }
    ASSERT_GT(rowsOfPoles, 0) << "no reversed pair needs a receiver row no datum asks for";
    DC2dBEM::ResetState();
  }
  // With one worker, where the run takes no more than the small buffers beyond the
  // estimate: the body graded toward the electrodes a millimetre above it has some
  // 1300 edges, and the edge terms a sensitivity run holds for its derivative
  // right-hand sides (40 KB) exceed the small buffers. The workers' shares beside it
  // are checked on the other models; here the runs of several workers took half of
  // the test's 48 s on two processors and check nothing of the reversed pairs that
  // one worker does not check more closely.
  const TOneProcessor one;
  ASSERT_TRUE(one.Pinned());
  CheckEstimate(size);
}

TEST(MemoryEstimateTest, TheEstimateHoldsWhatARunOfSixHundredUnknownsTakes) {
  if (AddressSanitizer) GTEST_SKIP() << "runs in the optimised build without sanitizers, where it takes seconds";
  CheckEstimate({32, 0.09, true, 0.0});
  // With one worker, where a worker's Householder factors exceed the small buffers.
  const TOneProcessor one;
  ASSERT_TRUE(one.Pinned());
  CheckEstimate({32, 0.09, true, 0.0}, false);
}

}  // namespace

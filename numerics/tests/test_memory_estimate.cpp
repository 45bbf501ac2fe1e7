// The memory estimate of a run against what the run takes: every operator new of
// the test program is counted, and the peak of the bytes live during a forward run
// and a sensitivity run must lie within the estimate, and the estimate within a
// margin of it. The program-wide counting operators are why this file is compiled
// on its own.
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "numerics/DC2dBEM.h"
#include "numerics/MachineResources.h"
#include "numerics/tests/test_dc2dbem_fixture.h"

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

// The estimate lies above what the run takes, by at most this share of it: a
// sensitivity run does not hold all of its derivative tables at once, and with
// fewer processors fewer workers hold their buffers together (on eight processors
// the estimate is 1 to 15 % above the peak, on two 12 to 42 %).
constexpr double Margin = 0.5;

TEST(MemoryEstimateTest, TheEstimateHoldsWhatARunTakes) {
  const struct {
    int32_t Electrodes;
    double Refine;
    bool IP;
  } sizes[] = {{32, 0.25, false}, {48, 0.25, true}};
  for (const auto& size : sizes) {
    for (bool sensitivity : {false, true}) {
      SCOPED_TRACE(testing::Message() << size.Electrodes << " electrodes" << (size.IP ? " with IP" : "")
                                      << (sensitivity ? ", sensitivities" : ", forward"));
      DC2dBEM::ResetState();
      TSurvey survey;
      survey.Electrodes = ElectrodeLine(size.Electrodes, 2.0);
      BuildSurvey(survey, ArrayData(TArray::Wenner, size.Electrodes, 4));
      UseSurvey(survey, 100.0, 5.0);
      DC2dBEM::IPOn = size.IP;
      const double right = 2.0 * (size.Electrodes - 1);
      FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, -4.0, right + 4.0, 16.0);
      AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 6, 2, 12, 6, 10.0, 20.0);
      AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 18, 3, 25, 7, 500.0);
      ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, -4.0, right + 4.0, 16.0, 2.0, size.Refine));
      // A first run builds the tables that stay from one run to the next.
      ASSERT_TRUE(DC2dBEM::ForwardModel());
      DC2dBEM::ReleaseStorage();
      const int64_t taken = PeakOf([&] {
        if (sensitivity) {
          DC2dBEM::Iteration = 1;
          DC2dBEM::ComputeResponses(1);
        } else {
          ASSERT_TRUE(DC2dBEM::ForwardModel());
        }
      });
      const int64_t estimate = DC2dBEM::WavenumberBytes * DC2dBEM::WavenumbersAtOnce + DC2dBEM::ResultBytes;
      ASSERT_GT(taken, 0);
      // The plan reserves the estimate and a sixteenth of it for the allocator and
      // the order in which the workers free their buffers.
      EXPECT_LE(taken, estimate + estimate / 16) << "estimate " << estimate;
      EXPECT_LE(static_cast<double>(estimate), (1.0 + Margin) * static_cast<double>(taken))
          << "estimate " << estimate << ", taken " << taken;
    }
  }
  DC2dBEM::ResetState();
}

}  // namespace

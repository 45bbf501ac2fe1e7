// What the solver takes from the system: threads that the system may refuse, the
// CPUs the process may use, and the memory a run may hold.
#include <gtest/gtest.h>

#include <sched.h>

#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "numerics/DC2dBEM.h"
#include "numerics/DC2dBEM_Internal.h"
#include "numerics/tests/test_dc2dbem_fixture.h"

namespace test_dc2dbem_resources {

using namespace bemtest;

namespace {

namespace internal = DC2dBEM::internal;

// A survey over two bodies, meshed as the main window meshes it.
class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DC2dBEM::ResetState();
    internal::StopColumnWorkers();
    survey.Electrodes = ElectrodeLine(16, 2.0);
    BuildSurvey(survey, ArrayData(TArray::Wenner, 16, 3));
    UseSurvey(survey, 100.0, 5.0);
    DC2dBEM::IPOn = true;
    FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, -4.0, 34.0, 16.0);
    AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 6, 2, 12, 6, 10.0, 20.0);
    AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 18, 3, 25, 7, 500.0);
    ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, -4.0, 34.0, 16.0, 2.0));
    DC2dBEM::Hooks.ShowMessage = [this](const std::string& m) { messages.push_back(m); };
    DC2dBEM::OnProgressStep = [this] { ++steps; };
    DC2dBEM::OnProgressEnd = [this] { ++ends; };
  }
  void TearDown() override {
    internal::ThreadStartsAllowed = -1;
    internal::StopColumnWorkers();
    DC2dBEM::ResetState();
    DC2dBEM::Hooks = {};
    DC2dBEM::OnProgressStep = nullptr;
    DC2dBEM::OnProgressEnd = nullptr;
  }
  struct TValues {
    std::vector<SourceList<double>> Rho, Eta;
  };
  TValues Calculated() const {
    TValues v;
    for (const osource& s : survey.Sources) {
      v.Rho.push_back(s.RhoACalc);
      v.Eta.push_back(s.EtaACalc);
    }
    return v;
  }
  void ClearCalculated() {
    for (osource& s : survey.Sources) {
      s.RhoACalc.clear();
      s.EtaACalc.clear();
    }
  }
  // Frees what the solver keeps between runs, then lets `atOnce` wavenumbers of the
  // last run's size fit into the memory available (0: any number).
  static void LimitMemory(int32_t atOnce) {
    DC2dBEM::ReleaseStorage();
    DC2dBEM::AvailableMemoryOverride = atOnce == 0 ? int64_t{1} << 50 : DC2dBEM::MemoryForWavenumbers(atOnce);
  }
  // One forward run from a clean start of the counters.
  bool Forward() {
    messages.clear();
    steps = ends = 0;
    return DC2dBEM::ForwardModel();
  }
  TSurvey survey;
  std::vector<std::string> messages;
  int32_t steps = 0, ends = 0;
};


struct TSolved {
  DC2dBEM::TMatrix M;
  arofdoubleM d, c, x, y;
};

// Factorisation and both solves with `threads` column threads.
TSolved Solve(const DC2dBEM::TMatrix& A, const arofdoubleM& rhs, int32_t count, int32_t threads) {
  internal::PoolThreads = threads;
  internal::BusyWorkers = 1;
  TSolved r;
  r.M = A;
  r.x = rhs;
  r.y = rhs;
  DC2dBEM::QRDecompDense(r.M, r.d, r.c);
  DC2dBEM::QRSolveDense(r.M, r.d, r.c, r.x.data(), count);
  DC2dBEM::QRSolveTransposedDense(r.M, r.d, r.c, r.y.data(), count);
  internal::PoolThreads = 1;
  internal::BusyWorkers = 0;
  return r;
}

// The column ranges of a thread the system refuses run on the calling thread: the
// factors and solutions are those of one thread, with every start refused, with the
// second one refused, and with none refused; the workers started stay for the next
// factorisation instead of one start per panel.
TEST_F(ResourceTest, ColumnRangesOfARefusedThreadRunOnTheCallingThread) {
  const int32_t n = 300, count = 13;
  DC2dBEM::TMatrix A;
  arofdoubleM rhs;
  bemtest::RandomSystem(n, count, static_cast<unsigned>(n), A, rhs);
  const TSolved single = Solve(A, rhs, count, 1);
  EXPECT_EQ(internal::ColumnWorkerCount(), 0);
  const struct {
    int32_t Allowed, Workers;
  } cases[] = {{0, 0}, {1, 1}, {-1, 3}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Allowed);
    internal::StopColumnWorkers();
    internal::ThreadStartsAllowed = k.Allowed;
    const TSolved split = Solve(A, rhs, count, 4);
    internal::ThreadStartsAllowed = -1;
    EXPECT_EQ(internal::ColumnWorkerCount(), k.Workers);
    EXPECT_EQ(split.M.Data, single.M.Data);
    EXPECT_EQ(split.d, single.d);
    EXPECT_EQ(split.x, single.x);
    EXPECT_EQ(split.y, single.y);
  }
  // An error in a range reaches the caller; the workers go on serving.
  internal::PoolThreads = 4;
  internal::BusyWorkers = 1;
  EXPECT_THROW(internal::ForColumnRanges(400, 4, 4,
                                         [](int32_t first, int32_t) {
                                           if (first > 0) throw std::runtime_error("range");
                                         }),
               std::runtime_error);
  internal::PoolThreads = 1;
  internal::BusyWorkers = 0;
  const TSolved again = Solve(A, rhs, count, 4);
  EXPECT_EQ(again.x, single.x);
  EXPECT_EQ(internal::ColumnWorkerCount(), 3);
}

// A forward run whose worker threads the system refuses, all or from the third on,
// computes the same values with the threads it got (or on the calling thread), with
// every progress step.
TEST_F(ResourceTest, AForwardRunWithRefusedThreadsComputesTheSameValues) {
  ASSERT_TRUE(Forward());
  const TValues all = Calculated();
  const int32_t n = static_cast<int32_t>(DC2dBEM::Wavenumbers.size());
  for (int32_t allowed : {0, 2}) {
    SCOPED_TRACE(allowed);
    internal::StopColumnWorkers();
    ClearCalculated();
    internal::ThreadStartsAllowed = allowed;
    ASSERT_TRUE(Forward());
    internal::ThreadStartsAllowed = -1;
    EXPECT_EQ(internal::LastRunWorkers.load(), std::max(1, std::min(allowed, internal::UsableCpuCount())));
    EXPECT_EQ(steps, 2 * n);
    EXPECT_EQ(ends, 1);
    const TValues v = Calculated();
    EXPECT_EQ(v.Rho, all.Rho);
    EXPECT_EQ(v.Eta, all.Eta);
  }
}

// Restores the calling thread's CPU affinity mask when the test ends.
class TAffinityGuard {
 public:
  TAffinityGuard() { FValid = sched_getaffinity(0, sizeof FSaved, &FSaved) == 0; }
  ~TAffinityGuard() {
    if (FValid) sched_setaffinity(0, sizeof FSaved, &FSaved);
    // Column workers started meanwhile inherited the narrow mask.
    internal::StopColumnWorkers();
  }
  // The first `count` CPUs of the saved mask as the thread's mask; false where the
  // mask has fewer.
  bool Narrow(int32_t count) {
    if (!FValid || CPU_COUNT(&FSaved) < count) return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    int32_t taken = 0;
    for (int32_t cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
      if (CPU_ISSET(cpu, &FSaved)) {
        CPU_SET(cpu, &set);
        ++taken;
      }
    return sched_setaffinity(0, sizeof set, &set) == 0;
  }

 private:
  cpu_set_t FSaved;
  bool FValid = false;
};

// Under an affinity mask of one and of two CPUs a run starts as many workers as the
// mask allows, and the values stay the same.
TEST_F(ResourceTest, WorkersFollowTheAffinityMask) {
  ASSERT_TRUE(Forward());
  const TValues all = Calculated();
  TAffinityGuard guard;
  for (int32_t cpus : {1, 2}) {
    SCOPED_TRACE(cpus);
    if (!guard.Narrow(cpus)) {
      GTEST_SKIP() << "the process may not use " << cpus << " CPUs here";
    }
    EXPECT_EQ(internal::UsableCpuCount(), cpus);
    ClearCalculated();
    ASSERT_TRUE(Forward());
    EXPECT_EQ(internal::LastRunWorkers.load(), cpus);
    EXPECT_EQ(Calculated().Rho, all.Rho);
  }
}

TEST(ControlGroupTest, QuotasGiveTheCpusTheyAllowRoundedUp) {
  const struct {
    const char* CpuMax;
    int32_t Cpus;
  } v2[] = {{"max 100000\n", 0}, {"150000 100000\n", 2}, {"50000 100000", 1}, {"200000 100000", 2},
            {"", 0},             {"abc", 0},              {"0 100000", 0},     {"100000 0", 0}};
  for (const auto& c : v2) EXPECT_EQ(internal::CpuQuotaCount(std::string(c.CpuMax)), c.Cpus) << c.CpuMax;
  const struct {
    int64_t Quota, Period;
    int32_t Cpus;
  } v1[] = {{-1, 100000, 0}, {250000, 100000, 3}, {100000, 100000, 1}, {1000, 100000, 1}};
  for (const auto& c : v1) EXPECT_EQ(internal::CpuQuotaCount(c.Quota, c.Period), c.Cpus) << c.Quota;
}

// The cgroup folders whose limits apply: the process's group and those above it, in
// the hierarchy of the controller (a version-1 line may name several) or in the
// unified one.
TEST(ControlGroupTest, ControlGroupFoldersRunFromTheOwnGroupUpToTheMount) {
  const std::string table = "12:memory:/process_api/abc\n3:cpu,cpuacct:/a/b\n0::/user.slice/x\n";
  using Folders = std::vector<std::string>;
  EXPECT_EQ(internal::ControlGroupFolders(table, "/m", "memory"), (Folders{"/m/process_api/abc", "/m/process_api", "/m"}));
  EXPECT_EQ(internal::ControlGroupFolders(table, "/c", "cpu"), (Folders{"/c/a/b", "/c/a", "/c"}));
  EXPECT_EQ(internal::ControlGroupFolders(table, "/c", "cpuacct"), (Folders{"/c/a/b", "/c/a", "/c"}));
  EXPECT_EQ(internal::ControlGroupFolders(table, "/u", ""), (Folders{"/u/user.slice/x", "/u/user.slice", "/u"}));
  EXPECT_EQ(internal::ControlGroupFolders(table, "/p", "pids"), (Folders{"/p"}));
  EXPECT_EQ(internal::ControlGroupFolders("1:memory:/\n", "/m", "memory"), (Folders{"/m"}));
}

// The memory a run may hold: where the limit lets fewer wavenumbers run at once the
// values, the progress steps and the Jacobians are those of all at once.
TEST_F(ResourceTest, ALimitForFewerWavenumbersAtOnceGivesTheSameValues) {
  LimitMemory(0);
  ASSERT_TRUE(Forward());
  const size_t n = DC2dBEM::Wavenumbers.size();
  ASSERT_GE(n, 3u);
  EXPECT_EQ(DC2dBEM::WavenumbersAtOnce, static_cast<int32_t>(n));
  const TValues all = Calculated();
  ASSERT_GT(DC2dBEM::WavenumberBytes, 0);
  for (int32_t atOnce : {1, 2}) {
    SCOPED_TRACE(atOnce);
    LimitMemory(atOnce);
    ClearCalculated();
    ASSERT_TRUE(Forward());
    EXPECT_EQ(DC2dBEM::WavenumbersAtOnce, atOnce);
    EXPECT_EQ(steps, 2 * static_cast<int32_t>(n));
    EXPECT_EQ(ends, 1);
    const TValues v = Calculated();
    EXPECT_EQ(v.Rho, all.Rho);
    EXPECT_EQ(v.Eta, all.Eta);
    // Nothing is kept for the next run that would not fit beside it.
    EXPECT_EQ(internal::HeldBytes(), 0);
  }
  // The sensitivities of an inversion's first step.
  auto jacobians = [&](int32_t atOnce) {
    LimitMemory(atOnce);
    DC2dBEM::Iteration = 1;
    DC2dBEM::ComputeResponses(1);
    return std::vector<ararofdoubleM>{DC2dBEM::JacobianRho, DC2dBEM::JacobianEta, DC2dBEM::JacobianCross};
  };
  const auto unlimited = jacobians(0);
  EXPECT_EQ(DC2dBEM::WavenumbersAtOnce, static_cast<int32_t>(n));
  const auto limited = jacobians(2);
  EXPECT_EQ(DC2dBEM::WavenumbersAtOnce, 2);
  EXPECT_EQ(limited, unlimited);
}

// Where not even one wavenumber fits, the run is refused before it computes
// anything, with a message that names the system size, the memory needed and the
// mesh options that make the mesh coarser; the progress ends and nothing escapes.
TEST_F(ResourceTest, ALimitBelowOneWavenumberRefusesTheRunWithAMessage) {
  LimitMemory(0);
  ASSERT_TRUE(Forward());
  const std::string unknowns = std::to_string(DC2dBEM::SystemSize) + " unknowns";
  DC2dBEM::ReleaseStorage();
  DC2dBEM::AvailableMemoryOverride = DC2dBEM::MemoryForWavenumbers(1) - 1;
  ClearCalculated();
  EXPECT_FALSE(Forward());
  ASSERT_EQ(messages.size(), 1u);
  for (const char* part : {unknowns.c_str(), "one wavenumber at a time needs about", "\"StartX\"", "\"FactorX\"",
                           "\"StartZ\"", "\"FactorZ\"", "\"Program setup\""})
    EXPECT_NE(messages[0].find(part), std::string::npos) << part << " in " << messages[0];
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(DC2dBEM::Running);
  for (const osource& s : survey.Sources) EXPECT_TRUE(s.RhoACalc.empty());
  // The inversion is refused the same way.
  messages.clear();
  EXPECT_FALSE(DC2dBEM::Inversion());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(unknowns), std::string::npos) << messages[0];
  // With the memory back the same survey runs.
  DC2dBEM::AvailableMemoryOverride = 0;
  EXPECT_TRUE(Forward());
  EXPECT_TRUE(messages.empty());
}

// Memory that runs out in the middle of a run ends it with a message instead of an
// exception; the half-filled caches are not kept.
TEST_F(ResourceTest, RunningOutOfMemoryEndsTheRunWithAMessage) {
  DC2dBEM::OnProgressStep = [this] {
    if (++steps == 3) throw std::bad_alloc();
  };
  EXPECT_FALSE(Forward());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("ran out of memory"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find(std::to_string(DC2dBEM::SystemSize) + " unknowns"), std::string::npos) << messages[0];
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(DC2dBEM::Running);
  EXPECT_EQ(internal::HeldBytes(), 0);
  DC2dBEM::OnProgressStep = nullptr;
  EXPECT_TRUE(Forward());
}

}  // namespace

}  // namespace test_dc2dbem_resources

// What the solver takes from the system: threads that the system may refuse, the
// CPUs the process may use, and the memory a run may hold.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "numerics/ColumnWorkers.h"
#include "numerics/DC2dBEM.h"
#include "numerics/DC2dBEM_Internal.h"
#include "numerics/MachineResources.h"
#include "numerics/tests/test_dc2dbem_fixture.h"
#include "testsupport/TestMachine.h"

namespace test_dc2dbem_resources {

using namespace bemtest;

namespace {

namespace internal = DC2dBEM::internal;

// A survey over two bodies, meshed as the main window meshes it.
class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DC2dBEM::ResetState();
    ColumnWorkers::Stop();
    survey.Electrodes = ElectrodeLine(16, 2.0);
    BuildSurvey(survey, ArrayData(TArray::Wenner, 16, 3));
    UseSurvey(survey, 100.0, 5.0);
    DC2dBEM::IPOn = true;
    FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, -4.0, 34.0, 16.0);
    AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 6, 2, 12, 6, 10.0, 20.0);
    AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 18, 3, 25, 7, 500.0);
    ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, -4.0, 34.0, 16.0, 2.0));
    DC2dBEM::Hooks.RunRefused = [this](const DC2dBEM::TRunRefusal& r) { refusals.push_back(r); };
    DC2dBEM::Hooks.MemoryShortage = [this](const DC2dBEM::TMemoryShortage& s) { shortages.push_back(s); };
    DC2dBEM::OnProgressStep = [this] { ++steps; };
    DC2dBEM::OnProgressEnd = [this] { ++ends; };
  }
  void TearDown() override {
    ColumnWorkers::Stop();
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
  // last run's size fit into the memory the machine has available (0: any number).
  void LimitMemory(int32_t atOnce) {
    DC2dBEM::ReleaseStorage();
    machine.Available = atOnce == 0 ? int64_t{1} << 50 : DC2dBEM::MemoryForWavenumbers(atOnce);
  }
  // One forward run on the test's machine (or on `on`) from a clean start of the
  // counters.
  bool Forward() { return Forward(machine); }
  bool Forward(MachineResources::IMachine& on) {
    refusals.clear();
    shortages.clear();
    steps = ends = 0;
    return DC2dBEM::ForwardModel(on);
  }
  TestMachine::TMachine machine;
  TSurvey survey;
  std::vector<DC2dBEM::TRunRefusal> refusals;
  std::vector<DC2dBEM::TMemoryShortage> shortages;
  int32_t steps = 0, ends = 0;
};


struct TSolved {
  DC2dBEM::TMatrix M;
  arofdoubleM d, c, x, y;
};

// Factorisation and both solves with `threads` column threads started on `machine`.
TSolved Solve(const DC2dBEM::TMatrix& A, const arofdoubleM& rhs, int32_t count, int32_t threads,
              MachineResources::IMachine& machine = MachineResources::RealMachine()) {
  internal::PoolThreads = threads;
  internal::BusyWorkers = 1;
  TSolved r;
  r.M = A;
  r.x = rhs;
  r.y = rhs;
  DC2dBEM::QRDecompDense(r.M, r.d, r.c, machine);
  DC2dBEM::QRSolveDense(r.M, r.d, r.c, r.x.data(), count, machine);
  DC2dBEM::QRSolveTransposedDense(r.M, r.d, r.c, r.y.data(), count, machine);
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
  EXPECT_EQ(ColumnWorkers::WorkerCount(), 0);
  const struct {
    int32_t Allowed, Workers;
  } cases[] = {{0, 0}, {1, 1}, {-1, 3}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Allowed);
    ColumnWorkers::Stop();
    machine.StartsAllowed = k.Allowed;
    const TSolved split = Solve(A, rhs, count, 4, machine);
    EXPECT_EQ(ColumnWorkers::WorkerCount(), k.Workers);
    EXPECT_EQ(split.M.Data, single.M.Data);
    EXPECT_EQ(split.d, single.d);
    EXPECT_EQ(split.x, single.x);
    EXPECT_EQ(split.y, single.y);
  }
  // An error in a range reaches the caller; the workers go on serving.
  internal::PoolThreads = 4;
  internal::BusyWorkers = 1;
  EXPECT_THROW(ColumnWorkers::ForColumnRanges(400, 4, 4,
                                         [](int32_t first, int32_t) {
                                           if (first > 0) throw std::runtime_error("range");
                                         },
                                         MachineResources::RealMachine()),
               std::runtime_error);
  internal::PoolThreads = 1;
  internal::BusyWorkers = 0;
  const TSolved again = Solve(A, rhs, count, 4);
  EXPECT_EQ(again.x, single.x);
  EXPECT_EQ(ColumnWorkers::WorkerCount(), 3);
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
    ColumnWorkers::Stop();
    ClearCalculated();
    machine.StartsAllowed = allowed;
    ASSERT_TRUE(Forward());
    EXPECT_EQ(internal::LastRunWorkers.load(), std::max(1, std::min(allowed, MachineResources::UsableCpuCount())));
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
    ColumnWorkers::Stop();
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
    EXPECT_EQ(MachineResources::UsableCpuCount(), cpus);
    ClearCalculated();
    ASSERT_TRUE(Forward());
    EXPECT_EQ(internal::LastRunWorkers.load(), cpus);
    EXPECT_EQ(Calculated().Rho, all.Rho);
  }
}

// The column workers are destroyed with the other statics at the end of the
// process; a call after that (from a later static's destructor or an exit
// handler) fails with an error instead of starting workers on a destroyed pool.
void CallWorkersAtExit() {
  try {
    ColumnWorkers::ForColumnRanges(400, 4, 4, [](int32_t, int32_t) {}, MachineResources::RealMachine());
  } catch (const std::logic_error&) {
    std::_Exit(ColumnWorkers::WorkerCount() == 0 ? 3 : 4);
  }
  std::_Exit(5);
}

TEST(ColumnWorkersDeathTest, ACallAfterTheEndOfTheProgramFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Registered before the workers exist, so it runs after they are destroyed.
        std::atexit(CallWorkersAtExit);
        ColumnWorkers::ForColumnRanges(400, 4, 4, [](int32_t, int32_t) {}, MachineResources::RealMachine());
        std::exit(ColumnWorkers::WorkerCount() > 0 ? 0 : 6);
      },
      testing::ExitedWithCode(3), "");
}

TEST(ControlGroupTest, QuotasGiveTheCpusTheyAllowRoundedUp) {
  const struct {
    const char* CpuMax;
    int32_t Cpus;
  } v2[] = {{"max 100000\n", 0}, {"150000 100000\n", 2}, {"50000 100000", 1}, {"200000 100000", 2},
            {"", 0},             {"abc", 0},              {"0 100000", 0},     {"100000 0", 0}};
  for (const auto& c : v2) EXPECT_EQ(MachineResources::CpuQuotaCount(std::string(c.CpuMax)), c.Cpus) << c.CpuMax;
  const struct {
    int64_t Quota, Period;
    int32_t Cpus;
  } v1[] = {{-1, 100000, 0}, {250000, 100000, 3}, {100000, 100000, 1}, {1000, 100000, 1}};
  for (const auto& c : v1) EXPECT_EQ(MachineResources::CpuQuotaCount(c.Quota, c.Period), c.Cpus) << c.Quota;
}

// The cgroup folders whose limits apply: the process's group and those above it, in
// the hierarchy of the controller (a version-1 line may name several) or in the
// unified one.
TEST(ControlGroupTest, ControlGroupFoldersRunFromTheOwnGroupUpToTheMount) {
  const std::string table = "12:memory:/process_api/abc\n3:cpu,cpuacct:/a/b\n0::/user.slice/x\n";
  using Folders = std::vector<std::string>;
  EXPECT_EQ(MachineResources::ControlGroupFolders(table, "/m", "memory"), (Folders{"/m/process_api/abc", "/m/process_api", "/m"}));
  EXPECT_EQ(MachineResources::ControlGroupFolders(table, "/c", "cpu"), (Folders{"/c/a/b", "/c/a", "/c"}));
  EXPECT_EQ(MachineResources::ControlGroupFolders(table, "/c", "cpuacct"), (Folders{"/c/a/b", "/c/a", "/c"}));
  EXPECT_EQ(MachineResources::ControlGroupFolders(table, "/u", ""), (Folders{"/u/user.slice/x", "/u/user.slice", "/u"}));
  EXPECT_EQ(MachineResources::ControlGroupFolders(table, "/p", "pids"), (Folders{"/p"}));
  EXPECT_EQ(MachineResources::ControlGroupFolders("1:memory:/\n", "/m", "memory"), (Folders{"/m"}));
}

// A machine of ample memory that notes, each time a run asks what memory is available
// (as its plan does), what the solver holds from earlier runs.
class THeldAtPlan final : public MachineResources::IMachine {
 public:
  std::vector<int64_t> Held;
  int64_t AvailableMemory() override {
    Held.push_back(internal::HeldBytes());
    return int64_t{1} << 50;
  }
  int64_t MachineMemory() override { return int64_t{1} << 50; }
  std::thread StartThread(std::function<void()> body) override { return std::thread(std::move(body)); }
  int32_t CpuCount() override { return 2; }
};

// The plan of a run counts what the solver holds from earlier runs as memory to be had.
// What the run reads or refills in place (the integrals of the same mesh) is held at
// the plan; what it would build anew beside it (the matrix integrals of a forward run
// that computes its rows, those of a larger mesh, matrices of another size) is freed
// before the plan, so that a run that fitted once fits again.
TEST_F(ResourceTest, WhatARunDoesNotUseInPlaceOfTheLastRunsIsFreedBeforeItsPlan) {
  THeldAtPlan m;
  struct TCase {
    const char* Name;
    int32_t Mode;
    bool Checking, LargerMesh;
    bool MatrixIntegralsHeld, SpareHeld;  // the receiver integrals are refilled in place
  } cases[] = {
      {"a step checked on the same mesh", 0, true, false, true, true},
      {"the first step again", 1, false, false, true, true},
      {"a forward run", 0, false, false, false, true},
      {"a forward run on a larger mesh", 0, false, true, false, false},
      {"the first step on a larger mesh", 1, false, true, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DC2dBEM::ReleaseStorage();
    DC2dBEM::Iteration = 1;
    DC2dBEM::ComputeResponses(1, m);  // the first step of an inversion
    // What it holds (bytes): per wavenumber a pair of integrals per edge for every
    // system node and for every electrode off the nodes, and the spare matrices.
    const int64_t perNode = static_cast<int64_t>(DC2dBEM::Wavenumbers.size() * DC2dBEM::detail::Edges.Edges.size() *
                                                 2 * sizeof(double));
    const int64_t matrixIntegrals = perNode * DC2dBEM::SystemSize;
    const int64_t receiverIntegrals = perNode * std::count(DC2dBEM::OffNode.begin(), DC2dBEM::OffNode.end(), 1);
    const int64_t spare = internal::HeldBytes() - matrixIntegrals - receiverIntegrals;
    ASSERT_GT(matrixIntegrals, 0);
    ASSERT_GT(receiverIntegrals, 0);
    ASSERT_GT(spare, 0);
    const int32_t size = DC2dBEM::SystemSize;
    const AllSpolygon model = DC2dBEM::Model;
    const Tnodes nodes = DC2dBEM::Nodes;
    if (c.LargerMesh) {
      AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 26, 1, 33, 7, 1.0);
      ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, -4.0, 34.0, 16.0, 2.0));
    }
    m.Held.clear();
    internal::CheckingSteps = c.Checking;
    DC2dBEM::Iteration = c.Mode == 1 ? 1 : 0;
    DC2dBEM::ComputeResponses(c.Mode, m);
    internal::CheckingSteps = false;
    if (c.LargerMesh) {
      ASSERT_GT(DC2dBEM::SystemSize, size);
      ASSERT_GT(static_cast<int64_t>(DC2dBEM::Wavenumbers.size() * DC2dBEM::detail::Edges.Edges.size() * 2 *
                                     sizeof(double)) * DC2dBEM::SystemSize, matrixIntegrals);
    }
    ASSERT_FALSE(m.Held.empty());
    EXPECT_EQ(m.Held.front(),
              receiverIntegrals + (c.MatrixIntegralsHeld ? matrixIntegrals : 0) + (c.SpareHeld ? spare : 0));
    DC2dBEM::Model = model;
    DC2dBEM::Nodes = nodes;
  }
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
    DC2dBEM::ComputeResponses(1, machine);
    return std::vector<ararofdoubleM>{DC2dBEM::JacobianRho, DC2dBEM::JacobianEta, DC2dBEM::JacobianCross};
  };
  const auto unlimited = jacobians(0);
  EXPECT_EQ(DC2dBEM::WavenumbersAtOnce, static_cast<int32_t>(n));
  const auto limited = jacobians(2);
  EXPECT_EQ(DC2dBEM::WavenumbersAtOnce, 2);
  EXPECT_EQ(limited, unlimited);
}

// Where not even one wavenumber fits, the run is refused before it computes
// anything, with the facts: the system size, the memory needed and available, and
// whether an idle machine would have it; the progress ends and nothing escapes.
TEST_F(ResourceTest, ALimitBelowOneWavenumberRefusesTheRunWithItsFacts) {
  using TLimit = DC2dBEM::TMemoryShortage::TLimit;
  LimitMemory(0);
  ASSERT_TRUE(Forward());
  const int64_t needed = [] {
    DC2dBEM::ReleaseStorage();
    return DC2dBEM::MemoryForWavenumbers(1);
  }();
  const struct {
    const char* Name;
    int64_t Machine;
    TLimit Limit;
  } cases[] = {{"an idle machine would have it", needed * 4, TLimit::MachineLoad},
               {"the machine has too little", needed - 1, TLimit::MachineMemory}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    DC2dBEM::ReleaseStorage();
    machine.Available = needed - 1;
    machine.Memory = c.Machine;
    ClearCalculated();
    EXPECT_FALSE(Forward());
    ASSERT_EQ(shortages.size(), 1u);
    EXPECT_TRUE(refusals.empty());
    const DC2dBEM::TMemoryShortage& s = shortages[0];
    EXPECT_EQ(s.Limit, c.Limit);
    EXPECT_EQ(s.Unknowns, DC2dBEM::SystemSize);
    EXPECT_EQ(s.Needed, needed);
    EXPECT_EQ(s.Available, needed - 1);
    EXPECT_EQ(s.MachineMemory, c.Machine);
    EXPECT_GT(s.WavenumberBytes, 0);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(DC2dBEM::Running);
    for (const osource& src : survey.Sources) EXPECT_TRUE(src.RhoACalc.empty());
    // The inversion is refused the same way.
    shortages.clear();
    EXPECT_FALSE(DC2dBEM::Inversion(machine));
    ASSERT_EQ(shortages.size(), 1u);
    EXPECT_EQ(shortages[0].Limit, c.Limit);
  }
  // With the memory back the same survey runs.
  machine.Available = machine.Memory = 0;
  EXPECT_TRUE(Forward());
  EXPECT_TRUE(shortages.empty());
}

// The address space this process has mapped (bytes), -1 where the system does not tell.
int64_t MappedBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string key; status >> key;) {
    int64_t kib = 0;
    if (key == "VmSize:" && status >> kib) return kib * 1024;
    status.ignore(1 << 20, '\n');
  }
  return -1;
}

// Under a real limit of the address space (as `ulimit -v` or `prlimit --as` sets
// it) that leaves half of what one wavenumber needs, a run on the real machine is
// refused before it computes anything, with the facts of the limit. In a forked
// child, which takes the limit with it.
TEST_F(ResourceTest, AnAddressSpaceLimitRefusesTheRunWithItsFacts) {
  if (AddressSanitizer) GTEST_SKIP() << "the address sanitizer needs more address space than a limit leaves";
  LimitMemory(0);
  ASSERT_TRUE(Forward());
  DC2dBEM::ReleaseStorage();
  const int64_t needed = DC2dBEM::MemoryForWavenumbers(1);
  ClearCalculated();
  ColumnWorkers::Stop();
  const std::map<int, const char*> failures = {
      {2, "the limit could not be set"}, {3, "the run was not refused"}, {4, "no memory shortage was reported"},
      {5, "the run ran out of memory instead of being refused"},
      {6, "the shortage does not show the limit"}, {7, "values were computed"}};
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int64_t mapped = MappedBytes();
    rlimit limit{};
    if (mapped < 0 || getrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    limit.rlim_cur = static_cast<rlim_t>(mapped + needed / 2);
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    shortages.clear();
    if (DC2dBEM::ForwardModel()) _exit(3);
    if (shortages.size() != 1) _exit(4);
    const DC2dBEM::TMemoryShortage& s = shortages[0];
    if (s.Limit == DC2dBEM::TMemoryShortage::TLimit::RanOut) _exit(5);
    if (s.Available >= needed || s.Needed != needed || s.MachineMemory > static_cast<int64_t>(limit.rlim_cur)) _exit(6);
    for (const osource& src : survey.Sources)
      if (!src.RhoACalc.empty()) _exit(7);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended with status " << status;
  const int code = WEXITSTATUS(status);
  EXPECT_EQ(code, 0) << (failures.count(code) ? failures.at(code) : "the child failed");
}

// The room left to the rest of the machine scales with its memory: a run needing a
// hundredth of what is available always fits, however little that is, and one
// needing more than is available never does.
TEST(MemoryPlanTest, TheRoomScalesWithTheMemory) {
  constexpr int64_t MiB = int64_t{1} << 20;
  for (int64_t available : {8 * MiB, 200 * MiB, 4096 * MiB, int64_t{1} << 45}) {
    SCOPED_TRACE(available);
    EXPECT_EQ(internal::WavenumbersFitting(available, 0, available / 100, available / 100, 0, 1, 8), 8);
    EXPECT_EQ(internal::WavenumbersFitting(available, 0, 0, available, 0, 1, 1), 0);
    EXPECT_EQ(internal::WavenumbersFitting(available, 0, available, 1, 0, 1, 1), 0);
    EXPECT_EQ(internal::WavenumbersFitting(available, 0, 0, 1, available, 1, 1), 0);
  }
  // The case: 200 MiB available, 2 MiB per wavenumber.
  EXPECT_GE(internal::WavenumbersFitting(200 * MiB, 0, 0, 2 * MiB, 0, 1, 20), 20);
}

// What a worker holds while it solves a wavenumber is needed once per worker: up to
// as many wavenumbers as workers each brings its worker's share, beyond that only
// the wavenumbers' own bytes add up. 896 MiB usable of 1 GiB; 17 MiB per
// wavenumber and 34 MiB per worker with their slack.
TEST(MemoryPlanTest, TheWorkersShareCountsOncePerWorker) {
  constexpr int64_t MiB = int64_t{1} << 20;
  const struct {
    int32_t Workers, Count, AtOnce;
  } cases[] = {{1, 100, (896 - 34) / 17}, {2, 100, (896 - 2 * 34) / 17}, {8, 100, (896 - 8 * 34) / 17},
               {32, 100, 896 / (17 + 34)}, {8, 5, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Workers);
    EXPECT_EQ(internal::WavenumbersFitting(1024 * MiB, 0, 0, 16 * MiB, 32 * MiB, c.Workers, c.Count), c.AtOnce);
  }
}

// Memory that runs out in the middle of a run ends it with a message instead of an
// exception; the half-filled caches are not kept.
TEST_F(ResourceTest, RunningOutOfMemoryEndsTheRunWithAMessage) {
  DC2dBEM::OnProgressStep = [this] {
    if (++steps == 3) throw std::bad_alloc();
  };
  EXPECT_FALSE(Forward());
  ASSERT_EQ(shortages.size(), 1u);
  EXPECT_EQ(shortages[0].Limit, DC2dBEM::TMemoryShortage::TLimit::RanOut);
  EXPECT_EQ(shortages[0].Unknowns, DC2dBEM::SystemSize);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(DC2dBEM::Running);
  EXPECT_EQ(internal::HeldBytes(), 0);
  DC2dBEM::OnProgressStep = nullptr;
  EXPECT_TRUE(Forward());
}

// A machine so busy that a run's own thread gets no time while its workers compute:
// each thread it starts has done all its work, and then `Lasting` more, before the
// start returns. The run's thread thus first looks when every step is waiting and
// the workers have finished. One CPU, so that the run starts one worker, which needs
// no other to pass the ends of its stages.
class TBusyMachine final : public MachineResources::IMachine {
 public:
  explicit TBusyMachine(std::chrono::milliseconds lasting) : FLasting(lasting) {}
  int64_t AvailableMemory() override { return MachineResources::RealMachine().AvailableMemory(); }
  int64_t MachineMemory() override { return MachineResources::RealMachine().MachineMemory(); }
  int32_t CpuCount() override { return 1; }
  std::thread StartThread(std::function<void()> body) override {
    const auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread thread =
        MachineResources::RealMachine().StartThread([body = std::move(body), done, lasting = FLasting] {
          body();
          std::this_thread::sleep_for(lasting);
          done->set_value();
        });
    finished.wait();
    return thread;
  }

 private:
  const std::chrono::milliseconds FLasting;
};

// One wavenumber of a large model can take minutes: while the workers compute, the
// run calls the waiting hook on its own thread at every waiting interval, so that the
// window answers, whether progress steps came meanwhile or not. On a machine so busy
// that the run's thread gets no time until the workers are done, a step is waiting
// each time it looks, and the hook still runs once an interval has passed. The values
// are those of a run without the hook, and a hook that throws (the program going
// down) ends the run as a step callback does.
TEST_F(ResourceTest, AWaitingRunLetsTheWindowAnswerOnItsOwnThread) {
  ASSERT_TRUE(Forward());
  const TValues alone = Calculated();
  struct TIntervalBack {
    std::chrono::milliseconds Interval = internal::WaitingInterval;
    ~TIntervalBack() { internal::WaitingInterval = Interval; }
  } intervalBack;
  const std::thread::id caller = std::this_thread::get_id();
  int32_t calls = 0, elsewhere = 0;
  DC2dBEM::Hooks.Waiting = [&] {
    ++calls;
    if (std::this_thread::get_id() != caller) ++elsewhere;
  };
  using std::chrono::milliseconds;
  TBusyMachine busy(milliseconds(20));
  const struct {
    const char* Name;
    MachineResources::IMachine* Machine;
    milliseconds Interval;
  } cases[] = {
      {"workers on free threads, an interval due at every look", &machine, milliseconds(0)},
      {"a busy machine, the workers taking longer than an interval", &busy, milliseconds(20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    internal::WaitingInterval = c.Interval;
    calls = elsewhere = 0;
    ClearCalculated();
    EXPECT_TRUE(Forward(*c.Machine));
    EXPECT_GT(calls, 0);
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(steps, DC2dBEM::ProgressSteps);
    const TValues waited = Calculated();
    EXPECT_EQ(waited.Rho, alone.Rho);
    EXPECT_EQ(waited.Eta, alone.Eta);
  }

  internal::WaitingInterval = milliseconds(0);
  DC2dBEM::Hooks.Waiting = [] { throw std::runtime_error("the window went"); };
  EXPECT_THROW(Forward(), std::runtime_error);
  EXPECT_FALSE(DC2dBEM::Running);
  EXPECT_EQ(ends, 1);
  DC2dBEM::Hooks.Waiting = nullptr;
  EXPECT_TRUE(Forward());
}

}  // namespace

}  // namespace test_dc2dbem_resources

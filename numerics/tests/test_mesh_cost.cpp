// What the mesh costs: the unknowns of the forward benchmark's own models. A thin
// layer of 20 ohm m 0.3 m under a line of electrodes 1 m apart, and the benchmark's
// block model under 48 and 96 electrodes, meshed with the default dividing options,
// may take no more unknowns than these bounds; a rule of the mesh that refines where
// these models do not need it (as the contrast law switched off, which gave the thin
// layer under 96 electrodes 1 740 unknowns for 1 085) fails here. Times are measured
// by bench_forward.
#define KV_BENCH_NO_MAIN
#include "bench/bench_forward.cpp"

#include <gtest/gtest.h>

#include "numerics/tests/test_dc2dbem_fixture.h"

namespace {

class MeshCost : public ::testing::Test {
 protected:
  void SetUp() override { DC2dBEM::ResetState(); }
  void TearDown() override { DC2dBEM::ResetState(); }
};

TEST_F(MeshCost, TheBenchmarksModelsTakeNoMoreUnknownsThanTheirBounds) {
  const struct {
    const char* What;
    bool Thin;
    int32_t Electrodes, Bound;
  } cases[] = {
      {"thin layer under 96 electrodes", true, 96, 1150},
      {"thin layer under 200 electrodes", true, 200, 2250},
      {"block model under 48 electrodes", false, 48, 1304},
      {"block model under 96 electrodes", false, 96, 1773},
  };
  for (const auto& c : cases) {
    DC2dBEM::ResetState();
    TBenchSurvey survey;
    if (c.Thin)
      BuildThinLayerProblem(survey, c.Electrodes, 1.0);
    else
      BuildBenchProblem(survey, 10, 2, 0.35, c.Electrodes);
    const int32_t unknowns = bemtest::SystemUnknowns();
    std::printf("%s: %d unknowns (at most %d)\n", c.What, unknowns, c.Bound);
    EXPECT_GT(unknowns, 0) << c.What;
    EXPECT_LE(unknowns, c.Bound) << c.What;
  }
}

}  // namespace

// The measure every accuracy check of the solver's forward values takes
// (DatumDeviation in the solver tests' fixture): how far a datum lies from its
// reference, against the reference itself or a tenth of the datum's largest pole
// potential, whichever is larger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "numerics/tests/test_dc2dbem_fixture.h"

namespace test_datum_deviation {

using namespace bemtest;

namespace {

constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

// Rows of (value, reference, largest pole potential, deviation), all in the units of
// the apparent resistivity; an infinite deviation is one that passes no bound.
//
// The known-wrong datum comes from a real run: on a generated model (seed 20032, a
// surface line beside a body of 24 500 ohm m that reaches the ground 14 um from an
// electrode), an earlier version of the solver (1cf53da) gave the pole-dipole datum
// C 5 4 P 6 -1 as 3.854 ohm m on its default mesh, where the mesh of the options
// divided by four of the solver as this test was written (15 629 unknowns) gives
// 0.7691, with a largest pole potential worth 11.48 ohm m. The datum is near-null and
// lies 268.6 % off a tenth of that; measured against itself it would lie 401 % off.
// That version's own meshes were wrong alike: with the options divided by four it gave
// 4.166 (largest pole 14.89), and judged itself 7.5 % off.
struct TRow {
  const char* Name;
  double Value, Reference, LargestPole, Deviation;
};
const TRow Rows[] = {
    {"a datum of ordinary size, against itself", 101.0, 100.0, 300.0, 0.01},
    {"a negative datum, against its size", -1.9, -2.0, 10.0, 0.05},
    {"a near-null datum, against a tenth of its largest pole potential", 1.5, 1.0, 100.0, 0.05},
    {"a reference of zero, against a tenth of the largest pole potential", 0.2, 0.0, 100.0, 0.02},
    {"no potential at all, as the secondary of a model without polarization", 0.0, 0.0, 0.0, 0.0},
    {"a value beside no potential at all", 1e-3, 0.0, 0.0, HUGE_VAL},
    {"a value that is not a number", NotANumber, 1.0, 10.0, HUGE_VAL},
    {"a reference that is not a number", 1.0, NotANumber, 10.0, HUGE_VAL},
    {"the known-wrong datum of an earlier solver", 3.853574096, 0.7690932801, 11.48491357, 2.68568047735},
};

TEST(DatumDeviation, JudgesADatumAgainstItsReferenceOrATenthOfItsLargestPolePotential) {
  for (const TRow& row : Rows) {
    SCOPED_TRACE(row.Name);
    const double d = DatumDeviation(row.Value, row.Reference, row.LargestPole);
    if (std::isinf(row.Deviation))
      EXPECT_FALSE(d <= std::numeric_limits<double>::max()) << d;
    else
      EXPECT_NEAR(d, row.Deviation, 1e-9 * std::max(1.0, row.Deviation));
  }
}

// The secondary potential difference a datum is judged by in polarizability, from
// its apparent resistivity and polarizability: the potential differences of the plain
// run (1 mV) and of the polarizable one (-0.87 mV) are of opposite signs beside a
// polarizable body in a host of none, and the apparent polarizability is 215 %.
TEST(DatumDeviation, TheSecondaryOfAnApparentPolarizabilityAbove100PercentIsFinite) {
  const double k = 3760.0, plain = 1e-3, polarizable = -8.7e-4;
  osource s;
  s.K = {k};
  s.RhoACalc = {k * plain};
  s.EtaACalc = {100.0 * (polarizable - plain) / polarizable};
  s.UC1P1 = {plain};
  s.UC1P1IP = {polarizable};
  for (auto* list : {&s.UC2P1, &s.UC1P2, &s.UC2P2, &s.UC2P1IP, &s.UC1P2IP, &s.UC2P2IP}) *list = {0.0};
  TDatumValues v;
  RecordDatum(v, s, 0, 30.0);
  ASSERT_EQ(v.Secondary.size(), 1u);
  EXPECT_NEAR(v.Secondary[0], k * (polarizable - plain), 1e-9);
  EXPECT_EQ(EtaDeviation(v, 0, v, 0), 0.0);
}

}  // namespace

}  // namespace test_datum_deviation

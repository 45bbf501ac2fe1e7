// Down-sampling: Douglas-Peucker against a brute-force distance check, the
// grouping methods, and the function's refill of its series.
#include "chart/extras/PlotDownSampling.h"

#include <cmath>

#include "chart/engine/Chart.h"
#include "chart/extras/tests/StatCharFixture.h"

namespace PlotDownSamplingTests {

namespace {

using PlotDownSampling::DouglasPeucker;
using PlotDownSampling::DownSample;

// Distance of (Px, Py) to the segment A-B by projection, clamped to the ends.
double DistanceToSegment(double Px, double Py, double Ax, double Ay, double Bx, double By) {
  // The squared length is enough for the projection and saves a square root.
  const double vx = Bx - Ax, vy = By - Ay, len2 = vx * vx + vy * vy;
  // The position of the foot point along the segment, 0 at A and 1 at B. If both ends coincide
  // there is no direction to project on, and 0 avoids a division by zero and measures to A.
  double t = len2 == 0 ? 0 : ((Px - Ax) * vx + (Py - Ay) * vy) / len2;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(Px - (Ax + t * vx), Py - (Ay + t * vy));
}

// The results are source indexes, not coordinates. In the second case the flat span 0..4 is split
// at point 1, which lies 0.5 off. On the new span 1..4 point 2 is then farthest away, about a
// third below the line, and is kept. Point 3 lies exactly on the span 2..4 and is dropped.
TEST(DownSampling, DouglasPeuckerExamples) {
  struct TCase {
    TValues X, Y;
    double Tolerance;
    std::vector<int32_t> Kept;
    const char* Name;
  } cases[] = {
      {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, 0, {0, 4}, "collinear: only the ends"},
      {{0, 1, 2, 3, 4}, {0, 0.5, 0, 0, 0}, 0, {0, 1, 2, 4}, "tolerance 0 keeps every point off its span"},
      {{0, 1, 2, 3, 4}, {0, 0.5, 0, 0, 0}, 0.6, {0, 4}, "within tolerance"},
      {{0, -3, 4}, {0, 0, 0}, 2.9, {0, 1, 2}, "a point before the span is measured to its first point"},
      {{0, -3, 4}, {0, 0, 0}, 3, {0, 2}, "exactly the tolerance is not beyond it"},
      {{0, 1, 2}, {0, 5, 0}, 1, {0, 1, 2}, "a peak"},
      {{7}, {8}, 1, {}, "one point: no span, nothing kept"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(DouglasPeucker(c.X.data(), c.Y.data(), static_cast<int32_t>(c.X.size()), c.Tolerance), c.Kept) << c.Name;
}

TEST(DownSampling, EveryDroppedPointLiesWithinToleranceOfTheKeptLine) {
  // A noisy wave; the invariant of the method: each dropped point is within
  // Tolerance of the segment between the kept points around it.
  const int32_t n = 2000;
  TValues x(n), y(n);
  // A fixed seed gives the same noise in every run, so a failure can be repeated.
  uint32_t state = 12345;
  for (int32_t i = 0; i < n; ++i) {
    // The unsigned product wraps modulo 2^32, which is well defined and serves as the generator's
    // modulus.
    state = state * 1664525u + 1013904223u;
    x[i] = i * 0.01;
    // The shift leaves out the lowest bits, which repeat quickly in a generator of this kind. The
    // noise lies between 0 and just under 0.2.
    y[i] = std::sin(x[i]) * 3 + ((state >> 8) % 1000) / 1000.0 * 0.2;
  }
  // The first tolerance is smaller than the noise, the second larger, and the third is a third of
  // the wave's amplitude.
  for (double tolerance : {0.05, 0.3, 1.0}) {
    const std::vector<int32_t> kept = DouglasPeucker(x.data(), y.data(), n, tolerance);
    // Both ends must be kept: the loop below looks only between neighbouring kept points, so
    // points outside them would go unchecked.
    ASSERT_EQ(kept.front(), 0);
    ASSERT_EQ(kept.back(), n - 1);
    for (size_t k = 0; k + 1 < kept.size(); ++k)
      for (int32_t i = kept[k] + 1; i < kept[k + 1]; ++i)
        ASSERT_LE(DistanceToSegment(x[i], y[i], x[kept[k]], y[kept[k]], x[kept[k + 1]], y[kept[k + 1]]), tolerance)
            << i << " tolerance " << tolerance;
  }
}

// With a tolerance of 1 the groups are {0, 0.5}, {1, 1.5} and {2.2}. The distance is taken from
// the group's first X and must stay below the tolerance: 1 is only 0.5 from its neighbour but a
// full 1 from 0, so it starts a new group.
TEST(DownSampling, GroupingByCloseXValues) {
  const TValues x{0, 0.5, 1, 1.5, 2.2}, y{4, 2, 7, 1, 3};
  struct TCase {
    TDownSampleMethod Method;
    TValues X, Y;
  } cases[] = {
      {dsAverage, {0.25, 1.25, 2.2}, {3, 4, 3}},
      {dsMax, {0.25, 1.25, 2.2}, {4, 7, 3}},
      {dsMin, {0.25, 1.25, 2.2}, {2, 1, 3}},
      // Each group as its smallest value at its first X and its largest at
      // its last; the third group finds one output place left and is dropped.
      {dsMinMax, {0, 0.5, 1, 1.5}, {2, 4, 1, 7}},
  };
  // The first group has the values 4 and 2, giving the average 3, the maximum 4 and the minimum 2,
  // each placed at X 0.25 in the middle of the group.
  for (const TCase& c : cases) {
    const auto r = DownSample(c.Method, 1, x.data(), y.data(), 5);
    EXPECT_EQ(r.X, c.X) << int(c.Method);
    EXPECT_EQ(r.Y, c.Y) << int(c.Method);
  }
  EXPECT_EQ(DownSample(dsAverage, 0, x.data(), y.data(), 5).Y, y) << "tolerance 0: every point its own group";
  const TValues quarter{0, 0.5, 1, 1.5};
  EXPECT_EQ(DownSample(dsAverage, 1, quarter.data(), y.data(), 4).X, (TValues{0.25, 1.25})) << "two groups";
}

// A pair takes two places but is added only if at least three are free. With four points the first
// pair leaves two, so the second is dropped. With five points it leaves three, and the second
// still fits.
TEST(DownSampling, MinMaxAddsAPairOnlyWhileThreeOutputPlacesRemain) {
  // The output has as many places as the source has points.
  struct TCase {
    TValues X, Y, ResultX, ResultY;
    const char* Name;
  } cases[] = {
      {{0}, {5}, {}, {}, "one point"},
      {{0, 1}, {5, 6}, {}, {}, "two groups in two places"},
      {{0, 1, 2}, {5, 6, 7}, {0, 0}, {5, 5}, "three groups: only the first pair"},
      {{0, 0.5, 1, 1.5}, {4, 2, 7, 1}, {0, 0.5}, {2, 4}, "the second group finds two places left"},
      {{0, 0.5, 1, 1.5, 2, 2.5}, {4, 2, 7, 1, 3, 6}, {0, 0.5, 1, 1.5}, {2, 4, 1, 7}, "the third finds two"},
      {{0, 0.5, 0.9, 1, 1.5}, {4, 2, 8, 7, 1}, {0, 0.9, 1, 1.5}, {2, 8, 1, 7}, "both pairs fit"},
  };
  for (const TCase& c : cases) {
    const auto r = DownSample(dsMinMax, 1, c.X.data(), c.Y.data(), static_cast<int32_t>(c.X.size()));
    // The X values are the group's ends, not where the extremes occur: in the last case the
    // minimum 2 stands at 0 although the source has it at 0.5.
    EXPECT_EQ(r.X, c.ResultX) << c.Name;
    EXPECT_EQ(r.Y, c.ResultY) << c.Name;
  }
}

using DownSamplingFunction = StatFunctionTest;

// Drives the same methods through a function attached to a series. Each changed setting must
// refill the result, which is read again without an explicit recalculation.
TEST_F(DownSamplingFunction, RefillsItsSeriesAndKeepsToleranceAtLeastZero) {
  TLineSeries* src = Source({0, 0.5, 0, 0, 0});
  auto [r, f] = Result<TDownSamplingFunction>({src});
  EXPECT_FALSE(f->AllowsPeriod);
  EXPECT_TRUE(f->OneSourceOnly);
  EXPECT_EQ(f->GetTolerance(), 1.0);
  EXPECT_EQ(Xs(*r), (TValues{0, 4})) << "within the default tolerance";
  // A negative tolerance is stored as 0, which keeps every point lying off its span.
  f->SetTolerance(-3);
  EXPECT_EQ(f->GetTolerance(), 0);
  EXPECT_EQ(Xs(*r), (TValues{0, 1, 2, 4}));
  // The X values are 1 apart, so a tolerance of 1 puts each point into a group of its own. Its
  // smallest and largest value are then the same point, which appears twice.
  f->SetTolerance(1);
  f->SetDownSampleMethod(dsMinMax);
  EXPECT_EQ(Xs(*r), (TValues{0, 0, 1, 1})) << "five groups of one point: pairs while three places remain";
  // An empty source must give an empty result rather than a read of a first point.
  auto [empty, f2] = Result<TDownSamplingFunction>({Source({})});
  EXPECT_EQ(empty->Count(), 0);
}

TEST(PlotDownSamplingRegistration, DownsamplingOnTheExtendedPage) {
  PlotDownSampling::Initialize();
  // Counts the matches so that a second entry for the same function would be noticed.
  int found = 0;
  for (auto& t : Chart::SeriesTypes().Items())
    if (t->FunctionClassRef == TDownSamplingFunction::StaticClass()) {
      ++found;
      EXPECT_EQ(t->Description(), "Downsampling");
      EXPECT_EQ(*t->PageName, "Extended");
      EXPECT_EQ(t->SampleSeriesCount, 1);
    }
  EXPECT_EQ(found, 1);
  PlotDownSampling::Finalize();
  for (auto& t : Chart::SeriesTypes().Items()) EXPECT_NE(t->FunctionClassRef, TDownSamplingFunction::StaticClass());
}

}  // namespace

}  // namespace PlotDownSamplingTests

// The cumulative function: running sums by point, by group's first value,
// of the whole source and across sources.
#include "chart/extras/PlotCumu.h"

#include "chart/engine/Chart.h"
#include "chart/extras/tests/StatCharFixture.h"

namespace PlotCumuTests {

namespace {

using Cumulative = StatFunctionTest;

// Covers the running sum for each way of grouping, then the sum over several sources at the same
// index.
TEST_F(Cumulative, RunningSumsOfPointsGroupsAndTheWholeSource) {
  struct TCase {
    double Period;
    TValues Source, Expected;
    const char* Name;
  } cases[] = {
      {1, {1, 2, 3}, {1, 3, 6}, "by point"},
      {2, {1, 2, 3, 4}, {1, 4}, "each group adds only its first value"},
      {3, {1, 2, 3, 4, 5, 6, 7}, {1, 5}, "an incomplete group adds nothing"},
      {0, {1, 2, 3, 4}, {0, 0}, "the whole source gives 0"},
  };
  for (const TCase& c : cases) {
    // The result starts without a source, so the default period can be checked and the tested one
    // set before any values are calculated.
    auto [r, f] = Result<TCumulative>({});
    EXPECT_EQ(f->GetPeriod(), 1);
    f->SetPeriod(c.Period);
    r->SetDataSource(Source(c.Source));
    // With period 3 the groups of 1..7 start at 1 and 4, giving 1 and 1 + 4 = 5, and the single 7
    // is ignored. With period 2 the values 1 and 3 give 1 and 4.
    EXPECT_EQ(Ys(*r), c.Expected) << c.Name;
  }
  // Each index adds the values of all sources there to the sum so far: 1 + 10 = 11, 11 + 2 + 20 =
  // 33, and 33 + 3 = 36 where the second source has already ended.
  auto [many, f] = Result<TCumulative>({Source({1, 2, 3}), Source({10, 20})});
  EXPECT_EQ(Ys(*many), (TValues{11, 33, 36})) << "across sources";
  EXPECT_EQ(f->Calculate(Source({5, 6}), -1, -1), 0) << "the whole source";
}

TEST(PlotCumuRegistration, CumulativeOnTheExtendedPageWithTwoSamples) {
  PlotCumu::Initialize();
  // Exactly one entry may carry the function's class, so all entries are visited and counted.
  int found = 0;
  for (auto& t : Chart::SeriesTypes().Items())
    if (t->FunctionClassRef == TCumulative::StaticClass()) {
      ++found;
      EXPECT_EQ(t->Description(), "Cumulative");
      EXPECT_EQ(*t->PageName, "Extended");
      EXPECT_EQ(t->SampleSeriesCount, 2);
    }
  EXPECT_EQ(found, 1);
  PlotCumu::Finalize();
  for (auto& t : Chart::SeriesTypes().Items()) EXPECT_NE(t->FunctionClassRef, TCumulative::StaticClass());
}

}  // namespace

}  // namespace PlotCumuTests

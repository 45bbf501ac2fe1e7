// CLV, OBV, CCI and PVO against hand-worked tables, with the volume series
// link and its free notification.
#include "chart/extras/PlotCCIFunction.h"
#include "chart/extras/PlotCLVFunction.h"
#include "chart/extras/PlotOBVFunction.h"
#include "chart/extras/PlotPVOFunction.h"
#include "chart/extras/tests/FinancialFixture.h"

namespace VolumeIndicatorTests {

namespace {

using VolumeIndicatorTest = FinancialTest;

// A row of Bars is date, open, high, low, close. The value is ((close - low) - (high - close)) /
// (high - low): for a close of 8 it is (8 - 2) / 10 = 0.6.
TEST_F(VolumeIndicatorTest, CloseLocationValue) {
  // Closes at 8 and 3.5 within 0 .. 10: +0.6 and -0.3; the third bar has no range.
  TCandleSeries* src = Bars({{0, 5, 10, 0, 8}, {1, 5, 10, 0, 3.5}, {2, 4, 4, 4, 4}});
  // Two volumes for three bars: the third bar lies past their end and keeps its unweighted value
  // 1, which is why the third row adds up to 60 - 30 + 1 = 31.
  TLineSeries* volume = Line({100, 100});
  auto [result, clv] = Result<TCLVFunction>(src);
  struct TCase {
    bool Accumulate, WithVolume;
    TNumbers Expected;
    const char* Name;
  } cases[] = {
      {false, false, {0.6, -0.3, 1}, "raw values, 1 without range"},
      {true, false, {0.6, 0.3, 1.3}, "accumulated"},
      {true, true, {60, 30, 31}, "weighted by the volumes it covers, then accumulated"},
      {false, true, {60, -30, 1}, "weighted only"},
  };
  // One function goes through all four settings, so each row sets both properties. The last row
  // leaves the volume linked, and the check of the freed series below depends on that.
  for (const TCase& c : cases) {
    clv->SetAccumulate(c.Accumulate);
    clv->SetVolume(c.WithVolume ? volume : nullptr);
    ExpectNear(Ys(*result), c.Expected, c.Name);
  }
  ExpectNear(Xs(*result), {0, 1, 2}, "at the source dates");
  clv->SetAccumulate(true);
  // Freeing the linked series has to clear the link and refill the result; a pointer left behind
  // would be read at the next calculation.
  volume->Free();
  EXPECT_EQ(clv->GetVolume(), nullptr);
  ExpectNear(Ys(*result), {0.6, 0.3, 1.3}, "recalculated without the freed volume");
}

// Volume is added when a bar closes above its own open and subtracted otherwise. In the first row
// the total runs 100, 100 + 200 = 300, 300 - 300 = 0 and 0 - 400 = -400; the fifth bar has no
// volume and gives no point.
TEST_F(VolumeIndicatorTest, OnBalanceVolumeFollowsEachBarsOwnOpen) {
  struct TCase {
    TBars Rows;
    TNumbers Volumes, Expected;
    const char* Name;
  } cases[] = {
      // Open and close per bar: 11 > 10, 10 < 12, 12 = 12, 12 > 11, 11 < 13.
      {{{0, 11, 12, 9, 10}, {1, 10, 13, 10, 12}, {2, 12, 13, 11, 12}, {3, 12, 12, 10, 11}, {4, 11, 14, 11, 13}},
       {100, 200, 300, 400},
       {100, 300, 0, -400},
       "ends with the shorter volume series"},
      {{{0, 11, 12, 9, 10}}, {50}, {50}, "the first bar counts positive though it closes below its open"},
      // A close above the previous close but below its own open subtracts;
      // one below the previous close but above its own open adds.
      {{{0, 5, 6, 4, 5}, {1, 9, 9, 6, 7}, {2, 5, 7, 5, 6}}, {10, 20, 30}, {10, -10, 20}, "own open, not previous close"},
      {{{0, 5, 6, 4, 5}, {1, 6, 6, 6, 6}}, {10, 20}, {10, -10}, "a close equal to its open subtracts"},
  };
  for (const TCase& c : cases) {
    // The function starts without a volume series and gives no points; linking one fills the
    // result.
    auto [result, obv] = Result<TOBVFunction>(Bars(c.Rows));
    EXPECT_EQ(result->Count(), 0) << "nothing without volumes";
    TLineSeries* volume = Line(c.Volumes);
    obv->SetVolume(volume);
    ExpectNear(Ys(*result), c.Expected, c.Name);
  }
}

TEST_F(VolumeIndicatorTest, CommodityChannelIndex) {
  // Typical prices 1, 2, 3, 4, 5: each window of three lies 1 above its
  // average with a mean deviation of 2/3; 1 / (2/3 * 0.015) = 100.
  TCandleSeries* src = Bars({{0, 1, 1, 1, 1}, {1, 2, 2, 2, 2}, {2, 3, 3, 3, 3}, {3, 4, 4, 4, 4}, {4, 5, 5, 5, 5}});
  auto [result, cci] = Result<TCCIFunction>(src);
  EXPECT_DOUBLE_EQ(cci->GetConstant(), 0.015);
  EXPECT_EQ(result->Count(), 0) << "Period 20 needs 20 points";
  cci->SetPeriod(3);
  ExpectNear(Ys(*result), {100, 100, 100}, "rising prices", 1e-9);
  ExpectNear(Xs(*result), {2, 3, 4}, "at the window ends");
  // With a constant of 0 the divisor would vanish. Counted as 1 it leaves 1 / (2/3) = 1.5.
  cci->SetConstant(0);
  ExpectNear(Ys(*result), {1.5, 1.5, 1.5}, "a constant of 0 counts as 1");
  auto [flat, cci2] = Result<TCCIFunction>(Bars({{0, 2, 2, 2, 2}, {1, 2, 2, 2, 2}, {2, 2, 2, 2, 2}}));
  cci2->SetPeriod(2);
  // Equal prices have a mean deviation of 0, and the index would divide by it, so those windows
  // are left out.
  EXPECT_EQ(flat->Count(), 0) << "no deviation, no point";
  EXPECT_FALSE(cci->AcceptsSource(Line({1})));
}

// Each average starts at the first value and moves towards a new one by 2 / (period + 1): two
// thirds for the short, one half for the long. The second short average is 1 + 2/3 = 5/3. At that
// point the result is (5/3 - 3/2) / (5/3) = 10 percent, or 16.67 as a plain difference times 100.
// The first result is 0 because both averages start equal.
TEST_F(VolumeIndicatorTest, PercentageVolumeOscillator) {
  // Short averages (period 2): 1, 5/3, 23/9, 95/27, 365/81; long (period 3):
  // 1, 3/2, 9/4, 25/8, 65/16.
  auto [result, pvo] = Result<TPVOFunction>(Line({1, 2, 3, 4, 5}));
  pvo->SetPeriod(2);
  pvo->SetPeriod2(3);
  const TNumbers s{1, 5.0 / 3, 23.0 / 9, 95.0 / 27, 365.0 / 81}, l{1, 1.5, 2.25, 3.125, 4.0625};
  TNumbers percent, difference;
  for (size_t i = 0; i < s.size(); ++i) {
    percent.push_back((s[i] - l[i]) / s[i] * 100);
    difference.push_back((s[i] - l[i]) * 100);
  }
  ExpectNear(Ys(*result), percent, "percentage of the short average");
  pvo->SetPercentage(false);
  ExpectNear(Ys(*result), difference, "difference times 100");
  auto [single, pvo3] = Result<TPVOFunction>(Line({5}));
  EXPECT_EQ(single->Count(), 0) << "one point has no averages";
}

// These rows lead the percentage towards a division by 0. With Period 1 the short average is the
// value itself, so it can drop to 0 while the long one is still 1.
TEST_F(VolumeIndicatorTest, PercentageVolumeOscillatorEdgeCases) {
  struct TCase {
    TNumbers Values;
    double Period, Period2;
    bool Percentage;
    TNumbers Expected;
    const char* Name;
  } cases[] = {
      {{7, 7, 7}, 2, 3, false, {0, 0, 0}, "constant data without percentage"},
      {{7, 7, 7}, 2, 3, true, {0, 0, 0}, "constant data with percentage"},
      {{0, 0, 0}, 2, 3, true, {0, 0, 0}, "all zero: the long average 0 stands in"},
      // Short (period 1) 2, 0; long (period 3) 2, 1: the second point is 100 * 1.
      {{2, 0}, 1, 3, true, {0, 100}, "a short average of 0 gives 100 times the long one"},
      {{2, 0}, 1, 3, false, {0, -100}, "the same without percentage"},
      // Short 4, 1; long 4, 2.5: (1 - 2.5) / 1.
      {{4, 1}, 1, 3, true, {0, -150}, "relative to the short average"},
  };
  for (const TCase& c : cases) {
    auto [result, pvo] = Result<TPVOFunction>(Line(c.Values));
    pvo->SetPeriod(c.Period);
    pvo->SetPeriod2(int32_t(c.Period2));
    pvo->SetPercentage(c.Percentage);
    ExpectNear(Ys(*result), c.Expected, c.Name);
    TNumbers dates;
    // The result keeps one point per source point, at the same positions, also where a divisor was
    // 0.
    for (size_t i = 0; i < c.Values.size(); ++i) dates.push_back(double(i));
    ExpectNear(Xs(*result), dates, c.Name);
  }
}

}  // namespace

}  // namespace VolumeIndicatorTests

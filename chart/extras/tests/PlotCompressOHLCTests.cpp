// Compression into longer periods: by point count, by calendar and clock
// components (wrapped, so the same month of the next year stays in the
// group), from plain series, and with the date hook.
#include "chart/extras/PlotCompressOHLC.h"
#include "chart/extras/tests/FinancialFixture.h"
#include "platform/rtl/SysUtils.h"

namespace PlotCompressOHLCTests {

namespace {

using CompressTest = FinancialTest;
using SysUtils::EncodeDate;
using SysUtils::EncodeTime;

// Twelve bars with a period of 5 form the groups 0..4, 5..9 and 10..11. The incomplete last group
// is kept as a point of its own, which is why three points are expected and the last X is 11.
TEST_F(CompressTest, PeriodFiveOverTwelvePoints) {
  TBars rows;
  // The fields are date, open, high, low and close. Highs climb within each five bars and lows
  // reach their minimum at every fourth bar, so in the first group the high comes from bar 4 (20 +
  // 4 * 3 = 32) and the low from bar 3 (5 - 3 = 2). A function that copied one bar instead of
  // merging the group would fail.
  for (int i = 0; i < 12; ++i) rows.push_back({double(i), 10.0 + i, 20.0 + (i % 5) * 3, 5.0 - (i % 4), 11.0 + i});
  auto [result, f] = Result<TCompressFunction, TCandleSeries>(Bars(rows));
  f->SetPeriod(5);
  ASSERT_EQ(result->Count(), 3);
  ExpectNear(Xs(*result), {4, 9, 11}, "each point at the date of its last bar");
  // Group 0..4: open of 0, highest high 32, lowest low 2, close of 4.
  EXPECT_DOUBLE_EQ(result->OpenValues()->GetValue(0), 10);
  EXPECT_DOUBLE_EQ(result->HighValues()->GetValue(0), 32);
  EXPECT_DOUBLE_EQ(result->LowValues()->GetValue(0), 2);
  EXPECT_DOUBLE_EQ(result->CloseValues()->GetValue(0), 15);
  // The short group opens with bar 10, so its open is 10 + 10 = 20.
  EXPECT_DOUBLE_EQ(result->OpenValues()->GetValue(2), 20) << "the last group of two";
}

// Runs each period over a few hand-picked dates and compares how the points were grouped. A new
// group starts when the calendar or clock component changes, not when a full period has passed, so
// dates a year or a day apart can share one point.
TEST_F(CompressTest, CalendarAndClockPeriods) {
  const double wed = EncodeDate(2026, 12, 9);
  const double t10 = EncodeDate(2026, 12, 9) + EncodeTime(10, 0, 0, 0);
  // Dates are counted in days, so a minute is 1/1440 of a day and a second a sixtieth of that.
  const double minute = 1.0 / 1440, second = minute / 60;
  struct TCase {
    TCompressionPeriod Period;
    TNumbers Dates;
    // The sizes must add up to the number of dates, because the check below sums them to find the
    // last source index of each group.
    std::vector<int> Groups;  // source points per output point
    const char* Name;
  } cases[] = {
      {ocWeek, {wed, wed + 1, wed + 2, wed + 3, wed + 4, wed + 5, wed + 6}, {5, 2}, "Wednesday to Tuesday"},
      {ocWeek, {wed - 2, wed + 12}, {2}, "Monday to the Monday two weeks later: the weekday did not fall"},
      {ocWeek, {wed + 4, wed + 5, wed + 12}, {1, 2}, "Sunday, then Monday starts a week; the next Monday stays"},
      {ocWeek, {wed + 4, wed + 11}, {2}, "Sunday to Sunday"},
      {ocDay, {wed, wed + 0.5, wed + 1, wed + 31}, {2, 1, 1}, "whole day numbers"},
      {ocMonth, {EncodeDate(2025, 3, 2), EncodeDate(2025, 3, 30), EncodeDate(2026, 3, 4)}, {3}, "March to March"},
      {ocMonth, {EncodeDate(2025, 3, 30), EncodeDate(2025, 4, 1), EncodeDate(2026, 4, 2)}, {1, 2}, "months"},
      {ocBiMonth, {EncodeDate(2025, 1, 2), EncodeDate(2025, 2, 27), EncodeDate(2025, 3, 1)}, {2, 1}, "two months"},
      {ocQuarter, {EncodeDate(2025, 1, 2), EncodeDate(2025, 3, 30), EncodeDate(2025, 4, 1)}, {2, 1}, "quarters"},
      {ocQuarter, {EncodeDate(2025, 2, 2), EncodeDate(2026, 1, 30)}, {2}, "first quarters of two years"},
      {ocYear, {EncodeDate(2024, 1, 2), EncodeDate(2024, 12, 30), EncodeDate(2025, 1, 1)}, {2, 1}, "years"},
      {ocSecond, {t10, t10 + 0.4 * second, t10 + second, t10 + minute + second}, {2, 2}, "the second of the minute"},
      {ocTenSecond, {t10, t10 + 9 * second, t10 + 10 * second, t10 + minute + 15 * second}, {2, 2}, "ten seconds"},
      {ocFifteenMinutes, {t10, t10 + 14 * minute, t10 + 15 * minute, t10 + 29 * minute, t10 + 30 * minute}, {2, 2, 1},
       "quarter hours"},
      {ocHalfHour, {t10, t10 + 1.0 / 24 + 10 * minute}, {2}, "the same half hour of the next hour"},
      {ocHour, {t10, t10 + 59 * minute, t10 + 1, t10 + 1 + 30 * minute}, {4}, "the same hour a day later"},
      {ocTwelveHour, {t10, t10 + 2.0 / 24, t10 + 3.0 / 24}, {1, 2}, "noon starts the second half"},
  };
  for (const TCase& c : cases) {
    TBars rows;
    // The highs rise by 1 with each bar, so the highest high of a group is the one of its last
    // bar: 2 + index. That lets the high confirm which source bars went into the group.
    for (size_t i = 0; i < c.Dates.size(); ++i) rows.push_back({c.Dates[i], 1, 2.0 + double(i), 0, 1});
    auto [result, f] = Result<TCompressFunction, TCandleSeries>(Bars(rows));
    // Choosing another period first makes the next call a real change, whatever period the
    // function starts with. The week cases come from days, the others from weeks.
    f->SetCompress(c.Period == ocWeek ? ocDay : ocWeek);
    f->SetCompress(c.Period);
    EXPECT_EQ(result->Count(), int(c.Groups.size())) << c.Name;
    // A wrong count has already been reported, and going on would index points that may not exist.
    // The loop continues so that the remaining periods are still tested.
    if (result->Count() != int(c.Groups.size())) continue;
    // Each point ends at its group's last date and holds its highest high.
    int last = -1;
    for (size_t k = 0; k < c.Groups.size(); ++k) {
      // For the groups {5, 2} the index goes from -1 to 4 and then to 6, so the points must lie at
      // wed + 4 and wed + 6 with highs of 6 and 8.
      last += c.Groups[k];
      EXPECT_DOUBLE_EQ(result->GetXValue(int32_t(k)), c.Dates[last]) << c.Name << " point " << k;
      EXPECT_DOUBLE_EQ(result->HighValues()->GetValue(int32_t(k)), 2.0 + last) << c.Name << " point " << k;
    }
  }
}

// A source without open, high, low and close values supplies its one value for each of them.
// Grouping by day leaves every point alone and shows the flat bars, while grouping by week merges
// them.
TEST_F(CompressTest, PlainSourcesGiveFlatBarsAndTheHookMovesOnlyTheGrouping) {
  TLineSeries* src = Add<TLineSeries>();
  const double mon = EncodeDate(2026, 12, 7);
  // Seven days from Monday to Sunday with the values 10 to 16, exactly one calendar week.
  for (int i = 0; i < 7; ++i) src->AppendPoint(mon + i, 10.0 + i);
  auto [result, f] = Result<TCompressFunction, TCandleSeries>(src);
  f->SetCompress(ocDay);
  ASSERT_EQ(result->Count(), 7);
  EXPECT_DOUBLE_EQ(result->OpenValues()->GetValue(3), 13);
  EXPECT_DOUBLE_EQ(result->HighValues()->GetValue(3), 13);
  EXPECT_DOUBLE_EQ(result->LowValues()->GetValue(3), 13);
  // The one weekly bar opens with Monday's 10, and its high is Sunday's 16.
  f->SetCompress(ocWeek);
  ASSERT_EQ(result->Count(), 1);
  EXPECT_DOUBLE_EQ(result->OpenValues()->GetValue(0), 10);
  EXPECT_DOUBLE_EQ(result->HighValues()->GetValue(0), 16);
  // Shifted one day back, Monday falls into the week before; a point of its
  // own keeps the shifted date, merged points take the source's dates.
  f->OnGetDate = [](TPlotFunction*, TChartSeries*, int32_t, double& Date) { Date -= 1; };
  // Groups again with the hook in place. The shifted dates run from Sunday to Saturday, so the
  // first point stands alone and the other six merge.
  f->Recalculate();
  ASSERT_EQ(result->Count(), 2);
  EXPECT_DOUBLE_EQ(result->GetXValue(0), mon - 1) << "the date the hook gave";
  EXPECT_DOUBLE_EQ(result->GetXValue(1), mon + 6) << "merged: the source's date";
}

// The result type is left at the fixture's default here. The function then adds nothing, although
// three points with a period of 2 would give groups.
TEST_F(CompressTest, AResultThatIsNotOpenHighLowCloseStaysEmpty) {
  auto [result, f] = Result<TCompressFunction>(Line({1, 2, 3}));
  f->SetPeriod(2);
  EXPECT_EQ(result->Count(), 0);
}

TEST_F(CompressTest, GalleryShowsACompressedCandleSeries) {
  Line({1, 2, 3});
  Create<TCompressFunction>(Owner)->PrepareForGallery(Chart);
  ASSERT_EQ(Chart->SeriesCount(), 1);
  auto* candle = dynamic_cast<TCandleSeries*>(Chart->GetSeries(0));
  // The cast gives null for any other series class, so the test has to stop here before the
  // pointer is used.
  ASSERT_TRUE(candle);
  EXPECT_TRUE(dynamic_cast<TCompressFunction*>(candle->GetFunction()));
}

}  // namespace

}  // namespace PlotCompressOHLCTests

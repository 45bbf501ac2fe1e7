// ADX and RSI against hand-worked tables.
#include "chart/extras/CandleCh.h"
#include "chart/extras/tests/FinancialFixture.h"

namespace FinancialIndicatorTests {

namespace {

using FinancialFunctionTest = FinancialTest;

// Wilder's smoothing is followed bar by bar. TR takes the largest of high - low and the two
// distances to the previous close: at index 4 that is 13 - 10 = 3. A rise of the high counts as
// +DM and a fall of the low as -DM, so index 3, with its low going from 10 to 9.5, gives -DM 0.5.
TEST_F(FinancialFunctionTest, ADXOverSevenPoints) {
  // TR: 2, 2, 2, 3, 2, 2.5; +DM: 1, 1, 0, 1.5, 1, 0; -DM: 0, 0, 0.5, 0, 0, 1.
  TCandleSeries* src = Bars({{0, 9, 10, 8, 9},
                             {1, 9, 11, 9, 10.5},
                             {2, 9, 12, 10, 11},
                             {3, 9, 11.5, 9.5, 10},
                             {4, 9, 13, 10, 12.5},
                             {5, 9, 14, 12, 13},
                             {6, 9, 13.5, 11, 12}});
  auto [result, adx] = Result<TADXFunction>(src);
  // No Recalculate follows, so the checks below also rely on SetPeriod refilling the lines that
  // are already linked to the source.
  adx->SetPeriod(3);
  // Wilder sums from index 3: TR 6, 7, 6.666.., 6.944..; DI = DMsum / TRsum * 100.
  ExpectNear(Xs(*adx->UpLine()), {3, 4, 5, 6}, "+DI dates");
  // From the second value on, a sum loses a third of itself before the new bar is added. At index
  // 4, +DM is 2 - 2 / 3 + 1.5 = 2.8333 and TR is 6 - 2 + 3 = 7, hence 40.476.
  ExpectNear(Ys(*adx->UpLine()), {100.0 / 3, 2.8333333333333335 / 7 * 100, 43.333333333333336, 27.733333333333334},
             "+DI", 1e-9);
  // The same recursion for -DM: at index 6 the sum is 0.2222 x 2 / 3 + 1 = 1.1481, over TR 6.9444,
  // hence 16.533.
  ExpectNear(Ys(*adx->DownLine()), {25.0 / 3, 1.0 / 3 / 7 * 100, 10.0 / 3, 16.533333333333335}, "-DI", 1e-9);
  // DX 60, 78.947, 85.714, 25.301; ADX(4) = (60 + 78.947) / 2, then Wilder's recursion.
  const double dx4 = (40.476190476190474 - 4.761904761904763) * 100 / (40.476190476190474 + 4.761904761904763);
  // The first ADX averages P - 1 = 2 values of DX, those at indexes 3 and 4, which is why ADX
  // starts one point after the DI lines.
  const double adx4 = (60 + dx4) / 2;
  // 600 / 7 is the DX of index 5: (43.333 - 3.333) x 100 / (43.333 + 3.333) = 85.714. The previous
  // ADX weighs P - 1 = 2 against 1 for the new DX.
  const double adx5 = (600.0 / 7 + 2 * adx4) / 3;
  const double dx6 = (27.733333333333334 - 16.533333333333335) * 100 / (27.733333333333334 + 16.533333333333335);
  ExpectNear(Xs(*result), {4, 5, 6}, "ADX dates");
  ExpectNear(Ys(*result), {adx4, adx5, (dx6 + 2 * adx5) / 3}, "ADX", 1e-9);
  // The DI lines are made by the function, so they stay out of the legend and the editor, yet they
  // must be on the same chart as the result.
  EXPECT_FALSE(adx->UpLine()->GetShowInLegend());
  EXPECT_FALSE(adx->UpLine()->ShowInEditor);
  EXPECT_EQ(adx->UpLine()->GetParentChart(), result->GetParentChart());
}

// Runs with the function's initial period, which the expected dates show to be 14. With 27 bars,
// one short of 2P, even the DI lines stay empty; the 28th bar makes all the points appear at once,
// including the ADX at index 26.
TEST_F(FinancialFunctionTest, ADXNeedsTwicePeriodPoints) {
  TBars rows;
  for (int i = 0; i < 27; ++i) rows.push_back({double(i), 5, 6.0 + (i % 3), 4.0 - (i % 2), 5.0 + (i % 4) * 0.5});
  TCandleSeries* src = Bars(rows);
  auto [result, adx] = Result<TADXFunction>(src);
  EXPECT_EQ(result->Count(), 0);
  EXPECT_EQ(adx->UpLine()->Count(), 0);
  src->AddOpenHighLowClose(27, 5, 7, 4, 5);
  adx->Recalculate();
  // The DI lines start at index P = 14, so 28 bars leave 28 - 14 = 14 points.
  EXPECT_EQ(adx->UpLine()->Count(), 14);
  EXPECT_DOUBLE_EQ(adx->UpLine()->GetXValue(0), 14);
  ExpectNear(Xs(*result), {26, 27}, "ADX at 2P - 2 and after");
}

// With equal prices TR and both DM sums are 0, so DI and DX would each divide 0 by 0; both have to
// come out as 0. Six bars with period 2 give DI at indexes 2 to 5, and ADX starts at 2P - 2 = 2 as
// well, so both lists hold four zeros.
TEST_F(FinancialFunctionTest, ADXOfFlatPricesIsZeroNotUndefined) {
  TBars rows;
  for (int i = 0; i < 6; ++i) rows.push_back({double(i), 5, 5, 5, 5});
  auto [result, adx] = Result<TADXFunction>(Bars(rows));
  adx->SetPeriod(2);
  ExpectNear(Ys(*adx->UpLine()), {0, 0, 0, 0}, "+DI");
  ExpectNear(Ys(*result), {0, 0, 0, 0}, "ADX");
}

TEST_F(FinancialFunctionTest, ADXAcceptsOnlyOpenHighLowCloseSources) {
  auto [result, adx] = Result<TADXFunction>(nullptr);
  EXPECT_FALSE(adx->AcceptsSource(Line({1, 2, 3})));
  EXPECT_TRUE(adx->AcceptsSource(Bars({{0, 1, 2, 0, 1}})));
}

TEST_F(FinancialFunctionTest, RSIByStyle) {
  // Opens and closes: (10, 12) (12, 11) (12, 14) (14, 13) (13, 16).
  TCandleSeries* src =
      Bars({{0, 10, 20, 5, 12}, {1, 12, 20, 5, 11}, {2, 12, 20, 5, 14}, {3, 14, 20, 5, 13}, {4, 13, 20, 5, 16}});
  // Expected has one value for each full window: n bars with period P give n - P + 1 values, so
  // five bars with period 2 give four.
  struct TCase {
    TRSIStyle Style;
    double Period;
    TNumbers Expected;
    const char* Name;
  } cases[] = {
      // Changes -1, +3, -1, +3: gains 6, losses 2 over 5 points.
      {rsiClose, 5, {100 - 100 / (1 + 6.0 / 2)}, "close"},
      // Up bars close at 12, 14, 16 (gains 42), down bars at 11, 13 (losses 24).
      {rsiOpenClose, 5, {100 - 100 / (1 + 42.0 / 24)}, "open-close"},
      {rsiClose, 1, {100, 100, 100, 100, 100}, "one point: no change, 100"},
      {rsiOpenClose,
       2,
       {100 - 100 / (1 + 12.0 / 11), 100 - 100 / (1 + 14.0 / 11), 100 - 100 / (1 + 14.0 / 13),
        100 - 100 / (1 + 16.0 / 13)},
       "open-close windows of two"},
  };
  // One result serves all the cases, so each change of style or period has to refill it. The
  // values are read only after both are set.
  auto [result, rsi] = Result<TRSIFunction>(src);
  for (const TCase& c : cases) {
    rsi->SetStyle(c.Style);
    rsi->SetPeriod(c.Period);
    ExpectNear(Ys(*result), c.Expected, c.Name);
  }
  // Relies on the last case having left period 2: the first window covers bars 0 and 1 and its
  // value is placed at X = 1.
  EXPECT_DOUBLE_EQ(result->GetXValue(0), 1) << "at the window's last point";
}

// Bars 2 and 3 make the styles disagree: they close above the previous close, a gain for rsiClose,
// but below their own open, a loss for rsiOpenClose.
TEST_F(FinancialFunctionTest, RSIOfSixBarsByStyle) {
  // Closes 10, 9, 10, 11, 12, 14: changes -1, +1, +1, +1, +2 (gains 5, loss 1).
  // By open and close the closes of the up bars sum to 45 and those of the
  // down bars to 21: 100 - 100 / (1 + 45 / 21) = 68.18 (bodies alone would
  // give 8 : 2, that is 80).
  TCandleSeries* src = Bars({{0, 9, 11, 8, 10},
                             {1, 8, 10, 7, 9},
                             {2, 11, 12, 9, 10},
                             {3, 12, 13, 10, 11},
                             {4, 9, 13, 8, 12},
                             {5, 11, 15, 10, 14}});
  auto [result, rsi] = Result<TRSIFunction>(src);
  rsi->SetPeriod(6);
  const struct {
    TRSIStyle Style;
    double Expected;
  } cases[] = {{rsiClose, 100 - 100 / 6.0}, {rsiOpenClose, 100 - 100 / (1 + 45.0 / 21)}};
  for (const auto& c : cases) {
    rsi->SetStyle(c.Style);
    ExpectNear(Ys(*result), {c.Expected}, c.Style == rsiClose ? "close: 83.333" : "open-close: 68.18");
  }
}

// With no losses the ratio of gains to losses has a zero divisor, and the result must be 100, even
// when there are no gains either. With losses only the ratio is 0, so 100 - 100 / (1 + 0) gives 0.
TEST_F(FinancialFunctionTest, RSIEdgeCases) {
  struct TCase {
    TRSIStyle Style;
    double Period;
    TBars Rows;
    TNumbers Expected;
    const char* Name;
  } cases[] = {
      {rsiOpenClose, 3, {{0, 4, 6, 3, 5}, {1, 5, 8, 5, 7}, {2, 7, 9, 6, 8}}, {100}, "open-close: no down bar, 100"},
      {rsiClose, 3, {{0, 9, 9, 2, 3}, {1, 9, 9, 2, 4}, {2, 9, 9, 2, 6}}, {100}, "close: no falling close, 100"},
      {rsiOpenClose, 2, {{0, 5, 6, 4, 5}, {1, 7, 7, 7, 7}}, {100}, "close equal to open counts as a gain"},
      // A flat bar's close 5 is a gain, a falling bar's close 4 a loss.
      {rsiOpenClose, 2, {{0, 5, 6, 4, 5}, {1, 6, 6, 3, 4}}, {100 - 100 / (1 + 5.0 / 4)}, "flat bar and falling bar"},
      {rsiClose, 1, {{0, 5, 6, 4, 5}, {1, 6, 6, 3, 4}, {2, 4, 5, 2, 2}}, {100, 100, 100}, "period 1: no change"},
      {rsiOpenClose, 1, {{0, 5, 6, 4, 5}, {1, 6, 6, 3, 4}}, {100, 0}, "period 1: a falling bar alone is 0"},
  };
  for (const TCase& c : cases) {
    auto [result, rsi] = Result<TRSIFunction>(Bars(c.Rows));
    rsi->SetStyle(c.Style);
    rsi->SetPeriod(c.Period);
    ExpectNear(Ys(*result), c.Expected, c.Name);
  }
}

TEST_F(FinancialFunctionTest, RSIReadsTheCurrentSource) {
  TCandleSeries* a = Bars({{0, 10, 20, 5, 12}, {1, 12, 20, 5, 11}});
  TCandleSeries* b = Bars({{0, 10, 20, 5, 11}, {1, 12, 20, 5, 14}});
  auto [result, rsi] = Result<TRSIFunction>(a);
  rsi->SetStyle(rsiClose);
  rsi->SetPeriod(2);
  // The only change is 12 to 11, so there are no gains and the value is 0.
  ExpectNear(Ys(*result), {0}, "a falls");
  // The link is taken away before the source is freed, so the result is not left pointing at a
  // dead series.
  result->RemoveDataSource(a);
  a->Free();
  result->AddDataSource(b);
  // 11 to 14 is a gain alone, hence 100; a value kept from the first source would still be 0.
  ExpectNear(Ys(*result), {100}, "b rises");
}

}  // namespace

}  // namespace FinancialIndicatorTests

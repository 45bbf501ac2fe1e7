// Moving-window, dispersion, cross-point and perimeter functions: worked
// values checked against their formulas, refilled through the chart.
#include "chart/extras/StatChar.h"

#include <cmath>

#include "chart/engine/Chart.h"
#include "chart/extras/tests/StatCharFixture.h"

namespace StatCharTests {

namespace {

using MovingFunctions = StatFunctionTest;

// The result series is read again after each setter with no call to recalculate in between, so the
// test also holds the setters to refilling it themselves.
TEST_F(MovingFunctions, WindowsGiveTheirValuesAtTheLastPointOfEachWindow) {
  TLineSeries* src = Source({1, 2, 3, 4, 5});
  auto [plain, avg] = Result<TMovingAverageFunction>({src});
  avg->SetPeriod(3);
  // Five points and a window of three give 5 - 3 + 1 = 3 results, placed at the X of the last
  // point in each window: 2, 3 and 4.
  EXPECT_EQ(Xs(*plain), (TValues{2, 3, 4}));
  ExpectNear(Ys(*plain), {2, 3, 4}, "plain average");
  avg->SetWeightedIndex(true);
  // Weights 1, 2, 3 over each window: (1 + 4 + 9) / 6 for the first.
  ExpectNear(Ys(*plain), {14.0 / 6, 20.0 / 6, 26.0 / 6}, "weighted by index");
  avg->SetWeighted(true);
  // Weights are the X values 0..4; Weighted wins over WeightedIndex.
  ExpectNear(Ys(*plain), {(0 * 1 + 1 * 2 + 2 * 3) / 3.0, (1 * 2 + 2 * 3 + 3 * 4) / 6.0, (2 * 3 + 3 * 4 + 4 * 5) / 9.0},
             "weighted by X");

  // Both X values are 0, so the weights add up to 0. The average has to come out as 0 instead of
  // the NaN that 0 / 0 would give.
  TLineSeries* zeroX = Source({5, 7}, {0, 0});
  auto [w, wAvg] = Result<TMovingAverageFunction>({zeroX});
  wAvg->SetWeighted(true);
  wAvg->SetPeriod(2);
  ExpectNear(Ys(*w), {0}, "weights all 0");

  struct TCase {
    TClass F;
    double Period;
    TValues Source, Expected;
    const char* Name;
  };
  // Period counts the current point too: momentum with Period 2 is 4 - 1 = 3, and with Period 1 a
  // point is compared with itself. A ratio or performance with a divisor of 0 gives 0. In the last
  // row, with the default weight 0.2, the average mixes two source values: 0.2 * 30 + 0.8 * 20 =
  // 22. Carrying on from the previous average 12 would give 15.6 instead.
  const TCase cases[] = {
      {TMomentumFunction::StaticClass(), 1, {1, 4, 9}, {0, 0, 0}, "momentum, Period 1"},
      {TMomentumFunction::StaticClass(), 2, {1, 4, 9, 16}, {3, 5, 7}, "momentum, Period 2"},
      {TMomentumDivFunction::StaticClass(), 1, {2, 4, 0}, {100, 100, 0}, "ratio, Period 1 (and 0 over 0)"},
      {TMomentumDivFunction::StaticClass(), 2, {2, 4, 0, 5}, {200, 0, 0}, "ratio, Period 2"},
      {TPerformanceFunction::StaticClass(), 1, {4, 5, 2}, {0, 25, -50}, "performance against the first point"},
      {TPerformanceFunction::StaticClass(), 2, {0, 5, 2}, {0, 0}, "performance of a first value 0"},
      {TExpAverageFunction::StaticClass(), 1, {10, 20, 30}, {10, 12, 22}, "two-point exponential average"},
  };
  for (const TCase& c : cases) {
    auto* r = Create<TLineSeries>(Owner);
    Chart->AddSeries(r);
    // The cast holds because the classes in the table are function classes; a row with another
    // class would break it. Function and Period are in place before the source is attached, so the
    // values read below belong to the row's Period.
    auto* f = static_cast<TPlotFunction*>(c.F->CreateInstance(Owner));
    r->SetFunction(f);
    f->SetPeriod(c.Period);
    r->SetDataSource(Source(c.Source));
    ExpectNear(Ys(*r), c.Expected, c.Name);
  }
}

TEST_F(MovingFunctions, ExponentialMovingAverageHasOnePointPerSourcePoint) {
  auto [r, ema] = Result<TExpMovAveFunction>({Source({1, 2, 3, 4, 5})});
  EXPECT_EQ(ema->GetPeriod(), 10);
  // AllowsPeriod is false although SetPeriod still works and changes the values below.
  EXPECT_FALSE(ema->AllowsPeriod);
  ema->SetPeriod(3);  // k = 2 / (3 + 1) = 0.5
  // The first average is the first value itself, and each later one is halfway between the new
  // value and the previous average: 2 gives 1.5, then 3 gives 2.25. Unlike the window functions it
  // loses no points at the start.
  ExpectNear(Ys(*r), {1, 1.5, 2.25, 3.125, 4.0625}, "EMA");
  EXPECT_EQ(Xs(*r), (TValues{0, 1, 2, 3, 4}));
  r->SetDataSource(Source({7}));
  EXPECT_EQ(r->Count(), 0) << "one point has no average";
  r->SetDataSource(Source({7, 9}));
  ExpectNear(Ys(*r), {7, 8}, "two points");
}

TEST_F(MovingFunctions, StochasticReadsLowAndHighListsOrTheSeriesOwnValues) {
  // A source with Low and High lists, as a price series has.
  struct TPriceSeries : TLineSeries {
    explicit TPriceSeries(TComponent* O) : TLineSeries(O) {
      Low = new TChartValueList(this, "Low");
      High = new TChartValueList(this, "High");
    }
    void AddPrice(double X, double Close, double L, double H) {
      // Both TempValues have to be set before AppendPoint, which stores them in the extra lists
      // along with the new point. Set afterwards, they would go to the next point.
      Low->TempValue = L;
      High->TempValue = H;
      AppendPoint(X, Close);
    }
    TChartValueList *Low, *High;
  };
  auto* prices = Create<TPriceSeries>(Owner);
  Chart->AddSeries(prices);
  prices->AddPrice(0, 5, 4, 6);
  prices->AddPrice(1, 8, 2, 10);
  prices->AddPrice(2, 3, 3, 9);
  auto [r, k] = Result<TStochasticFunction>({prices});
  EXPECT_TRUE(k->FixedValueList);
  // The first window has lows 4 and 2 and highs 6 and 10, so the close 8 gives (8 - 2) / 8 = 75
  // percent. The second close, 3, gives 12.5 percent.
  k->SetPeriod(2);
  // (C - lowest Low) / (highest High - lowest Low) * 100.
  ExpectNear(Ys(*r), {(8 - 2) / 8.0 * 100, (3 - 2) / 8.0 * 100}, "with Low and High");
  // Without Low and High lists the source values serve as close, low and high. The windows are (4,
  // 4, 4), with no range, (4, 4, 1), whose last value is its lowest, and (4, 1, 3), which gives 2
  // / 3.
  auto [plain, k2] = Result<TStochasticFunction>({Source({4, 4, 4, 1, 3})});
  k2->SetPeriod(3);
  ExpectNear(Ys(*plain), {0, 0, (3 - 1) / 3.0 * 100}, "own values; equal values give 0");
}

TEST_F(MovingFunctions, APeriodBelowOnePointMakesNoPoints) {
  // Such a period reaches a moving function when settings are copied from
  // a function that allows Period 0.
  auto* count = Create<TPlotFunction>(Owner);
  TLineSeries* src = Source({1, 2, 3});
  for (TClass type : {TMovingAverageFunction::StaticClass(), TExpAverageFunction::StaticClass(),
                      TMomentumFunction::StaticClass(), TMomentumDivFunction::StaticClass(),
                      TPerformanceFunction::StaticClass(), TStochasticFunction::StaticClass()}) {
    // 0 is no period and 0.4 is less than one point. Both have to leave the result empty without
    // an exception when the source is attached.
    for (double period : {0.0, 0.4}) {
      // The moving average stops at a period of no points (below).
      if (type == TMovingAverageFunction::StaticClass() && period == 0) continue;
      count->InternalSetPeriod(period);
      auto* f = static_cast<TPlotFunction*>(type->CreateInstance(Owner));
      // Assign carries the period over from the plain function, so the value arrives without
      // passing through SetPeriod of the moving function.
      f->Assign(count);
      auto* r = Create<TLineSeries>(Owner);
      Chart->AddSeries(r);
      r->SetFunction(f);
      EXPECT_NO_THROW(r->SetDataSource(src)) << type->ClassName() << " " << period;
      EXPECT_EQ(r->Count(), 0) << type->ClassName() << " " << period;
    }
  }
  auto* avg = Create<TMovingAverageFunction>(Owner);
  for (double period : {0.0, -2.0}) {
    // InternalSetPeriod goes round the check in SetPeriod, so that Calculate itself meets the bad
    // value and has to throw.
    avg->InternalSetPeriod(period);
    try {
      avg->Calculate(src, 0, 2);
      ADD_FAILURE() << period;
    } catch (const ChartException& e) {
      EXPECT_STREQ(e.what(), "Period must be bigger than zero.") << period;
    }
  }
  EXPECT_THROW(avg->SetPeriod(0.4), ChartException) << "the setter still refuses it";
}

TEST_F(MovingFunctions, ExpAverageWeightOutsideZeroToOneIsRefused) {
  auto* f = Create<TExpAverageFunction>(Owner);
  // NaN is in the list because it compares false with both bounds: a test of the form "below 0 or
  // above 1" would let it through.
  for (double bad : {-0.1, 1.5, std::nan("")}) {
    try {
      f->SetWeight(bad);
      ADD_FAILURE() << bad;
    } catch (const ChartException& e) {
      EXPECT_STREQ(e.what(), "ExpAverage Weight must be between 0 and 1");
    }
    // A refused weight must leave the old one in place, here the default 0.2, so the check has to
    // come before the assignment.
    EXPECT_EQ(f->GetWeight(), 0.2);
  }
  // The upper bound belongs to the allowed range.
  f->SetWeight(1);
  EXPECT_EQ(f->GetWeight(), 1);
}

using DispersionFunctions = StatFunctionTest;

// The mean is 5 and the squared distances from it add up to 32. The sample deviation divides by 7,
// while Complete divides by 8, which gives exactly 2. The pair -1, -1 stands for the whole source,
// and other pairs are first and last index, both included.
TEST_F(DispersionFunctions, DeviationRmsAndVarianceOverTheWholeSourceAndSubRanges) {
  TLineSeries* src = Source({2, 4, 4, 4, 5, 5, 7, 9});
  auto* dev = Create<TStdDeviationFunction>(Owner);
  EXPECT_NEAR(dev->Calculate(src, -1, -1), std::sqrt(32.0 / 7), 1e-12);
  EXPECT_NEAR(dev->Calculate(src, -1, -1), 2.138090, 1e-6);
  dev->SetComplete(true);
  EXPECT_NEAR(dev->Calculate(src, -1, -1), 2.0, 1e-12);
  EXPECT_EQ(dev->Calculate(src, 3, 3), 0) << "one point has no deviation";

  auto* var = Create<TVarianceFunction>(Owner);
  EXPECT_NEAR(var->Calculate(src, -1, -1), 4.0, 1e-12) << "population variance, beside the sample deviation";
  EXPECT_NEAR(var->Calculate(src, 0, 7), var->Calculate(src, -1, -1), 1e-12);
  // Points 1 to 3 are 4, 4, 4 and have no spread. Points 6 and 7 are 7 and 9, each 1 away from
  // their mean 8.
  EXPECT_NEAR(var->Calculate(src, 1, 3), 0, 1e-12);
  EXPECT_NEAR(var->Calculate(src, 6, 7), 1, 1e-12);

  auto* rms = Create<TRMSFunction>(Owner);
  // For 3 and 4 the squares add up to 25: divided by 1 the root is 5, divided by 2 it is the root
  // of 12.5. A single value gives 0 in both modes, even with Complete, where the root of 36 / 1
  // might be expected.
  struct TCase {
    TValues Values;
    double Sample, Population;  // divided by N - 1, by N (Complete)
  } cases[] = {{{3, 4}, 5, std::sqrt(12.5)}, {{-6}, 0, 0}, {{1, 1, 1, 1}, std::sqrt(4.0 / 3), 1}, {{}, 0, 0}};
  for (const TCase& c : cases) {
    TLineSeries* s = Source(c.Values);
    for (bool complete : {false, true}) {
      rms->SetComplete(complete);
      EXPECT_NEAR(rms->Calculate(s, -1, -1), complete ? c.Population : c.Sample, 1e-12)
          << c.Values.size() << " points, Complete " << complete;
    }
  }
}

// With several sources the function works across them, one result per index, and a source that has
// no point at an index drops out of both the sum and the divisor. Index 1 of the variance is
// therefore taken from 10 and 20 alone: mean 15, variance 25.
TEST_F(DispersionFunctions, OverSeveralSourcesShortSourcesAreSkipped) {
  TLineSeries* a = Source({1, 10});
  TLineSeries* b = Source({3, 20, 7});
  TLineSeries* c = Source({8});
  auto [rv, var] = Result<TVarianceFunction>({a, b, c});
  // Index 0: 1, 3, 8; index 1: 10, 20; index 2: 7 only.
  const double mean0 = 4;
  ExpectNear(Ys(*rv), {((1 - mean0) * (1 - mean0) + 1 + 16) / 3, 25, 0}, "variance");
  auto [rr, rms] = Result<TRMSFunction>({a, b, c});
  ExpectNear(Ys(*rr), {std::sqrt(74.0 / 2), std::sqrt(500.0 / 1), 0}, "rms: sample formula, one value gives 0");
  // The expected values use the form (n * sum of squares - square of the sum) / (n * (n - 1)). At
  // index 0 this is (222 - 144) / 6 = 13, the same as 26 / 2 from the distances to the mean.
  auto [rd, dev] = Result<TStdDeviationFunction>({a, b, c});
  ExpectNear(Ys(*rd), {std::sqrt((3 * 74.0 - 144) / 6), std::sqrt((2 * 500.0 - 900) / 2), 0}, "deviation");
}

TEST_F(DispersionFunctions, WholeSourceIsALevelAndAPeriodGivesOneValuePerGroup) {
  // The period has not been set yet here, and the whole source then counts as one group. Its
  // single value is drawn as two points at X 0 and 3. SetPeriod(2) turns the same function to
  // groups of two.
  auto [r, dev] = Result<TStdDeviationFunction>({Source({1, 3, 10, 14})});
  dev->SetComplete(true);
  EXPECT_EQ(r->Count(), 2) << "a level line from the smallest to the largest X";
  EXPECT_EQ(Xs(*r), (TValues{0, 3}));
  dev->SetPeriod(2);
  ExpectNear(Ys(*r), {1, 2}, "groups (1, 3) and (10, 14)");
}

using CrossAndPerimeter = StatFunctionTest;

TEST_F(CrossAndPerimeter, CrossPointsOfTwoPolylinesInWalkOrder) {
  // Source takes the Y values first and the X values second. The peak climbs from 0 to 2 at X 2
  // and falls back by X 4, so it passes the level 1 at X 1 and again at X 3.
  TLineSeries* peak = Source({0, 2, 0}, {0, 2, 4});
  TLineSeries* level = Source({1, 1}, {0, 4});
  auto [r, f] = Result<TCrossPointsFunction>({peak, level});
  EXPECT_EQ(f->EditorFormName(), "");
  EXPECT_FALSE(f->AllowsPeriod);
  ExpectNear(Xs(*r), {1, 3}, "x");
  ExpectNear(Ys(*r), {1, 1}, "y");
  auto [one, f1] = Result<TCrossPointsFunction>({peak});
  EXPECT_EQ(one->Count(), 0) << "one source";
  // One point makes no segment, so there is nothing to cross.
  auto [shortOne, f2] = Result<TCrossPointsFunction>({peak, Source({1})});
  EXPECT_EQ(shortOne->Count(), 0) << "a source of one point";
}

TEST_F(CrossAndPerimeter, PerimeterIsTheClosedConvexOutlineOfTheSourcePoints) {
  // A square with points inside and on an edge; the corners are exact source
  // values, not pixels converted back.
  TLineSeries* src = Source({0.1, 0.1, 3.3, 3.3, 1.7, 2.0, 0.1}, {0.1, 2.9, 2.9, 0.1, 1.5, 1.1, 1.5});
  auto [r, f] = Result<TPerimeterFunction>({src});
  // Four corners and the first one repeated. The two inner points drop out, and so does (1.5,
  // 0.1), which lies on the bottom edge.
  ASSERT_EQ(r->Count(), 5);
  EXPECT_EQ(r->GetXValue(0), r->GetXValue(4));
  EXPECT_EQ(r->GetYValue(0), r->GetYValue(4));
  std::vector<std::pair<double, double>> corners;
  for (int32_t i = 0; i < 4; ++i) corners.emplace_back(r->GetXValue(i), r->GetYValue(i));
  // The outline may start at any corner and run either way round, so the corners are sorted before
  // the comparison.
  std::sort(corners.begin(), corners.end());
  EXPECT_EQ(corners, (std::vector<std::pair<double, double>>{{0.1, 0.1}, {0.1, 3.3}, {2.9, 0.1}, {2.9, 3.3}}));
  // Consecutive corners turn the same way all round.
  double turn = 0;
  for (int32_t i = 0; i < 4; ++i) {
    const double ax = r->GetXValue(i + 1) - r->GetXValue(i), ay = r->GetYValue(i + 1) - r->GetYValue(i);
    // Point 4 repeats point 0, so i + 1 stays inside the series, while j wraps to 0 so that the
    // turn at the closing corner is tested too.
    const int32_t j = (i + 1) % 4;
    const double bx = r->GetXValue(j + 1) - r->GetXValue(j), by = r->GetYValue(j + 1) - r->GetYValue(j);
    // Cross product of two consecutive edges: its sign tells the direction of the turn, and 0
    // would mean a needless corner on a straight edge. A positive product with the previous turn
    // means both have the same sign; the first turn has none to compare with.
    const double z = ax * by - ay * bx;
    EXPECT_NE(z, 0);
    if (i > 0) {
      EXPECT_GT(z * turn, 0);
    }
    turn = z;
  }
  auto [tri, f3] = Result<TPerimeterFunction>({Source({0, 5, 0}, {0, 1, 2})});
  EXPECT_EQ(tri->Count(), 4) << "a triangle closed by its first point";
  auto [empty, f0] = Result<TPerimeterFunction>({Source({})});
  EXPECT_EQ(empty->Count(), 0);
}

TEST_F(CrossAndPerimeter, PerimeterDoesNotDependOnTheChartSizeOrZoom) {
  TLineSeries* src = Source({1.23, 4.56, 2.2, 3.9, 0.7}, {0.31, 1.77, 2.9, 0.05, 1.5});
  auto [r, f] = Result<TPerimeterFunction>({src});
  // The reference values are taken before anything is drawn. The chart is then drawn, zoomed to X
  // 0.5 to 1.9, which leaves out the points at 0.31, 2.9 and 0.05, shrunk and drawn again. Any use
  // of pixel positions would show up as a difference in the exact comparison.
  const TValues x0 = Xs(*r), y0 = Ys(*r);
  TBitmap bitmap(400, 300);
  Chart->SetBounds(400, 300);
  Chart->DrawTo(*bitmap.GetCanvas(), TRect(0, 0, 400, 300));
  Chart->BottomAxis()->SetMinMax(0.5, 1.9);
  Chart->SetBounds(97, 53);
  Chart->DrawTo(*bitmap.GetCanvas(), TRect(0, 0, 97, 53));
  f->Recalculate();
  EXPECT_EQ(Xs(*r), x0);
  EXPECT_EQ(Ys(*r), y0);
  EXPECT_EQ(r->Count(), 6) << "all five points are corners, then the closing point";
}

TEST(StatCharRegistration, InitializeRegistersEveryTypeOnItsPageAndFinalizeRemovesThem) {
  PlotConst::Initialize();
  StatChar::Initialize();
  struct TCase {
    TClass Function, Series;
    const char* Description;
    const char* Page;
  } cases[] = {{TMovingAverageFunction::StaticClass(), nullptr, "Moving\rAverage", "Financial"},
               {TExpMovAveFunction::StaticClass(), nullptr, "Exp.Moving\rAverage", "Financial"},
               {TExpAverageFunction::StaticClass(), nullptr, "Exponential\rAverage", "Extended"},
               {TMomentumFunction::StaticClass(), nullptr, "Momentum", "Financial"},
               {TMomentumDivFunction::StaticClass(), nullptr, "Momentum\rDivision", "Financial"},
               {TStochasticFunction::StaticClass(), nullptr, "Stochastic", "Financial"},
               {TPerformanceFunction::StaticClass(), nullptr, "Performance", "Extended"},
               {TStdDeviationFunction::StaticClass(), nullptr, "Standard\rDeviation", "Extended"},
               {TRMSFunction::StaticClass(), nullptr, "Root Mean\rSquare", "Extended"},
               {TCrossPointsFunction::StaticClass(), nullptr, "Cross Points", "Extended"},
               {TVarianceFunction::StaticClass(), nullptr, "Variance", "Extended"},
               {TPerimeterFunction::StaticClass(), nullptr, "Perimeter", "Extended"},
               {nullptr, THistogramSeries::StaticClass(), "Histogram", "Stats"},
               {nullptr, THorizHistogramSeries::StaticClass(), "Horizontal\rHistogram", "Stats"}};
  // A type is identified by the pair of classes: function entries have no series class here and
  // series entries no function class, so both halves have to match.
  auto find = [](TClass F, TClass S) -> TPlotSeriesType* {
    for (auto& t : Chart::SeriesTypes().Items())
      if (t->FunctionClassRef == F && t->SeriesClassRef == S) return t.get();
    return nullptr;
  };
  for (const TCase& c : cases) {
    TPlotSeriesType* t = find(c.Function, c.Series);
    // ASSERT stops the test here because the next lines dereference t.
    ASSERT_NE(t, nullptr) << c.Description;
    EXPECT_EQ(t->Description(), c.Description);
    EXPECT_EQ(*t->PageName, c.Page);
    EXPECT_EQ(t->SampleSeriesCount, 1);
  }
  // The type list does not belong to a chart object, so what Initialize added stays until Finalize
  // takes it out again.
  StatChar::Finalize();
  for (const TCase& c : cases) EXPECT_EQ(find(c.Function, c.Series), nullptr) << c.Description;
}

}  // namespace

}  // namespace StatCharTests

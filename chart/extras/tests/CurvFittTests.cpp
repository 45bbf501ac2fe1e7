// Polynomial fitting in extended precision, the curve-fitting function,
// trends and the correlation coefficient.
#include "chart/extras/CurvFitt.h"

#include <cmath>

#include "chart/engine/Chart.h"
#include "chart/extras/tests/StatCharFixture.h"

namespace CurvFittTests {

namespace {

// The polynomial helpers count from 1: slot 0 of the vectors, the coefficients and the matrix is
// left unused, and c[k] belongs to x^(k - 1). The three parts check an exact fit, the solver on
// its own, and the failure when the points cannot fix the terms.
TEST(PlotPoly, FitReproducesAPolynomialAndSolveGaussGivesTheDeterminant) {
  // y = 2 - 3x + 0.5x^2 + x^3 sampled at 7 points: a 4-term fit is exact.
  PlotPoly::TVector x(8), y(8);
  // Eight slots hold seven points at 1..7, and t runs from -3 to 3. Point 5, for instance, has t =
  // 1 and y = 2 - 3 + 0.5 + 1 = 0.5.
  for (int i = 1; i <= 7; ++i) {
    const long double t = i - 4;
    x[i] = t;
    y[i] = 2 - 3 * t + 0.5L * t * t + t * t * t;
  }
  PlotPoly::TCoefficients c{};
  PlotPoly::FitPolynomial(7, 4, x, y, c);
  EXPECT_NEAR(static_cast<double>(c[1]), 2, 1e-12);
  EXPECT_NEAR(static_cast<double>(c[2]), -3, 1e-12);
  EXPECT_NEAR(static_cast<double>(c[3]), 0.5, 1e-12);
  EXPECT_NEAR(static_cast<double>(c[4]), 1, 1e-12);
  // The value is 1022. The tolerance is wider than for the coefficients because an error in c[4]
  // reaches the result multiplied by 1000.
  EXPECT_NEAR(static_cast<double>(PlotPoly::EvalPolynomial(4, c, 10)), 2 - 30 + 50 + 1000, 1e-9);

  // [[0, 2], [3, 1]]: one row exchange, determinant -(3 * 2) = -6.
  PlotPoly::TMatrix a{};
  // The zero in a[1][1] cannot be a pivot, so the rows have to be swapped, which flips the
  // determinant's sign. With right sides 4 and 5 the system reads 2 * s2 = 4 and 3 * s1 + s2 = 5,
  // hence s = (1, 2).
  a[1][1] = 0, a[1][2] = 2, a[2][1] = 3, a[2][2] = 1;
  PlotPoly::TVector b{0, 4, 5}, s;
  EXPECT_NEAR(static_cast<double>(PlotPoly::SolveGauss(2, a, b, s, 1e-15L)), -6, 1e-15);
  EXPECT_NEAR(static_cast<double>(s[1]), 1, 1e-15);
  EXPECT_NEAR(static_cast<double>(s[2]), 2, 1e-15);

  // Two distinct X values cannot fix three terms.
  PlotPoly::TVector xs{0, 1, 1, 2, 2}, ys{0, 1, 1, 2, 2};
  // ADD_FAILURE is reached only when nothing is thrown. The catch is written out, unlike a plain
  // EXPECT_THROW, because the message is compared too.
  try {
    PlotPoly::FitPolynomial(4, 3, xs, ys, c);
    ADD_FAILURE();
  } catch (const ChartException& e) {
    EXPECT_STREQ(e.what(), "Cannot process fitting");
  }
}

using Fitting = StatFunctionTest;

TEST_F(Fitting, CurveThroughAParabolaWithFactorPointsPerInterval) {
  // y = x^2 + x + 1 at X = 0..3.
  TLineSeries* src = Source({1, 3, 7, 13});
  auto [r, f] = Result<TCurveFittingFunction>({src});
  EXPECT_EQ(r->Count(), 0) << "fewer points than the default 5 terms";
  // The argument is the number of terms, not the highest exponent: 3 stands for the constant, x
  // and x^2. Four points suffice for that, while the default of 5 terms left the result empty.
  f->SetPolyDegree(3);
  ExpectNear(Xs(*r), {0, 1, 2, 3}, "source X values");
  ExpectNear(Ys(*r), {1, 3, 7, 13}, "the parabola itself");
  // The factor is the number of steps per source interval: 3 intervals of 2 steps plus the closing
  // point make 7 points. At X = 0.5 the curve gives 0.25 + 0.5 + 1 = 1.75.
  f->SetFactor(2);
  ExpectNear(Xs(*r), {0, 0.5, 1, 1.5, 2, 2.5, 3}, "one point between each pair");
  ExpectNear(Ys(*r), {1, 1.75, 3, 4.75, 7, 9.75, 13}, "on the parabola");
  // The fitted polynomial can be evaluated far outside the source's range of 0..3: 100 + 10 + 1 =
  // 111.
  EXPECT_NEAR(f->GetCurveYValue(10), 111, 1e-9);

  try {
    f->SetPolyDegree(21);
    ADD_FAILURE();
  } catch (const ChartException& e) {
    EXPECT_STREQ(e.what(), "Polynomial degree must be between 1 and 20");
  }
  EXPECT_THROW(f->SetPolyDegree(0), ChartException);
  // Both rejected values, 21 and 0, must leave the earlier setting in place.
  EXPECT_EQ(f->GetPolyDegree(), 3);
}

TEST_F(Fitting, RangesAreClampedAndAnEmptyFitRangeDrawsNothing) {
  TLineSeries* src = Source({1, 3, 7, 13, 21});
  auto [r, f] = Result<TCurveFittingFunction>({src});
  f->SetPolyDegree(3);
  // A bound of -1 means unset. The Calc bounds choose the points that are fitted, the other two
  // the points that are drawn. With {2, 99} the fit uses points 2..4, just the three that three
  // terms need, and the curve still covers all five X values.
  struct TCase {
    int32_t FirstCalc, LastCalc, First, Last;
    TValues X;
    const char* Name;
  } cases[] = {
      {-1, -1, 1, 3, {1, 2, 3}, "a drawn sub-range"},
      {-1, -1, -5, 99, {0, 1, 2, 3, 4}, "a drawn range beyond the source is clamped"},
      {2, 99, -1, -1, {0, 1, 2, 3, 4}, "a fit range beyond the source is clamped"},
      {4, 2, -1, -1, {}, "an empty fit range draws nothing"},
      {7, -1, -1, -1, {}, "a fit range past the end draws nothing"},
      {-1, -1, 3, 1, {}, "an empty drawn range"},
  };
  for (const TCase& c : cases) {
    // All four bounds are set for each row, so none is left over from the row before, and they are
    // grouped because a new first bound beside an old last bound would be a range that no row asks
    // for.
    f->BeginUpdate();
    f->SetFirstCalcPoint(c.FirstCalc);
    f->SetLastCalcPoint(c.LastCalc);
    f->SetFirstPoint(c.First);
    f->SetLastPoint(c.Last);
    f->EndUpdate();
    ExpectNear(Xs(*r), c.X, c.Name);
    // The source lies on one parabola, so a fit to any sufficient part of it gives the same curve
    // and one formula serves all rows. For the empty rows this loop does not run and the X check
    // alone decides.
    for (int32_t i = 0; i < r->Count(); ++i) {
      const double x = r->GetXValue(i);
      EXPECT_NEAR(r->GetYValue(i), x * x + x + 1, 1e-9) << c.Name;
    }
  }
}

class Trends : public StatFunctionTest {
protected:
  // A source whose X list keeps the order in which the points came.
  TLineSeries* Unordered(const TValues& Values, const TValues& X) {
    auto* s = Create<TLineSeries>(Owner);
    Chart->AddSeries(s);
    // The order has to be switched off before the first point arrives, or the points would be
    // sorted by X as they come in. Note that AppendPoint takes X first, while this helper takes
    // the values first.
    s->XValues()->SetOrder(loNone);
    for (size_t i = 0; i < Values.size(); ++i) s->AppendPoint(X[i], Values[i]);
    return s;
  }
};

TEST_F(Trends, LinearTrendAndCorrelationOfAWorkedExample) {
  // Slope 0.6, intercept 2.2, r = 6 / sqrt(60).
  TLineSeries* src = Source({2, 4, 5, 4, 5}, {1, 2, 3, 4, 5});
  auto [r, trend] = Result<TTrendFunction>({src});
  double m = 0, b = 0;
  // The pair -1, -1 takes the whole source. The means are 3 and 4, the deviation products sum to 6
  // and the squared X deviations to 10, so the slope is 6 / 10 and the intercept 4 - 0.6 * 3 =
  // 2.2.
  ASSERT_TRUE(trend->CalculateTrend(src, -1, -1, m, b));
  EXPECT_NEAR(m, 0.6, 1e-12);
  EXPECT_NEAR(b, 2.2, 1e-12);
  ExpectNear(Xs(*r), {1, 5}, "trend ends");
  ExpectNear(Ys(*r), {2.8, 5.2}, "trend values");
  auto [rc, corr] = Result<TCorrelationFunction>({src});
  ASSERT_EQ(rc->Count(), 2) << "a line series draws r as a level";
  EXPECT_NEAR(rc->GetYValue(0), 0.774597, 1e-6);
  EXPECT_NEAR(corr->Calculate(src, -1, -1), 6 / std::sqrt(60.0), 1e-12);
  // The same source and function on a bar series: the result is then a single total at X = 0
  // instead of the two ends of a level line.
  auto* bars = Create<TBarSeries>(Owner);
  Chart->AddSeries(bars);
  bars->SetFunction(Create<TCorrelationFunction>(Owner));
  bars->SetDataSource(src);
  ASSERT_EQ(bars->Count(), 1) << "one point where the series takes single totals";
  EXPECT_EQ(bars->GetXValue(0), 0);

  auto [line, t2] = Result<TTrendFunction>({Source({3, 5, 7, 9}, {1, 2, 3, 4})});
  ASSERT_TRUE(t2->CalculateTrend(Source({3, 5, 7, 9}, {1, 2, 3, 4}), -1, -1, m, b));
  EXPECT_NEAR(m, 2, 1e-12);
  EXPECT_NEAR(b, 1, 1e-12);
}

TEST_F(Trends, TrendsAreSegmentsBetweenTheirEndValues) {
  const double e = std::exp(1.0);
  // Equal X values have no slope, and the two trends fall back differently. The linear one takes
  // slope 1 and intercept 0, so X = 4 gives 4 although the values average 2. The exponential one
  // takes rate 1 but keeps the mean of ln y: with ln y = 1 and 3 at X = 1 the factor is e^(2 - 1),
  // and the value there is e^2.
  struct TCase {
    bool Exponential, Ordered;
    TValues Y, X, ResultX, ResultY;
    const char* Name;
  } cases[] = {
      {false, true, {3, 5, 7, 9}, {1, 2, 3, 4}, {1, 4}, {3, 9}, "points on y = 2x + 1"},
      {false, true, {1, 2, 3}, {4, 4, 4}, {4, 4}, {4, 4}, "equal X values: the line y = x"},
      {false, true, {5}, {1}, {}, {}, "one point has no trend"},
      {false, false, {5, 1, 3}, {2, 0, 1}, {0, 2}, {1, 5}, "an unordered X list: its smallest and largest X"},
      // ln y = 0, 0, 2: rate (4 - 2) / 2 = 1, factor e^(2/3 - 1).
      {true, true, {1, 0, e * e}, {0, 1, 2}, {0, 2}, {std::exp(-1 / 3.0), std::exp(5 / 3.0)},
       "a value of 0 counts as ln y = 0"},
      {true, true, {-1, 1, e * e}, {0, 1, 2}, {0, 2}, {std::exp(-1 / 3.0), std::exp(5 / 3.0)},
       "a negative value counts as ln y = 0 too"},
      {true, true, {3, 3 * std::exp(0.5), 3 * e, 3 * std::exp(1.5), 3 * e * e}, {0, 1, 2, 3, 4}, {0, 4},
       {3, 3 * e * e}, "y = 3 e^(x / 2): two points, not the curve"},
      {true, true, {e, e * e * e}, {1, 1}, {1, 1}, {e * e, e * e}, "equal X values: rate 1"},
  };
  for (const TCase& c : cases) {
    TLineSeries* src = c.Ordered ? Source(c.Y, c.X) : Unordered(c.Y, c.X);
    TLineSeries* r = c.Exponential ? Result<TExpTrendFunction>({src}).first : Result<TTrendFunction>({src}).first;
    ExpectNear(Xs(*r), c.ResultX, c.Name);
    ExpectNear(Ys(*r), c.ResultY, c.Name);
  }
}

TEST_F(Trends, CorrelationIsOneWhereItIsUndefined) {
  struct TCase {
    TValues Y, X;
    double R;
    const char* Name;
  } cases[] = {
      {{2, 4, 6, 8}, {1, 2, 3, 4}, 1, "proportional"},
      {{8, 6, 4, 2}, {1, 2, 3, 4}, -1, "inversely proportional"},
      {{2, 4, 5, 4, 5}, {1, 2, 3, 4, 5}, 6 / std::sqrt(60.0), "a worked example"},
      {{4, 4, 4}, {1, 2, 3}, 1, "constant values: zero variance"},
      {{1, 2, 3}, {4, 4, 4}, 1, "equal X values: zero variance"},
      {{5}, {3}, 1, "one point"},
  };
  for (const TCase& c : cases) {
    TLineSeries* src = Source(c.Y, c.X);
    auto [r, f] = Result<TCorrelationFunction>({src});
    EXPECT_NEAR(f->Calculate(src, -1, -1), c.R, 1e-12) << c.Name;
    // The level runs from the first to the last X; front and back are the right ends here because
    // each row lists its X values in ascending order.
    ExpectNear(Xs(*r), {c.X.front(), c.X.back()}, c.Name);
    ExpectNear(Ys(*r), {c.R, c.R}, c.Name);
  }
  auto [empty, f] = Result<TCorrelationFunction>({Source({})});
  EXPECT_EQ(empty->Count(), 0) << "an empty source gives no point";
  // Without points nothing is drawn, yet a direct call still answers 1, the value used wherever
  // the correlation is undefined.
  EXPECT_EQ(f->Calculate(Source({}), -1, -1), 1);
}

TEST_F(Trends, APeriodGivesOneTrendPerGroup) {
  auto [r, f] = Result<TTrendFunction>({Source({0, 1, 10, 8}, {0, 1, 2, 3})});
  // The groups are (0, 1) and (10, 8). A line through two points meets both, so the four results
  // equal the source values; one trend over all points would give only two.
  f->SetPeriod(2);
  ExpectNear(Xs(*r), {0, 1, 2, 3}, "segment ends");
  ExpectNear(Ys(*r), {0, 1, 10, 8}, "each group's line through its two points");
  // Points on y = x in an unordered X list: both groups' segments span the
  // list's smallest to largest X (the result sorts them by X).
  auto [u, fu] = Result<TTrendFunction>({Unordered({2, 0, 3, 1}, {2, 0, 3, 1})});
  // The groups hold X = 2, 0 and X = 3, 1. Ends taken from each group alone would be 0, 2 and 1, 3
  // instead of 0, 3 twice.
  fu->SetPeriod(2);
  ExpectNear(Xs(*u), {0, 0, 3, 3}, "unordered segment ends");
  ExpectNear(Ys(*u), {0, 0, 3, 3}, "on y = x");
}

TEST(CurvFittRegistration, FourFunctionsOnTheExtendedPage) {
  CurvFitt::Initialize();
  struct TCase {
    TClass Class;
    const char* Description;
  } cases[] = {{TCurveFittingFunction::StaticClass(), "Curve Fitting"},
               {TTrendFunction::StaticClass(), "Trend"},
               {TExpTrendFunction::StaticClass(), "Exponential\rTrend"},
               {TCorrelationFunction::StaticClass(), "Correlation"}};
  for (const TCase& c : cases) {
    // Exactly one gallery entry may carry the function: none means it was not registered, two that
    // it was registered twice.
    int found = 0;
    for (auto& t : Chart::SeriesTypes().Items())
      if (t->FunctionClassRef == c.Class) {
        ++found;
        EXPECT_EQ(t->Description(), c.Description);
        EXPECT_EQ(*t->PageName, "Extended");
        EXPECT_EQ(t->SampleSeriesCount, 1);
      }
    EXPECT_EQ(found, 1) << c.Description;
  }
  // After this call the gallery must hold no entry for the four classes, which the loop below
  // checks against each remaining entry.
  CurvFitt::Finalize();
  for (const TCase& c : cases)
    for (auto& t : Chart::SeriesTypes().Items()) EXPECT_NE(t->FunctionClassRef, c.Class);
}

}  // namespace

}  // namespace CurvFittTests

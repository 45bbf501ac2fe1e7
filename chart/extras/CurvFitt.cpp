// Curve fitting, trend and correlation functions.
#include "chart/extras/CurvFitt.h"

#include <algorithm>
#include <cmath>

#include "chart/engine/Chart.h"

// ============================================================================
// TCustomFittingFunction
// ============================================================================

KV_CLASS_IMPL(TCustomFittingFunction, TPlotFunction) {}

// The defaults agree with the initial values of the fields in the header, so the two have to be
// changed together. For the four point properties -1 stands for the matching end of the source.
KV_CLASS_IMPL(TCurveFittingFunction, TCustomFittingFunction) {
  using F = TCurveFittingFunction;
  c.Property("FirstCalcPoint", &F::GetFirstCalcPoint, &F::SetFirstCalcPoint).Default(-1);
  c.Property("FirstPoint", &F::GetFirstPoint, &F::SetFirstPoint).Default(-1);
  c.Property("LastCalcPoint", &F::GetLastCalcPoint, &F::SetLastCalcPoint).Default(-1);
  c.Property("LastPoint", &F::GetLastPoint, &F::SetLastPoint).Default(-1);
  c.Property("PolyDegree", &F::GetPolyDegree, &F::SetPolyDegree).Default(5);
  c.Property("TypeFitting", &F::GetTypeFitting, &F::SetTypeFitting).Names({"cfPolynomial"}).Default(cfPolynomial);
  c.Property("Factor", &F::GetFactor, &F::SetFactor).Default(1);
}

TCustomFittingFunction::TCustomFittingFunction(TComponent* Owner) : TPlotFunction(Owner) {
  // The fit works on the source as one range, chosen by FirstCalcPoint and LastCalcPoint in
  // AddPoints, so there are no periods to group by.
  AllowsPeriod = false;
  InternalSetPeriod(1);
}

// The settings are written straight to the fields, so copying them does not recalculate once per
// setter. The coefficients and offsets are left out because they are results that AddPoints works
// out again from the source.
void TCustomFittingFunction::Assign(const TPersistent* Source) {
  if (const auto* f = dynamic_cast<const TCustomFittingFunction*>(Source)) {
    FPolyDegree = f->FPolyDegree;
    FTypeFitting = f->FTypeFitting;
    FFirstCalcPoint = f->FFirstCalcPoint;
    FLastCalcPoint = f->FLastCalcPoint;
    FFirstPoint = f->FFirstPoint;
    FLastPoint = f->FLastPoint;
    FFactor = f->FFactor;
  }
  TPlotFunction::Assign(Source);
}

// Shared body of the integer setters. Field refers to the member itself, and an unchanged value
// returns before the recalculation.
void TCustomFittingFunction::Change(int32_t& Field, int32_t Value) {
  if (Field == Value) return;
  Field = Value;
  Recalculate();
}

void TCustomFittingFunction::SetPolyDegree(int32_t Value) {
  if (Value == FPolyDegree) return;
  // The check comes before the store, so a rejected value leaves the old degree and its curve in
  // place. The message spells the upper limit out and has to follow MaxPolyTerms.
  if (Value < 1 || Value > PlotPoly::MaxPolyTerms)
    throw ChartException("Polynomial degree must be between 1 and 20");
  FPolyDegree = Value;
  Recalculate();
}

void TCustomFittingFunction::SetTypeFitting(TTypeFitting Value) {
  if (FTypeFitting == Value) return;
  FTypeFitting = Value;
  Recalculate();
}

// A factor below 1 is stored as 1, because AddFittedPoints divides each interval by it.
void TCustomFittingFunction::SetFactor(int32_t Value) { Change(FFactor, std::max(1, Value)); }

// Undoes the shift made in AddPoints: the polynomial was fitted to X - FMinX and Y - FMinY, so X
// is shifted before the evaluation and FMinY is added back after it.
double TCustomFittingFunction::GetCurveYValue(double X) const {
  return static_cast<double>(PlotPoly::EvalPolynomial(FPolyDegree, FCoefficients, X - FMinX)) + FMinY;
}

void TCustomFittingFunction::AddPoints(TChartSeries* Source) {
  if (Updating() || !Source || !ParentSeries()) return;
  const int32_t n = Source->Count();
  // Fewer points than polynomial terms do not determine a curve, so nothing is added.
  if (n < FPolyDegree) return;
  TChartValueList* xs = Source->NotMandatoryList();
  TChartValueList* ys = ValueList(Source);
  // Each end is limited on its outer side only. With 10 points, -5..50 becomes 0..9, while a first
  // point of 12 stays 12 and is caught by the empty range test below.
  const int32_t first = FFirstCalcPoint == -1 ? 0 : std::max(0, FFirstCalcPoint);
  const int32_t last = FLastCalcPoint == -1 ? n - 1 : std::min(n - 1, FLastCalcPoint);
  // An empty fit range has no curve.
  if (last < first) return;
  // The fit runs on distances from the smallest X and Y of the lists. Dates near 45000 would
  // otherwise reach about 4.1e18 at the fourth power and cost the fit its precision.
  const double x0 = xs->MinValue(), y0 = ys->MinValue();
  const int32_t m = last - first + 1;
  // Points are stored from element 1 and element 0 stays unused, hence the extra element. A range
  // of 3..7 gives m = 5 and fills elements 1 to 5.
  PlotPoly::TVector x(static_cast<size_t>(m) + 1, 0), y(static_cast<size_t>(m) + 1, 0);
  for (int32_t i = first; i <= last; ++i) {
    x[static_cast<size_t>(i - first + 1)] = static_cast<long double>(xs->GetValue(i)) - x0;
    y[static_cast<size_t>(i - first + 1)] = static_cast<long double>(ys->GetValue(i)) - y0;
  }
  PlotPoly::FitPolynomial(m, FPolyDegree, x, y, FCoefficients);
  // The offsets belong to the new coefficients and have to be set before AddFittedPoints, which
  // evaluates the curve through GetCurveYValue.
  FMinX = x0;
  FMinY = y0;
  AddFittedPoints(Source);
}

// Relies on the coefficients and offsets of the last fit. The drawn range is independent of the
// fitted one, so the curve can run on beyond the points it was fitted to.
void TCustomFittingFunction::AddFittedPoints(TChartSeries* Source) {
  TChartSeries* parent = ParentSeries();
  const int32_t n = Source->Count();
  if (!parent || n == 0) return;
  // Drawn only within the source, however the range is set.
  const int32_t first = FFirstPoint == -1 ? 0 : std::clamp(FFirstPoint, 0, n - 1);
  const int32_t last = FLastPoint == -1 ? n - 1 : std::clamp(FLastPoint, 0, n - 1);
  if (last < first) return;
  TChartValueList* xs = Source->NotMandatoryList();
  // Each interval adds its left end and the steps after it, but not its right end, which the next
  // interval adds. From 10 to 12 with a factor of 4 the X values are 10, 10.5, 11 and 11.5.
  for (int32_t i = first; i < last; ++i) {
    const double a = xs->GetValue(i), b = xs->GetValue(i + 1);
    for (int32_t k = 0; k < FFactor; ++k) {
      const double x = a + (b - a) / FFactor * k;
      parent->AppendPoint(x, GetCurveYValue(x));
    }
  }
  // The closing point has no interval of its own. It is also the whole output when first and last
  // are the same.
  const double x = xs->GetValue(last);
  parent->AppendPoint(x, GetCurveYValue(x));
}

// ============================================================================
// Trends
// ============================================================================

KV_CLASS_IMPL(TCustomTrendFunction, TPlotFunction) {}
KV_CLASS_IMPL(TTrendFunction, TCustomTrendFunction) {}
KV_CLASS_IMPL(TExpTrendFunction, TCustomTrendFunction) {}

// The style is all that sets this class apart: Accumulate, CalculateTrend and CalculatePeriod
// branch on it.
TExpTrendFunction::TExpTrendFunction(TComponent* Owner) : TCustomTrendFunction(Owner) { FStyle = tsExponential; }

// Starts the sums afresh for each range. The callers turn a First of -1 into real indices
// beforehand, since the loop reads the items directly.
void TCustomTrendFunction::Accumulate(TChartSeries* Source, int32_t First, int32_t Last) {
  FN = Last - First + 1;
  FSx = FSy = FSxy = FSxx = FSyy = 0;
  TChartValueList* xs = Source->NotMandatoryList();
  TChartValueList* ys = ValueList(Source);
  for (int32_t i = First; i <= Last; ++i) {
    const double x = xs->GetValue(i);
    double y = ys->GetValue(i);
    // A value of 0 counts as ln y = 0; so does a negative one, which has no
    // logarithm and would turn the whole trend into NaN.
    if (FStyle == tsExponential) y = y > 0 ? std::log(y) : 0;
    FSx += x;
    FSy += y;
    FSxy += x * y;
    FSxx += x * x;
    FSyy += y * y;
  }
}

bool TCustomTrendFunction::CalculateTrend(TChartSeries* Source, int32_t First, int32_t Last, double& Slope,
                                          double& Intercept) {
  const bool whole = First == -1;
  if (whole) {
    First = 0;
    Last = Source->Count() - 1;
  }
  // A single point fixes no direction. Slope and Intercept are left unset here, so callers must
  // test the result before using them.
  if (Last - First + 1 < 2) return false;
  Accumulate(Source, First, Last);
  const double n = FN;
  if (FStyle == tsNormal) {
    // The list totals replace the two plain sums for a whole source. This suits the straight trend
    // only, because the exponential one needs the sum of ln y.
    if (whole) {
      FSx = Source->NotMandatoryList()->Total();
      FSy = ValueList(Source)->Total();
    }
    const double d = n * FSxx - FSx * FSx;
    // Equal X values have no least-squares line: the trend is y = x.
    if (d == 0) {
      Slope = 1;
      Intercept = 0;
    } else {
      // For (1,3), (2,5), (3,7) the sums are 6, 15, 34 for xy and 14 for xx, so d = 6, the slope
      // is (102 - 90) / 6 = 2 and the intercept (210 - 204) / 6 = 1.
      Slope = (n * FSxy - FSx * FSy) / d;
      Intercept = (FSy * FSxx - FSx * FSxy) / d;
    }
  } else {
    // Fits the line ln y = Slope x + ln Intercept around the means, then takes the exponential to
    // get the factor back. Values 2, 4, 8 at X 0, 1, 2 give a slope of ln 2, about 0.693, and an
    // intercept of 2.
    const double mx = FSx / n, my = FSy / n;
    const double h = FSxx - n * mx * mx;
    Slope = h == 0 ? 1 : (FSxy - n * mx * my) / h;
    Intercept = std::exp(my - Slope * mx);
  }
  return true;
}

void TCustomTrendFunction::CalculatePeriod(TChartSeries* Source, int32_t First, int32_t Last, double /*Position*/) {
  double m, b;
  if (!CalculateTrend(Source, First, Last, m, b)) return;
  // CalculateTrend resolved -1 in its own copies of the parameters, so it is done again here
  // before the items are read.
  if (First == -1) {
    First = 0;
    Last = Source->Count() - 1;
  }
  TChartValueList* xs = Source->NotMandatoryList();
  double x0 = xs->GetValue(First), x1 = xs->GetValue(Last);
  // In an unordered list the end items need not hold the outermost X values, so the list's minimum
  // and maximum are taken instead.
  if (xs->GetOrder() == loNone) {
    x0 = xs->MinValue();
    x1 = xs->MaxValue();
  }
  // Both kinds are drawn as the segment between the trend's two end values.
  const auto trend = [&](double X) { return FStyle == tsExponential ? b * std::exp(m * X) : m * X + b; };
  const bool yMandatory = Source->GetYMandatory();
  AddFunctionXY(yMandatory, trend(x0), x0);
  AddFunctionXY(yMandatory, trend(x1), x1);
}

// An empty source passes the range 0..-1, which CalculateTrend refuses, so no points are added.
void TCustomTrendFunction::CalculateAllPoints(TChartSeries* Source, TChartValueList* /*ValueList*/) {
  CalculatePeriod(Source, 0, Source->Count() - 1, 0);
}

// ============================================================================
// Correlation
// ============================================================================

KV_CLASS_IMPL(TCorrelationFunction, TCustomTrendFunction) {}

double TCorrelationFunction::Correlation(TChartSeries* Source, int32_t First, int32_t Last) {
  if (First == -1) {
    First = 0;
    Last = Source->Count() - 1;
  }
  if (Last - First + 1 < 2) return 1;
  Accumulate(Source, First, Last);
  const double n = FN;
  // Rounding can leave the product of two zero spreads slightly below 0.
  const double d = std::sqrt(std::max(0.0, (FSxx - FSx * FSx / n) * (FSyy - FSy * FSy / n)));
  if (d == 0) return 1;
  // The points (1,1), (2,3), (3,2) give 13 - 36 / 3 = 1 above and sqrt(2 * 2) = 2 below, so r =
  // 0.5.
  const double r = (FSxy - FSx * FSy / n) / d;
  // Sums beyond the range of a double give NaN; such a range counts as undefined.
  return std::isnan(r) ? 1 : r;
}

double TCorrelationFunction::Calculate(TChartSeries* Source, int32_t First, int32_t Last) {
  return Correlation(Source, First, Last);
}

void TCorrelationFunction::CalculatePeriod(TChartSeries* Source, int32_t First, int32_t Last, double /*Position*/) {
  TChartSeries* parent = ParentSeries();
  if (!parent) return;
  const double r = Correlation(Source, First, Last);
  const bool yMandatory = parent->GetYMandatory();
  // The parent's orientation decides which coordinate carries r, so a horizontal series gets the
  // pair swapped.
  auto add = [&](double X) {
    if (yMandatory)
      parent->AppendPoint(X, r);
    else
      parent->AppendPoint(r, X);
  };
  // A single total goes to the position after the points already in the parent. Otherwise r is
  // drawn as a level line across the X range of the source.
  if (parent->SingleTotalPoint) {
    add(parent->Count());
  } else {
    TChartValueList* xs = Source->NotMandatoryList();
    add(xs->MinValue());
    add(xs->MaxValue());
  }
}

// ============================================================================
// Registration
// ============================================================================

namespace CurvFitt {

namespace {
// The registration calls take these by address, so they are named objects that last for the whole
// run.
const std::string kExtended = "Extended", kCurveFitting = "Curve Fitting", kTrend = "Trend",
                  kExpTrend = "Exponential\rTrend", kCorrelation = "Correlation";
}  // namespace

void Initialize() {
  Chart::AddFunctionType(TCurveFittingFunction::StaticClass(), &kCurveFitting, &kExtended, 1);
  Chart::AddFunctionType(TTrendFunction::StaticClass(), &kTrend, &kExtended, 1);
  Chart::AddFunctionType(TExpTrendFunction::StaticClass(), &kExpTrend, &kExtended, 1);
  Chart::AddFunctionType(TCorrelationFunction::StaticClass(), &kCorrelation, &kExtended, 1);
}

// Lists the same classes as Initialize; a function added there has to be added here too.
void Finalize() {
  Chart::RemoveFunctionTypes({TCurveFittingFunction::StaticClass(), TTrendFunction::StaticClass(),
                              TExpTrendFunction::StaticClass(), TCorrelationFunction::StaticClass()});
}

}  // namespace CurvFitt

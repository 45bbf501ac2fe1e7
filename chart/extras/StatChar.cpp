// Moving-window, dispersion, cross-point and perimeter functions, and the
// registration of the unit's types.
#include "chart/extras/StatChar.h"

#include <algorithm>
#include <cmath>

#include "chart/engine/Chart.h"
#include "chart/engine/PlotProcs.h"

namespace {

// Turns source points into derived points or single statistics, and registers the types that do
// so. The moving functions and the dispersion functions answer one number for an index range or,
// in CalculateMany, for one index across several sources; the range comes from the caller, with
// First = -1 standing for the whole source. The exponential average, the cross points and the
// perimeter instead override AddPoints, where they clear the parent series and append to it
// themselves. Initialize and Finalize at the end work from one shared table of function types, so
// registration and removal stay in step.
TChartSeries* SourceAt(const TDataSourcesList& Sources, int32_t Index) {
  return dynamic_cast<TChartSeries*>(Sources.Get(Index));
}

}  // namespace

// ============================================================================
// Moving functions
// ============================================================================

KV_CLASS_IMPL(TStatMovingFunction, TPlotMovingFunction) {}

void TStatMovingFunction::CalculateFromSource(TChartSeries* Source, TChartValueList* ValueList) {
  // The negated test also turns away a NaN period. With the default rounding mode 0.5 rounds to 0
  // and stops here, while 0.6 rounds to 1 and goes on to the base class.
  if (!(std::nearbyint(GetPeriod()) >= 1)) return;
  TPlotMovingFunction::CalculateFromSource(Source, ValueList);
}

// Only First is tested for the marker; Last is then overwritten whatever it held. An empty source
// becomes 0..-1, so callers must check for an empty range before they read a value.
void TStatMovingFunction::WholeRange(TChartSeries* Source, int32_t& First, int32_t& Last) {
  if (First == -1) {
    First = 0;
    Last = Source->Count() - 1;
  }
}

KV_CLASS_IMPL(TMovingAverageFunction, TStatMovingFunction) {
  using F = TMovingAverageFunction;
  c.Property("Weighted", &F::GetWeighted, &F::SetWeighted).Default(false);
  c.Property("WeightedIndex", &F::GetWeightedIndex, &F::SetWeightedIndex).Default(false);
  c.Editor("TMovAveFuncEditor");
}

// The fields are copied directly, not through the setters, so copying the two flags triggers no
// recalculation of its own. A source of another class leaves them alone and still goes through the
// inherited Assign.
void TMovingAverageFunction::Assign(const TPersistent* Source) {
  if (const auto* f = dynamic_cast<const TMovingAverageFunction*>(Source)) {
    FWeighted = f->FWeighted;
    FWeightedIndex = f->FWeightedIndex;
  }
  TStatMovingFunction::Assign(Source);
}

// Setting the value already held returns early and so costs no recalculation; the other setters
// here follow the same pattern.
void TMovingAverageFunction::SetWeighted(bool Value) {
  if (FWeighted == Value) return;
  FWeighted = Value;
  Recalculate();
}

void TMovingAverageFunction::SetWeightedIndex(bool Value) {
  if (FWeightedIndex == Value) return;
  FWeightedIndex = Value;
  Recalculate();
}

// Divides the sum of w * y by the sum of the weights. For the values 10, 20, 40 the plain mean is
// 70 / 3 = 23.33, while index weights 1, 2, 3 give (10 + 40 + 120) / 6 = 28.33 and so favour the
// newest point.
double TMovingAverageFunction::Calculate(TChartSeries* Source, int32_t First, int32_t Last) {
  if (!(GetPeriod() > 0)) throw ChartException("Period must be bigger than zero.");
  WholeRange(Source, First, Last);
  const int32_t n = Last - First + 1;
  if (n <= 0) return 0;
  TChartValueList* y = ValueList(Source);
  double sum = 0, weights = 0;
  for (int32_t i = First; i <= Last; ++i) {
    double w = 1;
    // FWeighted wins when both flags are set. The index weight counts from the window's first
    // point, not from the start of the source, so each window starts again at 1.
    if (FWeighted)
      w = Source->NotMandatoryList()->GetValue(i);
    else if (FWeightedIndex)
      w = i - First + 1;
    sum += w * y->GetValue(i);
    weights += w;
  }
  if (!FWeighted && !FWeightedIndex) return sum / n;
  // Weights taken from the source can add up to zero, for example a single point at 0; the answer
  // is then 0 instead of a division by zero.
  return weights == 0 ? 0 : sum / weights;
}

KV_CLASS_IMPL(TExpMovAveFunction, TPlotFunction) {}

TExpMovAveFunction::TExpMovAveFunction(TComponent* Owner) : TPlotFunction(Owner) {
  InternalSetPeriod(10);
  AllowsPeriod = false;
  OneSourceOnly = true;
}

// Copies the source values into a plain vector so that the static Averages can do the arithmetic.
// The parent is cleared first, so a source with fewer than two points leaves it empty.
void TExpMovAveFunction::AddPoints(TChartSeries* Source) {
  TChartSeries* parent = ParentSeries();
  if (Updating() || !Source || !parent) return;
  if (parent->Count() > 0) parent->Clear();
  const int32_t n = Source->Count();
  TChartValueList* y = ValueList(Source);
  TChartValueList* x = Source->NotMandatoryList();
  std::vector<double> values(n);
  for (int32_t i = 0; i < n; ++i) values[i] = y->GetValue(i);
  const std::vector<double> e = Averages(values, GetPeriod());
  // Runs over the averages, not the source points: Averages may answer nothing, and otherwise
  // entry i belongs to source point i.
  for (size_t i = 0; i < e.size(); ++i) parent->AppendPoint(x->GetValue(static_cast<int32_t>(i)), e[i]);
}

// A recursive average seeded with the first value, so early results lean heavily on it. Period 3
// gives k = 0.5, and 10, 20, 40 become 10, 15, 27.5. Period 1 gives k = 1 and returns the values
// unchanged; a period between 0 and 1 makes k exceed 1, so callers that don't want overshoot must
// raise it first. The MACD and Bollinger functions call this too.
std::vector<double> TExpMovAveFunction::Averages(const std::vector<double>& Values, double Period) {
  std::vector<double> result;
  if (!(Period > 0) || Values.size() < 2) return result;
  const double k = 2 / (Period + 1);
  result.reserve(Values.size());
  double e = Values[0];
  result.push_back(e);
  for (size_t i = 1; i < Values.size(); ++i) {
    e = k * Values[i] + (1 - k) * e;
    result.push_back(e);
  }
  return result;
}

KV_CLASS_IMPL(TExpAverageFunction, TStatMovingFunction) {
  c.Property("Weight", &TExpAverageFunction::GetWeight, &TExpAverageFunction::SetWeight).Default(0.2);
  c.Editor("TExpAveFuncEditor");
}

void TExpAverageFunction::Assign(const TPersistent* Source) {
  if (const auto* f = dynamic_cast<const TExpAverageFunction*>(Source)) FWeight = f->FWeight;
  TStatMovingFunction::Assign(Source);
}

void TExpAverageFunction::SetWeight(double Value) {
  // Written as a negated range test so that NaN is refused as well; the throw comes before the
  // field changes.
  if (!(Value >= 0 && Value <= 1)) throw ChartException("ExpAverage Weight must be between 0 and 1");
  if (FWeight == Value) return;
  FWeight = Value;
  Recalculate();
}

// Only the last two points count, so the window's start has no influence on the value. With weight
// 0.2, a previous value of 10 and a current one of 20 give 0.8 * 10 + 0.2 * 20 = 12.
double TExpAverageFunction::Calculate(TChartSeries* Source, int32_t First, int32_t Last) {
  WholeRange(Source, First, Last);
  if (Last < 0) return 0;
  const double v = ValueAt(Source, Last);
  // The first source point has no predecessor; without this return the next line would read index
  // -1.
  if (Last == 0) return v;
  return (1 - FWeight) * ValueAt(Source, Last - 1) + FWeight * v;
}

KV_CLASS_IMPL(TMomentumFunction, TStatMovingFunction) {}

double TMomentumFunction::Calculate(TChartSeries* Source, int32_t First, int32_t Last) {
  WholeRange(Source, First, Last);
  if (Last < First) return 0;
  return ValueAt(Source, Last) - ValueAt(Source, First);
}

KV_CLASS_IMPL(TMomentumDivFunction, TStatMovingFunction) {}

// Over a window starting at 50 and ending at 60 the answer is 60 * 100 / 50 = 120, a ratio in
// percent and not a change in percent.
double TMomentumDivFunction::Calculate(TChartSeries* Source, int32_t First, int32_t Last) {
  WholeRange(Source, First, Last);
  if (Last < First) return 0;
  const double first = ValueAt(Source, First);
  return first == 0 ? 0 : ValueAt(Source, Last) * 100 / first;
}

KV_CLASS_IMPL(TPerformanceFunction, TStatMovingFunction) {}

double TPerformanceFunction::Calculate(TChartSeries* Source, int32_t First, int32_t Last) {
  WholeRange(Source, First, Last);
  if (Last < First) return 0;
  // Index 0 is used instead of First, so the window's length does not alter the result. A first
  // value of 50 and a last one of 60 give 20; a first value of 0 gives 0, as no percentage can be
  // formed.
  const double first = ValueAt(Source, 0);
  return first == 0 ? 0 : (ValueAt(Source, Last) - first) * 100 / first;
}

KV_CLASS_IMPL(TStochasticFunction, TStatMovingFunction) {}

TStochasticFunction::TStochasticFunction(TComponent* Owner) : TStatMovingFunction(Owner) { FixedValueList = true; }

// Finds the extremes over the window, then places the last value between them. A lowest low of 8,
// a highest high of 12 and a last value of 11 give (11 - 8) / (12 - 8) * 100 = 75. The extremes
// and the last value may come from different lists.
double TStochasticFunction::Calculate(TChartSeries* Source, int32_t First, int32_t Last) {
  WholeRange(Source, First, Last);
  if (Last < First) return 0;
  TChartValueList* low = Source->ValueListByName("Low");
  TChartValueList* high = Source->ValueListByName("High");
  double ll = low->GetValue(First), hh = high->GetValue(First);
  for (int32_t i = First + 1; i <= Last; ++i) {
    ll = std::min(ll, low->GetValue(i));
    hh = std::max(hh, high->GetValue(i));
  }
  // A flat window has no span to divide by and answers 0.
  if (ll == hh) return 0;
  return (ValueAt(Source, Last) - ll) / (hh - ll) * 100;
}

// ============================================================================
// Dispersion
// ============================================================================

KV_CLASS_IMPL(TStdDeviationFunction, TPlotFunction) {
  c.Property("Complete", &TStdDeviationFunction::GetComplete, &TStdDeviationFunction::SetComplete).Default(false);
  c.Editor("TRMSFuncEditor");
}

void TStdDeviationFunction::Assign(const TPersistent* Source) {
  if (const auto* f = dynamic_cast<const TStdDeviationFunction*>(Source)) FComplete = f->FComplete;
  TPlotFunction::Assign(Source);
}

void TStdDeviationFunction::SetComplete(bool Value) {
  if (FComplete == Value) return;
  FComplete = Value;
  Recalculate();
}

// Works from running totals, so neither caller needs a second pass for the mean. For 2, 4, 6 the
// sum is 12 and the sum of squares 56, so the numerator is 3 * 56 - 144 = 24. The sample form
// divides by 6 and gives 2; Complete divides by 9 and gives 1.63. N is widened to double first, so
// n * n cannot overflow an integer.
double TStdDeviationFunction::Result(int32_t N, double Sum, double SumSquares) const {
  if (N < 2) return 0;
  const double n = N;
  const double d = FComplete ? n * n : n * (n - 1);
  const double v = (n * SumSquares - Sum * Sum) / d;
  // Rounding can push the numerator of nearly equal values slightly below zero; the test answers 0
  // there instead of the NaN a square root would give.
  return v >= 0 ? std::sqrt(v) : 0;
}

// Gathers the totals and leaves the formula to the virtual Result, so TRMSFunction changes the
// statistic without repeating this loop or the one in CalculateMany. An empty range reaches Result
// with a count of 0.
double TStdDeviationFunction::Calculate(TChartSeries* Source, int32_t First, int32_t Last) {
  TStatMovingFunction::WholeRange(Source, First, Last);
  TChartValueList* y = ValueList(Source);
  double s = 0, q = 0;
  for (int32_t i = First; i <= Last; ++i) {
    const double v = y->GetValue(i);
    s += v;
    q += v * v;
  }
  return Result(std::max(0, Last - First + 1), s, q);
}

double TStdDeviationFunction::CalculateMany(const TDataSourcesList& Sources, int32_t Index) {
  int32_t n = 0;
  double s = 0, q = 0;
  for (int32_t k = 0; k < Sources.Count(); ++k) {
    TChartSeries* src = SourceAt(Sources, k);
    if (!src) continue;
    TChartValueList* y = ValueList(src);
    // A source without a value at Index is left out of the count as well as the sums; counting it
    // would pull the statistic towards zero.
    if (y->Count() <= Index) continue;
    const double v = y->GetValue(Index);
    s += v;
    q += v * v;
    ++n;
  }
  return Result(n, s, q);
}

KV_CLASS_IMPL(TRMSFunction, TStdDeviationFunction) {}

// Like the deviation: the sample formula (N - 1) unless Complete; a single
// point has no root mean square.
double TRMSFunction::Result(int32_t N, double /*Sum*/, double SumSquares) const {
  if (N < 2) return 0;
  // For the values 3 and 4 the squares add up to 25: the sample form gives sqrt(25 / 1) = 5,
  // Complete gives sqrt(25 / 2) = 3.54.
  return std::sqrt(SumSquares / (GetComplete() ? N : N - 1));
}

KV_CLASS_IMPL(TVarianceFunction, TPlotFunction) {}

// Takes the mean first and the squared distances in a second pass. For 2, 4, 6 the mean is 4 and
// the result (4 + 0 + 4) / 3 = 2.67. Unlike WholeRange, each bound is tested for -1 on its own, so
// a given First can be combined with an open Last.
double TVarianceFunction::Calculate(TChartSeries* Source, int32_t First, int32_t Last) {
  if (First == -1) First = 0;
  if (Last == -1) Last = Source->Count() - 1;
  const int32_t n = Last - First + 1;
  if (n <= 0) return 0;
  TChartValueList* y = Source->MandatoryList();
  double mean;
  // The list's total covers all of its points, so it can stand in for the sum only when the range
  // does too; a partial range has to add up its own values.
  if (First == 0 && Last == Source->Count() - 1) {
    mean = y->Total() / n;
  } else {
    double s = 0;
    for (int32_t i = First; i <= Last; ++i) s += y->GetValue(i);
    mean = s / n;
  }
  double q = 0;
  for (int32_t i = First; i <= Last; ++i) q += (y->GetValue(i) - mean) * (y->GetValue(i) - mean);
  return q / n;
}

// Applies the same two-pass formula across the sources at one index. One remaining value gives 0,
// being its own mean, and none gives 0 through the early return.
double TVarianceFunction::CalculateMany(const TDataSourcesList& Sources, int32_t Index) {
  std::vector<double> values;
  for (int32_t k = 0; k < Sources.Count(); ++k)
    if (TChartSeries* src = SourceAt(Sources, k); src && src->Count() > Index)
      values.push_back(src->MandatoryList()->GetValue(Index));
  if (values.empty()) return 0;
  double mean = 0;
  for (double v : values) mean += v;
  mean /= static_cast<double>(values.size());
  double q = 0;
  for (double v : values) q += (v - mean) * (v - mean);
  return q / static_cast<double>(values.size());
}

// ============================================================================
// Cross points
// ============================================================================

// No parameter form: the class answers an empty editor name.
KV_CLASS_IMPL(TCrossPointsFunction, TPlotFunction) {}

TCrossPointsFunction::TCrossPointsFunction(TComponent* Owner) : TPlotFunction(Owner) { AllowsPeriod = false; }

// Walks both polylines together, testing one pair of segments at a time, so the work grows with
// the sum of the point counts and not their product. This relies on X values that ascend in both
// sources. The Source argument is only checked for null; the two lines come from the parent's data
// sources.
void TCrossPointsFunction::AddPoints(TChartSeries* Source) {
  TChartSeries* parent = ParentSeries();
  if (Updating() || !Source || !parent) return;
  const TDataSourcesList& sources = parent->DataSources();
  if (sources.Count() < 2) return;
  TChartSeries* a = SourceAt(sources, 0);
  TChartSeries* b = SourceAt(sources, 1);
  if (!a || !b) return;
  TChartValueList* ay = ValueList(a);
  TChartValueList* by = ValueList(b);
  TChartValueList* ax = a->NotMandatoryList();
  TChartValueList* bx = b->NotMandatoryList();
  // Clearing waits until both sources are known, so with fewer than two sources the parent keeps
  // its points. Two sources where one is too short to form a segment leave it empty.
  if (parent->Count() > 0) parent->Clear();
  if (a->Count() < 2 || b->Count() < 2) return;
  int32_t i = 0, j = 0;
  while (i + 1 < a->Count() && j + 1 < b->Count()) {
    double x, y;
    if (PlotProcs::LinesCross(x, y, ax->GetValue(i), ay->GetValue(i), ax->GetValue(i + 1), ay->GetValue(i + 1),
                              bx->GetValue(j), by->GetValue(j), bx->GetValue(j + 1), by->GetValue(j + 1)))
      parent->AppendPoint(x, y);
    // The segment that ends first can meet nothing further on the other line, so it is the one to
    // move on; on a tie the first source moves. With X values 0, 2, 4 and 0, 1, 4 the second line
    // advances first, because 1 < 2, and then the first, because 4 >= 2.
    if (bx->GetValue(j + 1) >= ax->GetValue(i + 1))
      ++i;
    else
      ++j;
  }
}

// ============================================================================
// Perimeter
// ============================================================================

KV_CLASS_IMPL(TPerimeterFunction, TPlotFunction) {}

TPerimeterFunction::TPerimeterFunction(TComponent* Owner) : TPlotFunction(Owner) {
  AllowsPeriod = false;
  OneSourceOnly = true;
}

namespace {

struct THullPoint {
  double X, Y;     // the point in screen orientation, unrounded
  int32_t Index;   // the source point
};

// Where a value lies along an axis as the screen shows it, before scaling:
// the logarithm on a logarithmic axis, negated where pixels run the other
// way. Every value-to-pixel map is affine in this coordinate, so the hull
// found here is the hull of the unrounded pixels at any size or zoom.
bool ScreenCoordinate(const TChartAxis* Axis, bool Vertical, double Value, double& Result) {
  double u = Value;
  if (Axis && Axis->GetLogarithmic()) {
    // The logarithm exists only for values above zero. The caller leaves such a point out of the
    // outline altogether.
    if (!(Value > 0)) return false;
    u = std::log(Value);
  }
  const bool inverted = Axis && Axis->GetInverted();
  // Pixels grow rightwards and downwards: a vertical axis runs upwards.
  Result = (Vertical != inverted) ? -u : u;
  return std::isfinite(Result);
}

// Twice the signed area of the triangle O, A, B: zero when the three are collinear, and its sign
// tells which way the path turns at A. O = (0,0), A = (1,0), B = (1,1) give 1, a turn that Hull
// keeps.
double Cross(const THullPoint& O, const THullPoint& A, const THullPoint& B) {
  return (A.X - O.X) * (B.Y - O.Y) - (A.Y - O.Y) * (B.X - O.X);
}

// Monotone chain; collinear and repeated points are dropped. Three points or
// more answer the corners starting at the lowest one on the screen.
std::vector<THullPoint> Hull(std::vector<THullPoint> P) {
  if (P.size() < 3) return P;
  // The chains are only right on points ordered by X; Y breaks ties so that points on a vertical
  // edge are also met in order.
  std::sort(P.begin(), P.end(), [](const THullPoint& a, const THullPoint& b) {
    return a.X < b.X || (a.X == b.X && a.Y < b.Y);
  });
  // The two chains share one buffer; twice the point count is room enough, as each pass pushes a
  // point at most once.
  std::vector<THullPoint> h(2 * P.size());
  size_t k = 0;
  for (const THullPoint& p : P) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], p) <= 0) --k;
    h[k++] = p;
  }
  // The second pass walks back from the last but one point. The limit t keeps it from popping
  // corners of the finished first chain.
  for (size_t i = P.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && Cross(h[k - 2], h[k - 1], P[i]) <= 0) --k;
    h[k++] = P[i];
  }
  // The second chain ends on the point the first one began with, so that repeat is cut off. Three
  // points on a line shrink to their two ends.
  h.resize(k > 1 ? k - 1 : k);
  // Start at the lowest corner (largest screen Y), the leftmost of equal ones.
  auto lowest = std::min_element(h.begin(), h.end(), [](const THullPoint& a, const THullPoint& b) {
    return a.Y > b.Y || (a.Y == b.Y && a.X < b.X);
  });
  std::rotate(h.begin(), lowest, h.end());
  return h;
}

}  // namespace

// Picks the corners in screen coordinates but appends the original X and Y values, so logarithms
// and negated values never reach the parent. Points are found again through Index, since skipped
// points make positions in the vector differ from those in the source.
void TPerimeterFunction::AddPoints(TChartSeries* Source) {
  TChartSeries* parent = ParentSeries();
  if (Updating() || !Source || !parent) return;
  if (parent->Count() > 0) parent->Clear();
  const int32_t n = Source->Count();
  if (n == 0) return;
  std::vector<THullPoint> points;
  points.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    THullPoint p{0, 0, i};
    if (ScreenCoordinate(Source->GetHorizAxisRef(), false, Source->GetXValue(i), p.X) &&
        ScreenCoordinate(Source->GetVertAxisRef(), true, Source->GetYValue(i), p.Y))
      points.push_back(p);
  }
  const std::vector<THullPoint> hull = Hull(std::move(points));
  // The outline runs forwards and then back along X. A sorted X list would break up the walking
  // order of the corners, so ordering is switched off before the first one is appended.
  parent->XValues()->SetOrder(loNone);
  for (const THullPoint& p : hull) parent->AppendPoint(Source->GetXValue(p.Index), Source->GetYValue(p.Index));
  if (!hull.empty())
    parent->AppendPoint(Source->GetXValue(hull.front().Index), Source->GetYValue(hull.front().Index));
}

// ============================================================================
// Registration
// ============================================================================

namespace StatChar {

namespace {
// The table below stores the addresses of these strings, so they need static storage; a temporary
// would leave its pointers dangling.
const std::string kFinancial = "Financial", kExtended = "Extended", kStats = "Stats";
const std::string kMovingAverage = "Moving\rAverage", kExpMovAve = "Exp.Moving\rAverage",
                  kExpAverage = "Exponential\rAverage", kMomentum = "Momentum", kMomentumDiv = "Momentum\rDivision",
                  kStochastic = "Stochastic", kPerformance = "Performance", kStdDeviation = "Standard\rDeviation",
                  kRMS = "Root Mean\rSquare", kCrossPoints = "Cross Points", kVariance = "Variance",
                  kPerimeter = "Perimeter", kHistogram = "Histogram", kHorizHistogram = "Horizontal\rHistogram",
                  kMACD = "MACD", kBollinger = "Bollinger\rbands";

struct TTypeEntry {
  TClass Class;
  const std::string* Description;
  const std::string* Page;
};

// Built on the first call and kept from then on. A function added here is both registered and
// removed with no further change, whereas the histogram series are named separately in Initialize
// and Finalize and must be edited in both.
const std::vector<TTypeEntry>& FunctionEntries() {
  static const std::vector<TTypeEntry> entries{
      {TMovingAverageFunction::StaticClass(), &kMovingAverage, &kFinancial},
      {TExpMovAveFunction::StaticClass(), &kExpMovAve, &kFinancial},
      {TExpAverageFunction::StaticClass(), &kExpAverage, &kExtended},
      {TMomentumFunction::StaticClass(), &kMomentum, &kFinancial},
      {TMomentumDivFunction::StaticClass(), &kMomentumDiv, &kFinancial},
      {TStochasticFunction::StaticClass(), &kStochastic, &kFinancial},
      {TPerformanceFunction::StaticClass(), &kPerformance, &kExtended},
      {TStdDeviationFunction::StaticClass(), &kStdDeviation, &kExtended},
      {TRMSFunction::StaticClass(), &kRMS, &kExtended},
      {TCrossPointsFunction::StaticClass(), &kCrossPoints, &kExtended},
      {TVarianceFunction::StaticClass(), &kVariance, &kExtended},
      {TPerimeterFunction::StaticClass(), &kPerimeter, &kExtended},
      {TMACDFunction::StaticClass(), &kMACD, &kFinancial},
      {TBollingerFunction::StaticClass(), &kBollinger, &kFinancial}};
  return entries;
}

}  // namespace

void Initialize() {
  for (const TTypeEntry& e : FunctionEntries()) Chart::AddFunctionType(e.Class, e.Description, e.Page, 1);
  Chart::AddSeriesType(THistogramSeries::StaticClass(), &kHistogram, &kStats, 1);
  Chart::AddSeriesType(THorizHistogramSeries::StaticClass(), &kHorizHistogram, &kStats, 1);
}

void Finalize() {
  std::vector<TClass> functions;
  for (const TTypeEntry& e : FunctionEntries()) functions.push_back(e.Class);
  Chart::RemoveFunctionTypes(functions);
  Chart::RemoveSeriesTypes({THistogramSeries::StaticClass(), THorizHistogramSeries::StaticClass()});
}

}  // namespace StatChar

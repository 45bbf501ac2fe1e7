// The basic series functions.
#include "chart/series/PlotFunci.h"

#include <algorithm>
#include <limits>

#include "chart/engine/Chart.h"

namespace {

// The source's value at Index in the list the function reads, when the point exists.
bool ValueAt(const TPlotFunction& F, TComponent* Component, int32_t Index, double& Value, TChartSeries** Series = nullptr) {
  // A null entry and a component that is not a series both fail this cast, so the CalculateMany
  // methods can pass data source items on unchecked.
  auto* S = dynamic_cast<TChartSeries*>(Component);
  if (!S) return false;
  TChartValueList* L = F.ValueList(S);
  // A source too short for Index is reported as having no point, so sources of unequal length can
  // be combined; the shorter ones drop out past their end.
  if (!L || Index < 0 || Index >= L->Count()) return false;
  Value = L->GetValue(Index);
  if (Series) *Series = S;
  return true;
}

// Calls Visit for every point First..Last of the list (First = -1: all points).
template <class V>
bool ForRange(TChartValueList& L, int32_t First, int32_t Last, V Visit) {
  // Both ends are replaced here, so Last is ignored when First is -1. An empty list becomes 0..-1,
  // which the next test turns away without a visit.
  if (First == -1) {
    First = 0;
    Last = L.Count() - 1;
  }
  if (Last < First) return false;
  // An explicit range is not cut to the list, so the caller must keep Last below Count().
  for (int32_t i = First; i <= Last; ++i) Visit(i, L.GetValue(i));
  return true;
}

}  // namespace

// ---- add ----

KV_CLASS_IMPL(TAddPlotFunction, TPlotFunction) {}

// The whole list is answered from its Total; only a partial range is added up point by point.
// Values 2, 3, 5 with the range 1..2 give 8.
double TAddPlotFunction::Calculate(TChartSeries* Source, int32_t First, int32_t Last) {
  TChartValueList* L = ValueList(Source);
  if (First == -1) return L->Total();
  double Sum = 0;
  ForRange(*L, First, Last, [&](int32_t, double V) { Sum += V; });
  return Sum;
}

// Adds the values found at one index across the sources. With sources of 3 and 5 points, index 4
// gives just the second one's value, and no source at all gives 0.
double TAddPlotFunction::CalculateMany(const TDataSourcesList& Sources, int32_t Index) {
  double Sum = 0, V = 0;
  for (TComponent* C : Sources.Items())
    if (ValueAt(*this, C, Index, V)) Sum += V;
  return Sum;
}

// ---- subtract, multiply, divide ----

KV_CLASS_IMPL(TManySeriesPlotFunction, TPlotFunction) {}
KV_CLASS_IMPL(TSubtractPlotFunction, TManySeriesPlotFunction) {}
KV_CLASS_IMPL(TMultiplyPlotFunction, TManySeriesPlotFunction) {}
KV_CLASS_IMPL(TDividePlotFunction, TManySeriesPlotFunction) {}

// Folds the sources from left to right, so their order matters: subtracting 10, 4, 3 runs 10, then
// 6, then 3.
double TManySeriesPlotFunction::CalculateMany(const TDataSourcesList& Sources, int32_t Index) {
  bool First = true;
  double R = 0, V = 0;
  for (TComponent* C : Sources.Items()) {
    if (!ValueAt(*this, C, Index, V)) continue;
    // The first value found seeds the result instead of being combined with 0; otherwise a
    // subtraction would begin at 0 - 10 and a product would stay 0.
    R = First ? V : CombineValues(R, V);
    First = false;
  }
  return R;
}

// ---- high and low ----

namespace {
// Max only chooses which stored bound answers for the whole list, while IsBetter decides within a
// partial range. The two arguments must therefore point the same way.
template <class Better>
double Extreme(TPlotFunction& F, TChartSeries* Source, int32_t First, int32_t Last, Better IsBetter, bool Max) {
  TChartValueList* L = F.ValueList(Source);
  if (First == -1) return Max ? L->MaxValue() : L->MinValue();
  bool Any = false;
  double R = 0;
  ForRange(*L, First, Last, [&](int32_t, double V) {
    // Any marks whether R holds a real value yet. Without it the starting 0 would compete, and the
    // high of -5 and -3 would come out as 0 instead of -3.
    if (!Any || IsBetter(V, R)) R = V;
    Any = true;
  });
  return R;
}

// The same search as Extreme, but across the sources at one index; sources without that point are
// passed over, and 0 is returned when none has it.
template <class Better>
double ExtremeMany(TPlotFunction& F, const TDataSourcesList& Sources, int32_t Index, Better IsBetter) {
  bool Any = false;
  double R = 0, V = 0;
  for (TComponent* C : Sources.Items()) {
    if (!ValueAt(F, C, Index, V)) continue;
    if (!Any || IsBetter(V, R)) R = V;
    Any = true;
  }
  return R;
}
}  // namespace

KV_CLASS_IMPL(THighPlotFunction, TPlotFunction) {}
KV_CLASS_IMPL(TLowPlotFunction, TPlotFunction) {}

double THighPlotFunction::Calculate(TChartSeries* Source, int32_t First, int32_t Last) {
  return Extreme(*this, Source, First, Last, [](double A, double B) { return A > B; }, true);
}
double THighPlotFunction::CalculateMany(const TDataSourcesList& Sources, int32_t Index) {
  return ExtremeMany(*this, Sources, Index, [](double A, double B) { return A > B; });
}
double TLowPlotFunction::Calculate(TChartSeries* Source, int32_t First, int32_t Last) {
  return Extreme(*this, Source, First, Last, [](double A, double B) { return A < B; }, false);
}
double TLowPlotFunction::CalculateMany(const TDataSourcesList& Sources, int32_t Index) {
  return ExtremeMany(*this, Sources, Index, [](double A, double B) { return A < B; });
}

// ---- average ----

KV_CLASS_IMPL(TAveragePlotFunction, TPlotFunction) {
  c.Property("IncludeNulls", &TAveragePlotFunction::GetIncludeNulls, &TAveragePlotFunction::SetIncludeNulls)
      .Default(true);
}

void TAveragePlotFunction::SetIncludeNulls(bool Value) {
  if (FIncludeNulls == Value) return;
  FIncludeNulls = Value;
  Recalculate();
}

double TAveragePlotFunction::Calculate(TChartSeries* Source, int32_t First, int32_t Last) {
  TChartValueList* L = ValueList(Source);
  // With nulls counted, the stored total can be divided by the point count without visiting the
  // points. The zero test keeps an empty series from dividing by 0.
  if (First == -1 && FIncludeNulls) return Source->Count() == 0 ? 0 : L->Total() / Source->Count();
  double Sum = 0;
  int32_t N = 0;
  ForRange(*L, First, Last, [&](int32_t i, double V) {
    // A skipped null leaves both the sum and the divisor. For 4, a null stored as 0, and 8 the
    // result is 12 / 2 = 6, against 12 / 3 = 4 with nulls included.
    if (FIncludeNulls || !Source->IsNull(i)) {
      Sum += V;
      ++N;
    }
  });
  return N == 0 ? 0 : Sum / N;
}

double TAveragePlotFunction::CalculateMany(const TDataSourcesList& Sources, int32_t Index) {
  double Sum = 0, V = 0;
  int32_t N = 0;
  for (TComponent* C : Sources.Items()) {
    // ValueAt hands the series back as well, because the null test needs the series and not just
    // the value.
    TChartSeries* S = nullptr;
    if (!ValueAt(*this, C, Index, V, &S)) continue;
    if (!FIncludeNulls && S->IsNull(Index)) continue;
    Sum += V;
    ++N;
  }
  return N == 0 ? 0 : Sum / N;
}

// ---- y = f(x) ----

KV_CLASS_IMPL(TCustomPlotFunction, TPlotFunction) {
  c.Property("NumPoints", &TCustomPlotFunction::GetNumPoints, &TCustomPlotFunction::SetNumPoints).Default(100);
  c.Property("StartX", &TCustomPlotFunction::GetStartX, &TCustomPlotFunction::SetStartX).Default(0.0);
}

TCustomPlotFunction::TCustomPlotFunction(TComponent* Owner) : TPlotFunction(Owner) {
  // The period is the x step between points in CalculateWithoutSource.
  InternalSetPeriod(1);
  NeedsNoSource = true;
}

void TCustomPlotFunction::SetNumPoints(int32_t Value) {
  if (FNumPoints == Value) return;
  FNumPoints = Value;
  Recalculate();
}

void TCustomPlotFunction::SetStartX(double Value) {
  if (FStartX == Value) return;
  FStartX = Value;
  Recalculate();
}

// A std::function cannot be compared with another, so unlike the other setters this one
// recalculates on every assignment.
void TCustomPlotFunction::SetOnCalculate(TCalculateEvent Value) {
  FOnCalculate = std::move(Value);
  Recalculate();
}

void TCustomPlotFunction::CalculateWithoutSource() {
  TChartSeries* Parent = ParentSeries();
  // This test comes before Clear, so a series whose function has no handler keeps the points it
  // already has.
  if (!FOnCalculate || !Parent) return;
  Parent->Clear();
  // With a start of 0, a period of 1 and 100 points, x runs from 0 to 99. A point count of 0 or
  // less leaves the series empty.
  double X = FStartX;
  for (int32_t k = 1; k <= FNumPoints; ++k) {
    FX = X;
    // Every call starts from 0: the handler gives the whole value.
    double Y = 0;
    FOnCalculate(this, X, Y);
    // When the series does not hold its main values in Y, the result goes into the first argument
    // and the stepped x into the second.
    if (Parent->GetYMandatory())
      Parent->AppendPoint(X, Y, {}, clDefault);
    else
      Parent->AppendPoint(Y, X, {}, clDefault);
    X += GetPeriod();
  }
}

// ---- median and mode ----

KV_CLASS_IMPL(TCustomSortedFunction, TPlotFunction) {}
KV_CLASS_IMPL(TMedianPlotFunction, TCustomSortedFunction) {
  c.Property("IncludeNulls", &TMedianPlotFunction::GetIncludeNulls, &TMedianPlotFunction::SetIncludeNulls).Default(true);
}
KV_CLASS_IMPL(TModePlotFunction, TCustomSortedFunction) {
  c.Property("IncludeNulls", &TModePlotFunction::GetIncludeNulls, &TModePlotFunction::SetIncludeNulls).Default(true);
}

void TCustomSortedFunction::SetIncludeNulls(bool Value) {
  if (FIncludeNulls == Value) return;
  FIncludeNulls = Value;
  Recalculate();
}

double TCustomSortedFunction::SortedResult(const std::vector<double>&) const { return 0; }

double TCustomSortedFunction::Result(std::vector<double>& Values) const {
  // An empty buffer is answered here, which is what lets the SortedResult overrides read elements
  // without a check.
  if (Values.empty()) return 0;
  // One stable sort keeps equal values in arrival order, as inserting each
  // value before the first larger one would, in n log n instead of n squared.
  std::stable_sort(Values.begin(), Values.end());
  return SortedResult(Values);
}

double TCustomSortedFunction::Calculate(TChartSeries* Source, int32_t First, int32_t Last) {
  TChartValueList* L = Source->MandatoryList();
  const int32_t N = L->Count();
  if (First == -1) First = 0;
  if (Last == -1) Last = N - 1;
  // Must come before the reserve: a negative count cast to size_t would ask for an enormous
  // buffer.
  if (Last < First) return 0;
  std::vector<double> Values;
  Values.reserve(static_cast<size_t>(Last - First + 1));
  // The test against N cuts a Last that lies past the end of the list.
  for (int32_t i = First; i <= Last && i < N; ++i)
    if (FIncludeNulls || !Source->IsNull(i)) Values.push_back(L->GetValue(i));
  return Result(Values);
}

double TCustomSortedFunction::CalculateMany(const TDataSourcesList& Sources, int32_t Index) {
  std::vector<double> Values;
  for (TComponent* C : Sources.Items()) {
    auto* S = dynamic_cast<TChartSeries*>(C);
    if (!S || Index < 0 || Index >= S->MandatoryList()->Count()) continue;
    if (!FIncludeNulls && S->IsNull(Index)) continue;
    Values.push_back(S->MandatoryList()->GetValue(Index));
  }
  return Result(Values);
}

double TMedianPlotFunction::SortedResult(const std::vector<double>& S) const {
  const size_t N = S.size();
  // For 5 values this reads index 2, the middle one. For an even count the two middle values are
  // averaged: 1, 3, 7, 9 gives (3 + 7) / 2 = 5.
  if (N % 2 == 1) return S[(N + 1) / 2 - 1];
  return (S[N / 2 - 1] + S[N / 2]) / 2;
}

double TModePlotFunction::SortedResult(const std::vector<double>& S) const {
  double Best = S[0];
  size_t BestRun = 0;
  // Equal values are neighbours after sorting, so each pass measures one run from i to j and jumps
  // to the next.
  for (size_t i = 0; i < S.size();) {
    size_t j = i;
    while (j < S.size() && S[j] == S[i]) ++j;
    // The strict comparison keeps the earlier run on a tie, so 1, 2, 2, 3, 3 gives 2, the smallest
    // of the most frequent values.
    if (j - i > BestRun) {
      BestRun = j - i;
      Best = S[i];
    }
    i = j;
  }
  return Best;
}

namespace PlotFunci {

void Initialization() {
  // Static because the addresses of these strings are handed to the registration; each name must
  // stand at the same index as its class below.
  static const std::string Names[] = {"Add", "Subtract", "Multiply", "Divide", "High", "Low", "Average",
                                      "y = f(x)", "Median", "Mode"};
  const TClass Classes[] = {TAddPlotFunction::StaticClass(),    TSubtractPlotFunction::StaticClass(),
                            TMultiplyPlotFunction::StaticClass(), TDividePlotFunction::StaticClass(),
                            THighPlotFunction::StaticClass(),   TLowPlotFunction::StaticClass(),
                            TAveragePlotFunction::StaticClass(), TCustomPlotFunction::StaticClass(),
                            TMedianPlotFunction::StaticClass(), TModePlotFunction::StaticClass()};
  // The count is written out, so a new function needs an entry in both arrays and a larger limit
  // here.
  for (int i = 0; i < 10; ++i) Chart::AddStandardFunctionType(Classes[i], &Names[i]);
}

}  // namespace PlotFunci

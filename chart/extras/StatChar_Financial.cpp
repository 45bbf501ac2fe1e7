// The MACD and Bollinger band functions.
#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/extras/CandleCh.h"
#include "chart/extras/StatChar.h"

namespace {

// Computes two indicators that draw more than one line: the result goes into the parent series and
// the rest into auxiliary series the functions create for themselves. Both copy the source values
// into a vector and take their exponential averages from TExpMovAveFunction::Averages. MACD works
// in a fixed order, result, signal line, histogram, because each step reads the one before. The
// Bollinger function runs one band routine twice with opposite signs, so both bands share the same
// middle line and window.
std::vector<double> SourceValues(const TChartValueList& List) {
  std::vector<double> v(List.Count());
  for (int32_t i = 0; i < List.Count(); ++i) v[i] = List.GetValue(i);
  return v;
}

}  // namespace

// ============================================================================
// MACD
// ============================================================================

KV_CLASS_IMPL(TMACDFunction, TPlotMovingFunction) {
  using F = TMACDFunction;
  c.Property("HistogramPen", &F::HistogramPen);
  c.Property("MACDExpPen", &F::MACDExpPen);
  c.Property("MACDPen", &F::MACDPen);
  c.Property("Period", &F::GetPeriod, &F::SetPeriod).Default(26.0);
  c.Property("Period2", &F::GetPeriod2, &F::SetPeriod2).Default(12.0);
  c.Property("Period3", &F::GetPeriod3, &F::SetPeriod3).Default(9);
  c.Editor("TMACDFuncEditor");
}

// The signal line carries its own averaging function, which is where Period3 is stored. GetPeriod3
// and SetPeriod3 use that function without a null check, so it has to stay attached for the life
// of this object.
TMACDFunction::TMACDFunction(TComponent* Owner) : TPlotMovingFunction(Owner) {
  InternalSetPeriod(26);
  OneSourceOnly = true;
  FSignal = Create<TFastLineSeries>(this);
  FSignal->SetSeriesColor(0x008000);
  FinancialAux::MakeAuxiliary(FSignal);
  auto* average = Create<TExpMovAveFunction>(nullptr);
  average->InternalSetPeriod(9);
  FSignal->SetFunction(average);
  FHistogram = Create<TVolumeSeries>(this);
  FHistogram->SetSeriesColor(0x0000FF);
  FHistogram->SetUseYOrigin(true);
  FHistogram->SetYOrigin(0);
  FinancialAux::MakeAuxiliary(FHistogram);
}

void TMACDFunction::SetPeriod2(double Value) {
  // With 1.0 as the first argument a NaN compares false and also becomes 1.
  Value = std::max(1.0, Value);
  if (FPeriod2 == Value) return;
  FPeriod2 = Value;
  Recalculate();
}

int32_t TMACDFunction::GetPeriod3() const {
  return static_cast<int32_t>(std::nearbyint(FSignal->GetFunction()->GetPeriod()));
}

// Recalculates the signal line only when it already reads from the parent; before the first
// AddPoints just the period is stored. The histogram is not refilled here, although its bars
// depend on the signal.
void TMACDFunction::SetPeriod3(int32_t Value) {
  FSignal->GetFunction()->SetPeriod(std::max(1, Value));
  if (ParentSeries() && FSignal->GetDataSource() == ParentSeries()) FSignal->AddValues(ParentSeries());
}

TChartPen* TMACDFunction::MACDPen() const { return ParentSeries() ? ParentSeries()->Pen() : nullptr; }
TChartPen* TMACDFunction::MACDExpPen() const { return FSignal->Pen(); }
TChartPen* TMACDFunction::HistogramPen() const { return FHistogram->LinePen(); }

// Empties only the series this function owns; the result series is left to its caller.
void TMACDFunction::Clear() {
  FSignal->Clear();
  FHistogram->Clear();
}

void TMACDFunction::AddPoints(TChartSeries* Source) {
  TChartSeries* result = ParentSeries();
  if (Updating() || !Source || !result) return;
  if (result->Count() > 0) result->Clear();
  const std::vector<double> values = SourceValues(*ValueList(Source));
  // Periods below one point count as one, as the signal line's does.
  const std::vector<double> shortAverage = TExpMovAveFunction::Averages(values, std::max(1.0, FPeriod2));
  // Both averages start at the first source value, so the first MACD point is 0. For 10, 20 with
  // periods 1 and 3 the short average ends at 20 and the long one at 15, which gives 0 and then 5.
  const std::vector<double> longAverage = TExpMovAveFunction::Averages(values, std::max(1.0, GetPeriod()));
  // Fewer than two values produce no averages and so no result points. The steps below still run,
  // so an active histogram is emptied as well.
  if (values.size() > 1 && shortAverage.size() == values.size() && longAverage.size() == values.size())
    for (size_t i = 0; i < values.size(); ++i)
      result->AppendPoint(Source->NotMandatoryList()->GetValue(static_cast<int32_t>(i)),
                          shortAverage[i] - longAverage[i]);
  FinancialAux::JoinResult(FSignal, result);
  if (result->GetSeriesColor() == clWhite) result->SetSeriesColor(0xFF0000);
  FSignal->SetDataSource(nullptr);
  FSignal->SetDataSource(result);
  // Refilled here too: without a chart nothing refreshes the line.
  FSignal->AddValues(result);
  // The result and the signal line are complete by now, so an inactive histogram costs nothing but
  // its own bars.
  if (!FHistogram->GetActive()) return;
  FinancialAux::JoinResult(FHistogram, result);
  FHistogram->BeginUpdate();
  FHistogram->Clear();
  // Bars exist only where both lines have a point: with a single result point the averaging
  // function yields no signal, and so no bar.
  for (int32_t i = 0; i < FSignal->Count() && i < result->Count(); ++i)
    FHistogram->AppendPoint(FSignal->GetXValue(i), result->GetYValue(i) - FSignal->GetYValue(i));
  FHistogram->EndUpdate();
}

// ============================================================================
// Bollinger bands
// ============================================================================

KV_CLASS_IMPL(TBollingerFunction, TPlotFunction) {
  using F = TBollingerFunction;
  c.Property("Deviation", &F::GetDeviation, &F::SetDeviation).Default(2.0);
  c.Property("Exponential", &F::GetExponential, &F::SetExponential).Default(true);
  c.Property("LowBandPen", &F::LowBandPen);
  c.Property("Period", &F::GetPeriod, &F::SetPeriod).Default(10.0);
  c.Property("UpperBandPen", &F::UpperBandPen);
  c.Editor("TBollingerFuncEditor");
}

TBollingerFunction::TBollingerFunction(TComponent* Owner) : TPlotFunction(Owner) {
  InternalSetPeriod(10);
  OneSourceOnly = true;
  FLowBand = Create<TFastLineSeries>(this);
  FinancialAux::MakeAuxiliary(FLowBand);
}

void TBollingerFunction::SetDeviation(double Value) {
  if (FDeviation == Value) return;
  FDeviation = Value;
  Recalculate();
}

void TBollingerFunction::SetExponential(bool Value) {
  if (FExponential == Value) return;
  FExponential = Value;
  Recalculate();
}

TChartPen* TBollingerFunction::UpperBandPen() const { return ParentSeries() ? ParentSeries()->Pen() : nullptr; }
TChartPen* TBollingerFunction::LowBandPen() const { return FLowBand->Pen(); }

void TBollingerFunction::Clear() { FLowBand->Clear(); }

// The low band takes its look from the result series each time, so later colour changes carry over
// at the next calculation. The pen is copied only when both series are of the same class.
void TBollingerFunction::AddPoints(TChartSeries* Source) {
  TChartSeries* result = ParentSeries();
  if (Updating() || !Source || !result) return;
  FinancialAux::JoinResult(FLowBand, result);
  FLowBand->SetSeriesColor(result->GetSeriesColor());
  if (result->SameClass(*FLowBand)) FLowBand->SetPen(result->Pen());
  // Catches NaN as well as zero and negative periods, and empties both bands so that no old line
  // stays behind.
  if (!(GetPeriod() > 0)) {
    result->Clear();
    FLowBand->Clear();
    return;
  }
  AddBand(Source, result, FDeviation);
  AddBand(Source, FLowBand, -FDeviation);
}

// Appends one point per complete window, n - p + 1 in all, at the X of the window's last point.
// For 2, 4, 6 with period 3 and a simple average the middle is 4 and the deviation 1.63, so
// factors 2 and -2 give about 7.27 and 0.73.
void TBollingerFunction::AddBand(TChartSeries* Source, TChartSeries* Target, double Factor) {
  Target->Clear();
  const std::vector<double> v = SourceValues(*ValueList(Source));
  const double rounded = std::nearbyint(GetPeriod());
  const auto n = static_cast<int64_t>(v.size());
  // The period is compared as a double before the cast, so NaN or a huge value never reaches the
  // integer conversion. A window longer than the data leaves the target empty, since it was
  // cleared above.
  if (!(rounded >= 1) || rounded > static_cast<double>(n)) return;
  const auto p = static_cast<int64_t>(rounded);
  // The middle line: one exponential average per point, or one simple
  // average per complete window (starting at the window's first point).
  std::vector<double> middle;
  if (FExponential) {
    // The average uses the period as given, while the window length is the rounded one; a period
    // of 10.4 smooths with 10.4 over windows of 10 points.
    middle = TExpMovAveFunction::Averages(v, GetPeriod());
    if (static_cast<int64_t>(middle.size()) != n) return;
  } else {
    // A sliding sum: the new value enters and the one that left the window is subtracted, so the
    // cost per point does not grow with the period.
    double sum = 0;
    for (int64_t i = 0; i < n; ++i) {
      sum += v[i];
      if (i >= p) sum -= v[i - p];
      if (i >= p - 1) middle.push_back(sum / static_cast<double>(p));
    }
  }
  const auto pd = static_cast<double>(p);
  for (int64_t i = p; i <= n; ++i) {
    double s = 0, q = 0;
    for (int64_t k = i - p; k < i; ++k) s += v[k], q += v[k] * v[k];
    // Divides by p * p, the population form, where TStdDeviationFunction uses the sample form by
    // default. Values that are nearly equal can round to a negative quotient, which counts as no
    // deviation.
    const double quotient = (pd * q - s * s) / (pd * pd);
    const double deviation = quotient > 0 ? std::sqrt(quotient) : 0;
    // The two middle lines are indexed differently. With p = 3 the first window, i = 3, takes
    // middle[2] from the exponential line, which has an entry per source point, but middle[0] from
    // the simple one, which has an entry per window.
    const double average = FExponential ? middle[i - 1] : middle[i - p];
    Target->AppendPoint(Source->NotMandatoryList()->GetValue(static_cast<int32_t>(i - 1)), deviation * Factor + average);
  }
}

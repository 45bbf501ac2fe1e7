// The percentage volume oscillator function.
#include "chart/extras/PlotPVOFunction.h"

#include <vector>

#include "chart/engine/Chart.h"
#include "chart/extras/StatChar.h"

KV_CLASS_IMPL(TPVOFunction, TPlotFunction) {
  c.Property("Percentage", &TPVOFunction::GetPercentage, &TPVOFunction::SetPercentage).Default(true);
  c.Property("Period", &TPVOFunction::GetPeriod, &TPVOFunction::SetPeriod).Default(12.0);
  c.Property("Period2", &TPVOFunction::GetPeriod2, &TPVOFunction::SetPeriod2).Default(26);
  c.Editor("TPVOFuncEditor");
}

TPVOFunction::TPVOFunction(TComponent* Owner) : TPlotFunction(Owner) {
  InternalSetPeriod(12);
  AllowsPeriod = false;
  OneSourceOnly = true;
  FixedValueList = true;
}

// The old value is not compared, so setting the same period also recalculates.
void TPVOFunction::SetPeriod2(int32_t Value) {
  FPeriod2 = Value;
  Recalculate();
}

void TPVOFunction::SetPercentage(bool Value) {
  FPercentage = Value;
  Recalculate();
}

// Copies the source values, averages them once with each period and appends one point per source
// value. The result is cleared before the periods are checked, so a period that cannot be used
// leaves an empty series and not the old points.
void TPVOFunction::AddPoints(TChartSeries* Source) {
  TChartSeries* result = ParentSeries();
  if (Updating() || !Source || !result) return;
  result->Clear();
  // Written as a negation so that a NaN period is turned away too.
  if (!(GetPeriod() > 0)) return;
  const TChartValueList& y = *ValueList(Source);
  std::vector<double> values(Source->Count());
  for (int32_t i = 0; i < Source->Count(); ++i) values[i] = y.GetValue(i);
  const std::vector<double> shortAverage = TExpMovAveFunction::Averages(values, GetPeriod());
  const std::vector<double> longAverage = TExpMovAveFunction::Averages(values, FPeriod2);
  // An average shorter than the source (one point, or a period of 0) gives no points.
  if (shortAverage.size() != values.size() || longAverage.size() != values.size()) return;
  for (size_t i = 0; i < values.size(); ++i) {
    const double s = shortAverage[i], l = longAverage[i];
    // In percent of the short average; a short average of 0 gives the long one.
    const double d = !FPercentage ? s - l : s == 0 ? l : (s - l) / s;
    // Averages of 110 and 100 in percentage mode give 10 / 110 * 100, about 9.09. The position is
    // taken from the source's other value list at the same index, so the points line up with the
    // source.
    result->AppendPoint(Source->NotMandatoryList()->GetValue(static_cast<int32_t>(i)), d * 100);
  }
}

namespace PlotPVOFunction {

namespace {
const std::string kPVO = "Volume\rOscillator", kFinancial = "Financial";
}  // namespace

void Initialize() {
  // Removing the type first keeps a repeated Initialize from registering it twice.
  Finalize();
  Chart::AddFunctionType(TPVOFunction::StaticClass(), &kPVO, &kFinancial, 1);
}

void Finalize() { Chart::RemoveFunctionTypes({TPVOFunction::StaticClass()}); }

}  // namespace PlotPVOFunction

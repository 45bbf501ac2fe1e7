// The close location value function.
#include "chart/extras/PlotCLVFunction.h"

#include "chart/engine/Chart.h"

// Computes where each close lies in its bar's range, with optional volume weights and a running
// total. The base class holds the volume series, which it does not own, and follows its lifetime
// through free notifications. A change of volume or of the accumulate flag recalculates, which
// leads to AddPoints building the result anew.
KV_CLASS_IMPL(TVolumeWeightedFunction, TPlotFunction) {
  c.Property("Period", &TVolumeWeightedFunction::GetPeriod, &TVolumeWeightedFunction::SetPeriod).Default(1.0);
  c.Property("Volume", &TVolumeWeightedFunction::GetVolume, &TVolumeWeightedFunction::SetVolume);
}

TVolumeWeightedFunction::TVolumeWeightedFunction(TComponent* Owner) : TPlotFunction(Owner) {
  InternalSetPeriod(1);
  AllowsPeriod = false;
  OneSourceOnly = true;
  FixedValueList = true;
}

void TVolumeWeightedFunction::BeforeDestruction() {
  // Withdrawn so that the volume series does not later notify a function that is gone.
  if (FVolume) FVolume->RemoveFreeNotification(this);
  FVolume = nullptr;
  TPlotFunction::BeforeDestruction();
}

void TVolumeWeightedFunction::Notification(TComponent* Component, TOperation Operation) {
  TPlotFunction::Notification(Component, Operation);
  if (Operation == TOperation::opRemove && Component == FVolume) {
    // Cleared before recalculating, so that the new points no longer read the series being
    // removed.
    FVolume = nullptr;
    Recalculate();
  }
}

bool TVolumeWeightedFunction::AcceptsSource(TChartSeries* Series) const {
  return dynamic_cast<TOHLCSeries*>(Series) != nullptr;
}

void TVolumeWeightedFunction::SetVolume(TChartSeries* Value) {
  if (FVolume == Value) return;
  if (FVolume) FVolume->RemoveFreeNotification(this);
  FVolume = Value;
  if (FVolume) FVolume->FreeNotification(this);
  Recalculate();
}

KV_CLASS_IMPL(TCLVFunction, TVolumeWeightedFunction) {
  c.Property("Accumulate", &TCLVFunction::GetAccumulate, &TCLVFunction::SetAccumulate).Default(true);
  c.Editor("TCLVFuncEditor");
}

TCLVFunction::TCLVFunction(TComponent* Owner) : TVolumeWeightedFunction(Owner) {}

void TCLVFunction::SetAccumulate(bool Value) {
  if (FAccumulate == Value) return;
  FAccumulate = Value;
  Recalculate();
}

void TCLVFunction::AddPoints(TChartSeries* Source) {
  TChartSeries* result = ParentSeries();
  auto* ohlc = dynamic_cast<TOHLCSeries*>(Source);
  if (Updating() || !ohlc || !result) return;
  result->Clear();
  TChartSeries* volume = GetVolume();
  for (int32_t i = 0; i < ohlc->Count(); ++i) {
    const double h = ohlc->HighValues()->GetValue(i), l = ohlc->LowValues()->GetValue(i),
                 c = ohlc->CloseValues()->GetValue(i);
    // High 12, low 10 and close 11.5 give (1.5 - 0.5) / 2 = 0.5; a close at the high gives 1, at
    // the low -1. A bar without range counts as 1, which avoids dividing by zero.
    double v = h == l ? 1 : ((c - l) - (h - c)) / (h - l);
    // Bars beyond the end of a shorter volume series stay unweighted.
    if (volume && volume->Count() > i) v *= volume->MandatoryValue(i);
    // The last result value is the running total: after 40, a value of 0.5 with volume 200 gives
    // 140.
    if (FAccumulate && i > 0 && result->Count() > 0) v += result->YValues()->Last();
    result->AppendPoint(ohlc->XValues()->GetValue(i), v);
  }
}

namespace PlotCLVFunction {

namespace {
const std::string kCLV = "Close Location\rValue", kFinancial = "Financial";
}  // namespace

void Initialize() {
  // Removing first keeps a repeated call from registering the function twice.
  Finalize();
  Chart::AddFunctionType(TCLVFunction::StaticClass(), &kCLV, &kFinancial, 1);
}

void Finalize() { Chart::RemoveFunctionTypes({TCLVFunction::StaticClass()}); }

}  // namespace PlotCLVFunction

// The average directional index and relative strength index functions, the
// auxiliary series of the financial functions, and the unit's registration.
#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/engine/Chart.h"
#include "chart/extras/CandleCh.h"

namespace FinancialAux {

// Computes the average directional index and the relative strength index from open-high-low-close
// series, and registers them together with the candle and volume series. The directional index
// rebuilds its result in one pass and also fills two helper lines, which are hidden from legend
// and editors here and tied to the result's chart and axes before they are filled. The strength
// index instead returns one value per window of points. Both accept just open-high-low-close
// sources.
void MakeAuxiliary(TChartSeries* Series) {
  Series->SetShowInLegend(false);
  Series->ShowInEditor = false;
  Series->Hidden = true;
}

// Copies the settings as they are now; later changes to Result reach Aux when this is called
// again, which AddPoints does on each rebuild.
void JoinResult(TChartSeries* Aux, TChartSeries* Result) {
  Aux->SetParentChart(Result->GetParentChart());
  Aux->SetCustomVertAxis(Result->GetCustomVertAxis());
  Aux->SetVertAxis(Result->GetVertAxis());
  Aux->XValues()->SetDateTime(Result->XValues()->GetDateTime());
  Aux->AfterDrawValues = Result->AfterDrawValues;
  Aux->BeforeDrawValues = Result->BeforeDrawValues;
}

}  // namespace FinancialAux

// ============================================================================
// ADX
// ============================================================================

KV_CLASS_IMPL(TADXFunction, TPlotFunction) {
  using F = TADXFunction;
  c.Property("DownLinePen", &F::DownLinePen);
  // The default has to equal the period set in the constructor.
  c.Property("Period", &F::GetPeriod, &F::SetPeriod).Default(14.0);
  c.Property("UpLinePen", &F::UpLinePen);
  c.Editor("TADXFuncEditor");
}

TADXFunction::TADXFunction(TComponent* Owner) : TPlotFunction(Owner) {
  InternalSetPeriod(14);
  OneSourceOnly = true;
  FixedValueList = true;
  // The helper lines are created with the function as owner, and the pen accessors rely on both
  // existing from here on.
  FUp = Create<TFastLineSeries>(this);
  FUp->SetSeriesColor(0x008000);
  FDown = Create<TFastLineSeries>(this);
  FDown->SetSeriesColor(0x0000FF);
  FinancialAux::MakeAuxiliary(FUp);
  FinancialAux::MakeAuxiliary(FDown);
}

TChartPen* TADXFunction::UpLinePen() const { return FUp->Pen(); }
TChartPen* TADXFunction::DownLinePen() const { return FDown->Pen(); }

// A null series fails the cast and is refused.
bool TADXFunction::AcceptsSource(TChartSeries* Series) const { return dynamic_cast<TOHLCSeries*>(Series) != nullptr; }

void TADXFunction::AddPoints(TChartSeries* Source) {
  TChartSeries* result = ParentSeries();
  auto* ohlc = dynamic_cast<TOHLCSeries*>(Source);
  // The negated comparison also rejects a NaN period. Leaving here keeps the old points, as
  // nothing has been cleared yet.
  if (Updating() || !ohlc || !result || !(GetPeriod() >= 2)) return;
  result->Clear();
  FUp->Clear();
  FDown->Clear();
  FinancialAux::JoinResult(FUp, result);
  FinancialAux::JoinResult(FDown, result);
  const int32_t n = Source->Count();
  // With period 14 at least 28 bars are needed; with fewer, the result and both helper lines stay
  // empty.
  if (2 * GetPeriod() > n) return;
  const double period = GetPeriod();
  const auto p = static_cast<int32_t>(std::nearbyint(period));
  const TChartValueList &high = *ohlc->HighValues(), &low = *ohlc->LowValues(), &close = *ohlc->CloseValues();
  const TChartValueList& x = *Source->XValues();
  std::vector<double> tr(n, 0), plusDM(n, 0), minusDM(n, 0);
  // Starts at 1 because each value compares a bar with the one before it; entry 0 stays zero and
  // is never summed.
  for (int32_t i = 1; i < n; ++i) {
    tr[i] = std::max({high[i] - low[i], std::abs(high[i] - close[i - 1]), std::abs(low[i] - close[i - 1])});
    const double up = high[i] - high[i - 1], down = low[i - 1] - low[i];
    // Only the larger of the two moves counts: up 3 and down 1 give plus 3 and minus 0, and equal
    // moves give zero for both.
    plusDM[i] = down >= up ? 0 : std::max(up, 0.0);
    minusDM[i] = up >= down ? 0 : std::max(down, 0.0);
  }
  std::vector<double> dx(n, 0);
  double sumTR = 0, sumPlus = 0, sumMinus = 0;
  for (int32_t i = p; i < n; ++i) {
    if (i == p) {
      for (int32_t k = 1; k <= p; ++k) sumTR += tr[k], sumPlus += plusDM[k], sumMinus += minusDM[k];
    } else {
      // Running smoothing: the first sum covers bars 1 to p, then each step drops one period's
      // share and adds the new bar. With period 14, a sum of 28 and a new range of 3 give 28 - 2 +
      // 3 = 29.
      sumTR = sumTR - sumTR / period + tr[i];
      sumPlus = sumPlus - sumPlus / period + plusDM[i];
      sumMinus = sumMinus - sumMinus / period + minusDM[i];
    }
    // No true range at all: no direction either (not a division by zero).
    const double plusDI = sumTR == 0 ? 0 : sumPlus / sumTR * 100;
    const double minusDI = sumTR == 0 ? 0 : sumMinus / sumTR * 100;
    FUp->AppendPoint(x[i], plusDI);
    FDown->AppendPoint(x[i], minusDI);
    // With plus 30 and minus 10 this is 20 * 100 / 40 = 50. Two zero lines give 0 rather than a
    // division by zero.
    dx[i] = plusDI + minusDI == 0 ? 0 : std::abs(plusDI - minusDI) * 100 / (plusDI + minusDI);
  }
  // The directional values begin at bar p, so bar 2p - 2 is the first with p - 1 of them to
  // average. For period 14 these are bars 14 to 26, 13 values, and the result starts at bar 26.
  const int32_t g = 2 * p - 2;
  double adx = 0;
  for (int32_t i = g; i < n; ++i) {
    if (i == g) {
      for (int32_t k = p; k <= g; ++k) adx += dx[k];
      adx /= period - 1;
    } else {
      // With period 14, a previous value of 20 and a new one of 34 give (34 + 13 * 20) / 14 = 21.
      adx = (dx[i] + (period - 1) * adx) / period;
    }
    result->AppendPoint(x[i], adx);
  }
}

// ============================================================================
// RSI
// ============================================================================

KV_CLASS_IMPL(TRSIFunction, TPlotMovingFunction) {
  c.Property("Style", &TRSIFunction::GetStyle, &TRSIFunction::SetStyle)
      .Names({"rsiOpenClose", "rsiClose"})
      .Default(rsiOpenClose);
}

TRSIFunction::TRSIFunction(TComponent* Owner) : TPlotMovingFunction(Owner) {
  InternalSetPeriod(1);
  OneSourceOnly = true;
  FixedValueList = true;
}

bool TRSIFunction::AcceptsSource(TChartSeries* Series) const { return dynamic_cast<TOHLCSeries*>(Series) != nullptr; }

void TRSIFunction::SetStyle(TRSIStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Recalculate();
}

// Returns the index for points First to Last inclusive, between 0 and 100; a missing list or an
// invalid window gives 0.
double TRSIFunction::Calculate(TChartSeries* Source, int32_t First, int32_t Last) {
  // Looked up for every window: the source may have changed since the last.
  const TChartValueList* close = Source->ValueListByName("Close");
  const TChartValueList* open = Source->ValueListByName("Open");
  if (!close || First < 0 || Last < First || Last >= close->Count()) return 0;
  double gains = 0, losses = 0;
  if (FStyle == rsiClose) {
    // Begins one point in, as a change needs a predecessor inside the window. Closes 10, 12, 11
    // give gains 2 and losses 1, hence 100 - 100 / 3, about 66.7.
    for (int32_t i = First + 1; i <= Last; ++i) {
      const double change = (*close)[i] - (*close)[i - 1];
      (change >= 0 ? gains : losses) += std::abs(change);
    }
  } else {
    // Each bar's close counts as a loss when the bar fell (open above
    // close), otherwise as a gain.
    if (!open) return 0;
    for (int32_t i = First; i <= Last; ++i) {
      const double c = (*close)[i];
      ((*open)[i] > c ? losses : gains) += c;
    }
  }
  const double n = Last - First + 1;
  const double averageLoss = losses / n;
  // No losses means 100, which also avoids dividing by zero. A one-point window in rsiClose style
  // ends here, having no change to count.
  if (averageLoss == 0) return 100;
  return std::clamp(100 - 100 / (1 + std::abs((gains / n) / averageLoss)), 0.0, 100.0);
}

// ============================================================================
// Registration
// ============================================================================

namespace CandleCh {

namespace {
const std::string kCandle = "Candle", kVolume = "Volume", kFinancial = "Financial", kADX = "ADX", kRSI = "R.S.I.";
}  // namespace

void Initialize() {
  // The candle class stands for all four registrations, so a repeated call adds nothing.
  if (!Chart::SeriesTypes().TypeOfSeriesClass(TCandleSeries::StaticClass())) {
    Chart::AddSeriesType(TCandleSeries::StaticClass(), &kCandle, &kFinancial, 1);
    Chart::AddSeriesType(TVolumeSeries::StaticClass(), &kVolume, &kFinancial, 1);
    Chart::AddFunctionType(TADXFunction::StaticClass(), &kADX, &kFinancial, 1);
    Chart::AddFunctionType(TRSIFunction::StaticClass(), &kRSI, &kFinancial, 1);
  }
}

void Finalize() {
  // Names the same four classes as Initialize; one added there has to be added here as well.
  Chart::RemoveFunctionTypes({TADXFunction::StaticClass(), TRSIFunction::StaticClass()});
  Chart::RemoveSeriesTypes({TCandleSeries::StaticClass(), TVolumeSeries::StaticClass()});
}

}  // namespace CandleCh

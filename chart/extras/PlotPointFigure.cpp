// The point-and-figure series.
#include "chart/extras/PlotPointFigure.h"

#include <cmath>

#include "chart/engine/Chart.h"
#include "platform/rtl/SysUtils.h"

// Turns the highs and lows of price bars into columns of stacked symbols and draws them.
// CalcColumns walks the data once to count columns and symbols and, if drawing is asked for and
// the count is within the limit, walks it again to draw. LargestX uses the counting pass, so the
// axis range and the drawing agree on the number of columns. The series owns the two symbol
// objects and hands its chart on to them.
KV_CLASS_IMPL(TPointFigureSeries, TOHLCSeries) {
  c.Property("Brush", &TPointFigureSeries::Brush);
  c.Property("Pen", &TPointFigureSeries::Pen);
  using S = TPointFigureSeries;
  c.Property("BoxSize", &S::GetBoxSize, &S::SetBoxSize).Default(1.0);
  c.Property("DownSymbol", &S::DownSymbol);
  c.Property("ReversalAmount", &S::GetReversalAmount, &S::SetReversalAmount).Default(3.0);
  c.Property("UpSymbol", &S::UpSymbol);
  c.Editor("TPointFigureEditor");
}

TPointFigureSeries::TPointFigureSeries(TComponent* Owner) : TOHLCSeries(Owner) {
  XValues()->SetDefaultDateTime(false);
  FUp = std::make_unique<TSeriesPointer>(this);
  FUp->SetStyle(TSeriesPointerStyle::psDiagCross);
  FUp->Brush()->SetColor(0x008000);
  FDown = std::make_unique<TSeriesPointer>(this);
  FDown->SetStyle(TSeriesPointerStyle::psCircle);
  FDown->Brush()->SetColor(0x0000FF);
}

TPointFigureSeries::~TPointFigureSeries() = default;

// The symbols are copied by content into this series' own objects. A source of another class skips
// the block and leaves everything to the base.
void TPointFigureSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const TPointFigureSeries*>(Source)) {
    FBoxSize = s->FBoxSize;
    FReversalAmount = s->FReversalAmount;
    FUp->Assign(s->FUp.get());
    FDown->Assign(s->FDown.get());
  }
  TOHLCSeries::Assign(Source);
}

// The negated test also refuses NaN, which a plain "Value <= 0" would let through.
void TPointFigureSeries::SetBoxSize(double Value) {
  // A box of no height would never end a run of symbols.
  if (!(Value > 0))
    throw ChartException(SysUtils::Format("The box size must be above 0 (not %s).", {SysUtils::FloatToStr(Value)}));
  SetDoubleProperty(FBoxSize, Value);
}

void TPointFigureSeries::SetReversalAmount(double Value) { SetDoubleProperty(FReversalAmount, Value); }

// A null Value casts to null, so the symbols lose their chart together with the series.
void TPointFigureSeries::SetParentChart(TSeriesChart* Value) {
  TOHLCSeries::SetParentChart(Value);
  if (ComponentState.Contains(TComponentStateItem::csDestroying)) return;
  FUp->SetParent(dynamic_cast<TCustomPlotPanel*>(Value));
  FDown->SetParent(dynamic_cast<TCustomPlotPanel*>(Value));
}

// Item 0 is the up symbol here and in GetLegendString; the two must keep the same order.
TColor TPointFigureSeries::LegendEntryColor(int32_t Item) const {
  return (Item == 0 ? FUp : FDown)->Brush()->GetColor();
}

std::string TPointFigureSeries::GetLegendString(int32_t Item, TLegendTextStyle /*Style*/) const {
  return Item == 0 ? "Up" : "Down";
}

int32_t TPointFigureSeries::CalcColumns(bool Draw) {
  const int32_t n = Count();
  if (n == 0) return 0;
  // The reversal is held in boxes, so the price distance follows the box size: 3 boxes of 2 need a
  // turn of 6.
  const double box = FBoxSize, reversal = FReversalAmount * FBoxSize;
  const TChartValueList &high = *HighValues(), &low = *LowValues();
  // The symbols are counted first; drawing follows only when they are not too many.
  double symbols = 0;
  // Both stay unset during the counting pass, which must therefore not reach the drawing part of
  // run.
  TCanvas3D* canvas = nullptr;
  int32_t x = 0;
  const auto run = [&](TSeriesPointer& Symbol, double From, double To, bool Drawing) {
    if (!(To >= From)) return;
    // Stepped by index, with a tolerance so that rounding never loses the last box.
    const double steps = std::floor((To - From) / box + 1e-9);
    if (!Drawing) {
      symbols += steps + 1;
      return;
    }
    // Boxes smaller than a pixel land on the pixel of the one before: the
    // symbol is drawn once per pixel, so a column costs at most its height.
    const auto last = static_cast<int64_t>(steps);
    bool drawn = false;
    int32_t lastY = 0;
    for (int64_t k = 0; k <= last; ++k) {
      const int32_t y = YValueToPixel(From + static_cast<double>(k) * box);
      if (drawn && y == lastY) continue;
      drawn = true;
      lastY = y;
      Symbol.PrepareCanvas(*canvas, Symbol.GetColor());
      Symbol.DrawOnChart(x, y, Symbol.GetColor(), Symbol.GetStyle());
    }
  };
  // The first column always falls and spans the first bar. With box 1 and reversal 3, a bar of 8
  // to 10 gives 3 down symbols, a low of 6 adds 2 more at 6 and 7, and a later high of 9 opens
  // column 1 with up symbols at 7, 8 and 9. Going on in the current direction is tested before
  // turning, so one bar never does both.
  const auto walk = [&](bool Drawing) {
    int32_t column = 0;
    bool rising = false;
    double top = high[0], bottom = low[0];
    if (Drawing) x = XValueToPixel(0);
    run(*FDown, bottom, top, Drawing);
    for (int32_t j = 1; j < n; ++j) {
      if (!rising) {
        if (low[j] <= bottom - box) {
          run(*FDown, low[j], bottom - box, Drawing);
          bottom = low[j];
        } else if (high[j] >= bottom + reversal) {
          ++column;
          if (Drawing) x = XValueToPixel(column);
          run(*FUp, bottom + box, high[j], Drawing);
          rising = true;
          top = high[j];
        }
      } else if (high[j] >= top + box) {
        run(*FUp, top + box, high[j], Drawing);
        top = high[j];
      } else if (low[j] <= top - reversal) {
        ++column;
        if (Drawing) x = XValueToPixel(column);
        run(*FDown, low[j], top - box, Drawing);
        rising = false;
        bottom = low[j];
      }
    }
    return column + 1;
  };
  const int32_t columns = walk(false);
  if (Draw && FParentChart && symbols <= MaxSymbols) {
    canvas = FParentChart->GetCanvas();
    if (canvas) walk(true);
  }
  return columns;
}

void TPointFigureSeries::DrawPoints() {
  if (!FParentChart) return;
  CalcColumns(true);
}

void TPointFigureSeries::PrepareForGallery(bool Enabled) {
  TOHLCSeries::PrepareForGallery(Enabled);
  if (Enabled) return;
  for (TSeriesPointer* s : {FUp.get(), FDown.get()}) {
    s->Brush()->SetColor(clSilver);
    s->Pen()->SetColor(clGray);
  }
}

namespace PlotPointFigure {

namespace {
const std::string kPointFigure = "Point & Figure", kFinancial = "Financial";
}  // namespace

void Initialize() {
  // The test lets Initialize be called again without registering the class twice.
  if (!Chart::SeriesTypes().TypeOfSeriesClass(TPointFigureSeries::StaticClass()))
    Chart::AddSeriesType(TPointFigureSeries::StaticClass(), &kPointFigure, &kFinancial, 1);
}

void Finalize() { Chart::RemoveSeriesTypes({TPointFigureSeries::StaticClass()}); }

}  // namespace PlotPointFigure

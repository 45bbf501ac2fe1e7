// Box-plot series: statistics of the samples, outliers, the box, the median
// line and the whiskers, samples for the gallery and the registration.
#include "chart/extras/PlotBoxPlot.h"

#include <algorithm>

#include "chart/engine/Chart.h"
#include "chart/engine/PlotProcs.h"

// Turns a list of samples into one box with median line, whiskers and outlier symbols. Before each
// drawing BeforeDrawPoints refreshes the public statistics through RecalcStats, unless the
// application supplies its own. DrawPoint then compares each sample with the fences and draws only
// the outliers, and DrawBox adds the rest from the quartiles and whisker ends. The statistics must
// therefore be in place before any drawing or call of BoxRect. FVertical decides which axis
// carries the samples and which the position, so both orientations share the code.
KV_CLASS_IMPL(TCustomBoxSeries, TPointSeries) {
  using S = TCustomBoxSeries;
  c.Property("ExtrOut", &S::ExtrOut);
  c.Property("MedianPen", &S::MedianPen);
  c.Property("MildOut", &S::MildOut);
  c.Property("Position", &S::GetPosition, &S::SetPosition).Default(0.0);
  c.Property("SampleValues", &S::GetSampleValues);
  c.Property("WhiskerLength", &S::GetWhiskerLength, &S::SetWhiskerLength).Default(1.5);
  c.Property("WhiskerPen", &S::WhiskerPen);
  c.Property("UseCustomValues", &S::GetUseCustomValues, &S::SetUseCustomValues).Default(false);
  c.Editor("TBoxSeriesEditor");
}

TCustomBoxSeries::TCustomBoxSeries(TComponent* Owner) : TPointSeries(Owner) {
  // Both pens report changes through this one handler. It captures the series, which owns the
  // pens.
  const TPlotChangeEvent repaint = [this](TObject* Sender) { RepaintOnChange(Sender); };
  FWhiskerPen = std::make_unique<TChartPen>(repaint);
  FMedianPen = std::make_unique<TChartPen>(repaint);
  FMedianPen->SetWidth(1);
  FMedianPen->SetStyle(psDot);
  FMildOut = std::make_unique<TSeriesPointer>(this);
  FMildOut->SetStyle(TSeriesPointerStyle::psCircle);
  FExtrOut = std::make_unique<TSeriesPointer>(this);
  FExtrOut->SetStyle(TSeriesPointerStyle::psStar);
  MandatoryList()->SetName("Samples");
  NotMandatoryList()->SetName("");
  TSeriesPointer* box = Pointer();
  box->SetDraw3D(false);
  box->Pen()->SetWidth(1);
  box->PutHorizSize(15);
  box->PutVertSize(15);
  box->SetColor(clWhite);
  SingleTotalPoint = false;
  LimitToVisiblePoints = false;
}

TCustomBoxSeries::~TCustomBoxSeries() = default;

void TCustomBoxSeries::Init() {
  TPointSeries::Init();
  if (auto* marks = dynamic_cast<TSeriesMarks*>(Marks())) {
    marks->SetVisible(false);
    marks->SetArrowLength(0);
  }
}

void TCustomBoxSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const TCustomBoxSeries*>(Source)) {
    // Pens and symbols are copied by content, so each series keeps its own objects, still tied to
    // itself.
    FExtrOut->Assign(s->FExtrOut.get());
    FMedianPen->Assign(s->FMedianPen.get());
    FMildOut->Assign(s->FMildOut.get());
    FPosition = s->FPosition;
    FWhiskerLength = s->FWhiskerLength;
    FWhiskerPen->Assign(s->FWhiskerPen.get());
    FUseCustomValues = s->FUseCustomValues;
  }
  TPointSeries::Assign(Source);
}

void TCustomBoxSeries::SetParentChart(TSeriesChart* Value) {
  TPointSeries::SetParentChart(Value);
  // While the series is being destroyed only the base class hears of the change; the outlier
  // symbols are left alone.
  if (ComponentState.Contains(TComponentStateItem::csDestroying)) return;
  auto* panel = dynamic_cast<TCustomPlotPanel*>(Value);
  FMildOut->SetParent(panel);
  FExtrOut->SetParent(panel);
}

void TCustomBoxSeries::SetSampleValues(const TChartValueList* Value) {
  if (FVertical)
    SetYValues(Value);
  else
    SetXValues(Value);
}

// ---- statistics ----

namespace {

// The value at fraction P of the sorted samples, sample j standing at
// (j + 0.5) / N; before the first or after the last position it is that end.
double Percentile(const std::vector<double>& S, double P) {
  // S must be sorted and not empty, since the end cases index S[n - 1] and S[0].
  const size_t n = S.size();
  auto position = [n](size_t j) { return (static_cast<double>(j) + 0.5) / static_cast<double>(n); };
  size_t k = 0;
  while (k < n && position(k) < P) ++k;
  if (k == n) return S[n - 1];
  if (k == 0) return S[0];
  const double a = position(k - 1), d = position(k);
  // Linear interpolation between the two neighbours. For 1, 2, 3, 4 the positions are 0.125,
  // 0.375, 0.625 and 0.875, so P = 0.25 gives 1 + 1 * 0.125 / 0.25 = 1.5, and P = 0.75 gives 3.5.
  return S[k - 1] + (S[k] - S[k - 1]) * (P - a) / (d - a);
}

}  // namespace

bool TCustomBoxSeries::ComputeStatistics(std::vector<double> S, double WhiskerLength, TBoxStatistics& R) {
  const size_t n = S.size();
  if (n == 0) return false;
  // S is a copy taken by value, so sorting it leaves the order of the caller's samples as it was.
  std::sort(S.begin(), S.end());
  const size_t m = n / 2;
  R.MedianValue = n % 2 == 1 ? S[m] : (S[m - 1] + S[m]) / 2;
  R.LowerQuartile = Percentile(S, 0.25);
  R.UpperQuartile = Percentile(S, 0.75);
  const double iqr = R.UpperQuartile - R.LowerQuartile;
  // For 1, 2, 3, 4, 20 the quartiles are 1.75 and 8, so iqr is 6.25. With WhiskerLength 1.5 the
  // inner fences are -7.625 and 17.375 and the upper outer fence is 26.75. The whiskers then end
  // at 1 and 4, and 20 is a mild outlier.
  R.LowerInnerFence = R.LowerQuartile - WhiskerLength * iqr;
  R.UpperInnerFence = R.UpperQuartile + WhiskerLength * iqr;
  R.LowerOuterFence = R.LowerQuartile - 2 * WhiskerLength * iqr;
  R.UpperOuterFence = R.UpperQuartile + 2 * WhiskerLength * iqr;
  // The lower whisker ends at the first sample strictly above its fence; the
  // upper one takes a sample on its fence.
  R.LowerWhiskerEnd = S[std::min(m + 1, n - 1)];
  for (size_t i = 0; i <= m; ++i)
    if (S[i] > R.LowerInnerFence) {
      R.LowerWhiskerEnd = S[i];
      break;
    }
  R.UpperWhiskerEnd = S[m];
  // The samples are sorted, so the walk up from the middle can stop at the first one beyond the
  // fence.
  for (size_t i = m; i < n && S[i] <= R.UpperInnerFence; ++i) R.UpperWhiskerEnd = S[i];
  return true;
}

void TCustomBoxSeries::RecalcStats() {
  TChartValueList* samples = GetSampleValues();
  std::vector<double> values(static_cast<size_t>(samples->Count()));
  for (int32_t i = 0; i < samples->Count(); ++i) values[static_cast<size_t>(i)] = samples->GetValue(i);
  TBoxStatistics s;
  // Without samples the public statistics keep their former values.
  if (!ComputeStatistics(std::move(values), FWhiskerLength, s)) return;
  MedianValue = s.MedianValue;
  LowerQuartile = s.LowerQuartile;
  UpperQuartile = s.UpperQuartile;
  LowerInnerFence = s.LowerInnerFence;
  UpperInnerFence = s.UpperInnerFence;
  LowerOuterFence = s.LowerOuterFence;
  UpperOuterFence = s.UpperOuterFence;
  LowerWhiskerEnd = s.LowerWhiskerEnd;
  UpperWhiskerEnd = s.UpperWhiskerEnd;
}

void TCustomBoxSeries::BeforeDrawPoints() {
  TPointSeries::BeforeDrawPoints();
  // DrawPoint reads the fences, so this has to happen before the points are drawn. With
  // UseCustomValues on, the application's figures are left untouched.
  if (!FUseCustomValues && Count() > 0) RecalcStats();
}

// ---- drawing ----

int32_t TCustomBoxSeries::PositionPixel() const {
  // Position and samples lie on opposite axes: a vertical box has its position on X and its
  // samples on Y, a horizontal one the reverse. ValuePixel is the counterpart.
  return FVertical ? XValueToPixel(FPosition) : YValueToPixel(FPosition);
}

int32_t TCustomBoxSeries::ValuePixel(double Value) const {
  return FVertical ? YValueToPixel(Value) : XValueToPixel(Value);
}

void TCustomBoxSeries::DrawPoint(int32_t Index) {
  const double v = MandatoryValue(Index);
  // A sample exactly on an inner fence is no outlier and gets no symbol.
  if (v >= LowerInnerFence && v <= UpperInnerFence) return;
  // A sample on an outer fence still counts as mild; anything farther out takes the extreme
  // symbol. With the upper fences at 17.375 and 26.75, 20 is mild and 27 extreme.
  const bool mild = (v >= LowerOuterFence && v <= LowerInnerFence) || (v >= UpperInnerFence && v <= UpperOuterFence);
  TSeriesPointer* symbol = mild ? FMildOut.get() : FExtrOut.get();
  if (!symbol->GetVisible() || !FParentChart) return;
  const TColor colour = ValueColor(Index);
  const int32_t p = PositionPixel(), q = ValuePixel(v);
  symbol->PrepareCanvas(*FParentChart->GetCanvas(), colour);
  if (FVertical)
    symbol->DrawOnChart(p, q, colour, symbol->GetStyle());
  else
    symbol->DrawOnChart(q, p, colour, symbol->GetStyle());
}

TRect TCustomBoxSeries::BoxRect() const {
  // The horizontal size of the pointer is half the box's width across its axis, for horizontal
  // boxes too.
  const int32_t h = Pointer()->GetHorizSize();
  const int32_t c = PositionPixel();
  const int32_t upper = ValuePixel(UpperQuartile), lower = ValuePixel(LowerQuartile);
  // Across the box from c - h to c + h; along it between the quartiles,
  // whichever way the axes run.
  if (FVertical) return TRect(c - h, std::min(upper, lower), c + h, std::max(upper, lower));
  return TRect(std::min(upper, lower), c - h, std::max(upper, lower), c + h);
}

void TCustomBoxSeries::DrawPoints() {
  if (Count() == 0 || !FParentChart) return;
  // The qualified call passes over any DrawPoints of TPointSeries, since the pointer here shapes
  // the box and not the single samples. The outliers come first, the box on top.
  TChartSeries::DrawPoints();
  DrawBox();
}

void TCustomBoxSeries::DrawBox() {
  TCanvas3D& c = *FParentChart->GetCanvas();
  const bool is3D = FParentChart->GetView3D();
  const TRect r = BoxRect();
  const int32_t h = Pointer()->GetHorizSize();
  TSeriesPointer* box = Pointer();
  if (box->GetVisible()) {
    box->PrepareCanvas(c, box->GetColor());
    // The sizes passed are half sizes. With h = 15 and the position at pixel 100, r.Left is 85, so
    // the pointer gets 99 as its centre and 14 as its half width.
    if (FVertical)
      box->DrawPointer(c, is3D, r.Left + h - 1, r.Top + (r.Bottom - r.Top) / 2, h - 1, (r.Bottom - r.Top) / 2 - 1,
                       box->GetColor(), box->GetStyle());
    else
      box->DrawPointer(c, is3D, r.Left + (r.Right - r.Left) / 2, r.Top + h - 1, (r.Right - r.Left) / 2 - 1, h - 1,
                       box->GetColor(), box->GetStyle());
  }
  // A0 and A1 are the ends of the line, At is its fixed coordinate on the other axis, and Z
  // matters only in 3-D.
  auto line = [&](bool AcrossBox, int32_t A0, int32_t A1, int32_t At, int32_t Z) {
    // AcrossBox: a line across the box's axis (horizontal for a vertical box).
    const bool horizontal = AcrossBox == FVertical;
    if (is3D) {
      if (horizontal)
        c.HorizLine3D(A0, A1, At, Z);
      else
        c.VertLine3D(At, A0, A1, Z);
    } else if (horizontal) {
      c.HorizLine(A0, A1, At);
    } else {
      c.VertLine(At, A0, A1);
    }
  };
  const int32_t lo = FVertical ? r.Left : r.Top, hi = FVertical ? r.Right : r.Bottom;
  if (FMedianPen->GetVisible()) {
    c.Brush->SetStyle(bsClear);
    c.UsePen(*FMedianPen);
    line(true, lo, hi, ValuePixel(MedianValue), StartZ);
  }
  if (FWhiskerPen->GetVisible()) {
    c.UsePen(*FWhiskerPen);
    // For a box drawn with depth the whiskers sit at its middle; for a flat or hidden one they lie
    // in the front plane with the median line.
    const int32_t z = box->GetVisible() && is3D && box->GetDraw3D() ? MiddleZ : StartZ;
    const int32_t x0 = (lo + hi) / 2;
    // Each whisker is a stem from the quartile to its end, closed by a cap as wide as the box.
    for (const auto& [quartile, end] : {std::pair{LowerQuartile, LowerWhiskerEnd}, std::pair{UpperQuartile, UpperWhiskerEnd}}) {
      const int32_t e = ValuePixel(end);
      line(false, ValuePixel(quartile), e, x0, z);
      line(true, x0 - h, x0 + h, e, z);
    }
  }
}

void TCustomBoxSeries::PaintMark(int32_t Index, const std::string& Text, TSeriesMarkPosition& Position) {
  const int32_t p = PositionPixel();
  if (FVertical) {
    // The mark is centred on the box's position, whatever its sample's own place on that axis.
    // This must precede the base call, which receives the changed Position.
    Position.TopLeft.X = p - Position.Width / 2;
    Position.ArrowTip.X = Position.ArrowTail.X = p;
  } else {
    Position.TopLeft.Y = p - Position.Height / 2;
    Position.ArrowTip.Y = Position.ArrowTail.Y = p;
  }
  TPointSeries::PaintMark(Index, Text, Position);
}

// ---- samples and gallery ----

int32_t TCustomBoxSeries::AddSampleValues(int32_t N, bool /*OnlyMandatory*/) {
  const int32_t k = (FParentChart ? FParentChart->GetSeriesList().Count() : 0) + 1;
  const double d = k * (RandomValue(10) + 3);
  const int32_t before = Count();
  // For N = 10 this adds -d, then 0.2d to 0.8d, then 2d: nine values, one fewer than N. With the
  // default whisker length the inner fences fall at -0.4d and 1.4d, so both end values show as
  // mild outliers.
  Add(-d);
  for (int32_t e = 2; e <= N - 2; ++e) Add(d * e / N);
  Add(2 * d);
  return Count() - before;
}

void TCustomBoxSeries::PrepareForGallery(bool Enabled) {
  TPointSeries::PrepareForGallery(Enabled);
  if (FParentChart) {
    const TChartSeriesList& list = FParentChart->GetSeriesList();
    // Every box series of the chart is renumbered, not just this one, so the boxes stand side by
    // side at 1, 2, 3 and so on. Repeated calls give the same places.
    for (int32_t i = 0; i < list.Count(); ++i)
      if (auto* b = dynamic_cast<TCustomBoxSeries*>(list.GetSeries(i))) b->FPosition = i + 1;
  }
  Pointer()->PutHorizSize(12);
  FMildOut->PutHorizSize(3);
  FExtrOut->PutVertSize(3);
  FillSampleValues(NumSampleValues());
}

// ============================================================================
// The two forms
// ============================================================================

KV_CLASS_IMPL(TBoxSeries, TCustomBoxSeries) {}

KV_CLASS_IMPL(THorizBoxSeries, TCustomBoxSeries) {}

THorizBoxSeries::THorizBoxSeries(TComponent* Owner) : TCustomBoxSeries(Owner) {
  SetHorizontal();
  FVertical = false;
  // The base constructor named the lists before SetHorizontal ran, so the names are set again for
  // the lists that now hold these roles.
  MandatoryList()->SetName("Samples");
  NotMandatoryList()->SetName("");
}

namespace PlotBoxPlot {

namespace {
const std::string kBoxPlot = "BoxPlot", kHorizBoxPlot = "Horizontal\rBoxPlot", kStats = "Stats";
}  // namespace

void Initialize() {
  Chart::AddSeriesType(TBoxSeries::StaticClass(), &kBoxPlot, &kStats, 2);
  Chart::AddSeriesType(THorizBoxSeries::StaticClass(), &kHorizBoxPlot, &kStats, 2);
}

void Finalize() { Chart::RemoveSeriesTypes({TBoxSeries::StaticClass(), THorizBoxSeries::StaticClass()}); }

}  // namespace PlotBoxPlot

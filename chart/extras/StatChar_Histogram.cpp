// The histogram series: touching bars laid out point after point, their step
// outline, the dividers between neighbours, margins and the hit test.
#include <algorithm>

#include "chart/engine/PlotProcs.h"
#include "chart/extras/StatChar.h"

// Draws a line series as touching bars, where a bar reaches from the base of the value axis to its
// point. CalcBarBounds works out one rectangle and leaves its closing edge in FEdge, which the
// following call takes as the opening edge. Bars therefore have to be computed in display order,
// starting with the first displayed one; drawing and hit testing both depend on this. DrawPoint
// lays fill, outline and divider over each other in that order. The horizontal series swaps the
// axes by overriding the layout and keeps the other steps.
KV_CLASS_IMPL(THistogramSeries, TCustomLineSeries) {
  c.Property("Brush", &THistogramSeries::Brush);
  c.Property("Pen", &THistogramSeries::Pen);
  using S = THistogramSeries;
  c.Property("LinePen", &S::Pen);
  c.Property("LinesPen", &S::LinesPen);
  c.Property("Transparency", &S::GetTransparency, &S::SetTransparency).Default(0);
  c.Editor("THistogramSeriesEditor");
}

THistogramSeries::THistogramSeries(TComponent* Owner) : TCustomLineSeries(Owner) {
  // The callback captures this, which holds because the series owns the pen and the pen goes away
  // with it.
  FLinesPen = std::make_unique<TChartHiddenPen>([this](TObject* Sender) { RepaintOnChange(Sender); });
}

THistogramSeries::~THistogramSeries() = default;

void THistogramSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const THistogramSeries*>(Source)) {
    FLinesPen->Assign(s->FLinesPen.get());
    // Written straight to the field, so copying does not go through the setter and its Repaint.
    FTransparency = s->FTransparency;
  }
  TCustomLineSeries::Assign(Source);
}

void THistogramSeries::SetTransparency(TPlotTransparency Value) {
  if (FTransparency == Value) return;
  FTransparency = Value;
  Repaint();
}

TCanvas3D& THistogramSeries::ChartCanvas() const {
  TCanvas3D* c = FParentChart ? FParentChart->GetCanvas() : nullptr;
  if (!c) throw ChartException(PlotConst::MsgNoParentChart);
  return *c;
}

// Shares the axis length among the points of a page, or all points when there is no paging, and
// halves it. Both divisions round down: 400 pixels for 7 points give 57, then 28. Without points
// or axis the result is 0.
int32_t THistogramSeries::HalfWidth() const {
  const TChartAxis* axis = AlongAxis();
  int32_t n = FParentChart ? FParentChart->GetMaxPointsPerPage() : 0;
  if (n == 0) n = Count();
  if (n < 1 || !axis) return 0;
  return (axis->AxisLength / n) / 2;
}

// ---- layout ----

void THistogramSeries::CalcBarBounds(int32_t Index, TRect& Rect) {
  const int32_t w = HalfWidth();
  int32_t n = FParentChart ? FParentChart->GetMaxPointsPerPage() : 0;
  if (n == 0) n = Count();
  if (n < 1) {
    Rect = TRect(0, 0, 0, 0);
    return;
  }
  const bool forward = DrawValuesForward();
  const int32_t x = XValueToPixel(GetXValue(Index));
  if (Index == FirstDisplayedIndex()) {
    // With half width 20 and x = 100 the first bar gets Left 81 and Right 121, and FEdge becomes
    // 120. A next bar at x = 140 then runs from 120 to 161. The two share pixel column 120, and
    // uneven point distances leave no gap.
    Rect.Left = x - w + 1;
    Rect.Right = x + w + 1;
    // Drawn backwards, the bar opens at its right side, so Left is the larger number. Filling and
    // hit testing normalise the rectangle for this reason.
    if (!forward) std::swap(Rect.Left, Rect.Right);
  } else {
    Rect.Left = FEdge;
    Rect.Right = forward ? x + w + 1 : x - w - 1;
  }
  FEdge = Rect.Right - 1;
  Rect.Top = YValueToPixel(GetYValue(Index));
  const TChartAxis* vert = GetVertAxisRef();
  // Without a vertical axis there is no base to stand on, and the bar collapses to zero height.
  Rect.Bottom = vert ? (vert->GetInverted() ? vert->StartPixel : vert->EndPixel) : Rect.Top;
}

bool THistogramSeries::IsLastDisplayed(int32_t Index) const {
  return DrawValuesForward() ? Index == LastValueIndex : Index == FirstValueIndex;
}

// Does no range check: callers must not pass the first displayed index, which has no predecessor
// on screen.
int32_t THistogramSeries::PreviousDisplayed(int32_t Index) const {
  return DrawValuesForward() ? Index - 1 : Index + 1;
}

void THistogramSeries::FindVisibleRange() {
  TCustomLineSeries::FindVisibleRange();
  // Bars cut by the chart's edges are drawn too.
  if (FirstValueIndex > 0) --FirstValueIndex;
  // With 10 points and 3 to 6 visible, the range grows to 2 to 7. The test for >= 0 keeps an empty
  // range, marked by -1, from turning into a valid index.
  if (LastValueIndex >= 0 && LastValueIndex < Count() - 1) ++LastValueIndex;
}

// Upright bars stick out half a width beyond their first and last points, so both sides need that
// room, plus the outline's width on the right. A hidden pen counts as 0.
void THistogramSeries::CalcHorizMargins(int32_t& Left, int32_t& Right) {
  const int32_t pen = Pen()->GetVisible() ? Pen()->GetWidth() : 0;
  if (Vertical()) {
    const int32_t w = HalfWidth();
    Left = w;
    Right = w + pen;
  } else {
    Left = 0;
    Right = pen;
  }
}

// The counterpart of CalcHorizMargins: for upright bars only the outline at the top needs room,
// while horizontal bars need the half width here.
void THistogramSeries::CalcVerticalMargins(int32_t& Top, int32_t& Bottom) {
  const int32_t pen = Pen()->GetVisible() ? Pen()->GetWidth() : 0;
  if (Vertical()) {
    Top = pen;
    Bottom = 0;
  } else {
    const int32_t w = HalfWidth();
    Top = w;
    Bottom = w + pen;
  }
}

// ---- drawing ----

void THistogramSeries::DrawPoint(int32_t Index) {
  TRect r;
  // Runs even if nothing visible is drawn for this bar, because the next one needs the FEdge it
  // leaves.
  CalcBarBounds(Index, r);
  TCanvas3D& c = ChartCanvas();
  const bool is3D = Chart3D();
  c.Pen->SetStyle(psClear);
  if (Brush()->GetStyle() != bsClear) {
    c.UseBrushColor(*Brush(), ValueColor(Index));
    TRect fill = r;
    const TChartAxis* vert = GetVertAxisRef();
    // On an inverted axis Top is the larger row and becomes the exclusive bottom once normalised.
    // With Top 80 and Bottom 20 the fill would end at row 79; the increment takes in row 80.
    if (Vertical() && vert && vert->GetInverted()) ++fill.Top;
    fill = NormalizeRect(fill);
    // Lives until the end of this block, so transparency covers the fill but not the outline and
    // divider drawn afterwards.
    const TBlendScope blend(c, is3D ? c.RectTo2D(fill, MiddleZ) : fill, FTransparency);
    if (is3D)
      c.RectAtDepth(TRect(fill.Left, fill.Top, fill.Right - 1, fill.Bottom), MiddleZ);
    else
      c.FillRect(fill);
  }
  if (Pen()->GetVisible()) DrawOutline(c, Index, r);
  if (Index >= 1 && Index != FirstDisplayedIndex() && FLinesPen->GetVisible()) DrawDivider(c, Index, r);
}

namespace {

// The step joins the previous bar's edge at its corner pixel, which the
// next bar's fill has covered: lines leave out their end point, so the step
// ends one pixel beyond it.
int32_t Beyond(int32_t From, int32_t To) { return To > From ? To + 1 : To < From ? To - 1 : To; }

}  // namespace

// Draws the outline of the whole staircase piece by piece. The first bar brings the side rising
// from the base, later bars only the step from their predecessor's value, and the last one the
// closing side. The base itself gets no line. For a step from row 50 to a previous top at 80,
// Beyond gives 81, so row 80 is still painted.
void THistogramSeries::DrawOutline(TCanvas3D& C, int32_t Index, const TRect& R) {
  C.UsePen(*Pen());
  C.SetBackMode(TRANSPARENT);
  const bool is3D = Chart3D();
  auto horiz = [&](int32_t X0, int32_t X1, int32_t Y) {
    if (is3D)
      C.HorizLine3D(X0, X1, Y, MiddleZ);
    else
      C.HorizLine(X0, X1, Y);
  };
  auto vert = [&](int32_t X, int32_t Y0, int32_t Y1) {
    if (is3D)
      C.VertLine3D(X, Y0, Y1, MiddleZ);
    else
      C.VertLine(X, Y0, Y1);
  };
  const bool first = Index == FirstDisplayedIndex();
  if (Vertical()) {
    if (first)
      vert(R.Left, R.Bottom, R.Top);
    else
      vert(R.Left, R.Top, Beyond(R.Top, YValueToPixel(GetYValue(PreviousDisplayed(Index)))));
    horiz(R.Left, R.Right, R.Top);
    // Right is exclusive, so the bar's last column lies one pixel before it.
    if (IsLastDisplayed(Index)) vert(R.Right - 1, R.Top, R.Bottom);
  } else {
    if (first)
      horiz(R.Left, R.Right, R.Bottom - 1);
    else
      horiz(Beyond(R.Right, XValueToPixel(GetXValue(PreviousDisplayed(Index)))), R.Right, R.Bottom - 1);
    vert(R.Right - Pen()->GetWidth(), R.Top, R.Bottom);
    if (IsLastDisplayed(Index)) horiz(R.Left, R.Right, R.Top);
  }
}

// A divider at the bar's leading edge, from the base up to the lower of the
// two neighbouring bars.
void THistogramSeries::DrawDivider(TCanvas3D& C, int32_t Index, const TRect& R) {
  C.UsePen(*FLinesPen);
  C.SetBackMode(TRANSPARENT);
  const bool is3D = Chart3D();
  // When the outline is hidden, the divider stops one pixel earlier, since no top line is there to
  // meet it.
  const int32_t shorten = Pen()->GetVisible() ? 0 : 1;
  const int32_t prev = PreviousDisplayed(Index);
  if (Vertical()) {
    const TChartAxis* axis = GetVertAxisRef();
    const bool inverted = axis && axis->GetInverted();
    const int32_t prevY = YValueToPixel(GetYValue(prev));
    // Rows grow downwards, so the larger one belongs to the lower bar: tops at 40 and 60 give 60,
    // or 61 without an outline. An inverted axis turns the comparison round.
    const int32_t end = inverted ? std::min(R.Top, prevY) - shorten : std::max(R.Top, prevY) + shorten;
    if (is3D)
      C.VertLine3D(R.Left, R.Bottom, end, MiddleZ);
    else
      C.VertLine(R.Left, R.Bottom, end);
  } else {
    const TChartAxis* axis = GetHorizAxisRef();
    const bool inverted = axis && axis->GetInverted();
    const int32_t prevX = XValueToPixel(GetXValue(prev));
    const int32_t end = inverted ? std::max(R.Right, prevX) + shorten : std::min(R.Right, prevX) - shorten;
    if (is3D)
      C.HorizLine3D(R.Left, end, R.Bottom, MiddleZ);
    else
      C.HorizLine(R.Left, end, R.Bottom);
  }
}

int32_t THistogramSeries::PointAtPixel(int32_t X, int32_t Y) {
  if (!FParentChart || FirstValueIndex < 0) return -1;
  // X and Y are changed in place to coordinates at the depth where the bars are drawn.
  if (Chart3D()) ChartCanvas().ScreenTo3D(X, Y, MiddleZ);
  const bool forward = DrawValuesForward();
  const int32_t first = forward ? FirstValueIndex : LastValueIndex;
  const int32_t step = forward ? 1 : -1;
  // Always walks from the first displayed bar, because a bar's opening edge is known only after
  // its predecessor was computed. A direct jump to one index would use a stale FEdge.
  for (int32_t i = first; i >= FirstValueIndex && i <= LastValueIndex; i += step) {
    TRect r;
    CalcBarBounds(i, r);
    if (PointInRectXY(NormalizeRect(r), X, Y)) return i;
  }
  return -1;
}

// ---- gallery ----

void THistogramSeries::ListGalleryVariants(const std::function<void(const std::string&)>& Callback) const {
  TCustomLineSeries::ListGalleryVariants(Callback);
  for (const char* v : {"Hollow", "No Border", "Lines", "Transparency"}) Callback(v);
}

// Works on the series passed in, not on this one, and ignores other types. The case numbers follow
// the order in ListGalleryVariants, counted after one entry from the base class.
void THistogramSeries::ApplyGalleryVariant(TChartSeries* Series, int32_t Index) {
  auto* s = dynamic_cast<THistogramSeries*>(Series);
  if (!s) return;
  switch (Index) {
    case 1: s->Brush()->SetStyle(bsClear); break;
    case 2: s->Pen()->SetVisible(false); break;
    case 3: s->LinesPen()->SetVisible(true); break;
    case 4: s->SetTransparency(30); break;
    default: TCustomLineSeries::ApplyGalleryVariant(Series, Index); break;
  }
}

// ============================================================================
// THorizHistogramSeries
// ============================================================================

KV_CLASS_IMPL(THorizHistogramSeries, THistogramSeries) {}

THorizHistogramSeries::THorizHistogramSeries(TComponent* Owner) : THistogramSeries(Owner) {
  SetHorizontal();
  // Bars now follow each other along Y, so the points have to be sorted by Y for neighbouring
  // indexes to be neighbouring bars.
  XValues()->SetOrder(loNone);
  YValues()->SetOrder(loAscending);
}

void THorizHistogramSeries::CalcBarBounds(int32_t Index, TRect& Rect) {
  const int32_t w = HalfWidth();
  int32_t n = FParentChart ? FParentChart->GetMaxPointsPerPage() : 0;
  if (n == 0) n = Count();
  if (n < 1) {
    Rect = TRect(0, 0, 0, 0);
    return;
  }
  const int32_t y = YValueToPixel(GetYValue(Index));
  if (Index == FirstDisplayedIndex()) {
    // With y = 100 and half width 20 the first bar spans 81 to 121 and FEdge is 82. The next, at y
    // = 60, spans 40 to 82, so both cover row 81. Bars are stacked upwards, hence Bottom is the
    // edge taken over.
    Rect.Top = y - w + 1;
    Rect.Bottom = y + w + 1;
  } else {
    Rect.Bottom = FEdge;
    Rect.Top = y - w;
  }
  FEdge = Rect.Top + 1;
  // One past the value's pixel, as the right edge is exclusive.
  Rect.Right = XValueToPixel(GetXValue(Index)) + 1;
  const TChartAxis* horiz = GetHorizAxisRef();
  Rect.Left = horiz ? (horiz->GetInverted() ? horiz->EndPixel : horiz->StartPixel) : Rect.Right;
}

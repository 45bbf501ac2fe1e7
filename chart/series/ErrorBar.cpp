// Error series (error marks on bars or alone) and the high-low series.
#include "chart/series/ErrorBar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart/engine/Chart.h"
#include "chart/engine/PlotProcs.h"

namespace {

// Drawing code gets its canvas here and need not test for null: a series without a chart, or a
// chart without a canvas, ends in an exception.
TCanvas3D& CanvasOf(TSeriesChart* Chart) {
  TCanvas3D* c = Chart ? Chart->GetCanvas() : nullptr;
  if (!c) throw ChartException(PlotConst::MsgNoParentChart);
  return *c;
}

// Z matters in the 3D view alone; the flat view ignores it.
void StrokeLine(TCanvas3D& C, bool Is3D, int32_t Z, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1) {
  if (Is3D)
    C.LineAtDepth(X0, Y0, X1, Y1, Z);
  else
    C.Line(X0, Y0, X1, Y1);
}

}  // namespace

// ============================================================================
// TCustomErrorSeries
// ============================================================================

KV_CLASS_IMPL(TCustomErrorSeries, TBarSeries) {
  c.Editor("TErrorSeriesEditor");
  using S = TCustomErrorSeries;
  c.Property("ErrorPen", &S::ErrorPen);
  c.Property("ErrorValues", &S::ErrorValues);
  c.Property("ErrorWidth", &S::GetErrorWidth, &S::SetErrorWidth).Default(100);
  c.Property("ErrorWidthUnits", &S::GetErrorWidthUnits, &S::SetErrorWidthUnits)
      .Names({"ewuPercent", "ewuPixels"})
      .Default(ewuPercent);
}

TCustomErrorSeries::TCustomErrorSeries(TComponent* Owner) : TBarSeries(Owner) {
  // A change made directly on the pen goes to RepaintOnChange.
  FErrorPen = std::make_unique<TChartPen>([this](TObject* Sender) { RepaintOnChange(Sender); });
  // The list is created with this series as its parent. AppendPoint then fills it from TempValue,
  // as AddXYError relies on.
  FErrorValues = new TChartValueList(this, "StdError");
}

TCustomErrorSeries::~TCustomErrorSeries() = default;

void TCustomErrorSeries::Init() {
  TBarSeries::Init();
  if (auto* marks = dynamic_cast<TSeriesMarks*>(Marks())) marks->SetVisible(false);
}

// The style and the widths go straight into the fields, without the repaint of their setters.
// DrawBar is not copied in this block, since it belongs to the class and not to the settings. A
// source of another class skips the block and is left to the bar series.
void TCustomErrorSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const TCustomErrorSeries*>(Source)) {
    SetErrorPen(s->FErrorPen.get());
    FErrorStyle = s->FErrorStyle;
    FErrorWidth = s->FErrorWidth;
    FErrorWidthUnits = s->FErrorWidthUnits;
  }
  TBarSeries::Assign(Source);
}

// Without bars the error mark is all there is to see, so pen colour and series colour are kept
// equal from both sides, here and in SetSeriesColor. The base version is called by name because
// this class's own SetSeriesColor would write the colour back to the pen.
void TCustomErrorSeries::SetErrorPen(const TChartPen* Value) {
  FErrorPen->Assign(Value);
  if (!DrawBar) TBarSeries::SetSeriesColor(FErrorPen->GetColor());
}

void TCustomErrorSeries::SetSeriesColor(TColor Value) {
  TBarSeries::SetSeriesColor(Value);
  if (!DrawBar) FErrorPen->SetColor(Value);
}

void TCustomErrorSeries::SetErrorStyle(TErrorSeriesStyle Value) {
  if (FErrorStyle == Value) return;
  FErrorStyle = Value;
  Repaint();
}

void TCustomErrorSeries::SetErrorWidthUnits(TErrorWidthUnits Value) {
  if (FErrorWidthUnits == Value) return;
  FErrorWidthUnits = Value;
  Repaint();
}

void TCustomErrorSeries::SetErrorValues(const TChartValueList* Value) {
  AssignValueList(FErrorValues, Value);
}

// The error goes into TempValue before AppendPoint, which picks it up with the new point. Its sign
// is stored as given; drawing and axis range take the magnitude.
int32_t TCustomErrorSeries::AddXYError(double X, double Y, double Error, const std::string& Label, TColor Colour) {
  FErrorValues->TempValue = Error;
  return AppendPoint(X, Y, Label, Colour);
}

// ---- drawing ----

void TCustomErrorSeries::PrepareErrorPen(int32_t ValueIndex) {
  TCanvas3D& c = CanvasOf(FParentChart);
  // Index -1 means no particular point. Beside a bar the pen keeps its own colour, while a mark
  // that stands alone takes the colour of its point.
  if (ValueIndex == -1 || DrawBar)
    c.UsePen(*FErrorPen);
  else
    c.UsePenColor(*FErrorPen, ValueColor(ValueIndex));
  // Leaves the gaps of a dashed pen unpainted, so that the bar behind shows through.
  c.SetBackMode(TRANSPARENT);
}

// A width of 0 means the full width of the current bar in either unit, so it is tested first.
// Otherwise 50 percent of a bar 30 pixels wide gives 15, and in pixel units the number is taken as
// it stands. BarBounds must already describe the bar being drawn.
int32_t TCustomErrorSeries::WhiskerWidth() const {
  if (FErrorWidth == 0) return BarBounds.Right - BarBounds.Left;
  if (FErrorWidthUnits == ewuPercent) return PlotCanvas::RoundToPixel(FErrorWidth * BarWidth * 0.01);
  return FErrorWidth;
}

// Paints the bar if there is one, then turns the error into pixel distances and hands them to
// DrawError. An error of 0 or a hidden pen leaves just the bar.
void TCustomErrorSeries::PaintBar(int32_t ValueIndex, int32_t StartPos, int32_t EndPos) {
  if (DrawBar) TBarSeries::PaintBar(ValueIndex, StartPos, EndPos);
  const double e = std::fabs(FErrorValues->GetValue(ValueIndex));
  if (!FErrorPen->GetVisible() || e == 0) return;
  const int32_t w = WhiskerWidth();
  const double y = GetYValue(ValueIndex);
  int32_t y0 = YValueToPixel(y);
  int32_t up, down;
  if (IsHorizontalStyle()) {
    // The horizontal style takes the full size of the error on its axis, where the vertical branch
    // halves it.
    up = down = GetHorizAxisRef()->CalcSizeValue(e);
  } else {
    // Both strokes of essTopBottom end at the pixels of Y -/+ e/2. A lone top
    // stroke ends at Y + e/2 (upwards) and a bottom one at Y - e/2, instead
    // of the other way round.
    down = y0 - YValueToPixel(y - e / 2);
    if (FErrorStyle == essTop)
      up = y0 - YValueToPixel(y + e / 2);
    else if (FErrorStyle == essBottom)
      up = YValueToPixel(y - e / 2) - y0;
    else
      up = YValueToPixel(y + e / 2) - y0;
  }
  // Turns the top stroke of a bar below the origin downwards, so that it points away from the
  // origin as the bar does. LargestY and SmallestY follow the same idea with y - e for negative
  // values.
  if (DrawBar && y < FYOrigin) up = -up;
  PrepareErrorPen(ValueIndex);
  // Up and down are distances by now, so moving y0 shifts the whole mark and keeps its length. In
  // a stack of 100 percent it stands on the 100 line.
  if (FMultiBar == mbStacked100) {
    y0 = YValueToPixel(100);
  } else if (DrawBar && (FMultiBar == mbStacked || FMultiBar == mbSelfStack)) {
    // A stacked bar ends above the bars below it: its mark stands on that end.
    y0 = PointPixelY(ValueIndex);
  }
  DrawError((BarBounds.Left + BarBounds.Right) / 2, y0, Chart3D(), down, up, w);
}

// Works in pixels alone and selects no pen, so PrepareErrorPen has to run first, from PaintBar or
// from PrepareLegendCanvas. Each stroke is a stem from (X, Y) to T with a cap across its end, half
// of W to either side; an odd width of 15 gives 7 and 7. Down counts for essTopBottom alone.
void TCustomErrorSeries::DrawError(int32_t X, int32_t Y, bool Is3D, int32_t Down, int32_t Up, int32_t W) {
  TCanvas3D& c = CanvasOf(FParentChart);
  const int32_t h = W / 2;
  const auto horizontal = [&](int32_t T) {
    StrokeLine(c, Is3D, MiddleZ, X, Y, T, Y);
    StrokeLine(c, Is3D, MiddleZ, T, Y - h, T, Y + h);
  };
  const auto vertical = [&](int32_t T) {
    StrokeLine(c, Is3D, MiddleZ, X, Y, X, T);
    StrokeLine(c, Is3D, MiddleZ, X - h, T, X + h, T);
  };
  switch (FErrorStyle) {
    case essLeft: horizontal(X - Up); break;
    case essRight: horizontal(X + Up); break;
    case essLeftRight:
      horizontal(X - Up);
      horizontal(X + Up);
      break;
    case essTop: vertical(Y - Up); break;
    case essBottom: vertical(Y + Up); break;
    case essTopBottom:
      vertical(Y - Down);
      vertical(Y + Up);
      break;
  }
}

// ---- margins, extremes, legend ----

void TCustomErrorSeries::CalcHorizMargins(int32_t& Left, int32_t& Right) {
  // The bar series sets its margins first; the pen width is then a lower limit on the sides where
  // a cap stands, so a thick cap at the edge is not cut off.
  TBarSeries::CalcHorizMargins(Left, Right);
  const int32_t w = FErrorPen->GetWidth();
  if (FErrorStyle == essLeft || FErrorStyle == essLeftRight) Left = std::max(Left, w);
  if (FErrorStyle == essRight || FErrorStyle == essLeftRight) Right = std::max(Right, w);
}

void TCustomErrorSeries::CalcVerticalMargins(int32_t& Top, int32_t& Bottom) {
  TBarSeries::CalcVerticalMargins(Top, Bottom);
  const int32_t w = FErrorPen->GetWidth();
  if (FErrorStyle == essTop || FErrorStyle == essTopBottom) Top = std::max(Top, w);
  if (FErrorStyle == essBottom || FErrorStyle == essTopBottom) Bottom = std::max(Bottom, w);
}

// The error widens the axis by its magnitude, whatever its sign: the drawing
// uses |error| too.
double TCustomErrorSeries::LargestY() {
  // For a mark alone this 0 is just the result of an empty series: the first point replaces it in
  // the loop, so a range from 50 to 60 is not stretched down to 0. With bars the range of the bar
  // series is the start.
  double r = DrawBar ? TBarSeries::LargestY() : 0;
  for (int32_t i = 0; i < Count(); ++i) {
    const double y = GetYValue(i), e = std::fabs(FErrorValues->GetValue(i));
    // A bar carries its error away from zero: -5 with an error of 2 reaches -7. A mark alone
    // reaches to both sides, so its upper end is -3.
    const double v = DrawBar ? (y >= 0 ? y + e : y - e) : y + e;
    r = (!DrawBar && i == 0) ? v : std::max(r, v);
  }
  return r;
}

double TCustomErrorSeries::SmallestY() {
  double r = DrawBar ? TBarSeries::SmallestY() : 0;
  for (int32_t i = 0; i < Count(); ++i) {
    const double y = GetYValue(i), e = std::fabs(FErrorValues->GetValue(i));
    // The lower end: for 5 with an error of 2 a mark alone reaches down to 3, while a bar reaches
    // up to 7 and leaves the minimum to the other values.
    const double v = DrawBar ? (y >= 0 ? y + e : y - e) : y - e;
    r = (!DrawBar && i == 0) ? v : std::min(r, v);
  }
  return r;
}

void TCustomErrorSeries::PrepareLegendCanvas(int32_t Item, TColor& /*BackColor*/, TBrushStyle& /*BrushStyle*/) {
  PrepareErrorPen(Item);
}

// Drawn flat even in a 3D chart, with the pen that PrepareLegendCanvas has selected. Both
// distances are positive here, so in essTopBottom the first stroke goes up and the second down.
void TCustomErrorSeries::PaintLegendSymbol(int32_t /*Item*/, const TRect& Rect) {
  // Strokes of half the rectangle's height (or width): inside the symbol.
  const int32_t half = IsHorizontalStyle() ? (Rect.Right - Rect.Left) / 2 : (Rect.Bottom - Rect.Top) / 2;
  DrawError((Rect.Left + Rect.Right) / 2, (Rect.Top + Rect.Bottom) / 2, false, half, half, Rect.Right - Rect.Left);
}

// ---- samples and gallery ----

int32_t TCustomErrorSeries::AddSampleValues(int32_t N, bool /*OnlyMandatory*/) {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  CalcRandomBounds(N, minX, maxX, minY, maxY);
  // N points have N - 1 gaps, so the last one lands on maxX; a single point must not divide by 0.
  const double step = N > 1 ? (maxX - minX) / (N - 1) : maxX - minX;
  const double span = maxY - minY;
  double x = minX;
  int32_t last = -1;
  for (int32_t i = 0; i < N; ++i) {
    // The span is limited to the range of int32_t before the cast, because converting a larger
    // double is undefined.
    const double y = RandomValue(static_cast<int32_t>(std::clamp(std::nearbyint(span), 0.0, 2147483647.0)));
    // The error is at most about a twentieth of the span, which keeps the marks small beside the
    // values.
    last = AddXYError(x, y, span / (20 + RandomValue(4)));
    x += step;
  }
  return last;
}

void TCustomErrorSeries::PrepareForGallery(bool Enabled) {
  TBarSeries::PrepareForGallery(Enabled);
  // The pen comes first and the series colour second: with bars the marks stay red on blue bars,
  // while without bars SetSeriesColor paints the pen blue as well.
  FErrorPen->SetColor(Enabled ? clRed : clWhite);
  SetSeriesColor(Enabled ? clBlue : clSilver);
}

// ============================================================================
// TErrorSeries, TErrorBarSeries
// ============================================================================

KV_CLASS_IMPL(TErrorSeries, TCustomErrorSeries) {
  // The style is registered for this class and not for the shared base, so TErrorBarSeries, which
  // sets essTop in its constructor, does not get it from there.
  c.Property("ErrorStyle", &TErrorSeries::GetErrorStyle, &TErrorSeries::SetErrorStyle)
      .Names({"essLeft", "essRight", "essLeftRight", "essTop", "essBottom", "essTopBottom"})
      .Default(essTopBottom);
}

KV_CLASS_IMPL(TErrorBarSeries, TCustomErrorSeries) {}

TErrorBarSeries::TErrorBarSeries(TComponent* Owner) : TCustomErrorSeries(Owner) {
  // This flag switches the shared code over: bars are painted, the pen keeps a colour of its own,
  // and the axis range starts from that of the bars.
  DrawBar = true;
  SetErrorStyle(essTop);
}

void TErrorBarSeries::PrepareForGallery(bool Enabled) {
  ErrorPen()->SetWidth(2);
  TCustomErrorSeries::PrepareForGallery(Enabled);
}

// ============================================================================
// THighLowSeries
// ============================================================================

KV_CLASS_IMPL(THighLowSeries, TChartSeries) {
  c.Editor("THighLowEditor");
  using S = THighLowSeries;
  c.Property("HighBrush", &S::HighBrush);
  c.Property("HighPen", &S::HighPen);
  c.Property("HighValues", &S::HighValues);
  c.Property("LowBrush", &S::LowBrush);
  c.Property("LowPen", &S::LowPen);
  c.Property("LowValues", &S::LowValues);
  c.Property("Pen", &S::Pen);
  c.Property("Transparency", &S::GetTransparency, &S::SetTransparency).Default(0);
}

THighLowSeries::THighLowSeries(TComponent* Owner) : TChartSeries(Owner) {
  const TPlotChangeEvent repaint = [this](TObject* Sender) { RepaintOnChange(Sender); };
  // DrawPoint joins a point to the one before it, so a band that crosses the edge of the view
  // needs its outside point as well.
  LimitToVisiblePoints = false;
  // The series' own Y values hold the highs; the lows lie beside them in this list.
  FLowValues = new TChartValueList(this, "Low");
  FHighPen = std::make_unique<TChartPen>(repaint);
  FLowPen = std::make_unique<TChartPen>(repaint);
  FLowBrush = std::make_unique<TChartBrush>(repaint);
  // With both brushes clear DrawPoint skips the fill, so a new series shows lines alone until a
  // brush style is set.
  FLowBrush->SetStyle(bsClear);
  Brush()->SetStyle(bsClear);
}

THighLowSeries::~THighLowSeries() = default;

void THighLowSeries::Init() {
  TChartSeries::Init();
  // Serves as a mark for "no colour of its own": DrawPoint then draws the vertical lines in the
  // colour of their point.
  Pen()->SetColor(clDefault);
}

void THighLowSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const THighLowSeries*>(Source)) {
    FHighPen->Assign(s->FHighPen.get());
    FLowPen->Assign(s->FLowPen.get());
    FLowBrush->Assign(s->FLowBrush.get());
    FTransparency = s->FTransparency;
  }
  TChartSeries::Assign(Source);
}

void THighLowSeries::SetLowValues(const TChartValueList* Value) {
  AssignValueList(FLowValues, Value);
}

void THighLowSeries::SetTransparency(TPlotTransparency Value) {
  if (FTransparency == Value) return;
  FTransparency = Value;
  Repaint();
}

// The low goes into TempValue before AppendPoint stores both. High may be below Low; DrawPoint
// then fills with the low brush.
int32_t THighLowSeries::AddHighLow(double X, double High, double Low) {
  FLowValues->TempValue = Low;
  return AppendPoint(X, High);
}

// The source must have a low list too, so series of other classes are refused, and null with them.
bool THighLowSeries::AcceptsDataSource(TComponent* Component) const {
  return dynamic_cast<THighLowSeries*>(Component) != nullptr && TChartSeries::AcceptsDataSource(Component);
}

// Draws the piece between the previous point and this one, then remembers this one in the FPrev
// fields for the next call. The points therefore have to arrive in drawing order, and the first
// displayed one draws nothing itself.
void THighLowSeries::DrawPoint(int32_t Index) {
  TCanvas3D& c = CanvasOf(FParentChart);
  const int32_t x = PointPixelX(Index);
  const int32_t high = YValueToPixel(GetYValue(Index)), low = YValueToPixel(FLowValues->GetValue(Index));
  const bool is3D = FParentChart->GetView3D();
  const int32_t prev = FPrevIndex;
  // The FPrev fields outlive a paint: the first displayed point must not join to the end of the
  // last one, and the remembered index may lie beyond a series that has since become shorter.
  if (Index != FirstDisplayedIndex() && prev >= 0 && prev < Count()) {
    const TColor colour = ValueColor(prev);
    const bool prevNull = IsNull(prev);
    // A null point at either end leaves a gap in the fill and in both lines.
    if (!IsNull(Index) && !prevNull) {
      // The right end of the piece decides for the whole of it; equal values count as low.
      TChartBrush* brush = GetYValue(Index) > FLowValues->GetValue(Index) ? Brush() : FLowBrush.get();
      if (brush->GetStyle() != bsClear) {
        // The corners run round the outline: down the left side, along the low line, up the right
        // side. In another order the band would fold over itself.
        const TPoint quad[4] = {{FPrevX, FPrevHigh}, {FPrevX, FPrevLow}, {x, low}, {x, high}};
        FParentChart->SetBrushCanvas(brush->GetColor(), brush, colour);
        // The fill gets no outline, because the high and low lines are drawn separately, each with
        // its own pen and visibility.
        c.Pen->SetStyle(psClear);
        TRect bounds;
        if (FTransparency > 0) {
          // Blending works on screen pixels, so in 3D the corners are projected before their
          // bounds are taken.
          TPoint p[4];
          for (int k = 0; k < 4; ++k) p[k] = is3D ? c.Project(quad[k].X, quad[k].Y, MiddleZ) : quad[k];
          bounds = PointsBounds(p, 3);
        }
        // The blend lasts until the end of this block, so it covers the fill and leaves the lines
        // after it opaque. Moving the lines inside would make them transparent too.
        const TBlendScope blend(c, bounds, FTransparency);
        if (is3D)
          c.PolygonAtDepth(quad, MiddleZ);
        else
          c.Polygon(quad);
      }
      if (FHighPen->GetVisible()) {
        c.UsePen(*FHighPen);
        StrokeLine(c, is3D, MiddleZ, FPrevX, FPrevHigh, x, high);
      }
      if (FLowPen->GetVisible()) {
        c.UsePen(*FLowPen);
        StrokeLine(c, is3D, MiddleZ, FPrevX, FPrevLow, x, low);
      }
    }
    if (Pen()->GetVisible() && !prevNull) {
      const auto vertical = [&](int32_t X, int32_t Y0, int32_t Y1, TColor Colour) {
        c.UsePenColor(*Pen(), Pen()->GetColor() == clDefault ? Colour : Pen()->GetColor());
        if (is3D)
          c.VertLine3D(X, Y0, Y1, MiddleZ);
        else
          c.VertLine(X, Y0, Y1);
      };
      vertical(FPrevX, FPrevHigh, FPrevLow, colour);
      const int32_t lastDrawn = DrawValuesForward() ? LastValueIndex : FirstValueIndex;
      if (Index == lastDrawn) vertical(x, high, low, ValueColor(Index));
    }
  }
  // Null points are remembered too; the next call finds them through IsNull and leaves the gap.
  FPrevX = x;
  FPrevHigh = high;
  FPrevLow = low;
  FPrevIndex = Index;
}

double THighLowSeries::LargestY() {
  const double v = TChartSeries::LargestY();
  // The low list has a maximum to offer once there are points. It is compared here as well because
  // a low may lie above its high.
  return Count() > 0 ? std::max(v, FLowValues->MaxValue()) : v;
}

double THighLowSeries::SmallestY() {
  const double v = TChartSeries::SmallestY();
  return Count() > 0 ? std::min(v, FLowValues->MinValue()) : v;
}

// Looks for a band under the point first and for the high line second. A hit in a band gives the
// index of its right end, whether or not the band is filled; a hit on the line gives the index
// where that segment starts.
int32_t THighLowSeries::PointAtPixel(int32_t X, int32_t Y) {
  if (FirstValueIndex < 0 || !FParentChart || !FParentChart->GetCanvas() || !GetVertAxisRef()) return -1;
  TCanvas3D& c = *FParentChart->GetCanvas();
  const bool is3D = FParentChart->GetView3D();
  // The first pass compares on the screen, so in 3D the corners are projected and X and Y stay as
  // they came.
  const auto at = [&](int32_t PX, int32_t PY) { return is3D ? c.Project(PX, PY, MiddleZ) : TPoint(PX, PY); };
  const int32_t last = std::min(LastValueIndex, Count() - 1);
  TPoint prevHigh, prevLow;
  for (int32_t i = FirstValueIndex; i <= last; ++i) {
    const int32_t x = PointPixelX(i);
    const TPoint h = at(x, YValueToPixel(GetYValue(i))), l = at(x, YValueToPixel(FLowValues->GetValue(i)));
    if (i > FirstValueIndex && PlotProcs::PointInPolygon(TPoint(X, Y), std::vector<TPoint>{prevHigh, prevLow, l, h}))
      return i;
    prevHigh = h;
    prevLow = l;
  }
  // From here on X and Y themselves are converted to the plane of the series, and the second pass
  // compares unprojected positions. Done earlier, this would upset the first pass.
  if (is3D) c.ScreenTo3D(X, Y, MiddleZ);
  TPoint prev;
  for (int32_t i = FirstValueIndex; i <= last; ++i) {
    const TPoint p(PointPixelX(i), YValueToPixel(GetYValue(i)));
    // An exact hit on a point has to be tested before the segment, which would report the point
    // before it.
    if (p.X == X && p.Y == Y) return i;
    if (i > FirstValueIndex && PlotProcs::PointNearSegment(TPoint(X, Y), prev.X, prev.Y, p.X, p.Y, 1)) return i - 1;
    prev = p;
  }
  return -1;
}

int32_t THighLowSeries::AddSampleValues(int32_t N, bool /*OnlyMandatory*/) {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  CalcRandomBounds(N, minX, maxX, minY, maxY);
  const double step = N > 1 ? (maxX - minX) / (N - 1) : maxX - minX;
  const double span = maxY - minY;
  const auto below = [this](double Limit) {
    return RandomValue(static_cast<int32_t>(std::clamp(std::nearbyint(Limit), 0.0, 2147483647.0)));
  };
  double t = below(span), x = minX;
  int32_t last = -1;
  for (int32_t i = 0; i < N; ++i) {
    // A random walk: with a span of 100 the high moves by about -10 to +10 per point. The low then
    // lies up to about 20 below it, so samples do not cross.
    t = t + below(span / 5) - span / 10;
    last = AddHighLow(x, t, t - below(span / 5));
    x += step;
  }
  return last;
}

void THighLowSeries::ListGalleryVariants(const std::function<void(const std::string&)>& Callback) const {
  TChartSeries::ListGalleryVariants(Callback);
  // The order has to match cases 1 to 4 in ApplyGalleryVariant; index 0 is left to the base class,
  // whose names come first.
  for (const char* v : {"Filled", "No Lines", "No High", "No Low"}) Callback(v);
}

void THighLowSeries::ApplyGalleryVariant(TChartSeries* Series, int32_t Index) {
  // A series of another class is left unchanged.
  auto* s = dynamic_cast<THighLowSeries*>(Series);
  if (!s) return;
  switch (Index) {
    case 1: s->HighBrush()->SetStyle(bsSolid); break;
    case 2: s->Pen()->SetVisible(false); break;
    case 3: s->HighPen()->SetVisible(false); break;
    case 4: s->LowPen()->SetVisible(false); break;
    default: TChartSeries::ApplyGalleryVariant(Series, Index); break;
  }
}

// ============================================================================
// Registration
// ============================================================================

namespace ErrorBar {

namespace {
// The registration takes pointers to these strings, so they have to outlive the function that
// registers them; locals there would leave the pointers dangling.
const std::string kErrorBar = "Error Bar", kError = "Error", kHighLow = "High-Low", kStats = "Stats";
}  // namespace

void Initialization() {
  const struct {
    TClass Class;
    const std::string* Name;
  } types[] = {{TErrorBarSeries::StaticClass(), &kErrorBar},
               {TErrorSeries::StaticClass(), &kError},
               {THighLowSeries::StaticClass(), &kHighLow}};
  // A class that is already in the list is passed over, so a second call adds no duplicates.
  for (const auto& t : types)
    if (!Chart::SeriesTypes().TypeOfSeriesClass(t.Class)) Chart::AddSeriesType(t.Class, t.Name, &kStats, 1);
}

// Takes out the same three classes that Initialization adds; a new series type has to be entered
// in both.
void Finalization() {
  Chart::RemoveSeriesTypes(
      {TErrorBarSeries::StaticClass(), TErrorSeries::StaticClass(), THighLowSeries::StaticClass()});
}

}  // namespace ErrorBar

/*
 * Draws the symbol that marks a series point, and a callout that adds a line or arrow leading to
 * that symbol. DrawOnChart finds the chart's canvas through the series and hands over to
 * DrawPointer, which opens an optional blend, draws the symbol and then lays the gradient over it.
 * DrawPointer leaves the symbol's pen and brush as it finds them, so PrepareCanvas has to run
 * first. The series is held by a weak reference, so code that needs it checks for null and looks
 * up its chart afresh.
 */
#include "chart/engine/PlotEngine_Pointer.h"

#include <algorithm>
#include <array>

#include "chart/engine/PlotConst.h"
#include "chart/engine/PlotEngine_Series.h"

using Style_ = TSeriesPointerStyle;

namespace {

// Null comes back both for a missing series and for a parent chart that is not a TCustomPlotPanel.
TCustomPlotPanel* PanelOf(TChartSeries* Series) {
  return Series ? dynamic_cast<TCustomPlotPanel*>(Series->GetParentChart()) : nullptr;
}

// Removes one clip on every exit of the gradient fill.
class ClipScope {
public:
  // Construction clips nothing. The caller reports a clip through Clipped(), so an exit taken
  // before any clip was set does not remove one that belongs to somebody else.
  explicit ClipScope(TCanvas3D& Canvas) : FCanvas(Canvas) {}
  ~ClipScope() {
    if (FActive) FCanvas.Unclip();
  }
  // A copy would call Unclip a second time for the same clip.
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;
  void Clipped() { FActive = true; }

private:
  TCanvas3D& FCanvas;
  bool FActive = false;
};

// The three corners of a triangle symbol.
std::array<TPoint, 3> TrianglePoints(Style_ Style, int32_t X, int32_t Y, int32_t H, int32_t V) {
  // Y grows downwards, so T is the smaller value. For X=100, Y=50, H=V=4 the up triangle is
  // (96,54), (104,54), (100,46), and the left one has its tip at (96,50).
  const int32_t L = X - H, R = X + H, T = Y - V, B = Y + V;
  switch (Style) {
    case Style_::psTriangle: return {TPoint(L, Y + V), TPoint(R, Y + V), TPoint(X, Y - V)};
    case Style_::psDownTriangle: return {TPoint(L, Y - V), TPoint(R, Y - V), TPoint(X, Y + V)};
    case Style_::psLeftTriangle: return {TPoint(L, Y), TPoint(R, B), TPoint(R, T)};
    default: return {TPoint(R, Y), TPoint(L, B), TPoint(L, T)};  // psRightTriangle
  }
}

}  // namespace

// ============================================================================
// TSeriesPointer
// ============================================================================

KV_CLASS_IMPL(TSeriesPointer, TPlotCustomShapeBrushPen) {
  c.Property("Brush", &TSeriesPointer::Brush);
  // The defaults given here repeat the field initialisers in the header, such as 4 for both sizes
  // and 0 for transparency. Change the two together.
  c.Property("Dark3D", &TSeriesPointer::GetDark3D, &TSeriesPointer::SetDark3D).Default(true);
  c.Property("Draw3D", &TSeriesPointer::GetDraw3D, &TSeriesPointer::SetDraw3D).Default(true);
  c.Property("Gradient", &TSeriesPointer::Gradient);
  c.Property("HorizSize", &TSeriesPointer::GetHorizSize, &TSeriesPointer::SetHorizSize).Default(4);
  c.Property("InflateMargins", &TSeriesPointer::GetInflateMargins, &TSeriesPointer::SetInflateMargins)
      .Default(true);
  c.Property("Pen", &TSeriesPointer::Pen);
  // The names follow the declaration order of TSeriesPointerStyle, which puts the left and right
  // triangles after psNothing. A new style goes at the same position in both lists.
  c.Property("Style", &TSeriesPointer::GetStyle, &TSeriesPointer::SetStyle)
      .Names({"psRectangle", "psCircle", "psTriangle", "psDownTriangle", "psCross", "psDiagCross", "psStar",
              "psDiamond", "psSmallDot", "psNothing", "psLeftTriangle", "psRightTriangle"})
      .Default(TSeriesPointerStyle::psRectangle);
  c.Property("Transparency", &TSeriesPointer::GetTransparency, &TSeriesPointer::SetTransparency).Default(0);
  c.Property("VertSize", &TSeriesPointer::GetVertSize, &TSeriesPointer::SetVertSize).Default(4);
  // Series types differ in whether their pointer starts shown, so it is always written.
  c.Property("Visible", &TSeriesPointer::GetVisible, &TSeriesPointer::SetVisible);
}

TSeriesPointer::TSeriesPointer(TChartSeries* Series)
    : TPlotCustomShapeBrushPen(PanelOf(Series)),
      FGradient(std::make_unique<TPlotGradient>(ChangeHandler())),
      FParentSeries(Series) {}

TSeriesPointer::~TSeriesPointer() = default;

TChartSeries* TSeriesPointer::ParentSeries() const { return FParentSeries.Get(); }

// Without a series the parent stays as it was, so a free-standing pointer still repaints through
// whatever parent it has.
void TSeriesPointer::Repaint() {
  if (TChartSeries* series = ParentSeries()) SetParent(PanelOf(series));
  TPlotCustomShapeBrushPen::Repaint();
}

// Fields are written directly instead of through the setters, which avoids a repaint for each one.
// The parent series, the two editable flags and FKeepGradientEnd are not copied: they stay with
// the target. A source of another type goes to the base class only.
void TSeriesPointer::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const TSeriesPointer*>(Source)) {
    FDark3D = s->FDark3D;
    FDraw3D = s->FDraw3D;
    FGradient->Assign(s->FGradient.get());
    FHorizSize = s->FHorizSize;
    FInflateMargins = s->FInflateMargins;
    FStyle = s->FStyle;
    FTransparency = s->FTransparency;
    FVertSize = s->FVertSize;
  }
  TPlotCustomShapeBrushPen::Assign(Source);
}

void TSeriesPointer::SetHorizSize(int32_t Value) {
  if (Value <= 0) throw ChartException(PlotConst::MsgPointerSize);
  Change(FHorizSize, Value);
}

void TSeriesPointer::SetVertSize(int32_t Value) {
  if (Value <= 0) throw ChartException(PlotConst::MsgPointerSize);
  Change(FVertSize, Value);
}

// Margins only grow here. With FHorizSize 4 a margin of 3 becomes 5, while one of 10 stays. A
// hidden pointer leaves both untouched.
void TSeriesPointer::CalcHorizMargins(int32_t& Left, int32_t& Right) const {
  if (!GetVisible() || !FInflateMargins) return;
  Left = std::max(Left, FHorizSize + 1);
  Right = std::max(Right, FHorizSize + 1);
}

void TSeriesPointer::CalcVerticalMargins(int32_t& Top, int32_t& Bottom) const {
  if (!GetVisible() || !FInflateMargins) return;
  Top = std::max(Top, FVertSize + 1);
  Bottom = std::max(Bottom, FVertSize + 1);
}

void TSeriesPointer::PrepareCanvas(TCanvas3D& Canvas, TColor Color) const {
  TChartPen& pen = *Pen();
  // A pen set to clDefault follows the point's colour. A hidden pen must still be set to clear, or
  // the outline would use whatever pen was left on the canvas.
  if (pen.GetVisible())
    Canvas.UsePenColor(pen, pen.GetColor() == clDefault ? Color : pen.GetColor());
  else
    Canvas.Pen->SetStyle(psClear);

  TChartBrush& brush = *Brush();
  TColor fill;
  // A clDefault brush fills with the point's colour when solid and with black when patterned.
  if (brush.GetColor() == clDefault)
    fill = brush.GetStyle() == bsSolid ? Color : clBlack;
  else {
    const TChartSeries* series = ParentSeries();
    // A series that colours each point overrides the brush's own colour; without a series the
    // brush colour stands.
    fill = series && series->GetColorEachPoint() ? Color : brush.GetColor();
  }
  Canvas.UseBrushColor(brush, fill, Color);
}

// Without a series all three depths are 0, so a solid symbol gets no thickness.
TSeriesPointer::TDepths TSeriesPointer::SeriesDepths() const {
  if (const TChartSeries* s = ParentSeries()) return {s->StartZ, s->MiddleZ, s->EndZ};
  return {};
}

bool TSeriesPointer::OrthogonalView(const TCanvas3D& Canvas) const {
  return Canvas.View3DOptions == nullptr || Canvas.View3DOptions->GetOrthogonal();
}

// Symbol and gradient are drawn within the same blend scope, so transparency applies to both
// together. With transparency 0 the scope holds a null blend.
void TSeriesPointer::DrawPointer(TCanvas3D& Canvas, bool Is3D, int32_t X, int32_t Y, int32_t H, int32_t V,
                                 TColor Color, TSeriesPointerStyle Style) {
  const TDepths z = SeriesDepths();
  TPlotBlend* blend = nullptr;
  if (FTransparency > 0) {
    // Right and bottom are exclusive, hence the + 1: X=100 and H=4 give 96 to 105, which is nine
    // columns.
    TRect area(X - H, Y - V, X + H + 1, Y + V + 1);
    if (Style == Style_::psRectangle && Is3D && FDraw3D && OrthogonalView(Canvas)) {
      // The cube's depth shows as a strip to the right and above the front face.
      area.Right += z.End - z.Start;
      area.Top -= z.End - z.Start;
    }
    // In 3-D the area is projected at the front depth, because the blend works on screen
    // coordinates.
    blend = Canvas.BeginBlend(Is3D ? Canvas.RectBounds2D(area, z.Start) : area, FTransparency);
  }
  const TBlendScope blendScope(Canvas, blend);
  DrawSymbol(Canvas, Is3D, X, Y, H, V, Style, z);
  if (FGradient->GetVisible()) FillGradient(Canvas, Is3D, X, Y, H, V, Color, Style, z);
}

void TSeriesPointer::DrawSymbol(TCanvas3D& Canvas, bool Is3D, int32_t X, int32_t Y, int32_t H, int32_t V,
                                TSeriesPointerStyle Style, const TDepths& Z) {
  const int32_t L = X - H, R = X + H, T = Y - V, B = Y + V;
  // Solid shapes need both the chart's 3-D switch and the pointer's own. With only the first, the
  // symbol is drawn flat at the series' front depth.
  const bool solid = Is3D && FDraw3D;
  auto cross = [&] {
    if (Is3D) {
      Canvas.VertLine3D(X, T, B + 1, Z.Start);
      Canvas.HorizLine3D(L, R + 1, Y, Z.Start);
    } else {
      Canvas.VertLine(X, T, B + 1);
      Canvas.HorizLine(L, R + 1, Y);
    }
  };
  auto diagCross = [&] {
    if (Is3D) {
      Canvas.LineAtDepth(L, T, R + 1, B + 1, Z.Start);
      // This stroke runs leftwards, so one pixel past its end is L - 1, where the other diagonal
      // uses R + 1.
      Canvas.LineAtDepth(R, T, L - 1, B + 1, Z.Start);
    } else {
      Canvas.Line(L, T, R + 1, B + 1);
      Canvas.Line(R, T, L - 1, B + 1);
    }
  };
  auto polygon = [&](std::span<const TPoint> P) {
    if (Is3D)
      Canvas.PolygonAtDepth(P, Z.Start);
    else
      Canvas.Polygon(P);
  };

  switch (Style) {
    case Style_::psRectangle:
      if (solid)
        Canvas.Box(L, R, T, B, Z.Start, Z.End, FDark3D);
      else if (Is3D)
        Canvas.RectAtDepth(TRect(L, T, R + 1, B + 1), Z.Start);
      else
        Canvas.Rectangle(L, T, R + 1, B + 1);
      break;
    case Style_::psCircle:
      // A sphere needs a true 3-D canvas and takes only H as its radius; V is ignored. Other
      // canvases get a flat ellipse.
      if (solid && Canvas.IsTrue3D())
        Canvas.Sphere(X, Y, Z.Middle, H);
      else if (Is3D)
        Canvas.EllipseAtDepth(L, T, R, B, Z.Start);
      else
        Canvas.Ellipse(L, T, R, B);
      break;
    case Style_::psTriangle:
    case Style_::psDownTriangle:
      if (solid) {
        // A negative v swaps the two Y values and turns the pyramid over: with Y=50 and V=4 the up
        // form runs from 46 to 54, the down form from 54 to 46.
        const int32_t v = Style == Style_::psTriangle ? V : -V;
        Canvas.Pyramid(true, L, Y - v, R, Y + v, Z.Start, Z.End, FDark3D);
      } else {
        polygon(TrianglePoints(Style, X, Y, H, V));
      }
      break;
    case Style_::psLeftTriangle:
    // These two stay flat even when solid shapes are on, which is why FillGradient can fill them
    // in 3-D.
    case Style_::psRightTriangle: polygon(TrianglePoints(Style, X, Y, H, V)); break;
    case Style_::psCross: cross(); break;
    case Style_::psDiagCross: diagCross(); break;
    case Style_::psStar:
      cross();
      diagCross();
      break;
    case Style_::psDiamond: {
      const TPoint p[4] = {TPoint(L, Y), TPoint(X, T), TPoint(R, Y), TPoint(X, B)};
      polygon(p);
      break;
    }
    // One pixel in the brush colour; H and V play no part.
    case Style_::psSmallDot:
      if (Is3D)
        Canvas.SetPixel3D(X, Y, Z.Middle, Canvas.Brush->GetColor());
      else
        Canvas.SetPixel(X, Y, Canvas.Brush->GetColor());
      break;
    case Style_::psNothing: break;
  }
}

void TSeriesPointer::FillGradient(TCanvas3D& Canvas, bool Is3D, int32_t X, int32_t Y, int32_t H, int32_t V,
                                  TColor Color, TSeriesPointerStyle Style, const TDepths& Z) {
  // Unless the end colour is to be kept, the gradient ends in the colour of the point being drawn.
  if (!FKeepGradientEnd) {
    // Following the point colour is part of drawing, not a change of the
    // pointer: it must not ask the chart for another repaint.
    const TPlotChangeEvent onChange = std::move(FGradient->OnChange);
    // A moved-from handler is not guaranteed to be empty, so it is cleared explicitly before the
    // colour changes.
    FGradient->OnChange = {};
    FGradient->SetEndColor(Color);
    FGradient->OnChange = onChange;
  }
  const int32_t penWidth = Pen()->GetWidth();
  // The inset keeps the outline visible. With X=100, H=4 and a pen of 1 the fill spans 97 to 104
  // exclusive, leaving columns 96 and 104 to the pen.
  TRect r(X - H + penWidth, Y - V + penWidth, X + H, Y + V);

  // In a view that is not orthogonal the front face need not project to an upright rectangle, so
  // its four projected corners are filled as a quad. Corners are points, not exclusive edges, so
  // right and bottom are inset as well.
  if (Is3D && Style == Style_::psRectangle && !OrthogonalView(Canvas)) {
    r.Right -= penWidth;
    r.Bottom -= penWidth;
    FGradient->FillQuad(Canvas, Canvas.RectCorners(r, Z.Start));
    return;
  }

  // From here on everything is in screen coordinates: in 3-D the rectangle and the corners below
  // are projected at the front depth.
  if (Is3D) r = Canvas.RectTo2D(r, Z.Start);
  auto toScreen = [&](TPoint P) { return Is3D ? Canvas.PointTo2D(P, Z.Start) : P; };
  ClipScope clip(Canvas);
  switch (Style) {
    case Style_::psRectangle:
      Canvas.ClipRect(r);
      clip.Clipped();
      break;
    case Style_::psCircle:
      Canvas.ClipEllipse(r);
      clip.Clipped();
      break;
    case Style_::psTriangle:
    case Style_::psDownTriangle:
    case Style_::psLeftTriangle:
    case Style_::psRightTriangle: {
      // Up and down triangles drawn as pyramids have no flat face to fill.
      if (FDraw3D && Is3D && (Style == Style_::psTriangle || Style == Style_::psDownTriangle)) return;
      std::array<TPoint, 3> p = TrianglePoints(Style, X, Y, H, V);
      for (TPoint& q : p) q = toScreen(q);
      Canvas.ClipPolygon(p, 3);
      clip.Clipped();
      // The sideways triangles take the gradient's rectangle from their projected corners instead
      // of from the pen-inset square.
      if (Style == Style_::psLeftTriangle || Style == Style_::psRightTriangle) r = TriangleRect(p);
      break;
    }
    case Style_::psDiamond: {
      const TFourPoints p = {toScreen(TPoint(X - H, Y)), toScreen(TPoint(X, Y - V)), toScreen(TPoint(X + H, Y)),
                             toScreen(TPoint(X, Y + V))};
      // The quad already has the diamond's shape, so no clip is needed and the rectangle fill
      // below is skipped.
      FGradient->FillQuad(Canvas, p);
      return;
    }
    // Crosses, star, dot and psNothing enclose no area to fill.
    default: return;
  }
  FGradient->FillRect(Canvas, r);
}

void TSeriesPointer::DrawOnChart(int32_t X, int32_t Y, TColor Color, TSeriesPointerStyle Style) {
  TChartSeries* series = ParentSeries();
  TSeriesChart* chart = series ? series->GetParentChart() : nullptr;
  TCanvas3D* canvas = chart ? chart->GetCanvas() : nullptr;
  // A pointer without a chart has nowhere to draw.
  if (canvas == nullptr) return;
  // The series may have moved to another chart since the last draw, so the parent is refreshed
  // first.
  SetParent(PanelOf(series));
  DrawPointer(*canvas, chart->GetView3D(), X, Y, FHorizSize, FVertSize, Color, Style);
}

// ============================================================================
// TCallout
// ============================================================================

KV_CLASS_IMPL(TCallout, TSeriesPointer) {
  c.Property("Arrow", &TCallout::Arrow);
  c.Property("ArrowHead", &TCallout::GetArrowHead, &TCallout::SetArrowHead)
      .Names({"ahNone", "ahLine", "ahSolid"})
      .Default(ahNone);
  c.Property("ArrowHeadSize", &TCallout::GetArrowHeadSize, &TCallout::SetArrowHeadSize).Default(8);
  c.Property("Distance", &TCallout::GetDistance, &TCallout::SetDistance).Default(0);
  // The callout's defaults differ from the pointer's for these two.
  c.Property("Draw3D", &TCallout::GetDraw3D, &TCallout::SetDraw3D).Default(false);
  c.Property("Visible", &TCallout::GetVisible, &TCallout::SetVisible).Default(true);
}

TCallout::TCallout(TChartSeries* Series)
    : TSeriesPointer(Series), FArrow(std::make_unique<TWhitePen>(ChangeHandler())) {
  SetInflateMargins(true);
  // The callout's gradient keeps its own end colour; otherwise every draw would replace it with
  // the colour passed in.
  SetKeepGradientEnd(true);
  SetStyle(Style_::psRectangle);
  SetVisible(true);
  SetDraw3D(false);
  Brush()->SetColor(clBlack);
}

TCallout::~TCallout() = default;

// A plain TSeriesPointer as source copies just the shared part and leaves arrow, head and distance
// alone.
void TCallout::Assign(const TPersistent* Source) {
  if (const auto* c = dynamic_cast<const TCallout*>(Source)) {
    FDistance = c->FDistance;
    FArrow->Assign(c->FArrow.get());
    FArrowHead = c->FArrowHead;
    FArrowHeadSize = c->FArrowHeadSize;
  }
  TSeriesPointer::Assign(Source);
}

// The point's colour is ignored: symbol and brush use the callout's own colour.
void TCallout::Draw(TCanvas3D& Canvas, bool Is3D, TColor /*Color*/, TPoint Tip, TPoint Tail, int32_t Z) {
  if (FArrow->GetVisible()) {
    Canvas.Brush->SetStyle(bsClear);
    PrepareCanvas(Canvas, GetColor());
    // This must follow PrepareCanvas, which sets the pointer's pen; the arrow's pen then replaces
    // it.
    Canvas.UsePen(*FArrow);
    switch (FArrowHead) {
      case ahLine:
      case ahSolid:
        Canvas.Arrow(FArrowHead == ahSolid, Tail, Tip, FArrowHeadSize, FArrowHeadSize, Z, 50.0);
        break;
      case ahNone:
        if (Is3D)
          Canvas.LineAtDepthPoints(Tail, Tip, Z);
        else
          Canvas.LinePoints(Tail, Tip);
        break;
    }
  }
  // An arrow head takes the place of the symbol at the tip, so only a headless callout draws one.
  // Canvas setup is repeated because the arrow's pen may still be selected.
  if (FArrowHead == ahNone && GetVisible()) {
    PrepareCanvas(Canvas, GetColor());
    const TPoint p = Is3D ? Canvas.PointTo2D(Tip, Z) : Tip;
    // The tip is already projected, so the symbol is drawn as 2-D. Passing Is3D here would project
    // it twice.
    DrawPointer(Canvas, false, p.X, p.Y, GetHorizSize(), GetVertSize(), GetColor(), GetStyle());
  }
}

void TCallout::Draw(TColor Color, TPoint Tip, TPoint Tail, int32_t Z) {
  TChartSeries* series = ParentSeries();
  TSeriesChart* chart = series ? series->GetParentChart() : nullptr;
  TCanvas3D* canvas = chart ? chart->GetCanvas() : nullptr;
  if (canvas == nullptr) return;
  Draw(*canvas, chart->GetView3D(), Color, Tip, Tail, Z);
}

// The shape series: one figure between two corners, with text inside.
#include "chart/extras/PlotShape.h"

#include <algorithm>
#include <cmath>

#include "chart/engine/Chart.h"
#include "chart/engine/PlotConst.h"
#include "chart/engine/PlotProcs.h"
#include "platform/gdi/DeviceContext.h"

namespace {

// Toward zero, checked: NaN gives 0 and huge values clamp.
int32_t TruncPixel(double Value) {
  // NaN has to be caught first: comparisons with it are false, so std::clamp would pass it
  // through, and casting it to an integer is undefined.
  if (std::isnan(Value)) return 0;
  // The limits lie inside the int32_t range, which keeps the cast defined. 12.9 gives 12 and -12.9
  // gives -12.
  return static_cast<int32_t>(std::clamp(std::trunc(Value), -1.0e9, 1.0e9));
}

// Left <= Right and Top <= Bottom, at least one pixel each way.
TRect NormalShapeRect(const TRect& R) {
  // Corners may come in any order. (50, 20) and (10, 20) become Left 10, Right 50, Top 20 and, as
  // the height was zero, Bottom 21.
  TRect n = NormalizeRect(R);
  if (n.Right == n.Left) ++n.Right;
  if (n.Bottom == n.Top) ++n.Bottom;
  return n;
}

bool Intersects(const TRect& A, const TRect& B) {
  // Both rectangles must be normalised already. The comparisons are inclusive, so rectangles that
  // only share an edge count as meeting.
  return A.Left <= B.Right && B.Left <= A.Right && A.Top <= B.Bottom && B.Top <= A.Bottom;
}

}  // namespace

// The defaults given here repeat the initial values of the fields in the class, so a change to one
// has to be made in the other too.
KV_CLASS_IMPL(TChartShape, TChartSeries) {
  c.Editor("TChartShapeEditor");
  using S = TChartShape;
  c.Property("Alignment", &S::GetAlignment, &S::SetAlignment)
      .Names({"taLeftJustify", "taRightJustify", "taCenter"})
      .Default(TAlignment::taCenter);
  c.Property("Brush", &S::Brush);
  c.Property("Font", &S::Font);
  c.Property("Gradient", &S::Gradient);
  c.Property("Pen", &S::Pen);
  c.Property("RoundRectangle", &S::GetRoundRectangle, &S::SetRoundRectangle).Default(false);
  // The names stand in the order in which TChartShapeStyle declares its values; a new style has to
  // take the same place in both lists.
  c.Property("Style", &S::GetShapeStyle, &S::SetShapeStyle)
      .Names({"chasRectangle", "chasCircle", "chasVertLine", "chasHorizLine", "chasTriangle", "chasInvertTriangle",
              "chasLine", "chasDiamond", "chasCube", "chasCross", "chasDiagCross", "chasStar", "chasPyramid",
              "chasInvertPyramid"})
      .Default(chasCircle);
  c.Property("Text", &S::Text);
  c.Property("Transparent", &S::GetTransparent, &S::SetTransparent).Default(false);
  c.Property("VertAlign", &S::GetVertAlign, &S::SetVertAlign).Names({"vaTop", "vaCenter", "vaBottom"}).Default(vaCenter);
  c.Property("XYStyle", &S::GetXYStyle, &S::SetXYStyle)
      .Names({"xysPixels", "xysAxis", "xysAxisOrigin"})
      .Default(xysAxis);
  // The corners reach files through the point data.
  c.Property("X0", &S::GetX0, &S::SetX0).Stored(false);
  c.Property("X1", &S::GetX1, &S::SetX1).Stored(false);
  c.Property("Y0", &S::GetY0, &S::SetY0).Stored(false);
  c.Property("Y1", &S::GetY1, &S::SetY1).Stored(false);
}

TChartShape::TChartShape(TComponent* Owner) : TChartSeries(Owner) {
  // One handler serves the font, the gradient and the text, so changes made through the Font(),
  // Gradient() and Text() accessors repaint without a setter. It captures this, which is sound
  // because the shape owns all three objects.
  const TPlotChangeEvent repaint = [this](TObject* Sender) { RepaintOnChange(Sender); };
  FFont = std::make_unique<TPlotFont>(repaint);
  FGradient = std::make_unique<TPlotGradient>(repaint);
  FText = std::make_unique<TStringList>();
  FText->OnChange = repaint;
  // Every point is a corner: none is left out by the visible range.
  LimitToVisiblePoints = false;
}

TChartShape::~TChartShape() = default;

void TChartShape::Init() {
  TChartSeries::Init();
  Brush()->SetColor(clWhite);
  // The base setter is enough here, since the override would only set the brush colour a second
  // time.
  TChartSeries::SetSeriesColor(clWhite);
  // The two corners must exist from the start: DrawPoint and PointAtPixel do nothing unless there
  // are exactly two points.
  AppendPoint(0, 0);
  AppendPoint(100, 100);
}

void TChartShape::Assign(const TPersistent* Source) {
  // The shape's own settings are taken only from another shape, while the base Assign below runs
  // for any source. The plain fields are written directly, without the repaint that their setters
  // would cause.
  if (const auto* s = dynamic_cast<const TChartShape*>(Source)) {
    FAlignment = s->FAlignment;
    FFont->Assign(s->FFont.get());
    FGradient->Assign(s->FGradient.get());
    FRoundRectangle = s->FRoundRectangle;
    FStyle = s->FStyle;
    FText->Assign(s->FText.get());
    FTransparent = s->FTransparent;
    FVertAlign = s->FVertAlign;
    FXYStyle = s->FXYStyle;
  }
  TChartSeries::Assign(Source);
}

void TChartShape::SetAlignment(TAlignment Value) {
  // Setting the value it already has ends here, without a repaint; the other setters of this kind
  // do the same.
  if (FAlignment == Value) return;
  FAlignment = Value;
  Repaint();
}

void TChartShape::SetShapeStyle(TChartShapeStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Repaint();
}

void TChartShape::SetVertAlign(TPlotVertAlign Value) {
  if (FVertAlign == Value) return;
  FVertAlign = Value;
  Repaint();
}

void TChartShape::SetXYStyle(TChartShapeXYStyle Value) {
  if (FXYStyle == Value) return;
  FXYStyle = Value;
  Repaint();
}

void TChartShape::SetText(const TStrings* Value) {
  FText->Assign(Value);
  Repaint();
}

void TChartShape::SetSeriesColor(TColor Value) {
  TChartSeries::SetSeriesColor(Value);
  // The brush follows the series colour, because DrawShape hands both to the canvas when it picks
  // the fill.
  Brush()->SetColor(Value);
}

double TChartShape::Corner(int32_t Index, bool X) const {
  // Callers pass only 0 or 1, so just the upper bound is checked. X chooses between the horizontal
  // and the vertical value list.
  if (Index >= Count()) return 0;
  return X ? XValues()->GetValue(Index) : YValues()->GetValue(Index);
}

void TChartShape::SetCorner(int32_t Index, bool X, double Value) {
  // A missing corner is added at the origin first.
  while (Count() <= Index) AppendPoint(0, 0);
  (X ? XValues() : YValues())->StoreValue(Index, Value);
  // The wanted corner exists by now. SetX1(40) on an empty series first adds two points at the
  // origin and ends with the corners (0, 0) and (40, 0).
  ManualData = true;
  Repaint();
}

bool TChartShape::AcceptsDataSource(TComponent* Component) const {
  // Only another shape will do as a source. The cast also yields null for a null Component, so
  // that is refused before the base class is asked.
  return dynamic_cast<TChartShape*>(Component) != nullptr && TChartSeries::AcceptsDataSource(Component);
}

void TChartShape::ResolveDepthOrder() {
  // A shape placed in pixels does not use the axes, so it takes no part in the base class's depth
  // ordering.
  if (UseAxis()) TChartSeries::ResolveDepthOrder();
}

TCanvas3D& TChartShape::ChartCanvas() const {
  TCanvas3D* c = FParentChart ? FParentChart->GetCanvas() : nullptr;
  // Throwing here lets DrawShape and DrawText work with a plain reference. DrawPoint and
  // PaintLegendSymbol test for a chart before they get this far.
  if (!c) throw ChartException(PlotConst::MsgNoParentChart);
  return *c;
}

// ---- geometry ----

TRect TChartShape::GetShapeRect() const {
  // The corners keep their order, so Left may exceed Right. A figure of style chasLine depends on
  // this: after normalising, a line rising to the right would become the falling diagonal.
  switch (FXYStyle) {
    case xysPixels:
      return TRect(TruncPixel(GetX0()), TruncPixel(GetY0()), TruncPixel(GetX1()), TruncPixel(GetY1()));
    case xysAxis:
      // Both points are looked up by index below, so both have to exist.
      if (Count() < 2) return TRect(0, 0, 0, 0);
      return TRect(PointPixelX(0), PointPixelY(0), PointPixelX(1), PointPixelY(1));
    case xysAxisOrigin:
    default: {
      if (Count() < 1) return TRect(0, 0, 0, 0);
      const int32_t x = PointPixelX(0), y = PointPixelY(0);
      // Only the first corner goes through the axes; the second is an offset from it. With the
      // first at pixel (120, 80), X1 = 50.7 and Y1 = -20, the result is 120, 80, 170, 60, with
      // Bottom above Top.
      return TRect(x, y, x + TruncPixel(GetX1()), y + TruncPixel(GetY1()));
    }
  }
}

// ---- drawing ----

void TChartShape::DrawPoint(int32_t Index) {
  // Two points make one figure, so it is drawn on the call for point 0 and the call for point 1 is
  // ignored.
  if (Count() != 2 || Index != 0 || !FParentChart) return;
  const TRect raw = GetShapeRect();
  const TRect r = NormalShapeRect(raw);
  if (!Intersects(r, FParentChart->GetChartRect())) return;
  // Pixel shapes stay flat even on a 3D chart. DrawText and PointAtPixel make the same test, and
  // the three have to agree. The raw rectangle goes along for the line style.
  DrawShape(FXYStyle != xysPixels && FParentChart->GetView3D(), r, raw);
  DrawText(r);
}

void TChartShape::DrawShape(bool Is3D, const TRect& Rect, const TRect& LineRect) {
  TCanvas3D& c = ChartCanvas();
  // Rect must be normalised, as the figures are built from its edges. LineRect keeps the original
  // corner order and is used by chasLine alone.
  c.UsePen(*Pen());
  if (FTransparent) {
    // A clear brush leaves only the outline, and the chart behind shows through.
    c.Brush->SetStyle(bsClear);
  } else {
    c.UseBrushColor(*Brush(), GetSeriesColor());
  }
  c.SetBackMode(c.Brush->GetColor() == clNone ? TRANSPARENT : OPAQUE);
  const int32_t L = Rect.Left, T = Rect.Top, R = Rect.Right, B = Rect.Bottom;
  const int32_t cx = (L + R) / 2, cy = (T + B) / 2;
  // Plane figures lie at the middle depth of the series; the 3D cube and pyramids reach from
  // StartZ to EndZ instead.
  const int32_t z = MiddleZ;

  // The gradient is painted before the outline, and the brush is then cleared; otherwise the
  // rectangle or ellipse drawn by the switch below would cover it.
  if ((FStyle == chasRectangle || FStyle == chasCircle) && !FTransparent && FGradient->GetVisible()) {
    // The gradient fills a screen rectangle, so in 3D the figure's rectangle is projected first.
    const TRect g = Is3D ? c.RectTo2D(Rect, z) : Rect;
    if (FStyle == chasCircle) c.ClipEllipse(g);
    FGradient->FillRect(c, g);
    // The clip is lifted at once, or it would also cut the outline and the text drawn later.
    if (FStyle == chasCircle) c.Unclip();
    c.Brush->SetStyle(bsClear);
  }

  const auto line = [&](int32_t X0, int32_t Y0, int32_t X1, int32_t Y1) {
    if (Is3D)
      c.LineAtDepth(X0, Y0, X1, Y1, z);
    else
      c.Line(X0, Y0, X1, Y1);
  };
  const auto polygon = [&](std::initializer_list<TPoint> P) {
    const std::vector<TPoint> p(P);
    if (Is3D)
      c.PolygonAtDepth(p, z);
    else
      c.Polygon(p);
  };
  const auto cross = [&] {
    if (Is3D) {
      c.VertLine3D(cx, T, B, z);
      c.HorizLine3D(L, R, cy, z);
    } else {
      c.VertLine(cx, T, B + 1);
      c.HorizLine(L, R + 1, cy);
    }
  };
  const auto diagonals = [&] {
    if (Is3D) {
      c.LineAtDepth(L, T, R, B, z);
      c.LineAtDepth(L, B, R, T, z);
    } else {
      // The flat lines run one pixel past the far corner in their own direction, which is why the
      // rising diagonal ends at T - 1 and not at B + 1.
      c.Line(L, T, R + 1, B + 1);
      c.Line(L, B, R + 1, T - 1);
    }
  };

  switch (FStyle) {
    case chasRectangle:
      // Rounded corners exist only in the flat case; in 3D the setting has no effect.
      if (Is3D)
        c.RectAtDepth(Rect, z);
      else if (FRoundRectangle)
        c.RoundRect(L, T, R, B, 12, 12);
      else
        c.Rectangle(L, T, R + 1, B + 1);
      break;
    case chasCircle:
      if (Is3D)
        c.EllipseAtDepth(L, T, R, B, z);
      else
        c.Ellipse(L, T, R, B);
      break;
    case chasVertLine:
      if (Is3D)
        c.VertLine3D(cx, T, B, z);
      else
        c.VertLine(cx, T, B);
      break;
    case chasHorizLine:
      if (Is3D)
        c.HorizLine3D(L, R, cy, z);
      else
        c.HorizLine(L, R + 1, cy);
      break;
    case chasTriangle:
    case chasPyramid:
      // Only a pyramid on a 3D chart becomes a solid. Drawn flat, as in the legend, it has the
      // same outline as the triangle.
      if (Is3D && FStyle == chasPyramid)
        c.Pyramid(true, L, T, R, B, StartZ, EndZ, !FTransparent);
      else if (Is3D)
        c.TriangleAtDepth(TPoint(L, B), TPoint(cx, T), TPoint(R, B), z);
      else
        polygon({TPoint(L, B), TPoint(cx, T), TPoint(R, B)});
      break;
    case chasInvertTriangle:
    case chasInvertPyramid:
      // Swapping T and B turns the pyramid upside down; the other arguments match the upright one.
      if (Is3D && FStyle == chasInvertPyramid)
        c.Pyramid(true, L, B, R, T, StartZ, EndZ, !FTransparent);
      else if (Is3D)
        c.TriangleAtDepth(TPoint(L, T), TPoint(cx, B), TPoint(R, T), z);
      else
        polygon({TPoint(L, T), TPoint(cx, B), TPoint(R, T)});
      break;
    case chasLine:
      line(LineRect.Left, LineRect.Top, LineRect.Right, LineRect.Bottom);
      break;
    case chasDiamond:
      polygon({TPoint(L, cy), TPoint(cx, T), TPoint(R, cy), TPoint(cx, B)});
      break;
    case chasCube:
      if (Is3D)
        c.BoxRect(Rect, StartZ, EndZ, !FTransparent);
      else
        c.Rectangle(L, T, R, B);
      break;
    case chasCross: cross(); break;
    case chasDiagCross: diagonals(); break;
    case chasStar:
      cross();
      diagonals();
      break;
  }
}

void TChartShape::DrawText(const TRect& Rect) {
  const int32_t n = FText->GetCount();
  // The number of lines decides the height of the text block; without lines the canvas stays
  // untouched.
  if (n == 0) return;
  TCanvas3D& c = ChartCanvas();
  // The colour test below reads the brush that DrawShape left on the canvas, so the text has to be
  // drawn after the figure.
  c.UseFont(*FFont);
  // Text in the colour of the fill would vanish.
  if (c.Font->GetColor() == c.Brush->GetColor()) c.Font->SetColor(c.Font->GetColor() == clBlack ? clWhite : clBlack);
  const int32_t h = c.FontHeight();
  const int32_t cx = (Rect.Left + Rect.Right) / 2, cy = (Rect.Top + Rect.Bottom) / 2;
  int32_t y = Rect.Top;
  // The block is n lines of height h. For a rectangle from 0 to 100 and three lines of 16, it
  // starts at 50 - 24 = 26 when centred and at 100 - 48 = 52 at the bottom. A block taller than
  // the figure sticks out.
  if (FVertAlign == vaCenter)
    y = cy - PlotCanvas::RoundToPixel(n * h / 2.0);
  else if (FVertAlign == vaBottom)
    y = Rect.Bottom - n * h;
  c.SetBackMode(TRANSPARENT);
  // x and y below are the top left corner of each line, whatever the alignment, so the canvas must
  // not shift the text itself.
  c.SetTextAlign(TA_LEFT | TA_TOP);
  const int32_t pw = Pen()->GetWidth();
  for (int32_t i = 0; i < n; ++i) {
    const std::string s = FText->Get(i);
    const int32_t w = c.TextWidth(s);
    // Each line is placed by its own width, so lines of different length are centred one by one.
    // At the sides, the text keeps clear of the outline by the pen width and four more pixels.
    int32_t x = cx - w / 2;
    if (FAlignment == TAlignment::taLeftJustify)
      x = Rect.Left + pw + 4;
    else if (FAlignment == TAlignment::taRightJustify)
      x = Rect.Right - pw - w - 4;
    if (FXYStyle != xysPixels && FParentChart->GetView3D())
      c.TextOut3D(x, y, StartZ, s);
    else
      c.TextOut(x, y, s);
    y += h;
  }
}

void TChartShape::PaintLegendSymbol(int32_t /*Item*/, const TRect& Rect) {
  if (!FParentChart) return;
  const TRect r = NormalShapeRect(Rect);
  // The symbol is always flat and has no text. The rectangle is passed unnormalised as well, for
  // the line style.
  DrawShape(false, r, Rect);
}

// ---- hit test ----

int32_t TChartShape::PointAtPixel(int32_t X, int32_t Y) {
  // This is the condition under which DrawPoint draws. The figure counts as a whole: a hit gives
  // point 0, a miss -1.
  if (Count() != 2 || !FParentChart) return -1;
  // ScreenTo3D changes X and Y in place, so this has to come before p is built from them.
  if (FParentChart->GetView3D() && FXYStyle != xysPixels)
    if (TCanvas3D* c = FParentChart->GetCanvas()) c->ScreenTo3D(X, Y, StartZ);
  const TRect raw = GetShapeRect();
  const TRect r = NormalShapeRect(raw);
  const TPoint p(X, Y);
  const int32_t cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  bool hit;
  switch (FStyle) {
    case chasCircle: hit = PlotProcs::PointInEllipseRect(p, r); break;
    // A line has no area to be inside of, so the mouse only has to be near it; the last argument
    // is the allowed distance.
    case chasVertLine: hit = PlotProcs::PointNearSegment(p, cx, r.Top, cx, r.Bottom, 1); break;
    case chasHorizLine: hit = PlotProcs::PointNearSegment(p, r.Left, cy, r.Right, cy, 1); break;
    case chasTriangle:
    case chasPyramid: hit = PlotProcs::PointInTriangle(p, TPoint(r.Left, r.Bottom), TPoint(cx, r.Top), TPoint(r.Right, r.Bottom)); break;
    case chasInvertTriangle:
    case chasInvertPyramid: hit = PlotProcs::PointInTriangle(p, TPoint(r.Left, r.Top), TPoint(cx, r.Bottom), TPoint(r.Right, r.Top)); break;
    // As in drawing, the line runs between the raw corners, since normalising could pick the other
    // diagonal.
    case chasLine: hit = PlotProcs::PointNearSegment(p, raw.Left, raw.Top, raw.Right, raw.Bottom, 1); break;
    case chasDiamond:
      hit = PlotProcs::PointInPolygon(
          p, std::vector<TPoint>{TPoint(r.Left, cy), TPoint(cx, r.Top), TPoint(r.Right, cy), TPoint(cx, r.Bottom)});
      break;
    // The rectangle, cube, crosses and star answer in their whole rectangle, so the gaps between
    // the arms of a star count as hits too.
    default: hit = PointInRect(r, p); break;
  }
  return hit ? 0 : -1;
}

// ---- gallery and samples ----

void TChartShape::ListGalleryVariants(const std::function<void(const std::string&)>& Callback) const {
  // The order is a contract with ApplyGalleryVariant, which takes "Rectangle" as 1 and "Hollow" as
  // 14. The base class's entries come first and have to fill index 0 alone.
  TChartSeries::ListGalleryVariants(Callback);
  for (const char* v : {"Rectangle", "Vert.Line", "Horiz.Line", "Ellipse", "Down Tri.", "Line", "Diamond", "Cube",
                        "Cross", "Diag.Cross", "Star", "Pyramid", "Inv. Pyramid", "Hollow"})
    Callback(v);
}

void TChartShape::ApplyGalleryVariant(TChartSeries* Series, int32_t Index) {
  auto* s = dynamic_cast<TChartShape*>(Series);
  if (!s) return;
  // The table follows the gallery names and not the enum: "Ellipse" is variant 4, so entry 3 is
  // chasCircle.
  static constexpr TChartShapeStyle kStyles[] = {chasRectangle, chasVertLine, chasHorizLine, chasCircle,
                                                 chasInvertTriangle, chasLine, chasDiamond, chasCube, chasCross,
                                                 chasDiagCross, chasStar, chasPyramid, chasInvertPyramid};
  // 13 is the length of the table and has to grow with it. Variant 14 switches transparency over
  // rather than on, so applying it twice restores the fill.
  if (Index >= 1 && Index <= 13)
    s->SetShapeStyle(kStyles[Index - 1]);
  else if (Index == 14)
    s->SetTransparent(!s->GetTransparent());
  else
    TChartSeries::ApplyGalleryVariant(Series, Index);
}

void TChartShape::PrepareForGallery(bool Enabled) {
  TChartSeries::PrepareForGallery(Enabled);
  // TColor keeps red in the lowest byte, so 0xFFFF is yellow; the disabled colour is a mid grey.
  FFont->SetColor(Enabled ? TColor(0xFFFF) : TColor(8421504));
  FFont->SetStyle(TFontStyles{TFontStyle::fsBold});
  FFont->SetSize(12);
  FText->Clear();
  // The type is registered with two sample series. The second becomes a circle with "abc"; the
  // first, or a shape without a chart, becomes a triangle with "123".
  const bool second = FParentChart && FParentChart->GetSeriesList().Count() > 1 &&
                      FParentChart->GetSeriesList().GetSeries(1) == this;
  if (second) {
    SetShapeStyle(chasCircle);
    Brush()->SetColor(Enabled ? TColor(0xFF0000) : TColor(0xC0C0C0));
    FText->Add("abc");
  } else {
    SetShapeStyle(chasTriangle);
    Brush()->SetColor(Enabled ? TColor(0xFF) : TColor(0xC0C0C0));
    FText->Add("123");
  }
  TChartSeries::SetSeriesColor(Brush()->GetColor());
}

int32_t TChartShape::AddSampleValues(int32_t /*N*/, bool /*OnlyMandatory*/) {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  // The requested count is ignored, as a shape consists of two corners.
  CalcRandomBounds(1, minX, maxX, minY, maxY);
  const double step = maxX - minX;
  // Without any width to work with, the samples fall back to the corners that Init uses.
  if (step == 0) {
    AppendPoint(0, 0);
    return AppendPoint(100, 100);
  }
  // The clamp keeps the cast to int32_t below defined for very tall ranges.
  const double span = std::clamp(std::nearbyint(maxY - minY), 0.0, 2147483647.0);
  // An eighth of the width stays free on either side: a range from 0 to 80 puts the corners at 10
  // and 70.
  AppendPoint(minX + step / 8, minY / 2);
  return AppendPoint(minX + step - step / 8, minY + RandomValue(static_cast<int32_t>(span)));
}

// ============================================================================
// Registration
// ============================================================================

namespace PlotShape {

namespace {
// AddSeriesType receives these by address, so they have static storage instead of being
// temporaries.
const std::string kShape = "Shape", kStandard = "Standard";
}  // namespace

void Initialization() {
  if (!Chart::SeriesTypes().TypeOfSeriesClass(TChartShape::StaticClass()))
    Chart::AddSeriesType(TChartShape::StaticClass(), &kShape, &kStandard, 2);
}

}  // namespace PlotShape

// Text shapes: the framed boxes behind titles, legend, marks and axis titles;
// and the window adaptor that shows a chart panel.
#include <cmath>

#include "chart/engine/PlotProcs.h"

// ---- unit routines --------------------------------------------------------------

TFourPoints PlotProcs::RotatedCorners(const TRect& Rect, double Angle) {
  // The corners turn about the centre, which is cut to whole pixels. Y grows downwards, so a
  // positive angle turns counterclockwise on screen: for (0, 0, 20, 10) at 90 degrees the centre
  // is (10, 5) and the top left corner lands at (5, 15).
  const int32_t CX = (Rect.Left + Rect.Right) / 2, CY = (Rect.Top + Rect.Bottom) / 2;
  const double Rad = Angle * M_PI / 180, C = std::cos(Rad), S = std::sin(Rad);
  // The order runs around the rectangle, so the result can be drawn directly as a polygon without
  // crossing sides.
  const TPoint Corners[4] = {{Rect.Left, Rect.Top}, {Rect.Right, Rect.Top}, {Rect.Right, Rect.Bottom},
                             {Rect.Left, Rect.Bottom}};
  TFourPoints Result;
  for (int i = 0; i < 4; ++i) {
    const double DX = Corners[i].X - CX, DY = Corners[i].Y - CY;
    Result[static_cast<size_t>(i)] = TPoint(CX + PlotCanvas::RoundToPixel(DX * C + DY * S),
                                            CY + PlotCanvas::RoundToPixel(-DX * S + DY * C));
  }
  return Result;
}

// Tries the names first, ignoring case, and then a plain number. Color is written only on success,
// so a caller's default survives text that is neither.
bool PlotProcs::ColorFromText(const std::string& Text, TColor& Color) {
  static const struct {
    const char* Name;
    TColor Color;
  } Names[] = {{"clBlack", clBlack},   {"clMaroon", clMaroon}, {"clGreen", clGreen},     {"clOlive", clOlive},
               {"clNavy", clNavy},     {"clPurple", clPurple}, {"clTeal", clTeal},       {"clGray", clGray},
               {"clSilver", clSilver}, {"clRed", clRed},       {"clLime", clLime},       {"clYellow", clYellow},
               {"clBlue", clBlue},     {"clFuchsia", clFuchsia}, {"clAqua", clAqua},     {"clWhite", clWhite},
               {"clNone", clNone},     {"clBtnFace", clBtnFace}, {"clBtnShadow", clBtnShadow},
               {"clBtnHighlight", clBtnHighlight}};
  for (const auto& N : Names)
    if (SysUtils::SameText(Text, N.Name)) {
      Color = N.Color;
      return true;
    }
  int32_t Value;
  if (SysUtils::TryStrToInt(Text, Value)) {
    Color = Value;
    return true;
  }
  return false;
}

// ---- brush and pen element ---------------------------------------------------------

KV_CLASS_IMPL(TPlotCustomShapeBrushPen, TPersistent) {
  c.Property("Visible", &TPlotCustomShapeBrushPen::GetVisible, &TPlotCustomShapeBrushPen::SetVisible).Default(true);
}

// Parent may be null. The shape then works as a plain holder of settings, and the methods that
// reach for the parent test for it first.
TPlotCustomShapeBrushPen::TPlotCustomShapeBrushPen(TCustomPlotPanel* Parent)
    : FBrush(std::make_unique<TChartBrush>(ChangeHandler())),
      FParent(Parent),
      FPen(std::make_unique<TChartPen>(ChangeHandler())) {}

TPlotCustomShapeBrushPen::~TPlotCustomShapeBrushPen() = default;

void TPlotCustomShapeBrushPen::Assign(const TPersistent* Source) {
  if (auto* S = dynamic_cast<const TPlotCustomShapeBrushPen*>(Source)) {
    // Copies values into the existing brush and pen, which keep their own change handlers. The
    // parent is not copied, so the element stays with its panel.
    FBrush->Assign(S->FBrush.get());
    FPen->Assign(S->FPen.get());
    FVisible = S->FVisible;
    return;
  }
  TPersistent::Assign(Source);
}

void TPlotCustomShapeBrushPen::SetVisible(bool Value) {
  // With a parent, the panel writes the field by reference; without one there is nothing to
  // notify.
  if (FParent)
    FParent->SetBooleanField(FVisible, Value);
  else
    FVisible = Value;
}

void TPlotCustomShapeBrushPen::Repaint() {
  if (FParent) FParent->Invalidate();
}

// ---- shape ---------------------------------------------------------------------------

KV_CLASS_IMPL(TPlotCustomShape, TPlotCustomShapeBrushPen) {
  c.Property("BevelWidth", &TPlotCustomShape::GetBevelWidth, &TPlotCustomShape::SetBevelWidth).Default(2);
  c.Property("Color", &TPlotCustomShape::GetColor, &TPlotCustomShape::SetColor)
      .Kind(TPropKind::pkColor)
      .Default(clWhite);
  c.Property("Transparent", &TPlotCustomShape::GetTransparent, &TPlotCustomShape::SetTransparent)
      .Stored(&TPlotCustomShape::IsTransparentStored);
  c.Property("Transparency", &TPlotCustomShape::GetTransparency, &TPlotCustomShape::SetTransparency).Default(0);
  c.Property("Bevel", &TPlotCustomShape::GetBevel, &TPlotCustomShape::SetBevel)
      .Names({"bvNone", "bvLowered", "bvRaised", "bvSpace"})
      .Default(bvNone);
  c.Property("Font", &TPlotCustomShape::Font);
  // Made on first use, so that a stored gradient has an object to be read into.
  c.Property("Gradient", [](const TPlotCustomShape& S) { return const_cast<TPlotCustomShape&>(S).GetGradient(); });
  c.Property("Shadow", &TPlotCustomShape::Shadow);
  c.Property("ShapeStyle", &TPlotCustomShape::GetShapeStyle, &TPlotCustomShape::SetShapeStyle)
      .Names({"fosRectangle", "fosRoundRectangle"})
      .Default(TChartObjectShapeStyle::fosRectangle);
  c.Property("TextFormat", &TPlotCustomShape::GetTextFormat, &TPlotCustomShape::SetTextFormat)
      .Names({"ttfNormal", "ttfHtml"})
      .Default(TTextFormat::ttfNormal);
  // These two read the shadow settings in an older form and are not written back. They work on the
  // same object as the Shadow property.
  c.Property("ShadowColor", &TPlotCustomShape::LegacyShadowColor, &TPlotCustomShape::ReadShadowColor).Stored(false);
  c.Property("ShadowSize", &TPlotCustomShape::LegacyShadowSize, &TPlotCustomShape::ReadShadowSize).Stored(false);
}

std::string TPlotCustomShape::LegacyShadowColor() const {
  // The shadow may have been removed by SetShadow with null, so black is reported in its place.
  return std::to_string(FShadow ? FShadow->GetColor() : clBlack);
}

KV_CLASS_IMPL(TPlotShape, TPlotCustomShape) {}

TPlotCustomShape::TPlotCustomShape(TCustomPlotPanel* Owner) : TPlotCustomShapeBrushPen(Owner) {
  // The defaults are set before the change handler is attached: a new shape repaints nothing.
  FShadow = std::make_unique<TPlotShadow>();
  FShadow->SetColor(clBlack);
  FShadow->SetSize(3);
  FShadow->UnstoredColor = clBlack;
  FShadow->UnstoredSize = 3;
  // From here on, a change to the shadow repaints the parent.
  FShadow->OnChange = ChangeHandler();
  FFont = std::make_unique<TPlotFont>(ChangeHandler());
}

TPlotCustomShape::~TPlotCustomShape() = default;

void TPlotCustomShape::Assign(const TPersistent* Source) {
  if (auto* S = dynamic_cast<const TPlotCustomShape*>(Source)) {
    FBevel = S->FBevel;
    FBevelWidth = S->FBevelWidth;
    FColor = S->FColor;
    FFont->Assign(S->FFont.get());
    // Null is passed on as well: a source without a gradient or shadow removes the one held here.
    SetGradient(S->FGradient.get());
    FShapeStyle = S->FShapeStyle;
    SetShadow(S->FShadow.get());
    FTextFormat = S->FTextFormat;
    FTransparent = S->FTransparent;
    FTransparency = S->FTransparency;
  }
  // Runs for every source. It copies brush, pen and visibility, and it is also where a source that
  // is only a brush and pen element is handled.
  TPlotCustomShapeBrushPen::Assign(Source);
}

void TPlotCustomShape::SetColor(TColor V) {
  if (Parent())
    Parent()->SetColorField(FColor, V);
  else
    FColor = V;
}

void TPlotCustomShape::SetTransparent(bool V) {
  if (Parent())
    Parent()->SetBooleanField(FTransparent, V);
  else
    FTransparent = V;
}

// Copies the values and leaves V with the caller; null removes the shadow. An existing object is
// reused, so pointers to it stay valid across an assignment.
void TPlotCustomShape::SetShadow(const TPlotShadow* V) {
  if (!V) {
    FShadow.reset();
  } else {
    if (!FShadow) FShadow = std::make_unique<TPlotShadow>(ChangeHandler());
    FShadow->Assign(V);
  }
  Repaint();
}

// Creates the gradient on first request. Code that merely wants to know whether there is one must
// look at FGradient, as the drawing does.
TPlotGradient* TPlotCustomShape::GetGradient() {
  if (!FGradient) FGradient = NewGradient();
  return FGradient.get();
}

void TPlotCustomShape::SetGradient(const TPlotGradient* V) {
  if (!V)
    FGradient.reset();
  else
    GetGradient()->Assign(V);
  Repaint();
}

void TPlotCustomShape::ReadShadowColor(const std::string& Text) {
  TColor Color;
  // Unreadable text returns before a shadow is made, so it changes nothing.
  if (!PlotProcs::ColorFromText(Text, Color)) return;
  if (!FShadow) FShadow = std::make_unique<TPlotShadow>(ChangeHandler());
  FShadow->SetColor(Color);
}

void TPlotCustomShape::ReadShadowSize(int32_t Size) {
  if (!FShadow) FShadow = std::make_unique<TPlotShadow>(ChangeHandler());
  FShadow->SetSize(Size);
}

void TPlotCustomShape::DrawOutline(TCanvas3D& C, const TRect& Rect, int32_t Angle, int32_t Z) {
  // A turned shape is drawn as a polygon and has square corners whatever its style. The rounded
  // style takes effect only upright and on a canvas that is not true 3D.
  if (Angle > 0) {
    const TFourPoints P = PlotProcs::RotatedCorners(Rect, Angle);
    C.Polygon(P);
  } else if (C.IsTrue3D()) {
    C.RectAtDepth(Rect, Z);
  } else if (FShapeStyle == fosRectangle) {
    C.RectangleRect(Rect);
  } else {
    C.RoundRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, 16, 16);
  }
}

// Paints from back to front: shadow, fill, outline, bevel. A transparent shape draws none of
// these, its shadow included, and without a parent there is no canvas to draw on.
void TPlotCustomShape::DrawRectRotated(const TRect& Rect, int32_t Angle, int32_t Z) {
  if (FTransparent || !Parent()) return;
  TCanvas3D& C = *Parent()->Canvas();
  TPlotBlend* Blend = nullptr;
  if (FTransparency > 0) {
    TRect Area = Rect;
    // The blend works on an upright area, so a turned shape needs the box around its turned
    // corners; the plain Rect would cut them off.
    if (Angle != 0) {
      const TFourPoints P = PlotProcs::RotatedCorners(Rect, Angle);
      Area = PolygonRect(P, 4);
    }
    Blend = C.BeginBlend(Area, FTransparency);
  }
  // A clear brush gets no shadow, because it would show through the unfilled shape.
  if (FShadow && FShadow->GetSize() != 0 && Brush()->GetStyle() != TBrushStyle::bsClear) {
    if (Angle == 0 && FShapeStyle == fosRectangle) {
      const bool Flat = !C.IsTrue3D();
      // On a flat canvas the shadow is drawn with rotation off, and rotation is switched on again
      // straight after.
      if (Flat) C.DisableRotation();
      FShadow->DrawRectAtDepth(C, Rect, Z);
      if (Flat) C.EnableRotation();
    }
    // A see-through shape also gets a solid copy of itself at the shadow's offset, beneath the
    // fill. A visible pen widens that offset when the size is positive: a shadow of 3 with a pen
    // of 1 moves the copy by 4.
    if (FTransparency > 0) {
      int32_t H = FShadow->GetHorizSize(), V = FShadow->GetVertSize();
      if (FShadow->GetSize() > 0 && Pen()->GetVisible()) {
        H += Pen()->GetWidth();
        V += Pen()->GetWidth();
      }
      const TRect Moved(Rect.Left + H, Rect.Top + V, Rect.Right + H, Rect.Bottom + V);
      // This blend lies inside the outer one and is closed before the fill is drawn, so the
      // shadow's own transparency does not affect the shape.
      TPlotBlend* ShadowBlend =
          FShadow->GetTransparency() > 0 ? C.BeginBlend(Moved, FShadow->GetTransparency()) : nullptr;
      // No outline, so the copy is a plain silhouette in the shadow colour.
      C.Pen->SetStyle(psClear);
      C.Brush->SetStyle(TBrushStyle::bsSolid);
      C.Brush->SetColor(FShadow->GetColor());
      DrawOutline(C, Moved, Angle, Z);
      if (ShadowBlend) C.EndBlend(ShadowBlend);
    }
  }
  if (FGradient && FGradient->GetVisible()) {
    if (Angle <= 0) {
      // The 16 matches the corner size in DrawOutline, so that the gradient does not stick out
      // beyond the rounded frame.
      FGradient->FillRect(C, Rect, C.IsTrue3D() || FShapeStyle != fosRoundRectangle ? 0 : 16);
    } else {
      const TFourPoints P = PlotProcs::RotatedCorners(Rect, Angle);
      if (C.IsTrue3D())
        FGradient->FillQuad3D(C, P, Z);
      else
        FGradient->FillQuad(C, P);
    }
    // The gradient has already filled the shape. With a clear brush, DrawOutline adds just the
    // frame and does not paint over it.
    C.Brush->SetStyle(TBrushStyle::bsClear);
  } else {
    C.UseBrushColor(*Brush(), FColor, Brush()->GetColor());
  }
  C.UsePen(*Pen());
  DrawOutline(C, Rect, Angle, Z);
  // The bevel has no turned form. Inner is a copy because DrawBevel may shrink the rectangle it is
  // given.
  if (Angle == 0) {
    TRect Inner = Rect;
    PlotProcs::DrawBevel(C, FBevel, Inner, FBevelWidth, 0);
  }
  // Closed last, so that fill, outline and bevel are blended together as one picture.
  if (Blend) C.EndBlend(Blend);
}

// The concrete line-family series: line, point and area series and their
// horizontal forms, their published settings, gallery variants and looks.
#include <algorithm>

#include "chart/series/Series.h"

namespace {

// Configures five chart series on top of TCustomSeries, which is left to do most of the drawing.
// The constructors set draw flags and pointer visibility, and each Assign lets the base copy first
// and then sets the flags again, so a copy keeps the look of its target. For the gallery,
// ListGalleryVariants reports names and ApplyGalleryVariant maps an index to setters; the two must
// stay in the same order. The horizontal classes order their points by Y and place their own
// marks, and the area series can also widen its value range to a fixed origin.
constexpr std::initializer_list<const char*> kStackNames{"cssNone", "cssOverlap", "cssStack", "cssStack100"};

// Shared by the three ApplyGalleryVariant methods. It goes through the published property, so it
// does nothing when the marks object has no Visible property or that property has no setter.
void MarksVisible(TChartSeries& Series) {
  // The marks class publishes Visible; the base keeps positions only.
  if (auto* marks = dynamic_cast<TPersistent*>(Series.Marks())) {
    if (const TPropInfo* p = marks->ClassType()->FindProperty("Visible"); p && p->Set) p->Set(marks, TPropValue(true));
  }
}

}  // namespace

// ============================================================================
// TLineSeries
// ============================================================================

KV_CLASS_IMPL(TLineSeries, TCustomSeries) {
  c.Property("Brush", &TLineSeries::Brush);
  c.Property("ClickableLine", &TLineSeries::GetClickableLine, &TLineSeries::SetClickableLine).Default(true);
  c.Property("ColorEachLine", &TLineSeries::GetColorEachLine, &TLineSeries::SetColorEachLine).Default(true);
  c.Property("Dark3D", &TLineSeries::GetDark3D, &TLineSeries::SetDark3D).Default(true);
  c.Property("InvertedStairs", &TLineSeries::GetInvertedStairs, &TLineSeries::SetInvertedStairs).Default(false);
  c.Property("LineBrush", &TLineSeries::GetLineBrush, &TLineSeries::SetLineBrush).Default(bsSolid);
  c.Property("LineHeight", &TLineSeries::GetLineHeight, &TLineSeries::SetLineHeight).Default(0);
  c.Property("LinePen", &TLineSeries::LinePen);
  c.Property("OutLine", &TLineSeries::OutLine);
  c.Property("Pointer", &TLineSeries::Pointer);
  c.Property("Shadow", &TLineSeries::Shadow);
  // The point series uses the same name list, so both publish Stacked under the same four names.
  c.Property("Stacked", &TLineSeries::GetStacked, &TLineSeries::SetStacked).Names(kStackNames).Default(cssNone);
  c.Property("Stairs", &TLineSeries::GetStairs, &TLineSeries::SetStairs).Default(false);
}

TLineSeries::TLineSeries(TComponent* Owner) : TCustomSeries(Owner) {
  FDrawLine = true;
  SingleTotalPoint = false;
  // Lines start without pointers; gallery variant 2 shows them.
  Pointer()->SetVisible(false);
}

// The draw flags are set after the base copy, so a line series filled from an area series still
// draws as a line.
void TLineSeries::Assign(const TPersistent* Source) {
  TCustomSeries::Assign(Source);
  const auto* s = dynamic_cast<const TObject*>(Source);
  // Pointers survive the copy only when the source has the target's class or descends from it. A
  // TLineSeries keeps what it gets from a THorizLineSeries, but the other way round the pointers
  // are hidden.
  if (!s || !s->ClassType()->InheritsFrom(ClassType())) Pointer()->SetVisible(false);
  FDrawArea = false;
  FDrawLine = true;
}

// After the base's own entries, these eight names follow the order of cases 1 to 8 in
// ApplyGalleryVariant. A name inserted in the middle would shift the cases behind it.
void TLineSeries::ListGalleryVariants(const std::function<void(const std::string&)>& Callback) const {
  TCustomSeries::ListGalleryVariants(Callback);
  for (const char* v : {"Stairs", "Points", "Height", "Hollow", "Colors", "Marks", "No Border", "Outline"}) Callback(v);
}

// Without a chart only the brush style is returned. The back colour is left as the caller passed
// it.
void TLineSeries::PrepareLegendCanvas(int32_t /*Item*/, TColor& /*BackColor*/, TBrushStyle& BrushStyle) {
  if (TCanvas3D* c = FParentChart ? FParentChart->GetCanvas() : nullptr) c->UsePen(*LinePen());
  BrushStyle = GetLineBrush();
}

// Changes the series passed in, not this one. Another kind of series, or an index outside 1 to 8,
// is left unchanged.
void TLineSeries::ApplyGalleryVariant(TChartSeries* Series, int32_t Index) {
  auto* s = dynamic_cast<TLineSeries*>(Series);
  if (!s) return;
  switch (Index) {
    case 1: s->SetStairs(true); break;
    case 2: s->Pointer()->SetVisible(true); break;
    case 3: s->SetLineHeight(5); break;
    case 4: s->SetLineBrush(bsClear); break;
    case 5: s->SetColorEachPoint(true); break;
    case 6: MarksVisible(*s); break;
    case 7: s->LinePen()->SetVisible(false); break;
    case 8: s->OutLine()->SetVisible(true); break;
    default: break;
  }
}

KV_CLASS_IMPL(THorizLineSeries, TLineSeries) {}

THorizLineSeries::THorizLineSeries(TComponent* Owner) : TLineSeries(Owner) {
  SetHorizontal();
  LimitToVisiblePoints = false;
  // The axes swap roles: Y holds the ascending positions, while X holds the values and keeps the
  // order in which they were added.
  XValues()->SetOrder(loNone);
  YValues()->SetOrder(loAscending);
}

int32_t THorizLineSeries::MarksOffset() const { return MaxMarkWidth(); }

void THorizLineSeries::PaintMark(int32_t Index, const std::string& Text, TSeriesMarkPosition& Position) {
  auto* marks = dynamic_cast<TSeriesMarks*>(Marks());
  const TMarksCallout* callout = marks ? marks->PeekCallout() : nullptr;
  const int32_t distance = callout ? callout->GetDistance() : 0;
  // Named with its class, because MarksOffset of this class returns MaxMarkWidth() instead.
  const int32_t d = TCustomSeries::MarksOffset();
  // To the right of the point, or to its left when it lies left of its origin.
  const bool left = PointPixelX(Index) < OriginPixel(Index);
  // Adding half the width at the next step makes both sides mirror each other: with d 10 and a
  // width of 40, the right side moves the text by 10 + 20 = 30 and the left side by -50 + 20 =
  // -30.
  const int32_t shift = left ? -(d + Position.Width) : d;
  Position.TopLeft.X += shift + Position.Width / 2;
  Position.TopLeft.Y += Position.Height / 2;
  Position.ArrowTip.X += shift;
  Position.ArrowTail.X += left ? -distance : distance;
  if (marks) marks->SetZPosition(StartZ);
  // Comes last, because the base paints from the position and depth set above.
  TCustomLineSeries::PaintMark(Index, Text, Position);
}

// ============================================================================
// TPointSeries
// ============================================================================

KV_CLASS_IMPL(TPointSeries, TCustomSeries) {
  c.Editor("TSeriesPointerEditor");
  // False here, unlike the line and area series, and in step with SetPointLook, which clears
  // FClickableLine.
  c.Property("ClickableLine", &TPointSeries::GetClickableLine, &TPointSeries::SetClickableLine).Default(false);
  c.Property("Pointer", &TPointSeries::Pointer);
  c.Property("Stacked", &TPointSeries::GetStacked, &TPointSeries::SetStacked).Names(kStackNames).Default(cssNone);
  c.Property("Transparency", &TPointSeries::GetTransparency, &TPointSeries::SetTransparency).Default(0);
}

TPointSeries::TPointSeries(TComponent* Owner) : TCustomSeries(Owner) { SetPointLook(); }

// Used by both the constructor and Assign, so a series copied from a line or an area still shows
// pointers alone.
void TPointSeries::SetPointLook() {
  Pointer()->SetVisible(true);
  FDrawArea = false;
  FDrawLine = false;
  FClickableLine = false;
}

void TPointSeries::Assign(const TPersistent* Source) {
  TCustomSeries::Assign(Source);
  SetPointLook();
}

void TPointSeries::ListGalleryVariants(const std::function<void(const std::string&)>& Callback) const {
  TCustomSeries::ListGalleryVariants(Callback);
  for (const char* v : {"Colors", "Marks", "Hollow", "No Border", "Gradient"}) Callback(v);
  // The pointer styles come last, so cases 1 to 5 of ApplyGalleryVariant keep their numbers when a
  // class leaves the styles out.
  if (HasPointerStyleVariants())
    for (const char* v : {"Point 2D", "Triangle", "Star", "Circle", "Down Tri.", "Cross", "Diamond"}) Callback(v);
}

// Switching on resets the pointer's own colour to clDefault. Switching off does not bring the
// earlier colour back.
void TPointSeries::SetColorEachPoint(bool Value) {
  TCustomSeries::SetColorEachPoint(Value);
  if (Value) Pointer()->SetColor(clDefault);
}

void TPointSeries::ApplyGalleryVariant(TChartSeries* Series, int32_t Index) {
  auto* s = dynamic_cast<TPointSeries*>(Series);
  if (!s) return;
  TSeriesPointer& p = *s->Pointer();
  using S = TSeriesPointerStyle;
  switch (Index) {
    case 1: s->SetColorEachPoint(true); break;
    case 2: MarksVisible(*s); break;
    case 3: p.Brush()->SetStyle(bsClear); break;
    case 4: p.Pen()->SetVisible(false); break;
    case 5: p.Gradient()->SetVisible(true); break;
    case 6: p.SetDraw3D(false); break;
    case 7: p.SetStyle(S::psTriangle); break;
    case 8: p.SetStyle(S::psStar); break;
    case 9:
      p.SetStyle(S::psCircle);
      p.SetHorizSize(8);
      p.SetVertSize(8);
      break;
    case 10: p.SetStyle(S::psDownTriangle); break;
    case 11: p.SetStyle(S::psCross); break;
    case 12: p.SetStyle(S::psDiamond); break;
    default: break;
  }
}

void TPointSeries::PrepareForGallery(bool Enabled) {
  TCustomSeries::PrepareForGallery(Enabled);
  TCustomAxisPanel* panel = Panel();
  // A panel 50 pixels wide gives size 6; one of 49 pixels, or no panel at all, gives 4.
  const int32_t size = panel && panel->GetWidth() > 49 ? 6 : 4;
  Pointer()->SetHorizSize(size);
  Pointer()->SetVertSize(size);
  // The series at index 1 gets triangles, so that it can be told from the one before it.
  if (FParentChart && FParentChart->GetSeriesList().Count() > 1 && FParentChart->GetSeriesList().GetSeries(1) == this)
    Pointer()->SetStyle(TSeriesPointerStyle::psTriangle);
}

// ============================================================================
// TAreaSeries
// ============================================================================

KV_CLASS_IMPL(TAreaSeries, TCustomSeries) {
  c.Editor("TAreaSeriesEditor");
  c.Property("AreaBrush", &TAreaSeries::GetAreaBrush, &TAreaSeries::SetAreaBrush).Default(bsSolid);
  c.Property("AreaChartBrush", &TAreaSeries::AreaChartBrush);
  c.Property("AreaColor", &TAreaSeries::GetAreaColor, &TAreaSeries::SetAreaColor)
      .Kind(TPropKind::pkColor)
      .Default(clDefault);
  c.Property("AreaLinesPen", &TAreaSeries::AreaLinesPen);
  c.Property("ClickableLine", &TAreaSeries::GetClickableLine, &TAreaSeries::SetClickableLine).Default(true);
  c.Property("ColorEachLine", &TAreaSeries::GetColorEachLine, &TAreaSeries::SetColorEachLine).Default(true);
  c.Property("Dark3D", &TAreaSeries::GetDark3D, &TAreaSeries::SetDark3D).Default(true);
  c.Property("DrawArea", &TAreaSeries::GetDrawArea, &TAreaSeries::SetDrawArea).Default(true);
  c.Property("Gradient", &TAreaSeries::Gradient);
  c.Property("InvertedStairs", &TAreaSeries::GetInvertedStairs, &TAreaSeries::SetInvertedStairs).Default(false);
  c.Property("LinePen", &TAreaSeries::LinePen);
  // Takes the place of Stacked, which the area series does not publish.
  c.Property("MultiArea", &TAreaSeries::GetMultiArea, &TAreaSeries::SetMultiArea)
      .Names({"maNone", "maStacked", "maStacked100"})
      .Default(maNone);
  c.Property("Pointer", &TAreaSeries::Pointer);
  c.Property("Stairs", &TAreaSeries::GetStairs, &TAreaSeries::SetStairs).Default(false);
  c.Property("Transparency", &TAreaSeries::GetTransparency, &TAreaSeries::SetTransparency).Default(0);
  c.Property("UseYOrigin", &TAreaSeries::GetUseYOrigin, &TAreaSeries::SetUseYOrigin).Default(false);
  c.Property("YOrigin", &TAreaSeries::GetYOrigin, &TAreaSeries::SetYOrigin).Default(0.0);
}

TAreaSeries::TAreaSeries(TComponent* Owner) : TCustomSeries(Owner) {
  FDrawArea = true;
  SingleTotalPoint = false;
  Pointer()->SetVisible(false);
}

void TAreaSeries::Assign(const TPersistent* Source) {
  TCustomSeries::Assign(Source);
  FDrawArea = true;
  FDrawLine = true;
  const auto* s = dynamic_cast<const TAreaSeries*>(Source);
  // The origin is copied when either class descends from the other, so vertical and horizontal
  // areas pass it on in both directions. From any other source the origin settings stay as they
  // are and the pointers are hidden.
  if (s && (s->ClassType()->InheritsFrom(ClassType()) || ClassType()->InheritsFrom(s->ClassType()))) {
    FUseYOrigin = s->FUseYOrigin;
    FYOrigin = s->FYOrigin;
  } else {
    Pointer()->SetVisible(false);
  }
}

// Computed from FStacked, with no field of its own. An overlapped series (cssOverlap) reads as
// maNone.
TMultiArea TAreaSeries::GetMultiArea() const {
  if (FStacked == cssStack) return maStacked;
  if (FStacked == cssStack100) return maStacked100;
  return maNone;
}

// The comparison uses the computed value, so assigning maNone to an overlapped series returns
// early and leaves the overlap in place.
void TAreaSeries::SetMultiArea(TMultiArea Value) {
  if (Value == GetMultiArea()) return;
  SetStacked(Value == maStacked ? cssStack : Value == maStacked100 ? cssStack100 : cssNone);
}

// The nine names match cases 1 to 9 of ApplyGalleryVariant in order.
void TAreaSeries::ListGalleryVariants(const std::function<void(const std::string&)>& Callback) const {
  TCustomSeries::ListGalleryVariants(Callback);
  for (const char* v : {"Stairs", "Marks", "Colors", "Hollow", "No Lines", "Stack", "Stack 100%", "Points", "Gradient"})
    Callback(v);
}

void TAreaSeries::ApplyGalleryVariant(TChartSeries* Series, int32_t Index) {
  auto* s = dynamic_cast<TAreaSeries*>(Series);
  if (!s) return;
  switch (Index) {
    case 1: s->SetStairs(true); break;
    case 2: MarksVisible(*s); break;
    case 3: s->SetColorEachPoint(true); break;
    case 4: s->SetAreaBrush(bsClear); break;
    case 5: s->AreaLinesPen()->SetVisible(false); break;
    case 6: s->SetMultiArea(maStacked); break;
    case 7: s->SetMultiArea(maStacked100); break;
    case 8: s->Pointer()->SetVisible(true); break;
    case 9: s->Gradient()->SetVisible(true); break;
    default: break;
  }
}

void TAreaSeries::PrepareForGallery(bool Enabled) {
  TCustomSeries::PrepareForGallery(Enabled);
  Gradient()->SetVisible(true);
  Gradient()->SetEndColor(GetSeriesColor());
}

// Without a canvas both output values stay as the caller set them. The area colour is worked out
// from the brush colour that the canvas holds at the time of the call.
void TAreaSeries::PrepareLegendCanvas(int32_t /*Item*/, TColor& BackColor, TBrushStyle& BrushStyle) {
  TCanvas3D* c = FParentChart ? FParentChart->GetCanvas() : nullptr;
  if (!c) return;
  BackColor = AreaColorOf(c->Brush->GetColor());
  c->UsePen(*AreaLinesPen());
  BrushStyle = GetAreaBrush();
}

void TAreaSeries::PaintLegendSymbol(int32_t Item, const TRect& Rect) {
  if (!FParentChart) return;
  TCanvas3D& canvas = ChartCanvas();
  // A visible gradient fills the whole symbol, so neither the brush image nor the base's symbol is
  // painted.
  if (Gradient()->GetVisible()) {
    Gradient()->FillRect(canvas, Rect);
    return;
  }
  if (AreaChartBrush()->PeekImage()) {
    // Item -1 stands for the series as a whole; any other value takes the colour of that legend
    // entry.
    const TColor legend = Item == -1 ? GetSeriesColor() : LegendEntryColor(Item);
    const TColor colour = AreaChartBrush()->GetColor() == clDefault ? legend : AreaChartBrush()->GetColor();
    // The two colours must differ for the pattern to show. With a default brush colour and a red
    // entry they are red and white; with a yellow brush they are yellow and red.
    canvas.UseBrushColor(*AreaChartBrush(), colour, colour == legend ? clWhite : legend);
  }
  TCustomSeries::PaintLegendSymbol(Item, Rect);
}

// Stretches a range limit to take in the origin. With values from 3 to 8 and an origin of 0, the
// smallest becomes 0 and the largest stays 8; with an origin of 20, the largest becomes 20 and the
// smallest stays 3.
double TAreaSeries::WithOrigin(bool Largest, double Value) const {
  if (!FUseYOrigin) return Value;
  return Largest ? std::max(Value, FYOrigin) : std::min(Value, FYOrigin);
}

// The origin belongs to the value axis, which is X only for a horizontal series. These four
// methods therefore widen X when horizontal and Y when vertical, and pass the other direction
// through.
double TAreaSeries::LargestX() {
  const double v = TCustomSeries::LargestX();
  return IsVertical() ? v : WithOrigin(true, v);
}
double TAreaSeries::LargestY() {
  const double v = TCustomSeries::LargestY();
  return IsVertical() ? WithOrigin(true, v) : v;
}
double TAreaSeries::SmallestX() {
  const double v = TCustomSeries::SmallestX();
  return IsVertical() ? v : WithOrigin(false, v);
}
double TAreaSeries::SmallestY() {
  const double v = TCustomSeries::SmallestY();
  return IsVertical() ? WithOrigin(false, v) : v;
}

// Stacked areas are drawn in an order that depends on the value axis: forward normally, backward
// when it is inverted. A missing axis counts as not inverted.
bool TAreaSeries::DrawSeriesForward() const {
  if (GetMultiArea() == maNone) return TCustomSeries::DrawSeriesForward();
  TChartAxis* axis = ValueAxis();
  return !(axis && axis->GetInverted());
}

// A fixed origin gives the same pixel for every point, so the index matters only to the base.
int32_t TAreaSeries::OriginPixel(int32_t ValueIndex) const {
  if (FUseYOrigin) return MandatoryValueToPixel(FYOrigin);
  return TCustomSeries::OriginPixel(ValueIndex);
}

KV_CLASS_IMPL(THorizAreaSeries, TAreaSeries) {}

THorizAreaSeries::THorizAreaSeries(TComponent* Owner) : TAreaSeries(Owner) {
  SetHorizontal();
  XValues()->SetOrder(loNone);
  YValues()->SetOrder(loAscending);
  // Turns the gradient to run along the horizontal value direction.
  Gradient()->SetDirection(gdRightLeft);
}

// Unlike the horizontal line series, this one does not test for points left of their origin. An
// arrow tip at Y 100 with a mark 20 high puts the top of the text at 90.
void THorizAreaSeries::PaintMark(int32_t Index, const std::string& Text, TSeriesMarkPosition& Position) {
  auto* marks = dynamic_cast<TSeriesMarks*>(Marks());
  const TMarksCallout* callout = marks ? marks->PeekCallout() : nullptr;
  const int32_t distance = callout ? callout->GetDistance() : 0;
  const int32_t d = TCustomSeries::MarksOffset();
  // Centred vertically on the arrow's end, to the right of the point.
  Position.TopLeft.Y = Position.ArrowTip.Y - Position.Height / 2;
  Position.TopLeft.X += d;
  // The tail is put on the point's own row and moved sideways by the callout distance, which is 0
  // without a callout.
  Position.ArrowTail = TPoint(Position.ArrowTail.X + distance, PointPixelY(Index));
  if (marks) marks->SetZPosition(StartZ);
  TCustomLineSeries::PaintMark(Index, Text, Position);
}

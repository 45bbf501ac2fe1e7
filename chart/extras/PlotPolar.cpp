// Polar, radar and polar bar series: point positions by angle and radius, the
// link and segment drawing, the circle frame with its grid, labels and half
// axes, the hit test, the legend symbol, gallery looks and registration.
#include "chart/extras/PlotPolar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "chart/engine/Chart.h"
#include "chart/engine/PlotEngine_AxisPanel.h"
#include "chart/engine/PlotEngine_Marks.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Places points by angle (X value, in degrees) and radius (Y value, scaled by the vertical axis),
// then draws links, filled segments, pointers and the surrounding frame. CalcPointXY supplies the
// positions for drawing and hit test alike, so both see the same geometry. The first active series
// of a kind draws the frame before its points; axes and grid come with it, or after the last
// series when they belong in front. For a radar, PrepareDraw must run first: it sets
// FRadarPointCount, from which the angles and the polygon shape of the frame follow.
constexpr double kDegree = std::numbers::pi / 180;
// The grey of a grid pen that has no colour of its own.
constexpr TColor kGridGrey = 0x808080;
// At most this many spokes: a tiny angle step must not loop for ever.
constexpr double kMinAngleStep = 360.0 / 10000;

int32_t Round(double Value) { return PlotCanvas::RoundToPixel(Value); }

// Takes the grid pen of Axis, grey where it has no colour.
void UseGridPen(TCanvas3D& C, TChartAxis& Axis) {
  TAxisGridPen& pen = *Axis.Grid();
  C.UsePenColor(pen, pen.GetColor() == clDefault ? kGridGrey : pen.GetColor());
  C.SetBackMode(1);
  // The grid rings are closed shapes, so a solid brush would fill them and cover what was drawn
  // inside.
  if (C.Brush) C.Brush->SetStyle(TBrushStyle::bsClear);
}

// Gives Axis the logarithmic switch of the radius axis while it is drawn,
// as a plain field: the axis' setter would undo a zoom, fire the chart's
// events and ask for a repaint in the middle of the drawing.
class [[nodiscard]] LogarithmicScope {
public:
  // A date-time axis keeps its own setting. An axis that already agrees is left alone, and the
  // destructor then has nothing to undo.
  LogarithmicScope(TChartAxis& Axis, bool Value) : FAxis(Axis), FOld(Axis.GetLogarithmic()) {
    FChanged = FOld != Value && !Axis.IsDateTime();
    if (FChanged) FAxis.SetLogarithmicField(Value);
  }
  ~LogarithmicScope() {
    if (!FChanged) return;
    FAxis.SetLogarithmicField(FOld);
    // The scales depend on the switch, so they are worked out again once the old value is back.
    FAxis.RecalcScales();
  }
  // A copy would put the old value back a second time, possibly in the middle of the drawing.
  LogarithmicScope(const LogarithmicScope&) = delete;
  LogarithmicScope& operator=(const LogarithmicScope&) = delete;

private:
  TChartAxis& FAxis;
  bool FOld;
  bool FChanged = false;
};

// Shared by the polar and the radar class. The radar leaves out the angle step and the rotation
// because TRadarSeries::PrepareDraw sets both itself, and the angle values because it derives
// angles from the point index.
template <class S>
void DescribePolar(TClassBuilder<S>& c, bool Radar) {
  if (!Radar) {
    c.Property("AngleIncrement", &S::GetAngleIncrement, &S::SetAngleIncrement).Default(10.0);
    c.Property("AngleValues", &S::AngleValues);
  }
  c.Property("Brush", &S::Brush);
  c.Property("Pen", &S::Pen);
  c.Property("CircleBackColor", &S::GetCircleBackColor, &S::SetCircleBackColor)
      .Kind(TPropKind::pkColor)
      .Default(clDefault);
  c.Property("CircleGradient", &S::Gradient);
  c.Property("CircleLabels", &S::GetCircleLabels, &S::SetCircleLabels).Default(false);
  c.Property("CircleLabelsFont", &S::CircleLabelsFont);
  if (!Radar) c.Property("CircleLabelsInside", &S::GetCircleLabelsInside, &S::SetCircleLabelsInside).Default(false);
  c.Property("CircleLabelsRotated", &S::GetCircleLabelsRotated, &S::SetCircleLabelsRotated).Default(false);
  c.Property("CirclePen", &S::CirclePen);
  if (!Radar) c.Property("ClockWiseLabels", &S::GetClockWiseLabels, &S::SetClockWiseLabels).Default(false);
  c.Property("CloseCircle", &S::GetCloseCircle, &S::SetCloseCircle).Default(true);
  c.Property("LabelsMargin", &S::GetLabelsMargin, &S::SetLabelsMargin).Default(3);
  c.Property("Pointer", &S::Pointer);
  c.Property("RadiusIncrement", &S::GetRadiusIncrement, &S::SetRadiusIncrement).Default(0.0);
  c.Property("RadiusValues", &S::RadiusValues).Stored(&S::IsRadiusValuesStored);
  if (!Radar) c.Property("RotationAngle", &S::GetRotationAngle, &S::SetRotationAngle).Default(0);
  c.Property("Transparency", &S::GetTransparency, &S::SetTransparency).Default(0);
}

}  // namespace

namespace PlotPolar {
// GetCircleLabel appends this to the angle. It can be changed at run time; Finalization empties it
// and Initialization fills it again if it is empty.
std::string DegreeSymbol = "\u00B0";
}  // namespace PlotPolar

KV_CLASS_IMPL(TStoredSeriesPointer, TSeriesPointer) {
  using S = TStoredSeriesPointer;
  c.Property("HorizSize", &S::GetHorizSize, &S::SetHorizSize);
  c.Property("Style", &S::GetStyle, &S::SetStyle)
      .Names({"psRectangle", "psCircle", "psTriangle", "psDownTriangle", "psCross", "psDiagCross", "psStar",
              "psDiamond", "psSmallDot", "psNothing", "psLeftTriangle", "psRightTriangle"});
  c.Property("VertSize", &S::GetVertSize, &S::SetVertSize);
  c.Property("Visible", &S::GetVisible, &S::SetVisible);
}

// The writers can use constants because the last argument of each call lets them run only when the
// pointer holds exactly that value while the owner's value differs. With an OwnerColor other than
// clDefault and a pointer colour of clDefault, clDefault is written out.
void TStoredSeriesPointer::DefineProperties(TFiler& Filer) {
  TSeriesPointer::DefineProperties(Filer);
  // Read back through the published path ("Brush" then "Color"); the readers
  // here only serve a reader that asks for the names as they are.
  Filer.DefineProperty(
      "Brush.Color", [this](TReader& R) { SetColor(static_cast<TColor>(R.ReadInteger())); },
      [](TWriter& W) { W.WriteInteger(clDefault); }, OwnerColor != clDefault && GetColor() == clDefault);
  Filer.DefineProperty(
      "Gradient.Visible", [this](TReader& R) { Gradient()->SetVisible(R.ReadBoolean()); },
      [](TWriter& W) { W.WriteBoolean(false); }, OwnerGradientVisible && !Gradient()->GetVisible());
}

KV_CLASS_IMPL(TCustomPolarSeries, TCircledSeries) {}
KV_CLASS_IMPL(TPolarSeries, TCustomPolarSeries) { DescribePolar(c, false); }
KV_CLASS_IMPL(TPolarBarSeries, TPolarSeries) {}
KV_CLASS_IMPL(TRadarSeries, TCustomPolarSeries) { DescribePolar(c, true); }

// ============================================================================
// Construction and settings
// ============================================================================

TCustomPolarSeries::TCustomPolarSeries(TComponent* Owner) : TCircledSeries(Owner) {
  // IsRadiusValuesStored compares with this very name; if the two differed, an untouched list
  // would count as changed.
  YValues()->SetName("Radius");
  FPointer = std::make_unique<TStoredSeriesPointer>(this);
  // A clear brush means "not filled" throughout: FillSegment then draws nothing, PointAtPixel
  // tests the lines instead of the triangles, and SetSeriesColor passes its colour on to the pen.
  Brush()->SetStyle(TBrushStyle::bsClear);
  FCircleLabelsFont = std::make_unique<TPlotFont>([this](TObject* Sender) { RepaintOnChange(Sender); });
  FCirclePen = CreateChartPen();
}

TCustomPolarSeries::~TCustomPolarSeries() = default;

// Font, pen and pointer are copied by content into this series' own objects. The angle and radius
// steps are not among the fields because they live on the axes.
void TCustomPolarSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const TCustomPolarSeries*>(Source)) {
    FCircleLabels = s->FCircleLabels;
    FCircleLabelsFont->Assign(s->FCircleLabelsFont.get());
    FCircleLabelsInside = s->FCircleLabelsInside;
    FCircleLabelsRotated = s->FCircleLabelsRotated;
    FCirclePen->Assign(s->FCirclePen.get());
    FLabelsMargin = s->FLabelsMargin;
    FClockWiseLabels = s->FClockWiseLabels;
    FCloseCircle = s->FCloseCircle;
    FPointer->Assign(s->FPointer.get());
    FTransparency = s->FTransparency;
  }
  TCircledSeries::Assign(Source);
}

// True as soon as the list differs from its starting state in name, date-time flag, order or data
// source.
bool TCustomPolarSeries::IsRadiusValuesStored() const {
  const TChartValueList* y = YValues();
  return y->GetName() != "Radius" || y->GetDateTime() || y->GetOrder() != loNone || !y->GetValueSource().empty();
}

// The step is kept on the horizontal axis, not in the series, so series on the same axis share it.
// Without a chart, or with an axis step of 0, it reads as 10, the same fallback DrawAngleLines
// uses.
double TCustomPolarSeries::GetAngleIncrement() const {
  TChartAxis* h = FParentChart ? GetHorizAxisRef() : nullptr;
  if (!h || h->GetIncrement() == 0) return 10;
  return h->GetIncrement();
}

// Without a chart there is no axis to hold the value and the call has no effect, so set it after
// the series has joined its chart.
void TCustomPolarSeries::SetAngleIncrement(double Value) {
  if (TChartAxis* h = FParentChart ? GetHorizAxisRef() : nullptr) h->SetIncrement(Value);
}

double TCustomPolarSeries::GetRadiusIncrement() const {
  TChartAxis* v = FParentChart ? GetVertAxisRef() : nullptr;
  return v ? v->GetIncrement() : 0;
}

void TCustomPolarSeries::SetRadiusIncrement(double Value) {
  if (TChartAxis* v = FParentChart ? GetVertAxisRef() : nullptr) v->SetIncrement(Value);
}

// An unfilled series shows its colour through the line, so the pen follows. A filled one keeps its
// own outline colour.
void TCustomPolarSeries::SetSeriesColor(TColor Value) {
  TCircledSeries::SetSeriesColor(Value);
  if (Brush()->GetStyle() == TBrushStyle::bsClear) Pen()->SetColor(Value);
}

// A null Value casts to null, so the pointer is detached together with the series. The 3-D view is
// switched off just for a chart that is being designed.
void TCustomPolarSeries::SetParentChart(TSeriesChart* Value) {
  TCircledSeries::SetParentChart(Value);
  FPointer->SetParent(dynamic_cast<TCustomAxisPanel*>(Value));
  if (Value && Value->IsDesigning()) Value->SetView3D(false);
}

// ============================================================================
// Positions
// ============================================================================

int32_t TCustomPolarSeries::RadiusDistance(double Value, int32_t R) const {
  TChartAxis* v = GetVertAxisRef();
  if (!v) return 0;
  const double lo = v->GetMinimum(), hi = v->GetMaximum(), range = hi - lo;
  const bool inverted = v->GetInverted();
  const double d = inverted ? hi - Value : Value - lo;
  if (range == 0 || d < 0 || std::isnan(d)) return 0;
  if (!v->GetLogarithmic()) return Round(d * R / range);
  // The radius grows with the logarithm of the value itself; a value at or
  // below 0 has no logarithm and sits at the centre.
  if (!(Value > 0) || !(hi > 0)) return 0;
  // On an axis from 1 to 1000 with R = 90, a value of 10 lies at 30, since its logarithm is a
  // third of the way; inverted it lies at 60. A minimum at or below 0 has no logarithm and counts
  // as 1.
  const double lnMin = lo > 0 ? std::log(lo) : 0, lnMax = std::log(hi);
  // A minimum of 0 and a maximum of 1 both give a logarithm of 0, and the division below would
  // fail.
  if (lnMax == lnMin) return 0;
  const double lnV = std::log(Value);
  return Round(R * (inverted ? lnMax - lnV : lnV - lnMin) / (lnMax - lnMin));
}

// The radius is scaled separately for the two directions, because the circle may be an ellipse on
// the screen.
TPoint TCustomPolarSeries::CalcPointXY(int32_t Index) const {
  const double y = GetYValue(Index);
  return PointAtAngle(GetXValue(Index) * kDegree, RadiusDistance(y, RadiusX), RadiusDistance(y, RadiusY));
}

// ============================================================================
// Points
// ============================================================================

TColor TCustomPolarSeries::PointColour(int32_t Index) const { return Index < 0 ? GetSeriesColor() : ValueColor(Index); }

// With a hidden pen the pen style is cleared instead of skipping the line calls, so callers can
// draw without asking whether lines are visible.
void TCustomPolarSeries::UseLinePen(TColor Colour) {
  TCanvas3D& c = Canvas();
  if (Pen()->GetVisible())
    c.UsePenColor(*Pen(), Pen()->GetColor() == clDefault ? Colour : Pen()->GetColor());
  else if (c.Pen)
    c.Pen->SetStyle(psClear);
  c.SetBackMode(1);
}

void TCustomPolarSeries::DrawPoint(int32_t Index) {
  if (!ChartCanvas()) return;
  const TPoint p = CalcPointXY(Index);
  UseLinePen(PointColour(Index));
  DrawToPoint(Index, p.X, p.Y);
  // Set after DrawToPoint, which still needs the position of the point before as the start of the
  // link.
  FPrevious = p;
}

// Fills the triangle between two neighbouring points and the centre. The pen is cleared for it, as
// otherwise each segment would show its two radius edges, and the line pen is taken again at the
// end because the callers go on to draw the link.
void TCustomPolarSeries::FillSegment(int32_t ValueIndex, TPoint P0, TPoint P1) {
  if (Brush()->GetStyle() == TBrushStyle::bsClear) return;
  TCanvas3D& c = Canvas();
  c.UseBrushColor(*Brush(), PointColour(ValueIndex));
  if (c.Pen) c.Pen->SetStyle(psClear);
  const TPoint centre(CentreX, CentreY);
  {
    // The blend works on screen pixels, so its rectangle comes from the projected corners. The
    // inner block ends the blend before the line pen returns, which keeps the link itself out of
    // it.
    TRect r;
    if (FTransparency > 0) {
      const std::array<TPoint, 3> p = {c.PointTo2D(P0, StartZ), c.PointTo2D(P1, StartZ), c.PointTo2D(centre, StartZ)};
      r = TriangleRect(p);
    }
    const TBlendScope blend(c, r, FTransparency);
    c.TriangleAtDepth(P0, P1, centre, StartZ);
  }
  UseLinePen(PointColour(ValueIndex));
}

// The first point starts the path without a link. Later ones link back to FPrevious, unless both
// fall on the same pixel, where there is nothing to draw. The last point also draws the link back
// to the first when the circle is to be closed, so points must arrive in index order.
void TCustomPolarSeries::DrawToPoint(int32_t ValueIndex, int32_t X, int32_t Y) {
  TCanvas3D& c = Canvas();
  const TPoint p(X, Y);
  if (ValueIndex == FirstValueIndex) {
    c.MoveTo3D(X, Y, StartZ);
  } else if (p != FPrevious) {
    FillSegment(ValueIndex, p, FPrevious);
    c.LineAtDepth(FPrevious.X, FPrevious.Y, X, Y, StartZ);
  }
  if (ValueIndex != LastValueIndex || !FCloseCircle || FirstValueIndex < 0) return;
  if (GetColorEachPoint() && Brush()->GetStyle() != TBrushStyle::bsClear) UseLinePen(PointColour(0));
  const TPoint first = CalcPointXY(FirstValueIndex);
  FillSegment(ValueIndex, first, p);
  c.LineAtDepth(X, Y, first.X, first.Y, StartZ);
}

// Replaces the links between points by one line from the centre to each point. There is no segment
// fill and no closing link, and null points are left out.
void TPolarBarSeries::DrawToPoint(int32_t ValueIndex, int32_t X, int32_t Y) {
  if (IsNull(ValueIndex)) return;
  TCanvas3D& c = Canvas();
  c.UsePenColor(*Pen(), PointColour(ValueIndex));
  c.LineAtDepth(CentreX, CentreY, X, Y, StartZ);
}

// The hit test asks here as well as the drawing, so a handler also runs when the mouse position is
// tested and should give the same answer for the same point.
TSeriesPointerStyle TCustomPolarSeries::PointerStyleOf(int32_t Index) {
  return OnGetPointerStyle ? OnGetPointerStyle(this, Index) : FPointer->GetStyle();
}

void TCustomPolarSeries::DrawPoints() {
  TCircledSeries::DrawPoints();
  if (!FPointer->GetVisible() || !ChartCanvas()) return;
  // The pointers get a pass of their own after the links, because segments drawn later would cover
  // them. A FirstValueIndex of -1 ends the loop at once.
  for (int32_t i = FirstValueIndex; i >= 0 && i <= LastValueIndex; ++i) {
    if (IsNull(i)) continue;
    const TPoint p = CalcPointXY(i);
    const TColor colour = PointColour(i);
    FPointer->PrepareCanvas(Canvas(), colour);
    FPointer->DrawOnChart(p.X, p.Y, colour, PointerStyleOf(i));
  }
}

void TCustomPolarSeries::PaintMark(int32_t Index, const std::string& Text, TSeriesMarkPosition& Position) {
  if (auto* marks = dynamic_cast<TSeriesMarks*>(Marks())) {
    // The base paints the mark, so its depth and callout offset must be set before that call.
    marks->SetZPosition(StartZ);
    marks->ApplyCalloutOffset(Position);
  }
  TCircledSeries::PaintMark(Index, Text, Position);
}

// The base is asked first. Then each point is tested in index order, by exact position, by the box
// around its pointer and by the segment that leads to it, and the first match wins. A hit between
// points 2 and 3 returns 2, the start of the segment.
int32_t TCustomPolarSeries::PointAtPixel(int32_t X, int32_t Y) {
  const int32_t base = TCircledSeries::PointAtPixel(X, Y);
  if (base != -1 || !ChartCanvas() || Count() == 0) return base;
  TPoint m(X, Y);
  // The mouse position is brought into the plane of the points, as CalcPointXY knows nothing of
  // the 3-D view.
  Canvas().ScreenTo3D(m.X, m.Y, StartZ);
  const TPoint centre(CentreX, CentreY);
  const bool filled = Brush()->GetStyle() != TBrushStyle::bsClear;
  TPoint previous(0, 0);
  for (int32_t i = 0; i < Count(); ++i) {
    const TPoint p = CalcPointXY(i);
    if (p == m) return i;
    if (FPointer->GetVisible() && PointerStyleOf(i) != TSeriesPointerStyle::psNothing &&
        std::abs(p.X - m.X) < FPointer->GetHorizSize() && std::abs(p.Y - m.Y) < FPointer->GetVertSize())
      return i;
    if (i > 0) {
      if (filled ? PlotProcs::PointInTriangle(m, p, previous, centre)
                 : Pen()->GetVisible() && PlotProcs::PointOnLinePoints(m, previous, p))
        return i - 1;
    }
    previous = p;
  }
  // The closing segment starts at the last point, so a hit on it returns that index. A single
  // point has no such segment.
  if (FCloseCircle && Count() > 1) {
    const TPoint first = CalcPointXY(0);
    if (filled ? PlotProcs::PointInTriangle(m, previous, first, centre)
               : Pen()->GetVisible() && PlotProcs::PointOnLinePoints(m, previous, first))
      return Count() - 1;
  }
  return -1;
}

void TCustomPolarSeries::PaintLegendSymbol(int32_t Item, const TRect& Rect) {
  if (!ChartCanvas()) return;
  TCanvas3D& c = Canvas();
  const TColor colour = Item == -1 ? GetSeriesColor() : LegendEntryColor(Item);
  const int32_t midX = (Rect.Left + Rect.Right) / 2, midY = (Rect.Top + Rect.Bottom) / 2;
  if (Pen()->GetVisible()) {
    UseLinePen(colour);
    c.HorizLine(Rect.Left, Rect.Right, midY);
  }
  if (FPointer->GetVisible()) {
    FPointer->PrepareCanvas(c, colour);
    const int32_t w = Rect.Right - Rect.Left, h = Rect.Bottom - Rect.Top;
    // The pointer is limited to about a third of the symbol rectangle: in a width of 24 a
    // horizontal size above 9 is cut to 9.
    FPointer->DrawPointer(c, false, midX, midY, std::min(FPointer->GetHorizSize(), w / 3 + 1),
                          std::min(FPointer->GetVertSize(), h / 3 + 1), colour, FPointer->GetStyle());
  }
  if (!Pen()->GetVisible() && !FPointer->GetVisible()) TCircledSeries::PaintLegendSymbol(Item, Rect);
}

// ============================================================================
// The frame: circle, back, gradient, grid, labels and axes
// ============================================================================

bool TCustomPolarSeries::DrawsFrame() const {
  if (!FParentChart) return false;
  TChartSeriesList& list = FParentChart->GetSeriesList();
  for (int32_t i = 0; i < list.Count(); ++i) {
    TChartSeries* s = list.GetSeries(i);
    if (s->GetActive() && s->InheritsFrom(ClassType())) return s == this;
  }
  return false;
}

bool TCustomPolarSeries::IsLastOfKind() const {
  if (!FParentChart) return false;
  TChartSeriesList& list = FParentChart->GetSeriesList();
  for (int32_t i = list.IndexOf(this) + 1; i < list.Count(); ++i) {
    TChartSeries* s = list.GetSeries(i);
    if (s->InheritsFrom(ClassType())) return false;
  }
  return true;
}

// In a perspective view turned so far that the back plane is seen from its other side, front and
// back change places, and the setting is reversed with them.
bool TCustomPolarSeries::AxesBehind() const {
  TCustomAxisPanel* panel = Panel();
  if (!panel) return true;
  bool behind = panel->GetAxisBehind();
  if (panel->GetView3D() && !panel->View3DOptions()->GetOrthogonal() && panel->IsPlaneMirrored(panel->Width3D))
    behind = !behind;
  return behind;
}

void TCustomPolarSeries::BeforeDrawPoints() {
  TCircledSeries::BeforeDrawPoints();
  TCustomAxisPanel* panel = Panel();
  if (!panel || !ChartCanvas()) return;
  const bool first = DrawsFrame();
  if (first && FCircleLabels && !FCircleLabelsInside) {
    TCanvas3D& c = Canvas();
    c.UseFont(*FCircleLabelsFont);
    // Room for the labels outside the circle: one text line above and below, and the width of a
    // three-digit angle at each side. ChartRect belongs to the panel, so just the series that
    // draws the frame narrows it; otherwise each further series would shrink the circle again.
    const int32_t h = c.FontHeight() + 2, w = c.TextWidth("360");
    panel->ChartRect.Top += h;
    panel->ChartRect.Bottom -= h;
    panel->ChartRect.Left += w;
    panel->ChartRect.Right -= w;
  }
  // The base runs a second time because ChartRect may have shrunk since the first call, and the
  // frame and points must be laid out in the smaller rectangle.
  TCircledSeries::BeforeDrawPoints();
  if (first) DrawFrame();
}

void TCustomPolarSeries::AfterDrawPoints() {
  TCircledSeries::AfterDrawPoints();
  // Axes that belong in front wait for the last series of the kind, since later series would paint
  // over them. Axes behind were already drawn by DrawFrame.
  if (Panel() && ChartCanvas() && !AxesBehind() && IsLastOfKind()) DrawAxesAndGrid();
}

// One corner for each spoke: 5 points put the corners 72 degrees apart, the same angles
// TRadarSeries::GetXValue uses, so the points lie on the lines to the corners. Empty when the
// series is not a radar with points.
std::vector<TPoint> TCustomPolarSeries::RadarPolygon(int32_t RX, int32_t RY) const {
  std::vector<TPoint> points;
  if (FRadarPointCount <= 0) return points;
  const double step = 360.0 / FRadarPointCount;
  for (int32_t i = 0; i < FRadarPointCount; ++i) points.push_back(PointAtAngle(i * step * kDegree, RX, RY));
  return points;
}

// The outer frame and the grid rings both come through here, so a radar gets polygons for both.
void TCustomPolarSeries::DrawCircleShape(int32_t RX, int32_t RY, int32_t Z) {
  TCanvas3D& c = Canvas();
  if (FRadarPointCount > 0)
    c.PolygonAtDepth(RadarPolygon(RX, RY), Z);
  else
    c.EllipseAtDepth(CentreX - RX, CentreY - RY, CentreX + RX, CentreY + RY, Z);
}

void TCustomPolarSeries::DrawFrame() {
  TCustomAxisPanel* panel = Panel();
  TCanvas3D& c = Canvas();
  const bool flat = !panel->GetView3D() || panel->View3DOptions()->GetOrthogonal();
  if (c.Brush) {
    c.Brush->SetStyle(HasCircleBackColor() ? TBrushStyle::bsSolid : TBrushStyle::bsClear);
    if (HasCircleBackColor()) c.Brush->SetColor(EffectiveCircleColor());
  }
  // The image is clipped to an ellipse on the screen, which fits the circle just in a flat or
  // orthogonal view.
  if (panel->HasBackImage() && panel->GetBackImageInside() && flat) {
    TRect r = CircleBounds;
    r.Left += 1, r.Top += 1, r.Right += 1, r.Bottom += 1;
    if (panel->GetView3D()) r = c.RectTo2D(r, panel->Width3D);
    c.ClipEllipse(r);
    panel->DrawBackImage(r, panel->Width3D);
    c.Unclip();
    // The brush is set again because drawing the image may have changed it, and the circle is
    // filled with it next.
    if (c.Brush) {
      c.Brush->SetStyle(HasCircleBackColor() ? TBrushStyle::bsSolid : TBrushStyle::bsClear);
      if (HasCircleBackColor()) c.Brush->SetColor(EffectiveCircleColor());
    }
  }
  c.UsePen(*FCirclePen);
  DrawCircleShape(BoundsWidth / 2, BoundsHeight / 2, EndZ);
  // The gradient goes over the fill of the circle, and the axes and grid over the gradient.
  if (Gradient()->GetVisible()) FillCircleGradient();
  if (AxesBehind()) DrawAxesAndGrid();
}

void TCustomPolarSeries::FillCircleGradient() {
  if (FRadarPointCount <= 0) {
    TCircledSeries::FillCircleGradient();
    return;
  }
  TCustomAxisPanel* panel = Panel();
  if (!panel || !ChartCanvas()) return;
  TCanvas3D& c = Canvas();
  std::vector<TPoint> points = RadarPolygon(RadiusX, RadiusY);
  // The gradient fills a plain rectangle, so the polygon serves as the clip region and must first
  // be projected to screen coordinates.
  for (TPoint& p : points) p = c.PointTo2D(p, panel->Width3D);
  c.ClipPolygon(points, static_cast<int32_t>(points.size()));
  Gradient()->FillRect(c, PolygonRect(points, static_cast<int32_t>(points.size()) - 1));
  c.Unclip();
}

void TCustomPolarSeries::DrawAxesAndGrid() {
  Panel()->FireBeforeDrawAxes();
  DrawAngleLines();
  DrawRadiusCircles();
  // The panel's axis switch governs the half axes alone. Spokes, labels and rings follow their own
  // settings and are drawn either way.
  if (Panel()->GetAxisVisible()) DrawPolarAxes();
}

void TCustomPolarSeries::DrawAngleLines() {
  TChartAxis* h = GetHorizAxisRef();
  if (!h) return;
  const bool grid = h->Grid()->GetVisible();
  if (!grid && !FCircleLabels) return;
  double step = h->GetIncrement();
  if (!(step > 0)) step = 10;
  step = std::max(step, kMinAngleStep);
  TCanvas3D& c = Canvas();
  for (int32_t i = 0;; ++i) {
    // Multiplied rather than added up, so rounding errors do not grow. The tolerance in the next
    // line stops a last spoke that rounding puts just below 360 from being drawn over the one at
    // 0. A step of 90 gives 0, 90, 180 and 270.
    const double a = i * step;
    if (a >= 360 - 1e-12) break;
    if (FCircleLabels) DrawCircleLabel(a, i);
    if (grid) {
      UseGridPen(c, *h);
      const TPoint p = PointAtAngle(a * kDegree, RadiusX, RadiusY);
      c.LineAtDepth(CentreX, CentreY, p.X, p.Y, EndZ);
    }
  }
}

void TCustomPolarSeries::DrawRadiusCircles() {
  TChartAxis* v = GetVertAxisRef();
  if (!v || !v->Grid()->GetVisible()) return;
  const double step = v->CalcLabelsIncrement();
  const double lo = v->GetMinimum(), hi = v->GetMaximum();
  // Refuses a step of 0 or NaN, a quotient beyond the 32-bit range and 10000 rings or more, which
  // would make the loops below endless or very slow.
  if (!(step > 0) || std::fabs(hi / step) >= 2147483647.0 || (hi - lo) / step >= 10000) return;
  TCanvas3D& c = Canvas();
  UseGridPen(c, *v);
  const auto draw = [&](double value) {
    const double f = hi == lo ? 0 : (value - lo) / (hi - lo);
    DrawCircleShape(Round(f * RadiusX), Round(f * RadiusY), EndZ);
  };
  // Rings run inwards from the largest multiple of the step, or from the maximum itself. With a
  // maximum of 95 and a step of 20 they start at 80, or else at 95. LabelsOnAxis decides whether a
  // ring exactly on the minimum or maximum is drawn.
  double value = v->GetRoundFirstLabel() ? std::trunc(hi / step) * step : hi;
  if (v->GetLabelsOnAxis()) {
    while (value > hi) value -= step;
    for (; value >= lo; value -= step) draw(value);
  } else {
    while (value >= hi) value -= step;
    for (; value > lo; value -= step) draw(value);
  }
}

// Draws the half axes through the centre, each with the range and step of the vertical axis. A
// vertical axis normally has its minimum at the bottom and a horizontal one at the left, so the
// lower and the left half are drawn inverted to put the minimum at the centre. A radar has just
// the upper half, along its first spoke.
void TCustomPolarSeries::DrawPolarAxes() {
  TCustomAxisPanel* panel = Panel();
  TChartAxis* v = GetVertAxisRef();
  if (!v) return;
  const double lo = v->GetMinimum(), hi = v->GetMaximum(), inc = v->GetIncrement();
  const bool radar = FRadarPointCount > 0 || InheritsFrom(TRadarSeries::StaticClass());
  // Draws Axis along its line; Inverted is set for the drawing when asked.
  const auto draw = [&](TChartAxis* axis, int32_t linePos, int32_t start, int32_t end, int32_t sign, int inverted) {
    if (!axis || !axis->GetVisible()) return;
    const LogarithmicScope log(*axis, v->GetLogarithmic());
    // A value of -1 leaves the direction of the axis as it is; 0 and 1 set it.
    if (inverted >= 0) axis->SetInvertedField(inverted != 0);
    // The sign picks the side of the line. With the line at 200, 4 pixels of ticks and 20 of
    // labels, the labels start at 204 and the title at 224, or at 196 and 176 on the other side.
    const int32_t labels = linePos + sign * axis->SizeTickAxis();
    const int32_t title = labels + sign * axis->SizeLabels();
    axis->CustomDrawMinMax(labels, title, linePos, start, end, lo, hi, inc, false);
  };
  TChartAxis* right = panel->RightAxis();
  draw(right, CentreX, CentreY - RadiusY, CentreY, 1, radar ? int(v->GetInverted()) : -1);
  if (radar) return;
  draw(panel->LeftAxis(), CentreX, CentreY, CentreY + RadiusY, -1, 1);
  if (panel->LeftAxis()->GetVisible()) panel->LeftAxis()->SetInvertedField(false);
  draw(panel->TopAxis(), CentreY, CentreX - RadiusX, CentreX, -1, 1);
  if (panel->TopAxis()->GetVisible()) panel->TopAxis()->SetInvertedField(false);
  draw(panel->BottomAxis(), CentreY, CentreX, CentreX + RadiusX, 1, -1);
}

void TCustomPolarSeries::DrawCircleLabel(double Angle, int32_t Index) {
  TCanvas3D& c = Canvas();
  if (Angle >= 360) Angle -= 360;
  const std::string text = GetCircleLabel(Angle, Index);
  c.UseFont(*FCircleLabelsFont);
  c.SetBackMode(1);
  const int32_t h = c.FontHeight();
  int32_t rx = RadiusX, ry = RadiusY;
  // The margin is a percentage of the radius: 3 on a radius of 200 puts the labels at 206. For
  // labels inside the circle it is turned round, after room for the text has been taken off.
  double factor = FLabelsMargin / 100.0;
  if (FCircleLabelsInside) {
    rx -= c.TextWidth("   ");
    ry -= h;
    factor = -factor;
  }
  rx += Round(rx * factor);
  ry += Round(ry * factor);
  TPoint p = PointAtAngle(Angle * kDegree, rx, ry);
  double a = Angle + GetRotationAngle();
  if (FCircleLabelsRotated) {
    // Moves the label by half the text height across its own direction, so that its middle rather
    // than its top edge lies on the spoke.
    const double s = (a <= 90 || a >= 270) ? -1 : 1;
    p.X += Round(s * (std::sin(a * kDegree) * h / 2));
    p.Y += Round(s * (std::cos(a * kDegree) * h / 2));
    if (a >= 360) a -= 360;
    double textAngle = a;
    if (a <= 90 || a >= 270) {
      c.SetTextAlign(TA_LEFT);
    } else {
      c.SetTextAlign(TA_RIGHT);
      // On the left half the text would stand upside down. It is turned by 180 degrees and aligned
      // at its other end: at 135 degrees it is drawn at 315.
      textAngle = a + 180;
    }
    c.RotatedText3D(p.X, p.Y, EndZ, text, textAngle);
    return;
  }
  while (a >= 360) a -= 360;
  // Labels at the height of the centre are centred on their point. Those in the upper half are
  // lifted by a full line to stand above it, and those in the lower half hang below it.
  if (a == 0 || a == 180)
    p.Y -= h / 2;
  else if (a > 0 && a < 180)
    p.Y -= h;
  // True for the right half of the circle, where the text is left-aligned and runs away from the
  // centre. Inside labels swap the alignment and run towards it.
  const bool leftSide = a <= 90 || a >= 270;
  if (a == 90 || a == 270)
    c.SetTextAlign(TA_CENTER);
  else
    c.SetTextAlign(leftSide != FCircleLabelsInside ? TA_LEFT : TA_RIGHT);
  if (a == 0)
    p.X += c.TextWidth("0") / 2;
  else if (a == 180)
    p.X -= c.TextWidth("0") / 2;
  c.TextOut3D(p.X, p.Y, EndZ, text);
}

std::string TCustomPolarSeries::GetCircleLabel(double Angle, int32_t /*Index*/) {
  // Clockwise counting turns 90 into 270. The start would become 360 and is shown as 0.
  double a = FClockWiseLabels ? 360 - Angle : Angle;
  if (a == 360) a = 0;
  return SysUtils::FloatToStr(a) + PlotPolar::DegreeSymbol;
}

// ============================================================================
// Radar
// ============================================================================

void TRadarSeries::PrepareDraw() {
  TCustomPolarSeries::PrepareDraw();
  SetRotationAngle(90);
  int32_t most = 0;
  if (FParentChart) {
    TChartSeriesList& list = FParentChart->GetSeriesList();
    for (int32_t i = 0; i < list.Count(); ++i)
      if (list.GetSeries(i)->GetActive()) most = std::max(most, list.GetSeries(i)->Count());
  }
  FRadarPointCount = most;
  if (most > 0) SetAngleIncrement(360.0 / most);
}

// The angle comes from the index, not from the stored X value. With 5 spokes and 5 points, index 1
// lies at 72 degrees; counted the other way round, index 0 lies at 288. Before the first
// PrepareDraw the angle is 0.
double TRadarSeries::GetXValue(int32_t Index) const {
  if (FRadarPointCount <= 0) return 0;
  const int32_t i = GetClockWiseLabels() ? Count() - Index - 1 : Index;
  return 360.0 / FRadarPointCount * i;
}

// The index is reversed just as in GetXValue, so each label stays with its point. A spoke without
// a label, or past the end of a shorter series, shows its number.
std::string TRadarSeries::GetCircleLabel(double /*Angle*/, int32_t Index) {
  const int32_t i = GetClockWiseLabels() ? Count() - Index - 1 : Index;
  const std::string label = i >= 0 && i < Count() ? GetLabel(i) : std::string();
  return label.empty() ? std::to_string(i) : label;
}

// ============================================================================
// Gallery and samples
// ============================================================================

void TCustomPolarSeries::ListGalleryVariants(const std::function<void(const std::string&)>& Callback) const {
  TCircledSeries::ListGalleryVariants(Callback);
  // The order must match the case numbers in ApplyGalleryVariant, where "No Point" is 1 and "No
  // Circle" is 6. Other indexes go to the base.
  for (const char* v : {"No Point", "No Line", "Filled", "Labels", "No Border", "No Circle"}) Callback(v);
}

void TCustomPolarSeries::ApplyGalleryVariant(TChartSeries* Series, int32_t Index) {
  auto* s = dynamic_cast<TCustomPolarSeries*>(Series);
  if (!s) return;
  switch (Index) {
    case 1: s->Pointer()->SetVisible(false); break;
    case 2: s->Pen()->Hide(); break;
    case 3: s->Brush()->SetStyle(TBrushStyle::bsSolid); break;
    case 4: s->SetCircleLabels(true); break;
    case 5: s->Pointer()->Pen()->Hide(); break;
    case 6: s->CirclePen()->Hide(); break;
    default: TCircledSeries::ApplyGalleryVariant(Series, Index); break;
  }
}

void TCustomPolarSeries::PrepareForGallery(bool Enabled) {
  TCircledSeries::PrepareForGallery(Enabled);
  SetCircled(true);
  // A step of 90 leaves four spokes, few enough for a small picture.
  if (TChartAxis* h = GetHorizAxisRef()) h->SetIncrement(90);
  if (TCustomAxisPanel* panel = Panel()) {
    panel->SetChart3DPercent(5);
    panel->RightAxis()->SetLabels(false);
    panel->TopAxis()->SetLabels(false);
    TView3DOptions& view = *panel->View3DOptions();
    view.SetOrthogonal(false);
    view.SetElevation(360);
    view.SetZoom(90);
  }
}

void TRadarSeries::PrepareForGallery(bool Enabled) {
  TCustomPolarSeries::PrepareForGallery(Enabled);
  FillSampleValues(NumSampleValues());
}

// Points are linked in index order, so sorting by angle changes the path of the line. Without an
// order the points stay as they were entered.
void TCustomPolarSeries::SortByMandatory() {
  if (XValues()->GetOrder() != loNone) XValues()->Sort();
  Repaint();
}

int32_t TCustomPolarSeries::AddSampleValues(int32_t N, bool /*OnlyMandatory*/) {
  int32_t last = -1;
  // Spreads the angles evenly and ends on the full circle: 4 points lie at 90, 180, 270 and 360.
  // With N at 0 nothing is added and -1 is returned.
  for (int32_t i = 1; i <= N; ++i) last = AppendPoint(360.0 / N * i, RandomValue(1000) + 1);
  return last;
}

int32_t TRadarSeries::AddSampleValues(int32_t N, bool /*OnlyMandatory*/) {
  static const char* const kLabels[5] = {"Cars", "Phones", "Tables", "Monitors", "Lamps"};
  int32_t last = -1;
  // No angle is given, as GetXValue derives it from the index. The labels repeat after five
  // points.
  for (int32_t i = 0; i < N; ++i) last = Add(RandomValue(1000), kLabels[i % 5]);
  return last;
}

// ============================================================================
// Registration
// ============================================================================

namespace PlotPolar {

namespace {
const std::string kExtended = "Extended", kPolar = "Polar", kRadar = "Radar", kPolarBar = "Polar Bar";
}  // namespace

void Initialization() {
  // Needed when the unit is started again after Finalization, which empties the symbol.
  if (DegreeSymbol.empty()) DegreeSymbol = "\u00B0";
  const struct {
    TClass Class;
    const std::string* Name;
  } types[] = {{TPolarSeries::StaticClass(), &kPolar},
               {TRadarSeries::StaticClass(), &kRadar},
               {TPolarBarSeries::StaticClass(), &kPolarBar}};
  // A class that is already registered is skipped, so a repeated call adds no second gallery
  // entry.
  for (const auto& t : types)
    if (!Chart::SeriesTypes().TypeOfSeriesClass(t.Class)) Chart::AddSeriesType(t.Class, t.Name, &kExtended, 2);
}

void Finalization() {
  Chart::RemoveSeriesTypes(
      {TPolarSeries::StaticClass(), TRadarSeries::StaticClass(), TPolarBarSeries::StaticClass()});
  DegreeSymbol.clear();
}

}  // namespace PlotPolar

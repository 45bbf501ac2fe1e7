// The base of series drawn inside a circle: the circle's rectangle, centre and
// radii, rotation, angles and pixels, the colour behind the circle, and the
// chart's 3-D view taken over while the series is on the chart.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "chart/engine/Chart.h"
#include "chart/engine/PlotProcs.h"
#include "chart/series/Series.h"

namespace Series {

// Works out an ellipse for each draw and converts between angles on it and pixels.
// BeforeDrawPoints starts from the chart's rectangle, makes room for marks or borrows the
// rectangle of a series of the same class, makes it round if asked and then fixes the radii; the
// angle methods use the centre, radii and rotation left by that run. AdjustCircleRect and
// CalcRadius keep rectangle, centre and sizes in step, so a change to CircleBounds has to be
// followed by them. Separately, FSavedViewOptions holds the chart's own 3-D view from the moment
// the series takes it over until it is given back.
TPoint PointAtAngle(int32_t CentreX, int32_t CentreY, double Angle, double Rotation, int32_t RadiusX,
                    int32_t RadiusY) {
  const double a = Angle + Rotation;
  return TPoint(CentreX + PlotCanvas::RoundToPixel(std::cos(a) * RadiusX),
                CentreY - PlotCanvas::RoundToPixel(std::sin(a) * RadiusY));
}

}  // namespace Series

KV_CLASS_IMPL(TCircledSeries, TChartSeries) {
  c.Property("Circled", &TCircledSeries::GetCircled, &TCircledSeries::SetCircled).Default(false);
  c.Property("CustomXRadius", &TCircledSeries::GetCustomXRadius, &TCircledSeries::SetCustomXRadius).Default(0);
  c.Property("CustomYRadius", &TCircledSeries::GetCustomYRadius, &TCircledSeries::SetCustomYRadius).Default(0);
}

TCircledSeries::TCircledSeries(TComponent* Owner) : TChartSeries(Owner) {
  LimitToVisiblePoints = false;
  XValues()->SetName("Angle");
  FGradient = std::make_unique<TPlotGradient>([this](TObject* Sender) { RepaintOnChange(Sender); });
}

TCircledSeries::~TCircledSeries() = default;

void TCircledSeries::BeforeDestruction() {
  // A series that goes gives the chart its own 3-D view back.
  RestoreChartView();
  TChartSeries::BeforeDestruction();
}

void TCircledSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const TCircledSeries*>(Source)) {
    FCircled = s->FCircled;
    // The setter is used here because RotationRadians has to follow the angle. The custom radii
    // are copied straight into their fields, so other series in the chart are not changed by an
    // Assign.
    SetRotationAngle(s->FRotationAngle);
    FCustomXRadius = s->FCustomXRadius;
    FCustomYRadius = s->FCustomYRadius;
    FCircleBackColor = s->FCircleBackColor;
    FGradient->Assign(s->FGradient.get());
  }
  TChartSeries::Assign(Source);
}

// ---- settings ----

void TCircledSeries::SetCircled(bool Value) {
  SetBooleanField(FCircled, Value);
  if (!FParentChart) return;
  TChartSeriesList& list = FParentChart->GetSeriesList();
  for (int32_t i = 0; i < list.Count(); ++i) {
    auto* s = dynamic_cast<TCircledSeries*>(list.GetSeries(i));
    // Series of this class or of one of its ancestors follow the setting; descendants do not. This
    // series passes the test too, so its own custom radii are cleared as well.
    if (!s || !ClassType()->InheritsFrom(s->ClassType())) continue;
    s->FCircled = Value;
    // A series still loading keeps the radii it has read.
    if (!s->ComponentState.Contains(TComponentStateItem::csLoading)) s->FCustomXRadius = s->FCustomYRadius = 0;
  }
}

void TCircledSeries::SetRotationAngle(int32_t Value) {
  // The remainder keeps its sign: 450 becomes 90 and -450 becomes -90.
  SetIntegerProperty(FRotationAngle, Value % 360);
  // The drawing code works with this value in radians, so the angle must be changed through this
  // setter.
  RotationRadians = FRotationAngle * std::numbers::pi / 180;
}

void TCircledSeries::SetCustomXRadius(int32_t Value) {
  SetIntegerProperty(FCustomXRadius, Value);
  ShareRadius();
}

void TCircledSeries::SetCustomYRadius(int32_t Value) {
  SetIntegerProperty(FCustomYRadius, Value);
  ShareRadius();
}

// Copies both radii to the series of this class or its ancestors. It writes the fields directly,
// because their setters would call ShareRadius again and the calls would never end.
void TCircledSeries::ShareRadius() {
  if (!FParentChart) return;
  TChartSeriesList& list = FParentChart->GetSeriesList();
  for (int32_t i = 0; i < list.Count(); ++i) {
    auto* s = dynamic_cast<TCircledSeries*>(list.GetSeries(i));
    if (!s || s == this || !ClassType()->InheritsFrom(s->ClassType())) continue;
    s->FCustomXRadius = FCustomXRadius;
    s->FCustomYRadius = FCustomYRadius;
  }
}

// ---- angles and pixels ----

TPoint TCircledSeries::PointAtAngle(double Angle, int32_t AtRadiusX, int32_t AtRadiusY) const {
  // With centre 100, 100, both radii 50 and no rotation, the angle pi / 2 gives 100, 50. Angles
  // run counter-clockwise because y is subtracted from the centre.
  return Series::PointAtAngle(CentreX, CentreY, Angle, RotationRadians, AtRadiusX, AtRadiusY);
}

// Reverses PointAtAngle. Dividing each distance by its own radius turns the ellipse into a circle
// first: with radii 100 and 50, a point 100 to the right and 50 above the centre gives pi / 4.
double TCircledSeries::AngleAtPoint(int32_t X, int32_t Y) const {
  constexpr double pi = std::numbers::pi;
  double a;
  // Straight above or below, the angle is known without the radii; the centre itself counts as
  // above.
  if (X == CentreX)
    a = Y > CentreY ? -pi / 2 : pi / 2;
  else if (RadiusX == 0 || RadiusY == 0)
    a = 0;
  else
    a = std::atan2(double(CentreY - Y) / RadiusY, double(X - CentreX) / RadiusX);
  if (a < 0) a += 2 * pi;
  a -= RotationRadians;
  // Taking off the rotation can make the angle negative again: angle 0 with a rotation of pi / 2
  // becomes 3 * pi / 2.
  if (a < 0) a += 2 * pi;
  return a;
}

// The series' own colour comes first, then white without a panel or while printing, then an opaque
// back wall, then the panel.
TColor TCircledSeries::EffectiveCircleColor() const {
  if (FCircleBackColor != clDefault) return FCircleBackColor;
  TCustomAxisPanel* panel = Panel();
  if (!panel) return clWhite;
  if (panel->Printing) return clWhite;
  TColor c = clDefault;
  if (auto* chart = dynamic_cast<TCustomChart*>(panel); chart && !chart->BackWall()->GetTransparent())
    c = chart->BackWall()->GetColor();
  // Both a transparent wall and a wall left at clDefault end up with the panel's colour.
  return c == clDefault ? panel->GetColor() : c;
}

void TCircledSeries::PrepareLegendCanvas(int32_t /*Item*/, TColor& BackColor, TBrushStyle& /*BrushStyle*/) {
  BackColor = EffectiveCircleColor();
}

// ---- the circle of one draw ----

void TCircledSeries::AdjustCircleRect() {
  TRect& r = CircleBounds;
  // Even sides put the centre on a whole pixel: 10 to 61 is cut to 10 to 60, with the centre at
  // 35.
  if ((r.Right - r.Left) % 2 != 0) --r.Right;
  if ((r.Bottom - r.Top) % 2 != 0) --r.Bottom;
  // Margins larger than the chart can turn the rectangle inside out; it then becomes 4 pixels
  // wide, measured from its left edge.
  if (r.Right - r.Left < 4) r.Right = r.Left + 4;
  if (r.Bottom - r.Top < 4) r.Bottom = r.Top + 4;
  BoundsWidth = r.Right - r.Left;
  BoundsHeight = r.Bottom - r.Top;
  CentreX = (r.Left + r.Right) / 2;
  CentreY = (r.Top + r.Bottom) / 2;
}

void TCircledSeries::CalcRadius() {
  // Each axis is decided alone, and 0 means the radius follows the rectangle. With the centre at
  // 150, a custom radius of 30 gives the span 120 to 180.
  if (FCustomXRadius != 0) {
    RadiusX = FCustomXRadius;
    BoundsWidth = 2 * FCustomXRadius;
  } else {
    RadiusX = BoundsWidth / 2;
  }
  if (FCustomYRadius != 0) {
    RadiusY = FCustomYRadius;
    BoundsHeight = 2 * FCustomYRadius;
  } else {
    RadiusY = BoundsHeight / 2;
  }
  CircleBounds = TRect(CentreX - RadiusX, CentreY - RadiusY, CentreX + RadiusX, CentreY + RadiusY);
}

void TCircledSeries::MakeCircular() {
  // The pixel aspect of the device: 1 where its physical size is not known.
  double ratio = 1;
  if (TCanvas3D* c = ChartCanvas(); c && c->Target) {
    const double aspect = PlotProcs::DeviceAspect(*c->Target);
    TDeviceContext* dc = c->Target->GetHandle();
    const int32_t w = dc ? dc->GetDeviceCaps(HORZRES) : 0, h = dc ? dc->GetDeviceCaps(VERTRES) : 0;
    // A device of 1920 by 1080 pixels with an aspect of 1920 / 1080 gives 1, meaning square
    // pixels.
    if (aspect > 0 && w > 0 && h > 0) ratio = (double(w) / h) / aspect;
  }
  CalcRadius();
  const int32_t scaledY = PlotCanvas::RoundToPixel(RadiusY * ratio);
  // The longer axis is shortened to match the other. With ratio 1 and radii 100 and 60, both sides
  // move in by 40 and the width falls from 200 to 120.
  if (scaledY < RadiusX) {
    const int32_t e = RadiusX - scaledY;
    CircleBounds.Left += e;
    CircleBounds.Right -= e;
  } else {
    const int32_t e = RadiusY - PlotCanvas::RoundToPixel(RadiusX / ratio);
    CircleBounds.Top += e;
    CircleBounds.Bottom -= e;
  }
  AdjustCircleRect();
}

void TCircledSeries::BeforeDrawPoints() {
  TChartSeries::BeforeDrawPoints();
  TCustomAxisPanel* panel = Panel();
  if (!panel) return;
  CircleBounds = panel->ChartRect;
  AdjustCircleRect();
  auto* marks = dynamic_cast<TSeriesMarks*>(Marks());
  TCanvas3D* canvas = ChartCanvas();
  if (marks && marks->GetVisible() && canvas) {
    int32_t l = marks->GetCallout()->GetLength();
    if (marks->Pen()->GetVisible()) l += 2 * marks->Pen()->GetWidth();
    // The font has to be on the canvas before its height and the text width are measured.
    canvas->UseFont(*marks->Font());
    // A callout of 10 with a visible pen of 1 makes l 12; a font height of 14 then takes 26 pixels
    // off both top and bottom.
    const int32_t b = l + canvas->FontHeight();
    CircleBounds.Top += b;
    CircleBounds.Bottom -= b;
    const int32_t e = canvas->TextWidth("W") + panel->MaxMarkWidth() + l;
    CircleBounds.Left += e;
    CircleBounds.Right -= e;
    AdjustCircleRect();
  } else {
    UseRectOfSameKind();
  }
  if (FCircled) MakeCircular();
  // Run last, because MakeCircular changes the rectangle and leaves the radii to this call. A
  // custom radius therefore still wins over the round shape.
  CalcRadius();
}

void TCircledSeries::UseRectOfSameKind() {
  if (!FParentChart) return;
  TChartSeriesList& list = FParentChart->GetSeriesList();
  bool after = false;
  for (int32_t i = 0; i < list.Count(); ++i) {
    TChartSeries* s = list.GetSeries(i);
    if (s == this) {
      after = true;
      continue;
    }
    auto* o = dynamic_cast<TCircledSeries*>(s);
    if (!o || !o->GetActive() || !SameClass(*o) || !o->Marks() || !o->Marks()->MarksVisible()) continue;
    // A series later in the list has not had its turn in this draw, so its rectangle is worked out
    // now; an earlier one already has its own.
    if (after) o->BeforeDrawPoints();
    CircleBounds = o->CircleBounds;
    AdjustCircleRect();
    CalcRadius();
    return;
  }
}

void TCircledSeries::FillCircleGradient() {
  TCanvas3D* c = ChartCanvas();
  if (!c) return;
  const bool is3D = FParentChart->GetView3D();
  // In a freely turned 3-D view the circle is no upright ellipse, so no gradient is painted.
  if (is3D && !(Panel() && Panel()->View3DOptions()->GetOrthogonal())) return;
  const int32_t left = CentreX - BoundsWidth / 2 + 1, top = CentreY - BoundsHeight / 2 + 1;
  TRect r(left, top, left + BoundsWidth, top + BoundsHeight);
  if (is3D) r = c->RectTo2D(r, EndZ);
  c->ClipEllipse(r);
  FGradient->FillRect(*c, r);
  // Without this, everything drawn afterwards would stay cut to the ellipse.
  c->Unclip();
}

// ---- the chart's 3-D view ----

void TCircledSeries::AdjustChartView(bool Restore) {
  TCustomAxisPanel* panel = Panel();
  if (!panel || panel->IsChartDestroying() || panel->Canvas()->IsTrue3D() || !panel->View3DOptions()) return;
  if (!Restore || (GetActive() && !Destroying())) {
    // A second takeover must not save again, or the series' preferred view would be stored as the
    // chart's own.
    if (FSavedViewOptions) return;
    FSavedViewOptions = std::make_unique<TView3DOptions>();
    FSavedViewOptions->Assign(panel->View3DOptions());
    ApplyPreferredView();
  } else {
    RestoreChartView();
  }
}

void TCircledSeries::RestoreChartView() {
  TCustomAxisPanel* panel = Panel();
  if (FSavedViewOptions && panel && !panel->IsChartDestroying()) panel->View3DOptions()->Assign(FSavedViewOptions.get());
  // Dropped even when nothing was copied back, so a repeated call does nothing and a later
  // takeover saves afresh.
  FSavedViewOptions.reset();
}

void TCircledSeries::SetActive(bool Value) {
  TChartSeries::SetActive(Value);
  // GetActive is read after the base class has set it, so an inactive series returns the view and
  // an active one takes it.
  AdjustChartView(!GetActive());
}

void TCircledSeries::SetParentChart(TSeriesChart* Value) {
  // The view is given back while the series still belongs to its old chart.
  if (!Value) RestoreChartView();
  if (Value == FParentChart) return;
  TChartSeries::SetParentChart(Value);
  if (Value) AdjustChartView(false);
}

void TCircledSeries::RemovedFromChart() {
  RestoreChartView();
  TChartSeries::RemovedFromChart();
}

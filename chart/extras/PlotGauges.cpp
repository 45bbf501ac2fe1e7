// The gauge series: value angles, the dial with its ticks, labels and arc,
// the needle (inverted between paints), value changes, the hit test, gallery
// look and registration.
#include "chart/extras/PlotGauges.h"

#include <cmath>
#include <numbers>

#include "chart/engine/Chart.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180;
// A scale never has more ticks than this, whatever its step.
constexpr int32_t kMaxTicks = 10000;

int32_t Round(double Value) { return PlotCanvas::RoundToPixel(Value); }

}  // namespace

KV_CLASS_IMPL(TGaugeSeries, TCircledSeries) {
  // The needle.
  c.Property("Pen", &TGaugeSeries::Pen);
  using S = TGaugeSeries;
  c.Property("Center", &S::Center);
  // The defaults of Circled, ShowInLegend and RotationAngle match what the constructor sets, so
  // change them in both places.
  c.Property("Circled", &S::GetCircled, &S::SetCircled).Default(true);
  c.Property("CircleGradient", &S::Gradient);
  c.Property("EndPoint", &S::EndPoint);
  c.Property("FullRepaint", &S::GetFullRepaint, &S::SetFullRepaint).Default(false);
  c.Property("HandDistance", &S::GetHandDistance, &S::SetHandDistance).Default(30);
  c.Property("HandStyle", &S::GetHandStyle, &S::SetHandStyle).Names({"hsLine", "hsTriangle"}).Default(hsLine);
  c.Property("LabelsInside", &S::GetLabelsInside, &S::SetLabelsInside).Default(true);
  c.Property("Maximum", &S::GetMaximum, &S::SetMaximum).Default(100.0);
  c.Property("Minimum", &S::GetMinimum, &S::SetMinimum).Default(0.0);
  c.Property("MinorTickDistance", &S::GetMinorTickDistance, &S::SetMinorTickDistance).Default(0);
  c.Property("RotationAngle", &S::GetRotationAngle, &S::SetRotationAngle).Default(135);
  c.Property("ShowInLegend", &S::GetShowInLegend, &S::SetShowInLegend).Default(false);
  c.Property("TotalAngle", &S::GetTotalAngle, &S::SetTotalAngle).Default(90.0);
  c.Property("Value", &S::GetValue, &S::SetValue);
}

TGaugeSeries::TGaugeSeries(TComponent* Owner) : TCircledSeries(Owner) {
  SetCircled(true);
  SetShowInLegend(false);
  FCenter = std::make_unique<TStoredSeriesPointer>(this);
  FCenter->SetStyle(TSeriesPointerStyle::psCircle);
  FCenter->SetHorizSize(8);
  FCenter->SetVertSize(8);
  FCenter->Brush()->SetStyle(TBrushStyle::bsSolid);
  FCenter->SetColor(clBlack);
  FCenter->Gradient()->SetVisible(true);
  FCenter->OwnerColor = clBlack;
  FCenter->OwnerGradientVisible = true;
  FEndPoint = std::make_unique<TStoredSeriesPointer>(this);
  FEndPoint->SetVisible(false);
  FEndPoint->SetStyle(TSeriesPointerStyle::psCircle);
  FEndPoint->SetHorizSize(3);
  FEndPoint->SetVertSize(3);
  FEndPoint->Brush()->SetStyle(TBrushStyle::bsSolid);
  FEndPoint->SetColor(clWhite);
  FEndPoint->OwnerColor = clWhite;
  // The gauge's value is the y value of point 0, so that point is made at once.
  Add(0);
  SetRotationAngle(135);
}

TGaugeSeries::~TGaugeSeries() = default;

void TGaugeSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const TGaugeSeries*>(Source)) {
    FTotalAngle = s->FTotalAngle;
    FCenter->Assign(s->FCenter.get());
    FEndPoint->Assign(s->FEndPoint.get());
    FHandDistance = s->FHandDistance;
    FFullRepaint = s->FFullRepaint;
    FMaximum = s->FMaximum;
    FMinimum = s->FMinimum;
    FMinorTickDistance = s->FMinorTickDistance;
    FHandStyle = s->FHandStyle;
    FLabelsInside = s->FLabelsInside;
  }
  TCircledSeries::Assign(Source);
}

// ============================================================================
// Value and limits
// ============================================================================

double TGaugeSeries::GetValue() const {
  // If the points were cleared, reading the value puts point 0 back. SetValue reads before it
  // stores, so StoreValue finds a point to write to.
  if (Count() == 0) const_cast<TGaugeSeries*>(this)->Add(0);
  return GetYValue(0);
}

// An unchanged value returns early, with no drawing and no OnChange. The value is not held to the
// limits here; SetMaximum and SetMinimum do that when a limit changes.
void TGaugeSeries::SetValue(double Value) {
  if (GetValue() == Value) return;
  // With a canvas on the window only the needle is redrawn. Without one, or with FullRepaint set,
  // the whole chart is repainted.
  TCanvas3D* window = FFullRepaint ? nullptr : WindowDrawingCanvas();
  const bool hand = window && Pen()->GetVisible();
  if (hand) DrawHand();  // the inverting pen erases the needle on the screen
  // Stored between the two DrawHand calls, because HandPoints reads the current value: the first
  // call must retrace the old needle and the second draw the new one.
  YValues()->StoreValue(0, Value);
  if (window) {
    if (hand) DrawHand();
  } else {
    Repaint();
  }
  if (OnChange) OnChange(this);
}

void TGaugeSeries::SetMaximum(double Value) {
  SetDoubleProperty(FMaximum, Value);
  // A value above the new maximum is pulled down to it: 80 becomes 50 when the maximum drops to
  // 50. A value that fits is left alone.
  SetValue(std::min(GetValue(), FMaximum));
}

void TGaugeSeries::SetMinimum(double Value) {
  SetDoubleProperty(FMinimum, Value);
  SetValue(std::max(GetValue(), FMinimum));
}

void TGaugeSeries::SetHandStyle(THandStyle Value) {
  if (FHandStyle == Value) return;
  FHandStyle = Value;
  Repaint();
}

void TGaugeSeries::AddedValue(TChartSeries* Sender, int32_t Index) {
  // The dial shows point 0, so the value of a point added later is copied there. For point 0
  // itself the values are equal and SetValue returns at once.
  SetValue(GetYValue(Index));
  TCircledSeries::AddedValue(Sender, Index);
}

// ============================================================================
// Chart
// ============================================================================

void TGaugeSeries::SetParentChart(TSeriesChart* Value) {
  TCircledSeries::SetParentChart(Value);
  if (!Destroying()) {
    FCenter->SetParent(dynamic_cast<TCustomAxisPanel*>(Value));
    FEndPoint->SetParent(dynamic_cast<TCustomAxisPanel*>(Value));
  }
  if (!Value) return;
  if (auto* chart = dynamic_cast<TCustomChart*>(Value)) {
    chart->Walls()->Show3DWalls(false);
    chart->Frame()->Hide();
  }
  Value->SetView3D(false);
  if (TChartAxis* v = GetVertAxisRef()) {
    // These lengths replace whatever the axis had, each time the series is given a chart with a
    // vertical axis.
    v->SetTickLength(14);
    v->SetMinorTickLength(6);
  }
}

void TGaugeSeries::ChangeView3D(bool Value) {
  TCircledSeries::ChangeView3D(Value);
  // The dial is flat, so whatever Value says, 3D is switched off again and the circle is kept.
  if (FParentChart) FParentChart->SetView3D(false);
  SetCircled(true);
}

TCanvas3D* TGaugeSeries::WindowDrawingCanvas() const {
  TCustomAxisPanel* panel = Panel();
  // A null result tells SetValue that the needle can't be redrawn in place and that it must
  // repaint.
  if (!panel || !panel->WindowCanvas) return nullptr;
  TCanvas3D* c = panel->Canvas();
  return c && c->Pen ? c : nullptr;
}

// ============================================================================
// Geometry
// ============================================================================

double TGaugeSeries::ValueAngle(double Value) const {
  const double range = FMaximum - FMinimum;
  // An empty range has no share to compute, so the needle points straight up and the division by
  // zero is avoided.
  if (range == 0) return 90;
  // The maximum lies at the rotation angle and the minimum TotalAngle before it. For 0 to 100 with
  // a total of 90 and a rotation of 135, value 0 gives 405, the same as 45, value 50 gives 450,
  // which is 90, and value 100 gives 495, which is 135.
  return 360 - (FTotalAngle - FTotalAngle * (Value - FMinimum) / range) + GetRotationAngle();
}

TPoint TGaugeSeries::DialPoint(TPoint P, double Angle, int32_t RX, int32_t RY) {
  const double a = Angle * kDegree;
  // Both offsets are subtracted, so 0 degrees points left, 90 up and 180 right, and growing angles
  // turn clockwise on the screen.
  return TPoint(P.X - Round(std::cos(a) * RX), P.Y - Round(std::sin(a) * RY));
}

int32_t TGaugeSeries::PointerSize(const TSeriesPointer& P) {
  if (!P.GetVisible()) return 0;
  // The vertical size counts from the middle, hence the doubling: a size of 3 with a visible pen
  // of width 1 gives 7 pixels.
  return 2 * P.GetVertSize() + (P.Pen()->GetVisible() ? P.Pen()->GetWidth() : 0);
}

double TGaugeSeries::StepOf(double Increment) {
  const double inc = std::fabs(Increment);
  // The step is used without its sign, and 0, infinity or NaN becomes 10, so the tick loops move
  // forward.
  return inc == 0 || !std::isfinite(inc) ? 10 : inc;
}

double TGaugeSeries::ScaleStep() const {
  TChartAxis* v = GetVertAxisRef();
  return StepOf(v ? v->GetIncrement() : 0);
}

std::vector<double> TGaugeSeries::ScaleValues(double Increment) const {
  std::vector<double> values;
  if (FMaximum - FMinimum == 0) return values;
  const double step = StepOf(Increment);
  const bool full = FTotalAngle >= 360;
  for (int32_t k = 0; k < kMaxTicks; ++k) {
    // Computed from k instead of by repeated adding, so rounding errors don't pile up along the
    // scale.
    const double value = FMinimum + k * step;
    // On a full circle the maximum falls on the place of the minimum and is left out: 0 to 100 by
    // 25 then ends at 75. The negated comparisons also stop the loop on a NaN.
    if (full ? !(value < FMaximum) : !(value <= FMaximum)) break;
    values.push_back(value);
  }
  return values;
}

void TGaugeSeries::HandPoints(TPoint& Start, TPoint& Tip) const {
  // CentrePoint is set by DrawPoints, so a needle redrawn or hit-tested between paints uses the
  // centre of the last paint.
  const TPoint c = CentrePoint;
  Tip = DialPoint(c, ValueAngle(GetValue()), RadiusX, RadiusY);
  // The tip stays back from the rim by the hand distance plus the end point's size. With 30 and a
  // visible end point of 7 pixels it stops 37 short.
  const int32_t s = PointerSize(*FEndPoint) + FHandDistance;
  if (s > 0) Tip = PointBeforeEnd(c, Tip, s);
  Start = c;
  if (FCenter->GetVisible() && FCenter->GetStyle() == TSeriesPointerStyle::psCircle)
    Start = PointBeforeEnd(Tip, c, PointerSize(*FCenter) / 2);
}

int32_t TGaugeSeries::PointAtPixel(int32_t X, int32_t Y) {
  TCanvas3D* c = ChartCanvas();
  if (!c) return -1;
  TPoint m(X, Y);
  // The mouse position is brought back to the plane of the dial before it is compared with the
  // needle.
  c->ScreenTo3D(m.X, m.Y, MiddleZ);
  TPoint start, tip;
  HandPoints(start, tip);
  return PlotProcs::PointNearSegment(m, start.X, start.Y, tip.X, tip.Y, 2) ? 0 : -1;
}

// ============================================================================
// Drawing
// ============================================================================

void TGaugeSeries::DrawPoints() {
  TCanvas3D* c = ChartCanvas();
  if (!c) return;
  // Set before anything else is drawn, as the ticks, the arc and the needle are all placed from
  // it.
  CentrePoint = TPoint(CentreX, CentreY);
  if (Gradient()->GetVisible()) FillCircleGradient();
  if (FCenter->GetVisible()) {
    FCenter->PrepareCanvas(*c, FCenter->GetColor());
    FCenter->DrawOnChart(CentreX, CentreY, FCenter->GetColor(), FCenter->GetStyle());
  }
  if (GetVertAxisRef()) {
    DrawMajorTicks();
    DrawMinorTicks();
    DrawDialArc();
  }
  // The needle comes last: it inverts the finished dial, and anything painted over it later would
  // spoil the erasing in SetValue.
  if (Pen()->GetVisible()) DrawHand();
}

void TGaugeSeries::DrawMajorTicks() {
  TChartAxis& v = *GetVertAxisRef();
  const bool ticks = v.Ticks()->GetVisible(), labels = v.GetLabels();
  if (!ticks && !labels) return;
  TCanvas3D& c = *ChartCanvas();
  c.UseFont(*v.LabelsFont());
  c.UsePen(*v.Ticks());
  c.SetBackMode(1);
  const int32_t irx = RadiusX - v.GetTickLength(), iry = RadiusY - v.GetTickLength();
  const int32_t h = c.FontHeight();
  for (const double value : ScaleValues(v.GetIncrement())) {
    const double a = ValueAngle(value);
    if (ticks) {
      c.UsePen(*v.Ticks());
      c.LinePoints(DialPoint(CentrePoint, a, irx, iry), DialPoint(CentrePoint, a, RadiusX, RadiusY));
    }
    if (!labels) continue;
    const std::string text = SysUtils::FormatFloat(GetValueFormat(), value);
    const int32_t tw = c.TextWidth(text);
    // Inside labels sit at the inner end of the tick, outside ones a font height beyond the rim.
    TPoint p = FLabelsInside ? DialPoint(CentrePoint, a, irx, iry) : DialPoint(CentrePoint, a, RadiusX + h, RadiusY + h);
    p.X -= tw / 2;
    if (FLabelsInside) {
      // The label is shifted towards the centre by up to half its width. At 0 degrees it starts at
      // the tick, at 180 it ends there, and at 90 it stays centred.
      p.X += Round(tw / 2.0 * std::cos(a * kDegree));
      // ValueAngle can pass 360, so the angle is brought into one turn first. In the lower half
      // the sine is negative and lifts the text, by its full height at 270 degrees, to keep it
      // within the dial.
      double n = std::fmod(a, 360);
      if (n < 0) n += 360;
      if (n > 180 && n < 360) p.Y += Round(h * std::sin(a * kDegree));
    }
    c.SetTextAlign(TA_LEFT);
    c.TextOut(p.X, p.Y, text);
  }
}

void TGaugeSeries::DrawMinorTicks() {
  TChartAxis& v = *GetVertAxisRef();
  const int32_t n = v.GetMinorTickCount();
  if (!v.MinorTicks()->GetVisible() || n <= 0 || FMaximum - FMinimum == 0) return;
  TCanvas3D& c = *ChartCanvas();
  c.UsePen(*v.MinorTicks());
  const int32_t orx = RadiusX - FMinorTickDistance, ory = RadiusY - FMinorTickDistance;
  const int32_t irx = orx - v.GetMinorTickLength(), iry = ory - v.GetMinorTickLength();
  // n ticks split a step into n + 1 parts: a step of 10 with 4 minor ticks puts them at 2, 4, 6
  // and 8.
  const double step = ScaleStep(), sub = step / (n + 1);
  for (int32_t k = 0; k < kMaxTicks; ++k) {
    const double value = FMinimum + k * step;
    // The last interval may be shorter than a step. For 0 to 100 by 30 with 2 minor ticks it
    // starts at 90, where the tick at 100 is drawn and the one at 110 is cut off.
    const bool last = !(value <= FMaximum - step);
    if (last && !(value < FMaximum)) break;
    for (int32_t i = 1; i <= n; ++i) {
      const double m = value + sub * i;
      if (m > FMaximum) break;
      const double a = ValueAngle(m);
      c.LinePoints(DialPoint(CentrePoint, a, irx, iry), DialPoint(CentrePoint, a, orx, ory));
    }
    if (last) break;
  }
}

void TGaugeSeries::DrawDialArc() {
  TChartAxis& v = *GetVertAxisRef();
  TCustomAxisPanel* panel = Panel();
  if (!v.Axis()->GetVisible() || !panel) return;
  TCanvas3D& c = *ChartCanvas();
  c.UsePen(*v.Axis());
  TRect r = panel->ChartRect;
  if (GetCircled()) {
    // A circled dial uses the largest centred square: a chart area of 300 by 200 gives a side of
    // 200.
    const int32_t side = std::min(r.Right - r.Left, r.Bottom - r.Top);
    const int32_t cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    r = TRect(cx - side / 2, cy - side / 2, cx - side / 2 + side, cy - side / 2 + side);
  }
  ++r.Left;
  ++r.Top;
  // The arc runs from the maximum's end to the minimum's, so the order of the two points decides
  // which part of the circle is drawn.
  const TPoint from = DialPoint(CentrePoint, GetRotationAngle(), RadiusX, RadiusY);
  const TPoint to = DialPoint(CentrePoint, 360 - FTotalAngle + GetRotationAngle(), RadiusX, RadiusY);
  c.Arc(r.Left, r.Top, r.Right, r.Bottom, from.X, from.Y, to.X, to.Y);
}

void TGaugeSeries::DrawHand() {
  TCanvas3D* c = ChartCanvas();
  if (!FParentChart || !c || !c->Pen) return;
  TPoint start, tip;
  HandPoints(start, tip);
  const TPenMode mode = FFullRepaint ? pmCopy : pmNotXor;
  c->UsePen(*Pen());
  // Set after UsePen so that the mode applies to the pen just loaded. Drawing twice with pmNotXor
  // in the same place restores the pixels beneath.
  c->Pen->SetMode(mode);
  if (FHandStyle == hsLine) {
    c->LinePoints(start, tip);
  } else {
    // The base corners lie across the needle, 4 pixels each side of its start.
    const double dx = tip.X - start.X, dy = tip.Y - start.Y, len = std::hypot(dx, dy);
    // The offset is the needle's direction turned by 90 degrees and scaled to 4. A needle pointing
    // straight up gives 4 and 0; one of length 0 gets the same offset without dividing.
    const int32_t ox = len > 0 ? Round(-dy / len * 4) : 4, oy = len > 0 ? Round(dx / len * 4) : 0;
    if (c->Brush) {
      c->Brush->SetStyle(TBrushStyle::bsSolid);
      c->Brush->SetColor(Pen()->GetColor());
    }
    const TPoint points[3] = {TPoint(start.X + ox, start.Y + oy), tip, TPoint(start.X - ox, start.Y - oy)};
    c->Polygon(points);
  }
  if (FEndPoint->GetVisible()) {
    FEndPoint->PrepareCanvas(*c, FEndPoint->GetColor());
    c->Pen->SetMode(mode);
    if (!FFullRepaint && c->Brush) c->Brush->SetStyle(TBrushStyle::bsClear);
    // The negative distance goes past the tip, so the end point touches the needle with its edge.
    // At 7 pixels its middle lies 3 beyond the tip.
    const TPoint p = PointBeforeEnd(CentrePoint, tip, -(PointerSize(*FEndPoint) / 2));
    FEndPoint->DrawPointer(*c, false, p.X, p.Y, FEndPoint->GetHorizSize(), FEndPoint->GetVertSize(),
                           FEndPoint->GetColor(), FEndPoint->GetStyle());
  }
  // The canvas is shared, so later drawing would be inverted too if the mode stayed.
  c->Pen->SetMode(pmCopy);
}

// ============================================================================
// Gallery and registration
// ============================================================================

int32_t TGaugeSeries::AddSampleValues(int32_t /*N*/, bool /*OnlyMandatory*/) {
  // The value is picked in thousandths of the range: for 0 to 100, a random 250 gives 25.
  SetValue(FMinimum + RandomValue(1000) / 1000.0 * (FMaximum - FMinimum));
  return 0;
}

void TGaugeSeries::PrepareForGallery(bool Enabled) {
  TCircledSeries::PrepareForGallery(Enabled);
  if (TChartAxis* v = GetVertAxisRef()) {
    v->SetMinorTickCount(1);
    v->SetTickLength(4);
    v->SetMinorTickLength(2);
    v->SetIncrement(25);
  }
  SetHandDistance(3);
  FCenter->SetHorizSize(2);
  FCenter->SetVertSize(2);
  // A full repaint draws the needle with pmCopy, so it shows the colour set below instead of an
  // inverted one.
  SetFullRepaint(true);
  Pen()->SetColor(Enabled ? clBlue : TColor(8421504));
}

namespace PlotGauges {

namespace {
const std::string kExtended = "Extended", kGauge = "Gauge";
}  // namespace

void Initialization() {
  // A class that is already registered is skipped, so a repeated call adds no second entry.
  if (!Chart::SeriesTypes().TypeOfSeriesClass(TGaugeSeries::StaticClass()))
    Chart::AddSeriesType(TGaugeSeries::StaticClass(), &kGauge, &kExtended, 1);
}

void Finalization() { Chart::RemoveSeriesTypes({TGaugeSeries::StaticClass()}); }

}  // namespace PlotGauges

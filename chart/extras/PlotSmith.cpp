// The Smith chart series: impedance pixels, the circle with its resistance
// circles, reactance arcs and labels, the points and their pointers, the hit
// test, gallery samples and registration.
#include "chart/extras/PlotSmith.h"

#include <cmath>
#include <numbers>

#include "chart/engine/Chart.h"
#include "chart/engine/PlotEngine_Marks.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Only values from zero up are listed, because DrawReactanceArcs mirrors each positive one below
// the horizontal line.
const double kReactances[12] = {0, 0.1, 0.3, 0.5, 0.8, 1, 1.5, 2, 3, 5, 7, 10};
// Resistance 0 gives the outer circle; the larger the value, the smaller the circle.
const double kResistances[7] = {0, 0.2, 0.5, 1, 2, 5, 10};

int32_t Round(double Value) { return PlotCanvas::RoundToPixel(Value); }

}  // namespace

KV_CLASS_IMPL(TSmithSeries, TCircledSeries) {
  c.Property("Pen", &TSmithSeries::Pen);
  using S = TSmithSeries;
  // This pen, RCirclePen, the label switches and the label fonts have no fields here. They are
  // read from and written to the series' axes.
  c.Property("CCirclePen", &S::CCirclePen, &S::SetCCirclePen);
  c.Property("CircleBackColor", &S::GetCircleBackColor, &S::SetCircleBackColor)
      .Kind(TPropKind::pkColor)
      .Default(clDefault);
  c.Property("CircleGradient", &S::Gradient);
  c.Property("CirclePen", &S::CirclePen);
  // The default agrees with what GetCLabels returns when there is no axis.
  c.Property("CLabels", &S::GetCLabels, &S::SetCLabels).Default(true);
  c.Property("CLabelsFont", &S::CLabelsFont, &S::SetCLabelsFont);
  c.Property("ColorEachPoint", &S::GetColorEachPoint, &S::SetColorEachPoint).Default(false);
  c.Property("ImagSymbol", &S::GetImagSymbol, &S::SetImagSymbol).Default("i");
  c.Property("ResistanceValues", &S::ResistanceValues);
  c.Property("ReactanceValues", &S::ReactanceValues);
  c.Property("Pointer", &S::Pointer);
  c.Property("RCirclePen", &S::RCirclePen, &S::SetRCirclePen);
  c.Property("RLabels", &S::GetRLabels, &S::SetRLabels).Default(true);
  c.Property("RLabelsFont", &S::RLabelsFont, &S::SetRLabelsFont);
}

TSmithSeries::TSmithSeries(TComponent* Owner) : TCircledSeries(Owner) {
  XValues()->SetName("Resistance");
  // The points have to stay in the order they were added, since the line joins them one after
  // another; sorting by resistance would change its path.
  XValues()->SetOrder(loNone);
  YValues()->SetName("Reactance");
  FPointer = std::make_unique<TSeriesPointer>(this);
  FCirclePen = CreateChartPen();
}

TSmithSeries::~TSmithSeries() = default;

void TSmithSeries::Assign(const TPersistent* Source) {
  // The circle pens for the grid and the label settings are not copied here, since they belong to
  // the axes and not to the series.
  if (const auto* s = dynamic_cast<const TSmithSeries*>(Source)) {
    FCirclePen->Assign(s->FCirclePen.get());
    FImagSymbol = s->FImagSymbol;
    FPointer->Assign(s->FPointer.get());
  }
  TCircledSeries::Assign(Source);
}

void TSmithSeries::SetParentChart(TSeriesChart* Value) {
  TCircledSeries::SetParentChart(Value);
  if (Value) FPointer->SetParent(dynamic_cast<TCustomAxisPanel*>(Value));
  // On a chart in design mode, attaching the series turns the 3D view off.
  if (Value && Value->IsDesigning()) Value->SetView3D(false);
}

int32_t TSmithSeries::AddPoint(double Resistance, double Reactance, const std::string& Label, TColor Colour) {
  return AppendPoint(Resistance, Reactance, Label, Colour);
}

// ============================================================================
// Settings kept in the axes
// ============================================================================

TPlotFont* TSmithSeries::MarksFont() const {
  // The result can be null when the marks are of another class. The label code therefore tests the
  // font before it uses it.
  auto* marks = dynamic_cast<TSeriesMarks*>(Marks());
  return marks ? marks->Font() : nullptr;
}

TChartPen* TSmithSeries::CCirclePen() const {
  TChartAxis* v = GetVertAxisRef();
  // The vertical axis's grid pen draws the reactance arcs, so changing it here changes the axis
  // itself. Without an axis, the series pen stands in.
  return v ? static_cast<TChartPen*>(v->Grid()) : Pen();
}

void TSmithSeries::SetCCirclePen(const TChartPen* Value) {
  // Without an axis there is nowhere to keep the pen, and the call has no effect. The other
  // setters of this section work the same way.
  if (TChartAxis* v = GetVertAxisRef(); v && Value) v->Grid()->Assign(Value);
}

TChartPen* TSmithSeries::RCirclePen() const {
  TChartAxis* h = GetHorizAxisRef();
  // The counterpart for the resistance circles, which take their pen from the horizontal axis's
  // grid.
  return h ? static_cast<TChartPen*>(h->Grid()) : Pen();
}

void TSmithSeries::SetRCirclePen(const TChartPen* Value) {
  if (TChartAxis* h = GetHorizAxisRef(); h && Value) h->Grid()->Assign(Value);
}

bool TSmithSeries::GetCLabels() const {
  TChartAxis* v = GetVertAxisRef();
  return v ? v->GetLabels() : true;
}

void TSmithSeries::SetCLabels(bool Value) {
  if (TChartAxis* v = GetVertAxisRef()) v->SetLabels(Value);
}

bool TSmithSeries::GetRLabels() const {
  TChartAxis* h = GetHorizAxisRef();
  return h ? h->GetLabels() : true;
}

void TSmithSeries::SetRLabels(bool Value) {
  if (TChartAxis* h = GetHorizAxisRef()) h->SetLabels(Value);
}

TPlotFont* TSmithSeries::CLabelsFont() const {
  TChartAxis* v = GetVertAxisRef();
  // Without a vertical axis, the font of the marks is used, which may itself be null.
  return v ? v->LabelsFont() : MarksFont();
}

void TSmithSeries::SetCLabelsFont(const TPlotFont* Value) {
  if (TChartAxis* v = GetVertAxisRef(); v && Value) v->LabelsFont()->Assign(Value);
}

TPlotFont* TSmithSeries::RLabelsFont() const {
  TChartAxis* h = GetHorizAxisRef();
  return h ? h->LabelsFont() : MarksFont();
}

void TSmithSeries::SetRLabelsFont(const TPlotFont* Value) {
  if (TChartAxis* h = GetHorizAxisRef(); h && Value) h->LabelsFont()->Assign(Value);
}

// ============================================================================
// Pixels and points
// ============================================================================

bool TSmithSeries::ImpedanceToPixel(double Resistance, double Reactance, TPoint& P) const {
  // The impedance z = r + ix is mapped by (z - 1) / (z + 1), split into its real and imaginary
  // parts. The denominator equals (r + 1)² + x². Resistance 1 with reactance 0 lands in the
  // centre; resistance 0 with reactance 1 gives dx = 0 and dy = RadiusY, the top of the circle.
  const double e = Resistance * Resistance + Reactance * Reactance;
  const double denominator = e + 2 * Resistance + 1;
  // This happens at resistance -1 and reactance 0, the one point the mapping sends to infinity.
  if (denominator == 0) return false;
  const double k = 1 / denominator;
  const double dx = RadiusX * (e - 1) * k, dy = RadiusY * 2 * Reactance * k;
  // Huge values make e infinite and k zero, and their product is NaN. Such points are refused
  // before rounding, and P keeps its old value.
  if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
  // Pixels grow downward, so positive reactances need the minus sign to lie in the upper half.
  P = TPoint(CentreX + Round(dx), CentreY - Round(dy));
  return true;
}

int32_t TSmithSeries::PointPixelX(int32_t Index) const {
  // A point that cannot be mapped reports the centre, because ImpedanceToPixel leaves p alone when
  // it fails.
  TPoint p(CentreX, CentreY);
  ImpedanceToPixel(GetXValue(Index), GetYValue(Index), p);
  return p.X;
}

int32_t TSmithSeries::PointPixelY(int32_t Index) const {
  TPoint p(CentreX, CentreY);
  ImpedanceToPixel(GetXValue(Index), GetYValue(Index), p);
  return p.Y;
}

void TSmithSeries::UseLinePen(TColor Colour) {
  TCanvas3D& c = *ChartCanvas();
  // A hidden pen becomes a clear one, so the drawing code can go on issuing its lines without a
  // special case.
  if (Pen()->GetVisible())
    c.UsePenColor(*Pen(), Colour);
  else if (c.Pen)
    c.Pen->SetStyle(psClear);
  c.SetBackMode(1);
}

void TSmithSeries::DrawPoint(int32_t Index) {
  TCanvas3D* c = ChartCanvas();
  TPoint p;
  // A point that cannot be mapped is skipped without touching FPrevious, so the line joins its
  // neighbours directly.
  if (!c || !ImpedanceToPixel(GetXValue(Index), GetYValue(Index), p)) return;
  UseLinePen(Index == -1 ? GetSeriesColor() : ValueColor(Index));
  // The first point only moves the pen. A point on the same pixel as the one before draws nothing.
  if (!FHasPrevious)
    c->MoveTo3D(p.X, p.Y, StartZ);
  else if (p != FPrevious)
    c->LineAtDepth(FPrevious.X, FPrevious.Y, p.X, p.Y, StartZ);
  FPrevious = p;
  FHasPrevious = true;
}

void TSmithSeries::DrawPoints() {
  // This must come before the points are drawn, or the first one would be joined to the last point
  // of the previous painting.
  FHasPrevious = false;
  TCircledSeries::DrawPoints();
  TCanvas3D* c = ChartCanvas();
  if (!c || !FPointer->GetVisible()) return;
  // The pointers get a pass of their own after the lines, so that no line crosses over them. The
  // test for i >= 0 ends the loop at once if the first index is -1.
  for (int32_t i = FirstValueIndex; i >= 0 && i <= LastValueIndex; ++i) {
    TPoint p;
    if (IsNull(i) || !ImpedanceToPixel(GetXValue(i), GetYValue(i), p)) continue;
    const TColor colour = ValueColor(i);
    FPointer->PrepareCanvas(*c, colour);
    FPointer->DrawOnChart(p.X, p.Y, colour, OnGetPointerStyle ? OnGetPointerStyle(this, i) : FPointer->GetStyle());
  }
}

int32_t TSmithSeries::PointAtPixel(int32_t X, int32_t Y) {
  TCanvas3D* c = ChartCanvas();
  if (!c) return -1;
  // The mouse position is taken back to the depth of the points in a copy, and both the base test
  // and the pointer test use that copy.
  TPoint m(X, Y);
  c->ScreenTo3D(m.X, m.Y, StartZ);
  const int32_t base = TCircledSeries::PointAtPixel(m.X, m.Y);
  if (base != -1 || !FPointer->GetVisible()) return base;
  for (int32_t i = 0; i < Count(); ++i) {
    TPoint p;
    if (IsNull(i) || !ImpedanceToPixel(GetXValue(i), GetYValue(i), p)) continue;
    // The comparison is strict: with a size of 4, the mouse may be up to 3 pixels off in each
    // direction. Where pointers overlap, the lowest index wins.
    if (std::abs(p.X - m.X) < FPointer->GetHorizSize() && std::abs(p.Y - m.Y) < FPointer->GetVertSize()) return i;
  }
  return -1;
}

// ============================================================================
// The frame
// ============================================================================

bool TSmithSeries::DrawsFrame() const {
  // Several Smith series on one chart share a single frame, drawn by the first active one in the
  // list. The others would paint it over the points already drawn.
  if (!FParentChart) return false;
  TChartSeriesList& list = FParentChart->GetSeriesList();
  for (int32_t i = 0; i < list.Count(); ++i) {
    TChartSeries* s = list.GetSeries(i);
    if (s->GetActive() && s->InheritsFrom(ClassType())) return s == this;
  }
  return false;
}

void TSmithSeries::BeforeDrawPoints() {
  TCustomAxisPanel* panel = Panel();
  TCanvas3D* c = ChartCanvas();
  const bool first = panel && c && DrawsFrame();
  // Room for the labels has to be taken off the chart rectangle before the base call, which would
  // otherwise work with the full one. The text "360" serves as the measure of the width.
  if (first && GetCLabels()) {
    const int32_t h = c->FontHeight() + 2, w = c->TextWidth("360");
    panel->ChartRect.Top += h;
    panel->ChartRect.Bottom -= h;
    panel->ChartRect.Left += w;
    panel->ChartRect.Right -= w;
  }
  TCircledSeries::BeforeDrawPoints();
  // The frame comes after the base call and ahead of the points, which therefore lie on top of it.
  if (first) DrawFrame();
}

void TSmithSeries::DrawFrame() {
  TCustomAxisPanel* panel = Panel();
  TCanvas3D& c = *ChartCanvas();
  if (c.Brush) {
    // Without a back colour of its own, the circle is left unfilled and shows what is behind it.
    c.Brush->SetStyle(HasCircleBackColor() ? TBrushStyle::bsSolid : TBrushStyle::bsClear);
    if (HasCircleBackColor()) c.Brush->SetColor(EffectiveCircleColor());
  }
  c.UsePen(*FCirclePen);
  const int32_t hw = BoundsWidth / 2, hh = BoundsHeight / 2;
  // The disc lies at EndZ, the grid at MiddleZ and the points at StartZ, so each layer has its own
  // depth in 3D.
  c.EllipseAtDepth(CentreX - hw, CentreY - hh, CentreX + hw, CentreY + hh, EndZ);
  if (Gradient()->GetVisible()) FillCircleGradient();
  // The arcs and circles obey the axis settings: the axes must be visible and behind the series,
  // and each axis then switches its own set.
  if (!panel->GetAxisVisible() || !panel->GetAxisBehind()) return;
  if (TChartAxis* v = GetVertAxisRef(); v && v->GetVisible()) DrawReactanceArcs();
  if (TChartAxis* h = GetHorizAxisRef(); h && h->GetVisible()) DrawResistanceCircles();
}

void TSmithSeries::DrawReactanceArcs() {
  TCustomAxisPanel* panel = Panel();
  TCanvas3D& c = *ChartCanvas();
  // The canvas is set up again for every value, because the labels drawn in between change its
  // state.
  const auto usePen = [&] {
    if (c.Brush) c.Brush->SetStyle(TBrushStyle::bsClear);
    c.UsePen(*CCirclePen());
    c.SetBackMode(1);
  };
  // Arc draws along a screen-aligned ellipse, which fits only a flat or orthogonal view. In any
  // other view the arcs are left out, but the horizontal line and the labels remain.
  const bool flat = !panel->GetView3D() || panel->View3DOptions()->GetOrthogonal();
  const int32_t right = CentreX + RadiusX;
  const auto pixel = [&](double r, double x) {
    TPoint p(CentreX, CentreY);
    ImpedanceToPixel(r, x, p);
    return p;
  };
  for (double x : kReactances) {
    usePen();
    // Zero is handled apart: its arc is the straight horizontal line, and the radius below would
    // divide by zero. It has one label, at the left end.
    if (x == 0) {
      c.HorizLine3D(CentreX - RadiusX, right, CentreY, MiddleZ);
      if (GetCLabels()) DrawReactanceLabel(0, TPoint(CentreX - RadiusX, CentreY));
      continue;
    }
    if (flat) {
      // A line of constant reactance x is a circle of radius 1/x that touches the right end of the
      // horizontal line. With RadiusX 200 and x = 2, rx is 100.
      const int32_t rx = Round(RadiusX / x), ry = Round(RadiusY / x);
      const auto arc = [&](int32_t Top, int32_t Bottom, TPoint From, TPoint To) {
        const TPoint a = c.Project(right - rx, Top, MiddleZ), b = c.Project(right + rx, Bottom, MiddleZ);
        const TPoint f = c.Project(From.X, From.Y, MiddleZ), t = c.Project(To.X, To.Y, MiddleZ);
        c.Arc(a.X, a.Y, b.X, b.Y, f.X, f.Y, t.X, t.Y);
      };
      // GDI draws arcs counterclockwise, so the upper one starts on the rim and the lower one ends
      // there; exchanging the ends would draw the rest of the ellipse. Resistance 100 stands in
      // for infinity, close to the right end.
      arc(CentreY - 2 * ry, CentreY, pixel(0, x), pixel(100, x));
      arc(CentreY, CentreY + 2 * ry, pixel(100, x), pixel(0, -x));
    }
    if (GetCLabels()) {
      DrawReactanceLabel(x, pixel(0, x));
      DrawReactanceLabel(-x, pixel(0, -x));
    }
  }
}

void TSmithSeries::DrawReactanceLabel(double Reactance, TPoint P) {
  TCanvas3D& c = *ChartCanvas();
  if (TPlotFont* f = CLabelsFont()) c.UseFont(*f);
  c.SetBackMode(1);
  const int32_t h = c.FontHeight();
  // Rounding to whole degrees lets the comparisons below find 0, 90, 180 and 270 despite the pixel
  // rounding.
  double a = std::nearbyint(AngleAtPoint(P.X, P.Y) * 180 / std::numbers::pi);
  while (a >= 360) a -= 360;
  // Labels are pushed outward from the rim: centred in height at the two sides, a full line up in
  // the upper half, and hanging down from the point in the lower half.
  if (a == 0 || a == 180)
    P.Y -= h / 2;
  else if (a > 0 && a < 180)
    P.Y -= h;
  // Reactance 1 sits at 90 degrees, so its label is centred above the circle. Labels on the right
  // half start at the point, those on the left half end there.
  if (a == 90 || a == 270)
    c.SetTextAlign(TA_CENTER);
  else
    c.SetTextAlign(a <= 90 || a >= 270 ? TA_LEFT : TA_RIGHT);
  if (a == 0)
    P.X += c.TextWidth("0") / 2;
  else if (a == 180)
    P.X -= c.TextWidth("0") / 2;
  c.TextOut3D(P.X, P.Y, EndZ, SysUtils::FloatToStr(Reactance) + FImagSymbol);
}

void TSmithSeries::DrawResistanceCircles() {
  TCanvas3D& c = *ChartCanvas();
  const int32_t right = CentreX + RadiusX;
  for (double r : kResistances) {
    if (c.Brush) c.Brush->SetStyle(TBrushStyle::bsClear);
    c.UsePen(*RCirclePen());
    c.SetBackMode(1);
    // The circle for resistance r has the radius 1/(r + 1), and they all touch the right end. With
    // RadiusX 200, resistance 1 gives rx = 100, so the circle runs from the centre to the right
    // edge.
    const double k = 1 / (r + 1);
    const int32_t rx = Round(RadiusX * k), ry = Round(RadiusY * k);
    c.EllipseAtDepth(right - 2 * rx, CentreY - ry, right, CentreY + ry, MiddleZ);
    if (GetRLabels()) {
      if (TPlotFont* f = RLabelsFont()) c.UseFont(*f);
      c.SetTextAlign(TA_CENTER);
      // The label stands where the circle crosses the horizontal line on its left side.
      c.TextOut3D(right - 2 * rx, CentreY, EndZ, SysUtils::FloatToStr(r));
    }
  }
}

// ============================================================================
// Gallery and registration
// ============================================================================

void TSmithSeries::PrepareForGallery(bool Enabled) {
  TCircledSeries::PrepareForGallery(Enabled);
  if (TCustomAxisPanel* panel = Panel()) {
    panel->SetChart3DPercent(5);
    panel->RightAxis()->SetLabels(false);
    panel->TopAxis()->SetLabels(false);
    TView3DOptions& view = *panel->View3DOptions();
    // With a 3D view, this setting makes DrawReactanceArcs leave out its arcs.
    view.SetOrthogonal(false);
    view.SetElevation(360);
    view.SetZoom(90);
  }
}

int32_t TSmithSeries::AddSampleValues(int32_t N, bool /*OnlyMandatory*/) {
  int32_t last = -1;
  // Resistances rise evenly from 0: for N = 4 they are 0, 1.625, 3.25 and 4.875. If N is zero or
  // less, the loop does not run, so nothing is divided by it and the result is -1.
  for (int32_t i = 0; i < N; ++i) last = AddPoint(6.5 * i / N, (RandomValue(i) + 3.8) / N);
  return last;
}

namespace PlotSmith {

namespace {
const std::string kExtended = "Extended", kSmith = "Smith";
}  // namespace

void Initialization() {
  // The check makes a second call harmless, as a class that is already registered is not added
  // again.
  if (!Chart::SeriesTypes().TypeOfSeriesClass(TSmithSeries::StaticClass()))
    Chart::AddSeriesType(TSmithSeries::StaticClass(), &kSmith, &kExtended, 2);
}

// This undoes Initialization by taking the class off the list of series types.
void Finalization() { Chart::RemoveSeriesTypes({TSmithSeries::StaticClass()}); }

}  // namespace PlotSmith

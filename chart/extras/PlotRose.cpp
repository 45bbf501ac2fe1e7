// The wind-rose and clock series: compass and dial labels, the clock's hands,
// its one-second repaint, the chart axes it hides while it is shown, and the
// registration of both types.
#include "chart/extras/PlotRose.h"

#include <cmath>
#include <numbers>

#include "chart/engine/Chart.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ExtCtrls.h"

namespace {

// PointAtAngle is handed radians while the hand angles are kept in degrees, so DrawPoints
// multiplies by this on the way.
constexpr double kDegree = std::numbers::pi / 180;

// Compass texts every 15 degrees, counter-clockwise from north.
const char* const kCompass[24] = {"N",  "NNNW", "NNW",  "NW", "NWW", "NWWW", "W",  "SWWW",
                                  "SWW", "SW",  "SSW",  "SSSW", "S",  "SSSE", "SSE", "SE",
                                  "SEE", "SEEE", "E",   "NEEE", "NEE", "NE",   "NNE", "NNNE"};

// Indexed by hour minus one, so hour 0 has to be turned into 12 before the lookup, as
// GetCircleLabel does.
const char* const kRoman[12] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};

}  // namespace

KV_CLASS_IMPL(TCustom2DPolarSeries, TCustomPolarSeries) {}

KV_CLASS_IMPL(TWindRoseSeries, TCustom2DPolarSeries) {
  c.Property("Brush", &TWindRoseSeries::Brush);
  c.Property("Pen", &TWindRoseSeries::Pen);
  using S = TWindRoseSeries;
  c.Property("AngleIncrement", &S::GetAngleIncrement, &S::SetAngleIncrement).Default(10.0);
  c.Property("AngleValues", &S::AngleValues);
  c.Property("CircleBackColor", &S::GetCircleBackColor, &S::SetCircleBackColor)
      .Kind(TPropKind::pkColor)
      .Default(clDefault);
  c.Property("CircleGradient", &S::Gradient);
  c.Property("CircleLabels", &S::GetCircleLabels, &S::SetCircleLabels).Default(true);
  c.Property("CircleLabelsFont", &S::CircleLabelsFont);
  c.Property("CircleLabelsInside", &S::GetCircleLabelsInside, &S::SetCircleLabelsInside).Default(false);
  c.Property("CircleLabelsRotated", &S::GetCircleLabelsRotated, &S::SetCircleLabelsRotated).Default(false);
  c.Property("CirclePen", &S::CirclePen);
  c.Property("CloseCircle", &S::GetCloseCircle, &S::SetCloseCircle).Default(true);
  c.Property("MirrorLabels", &S::GetMirrorLabels, &S::SetMirrorLabels).Default(false);
  c.Property("Pointer", &S::Pointer);
  c.Property("RadiusIncrement", &S::GetRadiusIncrement, &S::SetRadiusIncrement).Default(0.0);
  c.Property("RadiusValues", &S::RadiusValues).Stored(&S::IsRadiusValuesStored);
  c.Property("RotationAngle", &S::GetRotationAngle, &S::SetRotationAngle).Default(90);
}

KV_CLASS_IMPL(TClockSeries, TCustom2DPolarSeries) {
  c.Property("Brush", &TClockSeries::Brush);
  using S = TClockSeries;
  c.Property("CircleBackColor", &S::GetCircleBackColor, &S::SetCircleBackColor)
      .Kind(TPropKind::pkColor)
      .Default(clDefault);
  c.Property("CircleGradient", &S::Gradient);
  c.Property("Circled", &S::GetCircled, &S::SetCircled).Default(true);
  c.Property("CircleLabels", &S::GetCircleLabels, &S::SetCircleLabels).Default(true);
  c.Property("CircleLabelsFont", &S::CircleLabelsFont);
  c.Property("CircleLabelsInside", &S::GetCircleLabelsInside, &S::SetCircleLabelsInside).Default(false);
  c.Property("CircleLabelsRotated", &S::GetCircleLabelsRotated, &S::SetCircleLabelsRotated).Default(false);
  c.Property("CirclePen", &S::CirclePen);
  c.Property("PenHours", &S::PenHours);
  c.Property("PenMinutes", &S::PenMinutes);
  c.Property("PenSeconds", &S::PenSeconds);
  c.Property("RotationAngle", &S::GetRotationAngle, &S::SetRotationAngle).Default(90);
  // Always written: a clock shown in the legend is written to stored forms as
  // before, and one switched off must be too, since construction shows it.
  c.Property("ShowInLegend", &S::GetShowInLegend, &S::SetShowInLegend);
  c.Property("Style", &S::GetStyle, &S::SetStyle).Names({"cssDecimal", "cssRoman"}).Default(cssRoman);
  c.Property("Transparency", &S::GetTransparency, &S::SetTransparency).Default(0);
}

// ============================================================================
// Flat polar series
// ============================================================================

void TCustom2DPolarSeries::ChangeView3D(bool Value) {
  // The base sees Value as given, but the chart is then set flat either way. The setting belongs
  // to the chart, so other series sharing it are shown flat too.
  TCustomPolarSeries::ChangeView3D(Value);
  if (FParentChart) FParentChart->SetView3D(false);
}

void TCustom2DPolarSeries::PrepareForGallery(bool Enabled) {
  TCustomPolarSeries::PrepareForGallery(Enabled);
  CircleLabelsFont()->SetSize(6);
  Pointer()->SetHorizSize(2);
  Pointer()->SetVertSize(2);
}

// ============================================================================
// Wind rose
// ============================================================================

TWindRoseSeries::TWindRoseSeries(TComponent* Owner) : TCustom2DPolarSeries(Owner) {
  // These two values repeat the defaults declared for the properties above. Change them together,
  // or the declared default no longer matches a newly built series.
  SetCircleLabels(true);
  SetRotationAngle(90);
}

void TWindRoseSeries::Assign(const TPersistent* Source) {
  // A source of another class leaves the mirroring alone but still reaches the base, which copies
  // what it can.
  if (const auto* s = dynamic_cast<const TWindRoseSeries*>(Source)) FMirrorLabels = s->FMirrorLabels;
  TCustom2DPolarSeries::Assign(Source);
}

std::string TWindRoseSeries::GetCircleLabel(double Angle, int32_t /*Index*/) {
  // Rounding to a whole degree lets an angle such as 44.9999 still count as 45. An angle of 45
  // gives index 3, "NW"; mirrored it becomes 315, index 21, "NE".
  const double v = std::nearbyint(FMirrorLabels ? 360 - Angle : Angle);
  // Written as a negated range test so that NaN is rejected too, before the cast to an integer
  // below.
  if (!(v >= 0 && v <= 360) || std::fmod(v, 15) != 0) return {};
  // 360 / 15 is 24, one past the table; the modulo brings it back to "N".
  return kCompass[static_cast<int32_t>(v / 15) % 24];
}

// ============================================================================
// Clock
// ============================================================================

TClockSeries::TClockSeries(TComponent* Owner) : TCustom2DPolarSeries(Owner) {
  Pointer()->SetVisible(false);
  Brush()->SetStyle(TBrushStyle::bsSolid);
  SetCircleLabels(true);
  SetRotationAngle(90);
  SetCircled(true);
  // The single point carries no time. The hands are worked out from GetTime on each drawing, so
  // its value is never read by DrawPoints.
  Add(0);
  FPenHours = CreateChartPen();
  FPenMinutes = CreateChartPen();
  FPenSeconds = CreateChartPen();
  FTimer = Create<TTimer>(this);
  FTimer->SetInterval(1000);
  // Stays off until SetParentChart or SetActive finds the clock both active and on a chart.
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer([this](TObject*) { Tick(); });
}

TClockSeries::~TClockSeries() = default;

void TClockSeries::BeforeDestruction() {
  // The timer's handler captures this, so it is stopped first. The axes go back before the base
  // teardown, while the series can still reach its panel.
  FTimer->SetEnabled(false);
  GiveAxesBack();
  TCustom2DPolarSeries::BeforeDestruction();
}

void TClockSeries::Assign(const TPersistent* Source) {
  // Copies the look of the hands and dial only; the OnGetTime handler and the record of hidden
  // axes stay those of this clock.
  if (const auto* s = dynamic_cast<const TClockSeries*>(Source)) {
    FPenHours->Assign(s->FPenHours.get());
    FPenMinutes->Assign(s->FPenMinutes.get());
    FPenSeconds->Assign(s->FPenSeconds.get());
    FStyle = s->FStyle;
  }
  TCustom2DPolarSeries::Assign(Source);
}

void TClockSeries::SetStyle(TClockSeriesStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Repaint();
}

void TClockSeries::Tick() {
  // Switching the timer off and on around the repaint makes the next second count from the end of
  // this call, so ticks do not pile up. Without a chart it stays off.
  FTimer->SetEnabled(false);
  Repaint();
  FTimer->SetEnabled(FParentChart != nullptr);
}

void TClockSeries::TakeAxes() {
  auto* panel = Panel();
  // The flag keeps a second call from saving the already hidden state. Without it, two calls in a
  // row would save true, then false, and the axes would never come back.
  if (!panel || FAxesTaken) return;
  FSavedAxisVisible = panel->GetAxisVisible();
  FAxesTaken = true;
  panel->SetAxisVisible(false);
}

void TClockSeries::GiveAxesBack() {
  auto* panel = Panel();
  // Does nothing unless the axes were taken, so the several callers need not check. The flag is
  // cleared even when the panel is missing or being destroyed; in those cases the saved visibility
  // is simply dropped.
  if (!FAxesTaken) return;
  FAxesTaken = false;
  if (panel && !panel->IsChartDestroying()) panel->SetAxisVisible(FSavedAxisVisible);
}

void TClockSeries::SetParentChart(TSeriesChart* Value) {
  if (!Value) GiveAxesBack();
  // Decided before the base call, which changes FParentChart. The old chart must get its axes back
  // before that call, and the new chart's can be hidden only after it. Setting the same chart
  // again leaves the axes as they are.
  const bool newChart = Value && Value != FParentChart;
  if (newChart) GiveAxesBack();
  TCustom2DPolarSeries::SetParentChart(Value);
  // 360 / 30 gives twelve divisions, one for each hour label.
  SetAngleIncrement(30);
  if (newChart && GetActive()) TakeAxes();
  FTimer->SetEnabled(FParentChart != nullptr && GetActive());
}

void TClockSeries::RemovedFromChart() {
  // Restores the axes before the base method detaches the series.
  GiveAxesBack();
  FTimer->SetEnabled(false);
  TCustom2DPolarSeries::RemovedFromChart();
}

void TClockSeries::SetActive(bool Value) {
  TCustom2DPolarSeries::SetActive(Value);
  // Asks GetActive instead of trusting Value, so the axes and the timer follow the state the base
  // really ended up with. Repeated calls are harmless because of FAxesTaken.
  if (GetActive())
    TakeAxes();
  else
    GiveAxesBack();
  FTimer->SetEnabled(FParentChart != nullptr && GetActive());
}

TDateTime TClockSeries::GetTime() const {
  TDateTime t = SysUtils::Now();
  // The handler may replace the time through its reference argument. Hands and legend each call
  // this method, so it runs more than once in a drawing that shows both.
  if (OnGetTime) OnGetTime(const_cast<TClockSeries*>(this), t);
  return t;
}

void TClockSeries::HandAngles(TDateTime Time, double& Hours, double& Minutes, double& Seconds) {
  int h = 0, m = 0, s = 0, ms = 0;
  SysUtils::DecodeTime(Time, h, m, s, ms);
  // Polar angles grow counter-clockwise and clock hands turn the other way, hence the subtraction
  // from 360. At 3:30:15 the hour hand gets 360 - 210 * 0.5 = 255, the minute hand 180 and the
  // second hand 270. After noon the hour angle drops below zero: 15:00 gives -90, the same
  // direction as 270.
  Hours = 360 - (h * 60 + m) * 360.0 / 720;
  Minutes = 360 - m * 360.0 / 60;
  Seconds = 360 - (s + ms / 1000.0) * 360 / 60;
}

std::string TClockSeries::GetCircleLabel(double Angle, int32_t /*Index*/) {
  // Turns the counter-clockwise angle into the nearest hour: 90 gives 270 / 30 = 9, and 330 gives
  // 1. Angle 360 gives 0 and angle 0 gives 12; in roman style both read "XII".
  const double v = std::nearbyint((360 - Angle) / 30);
  if (!(v >= 0 && v <= 12)) return {};
  const int32_t n = static_cast<int32_t>(v);
  if (FStyle == cssDecimal) return std::to_string(n);
  return kRoman[(n == 0 ? 12 : n) - 1];
}

std::string TClockSeries::GetLegendString(int32_t /*Item*/, TLegendTextStyle /*Style*/) const {
  return SysUtils::FormatDateTime("t", GetTime());
}

// Ignores the requested count, since a clock needs just its one point.
int32_t TClockSeries::AddSampleValues(int32_t /*N*/, bool /*OnlyMandatory*/) { return Add(0); }

void TClockSeries::BeforeDrawPoints() {
  TCustomAxisPanel* panel = Panel();
  if (!panel || !ChartCanvas()) {
    TCustom2DPolarSeries::BeforeDrawPoints();
    return;
  }
  // The blend lasts until this method returns, so it covers what the base draws here and not the
  // hands, which DrawPoints paints later.
  const TBlendScope blend(Canvas(), panel->ChartRect, GetTransparency());
  TCustom2DPolarSeries::BeforeDrawPoints();
}

void TClockSeries::DrawPoints() {
  if (!ChartCanvas()) return;
  TCanvas3D& c = Canvas();
  double hours = 0, minutes = 0, seconds = 0;
  HandAngles(GetTime(), hours, minutes, seconds);
  c.UseBrushColor(*Brush(), GetSeriesColor());
  const TPoint centre(CentreX, CentreY);
  // F is a length in half radii: with a radius of 100, 1.3 puts the hour tip at 65, 1.7 the minute
  // tip at 85 and 1.8 the second tip at 90. The two radii are scaled separately, so the hands
  // follow an elliptical dial.
  const auto tip = [&](double Angle, double F) {
    return PointAtAngle(Angle * kDegree, PlotCanvas::RoundToPixel(RadiusX * F / 2),
                        PlotCanvas::RoundToPixel(RadiusY * F / 2));
  };
  if (FPenHours->GetVisible()) {
    c.UsePen(*FPenHours);
    c.Arrow(true, centre, tip(hours, 1.3), 14, 20, EndZ, 50);
  }
  if (FPenMinutes->GetVisible()) {
    c.UsePen(*FPenMinutes);
    c.Arrow(true, centre, tip(minutes, 1.7), 10, 16, EndZ, 50);
  }
  // Computed outside the pen test because the pointer below is placed at this tip even when the
  // second hand itself is hidden.
  const TPoint secondsTip = tip(seconds, 1.8);
  if (FPenSeconds->GetVisible()) {
    c.UsePen(*FPenSeconds);
    c.LineAtDepth(CentreX, CentreY, secondsTip.X, secondsTip.Y, EndZ);
  }
  if (Pointer()->GetVisible()) {
    const TColor colour = Pointer()->Brush()->GetColor();
    Pointer()->PrepareCanvas(c, colour);
    Pointer()->DrawOnChart(secondsTip.X, secondsTip.Y, colour, Pointer()->GetStyle());
  }
}

// ============================================================================
// Registration
// ============================================================================

namespace PlotRose {

namespace {
// Registration takes these by address, so they are named objects with static lifetime and not
// literals at the call.
const std::string kOther = "Other", kWindRose = "Wind Rose", kClock = "Clock";
}  // namespace

void Initialization() {
  // Each type is looked up before it is added, so a repeated call does not register it twice.
  if (!Chart::SeriesTypes().TypeOfSeriesClass(TWindRoseSeries::StaticClass()))
    Chart::AddSeriesType(TWindRoseSeries::StaticClass(), &kWindRose, &kOther, 1);
  if (!Chart::SeriesTypes().TypeOfSeriesClass(TClockSeries::StaticClass()))
    Chart::AddSeriesType(TClockSeries::StaticClass(), &kClock, &kOther, 1);
}

void Finalization() { Chart::RemoveSeriesTypes({TWindRoseSeries::StaticClass(), TClockSeries::StaticClass()}); }

}  // namespace PlotRose

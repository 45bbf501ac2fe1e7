// The volume-pipe series.
#include "chart/extras/PlotVolumePipe.h"

#include <algorithm>
#include <cmath>

#include "chart/engine/Chart.h"
#include "chart/engine/PlotEngine_Marks.h"
#include "chart/engine/PlotProcs.h"

// Draws the values of a series as slices of one horizontal pipe, where the area of a slice, not
// its width, stands for the value. DrawPoints first reserves room for the labels, then has
// CalcGeometry lay out the outline and one quad per non-null point, and finally paints slices and
// outline. The quads stay in FSegments, with FHasSegment telling which are filled, and PaintMark
// and PointAtPixel read them afterwards, so both answer for the last layout and find nothing
// before the first one.
KV_CLASS_IMPL(TVolumePipeSeries, TChartSeries) {
  // Construction colours each point: only a series that colours them all alike says so.
  c.Property("ColorEachPoint", &TVolumePipeSeries::GetColorEachPoint, &TVolumePipeSeries::SetColorEachPoint).Default(true);
  using S = TVolumePipeSeries;
  c.Property("Brush", &S::Brush);
  c.Property("Color", &S::GetSeriesColor, &S::SetSeriesColor).Kind(TPropKind::pkColor).Stored(&S::IsSeriesColorStored);
  c.Property("ConePercent", &S::GetConePercent, &S::SetConePercent).Default(30);
  c.Property("Gradient", &S::Gradient);
  c.Property("LinesPen", &S::LinesPen);
  c.Property("Pen", &S::Pen);
}

TVolumePipeSeries::TVolumePipeSeries(TComponent* Owner) : TChartSeries(Owner) {
  // The callback captures this, which holds because the series owns both the gradient and the pen
  // that call it.
  const TPlotChangeEvent repaint = [this](TObject* Sender) { RepaintOnChange(Sender); };
  FGradient = std::make_unique<TPlotGradient>(repaint);
  FGradient->SetVisible(true);
  FGradient->SetMidColor(clWhite);
  FLinesPen = std::make_unique<TChartPen>(repaint);
  SetColorEachPoint(true);
  // The pipe holds every point, whatever the axes show.
  LimitToVisiblePoints = false;
}

TVolumePipeSeries::~TVolumePipeSeries() = default;

// Pipe settings are copied only from another pipe; the base part is copied from whatever source is
// given.
void TVolumePipeSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const TVolumePipeSeries*>(Source)) {
    FGradient->Assign(s->FGradient.get());
    FLinesPen->Assign(s->FLinesPen.get());
    FConePercent = s->FConePercent;
  }
  TChartSeries::Assign(Source);
}

void TVolumePipeSeries::PrepareDraw() {
  if (!GetActive()) return;
  // Slices are measured by area rather than against a scale, so the vertical axis is hidden, but
  // only while the series is active.
  if (TChartAxis* v = GetVertAxisRef()) v->SetVisible(false);
}

double TVolumePipeSeries::BoundaryOffset(double LeftHeight, double RightHeight, double Length, double Area) {
  // The area from the left edge to x is x (2 hl - (hl - hr) x / d) / 2; its
  // smaller root in the conjugate form, which stays exact when the outline
  // does not narrow (then x = Area / hl, in proportion to the share).
  const double b = 2 * LeftHeight * Length, c = 2 * Area * Length;
  // CalcGeometry rounds the area, so with a right height near zero the full area can push this
  // slightly below zero; the clamp keeps the root real. For heights 100 and 50 and length 200 the
  // total area is 15000, and half of it, 7500, gives x of about 83.8, left of the middle because
  // the pipe is taller there.
  const double disc = std::max(0.0, b * b - 4 * (LeftHeight - RightHeight) * c);
  const double q = b + std::sqrt(disc);
  return q > 0 ? 2 * c / q : 0;
}

void TVolumePipeSeries::CalcGeometry(const TRect& R) {
  const int32_t H = R.Bottom - R.Top, c = FConePercent / 2;
  // Half the percentage is cut from each side at the right end: 30 percent of a height of 200
  // gives 15 percent, or 30 pixels, above and below.
  const int32_t cone = PlotCanvas::RoundToPixel(H * c / 100.0);
  FOutline = {TPoint(R.Left + 2, R.Top + 2), TPoint(R.Right - 2, R.Top + cone), TPoint(R.Right - 2, R.Bottom - cone),
              TPoint(R.Left + 2, R.Bottom - 2)};
  const TPoint &p0 = FOutline[0], &p1 = FOutline[1], &p2 = FOutline[2], &p3 = FOutline[3];
  const int32_t slope = p1.Y - p0.Y, hl = p3.Y - p0.Y, hr = p2.Y - p1.Y, d = p1.X - p0.X;
  const double area = std::nearbyint(d * (hl + hr) / 2.0);
  const double total = YValues()->TotalABS();
  FSegments.assign(static_cast<size_t>(Count()), TQuad{});
  FHasSegment.assign(static_cast<size_t>(Count()), false);
  // The segments were reset above, so with no width or no positive total only the outline remains
  // and no old quad is drawn or hit.
  if (d == 0 || !(total > 0)) return;
  int32_t prevX = p0.X, prevK = 0;
  double running = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    running += std::fabs(GetYValue(i));
    if (IsNull(i)) continue;
    // Each edge comes from the cumulative sum, not from added widths, so pixel rounding does not
    // build up and neighbouring slices share an edge.
    const double x = BoundaryOffset(hl, hr, d, area * running / total);
    const int32_t X = PlotCanvas::RoundToPixel(p0.X + x);
    const int32_t k = PlotCanvas::RoundToPixel(x / d * slope);
    // Corners run right bottom, right top, left top, left bottom; PaintMark relies on 0 being on
    // the right and 2 on the left.
    FSegments[i] = {TPoint(X, p3.Y - k), TPoint(X, p0.Y + k), TPoint(prevX, p0.Y + prevK), TPoint(prevX, p3.Y - prevK)};
    FHasSegment[i] = true;
    prevX = X;
    prevK = k;
  }
}

void TVolumePipeSeries::DrawPoints() {
  if (!FParentChart || !FParentChart->GetCanvas()) return;
  TCanvas3D& c = *FParentChart->GetCanvas();
  const bool is3D = FParentChart->GetView3D();
  // The setter does not cap the value; above 100 the sloping edges would cross.
  FConePercent = std::min(FConePercent, 100);
  TRect r = FParentChart->GetChartRect();
  if (TSeriesMarksBase* marks = Marks(); marks && marks->MarksVisible()) {
    // Room for the tallest point label above the pipe.
    int32_t lines = 0;
    for (int32_t i = 0; i < Count(); ++i) {
      const std::string label = GetLabel(i);
      lines = std::max<int32_t>(lines, label.empty() ? 0 : 1 + int32_t(std::count(label.begin(), label.end(), '\n')));
    }
    // The font must be selected before FontHeight is asked, since the room is counted in lines of
    // the marks' font.
    if (auto* m = dynamic_cast<TSeriesMarks*>(marks)) c.UseFont(*m->Font());
    r.Top += lines * c.FontHeight();
  }
  CalcGeometry(r);
  for (int32_t i = 0; i < Count(); ++i) {
    if (!FHasSegment[i]) continue;
    const TQuad& q = FSegments[i];
    const TColor colour = ValueColor(i);
    if (FLinesPen->GetVisible())
      c.UsePen(*FLinesPen);
    else
      c.Pen->SetStyle(psClear);
    if (FGradient->GetVisible()) {
      // A local copy takes the point's colour at both ends, leaving the shared gradient's own
      // colours untouched.
      TPlotGradient g;
      g.Assign(FGradient.get());
      g.SetStartColor(colour);
      g.SetEndColor(colour);
      g.FillPolygon(c, q, is3D, StartZ);
      // The polygon drawn next must add only its border, or it would cover the gradient.
      c.Brush->SetStyle(bsClear);
    } else {
      c.UseBrushColor(*Brush(), colour);
    }
    if (is3D)
      c.PolygonAtDepth(q, StartZ);
    else
      c.Polygon(q);
  }
  if (Pen()->GetVisible()) {
    c.UsePen(*Pen());
    c.Brush->SetStyle(bsClear);
    if (is3D)
      c.PolygonAtDepth(FOutline, StartZ);
    else
      c.Polygon(FOutline);
  }
}

void TVolumePipeSeries::PaintMark(int32_t Index, const std::string& Text, TSeriesMarkPosition& Position) {
  if (Index >= 0 && Index < static_cast<int32_t>(FHasSegment.size()) && FHasSegment[Index] && FParentChart) {
    const TQuad& q = FSegments[Index];
    // The mark hangs from the top of the full chart rectangle, in the strip DrawPoints kept free,
    // centred over its slice.
    const TPoint anchor((q[0].X + q[2].X) / 2, FParentChart->GetChartRect().Top);
    Position.TopLeft = TPoint(anchor.X - Position.Width / 2, anchor.Y);
    Position.ArrowTip = Position.ArrowTail = anchor;
  }
  TChartSeries::PaintMark(Index, Text, Position);
}

int32_t TVolumePipeSeries::PointAtPixel(int32_t X, int32_t Y) {
  // Both limits are checked because points may have been added or removed since the last layout.
  for (int32_t i = 0; i < static_cast<int32_t>(FHasSegment.size()) && i < Count(); ++i) {
    if (!FHasSegment[i]) continue;
    const TQuad& q = FSegments[i];
    if (PlotProcs::PointInPolygon(TPoint(X, Y), std::vector<TPoint>(q.begin(), q.end()))) return i;
  }
  return -1;
}

int32_t TVolumePipeSeries::AddSampleValues(int32_t N, bool /*OnlyMandatory*/) {
  static const char* const kNames[] = {"Cars", "Phones", "Tables", "Monitors", "Lamps"};
  int32_t last = -1;
  for (int32_t i = 0; i < N; ++i) last = Add(RandomValue(1000) + 1, kNames[i % 5]);
  return last;
}

namespace PlotVolumePipe {

namespace {
const std::string kVolumePipe = "VolumePipe", kStats = "Stats";
}  // namespace

void Initialization() {
  if (!Chart::SeriesTypes().TypeOfSeriesClass(TVolumePipeSeries::StaticClass()))
    Chart::AddSeriesType(TVolumePipeSeries::StaticClass(), &kVolumePipe, &kStats, 1);
}

void Finalization() { Chart::RemoveSeriesTypes({TVolumePipeSeries::StaticClass()}); }

}  // namespace PlotVolumePipe

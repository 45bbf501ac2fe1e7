// The pyramid series.
#include "chart/extras/PlotPyramid.h"

#include <cmath>

#include "chart/engine/Chart.h"
#include "chart/engine/PlotConst.h"

// Draws one pyramid per series, cut into stacked layers whose heights are the absolute point
// values. CalcLayer turns a point into pixels from the running sums of Cumulated and the axes;
// DrawPoint paints that geometry and PointAtPixel tests against it, so drawing and hit testing
// stay in step. PaintMark places labels from the same sums. The series' position in the chart's
// list serves as its X value, which sets several pyramids side by side.
KV_CLASS_IMPL(TPyramidSeries, TChartSeries) {
  // Construction colours each point: only a series that colours them all alike says so.
  c.Property("ColorEachPoint", &TPyramidSeries::GetColorEachPoint, &TPyramidSeries::SetColorEachPoint).Default(true);
  using S = TPyramidSeries;
  c.Property("Brush", &S::Brush);
  c.Property("Pen", &S::Pen);
  c.Property("SizePercent", &S::GetSizePercent, &S::SetSizePercent).Default(50);
  c.Property("XValues", &S::XValues);
  c.Property("YValues", &S::YValues);
}

TPyramidSeries::TPyramidSeries(TComponent* Owner) : TChartSeries(Owner) {
  SetColorEachPoint(true);
  // Every layer stands at the series' own place, whatever its X value.
  LimitToVisiblePoints = false;
}

// A source of another class leaves the size percentage as it is; the base class still handles the
// rest.
void TPyramidSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const TPyramidSeries*>(Source)) FSizePercent = s->FSizePercent;
  TChartSeries::Assign(Source);
}

int32_t TPyramidSeries::SeriesIndex() const {
  return FParentChart ? FParentChart->GetSeriesList().IndexOf(this) : 0;
}

// Layers are drawn from the base up, or from the apex down when the vertical axis is inverted.
bool TPyramidSeries::DrawValuesForward() const {
  TChartAxis* v = GetVertAxisRef();
  return !(v && v->GetInverted());
}

// An Index of -1 gives 0, which CalcLayer relies on for the bottom of the first layer. Values 3
// and -2 add up to 5.
double TPyramidSeries::Cumulated(int32_t Index) const {
  double sum = 0;
  for (int32_t i = 0; i <= Index && i < Count(); ++i) sum += std::fabs(GetYValue(i));
  return sum;
}

bool TPyramidSeries::CalcLayer(int32_t Index, TLayer& Layer) const {
  TChartAxis* h = GetHorizAxisRef();
  // Shares of the absolute total: a signed total can be 0 with values present.
  const double total = YValues()->TotalABS();
  // Written as a negation so that a NaN total is refused as well as 0, before the divisions below.
  if (!h || !(total > 0)) return false;
  // Half the base width: an axis of 400 pixels at 50 percent gives 100.
  const int32_t w = PlotCanvas::RoundToPixel(h->AxisLength * FSizePercent * 0.005);
  const int32_t cx = XValueToPixel(SeriesIndex());
  const int32_t depth = EndZ - StartZ;
  const double below = Cumulated(Index - 1), upTo = Cumulated(Index);
  // Percentage of the full base width left at the layer's bottom. For values 1 and 3 the second
  // layer starts at 100 - 1 * 100 / 4 = 75, and its top, computed the same way, ends at 0, the
  // apex.
  const double eb = 100 - below * 100 / total;
  const int32_t hb = PlotCanvas::RoundToPixel(w * eb / 100);
  Layer.Rect = TRect(cx - hb, YValueToPixel(upTo), cx + hb, YValueToPixel(below));
  // The inset applies to front and back alike, hence half a percent: at 75 percent and a depth of
  // 40 it is 5, leaving 30, twice the TopHalfDepth of 15 on the layer beneath.
  Layer.Inset = 100 - eb > 0 ? PlotCanvas::RoundToPixel((100 - eb) * depth * 0.005) : 0;
  const double et = 100 - upTo * 100 / total;
  Layer.TopHalfDepth = et >= 100 ? 0 : PlotCanvas::RoundToPixel(et * depth * 0.005);
  Layer.TopHalfWidth = PlotCanvas::RoundToPixel(w * et / 100);
  return true;
}

void TPyramidSeries::DrawPoint(int32_t Index) {
  if (IsNull(Index) || !FParentChart || !FParentChart->GetCanvas()) return;
  TLayer layer;
  if (!CalcLayer(Index, layer)) return;
  TCanvas3D& c = *FParentChart->GetCanvas();
  c.UseBrushColor(*Brush(), ValueColor(Index));
  c.UsePen(*Pen());
  if (FParentChart->GetView3D()) {
    c.TruncatedPyramid(layer.Rect, StartZ + layer.Inset, EndZ - layer.Inset, layer.TopHalfWidth,
                       layer.TopHalfDepth);
    return;
  }
  // Seen flat the truncated pyramid is its front trapezoid (a triangle at the apex).
  const TRect& r = layer.Rect;
  const int32_t cx = (r.Left + r.Right) / 2;
  const TPoint face[4] = {TPoint(r.Left, r.Bottom), TPoint(r.Right, r.Bottom), TPoint(cx + layer.TopHalfWidth, r.Top),
                          TPoint(cx - layer.TopHalfWidth, r.Top)};
  c.Polygon(face);
}

void TPyramidSeries::PaintMark(int32_t Index, const std::string& Text, TSeriesMarkPosition& Position) {
  // The mark stands over the layer's top, on the pyramid's axis.
  const int32_t dx = XValueToPixel(SeriesIndex()) - Position.ArrowTip.X;
  const int32_t dy = YValueToPixel(Cumulated(Index)) - Position.ArrowTip.Y;
  // Tip, tail and text move by one offset, so the mark keeps its shape. The offset must be
  // computed before ArrowTip changes.
  Position.TopLeft.X += dx, Position.TopLeft.Y += dy;
  Position.ArrowTip.X += dx, Position.ArrowTip.Y += dy;
  Position.ArrowTail.X += dx, Position.ArrowTail.Y += dy;
  TChartSeries::PaintMark(Index, Text, Position);
}

int32_t TPyramidSeries::PointAtPixel(int32_t X, int32_t Y) {
  for (int32_t i = 0; i < Count(); ++i) {
    if (IsNull(i)) continue;
    TLayer layer;
    // Failure depends on the axis and the total, not on the point, so no later layer could
    // succeed.
    if (!CalcLayer(i, layer)) return -1;
    // An inverted axis puts the layer's top below its bottom in pixels, so the rectangle is put in
    // order first.
    if (PointInRect(NormalizeRect(layer.Rect), TPoint(X, Y))) return i;
  }
  return -1;
}

namespace PlotPyramid {

namespace {
const std::string kPyramid = "Pyramid", kExtended = "Extended";
}  // namespace

// The lookup makes repeated calls harmless: a class that is already registered is not added again.
void Initialization() {
  if (!Chart::SeriesTypes().TypeOfSeriesClass(TPyramidSeries::StaticClass()))
    Chart::AddSeriesType(TPyramidSeries::StaticClass(), &kPyramid, &kExtended, 2);
}

void Finalization() { Chart::RemoveSeriesTypes({TPyramidSeries::StaticClass()}); }

}  // namespace PlotPyramid

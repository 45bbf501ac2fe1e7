// The arrow series.
#include "chart/extras/ArrowCha.h"

#include <algorithm>
#include <cmath>

#include "chart/engine/Chart.h"
#include "chart/engine/PlotProcs.h"

// Draws each point as an arrow, with the start in the inherited X and Y lists and the end in two
// further value lists under the same index. AddArrow fills all four, and drawing and hit testing
// turn them into pixels through StartPixel and EndPixel. The range methods widen the inherited
// limits so that the axes also cover the ends. The size of the head lives in the inherited
// pointer, and only the percentage is a field of this class.
KV_CLASS_IMPL(TArrowSeries, TPointSeries) {
  c.Editor("TArrowSeriesEditor");
  using S = TArrowSeries;
  // Height and width have no field here; they read and write the pointer's sizes, so they are not
  // stored a second time.
  c.Property("ArrowHeight", &S::GetArrowHeight, &S::SetArrowHeight).Stored(false);
  // This default must match the initial value of FArrowPercent, because a value equal to the
  // default is taken as not needing storage.
  c.Property("ArrowPercent", &S::GetArrowPercent, &S::SetArrowPercent).Default(50);
  c.Property("ArrowWidth", &S::GetArrowWidth, &S::SetArrowWidth).Stored(false);
  c.Property("EndXValues", &S::EndXValues);
  c.Property("EndYValues", &S::EndYValues);
  c.Property("StartXValues", &S::StartXValues);
  c.Property("StartYValues", &S::StartYValues);
}

TArrowSeries::TArrowSeries(TComponent* Owner) : TPointSeries(Owner) {
  XValues()->SetDefaultDateTime(true);
  FEndXValues = new TChartValueList(this, "EndX");
  FEndXValues->SetDefaultDateTime(true);
  FEndYValues = new TChartValueList(this, "EndY");
  Pointer()->SetInflateMargins(false);
}

void TArrowSeries::Init() {
  TPointSeries::Init();
  if (auto* marks = dynamic_cast<TSeriesMarks*>(Marks())) {
    marks->Pen()->Hide();
    marks->SetTransparent(true);
  }
}

// Only another arrow series has a percentage to copy. Any other source still goes to the inherited
// Assign, and the head's size is not handled here because it belongs to the pointer.
void TArrowSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const TArrowSeries*>(Source)) FArrowPercent = s->FArrowPercent;
  TPointSeries::Assign(Source);
}

void TArrowSeries::SetEndXValues(const TChartValueList* Value) {
  AssignValueList(FEndXValues, Value);
}

void TArrowSeries::SetEndYValues(const TChartValueList* Value) {
  AssignValueList(FEndYValues, Value);
}

// A source must itself be an arrow series, since others have no end values to supply. A null
// component fails the cast and is refused.
bool TArrowSeries::AcceptsDataSource(TComponent* Component) const {
  return dynamic_cast<TArrowSeries*>(Component) != nullptr && TPointSeries::AcceptsDataSource(Component);
}

// The end values wait in TempValue until AppendPoint stores them with the new point, so they must
// be set first. AddArrow(1, 2, 4, 6) stores X 1, Y 2, EndX 4 and EndY 6 under the returned index.
int32_t TArrowSeries::AddArrow(double X0, double Y0, double X1, double Y1, const std::string& Label, TColor Colour) {
  FEndXValues->TempValue = X1;
  FEndYValues->TempValue = Y1;
  return AppendPoint(X0, Y0, Label, Colour);
}

TPoint TArrowSeries::EndPixel(int32_t Index) const {
  return TPoint(XValueToPixel(FEndXValues->GetValue(Index)), YValueToPixel(FEndYValues->GetValue(Index)));
}

void TArrowSeries::DrawPoint(int32_t Index) {
  if (!FParentChart) return;
  TCanvas3D& c = ChartCanvas();
  const TColor colour = ValueColor(Index);
  const bool is3D = Chart3D();
  if (is3D)
    Pointer()->PrepareCanvas(c, colour);
  else
    c.UsePenColor(*Pointer()->Pen(), colour);
  // The canvas arrow draws nothing for a zero length and limits the head to
  // the arrow's length.
  c.Arrow(is3D, StartPixel(Index), EndPixel(Index), GetArrowWidth(), GetArrowHeight(), MiddleZ, FArrowPercent);
}

// An end can lie beyond every start: with starts from 1 to 3 and one end at 8, the result is 8.
// The end list is not asked for its maximum while the series is empty. The other three range
// methods work the same way.
double TArrowSeries::LargestX() {
  const double v = TPointSeries::LargestX();
  return Count() > 0 ? std::max(v, FEndXValues->MaxValue()) : v;
}

double TArrowSeries::SmallestX() {
  const double v = TPointSeries::SmallestX();
  return Count() > 0 ? std::min(v, FEndXValues->MinValue()) : v;
}

double TArrowSeries::LargestY() {
  const double v = TPointSeries::LargestY();
  return Count() > 0 ? std::max(v, FEndYValues->MaxValue()) : v;
}

double TArrowSeries::SmallestY() {
  const double v = TPointSeries::SmallestY();
  return Count() > 0 ? std::min(v, FEndYValues->MinValue()) : v;
}

int32_t TArrowSeries::PointAtPixel(int32_t X, int32_t Y) {
  if (!FParentChart || !GetHorizAxisRef() || !GetVertAxisRef()) return -1;
  // The minimum of 1 keeps a thin pen clickable. Only the line from start to end is tested, not
  // the head, and where arrows overlap the lowest index wins.
  const int32_t tolerance = std::max(1, Pen()->GetWidth());
  for (int32_t i = 0; i < Count(); ++i) {
    const TPoint a = StartPixel(i), b = EndPixel(i);
    if (PlotProcs::PointNearSegment(TPoint(X, Y), a.X, a.Y, b.X, b.Y, tolerance)) return i;
  }
  return -1;
}

void TArrowSeries::ListGalleryVariants(const std::function<void(const std::string&)>& Callback) const {
  // The point series' variants without the pointer styles: an arrow has none.
  TCustomSeries::ListGalleryVariants(Callback);
  for (const char* v : {"Colors", "Marks", "Hollow", "No Border", "Gradient"}) Callback(v);
}

int32_t TArrowSeries::AddSampleValues(int32_t N, bool /*OnlyMandatory*/) {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  CalcRandomBounds(N, minX, maxX, minY, maxY);
  // A single arrow would divide by zero, so it gets the full width as its step.
  const double step = N > 1 ? (maxX - minX) / (N - 1) : maxX - minX;
  // Clamping comes before the cast because converting a double outside the int32_t range is
  // undefined.
  const auto limit = [](double V) { return static_cast<int32_t>(std::clamp(std::nearbyint(V), 0.0, 2147483647.0)); };
  const int32_t dx = limit(N * step), dy = limit(maxY - minY);
  int32_t last = -1;
  for (int32_t i = 0; i < N; ++i) {
    // With five arrows over X from 0 to 4 the step is 1 and dx is 5. Each end is an offset from
    // its own start, so it may lie outside the bounds.
    const double x0 = minX + RandomValue(dx), y0 = minY + RandomValue(dy);
    last = AddArrow(x0, y0, x0 + RandomValue(dx), y0 + RandomValue(dy));
  }
  return last;
}

void TArrowSeries::PrepareForGallery(bool Enabled) {
  TPointSeries::PrepareForGallery(Enabled);
  FillSampleValues(3);
  SetArrowWidth(12);
  SetArrowHeight(12);
  if (!Enabled) SetSeriesColor(TColor(12632256));
}

namespace ArrowCha {

namespace {
// Registration receives the addresses of these strings, so they are kept at namespace scope and
// not as locals.
const std::string kArrow = "Arrow", kExtended = "Extended";
}  // namespace

void Initialization() {
  if (!Chart::SeriesTypes().TypeOfSeriesClass(TArrowSeries::StaticClass()))
    Chart::AddSeriesType(TArrowSeries::StaticClass(), &kArrow, &kExtended, 2);
}

}  // namespace ArrowCha

// The bubble series.
#include "chart/extras/BubbleCh.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart/engine/Chart.h"
#include "chart/engine/PlotProcs.h"

// Draws each point as a symbol whose size comes from a radius in axis units, kept in an extra
// value list. All bubbles share one pointer object, so PreparePointer must load the sizes of a
// point before that point is drawn or hit-tested. The Y and Z range methods add the radii so that
// whole bubbles fit. Squared decides whether both directions use the vertical scale.
KV_CLASS_IMPL(TBubbleSeries, TPointSeries) {
  // Construction colours each point: only a series that colours them all alike says so.
  c.Property("ColorEachPoint", &TBubbleSeries::GetColorEachPoint, &TBubbleSeries::SetColorEachPoint).Default(true);
  c.Editor("TBubbleSeriesEditor");
  using S = TBubbleSeries;
  c.Property("RadiusValues", &S::RadiusValues);
  c.Property("Squared", &S::GetSquared, &S::SetSquared).Default(true);
}

TBubbleSeries::TBubbleSeries(TComponent* Owner) : TPointSeries(Owner) {
  FRadiusValues = new TChartValueList(this, "Radius");
  Pointer()->SetInflateMargins(false);
  Pointer()->SetStyle(TSeriesPointerStyle::psCircle);
  // The pointer's size is overwritten for each bubble, so a size set by the user would not last.
  Pointer()->SetSizeEditable(false);
  SetColorEachPoint(true);
}

void TBubbleSeries::Init() {
  TPointSeries::Init();
  if (auto* marks = dynamic_cast<TSeriesMarks*>(Marks())) {
    marks->Pen()->Hide();
    marks->SetTransparent(true);
  }
}

// Copies the one plain setting this class adds, if the source has it. The inherited Assign runs
// for every source.
void TBubbleSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const TBubbleSeries*>(Source)) FSquared = s->FSquared;
  TPointSeries::Assign(Source);
}

void TBubbleSeries::SetRadiusValues(const TChartValueList* Value) {
  AssignValueList(FRadiusValues, Value);
}

// Only bubble series can supply radii; a null component fails the cast and is refused.
bool TBubbleSeries::AcceptsDataSource(TComponent* Component) const {
  return dynamic_cast<TBubbleSeries*>(Component) != nullptr && TPointSeries::AcceptsDataSource(Component);
}

int32_t TBubbleSeries::AddBubble(double X, double Y, double Radius, const std::string& Label, TColor Colour) {
  // The radius must be waiting in TempValue when AppendPoint stores the new point.
  FRadiusValues->TempValue = Radius;
  return AppendPoint(X, Y, Label, Colour);
}

// If an axis is missing or the index is out of range, the pointer keeps the sizes of its last use.
// Otherwise take a radius of 5 with 4 pixels per unit vertically and 10 horizontally: Squared
// gives 20 by 20, and without it the horizontal size becomes 50, an ellipse.
void TBubbleSeries::PreparePointer(int32_t ValueIndex) {
  TChartAxis* v = GetVertAxisRef();
  TChartAxis* h = GetHorizAxisRef();
  if (!v || !h || ValueIndex < 0 || ValueIndex >= Count()) return;
  const double r = FRadiusValues->GetValue(ValueIndex);
  const int32_t vs = v->CalcSizeValue(r);
  Pointer()->PutVertSize(vs);
  Pointer()->PutHorizSize(FSquared ? vs : h->CalcSizeValue(r));
}

void TBubbleSeries::DrawPoint(int32_t Index) {
  if (!FParentChart) return;
  PreparePointer(Index);
  DrawPointerAt(PointPixelX(Index), PointPixelY(Index), Index, ValueColor(Index));
}

double TBubbleSeries::LargestY() {
  double r = TPointSeries::LargestY();
  // The radius is added point by point, since the highest point need not have the largest bubble.
  // Y 10 with radius 1 and Y 4 with radius 9 give 13, not 19.
  for (int32_t i = 0; i < Count(); ++i) r = std::max(r, GetYValue(i) + FRadiusValues->GetValue(i));
  return r;
}

double TBubbleSeries::SmallestY() {
  double r = TPointSeries::SmallestY();
  for (int32_t i = 0; i < Count(); ++i) r = std::min(r, GetYValue(i) - FRadiusValues->GetValue(i));
  return r;
}

double TBubbleSeries::LargestZ() {
  if (!Pointer()->GetDraw3D() || Count() == 0) return TPointSeries::LargestZ();
  return FRadiusValues->MaxValue();
}

double TBubbleSeries::SmallestZ() {
  if (!Pointer()->GetDraw3D() || Count() == 0) return TPointSeries::SmallestZ();
  // Depth is symmetric about zero, so this is the negated largest radius and not the smallest one:
  // radii 2 and 5 give a range from -5 to 5.
  return -FRadiusValues->MaxValue();
}

bool TBubbleSeries::ClickedPointer(int32_t ValueIndex, int32_t PointX, int32_t PointY, int32_t MouseX,
                                   int32_t MouseY) {
  // The shared pointer may still hold the size of another bubble or of a legend symbol, so it is
  // loaded again before its sizes are read.
  PreparePointer(ValueIndex);
  const int32_t h = Pointer()->GetHorizSize(), v = Pointer()->GetVertSize();
  // The sizes reach from the centre to each side. A centre of (100, 50) with both sizes 20 gives a
  // box from 80 to 120 and from 30 to 70; the point (119, 69) is inside that box but outside the
  // circle.
  const int32_t L = PointX - h, R = PointX + h, T = PointY - v, B = PointY + v;
  const TPoint p(MouseX, MouseY);
  using S = TSeriesPointerStyle;
  switch (PointerStyleOf(ValueIndex)) {
    case S::psCircle: return PlotProcs::PointInEllipse(p, L, T, R, B);
    case S::psTriangle: return PlotProcs::PointInTriangle(p, TPoint(L, B), TPoint(PointX, T), TPoint(R, B));
    case S::psDownTriangle: return PlotProcs::PointInTriangle(p, TPoint(L, T), TPoint(PointX, B), TPoint(R, T));
    case S::psDiamond:
      return PlotProcs::PointInPolygon(
          p, std::vector<TPoint>{TPoint(L, PointY), TPoint(PointX, T), TPoint(R, PointY), TPoint(PointX, B)});
    case S::psLeftTriangle: return PlotProcs::PointInTriangle(p, TPoint(R, T), TPoint(L, PointY), TPoint(R, B));
    case S::psRightTriangle: return PlotProcs::PointInTriangle(p, TPoint(L, T), TPoint(R, PointY), TPoint(L, B));
    case S::psNothing: return false;
    // Other styles are tested as a rectangle, and a click exactly on its edge does not count.
    default: return std::abs(MouseX - PointX) < h && std::abs(MouseY - PointY) < v;
  }
}

void TBubbleSeries::PaintLegendSymbol(int32_t Item, const TRect& Rect) {
  // The shorter side sets both sizes so that the symbol keeps its proportions in a wide legend
  // cell. The value stays in the shared pointer until PreparePointer replaces it.
  const int32_t s = std::min(Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
  Pointer()->PutHorizSize(s);
  Pointer()->PutVertSize(s);
  TPointSeries::PaintLegendSymbol(Item, Rect);
}

int32_t TBubbleSeries::AddSampleValues(int32_t N, bool /*OnlyMandatory*/) {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  CalcRandomBounds(N, minX, maxX, minY, maxY);
  const double step = N > 1 ? (maxX - minX) / (N - 1) : maxX - minX;
  // The clamp keeps the later cast to int32_t within range.
  const double dy = std::clamp(std::nearbyint(maxY - minY), 0.0, 2147483647.0);
  double x = minX;
  int32_t last = -1;
  for (int32_t i = 0; i < N; ++i) {
    const double y = RandomValue(static_cast<int32_t>(dy));
    // The radius grows with the Y span. For dy = 150 and a random 5 it is 150 / 15 + 150 / 15 =
    // 20. The 10 in the divisor keeps it from being zero when the random value is 0.
    const double radius = std::nearbyint(dy / (RandomValue(15) + 10)) + dy / 15;
    last = AddBubble(x, y, radius);
    x += step;
  }
  return last;
}

void TBubbleSeries::PrepareForGallery(bool Enabled) {
  TPointSeries::PrepareForGallery(Enabled);
  Pointer()->Gradient()->SetVisible(true);
}

namespace BubbleCh {

namespace {
// The addresses of these strings are handed to the registration, so they need to outlive the call.
const std::string kBubble = "Bubble", kStandard = "Standard";
}  // namespace

void Initialization() {
  // The lookup makes a repeated call harmless: a class that is already registered is not added
  // twice.
  if (!Chart::SeriesTypes().TypeOfSeriesClass(TBubbleSeries::StaticClass()))
    Chart::AddSeriesType(TBubbleSeries::StaticClass(), &kBubble, &kStandard, 1);
}

}  // namespace BubbleCh

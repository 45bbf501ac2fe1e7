// The 3-D point and 3-D bubble series.
#include "chart/extras/PlotPoin3.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart/engine/Chart.h"
#include "chart/engine/PlotCanvas.h"
#include "chart/engine/PlotEngine_Marks.h"
#include "chart/series/Series.h"

// Each point is drawn as a pointer, an optional base line down to the end of the vertical axis and
// an optional line from the point before. DrawPoint gets its depth from the virtual
// CalcZPositions, which in turn asks the virtual HalfDepth; TBubble3DSeries changes the depth and
// size of points through these and leaves the drawing here.
KV_CLASS_IMPL(TPoint3DSeries, TCustom3DSeries) {
  using S = TPoint3DSeries;
  c.Editor("TPoint3DSeriesEditor");
  c.Property("BaseLine", &S::BaseLine, &S::SetBaseLine);
  c.Property("DepthSize", &S::GetDepthSize, &S::SetDepthSize).Default(0.0);
  c.Property("Pointer", &S::Pointer, &S::SetPointer);
  c.Property("LinePen", &S::LinePen, &S::SetLinePen);
}

TPoint3DSeries::TPoint3DSeries(TComponent* Owner) : TCustom3DSeries(Owner) {
  FPointer = std::make_unique<TSeriesPointer>(this);
  FBaseLine = std::make_unique<TChartHiddenPen>([this](TObject* Sender) { RepaintOnChange(Sender); });
}

TPoint3DSeries::~TPoint3DSeries() = default;

void TPoint3DSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const TPoint3DSeries*>(Source)) {
    FPointer->Assign(s->FPointer.get());
    FDepthSize = s->FDepthSize;
    FBaseLine->Assign(s->FBaseLine.get());
  }
  TCustom3DSeries::Assign(Source);
}

// The pointer needs the panel as well; it gets null when the series is detached or the chart is
// not a TCustomPlotPanel.
void TPoint3DSeries::SetParentChart(TSeriesChart* Value) {
  TCustom3DSeries::SetParentChart(Value);
  FPointer->SetParent(dynamic_cast<TCustomPlotPanel*>(Value));
}

void TPoint3DSeries::CalcHorizMargins(int32_t& Left, int32_t& Right) {
  TCustom3DSeries::CalcHorizMargins(Left, Right);
  // A hidden pointer claims no room at the chart's edges.
  if (FPointer->GetVisible()) FPointer->CalcHorizMargins(Left, Right);
}

void TPoint3DSeries::CalcVerticalMargins(int32_t& Top, int32_t& Bottom) {
  TCustom3DSeries::CalcVerticalMargins(Top, Bottom);
  if (FPointer->GetVisible()) FPointer->CalcVerticalMargins(Top, Bottom);
}

// Gives 0 without an axis panel, so callers need no check of their own.
int32_t TPoint3DSeries::DepthPixelOf(double Z) const {
  auto* panel = dynamic_cast<TCustomAxisPanel*>(FParentChart);
  return panel ? panel->DepthAxis()->ValueToPixel(Z) : 0;
}

int32_t TPoint3DSeries::DepthSizePixels(double Size) const {
  auto* panel = dynamic_cast<TCustomAxisPanel*>(FParentChart);
  return panel ? panel->DepthAxis()->CalcSizeValue(Size) : 0;
}

// FDepthSize is the whole thickness, so 9 pixels give a half of 4. TBubble3DSeries returns a full
// radius instead.
int32_t TPoint3DSeries::HalfDepth(int32_t /*Index*/) const { return DepthSizePixels(FDepthSize) / 2; }

void TPoint3DSeries::CalcZPositions(int32_t Index) {
  MiddleZ = ZPixelOf(Index);
  // At least 1, so that StartZ stays below EndZ even with the default depth size of 0. A middle of
  // 50 and a half of 4 give 46 to 54.
  const int32_t half = std::max(1, HalfDepth(Index));
  StartZ = MiddleZ - half;
  EndZ = MiddleZ + half;
}

// Widens the depth range by the full depth size, to leave room for the thickness of the last
// points.
double TPoint3DSeries::LargestZ() { return TCustom3DSeries::LargestZ() + FDepthSize; }

// Points have to be drawn one after the other, because each leaves its pixel position and colour
// in the FOld fields as the start of the next point's line.
void TPoint3DSeries::DrawPoint(int32_t Index) {
  if (!FParentChart || !FParentChart->GetCanvas()) return;
  TCanvas3D& c = *FParentChart->GetCanvas();
  const TColor colour = ValueColor(Index);
  const int32_t x = PointPixelX(Index), y = PointPixelY(Index);
  CalcZPositions(Index);
  // A point coloured clNone draws nothing, but its position and colour are still stored at the
  // end, which is how the next point knows to break the line.
  if (colour < clNone) {
    if (FPointer->GetVisible()) {
      FPointer->PrepareCanvas(c, colour);
      // The event can give a single point its own shape; without a handler the pointer's style
      // applies.
      const TSeriesPointerStyle style = OnGetPointerStyle ? OnGetPointerStyle(this, Index) : FPointer->GetStyle();
      FPointer->DrawPointer(c, FParentChart->GetView3D(), x, y, FPointer->GetHorizSize(), FPointer->GetVertSize(),
                            colour, style);
    }
    if (FBaseLine->GetVisible()) {
      const TChartAxis* v = GetVertAxisRef();
      // Without a vertical axis the bottom is the point itself, so the test below fails and no
      // line is drawn.
      const int32_t bottom = v ? v->EndPixel : y;
      // Starts beneath the pointer rather than at its centre: for y 100, a vertical size of 4 and
      // an axis end of 300 the line runs from 104 to 300.
      const int32_t from = y + FPointer->GetVertSize();
      if (from < bottom) {
        c.UsePen(*FBaseLine);
        c.SetBackMode(TRANSPARENT);
        // Uses the point's own Z and not MiddleZ; the two are equal here, but TBubble3DSeries can
        // move MiddleZ away from it.
        c.VertLine3D(x, from, bottom, ZPixelOf(Index));
      }
    }
    // The first displayed point has no predecessor, and the FOld fields may still hold a point of
    // the previous draw.
    if (LinePen()->GetVisible() && Index != FirstDisplayedIndex()) {
      c.SetBackMode(TRANSPARENT);
      c.UsePen(*LinePen());
      // After a point that was not drawn the line starts afresh here.
      if (FOldColor == clNone)
        c.MoveTo3D(x, y, MiddleZ);
      else
        c.MoveTo3D(FOldX, FOldY, FOldZ);
      c.LineTo3D(x, y, MiddleZ);
    }
  }
  // Stored for undrawn points too, or the next line would start from an older point.
  FOldX = x;
  FOldY = y;
  FOldZ = MiddleZ;
  FOldColor = colour;
}

// A hit found by the base class wins. Otherwise the pointers are tested in index order, so where
// pointers overlap the lowest index is returned, whichever is in front.
int32_t TPoint3DSeries::PointAtPixel(int32_t X, int32_t Y) {
  const int32_t inherited = TCustom3DSeries::PointAtPixel(X, Y);
  if (inherited != -1 || !FPointer->GetVisible()) return inherited;
  for (int32_t i = 0; i < Count(); ++i) {
    const int32_t px = PointPixelX(i), py = PointPixelY(i);
    // Fresh copies for each point, because ScreenTo3D changes them and the conversion depends on
    // that point's depth.
    int32_t mx = X, my = Y;
    if (FParentChart)
      if (TCanvas3D* c = FParentChart->GetCanvas()) c->ScreenTo3D(mx, my, ZPixelOf(i));
    // Sizes count from the centre and the edge is excluded: at px 100 with a size of 4, columns 97
    // to 103 hit.
    if (std::abs(px - mx) < FPointer->GetHorizSize() && std::abs(py - my) < FPointer->GetVertSize()) {
      // The handler receives the mouse position as passed in, not the converted one.
      if (OnClickPointer) OnClickPointer(this, i, X, Y);
      return i;
    }
  }
  return -1;
}

void TPoint3DSeries::PaintLegendSymbol(int32_t Item, const TRect& Rect) {
  if (!FPointer->GetVisible() || !FParentChart || !FParentChart->GetCanvas()) {
    TCustom3DSeries::PaintLegendSymbol(Item, Rect);
    return;
  }
  TCanvas3D& c = *FParentChart->GetCanvas();
  // Item -1 stands for the series as a whole and takes the series colour.
  const TColor colour = Item == -1 ? GetSeriesColor() : ValueColor(Item);
  const int32_t w = Rect.Right - Rect.Left, h = Rect.Bottom - Rect.Top;
  const int32_t midX = (Rect.Left + Rect.Right) / 2, midY = (Rect.Top + Rect.Bottom) / 2;
  const bool withLine = LinePen()->GetVisible();
  if (withLine) {
    c.UsePenColor(*LinePen(), colour);
    c.HorizLine(Rect.Left, Rect.Right, midY);
  }
  FPointer->PrepareCanvas(c, colour);
  // Sizes reach out from the centre, so a third of the width leaves the line visible on both
  // sides. For a width of 30 the limit is 10 with a line and 16 without one.
  const int32_t hs = std::min(FPointer->GetHorizSize(), withLine ? w / 3 : w / 2 + 1);
  const int32_t vs = std::min(FPointer->GetVertSize(), withLine ? h / 3 : h / 2 + 1);
  FPointer->DrawPointer(c, false, midX, midY, hs, vs, colour, FPointer->GetStyle());
}

void TPoint3DSeries::PaintMark(int32_t Index, const std::string& Text, TSeriesMarkPosition& Position) {
  // The mark may be drawn apart from DrawPoint, so the depth fields, which hold whichever point
  // was computed last, are set for this point first.
  CalcZPositions(Index);
  if (Marks()) Marks()->SetZPosition(FPointer->GetVisible() ? MiddleZ : StartZ);
  TChartSeries::PaintMark(Index, Text, Position);
}

void TPoint3DSeries::ListGalleryVariants(const std::function<void(const std::string&)>& Callback) const {
  TCustom3DSeries::ListGalleryVariants(Callback);
  for (const char* v : {"No Point", "Lines", "No Line", "Colors", "Marks", "Hollow", "No Border"}) Callback(v);
  if (AllowPointerStyles())
    for (const char* v : {"Point 2D", "Triangle", "Star", "Circle", "Down Tri.", "Cross", "Diamond"}) Callback(v);
}

// Case numbers follow the order of the names added in ListGalleryVariants, counted from 1: "No
// Point" is 1, "Point 2D" is 8 and "Diamond" is 14. A name inserted there shifts the numbers
// needed here. Other numbers go to the base class.
void TPoint3DSeries::ApplyGalleryVariant(TChartSeries* Series, int32_t Index) {
  auto* s = dynamic_cast<TPoint3DSeries*>(Series);
  if (!s) return;
  TSeriesPointer* p = s->Pointer();
  using PS = TSeriesPointerStyle;
  switch (Index) {
    case 1: p->SetVisible(false); break;
    case 2: s->BaseLine()->SetVisible(true); break;
    case 3: s->LinePen()->SetVisible(false); break;
    case 4: s->SetColorEachPoint(true); break;
    case 5:
      if (auto* marks = dynamic_cast<TSeriesMarks*>(s->Marks())) marks->SetVisible(true);
      break;
    case 6: p->Brush()->SetStyle(bsClear); break;
    case 7: p->Pen()->SetVisible(false); break;
    case 8: p->SetDraw3D(false); break;
    case 9: p->SetStyle(PS::psTriangle); break;
    case 10: p->SetStyle(PS::psStar); break;
    case 11: p->SetStyle(PS::psCircle); break;
    case 12: p->SetStyle(PS::psDownTriangle); break;
    case 13: p->SetStyle(PS::psCross); break;
    case 14: p->SetStyle(PS::psDiamond); break;
    default: TCustom3DSeries::ApplyGalleryVariant(Series, Index); break;
  }
}

void TPoint3DSeries::PrepareForGallery(bool Enabled) {
  TCustom3DSeries::PrepareForGallery(Enabled);
  LinePen()->SetColor(0x800000);
  if (auto* panel = dynamic_cast<TCustomAxisPanel*>(FParentChart)) panel->View3DOptions()->SetZoom(60);
}

int32_t TPoint3DSeries::AddSampleValues(int32_t N, bool /*OnlyMandatory*/) {
  // With N of 0 the result is the index of the last existing point, or -1 for an empty series.
  int32_t last = Count() - 1;
  for (int32_t i = 0; i < N; ++i) {
    const double x = RandomValue(100);
    const double y = RandomValue(100);
    const double z = RandomValue(100);
    last = AddPointXYZ(x, y, z);
  }
  return last;
}

// ============================================================================
// TBubble3DSeries
// ============================================================================

KV_CLASS_IMPL(TBubble3DSeries, TPoint3DSeries) {
  // Construction colours each point: only a series that colours them all alike says so.
  c.Property("ColorEachPoint", &TBubble3DSeries::GetColorEachPoint, &TBubble3DSeries::SetColorEachPoint).Default(true);
  c.Editor("TPoint3DSeriesEditor");
  c.Property("RadiusValues", &TBubble3DSeries::RadiusValues, &TBubble3DSeries::SetRadiusValues);
}

// The pointer does not inflate the margins; LargestY, SmallestY, LargestZ and SmallestZ widen the
// axis ranges by the radii instead.
TBubble3DSeries::TBubble3DSeries(TComponent* Owner) : TPoint3DSeries(Owner) {
  FRadiusValues = new TChartValueList(this, "Radius");
  Pointer()->SetInflateMargins(false);
  Pointer()->SetStyle(TSeriesPointerStyle::psCircle);
  SetColorEachPoint(true);
}

void TBubble3DSeries::Init() {
  TPoint3DSeries::Init();
  LinePen()->SetVisible(false);
}

bool TBubble3DSeries::AcceptsDataSource(TComponent* Component) const {
  // A null component fails the cast and is refused.
  return dynamic_cast<TBubble3DSeries*>(Component) != nullptr && TPoint3DSeries::AcceptsDataSource(Component);
}

int32_t TBubble3DSeries::AddBubble(double X, double Y, double Z, double Radius, const std::string& Label,
                                   TColor Colour) {
  // Must come before AddXYZ, so that the radius is waiting in the list when the point is added.
  FRadiusValues->TempValue = Radius;
  return AddXYZ(X, Y, Z, Label, Colour);
}

// The radius is in units of the vertical axis. Its pixel size is used in both directions, so the
// bubble stays round whatever the horizontal scale. The shared pointer is resized for each point,
// just before the base class draws it.
void TBubble3DSeries::DrawPoint(int32_t Index) {
  if (const TChartAxis* v = GetVertAxisRef()) {
    const int32_t size = v->CalcSizeValue(FRadiusValues->GetValue(Index));
    Pointer()->PutHorizSize(size);
    Pointer()->PutVertSize(size);
  }
  TPoint3DSeries::DrawPoint(Index);
}

int32_t TBubble3DSeries::HalfDepth(int32_t Index) const {
  // The radius already is half the bubble's depth, so it is not halved as in the base class.
  return DepthSizePixels(FRadiusValues->GetValue(Index));
}

void TBubble3DSeries::CalcZPositions(int32_t Index) {
  TCanvas3D* c = FParentChart ? FParentChart->GetCanvas() : nullptr;
  // On a true 3D canvas a 3D pointer is centred on its Z as in the base class.
  if (Pointer()->GetDraw3D() && c && c->IsTrue3D()) {
    TPoint3DSeries::CalcZPositions(Index);
    return;
  }
  // The bubble lies behind its Z.
  StartZ = ZPixelOf(Index);
  const int32_t half = std::max(1, HalfDepth(Index));
  // A Z pixel of 50 and a radius of 10 pixels give 50, 60 and 70 for start, middle and end.
  MiddleZ = StartZ + half;
  EndZ = MiddleZ + half;
}

// Starts from the base result and only ever raises it, so an empty series keeps the base value. A
// bubble at 40 with radius 5 asks for 45. The three methods below work the same way for their ends
// of the range.
double TBubble3DSeries::LargestY() {
  double r = TPoint3DSeries::LargestY();
  for (int32_t i = 0; i < Count(); ++i) r = std::max(r, GetYValue(i) + FRadiusValues->GetValue(i));
  return r;
}

double TBubble3DSeries::SmallestY() {
  double r = TPoint3DSeries::SmallestY();
  for (int32_t i = 0; i < Count(); ++i) r = std::min(r, GetYValue(i) - FRadiusValues->GetValue(i));
  return r;
}

double TBubble3DSeries::LargestZ() {
  // The base value already includes the depth size, so the larger of that and the furthest bubble
  // edge counts.
  double r = TPoint3DSeries::LargestZ();
  for (int32_t i = 0; i < Count(); ++i) r = std::max(r, GetZValue(i) + FRadiusValues->GetValue(i));
  return r;
}

double TBubble3DSeries::SmallestZ() {
  double r = TPoint3DSeries::SmallestZ();
  for (int32_t i = 0; i < Count(); ++i) r = std::min(r, GetZValue(i) - FRadiusValues->GetValue(i));
  return r;
}

int32_t TBubble3DSeries::AddSampleValues(int32_t N, bool /*OnlyMandatory*/) {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  CalcRandomBounds(N, minX, maxX, minY, maxY);
  // A single point has no gap to divide by; the whole range then serves as the step.
  const double step = N > 1 ? (maxX - minX) / (N - 1) : maxX - minX;
  const double span = maxY - minY;
  // Clamped because the cast to int32_t below is undefined for a value out of range.
  const double dy = std::clamp(std::nearbyint(span), 0.0, 2147483647.0);
  double x = minX;
  int32_t last = Count() - 1;
  for (int32_t i = 0; i < N; ++i) {
    const double y = RandomValue(static_cast<int32_t>(dy));
    const double z = RandomValue(200);
    const double f = RandomValue(15) + 10;
    // With a span of 150 and f of 10 the radius is 15 + 10 = 25. The second term keeps a fifteenth
    // of the span even when the first rounds to 0.
    last = AddBubble(x, y, z, std::nearbyint(span / f) + span / 15);
    x += step;
  }
  return last;
}

void TBubble3DSeries::PrepareForGallery(bool Enabled) {
  TPoint3DSeries::PrepareForGallery(Enabled);
  Pointer()->Gradient()->SetVisible(true);
}

namespace PlotPoin3 {

namespace {
const std::string kPoint3D = "Point 3D", kBubble3D = "Bubble 3D", k3D = "3D";
}  // namespace

void Initialization() {
  // Each type is looked up first, so calling this again does not add it twice.
  if (!Chart::SeriesTypes().TypeOfSeriesClass(TPoint3DSeries::StaticClass()))
    Chart::AddSeriesType(TPoint3DSeries::StaticClass(), &kPoint3D, &k3D, 1);
  if (!Chart::SeriesTypes().TypeOfSeriesClass(TBubble3DSeries::StaticClass()))
    Chart::AddSeriesType(TBubble3DSeries::StaticClass(), &kBubble3D, &k3D, 1);
}

void Finalization() {
  Chart::RemoveSeriesTypes({TPoint3DSeries::StaticClass(), TBubble3DSeries::StaticClass()});
}

}  // namespace PlotPoin3

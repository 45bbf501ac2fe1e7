// The pie series: one slice per point with an angle in proportion to its
// absolute value, small values gathered into an "Other" slice, exploded and
// deepened slices, several pies in a grid, marks around the circle, 3-D
// drawing back to front and hit testing by slice outline.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "chart/engine/Chart.h"
#include "chart/engine/PlotProcs.h"
#include "chart/series/Series.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Changes a gradient's end colour without asking for another paint.
void QuietEndColor(TCustomPlotGradient& Gradient, TColor Colour) {
  // A moved-from std::function has an unspecified value, so the handler is cleared explicitly
  // before the colour is set and handed back afterwards.
  const TPlotChangeEvent handler = std::move(Gradient.OnChange);
  Gradient.OnChange = nullptr;
  Gradient.SetEndColor(Colour);
  Gradient.OnChange = handler;
}

}  // namespace

// ============================================================================
// TSliceValueList
// ============================================================================

int32_t TSliceValueList::ValueAt(int32_t Index) const {
  // A missing entry reads as 0, which lets the list stay shorter than the number of points.
  return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)] : 0;
}

void TSliceValueList::StoreSliceValue(int32_t Index, int32_t Value) {
  if (Index < 0) return;
  Grow(Index + 1);
  int32_t& v = FItems[static_cast<size_t>(Index)];
  // Drawing stores the biggest slice's explode value again through this method. Returning on an
  // equal value keeps a paint from asking for another one.
  if (v == Value) return;
  v = Value;
  if (FOwner) FOwner->Repaint();
}

// Grows and never shrinks. New entries are 0, the same value a missing entry reads as.
void TSliceValueList::Grow(int32_t N) {
  if (Count() < N) FItems.resize(static_cast<size_t>(N), 0);
}

void TSliceValueList::Delete(int32_t Index) {
  if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
}

// Both indexes must exist, so the caller grows the list first.
void TSliceValueList::Exchange(int32_t A, int32_t B) { std::swap(FItems[size_t(A)], FItems[size_t(B)]); }

// ============================================================================
// TPieOtherSlice, TPieShadow
// ============================================================================

KV_CLASS_IMPL(TPieOtherSlice, TPersistent) {
  c.Property("Color", &TPieOtherSlice::GetColor, &TPieOtherSlice::SetColor)
      .Kind(TPropKind::pkColor)
      .Default(clDefault);
  c.Property("Style", &TPieOtherSlice::GetStyle, &TPieOtherSlice::SetStyle)
      .Names({"poNone", "poBelowPercent", "poBelowValue"})
      .Default(poNone);
  c.Property("Text", &TPieOtherSlice::GetText, &TPieOtherSlice::SetText).Stored(&TPieOtherSlice::IsTextStored);
  c.Property("Value", &TPieOtherSlice::GetValue, &TPieOtherSlice::SetValue).Default(0.0);
}

TPieOtherSlice::TPieOtherSlice(TPieSeries* Owner) : FOwner(Owner) {}

TPieOtherSlice::~TPieOtherSlice() = default;

void TPieOtherSlice::Assign(const TPersistent* Source) {
  const auto* s = dynamic_cast<const TPieOtherSlice*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FColor = s->FColor;
  // Copying goes through the setter, so a source without a legend drops this one, and a copied
  // legend is tied to this owner's series.
  SetLegend(s->FLegend.get());
  FStyle = s->FStyle;
  FText = s->FText;
  FValue = s->FValue;
}

void TPieOtherSlice::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  if (FOwner) FOwner->Repaint();
}

void TPieOtherSlice::SetStyle(TPieOtherStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  if (FOwner) FOwner->Repaint();
}

std::string TPieOtherSlice::GetText() const { return FText.empty() ? std::string("Other") : FText; }

void TPieOtherSlice::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  if (FOwner) FOwner->Repaint();
}

void TPieOtherSlice::SetValue(double Value) {
  if (FValue == Value) return;
  FValue = Value;
  if (FOwner) FOwner->Repaint();
}

// The legend is made on first request and starts hidden, so a plain read through this getter
// creates one. Drawing code that must not do that uses PeekLegend.
TChartLegend* TPieOtherSlice::GetLegend() {
  if (!FLegend) {
    auto* panel = FOwner ? dynamic_cast<TCustomAxisPanel*>(FOwner->GetParentChart()) : nullptr;
    FLegend = std::make_unique<TChartLegend>(panel);
    FLegend->SetVisible(false);
    FLegend->RestrictToSeries(FOwner);
  }
  return FLegend.get();
}

void TPieOtherSlice::SetLegend(const TChartLegend* Value) {
  if (!Value) {
    FLegend.reset();
    return;
  }
  GetLegend()->Assign(Value);
  // The restriction is set again after Assign, so the legend lists this owner's points whatever
  // the source was tied to.
  FLegend->RestrictToSeries(FOwner);
}

void TPieOtherSlice::MoveLegend() {
  if (!FLegend) return;
  // A legend receives its chart when it is constructed, so a change of chart needs a new one. The
  // old legend stays alive until its settings have been copied.
  std::unique_ptr<TChartLegend> old = std::move(FLegend);
  GetLegend()->Assign(old.get());
  FLegend->RestrictToSeries(FOwner);
}

KV_CLASS_IMPL(TPieShadow, TPlotShadow) {}

TPieShadow::TPieShadow(TPlotChangeEvent ChangeHandler) : TPlotShadow(std::move(ChangeHandler)) {
  SetColor(10526880);
  UnstoredColor = 10526880;
}

// ============================================================================
// TPieSeries
// ============================================================================

KV_CLASS_IMPL(TPieSeries, TCircledSeries) {
  c.Editor("TPieSeriesEditor");
  using S = TPieSeries;
  c.Property("AngleSize", &S::GetAngleSize, &S::SetAngleSize).Default(360);
  c.Property("AutoMarkPosition", &S::GetAutoMarkPosition, &S::SetAutoMarkPosition).Default(true);
  c.Property("CircleBackColor", &S::GetCircleBackColor, &S::SetCircleBackColor)
      .Kind(TPropKind::pkColor)
      .Default(clDefault);
  c.Property("ColorEachPoint", &S::GetColorEachPoint, &S::SetColorEachPoint).Default(true);
  c.Property("Dark3D", &S::GetDark3D, &S::SetDark3D).Default(true);
  c.Property("DarkPen", &S::GetDarkPen, &S::SetDarkPen).Default(0);
  c.Property("ExplodeBiggest", &S::GetExplodeBiggest, &S::SetExplodeBiggest).Default(0);
  c.Property("Gradient", &S::Gradient);
  c.Property("MultiPie", &S::GetMultiPie, &S::SetMultiPie).Names({"mpAutomatic", "mpDisabled"}).Default(mpAutomatic);
  c.Property("OtherSlice", &S::OtherSlice);
  c.Property("PiePen", &S::PiePen);
  c.Property("PieValues", &S::PieValues);
  c.Property("RotationAngle", &S::GetRotationAngle, &S::SetRotationAngle).Default(0);
  c.Property("Shadow", &S::Shadow);
  c.Property("UsePatterns", &S::GetUsePatterns, &S::SetUsePatterns).Default(false);
}

TPieSeries::TPieSeries(TComponent* Owner) : TCircledSeries(Owner) {
  FOtherSlice = std::make_unique<TPieOtherSlice>(this);
  // The handler holds a plain pointer to the series, which owns the shadow, so the two end
  // together.
  FShadow = std::make_unique<TPieShadow>([this](TObject* Sender) { RepaintOnChange(Sender); });
  XValues()->SetName("");
  YValues()->SetName("Pie");
  SetColorEachPoint(true);
  HasXValues = false;
  EditorFlag = false;
  Gradient()->SetStartColor(clWhite);
  Gradient()->SetDirection(gdRadial);
}

TPieSeries::~TPieSeries() = default;

void TPieSeries::Init() {
  TCircledSeries::Init();
  if (auto* marks = dynamic_cast<TSeriesMarks*>(Marks())) {
    marks->SetVisible(true);
    marks->GetCallout()->DefaultLength = 8;
    marks->GetCallout()->SetLength(8);
  }
}

void TPieSeries::BeforeDestruction() {
  // The legend refers to this series, so it goes before the base class begins its own teardown.
  FOtherSlice->SetLegend(nullptr);
  TCircledSeries::BeforeDestruction();
}

void TPieSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const TPieSeries*>(Source)) {
    FAngleSize = s->FAngleSize;
    FAutoMarkPosition = s->FAutoMarkPosition;
    FDark3D = s->FDark3D;
    FDarkPen = s->FDarkPen;
    FExplodeBiggest = s->FExplodeBiggest;
    FSliceExplode.Items() = s->FSliceExplode.Items();
    FSliceDepth.Items() = s->FSliceDepth.Items();
    FUsePatterns = s->FUsePatterns;
    FOtherSlice->Assign(s->FOtherSlice.get());
    FShadow->Assign(s->FShadow.get());
  }
  TCircledSeries::Assign(Source);
  // Set after the base copy, so a pie ends up with a colour for each slice whatever kind of series
  // was the source.
  SetColorEachPoint(true);
}

void TPieSeries::SetParentChart(TSeriesChart* Value) {
  TCircledSeries::SetParentChart(Value);
  // MoveLegend may build a new legend, which must not happen while the series is being destroyed.
  if (!Destroying()) FOtherSlice->MoveLegend();
}

void TPieSeries::SetExplodeBiggest(int32_t Value) {
  FExplodeBiggest = Value;
  ExplodeBiggestSlice();
}

void TPieSeries::SetMultiPie(TMultiPie Value) {
  if (FMultiPie == Value) return;
  FMultiPie = Value;
  Repaint();
}

// ---- points ----

void TPieSeries::ClearValueLists() {
  TCircledSeries::ClearValueLists();
  FSliceExplode.Clear();
  FSliceDepth.Clear();
}

void TPieSeries::Clear() {
  TCircledSeries::Clear();
  // Hit testing checks this list first, so an emptied pie reports no slice until the next draw.
  FAngles.clear();
}

void TPieSeries::Delete(int32_t Index) {
  TCircledSeries::Delete(Index);
  // Explode and depth values are matched to points by index, so they have to close the gap
  // together with the values.
  FSliceExplode.Delete(Index);
  FSliceDepth.Delete(Index);
}

void TPieSeries::SwapValueIndex(int32_t A, int32_t B) {
  TCircledSeries::SwapValueIndex(A, B);
  for (TSliceValueList* l : {&FSliceExplode, &FSliceDepth}) {
    // An empty list means that no slice has a value, so there is nothing to swap. Otherwise the
    // list is grown to the point count, which makes both indexes valid.
    if (l->Count() == 0) continue;
    l->Grow(Count());
    l->Exchange(A, B);
  }
}

void TPieSeries::SortByMandatory() {
  TCircledSeries::SortByMandatory();
  XValues()->SetOrder(loAscending);
  Repaint();
}

void TPieSeries::DefineProperties(TFiler& Filer) {
  // The "Other" slice is made again at every draw; it is never stored.
  RemoveOtherSlice();
  TCircledSeries::DefineProperties(Filer);
}

void TPieSeries::RemoveOtherSlice() {
  for (int32_t i = 0; i < Count(); ++i)
    if (GetXValue(i) == OtherSliceX) {
      Delete(i);
      // Returns at once, because Delete shifts the later indexes. PrepareDraw removes the old
      // slice before it adds one, so there is a single one to find.
      return;
    }
}

// ---- preparing a draw ----

void TPieSeries::PrepareDraw() {
  TCircledSeries::PrepareDraw();
  // The "Other" slice is deleted and built again below, so a mark position set by hand is copied
  // first and given to the new slice.
  std::optional<TSeriesMarkPosition> kept;
  auto* marks = dynamic_cast<TSeriesMarks*>(Marks());
  for (int32_t i = 0; i < Count(); ++i) {
    if (GetXValue(i) != OtherSliceX) continue;
    if (const TSeriesMarkPosition* p = marks ? marks->Positions().GetPosition(i) : nullptr; p && p->IsCustom) kept = *p;
    break;
  }
  if (YValues()->GetOrder() != loNone) YValues()->Sort();
  RemoveOtherSlice();
  // Refilling the X list clears the grouped marks of the previous draw, so each draw decides
  // afresh which points are small.
  XValues()->FillSequence();
  const double total = YValues()->TotalABS();
  if (FOtherSlice->GetStyle() == poNone || total <= 0) return;
  double sum = 0;
  bool grouped = false;
  for (int32_t i = 0; i < Count(); ++i) {
    double v = std::fabs(GetYValue(i));
    // In percent style the value is turned into its share of the total: 6 out of 200 is 3, which a
    // limit of 5 groups. In value style the absolute value itself is compared.
    if (FOtherSlice->GetStyle() == poBelowPercent) v = v * 100 / total;
    if (v < FOtherSlice->GetValue()) {
      sum += std::fabs(GetYValue(i));
      XValues()->StoreValue(i, GroupedX);
      grouped = true;
    }
  }
  if (!grouped) return;
  // The X list holds -1 marks now: the slice is appended at the end.
  const TChartListOrder order = XValues()->GetOrder();
  XValues()->SetOrder(loNone);
  const int32_t index = AppendPoint(OtherSliceX, sum, FOtherSlice->GetText(), FOtherSlice->GetColor());
  XValues()->SetOrder(order);
  // The grouped values stay in the list, so the new slice would count them twice. With 50, 40, 6
  // and 4 and a limit of 10 percent, "Other" is 10 and the list sums to 110, but the total must
  // remain 100.
  YValues()->StoreTotalABS(total);
  if (kept && marks && index >= 0) marks->Positions().SetPosition(index, *kept);
}

void TPieSeries::FindVisibleRange() {
  // With an "Other" style set, paging is ignored: the gathered slice is appended at the end and
  // stands for points from the whole list.
  if (FOtherSlice->GetStyle() != poNone) {
    FirstValueIndex = Count() > 0 ? 0 : -1;
    LastValueIndex = Count() - 1;
    return;
  }
  CalcFirstLastPage(FirstValueIndex, LastValueIndex);
  if (FirstValueIndex < 0 && Count() > 0) {
    FirstValueIndex = 0;
    LastValueIndex = Count() - 1;
  }
}

void TPieSeries::ResolveDepthOrder() {
  TCircledSeries::ResolveDepthOrder();
  ComputedZOrder = -1;
}

// Gives each visible point a share of AngleSize by its absolute value. Values 1, 1 and 2 over 360
// degrees end at 90, 180 and 360. Drawing, marks, explode offsets and hit testing all read the
// result.
void TPieSeries::CalcAngles() {
  const int32_t n = Count();
  FAngles.assign(static_cast<size_t>(n), TPieAngle{});
  const double full = FAngleSize * kPi / 180;
  double total = 0;
  // With an "Other" style the total kept by PrepareDraw is used, because a plain sum would count
  // grouped values twice. Otherwise only the visible page shares the circle.
  if (FOtherSlice->GetStyle() != poNone || FirstValueIndex < 0) {
    total = YValues()->TotalABS();
  } else {
    for (int32_t j = FirstValueIndex; j <= LastValueIndex && j < n; ++j) total += std::fabs(GetYValue(j));
  }
  const double f = total != 0 ? full / total : 0;
  if (FirstValueIndex < 0) return;
  double running = 0, previousEnd = 0;
  for (int32_t j = FirstValueIndex; j <= LastValueIndex && j < n; ++j) {
    TPieAngle& a = FAngles[static_cast<size_t>(j)];
    a.StartAngle = j == FirstValueIndex ? 0 : previousEnd;
    // A grouped point adds nothing, so it starts and ends at the same angle. Its amount is already
    // inside the "Other" slice.
    if (!IsGrouped(j)) running += std::fabs(GetYValue(j));
    // Reaching the total closes the circle exactly, without a rounding gap. If all values are
    // zero, the first visible slice takes the full angle and the rest are empty.
    a.EndAngle = (running == total || total == 0) ? full : running * f;
    a.EndAngle = std::min(a.EndAngle, a.StartAngle + full);
    a.MidAngle = (a.StartAngle + a.EndAngle) / 2;
    previousEnd = a.EndAngle;
  }
}

void TPieSeries::BeforeDrawPoints() {
  TCustomAxisPanel* panel = Panel();
  if (panel) {
    // The chart rectangle belongs to the panel and is shared with other series, so the narrowed
    // cell lasts until AfterDrawPoints puts the saved one back.
    FSavedChartRect = panel->ChartRect;
    FRectSaved = true;
    if (FMultiPie == mpAutomatic) {
      int32_t n = 0, k = 0;
      TChartSeriesList& list = panel->GetSeriesList();
      for (int32_t i = 0; i < list.Count(); ++i) {
        TChartSeries* s = list.GetSeries(i);
        // At this moment n is the number of active pies before this one, which makes k its place
        // in the grid, counted from 0.
        if (s == this) k = n;
        if (s->GetActive() && dynamic_cast<TPieSeries*>(s) && SameClass(*s)) ++n;
      }
      if (n >= 2) {
        // Whole rows: nine pies make three rows of three.
        const int32_t cols = std::max(1, static_cast<int32_t>(std::nearbyint(std::sqrt(double(n)))));
        // Rounded up so the last pies get a row. Five pies make 2 columns and (5 + 1) / 2 = 3
        // rows, and the pie with k = 3 sits in column 1, row 1.
        const int32_t rows = (n + cols - 1) / cols;
        const TRect r = panel->ChartRect;
        const int32_t w = (r.Right - r.Left) / cols, h = (r.Bottom - r.Top) / rows;
        const int32_t col = k % cols, row = k / cols;
        const TRect cell(r.Left + col * w, r.Top + row * h, r.Left + (col + 1) * w, r.Top + (row + 1) * h);
        panel->ChartRect = GetParentChart()->GetView3D() ? panel->Canvas()->RectTo2D(cell, 0) : cell;
      }
    }
  }
  TCircledSeries::BeforeDrawPoints();
}

void TPieSeries::AfterDrawPoints() {
  // The flag guards against putting back a rectangle that was not saved for this draw.
  if (TCustomAxisPanel* panel = Panel(); panel && FRectSaved) panel->ChartRect = FSavedChartRect;
  FRectSaved = false;
  TCircledSeries::AfterDrawPoints();
}

// ---- explode ----

TPoint TPieSeries::ExplodeOffset(int32_t ValueIndex) const {
  // Depends on HasExploded, the angles and the radii, so DrawPoints sets those before it asks for
  // an offset.
  if (!HasExploded || FSliceExplode.Count() == 0) return TPoint(0, 0);
  const int32_t e = FSliceExplode.ValueAt(ValueIndex);
  if (e <= 0 || ValueIndex < 0 || ValueIndex >= static_cast<int32_t>(FAngles.size())) return TPoint(0, 0);
  double a = FAngles[static_cast<size_t>(ValueIndex)].MidAngle;
  TCanvas3D* c = ChartCanvas();
  if (c && c->IsTrue3D()) a += FAngleSize * kPi / 45 + kPi;
  a += RotationRadians;
  // The explode value is a percentage of the radius along the slice's middle angle: 25 with a
  // radius of 200 moves the slice 50 pixels. Y counts upwards here, so callers subtract it.
  return TPoint(PlotCanvas::RoundToPixel(std::cos(a) * RadiusX * e / 100),
                PlotCanvas::RoundToPixel(std::sin(a) * RadiusY * e / 100));
}

void TPieSeries::ExplodeBiggestSlice() {
  if (Count() == 0) return;
  int32_t first = 0, last = Count() - 1;
  // With paging on, the biggest slice is looked for among the points of the current page.
  if (FParentChart && FParentChart->GetMaxPointsPerPage() > 0 && FirstValueIndex >= 0) {
    first = FirstValueIndex;
    last = std::min(LastValueIndex, Count() - 1);
  }
  int32_t biggest = first;
  // The comparison is strict, so the first of several equal values wins. It uses signed values,
  // unlike the angles.
  for (int32_t i = first + 1; i <= last; ++i)
    if (GetYValue(i) > GetYValue(biggest)) biggest = i;
  FSliceExplode.StoreSliceValue(biggest, FExplodeBiggest);
}

int32_t TPieSeries::SliceDepthZ(int32_t Index) const {
  // A slice without an entry gets the full depth. Otherwise the entry is a percentage: 50 between
  // depths 0 and 40 ends at 20.
  if (Index < 0 || Index >= FSliceDepth.Count()) return EndZ;
  return StartZ + PlotCanvas::RoundToPixel(FSliceDepth.ValueAt(Index) * (EndZ - StartZ) / 100.0);
}

// ---- drawing ----

void TPieSeries::DrawPoints() {
  TCanvas3D* canvas = ChartCanvas();
  if (!canvas) return;
  // Runs before the largest explode value is searched for, so the stored value already counts in
  // this draw.
  if (FExplodeBiggest > 0) ExplodeBiggestSlice();
  // Angles follow the values of this draw: points added or changed since
  // the last draw get their slices.
  CalcAngles();
  int32_t exploded = -1, largest = 0;
  for (int32_t i = FirstValueIndex; i >= 0 && i <= LastValueIndex; ++i)
    if (FSliceExplode.ValueAt(i) > largest) largest = FSliceExplode.ValueAt(i), exploded = i;
  // Set before ExplodeOffset is called, which returns zero while this is false. Own slice depths
  // count too, as they uncover side faces.
  HasExploded = exploded >= 0 || FSliceDepth.Count() > 0;
  if (exploded >= 0) {
    const TPoint d = ExplodeOffset(exploded);
    // Half of the largest offset is taken from every side to make room for the moved slice. An
    // offset of 50 across narrows the circle by 25 left and 25 right.
    CircleBounds.Left += std::abs(d.X) / 2;
    CircleBounds.Right -= std::abs(d.X) / 2;
    CircleBounds.Top += std::abs(d.Y) / 2;
    CircleBounds.Bottom -= std::abs(d.Y) / 2;
    // The radii still belong to the larger circle, so the rectangle and then the radii are worked
    // out again before any slice is drawn.
    AdjustCircleRect();
    CalcRadius();
  }
  // The first flat slice starts at angle 0. This has to wait for the final radii, or its edge
  // would miss the circle.
  FPrevArcEnd = PointAtAngle(0, RadiusX, RadiusY);
  FShadow->DrawEllipse(*canvas, CircleBounds, EndZ - 10);
  // Gaps between slices, or the hole of a ring, let inner faces show, so far slices must be
  // painted before near ones. In true 3-D the slices are left in point order.
  if (FParentChart->GetView3D() && (HasExploded || FDonutPercent > 0) && !canvas->IsTrue3D()) {
    DrawSortedSlices();
  } else {
    // Slices chain from one arc end to the next: always first to last.
    for (int32_t i = FirstValueIndex; i >= 0 && i <= LastValueIndex; ++i) DrawPoint(i);
  }
  if (OtherLegendShown()) {
    struct Painting {
      bool& Flag;
      ~Painting() { Flag = false; }
    } painting{FPaintingOtherLegend};
    // While this is set, LegendEntryCount and LegendToValueIndex answer for the grouped points.
    // The guard above clears it even if painting throws.
    FPaintingOtherLegend = true;
    FOtherSlice->GetLegend()->PaintLegend();
  }
}

bool TPieSeries::OtherLegendShown() const {
  // Peeking avoids creating a legend just to find out that there is none.
  TChartLegend* legend = FOtherSlice->PeekLegend();
  return legend && legend->GetVisible() && legend->Chart() == FParentChart;
}

// Sorts by the distance of the middle angle from a quarter of the full angle, nearest first. On a
// whole circle the slice at 90 degrees is painted first and the one at 270 last, while 80 and 100
// both have distance 10.
void TPieSeries::DrawSortedSlices() {
  const double full = FAngleSize * kPi / 180, quarter = full / 4;
  std::vector<std::pair<double, int32_t>> order;
  for (int32_t i = FirstValueIndex; i >= 0 && i <= LastValueIndex; ++i) {
    double b = FAngles[static_cast<size_t>(i)].MidAngle + RotationRadians;
    // Rotation can push the angle past a full turn, so it is brought back before the distance is
    // measured.
    if (b > full) b -= full;
    double distance;
    if (b <= quarter) {
      distance = quarter - b;
    } else {
      const double r = b - quarter;
      distance = r <= kPi ? r : full - r;
    }
    order.emplace_back(distance, i);
  }
  // Equal distances keep the point order: the same picture every time.
  std::stable_sort(order.begin(), order.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  bool anyExploded = false;
  for (int32_t i = FirstValueIndex; i >= 0 && i <= LastValueIndex; ++i) anyExploded |= FSliceExplode.ValueAt(i) > 0;
  // A ring that is not closed shows its two cut ends. They belong to the first and last slices,
  // which are drawn as if exploded so that PieSlice3D treats their sides as open.
  const bool cutFaces = !anyExploded && FDonutPercent > 0 && FAngleSize != 360;
  for (const auto& [distance, i] : order) {
    if (cutFaces && (i == FirstValueIndex || i == LastValueIndex)) {
      const bool kept = HasExploded;
      HasExploded = true;
      DrawPoint(i);
      HasExploded = kept;
    } else {
      DrawPoint(i);
    }
  }
}

TColor TPieSeries::SliceColor(int32_t Index) const {
  TCanvas3D* c = ChartCanvas();
  if (c && c->GetMonochrome()) return clBlack;
  return ValueColor(Index);
}

void TPieSeries::PrepareSliceBrush(int32_t Index, TColor& Colour) {
  TCanvas3D& canvas = *ChartCanvas();
  static constexpr TBrushStyle kPatterns[6] = {bsHorizontal, bsVertical, bsFDiagonal,
                                               bsBDiagonal,  bsCross,    bsDiagCross};
  TChartBrush brush;
  // The style is changed on a local copy, so the series' own brush keeps its settings and reports
  // no change.
  brush.Assign(Brush());
  const bool patterned = (FUsePatterns || canvas.GetMonochrome()) && Index != -1;
  // The six patterns repeat: slice 7 has 7 % 6 = 1 and gets the vertical lines.
  brush.SetStyle(patterned ? kPatterns[Index % 6] : bsSolid);
  Colour = SliceColor(Index);
  if (Colour == clNone) {
    canvas.Brush->SetStyle(bsClear);
  } else {
    FParentChart->SetBrushCanvas(Colour, &brush, EffectiveCircleColor());
    // The gradient object is shared by all slices and ends in each slice's colour in turn. Its
    // handler is silenced, because a normal change would ask for a paint from inside this one.
    if (Gradient()->GetVisible()) QuietEndColor(*Gradient(), Colour);
  }
  if (FDarkPen > 0)
    canvas.UsePenColor(*PiePen(), DarkerColor(Colour, 255 - FDarkPen));
  else
    canvas.UsePen(*PiePen());
}

void TPieSeries::DrawPoint(int32_t Index) {
  if (!FParentChart || !ChartCanvas()) return;
  // A circle less than 5 pixels wide or high is left out altogether.
  if (CircleBounds.Right - CircleBounds.Left < 5 || CircleBounds.Bottom - CircleBounds.Top < 5) return;
  // Grouped points have no slice of their own, and an index past the angle list has nothing to
  // draw from.
  if (Index < 0 || Index >= static_cast<int32_t>(FAngles.size()) || IsGrouped(Index)) return;
  TColor colour;
  PrepareSliceBrush(Index, colour);
  DrawSlice(Index);
}

void TPieSeries::DrawSlice(int32_t ValueIndex) {
  TCanvas3D& canvas = *ChartCanvas();
  const TPoint d = ExplodeOffset(ValueIndex);
  // The offset counts upwards while pixel rows count downwards, hence the minus for the vertical
  // part.
  const int32_t cx = CentreX + d.X, cy = CentreY - d.Y;
  const TPieAngle& a = FAngles[static_cast<size_t>(ValueIndex)];
  if (FParentChart->GetView3D()) {
    canvas.PieSlice3D(cx, cy, RadiusX, RadiusY, StartZ, SliceDepthZ(ValueIndex), a.StartAngle + RotationRadians,
                      a.EndAngle + RotationRadians, FDark3D, HasExploded, FDonutPercent,
                      Gradient()->GetVisible() ? Gradient() : nullptr);
  } else if (FDonutPercent > 0) {
    canvas.RingSector(cx, cy, RadiusX, RadiusY, a.StartAngle + RotationRadians, a.EndAngle + RotationRadians,
                      FDonutPercent);
  } else {
    // A flat slice is given to the canvas by two points on the arc. It starts where the last one
    // ended, which is why these slices have to be drawn in index order.
    FArcEnd = PointAtAngle(a.EndAngle, RadiusX, RadiusY);
    if (FArcEnd == FPrevArcEnd) {
      // The same arc point: an empty slice, or a whole circle.
      const bool only = FirstValueIndex == LastValueIndex;
      // Equal arc points would make the canvas draw a whole ellipse. A tiny slice among others is
      // therefore skipped, while a sole slice or one with a wide angle really is the full circle
      // and is drawn.
      if (!only && a.EndAngle - a.StartAngle <= 1) return;
    }
    const TRect& r = CircleBounds;
    canvas.Pie(r.Left + d.X, r.Top - d.Y, r.Right + d.X, r.Bottom - d.Y, FPrevArcEnd.X + d.X, FPrevArcEnd.Y - d.Y,
               FArcEnd.X + d.X, FArcEnd.Y - d.Y);
    FPrevArcEnd = FArcEnd;
  }
}

// ---- marks ----

void TPieSeries::PaintMark(int32_t Index, const std::string& Text, TSeriesMarkPosition& Position) {
  if (IsGrouped(Index) || Index >= static_cast<int32_t>(FAngles.size())) return;
  auto* marks = dynamic_cast<TSeriesMarks*>(Marks());
  if (!marks) return;
  const int32_t e = FSliceExplode.ValueAt(Index);
  // The mark moves outwards with its slice: an explode value of 25 turns a radius of 200 into 250.
  const int32_t rx = PlotCanvas::RoundToPixel(RadiusX * (1 + e / 100.0));
  const int32_t ry = PlotCanvas::RoundToPixel(RadiusY * (1 + e / 100.0));
  double angle = FAngles[static_cast<size_t>(Index)].MidAngle;
  int32_t z = SliceDepthZ(Index);
  if (ChartCanvas() && ChartCanvas()->IsTrue3D()) {
    angle += kPi + kPi / 2;
    z = StartZ;
  }
  marks->SetZPosition(z);
  Position.KeepArrowTip = true;
  TMarksCallout& callout = *marks->GetCallout();
  const int32_t distance = callout.GetDistance(), d = callout.GetLength() + distance;
  // The tail lies one callout length beyond the tip. With a distance of 2 and a length of 8 the
  // tip is 2 pixels outside the slice and the tail 10.
  Position.ArrowTail = PointAtAngle(angle, rx + d, ry + d);
  Position.ArrowTip = PointAtAngle(angle, rx + distance, ry + distance);
  // The text grows away from the pie: right of the centre it starts at the tail, left of it it
  // ends there. The next line does the same vertically.
  Position.TopLeft.X = Position.ArrowTail.X > CentreX ? Position.ArrowTail.X : Position.ArrowTail.X - Position.Width;
  Position.TopLeft.Y = Position.ArrowTail.Y > CentreY ? Position.ArrowTail.Y : Position.ArrowTail.Y - Position.Height;
  // Comes after the mark has its natural place, since it is shifted from there with regard to the
  // marks from the first visible one up to this one.
  if (FAutoMarkPosition) marks->AntiOverlap(FirstValueIndex, Index, Position);
  TCircledSeries::PaintMark(Index, Text, Position);
}

// ---- hit test ----

int32_t TPieSeries::PieSliceAtPoint(int32_t X, int32_t Y, bool UseExplode) {
  if (FAngles.empty()) return -1;
  TCanvas3D* canvas = ChartCanvas();
  const bool project = canvas && FParentChart->GetView3D();
  // Points may have been added or removed since the angles were last worked out, so the shorter of
  // the two lengths limits the search.
  const int32_t n = std::min(Count(), static_cast<int32_t>(FAngles.size()));
  for (int32_t i = 0; i < n; ++i) {
    const TPieAngle& a = FAngles[static_cast<size_t>(i)];
    const TPoint shift = UseExplode ? ExplodeOffset(i) : TPoint(0, 0);
    const auto place = [&](TPoint P) {
      // The same shift as in DrawSlice, so an exploded slice is hit where it is seen. In 3-D the
      // outline is then projected at the EndZ depth.
      P = TPoint(P.X + shift.X, P.Y - shift.Y);
      return project ? canvas->Project(P.X, P.Y, EndZ) : P;
    };
    std::vector<TPoint> outline;
    outline.reserve(32);
    outline.push_back(place(PointAtAngle(a.StartAngle, RadiusX, RadiusY)));
    outline.push_back(place(TPoint(CentreX, CentreY)));
    // The outline goes from the arc start to the centre and then back along the arc from its end
    // in 30 steps. A slice of 90 degrees has steps of 3, and the closing edge covers the last one.
    const double step = (a.EndAngle - a.StartAngle) / 30;
    for (int32_t k = 0; k < 30; ++k) outline.push_back(place(PointAtAngle(a.EndAngle - k * step, RadiusX, RadiusY)));
    if (PlotProcs::PointInPolygon(TPoint(X, Y), outline)) return i;
  }
  return -1;
}

int32_t TPieSeries::PointAtPixel(int32_t X, int32_t Y) {
  const int32_t i = TCircledSeries::PointAtPixel(X, Y);
  return i != -1 ? i : PieSliceAtPoint(X, Y, true);
}

int32_t TPieSeries::PointPixelX(int32_t Index) const {
  // The X value of the "Other" slice is a marker and not a position, so it is not converted to a
  // pixel.
  return GetXValue(Index) == OtherSliceX ? 0 : TCircledSeries::PointPixelX(Index);
}

// ---- legend ----

int32_t TPieSeries::LegendEntryCount() const {
  int32_t n = 0;
  // Counts the points whose grouped state matches the legend being painted. With 50 and 40 kept, 6
  // and 4 grouped and "Other" added, the normal legend has 3 entries and the other one 2.
  for (int32_t i = 0; i < Count(); ++i) n += IsGrouped(i) == FPaintingOtherLegend;
  return n;
}

int32_t TPieSeries::LegendToValueIndex(int32_t Item) const {
  int32_t k = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    if (IsGrouped(i) != FPaintingOtherLegend) continue;
    if (k == Item) return i;
    ++k;
  }
  // An item beyond the matching points is passed back unchanged.
  return Item;
}

void TPieSeries::PrepareLegendCanvas(int32_t Item, TColor& BackColor, TBrushStyle& BrushStyle) {
  TCircledSeries::PrepareLegendCanvas(Item, BackColor, BrushStyle);
  TCanvas3D* canvas = ChartCanvas();
  if (!canvas) return;
  static constexpr TBrushStyle kPatterns[6] = {bsHorizontal, bsVertical, bsFDiagonal,
                                               bsBDiagonal,  bsCross,    bsDiagCross};
  BrushStyle = (FUsePatterns || canvas->GetMonochrome()) && Item != -1 ? kPatterns[Item % 6] : bsSolid;
  // Item -1 stands for the series as a whole, so it takes the series colour, and above it is given
  // a solid brush.
  const TColor colour = Item == -1 ? GetSeriesColor() : SliceColor(Item);
  if (FDarkPen > 0)
    canvas->UsePenColor(*PiePen(), DarkerColor(colour, 255 - FDarkPen));
  else
    canvas->UsePen(*PiePen());
}

void TPieSeries::PaintLegendSymbol(int32_t Item, const TRect& Rect) {
  TCanvas3D* canvas = ChartCanvas();
  const TColor colour = Item == -1 ? GetSeriesColor() : SliceColor(Item);
  if (canvas && Gradient()->GetVisible() && colour != clNone) {
    // The gradient still ends in the colour of whatever used it last, so it is set to this item's
    // colour before the symbol is filled.
    QuietEndColor(*Gradient(), colour);
    Gradient()->FillRect(*canvas, Rect);
    if (FDarkPen > 0)
      canvas->UsePenColor(*PiePen(), DarkerColor(colour, 255 - FDarkPen));
    else
      canvas->UsePen(*PiePen());
    // The filled symbol must stay visible, so the border is drawn with an empty brush.
    canvas->Brush->SetStyle(bsClear);
    canvas->RectangleRect(Rect);
    return;
  }
  TCircledSeries::PaintLegendSymbol(Item, Rect);
}

// ---- axes: a pie leaves the automatic ranges alone ----

double TPieSeries::LargestX() { return GetHorizAxisRef() ? GetHorizAxisRef()->GetMaximum() : 0; }
// Handing back the axis's own limit leaves its range as it was; without an axis the answer is 0.
double TPieSeries::SmallestX() { return GetHorizAxisRef() ? GetHorizAxisRef()->GetMinimum() : 0; }
double TPieSeries::LargestY() { return GetVertAxisRef() ? GetVertAxisRef()->GetMaximum() : 0; }
double TPieSeries::SmallestY() { return GetVertAxisRef() ? GetVertAxisRef()->GetMinimum() : 0; }

// ---- 3-D view ----

void TPieSeries::ApplyPreferredView() {
  TCustomAxisPanel* panel = Panel();
  if (!panel) return;
  TView3DOptions& v = *panel->View3DOptions();
  v.SetOrthogonal(false);
  v.SetRotation(360);
  v.SetElevation(315);
  v.SetPerspective(0);
  v.SetTilt(0);
}

// Changes just the projection, rotation and elevation, so perspective and tilt keep what the user
// set, unlike in ApplyPreferredView.
void TPieSeries::SetGalleryView() {
  TCustomAxisPanel* panel = Panel();
  if (!panel) return;
  TView3DOptions& v = *panel->View3DOptions();
  v.SetOrthogonal(false);
  v.SetRotation(0);
  v.SetElevation(305);
}

void TPieSeries::ChangeView3D(bool Value) {
  TCircledSeries::ChangeView3D(Value);
  SetGalleryView();
  // A flat pie is kept circular, while in 3-D that is switched off. The state is read back from
  // the chart and not from Value, so a pie without a chart counts as flat.
  SetCircled(!(FParentChart && FParentChart->GetView3D()));
}

// ---- gallery and samples ----

void TPieSeries::ListGalleryVariants(const std::function<void(const std::string&)>& Callback) const {
  TCircledSeries::ListGalleryVariants(Callback);
  for (const char* v : {"Patterns", "Exploded", "Shadow", "Marks", "Semi Pie", "No Border", "Dark Border"}) Callback(v);
}

void TPieSeries::ApplyGalleryVariant(TChartSeries* Series, int32_t Index) {
  auto* p = dynamic_cast<TPieSeries*>(Series);
  if (!p) return;
  // Index 0 and numbers past the list leave the pie unchanged.
  switch (Index) {
    case 1: p->SetUsePatterns(true); break;
    case 2: p->SetExplodeBiggest(30); break;
    case 3:
      p->Shadow()->SetHorizSize(10);
      p->Shadow()->SetVertSize(10);
      break;
    case 4:
      if (auto* marks = dynamic_cast<TSeriesMarks*>(p->Marks())) marks->SetVisible(true);
      // The old points are cleared so that just two slices carry marks: 30 and 70 take 108 and 252
      // degrees of a full circle.
      p->Clear();
      p->Add(30, "A");
      p->Add(70, "B");
      break;
    case 5: p->SetAngleSize(180); break;
    case 6: p->PiePen()->SetVisible(false); break;
    case 7: p->SetDarkPen(32); break;
    default: break;
  }
}

void TPieSeries::PrepareForGallery(bool Enabled) {
  TCircledSeries::PrepareForGallery(Enabled);
  FillSampleValues(8);
  if (TCustomAxisPanel* panel = Panel()) panel->SetChart3DPercent(75);
  if (auto* marks = dynamic_cast<TSeriesMarks*>(Marks())) {
    marks->GetCallout()->SetLength(0);
    marks->SetDrawEvery(1);
  }
  Gradient()->SetVisible(true);
  SetGalleryView();
  // Comes last, so a disabled gallery item ends up with a single colour.
  SetColorEachPoint(Enabled);
}

int32_t TPieSeries::AddSampleValues(int32_t N, bool /*OnlyMandatory*/) {
  static const char* const kLabels[8] = {"Cars", "Phones", "Tables", "Monitors", "Lamps", "Keyboards", "Bikes", "Chairs"};
  int32_t last = -1;
  // Adding 1 keeps a random 0 from producing an empty slice, and the labels start again after the
  // eighth point. With N at 0 or below nothing is added and -1 is returned.
  for (int32_t i = 0; i < N; ++i) last = Add(1 + RandomValue(1000), kLabels[i % 8], clDefault);
  return last;
}

// Bar series: where the bars of one or several bar series of a kind go (group
// counts, bar width, the bar rectangle, stack origins), their axis ranges,
// margins, marks, hit test, drawing order and gallery variants.
#include <algorithm>
#include <cmath>

#include "chart/engine/Chart.h"
#include "chart/engine/PlotProcs.h"
#include "chart/series/Series.h"

namespace {

int32_t RoundPixel(double Value) { return PlotCanvas::RoundToPixel(Value); }

constexpr std::initializer_list<const char*> kMultiBarNames{"mbNone",    "mbSide",      "mbStacked",
                                                            "mbStacked100", "mbSideAll", "mbSelfStack"};
constexpr std::initializer_list<const char*> kBarStyleNames{
    "bsRectangle", "bsPyramid", "bsInvPyramid", "bsCilinder", "bsEllipse", "bsArrow",    "bsRectGradient",
    "bsCone",      "bsBevel",   "bsSlantCube",  "bsDiamond",  "bsInvArrow", "bsInvCone"};

// Cones count as triangles too: both BarClicked methods test them as a flat triangle, while the
// styles not listed here are tested as an ellipse or a rectangle.
bool IsTriangleStyle(TBarStyle S) { return S == bsPyramid || S == bsInvPyramid || S == bsCone || S == bsInvCone; }
bool IsInvertedStyle(TBarStyle S) { return S == bsInvPyramid || S == bsInvCone; }

// The cast yields null when there is no marks object or it has another type; the series is then
// left as it is.
void SetMarksVisible(TChartSeries& Series, bool Visible) {
  if (auto* marks = dynamic_cast<TSeriesMarks*>(Series.Marks())) marks->SetVisible(Visible);
}

}  // namespace

// ============================================================================
// TBarSeriesGradient
// ============================================================================

KV_CLASS_IMPL(TBarSeriesGradient, TPlotGradient) {
  c.Property("Relative", &TBarSeriesGradient::GetRelative, &TBarSeriesGradient::SetRelative).Default(false);
  // The default agrees with the constructor, which switches the gradient on; change the two
  // together.
  c.Property("Visible", &TBarSeriesGradient::GetVisible, &TBarSeriesGradient::SetVisible).Default(true);
}

TBarSeriesGradient::TBarSeriesGradient(TPlotChangeEvent ChangeHandler) : TPlotGradient(std::move(ChangeHandler)) {
  SetVisible(true);
}

void TBarSeriesGradient::Assign(const TPersistent* Source) {
  // A source of another type leaves FRelative alone, but still reaches the base class, which
  // decides what it can take from it.
  if (const auto* g = dynamic_cast<const TBarSeriesGradient*>(Source)) FRelative = g->FRelative;
  TPlotGradient::Assign(Source);
}

// ============================================================================
// TCustomBarSeries
// ============================================================================

KV_CLASS_IMPL(TCustomBarSeries, TChartSeries) {
  c.Editor("TBarSeriesEditor");
  using S = TCustomBarSeries;
  c.Property("AutoBarSize", &S::GetAutoBarSize, &S::SetAutoBarSize).Default(false);
  c.Property("AutoMarkPosition", &S::GetAutoMarkPosition, &S::SetAutoMarkPosition).Default(true);
  c.Property("BarBrush", &S::BarBrush);
  c.Property("BarPen", &S::BarPen);
  c.Property("BarStyle", &S::GetBarStyle, &S::SetBarStyle).Names(kBarStyleNames).Default(bsRectangle);
  c.Property("BarWidthPercent", &S::GetBarWidthPercent, &S::SetBarWidthPercent).Default(70);
  c.Property("BevelSize", &S::GetBevelSize, &S::SetBevelSize).Default(1);
  c.Property("Dark3D", &S::GetDark3D, &S::SetDark3D).Default(true);
  c.Property("DepthPercent", &S::GetDepthPercent, &S::SetDepthPercent).Default(100);
  c.Property("Gradient", &S::Gradient);
  c.Property("MultiBar", &S::GetMultiBar, &S::SetMultiBar).Names(kMultiBarNames).Default(mbSide);
  c.Property("OffsetPercent", &S::GetOffsetPercent, &S::SetOffsetPercent).Default(0);
  c.Property("SideMargins", &S::GetSideMargins, &S::SetSideMargins).Default(true);
  c.Property("StackGroup", &S::GetStackGroup, &S::SetStackGroup).Default(0);
  c.Property("TickLines", &S::TickLines);
  c.Property("UseYOrigin", &S::GetUseYOrigin, &S::SetUseYOrigin).Default(true);
  c.Property("YOrigin", &S::GetYOrigin, &S::SetYOrigin).Default(0.0);
}

TCustomBarSeries::TCustomBarSeries(TComponent* Owner) : TChartSeries(Owner) {
  // The gradient and the tick pen call back into the series through the captured raw pointer. The
  // series owns both objects, so the handler must not be handed to anything that may outlive it.
  const TPlotChangeEvent repaint = [this](TObject* Sender) { RepaintOnChange(Sender); };
  FGradient = std::make_unique<TBarSeriesGradient>(repaint);
  FTickLines = std::make_unique<TChartHiddenPen>(repaint);
}

TCustomBarSeries::~TCustomBarSeries() = default;

void TCustomBarSeries::Init() {
  TChartSeries::Init();
  if (auto* marks = dynamic_cast<TSeriesMarks*>(Marks())) {
    // Default and current callout length are set to the same value, so a new series starts out
    // with its default length.
    marks->SetVisible(true);
    marks->GetCallout()->DefaultLength = 20;
    marks->GetCallout()->SetLength(20);
  }
}

// The plain fields are copied without their setters, so SyncMultiBar does not run here and the
// other bar series of the chart keep their mode. Gradient and tick pen are copied by content; each
// series keeps its own objects.
void TCustomBarSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const TCustomBarSeries*>(Source)) {
    FAutoMarkPosition = s->FAutoMarkPosition;
    FBarWidthPercent = s->FBarWidthPercent;
    FBarStyle = s->FBarStyle;
    FBevelSize = s->FBevelSize;
    FCustomBarWidth = s->FCustomBarWidth;
    FDark3D = s->FDark3D;
    FDepthPercent = s->FDepthPercent;
    FGradient->Assign(s->FGradient.get());
    FMultiBar = s->FMultiBar;
    FOffsetPercent = s->FOffsetPercent;
    FYOrigin = s->FYOrigin;
    FSideMargins = s->FSideMargins;
    FStackGroup = s->FStackGroup;
    FTickLines->Assign(s->FTickLines.get());
    BarTransparency = s->BarTransparency;
    FUseYOrigin = s->FUseYOrigin;
  }
  TChartSeries::Assign(Source);
}

// Throws instead of returning null, so callers can use the reference at once. Code that may run
// without a chart or canvas has to test for them first, as MarksSpace does.
TCanvas3D& TCustomBarSeries::ChartCanvas() const {
  TCanvas3D* c = FParentChart ? FParentChart->GetCanvas() : nullptr;
  if (!c) throw ChartException(PlotConst::MsgNoParentChart);
  return *c;
}

bool TCustomBarSeries::OrthogonalView() const {
  // The cast also gives null for a missing chart, so the answer is then false.
  const auto* panel = dynamic_cast<const TCustomPlotPanel*>(FParentChart);
  return panel && panel->View3DOptions()->GetOrthogonal();
}

// ---- settings ----

void TCustomBarSeries::SetBarStyle(TBarStyle Value) {
  if (FBarStyle == Value) return;
  FBarStyle = Value;
  Repaint();
}

// There is no test for an unchanged value: setting the same mode again still pushes it to the
// other series and repaints.
void TCustomBarSeries::SetMultiBar(TMultiBar Value) {
  FMultiBar = Value;
  SyncMultiBar(true);
  Repaint();
}

void TCustomBarSeries::SetSideMargins(bool Value) {
  const bool changed = FSideMargins != Value;
  FSideMargins = Value;
  // The push runs even when the value is unchanged, so series that differ are brought into line;
  // it carries FMultiBar along as well.
  SyncMultiBar(true);
  if (changed) Repaint();
}

// Keeps the mode and the side margins equal among the bar series of one class in a chart, which
// the layout relies on because each series counts groups by its own FMultiBar. With Apply this
// series pushes its values to the others; without it the series takes those of the first match in
// the list, which may be itself, and stops.
void TCustomBarSeries::SyncMultiBar(bool Apply) {
  if (!FParentChart) return;
  TChartSeriesList& list = FParentChart->GetSeriesList();
  for (int32_t i = 0; i < list.Count(); ++i) {
    auto* b = dynamic_cast<TCustomBarSeries*>(list.GetSeries(i));
    if (!b || !SameClass(*b)) continue;
    if (Apply) {
      b->FMultiBar = FMultiBar;
      b->FSideMargins = FSideMargins;
      // A self stack needs its points from the first one on, since each bar starts at the sum of
      // those before it. FindVisibleRange takes the full range in that mode for the same reason.
      b->LimitToVisiblePoints = FMultiBar != mbSelfStack;
    } else {
      FMultiBar = b->FMultiBar;
      FSideMargins = b->FSideMargins;
      return;
    }
  }
}

void TCustomBarSeries::SetParentChart(TSeriesChart* Value) {
  // The base call comes first because SyncMultiBar reads FParentChart. A series that joins a chart
  // thus adopts the mode already used there; with no chart nothing happens.
  TChartSeries::SetParentChart(Value);
  SyncMultiBar(false);
}

TBarStyle TCustomBarSeries::BarStyleOf(int32_t ValueIndex) {
  TBarStyle style = FBarStyle;
  // The handler may replace the series style for this one point. The hit tests ask here too, so
  // they follow the style chosen for the point.
  if (OnGetBarStyle) OnGetBarStyle(this, ValueIndex, style);
  return style;
}

// In mbSelfStack this index is the category position of the whole series. Without a chart it is 0.
int32_t TCustomBarSeries::SeriesIndex() const {
  return FParentChart ? FParentChart->GetSeriesList().IndexOf(this) : 0;
}

// ---- layout ----

void TCustomBarSeries::PrepareDraw() {
  TChartSeries::PrepareDraw();
  // GroupIndex is the 1-based place of this series within a group of bars, and PointsBefore the
  // number of points in the series ahead of it. CalcBarWidth, CategoryPixel and the category
  // ranges read these fields, so they must be set before those run.
  GroupIndex = 1;
  PointsBefore = 0;
  GroupCount = 0;
  SlotCount = -1;
  if (!FParentChart) return;
  // Holds the distinct stack groups in order of first appearance. It stays empty in the modes that
  // do not stack.
  std::vector<int32_t> groups;
  bool met = false;
  int32_t largest = -1;
  TChartSeriesList& list = FParentChart->GetSeriesList();
  for (int32_t i = 0; i < list.Count(); ++i) {
    auto* b = dynamic_cast<TCustomBarSeries*>(list.GetSeries(i));
    if (!b || !b->GetActive() || !SameClass(*b)) continue;
    // From here on the series no longer add to GroupIndex and PointsBefore, but the loop goes on,
    // since GroupCount and the longest series need the whole list. With three active series in
    // mbSide, the second one gets GroupCount 3 and GroupIndex 2.
    if (b == this) met = true;
    const int32_t c = b->Count();
    largest = std::max(largest, c);
    switch (FMultiBar) {
      case mbNone:
      case mbSelfStack: GroupCount = 1; break;
      case mbSide:
      case mbSideAll:
        ++GroupCount;
        if (!met) ++GroupIndex;
        break;
      case mbStacked:
      case mbStacked100:
        // Series of one stack group share a slot, so only the first series of each group adds to
        // the count. Groups 0, 1, 0 make GroupCount 2.
        if (std::find(groups.begin(), groups.end(), b->FStackGroup) == groups.end()) {
          groups.push_back(b->FStackGroup);
          ++GroupCount;
          if (!met) ++GroupIndex;
        }
        break;
    }
    if (!met) PointsBefore += c;
  }
  // One slot per point of the longest series, and one more for the side
  // margins: the widths do not depend on the order of the series.
  SlotCount = largest;
  // The extra slot is left out when there are no points, so that SlotCount stays 0 and
  // CalcBarWidth yields no width.
  if (FSideMargins && largest > 0) ++SlotCount;
  // The count made in the loop is wrong for a series whose group appeared earlier. With groups 0,
  // 1, 0 the third series leaves the loop with GroupIndex 3; its group is first in the vector, so
  // it becomes 1, the same slot as the first series.
  if (auto it = std::find(groups.begin(), groups.end(), FStackGroup); it != groups.end())
    GroupIndex = static_cast<int32_t>(it - groups.begin()) + 1;
  // A page size replaces the counted slots, so bar width follows the points of one page rather
  // than the whole series. A self stack does not get a slot per point, as its points share one
  // column; without paging it falls back to GroupCount, set to 1 in that mode.
  const int32_t perPage = FParentChart->GetMaxPointsPerPage();
  if (FMultiBar == mbSelfStack)
    SlotCount = perPage != 0 ? perPage : GroupCount;
  else if (perPage > 0)
    SlotCount = perPage;
}

// Relies on the counts of PrepareDraw. An axis of 300 pixels with 5 slots gives 60 per slot; 70
// percent of that is 42, shared by 2 groups it is 21, and the step to an even number makes it 22.
void TCustomBarSeries::CalcBarWidth() {
  // A custom width is taken in pixels as it is: neither the percentage, the group count nor the
  // rounding to an even number applies to it.
  if (FCustomBarWidth != 0) {
    BarWidth = FCustomBarWidth;
    return;
  }
  TChartAxis* axis = CategoryAxis();
  // SlotCount is -1 without a chart or a matching series and 0 when the series are empty. Leaving
  // here also avoids the division by zero further down.
  if (SlotCount < 1 || !axis) {
    BarWidth = 0;
    return;
  }
  const int32_t length = axis->EndPixel - axis->StartPixel;
  int32_t w;
  if (FAutoBarSize) {
    // The width comes from the axis range instead of the point count: a range from 0 to 4 gives 6
    // slots. The test for 0 guards the division when the range is reversed.
    const double span = 2 + axis->GetMaximum() - axis->GetMinimum();
    w = span != 0 ? RoundPixel(length / span) : 0;
  } else {
    w = length / SlotCount;
  }
  BarWidth = RoundPixel(FBarWidthPercent * 0.01 * w) / std::max(1, GroupCount);
  // An even width makes BarWidth / 2 exact, so centred bars, margins and marks agree on the
  // middle.
  if (BarWidth > 0 && BarWidth % 2 == 1) ++BarWidth;
}

int32_t TCustomBarSeries::GroupMargin() const {
  // In mbSideAll every bar has its own axis position, so one bar is enough; otherwise a whole
  // group stands around the value. Two bars of 22 pixels need 44, or 22 without side margins,
  // which is the half group that reaches past the outermost value.
  int32_t m = FMultiBar == mbSideAll ? BarWidth : BarWidth * GroupCount;
  if (!FSideMargins) m /= 2;
  return m;
}

void TCustomBarSeries::AddBarMargins(int32_t& Low, int32_t& High) {
  // The margin is a multiple of the bar width, so the width has to be brought up to date first.
  CalcBarWidth();
  const int32_t m = GroupMargin();
  Low += m;
  High += m;
}

// Gives the edge of the bar with the lower pixel on the category axis, not its middle. The bounds,
// hit tests and marks add BarWidth or half of it on that basis.
int32_t TCustomBarSeries::CategoryPixel(int32_t ValueIndex) const {
  TChartAxis* axis = CategoryAxis();
  if (!axis) throw ChartException(PlotConst::MsgNoParentChart);
  int32_t p;
  switch (FMultiBar) {
    // The points of the series follow one another along the axis, whatever their category values.
    // After a series of 4 points, point 1 of this one stands at position 5.
    case mbSideAll: p = axis->ValueToPixel(ValueIndex + PointsBefore) - BarWidth / 2; break;
    // All points of the series share one category position, the index of the series in the chart.
    case mbSelfStack: p = axis->ValueToPixel(SeriesIndex()) - BarWidth / 2; break;
    default:
      // The group is centred on the value. With two groups of width 22 the first bar starts at (1
      // - 1 - 1) * 22 = -22 and the second at 0; a single group starts at -11.
      p = axis->ValueToPixel(NotMandatoryList()->GetValue(ValueIndex));
      if (FMultiBar == mbNone)
        p -= BarWidth / 2;
      else
        p += RoundPixel((GroupIndex - GroupCount * 0.5 - 1) * BarWidth);
      break;
  }
  return ApplyBarOffset(p);
}

int32_t TCustomBarSeries::ApplyBarOffset(int32_t Position) const {
  // The offset is a percentage of the bar width, so it scales with the bars: 50 percent of 22
  // pixels moves a bar by 11.
  return FOffsetPercent == 0 ? Position : Position + RoundPixel(FOffsetPercent * BarWidth * 0.01);
}

// Returns the axis value a bar starts from. When stacking, it sums the values of the earlier
// series at the same index that have the sign of this point, so positive and negative bars pile up
// apart. With 3, -2 and 4 in one group, the third bar starts at 3 and the second at 0. SumAll
// includes the whole group instead: 7 for the third.
double TCustomBarSeries::PointOrigin(int32_t ValueIndex, bool SumAll) const {
  if (FMultiBar == mbSelfStack) {
    double sum = 0;
    // A self stack is a running sum over the points of this one series, whatever their sign;
    // SumAll makes no difference here.
    for (int32_t i = 0; i < ValueIndex && i < Count(); ++i) sum += MandatoryValue(i);
    return sum;
  }
  if (!StackedMode()) return FYOrigin;
  if (!FParentChart) return 0;
  // Zero counts as positive, so an empty bar sits on top of the positive stack.
  const bool positive = MandatoryValue(ValueIndex) >= 0;
  double sum = 0;
  TChartSeriesList& list = FParentChart->GetSeriesList();
  for (int32_t i = 0; i < list.Count(); ++i) {
    auto* b = dynamic_cast<TCustomBarSeries*>(list.GetSeries(i));
    // This test stands before the filter, so the sum ends at this series whether or not it is
    // active itself.
    if (!SumAll && b == this) break;
    // A shorter series has no value at this index and must be skipped before GetOriginValue is
    // called with it.
    if (!b || !b->GetActive() || !SameClass(*b) || b->Count() <= ValueIndex || b->FStackGroup != FStackGroup)
      continue;
    const double v = b->GetOriginValue(ValueIndex);
    if (positive ? v > 0 : v < 0) sum += v;
  }
  return sum;
}

// Turns a value on top of the stack into a pixel. In mbStacked100 the sum becomes a share of the
// group total: 4 on top of 3 gives 7 * 100 / 7 = 100. For negative points sum and total are both
// negative, so -1 out of -4 gives 25, which fits the fixed range of 0 to 100.
int32_t TCustomBarSeries::StackedValuePixel(int32_t ValueIndex, double Value, bool& Valid) const {
  double v = PointOrigin(ValueIndex, false) + Value;
  Valid = true;
  if (FMultiBar == mbStacked100) {
    const double total = PointOrigin(ValueIndex, true);
    // An empty stack stands on the value axis' zero, not at the control's edge.
    if (total == 0) {
      Valid = false;
      return MandatoryValueToPixel(0);
    }
    v = v * 100 / total;
  }
  return MandatoryValueToPixel(v);
}

int32_t TCustomBarSeries::ValuePixel(int32_t ValueIndex) const {
  if (FMultiBar == mbNone || FMultiBar == mbSide || FMultiBar == mbSideAll)
    return MandatoryValueToPixel(MandatoryValue(ValueIndex));
  // The flag is not needed here: an empty stack already comes back as the pixel of zero.
  bool valid;
  return StackedValuePixel(ValueIndex, MandatoryValue(ValueIndex), valid);
}

int32_t TCustomBarSeries::OriginPixel(int32_t ValueIndex, int32_t DefaultPixel) const {
  const bool stacked = StackedMode() || FMultiBar == mbSelfStack;
  // With UseYOrigin off, a bar that is not stacked starts at the edge the caller passes in.
  // Stacked bars ignore that setting, because they must start where the one before ended.
  if (!stacked && !FUseYOrigin) return DefaultPixel;
  // A value of 0 gives the share reached by the earlier series. For 4 on top of 3 the bar starts
  // at 300 / 7, about 42.9 percent.
  if (FMultiBar == mbStacked100) {
    bool valid;
    return StackedValuePixel(ValueIndex, 0, valid);
  }
  return MandatoryValueToPixel(PointOrigin(ValueIndex, false));
}

bool TCustomBarSeries::BarsTouch() const {
  // Such bars are drawn up to the pixel of their neighbour, so rounding leaves no gaps. A self
  // stack is excluded because its points share one category pixel and the bars would collapse to
  // no width.
  return FBarWidthPercent == 100 && FCustomBarWidth == 0 && FMultiBar != mbSelfStack;
}

// ---- drawing one point ----

void TCustomBarSeries::DrawPoint(int32_t Index) {
  TChartSeries::DrawPoint(Index);
  BarColor = ValueColor(Index);
  // A point coloured clNone draws no bar.
  if (BarColor == clNone || !FParentChart) return;
  // Fills BarBounds, which the blend scope and PaintBar work from, so it has to come before both.
  CalcBarBounds(Index);
  // The scope object has to live until PaintBar is done, which is why it is kept in a local
  // although nothing reads it. The minimum and maximum passed on are needed because BarBounds runs
  // backwards for bars on the other side of the origin.
  const TBlendScope blend = BeginBarBlend();
  if (Vertical())
    PaintBar(Index, std::min(BarBounds.Top, BarBounds.Bottom), std::max(BarBounds.Top, BarBounds.Bottom));
  else
    PaintBar(Index, std::min(BarBounds.Left, BarBounds.Right), std::max(BarBounds.Left, BarBounds.Right));
}

TBlendScope TCustomBarSeries::BeginBarBlend() const {
  TCanvas3D& c = ChartCanvas();
  if (!Chart3D()) return TBlendScope(c, BarBounds, BarTransparency);
  // In 3D the bar covers more of the screen than its front face, so the blended area is the
  // smallest rectangle around the projections at both depth ends.
  const TRect a = NormalizeRect(c.RectTo2D(BarBounds, StartZ));
  const TRect b = NormalizeRect(c.RectTo2D(BarBounds, EndZ));
  return TBlendScope(c,
                     TRect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                           std::max(a.Bottom, b.Bottom)),
                     BarTransparency);
}

// ---- ranges, margins, marks ----

double TCustomBarSeries::MaxStackedValue(double Value) {
  // The percentages span a fixed range, so neither the data nor FYOrigin can widen it;
  // MinStackedValue gives the matching 0.
  if (FMultiBar == mbStacked100) return 100;
  double r = Value;
  if (FMultiBar == mbSelfStack) {
    r = MandatoryList()->Total();
  } else if (FMultiBar == mbStacked) {
    // The top of the stack counts, not the single value: a 4 on top of a 3 needs a range up to 7.
    for (int32_t i = 0; i < Count(); ++i) r = std::max(r, PointOrigin(i, false) + MandatoryValue(i));
  }
  // The range is widened to the origin so that the foot of the bars is on the axis: values from 5
  // to 8 with origin 0 give a range from 0 to 8.
  if (FUseYOrigin) r = std::max(r, FYOrigin);
  return r;
}

double TCustomBarSeries::MinStackedValue(double Value) {
  if (FMultiBar == mbStacked100) return 0;
  double r = Value;
  // Negative bars hang below the earlier ones, so -3 under -2 needs a range down to -5.
  if (FMultiBar == mbStacked || FMultiBar == mbSelfStack)
    for (int32_t i = 0; i < Count(); ++i) r = std::min(r, PointOrigin(i, false) + MandatoryValue(i));
  if (FUseYOrigin) r = std::min(r, FYOrigin);
  return r;
}

int32_t TCustomBarSeries::MarksSpace(int32_t ValueIndex) {
  auto* marks = dynamic_cast<TSeriesMarks*>(Marks());
  // The chart and canvas are tested here because ChartCanvas would throw. The result 0 tells the
  // margin methods to reserve nothing.
  if (Count() == 0 || !marks || !marks->GetVisible() || !FParentChart || !FParentChart->GetCanvas()) return 0;
  // The font must be selected before MarkExtent, which may measure with the current canvas font.
  ChartCanvas().UseFont(*marks->Font());
  int32_t a = MarkExtent(ValueIndex) + marks->GetCallout()->GetLength();
  // The frame adds its pen width on both sides: a height of 13, a callout of 20 and a pen of 1
  // make 35.
  if (marks->Pen()->GetVisible()) a += 2 * marks->Pen()->GetWidth();
  return a;
}

void TCustomBarSeries::FindVisibleRange() {
  if (FMultiBar == mbSelfStack) {
    // Without points both indexes become -1, which PointAtPixel takes as nothing to test.
    FirstValueIndex = Count() > 0 ? 0 : -1;
    LastValueIndex = Count() - 1;
    return;
  }
  if (FParentChart && FParentChart->GetMaxPointsPerPage() == 1) {
    // With one point per page the page number, counted from 1, gives the point directly. A page
    // outside the series sets both indexes to -1.
    const int32_t i = FParentChart->GetPage() - 1;
    FirstValueIndex = LastValueIndex = (i >= 0 && i < Count()) ? i : -1;
    return;
  }
  TChartSeries::FindVisibleRange();
}

int32_t TCustomBarSeries::PointAtPixel(int32_t X, int32_t Y) {
  // Without this test an empty range of -1 to -1 would enter the loop and call BarClicked with
  // index -1. Where bars overlap, the lowest index wins.
  if (FirstValueIndex < 0) return -1;
  for (int32_t i = FirstValueIndex; i <= LastValueIndex && i < Count(); ++i)
    if (BarClicked(i, TPoint(X, Y))) return i;
  return -1;
}

// ---- depth ----

void TCustomBarSeries::ResolveDepthOrder() {
  // Outside mbNone the bars of one class share the depth of the first active one ahead of this
  // series, so they stand side by side or stacked in one plane. The first series itself, and each
  // series in mbNone, gets the base class result.
  if (FMultiBar != mbNone && FParentChart) {
    TChartSeriesList& list = FParentChart->GetSeriesList();
    for (int32_t i = 0; i < list.Count(); ++i) {
      TChartSeries* s = list.GetSeries(i);
      if (s == this) break;
      if (s->GetActive() && dynamic_cast<TCustomBarSeries*>(s) && SameClass(*s)) {
        ComputedZOrder = s->GetZOrder();
        return;
      }
    }
  }
  TChartSeries::ResolveDepthOrder();
}

void TCustomBarSeries::CalcDepthPositions() {
  TChartSeries::CalcDepthPositions();
  if (FDepthPercent == 0) return;
  // The depth taken away is split evenly between front and back, hence 0.005 rather than 0.01. A
  // depth from 0 to 40 at 50 percent gives 10 on each side, so 10 to 30. A percentage of 0
  // returned above and keeps the full depth.
  const int32_t d = RoundPixel((100 - FDepthPercent) * (EndZ - StartZ) * 0.005);
  StartZ += d;
  EndZ -= d;
}

// ---- legend ----

void TCustomBarSeries::PrepareLegendCanvas(int32_t /*Item*/, TColor& BackColor, TBrushStyle& BrushStyle) {
  // The canvas is optional here: without one the brush values are still filled in for the caller.
  if (TCanvas3D* c = FParentChart ? FParentChart->GetCanvas() : nullptr) c->UsePen(*BarPen());
  BrushStyle = BarBrush()->GetStyle();
  BackColor = BarBrush()->GetColor();
  if (BackColor == clDefault && FParentChart) BackColor = FParentChart->GetPanelColor();
}

void TCustomBarSeries::PaintLegendSymbol(int32_t Item, const TRect& Rect) {
  // A brush image is already the canvas brush (the legend selects BarBrush).
  TChartSeries::PaintLegendSymbol(Item, Rect);
}

void TCustomBarSeries::UseBarBrush(TColor Colour) {
  if (!FParentChart) return;
  ChartCanvas().UsePen(*BarPen());
  TColor back = BarBrush()->GetColor();
  // The default background is replaced by the panel colour, as for the legend, so pattern gaps
  // look the same in both.
  if (back == clDefault) back = FParentChart->GetPanelColor();
  FParentChart->SetBrushCanvas(Colour, BarBrush(), back);
}

// ---- gallery and samples ----

void TCustomBarSeries::ListGalleryVariants(const std::function<void(const std::string&)>& Callback) const {
  TChartSeries::ListGalleryVariants(Callback);
  // ApplyGalleryVariant selects by position, with "Colors" as 1, so the order here and the case
  // numbers there must change together. "Stack" is 6, or "Sides" takes that place when the series
  // cannot stack.
  for (const char* v : {"Colors", "Pyramid", "Ellipse", "Inv. Pyramid", "Gradient"}) Callback(v);
  if (CanStack())
    for (const char* v : {"Stack", "Stack 100%", "Self Stacked"}) Callback(v);
  for (const char* v : {"Sides", "Side All"}) Callback(v);
}

void TCustomBarSeries::ApplyGalleryVariant(TChartSeries* Series, int32_t Index) {
  auto* b = dynamic_cast<TCustomBarSeries*>(Series);
  if (!b) return;
  switch (Index) {
    case 1: b->SetColorEachPoint(true); return;
    case 2: b->SetBarStyle(bsPyramid); return;
    case 3: b->SetBarStyle(bsEllipse); return;
    case 4: b->SetBarStyle(bsInvPyramid); return;
    case 5: b->SetBarStyle(bsRectGradient); return;
    default: break;
  }
  // What is left are the layout variants; index 0 and lower ones change nothing.
  if (Index < 6) return;
  TCustomBarSeries* second = nullptr;
  auto* panel = dynamic_cast<TCustomAxisPanel*>(b->GetParentChart());
  // A layout of several series shows nothing with a lone one, so a second series of the same class
  // is added. Both get two points and no marks, to keep the picture readable. A chart with more
  // series is used as it stands.
  if (panel && panel->SeriesCount() == 1) {
    b->FillSampleValues(2);
    second = dynamic_cast<TCustomBarSeries*>(
        Chart::MakeSeries(b->Owner() ? b->Owner() : panel, panel, b->ClassType(), nullptr));
    if (second) {
      second->SetTitle("");
      second->FillSampleValues(2);
      SetMarksVisible(*second, false);
      second->SetBarWidthPercent(b->GetBarWidthPercent());
    }
    SetMarksVisible(*b, false);
  }
  // Without stacking the three stack entries are not listed, so "Sides" arrives as 6 and is moved
  // on to 9.
  if (!CanStack()) Index += 3;
  TMultiBar mode;
  switch (Index) {
    case 6: mode = mbStacked; break;
    case 7: mode = mbStacked100; break;
    case 8: mode = mbSelfStack; break;
    case 9: mode = mbSide; break;
    case 10: mode = mbSideAll; break;
    default: return;
  }
  b->SetMultiBar(mode);
  if (second) second->SetMultiBar(mode);
}

void TCustomBarSeries::PrepareForGallery(bool Enabled) {
  TChartSeries::PrepareForGallery(Enabled);
  SetBarWidthPercent(85);
  SetBarStyle(bsRectGradient);
  FGradient->SetVisible(true);
  // This goes through SyncMultiBar, so other bar series of the class in the same chart lose their
  // grouping as well.
  SetMultiBar(mbNone);
}

int32_t TCustomBarSeries::NumSampleValues() const {
  if (FParentChart) {
    TChartSeriesList& list = FParentChart->GetSeriesList();
    for (int32_t i = 0; i < list.Count(); ++i) {
      TChartSeries* s = list.GetSeries(i);
      // Takes the point count of the first other bar series with data, of either direction, so
      // that sample bars line up; without one it is 6.
      if (s != this && dynamic_cast<TCustomBarSeries*>(s) && s->Count() > 0) return s->Count();
    }
  }
  return 6;
}

int32_t TCustomBarSeries::AddSampleValues(int32_t N, bool OnlyMandatory) {
  if (FParentChart) {
    TChartSeriesList& list = FParentChart->GetSeriesList();
    for (int32_t i = 0; i < list.Count(); ++i) {
      TChartSeries* s = list.GetSeries(i);
      // Sample category values are generated only on request and only if another series of the
      // class has its own. Otherwise the flag is forced to true, so the sample bars stay on plain
      // positions.
      if (s != this && SameClass(*s) && PlotEngine::SeriesHasOwnXValues(*s))
        return TChartSeries::AddSampleValues(N, OnlyMandatory);
    }
  }
  return TChartSeries::AddSampleValues(N, true);
}

// ============================================================================
// TBarSeries
// ============================================================================

KV_CLASS_IMPL(TBarSeries, TCustomBarSeries) {
  c.Property("CustomBarWidth", &TBarSeries::GetCustomBarWidth, &TBarSeries::SetCustomBarWidth).Default(0);
}

TBarSeries::TBarSeries(TComponent* Owner) : TCustomBarSeries(Owner) {
  Gradient()->SetDirection(gdTopBottom);
  YValues()->SetName("Bar");
}

void TBarSeries::CalcHorizMargins(int32_t& Left, int32_t& Right) {
  TCustomBarSeries::CalcHorizMargins(Left, Right);
  // Left and right are the ends of the category axis here, so room is made for the outermost bars;
  // marks are dealt with in CalcVerticalMargins.
  AddBarMargins(Left, Right);
}

void TBarSeries::CalcVerticalMargins(int32_t& Top, int32_t& Bottom) {
  TCustomBarSeries::CalcVerticalMargins(Top, Bottom);
  int32_t a = MarksSpace(0);
  if (a <= 0) return;
  ++a;
  TChartAxis* v = GetVertAxisRef();
  const bool inverted = v && v->GetInverted();
  // The base class ranges are used on purpose: the overrides already include the origin and the
  // stacks. With origin 0, values from -3 to 5 reserve room at both ends, values from 2 to 5 only
  // where the bars end. An inverted axis swaps the sides.
  if (FUseYOrigin && TChartSeries::SmallestY() < FYOrigin) (inverted ? Top : Bottom) += a;
  if (!(FUseYOrigin && TChartSeries::LargestY() <= FYOrigin)) (inverted ? Bottom : Top) += a;
}

// The height is the same for every text, so the index is not used. It is measured in the font
// selected by MarksSpace.
int32_t TBarSeries::MarkExtent(int32_t /*ValueIndex*/) { return ChartCanvas().FontHeight(); }

void TBarSeries::PaintMark(int32_t Index, const std::string& Text, TSeriesMarkPosition& Position) {
  auto* marks = dynamic_cast<TSeriesMarks*>(Marks());
  if (marks && GetVertAxisRef()) {
    TMarksCallout& callout = *marks->GetCallout();
    const int32_t distance = callout.GetDistance();
    int32_t d = callout.GetLength() + distance;
    const int32_t h = BarWidth / 2;
    // Pixels grow downwards, so an origin above the tip means a bar that hangs down. The distance
    // then changes sign and includes the mark height: with 22 and a height of 15, d is -37 and the
    // subtraction below moves the mark down by 37.
    if (OriginPixel(Index, GetVertAxisRef()->EndPixel) < Position.ArrowTip.Y) {
      // The bar extends downwards: the mark goes below it.
      d = -d - Position.Height;
      Position.ArrowTip.Y += distance;
    } else {
      Position.ArrowTip.Y -= distance;
    }
    // The point pixel is the left edge of the bar, so the mark is moved half a width to its
    // middle.
    Position.TopLeft.X += h;
    Position.ArrowTail.X += h;
    Position.ArrowTip.X += h;
    Position.TopLeft.Y -= d;
    Position.ArrowTail.Y -= d;
    // This comes after the shifts because overlaps have to be judged, and corrected, at the final
    // position.
    if (FAutoMarkPosition) marks->AntiOverlap(FirstValueIndex, Index, Position);
  }
  TCustomBarSeries::PaintMark(Index, Text, Position);
}

bool TBarSeries::MoreSameZOrder() const { return FMultiBar != mbSideAll && TCustomBarSeries::MoreSameZOrder(); }

double TBarSeries::LargestX() {
  // The last position used by CategoryPixel: 3 points after a series of 4 end at 3 + 4 - 1 = 6.
  // PointsBefore comes from PrepareDraw.
  if (FMultiBar == mbSideAll) return Count() + PointsBefore - 1;
  if (FMultiBar == mbSelfStack) return SeriesIndex();
  return TCustomBarSeries::LargestX();
}

double TBarSeries::SmallestX() {
  if (FMultiBar == mbSelfStack) return SeriesIndex();
  return TCustomBarSeries::SmallestX();
}

double TBarSeries::LargestY() { return MaxStackedValue(TCustomBarSeries::LargestY()); }

double TBarSeries::SmallestY() { return MinStackedValue(TCustomBarSeries::SmallestY()); }

bool TBarSeries::DrawSeriesForwardAt(int32_t ValueIndex) const {
  TChartAxis* v = GetVertAxisRef();
  const bool notInverted = !(v && v->GetInverted());
  switch (FMultiBar) {
    case mbStacked:
    // True when the bar grows upwards on screen: a value at or above the origin on a normal axis,
    // or one below it on an inverted axis.
    case mbSelfStack: return notInverted == (GetYValue(ValueIndex) >= FYOrigin);
    case mbStacked100: return notInverted;
    default: return DrawSeriesForward();
  }
}

void TBarSeries::CalcBarBounds(int32_t ValueIndex) {
  TChartPen& pen = *BarPen();
  const int32_t left = PointPixelX(ValueIndex);
  int32_t right;
  if (!BarsTouch()) {
    right = left + BarWidth + 1;
  } else {
    // Touching bars end at the next bar's edge, so that their borders fall together. With a pen of
    // 1 and the next bar at 50, right is 50 + 1 - 0 = 51; a pen of 3 gives 50.
    const int32_t p = std::max(1, pen.GetVisible() ? pen.GetWidth() : 0);
    TChartAxis* h = GetHorizAxisRef();
    // On an inverted axis the neighbour on the right is the previous point. The bar at the end has
    // no neighbour and uses BarWidth.
    if (h && h->GetInverted())
      right = ValueIndex > 0 ? PointPixelX(ValueIndex - 1) : left + BarWidth + p;
    else
      right = ValueIndex < Count() - 1 ? PointPixelX(ValueIndex + 1) + 1 - p / 2 : left + BarWidth + 1 - p / 2;
  }
  int32_t top = PointPixelY(ValueIndex);
  int32_t bottom = OriginPixel(ValueIndex, GetVertAxisRef()->EndPixel);
  // Without an outline the fill is extended by one pixel to the right and at the end lower on
  // screen. For a hanging bar that end is top, since the two are not sorted here; DrawPoint sorts
  // them.
  if (!pen.GetVisible()) {
    if (top >= bottom)
      ++top;
    else
      ++bottom;
    ++right;
  }
  BarBounds = TRect(left, top, right, bottom);
}

bool TBarSeries::BarClicked(int32_t ValueIndex, TPoint P) {
  const int32_t x0 = PointPixelX(ValueIndex);
  const bool is3D = Chart3D();
  // In 3D the mouse position cannot be compared with the bar edge until it has been mapped to the
  // front plane, so this early exit is for 2D.
  if (!is3D && (P.X < x0 || P.X > x0 + BarWidth)) return false;
  int32_t top = PointPixelY(ValueIndex);
  int32_t bottom = OriginPixel(ValueIndex, GetVertAxisRef()->EndPixel);
  if (top > bottom) std::swap(top, bottom);
  const TBarStyle style = BarStyleOf(ValueIndex);
  if (IsTriangleStyle(style)) {
    const bool inv = IsInvertedStyle(style);
    const int32_t base = inv ? top : bottom, apex = inv ? bottom : top;
    if (!is3D) return PlotProcs::PointInTriangleUp(P, x0, x0 + BarWidth, base, apex);
    TCanvas3D& c = ChartCanvas();
    // The triangle is projected to the screen instead of mapping the mouse back, because its base
    // lies at StartZ and its tip at MiddleZ, and no single plane holds both.
    const std::vector<TPoint> tri{c.Project(x0, base, StartZ), c.Project(x0 + BarWidth, base, StartZ),
                                  c.Project(x0 + BarWidth / 2, apex, MiddleZ)};
    return PlotProcs::PointInPolygon(P, tri);
  }
  if (is3D) {
    // Moves P to the plane at StartZ; the test of the width skipped above follows now.
    ChartCanvas().ScreenTo3D(P.X, P.Y, StartZ);
    if (P.X < x0 || P.X > x0 + BarWidth) return false;
  }
  if (style == bsEllipse) return PlotProcs::PointInEllipse(P, x0, top, x0 + BarWidth, bottom);
  return P.Y >= top && P.Y <= bottom;
}

// ============================================================================
// THorizBarSeries
// ============================================================================

KV_CLASS_IMPL(THorizBarSeries, TCustomBarSeries) {
  // The same field as CustomBarWidth of the vertical series, published under another name because
  // the thickness of these bars runs vertically.
  c.Property("CustomBarHeight", &THorizBarSeries::GetCustomBarWidth, &THorizBarSeries::SetCustomBarWidth)
      .Default(0);
}

THorizBarSeries::THorizBarSeries(TComponent* Owner) : TCustomBarSeries(Owner) {
  SetHorizontal();
  // The X values are the bar lengths here and must keep their order, while the Y values hold the
  // categories and are kept ascending.
  XValues()->SetOrder(loNone);
  YValues()->SetOrder(loAscending);
  Gradient()->SetDirection(gdLeftRight);
  XValues()->SetName("Bar");
}

void THorizBarSeries::CalcVerticalMargins(int32_t& Top, int32_t& Bottom) {
  TCustomBarSeries::CalcVerticalMargins(Top, Bottom);
  AddBarMargins(Top, Bottom);
}

void THorizBarSeries::CalcHorizMargins(int32_t& Left, int32_t& Right) {
  TCustomBarSeries::CalcHorizMargins(Left, Right);
  // The index -1 asks MarkExtent for the widest mark: texts differ in width, so the margin has to
  // fit the longest.
  int32_t a = MarksSpace(-1);
  if (a <= 0) return;
  ++a;
  TChartAxis* h = GetHorizAxisRef();
  const bool inverted = h && h->GetInverted();
  if (FUseYOrigin && TChartSeries::SmallestX() < FYOrigin) (inverted ? Right : Left) += a;
  if (!(FUseYOrigin && TChartSeries::LargestX() <= FYOrigin)) (inverted ? Left : Right) += a;
}

int32_t THorizBarSeries::MarkExtent(int32_t ValueIndex) {
  auto* marks = dynamic_cast<TSeriesMarks*>(Marks());
  if (!marks) return 0;
  return ValueIndex == -1 ? marks->MaxMarkWidth() : marks->TextWidth(ValueIndex);
}

void THorizBarSeries::PaintMark(int32_t Index, const std::string& Text, TSeriesMarkPosition& Position) {
  auto* marks = dynamic_cast<TSeriesMarks*>(Marks());
  if (marks && GetHorizAxisRef()) {
    TMarksCallout& callout = *marks->GetCallout();
    const int32_t distance = callout.GetDistance();
    int32_t d = callout.GetLength() + distance;
    const int32_t h = BarWidth / 2;
    // The origin to the right of the tip means a bar that runs to the left. The shift is then
    // negative and includes the mark width, so the mark ends beside the tip instead of covering
    // the bar.
    const bool toLeft = OriginPixel(Index, GetHorizAxisRef()->StartPixel) > Position.ArrowTip.X;
    if (toLeft) d = -d - Position.Width;
    Position.TopLeft.X += d + Position.Width / 2;
    // The point pixel is the upper edge of the bar, so half the bar thickness brings mark and
    // callout to its middle.
    Position.TopLeft.Y += Position.Height / 2 + h;
    Position.ArrowTail.X += d;
    Position.ArrowTail.Y += h;
    Position.ArrowTip.Y += h;
    Position.ArrowTip.X += toLeft ? -distance : distance;
  }
  TCustomBarSeries::PaintMark(Index, Text, Position);
}

double THorizBarSeries::LargestY() {
  if (FMultiBar == mbSideAll) return Count() + PointsBefore - 1;
  if (FMultiBar == mbSelfStack) return SeriesIndex();
  return TCustomBarSeries::LargestY();
}

double THorizBarSeries::SmallestY() {
  if (FMultiBar == mbSelfStack) return SeriesIndex();
  return TCustomBarSeries::SmallestY();
}

double THorizBarSeries::LargestX() { return MaxStackedValue(TCustomBarSeries::LargestX()); }

double THorizBarSeries::SmallestX() { return MinStackedValue(TCustomBarSeries::SmallestX()); }

bool THorizBarSeries::DrawSeriesForwardAt(int32_t ValueIndex) const {
  TChartAxis* h = GetHorizAxisRef();
  const bool notInverted = !(h && h->GetInverted());
  switch (FMultiBar) {
    case mbNone: return DrawSeriesForward();
    case mbSide:
    case mbSideAll: return false;
    case mbStacked:
    // True when the bar grows to the right on screen: a value of zero or more on a normal axis, or
    // a negative one on an inverted axis.
    case mbSelfStack: return notInverted == (GetXValue(ValueIndex) >= 0);
    case mbStacked100: return notInverted;
  }
  return DrawSeriesForward();
}

void THorizBarSeries::CalcBarBounds(int32_t ValueIndex) {
  TChartPen& pen = *BarPen();
  const int32_t top = PointPixelY(ValueIndex);
  int32_t bottom;
  if (!BarsTouch()) {
    bottom = top + BarWidth - 1;
  } else {
    const int32_t p = pen.GetVisible() ? pen.GetWidth() : 0;
    TChartAxis* v = GetVertAxisRef();
    // Bottom is the lower edge on screen. A normal vertical axis rises, so the neighbour below is
    // the previous point; on an inverted one it is the next.
    if (v && v->GetInverted())
      bottom = ValueIndex < Count() - 1 ? PointPixelY(ValueIndex + 1) : top + BarWidth - p;
    else
      bottom = ValueIndex > 0 ? PointPixelY(ValueIndex - 1) : top + BarWidth - p;
  }
  int32_t right = PointPixelX(ValueIndex);
  int32_t left = OriginPixel(ValueIndex, GetHorizAxisRef()->StartPixel);
  // Without an outline the bar grows by a pixel instead. A bar to the left has left and right
  // exchanged, so raising left and lowering right widens it at both ends.
  if (!pen.GetVisible()) {
    if (right > left) {
      ++right;
    } else {
      ++left;
      --right;
    }
    ++bottom;
  }
  BarBounds = TRect(left, top, right, bottom);
}

bool THorizBarSeries::BarClicked(int32_t ValueIndex, TPoint P) {
  const int32_t y0 = PointPixelY(ValueIndex);
  const bool is3D = Chart3D();
  if (!is3D && (P.Y < y0 || P.Y > y0 + BarWidth)) return false;
  int32_t left = OriginPixel(ValueIndex, GetHorizAxisRef()->StartPixel);
  int32_t right = PointPixelX(ValueIndex);
  // Bars to the left of the origin come with the edges exchanged; the range tests below need them
  // in order.
  if (left > right) std::swap(left, right);
  const TBarStyle style = BarStyleOf(ValueIndex);
  if (IsTriangleStyle(style)) {
    const bool inv = IsInvertedStyle(style);
    const int32_t base = inv ? right : left, apex = inv ? left : right;
    if (!is3D) return PlotProcs::PointInTriangleSide(P, y0, y0 + BarWidth, base, apex);
    TCanvas3D& c = ChartCanvas();
    const std::vector<TPoint> tri{c.Project(base, y0, StartZ), c.Project(base, y0 + BarWidth, StartZ),
                                  c.Project(apex, y0 + BarWidth / 2, MiddleZ)};
    return PlotProcs::PointInPolygon(P, tri);
  }
  if (is3D) {
    // As in the vertical series, P is first moved to the front plane, and only then can it be
    // compared with the thickness of the bar.
    ChartCanvas().ScreenTo3D(P.X, P.Y, StartZ);
    if (P.Y < y0 || P.Y > y0 + BarWidth) return false;
  }
  if (style == bsEllipse) return PlotProcs::PointInEllipse(P, left, y0, right, y0 + BarWidth);
  return P.X >= left && P.X <= right;
}

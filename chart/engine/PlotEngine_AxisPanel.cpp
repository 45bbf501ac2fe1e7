// The axis panel: axes, series list, tools, series events, free colours,
// paging, axis extremes, legend queries and the refill of series from their
// sources.
#include <algorithm>
#include <cmath>

#include "chart/engine/PlotEngine_AxisPanel.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/Pixels.h"
#include "platform/rtl/Restore.h"

using namespace SysUtils;

// ============================================================================
// Depth and custom axes
// ============================================================================

KV_CLASS_IMPL(TChartDepthAxis, TChartAxis) {
  // False matches the state the panel's constructor gives both depth axes, so an untouched depth
  // axis counts as unchanged.
  c.Property("Visible", &TChartDepthAxis::GetVisible, &TChartDepthAxis::SetVisible).Default(false);
}

TChartDepthAxis::TChartDepthAxis(TCollection* Collection, TAxisChart* Chart) : TChartAxis(Collection, Chart) {
  DepthAxisFlag = true;
}

// An explicit style wins. With talAuto the first active series that has Z values, or whose largest
// and smallest Z differ, makes the labels values; inactive series have no say, and with no such
// series or no chart the answer is talText.
TAxisLabelStyle TChartDepthAxis::CalcLabelStyle() const {
  if (GetLabelStyle() != talAuto) return GetLabelStyle();
  auto* chart = dynamic_cast<TSeriesChart*>(ParentChart());
  if (!chart) return talText;
  TChartSeriesList& list = chart->GetSeriesList();
  for (int32_t i = 0; i < list.Count(); ++i) {
    TChartSeries* s = list.GetSeries(i);
    if (s->GetActive() && (s->HasZValues || s->LargestZ() != s->SmallestZ())) return talValue;
  }
  return talText;
}

// The two depth axes of a chart share one direction. The partner is set through SetInvertedField,
// because calling its SetInverted would come back here and set this axis again.
void TChartDepthAxis::SetInverted(bool Value) {
  TChartAxis::SetInverted(Value);
  auto* chart = dynamic_cast<TCustomAxisPanel*>(ParentChart());
  if (!chart) return;
  TChartDepthAxis* other = this == chart->DepthAxis()      ? chart->DepthTopAxis()
                           : this == chart->DepthTopAxis() ? chart->DepthAxis()
                                                           : nullptr;
  if (other) other->SetInvertedField(Value);
}

// ---- the chart's view of its axes list -------------------------------------

TCustomAxisPanel& TChartAxes::RequireChart() const {
  // The accessors below all come through here, so using them on a list without a chart ends in an
  // exception instead of a null dereference.
  if (!FChart) throw ChartException("The axes list belongs to no chart");
  return *FChart;
}

TChartAxis* TChartAxes::Left() const { return RequireChart().LeftAxis(); }
TChartAxis* TChartAxes::Top() const { return RequireChart().TopAxis(); }
TChartAxis* TChartAxes::Right() const { return RequireChart().RightAxis(); }
TChartAxis* TChartAxes::Bottom() const { return RequireChart().BottomAxis(); }
TChartDepthAxis* TChartAxes::Depth() const { return RequireChart().DepthAxis(); }
TChartDepthAxis* TChartAxes::DepthTop() const { return RequireChart().DepthTopAxis(); }
bool TChartAxes::GetBehind() const { return RequireChart().GetAxisBehind(); }
void TChartAxes::SetBehind(bool Value) { RequireChart().SetAxisBehind(Value); }
bool TChartAxes::GetVisible() const { return RequireChart().GetAxisVisible(); }
void TChartAxes::SetVisible(bool Value) { RequireChart().SetAxisVisible(Value); }

KV_CLASS_IMPL(TChartCustomAxes, TOwnedCollection) {}

TChartCustomAxes::TChartCustomAxes(TCustomAxisPanel* Chart)
    : TOwnedCollection(Chart, TChartAxis::StaticClass(), [Chart](TCollection* c) -> TCollectionItem* {
        // Axes made by the collection get the chart as well as the collection; the six built-in
        // axes are created with a null collection instead.
        return Create<TChartAxis>(c, static_cast<TAxisChart*>(Chart));
      }) {}

// ============================================================================
// Construction
// ============================================================================

KV_CLASS_IMPL(TCustomAxisPanel, TCustomPlotPanelExtended) {
  c.Property("AxisBehind", &TCustomAxisPanel::GetAxisBehind, &TCustomAxisPanel::SetAxisBehind).Default(true);
  c.Property("AxisVisible", &TCustomAxisPanel::GetAxisVisible, &TCustomAxisPanel::SetAxisVisible).Default(true);
  c.Property("Chart3DPercent", &TCustomAxisPanel::GetChart3DPercent, &TCustomAxisPanel::SetChart3DPercent)
      .Default(15);
  c.Property("ClipPoints", &TCustomAxisPanel::GetClipPoints, &TCustomAxisPanel::SetClipPoints).Default(true);
  c.Property("MaxPointsPerPage", &TCustomAxisPanel::GetMaxPointsPerPage, &TCustomAxisPanel::SetMaxPointsPerPage)
      .Default(0);
  c.Property("Page", &TCustomAxisPanel::GetPage, &TCustomAxisPanel::SetPage).Default(1);
  c.Property("ScaleLastPage", &TCustomAxisPanel::GetScaleLastPage, &TCustomAxisPanel::SetScaleLastPage)
      .Default(true);
  c.Property("View3DWalls", &TCustomAxisPanel::GetView3DWalls, &TCustomAxisPanel::SetView3DWalls).Default(true);
  // The axes are owned sub-objects: their settings travel inside the chart's own properties.
  c.Property("BottomAxis", &TCustomAxisPanel::BottomAxis);
  c.Property("TopAxis", &TCustomAxisPanel::TopAxis);
  c.Property("LeftAxis", &TCustomAxisPanel::LeftAxis);
  c.Property("RightAxis", &TCustomAxisPanel::RightAxis);
  c.Property("DepthAxis", &TCustomAxisPanel::DepthAxis);
  c.Property("DepthTopAxis", &TCustomAxisPanel::DepthTopAxis);
  // The collection is stored only when HasCustomAxes says so, unlike the six axes above, which
  // carry no such condition.
  c.Property("CustomAxes", &TCustomAxisPanel::CustomAxes).Stored(&TCustomAxisPanel::HasCustomAxes);
}

TCustomAxisPanel::TCustomAxisPanel(TComponent* Owner) : TCustomPlotPanelExtended(Owner) {
  // Held off while the axes are created and adjusted, since the setters below run on a half-built
  // chart; switched on again as the last step.
  AutoRepaint = false;
  FSeriesList = std::make_unique<TChartSeriesList>(this);
  FCustomAxes = std::make_unique<TChartCustomAxes>(this);
  // The first flag is true for the bottom and top axes and false for left and right; the second is
  // passed only for top and right, the axes on the other side.
  FBottomAxis = Create<TChartAxis>(nullptr, static_cast<TAxisChart*>(this), true);
  FTopAxis = Create<TChartAxis>(nullptr, static_cast<TAxisChart*>(this), true, true);
  FTopAxis->SetZPosition(100);
  FTopAxis->Grid()->SetZPosition(100);
  // The default moves along with the value, here and for the title angles below, so that value and
  // default start out equal.
  FTopAxis->Grid()->DefaultZPosition = 100;
  FLeftAxis = Create<TChartAxis>(nullptr, static_cast<TAxisChart*>(this), false);
  FLeftAxis->Title()->SetAngle(90);
  FLeftAxis->Title()->DefaultAngle = 90;
  FRightAxis = Create<TChartAxis>(nullptr, static_cast<TAxisChart*>(this), false, true);
  FRightAxis->Title()->SetAngle(270);
  FRightAxis->Title()->DefaultAngle = 270;
  FRightAxis->SetZPosition(100);
  FRightAxis->Grid()->SetZPosition(100);
  FRightAxis->Grid()->DefaultZPosition = 100;
  FDepthAxis = Create<TChartDepthAxis>(nullptr, static_cast<TAxisChart*>(this));
  FDepthAxis->SetVisible(false);
  FDepthAxis->SetOtherSide(true);
  FDepthTopAxis = Create<TChartDepthAxis>(nullptr, static_cast<TAxisChart*>(this));
  FDepthTopAxis->SetVisible(false);
  AutoRepaint = true;
}

// Destroying comes first because it sets csDestroying, which keeps EditorChanged silent during the
// teardown. The series go next, while axes and tools still exist.
void TCustomAxisPanel::BeforeDestruction() {
  Destroying();
  FreeAllSeries();
  // Tools bound to an axis forget it (without leaving the chart or repainting)
  // before the axes go; the chart then frees its tools with its tool list.
  for (int32_t i = 0; i < FTools.Count(); ++i)
    if (auto* t = dynamic_cast<TPlotCustomToolAxis*>(FTools.ToolAt(i))) t->AxisFreed(t->GetAxis());
  FTools.Clear();
  TCustomPlotPanelExtended::BeforeDestruction();
}

TCustomAxisPanel::~TCustomAxisPanel() {
  // The order matters: a custom axis leaves its collection as it goes, so the collection must
  // outlive this call, and AxisFreed loops over the series, so their list is released last.
  FAxes.Clear();  // every axis, the custom ones too (they leave their collection)
  FCustomAxes.reset();
  FSeriesList.reset();
}

// Only one editor is held at a time, and a second call replaces the first. Passing null drops the
// callback too, whatever OnChange holds.
void TCustomAxisPanel::AttachEditor(TComponent* Editor, TNotifyEvent OnChange) {
  FEditor = Editor;
  FEditorChange = Editor ? std::move(OnChange) : TNotifyEvent();
}

void TCustomAxisPanel::DetachEditor(const TComponent* Editor) {
  // Only the editor attached now can detach itself; a late call from one already replaced must not
  // cut off its successor.
  if (!Editor || FEditor.Get() != Editor) return;
  FEditor = nullptr;
  FEditorChange = nullptr;
}

void TCustomAxisPanel::EditorChanged() {
  // FTellingEditor stops recursion: a change the editor makes to the chart while being notified
  // does not notify it again.
  if (FTellingEditor || !FEditor || !FEditorChange || ComponentState.Contains(TComponentStateItem::csDestroying))
    return;
  // The flag is put back on leaving the scope, also when the callback throws; otherwise the editor
  // would never be told again.
  const TRestore<bool> Telling(FTellingEditor, true);
  // A copy: the notification may attach another editor or detach this one.
  const TNotifyEvent Change = FEditorChange;
  Change(this);
}

// A null class frees every series; otherwise only those that inherit from the given class go. The
// loop runs backwards so that a removal does not shift the entries still to be visited.
void TCustomAxisPanel::FreeAllSeries(TClass SeriesClass) {
  for (int32_t i = SeriesCount() - 1; i >= 0; --i) {
    // Freeing one series may take others along. If freeing index 2 of three also removes another,
    // the count is 1, so index 1 is skipped and the loop goes on with 0.
    if (i >= SeriesCount()) continue;
    TChartSeries* s = GetSeries(i);
    if (SeriesClass && !s->InheritsFrom(SeriesClass)) continue;
    // The series leaves the chart before it is destroyed, so that the chart holds no pointer to it
    // during its destructor.
    s->SetParentChart(nullptr);
    s->Free();
  }
}

// Plain settings are written straight to the fields, without the setters' checks and events. Axes
// are copied by content into this chart's own axis objects, so no axis is ever shared between two
// charts.
void TCustomAxisPanel::Assign(const TPersistent* Source) {
  if (auto* p = dynamic_cast<const TCustomAxisPanel*>(Source)) {
    FChart3DPercent = p->FChart3DPercent;
    FAxisBehind = p->FAxisBehind;
    FAxisVisible = p->FAxisVisible;
    FBottomAxis->Assign(p->FBottomAxis);
    FClipPoints = p->FClipPoints;
    ColorPalette = p->ColorPalette;
    SetCustomAxes(p->FCustomAxes.get());
    FLeftAxis->Assign(p->FLeftAxis);
    FDepthAxis->Assign(p->FDepthAxis);
    FDepthTopAxis->Assign(p->FDepthTopAxis);
    FMaxPointsPerPage = p->FMaxPointsPerPage;
    // Copied without SetPage's limit: the number of pages depends on this chart's own series,
    // which this method does not copy.
    FPage = p->FPage;
    FRightAxis->Assign(p->FRightAxis);
    FScaleLastPage = p->FScaleLastPage;
    FTopAxis->Assign(p->FTopAxis);
    FView3DWalls = p->FView3DWalls;
  }
  // Runs for any source, so that a panel of another kind still passes on what the base class can
  // take from it.
  TCustomPlotPanelExtended::Assign(Source);
}

void TCustomAxisPanel::SetCustomAxes(const TChartCustomAxes* Value) {
  // Assigning the collection to itself must stop here, because the Clear below would empty the
  // source before it is read.
  if (!Value || Value == FCustomAxes.get()) return;
  // Items are rebuilt so that each joins this chart's axes list.
  FCustomAxes->Clear();
  for (int32_t i = 0; i < Value->Count(); ++i) FCustomAxes->AddAxis()->Assign(Value->GetAxis(i));
  Invalidate();
}

// ============================================================================
// Series list
// ============================================================================

TChartSeries* TCustomAxisPanel::AddSeries(TChartSeries* Series) {
  // Only the parent is set here; the work on the list is done in InternalAddSeries. A null series
  // is handed back as null.
  if (Series) Series->SetParentChart(this);
  return Series;
}

TChartSeries* TCustomAxisPanel::AddSeriesOfClass(TClass SeriesClass) {
  // The check makes the static_cast below valid, and it also covers a null class. The new series
  // is owned by the chart's owner, not by the chart.
  if (!SeriesClass || !SeriesClass->InheritsFrom(TChartSeries::StaticClass()))
    throw ChartException(Format("%s is not a series class.", {SeriesClass ? SeriesClass->ClassName() : "nil"}));
  auto* s = static_cast<TChartSeries*>(SeriesClass->CreateInstance(Owner()));
  return AddSeries(s);
}

// A series already in the list is ignored, so it is never entered or announced twice. AddedToChart
// runs before the series is in the list, while event 0 goes out afterwards, so listeners can find
// it there.
void TCustomAxisPanel::InternalAddSeries(TChartSeries* Series) {
  if (!Series || FSeriesList->IndexOf(Series) >= 0) return;
  Series->AddedToChart();
  FSeriesList->Add(Series);
  BroadcastSeriesEvent(Series, 0);
  Invalidate();
}

void TCustomAxisPanel::RemoveSeries(TChartSeries* Series) { RemoveSeriesAt(FSeriesList->IndexOf(Series)); }

void TCustomAxisPanel::RemoveSeriesAt(int32_t Index) {
  // IndexOf gives -1 for a series that is not in this chart, which makes its removal a quiet
  // no-op.
  if (Index < 0) return;
  TChartSeries* s = GetSeries(Index);
  // Sent while the series is still in the list and attached, so listeners can look up its index;
  // the entry is deleted only after RemovedFromChart.
  BroadcastSeriesEvent(s, 1);
  s->RemovedFromChart();
  FSeriesList->Delete(Index);
  Invalidate();
}

void TCustomAxisPanel::SwapInGroups(TChartSeries* A, TChartSeries* B) {
  TSeriesGroups& groups = FSeriesList->Groups();
  const int32_t g = groups.GroupOfSeries(A);
  // Only the group of A is searched. If A is in no group, or B is not in the same one, the groups
  // stay as they are.
  if (g < 0) return;
  TCustomSeriesList& members = groups.GetGroup(g)->Series();
  const int32_t ia = members.IndexOf(A), ib = members.IndexOf(B);
  if (ib >= 0) members.Exchange(ia, ib);
}

// Three orders are kept in step: the chart's list, the owner's component order and the order
// inside a shared group. Changing just one would let them disagree about which series comes first.
void TCustomAxisPanel::ExchangeSeries(int32_t Index1, int32_t Index2) {
  TChartSeries* a = GetSeries(Index1);
  TChartSeries* b = GetSeries(Index2);
  FSeriesList->Exchange(Index1, Index2);
  if (a->Owner() && a->Owner() == b->Owner()) {
    // Both indexes are read before the first move, because that move shifts b. With a at 2 and b
    // at 5, moving a to 5 pushes b to 4; setting b to 2 then completes the swap and leaves those
    // between where they were.
    const int ia = a->GetComponentIndex(), ib = b->GetComponentIndex();
    a->SetComponentIndex(ib);
    b->SetComponentIndex(ia);
  }
  SwapInGroups(a, b);
  // Event 4 carries no series, since it reports a new order of the list rather than a change to
  // one member.
  BroadcastSeriesEvent(nullptr, 4);
  Invalidate();
}

void TCustomAxisPanel::ExchangeSeriesPair(TChartSeries* Series1, TChartSeries* Series2) {
  ExchangeSeries(FSeriesList->IndexOf(Series1), FSeriesList->IndexOf(Series2));
}

void TCustomAxisPanel::MoveSeriesToLast(TChartSeries* Series) { MoveSeriesToLastAt(FSeriesList->IndexOf(Series)); }

void TCustomAxisPanel::MoveSeriesToLastAt(int32_t Index) {
  // The result is not used. The call lets an index past the end meet GetSeries, as the loop below
  // would not run for it and the event would still go out.
  GetSeries(Index);
  // Swapping neighbours keeps the others in their relative order: moving index 1 of A B C D gives
  // A C B D, then A C D B. The event and the repaint wait until the last step.
  for (int32_t i = Index; i < SeriesCount() - 1; ++i) {
    TChartSeries* a = GetSeries(i);
    TChartSeries* b = GetSeries(i + 1);
    FSeriesList->Exchange(i, i + 1);
    if (a->Owner() && a->Owner() == b->Owner()) {
      const int ia = a->GetComponentIndex(), ib = b->GetComponentIndex();
      a->SetComponentIndex(ib);
      b->SetComponentIndex(ia);
    }
    SwapInGroups(a, b);
  }
  BroadcastSeriesEvent(nullptr, 4);
  Invalidate();
}

int32_t TCustomAxisPanel::CountActiveSeries() const {
  int32_t n = 0;
  for (int32_t i = 0; i < SeriesCount(); ++i)
    if (GetSeries(i)->GetActive()) ++n;
  return n;
}

int32_t TCustomAxisPanel::MaxPointCount() const {
  int32_t n = 0;
  for (int32_t i = 0; i < SeriesCount(); ++i)
    if (GetSeries(i)->GetActive()) n = std::max(n, GetSeries(i)->Count());
  return n;
}

bool TCustomAxisPanel::CheckMouseOverSeries(int32_t X, int32_t Y) {
  bool any = false;
  // The loop does not stop at the first hit, so each active series gets to check the mouse
  // position, starting with the last in the list.
  for (int32_t i = SeriesCount() - 1; i >= 0; --i)
    if (GetSeries(i)->GetActive() && GetSeries(i)->CheckMouse(X, Y)) any = true;
  return any;
}

// ============================================================================
// Events
// ============================================================================

void TCustomAxisPanel::BroadcastSeriesEvent(TChartSeries* Series, int32_t Code) {
  TPlotSeriesEvent e;
  e.Sender = this;
  e.Event = Code;
  e.Series = Series;
  BroadcastEvent(e);
}

void TCustomAxisPanel::BroadcastToolEvent(int32_t Code) {
  // A tool may leave the chart while it handles the event.
  std::vector<TPlotCustomTool*> tools;
  for (int32_t i = 0; i < FTools.Count(); ++i) tools.push_back(FTools.ToolAt(i));
  // The membership test must come before GetActive: a tool that has left may already be freed, and
  // until then its pointer is only compared, not followed.
  for (TPlotCustomTool* t : tools)
    if (FTools.IndexOf(t) >= 0 && t->GetActive()) t->HandleChartEvent(Code);
}

void TCustomAxisPanel::MouseLeave() {
  TCustomPlotPanelExtended::MouseLeave();
  BroadcastToolEvent(5);
}

// ============================================================================
// Colours
// ============================================================================

TColor TCustomAxisPanel::GetDefaultColor(int32_t Index) {
  // The index wraps round the palette, and its sign is dropped: with 20 colours both 23 and -3
  // give entry 3. The chart's own palette goes before the global one, which is filled on first
  // use.
  const int32_t i = std::abs(Index);
  if (!ColorPalette.empty()) return ColorPalette[i % ColorPalette.size()];
  if (PlotProcs::ColorPalette.empty()) PlotProcs::SetDefaultPalette();
  return PlotProcs::ColorPalette[i % PlotProcs::ColorPalette.size()];
}

bool TCustomAxisPanel::IsFreeSeriesColor(TColor Color, bool CheckBackground, TChartSeries* Series) {
  // A colour is free when no other series shows it, its remembered palette
  // colour included, and it differs from the background.
  for (int32_t i = 0; i < SeriesCount(); ++i) {
    TChartSeries* s = GetSeries(i);
    // The series being coloured is left out, or its own present colour would count as taken.
    if (s != Series && s->GetSeriesColor() == Color) return false;
  }
  return !(CheckBackground && Color == GetColor());
}

TColor TCustomAxisPanel::FreeSeriesColor(bool CheckBackground, TChartSeries* Series) {
  const int32_t n = ColorPalette.empty() ? static_cast<int32_t>(PlotProcs::ColorPalette.size())
                                         : static_cast<int32_t>(ColorPalette.size());
  for (int32_t i = 0; i < n; ++i) {
    const TColor c = GetDefaultColor(i);
    if (IsFreeSeriesColor(c, CheckBackground, Series)) return c;
  }
  // With every palette colour in use the last one is returned, so colours can repeat: five taken
  // colours give entry 4 again for each further series.
  return GetDefaultColor(std::max(0, n - 1));
}

void TCustomAxisPanel::AssignFreeSeriesColors() {
  for (int32_t i = 0; i < SeriesCount(); ++i) {
    TChartSeries* s = GetSeries(i);
    // Only series without a colour of their own are treated. They are done one by one, so each
    // pick is already visible to the search for the next series.
    if (s->GetRawSeriesColor() == clDefault) s->SetDefaultColor(FreeSeriesColor(true, s));
  }
}

// ============================================================================
// Paging
// ============================================================================

int32_t TCustomAxisPanel::AxisPageCount(const TChartAxis* Axis) const {
  // Divides by FMaxPointsPerPage, so callers must make sure it is at least 1, as NumPages does.
  int32_t n = 0;
  for (int32_t i = 0; i < SeriesCount(); ++i) {
    TChartSeries* s = GetSeries(i);
    if (s->GetActive() && s->AssociatedToAxis(Axis)) n = std::max(n, s->Count());
  }
  if (n == 0) return 1;
  // Rounds up: at 25 per page 101 points give 125 / 25 = 5 pages, and 100 points give 124 / 25 =
  // 4. The sum is 64-bit because a large count plus a large page size could overflow 32 bits.
  return static_cast<int32_t>((static_cast<int64_t>(n) + FMaxPointsPerPage - 1) / FMaxPointsPerPage);
}

int32_t TCustomAxisPanel::NumPages() {
  if (FMaxPointsPerPage < 1 || SeriesCount() == 0) return 1;
  // The first series alone decides the direction of paging: the top and bottom axes if it is
  // Y-mandatory, otherwise left and right. The fuller of the two axes sets the count.
  const bool yMandatory = GetSeries(0)->GetYMandatory();
  const TChartAxis* a = yMandatory ? FTopAxis : FLeftAxis;
  const TChartAxis* b = yMandatory ? FBottomAxis : FRightAxis;
  return std::max(AxisPageCount(a), AxisPageCount(b));
}

void TCustomAxisPanel::SetPage(int32_t Value) {
  // A stored page is read before the series whose points make the pages.
  if (IsLoading()) {
    FPage = std::max(1, Value);
    return;
  }
  // NumPages is at least 1, so the result always lies in range: with 5 pages, 0 becomes 1 and 9
  // becomes 5. A request that ends on the current page raises no event.
  Value = std::max(1, std::min(Value, NumPages()));
  if (Value == FPage) return;
  FPage = Value;
  Invalidate();
  BroadcastEventOfClass<TChartChangePage>();
  if (OnPageChange) OnPageChange(this);
}

void TCustomAxisPanel::Loaded() {
  TCustomPlotPanelExtended::Loaded();
  // The limit that SetPage skips during loading is applied here. The field is written directly, so
  // no page event is raised.
  FPage = std::max(1, std::min(FPage, NumPages()));
}

void TCustomAxisPanel::SetMaxPointsPerPage(int32_t Value) {
  // Thrown before anything changes, so the old value stays. Zero is allowed and turns paging off,
  // as NumPages then answers 1.
  if (Value < 0) throw ChartException(PlotConst::MsgMaxPointsPerPage);
  FMaxPointsPerPage = Value;
  Invalidate();
  // A larger page size can leave the current page past the end. During loading the cut is left to
  // Loaded. OnPageChange is not called here, while the broadcast below goes out even if the page
  // stayed the same.
  if (!IsLoading() && NumPages() < FPage) FPage = NumPages();
  BroadcastEventOfClass<TChartChangePage>();
}

void TCustomAxisPanel::PrintPages(int32_t FromPage, int32_t ToPage) {
  TPrinter& printer = Printer();
  if (!GetName().empty()) printer.Title = GetName();
  // Zero stands for the first page here and for the last page below, so 0, 0 prints the whole
  // chart.
  if (FromPage == 0) FromPage = 1;
  if (ToPage == 0) ToPage = NumPages();
  // Printing moves the chart through its pages with SetPage, so listeners see those page changes
  // too. The user's page is put back on both ways out.
  const int32_t remembered = FPage;
  // Stays outside the try block: if it fails, no page has been changed yet and there is no job to
  // abort.
  printer.BeginDoc();
  try {
    TRect r;
    for (int32_t p = FromPage; p <= ToPage; ++p) {
      SetPage(p);
      PrintPageRect(r);
      PrintOnPrinter(r);
      // Asked for between pages only; printing 2 to 4 calls it twice, which avoids a blank sheet
      // at the end.
      if (p < ToPage) printer.NewPage();
    }
  } catch (...) {
    // The page is restored before the printer is touched, so the chart is right again even if
    // Abort throws.
    SetPage(remembered);
    printer.Abort();
    // Ends the job only if it is still open after Abort.
    if (printer.Printing()) printer.EndDoc();
    throw;
  }
  SetPage(remembered);
  printer.EndDoc();
}

// ============================================================================
// Axis queries
// ============================================================================

bool TCustomAxisPanel::NoActiveSeriesOnAxis(const TChartAxis& Axis) const {
  for (int32_t i = 0; i < SeriesCount(); ++i)
    if (GetSeries(i)->GetActive() && GetSeries(i)->AssociatedToAxis(&Axis)) return false;
  return true;
}

TChartSeries* TCustomAxisPanel::FirstSeriesOnAxis(const TChartAxis& Axis) const {
  // If no active series uses the axis, the inactive ones are considered instead, so the axis still
  // has a series to go by. The other axis queries below use the same fallback.
  const bool all = NoActiveSeriesOnAxis(Axis);
  for (int32_t i = 0; i < SeriesCount(); ++i) {
    TChartSeries* s = GetSeries(i);
    if ((all || s->GetActive()) && s->AssociatedToAxis(&Axis)) return s;
  }
  return nullptr;
}

TChartSeries* TCustomAxisPanel::SeriesWithMostPointsOnAxis(const TChartAxis& Axis) const {
  const bool all = NoActiveSeriesOnAxis(Axis);
  TChartSeries* best = nullptr;
  for (int32_t i = 0; i < SeriesCount(); ++i) {
    TChartSeries* s = GetSeries(i);
    // The comparison is strict, so the first series wins a tie: counts of 10, 40 and 40 give the
    // second one.
    if ((all || s->GetActive()) && s->AssociatedToAxis(&Axis) && (!best || s->Count() > best->Count())) best = s;
  }
  return best;
}

// Pages cut the axis along which the positions run: a horizontal one for Y-mandatory series, a
// vertical one otherwise. The other axis is scaled in the usual way. Without a series, horizontal
// is assumed.
bool TCustomAxisPanel::IsPagedAxis(const TChartAxis& Axis, const TChartSeries* First) const {
  if (FMaxPointsPerPage <= 0) return false;
  const bool alongX = !First || First->GetYMandatory();
  return Axis.GetHorizontal() == alongX;
}

// Takes one of three routes: a depth axis uses Z values or Z slots, a paged axis uses the points
// of the current page, and the rest search the series bound to them. With nothing to measure the
// result is 0.
double TCustomAxisPanel::AxisExtreme(const TChartAxis& Axis, bool Max) {
  if (Axis.IsDepthAxis()) {
    if (Axis.GetLabelStyle() == talValue) {
      if (SeriesCount() == 0) return 0;
      // Marks whether r holds a real value yet. Without it the initial 0 would compete, and series
      // with Z from 3 to 5 would get a minimum of 0.
      bool any = false;
      double r = 0;
      for (int32_t i = 0; i < SeriesCount(); ++i) {
        TChartSeries* s = GetSeries(i);
        if (!s->GetActive()) continue;
        const double v = Max ? s->LargestZ() : s->SmallestZ();
        if (!any || (Max ? v > r : v < r)) r = v;
        any = true;
      }
      return r;
    }
    // Each Z position sits in the middle of a slot one unit wide: MaxZOrder 2 gives -0.5 to 2.5,
    // room for positions 0, 1 and 2.
    return Max ? MaxZOrder + 0.5 : -0.5;
  }
  const bool horizontal = Axis.GetHorizontal();
  TChartSeries* first = FirstSeriesOnAxis(Axis);
  if (IsPagedAxis(Axis, first)) {
    // The series with the most points sets the page limits for the axis. An empty one must return
    // before the values are indexed.
    TChartSeries* p = SeriesWithMostPointsOnAxis(Axis);
    if (!p || p->Count() == 0) return 0;
    int32_t f = 0, l = 0;
    p->CalcFirstLastPage(f, l);
    // The page ends are read by position, first point for the minimum and last for the maximum,
    // and not searched for; this relies on the values running in ascending order.
    const TChartValueList& v = horizontal ? *p->XValues() : *p->YValues();
    if (!Max) return v[f];
    double mx = v[l];
    const int32_t d = l - f + 1;
    // A short last page keeps the scale of a full one unless FScaleLastPage is set. With 10 per
    // page and four points from 20 to 23, d is 4 and the maximum becomes 20 + 3 * 10 / 4 = 27.5,
    // leaving the rest of the axis empty.
    if (!FScaleLastPage && d < FMaxPointsPerPage) {
      // Without any spread the scaling would give an axis of zero length, so one unit per point is
      // used: a single point at 20 with 10 per page ends at 20 + 10 / 1 = 30.
      if (v[l] == v[f])
        mx = v[f] + static_cast<double>(FMaxPointsPerPage) / d;
      else
        mx = v[f] + (v[l] - v[f]) * FMaxPointsPerPage / d;
    }
    return mx;
  }
  const bool all = NoActiveSeriesOnAxis(Axis);
  bool any = false;
  double r = 0;
  for (int32_t i = 0; i < SeriesCount(); ++i) {
    TChartSeries* s = GetSeries(i);
    // An empty series has no extremes and must not influence the result.
    if (!(all || s->GetActive()) || s->Count() == 0) continue;
    if (horizontal ? s->ExcludeFromXAuto : s->ExcludeFromYAuto) continue;
    // A series set to both axes counts for any axis of that direction; otherwise it must refer to
    // exactly this axis.
    const bool bound = horizontal ? (s->GetHorizAxis() == aBothHorizAxis || s->GetHorizAxisRef() == &Axis)
                                  : (s->GetVertAxis() == aBothVertAxis || s->GetVertAxisRef() == &Axis);
    if (!bound) continue;
    const double v = horizontal ? (Max ? s->LargestX() : s->SmallestX()) : (Max ? s->LargestY() : s->SmallestY());
    if (!any || (Max ? v > r : v < r)) r = v;
    any = true;
  }
  return r;
}

bool TCustomAxisPanel::IsAxisVisible(const TChartAxis& Axis) {
  // The chart-wide switch overrules the axis's own. Depth axes then depend on the 3-D view alone,
  // and other axes on the series; with no active series they stay visible.
  if (!FAxisVisible || !Axis.GetVisible()) return false;
  if (Axis.IsDepthAxis()) return GetView3D();
  return AxisHasSeries(Axis, true);
}

bool TCustomAxisPanel::AxisHasSeries(const TChartAxis& Axis, bool Default) {
  // The default holds only when no active series decides.
  bool decided = false;
  for (int32_t i = 0; i < SeriesCount(); ++i) {
    TChartSeries* s = GetSeries(i);
    if (!s->GetActive()) continue;
    // Active series are asked in list order and the first clear answer wins: one that uses no axes
    // answers false, one tied to this axis answers true.
    if (!s->UseAxis()) return false;
    if (s->AssociatedToAxis(&Axis)) return true;
    decided = true;
  }
  return decided ? false : Default;
}

bool TCustomAxisPanel::IsAxisDrawn(const TChartAxis& Axis) const {
  return std::find(FDrawnAxes.begin(), FDrawnAxes.end(), &Axis) != FDrawnAxes.end();
}

void TCustomAxisPanel::SetAxisDrawn(const TChartAxis& Axis, bool Drawn) {
  // Removing first keeps at most one entry per axis, however often it is marked as drawn.
  std::erase(FDrawnAxes, &Axis);
  if (Drawn) FDrawnAxes.push_back(&Axis);
}

int32_t TCustomAxisPanel::MaxMarkWidth() const {
  int32_t w = 0;
  for (int32_t i = 0; i < SeriesCount(); ++i)
    if (GetSeries(i)->GetActive()) w = std::max(w, GetSeries(i)->MaxMarkWidth());
  return w;
}

// Lines are separated by a carriage return, and a trailing one adds an empty line: "ab" followed
// by a return counts as 2. Empty text has 0 lines. The result is the width of the widest line.
int32_t TCustomAxisPanel::MultiLineTextWidth(const std::string& Text, int32_t& Lines) {
  Lines = 0;
  if (Text.empty()) return 0;
  int32_t widest = 0;
  size_t start = 0;
  while (true) {
    const size_t end = Text.find('\r', start);
    const std::string piece = Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    widest = std::max(widest, Canvas()->TextWidth(piece));
    ++Lines;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return widest;
}

int32_t TCustomAxisPanel::MaxLabelsWidth() {
  int32_t w = 0, lines = 0;
  for (int32_t i = 0; i < SeriesCount(); ++i) {
    TChartSeries* s = GetSeries(i);
    // Inactive series count here too, unlike in MaxMarkWidth. The line count is required by the
    // call but not used.
    for (int32_t k = 0; k < s->Labels().Count(); ++k) w = std::max(w, MultiLineTextWidth(s->Labels().GetLabel(k), lines));
  }
  return w;
}

bool TCustomAxisPanel::AxisIsDateTime(const TChartAxis& Axis) {
  for (int32_t i = 0; i < SeriesCount(); ++i) {
    TChartSeries* s = GetSeries(i);
    if (!s->GetActive()) continue;
    // The first active series with a value list for this axis decides; later ones are not asked.
    if (TChartValueList* l = s->ValueListForAxis(&Axis)) return l->GetDateTime();
  }
  return false;
}

bool TCustomAxisPanel::AxisHasSeriesWithAtMost(const TChartAxis& Axis, int32_t Count) {
  // One matching series is enough, and an empty one matches for any Count from 0 up.
  for (int32_t i = 0; i < SeriesCount(); ++i) {
    TChartSeries* s = GetSeries(i);
    if (!s->GetActive() || !s->AssociatedToAxis(&Axis)) continue;
    // Only series whose positions run along this axis count.
    if (Axis.GetHorizontal() == s->GetYMandatory() && s->Count() <= Count) return true;
  }
  return false;
}

// Clears the pointers to a dying axis held by series, tools, the drawn list and the six axis
// fields, as any one left behind would dangle. Code running later must expect those fields to be
// null.
void TCustomAxisPanel::AxisFreed(TChartAxis& Axis) {
  for (int32_t i = 0; i < SeriesCount(); ++i) GetSeries(i)->AxisFreed(&Axis);
  for (int32_t i = 0; i < FTools.Count(); ++i)
    if (auto* t = dynamic_cast<TPlotCustomToolAxis*>(FTools.ToolAt(i))) t->AxisFreed(&Axis);
  std::erase(FDrawnAxes, &Axis);
  if (&Axis == FBottomAxis) FBottomAxis = nullptr;
  if (&Axis == FTopAxis) FTopAxis = nullptr;
  if (&Axis == FLeftAxis) FLeftAxis = nullptr;
  if (&Axis == FRightAxis) FRightAxis = nullptr;
  if (&Axis == FDepthAxis) FDepthAxis = nullptr;
  if (&Axis == FDepthTopAxis) FDepthTopAxis = nullptr;
}

int32_t TCustomAxisPanel::CustomAxisIndex(const TChartAxis* Axis) const {
  for (int32_t i = 0; i < FCustomAxes->Count(); ++i)
    if (FCustomAxes->GetAxis(i) == Axis) return i;
  return -1;
}

TChartAxis* TCustomAxisPanel::CustomAxisAt(int32_t Index) const {
  if (Index < 0 || Index >= FCustomAxes->Count())
    throw ChartException(Format("CustomAxes: index %d out of bounds (0 to %d).", {Index, FCustomAxes->Count() - 1}));
  return FCustomAxes->GetAxis(Index);
}

// ============================================================================
// Legend queries
// ============================================================================

TChartSeries* TCustomAxisPanel::LegendSeries(int32_t Index, bool OnlyShown) const {
  // Index counts only the series that qualify. If the first of three is kept out of the legend,
  // index 1 means the third. A negative index or one past the end gives null.
  int32_t n = 0;
  for (int32_t i = 0; i < SeriesCount(); ++i) {
    TChartSeries* s = GetSeries(i);
    if (!s->GetShowInLegend()) continue;
    // What counts as shown depends on LegendMode: modes 1 and 2 go by the exclusion from the X or
    // Y scale, any other by the active state.
    if (OnlyShown) {
      const bool shown = LegendMode == 1   ? !s->ExcludeFromXAuto
                         : LegendMode == 2 ? !s->ExcludeFromYAuto
                                           : s->GetActive();
      if (!shown) continue;
    }
    if (n == Index) return s;
    ++n;
  }
  return nullptr;
}

void TCustomAxisPanel::LegendSeriesText(int32_t Index, bool OnlyShown, std::string& Text) const {
  TChartSeries* s = LegendSeries(Index, OnlyShown);
  Text = s ? PlotEngine::SeriesTitleOrName(s) : std::string();
}

// Series and index are ignored; clearing the text keeps a caller's earlier content from being
// taken for an answer.
void TCustomAxisPanel::GetLegendText(TChartSeries*, int32_t, std::string& Text) { Text.clear(); }

void TCustomAxisPanel::DrawLegendSymbolRect(const TRect& Rect) {
  TPlotCanvas3D* c = Canvas();
  c->RectangleRect(Rect);
  if (c->Brush->GetColor() == LegendBackColor) {
    // A symbol in the legend's own colour is outlined so that it stays visible.
    const TColor oldPen = c->Pen->GetColor();
    // A black symbol would be lost inside a black outline, so the pen turns white for it.
    if (c->Brush->GetColor() == clBlack) c->Pen->SetColor(clWhite);
    // With a clear brush the second rectangle draws only the edge and leaves the symbol's fill
    // alone.
    c->Brush->SetStyle(bsClear);
    c->RectangleRect(Rect);
    c->Pen->SetColor(oldPen);
  }
}

void TCustomAxisPanel::SetBrushCanvas(TColor Color, TChartBrush* Brush, TColor BackColor) {
  if (Brush) UseBrushOnBack(Color, *Brush, BackColor);
}

// ============================================================================
// Data refresh and sources
// ============================================================================

void TCustomAxisPanel::RefreshSeriesData(TChartSeries* Series) {
  // A series still being loaded is left alone, since its settings may not be complete yet.
  if (!Series || Series->ComponentState.Contains(TComponentStateItem::csLoading)) return;
  // The origins are tried in a fixed order and only one is used: another series, a source
  // component, the function of an active series, then sample values if no data was entered by
  // hand.
  TComponent* ds = Series->GetDataSource();
  if (auto* src = dynamic_cast<TChartSeries*>(ds)) {
    Series->AddValues(src);
  } else if (auto* comp = dynamic_cast<TPlotSeriesSource*>(ds)) {
    comp->RefreshIfActive();
  } else if (TPlotFunction* f = Series->GetFunction(); f && Series->GetActive()) {
    // Clearing first keeps old points from mixing with the new ones. Each BeginUpdate needs its
    // EndUpdate, so the catch block calls it too before passing the error on.
    Series->BeginUpdate();
    try {
      Series->Clear();
      if (f->NeedsNoSource)
        f->CalculateWithoutSource();
      else
        f->Recalculate();
    } catch (...) {
      Series->EndUpdate();
      throw;
    }
    Series->EndUpdate();
  } else if (!Series->ManualData && Series->UsesSampleValues()) {
    Series->FillSampleValues(Series->NumSampleValues());
  }
}

bool TCustomAxisPanel::IsValidDataSource(TChartSeries* Series, TComponent* Source) {
  // The series may accept a source by its own rules; failing that, a source component is valid
  // only where such sources are available to this chart. A null source always fails the second
  // test.
  if (Series && Series->AcceptsDataSource(Source)) return true;
  return dynamic_cast<TPlotSeriesSource*>(Source) && TPlotSeriesSource::Available(this);
}

void TCustomAxisPanel::DataSourceRemoved(TChartSeries* Series, TComponent* Source) {
  auto* src = dynamic_cast<TPlotSeriesSource*>(Source);
  // The link is cut only when both sides point at each other, so a source that now serves another
  // series keeps it. This must run while the series still refers to the source.
  if (src && Series && Series->GetDataSource() == Source && src->GetSeries() == Series) src->SetSeries(nullptr);
}

void TCustomAxisPanel::CheckCircularSource(TComponent* Component, TChartSeries* Series) {
  PlotEngine::CheckCircularSource(Component, Series);
}

// ============================================================================
// Settings, 3-D size and draw hooks
// ============================================================================

void TCustomAxisPanel::SetChart3DPercent(int32_t Value) {
  // Checked before the field is touched, so a value outside 1 to 100 leaves the old setting in
  // place.
  if (Value < 1 || Value > 100) throw Exception(Format(PlotConst::Msg3DPercent, {1, 100}));
  SetIntegerField(FChart3DPercent, Value);
}

void TCustomAxisPanel::CalcSize3D() {
  if (!GetView3D()) {
    // Sizes left over from an earlier 3-D view would still shift a flat chart, so all four are
    // reset.
    SeriesWidth3D = SeriesHeight3D = Width3D = Height3D = 0;
    return;
  }
  const TView3DOptions& o = *View3DOptions();
  double a = FChart3DPercent * 0.001;
  if (!o.GetOrthogonal()) a *= 2;
  // At 15 percent a chart 400 wide gives 400 * 0.015 = 6 pixels per series in orthogonal view, and
  // 12 otherwise.
  SeriesWidth3D = Pixels::Round(ChartWidth * a);
  double r = 1;
  if (o.GetOrthogonal()) {
    double angle = o.GetOrthoAngle();
    // Angles past 90 lean the other way but have the same depth, so 120 is treated as 60.
    if (angle > 90) angle = 180 - angle;
    r = std::tan(angle * M_PI / 180);
  }
  // Steep angles shrink the width instead of letting the height grow: 6 pixels at 60 degrees, with
  // r about 1.73, become 3 wide and 5 high.
  if (r > 1) SeriesWidth3D = Pixels::Round(SeriesWidth3D / r);
  SeriesHeight3D = Pixels::Round(SeriesWidth3D * r);
  // With Z order each position gets its own slice: MaxZOrder 2 turns 3 by 5 pixels into 9 by 15 in
  // total. Without it, all series share one slice.
  const int32_t k = UseZOrder ? std::max(1, MaxZOrder + 1) : 1;
  Height3D = k * SeriesHeight3D;
  Width3D = k * SeriesWidth3D;
}

void TCustomAxisPanel::CalcSeenFromBehind() {
  const TView3DOptions& o = *View3DOptions();
  // Uses the same 90-degree limit at which CalcSize3D mirrors the angle; outside orthogonal view
  // the rotation decides. A flat chart is never seen from behind.
  SeenFromBehind = GetView3D() && (o.GetOrthogonal() ? o.GetOrthoAngle() > 90 : o.GetRotation() < 180);
}

void TCustomAxisPanel::FireAfterDraw() {
  // The handlers here and below are optional, so each is tested before it is called.
  if (OnAfterDraw) OnAfterDraw(this);
}

void TCustomAxisPanel::FireBeforeDrawAxes() {
  if (OnBeforeDrawAxes) OnBeforeDrawAxes(this);
}

void TCustomAxisPanel::FireBeforeDrawChart() {
  if (OnBeforeDrawChart) OnBeforeDrawChart(this);
}

void TCustomAxisPanel::FireBeforeDrawSeries() {
  if (OnBeforeDrawSeries) OnBeforeDrawSeries(this);
}

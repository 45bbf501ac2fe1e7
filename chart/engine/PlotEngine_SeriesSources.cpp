// Series functions and their period windows, data sources of a series, the
// data-source component base, series groups and the unit routines that the
// editors and the stored form use.
#include <algorithm>
#include <cmath>

#include "chart/engine/PlotEngine_Marks.h"
#include "chart/engine/PlotEngine_Series.h"
#include "chart/engine/PlotProcs.h"

using namespace SysUtils;
#include "platform/ui/Forms.h"

namespace {

// Does not return, so callers need no code after it. The setters call it before they store
// anything, which leaves a refused value without effect.
[[noreturn]] void PeriodTooSmall(double Value) {
  throw ChartException(
      Format("Function Period %s is too small: it must be 0 or count at least one point.", {FloatToStr(Value)}));
}

}  // namespace

// ============================================================================
// TPlotFunction
// ============================================================================

KV_CLASS_IMPL(TPlotFunction, TComponent) {
  c.Property("Period", &TPlotFunction::GetPeriod, &TPlotFunction::SetPeriod).Default(0.0);
  c.Property("PeriodAlign", &TPlotFunction::GetPeriodAlign, &TPlotFunction::SetPeriodAlign)
      .Names({"paFirst", "paCenter", "paLast"})
      .Default(paCenter);
  c.Property("PeriodStyle", &TPlotFunction::GetPeriodStyle, &TPlotFunction::SetPeriodStyle)
      .Names({"psNumPoints", "psRange"})
      .Default(psNumPoints);
  c.Editor("TPlotFunctionEditor");
}

TPlotFunction::TPlotFunction(TComponent* Owner) : TComponent(Owner) {}

// FParent is cleared before DetachFunction runs, so whatever that call triggers here already sees
// a function without a series and cannot detach it a second time.
void TPlotFunction::BeforeDestruction() {
  if (FParent) {
    TChartSeries* p = FParent;
    FParent = nullptr;
    p->DetachFunction(this);
  }
  TComponent::BeforeDestruction();
}

// Copies the three period settings straight into the fields, without the setters' checks and
// without a recalculation. The parent series is not copied, and a Source of another class is
// ignored.
void TPlotFunction::Assign(const TPersistent* Source) {
  if (auto* f = dynamic_cast<const TPlotFunction*>(Source)) {
    FPeriod = f->FPeriod;
    FPeriodStyle = f->FPeriodStyle;
    FPeriodAlign = f->FPeriodAlign;
  }
}

// FUpdating is a plain flag, not a counter: the first EndUpdate ends the update and recalculates
// once, however many settings changed, and a further call does nothing.
void TPlotFunction::EndUpdate() {
  if (FUpdating) {
    FUpdating = false;
    Recalculate();
  }
}

void TPlotFunction::Recalculate() {
  if (!FUpdating && FParent) FParent->CheckDataSource();
}

// Both checks run before FPeriod changes, so a refused value keeps the old period. The value is
// stored unrounded: with psNumPoints 0.6 passes because it rounds to 1, while 0.4 rounds to 0 and
// throws.
void TPlotFunction::SetPeriod(double Value) {
  if (Value < 0 || std::isnan(Value)) throw ChartException(PlotConst::MsgFunctionPeriod);
  CheckPeriod(Value);
  if (FPeriod != Value) {
    FPeriod = Value;
    Recalculate();
  }
}

void TPlotFunction::SetPeriodAlign(TFunctionPeriodAlign Value) {
  if (FPeriodAlign != Value) {
    FPeriodAlign = Value;
    Recalculate();
  }
}

void TPlotFunction::SetPeriodStyle(TFunctionPeriodStyle Value) {
  // A period that is fine as a range may be too small as a number of points. Switching to
  // psNumPoints with a period of 0.25 throws here, before the style changes.
  if (Value == psNumPoints && FPeriod != 0 && !(std::nearbyint(FPeriod) >= 1)) PeriodTooSmall(FPeriod);
  if (FPeriodStyle != Value) {
    FPeriodStyle = Value;
    Recalculate();
  }
}

// Detaches from the old series first, so the function never hangs on two series. This method only
// clears FParent; making the new link is left to SetFunction.
void TPlotFunction::SetParentSeries(TChartSeries* Series) {
  if (Series == FParent) return;
  if (FParent) {
    TChartSeries* old = FParent;
    FParent = nullptr;
    old->DetachFunction(this);
  }
  if (Series) Series->SetFunction(this);
}

// Picks the list of Source to calculate on. A value source named on the parent's mandatory list
// selects that list by name; otherwise the mandatory list of Source is used.
TChartValueList* TPlotFunction::ValueList(TChartSeries* Source) const {
  if (FParent) {
    const std::string& vs = FParent->MandatoryList()->GetValueSource();
    if (!vs.empty()) return Source->ValueListByName(vs);
  }
  return Source->MandatoryList();
}

// Places a result along the axes the source uses. A value of 5 at position 2 becomes the point (2,
// 5) when Y is the mandatory list, and (5, 2) when X is. Returns -1 without a parent series.
int32_t TPlotFunction::AddFunctionXY(bool SourceYMandatory, double Value, double Position) {
  if (!FParent) return -1;
  if (SourceYMandatory) return FParent->AppendPoint(Position, Value, {}, clDefault);
  return FParent->AppendPoint(Value, Position, {}, clDefault);
}

void TPlotFunction::PrepareForGallery(TSeriesChart* Chart) {
  if (!Chart) return;
  TChartSeriesList& list = Chart->GetSeriesList();
  for (int32_t i = 0; i < list.Count(); ++i) list.GetSeries(i)->PrepareForGallery(true);
}

// Limits psNumPoints only. A psRange period may be any fraction, and 0 passes in both styles
// because it means one window over the whole source.
void TPlotFunction::CheckPeriod(double Value) const {
  // A window of no points never advances.
  if (FPeriodStyle == psNumPoints && Value != 0 && !(std::nearbyint(Value) >= 1)) PeriodTooSmall(Value);
}

// Turns the period into a whole number of points, checking again because Assign can set FPeriod
// without CheckPeriod. In the default rounding mode halves go to the even number: 2.5 gives 2
// points, 3.5 gives 4, and 0.5 gives 0 and throws.
int32_t TPlotFunction::PointPeriod() const {
  const double k = std::nearbyint(FPeriod);
  if (!(k >= 1)) PeriodTooSmall(FPeriod);
  // The limit keeps the cast defined for a huge period, which then simply means more points than a
  // source can hold.
  return k > 2147483647.0 ? 2147483647 : static_cast<int32_t>(k);
}

// Appends the results to the parent series; AddValues has cleared that series before it calls
// this. Several sources are combined point by point through CalculateMany, a single one goes
// through the period windows.
void TPlotFunction::AddPoints(TChartSeries* Source) {
  if (FUpdating || !Source || !FParent) return;
  const TDataSourcesList& sources = FParent->DataSources();
  if (sources.Count() > 1) {
    // The source with the most points supplies the positions and labels, so no index is lost; on a
    // tie the earlier one stays. With counts of 3 and 5, CalculateMany is also asked for indexes 3
    // and 4, so it must cope with sources that end sooner.
    TChartSeries* driver = Source;
    for (auto* c : sources.Items())
      if (auto* s = dynamic_cast<TChartSeries*>(c); s && s->Count() > driver->Count()) driver = s;
    for (int32_t j = 0; j < driver->Count(); ++j) {
      double position = driver->NotMandatoryList()->GetValue(j);
      double value = CalculateMany(sources, j);
      // AppendPoint takes X before Y, so the pair is turned round when the driver keeps its values
      // in X.
      if (!driver->GetYMandatory()) std::swap(position, value);
      FParent->AppendPoint(position, value, driver->Labels().GetLabel(j), clDefault);
    }
  } else if (Source->Count() > 0) {
    CalculateFromSource(Source, Source->NotMandatoryList());
  }
}

// Chooses between one window over everything, for a period of 0, and repeated windows.
// TPlotMovingFunction replaces this step with overlapping windows.
void TPlotFunction::CalculateFromSource(TChartSeries* Source, TChartValueList* ValueList) {
  if (FPeriod != 0)
    CalculateByPeriod(Source, ValueList);
  else
    CalculateAllPoints(Source, ValueList);
}

// Turns one window, First to Last inclusive, into one point of the parent series.
void TPlotFunction::CalculatePeriod(TChartSeries* Source, int32_t First, int32_t Last, double Position) {
  AddFunctionXY(Source->GetYMandatory(), Calculate(Source, First, Last), Position);
}

void TPlotFunction::CalculateAllPoints(TChartSeries* Source, TChartValueList* ValueList) {
  // Bounds of -1 and -1 stand for the whole source rather than a window.
  const double value = Calculate(Source, -1, -1);
  // A single total goes to the middle of the positions: a minimum of 2 and a range of 8 put it at
  // 6. Otherwise the same value is added at both ends, which gives a level line across the source.
  if (FParent->SingleTotalPoint) {
    const double centre = ValueList->MinValue() + ValueList->Range() / 2;
    if (FParent->GetYMandatory())
      FParent->AppendPoint(centre, value, {}, clDefault);
    else
      FParent->AppendPoint(value, centre, {}, clDefault);
  } else {
    AddFunctionXY(Source->GetYMandatory(), value, ValueList->MinValue());
    AddFunctionXY(Source->GetYMandatory(), value, ValueList->MaxValue());
  }
}

// Cuts the source into windows that do not overlap and adds one point for each. The index i is the
// first point not yet used; t is the end of the last range and matters to psRange only. Ranges are
// walked forward from point 0, so the positions must ascend.
void TPlotFunction::CalculateByPeriod(TChartSeries* Source, TChartValueList* ValueList) {
  const int32_t n = Source->Count();
  if (n == 0) return;
  const bool numPoints = FPeriodStyle == psNumPoints;
  const int32_t k = numPoints ? PointPeriod() : 0;
  TChartAxis* axis = FParent->GetHorizAxisRef();
  int32_t i = 0;
  double t = ValueList->GetValue(0);
  while (i <= n - 1) {
    int32_t last;
    double firstPos, lastPos;
    if (numPoints) {
      // The sum is made in 64 bits because k can be the largest int32. A window that runs past the
      // end gets last = n, which marks it incomplete. With 10 points and k = 4 the windows are 0
      // to 3 and 4 to 7; the next has last = 10 and adds no point.
      last = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(k) + i - 1, n));
      firstPos = ValueList->GetValue(i);
      lastPos = last < n ? ValueList->GetValue(last) : 0;
    } else {
      // A range window starts where the previous one ended, not at the next point, so the windows
      // stay evenly spaced even when the points are not.
      firstPos = t;
      double next = t + FPeriod;
      // On an exact date axis, steps of half a month and longer follow the calendar, because
      // months differ in length and adding a fixed number of days would drift. The test relies on
      // the step constants being in ascending order up to dtNone.
      if (axis && axis->IsDateTime() && axis->GetExactDateTime()) {
        const int step = PlotProcs::NearestDateTimeStep(FPeriod);
        if (step >= PlotProcs::dtHalfMonth && step < PlotProcs::dtNone) {
          next = t;
          PlotProcs::IncDecDateTime(true, true, next, step, FPeriod);
        }
      }
      // A period too small to move the range end would never finish.
      if (!(next > t)) return;
      t = next;
      // The range end belongs to the next window, so paLast uses a position just before it. From 0
      // with a period of 10, lastPos is 9.99 and the centre is 4.995.
      lastPos = t - FPeriod * 0.001;
      // Point i is taken without a test and later points only while they lie before t. Point i
      // itself may lie beyond t, which holdsPoints settles next.
      last = i;
      while (last < n - 1 && ValueList->GetValue(last + 1) < t) ++last;
    }
    // False when the window falls in a gap between points. With positions 0, 1 and 25 and a period
    // of 10, the window from 10 to 20 holds nothing and adds a 0 at 14.995.
    const bool holdsPoints = numPoints || ValueList->GetValue(i) < t;
    if (last < n) {
      double position = FPeriodAlign == paFirst ? firstPos
                        : FPeriodAlign == paLast ? lastPos
                                                 : (firstPos + lastPos) / 2;
      if (holdsPoints)
        CalculatePeriod(Source, i, last, position);
      else
        AddFunctionXY(Source->GetYMandatory(), 0, position);
    }
    // After an empty range i stays where it is and only t moves on, so the waiting point is tried
    // again in the next window.
    if (holdsPoints) i = last + 1;
  }
}

// ============================================================================
// TPlotMovingFunction
// ============================================================================

KV_CLASS_IMPL(TPlotMovingFunction, TPlotFunction) {}

// The inherited period of 0 means all points, which a moving window cannot use, so it starts at 1.
TPlotMovingFunction::TPlotMovingFunction(TComponent* Owner) : TPlotFunction(Owner) {
  InternalSetPeriod(1);
  OneSourceOnly = true;
}

void TPlotMovingFunction::CheckPeriod(double Value) const {
  // The moving window needs at least one point, whatever the period style.
  if (!(std::nearbyint(Value) >= 1)) PeriodTooSmall(Value);
}

// Windows overlap and move on by one point. With 5 points and a period of 3 they are 0 to 2, 1 to
// 3 and 2 to 4, placed at points 2, 3 and 4. PeriodAlign and PeriodStyle have no influence here,
// and a source shorter than the period gives no points.
void TPlotMovingFunction::CalculateFromSource(TChartSeries* Source, TChartValueList* ValueList) {
  const int32_t p = PointPeriod();
  for (int64_t i = p - 1; i < Source->Count(); ++i) {
    const auto ii = static_cast<int32_t>(i);
    const double value = Calculate(Source, ii - p + 1, ii);
    AddFunctionXY(Source->GetYMandatory(), value, ValueList->GetValue(ii));
  }
}

// ============================================================================
// Data sources of a series
// ============================================================================

TComponent* TDataSourcesList::Get(int32_t Index) const {
  if (Index < 0 || Index >= Count())
    throw ChartException(Format("DataSources: index %d out of bounds (0 to %d).", {Index, Count() - 1}));
  return FItems[Index];
}

int32_t TDataSourcesList::IndexOf(const TComponent* Component) const {
  auto it = std::find(FItems.begin(), FItems.end(), Component);
  return it == FItems.end() ? -1 : static_cast<int32_t>(it - FItems.begin());
}

// Adds to the present sources instead of replacing them, and returns -1 when Component is null or
// already listed.
int32_t TDataSourcesList::Add(TComponent* Component) { return FOwner->AddDataSource(Component, false); }

// The links are undone and the item is erased before RemoveDataSource runs. That call would
// otherwise take item 0 for the main source and clear the whole list; this way deleting A from A
// and B keeps B.
void TDataSourcesList::Delete(int32_t Index) {
  TComponent* c = Get(Index);
  FOwner->RemoveFreeNotification(c);
  if (auto* s = dynamic_cast<TChartSeries*>(c)) s->RemoveLinkedSeries(FOwner);
  FItems.erase(FItems.begin() + Index);
  FOwner->RemoveDataSource(c);
}

void TDataSourcesList::Clear() {
  // Must come before FItems is emptied, because UnlinkFromSources walks that list to find the
  // series that point back here.
  FOwner->UnlinkFromSources();
  for (auto* c : FItems) FOwner->RemoveFreeNotification(c);
  FItems.clear();
  // Points that came from the sources go with them; points entered by hand stay.
  if (!FOwner->ManualData) FOwner->Clear();
}

// The first item counts as the data source of the series; further items matter only to code that
// walks the whole list.
TComponent* TChartSeries::GetDataSource() const {
  return FDataSources.Count() > 0 ? FDataSources.FItems[0] : nullptr;
}

void TChartSeries::SetDataSource(TComponent* Value) {
  if (Value)
    AddDataSource(Value, true);
  else
    FDataSources.Clear();
}

// Every check comes before the old sources are cleared, so a refused component leaves the series
// as it was. Returns the new index, or -1 when there is nothing to add. Without a parent chart
// only another series that the function accepts gets through.
int32_t TChartSeries::AddDataSource(TComponent* Component, bool ClearFirst) {
  if (!Component) return -1;
  if (FParentChart) {
    if (!FParentChart->IsValidDataSource(this, Component))
      throw ChartException(Format(PlotConst::MsgInvalidDataSource,
                                  {Component->GetName().empty() ? Component->ClassName() : Component->GetName()}));
  } else if (!AcceptsDataSource(Component)) {
    throw ChartException(PlotConst::MsgNoParentChart);
  }
  if (FDataSources.IndexOf(Component) >= 0) return -1;
  // Only a series can draw from other series, so only a series can close a circle.
  if (dynamic_cast<TChartSeries*>(Component)) {
    if (FParentChart)
      FParentChart->CheckCircularSource(Component, this);
    else
      PlotEngine::CheckCircularSource(Component, this);
  }
  // While the series is loading the old sources are kept, so that sources set one after another
  // add up instead of replacing each other.
  if (ClearFirst && !IsLoading()) FDataSources.Clear();
  const int32_t index = InternalAddDataSource(Component);
  CheckDataSource();
  return index;
}

// Links a source without checking for validity, duplicates or circles and without recalculating.
// Callers such as Assign and Loaded do what they need of that themselves and call CheckDataSource
// when all sources are in.
int32_t TChartSeries::InternalAddDataSource(TComponent* Component) {
  if (!Component) return -1;
  FDataSources.FItems.push_back(Component);
  ManualData = false;
  FreeNotification(Component);
  if (auto* s = dynamic_cast<TChartSeries*>(Component)) {
    // The back link tells the source which series depend on it. Each place that drops the source
    // must remove it again.
    s->AddLinkedSeries(this);
  } else if (auto* src = dynamic_cast<TPlotSeriesSource*>(Component)) {
    TChartSeries* old = src->GetSeries();
    // A series source serves one series at a time, so it is taken from its old series. It is
    // closed while still attached there, so that the clearing reaches the old series and not this
    // one.
    if (old != this) {
      const bool wasActive = src->GetActive();
      src->Close();
      // Ownership moves too: left with the old series, the source would be destroyed along with
      // it.
      if (old && src->Owner() == old) InsertComponent(src);
      if (old) std::erase(old->FDataSources.FItems, static_cast<TComponent*>(src));
      // The source is already in FItems at this point, so SetSeries, which sets itself as data
      // source when it is not the first one, cannot list it twice.
      src->SetSeries(this);
      if (wasActive) src->Open();
    }
  }
  return FDataSources.Count() - 1;
}

// Removing the first source drops all of them, while a later one is removed alone. Nothing happens
// during destruction, when a recalculation would work on a half-dismantled series.
void TChartSeries::RemoveDataSource(TComponent* Component) {
  if (IsDestroying()) return;
  if (FParentChart && GetDataSource()) FParentChart->DataSourceRemoved(this, Component);
  if (Component == GetDataSource()) {
    FDataSources.Clear();
  } else if (FDataSources.IndexOf(Component) >= 0) {
    RemoveFreeNotification(Component);
    if (auto* s = dynamic_cast<TChartSeries*>(Component)) s->RemoveLinkedSeries(this);
    std::erase(FDataSources.FItems, Component);
  }
  CheckDataSource();
}

bool TChartSeries::AcceptsDataSource(TComponent* Component) const {
  auto* s = dynamic_cast<TChartSeries*>(Component);
  return s && s != this && FunctionAcceptsSource(s);
}

bool TChartSeries::FunctionAcceptsSource(TChartSeries* Series) const {
  return !FFunction || FFunction->AcceptsSource(Series);
}

void TChartSeries::AddLinkedSeries(TChartSeries* Series) {
  if (Series && FLinkedSeries->IndexOf(Series) < 0) FLinkedSeries->Add(Series);
}

void TChartSeries::RemoveLinkedSeries(TChartSeries* Series) { FLinkedSeries->Remove(Series); }

void TChartSeries::UnlinkFromSources() {
  for (auto* c : FDataSources.FItems)
    if (auto* s = dynamic_cast<TChartSeries*>(c)) s->RemoveLinkedSeries(this);
}

// Drops only this side of the link. The linked list of the other series and the points here are
// left alone, and nothing is recalculated.
void TChartSeries::RemoveSourceSeries(TChartSeries* Series) {
  if (FDataSources.IndexOf(Series) < 0) return;
  RemoveFreeNotification(Series);
  std::erase(FDataSources.FItems, static_cast<TComponent*>(Series));
}

// Replaces all points with those derived from Source: through the function if there is one,
// otherwise as a plain copy. If CanCopyFrom refuses, the series ends up empty.
void TChartSeries::AddValues(TChartSeries* Source) {
  BeginUpdate();
  Clear();
  if (FFunction) {
    // The date flags are taken over first, so the calculated points are added to lists that
    // already know whether they hold dates.
    FX->SetDateTime(Source->XValues()->GetDateTime());
    FY->SetDateTime(Source->YValues()->GetDateTime());
    FFunction->AddPoints(Source);
  } else if (CanCopyFrom(Source)) {
    for (int32_t i = 0; i < Source->Count(); ++i) AddSourcePoint(Source, i);
  }
  EndUpdate();
}

// Copies the numbers of one point and keeps all lists parallel. FX decides the index, which need
// not be the end, and every other list inserts at that same index.
int32_t TChartSeries::AddSourceValues(TChartSeries* Source, int32_t Index) {
  Source->CheckPointIndex(Index, "Series AddSourceValues");
  double x = Source->XValues()->GetValue(Index);
  double y = Source->YValues()->GetValue(Index);
  // When the two series differ in orientation the pair is turned round: (2, 50) from a vertical
  // source becomes (50, 2) here, so 50 remains the mandatory value.
  if (Source->GetYMandatory() != FYMandatory) std::swap(x, y);
  const int32_t index = FX->AddChartValue(x);
  FY->InsertChartValue(index, y);
  for (int32_t i = 2; i < FValueLists.Count(); ++i) {
    const TChartValueLists& theirs = Source->ValueLists();
    // An extra list that the source does not have gets 0, since skipping it would shift its later
    // values against their points.
    FValueLists.Get(i)->InsertChartValue(index, i < theirs.Count() ? theirs.Get(i)->GetValue(Index) : 0);
  }
  if (FHasColors) FColors.insert(FColors.begin() + index, clDefault);
  if (FLabels.Count() > 0) FLabels.InsertLabel(index, {});
  return index;
}

void TChartSeries::AddSourcePoint(TChartSeries* Source, int32_t Index) {
  const int32_t index = AddSourceValues(Source, Index);
  const TColor c = Source->GetStoredColor(Index);
  if (c != clDefault) {
    // The colour array is created only at the first point with its own colour. It then covers all
    // points, including the new one; if it existed before, AddSourceValues has already made room
    // at this index.
    if (!FHasColors) {
      FColors.assign(Count(), clDefault);
      FHasColors = true;
    }
    FColors[index] = c;
  }
  const std::string label = Source->Labels().GetLabel(Index);
  if (!label.empty()) FLabels.SetLabel(index, label);
  // During an update, as in AddValues, no notice is given for single points.
  if (FUpdateCount == 0) AddedValue(this, index);
}

// ============================================================================
// TPlotSeriesSource
// ============================================================================

KV_CLASS_IMPL(TPlotSeriesSource, TComponent) {
  c.Property("Active", &TPlotSeriesSource::GetActive, &TPlotSeriesSource::SetActive).Default(false);
}

TPlotSeriesSource::TPlotSeriesSource(TComponent* Owner) : TComponent(Owner) {}

// Destroying sets csDestroying before Close is called, so this class's Close finds the source busy
// and the series keeps its points.
void TPlotSeriesSource::BeforeDestruction() {
  Destroying();
  Close();
  TComponent::BeforeDestruction();
}

bool TPlotSeriesSource::IsBusy() const {
  return ComponentState.Contains(TComponentStateItem::csLoading) ||
         ComponentState.Contains(TComponentStateItem::csDestroying);
}

// Opening loads the points and closing clears them, unless KeepData is set or either side is being
// destroyed. While loading, or without a series, only the flag is recorded.
void TPlotSeriesSource::SetActive(bool Value) {
  if (Value != FActive && FSeries) {
    if (Value) {
      if (!ComponentState.Contains(TComponentStateItem::csLoading)) Load();
    } else if (!ComponentState.Contains(TComponentStateItem::csDestroying) &&
               !FSeries->ComponentState.Contains(TComponentStateItem::csDestroying) && !KeepData) {
      FSeries->Clear();
    }
  }
  // Set last, so an exception from Load leaves the source inactive.
  FActive = Value;
}

void TPlotSeriesSource::Close() {
  if (!IsBusy()) SetActive(false);
}

void TPlotSeriesSource::RefreshIfActive() {
  if (FActive && !ComponentState.Contains(TComponentStateItem::csLoading)) Load();
}

// The inherited call ends the loading state. Only then does RefreshIfActive carry out the load
// that SetActive put off while the Active property was being read.
void TPlotSeriesSource::Loaded() {
  TComponent::Loaded();
  RefreshIfActive();
}

// Compares classes, not objects: another source of the same class also counts.
bool TPlotSeriesSource::IsSourceOf(const TChartSeries* Series) const {
  return Series && Series->GetDataSource() && Series->GetDataSource()->ClassType() == ClassType();
}

// Works together with SetDataSource, which leads back here. FSeries is set before that call, so
// the inner round finds the link made and stops. Close comes first, while FSeries still names the
// series whose points should go.
void TPlotSeriesSource::SetSeries(TChartSeries* Series) {
  TChartSeries* old = FSeries;
  if (old == Series) return;
  Close();
  FSeries = Series;
  if (Series) {
    if (Series->GetDataSource() != this) Series->SetDataSource(this);
  } else if (old && old->GetDataSource() == this) {
    old->SetDataSource(nullptr);
  }
}

void TPlotSeriesSource::Notification(TComponent* Component, TOperation Operation) {
  TComponent::Notification(Component, Operation);
  if (Operation == TOperation::opRemove && Component == FSeries.Get()) FSeries = nullptr;
}

// ============================================================================
// Tools
// ============================================================================

KV_CLASS_IMPL(TPlotCustomTool, TCustomChartElement) {}
KV_CLASS_IMPL(TPlotCustomToolSeries, TPlotCustomTool) {
  c.Property("Series", &TPlotCustomToolSeries::GetSeries, &TPlotCustomToolSeries::SetSeries);
}
KV_CLASS_IMPL(TPlotCustomToolAxis, TPlotCustomTool) {
  // The axis is stored as its index in the chart's axes; -1 means none.
  c.Property("AxisID", &TPlotCustomToolAxis::GetAxisID, &TPlotCustomToolAxis::SetAxisID).Default(-1);
}

void TPlotCustomTool::SetParentChart(TSeriesChart* Value) {
  if (FParentChart == Value) return;
  TSeriesChart* old = FParentChart;
  if (old) {
    old->GetTools().Remove(this);
    // Only leaving the chart altogether repaints the old one, and not while that chart is being
    // destroyed.
    if (!Value && !old->IsChartDestroying()) old->Invalidate();
  }
  TCustomChartElement::SetParentChart(Value);
  if (Value) Value->GetTools().Add(this);
}

void TPlotCustomToolSeries::BeforeDestruction() {
  SetSeries(nullptr);
  TPlotCustomTool::BeforeDestruction();
}

// The free notification follows the series, so a destroyed series does not remain as a dangling
// pointer: Notification then sets it to null.
void TPlotCustomToolSeries::SetSeries(TChartSeries* Value) {
  if (FSeries == Value) return;
  if (FSeries) FSeries->RemoveFreeNotification(this);
  FSeries = Value;
  if (Value) Value->FreeNotification(this);
}

void TPlotCustomToolSeries::Notification(TComponent* Component, TOperation Operation) {
  TPlotCustomTool::Notification(Component, Operation);
  if (Operation == TOperation::opRemove && Component == FSeries) SetSeries(nullptr);
}

namespace {

// Whether an Active series of the chart uses Axis.
bool AxisInUse(TSeriesChart& Chart, const TChartAxis* Axis) {
  TChartSeriesList& list = Chart.GetSeriesList();
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list.GetSeries(i)->GetActive() && list.GetSeries(i)->AssociatedToAxis(Axis)) return true;
  return false;
}

// The usual axis, or the other one when only that one has series.
TChartAxis* UsedAxis(TSeriesChart& Chart, TChartAxis* Usual, TChartAxis* Other) {
  // Other wins only when it is in use and Usual is not; if both or neither are in use the result
  // is Usual.
  return !AxisInUse(Chart, Usual) && AxisInUse(Chart, Other) ? Other : Usual;
}

}  // namespace

// An assigned series decides the axis. Without one the chart is searched, and without a chart the
// result is null, which callers must expect.
TChartAxis* TPlotCustomToolSeries::GetHorizAxis() const {
  if (FSeries) return FSeries->GetHorizAxisRef();
  if (!FParentChart) return nullptr;
  return UsedAxis(*FParentChart, FParentChart->GetBottomAxis(), FParentChart->GetTopAxis());
}

TChartAxis* TPlotCustomToolSeries::GetVertAxis() const {
  if (FSeries) return FSeries->GetVertAxisRef();
  if (!FParentChart) return nullptr;
  return UsedAxis(*FParentChart, FParentChart->GetLeftAxis(), FParentChart->GetRightAxis());
}

void TPlotCustomToolAxis::SetAxis(TChartAxis* Value) {
  if (FAxis == Value) return;
  FAxis = Value;
  // While its chart is being destroyed the tool only forgets the axis.
  if (FParentChart && FParentChart->IsChartDestroying()) return;
  // The tool belongs to the chart of its axis, so setting a null axis also takes it off its chart.
  SetParentChart(Value ? dynamic_cast<TSeriesChart*>(Value->ParentChart()) : nullptr);
  Repaint();
}

int32_t TPlotCustomToolAxis::GetAxisID() const {
  if (!FAxis || !FParentChart) return -1;
  TChartAxes& axes = FParentChart->GetAxes();
  for (int32_t i = 0; i < axes.Count(); ++i)
    if (axes.Items(i) == FAxis) return i;
  return -1;
}

void TPlotCustomToolAxis::SetAxisID(int32_t Value) {
  if (Value < 0) {
    SetAxis(nullptr);
    return;
  }
  // An index has meaning only within the axes of a chart, so the tool must have its chart first.
  if (!FParentChart) throw ChartException(PlotConst::MsgNoParentChart);
  SetAxis(FParentChart->GetAxes().Items(Value));
}

// ============================================================================
// Groups
// ============================================================================

KV_CLASS_IMPL(TSeriesGroup, TCollectionItem) {
  c.Property("Name", &TSeriesGroup::Name).Default("");
  c.Property("Active", &TSeriesGroup::GetActive, &TSeriesGroup::SetActive)
      .Names({"gaYes", "gaNo", "gaSome"})
      .Default(gaYes);
}

TSeriesGroup::TSeriesGroup(TCollection* Collection) : TCollectionItem(Collection) {
  auto* groups = dynamic_cast<TSeriesGroups*>(Collection);
  FSeries = std::make_unique<TCustomSeriesList>(groups ? groups->Chart() : nullptr);
}

// An empty group counts as gaYes, because 0 of 0 active is the first test. With 3 series, 1 active
// gives gaSome.
TSeriesGroupActive TSeriesGroup::GetActive() const {
  int32_t active = 0;
  for (int32_t i = 0; i < FSeries->Count(); ++i)
    if (FSeries->GetSeries(i)->GetActive()) ++active;
  if (active == FSeries->Count()) return gaYes;
  return active == 0 ? gaNo : gaSome;
}

void TSeriesGroup::SetActive(TSeriesGroupActive Value) {
  // gaSome only describes a mixed group; it does not say which series to switch, so setting it has
  // no effect.
  if (Value == gaSome || Value == GetActive()) return;
  FSeries->SetAllActive(Value == gaYes);
}

KV_CLASS_IMPL(TSeriesGroups, TOwnedCollection) {}

TSeriesGroups::TSeriesGroups(TComponent* ChartOwner)
    : TOwnedCollection(ChartOwner, TSeriesGroup::StaticClass(), ItemFactoryOf<TSeriesGroup>()), FChart(ChartOwner) {}

// A series listed in several groups gives the first of them; -1 means it is in none.
int32_t TSeriesGroups::GroupOfSeries(const TChartSeries* Series) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (GetGroup(i)->Series().IndexOf(Series) >= 0) return i;
  return -1;
}

// ============================================================================
// Unit routines
// ============================================================================

namespace PlotEngine {

std::function<TSeriesMarksBase*(TChartSeries* Series)> CreateSeriesMarks = [](TChartSeries* Series) {
  return new TSeriesMarks(Series);
};
// These hooks start empty, and calling an empty std::function throws, so test them first as
// StoreDefaultText does.
std::function<std::string(TChartSeries* Series)> SeriesToText;
std::function<bool(TChartSeries* Series, const std::string& Text)> SeriesFromText;
std::function<void(TChartSeries* Series)> ShowSeriesStyleEditor;
std::function<void(TSeriesChart* Chart, TChartAxis* Axis)> ShowAxisEditor;

std::string ElementEditorClassName(TClass ElementClass) { return ElementClass ? ElementClass->EditorName() : ""; }

// Tells whether the positions must be stored. Positions 0, 1, 2 equal the indexes and can be
// rebuilt, so the result is false; 0, 1, 3 gives true at the check of the last point, before any
// walk.
bool SeriesHasOwnXValues(const TChartSeries& Series) {
  const int32_t n = Series.Count();
  if (!Series.HasXValues || n == 0) return false;
  const TChartValueList* x = Series.NotMandatoryList();
  if (x->GetValue(0) != 0 || x->GetValue(n - 1) != n - 1) return true;
  const int32_t m = std::min(n, 10001);
  for (int32_t i = 0; i < m; ++i)
    if (x->GetValue(i) != i) return true;
  return false;
}

bool SeriesHasOwnColors(const TChartSeries& Series) {
  const int32_t m = std::min(Series.Count(), 10001);
  for (int32_t i = 0; i < m; ++i) {
    const TColor c = Series.GetStoredColor(i);
    // A point stored with the series colour looks the same as one without a colour, so neither
    // counts as its own.
    if (c != clDefault && c != Series.GetSeriesColor()) return true;
  }
  return false;
}

bool SeriesHasLabels(const TChartSeries& Series) {
  if (Series.Labels().Count() == 0) return false;
  const int32_t m = std::min(Series.Count(), 101);
  for (int32_t i = 0; i < m; ++i)
    if (!Series.Labels().GetLabel(i).empty()) return true;
  return false;
}

void FillSeriesItems(TStrings& Items, const TCustomSeriesList& SeriesList, bool UseTitles) {
  Items.BeginUpdate();
  try {
    for (int32_t i = 0; i < SeriesList.Count(); ++i) {
      TChartSeries* s = SeriesList.GetSeries(i);
      const bool designing = s->ComponentState.Contains(TComponentStateItem::csDesigning);
      // Series meant for the editor are listed in any case; others only at design time, and then
      // not if Hidden.
      if (s->ShowInEditor || (designing && !s->Hidden))
        Items.AddObject(UseTitles ? SeriesTitleOrName(s) : s->GetName(), s);
    }
  } catch (...) {
    // EndUpdate must also run when an item fails, or the list would remain in its update state.
    Items.EndUpdate();
    throw;
  }
  Items.EndUpdate();
}

std::vector<TClass>& DataSourceKinds() {
  // Created at the first call, so code that registers kinds during static initialisation does not
  // depend on the order of the units.
  static std::vector<TClass> kinds;
  return kinds;
}

void ShowErrorMessage(const std::string& Text) {
  Application->MessageBox(Text, "", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

void CheckCircularSource(TComponent* Component, TChartSeries* Series) {
  if (!Series || !Component) return;
  if (Component == Series) throw ChartException(PlotConst::MsgCircularSeries);
  // Walk every series that Component draws from; reaching Series closes a cycle.
  std::vector<TChartSeries*> pending;
  // Each series is expanded once, so one reached by two paths is not walked twice and a circle
  // already present cannot keep the loop running. If A draws from B, adding A to B starts at A,
  // finds B among its sources and throws.
  std::vector<TChartSeries*> seen;
  if (auto* s = dynamic_cast<TChartSeries*>(Component)) pending.push_back(s);
  while (!pending.empty()) {
    TChartSeries* s = pending.back();
    pending.pop_back();
    if (std::find(seen.begin(), seen.end(), s) != seen.end()) continue;
    seen.push_back(s);
    for (auto* c : s->DataSources().Items()) {
      if (c == Series) throw ChartException(PlotConst::MsgCircularSeries);
      if (auto* d = dynamic_cast<TChartSeries*>(c)) pending.push_back(d);
    }
  }
}

}  // namespace PlotEngine

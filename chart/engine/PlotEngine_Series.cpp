// Chart elements, the point store of a series, its value and series events,
// colours, labels, axis binding and chart membership.
#include <algorithm>
#include <limits>

#include "chart/engine/PlotEngine_Series.h"
#include "chart/engine/PlotEngine_Marks.h"

using namespace SysUtils;
#include "chart/engine/PlotProcs.h"

namespace {

// The message shows Count - 1 as the highest valid index, so a caller whose limit differs passes
// an adjusted count. TCustomSeriesList::Insert passes Count() + 1 because inserting at the end is
// allowed: index 5 in a list of 3 reads "0 to 3". Callers go on to index their vector without an
// else, which is sound only because this call does not return.
[[noreturn]] void BadIndex(const char* Operation, int32_t Index, int32_t Count) {
  throw ChartException(Format("%s: index %d out of bounds (0 to %d).", {Operation, Index, Count - 1}));
}

}  // namespace

// ============================================================================
// TChartTools
// ============================================================================

TPlotCustomTool* TChartTools::ToolAt(int32_t Index) const {
  if (Index < 0 || Index >= Count()) BadIndex("Tools", Index, Count());
  return FItems[Index];
}

int32_t TChartTools::IndexOf(const TPlotCustomTool* Tool) const {
  auto it = std::find(FItems.begin(), FItems.end(), Tool);
  return it == FItems.end() ? -1 : static_cast<int32_t>(it - FItems.begin());
}

// Only links the tool to the chart; FItems is not touched here. A list that has no chart yet
// throws before the tool is changed.
TPlotCustomTool* TChartTools::Attach(TPlotCustomTool* Tool) {
  if (!FChart) throw ChartException(PlotConst::MsgNoParentChart);
  Tool->SetParentChart(FChart);
  return Tool;
}

// A list without a chart adopts the chart of the tool being added, which is what lets a later
// Attach succeed. Adding the same tool twice leaves one entry.
void TChartTools::Add(TPlotCustomTool* Tool) {
  if (!FChart) FChart = Tool->GetParentChart();
  if (IndexOf(Tool) < 0) FItems.push_back(Tool);
}

void TChartTools::Remove(TPlotCustomTool* Tool) { std::erase(FItems, Tool); }

void TChartTools::Clear() {
  // Taken out first: a tool being freed must not find itself in the list.
  std::vector<TPlotCustomTool*> tools;
  tools.swap(FItems);
  for (TPlotCustomTool* t : tools) {
    t->ForgetChart();
    t->Free();
  }
}

// ============================================================================
// TCustomChartElement
// ============================================================================

KV_CLASS_IMPL(TCustomChartElement, TComponent) {
  c.Property("Active", &TCustomChartElement::GetActive, &TCustomChartElement::SetActive).Default(true);
  c.Property("ShowInEditor", &TCustomChartElement::ShowInEditor).Default(true);
}

// The brush exists from here on, but the pen is made only in Init. That is why SetPen tests FPen
// while SetBrush uses FBrush without a test.
TCustomChartElement::TCustomChartElement(TComponent* Owner) : TComponent(Owner) {
  FBrush = std::make_unique<TChartBrush>([this](TObject* Sender) { RepaintOnChange(Sender); });
}

void TCustomChartElement::Init() {
  TComponent::Init();
  FPen = CreateChartPen();
}

TCustomChartElement::~TCustomChartElement() = default;

void TCustomChartElement::BeforeDestruction() {
  SetParentChart(nullptr);
  TComponent::BeforeDestruction();
}

std::unique_ptr<TChartPen> TCustomChartElement::CreateChartPen() {
  return std::make_unique<TChartPen>([this](TObject* Sender) { RepaintOnChange(Sender); });
}

// Brush and pen are copied by content, so both elements keep their own objects with their own
// repaint callbacks. The parent chart is not copied. A source that is not a chart element is left
// to the base class.
void TCustomChartElement::Assign(const TPersistent* Source) {
  if (auto* e = dynamic_cast<const TCustomChartElement*>(Source)) {
    SetActive(e->FActive);
    FBrush->Assign(e->FBrush.get());
    SetPen(e->FPen.get());
    Tag = e->Tag;
  } else {
    TComponent::Assign(Source);
  }
}

void TCustomChartElement::RepaintOnChange(TObject*) { Repaint(); }

// Drawing is only requested from the chart. Without a parent chart this does nothing, so the
// setters below can be used before the element joins one.
void TCustomChartElement::Repaint() {
  if (FParentChart) FParentChart->Invalidate();
}

void TCustomChartElement::SetActive(bool Value) { SetBooleanField(FActive, Value); }

void TCustomChartElement::SetParentChart(TSeriesChart* Value) { FParentChart = Value; }

void TCustomChartElement::SetPen(const TChartPen* Value) {
  if (Value && FPen) FPen->Assign(Value);
}

void TCustomChartElement::SetBrush(const TChartBrush* Value) {
  if (Value) FBrush->Assign(Value);
}

// Like the four setters after it, this takes the field by reference and invalidates the chart only
// when the value differs, so assigning the same value again costs no redraw.
void TCustomChartElement::SetBooleanField(bool& Field, bool Value) {
  if (Field != Value) {
    Field = Value;
    Repaint();
  }
}

void TCustomChartElement::SetColorProperty(TColor& Field, TColor Value) {
  if (Field != Value) {
    Field = Value;
    Repaint();
  }
}

// The comparison is exact, with no tolerance. A NaN differs even from itself, so assigning NaN to
// a field that already holds NaN stores it and repaints again.
void TCustomChartElement::SetDoubleProperty(double& Field, double Value) {
  if (Field != Value) {
    Field = Value;
    Repaint();
  }
}

void TCustomChartElement::SetIntegerProperty(int32_t& Field, int32_t Value) {
  if (Field != Value) {
    Field = Value;
    Repaint();
  }
}

void TCustomChartElement::SetStringProperty(std::string& Field, const std::string& Value) {
  if (Field != Value) {
    Field = Value;
    Repaint();
  }
}

// ============================================================================
// TCustomChartSeries
// ============================================================================

KV_CLASS_IMPL(TCustomChartSeries, TCustomChartElement) {
  c.Property("ShowInLegend", &TCustomChartSeries::GetShowInLegend, &TCustomChartSeries::SetShowInLegend)
      .Default(true);
  c.Property("Title", &TCustomChartSeries::GetTitle, &TCustomChartSeries::SetTitle).Default("");
  c.Property("Identifier", &TCustomChartSeries::Identifier).Default("");
  c.Property("Style", &TCustomChartSeries::GetStyle, &TCustomChartSeries::SetStyle).Default(0);
}

TCustomChartSeries::TCustomChartSeries(TComponent* Owner) : TCustomChartElement(Owner) {}

// A source that is a chart element but not a series skips this block and still has its element
// part copied by the base call. Style and identifier are written directly, without a repaint of
// their own.
void TCustomChartSeries::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TCustomChartSeries*>(Source)) {
    SetShowInLegend(s->FShowInLegend);
    SetTitle(s->FTitle);
    FStyle = s->FStyle;
    Identifier = s->Identifier;
  }
  TCustomChartElement::Assign(Source);
}

// The base setter filters out unchanged values, but the chart event goes out on each call while
// there is a parent chart. The cast passes null when this object is not a TChartSeries.
void TCustomChartSeries::SetActive(bool Value) {
  TCustomChartElement::SetActive(Value);
  if (FParentChart) FParentChart->BroadcastSeriesEvent(dynamic_cast<TChartSeries*>(this), 5);
}

void TCustomChartSeries::SetTitle(const std::string& Value) { SetStringProperty(FTitle, Value); }

void TCustomChartSeries::ChangeView3D(bool Value) {
  if (FParentChart) FParentChart->SetView3D(Value);
}

// The test works both ways: it holds when either class is the other or descends from it. Two
// sibling classes with a common ancestor do not match.
bool TCustomChartSeries::SameClass(const TCustomChartSeries& Other) const {
  return InheritsFrom(Other.ClassType()) || Other.InheritsFrom(ClassType());
}

// ============================================================================
// Marks storage
// ============================================================================

const TSeriesMarkPosition* TSeriesMarksPositions::GetPosition(int32_t Index) const {
  // Null has two sources here: an index outside the list, and a slot inside it that was created as
  // filler and never given a position. Callers must test the result in both cases.
  if (Index < 0 || Index >= Count()) return nullptr;
  return FItems[Index].get();
}

TSeriesMarkPosition* TSeriesMarksPositions::GetPosition(int32_t Index) {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FItems[Index].get();
}

void TSeriesMarksPositions::SetPosition(int32_t Index, const TSeriesMarkPosition& Position) {
  TSeriesMarkPosition* p = EnsurePosition(Index);
  p->IsCustom = true;
  p->Assign(Position);
}

// Grows the list on demand and allocates only the slot asked for. Index 4 on an empty list gives
// five slots, with 0 to 3 null. The list owns the result, and later growth moves the owning
// pointers but not the position itself.
TSeriesMarkPosition* TSeriesMarksPositions::EnsurePosition(int32_t Index) {
  if (Index < 0) BadIndex("Marks Positions", Index, Count());
  if (Index >= Count()) FItems.resize(Index + 1);
  if (!FItems[Index]) FItems[Index] = std::make_unique<TSeriesMarkPosition>();
  return FItems[Index].get();
}

void TSeriesMarksPositions::Add(const TSeriesMarkPosition& Position) {
  FItems.push_back(std::make_unique<TSeriesMarkPosition>(Position));
}

bool TSeriesMarksPositions::HasCustom() const {
  return std::any_of(FItems.begin(), FItems.end(), [](const auto& p) { return p && p->IsCustom; });
}

// An index past the end is ignored on purpose: positions are made on demand, so this list can be
// shorter than the series whose point is being deleted.
void TSeriesMarksPositions::Delete(int32_t Index) {
  if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
}

void TSeriesMarksPositions::DeleteRange(int32_t Start, int32_t Quantity) { EraseClampedRange(FItems, Start, Quantity); }

void TSeriesMarksBase::DeletePoint(int32_t Index) { FPositions.Delete(Index); }

void TSeriesMarksBase::DeletePoints(int32_t Start, int32_t Quantity) { FPositions.DeleteRange(Start, Quantity); }

void TSeriesMarksBase::ClearPoints() { FPositions.Clear(); }

// ============================================================================
// Lists
// ============================================================================

TChartValueList* TChartValueLists::Get(int32_t Index) const {
  if (Index < 0 || Index >= Count()) BadIndex("ValueLists", Index, Count());
  return FItems[Index];
}

// The lists are owned and freed here. They are moved to a local first, so code that runs during
// Free sees an empty FItems. The explicit clear is needed because a moved-from vector is not
// promised to be empty in general.
void TChartValueLists::Clear() {
  auto items = std::move(FItems);
  FItems.clear();
  for (auto* l : items) l->Free();
}

std::string TLabelsList::GetLabel(int32_t Index) const {
  if (Index < 0 || Index >= Count()) return {};
  return FItems[Index];
}

// The list may hold fewer labels than the series has points. Text at index 3 in a list of one
// label grows it to four, with 1 and 2 empty. Empty text does not grow the list, and an existing
// slot is blanked rather than erased so that later labels keep their index.
void TLabelsList::SetLabel(int32_t Index, const std::string& Text) {
  if (Index < 0) BadIndex("Labels", Index, Count());
  if (!Text.empty()) {
    if (Index >= Count()) FItems.resize(Index + 1);
    FItems[Index] = Text;
  } else if (Index < Count()) {
    FItems[Index].clear();
  }
  if (FOwner) FOwner->Repaint();
}

// An unlabelled series stores nothing: empty text into an empty list is dropped. Once a label
// exists, empty text is inserted too, because the labels after it must shift with their points.
// Inserting at 3 into an empty list first pads to three entries and ends with four.
void TLabelsList::InsertLabel(int32_t Index, const std::string& Text) {
  if (Index < 0) BadIndex("Labels", Index, Count());
  if (Text.empty() && FItems.empty()) return;
  if (Index > Count()) FItems.resize(Index);
  FItems.insert(FItems.begin() + Index, Text);
}

void TLabelsList::DeleteLabel(int32_t Index) {
  if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
}

void TLabelsList::DeleteRange(int32_t Start, int32_t Quantity) { EraseClampedRange(FItems, Start, Quantity); }

// Grows to the higher index first, so a point without a stored label can swap with one that has
// it. Negative indexes are not tested here; SwapValueIndex checks both before calling.
void TLabelsList::Exchange(int32_t A, int32_t B) {
  const int32_t hi = std::max(A, B);
  if (hi >= Count()) FItems.resize(hi + 1);
  std::swap(FItems[A], FItems[B]);
}

// Leading empty labels are skipped by InsertLabel and padded back later. Copying {"", "b"} drops
// the first, then index 1 resizes to one entry and inserts "b", giving the same two entries. A
// source with only empty labels yields an empty list.
void TLabelsList::Assign(const TLabelsList& Other) {
  Clear();
  for (int32_t i = 0; i < Other.Count(); ++i) InsertLabel(i, Other.FItems[i]);
}

namespace {

// Drops a list entry when its series is freed.
class TSeriesListWatcher final : public TComponent {
public:
  // Holds a reference to the list's own vector and has no owner, so the series list must free the
  // watcher while that vector still exists.
  explicit TSeriesListWatcher(std::vector<TChartSeries*>& Items) : TComponent(nullptr), FItems(Items) {}
  void Notification(TComponent* Component, TOperation Operation) override {
    TComponent::Notification(Component, Operation);
    // Erases each occurrence, since the same series can be in the list more than once. The cast
    // pointer is only compared, not dereferenced.
    if (Operation == TOperation::opRemove) std::erase(FItems, static_cast<TChartSeries*>(Component));
  }

private:
  std::vector<TChartSeries*>& FItems;
};

}  // namespace

TCustomSeriesList::TCustomSeriesList(TComponent* Owner) : FOwner(Owner), FWatcher(new TSeriesListWatcher(FItems)) {}

// Members are destroyed after this body runs, so FItems is still alive when the watcher that
// refers to it is freed. The series themselves are not owned and stay alive.
TCustomSeriesList::~TCustomSeriesList() { FWatcher->Free(); }

TChartSeries* TCustomSeriesList::GetSeries(int32_t Index) const {
  if (Index < 0 || Index >= Count()) BadIndex("Series", Index, Count());
  return FItems[Index];
}

int32_t TCustomSeriesList::IndexOf(const TChartSeries* Series) const {
  auto it = std::find(FItems.begin(), FItems.end(), Series);
  return it == FItems.end() ? -1 : static_cast<int32_t>(it - FItems.begin());
}

// Null entries are allowed in the list; they just have nothing to watch.
void TCustomSeriesList::Watch(TChartSeries* Series) {
  if (Series) FWatcher->FreeNotification(Series);
}

int32_t TCustomSeriesList::Add(TChartSeries* Series) {
  Watch(Series);
  FItems.push_back(Series);
  return Count() - 1;
}

void TCustomSeriesList::Insert(int32_t Index, TChartSeries* Series) {
  if (Index < 0 || Index > Count()) BadIndex("Series", Index, Count() + 1);
  Watch(Series);
  FItems.insert(FItems.begin() + Index, Series);
}

void TCustomSeriesList::Remove(TChartSeries* Series) {
  const int32_t i = IndexOf(Series);
  if (i >= 0) Delete(i);
}

// A series may be listed twice, so the free notification is withdrawn only when its last entry has
// gone. Dropping it earlier would leave a dangling pointer in the remaining entry once the series
// is freed.
void TCustomSeriesList::Delete(int32_t Index) {
  TChartSeries* s = GetSeries(Index);
  FItems.erase(FItems.begin() + Index);
  if (s && IndexOf(s) < 0) FWatcher->RemoveFreeNotification(s);
}

void TCustomSeriesList::Exchange(int32_t A, int32_t B) {
  // Both calls are made only for their bounds checks, so a bad index throws before the swap.
  GetSeries(A);
  GetSeries(B);
  std::swap(FItems[A], FItems[B]);
}

void TCustomSeriesList::Clear() {
  while (Count() > 0) Delete(Count() - 1);
}

void TCustomSeriesList::Assign(const TCustomSeriesList& Other) {
  // Without this test, assigning a list to itself would clear the very items about to be copied.
  if (&Other == this) return;
  Clear();
  for (auto* s : Other.FItems) Add(s);
}

// An empty list counts as all active. Null entries are not tested for, so this must not be called
// on a list that holds one.
bool TCustomSeriesList::AllActive() const {
  return std::all_of(FItems.begin(), FItems.end(), [](const TChartSeries* s) { return s->GetActive(); });
}

void TCustomSeriesList::SetAllActive(bool Value) {
  // SetActive broadcasts to the chart, and code reacting to that may change this list, so the loop
  // walks a copy.
  const auto items = FItems;
  for (auto* s : items) s->SetActive(Value);
}

TChartSeriesList::TChartSeriesList(TComponent* Chart)
    : TCustomSeriesList(Chart), FGroups(std::make_unique<TSeriesGroups>(Chart)) {}

// The slot is replaced through Delete and Insert rather than overwritten, so that the old series
// stops being watched and the new one starts. The old series is not freed.
void TChartSeriesList::PutSeries(int32_t Index, TChartSeries* Series) {
  GetSeries(Index);
  Delete(Index);
  Insert(Index, Series);
}

void TChartSeriesList::ClearValues() {
  for (int32_t i = 0; i < Count(); ++i) GetSeries(i)->Clear();
}

TSeriesGroup* TChartSeriesList::AddGroup(const std::string& Name) {
  auto* g = static_cast<TSeriesGroup*>(FGroups->Add());
  g->Name = Name;
  return g;
}

// ============================================================================
// TChartSeries: construction
// ============================================================================

KV_CLASS_IMPL(TChartSeries, TCustomChartSeries) {
  c.Property("XValues", &TChartSeries::XValues);
  c.Property("YValues", &TChartSeries::YValues);
  c.Property("ColorEachPoint", &TChartSeries::GetColorEachPoint, &TChartSeries::SetColorEachPoint).Default(false);
  c.Property("ColorSource", &TChartSeries::GetColorSource, &TChartSeries::SetColorSource).Default("");
  c.Property("Cursor", &TChartSeries::Cursor).Default(0);
  c.Property("Depth", &TChartSeries::GetDepth, &TChartSeries::SetDepth).Default(-1);
  // The cast gives null when Init had no marks factory and fell back to a plain TSeriesMarksBase.
  c.Property("Marks", [](const TChartSeries& S) { return dynamic_cast<TSeriesMarks*>(S.Marks()); });
  c.Property("HorizAxis", &TChartSeries::GetHorizAxis, &TChartSeries::SetHorizAxis)
      .Names({"aTopAxis", "aBottomAxis", "aBothHorizAxis", "aCustomHorizAxis"})
      .Default(aBottomAxis);
  c.Property("PercentFormat", &TChartSeries::GetPercentFormat, &TChartSeries::SetPercentFormat)
      .Stored(&TChartSeries::IsPercentFormatStored);
  c.Property("SeriesColor", &TChartSeries::GetRawSeriesColor, &TChartSeries::SetSeriesColor)
      .Kind(TPropKind::pkColor)
      .Stored(&TChartSeries::IsSeriesColorStored);
  c.Property("ValueFormat", &TChartSeries::GetValueFormat, &TChartSeries::SetValueFormat)
      .Stored(&TChartSeries::IsValueFormatStored);
  c.Property("VertAxis", &TChartSeries::GetVertAxis, &TChartSeries::SetVertAxis)
      .Names({"aLeftAxis", "aRightAxis", "aBothVertAxis", "aCustomVertAxis"})
      .Default(aLeftAxis);
  c.Property("XLabelsSource", &TChartSeries::GetXLabelsSource, &TChartSeries::SetXLabelsSource).Default("");
  // A single source is stored by reference (several go by name in "DataSources"), and
  // only one that is stored beside the series, so that a file never names a component
  // it does not hold.
  c.Property(
      "DataSource",
      [](const TChartSeries& S) -> TComponent* {
        TComponent* source = S.DataSources().Count() == 1 ? S.GetDataSource() : nullptr;
        return source && source->Owner() == S.Owner() ? source : nullptr;
      },
      &TChartSeries::SetDataSource);
  c.Property("CustomHorizAxis", &TChartSeries::GetCustomHorizAxisIndex, &TChartSeries::SetCustomHorizAxisIndex)
      .Default(-1);
  c.Property("CustomVertAxis", &TChartSeries::GetCustomVertAxisIndex, &TChartSeries::SetCustomVertAxisIndex)
      .Default(-1);
}

namespace {
// An emptied engine text (after PlotConst::Finalize) still gives a usable default.
std::string TextOr(const ResStrings::TResString& Text, const char* Fallback) {
  std::string text = Text;
  return text.empty() ? Fallback : text;
}
}  // namespace

TChartSeries::TChartSeries(TComponent* Owner)
    : TCustomChartSeries(Owner), FDataSources(this), FLabels(this) {
  FLinkedSeries = std::make_unique<TCustomSeriesList>();
  // X is created before Y, and that order matters: ValueListByName treats the first two entries of
  // FValueLists as these two and searches from the third on.
  FX = new TChartValueList(this, TextOr(PlotConst::MsgValuesX, "X"));
  // With X ascending, a new point can land in the middle, so the index for all the parallel stores
  // has to come from the X list.
  FX->SetOrder(loAscending);
  FY = new TChartValueList(this, TextOr(PlotConst::MsgValuesY, "Y"));
  FNotMandatory = FX;
  FMandatory = FY;
  FValueFormat = TextOr(PlotConst::MsgDefValueFormat, "#,##0.###");
  FPercentFormat = TextOr(PlotConst::MsgDefPercentFormat, "##0.## %");
}

void TChartSeries::Init() {
  TCustomChartSeries::Init();
  // Uses the marks factory when one is installed and a basic marks object otherwise. The marks are
  // released through FreeMarks in the destructor, but much of the code still tests FMarks because
  // it is not set until this point.
  FMarks = PlotEngine::CreateSeriesMarks ? PlotEngine::CreateSeriesMarks(this) : new TSeriesMarksBase(this);
}

// Links are cut in both directions while the object is still whole: first the function, then the
// sources, then the dependants. Only after that are the points cleared, so the clear event raised
// by Clear finds no dependant and no function left to call.
void TChartSeries::BeforeDestruction() {
  Destroying();
  if (FFunction) {
    TPlotFunction* f = FFunction;
    // Both ends of the link are cleared before Free, so neither the function nor a removal notice
    // can reach back through it.
    FFunction = nullptr;
    f->FParent = nullptr;
    f->Free();
  }
  UnlinkFromSources();
  // A data-source component owned by this series goes with it.
  if (TComponent* ds = GetDataSource(); ds && ds->Owner() == this) {
    // Emptied before the source is freed, so the removal notice finds no entry in Notification and
    // does not start a RemoveDataSource in the middle of teardown.
    FDataSources.FItems.clear();
    ds->Free();
  }
  for (auto* c : FDataSources.FItems) RemoveFreeNotification(c);
  FDataSources.FItems.clear();
  // Dependants lose this series as a source.
  while (FLinkedSeries->Count() > 0) {
    TChartSeries* d = FLinkedSeries->GetSeries(FLinkedSeries->Count() - 1);
    // The entry is removed before the dependant is called, so the loop shrinks on each pass
    // whatever RemoveSourceSeries does.
    FLinkedSeries->Delete(FLinkedSeries->Count() - 1);
    d->RemoveSourceSeries(this);
  }
  Clear();
  TCustomChartSeries::BeforeDestruction();
}

TChartSeries::~TChartSeries() {
  if (FMarks) FMarks->FreeMarks();
}

// ============================================================================
// Points
// ============================================================================

void TChartSeries::CheckPointIndex(int32_t Index, const char* Operation) const {
  if (Index < 0 || Index >= Count()) BadIndex(Operation, Index, Count());
}

// X and Y are staged in TempValue, as are the values of extra lists, which must be set before the
// call. OnBeforeAdd can then refuse the point, giving -1 with nothing stored. The X list picks the
// index and every other store inserts there: with X values 1, 3, 5 in ascending order, adding 4
// gives index 2 for Y, colour and label too.
int32_t TChartSeries::AppendPoint(double X, double Y, const std::string& Label, TColor Colour) {
  FX->TempValue = X;
  FY->TempValue = Y;
  if (OnBeforeAdd && !OnBeforeAdd(this)) return -1;
  const int32_t index = FX->AddTempValue();
  for (int32_t i = 0; i < FValueLists.Count(); ++i) {
    TChartValueList* l = FValueLists.Get(i);
    if (l != FX) l->InsertChartValue(index, l->TempValue);
  }
  if (FHasColors) {
    FColors.insert(FColors.begin() + index, Colour);
  } else if (Colour != clDefault) {
    // Colours are stored only once some point has its own. Count() already includes the new point,
    // so the assign makes its slot and no insert is needed: a coloured third point landing last
    // gives two clDefault entries and then its colour.
    FColors.assign(Count(), clDefault);
    FColors[index] = Colour;
    FHasColors = true;
  }
  // Once any label exists, an empty one must be inserted as well, or the labels of later points
  // would slide onto the wrong points.
  if (!Label.empty() || FLabels.Count() > 0) FLabels.InsertLabel(index, Label);
  // During an update the after-add event, the notice to dependants and the repaint are all
  // skipped. EndUpdate later refreshes the dependants as a whole, but does not raise OnAfterAdd
  // for the points added meanwhile.
  if (FUpdateCount == 0) AddedValue(this, index);
  return index;
}

// Adds many points at once by letting Fill write straight into the lists. Columns follow the order
// of FValueLists, and the pointers hold only until a list is resized, so Fill must write its Added
// entries and not add or delete points. A false result means that no points were added.
bool TChartSeries::AppendPointsInXOrder(int32_t Added,
                                        const std::function<void(double* const* Columns, TColor* Colours)>& Fill) {
  const int32_t first = Count();
  // OnBeforeAdd may refuse single points, which a bulk append cannot honour, so its presence rules
  // this path out. The limit is tested by subtraction because first + Added could overflow: with
  // 2147483000 points only 647 more fit.
  if (OnBeforeAdd || Added < 0 || Added > std::numeric_limits<int32_t>::max() - first) return false;
  if (Added == 0) return true;
  const int32_t lists = FValueLists.Count();
  std::vector<TChartValueList*> list(static_cast<size_t>(lists));
  std::vector<double*> columns(static_cast<size_t>(lists));
  for (int32_t i = 0; i < lists; ++i) {
    TChartValueList* l = list[size_t(i)] = FValueLists.Get(i);
    // New rows start out with the list's TempValue, so a column that Fill leaves alone still holds
    // a defined value.
    columns[size_t(i)] = l->AppendValues(Added, l->TempValue);
  }
  // Without point colours so far, the colours are kept only when one of the
  // new points has a colour of its own.
  const bool hadColours = FHasColors;
  if (!hadColours) FColors.assign(size_t(first), clDefault);
  FColors.resize(size_t(first) + size_t(Added), clDefault);
  Fill(columns.data(), FColors.data() + first);
  // Every point must land after the one before: an ascending X list takes X
  // values that never go down, a descending one values that never go up.
  const TChartListOrder order = FX->GetOrder();
  const double* x = FX->Values().data();
  bool inOrder = true;
  // Starts at the first new point and compares it with the last old one; with no old points it
  // starts at 1, as index 0 has no predecessor. If the last X is 5 and the new ones are 4 and 6,
  // then 4 < 5 fails an ascending list. Equal values pass, and a list without an order accepts any
  // sequence.
  for (int32_t at = std::max(first, 1); at < first + Added && inOrder; ++at)
    inOrder = !((order == loAscending && x[at] < x[at - 1]) || (order == loDescending && x[at] > x[at - 1]));
  if (!inOrder) {
    // Rolls each list back to its old length. The colours go back to their old length too, or to
    // none if the series had none, so that FColors keeps matching FHasColors.
    for (TChartValueList* l : list) l->SetCount(first);
    FColors.resize(hadColours ? size_t(first) : 0);
    return false;
  }
  const bool anyColour =
      std::any_of(FColors.begin() + first, FColors.end(), [](TColor Colour) { return Colour != clDefault; });
  if (hadColours || anyColour) FHasColors = true;
  else FColors.clear();
  if (FLabels.Count() > 0)
    for (int32_t k = 0; k < Added; ++k) FLabels.InsertLabel(first + k, {});
  // Events are raised only after all the points are stored, so a handler called for the first new
  // index already sees the whole batch. That differs from adding the points one at a time.
  if (FUpdateCount == 0)
    for (int32_t k = 0; k < Added; ++k) AddedValue(this, first + k);
  return true;
}

int32_t TChartSeries::Add(double Value, const std::string& Label, TColor Colour) {
  // The missing coordinate is the current number of points: the fourth Add(7) stores X = 3, Y = 7.
  // If X is ascending and existing values are larger, that point sorts in before them, so use the
  // returned index instead of assuming the last one.
  if (FYMandatory) return AppendPoint(FX->Count(), Value, Label, Colour);
  return AppendPoint(Value, FY->Count(), Label, Colour);
}

// A null point holds a real 0 and is marked only by the colour clNone. As that differs from
// clDefault, the first null point makes the series start storing point colours.
int32_t TChartSeries::AddNull(const std::string& Label) { return Add(0, Label, clNone); }

int32_t TChartSeries::AddNullXY(double X, double Y, const std::string& Label) {
  return AppendPoint(X, Y, Label, clNone);
}

void TChartSeries::AddedValue(TChartSeries* Sender, int32_t Index) {
  if (OnAfterAdd) OnAfterAdd(Sender, Index);
  NotifyValue(1, Index);
  if (FActive) Repaint();
}

// Every parallel store must lose the same index, or values, colours, labels and marks would no
// longer belong together. Dependants are told last, when this series is already consistent,
// because they may read it in response.
void TChartSeries::Delete(int32_t Index) {
  if (Index < 0 || Index >= Count())
    throw ChartException(Format(PlotConst::MsgSeriesDelete, {Index, Count() - 1}));
  for (int32_t i = 0; i < FValueLists.Count(); ++i) FValueLists.Get(i)->Delete(Index);
  if (FHasColors) FColors.erase(FColors.begin() + Index);
  FLabels.DeleteLabel(Index);
  if (FMarks) FMarks->DeletePoint(Index);
  NotifyValue(2, Index);
  if (FActive) Repaint();
}

void TChartSeries::DeleteRange(int32_t Start, int32_t Quantity, bool RemoveGap) {
  // Checked before anything changes: a bad range leaves the series as it was.
  if (Quantity <= 0) throw ChartException("Quantity of data points to delete must be greater than zero.");
  if (Start < 0) BadIndex("Series DeleteRange", Start, Count());
  // The sum is done in 64 bits, so a huge Quantity cannot wrap round and pass. With 5 points,
  // start 2 and quantity 3 give a last index of 4, which is accepted; quantity 4 gives 5 and
  // throws.
  if (static_cast<int64_t>(Start) + Quantity - 1 >= Count())
    throw ChartException("Quantity of data to delete must be less than Count.");
  for (int32_t i = 0; i < FValueLists.Count(); ++i) FValueLists.Get(i)->DeleteRange(Start, Quantity);
  if (FHasColors && Start < static_cast<int32_t>(FColors.size())) {
    FColors.erase(FColors.begin() + Start,
                  FColors.begin() + std::min<size_t>(FColors.size(), static_cast<size_t>(Start) + Quantity));
    if (FColors.empty()) ClearPointColors();
  }
  FLabels.DeleteRange(Start, Quantity);
  if (FMarks) FMarks->DeletePoints(Start, Quantity);
  // Index -1 stands for a range, which makes dependants refill completely instead of deleting a
  // single point.
  NotifyValue(2, -1);
  if (FActive) Repaint();
  if (RemoveGap) FNotMandatory->FillSequence();
}

// Empties the stores without raising events or repainting; Clear adds those steps around it.
void TChartSeries::ClearValueLists() {
  for (int32_t i = 0; i < FValueLists.Count(); ++i) FValueLists.Get(i)->ClearValues();
  ClearPointColors();
  FLabels.Clear();
  if (FMarks) FMarks->ClearPoints();
}

void TChartSeries::Clear() {
  FirstValueIndex = -1;
  LastValueIndex = -1;
  ClearValueLists();
  if (OnClearValues) OnClearValues(this);
  // Sent once the stores are empty, so a dependant or handler that looks at this series sees no
  // points.
  NotifyValue(0, 0);
  if (FFunction) FFunction->Clear();
  if (FActive && FParentChart && !FParentChart->IsChartDestroying()) Repaint();
}

void TChartSeries::SetXValue(int32_t Index, double Value) {
  CheckPointIndex(Index, "Series SetXValue");
  // Direct store: no value event (the contour view and drag tools rely on it).
  FX->StoreValue(Index, Value);
  // The direct store bypasses the normal update, so the list's statistics have to be recomputed
  // before the repaint.
  FX->RecalcStats();
  Repaint();
}

void TChartSeries::SetYValue(int32_t Index, double Value) {
  CheckPointIndex(Index, "Series SetYValue");
  // Direct store: no value event, as for X.
  FY->StoreValue(Index, Value);
  FY->RecalcStats();
  Repaint();
}

// Swaps whole points across all stores but does not notify dependants or repaint; that is left to
// the caller.
void TChartSeries::SwapValueIndex(int32_t A, int32_t B) {
  CheckPointIndex(A, "Series SwapValueIndex");
  CheckPointIndex(B, "Series SwapValueIndex");
  for (int32_t i = 0; i < FValueLists.Count(); ++i) FValueLists.Get(i)->Exchange(A, B);
  if (FHasColors) std::swap(FColors[A], FColors[B]);
  if (FLabels.Count() > 0) FLabels.Exchange(A, B);
}

void TChartSeries::SortByMandatory() {
  if (FMandatory->GetOrder() != loNone) FMandatory->Sort();
  // The other coordinate is renumbered only when it is not read from a named source, whose values
  // must survive the sort. This happens even when the mandatory list has no order and no sort took
  // place.
  if (FNotMandatory->GetValueSource().empty()) FNotMandatory->FillSequence();
  Repaint();
}

// Searches only the extra lists, after X and Y, and falls back to Y when nothing matches. The
// result is therefore not null, but an unknown name, or the name of the X list, gives Y without an
// error.
TChartValueList* TChartSeries::ValueListByName(const std::string& Name) const {
  for (int32_t i = 2; i < FValueLists.Count(); ++i)
    if (SameText(FValueLists.Get(i)->GetName(), Name)) return FValueLists.Get(i);
  return FY;
}

void TChartSeries::AssignValueList(TChartValueList* Target, const TChartValueList* Source) {
  Target->Assign(Source);
  Repaint();
}

void TChartSeries::SetXValues(const TChartValueList* List) {
  AssignValueList(FX, List);
}

void TChartSeries::SetYValues(const TChartValueList* List) {
  AssignValueList(FY, List);
}

// A foreign list is refused because adding and deleting points maintain only the series' own
// lists. FYMandatory is kept in step here, as Add reads it to decide whether its single value is
// the Y or the X.
void TChartSeries::MakeMandatory(TChartValueList* List) {
  bool own = false;
  for (int32_t i = 0; i < FValueLists.Count(); ++i) own = own || FValueLists.Get(i) == List;
  if (!own)
    throw ChartException(Format("%s: the mandatory value list must be one of the series' own lists.",
                                {GetName()}));
  FMandatory = List;
  FNotMandatory = List == FX ? FY : FX;
  FYMandatory = List == FY;
}

// ============================================================================
// Labels and colours
// ============================================================================

std::string TChartSeries::GetLabel(int32_t Index) const {
  CheckPointIndex(Index, "Series Labels");
  return FLabels.GetLabel(Index);
}

void TChartSeries::SetLabel(int32_t Index, const std::string& Text) {
  CheckPointIndex(Index, "Series Labels");
  FLabels.SetLabel(Index, Text);
}

void TChartSeries::SetSeriesColor(TColor Value) {
  // While the colour is still automatic, assigning the remembered automatic colour changes
  // nothing, so the series does not turn it into an explicit colour.
  if (FSeriesColor == clDefault && Value == FRememberedColor) return;
  SetColorProperty(FSeriesColor, Value);
  FRememberedColor = FSeriesColor;
  ColorChanged();
}

// Remembering the value first makes the early return in SetSeriesColor apply. A series still at
// clDefault that is given red keeps clDefault and only remembers red, while a series with an
// explicit colour is really changed to red.
void TChartSeries::SetDefaultColor(TColor Value) {
  FRememberedColor = Value;
  SetSeriesColor(Value);
}

void TChartSeries::ColorChanged() {
  if (FParentChart) FParentChart->BroadcastSeriesEvent(this, 3);
}

// Tolerates any index and returns clDefault when nothing is stored, which callers read as no
// colour of the point's own.
TColor TChartSeries::GetStoredColor(int32_t Index) const {
  if (!FHasColors || Index < 0 || Index >= static_cast<int32_t>(FColors.size())) return clDefault;
  return FColors[Index];
}

// The point's own colour wins, then the palette colour for its index if ColorEachPoint is on, then
// the series colour. A null point returns clNone, so callers must expect that value. Without a
// chart the shared palette is used.
TColor TChartSeries::ValueColor(int32_t Index) const {
  const TColor c = GetStoredColor(Index);
  if (c != clDefault) return c;
  if (FColorEachPoint)
    return FParentChart ? FParentChart->GetDefaultColor(Index) : PlotProcs::GetDefaultColor(Index);
  return GetSeriesColor();
}

void TChartSeries::SetPointColor(int32_t Index, TColor Colour) {
  CheckPointIndex(Index, "Series SetPointColor");
  if (!FHasColors) {
    // With no colours stored, each point already counts as clDefault, so there is nothing to
    // allocate or repaint.
    if (Colour == clDefault) return;
    FColors.assign(Count(), clDefault);
    FHasColors = true;
  }
  FColors[Index] = Colour;
  Repaint();
}

bool TChartSeries::IsValueFormatStored() const { return FValueFormat != PlotConst::MsgDefValueFormat; }

bool TChartSeries::IsPercentFormatStored() const { return FPercentFormat != PlotConst::MsgDefPercentFormat; }

void TChartSeries::SetMarks(const TSeriesMarksBase* Value) {
  // Settings are copied into the series' own marks object; the pointer is not taken over. Passing
  // the series its own marks does nothing.
  if (Value && FMarks && Value != FMarks) FMarks->AssignMarks(*Value);
}

void TChartSeries::SetColorSource(const std::string& Value) {
  if (FColorSource != Value) {
    FColorSource = Value;
    CheckDataSource();
  }
}

void TChartSeries::SetXLabelsSource(const std::string& Value) {
  if (FXLabelsSource != Value) {
    FXLabelsSource = Value;
    CheckDataSource();
  }
}

void TChartSeries::SetTitle(const std::string& Value) {
  TCustomChartSeries::SetTitle(Value);
  if (FParentChart) FParentChart->BroadcastSeriesEvent(this, 2);
}

// ============================================================================
// Notifications
// ============================================================================

void TChartSeries::EndUpdate() {
  // Only the outermost EndUpdate triggers the refresh: with the count at 2 the first call leaves 1
  // and the second refreshes. A surplus call is ignored instead of driving the count below zero.
  if (FUpdateCount > 0 && --FUpdateCount == 0) RefreshSeries();
}

void TChartSeries::RefreshSeries() {
  NotifyValue(3, 0);
  if (FParentChart) FParentChart->BroadcastSeriesEvent(this, 6);
}

// Event codes as handled below: 0 cleared, 1 point added, 2 point or range deleted, 3 full
// refresh, 4 values modified. RecalcOptions of each dependant filters all of them except 3, which
// makes every dependant refill. Nothing is sent during an update.
void TChartSeries::NotifyValue(int32_t Event, int32_t Index) {
  if (FUpdateCount > 0) return;
  // A dependant may leave the list while it refills, so walk a copy and skip
  // the ones that left.
  std::vector<TChartSeries*> deps;
  for (int32_t i = 0; i < FLinkedSeries->Count(); ++i) deps.push_back(FLinkedSeries->GetSeries(i));
  for (TChartSeries* s : deps) {
    // Compares the pointer only, before any use. A dependant freed during this walk has been
    // dropped from FLinkedSeries by its watcher, so its stale copy is skipped here.
    if (FLinkedSeries->IndexOf(s) < 0) continue;
    switch (Event) {
      case 0:
        if (s->RecalcOptions & rOnClear) s->Clear();
        break;
      case 1:
        // Passing on single points applies only to dependants without a function, since a
        // function's results need not match the source points one for one.
        if ((s->RecalcOptions & rOnInsert) && !s->FFunction) s->AddSourcePoint(this, Index);
        break;
      case 2:
        if ((s->RecalcOptions & rOnDelete) && !s->FFunction) {
          // Index -1 means a range went: the dependant refills from its source.
          if (Index < 0)
            s->AddValues(this);
          else if (Index < s->Count())
            s->DeleteSourcePoint(this, Index);
        }
        break;
      case 3:
        s->AddValues(this);
        break;
      case 4:
        if (s->RecalcOptions & rOnModify) s->AddValues(this);
        break;
      default:
        break;
    }
  }
}

// Refilling goes through the chart, so it does not happen during an update or before the series
// has a chart. AddedToChart calls this again for the second case.
void TChartSeries::CheckDataSource() {
  if (FUpdateCount == 0 && FParentChart) FParentChart->RefreshSeriesData(this);
}

// ============================================================================
// Axis binding
// ============================================================================

void TChartSeries::ResolveAxes() {
  if (!FParentChart) {
    FHorizAxisRef = FVertAxisRef = nullptr;
    return;
  }
  // aBothHorizAxis has no branch of its own and resolves to the bottom axis; AssociatedToAxis
  // handles the "both" case separately. Custom without an axis also gives bottom, so inside a
  // chart an incomplete setting still has a fallback. The vertical side works the same way with
  // left as the fallback.
  if (FHorizAxis == aTopAxis)
    FHorizAxisRef = FParentChart->GetTopAxis();
  else if (FHorizAxis == aCustomHorizAxis && FCustomHorizAxis)
    FHorizAxisRef = FCustomHorizAxis;
  else
    FHorizAxisRef = FParentChart->GetBottomAxis();
  if (FVertAxis == aRightAxis)
    FVertAxisRef = FParentChart->GetRightAxis();
  else if (FVertAxis == aCustomVertAxis && FCustomVertAxis)
    FVertAxisRef = FCustomVertAxis;
  else
    FVertAxisRef = FParentChart->GetLeftAxis();
}

void TChartSeries::SetHorizAxis(THorizAxis Value) {
  if (FHorizAxis == Value) return;
  FHorizAxis = Value;
  // While loading, the custom axis is kept, so that the result does not hang on which of the two
  // properties is read first.
  if (!IsLoading() && Value != aCustomHorizAxis) FCustomHorizAxis = nullptr;
  ResolveAxes();
  Repaint();
}

void TChartSeries::SetVertAxis(TVertAxis Value) {
  if (FVertAxis == Value) return;
  FVertAxis = Value;
  if (!IsLoading() && Value != aCustomVertAxis) FCustomVertAxis = nullptr;
  ResolveAxes();
  Repaint();
}

// Sets pointer and axis kind together so they cannot disagree; null returns the series to the
// bottom axis. The caller keeps the axis alive, and AxisFreed must be called before it goes.
void TChartSeries::SetCustomHorizAxis(TChartAxis* Axis) {
  FCustomHorizAxis = Axis;
  FHorizAxis = Axis ? aCustomHorizAxis : aBottomAxis;
  ResolveAxes();
  Repaint();
}

void TChartSeries::SetCustomVertAxis(TChartAxis* Axis) {
  FCustomVertAxis = Axis;
  FVertAxis = Axis ? aCustomVertAxis : aLeftAxis;
  ResolveAxes();
  Repaint();
}

int32_t TChartSeries::GetCustomHorizAxisIndex() const {
  return FCustomHorizAxis && FParentChart ? FParentChart->CustomAxisIndex(FCustomHorizAxis) : -1;
}

int32_t TChartSeries::GetCustomVertAxisIndex() const {
  return FCustomVertAxis && FParentChart ? FParentChart->CustomAxisIndex(FCustomVertAxis) : -1;
}

void TChartSeries::SetCustomHorizAxisIndex(int32_t Index) {
  // A negative index means no custom axis and is valid without a chart, as it needs no lookup.
  // Only a real index requires the chart that holds the custom axes.
  if (Index >= 0 && !FParentChart) throw ChartException(PlotConst::MsgNoParentChart);
  SetCustomHorizAxis(Index < 0 ? nullptr : FParentChart->CustomAxisAt(Index));
}

void TChartSeries::SetCustomVertAxisIndex(int32_t Index) {
  if (Index >= 0 && !FParentChart) throw ChartException(PlotConst::MsgNoParentChart);
  SetCustomVertAxis(Index < 0 ? nullptr : FParentChart->CustomAxisAt(Index));
}

// The custom links go first, since clearing them resolves the axes again and may already replace
// the references. The last two tests catch a reference that still points to the axis, such as a
// standard axis being freed.
void TChartSeries::AxisFreed(const TChartAxis* Axis) {
  if (!Axis) return;
  if (FCustomHorizAxis == Axis) SetCustomHorizAxis(nullptr);
  if (FCustomVertAxis == Axis) SetCustomVertAxis(nullptr);
  if (FHorizAxisRef == Axis) FHorizAxisRef = nullptr;
  if (FVertAxisRef == Axis) FVertAxisRef = nullptr;
}

// With a "both" setting, any axis of that direction matches, custom ones included, and not just
// the resolved reference. A series that uses no axes matches none.
bool TChartSeries::AssociatedToAxis(const TChartAxis* Axis) const {
  if (!UseAxis() || !Axis) return false;
  if (Axis->GetHorizontal()) return FHorizAxis == aBothHorizAxis || Axis == FHorizAxisRef;
  return FVertAxis == aBothVertAxis || Axis == FVertAxisRef;
}

TChartValueList* TChartSeries::ValueListForAxis(const TChartAxis* Axis) const {
  if (!AssociatedToAxis(Axis)) return nullptr;
  return Axis->GetHorizontal() ? FX : FY;
}

// ============================================================================
// Chart membership
// ============================================================================

void TChartSeries::SetParentChart(TSeriesChart* Value) {
  // Stops a repeated call from removing and re-adding the series.
  if (FParentChart == Value) return;
  // The old chart is asked to remove the series while FParentChart still points to it, because
  // RemovedFromChart needs that link to restore the cursor. The new link is set before
  // InternalAddSeries, as AddedToChart reads the chart for colour and axes.
  if (FParentChart) FParentChart->RemoveSeries(this);
  FParentChart = Value;
  if (FMarks) FMarks->SetParentChart(Value);
  if (Value) Value->InternalAddSeries(this);
}

void TChartSeries::AddedToChart() {
  if (FSeriesColor == clDefault && FParentChart) {
    SetDefaultColor(FParentChart->FreeSeriesColor(true, this));
    // Needed here because SetDefaultColor returns early for a series still at clDefault and so
    // does not announce the new automatic colour itself.
    ColorChanged();
  }
  ResolveAxes();
  CheckDataSource();
}

void TChartSeries::RemovedFromChart() {
  if (FParentChart) {
    // The cursor is reset only if the chart is showing this series' own one right now; a cursor
    // set by something else is left alone.
    if (Cursor != crDefault && FParentChart->GetChartCursor() == Cursor)
      FParentChart->SetChartCursor(FParentChart->GetOriginalCursor());
  }
  UnlinkFromSources();
  FHorizAxisRef = FVertAxisRef = nullptr;
  TCustomChartSeries::RemovedFromChart();
}

void TChartSeries::Notification(TComponent* Component, TOperation Operation) {
  TCustomChartSeries::Notification(Component, Operation);
  if (Operation != TOperation::opRemove || Component == this) return;
  // The function is already on its way out, so the pointer is only dropped and not freed again.
  if (FFunction && Component == FFunction) FFunction = nullptr;
  if (FDataSources.IndexOf(Component) >= 0) {
    // While this series goes too, the entry is only dropped.
    if (Component == GetDataSource() && !IsDestroying())
      RemoveDataSource(Component);
    else
      std::erase(FDataSources.FItems, Component);
  }
}

void TChartSeries::SetFunction(TPlotFunction* Value) {
  if (FFunction == Value) return;
  if (FFunction) {
    TPlotFunction* old = FFunction;
    // Cleared before the old function is freed, so the removal notice in Notification finds no
    // match. The series owns its function: replacing it, or setting null, frees the old one.
    FFunction = nullptr;
    old->FParent = nullptr;
    old->Free();
  }
  FFunction = Value;
  if (Value) {
    // A function belongs to one series at a time. Taking it from another series detaches it there
    // without freeing it, and also ends that series' removal notice for it.
    if (Value->FParent && Value->FParent != this) Value->FParent->DetachFunction(Value);
    Value->FParent = this;
    FreeNotification(Value);
  }
  ManualData = false;
  // Runs last, when both links are in place, so a refill already works with the new function.
  CheckDataSource();
}

void TChartSeries::DetachFunction(TPlotFunction* Value) {
  if (FFunction == Value) {
    FFunction = nullptr;
    if (Value) RemoveFreeNotification(Value);
  }
}

std::vector<TComponent*> TChartSeries::GetChildren() const {
  std::vector<TComponent*> children;
  if (FFunction) children.push_back(FFunction);
  return children;
}

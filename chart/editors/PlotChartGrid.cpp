// The chart data grid and its navigator.
#include "chart/editors/PlotChartGrid.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "chart/engine/Chart.h"
#include "chart/engine/PlotCanvas.h"
#include "chart/series/PlotSurfa.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A series title on one line: line and column separators become blanks.
std::string OneLineTitle(const TChartSeries* S) {
  std::string T = PlotEngine::SeriesTitleOrName(S);
  std::replace(T.begin(), T.end(), '\r', ' ');
  std::replace(T.begin(), T.end(), '\x06', ' ');
  return T;
}

// A function counts as a source as well as a data source. Null gives false, so the series of a
// column that has none can be passed in.
bool HasDataSource(const TChartSeries* S) { return S && (S->GetDataSource() || S->GetFunction()); }

// Typed text as a value of a list: a finite number, or a date and time for
// date-time lists; false when it is neither.
bool TextToValue(const std::string& Text, bool DateTime, double& Value) {
  // A date-time list tries a date and time first and then falls through to a plain number, so it
  // takes both. Value is written only on success.
  if (DateTime) {
    TDateTime D = 0;
    if (SysUtils::TryStrToDateTime(Text, D, FormatSettings) && std::isfinite(D)) {
      Value = D;
      return true;
    }
  }
  double V = 0;
  if (!SysUtils::TryFieldToFloat(Text, V) || !std::isfinite(V)) return false;
  Value = V;
  return true;
}

}  // namespace

// A grid over the value lists of one series or of a chart's series. RecalcDimensions rebuilds
// FColumns, which maps a grid column to a series and a list index; drawing, reading and storing
// cells look columns up there, so a change of the shown lists or counts must be followed by it. An
// edit starts in GetEditText, which remembers the old content, passes through StoreText, which
// writes the series, and closes in EndEditing. Chart changes return through PlotEvent, and the
// navigator hears of changes through NavigatorChanged and NavigatorSelected.
KV_CLASS_IMPL(TCustomChartGrid, TCustomGrid) {}
KV_CLASS_IMPL(TChartGrid, TCustomChartGrid) {
  c.Property("ShowLabels", &TChartGrid::GetShowLabels, &TChartGrid::SetShowLabels).Default(true);
  c.Property("ShowColors", &TChartGrid::GetShowColors, &TChartGrid::SetShowColors).Default(false);
  c.Property("ShowXValues", &TChartGrid::GetShowXValues, &TChartGrid::SetShowXValues)
      .Names({"cgsAuto", "cgsNo", "cgsYes"})
      .Default(cgsAuto);
}
// Turns button clicks into calls of the attached grid and works out the enabled buttons afresh
// from the grid's state at every notice from it.
KV_CLASS_IMPL(TChartGridNavigator, TCustomPlotNavigator) {}

TCustomChartGrid::TCustomChartGrid(TComponent* Owner) : TCustomGrid(Owner) {
  SetGridLineWidth(1);
  SetDefaultRowHeight(16);
  // Column 0 is the fixed one; it shows the point numbers, or the Z values in the XYZ view.
  SetFixedCols(1);
  SetOptions(TGridOptions{goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected, goRowSizing, goColSizing,
                          goEditing, goTabs, goThumbTracking});
  RecalcDimensions();
}

TCustomChartGrid::~TCustomChartGrid() = default;

// The grid leaves the chart's listeners before it is torn down, so that the chart is not left with
// a dead listener.
void TCustomChartGrid::BeforeDestruction() {
  if (TCustomAxisPanel* C = FListened.Get()) C->RemoveListener(this);
  FListened.Reset();
  TCustomGrid::BeforeDestruction();
}

void TCustomChartGrid::Loaded() {
  TCustomGrid::Loaded();
  SetRowHeights(0, 20);
}

// ---------------------------------------------------------------- properties

void TCustomChartGrid::ListenTo(TCustomAxisPanel* Chart) {
  // Holds one registration at a time: the same chart is not added twice, and the former one is
  // left before the new one is joined. Null only leaves.
  if (FListened.Get() == Chart) return;
  if (TCustomAxisPanel* Old = FListened.Get()) Old->RemoveListener(this);
  FListened = Chart;
  if (Chart) Chart->AddListener(this);
}

// Chart and series exclude each other. An FSeries left in place would win in ShownSeries and hide
// the chart, so it is reset here.
void TCustomChartGrid::SetChart(TCustomAxisPanel* Value) {
  FChart = Value;
  FSeries.Reset();
  ListenTo(Value);
  RecalcDimensions();
  MoveColRow(GetColCount() > 1 ? 1 : 0, FirstRow(), true, true);
}

void TCustomChartGrid::SetSeries(TChartSeries* Value) {
  FSeries = Value;
  FChart.Reset();
  // The grid listens to the series' parent chart but leaves FChart empty; a series without a chart
  // is shown without change events.
  ListenTo(Value ? dynamic_cast<TCustomAxisPanel*>(Value->GetParentChart()) : nullptr);
  RecalcDimensions();
  MoveColRow(GetColCount() > 1 ? 1 : 0, FirstRow(), true, true);
}

void TCustomChartGrid::SetShowLabels(bool Value) {
  if (Value == FShowLabels) return;
  FShowLabels = Value;
  RecalcDimensions();
}

void TCustomChartGrid::SetShowColors(bool Value) {
  if (Value == FShowColors) return;
  FShowColors = Value;
  RecalcDimensions();
}

void TCustomChartGrid::SetShowXValues(TChartGridShow Value) {
  if (Value == FShowXValues) return;
  FShowXValues = Value;
  RecalcDimensions();
}

void TCustomChartGrid::SetShowValueNames(bool Value) {
  if (Value == FShowValueNames) return;
  FShowValueNames = Value;
  RecalcDimensions();
  // FirstRow may have grown, which would leave the cursor in a header row.
  if (GetRow() < FirstRow()) SetRow(FirstRow());
}

void TCustomChartGrid::SetXYZView(bool Value) {
  if (Value == FXYZView) return;
  FXYZView = Value;
  RecalcDimensions();
}

// The single series wins over the chart, and with neither the list is empty. FXShown uses the same
// order, so an index into this list is valid there after a normal layout.
std::vector<TChartSeries*> TCustomChartGrid::ShownSeries() const {
  std::vector<TChartSeries*> Out;
  if (TChartSeries* S = FSeries.Get()) {
    Out.push_back(S);
  } else if (TCustomAxisPanel* C = FChart.Get()) {
    for (int32_t i = 0; i < C->SeriesCount(); ++i) Out.push_back(C->GetSeries(i));
  }
  return Out;
}

// Gives -1 when there is no such column, as in the XYZ view. The text column comes first, so the
// colours are in column 2 with labels and in column 1 without.
int32_t TCustomChartGrid::ColorsColumn() const {
  if (!FShowColors || FXYZView) return -1;
  return FShowLabels ? 2 : 1;
}

// The grid keeps at least two columns even when FColumns has one entry, so an index beyond the
// table is normal and gives an empty record; callers test its Series.
TCustomChartGrid::TColumnInfo TCustomChartGrid::ColumnInfo(int32_t ACol) const {
  return ACol >= 0 && ACol < static_cast<int32_t>(FColumns.size()) ? FColumns[static_cast<size_t>(ACol)]
                                                                     : TColumnInfo{};
}

// ---------------------------------------------------------------- layout

void TCustomChartGrid::RecalcDimensions() {
  // Changing the counts and the cursor can lead back here, so a nested call during a layout is
  // ignored.
  if (FInLayout) return;
  FInLayout = true;
  if (FXYZView)
    LayoutXYZ();
  else
    LayoutNormal();
  FInLayout = false;
  // Column 0 is fixed, so the cursor moves off it.
  if (GetCol() == 0 && GetColCount() > 1) SetCol(1);
  Invalidate();
  Notify();
}

// The columns are the point number, text and colours if shown, and then for each series its X list
// if shown, its mandatory list and its other lists. With labels on and colours off, a first series
// with X and Y gets column 2 for X and column 3 for Y.
void TCustomChartGrid::LayoutNormal() {
  const int32_t F = FirstRow();
  const std::vector<TChartSeries*> Shown = ShownSeries();
  FColumns.assign(1, TColumnInfo{});
  if (FShowLabels) FColumns.push_back({});
  if (FShowColors) FColumns.push_back({});
  FXShown.assign(Shown.size(), false);
  int32_t MaxCount = 0;
  for (size_t i = 0; i < Shown.size(); ++i) {
    TChartSeries* S = Shown[i];
    MaxCount = std::max(MaxCount, S->Count());
    // In cgsAuto a series shows its X column only if it has X values of its own. DeleteRow reads
    // the same flag.
    FXShown[i] = FShowXValues == cgsYes || (FShowXValues == cgsAuto && PlotEngine::SeriesHasOwnXValues(*S));
    const TChartValueLists& Lists = S->ValueLists();
    int32_t Mandatory = -1, Other = -1;
    for (int32_t k = 0; k < Lists.Count(); ++k) {
      if (Lists.Get(k) == S->MandatoryList()) Mandatory = k;
      if (Lists.Get(k) == S->NotMandatoryList()) Other = k;
    }
    if (FXShown[i] && Other >= 0) FColumns.push_back({S, Other});
    if (Mandatory >= 0) FColumns.push_back({S, Mandatory});
    for (int32_t k = 0; k < Lists.Count(); ++k)
      if (k != Mandatory && k != Other) FColumns.push_back({S, k});
  }
  // Fixed rows must stay fewer than all rows, so they drop to one while the counts change and rise
  // to F once there is room.
  SetFixedRows(1);
  SetColCount(std::max<int32_t>(2, static_cast<int32_t>(FColumns.size())));
  // One data row remains even without points: with F at 2, no points give 3 rows and a longest
  // series of 5 points gives 7.
  SetRowCount(std::max(F + 1, F + MaxCount));
  SetFixedRows(F);
  SetColWidths(0, 30);
  if (ColorsColumn() == 1) SetColWidths(1, 40);
  SetRowHeights(0, 20);
}

// The XYZ view shows one series only, the first that is a TCustom3DSeries.
TChartSeries* TCustomChartGrid::XYZSeries() const {
  for (TChartSeries* S : ShownSeries())
    if (dynamic_cast<TCustom3DSeries*>(S)) return S;
  return nullptr;
}

// Lays the points out as a matrix with a column per distinct X and a row per distinct Z, both
// ascending because the sets sort them. The points (1, 1), (2, 1) and (1, 3), written as X and Z,
// give two columns and two rows, with no point in the cell for X 2 and Z 3.
void TCustomChartGrid::LayoutXYZ() {
  FColumns.assign(1, TColumnInfo{});
  FXShown.assign(ShownSeries().size(), false);
  FXYZx.clear();
  FXYZz.clear();
  FXYZIndex.clear();
  auto* S = dynamic_cast<TCustom3DSeries*>(XYZSeries());
  if (S) {
    std::set<double> Xs, Zs;
    for (int32_t i = 0; i < S->Count(); ++i) {
      const double X = S->XValues()->GetValue(i), Z = S->GetZValue(i);
      Xs.insert(X);
      Zs.insert(Z);
      // Points with the same X and Z share one cell, and the last of them is the one shown and
      // edited.
      FXYZIndex[{X, Z}] = i;
    }
    FXYZx.assign(Xs.begin(), Xs.end());
    FXYZz.assign(Zs.begin(), Zs.end());
    int32_t Mandatory = 1;
    for (int32_t k = 0; k < S->ValueLists().Count(); ++k)
      if (S->ValueLists().Get(k) == S->MandatoryList()) Mandatory = k;
    for (size_t c = 0; c < FXYZx.size(); ++c) FColumns.push_back({S, Mandatory});
  }
  SetFixedRows(1);
  SetColCount(std::max<int32_t>(2, static_cast<int32_t>(FColumns.size())));
  // The two header rows hold the X values and the list's name.
  SetRowCount(2 + std::max<int32_t>(1, static_cast<int32_t>(FXYZz.size())));
  SetFixedRows(2);
  SetColWidths(0, 30);
  SetRowHeights(0, 20);
}

// Column 1 and row 2 are the first data cell, so column 3 and row 4 look up FXYZx[2] and FXYZz[2].
// The result is -1 outside the matrix and where no point has that X and Z.
int32_t TCustomChartGrid::XYZPoint(int32_t ACol, int32_t ARow) const {
  const size_t C = static_cast<size_t>(ACol - 1), R = static_cast<size_t>(ARow - 2);
  if (ACol < 1 || ARow < 2 || C >= FXYZx.size() || R >= FXYZz.size()) return -1;
  const auto It = FXYZIndex.find({FXYZx[C], FXYZz[R]});
  return It == FXYZIndex.end() ? -1 : It->second;
}

// ---------------------------------------------------------------- cell text

std::string TCustomChartGrid::ValueText(TChartSeries* S, int32_t List, int32_t Index) const {
  // A missing point gives empty text, so a shorter series shows blank cells beside a longer one.
  if (!S || Index < 0 || Index >= S->Count() || List < 0 || List >= S->ValueLists().Count()) return {};
  TChartValueList* L = S->ValueLists().Get(List);
  const double V = L->GetValue(Index);
  // A date-time below 1 has no day part and is shown as a time alone: 0.5 is noon, while 1.5 is
  // shown with its date.
  if (L->GetDateTime()) return V >= 1 ? SysUtils::DateTimeToStr(V) : SysUtils::TimeToStr(V);
  return SysUtils::FormatFloat(S->GetValueFormat(), V);
}

std::string TCustomChartGrid::CellText(int32_t ACol, int32_t ARow) const {
  const int32_t F = FirstRow();
  if (FXYZView) {
    if (ACol == 0) return ARow >= 2 && static_cast<size_t>(ARow - 2) < FXYZz.size()
                              ? SysUtils::FloatToStr(FXYZz[static_cast<size_t>(ARow - 2)])
                              : std::string();
    const TColumnInfo I = ColumnInfo(ACol);
    if (!I.Series) return {};
    if (ARow == 0) return SysUtils::FloatToStr(FXYZx[static_cast<size_t>(ACol - 1)]);
    if (ARow == 1) return I.Series->ValueLists().Get(I.List)->GetName();
    return ValueText(I.Series, I.List, XYZPoint(ACol, ARow));
  }
  const int32_t R = ARow - F;
  // Point numbers start at 0 in the first data row, and the header row just above carries "#".
  if (ACol == 0) return ARow >= F ? std::to_string(R) : ARow == F - 1 ? "#" : "";
  if (ACol == TextColumn()) {
    if (ARow == 1 && FShowValueNames) return "Text";
    if (ARow < F) return {};
    // The first series whose labels reach this row supplies the text, even if that label is empty.
    for (TChartSeries* S : ShownSeries())
      if (S->Labels().Count() > R) return S->Labels().GetLabel(R);
    return {};
  }
  if (ACol == ColorsColumn()) return ARow == 1 && FShowValueNames ? "Colors" : "";
  const TColumnInfo I = ColumnInfo(ACol);
  if (!I.Series) return {};
  // Row 1 names the list. Row 0 names it only for a single series without value names; otherwise
  // DrawCell puts the series title there.
  if (ARow < F) {
    const std::string Name = I.Series->ValueLists().Get(I.List)->GetName();
    if (ARow == 1) return Name;
    return FSeries && !FShowValueNames ? Name : std::string();
  }
  return ValueText(I.Series, I.List, R);
}

// ---------------------------------------------------------------- drawing

void TCustomChartGrid::DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
  // Paints the background first. Colour cells and series titles are then drawn here and return
  // early; the remaining cells draw what CellText gives.
  TCanvas& C = *GetCanvas();
  const int32_t F = FirstRow();
  const bool Fixed = ACol == 0 || ARow < F;
  const bool Selected = State.Contains(gdSelected) && !Fixed;
  C.Brush->SetStyle(bsSolid);
  C.Brush->SetColor(Fixed ? GetFixedColor() : Selected ? clHighlight : GetColor());
  C.FillRect(Rect);
  C.Font->Assign(*GetFont());
  C.Font->SetColor(Selected ? clHighlightText : clWindowText);
  C.Brush->SetStyle(bsClear);
  const TColumnInfo Info = ColumnInfo(ACol);
  if (!FXYZView && ACol == ColorsColumn() && ARow >= F) {
    std::vector<TChartSeries*> Shown = ShownSeries();
    // Only the first shown series supplies colours, as in EditColor. A row past its points, or a
    // point coloured clNone, keeps the grid's own colour.
    TColor Colour = GetColor();
    if (!Shown.empty() && ARow - F < Shown[0]->Count()) {
      const TColor P = Shown[0]->ValueColor(ARow - F);
      if (P != clNone) Colour = P;
    }
    C.Brush->SetStyle(bsSolid);
    C.Brush->SetColor(Colour);
    C.FillRect(TRect(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1));
    return;
  }
  // With X in column 2 and Y in column 3, column 3 finds the same series on its left and stays
  // blank.
  if (!FXYZView && ARow == 0 && Info.Series && (FShowValueNames || !FSeries)) {
    // The first column of each series carries its symbol and title.
    if (ColumnInfo(ACol - 1).Series != Info.Series) {
      Chart::DrawSeriesSymbolOn(Info.Series, C, TRect(Rect.Left + 4, Rect.Top + 4, Rect.Left + 16, Rect.Top + 16));
      C.Brush->SetStyle(bsClear);
      C.TextOut(Rect.Left + 18, Rect.Top + 4, OneLineTitle(Info.Series));
    }
    return;
  }
  const std::string Text = CellText(ACol, ARow);
  if (Text.empty()) return;
  if (!FXYZView && ARow == 0 && Info.Series) {
    C.TextOut(Rect.Left + 18, Rect.Top + 4, Text);
  } else if (Info.Series && ARow >= F) {
    C.TextOut(Rect.Right - 2 - C.TextWidth(Text), Rect.Top + 2, Text);
  } else {
    C.TextOut(Rect.Left + 2, Rect.Top + 2, Text);
  }
}

// ---------------------------------------------------------------- selection and editing

bool TCustomChartGrid::SelectCell(int ACol, int ARow) {
  // Header rows and the number column cannot be selected.
  if (ACol < 1 || ARow < FirstRow()) return false;
  if (!TCustomGrid::SelectCell(ACol, ARow)) return false;
  // Leaving a cell whose text was cleared in the editor makes its point null.
  if (GetEditorMode() && GetInplaceEditor() && SysUtils::Trim(GetInplaceEditor()->GetText()).empty() &&
      (ACol != GetCol() || ARow != GetRow()))
    StoreText(GetCol(), GetRow(), "", false);
  // The grid still stands on the old cell at this point, so FSelectingRow holds the target row
  // while the listeners run and goes back to -1 afterwards.
  FSelectingRow = ARow;
  NotifySelected();
  FSelectingRow = -1;
  return true;
}

// Permission can only be withdrawn along the way: OnEditingCell is asked once the base grid
// agrees, and the later tests can refuse but not grant.
bool TCustomChartGrid::CanEditShow() {
  bool Allow = TCustomGrid::CanEditShow();
  if (Allow && OnEditingCell) OnEditingCell(this, GetCol(), GetRow(), Allow);
  if (Allow && GetCol() == ColorsColumn()) Allow = false;
  // Sourced series are filled by their source, never typed into.
  if (Allow && HasDataSource(ColumnInfo(GetCol()).Series)) Allow = false;
  // A label is written to all shown series, so a single sourced one closes the column.
  if (Allow && GetCol() == TextColumn())
    for (TChartSeries* S : ShownSeries())
      if (HasDataSource(S)) Allow = false;
  if (Allow && FXYZView && !ColumnInfo(GetCol()).Series) Allow = false;
  if (Allow) Notify();
  return Allow;
}

// Besides giving the text, this records the cell's state in FWasNull and FOldText, from which
// EndEditing later restores the cell or decides to make it null. A null or absent point opens with
// empty text.
std::string TCustomChartGrid::GetEditText(int ACol, int ARow) {
  const TColumnInfo I = ColumnInfo(ACol);
  const int32_t Index = FXYZView ? XYZPoint(ACol, ARow) : ARow - FirstRow();
  FWasNull = I.Series && (Index < 0 || Index >= I.Series->Count() || I.Series->IsNull(Index));
  FOldText = FWasNull ? std::string() : CellText(ACol, ARow);
  return FOldText;
}

// The editor mode tells StoreText whether typing is still under way, when an emptied text must not
// yet make the point null.
void TCustomChartGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
  StoreText(ACol, ARow, Value, GetEditorMode());
}

// Grows the series until Index exists: with 3 points and Index 5, null points 3, 4 and 5 are
// added, each with its own number as X. A series that is long enough is left alone.
void TCustomChartGrid::PadWithNulls(TChartSeries* S, int32_t Index) {
  if (S->Count() > Index) return;
  S->BeginUpdate();
  while (S->Count() <= Index) S->AddNullXY(S->Count(), 0);
  S->EndUpdate();
}

// FChart is empty when a single series is shown, so the series then asks for the repaint itself.
void TCustomChartGrid::RepaintSeries(TChartSeries* S) {
  S->RefreshSeries();
  if (FChart)
    FChart->Invalidate();
  else
    S->Repaint();
}

// Carries a cell's text into the data. The text column writes the label to every shown series,
// while a value column writes one list of one series, and empty text there makes the point null.
// The columns are laid out again before the repaint because padding may have added rows.
// OnSetEditText runs only if nothing made the method return early.
void TCustomChartGrid::StoreText(int32_t ACol, int32_t ARow, const std::string& Text, bool EditingNow) {
  const std::vector<TChartSeries*> Shown = ShownSeries();
  if (Shown.empty()) return;
  const int32_t F = FirstRow();
  const int32_t R = ARow - F;
  if (ARow < F || ACol < 1) return;
  const std::string Trimmed = SysUtils::Trim(Text);
  if (!FXYZView && ACol == TextColumn()) {
    for (TChartSeries* S : Shown) S->ManualData = true;
    for (TChartSeries* S : Shown) {
      // Row R must exist before its label is set, so series that are too short grow by null
      // points.
      PadWithNulls(S, R);
      S->SetLabel(R, Text);
    }
    RecalcDimensions();
    for (TChartSeries* S : Shown) RepaintSeries(S);
  } else {
    const TColumnInfo I = ColumnInfo(ACol);
    TChartSeries* S = I.Series;
    if (!S || I.List < 0) return;
    TChartValueList* L = S->ValueLists().Get(I.List);
    int32_t Index = FXYZView ? XYZPoint(ACol, ARow) : R;
    if (!Trimmed.empty()) {
      double V = 0;
      // Text that is no value changes nothing: no padding, no half-stored point.
      if (!TextToValue(Trimmed, L->GetDateTime(), V)) return;
      for (TChartSeries* Each : Shown) Each->ManualData = true;
      // An empty matrix cell gets a new point at its X and Z; the 0 passed as its height is
      // replaced by SetValue below.
      if (FXYZView && Index < 0) {
        auto* S3 = dynamic_cast<TCustom3DSeries*>(S);
        if (!S3) return;
        const size_t C = static_cast<size_t>(ACol - 1), Z = static_cast<size_t>(ARow - 2);
        if (C >= FXYZx.size() || Z >= FXYZz.size()) return;
        Index = S3->AddXYZ(FXYZx[C], 0, FXYZz[Z], "", clDefault);
        FXYZIndex[{FXYZx[C], FXYZz[Z]}] = Index;
      } else {
        PadWithNulls(S, Index);
      }
      // The null state is asked before the value is stored. A null point carries the colour
      // clNone, so clDefault makes it an ordinary point again.
      const bool WasNull = S->IsNull(Index);
      L->SetValue(Index, V);
      if (WasNull) {
        S->SetPointColor(Index, clDefault);
        if (FShowColors) Invalidate();
      }
    } else {
      // Emptied text counts only when editing is over. The point then keeps its place and its
      // stored value and is marked null by its colour.
      if (EditingNow || Index < 0 || Index >= S->Count()) return;
      for (TChartSeries* Each : Shown) Each->ManualData = true;
      S->SetPointColor(Index, clNone);
      Invalidate();
    }
    const int32_t OldRows = GetRowCount();
    RecalcDimensions();
    if (GetRowCount() != OldRows) Invalidate();
    RepaintSeries(S);
  }
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Text);
}

// The text column has no series of its own, so the source test below lets it pass; CanEditShow
// holds the test of all shown series for that column.
void TCustomChartGrid::StartEditing() {
  const TColumnInfo I = ColumnInfo(GetCol());
  if (!I.Series && GetCol() != TextColumn()) return;
  if (HasDataSource(I.Series)) return;
  ShowEditor();
  Notify();
}

// What is typed goes into the series through SetEditText during the edit, so posting has only a
// cleared cell left to settle, while cancelling has to write the old content back. If a cell held
// 5 and 7 was typed, cancelling stores 5 again; if its point was null, it becomes null again.
void TCustomChartGrid::EndEditing(bool Cancel) {
  if (!GetEditorMode()) return;
  TInplaceEdit* E = GetInplaceEditor();
  // Read before the editor is emptied and hidden, because both outcomes below depend on what was
  // typed.
  const std::string Typed = E ? E->GetText() : std::string();
  if (Cancel && E) E->SetText("");
  HideEditor();
  if (Cancel) {
    // Cancelling puts back what the cell held: its old value, or a null point.
    if (!FWasNull)
      StoreText(GetCol(), GetRow(), FOldText, false);
    else if (!SysUtils::Trim(Typed).empty())
      StoreText(GetCol(), GetRow(), "", false);
  } else if (SysUtils::Trim(Typed).empty() && !FWasNull) {
    StoreText(GetCol(), GetRow(), "", false);
  }
  Notify();
}

// ---------------------------------------------------------------- rows

void TCustomChartGrid::InsertRow() {
  // The new null point goes to the end of every shown series, wherever the cursor stands, so
  // series of unequal length stay unequal.
  if (!GetOptions().Contains(goEditing)) return;
  const std::vector<TChartSeries*> Shown = ShownSeries();
  if (Shown.empty()) return;
  for (TChartSeries* S : Shown) {
    S->AddNullXY(S->Count(), 0);
    S->ManualData = true;
  }
  RecalcDimensions();
  SetRow(GetRowCount() - 1);
  for (TChartSeries* S : Shown) RepaintSeries(S);
}

// The text and colours columns belong to no series, so the first value column to their right
// stands in: with both shown, that is column 3.
TChartSeries* TCustomChartGrid::CurrentColumnSeries() const {
  int32_t Col = GetCol();
  if (Col == ColorsColumn() || Col == TextColumn()) Col = std::max(ColorsColumn(), TextColumn()) + 1;
  return ColumnInfo(Col).Series;
}

// Unlike InsertRow, this extends only the series of the current column, up to the new row. With F
// at 1, 4 rows and a series of 1 point, the new row is 4 and the series gets null points 1, 2 and
// 3.
void TCustomChartGrid::AppendRow() {
  if (!GetOptions().Contains(goEditing) || FXYZView) return;
  TChartSeries* S = CurrentColumnSeries();
  if (!S || HasDataSource(S)) return;
  const int32_t NewRow = GetRowCount();
  S->ManualData = true;
  // The new null point sits in the new last row.
  PadWithNulls(S, NewRow - FirstRow());
  RecalcDimensions();
  SetRow(std::min(NewRow, GetRowCount() - 1));
  RepaintSeries(S);
}

void TCustomChartGrid::DeleteRow() {
  if (!GetOptions().Contains(goEditing)) return;
  const std::vector<TChartSeries*> Shown = ShownSeries();
  const int32_t R = GetRow() - FirstRow();
  // In the XYZ view only the point under the cursor goes; the rest of its row stays.
  if (FXYZView) {
    TChartSeries* S = ColumnInfo(GetCol()).Series;
    const int32_t P = XYZPoint(GetCol(), GetRow());
    if (S && P >= 0 && !HasDataSource(S)) {
      S->Delete(P);
      RecalcDimensions();
      RepaintSeries(S);
    }
    return;
  }
  for (size_t i = 0; i < Shown.size(); ++i) {
    TChartSeries* S = Shown[i];
    // Series that end above this row or are filled by a source are passed over, so the others lose
    // the point alone.
    if (R < 0 || R >= S->Count() || HasDataSource(S)) continue;
    S->Delete(R);
    // A hidden X list is filled as a sequence again, so that no gap remains where the point was; X
    // values on show are kept.
    if (!FXShown[i]) S->NotMandatoryList()->FillSequence();
    S->ManualData = true;
  }
  RecalcDimensions();
  if (GetRow() >= GetRowCount()) SetRow(GetRowCount() - 1);
  for (TChartSeries* S : Shown) RepaintSeries(S);
}

// ---------------------------------------------------------------- colours

bool TCustomChartGrid::OnColorsColumn() const { return GetCol() == ColorsColumn() && GetCol() >= 1; }

// Edits the first shown series, the one DrawCell takes the colours from. A point coloured clNone
// opens the choice with the series colour, and nothing is stored if the choice is not confirmed.
void TCustomChartGrid::EditColor() {
  if (!GetOptions().Contains(goEditing) || !OnColorsColumn()) return;
  const std::vector<TChartSeries*> Shown = ShownSeries();
  const int32_t R = GetRow() - FirstRow();
  if (Shown.empty() || R < 0 || R >= Shown[0]->Count()) return;
  TChartSeries* S = Shown[0];
  TColor Colour = S->ValueColor(R);
  if (Colour == clNone) Colour = S->GetSeriesColor();
  if (!PlotCanvas::EditColorVar(this, Colour)) return;
  S->SetPointColor(R, Colour);
  S->ManualData = true;
  InvalidateCell(GetCol(), GetRow());
  RepaintSeries(S);
  if (OnChangeColor) OnChangeColor(this);
}

// ---------------------------------------------------------------- input

void TCustomChartGrid::KeyDown(uint16_t& Key, TShiftState Shift) {
  // With Ctrl held, keys keep the base grid's meaning. Below, a key handled here is set to 0 and
  // the method returns, so the base grid does not act on it as well.
  if (Shift.Contains(TShiftStateItem::ssCtrl)) {
    TCustomGrid::KeyDown(Key, Shift);
    return;
  }
  const bool LastRow = GetRow() == GetRowCount() - 1;
  switch (Key) {
    case VK_RETURN:
    case VK_SPACE:
      if (!OnColorsColumn()) break;
      EditColor();
      Key = 0;
      return;
    case VK_ESCAPE:
      EndEditing(true);
      Key = 0;
      return;
    case VK_UP:
      // Leaving the last row upwards takes it back if its point is null and has no label, which
      // undoes an unused AppendRow. The key is used up by this; the cursor moves only if the row
      // itself disappeared.
      if (LastRow && !GetEditorMode()) {
        TChartSeries* S = CurrentColumnSeries();
        const int32_t R = GetRow() - FirstRow();
        if (S && R >= 0 && R < S->Count() && S->IsNull(R) && S->Labels().GetLabel(R).empty() && !HasDataSource(S)) {
          S->Delete(R);
          RecalcDimensions();
          if (GetRow() >= GetRowCount()) SetRow(GetRowCount() - 1);
          RepaintSeries(S);
          Key = 0;
          return;
        }
      }
      break;
    case VK_DOWN:
      // An open editor is closed first, so that a cleared cell becomes null before the series
      // grows.
      if (LastRow && !FXYZView) {
        if (GetEditorMode()) EndEditing(false);
        AppendRow();
        Key = 0;
        return;
      }
      break;
    case VK_INSERT:
      InsertRow();
      Key = 0;
      return;
    case VK_DELETE:
      // Delete is passed to the cell editor, opened if need be, so it works on the cell's text and
      // leaves the row in place.
      if (!GetEditorMode()) ShowEditor();
      if (TInplaceEdit* E = GetInplaceEditor(); E && E->GetVisible()) E->KeyDown(Key, Shift);
      Key = 0;
      return;
    case VK_F2:
      if (OnColorsColumn())
        EditColor();
      else
        StartEditing();
      Key = 0;
      return;
    default:
      break;
  }
  TCustomGrid::KeyDown(Key, Shift);
}

void TCustomChartGrid::KeyPress(TKeyChar& Key) {
  // Enter closes the editor the way "Post" does: a cleared cell becomes a null point.
  if (Key == u'\r' && GetEditorMode() && !OnColorsColumn()) {
    EndEditing(false);
    Key = 0;
    return;
  }
  TCustomGrid::KeyPress(Key);
}

void TCustomChartGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The base grid goes first, so the test for gsNormal below can rule out a click that began a
  // resize.
  TCustomGrid::MouseDown(Button, Shift, X, Y);
  int Col = -1, Row = -1;
  MouseToCell(X, Y, Col, Row);
  // A click on a header selects that column's values; "Text" and "Colors" hold none.
  if (Button == TMouseButton::mbLeft && Row >= 0 && Row < FirstRow() && Col >= 1 && Col != TextColumn() &&
      Col != ColorsColumn() && GetGridState() == TGridState::gsNormal && MoveColRow(Col, FirstRow(), true, false))
    SetSelection(TGridRect{Col, FirstRow(), Col, GetRowCount() - 1});
  Notify();
}

void TCustomChartGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomGrid::MouseMove(Shift, X, Y);
  int Col = -1, Row = -1;
  MouseToCell(X, Y, Col, Row);
  // The hand shows only over data cells of the colours column, and only while editing is allowed.
  const bool OnColour =
      GetOptions().Contains(goEditing) && Col >= 1 && Col == ColorsColumn() && Row >= FirstRow();
  SetCursor(OnColour ? crHandPoint : crDefault);
}

void TCustomChartGrid::DblClick() {
  TCustomGrid::DblClick();
  if (OnColorsColumn() && GetRow() >= FirstRow()) EditColor();
}

// ---------------------------------------------------------------- chart events

void TCustomChartGrid::PlotEvent(TPlotEvent& Event) {
  // Events can still arrive during destruction, when the layout must not be touched.
  if (ComponentState.Contains(TComponentStateItem::csDestroying)) return;
  auto* E = dynamic_cast<TPlotSeriesEvent*>(&Event);
  if (!E) return;
  // These three events only repaint, which keeps the columns as they are; other series events
  // build the layout again.
  if (E->Event == 2 || E->Event == 3 || E->Event == 5)
    Invalidate();
  else
    RecalcDimensions();
}

void TCustomChartGrid::Notify() {
  if (NavigatorChanged) NavigatorChanged(this);
}

void TCustomChartGrid::NotifySelected() {
  if (NavigatorSelected) NavigatorSelected(this);
}

// ---------------------------------------------------------------- navigator

void TChartGridNavigator::BeforeDestruction() {
  // The grid's callbacks hold a pointer to this navigator, so they are removed before it goes
  // away.
  SetGrid(nullptr);
  TCustomPlotNavigator::BeforeDestruction();
}

// Links both sides: the navigator keeps the grid, and the grid keeps the navigator and two
// callbacks. The former grid is released first, so that it cannot go on driving the buttons of
// another. Null detaches and leaves the buttons disabled.
void TChartGridNavigator::SetGrid(TCustomChartGrid* Value) {
  if (TCustomChartGrid* Old = FGrid.Get(); Old && Old != Value) {
    Old->NavigatorChanged = nullptr;
    Old->NavigatorSelected = nullptr;
    Old->FNavigator.Reset();
  }
  FGrid = Value;
  if (Value) {
    Value->FNavigator = this;
    Value->NavigatorChanged = [this](TObject*) { EnableButtons(); };
    Value->NavigatorSelected = [this](TObject*) { EnableButtons(); };
  }
  EnableButtons();
}

void TChartGridNavigator::EnableButtons() {
  TCustomChartGrid* G = FGrid.Get();
  // Without a grid, or before the buttons are made, whatever buttons exist are disabled. Below
  // this point the others are taken to exist because nbFirst does.
  if (!G || !Button(nbFirst)) {
    for (int32_t i = 0; i < PlotNavButtonCount; ++i)
      if (TPlotNavButton* B = Button(static_cast<TPlotNavigateBtn>(i))) B->SetEnabled(false);
    return;
  }
  // RowForButtons is asked and not GetRow, because the notice from SelectCell comes before the
  // grid has moved.
  const int32_t F = G->FirstRow(), Row = G->RowForButtons(), Rows = G->GetRowCount();
  const bool On = GetEnabled();
  Button(nbFirst)->SetEnabled(On && Row > F);
  Button(nbPrior)->SetEnabled(On && Row > F);
  Button(nbNext)->SetEnabled(On && Row < Rows - 1);
  Button(nbLast)->SetEnabled(On && Row < Rows - 1);
  const std::vector<TChartSeries*> Shown = G->ShownSeries();
  // A single series is enough for inserting; a whole chart also needs goEditing, no open editor
  // and at least one series. Delete and Edit depend on the same flag, and Delete on a point in
  // some series too.
  bool CanInsert = G->GetSeries() != nullptr;
  if (!CanInsert)
    CanInsert = G->GetOptions().Contains(goEditing) && !G->Editing() && G->GetChart() && !Shown.empty();
  Button(nbInsert)->SetEnabled(On && CanInsert);
  bool AnyPoint = false;
  for (TChartSeries* S : Shown) AnyPoint = AnyPoint || S->Count() > 0;
  Button(nbDelete)->SetEnabled(On && Rows > 1 && CanInsert && AnyPoint);
  Button(nbEdit)->SetEnabled(On && CanInsert);
  Button(nbPost)->SetEnabled(On && G->Editing());
  Button(nbCancel)->SetEnabled(On && G->Editing());
}

// The row limits of EnableButtons are tested again, so a call that does not come from an enabled
// button stays in range too. The base method runs last, when the grid has already changed.
void TChartGridNavigator::BtnClick(TPlotNavigateBtn Index) {
  if (TCustomChartGrid* G = FGrid.Get()) {
    const int32_t F = G->FirstRow();
    switch (Index) {
      case nbFirst:
        if (G->GetRow() > F) G->SetRow(F);
        break;
      case nbPrior:
        if (G->GetRow() > F) G->SetRow(G->GetRow() - 1);
        break;
      case nbNext:
        if (G->GetRow() < G->GetRowCount() - 1) G->SetRow(G->GetRow() + 1);
        break;
      case nbLast:
        if (G->GetRow() < G->GetRowCount() - 1) G->SetRow(G->GetRowCount() - 1);
        break;
      case nbInsert: G->InsertRow(); break;
      case nbDelete: G->DeleteRow(); break;
      case nbEdit:
        // The grid takes the focus before the editor opens, so that typing goes to the cell and
        // not to the navigator.
        if (G->CanFocus()) G->SetFocus();
        G->StartEditing();
        break;
      case nbPost: G->EndEditing(false); break;
      case nbCancel: G->EndEditing(true); break;
    }
  }
  TCustomPlotNavigator::BtnClick(Index);
}

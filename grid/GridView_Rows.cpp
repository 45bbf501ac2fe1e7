// Hidden columns and rows, the mappings between displayed, all-rows and
// pre-sort indices, node rows, the row filter, footer calculations, merged
// columns and the operations that insert, remove and clear rows and columns.
//
// Cells are stored by real column: a hidden column keeps its cells where they
// are, and the displayed columns map onto the visible real ones.

#include "grid/GridView.h"

#include "grid/GridUtil.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsDestroying(const TComponent& C) { return C.ComponentState.Contains(TComponentStateItem::csDestroying); }

}  // namespace

// ================================================================ hidden columns

bool TGridView::IsColumnHidden(int ARealCol) const {
  // FHiddenCols holds true for a visible column, so the test is inverted. Columns from
  // MaxHideableCols on have no flag and count as visible.
  return ARealCol >= 0 && ARealCol < MaxHideableCols && !FHiddenCols[static_cast<size_t>(ARealCol)];
}

// Moves no cells: the flag, FHiddenColCount and the displayed column count change together, and
// RealColIndex then steers past the hidden column. The three must stay in step, or the column
// mappings no longer match the stored cells.
void TGridView::HideColumn(int ARealCol) {
  if (ARealCol < 0 || ARealCol >= MaxHideableCols || ARealCol >= AllColCount() || IsColumnHidden(ARealCol)) return;
  if (GetColCount() <= 1) return;  // one column always shows
  FHiddenCols[static_cast<size_t>(ARealCol)] = false;
  ++FHiddenColCount;
  TBaseGrid::SetColCount(GetColCount() - 1);
  Invalidate();
}

void TGridView::UnHideColumn(int ARealCol) {
  if (!IsColumnHidden(ARealCol)) return;
  FHiddenCols[static_cast<size_t>(ARealCol)] = true;
  --FHiddenColCount;
  TBaseGrid::SetColCount(GetColCount() + 1);
  Invalidate();
}

// Walks the real columns and counts the visible ones until the asked position is reached. With
// real column 1 hidden, displayed 1 sees n = 0 at r = 0, still 0 at r = 1 and 1 at r = 2, so the
// result is 2. If nothing matches, the result is 0.
int TGridView::RealColIndex(int ADisplayedCol) const {
  if (FHiddenColCount == 0 || ADisplayedCol >= MaxHideableCols) return ADisplayedCol;
  int n = -1;
  for (int r = 0; r < MaxHideableCols; ++r) {
    if (FHiddenCols[static_cast<size_t>(r)]) ++n;
    if (n == ADisplayedCol) return r;
  }
  return 0;
}

// Subtracts the hidden columns to the left: with column 1 hidden, real 2 becomes 1. A hidden
// column gets the position of the visible column after it, so the result alone does not tell that
// it is hidden.
int TGridView::DisplayedColIndex(int ARealCol) const {
  if (FHiddenColCount == 0) return ARealCol;
  int hidden = 0;
  for (int r = 0; r < std::min(ARealCol, MaxHideableCols); ++r)
    if (!FHiddenCols[static_cast<size_t>(r)]) ++hidden;
  return ARealCol - hidden;
}

// ================================================================ row mappings

int TGridView::AllRowsIndex(int ADisplayedRow) const {
  // Relies on FHiddenRows being in ascending Idx order, because the loop stops at the first
  // greater one. Each hidden row at or before the running index pushes it on by one: with 2 and 3
  // hidden, displayed 2 becomes 3 and then 4.
  int a = ADisplayedRow;
  for (int i = 0; i < FHiddenRows->Count(); ++i) {
    if (FHiddenRows->Item(i)->Idx <= a)
      ++a;
    else
      break;
  }
  return a;
}

// For a hidden row this is the displayed position where it would reappear, which UnhideRowRange
// uses. With 2 and 3 hidden, row 4 gives 4 - 2 = 2 and row 3 gives 3 - 1 = 2.
int TGridView::DisplayedRowOf(int AAllRowsIndex) const {
  int below = 0;
  for (int i = 0; i < FHiddenRows->Count(); ++i)
    if (FHiddenRows->Item(i)->Idx < AAllRowsIndex) ++below;
  return AAllRowsIndex - below;
}

bool TGridView::IsRowHidden(int AAllRowsIndex) const {
  for (int i = 0; i < FHiddenRows->Count(); ++i)
    if (FHiddenRows->Item(i)->Idx == AAllRowsIndex) return true;
  return false;
}

// Two steps: FSortOrder turns the sorted position into the pre-sort one, then AllRowsIndex
// accounts for hidden rows. Rows outside the sort order, or an empty order, skip the first step.
int TGridView::UnsortedRowIndex(int ARow) const {
  int r = ARow;
  if (r >= 0 && r < FSortOrder->Count()) r = FSortOrder->Get(r);
  return AllRowsIndex(r);
}

// Reverses just the sort step of UnsortedRowIndex; hidden rows are not taken into account.
int TGridView::DisplayedRowIndex(int APreSortRow) const {
  if (FSortOrder->Count() == 0) return APreSortRow;
  return FSortOrder->IndexOf(APreSortRow);
}

TStrings* TGridView::HiddenRowStrings(int AAllRowsIndex) const {
  TStrings* found = nullptr;
  for (int i = 0; i < FHiddenRows->Count(); ++i)
    if (FHiddenRows->Item(i)->Idx == AAllRowsIndex) found = FHiddenRows->Item(i)->GetItems();
  return found;
}

void TGridView::SetCellAllRows(int ARealCol, int AAllRowsIndex, const std::string& Value) {
  if (ARealCol < 0) return;
  // A hidden row keeps its texts in its own list, which may be shorter than the asked column. With
  // 2 strings and column 4, three empty ones are added so that Put has an entry to replace.
  if (TStrings* s = HiddenRowStrings(AAllRowsIndex)) {
    while (s->Count() <= ARealCol) s->Add("");
    s->Put(ARealCol, Value);
    return;
  }
  const int d = DisplayedRowOf(AAllRowsIndex);
  if (d < 0 || d >= GetRowCount()) throw EGridViewError("Invalid row accessed");
  SetCells(ARealCol, d, Value);
  if (DisplayedColIndex(ARealCol) != ARealCol) RepaintDisplayed(ARealCol, d);
}

void TGridView::SetEditText(int ACol, int ARow, const std::string& Value) {
  TBaseGrid::SetEditText(RealColIndex(ACol), ARow, Value);
}

std::string TGridView::GetCurrentCellText() { return GetCells(RealCurrentCol(), GetRow()); }

void TGridView::SetCurrentCellText(const std::string& Value) {
  SetCellText(RealCurrentCol(), GetRow(), Value);
  RepaintCell(GetCol(), GetRow());
}

TControl* TGridView::CellControls(int ACol, int ARow) const {
  const TCellProperties* p = RawCellProperties(ACol, ARow);
  return p ? p->Control : nullptr;
}

TColor TGridView::CellColors(int ACol, int ARow) const {
  const TCellProperties* p = RawCellProperties(ACol, ARow);
  return p ? p->GetBrushColor() : clNone;
}

bool TGridView::CellReadOnly(int ACol, int ARow) { return CellProperties(ACol, ARow)->ReadOnly; }

TAlignment TGridView::CellAlignments(int ACol, int ARow) const {
  const TCellProperties* p = RawCellProperties(ACol, ARow);
  return p ? p->Alignment : TAlignment::taLeftJustify;
}

bool TGridView::RowSelected(int ARow) {
  // The range includes hidden rows because with RowSelectPersistent the flags are indexed by
  // all-rows index. The vector grows on demand with false: asking for row 5 of an empty one makes
  // six entries.
  if (ARow < 0 || ARow >= GetRowCount() + HiddenRowCount()) throw EGridViewError("Invalid row accessed");
  if (static_cast<int>(FRowSelected.size()) <= ARow) FRowSelected.resize(static_cast<size_t>(ARow) + 1, false);
  return FRowSelected[static_cast<size_t>(ARow)];
}

void TGridView::SetRowSelected(int ARow, bool Value) {
  // Called for its range check and for growing the vector, which make the index below valid; the
  // result is not needed.
  RowSelected(ARow);
  FRowSelected[static_cast<size_t>(ARow)] = Value;
  InvalidateRow(ARow);
}

bool TGridView::ColSelected(int ACol) {
  if (ACol < 0 || ACol >= GetColCount()) throw EGridViewError("Invalid column accessed");
  if (static_cast<int>(FColSelected.size()) <= ACol) FColSelected.resize(static_cast<size_t>(ACol) + 1, false);
  return FColSelected[static_cast<size_t>(ACol)];
}

void TGridView::SetColSelected(int ACol, bool Value) {
  ColSelected(ACol);
  FColSelected[static_cast<size_t>(ACol)] = Value;
  InvalidateCol(ACol);
}

void TGridView::SelectRowRange() {
  const TGridRect s = GetSelection();
  // Writes a flag for each row below the fixed ones, so older flags outside the selection are
  // cleared too.
  for (int r = GetFixedRows(); r < GetRowCount(); ++r) SetRowSelected(r, r >= s.Top && r <= s.Bottom);
}

bool TGridView::IsCellSelected(int ACol, int ARow) {
  if (ARow < GetFixedRows() || ACol < GetFixedCols()) return false;
  // Row flags take precedence over column flags, and the selection rectangle counts when neither
  // disjunct mode is on.
  if (FMouseActions->GetDisjunctRowSelect())
    return RowSelected(FMouseActions->RowSelectPersistent ? AllRowsIndex(ARow) : ARow);
  if (FMouseActions->GetDisjunctColSelect()) return ColSelected(ACol);
  const TGridRect s = GetSelection();
  return ACol >= s.Left && ACol <= s.Right && ARow >= s.Top && ARow <= s.Bottom;
}

// ================================================================ hiding and showing rows

void TGridView::CopyRow(int From, int To) {
  Rows(To)->Assign(Rows(From));
  SetRowHeights(To, GetRowHeights(From));
}

// Takes all-rows indices, first to last inclusive. Nothing happens if the first row is hidden
// already; hidden rows further on are skipped.
void TGridView::HideRowRange(int AFrom, int ATo) {
  if (IsRowHidden(AFrom) || ATo < AFrom) return;
  const int d0 = DisplayedRowOf(AFrom);
  if (d0 < 0 || d0 >= GetRowCount()) return;
  int n = 0;
  for (int a = AFrom; a <= ATo; ++a) {
    if (IsRowHidden(a)) continue;
    // The rows stay displayed until the loop is done, so the displayed index advances by the rows
    // taken so far. With row 4 hidden, hiding 3 to 6 starts at d0 = 3 and takes displayed rows 3,
    // 4 and 5 for 3, 5 and 6.
    const int d = d0 + n;
    if (d >= GetRowCount()) break;
    // Inserting at the sorted position keeps FHiddenRows ascending, as AllRowsIndex needs.
    int pos = 0;
    while (pos < FHiddenRows->Count() && FHiddenRows->Item(pos)->Idx < a) ++pos;
    auto* item = static_cast<TGridItem*>(FHiddenRows->Insert(pos));
    item->Idx = a;
    item->Height = GetRowHeights(d);
    item->GetItems()->Assign(Rows(d));
    ++n;
  }
  if (n == 0) return;
  if (TControl* c = CellControls(1, d0)) c->SetVisible(false);
  // The hidden items now hold the cells' objects, so they must not be freed as RemoveRows would
  // do.
  RemoveRowsKeepObjects(d0, n);
}

void TGridView::HideRowList(const std::vector<int>& ARows) {
  if (ARows.empty()) return;
  std::vector<int> rows;
  // Keeps a strictly ascending list of existing rows: 3, 3, 2, 5 becomes 3, 5. The move below
  // steps through this list once alongside the rows and depends on that order.
  for (int r : ARows)
    if (r >= 0 && r < GetRowCount() && (rows.empty() || r > rows.back())) rows.push_back(r);
  if (rows.empty()) return;
  // Mapped before the first insertion, since AllRowsIndex reads FHiddenRows. When hiding 2 and 4,
  // row 4 would come out as 5 once 2 was in the list.
  std::vector<int> allIdx;
  for (int r : rows) allIdx.push_back(AllRowsIndex(r));
  for (size_t i = 0; i < rows.size(); ++i) {
    int pos = 0;
    while (pos < FHiddenRows->Count() && FHiddenRows->Item(pos)->Idx < allIdx[i]) ++pos;
    auto* item = static_cast<TGridItem*>(FHiddenRows->Insert(pos));
    item->Idx = allIdx[i];
    item->Height = GetRowHeights(rows[i]);
    item->GetItems()->Assign(Rows(rows[i]));
  }
  // The remaining rows move up over the listed ones.
  int to = rows.front();
  size_t next = 0;
  // With six rows and 2 and 4 listed, row 3 moves to 2 and row 5 to 3, and the target ends at 4,
  // the new row count. The target never passes the source, so no remaining row is overwritten
  // before it is read.
  for (int from = rows.front(); from < GetRowCount(); ++from) {
    if (next < rows.size() && rows[next] == from) {
      ++next;
      continue;
    }
    if (from != to) CopyRow(from, to);
    ++to;
  }
  // The vacated rows still refer to objects that now go with the moved or hidden rows. The
  // references are dropped, not freed, before the count shrinks.
  for (int r = to; r < GetRowCount(); ++r)
    for (int c = 0; c < StoredColCount(r); ++c) SetObjects(c, r, nullptr);
  const int current = GetRow();
  TBaseGrid::SetRowCount(std::max(1, GetRowCount() - static_cast<int>(rows.size())));
  NormalRowCount = GetRowCount();
  if (current >= GetRowCount() && GetRowCount() > GetFixedRowsRaw()) SetRow(GetRowCount() - 1);
}

void TGridView::UnhideAllRows() {
  const int hidden = FHiddenRows->Count();
  if (hidden == 0) return;
  const int n = GetRowCount() + hidden;
  TBaseGrid::SetRowCount(n);
  // Runs from the bottom because a row's displayed position is never greater than its all-rows
  // index, so each source is read before it is overwritten. With three displayed rows and row 1
  // hidden, 2 goes to 3, 1 goes to 2 and the hidden row fills 1. FHiddenRows must stay intact
  // until the loop ends, as DisplayedRowOf reads it.
  for (int a = n - 1; a >= 0; --a) {
    if (TStrings* s = HiddenRowStrings(a)) {
      Rows(a)->Assign(s);
      for (int i = 0; i < FHiddenRows->Count(); ++i)
        if (FHiddenRows->Item(i)->Idx == a) SetRowHeights(a, FHiddenRows->Item(i)->Height);
    } else {
      const int d = DisplayedRowOf(a);
      if (d != a) CopyRow(d, a);  // a shifted row keeps its own height
    }
  }
  FHiddenRows->Clear();
  NormalRowCount = GetRowCount();
  Invalidate();
}

void TGridView::UnhideRowRange(int AFrom, int ATo) {
  if (!IsRowHidden(AFrom)) return;
  bool first = true;
  // The index stays put after a Delete, because the next item moves into its place. The remaining
  // Idx values stay valid, since all-rows numbers count hidden and displayed rows alike.
  for (int i = 0; i < FHiddenRows->Count();) {
    TGridItem* item = FHiddenRows->Item(i);
    if (item->Idx < AFrom || item->Idx > ATo) {
      ++i;
      continue;
    }
    const int idx = item->Idx, height = item->Height;
    // The texts are copied out because the item is deleted before the new row exists.
    TStringList texts;
    texts.Assign(item->GetItems());
    FHiddenRows->Delete(i);
    const int d = DisplayedRowOf(idx);
    InsertRows(d, 1);
    Rows(d)->Assign(&texts);
    SetRowHeights(d, height);
    // Counterpart of HideRowRange, which hides the control in column 1 of the first row. Its
    // bounds are set anew, since the row may reappear at another place.
    if (first) {
      first = false;
      if (TControl* c = CellControls(1, d)) {
        const TRect r = CellRect(1, d);
        c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        c->SetVisible(true);
      }
    }
  }
}

// ================================================================ nodes

bool TGridView::RowIsNode(int ARow) { return CellTypeOf(0, ARow) == TCellType::ctNode; }
bool TGridView::RowIsSummary(int ARow) { return CellTypeOf(0, ARow) == TCellType::ctSummary; }

// For a node, CellBoolean set means contracted; ContractNode and ExpandNode keep it in step with
// the hidden rows.
bool TGridView::NodeIsContracted(int ARow) {
  TCellGraphic* g = CellGraphicOf(0, ARow);
  return g && g->CellType == TCellType::ctNode && g->CellBoolean;
}

int TGridView::RowNodeLevel(int ARow) {
  if (!RowIsNode(ARow)) return -1;
  const TCellProperties* p = RawCellProperties(0, ARow);
  return p ? p->NodeLevel : 0;
}

// A positive span counts the node's own row as well. A span of 0 leaves the end open up to the
// next node, and -1 means the row is no node.
int TGridView::RowNodeSpan(int ARow) {
  TCellGraphic* g = CellGraphicOf(0, ARow);
  return g && g->CellType == TCellType::ctNode ? g->CellIndex : -1;
}

int TGridView::RowNodeIndent(int ARow) {
  if (NodeCount <= 0) return 0;
  const TCellProperties* p = RawCellProperties(0, ARow);
  return p ? p->NodeLevel * FCellNode->GetNodeIndent() : 0;
}

// The glyph takes the 16-pixel strip of the node's level, edges excluded: level 2 matches X from
// 17 to 31. Level 0 matches no X from 0 up.
bool TGridView::PointInNodeGlyph(int ARow, int X) {
  const TCellProperties* p = RawCellProperties(0, ARow);
  const int level = p ? p->NodeLevel : 0;
  return X > (level - 1) * 16 && X < level * 16;
}

// Returns 0 for a node, 1 where the branch ends and 2 where it goes on. A branch ends at the last
// row before the footers, before a row without properties, or before a row of a lower level.
int TGridView::RowTreeLineKind(int ARow) {
  if (RowIsNode(ARow)) return 0;
  if (ARow >= GetRowCount() - FFixedFooters - 1) return 1;
  if (!HasCellProperties(0, ARow + 1)) return 1;
  const TCellProperties* here = RawCellProperties(0, ARow);
  const TCellProperties* next = RawCellProperties(0, ARow + 1);
  if (next->NodeLevel < (here ? here->NodeLevel : 0)) return 1;
  return 2;
}

// Takes an all-rows index, which stays the same while rows are hidden and shown. A row that is
// hidden, is no node or is contracted already is left as it is.
void TGridView::ContractNode(int AAllRowsIndex) {
  const int d = DisplayedRowOf(AAllRowsIndex);
  if (d < 0 || d >= GetRowCount() || IsRowHidden(AAllRowsIndex)) return;
  TCellGraphic* g = CellGraphicOf(0, d);
  if (!g || g->CellType != TCellType::ctNode || g->CellBoolean) return;
  if (GetEditorMode()) HideEditor();
  g->CellBoolean = true;
  const int last = GetRowCount() - FFixedFooters - 1;
  int endAll;
  // The span includes the node itself: a node at 4 with CellIndex 3 hides rows 5 and 6.
  if (g->CellIndex > 0) {
    endAll = AAllRowsIndex + g->CellIndex - 1;
  } else {
    int next = d + 1;
    while (next <= last && !RowIsNode(next)) ++next;
    if (next <= last) {
      endAll = AllRowsIndex(next) - 1;
    } else {
      // With no node after this one, the range reaches the last displayed row before the footers,
      // or a hidden row beyond it if there is one.
      endAll = AllRowsIndex(last);
      for (int i = 0; i < FHiddenRows->Count(); ++i) endAll = std::max(endAll, FHiddenRows->Item(i)->Idx);
    }
  }
  // Nested contracted nodes come back expanded with the outer node, so that
  // their flags and their rows agree when the outer node is expanded again.
  for (int r = d + 1; r < GetRowCount() && AllRowsIndex(r) <= endAll; ++r)
    if (TCellGraphic* inner = CellGraphicOf(0, r); inner && inner->CellType == TCellType::ctNode)
      inner->CellBoolean = false;
  if (endAll > AAllRowsIndex) HideRowRange(AAllRowsIndex + 1, endAll);
  Invalidate();
}

void TGridView::ExpandNode(int AAllRowsIndex) {
  // Contracting the other nodes shifts displayed positions, so the position of this node is looked
  // up after the loop.
  if (FCellNode->ExpandOne)
    for (int r = GetFixedRows(); r < GetRowCount(); ++r)
      if (RowIsNode(r) && !NodeIsContracted(r) && AllRowsIndex(r) != AAllRowsIndex) ContractNode(AllRowsIndex(r));
  const int d = DisplayedRowOf(AAllRowsIndex);
  if (d < 0 || d >= GetRowCount() || IsRowHidden(AAllRowsIndex)) return;
  TCellGraphic* g = CellGraphicOf(0, d);
  if (!g || g->CellType != TCellType::ctNode || !g->CellBoolean) return;
  g->CellBoolean = false;
  int endAll;
  // The node's hidden rows lie between it and the next displayed row: for a node at 4 and a next
  // row with all-rows index 8, endAll is 7. With an open span the search goes on to the next node.
  int next = d + 1;
  if (g->CellIndex == 0)
    while (next < GetRowCount() && !RowIsNode(next)) ++next;
  if (next < GetRowCount()) {
    endAll = AllRowsIndex(next) - 1;
  } else {
    endAll = AAllRowsIndex;
    for (int i = 0; i < FHiddenRows->Count(); ++i) endAll = std::max(endAll, FHiddenRows->Item(i)->Idx);
  }
  if (endAll > AAllRowsIndex) UnhideRowRange(AAllRowsIndex + 1, endAll);
  Invalidate();
}

void TGridView::ExpandAllNodes() {
  // The filter keeps its rows in FHiddenRows too, so filtered rows also come back here.
  UnhideAllRows();
  for (int r = 0; r < GetRowCount(); ++r)
    if (TCellGraphic* g = CellGraphicOf(0, r); g && g->CellType == TCellType::ctNode) g->CellBoolean = false;
}

void TGridView::ContractAllNodes() {
  SuspendRedraw();
  // With all rows shown, displayed and all-rows indices agree, so the scan can work on displayed
  // rows and leave the hiding to one HideRowList call.
  ExpandAllNodes();
  std::vector<int> list;
  const int last = GetRowCount() - FFixedFooters - 1;
  int r = GetFixedRows();
  while (r <= last) {
    TCellGraphic* g = CellGraphicOf(0, r);
    if (!g || g->CellType != TCellType::ctNode) {
      ++r;
      continue;
    }
    g->CellBoolean = true;
    // A node at row 1 with CellIndex 4 ends at 4: rows 2, 3 and 4 are listed and the scan resumes
    // at 5. Nodes inside that range are passed over and stay flagged as expanded. Limiting the end
    // to the last data row keeps footers visible.
    int end = g->CellIndex > 0 ? r + g->CellIndex - 1 : r;
    if (g->CellIndex <= 0) {
      end = r + 1;
      while (end <= last && !RowIsNode(end)) ++end;
      --end;
    }
    end = std::min(end, last);
    for (int k = r + 1; k <= end; ++k) list.push_back(k);
    r = end + 1;
  }
  HideRowList(list);
  ResumeRedraw();
}

// ================================================================ filter

bool TGridView::RowPassesFilter(int ARow) {
  // Conditions combine strictly from left to right, without precedence: true, then AND false, then
  // OR true passes the row. Without conditions each row passes.
  bool result = true;
  for (int i = 0; i < FFilter->Count(); ++i) {
    const TFilterData* f = FFilter->Item(i);
    std::string text = CellText(f->Column, ARow);
    if (!f->Prefix.empty() && text.compare(0, f->Prefix.size(), f->Prefix) == 0) text.erase(0, f->Prefix.size());
    if (!f->Suffix.empty()) {
      const size_t at = text.find(f->Suffix);
      if (at != std::string::npos && at + f->Suffix.size() == text.size()) text.erase(at);
    }
    const bool match = GridUtil::MatchCondition(f->Condition, text, f->CaseSensitive);
    switch (f->Operation) {
      // Replaces the result so far and rejects the row at once on a mismatch, so no later OR can
      // bring it back.
      case foNONE:
        result = match;
        if (!match) return false;
        break;
      case foAND: result = result && match; break;
      case foXOR: result = result != match; break;
      case foOR: result = result || match; break;
    }
  }
  return result;
}

void TGridView::ApplyFilter() {
  std::vector<int> failing;
  const int first = GetFixedRows(), last = GetRowCount() - FFixedFooters - 1;
  const int total = std::max(1, last - first + 1);
  // Failing rows are collected first, because hiding one inside the loop would shift the rows
  // still to be tested.
  for (int r = first; r <= last; ++r) {
    if (!RowPassesFilter(r)) failing.push_back(r);
    // Reports the share of rows tested as a rounded percentage: the tenth of 40 rows gives 25.
    if (OnFilterProgress)
      OnFilterProgress(this, static_cast<int16_t>(std::lround(100.0 * (r - first + 1) / total)));
  }
  HideRowList(failing);
  if (OnFilterProgress) OnFilterProgress(this, 100);
}

void TGridView::SetFilterActive(bool Value) {
  if (Value != FFilterActive) {
    FFilterActive = Value;
    if (Value) {
      FFilterFixedRows = GetFixedRowsRaw();
      SuspendRedraw();
      ApplyFilter();
      ResumeRedraw();
      FSelectionSaved = false;
      // With one fixed row, no footers and no passing row, the count of 1 is raised to 2.
      // FFilterFixedRows then keeps its value as a mark that the extra row exists; in the other
      // case it is set to 0.
      if (GetRowCount() <= FFixedFooters + FFilterFixedRows && !FixedRowAlways) {
        // One empty row keeps the fixed rows fixed.
        TBaseGrid::SetRowCount(FFixedFooters + FFilterFixedRows + 1);
        NormalRowCount = GetRowCount();
        for (int c = 0; c < AllColCount(); ++c) {
          SetCells(c, GetRowCount() - 1, "");
          SetObjects(c, GetRowCount() - 1, nullptr);
        }
        SetFixedRows(FFilterFixedRows);
      } else {
        FFilterFixedRows = 0;
      }
    } else {
      // Recognises the extra row by count and mark, for example 2 == 1 + 0 + 1, and takes it out
      // before the hidden rows return. A single row that really passed the filter leaves the mark
      // at 0 and is kept.
      if (GetRowCount() == GetFixedRowsRaw() + FFixedFooters + 1 && FFilterFixedRows > 0) {
        FFilterFixedRows = GetFixedRowsRaw();
        TBaseGrid::SetRowCount(GetRowCount() - 1);
      } else {
        FFilterFixedRows = GetFixedRowsRaw();
      }
      UnhideAllRows();
      // The fixed rows are set only if at least one row remains below them.
      if (FFilterFixedRows < GetRowCount()) SetFixedRows(FFilterFixedRows);
      RestoreSelection();
    }
  }
  // Also runs when the value did not change.
  RecalcFooter(-1);
}

// ================================================================ footer and statistics

bool TGridView::RowTakesPart(int ARow) {
  // Without a group column each row counts. With one, node and summary rows are left out so that
  // group totals do not enter a result twice.
  if (GroupColumn < 0) return true;
  const TCellType t = CellTypeOf(0, ARow);
  return t != TCellType::ctNode && t != TCellType::ctSummary;
}

// The last row receives the results, so the data ends at the row before it. A negative ACol means
// all columns, hidden ones included; a column whose footer cell has no properties is left alone.
void TGridView::CalcFooterColumns(int ACol) {
  if (!FFloatingFooter->ShowsLastRow()) return;
  const int last = GetRowCount() - 1;
  const int from = GetFixedRows(), to = GetRowCount() - 2;
  const int c0 = ACol < 0 ? 0 : ACol, c1 = ACol < 0 ? AllColCount() - 1 : ACol;
  for (int c = c0; c <= c1; ++c) {
    const TCellProperties* p = RawCellProperties(c, last);
    if (!p) continue;
    int n = 0;
    double sum = 0, lo = 0, hi = 0;
    for (int r = from; r <= to; ++r) {
      if (!RowTakesPart(r)) continue;
      // A count needs no number, so the cell is not converted for it.
      const bool needsValue = p->CalcType != TCalcType::ctNone && p->CalcType != TCalcType::ctCount;
      const double v = needsValue ? CellFloat(c, r) : 0;
      // The first value seeds both bounds; starting from 0 would give 4 and 7 a minimum of 0.
      if (n == 0) lo = hi = v;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      sum += v;
      ++n;
    }
    // With no rows taking part, a sum shows zero and a count "0", while average, minimum and
    // maximum leave the cell blank.
    switch (p->CalcType) {
      case TCalcType::ctNone: SetCells(c, last, ""); break;
      case TCalcType::ctSum: SetCellFloat(c, last, sum); break;
      case TCalcType::ctAverage:
        if (n > 0) SetCellFloat(c, last, sum / n); else SetCells(c, last, "");
        break;
      case TCalcType::ctCount: SetCells(c, last, std::to_string(n)); break;
      case TCalcType::ctMin:
        if (n > 0) SetCellFloat(c, last, lo); else SetCells(c, last, "");
        break;
      case TCalcType::ctMax:
        if (n > 0) SetCellFloat(c, last, hi); else SetCells(c, last, "");
        break;
    }
  }
  RepaintFooter();
}

void TGridView::LastRowChanged() {
  TBaseGrid::LastRowChanged();
  RepaintFooter();
}

double TGridView::ColumnSum(int ACol, int FromRow, int ToRow) {
  double sum = 0;
  for (int r = FromRow; r <= ToRow; ++r)
    if (RowTakesPart(r)) sum += CellFloat(ACol, r);
  return sum;
}

// Returns 0 when no row takes part, where the footer would show a blank instead.
double TGridView::ColumnAvg(int ACol, int FromRow, int ToRow) {
  double sum = 0;
  int n = 0;
  for (int r = FromRow; r <= ToRow; ++r)
    if (RowTakesPart(r)) {
      sum += CellFloat(ACol, r);
      ++n;
    }
  return n > 0 ? sum / n : 0.0;
}

// The flag tells whether m holds a real value yet, so the initial 0 cannot win over 4 and 7. With
// no rows the result is 0, which a caller cannot tell from a real minimum of 0.
double TGridView::ColumnMin(int ACol, int FromRow, int ToRow) {
  bool any = false;
  double m = 0;
  for (int r = FromRow; r <= ToRow; ++r) {
    if (!RowTakesPart(r)) continue;
    const double v = CellFloat(ACol, r);
    if (!any || v < m) m = v;
    any = true;
  }
  return m;
}

double TGridView::ColumnMax(int ACol, int FromRow, int ToRow) {
  bool any = false;
  double m = 0;
  for (int r = FromRow; r <= ToRow; ++r) {
    if (!RowTakesPart(r)) continue;
    const double v = CellFloat(ACol, r);
    if (!any || v > m) m = v;
    any = true;
  }
  return m;
}

// ================================================================ merged columns

void TGridView::SplitColumnCells(int ACol) {
  int r = 0;
  while (r < GetRowCount() - FFixedFooters - 1) {
    if (IsMergedCell(ACol, r) && IsBaseCell(ACol, r)) {
      // Read before SplitCells undoes the merge. The span counts the rows beyond the base cell, so
      // 2 means three merged rows and the scan goes on at r + 3.
      const int span = CellSpan(ACol, r).Y;
      SplitCells(ACol, r);
      r += std::max(span, 0) + 1;
    } else {
      ++r;
    }
  }
}

void TGridView::MergeColumnCells(int ACol, bool MainMerge) {
  const int first = GetFixedRows();
  const int end = GetRowCount() - FFixedFooters;  // rows first .. end-1
  if (first >= end) return;
  // Collects runs of equal text. For A, A, B, B, B from row 1, the change at row 3 merges rows 1
  // and 2, then start becomes 3 and the length grows to 3.
  int start = first, length = 1;
  for (int j = first + 1; j < end; ++j) {
    const bool equal = RawCellText(ACol, j) == RawCellText(ACol, j - 1);
    // The first listed column merges on equal text alone; the later ones also need both rows to
    // share a merge group.
    if (equal && (MainMerge || RowsShareMergeGroup(j - 1, j))) {
      ++length;
      continue;
    }
    MergeCells(ACol, start, 1, length);
    start = j;
    length = 1;
  }
  // The last run has no differing row after it to close it, so it is merged here.
  if (length > 1) MergeCells(ACol, start, 1, length);
}

void TGridView::SplitAllColumns() {
  for (int c = 0; c < GetColCount(); ++c) SplitColumnCells(c);
}

void TGridView::MergeListedColumns() {
  for (int i = 0; i < FMergeColumns->Count(); ++i) MergeColumnCells(FMergeColumns->Get(i), i == 0);
}

void TGridView::MergeColumnsChanged() {
  // Keeps a call that arrives during splitting or merging from starting the work again. Old merges
  // are split first, as they need not fit the current texts or column list.
  if (FMerging) return;
  FMerging = true;
  SplitAllColumns();
  MergeListedColumns();
  FMerging = false;
}

// ================================================================ inserting and removing

void TGridView::DoCellsChanged(const TRect& R) {
  if (OnCellsChanged) OnCellsChanged(this, R);
  CellsChangedAll();
}

// ARow may equal the row count, which appends. FHiddenRows is not touched, and UnhideRowRange
// relies on that when it puts hidden rows back.
void TGridView::InsertRows(int ARow, int ACount) {
  if (ACount <= 0 || ARow < 0 || ARow > GetRowCount()) return;
  const int oldCount = GetRowCount();
  TBaseGrid::SetRowCount(oldCount + ACount);
  NormalRowCount = GetRowCount();
  // Copies from the bottom so that no source is overwritten early: inserting 2 rows at 1 into 5
  // rows moves 4 to 6, 3 to 5, 2 to 4 and 1 to 3.
  for (int r = GetRowCount() - 1; r >= ARow + ACount; --r) CopyRow(r - ACount, r);
  for (int r = ARow; r < ARow + ACount; ++r) {
    SetRowHeights(r, GetDefaultRowHeight());
    // The new rows may still hold what was just copied away, so texts and object references are
    // blanked in hidden columns too. The objects are not freed, because they moved with their
    // rows.
    const int stored = std::max(StoredColCount(r), AllColCount());
    for (int c = 0; c < stored; ++c) {
      SetCells(c, r, "");
      SetObjects(c, r, nullptr);
    }
  }
}

// Frees the properties and graphics of the removed cells, footer rows excepted, then lets
// RemoveRowsKeepObjects close the gap. A ctVirtCheckBox graphic is detached and not deleted.
void TGridView::RemoveRows(int ARow, int ACount) {
  if (ARow < 0 || ARow >= GetRowCount() || ACount <= 0) return;
  const int last = std::min(GetRowCount() - FFixedFooters, ARow + ACount) - 1;
  ClearKeepsProperties = false;
  for (int r = ARow; r <= last; ++r)
    for (int c = 0; c < std::max(StoredColCount(r), AllColCount()); ++c)
      if (TCellProperties* p = RawCellProperties(c, r)) {
        if (auto* g = dynamic_cast<TCellGraphic*>(p->GraphicObject); g && g->CellType != TCellType::ctVirtCheckBox)
          delete g;
        p->GraphicObject = nullptr;
        // The cell gives up its reference before the properties are freed, so it is not left
        // pointing at them.
        SetObjects(c, r, nullptr);
        p->Free();
      }
  RemoveRowsKeepObjects(ARow, ACount);
}

void TGridView::RemoveRowsKeepObjects(int ARow, int ACount) {
  // Only existing rows before the footer rows are removed.
  if (ARow < 0 || ARow >= GetRowCount()) return;
  const int footers = FFixedFooters;
  // Footer rows stay: with 10 rows, 1 footer and ARow 7, a request for 5 rows is cut to 2.
  ACount = std::min(ACount, GetRowCount() - footers - ARow);
  if (ACount <= 0) return;
  const bool footerShown = FFloatingFooter->GetVisible();
  // This extra suspension lasts until the footer has been repainted at the end, past the inner
  // ResumeRedraw.
  if (footerShown) SuspendRedraw();
  const bool pending = EditPending;
  EditPending = false;
  SuspendRedraw();
  const int current = GetRow(), top = GetTopRow(), col = GetCol();
  const int fixedRows = GetFixedRowsRaw();
  // Assigning rows moves cells but not heights, so the heights are saved, shortened by the removed
  // rows and set again once the row count is final.
  std::vector<int> heights;
  for (int r = 0; r < GetRowCount(); ++r) heights.push_back(GetRowHeights(r));
  // The rows after the removed ones move up with their cells (hidden columns too).
  for (int r = ARow; r + ACount < GetRowCount(); ++r) Rows(r)->Assign(Rows(r + ACount));
  for (int r = GetRowCount() - ACount; r < GetRowCount(); ++r)
    for (int c = 0; c < StoredColCount(r); ++c) SetObjects(c, r, nullptr);
  heights.erase(heights.begin() + ARow, heights.begin() + ARow + ACount);
  // The flags of the removed rows go too, so that the later flags stay with their rows.
  if (FMouseActions->GetDisjunctRowSelect() && ARow < static_cast<int>(FRowSelected.size()))
    FRowSelected.erase(FRowSelected.begin() + ARow,
                       FRowSelected.begin() + std::min<int>(ARow + ACount, static_cast<int>(FRowSelected.size())));
  TBaseGrid::SetRowCount(std::max(1, GetRowCount() - ACount));
  NormalRowCount = GetRowCount();
  const int lastData = GetRowCount() - footers;  // rows before the footers
  // The current index is kept if it is still a data row, along with the scroll position. Otherwise
  // the last data row becomes current, and with no data rows left the selection is parked.
  if (current < lastData && current >= fixedRows) {
    MoveColRow(std::min(col, GetColCount() - 1), current, true, false);
    SetTopRow(std::min(top, MaxTopRow()));
  } else if (fixedRows < lastData) {
    MoveColRow(std::min(col, GetColCount() - 1), lastData - 1, true, true);
  } else {
    ParkSelection();
  }
  for (int r = 0; r < GetRowCount() && r < static_cast<int>(heights.size()); ++r) SetRowHeights(r, heights[r]);
  ResumeRedraw();
  EditPending = pending;
  DoCellsChanged(TRect{0, ARow, GetColCount() - 1, ARow + ACount});
  if (GetTopRow() >= GetRowCount() - 1) SetTopRow(GetRowCount() - 1);
  if (footerShown) {
    RepaintFooter();
    ResumeRedraw();
  }
}

void TGridView::RemoveRowsWithHidden(int ARow, int ACount) {
  if (ARow < 0 || ARow >= GetRowCount()) return;
  // Limited here as well as in RemoveRows, because the hidden indices must shift by the number of
  // rows really removed.
  ACount = std::min(ACount, GetRowCount() - FFixedFooters - ARow);
  if (ACount <= 0) return;
  for (int i = 0; i < FHiddenRows->Count(); ++i)
    if (FHiddenRows->Item(i)->Idx > ARow) FHiddenRows->Item(i)->Idx -= ACount;
  RemoveRows(ARow, ACount);
}

void TGridView::RemoveRowsShifted(int ARow, int ACount) {
  if (ARow < 0 || ARow >= GetRowCount()) return;
  ACount = std::min(ACount, GetRowCount() - FFixedFooters - ARow);
  if (ACount <= 0) return;
  // Shifting the later rows up is the removal: nothing else is deleted.
  RemoveRows(ARow, ACount);
  // Hidden rows after the removed block follow it up: with rows 3 and 4 removed, Idx 9 becomes 7.
  for (int i = 0; i < FHiddenRows->Count(); ++i)
    if (FHiddenRows->Item(i)->Idx > ARow + ACount - 1) FHiddenRows->Item(i)->Idx -= ACount;
}

void TGridView::RemoveSelectedRows() {
  SuspendRedraw();
  // Turns the rectangular selection into row flags, so the loop handles both selection modes
  // alike.
  if (!FMouseActions->GetDisjunctRowSelect()) SelectRowRange();
  int r = GetFixedRows();
  while (r < GetRowCount() - FFixedFooters) {
    const int flagRow = FMouseActions->RowSelectPersistent ? AllRowsIndex(r) : r;
    if (RowSelected(flagRow)) {
      const int before = GetRowCount();
      // The row index does not advance after a removal, since the next row has moved into this
      // place.
      RemoveRows(r, 1);
      if (GetRowCount() == before) break;  // the last row cannot go
      // In disjunct mode RemoveRowsKeepObjects has already erased the flag; a second erase would
      // drop the flag of the row that moved up.
      if (!FMouseActions->RowSelectPersistent && r < static_cast<int>(FRowSelected.size()) &&
          !FMouseActions->GetDisjunctRowSelect())
        FRowSelected.erase(FRowSelected.begin() + r);
    } else {
      ++r;
    }
  }
  ResumeRedraw();
}

void TGridView::AddRow() {
  // The visible footer occupies the last row, so the new row goes in before it.
  if (FFloatingFooter->GetVisible())
    InsertRows(GetRowCount() - 1, 1);
  else
    InsertRows(GetRowCount(), 1);
}

void TGridView::InsertCols(int ACol, int ACount) {
  if (ACount <= 0 || ACol < 0 || ACol > GetColCount()) return;
  TBaseGrid::SetColCount(GetColCount() + ACount);
  // Cells are stored for hidden columns too, so the shift covers displayed and hidden ones. It
  // runs from the right: inserting 1 at 1 into 4 columns moves 3 to 4, 2 to 3 and 1 to 2.
  const int total = GetColCount() + FHiddenColCount;
  for (int c = total - 1; c >= ACol + ACount; --c) {
    for (int r = 0; r < GetRowCount(); ++r) {
      SetCells(c, r, GetCells(c - ACount, r));
      SetObjects(c, r, GetObjects(c - ACount, r));
    }
    if (c <= MaxHideableCols) FHiddenCols[static_cast<size_t>(c)] = FHiddenCols[static_cast<size_t>(c - ACount)];
    if (c < GetColCount()) SetColWidths(c, GetColWidths(c - ACount));
  }
  for (int c = ACol; c < ACol + ACount; ++c) {
    SetColWidths(c, GetDefaultColWidth());
    if (c <= MaxHideableCols) FHiddenCols[static_cast<size_t>(c)] = true;
    for (int r = 0; r < GetRowCount(); ++r) {
      SetCells(c, r, "");
      SetObjects(c, r, nullptr);
    }
  }
}

void TGridView::RemoveCols(int ACol, int ACount) {
  // The whole range must exist, and at least one displayed column must remain.
  if (ACol < 0 || ACount <= 0 || ACol + ACount > GetColCount() || GetColCount() - ACount < 1) return;
  ClearCols(ACol, ACount);
  const int total = GetColCount() + FHiddenColCount;
  // Shifts from the left, so each column is read before it is overwritten. The visibility flag
  // travels with the cells.
  for (int c = ACol; c + ACount < total; ++c) {
    for (int r = 0; r < GetRowCount(); ++r) {
      SetCells(c, r, GetCells(c + ACount, r));
      SetObjects(c, r, GetObjects(c + ACount, r));
    }
    if (c + ACount < GetColCount()) SetColWidths(c, GetColWidths(c + ACount));
    if (c + ACount <= MaxHideableCols)
      FHiddenCols[static_cast<size_t>(c)] = FHiddenCols[static_cast<size_t>(c + ACount)];
  }
  // The columns left over at the right end still hold copies of shifted cells, so their texts and
  // references are cleared and they are flagged visible.
  for (int c = std::max(ACol, total - ACount); c < total; ++c) {
    for (int r = 0; r < GetRowCount(); ++r) {
      SetCells(c, r, "");
      SetObjects(c, r, nullptr);
    }
    if (c <= MaxHideableCols) FHiddenCols[static_cast<size_t>(c)] = true;
  }
  TBaseGrid::SetColCount(GetColCount() - ACount);
  DoCellsChanged(TRect{ACol, 0, ACol + ACount, GetRowCount() - 1});
}

// Three flags steer the clearing: one maps displayed columns to real ones, one leaves properties
// in place and clears just the text, and one drops the object references without freeing them.
// While the grid is being destroyed no text is written and no change is reported.
void TGridView::ClearCellRect(int ACol1, int ARow1, int ACol2, int ARow2) {
  const bool destroying = IsDestroying(*this);
  for (int r = std::max(0, ARow1); r <= ARow2 && r < GetRowCount(); ++r)
    for (int c = std::max(0, ACol1); c <= ACol2; ++c) {
      const int real = ClearMapsHiddenColumns ? RealColIndex(c) : c;
      TCellProperties* p = RawCellProperties(real, r);
      if (p && !ClearKeepsProperties) {
        if (ClearDetachesObjects) {
          SetObjects(real, r, nullptr);
          if (!destroying) SetCells(real, r, "");
        } else {
          if (auto* g = dynamic_cast<TCellGraphic*>(p->GraphicObject); g && g->CellType != TCellType::ctVirtCheckBox)
            delete g;
          p->GraphicObject = nullptr;
          SetObjects(real, r, nullptr);
          p->Free();
        }
      }
      // Cells that are empty already are not written again.
      if (!destroying && !GetCells(real, r).empty()) {
        SetCells(real, r, "");
        if (real != c) RepaintCell(c, r);
      }
    }
  if (!destroying) DoCellsChanged(TRect{ACol1, ARow1, ACol2, ARow2});
}

void TGridView::ClearRows(int ARow, int ACount) {
  if (GetRowCount() <= 0 || GetColCount() <= 0 || ACount <= 0) return;
  ClearCellRect(0, ARow, AllColCount() - 1, ARow + ACount - 1);
}

void TGridView::ClearCols(int ACol, int ACount) {
  if (GetRowCount() <= 0 || GetColCount() <= 0 || ACount <= 0) return;
  ClearCellRect(ACol, 0, ACol + ACount - 1, GetRowCount() - 1);
}

void TGridView::ClearAll() {
  int right = AllColCount() - 1;
  // A row may store more columns than the grid has, so the right edge follows the longest row;
  // otherwise those cells would keep their properties.
  for (int r = 0; r < GetRowCount(); ++r) right = std::max(right, StoredColCount(r) - 1);
  const bool maps = ClearMapsHiddenColumns, keeps = ClearKeepsProperties, detaches = ClearDetachesObjects;
  // With the flags off, columns are taken as real ones, which reaches the hidden ones, and the
  // properties are freed. The caller's settings are put back afterwards.
  ClearMapsHiddenColumns = ClearKeepsProperties = ClearDetachesObjects = false;
  ClearCellRect(0, 0, right, GetRowCount() - 1);
  ClearMapsHiddenColumns = maps;
  ClearKeepsProperties = keeps;
  ClearDetachesObjects = detaches;
}

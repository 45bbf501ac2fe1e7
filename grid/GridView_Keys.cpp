// Keyboard (key-down table, typed characters, Tab, incremental search), the
// editing hooks around rows, the update lock, focus, the grid's timer and the
// size message.

#include "grid/GridView.h"

#include "grid/GridUtil.h"
#include "platform/rtl/Restore.h"

#include <algorithm>
#include <cmath>

namespace {

// Key-downs pass through a chain from special to general: handlers for Home and End, Tab, fixed
// cells, the clipboard and select-all consume a key by setting it to zero, and what is left
// reaches the base grid. Row insertion, disjunct selection and row deletion follow, judged by the
// key as first pressed. Typed characters open the editor and are replayed into it, or serve the
// search and the base class. The remaining code keeps the nested update lock, opens or closes
// editors as the focus arrives, drives hovering and blinking from a timer, and fits columns to a
// new width.
bool Has(TShiftState S, TShiftStateItem I) { return S.Contains(I); }

bool IsArrow(uint16_t Key) { return Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN; }

bool IsNavigationKey(uint16_t Key) {
  return IsArrow(Key) || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_HOME || Key == VK_END;
}

}  // namespace

// ================================================================ hooks

void TGridView::EditCaretMoved(const std::string& /*Text*/, TPoint /*CaretPoint*/, int /*CaretPos*/) {}

void TGridView::DoAutoInsertRow(int ARow) {
  InsertRows(ARow, 1);
  if (OnAutoInsertRow) OnAutoInsertRow(this, ARow);
}

void TGridView::DoAutoDeleteRow(int ARow) {
  // The last data row is emptied instead of removed unless FixedRowAlways is set: 3 rows with 1
  // fixed and 1 footer leave 1, so the row stays.
  if (GetRowCount() - GetFixedRows() - FFixedFooters == 1 && !FixedRowAlways) ClearRows(ARow, 1);
  else RemoveRows(ARow, 1);
  if (OnAutoDeleteRow) OnAutoDeleteRow(this, ARow);
}

void TGridView::CellChanging(int ACol, int /*ARow*/) { RecalcFooter(ACol); }

void TGridView::CellsChangedAll() { RecalcFooter(-1); }

void TGridView::Click() {
  TBaseGrid::Click();
  // The base click comes first because it may move the current cell, whose state is then
  // remembered for editing.
  FEditorShown = false;
  RememberEditStart(GetCol(), GetRow());
}

// With nodes and no fixed columns, column 0 is left out of navigation.
int TGridView::FirstNavigableCol() { return GetFixedCols() == 0 && HasNodes() ? 1 : GetFixedCols(); }

int TGridView::VisibleFixedRightCols() {
  int n = FFixedRightCols;
  // Counts from the right end of all columns, hidden ones included: with 10 columns and 2 fixed at
  // the right, indexes 9 and 8 are checked, and a hidden one lowers the result to 1.
  for (int i = 0; i < FFixedRightCols; ++i)
    if (IsColumnHidden(AllColCount() - 1 - i)) --n;
  return std::max(0, n);
}

// ================================================================ update lock

void TGridView::BeginUpdate() {
  // Calls nest, and the grid is repainted when the count returns to zero. Both halves ignore a
  // hidden grid, so its visibility must stay the same between them.
  if (GetVisible()) ++FUpdateCount;
}

void TGridView::EndUpdate() {
  if (!GetVisible()) return;
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0) {
    Invalidate();
    DrawFlatBorder();
  }
}

// ================================================================ keys

void TGridView::SkipFixedCellsKey(uint16_t& Key) {
  if (!FNavigation->SkipFixedCells || !OnIsFixedCell || !IsArrow(Key)) return;
  const int dx = Key == VK_LEFT ? -1 : Key == VK_RIGHT ? 1 : 0;
  const int dy = Key == VK_UP ? -1 : Key == VK_DOWN ? 1 : 0;
  const int c0 = GetFixedCols(), c1 = GetColCount() - FFixedRightCols - 1;
  const int r0 = GetFixedRows(), r1 = GetRowCount() - FFixedFooters - 1;
  auto inside = [&](int c, int r) { return c >= c0 && c <= c1 && r >= r0 && r <= r1; };
  auto ownerFixed = [&](int c, int r) {
    bool f = false;
    OnIsFixedCell(this, r, c, f);
    return f;
  };
  int c = GetCol() + dx, r = GetRow() + dy;
  // A neighbour that is ordinary or out of range leaves the key to the base class.
  if (!inside(c, r) || !ownerFixed(c, r)) return;
  // Steps over a whole run of owner-fixed cells: from column 2 with 3 and 4 fixed, Right lands on
  // 5.
  while (inside(c, r) && ownerFixed(c, r)) {
    c += dx;
    r += dy;
  }
  if (inside(c, r)) MoveColRow(c, r, true, true);
  // The key is consumed even when the run reaches the edge, otherwise the base class would move
  // into a fixed cell.
  Key = 0;
}

// Runs after the base class has handled the key, so the current cell and the selection are the new
// ones. A plain navigation key selects one row or column, Ctrl adds to those selected, and Shift
// replaces them with the span of the selection.
void TGridView::DisjunctKeys(uint16_t Key, TShiftState Shift) {
  const bool shift = Has(Shift, TShiftStateItem::ssShift), ctrl = Has(Shift, TShiftStateItem::ssCtrl);
  if (FMouseActions->GetDisjunctRowSelect()) {
    if (Key == VK_SPACE) {
      SetRowSelected(GetRow(), !RowSelected(GetRow()));
    } else if (IsNavigationKey(Key)) {
      if (!shift && !ctrl) ClearRowSelection();
      if (shift) {
        const TGridRect s = GetSelection();
        // Rows outside the span are deselected in the same pass: a selection of rows 3 to 5 leaves
        // exactly those among the data rows.
        for (int r = GetFixedRows(); r < GetRowCount(); ++r) SetRowSelected(r, r >= s.Top && r <= s.Bottom);
      } else {
        SetRowSelected(GetRow(), true);
      }
    }
  }
  if (FMouseActions->GetDisjunctColSelect()) {
    if (Key == VK_SPACE) {
      SetColSelected(GetCol(), !ColSelected(GetCol()));
    } else if (IsNavigationKey(Key)) {
      if (!shift && !ctrl) ClearColSelection();
      if (shift) {
        const TGridRect s = GetSelection();
        for (int c = GetFixedCols(); c < GetColCount(); ++c) SetColSelected(c, c >= s.Left && c <= s.Right);
      } else {
        SetColSelected(GetCol(), true);
      }
    }
  }
}

void TGridView::KeyDown(uint16_t& Key, TShiftState Shift) {
  PendingCaret = false;  // an editor a key opens keeps its own caret
  // Any key ends panning and does nothing else.
  if (FPanning) {
    StopPanning();
    Key = 0;
    return;
  }
  const bool ctrl = Has(Shift, TShiftStateItem::ssCtrl), shift = Has(Shift, TShiftStateItem::ssShift),
             alt = Has(Shift, TShiftStateItem::ssAlt);
  // Base handling and event handlers may change Key, while the steps after it need the key that
  // was pressed.
  const uint16_t original = Key;
  const int real = RealCurrentCol(), row = GetRow();
  if (Key == VK_SPACE && IsToggleCell(real, row)) {
    // goEditing can be off while editing is suspended or combined with range selection; those
    // states still allow toggling.
    const bool editing = GetOptions().Contains(goEditing) || FEditingSuspended || FMouseActions->RangeSelectAndEdit;
    if (editing && CellCanEdit(real, row)) ToggleCellControl(GetCol(), row);
  }
  bool done = false;
  const bool rowSelect = GetOptions().Contains(goRowSelect);
  if (Key == VK_HOME && FNavigation->HomeEndKey == heFirstLastRow) {
    SetRow(GetFixedRows());
    done = true;
  } else if (Key == VK_HOME && FNavigation->HomeEndKey == heFirstLastColumn && rowSelect) {
    SetCol(FirstNavigableCol());
    SetLeftCol(FirstNavigableCol());
    done = true;
  } else if (Key == VK_END && FNavigation->HomeEndKey == heFirstLastRow) {
    // With a visible floating footer and 10 rows the target is row 8; without one, 10 rows and no
    // fixed footers give row 9.
    SetRow(FFloatingFooter->GetVisible() && GetRowCount() > 2 ? GetRowCount() - 2 : GetRowCount() - FFixedFooters - 1);
    done = true;
  } else if (Key == VK_END && FNavigation->HomeEndKey == heFirstLastColumn && rowSelect) {
    SetCol(GetColCount() - 1);
    // Scrolls so that the last column comes in at the right: 20 columns with 6 visible give a left
    // column of 14.
    SetLeftCol(GetColCount() - VisibleColCount());
    done = true;
  }
  if (done) {
    // The direct jump may land on a cell covered by a merge, so the selection is moved to its base
    // cell.
    SnapToBaseCell();
    Key = 0;
    return;
  }
  if (Key == VK_TAB && GetOptions().Contains(goTabs)) {
    TabToNextCell(shift);
    Key = 0;
    return;
  }
  SkipFixedCellsKey(Key);
  if (Key == 0) return;
  const bool clipboardKeys = FNavigation->AllowClipboardShortCuts;
  // The event can veto the operation, but the key is consumed in both cases.
  auto clipboard = [&](TClipboardEvent& Event, void (TGridView::*Op)()) {
    bool allow = true;
    if (Event) Event(this, allow);
    if (allow) (this->*Op)();
    Key = 0;
  };
  // Shift+Delete has to return here, or the row deletion at the end would also act on it.
  if (clipboardKeys && ((ctrl && Key == 'X') || (shift && Key == VK_DELETE))) {
    clipboard(OnClipboardCut, &TGridView::CutToClipboard);
    return;
  }
  if (clipboardKeys && ((ctrl && Key == 'V') || (shift && Key == VK_INSERT))) {
    clipboard(OnClipboardPaste, &TGridView::PasteFromClipboard);
    return;
  }
  if (clipboardKeys && ctrl && (Key == 'C' || Key == VK_INSERT)) {
    clipboard(OnClipboardCopy, &TGridView::CopyToClipboard);
    return;
  }
  if (ctrl && Key == 'A') {
    if (rowSelect || GetOptions().Contains(goRangeSelect))
      SetSelection(TGridRect{FirstNavigableCol(), GetFixedRows(), GetColCount() - FFixedRightCols - 1,
                             GetRowCount() - FFixedFooters - 1});
    Key = 0;
    return;
  }
  // Catches a selection changed since the last key; the old range is repainted as well, so that
  // its frame disappears. The same check after the base call covers the move made by this key.
  if (FSelectionRectangle && !(GetSelection() == FLastSelection)) {
    RepaintRange(FLastSelection);
    RepaintRange(GetSelection());
    FLastSelection = GetSelection();
  }
  TBaseGrid::KeyDown(Key, Shift);
  if (FSelectionRectangle && !(GetSelection() == FLastSelection)) {
    RepaintRange(FLastSelection);
    RepaintRange(GetSelection());
    FLastSelection = GetSelection();
  }
  if (original == VK_INSERT && FNavigation->AllowInsertRow && !ctrl && !shift && !alt) {
    bool can = true;
    DoCanInsertRow(GetRow(), can);
    if (can) {
      if (FNavigation->InsertPosition == pInsertBefore) {
        DoAutoInsertRow(GetRow());
      } else if (FixedRowAlways && GetRowCount() == GetFixedRowsRaw()) {
        // Only fixed rows exist here, so the new row becomes the first data row and is made
        // current.
        DoAutoInsertRow(GetRow());
        SetRow(1);
      } else {
        // Inserting after row 4 creates row 5 and moves there.
        DoAutoInsertRow(GetRow() + 1);
        SetRow(GetRow() + 1);
      }
      CellsChangedAll();
    }
  }
  DisjunctKeys(original, Shift);
  // Needs at least one data row between the fixed rows and the footers.
  if (original == VK_DELETE && FNavigation->AllowDeleteRow && !alt &&
      GetRowCount() - GetFixedRows() - FFixedFooters >= 1) {
    bool can = true;
    if (OnCanDeleteRow) OnCanDeleteRow(this, GetRow(), can);
    if (can) {
      DoAutoDeleteRow(GetRow());
      CellsChangedAll();
    }
  }
}

// Returns false when the character is used up here, and KeyPress then clears it. True passes it on
// to GridKeyPress.
bool TGridView::HandleTypedChar(TKeyChar& Key) {
  // The control characters of Ctrl+C, Ctrl+V and Ctrl+X; the key-down has already done the
  // clipboard work.
  if (Key == 3 || Key == 22 || Key == 24) {
    if (FNavigation->AllowClipboardShortCuts) return false;
  }
  const int real = RealCurrentCol(), row = GetRow();
  const bool toggle = IsToggleCell(real, row);
  TGridInplaceEdit* editor = InplaceEditor();
  const bool shown = editor && editor->GetVisible();
  if (FMouseActions->RangeSelectAndEdit && !toggle && !shown && (Key >= 32 || Key == 8)) {
    const bool editable = GetOptions().Contains(goEditing) || FMouseActions->RangeSelectAndEdit;
    const bool covered = IsMergedCell(GetCol(), row) && !IsBaseCell(GetCol(), row);
    bool ownerFixed = false;
    if (OnIsFixedCell) OnIsFixedCell(this, row, GetCol(), ownerFixed);
    if (editable && !covered && CellCanEdit(real, row) && !ownerFixed) {
      PendingChar = Key;
      // Editing is switched on before a click is simulated 2 pixels inside the cell, so that the
      // click can open the editor.
      SetOptions(GetOptions() + goEditing);
      const TRect r = TBaseGrid::CellRect(GetCol(), row);
      MouseDown(TMouseButton::mbLeft, TShiftState{}, r.Left + 2, r.Top + 2);
      MouseUp(TMouseButton::mbLeft, TShiftState{}, r.Left + 2, r.Top + 2);
      if (TGridInplaceEdit* e = InplaceEditor(); e && e->GetVisible()) {
        TKeyChar c = PendingChar;
        // With the whole text selected, the typed character replaces the old content.
        e->SelectAll();
        e->KeyPress(c);
      }
      PendingChar = 0;
      return false;
    }
  }
  // A dot from the numeric keypad becomes the locale's separator, such as a comma. This comes
  // before the editor is opened below, so that the editor receives the converted character.
  if (Key == u'.' && NumPadKey && ExcelStyleDecimalSeparator) Key = static_cast<TKeyChar>(::FormatSettings.DecimalSeparator);
  NumPadKey = false;
  // Return is let through because GridKeyPress advances from a toggle cell on it.
  if (toggle && Key != u'\r') return false;
  // Backspace and printable characters open a closed editor; other control characters go on.
  if (GetOptions().Contains(goEditing) && (Key == 8 || Key > 31) && !shown) {
    if (toggle) return false;
    PendingChar = Key;
    ShowEditor();
    if (TGridInplaceEdit* e = InplaceEditor(); e && e->GetVisible()) {
      TKeyChar c = Key;
      e->SelectAll();
      e->KeyPress(c);
    }
    PendingChar = 0;
    return false;
  }
  return true;
}

void TGridView::KeyPress(TKeyChar& Key) {
  if (!HandleTypedChar(Key)) {
    Key = 0;
    return;
  }
  GridKeyPress(Key);
}

void TGridView::GridKeyPress(TKeyChar& Key) {
  TGridInplaceEdit* editor = InplaceEditor();
  const bool editorHasFocus = editor && editor->GetVisible();
  if (Key == 27) {
    // Escape restores the old text only while an edit is pending, but is swallowed in any case.
    if (GetOptions().Contains(goEditing) && EditPending) RestoreOriginalText();
    Key = 0;
    return;
  }
  if (Key == u'\r') {
    const bool toggle = IsToggleCell(RealCurrentCol(), GetRow());
    // Return moves on from an open editor or a toggle cell; elsewhere it just reaches the base
    // class.
    if (editorHasFocus || toggle) AdvanceCell(GetCol(), GetRow(), true, false, false);
    if (toggle) {
      Key = 0;
      return;
    }
  }
  // Search works only while editing is off. Typing a and then b looks for AB in incremental mode
  // and for B alone otherwise.
  if (!GetOptions().Contains(goEditing) && FNavigation->AutoGotoWhenSorted && Key != u'\r' && Key != 27) {
    if (FNavigation->AutoGotoIncremental) {
      if (Key == 8) {
        if (!SearchText.empty()) SearchText.pop_back();
      } else {
        SearchText += GridUtil::WideToUtf8(std::u16string(1, Key));
      }
    } else {
      SearchText = GridUtil::WideToUtf8(std::u16string(1, Key));
    }
    const int found = FindRowByPrefix(SysUtils::UpperCase(SearchText));
    if (found >= 0) SetRow(found);
  }
  TBaseGrid::KeyPress(Key);
}

int TGridView::FindRowByPrefix(const std::string& UpperPrefix) {
  if (GetRowCount() < 2) return -1;
  // The sorted column is searched when sorting is shown, otherwise column 1.
  const int col = FSortSettings->Show ? FSortSettings->Column : 1;
  for (int r = GetFixedRows(); r < GetRowCount(); ++r) {
    std::string t = GetStrippedText(col, r);
    // Cuts the cell text to the prefix length before comparing, so AB finds Abel. The caller must
    // pass upper case; an empty prefix matches the first data row.
    t = SysUtils::UpperCase(t.substr(0, UpperPrefix.size()));
    if (t == UpperPrefix) return r;
  }
  return -1;
}

void TGridView::TabToNextCell(bool Backwards) {
  if (OnKeyDown) {
    uint16_t key = VK_TAB;
    OnKeyDown(this, key, Backwards ? TShiftState{TShiftStateItem::ssShift} : TShiftState{});
    // A handler that changes or clears the key cancels the move.
    if (key != VK_TAB) return;
  }
  const int first = FirstNavigableCol();
  const int lastCol = GetColCount() - FFixedRightCols - 1;
  const int lastRow = GetRowCount() - FFixedFooters - 1;
  const int col = GetCol(), row = GetRow();
  const TPoint span = CellSpan(col, row);
  // The span holds the extra cells of a merge: from column 2 with a span of 1, Tab goes to column
  // 4. Negative spans count as 0.
  const int spanX = std::max(0, span.X), spanY = std::max(0, span.Y);
  int c = col, r = row;
  bool leave = false;
  if (!Backwards && FNavigation->TabAdvanceDirection == adLeftRight) {
    // Tries the next cell in the line, then the start of the next line, then wraps to the first
    // data cell. Only this forward wrap can hand the focus on; going backwards wraps to the last
    // cell and stays.
    if (col + spanX + 1 <= lastCol) c = col + spanX + 1;
    else if (row < lastRow) c = first, r = row + 1;
    else c = first, r = GetFixedRows(), leave = FNavigation->TabToNextAtEnd;
  } else if (!Backwards) {
    if (row + spanY + 1 <= lastRow) r = row + spanY + 1;
    else if (col < lastCol) r = GetFixedRows(), c = col + 1;
    else r = GetFixedRows(), c = first, leave = FNavigation->TabToNextAtEnd;
  } else if (FNavigation->TabAdvanceDirection == adLeftRight) {
    if (col > first) c = col - 1;
    else if (row > GetFixedRows()) c = lastCol, r = row - 1;
    else c = lastCol, r = lastRow;
  } else {
    if (row > GetFixedRows()) r = row - 1;
    else if (col > first) r = lastRow, c = col - 1;
    else r = lastRow, c = lastCol;
  }
  // Moves before the focus leaves, so the grid is on its first data cell when it is entered again.
  MoveColRow(c, r, true, true);
  if (leave)
    if (TWinControl* parent = GetParent()) {
      // The focus moves on: the parent gets a Tab key-down.
      uint16_t key = VK_TAB;
      parent->KeyDown(key, TShiftState{});
    }
  if (FNavigation->AlwaysEdit && CanFocus()) SetFocus();
}

// ================================================================ focus

void TGridView::DoEnter() {
  // The destructor runs when the function is left, even by an exception, and so records the edit
  // start after the cell has been selected and an editor possibly opened.
  struct TAfter {
    TGridView* G;
    ~TAfter() { G->RememberEditStart(G->GetCol(), G->GetRow()); }
  } after{this};
  TBaseGrid::DoEnter();
  SelectCell(GetCol(), GetRow());
  FocusGained(nullptr);
}

void TGridView::FocusGained(TWinControl* FromWindow) {
  if (IsToggleCell(RealCurrentCol(), GetRow())) return;
  // Relies on the order of the editor types: those declared after edUpperCase are closed when the
  // focus returns.
  if (FEditorOpen && FEditorType > edUpperCase) HideCellEditor(GetCol(), GetRow());
  TGridInplaceEdit* editor = InplaceEditor();
  const bool moving = GetGridState() == TGridState::gsColMoving || GetGridState() == TGridState::gsRowMoving;
  if (editor) {
    // Not reopened when the focus comes from the editor itself or while a column or row is being
    // dragged.
    if (FromWindow != editor && !moving && FNavigation->AlwaysEdit && FEditorType == edNormal) ShowEditor();
  } else if (FNavigation->AlwaysEdit) {
    ShowEditor();
  }
  // Only the fixed row or column is left, so there is no data cell to select.
  if ((GetRowCount() == 1 && FixedRowAlways) || (GetColCount() == 1 && FixedColAlways)) ParkSelection();
}

void TGridView::DoExit() { TBaseGrid::DoExit(); }

void TGridView::FocusLost() { RepaintCell(GetCol(), GetRow()); }

// ================================================================ timer and size

void TGridView::TimerTick() {
  if (FHovering && !ComponentState.Contains(TComponentStateItem::csDesigning) && GetParent()) {
    const TPoint p = ScreenToClient(Controls::MouseCursorPos());
    if (p.X >= 0 && p.Y >= 0 && p.X < GetClientWidth() && p.Y < GetClientHeight()) {
      int c = -1, r = -1;
      MouseToCell(p.X, p.Y, c, r);
      // Hovering over fixed cells neither takes the focus nor moves the current cell.
      if (c >= GetFixedCols() && r >= GetFixedRows()) {
        if (CanFocus()) SetFocus();
        MoveColRow(c, r, true, true);
      }
    }
  }
  if (EnableBlink) {
    BlinkPhase = !BlinkPhase;
    auto blinkCheck = [&](int c, int r) {
      // Only cells whose text holds the start of a blink tag are repainted, which keeps each tick
      // cheap.
      if (GridUtil::PosUpper("<BLI", CellText(RealColIndex(c), r)) > 0) RepaintCell(c, r);
    };
    // Reaches one row past the fully visible ones to include a partly shown row: top row 5 with 10
    // visible gives 15.
    const int lastRow = std::min(GetRowCount() - 1, GetTopRow() + VisibleRowCount());
    const int lastCol = std::min(GetColCount() - 1, GetLeftCol() + VisibleColCount());
    for (int r = GetTopRow(); r <= lastRow; ++r)
      for (int c = GetLeftCol(); c <= lastCol; ++c) blinkCheck(c, r);
    // Fixed rows and columns lie outside the scrolled range and need passes of their own.
    for (int r = 0; r < GetFixedRows(); ++r)
      for (int c = GetLeftCol(); c <= lastCol; ++c) blinkCheck(c, r);
    for (int c = 0; c < GetFixedCols(); ++c)
      for (int r = GetTopRow(); r <= lastRow; ++r) blinkCheck(c, r);
  }
}

void TGridView::Resize() {
  // Until the column size settings exist, only the base class handles the size.
  if (!FColumnSize) {
    TBaseGrid::Resize();
    return;
  }
  SizeMessage();
}

void TGridView::SizeMessage() {
  const int width = GetClientWidth();
  if (FColumnSize->GetStretch() && GetColCount() > 0) {
    const int sc = FColumnSize->StretchColumn < 0 ? GetColCount() - 1 : FColumnSize->StretchColumn;
    int others = 0;
    for (int c = 0; c < GetColCount(); ++c)
      if (c != sc) others += GetColWidths(c);
    // Stretches only if the other columns leave room: at a width of 500 with 380 taken, 120
    // remain. The return skips proportional scaling, which would change the widths again.
    if (others < width && sc < GetColCount()) {
      TBaseGrid::Resize();
      StretchColumnToFit(sc);
      FPreviousWidth = width;
      return;
    }
  }
  TBaseGrid::Resize();
  // Scales each column by the change in width: from 400 to 600, a column of 100 becomes 150. The
  // first size has no previous width and is only recorded.
  if (FColumnSize->SynchWithGrid && FPreviousWidth > 0 && width != FPreviousWidth) {
    // The open editor is closed first because its cell is about to move and change size.
    HideCellEditor(GetCol(), GetRow());
    for (int c = 0; c < GetColCount(); ++c)
      SetColWidths(c, static_cast<int>(std::lround(GetColWidths(c) * static_cast<double>(width) / FPreviousWidth)));
  }
  FPreviousWidth = width;
  UpdateScrollBars();
}

// Mouse buttons on cells: check boxes, radio groups, cell buttons, nodes and
// anchors, the disjunct selection, the start of a drag, the header click
// that sorts, the double click on a column border, and the columns and rows
// moved by the base grid carrying their sort state along.

#include "grid/GridView.h"

#include "grid/GridUtil.h"
#include "platform/rtl/Restore.h"
#include "platform/ui/Hints.h"
#include "platform/ui/UserSeam.h"

#include <algorithm>

namespace {


// An index that follows a column moved from From to To.
int FollowMove(int Index, int From, int To) {
  // The moved index takes To, the ones it passed over shift one step the other way, and the rest
  // stay. Moving 2 to 5 turns 2 into 5 and 3, 4, 5 into 2, 3, 4; moving 5 to 2 turns 5 into 2 and
  // 2, 3, 4 into 3, 4, 5.
  if (Index == From) return To;
  if (From < To && Index > From && Index <= To) return Index - 1;
  if (To < From && Index >= To && Index < From) return Index + 1;
  return Index;
}

// The select cursors: 8010 a row (an arrow pointing right), 8011 a column
// (pointing down), 8012 all cells (pointing to the lower right).
void RegisterSelectCursors() {
  // The picture must stay square, 11 rows of 11 characters, because the column cursor is made by
  // swapping its rows and columns.
  const std::vector<std::string> right{"...........", "......X....", "......XX...", "......XoX..",
                                       "XXXXXXXooX.", "XoooooooooX", "XXXXXXXooX.", "......XoX..",
                                       "......XX...", "......X....", "..........."};
  std::vector<std::string> down(right.size(), std::string(right.size(), '.'));
  // Drawn pointing up-left, then turned half round.
  std::vector<std::string> diagonal{"XXXXXX.....", "XooooX.....", "XoooX......", "XoooX......",
                                    "XooooX.....", "XX.XooX....", "....XooX...", ".....XooX..",
                                    "......XooX.", ".......XooX", "........XX."};
  // Reversing the row order and then each row is a half turn: the tip drawn at the upper left
  // corner lands at x 10, y 10, which is the hot spot given below.
  std::reverse(diagonal.begin(), diagonal.end());
  for (std::string& row : diagonal) std::reverse(row.begin(), row.end());
  // Swapping x and y turns the right arrow into a down arrow. The tip at row 5, column 10 goes to
  // row 10, column 5, hence the hot spots 10,5 and 5,10.
  for (size_t y = 0; y < right.size(); ++y)
    for (size_t x = 0; x < right.size(); ++x) down[x][y] = right[y][x];
  Controls::SetCursorImage(8010, Controls::CursorFromRows(right, TPoint{10, 5}));
  Controls::SetCursorImage(8011, Controls::CursorFromRows(down, TPoint{5, 10}));
  Controls::SetCursorImage(8012, Controls::CursorFromRows(diagonal, TPoint{10, 10}));
}

// The constant exists for its initializer, which registers the cursors once during static
// initialization; nothing reads its value.
[[maybe_unused]] const bool kSelectCursors = [] {
  RegisterSelectCursors();
  return true;
}();

}  // namespace

// ================================================================ anchors

void TGridView::OpenAnchor(const std::string& Anchor) {
  // The upper-case copy serves only to find the prefix in any letter case; the reference itself is
  // cut from the original text at the same offset, seven characters further on.
  const std::string upper = SysUtils::UpperCase(Anchor);
  const size_t cell = upper.find("CELL://");
  if (cell != std::string::npos) {
    TPoint target;
    const std::string ref = Anchor.substr(cell + 7);
    // A reference shorter than four characters, one that does not parse or one outside the grid
    // leaves the current cell where it is.
    if (ref.size() >= 4 && GridUtil::ParseCellRef(SysUtils::UpperCase(ref), target) && target.X >= 0 &&
        target.X < GetColCount() && target.Y >= 0 && target.Y < GetRowCount()) {
      MoveColRow(target.X, target.Y, true, true);
    }
    // A cell anchor ends here even when its reference was unusable, so it is not tried as an
    // address below.
    return;
  }
  // Cell texts come from files, the clipboard and drops: only web and mail
  // addresses go to the desktop, never a file or a program.
  const std::string lower = SysUtils::LowerCase(SysUtils::Trim(Anchor));
  // A search from the end limited to position 0 is a test for "starts with", so an address in the
  // middle of a text does not count. The lower-case copy is for the test alone; the address is
  // opened in its own letter case, since paths can depend on it.
  if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 || lower.rfind("mailto:", 0) == 0)
    UserSeam::Current().ShellOpen(SysUtils::Trim(Anchor));
}

// ================================================================ radio groups

void TGridView::ClickRadioAt(int ACol, int ARow, int Y, int X) {
  // Y and X are relative to the cell's upper left corner, and Y comes first. ACol is a display
  // column: the contents are looked up by its real index, the move and the repaint use the display
  // index.
  const int real = RealColIndex(ACol);
  TCellGraphic* g = CellGraphicOf(real, ARow);
  if (!g || g->CellType != TCellType::ctRadio) return;
  auto* items = dynamic_cast<TStrings*>(g->CellObject);
  if (!items) return;
  TCanvas& c = *GetCanvas();
  TBrush brush;
  c.Font->Assign(*GetFont());
  // The cell's own font is needed here because item widths and line heights are measured with it;
  // the brush is filled in along the way and not used.
  DoGetCellColor(ARow, real, TGridDrawState{}, brush, *c.Font);
  const TPoint o = BaseCell(ACol, ARow);
  MoveColRow(o.X, o.Y, true, true);
  const int s = FControlLook->GetControlStyle() > csFlat ? 16 : FControlLook->GetRadioSize();
  const int h = std::max(s, c.TextHeight("gh"));
  int start = 0;
  for (int i = 0; i < items->Count(); ++i) {
    // With CellBoolean set the items lie side by side, each as wide as its text plus the button;
    // otherwise they are stacked h pixels apart. With s 16 and texts of 30 and 40 pixels the spans
    // are 0 to 46 and 46 to 102, so X 50 picks item 1. A click exactly on a limit picks nothing.
    const int end = g->CellBoolean ? start + c.TextWidth(items->Get(i)) + s : (i + 1) * h;
    const int pos = g->CellBoolean ? X : Y;
    if (pos > start && pos < end) {
      // With a CellIndex of -1 the choice is kept in the cell text alone and the index stays -1;
      // otherwise the index and the text are both updated.
      if (g->CellIndex == -1) SetCells(real, ARow, items->Get(i));
      else {
        g->CellIndex = i;
        SetCells(real, ARow, items->Get(i));
      }
      RepaintCell(ACol, ARow);
      if (OnRadioClick) OnRadioClick(this, ACol, ARow, i);
      return;
    }
    start = end;
  }
}

KV_CLASS_IMPL(TGridTransEdit, TEdit) {}

TGridTransEdit::TGridTransEdit(TComponent* AOwner) : TEdit(AOwner) {
  // FGrid is null when the owner is not a grid view; Finish then just hides the editor.
  FGrid = dynamic_cast<TGridView*>(AOwner);
  SetVisible(false);
}

void TGridTransEdit::Finish() {
  // Visibility marks an edit in progress. Both losing the focus and opening another cell call this
  // method, and the test makes the second call do nothing.
  if (!GetVisible()) return;
  // The position is checked again because the grid may have lost rows or columns since the editor
  // was opened; the text is then dropped.
  if (FGrid && Col >= 0 && Row >= 0 && Row < FGrid->GetRowCount() && Col < FGrid->GetColCount()) {
    FGrid->SetCellText(FGrid->RealColIndex(Col), Row, GetText());
    FGrid->RepaintCell(Col, Row);
  }
  SetVisible(false);
}

void TGridTransEdit::DoExit() {
  TEdit::DoExit();
  Finish();
}

void TGridView::EditFixedCell(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0 || ACol >= GetColCount() || ARow >= GetRowCount()) return;
  // One editor is created on first use and then reused for every fixed cell.
  if (!FTransEdit) {
    FTransEdit = Create<TGridTransEdit>(this);
    FTransEdit->SetParent(this);
  }
  // The previous edit must be written back before Col and Row change, or its text would land in
  // the new cell.
  FTransEdit->Finish();
  const TRect r = TBaseGrid::CellRect(ACol, ARow);
  // An empty rectangle means the cell has no place on screen. The earlier edit has already been
  // stored by then.
  if (r.IsEmpty()) return;
  // One pixel is left free on each side, and the size is held at 1 or more for very small cells.
  FTransEdit->SetBounds(r.Left + 1, r.Top + 1, std::max(1, r.Width() - 2), std::max(1, r.Height() - 2));
  FTransEdit->SetText(CellText(RealColIndex(ACol), ARow));
  FTransEdit->Col = ACol;
  FTransEdit->Row = ARow;
  FTransEdit->SetVisible(true);
  if (FTransEdit->CanFocus()) FTransEdit->SetFocus();
}

// ================================================================ left button

void TGridView::PressWrapped(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // While panning any press ends it; a middle press starts it.
  if (FPanning) {
    // The press is used up by ending the panning, so it neither selects nor opens anything.
    StopPanning();
    return;
  }
  if (Button == TMouseButton::mbMiddle) {
    if (!StartPanning(X, Y)) TBaseGrid::MouseDown(Button, Shift, X, Y);
    return;
  }
  if (Button == TMouseButton::mbRight) {
    TBaseGrid::MouseDown(Button, Shift, X, Y);
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);
    if (c >= 0 && OnRightClickCell) OnRightClickCell(this, r, c);
    // The fixed-cell editor opens on a right press only with fceRightClick.
    if (c >= 0 && ((r < GetFixedRows() && FMouseActions->FixedRowsEdit == fceRightClick) ||
                   (c < GetFixedCols() && FMouseActions->FixedColsEdit == fceRightClick)))
      EditFixedCell(c, r);
    // A left press on a link cell follows the link and returns before an editor can open, so with
    // URLEdit the right press is what opens it for editing.
    if (c >= 0 && FURLShow && URLEdit && GridUtil::IsLink(CellText(RealColIndex(c), r))) {
      MoveColRow(c, r, true, true);
      ShowEditor();
    }
    return;
  }
  if (Button != TMouseButton::mbLeft) {
    TBaseGrid::MouseDown(Button, Shift, X, Y);
    return;
  }
  // The second press of a double click goes its own way and leaves the press state set up below
  // untouched.
  if (Shift.Contains(TShiftStateItem::ssDouble)) {
    DoubleClickAt(X, Y);
    return;
  }
  FButtonDown = true;
  // MouseMove sets mode 5 when the pointer is on the lower right corner of the selection. The
  // contents are copied now, the drag changes the selection, and ReleaseWrapped reports the old
  // and new ranges and pastes into the new one.
  if (CursorMode == 5) {
    FOrigSelection = GetSelection();
    CopyToClipboard();
    FSelectionResizePending = true;
    const TGridRect sel = GetSelection();
    {
      TRestore<bool> noEdit(FEditingSuspended, FEditingSuspended);
      const TGridOptions o = GetOptions();
      // Editing is switched off just for the base grid's press, so that grabbing the corner opens
      // no editor; the options are put back right after it.
      SetOptions(o - TGridOptions{goEditing});
      TBaseGrid::MouseDown(Button, Shift, X, Y);
      SetOptions(o);
    }
    // The press handled by the base grid may have reduced the selection to one cell, so the range
    // being resized is set again.
    SetSelection(sel);
    return;
  }
  SearchText.clear();
  FSelectOnRelease = false;
  FPressedButton = {-1, -1};
  // The scroll position is noted before the base grid sees the press, for KeepHorizScroll to
  // restore further down.
  FPressLeftCol = GetLeftCol();
  // TrackFixedColSizing armed this while the pointer hovered near the border of a fixed column.
  // The press starts the sizing and goes no further; movement and release then act on
  // FFixedSizing.
  if (FFixedSizeArmed && FFixedSizingCol >= 0) {
    FFixedSizing = true;
    FFixedSizingX = X;
    DrawSizingLine(X);
    return;
  }
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  // The cell actually hit is kept here, before a merged cell is replaced by its base cell; the
  // release passes it to HeaderClickSort.
  FDownCol = col;
  FDownRow = row;
  // A press outside the cells still closes the open editor before the base grid handles it.
  if (col < 0 || row < 0) {
    HideCellEditor(GetCol(), GetRow());
    TBaseGrid::MouseDown(Button, Shift, X, Y);
    return;
  }
  // From here on a press anywhere in a merged cell counts as a press on its base cell.
  const TPoint base = BaseCell(col, row);
  col = base.X;
  row = base.Y;
  const int real = RealColIndex(col);
  const TRect cell = TBaseGrid::CellRect(col, row);
  const bool fixedClick = col < GetFixedCols() || row < GetFixedRows();
  // The editor this press opens puts its caret at the character under the pointer.
  if (FMouseActions->CaretPositioning) {
    PendingCaret = true;
    if (TGridInplaceEdit* e = InplaceEditor()) {
      e->OpenedByClick = true;
      e->ClickPoint = TPoint{X - cell.Left, Y - cell.Top};
    }
  }
  // The handler can declare an ordinary cell fixed. Such a cell closes the editor like a real
  // fixed one and later gets its click event without the base grid's press.
  bool ownerFixed = false;
  if (OnIsFixedCell) OnIsFixedCell(this, row, col, ownerFixed);
  if (fixedClick || ownerFixed) {
    HideCellEditor(GetCol(), GetRow());
    // A refused value keeps the user in its cell: this press does nothing more.
    if (TGridInplaceEdit* e = InplaceEditor(); EditPending && e && e->GetVisible()) {
      FDownRow = FDownCol = -1;
      return;
    }
  }
  // The pressed look needs both fixed grid lines and a grid that is not flat. ReleaseWrapped takes
  // it off again.
  if (FixedAsButtons && fixedClick && GetOptions().Contains(goFixedVertLine) &&
      GetOptions().Contains(goFixedHorzLine) && !FFlat)
    SetPressedFixed(TGridCoord{col, row});
  const bool designing = ComponentState.Contains(TComponentStateItem::csDesigning);
  if (!designing) {
    // A press on the node glyph is used up whether or not the node changes, so it does not go on
    // to select, edit or drag.
    if (col == 0 && HasNodes() && RowIsNode(row) && PointInNodeGlyph(row, X - cell.Left)) {
      if (row < GetFixedRows()) {
        // A node in the header rows stands for the whole grid: it expands or contracts all nodes
        // and then stores its own flag as the opposite of its present state.
        if (FMouseActions->NodeAllExpandContract) {
          if (NodeIsContracted(row)) ExpandAllNodes();
          else ContractAllNodes();
          SetGraphicBoolean(0, row, !NodeIsContracted(row));
        }
      } else {
        // The index among all rows is taken before the node changes, because expanding or
        // contracting shifts the displayed rows. The handlers receive both indexes, and the first
        // event can refuse through allow.
        const int all = AllRowsIndex(row);
        bool allow = true;
        if (NodeIsContracted(row)) {
          if (OnBeforeExpandNode) OnBeforeExpandNode(this, row, all, allow);
          if (allow) {
            ExpandNode(all);
            if (OnExpandNode) OnExpandNode(this, row, all);
          }
        } else {
          if (OnBeforeContractNode) OnBeforeContractNode(this, row, all, allow);
          if (allow) {
            ContractNode(all);
            if (OnContractNode) OnContractNode(this, row, all);
          }
        }
        if (FMouseActions->MoveRowOnNodeClick) SetRow(row);
      }
      return;
    }
    // Radio cells are handled without the base grid's press; ClickRadioAt moves to the cell itself
    // and takes positions relative to the cell.
    if (!fixedClick && IsRadioCell(real, row) && CanEditCellAt(real, row)) {
      HideCellEditor(GetCol(), GetRow());
      ClickRadioAt(col, row, Y - cell.Top, X - cell.Left);
      return;
    }
    if (col == 0 && HasNodes() && !FMouseActions->RowSelect) return;
    // Selecting at once would replace the range the user wants to drag. A press inside the
    // selection, or on a header without the enhanced move, therefore waits: MouseMove may start
    // the drag, and otherwise ReleaseWrapped selects the cell.
    const TGridRect sel = GetSelection();
    const bool inSelection = col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom;
    if ((inSelection || (row < GetFixedRows() && !EnhRowColMove)) && !GetOptions().Contains(goEditing) &&
        FDragDropSettings->OleDropSource && !FMouseActions->ColSelect && !FMouseActions->AllSelect) {
      // With column sizing allowed, the 3 pixels next to either side border are left to the sizing
      // code, so a press there does not become a drag.
      if ((X - cell.Left > 3 && cell.Right - X > 3) || !GetOptions().Contains(goColSizing)) {
        // The drag itself starts when the pointer moves away (see MouseMove).
        FSelectOnRelease = true;
        if (OnClickCell) OnClickCell(this, row, col);
        return;
      }
    }
  }
  if (IsButtonCell(real, row)) {
    HideCellEditor(GetCol(), GetRow());
    MoveColRow(col, row, true, true);
    TRect box;
    // Only a press on the button itself sinks it, though a press beside it still moves to the
    // cell. FPressedButton tells the release which button to raise and report.
    if (CellControlRect(col, row, box) && box.Contains(TPoint{X, Y})) {
      SetGraphicBoolean(col, row, true);
      FPressedButton = {col, row};
    }
    if (OnClickCell) OnClickCell(this, row, col);
    return;
  }
  if (row >= GetFixedRows() && FMouseActions->GetDisjunctRowSelect()) {
    // Persistent row selection is kept by the index among all rows, otherwise by the displayed
    // row; the same index is stored for the release.
    const int r = FMouseActions->RowSelectPersistent ? AllRowsIndex(row) : row;
    // Ctrl on a row already selected takes it out only when the button is released. Without Ctrl
    // the old rows are dropped now and a new selection starts; Ctrl on an unselected row changes
    // nothing here.
    if (Shift.Contains(TShiftStateItem::ssCtrl) && RowSelected(r)) {
      FToggleRowOnRelease = true;
      FToggleRow = r;
    } else if (!Shift.Contains(TShiftStateItem::ssCtrl)) {
      MouseSelecting = true;
      ClearRowSelection();
    }
  }
  // Columns follow the same three cases as rows, but by display index.
  if (col >= GetFixedCols() && FMouseActions->GetDisjunctColSelect()) {
    if (Shift.Contains(TShiftStateItem::ssCtrl) && ColSelected(col)) {
      FToggleColOnRelease = true;
      FToggleCol = col;
    } else if (!Shift.Contains(TShiftStateItem::ssCtrl)) {
      MouseSelecting = true;
      ClearColSelection();
    }
  }
  if (FURLShow || (EnableHTML && GridUtil::TextKind(CellText(real, row), true) == GridUtil::tkHtml)) {
    const std::string text = CellText(real, row);
    if (GridUtil::IsLink(text) && GridUtil::TextKind(text, EnableHTML) != GridUtil::tkHtml) {
      // The handler may clear autoHandle to deal with the link itself. Either way the press ends
      // here and neither selects nor edits the cell.
      bool autoHandle = true;
      if (OnAnchorClick) OnAnchorClick(this, row, col, text, autoHandle);
      if (autoHandle) OpenAnchor(text);
      return;
    }
    if (HtmlCellClick(col, row, X, Y)) return;
  }
  // Whole selections from the fixed cells, by the hover target the pointer showed.
  if (GetOptions().Contains(goRangeSelect) && fixedClick) {
    // A left edge of -1 means that no whole selection applies. The hover mode must agree with the
    // pressed cell, so a press near a sizable border, where MouseMove offers no select cursor,
    // falls through to the sizing code.
    TGridRect whole{-1, -1, -1, -1};
    if (col < GetFixedCols() && row < GetFixedRows() && FMouseActions->AllSelect && CursorMode == 3)
      whole = TGridRect{GetFixedCols(), GetFixedRows(), GetColCount() - 1, GetRowCount() - 1};
    else if (col < GetFixedCols() && row >= GetFixedRows() && FMouseActions->RowSelect && CursorMode == 2)
      whole = TGridRect{GetFixedCols(), row, GetColCount() - 1, row};
    else if (row < GetFixedRows() && col >= GetFixedCols() && FMouseActions->ColSelect && CursorMode == 1)
      whole = TGridRect{col, GetFixedRows(), col, GetRowCount() - 1};
    if (whole.Left >= 0) {
      // A drag over the headers extends a row or column selection from here.
      FHeaderDragKind = CursorMode == 3 ? 0 : CursorMode;
      // The anchor is the row or column the press began on. Selecting all cells gets kind 0 and
      // anchor -1, since there is nothing left to extend.
      FHeaderAnchor = CursorMode == 2 ? row : CursorMode == 1 ? col : -1;
      if (CanFocus()) SetFocus();
      ParkSelection();
      // This flag must be off again, because further down it decides whether a press reaches the
      // base grid at all.
      FSelectionSaved = false;
      SetSelection(whole);
      if (FActiveCellShow) Invalidate();
      return;
    }
  }
  const bool checkCell = IsCheckCell(real, row);
  // A check box in a header row reacts only with CheckAllCheck, while one in a normal cell does
  // not need it.
  if (checkCell && (!fixedClick || (row < GetFixedRows() && FMouseActions->CheckAllCheck))) {
    // Editing counts as allowed also when it is merely suspended or waits for a double click, so
    // check boxes keep working while goEditing is off.
    const bool editing = GetOptions().Contains(goEditing) || FEditingSuspended || FMouseActions->RangeSelectAndEdit;
    if (editing && CellCanEdit(real, row) &&
        (!FMouseActions->PreciseCheckBoxCheck || PointInCheckBox(real, row, X, Y))) {
      HideCellEditor(GetCol(), GetRow());
      if (CanFocus()) SetFocus();
      ToggleCheckBox(real, row, false);
      if (!FNavigation->AlwaysEdit && !fixedClick) MoveColRow(col, row, true, true);
      // The state is read back after the toggle instead of being assumed, so the event and the
      // loop below use what the cell really holds.
      bool state = false;
      GetCheckBoxState(real, row, state);
      if (OnCheckBoxClick) OnCheckBoxClick(this, col, row, state);
      if (HideFocusRect) RepaintCell(col, row);
      // A header box passes its state to the check cells beneath it. Fixed footer rows and cells
      // of other kinds are skipped.
      if (fixedClick)
        for (int r = GetFixedRows(); r < GetRowCount() - FFixedFooters; ++r)
          if (IsCheckCell(real, r)) SetCheckBoxState(real, r, state);
      // The base grid's press is skipped on this path, so the click is raised by hand.
      Click();
      return;
    }
  }
  const bool editableNormal = !fixedClick && CanEditCellAt(real, row) && !IsToggleCell(real, row);
  // An editor still open from another cell is closed before the base grid moves; the last line of
  // this method opens it again in the new cell.
  if (FMouseActions->DirectEdit && editableNormal) {
    if (CanFocus()) SetFocus();
    HideEditor();
  }
  if (ownerFixed) {
    if (OnClickCell) OnClickCell(this, row, col);
    return;
  }
  if (!FSelectionSaved) {
    // AlwaysEdit is off during the base grid's press, so that the press alone does not open the
    // editor; the guard restores the setting at the end of the block.
    TRestore<bool> noAlwaysEdit(FNavigation->AlwaysEdit, false);
    TBaseGrid::MouseDown(Button, Shift, X, Y);
  }
  // The base grid has had the press first. A state still normal means it did not take the press
  // for sizing, so a drag may move the column or row.
  if (fixedClick && GetGridState() == TGridState::gsNormal) StartMove(col, row, X, Y);
  // Moving to a cell in row select mode can scroll sideways, so the left column noted at the start
  // of the press is set again.
  if (FNavigation->KeepHorizScroll && GetOptions().Contains(goRowSelect)) SetLeftCol(FPressLeftCol);
  if (OnClickCell) OnClickCell(this, row, col);
  if (OnCellValidate) {
    FEditorShown = false;
    RememberEditStart(GetCol(), GetRow());
  }
  // A press within 3 pixels of the side borders opens no editor, as it may be meant for the
  // border.
  if (FMouseActions->DirectEdit && editableNormal && X - cell.Left > 3 && cell.Right - X > 3) ShowEditor();
}

void TGridView::ReleaseWrapped(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != TMouseButton::mbLeft) {
    TBaseGrid::MouseUp(Button, Shift, X, Y);
    return;
  }
  // The state is read before the base grid's release, which ends sizing and would hide that it
  // took place.
  const TGridState state = GetGridState();
  const bool sizing = state == TGridState::gsColSizing || state == TGridState::gsRowSizing;
  // This has to be worked out before EndMove clears the move fields.
  const bool moving = FMoveKind != 0 && FMoveDragged;
  bool moved = FMovedOrSized || sizing;
  FMovedOrSized = false;
  MouseSelecting = false;
  CursorMode = 0;
  FButtonDown = false;
  FHeaderAnchor = -1;
  FHeaderDragKind = 0;
  if (FHtmlButtonCell.X >= 0) {
    // The field is cleared before the repaint, so the button is already drawn as released.
    const TGridCoord b = std::exchange(FHtmlButtonCell, TGridCoord{-1, -1});
    RepaintCell(b.X, b.Y);
  }
  for (TArrowWindow* a : FArrows)
    if (a) a->SetVisible(false);
  if (FFixedSizing) {
    // The sizing line is drawn in pairs, and this second call at the last position closes the pair
    // before the column changes.
    DrawSizingLine(FFixedSizingX);
    int before = 0;
    for (int c = 0; c < FFixedSizingCol; ++c) before += GetColWidths(c);
    FFixedSizing = false;
    FFixedSizeArmed = false;
    if (FHtmlHint && FHtmlHint->GetVisible()) FHtmlHint->ReleaseHint();
    // The new width runs from the column's left edge to the pointer and is at least 1. With widths
    // 20 and 30, releasing at X 75 while sizing column 1 gives it 55.
    SetColWidths(FFixedSizingCol, std::max(1, X - before));
    if (OnEndColumnSize) OnEndColumnSize(this, FFixedSizingCol);
    // The column is forgotten only after the event, which still has to pass it on.
    FFixedSizingCol = -1;
    return;
  }
  if (FPressedFixed.X >= 0) SetPressedFixed(TGridCoord{-1, -1});
  if (FPressedButton.X >= 0) {
    // The position is copied and the field cleared before the event runs, so a handler that causes
    // another release does not raise the click twice. The click is reported wherever the pointer
    // is released.
    const TGridCoord b = FPressedButton;
    FPressedButton = {-1, -1};
    SetGraphicBoolean(b.X, b.Y, false);
    if (OnButtonClick) OnButtonClick(this, b.X, b.Y);
    TBaseGrid::MouseUp(Button, Shift, X, Y);
    return;
  }
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  if (col >= 0 && row >= 0 && IsButtonCell(RealColIndex(col), row)) {
    TRect box;
    if (CellControlRect(col, row, box) && box.Contains(TPoint{X, Y})) return;
  }
  // This is the selection put off by a press inside the selected range.
  if (FSelectOnRelease && col >= GetFixedCols() && row >= GetFixedRows()) {
    FSelectOnRelease = false;
    MoveColRow(col, row, true, true);
  }
  // This completes the Ctrl press on a selected row or column noted by PressWrapped.
  if (FToggleRowOnRelease) {
    FToggleRowOnRelease = false;
    SetRowSelected(FToggleRow, false);
  }
  if (FToggleColOnRelease) {
    FToggleColOnRelease = false;
    SetColSelected(FToggleCol, false);
  }
  const int downRow = FDownRow, downCol = FDownCol;
  if (FMoveKind != 0) {
    // Dropping runs the actual move, which sets FMovedOrSized through ColumnMoved or RowMoved. The
    // flag is collected into moved so the same release does not also sort.
    EndMove(true);
    moved = moved || FMovedOrSized;
    FMovedOrSized = false;
  }
  TBaseGrid::MouseUp(Button, Shift, X, Y);
  // The base grid has finished the selection by now, so the handler and the paste both see the
  // final range.
  if (FSelectionResizePending) {
    FSelectionResizePending = false;
    if (OnSelectionResize) OnSelectionResize(this, FOrigSelection, GetSelection());
    PasteFromClipboard();
  }
  // A release that ended a move or a sizing is not a click, so the cell events and the sort below
  // are skipped.
  if (moved || col < 0 || row < 0) return;
  if (col < GetFixedCols() && !FSortSettings->FixedCols) return;
  const int real = RealColIndex(col);
  if (IsCheckCell(real, row) && OnCheckBoxMouseUp) {
    bool st = false;
    GetCheckBoxState(real, row, st);
    OnCheckBoxMouseUp(this, col, row, st);
  }
  if (IsRadioCell(real, row) && OnRadioMouseUp) {
    int idx = -1;
    RadioSelection(real, row, idx);
    OnRadioMouseUp(this, col, row, idx);
  }
  // This is the release that follows a double click on a border; without the flag it would sort
  // the column just sized.
  if (FBorderDblClick) {
    FBorderDblClick = false;
    return;
  }
  const TRect cell = TBaseGrid::CellRect(col, row);
  // Within 4 pixels of a column border the user is aiming at the sizing zone, so nothing is
  // sorted.
  if (row == 0 && GetOptions().Contains(goColSizing) &&
      (std::abs(X - cell.Left) < 4 || std::abs(X - cell.Right) < 4))
    return;
  // The last 16 pixels of the header belong to the filter button and must not sort.
  if (row == 0 && HasColumnFilterButton(real) && X >= cell.Right - 16) return;
  HeaderClickSort(downRow, row, col, Shift, moving && col != downCol);
}

void TGridView::DoubleClickAt(int X, int Y) {
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  // A point to the right of the last column counts as the header of that column, so a double click
  // just outside its border still sizes it.
  if (col < 0 && X >= 0) {
    col = GetColCount() - 1;
    row = 0;
  }
  if (col < 0 || row < 0) return;
  const TRect cell = TBaseGrid::CellRect(col, row);
  if (row < GetFixedRows() && GetOptions().Contains(goColSizing)) {
    int sized = -1;
    // The border belongs to the column on its left: near the left edge of column 3 it is column 2
    // that is sized, near the right edge column 3 itself. Fixed columns are left out.
    if (std::abs(X - cell.Left) < 4 && col - 1 >= GetFixedCols()) sized = col - 1;
    else if (std::abs(X - cell.Right) < 4 && col >= GetFixedCols()) sized = col;
    if (sized >= 0) {
      bool allow = true;
      if (OnColumnSize) OnColumnSize(this, sized, allow);
      if (allow) {
        AutoSizeColumn(sized, false);
        if (OnEndColumnSize) OnEndColumnSize(this, sized);
      }
      // The flag is set even when the handler refused, since the release that follows must not
      // sort in either case.
      FBorderDblClick = true;
      return;
    }
  }
  TBaseGrid::MouseDown(TMouseButton::mbLeft, TShiftState{TShiftStateItem::ssDouble}, X, Y);
  if (OnDblClickCell) OnDblClickCell(this, row, col);
  const int real = RealColIndex(col);
  // In this mode dragging selects and a double click edits. Editing is switched on and a plain
  // press is replayed to the base grid; MouseMove switches it off again once a drag begins.
  if (FMouseActions->RangeSelectAndEdit && CanEditCellAt(real, row) && row >= GetFixedRows()) {
    SetOptions(GetOptions() + goEditing);
    TBaseGrid::MouseDown(TMouseButton::mbLeft, TShiftState{}, X, Y);
  }
  if ((row < GetFixedRows() && FMouseActions->FixedRowsEdit == fceDblClick) ||
      (col < GetFixedCols() && FMouseActions->FixedColsEdit == fceDblClick))
    EditFixedCell(col, row);
}

// ================================================================ moves

void TGridView::ColumnMoved(int FromIndex, int ToIndex) {
  // Both real indexes are taken before anything moves. Cells, hidden flags and sort state use
  // them, while widths and the current column follow the display indexes.
  const int from = RealColIndex(FromIndex), to = RealColIndex(ToIndex);
  // The cells live at their real columns: with hidden columns they move by
  // real index, and the visible flags of the real columns move with them.
  TBaseGrid::ColumnMoved(from, to);
  if (FHiddenColCount > 0 && from < MaxHideableCols && to < MaxHideableCols) {
    // The rotation shifts the flags in between by one, as the cells do: moving 1 to 3 turns a, b,
    // c, d into a, c, d, b, and moving 3 to 1 gives a, d, b, c. Indexes past the flag array are
    // excluded by the test above.
    auto first = FHiddenCols.begin();
    if (from < to) std::rotate(first + from, first + from + 1, first + to + 1);
    else std::rotate(first + to, first + from, first + from + 1);
  }
  for (int i = 0; i < FHiddenRows->Count(); ++i) {
    // Hidden rows keep their cells apart from the grid, so each is moved separately. Short lists
    // are first filled with empty texts until both positions exist.
    TStrings* cells = FHiddenRows->Item(i)->GetItems();
    if (!cells) continue;
    while (cells->GetCount() <= std::max(from, to)) cells->Add("");
    cells->Move(from, to);
  }
  if (!EnhRowColMove) {
    // Without the enhanced move the widths stay where they were.
    const int lo = std::min(FromIndex, ToIndex), hi = std::max(FromIndex, ToIndex);
    // The column that stood at c now sits at FollowMove(c), so its width is read there and given
    // back to place c. All widths are read before the first is set, because setting one would
    // overwrite a value still needed.
    std::vector<int> widths;
    for (int c = lo; c <= hi; ++c) widths.push_back(GetColWidths(FollowMove(c, FromIndex, ToIndex)));
    for (int c = lo; c <= hi; ++c) SetColWidths(c, widths[size_t(c - lo)]);
  }
  FMovedOrSized = true;
  FSortSettings->Column = FollowMove(FSortSettings->Column, from, to);
  for (int i = 0; i < FSortIndexes->Count(); ++i) {
    // The low 16 bits of an entry hold the column and the other bits are kept as they are. When
    // column 2 moves to 5, 0x10002 becomes 0x10005.
    const auto entry = static_cast<uint32_t>(FSortIndexes->Get(i));
    const int c = FollowMove(static_cast<int>(entry & 0xFFFF), from, to);
    FSortIndexes->Put(i, static_cast<int32_t>((entry & ~0xFFFFu) | static_cast<uint32_t>(c)));
  }
  // The current cell stays with its contents: if its column moved or was passed over, the position
  // follows.
  const int col = FollowMove(GetCol(), FromIndex, ToIndex);
  if (col != GetCol()) MoveColRow(col, GetRow(), true, false);
}

void TGridView::RowMoved(int FromIndex, int ToIndex) {
  // While the floating footer shows the last row, nothing may be moved onto that row, so the
  // method leaves before the base grid changes anything.
  if (FFloatingFooter->ShowsLastRow() && ToIndex == GetRowCount() - 1) return;
  TBaseGrid::RowMoved(FromIndex, ToIndex);
  if (!EnhRowColMove) {
    const int lo = std::min(FromIndex, ToIndex), hi = std::max(FromIndex, ToIndex);
    // Heights go back to their places the same way as the widths in ColumnMoved: first read them
    // all, then set them.
    std::vector<int> heights;
    for (int r = lo; r <= hi; ++r) heights.push_back(GetRowHeights(FollowMove(r, FromIndex, ToIndex)));
    for (int r = lo; r <= hi; ++r) SetRowHeights(r, heights[size_t(r - lo)]);
  }
  FMovedOrSized = true;
}

// ================================================================ moves by the mouse

bool TGridView::StartMove(int ACol, int ARow, int X, int Y) {
  // Kind 1 moves a column, 2 a row and 0 nothing. Fixed columns at the right and footer rows
  // cannot be picked up.
  FMoveKind = 0;
  if (ARow < GetFixedRows() && ACol >= GetFixedCols() && ACol < GetColCount() - FFixedRightCols &&
      GetOptions().Contains(goColMoving)) {
    FMoveKind = 1;
    FMoveFrom = FMoveTo = ACol;
  } else if (ACol < GetFixedCols() && ARow >= GetFixedRows() && ARow < GetRowCount() - FFixedFooters &&
             GetOptions().Contains(goRowMoving)) {
    FMoveKind = 2;
    FMoveFrom = FMoveTo = ARow;
  }
  if (FMoveKind == 0) return false;
  const TRect cell = TBaseGrid::CellRect(ACol, ARow);
  // The grab point inside the cell is kept so that the floating header stays under the pointer at
  // the same spot.
  FMoveOffset = TPoint{X - cell.Left, Y - cell.Top};
  // Until TrackMove sets this, the press may still turn out to be a simple click, and EndMove then
  // moves nothing.
  FMoveDragged = false;
  return true;
}

void TGridView::TrackMove(int X, int Y) {
  // The handler is asked on each tracked movement, not just at the start, and a refusal cancels
  // the move at once. MouseMove sees the cleared FMoveKind and carries on as for an ordinary
  // movement.
  bool allow = true;
  if (FMoveKind == 1 && OnColumnMove) OnColumnMove(this, FMoveFrom, allow);
  if (FMoveKind == 2 && OnRowMove) OnRowMove(this, FMoveFrom, allow);
  if (!allow) {
    EndMove(false);
    return;
  }
  FMoveDragged = true;
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  // Outside the movable range the last valid target stays, so a release there still drops at the
  // place last shown.
  if (FMoveKind == 1 && col >= GetFixedCols() && col < GetColCount() - FFixedRightCols) FMoveTo = col;
  if (FMoveKind == 2 && row >= GetFixedRows() && row < GetRowCount() - FFixedFooters) FMoveTo = row;
  if (!EnhRowColMove) return;
  // The view follows the pointer over the fixed cells and beyond the edges.
  if (FMoveKind == 1) {
    // The view scrolls by one column or row per mouse message, and stops at the fixed cells and at
    // the furthest scroll position.
    if (X < FixedColsWidth() && GetLeftCol() > GetFixedCols()) SetLeftCol(GetLeftCol() - 1);
    else if (X > GetClientWidth() && GetLeftCol() < MaxLeftCol()) SetLeftCol(GetLeftCol() + 1);
  } else {
    if (Y < FixedRowsHeight() && GetTopRow() > GetFixedRows()) SetTopRow(GetTopRow() - 1);
    else if (Y > GetClientHeight() && GetTopRow() < MaxTopRow()) SetTopRow(GetTopRow() + 1);
  }
  ShowMoveFeedback(X, Y);
  Invalidate();
}

void TGridView::ShowMoveFeedback(int X, int Y) {
  const bool cols = FMoveKind == 1;
  if (FPopupButton) {
    const int w = cols ? GetColWidths(FMoveFrom) : GetColWidths(0);
    const int h = cols ? GetRowHeights(0) : GetRowHeights(FMoveFrom);
    FPopupButton->SetText(cols ? CellText(RealColIndex(FMoveFrom), 0) : CellText(0, FMoveFrom));
    if (FLook == glPlain) {
      FPopupButton->SetGradFrom(0xC0C0C0);
      FPopupButton->SetGradTo(clWhite);
    } else if (FLook == glXP) {
      FPopupButton->SetGradFrom(clWhite);
      FPopupButton->SetGradTo(clBtnFace);
    } else {
      FPopupButton->SetGradFrom(clBtnFace);
      FPopupButton->SetGradTo(clBtnFace);
    }
    // The floating header and the arrows are placed in screen coordinates, hence the conversion
    // from the grid's own.
    const TPoint p = ClientToScreen(TPoint{X - FMoveOffset.X, Y - FMoveOffset.Y});
    FPopupButton->SetBounds(p.X, p.Y, w, h);
    FPopupButton->SetVisible(true);
  }
  const TRect target = cols ? TBaseGrid::CellRect(FMoveTo, 0) : TBaseGrid::CellRect(0, FMoveTo);
  const bool visible = !target.IsEmpty();
  // RowMoved refuses a drop on the last row while the floating footer shows it, so no arrows are
  // shown there.
  const bool footer = !cols && FFloatingFooter->ShowsLastRow() && FMoveTo == GetRowCount() - 1;
  auto place = [&](int Index, int Left, int Top) {
    TArrowWindow* a = FArrows[size_t(Index)];
    if (!a) return;
    const TPoint p = ClientToScreen(TPoint{Left, Top});
    a->SetBounds(p.X, p.Y, a->GetWidth(), a->GetHeight());
    a->SetVisible(visible && !footer);
  };
  if (cols) {
    // Arrows pointing down above the target header and up below it.
    const int x = (FMoveTo > FMoveFrom ? target.Right : target.Left) - 5;
    // The arrows mark the edge where the column will land: the right edge of the target when
    // moving right, the left edge when moving left. The other pair is hidden in case a row was
    // moved before.
    place(1, x, target.Top - 8);
    place(0, x, target.Bottom);
    for (int d : {2, 3})
      if (FArrows[size_t(d)]) FArrows[size_t(d)]->SetVisible(false);
  } else {
    const int y = (FMoveTo > FMoveFrom ? target.Bottom : target.Top) - 5;
    const TRect rowRect(target.Left, target.Top, GetClientWidth(), target.Bottom);
    place(2, rowRect.Left - 10, y);
    // The right arrow stands at the end of the cells, or at the client edge when the cells reach
    // beyond it.
    place(3, std::min(GridWidth(), rowRect.Right), y);
    for (int d : {0, 1})
      if (FArrows[size_t(d)]) FArrows[size_t(d)]->SetVisible(false);
  }
  SetCursor(crDrag);
}

void TGridView::HideMoveFeedback() {
  if (FPopupButton) FPopupButton->SetVisible(false);
  for (TArrowWindow* a : FArrows)
    if (a) a->SetVisible(false);
}

void TGridView::EndMove(bool Drop) {
  // The move state is copied and cleared first, so that the code run by the move already finds no
  // move in progress.
  const int kind = FMoveKind, from = FMoveFrom, to = FMoveTo;
  const bool dragged = FMoveDragged;
  FMoveKind = 0;
  FMoveFrom = FMoveTo = -1;
  FMoveDragged = false;
  HideMoveFeedback();
  SetCursor(Cursor);
  // Nothing moves after a cancel, a press without a drag, or a drop on the starting place.
  if (!Drop || !dragged || to < 0 || to == from) return;
  if (kind == 1) MoveColumn(from, to);
  else MoveRow(from, to);
}

void TGridView::SetPressedFixed(TGridCoord Cell) {
  const TGridCoord old = FPressedFixed;
  // The field changes before the repaints, so the old cell is drawn raised and the new one
  // pressed.
  FPressedFixed = Cell;
  if (old.X >= 0) RepaintCell(old.X, old.Y);
  if (Cell.X >= 0) RepaintCell(Cell.X, Cell.Y);
}

bool TGridView::TrackFixedColSizing(int X, int Y) {
  if (FFixedSizing) {
    // Each line is drawn twice, once when the pointer arrives and once more when it leaves, so the
    // old position must come before the new one. An unchanged X draws nothing.
    if (X != FFixedSizingX) {
      DrawSizingLine(FFixedSizingX);
      FFixedSizingX = X;
      DrawSizingLine(X);
    }
    return true;
  }
  // The armed state is worked out afresh on each hover, so leaving the border disarms it before
  // the next press.
  FFixedSizeArmed = false;
  FFixedSizingCol = -1;
  if (!FMouseActions->SizeFixedCol || ComponentState.Contains(TComponentStateItem::csDesigning)) return false;
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  if (col < 0 || row < 0) return false;
  // The border of each fixed column: its width and one pixel per column so far.
  int edge = 0;
  for (int c = 0; c < GetFixedCols(); ++c) {
    // With fixed widths of 20 and 30 the borders lie at 21 and 52, so X 50 arms column 1.
    edge += GetColWidths(c) + 1;
    if (std::abs(X - edge) < 3) {
      FFixedSizingCol = c;
      FFixedSizeArmed = true;
      return true;
    }
  }
  return false;
}

bool TGridView::HintAt(TPoint P, std::string& HintText, TRect& CursorRect) const {
  if (FPanning) return false;
  // Showing a hint changes the grid's state, while the inherited signature is const.
  auto& self = const_cast<TGridView&>(*this);
  std::string text;
  TPoint screen;
  if (!self.CellHint(P.X, P.Y, text, screen) || text.empty()) return TBaseGrid::HintAt(P, HintText, CursorRect);
  int col = -1, row = -1;
  MouseToCell(P.X, P.Y, col, row);
  // The grid shows cell hints itself, in its markup hint window at the
  // cell's place and in HintColor; the window system shows none.
  self.ShowHtmlHint(screen, HTMLHint ? text : GridUtil::EscapeMarkup(text));
  self.FCellHintShown = true;
  HintText.clear();
  CursorRect = self.TBaseGrid::CellRect(col, row);
  return true;
}

void TGridView::MouseLeave() {
  TBaseGrid::MouseLeave();
  if (FCellHintShown) ShowHtmlHint(TPoint{0, 0}, "");
  FCellHintShown = false;
  FHintCell = {-1, -1};
}

// ================================================================ press, release and movement

bool TGridView::IsDisjunctCellSelected(int ACol, int ARow) const {
  // The column sits in the low 16 bits and the row above it: column 3 in row 2 gives 131075.
  // MouseUp packs and unpacks keys the same way, so columns must stay below 65536 and rows below
  // 32768.
  const int32_t key = ACol | (ARow << 16);
  return std::find(FSelectedCells.begin(), FSelectedCells.end(), key) != FSelectedCells.end();
}

void TGridView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TGridRect before = GetSelection();
  // This only arms a drag; MouseMove starts it once the pointer is more than 3 pixels away, and
  // the release disarms it.
  if (Button == TMouseButton::mbLeft && !Shift.Contains(TShiftStateItem::ssDouble)) {
    FPressPoint = TPoint{X, Y};
    FPendingDrag = FDragDropSettings->OleDropSource;
  }
  PressWrapped(Button, Shift, X, Y);
  if (FFixedSizing) return;
  const TGridRect now = GetSelection();
  // Comparing the selection before and after reports one change per press, however many steps the
  // press took inside.
  if (!(now == before)) DoSelectionChanged(now.Left, now.Top, now.Right, now.Bottom);
  // A press that starts sizing a column notes the column and its width (user resize).
  if (GetGridState() == TGridState::gsColSizing) {
    for (int c = 0; c < GetColCount(); ++c) {
      const TRect r = TBaseGrid::PlainCellRect(c, 0);
      if (!r.IsEmpty() && std::abs(X - r.Right) <= 3) {
        ColumnResizing = true;
        SizedCol = c;
        SizedColWidth = GetColWidths(c);
        break;
      }
    }
  } else if (GetGridState() == TGridState::gsRowSizing) {
    for (int r = 0; r < GetRowCount(); ++r) {
      const TRect cell = TBaseGrid::PlainCellRect(0, r);
      if (!cell.IsEmpty() && std::abs(Y - cell.Bottom) <= 3) {
        RowResizing = true;
        SizedRow = r;
        SizedRowHeight = GetRowHeights(r);
        break;
      }
    }
  }
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  if (col < 0 || row < 0 || Button != TMouseButton::mbLeft || Shift.Contains(TShiftStateItem::ssDouble)) return;
  // The fixed-cell editor opens last, because focus changes made by the press would otherwise
  // finish it through DoExit.
  if ((row < GetFixedRows() && FMouseActions->FixedRowsEdit == fceLeftClick) ||
      (col < GetFixedCols() && FMouseActions->FixedColsEdit == fceLeftClick))
    EditFixedCell(col, row);
}

void TGridView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TGridState state = GetGridState();
  if (FHtmlHint) FHtmlHint->ReleaseHint();
  // Sizing released beyond the grid's edge changes nothing.
  if ((state == TGridState::gsColSizing && X > GridWidth()) || (state == TGridState::gsRowSizing && Y > GridHeight())) {
    // The release itself applies the new size, so the sizes are noted first and those that differ
    // are put back afterwards.
    std::vector<int> sizes;
    const bool cols = state == TGridState::gsColSizing;
    for (int i = 0; i < (cols ? GetColCount() : GetRowCount()); ++i)
      sizes.push_back(cols ? GetColWidths(i) : GetRowHeights(i));
    ColumnResizing = RowResizing = false;
    ReleaseWrapped(Button, Shift, X, Y);
    for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
      if (cols && GetColWidths(i) != sizes[size_t(i)]) SetColWidths(i, sizes[size_t(i)]);
      if (!cols && GetRowHeights(i) != sizes[size_t(i)]) SetRowHeights(i, sizes[size_t(i)]);
    }
    return;
  }
  if (Button == TMouseButton::mbLeft && FMouseActions->GetDisjunctCellSelect()) {
    int col = -1, row = -1;
    MouseToCell(X, Y, col, row);
    if (col >= 0 && row >= 0) {
      const TPoint b = BaseCell(col, row);
      if (b.X >= GetFixedCols() && b.Y >= GetFixedRows() && !CellIsFixed(b.X, b.Y)) {
        const int32_t key = b.X | (b.Y << 16);
        // Ctrl adds the cell or takes it out again; without Ctrl the list starts anew with this
        // one cell.
        if (Shift.Contains(TShiftStateItem::ssCtrl)) {
          const auto it = std::find(FSelectedCells.begin(), FSelectedCells.end(), key);
          if (it != FSelectedCells.end()) FSelectedCells.erase(it);
          else FSelectedCells.push_back(key);
        } else {
          // The cells about to leave the list need a repaint here, since the loop further down
          // covers just the new list.
          for (int32_t k : FSelectedCells) RepaintCell(k & 0xFFFF, k >> 16);
          FSelectedCells.assign(1, key);
        }
        const TGridRect sel = GetSelection();
        // A dragged range adds its cells without duplicates. The cell under the pointer is left
        // out, because Ctrl may have just removed it.
        if (sel.Right > sel.Left || sel.Bottom > sel.Top)
          for (int r = sel.Top; r <= sel.Bottom; ++r)
            for (int c = sel.Left; c <= sel.Right; ++c)
              if ((c != b.X || r != b.Y) && !IsDisjunctCellSelected(c, r)) FSelectedCells.push_back(c | (r << 16));
        for (int32_t k : FSelectedCells) RepaintCell(k & 0xFFFF, k >> 16);
        RepaintCell(col, row);
      }
    }
  }
  // In an enhanced move a right release does not end the move; that is left to the left button.
  if (Button == TMouseButton::mbRight && FMoveKind != 0 && EnhRowColMove) return;
  const TGridRect before = GetSelection();
  ReleaseWrapped(Button, Shift, X, Y);
  FPendingDrag = false;
  const TGridRect now = GetSelection();
  if (!(now == before)) DoSelectionChanged(now.Left, now.Top, now.Right, now.Bottom);
}

void TGridView::MouseMove(TShiftState Shift, int X, int Y) {
  const bool designing = ComponentState.Contains(TComponentStateItem::csDesigning);
  if (FFixedSizing) {
    TrackFixedColSizing(X, Y);
    if (HintShowSizing || designing) {
      const TRect cell = TBaseGrid::PlainCellRect(FFixedSizingCol, 0);
      const std::string text = "cw=<b>" + std::to_string(std::max(0, FFixedSizingX - cell.Left)) + "</b>";
      ShowHtmlHint(ClientToScreen(TPoint{cell.Left, cell.Top}), text);
    }
    return;
  }
  if (FMoveKind != 0 && FButtonDown) {
    const TGridRect before = GetSelection();
    TrackMove(X, Y);
    // A refused move has cleared the kind, and the movement is then treated like any other.
    if (FMoveKind != 0) {
      const TGridRect now = GetSelection();
      if (!(now == before)) DoSelectionChanged(now.Left, now.Top, now.Right, now.Bottom);
      return;
    }
  }
  // Editing is switched off while dragging so that the drag selects a range; a double click
  // switches it on again.
  if (FButtonDown && FMouseActions->RangeSelectAndEdit && GetOptions().Contains(goEditing))
    SetOptions(GetOptions() - TGridOptions{goEditing});
  // A drag over the headers extends the row or column selection from its anchor.
  if (FButtonDown && FHeaderAnchor >= 0) {
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);
    if (FHeaderDragKind == 2 && FMouseActions->RowSelect && r >= 0) {
      // Over the header rows the pointer counts as the first normal row. The smaller and larger
      // index form the range, so it works in both directions: anchor 5 and pointer row 2 select
      // rows 2 to 5.
      r = std::max(r, GetFixedRows());
      SetSelection(
          TGridRect{GetFixedCols(), std::min(FHeaderAnchor, r), GetColCount() - 1, std::max(FHeaderAnchor, r)});
    } else if (FHeaderDragKind == 1 && FMouseActions->ColSelect && c >= 0) {
      c = std::max(c, GetFixedCols());
      SetSelection(
          TGridRect{std::min(FHeaderAnchor, c), GetFixedRows(), std::max(FHeaderAnchor, c), GetRowCount() - 1});
    }
  }
  // The hover test runs only with the button up, as it would otherwise reset the armed column
  // during a drag.
  const bool fixedSizeHover = !FButtonDown && TrackFixedColSizing(X, Y);
  int target = 0;
  if (FSelectionResizer && FSelectionRectangle) {
    const TGridRect sel = GetSelection();
    const TRect r = TBaseGrid::CellRect(sel.Right, sel.Bottom);
    // The handle is the 4 by 4 pixel square inside the lower right corner of the selection. It
    // takes precedence over the header targets and blocks a drag.
    if (!r.IsEmpty() && X >= r.Right - 4 && X < r.Right && Y >= r.Bottom - 4 && Y < r.Bottom) target = 5;
  }
  // A drag starts only beyond 3 pixels from the press point.
  if (FPendingDrag && FButtonDown && (std::abs(X - FPressPoint.X) > 3 || std::abs(Y - FPressPoint.Y) > 3) &&
      FDragDropSettings->OleDropSource && GetGridState() != TGridState::gsColSizing && target != 5) {
    // The flag is cleared first, so one press starts at most one drag.
    FPendingDrag = false;
    if (DragStartHook) DragStartHook(this);
    else StartOleDrag(X, Y);
  }
  const TGridState state = GetGridState();
  // One movement while sizing is enough for the release not to count as a header click.
  if (state == TGridState::gsColSizing || state == TGridState::gsRowSizing) FMovedOrSized = true;
  TBaseGrid::MouseMove(Shift, X, Y);
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  if (target == 0 && col >= 0 && row >= 0) {
    const TRect cell = TBaseGrid::PlainCellRect(col, row);
    // Near a sizable border the select targets give way, so the sizing cursor and the sizing press
    // stay reachable.
    const bool nearCol = GetOptions().Contains(goColSizing) && (std::abs(X - cell.Left) < 4 || std::abs(X - cell.Right) < 4);
    const bool nearRow = GetOptions().Contains(goRowSizing) && (std::abs(Y - cell.Top) < 4 || std::abs(Y - cell.Bottom) < 4);
    if (col < GetFixedCols() && row < GetFixedRows() && FMouseActions->AllSelect) target = 3;
    else if (row < GetFixedRows() && col >= GetFixedCols() && FMouseActions->ColSelect && !nearCol) target = 1;
    else if (col < GetFixedCols() && row >= GetFixedRows() && FMouseActions->RowSelect && !nearRow &&
             !(HasNodes() && PointInNodeGlyph(row, X - cell.Left)))
      target = 2;
  }
  // A drag begun on a header keeps its kind even when the pointer strays into the cells.
  if (FHeaderAnchor >= 0 && FButtonDown) target = FHeaderDragKind;
  // PressWrapped reads this mode to choose between resizing, whole selections and a normal press,
  // so a press acts on the target last hovered.
  CursorMode = target;
  // A claimed cursor is one set here on purpose; it must not be reset to the default further down.
  bool claimed = target == 1 || target == 2 || target == 3;
  if (claimed) SetCursor(target == 1 ? 8011 : target == 2 ? 8010 : 8012);
  if (fixedSizeHover && !claimed) {
    SetCursor(crHSplit);
    claimed = true;
  }
  // Hyperlinks: plain-text links and the anchors of markup cells.
  std::string anchor;
  if (FURLShow && col >= 0 && row >= 0) {
    const std::string text = CellText(RealColIndex(col), row);
    if (GridUtil::TextKind(text, EnableHTML) != GridUtil::tkHtml && GridUtil::IsLink(text)) anchor = text;
  }
  if (anchor.empty() && col >= 0 && row >= 0) anchor = HtmlAnchorAt(col, row, X, Y);
  if (!anchor.empty()) {
    SetCursor(crHandPoint);
    claimed = true;
    // The enter event comes once per anchor, not with each movement inside it.
    if (anchor != FHoverAnchor) {
      FHoverAnchor = anchor;
      if (OnAnchorEnter) OnAnchorEnter(this, row, col, anchor);
    }
  } else if (!FHoverAnchor.empty()) {
    if (OnAnchorExit) OnAnchorExit(this, row, col, FHoverAnchor);
    FHoverAnchor.clear();
  }
  if (!claimed && state == TGridState::gsNormal && GetCursor() != Cursor && GetCursor() != crHSplit &&
      GetCursor() != crVSplit)
    SetCursor(Cursor);
  // Once the pointer leaves the cell the hint belongs to, both a pending hint and one already
  // shown are withdrawn.
  if (FHintCell.X >= 0 && (col != FHintCell.X || row != FHintCell.Y)) {
    Hints::CancelHint();
    if (FCellHintShown) ShowHtmlHint(TPoint{0, 0}, "");
    FCellHintShown = false;
    FHintCell = {-1, -1};
  }
  if (state == TGridState::gsSelecting && FSelectionRectangle && !(GetSelection() == FLastSelection)) {
    RepaintRange(GetSelection());
    FLastSelection = GetSelection();
  }
  if ((HintShowSizing || designing) && (state == TGridState::gsColSizing || state == TGridState::gsRowSizing)) {
    const bool cols = state == TGridState::gsColSizing;
    // When no sized column or row was noted at the press, the last one is used.
    const int index = cols ? (SizedCol >= 0 ? SizedCol : GetColCount() - 1) : (SizedRow >= 0 ? SizedRow : GetRowCount() - 1);
    const TRect cell = cols ? TBaseGrid::PlainCellRect(index, 0) : TBaseGrid::PlainCellRect(0, index);
    const int size = cols ? X - cell.Left : Y - cell.Top;
    const std::string text = (cols ? "cw=<b>" : "rh=<b>") + std::to_string(std::max(0, size)) + "</b>";
    ShowHtmlHint(ClientToScreen(TPoint{cell.Left, cell.Top}), text);
  } else if (FHtmlHint && FHtmlHint->GetVisible()) {
    FHtmlHint->ReleaseHint();
  }
}

bool TGridView::CanSizeBorder(int X, int Y, bool IsColumn, int Index) {
  if (!TBaseGrid::CanSizeBorder(X, Y, IsColumn, Index)) return false;
  int col = -1, row = -1;
  bool allow = true;
  if (IsColumn) {
    // The point 6 pixels before the border lies in the column left of it, which is the one to be
    // sized; the border position itself may already belong to the next column. Rows use the same
    // offset upwards.
    MouseToCell(X - 6, Y, col, row);
    if (row >= 0 && row < GetFixedRows() && col >= 0 && OnColumnSize) OnColumnSize(this, col, allow);
  } else {
    MouseToCell(X, Y - 6, col, row);
    if (col >= 0 && col < GetFixedCols() && row >= 0 && OnRowSize) OnRowSize(this, row, allow);
  }
  return allow;
}

bool TGridView::CellHint(int X, int Y, std::string& Text, TPoint& ScreenPos) {
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  if (col < 0 || row < 0) return false;
  const int real = RealColIndex(col);
  const TRect cell = TBaseGrid::CellRect(col, row);
  // MouseMove compares this cell with the one under the pointer to know when the hint has to go.
  FHintCell = {col, row};
  TPoint pos{cell.Left, cell.Bottom + 6};
  // Later sources replace earlier ones: the anchor, then the cell's comment, then its text, then a
  // text too wide for the column. Each also sets the position that suits it, except the anchor,
  // which keeps the place below the cell.
  if (AnchorHint) {
    std::string anchor = HtmlAnchorAt(col, row, X, Y);
    if (!anchor.empty()) {
      DoAnchorHint(row, col, anchor);
      Text = anchor;
    }
  }
  std::string comment;
  if (CellComment(real, row, comment)) {
    Text = comment;
    pos = TPoint{cell.Right, cell.Top};
  }
  const bool normal = col >= GetFixedCols() && row >= GetFixedRows() && !CellIsFixed(col, row);
  const std::string text = CellText(real, row);
  if (HintShowCells && normal) {
    Text = HTMLHint ? text : StripTags(text);
    pos = TPoint{cell.Left, cell.Top};
  }
  if (HintShowLargeText && !text.empty()) {
    TCanvas& c = *GetCanvas();
    c.Font->Assign(*GetFont());
    // The text without its tags plus a margin on both sides must exceed the column. With 96 pixels
    // of text and a margin of 2, a column of 99 shows the hint and one of 100 does not.
    if (c.TextWidth(StripTags(text)) + 2 * FCellMarginX > GetColWidths(col)) {
      Text = HTMLHint ? text : StripTags(text);
      pos = TPoint{cell.Left, cell.Top};
    }
  }
  // The grid's hint hook runs last, with the text chosen so far.
  DoGridHint(row, col, Text);
  ScreenPos = ClientToScreen(pos);
  // The result is true for any cell, even with an empty text, so HintAt tests the text as well.
  return true;
}

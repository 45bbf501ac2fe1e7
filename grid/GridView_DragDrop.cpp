// Drag and drop of cells, columns, rich text and files: the grid as a drag
// source (the selection as text, or a column from its header) and as a drop
// target (text pasted like clipboard text, rich text into one cell, columns
// reported to the owner, one CSV or workbook file loaded).
#include "grid/GridDragDrop.h"
#include "grid/GridView.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

using namespace DragDrop;

// ================================================================ settings

void TDragDropSettings::SetOleDropTarget(bool Value) {
  // The new value is stored before UpdateDropTarget runs, because that method reads it to decide
  // whether to register or revoke. Settings without a grid just keep the value.
  OleDropTarget = Value;
  if (FGrid) FGrid->UpdateDropTarget();
}

void TDragDropSettings::SetOleDropRTF(bool Value) {
  FOleDropRTF = Value;
  // RichTextAware lives in the gvdd namespace and not in the grid, so the last value set by any
  // settings object holds for them all.
  gvdd::RichTextAware = Value;
}

// Brings the registration in line with OleDropTarget and can be called repeatedly, since
// FDropRegistered makes a second registration or revocation a no-op. At design time and while
// loading it returns at once, so a value set then takes effect only when this is called again.
void TGridView::UpdateDropTarget() {
  if (ComponentState.Contains(TComponentStateItem::csDesigning) ||
      ComponentState.Contains(TComponentStateItem::csLoading))
    return;
  if (FDragDropSettings->OleDropTarget) {
    if (FDropRegistered) return;
    // The target object is kept after a revocation and reused by the next registration.
    if (!FDropTarget) FDropTarget = std::make_unique<TGridDropTarget>(this);
    FDropRegistered = DragDrop::RegisterDropTarget(*this, *FDropTarget);
  } else if (FDropRegistered) {
    DragDrop::RevokeDropTarget(*this);
    FDropRegistered = false;
  }
}

// ================================================================ the drop target

int TGridDropTarget::DragEnter(const TDragData& Data, TShiftState Shift, TPoint P) {
  // The accept flags are copied from the settings on each entry, before the base class handles it,
  // so a changed setting counts from the next drag that enters the grid.
  const TDragDropSettings& s = *FGrid->DragDropSettings();
  AcceptText = s.OleAcceptText;
  AcceptFiles = s.OleAcceptFiles;
  AcceptColumns = s.OleColumnDragDrop;
  return TGVDropTarget::DragEnter(Data, Shift, P);
}

void TGridDropTarget::HandleDropText(TPoint P, const std::string& Text) { FGrid->DropTextAt(P, Text); }
void TGridDropTarget::HandleDropColumn(TPoint P, int Column) { FGrid->DropColumnAt(P, Column); }
void TGridDropTarget::HandleDropRtf(TPoint P, const std::string& Rtf) { FGrid->DropRtfAt(P, Rtf); }
void TGridDropTarget::HandleDropFiles(TPoint P, const std::vector<std::string>& Files) {
  FGrid->DropFilesAt(P, Files);
}
void TGridDropTarget::HandleDragMove(TPoint P, bool& Allow, int Formats) { FGrid->DragMoveAt(P, Allow, Formats); }
void TGridDropTarget::HandleDragLeave() { FGrid->DropHideFeedback(); }

void TGridDropSource::HandleEffect(int Effect) {
  // Other effects, deNone among them, leave the last copy or move in place.
  if (Effect == deCopy || Effect == deMove) LastEffect = Effect;
}

// Keeps the column popup at the pointer with its bottom edge on it: with the pointer at y 300 and
// a height of 20, the top is 280.
void TGridDropSource::HandleDragStep() {
  TPopupButton* b = FGrid->PopupButton();
  if (!b || !b->GetVisible()) return;
  const TPoint p = Controls::MouseCursorPos();
  b->SetBounds(p.X, p.Y - b->GetHeight(), b->GetWidth(), b->GetHeight());
}

void TGridView::DropHideFeedback() {
  for (TArrowWindow* a : FArrows)
    if (a) a->SetVisible(false);
  if (FPopupButton) FPopupButton->SetVisible(false);
}

// Decides whether a drop at P is possible and shows the matching arrows. The grid's own rules come
// first, then OnOleDragOver gets the result and may turn it either way.
void TGridView::DragMoveAt(TPoint P, bool& Allow, int Formats) {
  int c = -1, r = -1;
  CellAtScreenPoint(P, c, r);
  if (c < 0 || r < 0) Allow = false;
  const bool column = (Formats & dfColumn) != 0;
  // With top row 5 and 10 visible rows, row 15 is the one just below the view and scrolls down if
  // it exists. Row 0 scrolls up until the first row after the fixed ones is on top.
  if (Allow && !column) {
    // Hovering just below the last visible row or over the header of a scrolled grid scrolls by one row.
    if (r == GetTopRow() + VisibleRowCount() && GetTopRow() + VisibleRowCount() < GetRowCount())
      SetTopRow(GetTopRow() + 1);
    else if (r == 0 && GetTopRow() > GetFixedRows())
      SetTopRow(GetTopRow() - 1);
  }
  if (Allow) {
    // A column can land only on a header cell to the right of the fixed columns. Other data is
    // refused over the header, except in a grid that has nothing but its header row under
    // FixedRowAlways.
    if (column)
      Allow = r < GetFixedRows() && c >= GetFixedCols();
    else if (r < GetFixedRows())
      Allow = GetRowCount() == 1 && FixedRowAlways;
  }
  if (OnOleDragOver) OnOleDragOver(this, r, c, Allow);
  auto place = [&](int Index, TPoint Client) {
    if (TArrowWindow* a = FArrows[size_t(Index)]) {
      const TPoint s = ClientToScreen(Client);
      a->SetBounds(s.X, s.Y, a->GetWidth(), a->GetHeight());
      a->SetVisible(true);
    }
  };
  // Arrows of the previous position go first, so none stays behind when the drop is now refused or
  // needs other arrows.
  DropHideFeedback();
  if (!Allow) return;
  if (column) {
    const TRect cell = TBaseGrid::CellRect(c, r);
    // Arrow 1 sits above and arrow 0 below the left edge of the header cell; arrow 2 marks the row
    // or cell for other data.
    place(1, TPoint{cell.Left, cell.Top - 8});
    place(0, TPoint{cell.Left, cell.Bottom});
  } else {
    if (r == 0 && FixedRowAlways) r = 1;
    const TRect cell = TBaseGrid::CellRect(FDragDropSettings->OleEntireRows ? GetFixedCols() : c, r);
    place(2, TPoint{cell.Left - 10, cell.Top});
  }
}

namespace {
// The block size of dropped text; a last line without a line end is a row
// too (a drag's text has none after its last row).
TPoint DroppedBlockSize(const std::string& Text) {
  TPoint size = TGridView::TextBlockSize(Text);
  // For "a", CR, LF, "b" the search after the last CR finds "b" and adds a row. For "a", CR, LF it
  // finds nothing, and the size from TextBlockSize stands.
  const size_t lastCr = Text.rfind('\r');
  if (lastCr != std::string::npos) {
    const size_t rest = Text.find_first_not_of('\n', lastCr + 1);
    if (rest != std::string::npos) ++size.Y;
  }
  return size;
}
}  // namespace

void TGridView::DropTextAt(TPoint P, const std::string& Text) {
  int c = -1, r = -1;
  CellAtScreenPoint(P, c, r);
  const TPoint size = DroppedBlockSize(Text);
  // With row selection the pointer's column does not count: the block starts at column 0 for
  // entire rows, the same start SelectionDragText uses, or else at the first column that is not
  // fixed.
  if (GetOptions().Contains(goRowSelect)) c = FDragDropSettings->OleEntireRows ? 0 : GetFixedCols();
  bool allow = true;
  // The owner is asked before the cell is checked, so its handler must be ready for a row or
  // column of -1.
  if (OnOleDrop) OnOleDrop(this, r, c, Text, allow);
  if (allow && c >= 0 && r >= 0) {
    if (r == 0 && FixedRowAlways && GetRowCount() == 1) r = 1;
    if (FDragDropSettings->OleInsertRows) {
      // Rows inserted above this grid's own dragged rows push them down.
      if (FDraggingText && FDragSourceRange.Top >= r) {
        // Dragging rows 5 to 6 onto row 3 inserts two rows there, so the source becomes 7 to 8.
        // Without this shift FinishTextMove would remove or clear the wrong rows.
        FDragSourceRange.Top += size.Y;
        FDragSourceRange.Bottom += size.Y;
      }
      int top = GetTopRow();
      if (top > GetFixedRows()) ++top;
      InsertRows(r, size.Y);
      if (top > 0) SetTopRow(std::min(top, std::max(GetFixedRows(), GetRowCount() - 1)));
    }
    PasteText(c, r, Text);
    const int right = GetOptions().Contains(goRowSelect) ? c + size.X - GetFixedCols() : c + size.X - 1;
    // The selection stays off the fixed columns and inside the grid: three rows dropped on row 8
    // of a 10 row grid end at 8 + 3 - 1 = 10, which is cut to row 9.
    const TGridRect sel{std::max(c, GetFixedCols()), r, std::clamp(right, std::max(c, GetFixedCols()), GetColCount() - 1),
                        std::clamp(r + size.Y - 1, r, GetRowCount() - 1)};
    SetSelection(sel);
    // Set only while this grid's own text drag runs; FinishTextMove uses it to spare the cells
    // that were just filled.
    if (FDraggingText) FOwnDropRect = TRect(c, r, c + size.X - 1, r + size.Y - 1);
    DropHideFeedback();
    if (OnOleDropped) OnOleDropped(this, TRect(sel.Left, sel.Top, sel.Right, sel.Bottom));
    return;
  }
  DropHideFeedback();
}

void TGridView::DropRtfAt(TPoint P, const std::string& Text) {
  int c = -1, r = -1;
  CellAtScreenPoint(P, c, r);
  bool allow = true;
  if (OnOleDrop) OnOleDrop(this, r, c, Text, allow);
  // The whole text goes into this one cell; it is not split into rows and columns.
  if (allow && c >= 0 && r >= 0) SetCellAtDisplayed(c, r, Text);
  DropHideFeedback();
}

// Moves no column itself: the owner does that in OnOleDropCol, from the target cell and the
// dragged column's real index.
void TGridView::DropColumnAt(TPoint P, int Column) {
  int c = -1, r = -1;
  CellAtScreenPoint(P, c, r);
  DropHideFeedback();
  if (OnOleDropCol) OnOleDropCol(this, r, c, Column);
}

void TGridView::DropFilesAt(TPoint P, const std::vector<std::string>& Files) {
  // Exactly one file is taken; several at once are ignored without calling a handler.
  if (Files.size() != 1) return;
  int c = -1, r = -1;
  CellAtScreenPoint(P, c, r);
  const std::string& name = Files.front();
  bool allow = true;
  if (OnOleDropFile) OnOleDropFile(this, r, c, name, allow);
  if (allow) {
    // The upper-case copy serves only the extension test, so "data.csv" and "DATA.CSV" both match;
    // the name is loaded as it came.
    const std::string upper = SysUtils::UpperCase(name);
    auto endsWith = [&](const char* Ext) {
      const std::string e = Ext;
      return upper.size() >= e.size() && upper.compare(upper.size() - e.size(), e.size(), e) == 0;
    };
    const bool csv = endsWith(".CSV"), xls = endsWith(".XLS");
    if (csv || xls) {
      bool load = true;
      // A second question, this time about loading: column and row are -1 and the text is the file
      // name, which tells it apart from a drop on a cell.
      if (OnOleDrop) OnOleDrop(this, -1, -1, name, load);
      if (load) {
        if (csv) LoadFromCSV(name);
        else LoadFromXLS(name);
      }
    }
  }
  if (FArrows[2]) FArrows[2]->SetVisible(false);
  if (FArrows[0]) FArrows[0]->SetVisible(false);
}

// ================================================================ the drag source

std::string TGridView::SelectionDragText() {
  TGridRect r = GetSelection();
  if (GetOptions().Contains(goRowSelect) && FDragDropSettings->OleEntireRows) {
    r.Left = 0;
    r.Right = GetColCount() - 1;
  }
  auto rowText = [&](int Row) {
    std::string line;
    for (int c = r.Left; c <= r.Right; ++c) {
      if (c > r.Left) line += '\t';
      std::string t = CellText(RealColIndex(c), Row);
      // Cells that hold rich text are reduced to plain text, so the receiver gets no markup.
      if (t.find("{\\") != std::string::npos) t = RichTextToPlain(t);
      line += t;
    }
    return line;
  };
  std::string out;
  if (FMouseActions->GetDisjunctRowSelect()) {
    // With disjunct selection each row below the fixed ones is tested on its own, since the
    // selected rows need not be adjacent.
    for (int row = GetFixedRows(); row < GetRowCount(); ++row) {
      if (!RowSelected(FMouseActions->RowSelectPersistent ? AllRowsIndex(row) : row)) continue;
      out += rowText(row);
      if (row != r.Bottom) out += "\r\n";
    }
    return out;
  }
  for (int row = r.Top; row <= r.Bottom; ++row) {
    if (row > r.Top) out += "\r\n";
    out += rowText(row);
  }
  return out;
}

// Runs a whole drag from the cell under X, Y: the owner may refuse it, a header cell starts a
// column drag if the settings allow, and anything else drags the selection as text. The result is
// handled here once the start function returns.
void TGridView::StartOleDrag(int X, int Y) {
  int c = -1, r = -1;
  MouseToCell(X, Y, c, r);
  if (c < 0 || r < 0) return;
  const int real = RealColIndex(c);
  bool allow = true;
  if (OnOleDrag) OnOleDrag(this, r, real, CellText(real, r), allow);
  if (!allow) return;
  TGridDropSource source(this);
  if (OnOleDragStart) OnOleDragStart(this, r, real);
  int effect = deNone;
  if (r < GetFixedRows() && FDragDropSettings->OleColumnDragDrop) {
    if (FPopupButton) {
      const TPoint p = ClientToScreen(TPoint{X, Y});
      FPopupButton->SetText(CellText(real, 0));
      const bool plain = FLook == glPlain, xp = FLook == glXP;
      FPopupButton->SetGradFrom(plain ? TColor(0xC0C0C0) : xp ? clWhite : clBtnFace);
      FPopupButton->SetGradTo(plain || xp ? (plain ? clWhite : clBtnFace) : clBtnFace);
      FPopupButton->SetBounds(p.X, p.Y, GetColWidths(c), GetRowHeights(0));
      FPopupButton->SetVisible(true);
    }
    if (gvdd::StartColumnDrag(source, real, deCopy | deMove, effect) && OnOleDragStop) OnOleDragStop(this, effect);
    DropHideFeedback();
    return;
  }
  const TGridRect sel = GetSelection();
  // Saved before the drag, because a drop on this same grid changes the selection and may shift
  // the source rows.
  FDragSourceRange = TRect(sel.Left, sel.Top, sel.Right, sel.Bottom);
  // Right less than Left marks an empty rectangle, meaning that nothing was dropped on this grid.
  FOwnDropRect = TRect(0, 0, -1, -1);
  bool dropped = false;
  {
    // FDraggingText holds only during the drag itself; it tells DropTextAt that the text comes
    // from this grid.
    TRestore<bool> dragging(FDraggingText, true);
    dropped = gvdd::StartTextDrag(source, SelectionDragText(), CellText(real, r), effect, deCopy | deMove);
  }
  if (!dropped) return;
  // The source is cleaned up only after a move, and before OnOleDragStop, so the handler sees the
  // final grid.
  if (effect == deMove) FinishTextMove(effect);
  if (OnOleDragStop) OnOleDragStop(this, effect);
}

void TGridView::FinishTextMove(int /*Effect*/) {
  const TRect src = FDragSourceRange;
  // Row removal is tested first, so it applies even when OleCopyAlways is set.
  if (FDragDropSettings->OleRemoveRows && GetOptions().Contains(goRowSelect)) {
    if (FMouseActions->GetDisjunctRowSelect()) RemoveSelectedRows();
    else RemoveRows(src.Top, src.Bottom - src.Top + 1);
    return;
  }
  if (FDragDropSettings->OleCopyAlways) return;
  // Example: cells (1,1) to (2,2) moved to (2,2) to (3,3) overlap in (2,2). That cell keeps its
  // new text and the other three source cells are cleared.
  const TRect& covered = FOwnDropRect;
  if (covered.Right < covered.Left) {
    ClearCellRect(src.Left, src.Top, src.Right, src.Bottom);
    return;
  }
  // Moved within this grid: the cells the dropped block now holds stay.
  for (int r = src.Top; r <= src.Bottom; ++r)
    for (int c = src.Left; c <= src.Right; ++c)
      if (!(c >= covered.Left && c <= covered.Right && r >= covered.Top && r <= covered.Bottom)) ClearCellRect(c, r, c, r);
}

/*
 * Draws a scrollable grid of cells with fixed rows and columns, lays an editor over the current
 * cell, and stores cell texts and objects in a string grid. Keys, clicks and the wheel end in
 * MoveColRow, which asks SelectCell, moves the current cell and scrolls it into view. FTopLeft is
 * the first scrolled cell, and geometry, painting and the scroll bars are worked out from it.
 * Setters that change counts or sizes run ClampView, which relies on the fixed counts staying
 * below the totals. ShowEditor loads the cell into the editor; each edit goes back through
 * Replace, Change and SetEditText, so closing the editor has nothing left to save.
 */
#include "platform/ui/Grids.h"

#include "platform/ui/CustomEdit.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/EditMask.h"

#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

using CustomEdit::Wide;

using CustomEdit::Narrow;

// Multiplies before dividing, in floating point, so the product cannot overflow an int; halves
// round away from zero. 1 * 127 / 2 gives 63.5 and returns 64. A zero divisor returns 0.
int MulDivRound(int64_t A, int64_t B, int64_t C) {
  if (C == 0) return 0;
  const double v = static_cast<double>(A) * static_cast<double>(B) / static_cast<double>(C);
  return static_cast<int>(std::lround(v));
}

// Whether the control has the focus, or is to have it once its window is active
// again. A window manager activates a window a while after it is asked to (after a
// message box closes), and gives the focus then to the widget the window focused
// last: the editor that is to take the keys must be that widget by then.
bool HoldsFocus(TWinControl& Control) {
  if (Control.Focused()) return true;
  // A control without a widget yet cannot be the one its window will focus, so this is settled
  // before the handle is used.
  if (!Control.HandleAllocated()) return false;
  QWidget* widget = Control.Handle();
  return !widget->isActiveWindow() && widget->window()->focusWidget() == widget;
}

// Cell rectangles include their right and bottom edges, unlike the pixel rectangles of CellRect:
// Left 1 and Right 1 is one column wide.
bool InRect(const TGridRect& R, int C, int Row) {
  return C >= R.Left && C <= R.Right && Row >= R.Top && Row <= R.Bottom;
}

constexpr int kSizingReach = 2;  // pixels either side of a border that start sizing

}  // namespace

KV_CLASS_IMPL(TInplaceEdit, TCustomControl) {}
KV_CLASS_IMPL(TCustomGrid, TCustomControl) {}
KV_CLASS_IMPL(TStringGrid, TCustomGrid) {}

// ================================================================ TInplaceEdit

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  // Stays null when the owner is no grid, so the methods here test FGrid before they use it.
  // ShowEditor sets it again for the editor it creates.
  FGrid = dynamic_cast<TCustomGrid*>(AOwner);
  SetColor(clWindow);
  SetTabStop(false);
  SetVisible(false);
  SetCursor(crIBeam);
}

TInplaceEdit::~TInplaceEdit() = default;

// Counts UTF-16 units, not the bytes of the stored string. FSelStart, FSelLength and FAnchor are
// positions in these units.
int TInplaceEdit::Length() const { return static_cast<int>(Wide(FEditText).size()); }

// Under a mask FEditText holds the text as displayed, literals and blanks included, so the mask
// has to extract the value from it.
std::string TInplaceEdit::GetText() const { return FMask ? Narrow(FMask->Value(Wide(FEditText))) : FEditText; }

void TInplaceEdit::SetEditMask(const std::string& Value) {
  if (Value == FEditMaskText) return;
  // The value must be read while the old mask is still in place, since that mask knows which
  // characters are literals. The new mask then formats it in SetText.
  const std::string value = GetText();
  FEditMaskText = Value;
  FMask = Value.empty() ? nullptr : std::make_unique<TEditMask>(Value);
  // A mask that turns out empty is dropped, so a non-null FMask means that positions really are
  // masked.
  if (FMask && FMask->Empty()) FMask.reset();
  SetText(value);
}

bool TInplaceEdit::IsMasked() const { return FMask != nullptr; }

// Text without a mask counts as complete.
bool TInplaceEdit::MaskComplete() const { return !FMask || FMask->Complete(Wide(FEditText)); }

// Typing into a mask overwrites positions: each character goes to the next
// position that takes it (a typed literal steps over its own place), the
// replaced positions turn blank, and the caret lands on the next input position.
void TInplaceEdit::ReplaceMasked(int From, int Count, const std::u16string& Text) {
  std::u16string w = Wide(FEditText);
  const int len = FMask->Length();
  // Brings the text to exactly the mask's length, so that each index below len can be written.
  w.resize(static_cast<size_t>(len), FMask->Blank());
  // Kept for the comparison at the end: an edit that leaves the same characters moves the caret
  // but reports no change.
  const std::u16string before = w;
  for (int i = From; i < std::min(len, From + Count); ++i)
    if (!FMask->IsLiteral(i)) w[static_cast<size_t>(i)] = FMask->Blank();
  int pos = From;
  for (char16_t ch : Text) {
    // With a literal '/' at position 2, typing '/' there just moves on to 3. Without this step the
    // '/' would be offered to the next input position and could end the input.
    if (pos < len && FMask->IsLiteral(pos) && FMask->LiteralAt(pos) == ch) {
      ++pos;
      continue;
    }
    const int at = FMask->NextEditable(pos);
    if (at >= len) break;
    const char16_t c = FMask->Accept(at, ch);
    if (!c) break;  // a refused character ends the input
    w[static_cast<size_t>(at)] = c;
    pos = at + 1;
  }
  // After a deletion Text is empty and the caret stays at From; after typing it jumps over
  // literals to the next input position.
  if (!Text.empty() && pos < len) pos = FMask->NextEditable(pos);
  FSelStart = std::min(pos, len);
  FSelLength = 0;
  FAnchor = FSelStart;
  Invalidate();
  if (w == before) return;
  FEditText = Narrow(w);
  FModified = true;
  Change();
}

// Loads a text without setting FModified or calling Change, so filling the editor is not taken for
// an edit. The caret goes to the end.
void TInplaceEdit::SetText(const std::string& Value) {
  FEditText = FMask ? Narrow(FMask->Format(Wide(Value))) : Value;
  FSelStart = Length();
  FSelLength = 0;
  FAnchor = FSelStart;
  Invalidate();
}

// 0 means no limit, as Replace checks the length just for values above 0.
void TInplaceEdit::SetMaxLength(int Value) { FMaxLength = std::max(0, Value); }

void TInplaceEdit::SetSelStart(int Value) {
  FSelStart = std::clamp(Value, 0, Length());
  FSelLength = 0;
  FAnchor = FSelStart;
  Invalidate();
}

// The length is cut to what follows FSelStart. The anchor is put at the start, so the caret counts
// as standing at the selection's end.
void TInplaceEdit::SetSelLength(int Value) {
  FSelLength = std::clamp(Value, 0, Length() - FSelStart);
  FAnchor = FSelStart;
  Invalidate();
}

void TInplaceEdit::SelectAll() {
  FSelStart = 0;
  FAnchor = 0;
  FSelLength = Length();
  Invalidate();
}

// Relies on FSelStart lying within the text: substr throws when the start is past the end.
std::string TInplaceEdit::GetSelText() const {
  return Narrow(Wide(FEditText).substr(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelLength)));
}

// Gives one PasswordChar per UTF-16 unit, so that selection and caret positions fit the displayed
// text as well as the real one.
std::string TInplaceEdit::DisplayText() const {
  if (PasswordChar == '\0') return FEditText;
  return std::string(static_cast<size_t>(Length()), PasswordChar);
}

// Typing, deleting, pasting and SetSelText meet here, so the mask, line break and length rules are
// applied in one place. From and Count must lie within the text.
void TInplaceEdit::Replace(int From, int Count, const std::u16string& Text) {
  if (FMask) {
    ReplaceMasked(From, Count, Text);
    return;
  }
  std::u16string w = Wide(FEditText);
  std::u16string insert = Text;
  if (!MultiLine) insert.erase(std::remove_if(insert.begin(), insert.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }),
                               insert.end());
  if (FMaxLength > 0) {
    // The room counts the replaced characters as already gone. With a limit of 5, four characters
    // and one of them selected, room is 5 - (4 - 1) = 2, so "xyz" goes in as "xy".
    const int room = FMaxLength - (static_cast<int>(w.size()) - Count);
    if (room <= 0) insert.clear();
    else if (static_cast<int>(insert.size()) > room) insert.resize(static_cast<size_t>(room));
  }
  // Nothing to insert and nothing to remove is no change. When the limit leaves no room but Count
  // is above 0, the selection is still deleted.
  if (insert.empty() && Count == 0) return;
  w.replace(static_cast<size_t>(From), static_cast<size_t>(Count), insert);
  FEditText = Narrow(w);
  FSelStart = From + static_cast<int>(insert.size());
  FSelLength = 0;
  FAnchor = FSelStart;
  // Text, caret and the modified flag are up to date before Change runs, because its handlers may
  // read or set them.
  FModified = true;
  Invalidate();
  Change();
}

void TInplaceEdit::SetSelText(const std::string& Text) { Replace(FSelStart, FSelLength, Wide(Text)); }

void TInplaceEdit::Change() {
  // OnChange runs before the text goes to the grid, so a handler that alters the text has its
  // result stored. FUpdatingEditor is above 0 while ShowEditor loads the cell, and a change in
  // that time is not written back.
  if (OnChange) OnChange(this);
  if (FGrid && FGrid->FUpdatingEditor == 0) FGrid->SetEditText(FGrid->GetCol(), FGrid->GetRow(), GetText());
}

// FAnchor is the end of the selection that stays put. With the anchor at 2, extending to 5 gives
// start 2 and length 3, and extending to 1 gives start 1 and length 1.
void TInplaceEdit::MoveCaret(int NewPos, bool Extend) {
  NewPos = std::clamp(NewPos, 0, Length());
  if (!Extend) {
    FAnchor = NewPos;
    FSelStart = NewPos;
    FSelLength = 0;
  } else {
    FSelStart = std::min(FAnchor, NewPos);
    FSelLength = std::abs(NewPos - FAnchor);
  }
  Invalidate();
}

bool TInplaceEdit::KeyGoesToGrid(uint16_t Key, TShiftState Shift) const {
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
      return true;
    case VK_TAB:
      return true;
    case VK_RETURN:
      // Enter stays in the editor when a multi-line editor wants returns, unless Ctrl is held;
      // then it goes to the grid.
      return !(MultiLine && WantReturns) || Shift.Contains(TShiftStateItem::ssCtrl);
    default:
      return false;
  }
}

void TInplaceEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // A key set to 0 has been handled, so the base class and its handlers can take a key away from
  // the editor.
  if (Key == 0) return;
  if (KeyGoesToGrid(Key, Shift)) {
    // The grid gets the same Key variable and sets it to 0 if it uses the key, so the caller
    // learns the outcome.
    if (FGrid) FGrid->KeyDown(Key, Shift);
    return;
  }
  const bool extend = Shift.Contains(TShiftStateItem::ssShift);
  // The caret is the end opposite the anchor. With start 2 and length 3, an anchor at 2 puts the
  // caret at 5, while an anchor at 5 puts it at 2.
  const int caret = FSelLength > 0 && FAnchor == FSelStart ? FSelStart + FSelLength : FSelStart;
  switch (Key) {
    case VK_LEFT: MoveCaret(caret - 1, extend); Key = 0; break;
    case VK_RIGHT: MoveCaret(caret + 1, extend); Key = 0; break;
    case VK_HOME: MoveCaret(0, extend); Key = 0; break;
    case VK_END: MoveCaret(Length(), extend); Key = 0; break;
    case VK_DELETE:
      if (FSelLength > 0) Replace(FSelStart, FSelLength, u"");
      else if (FSelStart < Length()) Replace(FSelStart, 1, u"");
      Key = 0;
      break;
    case 'A':
      if (Shift.Contains(TShiftStateItem::ssCtrl)) { SelectAll(); Key = 0; }
      break;
    case 'C':
      // With a PasswordChar the text does not go to the clipboard, neither here nor for Ctrl+X,
      // and the key stays unhandled.
      if (Shift.Contains(TShiftStateItem::ssCtrl) && PasswordChar == '\0') { Clipbrd::Clipboard().SetAsText(GetSelText()); Key = 0; }
      break;
    case 'X':
      if (Shift.Contains(TShiftStateItem::ssCtrl) && PasswordChar == '\0') {
        Clipbrd::Clipboard().SetAsText(GetSelText());
        Replace(FSelStart, FSelLength, u"");
        Key = 0;
      }
      break;
    case 'V':
      // Pasted text goes through Replace, so it meets the same mask, length and line break rules
      // as typed text.
      if (Shift.Contains(TShiftStateItem::ssCtrl)) { SetSelText(Clipbrd::Clipboard().GetAsText()); Key = 0; }
      break;
    default:
      break;
  }
}

void TInplaceEdit::KeyPress(TKeyChar& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == 0) return;
  if (Key == u'\r' && MultiLine && WantReturns) {
    Replace(FSelStart, FSelLength, u"\r\n");
    Key = 0;
    return;
  }
  // The grid decides what Enter, Esc and Tab do. Key is cleared even if the grid left it, so they
  // are not inserted as text.
  if (Key == u'\r' || Key == 27 || Key == u'\t') {
    if (FGrid) FGrid->KeyPress(Key);
    Key = 0;
    return;
  }
  // Backspace removes the selection, or else the position before the caret. Under a mask that is
  // the previous input position, skipping literals; a negative result means there is none.
  if (Key == 8) {
    if (FSelLength > 0) Replace(FSelStart, FSelLength, u"");
    else if (FMask && FMask->PrevEditable(FSelStart) >= 0) Replace(FMask->PrevEditable(FSelStart), 1, u"");
    else if (!FMask && FSelStart > 0) Replace(FSelStart - 1, 1, u"");
    Key = 0;
    return;
  }
  if (Key < 32) return;
  // The grid can refuse the edit; the character is then swallowed and the text stays as it is.
  if (FGrid && !FGrid->CanEditModify()) {
    Key = 0;
    return;
  }
  Replace(FSelStart, FSelLength, std::u16string(1, Key));
  Key = 0;
}

void TInplaceEdit::Paint() {
  TCanvas* c = GetCanvas();
  const TRect r = GetClientRect();
  c->Brush->SetColor(GetColor());
  c->FillRect(r);
  c->Font->Assign(*GetFont());
  const std::u16string shown = Wide(DisplayText());
  const int lh = c->TextHeight("Wg");
  const int selEnd = FSelStart + FSelLength;
  // Finds the caret by the same rule as KeyDown; both must agree, or the line drawn would not be
  // where the arrow keys move from.
  const int caret = FSelLength > 0 && FAnchor == FSelStart ? selEnd : FSelStart;
  const bool focused = Focused();
  // Each line with its start in the text; the selection is drawn over it in
  // the highlight colours and the caret as a line where it stands.
  size_t start = 0;
  // Runs at least once, so an empty text still gets its caret. Each pass handles one line, and the
  // last is the one with no line feed after it.
  for (int lineNo = 0;; ++lineNo) {
    const size_t br = MultiLine ? shown.find(u'\n', start) : std::u16string::npos;
    std::u16string line = shown.substr(start, br == std::u16string::npos ? std::u16string::npos : br - start);
    // The carriage return is not drawn, but it still counts in positions, because start moves on
    // from the line feed and not from the shortened line.
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    const int len = static_cast<int>(line.size());
    const int w = c->TextWidth(Narrow(line));
    const int x = Alignment == TAlignment::taRightJustify ? r.Right - 2 - w
                  : Alignment == TAlignment::taCenter    ? (r.Left + r.Right - w) / 2
                                                         : r.Left + 2;
    const int y = r.Top + 1 + lineNo * lh;
    // Measures the text before position i to get its x, clamped so that a position outside the
    // line falls on one of its ends.
    auto xAt = [&](int i) { return x + c->TextWidth(Narrow(line.substr(0, static_cast<size_t>(std::clamp(i, 0, len))))); };
    c->Brush->SetStyle(bsClear);
    c->Font->SetColor(GetFont()->GetColor());
    c->TextOut(x, y, Narrow(line));
    const int ls = static_cast<int>(start);
    // Cuts the selection to this line. For a line of 3 characters starting at 4 and a selection
    // from 2 to 6, a is 0 and b is 2, so its first two characters are highlighted.
    const int a = std::clamp(FSelStart - ls, 0, len), b = std::clamp(selEnd - ls, 0, len);
    if (a < b) {
      c->Brush->SetStyle(bsSolid);
      c->Brush->SetColor(clHighlight);
      c->FillRect(TRect(xAt(a), y, xAt(b), y + lh));
      c->Brush->SetStyle(bsClear);
      c->Font->SetColor(clHighlightText);
      c->TextOut(xAt(a), y, Narrow(line.substr(static_cast<size_t>(a), static_cast<size_t>(b - a))));
    }
    if (focused && caret >= ls && caret <= ls + len) {
      c->Pen->SetColor(GetFont()->GetColor());
      c->MoveTo(xAt(caret - ls), y);
      c->LineTo(xAt(caret - ls), y + lh);
    }
    if (br == std::u16string::npos) break;
    start = br + 1;
  }
  // The loop leaves the brush clear, so it is set back to solid for the next drawing on this
  // canvas.
  c->Brush->SetStyle(bsSolid);
}

// ================================================================ TCustomGrid

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner) {
  FOptions = {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  FFixedColor = clBtnFace;
  SetColor(clWindow);
  SetTabStop(true);
  // In a constructor virtual calls reach this class's versions, so a descendant's overrides do not
  // run for this first sizing.
  SetBounds(0, 0, 320, 120);
}

TCustomGrid::~TCustomGrid() = default;

// ---- counts and sizes

void TCustomGrid::SetColCount(int Value) {
  // A grid keeps at least one column. Together with the fixed count staying below the total, this
  // gives the clamps in ClampView a valid range.
  if (Value < 1) Value = 1;
  if (Value == FColCount) return;
  const int oldCols = FColCount;
  FColCount = Value;
  // Must come before ClampView. Shrinking to 2 columns with 2 fixed lowers the fixed count to 1,
  // so that one scrolling column remains.
  if (FFixedCols >= FColCount) FFixedCols = FColCount - 1;
  // An empty width list means that each column has the default width, so there is something to
  // resize just when single widths were set.
  if (!FColWidths.empty()) FColWidths.resize(static_cast<size_t>(FColCount), FDefaultColWidth);
  ClampView();
  SizeChanged(oldCols, FRowCount);
  SyncScrollBars();
  Invalidate();
}

void TCustomGrid::SetRowCount(int Value) {
  if (Value < 1) Value = 1;
  if (Value == FRowCount) return;
  const int oldRows = FRowCount;
  FRowCount = Value;
  // Follows the same steps as the column count: lower the fixed rows, adjust the heights, clamp
  // the view. SizeChanged then tells descendants, which can drop the data of removed rows.
  if (FFixedRows >= FRowCount) FFixedRows = FRowCount - 1;
  if (!FRowHeights.empty()) FRowHeights.resize(static_cast<size_t>(FRowCount), FDefaultRowHeight);
  ClampView();
  SizeChanged(FColCount, oldRows);
  SyncScrollBars();
  Invalidate();
}

void TCustomGrid::SetFixedCols(int Value) {
  if (Value < 0) throw EArgumentException("Fixed column count must be 0 or more");
  // A fixed count that is too large is refused here, whereas lowering the column count reduces the
  // fixed count silently.
  if (Value >= FColCount) throw EArgumentException("Fixed column count must be less than column count");
  FFixedCols = Value;
  // The current cell and the first scrolled column may now lie in the fixed area, and are moved
  // out of it.
  ClampView();
  Invalidate();
}

void TCustomGrid::SetFixedRows(int Value) {
  if (Value < 0) throw EArgumentException("Fixed row count must be 0 or more");
  if (Value >= FRowCount) throw EArgumentException("Fixed row count must be less than row count");
  FFixedRows = Value;
  ClampView();
  Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int Value) {
  FDefaultColWidth = std::max(0, Value);
  // A new default discards the widths set for single columns, so all columns take it.
  FColWidths.clear();
  ClampView();
  SyncScrollBars();
  ColWidthsChanged();
  Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int Value) {
  FDefaultRowHeight = std::max(0, Value);
  FRowHeights.clear();
  ClampView();
  SyncScrollBars();
  RowHeightsChanged();
  Invalidate();
}

int TCustomGrid::GetColWidths(int ACol) const {
  // Out of range indexes get the default width, so callers may ask without checking first.
  if (ACol < 0 || ACol >= FColCount) return FDefaultColWidth;
  return FColWidths.empty() ? FDefaultColWidth : FColWidths[static_cast<size_t>(ACol)];
}

void TCustomGrid::SetColWidths(int ACol, int Value) {
  if (ACol < 0 || ACol >= FColCount) return;
  Value = std::max(0, Value);
  // The list is made when the first single width is set. Until then SumWidths can multiply instead
  // of adding up each column.
  if (FColWidths.empty()) FColWidths.assign(static_cast<size_t>(FColCount), FDefaultColWidth);
  if (FColWidths[static_cast<size_t>(ACol)] == Value) return;
  FColWidths[static_cast<size_t>(ACol)] = Value;
  ClampView();
  SyncScrollBars();
  ColWidthsChanged();
  Invalidate();
}

int TCustomGrid::GetRowHeights(int ARow) const {
  if (ARow < 0 || ARow >= FRowCount) return FDefaultRowHeight;
  return FRowHeights.empty() ? FDefaultRowHeight : FRowHeights[static_cast<size_t>(ARow)];
}

void TCustomGrid::SetRowHeights(int ARow, int Value) {
  if (ARow < 0 || ARow >= FRowCount) return;
  Value = std::max(0, Value);
  // The height list too is made on first use, so a grid with very many equal rows needs no memory
  // for their heights.
  if (FRowHeights.empty()) FRowHeights.assign(static_cast<size_t>(FRowCount), FDefaultRowHeight);
  if (FRowHeights[static_cast<size_t>(ARow)] == Value) return;
  FRowHeights[static_cast<size_t>(ARow)] = Value;
  ClampView();
  SyncScrollBars();
  RowHeightsChanged();
  Invalidate();
}

void TCustomGrid::SetGridLineWidth(int Value) {
  FGridLineWidth = std::max(0, Value);
  ClampView();
  Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  if (!FOptions.Contains(goEditing)) HideEditor();
  // In row select mode there is no cell to edit and no range to drag, so the editor closes and the
  // selection shrinks to the current row.
  if (FOptions.Contains(goRowSelect)) {
    HideEditor();
    FAnchor = FCurrent;
  }
  if (FOptions.Contains(goAlwaysShowEditor) && FOptions.Contains(goEditing)) ShowEditor();
  Invalidate();
}

void TCustomGrid::SetFixedColor(TColor Value) {
  FFixedColor = Value;
  Invalidate();
}

void TCustomGrid::SetDefaultDrawing(bool Value) {
  FDefaultDrawing = Value;
  Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  SyncScrollBars();
  Invalidate();
}

TScrollBar* TCustomGrid::GetScrollBar(TScrollBarKind Kind) const {
  const int i = Kind == TScrollBarKind::sbVertical ? 1 : 0;
  // Returns null for a hidden bar even if its object exists, since SyncScrollBars keeps a bar for
  // later use once it is created.
  return FShowBar[i] ? FBars[i] : nullptr;
}

TRect TCustomGrid::GetClientRect() const {
  // The vertical bar takes width and the horizontal bar takes height, hence the crossed indexes: 1
  // is the vertical bar, 0 the horizontal one.
  return Rect(0, 0, std::max(0, GetWidth() - (FShowBar[1] ? ScrollBarSize : 0)),
              std::max(0, GetHeight() - (FShowBar[0] ? ScrollBarSize : 0)));
}

void TCustomGrid::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  SyncScrollBars();
}

void TCustomGrid::SyncScrollBars() {
  // Clamping the view and placing the bars can lead back here through handlers and size changes;
  // the nested call returns at once. TDone clears the flag even when an exception leaves the
  // method.
  if (FSyncingBars) return;
  FSyncingBars = true;
  struct TDone {
    bool& F;
    ~TDone() { F = false; }
  } done{FSyncingBars};
  const bool allowH = FScrollBars == TScrollStyle::ssHorizontal || FScrollBars == TScrollStyle::ssBoth;
  const bool allowV = FScrollBars == TScrollStyle::ssVertical || FScrollBars == TScrollStyle::ssBoth;
  bool needH = allowH && GridWidth() > GetWidth();
  bool needV = allowV && GridHeight() > GetHeight();
  // One bar takes space from the other direction. In a grid 300 wide with columns totalling 290, a
  // vertical bar 16 wide leaves 284, so a horizontal bar is needed too.
  if (needV && !needH) needH = allowH && GridWidth() > GetWidth() - ScrollBarSize;
  if (needH && !needV) needV = allowV && GridHeight() > GetHeight() - ScrollBarSize;
  const bool changed = needH != FShowBar[0] || needV != FShowBar[1];
  FShowBar[0] = needH;
  FShowBar[1] = needV;
  // Bars that appear or go change the client area, and with it the furthest scroll position.
  if (changed) ClampView();
  for (int i = 0; i < 2; ++i) {
    const auto kind = i == 1 ? TScrollBarKind::sbVertical : TScrollBarKind::sbHorizontal;
    if (!FShowBar[i]) {
      if (FBars[i]) FBars[i]->SetVisible(false);
      continue;
    }
    if (!FBars[i]) {
      FBars[i] = Create<TScrollBar>(this);
      FBars[i]->SetKind(kind);
      // Both bars run from 0 to 127 whatever the number of rows; ScrollPosition and
      // ScrollToPosition convert.
      FBars[i]->SetParams(0, 0, 127);
      FBars[i]->OnScroll = [this, kind](TObject*, TScrollCode Code, int& Pos) { BarScrolled(kind, Code, Pos); };
      FBars[i]->SetParent(this);
    }
    const TRect client = GetClientRect();
    if (i == 1) FBars[i]->SetBounds(client.Right, 0, ScrollBarSize, client.Bottom);
    else FBars[i]->SetBounds(0, client.Bottom, client.Right, ScrollBarSize);
    const int visible = i == 1 ? std::max(1, VisibleRowCount()) : std::max(1, VisibleColCount());
    const int count = i == 1 ? FRowCount - FFixedRows : FColCount - FFixedCols;
    // The thumb shows the visible share of the scrolling cells. With 10 of 40 rows visible it is
    // 128 * 10 / 40 = 32, and it stays at 1 or more for very long grids.
    FBars[i]->SetPageSize(std::clamp(count > 0 ? 128 * visible / count : 128, 1, 128));
    FBars[i]->SetPosition(ScrollPosition(kind));
    FBars[i]->SetVisible(true);
  }
}

void TCustomGrid::BarScrolled(TScrollBarKind Kind, TScrollCode Code, int& Pos) {
  const bool vert = Kind == TScrollBarKind::sbVertical;
  // At least 1, so that paging still moves when not even one whole cell fits.
  const int page = std::max(1, vert ? VisibleRowCount() : VisibleColCount());
  auto step = [&](int Delta) {
    if (vert) SetTopRow(FTopLeft.Y + Delta);
    else SetLeftCol(FTopLeft.X + Delta);
  };
  switch (Code) {
    case TScrollCode::scLineUp: step(-1); break;
    case TScrollCode::scLineDown: step(1); break;
    case TScrollCode::scPageUp: step(-page); break;
    case TScrollCode::scPageDown: step(page); break;
    case TScrollCode::scTop: ScrollToPosition(Kind, 0); break;
    case TScrollCode::scBottom: ScrollToPosition(Kind, 127); break;
    case TScrollCode::scTrack:
    case TScrollCode::scPosition: ScrollToPosition(Kind, Pos); break;
    case TScrollCode::scEndScroll: break;
  }
  // Pos goes back to the bar, so the thumb settles where the view really ended after clamping to
  // whole cells.
  Pos = ScrollPosition(Kind);
}

// Adds the columns from From up to but not including To, each with the grid line after it. An
// empty or reversed range gives 0.
int TCustomGrid::SumWidths(int From, int To) const {
  if (FColWidths.empty()) return std::max(0, To - From) * (FDefaultColWidth + FGridLineWidth);
  int64_t s = 0;
  for (int i = From; i < To; ++i) s += GetColWidths(i) + FGridLineWidth;
  return static_cast<int>(std::min<int64_t>(s, INT32_MAX / 2));
}

int TCustomGrid::SumHeights(int From, int To) const {
  if (FRowHeights.empty()) {
    // Multiplied in 64 bits: 100 million rows of 25 pixels come to 2.5 billion, more than an int
    // holds.
    const int64_t s = static_cast<int64_t>(std::max(0, To - From)) * (FDefaultRowHeight + FGridLineWidth);
    // Capped at half the int range, so that the sum of two such results, as RowTop forms it, still
    // fits an int.
    return static_cast<int>(std::min<int64_t>(s, INT32_MAX / 2));
  }
  int64_t s = 0;
  for (int i = From; i < To; ++i) s += GetRowHeights(i) + FGridLineWidth;
  return static_cast<int>(std::min<int64_t>(s, INT32_MAX / 2));
}

int TCustomGrid::GridWidth() const { return SumWidths(0, FColCount); }
int TCustomGrid::GridHeight() const { return SumHeights(0, FRowCount); }

// ---- view

int TCustomGrid::ColLeft(int ACol) const {
  // Fixed columns ignore scrolling; the others are measured from the first scrolled column. With
  // one fixed column and widths of 64 plus a 1 pixel line, and column 3 first, column 4 starts at
  // 65 + 65 = 130. Column 2, scrolled away, gets 65 - 65 = 0, which lies under the fixed column,
  // so callers check ColOnScreen.
  if (ACol < FFixedCols) return SumWidths(0, ACol);
  return SumWidths(0, FFixedCols) + (ACol >= FTopLeft.X ? SumWidths(FTopLeft.X, ACol) : -SumWidths(ACol, FTopLeft.X));
}

int TCustomGrid::RowTop(int ARow) const {
  if (ARow < FFixedRows) return SumHeights(0, ARow);
  return SumHeights(0, FFixedRows) + (ARow >= FTopLeft.Y ? SumHeights(FTopLeft.Y, ARow) : -SumHeights(ARow, FTopLeft.Y));
}

bool TCustomGrid::ColOnScreen(int ACol) const {
  if (ACol < 0 || ACol >= FColCount) return false;
  if (ACol < FFixedCols) return ColLeft(ACol) < GetClientWidth();
  // A column that is cut off at the right edge counts as on screen; one scrolled out to the left
  // does not.
  return ACol >= FTopLeft.X && ColLeft(ACol) < GetClientWidth();
}

bool TCustomGrid::RowOnScreen(int ARow) const {
  if (ARow < 0 || ARow >= FRowCount) return false;
  if (ARow < FFixedRows) return RowTop(ARow) < GetClientHeight();
  return ARow >= FTopLeft.Y && RowTop(ARow) < GetClientHeight();
}

int TCustomGrid::VisibleColCount() const {
  // Counts scrolled columns that fit whole, without the fixed ones. The line after the last column
  // need not fit, so the width is tested before the line is added. In 200 pixels with 65 fixed, 64
  // wide columns end at 129, 194 and 259, so the result is 2.
  const int limit = GetClientWidth();
  int x = SumWidths(0, FFixedCols);
  int n = 0;
  for (int c = FTopLeft.X; c < FColCount; ++c) {
    x += GetColWidths(c);
    if (x > limit) break;
    x += FGridLineWidth;
    ++n;
  }
  return n;
}

int TCustomGrid::VisibleRowCount() const {
  const int limit = GetClientHeight();
  int y = SumHeights(0, FFixedRows);
  int n = 0;
  for (int r = FTopLeft.Y; r < FRowCount; ++r) {
    y += GetRowHeights(r);
    if (y > limit) break;
    y += FGridLineWidth;
    ++n;
  }
  return n;
}

int TCustomGrid::MaxLeftCol() const {
  // Finds the first column from which the last one is still fully visible, walking back from the
  // end. With 10 columns, one fixed, 64 plus 1 pixels each and a client width of 200, room is 135.
  // Columns 9 and 8 fit and 7 does not, so the result is 8.
  const int room = GetClientWidth() - SumWidths(0, FFixedCols);
  int used = 0;
  int c = FColCount - 1;
  for (; c > FFixedCols; --c) {
    const int w = GetColWidths(c) + FGridLineWidth;
    if (used + GetColWidths(c) > room) break;
    used += w;
  }
  // The loop stops on a column that does not fit, or on the first scrolling one untested. If it
  // does not fit the answer is the next column, unless even the last column is too wide; then the
  // last one stays.
  if (c < FColCount - 1 && used > 0 && c >= FFixedCols && used + GetColWidths(c) > room) ++c;
  return std::clamp(c, FFixedCols, std::max(FFixedCols, FColCount - 1));
}

int TCustomGrid::MaxTopRow() const {
  const int room = GetClientHeight() - SumHeights(0, FFixedRows);
  int used = 0;
  int r = FRowCount - 1;
  // Stops once a screenful is counted, so the cost depends on the visible rows and not on the row
  // count.
  for (; r > FFixedRows; --r) {
    if (used + GetRowHeights(r) > room) break;
    used += GetRowHeights(r) + FGridLineWidth;
  }
  if (r < FRowCount - 1 && used > 0 && r >= FFixedRows && used + GetRowHeights(r) > room) ++r;
  return std::clamp(r, FFixedRows, std::max(FFixedRows, FRowCount - 1));
}

void TCustomGrid::ClampView() {
  const TGridCoord oldTopLeft = FTopLeft;
  // Moves the current cell directly, without asking SelectCell. A selection parked outside the
  // cells by SetSelection is brought back inside too.
  FCurrent.X = std::clamp(FCurrent.X, FFixedCols, FColCount - 1);
  FCurrent.Y = std::clamp(FCurrent.Y, FFixedRows, FRowCount - 1);
  FAnchor.X = std::clamp(FAnchor.X, FFixedCols, FColCount - 1);
  FAnchor.Y = std::clamp(FAnchor.Y, FFixedRows, FRowCount - 1);
  FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, MaxLeftCol());
  FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, MaxTopRow());
  // The notification fires just for a real move of the view, after all positions are valid,
  // because handlers may read them.
  if (!(oldTopLeft == FTopLeft)) TopLeftChanged();
}

void TCustomGrid::SetLeftCol(int Value) {
  // Callers such as the scroll bar and the arrow keys may pass values out of range; clamping turns
  // a step past the end into no change.
  Value = std::clamp(Value, FFixedCols, MaxLeftCol());
  if (Value == FTopLeft.X) return;
  FTopLeft.X = Value;
  TopLeftChanged();
  UpdateEditorBounds();
  Invalidate();
}

void TCustomGrid::SetTopRow(int Value) {
  Value = std::clamp(Value, FFixedRows, MaxTopRow());
  if (Value == FTopLeft.Y) return;
  FTopLeft.Y = Value;
  TopLeftChanged();
  // The editor is a control of its own on top of the grid, so it must be moved when the cells
  // beneath it scroll.
  UpdateEditorBounds();
  Invalidate();
}

void TCustomGrid::ScrollInView(int ACol, int ARow) {
  // Fixed or nonexistent columns are ignored, since scrolling could not bring them into view.
  if (ACol >= FFixedCols && ACol < FColCount) {
    if (ACol < FTopLeft.X) {
      SetLeftCol(ACol);
    } else {
      // Scrolls right no further than needed. With 65 pixels per column, one of them fixed, and
      // 200 of room, column 3 seen from column 1 would end at 259; from column 2 it ends at 194,
      // so 2 becomes the first. A column wider than the room ends up first itself.
      int left = FTopLeft.X;
      const int room = GetClientWidth();
      while (left < ACol && SumWidths(0, FFixedCols) + SumWidths(left, ACol) + GetColWidths(ACol) > room) ++left;
      SetLeftCol(left);
    }
  }
  if (ARow >= FFixedRows && ARow < FRowCount) {
    if (ARow < FTopLeft.Y) {
      SetTopRow(ARow);
    } else {
      // Each step of the search sums heights again, so a far target gets a head start. With 10
      // visible rows, going from 0 to 1000 exceeds 4 * 10 + 8 = 48, and the search starts at 980.
      int top = FTopLeft.Y;
      const int room = GetClientHeight();
      // Jumps far ahead go straight to a top row near the target.
      if (ARow - top > 4 * std::max(1, VisibleRowCount()) + 8) top = std::max(FFixedRows, ARow - 2 * std::max(1, VisibleRowCount()));
      while (top < ARow && SumHeights(0, FFixedRows) + SumHeights(top, ARow) + GetRowHeights(ARow) > room) ++top;
      SetTopRow(top);
    }
  }
}

int TCustomGrid::ScrollPosition(TScrollBarKind Kind) const {
  if (Kind == TScrollBarKind::sbVertical) {
    const int range = MaxTopRow() - FFixedRows;
    // Scales the scrolled distance to 0..127. With 50 rows to scroll and 10 scrolled, 10 * 127 /
    // 50 = 25.4 gives 25. When nothing can scroll the thumb stays at 0.
    return range <= 0 ? 0 : std::clamp(MulDivRound(FTopLeft.Y - FFixedRows, 127, range), 0, 127);
  }
  const int range = MaxLeftCol() - FFixedCols;
  return range <= 0 ? 0 : std::clamp(MulDivRound(FTopLeft.X - FFixedCols, 127, range), 0, 127);
}

void TCustomGrid::ScrollToPosition(TScrollBarKind Kind, int Pos) {
  // The reverse of ScrollPosition: 25 * 50 / 127 = 9.8 goes back to 10 rows. With more than 127
  // rows to scroll, one thumb step can move several rows.
  Pos = std::clamp(Pos, 0, 127);
  if (Kind == TScrollBarKind::sbVertical) SetTopRow(MulDivRound(Pos, MaxTopRow() - FFixedRows, 127) + FFixedRows);
  else SetLeftCol(MulDivRound(Pos, MaxLeftCol() - FFixedCols, 127) + FFixedCols);
}

// ---- geometry

TRect TCustomGrid::CellRect(int ACol, int ARow) const {
  // A cell off screen gives an empty rectangle, which UpdateEditorBounds tests for. The result
  // leaves out the grid lines and may reach past the client area.
  if (!ColOnScreen(ACol) || !RowOnScreen(ARow)) return TRect();
  const int l = ColLeft(ACol);
  const int t = RowTop(ARow);
  return TRect(l, t, l + GetColWidths(ACol), t + GetRowHeights(ARow));
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  ACol = -1;
  ARow = -1;
  if (X < 0 || Y < 0 || X >= GetClientWidth() || Y >= GetClientHeight()) return;
  // Walks the fixed cells and then the scrolled ones from First on, keeping x running, because the
  // scrolled area begins where the fixed one ends. A grid line belongs to the cell before it.
  auto find = [](int P, int Fixed, int First, int Count, auto Size, int Line) {
    int x = 0;
    for (int i = 0; i < Fixed; ++i) {
      const int w = Size(i) + Line;
      if (P < x + w) return i;
      x += w;
    }
    for (int i = First; i < Count; ++i) {
      const int w = Size(i) + Line;
      if (P < x + w) return i;
      x += w;
    }
    return -1;
  };
  ACol = find(X, FFixedCols, FTopLeft.X, FColCount, [this](int i) { return GetColWidths(i); }, FGridLineWidth);
  ARow = find(Y, FFixedRows, FTopLeft.Y, FRowCount, [this](int i) { return GetRowHeights(i); }, FGridLineWidth);
  // A point beside or below the last cell hits no cell, so both results become -1 and callers need
  // to test just one.
  if (ACol < 0 || ARow < 0) {
    ACol = -1;
    ARow = -1;
  }
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
  TGridCoord c;
  MouseToCell(X, Y, c.X, c.Y);
  return c;
}

// ---- current cell and selection

TGridRect TCustomGrid::GetSelection() const {
  // The anchor may lie on any side of the current cell, so the corners are sorted. Row select
  // widens the result to all scrolling columns.
  TGridRect r{std::min(FCurrent.X, FAnchor.X), std::min(FCurrent.Y, FAnchor.Y), std::max(FCurrent.X, FAnchor.X),
              std::max(FCurrent.Y, FAnchor.Y)};
  if (FOptions.Contains(goRowSelect)) {
    r.Left = FFixedCols;
    r.Right = FColCount - 1;
  }
  return r;
}

// Old must be taken by the caller before it changes the anchor or the current cell.
void TCustomGrid::SelectionChanged(const TGridRect& Old) {
  const TGridRect now = GetSelection();
  if (!(Old == now)) Invalidate();
}

// Sets the range directly: SelectCell is not asked and the view does not scroll. The bottom right
// corner becomes the current cell.
void TCustomGrid::SetSelection(const TGridRect& Value) {
  const TGridRect old = GetSelection();
  FAnchor = {Value.Left, Value.Top};
  FCurrent = {Value.Right, Value.Bottom};
  // Selections beyond the cells (a parked selection) are kept as given.
  SelectionChanged(old);
}

bool TCustomGrid::MoveColRow(int ACol, int ARow, bool MoveAnchor, bool Show) {
  ACol = std::clamp(ACol, FFixedCols, FColCount - 1);
  ARow = std::clamp(ARow, FFixedRows, FRowCount - 1);
  // SelectCell can refuse the move, and then nothing has changed yet. It is not asked about the
  // cell that is already current.
  if ((ACol != FCurrent.X || ARow != FCurrent.Y) && !SelectCell(ACol, ARow)) return false;
  const TGridRect old = GetSelection();
  const bool moved = ACol != FCurrent.X || ARow != FCurrent.Y;
  const bool editorWasShown = FInplaceEdit && FInplaceEdit->GetVisible();
  // The editor must close before FCurrent changes: it writes its text to the current cell, which
  // would otherwise be the new one.
  if (moved && editorWasShown) HideEditor();
  InvalidateCell(FCurrent.X, FCurrent.Y);
  FCurrent = {ACol, ARow};
  // Keeping the anchor is what extends a selection; without goRangeSelect it follows, so the
  // selection stays one cell.
  if (MoveAnchor || !FOptions.Contains(goRangeSelect)) FAnchor = FCurrent;
  if (Show) ScrollInView(ACol, ARow);
  SelectionChanged(old);
  InvalidateCell(ACol, ARow);
  // With an editor that is always shown, it is opened again and loaded from the new cell.
  if (moved && FOptions.Contains(goAlwaysShowEditor) && FOptions.Contains(goEditing)) ShowEditor();
  return true;
}

void TCustomGrid::SetCol(int Value) { MoveColRow(Value, FCurrent.Y, true, true); }
void TCustomGrid::SetRow(int Value) { MoveColRow(FCurrent.X, Value, true, true); }

bool TCustomGrid::SelectCell(int ACol, int ARow) {
  // A move is allowed unless a handler clears the flag.
  bool can = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
  return can;
}

// ---- editing

bool TCustomGrid::CanEditShow() {
  return FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) && FCurrent.X >= FFixedCols &&
         FCurrent.Y >= FFixedRows;
}

// The grid owns the editor. ShowEditor uses the result untested, so it must not be null.
TInplaceEdit* TCustomGrid::CreateEditor() { return Create<TInplaceEdit>(this); }

std::string TCustomGrid::GetEditText(int ACol, int ARow) {
  std::string s;
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, s);
  return s;
}

std::string TCustomGrid::GetEditMask(int ACol, int ARow) {
  std::string s;
  if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, s);
  return s;
}

void TCustomGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

void TCustomGrid::SetEditorMode(bool Value) {
  if (Value) ShowEditor();
  else HideEditor();
}

void TCustomGrid::UpdateEditorBounds() {
  if (!FInplaceEdit || !FInplaceEdit->GetVisible()) return;
  const TRect r = CellRect(FCurrent.X, FCurrent.Y);
  // An off-screen or empty cell moves the editor out past the left edge instead of hiding it, so
  // it stays open with its text. An empty rectangle of zero size puts it at -10, 1 by 1 pixel.
  if (r.IsEmpty()) FInplaceEdit->SetBounds(-r.Width() - 10, 0, std::max(1, r.Width()), std::max(1, r.Height()));
  else FInplaceEdit->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TCustomGrid::ShowEditor() {
  if (!CanEditShow()) return;
  // Scrolls first, so that the cell has a rectangle on screen for the editor to take.
  ScrollInView(FCurrent.X, FCurrent.Y);
  if (!FInplaceEdit) {
    FInplaceEdit = CreateEditor();
    FInplaceEdit->FGrid = this;
    FInplaceEdit->SetParent(this);
  }
  FEditorMode = true;
  {
    // Marks the editor as loading, so Change does not store the cell's own text as an edit. TDone
    // lowers the count even if a handler throws.
    ++FUpdatingEditor;
    struct TDone {
      int& N;
      ~TDone() { --N; }
    } done{FUpdatingEditor};
    FInplaceEdit->SetMaxLength(GetEditLimit());
    FInplaceEdit->SetFont(GetFont());
    // The mask comes before the text, because SetText formats the value with the mask in force.
    FInplaceEdit->SetEditMask(GetEditMask(FCurrent.X, FCurrent.Y));
    FInplaceEdit->SetText(GetEditText(FCurrent.X, FCurrent.Y));
    FInplaceEdit->SelectAll();
    FInplaceEdit->SetModified(false);
  }
  // Must precede UpdateEditorBounds, which does nothing for a hidden editor.
  FInplaceEdit->SetVisible(true);
  UpdateEditorBounds();
  // The editor takes the focus from the grid alone; opened by the program while another control
  // has it, it leaves it there.
  if (HoldsFocus(*this)) FInplaceEdit->SetFocus();
}

void TCustomGrid::HideEditor() {
  FEditorMode = false;
  if (!FInplaceEdit || !FInplaceEdit->GetVisible()) return;
  // Asked before hiding, because a hidden widget no longer holds the focus. The focus goes back to
  // the grid so that keys keep working there.
  const bool hadFocus = HoldsFocus(*FInplaceEdit);
  FInplaceEdit->SetVisible(false);
  if (hadFocus && CanFocus()) SetFocus();
  InvalidateCell(FCurrent.X, FCurrent.Y);
}

// ---- notifications

void TCustomGrid::SizeChanged(int /*OldColCount*/, int /*OldRowCount*/) {}
void TCustomGrid::ColWidthsChanged() { UpdateEditorBounds(); }
void TCustomGrid::RowHeightsChanged() { UpdateEditorBounds(); }

void TCustomGrid::ColumnMoved(int FromIndex, int ToIndex) {
  if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TCustomGrid::RowMoved(int FromIndex, int ToIndex) {
  if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

void TCustomGrid::TopLeftChanged() {
  // The thumbs follow the view before the handler runs, so it finds the bars in step with the
  // cells.
  for (int i = 0; i < 2; ++i)
    if (FShowBar[i] && FBars[i])
      FBars[i]->SetPosition(ScrollPosition(i == 1 ? TScrollBarKind::sbVertical : TScrollBarKind::sbHorizontal));
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

// The default lets each border be dragged; the mouse code asks it before sizing starts.
bool TCustomGrid::CanSizeBorder(int /*X*/, int /*Y*/, bool /*IsColumn*/, int /*Index*/) { return true; }

void TCustomGrid::MoveColumn(int FromIndex, int ToIndex) {
  if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0 || FromIndex >= FColCount || ToIndex >= FColCount) return;
  if (!FColWidths.empty()) {
    // ToIndex is the final place, counted after the removal. Moving 0 to 2 in widths 10, 20, 30,
    // 40 gives 20, 30, 10, 40.
    const int w = FColWidths[static_cast<size_t>(FromIndex)];
    FColWidths.erase(FColWidths.begin() + FromIndex);
    FColWidths.insert(FColWidths.begin() + ToIndex, w);
  }
  // Descendants move their data here and OnColumnMoved fires. The current cell keeps its index, so
  // it may show other contents afterwards.
  ColumnMoved(FromIndex, ToIndex);
  ColWidthsChanged();
  Invalidate();
}

void TCustomGrid::MoveRow(int FromIndex, int ToIndex) {
  if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0 || FromIndex >= FRowCount || ToIndex >= FRowCount) return;
  if (!FRowHeights.empty()) {
    const int h = FRowHeights[static_cast<size_t>(FromIndex)];
    FRowHeights.erase(FRowHeights.begin() + FromIndex);
    FRowHeights.insert(FRowHeights.begin() + ToIndex, h);
  }
  RowMoved(FromIndex, ToIndex);
  RowHeightsChanged();
  Invalidate();
}

// This and the next two repaint the whole control, so the indexes may be off screen or out of
// range.
void TCustomGrid::InvalidateCell(int /*ACol*/, int /*ARow*/) { Invalidate(); }
void TCustomGrid::InvalidateCol(int /*ACol*/) { Invalidate(); }
void TCustomGrid::InvalidateRow(int /*ARow*/) { Invalidate(); }

// ---- painting

void TCustomGrid::DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, Rect, State);
}

void TCustomGrid::Paint() {
  TCanvas* c = GetCanvas();
  const int cw = GetClientWidth(), ch = GetClientHeight();
  c->Brush->SetColor(GetColor());
  c->Brush->SetStyle(bsSolid);
  c->FillRect(Rect(0, 0, cw, ch));
  const TGridRect sel = GetSelection();
  const bool focused = Focused();
  auto paintRows = [&](int FirstRow, int LastRow) {
    for (int r = FirstRow; r < LastRow; ++r) {
      const int top = RowTop(r);
      // Rows below the client area are not visited, so painting costs the same however many rows
      // follow.
      if (top >= ch) break;
      const int h = GetRowHeights(r);
      auto paintCol = [&](int col) {
        const int left = ColLeft(col);
        const TRect rect(left, top, left + GetColWidths(col), top + h);
        const bool fixed = col < FFixedCols || r < FFixedRows;
        TGridDrawState st;
        if (fixed) st.Include(gdFixed);
        else {
          const bool current = col == FCurrent.X && r == FCurrent.Y;
          if (current && focused) st.Include(gdFocused);
          // The current cell keeps its normal colours inside a selection unless one of these
          // options is set, which makes it stand out from the rest.
          if (InRect(sel, col, r) && (!current || FOptions.Contains(goDrawFocusSelected) || FOptions.Contains(goRowSelect)))
            st.Include(gdSelected);
        }
        TDeviceContext* dc = c->GetHandle();
        // Drawing handlers may change clipping and other state, so each cell is painted between
        // SaveDC and RestoreDC and cannot affect the next one.
        const int saved = dc->SaveDC();
        if (ClipCells) dc->IntersectClipRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
        c->Refresh();
        if (FDefaultDrawing) {
          c->Brush->SetColor(fixed ? FFixedColor : st.Contains(gdSelected) ? clHighlight : GetColor());
          c->FillRect(rect);
        }
        DrawCell(col, r, rect, st);
        c->GetHandle()->RestoreDC(saved);
        c->Refresh();
        // Grid lines right of and below the cell.
        if (FGridLineWidth > 0) {
          // The lines lie outside the cell's rectangle, so they are drawn after RestoreDC has
          // lifted the clipping to the cell.
          const bool vert = fixed ? FOptions.Contains(goFixedVertLine) : FOptions.Contains(goVertLine);
          const bool horz = fixed ? FOptions.Contains(goFixedHorzLine) : FOptions.Contains(goHorzLine);
          c->Brush->SetColor(fixed ? clBlack : clSilver);
          if (vert) c->FillRect(Rect(rect.Right, rect.Top, rect.Right + FGridLineWidth, rect.Bottom + FGridLineWidth));
          if (horz) c->FillRect(Rect(rect.Left, rect.Bottom, rect.Right + FGridLineWidth, rect.Bottom + FGridLineWidth));
        }
        // False when this column reaches the right edge, which ends the row early.
        return left + GetColWidths(col) < cw;
      };
      for (int col = 0; col < FFixedCols; ++col)
        if (!paintCol(col)) break;
      for (int col = FTopLeft.X; col < FColCount; ++col)
        if (!paintCol(col)) break;
    }
  };
  // The fixed rows come first and then the rows from the first scrolled one on; rows scrolled away
  // in between are skipped.
  paintRows(0, FFixedRows);
  paintRows(FTopLeft.Y, FRowCount);
}

void TCustomGrid::DrawSizingLine(int Pos) {
  // -1 stands for no line. Drawing with XOR means that a second call at the same place erases the
  // line, so calls must come in pairs. FGridState chooses the direction.
  if (Pos < 0) return;
  TCanvas* c = GetCanvas();
  c->Pen->SetMode(pmXor);
  c->Pen->SetColor(clWhite);
  c->Pen->SetWidth(1);
  if (FGridState == TGridState::gsColSizing) {
    c->MoveTo(Pos, 0);
    c->LineTo(Pos, GetClientHeight());
  } else {
    c->MoveTo(0, Pos);
    c->LineTo(GetClientWidth(), Pos);
  }
  c->Pen->SetMode(pmCopy);
}

void TCustomGrid::Resize() {
  TCustomControl::Resize();
  // A larger client area can leave empty space after the last cells, so the view is pulled back
  // before the editor is placed.
  ClampView();
  UpdateEditorBounds();
}

// ---- keys

void TCustomGrid::StepCell(int DCol, int DRow, TShiftState Shift) {
  // Shift extends the range only if ranges are allowed and whole rows are not selected. Steps past
  // the edge are clamped in MoveColRow.
  const bool extend = Shift.Contains(TShiftStateItem::ssShift) && FOptions.Contains(goRangeSelect) &&
                      !FOptions.Contains(goRowSelect);
  MoveColRow(FCurrent.X + DCol, FCurrent.Y + DRow, !extend, true);
}

void TCustomGrid::TabStep(bool Backwards) {
  // Walks the scrolling cells row by row and wraps at the ends: from the last column to the first
  // scrolling one a row down, and from the last cell to the first. Backwards works the same in
  // reverse.
  int c = FCurrent.X, r = FCurrent.Y;
  if (Backwards) {
    if (--c < FFixedCols) {
      c = FColCount - 1;
      if (--r < FFixedRows) r = FRowCount - 1;
    }
  } else if (++c >= FColCount) {
    c = FFixedCols;
    if (++r >= FRowCount) r = FFixedRows;
  }
  MoveColRow(c, r, true, true);
}

void TCustomGrid::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  const bool ctrl = Shift.Contains(TShiftStateItem::ssCtrl);
  const int page = std::max(1, VisibleRowCount());
  const int pageCols = std::max(1, VisibleColCount());
  const bool rowSelect = FOptions.Contains(goRowSelect);
  switch (Key) {
    case VK_UP: StepCell(0, -1, Shift); break;
    case VK_DOWN: StepCell(0, 1, Shift); break;
    case VK_LEFT:
      // With whole rows selected the column of the current cell does not show, so the key scrolls
      // sideways instead.
      if (rowSelect) SetLeftCol(FTopLeft.X - 1);
      else if (ctrl) StepCell(-pageCols, 0, Shift);
      else StepCell(-1, 0, Shift);
      break;
    case VK_RIGHT:
      if (rowSelect) SetLeftCol(FTopLeft.X + 1);
      else if (ctrl) StepCell(pageCols, 0, Shift);
      else StepCell(1, 0, Shift);
      break;
    case VK_PRIOR:
      // The view moves before the cell, so the cell keeps its place on screen. With a page of 10,
      // top row 1 and current row 3 become 11 and 13.
      SetTopRow(FTopLeft.Y - page);
      StepCell(0, -page, Shift);
      break;
    case VK_NEXT:
      SetTopRow(FTopLeft.Y + page);
      StepCell(0, page, Shift);
      break;
    case VK_HOME:
      if (ctrl || rowSelect) MoveColRow(rowSelect ? FCurrent.X : FFixedCols, FFixedRows, true, true);
      else MoveColRow(FFixedCols, FCurrent.Y, true, true);
      break;
    case VK_END:
      if (ctrl || rowSelect) MoveColRow(rowSelect ? FCurrent.X : FColCount - 1, FRowCount - 1, true, true);
      else MoveColRow(FColCount - 1, FCurrent.Y, true, true);
      break;
    case VK_TAB:
      // Returns with Key unchanged, so Tab remains free for moving between controls.
      if (!FOptions.Contains(goTabs) || ctrl) return;
      TabStep(Shift.Contains(TShiftStateItem::ssShift));
      break;
    case VK_F2:
      ShowEditor();
      break;
    default:
      return;
  }
  Key = 0;
}

void TCustomGrid::KeyPress(TKeyChar& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == 0) return;
  const bool shown = FInplaceEdit && FInplaceEdit->GetVisible();
  if (Key == u'\r') {
    // Enter opens and closes the editor. The editor passes its own Enter here, so the same branch
    // serves both.
    if (FOptions.Contains(goEditing) && !FOptions.Contains(goAlwaysShowEditor)) {
      if (shown) HideEditor();
      else ShowEditor();
    }
    Key = 0;
    return;
  }
  if (Key == 27) {
    // Esc closes the editor but undoes nothing, as each change was already written to the cell.
    if (shown && !FOptions.Contains(goAlwaysShowEditor)) HideEditor();
    Key = 0;
    return;
  }
  // Tab was dealt with as a key in KeyDown and must not start an edit as a character.
  if (Key == u'\t') return;
  if (!shown && Key >= 32 && CanEditShow() && CanEditModify()) {
    ShowEditor();
    if (FInplaceEdit && FInplaceEdit->GetVisible()) {
      // With the old text selected, the typed character replaces it. It goes through the editor's
      // KeyPress, so a mask and the length limit apply to it as well.
      FInplaceEdit->SelectAll();
      FInplaceEdit->KeyPress(Key);
    }
    Key = 0;
  }
}

// ---- mouse

bool TCustomGrid::SizingAt(int X, int Y, bool& IsColumn, int& Index, int& Edge) const {
  const int fixedH = SumHeights(0, FFixedRows);
  const int fixedW = SumWidths(0, FFixedCols);
  // Columns are sized in the fixed rows. A border at x 65 is caught from 63 to 67, and Edge
  // returns the column's left side, from which the new width is measured.
  if (FOptions.Contains(goColSizing) && Y < fixedH) {
    auto test = [&](int col) {
      const int right = ColLeft(col) + GetColWidths(col);
      if (std::abs(X - right) <= kSizingReach) {
        IsColumn = true;
        Index = col;
        Edge = ColLeft(col);
        return true;
      }
      return false;
    };
    for (int col = 0; col < FFixedCols; ++col)
      if (test(col)) return true;
    for (int col = FTopLeft.X; col < FColCount && ColLeft(col) < GetClientWidth(); ++col)
      if (test(col)) return true;
  }
  // Rows are sized in the fixed columns. In the corner shared by both, a column border wins
  // because it is tested first.
  if (FOptions.Contains(goRowSizing) && X < fixedW) {
    auto test = [&](int row) {
      const int bottom = RowTop(row) + GetRowHeights(row);
      if (std::abs(Y - bottom) <= kSizingReach) {
        IsColumn = false;
        Index = row;
        Edge = RowTop(row);
        return true;
      }
      return false;
    };
    for (int row = 0; row < FFixedRows; ++row)
      if (test(row)) return true;
    for (int row = FTopLeft.Y; row < FRowCount && RowTop(row) < GetClientHeight(); ++row)
      if (test(row)) return true;
  }
  return false;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != TMouseButton::mbLeft) return;
  if (CanFocus() && !Focused()) SetFocus();
  bool isColumn = false;
  int index = -1, edge = 0;
  // Sizing comes before moving and selecting, because the border zone overlaps the cells beside
  // it.
  if (SizingAt(X, Y, isColumn, index, edge) && CanSizeBorder(X, Y, isColumn, index)) {
    FGridState = isColumn ? TGridState::gsColSizing : TGridState::gsRowSizing;
    FSizingIndex = index;
    FSizingEdge = edge;
    FSizingPos = isColumn ? X : Y;
    DrawSizingLine(FSizingPos);
    return;
  }
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  // MouseToCell sets both results to -1 together, so testing the column is enough.
  if (col < 0) return;
  if (row < FFixedRows && col >= FFixedCols && FOptions.Contains(goColMoving) && BeginColumnDrag(col)) {
    FGridState = TGridState::gsColMoving;
    FMoveFrom = FMoveTo = col;
    return;
  }
  if (col < FFixedCols && row >= FFixedRows && FOptions.Contains(goRowMoving) && BeginRowDrag(row)) {
    FGridState = TGridState::gsRowMoving;
    FMoveFrom = FMoveTo = row;
    return;
  }
  if (col < FFixedCols || row < FFixedRows) return;
  // Must be read before MoveColRow makes the clicked cell current. The editor thus opens on a
  // click on the cell that was current already, not on the click that selects it.
  const bool wasCurrent = col == FCurrent.X && row == FCurrent.Y;
  const bool extend = Shift.Contains(TShiftStateItem::ssShift) && FOptions.Contains(goRangeSelect);
  if (MoveColRow(col, row, !extend, true)) {
    FGridState = TGridState::gsSelecting;
    if (wasCurrent && !extend && FOptions.Contains(goEditing)) ShowEditor();
  }
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  switch (FGridState) {
    case TGridState::gsColSizing:
    case TGridState::gsRowSizing: {
      // The line stops at the cell's near edge, so the new size cannot be negative.
      const int pos = std::max(FSizingEdge, FGridState == TGridState::gsColSizing ? X : Y);
      if (pos != FSizingPos) {
        // The first call erases the old line by XOR and the second draws the new one, so
        // FSizingPos must change between them.
        DrawSizingLine(FSizingPos);
        FSizingPos = pos;
        DrawSizingLine(FSizingPos);
      }
      break;
    }
    case TGridState::gsSelecting: {
      int col = -1, row = -1;
      MouseToCell(X, Y, col, row);
      if (col >= FFixedCols && row >= FFixedRows && FOptions.Contains(goRangeSelect) &&
          (col != FCurrent.X || row != FCurrent.Y))
        MoveColRow(col, row, false, true);
      break;
    }
    case TGridState::gsColMoving:
    case TGridState::gsRowMoving: {
      int col = -1, row = -1;
      MouseToCell(X, Y, col, row);
      const int to = FGridState == TGridState::gsColMoving ? col : row;
      const int fixed = FGridState == TGridState::gsColMoving ? FFixedCols : FFixedRows;
      // Off the cells or over the fixed ones, the last good target is kept.
      if (to >= fixed) FMoveTo = to;
      break;
    }
    case TGridState::gsNormal: {
      bool isColumn = false;
      int index = -1, edge = 0;
      const bool sizing = SizingAt(X, Y, isColumn, index, edge);
      SetCursor(sizing ? (isColumn ? crHSplit : crVSplit) : crDefault);
      break;
    }
  }
}

void TCustomGrid::FinishMouseAction(int X, int Y) {
  const TGridState state = FGridState;
  // Reset before anything else, so handlers called during the move or resize find the grid idle.
  FGridState = TGridState::gsNormal;
  if (state == TGridState::gsColSizing || state == TGridState::gsRowSizing) {
    // Set back for a moment, because DrawSizingLine reads the direction from it when it erases the
    // last line.
    FGridState = state;
    DrawSizingLine(FSizingPos);
    FGridState = TGridState::gsNormal;
    // The size is the distance from the near edge: with the edge at 65, releasing at 165 gives
    // 100.
    const int pos = std::max(FSizingEdge, state == TGridState::gsColSizing ? X : Y);
    if (state == TGridState::gsColSizing) SetColWidths(FSizingIndex, pos - FSizingEdge);
    else SetRowHeights(FSizingIndex, pos - FSizingEdge);
    FSizingIndex = -1;
    FSizingPos = -1;
  } else if (state == TGridState::gsColMoving) {
    if (FMoveTo != FMoveFrom) MoveColumn(FMoveFrom, FMoveTo);
  } else if (state == TGridState::gsRowMoving) {
    if (FMoveTo != FMoveFrom) MoveRow(FMoveFrom, FMoveTo);
  }
  FMoveFrom = FMoveTo = -1;
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The action ends before the base class handles the release, so that code already finds the new
  // sizes and order.
  if (Button == TMouseButton::mbLeft) FinishMouseAction(X, Y);
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (TCustomControl::DoMouseWheelDown(Shift, MousePos)) return true;
  // The wheel moves the current cell by one row and the view follows. Returning true even on the
  // last row marks the wheel as used.
  if (FCurrent.Y < FRowCount - 1) MoveColRow(FCurrent.X, FCurrent.Y + 1, true, true);
  return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TCustomControl::DoMouseWheelUp(Shift, MousePos)) return true;
  if (FCurrent.Y > FFixedRows) MoveColRow(FCurrent.X, FCurrent.Y - 1, true, true);
  return true;
}

// ================================================================ TStringGrid

// A row: one string with an object per column, hidden columns too.
class TStringGrid::TRowStrings : public TStringList {
 public:
  TRowStrings() : TStringList(false) {}
  // Only ever lengthens the row, so cells in hidden columns are not lost.
  void Pad(int Count) {
    while (GetCount() < Count) AddObject("", nullptr);
  }
};

// A column seen as a list of its cells, one per row.
class TStringGrid::TColStrings : public TStrings {
 public:
  // Holds no cells of its own: reads and writes go straight to the grid, so the list is always up
  // to date but must not outlive it.
  TColStrings(TStringGrid* Grid, int Col) : FGrid(Grid), FCol(Col) {}
  std::string Get(int Index) const override { return FGrid->GetCells(FCol, Index); }
  void Put(int Index, const std::string& S) override { FGrid->SetCells(FCol, Index, S); }
  TObject* GetObject(int Index) const override { return FGrid->GetObjects(FCol, Index); }
  void PutObject(int Index, TObject* AObject) override { FGrid->SetObjects(FCol, Index, AObject); }
  int GetCount() const override { return FGrid->GetRowCount(); }
  void Insert(int /*Index*/, const std::string& /*S*/) override {
    // A column's length is the grid's row count, so single entries cannot be added or removed
    // through it.
    throw EArgumentException("A grid column takes no new rows");
  }
  void Delete(int /*Index*/) override { throw EArgumentException("A grid column deletes no rows"); }
  // Blanks the cells and drops their objects, while the number of rows stays.
  void Clear() override {
    for (int r = 0; r < GetCount(); ++r) {
      FGrid->SetCells(FCol, r, "");
      FGrid->SetObjects(FCol, r, nullptr);
    }
  }

 private:
  TStringGrid* FGrid;
  int FCol;
};

TStringGrid::TStringGrid(TComponent* AOwner) : TCustomGrid(AOwner) {}
// Defined here, below the two nested classes, because unique_ptr must see a complete class to
// delete its object.
TStringGrid::~TStringGrid() = default;

TStringGrid::TRowStrings& TStringGrid::EnsureRow(int ARow) {
  if (ARow < 0 || ARow >= std::max(GetRowCount(), 1)) throw EArgumentException("Grid index out of range");
  // Storage grows on the first write to a row; rows never written stay null and read as blank.
  if (static_cast<int>(FRows.size()) <= ARow) FRows.resize(static_cast<size_t>(ARow) + 1);
  auto& row = FRows[static_cast<size_t>(ARow)];
  if (!row) row = std::make_unique<TRowStrings>();
  row->Pad(GetColCount());
  // The row lives in its own allocation, so this reference survives a later resize of FRows as
  // long as the row itself remains.
  return *row;
}

int TStringGrid::StoredColCount(int ARow) const {
  if (ARow < 0 || ARow >= static_cast<int>(FRows.size()) || !FRows[static_cast<size_t>(ARow)]) return GetColCount();
  // Can exceed the column count, since the cells of hidden columns stay stored.
  return std::max(GetColCount(), FRows[static_cast<size_t>(ARow)]->GetCount());
}

std::string TStringGrid::GetCells(int ACol, int ARow) const {
  // Reading creates no storage: a missing row or column, or a negative index, simply reads as
  // blank.
  if (ACol < 0 || ARow < 0 || ARow >= static_cast<int>(FRows.size()) || !FRows[static_cast<size_t>(ARow)]) return "";
  const auto& row = *FRows[static_cast<size_t>(ARow)];
  return ACol < row.GetCount() ? row.Get(ACol) : std::string();
}

void TStringGrid::SetCells(int ACol, int ARow, const std::string& Value) {
  if (ACol < 0) throw EArgumentException("Grid index out of range");
  auto& row = EnsureRow(ARow);
  // Writing past the column count is allowed. With 3 columns, writing to column 5 pads the row to
  // 6 cells, and the text shows once the grid has that many columns.
  row.Pad(ACol + 1);
  row.Put(ACol, Value);
  InvalidateCell(ACol, ARow);
}

TObject* TStringGrid::GetObjects(int ACol, int ARow) const {
  if (ACol < 0 || ARow < 0 || ARow >= static_cast<int>(FRows.size()) || !FRows[static_cast<size_t>(ARow)]) return nullptr;
  const auto& row = *FRows[static_cast<size_t>(ARow)];
  return ACol < row.GetCount() ? row.GetObject(ACol) : nullptr;
}

// Stores as SetCells does but without a repaint, since the object is not part of what this class
// draws.
void TStringGrid::SetObjects(int ACol, int ARow, TObject* Value) {
  if (ACol < 0) throw EArgumentException("Grid index out of range");
  auto& row = EnsureRow(ARow);
  row.Pad(ACol + 1);
  row.PutObject(ACol, Value);
}

// Gives the stored row itself, creating it if needed. The grid keeps ownership, and the pointer
// ends when the row is removed.
TStrings* TStringGrid::Rows(int ARow) { return &EnsureRow(ARow); }

TStrings* TStringGrid::Cols(int ACol) {
  if (ACol < 0) throw EArgumentException("Grid index out of range");
  // Views are made on demand and kept, so asking again for a column returns the same object.
  if (static_cast<int>(FColViews.size()) <= ACol) FColViews.resize(static_cast<size_t>(ACol) + 1);
  auto& view = FColViews[static_cast<size_t>(ACol)];
  if (!view) view = std::make_unique<TColStrings>(this, ACol);
  return view.get();
}

void TStringGrid::SizeChanged(int OldColCount, int OldRowCount) {
  TCustomGrid::SizeChanged(OldColCount, OldRowCount);
  // Rows beyond the count are gone; columns beyond it stay in the rows.
  if (static_cast<int>(FRows.size()) > GetRowCount()) FRows.resize(static_cast<size_t>(GetRowCount()));
}

void TStringGrid::ColumnMoved(int FromIndex, int ToIndex) {
  for (auto& row : FRows) {
    // A row never written is blank in each column, so there is nothing to move.
    if (!row) continue;
    // Both positions must exist before Move, even where the row was stored with fewer columns.
    row->Pad(std::max(FromIndex, ToIndex) + 1);
    row->Move(FromIndex, ToIndex);
  }
  // The base class fires the event last, so a handler already finds the cells in their new order.
  TCustomGrid::ColumnMoved(FromIndex, ToIndex);
}

void TStringGrid::RowMoved(int FromIndex, int ToIndex) {
  const int need = std::max(FromIndex, ToIndex) + 1;
  // Rows are stored up to the last one written, so the list may be too short for either index.
  if (static_cast<int>(FRows.size()) < need) FRows.resize(static_cast<size_t>(need));
  // Moves the pointer to the row and not its cells, which is cheap and keeps pointers given out by
  // Rows valid.
  auto moving = std::move(FRows[static_cast<size_t>(FromIndex)]);
  FRows.erase(FRows.begin() + FromIndex);
  FRows.insert(FRows.begin() + ToIndex, std::move(moving));
  TCustomGrid::RowMoved(FromIndex, ToIndex);
}

std::string TStringGrid::GetEditText(int ACol, int ARow) {
  std::string s = GetCells(ACol, ARow);
  // The handler receives the stored text and may replace what the editor shows without changing
  // the cell.
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, s);
  return s;
}

void TStringGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
  // Stored before the event, so a handler that reads the cell gets the new text.
  SetCells(ACol, ARow, Value);
  TCustomGrid::SetEditText(ACol, ARow, Value);
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
  if (GetDefaultDrawing()) {
    TCanvas* c = GetCanvas();
    c->Font->Assign(*GetFont());
    if (State.Contains(gdSelected) && !State.Contains(gdFixed)) c->Font->SetColor(clHighlightText);
    // A clear brush keeps the text from painting over the background that Paint has filled in.
    c->Brush->SetStyle(bsClear);
    c->TextOut(Rect.Left + 2, Rect.Top + 2, GetCells(ACol, ARow));
    c->Brush->SetStyle(bsSolid);
  }
  // The handler comes last and can therefore draw over the text.
  TCustomGrid::DrawCell(ACol, ARow, Rect, State);
}

// Editing: the grid's in-place edit (filters by editor type, paste, lookup
// completion, validation before the cell is left) and the grid side of the
// editing cycle (which cells open, which editor, validation, Escape, Enter).

#include "grid/GridView.h"

#include "grid/GridUtil.h"
#include "platform/rtl/Restore.h"
#include "platform/ui/Clipbrd.h"

#include <algorithm>

KV_CLASS_IMPL(TGridInplaceEdit, TInplaceEdit) {}

namespace {

// Relies on the order of TEditorType: each type up to edUpperCase uses the in-place edit, so a new
// type's position in the enumeration decides how it is opened.
bool IsInplaceType(TEditorType T) { return T <= edUpperCase; }

// The other types have editor controls of their own (the data check box none).
bool OpensInplaceEdit(TEditorType T) { return IsInplaceType(T); }

bool Has(TShiftState S, TShiftStateItem I) { return S.Contains(I); }

// Lengths are counted in UTF-16 units, as are the selection and caret positions here. An accented
// letter that takes two bytes in UTF-8 counts as one.
int WideLength(const std::string& S) { return static_cast<int>(GridUtil::Utf8ToWide(S).size()); }

}  // namespace

// ================================================================ TGridInplaceEdit

TGridInplaceEdit::TGridInplaceEdit(TComponent* AOwner) : TInplaceEdit(AOwner) {
  // Stays null when the owner is not a TGridView; the methods below then fall back on the base
  // class or do nothing.
  FGridView = dynamic_cast<TGridView*>(AOwner);
  if (FGridView) FWordWrap = FGridView->GetWordWrap();
}

void TGridInplaceEdit::SetVAlign(bool Value) {
  FVAlign = Value;
  CreateParams();
}

void TGridInplaceEdit::SetWordWrap(bool Value) {
  FWordWrap = Value;
  CreateParams();
}

// Takes the style from the grid and the current editor type. GetEditText calls it each time the
// hidden editor is about to be shown for the current cell, so what one cell needed does not carry
// over to the next.
void TGridInplaceEdit::CreateParams() {
  if (!FGridView) return;
  FWordWrap = FGridView->GetWordWrap();
  Alignment = FVAlign ? TAlignment::taRightJustify : TAlignment::taLeftJustify;
  const bool password = FGridView->EditorType() == edPassword;
  // A password edit has a single line, even where the grid wraps words or allows multiline cells.
  MultiLine = !password && (FWordWrap || FGridView->Multilinecells);
  WantReturns = FGridView->Navigation()->LineFeedOnEnter;
  PasswordChar = password ? FGridView->PasswordChar : '\0';
  // The grid's maximum is taken only while no limit is set, so a limit given to the edit itself
  // wins.
  if (LengthLimit == 0) LengthLimit = static_cast<int16_t>(FGridView->GetMaxEditLength());
  SetMaxLength(0);  // the limit is kept by the character filter, which lets selections be replaced
  FLookupDone = false;
  FCompletionAllowed = true;
}

void TGridInplaceEdit::UpdateContents() {
  if (!FGridView) return;
  TCanvas& c = *FGridView->GetCanvas();
  TAlignment ha;
  TVAlignment va;
  bool wrap = false;
  TColor to = clNone;
  TGridDrawState st;
  // CellVisuals writes the cell's font and brush into the grid's canvas, from where they are
  // copied to the edit. The canvas is left with these values.
  FGridView->CellVisuals(FGridView->GetCol(), FGridView->GetRow(), ha, va, wrap, *c.Font, to, *c.Brush, true, false,
                         false, st);
  SetColor(c.Brush->GetColor());
  SetFont(c.Font.get());
}

void TGridInplaceEdit::BoundsChanged() { SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight()); }

void TGridInplaceEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The editor covers the current cell's merged block, less its last pixel column and row.
  if (FGridView) {
    // A cell from x 100 to 180 gives an editor 79 pixels wide. If the cell has no visible
    // rectangle, the requested bounds are used; the minimum of 1 guards against a cell that is
    // only one pixel wide or high.
    const TRect r = FGridView->TBaseGrid::CellRect(FGridView->GetCol(), FGridView->GetRow());
    if (!r.IsEmpty()) {
      TInplaceEdit::SetBounds(r.Left, r.Top, std::max(1, r.Width() - 1), std::max(1, r.Height() - 1));
      return;
    }
  }
  TInplaceEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TGridInplaceEdit::CopyToClipboard() {
  bool allow = true;
  if (FGridView && FGridView->OnClipboardCopy) FGridView->OnClipboardCopy(FGridView, allow);
  // The content of a password edit is not put on the clipboard, whatever the handler allows.
  if (allow && PasswordChar == '\0') Clipbrd::Clipboard().SetAsText(GetSelText());
}

void TGridInplaceEdit::CutToClipboard() {
  bool allow = true;
  if (FGridView && FGridView->OnClipboardCut) FGridView->OnClipboardCut(FGridView, allow);
  // A refused cut or a password edit leaves the text as it is; otherwise the selection is copied
  // before it is deleted, since afterwards it could no longer be read.
  if (!allow || PasswordChar != '\0') return;
  Clipbrd::Clipboard().SetAsText(GetSelText());
  SetSelText("");
}

// Builds the text as it would be after the paste, checks that as a whole, and changes the edit
// only when every check has passed. The numeric types thus judge the full result and not just the
// pasted piece.
void TGridInplaceEdit::PasteFromClipboard() {
  if (!FGridView || !Clipbrd::Clipboard().HasFormat(CF_TEXT)) return;
  std::string value = Clipbrd::Clipboard().GetAsText();
  bool allow = true;
  // The handler receives the text by reference, so the length checks below apply to what it leaves
  // there.
  if (FGridView->OnClipboardBeforePasteCell)
    FGridView->OnClipboardBeforePasteCell(FGridView, FGridView->GetCol(), FGridView->GetRow(), value, allow);
  if (!allow) return;
  const int pasted = WideLength(value);
  if (LengthLimit >= 1 && pasted > LengthLimit) return;
  std::u16string w = GridUtil::Utf8ToWide(GetText());
  const int start = GetSelStart(), length = GetSelLength();
  // With a limit of 5 and "23" selected in "1234", pasting "789" gives "17894", which fits.
  // Without a selection the result would have 7 characters and be refused.
  w.replace(static_cast<size_t>(start), static_cast<size_t>(length), GridUtil::Utf8ToWide(value));
  std::string result = GridUtil::WideToUtf8(w);
  if (LengthLimit >= 1 && static_cast<int>(w.size()) > LengthLimit) return;
  if (FGridView->OnClipboardPaste) FGridView->OnClipboardPaste(FGridView, allow);
  if (!allow) return;
  const int kind = GridUtil::NumberKind(result);
  switch (FGridView->EditorType()) {
    case edNumeric:
    case edPositiveNumeric:
      if (kind != GridUtil::nkInteger) return;
      break;
    case edFloat:
      if (kind == GridUtil::nkNone) return;
      break;
    case edMixedCase: result = GridUtil::ProperCase(result); break;
    case edLowerCase: result = SysUtils::LowerCase(result); break;
    case edUpperCase: result = SysUtils::UpperCase(result); break;
    default: break;
  }
  // Typed-change semantics: the grid receives the new text.
  SelectAll();
  SetSelText(result);
  // Replacing the whole text loses the caret. If a selection was replaced, the pasted part is
  // selected; otherwise the caret goes behind it, so pasting three characters at position 1 leaves
  // it at 4.
  if (length > 0) {
    SetSelStart(start);
    SetSelLength(pasted);
  } else {
    SetSelStart(start + pasted);
  }
}

// Returns false for a character that must not reach the edit, and may change Key for one that
// does, such as its case. KeyPress calls it before anything else sees the character.
bool TGridInplaceEdit::FilterChar(TKeyChar& Key) {
  if (!FGridView) return true;
  const TNavigation& nav = *FGridView->Navigation();
  // On the numeric keypad the point key types the decimal separator of the current locale.
  // NumPadKey counts for one character and is then cleared.
  if (FGridView->ExcelStyleDecimalSeparator && Key == u'.' && NumPadKey)
    Key = static_cast<TKeyChar>(::FormatSettings.DecimalSeparator);
  NumPadKey = false;
  // A full edit still takes Backspace, Escape, Enter when it advances, and any character that
  // replaces a selection. Without these exceptions the user could neither shorten the text nor
  // leave by key.
  if (LengthLimit > 0 && WideLength(GetText()) >= LengthLimit && GetSelLength() == 0 && Key != 8 && Key != 27 &&
      !(nav.AdvanceOnEnter && Key == u'\r'))
    return false;
  const TEditorType type = FGridView->EditorType();
  const bool control = Key == 8 || Key == u'\t' || Key == u'\r' || Key == 27;
  const bool digit = Key >= u'0' && Key <= u'9';
  const std::u16string text = GridUtil::Utf8ToWide(GetText());
  const int selStart = GetSelStart(), selLen = GetSelLength();
  auto inSelection = [&](char16_t C) {
    const std::u16string sel = text.substr(static_cast<size_t>(selStart), static_cast<size_t>(selLen));
    return sel.find(C) != std::u16string::npos;
  };
  // Selected characters are about to be replaced, so they do not count as present.
  auto outsideSelection = [&](char16_t C) {
    std::u16string rest = text;
    rest.erase(static_cast<size_t>(selStart), static_cast<size_t>(selLen));
    return rest.find(C) != std::u16string::npos;
  };
  switch (type) {
    case edNumeric:
      if (control || digit) return true;
      // A minus is accepted only at the very start of a text that has none yet.
      if (Key == u'-' && text.find(u'-') == std::u16string::npos && selStart == 0) return true;
      GridView::Beep();
      return false;
    case edPositiveNumeric:
      if (control || digit) return true;
      GridView::Beep();
      return false;
    case edFloat: {
      if (control || digit) return true;
      const auto dec = static_cast<char16_t>(::FormatSettings.DecimalSeparator);
      const auto thou = static_cast<char16_t>(::FormatSettings.ThousandSeparator);
      // With ".5" selected in "1.5" a new separator is accepted, because the old one goes away;
      // with nothing selected it is refused.
      if (Key == dec) return !outsideSelection(dec);
      if (Key == thou) return false;
      if (Key == u'-') {
        // A minus passes at the start of a text without one, or when the selection it replaces
        // holds the old one, as when all of "-12" is selected.
        if ((selStart != 0 || text.find(u'-') != std::u16string::npos) && !inSelection(u'-')) {
          GridView::Beep();
          return false;
        }
        return true;
      }
      if (Key == u',' || Key == u'.') return false;
      return false;
    }
    case edCapital:
    case edUpperCase:
      // Only ASCII is converted: toupper is defined just for unsigned char values and EOF, and Key
      // can be larger. Other letters go in as typed.
      if (Key < 128) Key = static_cast<TKeyChar>(std::toupper(static_cast<int>(Key)));
      return true;
    case edLowerCase:
      if (Key < 128) Key = static_cast<TKeyChar>(std::tolower(static_cast<int>(Key)));
      return true;
    default: return true;
  }
}

// Returns false when the grid refuses the text. The edit then shows what ValidateEdit left in the
// cell, which is the earlier text or the handler's replacement, and the caller must swallow the
// key.
bool TGridInplaceEdit::ValidateOrKeep() {
  if (!FGridView) return true;
  if (FGridView->ValidateEdit(GetText())) return true;
  SetText(FGridView->RawCellText(FGridView->RealCurrentCol(), FGridView->GetRow()));
  if (FGridView->Navigation()->EditSelectAll) SelectAll();
  Invalidate();
  return false;
}

// Works in two stages: the switch deals with keys that end, restore or copy the edit, then the
// rest handles sizing and walking between cells. A key set to 0 is used up; what remains goes to
// the base class at the end.
void TGridInplaceEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (!FGridView) {
    TInplaceEdit::KeyDown(Key, Shift);
    return;
  }
  const bool ctrl = Has(Shift, TShiftStateItem::ssCtrl), shift = Has(Shift, TShiftStateItem::ssShift);
  const TNavigation& nav = *FGridView->Navigation();
  // Message-level handling.
  switch (Key) {
    // Escape puts the text from before the edit back and is then passed on, so the base class
    // still sees the key.
    case VK_ESCAPE: SetText(FGridView->TextBeforeEditing()); break;
    case VK_TAB:
      // Without goTabs the key is left to the base class.
      if (FGridView->GetOptions().Contains(goTabs)) {
        if (!FGridView->ValidateEdit(GetText())) {
          SetText(FGridView->RawCellText(FGridView->RealCurrentCol(), FGridView->GetRow()));
          if (nav.EditSelectAll) SelectAll();
        }
        FGridView->HideEditorControl();
        FGridView->TabToNextCell(shift);
        Key = 0;
        return;
      }
      break;
    case VK_UP:
    case VK_DOWN:
      // The value is validated before the arrow can move the grid to another row. If it is refused
      // the key is dropped and the row stays; with Ctrl or Shift this step is skipped.
      if (!ctrl && !shift) {
        if (!ValidateOrKeep()) {
          Key = 0;
          return;
        }
        // Validation may have stored a corrected value, so the edit is refreshed from the cell.
        SetText(FGridView->RawCellText(FGridView->RealCurrentCol(), FGridView->GetRow()));
      }
      break;
    case VK_RETURN:
      if (!nav.LineFeedOnEnter && !ctrl) {
        if (!ValidateOrKeep()) {
          // The carriage return character still follows this key press. The flag makes KeyPress
          // swallow it, or the refused value would be validated a second time.
          FDropReturn = true;
          Key = 0;
          return;
        }
        SetText(FGridView->RawCellText(FGridView->RealCurrentCol(), FGridView->GetRow()));
      } else if (ctrl && nav.LineFeedOnEnter) {
        // Where plain Enter makes a line feed, Ctrl+Enter inserts the line end here and the key
        // goes no further.
        SetSelText("\r\n");
        Key = 0;
        return;
      }
      break;
    case 'V':
      if (ctrl) {
        PasteFromClipboard();
        Key = 0;
        return;
      }
      break;
    case VK_INSERT:
      if (shift) {
        PasteFromClipboard();
        Key = 0;
        return;
      }
      if (ctrl) {
        CopyToClipboard();
        Key = 0;
        return;
      }
      break;
    case 'C':
      if (ctrl) {
        CopyToClipboard();
        Key = 0;
        return;
      }
      break;
    case 'X':
      if (ctrl) {
        CutToClipboard();
        Key = 0;
        return;
      }
      break;
    default: break;
  }
  // Key-down level.
  FCompletionAllowed = !(Key == VK_BACK || Key == VK_DELETE);
  // Reached only with LineFeedOnEnter off, because the other Ctrl+Enter case has returned above.
  // The new line is not in the text yet, so one line end is added for the count.
  if (Key == VK_RETURN && ctrl && FGridView->SizeWhileTyping()->Height && FGridView->Multilinecells) {
    const int row = FGridView->GetRow();
    const int lines = GridUtil::LineCount(GetText() + "\r\n", true);
    if (lines < FGridView->RowLineCount(row)) FGridView->AutoSizeRow(row, false);
    else FGridView->SetRowHeightForLines(row, lines, 2 * FGridView->CellMarginY());
    if (FGridView->OnEndRowSize) FGridView->OnEndRowSize(FGridView, row);
  }
  const int len = WideLength(GetText());
  if (Key == VK_LEFT && GetSelLength() == 0 && GetSelStart() == 0 && !shift && nav.CursorWalkEditor) {
    const int col = FGridView->GetCol(), row = FGridView->GetRow();
    // A check box or radio cell is entered with SetCol and not with AdvanceCell, which would also
    // switch the control on arrival.
    if (col > FGridView->GetFixedCols() && FGridView->IsToggleCell(FGridView->RealColIndex(col - 1), row)) {
      if (FGridView->ValidateEdit(GetText())) {
        FGridView->HideEditorControl();
        FGridView->SetCol(col - 1);
      }
    } else {
      // The arrow must go sideways even if Enter advances downwards, so the direction is set for
      // this one call and restored at the end of the block.
      TRestore<TAdvanceDirection> dir(FGridView->Navigation()->AdvanceDirection, adLeftRight);
      FGridView->AdvanceCell(col, row, false, true, true);
    }
    Key = 0;
    return;
  }
  if (Key == VK_RIGHT && GetSelLength() == 0 && GetSelStart() == len && !shift && nav.CursorWalkEditor) {
    const int col = FGridView->GetCol(), row = FGridView->GetRow();
    // The last column before the fixed right ones. In that column of the last row above the
    // footers no call is made, so the arrow can neither wrap to the top nor add a row as
    // AdvanceCell would.
    const int last = FGridView->GetColCount() - FGridView->GetFixedRightCols() - 1;
    if (col < last && FGridView->IsToggleCell(FGridView->RealColIndex(col + 1), row)) {
      if (FGridView->ValidateEdit(GetText())) {
        FGridView->HideEditorControl();
        FGridView->SetCol(col + 1);
      }
    } else if (col < last || row < FGridView->GetRowCount() - FGridView->GetFixedFooters() - 1) {
      TRestore<TAdvanceDirection> dir(FGridView->Navigation()->AdvanceDirection, adLeftRight);
      FGridView->AdvanceCell(col, row, true, true, true);
    }
    Key = 0;
    return;
  }
  if (Key == VK_UP && MultiLine) {
    // A line feed before the caret means the caret is not on the first line, so Up stays inside
    // the edit. In "ab", LF, "cd" this holds from position 3 on.
    const std::string before = GridUtil::WideToUtf8(GridUtil::Utf8ToWide(GetText()).substr(0, static_cast<size_t>(GetCaretPos())));
    if (before.find('\n') != std::string::npos) {
      TInplaceEdit::KeyDown(Key, Shift);  // moves the caret, the grid does not see it
      Key = 0;
      return;
    }
  }
  TInplaceEdit::KeyDown(Key, Shift);
}

void TGridInplaceEdit::KeyUp(uint16_t& Key, TShiftState Shift) {
  // Left and Right only move the caret or leave the cell, so no completion, sizing or caret report
  // follows them.
  if (Key == VK_LEFT || Key == VK_RIGHT) return;
  TInplaceEdit::KeyUp(Key, Shift);
  if (!FGridView) return;
  CompleteFromLookup();
  if (FGridView->SizeWhileTyping()->Width) FGridView->AutoSizeColumn(FGridView->GetCol(), true);
  if (FGridView->SizeWhileTyping()->Height && FGridView->GetWordWrap()) {
    FGridView->AutoSizeRow(FGridView->GetRow(), false);
    if (FGridView->OnEndRowSize) FGridView->OnEndRowSize(FGridView, FGridView->GetRow());
  }
  ReportCaret();
}

// Passes the grid the caret's index and its pixel position: a margin of 2 plus the width of the
// text before the caret, measured in the edit's font. The grid's canvas keeps that font
// afterwards.
void TGridInplaceEdit::ReportCaret() {
  if (!FGridView) return;
  const std::string before =
      GridUtil::WideToUtf8(GridUtil::Utf8ToWide(GetText()).substr(0, static_cast<size_t>(GetCaretPos())));
  TCanvas& c = *FGridView->GetCanvas();
  c.Font->Assign(*GetFont());
  FGridView->EditCaretMoved(GetText(), TPoint{2 + c.TextWidth(before), 2}, GetCaretPos());
}

// Each character passes the pending Enter check, then the filter, then validation if it is Enter,
// before the base class inserts it. Setting Key to 0 at any of these steps drops it.
void TGridInplaceEdit::KeyPress(TKeyChar& Key) {
  if (!FGridView) {
    TInplaceEdit::KeyPress(Key);
    return;
  }
  const TNavigation& nav = *FGridView->Navigation();
  if (Key == u'\r' && FDropReturn) {
    FDropReturn = false;
    Key = 0;
    return;
  }
  // Any other character cancels the flag, so a later Enter is not swallowed by mistake.
  FDropReturn = false;
  if (!FilterChar(Key)) {
    Key = 0;
    return;
  }
  if (Key == u'\r' && !nav.LineFeedOnEnter) {
    if (!ValidateOrKeep()) {
      Key = 0;
      return;
    }
  }
  const TEditorType type = FGridView->EditorType();
  if (type == edMixedCase && Key >= 32) {
    // Proper case depends on the whole text, so the character is inserted first and the text is
    // then rewritten if needed. That moves the caret, which is therefore set from its earlier
    // position plus one.
    const int caret = GetSelStart();
    TInplaceEdit::KeyPress(Key);
    const std::string proper = GridUtil::ProperCase(GetText());
    if (proper != GetText()) {
      SelectAll();
      SetSelText(proper);
    }
    SetSelStart(caret + 1);
    return;
  }
  // Kept aside because the base class receives Key by reference and may change it.
  const TKeyChar typed = Key;
  TInplaceEdit::KeyPress(Key);
  // A filled mask advances to the next cell.
  if (nav.AdvanceAuto && typed >= 32 && IsMasked() && GetText().find(' ') == std::string::npos &&
      GetCaretPos() >= WideLength(EditText())) {
    TKeyChar enter = u'\r';
    FGridView->KeyPress(enter);
  }
}

void TGridInplaceEdit::CompleteFromLookup() {
  // After Backspace or Delete completion is off, or the tail just removed would come straight
  // back. A selection also stops it.
  if (!FGridView || !FCompletionAllowed || GetSelLength() > 0) return;
  const TStringList& items = *FGridView->GetLookupItems();
  if (!FGridView->Lookup || items.Count() == 0) return;
  const bool cs = FGridView->LookupCaseSensitive;
  const std::u16string text = GridUtil::Utf8ToWide(GetText());
  const size_t caret = static_cast<size_t>(GetCaretPos());
  const std::string typed = GridUtil::WideToUtf8(text.substr(0, caret));
  if (typed.empty()) return;
  // Without case sensitivity both sides are compared in upper case, while the edit keeps the
  // user's own spelling of the typed part.
  const std::string prefix = cs ? typed : SysUtils::UpperCase(typed);
  for (int i = 0; i < items.Count(); ++i) {
    const std::string item = items.Get(i);
    const std::string cmp = cs ? item : SysUtils::UpperCase(item);
    // The first item in list order that starts with the typed text wins.
    if (cmp.rfind(prefix, 0) != 0) continue;
    // With item "London" and "lo" typed, the rest is "ndon": the edit shows "london" with the
    // caret position at 2 and 4 characters selected, so the next key replaces the suggestion.
    std::u16string rest = GridUtil::Utf8ToWide(item).substr(GridUtil::Utf8ToWide(typed).size());
    if (rest.size() > 255) rest.resize(255);
    // The typed text already equals this item, so the search ends without offering a longer one.
    if (rest.empty()) return;
    SelectAll();
    SetSelText(typed + GridUtil::WideToUtf8(rest));
    SetSelStart(static_cast<int>(caret));
    SetSelLength(static_cast<int>(rest.size()));
    FLookupDone = false;
    return;
  }
}

// Places the caret when the editor gets the focus: on the first mask position, under the mouse
// after a click, or at the end of the text. With EditSelectAll the last case is left to the base
// class.
void TGridInplaceEdit::DoEnter() {
  TInplaceEdit::DoEnter();
  if (!FGridView) return;
  const TNavigation& nav = *FGridView->Navigation();
  if (FGridView->PendingCaret && !OpenedByClick) {
    // Opened by a caret-positioning press before this editor existed: the pointer tells where.
    const TPoint p = ScreenToClient(Controls::MouseCursorPos());
    if (GetClientRect().Contains(p)) {
      OpenedByClick = true;
      ClickPoint = p;
    }
  }
  // The request is used up, so an editor opened later by key does not look at the mouse again.
  if (OpenedByClick) FGridView->PendingCaret = false;
  if (IsMasked() && nav.ImproveMaskSel && !(OpenedByClick && ClickPoint.X >= 0)) {
    SetSelStart(0);
    SetSelLength(1);
    return;
  }
  if (OpenedByClick && ClickPoint.X >= 0) {
    // The character under the mouse receives the caret.
    TCanvas& c = *FGridView->GetCanvas();
    c.Font->Assign(*GetFont());
    const std::u16string w = GridUtil::Utf8ToWide(GetText());
    int pos = 0;
    // With characters 8 pixels wide and a click at x 20, the right edges are 10, 18 and 26. The
    // first two are not beyond the click, so the caret goes to position 2.
    while (pos < static_cast<int>(w.size()) &&
           2 + c.TextWidth(GridUtil::WideToUtf8(w.substr(0, static_cast<size_t>(pos) + 1))) <= ClickPoint.X)
      ++pos;
    SetSelStart(pos);
    // Cleared so that the next entry does not reuse this click point.
    OpenedByClick = false;
    return;
  }
  if (!nav.EditSelectAll) SetSelStart(WideLength(GetText()));
}

// Ends the edit when the focus went outside the grid. The order matters: ValidateEdit does nothing
// unless EditPending is set, and HideEditorControl needs FEditorInUse, so both flags are cleared
// only after these calls.
void TGridInplaceEdit::FocusLeftGrid() {
  if (!FGridView) return;
  FGridView->ValidateEdit(GetText());
  FGridView->HideEditorControl();
  FGridView->EditPending = false;
  FGridView->FEditorInUse = false;
  FGridView->SelectCell(FGridView->GetCol(), FGridView->GetRow());
}

void TGridInplaceEdit::DoExit() {
  if (FGridView) {
    FGridView->PendingChar = 0;
    // With LookupHistory each new, non-empty text joins the lookup list once and is offered by
    // later completions.
    if (FGridView->LookupHistory && !GetText().empty() && FGridView->GetLookupItems()->IndexOf(GetText()) < 0)
      FGridView->GetLookupItems()->Add(GetText());
  }
  TInplaceEdit::DoExit();
  if (!FGridView) return;
  // The grid hides the editor before it takes the focus back; a visible
  // editor losing the focus lost it to another window.
  if (GetVisible() && !FGridView->Focused()) FocusLeftGrid();
  SetText(FGridView->RawCellText(FGridView->RealCurrentCol(), FGridView->GetRow()));
  // An index and a position of -1 tell the grid that the edit has no caret any more.
  FGridView->EditCaretMoved(GetText(), TPoint{-1, -1}, -1);
  FGridView->FireEditingDone();
}

void TGridInplaceEdit::DblClick() {
  TInplaceEdit::DblClick();
  if (FGridView && FGridView->OnDblClickCell) FGridView->OnDblClickCell(FGridView, FGridView->GetRow(), FGridView->GetCol());
}

// ================================================================ grid side of the cycle

TInplaceEdit* TGridView::CreateEditor() { return Create<TGridInplaceEdit>(this); }

// Null while no editor exists, or when it is of another class, so callers must test the result.
TGridInplaceEdit* TGridView::InplaceEditor() const { return dynamic_cast<TGridInplaceEdit*>(GetInplaceEditor()); }

bool TGridView::IsPasswordCell(int ACol, int ARow) {
  bool pw = false;
  DoIsPasswordCell(ARow, ACol, pw);
  return pw;
}

// Records the cell and text an edit starts from. Validation compares against this text and writes
// to this cell, even if the current cell has changed by then. The column is kept as displayed,
// while the text is read by its real index.
void TGridView::RememberEditStart(int ACol, int ARow) {
  FRememberedCol = ACol;
  FRememberedRow = ARow;
  const int real = RealColIndex(ACol);
  FRememberedText = RawCellText(real, ARow);
  FRememberedWide = GridUtil::DecodeWideText(FRememberedText);
}

// Decides whether the in-place edit may open. The first call of an edit picks the editor type;
// types with a control of their own are shown from here, and the answer is then false so the
// in-place edit stays closed.
bool TGridView::CanEditShow() {
  // No editor may open while a value is being validated; this is why ValidateEdit clears
  // FValidating before it reopens one.
  if (FValidating) return false;
  bool answer = TBaseGrid::CanEditShow();
  const TPoint o = BaseCell(GetCol(), GetRow());
  const int real = RealColIndex(o.X);
  if (answer && !FEditorInUse && IsToggleCell(real, o.Y)) answer = false;
  // FEditorInUse marks the type as chosen, so further calls for the same edit do not ask for it
  // again.
  if (answer && !FEditorInUse) {
    FTextBeforeEditing = RawCellText(real, o.Y);
    FEditorType = edNormal;
    DoGetEditorType(real, o.Y, FEditorType);
    FEditorInUse = true;
    if (!OpensInplaceEdit(FEditorType)) {
      ShowCellEditor(o.X, o.Y);
      answer = false;
    }
  }
  if (answer) {
    // A repeated call during an edit must not replace the remembered text, or a changed value
    // could pass as unchanged.
    if (!EditPending) RememberEditStart(GetCol(), GetRow());
    EditPending = true;
    FEditorShown = true;
  }
  return answer;
}

std::string TGridView::GetEditText(int ACol, int ARow) {
  // The platform asks for the text while it shows the editor: the editor
  // takes its style, colours and limits from the cell first.
  if (TGridInplaceEdit* e = InplaceEditor(); e && !e->GetVisible() && ACol == GetCol() && ARow == GetRow()) {
    e->CreateParams();
    e->UpdateContents();
  }
  const int k = RealColIndex(ACol);
  const std::string s = TBaseGrid::GetEditText(k, ARow);
  // Tags are hidden from the user unless EditWithTags is set, so the text being edited can be
  // shorter than the one stored.
  return EditWithTags ? s : StripTags(s);
}

void TGridView::ShowCellEditor(int ACol, int ARow) {
  EditPending = true;
  FEditorOpen = true;
  if (OpensInplaceEdit(FEditorType)) {
    ShowEditor();
  } else {
    // The start is recorded before the control appears, so a value it stores later is compared
    // with the old text.
    RememberEditStart(GetCol(), GetRow());
    ShowEditorControl(ACol, ARow);
  }
  PendingChar = 0;
}

void TGridView::HideCellEditor(int ACol, int ARow) {
  (void)ACol;
  (void)ARow;
  // An open in-place edit ends with its value validated into its own cell.
  if (EditPending && !FValidating)
    if (TGridInplaceEdit* e = InplaceEditor(); e && e->GetVisible()) {
      // A refused value ends the hiding here, since ValidateEdit has already dealt with the editor
      // and the edit goes on.
      if (!ValidateEdit(e->GetText())) return;
      HideEditor();
    }
  if (!FEditorOpen) return;
  if (!IsInplaceType(FEditorType)) {
    // Exit handlers that run while the control hides find the edit closed.
    FEditorOpen = false;
    HideEditorControlValue(ACol, ARow);
  }
  FEditorInUse = false;
  FireEditingDone();
  FEditorOpen = false;
}

void TGridView::HideEditorControl() {
  // Acts only on editor types with a control of their own; an in-place edit is left alone.
  if (FEditorOpen && FEditorInUse && !IsInplaceType(FEditorType)) {
    HideCellEditor(GetCol(), GetRow());
    SelectCell(GetCol(), GetRow());
  }
}

void TGridView::RestoreOriginalText() {
  const int real = RealCurrentCol();
  SetCells(real, GetRow(), FTextBeforeEditing);
  const TPoint o = BaseCell(GetCol(), GetRow());
  const std::string s = GetCells(RealColIndex(o.X), o.Y);
  SetCells(real, GetRow(), s);
  RepaintCell(GetCol(), GetRow());
}

void TGridView::StoreEditedText(int ARealCol, int ARow, const std::string& Text) {
  // The two calls count columns differently: SetEditText takes the displayed index and SetCellText
  // the real one.
  SetEditText(DisplayedColIndex(ARealCol), ARow, Text);
  SetCellText(ARealCol, ARow, Text);
}

bool TGridView::CanEditCellAt(int ACol, int ARow) {
  // SelectCell takes goEditing away on cells that cannot be edited. FEditingSuspended shows that
  // this is temporary, so other cells still count as editable.
  if (!GetOptions().Contains(goEditing) && !FMouseActions->RangeSelectAndEdit && !FEditingSuspended) return false;
  // In a merged block only the base cell can be edited.
  if (IsMergedCell(ACol, ARow) && !IsBaseCell(ACol, ARow)) return false;
  bool can = true;
  DoCanEditCell(ARow, ACol, can);
  bool fixed = false;
  DoIsFixedCell(ARow, ACol, fixed);
  return can && !fixed;
}

bool TGridView::CellIsFixed(int ACol, int ARow) {
  const TPoint o = BaseCell(ACol, ARow);
  const int real = RealColIndex(o.X);
  if (o.Y >= GetRowCount() - FFixedFooters) return true;
  // Real indexes also count hidden columns. With 8 shown, 2 hidden and 1 fixed on the right, the
  // limit is 8 - 1 + 2 = 9, the real index of the last column.
  if (real >= GetColCount() - FFixedRightCols + FHiddenColCount) return true;
  bool fixed = false;
  if (OnIsFixedCell) OnIsFixedCell(this, o.Y, o.X, fixed);
  return fixed;
}

// Makes a cell current, or returns false to stay where it is. An open edit is validated first,
// then the owner's handlers are asked, goEditing is matched to the new cell, and only then does
// the base class move.
bool TGridView::SelectCell(int ACol, int ARow) {
  const int oldCol = GetCol(), oldRow = GetRow();
  // An open edit is validated before another cell becomes current.
  if (EditPending && !FValidating && (ACol != oldCol || ARow != oldRow))
    if (TGridInplaceEdit* e = InplaceEditor(); e && e->GetVisible())
      if (!ValidateEdit(e->GetText())) return false;
  if (FFloatingFooter->GetVisible() && ARow >= 0 && ARow < GetRowCount()) {
    const TRect r = TBaseGrid::CellRect(ACol, ARow);
    const bool last = ARow == GetRowCount() - 1;
    if (FFloatingFooter->GetFooterStyle() == fsFixedLastRow) {
      // In this style the last row serves as the footer and cannot become current.
      if (last) return false;
      // If the cell reaches under the footer, the grid scrolls by one row. With a client height of
      // 300 and a footer of 20 the limit is 282.
      if (!r.IsEmpty() && r.Bottom > GetClientHeight() - FFloatingFooter->Height + 2) SetTopRow(GetTopRow() + 1);
    } else {
      RepaintFooter();
      if (!r.IsEmpty() && r.Bottom > GetClientHeight() - FFloatingFooter->Height + 2) SetTopRow(GetTopRow() + 1);
    }
  }
  bool allow = true;
  if (ACol >= 0 && ARow >= 0) {
    // Row, column and cell handlers are asked in this order, and a refusal stops the later ones.
    // OnCellChanging is left out during an advance, because AdvanceCell has already asked it.
    if (ARow != oldRow && OnRowChanging) OnRowChanging(this, oldRow, ARow, allow);
    if (allow && ACol != oldCol && OnColChanging) OnColChanging(this, oldCol, ACol, allow);
    if (allow && (ACol != oldCol || ARow != oldRow) && !FInAdvance && OnCellChanging)
      OnCellChanging(this, oldRow, oldCol, ARow, ACol, allow);
  }
  if (!allow) return false;
  // Column 0 holds the nodes, so it can be reached only when whole rows are selected.
  if (HasNodes() && ACol == 0 && !GetOptions().Contains(goRowSelect)) return false;
  const int real = RealColIndex(ACol);
  if (!IsToggleCell(real, ARow)) {
    // A suspended goEditing counts as switched on, so an editable cell gets the option back after
    // a read-only one.
    bool can = GetOptions().Contains(goEditing) || FEditingSuspended;
    DoCanEditCell(ARow, real, can);
    if (can) {
      FEditingSuspended = false;
      if (!GetOptions().Contains(goEditing)) {
        SkipNextInvalidate();
        SetOptions(GetOptions() + goEditing);
      }
      if (EditPending) HideEditorControl();
    } else {
      if (EditPending) HideEditorControl();
      if (GetOptions().Contains(goEditing)) {
        // Without the option the base grid does not treat this cell as editable; the flag
        // remembers to restore it on the next editable cell.
        SetOptions(GetOptions() - TGridOptions{goEditing});
        FEditingSuspended = true;
        SkipNextInvalidate();
      }
    }
  }
  // The value an editor control stored is validated before another cell becomes current.
  if (EditPending && !FValidating && !IsInplaceType(FEditorType) && (ACol != oldCol || ARow != oldRow)) {
    // An editor control has stored its value in the cell, so it is read from there, in wide form
    // where the cell holds encoded wide text.
    const int cur = RealColIndex(oldCol);
    if (!(HasWideTextPrefix(cur, oldRow) ? ValidateEditWide(GetCellTextWide(cur, oldRow))
                                         : ValidateEdit(RawCellText(cur, oldRow))))
      return false;
  }
  if (CellIsFixed(ACol, ARow)) return false;
  if (!TBaseGrid::SelectCell(ACol, ARow)) return false;
  if (!FRowIndicator->GetEmpty() && GetFixedCols() > 0) {
    RepaintCell(0, oldRow);
    RepaintCell(0, ARow);
  }
  if (FActiveCellShow) RepaintActiveHeaders(oldCol, oldRow, ARow, ACol);
  if (ACol != oldCol || ARow != oldRow) {
    // A new cell starts a new edit, so CanEditShow will ask for its editor type.
    FEditorInUse = false;
    EditPending = false;
  }
  // This is the text that Escape brings back.
  FTextBeforeEditing = ARow >= 0 && real >= 0 ? RawCellText(real, ARow) : std::string();
  return true;
}

// ================================================================ validation

bool TGridView::ValidateEdit(const std::string& NewText) {
  // With no edit pending, or when a handler causes a nested call, the text counts as valid and
  // nothing is written.
  if (!EditPending || FValidating) return true;
  EditPending = false;
  bool valid = true;
  {
    // Whatever the owner's handler or the footer does, validation ends here.
    TRestore<bool> running(FValidating, true);
    const int col = RealColIndex(FRememberedCol), row = FRememberedRow;
    // An unchanged text skips the handlers and the write, unless ForceValidation is set.
    if (NewText != FRememberedText || ForceValidation) {
      CellChanging(col, row);
      // Validation works on a copy: auto-correction may change it first, then the owner's handler,
      // then error marking. The comparison with NewText further down shows whether one of them
      // did.
      std::string value = NewText;
      if (FCellChecker && FCellChecker->AutoCorrect) value = FCellChecker->CorrectText(FRememberedCol, row, value);
      DoCellValidate(FRememberedCol, row, value, valid);
      if (FCellChecker && FCellChecker->AutoMarkError) value = FCellChecker->ShowErrors(FRememberedCol, row, value);
      if (TGridViewUndoRedo* u = GetUndoRedo()) u->RecordChange(col, row, value, FRememberedText);
      DoCellsChanged(TRect{FRememberedCol, row, FRememberedCol, row});
      if (valid) {
        SetCellText(col, row, value);
      } else {
        HideEditor();
        // A refused value is replaced by the text from before the edit. If the handler supplied
        // another value, that one is stored and shown for further editing.
        SetCells(col, row, value != NewText ? value : FRememberedText);
        MoveColRow(FRememberedCol, row, true, true);
        // Must be cleared before the editor is reopened, because CanEditShow answers false while
        // it is set.
        FValidating = false;
        EditPending = true;
        if (IsInplaceType(FEditorType)) {
          // Makes CanEditShow choose the editor type afresh when ShowEditor asks it.
          FEditorInUse = false;
          if (!IsToggleCell(col, row)) ShowEditor();
        } else if (!EditorControlShowing()) {
          // An editor control that was already hidden opens again on the refused value.
          FEditorInUse = true;
          ShowCellEditor(GetCol(), GetRow());
        }
        if (value == NewText && FRememberedCol != GetCol()) RepaintCell(FRememberedCol, row);
      }
      FRememberedText = RawCellText(col, row);
    }
  }
  const bool reopened = !valid && EditPending;
  // The next edit is compared with the cell that is current now, which may differ from the one
  // just validated.
  RememberEditStart(GetCol(), GetRow());
  if (reopened) EditPending = true;
  return valid;
}

// The same cycle as ValidateEdit for wide text. It compares with FRememberedWide and encodes the
// value before storing it; spelling correction and undo recording take no part here.
bool TGridView::ValidateEditWide(const std::u16string& NewText) {
  if (!EditPending || FValidating) return true;
  EditPending = false;
  bool valid = true;
  {
    TRestore<bool> running(FValidating, true);
    const int col = RealColIndex(FRememberedCol), row = FRememberedRow;
    if (NewText != FRememberedWide || ForceValidation) {
      CellChanging(col, row);
      std::u16string value = NewText;
      if (OnCellValidateWide) OnCellValidateWide(this, FRememberedCol, row, value, valid);
      DoCellsChanged(TRect{FRememberedCol, row, FRememberedCol, row});
      if (valid) {
        SetCellText(col, row, GridUtil::EncodeWideText(value));
      } else {
        HideEditor();
        // FRememberedText is already in its stored form, so only a value changed by the handler is
        // encoded.
        SetCells(col, row, value != NewText ? GridUtil::EncodeWideText(value) : FRememberedText);
        MoveColRow(FRememberedCol, row, true, true);
        FValidating = false;
        EditPending = true;
        if (IsInplaceType(FEditorType)) {
          FEditorInUse = false;
          if (!IsToggleCell(col, row)) ShowEditor();
        } else if (!EditorControlShowing()) {
          // An editor control that was already hidden opens again on the refused value.
          FEditorInUse = true;
          ShowCellEditor(GetCol(), GetRow());
        }
      }
      FRememberedText = RawCellText(col, row);
    }
  }
  const bool reopened = !valid && EditPending;
  RememberEditStart(GetCol(), GetRow());
  if (reopened) EditPending = true;
  return valid;
}

void TGridView::DoCellValidate(int ACol, int ARow, std::string& Value, bool& Valid) {
  if (OnCellValidate) OnCellValidate(this, ACol, ARow, Value, Valid);
}

// ================================================================ Enter and advancing

void TGridView::ToggleCellControl(int ACol, int ARow) {
  const int real = RealColIndex(ACol);
  const TPoint o = BaseCell(ACol, ARow);
  const int oreal = RealColIndex(o.X);
  if (IsCheckCell(real, ARow) || IsCheckCell(oreal, o.Y)) {
    // If nothing was switched, there is no event and no repaint.
    if (!ToggleCheckBox(oreal, o.Y, false)) return;
    bool state = false;
    GetCheckBoxState(oreal, o.Y, state);
    if (OnCheckBoxClick) OnCheckBoxClick(this, o.X, o.Y, state);
  } else if (IsRadioCell(oreal, o.Y)) {
    if (!StepRadio(oreal, o.Y, false)) return;
    int idx = -1;
    RadioSelection(oreal, o.Y, idx);
    // Without a stored selection the index is looked up from the cell's text among the radio
    // items.
    if (idx < 0)
      if (TStrings* items = RadioItems(oreal, o.Y)) idx = items->IndexOf(RawCellText(oreal, o.Y));
    if (OnRadioClick) OnRadioClick(this, o.X, o.Y, idx);
  }
  RepaintCell(ACol, ARow);
}

// Searches from the given cell for the next editable one in the advance direction, moves there and
// opens its editor or switches its control. Forced lets the arrow keys use it when AdvanceOnEnter
// is off.
void TGridView::AdvanceCell(int ACol, int ARow, bool Forward, bool ShowEd, bool Forced) {
  if (!FNavigation->AdvanceOnEnter && !Forced) return;
  if (FMouseActions->RangeSelectAndEdit && !GetOptions().Contains(goEditing)) SetOptions(GetOptions() + goEditing);
  const int startCol = GetCol(), startRow = GetRow();
  PendingChar = 0;
  const bool lr = FNavigation->AdvanceDirection == adLeftRight;
  const int firstCol = FirstNavigableCol();
  int col = ACol, row = ARow;
  // One step from (col, row); false when nothing lies ahead.
  auto step = [&]() {
    const int lastRow = GetRowCount() - FFixedFooters - 1;
    // A merged cell is passed over as a whole: from column 2 with a span of 1 the next column is 2
    // + 1 + 1 = 4.
    const int span = CellSpan(col, row).X > 0 ? CellSpan(col, row).X : 0;
    const int lastCol = GetColCount() - VisibleFixedRightCols() - 1;
    if (Forward && lr) {
      if (col + span + 1 > lastCol) {
        if (row < lastRow) {
          col = firstCol;
          ++row;
        } else if (FNavigation->AdvanceInsert) {
          // Past the last cell a row is added only if DoCanAddRow agrees. If not, the search goes
          // on from the first column of the same row.
          bool can = true;
          DoCanAddRow(can);
          if (can) {
            AddRow();
            const int newLast = GetRowCount() - FFixedFooters - 1;
            if (OnAutoAddRow) OnAutoAddRow(this, newLast);
            col = firstCol;
            ++row;
          } else {
            col = firstCol;
          }
        } else {
          col = firstCol;
          row = GetFixedRows();
        }
      } else {
        col = col + span + 1;
      }
    } else if (Forward) {
      const int spanY = CellSpan(col, row).Y > 0 ? CellSpan(col, row).Y : 0;
      if (row + spanY >= lastRow) {
        if (col < lastCol) {
          col = col + span + 1 > lastCol ? firstCol : col + span + 1;
          row = GetFixedRows();
        } else if (FNavigation->AdvanceInsert) {
          // Going downwards, the grid grows by a column instead of a row, and the search continues
          // at its first row below the header.
          SetColCount(GetColCount() + 1);
          if (OnAutoInsertCol) OnAutoInsertCol(this, GetColCount() - 1);
          col = GetColCount() - 1;
          row = GetFixedRows();
        } else {
          col = firstCol;
          row = GetFixedRows();
        }
        Invalidate();
      } else {
        row = row + spanY + 1;
      }
    } else if (lr) {
      if (col > firstCol) {
        --col;
      } else if (row > GetFixedRows()) {
        col = lastCol;
        --row;
      } else {
        // Going back from the first cell wraps to the last one; stepping backwards adds no rows or
        // columns.
        col = lastCol;
        row = lastRow;
      }
    } else {
      if (row > GetFixedRows()) {
        --row;
      } else if (col > firstCol) {
        row = lastRow;
        --col;
      } else {
        row = lastRow;
        col = lastCol;
      }
    }
  };
  // Every cell is visited at most once: a grid without an editable cell ends
  // the search on the start cell.
  const int cells = std::max(1, GetColCount() * GetRowCount());
  bool found = false;
  for (int visited = 0; visited < cells && !found; ++visited) {
    step();
    // Back at the start the search has failed. The first step is exempt, so a grid with a single
    // cell still has that cell tested.
    if (col == startCol && row == startRow && visited > 0) break;
    found = CanEditCellAt(RealColIndex(col), row);
  }
  if (!found) {
    MoveColRow(startCol, startRow, true, true);
    return;
  }
  bool allow = true;
  // The owner is asked about the final target only, not about the cells skipped on the way.
  // FInAdvance then keeps SelectCell from asking again during the move.
  if (OnCellChanging) OnCellChanging(this, startRow, startCol, row, col, allow);
  {
    TRestore<bool> advancing(FInAdvance, true);
    if (allow) MoveColRow(col, row, true, true);
    else MoveColRow(startCol, startRow, true, true);
  }
  if (!allow) return;
  const bool toggle = IsToggleCell(RealColIndex(col), row);
  if ((ShowEd || toggle) && CanEditCellAt(RealColIndex(col), row)) {
    // A control is switched on arrival only when coming from a cell without one, so advancing
    // through a row of check boxes does not switch them all.
    if (!toggle) ShowEditor();
    else if (!IsToggleCell(RealColIndex(startCol), startRow)) {
      // The press and release of a click 2 pixels inside the cell switch it.
      ToggleCellControl(col, row);
      if (!lr) HideEditor();
    }
    bool again = true;
    if (OnCellChanging) OnCellChanging(this, startRow, startCol, GetRow(), GetCol(), again);
  }
}

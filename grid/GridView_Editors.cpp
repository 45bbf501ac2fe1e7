// The grid's dedicated in-place editor controls: their keys, events and
// storing rules, and the grid side that shows, places, fills and reads them.

#include "grid/GridView.h"
#include "grid/GridViewEditors.h"

#include "grid/GridUtil.h"
#include "platform/rtl/Restore.h"
#include "platform/ui/KeyHook.h"

#include <QString>

#include <algorithm>
#include <cmath>

// Supplies the controls that edit a grid cell in place and moves text between them and the cells.
// CreateEditorControls builds one hidden set for the grid; ShowEditorControl fills the control
// that fits FEditorType, lays it over the cell and focuses it, and HideEditorControlValue stores
// its value and hides it again. In between, the KeyDown overrides pick out the keys that end
// editing, validate where needed and usually hand the key to the grid through EditorKeyToGrid or
// TabToNextCell. Hiding reads the control, so cancelling an edit means resetting or marking the
// control first.
KV_CLASS_IMPL(TGridSpin, TGvSpinEdit) {}
KV_CLASS_IMPL(TGridCombo, TGVComboBox) {}
KV_CLASS_IMPL(TGridUniCombo, TGVUniComboBox) {}
KV_CLASS_IMPL(TGridUniEdit, TGvUniEdit) {}
KV_CLASS_IMPL(TGridEditBtn, TGvEditBtn) {}
KV_CLASS_IMPL(TGridUnitEditBtn, TGvUnitEditBtn) {}
KV_CLASS_IMPL(TGridDatePicker, TDateTimePicker) {}
KV_CLASS_IMPL(TGridCheckBox, TCheckBox) {}
KV_CLASS_IMPL(TGridButton, TButton) {}
KV_CLASS_IMPL(TGridRichEdit, TRichEdit) {}

using CustomEdit::Narrow;
using CustomEdit::Wide;

namespace {

// The editors keep the result as FGrid and use it without a null test, so a missing owner or one
// that is no grid has to fail here, during construction.
TGridView* GridOf(TComponent* Owner) {
  auto* g = dynamic_cast<TGridView*>(Owner);
  if (!g) throw EInvalidCast("An editor control belongs to a TGridView");
  return g;
}

bool GoTabs(const TGridView& G) { return G.GetOptions().Contains(goTabs); }
bool OneOf(uint16_t Key, std::initializer_list<uint16_t> Keys) {
  return std::find(Keys.begin(), Keys.end(), Key) != Keys.end();
}

std::string CurrentText(TGridView& G) { return G.GetCells(G.RealCurrentCol(), G.GetRow()); }

// How the ending steps reach a control's text.
struct TEditorText {
  std::function<std::string()> Get;
  std::function<void(const std::string&)> Set;  // from the cell's text
  // May be empty, as for the unit edit; EndEditing tests it before the call.
  std::function<void()> CaretToEnd;
  // Selects the wide path: the cell is read and written in its encoded form and ValidateEditWide
  // is asked instead of ValidateEdit.
  bool Wide = false;
  bool Validate = true;
  // When false, an accepted value leaves the control's text as typed instead of reading it back
  // from the cell; the spin editor uses this.
  bool ReloadOnValid = true;
};

// The ending steps for a key that ends editing: a committing key writes and
// validates the control's text (a refused value stays in the control), Tab
// with goTabs moves to the next cell, Escape restores the control from the
// cell, and the grid gets the key.
void EndEditing(TGridView& G, TWinControl& C, const TEditorText& T, uint16_t& Key, TShiftState Shift, bool Commits) {
  // The cell is written before it is validated, so a check that looks at the cell already finds
  // the new text there.
  if (Commits && T.Validate) {
    const std::string text = T.Get();
    bool valid;
    if (T.Wide) {
      G.SetCellTextWide(G.RealCurrentCol(), G.GetRow(), Wide(text));
      valid = G.ValidateEditWide(Wide(text));
    } else {
      G.SetCurrentCellText(text);
      valid = G.ValidateEdit(text);
    }
    if (!valid) {
      // The control is reloaded from the cell, which holds the refused text unless storing or
      // validating changed it. Clearing the key and returning leaves the editor open for a
      // correction.
      T.Set(T.Wide ? Narrow(G.GetCellTextWide(G.RealCurrentCol(), G.GetRow())) : CurrentText(G));
      if (T.CaretToEnd) T.CaretToEnd();
      C.Invalidate();
      Key = 0;
      return;
    }
    // Storing or validating may have changed the cell's text, so the control takes it over before
    // hiding reads the control again.
    if (T.ReloadOnValid) T.Set(T.Wide ? Narrow(G.GetCellTextWide(G.RealCurrentCol(), G.GetRow())) : CurrentText(G));
  }
  // Without goTabs, Tab is not handled here and goes to the grid's KeyDown through
  // EditorKeyToGrid.
  if (Key == VK_TAB && GoTabs(G)) {
    G.HideEditorControl();
    if (G.CanFocus()) G.SetFocus();
    G.TabToNextCell(Shift.Contains(TShiftStateItem::ssShift));
    Key = 0;
    return;
  }
  // HideEditorControlValue stores what the control holds, so the cell's text must be back in it
  // before EditorKeyToGrid hides the editor.
  if (Key == VK_ESCAPE) T.Set(T.Wide ? Narrow(G.GetCellTextWide(G.RealCurrentCol(), G.GetRow())) : CurrentText(G));
  G.EditorKeyToGrid(Key, Shift);
  Key = 0;
}

// Look-up completion of a combo's text from Items (then Extra, completing
// without selecting): the typed prefix up to the caret is completed with the
// rest of the first item it begins.
template <class Combo>
void CompleteLookup(TGridView& G, Combo& C, const TStrings* Extra) {
  const std::u16string text = Wide(C.GetText());
  // The caret is limited to the text's length, so the substring below stays in range. With the
  // caret at the start there is no prefix, and completing would pick the first item.
  const int caret = std::min<int>(C.GetSelStart(), static_cast<int>(text.size()));
  if (caret <= 0) return;
  const std::u16string typed = text.substr(0, static_cast<size_t>(caret));
  // Both sides are folded to upper case unless LookupCaseSensitive is set, so "be" finds "Berlin".
  auto fold = [&](const std::u16string& S) {
    if (G.LookupCaseSensitive) return S;
    const QString q = QString::fromUtf16(S.data(), static_cast<qsizetype>(S.size())).toUpper();
    return std::u16string(reinterpret_cast<const char16_t*>(q.utf16()), static_cast<size_t>(q.size()));
  };
  const std::u16string prefix = fold(typed);
  auto tryList = [&](const TStrings& List, bool Select) {
    for (int i = 0; i < List.Count(); ++i) {
      const std::u16string item = Wide(List.Get(i));
      if (item.size() < prefix.size() || fold(item).compare(0, prefix.size(), prefix) != 0) continue;
      // The typed letters are kept and only the rest comes from the item: "be" with the item
      // "Berlin" gives "berlin", with the caret at 2 and the last four letters selected. Typing on
      // replaces that selection, so a wrong guess costs nothing.
      std::u16string done = typed + item.substr(prefix.size());
      if (done.size() > 255) done.resize(255);
      // Selecting comes before SetText, so the typed spelling is what finally stands in the field.
      if (Select) C.SetItemIndex(i);
      C.SetText(Narrow(done));
      C.SetSelStart(static_cast<int>(prefix.size()));
      C.SetSelLength(static_cast<int>(done.size() - prefix.size()));
      return true;
    }
    return false;
  };
  // Extra is tried only when no entry of Items matches. Its positions do not belong to the combo's
  // own list, hence no selection.
  if (!tryList(*C.Items(), true) && Extra) tryList(*Extra, false);
}

// The wheel over a combo: down selects the next item, up the previous one.
template <class Combo>
void ComboWheel(TGridView& G, Combo& C, int WheelDelta) {
  const int n = C.Items()->Count(), i = C.GetItemIndex();
  // The selection stops at either end without wrapping. The events below fire even then: on the
  // last of three items another turn down reports index 2 again.
  if (WheelDelta < 0) {
    if (i + 1 < n) C.SetItemIndex(i + 1);
  } else if (i > 0) {
    C.SetItemIndex(i - 1);
  }
  const int k = C.GetItemIndex();
  // With nothing selected the index is -1, and the events get an empty text and a null object.
  const std::string item = k >= 0 ? C.Items()->Get(k) : std::string();
  if (G.OnComboChange) G.OnComboChange(&C, G.GetCol(), G.GetRow(), k, item);
  if (G.OnComboObjectChange) G.OnComboObjectChange(&C, G.GetCol(), G.GetRow(), k, item, k >= 0 ? C.Items()->Objects(k) : nullptr);
}

template <class Combo>
void CaretFromClick(TGridView& G, Combo& C) {
  // PendingCaret is cleared only once a caret position has been set; a pointer outside the control
  // or a negative character index leaves it pending.
  if (!G.PendingCaret) return;
  const TPoint p = C.ScreenToClient(Controls::MouseCursorPos());
  if (!C.GetClientRect().Contains(p)) return;
  const int at = C.CharAtX(p.X);
  if (at < 0) return;
  C.SetSelStart(at);
  G.PendingCaret = false;
}

template <class Combo>
void SizeComboDrop(TGridView& G, Combo& C) {
  TCanvas& canvas = *G.GetCanvas();
  int w = C.GetWidth();
  // The list holds more items than it shows at once, which calls for the larger addition to the
  // text width.
  const bool bar = C.Items()->Count() > C.DropDownCount;
  for (int i = 0; i < C.Items()->Count(); ++i) {
    const int tw = canvas.TextWidth(C.Items()->Get(i));
    if (bar && tw + 25 > w) w = tw + 25;
    // The width only grows. From 100, a text 98 wide exceeds 95 and gives 106; a following text of
    // 99 stays within 101 and changes nothing. With more items than DropDownCount the same text of
    // 98 gives 123.
    if (!bar && tw > w - 5) w = tw + 8;
  }
  C.SetDroppedWidth(w);
}

template <class Combo>
void ComboHistory(TGridView& G, Combo& C) {
  // Only new, non-empty text is added, so leaving the combo repeatedly with the same text does not
  // duplicate the entry.
  if (G.LookupHistory && !C.GetText().empty() && C.Items()->IndexOf(C.GetText()) < 0) C.Items()->Add(C.GetText());
}

}  // namespace

// ================================================================ TGridSpin

TGridSpin::TGridSpin(TComponent* AOwner) : TGvSpinEdit(AOwner), FGrid(GridOf(AOwner)) {
  MaxValue = 100;
  MinValue = 0;
  Increment = 1;
}

// Each spin type has its own event with its own value type. StepUp and StepDown call this after
// the base class has stepped, so the handler sees the new value.
void TGridSpin::FireStep(bool Up) {
  TGridView& g = *FGrid;
  switch (GetSpinType()) {
    case sptNormal: if (g.OnSpinClick) g.OnSpinClick(&g, g.GetCol(), g.GetRow(), GetValue(), Up); break;
    case sptFloat: if (g.OnFloatSpinClick) g.OnFloatSpinClick(&g, g.GetCol(), g.GetRow(), GetFloatValue(), Up); break;
    case sptDate: if (g.OnDateSpinClick) g.OnDateSpinClick(&g, g.GetCol(), g.GetRow(), GetDateValue(), Up); break;
    case sptTime: if (g.OnTimeSpinClick) g.OnTimeSpinClick(&g, g.GetCol(), g.GetRow(), GetTimeValue(), Up); break;
  }
}

void TGridSpin::StepUp() {
  TGvSpinEdit::StepUp();
  FireStep(true);
}

void TGridSpin::StepDown() {
  TGvSpinEdit::StepDown();
  FireStep(false);
}

void TGridSpin::KeyDown(uint16_t& Key, TShiftState Shift) {
  TGridView& g = *FGrid;
  // In the number types Page Up and Page Down step by the increment, Home jumps to the maximum and
  // End to the minimum.
  if (OneOf(Key, {VK_PRIOR, VK_NEXT, VK_HOME, VK_END}) && (GetSpinType() == sptNormal || GetSpinType() == sptFloat)) {
    const bool normal = GetSpinType() == sptNormal;
    switch (Key) {
      case VK_PRIOR:
        // A step that would pass the limit is dropped, not shortened: at 95 with increment 10 and
        // maximum 100 the value stays 95. The sum is formed in 64 bits so that it cannot overflow
        // near the integer limits.
        if (normal && static_cast<int64_t>(GetValue()) + Increment <= MaxValue) SetValue(GetValue() + Increment);
        if (!normal && GetFloatValue() + IncrementFloat <= MaxFloatValue) SetFloatValue(GetFloatValue() + IncrementFloat);
        break;
      case VK_NEXT:
        if (normal && static_cast<int64_t>(GetValue()) - Increment >= MinValue) SetValue(GetValue() - Increment);
        if (!normal && GetFloatValue() - IncrementFloat >= MinFloatValue) SetFloatValue(GetFloatValue() - IncrementFloat);
        break;
      case VK_END: normal ? SetValue(MinValue) : SetFloatValue(MinFloatValue); break;
      default: normal ? SetValue(MaxValue) : SetFloatValue(MaxFloatValue); break;
    }
    if (g.OnSpinClick) g.OnSpinClick(&g, g.GetCol(), g.GetRow(), GetValue(), Key == VK_PRIOR || Key == VK_HOME);
    Key = 0;
    return;
  }
  // Only date and time spins get here with these keys; they are swallowed without changing the
  // value.
  if (OneOf(Key, {VK_PRIOR, VK_NEXT, VK_HOME, VK_END})) {
    Key = 0;
    return;
  }
  if (OneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE})) {
    // The caret position counts wide characters, so the end is taken from the wide text and not
    // from the length of the narrow string.
    TEditorText t{[this] { return GetText(); }, [this](const std::string& S) { SetText(S); },
                  [this] { SetSelStart(static_cast<int>(GetTextWide().size())); }};
    t.ReloadOnValid = false;
    EndEditing(g, *this, t, Key, Shift, Key != VK_ESCAPE);
    return;
  }
  TGvSpinEdit::KeyDown(Key, Shift);
}

void TGridSpin::KeyPress(TKeyChar& Key) {
  // KeyDown has already acted on Tab and Enter; their characters are dropped so that the base
  // class does not act on them again.
  if (Key == u'\t' || Key == u'\r') {
    Key = 0;
    return;
  }
  TGvSpinEdit::KeyPress(Key);
}

void TGridSpin::DoExit() {
  FGrid->HideEditorControl();
  TGvSpinEdit::DoExit();
}

// ================================================================ TGridCombo

TGridCombo::TGridCombo(TComponent* AOwner) : TGVComboBox(AOwner), FGrid(GridOf(AOwner)) { SetButtonWidth(16); }

namespace {

// The combos' key rule: which keys end editing in the edit field and in the list.
bool ComboEnds(bool List, uint16_t Key) {
  // In list mode there is no caret to move, so Left and Right leave the cell while Up and Down
  // walk the items. In the edit field it is the other way round.
  return List ? OneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_LEFT, VK_RIGHT})
              : OneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END, VK_UP, VK_DOWN});
}

template <class Combo>
void ComboKeyDown(TGridView& G, Combo& C, uint16_t& Key, TShiftState Shift, bool Validate, bool HandLeftRight,
                  const std::function<void(uint16_t&, TShiftState)>& Base) {
  // KeyUp completes the text only while this is set. Clearing it for Backspace and Delete keeps
  // the completion from putting back what was just removed.
  C.LookupArmed = Key != VK_BACK && Key != VK_DELETE;
  const bool list = C.ListMode();
  // Alt+Down belongs to the combo box itself and must be tested first, because plain Down ends
  // editing in the edit field.
  if (Key == VK_DOWN && Shift.Contains(TShiftStateItem::ssAlt)) {
    Base(Key, Shift);
    return;
  }
  if (!ComboEnds(list, Key)) {
    Base(Key, Shift);
    return;
  }
  // The text is restored first and the index only if the cell's text is in the list, so a text
  // outside the list survives Escape.
  if (Key == VK_ESCAPE) {
    const std::string cell = CurrentText(G);
    C.SetText(cell);
    const int i = C.Items()->IndexOf(cell);
    if (i >= 0) C.SetItemIndex(i);
  }
  // Page Up, Page Down and End, and in list mode Left and Right, end editing without validating at
  // this point.
  const bool commits = Key == VK_TAB || Key == VK_RETURN || (!list && (Key == VK_UP || Key == VK_DOWN));
  if (commits && Validate) {
    const std::string text = C.GetText();
    G.SetCurrentCellText(text);
    // On refusal the combo shows the cell's text with the caret at its end and keeps the focus;
    // the cleared key goes no further.
    if (!G.ValidateEdit(text)) {
      C.SetText(CurrentText(G));
      C.SetSelStart(static_cast<int>(Wide(C.GetText()).size()));
      C.Invalidate();
      Key = 0;
      return;
    }
    C.SetText(CurrentText(G));
  }
  if (Key == VK_TAB && GoTabs(G)) {
    G.HideEditorControl();
    if (G.CanFocus()) G.SetFocus();
    G.TabToNextCell(Shift.Contains(TShiftStateItem::ssShift));
    Key = 0;
    return;
  }
  if (list && HandLeftRight) {
    G.HideEditorControl();
    // The grid gets the arrow here, so the key is cleared before EditorKeyToGrid, which would
    // forward it again and move two cells instead of one. With key 0 that call only hides the
    // editor and focuses the grid.
    if (Key == VK_LEFT || Key == VK_RIGHT) {
      uint16_t k = Key;
      G.KeyDown(k, Shift);
      Key = 0;
    }
  }
  G.EditorKeyToGrid(Key, Shift);
  Key = 0;
}

}  // namespace

void TGridCombo::KeyDown(uint16_t& Key, TShiftState Shift) {
  ComboKeyDown(*FGrid, *this, Key, Shift, true, true,
               [this](uint16_t& K, TShiftState S) { TGVComboBox::KeyDown(K, S); });
}

void TGridCombo::KeyUp(uint16_t& Key, TShiftState Shift) {
  // Completion waits for the key's release, when the typed character is already in the text. Enter
  // is left out because it ends editing.
  if (Key != VK_RETURN && LookupArmed && FGrid->Lookup) CompleteLookup(*FGrid, *this, FGrid->GetLookupItems());
  TGVComboBox::KeyUp(Key, Shift);
}

void TGridCombo::KeyPress(TKeyChar& Key) {
  if (Key == u'\t' || Key == u'\r') {
    Key = 0;
    return;
  }
  TGVComboBox::KeyPress(Key);
}

bool TGridCombo::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  (void)Shift;
  (void)MousePos;
  // Returning true afterwards marks the wheel as handled, even when the selection could not move.
  ComboWheel(*FGrid, *this, WheelDelta);
  return true;
}

void TGridCombo::DoEnter() {
  TGVComboBox::DoEnter();
  // The caret is placed after the base class has handled the entry, so nothing done there
  // overrides the clicked position.
  CaretFromClick(*FGrid, *this);
}

void TGridCombo::DoExit() {
  // The text joins the list while the combo still holds it, before the grid hides the editor.
  ComboHistory(*FGrid, *this);
  FGrid->HideEditorControl();
  TGVComboBox::DoExit();
}

void TGridCombo::SizeDropDown() { SizeComboDrop(*FGrid, *this); }

void TGridCombo::Change() {
  TGVComboBox::Change();
  const int k = GetItemIndex();
  const int col = FGrid->GetCol(), row = FGrid->GetRow();
  // A change counts as a selection only if the text equals the selected item. With "Red" and
  // "Blue", choosing "Blue" reports index 1, while typing "Blu" reports -1 with the typed text and
  // raises no object event.
  if (k >= 0 && k < Items()->Count() && GetText() == Items()->Get(k)) {
    if (FGrid->OnComboChange) FGrid->OnComboChange(this, col, row, k, Items()->Get(k));
    if (FGrid->OnComboObjectChange) FGrid->OnComboObjectChange(this, col, row, k, Items()->Get(k), Items()->Objects(k));
  } else if (FGrid->OnComboChange) {
    FGrid->OnComboChange(this, col, row, -1, GetText());
  }
}

void TGridCombo::CloseUp() {
  TGVComboBox::CloseUp();
  // The row is passed before the column, the reverse of the order in OnComboChange.
  if (FGrid->OnComboCloseUp) FGrid->OnComboCloseUp(this, FGrid->GetRow(), FGrid->GetCol());
}

// ================================================================ TGridUniCombo

TGridUniCombo::TGridUniCombo(TComponent* AOwner) : TGVUniComboBox(AOwner), FGrid(GridOf(AOwner)) {
  SetButtonWidth(16);
}

// Both flags are off: the cell is neither written nor validated here, and HideEditorControlValue
// stores the wide text later. Left and Right reach the grid once, through EditorKeyToGrid.
void TGridUniCombo::KeyDown(uint16_t& Key, TShiftState Shift) {
  ComboKeyDown(*FGrid, *this, Key, Shift, false, false,
               [this](uint16_t& K, TShiftState S) { TGVUniComboBox::KeyDown(K, S); });
}

void TGridUniCombo::KeyUp(uint16_t& Key, TShiftState Shift) {
  // No extra look-up list is passed, so only the combo's own items can complete the text.
  if (Key != VK_RETURN && LookupArmed && FGrid->Lookup) CompleteLookup(*FGrid, *this, nullptr);
  TGVUniComboBox::KeyUp(Key, Shift);
}

void TGridUniCombo::KeyPress(TKeyChar& Key) {
  if (Key == u'\t' || Key == u'\r') {
    Key = 0;
    return;
  }
  TGVUniComboBox::KeyPress(Key);
}

bool TGridUniCombo::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  (void)Shift;
  (void)MousePos;
  ComboWheel(*FGrid, *this, WheelDelta);
  return true;
}

void TGridUniCombo::Change() {
  // Unlike in TGridCombo, typed text that is not the selected item raises no event.
  TGVUniComboBox::Change();
  // A new selection in the list is reported as the wide combo's change.
  if (GetItemIndex() >= 0 && GetText() == Items()->Get(GetItemIndex()) && FGrid->OnComboChange)
    FGrid->OnComboChange(this, FGrid->GetCol(), FGrid->GetRow(), GetItemIndex(), GetText());
}

void TGridUniCombo::DoEnter() {
  TGVUniComboBox::DoEnter();
  CaretFromClick(*FGrid, *this);
}

void TGridUniCombo::DoExit() {
  ComboHistory(*FGrid, *this);
  FGrid->HideEditorControl();
  TGVUniComboBox::DoExit();
}

void TGridUniCombo::SizeDropDown() { SizeComboDrop(*FGrid, *this); }

// ================================================================ TGridUniEdit

TGridUniEdit::TGridUniEdit(TComponent* AOwner) : TGvUniEdit(AOwner), FGrid(GridOf(AOwner)) {}

void TGridUniEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (!OneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_UP, VK_DOWN})) {
    TGvUniEdit::KeyDown(Key, Shift);
    return;
  }
  TEditorText t{[this] { return GetText(); }, [this](const std::string& S) { SetText(S); },
                [this] { SetSelStart(static_cast<int>(GetTextWide().size())); }};
  // The cell holds this editor's text in encoded form, so reading, storing and validating must
  // take the wide path.
  t.Wide = true;
  EndEditing(*FGrid, *this, t, Key, Shift, Key != VK_ESCAPE);
}

void TGridUniEdit::KeyPress(TKeyChar& Key) {
  if (Key == u'\t' || Key == u'\r') {
    Key = 0;
    return;
  }
  TGvUniEdit::KeyPress(Key);
}

void TGridUniEdit::DoExit() {
  FGrid->HideEditorControl();
  TGvUniEdit::DoExit();
}

// ================================================================ TGridEditBtn

TGridEditBtn::TGridEditBtn(TComponent* AOwner) : TGvEditBtn(AOwner), FGrid(GridOf(AOwner)) {
  OnClickBtn = [this](TObject* S) { EllipsClick(S); };
}

void TGridEditBtn::EllipsClick(TObject* /*Sender*/) {
  // DoEllipsClick gets the current text and returns the text to show. Selecting it all lets the
  // next typed character replace it.
  SetText(FGrid->DoEllipsClick(GetText()));
  SelectAll();
}

namespace {

bool EditBtnEnds(uint16_t Key) {
  // Left, Right, Home and End are missing on purpose of the test: they stay with the edit field
  // and move its caret.
  return OneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN});
}

}  // namespace

void TGridEditBtn::KeyDown(uint16_t& Key, TShiftState Shift) {
  // Ctrl combinations stay with the control even for keys that would otherwise end editing.
  if (Shift.Contains(TShiftStateItem::ssCtrl) || !EditBtnEnds(Key)) {
    TGvEditBtn::KeyDown(Key, Shift);
    return;
  }
  TEditorText t{[this] { return GetText(); }, [this](const std::string& S) { SetText(S); },
                [this] { SetSelStart(static_cast<int>(GetTextWide().size())); }};
  // Page Up and Page Down end editing too, but are not in the committing set, so they skip the
  // validation in EndEditing.
  EndEditing(*FGrid, *this, t, Key, Shift, OneOf(Key, {VK_TAB, VK_RETURN, VK_UP, VK_DOWN}));
}

void TGridEditBtn::KeyPress(TKeyChar& Key) {
  if (Key == u'\r') {
    Key = 0;
    return;
  }
  const TEditorType type = FGrid->EditorType();
  // These control characters pass both filters below, so Backspace (8) and Escape (27) keep
  // working in number fields.
  const bool control = Key == 8 || Key == u'\t' || Key == u'\r' || Key == 27;
  const std::u16string& text = GetTextWide();
  const bool digit = Key >= u'0' && Key <= u'9';
  if (type == edNumericEditBtn) {
    // A minus is taken only at the very start and only once: before "12" it gives "-12", after the
    // 1 it is refused with a beep.
    const bool minusOk = Key == u'-' && GetSelStart() == 0 && text.find(u'-') == std::u16string::npos;
    if (!control && !digit && !minusOk) {
      Key = 0;
      GridView::Beep();
      return;
    }
  } else if (type == edFloatEditBtn) {
    if (!control && !digit && Key != u',' && Key != u'-' && Key != u'.') {
      Key = 0;
      return;
    }
    // The cast through unsigned char keeps a separator above 127 from being sign-extended into a
    // different character.
    const TKeyChar dec = static_cast<TKeyChar>(static_cast<unsigned char>(::FormatSettings.DecimalSeparator));
    const TKeyChar thousand = static_cast<TKeyChar>(static_cast<unsigned char>(::FormatSettings.ThousandSeparator));
    // The selection is about to be replaced, so a separator or minus inside it does not count as
    // already present.
    const std::u16string sel = text.substr(static_cast<size_t>(GetSelStart()), static_cast<size_t>(GetSelLength()));
    // With "." as decimal separator, a second "." in "1.5" is refused unless the selection covers
    // the first one.
    if (Key == dec && text.find(dec) != std::u16string::npos && sel.find(dec) == std::u16string::npos) {
      Key = 0;
      return;
    }
    // Thousand separators cannot be typed. If both settings name the same character, it is treated
    // as the decimal separator.
    if (Key == thousand && Key != dec) {
      Key = 0;
      return;
    }
    // Typing a minus over a fully selected "-5" is allowed, because the old sign goes with the
    // selection.
    if (Key == u'-' && (GetSelStart() != 0 || text.find(u'-') != std::u16string::npos) &&
        sel.find(u'-') == std::u16string::npos) {
      Key = 0;
      GridView::Beep();
      return;
    }
  }
  TGvEditBtn::KeyPress(Key);
}

void TGridEditBtn::DoExit() {
  FGrid->HideEditorControl();
  TGvEditBtn::DoExit();
}

// ================================================================ TGridUnitEditBtn

TGridUnitEditBtn::TGridUnitEditBtn(TComponent* AOwner) : TGvUnitEditBtn(AOwner), FGrid(GridOf(AOwner)) {}

namespace {

// A unit edit's cell text: the number (digits, ",", "-", ".") and the unit (the rest).
void SplitUnitText(const std::string& Text, std::string& Value, std::string& Unit) {
  Value.clear();
  Unit.clear();
  // "12.5 kg" gives "12.5" and " kg": the blank goes with the unit, so joining the two parts
  // restores the cell's text.
  for (char c : Text) {
    if ((c >= '0' && c <= '9') || c == ',' || c == '-' || c == '.') Value += c;
    else Unit += c;
  }
}

}  // namespace

void TGridUnitEditBtn::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (Shift.Contains(TShiftStateItem::ssCtrl) || !EditBtnEnds(Key)) {
    TGvUnitEditBtn::KeyDown(Key, Shift);
    return;
  }
  // Validation and storing see number and unit as one text, and Set splits it again, so both
  // fields follow the cell after a refusal or Escape. There is no caret step, as the last member
  // is empty.
  TEditorText t{[this] { return GetText() + GetUnitID(); },
                [this](const std::string& S) {
                  std::string v, u;
                  SplitUnitText(S, v, u);
                  SetText(v);
                  SetUnitID(u);
                },
                {}};
  EndEditing(*FGrid, *this, t, Key, Shift, OneOf(Key, {VK_TAB, VK_RETURN, VK_UP, VK_DOWN}));
}

void TGridUnitEditBtn::KeyPress(TKeyChar& Key) {
  if (Key == u'\r') {
    Key = 0;
    return;
  }
  TGvUnitEditBtn::KeyPress(Key);
}

void TGridUnitEditBtn::DoExit() {
  FGrid->HideEditorControl();
  TGvUnitEditBtn::DoExit();
}

// ================================================================ TGridDatePicker

TGridDatePicker::TGridDatePicker(TComponent* AOwner) : TDateTimePicker(AOwner), FGrid(GridOf(AOwner)) {}

void TGridDatePicker::ResetFromCell() {
  const std::string text = CurrentText(*FGrid);
  TDateTime v = 0;
  const bool ok = Kind == dtkTime ? SysUtils::TryStrToTime(text, v, ::FormatSettings)
                                  : SysUtils::TryStrToDate(text, v, ::FormatSettings);
  // Text that cannot be read as a date or time shows the current moment, since the picker needs
  // some value.
  if (!ok) {
    SetDateTime(SysUtils::Now());
    return;
  }
  if (Kind == dtkTime) SetTime(v);
  else SetDate(v);
}

void TGridDatePicker::KeyDown(uint16_t& Key, TShiftState Shift) {
  // While the calendar is open the keys belong to it. Up, Down, Left and Right stay with the
  // picker in either case.
  if (GetDroppedDown() || !OneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END})) {
    TDateTimePicker::KeyDown(Key, Shift);
    return;
  }
  if (Key == VK_ESCAPE) {
    ResetFromCell();
    // Resetting alone is not enough: for a cell without a valid date the picker now shows the
    // current moment. The flag makes HideEditorControlValue store nothing.
    FCancelled = true;
  }
  if (Key == VK_TAB && GoTabs(*FGrid)) {
    FGrid->HideEditorControl();
    if (FGrid->CanFocus()) FGrid->SetFocus();
    FGrid->TabToNextCell(Shift.Contains(TShiftStateItem::ssShift));
    Key = 0;
    return;
  }
  FGrid->EditorKeyToGrid(Key, Shift);
  Key = 0;
}

void TGridDatePicker::DoExit() {
  FGrid->HideEditorControl();
  TDateTimePicker::DoExit();
}

void TGridDatePicker::PaintFrame(TCanvas& Canvas) {
  // Two frames in the window colour hide the 3-D edge inside the cell.
  const TRect r = GetClientRect();
  Canvas.Brush->SetStyle(bsSolid);
  Canvas.Brush->SetColor(clWindow);
  Canvas.FrameRect(r);
  Canvas.FrameRect(TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
}

// ================================================================ TGridCheckBox

TGridCheckBox::TGridCheckBox(TComponent* AOwner) : TCheckBox(AOwner), FGrid(GridOf(AOwner)) {}

void TGridCheckBox::KeyDown(uint16_t& Key, TShiftState Shift) {
  // Tab is not in this list and goes to the base class, unlike in the text editors.
  if (!OneOf(Key, {VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})) {
    TCheckBox::KeyDown(Key, Shift);
    return;
  }
  if (Key == VK_ESCAPE) SetCaption(CurrentText(*FGrid));
  FGrid->HideEditorControl();
  if (FGrid->CanFocus()) FGrid->SetFocus();
  // The editor is hidden and the grid focused before the cell changes. Enter advances and Up or
  // Down is replayed in the grid; the other keys in the list only close the editor.
  if (Key == VK_RETURN) FGrid->AdvanceCell(FGrid->GetCol(), FGrid->GetRow(), true, false, false);
  if (Key == VK_UP || Key == VK_DOWN) {
    uint16_t k = Key;
    FGrid->KeyDown(k, Shift);
  }
  Key = 0;
}

void TGridCheckBox::KeyPress(TKeyChar& Key) {
  if (Key == u' ') {
    SetChecked(!GetChecked());
    // The space is consumed here, so the base class does not receive it after the toggle.
    Key = 0;
    return;
  }
  TCheckBox::KeyPress(Key);
}

void TGridCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The click toggles here only while the control has no window handle; otherwise the toggle is
  // left to TCheckBox.
  if (Button == TMouseButton::mbLeft && !HandleAllocated()) SetChecked(!GetChecked());
  TCheckBox::MouseDown(Button, Shift, X, Y);
}

void TGridCheckBox::DoExit() {
  FGrid->HideEditorControl();
  TCheckBox::DoExit();
}

// ================================================================ TGridButton

TGridButton::TGridButton(TComponent* AOwner) : TButton(AOwner), FGrid(GridOf(AOwner)) {}

void TGridButton::Leave() {
  FGrid->HideCellEditor(FGrid->GetCol(), FGrid->GetRow());
  // Hidden and disabled is the parked state that CreateEditorControls sets up, and the grid takes
  // the focus only after that.
  SetVisible(false);
  SetEnabled(false);
  if (FGrid->CanFocus()) FGrid->SetFocus();
}

void TGridButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The caption doubles as the cell's text: it goes to DoEllipsClick and is replaced by the result
  // before the base class handles the release.
  if (Button == TMouseButton::mbLeft) SetCaption(FGrid->DoEllipsClick(GetCaption()));
  TButton::MouseUp(Button, Shift, X, Y);
}

void TGridButton::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) {
    // The button leaves first, then the original text is restored, and only then does the grid
    // receive the Escape character, as if it had been typed there.
    Leave();
    FGrid->RestoreOriginalText();
    TKeyChar esc = 27;
    FGrid->KeyPress(esc);
    Key = 0;
    return;
  }
  TButton::KeyDown(Key, Shift);
}

void TGridButton::KeyUp(uint16_t& Key, TShiftState Shift) {
  // Arrows act on release. The grid gets a key-down before the button leaves and the matching
  // key-up afterwards, so it sees a complete key press. Copies are passed because the handlers
  // take the key by reference.
  if (OneOf(Key, {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN})) {
    uint16_t down = Key;
    FGrid->KeyDown(down, Shift);
    Leave();
    uint16_t up = Key;
    FGrid->KeyUp(up, Shift);
    Key = 0;
    return;
  }
  if (Key == VK_SPACE) {
    SetCaption(FGrid->DoEllipsClick(GetCaption()));
    // The focus is taken back after DoEllipsClick, so the button can be pressed again from the
    // keyboard.
    if (CanFocus()) SetFocus();
    Invalidate();
    Key = 0;
    return;
  }
  TButton::KeyUp(Key, Shift);
}

void TGridButton::DoExit() {
  FGrid->HideEditorControl();
  TButton::DoExit();
}

// ================================================================ the grid side

void TGridView::CreateEditorControls() {
  // The set is assembled in a local object and assigned to FEditorControls at the very end, so the
  // other methods find either no set or a complete one.
  auto c = std::make_shared<TGridEditorControls>();
  // Parked controls are children of the grid but hidden and disabled until ShowOver brings one up.
  auto park = [this](TControl* Control) {
    Control->SetParent(this);
    Control->SetVisible(false);
    Control->SetEnabled(false);
  };
  c->Combo = Create<TGridCombo>(this);
  park(c->Combo);
  c->Spin = Create<TGridSpin>(this);
  c->Spin->SetBorder(false);
  park(c->Spin);
  c->UniEdit = Create<TGridUniEdit>(this);
  c->UniEdit->SetBorder(false);
  park(c->UniEdit);
  c->UniCombo = Create<TGridUniCombo>(this);
  park(c->UniCombo);
  c->DatePicker = Create<TGridDatePicker>(this);
  park(c->DatePicker);
  c->CheckBox = Create<TGridCheckBox>(this);
  park(c->CheckBox);
  c->EditBtn = Create<TGridEditBtn>(this);
  c->EditBtn->SetButtonCaption("...");
  c->EditBtn->SetBorder(false);
  park(c->EditBtn);
  c->UnitEditBtn = Create<TGridUnitEditBtn>(this);
  c->UnitEditBtn->SetButtonCaption("...");
  c->UnitEditBtn->SetBorder(false);
  park(c->UnitEditBtn);
  c->Button = Create<TGridButton>(this);
  park(c->Button);
  // The renderer is not parked and has no selection event, unlike the rich editor created next.
  c->RichRenderer = Create<TGridRichEdit>(this, false);
  c->RichEditor = Create<TGridRichEdit>(this, true);
  c->RichEditor->OnSelectionChange = [this](TObject* Sender) { RichEditSelectionChanged(Sender); };
  park(c->RichEditor);
  const bool themed = FXPTheme;
  c->Combo->SetThemed(themed);
  c->UniCombo->SetThemed(themed);
  c->Spin->Button()->SetXPLook(themed);
  c->EditBtn->SetIsWinXP(themed);
  c->UnitEditBtn->SetIsWinXP(themed);
  FEditorControls = std::move(c);
}

const TGridEditorControls& TGridView::EditorControls() const {
  // A shared empty set stands in before the controls are created, so callers always get a valid
  // reference but must expect null members.
  static const TGridEditorControls none;
  return FEditorControls ? *FEditorControls : none;
}

bool TGridView::EditorControlShowing() const {
  // This depends on the order of the editor types: those after edUpperCase count as having a
  // dedicated control.
  return FEditorOpen && FEditorInUse && FEditorType > edUpperCase;
}

// Null when no link is set or the stored object is of another type; ShowEditLink and HideEditLink
// both test for it.
TEditLink* TGridView::GetEditLink() const { return dynamic_cast<TEditLink*>(FEditLink.Get()); }

void TGridView::SetEditLink(TEditLink* Value) { FEditLink = Value; }

std::u16string TGridView::GetCellTextWide(int ACol, int ARow) const {
  // Cells hold narrow strings, so wide text is kept there in encoded form. SetCellTextWide is the
  // counterpart and writes through SetRawCellText.
  return GridUtil::DecodeWideText(GetCells(ACol, ARow));
}

void TGridView::SetCellTextWide(int ACol, int ARow, const std::u16string& Value) {
  SetRawCellText(ACol, ARow, GridUtil::EncodeWideText(Value));
}

// Searching backwards from position 0 can match only at the very start, so this is a starts-with
// test.
bool TGridView::HasWideTextPrefix(int ACol, int ARow) const { return GetCells(ACol, ARow).rfind("|\\", 0) == 0; }

void TGridView::EditorKeyToGrid(uint16_t Key, TShiftState Shift) {
  // Set for the whole hand-over, including the hiding and the key replayed in the grid.
  TRestore<bool> returning(FReturning, true);
  HideEditorControl();
  if (OneOf(Key, {VK_TAB, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN})) {
    uint16_t k = Key;
    KeyDown(k, Shift);
  }
  // AlwaysEdit is switched off only after the navigation key has been replayed, so the arrows
  // still follow it, while taking the focus and the advance after Enter run without it.
  TRestore<bool> noAlwaysEdit(FNavigation->AlwaysEdit, false);
  if (CanFocus()) SetFocus();
  if (Key == VK_RETURN) AdvanceCell(GetCol(), GetRow(), true, false, false);
}

namespace {

// Places Control over R, enabled, shown and focused.
void ShowOver(TControl& Control, const TRect& R) {
  Control.SetBounds(R.Left, R.Top, R.Width(), R.Height());
  // Enabling and showing come before the focus, because a hidden or disabled control cannot take
  // it.
  Control.SetEnabled(true);
  Control.SetVisible(true);
  Control.BringToFront();
  if (auto* w = dynamic_cast<TWinControl*>(&Control); w && w->CanFocus()) w->SetFocus();
}

void PostPending(TWinControl& Control, TKeyChar Pending) {
  if (Pending == 0) return;
  // The character that opened the editor goes through KeyPress, so the control's own filter
  // applies: a letter is refused by a numeric edit button. The copy is needed because KeyPress may
  // change it.
  TKeyChar k = Pending;
  Control.KeyPress(k);
}

TDateTime DateOfText(const std::string& Text, bool Time) {
  TDateTime v = 0;
  const bool ok = Time ? SysUtils::TryStrToTime(Text, v, ::FormatSettings) : SysUtils::TryStrToDate(Text, v, ::FormatSettings);
  return ok ? v : SysUtils::Now();
}

}  // namespace

void TGridView::ShowEditorControl(int ACol, int ARow) {
  // Nothing is shown before CreateEditorControls has run, and that includes the custom link at the
  // end of the switch.
  if (!FEditorControls) return;
  TGridEditorControls& e = *FEditorControls;
  TRect r = TBaseGrid::CellRect(ACol, ARow);
  // One pixel less on the right and bottom: a cell of 80 by 20 gives an editor of 79 by 19.
  const TRect cell(r.Left, r.Top, r.Left + r.Width() - 1, r.Top + r.Height() - 1);
  // ACol is the column as shown; text that is read directly from the cells needs the real column
  // index.
  const int real = RealColIndex(ACol);
  TAlignment ha;
  TVAlignment va;
  bool wrap = false;
  TColor to = clNone;
  TGridDrawState st;
  TCanvas& canvas = *GetCanvas();
  // Called for its effect on the canvas: it leaves the cell's background in the brush, which then
  // becomes the editor's colour.
  CellVisuals(real, ARow, ha, va, wrap, *canvas.Font, to, *canvas.Brush, true, false, false, st);
  const TColor color = canvas.Brush->GetColor();
  const std::string text = GetEditText(ACol, ARow);
  const TKeyChar pending = PendingChar;
  auto tabs = [this](TWinControl& C) { KeyHook::WantTab(C, [this] { return GetOptions().Contains(goTabs); }); };
  const bool soft = FLook == glSoft || FLook == glXP;
  auto fillCombo = [&](auto& C, bool List) {
    // Only the position counts here; ShowOver sets the final size once the text or index is in.
    C.SetBounds(cell.Left, cell.Top, 0, 0);
    C.SetDroppedDown(false);
    C.SetEnabled(true);
    C.SetStyle(List ? TComboBoxStyle::csDropDownList : TComboBoxStyle::csDropDown);
    C.SetItemHeight(cell.Height() - 6);
    C.SetColor(color);
    C.SetFlat(soft);
    C.SetEtched(soft);
    tabs(C);
  };
  switch (FEditorType) {
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit: {
      TGridSpin& s = *e.Spin;
      s.SetColor(color);
      if (FEditorType == edSpinEdit) {
        s.SetSpinType(sptNormal);
        int32_t v = 0;
        // A whole number is shown in its plain form, so " 007 " becomes "7"; any other text is
        // shown unchanged.
        s.SetText(SysUtils::TryStrToInt(SysUtils::Trim(text), v) ? std::to_string(v) : text);
      } else if (FEditorType == edFloatSpinEdit) {
        s.SetSpinType(sptFloat);
        double v = 0;
        s.SetFloatValue(SysUtils::TryTextToFloat(GridUtil::NumberText(text), v, SysUtils::TNumberText::ntChart) ? v
                                                                                                                : 0);
      } else if (FEditorType == edTimeSpinEdit) {
        s.SetText(text);
        s.SetSpinType(sptTime);
      } else {
        s.SetText(text);
        s.SetSpinType(sptDate);
        s.SetDateValue(DateOfText(text, false));
      }
      // Taken after the control has formatted the value and before the pending key arrives, so
      // HideEditorControlValue can tell whether the person changed anything.
      e.OpenedText = s.GetText();
      tabs(s);
      ShowOver(s, cell);
      PostPending(s, pending);
      break;
    }
    case edComboEdit:
    case edComboList: {
      TGridCombo& c = *e.Combo;
      fillCombo(c, FEditorType == edComboList);
      if (FEditorType == edComboList) {
        int i = c.Items()->IndexOf(text);
        // A list can show only its own items, so a text it lacks falls back to DefaultComboIndex,
        // or to the first item if that is negative.
        if (i < 0) i = DefaultComboIndex >= 0 ? DefaultComboIndex : 0;
        c.SetItemIndex(i);
      } else {
        c.SetText(text);
      }
      // The platform's combo box is as high as its edit field; the list takes DropDownCount items.
      ShowOver(c, cell);
      c.SetSelLength(0);
      // The drop-down width is set before the list opens on the next line.
      if (FNavigation->AutoComboDropSize) c.SizeDropDown();
      if (FMouseActions->DirectComboDrop) c.SetDroppedDown(true);
      PostPending(c, pending);
      break;
    }
    case edUniComboEdit:
    case edUniComboList: {
      TGridUniCombo& c = *e.UniCombo;
      fillCombo(c, FEditorType == edUniComboList);
      c.SetFont(GetFont());
      const std::u16string wide = GetCellTextWide(real, ARow);
      if (FEditorType == edUniComboList) {
        int i = c.UniItems()->IndexOf(wide);
        if (i < 0) i = DefaultComboIndex >= 0 ? DefaultComboIndex : 0;
        c.SetItemIndex(i);
      } else {
        c.SetTextWide(wide);
      }
      // The platform's combo box is as high as its edit field; the list takes DropDownCount items.
      ShowOver(c, cell);
      if (FNavigation->AutoComboDropSize) c.SizeDropDown();
      if (FMouseActions->DirectComboDrop) c.SetDroppedDown(true);
      PostPending(c, pending);
      break;
    }
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn: {
      TGridEditBtn& b = *e.EditBtn;
      b.SetMaxLength(GetEditLimit());
      b.SetText(text);
      b.SetColor(color);
      tabs(b);
      ShowOver(b, cell);
      PostPending(b, pending);
      break;
    }
    case edUnitEditBtn: {
      TGridUnitEditBtn& b = *e.UnitEditBtn;
      b.SetMaxLength(GetEditLimit());
      std::string value, unit;
      SplitUnitText(text, value, unit);
      b.SetText(value);
      b.SetUnitID(unit);
      b.SetColor(color);
      tabs(b);
      ShowOver(b, cell);
      PostPending(b, pending);
      break;
    }
    case edCheckBox: {
      TGridCheckBox& c = *e.CheckBox;
      c.SetCaption(text);
      // The box starts unchecked whatever the cell holds; the cell's text becomes the caption.
      c.SetState(TCheckBoxState::cbUnchecked);
      ShowOver(c, cell);
      break;
    }
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit: {
      TGridDatePicker& d = *e.DatePicker;
      const bool time = FEditorType == edTimeEdit;
      d.Kind = time ? dtkTime : dtkDate;
      d.DateMode = FEditorType == edDateEditUpDown ? dmUpDown : dmComboBox;
      d.SetDateTime(DateOfText(text, time));
      d.SetColor(color);
      // These two values are what HideEditorControlValue compares with, so they must be read back
      // from the picker after it is filled and before it gets any key.
      e.OpenedDateTime = d.GetDateTime();
      e.OpenedChecked = d.GetChecked();
      // The control is reused for every date cell, so an Escape from an earlier edit must not
      // suppress storing this one.
      d.SetCancelled(false);
      tabs(d);
      ShowOver(d, cell);
      if (!time && FMouseActions->DirectDateDrop) {
        // F4 opens the calendar. It is not among the keys that end editing, so KeyDown passes it
        // to the base picker.
        uint16_t f4 = VK_F4;
        d.KeyDown(f4, TShiftState{});
      }
      break;
    }
    case edButton: {
      TGridButton& b = *e.Button;
      b.SetCaption(text);
      ShowOver(b, TRect(cell.Left - 1, cell.Top - 1, cell.Right + 1, cell.Bottom + 1));
      break;
    }
    case edRichEdit: {
      TGridRichEdit& re = *e.RichEditor;
      re.SetBorder(false);
      re.HideSelection = false;
      LoadRichText(real, ARow, re);
      // With everything selected, a pending character replaces the whole text.
      re.SelectAll();
      re.SetMargin(2);
      re.SetColor(color);
      ShowOver(re, cell);
      PostPending(re, pending);
      break;
    }
    case edUniEdit: {
      TGridUniEdit& u = *e.UniEdit;
      u.SetColor(color);
      u.SetFont(GetFont());
      u.SetTextWide(GetCellTextWide(real, ARow));
      tabs(u);
      // The edit is inset to the cell's margins. For a cell 100 wide starting at 0 with a margin
      // of 2, the left edge is 4 and the right edge 98.
      ShowOver(u, TRect(cell.Left + FCellMarginX + 2, cell.Top + FCellMarginY + 2,
                        cell.Left + FCellMarginX + 2 + cell.Width() - 2 * FCellMarginX - 2,
                        cell.Top + FCellMarginY + 2 + cell.Height() - 2 * FCellMarginY - 2));
      PostPending(u, pending);
      break;
    }
    case edCustom: ShowEditLink(ACol, ARow, cell, color, text, pending); break;
    default: break;
  }
}

void TGridView::HideEditorControlValue(int ACol, int ARow) {
  if (!FEditorControls) return;
  TGridEditorControls& e = *FEditorControls;
  const int real = RealColIndex(ACol);
  TControl* shown = nullptr;
  switch (FEditorType) {
    case edSpinEdit:
    case edTimeSpinEdit:
    case edFloatSpinEdit:
    case edDateSpinEdit: {
      TGridSpin& s = *e.Spin;
      // The value is stored within the spin's limits, as the control applies them on leaving.
      s.ApplyExitLimits();
      // A date or time the person left as it opened keeps the cell's text (which may be no date).
      const bool dateOrTime = FEditorType == edDateSpinEdit || FEditorType == edTimeSpinEdit;
      const bool unchanged = dateOrTime && s.GetText() == e.OpenedText;
      // A float is stored even if unchanged. An unchanged date fails both remaining tests and is
      // not stored; a time that was changed is stored as text.
      if (FEditorType == edFloatSpinEdit) SetCellFloat(real, ARow, s.GetFloatValue());
      else if (FEditorType == edDateSpinEdit && !unchanged) SetCellDate(real, ARow, s.GetDateValue());
      else if (!unchanged) StoreEditedText(real, ARow, s.GetText());
      shown = &s;
      break;
    }
    case edComboEdit:
    case edComboList:
      // Unlike the other cases, the combo's text is stored only while the editor is in use.
      if (FEditorInUse) StoreEditedText(real, ARow, e.Combo->GetText());
      shown = e.Combo;
      break;
    case edUniComboEdit:
    case edUniComboList:
      SetCellTextWide(real, ARow, e.UniCombo->GetTextWide());
      shown = e.UniCombo;
      break;
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
      StoreEditedText(real, ARow, e.EditBtn->GetText());
      shown = e.EditBtn;
      break;
    case edUnitEditBtn:
      StoreEditedText(real, ARow, e.UnitEditBtn->GetText() + e.UnitEditBtn->GetUnitID());
      shown = e.UnitEditBtn;
      break;
    // The check box and the button write nothing to the cell here; they are only hidden.
    case edCheckBox: shown = e.CheckBox; break;
    case edButton: shown = e.Button; break;
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit: {
      TGridDatePicker& d = *e.DatePicker;
      // Only a value the person changed is stored: opening and leaving a cell keeps its text.
      if (!d.Cancelled() && (d.GetDateTime() != e.OpenedDateTime || d.GetChecked() != e.OpenedChecked)) {
        // A date picker with a cleared check box stores empty text; without the check box the date
        // itself is stored.
        if (FEditorType == edTimeEdit) StoreEditedText(real, ARow, SysUtils::TimeToStr(d.GetTime()));
        else StoreEditedText(real, ARow, !d.ShowCheckbox || d.GetChecked() ? SysUtils::DateToStr(d.GetDate()) : std::string());
      }
      shown = &d;
      break;
    }
    case edRichEdit:
      StoreEditedText(real, ARow, GetRichText(*e.RichEditor));
      shown = e.RichEditor;
      break;
    case edUniEdit:
      SetCellTextWide(real, ARow, e.UniEdit->GetTextWide());
      shown = e.UniEdit;
      break;
    // The link hides its own control and removes its key hook, so shown stays null and the steps
    // below are skipped.
    case edCustom: HideEditLink(real, ARow); break;
    default: break;
  }
  if (shown) {
    // Undoes the Tab hook set by ShowEditorControl; the next showing sets it again.
    if (auto* w = dynamic_cast<TWinControl*>(shown)) KeyHook::Remove(*w);
    shown->SetEnabled(false);
    shown->SetVisible(false);
  }
  // Comes after storing and hiding, so the cell is drawn with its new text.
  RepaintCell(ACol, ARow);
}

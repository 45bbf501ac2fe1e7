// The grid's dedicated editor controls, driven through their key handlers:
// where each opens, what it stores (through OnCellValidate), the keys that
// end editing, look-up, wheel, character rules, the owner's editor link and
// rich-text cells.

#include "grid/tests/GridFixture.h"
#include "grid/GridViewEditors.h"
#include "platform/ui/KeyHook.h"
#include "platform/ui/RichText.h"

#include <QThread>

#include <cmath>

namespace GridEditorControlTests {

namespace {

// Overrides just the date and long time patterns of the invariant settings, so the cell texts
// below read the same under any system locale: "10/05/2024" is 10 May, and stepping its day gives
// "11/05/2024".
TFormatSettings DayMonthYear() {
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.ShortDateFormat = "dd/mm/yyyy";
  fs.LongTimeFormat = "hh:nn:ss";
  return fs;
}

}  // namespace

// Base of the tests here. A test calls Open, which stores the wanted editor type and sends F2; the
// grid then asks for the type through OnGetEditorType and gets the stored one. Since the handler
// ignores column and row, the type holds for the whole grid until the next Open.
class GridEditorTest : public GridFixture<> {
 protected:
  GridEditorTest() : fs(DayMonthYear()) {
    EditableCells();
    grid->OnGetEditorType = [this](TObject*, int, int, TEditorType& E) { E = type; };
    // The hook is static while the lambda captures this fixture, so the destructor has to clear
    // it. Otherwise a beep after the test would count into a destroyed object.
    GridView::BeepHook = [this] { ++beeps; };
  }
  ~GridEditorTest() override { GridView::BeepHook = nullptr; }

  // Opens the editor of the cell (F2 in the grid).
  void Open(int C, int R, TEditorType T) {
    // The type is stored before the cell moves and F2 arrives, so whichever step makes the grid
    // ask for an editor type gets the new one.
    type = T;
    grid->SetCol(C);
    grid->SetRow(R);
    uint16_t f2 = VK_F2;
    grid->KeyDown(f2, TShiftState{});
  }
  // K is a copy, so a change the handler makes to the key stays unseen by the caller.
  static void Key(TWinControl& W, uint16_t K, TShiftState S = {}) { W.KeyDown(K, S); }
  const TGridEditorControls& E() { return grid->EditorControls(); }
  // The area an editor is expected to fill: the cell without its last pixel column and row. A cell
  // of (64, 20, 128, 40) gives (64, 20, 127, 39).
  TRect EditorRect(int C, int R) {
    const TRect r = grid->CellRect(C, R);
    return TRect(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
  }

  // Kept as a member so that the scope spans the whole test body instead of ending with the
  // constructor.
  TFormatSettingsScope fs;
  TEditorType type = edNormal;
  int beeps = 0;
};

TEST_F(GridEditorTest, EachEditorOpensOverItsCell) {
  struct Case {
    TEditorType Type;
    // Returns the common base TControl, which lets one loop check controls of different classes.
    // It is called after Open, with the grid's current set of controls.
    std::function<TControl*(const TGridEditorControls&)> Control;
    int Grow;  // pixels the control reaches beyond the cell on each side
  };
  const Case cases[] = {
      {edSpinEdit, [](auto& e) { return e.Spin; }, 0},
      {edEditBtn, [](auto& e) { return e.EditBtn; }, 0},
      {edUnitEditBtn, [](auto& e) { return e.UnitEditBtn; }, 0},
      {edCheckBox, [](auto& e) { return e.CheckBox; }, 0},
      {edDateEdit, [](auto& e) { return e.DatePicker; }, 0},
      {edButton, [](auto& e) { return e.Button; }, 1},
      {edRichEdit, [](auto& e) { return e.RichEditor; }, 0},
  };
  for (const Case& c : cases) {
    Open(2, 2, c.Type);
    TControl* ctl = c.Control(E());
    ASSERT_TRUE(ctl->GetVisible()) << int(c.Type);
    EXPECT_TRUE(ctl->GetEnabled());
    EXPECT_TRUE(grid->EditorControlShowing());
    const TRect want = EditorRect(2, 2);
    // With Grow 1, an editor area of (10, 10, 50, 30) becomes (9, 9, 51, 31); with Grow 0 the
    // control matches the area exactly.
    EXPECT_EQ(ctl->GetBoundsRect(),
              TRect(want.Left - c.Grow, want.Top - c.Grow, want.Right + c.Grow, want.Bottom + c.Grow))
        << int(c.Type);
    // All cases share cell (2, 2), so each editor has to be gone before the next opens. Closing
    // must reset visibility, enabling and the grid's own showing state together.
    grid->HideEditorControl();
    EXPECT_FALSE(ctl->GetVisible());
    EXPECT_FALSE(ctl->GetEnabled());
    EXPECT_FALSE(grid->EditorControlShowing());
  }
}

TEST_F(GridEditorTest, RichEditorSelectionChangesReachTheGridEvent) {
  int changes = 0;
  grid->OnRichEditSelectionChange = [&](TObject* Sender) {
    // The grid reports itself as sender, not the rich editor in which the selection changed.
    EXPECT_EQ(Sender, grid);
    ++changes;
  };
  grid->SetCells(2, 2, "rich text");
  Open(2, 2, edRichEdit);
  TGridRichEdit& re = *E().RichEditor;
  ASSERT_TRUE(re.GetVisible());
  // The cases run in order and build on each other: caret at 3, then selection 3 to 5, then all 9
  // characters. Reordering them would change which acts alter the selection, and with that the
  // expected counts.
  struct TCase {
    const char* Name;
    std::function<void()> Act;
    int Fired;
  } cases[] = {
      {"caret moved", [&] { re.SetSelStart(3); }, 1},
      {"caret to the same place", [&] { re.SetSelStart(3); }, 0},
      {"selection grows", [&] { re.SetSelLength(2); }, 1},
      {"select all", [&] { re.SelectAll(); }, 1},
      {"select all again", [&] { re.SelectAll(); }, 0},
      {"typing moves the caret", [&] {
         // The letter replaces the whole selected text and the selection collapses behind it. That
         // is still expected to raise one event, not one for the deletion and another for the
         // insertion.
         TKeyChar k = u'x';
         re.KeyPress(k);
       }, 1},
  };
  for (const TCase& c : cases) {
    changes = 0;
    c.Act();
    EXPECT_EQ(changes, c.Fired) << c.Name;
  }
  grid->HideEditorControl();
}

TEST_F(GridEditorTest, UnitEditSplitsValueAndUnitAndJoinsThem) {
  grid->SetCells(1, 1, "12.5 mm");
  Open(1, 1, edUnitEditBtn);
  TGridUnitEditBtn& u = *E().UnitEditBtn;
  EXPECT_EQ(u.GetText(), "12.5");
  // The space belongs to the unit, so joining is plain concatenation: "-3,75" and " mm" give
  // "-3,75 mm". Trimming the unit here would lose the space in the cell.
  EXPECT_EQ(u.GetUnitID(), " mm");
  u.SetText("-3,75");
  Key(u, VK_RETURN);
  EXPECT_FALSE(u.GetVisible());
  EXPECT_EQ(grid->GetCells(1, 1), "-3,75 mm");
}

TEST_F(GridEditorTest, ListComboSelectsTheEqualItemElseTheDefault) {
  // List and edit combos share this one control, so the items can be filled before any editor is
  // open.
  E().Combo->Items()->SetText("alpha\nbeta\ngamma");
  struct Case {
    std::string Cell;
    int Default;
    int Index;
  };
  // "beta" is found at index 1 and the default plays no part. "delta" is missing: default -1 falls
  // back to the first item, while default 2 selects "gamma".
  for (const Case& c : {Case{"beta", -1, 1}, Case{"delta", -1, 0}, Case{"delta", 2, 2}}) {
    grid->DefaultComboIndex = c.Default;
    grid->SetCells(1, 1, c.Cell);
    Open(1, 1, edComboList);
    EXPECT_EQ(E().Combo->GetItemIndex(), c.Index) << c.Cell;
    EXPECT_EQ(E().Combo->Style, TComboBoxStyle::csDropDownList);
    // Closes the combo so that the next case opens it afresh with its own cell text and default
    // index.
    Key(*E().Combo, VK_ESCAPE);
    EXPECT_FALSE(E().Combo->GetVisible());
  }
}

TEST_F(GridEditorTest, EnterStoresThroughValidationAndClosesEachTextEditor) {
  std::vector<std::string> validated;
  // The handler records the value and leaves both reference arguments alone, so validation neither
  // alters nor refuses it.
  grid->OnCellValidate = [&](TObject*, int, int, std::string& V, bool&) { validated.push_back(V); };
  struct Case {
    TEditorType Type;
    std::function<void(const TGridEditorControls&)> Edit;
    std::string Stored;
  };
  const Case cases[] = {
      {edSpinEdit, [](auto& e) { e.Spin->SetText("42"); }, "42"},
      {edComboEdit, [](auto& e) { e.Combo->SetText("typed"); }, "typed"},
      {edEditBtn, [](auto& e) { e.EditBtn->SetText("text"); }, "text"},
  };
  // Each case gets its own row, so a value left by an earlier editor cannot make a later check
  // pass.
  int row = 1;
  for (const Case& c : cases) {
    Open(1, row, c.Type);
    c.Edit(E());
    // Enter must go to the control that is open. The casts give the branches of the conditional
    // one common pointer type.
    TWinControl* focused = c.Type == edSpinEdit   ? static_cast<TWinControl*>(E().Spin)
                           : c.Type == edComboEdit ? static_cast<TWinControl*>(E().Combo)
                                                   : static_cast<TWinControl*>(E().EditBtn);
    Key(*focused, VK_RETURN);
    EXPECT_EQ(grid->GetCells(1, row), c.Stored) << int(c.Type);
    // Stops the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(validated.empty());
    EXPECT_EQ(validated.back(), c.Stored);
    EXPECT_FALSE(focused->GetVisible());
    ++row;
  }
}

TEST_F(GridEditorTest, RefusedValueKeepsTheSpinOpenWithTheCellText) {
  grid->SetCells(1, 1, "5");
  // Refuses every value, so Enter can neither store nor close. The editor drops "77" for the
  // cell's "5" and puts the caret at position 1, behind that single character.
  grid->OnCellValidate = [](TObject*, int, int, std::string&, bool& Valid) { Valid = false; };
  Open(1, 1, edSpinEdit);
  TGridSpin& s = *E().Spin;
  s.SetText("77");
  Key(s, VK_RETURN);
  EXPECT_TRUE(s.GetVisible());
  EXPECT_EQ(s.GetText(), "5");
  EXPECT_EQ(s.GetSelStart(), 1);
  EXPECT_EQ(grid->GetCells(1, 1), "5");
}

TEST_F(GridEditorTest, SpinKeysAndLimits) {
  // Pairs of the value after the step and its direction, in the order the events arrive.
  std::vector<std::pair<int, bool>> clicks;
  grid->OnSpinClick = [&](TObject* S, int, int, int V, bool Up) {
    EXPECT_EQ(S, grid);
    clicks.emplace_back(V, Up);
  };
  grid->SetCells(1, 1, "99");
  Open(1, 1, edSpinEdit);
  TGridSpin& s = *E().Spin;
  Key(s, VK_PRIOR);  // 99 + 1 does not exceed 100
  EXPECT_EQ(s.GetText(), "100");
  Key(s, VK_PRIOR);  // 100 + 1 would
  EXPECT_EQ(s.GetText(), "100");
  Key(s, VK_END);
  EXPECT_EQ(s.GetText(), "0");
  Key(s, VK_HOME);
  EXPECT_EQ(s.GetText(), "100");
  Key(s, VK_DOWN);
  EXPECT_EQ(s.GetText(), "99");
  // The second Page Up reports 100 again although the value did not change: the event follows the
  // key, not a change. End counts as a step down and Home as a step up.
  const std::vector<std::pair<int, bool>> want = {{100, true}, {100, true}, {0, false}, {100, true}, {99, false}};
  EXPECT_EQ(clicks, want);
  EXPECT_TRUE(s.GetVisible());  // none of these ends editing
}

TEST_F(GridEditorTest, SpinStoresItsValueWithinItsLimits) {
  // 150 typed into a spin of 0..100 reaches the cell as 100, the value the spin shows after leaving.
  Open(1, 1, edSpinEdit);
  E().Spin->SetText("150");
  // Hiding the editor stores its value too, so the limits must hold on this path as well as on
  // Enter.
  grid->HideEditorControl();
  EXPECT_EQ(grid->GetCells(1, 1), "100");
}

TEST_F(GridEditorTest, DateEditorLeavesACellWithoutDateAlone) {
  // Opening and hiding without an edit must not replace text that is no date or time, whichever of
  // these five editors shows it.
  for (TEditorType t : {edDateEdit, edTimeEdit, edDateEditUpDown, edDateSpinEdit, edTimeSpinEdit}) {
    grid->SetCells(1, 1, "n/a");
    Open(1, 1, t);
    grid->HideEditorControl();
    EXPECT_EQ(grid->GetCells(1, 1), "n/a") << int(t);
  }
  grid->SetCells(1, 1, "10/05/2024");
  Open(1, 1, edDateEdit);
  Key(*E().DatePicker, VK_UP);  // the day field
  grid->HideEditorControl();
  EXPECT_EQ(grid->GetCells(1, 1), "11/05/2024");
  grid->SetCells(1, 2, "08:30:00");
  Open(1, 2, edTimeEdit);
  // The hour is the active field right after opening, so Down turns 08:30:00 into 07:30:00. Enter
  // stores that, and the spin below starts from it.
  Key(*E().DatePicker, VK_DOWN);
  Key(*E().DatePicker, VK_RETURN);
  EXPECT_EQ(grid->GetCells(1, 2), "07:30:00");
  Open(1, 2, edTimeSpinEdit);
  // Position 4 in "07:30:00" lies between the 3 and the 0 of the minutes, so Up gives 31 and
  // leaves the hour alone.
  E().Spin->SetSelStart(4);  // the minutes
  Key(*E().Spin, VK_UP);
  grid->HideEditorControl();
  EXPECT_EQ(grid->GetCells(1, 2), "07:31:00");
}

TEST_F(GridEditorTest, EscapeInTheDatePickerShowsTheCellOrToday) {
  grid->SetCells(1, 1, "no date");
  Open(1, 1, edDateEdit);
  TGridDatePicker& d = *E().DatePicker;
  // A date far in the past, so the checks below can pass only if ResetFromCell really replaced it.
  d.SetDateTime(SysUtils::EncodeDate(2001, 1, 1));
  // Two clock readings bracket the reset, as the exact moment it uses cannot be known. The cell
  // holds no date, so the picker has to fall back to the current time.
  const TDateTime before = SysUtils::Now();
  d.ResetFromCell();
  EXPECT_GE(d.GetDateTime(), before);
  EXPECT_LE(d.GetDateTime(), SysUtils::Now());
  // However long the person waits, Escape leaves a cell without a date as it was.
  QThread::msleep(5);
  Key(d, VK_ESCAPE);
  EXPECT_FALSE(d.GetVisible());
  EXPECT_EQ(grid->GetCells(1, 1), "no date");
}

// From column 2, Tab must close the editor and move to column 3, and Shift+Tab must move to column
// 1. The goTabs option is switched on first.
TEST_F(GridEditorTest, TabAndShiftTabMoveWithGoTabs) {
  grid->SetOptions(grid->GetOptions() + goTabs);
  struct Case {
    TEditorType Type;
    std::function<TWinControl*(const TGridEditorControls&)> Control;
  };
  const Case cases[] = {
      {edSpinEdit, [](auto& e) { return e.Spin; }},     {edComboEdit, [](auto& e) { return e.Combo; }},
      {edUniEdit, [](auto& e) { return e.UniEdit; }},   {edEditBtn, [](auto& e) { return e.EditBtn; }},
      {edDateEdit, [](auto& e) { return e.DatePicker; }},
  };
  for (const Case& c : cases) {
    Open(2, 2, c.Type);
    TWinControl* w = c.Control(E());
    // Asked while the editor is open, since this concerns whether Tab gets to the control at all;
    // the key sent below goes straight to its handler.
    EXPECT_TRUE(KeyHook::TabReaches(*w)) << int(c.Type);
    Key(*w, VK_TAB);
    EXPECT_FALSE(w->GetVisible());
    EXPECT_EQ(grid->GetCol(), 3) << int(c.Type);
    // Tab left the current cell in column 3, so Open returns to column 2 before the other
    // direction is tried.
    Open(2, 2, c.Type);
    Key(*c.Control(E()), VK_TAB, TShiftState{TShiftStateItem::ssShift});
    EXPECT_EQ(grid->GetCol(), 1) << int(c.Type);
  }
}

TEST_F(GridEditorTest, LeftLeavesAListComboButMovesTheCaretInAnEditCombo) {
  E().Combo->Items()->SetText("alpha\nbeta");
  grid->SetCells(2, 2, "beta");
  Open(2, 2, edComboList);
  // In a list combo Left ends editing and moves from column 2 to 1.
  Key(*E().Combo, VK_LEFT);
  EXPECT_FALSE(E().Combo->GetVisible());
  EXPECT_EQ(grid->GetCol(), 1);
  Open(2, 2, edComboEdit);
  TGridCombo& c = *E().Combo;
  // Position 4 is the end of "beta", which leaves room for the caret to go left to 3. The key is
  // used up inside the text, so the column stays 2.
  c.SetSelStart(4);
  Key(c, VK_LEFT);
  EXPECT_TRUE(c.GetVisible());
  EXPECT_EQ(c.GetSelStart(), 3);
  EXPECT_EQ(grid->GetCol(), 2);
}

TEST_F(GridEditorTest, LookupCompletesTheTypedPrefix) {
  grid->Lookup = true;
  E().Combo->Items()->SetText("Alpha\nBeta");
  Open(1, 1, edComboEdit);
  TGridCombo& c = *E().Combo;
  c.SetText("");
  // Sends a whole keystroke, as completion belongs to the release and a press alone would not show
  // it. The code is reloaded before KeyUp because KeyDown may have changed it. This local name
  // hides the fixture's member of the same name.
  auto type = [&](TKeyChar Ch, uint16_t Vk) {
    uint16_t k = Vk;
    c.KeyDown(k, TShiftState{});
    TKeyChar ch = Ch;
    c.KeyPress(ch);
    k = Vk;
    c.KeyUp(k, TShiftState{});
  };
  type(u'a', 'A');
  // The second letter replaces the tail completed after the first. "al" is then completed with
  // "pha", which is selected: start 2, length 3.
  type(u'l', 'L');
  EXPECT_EQ(c.GetText(), "alpha");  // the typed case is kept
  EXPECT_EQ(c.GetSelStart(), 2);
  EXPECT_EQ(c.GetSelLength(), 3);
  EXPECT_EQ(c.GetItemIndex(), 0);
  type(8, VK_BACK);  // deletes the completed tail; no completion on this release
  EXPECT_EQ(c.GetText(), "al");
  grid->GetLookupItems()->SetText("alpine");
  c.SetText("alp");
  // Puts the caret behind "alp" so that the next letter is appended. "alpi" starts neither "Alpha"
  // nor "Beta", so the match must come from the grid's list.
  c.SetSelStart(3);
  type(u'i', 'I');
  EXPECT_EQ(c.GetText(), "alpine");  // from the grid's look-up list, no item selected
}

TEST_F(GridEditorTest, WheelDownOnTheLastItemKeepsIt) {
  E().Combo->Items()->SetText("a\nb\nc");
  std::vector<int> changes;
  grid->OnComboChange = [&](TObject* S, int, int, int I, const std::string&) {
    // Here the sender is the combo itself, unlike the spin and rich-text selection events, which
    // pass the grid.
    EXPECT_EQ(S, E().Combo);
    changes.push_back(I);
  };
  grid->SetCells(1, 1, "b");
  Open(1, 1, edComboList);
  TGridCombo& c = *E().Combo;
  // Each call turns the wheel by one notch. Starting at index 1, the first moves to 2 and the
  // second has nowhere to go, yet it still returns true and still raises the event. That is why 2
  // appears twice in the recorded list.
  EXPECT_TRUE(c.DoMouseWheel(TShiftState{}, -120, TPoint{0, 0}));
  EXPECT_TRUE(c.DoMouseWheel(TShiftState{}, -120, TPoint{0, 0}));
  EXPECT_EQ(c.GetItemIndex(), 2);
  EXPECT_TRUE(c.DoMouseWheel(TShiftState{}, 120, TPoint{0, 0}));
  EXPECT_EQ(c.GetItemIndex(), 1);
  EXPECT_EQ(changes, (std::vector<int>{2, 2, 1}));
}

TEST_F(GridEditorTest, NumericEditButtonMinusRules) {
  Open(1, 1, edNumericEditBtn);
  TGridEditBtn& b = *E().EditBtn;
  b.SetText("");
  // The leading minus and the 5 are accepted. The second minus and the x are refused with a beep
  // each, leaving "-5" and two beeps.
  for (TKeyChar ch : {u'-', u'5', u'-', u'x'}) {
    TKeyChar k = ch;
    b.KeyPress(k);
  }
  EXPECT_EQ(b.GetText(), "-5");
  EXPECT_EQ(beeps, 2);
  b.SetText("7");
  b.SetSelStart(1);
  TKeyChar minus = u'-';
  b.KeyPress(minus);  // a minus after the first character
  EXPECT_EQ(b.GetText(), "7");
  EXPECT_EQ(beeps, 3);
  int clicks = 0;
  // S is passed by reference: what the handler writes becomes the editor's text, and all 3
  // characters end up selected.
  grid->OnEllipsClick = [&](TObject*, int, int, std::string& S) {
    ++clicks;
    S = "123";
  };
  Key(b, VK_F4);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(b.GetText(), "123");
  EXPECT_EQ(b.GetSelLength(), 3);
}

TEST_F(GridEditorTest, CheckBoxTogglesWithoutWritingTheCell) {
  grid->SetCells(1, 1, "caption");
  Open(1, 1, edCheckBox);
  // The cell text serves as the caption, and the checked state lives in the control alone. Leaving
  // with Down therefore moves to row 2 with the cell still holding "caption".
  TGridCheckBox& c = *E().CheckBox;
  EXPECT_EQ(c.GetCaption(), "caption");
  EXPECT_FALSE(c.GetChecked());
  TKeyChar space = u' ';
  c.KeyPress(space);
  EXPECT_TRUE(c.GetChecked());
  Key(c, VK_DOWN);
  EXPECT_FALSE(c.GetVisible());
  EXPECT_EQ(grid->GetRow(), 2);
  EXPECT_EQ(grid->GetCells(1, 1), "caption");
}

TEST_F(GridEditorTest, ButtonCaptionComesFromTheEllipsisEvent) {
  grid->SetCells(1, 1, "press");
  // S arrives holding the current caption, so appending to it turns "press" into "pressed".
  grid->OnEllipsClick = [](TObject*, int, int, std::string& S) { S += "ed"; };
  Open(1, 1, edButton);
  TGridButton& b = *E().Button;
  EXPECT_EQ(b.GetCaption(), "press");
  // The release is enough to raise the event; no press is sent before it.
  b.MouseUp(TMouseButton::mbLeft, TShiftState{}, 2, 2);
  EXPECT_EQ(b.GetCaption(), "pressed");
  uint16_t esc = VK_ESCAPE;
  b.KeyDown(esc, TShiftState{});
  EXPECT_FALSE(b.GetVisible());
  EXPECT_EQ(grid->GetCells(1, 1), "press");
}

TEST_F(GridEditorTest, WideEditorsStoreWideCellText) {
  // These characters lie outside Latin text, so the checks go through the wide accessors on both
  // the cell and the editor.
  grid->SetCellTextWide(1, 1, u"\u4e2d\u6587");
  Open(1, 1, edUniEdit);
  TGridUniEdit& u = *E().UniEdit;
  EXPECT_EQ(u.GetTextWide(), u"\u4e2d\u6587");
  u.SetTextWide(u"\u00e9t\u00e9 \u20ac");
  Key(u, VK_RETURN);
  EXPECT_EQ(grid->GetCellTextWide(1, 1), u"\u00e9t\u00e9 \u20ac");
  E().UniCombo->UniItems()->SetText(u"\u03b1\n\u03b2");
  grid->SetCellTextWide(1, 2, u"\u03b2");
  Open(1, 2, edUniComboList);
  EXPECT_EQ(E().UniCombo->GetItemIndex(), 1);
  // Goes from index 1 to 0 and keeps the editor open instead of moving to the row above. Enter
  // then stores the first item.
  Key(*E().UniCombo, VK_UP);  // moves in the list
  Key(*E().UniCombo, VK_RETURN);
  EXPECT_EQ(grid->GetCellTextWide(1, 2), u"\u03b1");
}

// ---------------------------------------------------------------- rich text

TEST_F(GridEditorTest, RichEditorStoresRtf) {
  // The cell holds the markup while the editor shows the text: "bold" is 4 characters and " plain"
  // 6, which makes the 10 selected ones below.
  grid->SetCells(1, 1, "{\\rtf1 {\\b bold} plain}");
  Open(1, 1, edRichEdit);
  TGridRichEdit& r = *E().RichEditor;
  EXPECT_EQ(r.GetText(), "bold plain");
  EXPECT_EQ(r.GetSelLength(), 10);  // all selected
  TKeyChar x = u'X';
  r.KeyPress(x);
  grid->HideEditorControl();
  const std::string cell = grid->GetCells(1, 1);
  ASSERT_TRUE(RichText::IsRtf(cell));
  EXPECT_EQ(grid->RichTextToPlain(cell), "X");
  TRichRuns runs;
  RichText::Read(cell, runs);
  // Must stop the test on failure, because runs[0] is read next.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].Format.Bold);  // typed over a selection starting in bold text
  EXPECT_EQ(grid->StripTags(cell), "X");
}

TEST_F(GridEditorTest, RichTextCellIsPaintedBoldAndColoured) {
  // Makes room for the three wide letters, so that clipping does not distort the ink counts
  // compared below.
  grid->SetColWidths(1, 120);
  grid->SetCells(1, 1, "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf1\\b WWW}");
  grid->SetCells(1, 2, "{\\rtf1 WWW}");
  grid->SetCol(3);  // the selection shows all rich text in the selection text colour
  grid->SetRow(3);
  TBitmap bmp;
  grid->PaintTo(bmp);
  // Counts the pixels of one cell in column 1 that match the colour exactly. Right and bottom are
  // exclusive, so neighbouring cells do not add to it.
  auto count = [&](int Row, TColor C) {
    const TRect r = grid->CellRect(1, Row);
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += bmp.GetCanvas()->GetPixel(x, y) == C;
    return n;
  };
  // A loose lower bound: it shows that red letters were drawn without depending on the exact glyph
  // shapes.
  EXPECT_GT(count(1, RGB(255, 0, 0)), 20);
  EXPECT_EQ(count(2, RGB(255, 0, 0)), 0);
  // Bold ink covers more pixels than the same letters drawn plain.
  const int boldInk = count(1, RGB(255, 0, 0));
  int plainInk = 0;
  {
    const TRect r = grid->CellRect(1, 2);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        const TColor c = bmp.GetCanvas()->GetPixel(x, y);
        // This cell sets no colour, so its letters are counted as black. Blended edge pixels match
        // neither colour test, so both counts take full-colour pixels alone.
        plainInk += c == clBlack || c == 0;
      }
  }
  EXPECT_GT(boldInk, plainInk);
}

// ---------------------------------------------------------------- the owner's editor link

namespace {

// A small editor link around a plain edit control. It supplies the control, its value and its
// creation, while opening, key handling and storing are left to TEditLink.
class TTestLink : public TEditLink {
 public:
  explicit TTestLink(TComponent* AOwner) : TEditLink(AOwner) {}
  TWinControl* EditorControl() override { return Edit; }
  void CreateEditorControl(TWinControl* AParent) override {
    // May be called more than once: the edit is created and wired the first time, while the parent
    // is set on each call.
    if (!Edit) {
      Edit = Create<TCustomEdit>(AParent);
      // Hands the edit's keys to the link's KeyFilter. Without this the link would not hear of the
      // Escape and Down keys that the tests send to the edit.
      Edit->OnKeyDown = [this](TObject* S, uint16_t& K, TShiftState Sh) { KeyFilter(S, K, Sh); };
    }
    Edit->SetParent(AParent);
    Parent = AParent;
  }
  // Needs CreateEditorControl to have run, as Edit is null until then; the same holds for
  // PutEditorValue.
  std::string EditorValue() override { return Edit->GetText(); }
  void PutEditorValue(const std::string& Text) override { Edit->SetText(Text); }
  TCustomEdit* Edit = nullptr;
  // Remembers the last host, which lets the tests tell editing in place (the grid) from a popup
  // (its form).
  TWinControl* Parent = nullptr;
};

}  // namespace

TEST_F(GridEditorTest, CustomEditorInPlace) {
  auto* link = Create<TTestLink>(form);
  grid->SetEditLink(link);
  int props = 0;
  grid->OnGetEditorProp = [&](TObject*, int, int, TEditLink* L) {
    EXPECT_EQ(L, link);
    ++props;
  };
  grid->SetCells(1, 1, "start");
  Open(1, 1, edCustom);
  ASSERT_TRUE(link->Edit);
  EXPECT_EQ(link->Parent, grid);
  // One opening asks for the editor's properties exactly once.
  EXPECT_EQ(props, 1);
  EXPECT_EQ(link->Edit->GetText(), "start");
  const TRect cell = EditorRect(1, 1);
  EXPECT_EQ(link->Edit->GetLeft(), cell.Left);
  // The width loses the grid line on top of the pixel that EditorRect already takes off.
  EXPECT_EQ(link->Edit->GetWidth(), cell.Width() - grid->GetGridLineWidth());
  // The option is switched on while the editor is open and has to count at once. After closing,
  // Tab must no longer reach the control.
  grid->SetOptions(grid->GetOptions() + goTabs);
  EXPECT_TRUE(KeyHook::TabReaches(*link->Edit));
  // Escape restores the text from before the edit and closes.
  link->Edit->SetText("changed");
  Key(*link->Edit, VK_ESCAPE);
  EXPECT_EQ(grid->GetCells(1, 1), "start");
  EXPECT_FALSE(link->Edit->GetVisible());
  EXPECT_FALSE(KeyHook::TabReaches(*link->Edit));
  // Down stores and moves on unless the control wants it.
  Open(1, 1, edCustom);
  link->Edit->SetText("stored");
  // With this set, Down stays with the control: the editor remains open in row 1. Once it is
  // cleared, the same key stores "stored", closes the editor and moves to row 2.
  link->WantKeyUpDown = true;
  uint16_t down = VK_DOWN;
  link->Edit->KeyDown(down, TShiftState{});
  EXPECT_TRUE(link->Edit->GetVisible());
  EXPECT_EQ(grid->GetRow(), 1);
  link->WantKeyUpDown = false;
  Key(*link->Edit, VK_DOWN);
  EXPECT_EQ(grid->GetCells(1, 1), "stored");
  EXPECT_EQ(grid->GetRow(), 2);
  EXPECT_FALSE(link->Edit->GetVisible());
}

TEST_F(GridEditorTest, CustomEditorAsPopup) {
  auto* link = Create<TTestLink>(form);
  // Style and size are set before Open, since the popup is built while the editor opens.
  link->EditStyle = esPopup;
  link->PopupWidth = 150;
  link->PopupHeight = 60;
  grid->SetEditLink(link);
  grid->SetCells(2, 2, "pop");
  Open(2, 2, edCustom);
  TForm* popup = link->PopupForm();
  ASSERT_TRUE(popup);
  EXPECT_EQ(link->Parent, popup);
  EXPECT_EQ(popup->GetBorderStyle(), TFormBorderStyle::bsNone);
  EXPECT_EQ(popup->GetFormStyle(), TFormStyle::fsStayOnTop);
  // A form is placed in screen coordinates, so the cell's corner has to be converted before the
  // two can be compared.
  const TPoint at = grid->ClientToScreen(TPoint(grid->CellRect(2, 2).Left, grid->CellRect(2, 2).Top));
  EXPECT_EQ(TPoint(popup->GetLeft(), popup->GetTop()), at);
  EXPECT_EQ(link->Edit->GetWidth(), 150 - grid->GetGridLineWidth());
  link->Edit->SetText("edited");
  // Called directly to stand for the focus leaving the edit. It stores the text and gives up the
  // popup, so PopupForm returns null and the earlier popup pointer must not be used again.
  link->ControlExit(link->Edit);
  EXPECT_EQ(grid->GetCells(2, 2), "edited");
  EXPECT_FALSE(link->PopupForm());
}

TEST_F(GridEditorTest, RichTextCellSizeIsWhatItsContentAsks) {
  grid->SetCells(1, 1, "{\\rtf1\\fs48 WWWW\\par W}");
  grid->SetCells(2, 1, "WWWW");
  const TSize rich = grid->CellTextSize(1, 1, false), plain = grid->CellTextSize(2, 1, false);
  // 24-point letters against the grid's 8-point font: about three times as wide, two lines high.
  EXPECT_GT(rich.cx, 2 * plain.cx);
  // Three times the letter height on two lines would be about six times the plain height; asking
  // for four leaves slack for font metrics.
  EXPECT_GT(rich.cy, 4 * (plain.cy - 4));
  // The paragraph mark in the markup comes out as a CR LF pair in the stripped text.
  EXPECT_EQ(grid->GetStrippedText(1, 1), "WWWW\r\nW");
}

TEST_F(GridEditorTest, SpinStepsFireTheEventOfTheirType) {
  // Each entry holds the event's kind, value and direction, so one comparison at the end also
  // shows that no step raised a second event or one of another type.
  std::vector<std::string> fired;
  grid->OnSpinClick = [&](TObject*, int, int, int V, bool Up) { fired.push_back("int " + std::to_string(V) + (Up ? "+" : "-")); };
  grid->OnFloatSpinClick = [&](TObject*, int, int, double V, bool Up) {
    // Scaled and rounded to compare as a whole number: 2.5 less 0.5 is 2.0, recorded as 20.
    fired.push_back("float " + std::to_string(std::lround(V * 10)) + (Up ? "+" : "-"));
  };
  grid->OnDateSpinClick = [&](TObject*, int, int, TDateTime V, bool Up) {
    int y, m, d;
    SysUtils::DecodeDate(V, y, m, d);
    fired.push_back("date " + std::to_string(d) + (Up ? "+" : "-"));
  };
  grid->OnTimeSpinClick = [&](TObject*, int, int, TDateTime V, bool Up) {
    // A TDateTime counts in days, so 07:00 is 7/24 and multiplying by 24 gives 7. Rounding absorbs
    // the floating-point error.
    fired.push_back("time " + std::to_string(std::lround(V * 24)) + (Up ? "+" : "-"));
  };
  grid->SetCells(1, 1, "7");
  grid->SetCells(1, 2, "2.5");
  grid->SetCells(1, 3, "10/05/2024");
  grid->SetCells(1, 4, "08:00:00");
  Open(1, 1, edSpinEdit);
  Key(*E().Spin, VK_UP);
  grid->HideEditorControl();
  Open(1, 2, edFloatSpinEdit);
  // Set after opening and put back to 0 afterwards, because the same spin control serves the date
  // and time cases that follow.
  E().Spin->IncrementFloat = 0.5;
  E().Spin->Button()->DownButton()->MouseDown(TMouseButton::mbLeft, TShiftState{}, 1, 1);
  E().Spin->Button()->DownButton()->MouseUp(TMouseButton::mbLeft, TShiftState{}, 1, 1);
  E().Spin->IncrementFloat = 0;
  grid->HideEditorControl();
  Open(1, 3, edDateSpinEdit);
  // Position 0 lies in the day under the dd/mm/yyyy pattern, so Up gives 11/05/2024. In the time
  // spin further down the same position lies in the hour.
  E().Spin->SetSelStart(0);
  Key(*E().Spin, VK_UP);
  grid->HideEditorControl();
  Open(1, 4, edTimeSpinEdit);
  E().Spin->SetSelStart(0);
  Key(*E().Spin, VK_DOWN);
  grid->HideEditorControl();
  const std::vector<std::string> want = {"int 8+", "float 20-", "date 11+", "time 7-"};
  EXPECT_EQ(fired, want);
  EXPECT_EQ(grid->GetCells(1, 1), "8");
  EXPECT_EQ(grid->GetCells(1, 3), "11/05/2024");
}

TEST_F(GridEditorTest, SelectedRichTextTakesTheSelectionTextColourUnlessKept) {
  grid->SetColWidths(1, 120);
  grid->SetCells(1, 1, "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf1\\b WWW}");
  grid->SetCol(1);
  grid->SetRow(1);
  // Paints into a fresh bitmap on each call, so the second count reflects the changed flag and not
  // pixels left from the first.
  auto red = [&] {
    TBitmap bmp;
    grid->PaintTo(bmp);
    const TRect r = grid->CellRect(1, 1);
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += bmp.GetCanvas()->GetPixel(x, y) == RGB(255, 0, 0);
    return n;
  };
  // The cell is the current one, so its red text is drawn in the selection colour and no red pixel
  // remains.
  EXPECT_EQ(red(), 0);
  grid->SelectionRTFKeep = true;
  EXPECT_GT(red(), 20);
}

TEST_F(GridEditorTest, ComboNotificationsCarryTheCurrentCellAlsoWhilePanning) {
  // Gives the grid enough rows for the panning part below to have somewhere to go.
  grid->SetRowCount(40);
  E().Combo->Items()->SetText("a\nb\nc");
  std::vector<std::string> notes;
  grid->OnComboChange = [&](TObject*, int C, int R, int I, const std::string& S) {
    notes.push_back("change " + std::to_string(I) + " " + S + " @" + std::to_string(C) + "," + std::to_string(R));
  };
  grid->OnComboObjectChange = [&](TObject*, int, int, int I, const std::string&, TObject*) {
    notes.push_back("object " + std::to_string(I));
  };
  // The row comes before the column here, the reverse of OnComboChange; swapping them would go
  // unnoticed at cell (1, 1).
  grid->OnComboCloseUp = [&](TObject*, int R, int C) {
    notes.push_back("closeup @" + std::to_string(C) + "," + std::to_string(R));
  };
  Open(1, 1, edComboEdit);
  TGridCombo& c = *E().Combo;
  // A person's pick in the list: the index, then the change notification.
  c.SetItemIndex(2);
  c.Change();
  // Typed text that matches no item is reported with index -1, and no object notification follows
  // it.
  c.SetText("typed");
  c.Change();
  c.CloseUp();
  EXPECT_EQ(notes, (std::vector<std::string>{"change 2 c @1,1", "object 2", "change -1 typed @1,1", "closeup @1,1"}));
  // Panning moves the current cell; a notification then names the cell it moved to.
  notes.clear();
  const TRect r = grid->CellRect(1, 1);
  ASSERT_TRUE(grid->StartPanning(r.Left + 5, r.Top + 5));
  // The pointer is now 35 pixels below where panning began, and this one tick is expected to take
  // the current row from 1 to 2.
  grid->PanTick(TPoint{r.Left + 5, r.Top + 40});
  grid->StopPanning();
  ASSERT_EQ(grid->GetRow(), 2);
  c.SetItemIndex(0);
  c.Change();
  ASSERT_FALSE(notes.empty());
  // The combo was opened at row 1, yet the notification must name row 2: the cell is looked up
  // when the event fires, not remembered from the opening.
  EXPECT_EQ(notes.front(), "change 0 a @1,2");
}

}  // namespace GridEditorControlTests

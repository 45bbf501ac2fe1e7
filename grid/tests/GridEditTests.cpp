// Editing driven through the key handlers: the in-place edit's filters,
// paste and lookup, validation, toggle cells, Enter, Tab and the row keys;
// the update lock; column and row sizing and the view helpers.

#include "grid/tests/GridFixture.h"

#include <functional>
#include "platform/ui/Clipbrd.h"

namespace GridEditTests {

namespace {

// Gives the character that accompanies a key, or 0 for keys such as arrows, F2 or Ctrl+V; Key then
// sends no KeyPress.
TKeyChar CharOf(uint16_t Key) {
  switch (Key) {
    case VK_RETURN: return u'\r';
    case VK_ESCAPE: return 27;
    case VK_TAB: return u'\t';
    case VK_BACK: return 8;
    case VK_SPACE: return u' ';
    default: return 0;
  }
}

}  // namespace

// Drives the grid as a user would, by sending keys to the in-place edit while it is visible and to
// the grid otherwise, and counts beeps to tell refused input from silently dropped input.
class GridEditTest : public GridFixture<> {
 protected:
  GridEditTest() {
    EditableCells();
    GridView::BeepHook = [this] { ++beeps; };
  }
  // The hook is shared by all grids and captures this fixture, so it must be cleared before the
  // fixture goes away.
  ~GridEditTest() override { GridView::BeepHook = nullptr; }

  bool EditorShown() {
    TGridInplaceEdit* e = grid->InplaceEditor();
    return e && e->GetVisible();
  }
  TWinControl* Target() { return EditorShown() ? static_cast<TWinControl*>(grid->InplaceEditor()) : grid; }
  // The marker separates a missing editor from one that is open and empty.
  std::string EditText() { return EditorShown() ? grid->InplaceEditor()->GetText() : std::string("<no editor>"); }
  // A key as the window receives it: key-down, then its character, then key-up.
  void Key(uint16_t K, TShiftState S = {}) {
    // Key-down and its character go to the same control, but the target of the key-up is looked up
    // again, since the key may have opened or closed the editor.
    TWinControl* t = Target();
    // Handlers take the key by reference and may change it; the copies leave K intact for the
    // character and the key-up.
    uint16_t k = K;
    t->KeyDown(k, S);
    if (TKeyChar c = CharOf(K)) t->KeyPress(c);
    uint16_t up = K;
    Target()->KeyUp(up, S);
  }
  void Type(const std::string& Text) {
    for (char ch : Text) {
      TKeyChar c = static_cast<unsigned char>(ch);
      Target()->KeyPress(c);
      // For letters and digits the upper-case character equals the virtual key code. No key-down
      // is sent by Type.
      uint16_t up = static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(ch)));
      Target()->KeyUp(up, TShiftState{});
    }
  }
  // The column moves first and the row second, so the cell in the new column and old row is
  // current for a moment and the grid's handlers can see it.
  void Goto(int C, int R) {
    grid->SetCol(C);
    grid->SetRow(R);
  }

  int beeps = 0;
};

// ================================================================ the in-place edit

TEST_F(GridEditTest, TypedCharactersFollowTheEditorType) {
  const char dec = ::FormatSettings.DecimalSeparator, th = ::FormatSettings.ThousandSeparator;
  struct TCase {
    TEditorType Type;
    std::string Typed, Want;
    int Beeps;
  } cases[] = {
      {edNumeric, "-5-", "-5", 1},
      {edNumeric, "5-7", "57", 1},
      {edNumeric, "--", "-", 1},
      {edPositiveNumeric, "-5a", "5", 2},
      {edFloat, std::string("1") + dec + "2" + dec + "3", std::string("1") + dec + "23", 0},
      {edFloat, std::string("1") + th + "5x", "15", 0},
      {edFloat, "5-", "5", 1},
      {edFloat, "-5", "-5", 0},
      {edUpperCase, "abC", "ABC", 0},
      {edLowerCase, "AbC", "abc", 0},
      {edMixedCase, "hello world", "Hello World", 0},
      {edNormal, "a-.", "a-.", 0},
  };
  TEditorType type = edNormal;
  // The handler reads the local variable by reference, so each case changes the editor type
  // without installing a new handler.
  grid->OnGetEditorType = [&](TObject*, int, int, TEditorType& E) { E = type; };
  int row = 1;
  for (const TCase& c : cases) {
    type = c.Type;
    beeps = 0;
    // Walks through rows 2, 3, 4, 1 and so on, so that two cases in a row do not share a cell.
    Goto(1, 1 + row++ % 4);
    Type(c.Typed);
    EXPECT_EQ(EditText(), c.Want) << int(c.Type) << " " << c.Typed;
    EXPECT_EQ(beeps, c.Beeps) << int(c.Type) << " " << c.Typed;
    // Ends the edit with the old text restored, leaving the cell as the case found it.
    Key(VK_ESCAPE);
  }
}

TEST_F(GridEditTest, FloatDecimalSeparatorReplacesASelectedOne) {
  const char dec = ::FormatSettings.DecimalSeparator;
  grid->OnGetEditorType = [](TObject*, int, int, TEditorType& E) { E = edFloat; };
  Goto(1, 1);
  Type(std::string("12") + dec + "5");
  TGridInplaceEdit* e = grid->InplaceEditor();
  // In "12.5" the separator sits at position 2. A second separator is normally dropped, but here
  // it replaces the selected one, so the text stays the same and the caret moves on to 3.
  e->SetSelStart(2);
  e->SetSelLength(1);
  Type(std::string(1, dec));
  EXPECT_EQ(EditText(), std::string("12") + dec + "5");
  EXPECT_EQ(e->GetSelLength(), 0);  // the separator was typed over the selection
  EXPECT_EQ(e->GetSelStart(), 3);
}

TEST_F(GridEditTest, LengthLimitDropsCharactersButNotBackspace) {
  grid->SetMaxEditLength(5);
  Goto(1, 1);
  Type("abcdefg");
  EXPECT_EQ(EditText(), "abcde");
  // Backspace arrives as a character too and must pass the limit, or a full editor could not be
  // shortened. After it there is room for one more, so "x" fits and "y" is dropped.
  Key(VK_BACK);
  EXPECT_EQ(EditText(), "abcd");
  Type("xy");
  EXPECT_EQ(EditText(), "abcdx");
}

TEST_F(GridEditTest, MaxEditLengthReachesAnOpenEditor) {
  struct TCase {
    int Limit;
    const char* Typed;  // after "ab" typed under a limit of 5
  } cases[] = {{3, "abc"}, {0, "abcdefg"}, {8, "abcdefg"}, {5, "abcde"}};
  int row = 1;
  for (const TCase& c : cases) {
    grid->SetMaxEditLength(5);
    Goto(1, row++);
    Type("ab");
    ASSERT_TRUE(EditorShown()) << c.Limit;
    // The new limit has to reach the editor that is already open, not just the next one. 0 means
    // no limit, so all seven characters are taken; 3 lets a single one follow "ab".
    grid->SetMaxEditLength(c.Limit);
    EXPECT_EQ(grid->InplaceEditor()->LengthLimit, c.Limit);
    Type("cdefg");
    EXPECT_EQ(EditText(), c.Typed) << c.Limit;
    Key(VK_ESCAPE);
  }
}

TEST_F(GridEditTest, PasteIntoNumericCellTakesOnlyIntegers) {
  grid->OnGetEditorType = [](TObject*, int, int, TEditorType& E) { E = edNumeric; };
  grid->SetCells(1, 1, "7");
  Goto(1, 1);
  Key(VK_F2);
  ASSERT_TRUE(EditorShown());
  TGridInplaceEdit* e = grid->InplaceEditor();
  e->SelectAll();
  // The text is judged as a whole: "12a" is refused entirely, rather than cut down to "12", and
  // the selected "7" survives.
  Clipbrd::Clipboard().SetAsText("12a");
  Key('V', TShiftState{TShiftStateItem::ssCtrl});
  EXPECT_EQ(EditText(), "7");
  Clipbrd::Clipboard().SetAsText("42");
  Key('V', TShiftState{TShiftStateItem::ssCtrl});
  EXPECT_EQ(EditText(), "42");
  // After an accepted paste the new text is fully selected, and the cell already holds it while
  // the editor is still open.
  EXPECT_EQ(e->GetSelStart(), 0);
  EXPECT_EQ(e->GetSelLength(), 2);
  EXPECT_EQ(grid->GetCells(1, 1), "42");
}

TEST_F(GridEditTest, LookupCompletesKeepingTheTypedCase) {
  grid->Lookup = true;
  grid->GetLookupItems()->Add("Apple");
  grid->GetLookupItems()->Add("BANANA");
  Goto(1, 1);
  Type("ba");
  // "ba" matches "BANANA" regardless of case. What was typed stays as typed and the rest, "NANA",
  // is added as a selection from position 2, so that further typing or Backspace replaces it.
  EXPECT_EQ(EditText(), "baNANA");
  EXPECT_EQ(grid->InplaceEditor()->GetSelStart(), 2);
  EXPECT_EQ(grid->InplaceEditor()->GetSelLength(), 4);
  Key(VK_BACK);  // Backspace removes the selection and completes nothing
  EXPECT_EQ(EditText(), "ba");
}

TEST_F(GridEditTest, EscapeRestoresTheTextBeforeEditing) {
  grid->SetCells(2, 2, "old");
  Goto(2, 2);
  Type("new");
  // Typing reaches the cell at once, before the editor closes. Escape therefore has to write the
  // earlier text back to the cell as well as to the editor.
  EXPECT_EQ(grid->GetCells(2, 2), "new");
  Key(VK_ESCAPE);
  EXPECT_EQ(EditText(), "old");
  EXPECT_EQ(grid->GetCells(2, 2), "old");
}

// ================================================================ validation

TEST_F(GridEditTest, ValidationRunsOnlyForChangedText) {
  int calls = 0;
  grid->OnCellValidate = [&](TObject*, int ACol, int ARow, std::string& V, bool&) {
    ++calls;
    EXPECT_EQ(ACol, 1);
    EXPECT_EQ(ARow, 1);
    EXPECT_EQ(V, "17");
  };
  grid->SetCells(1, 1, "5");
  Goto(1, 1);
  // Opening the editor and leaving it with the text unchanged must not call the handler; the
  // second round changes "5" to "17" and gives exactly one call.
  Key(VK_F2);
  Key(VK_DOWN);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(grid->GetRow(), 2);
  Goto(1, 1);
  Type("17");
  Key(VK_DOWN);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(grid->GetRow(), 2);
  EXPECT_EQ(grid->GetCells(1, 1), "17");
}

// A refused value blocks the move and keeps the editor open. If the handler left the value alone,
// cell and editor go back to the "5" from before the edit; if it changed the value, its "0" is put
// in both, though the answer was still a refusal.
TEST_F(GridEditTest, RefusedValueKeepsTheCellAndTheEditor) {
  struct TCase {
    const char* Name;
    uint16_t Key;
    bool ChangeValue;
    std::string WantText;
  } cases[] = {{"down, value kept", VK_DOWN, false, "5"},
               {"up, value kept", VK_UP, false, "5"},
               {"enter, value changed", VK_RETURN, true, "0"},
               {"down, value changed", VK_DOWN, true, "0"}};
  for (const TCase& c : cases) {
    grid->SetCells(1, 2, "5");
    Goto(1, 2);
    grid->OnCellValidate = [&](TObject*, int, int, std::string& V, bool& Valid) {
      Valid = false;
      if (c.ChangeValue) V = "0";
    };
    Type("abc");
    Key(c.Key);
    EXPECT_EQ(grid->GetRow(), 2) << c.Name;
    EXPECT_TRUE(EditorShown()) << c.Name;
    EXPECT_EQ(EditText(), c.WantText) << c.Name;
    EXPECT_EQ(grid->GetCells(1, 2), c.WantText) << c.Name;
    // The handler refuses whatever it is given, so it has to go before Escape and the move to (3,
    // 3), or the next case could start on a blocked cell.
    grid->OnCellValidate = nullptr;
    Key(VK_ESCAPE);
    Goto(3, 3);
  }
}

TEST_F(GridEditTest, RaisingValidationLeavesAGridThatEditsAgain) {
  grid->OnCellValidate = [](TObject*, int, int, std::string&, bool&) { throw Exception("survey refuses"); };
  Goto(1, 1);
  Type("9");
  EXPECT_THROW(Key(VK_DOWN), Exception);
  // The exception leaves through the key handler, and the validating state must be reset on the
  // way out. Otherwise the grid would still think it was validating, and the next edit could go
  // unchecked.
  EXPECT_FALSE(grid->Validating());
  int calls = 0;
  grid->OnCellValidate = [&](TObject*, int, int, std::string&, bool&) { ++calls; };
  Goto(2, 2);
  Type("x");
  EXPECT_TRUE(EditorShown());
  Key(VK_DOWN);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(grid->GetCells(2, 2), "x");
}

// ================================================================ toggle cells and editability

TEST_F(GridEditTest, CheckBoxCellTogglesWithSpaceAndOpensNoEditor) {
  grid->AddCellCheckBox(1, 1, false, false);
  std::vector<std::pair<int, bool>> clicks;
  grid->OnCheckBoxClick = [&](TObject*, int, int ARow, bool State) { clicks.emplace_back(ARow, State); };
  Goto(1, 1);
  // Neither F2 nor a typed character may open an editor over a check box; Space toggles it, first
  // to true and then back to false.
  Key(VK_F2);
  Type("x");
  EXPECT_FALSE(EditorShown());
  Key(VK_SPACE);
  Key(VK_SPACE);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0], std::make_pair(1, true));
  EXPECT_EQ(clicks[1], std::make_pair(1, false));
  grid->OnCanEditCell = [](TObject*, int, int, bool& Can) { Can = false; };
  // In a cell that cannot be edited Space does nothing, so the number of clicks stays at 2.
  Key(VK_SPACE);
  EXPECT_EQ(clicks.size(), 2u);
}

// The grid takes goEditing out of its own options while the current cell refuses editing and puts
// it back on the next editable cell. GetOptions therefore depends on the current cell, and a
// caller that stores and restores the options should bear this in mind.
TEST_F(GridEditTest, CellThatCannotBeEditedSuspendsEditingUntilTheNextOne) {
  grid->OnCanEditCell = [](TObject*, int, int ACol, bool& Can) { Can = ACol != 2; };
  Goto(1, 1);
  EXPECT_TRUE(grid->GetOptions().Contains(goEditing));
  Goto(2, 1);
  EXPECT_FALSE(grid->GetOptions().Contains(goEditing));
  Type("z");
  EXPECT_FALSE(EditorShown());
  EXPECT_EQ(grid->GetCells(2, 1), "");
  Goto(3, 1);
  EXPECT_TRUE(grid->GetOptions().Contains(goEditing));
  Type("z");
  EXPECT_EQ(EditText(), "z");
}

TEST_F(GridEditTest, EnterInTheLastCellAddsARow) {
  grid->Navigation()->AdvanceOnEnter = true;
  grid->Navigation()->AdvanceInsert = true;
  std::vector<int> added;
  grid->OnAutoAddRow = [&](TObject*, int ARow) { added.push_back(ARow); };
  // (4, 4) is the last cell of a grid with 5 rows, so Enter appends row 5 and goes to its first
  // column after the fixed one.
  Goto(4, 4);
  Type("7");
  Key(VK_RETURN);
  EXPECT_EQ(grid->GetRowCount(), 6);
  EXPECT_EQ(added, std::vector<int>{5});
  EXPECT_EQ(grid->GetRow(), 5);
  EXPECT_EQ(grid->GetCol(), 1);
  EXPECT_EQ(grid->GetCells(4, 4), "7");
  // Refused by the owner: the same row, its first column.
  grid->OnCanAddRow = [](TObject*, bool& Can) { Can = false; };
  Goto(4, 5);
  Type("8");
  Key(VK_RETURN);
  EXPECT_EQ(grid->GetRowCount(), 6);
  EXPECT_EQ(grid->GetRow(), 5);
  EXPECT_EQ(grid->GetCol(), 1);
}

// The search for the next editable cell wraps around the grid, so with none to find it must end
// and come back to where it started, in both directions.
TEST_F(GridEditTest, AdvanceWithoutEditableCellsStaysOnTheStartCell) {
  grid->Navigation()->AdvanceOnEnter = true;
  grid->AddCellCheckBox(2, 2, false, false);
  grid->OnCanEditCell = [](TObject*, int, int, bool& Can) { Can = false; };
  Goto(2, 2);
  Key(VK_RETURN);  // Enter on a check box advances
  EXPECT_EQ(grid->GetCol(), 2);
  EXPECT_EQ(grid->GetRow(), 2);
  for (bool forward : {true, false}) {
    grid->AdvanceCell(2, 2, forward, true, true);
    EXPECT_EQ(grid->GetCol(), 2);
    EXPECT_EQ(grid->GetRow(), 2);
  }
}

// ================================================================ navigation keys

TEST_F(GridEditTest, TabWrapsBothWays) {
  grid->SetOptions(grid->GetOptions() + goTabs);
  Goto(4, 4);
  Key(VK_TAB);
  EXPECT_EQ(std::make_pair(grid->GetCol(), grid->GetRow()), std::make_pair(1, 1));
  Key(VK_TAB, TShiftState{TShiftStateItem::ssShift});
  EXPECT_EQ(std::make_pair(grid->GetCol(), grid->GetRow()), std::make_pair(4, 4));
  Key(VK_TAB);
  Key(VK_TAB);
  EXPECT_EQ(std::make_pair(grid->GetCol(), grid->GetRow()), std::make_pair(2, 1));
  grid->Navigation()->TabAdvanceDirection = adTopBottom;
  Goto(1, 4);
  Key(VK_TAB);
  EXPECT_EQ(std::make_pair(grid->GetCol(), grid->GetRow()), std::make_pair(2, 1));
}

TEST_F(GridEditTest, ArrowKeysSkipCellsTheOwnerDeclaresFixed) {
  // Columns 2 and 4 count as fixed, so Right jumps from 1 to 3. Beyond 3 there is just the fixed
  // column 4, and the current cell must stay rather than land on it.
  grid->OnIsFixedCell = [](TObject*, int, int ACol, bool& Fixed) { Fixed = ACol == 2 || ACol == 4; };
  Goto(1, 1);
  Key(VK_RIGHT);
  EXPECT_EQ(grid->GetCol(), 3);
  Key(VK_RIGHT);  // only fixed cells lie ahead
  EXPECT_EQ(grid->GetCol(), 3);
  Key(VK_LEFT);
  EXPECT_EQ(grid->GetCol(), 1);
}

// With FixedRowAlways the last data row may go, leaving the header alone. Without it the row is
// kept and emptied, so the grid still has 2 rows.
TEST_F(GridEditTest, DeleteOnTheOnlyDataRowClearsIt) {
  grid->Navigation()->AllowDeleteRow = true;
  struct TCase {
    bool FixedRowAlways;
    int WantRows;
  } cases[] = {{false, 2}, {true, 1}};
  for (const TCase& c : cases) {
    grid->FixedRowAlways = c.FixedRowAlways;
    grid->SetRowCount(2);
    grid->SetCells(1, 1, "data");
    Goto(1, 1);
    Key(VK_DELETE);
    EXPECT_EQ(grid->GetRowCount(), c.WantRows) << c.FixedRowAlways;
    if (c.WantRows == 2) {
      EXPECT_EQ(grid->GetCells(1, 1), "");
    }
  }
}

// The lock counts its nesting. Painting is skipped while it is held, the inner EndUpdate triggers
// nothing, and the outermost one invalidates exactly once.
TEST_F(GridEditTest, UpdateLockSuppressesPaintingAndRepaintsOnce) {
  TBitmap b;
  grid->BeginUpdate();
  grid->BeginUpdate();
  const int paints = grid->PaintCount();
  grid->PaintTo(b);
  EXPECT_EQ(grid->PaintCount(), paints);
  const int invalidations = grid->InvalidateCount();
  grid->EndUpdate();
  EXPECT_EQ(grid->InvalidateCount(), invalidations);
  grid->EndUpdate();
  EXPECT_EQ(grid->InvalidateCount(), invalidations + 1);
  grid->PaintTo(b);
  EXPECT_EQ(grid->PaintCount(), paints + 1);
}

// ================================================================ sizing and view

TEST_F(GridEditTest, StretchColumnTakesTheRestOrTheDefaultWidth) {
  grid->ColumnSize()->SetStretch(true);
  const int client = grid->GetClientWidth();
  for (int c = 0; c < 4; ++c) grid->SetColWidths(c, 50);
  // -1 stands for the last column. Four columns of 50 take 200, and column 4 gets the remaining
  // client width less 1.
  grid->StretchColumnToFit(-1);
  EXPECT_EQ(grid->GetColWidths(4), client - 200 - 1);
  grid->SetColWidths(0, client);  // the others are wider than the client area
  grid->StretchColumnToFit(4);
  EXPECT_EQ(grid->GetColWidths(4), grid->GetDefaultColWidth());
  EXPECT_THROW(grid->StretchColumnToFit(grid->GetColCount()), Exception);
  // Called again to read the message, which EXPECT_THROW does not give access to.
  try {
    grid->StretchColumnToFit(5);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Stretch column index out of range");
  }
}

TEST_F(GridEditTest, AllColumnSizeScalesTheOtherColumns) {
  grid->MouseActions()->AllColumnSize = true;
  for (int c = 0; c < 5; ++c) grid->SetColWidths(c, 50);
  int ended = -1;
  grid->OnEndColumnSize = [&](TObject*, int ACol) { ended = ACol; };
  // These three fields imitate a user's drag of column 2 that began at width 50. Setting the width
  // then counts as the end of the drag: columns 1, 3 and 4 follow from 50 to 100, the fixed column
  // keeps 50, and the drag state is cleared.
  grid->ColumnResizing = true;
  grid->SizedCol = 2;
  grid->SizedColWidth = 50;
  grid->SetColWidths(2, 100);
  EXPECT_EQ(grid->GetColWidths(0), 50);  // fixed column
  for (int c : {1, 3, 4}) EXPECT_EQ(grid->GetColWidths(c), 100) << c;
  EXPECT_EQ(ended, 2);
  EXPECT_FALSE(grid->ColumnResizing);
  EXPECT_EQ(grid->SizedCol, -1);
}

TEST_F(GridEditTest, SelectionFlagsCheckTheRowAndColumn) {
  grid->HideRowRange(2, 2);
  // Row flags are indexed over hidden rows too, so the highest valid index is the visible plus the
  // hidden count, less 1.
  const int all = grid->GetRowCount() + grid->HiddenRowCount();
  const int cols = grid->GetColCount();
  // The last hidden row and the last column answer their flags.
  EXPECT_NO_THROW(grid->RowSelected(all - 1));
  grid->SetColSelected(cols - 1, true);
  EXPECT_TRUE(grid->ColSelected(cols - 1));
  struct TCase {
    const char* Name;
    std::function<void()> Call;
    const char* Message;
  } cases[] = {
      {"row -1", [&] { grid->RowSelected(-1); }, "Invalid row accessed"},
      {"row past hidden", [&] { grid->RowSelected(all); }, "Invalid row accessed"},
      {"set row past hidden", [&] { grid->SetRowSelected(all, true); }, "Invalid row accessed"},
      {"column -1", [&] { grid->ColSelected(-1); }, "Invalid column accessed"},
      {"column ColCount", [&] { grid->ColSelected(cols); }, "Invalid column accessed"},
      {"set column -1", [&] { grid->SetColSelected(-1, true); }, "Invalid column accessed"},
      {"set column ColCount", [&] { grid->SetColSelected(cols, true); }, "Invalid column accessed"},
  };
  for (const TCase& c : cases) {
    try {
      c.Call();
      // Reached just when the call returns normally, which would otherwise pass unnoticed.
      ADD_FAILURE() << c.Name;
    } catch (const EGridViewError& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.Name;
    }
  }
  // A refused column leaves no flag behind for a later, wider grid.
  grid->SetColCount(cols + 1);
  EXPECT_FALSE(grid->ColSelected(cols));
}

TEST_F(GridEditTest, GotoCellCentredLeavesAVisibleCellAlone) {
  grid->SetRowCount(200);
  Goto(2, 3);
  const int top = grid->GetTopRow(), left = grid->GetLeftCol();
  // Cell (3, 4) is already visible, so nothing happens at all: besides the scroll position, the
  // current cell also stays at (2, 3).
  grid->GotoCellCentred(3, 4);
  EXPECT_EQ(std::make_tuple(grid->GetCol(), grid->GetRow(), grid->GetTopRow(), grid->GetLeftCol()),
            std::make_tuple(2, 3, top, left));
  grid->GotoCellCentred(2, 150);
  EXPECT_EQ(grid->GetRow(), 150);
  // A cell out of view becomes current and is placed mid-screen, with half of the visible rows
  // above it.
  EXPECT_EQ(grid->GetTopRow(), 150 - grid->VisibleRowCount() / 2);
}

TEST_F(GridEditTest, SizingBorderPrefersColumnsInHeaderCells) {
  grid->SetOptions(grid->GetOptions() + goColSizing + goRowSizing);
  // The qualified call takes the base class's cell rectangle instead of the one TGridView may
  // supply.
  const TRect header = grid->TBaseGrid::CellRect(0, 0);
  const TRect cell = grid->TBaseGrid::CellRect(2, 2);
  EXPECT_TRUE(grid->OnSizingBorder(header.Right - 1, header.Top + header.Height() / 2));
  EXPECT_TRUE(grid->OnSizingBorder(header.Left + header.Width() / 2, header.Bottom - 1));
  EXPECT_FALSE(grid->OnSizingBorder(header.Left + header.Width() / 2, header.Top + header.Height() / 2));
  // The right edge of a data cell is no sizing border, even with both sizing options on; the
  // header cell answers at its right and bottom edges but not in its middle.
  EXPECT_FALSE(grid->OnSizingBorder(cell.Right - 1, cell.Top + 5));
}

}  // namespace GridEditTests

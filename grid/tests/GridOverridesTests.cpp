// The grid's overridable operations as a descendant sees them: every one is
// reached through its own name from the grid's behaviour (editing, keys,
// clipboard, import, painting, clearing), so a descendant that overrides it
// changes what the grid does. Also what some of them do: a paste writes a
// merged block's origin, every change of cells recalculates the footer, and
// the hidden rich-text renderer lets the mouse through.

#include "grid/tests/GridFixture.h"
#include "grid/GridViewEditors.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Themes.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace GridOverridesTests {

namespace {

// Records the name of every overridden operation the grid calls, then runs the grid's own.
class TProbeGrid : public TGridView {
 public:
  using TGridView::TGridView;
  // Entries stay in call order, repeats included, and nothing here empties the list, so a test
  // that wants the calls of one action alone needs a new grid.
  std::vector<std::string> Calls;
  // Compares whole entries: CellChanging is recorded with its cell, column first, so "CellChanging
  // 2,3" is found and the bare name is not.
  bool Called(const std::string& Name) const { return std::find(Calls.begin(), Calls.end(), Name) != Calls.end(); }

  void ClearCellRect(int ACol1, int ARow1, int ACol2, int ARow2) override {
    Calls.push_back("ClearCellRect");
    TGridView::ClearCellRect(ACol1, ARow1, ACol2, ARow2);
  }
  std::string FormatCellFloat(int ACol, int ARow) override {
    Calls.push_back("FormatCellFloat");
    return TGridView::FormatCellFloat(ACol, ARow);
  }
  void ImportCellText(int ACol, int ARow, const std::string& Value) override {
    Calls.push_back("ImportCellText");
    TGridView::ImportCellText(ACol, ARow, Value);
  }
  void RememberEditStart(int ACol, int ARow) override {
    Calls.push_back("RememberEditStart");
    TGridView::RememberEditStart(ACol, ARow);
  }
  void DoAutoInsertRow(int ARow) override {
    Calls.push_back("DoAutoInsertRow");
    TGridView::DoAutoInsertRow(ARow);
  }
  void DoAutoDeleteRow(int ARow) override {
    Calls.push_back("DoAutoDeleteRow");
    TGridView::DoAutoDeleteRow(ARow);
  }
  void CellChanging(int ACol, int ARow) override {
    Calls.push_back("CellChanging " + std::to_string(ACol) + "," + std::to_string(ARow));
    TGridView::CellChanging(ACol, ARow);
  }
  void CellsChangedAll() override {
    Calls.push_back("CellsChangedAll");
    TGridView::CellsChangedAll();
  }
  void SetCellAtDisplayed(int ACol, int ARow, const std::string& Value) override {
    Calls.push_back("SetCellAtDisplayed");
    TGridView::SetCellAtDisplayed(ACol, ARow, Value);
  }
  std::string ClipboardCellText(int ACol, int ARow) override {
    Calls.push_back("ClipboardCellText");
    return TGridView::ClipboardCellText(ACol, ARow);
  }
  void EditCaretMoved(const std::string& Text, TPoint CaretPoint, int CaretPos) override {
    Calls.push_back("EditCaretMoved");
    TGridView::EditCaretMoved(Text, CaretPoint, CaretPos);
  }
  std::string DoEllipsClick(const std::string& Text) override {
    Calls.push_back("DoEllipsClick");
    return TGridView::DoEllipsClick(Text);
  }
  void PasteFinished(TPoint Origin, const TRect& PastedRect, bool LastOpCopy) override {
    Calls.push_back("PasteFinished");
    TGridView::PasteFinished(Origin, PastedRect, LastOpCopy);
  }
  bool ValidateEdit(const std::string& NewText) override {
    Calls.push_back("ValidateEdit");
    return TGridView::ValidateEdit(NewText);
  }
  bool ValidateEditWide(const std::u16string& NewText) override {
    Calls.push_back("ValidateEditWide");
    return TGridView::ValidateEditWide(NewText);
  }
  void StoreEditedText(int ARealCol, int ARow, const std::string& Text) override {
    Calls.push_back("StoreEditedText");
    TGridView::StoreEditedText(ARealCol, ARow, Text);
  }
  void RestoreOriginalText() override {
    Calls.push_back("RestoreOriginalText");
    TGridView::RestoreOriginalText();
  }
};

}  // namespace

// Runs the tests on a TProbeGrid whose cells can be edited. The constructor prepares the fixture's
// first grid; NewEditableGrid prepares each later one again, since the handler set by MakeEditable
// belongs to one grid.
class GridOverridesTest : public GridFixture<TProbeGrid> {
 protected:
  GridOverridesTest() { MakeEditable(); }
  // A fresh grid of 5 x 5 cells with editing on.
  void NewEditableGrid() {
    NewGrid();
    MakeEditable();
  }
  void MakeEditable() {
    EditableCells();
    // The handler reads the editor member each time the grid asks, so Open can choose another type
    // without installing a new handler.
    grid->OnGetEditorType = [this](TObject*, int, int, TEditorType& E) { E = editor; };
  }

  // Opens the editor of a cell as F2 does.
  void Open(int C, int R, TEditorType T) {
    // The type and the cell must be in place before the key, because the key-down opens the editor
    // for the current cell.
    editor = T;
    grid->SetCol(C);
    grid->SetRow(R);
    uint16_t f2 = VK_F2;
    grid->KeyDown(f2, TShiftState{});
  }
  // A key as the window receives it: key-down, its character (Enter, Escape), key-up.
  static void Key(TWinControl& W, uint16_t K) {
    // Each call gets its own variable, so a key changed by KeyDown leaves K as it was for choosing
    // the character and for key-up.
    uint16_t k = K;
    W.KeyDown(k, TShiftState{});
    TKeyChar c = K == VK_RETURN ? u'\r' : K == VK_ESCAPE ? 27 : 0;
    // Keys other than Enter and Escape gave 0 and send no character. Key-down may already have
    // closed and hidden the control, so visibility is asked here and again before key-up.
    if (c && W.GetVisible()) W.KeyPress(c);
    uint16_t up = K;
    if (W.GetVisible()) W.KeyUp(up, TShiftState{});
  }

  TEditorType editor = edNormal;
};

TEST_F(GridOverridesTest, EveryOverriddenOperationIsReachedThroughItsName) {
  const std::string csv =
      (std::filesystem::temp_directory_path() / ("kv_overrides_" + std::to_string(::getpid()) + ".csv")).string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before LoadCSVFile opens it. Binary mode keeps the line ends as written.
  std::ofstream(csv, std::ios::binary) << "a;b\r\n1;2\r\n";
  struct TCase {
    std::vector<std::string> Wanted;
    std::function<void()> Act;
  };
  // The actions reach grid through the fixture when they run, not when the table is built, so each
  // works on the grid that the loop has just made. Wanted asks for presence alone, not for order
  // or for the absence of other calls.
  const TCase cases[] = {
      {{"ClearCellRect", "CellsChangedAll"}, [&] { grid->ClearRows(2, 1); }},
      {{"FormatCellFloat"},
       [&] {
         grid->SetCells(1, 1, "1.5");
         TBitmap picture(480, 380);
         grid->PaintInto(*picture.GetCanvas());
       }},
      {{"ImportCellText", "CellsChangedAll"}, [&] { grid->LoadCSVFile(csv, false); }},
      {{"RememberEditStart"}, [&] { grid->Click(); }},
      {{"DoAutoInsertRow", "CellsChangedAll"},
       [&] {
         grid->Navigation()->AllowInsertRow = true;
         Key(*grid, VK_INSERT);
       }},
      {{"DoAutoDeleteRow", "CellsChangedAll"},
       [&] {
         grid->Navigation()->AllowDeleteRow = true;
         Key(*grid, VK_DELETE);
       }},
      {{"ValidateEdit", "CellChanging 2,3", "CellsChangedAll"},
       [&] {
         Open(2, 3, edNormal);
         TGridInplaceEdit* e = grid->InplaceEditor();
         // A failed ASSERT_TRUE returns from the lambda alone; the loop still checks the wanted
         // names and goes on to the next case.
         ASSERT_TRUE(e && e->GetVisible());
         e->SetText("typed");
         Key(*e, VK_RETURN);
         EXPECT_EQ(grid->GetCells(2, 3), "typed");
       }},
      {{"EditCaretMoved"},
       [&] {
         Open(1, 1, edNormal);
         uint16_t up = 'A';
         grid->InplaceEditor()->KeyUp(up, TShiftState{});
       }},
      {{"SetCellAtDisplayed", "PasteFinished", "CellsChangedAll"}, [&] { grid->PasteText(1, 1, "x\ty"); }},
      {{"ClipboardCellText"},
       [&] {
         grid->Navigation()->AllowRTFClipboard = true;
         grid->SetCells(1, 1, "{\\rtf1 bold}");
         grid->SetCol(1);
         grid->SetRow(1);
         grid->CopyToClipboard();
       }},
      {{"DoEllipsClick"},
       [&] {
         Open(1, 1, edButton);
         // Releasing the left button inside the control is enough to count as a click here; no
         // mouse-down is sent.
         grid->EditorControls().Button->MouseUp(TMouseButton::mbLeft, TShiftState{}, 2, 2);
       }},
      {{"RestoreOriginalText"},
       [&] {
         Open(1, 1, edButton);
         Key(*grid->EditorControls().Button, VK_ESCAPE);
       }},
      {{"StoreEditedText", "ValidateEdit"},
       [&] {
         Open(1, 2, edComboEdit);
         grid->EditorControls().Combo->SetText("chosen");
         Key(*grid->EditorControls().Combo, VK_RETURN);
         EXPECT_EQ(grid->GetCells(1, 2), "chosen");
       }},
      {{"ValidateEditWide"},
       [&] {
         // The old and the new text both hold characters outside ASCII, so reading the cell back
         // also shows that the wide path keeps them.
         grid->SetCellTextWide(1, 3, u"\u4e2d");
         Open(1, 3, edUniEdit);
         grid->EditorControls().UniEdit->SetTextWide(u"\u00e9t\u00e9");
         Key(*grid->EditorControls().UniEdit, VK_RETURN);
         EXPECT_EQ(grid->GetCellTextWide(1, 3), u"\u00e9t\u00e9");
       }},
  };
  for (const TCase& c : cases) {
    // A new grid per case starts with no recorded calls, so CellsChangedAll from one case cannot
    // satisfy the next.
    NewEditableGrid();
    c.Act();
    for (const std::string& name : c.Wanted) EXPECT_TRUE(grid->Called(name)) << name;
  }
  std::filesystem::remove(csv);
}

TEST_F(GridOverridesTest, APasteIntoAMergedBlockWritesItsOrigin) {
  grid->MergeCells(1, 1, 2, 2);
  grid->Navigation()->AllowClipboardAlways = true;
  // Cell (2,2) is the far corner of the block that starts at (1,1). The text must be stored in
  // (1,1), and asking for the text of (2,2) must lead back to it.
  grid->PasteText(2, 2, "inside");
  EXPECT_EQ(grid->GetCells(1, 1), "inside");
  EXPECT_EQ(grid->CellText(2, 2), "inside");
}

TEST_F(GridOverridesTest, EveryChangeOfCellsRecalculatesTheFooter) {
  grid->SetRowCount(5);  // rows 1..3 data, row 4 the footer
  grid->FloatingFooter()->SetVisible(true);
  grid->CellProperties(2, 4)->CalcType = TCalcType::ctCount;
  struct TCase {
    const char* Name;
    std::function<void()> Act;
    std::string Count;
  };
  // The cases share one grid and run in order. The paste fills rows 1 to 3, giving 3; clearing
  // empties them but the count stays 3, so it counts rows and not texts; removing one leaves 2.
  const TCase cases[] = {
      {"paste", [&] { grid->PasteText(2, 1, "5\r\n6\r\n7"); }, "3"},
      {"cleared rows", [&] { grid->ClearRows(1, 3); }, "3"},
      {"removed row", [&] { grid->RemoveRows(1, 1); }, "2"},
  };
  for (const TCase& c : cases) {
    // Without this the 3 left by the paste would satisfy the next case even if nothing were
    // recalculated. Row 4 is still the footer here, as the last case is the one that removes a
    // row.
    grid->SetCells(2, 4, "stale");
    c.Act();
    // The footer is looked up as the last row because the removal moves it from row 4 to row 3.
    EXPECT_EQ(grid->GetCells(2, grid->GetRowCount() - 1), c.Count) << c.Name;
  }
}

TEST_F(GridOverridesTest, TheRichTextRendererIsAHiddenWindowTheMousePassesThrough) {
  grid->Handle();
  TGridRichEdit& renderer = *grid->EditorControls().RichRenderer;
  EXPECT_EQ(renderer.GetParent(), grid);
  EXPECT_FALSE(renderer.GetVisible());
  EXPECT_FALSE(renderer.GetBorder());
  EXPECT_EQ(renderer.GetWidth(), 0);
  EXPECT_EQ(renderer.GetHeight(), 0);
  EXPECT_TRUE(Themes::IsMouseTransparent(renderer));
}

}  // namespace GridOverridesTests

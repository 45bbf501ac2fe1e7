// Cells edited through an input mask: a filled mask advances to the next
// cell, and a masked editor getting the focus selects its first character.

#include "grid/tests/GridFixture.h"

namespace GridEditMaskTests {

// Column 1 carries a mask for two digits and the other columns have none, so both kinds of editor
// are at hand in one grid.
class GridEditMaskTest : public GridFixture<> {
 protected:
  GridEditMaskTest() {
    EditableCells();
    grid->OnGetEditMask = [](TObject*, int ACol, int, std::string& Mask) { Mask = ACol == 1 ? "00;1;_" : ""; };
  }
  TWinControl* Target() {
    TGridInplaceEdit* e = grid->InplaceEditor();
    return e && e->GetVisible() ? static_cast<TWinControl*>(e) : grid;
  }
  void Type(const std::string& Text) {
    for (char ch : Text) {
      // Going through unsigned char keeps characters above 127 from turning into wrong codes by
      // sign extension.
      TKeyChar c = static_cast<unsigned char>(ch);
      // The target is looked up for each character, because the first one goes to the grid and
      // opens the editor that must get the next.
      Target()->KeyPress(c);
    }
  }
};

TEST_F(GridEditMaskTest, FilledMaskAdvancesOnlyWithAdvanceAuto) {
  grid->Navigation()->AdvanceOnEnter = true;  // the filled mask passes an Enter on
  struct TCase {
    bool AdvanceAuto;
    int ColAfter;
  } cases[] = {{true, 2}, {false, 1}};
  for (const TCase& c : cases) {
    // An editor left open by the previous case would carry its text and state into this one.
    grid->HideEditor();
    grid->Navigation()->AdvanceAuto = c.AdvanceAuto;
    grid->SetCells(1, 1, "");
    grid->SetCol(1);
    grid->SetRow(1);
    Type("4");
    EXPECT_EQ(grid->GetCol(), 1) << c.AdvanceAuto;  // half a mask stays
    // The unfilled second position reads as a blank, so the text already has its full length of 2.
    EXPECT_EQ(grid->InplaceEditor()->GetText(), "4 ");
    Type("2");
    EXPECT_EQ(grid->GetCol(), c.ColAfter) << c.AdvanceAuto;
    EXPECT_EQ(grid->GetCells(1, 1), "42");
  }
}

// With ImproveMaskSel the masked "57" gets a selection of length 1, without it the whole text,
// length 2. The unmasked "plain" stays fully selected, length 5, even with the setting on.
TEST_F(GridEditMaskTest, MaskedEditorSelectsItsFirstCharacterOnFocus) {
  grid->SetCells(1, 1, "57");
  grid->SetCells(2, 1, "plain");
  struct TCase {
    int Col;
    bool ImproveMaskSel;
    int SelStart, SelLength;
  } cases[] = {{1, true, 0, 1}, {1, false, 0, 2}, {2, true, 0, 5}};
  for (const TCase& c : cases) {
    grid->HideEditor();
    grid->Navigation()->ImproveMaskSel = c.ImproveMaskSel;
    grid->SetCol(c.Col);
    grid->SetRow(1);
    grid->ShowEditor();
    TGridInplaceEdit* e = grid->InplaceEditor();
    // Called directly to stand for the focus arriving, so the check does not depend on window
    // focus.
    e->DoEnter();
    EXPECT_EQ(std::make_pair(e->GetSelStart(), e->GetSelLength()), std::make_pair(c.SelStart, c.SelLength))
        << c.Col << " " << c.ImproveMaskSel;
  }
}

}  // namespace GridEditMaskTests

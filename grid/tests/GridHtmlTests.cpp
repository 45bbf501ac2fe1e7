// Markup in the grid: cells drawn by the markup renderer (the electrode table
// of plain numbers unchanged), links and check box controls under the mouse,
// the floating footer and the markup hint window.

#include "grid/tests/GridFixture.h"
#include "grid/GridViewEditors.h"
#include "grid/GvHTMLE.h"
#include "grid/PictureContainer.h"
#include "platform/gdi/tests/GifWriter.h"
#include "platform/ui/EditCombo.h"

namespace GridHtmlTests {

namespace {

// Compares pixel by pixel with no tolerance, so one shade of difference counts. The sizes are
// checked first because the loops take their bounds from A and would otherwise read outside a
// smaller B.
bool SamePicture(const TBitmap& A, const TBitmap& B) {
  if (A.GetWidth() != B.GetWidth() || A.GetHeight() != B.GetHeight()) return false;
  for (int y = 0; y < A.GetHeight(); ++y)
    for (int x = 0; x < A.GetWidth(); ++x)
      if (A.GetPixelColor(x, y) != B.GetPixelColor(x, y)) return false;
  return true;
}

}  // namespace

class GridHtmlTest : public GridFixture<> {
 protected:
  // The 20 pixels the fixture takes off leave a grid of 680 by 380, the size that the last-row
  // footer test repeats for its own bitmap. Change both together.
  GridHtmlTest() : GridFixture(700, 400) {}
  // Each call paints into a new bitmap that the caller owns, so a picture taken earlier stays as
  // it was and can be compared with one taken after the grid has changed.
  std::unique_ptr<TBitmap> Paint() {
    auto b = std::make_unique<TBitmap>();
    grid->PaintTo(*b);
    return b;
  }
  // A client point inside the text area of a cell, X pixels into its text.
  TPoint TextPoint(int ACol, int ARow, int X) {
    // The 1 steps over the grid line and the margin leads to the text, as in the text area worked
    // out by hand in the renderer test. With a margin of 2, X = 6 gives a point 9 pixels right of
    // the cell's left edge. The fixed 5 pixels down are meant to hit the first line of text.
    const TRect r = grid->TBaseGrid::CellRect(ACol, ARow);
    return TPoint{r.Left + grid->CellMarginX() + 1 + X, r.Top + grid->CellMarginY() + 1 + 5};
  }

  // The electrode editor's table: numbers, "*" for an electrode at infinity,
  // check boxes, a Symbol-face header and the sort glyph.
  void ElectrodeTable() {
    grid->SetColCount(7);
    grid->SetRowCount(5);
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    // This replaces the whole option set instead of adding to it, so options that are on by
    // default but not listed here are off for this table.
    grid->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goEditing, goDrawFocusSelected});
    // The same value as the colour handler below gives the cells of the current row, so the
    // selected cell and the rest of its row match.
    grid->SetSelectionColor(0x90FFFF);
    grid->SetSelectionTextColor(clNavy);
    grid->SetSelectionRectangle(true);
    grid->SetVAlignment(vtaCenter);
    grid->SetWordWrap(false);
    grid->SetColWidths(0, 34);
    grid->SortSettings()->Show = true;
    grid->SortSettings()->Column = 6;
    grid->OnGetAlignment = [](TObject*, int, int, TAlignment& H, TVAlignment& V) {
      H = TAlignment::taCenter;
      V = vtaCenter;
    };
    // The row comes before the column here, while SetCells and CellRect take the column first.
    // Only the header of column 5 gets the Symbol face, and row 0 and column 0 keep their own
    // brush.
    grid->OnGetCellColor = [this](TObject*, int ARow, int ACol, TGridDrawState, TBrush& B, TFont& F) {
      if (ARow == 0 && ACol == 5) F.SetName("Symbol");
      if (ARow >= 1 && ACol >= 1) B.SetColor(ARow == grid->GetRow() ? 0x90FFFF : clWhite);
    };
    const char* headers[] = {"", "Used", "C1", "C2", "P1", "ra", "weight"};
    for (int c = 0; c < 7; ++c) grid->SetCells(c, 0, headers[c]);
    for (int r = 1; r <= 4; ++r) {
      grid->SetCells(0, r, std::to_string(r));
      // The flag is false for row 3 alone, so the table holds both values.
      grid->AddCellCheckBox(1, r, r != 3, false);
      grid->SetCells(2, r, std::to_string(r));
      // Rows 1 to 3 get 2, 3 and 4 here, and row 4 gets the asterisk.
      grid->SetCells(3, r, r == 4 ? "*" : std::to_string(r + 1));
      grid->SetCells(4, r, "12.5");
      grid->SetCells(5, r, "103.25");
      grid->SetCells(6, r, "1");
    }
  }
};

// No cell of the table holds a tag, so turning markup on must not move or recolour a single pixel,
// whatever the alignment, face, check boxes or sort glyph.
TEST_F(GridHtmlTest, ElectrodeTableDrawsTheSameWithMarkupOnOrOff) {
  ElectrodeTable();
  grid->EnableHTML = true;
  const auto withHtml = Paint();
  grid->EnableHTML = false;
  grid->Invalidate();
  const auto without = Paint();
  EXPECT_TRUE(SamePicture(*withHtml, *without));
}

// Paints the grid once, then draws one cell again with the renderer alone on a copy of that
// picture. If both agree, the grid passes the right rectangle, font and options to the renderer.
TEST_F(GridHtmlTest, MarkupCellsDrawThroughTheRenderer) {
  grid->SetColCount(3);
  grid->SetRowCount(6);
  grid->SetColWidths(1, 220);
  grid->SetColWidths(2, 160);
  for (int r = 1; r < 6; ++r) grid->SetRowHeights(r, 48);
  TPictureContainer* pictures = Create<TPictureContainer>(form);
  TPictureItem* item = pictures->GetItems()->AddItem();
  // The IMG tag in cell (1,4) finds the picture by this name.
  item->Name = "dot";
  // One frame of 12 by 12 pixels, hence the 144 indexes. All are 0, so the picture is a single
  // flat colour, the first of the palette.
  item->GetPicture()->LoadFromBytes(GifWriter::Gif(
      12, 12, {0x0000FF, 0xFFFFFF},
      {GifWriter::Frame(0, 0, 12, 12, std::vector<uint8_t>(144, 0))}));
  grid->SetPictureContainer(pictures);
  const std::string cell = "<B>bold</B> and <FONT color=\"clRed\">red</FONT>";
  grid->SetCells(1, 1, cell);
  grid->SetCells(1, 2, "see <A href=\"cell://r5c2\">the link</A>");
  grid->SetCells(1, 3, "<UL><LI>first</LI><LI><I>second</I></LI></UL>");
  grid->SetCells(1, 4, "<IMG src=\"dot\"> picture");
  grid->SetCells(1, 5, "<CONTROL type=\"check\" id=\"c\" value=\"TRUE\"> <B>checked</B>");
  grid->SetCells(2, 1, "plain text");
  grid->SetCol(2);  // the markup cell is not the selected one: its colours apply
  grid->SetRow(5);
  const auto b = Paint();
  // The file is for looking at by eye; no check below reads it.
  TPngImage png;
  png.Assign(*b);
  png.SaveToFile(testing::TempDir() + "grid_html.png");
  // The bold and red cell: the same picture as the renderer draws in the cell's text area.
  const TRect body = grid->TBaseGrid::CellRect(1, 1);
  TBitmap alone(b->GetWidth(), b->GetHeight());
  // Starting from the full painting means that a difference can only come from the text area that
  // is wiped and drawn again below.
  alone.GetCanvas()->CopyRect(TRect(0, 0, b->GetWidth(), b->GetHeight()), *b->GetCanvas(),
                              TRect(0, 0, b->GetWidth(), b->GetHeight()));
  // The cell less its grid lines, less the text margins.
  const TRect text(body.Left + 1 + grid->CellMarginX(), body.Top + 1 + grid->CellMarginY(),
                   body.Right - 1 - grid->CellMarginX(), body.Bottom - 1);
  TCanvas& c = *alone.GetCanvas();
  // Without the wipe the text already in the copy would remain, and the comparison would pass even
  // if the renderer drew nothing. The brush has to equal the cell's own background for the same
  // reason.
  c.Brush->SetColor(clWhite);
  c.FillRect(text);
  c.Font->Assign(*grid->GetFont());
  GvHTMLE::THtmlRenderOptions o;
  o.LinkColor = grid->GetURLColor();
  o.ShadowColor = 0x808080;
  GvHTMLE::THtmlRenderResult r;
  GvHTMLE::RenderHtml(c, cell, text, o, r);
  EXPECT_TRUE(SamePicture(*b, alone));
  // Red ink from the FONT tag.
  bool red = false;
  // The comparison above would also pass if the grid and the renderer both lost the colour, so
  // this looks for at least one pixel of pure red and stops at the first.
  for (int y = text.Top; y < text.Bottom && !red; ++y)
    for (int x = text.Left; x < text.Right && !red; ++x) red = b->GetPixelColor(x, y) == clRed;
  EXPECT_TRUE(red);
}

// Hovering must report a link once on the way in and once on the way out. A click must report it
// with the cell it stands in and then select the cell it names, here row 5 and column 2.
TEST_F(GridHtmlTest, LinksFireTheirEventsAndMoveToTheirCell) {
  grid->SetColCount(3);
  grid->SetRowCount(8);
  grid->SetColWidths(1, 200);
  grid->SetCells(1, 1, "<A href=\"cell://r5c2\">go there</A>");
  std::vector<std::string> entered, exited, clicked;
  grid->OnAnchorEnter = [&](TObject*, int, int, const std::string& A) { entered.push_back(A); };
  grid->OnAnchorExit = [&](TObject*, int, int, const std::string& A) { exited.push_back(A); };
  // Noted as anchor@column,row although the arguments arrive row first. The unnamed bool is left
  // as it came, and the grid then makes the jump checked at the end.
  grid->OnAnchorClick = [&](TObject*, int ARow, int ACol, const std::string& A, bool&) {
    clicked.push_back(A + "@" + std::to_string(ACol) + "," + std::to_string(ARow));
  };
  const TPoint over = TextPoint(1, 1, 6);
  grid->MouseMove({}, over.X, over.Y);
  grid->MouseMove({}, over.X + 1, over.Y);  // still the same anchor
  EXPECT_EQ(entered, std::vector<std::string>{"cell://r5c2"});
  EXPECT_EQ(grid->HoveredAnchor(), "cell://r5c2");
  // 180 pixels is still inside the 200 pixel column but beyond the short text, so the pointer
  // leaves the link without leaving the cell.
  const TPoint beside = TextPoint(1, 1, 180);
  grid->MouseMove({}, beside.X, beside.Y);
  EXPECT_EQ(exited, std::vector<std::string>{"cell://r5c2"});
  grid->MouseDown(TMouseButton::mbLeft, {}, over.X, over.Y);
  grid->MouseUp(TMouseButton::mbLeft, {}, over.X, over.Y);
  EXPECT_EQ(clicked, std::vector<std::string>{"cell://r5c2@1,1"});
  EXPECT_EQ(grid->GetRow(), 5);
  EXPECT_EQ(grid->GetCol(), 2);
}

TEST_F(GridHtmlTest, AnchorUnderThePointerBecomesTheHint) {
  grid->SetColCount(3);
  grid->SetRowCount(4);
  grid->SetColWidths(1, 200);
  grid->SetCells(1, 1, "see <A href=\"cell://r3c2\">there</A>");
  // The link starts after "see ", so the width of that text is measured first; 6 more pixels land
  // inside the link.
  const TPoint over = TextPoint(1, 1, grid->GetCanvas()->TextWidth("see ") + 6);
  const TPoint beside = TextPoint(1, 1, 180);
  // Each case sets the two switches and the handler, then names the pointer's place and the hint
  // expected there. The last one shows that the cell's text wins over the anchor and its handler,
  // and that it comes without its tags.
  struct TCase {
    const char* Name;
    bool AnchorHint, Handler, ShowCells;
    TPoint At;
    const char* Hint;
  } cases[] = {
      {"anchor as it is", true, false, false, over, "cell://r3c2"},
      {"handler rewrites it", true, true, false, over, "go to row 3 (1,1)"},
      {"AnchorHint off", false, true, false, over, ""},
      {"beside the anchor", true, true, false, beside, ""},
      {"cell text replaces it", true, true, true, over, "see there"},
  };
  for (const TCase& c : cases) {
    grid->AnchorHint = c.AnchorHint;
    grid->HintShowCells = c.ShowCells;
    // Cleared in each round, so that a handler set by an earlier case cannot answer for a case
    // that has none.
    grid->OnAnchorHint = nullptr;
    if (c.Handler)
      grid->OnAnchorHint = [](TObject*, int ARow, int ACol, std::string& Anchor) {
        // The anchor is rewritten in place and becomes the hint: for cell (1,1) it reads "go to
        // row 3 (1,1)". The "? (" start would show in the failure message if another anchor had
        // been passed in.
        Anchor = (Anchor == "cell://r3c2" ? "go to row 3 (" : "? (") + std::to_string(ACol) + "," +
                 std::to_string(ARow) + ")";
      };
    std::string hint;
    TPoint at;
    // CellHint returns true even where the hint is empty, so the result alone does not tell
    // whether there is something to show.
    ASSERT_TRUE(grid->CellHint(c.At.X, c.At.Y, hint, at)) << c.Name;
    EXPECT_EQ(hint, c.Hint) << c.Name;
  }
}

TEST_F(GridHtmlTest, ACheckBoxControlTogglesItsValueInTheCellText) {
  grid->SetColCount(3);
  grid->SetRowCount(4);
  grid->SetRowHeights(1, 30);
  grid->SetCells(1, 1, "<CONTROL type=\"check\" id=\"c\" value=\"FALSE\"> <B>on</B>");
  const TPoint box = TextPoint(1, 1, 8);
  grid->MouseDown(TMouseButton::mbLeft, {}, box.X, box.Y);
  grid->MouseUp(TMouseButton::mbLeft, {}, box.X, box.Y);
  // The state lives in the cell's text, so a click rewrites the tag: names in capitals, attributes
  // in a fixed order, and an empty WIDTH that the source did not have. The text after the tag is
  // untouched.
  EXPECT_EQ(grid->GetCells(1, 1), "<CONTROL ID=\"c\" VALUE=\"TRUE\" WIDTH=\"\" TYPE=\"CHECK\"> <B>on</B>");
  // This click works on the tag that the grid wrote itself, so the rewritten form must be readable
  // again.
  grid->MouseDown(TMouseButton::mbLeft, {}, box.X, box.Y);
  grid->MouseUp(TMouseButton::mbLeft, {}, box.X, box.Y);
  EXPECT_NE(grid->GetCells(1, 1).find("VALUE=\"FALSE\""), std::string::npos);
}

TEST_F(GridHtmlTest, EditComboAndButtonControlsWork) {
  grid->SetColCount(3);
  grid->SetRowCount(4);
  grid->SetColWidths(1, 200);
  grid->SetRowHeights(1, 30);
  grid->SetRowHeights(2, 30);
  grid->SetCells(1, 1, "<B></B><CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"old\" WIDTH=\"90\">");
  grid->SetCells(1, 2, "<B></B><CONTROL TYPE=\"COMBO\" ID=\"k\" VALUE=\"beta\" WIDTH=\"90\">");
  grid->SetCells(1, 3, "<B></B><CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"Go\" WIDTH=\"60\">");
  std::vector<std::string> clicks, done;
  // Builds a handler that notes id/type/value@column,row. It holds the vector by reference, so the
  // vector must still exist whenever the event fires.
  auto note = [](std::vector<std::string>& To) {
    return [&To](TObject*, int R, int C, const std::string& Id, const std::string& Type, const std::string& V) {
      To.push_back(Id + "/" + Type + "/" + V + "@" + std::to_string(C) + "," + std::to_string(R));
    };
  };
  grid->OnControlClick = note(clicks);
  grid->OnControlEditDone = note(done);
  // The owner supplies the items when the combo opens. Edit = false makes it a pick list, which is
  // checked below as csDropDownList.
  grid->OnControlComboList = [](TObject*, int, int, const std::string&, const std::string&, const std::string&,
                                TStringList* Values, bool& Edit, int& DropCount) {
    Values->Add("alpha");
    Values->Add("beta");
    Values->Add("gamma");
    Edit = false;
    DropCount = 3;
  };

  // EDIT: an edit over the control holding its value; leaving it stores the new value.
  const TPoint edit = TextPoint(1, 1, 10);
  grid->MouseDown(TMouseButton::mbLeft, {}, edit.X, edit.Y);
  grid->MouseUp(TMouseButton::mbLeft, {}, edit.X, edit.Y);
  ASSERT_EQ(grid->ControlEditType(), "EDIT");
  TControlEdit* e = grid->ControlEdit();
  EXPECT_TRUE(e->GetVisible());
  EXPECT_EQ(e->GetText(), "old");
  const TRect cell = grid->TBaseGrid::CellRect(1, 1);
  // The control begins at least 3 pixels into the cell and is 90 wide, so the editor may not reach
  // past cell.Left + 93.
  EXPECT_GE(e->GetLeft(), cell.Left + 3);
  EXPECT_LE(e->GetLeft() + e->GetWidth(), cell.Left + 3 + 90);
  // These characters have a meaning in markup. Stored as they are they could damage the tag, so
  // the value must survive the way into the cell text and back.
  e->SetText("new & <ok>");
  grid->CellControlEditDone();
  // The edit is hidden, not freed, which is why e can still be asked here.
  EXPECT_FALSE(e->GetVisible());
  EXPECT_EQ(grid->ControlEditType(), "");
  GvHTMLE::THtmlRenderResult hit;
  // The value is read back through the hit test, not from the raw cell text, so the check does not
  // depend on how the special characters are written there.
  ASSERT_TRUE(grid->HtmlHitTest(1, 1, edit.X, edit.Y, hit));
  EXPECT_EQ(hit.HitControlValue, "new & <ok>");

  // COMBO: a pick list of the owner's items with the value selected, dropped down.
  const TPoint combo = TextPoint(1, 2, 10);
  grid->MouseDown(TMouseButton::mbLeft, {}, combo.X, combo.Y);
  grid->MouseUp(TMouseButton::mbLeft, {}, combo.X, combo.Y);
  ASSERT_EQ(grid->ControlEditType(), "COMBO");
  TControlCombo* k = grid->ControlCombo();
  EXPECT_TRUE(k->GetVisible());
  EXPECT_EQ(k->Style, TComboBoxStyle::csDropDownList);
  // The items are alpha, beta and gamma, so the cell's value beta has index 1.
  EXPECT_EQ(k->GetItemIndex(), 1);
  EXPECT_TRUE(k->GetDroppedDown());
  // With a DropCount of 3 the height comes to five item heights, two more than the rows asked for.
  EXPECT_EQ(k->GetHeight(), k->GetItemHeight() * 5);
  k->SetItemIndex(2);
  // A press on another control finishes the open editor first.
  const TPoint button = TextPoint(1, 3, 10);
  grid->MouseDown(TMouseButton::mbLeft, {}, button.X, button.Y);
  EXPECT_FALSE(k->GetVisible());
  ASSERT_TRUE(grid->HtmlHitTest(1, 2, combo.X, combo.Y, hit));
  EXPECT_EQ(hit.HitControlValue, "gamma");

  // BUTTON: held down until the release, drawn pressed meanwhile.
  EXPECT_EQ(grid->PressedHtmlButton().X, 1);
  // X holds the column and Y the row of the button held down; an X of -1 after the release means
  // none.
  EXPECT_EQ(grid->PressedHtmlButton().Y, 3);
  // Must be taken between the press and the release, as the pressed look exists only then.
  auto down = Paint();
  grid->MouseUp(TMouseButton::mbLeft, {}, button.X, button.Y);
  EXPECT_EQ(grid->PressedHtmlButton().X, -1);
  auto up = Paint();
  EXPECT_FALSE(SamePicture(*down, *up));

  // The click events carry the value from before the edit, the done events the value after it. The
  // button has no editor and so appears only among the clicks.
  EXPECT_EQ(clicks, (std::vector<std::string>{"e/EDIT/old@1,1", "k/COMBO/beta@1,2", "b/BUTTON/Go@1,3"}));
  EXPECT_EQ(done, (std::vector<std::string>{"e/EDIT/new & <ok>@1,1", "k/COMBO/gamma@1,2"}));
}

// Enter as the window delivers it: key-down, then the character unless the key was taken.
void Enter(TWinControl& W) {
  // KeyDown takes the key by reference, and a handler that sets it to 0 has used it up. In that
  // case no character follows, just as with a real key press.
  uint16_t key = VK_RETURN;
  W.KeyDown(key, TShiftState{});
  TKeyChar c = u'\r';
  if (key != 0) W.KeyPress(c);
}

TEST_F(GridHtmlTest, EnterInTheControlEditOrComboCommitsTheValue) {
  grid->SetColCount(3);
  grid->SetRowCount(3);
  grid->SetColWidths(1, 200);
  grid->SetRowHeights(1, 30);
  grid->SetRowHeights(2, 30);
  grid->SetCells(1, 1, "<B></B><CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"old\" WIDTH=\"90\">");
  grid->SetCells(1, 2, "<B></B><CONTROL TYPE=\"COMBO\" ID=\"k\" VALUE=\"beta\" WIDTH=\"90\">");
  std::vector<std::string> done;
  grid->OnControlEditDone = [&done](TObject*, int, int, const std::string& Id, const std::string&,
                                    const std::string& V) { done.push_back(Id + "=" + V); };
  // Opens the control in column 1 of the given row and returns the point used, so that the hit
  // test can later ask for the value at the same place.
  auto open = [&](int ARow) {
    const TPoint p = TextPoint(1, ARow, 10);
    grid->MouseDown(TMouseButton::mbLeft, {}, p.X, p.Y);
    grid->MouseUp(TMouseButton::mbLeft, {}, p.X, p.Y);
    return p;
  };
  GvHTMLE::THtmlRenderResult hit;

  const TPoint edit = open(1);
  grid->ControlEdit()->SetText("typed");
  Enter(*grid->ControlEdit());
  EXPECT_FALSE(grid->ControlEdit()->GetVisible());
  ASSERT_TRUE(grid->HtmlHitTest(1, 1, edit.X, edit.Y, hit));
  EXPECT_EQ(hit.HitControlValue, "typed");

  // The combo opens dropped down: the first Enter closes the list, the second commits.
  const TPoint combo = open(2);
  // No OnControlComboList is set in this test, and the text is one that no list offered; it must
  // be stored all the same.
  grid->ControlCombo()->SetText("picked");
  Enter(*grid->ControlCombo());
  // Still open after the first Enter, so closing the list must not commit the value.
  EXPECT_EQ(grid->ControlEditType(), "COMBO");
  Enter(*grid->ControlCombo());
  EXPECT_EQ(grid->ControlEditType(), "");
  EXPECT_FALSE(grid->ControlCombo()->GetVisible());
  ASSERT_TRUE(grid->HtmlHitTest(1, 2, combo.X, combo.Y, hit));
  EXPECT_EQ(hit.HitControlValue, "picked");

  // One entry for each editor: hiding it after the commit must not report the value a second time.
  EXPECT_EQ(done, (std::vector<std::string>{"e=typed", "k=picked"}));
}

TEST_F(GridHtmlTest, FooterStylesAndFixedFooters) {
  grid->SetRowCount(6);
  TFloatingFooter& f = *grid->FloatingFooter();
  f.SetVisible(true);
  EXPECT_EQ(grid->GetFixedFooters(), 1);
  EXPECT_TRUE(grid->FooterPanel()->GetVisible());
  EXPECT_EQ(grid->FooterPanel()->GetHeight(), f.Height - 1);
  f.SetFooterStyle(fsColumnPreview);
  EXPECT_EQ(grid->GetFixedFooters(), 1);  // until the next Visible change
  // Visible is already true here, yet the call must still take effect. A setter that returned
  // early on an unchanged value would leave the count at 1.
  f.SetVisible(true);
  EXPECT_EQ(grid->GetFixedFooters(), 0);
  f.SetVisible(false);
  EXPECT_FALSE(grid->FooterPanel()->GetVisible());
  EXPECT_EQ(grid->FooterPanel()->GetHeight(), 0);
  // The height follows the default row height.
  grid->SetDefaultRowHeight(30);
  f.SetVisible(true);
  // One less than the new row height of 30, the same rule as Height - 1 above.
  EXPECT_EQ(grid->FooterPanel()->GetHeight(), 29);
}

TEST_F(GridHtmlTest, TemplateFooterFollowsTheCurrentRow) {
  grid->SetColCount(5);
  grid->SetRowCount(5);
  for (int r = 1; r < 5; ++r) {
    grid->SetCells(1, r, "a" + std::to_string(r));
    grid->SetCells(3, r, "c" + std::to_string(r));
  }
  TFloatingFooter& f = *grid->FloatingFooter();
  f.SetFooterStyle(fsCustomPreview);
  // A number in <#n> names a column of the current row. For row 2 the two fields become a2 and c2,
  // while <#x> has no number and vanishes; markup around the fields is kept for the renderer.
  f.SetCustomTemplate("row <#1> / <B><#3></B> <#x>end");
  f.SetVisible(true);
  grid->SetRow(2);
  EXPECT_EQ(grid->ExpandFooterTemplate(f.GetCustomTemplate()), "row a2 / <B>c2</B> end");
  TBitmap before;
  grid->FooterPanel()->PaintTo(before);
  const int repaints = grid->FooterRepaints();
  grid->SetRow(3);
  // Moving to another row must repaint the footer by itself. Only an increase is asked for, since
  // the exact number of repaints is no part of the rule.
  EXPECT_GT(grid->FooterRepaints(), repaints);
  EXPECT_EQ(grid->ExpandFooterTemplate(f.GetCustomTemplate()), "row a3 / <B>c3</B> end");
  TBitmap after;
  grid->FooterPanel()->PaintTo(after);
  EXPECT_FALSE(SamePicture(before, after));
  // A field without its closing bracket is left as it stands.
  EXPECT_EQ(grid->ExpandFooterTemplate("<#1"), "<#1");
  // Column 9 lies past the five columns, -1 before them, and the last field has no number. All
  // three expand to nothing and leave the two bars.
  EXPECT_EQ(grid->ExpandFooterTemplate("<#9>|<#-1>|<#>"), "||");
}

TEST_F(GridHtmlTest, LastRowFooterDrawsTheLastRowInTheFooterColour) {
  grid->SetColCount(3);
  grid->SetRowCount(5);
  grid->SetCells(1, 4, "total");
  TFloatingFooter& f = *grid->FloatingFooter();
  // A colour of its own lets the checks below tell the footer's cells from the bare grid colour.
  f.SetColor(clYellow);
  f.SetVisible(true);
  TBitmap panel;
  grid->FooterPanel()->PaintTo(panel);
  // The colour check further down reads pixel row 2, which has to lie inside the panel.
  ASSERT_GT(panel.GetHeight(), 4);
  const int right = grid->GetColWidths(0) + grid->GetColWidths(1) + grid->GetColWidths(2);
  bool ink = false;
  const int c1 = grid->GetColWidths(0);
  // Looks inside column 1 only, leaving out its edges. Yellow, gray and white are passed over as
  // background and lines, so what is left must come from the word "total".
  for (int y = 0; y < panel.GetHeight(); ++y)
    for (int x = c1 + 1; x < c1 + grid->GetColWidths(1) - 1; ++x)
      ink = ink || (panel.GetPixelColor(x, y) != clYellow && panel.GetPixelColor(x, y) != clGray &&
                    panel.GetPixelColor(x, y) != clWhite);
  EXPECT_TRUE(ink);
  // Right of the columns the grid's colour shows.
  if (right + 1 < panel.GetWidth()) {
    EXPECT_EQ(panel.GetPixelColor(right + 1, 2), ColorToRGB(grid->GetColor()));
  }
  // The grid itself leaves its last row blank: only the footer shows it.
  TBitmap own(680, 380);
  grid->PaintInto(*own.GetCanvas());
  const TRect last = grid->TBaseGrid::CellRect(1, 4);
  // An empty rectangle would make the loops below check nothing and pass.
  ASSERT_FALSE(last.IsEmpty());
  // ASSERT stops at the first wrong pixel instead of reporting each one in the row.
  for (int y = last.Top; y < last.Bottom; ++y)
    for (int x = last.Left; x < last.Right; ++x)
      ASSERT_EQ(own.GetPixelColor(x, y), ColorToRGB(grid->GetColor())) << x << "," << y;
  // Without the footer the grid paints the row again.
  f.SetVisible(false);
  // Painted over the same bitmap, where the row was blank a moment ago, so a pixel of another
  // colour now must come from this painting.
  grid->PaintInto(*own.GetCanvas());
  bool text = false;
  for (int y = last.Top; y < last.Bottom; ++y)
    for (int x = last.Left; x < last.Right; ++x) text = text || own.GetPixelColor(x, y) != ColorToRGB(grid->GetColor());
  EXPECT_TRUE(text);
}

TEST_F(GridHtmlTest, HintWindowSizePlaceAndFrame) {
  THTMLHintWindow* w = grid->HtmlHintWindow();
  const std::string text = "cw=<b>120</b>";
  const TRect calc = w->CalcHintRect(200, text);
  // The bitmap only lends a canvas with the hint's font. MeasureOnly leaves it blank, so its size
  // does not matter.
  TBitmap probe(10, 10);
  probe.GetCanvas()->Font->Assign(*w->GetFont());
  GvHTMLE::THtmlRenderOptions o;
  o.MeasureOnly = true;
  o.WordWrap = false;
  GvHTMLE::THtmlRenderResult r;
  GvHTMLE::RenderHtml(*probe.GetCanvas(), text, TRect(0, 0, 200, 0), o, r);
  // The calculated rectangle is the bare text size; the extra 16 and 4 pixels are added when the
  // window is shown.
  EXPECT_EQ(calc, TRect(0, 0, r.ContentWidth, r.ContentHeight));
  // Shown: the measured text + 16 wide and + 4 high.
  w->ActivateHint(TRect(10, 20, 11, 21), text);
  // From the 1 by 1 rectangle passed in only the corner counts; the size comes from the text.
  EXPECT_EQ(w->GetLeft(), 10);
  EXPECT_EQ(w->GetTop(), 20);
  EXPECT_EQ(w->GetWidth(), r.ContentWidth + 16);
  EXPECT_EQ(w->GetHeight(), r.ContentHeight + 4);
  EXPECT_TRUE(w->GetVisible());
  EXPECT_TRUE(w->IsTopMostWindow());
  // Near the screen's edges it ends 2 pixels before them.
  const TRect screen(0, 0, 800, 600);
  struct TCase {
    TRect In, Out;
  };
  // The rectangle is moved, never shrunk. For 780 to 830 on a screen 800 wide the right edge goes
  // to 798 and the left to 748, still 50 wide. The last case is moved both ways at once.
  const TCase cases[] = {
      {TRect(100, 100, 150, 120), TRect(100, 100, 150, 120)},
      {TRect(780, 100, 830, 120), TRect(748, 100, 798, 120)},
      {TRect(100, 590, 150, 610), TRect(100, 578, 150, 598)},
      {TRect(790, 595, 840, 615), TRect(748, 578, 798, 598)},
  };
  for (const TCase& c : cases) EXPECT_EQ(THTMLHintWindow::KeepOnScreen(c.In, screen), c.Out);
  const TRect real = THintWindow::ScreenRect();
  // The window is at least 16 wide and 4 high, more than the 5 and 3 pixels left here, so it must
  // be pushed back on any screen.
  w->ActivateHint(TRect(real.Right - 5, real.Bottom - 3, real.Right, real.Bottom), text);
  EXPECT_EQ(w->GetLeft() + w->GetWidth(), real.Right - 2);
  EXPECT_EQ(w->GetTop() + w->GetHeight(), real.Bottom - 2);
  // The 3-D frame: light top and left (to 2 pixels above the bottom), dark bottom and right.
  w->SetColor(clInfoBk);
  TBitmap pic;
  w->PaintTo(pic);
  const int W = pic.GetWidth(), H = pic.GetHeight();
  // These are system colours, so they are turned into real ones before being compared with pixels.
  const TColor light = ColorToRGB(cl3DLight), dark = ColorToRGB(cl3DDkShadow), back = ColorToRGB(clInfoBk);
  struct TPixel {
    int X, Y;
    TColor Color;
  };
  // The top right corner belongs to neither line: the light one ends at W - 2 and the dark one
  // starts a pixel lower. The background at (1,1) shows that the frame is one pixel thick.
  const TPixel pixels[] = {{0, 0, light},     {0, H - 2, light},     {W - 2, 0, light}, {0, H - 1, dark},
                           {W - 1, H - 1, dark}, {W - 1, 1, dark},   {W - 1, 0, back},  {1, 1, back}};
  for (const TPixel& p : pixels) EXPECT_EQ(pic.GetPixelColor(p.X, p.Y), p.Color) << p.X << "," << p.Y;
  // Showing an empty text hides the window that is still up from the steps before.
  grid->ShowHtmlHint(TPoint{0, 0}, "");
  EXPECT_FALSE(w->GetVisible());
}

TEST_F(GridHtmlTest, SizingAColumnShowsItsWidthInTheMarkupHint) {
  grid->SetOptions(grid->GetOptions() + goColSizing);
  grid->HintShowSizing = true;
  const TRect header = grid->TBaseGrid::CellRect(1, 0);
  // One pixel inside the right edge is near enough to take hold of the column's border. The move
  // comes before the press, as it would with a real mouse.
  grid->MouseMove({}, header.Right - 1, header.Top + 5);
  grid->MouseDown(TMouseButton::mbLeft, {}, header.Right - 1, header.Top + 5);
  // The new width runs from the column's left edge to the pointer, so 40 pixels from the left
  // gives the 40 in the hint.
  grid->MouseMove({TShiftStateItem::ssLeft}, header.Left + 40, header.Top + 5);
  THTMLHintWindow* hint = grid->HtmlHintWindow();
  EXPECT_TRUE(hint->GetVisible());
  EXPECT_EQ(hint->GetCaption(), "cw=<b>40</b>");
  grid->MouseUp(TMouseButton::mbLeft, {}, header.Left + 40, header.Top + 5);
  EXPECT_FALSE(hint->GetVisible());
}

}  // namespace GridHtmlTests

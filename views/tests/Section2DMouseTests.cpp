// Mouse editing, selection tools, pop-up menus and commands of the cell-grid section,
// driven through the chart's own mouse handlers on a rendered section.
#include <QImage>

#include "views/tests/Section2DFixture.h"

namespace Section2DMouseTests {

namespace {

using enum TShiftStateItem;
using TB = TMouseButton;

// The fixture answers the menus and dialogs a handler opens from a script and logs the events the
// view fires. A test queues its answers first, then drives the mouse, since a menu or dialog runs
// to its end inside the mouse call.
class Section2DMouseTest : public Section2DTest {
protected:
  void SetUp() override {
    Section2DTest::SetUp();
    // A prompt without a queued answer fails the test, so the tests also prove that nothing opened
    // unasked.
    Seam.OnUnexpected = [](const std::string& s) { ADD_FAILURE() << s; };
    Fill(20, 10, 50);
    View->OnAfterChangingParameter = [this](TObject*) { Events.push_back("parameter"); };
    View->OnChangingGrid = [this](TObject*) { Events.push_back("grid"); };
    View->OnAfterChangeCB = [this](TObject*) { Events.push_back("cb"); };
  }
  void TearDown() override {
    EXPECT_EQ(Seam.Pending(), 0u);
    Section2DTest::TearDown();
  }
  // Writing through this reference goes straight into the base layer and skips StoreCellValue, so
  // nothing is clamped, no fixed bounds widen and no event fires.
  double& Cell(int i, int j) { return View->Layers[0][i][j]; }
  // The selected cells as (column, row) points, columns outer.
  std::vector<TPoint> SelectedCells() const {
    std::vector<TPoint> cells;
    for (int i = 0; i <= View->LastColumn; ++i)
      for (int j = 0; j <= View->LastRow; ++j)
        if (View->Selected[i][j]) cells.emplace_back(i, j);
    return cells;
  }
  // The release comes at the last cell without a further move, so a list of one cell is a plain
  // click. The list must not be empty. Cells between two listed ones get no mouse event.
  void Drag(TB button, TShiftState shift, const std::vector<TPoint>& cells) {
    Press(CellPoint(cells[0].X, cells[0].Y), button, shift);
    for (size_t k = 1; k < cells.size(); ++k) Move(CellPoint(cells[k].X, cells[k].Y), shift);
    Release(CellPoint(cells.back().X, cells.back().Y), button, shift);
  }
  void NoPopupItem() {
    Seam.AnswerPopup([](TPopupMenu&) -> TMenuItem* { return nullptr; });
  }
  void Command(const std::string& menuItem) { Seam.AnswerPopupItem(menuItem); }
  // Opens the menu of the region under P by a double click.
  bool DoubleClick(TPoint p) {
    // DblClick takes no position; the region it uses is the one left by the last move.
    Move(p);
    return View->DblClick();
  }
  int Count(const std::string& event) const { return static_cast<int>(std::count(Events.begin(), Events.end(), event)); }

  TScriptedUserSeam Seam;
  std::vector<std::string> Events;
};

TEST_F(Section2DMouseTest, RegionsAreTestedAgainstThePlotRectangleIncludingItsEdges) {
  const TRect r = View->ChartRect;
  const int32_t bar = r.Right + View->ColorBarGap;
  const int32_t midY = (r.Top + r.Bottom) / 2, midX = (r.Left + r.Right) / 2;
  struct Case {
    int32_t x, y;
    uint8_t region;
  };
  // Region 1 is the plot, 2 the strip to its left, 3 the strip below, 4 the colour bar and 0
  // everything else. The pixel column at r.Left belongs to neither 1 nor 2: the plot starts at
  // Left + 1 and the strip ends at Left - 1.
  for (const Case c : {Case{midX, midY, 1}, {r.Right, r.Bottom, 1}, {r.Left + 1, r.Top, 1}, {r.Left, midY, 0},
                       {r.Left - 1, midY, 2}, {r.Left - 1, r.Bottom + 1, 0}, {r.Left, r.Bottom + 1, 3},
                       {r.Right, r.Bottom + 10, 3}, {bar, midY, 4}, {bar + View->ColorBarWidth, r.Top, 4},
                       {bar + View->ColorBarWidth + 1, midY, 0}, {bar - 1, midY, 0}, {midX, r.Top - 1, 0}}) {
    Move({c.x, c.y});
    EXPECT_EQ(View->Region, c.region) << c.x << "," << c.y;
  }
  View->ShowColorBar = false;
  Move({bar, midY});
  EXPECT_EQ(View->Region, 0);
}

TEST_F(Section2DMouseTest, TheHighlightFollowsTheCellUnderTheMouse) {
  Fill(20, 10, 50, {{0, 5}, {50, 9}, {100, 5}}, 5, 1);
  Cell(4, 2) = 20;
  // The cell was written directly, so the picture has to be redrawn before it serves as the
  // reference.
  View->RedrawAll();
  const QImage clean = Picture().Image().copy();
  Move(CellPoint(3, 2));
  EXPECT_EQ(View->CurrentCell, TPoint(3, 2));
  EXPECT_EQ(View->HighlightValue, 50);
  Move(CellPoint(4, 2));
  EXPECT_EQ(View->CurrentCell, TPoint(4, 2));
  EXPECT_EQ(View->HighlightValue, 20);
  const QImage highlighted = Picture().Image().copy();
  EXPECT_FALSE(highlighted == clean);
  // Above the surface no cell is found: the highlight stays where it was.
  const double x = 2.5;
  // At 2.5 the surface elevation is 5.2 against a highest point of 9, so the ground starts 3.8
  // below the top. Two units higher is still inside the plot rectangle, yet over no cell.
  Move(At(x, View->SurfaceShiftAt(x, 0) - 2));
  EXPECT_EQ(View->Region, 1);
  EXPECT_EQ(View->CurrentCell, TPoint(4, 2));
  EXPECT_TRUE(Picture().Image() == highlighted);
  // Cells are found under the topography.
  for (const TPoint c : {TPoint(0, 0), TPoint(10, 0), TPoint(19, 9), TPoint(7, 5)}) {
    Move(CellPoint(c.X, c.Y));
    EXPECT_EQ(View->CurrentCell, c);
  }
  Move(CellPoint(7, 5));
  View->UnhighlightCell(7, 5);
  View->RedrawAll();
  EXPECT_TRUE(Picture().Image() == clean);
}

TEST_F(Section2DMouseTest, ALeftDragPaintsEveryCellPassedAndEndsWithOneEventAndSnapshot) {
  View->CursorValue = 7;
  Drag(TB::mbLeft, ssLeft, {{2, 2}, {3, 2}, {4, 3}});
  EXPECT_EQ(Cell(2, 2), 7);
  EXPECT_EQ(Cell(3, 2), 7);
  EXPECT_EQ(Cell(4, 3), 7);
  // The step from (3, 2) to (4, 3) is diagonal, and (4, 2) stays 50: cells between two mouse
  // positions are not filled in.
  EXPECT_EQ(Cell(4, 2), 50);
  EXPECT_EQ(Events, (std::vector<std::string>{"parameter"}));
  EXPECT_EQ(View->History.Stamps[0], 1);
  EXPECT_FALSE(View->Dragging);
  ExpectInvariants("paint");
}

TEST_F(Section2DMouseTest, ShiftRaisesAndLowersAtEachMoveAndSparesSelectedCells) {
  View->Selected[6][5] = 1;
  const TShiftState up{ssShift, ssLeft}, down{ssShift, ssRight};
  Press(CellPoint(5, 5), TB::mbLeft, up);
  const double afterPress = Cell(5, 5);
  EXPECT_GT(afterPress, 50);
  Move(CellPoint(5, 5), up);
  // The press is checked only for its direction; its result then serves as the base, so the factor
  // 1.1 of a single move can be checked exactly. Lowering uses 0.9, so one raise and one lowering
  // leave 0.99 of the value.
  EXPECT_DOUBLE_EQ(Cell(5, 5), afterPress * 1.1);
  Move(CellPoint(6, 5), up);
  EXPECT_EQ(Cell(6, 5), 50);
  Release(CellPoint(6, 5), TB::mbLeft, up);
  Press(CellPoint(8, 5), TB::mbRight, down);
  const double lowered = Cell(8, 5);
  EXPECT_LT(lowered, 50);
  Move(CellPoint(8, 5), down);
  EXPECT_DOUBLE_EQ(Cell(8, 5), lowered * 0.9);
  Release(CellPoint(8, 5), TB::mbRight, down);
  ExpectInvariants("raise");
}

TEST_F(Section2DMouseTest, ARightClickOpensTheCellMenuWithItsTicksAndChangesNoCell) {
  View->EditMode = 5;
  const ararofdoubleM before = View->Layers[0];
  Seam.AnswerPopup([](TPopupMenu& menu) -> TMenuItem* {
    EXPECT_EQ(menu.GetName(), "CellMenu");
    // Items are found by position, and separators count. Mode 5 is the rectangular selection, so
    // the tick is on entry 1 of the Selection submenu, while Edit mode and the first mesh option
    // stay unticked.
    EXPECT_FALSE(menu.Items()->GetItem(2)->GetChecked());
    EXPECT_TRUE(menu.Items()->GetItem(4)->GetItem(1)->GetChecked());
    EXPECT_FALSE(menu.Items()->GetItem(4)->GetItem(0)->GetChecked());
    EXPECT_FALSE(menu.Items()->GetItem(5)->GetItem(0)->GetChecked());
    return nullptr;
  });
  Press(CellPoint(3, 3), TB::mbRight, ssRight);
  Release(CellPoint(3, 3), TB::mbRight);
  EXPECT_EQ(View->Layers[0], before);
  EXPECT_EQ(View->Dragging, false);
}

TEST_F(Section2DMouseTest, ARightDragPicksTheCursorValueAndAPressOnTheSelectionPaintsIt) {
  Cell(9, 4) = 20;
  NoPopupItem();
  Press(CellPoint(8, 4), TB::mbRight, ssRight);
  Move(CellPoint(9, 4), ssRight);
  EXPECT_EQ(View->CursorValue, 20);
  EXPECT_EQ(Count("cb"), 1);
  Release(CellPoint(9, 4), TB::mbRight);
  // The selection takes the cursor value; a fixed cell already holding it is skipped,
  // so its bounds stay unset.
  for (int i = 1; i <= 3; ++i) View->Selected[i][1] = 1;
  Cell(2, 1) = 20;
  View->FixedCells[2][1] = 1;
  View->FixedCells[3][1] = 1;
  Press(CellPoint(1, 1), TB::mbLeft, ssLeft);
  Release(CellPoint(1, 1), TB::mbLeft);
  EXPECT_EQ(Cell(1, 1), 20);
  EXPECT_EQ(Cell(3, 1), 20);
  EXPECT_EQ(View->CellBounds[2][1], (complexM{0, 0}));
  // This fixed cell went from 50 to 20. Its bounds take in the new value only, {0, 0} widened by
  // 20, and not the 50 it held before.
  EXPECT_EQ(View->CellBounds[3][1], (complexM{0, 20}));
}

TEST_F(Section2DMouseTest, SelectionToolsSelectTheirShapesAndANewSelectionReplacesTheOld) {
  View->EditMode = 5;
  Drag(TB::mbLeft, ssLeft, {{2, 2}, {3, 3}, {4, 3}});
  EXPECT_EQ(SelectedCells(), (std::vector<TPoint>{{2, 2}, {2, 3}, {3, 2}, {3, 3}, {4, 2}, {4, 3}}));
  View->EditMode = 4;
  Drag(TB::mbLeft, ssLeft, {{2, 2}, {6, 6}});
  // The ellipse fills the box from (2, 2) to (6, 6), with centre (4, 4) and half axes of 2. The
  // middles of the four sides are inside, the corners are not.
  for (const TPoint p : {TPoint(4, 2), TPoint(2, 4), TPoint(4, 4), TPoint(6, 4), TPoint(4, 6)})
    EXPECT_TRUE(View->Selected[p.X][p.Y]) << p.X << "," << p.Y;
  for (const TPoint p : {TPoint(2, 2), TPoint(6, 6), TPoint(2, 6), TPoint(6, 2), TPoint(3, 7)})
    EXPECT_FALSE(View->Selected[p.X][p.Y]) << p.X << "," << p.Y;
  View->EditMode = 2;
  Drag(TB::mbLeft, ssLeft, {{10, 1}, {16, 1}, {16, 7}, {10, 7}});
  // One point is kept for each cell the mouse passed, and the shape closes itself from the last
  // point, (10, 7), to the first.
  EXPECT_EQ(View->FreeFormPoints.size(), 4u);
  for (const TPoint p : {TPoint(10, 1), TPoint(13, 4), TPoint(16, 7), TPoint(15, 2)})
    EXPECT_TRUE(View->Selected[p.X][p.Y]) << p.X << "," << p.Y;
  for (const TPoint p : {TPoint(9, 4), TPoint(17, 4), TPoint(4, 4), TPoint(13, 8)})
    EXPECT_FALSE(View->Selected[p.X][p.Y]) << p.X << "," << p.Y;
  ExpectInvariants("selections");
}

TEST_F(Section2DMouseTest, TheMagicWandJoinsSimilarCellsThatShareAnEdge) {
  // Scale 0 .. 100: tolerance 10 joins values less than 10 apart.
  View->ScaleMax = 100;
  Cell(2, 2) = 10;
  Cell(3, 2) = 15;
  Cell(3, 3) = 19.9;
  Cell(4, 4) = 10;  // touches (3, 3) only at a corner
  Cell(2, 3) = 20;  // 10 apart from the seed
  View->EditMode = 3;
  Drag(TB::mbLeft, ssLeft, {{2, 2}});
  // Similarity is measured against the pressed cell and not from neighbour to neighbour: 19.9 is
  // 9.9 from the 10 and joins, while the 20 beside it is only 0.1 from 19.9 but 10 from the seed.
  // The limit itself no longer counts as similar.
  EXPECT_EQ(SelectedCells(), (std::vector<TPoint>{{2, 2}, {3, 2}, {3, 3}}));
  EXPECT_EQ(View->WandTolerance, 10);
  // A wand on the background selects everything else that is connected.
  Drag(TB::mbLeft, ssLeft, {{0, 0}});
  EXPECT_FALSE(View->Selected[2][2]);
  EXPECT_FALSE(View->Selected[4][4]);
  EXPECT_TRUE(View->Selected[19][9]);
  // The background is 50. The five cells written above, 10 to 20, are at least 30 away and stay
  // out, which leaves 195 of the 20 * 10 cells.
  EXPECT_EQ(SelectedCells().size(), 200u - 5u);
  // "Remove selection".
  Seam.AnswerPopup([](TPopupMenu& m) { return m.Items()->GetItem(4)->GetItem(5); });
  Press(CellPoint(1, 1), TB::mbRight, ssRight);
  Release(CellPoint(1, 1), TB::mbRight);
  EXPECT_TRUE(SelectedCells().empty());
}

TEST_F(Section2DMouseTest, CtrlDragMovesOrCopiesTheSelectionAndEndsWithOneLayer) {
  Cell(2, 2) = 10;
  Cell(3, 2) = 12;
  View->Selected[2][2] = View->Selected[3][2] = 1;
  // The drag is one column wide, and source and target overlap at (3, 2). That cell must end with
  // the 10 from its left neighbour and not with the half-space value left behind by its own 12.
  Drag(TB::mbLeft, {ssCtrl, ssLeft}, {{2, 2}, {3, 2}});
  EXPECT_EQ(Cell(2, 2), View->HalfSpaceValue);
  EXPECT_EQ(Cell(3, 2), 10);
  EXPECT_EQ(Cell(4, 2), 12);
  EXPECT_EQ(SelectedCells(), (std::vector<TPoint>{{3, 2}, {4, 2}}));
  EXPECT_EQ(View->Layers.size(), 1u);
  // The move runs in a temporary mode, and the release puts back the mode that was set before.
  EXPECT_EQ(View->EditMode, 1);
  EXPECT_EQ(View->History.Stamps[0], 1);
  ExpectInvariants("move");
  // Copy down by one row.
  Drag(TB::mbRight, {ssCtrl, ssRight}, {{3, 2}, {3, 3}});
  EXPECT_EQ(Cell(3, 2), 10);
  EXPECT_EQ(Cell(3, 3), 10);
  EXPECT_EQ(Cell(4, 3), 12);
  EXPECT_EQ(SelectedCells(), (std::vector<TPoint>{{3, 3}, {4, 3}}));
  EXPECT_EQ(View->Layers.size(), 1u);
}

TEST_F(Section2DMouseTest, CellsMovedBeyondTheEdgeAreDroppedAndUnselectedPressesDoNothing) {
  Cell(19, 0) = 10;
  View->Selected[19][0] = 1;
  View->EditMode = 5;
  Press(CellPoint(5, 5), TB::mbLeft, {ssCtrl, ssLeft});
  // With Ctrl a press has to hit a selected cell; otherwise no layer is added, no mode changes and
  // no event fires.
  EXPECT_FALSE(View->Dragging);
  EXPECT_EQ(View->Layers.size(), 1u);
  Release(CellPoint(5, 5), TB::mbLeft);
  EXPECT_EQ(View->EditMode, 5);
  EXPECT_TRUE(Events.empty());
  Drag(TB::mbLeft, {ssCtrl, ssLeft}, {{19, 0}, {18, 0}});  // back and forth is no move
  EXPECT_EQ(Cell(18, 0), 10);
  Drag(TB::mbLeft, {ssCtrl, ssLeft}, {{18, 0}, {19, 0}});
  Drag(TB::mbLeft, {ssCtrl, ssLeft}, {{19, 0}, {19, 1}});
  EXPECT_EQ(Cell(19, 1), 10);
  View->Selected[19][1] = 1;
  // Moving the selection right of the last column drops it.
  Press(CellPoint(19, 1), TB::mbLeft, {ssCtrl, ssLeft});
  Move(CellPoint(18, 1), {ssCtrl, ssLeft});
  Move(CellPoint(19, 1), {ssCtrl, ssLeft});
  // While the drag is open a second layer exists beside the base. The release merges them, so a
  // finished drag leaves one layer.
  EXPECT_EQ(View->Layers.size(), 2u);
  Release(CellPoint(19, 1), TB::mbLeft);
  EXPECT_EQ(View->Layers.size(), 1u);
  ExpectInvariants("edge");
}

TEST_F(Section2DMouseTest, AMoveReleasedOutsideThePlotStillEnds) {
  Cell(2, 2) = 10;
  View->Selected[2][2] = 1;
  View->EditMode = 4;
  Press(CellPoint(2, 2), TB::mbLeft, {ssCtrl, ssLeft});
  Move(CellPoint(3, 2), {ssCtrl, ssLeft});
  const TRect r = View->ChartRect;
  const TPoint outside(r.Left + 40, r.Bottom + 10);
  Move(outside, {ssCtrl, ssLeft});
  EXPECT_EQ(View->Region, 3);
  Release(outside, TB::mbLeft);
  EXPECT_EQ(View->Layers.size(), 1u);
  // The last cell inside the plot decides the target, so leaving the plot loses neither the value
  // nor the closing steps: the mode, the flag, the snapshot and the event follow as after a
  // release inside.
  EXPECT_EQ(Cell(3, 2), 10);
  EXPECT_EQ(Cell(2, 2), View->HalfSpaceValue);
  EXPECT_EQ(View->EditMode, 4);
  EXPECT_FALSE(View->TemporaryMode);
  EXPECT_EQ(View->History.Stamps[0], 1);
  EXPECT_EQ(Events.back(), "parameter");
  // A later edit works on the one layer.
  View->EditMode = 1;
  View->CursorValue = 33;
  Drag(TB::mbLeft, ssLeft, {{3, 2}});
  EXPECT_EQ(Cell(3, 2), 33);
}

TEST_F(Section2DMouseTest, BorderModesHoverInsertRemoveAndDrag) {
  const int32_t midY = CellPoint(0, 4).Y;
  // These points lie one pixel beside border 5 and two pixels below border 4, so picking a border
  // allows some distance. Both lie inside a cell in the other direction, away from a crossing,
  // which leaves only one border in reach.
  const TPoint onColumn(View->BottomAxis()->ValueToPixel(5) + 1, midY);
  const TPoint onRow(CellPoint(7, 0).X, View->LeftAxis()->ValueToPixel(4) + 2);
  struct Case {
    uint8_t mode;
    TCursor column, row;
  };
  for (const Case c : {Case{7, crSizeWE, crSizeNS}, {8, crCross, crCross}, {9, crHSplit, crVSplit}}) {
    View->EditMode = c.mode;
    Move(onColumn);
    EXPECT_EQ(View->GetChartCursor(), c.column) << int(c.mode);
    // HoverKind 0 stands for a column border, and HoverIndex is the number of the border; -1 means
    // that no border is near.
    EXPECT_EQ(View->HoverKind, 0);
    EXPECT_EQ(View->HoverIndex, 5);
    Move(onRow);
    EXPECT_EQ(View->GetChartCursor(), c.row) << int(c.mode);
    EXPECT_EQ(View->HoverIndex, 4);
    Move(CellPoint(7, 6));
    EXPECT_EQ(View->HoverIndex, -1);
  }
  // Mode 7: on a row border a column border goes in at the mouse, and the other way round.
  View->EditMode = 7;
  // The press on row border 4 splits column 7, giving 21 columns, and the press on the column
  // border then splits row 4, giving 11 rows.
  Press(onRow, TB::mbLeft, ssLeft);
  Release(onRow, TB::mbLeft);
  EXPECT_EQ(View->LastColumn, 20);
  EXPECT_EQ(View->History.Stamps[0], 1);
  Press(onColumn, TB::mbLeft, ssLeft);
  Release(onColumn, TB::mbLeft);
  EXPECT_EQ(View->LastRow, 10);
  ExpectInvariants("insert");
  // Mode 8 removes; a fixed border is never picked in modes 8 and 9.
  View->EditMode = 8;
  View->FixedBorders[5] = 1;
  Press(onColumn, TB::mbLeft, ssLeft);
  Release(onColumn, TB::mbLeft);
  EXPECT_EQ(View->LastColumn, 20);
  View->FixedBorders[5] = 0;
  Press(onColumn, TB::mbLeft, ssLeft);
  Release(onColumn, TB::mbLeft);
  EXPECT_EQ(View->LastColumn, 19);
  ExpectInvariants("remove");
  // Mode 9 drags a border; the grid event and the snapshot come at the release.
  View->EditMode = 9;
  const TPoint border(View->BottomAxis()->ValueToPixel(8), midY);
  Press(border, TB::mbLeft, ssLeft);
  EXPECT_TRUE(View->Dragging);
  Events.clear();
  const TPoint to(View->BottomAxis()->ValueToPixel(8.4), midY);
  Move(to, ssLeft);
  // HoverIndex still names the border being dragged. The target passes through whole pixels, so
  // the position comes back only approximately as 8.4.
  EXPECT_NEAR(View->ColumnBorders[View->HoverIndex], 8.4, 0.05);
  Release(to, TB::mbLeft);
  EXPECT_EQ(Events.back(), "grid");
  EXPECT_FALSE(View->Dragging);
  ExpectInvariants("drag");
}

TEST_F(Section2DMouseTest, StatusTextsDescribeTheCellAndTheMode) {
  View->MouseX = 12;
  View->MouseZ = 3.5;
  View->CurrentCell = {1, 0};
  View->HighlightValue = 50;
  View->Selected[1][0] = View->FixedCells[1][0] = 1;
  View->CellBounds[1][0] = {5, 50};
  View->UpdateStatusTexts();
  // Cells count from 0 inside but from 1 in the text, so {1, 0} reads cellX:2 cellZ:1.
  EXPECT_EQ(View->PositionText, "X:12 Z:3.5 cellX:2 cellZ:1");
  EXPECT_EQ(View->ValueText, "Value:50, selected, fixed (Min:5, Max:50)");
  const char* const modes[] = {"Editing",        "Free-form selection", "MagicWand",
                               "Elleptic selection", "Rect selection", "Moving selection",
                               "Add col/row",    "Remove col/row",      "Resize col/row"};
  for (int m = 1; m <= 9; ++m) {
    View->EditMode = static_cast<uint8_t>(m);
    View->UpdateStatusTexts();
    EXPECT_EQ(View->ModeText, modes[m - 1]);
  }
  int status = 0;
  View->OnStatus = [&](TObject*) { ++status; };
  for (int k = 0; k < 3; ++k) Move(CellPoint(k, k));
  EXPECT_EQ(status, 3);
  // ViewOnly: no edit, no highlight, no mode text.
  View->ViewOnly = true;
  View->EditMode = 1;
  View->UpdateStatusTexts();
  // Mode 1 would read Editing. The old text of mode 9 staying in place shows that ViewOnly leaves
  // ModeText untouched.
  EXPECT_EQ(View->ModeText, "Resize col/row");
  const QImage before = Picture().Image().copy();
  View->CursorValue = 9;
  Drag(TB::mbLeft, ssLeft, {{5, 5}, {6, 5}});
  EXPECT_EQ(Cell(5, 5), 50);
  EXPECT_TRUE(Picture().Image() == before);
  EXPECT_EQ(status, 5);  // the press itself does nothing
}

// ---- menus and commands ----

TEST_F(Section2DMouseTest, MenusHoldTheirCaptionsInOrder) {
  const auto captions = [](TMenuItem* item) {
    std::vector<std::string> c;
    for (int k = 0; k < item->Count(); ++k) c.push_back(item->GetItem(k)->GetCaption());
    return c;
  };
  // Other tests reach items by position, so this order, with each separator counted as an entry,
  // must not shift without changing them too.
  EXPECT_EQ(captions(View->CellMenu->Items()),
            (std::vector<std::string>{"Display cell setup", "Cell to cursor value", "Edit mode", "-", "Selection",
                                      "Mesh options", "-", "Clear model"}));
  EXPECT_EQ(captions(View->CellMenu->Items()->GetItem(4)),
            (std::vector<std::string>{"Free-form selection", "Rectangular selection", "Elleptical selection",
                                      "MagicWand", "-", "Remove selection"}));
  EXPECT_EQ(captions(View->CellMenu->Items()->GetItem(5)),
            (std::vector<std::string>{"Add column/row", "Remove column/row", "Resize column/row"}));
  EXPECT_EQ(captions(View->ChartMenu->Items()),
            (std::vector<std::string>{"Display model mesh", "Display objects border", "Setup", "Display color bar",
                                      "Zoom&&Scroll", "Print preview"}));
  EXPECT_EQ(Menus::StripHotkey("Zoom&&Scroll"), "Zoom&Scroll");
  EXPECT_EQ(captions(View->ColorBarMenu->Items()),
            (std::vector<std::string>{"Set minimum", "Set maximum", "Set incremental factor", "Automatic", "-",
                                      "Log scale", "-", "Set half-space value", "Set cursor value"}));
  EXPECT_EQ(captions(View->DepthMenu->Items()),
            (std::vector<std::string>{"Set maximum", "-", "Redivide", "-", "Thick mesh", "Thin mesh"}));
  EXPECT_EQ(captions(View->DistanceMenu->Items()),
            (std::vector<std::string>{"Redivide", "-", "Thick mesh", "Thin mesh"}));
}

TEST_F(Section2DMouseTest, ADoubleClickOpensTheMenuOfTheRegion) {
  const TRect r = View->ChartRect;
  const int32_t midY = (r.Top + r.Bottom) / 2, midX = (r.Left + r.Right) / 2;
  struct Case {
    TPoint at;
    std::string menu;
  };
  View->ScaleKind = 1;
  View->ScaleMin = 1;
  const TPoint beside(r.Right + View->ColorBarGap + View->ColorBarWidth + 20, midY);
  for (const Case& c : {Case{beside, "ChartMenu"}, Case{{r.Left - 5, midY}, "DepthMenu"},
                        Case{{midX, r.Bottom + 5}, "DistanceMenu"},
                        Case{{r.Right + View->ColorBarGap + 5, midY}, "ColorBarMenu"}}) {
    // The lambda captures c by reference, which works because DoubleClick runs it within the same
    // pass of the loop.
    Seam.AnswerPopup([&](TPopupMenu& m) -> TMenuItem* {
      EXPECT_EQ(m.GetName(), c.menu);
      if (c.menu == "ChartMenu") {
        EXPECT_TRUE(m.Items()->GetItem(0)->GetChecked());
        EXPECT_FALSE(m.Items()->GetItem(4)->GetChecked());
      }
      if (c.menu == "ColorBarMenu") {
        EXPECT_TRUE(m.Items()->GetItem(5)->GetChecked());
      }
      return nullptr;
    });
    EXPECT_FALSE(DoubleClick(c.at)) << c.menu;
  }
  EXPECT_FALSE(DoubleClick(CellPoint(3, 3)));  // the plot opens nothing
  EXPECT_EQ(Seam.Prompts().size(), 4u);
}

TEST_F(Section2DMouseTest, ColourBarCommandsAskUntilValidAndFireAfterApplying) {
  const TPoint bar(View->ChartRect.Right + View->ColorBarGap + 5, (View->ChartRect.Top + View->ChartRect.Bottom) / 2);
  // The menu choice goes into the script before the answers, and the double click then plays all
  // of them: it opens the menu, runs the command and keeps asking until an answer fits or the
  // input is cancelled. Events are cleared first, so each check sees one command only.
  const auto run = [&](const std::string& item, std::vector<std::optional<std::string>> answers) {
    Events.clear();
    Command(item);
    for (auto& a : answers) Seam.AnswerInput(a);
    DoubleClick(bar);
  };
  run("Set minimum", {"0"});
  EXPECT_EQ(View->ScaleMin, 0);
  // Entering the value already set changes nothing, so no event fires.
  EXPECT_EQ(Count("cb"), 0);
  // 10 is refused because it is not below the maximum, abc because it is no number, and 3 is
  // taken, so the box appears three times.
  run("Set minimum", {"10", "abc", "3"});
  EXPECT_EQ(View->ScaleMin, 3);
  EXPECT_EQ(Seam.Prompts().back().Caption, "Set minimal value");
  EXPECT_EQ(Seam.Prompts().back().Text, "Enter value <10");
  EXPECT_EQ(Events.back(), "cb");
  run("Set maximum", {"5000000000"});
  // A value beyond the storable range is not asked for again but cut to 1e9.
  EXPECT_EQ(View->ScaleMax, 1e9);
  run("Set minimum", {std::nullopt});  // cancelled
  EXPECT_EQ(View->ScaleMin, 3);
  View->HalfSpaceValue = 100;
  run("Set incremental factor", {"1000", "10"});
  // The factor spreads the scale evenly around the half-space value: 100 / 10 = 10 and 100 * 10 =
  // 1000. The first answer, 1000, is refused.
  EXPECT_EQ(View->ScaleMin, 10);
  EXPECT_EQ(View->ScaleMax, 1000);
  run("Set incremental factor", {"1"});  // the default text leaves
  EXPECT_EQ(View->ScaleMin, 10);
  EXPECT_EQ(Count("cb"), 0);
  View->HalfSpaceValue = 1;
  run("Automatic", {});
  // Each cell still holds 50, and the automatic scale runs from a tenth to ten times that: 5 to
  // 500.
  EXPECT_EQ(View->ScaleMin, 5);
  EXPECT_EQ(View->ScaleMax, 500);
  EXPECT_EQ(Count("cb"), 1);
  run("Log scale", {});
  EXPECT_EQ(View->ScaleKind, 1);
  run("Log scale", {});
  EXPECT_EQ(View->ScaleKind, 0);
  run("Set half-space value", {"0", "200"});
  EXPECT_EQ(View->HalfSpaceValue, 200);
  EXPECT_EQ(View->ScaleMax, 500);
  EXPECT_EQ(Seam.Prompts().back().Text, "Enter value 0.000001..1000000000");
  EXPECT_EQ(Events.back(), "cb");
  EXPECT_EQ(View->History.Stamps[0], 1);
  run("Set cursor value", {"600", "70"});
  EXPECT_EQ(View->CursorValue, 70);
  // A comma and blanks around the number read as in every number field.
  run("Set cursor value", {" 80,5 "});
  EXPECT_EQ(View->CursorValue, 80.5);
  EXPECT_EQ(Events.back(), "cb");
  ExpectInvariants("colour bar");
}

TEST_F(Section2DMouseTest, AxisCommandsChangeTheMesh) {
  const TRect r = View->ChartRect;
  const TPoint depth(r.Left - 5, (r.Top + r.Bottom) / 2), distance((r.Left + r.Right) / 2, r.Bottom + 5);
  // "Set max depth" takes the second-last border itself.
  Command("Set maximum");
  Seam.AnswerInput("8");
  Seam.AnswerInput("9");
  DoubleClick(depth);
  // Prompt 0 is the menu itself, so the first input box is prompt 1.
  EXPECT_EQ(Seam.Prompts()[1].Caption, "Set max depth");
  EXPECT_EQ(Seam.Prompts()[1].Text, "Enter value >9");
  // Border 9 already stands at 9, so the last row now has no height. The number of rows stays at
  // ten.
  EXPECT_EQ(View->RowBorders.back(), 9);
  EXPECT_EQ(View->MaxZ, 9);
  EXPECT_EQ(View->ExtentSeries->LargestY(), 9);
  EXPECT_EQ(View->LastRow, 9);
  // Cancelling keeps the depth.
  Command("Set maximum");
  Seam.AnswerInput(std::nullopt);
  DoubleClick(depth);
  EXPECT_EQ(View->RowBorders.back(), 9);
  ExpectInvariants("depth");
  Command("Redivide");
  DoubleClick(depth);
  // Ten rows over a depth of 9 give 0.9 each. This also gives the flat last row its height back.
  EXPECT_DOUBLE_EQ(View->RowBorders[1], 0.9);
  Command("Thin mesh");
  DoubleClick(depth);
  EXPECT_EQ(View->LastRow, 19);
  Command("Thick mesh");
  DoubleClick(depth);
  EXPECT_EQ(View->LastRow, 9);
  Command("Thin mesh");
  DoubleClick(distance);
  EXPECT_EQ(View->LastColumn, 39);
  Command("Thick mesh");
  DoubleClick(distance);
  EXPECT_EQ(View->LastColumn, 19);
  arofdoubleM uneven = View->ColumnBorders;
  uneven[3] = 3.7;
  View->SetColumnBorders(static_cast<int32_t>(uneven.size()), &uneven);
  Command("Redivide");
  DoubleClick(distance);
  // Twenty columns over a width of 20 put border 3 back at 3.
  EXPECT_DOUBLE_EQ(View->ColumnBorders[3], 3);
  ExpectInvariants("axes");
}

TEST_F(Section2DMouseTest, ChartAndCellCommands) {
  // "Clear model".
  Cell(3, 3) = 9;
  View->FixedCells[3][3] = View->Selected[4][4] = 1;
  View->CellBounds[3][3] = {1, 9};
  Command("Clear model");
  Press(CellPoint(2, 2), TB::mbRight, ssRight);
  Release(CellPoint(2, 2), TB::mbRight);
  EXPECT_EQ(Cell(3, 3), View->HalfSpaceValue);
  EXPECT_FALSE(View->FixedCells[3][3]);
  EXPECT_FALSE(View->Selected[4][4]);
  EXPECT_EQ(View->CellBounds[3][3], (complexM{0, 0}));
  // Mode commands through the submenus.
  Seam.AnswerPopup([](TPopupMenu& m) { return m.Items()->GetItem(5)->GetItem(2); });
  Press(CellPoint(2, 2), TB::mbRight, ssRight);
  EXPECT_EQ(View->EditMode, 9);
  Seam.AnswerPopup([](TPopupMenu& m) { return m.Items()->GetItem(4)->GetItem(3); });
  Press(CellPoint(2, 2), TB::mbRight, ssRight);
  EXPECT_EQ(View->EditMode, 3);
  Command("Edit mode");
  Press(CellPoint(2, 2), TB::mbRight, ssRight);
  EXPECT_EQ(View->EditMode, 1);
  // "Cell to cursor value".
  Cell(6, 6) = 4;
  Move(CellPoint(6, 6));
  Command("Cell to cursor value");
  Press(CellPoint(6, 6), TB::mbRight, ssRight);
  EXPECT_EQ(View->CursorValue, 4);
  // The chart menu: mesh, borders, bar and zoom switch over.
  const TPoint outside(View->ChartRect.Right + View->ColorBarGap + View->ColorBarWidth + 20, 100);
  Command("Display model mesh");
  DoubleClick(outside);
  EXPECT_FALSE(View->ShowMesh);
  Command("Display color bar");
  DoubleClick(outside);
  EXPECT_FALSE(View->ShowColorBar);
  Command("Zoom&&Scroll");
  DoubleClick(outside);
  EXPECT_TRUE(View->GetAllowZoom());
  EXPECT_EQ(View->AllowPanning, TPanningMode::pmBoth);
  // With zoom on, presses do nothing.
  View->CursorValue = 8;
  Press(CellPoint(1, 1), TB::mbLeft, ssLeft);
  Release(CellPoint(1, 1), TB::mbLeft);
  EXPECT_EQ(Cell(1, 1), View->HalfSpaceValue);
  Command("Zoom&&Scroll");
  DoubleClick(outside);
  EXPECT_FALSE(View->GetAllowZoom());
  EXPECT_EQ(View->AllowPanning, TPanningMode::pmNone);
  Command("Print preview");
  Seam.AnswerModal([](TForm&) { return mrCancel; });
  DoubleClick(outside);
  EXPECT_EQ(Seam.Prompts().back().Kind, TPromptKind::Modal);
  ExpectInvariants("commands");
}

}  // namespace

}  // namespace Section2DMouseTests

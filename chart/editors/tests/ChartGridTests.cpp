// The chart data grid and its navigator: layouts as tables, typing values and
// labels into cells, rows added and removed, point colours, and the
// navigator's buttons, layout, keys and repeats.
#include "platform/rtl/SysUtils.h"
#include <cmath>
#include <string>
#include <vector>

#include "chart/editors/PlotChartGrid.h"
#include "chart/engine/Chart.h"
#include "chart/series/PlotSurfa.h"
#include "chart/series/Series.h"
#include "chart/series/tests/StyleDialogFixture.h"

namespace ChartGridTests {

namespace {

// Inherits the constructors and adds nothing, which gives the XYZ test a concrete name to pass to
// Create.
class TTest3DSeries : public TCustom3DSeries {
public:
  using TCustom3DSeries::TCustom3DSeries;
};

// Gives each test a fresh owner holding one flat chart and one grid. SetUp leaves the two
// unconnected, so a test picks what the grid shows with SetSeries or SetChart. Series made by Line
// belong to the same owner and go away with it.
class ChartGridTest : public StyleDialogTest {
protected:
  void SetUp() override {
    StyleDialogTest::SetUp();
    Series::Initialization();
    Owner = new TComponent(nullptr);
    Chart = Create<TChart>(Owner);
    Chart->SetView3D(false);
    Grid = Create<TChartGrid>(Owner);
    Grid->SetBounds(0, 0, 400, 300);
  }
  // Frees chart, grid and series through their owner. The pointers keep their old values until the
  // next SetUp replaces them, so the layout test can call the two in turn.
  void TearDown() override { Owner->Free(); }
  // Without Xs the point index serves as X: Line({5, 6, 7}) gets X values 0, 1, 2, a sequence that
  // the grid hides unless told otherwise. When given, Xs must be at least as long as Ys, because
  // Xs[i] is read unchecked. The name is set before the series joins the chart, so the first one
  // is Series1.
  TLineSeries* Line(std::vector<double> Ys, std::vector<double> Xs = {}) {
    auto* S = Create<TLineSeries>(Owner);
    S->SetName("Series" + std::to_string(Chart->SeriesCount() + 1));
    Chart->AddSeries(S);
    for (size_t i = 0; i < Ys.size(); ++i) S->AppendPoint(Xs.empty() ? double(i) : Xs[i], Ys[i]);
    return S;
  }
  // Reads a whole row as shown, index column included. Rows count from the top of the grid, so
  // with two fixed rows point i is found in row i + 2.
  std::vector<std::string> Row(int R) const {
    std::vector<std::string> Out;
    for (int C = 0; C < Grid->GetColCount(); ++C) Out.push_back(Grid->CellText(C, R));
    return Out;
  }
  TComponent* Owner = nullptr;
  TChart* Chart = nullptr;
  TChartGrid* Grid = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(ChartGridTest, LayoutsFollowTheShownSeriesAndOptions) {
  // Rows includes the fixed rows: three points under two fixed rows give 5. HeaderRow is the last
  // fixed row, the one with the column titles, so it is Fixed - 1 in each case.
  struct TCase {
    const char* Name;
    std::function<void()> Setup;
    int Cols, Rows, Fixed;
    int HeaderRow;
    Strings Header;
  };
  // The lambdas reach Grid and Chart through the fixture when they are called, not when the table
  // is built, so each works on the objects of the SetUp just before it.
  const std::vector<TCase> Cases = {
      {"one series, sequence X", [&] { Grid->SetSeries(Line({5, 6, 7})); }, 3, 5, 2, 1, {"#", "Text", "Y"}},
      {"own X values shown", [&] { Grid->SetSeries(Line({5, 6}, {10, 20})); }, 4, 4, 2, 1, {"#", "Text", "X", "Y"}},
      {"own X values hidden",
       [&] {
         Grid->SetShowXValues(cgsNo);
         Grid->SetSeries(Line({5, 6}, {10, 20}));
       },
       3, 4, 2, 1, {"#", "Text", "Y"}},
      {"X forced on a sequence",
       [&] {
         Grid->SetShowXValues(cgsYes);
         Grid->SetSeries(Line({5}));
       },
       4, 3, 2, 1, {"#", "Text", "X", "Y"}},
      {"colours without labels",
       [&] {
         Grid->SetShowLabels(false);
         Grid->SetShowColors(true);
         Grid->SetSeries(Line({1, 2}));
       },
       3, 4, 2, 1, {"#", "Colors", "Y"}},
      {"labels and colours",
       [&] {
         Grid->SetShowColors(true);
         Grid->SetSeries(Line({1, 2}));
       },
       4, 4, 2, 1, {"#", "Text", "Colors", "Y"}},
      {"chart of three",
       [&] {
         Line({1, 2, 3, 4, 5});
         Line({1, 2, 3});
         // The longest series decides the rows, 7 + 2 = 9. Only this series gets an X column,
         // because its X values jump from 5 to 9 and so are no sequence.
         Line({1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 9});
         Grid->SetChart(Chart);
       },
       6, 9, 2, 1, {"#", "Text", "Y", "Y", "X", "Y"}},
      {"no value-name row",
       [&] {
         // Leaves a single fixed row, where the label column has an empty title while X and Y keep
         // theirs.
         Grid->SetShowValueNames(false);
         Grid->SetSeries(Line({1, 2}, {3, 4}));
       },
       4, 3, 1, 0, {"#", "", "X", "Y"}},
      {"empty chart", [&] { Grid->SetChart(Chart); }, 2, 3, 2, 1, {"#", "Text"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The fixture was already set up once, so it is torn down first. Rebuilding it for each case
    // keeps options such as SetShowLabels(false) from reaching the next one.
    TearDown();
    SetUp();
    C.Setup();
    EXPECT_EQ(Grid->GetColCount(), C.Cols);
    EXPECT_EQ(Grid->GetRowCount(), C.Rows);
    EXPECT_EQ(Grid->GetFixedRows(), C.Fixed);
    EXPECT_EQ(Row(C.HeaderRow), C.Header);
    EXPECT_EQ(Grid->GetColWidths(0), 30);
    EXPECT_EQ(Grid->GetCol(), 1);
    // The cursor starts on the first data row, past the fixed rows. The empty chart has such a row
    // too: its 3 rows are 2 fixed and 1 blank.
    EXPECT_EQ(Grid->GetRow(), Grid->FirstRow());
    // The colours stand in column 1 when the labels are hidden, and move to column 2 when both are
    // shown.
    if (Grid->ColorsColumn() == 1) {
      EXPECT_EQ(Grid->GetColWidths(1), 40);
    }
  }
}

TEST_F(ChartGridTest, CellsShowValuesLabelsAndIndexes) {
  // The texts below are written with the English separators; a chart uses the locale's.
  TFormatSettingsScope EnglishNumbers(TFormatSettings::Invariant());
  TLineSeries* S = Line({1.5, 2.25});
  S->SetLabel(1, "second");
  // The format belongs to this series alone: its 1.5 is shown as "1.50", while the 7 of the other
  // series stays "7".
  S->SetValueFormat("0.00");
  Line({7, 8, 9});
  Grid->SetChart(Chart);
  EXPECT_EQ(Row(2), (Strings{"0", "", "1.50", "7"}));
  EXPECT_EQ(Row(3), (Strings{"1", "second", "2.25", "8"}));
  // Beyond a series' count its cells are empty.
  EXPECT_EQ(Row(4), (Strings{"2", "", "", "9"}));
}

TEST_F(ChartGridTest, TypedTextChangesExactlyTheValueTyped) {
  TLineSeries* A = Line({1, 2, 3});
  TLineSeries* B = Line({4, 5, 6});
  Grid->SetChart(Chart);
  struct TCase {
    int Col, Row;
    std::string Text;
    TLineSeries* Series;
    int Index;
    double Value;  // NaN: nothing changes
  };
  // The marker has to be tested with isnan, because a NaN compares unequal even to itself.
  const double None = std::nan("");
  // Column 2 holds the values of A and column 3 those of B, and the row less 2 is the point index.
  // Blanks around a number and an exponent are accepted, while "1,2,3", "nan" and "inf" are turned
  // down like plain words.
  for (const TCase& C : {TCase{2, 3, "12.5", A, 1, 12.5}, TCase{3, 2, " -4 ", B, 0, -4}, TCase{2, 4, "1e3", A, 2, 1000},
                         TCase{2, 2, "abc", A, 0, None}, TCase{2, 2, "1,2,3", A, 0, None},
                         TCase{3, 3, "nan", B, 1, None}, TCase{3, 3, "inf", B, 1, None}}) {
    SCOPED_TRACE(C.Text);
    // All six values are taken before and after, so a change to a neighbouring point fails the
    // case too. The series are not reset between cases, hence the fresh reading each time.
    std::vector<double> Before;
    for (TLineSeries* S : {A, B})
      for (int i = 0; i < S->Count(); ++i) Before.push_back(S->YValues()->GetValue(i));
    Grid->StoreCellText(C.Col, C.Row, C.Text);
    std::vector<double> After;
    for (TLineSeries* S : {A, B})
      for (int i = 0; i < S->Count(); ++i) After.push_back(S->YValues()->GetValue(i));
    // Position in the joined list, where the values of B follow the three of A: point 0 of B is at
    // 3 + 0 = 3.
    const size_t Changed = (C.Series == B ? 3 : 0) + static_cast<size_t>(C.Index);
    if (!std::isnan(C.Value)) Before[Changed] = C.Value;
    EXPECT_EQ(After, Before);
    EXPECT_EQ(A->Count(), 3);
    EXPECT_EQ(B->Count(), 3);
  }
  EXPECT_TRUE(A->ManualData);
}

TEST_F(ChartGridTest, TypingBelowTheLastPointPadsWithNullPoints) {
  TLineSeries* S = Line({1, 2});
  Grid->SetSeries(S);
  // Row 2 + 4 is point 4, but the series ends at point 1. Points 2 and 3 are added as null points,
  // then point 4 takes the 9.
  Grid->StoreCellText(2, 2 + 4, "9");
  ASSERT_EQ(S->Count(), 5);
  for (int i = 2; i < 4; ++i) EXPECT_TRUE(S->IsNull(i)) << i;
  EXPECT_FALSE(S->IsNull(4));
  EXPECT_EQ(S->YValues()->GetValue(4), 9);
  // The padding carries on the X sequence, so null point 3 has X 3 and the X column stays hidden.
  EXPECT_EQ(S->XValues()->GetValue(3), 3);
  EXPECT_EQ(Grid->GetRowCount(), 2 + 5);
  // A label typed below the last point pads as well.
  Grid->StoreCellText(1, 2 + 6, "far");
  // The label belongs to point 6, so points 5 and 6 are added to the five already there.
  EXPECT_EQ(S->Count(), 7);
  EXPECT_EQ(S->GetLabel(6), "far");
  // Text that is no number pads nothing.
  Grid->StoreCellText(2, 2 + 10, "x");
  // Row 2 + 10 would have needed four more points. The refused text must leave no padding behind.
  EXPECT_EQ(S->Count(), 7);
}

TEST_F(ChartGridTest, ClearingACellOutsideTheEditorMakesANullPoint) {
  TLineSeries* S = Line({1, 2, 3});
  Grid->SetSeries(S);
  // Empty text is not treated like unreadable text: "abc" leaves a point alone, while "" turns
  // point 1 into a null point.
  Grid->StoreCellText(2, 3, "");
  EXPECT_TRUE(S->IsNull(1));
  EXPECT_FALSE(S->IsNull(0));
  // Typing a value gives the point its colour back.
  Grid->StoreCellText(2, 3, "5");
  EXPECT_FALSE(S->IsNull(1));
  EXPECT_EQ(S->YValues()->GetValue(1), 5);
}

TEST_F(ChartGridTest, EditorCancelPutsBackTheOldValue) {
  TLineSeries* S = Line({1, 2, 3});
  Grid->SetSeries(S);
  // Column 2 and row 3 address the Y value of point 1, so the editor opens with "2".
  Grid->SetCol(2);
  Grid->SetRow(3);
  Grid->StartEditing();
  ASSERT_TRUE(Grid->Editing());
  EXPECT_EQ(Grid->GetInplaceEditor()->GetText(), "2");
  TKeyChar K = u'7';
  // With everything selected the typed 7 replaces the old text instead of joining it.
  Grid->GetInplaceEditor()->SelectAll();
  Grid->GetInplaceEditor()->KeyPress(K);
  // A typed digit reaches the series while the editor is still open. Cancel therefore has to write
  // the old value back; dropping the text would leave the 7 in place.
  EXPECT_EQ(S->YValues()->GetValue(1), 7);
  uint16_t Esc = VK_ESCAPE;
  Grid->KeyDown(Esc, {});
  EXPECT_FALSE(Grid->Editing());
  EXPECT_EQ(S->YValues()->GetValue(1), 2);
  // Delete empties the editor; Enter (like "Post") makes the point null.
  uint16_t Del = VK_DELETE;
  Grid->KeyDown(Del, {});
  EXPECT_TRUE(Grid->Editing());
  // Unlike a typed digit, an emptied text is held back until the edit is posted, so the point is
  // not null yet.
  EXPECT_FALSE(S->IsNull(1));
  TKeyChar Enter = u'\r';
  Grid->GetInplaceEditor()->KeyPress(Enter);
  EXPECT_FALSE(Grid->Editing());
  EXPECT_TRUE(S->IsNull(1));
  Grid->SetRow(2);
  Grid->StartEditing();
  // Set again before reuse, in case the earlier call changed the variable.
  Del = VK_DELETE;
  Grid->GetInplaceEditor()->KeyDown(Del, {});
  // The argument false ends the edit by posting it: the emptied text is kept and point 0 becomes
  // null.
  Grid->EndEditing(false);
  EXPECT_TRUE(S->IsNull(0));
  EXPECT_EQ(S->YValues()->GetValue(2), 3);
}

TEST_F(ChartGridTest, DownOnTheLastRowAppendsAndUpRemovesTheEmptyRow) {
  TLineSeries* S = Line({1, 2});
  Grid->SetSeries(S);
  Grid->SetCol(2);
  // Two points fill rows 2 and 3, so the cursor stands on row 3, the last one, where Down appends
  // instead of moving.
  Grid->SetRow(Grid->GetRowCount() - 1);
  uint16_t Down = VK_DOWN;
  Grid->KeyDown(Down, {});
  EXPECT_EQ(S->Count(), 3);
  EXPECT_TRUE(S->IsNull(2));
  EXPECT_EQ(Grid->GetRowCount(), 5);
  EXPECT_EQ(Grid->GetRow(), 4);
  uint16_t Up = VK_UP;
  // The point added by Down is still null, so Up removes it together with its row and puts the
  // cursor back on row 3.
  Grid->KeyDown(Up, {});
  EXPECT_EQ(S->Count(), 2);
  EXPECT_EQ(Grid->GetRowCount(), 4);
  EXPECT_EQ(Grid->GetRow(), 3);
  // Up on a last row holding a value only moves.
  Up = VK_UP;
  Grid->KeyDown(Up, {});
  EXPECT_EQ(S->Count(), 2);
  EXPECT_EQ(Grid->GetRow(), 2);
}

TEST_F(ChartGridTest, InsertRowSizesByTheLongestSeriesWhateverTheirOrder) {
  Line({1, 2, 3, 4});
  // The shorter series comes last on purpose of the check: a grid sized by the last series would
  // have 2 + 2 rows after the insert, not 2 + 5.
  Line({1});
  Grid->SetChart(Chart);
  Grid->InsertRow();
  EXPECT_EQ(Chart->GetSeries(0)->Count(), 5);
  // Each series grows by one point at its own end. The short one goes from 1 to 2 and is not
  // padded to the length of the other.
  EXPECT_EQ(Chart->GetSeries(1)->Count(), 2);
  EXPECT_TRUE(Chart->GetSeries(1)->IsNull(1));
  EXPECT_EQ(Grid->GetRowCount(), 2 + 5);
  EXPECT_EQ(Grid->GetRow(), Grid->GetRowCount() - 1);
}

TEST_F(ChartGridTest, DeleteRowRenumbersHiddenXValues) {
  TLineSeries* Seq = Line({10, 11, 12, 13});
  TLineSeries* Own = Line({20, 21, 22}, {5, 6, 7});
  Grid->SetChart(Chart);
  // Row 3 is point 1 in both series, so Seq loses the value 11 and Own loses 21 together with its
  // X of 6.
  Grid->SetRow(3);
  Grid->DeleteRow();
  ASSERT_EQ(Seq->Count(), 3);
  EXPECT_EQ(Seq->YValues()->GetValue(1), 12);
  // Without renumbering, the X values would be left as 0, 2, 3, no longer a sequence. Own has X
  // values of its own, which keep their gap: 5 and 7.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Seq->XValues()->GetValue(i), i);
  ASSERT_EQ(Own->Count(), 2);
  EXPECT_EQ(Own->XValues()->GetValue(1), 7);
  EXPECT_EQ(Grid->GetRowCount(), 2 + 3);
}

TEST_F(ChartGridTest, PointColoursComeFromTheColourDialog) {
  TLineSeries* S = Line({1, 2});
  Grid->SetShowColors(true);
  Grid->SetSeries(S);
  int Changes = 0;
  Grid->OnChangeColor = [&](TObject*) { ++Changes; };
  Grid->SetCol(Grid->ColorsColumn());
  Grid->SetRow(3);
  // Sets beforehand what the colour dialog will answer when F2 asks for a colour.
  Seam.AnswerColor(TColor(0x123456));
  uint16_t F2 = VK_F2;
  Grid->KeyDown(F2, {});
  EXPECT_EQ(S->ValueColor(1), TColor(0x123456));
  EXPECT_EQ(Changes, 1);
  // No colour stands for a cancelled dialog: the point keeps its colour and OnChangeColor is not
  // raised, so the count stays at 1.
  Seam.AnswerColor(std::nullopt);
  uint16_t Space = VK_SPACE;
  Grid->KeyDown(Space, {});
  EXPECT_EQ(S->ValueColor(1), TColor(0x123456));
  EXPECT_EQ(Changes, 1);
  // The "Colors" column never gets a text editor.
  Grid->StartEditing();
  EXPECT_FALSE(Grid->Editing());
}

TEST_F(ChartGridTest, SourcedSeriesAreNotEditable) {
  TLineSeries* Source = Line({1, 2, 3});
  TLineSeries* Sourced = Line({});
  Sourced->SetDataSource(Source);
  Grid->SetSeries(Sourced);
  Grid->SetCol(2);
  // Both ways into the editor are tried, StartEditing here and a typed character below. A series
  // that takes its data from another must refuse each.
  Grid->StartEditing();
  EXPECT_FALSE(Grid->Editing());
  TKeyChar K = u'5';
  Grid->KeyPress(K);
  EXPECT_FALSE(Grid->Editing());
}

TEST_F(ChartGridTest, HeaderClickSelectsAValueColumnButNotTextOrColours) {
  Grid->SetShowLabels(false);
  Grid->SetSeries(Line({1, 2, 3}, {4, 5, 6}));
  // Column 1 holds the X values: a click on its header selects them.
  const TRect H = Grid->CellRect(1, 0);
  Grid->MouseDown(TMouseButton::mbLeft, {}, H.Left + 5, H.Top + 5);
  Grid->MouseUp(TMouseButton::mbLeft, {}, H.Left + 5, H.Top + 5);
  // The rectangle reads left, top, right, bottom: column 1 from row 2 to row 4, which is the three
  // points without the header rows.
  EXPECT_EQ(Grid->GetSelection(), (TGridRect{1, 2, 1, 4}));
  Grid->SetShowLabels(true);
  Grid->SetRow(3);
  // Column 1 is now the label column, so its header rectangle is asked for anew.
  const TRect T = Grid->CellRect(1, 0);
  Grid->MouseDown(TMouseButton::mbLeft, {}, T.Left + 5, T.Top + 5);
  Grid->MouseUp(TMouseButton::mbLeft, {}, T.Left + 5, T.Top + 5);
  // A selection one row high shows that the click on the "Text" header selected no column.
  EXPECT_EQ(Grid->GetSelection().Top, Grid->GetSelection().Bottom);
}

TEST_F(ChartGridTest, XYZViewPutsEveryPointInTheCellOfItsXAndZ) {
  auto* S = Create<TTest3DSeries>(Owner);
  Chart->AddSeries(S);
  // Three distinct X, two distinct Z, one cell empty.
  S->AddXYZ(0, 10, 5, "", clDefault);
  S->AddXYZ(2, 11, 5, "", clDefault);
  S->AddXYZ(7, 12, 5, "", clDefault);
  S->AddXYZ(2, 13, 9, "", clDefault);
  S->AddXYZ(7, 14, 9, "", clDefault);
  Grid->SetXYZView(true);
  Grid->SetChart(Chart);
  // One column for the Z values and three for X 0, 2 and 7 make 4. Rows 2 and 3 hold Z 5 and Z 9
  // below the two header rows.
  EXPECT_EQ(Grid->GetColCount(), 4);
  EXPECT_EQ(Grid->GetRowCount(), 4);
  EXPECT_EQ(Row(0), (Strings{"", "0", "2", "7"}));
  EXPECT_EQ(Row(2), (Strings{"5", "10", "11", "12"}));
  EXPECT_EQ(Row(3), (Strings{"9", "", "13", "14"}));
  // Column 2 and row 3 stand for X 2 and Z 9. That is the fourth point added, so index 3 must
  // change.
  Grid->StoreCellText(2, 3, "20");
  EXPECT_EQ(S->YValues()->GetValue(3), 20);
  // No point has X 0 and Z 9, so typing here appends a sixth one that takes its X and Z from the
  // column and row of the cell.
  Grid->StoreCellText(1, 3, "30");
  ASSERT_EQ(S->Count(), 6);
  EXPECT_EQ(S->XValues()->GetValue(5), 0);
  EXPECT_EQ(S->GetZValue(5), 9);
  EXPECT_EQ(Row(3), (Strings{"9", "30", "20", "14"}));
}

// ---------------------------------------------------------------- navigator

class NavigatorTest : public ChartGridTest {
protected:
  void SetUp() override {
    ChartGridTest::SetUp();
    // The navigator starts without a grid; a test that needs one calls SetGrid.
    Nav = Create<TChartGridNavigator>(Owner);
  }
  // Lists the nine buttons in the order of TPlotNavigateBtn, hidden ones included. Only four are
  // visible at first, but the state of the others is kept up to date and code can still click
  // them.
  std::vector<bool> Enabled() const {
    std::vector<bool> Out;
    for (int i = 0; i < PlotNavButtonCount; ++i) Out.push_back(Nav->Button(static_cast<TPlotNavigateBtn>(i))->GetEnabled());
    return Out;
  }
  TChartGridNavigator* Nav = nullptr;
};

TEST_F(NavigatorTest, ButtonsFollowTheCurrentRowAndEditingState) {
  TLineSeries* S = Line({1, 2, 3});
  Grid->SetSeries(S);
  Nav->SetGrid(Grid);
  //                           first  prior  next   last   ins   del   edit  post   cancel
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, true, true, true, true, true, false, false}));
  // Three points fill rows 2 to 4. On row 2 First and Prior are off, on row 4 Next and Last are.
  Nav->Button(nbLast)->Click();
  EXPECT_EQ(Grid->GetRow(), 4);
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, false, false, true, true, true, false, false}));
  Nav->Button(nbPrior)->Click();
  EXPECT_EQ(Grid->GetRow(), 3);
  // The cursor starts in the label column; column 2 holds the Y values.
  Grid->SetCol(2);
  Nav->Button(nbEdit)->Click();
  EXPECT_TRUE(Grid->Editing());
  EXPECT_TRUE(Nav->Button(nbPost)->GetEnabled());
  Nav->Button(nbCancel)->Click();
  EXPECT_FALSE(Grid->Editing());
  Nav->Button(nbInsert)->Click();
  EXPECT_EQ(S->Count(), 4);
  Nav->Button(nbDelete)->Click();
  EXPECT_EQ(S->Count(), 3);
  Nav->Button(nbFirst)->Click();
  EXPECT_EQ(Grid->GetRow(), 2);
  // Moves made in the grid itself reach the buttons as well.
  uint16_t Down = VK_DOWN;
  Grid->KeyDown(Down, {});
  EXPECT_EQ(Grid->GetRow(), 3);
  EXPECT_TRUE(Nav->Button(nbFirst)->GetEnabled());
  EXPECT_TRUE(Nav->Button(nbLast)->GetEnabled());
  // A row set from code has to update the buttons just as a key does.
  Grid->SetRow(4);
  EXPECT_FALSE(Nav->Button(nbLast)->GetEnabled());
  // A chart grid without series offers no insert.
  Grid->SetChart(Chart);
  Chart->RemoveSeries(S);
  // Works out the button states again now that the chart has lost its only series.
  Nav->EnableButtons();
  EXPECT_FALSE(Nav->Button(nbInsert)->GetEnabled());
  EXPECT_FALSE(Nav->Button(nbDelete)->GetEnabled());
}

TEST_F(NavigatorTest, WidthIsSharedByTheVisibleButtons) {
  // Four visible buttons in an aligned panel of 243 pixels: 60 each and three left over.
  Nav->SetAlign(TAlign::alBottom);
  Nav->SetBounds(0, 0, 243, 25);
  std::vector<int> Widths;
  for (int i = 0; i < PlotNavButtonCount; ++i)
    if (TPlotNavButton* B = Nav->Button(static_cast<TPlotNavigateBtn>(i)); B->GetVisible())
      Widths.push_back(B->GetWidth());
  // 243 is 4 * 60 + 3. The three spare pixels go to the first, third and fourth button, so the
  // widths add up to the panel exactly.
  EXPECT_EQ(Widths, (std::vector<int>{61, 60, 61, 61}));
  EXPECT_EQ(Nav->GetWidth(), 243);
  // A single-line border leaves the buttons four pixels lower than the panel.
  EXPECT_EQ(Nav->Button(nbFirst)->GetHeight(), 25);
  Nav->SetBorderStyle(TCustomPlotNavigator::TBorder::bsSingle);
  EXPECT_EQ(Nav->Button(nbFirst)->GetHeight(), 21);
  EXPECT_EQ(Nav->GetHeight(), 25);
  Nav->SetBorderStyle(TCustomPlotNavigator::TBorder::bsNone);
  // Hidden buttons take no width; a free panel shrinks to whole button widths.
  Nav->SetAlign(TAlign::alNone);
  Nav->SetButtonVisible(nbInsert, true);
  Nav->SetButtonVisible(nbDelete, true);
  Nav->SetBounds(0, 0, 100, 10);
  // Six buttons are visible now. The 100 by 10 asked for is too small for them, so the panel grows
  // to 120, which is 20 for each, and to a height of 18.
  EXPECT_EQ(Nav->GetWidth(), 120);
  EXPECT_EQ(Nav->GetHeight(), 18);
  int X = 0;
  for (int i = 0; i < PlotNavButtonCount; ++i) {
    TPlotNavButton* B = Nav->Button(static_cast<TPlotNavigateBtn>(i));
    if (!B->GetVisible()) {
      // Hidden buttons are parked past the right edge. The visible ones must then follow one
      // another without a gap, which X keeps track of.
      EXPECT_GT(B->GetLeft(), Nav->GetWidth() - 1);
      continue;
    }
    EXPECT_EQ(B->GetLeft(), X);
    X += B->GetWidth();
  }
  EXPECT_EQ(X, Nav->GetWidth());
}

TEST_F(NavigatorTest, KeysMoveTheFocusOverVisibleButtonsAndSpacePresses) {
  TLineSeries* S = Line({1, 2, 3});
  Grid->SetSeries(S);
  Nav->SetGrid(Grid);
  std::vector<TPlotNavigateBtn> Clicked;
  Nav->OnButtonClicked = [&](TObject*, TPlotNavigateBtn B) { Clicked.push_back(B); };
  // The key is taken by value, so each press works on its own copy even if KeyDown changes its
  // argument.
  auto Press = [&](uint16_t Key) { Nav->KeyDown(Key, {}); };
  // Four buttons are visible, so five steps overrun the end wherever the focus starts.
  for (int i = 0; i < 5; ++i) Press(VK_RIGHT);
  // Last is the last visible button: the focus stops there.
  EXPECT_EQ(Nav->FocusedButton(), static_cast<int>(nbLast));
  Press(VK_LEFT);
  EXPECT_EQ(Nav->FocusedButton(), static_cast<int>(nbNext));
  Press(VK_SPACE);
  EXPECT_EQ(Grid->GetRow(), 3);
  // Two steps lead from Next to First; the third shows that the focus stops at this end as well.
  Press(VK_LEFT);
  Press(VK_LEFT);
  Press(VK_LEFT);
  EXPECT_EQ(Nav->FocusedButton(), static_cast<int>(nbFirst));
  Press(VK_SPACE);
  EXPECT_EQ(Grid->GetRow(), 2);
  // A disabled button is not pressed.
  Press(VK_SPACE);
  // The last Space came with the grid already on row 2, where First is disabled, so three presses
  // leave two entries.
  EXPECT_EQ(Clicked, (std::vector<TPlotNavigateBtn>{nbNext, nbFirst}));
}

TEST_F(NavigatorTest, AHeldButtonRepeatsThroughItsTimer) {
  Grid->SetSeries(Line({1, 2, 3, 4, 5, 6}));
  Nav->SetGrid(Grid);
  Nav->SetBounds(0, 0, 243, 25);
  TPlotNavButton* Next = Nav->Button(nbNext);
  // Pressing starts the timer at 400 and moves the focus to the button, but does not click yet.
  Next->MouseDown(TMouseButton::mbLeft, {}, 3, 3);
  ASSERT_NE(Next->RepeatTimer(), nullptr);
  EXPECT_TRUE(Next->RepeatTimer()->GetEnabled());
  EXPECT_EQ(Next->RepeatTimer()->GetInterval(), 400u);
  EXPECT_EQ(Nav->FocusedButton(), static_cast<int>(nbNext));
  // The tick is called directly, so the test need not wait. The first one clicks and shortens the
  // interval to 100.
  Next->RepeatTick();
  EXPECT_EQ(Next->RepeatTimer()->GetInterval(), 100u);
  Next->RepeatTick();
  // Two ticks lead from row 2 to row 4, which shows that the press itself moved nothing.
  EXPECT_EQ(Grid->GetRow(), 4);
  Next->MouseUp(TMouseButton::mbLeft, {}, 3, 3);
  EXPECT_FALSE(Next->RepeatTimer()->GetEnabled());
  // A tick arriving after the release must do nothing: the row stays at 4.
  Next->RepeatTick();
  EXPECT_EQ(Grid->GetRow(), 4);
  // A failing repeated click stops the timer and reaches the caller.
  Nav->OnButtonClicked = [](TObject*, TPlotNavigateBtn) { throw Exception("stop"); };
  Next->MouseDown(TMouseButton::mbLeft, {}, 3, 3);
  EXPECT_THROW(Next->RepeatTick(), Exception);
  // A timer left running would raise the same exception again at each tick.
  EXPECT_FALSE(Next->RepeatTimer()->GetEnabled());
  // The release is below the 25 pixel high panel, so outside the button, while the handler still
  // throws.
  Next->MouseUp(TMouseButton::mbLeft, {}, 30, 30);
}

TEST_F(NavigatorTest, HintsTakeNonEmptyUserLines) {
  EXPECT_EQ(Nav->Button(nbFirst)->GetHint(), "First");
  Nav->Hints()->Add("Go first");
  // Line i belongs to button i. The empty line keeps the default hint of Prior and still holds its
  // place, so "Onwards" lands on Next.
  Nav->Hints()->Add("");
  Nav->Hints()->Add("Onwards");
  EXPECT_EQ(Nav->Button(nbFirst)->GetHint(), "Go first");
  EXPECT_EQ(Nav->Button(nbPrior)->GetHint(), "Prior");
  EXPECT_EQ(Nav->Button(nbNext)->GetHint(), "Onwards");
  EXPECT_NE(TCustomPlotNavigator::Glyph("PlotNav_CANCEL"), nullptr);
}

}  // namespace

}  // namespace ChartGridTests

// Sorting: the styles as one table, the frame around the quick sorts, the
// header click and the unsorted positions that lead back to each row.

#include "grid/tests/GridFixture.h"

#include <algorithm>

namespace GridSortTests {

// Tests fill a column, sort it by call or by header click and read it back. Row 0 is the header
// and data starts at row 1. Column 0 carries each row's original position, so a test can see where
// a row came from after it has moved.
class GridSortTest : public GridFixture<> {
 protected:
  GridSortTest() {
    grid->SortSettings()->Show = true;
  }
  // Columns are only ever added, up to at least Col + 2, while the row count is set to exactly the
  // texts plus the header. Three texts in column 2 give at least 4 columns, exactly 4 rows and
  // positions 0, 1, 2 in column 0. Col must not be 0, as the positions would overwrite the texts.
  // Cells of other columns keep what they had.
  void Fill(const std::vector<std::string>& Texts, int Col = 1) {
    grid->SetColCount(std::max(grid->GetColCount(), Col + 2));
    grid->SetRowCount(static_cast<int>(Texts.size()) + 1);
    for (size_t i = 0; i < Texts.size(); ++i) {
      grid->SetCells(Col, static_cast<int>(i) + 1, Texts[i]);
      grid->SetCells(0, static_cast<int>(i) + 1, std::to_string(i));  // the original position
    }
  }
  std::vector<std::string> Column(int Col = 1) {
    std::vector<std::string> out;
    for (int r = 1; r < grid->GetRowCount(); ++r) out.push_back(grid->GetCells(Col, r));
    return out;
  }
  // SortByColumn takes no arguments and works from the sort settings, so column and direction have
  // to be set first.
  void Sort(int Col, TSortDirection Dir = sdAscending) {
    grid->SortSettings()->Column = Col;
    grid->SortSettings()->Direction = Dir;
    grid->SortByColumn();
  }
  // A left click on the header cell of a column.
  void ClickHeader(int Col, TShiftState Shift = {}) {
    // The point lies 5 pixels inside the header cell, and press and release share it, so the grid
    // sees a click and not a drag.
    const TRect r = grid->TBaseGrid::CellRect(Col, 0);
    grid->MouseDown(TMouseButton::mbLeft, Shift, r.Left + 5, r.Top + 5);
    grid->MouseUp(TMouseButton::mbLeft, Shift, r.Left + 5, r.Top + 5);
  }
};

TEST_F(GridSortTest, StylesOrderTheirTexts) {
  // The texts use a point as the decimal separator and a comma between thousands.
  const TFormatSettingsScope pointDecimals(TFormatSettings::Invariant());
  struct TCase {
    const char* Name;
    TSortStyle Style;
    std::vector<std::string> In, Want;
    TSortDirection Dir = sdAscending;
  } cases[] = {
      {"automatic numbers", TSortStyle::ssAutomatic, {"10", "9", "100", "-5", "2.5"}, {"-5", "2.5", "9", "10", "100"}},
      {"alphabetic in byte order", TSortStyle::ssAlphabetic, {"b", "B", "a", "A"}, {"A", "B", "a", "b"}},
      {"without case", TSortStyle::ssAlphaNoCase, {"b", "C", "a"}, {"a", "b", "C"}},
      {"locale aware", TSortStyle::ssAnsiAlphaCase, {"f", "\xC3\xA9", "e"}, {"e", "\xC3\xA9", "f"}},
      {"numeric, empty as 0", TSortStyle::ssNumeric, {"3", "", "-1"}, {"-1", "", "3"}},
      {"numeric, words after numbers", TSortStyle::ssNumeric, {"x", "7", "-2"}, {"-2", "7", "x"}},
      {"financial", TSortStyle::ssFinancial, {"1,000", "200", "3,000.5"}, {"200", "1,000", "3,000.5"}},
      {"EU dates", TSortStyle::ssShortDateEU, {"02/01/2001", "01/02/2001", "31/12/2000"},
       {"31/12/2000", "02/01/2001", "01/02/2001"}},
      {"US dates", TSortStyle::ssShortDateUS, {"02/01/2001", "01/02/2001", "12/31/2000"},
       {"12/31/2000", "01/02/2001", "02/01/2001"}},
      {"HTML without tags", TSortStyle::ssHTML, {"<b>c</b>", "<i>a</i>", "b"}, {"<i>a</i>", "b", "<b>c</b>"}},
      {"descending numbers", TSortStyle::ssNumeric, {"1", "3", "2"}, {"3", "2", "1"}, sdDescending},
  };
  // One grid serves all the cases; Fill resizes it each time, so rows of a longer case do not leak
  // into a shorter one.
  for (const TCase& c : cases) {
    TSortStyle style = c.Style;
    // The handler hands the style back through its reference parameter. It is replaced on every
    // pass before the sort, so it refers to the style variable of the current pass.
    grid->OnGetFormat = [&](TObject*, int, TSortStyle& S, std::string&, std::string&) { S = style; };
    Fill(c.In);
    Sort(1, c.Dir);
    EXPECT_EQ(Column(), c.Want) << c.Name;
  }
}

TEST_F(GridSortTest, NumbersWithAPrefixSortByValue) {
  // The handler names the prefix so that it can be left out of the comparison. The rows go in as
  // $100, $20, $3, which is already their order as plain text; only a comparison by value turns
  // them round.
  grid->OnGetFormat = [](TObject*, int, TSortStyle& S, std::string& P, std::string&) {
    S = TSortStyle::ssNumeric;
    P = "$";
  };
  Fill({"$100", "$20", "$3"});
  Sort(1);
  EXPECT_EQ(Column(), (std::vector<std::string>{"$3", "$20", "$100"}));
}

// The texts are all empty at first, so nothing but the check states can order the rows: true,
// false, true becomes false, true, true, with the unchecked box first. The same grid then goes
// through the custom and raw styles.
TEST_F(GridSortTest, CheckBoxesCustomRawAndImages) {
  Fill({"", "", ""});
  grid->AddCellCheckBox(1, 1, true, false);
  grid->AddCellCheckBox(1, 2, false, false);
  grid->AddCellCheckBox(1, 3, true, false);
  Sort(1);  // automatic: a column of check boxes
  bool a = false, b = false, c = false;
  grid->GetCheckBoxState(1, 1, a);
  grid->GetCheckBoxState(1, 2, b);
  grid->GetCheckBoxState(1, 3, c);
  EXPECT_EQ(std::vector<bool>({a, b, c}), std::vector<bool>({false, true, true}));

  // Custom: by length; raw: by the original position in column 0, backwards.
  grid->OnGetFormat = [](TObject*, int, TSortStyle& S, std::string&, std::string&) { S = TSortStyle::ssCustom; };
  // The result goes into R: below zero puts A first, above zero puts B first, and zero is a tie.
  grid->OnCustomCompare = [](TObject*, const std::string& A, const std::string& B, int& R) {
    R = A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
  };
  // Filling column 2 also writes the positions 0, 1, 2 anew into column 0, which the raw
  // comparison below relies on.
  Fill({"ccc", "a", "bb"}, 2);
  Sort(2);
  EXPECT_EQ(Column(2), (std::vector<std::string>{"a", "bb", "ccc"}));
  grid->OnGetFormat = [](TObject*, int, TSortStyle& S, std::string&, std::string&) { S = TSortStyle::ssRaw; };
  // Unlike the custom comparison this one is given row numbers and fetches its own data. After the
  // sort by length column 0 reads 1, 2, 0; putting the larger position first gives 2, 1, 0.
  grid->OnRawCompare = [&](TObject*, int, int R1, int R2, int& R) {
    const int a1 = std::stoi(grid->CellText(0, R1)), a2 = std::stoi(grid->CellText(0, R2));
    R = a1 > a2 ? -1 : a1 < a2 ? 1 : 0;
  };
  Sort(2);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"2", "1", "0"}));
}

// The direction turns only the letters round; the blanks keep to the end chosen by BlankPos. With
// blLast and a descending sort the column reads c, b, a and then the two blanks.
TEST_F(GridSortTest, BlanksStayFirstOrLastInBothDirections) {
  grid->SortSettings()->IgnoreBlanks = true;
  for (TSortBlankPosition pos : {blFirst, blLast})
    for (TSortDirection dir : {sdAscending, sdDescending}) {
      grid->SortSettings()->BlankPos = pos;
      Fill({"b", "", "a", "", "c"});
      Sort(1, dir);
      const std::vector<std::string> got = Column();
      const std::vector<std::string> letters = dir == sdAscending ? std::vector<std::string>{"a", "b", "c"}
                                                                  : std::vector<std::string>{"c", "b", "a"};
      std::vector<std::string> want = pos == blFirst ? std::vector<std::string>{"", ""} : letters;
      // The conditional yields a temporary vector, and binding it to a const reference keeps it
      // alive to the end of the loop body.
      const auto& rest = pos == blFirst ? letters : std::vector<std::string>{"", ""};
      want.insert(want.end(), rest.begin(), rest.end());
      EXPECT_EQ(got, want) << int(pos) << int(dir);
    }
}

// Column 1 puts the row with 0 first and leaves the two rows with 1 tied. Column 2 settles the
// tie, y before z, so it reads x, y, z. Rows left in their old order would give x, z, y.
TEST_F(GridSortTest, FullSortBreaksTiesWithTheNextColumns) {
  Fill({"1", "1", "0"});
  grid->SetCells(2, 1, "z");
  grid->SetCells(2, 2, "y");
  grid->SetCells(2, 3, "x");
  grid->SortSettings()->Full = true;
  Sort(1);
  EXPECT_EQ(Column(2), (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(GridSortTest, IndexSortUsesEachColumnsDirection) {
  Fill({"1", "2", "1", "2"});
  grid->SetColCount(4);
  const std::vector<std::string> second{"a", "b", "c", "d"};
  for (int r = 1; r <= 4; ++r) grid->SetCells(2, r, second[size_t(r - 1)]);
  // The order of the AddIndex calls is the order of precedence, and the flag is true for
  // ascending. Column 1 descending brings the rows with 2 to the top; within equal values column 2
  // ascending gives b, d and then a, c.
  grid->SortIndexes()->AddIndex(1, false);
  grid->SortIndexes()->AddIndex(2, true);
  grid->SortByIndexes();
  EXPECT_EQ(Column(1), (std::vector<std::string>{"2", "2", "1", "1"}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"b", "d", "a", "c"}));
}

TEST_F(GridSortTest, MixedColumnIsOrderedConsistently) {
  // Numbers, a word and dates: the column is alphabetic as a whole.
  Fill({"10", "apple", "9", "1/2", "100", "Zoo"});
  Sort(1);
  std::vector<std::string> got = Column(), want = got;
  // std::sort on strings compares bytes, so the expected order is 1/2, 10, 100, 9, Zoo, apple: the
  // slash comes before the digits and capitals before small letters. A numeric order would put 9
  // before 10.
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

// Numbers as the program writes them (a point as the decimal mark under every
// locale), the locale's own form of them and marks of no value sort as numbers
// under a decimal comma with a thousands mark of more than one byte (fr_FR,
// ru_RU) as well: they sorted as text there ("100.2" before "9.5").
TEST_F(GridSortTest, NumberColumnsSortByValueUnderEveryLocale) {
  const struct {
    const char* Name;
    std::vector<std::string> In, Want;
  } columns[] = {
      {"points", {"100.2", "9.5", "111.2", "-0.05", "101.3", "20"}, {"-0.05", "9.5", "20", "100.2", "101.3", "111.2"}},
      {"no-value marks last", {"28", "*", "4", "26.5", "*", "8"}, {"4", "8", "26.5", "28", "*", "*"}},
  };
  for (const char* locale : {"C", "de_DE", "fr_FR", "ru_RU", "fa_IR", "ar_EG"}) {
    // Puts the locale's settings in force for one pass of the loop; they are put back when the
    // scope object goes at the end of the pass.
    const TFormatSettingsScope settings(TFormatSettings::FromLocaleName(locale));
    for (const auto& c : columns) {
      SCOPED_TRACE(std::string(locale) + ", " + c.Name);
      Fill(c.In);
      ClickHeader(1);
      ASSERT_EQ(grid->SortSettings()->Column, 1);
      EXPECT_EQ(Column(), c.Want);
      // Back to no sorted column, so that the next click counts as a first click and sorts
      // ascending. A click on a column already sorted would flip it to descending.
      grid->SortSettings()->Column = -1;
    }
    // The locale's own decimal mark reads as such too.
    const char dec = ::FormatSettings.DecimalSeparator;
    SCOPED_TRACE(std::string(locale) + ", the locale's decimal mark");
    // Turns the point into the mark of the current locale: 10.5 becomes 10,5 where that mark is a
    // comma and stays as it is where it is a point.
    auto local = [dec](std::string T) {
      std::replace(T.begin(), T.end(), '.', dec);
      return T;
    };
    // As text the value starting with 2 would come last; by value it comes first.
    Fill({local("10.5"), local("2.25"), local("100.5")});
    ClickHeader(1);
    EXPECT_EQ(Column(), (std::vector<std::string>{local("2.25"), local("10.5"), local("100.5")}));
    grid->SortSettings()->Column = -1;
  }
}

// With UndoSort on, clicks on one header go round in three steps: ascending, descending, then back
// to the order before the sort with Column at -1. The fourth click starts again with ascending.
TEST_F(GridSortTest, HeaderClicksFlipAndUndo) {
  grid->SortSettings()->UndoSort = true;
  Fill({"2", "3", "1"});
  ClickHeader(1);
  EXPECT_EQ(Column(), (std::vector<std::string>{"1", "2", "3"}));
  ClickHeader(1);
  EXPECT_EQ(Column(), (std::vector<std::string>{"3", "2", "1"}));
  ClickHeader(1);
  EXPECT_EQ(Column(), (std::vector<std::string>{"2", "3", "1"}));
  EXPECT_EQ(grid->SortSettings()->Column, -1);
  ClickHeader(1);
  EXPECT_EQ(Column(), (std::vector<std::string>{"1", "2", "3"}));
  // One data row: nothing happens.
  Fill({"x"});
  // Column 0 serves as a mark: a click on column 1 that took effect would change the setting to 1,
  // and OnClickSort would raise the count.
  grid->SortSettings()->Column = 0;
  int clicks = 0;
  grid->OnClickSort = [&](TObject*, int) { ++clicks; };
  ClickHeader(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(grid->SortSettings()->Column, 0);
}

TEST_F(GridSortTest, EmptyIndexRaisesAndChangesNothing) {
  Fill({"b", "a"});
  try {
    grid->SortByIndexes();
    // Reached only when the call returns without raising, which is a failure too.
    ADD_FAILURE();
  } catch (const EGridViewError& e) {
    EXPECT_EQ(e.Message(), "No indexes specified for indexed sort");
  }
  EXPECT_EQ(Column(), (std::vector<std::string>{"b", "a"}));
  // Two data rows and the header: the failed call must not leave an extra row behind.
  EXPECT_EQ(grid->GetRowCount(), 3);
}

// An exception out of the comparison ends the sort midway. The grid must still come back to its 3
// data rows and header, its former column count and an update count of 0, as a lock left behind
// would keep later changes from showing.
TEST_F(GridSortTest, RaisingCompareLeavesNoScratchRowAndNoLock) {
  Fill({"b", "a", "c"});
  grid->SetColCount(6);
  grid->HideColumn(4);
  // Read after hiding column 4, so the count taken after the failed sort is compared under the
  // same conditions.
  const int cols = grid->GetColCount();
  grid->OnGetFormat = [](TObject*, int, TSortStyle& S, std::string&, std::string&) { S = TSortStyle::ssCustom; };
  grid->OnCustomCompare = [](TObject*, const std::string&, const std::string&, int&) { throw Exception("no"); };
  EXPECT_THROW(Sort(1), Exception);
  EXPECT_EQ(grid->GetRowCount(), 4);
  EXPECT_EQ(grid->GetColCount(), cols);
  EXPECT_EQ(grid->UpdateCount(), 0);
}

TEST_F(GridSortTest, NoPaintDuringASortAndHiddenColumnsTravel) {
  Fill({"b", "c", "a"});
  grid->SetColCount(5);
  // Each hidden cell is made from the text of its own row, so ha, hb, hc afterwards shows that the
  // hidden cells moved with their rows.
  for (int r = 1; r <= 3; ++r) grid->SetCells(4, r, "h" + grid->GetCells(1, r));
  grid->HideColumn(4);
  // Starts at -1 so that the test also fails if the handler is never called and nothing was
  // measured.
  int paintsDuring = -1;
  TBitmap b;
  // OnGetFormat is called while the sort runs, which makes it a place to ask for a paint from
  // inside. The paint count must not move in answer to PaintTo.
  grid->OnGetFormat = [&](TObject*, int, TSortStyle& S, std::string&, std::string&) {
    S = TSortStyle::ssAlphabetic;
    const int before = grid->PaintCount();
    grid->PaintTo(b);
    paintsDuring = grid->PaintCount() - before;
  };
  Sort(1);
  EXPECT_EQ(paintsDuring, 0);
  // The column is shown again before it is read, so that index 4 addresses it like any other
  // column.
  grid->UnHideColumn(4);
  EXPECT_EQ(Column(4), (std::vector<std::string>{"ha", "hb", "hc"}));
}

// The rows c, a, b sort to a, b, c and column 0 reads 1, 2, 0. UnsortedRowIndex goes from
// displayed to original row, so rows 1, 2, 3 give 2, 3, 1. DisplayedRowIndex is its inverse:
// original row 1, the c, is now shown in row 3.
TEST_F(GridSortTest, UnsortedPositionsLeadBackAndForgetting) {
  Fill({"c", "a", "b"});
  Sort(1);
  // Column 0 holds each row's original position (0-based data index).
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(grid->UnsortedRowIndex(r), std::stoi(grid->GetCells(0, r)) + 1) << r;
  for (int before = 1; before <= 3; ++before)
    EXPECT_EQ(std::stoi(grid->GetCells(0, grid->DisplayedRowIndex(before))), before - 1);
  grid->RestoreUnsortedOrder();
  EXPECT_EQ(Column(), (std::vector<std::string>{"c", "a", "b"}));
  // After a sort, forgetting it makes the rows as they are the unsorted order.
  Sort(1);
  // Restoring moves the rows back, whereas forgetting leaves them as shown and drops the way back:
  // from here on each row's unsorted position is its own.
  grid->ForgetSortOrder();
  EXPECT_EQ(grid->SortSettings()->Column, -1);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(grid->UnsortedRowIndex(r), r);
    EXPECT_EQ(grid->DisplayedRowIndex(r), r);
  }
}

}  // namespace GridSortTests

/*
 * Drives a live grid through its public calls and checks what it reports afterwards: defaults,
 * setter side effects, stored column widths, cell graphics, hidden rows and columns, filters,
 * nodes, row and column operations, and statistics. The fixtures build on each other, from a plain
 * grid to one with a temporary store and one with ten recognisable rows. Many tests turn on how a
 * displayed index maps to a real one, because hiding, filtering, contracting and sorting shift
 * what a row number means. The last test combines these mappings in one table.
 */
#include "grid/tests/GridFixture.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace GridViewTests {

// Adds two helpers to the shared grid fixture. Column reads the rows below the fixed ones that are
// currently displayed, so rows hidden by a filter are missing from its result, and element 0 is
// the first row after the header when there is one fixed row.
class GridViewTest : public GridFixture<> {
 protected:
  // Column c of rows FixedRows.. as texts.
  std::vector<std::string> Column(int c) {
    std::vector<std::string> out;
    for (int r = grid->GetFixedRows(); r < grid->GetRowCount(); ++r) out.push_back(grid->GetCells(c, r));
    return out;
  }
  // Text i goes to row from + i. With the default start, row 0 keeps its header, and rows beyond
  // the list keep their old text.
  void FillRows(int c, const std::vector<std::string>& texts, int from = 1) {
    for (size_t i = 0; i < texts.size(); ++i) grid->SetCells(c, from + static_cast<int>(i), texts[i]);
  }
};

// ================================================================ construction and setters

TEST_F(GridViewTest, ConstructionDefaults) {
  EXPECT_EQ(grid->GetGridLineWidth(), 1);
  EXPECT_EQ(grid->GetGridLineColor(), clSilver);
  EXPECT_FALSE(grid->GetDefaultDrawing());
  EXPECT_TRUE(grid->GetOptions().Contains(goDrawFocusSelected));
  EXPECT_EQ(grid->GetFont()->GetName(), "Tahoma");
  EXPECT_EQ(grid->GetFixedFont()->GetName(), "Tahoma");
  EXPECT_TRUE(grid->GetFixedFont()->GetStyle().Contains(TFontStyle::fsBold));
  EXPECT_TRUE(grid->GetActiveCellFont()->GetStyle().Contains(TFontStyle::fsBold));
  EXPECT_EQ(grid->GetActiveCellColor(), clGray);
  EXPECT_EQ(grid->CellMarginX(), 2);
  EXPECT_EQ(grid->CellMarginY(), 2);
  EXPECT_TRUE(grid->EnhRowColMove && grid->EnableWheel && grid->GetWordWrap() && grid->IntelliZoom);
  EXPECT_FALSE(grid->GetAutoSize());
  EXPECT_EQ(grid->HintColor, clInfoBk);
  EXPECT_EQ(grid->GetSelectionColor(), TColor(0xEACAB6));
  EXPECT_EQ(grid->GetSelectionTextColor(), clBlack);
  EXPECT_TRUE(grid->GetShowSelection());
  EXPECT_FALSE(grid->HideFocusRect || grid->FixedAsButtons);
  EXPECT_TRUE(grid->EnableHTML);
  EXPECT_EQ(grid->GetURLColor(), clBlue);
  EXPECT_EQ(grid->GetVAlignment(), vtaTop);
  EXPECT_EQ(grid->FloatFormat, "%.2f");
  EXPECT_EQ(grid->PasswordChar, '*');
  EXPECT_EQ(grid->DoGetCheckTrue(1, 1), "Y");
  EXPECT_EQ(grid->DoGetCheckFalse(1, 1), "N");
  EXPECT_EQ(grid->GetDefaultRowHeight(), 21);
  EXPECT_EQ(grid->GetFixedRowHeight(), 21);
  EXPECT_EQ(grid->GetLook(), glXP);
  EXPECT_EQ(grid->ScrollType, TScrollType::ssNormal);
  EXPECT_EQ(grid->ScrollColor, clNone);
  EXPECT_EQ(grid->ScrollWidth, 16);
  // 511 is the last column that can carry a hidden flag; the test of hidden columns shows that
  // hiding column 512 has no effect.
  for (int c : {0, 100, 511}) EXPECT_FALSE(grid->IsColumnHidden(c));
  EXPECT_TRUE(grid->ShowZeroDates);
  EXPECT_EQ(grid->DefaultComboIndex, -1);
  EXPECT_EQ(grid->WheelMessage(), 522);
  EXPECT_GT(grid->WheelScrollLines(), 0);
  EXPECT_EQ(grid->VersionText(), "2.5.0.2 June, 2003");
  for (int d = 0; d < 4; ++d) ASSERT_NE(grid->ArrowWindow(d), nullptr);
  EXPECT_EQ(grid->ArrowWindow(2)->GetDirection(), 2);
  EXPECT_NE(grid->PopupButton(), nullptr);
  EXPECT_EQ(GridView::FileVersion("comctl32.dll"), -1);
}

TEST_F(GridViewTest, SettingsObjectDefaults) {
  EXPECT_EQ(grid->CellNode()->Color, clSilver);
  EXPECT_EQ(grid->CellNode()->GetNodeType(), cnXP);
  EXPECT_EQ(grid->CellNode()->GetNodeIndent(), 12);
  EXPECT_TRUE(grid->CellNode()->GetShowTree());
  EXPECT_EQ(grid->ColumnSize()->StretchColumn, -1);
  EXPECT_EQ(grid->ColumnSize()->Location, clRegistry);
  EXPECT_TRUE(grid->Navigation()->AllowClipboardColGrow && grid->Navigation()->AllowClipboardRowGrow);
  EXPECT_TRUE(grid->Navigation()->CopyHTMLTagsToClipboard && grid->Navigation()->EditSelectAll);
  EXPECT_TRUE(grid->Navigation()->SkipFixedCells);
  EXPECT_FALSE(grid->Navigation()->AlwaysEdit);
  EXPECT_EQ(grid->HTMLSettings()->BorderSize, 1);
  EXPECT_EQ(grid->HTMLSettings()->Width, 100);
  EXPECT_EQ(grid->PrintSettings()->PageNumSep, "/");
  EXPECT_EQ(grid->PrintSettings()->DateFormat, "dd/mm/yyyy");
  EXPECT_EQ(grid->PrintSettings()->Borders, pbSingle);
  EXPECT_TRUE(grid->PrintSettings()->Centered && grid->PrintSettings()->UseDisplayFont);
  EXPECT_TRUE(grid->SortSettings()->Full && grid->SortSettings()->AutoFormat);
  EXPECT_EQ(grid->SortSettings()->IndexColor, TColor(0x00FFFF));
  EXPECT_EQ(grid->ControlLook()->GetCheckSize(), 15);
  EXPECT_EQ(grid->ControlLook()->GetRadioSize(), 10);
  EXPECT_EQ(grid->ControlLook()->GetControlStyle(), csWinXP);
  EXPECT_EQ(grid->ControlLook()->GetProgressMarginX(), 2);
  EXPECT_EQ(grid->Bands()->GetPrimaryColor(), clInfoBk);
  EXPECT_EQ(grid->Bands()->GetSecondaryColor(), clWindow);
  // The total is the primary plus the secondary length, 1 + 1 by default.
  EXPECT_EQ(grid->Bands()->TotalLength(), 2);
  EXPECT_EQ(grid->Grouping()->HeaderColor, clNone);
  auto* f = grid->Filter()->AddFilter();
  EXPECT_TRUE(f->CaseSensitive);
  EXPECT_EQ(grid->Filter()->GetOwner(), grid);
}

TEST_F(GridViewTest, PrintSettingsAssignCopiesFontsLinesAndSpacings) {
  TPrintSettings a, b;
  a.LeftSize = 5;
  a.TitleSpacing = 7;
  a.GetFont()->SetName("Courier");
  a.GetTitleLines()->Add("Title");
  a.FitToPage = fpShrink;
  b.Assign(&a);
  EXPECT_EQ(b.LeftSize, 5);
  EXPECT_EQ(b.TitleSpacing, 7);
  EXPECT_EQ(b.GetFont()->GetName(), "Courier");
  EXPECT_EQ(b.GetTitleLines()->Count(), 1);
  EXPECT_EQ(b.FitToPage, fpShrink);
  TBands bands;
  // An object of an unrelated settings class has to be refused with an exception, not silently
  // ignored.
  EXPECT_ANY_THROW(b.Assign(&bands));
}

TEST_F(GridViewTest, FixedRowAndColumnAlways) {
  grid->FixedRowAlways = true;
  grid->SetFixedRows(0);
  // The forced header row is added when the count is read: the stored count stays 0 while
  // GetFixedRows answers 1. Clearing the flag therefore brings the 0 back without another setter
  // call.
  EXPECT_EQ(grid->GetFixedRowsRaw(), 0);
  EXPECT_EQ(grid->GetFixedRows(), 1);
  grid->FixedRowAlways = false;
  EXPECT_EQ(grid->GetFixedRows(), 0);

  grid->FixedColAlways = true;
  grid->SetFixedCols(0);
  // With a single column the grid cannot hold a fixed column as well, so the forced one shows up
  // in the answer for the cell. The arguments are row, then column. Once the grid has three
  // columns, the stored count itself becomes 1.
  grid->SetColCount(1);
  bool fixed = false;
  grid->DoIsFixedCell(3, 0, fixed);
  EXPECT_TRUE(fixed);
  grid->SetColCount(3);
  EXPECT_EQ(grid->GetFixedColsRaw(), 1);
}

TEST_F(GridViewTest, OwnerHooksFollowTheGridsAnswer) {
  grid->OnGetCheckTrue = [](TObject*, int, int, std::string& v) { v = "yes"; };
  EXPECT_EQ(grid->DoGetCheckTrue(0, 0), "yes");
  // The owner is only asked when the grid does not already say fixed.
  int asked = 0;
  grid->OnIsFixedCell = [&](TObject*, int, int, bool& f) {
    ++asked;
    f = true;
  };
  bool fixed = false;
  grid->DoIsFixedCell(0, 2, fixed);
  EXPECT_TRUE(fixed);
  EXPECT_EQ(asked, 0);
  fixed = false;
  grid->DoIsFixedCell(2, 2, fixed);
  EXPECT_EQ(asked, 1);
  // Read-only cell properties refuse editing with goEditing; the owner may change it.
  grid->SetOptions(grid->GetOptions() + goEditing);
  grid->CellProperties(2, 2)->ReadOnly = true;
  bool can = true;
  grid->DoCanEditCell(2, 2, can);
  EXPECT_FALSE(can);
  grid->OnCanEditCell = [](TObject*, int, int, bool& c) { c = true; };
  // The variable still holds false from the refusal above, so the true that comes back was set by
  // the handler. The handler therefore has the last word over a read-only cell.
  grid->DoCanEditCell(2, 2, can);
  EXPECT_TRUE(can);
}

TEST_F(GridViewTest, CellColorsFromPropertiesAndActiveHeaders) {
  grid->SetActiveCellShow(true);
  grid->SetCol(2);
  grid->SetRow(3);
  TBrush brush;
  TFont font;
  // The arguments are row, then column, so this asks for the header above the current column 2. It
  // takes the active cell colour and bold font because the active display was switched on.
  grid->DoGetCellColor(0, 2, TGridDrawState{gdFixed}, brush, font);
  EXPECT_EQ(brush.GetColor(), clGray);
  EXPECT_TRUE(font.GetStyle().Contains(TFontStyle::fsBold));
  // A fresh brush and font keep the header's results from passing for those of this cell.
  TBrush b2;
  TFont f2;
  grid->CellProperties(1, 1)->SetBrushColor(clRed);
  grid->CellProperties(1, 1)->FontColor = clBlue;
  grid->CellProperties(1, 1)->FontName = "Arial";
  grid->DoGetCellColor(1, 1, TGridDrawState{}, b2, f2);
  EXPECT_EQ(b2.GetColor(), clRed);
  EXPECT_EQ(f2.GetColor(), clBlue);
  EXPECT_EQ(f2.GetName(), "Arial");
}

TEST_F(GridViewTest, LoadedTurnsAlwaysShowEditorIntoAlwaysEdit) {
  grid->SetOptions(grid->GetOptions() + goAlwaysShowEditor);
  grid->SetFixedRows(2);
  // Loaded is called by hand because this grid is created in code and not read from a form. It
  // moves the editor option into Navigation()->AlwaysEdit and remembers the number of fixed rows
  // at that moment, so both must be set before the call.
  grid->Loaded();
  EXPECT_FALSE(grid->GetOptions().Contains(goAlwaysShowEditor));
  EXPECT_TRUE(grid->Navigation()->AlwaysEdit);
  EXPECT_EQ(grid->RememberedFixedRows(), 2);
  EXPECT_EQ(grid->HyperlinkCursor, -21);
}

TEST_F(GridViewTest, SetterSideEffects) {
  grid->SetVAlignment(vtaCenter);
  EXPECT_EQ(grid->VAlignFlag(), 4);
  grid->SetVAlignment(vtaBottom);
  EXPECT_EQ(grid->VAlignFlag(), 8);
  // Inactive bands do not repaint for a colour; activating them does.
  int before = grid->InvalidateCount();
  // Repaints are compared with a count taken just before the step, since earlier setters may
  // already have raised it. The baseline has to be read again before the next check.
  grid->Bands()->SetPrimaryColor(clRed);
  EXPECT_EQ(grid->InvalidateCount(), before);
  grid->Bands()->SetActive(true);
  EXPECT_GT(grid->InvalidateCount(), before);
  before = grid->InvalidateCount();
  grid->Bands()->SetSecondaryLength(3);
  // The primary band keeps its length of 1, so the total is 1 + 3 = 4.
  EXPECT_EQ(grid->Bands()->TotalLength(), 4);
  EXPECT_GT(grid->InvalidateCount(), before);
  // Equal node indent does not repaint.
  before = grid->InvalidateCount();
  grid->CellNode()->SetNodeIndent(12);
  EXPECT_EQ(grid->InvalidateCount(), before);
  grid->CellNode()->SetNodeIndent(14);
  EXPECT_GT(grid->InvalidateCount(), before);
  // A skipped invalidate paints nothing once.
  before = grid->InvalidateCount();
  // The request to skip is used up by one Invalidate: the first call leaves the count alone, and
  // the second raises it by exactly one.
  grid->SkipNextInvalidate();
  grid->Invalidate();
  EXPECT_EQ(grid->InvalidateCount(), before);
  grid->Invalidate();
  EXPECT_EQ(grid->InvalidateCount(), before + 1);
  // Column headers go into row 0.
  TStringList heads;
  heads.Add("A");
  heads.Add("B");
  grid->SetCells(3, 0, "old");
  // The list has two entries, so columns 0 and 1 get their headers and the old text in column 3 is
  // cleared. A short list therefore does not leave stale headers behind.
  grid->SetColumnHeaders(&heads);
  EXPECT_EQ(grid->GetCells(0, 0), "A");
  EXPECT_EQ(grid->GetCells(1, 0), "B");
  EXPECT_EQ(grid->GetCells(3, 0), "");
  // Row count sets the normal row count and repaints the footer.
  const int footers = grid->FooterRepaints();
  grid->SetRowCount(12);
  EXPECT_EQ(grid->NormalRowCount, 12);
  EXPECT_GT(grid->FooterRepaints(), footers);
}

TEST_F(GridViewTest, SortRowMustBeAHeaderRow) {
  grid->SetFixedRows(2);
  // With two fixed rows the allowed sort rows are 0 and 1. Row 2 is the first data row and is
  // refused, and a refused value leaves the earlier row 1 in place.
  EXPECT_NO_THROW(grid->SortSettings()->SetRow(1));
  try {
    grid->SortSettings()->SetRow(2);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Sort row should be smaller than number of fixed rows");
  }
  EXPECT_THROW(grid->SortSettings()->SetRow(3), Exception);
  EXPECT_EQ(grid->SortSettings()->GetRow(), 1);
  // While a form is loading, the sort row may arrive before the number of fixed rows, so the range
  // check is suspended and even row 5 is accepted. The flag is taken away again so that the rest
  // of the run sees a normal grid.
  grid->ComponentState.Include(TComponentStateItem::csLoading);
  EXPECT_NO_THROW(grid->SortSettings()->SetRow(5));
  grid->ComponentState.Exclude(TComponentStateItem::csLoading);
}

TEST_F(GridViewTest, DesignTimeGridHasNoHelperWindowsAndDisjunctFlagsExclude) {
  // The form must carry the design flag before the grid is created, because the helper windows are
  // made or left out during construction. The flag is removed only after the designed grid has
  // been freed.
  form->ComponentState.Include(TComponentStateItem::csDesigning);
  auto* designed = Create<TGridView>(form);
  for (int d = 0; d < 4; ++d) EXPECT_EQ(designed->ArrowWindow(d), nullptr);
  EXPECT_EQ(designed->PopupButton(), nullptr);
  designed->MouseActions()->SetDisjunctColSelect(true);
  designed->MouseActions()->SetDisjunctRowSelect(true);
  // At design time, switching on disjunct row selection switches the column selection off. At run
  // time, as checked below, the column flag survives the same two calls.
  EXPECT_FALSE(designed->MouseActions()->GetDisjunctColSelect());
  designed->Free();
  form->ComponentState.Exclude(TComponentStateItem::csDesigning);
  grid->MouseActions()->SetDisjunctColSelect(true);
  grid->MouseActions()->SetDisjunctRowSelect(true);
  EXPECT_TRUE(grid->MouseActions()->GetDisjunctColSelect());
}

TEST_F(GridViewTest, FormResizeIsChainedAndPutBack) {
  int chained = 0;
  auto* f = Application->CreateForm<TForm>();
  f->OnResize = [&](TObject*) { ++chained; };
  auto* g = Create<TGridView>(f);
  ASSERT_TRUE(f->OnResize);
  // The grid has put its own handler on the form, and that handler passes the event on to the one
  // installed before. The order matters: the counting handler must be set before the grid is
  // created, or there is nothing to chain.
  f->OnResize(f);
  EXPECT_EQ(chained, 1);
  g->Free();
  // After the grid is gone the form must hold its first handler again. A count of 2, not 3, shows
  // that it runs once per event, and the call no longer passes through the freed grid.
  f->OnResize(f);
  EXPECT_EQ(chained, 2);
}

// ================================================================ column widths in a store

class GridColumnStoreTest : public GridViewTest {
 protected:
  // Redirects the settings store to a temporary directory whose name includes the process id, so
  // that test processes running side by side do not share files. The old value is copied into
  // oldDir before setenv, since the pointer from getenv may not survive the change. The store is
  // reloaded last, when the variable already names the new place.
  GridColumnStoreTest() {
    dir = std::filesystem::temp_directory_path() / ("kv_grid_store_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    if (const char* old = std::getenv("KV_CONFIG_DIR")) oldDir = old;
    ::setenv("KV_CONFIG_DIR", (dir / "config").c_str(), 1);
    Registry::ReloadStore();
  }
  // Undoes the constructor: first the variable, then a reload so that the store follows it, and
  // the directory last, when the store no longer points into it. An empty oldDir means there is
  // nothing to restore, so the variable is removed.
  ~GridColumnStoreTest() override {
    if (oldDir.empty()) ::unsetenv("KV_CONFIG_DIR");
    else ::setenv("KV_CONFIG_DIR", oldDir.c_str(), 1);
    Registry::ReloadStore();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::string oldDir;
};

TEST_F(GridColumnStoreTest, WidthsRoundTripThroughRegistryAndIniFile) {
  for (TColumnSizeLocation where : {clRegistry, clIniFile}) {
    // The same Key property is a file path for an ini file and a key path for the registry. Both
    // kinds run through identical steps, so the two stores have to behave alike.
    grid->ColumnSize()->Key = where == clIniFile ? (dir / "cols.ini").string() : "Software\\KV\\Test";
    grid->ColumnSize()->Section = "Grid";
    grid->ColumnSize()->Location = where;
    grid->SetColCount(3);
    grid->SetColWidths(0, 34);
    grid->SetColWidths(1, 50);
    grid->SetColWidths(2, 77);
    grid->SaveColumnSizes();
    // Widths 0 and 2 are changed after saving, so the 34 and 77 found later must come from the
    // store and not from the grid's memory.
    grid->SetColWidths(0, 10);
    grid->SetColWidths(2, 10);
    grid->SetColCount(4);  // one more column than stored: gets the default width
    grid->SetColWidths(3, 99);
    grid->LoadColumnSizes();
    EXPECT_EQ(grid->GetColWidths(0), 34);
    EXPECT_EQ(grid->GetColWidths(1), 50);
    EXPECT_EQ(grid->GetColWidths(2), 77);
    EXPECT_EQ(grid->GetColWidths(3), grid->GetDefaultColWidth());
  }
  TIniFile ini((dir / "cols.ini").string());
  // The entry name is "Col" followed by the column index counted from 0, so the third column is
  // Col2. Changing this naming would make widths saved earlier unreadable.
  EXPECT_EQ(ini.ReadInteger("Grid", "Col2", 0), 77);
}

TEST_F(GridColumnStoreTest, EmptyKeyDoesNothing) {
  grid->ColumnSize()->Section = "Grid";
  grid->ColumnSize()->Location = clIniFile;
  grid->SetColWidths(1, 40);
  // Without a key neither call touches the store. If saving had worked, loading would bring back
  // 40; the 41 and the empty directory show that nothing was written or read.
  grid->SaveColumnSizes();
  grid->SetColWidths(1, 41);
  grid->LoadColumnSizes();
  EXPECT_EQ(grid->GetColWidths(1), 41);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// ================================================================ cell graphics and typed values

TEST_F(GridViewTest, CheckBoxesAndDataCheckBoxes) {
  grid->SetVAlignment(vtaCenter);
  // The graphic takes its vertical alignment from the grid when it is added, so the grid's
  // alignment has to be set first. The last two arguments are the initial state and whether the
  // state is kept in the cell text.
  grid->AddCellCheckBox(1, 1, true, false);
  EXPECT_EQ(grid->GetCells(1, 1), "");
  EXPECT_EQ(grid->CellTypeOf(1, 1), TCellType::ctCheckBox);
  EXPECT_EQ(grid->CellGraphicOf(1, 1)->CellVAlign, vaCenter);
  EXPECT_EQ(grid->CellGraphicOf(1, 1)->CellHAlign, haBeforeText);
  bool state = false;
  ASSERT_TRUE(grid->GetCheckBoxState(1, 1, state));
  EXPECT_TRUE(state);
  EXPECT_TRUE(grid->ToggleCheckBox(1, 1, false));
  grid->GetCheckBoxState(1, 1, state);
  EXPECT_FALSE(state);

  grid->AddCellCheckBox(1, 2, false, true);
  // A data check box has no state of its own: the cell text "Y" or "N" is the state. Writing the
  // text ticks the box, and toggling the box rewrites the text.
  grid->SetCells(1, 2, "Y");
  EXPECT_TRUE(grid->GetCheckBoxState(1, 2, state) && state);
  grid->ToggleCheckBox(1, 2, false);
  EXPECT_EQ(grid->GetCells(1, 2), "N");
  grid->SetCheckBoxState(1, 2, true);
  EXPECT_EQ(grid->GetCells(1, 2), "Y");
  EXPECT_TRUE(grid->IsCheckCell(1, 2) && grid->IsToggleCell(1, 2));
  EXPECT_FALSE(grid->GetCheckBoxState(2, 2, state));
  // Asking refuses for a read-only cell with goEditing.
  grid->SetOptions(grid->GetOptions() + goEditing);
  grid->CellProperties(1, 2)->ReadOnly = true;
  // The last argument decides whether the grid asks if the cell may be edited. With true the
  // read-only cell refuses and keeps "Y"; the calls above pass false and skip that question.
  EXPECT_FALSE(grid->ToggleCheckBox(1, 2, true));
  EXPECT_EQ(grid->GetCells(1, 2), "Y");
}

TEST_F(GridViewTest, RadioSteppingWrapsPastTheLastOption) {
  grid->AddRadio(2, 1, true, {"a", "b", "c"}, 2);
  // Option 2 is the last of three, so the step goes on to option 0. The cell text follows the
  // selection and becomes "a".
  EXPECT_TRUE(grid->StepRadio(2, 1, false));
  int sel = -1;
  EXPECT_TRUE(grid->RadioSelection(2, 1, sel));
  EXPECT_EQ(sel, 0);
  EXPECT_EQ(grid->GetCells(2, 1), "a");
  // Negative index: the text is the selection.
  grid->AddRadio(2, 2, false, {"x", "y"}, -1);
  grid->SetCells(2, 2, "x");
  grid->StepRadio(2, 2, false);
  EXPECT_EQ(grid->GetCells(2, 2), "y");
  grid->StepRadio(2, 2, false);
  EXPECT_EQ(grid->GetCells(2, 2), "x");
  EXPECT_TRUE(grid->IsRadioCell(2, 2));
  EXPECT_EQ(grid->RadioItems(2, 2)->Count(), 2);
}

TEST_F(GridViewTest, RemovingAVirtualCheckBoxOnlyDetachesIt) {
  // The graphic lives on the stack and belongs to the test, so freeing it on removal would destroy
  // memory the grid does not own. The grid must only let go of the pointer; a second removal finds
  // nothing and returns false.
  TCellGraphic shared;
  shared.CellType = TCellType::ctVirtCheckBox;
  grid->SetCellGraphicObject(1, 1, &shared);
  EXPECT_TRUE(grid->RemoveCellGraphic(1, 1));
  EXPECT_EQ(grid->CellGraphicOf(1, 1), nullptr);
  EXPECT_EQ(shared.CellType, TCellType::ctVirtCheckBox);  // still alive
  EXPECT_FALSE(grid->RemoveCellGraphic(1, 1));
}

TEST_F(GridViewTest, PointInCheckBoxPreciseAndNot) {
  grid->SetColWidths(1, 60);
  grid->SetRowHeights(1, 30);
  grid->AddCellCheckBox(1, 1, false, false);
  grid->CellGraphicOf(1, 1)->CellVAlign = vaCenter;
  const TRect r = grid->CellRect(1, 1);
  // Without the precise setting a point anywhere in the cell counts, even in the far right corner.
  EXPECT_TRUE(grid->PointInCheckBox(1, 1, r.Right - 1, r.Top));
  grid->MouseActions()->PreciseCheckBoxCheck = true;
  const int top = r.Top + (r.Height() - 15) / 2;
  // The box is 15 pixels wide and starts 2 pixels from the left edge, so it covers Left + 2 to
  // Left + 16, and Left + 17 is outside. Vertically it covers top to top + 14, which is why top -
  // 1 and top + 15 miss.
  struct Case { int x, y; bool in; } cases[] = {
      {r.Left + 2, top, true},        {r.Left + 16, top + 14, true}, {r.Left + 17, top, false},
      {r.Left + 1, top, false},       {r.Left + 5, top - 1, false},  {r.Left + 5, top + 15, false},
  };
  for (const auto& c : cases) EXPECT_EQ(grid->PointInCheckBox(1, 1, c.x, c.y), c.in) << c.x << "," << c.y;
  // Right alignment moves the box to the other edge, so a point near the left that hit before now
  // misses.
  grid->CellProperties(1, 1)->Alignment = TAlignment::taRightJustify;
  EXPECT_TRUE(grid->PointInCheckBox(1, 1, r.Right - 3, top + 1));
  EXPECT_FALSE(grid->PointInCheckBox(1, 1, r.Left + 3, top + 1));
  EXPECT_FALSE(grid->PointInCheckBox(2, 1, r.Left + 3, top + 1));
}

TEST_F(GridViewTest, GraphicSizeTableWithPictureModes) {
  grid->SetColWidths(1, 100);
  grid->SetRowHeights(1, 50);
  const TSize cell = grid->CellSize(1, 1);
  auto* bmp = new TBitmap(40, 200);
  TCellGraphic* g = grid->NewCellGraphic(1, 1);
  g->CellType = TCellType::ctPicture;
  g->CellImage = bmp;
  g->CellCreated = true;
  g->CellIndex = 4;  // margin
  const int aw = cell.cx - 4, ah = cell.cy - 4;
  // For a cell size of 100 by 50 the margin of 4 leaves 96 by 46, which gives scales of 2.4 and
  // 0.23. The smaller scale decides in the proportional modes, so the picture becomes 40 * 0.23 =
  // 9 wide and 46 high.
  const double x = double(aw) / 40, y = double(ah) / 200;
  struct Case { int mode; TSize size; } cases[] = {
      {0, {40, 200}},
      {1, {aw, ah}},
      {2, x >= y ? TSize{int(std::lround(40 * y)), ah} : TSize{aw, int(std::lround(200 * x))}},
      {3, {aw, ah}},
      {4, x >= y ? TSize{int(std::lround(40 * std::min(y, 1.0))), ah} : TSize{aw, int(std::lround(200 * std::min(x, 1.0)))}},
  };
  for (const auto& c : cases) {
    // For a picture, CellAngle holds the size mode and CellIndex the margin; these fields mean
    // something else for other kinds of graphic. Modes 1 and 2 may enlarge a picture, while 3 and
    // 4 only shrink it.
    g->CellAngle = c.mode;
    const TSize s = grid->GraphicSize(1, 1);
    EXPECT_EQ(s.cx, c.size.cx) << "mode " << c.mode;
    EXPECT_EQ(s.cy, c.size.cy) << "mode " << c.mode;
  }
  // A picture that fits keeps its size in modes 3 and 4.
  bmp->SetSize(10, 10);
  for (int mode : {3, 4}) {
    g->CellAngle = mode;
    EXPECT_EQ(grid->GraphicSize(1, 1).cx, 10);
  }
  // Other kinds.
  grid->AddCellCheckBox(2, 1, false, false);
  EXPECT_EQ(grid->GraphicSize(2, 1).cx, 15);
  TCellGraphic* b = grid->NewCellGraphic(2, 2);
  b->CellType = TCellType::ctButton;
  // A button packs its size into one number, with the width in the low 16 bits and the height
  // above them: 30 wide and 12 high. With vaFull the stored height gives way to the height of the
  // cell.
  b->CellIndex = (12 << 16) | 30;
  EXPECT_EQ(grid->GraphicSize(2, 2).cx, 30);
  EXPECT_EQ(grid->GraphicSize(2, 2).cy, 12);
  b->CellVAlign = vaFull;
  EXPECT_EQ(grid->GraphicSize(2, 2).cy, grid->CellSize(2, 2).cy);
  b->CellType = TCellType::ctProgressPie;
  b->CellVAlign = vaTop;
  EXPECT_EQ(grid->GraphicSize(2, 2).cx, 20);
  EXPECT_EQ(grid->GraphicSize(3, 3).cx, 0);
  // A bitmap beside a text only counts its width before or after the text.
  auto* small = new TBitmap(16, 8);
  TCellGraphic* bm = grid->NewCellGraphic(3, 1);
  bm->CellType = TCellType::ctBitmap;
  bm->CellImage = small;
  bm->CellCreated = true;
  grid->SetCells(3, 1, "text");
  EXPECT_EQ(grid->GraphicSize(3, 1).cx, 0);
  // Printing counts the width of the bitmap even where the screen size reports 0 for the same
  // alignment.
  EXPECT_EQ(grid->PrintGraphicSize(3, 1, 1.0).cx, 16);
  bm->CellHAlign = haAfterText;
  EXPECT_EQ(grid->GraphicSize(3, 1).cx, 16);
}

TEST_F(GridViewTest, TypedValues) {
  // The texts use a point as the decimal separator and a comma between thousands.
  const TFormatSettingsScope pointDecimals(TFormatSettings::Invariant());
  // An empty cell reads as zero, but text that is not a number raises an error with its own
  // message for integers and for floats. Callers can therefore not tell an empty cell from one
  // holding 0.
  grid->SetCells(1, 1, "");
  EXPECT_EQ(grid->CellInt(1, 1), 0);
  grid->SetCells(1, 1, "42");
  EXPECT_EQ(grid->CellInt(1, 1), 42);
  grid->SetCells(1, 1, "4x2");
  try {
    grid->CellInt(1, 1);
    FAIL();
  } catch (const EGridViewError& e) {
    EXPECT_STREQ(e.what(), "Cell does not contain integer value");
  }
  grid->SetCells(1, 1, "(1,234.50 $)");
  EXPECT_DOUBLE_EQ(grid->CellFloat(1, 1), -1234.5);
  grid->SetCells(1, 1, "");
  EXPECT_DOUBLE_EQ(grid->CellFloat(1, 1), 0);
  grid->SetCells(1, 1, "abc");
  try {
    grid->CellFloat(1, 1);
    FAIL();
  } catch (const EGridViewError& e) {
    EXPECT_STREQ(e.what(), "Cell does not contain a float value");
  }
  const char dec = FormatSettings.DecimalSeparator;
  grid->SetCellFloat(1, 1, 3.14159);
  EXPECT_EQ(grid->GetCells(1, 1), std::string("3") + dec + "14");
  // The nearest double to 2.005 lies slightly below it and would round down. A value clearly above
  // the midpoint makes the expected 2.01 certain.
  grid->SetCellFloat(1, 1, 2.00501);
  EXPECT_EQ(grid->GetCells(1, 1), std::string("2") + dec + "01");
  const TDateTime d = SysUtils::EncodeDate(2003, 6, 1);
  grid->SetCellDate(1, 2, d);
  EXPECT_EQ(grid->GetCells(1, 2), SysUtils::DateToStr(d));
  // Date zero is written like other dates unless ShowZeroDates is off, in which case the cell is
  // left empty.
  grid->SetCellDate(1, 2, 0);
  EXPECT_EQ(grid->GetCells(1, 2), SysUtils::DateToStr(0));
  grid->ShowZeroDates = false;
  grid->SetCellDate(1, 2, 0);
  EXPECT_EQ(grid->GetCells(1, 2), "");
}

// ================================================================ hidden rows and mappings

class GridRowsTest : public GridViewTest {
 protected:
  // Gives row r the text "r" plus its number and the height 20 + r. Text and height identify a row
  // separately, so a move that carries one but forgets the other is noticed. Row 0 is the header,
  // leaving nine data rows.
  GridRowsTest() {
    grid->SetColCount(3);
    grid->SetRowCount(10);
    for (int r = 0; r < 10; ++r) {
      grid->SetCells(1, r, "r" + std::to_string(r));
      grid->SetRowHeights(r, 20 + r);
    }
  }
};

TEST_F(GridRowsTest, HideMapAndUnhide) {
  grid->HideRowRange(3, 5);
  EXPECT_EQ(grid->GetRowCount(), 7);
  EXPECT_EQ(grid->HiddenRowCount(), 3);
  // Displayed row 3 comes after the three hidden rows, so its real index is 3 + 3 = 6. In the
  // other direction real row 7 is shown at 7 - 3 = 4. Hidden rows are still reached by their real
  // index.
  EXPECT_EQ(grid->AllRowsIndex(3), 6);
  EXPECT_EQ(grid->DisplayedRowOf(7), 4);
  EXPECT_TRUE(grid->IsRowHidden(4));
  EXPECT_EQ(grid->GetCells(1, 3), "r6");
  EXPECT_EQ(grid->HiddenRowStrings(4)->Get(1), "r4");
  // A hidden row written through all-rows access carries the text when shown.
  grid->SetCellAllRows(2, 4, "new");
  // SetCellAllRows takes the real row: real row 8 is shown at 8 - 3 = 5, which is where GetCells
  // finds the text.
  grid->SetCellAllRows(2, 8, "eight");
  EXPECT_EQ(grid->GetCells(2, 5), "eight");
  // Hiding an already hidden range does nothing.
  grid->HideRowRange(3, 5);
  EXPECT_EQ(grid->HiddenRowCount(), 3);
  grid->UnhideAllRows();
  EXPECT_EQ(grid->GetRowCount(), 10);
  EXPECT_EQ(grid->HiddenRowCount(), 0);
  for (int r = 0; r < 10; ++r) {
    EXPECT_EQ(grid->GetCells(1, r), "r" + std::to_string(r));
    EXPECT_EQ(grid->GetRowHeights(r), 20 + r);
  }
  EXPECT_EQ(grid->GetCells(2, 4), "new");
}

TEST_F(GridRowsTest, UnhideRangeAndInvalidRowAccess) {
  grid->HideRowRange(3, 5);
  grid->UnhideRowRange(3, 5);
  for (int r = 0; r < 10; ++r) {
    EXPECT_EQ(grid->GetCells(1, r), "r" + std::to_string(r));
    EXPECT_EQ(grid->GetRowHeights(r), 20 + r);
  }
  grid->HideRowRange(2, 2);
  EXPECT_NO_THROW(grid->RowSelected(9));
  // The limit is the displayed rows plus the hidden ones, 9 + 1 = 10. Row 9 is therefore valid
  // although the last displayed row is 8, and 10 is the first index refused.
  EXPECT_THROW(grid->RowSelected(grid->GetRowCount() + grid->HiddenRowCount()), EGridViewError);
  EXPECT_THROW(grid->RowSelected(-1), EGridViewError);
}

TEST_F(GridRowsTest, SortOrderMapping) {
  EXPECT_EQ(grid->UnsortedRowIndex(5), 5);
  EXPECT_EQ(grid->DisplayedRowIndex(5), 5);
  // The position in the list is the current row and the value is the row it had before sorting.
  // Position 5 holds 2, so current row 5 was row 2, and the reverse lookup searches for 2 and
  // finds position 5. While the list is empty both calls return their argument.
  for (int r : {0, 1, 5, 3, 4, 2, 6, 7, 8, 9}) grid->SortOrder()->Add(r);
  EXPECT_EQ(grid->UnsortedRowIndex(5), 2);
  EXPECT_EQ(grid->DisplayedRowIndex(2), 5);
  // An index the recorded order lacks maps to no row.
  EXPECT_EQ(grid->DisplayedRowIndex(42), -1);
  grid->SortOrder()->Clear();
  grid->HideRowRange(1, 1);
  EXPECT_EQ(grid->UnsortedRowIndex(5), 6);
  EXPECT_EQ(grid->DisplayedRowIndex(6), 6);  // not the inverse through hidden rows
}

TEST_F(GridRowsTest, HiddenColumnsMap) {
  grid->SetColCount(6);
  grid->HideColumn(2);
  EXPECT_EQ(grid->GetColCount(), 5);
  EXPECT_EQ(grid->HiddenColumnCount(), 1);
  // With column 2 hidden, displayed column 2 is real column 3, and real column 4 moves to display
  // position 3. An index beyond the flags, such as 600, comes back unchanged.
  EXPECT_EQ(grid->RealColIndex(2), 3);
  EXPECT_EQ(grid->DisplayedColIndex(4), 3);
  EXPECT_EQ(grid->RealColIndex(600), 600);
  EXPECT_EQ(grid->AllColCount(), 6);
  EXPECT_FALSE(grid->IsColumnHidden(512));
  grid->HideColumn(512);
  EXPECT_FALSE(grid->IsColumnHidden(512));
  // SetCells and GetCells take the real column but the displayed row. Real column 3 is written
  // here and then read as the current cell through displayed column 2, so mixing the two kinds of
  // column index would reach a neighbouring cell.
  grid->SetCells(3, 1, "real3");
  grid->SetCol(2);
  grid->SetRow(1);
  EXPECT_EQ(grid->GetCurrentCellText(), "real3");
  grid->UnHideColumn(2);
  EXPECT_EQ(grid->GetColCount(), 6);
  EXPECT_EQ(grid->RealColIndex(2), 2);
}

TEST_F(GridRowsTest, CellAccessors) {
  EXPECT_EQ(grid->CellColors(1, 1), clNone);
  EXPECT_EQ(grid->CellAlignments(1, 1), TAlignment::taLeftJustify);
  EXPECT_FALSE(grid->HasCellProperties(1, 1));
  // Asking whether a cell is read-only creates its properties as a side effect, while the colour
  // and alignment queries before it do not. The order of these lines matters, since
  // HasCellProperties changes its answer across the call.
  EXPECT_FALSE(grid->CellReadOnly(1, 1));
  EXPECT_TRUE(grid->HasCellProperties(1, 1));
  // The rectangle covers columns 1 to 2 and rows 2 to 3 with both ends included.
  grid->SetSelection(TGridRect{1, 2, 2, 3});
  EXPECT_TRUE(grid->IsCellSelected(1, 2));
  EXPECT_FALSE(grid->IsCellSelected(0, 2));
  EXPECT_FALSE(grid->IsCellSelected(1, 4));
}

// ================================================================ filter and footer

TEST_F(GridRowsTest, FilterOperations) {
  FillRows(1, {"apple", "banana", "cherry", "apricot", "kiwi", "avocado", "plum", "grape", "ant"});
  FillRows(2, {"1", "5", "9", "3", "7", "2", "8", "4", "6"});
  auto* a = grid->Filter()->AddFilter();
  a->Column = 1;
  a->Condition = "a*";
  grid->SetFilterActive(true);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"apple", "apricot", "avocado", "ant"}));
  grid->SetFilterActive(false);
  EXPECT_EQ(grid->GetRowCount(), 10);
  auto* b = grid->Filter()->AddFilter();
  // Conditions are applied in the order in which they were added, and the operation belongs to the
  // later one. Of the four names starting with "a" the second column holds 1, 3, 2 and 6, so with
  // foAND only "ant" exceeds 3.
  b->Column = 2;
  b->Condition = ">3";
  b->Operation = foAND;
  grid->SetFilterActive(true);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"ant"}));
  grid->SetFilterActive(false);
  b->Operation = foOR;
  grid->SetFilterActive(true);
  // The first condition (foNONE) stops at a row it fails.
  EXPECT_EQ(Column(1), (std::vector<std::string>{"apple", "apricot", "avocado", "ant"}));
  grid->SetFilterActive(false);
  // Exclusive or keeps the rows that meet just one condition. "ant" meets both and drops out,
  // while the other three start with "a" but hold 3 or less. The filter is switched off before a
  // change so that it is applied afresh to the full set of rows.
  b->Operation = foXOR;
  grid->SetFilterActive(true);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"apple", "apricot", "avocado"}));
  grid->SetFilterActive(false);
  for (int r = 1; r < 10; ++r) EXPECT_FALSE(Column(1)[r - 1].empty());
}

TEST_F(GridRowsTest, FilterPrefixAndSuffixFoundTwice) {
  FillRows(1, {"$5 kg", "$7 kgkg", "9 kg", "kg3", "", "", "", "", ""});
  auto* f = grid->Filter()->AddFilter();
  // The condition is compared with the text after the prefix and suffix are taken off, so "5*"
  // finds "$5 kg". The cell itself keeps the full text.
  f->Column = 1;
  f->Prefix = "$";
  f->Suffix = "kg";
  f->Condition = "5*";
  grid->SetFilterActive(true);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"$5 kg"}));
  grid->SetFilterActive(false);
  // "7 kgkg": the first "kg" does not end the text, so nothing is removed.
  f->Condition = "7 kgkg";
  grid->SetFilterActive(true);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"$7 kgkg"}));
  grid->SetFilterActive(false);
}

TEST_F(GridRowsTest, EveryRowFilteredOutLeavesOneEmptyRow) {
  FillRows(1, {"a", "b", "c", "d", "e", "f", "g", "h", "i"});
  int progress = -1;
  grid->OnFilterProgress = [&](TObject*, int16_t p) { progress = p; };
  auto* f = grid->Filter()->AddFilter();
  f->Column = 1;
  f->Condition = "zzz";
  grid->SetFilterActive(true);
  EXPECT_EQ(progress, 100);
  // A grid with a fixed row needs at least one row below it, so an empty one stands in when
  // nothing matches. Switching the filter off must remove this row again, or the count would be 11
  // instead of 10.
  EXPECT_EQ(grid->GetRowCount(), 2);
  EXPECT_EQ(grid->GetFixedRowsRaw(), 1);
  EXPECT_EQ(grid->GetCells(1, 1), "");
  grid->SetFilterActive(false);
  EXPECT_EQ(grid->GetRowCount(), 10);
  EXPECT_EQ(grid->GetFixedRowsRaw(), 1);
  EXPECT_EQ(grid->GetCells(1, 1), "a");
  EXPECT_EQ(grid->GetCells(1, 9), "i");
}

TEST_F(GridRowsTest, FooterCalculationsCountParticipatingRows) {
  grid->SetRowCount(6);  // rows 1..4 data, 5 footer
  FillRows(2, {"5", "", "7", "3"});
  grid->FloatingFooter()->SetVisible(true);
  EXPECT_EQ(grid->GetFixedFooters(), 1);
  const char dec = FormatSettings.DecimalSeparator;
  auto fmt = [&](const std::string& s) {
    std::string out = s;
    std::replace(out.begin(), out.end(), '.', dec);
    return out;
  };
  // The four data rows hold 5, nothing, 7 and 3. An empty cell counts as 0, so the sum is 15, the
  // average 15 / 4 = 3.75 and the minimum 0. The count is shown as a whole number, the others with
  // two decimals.
  struct Case { TCalcType type; std::string text; } cases[] = {
      {TCalcType::ctSum, "15.00"}, {TCalcType::ctAverage, "3.75"}, {TCalcType::ctCount, "4"},
      {TCalcType::ctMin, "0.00"},  {TCalcType::ctMax, "7.00"},    {TCalcType::ctNone, ""},
  };
  for (const auto& c : cases) {
    // The calculation type is stored with the footer cell. RecalcFooter(-1) recalculates without
    // naming a column, while the later calls name column 2.
    grid->CellProperties(2, 5)->CalcType = c.type;
    grid->RecalcFooter(-1);
    EXPECT_EQ(grid->GetCells(2, 5), c.type == TCalcType::ctCount ? c.text : fmt(c.text)) << int(c.type);
  }
  // A node row holding 100 among 5 and 7 in a grouped grid takes no part.
  FillRows(2, {"100", "5", "7", "6"});
  grid->NewCellGraphic(0, 1)->CellType = TCellType::ctNode;
  // Node rows are left out only while the grid is grouped, so GroupColumn has to be set as well as
  // the graphic. The remaining 5, 7 and 6 give an average of 18 / 3 = 6.
  grid->GroupColumn = 1;
  grid->CellProperties(2, 5)->CalcType = TCalcType::ctMin;
  grid->RecalcFooter(2);
  EXPECT_EQ(grid->GetCells(2, 5), fmt("5.00"));
  grid->CellProperties(2, 5)->CalcType = TCalcType::ctAverage;
  grid->RecalcFooter(2);
  EXPECT_EQ(grid->GetCells(2, 5), fmt("6.00"));
  // Only node rows: the result is empty.
  for (int r = 2; r <= 4; ++r) grid->NewCellGraphic(0, r)->CellType = TCellType::ctSummary;
  grid->RecalcFooter(2);
  EXPECT_EQ(grid->GetCells(2, 5), "");
  // Not a number: the calculation raises.
  grid->GroupColumn = -1;
  grid->SetCells(2, 3, "x");
  EXPECT_THROW(grid->RecalcFooter(2), EGridViewError);
}

// ================================================================ nodes

TEST_F(GridRowsTest, NodesContractAndExpandWithNesting) {
  // Builds a node by hand. The span in CellIndex includes the node's own row, so a span of 6 at
  // row 1 covers rows 1 to 6. NodeCount is raised here as well, since the graphic is created
  // directly.
  auto node = [&](int row, int span, int level) {
    TCellGraphic* g = grid->NewCellGraphic(0, row);
    g->CellType = TCellType::ctNode;
    g->CellIndex = span;
    grid->CellProperties(0, row)->NodeLevel = level;
    ++grid->NodeCount;
  };
  node(1, 6, 1);  // rows 1..6
  node(3, 2, 2);  // rows 3..4
  // The indent is the level times the node indent, 2 * 12 = 24. The glyph is therefore hit at x =
  // 20 but no longer at x = 16.
  EXPECT_EQ(grid->RowNodeIndent(3), 24);
  EXPECT_TRUE(grid->PointInNodeGlyph(3, 20));
  EXPECT_FALSE(grid->PointInNodeGlyph(3, 16));
  grid->ContractNode(3);
  EXPECT_EQ(grid->HiddenRowCount(), 1);
  EXPECT_TRUE(grid->NodeIsContracted(3));
  // The inner node has already hidden row 4. Contracting the outer node hides rows 2 to 6, five in
  // total and not six, so five rows remain and r7 follows directly after the node. A row must not
  // be hidden twice.
  grid->ContractNode(1);
  EXPECT_EQ(grid->GetRowCount(), 5);
  EXPECT_EQ(grid->GetCells(1, 2), "r7");
  grid->ExpandNode(1);
  EXPECT_EQ(grid->GetRowCount(), 10);
  for (int r = 0; r < 10; ++r) EXPECT_EQ(grid->GetCells(1, r), "r" + std::to_string(r));
  // The nested node and its rows agree: expanded, all shown.
  EXPECT_FALSE(grid->NodeIsContracted(3));
  grid->ContractAllNodes();
  EXPECT_EQ(grid->GetRowCount(), 5);
  grid->ExpandAllNodes();
  EXPECT_EQ(grid->GetRowCount(), 10);
  EXPECT_FALSE(grid->NodeIsContracted(1));
}

TEST_F(GridRowsTest, ExpandOneContractsTheOtherNode) {
  for (int row : {1, 5}) {
    TCellGraphic* g = grid->NewCellGraphic(0, row);
    g->CellType = TCellType::ctNode;
    g->CellIndex = 3;
    ++grid->NodeCount;
  }
  grid->CellNode()->ExpandOne = true;
  grid->ContractNode(5);
  // Rows shift whenever a node opens or closes, so the real row 5 is translated anew before each
  // query. After the first node has contracted, rows 2 and 3 are gone and real row 5 is displayed
  // at 3.
  EXPECT_TRUE(grid->NodeIsContracted(grid->DisplayedRowOf(5)));
  grid->ExpandNode(5);
  EXPECT_TRUE(grid->NodeIsContracted(1));
  EXPECT_FALSE(grid->NodeIsContracted(grid->DisplayedRowOf(5)));
}

// ================================================================ row and column operations

TEST_F(GridRowsTest, RemoveRowsMovesCurrentRowAndHiddenColumns) {
  grid->SetColCount(4);
  for (int r = 0; r < 10; ++r) grid->SetCells(3, r, "h" + std::to_string(r));
  grid->HideColumn(3);
  const int lastWidth = grid->GetColWidths(2);
  grid->SetRow(4);
  // Rows 4 and 5 go, and the former row 6 moves up with its height of 26. The current row stays at
  // position 4 and now stands on different content. The hidden column must shift by the same
  // amount, or its texts would end up beside the wrong rows.
  grid->RemoveRows(4, 2);
  EXPECT_EQ(grid->GetRowCount(), 8);
  EXPECT_EQ(grid->GetRow(), 4);
  EXPECT_EQ(grid->GetCells(1, 4), "r6");
  EXPECT_EQ(grid->GetCells(3, 4), "h6");  // the hidden column moved with its row
  EXPECT_EQ(grid->GetRowHeights(4), 26);
  EXPECT_EQ(grid->GetColWidths(2), lastWidth);
  grid->InsertRows(2, 1);
  EXPECT_EQ(grid->GetCells(3, 3), "h2");
  EXPECT_EQ(grid->GetCells(3, 2), "");
  EXPECT_EQ(grid->GetRowHeights(2), grid->GetDefaultRowHeight());
  // Removing the last data rows makes the last row current; everything: empty selection.
  grid->SetRow(8);
  // Nine rows are left at this point, so removing rows 7 and 8 takes away the current row 8. The
  // selection falls back to the new last row, 6, instead of pointing past the end.
  grid->RemoveRows(7, 2);
  EXPECT_EQ(grid->GetRow(), grid->GetRowCount() - 1);
  grid->RemoveRows(1, grid->GetRowCount() - 1);
  // With no data row left, the selection starts at or beyond the row count and so covers no cell.
  EXPECT_GE(grid->GetSelection().Top, grid->GetRowCount());
}

TEST_F(GridRowsTest, RemovalKeepsTheFooterLastAndChecksRanges) {
  grid->SetCells(1, 9, "footer");
  grid->FloatingFooter()->SetVisible(true);
  TRect changed{-1, -1, -1, -1};
  grid->OnCellsChanged = [&](TObject*, const TRect& R) { changed = R; };
  // Ten rows are asked for from row 7, but only 7 and 8 lie before the footer. Ten rows minus two
  // leaves eight, with the footer now at 7.
  grid->RemoveRowsKeepObjects(7, 10);  // clipped to the rows before the footer
  EXPECT_EQ(grid->GetRowCount(), 8);
  EXPECT_EQ(grid->GetCells(1, 7), "footer");
  EXPECT_TRUE(grid->FloatingFooter()->GetVisible());
  EXPECT_EQ(changed.Top, 7);
  changed = TRect{-1, -1, -1, -1};
  // A start before the first row or at or beyond the row count is refused outright: nothing is
  // removed and the change event does not fire, so the reset rectangle stays untouched.
  for (int bad : {-1, 8, 100}) grid->RemoveRowsKeepObjects(bad, 1);
  EXPECT_EQ(grid->GetRowCount(), 8);
  EXPECT_EQ(changed.Top, -1);
}

TEST_F(GridRowsTest, RemoveRowsShiftedRemovesOnlyTheRange) {
  grid->HideRowRange(9, 9);
  // Nine rows are displayed, and removing two leaves seven. The hidden row was stored with real
  // index 9 and must move to 7 as well, or it would reappear in the wrong place when shown.
  grid->RemoveRowsShifted(2, 2);
  EXPECT_EQ(grid->GetRowCount(), 7);
  EXPECT_EQ(grid->GetCells(1, 2), "r4");
  EXPECT_EQ(grid->GetCells(1, 6), "r8");
  EXPECT_EQ(grid->HiddenRows()->Item(0)->Idx, 7);
}

TEST_F(GridRowsTest, ColumnsInsertAndRemoveWithHiddenColumnsBehind) {
  grid->SetColCount(5);
  for (int c = 0; c < 5; ++c) grid->SetCells(c, 1, "c" + std::to_string(c));
  grid->HideColumn(4);
  // Columns 0 to 3 are displayed and column 4 is hidden. The new column pushes the hidden one to
  // index 5, so both its text and its hidden flag have to move; a flag left at 4 would hide the
  // wrong column.
  grid->InsertCols(1, 1);
  EXPECT_EQ(grid->GetColCount(), 5);
  EXPECT_EQ(grid->GetCells(5, 1), "c4");
  EXPECT_TRUE(grid->IsColumnHidden(5));
  EXPECT_FALSE(grid->IsColumnHidden(4));
  // This removes the new blank column and c1, leaving c0, c2 and c3 displayed with the hidden c4
  // behind them at 3.
  grid->RemoveCols(1, 2);
  EXPECT_EQ(grid->GetColCount(), 3);
  EXPECT_EQ(grid->GetCells(1, 1), "c2");
  EXPECT_EQ(grid->GetCells(3, 1), "c4");  // the hidden column moved too
  EXPECT_TRUE(grid->IsColumnHidden(3));
  EXPECT_EQ(grid->GetCells(4, 1), "");
  // A range that reaches beyond the displayed columns is refused as a whole, unlike the row
  // removal that is clipped to the rows before the footer.
  grid->RemoveCols(2, 5);  // beyond the columns: refused
  EXPECT_EQ(grid->GetColCount(), 3);
}

TEST_F(GridRowsTest, ClearRectAndMergedColumns) {
  int changes = 0;
  grid->OnCellsChanged = [&](TObject*, const TRect&) { ++changes; };
  // Clearing several cells reports one change for the rectangle, not one per cell.
  grid->ClearCellRect(2, 1, 2, 3);
  EXPECT_EQ(changes, 1);
  grid->AddCellCheckBox(1, 2, true, false);
  grid->ClearRows(2, 1);
  EXPECT_FALSE(grid->HasCellProperties(1, 2));
  EXPECT_EQ(grid->GetCells(1, 2), "");
  // Merging: the second column only merges inside the groups of the first.
  FillRows(1, {"a", "a", "a", "b", "b", "c", "c", "c", "c"});
  FillRows(2, {"x", "x", "y", "y", "y", "z", "z", "z", "z"});
  grid->MergeColumns()->Add(1);
  grid->MergeColumns()->Add(2);
  // The span counts the extra rows below the base cell, so three equal texts give 2 and two give
  // 1. The y texts fill rows 3 to 5, but the first column changes from a to b after row 3, so rows
  // 4 and 5 form a group of their own with base row 4.
  EXPECT_EQ(grid->CellSpan(1, 1).Y, 2);
  EXPECT_EQ(grid->CellSpan(2, 1).Y, 1);
  EXPECT_EQ(grid->BaseCell(2, 3).Y, 3);
  EXPECT_EQ(grid->BaseCell(2, 4).Y, 4);  // y crosses the a/b boundary: not merged across
  EXPECT_EQ(grid->CellSpan(2, 6).Y, 3);
  grid->SplitAllColumns();
  EXPECT_FALSE(grid->IsMergedCell(1, 2));
}

// ================================================================ statistics, sizing, swapping

TEST_F(GridRowsTest, ColumnStatistics) {
  FillRows(2, {"1", "2", "3", ""});
  EXPECT_DOUBLE_EQ(grid->ColumnSum(2, 1, 4), 6);
  // The empty cell counts as 0 and also raises the count, so the average is 6 / 4 = 1.5 and the
  // minimum is 0. A range whose end lies before its start has no rows and sums to 0.
  EXPECT_DOUBLE_EQ(grid->ColumnAvg(2, 1, 4), 1.5);
  EXPECT_DOUBLE_EQ(grid->ColumnMin(2, 1, 4), 0);
  EXPECT_DOUBLE_EQ(grid->ColumnMax(2, 1, 4), 3);
  EXPECT_DOUBLE_EQ(grid->ColumnSum(2, 4, 1), 0);
  // A node row in a grouped grid takes no part, also in the average's count.
  FillRows(2, {"100", "5", "7"});
  grid->NewCellGraphic(0, 1)->CellType = TCellType::ctNode;
  grid->GroupColumn = 1;
  EXPECT_DOUBLE_EQ(grid->ColumnMin(2, 1, 3), 5);
  EXPECT_DOUBLE_EQ(grid->ColumnMax(2, 1, 3), 7);
  EXPECT_DOUBLE_EQ(grid->ColumnAvg(2, 1, 3), 6);
  // The range holds only the node row, so no row takes part and the result is 0, not an error and
  // not the node's 100.
  EXPECT_DOUBLE_EQ(grid->ColumnMin(2, 1, 1), 0);
  grid->SetCells(2, 2, "bad");
  EXPECT_THROW(grid->ColumnSum(2, 1, 3), EGridViewError);
}

TEST_F(GridRowsTest, AutoSizeColumnGrowOnlyAndCapped) {
  grid->SetCells(2, 1, "short");
  grid->SetColWidths(2, 300);
  // With true the column may only grow, so the wide column keeps its 300. With false it shrinks to
  // its contents.
  grid->AutoSizeColumn(2, true);
  EXPECT_EQ(grid->GetColWidths(2), 300);
  grid->AutoSizeColumn(2, false);
  TCanvas& canvas = *grid->GetCanvas();
  canvas.Font->Assign(*grid->GetFont());
  int widest = 0;
  for (int r = 0; r < grid->GetRowCount(); ++r) widest = std::max(widest, canvas.TextWidth(grid->GetCells(2, r)));
  // The width is the widest text plus 2 and 2 pixels and twice the grid line, which makes widest +
  // 6 for lines of 1. The canvas font is set to the grid font first, since the expected width is
  // measured with it.
  EXPECT_EQ(grid->GetColWidths(2), widest + 2 + 2 * grid->GetGridLineWidth() + 2);
  grid->SetCells(2, 2, std::string(200, 'W'));
  grid->MaxColWidth = 80;
  grid->AutoSizeColumn(2, false);
  EXPECT_EQ(grid->GetColWidths(2), 80);
  int asked = 0;
  // The handler runs once per sizing, not once per cell, and its 33 replaces the width capped at
  // 80.
  grid->OnUpdateColumnSize = [&](TObject*, int, int& w) {
    ++asked;
    w = 33;
  };
  grid->AutoSizeColumn(2, false);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(grid->GetColWidths(2), 33);
}

TEST_F(GridRowsTest, CustomCellSizeDecidesTheMeasuredCell) {
  grid->SetCells(2, 1, "short");
  grid->AutoSizeColumn(2, false);
  const int plain = grid->GetColWidths(2);
  const int extra = 2 + 2 * grid->GetGridLineWidth() + 2;
  struct TCase {
    const char* Name;
    int Row;      // the cell the handler widens
    int Width;    // its measured width
    // An expected width of -1 means that no exact value is checked, only that the column does not
    // become wider than before. A row of -1 matches no cell, so in that case the handler changes
    // nothing.
    int Expect;   // the column's width
  } cases[] = {{"wider cell", 1, 150, 150 + extra}, {"narrower cell keeps the widest", 1, 3, -1},
               {"other column's cell", -1, 400, plain}};
  for (const TCase& c : cases) {
    std::vector<std::string> seen;
    // The handler is asked once for each row of the sized column, starting with the header row,
    // and the size it leaves in S replaces the measured one. The padding is added afterwards, so
    // 150 becomes 150 + extra.
    grid->OnCustomCellSize = [&](TObject*, TCanvas&, int ACol, int ARow, TSize& S, bool Printing) {
      EXPECT_FALSE(Printing);
      seen.push_back(std::to_string(ACol) + "," + std::to_string(ARow));
      if (ARow == c.Row && ACol == 2) S.cx = c.Width;
    };
    grid->AutoSizeColumn(2, false);
    EXPECT_EQ(seen.size(), static_cast<size_t>(grid->GetRowCount())) << c.Name;
    EXPECT_EQ(seen.front(), "2,0") << c.Name;
    if (c.Expect >= 0) EXPECT_EQ(grid->GetColWidths(2), c.Expect) << c.Name;
    else EXPECT_LE(grid->GetColWidths(2), plain) << c.Name;
  }
  // The handler holds references to variables of the finished loop, so it must be detached before
  // the grid can call it again.
  grid->OnCustomCellSize = nullptr;
}

TEST_F(GridRowsTest, SwapRowsExchangesHeightsAndSortOrder) {
  for (int r = 0; r < 10; ++r) grid->SortOrder()->Add(r);
  grid->TrackedRow = 2;
  // A swap exchanges the texts, the heights and the entries of the sort order together, so
  // original rows can still be found. TrackedRow follows its row from 2 to 7, and SwapCount rises
  // by one.
  grid->SwapRows(2, 7);
  EXPECT_EQ(grid->GetCells(1, 2), "r7");
  EXPECT_EQ(grid->GetCells(1, 7), "r2");
  EXPECT_EQ(grid->GetRowHeights(2), 27);
  EXPECT_EQ(grid->GetRowHeights(7), 22);
  EXPECT_EQ(grid->SortOrder()->Get(2), 7);
  EXPECT_EQ(grid->UnsortedRowIndex(7), 2);
  EXPECT_EQ(grid->TrackedRow, 7);
  EXPECT_EQ(grid->SwapCount(), 1);
  // In single column mode only the text of the sort column changes place. The other columns stay,
  // and so does the height: row 3 keeps 23 although it now shows "r4".
  grid->SortSettings()->SingleColumn = true;
  grid->SortSettings()->Column = 1;
  grid->SetCells(2, 3, "stay3");
  grid->SetCells(2, 4, "stay4");
  grid->SwapRows(3, 4);
  EXPECT_EQ(grid->GetCells(1, 3), "r4");
  EXPECT_EQ(grid->GetCells(2, 3), "stay3");
  EXPECT_EQ(grid->GetRowHeights(3), 23);
}

TEST_F(GridViewTest, RotatedTextStartsInsideTheCell) {
  TCanvas& canvas = *grid->GetCanvas();
  for (int height : {20, 60, 200}) {
    const TRect cell{10, 10, 110, 10 + height};
    // The rectangle is both input and result, its left and top becoming the start of the text.
    // Working on a copy keeps the cell available for the comparison. For low and high cells alike
    // the start has to stay inside.
    TRect r = cell;
    grid->RotatedTextOrigin(canvas, r, 90, TAlignment::taCenter, vtaCenter, "Rotated");
    EXPECT_GE(r.Left, cell.Left) << height;
    EXPECT_LE(r.Left, cell.Right) << height;
    EXPECT_GE(r.Top, cell.Top) << height;
    EXPECT_LE(r.Top, cell.Bottom) << height;
  }
  // Angle 0, left and top: the start is the shrunk rectangle's corner.
  TRect r{0, 0, 100, 40};
  grid->RotatedTextOrigin(canvas, r, 0, TAlignment::taLeftJustify, vtaTop, "x");
  EXPECT_EQ(r.Left, 2);
  EXPECT_EQ(r.Top, 2);
}

// ================================================================ the electrode table

TEST_F(GridViewTest, ElectrodeTableReadBackThroughEveryMapping) {
  grid->FixedColAlways = true;
  grid->SetVAlignment(vtaCenter);
  grid->SetColCount(9);
  grid->SetRowCount(21);
  EXPECT_EQ(grid->GetFixedCols(), 1);
  for (int r = 1; r <= 20; ++r) {
    grid->AddCellCheckBox(1, r, r % 2 == 0, false);
    // The number 10 * r + c identifies the original row and column after the table has been
    // rearranged, for example 202 for row 20, column 2.
    for (int c = 2; c < 9; ++c) grid->SetCells(c, r, std::to_string(r * 10 + c));
  }
  // A recorded sort order: data rows reversed.
  for (int r = 0; r <= 20; ++r) grid->SortOrder()->Add(r);
  // Ten swaps of row i with row 21 - i reverse the twenty data rows. The sort order must be filled
  // beforehand, because SwapRows exchanges its entries along with the rows; afterwards position 1
  // holds 20.
  for (int i = 1; i <= 10; ++i) grid->SwapRows(i, 21 - i);
  EXPECT_EQ(grid->GetCells(2, 1), "202");
  EXPECT_EQ(grid->DisplayedRowIndex(20), 1);
  EXPECT_EQ(grid->UnsortedRowIndex(1), 20);
  bool state = false;
  EXPECT_TRUE(grid->GetCheckBoxState(1, 1, state));
  EXPECT_TRUE(state);  // row 20 had an even number
  // Hidden rows and columns.
  grid->HideColumn(3);
  EXPECT_EQ(grid->RealColIndex(3), 4);
  EXPECT_EQ(grid->RealColIndex(600), 600);
  grid->HideRowRange(2, 4);
  EXPECT_EQ(grid->AllRowsIndex(2), 5);
  // Column 4 and row 3 are real indexes here. The row is hidden at this moment, so the text must
  // be kept with the hidden row and appear at row 3 once the rows are shown again.
  grid->SetCellAllRows(4, 3, "edited");
  grid->UnhideAllRows();
  EXPECT_EQ(grid->GetCells(4, 3), "edited");
  for (int r = 1; r <= 20; ++r) {
    const int original = grid->SortOrder()->Get(r);
    // The edit went into column 4, so column 2 still tells where a row came from. Its text has to
    // agree with the sort order in both directions, which fails if hiding and showing rows
    // disturbed either.
    EXPECT_EQ(grid->GetCells(2, r), std::to_string(original * 10 + 2));
    EXPECT_EQ(grid->DisplayedRowIndex(original), r);
  }
}

}  // namespace GridViewTests

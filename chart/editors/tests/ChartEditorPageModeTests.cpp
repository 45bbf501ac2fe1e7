// The chart editor in page mode: the start page, hidden tabs and the pages
// each tab embeds.
#include <QImage>
#include <QPixmap>

#include <filesystem>
#include <fstream>
#include <QWidget>

#include "chart/editors/PlotChartGrid.h"
#include "chart/editors/PlotEdi3D.h"
#include "chart/editors/PlotEdiGene.h"
#include "chart/editors/PlotEdiSeri.h"
#include "chart/editors/PlotEditCha.h"
#include "chart/editors/PlotEditTools.h"
#include "chart/series/PlotExport.h"
#include "chart/series/PlotPrevi.h"
#include "chart/series/PlotTools.h"
#include "chart/series/Series.h"
#include "chart/series/tests/StyleDialogFixture.h"
#include "platform/gdi/Printer.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Menus.h"

namespace ChartEditorPageModeTests {

namespace {

// Checks the chart editor form in page mode: which page a start index opens, what the hidden tabs
// and permissions leave visible or enabled, and how the embedded series, 3D, tools, export, print
// and data pages behave. The fixture builds a chart of three line series, and Editor() sets the
// start page and the hidden tabs before FormShow acts on them. Tests change pages by setting the
// active page and, where the page has to be built, calling the change handler themselves. Answers
// to dialogs are queued in Seam before the call that asks for them. The printing tests reset the
// global printer before and after they run.
class EditorPages : public StyleDialogTest {
protected:
  void SetUp() override {
    StyleDialogTest::SetUp();
    Series::Initialization();
    PlotTools::RegisterTools();
    PlotExport::Initialize();
    ChartEditors::Initialize();
    // Owns the chart, the series and the forms made by Editor(), so whatever a failed ASSERT
    // leaves behind is freed in TearDown.
    Owner = new TComponent(nullptr);
    Chart = Create<TChart>(Owner);
    Chart->SetName("Chart1");
    for (int k = 0; k < 3; ++k) {
      auto* S = Create<TLineSeries>(Owner);
      S->SetName("Series" + std::to_string(k + 1));
      S->SetParentChart(Chart);
      for (int i = 0; i < 5; ++i) S->Add(i * (k + 1.0));
    }
  }
  void TearDown() override {
    Owner->Free();
    PlotExport::Finalize();
  }
  // A Start of -1 is used by tests that do not care which page opens. The caller frees the form.
  TChartEditForm* Editor(int Start, TEditorTabs Hidden = {}) {
    auto* E = new TChartEditForm(Owner);
    E->RememberPosition = E->RememberSize = false;
    E->SetChart(Chart);
    E->StartPageIndex = Start;
    E->HiddenEditorTabs = Hidden;
    E->FormShow(E);
    return E;
  }
  // The caption of the page showing: "Chart/<sub tab>" or the main tab's.
  static std::string Showing(TChartEditForm* E) {
    TTabSheet* M = E->MainPage->GetActivePage();
    // The Chart tab holds a second page control, so its caption alone would not tell the nine sub
    // pages apart.
    if (M == E->TabChart) return "Chart/" + E->SubPage->GetActivePage()->GetCaption();
    return M->GetCaption();
  }
  TComponent* Owner = nullptr;
  TChart* Chart = nullptr;
};

using T = TEditorTab;

// When the wanted sub page is hidden, the search goes forward to the next visible one, then
// backward, and then on to Data, Tools, Export and Print. For example, start 7 with Walls and 3D
// hidden finds nothing at 8 and goes back to 6, Paging.
TEST_F(EditorPages, StartPageOpensTheTabOrTheNearestVisibleOne) {
  struct Case {
    int Start;
    TEditorTabs Hidden;
    const char* Expected;
  };
  // The nine sub tabs in the order of start indexes 0 to 8. Hiding them all forces the search out
  // to the main tabs.
  const TEditorTabs AllSub{T::etSeriesList, T::etGeneral, T::etAxis, T::etTitles, T::etLegend,
                           T::etPanel,      T::etPaging,  T::etWalls, T::et3D};
  const Case Cases[] = {
      {0, {}, "Chart/Series"},
      {1, {}, "Chart/General"},
      {2, {}, "Chart/Axis"},
      {3, {}, "Chart/Titles"},
      {4, {}, "Chart/Legend"},
      {5, {}, "Chart/Panel"},
      {6, {}, "Chart/Paging"},
      {7, {}, "Chart/Walls"},
      {8, {}, "Chart/3D"},
      {2, {T::etAxis}, "Chart/Titles"},                        // forward
      {7, {T::etWalls, T::et3D}, "Chart/Paging"},              // then backward
      {4, AllSub, "Data"},                                     // then Data ...
      {4, AllSub + TEditorTabs{T::etData}, "Tools"},           // ... Tools ...
      {4, AllSub + TEditorTabs{T::etData, T::etTools}, "Export"},
      {4, AllSub + TEditorTabs{T::etData, T::etTools, T::etExport}, "Print"},
      {12, {}, "Data"},
      {13, {}, "Export"},
      {15, {}, "Tools"},
      {16, {}, "Print"},
  };
  for (const Case& C : Cases) {
    TChartEditForm* E = Editor(C.Start, C.Hidden);
    EXPECT_EQ(Showing(E), C.Expected) << C.Start;
    E->Free();
  }
}

TEST_F(EditorPages, StartPagesNineAndTenOpenTheSeriesPageTabs) {
  // Both indexes open the main series page. They differ only in the inner tab chosen there.
  for (auto [Start, Tab] : {std::pair{9, "General"}, std::pair{10, "Marks"}}) {
    TChartEditForm* E = Editor(Start);
    EXPECT_EQ(E->MainPage->GetActivePage(), E->TabSeries);
    ASSERT_NE(E->SeriesPage(), nullptr);
    EXPECT_EQ(E->SeriesPage()->PageSeries->GetActivePage()->GetCaption(), Tab);
    E->Free();
  }
}

TEST_F(EditorPages, HiddenTabsAndPermissions) {
  TChartEditForm* E = Editor(-1, {T::etGeneral, T::etData, T::etPrint});
  EXPECT_FALSE(E->TabGeneral->GetTabVisible());
  EXPECT_FALSE(E->TabData->GetTabVisible());
  EXPECT_FALSE(E->TabPrint->GetTabVisible());
  EXPECT_TRUE(E->TabAxis->GetTabVisible());
  // Hiding one sub tab does not hide the Chart tab. It goes only when all nine are hidden, as the
  // next form shows.
  EXPECT_TRUE(E->TabChart->GetTabVisible());
  E->Free();
  const TEditorTabs AllSub{T::etSeriesList, T::etGeneral, T::etAxis, T::etTitles, T::etLegend,
                           T::etPanel,      T::etPaging,  T::etWalls, T::et3D};
  E = Editor(-1, AllSub);
  EXPECT_FALSE(E->TabChart->GetTabVisible());
  E->Free();

  // Each permission's effect on the series list tab and the series page:
  // buttons enabled, the list's own change-type and dragging, the Data Source
  // tab, the group controls with their "(all)" item, the move buttons.
  using P = TEditorPermission;
  // The full set from which each case below takes one permission away, so a changed digit can be
  // put down to that permission alone.
  const TEditorPermissions All{P::AllowAdd,   P::AllowDelete, P::AllowChangeType, P::AllowClone,   P::ShowDataSource,
                               P::AllowTitle, P::AllowSeventh, P::ShowGroups,     P::ShowAllGroup, P::AllowDragSeries};
  struct Case {
    TEditorPermissions Permissions;
    // add, delete, title, clone, change | list change-type, list drag, move buttons |
    // Data Source tab | group buttons and panel, "(all)" item
    const char* Effects;
  };
  // One digit per effect, 1 for on. Taking AllowChangeType away clears two digits, the fifth
  // button and the list's own change-type, which gives "11110|011". AllowDragSeries governs both
  // dragging and the move buttons, hence "100". Without ShowGroups the "(all)" digit falls too,
  // since no list is showing.
  const Case Cases[] = {
      {All, "11111|111|1|11"},
      {All - TEditorPermissions{P::AllowAdd}, "01111|111|1|11"},
      {All - TEditorPermissions{P::AllowDelete}, "10111|111|1|11"},
      {All - TEditorPermissions{P::AllowTitle}, "11011|111|1|11"},
      {All - TEditorPermissions{P::AllowClone}, "11101|111|1|11"},
      {All - TEditorPermissions{P::AllowChangeType}, "11110|011|1|11"},
      {All - TEditorPermissions{P::ShowDataSource}, "11111|111|0|11"},
      {All - TEditorPermissions{P::AllowDragSeries}, "11111|100|1|11"},
      {All - TEditorPermissions{P::ShowAllGroup}, "11111|111|1|10"},
      {All - TEditorPermissions{P::ShowGroups}, "11111|111|1|00"},
      {All - TEditorPermissions{P::AllowSeventh}, "11111|111|1|11"},  // no effect of its own
      {{}, "00000|000|0|00"},
  };
  for (const Case& C : Cases) {
    auto* F = new TChartEditForm(Owner);
    F->RememberPosition = F->RememberSize = false;
    F->SetChart(Chart);
    F->EditorPermissions = C.Permissions;
    F->FormShow(F);
    auto Bit = [](bool B) { return B ? '1' : '0'; };
    std::string S;
    for (TButton* B : {F->BAddSeries, F->BDeleteSeries, F->BRenameSeries, F->BCloneSeries, F->BChangeTypeSeries})
      S += Bit(B->GetEnabled());
    S += '|';
    S += Bit(F->LBSeries->EnableChangeType);
    S += Bit(F->LBSeries->EnableDragSeries);
    // The two move buttons share one digit, so they must first be shown to agree.
    EXPECT_EQ(F->BMoveUP->GetVisible(), F->BMoveDown->GetVisible());
    S += Bit(F->BMoveUP->GetVisible());
    S += '|';
    // Opens the series page, which has to exist before its Data Source tab can be inspected.
    F->LBSeriesEditSeries();
    ASSERT_NE(F->SeriesPage(), nullptr);
    S += Bit(F->SeriesPage()->TabDataSource->GetTabVisible());
    S += '|';
    const bool Groups = F->PanelGroups->GetVisible();
    for (TControl* G : std::initializer_list<TControl*>{F->BAddGroup, F->BDeleteGroup, F->BRenameGroup, F->Splitter1})
      EXPECT_EQ(G->GetVisible(), Groups) << G->GetName();
    if (!Groups) {
      // With the group panel gone, the names check box lines up with the left edge of the series
      // list.
      EXPECT_EQ(F->CBNames->GetLeft(), F->LBSeries->GetLeft());
    }
    S += Bit(Groups);
    // The count is tested before row 0 is read, because the list may be empty.
    S += Bit(Groups && F->Groups->Items()->Count() > 0 && F->Groups->Items()->Get(0) == "(all)");
    EXPECT_EQ(S, C.Effects);
    F->Free();
  }
}

TEST_F(EditorPages, ASeriesCloneFromAnotherListReachesTheSeriesPageSelector) {
  TChartEditForm* E = Editor(-1);
  ASSERT_EQ(Chart->AttachedEditor(), E);
  E->LBSeriesEditSeries();
  ASSERT_NE(E->SeriesPage(), nullptr);
  // Kept so that the end of the test can tell that the page stayed on this series and did not jump
  // to the clone.
  TChartSeries* Shown = E->SeriesPage()->CurrentSeries();
  ASSERT_EQ(Shown, Chart->GetSeries(0));
  auto* List = Create<TChartListBox>(Owner);
  List->SetChart(Chart);
  // Row 2 is Series3; its clone becomes series 3, the fourth one.
  List->SetItemIndex(2);
  List->DuplicateSelected();
  ASSERT_EQ(Chart->SeriesCount(), 4);
  auto* Selector = E->SeriesPage()->CBSeries;
  EXPECT_EQ(Selector->Items()->Count(), 4);
  // The selector stores the series pointer beside the text, so this checks the entry itself and
  // not just its caption.
  EXPECT_EQ(Selector->Items()->Objects(3), Chart->GetSeries(3));
  EXPECT_EQ(E->SeriesPage()->CurrentSeries(), Shown);
  EXPECT_EQ(Selector->GetItemIndex(), 0);
  // A second editor on the chart takes the notification over; freeing the
  // first leaves it attached.
  auto* Second = new TChartEditForm(nullptr);
  // This form has no owner, so the test must free it itself.
  Second->RememberPosition = Second->RememberSize = false;
  Second->SetChart(Chart);
  EXPECT_EQ(Chart->AttachedEditor(), Second);
  // The chart has room for one attached editor. The first form may clear that entry only if it is
  // still its own, or the second would stop hearing of changes.
  E->Free();
  EXPECT_EQ(Chart->AttachedEditor(), Second);
  Second->Free();
  EXPECT_EQ(Chart->AttachedEditor(), nullptr);
  List->DuplicateSelected();
  EXPECT_EQ(Chart->SeriesCount(), 5);
}

TEST_F(EditorPages, EachTabEmbedsItsPageOnce) {
  TChartEditForm* E = Editor(8);
  ASSERT_EQ(E->Tab3D->ControlCount(), 1);
  auto* P3 = dynamic_cast<TFormPlot3D*>(E->Tab3D->GetControl(0));
  ASSERT_NE(P3, nullptr);
  EXPECT_EQ(P3->TheChart(), Chart);
  // Coming back to the 3D tab returns its page to "Options".
  P3->PageControl1->SetActivePage(P3->TabViews);
  E->SubPage->SetActivePage(E->TabGeneral);
  // The handler is called by hand after the active page is set from code. It is the step that
  // embeds the page or resets it.
  E->SubPageChange(E->SubPage);
  EXPECT_NE(dynamic_cast<TFormPlotGeneral*>(E->TabGeneral->GetControl(0)), nullptr);
  E->SubPage->SetActivePage(E->Tab3D);
  E->SubPageChange(E->SubPage);
  // Still one control: the form made earlier is used again, so P3 remains valid.
  EXPECT_EQ(E->Tab3D->ControlCount(), 1);
  // This Tab3D is the inner tab of the embedded form, not the editor's tab of the same name.
  EXPECT_EQ(P3->PageControl1->GetActivePage(), P3->Tab3D);

  E->MainPage->SetActivePage(E->TabTools);
  E->MainPageChange(E->MainPage);
  ASSERT_NE(E->ToolsPage(), nullptr);
  EXPECT_EQ(E->ToolsPage()->TheChart(), Chart);
  E->MainPage->SetActivePage(E->TabExport);
  E->MainPageChange(E->MainPage);
  ASSERT_NE(E->ExportPage(), nullptr);
  // Embedded in the editor, the export form has no window of its own to close, so its close button
  // is hidden.
  EXPECT_FALSE(E->ExportPage()->BClose->GetVisible());
  EXPECT_FALSE(E->ExportPage()->CBFileSize->GetChecked());
  E->MainPage->SetActivePage(E->TabPrint);
  E->MainPageChange(E->MainPage);
  ASSERT_NE(E->PrintPage(), nullptr);
  EXPECT_FALSE(E->PrintPage()->GBMargins->GetVisible());
  EXPECT_EQ(E->PrintPage()->PreviewedPanel(), Chart);
  E->Free();
}

// The "Print" page is the print preview: with the PDF printer chosen, printing
// asks for the file (for several pages after the range) and writes the PDF there.
TEST_F(EditorPages, PrintPageAsksForThePdfFileAsThePreviewDoes) {
  // Drops the global printer, so the next Printer() call makes a fresh one and no printer chosen
  // by an earlier test carries over.
  SetPrinter(nullptr);
  // Resets the printer from a destructor, so it also happens when a failed ASSERT leaves the test
  // early.
  struct TFreshPrinter {
    ~TFreshPrinter() { SetPrinter(nullptr); }
  } Fresh;
  const std::filesystem::path Dir = std::filesystem::path(testing::TempDir()) / "editor-print";
  std::filesystem::create_directories(Dir);
  // Zero puts all the points on one page. With 3 per page the 5 points of a series need two pages,
  // and printing then asks for a range as well.
  for (const int32_t PointsPerPage : {0, 3}) {
    SCOPED_TRACE(PointsPerPage);
    Chart->SetMaxPointsPerPage(PointsPerPage);
    ASSERT_EQ(Chart->NumPages(), PointsPerPage == 0 ? 1 : 2);
    TChartEditForm* E = Editor(1);
    E->MainPage->SetActivePage(E->TabPrint);
    E->MainPageChange(E->MainPage);
    TChartPreview* D = E->PrintPage();
    ASSERT_NE(D, nullptr);
    const int32_t Pdf = D->CBPrinters->Items()->IndexOf(PdfPrinterName);
    ASSERT_GE(Pdf, 0);
    D->CBPrinters->SetItemIndex(Pdf);
    // The index was set from code, so the step that follows a user's choice is called directly.
    D->PrinterChosen();
    // Given without an extension. The file is looked for below with ".pdf" added.
    const std::string File = (Dir / ("chart" + std::to_string(PointsPerPage))).string();
    if (Chart->NumPages() > 1) Seam.AnswerPrint(TPrintResult{});  // all pages, asked first
    Seam.AnswerFileDialog(TFileDialogResult{{File}, 1});
    D->BPrint->Click();
    // No answer left over proves that each expected question was really asked.
    EXPECT_EQ(Seam.Pending(), 0u);
    std::ifstream In(File + ".pdf", std::ios::binary);
    // Five zero bytes: if the file is missing the read changes nothing, and the comparison below
    // fails.
    std::string Head(5, '\0');
    In.read(Head.data(), 5);
    EXPECT_EQ(Head, "%PDF-");
    EXPECT_EQ(Printer().GetOutputFileName(), "");  // asked again next time
    E->Free();
  }
  Chart->SetMaxPointsPerPage(0);
}

// The page navigator prints on its own as well: a range of pages, into the
// PDF file it asks for; cancelling either question prints nothing.
TEST_F(EditorPages, PageNavigatorAsksForTheRangeThenForThePdfFile) {
  SetPrinter(nullptr);
  struct TFreshPrinter {
    ~TFreshPrinter() { SetPrinter(nullptr); }
  } Fresh;
  Printer().SetPrinterName(PdfPrinterName);
  Chart->SetMaxPointsPerPage(3);
  ASSERT_EQ(Chart->NumPages(), 2);
  auto* N = Create<TChartPageNavigator>(Owner);
  N->SetChart(Chart);
  const std::string File = (std::filesystem::path(testing::TempDir()) / "navigator").string();
  TPrintResult Second;
  // The page numbers describe a range only when AllPages is off. With 5 points at 3 per page, page
  // 2 holds the last two.
  Second.AllPages = false;
  Second.FromPage = Second.ToPage = 2;
  Seam.AnswerPrint(Second);
  Seam.AnswerFileDialog(TFileDialogResult{{File}, 1});
  N->Print();
  std::ifstream In(File + ".pdf", std::ios::binary);
  std::string Head(5, '\0');
  In.read(Head.data(), 5);
  EXPECT_EQ(Head, "%PDF-");
  EXPECT_EQ(Printer().GetOutputFileName(), "");
  // Printing page 2 must not leave the chart turned to that page.
  EXPECT_EQ(Chart->GetPage(), 1);
  // Cancelled range, then cancelled file: nothing asked further, nothing printed.
  Seam.AnswerPrint(std::nullopt);
  N->Print();
  // A default result accepts all pages, so this time the file question is reached, and it is the
  // one cancelled.
  Seam.AnswerPrint(TPrintResult{});
  Seam.AnswerFileDialog(std::nullopt);
  N->Print();
  EXPECT_EQ(Seam.Pending(), 0u);
  EXPECT_EQ(Printer().GetOutputFileName(), "");
  Chart->SetMaxPointsPerPage(0);
}

TEST_F(EditorPages, PictureOfThePageMode) {
  TChartEditForm* E = Editor(1);
  E->Show();
  // Lets pending layout and painting finish before the window is grabbed.
  Application->ProcessMessages();
  const char* Out = std::getenv("KV_EDITOR_PNG");
  QImage Shot = E->Handle()->grab().toImage();
  EXPECT_FALSE(Shot.isNull());
  // The picture is written only when the environment variable names a file.
  if (Out) Shot.save(Out);
  E->Hide();
  E->Free();
}

}  // namespace

namespace {

TEST_F(EditorPages, DataPopupItemsFollowTheCellColour) {
  TChartEditForm* E = Editor(12);
  TChartSeries* S = Chart->GetSeries(0);
  // Together with point 0, which keeps its default colour, this gives the three states a colour
  // cell can have: default, own colour and null.
  S->SetPointColor(1, clRed);
  S->SetPointColor(2, clNone);
  E->SBGridCol->SetDown(true);
  // SetDown from code does not run the click handler, so it is called separately.
  E->SBGridCol->OnClick(E->SBGridCol);
  ASSERT_TRUE(E->ChartGrid1->GetShowColors());
  const int Col = E->ChartGrid1->ColorsColumn();
  ASSERT_GT(Col, 0);
  struct Case {
    int Point;
    bool OnColours;
    const char* Visible;  // edit, default, null, N1
  };
  // The menu offers only what would change something. A default point has no colour to reset
  // (1011), a coloured one offers everything (1111), and a null point cannot be made null again
  // (1101). Outside the colour column nothing is offered.
  for (const Case& C : {Case{0, true, "1011"}, Case{1, true, "1111"}, Case{2, true, "1101"},
                        Case{0, false, "0000"}}) {
    E->ChartGrid1->SetCol(C.OnColours ? Col : Col + 1);
    // FirstRow() is the grid row of point 0, so the header rows are skipped.
    E->ChartGrid1->SetRow(E->ChartGrid1->FirstRow() + C.Point);
    // The popup handler decides what is visible from the current cell, so the cell must be set
    // first.
    E->PopupDataPopup(E->PopupData);
    std::string V;
    for (TMenuItem* I : {E->EditColor1, E->DefaultColor1, E->Makenullpoint1, E->N1}) V += I->GetVisible() ? '1' : '0';
    EXPECT_EQ(V, C.Visible) << C.Point;
  }
  // Back to point 1, the red one, because the menu items act on the current cell.
  E->ChartGrid1->SetCol(Col);
  E->ChartGrid1->SetRow(E->ChartGrid1->FirstRow() + 1);
  E->DefaultColor1->Click();
  // The stored colour is compared, since a point with clDefault is drawn in some other, real
  // colour.
  EXPECT_EQ(S->GetStoredColor(1), clDefault);
  E->Makenullpoint1->Click();
  EXPECT_EQ(S->GetStoredColor(1), clNone);

  const int Count = S->Count();
  E->Insertrow1->Click();
  EXPECT_EQ(S->Count(), Count + 1);

  // The toggle buttons switch the grid's columns.
  E->SBGridText->SetDown(true);
  E->SBGridText->OnClick(E->SBGridText);
  EXPECT_TRUE(E->ChartGrid1->GetShowLabels());
  E->SBGridX->SetDown(true);
  E->SBGridX->OnClick(E->SBGridX);
  EXPECT_EQ(E->ChartGrid1->GetShowXValues(), cgsYes);
  EXPECT_FALSE(E->SBGrid3D->GetEnabled());  // a line series has no Z values

  // A larger font gives taller rows.
  const int Before = E->ChartGrid1->GetDefaultRowHeight();
  // Stands in for the font dialog: the callback edits the font, and returning true accepts it.
  Seam.AnswerFont([](TFont& F) {
    F.SetSize(30);
    return true;
  });
  E->extfont1->Click();
  EXPECT_EQ(E->ChartGrid1->GetFont()->GetSize(), 30);
  // The rows must grow with the font, or the larger text would be cut off.
  EXPECT_GT(E->ChartGrid1->GetDefaultRowHeight(), Before);
  E->Free();
}

}  // namespace

namespace {

TEST_F(EditorPages, SeriesListDeletesSelectionAfterOnePromptAndSwitchesNames) {
  TChartEditForm* E = Editor(-1);
  // Opens the series page while there are still three series, so its selector has entries to lose
  // when two are deleted.
  E->LBSeriesEditSeries();
  ASSERT_NE(E->SeriesPage(), nullptr);
  E->MainPage->SetActivePage(E->TabChart);
  E->LBSeries->MultiSelect = true;
  // Cleared first, so that exactly rows 0 and 2 are selected.
  E->LBSeries->ClearSelection();
  E->LBSeries->SetItemIndex(0);
  E->LBSeries->SetSelected(0, true);
  E->LBSeries->SetSelected(2, true);
  Seam.AnswerMessage(mrYes);
  E->BDeleteSeries->Click();
  // Two series are deleted, but the question is asked once for the whole selection.
  ASSERT_EQ(Seam.Prompts().size(), 1u);
  EXPECT_NE(Seam.Prompts()[0].Text.find("Delete (Selected Series) ?"), std::string::npos);
  ASSERT_EQ(Chart->SeriesCount(), 1);
  // Deleting row 0 shifts the rows after it, so looking up row 2 afterwards would miss Series3.
  // The name shows that the right two went.
  EXPECT_EQ(Chart->GetSeries(0)->GetName(), "Series2");
  // The series page no longer offers the deleted series.
  EXPECT_EQ(E->SeriesPage()->CBSeries->Items()->Count(), 1);

  // The check box switches the list between names and titles, and the rename button's caption has
  // to say which of the two it edits.
  E->CBNames->SetChecked(true);
  EXPECT_EQ(E->BRenameSeries->GetCaption(), "&Name...");
  E->CBNames->SetChecked(false);
  EXPECT_EQ(E->BRenameSeries->GetCaption(), "&Title...");
  E->Free();
}

}  // namespace

}  // namespace ChartEditorPageModeTests

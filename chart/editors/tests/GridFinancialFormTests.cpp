// Every format page of the 3-D grid, financial and statistical series on the
// series page: the tabs it adds, once however often it is shown, and that
// opening and closing it without a change leaves the series as it was, also
// when the series holds values beyond its controls' ranges.
#include "platform/rtl/SysUtils.h"
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "chart/editors/PlotBoxEdit.h"
#include "chart/editors/PlotCandleEdit.h"
#include "chart/editors/PlotColorGridEdit.h"
#include "chart/editors/PlotContourEdit.h"
#include "chart/editors/PlotHighLowEdit.h"
#include "chart/editors/PlotHistogramEdit.h"
#include "chart/editors/PlotSurfaceEdit.h"
#include "chart/editors/PlotTowerEdit.h"
#include "chart/editors/PlotTriSurfaceEdit.h"
#include "chart/editors/PlotVectorEdit.h"
#include "chart/editors/PlotVolumeEdit.h"
#include "chart/editors/PlotWaterFallEdit.h"
#include "chart/editors/tests/GridFinancialFormFixture.h"
#include "chart/extras/CandleCh.h"
#include "chart/extras/PlotBoxPlot.h"
#include "chart/extras/PlotSurfaGrid.h"
#include "chart/extras/PlotTriSurface.h"
#include "chart/extras/StatChar.h"
#include "chart/series/ErrorBar.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace GridFinancialFormTests {

using Fixture = GridFinancialFormFixture::FormTest;

// One series type with the form expected for it. Make is a function, so the series is created on
// the chart when a test reaches the case and not when the table is built. Extra lists the tabs
// that must appear besides "Format", and is empty where that tab is the only one required.
struct TFormCase {
  std::function<TChartSeries*(Fixture&)> Make;
  const char* Form;
  std::vector<std::string> Extra;
};

class GridFinancialForms : public Fixture {
protected:
  // A series of each type, with values beyond what its controls can show.
  std::vector<TFormCase> Cases() {
    return {
        {[](Fixture& T) -> TChartSeries* {
           auto* S = T.Add<TSurfaceSeries>(5);
           S->SetDotFrame(true);
           S->SetTransparency(250);
           return S;
         },
         "TSurfaceSeriesEditor", {"Grid 3D"}},
        {[](Fixture& T) -> TChartSeries* { return T.Add<TWaterFallSeries>(5); }, "TWaterFallEditor",
         {"Grid 3D"}},
        {[](Fixture& T) -> TChartSeries* {
           auto* S = T.Add<TContourSeries>(6);
           // The level box shows at most 150, so opening the form must not write that back over
           // the 400.
           S->SetNumLevels(400);
           S->SetYPosition(1e9);
           S->Smoothing()->SetActive(true);
           return S;
         },
         "TContourSeriesEditor", {"Grid 3D"}},
        {[](Fixture& T) -> TChartSeries* {
           auto* S = T.Add<TContourSeries>(6);
           // The levels are built first so that item 1 exists, and automatic levels are then
           // switched off. The width of 3 is a setting made by hand on a single level, which the
           // form has to leave alone.
           S->BuildAutomaticLevels();
           S->SetAutomaticLevels(false);
           S->Levels()->GetItem(1)->GetPen()->SetWidth(3);
           return S;
         },
         "TContourSeriesEditor", {"Grid 3D"}},
        {[](Fixture& T) -> TChartSeries* { return T.Add<TTriSurfaceSeries>(10); }, "TTriSurfaceSeriesEditor",
         {"Grid 3D"}},
        {[](Fixture& T) -> TChartSeries* {
           auto* S = T.Add<TColorGridSeries>(5);
           S->SetXGridEvery(500);
           S->SetZGridEvery(-3);
           return S;
         },
         "TColorGridEditor", {"Grid 3D"}},
        {[](Fixture& T) -> TChartSeries* {
           auto* S = T.Add<TTowerSeries>(5);
           // The depth box ends at 100, so a form that wrote back what it shows would turn 250
           // into 100.
           S->SetPercentDepth(250);
           S->SetOrigin(-1e300);
           S->SetUseOrigin(true);
           return S;
         },
         "TTowerSeriesEditor", {"Grid 3D"}},
        {[](Fixture& T) -> TChartSeries* {
           auto* S = T.Add<TVector3DSeries>(5);
           S->SetArrowWidth(5000);
           S->SetArrowHeight(0);
           S->StartArrow()->SetColor(clDefault);
           return S;
         },
         "TVectorSeriesEditor", {"Grid 3D"}},
        {[](Fixture& T) -> TChartSeries* {
           auto* S = T.Add<TCandleSeries>(8);
           S->SetCandleWidth(900);
           S->SetCandleStyle(csCandleBar);
           return S;
         },
         "TCandleEditor", {}},
        {[](Fixture& T) -> TChartSeries* {
           auto* S = T.Add<TVolumeSeries>(8);
           S->LinePen()->SetWidth(300);
           // The fraction would be lost if the form rounded the origin while showing it and then
           // stored the result.
           S->SetYOrigin(12.75);
           return S;
         },
         "TVolumeSeriesEditor", {}},
        {[](Fixture& T) -> TChartSeries* {
           auto* S = T.Add<THighLowSeries>(8);
           S->SetTransparency(130);
           return S;
         },
         "THighLowEditor", {}},
        {[](Fixture& T) -> TChartSeries* {
           auto* S = T.Add<THistogramSeries>(8);
           S->SetColorEachPoint(true);
           return S;
         },
         "THistogramSeriesEditor", {}},
        {[](Fixture& T) -> TChartSeries* {
           auto* S = T.Add<TBoxSeries>(8);
           S->SetPosition(1e300);
           S->SetWhiskerLength(0.1);
           return S;
         },
         "TBoxSeriesEditor", {"Box", "ExtrOut", "MildOut"}},
        {[](Fixture& T) -> TChartSeries* { return T.Add<THorizBoxSeries>(8); }, "TBoxSeriesEditor",
         {"Box", "ExtrOut", "MildOut"}},
    };
  }
  // Shows every visible tab of the series page in turn.
  void VisitTabs() {
    // The page count is read again on each pass, so a tab that appears while an earlier one is
    // being shown is visited as well.
    for (int i = 0; i < Page->PageSeries->PageCount(); ++i)
      if (Page->PageSeries->Pages(i)->GetTabVisible()) Page->PageSeries->SelectPage(Page->PageSeries->Pages(i));
  }
};

TEST_F(GridFinancialForms, EachFormShowsItsTabsOnceAcrossReopenings) {
  // Selecting this plain line series is how the test leaves the form under test.
  auto* Other = Add<TLineSeries>(3);
  for (const TFormCase& C : Cases()) {
    TChartSeries* S = C.Make(*this);
    // The second round opens the same series after the page has been on another one, which would
    // reveal tabs left over or added twice.
    for (int Round = 0; Round < 2; ++Round) {
      TForm* F = Open<TForm>(S);
      ASSERT_TRUE(F);
      // Open accepts any form here, so the class name is what proves that the right one came up.
      EXPECT_EQ(F->ClassName(), C.Form);
      EXPECT_EQ(TabCount("Format"), 1) << C.Form;
      for (const std::string& Tab : C.Extra) EXPECT_EQ(TabCount(Tab), 1) << C.Form << " " << Tab;
      // Taken after the first opening as the state that hiding, showing, selecting again and
      // visiting the tabs must not change.
      const std::vector<std::string> Before = Tabs();
      // Shown again (its tab reselected, or the same series selected again): no new tabs.
      F->Hide();
      F->Show();
      Page->SelectSeries(S);
      VisitTabs();
      EXPECT_EQ(Tabs(), Before) << C.Form;
      Page->SelectSeries(Other);
      // The extra tabs belong to the series and have to disappear with it, or they would pile up
      // from one case to the next.
      for (const std::string& Tab : C.Extra) EXPECT_EQ(TabCount(Tab), 0) << C.Form << " " << Tab;
    }
  }
}

TEST_F(GridFinancialForms, OpeningAndClosingWithoutAChangeLeavesTheSeriesUnchanged) {
  auto* Other = Add<TLineSeries>(3);
  for (const TFormCase& C : Cases()) {
    TChartSeries* S = C.Make(*this);
    // Both records are made before the form exists, because opening it is already part of what is
    // tested. The text and the property snapshot are compared separately at the end.
    const std::string Text = PlotEngine::SeriesToText(S);
    const std::map<std::string, std::string> Before = PlotPenDlg::Snapshot(S);
    ASSERT_TRUE(Open<TForm>(S));
    VisitTabs();
    Page->SelectSeries(Other);
    std::set<std::string> Differ;
    const std::map<std::string, std::string> After = PlotPenDlg::Snapshot(S);
    // Catches properties that vanished or changed, noting the value they had before.
    for (const auto& [Key, Value] : Before)
      if (!After.count(Key) || After.at(Key) != Value) Differ.insert(Key + "=" + Value);
    // Sub-objects the marks page makes on demand (font outline and gradient,
    // symbol gradient) may appear with their defaults.
    for (const auto& [Key, Value] : After)
      if (!Before.count(Key) && Key.find(".Gradient.") == std::string::npos &&
          Key.find(".OutLine.") == std::string::npos)
        Differ.insert(Key + " made");
    // Comparing with an empty set, rather than counting, makes a failure print the names of the
    // properties that differ.
    EXPECT_EQ(Differ, std::set<std::string>{}) << C.Form;
    EXPECT_EQ(PlotEngine::SeriesToText(S), Text) << C.Form;
  }
}

TEST_F(GridFinancialForms, ValuesBeyondTheControlsShowClampedAndTheRestIsStillFilled) {
  // The texts below are written with the English separators; a chart uses the locale's.
  TFormatSettingsScope EnglishNumbers(TFormatSettings::Invariant());
  auto* Tower = Add<TTowerSeries>(4);
  Tower->SetPercentDepth(250);
  Tower->SetPercentWidth(40);
  Tower->SetOrigin(2.5);
  auto* T = Open<TTowerSeriesEditor>(Tower);
  ASSERT_TRUE(T);
  // The box shows 250 cut to its limit of 100, while the series must still hold 250, as checked
  // below.
  EXPECT_EQ(T->Edit1->GetText(), "100");
  // The rows after the out-of-range one are filled too.
  EXPECT_EQ(T->Edit2->GetText(), "40");
  EXPECT_EQ(T->EOrigin->GetText(), "2.5");
  EXPECT_EQ(Tower->GetPercentDepth(), 250);

  auto* Contour = Add<TContourSeries>(5);
  Contour->SetNumLevels(400);
  Contour->SetYPosition(-1e12);
  auto* C = Open<TContourSeriesEditor>(Contour);
  ASSERT_TRUE(C);
  EXPECT_EQ(C->SENum->GetText(), "150");
  EXPECT_EQ(C->SEYPos->GetText(), "-30000");
  // Levels count from 0, so 400 of them end at 399. This limit follows the series and not the 150
  // shown in the number box, so the later levels can still be reached.
  EXPECT_EQ(C->UDLevel->GetMax(), 399);
  EXPECT_EQ(Contour->GetNumLevels(), 400);
  // The position is shown as -30000 but kept as it was: showing a clamped value must not store it.
  EXPECT_EQ(Contour->GetYPosition(), -1e12);
}

// Every visible control lies inside its parent, and no two windowed siblings overlap.
void CheckLayout(TWinControl& Parent, const std::string& Form) {
  const int W = Parent.GetClientWidth(), H = Parent.GetClientHeight();
  for (int i = 0; i < Parent.ControlCount(); ++i) {
    TControl* C = Parent.GetControl(i);
    // Aligned controls are spared the bounds and overlap checks, but their children are still
    // examined. A hidden control is skipped together with what it contains.
    if (!C->GetVisible() || C->GetAlign() != TAlign::alNone) {
      if (auto* Child = dynamic_cast<TWinControl*>(C); Child && C->GetVisible()) CheckLayout(*Child, Form);
      continue;
    }
    const TRect R = C->GetBoundsRect();
    EXPECT_TRUE(R.Left >= 0 && R.Top >= 0 && R.Right <= W && R.Bottom <= H)
        << Form << ": " << C->GetName() << " lies outside " << Parent.GetName();
    // Starting after i compares each pair once. Pairs in which either control has no window, such
    // as a label, are passed over.
    for (int j = i + 1; j < Parent.ControlCount(); ++j) {
      TControl* D = Parent.GetControl(j);
      if (!D->GetVisible() || D->GetAlign() != TAlign::alNone || !dynamic_cast<TWinControl*>(C) ||
          !dynamic_cast<TWinControl*>(D))
        continue;
      const TRect S = D->GetBoundsRect();
      // The comparisons are strict, so controls may touch: one from 0 to 10 and the next from 10
      // to 20 share an edge without overlapping.
      EXPECT_FALSE(R.Left < S.Right && S.Left < R.Right && R.Top < S.Bottom && S.Top < R.Bottom)
          << Form << ": " << C->GetName() << " overlaps " << D->GetName();
    }
    // Goes down into the child with the child's own client size, since the bounds of its controls
    // are relative to it.
    if (auto* Child = dynamic_cast<TWinControl*>(C)) CheckLayout(*Child, Form);
  }
}

// The forms are laid out inside themselves; with KV_PICTURE_DIR set each is
// also written there as "form_<class>.png".
TEST_F(GridFinancialForms, FormsAreLaidOutInsideThemselves) {
  for (const TFormCase& C : Cases()) {
    auto* F = Open<TForm>(C.Make(*this));
    ASSERT_TRUE(F);
    // Laid out at the form's design size.
    F->SetAlign(TAlign::alNone);
    CheckLayout(*F, C.Form);
    if (const char* Dir = std::getenv("KV_PICTURE_DIR"))
      F->Handle()->grab().save(QString::fromStdString(std::string(Dir) + "/form_" + C.Form + ".png"));
  }
}

}  // namespace GridFinancialFormTests

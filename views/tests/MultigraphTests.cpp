/*
 * Checks the object that puts a set of curves on a chart: their count, colours and look, and the
 * saving of its settings. Tests set the public fields, then call BuildColors or CreateCurves to
 * turn them into colours or chart series. The curves live in the chart while the graph holds
 * entries for them, so several tests look at both sides after one side has changed. Settings
 * travel as a line of twelve numbers and the curve look as a separate template text, both kept in
 * the registry. The dialog hook is shared by all graphs and has to be reset after use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chart/engine/Chart.h"
#include "chart/engine/PlotConst.h"
#include "chart/series/Series.h"
#include "platform/rtl/Registry.h"
#include "platform/ui/ScriptedUserSeam.h"
#include "views/Multigraphics.h"

namespace MultigraphTests {

namespace {

// Gives each test a 400 by 300 chart under its own owner and a graph that draws on it. The graph
// has no owner and must be freed by itself.
class MultigraphTest : public ::testing::Test {
protected:
  void SetUp() override {
    PlotConst::Initialize();
    Owner = new TComponent(nullptr);
    Chart = Create<TChart>(Owner);
    Chart->SetBounds(400, 300);
    Graph = Create<multigraph>();
    Graph->TargetChart = Chart;
  }
  void TearDown() override {
    // The chart goes first, so the graph has to cope with curves that were destroyed before it.
    Owner->Free();  // frees the chart and with it the curves
    Graph->Free();
  }
  TComponent* Owner = nullptr;
  TChart* Chart = nullptr;
  multigraph* Graph = nullptr;
};

TEST_F(MultigraphTest, InitGivesTheDefaultSettingsAndCurveLook) {
  // The first four numbers are 0x0000FF, 0x00FFFF, 0x008000 and 0xFF0000 in decimal, the stops the
  // colour test below compares against.
  EXPECT_EQ(Graph->SettingsToStr(), "255 65535 32768 16711680 0 0 1 0 0 0 16777215 0");
  EXPECT_EQ(Graph->DefaultParams, Graph->SettingsToStr());
  EXPECT_EQ(Graph->RandomColors.size(), 10001u);
  EXPECT_FALSE(Graph->SeriesTemplate.empty());
  EXPECT_EQ(Graph->DefaultSeriesTemplate, Graph->SeriesTemplate);
  Graph->CurveCount = 1;
  Graph->CreateCurves();
  TLineSeries* curve = Graph->Curve(0);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->Pointer()->GetStyle(), TSeriesPointerStyle::psCircle);
  EXPECT_EQ(curve->Pointer()->GetHorizSize(), 2);
  EXPECT_TRUE(curve->NoEditPopup);
}

// Mode 0, the default, spreads the curves over the colour stops, mode 1 gives them one constant
// colour and mode 2 takes them from the random table.
TEST_F(MultigraphTest, ColourModesGiveTheCurveColours) {
  Graph->CurveCount = 1;
  Graph->BuildColors();
  EXPECT_EQ(Graph->CurveColors, (arofintM{0x0000FF}));
  Graph->CurveCount = 3;
  Graph->BuildColors();  // the first stops themselves; the last stop stays unused
  EXPECT_EQ(Graph->CurveColors, (arofintM{0x0000FF, 0x00FFFF, 0x008000}));
  Graph->CurveCount = 6;
  Graph->BuildColors();
  // With more curves than stops the first still gets the first stop, but the last curve ends short
  // of 0xFF0000.
  EXPECT_EQ(Graph->CurveColors.front(), 0x0000FF);
  EXPECT_NE(Graph->CurveColors.back(), 0xFF0000);
  Graph->ColorMode = 1;
  Graph->ConstantColor = 0x123456;
  Graph->BuildColors();
  EXPECT_EQ(Graph->CurveColors, arofintM(6, 0x123456));
  Graph->ColorMode = 2;
  // The bits above the low 24 are masked off, so 0x7F123456 comes out as 0x123456.
  Graph->RandomColors[4] = 0x7F123456;
  Graph->CurveCount = 10005;  // beyond the table the colours repeat
  Graph->BuildColors();
  EXPECT_EQ(Graph->CurveColors[4], 0x123456);
  // The table holds 10001 entries, so curve 10004 wraps round to entry 3.
  EXPECT_EQ(Graph->CurveColors[10004], Graph->RandomColors[3] & 0xFFFFFF);
}

TEST_F(MultigraphTest, CurvesAreTitledColouredAndRecreatedOnlyWhenTheCountChanges) {
  Graph->CurveCount = 3;
  Graph->CreateCurves();
  ASSERT_EQ(Chart->SeriesCount(), 3);
  for (int32_t j = 0; j < 3; ++j) {
    EXPECT_EQ(Graph->Curve(j)->GetTitle(), std::to_string(j + 1));
    EXPECT_EQ(Graph->Curve(j)->GetSeriesColor(), Graph->CurveColors[static_cast<size_t>(j)]);
    EXPECT_EQ(Graph->Curve(j)->Pointer()->Pen()->GetColor(), Graph->CurveColors[static_cast<size_t>(j)]);
    EXPECT_EQ(Graph->Curve(j)->Pointer()->GetColor(), 0xFFFFFF);  // fixed fill
  }
  Graph->Curve(1)->AppendPoint(1, 2);
  // The pointer is kept so that a curve recreated by the next CreateCurves would show up as a
  // different address.
  TLineSeries* second = Graph->Curve(1);
  Graph->FixCurveLineColor = true;
  Graph->CurveLineColor = 0x00AA00;
  Graph->CreateCurves();  // same count: same curves, points kept, look re-applied
  EXPECT_EQ(Graph->Curve(1), second);
  EXPECT_EQ(second->Count(), 1);
  EXPECT_EQ(second->GetSeriesColor(), 0x00AA00);
  // Clearing removes the points but keeps the curves, so the old pointer can still be used on the
  // next line.
  Graph->ClearCurves();
  EXPECT_EQ(second->Count(), 0);

  // A changed count must replace the curves without leaving earlier ones on the chart: 3 become 2,
  // then 0.
  Graph->CurveCount = 2;
  Graph->CreateCurves();
  EXPECT_EQ(Chart->SeriesCount(), 2);
  Graph->CurveCount = 0;
  Graph->CreateCurves();
  EXPECT_EQ(Chart->SeriesCount(), 0);
  Graph->CurveCount = 2;
  Graph->CreateCurves();
  Graph->FreeCurves();
  EXPECT_EQ(Chart->SeriesCount(), 0);
  EXPECT_EQ(Graph->CurveCount, 0);
}

TEST_F(MultigraphTest, CurvesFreedWithTheirChartLeaveNoDanglingEntry) {
  Graph->CurveCount = 2;
  Graph->CreateCurves();
  // The chart destroys the series without going through the graph, whose entries must turn null by
  // themselves. The count stays 2, so CreateCurves has to look at the entries and not just at the
  // count.
  Chart->FreeAllSeries();
  EXPECT_EQ(Graph->Curve(0), nullptr);
  Graph->CreateCurves();  // the empty entries get new curves
  EXPECT_EQ(Chart->SeriesCount(), 2);
}

TEST_F(MultigraphTest, SettingsLineIsAppliedWholeOrNotAtAll) {
  // The sixth value does not come back as given: 257 is accepted and written out as 1.
  ASSERT_TRUE(Graph->SettingsFromStr("1 2 3 4 5 257 0 1 6 7 8 2"));
  EXPECT_EQ(Graph->SettingsToStr(), "1 2 3 4 5 1 0 1 6 7 8 2");
  // The bad lines are too short, one value short, hold a word in place of a number, and end in 3
  // where 2 was accepted.
  for (const char* bad : {"1 2 3", "1 2 3 4 5 1 0 1 6 7 8", "1 2 3 4 five 1 0 1 6 7 8 2", "1 2 3 4 5 1 0 1 6 7 8 3"}) {
    std::string message;
    EXPECT_FALSE(Graph->SettingsFromStr(bad, message)) << bad;
    EXPECT_FALSE(message.empty());
    // A line that fails at its last value must not leave the earlier ones applied.
    EXPECT_EQ(Graph->SettingsToStr(), "1 2 3 4 5 1 0 1 6 7 8 2") << bad;
  }
}

TEST_F(MultigraphTest, TemplateLookRoundTripsThroughTheRegistry) {
  Graph->CurveCount = 1;
  Graph->CreateCurves();
  Graph->Curve(0)->Pointer()->SetStyle(TSeriesPointerStyle::psDiamond);
  Graph->Curve(0)->Pointer()->SetHorizSize(5);
  // The look is changed on a live curve and then captured as text, since new curves are made from
  // the template and not from existing ones.
  Graph->SeriesTemplate = Series::SeriesToText(Graph->Curve(0));
  Graph->ColorMode = 1;
  Graph->SaveSettings("mgtest");

  multigraph* other = Create<multigraph>();
  other->TargetChart = Chart;
  other->LoadSettings("mgtest");
  EXPECT_EQ(other->SettingsToStr(), Graph->SettingsToStr());
  EXPECT_EQ(other->SeriesTemplate, Graph->SeriesTemplate);
  other->CurveCount = 2;
  other->CreateCurves();
  // The second curve is checked because the template has to reach each new curve, not just the
  // first.
  EXPECT_EQ(other->Curve(1)->Pointer()->GetStyle(), TSeriesPointerStyle::psDiamond);
  EXPECT_EQ(other->Curve(1)->Pointer()->GetHorizSize(), 5);
  other->FreeCurves();
  other->Free();
}

TEST_F(MultigraphTest, LoadWithoutSettingsLineReadsNothing) {
  TScriptedUserSeam seam;
  // Any prompt to the user during the load becomes a test failure.
  seam.OnUnexpected = [](const std::string& s) { ADD_FAILURE() << s; };
  TRegistry reg;
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  // Removes what an earlier run may have left under this key, so that the settings line is certain
  // to be absent.
  reg.DeleteKey(multigraph::RegistryKey("mgonly"));
  ASSERT_TRUE(reg.OpenKey(multigraph::RegistryKey("mgonly"), true));
  // A template without its settings line must be ignored, or a graph would end up with half of a
  // saved state.
  reg.WriteString("seroptions", "something");
  const std::string before = Graph->SeriesTemplate;
  Graph->LoadSettings("mgonly");
  EXPECT_EQ(Graph->SeriesTemplate, before);
  EXPECT_EQ(Graph->SettingsToStr(), Graph->DefaultParams);

  reg.WriteString("mgparams", "1 2 3");  // too short: noted once for the window to tell, nothing applied
  // Taking the failures also empties the list, so the later call returns just what this load
  // noted.
  Chart::TakeFormatReadFailures();
  Graph->LoadSettings("mgonly");
  EXPECT_EQ(Graph->SettingsToStr(), Graph->DefaultParams);
  EXPECT_EQ(Graph->SeriesTemplate, before);
  const std::vector<Chart::TSettingsReadFailure> noted = Chart::TakeFormatReadFailures();
  ASSERT_EQ(noted.size(), 1u);
  EXPECT_EQ(noted[0].File, Registry::StoreFileName());
  const std::string told = "[" + reg.CurrentPath() + "] mgparams: The graphics settings \"1 2 3\" hold 3 values";
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // rest of the entry's wording is left open.
  EXPECT_EQ(noted[0].Entry.rfind(told, 0), 0u) << noted[0].Entry;
}

TEST_F(MultigraphTest, SetupGoesThroughTheInstalledDialog) {
  EXPECT_EQ(Graph->ShowSetup(), mrCancel);  // no dialog installed
  Multigraphics::SetupDialogHook = [](multigraph& g) {
    g.ColorMode = 1;
    g.CreateCurves();
    return mrOk;
  };
  Graph->CurveCount = 2;
  EXPECT_EQ(Graph->ShowSetup(), mrOk);
  EXPECT_EQ(Chart->SeriesCount(), 2);
  // The hook outlives the test, and a hook left in place would break the expectation that no
  // dialog is installed.
  Multigraphics::SetupDialogHook = nullptr;
}

}  // namespace

}  // namespace MultigraphTests

// The display settings the program keeps across a restart: each comes back as it
// was left, and the menu check marks agree with what the data sections show.

#include <functional>

#include "app/tests/AppTestSupport.h"
#include "chart/series/PlotTools.h"
#include "chart/series/Series.h"
#include "platform/ui/Menus.h"
#include "views/Multigraphics.h"
#include "views/PseudoSection2d.h"

namespace DisplaySettingsTest {

namespace {

class DisplaySettingsTest : public AppTest::FolderFixture {
 protected:
  DisplaySettingsTest() : FolderFixture("kv_display_settings") {}

  // Exit, as the "Exit" command closes the window, and a new start on the same
  // settings folder with the same survey opened again.
  TMainForm& RestartWithSurvey() {
    EXPECT_TRUE(QueryClose());
    CloseForm();
    Registry::ReloadStore();
    TMainForm& f = OpenForm();
    OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
    return f;
  }
};

// What the upper data section shows: a contoured picture or curves.
bool ShowsPseudoSection(const TMainForm& F) {
  const TPseudoSection2d& s = *F.PseudoSection2d1;
  return s.ImageTool && s.ImageTool->GetActive();
}

int32_t CurvesWithPoints(const multigraph& G) {
  int32_t n = 0;
  for (int32_t k = 0; k < G.CurveSlots(); ++k)
    if (TLineSeries* curve = G.Curve(k); curve && curve->GetActive() && curve->Count() > 0) ++n;
  return n;
}

std::string UpperTitle(const TMainForm& F) {
  const TStringList* lines = F.PseudoSection2d1->Title()->Text();
  return lines && lines->GetCount() > 0 ? lines->Get(0) : std::string();
}

TEST_F(DisplaySettingsTest, EachStoredDisplaySettingComesBackWithItsViewAndItsTick) {
  struct TCase {
    const char* Name;
    std::function<void(TMainForm&)> Choose;  // the user's menu clicks
    std::function<void(TMainForm&)> Check;   // setting, view and tick after the restart
  };
  const TCase cases[] = {
      {"Resistance",
       [](TMainForm& f) { f.Resistanse1->Click(); },
       [](TMainForm& f) {
         EXPECT_EQ(f.DataType, 1);
         EXPECT_EQ(UpperTitle(f), "Observed resistance data");
         EXPECT_TRUE(f.Resistanse1->GetChecked());
         EXPECT_FALSE(f.Apparentresistivity1->GetChecked());
       }},
      {"Graphics-plot",
       [](TMainForm& f) { f.Graphicsplot1->Click(); },
       [](TMainForm& f) {
         EXPECT_EQ(f.Survey.DataPlotType, 1);
         EXPECT_FALSE(ShowsPseudoSection(f));
         EXPECT_GT(CurvesWithPoints(*f.ObservedRhoGraph), 0);
         EXPECT_TRUE(f.Graphicsplot1->GetChecked());
         EXPECT_FALSE(f.PseudoSection1->GetChecked());
       }},
      {"Graphics-plot with one curve per level",
       [](TMainForm& f) {
         f.Graphicsplot1->Click();
         f.IsoSource1->Click();
       },
       [](TMainForm& f) {
         EXPECT_EQ(f.Survey.graphicstype, 1);
         EXPECT_EQ(CurvesWithPoints(*f.ObservedRhoGraph), static_cast<int32_t>(f.Survey.Levels.size()));
         EXPECT_TRUE(f.IsoSource1->GetChecked());
         EXPECT_FALSE(f.IsoPsZ1->GetChecked());
       }},
      {"Data misfit (the lower section starts with calculated data)",
       [](TMainForm& f) { f.Datamisfit1->Click(); },
       [](TMainForm& f) {
         EXPECT_EQ(f.AddDataType, 0);
         EXPECT_TRUE(f.Calculateddata1->GetChecked());
         EXPECT_FALSE(f.Datamisfit1->GetChecked());
       }},
      {"Jointly, left from the pseudo-section",
       [](TMainForm& f) { f.jointly1->Click(); },
       [](TMainForm& f) {
         // The worksheet style is not kept: the window starts separately, with the
         // display that "Separately" returns to.
         EXPECT_EQ(f.WorksheetStyle, 0);
         EXPECT_EQ(f.Survey.DataPlotType, 0);
         EXPECT_TRUE(ShowsPseudoSection(f));
         EXPECT_TRUE(f.PseudoSection1->GetChecked());
         EXPECT_FALSE(f.Graphicsplot1->GetChecked());
         EXPECT_TRUE(f.Ononeplot1->GetChecked());
         EXPECT_FALSE(f.jointly1->GetChecked());
       }},
      {"Jointly, left from the graphics plot",
       [](TMainForm& f) {
         f.Graphicsplot1->Click();
         f.jointly1->Click();
       },
       [](TMainForm& f) {
         EXPECT_EQ(f.WorksheetStyle, 0);
         EXPECT_EQ(f.Survey.DataPlotType, 1);
         EXPECT_FALSE(ShowsPseudoSection(f));
         EXPECT_TRUE(f.Graphicsplot1->GetChecked());
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    AppTest::ClearProgramSettings();
    TMainForm& first = OpenForm();
    OpenThroughMenu(first, AppTest::ExampleFile("wenner.k2d"));
    ASSERT_TRUE(ShowsPseudoSection(first));
    c.Choose(first);
    TMainForm& f = RestartWithSurvey();
    // The check marks are set as the menus open.
    f.Options1Click(f.Options1);
    c.Check(f);
    // A second restart without any change keeps the same state.
    TMainForm& again = RestartWithSurvey();
    again.Options1Click(again.Options1);
    c.Check(again);
    CloseForm();
  }
}

}  // namespace

}  // namespace DisplaySettingsTest

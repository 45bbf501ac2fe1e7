// Axis and colour-bar settings texts: the defaults of each display case, the
// texts kept per case across display switches, the lower section following the
// upper one, the stored form in the registry, and the status texts.

#include <sstream>

#include "app/tests/AppTestSupport.h"
#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "views/Multigraphics.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"

namespace AxisTextsTest {

namespace {

using AppTest::AppFixture;
using AppTest::MeasurementRow;

// The blank-separated fields of a settings line ("*" for a value not set).
std::vector<std::string> Fields(const std::string& Text) {
  std::vector<std::string> fields;
  std::istringstream in(Text);
  // Stream extraction skips runs of blanks, so an empty text gives no fields and field numbers
  // count from 0, as in the checks below.
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

// Spacing 2 runs i from 0 to 14 and gives 8 rows, spacing 4 runs it from 0 to 8 and gives 5. The
// last argument follows i alone, from 50 up to 120, so the rows do not all carry one value.
ararofdoubleM WennerRows() {
  ararofdoubleM rows;
  for (int a : {2, 4})
    for (int i = 0; i + 3 * a <= 20; i += 2) rows.push_back(MeasurementRow(i, i + 3 * a, i + a, i + 2 * a, 50.0 + 5 * i));
  return rows;
}

class AxisTextsTest : public AppFixture {
 protected:
  // Logarithmic setting an axis text gives, read through a section's axis.
  static bool Logarithmic(TMainForm& f, const std::string& Text) {
    // The lower section's axis serves as a scratch object: each call overwrites its settings, so a
    // test must not count on what it held before.
    TChartAxis& axis = *f.PseudoSection2d2->LeftAxis();
    PlotEngine::AxisFromText(axis, Text, true);
    return axis.GetLogarithmic();
  }
  // A display switch: the texts of the case left are stored, those of the case
  // entered applied.
  static void SwitchQuantity(TMainForm& f, int32_t Quantity) {
    // The store has to come first, while DataQuantity still names the case being left. With the
    // two lines swapped, the old settings would be filed under the case being entered.
    f.StoreAxisTexts();
    f.DataQuantity = Quantity;
    f.ApplySectionSettings();
  }
};

TEST_F(AxisTextsTest, DefaultsGiveEachDisplayCaseItsScale) {
  TMainForm& f = OpenForm();
  EXPECT_TRUE(Logarithmic(f, f.AxisTexts[0]));   // apparent resistivity graphs
  EXPECT_TRUE(Logarithmic(f, f.AxisTexts[1]));   // resistance
  EXPECT_FALSE(Logarithmic(f, f.AxisTexts[2]));  // apparent polarizability
  EXPECT_TRUE(Logarithmic(f, f.AxisTexts[3]));   // polarized resistance
  EXPECT_FALSE(Logarithmic(f, f.AxisTexts[8]));  // pseudo-section depth axis
  // Fields 0 and 1 are the end colours as decimal TColor numbers, which keep blue in the high
  // byte: 16711680 is 0xFF0000, blue, and 255 is 0x0000FF, red. The second text therefore starts
  // from red.
  const std::vector<std::string> rho = Fields(f.AxisTexts[10]), eta = Fields(f.AxisTexts[12]);
  ASSERT_EQ(rho.size(), 18u);
  ASSERT_EQ(eta.size(), 18u);
  EXPECT_EQ(rho[0], "16711680");  // blue to red
  EXPECT_EQ(rho[1], "255");
  EXPECT_EQ(rho[13], "1");        // logarithmic data scale
  EXPECT_EQ(rho[11], "0");        // no user limits
  EXPECT_EQ(eta[0], "255");
  EXPECT_EQ(eta[13], "0");
  EXPECT_EQ(f.AxisTexts[13], f.AxisTexts[11]);
}

TEST_F(AxisTextsTest, EachDisplayCaseKeepsItsOwnAxisAndColourBar) {
  TMainForm& f = OpenForm();
  AppTest::LoadRows(f, WennerRows(), true);
  f.Survey.DataPlotType = 1;
  f.ApplySectionSettings();
  TPseudoSection2d& upper = *f.PseudoSection2d1;
  // The default must be logarithmic here, otherwise switching it off on the next line would change
  // nothing and the later checks would prove nothing.
  ASSERT_TRUE(upper.LeftAxis()->GetLogarithmic());
  upper.LeftAxis()->SetLogarithmic(false);
  upper.MinContour = 0x123456;

  SwitchQuantity(f, 1);
  EXPECT_FALSE(upper.LeftAxis()->GetLogarithmic());
  // Red is the first colour of default text 12 (255), so the colour set for quantity 0 has not
  // leaked into quantity 1.
  EXPECT_EQ(upper.MinContour, TColor(0x0000FF));
  upper.LeftAxis()->SetLogarithmic(true);

  SwitchQuantity(f, 0);
  EXPECT_FALSE(upper.LeftAxis()->GetLogarithmic());
  EXPECT_EQ(upper.MinContour, TColor(0x123456));
  // The test never set this colour on the lower section; it got there when the stored texts were
  // applied to both sections.
  EXPECT_EQ(f.PseudoSection2d2->MinContour, TColor(0x123456));
  // Going back a second time shows that quantity 1 kept its own edit as well, and not just its
  // default, which is linear.
  SwitchQuantity(f, 1);
  EXPECT_TRUE(upper.LeftAxis()->GetLogarithmic());
}

TEST_F(AxisTextsTest, LowerSectionChangeReachesTheUpperInSeparateStyle) {
  TMainForm& f = OpenForm();
  AppTest::LoadRows(f, WennerRows());
  f.PseudoSection2d2->MaxContour = 0x00AA00;
  // The first half runs in the window's starting style, where the upper section takes over the
  // change. In style 1 the same call must leave the upper section with the earlier 0x00AA00.
  f.SectionSettingsChanged(f.PseudoSection2d2);
  EXPECT_EQ(f.PseudoSection2d1->MaxContour, TColor(0x00AA00));
  f.WorksheetStyle = 1;
  f.PseudoSection2d2->MaxContour = 0x0000AA;
  f.SectionSettingsChanged(f.PseudoSection2d2);
  EXPECT_EQ(f.PseudoSection2d1->MaxContour, TColor(0x00AA00));
}

TEST_F(AxisTextsTest, LowerColourScaleFollowsTheDisplayCase) {
  TMainForm& f = OpenForm();
  AppTest::LoadRows(f, WennerRows());
  // Calculated values are set to 0.9 of the observed ones and the two flags are raised by hand, so
  // the section has something to draw without a run of the solver.
  for (osource& s : f.Survey.Asource)
    for (size_t j = 0; j < s.RhoA.size(); ++j) s.RhoACalc[j] = 0.9 * s.RhoA[j];
  f.Survey.ModelComputed = true;
  f.CalculatedReady = true;
  f.PlotData(true);
  TPseudoSection2d& lower = *f.PseudoSection2d2;
  struct TCase {
    int32_t AddDataType;
    bool UserLimits, Log;
    double Min, Max;
  };
  // The table is built after PlotData(true) because its first row copies the limits of the upper
  // section, which that call has to fill first.
  const TCase cases[] = {{0, true, true, f.PseudoSection2d1->DataMin, f.PseudoSection2d1->DataMax},
                         {1, false, false, 0, 0},
                         {2, true, false, 0.0, 100.0}};
  // All cases run on one window, so each must undo the one before: the second has to drop the
  // limits set by the first, and the third has to set its own range, 0 to 100, on a linear scale.
  for (const TCase& c : cases) {
    f.AddDataType = c.AddDataType;
    f.PlotData(false);
    EXPECT_EQ(lower.UseExternal, c.UserLimits) << c.AddDataType;
    EXPECT_EQ(lower.LogScale, c.Log) << c.AddDataType;
    if (c.UserLimits) {
      EXPECT_DOUBLE_EQ(lower.ExtMin, c.Min) << c.AddDataType;
      EXPECT_DOUBLE_EQ(lower.ExtMax, c.Max) << c.AddDataType;
    }
  }
}

TEST_F(AxisTextsTest, NormalisingTouchesOnlyAnExistingField) {
  // An unset user maximum ("*") keeps its place, so the user minimum stays field 17.
  const std::string full = "1 2 3 4 5 6 7 8 9 10 11 1 0 1 1 0 * 5";
  // Counted from 0, field 11 is the "1" after the 11; it becomes 0, the value for no user limits,
  // while the other 17 fields, "*" included, stay as they are.
  EXPECT_EQ(ResMainForm::NormaliseColourBarText(full), "1 2 3 4 5 6 7 8 9 10 11 0 0 1 1 0 * 5");
  // Texts shorter than the field, or without numbers, come back unchanged.
  for (const std::string text : {"1 2 3", "", "abc"}) EXPECT_EQ(ResMainForm::NormaliseColourBarText(text), text);
  // The model variant leaves an 18-field text alone, even its field 11. With two more fields it
  // replaces the last one, field 19, and keeps field 18.
  EXPECT_EQ(ResMainForm::NormaliseModelColourBarText(full), full);
  EXPECT_EQ(ResMainForm::NormaliseModelColourBarText(full + " 1 2"), full + " 1 -987654321");
}

TEST_F(AxisTextsTest, StoredTextsComeBackWithAutomaticScalingAndNoUserLimits) {
  TMainForm& f = OpenForm();
  TChartAxis& axis = *f.PseudoSection2d2->LeftAxis();
  axis.SetAutomatic(false);
  axis.SetMinMax(3.0, 7.0);
  f.AxisTexts[2] = PlotEngine::AxisToText(axis);
  // Text 12 is loaded into the section first, so that the text written back differs from the
  // default in the user limits just switched on.
  f.PseudoSection2d1->SettingsFromStr(f.AxisTexts[12]);
  f.PseudoSection2d1->UseExternal = true;
  f.AxisTexts[12] = f.PseudoSection2d1->SettingsToStr();
  ASSERT_EQ(Fields(f.AxisTexts[12])[11], "1");
  f.SaveAxisTexts("KelmVev2er_allaxises");

  // Emptying the texts in memory means that whatever is found after the load was read from the
  // registry.
  f.AxisTexts = {};
  f.LoadAxisTexts("KelmVev2er_allaxises");
  // The axis still has its fixed range of 3 to 7, so the automatic flags checked next can only
  // have come from the loaded text.
  PlotEngine::AxisFromText(axis, f.AxisTexts[2], true);
  EXPECT_TRUE(axis.GetAutomatic());
  EXPECT_TRUE(axis.GetAutomaticMinimum());
  EXPECT_TRUE(axis.GetAutomaticMaximum());
  EXPECT_EQ(Fields(f.AxisTexts[12])[11], "0");
  EXPECT_FALSE(f.AxisTexts[8].empty());
  // Not stored: the "Default" texts.
  EXPECT_TRUE(f.AxisTexts[4].empty());
}

TEST_F(AxisTextsTest, KeyWithoutTheLastValueKeepsTheDefaults) {
  TMainForm& f = OpenForm();
  const auto defaults = f.AxisTexts;
  {
    // The block ends the life of the registry object before LoadAxisTexts opens the same key.
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    ASSERT_TRUE(reg.OpenKey("\\Software\\KelmVev2er_allaxises_" + Multigraphics::ExecutableFileName() + "_difparams",
                            true));
    // One unusable text is written and the last value of the set is removed. The load must then
    // reject the whole set: had it taken the values one by one, "garbage" would stand in text 0.
    reg.WriteString("graphaxis00", "garbage");
    if (reg.ValueExists("modelcb11")) reg.DeleteValue("modelcb11");
  }
  f.LoadAxisTexts("KelmVev2er_allaxises");
  EXPECT_EQ(f.AxisTexts, defaults);
}

TEST_F(AxisTextsTest, StatusPanelFollowsTheCursor) {
  TMainForm& f = OpenForm();
  f.PseudoSection2d1->CursorText = "12 3.5";
  f.psmm(f.PseudoSection2d1);
  EXPECT_EQ(f.GetStatusText(1), "12 3.5");
  f.PolygonChart1->CursorX = 25.0;
  f.PolygonChart1->CursorZ = 0.25;
  f.ShowCursorPosition();
  // The expected text is built with the program's own formatter, so the check covers the order of
  // the two coordinates and the blank between them, not the number format.
  EXPECT_EQ(f.GetStatusText(1), Supermath2d::FloatToStrDec(0, 1, 25.0) + " " + Supermath2d::FloatToStrDec(0, 1, 0.25));
}

}  // namespace

}  // namespace AxisTextsTest

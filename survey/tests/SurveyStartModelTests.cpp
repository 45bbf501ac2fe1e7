/*
 * Checks how ConstructStartModel turns a loaded survey into model bounds and start values, with
 * and without the dialog. Each test loads a short k2d text through OpenK2d first, because the
 * proposal rests on the analysed electrodes and levels, and then reads the outcome from the fake
 * chart, the fake window and the survey. The argument true stands for the call after a load, false
 * for the one from the menu. The chart keeps its bounds between calls, so a menu call continues
 * from what the load left. The dialog takes part only after UseWindow.
 */
#include <cmath>

#include "survey/tests/SurveyTestUtil.h"

namespace SurveyStartModelTests {

using Supermath2d::NoValue;
using namespace SurveyTest;

namespace {

// Electrodes 0 to 7 m; the deepest pseudo-depth level is that of the 6 m Wenner spread.
const char* SmallWenner =
    "C1 C2 P1 P2 ro_a\n"
    "0 3 1 2 100\n1 4 2 3 100\n2 5 3 4 100\n3 6 4 5 100\n4 7 5 6 100\n"
    "0 6 2 4 100\n1 7 3 5 100\n";

// Runs without a window, so the proposal reaches the chart unedited. In the last case the relief
// from -5 to 20 widens the electrodes' 0 to 7, and the bottom gains the relief's height range, 12
// - 9 = 3, below the deepest level.
TEST(SurveyStartModel, ExtentComesFromElectrodesLevelsAndRelief) {
  struct Case {
    const char* relief;
    TModelBounds expected;  // bottom without the deepest level
    bool reliefOn;
  } cases[] = {
      {"", {0, 7, 0, 0}, false},
      {"topo\n-5 10\n12 14\n", {0, 7, 0, 0}, false},  // two points are no relief here
      {"topo\n-5 10\n3 12\n20 9\n", {-5, 20, 0, 3}, true},
  };
  for (const Case& c : cases) {
    TCapturedSurvey t;
    ASSERT_EQ(OpenK2d(t.Survey, "s.k2d", std::string(SmallWenner) + c.relief), Survey::ReadData);
    const double deepest = t.Survey.Levels.back();
    t.Survey.ConstructStartModel(true);
    const TModelBounds& b = t.Chart->Bounds;
    EXPECT_EQ(b.Left, c.expected.Left) << c.relief;
    EXPECT_EQ(b.Right, c.expected.Right) << c.relief;
    EXPECT_EQ(b.Top, 0) << c.relief;
    EXPECT_DOUBLE_EQ(b.Bottom, deepest + c.expected.Bottom) << c.relief;
    EXPECT_EQ(t.Chart->NewModelCalls, 1);
    // With the keep flag true the fake chart stores the bounds without refitting; the model itself
    // comes from the single NewModel call.
    EXPECT_EQ(t.Chart->BoundsKeepFlags, std::vector<bool>{true});
    EXPECT_EQ(t.Chart->ReliefFlag, c.reliefOn) << c.relief;
    EXPECT_EQ(t.Chart->HostResistivity, 100);
    EXPECT_EQ(t.Survey.StartResistivity, 100);
  }
}

TEST(SurveyStartModel, DialogValuesAfterALoadAndFromTheMenu) {
  TCapturedSurvey t;
  t.UseWindow();
  ASSERT_EQ(OpenK2d(t.Survey, "s.k2d", SmallWenner), Survey::ReadData);
  // The answer receives the proposed values and returns an edited copy, so fields not touched here
  // keep the proposal.
  t.Window->ModelConstructorAnswer = [](const TModelConstructorValues& v, bool) {
    TModelConstructorValues typed = v;
    typed.StartResistivity = 40;
    typed.StartPolarizability = 9;  // hidden edit: the stored value passes through
    typed.EndX = 10;
    typed.MaximalDepth = 5;
    return std::optional<TModelConstructorValues>(typed);
  };
  // Differs from the 9 typed above, so the check below can tell the stored value from the hidden
  // edit. The data have no eta_a column, which is why the dialog is shown without polarizability.
  t.Survey.StartPolarizability = 1.5;
  t.Survey.ConstructStartModel(true);
  EXPECT_EQ(t.Window->PolarizabilityShown, std::vector<bool>{false});
  EXPECT_EQ(t.Window->ModelConstructorShown[0].EndX, 7);
  EXPECT_EQ(t.Survey.StartResistivity, 40);
  EXPECT_EQ(t.Survey.StartPolarizability, 1.5);
  EXPECT_EQ(t.Chart->Bounds.Right, 10);
  EXPECT_EQ(t.Chart->Bounds.Bottom, 5);
  EXPECT_EQ(t.Window->XMax, 10);

  // From the menu the dialog shows the chart's bounds; "Ok" refits the model, no new one.
  t.Window->ModelConstructorAnswer = [](const TModelConstructorValues& v, bool) {
    TModelConstructorValues typed = v;
    typed.StartX = -2;
    return std::optional<TModelConstructorValues>(typed);
  };
  t.Survey.ConstructStartModel(false);
  EXPECT_EQ(t.Window->ModelConstructorShown[1].EndX, 10);
  EXPECT_EQ(t.Window->ModelConstructorShown[1].MaximalDepth, 5);
  // Still the one model built after the load. The menu call passes keep as false, which makes the
  // fake chart move the border nodes of the existing model.
  EXPECT_EQ(t.Chart->NewModelCalls, 1);
  EXPECT_EQ(t.Chart->BoundsKeepFlags.back(), false);
  EXPECT_EQ(t.Chart->Bounds.Left, -2);
  EXPECT_EQ(t.Chart->Nodes[0].X, -2);  // the frame followed the new bounds

  // Closed without "Ok" from the menu: only the data sections' range is set.
  t.Window->ModelConstructorAnswer = nullptr;
  // Noted beforehand so that a further SetModelBounds call would show as a larger count.
  const size_t boundsCalls = t.Chart->BoundsKeepFlags.size();
  // A marker value: finding -2 afterwards proves that this call set the range, not the one before
  // it.
  t.Window->XMin = 99;
  t.Survey.ConstructStartModel(false);
  EXPECT_EQ(t.Chart->BoundsKeepFlags.size(), boundsCalls);
  EXPECT_EQ(t.Survey.StartResistivity, 40);
  EXPECT_EQ(t.Window->XMin, -2);
}

// No answer is scripted, so the fake dialog returns false. After a load that still builds a model
// from the proposal, whereas the same answer from the menu leaves the bounds alone.
TEST(SurveyStartModel, CancelledAfterALoadBuildsTheProposedModel) {
  TCapturedSurvey t;
  t.UseWindow();
  ASSERT_EQ(OpenK2d(t.Survey, "s.k2d", std::string(SmallWenner)), Survey::ReadData);
  t.Survey.ConstructStartModel(true);
  EXPECT_EQ(t.Window->ModelConstructorShown.size(), 1u);
  EXPECT_EQ(t.Chart->NewModelCalls, 1);
  EXPECT_EQ(t.Chart->Bounds.Right, 7);
  EXPECT_EQ(t.Survey.StartResistivity, 100);
}

// A start resistivity that is no positive number (0 = not set) is never
// proposed: a dialog closed without OK would hand it to the solver.
TEST(SurveyStartModel, CancelledAfterALoadNeverAppliesAnInvalidStartResistivity) {
  // NaN is listed apart because it compares false with everything: a plain "<= 0" test would let
  // it through.
  for (double bad : {0.0, -3.0, std::nan(""), NoValue}) {
    TCapturedSurvey t;
    t.UseWindow();
    ASSERT_EQ(OpenK2d(t.Survey, "s.k2d", std::string(SmallWenner)), Survey::ReadData);
    // Set after the analysis, so this is the value ConstructStartModel meets. The default must
    // then appear in the dialog, the survey and the chart alike.
    t.Survey.StartResistivity = bad;
    t.Survey.ConstructStartModel(true);
    ASSERT_EQ(t.Window->ModelConstructorShown.size(), 1u);
    EXPECT_EQ(t.Window->ModelConstructorShown[0].StartResistivity, Survey::DefaultStartResistivity) << bad;
    EXPECT_EQ(t.Survey.StartResistivity, Survey::DefaultStartResistivity) << bad;
    EXPECT_EQ(t.Chart->HostResistivity, Survey::DefaultStartResistivity) << bad;
  }
}

TEST(SurveyStartModel, ValuesThatDoNotParseAreRefused) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*edit)(TModelConstructorValues&);
    const char* field;
  } cases[] = {
      {"depth", [](TModelConstructorValues& v) { v.MaximalDepth = NoValue; }, "\"Maximal depth\""},
      {"resistivity", [](TModelConstructorValues& v) { v.StartResistivity = NoValue; }, "\"Start resistivity\""},
      {"zero resistivity", [](TModelConstructorValues& v) { v.StartResistivity = 0; }, "\"Start resistivity\""},
      {"polarizability", [](TModelConstructorValues& v) { v.StartPolarizability = NoValue; }, "\"Start polarizability\""},
      {"edges", [](TModelConstructorValues& v) { v.EndX = v.StartX - 1; }, "\"End X\""},
  };
  for (const Case& c : cases) {
    TCapturedSurvey t;
    t.UseWindow();
    // The eta_a column makes the dialog show the polarizability; hidden, a bad entry there would
    // not be considered. The electrodes run from 0 to 4, hence the right bound expected below.
    ASSERT_EQ(OpenK2d(t.Survey, "s.k2d", "C1 C2 P1 P2 ro_a eta_a\n0 3 1 2 100 2\n1 4 2 3 100 2\n"), Survey::ReadData);
    const double rho = t.Survey.StartResistivity, eta = t.Survey.StartPolarizability;
    // Stays installed for both calls, so the menu call meets the same bad entry. It captures the
    // locals by reference and is used only within this pass of the loop.
    t.Window->ModelConstructorAnswer = [&](const TModelConstructorValues& v, bool shown) {
      EXPECT_TRUE(shown);
      TModelConstructorValues typed = v;
      c.edit(typed);
      return std::optional<TModelConstructorValues>(typed);
    };
    t.Survey.ConstructStartModel(true);
    ASSERT_EQ(t.Messages.size(), 1u) << c.name;
    EXPECT_NE(t.Messages[0].find(c.field), std::string::npos) << t.Messages[0];
    EXPECT_NE(t.Messages[0].find("The proposed values are used."), std::string::npos) << t.Messages[0];
    EXPECT_EQ(t.Survey.StartResistivity, rho) << c.name;
    EXPECT_EQ(t.Survey.StartPolarizability, eta) << c.name;
    EXPECT_EQ(t.Chart->Bounds.Right, 4) << c.name;
    EXPECT_EQ(t.Chart->Bounds.Bottom, t.Survey.Levels.back()) << c.name;

    // From the menu a refused entry changes nothing.
    t.Messages.clear();
    // The messages were cleared first, so the single one expected belongs to this call. The one
    // recorded bounds call is still that of the load.
    t.Survey.ConstructStartModel(false);
    ASSERT_EQ(t.Messages.size(), 1u) << c.name;
    EXPECT_NE(t.Messages[0].find("The model is left as it was."), std::string::npos);
    EXPECT_EQ(t.Chart->BoundsKeepFlags.size(), 1u) << c.name;
    EXPECT_EQ(t.Survey.StartResistivity, rho) << c.name;
  }
}

}  // namespace

}  // namespace SurveyStartModelTests

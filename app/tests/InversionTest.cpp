// The Inversion command: a start model that has no bodies yet (the host alone
// has parameters, the boundary system is empty, and the run must still end with
// the window enabled and the misfit shown; the window's own command refuses such
// a run with a message, the solver path itself must still hold), and two bodies
// drawn over a real survey with IP, which the inversion must not leave fitting
// worse than they started.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/AppTestSupport.h"
#include "testsupport/TestData.h"
#include "views/PolygonChart.h"

namespace InversionTest {

namespace {

using AppTest::AppFixture;

class InversionTest : public AppFixture {};

TEST_F(InversionTest, StartModelWithoutBodiesInvertsAndEnablesTheWindowAgain) {
  TMainForm& f = OpenForm();
  Seam.AnswerFileDialog(TFileDialogResult{{AppTest::ExampleFile("dipole-dipole.dat")}, 1});
  AppTest::AcceptModelConstructor(Seam);
  f.Openfile1->Click();
  f.SetStatusText(3, "");
  ASSERT_TRUE(f.Survey.RunModelling(true));
  EXPECT_TRUE(f.GetEnabled());
  // The status bar says how the run ended, with its misfit.
  EXPECT_EQ(f.GetStatusText(3).rfind("Inversion ended", 0), 0u) << f.GetStatusText(3);
  EXPECT_NE(f.GetStatusText(3).find("(Misfit "), std::string::npos) << f.GetStatusText(3);
}

// A rectangle drawn in "Add polygon" mode and closed with a right click.
void DrawBody(TMainForm& F, double X0, double X1, double Z0, double Z1) {
  F.SpeedButton9->Click();
  TPolygonChart& c = *F.PolygonChart1;
  const double xs[4] = {X0, X1, X1, X0}, zs[4] = {Z0, Z0, Z1, Z1};
  for (int i = 0; i < 4; ++i) {
    c.CursorMoved(0, 0, xs[i], zs[i], true);
    c.ButtonPressed(i == 3 ? TMouseButton::mbRight : TMouseButton::mbLeft);
  }
}

TEST_F(InversionTest, TwoDrawnBodiesOverRealIPDataEndNoWorseThanTheyStart) {
  // As a new user would: the real file with IP, the proposed host, two bodies
  // drawn with the values the user believes in, a forward run, the inversion.
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 900, 700);
  Seam.AnswerFileDialog(TFileDialogResult{{TestData::File("res2dinv/res2dinv-ipgeneral.dat")}, 1});
  AppTest::AcceptModelConstructor(Seam);
  f.Openfile1->Click();
  ASSERT_TRUE(f.HasIP);
  TPolygonChart& c = *f.PolygonChart1;
  DrawBody(f, 5, 14, 0.3, 3);
  DrawBody(f, 20, 29, 0.3, 3);
  ASSERT_EQ(c.ModelPolygons.size(), 3u);
  c.ModelPolygons[1][0].Props[Polygons::PropResistivity] = 30.0;
  c.ModelPolygons[1][0].Props[Polygons::PropPolarizability] = int32_t{5};
  c.ModelPolygons[2][0].Props[Polygons::PropResistivity] = 5.0;
  c.ModelPolygons[2][0].Props[Polygons::PropPolarizability] = int32_t{8};
  c.RedrawModel();
  f.SpeedButton6->Click();
  const auto [startRho, startEta] = DC2dBEM::Misfit();
  ASSERT_GT(startEta, 0.0);

  std::vector<DC2dBEM::TFitReport> shown;
  auto installed = DC2dBEM::Hooks.ShowFit;
  DC2dBEM::Hooks.ShowFit = [&](const DC2dBEM::TFitReport& Fit) {
    installed(Fit);
    shown.push_back(Fit);
  };
  Seam.AnswerMessage(mrOk);
  f.SpeedButton22->Click();
  EXPECT_TRUE(f.GetEnabled());
  const auto [endRho, endEta] = DC2dBEM::Misfit();
  EXPECT_LE(endRho, startRho);
  EXPECT_LE(endEta, startEta);
  ASSERT_FALSE(shown.empty());
  for (size_t i = 1; i < shown.size(); ++i) {
    EXPECT_LE(shown[i].Rho, shown[i - 1].Rho) << i;
    EXPECT_LE(shown[i].Eta, shown[i - 1].Eta) << i;
  }
  // The closing message and the status bar name how the run ended and the misfit it
  // ended with, named as the misfit panel names it.
  const std::string status = f.GetStatusText(3);
  EXPECT_EQ(Seam.Prompts().back().Text, status);
  const std::string named = "Misfit " + Supermath2d::FloatToStrDec(1, 1, endRho) + " %, polarizability " +
                            Supermath2d::FloatToStrDec(1, 1, endEta) + " %";
  EXPECT_NE(status.find("(" + named), std::string::npos) << status;
  if (DC2dBEM::Iteration < DC2dBEM::IterationCount)
    EXPECT_EQ(status.rfind("Inversion ended at iteration " + std::to_string(DC2dBEM::Iteration) + ": ", 0), 0u)
        << status;
  else
    EXPECT_EQ(status.rfind("Inversion ended after all 7 iterations (", 0), 0u) << status;
  EXPECT_EQ(status.find('/'), std::string::npos) << status;

  EXPECT_TRUE(f.ModelChanged);

  // The data drawn are the response of the model shown: a forward run of it
  // gives the same misfit.
  DC2dBEM::Hooks.ShowFit = installed;
  f.SpeedButton6->Click();
  const auto [againRho, againEta] = DC2dBEM::Misfit();
  EXPECT_NEAR(againRho, endRho, 1e-9 * endRho);
  EXPECT_NEAR(againEta, endEta, 1e-9 * endEta);

  // A second inversion from a model no step improves keeps it, says so, and
  // leaves the saved work unchanged.
  if (status.find("no step lowers") != std::string::npos) {
    f.WorkSaved(true, true);
    const AllSpolygon kept = c.ModelPolygons;
    Seam.AnswerMessage(mrOk);
    f.SpeedButton22->Click();
    EXPECT_NE(f.GetStatusText(3).find("Inversion ended at iteration 1: no step lowers the misfit"), std::string::npos)
        << f.GetStatusText(3);
    for (size_t b = 1; b < 3; ++b) EXPECT_EQ(c.ModelPolygons[b][0].Props, kept[b][0].Props) << b;
    EXPECT_FALSE(f.ModelChanged);
  }
}

// The window words what the solver reports: the fit in the misfit panel (with the
// wavenumbers the fit raised), and the end of an inversion with every body left at
// a limit; the polarizability only where the data carry it.
TEST_F(InversionTest, TheWindowWordsTheFitAndTheEndTheSolverReports) {
  using DC2dBEM::TFitReport;
  using DC2dBEM::TInversionEnd;
  using TReason = TInversionEnd::TReason;
  TMainForm& f = OpenForm();
  const double nan = std::nan("");
  const struct {
    const char* Name;
    bool Observed, HasIP;
    TFitReport Fit;
    std::string Shown;
  } fits[] = {
      {"resistivity", true, false, {13.21, 0.0, false, 0, 0}, "Misfit 13.21 %"},
      {"small, with polarizability", true, true, {3.214, 1.456, true, 0, 0}, "Misfit 3.21 %, polarizability 1.46 %"},
      {"IP data, run without", true, true, {13.21, 0.0, false, 0, 0}, "Misfit 13.21 %"},
      {"below the resolution", true, false, {4e-4, 0.0, false, 0, 0}, "Misfit 0 %"},
      {"no measurement in use", true, false, {nan, nan, false, 0, 0}, "Misfit: no measurement in use"},
      {"IP data without resistivities", true, true, {nan, 2.5, true, 0, 0},
       "Misfit: no resistivity reading, polarizability 2.50 %"},
      {"wavenumbers raised", true, false, {13.21, 0.0, false, 4, 9},
       "Misfit 13.21 %  wavenumbers raised from 4 to 9 to fit their tolerance"},
      {"electrodes at infinity within the spread", true, false, {13.21, 0.0, false, 0, 0, 0.35, 17.5},
       "Misfit 13.21 %  the electrodes at infinity stand 0.35 m from the middle of the electrode spread, within "
       "its 35 m: raise redperc in the configuration file (100 puts them at twice the model's diagonal)"},
      {"no observed data", false, false, {0.0, 0.0, false, 0, 0}, ""},
  };
  for (const auto& c : fits) {
    SCOPED_TRACE(c.Name);
    f.ObservedLoaded = c.Observed;
    f.HasIP = c.HasIP;
    f.SetStatusText(3, "old");
    DC2dBEM::Hooks.ShowFit(c.Fit);
    EXPECT_EQ(f.GetStatusText(3), c.Shown);
  }

  const std::string ohmM = " \u03a9\u00b7m";
  const struct {
    const char* Name;
    bool HasIP;
    TInversionEnd End;
    std::string Shown;
  } ends[] = {
      {"all iterations", false, {TReason::AllIterations, 7, {13.21, 0, false, 0, 0}, {}},
       "Inversion ended after all 7 iterations (Misfit 13.21 %)."},
      {"upper limit", false, {TReason::NoLongerFalls, 3, {13.21, 0, false, 0, 0}, {{6, 0, false, true, 1e6}}},
       "Inversion ended at iteration 3: the misfit no longer falls (Misfit 13.21 %). Body 6 ended at the upper "
       "limit, 1 000 000" + ohmM + "."},
      {"lower limits of both quantities", true,
       {TReason::NoLowerMisfit, 2, {13.21, 11.46, true, 0, 0},
        {{2, 1, false, false, static_cast<double>(0.01f)}, {3, 0, true, false, 0.0}, {3, 0, true, true, 98.0}}},
       "Inversion ended at iteration 2: no step lowers the misfit (Misfit 13.21 %, polarizability 11.46 %); the "
       "model is kept. Body 2, polygon 1 ended at the lower limit, 0.01" + ohmM +
           "; body 3 ended at the lower polarizability limit, 0 %; body 3 ended at the upper polarizability "
           "limit, 98 %."},
      {"unbounded", false, {TReason::Unbounded, 1, {3.21, 0, false, 0, 0}, {}},
       "Inversion stopped at iteration 1: no usable data, or no damping keeps the step bounded; the model keeps "
       "its last values."},
  };
  f.ObservedLoaded = true;
  for (const auto& c : ends) {
    SCOPED_TRACE(c.Name);
    f.HasIP = c.HasIP;
    DC2dBEM::Hooks.InversionEnded(c.End);
    EXPECT_EQ(f.GetStatusText(3), c.Shown);
    EXPECT_EQ(f.InversionEndText, c.Shown);
  }
}

// A real pole-pole line computed with its electrodes at infinity where redperc 1 or 2
// stands them, within the electrode spread: the run says so and names redperc. At
// the distance of the default it says nothing of them.
TEST_F(InversionTest, TheRunSaysWhenElectrodesAtInfinityStandWithinTheSpread) {
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 900, 700);
  Seam.AnswerFileDialog(TFileDialogResult{{TestData::File("res2dinv/res2dinv_PolePole.DAT")}, 1});
  Seam.AnswerMessage(mrOk);  // its remote electrodes are taken at infinity
  AppTest::AcceptModelConstructor(Seam);
  f.Openfile1->Click();
  ASSERT_TRUE(f.ObservedLoaded);
  for (const auto& [redperc, told] : {std::pair{1, true}, std::pair{2, true}, std::pair{100, false}}) {
    SCOPED_TRACE("redperc " + std::to_string(redperc));
    f.Survey.redperc = redperc;
    f.SpeedButton6->Click();
    ASSERT_TRUE(f.CalculatedReady);
    const std::string shown = f.GetStatusText(3);
    EXPECT_EQ(shown.rfind("Misfit ", 0), 0u) << shown;
    EXPECT_EQ(shown.find("the electrodes at infinity stand") != std::string::npos, told) << shown;
    EXPECT_EQ(shown.find("raise redperc") != std::string::npos, told) << shown;
  }
}

// A real field line (dipole-dipole, data of 180 to 2528 ohm m) with a deep body at
// its left end, started near the upper limit: the data drive it to the limit, and the
// Inversion command's closing message and the status bar name it with the limit's
// value, however the run ended.
TEST_F(InversionTest, TheClosingMessageNamesABodyLeftAtALimit) {
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 900, 700);
  OpenThroughMenu(f, TestData::File("res2dinv/res2dinv-dd.dat"));
  TPolygonChart& c = *f.PolygonChart1;
  const double w = c.XMax - c.XMin, h = c.ZMax - c.ZMin;
  AppTest::AddRectangle(c, c.ModelPolygons.size(), c.XMin, c.ZMin + 0.6 * h, c.XMin + 0.1 * w, c.ZMin + 0.95 * h)
      .Props[Polygons::PropResistivity] = 9e5;
  c.RedrawModel();
  f.SpeedButton6->Click();
  const size_t promptsBefore = Seam.Prompts().size();
  Seam.AnswerMessage(mrOk);
  f.SpeedButton22->Click();
  ASSERT_EQ(Seam.Prompts().size(), promptsBefore + 1);
  const std::string message = Seam.Prompts().back().Text;
  EXPECT_EQ(message.rfind("Inversion ended", 0), 0u) << message;
  EXPECT_TRUE(message.ends_with(" Body 1 ended at the upper limit, 1 000 000 \u03a9\u00b7m.")) << message;
  EXPECT_EQ(f.GetStatusText(3), message);
  EXPECT_EQ(c.ModelPolygons[1][0].Props[Polygons::PropResistivity].AsDouble(), static_cast<double>(1e6f));
}

}  // namespace

}  // namespace InversionTest

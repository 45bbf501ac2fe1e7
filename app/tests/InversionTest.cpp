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
  EXPECT_EQ(f.GetStatusText(3).rfind("Misfit ", 0), 0u) << f.GetStatusText(3);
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

// The two numbers of a misfit text "rho/eta".
std::pair<double, double> MisfitOfText(const std::string& Text) {
  const size_t slash = Text.find('/');
  if (slash == std::string::npos) return {std::nan(""), std::nan("")};
  return {std::stod(Text.substr(0, slash)), std::stod(Text.substr(slash + 1))};
}

TEST_F(InversionTest, TwoDrawnBodiesOverRealIPDataEndNoWorseThanTheyStart) {
  // As a new user would: the real file with IP, the proposed host, two bodies
  // drawn with the values the user believes in, a forward run, the inversion.
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 900, 700);
  Seam.AnswerFileDialog(TFileDialogResult{{std::string(KV_TESTDATA_DIR) + "/res2dinv/res2dinv-ipgeneral.dat"}, 1});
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

  std::vector<std::string> shown;
  auto installed = DC2dBEM::Hooks.SetMisfitText;
  DC2dBEM::Hooks.SetMisfitText = [&](const std::string& Text) {
    installed(Text);
    shown.push_back(Text);
  };
  f.SpeedButton22->Click();
  EXPECT_TRUE(f.GetEnabled());
  const auto [endRho, endEta] = DC2dBEM::Misfit();
  EXPECT_LE(endRho, startRho);
  EXPECT_LE(endEta, startEta);
  ASSERT_FALSE(shown.empty());
  for (size_t i = 1; i < shown.size(); ++i) {
    const auto [rho0, eta0] = MisfitOfText(shown[i - 1]);
    const auto [rho1, eta1] = MisfitOfText(shown[i]);
    EXPECT_LE(rho1, rho0) << shown[i - 1] << " then " << shown[i];
    EXPECT_LE(eta1, eta0) << shown[i - 1] << " then " << shown[i];
  }
  // The status bar names where the run ended and the misfit it ended with.
  const std::string status = f.GetStatusText(3);
  if (DC2dBEM::Iteration < DC2dBEM::IterationCount) {
    EXPECT_NE(status.find("Inversion ended at iteration " + std::to_string(DC2dBEM::Iteration)), std::string::npos)
        << status;
    // The misfit named as the status bar names it, never as the bare "rho/eta" pair.
    const size_t slash = shown.back().find('/');
    EXPECT_NE(status.find("Misfit " + shown.back().substr(0, slash) + " %, polarizability " +
                          shown.back().substr(slash + 1) + " %"),
              std::string::npos)
        << status;
    EXPECT_EQ(status.find(shown.back()), std::string::npos) << status;
  }

  EXPECT_TRUE(f.ModelChanged);

  // The data drawn are the response of the model shown: a forward run of it
  // gives the same misfit.
  DC2dBEM::Hooks.SetMisfitText = installed;
  f.SpeedButton6->Click();
  const auto [againRho, againEta] = DC2dBEM::Misfit();
  EXPECT_NEAR(againRho, endRho, 1e-9 * endRho);
  EXPECT_NEAR(againEta, endEta, 1e-9 * endEta);

  // A second inversion from a model no step improves keeps it, says so, and
  // leaves the saved work unchanged.
  if (status.find("no step lowers") != std::string::npos) {
    f.WorkSaved(true, true);
    const AllSpolygon kept = c.ModelPolygons;
    f.SpeedButton22->Click();
    EXPECT_NE(f.GetStatusText(3).find("Inversion ended at iteration 1: no step lowers the misfit"), std::string::npos)
        << f.GetStatusText(3);
    for (size_t b = 1; b < 3; ++b) EXPECT_EQ(c.ModelPolygons[b][0].Props, kept[b][0].Props) << b;
    EXPECT_FALSE(f.ModelChanged);
  }
}

}  // namespace

}  // namespace InversionTest

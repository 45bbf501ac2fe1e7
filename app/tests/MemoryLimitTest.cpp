// A model too large for the memory: Forward is refused with a message that names
// the system size, the memory needed and the mesh options, and the window stays as
// it was.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/AppTestSupport.h"
#include "views/PolygonChart.h"

namespace MemoryLimitTest {

namespace {

std::vector<SourceList<double>> CalculatedValues(const TMainForm& Form) {
  std::vector<SourceList<double>> values;
  for (const osource& s : Form.Survey.Asource) values.push_back(s.RhoACalc);
  return values;
}

// Draws a conductive body in the middle of the window's model, so that the solver
// has a system to solve.
void DrawBody(TPolygonChart& Chart) {
  double left = 1e300, right = -1e300, bottom = 0.0;
  for (const Tnode& n : Chart.ModelNodes) {
    left = std::min(left, n.X);
    right = std::max(right, n.X);
    bottom = std::max(bottom, n.Depth);
  }
  const double x0 = left + 0.3 * (right - left), x1 = left + 0.6 * (right - left);
  const double z0 = 0.1 * bottom, z1 = 0.4 * bottom;
  AppTest::AddRectangle(Chart, Chart.ModelPolygons.size(), x0, z0, x1, z1).Props[Polygons::PropResistivity] = 5.0;
  Chart.RedrawModel();
}

class MemoryLimitTest : public AppTest::AppFixture {};

TEST_F(MemoryLimitTest, ForwardBeyondTheMemoryIsRefusedAndTheWindowStaysSound) {
  TMainForm& f = OpenForm();
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  DrawBody(*f.PolygonChart1);
  f.SpeedButton6->Click();
  ASSERT_TRUE(f.Survey.ModelComputed);
  ASSERT_TRUE(f.CalculatedReady);
  ASSERT_GT(DC2dBEM::SystemSize, 0);
  const auto computed = CalculatedValues(f);
  const std::string unknowns = std::to_string(DC2dBEM::SystemSize) + " unknowns";
  // The machine has less memory than one wavenumber of this mesh needs.
  DC2dBEM::ReleaseStorage();
  DC2dBEM::AvailableMemoryOverride = DC2dBEM::MemoryForWavenumbers(1) - 1;
  const size_t prompts = Seam.Prompts().size();
  Seam.AnswerMessage(mrOk);
  f.SpeedButton6->Click();
  ASSERT_EQ(Seam.Prompts().size(), prompts + 1);
  const std::string text = Seam.Prompts().back().Text;
  for (const std::string& part : {unknowns, std::string("needs about"), std::string("\"StartX\""),
                                  std::string("\"FactorZ\""), std::string("\"Program setup\"")})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
  EXPECT_EQ(text.find("bad_alloc"), std::string::npos) << text;
  // The gauge is back at 0, the window takes commands, and the calculated data of
  // the last run stay with the model.
  EXPECT_EQ(f.GaugePosition(), 0);
  EXPECT_FALSE(DC2dBEM::Running);
  EXPECT_TRUE(f.GetEnabled());
  EXPECT_TRUE(f.CalculatedReady);
  EXPECT_EQ(CalculatedValues(f), computed);
  // With the memory back the same command computes the model again.
  DC2dBEM::AvailableMemoryOverride = 0;
  f.SpeedButton6->Click();
  EXPECT_EQ(Seam.Prompts().size(), prompts + 1);
  EXPECT_EQ(CalculatedValues(f), computed);
  EXPECT_EQ(f.GaugePosition(), 0);
}

}  // namespace

}  // namespace MemoryLimitTest

// A model that does not fit in the memory: Forward is refused with a message that
// names the system size, the memory needed and why it is short, and the window
// stays as it was.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/AppTestSupport.h"
#include "platform/rtl/FileStore.h"
#include "testsupport/TestMachine.h"
#include "views/PolygonChart.h"

namespace MemoryLimitTest {

namespace {

namespace fs = std::filesystem;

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

// The window's runs plan with a machine whose memory a test sets.
class MemoryLimitTest : public AppTest::AppFixture {
 protected:
  TestMachine::TMachine Machine;
};

// A model the memory cannot hold is refused with a message that says why: the
// machine's memory (with the mesh options that make the mesh coarser, only as far
// as the mesh still resolves the survey) or the machine's load (with no call to
// coarsen); a model far below the machine's memory runs in 200 MiB. A refusal
// leaves the window sound and the calculated data of the last run in place.
TEST_F(MemoryLimitTest, ForwardBeyondTheMemoryIsRefusedWithItsReason) {
  TMainForm& f = OpenForm();
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  DrawBody(*f.PolygonChart1);
  f.SpeedButton6->Click();
  ASSERT_TRUE(f.Survey.ModelComputed);
  ASSERT_TRUE(f.CalculatedReady);
  ASSERT_GT(DC2dBEM::SystemSize, 0);
  const auto computed = CalculatedValues(f);
  f.Survey.Machine = &Machine;
  const std::string unknowns = std::to_string(DC2dBEM::SystemSize) + " unknowns";
  DC2dBEM::ReleaseStorage();
  const int64_t needed = DC2dBEM::MemoryForWavenumbers(1);
  constexpr int64_t MiB = int64_t{1} << 20;
  ASSERT_LT(needed, 100 * MiB);
  // Less than the coarsest mesh of the model needs.
  constexpr int64_t Tiny = 1024;
  using Texts = std::vector<std::string>;
  const struct {
    const char* Name;
    int64_t Available, Machine;
    double StartX, FactorX, FactorZ;
    Texts Shown, Absent;
  } cases[] = {
      {"a busy machine with 200 MiB free runs a small model", 200 * MiB, 0, 2.0, 0.1, 0.1, {}, {}},
      {"the machine is too small",
       Tiny,
       Tiny,
       2.0,
       0.1,
       0.1,
       {"too large for the memory of this computer", unknowns, "needs about", "\"FactorX\" (up to 0.5)",
        "\"FactorZ\" (up to 0.5)", "\"StartZ\" (up to 10)", "\"Program setup\""},
       {"\"StartX\"", "bad_alloc"}},
      {"the machine is too small and the mesh as coarse as the survey allows",
       Tiny,
       Tiny,
       2.0,
       0.5,
       0.5,
       {"too large for the memory of this computer", "\"StartZ\" (up to 10)"},
       {"\"StartX\"", "\"FactorX\"", "\"FactorZ\""}},
      {"the machine is busy",
       needed - 1,
       64 * needed,
       2.0,
       0.1,
       0.1,
       {"other programs", unknowns, "needs about", "run the model again"},
       {"too large", "coarser", "\"StartX\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    f.Survey.StartX = c.StartX;
    f.Survey.FactorX = c.FactorX;
    f.Survey.FactorZ = c.FactorZ;
    DC2dBEM::ReleaseStorage();
    Machine.Available = c.Available;
    Machine.Memory = c.Machine;
    const size_t prompts = Seam.Prompts().size();
    if (!c.Shown.empty()) Seam.AnswerMessage(mrOk);
    f.SpeedButton6->Click();
    if (c.Shown.empty()) {
      EXPECT_EQ(Seam.Prompts().size(), prompts);
      continue;
    }
    ASSERT_EQ(Seam.Prompts().size(), prompts + 1);
    const std::string text = Seam.Prompts().back().Text;
    for (const std::string& part : c.Shown) EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    for (const std::string& part : c.Absent) EXPECT_EQ(text.find(part), std::string::npos) << part << " in " << text;
    // The gauge is back at 0, the window takes commands, and the calculated data of
    // the last run stay with the model.
    EXPECT_EQ(f.GaugePosition(), 0);
    EXPECT_FALSE(DC2dBEM::Running);
    EXPECT_TRUE(f.GetEnabled());
    EXPECT_TRUE(f.CalculatedReady);
  }
  // With the memory back the same command computes the model again.
  f.Survey.Machine = &MachineResources::RealMachine();
  f.Survey.FactorX = f.Survey.FactorZ = 0.1;
  const size_t prompts = Seam.Prompts().size();
  f.SpeedButton6->Click();
  EXPECT_EQ(Seam.Prompts().size(), prompts);
  EXPECT_EQ(CalculatedValues(f), computed);
  EXPECT_EQ(f.GaugePosition(), 0);
}

// The mesh options the memory refusal advises raising, taken to StartX 10 and
// FactorX 1 on a Wenner line of 5 m spacing over a 10 ohm-m body in 100 ohm-m
// ground: every computed apparent resistivity stays within what the model allows
// (10 to 100 ohm-m; 0.1 % above the host for the quadrature), as at the default mesh.
TEST_F(MemoryLimitTest, TheCoarsestAdvisedMeshKeepsTheValuesWithinTheModelsRange) {
  const fs::path dir = fs::temp_directory_path() / ("kv_coarse_mesh_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string text = "Coarse mesh\n5\n1\n";
  std::string rows;
  int32_t count = 0;
  for (int n = 1; n <= 6; ++n)
    for (double x = 0.0; x + 15.0 * n <= 120.0; x += 5.0, ++count)
      rows += SysUtils::RoundTripText(x + 7.5 * n) + " " + SysUtils::RoundTripText(5.0 * n) + " 100\n";
  text += std::to_string(count) + "\n1\n0\n" + rows + "0\n0\n0\n0\n";
  const std::string file = (dir / "coarse.dat").string();
  std::string error;
  ASSERT_TRUE(FileStore::WriteFileAtomic(file, text, error)) << error;

  TMainForm& f = OpenForm();
  OpenThroughMenu(f, file);
  ASSERT_EQ(f.Survey.DataFileName, file);
  TPolygonChart& chart = *f.PolygonChart1;
  AppTest::AddRectangle(chart, chart.ModelPolygons.size(), 40.0, 2.0, 80.0, 8.0).Props[Polygons::PropResistivity] =
      10.0;
  chart.RedrawModel();
  for (const auto& [startX, factorX] : {std::pair{2.0, 0.1}, std::pair{10.0, 1.0}}) {
    SCOPED_TRACE("StartX " + std::to_string(startX) + ", FactorX " + std::to_string(factorX));
    f.Survey.StartX = startX;
    f.Survey.FactorX = factorX;
    f.SpeedButton6->Click();
    ASSERT_TRUE(f.Survey.ModelComputed);
    size_t values = 0;
    for (const osource& s : f.Survey.Asource)
      for (double rho : s.RhoACalc) {
        EXPECT_GE(rho, 10.0);
        EXPECT_LE(rho, 100.1);
        ++values;
      }
    EXPECT_EQ(values, static_cast<size_t>(count));
  }
  CloseForm();
  fs::remove_all(dir);
}

}  // namespace

}  // namespace MemoryLimitTest

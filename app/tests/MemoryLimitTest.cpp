// A model too large for the memory: Forward is refused with a message that names
// the system size, the memory needed and the mesh options, and the window stays as
// it was.

#include <string>
#include <vector>

#include "app/tests/AppTestSupport.h"

namespace MemoryLimitTest {

namespace {

std::vector<arofdoubleM> CalculatedValues(const TMainForm& Form) {
  std::vector<arofdoubleM> values;
  for (const osource& s : Form.Survey.Asource) values.push_back(s.RhoACalc);
  return values;
}

class MemoryLimitTest : public AppTest::AppFixture {};

TEST_F(MemoryLimitTest, ForwardBeyondTheMemoryIsRefusedAndTheWindowStaysSound) {
  TMainForm& f = OpenForm();
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  ASSERT_TRUE(f.Survey.ModelComputed);
  ASSERT_TRUE(f.CalculatedReady);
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

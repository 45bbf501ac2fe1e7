// Real field lines over relief, opened as a user opens them: the forward values at the
// default dividing options against those of a mesh four times finer.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/tests/AppTestSupport.h"
#include "testsupport/TestData.h"

namespace ForwardRefinementTest {

namespace {

std::vector<double> Calculated(const TMainForm& Form) {
  std::vector<double> values;
  for (const osource& s : Form.Survey.Asource) values.insert(values.end(), s.RhoACalc.begin(), s.RhoACalc.end());
  return values;
}

class ForwardRefinementTest : public AppTest::AppFixture {};

// Both lines run over steep relief (60 m of height over 180 m); the ground surface
// carries a pole's potential, and beyond the first and the last electrode it runs on
// to the frame. Every datum, those of the line's ends included, stays within 1 % of
// the finer mesh, in the model the model constructor proposes.
TEST_F(ForwardRefinementTest, RealLinesOverReliefKeepTheirValuesWhenTheMeshIsRefined) {
  const struct {
    const char* File;
    int Notes;  // messages on what of the file is not used
  } lines[] = {{"res2dinv-dd.dat", 0}, {"res2dinv-forward-error.dat", 2}};
  for (const auto& line : lines) {
    SCOPED_TRACE(line.File);
    TMainForm& f = OpenForm();
    Seam.AnswerFileDialog(TFileDialogResult{{TestData::File(std::string("res2dinv/") + line.File)}, 1});
    // What the program does not use of the file is said before the model is made.
    for (int i = 0; i < line.Notes; ++i) Seam.AnswerMessage(mrOk);
    AppTest::AcceptModelConstructor(Seam);
    f.Openfile1->Click();
    ASSERT_GE(f.Survey.Topography.size(), 2u);
    const double factorX = f.Survey.FactorX, factorZ = f.Survey.FactorZ, startX = f.Survey.StartX,
                 startZ = f.Survey.StartZ;
    std::vector<double> values[2];
    for (int finer = 0; finer < 2; ++finer) {
      const double divide = finer ? 4.0 : 1.0;
      f.Survey.FactorX = factorX / divide;
      f.Survey.FactorZ = factorZ / divide;
      f.Survey.StartX = startX / divide;
      f.Survey.StartZ = startZ / divide;
      f.SpeedButton6->Click();
      ASSERT_TRUE(f.CalculatedReady);
      values[finer] = Calculated(f);
    }
    ASSERT_EQ(values[0].size(), values[1].size());
    ASSERT_FALSE(values[0].empty());
    double worst = 0.0;
    for (size_t i = 0; i < values[0].size(); ++i) {
      ASSERT_GT(values[1][i], 0.0) << i;
      worst = std::max(worst, std::fabs(values[0][i] / values[1][i] - 1.0));
    }
    EXPECT_LT(worst, 0.01);
    CloseForm();
  }
}

}  // namespace

}  // namespace ForwardRefinementTest

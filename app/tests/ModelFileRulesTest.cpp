// The main window never makes a model that its own file would open without a body:
// the model constructor over a new relief keeps the model where the ground would rise
// over a drawn body, and says which body and why.

#include <algorithm>
#include <string>
#include <vector>

#include "app/tests/AppTestSupport.h"
#include "testsupport/TestData.h"
#include "views/ModelSection.h"
#include "views/PolygonChart.h"

namespace ModelFileRulesTest {

namespace {

std::vector<std::string> MessagesOf(const TScriptedUserSeam& Seam) {
  std::vector<std::string> texts;
  for (const TPromptRecord& p : Seam.Prompts())
    if (p.Kind == TPromptKind::Message) texts.push_back(p.Text);
  return texts;
}

// The bodies the model's own section gives back when read.
size_t BodiesReadBack(const TPolygonChart& Chart) {
  ModelSection::TModelSection read;
  std::string message;
  if (ModelSection::ParseSection(Supermath2d::SplitLines(Chart.ModelSectionText()), "model.k2d", read, message) !=
      ModelSection::TReadResult::Read)
    return 0;
  return read.ModelPolygons.size();
}

class ModelFileRulesTest : public AppTest::AppFixture {};

TEST_F(ModelFileRulesTest, TheModelConstructorKeepsTheModelWhereANewReliefWouldRiseOverABody) {
  TMainForm& f = OpenForm();
  // A real line whose ground falls from 175 to 114 m over 180 m.
  OpenThroughMenu(f, TestData::File("res2dinv/res2dinv-dd.dat"));
  TPolygonChart& chart = *f.PolygonChart1;
  ASSERT_TRUE(chart.HasRelief);
  const double ground = std::max(Supermath2d::InterpolateComplex(chart.Relief, 85.0),
                                 Supermath2d::InterpolateComplex(chart.Relief, 95.0));
  AppTest::AddRectangle(chart, chart.ModelPolygons.size(), 85.0, ground + 1.0, 95.0, ground + 8.0);
  chart.RedrawModel();
  chart.PushUndo();
  chart.BackupModel();
  ASSERT_EQ(BodiesReadBack(chart), 2u);
  const std::string before = chart.ModelStateText();

  // The electrodes' ground is measured 20 m lower over the middle of the line: there
  // it would lie under the body's top.
  for (complexM& point : f.Survey.Topography)
    if (point.x > 60.0 && point.x < 120.0) point.z -= 20.0;
  AppTest::AcceptModelConstructor(Seam);
  Seam.AnswerMessage(mrOk);
  f.Newmodel2->Click();

  // The model first: a refit made anyway would leave the body to be dropped on reading.
  EXPECT_EQ(chart.ModelStateText(), before);
  EXPECT_EQ(BodiesReadBack(chart), 2u);
  const std::vector<std::string> messages = MessagesOf(Seam);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Model constructor: The model was not fitted to the new bounds and relief: the body of ",
                              0),
            0u)
      << messages[0];
  EXPECT_NE(messages[0].find(": the node at x "), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find(" m deep lies above the ground. Move or delete that body first."), std::string::npos)
      << messages[0];
}

}  // namespace

}  // namespace ModelFileRulesTest

// What the editor commits is a model the file's reader gives back whole: every edit
// that would leave a body the reader refuses (no area, a node twice, out of the model,
// over another body) is refused with the reader's reason, and the model stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "views/ModelSection.h"
#include "views/tests/PolygonChartEditTests.h"

namespace PolygonChartTest {

std::unique_ptr<TEditorDriver> MakeFakeDriver();

namespace {

// The reader's complaint about the model as the editor would save it; empty when it
// reads back with every body.
std::string ReopenProblem(const TPolygonModelEditor& Editor) {
  ModelSection::TModelSection read;
  std::string message;
  const ModelSection::TReadResult result =
      ModelSection::ParseSection(Supermath2d::SplitLines(Editor.ModelSectionText()), "model.k2d", read, message);
  if (result != ModelSection::TReadResult::Read) return "not read: " + message;
  if (!message.empty()) return message;
  if (read.ModelPolygons.size() != Editor.ModelPolygons.size()) return "bodies lost";
  return {};
}

int32_t NewestStamp(const TPolygonModelEditor& Editor) {
  int32_t newest = -1;
  for (int32_t s : Editor.UndoStamps) newest = std::max(newest, s);
  return newest;
}

}  // namespace

class PolygonFileRules : public PolygonEditModes {
 protected:
  void SetUp() override {
    PolygonEditModes::SetUp();
    Ed().OnEditRefused = [this](const std::string& Reason) {
      if (!Reason.empty()) Refusals.push_back(Reason);
    };
  }
  std::vector<std::string> Refusals;
};

// One path per row: the clicks that set a model up, then the edit that would leave a
// body the reader refuses. The edit is refused with the reader's reason, no undo step is
// taken, and the model is the one before the edit.
struct TBreakingEdit {
  const char* Name;
  std::function<void()> Prepare;
  int32_t Mode;
  std::function<void(TEditorDriver&)> Edit;
  const char* Reason;
};

TEST_P(PolygonFileRules, AnEditThatWouldLeaveABodyTheReaderRefusesIsRefusedWithTheReadersReason) {
  const std::vector<TBreakingEdit> edits = {
      {"three points on one line closed into a body", [] {}, pemAddPolygon,
       [](TEditorDriver& d) {
         d.Left(300, 20);
         d.Left(400, 20);
         d.Right(500, 20);
       },
       "it has no area"},
      {"the closing click on the first of three points on one line", [] {},
       pemAddPolygon,
       [](TEditorDriver& d) {
         d.Left(300, 20);
         d.Left(400, 20);
         d.Left(500, 20);
         d.Right(300, 20);
       },
       "it has no area"},
      {"a rectangle whose two upper corners lie above the relief, the three points left on one line",
       [this] {
         // Elevations 100, 60, 100 m: the ground lies 24 m deep at x = 300 and 700.
         Ed().NewModel({{0, 100}, {500, 60}, {1000, 100}}, true, 0.0, 1000.0, 0.0, 100.0);
         Ed().ResetEditState();
       },
       pemAddPolygon,
       [](TEditorDriver& d) {
         d.Left(300, 10);  // above the ground: refused
         d.Left(700, 10);  // above the ground: refused
         d.Left(700, 60);
         d.Left(500, 60);
         d.Right(300, 60);
       },
       "it has no area"},
      {"the apex of a triangle deleted, its other three nodes on one line",
       [this] { DrawBody({{300, 20}, {400, 20}, {500, 20}, {400, 60}}); },
       pemDeleteNode, [](TEditorDriver& d) { d.Right(400, 60); }, "it has no area"},
      {"the apex of a triangle moved onto the line of its base",
       [this] { DrawBody({{300, 20}, {500, 20}, {400, 60}}); }, pemMoveNode,
       [](TEditorDriver& d) {
         d.Left(400, 60);
         d.MoveTo(600, 20);
         d.Press(TMouseButton::mbRight);
       },
       "it has no area"},
      {"the apex coupled onto the middle node of the base",
       [this] { DrawBody({{300, 20}, {400, 20}, {500, 20}, {400, 60}}); },
       pemCoupleNodes,
       [](TEditorDriver& d) {
         d.Left(400, 60);
         d.Right(400, 20);
       },
       "would lose its area"},
  };
  for (const TBreakingEdit& e : edits) {
    Driver.reset();
    SetUp();
    Refusals.clear();
    e.Prepare();
    SetMode(e.Mode);
    const std::string before = Ed().ModelStateText();
    const int32_t stamp = NewestStamp(Ed());
    e.Edit(*Driver);
    EXPECT_EQ(ReopenProblem(Ed()), "") << e.Name;
    if (Ed().ModelEditMode == pemMoveNode) Ed().CancelPendingEdit();
    EXPECT_EQ(Ed().ModelStateText(), before) << e.Name;
    EXPECT_EQ(NewestStamp(Ed()), stamp) << e.Name;
    if (Refusals.empty()) {
      ADD_FAILURE() << e.Name << ": refused without a reason";
      continue;
    }
    EXPECT_NE(Refusals.back().find(e.Reason), std::string::npos) << e.Name << ": " << Refusals.back();
  }
}

TEST_P(PolygonFileRules, ARefusedClosingPointIsTakenBackAndTheDrawingGoesOn) {
  SetMode(pemAddPolygon);
  Driver->Left(300, 20);
  Driver->Left(400, 20);
  Driver->Right(500, 20);  // on the line of the first two: no area
  EXPECT_EQ(Ed().ModelPolygons.size(), 1u);
  EXPECT_EQ(Ed().DrawnOutline.size(), 2u);
  ASSERT_EQ(Refusals.size(), 1u);
  EXPECT_EQ(Refusals[0], "Not done: the body of 10 ohm m: it has no area.");
  Driver->Right(400, 60);  // a point off the line closes a triangle
  ASSERT_EQ(Ed().ModelPolygons.size(), 2u);
  EXPECT_EQ(ReopenProblem(Ed()), "");
}

// Seeded clicks in every mode over a model of several bodies, on a coarse grid so that
// clicks land on nodes, edges and the lines through them: after every commit the model
// reads back from its section with every body.
TEST_P(PolygonFileRules, EveryStateTheEditorCommitsReadsBackWithEveryBody) {
  DrawBody(Square);
  DrawBody(RightSquare);
  DrawBody({{100, 30}, {200, 30}, {150, 70}});
  DrawBody({{760, 40}, {820, 40}, {880, 40}, {820, 80}});
  ASSERT_EQ(Ed().ModelPolygons.size(), 5u);
  std::mt19937 random(20261218);
  auto pick = [&](int32_t count) { return static_cast<int32_t>(random() % static_cast<uint32_t>(count)); };
  int32_t commits = 0;
  for (int32_t step = 0; step < 6000; ++step) {
    if (step % 12 == 0) SetMode(pick(13));
    const double x = 50.0 + 50.0 * pick(19) + (pick(4) == 0 ? pick(21) - 10 : 0);
    const double z = 5.0 + 5.0 * pick(19);
    const int32_t stamp = NewestStamp(Ed());
    switch (pick(4)) {
      case 0: Driver->MoveTo(x, z); break;
      case 1:
      case 2: Driver->Left(x, z); break;
      default: Driver->Right(x, z); break;
    }
    if (NewestStamp(Ed()) == stamp) continue;
    ++commits;
    const std::string problem = ReopenProblem(Ed());
    EXPECT_EQ(problem, "") << "step " << step << ", mode " << Ed().ModelEditMode;
    if (!problem.empty()) break;
  }
  EXPECT_GT(commits, 50);
}

// A new relief that rises over a body: the refit to it would leave the body above the
// ground, so model, frame and bounds stay as they were and the caller is told why.
TEST_P(PolygonFileRules, ARefitThatWouldLeaveABodyAboveTheGroundIsNotMade) {
  Ed().NewModel({{0, 100}, {500, 100}, {1000, 100}}, true, 0.0, 1000.0, 0.0, 100.0);
  Ed().ResetEditState();
  DrawBody(Square);
  ASSERT_EQ(Ed().ModelPolygons.size(), 2u);
  const std::string before = Ed().ModelStateText();
  // Elevations 100, 50, 100 m: the ground sinks to 30 m at x = 300, under the body's top.
  Ed().SetRelief({{0, 100}, {500, 50}, {1000, 100}});
  const std::string refused = Ed().SetModelBounds(false, 0.0, 1200.0, 0.0, 150.0);
  EXPECT_EQ(refused,
            "The model was not fitted to the new bounds and relief: the body of 10 ohm m: the node at x 300.0 m, "
            "20.0 m deep lies above the ground. Move or delete that body first.");
  EXPECT_EQ(ReopenProblem(Ed()), "");
  EXPECT_EQ(Ed().ModelStateText(), before);
  EXPECT_EQ(Ed().XMax, 1000.0);
  EXPECT_EQ(Ed().ZMax, 100.0);
  // Without the body in the way the same refit is made.
  SetMode(pemDeleteSubPolygon);
  Driver->Right(400, 40);
  ASSERT_EQ(Ed().ModelPolygons.size(), 1u);
  Ed().SetRelief({{0, 100}, {500, 50}, {1000, 100}});
  EXPECT_EQ(Ed().SetModelBounds(false, 0.0, 1200.0, 0.0, 150.0), "");
  EXPECT_EQ(Ed().XMax, 1200.0);
}

// Paths through a coupling onto a corner and through the let-go after a refused edit.
// The refused edit (where there is one) is said and leaves the model the user saw and
// would save, however the pointer moves on; the edit then taken saves a section that
// reads back as the same text with every body, and one undo gives back the model as it
// was before it.
struct TSavedPath {
  const char* Name;
  std::function<void()> Prepare;
  int32_t Mode;
  std::function<void(TEditorDriver&)> Refused;  // empty where no edit is refused
  std::function<void(TEditorDriver&)> Taken;
};

TEST_P(PolygonFileRules, AModelEditedThroughACornerOrARefusalReopensAsSavedAndUndoesToWhatWasShown) {
  const std::vector<TSavedPath> paths = {
      {"a coupling aimed beyond a corner",
       [this] {
         DrawBody({{300, 40}, {340, 40}, {320, 60}});
         DrawBody({{360, 45}, {380, 30}, {380, 60}});
       },
       pemCoupleNodes, nullptr,
       [](TEditorDriver& d) {
         d.Left(360, 45);
         d.Right(343.5, 40);
       }},
      {"a coupling refused for the area it takes, then one onto a corner",
       [this] {
         DrawBody({{300, 20}, {400, 20}, {500, 20}, {400, 60}});
         DrawBody({{520, 45}, {540, 30}, {540, 60}});
       },
       pemCoupleNodes,
       [](TEditorDriver& d) {
         d.Left(400, 60);
         d.Right(400, 20);
         d.MoveTo(450, 80);
       },
       [](TEditorDriver& d) {
         d.Left(520, 45);
         d.Right(503.5, 20);
       }},
      {"a move refused and let go by its right click, then a move taken",
       [this] { DrawBody({{300, 20}, {500, 20}, {400, 60}}); }, pemMoveNode,
       [](TEditorDriver& d) {
         d.Left(400, 60);
         d.MoveTo(600, 20);
         d.Press(TMouseButton::mbRight);
         d.MoveTo(450, 80);
       },
       [](TEditorDriver& d) {
         d.Left(400, 60);
         d.MoveTo(400, 80);
         d.Press(TMouseButton::mbRight);
       }},
  };
  for (const TSavedPath& path : paths) {
    Driver.reset();
    SetUp();
    path.Prepare();
    SetMode(path.Mode);
    const std::string before = Ed().ModelStateText();
    const int32_t stamp = NewestStamp(Ed());
    Refusals.clear();
    if (path.Refused) {
      path.Refused(*Driver);
      EXPECT_EQ(Refusals.size(), 1u) << path.Name;
      EXPECT_EQ(Ed().ModelStateText(), before) << path.Name;
      EXPECT_EQ(NewestStamp(Ed()), stamp) << path.Name;
    }
    path.Taken(*Driver);
    EXPECT_EQ(Refusals.size(), path.Refused ? 1u : 0u) << path.Name;
    EXPECT_NE(NewestStamp(Ed()), stamp) << path.Name << ": nothing taken";
    ModelSection::TModelSection read;
    std::string message;
    ASSERT_EQ(ModelSection::ParseSection(Supermath2d::SplitLines(Ed().ModelSectionText()), "model.k2d", read, message),
              ModelSection::TReadResult::Read)
        << path.Name << ": " << message;
    EXPECT_EQ(message, "") << path.Name;
    EXPECT_EQ(ModelSection::SectionText(read), Ed().ModelSectionText()) << path.Name;
    EXPECT_EQ(ReopenProblem(Ed()), "") << path.Name;
    Ed().Undo();
    EXPECT_EQ(Ed().ModelStateText(), before) << path.Name;
  }
}

INSTANTIATE_TEST_SUITE_P(Fake, PolygonFileRules, ::testing::Values(TDriverFactory(MakeFakeDriver)));

}  // namespace PolygonChartTest

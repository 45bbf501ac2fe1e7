// What the editor refuses it says, in places and bodies the user sees, and a refused
// edit is over: the model springs back, nothing stays grabbed, and no undo step is
// spent on it. A coupling aimed at an edge lands within that edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "views/ModelSection.h"
#include "views/tests/PolygonChartEditTests.h"

namespace PolygonChartTest {

std::unique_ptr<TEditorDriver> MakeFakeDriver();

class PolygonRefusals : public PolygonEditModes {
 protected:
  void SetUp() override {
    PolygonEditModes::SetUp();
    Ed().OnEditRefused = [this](const std::string& Reason) {
      if (!Reason.empty()) Refusals.push_back(Reason);
    };
  }
  std::string LastRefusal() const { return Refusals.empty() ? std::string("(nothing said)") : Refusals.back(); }
  std::vector<std::string> Refusals;
};

// A right click 3.5 pixels beyond the corner of a triangle's top edge, the first node
// of another body picked: the node is coupled onto that corner, and no node of the
// triangle lies beyond it (before, a new node went onto the edge's line beyond its end
// and the outline ran out and back over its own edge).
TEST_P(PolygonRefusals, ACouplingAimedBeyondACornerTakesTheCorner) {
  for (const arofcomplexM& triangle : {arofcomplexM{{300, 40}, {340, 40}, {320, 60}},
                                       arofcomplexM{{320, 60}, {340, 40}, {300, 40}},
                                       arofcomplexM{{340, 40}, {320, 60}, {300, 40}}}) {
    Driver.reset();
    SetUp();
    DrawBody(triangle);
    DrawBody({{360, 45}, {380, 30}, {380, 60}});
    ASSERT_EQ(Ed().ModelPolygons.size(), 3u) << LastRefusal();
    SetMode(pemCoupleNodes);
    Driver->Left(360, 45);
    Driver->Right(343.5, 40);
    // The two bodies are one now, joined at the corner; no node lies beyond it.
    ASSERT_EQ(Ed().ModelPolygons.size(), 2u) << LastRefusal();
    size_t atCorner = 0;
    for (const Polygon& polygon : Ed().ModelPolygons[1]) {
      for (int32_t n : polygon.Nodes) {
        const Tnode& node = Ed().ModelNodes[static_cast<size_t>(n)];
        EXPECT_FALSE(node.X > 340 && node.X < 360) << "a node at x " << node.X << ", triangle from " << triangle[0].x;
      }
      atCorner += static_cast<size_t>(std::count(polygon.Nodes.begin(), polygon.Nodes.end(), NodeAt(340, 40)));
    }
    EXPECT_EQ(atCorner, 2u);
  }
}

// An outline that runs out along its own edge and back is one the editor never makes,
// but a file that holds one still opens with every body, and the rest of the model can
// be edited.
TEST_P(PolygonRefusals, AFileWithAnOutlineRunningBackOverItselfOpensWhole) {
  DrawBody({{300, 40}, {340, 40}, {320, 60}});
  DrawBody(RightSquare);
  // The spike as a file may hold it: a node beyond the corner, on the top edge's line.
  Tnode beyond;
  beyond.X = 344;
  beyond.Depth = 40;
  Ed().ModelNodes.push_back(beyond);
  arofintM& triangle = Ed().ModelPolygons[1][0].Nodes;
  const int32_t corner = NodeAt(340, 40), left = NodeAt(300, 40);
  // Between the two top corners, in the order the outline runs.
  for (size_t k = 0; k < triangle.size(); ++k)
    if ((triangle[k] == corner && triangle[(k + 1) % triangle.size()] == left) ||
        (triangle[k] == left && triangle[(k + 1) % triangle.size()] == corner)) {
      triangle.insert(triangle.begin() + static_cast<std::ptrdiff_t>(k) + 1, static_cast<int32_t>(Ed().ModelNodes.size()) - 1);
      break;
    }
  ASSERT_EQ(triangle.size(), 4u);
  const std::string file = (std::filesystem::temp_directory_path() / "kv_spike_model.k2d").string();
  std::string message;
  ASSERT_TRUE(Ed().WriteModel(file, -1, message)) << message;
  Driver.reset();
  SetUp();
  ASSERT_TRUE(Ed().ReadModel(file, message)) << message;
  std::filesystem::remove(file);
  EXPECT_EQ(message, "");
  ASSERT_EQ(Ed().ModelPolygons.size(), 3u);
  Ed().ResetEditState();
  SetMode(pemMovePolygon);
  Driver->Left(630, 40);
  Driver->MoveTo(630, 70);
  Driver->Press(TMouseButton::mbRight);
  EXPECT_EQ(LastRefusal(), "(nothing said)");
  EXPECT_NE(NodeAt(560, 50), -1);
}

// A refused move ends the drag: the node springs back and stays there, whatever the
// mouse does next, and a left click on another node grabs that node.
TEST_P(PolygonRefusals, ARefusedMoveNodeLetsGoOfTheNode) {
  DrawBody({{300, 20}, {500, 20}, {400, 60}});
  DrawBody(RightSquare);
  SetMode(pemMoveNode);
  Driver->Left(400, 60);
  Driver->MoveTo(600, 40);  // the apex into the other body
  Driver->Press(TMouseButton::mbRight);
  ASSERT_FALSE(Refusals.empty());
  const int32_t apex = NodeAt(400, 60);
  ASSERT_NE(apex, -1);
  EXPECT_FALSE(Ed().EditPending);
  Driver->MoveTo(450, 80);
  Driver->MoveTo(650, 50);
  EXPECT_EQ(NodeAt(400, 60), apex);
  // A right click elsewhere drops nothing there.
  Driver->Right(450, 80);
  EXPECT_EQ(NodeAt(400, 60), apex);
  // A left click on another node drags that one.
  Driver->Left(300, 20);
  Driver->MoveTo(310, 10);
  Driver->Press(TMouseButton::mbRight);
  EXPECT_EQ(NodeAt(400, 60), apex);
  EXPECT_NE(NodeAt(310, 10), -1);
}

// Every refusal of a click says why, where the point or node is and which body is in
// the way.
TEST_P(PolygonRefusals, EveryRefusedClickSaysWhy) {
  struct TRefusal {
    const char* Name;
    std::function<void()> Prepare;
    int32_t Mode;
    std::function<void(TEditorDriver&)> Edit;
    const char* Text;
  };
  const auto relief = [this] {
    // Elevations 100, 60, 100 m: the ground lies 24 m deep at x = 300 and 700.
    Ed().NewModel({{0, 100}, {500, 60}, {1000, 100}}, true, 0.0, 1000.0, 0.0, 100.0);
    Ed().ResetEditState();
  };
  const std::vector<TRefusal> rows = {
      {"a point whose edge crosses the outline drawn", [] {}, pemAddPolygon,
       [](TEditorDriver& d) {
         d.Left(100, 10);
         d.Left(200, 10);
         d.Left(100, 40);
         d.Left(200, 5);
       },
       "Not taken: the edge to the point at x 200.0 m, 5.0 m deep crosses the outline drawn."},
      {"a point inside another body", [this] { DrawBody(Square); }, pemAddPolygon,
       [](TEditorDriver& d) {
         d.Left(100, 10);
         d.Left(400, 40);
       },
       "Not taken: the point at x 400.0 m, 40.0 m deep lies inside the body of 10 ohm m."},
      {"a point whose edge crosses a body", [this] { DrawBody(Square); }, pemAddPolygon,
       [](TEditorDriver& d) {
         d.Left(250, 40);
         d.Left(550, 40);
       },
       "Not taken: the edge to the point at x 550.0 m, 40.0 m deep crosses the body of 10 ohm m."},
      {"a corner above the relief", relief, pemAddPolygon, [](TEditorDriver& d) { d.Left(300, 10); },
       "Not taken: the point at x 300.0 m, 10.0 m deep lies above the ground."},
      {"a click above the ground line", [] {}, pemAddPolygon, [](TEditorDriver& d) { d.Left(300, -5); },
       "Not taken: the point at x 300.0 m, -5.0 m deep lies above the ground."},
      {"a click beyond the model's side", [] {}, pemAddPolygon, [](TEditorDriver& d) { d.Left(1010, 50); },
       "Not taken: the point at x 1010.0 m, 50.0 m deep lies beyond the model's side."},
      {"the apex moved across its own top edge", [this] { DrawBody({{300, 20}, {500, 20}, {400, 60}}); },
       pemMoveNode,
       [](TEditorDriver& d) {
         d.Left(400, 60);
         d.MoveTo(400, 5);
         d.Press(TMouseButton::mbRight);
       },
       "Not moved: the node at x 400.0 m, 60.0 m deep: a polygon would be turned over."},
      {"a node moved onto the flat ground line", [this] { DrawBody({{300, 20}, {500, 20}, {400, 60}}); },
       pemMoveNode,
       [](TEditorDriver& d) {
         d.Left(300, 20);
         d.MoveTo(300, 0);
         d.Press(TMouseButton::mbRight);
       },
       "Not moved: the node at x 300.0 m, 20.0 m deep: an edge would meet the ground line or the model's side."},
      {"the apex moved into another body",
       [this] {
         DrawBody({{300, 20}, {500, 20}, {400, 60}});
         DrawBody(RightSquare);
       },
       pemMoveNode,
       [](TEditorDriver& d) {
         d.Left(400, 60);
         d.MoveTo(600, 40);
         d.Press(TMouseButton::mbRight);
       },
       "Not moved: the node at x 400.0 m, 60.0 m deep: it would overlap the body of 10 ohm m with its top at x 560.0 m, "
       "20.0 m deep."},
      {"the apex of a triangle moved into the polygon it was coupled with",
       [this] {
         DrawBody({{300, 40}, {340, 40}, {320, 60}});
         DrawBody({{360, 45}, {380, 30}, {380, 60}});
         SetMode(pemCoupleNodes);
         Driver->Left(360, 45);
         Driver->Right(340, 40);
       },
       pemMoveNode,
       [](TEditorDriver& d) {
         d.Left(320, 60);
         d.MoveTo(370, 45);
         d.Press(TMouseButton::mbRight);
       },
       "Not done: the body of 10 ohm m with its top at x 300.0 m, 40.0 m deep: two of its polygons overlap."},
      {"a body coupled onto the far edge of a body it would then overlap",
       [this] {
         DrawBody(Square);
         DrawBody({{560, 40}, {700, 20}, {700, 60}});
       },
       pemCoupleNodes,
       [](TEditorDriver& d) {
         d.Left(560, 40);
         d.Right(300, 40);
       },
       "Not coupled at x 300.0 m, 40.0 m deep: its edges would cross the body of 10 ohm m with its top at x 300.0 m, "
       "20.0 m deep."},
      {"a point of a sub-polygon inside another body",
       [this] {
         DrawBody(Square);
         DrawBody(RightSquare);
       },
       pemAddSubPolygon,
       [](TEditorDriver& d) {
         d.Left(500, 40);
         d.Left(600, 40);
         d.Ed().CancelPendingEdit();  // the drawing goes on until Esc
       },
       "Not taken: the point at x 600.0 m, 40.0 m deep lies inside the body of 10 ohm m with its top at x 560.0 m, "
       "20.0 m deep."},
      {"a division along a line outside the polygon", [this] { DrawBody({{300, 20}, {500, 20}, {400, 30}, {500, 60}, {300, 60}}); },
       pemDividePolygon,
       [](TEditorDriver& d) {
         d.Left(500, 20);
         d.Right(500, 60);
       },
       "Not divided: the line between the nodes at x 500.0 m, 20.0 m deep and at x 500.0 m, 60.0 m deep would leave "
       "a part without area or cut another body."},
      {"a sub-polygon's closing click off its own body's outline",
       [this] {
         DrawBody(Square);
         DrawBody(RightSquare);
       },
       pemAddSubPolygon,
       [](TEditorDriver& d) {
         d.Left(500, 20);
         d.Left(530, 80);
         d.Right(560, 60);  // a corner of the other body
         d.Ed().CancelPendingEdit();
       },
       "Not closed: the point at x 560.0 m, 60.0 m deep is not within 3 pixels of the outline of the body of 10 ohm m "
       "with its top at x 300.0 m, 20.0 m deep, where the sub-polygon starts."},
      {"Add node on an edge's end", [this] { DrawBody(Square); }, pemAddNode,
       [](TEditorDriver& d) { d.Right(500, 60); },
       "Not added: the point at x 500.0 m, 60.0 m deep is the node there, an end of the edge: a new node goes between "
       "the ends of an edge."},
      {"Add node a pixel beside an edge's end", [this] { DrawBody(Square); }, pemAddNode,
       [](TEditorDriver& d) { d.Right(501, 60); },
       "Not added: the point at x 501.0 m, 60.0 m deep lies on the node at x 500.0 m, 60.0 m deep, an end of the edge: "
       "a new node goes between the ends of an edge."},
      {"Add node away from every edge", [this] { DrawBody(Square); }, pemAddNode,
       [](TEditorDriver& d) { d.Right(400, 40); },
       "Not added: the point at x 400.0 m, 40.0 m deep lies on no edge: none is within 4 pixels."},
      {"Fix node on a frame corner", [] {}, pemFixNode, [](TEditorDriver& d) { d.Right(1000, 100); },
       "Not fixed: the node at x 1000.0 m, 100.0 m deep is a corner of the model: only a node inside the model can be "
       "fixed."},
      {"Fix node on the model's side", [this] {
         SetMode(pemAddSubPolygon);
         Driver->Left(0, 50);
         Driver->Right(1000, 50);
       },
       pemFixNode, [](TEditorDriver& d) { d.Right(0, 50); },
       "Not fixed: the node at x 0.0 m, 50.0 m deep lies on the model's side: only a node inside the model can be "
       "fixed."},
      {"a body moved onto another, each named by its resistivity",
       [this] {
         DrawBody(Square);
         DrawBody(RightSquare);
         Ed().ModelPolygons[2][0].Props[Polygons::PropResistivity] = 250.0;
         Ed().RedrawModel();
         Ed().BackupModel();
       },
       pemMovePolygon,
       [](TEditorDriver& d) {
         d.Left(630, 40);
         d.MoveTo(500, 40);
         d.Press(TMouseButton::mbRight);
       },
       "Not moved: the body of 250 ohm m: it would overlap the body of 10 ohm m."},
      {"a body moved onto another, named by its label's text",
       [this] {
         DrawBody(Square);
         DrawBody(RightSquare);
         Ed().ModelPolygons[1][0].Props[Polygons::PropLabelMode] = 4;
         Ed().ModelPolygons[1][0].Props[Polygons::PropUserText] = std::string("clay");
         Ed().RedrawModel();
         Ed().BackupModel();
       },
       pemMovePolygon,
       [](TEditorDriver& d) {
         d.Left(400, 40);
         d.MoveTo(600, 40);
         d.Press(TMouseButton::mbRight);
       },
       "Not moved: the body \"clay\": it would overlap the body of 10 ohm m."},
      {"the last node but two of a triangle deleted", [this] { DrawBody({{300, 20}, {500, 20}, {400, 60}}); },
       pemDeleteNode, [](TEditorDriver& d) { d.Right(400, 60); },
       "Not deleted: the node at x 400.0 m, 60.0 m deep: a polygon would keep fewer than three nodes."},
  };
  for (const TRefusal& r : rows) {
    Driver.reset();
    SetUp();
    r.Prepare();
    SetMode(r.Mode);
    Refusals.clear();
    const std::string before = Ed().ModelStateText();
    r.Edit(*Driver);
    EXPECT_EQ(LastRefusal(), r.Text) << r.Name;
    EXPECT_EQ(Ed().ModelStateText(), before) << r.Name;
  }
}

// A coupling that leaves a body touching the ground at a single point is made, and the
// user is told that no mesh settles there; one that lays its top along the ground is not
// told anything.
TEST_P(PolygonRefusals, ABodyMadeToTouchTheGroundAtOnePointIsTold) {
  const std::string advice = ": no mesh settles there and its computed values can be wrong. Draw its apex a little "
                             "under the ground, or its top cut flat along the ground.";
  struct TCase {
    const char* Name;
    bool Relief;
    arofcomplexM Body;
    std::vector<std::pair<complexM, complexM>> Couplings;  // the node, then where the right click aims
    const char* Said;  // after the last coupling; "" nothing
  };
  const std::vector<TCase> cases = {
      {"an apex onto the flat ground line", false, {{400, 20}, {450, 60}, {350, 60}}, {{{400, 20}, {400, 0}}},
       "Done, but the ground's polygon of 10 ohm m now touches the ground at one point, at x 400.0 m, 0.0 m deep"},
      {"an apex onto the relief's node", true, {{500, 20}, {550, 60}, {450, 60}}, {{{500, 20}, {500, 0}}},
       "Done, but the ground's polygon of 10 ohm m now touches the ground at one point, at x 500.0 m, 0.0 m deep"},
      {"a top corner onto the ground, then the other", false, Square, {{{300, 20}, {300, 0}}, {{500, 20}, {500, 0}}},
       ""},
  };
  for (const TCase& c : cases) {
    Driver.reset();
    SetUp();
    if (c.Relief) {
      Ed().NewModel({{0, 60}, {500, 100}, {1000, 60}}, true, 0.0, 1000.0, 0.0, 100.0);
      Ed().ResetEditState();
    }
    DrawBody(c.Body);
    for (const auto& [node, aim] : c.Couplings) {
      SetMode(pemCoupleNodes);
      Refusals.clear();
      const std::string before = Ed().ModelStateText();
      Driver->Left(node.x, node.z);
      Driver->Right(aim.x, aim.z);
      ASSERT_NE(Ed().ModelStateText(), before) << c.Name << ": " << LastRefusal();
    }
    EXPECT_EQ(LastRefusal(), *c.Said ? c.Said + advice : "(nothing said)") << c.Name;
  }
}

// After a refused edit the next undo takes back the change before it.
TEST_P(PolygonRefusals, ARefusedEditCostsNoUndo) {
  DrawBody({{300, 20}, {500, 20}, {400, 60}});
  DrawBody(RightSquare);
  const std::string drawn = Ed().ModelStateText();
  SetMode(pemMovePolygon);
  Driver->Left(630, 40);
  Driver->MoveTo(630, 70);
  Driver->Press(TMouseButton::mbRight);
  ASSERT_NE(Ed().ModelStateText(), drawn);
  SetMode(pemDeleteNode);
  Driver->Right(400, 60);  // a triangle keeps its three nodes
  ASSERT_FALSE(Refusals.empty());
  EXPECT_FALSE(Ed().CancelPendingEdit());
  Ed().Undo();
  EXPECT_EQ(Ed().ModelStateText(), drawn);
}

// New bounds that would cut a body keep the bound, and the body holding it is named.
TEST_P(PolygonRefusals, BoundsThatWouldCutABodyAreKeptWithTheBodyNamed) {
  Ed().NewModel({}, false, 0.0, 46.0, 0.0, 10.5);
  Ed().ResetEditState();
  DrawBody({{40, 5}, {45, 5}, {45, 8}, {40, 8}});
  ASSERT_EQ(Ed().ModelPolygons.size(), 2u);
  EXPECT_EQ(Ed().SetModelBounds(false, 0.0, 43.0, 0.0, 6.0),
            "The model keeps a bound that would cut a body: the end X stays 46.0 m, as the body of 10 ohm m reaches to x 45.0 m; "
            "the maximal depth stays 10.5 m, as the body of 10 ohm m reaches 8.0 m deep. Move or delete that body first.");
  EXPECT_EQ(Ed().XMax, 46.0);
  EXPECT_EQ(Ed().ZMax, 10.5);
  EXPECT_EQ(Ed().SetModelBounds(false, 0.0, 50.0, 0.0, 12.0), "");
  EXPECT_EQ(Ed().XMax, 50.0);
  EXPECT_EQ(Ed().SetModelBounds(false, 41.0, 50.0, 0.0, 12.0),
            "The model keeps a bound that would cut a body: the start X stays 0.0 m, as the body of 10 ohm m reaches to x 40.0 m. Move "
            "or delete that body first.");
  // A new model takes its own bounds: the bodies of the one it replaces hold none.
  Ed().NewModel({}, false, 0.0, 30.0, 0.0, 5.0);
  EXPECT_EQ(Ed().XMax, 30.0);
  EXPECT_EQ(Ed().ZMax, 5.0);
}

INSTANTIATE_TEST_SUITE_P(Fake, PolygonRefusals, ::testing::Values(TDriverFactory(MakeFakeDriver)));

}  // namespace PolygonChartTest

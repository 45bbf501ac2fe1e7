// The thirteen edit modes, the undo ring and the commit rules, driven through the
// mouse handlers at pixel positions.
#include "views/tests/PolygonChartEditTests.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace PolygonChartTest {

// The parameter is a factory, so each test gets a new driver and editor. The model is 1000 m wide
// and 100 m deep; its four frame corners are nodes 0 to 3, and the nodes of the first drawn body
// start at 4.
void PolygonEditModes::SetUp() {
  Driver = GetParam()();
  Ed().NewModel({}, false, 0.0, 1000.0, 0.0, 100.0);
  Ed().ResetEditState();
}

// Resetting after the mode is set drops picks and unfinished outlines, so a test starts the new
// mode with no leftovers from the last one.
void PolygonEditModes::SetMode(int32_t Mode) {
  Ed().ModelEditMode = Mode;
  Ed().ResetEditState();
}

// Left clicks place all points but the last, and the right click places the last one and closes
// the outline. The list must not be empty, since its last point is read without a check.
void PolygonEditModes::DrawBody(const arofcomplexM& Points) {
  SetMode(pemAddPolygon);
  for (size_t i = 0; i + 1 < Points.size(); ++i) Driver->Left(Points[i].x, Points[i].z);
  Driver->Right(Points.back().x, Points.back().z);
}

// Clicked positions pass through pixels, so nodes are matched within 2 in x and 0.5 in depth. When
// several nodes share a place the lowest index wins; -1 means none is near.
int32_t PolygonEditModes::NodeAt(double X, double Z) const {
  const Tnodes& nodes = Driver->Ed().ModelNodes;
  for (size_t k = 0; k < nodes.size(); ++k)
    // Within a pixel of the rendered chart.
    if (std::abs(nodes[k].X - X) <= 2.0 && std::abs(nodes[k].Depth - Z) <= 0.5) return static_cast<int32_t>(k);
  return -1;
}

// A stamp of -1 marks an empty slot of the undo ring. The start model fills one slot and each
// committed edit another, so a test that has drawn one body counts 2.
int32_t PolygonEditModes::LiveSnapshots() const {
  const arofintM& stamps = Driver->Ed().UndoStamps;
  return static_cast<int32_t>(std::count_if(stamps.begin(), stamps.end(), [](int32_t s) { return s != -1; }));
}

// The two squares share the depths 20..60 and leave a gap of 60 between x 500 and 560, so they can
// be drawn together without touching.
const arofcomplexM PolygonEditModes::Square{{300, 20}, {500, 20}, {500, 60}, {300, 60}};
const arofcomplexM PolygonEditModes::RightSquare{{560, 20}, {700, 20}, {700, 60}, {560, 60}};

// ---------------------------------------------------------------- drawing bodies

TEST_P(PolygonEditModes, AddPolygonMakesABodyOnTheRightClickAndUndoTakesItAway) {
  DrawBody(Square);
  ASSERT_EQ(Ed().ModelPolygons.size(), 2u);
  EXPECT_EQ(Ed().ModelPolygons[1][0].Nodes.size(), 4u);
  // Four frame corners and four corners of the body. The host is polygon list entry 0, which puts
  // the new body at index 1.
  EXPECT_EQ(Ed().ModelNodes.size(), 8u);
  EXPECT_EQ(Ed().ShapeCount(), 1);
  EXPECT_FALSE(Ed().EditPending);
  EXPECT_TRUE(Ed().DrawnOutline.empty());
  Ed().Undo();
  EXPECT_EQ(Ed().ModelPolygons.size(), 1u);
  EXPECT_EQ(Ed().ModelNodes.size(), 4u);
}

TEST_P(PolygonEditModes, AddPolygonRefusesBoundPointsAndACrossingClosingEdge) {
  SetMode(pemAddPolygon);
  Driver->Left(0.0, 50.0);  // on the left bound
  EXPECT_TRUE(Ed().DrawnOutline.empty());
  Driver->Left(100, 10);
  Driver->Left(200, 10);
  // The outline is now (100,10), (200,10), (100,40). Closing it through (200,40) would run back to
  // (100,10) and cross the edge from (200,10) to (100,40) at (150,25).
  Driver->Left(100, 40);
  // The point itself is fine, but the closing edge would cross the outline.
  Driver->Right(200, 40);
  EXPECT_EQ(Ed().ModelPolygons.size(), 1u);
  // The refused point is not kept, so the outline stays at three points and can be continued.
  EXPECT_EQ(Ed().DrawnOutline.size(), 3u);
  EXPECT_EQ(Ed().OutlinePoints.size(), 3u);
  // The outline goes on: a valid closing point completes it.
  Driver->Right(60, 30);
  EXPECT_EQ(Ed().ModelPolygons.size(), 2u);
}

TEST_P(PolygonEditModes, AddSubPolygonToABodyJoinsTheDrawnOutlineToIt) {
  DrawBody(Square);
  SetMode(pemAddSubPolygon);
  Driver->Left(300, 20);  // a node of the body
  Driver->Left(400, 8);
  Driver->Right(500, 20);  // another node of the body
  ASSERT_EQ(Ed().ModelPolygons[1].size(), 2u);
  // Two of the three nodes are the body's own corners; only the one at (400,8) is new.
  EXPECT_EQ(Ed().ModelPolygons[1][1].Nodes.size(), 3u);
  EXPECT_EQ(Ed().ShapeCount(), 2);
  // The start model, the drawn body and the joined polygon; the clicks in between take no
  // snapshot.
  EXPECT_EQ(LiveSnapshots(), 3);
}

// A line from side to side cuts the frame in two, and either part could become the new polygon.
// The test draws the same cut twice, answering yes and then no.
TEST_P(PolygonEditModes, AddSubPolygonToTheFrameAsksWhichSideAndTakesTheOtherOnNo) {
  arofintM answers[2];
  for (int answer = 0; answer < 2; ++answer) {
    // The old driver must be gone before SetUp creates the next, because assigning the new one
    // directly would have both alive for a moment.
    Driver.reset();  // one driver (and one scripted seam) at a time
    SetUp();
    Driver->ConfirmAnswer = answer == 0;
    SetMode(pemAddSubPolygon);
    Driver->Left(0, 80);     // a new node on the left side of the frame
    Driver->Right(1000, 80);  // and one on the right side
    EXPECT_EQ(Driver->Questions, 1);
    ASSERT_EQ(Ed().ModelPolygons[0].size(), 2u) << "answer " << answer;
    answers[answer] = Ed().ModelPolygons[0][1].Nodes;
    EXPECT_EQ(Ed().ModelNodes.size(), 6u);
  }
  // The same cut with the other answer must give the other part, hence a different node list.
  EXPECT_NE(answers[0], answers[1]);
}

TEST_P(PolygonEditModes, DividePolygonCutsTheBodyAlongTheTwoPicks) {
  DrawBody(Square);
  SetMode(pemDividePolygon);
  Driver->Left(400, 20);   // a new node on the top edge
  // Nodes 0 to 3 are the frame and 4 to 7 the square, so the node made by the first pick is number
  // 8.
  EXPECT_EQ(Ed().PickNodeA, 8);
  Driver->Right(400, 60);  // and one on the bottom edge
  ASSERT_EQ(Ed().ModelPolygons[1].size(), 2u);
  EXPECT_EQ(Ed().ModelNodes.size(), 10u);
  EXPECT_EQ(Ed().ShapeCount(), 2);
  // One undo takes back the cut together with both nodes it added, 10 down to 8, although they
  // came from two clicks.
  Ed().Undo();
  EXPECT_EQ(Ed().ModelPolygons[1].size(), 1u);
  EXPECT_EQ(Ed().ModelNodes.size(), 8u);
}

TEST_P(PolygonEditModes, DivideRefusedOnAnotherBodyRestoresTheFirstPick) {
  DrawBody(Square);
  DrawBody(RightSquare);
  SetMode(pemDividePolygon);
  Driver->Left(400, 20);   // new node on the first body
  // Twelve nodes from the frame and two squares, and one that the first pick put on the edge ahead
  // of the commit.
  ASSERT_EQ(Ed().ModelNodes.size(), 13u);
  Driver->Right(630, 60);  // an edge of the second body: refused
  EXPECT_EQ(Ed().ModelNodes.size(), 12u);
  EXPECT_EQ(Ed().PickNodeA, -1);
  // The start model and two bodies. Neither the provisional node nor the refused cut may leave a
  // snapshot.
  EXPECT_EQ(LiveSnapshots(), 3);
}

// ---------------------------------------------------------------- node modes

void PolygonEditNodeModes::Divided() {
  // Cuts the square at x 400 into two polygons of one body, which share nodes 8 and 9 on the cut.
  // A failed assertion here ends just this helper; the calling test goes on.
  DrawBody(Square);
  SetMode(pemDividePolygon);
  Driver->Left(400, 20);
  Driver->Right(400, 60);
  ASSERT_EQ(Ed().ModelPolygons[1].size(), 2u);
}

// The node at (400,20) is shared by both halves, so uncoupling it adds one node for the second
// user.
TEST_P(PolygonEditNodeModes, UncoupleNodesChangesOnlyOnTheRightClick) {
  Divided();
  SetMode(pemUncoupleNodes);
  const size_t before = Ed().ModelNodes.size();
  Driver->Left(400, 20);
  EXPECT_EQ(Ed().ModelNodes.size(), before);
  Driver->Right(400, 20);
  EXPECT_EQ(Ed().ModelNodes.size(), before + 1);
  // The start model, the drawn body, the cut and the uncoupling.
  EXPECT_EQ(LiveSnapshots(), 4);
}

TEST_P(PolygonEditNodeModes, AddNodeThenDeleteNodeEachCommitOnTheRightClick) {
  DrawBody(Square);
  SetMode(pemAddNode);
  Driver->Right(400, 20);
  ASSERT_EQ(Ed().ModelPolygons[1][0].Nodes.size(), 5u);
  EXPECT_EQ(Ed().ShapeCount(), 1);
  // The node lies on a body's edge and not on the frame, so it must carry no border mark.
  EXPECT_EQ(Ed().ModelNodes.back().Border, Polygons::BorderNone);

  SetMode(pemDeleteNode);
  Driver->Left(400, 20);  // only picks
  EXPECT_EQ(Ed().ModelPolygons[1][0].Nodes.size(), 5u);
  Driver->Right(400, 20);
  EXPECT_EQ(Ed().ModelPolygons[1][0].Nodes.size(), 4u);
  Ed().Undo();
  EXPECT_EQ(Ed().ModelPolygons[1][0].Nodes.size(), 5u);
}

TEST_P(PolygonEditNodeModes, DeleteNodeRefusedKeepsTheModel) {
  DrawBody({{300, 20}, {500, 20}, {400, 60}});
  SetMode(pemDeleteNode);
  Driver->Right(400, 60);  // a triangle keeps its three nodes
  EXPECT_EQ(Ed().ModelPolygons[1][0].Nodes.size(), 3u);
  // A refused edit takes no snapshot, so the count stays at the start model and the drawn
  // triangle.
  EXPECT_EQ(LiveSnapshots(), 2);
}

TEST_P(PolygonEditNodeModes, MoveNodeSpringsBackWhenRefusedAndLetsGo) {
  DrawBody(Square);
  SetMode(pemMoveNode);
  const int32_t node = NodeAt(500, 20);
  ASSERT_GE(node, 0);
  // A copy, because the drag below writes into the model's own node.
  const Tnode before = Ed().ModelNodes[static_cast<size_t>(node)];
  Driver->Left(500, 20);
  EXPECT_TRUE(Ed().EditPending);
  Driver->MoveTo(200, 80);  // the edges would cross
  // During a drag the node in the model follows the cursor, so a refusal has positions to put
  // back.
  EXPECT_NEAR(Ed().ModelNodes[static_cast<size_t>(node)].X, 200, 2.0);
  Driver->Press(TMouseButton::mbRight);
  // Compared exactly, since the old coordinates must come from what was stored and not be worked
  // out again from pixels.
  EXPECT_EQ(Ed().ModelNodes[static_cast<size_t>(node)].X, before.X);
  EXPECT_EQ(Ed().ModelNodes[static_cast<size_t>(node)].Depth, before.Depth);
  EXPECT_FALSE(Ed().EditPending);
  EXPECT_EQ(LiveSnapshots(), 2);
  Driver->Right(540, 10);  // let go: a right click drops nothing
  EXPECT_EQ(Ed().ModelNodes[static_cast<size_t>(node)].X, before.X);
  EXPECT_EQ(LiveSnapshots(), 2);
  Driver->Left(500, 20);  // taken again
  Driver->Right(540, 10);
  // Here a tolerance is needed, because the new place is derived from a pixel.
  EXPECT_NEAR(Ed().ModelNodes[static_cast<size_t>(node)].X, 540, 2.0);
  EXPECT_NEAR(Ed().ModelNodes[static_cast<size_t>(node)].Depth, 10, 0.3);
  EXPECT_FALSE(Ed().EditPending);
  EXPECT_EQ(LiveSnapshots(), 3);
}

TEST_P(PolygonEditNodeModes, EscapeDuringAMoveRestoresThePositions) {
  DrawBody(Square);
  // Both moves run on the same body, so the second pass also depends on the first having put
  // everything back.
  for (int32_t mode : {pemMoveNode, pemMovePolygon}) {
    SetMode(mode);
    Driver->Left(mode == pemMoveNode ? 300 : 400, mode == pemMoveNode ? 20 : 40);
    Driver->MoveTo(420, 50);
    ASSERT_TRUE(Ed().EditPending);
    EXPECT_TRUE(Ed().CancelPendingEdit());
    EXPECT_FALSE(Ed().EditPending);
    // Index 4 is the square's first corner and 6 its third; both must be found again at their old
    // places under their old numbers.
    EXPECT_EQ(NodeAt(300, 20), 4) << "mode " << mode;
    EXPECT_EQ(NodeAt(500, 60), 6) << "mode " << mode;
  }
}

TEST_P(PolygonEditNodeModes, MoveNodeNeverTakesAFixedOrAFrameNode) {
  DrawBody(Square);
  // Node 4 is the square's corner at (300,20), the one clicked below.
  Ed().ModelNodes[4].Fixed = 1;
  Ed().BackupModel();
  SetMode(pemMoveNode);
  Driver->Left(300, 20);
  EXPECT_FALSE(Ed().EditPending);
  Driver->Left(1000, 100);  // the bottom-right corner
  EXPECT_FALSE(Ed().EditPending);
}

TEST_P(PolygonEditNodeModes, CoupleNodesJoinsTheTwoBodiesAtOneNode) {
  DrawBody(Square);
  DrawBody(RightSquare);
  SetMode(pemCoupleNodes);
  Driver->Left(560, 20);
  EXPECT_EQ(Ed().PickNodeA, NodeAt(560, 20));
  Driver->Right(500, 20);
  // Of twelve nodes one goes: the picked corner at (560,20) is merged into the one at (500,20).
  EXPECT_EQ(Ed().ModelNodes.size(), 11u);
  const int32_t shared = NodeAt(500, 20);
  ASSERT_GE(shared, 0);
  // The coupled bodies become one body of two polygons over the shared node.
  ASSERT_EQ(Ed().ModelPolygons.size(), 2u);
  ASSERT_EQ(Ed().ModelPolygons[1].size(), 2u);
  for (const Polygon& p : Ed().ModelPolygons[1])
    EXPECT_NE(std::find(p.Nodes.begin(), p.Nodes.end(), shared), p.Nodes.end());
  EXPECT_EQ(LiveSnapshots(), 4);
}

TEST_P(PolygonEditNodeModes, CoupleNodesToAnEdgeMakesANewNodeThere) {
  DrawBody(Square);
  DrawBody(RightSquare);
  SetMode(pemCoupleNodes);
  Driver->Left(560, 60);
  Driver->Right(501, 40);  // no node near, the right edge of the square is
  // The count stays at 12 because the corner at (560,60) disappears and a node on the edge at
  // (500,40) takes its place.
  EXPECT_EQ(Ed().ModelNodes.size(), 12u);
  EXPECT_GE(NodeAt(500, 40), 0);
  EXPECT_EQ(NodeAt(560, 60), -1);
}

TEST_P(PolygonEditNodeModes, CoupleNodesPicksNoFrameNode) {
  SetMode(pemCoupleNodes);
  Driver->Left(1000, 100);
  EXPECT_EQ(Ed().PickNodeA, -1);
  EXPECT_FALSE(Ed().EditPending);
}

TEST_P(PolygonEditNodeModes, FixNodeTogglesOnEachRightClickAndNeverOffersTheFrame) {
  DrawBody(Square);
  SetMode(pemFixNode);
  Driver->Left(300, 20);
  EXPECT_EQ(Ed().ModelNodes[4].Fixed, 0);  // a left click only picks
  Driver->Right(300, 20);
  EXPECT_EQ(Ed().ModelNodes[4].Fixed, 1);
  Driver->Right(300, 20);
  EXPECT_EQ(Ed().ModelNodes[4].Fixed, 0);
  // The start model, the drawn body and one snapshot for each of the two toggles. The left click
  // took none.
  EXPECT_EQ(LiveSnapshots(), 4);
  // The cursor is now over a frame corner, so the earlier pick must be cleared, and the right
  // click that follows must find nothing to toggle.
  Driver->MoveTo(0, 0);
  EXPECT_EQ(Ed().PickNodeA, -1);
  Driver->Press(TMouseButton::mbRight);
  EXPECT_EQ(LiveSnapshots(), 4);
}

// Runs the three modes on one divided model without resetting it, so a change made by an early
// left click would still show in later passes.
TEST_P(PolygonEditNodeModes, LeftClicksOfTheNodeModesChangeNothingUntilTheModeChanges) {
  Divided();
  const Tnodes nodes = Ed().ModelNodes;
  for (int32_t mode : {pemUncoupleNodes, pemDeleteNode, pemFixNode}) {
    SetMode(mode);
    Driver->Left(400, 20);
    Driver->Left(300, 60);
    EXPECT_EQ(Ed().ModelNodes.size(), nodes.size()) << "mode " << mode;
    EXPECT_EQ(Ed().ModelNodes[4].Fixed, 0);
  }
}

// ---------------------------------------------------------------- polygon modes

TEST_P(PolygonEditNodeModes, DeleteSubPolygonRemovesThePolygonUnderTheCursor) {
  Divided();
  SetMode(pemDeleteSubPolygon);
  Driver->MoveTo(450, 40);
  // Moving the cursor is enough to pick a polygon in this mode; the right click then acts on that
  // pick.
  EXPECT_EQ(Ed().PickBody, 1);
  Driver->Press(TMouseButton::mbRight);
  // The body survives with its other half; only the polygon under the cursor goes.
  EXPECT_EQ(Ed().ModelPolygons[1].size(), 1u);
  EXPECT_EQ(Ed().ShapeCount(), 1);
}

TEST_P(PolygonEditNodeModes, UncoupleSubPolygonGivesItNodesOfItsOwn) {
  Divided();
  SetMode(pemUncoupleSubPolygon);
  const size_t before = Ed().ModelNodes.size();
  Driver->Right(450, 40);
  // The half under the cursor shared the two nodes on the cut, (400,20) and (400,60), and receives
  // its own copy of each.
  EXPECT_EQ(Ed().ModelNodes.size(), before + 2);
}

TEST_P(PolygonEditNodeModes, PolygonHoverOutlinesTheShapeInRedAndGivesTheColourBack) {
  Divided();
  SetMode(pemDeleteSubPolygon);
  Driver->MoveTo(450, 40);
  ASSERT_EQ(Ed().SelShapes.size(), 1u);
  EXPECT_EQ(Ed().ShapePenColor(Ed().SelShapes[0]), clRed);
  Driver->MoveTo(800, 80);  // over no body
  // Every shape is checked and not just the one that was red, as its number need not be the one to
  // look at after the redraw.
  for (int32_t s = 0; s < Ed().ShapeCount(); ++s) EXPECT_NE(Ed().ShapePenColor(s), clRed);
}

TEST_P(PolygonEditModes, MovePolygonShiftsTheBodyOrSpringsBackOverAnother) {
  DrawBody(Square);
  DrawBody(RightSquare);
  SetMode(pemMovePolygon);
  // The body moves by the distance between grab and drop, here (50,5): its corner (300,20) lands
  // on (350,25) and (500,60) on (550,65), still 10 short of the second square.
  Driver->Left(400, 40);
  Driver->MoveTo(450, 45);
  Driver->Press(TMouseButton::mbRight);
  EXPECT_GE(NodeAt(350, 25), 0);
  EXPECT_GE(NodeAt(550, 65), 0);
  EXPECT_EQ(LiveSnapshots(), 4);
  // Onto the second body: refused, everything back in place.
  Driver->Left(400, 40);
  // A shift of 200 would bring the body from x 350..550 to 550..750, over the second square at
  // 560..700.
  Driver->MoveTo(600, 40);
  Driver->Press(TMouseButton::mbRight);
  EXPECT_GE(NodeAt(350, 25), 0);
  EXPECT_FALSE(Ed().EditPending);
  EXPECT_EQ(LiveSnapshots(), 4);
}

TEST_P(PolygonEditNodeModes, MoveSubPolygonShiftsItsNodes) {
  Divided();
  SetMode(pemMoveSubPolygon);
  int32_t body = -1, polygon = -1;
  // The polygon is looked up before the move, so that its own nodes can be checked afterwards
  // wherever they went.
  Polygons::FindPolygonAt(Ed().ModelPolygons, body, polygon, Ed().ModelNodes, 450, 40);
  Driver->Left(450, 40);
  Driver->MoveTo(450, 45);
  Driver->Press(TMouseButton::mbRight);
  for (int32_t n : Ed().ModelPolygons[static_cast<size_t>(body)][static_cast<size_t>(polygon)].Nodes) {
    const double depth = Ed().ModelNodes[static_cast<size_t>(n)].Depth;
    // A drag 5 deeper takes the depths 20 and 60 to 25 and 65. The margin covers rounding to
    // pixels.
    EXPECT_TRUE(std::abs(depth - 25) < 0.6 || std::abs(depth - 65) < 0.6) << depth;
  }
  EXPECT_EQ(LiveSnapshots(), 4);
}

// ---------------------------------------------------------------- undo ring and commits

TEST_P(PolygonEditModes, UndoRingKeepsTheLastTwentyFiveStates) {
  DrawBody(Square);
  // With the start model and the drawn body this makes 27 states, so the first two must have
  // dropped out of the ring. The states left have x 299 down to 275.
  for (int i = 1; i <= 25; ++i) {
    Ed().ModelNodes[4].X = 300 - i;
    Ed().PushUndo();
  }
  // The current state is i = 25, so the first undo gives i = 24 and the last one i = 1, which is x
  // 299.
  for (int i = 24; i >= 1; --i) {
    Ed().Undo();
    EXPECT_EQ(Ed().ModelNodes[4].X, 300 - i);
  }
  Ed().Undo();  // the oldest snapshot stays
  EXPECT_EQ(Ed().ModelNodes[4].X, 299);
}

TEST_P(PolygonEditModes, UndoStepsBackEditByEditToTheStartModel) {
  Ed().Undo();  // right after NewModel: the start model stays
  EXPECT_EQ(Ed().ModelPolygons.size(), 1u);
  DrawBody(Square);
  DrawBody(RightSquare);
  Ed().Undo();
  EXPECT_EQ(Ed().ModelPolygons.size(), 2u);
  Ed().Undo();
  EXPECT_EQ(Ed().ModelPolygons.size(), 1u);
  // One undo more than there were edits: the start model is the floor and must not be removed.
  Ed().Undo();
  EXPECT_EQ(Ed().ModelPolygons.size(), 1u);
  EXPECT_EQ(Ed().ModelNodes.size(), 4u);
}

// The model as a comparable text: every polygon's node list and every node's place.
std::string ModelState(const TPolygonModelEditor& Ed) {
  // Places are written with six decimals, and neither properties nor the fixed mark are included,
  // so two states that differ only in those compare as equal.
  std::string text;
  for (const SPolygon& body : Ed.ModelPolygons)
    for (const Polygon& p : body) {
      for (int32_t n : p.Nodes) text += std::to_string(n) + ",";
      text += "\n";
    }
  for (const Tnode& node : Ed.ModelNodes) text += std::to_string(node.X) + " " + std::to_string(node.Depth) + "\n";
  return text;
}

// Whether some polygon runs from a node to another at the same place.
bool HasZeroLengthEdge(const TPolygonModelEditor& Ed) {
  for (const SPolygon& body : Ed.ModelPolygons)
    for (const Polygon& p : body)
      for (size_t i = 0; i < p.Nodes.size(); ++i) {
        const Tnode& a = Ed.ModelNodes[static_cast<size_t>(p.Nodes[i])];
        // The remainder joins the last node to the first, so the closing edge is tested as well.
        const Tnode& b = Ed.ModelNodes[static_cast<size_t>(p.Nodes[(i + 1) % p.Nodes.size()])];
        // Exact equality is meant: the edges sought are those between two nodes with identical
        // coordinates.
        if (a.X == b.X && a.Depth == b.Depth) return true;
      }
  return false;
}

TEST_P(PolygonEditNodeModes, UndoAfterAddMoveAndDivideGivesBackEachStateExactly) {
  DrawBody(Square);
  // Holds the model after drawing, after the added node and after the move. The state after the
  // division is not stored, because the first undo has to leave it.
  std::vector<std::string> states{ModelState(Ed())};
  SetMode(pemAddNode);
  Driver->Right(400, 20);
  states.push_back(ModelState(Ed()));
  SetMode(pemMoveNode);
  Driver->Left(300, 20);
  Driver->Right(280, 20);
  states.push_back(ModelState(Ed()));
  SetMode(pemDividePolygon);
  // This pick falls on an existing node, where adding another would leave two nodes in one place
  // and an edge without length between them.
  Driver->Left(400, 20);  // the added node
  Driver->Right(400, 60);
  ASSERT_EQ(Ed().ModelPolygons[1].size(), 2u);
  EXPECT_FALSE(HasZeroLengthEdge(Ed()));
  // The index is compared before it is lowered, which lets the unsigned counter run 2, 1, 0 and
  // stop without wrapping round.
  for (size_t k = states.size(); k-- > 0;) {
    SCOPED_TRACE(k);
    Ed().Undo();
    EXPECT_EQ(ModelState(Ed()), states[k]);
    EXPECT_FALSE(HasZeroLengthEdge(Ed()));
  }
}

TEST_P(PolygonEditModes, RefusedEditAfterUndoDoesNotBringBackTheUndoneState) {
  DrawBody(Square);
  Ed().Undo();
  Ed().ModelEditMode = pemDeleteNode;  // no ResetEditState: the working copy comes from Undo
  Driver->Right(1000, 100);  // a frame corner: refused
  // A refusal puts back the editor's working copy. If that copy were still the one from before the
  // undo, the square would return and the count would be 2.
  EXPECT_EQ(Ed().ModelPolygons.size(), 1u);
}

TEST_P(PolygonEditModes, EachCommitFiresOnChangeModelOnce) {
  int changes = 0;
  Ed().onchangemodel = [&](TObject*) { ++changes; };
  DrawBody(Square);
  // Four clicks draw the square, but only the closing one commits.
  EXPECT_EQ(changes, 1);
  SetMode(pemAddPolygon);
  Driver->Right(0, 0);  // nothing completed
  EXPECT_EQ(changes, 1);
}

TEST_P(PolygonEditModes, BodyDialogTakesAnUndoStepOnlyWhenItChangedTheBody) {
  DrawBody(Square);
  int changes = 0, shown = 0;
  Ed().onchangemodel = [&](TObject*) { ++changes; };
  bool edit = false;
  Ed().OnShowBodyDialog = [&](int32_t shape, int32_t body, int32_t polygon) {
    ++shown;
    // Shapes are counted without the host, so shape 0 is polygon 0 of body 1.
    EXPECT_EQ(shape, 0);
    EXPECT_EQ(body, 1);
    EXPECT_EQ(polygon, 0);
    if (edit) Ed().ModelPolygons[1][0].Props[Polygons::PropResistivity] = 55.0;
  };
  // Closed without a change, the dialog leaves no snapshot that a Ctrl+Z would spend
  // on nothing, and no change event.
  Driver->MoveTo(400, 40);
  // True means that a dialog was shown for a body, not that anything changed.
  EXPECT_TRUE(Ed().EditBodyAtCursor());
  EXPECT_EQ(LiveSnapshots(), 2);
  EXPECT_EQ(changes, 0);
  edit = true;
  EXPECT_TRUE(Ed().EditBodyAtCursor());
  EXPECT_EQ(LiveSnapshots(), 3);
  EXPECT_EQ(changes, 1);
  // One undo gives back the value before the change.
  Ed().Undo();
  EXPECT_NE(Ed().ModelPolygons[1][0].Props[Polygons::PropResistivity].AsDouble(), 55.0);
  Driver->MoveTo(800, 80);
  EXPECT_FALSE(Ed().EditBodyAtCursor());
  // The last call was over no body and must not have opened the dialog a third time.
  EXPECT_EQ(shown, 2);
}

TEST_P(PolygonEditModes, UndoAfterValuesWrittenWithoutASnapshotStopsAtTheNewestSnapshot) {
  DrawBody(Square);
  const auto resistivity = [this] { return Ed().ModelPolygons[1][0].Props[Polygons::PropResistivity]; };
  // Taken by value, as the drawn value is overwritten twice before it is compared.
  const PropValue drawn = resistivity();
  Ed().OnShowBodyDialog = [&](int32_t, int32_t, int32_t) {
    Ed().ModelPolygons[1][0].Props[Polygons::PropResistivity] = 55.0;
  };
  Driver->MoveTo(400, 40);
  ASSERT_TRUE(Ed().EditBodyAtCursor());
  // An inversion writes its values straight into the model, with no snapshot.
  Ed().ModelPolygons[1][0].Props[Polygons::PropResistivity] = 12.5;
  Ed().RedrawModel();
  Ed().Undo();
  // The newest snapshot holds 55, while the model holds 12.5, a value no snapshot knows. The first
  // undo must return to that snapshot and not step past it to the drawn value.
  EXPECT_EQ(resistivity(), PropValue(55.0));
  Ed().Undo();
  EXPECT_EQ(resistivity(), drawn);
  Ed().Undo();  // the start model
  EXPECT_EQ(Ed().ModelPolygons.size(), 1u);
}

TEST_P(PolygonEditModes, ModeChangeDiscardsAProvisionalOutline) {
  SetMode(pemAddPolygon);
  Driver->Left(100, 10);
  Driver->Left(200, 10);
  SetMode(pemMovePolygon);
  EXPECT_TRUE(Ed().DrawnOutline.empty());
  EXPECT_TRUE(Ed().OutlinePoints.empty());
  // The preview line that follows the cursor has to go along with the placed points, or it would
  // stay on the chart in the next mode.
  EXPECT_TRUE(Ed().RubberPoints.empty());
  EXPECT_EQ(Ed().ModelPolygons.size(), 1u);
}

// Returns a new driver on each call, which is what keeps the tests from sharing an editor.
std::unique_ptr<TEditorDriver> MakeFakeDriver() { return std::make_unique<TFakeDriver>(); }

// Both suites take their driver from the parameter, so the same tests can be run against another
// driver by adding an instantiation with its factory.
INSTANTIATE_TEST_SUITE_P(Fake, PolygonEditModes, ::testing::Values(TDriverFactory(MakeFakeDriver)));
INSTANTIATE_TEST_SUITE_P(Fake, PolygonEditNodeModes, ::testing::Values(TDriverFactory(MakeFakeDriver)));

}  // namespace PolygonChartTest

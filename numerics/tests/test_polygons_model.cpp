// The polygon model: property values, copies, border codes, node kinds, splitting of
// bodies, the start model, the refit to new bounds and the relief polygons.
#include <gtest/gtest.h>

#include <cmath>

#include "numerics/Polygons.h"

namespace test_polygons_model {

using namespace Polygons;

namespace {

// Fields other than these three keep the defaults that Tnode gives them.
Tnode MakeNode(double x, double depth, int32_t border = BorderNone) {
  Tnode n;
  n.X = x;
  n.Depth = depth;
  n.Border = border;
  return n;
}

// Props is a copy of the global DefaultBodyProperties taken at the moment of the call, so the
// resistivity of 10 that later tests read depends on that global still holding its built-in
// values.
Polygon MakePolygon(arofintM nodes) {
  Polygon p;
  p.Nodes = std::move(nodes);
  p.Props = DefaultBodyProperties;
  return p;
}

// Start model 0..100 x 0..50 without relief, as the editor builds it.
struct FlatModel {
  Tnodes nodes;
  AllSpolygon model;
  FlatModel() {
    SPolygon body;
    // The four corners take indices 0 to 3: top left, bottom left, bottom right, top right. The
    // first AddNode therefore returns 4, and the tests rely on that number.
    BuildStartModel(nodes, body, {}, 0, 100, 0, 50, false);
    model.push_back(body);
  }
  // Appends only, so indices handed out earlier stay valid. The node belongs to no polygon until
  // the caller puts its index into a node list.
  int32_t AddNode(double x, double depth, int32_t border = BorderNone) {
    nodes.push_back(MakeNode(x, depth, border));
    return static_cast<int32_t>(nodes.size()) - 1;
  }
};

}  // namespace

TEST(PropValue, ConvertsOnDemand) {
  EXPECT_TRUE(PropValue().IsEmpty());
  EXPECT_EQ(PropValue().AsInt(), 0);
  EXPECT_EQ(PropValue().AsString(), "");
  EXPECT_EQ(PropValue(2.5).AsInt(), 2);  // halves to even
  EXPECT_EQ(PropValue(3.5).AsInt(), 4);
  // A value beyond the int32 range stops at the limit instead of wrapping, and NaN becomes 0. Text
  // that holds no number reads as 0.0, while a decimal comma is accepted.
  EXPECT_EQ(PropValue(1e12).AsInt(), INT32_MAX);
  EXPECT_EQ(PropValue(std::nan("")).AsInt(), 0);
  EXPECT_EQ(PropValue("12,5").AsDouble(), 12.5);
  EXPECT_EQ(PropValue("abc").AsDouble(), 0.0);
  EXPECT_EQ(PropValue(int32_t{-7}).AsString(), "-7");
  EXPECT_EQ(PropValue(10.0).AsString(), "10");
  EXPECT_EQ(PropValue(0.25).AsString(), "0.25");
  EXPECT_EQ(PropValue(int32_t{42}).AsDouble(), 42.0);
  EXPECT_EQ(PropValue("x").GetType(), PropValue::Type::Text);
}

TEST(DefaultBodyProperties, HoldTheBuiltInBodyValues) {
  // The defaults are a global that other code can change, so they are restored first to make the
  // checks independent of what ran before.
  ResetDefaultBodyProperties();
  EXPECT_EQ(DefaultBodyProperties[PropShapeId].AsInt(), -1);
  EXPECT_EQ(DefaultBodyProperties[PropColor].AsInt(), 12632256);
  EXPECT_EQ(DefaultBodyProperties[PropUserText].AsString(), " ");
  EXPECT_EQ(DefaultBodyProperties[PropLabelMode].AsInt(), 0);
  // The type is checked on its own because AsDouble converts from integers and text as well and
  // would return 10.0 for those too.
  EXPECT_EQ(DefaultBodyProperties[PropResistivity].GetType(), PropValue::Type::Real);
  EXPECT_EQ(DefaultBodyProperties[PropResistivity].AsDouble(), 10.0);
  EXPECT_EQ(DefaultBodyProperties[PropPolarizability].AsDouble(), 0.0);
  EXPECT_EQ(DefaultBodyProperties[PropPen].AsString(), "8421504&0&0&1&0&4&1");
  for (int i : {5, 6, 9, 14, 19}) EXPECT_EQ(DefaultBodyProperties[static_cast<size_t>(i)].AsString(), "*");
}

TEST(ModelCopies, ShareNothingWithTheirSource) {
  FlatModel m;
  // Entries of a braced list are evaluated left to right, so the three calls yield nodes 4, 5 and
  // 6 in that order.
  m.model.push_back({MakePolygon({m.AddNode(10, 10), m.AddNode(20, 10), m.AddNode(15, 20)})});
  // Set on the source before copying, so that the zero found in the copy later shows the field was
  // dropped and not merely unset.
  m.nodes[4].SavedX = 99;
  AllSpolygon copy = CopyAllSpolygon(m.model);
  Tnodes nodesCopy = CopyNodes(m.nodes);
  // The edits reach a node list, a property and a node of the copies. The source is read back
  // afterwards to show that no level is shared.
  copy[1][0].Nodes[0] = 3;
  copy[1][0].Props[PropResistivity] = 500.0;
  nodesCopy[4].X = -1;
  EXPECT_EQ(m.model[1][0].Nodes[0], 4);
  EXPECT_EQ(m.model[1][0].Props[PropResistivity].AsDouble(), 10.0);
  EXPECT_EQ(m.nodes[4].X, 10);
  EXPECT_EQ(nodesCopy[4].SavedX, 0.0);  // saved positions are not carried
  EXPECT_EQ(nodesCopy.size(), m.nodes.size());
}

TEST(InteriorExtent, CoversOnlyNodesOffTheBorder) {
  FlatModel m;
  double minX, maxX, maxDepth;
  // All four nodes of the flat frame carry a border code, so none counts. The outputs then stay at
  // their starting values, with minX above maxX, which is how a caller can recognise an empty
  // interior.
  InteriorExtent(m.nodes, minX, maxX, maxDepth);
  EXPECT_EQ(minX, 1e30);
  EXPECT_EQ(maxX, -1e30);
  EXPECT_EQ(maxDepth, -1e30);
  m.AddNode(30, 12);
  m.AddNode(70, 40);
  InteriorExtent(m.nodes, minX, maxX, maxDepth);
  EXPECT_EQ(minX, 30);
  EXPECT_EQ(maxX, 70);
  EXPECT_EQ(maxDepth, 40);
}

TEST(BorderCodeOf, ClassifiesByPosition) {
  Tnodes nodes;
  SPolygon body;
  // The relief passes through (40, 3), which lies inside the range and becomes surface node 4. The
  // probes of the loop below therefore start at index 5.
  BuildStartModel(nodes, body, {{-10, 0}, {40, 3}, {110, 0}}, 0, 100, 0, 50, true);
  AllSpolygon model{body};
  // A bottom corner wins over the side and the bottom it lies on, so (0, 50) is BorderBottomLeft.
  // The upper corners have no code of their own and take that of their side. Matching the surface
  // allows a tiny error: x = 40.000001 still counts, a depth of 3.1 instead of 3 does not.
  struct Case {
    double x, depth;
    int32_t expected;
  } cases[] = {
      {0, 50, BorderBottomLeft}, {0, 0, BorderLeft},    {0, 20, BorderLeft},
      {100, 50, BorderBottomRight}, {100, 0, BorderRight}, {50, 50, BorderBottom},
      {40, 3, BorderSurface},    {40.000001, 3, BorderSurface}, {50, 20, BorderNone},
      {40, 3.1, BorderNone},
  };
  for (const Case& c : cases) {
    // BorderCodeOf takes an index and not a position, so each probe is appended first. No polygon
    // lists it, which leaves the model as built.
    nodes.push_back(MakeNode(c.x, c.depth));
    EXPECT_EQ(BorderCodeOf(static_cast<int32_t>(nodes.size()) - 1, model, nodes, 50, 0, 100, 0),
              c.expected)
        << c.x << ", " << c.depth;
  }
  // The list holds 15 nodes by now, so index 99 is out of range and must give BorderNone.
  EXPECT_EQ(BorderCodeOf(99, model, nodes, 50, 0, 100, 0), BorderNone);
}

TEST(MoveBorderNodes, MovesSidesAndBottomOnly) {
  Tnodes nodes{MakeNode(0, 0, BorderLeft),        MakeNode(0, 50, BorderBottomLeft),
               MakeNode(100, 50, BorderBottomRight), MakeNode(100, 0, BorderRight),
               MakeNode(40, 50, BorderBottom),     MakeNode(30, 2, BorderSurface),
               MakeNode(60, 20, BorderNone)};
  // The bounds run bottom first and right before left, the reverse of BuildStartModel, which takes
  // left, right, top, bottom. Swapping them compiles without a complaint because all are plain
  // numbers.
  MoveBorderNodes(nodes, 80, 0, 150, -20);
  // The border code decides which coordinate moves. The bottom-left corner changes both, from (0,
  // 50) to (-20, 80), a side node changes only X and a bottom node only its depth. Surface and
  // interior nodes stay where they were.
  const double expected[][2] = {{-20, 0}, {-20, 80}, {150, 80}, {150, 0},
                                {40, 80}, {30, 2},   {60, 20}};
  for (size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_EQ(nodes[i].X, expected[i][0]) << i;
    EXPECT_EQ(nodes[i].Depth, expected[i][1]) << i;
  }
}

TEST(NodeKind, FrameNodesBecomeJunctionsOrInternalUnderSubPolygons) {
  FlatModel m;
  // With a single polygon in the body, nothing meets the frame from inside, so all four corners
  // are plain outline nodes.
  for (int32_t n = 0; n < 4; ++n) EXPECT_EQ(NodeKind(n, 0, m.model, m.nodes), KindOutline) << n;
  // A sub-polygon of body 0 in the top-left corner along the left and top frame edges.
  const int32_t left = m.AddNode(0, 20, BorderLeft);
  const int32_t inner = m.AddNode(30, 20);
  const int32_t top = m.AddNode(30, 0, BorderSurface);
  // The new edge nodes go into the forward half of the ring, left between corners 0 and 1, top
  // between 3 and 0. The backward half after the second 0 keeps the corners only.
  m.model[0][0].Nodes = {0, left, 1, 2, 3, top, 0, 3, 2, 1};
  m.model[0].push_back(MakePolygon({0, left, inner, top}));
  // Both frame edges at corner 0 are now covered by the sub-polygon, so the corner is internal.
  // The sub-polygon leaves the frame at left and top, which makes them junctions, while inner lies
  // on its own outline and corner 1 is not touched by it.
  EXPECT_EQ(NodeKind(0, 0, m.model, m.nodes), KindInternal);
  EXPECT_EQ(NodeKind(left, 0, m.model, m.nodes), KindJunction);
  EXPECT_EQ(NodeKind(top, 0, m.model, m.nodes), KindJunction);
  EXPECT_EQ(NodeKind(inner, 0, m.model, m.nodes), KindOutline);
  EXPECT_EQ(NodeKind(1, 0, m.model, m.nodes), KindOutline);
  EXPECT_EQ(NodeKind(0, 7, m.model, m.nodes), KindInternal);  // no such body
}

TEST(SplitDisconnectedBody, MovesLaterGroupsToNewBodies) {
  FlatModel m;
  // Body 1: A and C joined only through B.
  const int32_t a0 = m.AddNode(10, 10), a1 = m.AddNode(20, 10), a2 = m.AddNode(20, 20);
  const int32_t c0 = m.AddNode(60, 10), c1 = m.AddNode(70, 10), c2 = m.AddNode(70, 20);
  // A and B share a1 and a2, B and C share c0 and c2. A and C have no node in common, so B alone
  // holds the body together.
  SPolygon body{MakePolygon({a0, a1, a2}), MakePolygon({a1, c0, c2, a2}),
                MakePolygon({c0, c1, c2})};
  // Marks C, so that its properties can be recognised after it has moved to another body.
  body[2].Props[PropResistivity] = 77.0;
  m.model.push_back(body);
  m.nodes[static_cast<size_t>(c1)].Border = BorderSurface;  // stale code, must be cleared
  SplitDisconnectedBody(1, m.model, m.nodes);
  ASSERT_EQ(m.model.size(), 2u);  // still connected

  // Without B two groups remain. The group of the first polygon keeps body 1, and C moves to a new
  // body appended at index 2, so the numbers of existing bodies do not change.
  m.model[1].erase(m.model[1].begin() + 1);
  SplitDisconnectedBody(1, m.model, m.nodes);
  ASSERT_EQ(m.model.size(), 3u);
  EXPECT_EQ(m.model[1].size(), 1u);
  // The outer parentheses are needed: the preprocessor splits macro arguments at commas inside
  // braces.
  EXPECT_EQ(m.model[1][0].Nodes, (arofintM{a0, a1, a2}));
  EXPECT_EQ(m.model[2][0].Nodes, (arofintM{c0, c1, c2}));
  EXPECT_EQ(m.model[2][0].Props[PropResistivity].AsDouble(), 77.0);
  // The moved nodes must get fresh border codes and kinds, including c1, whose code was wrong
  // before the split.
  for (int32_t n : {c0, c1, c2}) {
    EXPECT_EQ(m.nodes[static_cast<size_t>(n)].Border, BorderNone);
    EXPECT_EQ(m.nodes[static_cast<size_t>(n)].Kind, KindOutline);
  }
  SplitDisconnectedBody(9, m.model, m.nodes);  // beyond the last body: nothing
  EXPECT_EQ(m.model.size(), 3u);
}

TEST(PolygonsShareNode, ComparesNodeLists) {
  AllSpolygon model{{MakePolygon({0, 1, 2}), MakePolygon({2, 3, 4}), MakePolygon({5, 6, 7})}};
  EXPECT_TRUE(PolygonsShareNode(0, 1, 0, model));
  EXPECT_FALSE(PolygonsShareNode(0, 2, 0, model));
  // A polygon shares nodes with itself, and a polygon index outside the body gives false instead
  // of an access beyond the list.
  EXPECT_TRUE(PolygonsShareNode(2, 2, 0, model));
  EXPECT_FALSE(PolygonsShareNode(0, 5, 0, model));
}

TEST(Positions, WrapAroundTheList) {
  const arofintM list{7, 8, 9};
  int32_t node = 0;
  // The position is returned and the node found there is written to the last argument. From
  // position 2, the last one, the next is 0 with node 7, and the step back from 0 leads to 2 with
  // node 9.
  EXPECT_EQ(NextPosition(2, list, node), 0);
  EXPECT_EQ(node, 7);
  EXPECT_EQ(PrevPosition(0, list, node), 2);
  EXPECT_EQ(node, 9);
  EXPECT_EQ(NextPosition(0, list, node), 1);
  EXPECT_EQ(node, 8);
  int32_t pos = 0;
  EXPECT_TRUE(PositionOf(9, list, pos));
  EXPECT_EQ(pos, 2);
  EXPECT_FALSE(PositionOf(5, list, pos));
  // An empty list has no position to wrap to, so the result is -1.
  EXPECT_EQ(NextPosition(0, {}, node), -1);
}

// ---------------------------------------------------------------------------------
// Start model

TEST(BuildStartModel, FlatFrameIsADoubledRing) {
  Tnodes nodes;
  SPolygon body;
  EXPECT_EQ(BuildStartModel(nodes, body, {}, 0, 100, 0, 50, false), 4);
  // Columns are x, depth and border code. The codes are written as plain numbers, so renumbering
  // the constants makes this test fail.
  const double expected[][3] = {{0, 0, 1}, {0, 50, 2}, {100, 50, 4}, {100, 0, 5}};
  ASSERT_EQ(nodes.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(nodes[i].X, expected[i][0]);
    EXPECT_EQ(nodes[i].Depth, expected[i][1]);
    EXPECT_EQ(nodes[i].Border, expected[i][2]);
    EXPECT_EQ(nodes[i].Fixed, 0);
    EXPECT_EQ(nodes[i].Kind, 0);
  }
  ASSERT_EQ(body.size(), 1u);
  // The ring runs forward through 0, 1, 2, 3, returns to 0 and then goes back through 3, 2, 1.
  EXPECT_EQ(body[0].Nodes, (arofintM{0, 1, 2, 3, 0, 3, 2, 1}));
  EXPECT_EQ(body[0].Props[PropShapeId].AsInt(), -1);
  // The start body does not take over DefaultBodyProperties: its resistivity is empty, where a
  // polygon from MakePolygon has 10.
  EXPECT_TRUE(body[0].Props[PropResistivity].IsEmpty());
}

TEST(BuildStartModel, ReliefPointsInsideTheRangeBecomeSurfaceNodes) {
  Tnodes nodes;
  SPolygon body;
  const arofcomplexM relief{{-10, 2}, {20, 4}, {50, 1}, {80, 3}, {110, 5}};
  EXPECT_EQ(BuildStartModel(nodes, body, relief, 0, 100, 0, 50, true), 7);
  // The upper corners lie on the relief line between the points on either side of the bound. At x
  // = 0, between (-10, 2) and (20, 4), that is about 2.67; at x = 100, between (80, 3) and (110,
  // 5), about 4.33.
  EXPECT_DOUBLE_EQ(nodes[0].Depth, 2 + (4 - 2) * 10.0 / 30.0);
  EXPECT_DOUBLE_EQ(nodes[3].Depth, 3 + (5 - 3) * 20.0 / 30.0);
  // Surface nodes run from right to left, because the ring continues from the top right corner,
  // node 3, back to node 0.
  const double surface[][2] = {{80, 3}, {50, 1}, {20, 4}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(nodes[4 + i].X, surface[i][0]);
    EXPECT_EQ(nodes[4 + i].Depth, surface[i][1]);
    EXPECT_EQ(nodes[4 + i].Border, BorderSurface);
  }
  EXPECT_EQ(body[0].Nodes, (arofintM{0, 1, 2, 3, 4, 5, 6, 0, 6, 5, 4, 3, 2, 1}));
}

TEST(BuildStartModel, ReliefWithoutPointsInsideTheRangeAddsNoSurfaceNodes) {
  struct Case {
    arofcomplexM relief;
    bool reliefOn;
    double topDepth;
  } cases[] = {
      {{}, true, 0},
      {{{200, 5}, {300, 6}}, true, 5},  // only the nearest point beyond the right bound
      {{{10, 5}, {90, 6}}, false, 0},
      {{{50, 5}}, false, 0},
  };
  // The node count stays at 4 in every case. With the relief switched off, even points inside the
  // range such as (10, 5) are ignored and the top stays flat at 0.
  for (const Case& c : cases) {
    Tnodes nodes;
    SPolygon body;
    EXPECT_EQ(BuildStartModel(nodes, body, c.relief, 0, 100, 0, 50, c.reliefOn), 4);
    EXPECT_EQ(nodes[0].Depth, c.topDepth);
    EXPECT_EQ(nodes[3].Depth, c.topDepth);
  }
}

// ---------------------------------------------------------------------------------
// Refit and relief polygons

namespace {
// Reaches beyond both the start range 0..100 and, on the right, the widened range up to 120, so
// the right corner is interpolated in either case.
const arofcomplexM kRelief{{-10, 2}, {20, 4}, {50, 1}, {80, 3}, {110, 5}, {150, 2}};

struct ReliefModel {
  Tnodes nodes;
  AllSpolygon model;
  ReliefModel() {
    SPolygon body;
    BuildStartModel(nodes, body, kRelief, 0, 100, 0, 50, true);  // nodes 4, 5, 6 at 80, 50, 20
    model.push_back(body);
  }
};
}  // namespace

TEST(RefitModel, WithoutReliefChangesNothing) {
  ReliefModel m;
  const AllSpolygon before = m.model;
  const Tnodes nodesBefore = m.nodes;
  // The new bounds differ clearly from the old ones, so unchanged lists show that the switched-off
  // relief alone stops the refit.
  RefitModel(kRelief, false, m.model, m.nodes, 50, 0, 100, 0, 80, 0, 200, -50);
  EXPECT_EQ(m.model[0][0].Nodes, before[0][0].Nodes);
  EXPECT_EQ(m.nodes.size(), nodesBefore.size());
}

TEST(RefitModel, WideningBringsInReliefNodesAndShiftsLaterNodes) {
  ReliefModel m;
  // Node 7 added on the bottom edge, node 8 on the surface between x = 50 and 20,
  // and an interior body on nodes 9..11.
  m.nodes.push_back(MakeNode(40, 50, BorderBottom));
  m.nodes.push_back(MakeNode(35, 2.5, BorderSurface));
  // Node 8 at x = 35 stands between node 5 (x = 50) and node 6 (x = 20), and node 7 between the
  // bottom corners. Neither appears in the backward half.
  m.model[0][0].Nodes = {0, 1, 7, 2, 3, 4, 5, 8, 6, 0, 6, 5, 4, 3, 2, 1};
  for (auto [x, z] : {std::pair{30.0, 20.0}, {40.0, 20.0}, {35.0, 30.0}})
    m.nodes.push_back(MakeNode(x, z));
  m.model.push_back({MakePolygon({9, 10, 11})});

  // The old bounds come first and the new ones after them, both in the order bottom, top, right,
  // left.
  RefitModel(kRelief, true, m.model, m.nodes, 50, 0, 100, 0, 50, 0, 120, -20);
  // New start model: corners, then relief at 110, 80, 50, 20, -10 (nodes 4..8); d = 2.
  ASSERT_EQ(m.nodes.size(), 14u);
  const double surfaceX[] = {110, 80, 50, 20, -10};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(m.nodes[4 + i].X, surfaceX[i]);
  EXPECT_EQ(m.nodes[9].X, 40);   // the bottom node, renumbered
  EXPECT_EQ(m.nodes[10].X, 35);  // the surface node, renumbered
  // Node 10 (x = 35) keeps its place between x = 50 and x = 20, now nodes 6 and 7. The backward
  // half is rebuilt from the start nodes alone.
  EXPECT_EQ(m.model[0][0].Nodes,
            (arofintM{0, 1, 9, 2, 3, 4, 5, 6, 10, 7, 8, 0, 8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(m.model[1][0].Nodes, (arofintM{11, 12, 13}));
  EXPECT_EQ(m.nodes[11].X, 30);
}

TEST(UpdateReliefPolygons, ResortsTheSurfaceRunAfterANodePassesItsNeighbour) {
  ReliefModel m;
  // Moving a node changes only its coordinates. The node lists keep the old order until
  // UpdateReliefPolygons is called.
  m.nodes[5].X = 90;  // node 5 (x 50) dragged past node 4 (x 80)
  UpdateReliefPolygons(5, true, m.model, m.nodes);
  // Only the forward run is sorted again by falling x: 5 (90), 4 (80), 6 (20). The backward half
  // keeps its order.
  EXPECT_EQ(m.model[0][0].Nodes, (arofintM{0, 1, 2, 3, 5, 4, 6, 0, 6, 5, 4, 3, 2, 1}));
  // Nothing without the relief flag or for a node off the surface.
  m.nodes[6].X = 95;
  UpdateReliefPolygons(6, false, m.model, m.nodes);
  UpdateReliefPolygons(1, true, m.model, m.nodes);
  EXPECT_EQ(m.model[0][0].Nodes[6], 6);
}

TEST(UpdateReliefPolygons, RelinksASubPolygonToTheSurfaceNodesBetweenItsEnds) {
  ReliefModel m;
  m.nodes.push_back(MakeNode(80, 30));
  m.nodes.push_back(MakeNode(20, 30));
  // Runs along the surface from node 6 (x 20) straight to node 4 (x 80), skipping node 5.
  m.model[0].push_back(MakePolygon({6, 4, 7, 8}));
  UpdateReliefPolygons(6, true, m.model, m.nodes);
  // Node 5 (x = 50) is inserted between 6 and 4. The list now begins at 4, but it is read as a
  // cycle, so the starting point carries no meaning.
  EXPECT_EQ(m.model[0][1].Nodes, (arofintM{4, 7, 8, 6, 5}));
  // Starting from the other end (backward direction) gives the same cycle.
  m.model[0][1].Nodes = {6, 4, 7, 8};
  // The list was set back without node 5 so that this call has to insert it again.
  UpdateReliefPolygons(4, true, m.model, m.nodes);
  EXPECT_EQ(m.model[0][1].Nodes, (arofintM{4, 7, 8, 6, 5}));
}

}  // namespace test_polygons_model

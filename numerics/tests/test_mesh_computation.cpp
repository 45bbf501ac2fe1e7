// Computation mesh: edge subdivision by the step law, split at the bounds, frame
// moved outward, graded outer edges, shared edges and refused settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "numerics/ComputationMesh.h"
#include "numerics/MeshStepLaw.h"

namespace test_mesh_computation {

namespace {

using ComputationMesh::TMeshModel;
using ComputationMesh::TMeshSettings;

// The main window's defaults for an electrode spacing of 10.
TMeshSettings Defaults() {
  TMeshSettings s;
  s.HalfSpacing = 5.0;
  s.StartXStep = 2.0 * 10.0 / 3.0;
  s.StartZStep = 1.0 * 10.0 / 10.0;
  return s;
}

TMeshModel Bounds() {
  TMeshModel m;
  m.XMin = 0.0;
  m.XMax = 100.0;
  m.ZMax = 50.0;
  return m;
}

int32_t Node(Tnodes& nodes, double x, double z, int32_t border = 0) {
  Tnode n;
  n.X = x;
  n.Depth = z;
  n.Border = border;
  nodes.push_back(n);
  return static_cast<int32_t>(nodes.size()) - 1;
}

// Start model 0..100 x 0..50 without relief.
void Frame(AllSpolygon& model, Tnodes& nodes) {
  nodes.clear();
  Node(nodes, 0, 0, 1);
  Node(nodes, 0, 50, 2);
  Node(nodes, 100, 50, 4);
  Node(nodes, 100, 0, 5);
  model.assign(1, SPolygon(1));
  model[0][0].Nodes = {0, 1, 2, 3, 0, 3, 2, 1};
}

// The start model with a relief line through (30, z30) and (70, z70), level with the
// frame's top at its ends, and its bounds.
TMeshModel ReliefFrame(AllSpolygon& model, Tnodes& nodes, double z30, double z70) {
  Frame(model, nodes);
  const int32_t r1 = Node(nodes, 70, z70, 6), r2 = Node(nodes, 30, z30, 6);
  model[0][0].Nodes = {0, 1, 2, 3, r1, r2, 0, r2, r1, 3, 2, 1};
  TMeshModel bounds = Bounds();
  bounds.HasRelief = true;
  bounds.Relief = {{-10, 0}, {30, z30}, {70, z70}, {110, 0}};
  return bounds;
}

Polygon Shape(const arofintM& list, double rho) {
  Polygon p;
  p.Nodes = list;
  p.Props[Polygons::PropResistivity] = rho;
  return p;
}

// The frame and one triangular body of 10 ohm m inside the bounds.
void FrameWithTriangle(AllSpolygon& model, Tnodes& nodes) {
  Frame(model, nodes);
  const int32_t a = Node(nodes, 20, 10), b = Node(nodes, 50, 10), d = Node(nodes, 20, 30);
  model.push_back({Shape({a, b, d}, 10.0)});
}

// An electrode on a film of host over a body takes shorter steps on the strong edges
// within its reach than the same electrode far from any body, except on a conductor
// the electrode nearly touches, whose edges keep the usual steps.
TEST(MeshStepLaw, FilmElectrodesShortenStrongEdgesButNotOfAConductorTheyTouch) {
  struct TCase {
    const char* Name;
    bool Conductor;
    double FilmSpacings;  // the electrode's gap to the nearest body, in spacings
    bool Shorter;
  };
  const TCase cases[] = {
      {"a resistive body under a film", false, 0.01, true},
      {"a conductor under a film", true, 0.01, true},
      {"a resistive body nearly touching", false, 1e-5, true},
      {"a conductor nearly touching", true, 1e-5, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    MeshStepLaw::TNearElectrode in;
    in.Contrast = 300.0;
    in.Conductor = c.Conductor;
    in.HalfSpacing = 0.5;
    in.Distance = 0.4;
    in.Gap = c.FilmSpacings;
    in.Factor = 0.2;
    MeshStepLaw::TNearElectrode far = in;
    far.BodyGap = std::numeric_limits<double>::infinity();
    in.BodyGap = c.FilmSpacings;
    const double film = MeshStepLaw::NearElectrodeStep(in), usual = MeshStepLaw::NearElectrodeStep(far);
    if (c.Shorter)
      EXPECT_LT(film, 0.8 * usual);
    else
      EXPECT_EQ(film, usual);
  }
}

// An electrode touching a body more polarizable than what lies across it halves the
// steps on the body's strong edges at every option; one a few thousandths of a spacing
// from such a body, or touching one of moderate contrast, takes the steps of the
// options divided by two at coarser options and keeps its own at finer ones.
TEST(MeshStepLaw, AnElectrodeTouchingAPolarizableBodyShortensItsStrongEdges) {
  struct TCase {
    const char* Name;
    double FilmSpacings;  // the electrode's gap to the nearest body, in spacings
    bool Unlike;          // the edge lies between unlike polarizabilities
    double Contrast;
    double Refinement;    // 1 at the default options, 0.5 divided by two
    double Ratio;         // of the step to that beside a body not more polarizable
  };
  const TCase cases[] = {
      {"a strong polarizable body nearly touching", 1e-5, true, 300.0, 1.0, 0.5},
      {"the same, options divided by four", 1e-5, true, 300.0, 0.25, 0.5},
      {"a moderate contrast nearly touching", 1e-5, true, 20.0, 1.0, 0.5},
      {"the same, options divided by 1.5", 1e-5, true, 20.0, 2.0 / 3.0, 0.75},
      {"the same, options divided by two", 1e-5, true, 20.0, 0.5, 1.0},
      {"a strong body two thousandths away", 2e-3, true, 300.0, 1.0, 0.5},
      {"the same, options divided by four", 2e-3, true, 300.0, 0.25, 1.0},
      {"the same under a film", 0.01, true, 300.0, 1.0, 1.0},
      {"an edge of like polarizabilities", 1e-5, false, 300.0, 1.0, 1.0},
      {"a mild contrast", 1e-5, true, 5.0, 1.0, 1.0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    MeshStepLaw::TNearElectrode in;
    in.Contrast = c.Contrast;
    in.UnlikePolarizabilities = c.Unlike;
    in.HalfSpacing = 0.5;
    in.Distance = 0.4;
    in.Gap = c.FilmSpacings;
    in.BodyGap = c.FilmSpacings;
    in.Factor = 0.2 * c.Refinement;
    in.Refinement = c.Refinement;
    MeshStepLaw::TNearElectrode other = in;
    in.OverPolarizable = true;
    EXPECT_DOUBLE_EQ(MeshStepLaw::NearElectrodeStep(in), c.Ratio * MeshStepLaw::NearElectrodeStep(other));
  }
}

// Under a relief line the ground's steps near an electrode are longer than a body
// edge's, except within a spacing of an electrode that stands within a fifth of a
// spacing of a body, where they are shorter.
TEST(MeshStepLaw, TheGroundBesideAnElectrodeNearABodyKeepsTheBodiesSteps) {
  struct TCase {
    const char* Name;
    double BodySpacings;  // the electrode's gap to the nearest body, in spacings
    double Distance;      // from the electrode, in spacings
    double Ratio;         // of the ground's step to that of an edge of no contrast
  };
  const double inf = std::numeric_limits<double>::infinity();
  const TCase cases[] = {
      {"no body near", inf, 0.4, 2.0},
      {"a body a third of a spacing away", 0.35, 0.4, 2.0},
      {"a body a tenth of a spacing away", 0.1, 0.4, 0.5},
      {"the same beyond a spacing", 0.1, 1.2, 2.0},
      {"a film of host over a body", 0.01, 0.4, 0.5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    MeshStepLaw::TNearElectrode in;
    in.HalfSpacing = 0.5;
    in.Distance = c.Distance;
    in.Gap = c.BodySpacings;
    in.BodyGap = c.BodySpacings;
    in.Factor = 0.2;
    in.UnderRelief = true;
    const MeshStepLaw::TNearElectrode edge = in;
    in.AlongGround = true;
    EXPECT_DOUBLE_EQ(MeshStepLaw::NearElectrodeStep(in), c.Ratio * MeshStepLaw::NearElectrodeStep(edge));
  }
}

TEST(SubdivideEdge, FollowsTheStepLaw) {
  const TMeshSettings s = Defaults();
  arofcomplexM points;
  // The horizontal step at depth d is the step law 0.2 d + 6.67, but at most
  // 1.5 * 0.2 * d, and never below half the start step (3.33).
  auto horizontal = [](double d) { return std::min(0.2 * d + 20.0 / 3.0, std::max(10.0 / 3.0, 0.3 * d)); };
  // The flat surface carries no integrals: equal parts of about the start step.
  ComputationMesh::SubdivideEdge(Bounds(), s, points, 0, 0, 20, 0);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(points[0].x, 20.0 / 3.0, 1e-12);
  EXPECT_NEAR(points[1].x, 40.0 / 3.0, 1e-12);
  // Constant depth 15: parts of about 4.5 (the depth share), not 9.67.
  ComputationMesh::SubdivideEdge(Bounds(), s, points, 0, 15, 90, 15);
  EXPECT_EQ(points.size(), static_cast<size_t>(std::nearbyint(90.0 / horizontal(15.0))) - 1);
  // Constant depth 50: parts of about 15 (the share of the depth, below 16.67).
  ComputationMesh::SubdivideEdge(Bounds(), s, points, 0, 50, 100, 50);
  EXPECT_EQ(points.size(), 6u);
  // Constant depth 80: the step law itself, 0.2 * 80 + 6.67 = 22.67.
  ComputationMesh::SubdivideEdge(Bounds(), s, points, 0, 80, 100, 80);
  EXPECT_EQ(points.size(), static_cast<size_t>(std::nearbyint(100.0 / (0.2 * 80 + 20.0 / 3.0))) - 1);
  // Vertical edge: half the step law, (1 + 0.2 d) / 2, growing with depth, no sliver.
  ComputationMesh::SubdivideEdge(Bounds(), s, points, 10, 0, 10, 20);
  ASSERT_GE(points.size(), 3u);
  double depth = 0.0;
  for (const complexM& p : points) {
    EXPECT_NEAR(p.z - depth, 0.5 * (1.0 + 0.2 * depth), 1e-9);
    EXPECT_EQ(p.x, 10.0);
    depth = p.z;
  }
  EXPECT_GT(20.0 - depth, 0.3 * 0.5 * (1.0 + 0.2 * depth));
  // The same edge given from its deep end: the same points, reversed.
  arofcomplexM reversed;
  ComputationMesh::SubdivideEdge(Bounds(), s, reversed, 10, 20, 10, 0);
  ASSERT_EQ(reversed.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(reversed[i], points[points.size() - 1 - i]);
}

TEST(BuildComputationMesh, SplitsAtTheBoundsMovesTheFrameAndGradesOuterEdges) {
  AllSpolygon model;
  Tnodes nodes;
  Frame(model, nodes);
  // A body-0 layer along the top from the left to the right side, 10 deep.
  const int32_t l = Node(nodes, 0, 10, 1), r = Node(nodes, 100, 10, 5);
  model[0][0].Nodes = {0, l, 1, 2, r, 3, 0, 3, 2, 1};
  model[0].push_back(Shape({0, 3, r, l}, 30.0));
  // A block of its own body sharing nothing.
  const int32_t b0 = Node(nodes, 40, 20), b1 = Node(nodes, 60, 20), b2 = Node(nodes, 60, 30), b3 = Node(nodes, 40, 30);
  model.push_back({Shape({b0, b1, b2, b3}, 5.0)});
  const Tnodes before = nodes;
  double offset = 0.0;
  ComputationMesh::TMeshRefusal refusal;
  ASSERT_TRUE(ComputationMesh::BuildComputationMesh(Bounds(), Defaults(), model, nodes, offset, refusal));
  EXPECT_EQ(offset, 2187.0 * 5.0);
  // Input nodes keep their indices; border nodes move outward by their codes.
  EXPECT_EQ(nodes[0].X, -offset);
  EXPECT_EQ(nodes[1].X, -offset);
  EXPECT_EQ(nodes[1].Depth, 50.0 + offset);
  EXPECT_EQ(nodes[2].X, 100.0 + offset);
  EXPECT_EQ(nodes[3].X, 100.0 + offset);
  EXPECT_EQ(nodes[3].Depth, 0.0);
  EXPECT_EQ(nodes[b0].X, 40.0);
  EXPECT_EQ(nodes[1].SavedDepth, 50.0);
  // Bodies, polygons and properties unchanged in number and order.
  ASSERT_EQ(model.size(), 2u);
  ASSERT_EQ(model[0].size(), 2u);
  EXPECT_EQ(model[1][0].Props[Polygons::PropResistivity].AsDouble(), 5.0);
  // Without relief the frame takes no part.
  EXPECT_EQ(model[0][0].Nodes, (arofintM{0, l, 1, 2, r, 3, 0, 3, 2, 1}));
  // The layer's top runs from the moved corner through points graded from the bound
  // outward: the first step is the step at the bound (half the start step at depth
  // 0, at most h), each next one 1.5 times longer, the last no farther than 729 h.
  const arofintM& top = model[0][1].Nodes;
  EXPECT_EQ(top[0], 0);
  arofdoubleM expected;
  for (double step = std::min(10.0 / 3.0, 5.0), t = step; t <= 729 * 5.0; step *= 1.5, t += step)
    expected.insert(expected.begin(), -t);
  expected.push_back(0.0);  // the copy on the bound
  ASSERT_GT(top.size(), expected.size() + 2);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(nodes[top[i + 1]].X, expected[i], 1e-9) << i;
    EXPECT_EQ(nodes[top[i + 1]].Depth, 0.0);
  }
  // Inner top edge on the flat surface: equal parts of about 6.67.
  const size_t k = expected.size() + 1;
  EXPECT_NEAR(nodes[top[k + 1]].X - nodes[top[k]].X, 100.0 / 15.0, 1e-9);
  // The block is refined on every edge and keeps its orientation.
  const arofintM& block = model[1][0].Nodes;
  EXPECT_GT(block.size(), 4u);
  EXPECT_EQ(block[0], b0);
  EXPECT_GT(nodes[block[1]].X, 40.0);
  EXPECT_EQ(nodes[block[1]].Depth, 20.0);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(nodes[i].Border, before[i].Border);
}

TEST(BuildComputationMesh, SharedEdgesGetTheSameNodesInEachDirection) {
  AllSpolygon model;
  Tnodes nodes;
  Frame(model, nodes);
  const int32_t a = Node(nodes, 20, 10), b = Node(nodes, 50, 10), c = Node(nodes, 50, 30), d = Node(nodes, 20, 30);
  const int32_t e = Node(nodes, 80, 10), f = Node(nodes, 80, 30);
  model[0].push_back(Shape({a, b, c, d}, 10.0));  // shares b-c with the next, run b -> c
  model[0].push_back(Shape({b, e, f, c}, 20.0));  // runs c -> b (closing edge)
  double offset = 0.0;
  ComputationMesh::TMeshRefusal refusal;
  ASSERT_TRUE(ComputationMesh::BuildComputationMesh(Bounds(), Defaults(), model, nodes, offset, refusal));
  auto between = [](const arofintM& list, int32_t from, int32_t to) {
    arofintM run;
    const size_t n = list.size();
    size_t i = 0;
    while (list[i] != from) ++i;
    for (size_t k = 1; list[(i + k) % n] != to; ++k) run.push_back(list[(i + k) % n]);
    return run;
  };
  const arofintM forward = between(model[0][1].Nodes, b, c);
  arofintM backward = between(model[0][2].Nodes, c, b);
  ASSERT_FALSE(forward.empty());
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(forward, backward);
  for (size_t i = 1; i < forward.size(); ++i) EXPECT_GT(nodes[forward[i]].Depth, nodes[forward[i - 1]].Depth);
}

TEST(BuildComputationMesh, ReliefFrameBecomesTheSurfaceLine) {
  AllSpolygon model;
  Tnodes nodes;
  const TMeshModel bounds = ReliefFrame(model, nodes, 1, 2);
  double offset = 0.0;
  ComputationMesh::TMeshRefusal refusal;
  ASSERT_TRUE(ComputationMesh::BuildComputationMesh(bounds, Defaults(), model, nodes, offset, refusal));
  const arofintM& line = model[0][0].Nodes;
  EXPECT_EQ(line.front(), 3);
  EXPECT_EQ(line.back(), 0);
  // Runs toward smaller x, refined between the relief nodes.
  for (size_t i = 1; i < line.size(); ++i) EXPECT_LT(nodes[line[i]].X, nodes[line[i - 1]].X);
  EXPECT_GT(line.size(), 20u);
}

// A body a millimetre under a relief line: a node of either line sees the other
// through a kernel a millimetre wide, so it must find a node of the other line at its
// foot rather than the straight course between two. Each node of the ground above the
// body's top has one there, and each node of the top one on the ground.
TEST(BuildComputationMesh, ABodyJustUnderTheReliefLineHasItsNodesBeneathTheLines) {
  AllSpolygon model;
  Tnodes nodes;
  const TMeshModel bounds = ReliefFrame(model, nodes, 0, 0);
  const int32_t a = Node(nodes, 21.3, 0.001), b = Node(nodes, 77.1, 0.001), c = Node(nodes, 77.1, 5), d = Node(nodes, 21.3, 5);
  model.push_back({Shape({a, b, c, d}, 10.0)});
  TMeshSettings settings = Defaults();
  double offset = 0.0;
  ComputationMesh::TMeshRefusal refusal;
  ASSERT_TRUE(ComputationMesh::BuildComputationMesh(bounds, settings, model, nodes, offset, refusal));
  std::vector<double> ground, top;
  for (int32_t n : model[0][0].Nodes)
    if (nodes[n].X > 22 && nodes[n].X < 76) ground.push_back(nodes[n].X);
  for (int32_t n : model[1][0].Nodes)
    if (nodes[n].Depth < 0.01 && nodes[n].X > 22 && nodes[n].X < 76) top.push_back(nodes[n].X);
  ASSERT_GT(ground.size(), 10u);
  ASSERT_GT(top.size(), 10u);
  // A node whose foot falls within a twentieth of an element of a node there keeps
  // that one as its partner.
  auto partnered = [](const std::vector<double>& from, std::vector<double> to) {
    std::sort(to.begin(), to.end());
    for (double x : from) {
      const auto at = std::lower_bound(to.begin(), to.end(), x);
      const double element = (at != to.end() && at != to.begin()) ? *at - *(at - 1) : 1.0;
      double nearest = HUGE_VAL;
      if (at != to.end()) nearest = *at - x;
      if (at != to.begin()) nearest = std::min(nearest, x - *(at - 1));
      if (nearest > 0.05 * element + 1e-9) return false;
    }
    return true;
  };
  EXPECT_TRUE(partnered(ground, top));
  EXPECT_TRUE(partnered(top, ground));
}

// The steps beside an electrode follow its gap to a body, and the corners of a body
// ten times as conductive as the host beside it are graded toward, with the dividing
// factor. Factors of 0, which the options allow, have no distance law: the steps
// keep the electrode's shortest step near it and the start step elsewhere, where the
// gap's and the corners' floors along every edge made more nodes than a mesh may have.
TEST(BuildComputationMesh, ElectrodesAndStrongCornersWithoutAFactorKeepTheirSteps) {
  auto nodesOf = [](double factor, double host) {
    AllSpolygon model;
    Tnodes nodes;
    FrameWithTriangle(model, nodes);
    TMeshSettings settings = Defaults();
    settings.FactorX = settings.FactorZ = factor;
    settings.Electrodes = {{20.0, 2.0}};
    settings.HostResistivity = host;
    double offset = 0.0;
    ComputationMesh::TMeshRefusal refusal;
    EXPECT_TRUE(ComputationMesh::BuildComputationMesh(Bounds(), settings, model, nodes, offset, refusal));
    return nodes.size();
  };
  EXPECT_EQ(nodesOf(0.0, 100.0), nodesOf(0.0, 0.0));
  EXPECT_LT(nodesOf(0.0, 100.0), 5000u);
  // With the default factor the corner beside the electrode is graded toward.
  EXPECT_GT(nodesOf(0.2, 100.0), nodesOf(0.2, 0.0));
}

// Toward a resistive corner in a film of host under the ground the default options'
// steps stop where those of the options divided by two do, and the options divided by
// four go on to half of that; toward a corner deeper down each division halves them.
TEST(BuildComputationMesh, TheDefaultStepsTowardACornerInAFilmStopWhereTheHalvedOnesDo) {
  auto shortestAt = [](double depth, double divide) {
    AllSpolygon model;
    Tnodes nodes;
    Frame(model, nodes);
    const int32_t apex = Node(nodes, 30, depth), b = Node(nodes, 40, depth + 8), c = Node(nodes, 20, depth + 8);
    model.push_back({Shape({apex, b, c}, 10000.0)});
    TMeshSettings settings = Defaults();
    settings.StartXStep /= divide;
    settings.StartZStep /= divide;
    settings.FactorX = settings.FactorZ = 0.2 / divide;
    settings.HostResistivity = 100.0;
    settings.Electrodes = {{25.0, 0.0}, {35.0, 0.0}};
    double offset = 0.0;
    ComputationMesh::TMeshRefusal refusal;
    EXPECT_TRUE(ComputationMesh::BuildComputationMesh(Bounds(), settings, model, nodes, offset, refusal));
    double shortest = std::numeric_limits<double>::infinity();
    for (const Tnode& n : nodes) {
      const double d = std::hypot(n.X - 30.0, n.Depth - depth);
      if (d > 1e-12) shortest = std::min(shortest, d);
    }
    return shortest;
  };
  for (double depth : {1e-4, 1e-2}) {
    SCOPED_TRACE(depth);
    const double standard = shortestAt(depth, 1.0), half = shortestAt(depth, 2.0), quarter = shortestAt(depth, 4.0);
    EXPECT_NEAR(standard / half, 1.0, 0.05);
    EXPECT_NEAR(half / quarter, 2.0, 0.1);
  }
  const double standard = shortestAt(1.0, 1.0), half = shortestAt(1.0, 2.0);
  EXPECT_NEAR(standard / half, 2.0, 0.1);
}

// The options a run halves: the default ones and coarser ones exactly, finer ones up
// to those divided by two; those divided by two and finer stay as they are.
TEST(BuildComputationMesh, TheOptionsARunHalvesForASmallModel) {
  const struct {
    double Divide;   // the options are the default ones divided by this
    double Share;    // what the run multiplies them by (0: it keeps them)
  } cases[] = {{0.5, 0.5}, {1.0, 0.5}, {1.5, 0.75}, {1.9, 0.95}, {2.0, 0.0}, {4.0, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Divide);
    TMeshSettings settings = Defaults();
    settings.FactorX = settings.FactorZ = 0.2 / c.Divide;
    settings.StartXStep /= c.Divide;
    settings.StartZStep /= c.Divide;
    const std::optional<TMeshSettings> halved = ComputationMesh::HalvedSettings(settings);
    ASSERT_EQ(halved.has_value(), c.Share > 0.0);
    if (!halved) continue;
    EXPECT_DOUBLE_EQ(halved->FactorX, settings.FactorX * c.Share);
    EXPECT_DOUBLE_EQ(halved->FactorZ, settings.FactorZ * c.Share);
    EXPECT_DOUBLE_EQ(halved->StartXStep, settings.StartXStep * c.Share);
    EXPECT_DOUBLE_EQ(halved->StartZStep, settings.StartZStep * c.Share);
    EXPECT_EQ(halved->HalfSpacing, settings.HalfSpacing);
  }
}

// A run computes a model whose mesh of the options halved is small on that mesh, and
// any other on the mesh of its own options: one to eight blocks just under a line of
// electrodes give small meshes (90 and 1 332 nodes halved), 24 a large one (2 068 of
// its own), and twelve lie between, their own mesh small (1 036) and the halved not.
TEST(BuildComputationMesh, ARunMeshesASmallModelWithItsOptionsHalved) {
  // The default options of a line of electrodes `spacing` apart, divided by `divide`.
  int32_t blocks = 0;
  auto optionsOf = [](double spacing, double divide) {
    TMeshSettings settings;
    settings.HalfSpacing = spacing / 2.0;
    settings.FactorX = settings.FactorZ = 0.2 / divide;
    settings.StartXStep = 2.0 * spacing / 3.0 / divide;
    settings.StartZStep = spacing / 10.0 / divide;
    settings.HostResistivity = 100.0;
    for (double x = 10.0; x <= 90.0; x += spacing) settings.Electrodes.push_back({x, 0.0});
    return settings;
  };
  auto meshOf = [&blocks](const TMeshSettings& options) {
    AllSpolygon model;
    Tnodes nodes;
    Frame(model, nodes);
    for (int32_t k = 0; k < blocks; ++k) {
      const double x = 10.0 + 80.0 * k / blocks;
      const int32_t a = Node(nodes, x, 0.5), b = Node(nodes, x + 1.0, 0.5), c = Node(nodes, x + 1.0, 2.0),
                    d = Node(nodes, x, 2.0);
      model.push_back({Shape({a, b, c, d}, 10.0)});
    }
    double offset = 0.0;
    ComputationMesh::TMeshRefusal refusal;
    EXPECT_TRUE(ComputationMesh::BuildComputationMesh(Bounds(), options, model, nodes, offset, refusal));
    return nodes;
  };
  bool small = false, large = false, between = false;
  for (int32_t count : {1, 8, 12, 24}) {
    SCOPED_TRACE(count);
    blocks = count;
    const TMeshSettings options = optionsOf(2.0, 1.0), halvedOptions = optionsOf(2.0, 2.0);
    const size_t own = meshOf(options).size(), half = meshOf(halvedOptions).size();
    int32_t builds = 0;
    Tnodes built;
    const std::optional<TMeshSettings> used =
        ComputationMesh::BuildRunMesh(options, [&](const TMeshSettings& o) -> std::optional<size_t> {
          ++builds;
          built = meshOf(o);
          return built.size();
        });
    ASSERT_TRUE(used.has_value());
    const bool halved = half < ComputationMesh::SmallMeshNodes;
    EXPECT_DOUBLE_EQ(used->StartZStep, halved ? halvedOptions.StartZStep : options.StartZStep);
    EXPECT_EQ(built.size(), halved ? half : own);
    // The halved mesh is built only after a small mesh of the options' own, and the own
    // built again after a halved one that is not small.
    EXPECT_EQ(builds, own >= ComputationMesh::SmallMeshNodes ? 1 : halved ? 2 : 3);
    small = small || halved;
    large = large || own >= ComputationMesh::SmallMeshNodes;
    between = between || (!halved && own < ComputationMesh::SmallMeshNodes);
  }
  EXPECT_TRUE(small && large && between) << "the lines no longer span the three kinds";
  // A model the options' own mesh refuses is refused, without a halved mesh built.
  int32_t builds = 0;
  EXPECT_FALSE(ComputationMesh::BuildRunMesh(Defaults(), [&](const TMeshSettings&) -> std::optional<size_t> {
                 ++builds;
                 return std::nullopt;
               }).has_value());
  EXPECT_EQ(builds, 1);
}

// An electrode a few millimetres deep is meshed as the solver takes it: buried (its
// steps a share of the distance on every side, its gap to the body beneath divided)
// when the solver computes it as buried, on the ground when it stands there. Judged
// by its depth alone the mesh took such an electrode for one on the ground while the
// solver placed its source beneath the ground.
TEST(BuildComputationMesh, AnElectrodeMillimetresDeepIsMeshedAsTheSolverTakesIt) {
  auto nodesOf = [](double depth, bool buried) {
    AllSpolygon model;
    Tnodes nodes;
    Frame(model, nodes);
    const int32_t a = Node(nodes, 20, depth + 0.002), b = Node(nodes, 50, depth + 0.002), c = Node(nodes, 50, 10),
                  d = Node(nodes, 20, 10);
    model.push_back({Shape({a, b, c, d}, 10.0)});
    TMeshSettings settings = Defaults();
    settings.FactorX = settings.FactorZ = 0.2;
    settings.HostResistivity = 100.0;
    settings.Electrodes = {{25.0, depth}, {35.0, depth}};
    settings.ElectrodeBuried = {static_cast<uint8_t>(buried), static_cast<uint8_t>(buried)};
    double offset = 0.0;
    ComputationMesh::TMeshRefusal refusal;
    EXPECT_TRUE(ComputationMesh::BuildComputationMesh(Bounds(), settings, model, nodes, offset, refusal));
    return nodes.size();
  };
  for (double depth : {0.001, 0.005, 0.05}) {
    SCOPED_TRACE(depth);
    EXPECT_GT(nodesOf(depth, true), nodesOf(depth, false) + 20);
  }
}

// An edge beyond the electrodes' reach shorter than a step of its depth (a body's end
// face) is one element at a contrast under twenty and two parts from twenty on, for
// a conductor and a resistor alike.
TEST(BuildComputationMesh, AnEdgeOfStrongContrastTakesTwoStepsAtLeast) {
  auto partsOfFace = [](double rho) {
    AllSpolygon model;
    Tnodes nodes;
    Frame(model, nodes);
    const int32_t a = Node(nodes, 75, 20), b = Node(nodes, 90, 20), c = Node(nodes, 90, 22), d = Node(nodes, 75, 22);
    model.push_back({Shape({a, b, c, d}, rho)});
    TMeshSettings settings = Defaults();
    settings.FactorX = settings.FactorZ = 0.2;
    settings.HostResistivity = 100.0;
    settings.Electrodes = {{20.0, 0.0}, {30.0, 0.0}};
    double offset = 0.0;
    ComputationMesh::TMeshRefusal refusal;
    EXPECT_TRUE(ComputationMesh::BuildComputationMesh(Bounds(), settings, model, nodes, offset, refusal));
    size_t inside = 0;
    for (const Tnode& n : nodes)
      if (n.X == 90.0 && n.Depth > 20.0 && n.Depth < 22.0) ++inside;
    return inside + 1;
  };
  const struct {
    double Rho;
    size_t Parts;
  } cases[] = {{100.0 / 15.0, 1}, {1500.0, 1}, {100.0 / 35.0, 2}, {3500.0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Rho);
    EXPECT_EQ(partsOfFace(c.Rho), c.Parts);
  }
}

TEST(BuildGravMagMesh, SplitsAndMovesByTheGivenOffsetWithoutRefining) {
  for (double offset : {0.0, 100.0}) {
    SCOPED_TRACE(offset);
    AllSpolygon model;
    Tnodes nodes;
    Frame(model, nodes);
    const int32_t l = Node(nodes, 0, 10, 1), r = Node(nodes, 100, 10, 5);
    model[0][0].Nodes = {0, l, 1, 2, r, 3, 0, 3, 2, 1};
    model[0].push_back(Shape({0, 3, r, l}, 30.0));
    ComputationMesh::TMeshRefusal refusal;
    ASSERT_TRUE(ComputationMesh::BuildGravMagMesh(Bounds(), offset, model, nodes, refusal));
    // Top and bottom edges of the layer are split once at each side: 4 copies.
    ASSERT_EQ(model[0][1].Nodes.size(), 8u);
    ASSERT_EQ(nodes.size(), 10u);
    EXPECT_EQ(nodes[0].X, -offset);
    EXPECT_EQ(nodes[r].X, 100.0 + offset);
    for (size_t i = 6; i < 10; ++i) EXPECT_TRUE(nodes[i].X == 0.0 || nodes[i].X == 100.0);
  }
}

TEST(BuildComputationMesh, RefusesSettingsThatGiveNoSteps) {
  using TReason = ComputationMesh::TMeshRefusal::TReason;
  struct TCase {
    const char* name;
    void (*spoil)(TMeshSettings&);
    TReason reason;
    double value;    // the bad value the refusal names
    int64_t count;   // the node limit the refusal names
  };
  const double nan = std::nan("");
  const TCase cases[] = {
      {"start x 0", [](TMeshSettings& s) { s.StartXStep = 0.0; }, TReason::StartXStep, 0.0, 0},
      {"start z negative", [](TMeshSettings& s) { s.StartZStep = -1.0; }, TReason::StartZStep, -1.0, 0},
      {"factor x negative", [](TMeshSettings& s) { s.FactorX = -0.125; }, TReason::FactorX, -0.125, 0},
      {"factor z NaN", [](TMeshSettings& s) { s.FactorZ = std::nan(""); }, TReason::FactorZ, nan, 0},
      {"spacing 0", [](TMeshSettings& s) { s.HalfSpacing = -1e-7; }, TReason::HalfSpacing, -1e-7, 0},
      {"steps far too small", [](TMeshSettings& s) { s.StartXStep = 1e-9; s.StartZStep = 1e-9; s.FactorX = 0.0; s.FactorZ = 0.0; },
       TReason::TooManyNodes, 0.0, 2000000},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    AllSpolygon model;
    Tnodes nodes;
    FrameWithTriangle(model, nodes);
    const Tnodes before = nodes;
    TMeshSettings s = Defaults();
    c.spoil(s);
    double offset = -1.0;
    ComputationMesh::TMeshRefusal refusal{TReason::NoFrame, 12345.0, -1};
    EXPECT_FALSE(ComputationMesh::BuildComputationMesh(Bounds(), s, model, nodes, offset, refusal));
    EXPECT_EQ(refusal.Reason, c.reason);
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(refusal.Value));
    } else if (c.reason != TReason::TooManyNodes) {
      EXPECT_EQ(refusal.Value, c.value);
    }
    if (c.reason == TReason::TooManyNodes) {
      EXPECT_EQ(refusal.Count, c.count);
    }
    EXPECT_EQ(nodes.size(), before.size());
    EXPECT_EQ(model[1][0].Nodes.size(), 3u);
    EXPECT_EQ(offset, -1.0);
  }
}

TEST(BuildComputationMesh, RefusesModelsItCannotMesh) {
  using TReason = ComputationMesh::TMeshRefusal::TReason;
  struct TCase {
    const char* name;
    void (*spoil)(TMeshModel&, AllSpolygon&);
    TReason reason;
    int64_t count;  // the node index the refusal names
  };
  const TCase cases[] = {
      {"bounds reversed", [](TMeshModel& m, AllSpolygon&) { std::swap(m.XMin, m.XMax); }, TReason::BoundsInvalid, 0},
      {"bottom not finite", [](TMeshModel& m, AllSpolygon&) { m.ZMax = std::nan(""); }, TReason::BoundsInvalid, 0},
      {"no frame", [](TMeshModel&, AllSpolygon& p) { p.clear(); }, TReason::NoFrame, 0},
      {"node past the end", [](TMeshModel&, AllSpolygon& p) { p[1][0].Nodes[1] = 77; }, TReason::MissingNode, 77},
      {"negative node", [](TMeshModel&, AllSpolygon& p) { p[1][0].Nodes[2] = -3; }, TReason::MissingNode, -3},
      {"relief, frame empty", [](TMeshModel& m, AllSpolygon& p) { m.HasRelief = true; p[0][0].Nodes.clear(); },
       TReason::FrameEmpty, 0},
      {"relief, frame without its top-right corner",
       [](TMeshModel& m, AllSpolygon& p) { m.HasRelief = true; p[0][0].Nodes = {0, 1, 2, 0}; }, TReason::FrameNotClosed, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    AllSpolygon model;
    Tnodes nodes;
    FrameWithTriangle(model, nodes);
    TMeshModel bounds = Bounds();
    if (c.reason == TReason::FrameEmpty || c.reason == TReason::FrameNotClosed) {
      bounds.Relief = {{0, 0}, {50, 0}, {100, 0}};
    }
    c.spoil(bounds, model);
    for (bool gravMag : {false, true}) {
      SCOPED_TRACE(gravMag ? "gravity and magnetics" : "resistivity");
      AllSpolygon copy = Polygons::CopyAllSpolygon(model);
      Tnodes copyNodes = nodes;
      ComputationMesh::TMeshRefusal refusal{TReason::TooManyNodes, 0.0, 12345};
      double offset = -1.0;
      EXPECT_FALSE(gravMag ? ComputationMesh::BuildGravMagMesh(bounds, 100.0, copy, copyNodes, refusal)
                           : ComputationMesh::BuildComputationMesh(bounds, Defaults(), copy, copyNodes, offset, refusal));
      EXPECT_EQ(refusal.Reason, c.reason);
      if (c.reason == TReason::MissingNode) {
        EXPECT_EQ(refusal.Count, c.count);
      }
      EXPECT_EQ(copyNodes.size(), nodes.size());
    }
  }
}

}  // namespace

}  // namespace test_mesh_computation

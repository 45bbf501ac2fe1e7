/*
 * Builds contour meshes from known point sets with Contouring::AddNode, triangulates them and
 * checks the result by independent geometry instead of stored output. MeshOf turns points into a
 * mesh and Points turns it back. ExpectValidMesh then tests links and coverage against HullArea,
 * and ExpectDelaunay tests the empty-circle rule. Node and triangle numbers start at 1, so node k
 * is found at index k - 1 in the point vectors. Later tests cover degenerate input, new values on
 * an old mesh, labels, levels and the circle test itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "views/Contouring.h"

namespace test_contouring {

namespace {

struct P {
  double x, y;
};

// Twice the signed area of the triangle o, a, b, positive when the turn is counterclockwise with y
// upwards. For (0,0), (10,0), (5,4) it is 10 * 4 - 0 * 5 = 40, so the area is 20.
double Cross(const P& o, const P& a, const P& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Builds the convex hull as a lower and an upper chain over the sorted points, then applies the
// shoelace formula. The points come by value, so sorting leaves the caller's node order alone. At
// least one point is required, because the second loop starts from size() - 1.
double HullArea(std::vector<P> pts) {
  std::sort(pts.begin(), pts.end(), [](const P& a, const P& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<P> h(2 * pts.size());
  size_t k = 0;
  // Lower chain, left to right. Popping on a zero cross product as well as on a negative one drops
  // points in the middle of a straight edge.
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // The upper chain runs back from the last but one point, since the last is already in h. The
  // limit t keeps the pops from eating into the finished lower chain.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
    h[k++] = pts[i - 1];
  }
  double area = 0.0;
  // The upper chain ends on the starting point again, so the ring is closed and needs no
  // wrap-around term. For (0,0), (10,0), (5,4) the terms are 0, 40 and 0, giving 20.
  for (size_t i = 0; i + 1 < k; ++i) area += h[i].x * h[i + 1].y - h[i + 1].x * h[i].y;
  return std::fabs(area) / 2.0;
}

// Gives each node the value x + y, so that a test can work out the data range from the
// coordinates. The last argument of AddNode is false here; the outline test passes true instead.
TContourMesh MeshOf(const std::vector<P>& pts) {
  TContourMesh mesh;
  mesh.PictureWidth = 1000;
  mesh.PictureHeight = 500;
  for (const P& p : pts) Contouring::AddNode(mesh, p.x, p.y, p.x + p.y, false);
  return mesh;
}

// Node 0 is skipped and NextNode is one past the last node, so NextNode - 1 points come back in
// node order.
std::vector<P> Points(const TContourMesh& mesh) {
  std::vector<P> pts;
  for (int32_t i = 1; i < mesh.NextNode; ++i) pts.push_back({mesh.Nodes[i].x, mesh.Nodes[i].y});
  return pts;
}

// Valid indices, one orientation, consistent neighbour links and border flags, and
// triangles that together cover the convex hull exactly.
void ExpectValidMesh(const TContourMesh& mesh) {
  const int32_t n = mesh.NextNode - 1;
  const std::vector<P> pts = Points(mesh);
  double area = 0.0;
  // Either orientation is accepted: the first triangle with a non-zero area sets the sign that the
  // others must share.
  int sign = 0;
  for (int32_t t = 1; t <= mesh.TriangleCount; ++t) {
    const dTriangle& d = mesh.Triangles[t];
    // These are ASSERTs because the numbers index pts just below. A failing ASSERT leaves this
    // helper alone; the calling test goes on.
    for (int e = 0; e < 3; ++e) {
      ASSERT_GE(d.v[e], 1);
      ASSERT_LE(d.v[e], n);
    }
    ASSERT_TRUE(d.v[0] != d.v[1] && d.v[1] != d.v[2] && d.v[0] != d.v[2]);
    const double a = Cross(pts[d.v[0] - 1], pts[d.v[1] - 1], pts[d.v[2] - 1]) / 2.0;
    // A triangle with all corners on one line has no orientation to compare and adds nothing to
    // the area.
    if (a != 0.0) {
      const int s = a > 0 ? 1 : -1;
      if (sign == 0) sign = s;
      EXPECT_EQ(s, sign) << "triangle " << t << " is turned over";
    }
    area += std::fabs(a);
    for (int e = 0; e < 3; ++e) {
      EXPECT_EQ(d.border[e], d.nbr[e] == 0 ? 1 : 0);
      if (d.nbr[e] == 0) {
        // An edge without a neighbour carries 255 in nedge, a value that cannot be mistaken for an
        // edge number 0..2.
        EXPECT_EQ(d.nedge[e], 255);
        continue;
      }
      ASSERT_LE(d.nbr[e], mesh.TriangleCount);
      const dTriangle& o = mesh.Triangles[d.nbr[e]];
      const int f = d.nedge[e];
      ASSERT_LT(f, 3);
      // Edge e runs from v[e] to v[(e + 1) % 3]. With equal orientation the neighbour passes the
      // same edge the other way: if e goes from node 1 to node 2, its edge f goes from 2 to 1. The
      // links must also point back at t and e.
      EXPECT_EQ(o.nbr[f], t);
      EXPECT_EQ(o.nedge[f], e);
      EXPECT_EQ(o.v[f], d.v[(e + 1) % 3]);
      EXPECT_EQ(o.v[(f + 1) % 3], d.v[e]);
    }
  }
  // A gap alone makes the sum too small and an overlap alone makes it too large. The tolerance is
  // relative, so it suits small and large sections alike.
  EXPECT_NEAR(area, HullArea(pts), 1e-9 * HullArea(pts));
}

// No node lies inside the circumcircle of a triangle, with y mapped onto the x range.
void ExpectDelaunay(const TContourMesh& mesh) {
  const std::vector<P> raw = Points(mesh);
  double xmin = raw[0].x, xmax = xmin, ymin = raw[0].y, ymax = ymin;
  for (const P& p : raw) {
    xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
    ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
  }
  std::vector<P> pts;
  // Stretches y to the same extent as x before measuring circles. With x over 0..1000 and y over
  // 0..30, y = 15 becomes 500. The points must differ in y, or the divisor is zero.
  for (const P& p : raw) pts.push_back({p.x, xmin + (xmax - xmin) * (p.y - ymin) / (ymax - ymin)});
  for (int32_t t = 1; t <= mesh.TriangleCount; ++t) {
    const dTriangle& d = mesh.Triangles[t];
    const P a = pts[d.v[0] - 1], b = pts[d.v[1] - 1], c = pts[d.v[2] - 1];
    // D is four times the signed area. Corners on one line give zero, and then there is no
    // circumcircle to test.
    const double D = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    if (D == 0.0) continue;
    const double ux = ((a.x * a.x + a.y * a.y) * (b.y - c.y) + (b.x * b.x + b.y * b.y) * (c.y - a.y) +
                       (c.x * c.x + c.y * c.y) * (a.y - b.y)) / D;
    const double uy = ((a.x * a.x + a.y * a.y) * (c.x - b.x) + (b.x * b.x + b.y * b.y) * (a.x - c.x) +
                       (c.x * c.x + c.y * c.y) * (b.x - a.x)) / D;
    const double r = std::hypot(a.x - ux, a.y - uy);
    // Every node is tested against every triangle, so the work grows with the square of the node
    // count; the test with 4500 nodes leaves this check out.
    for (size_t k = 0; k < pts.size(); ++k) {
      const int32_t node = static_cast<int32_t>(k) + 1;
      if (node == d.v[0] || node == d.v[1] || node == d.v[2]) continue;
      // The small slack lets nodes on the circle itself pass, which happens all over a regular
      // grid where four nodes share a circle.
      EXPECT_GE(std::hypot(pts[k].x - ux, pts[k].y - uy), r * (1 - 1e-9)) << "node " << node << " in triangle " << t;
    }
  }
}

std::vector<P> RandomPoints(size_t n, unsigned seed, double width, double depth) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> ux(0.0, width), uy(0.0, depth);
  std::vector<P> pts;
  // The braces fix the order of evaluation, so x is drawn before y and a seed gives the same
  // points on each run of one build.
  for (size_t i = 0; i < n; ++i) pts.push_back({ux(rng), uy(rng)});
  return pts;
}

// A dipole-dipole style pseudo-section: levels below a line of stations, each level
// shorter by one spacing at both ends, so that the flanks are straight.
std::vector<P> PseudoSection(int stations, int levels) {
  // With 40 stations and 8 levels, level 1 has stations 1..39 and level 8 has 8..32. A level
  // deeper than half the station count would add no points.
  std::vector<P> pts;
  for (int level = 1; level <= levels; ++level)
    for (int s = level; s <= stations - level; ++s) pts.push_back({5.0 * s, 2.5 * level});
  return pts;
}

// Sorting the corners makes the comparison blind to the order of triangles, to the starting corner
// and to orientation.
std::set<std::array<int32_t, 3>> TriangleSet(const TContourMesh& mesh) {
  std::set<std::array<int32_t, 3>> set;
  for (int32_t t = 1; t <= mesh.TriangleCount; ++t) {
    std::array<int32_t, 3> v{mesh.Triangles[t].v[0], mesh.Triangles[t].v[1], mesh.Triangles[t].v[2]};
    std::sort(v.begin(), v.end());
    set.insert(v);
  }
  return set;
}

TEST(ContourTriangulation, ThreeNodesMakeOneBorderTriangle) {
  TContourMesh mesh = MeshOf({{0, 0}, {10, 0}, {5, 4}});
  TSectionContours levels;
  Contouring::Triangulate(mesh, levels, true);
  ASSERT_EQ(mesh.TriangleCount, 1);
  for (int e = 0; e < 3; ++e) {
    EXPECT_EQ(mesh.Triangles[1].border[e], 1);
    EXPECT_EQ(mesh.Triangles[1].nbr[e], 0);
  }
  // The node values are x + y, that is 0, 10 and 9.
  EXPECT_EQ(levels.DataMin, 0.0);
  EXPECT_EQ(levels.DataMax, 10.0);
}

TEST(ContourTriangulation, KnownNodeSetsGiveDelaunayMeshesCoveringTheHull) {
  // In the last set (5,5) and (2,8) both lie on the square's diagonal x + y = 10, so nodes in line
  // with existing corners are covered too.
  const std::vector<std::vector<P>> sets = {
      RandomPoints(60, 1, 100.0, 100.0),
      RandomPoints(300, 2, 1000.0, 30.0),  // a long, shallow section
      PseudoSection(40, 8),
      {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {2, 8}},
  };
  for (size_t i = 0; i < sets.size(); ++i) {
    SCOPED_TRACE(i);
    TContourMesh mesh = MeshOf(sets[i]);
    TSectionContours levels;
    Contouring::Triangulate(mesh, levels, true);
    // ExpectDelaunay has nothing to reject in an empty mesh, so the count is checked first.
    ASSERT_GT(mesh.TriangleCount, 0);
    ExpectValidMesh(mesh);
    ExpectDelaunay(mesh);
  }
}

// The walking insertion must give the reference insertion's triangles (each with
// the same orientation) on scattered sets; on regular grids (many nodes on one
// circle) either diagonal is Delaunay, so there the mesh need only be valid,
// Delaunay and the same each time.
TEST(ContourTriangulation, WalkingInsertionGivesTheScanningInsertionsTriangles) {
  // Rotates the smallest node to the front but keeps the cyclic order, so orientation still
  // counts: (7,2,5) becomes (2,5,7), while (7,5,2) becomes (2,7,5). The count is passed in because
  // Delaunay returns it.
  auto oriented = [](const TContourMesh& mesh, int32_t count) {
    std::set<std::array<int32_t, 3>> set;
    for (int32_t t = 1; t <= count; ++t) {
      std::array<int32_t, 3> v{mesh.Triangles[t].v[0], mesh.Triangles[t].v[1], mesh.Triangles[t].v[2]};
      std::rotate(v.begin(), std::min_element(v.begin(), v.end()), v.end());
      set.insert(v);
    }
    return set;
  };
  const std::vector<std::vector<P>> scattered = {
      RandomPoints(3, 5, 10.0, 10.0),     RandomPoints(50, 6, 100.0, 100.0),
      RandomPoints(700, 7, 2000.0, 40.0), RandomPoints(400, 8, 10.0, 300.0),
  };
  for (size_t i = 0; i < scattered.size(); ++i) {
    SCOPED_TRACE(i);
    // Two meshes with equal nodes, as each insertion writes its triangles into the mesh it is
    // given.
    TContourMesh walk = MeshOf(scattered[i]), scan = MeshOf(scattered[i]);
    TSectionContours levels;
    const int32_t n = walk.NextNode - 1;
    const int32_t a = Contouring::Delaunay(walk, levels, n, true);
    // The fifth argument selects the scanning insertion; the call above leaves it at its default.
    const int32_t b = Contouring::Delaunay(scan, levels, n, true, true);
    ASSERT_EQ(a, b);
    EXPECT_EQ(oriented(walk, a), oriented(scan, b));
  }
  for (const std::vector<P>& grid : {PseudoSection(120, 12), PseudoSection(9, 4)}) {
    TContourMesh mesh = MeshOf(grid);
    TSectionContours levels;
    Contouring::Triangulate(mesh, levels, true);
    ExpectValidMesh(mesh);
    ExpectDelaunay(mesh);
    TContourMesh again = MeshOf(grid);
    Contouring::Triangulate(again, levels, true);
    EXPECT_EQ(TriangleSet(mesh), TriangleSet(again));
  }
}

TEST(ContourTriangulation, MoreThanFourThousandNodesAreAllTriangulated) {
  TContourMesh mesh = MeshOf(RandomPoints(4500, 3, 2000.0, 200.0));
  TSectionContours levels;
  Contouring::Triangulate(mesh, levels, true);
  EXPECT_EQ(mesh.NextNode, 4501);
  ExpectValidMesh(mesh);
  // A skipped inner node would not change the covered area, so ExpectValidMesh could still pass.
  // Collecting the corners shows that all 4500 nodes are in use.
  std::set<int32_t> used;
  for (int32_t t = 1; t <= mesh.TriangleCount; ++t)
    for (int e = 0; e < 3; ++e) used.insert(mesh.Triangles[t].v[e]);
  EXPECT_EQ(used.size(), 4500u);
}

TEST(ContourTriangulation, ScalingDepthsLeavesTheMeshUnchanged) {
  const std::vector<P> pts = RandomPoints(120, 4, 500.0, 40.0);
  std::vector<P> deeper = pts;
  // A common factor on y cancels when depths are mapped onto the x range, so the same node triples
  // must come out.
  for (P& p : deeper) p.y *= 7.5;
  TContourMesh a = MeshOf(pts), b = MeshOf(deeper);
  TSectionContours levels;
  Contouring::Triangulate(a, levels, true);
  Contouring::Triangulate(b, levels, true);
  EXPECT_EQ(TriangleSet(a), TriangleSet(b));
}

TEST(ContourTriangulation, NodesAllOnTheOutlineFormNoTriangle) {
  TContourMesh mesh;
  // Adds the nodes directly because MeshOf passes false for the outline flag, and this case needs
  // it true.
  for (const P& p : RandomPoints(20, 5, 10, 10)) Contouring::AddNode(mesh, p.x, p.y, 1.0, true);
  TSectionContours levels;
  Contouring::Triangulate(mesh, levels, true);
  EXPECT_EQ(mesh.TriangleCount, 0);
}

TEST(ContourTriangulation, NodesOnOneLineGetAWidenedFiniteExtent) {
  const std::vector<std::vector<P>> lines = {
      {{0, 5}, {10, 5}, {20, 5}, {30, 5}},  // a single-level survey
      {{7, 0}, {7, 2}, {7, 4}},
      {{3, 3}, {3, 3}, {3, 3}},
  };
  // No triangle count is demanded for these sets. What must hold is a plot range of non-zero
  // width, finite scales and, if there are triangles, valid corners.
  for (const auto& line : lines) {
    TContourMesh mesh = MeshOf(line);
    TSectionContours levels;
    Contouring::Triangulate(mesh, levels, true);
    EXPECT_LT(mesh.PlotXMin, mesh.PlotXMax);
    EXPECT_LT(mesh.PlotYMin, mesh.PlotYMax);
    EXPECT_TRUE(std::isfinite(mesh.XScale) && std::isfinite(mesh.YScale));
    for (int32_t t = 1; t <= mesh.TriangleCount; ++t)
      for (int e = 0; e < 3; ++e) {
        EXPECT_GE(mesh.Triangles[t].v[e], 1);
        EXPECT_LT(mesh.Triangles[t].v[e], mesh.NextNode);
      }
  }
}

TEST(ContourTriangulation, NewValuesWithoutRebuildKeepTheMesh) {
  TContourMesh mesh = MeshOf(RandomPoints(50, 6, 100, 20));
  TSectionContours levels;
  Contouring::Triangulate(mesh, levels, true);
  const auto before = TriangleSet(mesh);
  // Node i gets 1000 + i, so the 50 nodes span 1001..1050. The data range must follow these values
  // although the triangles are not rebuilt.
  for (int32_t i = 1; i < mesh.NextNode; ++i) mesh.Nodes[i].value = 1000.0 + i;
  Contouring::Triangulate(mesh, levels, false);
  EXPECT_EQ(TriangleSet(mesh), before);
  EXPECT_EQ(levels.DataMin, 1001.0);
  EXPECT_EQ(levels.DataMax, 1050.0);
}

TEST(ContourTriangulation, NodeLabelsShowTheValueShortly) {
  // 15.0 is shown without decimals and 12.345 with one.
  TContourMesh mesh;
  Contouring::AddNode(mesh, 0, 0, 15.0, false);
  Contouring::AddNode(mesh, 1, 0, 0.0237, false);
  Contouring::AddNode(mesh, 2, 0, 12.345, false);
  EXPECT_EQ(mesh.Nodes[1].text, "15");
  EXPECT_EQ(mesh.Nodes[2].text, "0.024");  // two significant digits below 1
  EXPECT_EQ(mesh.Nodes[3].text, "12.3");
}

TEST(ContourTriangulation, LevelNudgeWorksOnTheContouringCopy) {
  TContourMesh mesh = MeshOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}});
  for (int32_t i = 1; i < mesh.NextNode; ++i) mesh.Nodes[i].value = 10.0 * i;  // 10 .. 50
  TSectionContours levels;
  levels.LevNum = 3;  // levels 20, 30, 40
  Contouring::Triangulate(mesh, levels, true);
  std::string warning;
  Contouring::BuildLevels(mesh, levels, warning);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  // Three levels cut the range 10..50 into four steps of 10.
  ASSERT_EQ(levels.Levels, (arofdoubleM{20.0, 30.0, 40.0}));
  EXPECT_EQ(mesh.Nodes[2].value, 20.0);
  // Node 2 lies exactly on level 20, so its contouring copy moves up to about 20.0002 while the
  // node keeps 20. The 1e-20 vanishes at this size and would count only for values at or very near
  // zero. Node 1 is on no level and keeps its value.
  EXPECT_EQ(mesh.ContourValues[2], 20.0 + 20.0 / 100000 + 1e-20);
  EXPECT_EQ(mesh.ContourValues[1], 10.0);
}


// Data that are one value up to rounding noise fall in one band even when a level
// runs through that value: the noise does not paint two colours.
TEST(ContourTriangulation, DataOfOneValueUpToNoiseAreContouredAsOneValue) {
  TContourMesh mesh = MeshOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}});
  // Odd nodes get 99.99997 and even nodes 100.00003, so the noise lies on both sides of the level
  // 100.
  for (int32_t i = 1; i < mesh.NextNode; ++i) mesh.Nodes[i].value = 100.0 + (i % 2 ? -3e-5 : 3e-5);
  TSectionContours levels;
  levels.LevNum = 3;
  levels.UseExternal = true;  // a scale given from elsewhere: levels 50, 100, 150
  levels.ExtMin = 0;
  levels.ExtMax = 200;
  Contouring::Triangulate(mesh, levels, true);
  std::string warning;
  Contouring::BuildLevels(mesh, levels, warning);
  ASSERT_EQ(levels.Levels, (arofdoubleM{50.0, 100.0, 150.0}));
  // The common value itself is left open; equality is what keeps the nodes in one band.
  for (int32_t i = 2; i < mesh.NextNode; ++i) EXPECT_EQ(mesh.ContourValues[i], mesh.ContourValues[1]) << i;
  EXPECT_EQ(mesh.Nodes[1].value, 100.0 - 3e-5);  // the data themselves stay
}
}  // namespace

namespace {

TEST(ContourTriangulation, CircleTestCases) {
  // The circle through (0,0), (1,0), (0,1) has its centre at (0.5,0.5) and a radius of about
  // 0.707, so (2,2) at about 2.12 is outside. Three corners with equal y have no circle; the last
  // two cases pin down the answer for that input.
  const struct {
    double p[2], a[2], b[2], c[2];
    bool inside;
  } cases[] = {
      {{0.5, 0.5}, {0, 0}, {1, 0}, {0, 1}, true},    // inside, either orientation
      {{0.5, 0.5}, {0, 0}, {0, 1}, {1, 0}, true},
      {{1, 1}, {0, 0}, {1, 0}, {0, 1}, true},        // on the circle
      {{2, 2}, {0, 0}, {1, 0}, {0, 1}, false},
      {{5, 3}, {0, 3}, {1, 3}, {2, 3}, true},        // equal y: first corner not above P
      {{5, 4}, {0, 3}, {1, 3}, {2, 3}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Contouring::InCircle(c.p[0], c.p[1], c.a[0], c.a[1], c.b[0], c.b[1], c.c[0], c.c[1]), c.inside)
        << c.p[0] << "," << c.p[1];
}

}  // namespace

}  // namespace test_contouring

// Bodies whose corners or edges meet an electrode, or pass close by one: the
// element integrals near a point, the receiver free terms at body corners, and
// forward data that follow the body continuously as it moves away from the
// electrode, on flat ground and under relief.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "numerics/DC2dBEM.h"
#include "numerics/tests/test_dc2dbem_fixture.h"

namespace test_dc2dbem_corners {

using namespace bemtest;

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Spacing = 2.0;
constexpr int32_t ElectrodeCount = 16;
constexpr double Left = -10.0, Right = 40.0, Bottom = 20.0;
constexpr double Host = 5000.0, Body = 10.0;
constexpr double CornerX = 14.0;  // electrode 7

class CornerTest : public ::testing::Test {
 protected:
  void SetUp() override { DC2dBEM::ResetState(); }
  void TearDown() override { DC2dBEM::ResetState(); }
};

// ---------------------------------------------------------------------------
// Element integrals beside a point.

// For k r << 1, k K1(k r) is 1 / r, so I0 + I1 of an element seen from P is the angle
// the element subtends at P over 2 pi, and I1 its first moment along the element.
void SmallWavenumberIntegrals(const complexM& P, const complexM& A, const complexM& B, double& I0, double& I1) {
  const double L = std::hypot(B.x - A.x, B.z - A.z);
  const complexM t{(B.x - A.x) / L, (B.z - A.z) / L};
  const complexM n{-t.z, t.x};
  const double h = (A.x - P.x) * n.x + (A.z - P.z) * n.z;
  const double s0 = (P.x - A.x) * t.x + (P.z - A.z) * t.z;
  const double angle = std::atan((L - s0) / h) + std::atan(s0 / h);
  I1 = (s0 * angle + 0.5 * h * std::log(((L - s0) * (L - s0) + h * h) / (s0 * s0 + h * h))) / (2 * Pi * L);
  I0 = angle / (2 * Pi) - I1;
}

TEST_F(CornerTest, IntegralsBesideAnElementGiveTheAngleItSubtends) {
  // The element of the cases away from the ground, from (0, 1) to (1, 1).
  const complexM deep[2] = {{0.0, 1.0}, {1.0, 1.0}};
  struct TCase {
    const char* name;
    complexM P;
    bool image;  // flat ground: the mirror image of P sees the element as well
    complexM A, B;
  } cases[] = {
      {"far", {0.5, 3.0}, false, deep[0], deep[1]},
      {"a tenth of the length beside the middle", {0.5, 1.1}, false, deep[0], deep[1]},
      {"1e-4 beside the middle", {0.5, 1.0001}, false, deep[0], deep[1]},
      {"1e-3 from the start, off the line", {-0.0006, 0.9992}, false, deep[0], deep[1]},
      {"1e-6 from the end, off the line", {1.0000008, 1.0000006}, false, deep[0], deep[1]},
      {"near the surface, with its image", {0.3, 0.02}, true, {0.0, 0.01}, {1.0, 0.05}},
      // A body's top a millimetre under the ground, the point on its line within a
      // tenth of RMin: the point's own term vanishes there, and the element carries
      // the image's alone, which lies about as far away as the element is long.
      {"on the element's line a millimetre down, with its image",
       {-0.0005, 0.001}, true, {0.0, 0.001}, {0.002, 0.001}},
  };
  DC2dBEM::RMin = 0.06;
  const double k = 1e-7;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    DC2dBEM::ReliefFlag = !c.image;
    for (int32_t order : {4, 8}) {
      SCOPED_TRACE(order);
      double I0 = 0.0, I1 = 0.0;
      DC2dBEM::ElementIntegralK(c.P, c.A, c.B, I0, I1, false, k, order);
      double J0 = 0.0, J1 = 0.0;
      const double offLine = (c.B.x - c.A.x) * (c.P.z - c.A.z) - (c.B.z - c.A.z) * (c.P.x - c.A.x);
      if (offLine != 0.0) SmallWavenumberIntegrals(c.P, c.A, c.B, J0, J1);
      if (c.image) {
        double M0 = 0.0, M1 = 0.0;
        SmallWavenumberIntegrals({c.P.x, -c.P.z}, c.A, c.B, M0, M1);
        J0 += M0;
        J1 += M1;
      }
      const double scale = std::fabs(J0) + std::fabs(J1);
      EXPECT_NEAR(I0, J0, 1e-5 * scale);
      EXPECT_NEAR(I1, J1, 1e-5 * scale);
    }
  }
}

// ---------------------------------------------------------------------------
// Receiver free terms.

TEST_F(CornerTest, ReceiverFreeTermsShareTheAngleAmongTheBodiesAtTheElectrode) {
  // Flat ground: a block of 50 ohm m from x 0 to 2 at the surface, a block of 400 ohm m
  // from 2 to 4 beside it, both 2 m deep; host 100 ohm m.
  const double rho1 = 50.0, rho2 = 400.0, host = 100.0;
  struct TCase {
    const char* name;
    double x, depth;
    double expected;
  } cases[] = {
      {"beside the bodies", -1.0, 0.0, 1.0},
      {"on the top of the first", 1.0, 0.0, host / rho1},
      {"on its outer corner", 0.0, 0.0, 0.5 + 0.5 * host / rho1},
      {"where the two meet at the surface", 2.0, 0.0, 0.5 * host / rho1 + 0.5 * host / rho2},
      {"buried inside the first", 1.0, 1.0, host / rho1},
      {"buried on the edge they share", 2.0, 1.0, 0.5 * host / rho1 + 0.5 * host / rho2},
      {"buried at the bottom corner of the first", 0.0, 2.0, 0.75 + 0.25 * host / rho1},
  };
  TSurvey survey;
  survey.Electrodes = ElectrodeLine(static_cast<int32_t>(std::size(cases)), 1.0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    survey.Electrodes[i].X = cases[i].x;
    SetElectrodeDepth(survey.Electrodes[i], cases[i].depth);
  }
  UseSurvey(survey, host);
  FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, -10, 10, 10);
  AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 0, 0, 2, 2, rho1);
  const int32_t a = 5, b = 6;  // the first block's right-hand corners (2, 0) and (2, 2)
  const int32_t c = AddNode(DC2dBEM::Nodes, 4, 0), d = AddNode(DC2dBEM::Nodes, 4, 2);
  AddSubPolygon(DC2dBEM::Model, {a, c, d, b}, rho2);
  DC2dBEM::detail::NormaliseOrientation(DC2dBEM::Model, DC2dBEM::Nodes);
  DC2dBEM::SystemSize = DC2dBEM::NumberSystemNodes(DC2dBEM::SystemIndex);
  DC2dBEM::LocateElectrodes(DC2dBEM::OffNode, DC2dBEM::ElectrodeNodes);
  DC2dBEM::ReceiverFreeTerms(DC2dBEM::OffNode, DC2dBEM::ReceiverFreeTerm, DC2dBEM::ReceiverFreeTermIP);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(DC2dBEM::ReceiverFreeTerm[i], cases[i].expected, 1e-12) << cases[i].name;
}

// ---------------------------------------------------------------------------
// Forward data of a body at an electrode.

double Elevation(double x) { return 3.0 * std::sin(x / 6.0); }

enum class TShape {
  Diamond,  // touches the ground with its top corner, 6 m wide and deep
  Block,    // its top runs along the ground for 6 m, 4 m deep
};

// The Wenner survey over the electrode line, with the relief's electrode depths.
void WennerSurvey(TSurvey& survey, bool relief, double highest) {
  survey.Electrodes = ElectrodeLine(ElectrodeCount, Spacing);
  if (relief)
    for (TElectrode& e : survey.Electrodes) {
      e.ModelDepth = Elevation(e.X);
      e.SourceDepth = highest - Elevation(e.X);
      e.ImageDepth = -e.ModelDepth;
    }
  BuildSurvey(survey, ArrayData(TArray::Wenner, ElectrodeCount, 4));
  UseSurvey(survey, Host);
  DC2dBEM::RMin = 0.03 * Spacing;
}

// The relief as the editor holds it: (x, depth below the highest point).
arofcomplexM ReliefLine(double& highest) {
  highest = -1e300;
  for (double x = -12.0; x <= 42.0; x += Spacing) highest = std::max(highest, Elevation(x));
  arofcomplexM line;
  for (double x = -12.0; x <= 42.0; x += Spacing) line.push_back({x, highest - Elevation(x)});
  return line;
}

// The node of the ground surface at x: a relief node (one is put into the frame
// where none stands at x), or a new node on flat ground.
int32_t SurfaceNode(bool relief, double x) {
  auto& nodes = DC2dBEM::Nodes;
  if (!relief) return AddNode(nodes, x, 0.0);
  arofintM& frame = DC2dBEM::Model[0][0].Nodes;
  for (int32_t n : frame)
    if (nodes[static_cast<size_t>(n)].Border == 6 && std::fabs(nodes[static_cast<size_t>(n)].X - x) < 1e-12) return n;
  for (size_t i = 0; i + 1 < frame.size(); ++i) {
    const Tnode a = nodes[static_cast<size_t>(frame[i])], b = nodes[static_cast<size_t>(frame[i + 1])];
    if (!(b.X < x && x < a.X) || (a.Border != 6 && a.Border != 5) || (b.Border != 6 && b.Border != 1)) continue;
    const double depth = a.Depth + (x - a.X) / (b.X - a.X) * (b.Depth - a.Depth);
    const int32_t added = AddNode(nodes, x, depth, 6);
    frame.insert(frame.begin() + static_cast<std::ptrdiff_t>(i) + 1, added);
    // The frame's second run goes back along the first.
    for (size_t j = frame.size() - 1; j > i + 2; --j)
      if ((frame[j - 1] == frame[i + 2] && frame[j] == frame[i]) ) {
        frame.insert(frame.begin() + static_cast<std::ptrdiff_t>(j), added);
        break;
      }
    return added;
  }
  ADD_FAILURE() << "no relief edge at " << x;
  return -1;
}

// The frame (with relief or without) and the body, moved `along` the ground and
// `below` it from the corner at electrode 7; refined into the computation mesh.
void BuildModel(bool relief, TShape shape, double along, double below) {
  double highest = 0.0;
  const arofcomplexM line = relief ? ReliefLine(highest) : arofcomplexM{};
  auto& model = DC2dBEM::Model;
  auto& nodes = DC2dBEM::Nodes;
  model.assign(1, SPolygon(1));
  Polygons::BuildStartModel(nodes, model[0], line, Left, Right, 0.0, Bottom, relief);
  const double x0 = CornerX + along;
  arofintM list;
  if (shape == TShape::Diamond) {
    int32_t top = SurfaceNode(relief, x0);
    const double z0 = nodes[static_cast<size_t>(top)].Depth + below;
    if (below > 0.0) top = AddNode(nodes, x0, z0);
    list = {top, AddNode(nodes, x0 + 3.0, z0 + 3.0), AddNode(nodes, x0, z0 + 6.0), AddNode(nodes, x0 - 3.0, z0 + 3.0)};
  } else {
    const int32_t left = SurfaceNode(relief, x0), right = SurfaceNode(relief, x0 + 6.0);
    // Under relief the top runs through the relief nodes between the two corners.
    for (int32_t n : model[0][0].Nodes) {
      const Tnode& node = nodes[static_cast<size_t>(n)];
      if (relief && node.Border == 6 && node.X > x0 && node.X < x0 + 6.0 &&
          std::find(list.begin(), list.end(), n) == list.end())
        list.push_back(n);
    }
    std::sort(list.begin(), list.end(), [&](int32_t a, int32_t b) { return nodes[a].X < nodes[b].X; });
    list.insert(list.begin(), left);
    list.push_back(right);
    list.push_back(AddNode(nodes, x0 + 6.0, nodes[static_cast<size_t>(right)].Depth + 4.0));
    list.push_back(AddNode(nodes, x0, nodes[static_cast<size_t>(left)].Depth + 4.0));
  }
  Polygon body;
  body.Nodes = list;
  body.Props[Polygons::PropShapeId] = int32_t{-1};
  body.Props[Polygons::PropResistivity] = Body;
  body.Props[Polygons::PropPolarizability] = 0.0;
  model.push_back(SPolygon{body});
  ASSERT_TRUE(MeshModel(model, nodes, Left, Right, Bottom, Spacing, 1.0, relief, line));
  DC2dBEM::ReliefFlag = relief;
}

// A 10 ohm m body in a 5000 ohm m host whose corner is the node of a surface electrode.
// Its data lie within the model's resistivities (times the factors by which the relief
// alone moves the host's data, with 2 % for the mesh). Moved away from the electrode,
// along the ground or down, the body's data change in proportion to the distance,
// each datum judged by its potential difference (DatumDeviation): with 500 times the
// host's conductivity, a micrometre of host between the electrode and the body weighs
// like half a millimetre of the body, so the change may reach about 1 % per 10
// micrometres (a block under relief, whose surface carries the pole's potential and
// whose steps beside the electrode follow the film of host, 0.43 %), and no jump but
// one: a block whose corner leaves the electrode moves its data by 2.4 % at once on
// flat ground and by 1.7 % under relief, alike on meshes two and four times finer.
// With the corner on the electrode the block's nodes beside the pole take the primary
// potential of the smallest source distance; off it they take the full potential
// from half the gap on.
TEST_F(CornerTest, BodyCornerOnAnElectrodeGivesTheDataOfTheBodyMovedALittle) {
  // Under the sanitizers, which slow every run several times, a step within the law
  // and one far beyond it, and on flat ground the diamond alone: the block's runs
  // differ from the diamond's only in their numbers there.
  const std::vector<double> steps =
      OptimisedRun() ? std::vector<double>{1e-5, 1e-4, 1e-3, 0.01, 0.1, 1.0} : std::vector<double>{1e-5, 1.0};
  for (const bool relief : {false, true}) {
    const double perMetre = relief ? 1300.0 : 1100.0;
    SCOPED_TRACE(relief ? "relief" : "flat ground");
    DC2dBEM::ResetState();
    double highest = 0.0;
    if (relief) ReliefLine(highest);
    TSurvey survey;
    WennerSurvey(survey, relief, highest);
    // The host alone: the relief's own effect on the data.
    BuildModel(relief, TShape::Diamond, 0.0, 0.0);
    DC2dBEM::Model.resize(1);
    ASSERT_TRUE(DC2dBEM::ForwardModel());
    const arofdoubleM hostData = RecordRun(survey).Rho;
    const double low = *std::min_element(hostData.begin(), hostData.end()) / Host * 0.98;
    const double high = *std::max_element(hostData.begin(), hostData.end()) / Host * 1.02;
    for (const TShape shape : {TShape::Diamond, TShape::Block}) {
      if (!OptimisedRun() && !relief && shape == TShape::Block) continue;
      SCOPED_TRACE(shape == TShape::Diamond ? "diamond" : "block");
      auto run = [&](double along, double below) {
        BuildModel(relief, shape, along, below);
        EXPECT_TRUE(DC2dBEM::ForwardModel());
        const TDatumValues values = RecordRun(survey);
        for (double v : values.Rho) {
          EXPECT_GE(v, Body * low);
          EXPECT_LE(v, Host * high);
        }
        return values;
      };
      const TDatumValues onElectrode = run(0.0, 0.0);
      // A block moved down leaves a film of host under the ground that the mesh does
      // not resolve; only the diamond moves down.
      for (const bool down : {false, true}) {
        if (shape == TShape::Block && down) continue;
        for (const double step : steps) {
          SCOPED_TRACE(testing::Message() << "moved " << step << " m " << (down ? "down" : "along the ground"));
          const TDatumValues moved = down ? run(0.0, step) : run(step, 0.0);
          if (step <= 1e-3) {
            EXPECT_LT(WorstDeviation(moved, onElectrode, RhoDeviation),
                      (shape == TShape::Block ? 0.03 : 0.0) + perMetre * step);
          }
        }
      }
    }
  }
}

// "Add polygon" gives a body its own nodes, also where a corner is clicked onto the
// relief node of an electrode: the body's corner and the relief node are two nodes at
// one place. They are one point of the ground: the data are those of the body whose
// corner is the relief node itself.
TEST_F(CornerTest, BodyCornerDrawnOntoAnElectrodesReliefNodeIsThatNode) {
  double highest = 0.0;
  ReliefLine(highest);
  TSurvey survey;
  WennerSurvey(survey, true, highest);
  BuildModel(true, TShape::Diamond, 0.0, 0.0);
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  const TDatumValues shared = RecordRun(survey);

  BuildModel(true, TShape::Diamond, 0.0, 0.0);
  // The body's first node becomes a node of its own at the same place.
  arofintM& body = DC2dBEM::Model[1][0].Nodes;
  const Tnode corner = DC2dBEM::Nodes[static_cast<size_t>(body[0])];
  ASSERT_EQ(corner.Border, 6);
  body[0] = AddNode(DC2dBEM::Nodes, corner.X, corner.Depth);
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  const TDatumValues separate = RecordRun(survey);
  ASSERT_EQ(separate.Rho.size(), shared.Rho.size());
  size_t worst = 0;
  EXPECT_LE(WorstDeviation(separate, shared, RhoDeviation, &worst), 1e-8) << "datum " << worst;
}

}  // namespace

}  // namespace test_dc2dbem_corners

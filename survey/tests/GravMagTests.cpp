// Gravity and magnetic data: the pgm reader and the level conversion, the forward
// kernels against closed-form anomalies (slab, cylinder), and the damped inversion.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "survey/GravMag.h"
#include "survey/SurveyText.h"
#include "survey/tests/SurveyTestUtil.h"

namespace GravMagTests {

namespace {

using Supermath2d::NoValue;
using SurveyTest::TFakeModelChart;

// A model chart that also takes written properties.
class TGravMagChart : public TFakeModelChart {
 public:
  int Redraws = 0;
  // Writes straight into the fake chart's model, which the fixture shares with the survey, so a
  // test reads an inverted density back from Model. Body and polygon are range-checked, the
  // negative case before the cast to size_t; property is used as an index unchecked.
  bool SetPolygonProperty(int32_t body, int32_t polygon, int32_t property, double value) override {
    if (body < 0 || polygon < 0 || static_cast<size_t>(body) >= Model.size() ||
        static_cast<size_t>(polygon) >= Model[body].size())
      return false;
    Model[body][polygon].Props[property] = PropValue(value);
    return true;
  }
  void RedrawModel() override { ++Redraws; }
  // The relief flag of each gravity and magnetic mesh built.
  std::vector<bool> GravMagRelief;
  // Records the flag and hands the build on to the fake chart, so a test can see which relief
  // choice the forward computation made without changing the mesh it gets.
  bool BuildGravMagMesh(double frameOffset, bool reliefOn, AllSpolygon& polygons, Tnodes& nodes,
                        std::string& message) override {
    GravMagRelief.push_back(reliefOn);
    return TFakeModelChart::BuildGravMagMesh(frameOffset, reliefOn, polygons, nodes, message);
  }
};

// Wires a survey, the gravity and magnetic code and a chart together. Survey must stay declared
// before GravMag, which is initialised with a reference to it. NewModel puts the model outline at
// body 0, so the first body added by AddBody is Model[1].
struct TFixture {
  TSurvey Survey;
  TGravMag GravMag{Survey};
  std::shared_ptr<TGravMagChart> Chart = std::make_shared<TGravMagChart>();
  std::vector<std::string> Messages;
  // The default frame is 600 km wide, so bodies reaching out to 100 km stay clear of its sides.
  TFixture(double left = -3e5, double right = 3e5, double bottom = 1e4) {
    Survey.ModelChart = Chart;
    GravMag.OnMessage = [this](const std::string& m) { Messages.push_back(m); };
    Chart->NewModel({}, false, {left, right, 0.0, bottom});
  }
  // Adds a body with one polygon through the points (x, depth), in that order.
  void AddBody(const arofcomplexM& points, double density, double susceptibility = 0.0) {
    Polygon polygon;
    for (const complexM& p : points) {
      Tnode n;
      n.X = p.x;
      n.Depth = p.z;
      // The node's index is the size of the list before the push. Nodes are never shared between
      // bodies, even where two points coincide.
      polygon.Nodes.push_back(static_cast<int32_t>(Chart->Nodes.size()));
      Chart->Nodes.push_back(n);
    }
    polygon.Props[Polygons::PropDensity] = PropValue(density);
    polygon.Props[Polygons::PropSusceptibility] = PropValue(susceptibility);
    Chart->Model.push_back({polygon});
  }
  // Replaces the stations of one kind and marks that kind as loaded. The z of a point fills both
  // of the last two fields, so a level counts as already converted and no reading step is needed
  // before ComputeGravMag.
  void Stations(bool magnetic, const std::vector<complexM>& xz) {
    ttdata& list = magnetic ? GravMag.MagData : GravMag.GravData;
    (magnetic ? GravMag.HasMagData : GravMag.HasGravData) = true;
    list.clear();
    for (const complexM& p : xz) list.push_back({p.x, 0.0, 0.0, p.z, p.z});
  }
};

arofcomplexM Rectangle(double x1, double x2, double top, double bottom) {
  // Clockwise as drawn (x to the right, depth downward).
  return {{x1, top}, {x2, top}, {x2, bottom}, {x1, bottom}};
}

// Depth grows downward, so a growing angle runs clockwise as drawn. The polygon is inscribed: with
// 256 corners its area is about 0.01 % below that of the circle, well within the 0.05 % the
// cylinder test allows.
arofcomplexM Circle(double cx, double cz, double r, int n, bool clockwise) {
  arofcomplexM points;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * std::numbers::pi * k / n * (clockwise ? 1 : -1);
    points.push_back({cx + r * std::cos(a), cz + r * std::sin(a)});
  }
  return points;
}

const double SlabAnomaly = 2 * std::numbers::pi * GravMag::GravityConstant;  // 2 pi G rho t, t = 1 m

// ---- forward modelling ----

TEST(GravMagForward, SlabGivesTwoPiGRhoTWhateverTheNodeOrder) {
  // The closed form is for an endless slab. This one ends 100 km to either side at a mean depth of
  // 1.5 m, which takes away about one part in 100000, so the relative tolerance of 1e-4 leaves
  // room for it. ComputeGravMag must give the same positive value for both node orders.
  for (bool reversed : {false, true}) {
    TFixture f;
    arofcomplexM slab = Rectangle(-1e5, 1e5, 1.0, 2.0);
    if (reversed) std::reverse(slab.begin(), slab.end());
    f.AddBody(slab, 1.0);
    f.Stations(false, {{0.0, 0.0}});
    f.GravMag.ComputeGravMag();
    EXPECT_NEAR(f.GravMag.GravData[0].Calculated, 0.04193, 2e-5) << reversed;
    EXPECT_NEAR(f.GravMag.GravData[0].Calculated, SlabAnomaly, SlabAnomaly * 1e-4);
  }
}

// PolygonGravity itself is signed: reversing the nodes flips the result. The independence of node
// order checked in the slab test therefore has to come from ComputeGravMag, not from the kernel.
TEST(GravMagForward, RawKernelFollowsTheNodeOrder) {
  TFixture f;
  arofcomplexM slab = Rectangle(-1e5, 1e5, 1.0, 2.0);
  f.AddBody(slab, 1.0);
  const Polygon forward = f.Chart->Model[1][0];
  Polygon reversed = forward;
  std::reverse(reversed.Nodes.begin(), reversed.Nodes.end());
  double g1 = 0, g2 = 0;
  ASSERT_TRUE(GravMag::PolygonGravity(forward, f.Chart->Nodes, 0, 0, g1));
  ASSERT_TRUE(GravMag::PolygonGravity(reversed, f.Chart->Nodes, 0, 0, g2));
  EXPECT_NEAR(g1, SlabAnomaly, SlabAnomaly * 1e-4);
  EXPECT_NEAR(g2, -SlabAnomaly, SlabAnomaly * 1e-4);
  // A repeated node (zero-length edge) changes nothing.
  Polygon repeated = forward;
  // The nodes 0 1 2 3 become 0 1 1 2 3 and, after the push, 0 1 1 2 3 0. That gives one
  // zero-length edge in the middle and one where the polygon closes, the two places where a
  // logarithm or a division by edge length could fail.
  repeated.Nodes.insert(repeated.Nodes.begin() + 2, repeated.Nodes[1]);
  repeated.Nodes.push_back(repeated.Nodes[0]);
  double g3 = 0;
  ASSERT_TRUE(GravMag::PolygonGravity(repeated, f.Chart->Nodes, 0, 0, g3));
  EXPECT_DOUBLE_EQ(g3, g1);
}

TEST(GravMagForward, CylinderMatchesTheLineMassWhateverTheNodeOrder) {
  for (bool clockwise : {true, false}) {
    TFixture f;
    f.AddBody(Circle(0, 50, 10, 256, clockwise), 1.0);
    f.Stations(false, {{0, 0}, {25, 0}, {50, 0}});
    f.GravMag.ComputeGravMag();
    // Fixed numbers guard the formula below as well as the kernel. At x = 25 the divisor is 3125
    // instead of 2500, giving 0.8 of the central value, and at x = 50 it is 5000, giving half.
    const double expected[] = {0.083858, 0.067086, 0.041929};
    for (int k = 0; k < 3; ++k) {
      const double x = f.GravMag.GravData[k].Position;
      // 2 pi G rho R^2 z / (x^2 + z^2)
      const double exact = 2 * std::numbers::pi * GravMag::GravityConstant * 100 * 50 / (x * x + 2500);
      EXPECT_NEAR(exact, expected[k], 1e-6);
      EXPECT_NEAR(f.GravMag.GravData[k].Calculated, exact, exact * 5e-4) << k << " " << clockwise;
    }
  }
}

TEST(GravMagForward, MagneticCylinderInVerticalFieldForAnyAzimuth) {
  for (auto [a1, a2] : {std::pair{0, 0}, std::pair{30, 100}, std::pair{-45, 200}}) {
    TFixture f;
    // In a vertical field there is no horizontal component for the azimuths to act on, so the
    // three pairs must agree. The node order is varied along with them: the second pair uses a
    // clockwise circle, the other two the opposite.
    f.AddBody(Circle(0, 50, 10, 256, a1 == 30), 0.0, 1000.0);
    f.Stations(true, {{0, 0}, {50, 0}, {100, 0}});
    f.GravMag.MagInclination = 90;
    f.GravMag.MagAzimuth1 = a1;
    f.GravMag.MagAzimuth2 = a2;
    f.GravMag.MagFieldIntensity = 50000;
    f.GravMag.ComputeGravMag();
    // Line dipole: 2 J pi R^2 (z^2 - x^2) / (x^2 + z^2)^2 with J = chi 1e-5 T.
    const double J = 1000 * 1e-5 * 50000;
    for (int k = 0; k < 3; ++k) {
      const double x = f.GravMag.MagData[k].Position;
      const double exact = 2 * J * std::numbers::pi * 100 * (2500 - x * x) / ((x * x + 2500) * (x * x + 2500));
      // The tolerance is absolute because the exact anomaly is 0 at x = 50, where z^2 equals x^2.
      // With J = 500 the formula gives 125.66 above the axis and -15.08 at x = 100.
      EXPECT_NEAR(f.GravMag.MagData[k].Calculated, exact, 0.02) << k << " azimuths " << a1 << " " << a2;
    }
    EXPECT_NEAR(f.GravMag.MagData[0].Calculated, 125.66, 0.02);
    EXPECT_NEAR(f.GravMag.MagData[2].Calculated, -15.08, 0.01);
  }
}

TEST(GravMagForward, OutlineAloneGivesZeroAndDensityScalesTheAnomaly) {
  TFixture f(-100, 100, 100);
  f.Stations(false, {{-20, 0}, {0, 0}, {30, -1}});
  f.GravMag.ComputeGravMag();
  for (const tdata& s : f.GravMag.GravData) EXPECT_EQ(s.Calculated, 0.0);
  f.AddBody(Rectangle(-10, 10, 5, 15), 1.0);
  f.GravMag.ComputeGravMag();
  // A copy is needed here, since the next ComputeGravMag overwrites Calculated in the same list.
  const ttdata one = f.GravMag.GravData;
  f.Chart->Model[1][0].Props[Polygons::PropDensity] = PropValue(2.0);
  f.GravMag.ComputeGravMag();
  for (size_t k = 0; k < one.size(); ++k) {
    EXPECT_GT(one[k].Calculated, 0.0);
    EXPECT_NEAR(f.GravMag.GravData[k].Calculated, 2 * one[k].Calculated, 1e-15);
  }
}

TEST(GravMagForward, StationOnACornerIsNamedAndLeavesNoPartialSums) {
  TFixture f(-100, 100, 100);
  f.AddBody(Rectangle(-10, 10, 0, 15), 1.0);  // its top corners lie on the ground
  f.Stations(false, {{-50, 0}, {-10, 0}, {50, 0}});
  f.Stations(true, {{-50, 0}, {10, 0}});
  f.GravMag.MagFieldIntensity = 50000;
  f.GravMag.MagInclination = 60;
  f.GravMag.ComputeGravMag();
  // Gravity and magnetic data are reported separately, gravity first. In both lists the second
  // station sits on a corner, so both messages end in 2, counted from 1.
  ASSERT_EQ(f.Messages.size(), 2u);
  EXPECT_EQ(f.Messages[0], std::string(GravMag::GravityOnNode) + "2");
  EXPECT_EQ(f.Messages[1], std::string(GravMag::MagneticOnNode) + "2");
  // The station on the corner has no anomaly; the others have theirs, whole.
  TFixture apart(-100, 100, 100);
  apart.AddBody(Rectangle(-10, 10, 0, 15), 1.0);
  apart.Stations(false, {{-50, 0}, {50, 0}});
  apart.Stations(true, {{-50, 0}});
  apart.GravMag.MagFieldIntensity = 50000;
  apart.GravMag.MagInclination = 60;
  apart.GravMag.ComputeGravMag();
  EXPECT_TRUE(apart.Messages.empty());
  const std::vector<double> gravity = {f.GravMag.GravData[0].Calculated, f.GravMag.GravData[1].Calculated,
                                       f.GravMag.GravData[2].Calculated};
  // The comparison is exact on purpose. A neighbour that had picked up part of the failed
  // station's sum, or lost part of its own, would differ from the run without that station.
  EXPECT_EQ(gravity, (std::vector<double>{apart.GravMag.GravData[0].Calculated, NoValue,
                                          apart.GravMag.GravData[1].Calculated}));
  EXPECT_EQ(f.GravMag.MagData[0].Calculated, apart.GravMag.MagData[0].Calculated);
  EXPECT_EQ(f.GravMag.MagData[1].Calculated, NoValue);
  EXPECT_GT(apart.GravMag.GravData[0].Calculated, 0.0);
  // The inversion of such data does not run: the density stays.
  f.Messages.clear();
  // The false selects gravity, so the property at stake is the density. One message, an unchanged
  // density of 1.0 and no redraw together show that the inversion stopped before writing to the
  // chart.
  f.GravMag.InvertGravMag(false, 10);
  EXPECT_EQ(f.Messages.size(), 1u);
  EXPECT_EQ(f.Chart->Model[1][0].Props[Polygons::PropDensity].AsDouble(), 1.0);
  EXPECT_EQ(f.Chart->Redraws, 0);
}

// Stations are computed in the order of their positions; the one on a corner is
// named as the file gives it: its number among the block's stations and its line.
TEST(GravMagForward, StationOnACornerIsNamedByTheFilesOrderAndLine) {
  struct Case {
    arofstrM Lines;
    const char* Said;
  } cases[] = {
      {{"start_d grav", "-10 0 0", "-50 0 0", "50 0 0"}, "1 (line 2 of the file)"},
      {{"title", "start_d grav", "x g z", "50 0 0", "-50 0 0", "10 0 0", "-10 0 0"},
       "3 (line 6 of the file); 2 stations lie on a corner of a body and have no calculated value"},
  };
  for (const Case& c : cases) {
    TFixture f(-100, 100, 100);
    f.AddBody(Rectangle(-10, 10, 0, 15), 1.0);
    ASSERT_TRUE(f.GravMag.ReadGravMagLines(c.Lines));
    f.GravMag.SortGravMagData();
    f.GravMag.ComputeGravMag();
    EXPECT_EQ(f.Messages, std::vector<std::string>{std::string(GravMag::GravityOnNode) + c.Said});
    size_t computed = 0;
    // NoValue is excluded explicitly, so that a station without a result cannot count as computed
    // whatever the sign of that marker.
    for (const tdata& s : f.GravMag.GravData) computed += s.Calculated != NoValue && s.Calculated > 0.0;
    EXPECT_EQ(computed, 2u) << c.Said;
  }
}

TEST(GravMagForward, BodyTouchingASideContinuesOutToTheMovedFrame) {
  // A body from the left bound to x = 0 in a survey of spacing 10 reaches
  // 3^7 * 5 m beyond the bound, like a body drawn that wide.
  TFixture touching(-100, 100, 100);
  touching.Survey.ElectrodeSpacing = 10;
  // For a spacing of 10 this is 2187 * 5 = 10935 m, so the body that touches the bound at -100
  // continues out to x = -11035.
  const double offset = 2187 * 5.0;
  EXPECT_DOUBLE_EQ(touching.GravMag.FrameOffset(), offset);
  // Nodes on the left side carry the side's border code.
  touching.AddBody(Rectangle(-100, 0, 10, 20), 1.0);
  for (int32_t i : touching.Chart->Model[1][0].Nodes)
    if (touching.Chart->Nodes[i].X == -100) touching.Chart->Nodes[i].Border = Polygons::BorderLeft;
  touching.Stations(false, {{-50, 0}, {0, 0}, {40, 0}});
  touching.GravMag.ComputeGravMag();

  TFixture wide(-1e5, 1e5, 100);
  // The same body drawn at its full width. The outline is 100 km to either side here, so the body
  // touches no side and is not extended a second time.
  wide.AddBody(Rectangle(-100 - offset, 0, 10, 20), 1.0);
  wide.Stations(false, {{-50, 0}, {0, 0}, {40, 0}});
  wide.GravMag.ComputeGravMag();
  for (size_t k = 0; k < 3; ++k)
    EXPECT_NEAR(touching.GravMag.GravData[k].Calculated, wide.GravMag.GravData[k].Calculated, 1e-9) << k;
}

// ---- reading ----

TEST(GravMagFile, OnlyAMagneticBlockLoadsMagneticDataAndSortsStations) {
  TFixture f;
  // Keywords match in any case, a line without numbers inside the block is skipped, and the
  // station after END_D is not taken. The configuration line holds inclination, first azimuth,
  // second azimuth and field intensity, in that order.
  ASSERT_TRUE(f.GravMag.ReadGravMagLines({"Start_D MAG", "30 5 -1", "text only", "10 7 -1", "20 6 -1",
                                          "END_D mag", "40 99 -1", "start_config", "60 10 30 48000",
                                          "end_config"}));
  EXPECT_FALSE(f.GravMag.HasGravData);
  EXPECT_TRUE(f.GravMag.HasMagData);
  ASSERT_EQ(f.GravMag.MagData.size(), 3u);
  f.GravMag.SortGravMagData();
  EXPECT_EQ(f.GravMag.MagData[0].Position, 10);
  EXPECT_EQ(f.GravMag.MagData[1].Observed, 6);
  EXPECT_EQ(f.GravMag.MagData[2].FileLevel, -1);
  EXPECT_EQ(f.GravMag.MagInclination, 60);
  EXPECT_EQ(f.GravMag.MagAzimuth2, 30);
  EXPECT_EQ(f.GravMag.MagFieldIntensity, 48000);
  EXPECT_TRUE(f.Messages.empty());
}

// The three stations at x = 5 can be told apart by their observed values 1, 3 and 5, so an
// unstable sort would show up here.
TEST(GravMagFile, SortKeepsEqualPositionsInFileOrder) {
  TFixture f;
  ASSERT_TRUE(f.GravMag.ReadGravMagLines({"start_d grav", "5 1 0", "3 2 0", "5 3 0", "1 4 0", "5 5 0"}));
  f.GravMag.SortGravMagData();
  std::vector<double> observed;
  for (const tdata& s : f.GravMag.GravData) observed.push_back(s.Observed);
  EXPECT_EQ(observed, (std::vector<double>{4, 2, 1, 3, 5}));
}

struct TLevelCase {
  const char* Name;
  arofcomplexM SurveyTopography;
  arofstrM Lines;
  double Level;          // of the first gravity station after reading
  size_t Messages;
  bool Relief;           // the relief line has two points or more
};

TEST(GravMagFile, LevelsAreConvertedAgainstTheGround) {
  const arofcomplexM ground = {{0, 100}, {100, 90}};  // 95 at x = 50
  // Levels count downward from elevation 100, not from the ground under the station. With \"#\"
  // the -2 is added to the ground at x = 50 with its sign turned, 95 + 2 = 97, giving level 3; a
  // plain elevation of 101 gives -1. Where conversion is refused or there is no relief, the level
  // stays 101 as read, and one bad magnetic station is enough to leave the gravity levels
  // unconverted too.
  const TLevelCase cases[] = {
      {"below ground, #", ground, {"start_topo #", "0 100", "100 90", "end_topo", "start_d grav", "50 1 -2"}, 3, 0, true},
      {"elevation", ground, {"start_d grav", "50 1 101"}, -1, 0, true},
      {"elevation, file topography decides", {}, {"start_topo", "0 100", "100 90", "end_topo", "start_d grav",
                                                 "50 1 101"}, -1, 0, true},
      {"station below the ground", ground, {"start_d grav", "50 1 101", "start_d mag", "50 1 94"}, 101, 1, true},
      {"no relief", {}, {"start_d grav", "50 1 101"}, 101, 0, false},
      {"unclosed topography", {}, {"start_topo", "0 100", "100 90", "start_d grav", "50 1 101"}, 101, 1, false},
      {"file topography of one point", ground, {"start_topo", "0 100", "end_topo", "start_d grav", "50 1 101"}, 101, 0,
       false},
  };
  for (const TLevelCase& c : cases) {
    TFixture f;
    f.Survey.Topography = c.SurveyTopography;
    // The solver's relief flag is set by the file, either way, and the gravity
    // mesh's relief follows it.
    DC2dBEM::ReliefFlag = !c.Relief;
    ASSERT_TRUE(f.GravMag.ReadGravMagLines(c.Lines)) << c.Name;
    EXPECT_EQ(DC2dBEM::ReliefFlag, c.Relief) << c.Name;
    f.GravMag.ComputeGravMag();
    EXPECT_EQ(f.Chart->GravMagRelief, std::vector<bool>{c.Relief}) << c.Name;
    // ReliefFlag is global to the solver, so it is reset before the next case or another test can
    // see it.
    DC2dBEM::ResetState();
    EXPECT_DOUBLE_EQ(f.GravMag.GravData[0].Level, c.Level) << c.Name;
    const auto block = std::find(c.Lines.begin(), c.Lines.end(), std::string("start_d grav"));
    ASSERT_NE(block + 1, c.Lines.end());
    // FileLevel must keep the number as written, even where Level has been converted: in the first
    // case -2 stays beside a Level of 3.
    EXPECT_EQ(f.GravMag.GravData[0].FileLevel, std::stod(SurveyText::Tokens(*(block + 1))[2])) << c.Name;
    ASSERT_EQ(f.Messages.size(), c.Messages) << c.Name;
    // The survey's topography is never replaced by the file's.
    EXPECT_EQ(f.Survey.Topography, c.SurveyTopography) << c.Name;
  }
}

TEST(GravMagFile, StationBelowTheGroundIsNamedInOneMessage) {
  TFixture f;
  f.Survey.Topography = {{0, 100}, {100, 90}};
  // The ground is at 95 for x = 50 and at 94 for x = 60, so two stations lie below it. One message
  // is expected, naming the first of them.
  ASSERT_TRUE(f.GravMag.ReadGravMagLines({"start_d grav", "10 1 120", "50 1 94", "60 1 93"}));
  ASSERT_EQ(f.Messages.size(), 1u);
  EXPECT_NE(f.Messages[0].find("gravity station 2 at x = 50"), std::string::npos) << f.Messages[0];
}

TEST(GravMagFile, DuplicateTopographyXIsRefusedOnceForTheSecondLine) {
  TFixture f;
  ASSERT_TRUE(f.GravMag.ReadGravMagLines(
      {"start_topo", "0 100", "50 95", "50 97", "100 90", "end_topo", "start_d grav", "50 1 101"}));
  ASSERT_EQ(f.Messages.size(), 1u);
  EXPECT_EQ(f.Messages[0], std::string(GravMag::TwoElevations) + "50");
  // The first elevation at 50 holds: the level is 100 - 101.
  EXPECT_DOUBLE_EQ(f.GravMag.GravData[0].Level, -1);
}

TEST(GravMagFile, MissingOrBadConfigurationKeepsTheLastValues) {
  TFixture f;
  f.GravMag.MagInclination = 70;
  f.GravMag.MagAzimuth1 = 5;
  f.GravMag.MagAzimuth2 = 15;
  f.GravMag.MagFieldIntensity = 51000;
  // These are no block at all, a block without its end, a line of three numbers, and an
  // inclination of 400. Each still loads its data and returns true. The fixture is shared, so a
  // value leaking from one file would also be seen in the next.
  const arofstrM files[] = {{"start_d mag", "1 2 3"},
                            {"start_d mag", "1 2 3", "start_config", "60 0 0 40000"},
                            {"start_d mag", "1 2 3", "start_config", "1 2 3", "end_config"},
                            {"start_d mag", "1 2 3", "start_config", "400 0 0 40000", "end_config"}};
  for (const arofstrM& lines : files) {
    ASSERT_TRUE(f.GravMag.ReadGravMagLines(lines));
    EXPECT_EQ(f.GravMag.MagInclination, 70);
    EXPECT_EQ(f.GravMag.MagAzimuth1, 5);
    EXPECT_EQ(f.GravMag.MagAzimuth2, 15);
    EXPECT_EQ(f.GravMag.MagFieldIntensity, 51000);
  }
  // The last line with four numbers counts; the angles are rounded.
  ASSERT_TRUE(f.GravMag.ReadGravMagLines(
      {"start_d mag", "1 2 3", "START_CONFIG", "10 1 2 3", "59.6 -10.4 20.5 45000", "note 1 2", "end_config"}));
  EXPECT_EQ(f.GravMag.MagInclination, 60);
  EXPECT_EQ(f.GravMag.MagAzimuth1, -10);
  // The tie 20.5 gives 20 and not 21, so rounding halves away from zero, as std::round does, would
  // fail here.
  EXPECT_EQ(f.GravMag.MagAzimuth2, 20);
  EXPECT_EQ(f.GravMag.MagFieldIntensity, 45000);
}

TEST(GravMagFile, FileWithoutDataBlockChangesNothingAndSaysNothing) {
  TFixture f;
  f.GravMag.GravData = {{1, 2, 3, 4, 5}};
  f.GravMag.HasGravData = true;
  // The second file has a topography and a valid configuration but no data. Neither may take
  // effect: the below-ground flag stays off and the inclination stays 0. In the third, a data
  // block without a numeric line counts as no data.
  const arofstrM files[] = {{}, {"start_topo #", "0 1", "end_topo", "start_config", "1 2 3 4", "end_config"},
                            {"start_d grav", "no numbers here", "end_d grav"}};
  for (const arofstrM& lines : files) {
    EXPECT_FALSE(f.GravMag.ReadGravMagLines(lines));
    EXPECT_TRUE(f.GravMag.HasGravData);
    EXPECT_EQ(f.GravMag.GravData.size(), 1u);
    EXPECT_FALSE(f.GravMag.LevelsBelowGround);
    EXPECT_EQ(f.GravMag.MagInclination, 0);
  }
  EXPECT_TRUE(f.Messages.empty());
  // A file that cannot be read is reported, unlike text without a data block, which is passed over
  // silently.
  EXPECT_FALSE(f.GravMag.ReadGravMagFile((SurveyTest::ScratchDir() / "missing.pgm").string()));
  EXPECT_EQ(f.Messages.size(), 1u);
}

TEST(GravMagFile, DamagedInputsNeverCrash) {
  // About a million digits, far beyond the range of a double, so reading it as a number overflows.
  const std::string longLine(1 << 20, '7');
  const arofstrM damaged[] = {
      {"start_d grav", "nan 1 2", "1 inf 2", "1e400 2 3", "123456789 1 1", "-nan -inf +inf"},
      {"start_d grav", longLine, "1 2 3 " + longLine},
      {"start_d mag", "1 2 3", "start_config", "nan nan nan nan", "1e300 1e300 1e300 1e300", "end_config"},
      {"start_topo", "nan 1", "1 nan", "end_topo", "start_d grav", "1 2 3"},
      {"start_d grav", "1 2 3", "start_topo", "end_topo"},
      {"start_d grav start_d mag end_d grav end_d mag", "1 2 3"},
      {"start_d grav", std::string("1\0 2 3", 6), "\xff\xfe 1 2 3"},
  };
  for (const arofstrM& lines : damaged) {
    TFixture f;
    // Two ground points give the reader a relief to work with, so damaged stations also pass
    // through the level conversion.
    f.Survey.Topography = {{0, 1}, {10, 2}};
    f.GravMag.ReadGravMagLines(lines);
    f.GravMag.SortGravMagData();
    for (const ttdata* list : {&f.GravMag.GravData, &f.GravMag.MagData})
      for (const tdata& s : *list) {
        EXPECT_TRUE(std::isfinite(s.Position) && std::isfinite(s.Level) && std::isfinite(s.Observed));
        EXPECT_NE(s.Position, NoValue);
      }
    EXPECT_TRUE(std::isfinite(f.GravMag.MagFieldIntensity));
  }
}

// ---- inversion ----

TEST(GravMagInversion, SolveCGSolvesAKnownSystem) {
  // The matrix is symmetric and positive definite, as conjugate gradients need. The right-hand
  // side works out as 2, -2, 4, and three unknowns need at most three steps in exact arithmetic,
  // well under the limit of 30.
  const ararofdoubleM A = {{4, 1, 0}, {1, 3, 1}, {0, 1, 2}};
  const arofdoubleM expected = {1, -2, 3};
  arofdoubleM b(3, 0.0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) b[i] += A[i][j] * expected[j];
  arofdoubleM x = {7};  // wrong length: starts from zeros
  GravMag::SolveCG(A, b, x, 30, 1e-30);
  ASSERT_EQ(x.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], expected[i], 1e-12);
  // A singular system stops early and keeps a finite step.
  arofdoubleM y;
  // With a zero matrix the step length would be 0 divided into a nonzero residual, so the solver
  // has to stop before dividing. The empty y must still come back with two entries.
  GravMag::SolveCG({{0, 0}, {0, 0}}, {1, 1}, y, 30, 1e-8);
  EXPECT_EQ(y, (arofdoubleM{0, 0}));
}

TEST(GravMagInversion, OneBlockRecoversItsDensityAndTheDampingRangeFollowsTheChoice) {
  TFixture f(-200, 200, 200);
  f.AddBody(Rectangle(-20, 20, 10, 30), 0.5);
  std::vector<complexM> stations;
  for (int k = -10; k <= 10; ++k) stations.push_back({k * 10.0, 0.0});
  f.Stations(false, stations);
  f.GravMag.ComputeGravMag();
  // The anomaly of density 0.5 becomes the observed data. The density is then set to 0 and the
  // responses recomputed, so the inversion starts from a real misfit and has a known answer to
  // find.
  for (tdata& s : f.GravMag.GravData) s.Observed = s.Calculated;
  f.Chart->Model[1][0].Props[Polygons::PropDensity] = PropValue(0.0);
  f.GravMag.ComputeGravMag();
  int samples = 0;
  f.GravMag.OnProcessMessages = [&] { ++samples; };
  f.GravMag.InvertGravMag(false, 10);
  EXPECT_NEAR(f.Chart->Model[1][0].Props[Polygons::PropDensity].AsDouble(), 0.5, 1e-3);
  EXPECT_GT(samples, 10);
  EXPECT_EQ(f.Chart->Redraws, 1);
  // The responses were recomputed with the new density.
  EXPECT_NEAR(f.GravMag.GravData[10].Calculated, f.GravMag.GravData[10].Observed, 1e-3 * f.GravMag.GravData[10].Observed);

  // The same problem through the linear inversion shows the damping ranges.
  ararofdoubleM S;
  arofdoubleM x, z, d;
  for (const tdata& s : f.GravMag.GravData) {
    x.push_back(s.Position);
    z.push_back(s.Level);
    d.push_back(s.Observed);
  }
  // S is indexed by parameter first and station second, so S[0] holds the response of the one
  // block at all 21 stations. The result -1 is expected here, where no station touches the block.
  ASSERT_EQ(f.GravMag.GravitySensitivity(x, z, S), -1);
  arofdoubleM m = {0.0};
  std::vector<GravMag::TDampingStep> steps;
  GravMag::InvertLinear(S, d, m, 10, nullptr, &steps);
  ASSERT_EQ(steps.size(), 10u);
  double diag = 0;
  for (double v : S[0]) diag += v * v;
  // The range is scaled by the squared length of the sensitivity row. With one parameter both
  // terms use the same value, so the larger is a tenth of it: a diag of 2 gives a range from 0.2
  // to 40.
  EXPECT_DOUBLE_EQ(steps[0].Low, std::max(diag * 1e-4, diag * 0.1));
  EXPECT_DOUBLE_EQ(steps[0].High, diag * 20);
  for (size_t i = 1; i < steps.size(); ++i) {
    if (steps[i].Skipped) continue;
    EXPECT_DOUBLE_EQ(steps[i].Low, 0.1 * steps[i - 1].Lambda) << i;
    EXPECT_DOUBLE_EQ(steps[i].High, 10 * steps[i - 1].Lambda) << i;
    // The chosen damping may sit right at an end of its range, so a tiny relative slack absorbs
    // rounding there.
    EXPECT_GE(steps[i].Lambda, steps[i].Low * (1 - 1e-12));
    EXPECT_LE(steps[i].Lambda, steps[i].High * (1 + 1e-12));
  }
}

TEST(GravMagInversion, ObservedEqualToPredictedLeavesThePropertiesUnchanged) {
  const ararofdoubleM S = {{1, 2, 3}, {0.5, 0.1, 2}};
  const arofdoubleM start = {0.3, -0.7};
  arofdoubleM d(3, 0.0);
  // The data are built from the start values themselves, so the gradient is zero up to rounding
  // and ten iterations must not drift away from them.
  for (size_t k = 0; k < 3; ++k) d[k] = start[0] * S[0][k] + start[1] * S[1][k];
  arofdoubleM m = start;
  std::vector<GravMag::TDampingStep> steps;
  GravMag::InvertLinear(S, d, m, 10, nullptr, &steps);
  for (size_t j = 0; j < 2; ++j) EXPECT_NEAR(m[j], start[j], 1e-12);
}

TEST(GravMagInversion, OneParameterOneStationAndNegativeDensities) {
  arofdoubleM m = {0.0};
  // The exact solution of 2 m = -3 is -1.5. A density may be negative, so the result must not be
  // clamped at zero.
  GravMag::InvertLinear({{2.0}}, {-3.0}, m, 10, nullptr);
  EXPECT_NEAR(m[0], -1.5, 1e-3);
  // Zero sensitivities give a zero gradient: nothing changes, nothing becomes NaN.
  arofdoubleM z = {0.25};
  std::vector<GravMag::TDampingStep> steps;
  GravMag::InvertLinear({{0.0, 0.0}}, {1.0, 2.0}, z, 3, nullptr, &steps);
  EXPECT_EQ(z[0], 0.25);
  // Skipped iterations are recorded as well, so the list still has one entry for each of the three
  // requested.
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_TRUE(steps[0].Skipped);
}

TEST(GravMagInversion, HugeOrNonFiniteDataNeverReachTheModel) {
  for (double observed : {1e300, -1e300, NoValue * 1e10}) {
    arofdoubleM m = {1.0, 2.0};
    // Squaring 1e200 overflows to infinity and squaring 1e-300 underflows to zero, so the products
    // of sensitivities are already out of range before the data come in. The parameters must stay
    // finite all the same.
    GravMag::InvertLinear({{1e-300, 1.0}, {1.0, 1e200}}, {observed, 1.0}, m, 10, nullptr);
    for (double v : m) EXPECT_TRUE(std::isfinite(v)) << observed;
  }
  arofdoubleM m = {1.0};
  GravMag::InvertLinear({{1.0}}, {std::nan("")}, m, 10, nullptr);
  // An exact comparison: with NaN as the datum no step can be judged an improvement, so the start
  // value has to come back untouched.
  EXPECT_EQ(m[0], 1.0);
}

}  // namespace

}  // namespace GravMagTests

// Forward modelling checked against analytic values and invariants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <map>
#include <string>

#include "numerics/ComputationMesh.h"
#include "numerics/DC2dBEM.h"
#include "numerics/tests/test_dc2dbem_fixture.h"

namespace test_dc2dbem_forward {

using namespace bemtest;

namespace {

constexpr double Spacing = 2.0;
constexpr int32_t ElectrodeCount = 16;
constexpr double Left = -4.0, Right = 34.0, Bottom = 16.0;

class ForwardTest : public ::testing::Test {
 protected:
  void SetUp() override { DC2dBEM::ResetState(); }
  void TearDown() override { DC2dBEM::ResetState(); }

  // Wenner and dipole-dipole data on the electrode line.
  void MixedSurvey() {
    survey.Electrodes = ElectrodeLine(ElectrodeCount, Spacing);
    auto data = ArrayData(TArray::Wenner, ElectrodeCount, 3);
    for (const TDatum& d : ArrayData(TArray::DipoleDipole, ElectrodeCount, 4)) data.push_back(d);
    BuildSurvey(survey, data);
  }

  // A conductive and a resistive block in a 100 ohm m host, meshed.
  void TwoBlockModel(double scale = 1.0, double rhoFactor = 1.0, bool clockwise = true, double refine = 1.0) {
    FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, Left * scale, Right * scale, Bottom * scale);
    AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 6 * scale, 2 * scale, 12 * scale, 6 * scale, 10.0 * rhoFactor, 0.0, clockwise);
    AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 18 * scale, 3 * scale, 25 * scale, 7 * scale, 500.0 * rhoFactor, 0.0, clockwise);
    ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, Left * scale, Right * scale, Bottom * scale, Spacing * scale, refine));
  }

  arofdoubleM Calculated() const {
    arofdoubleM values;
    ForEachDatum(survey, [&](const osource& s, size_t k) { values.push_back(s.RhoACalc[k]); });
    return values;
  }

  TSurvey survey;
};

TEST_F(ForwardTest, HalfSpaceGivesHostResistivityForEveryArray) {
  const std::pair<const char*, TArray> cases[] = {{"Wenner", TArray::Wenner},
                                                  {"Schlumberger", TArray::Schlumberger},
                                                  {"dipole-dipole", TArray::DipoleDipole},
                                                  {"pole-dipole", TArray::PoleDipole},
                                                  {"pole-pole", TArray::PolePole}};
  for (const auto& [name, type] : cases) {
    SCOPED_TRACE(name);
    DC2dBEM::ResetState();
    survey.Electrodes = ElectrodeLine(ElectrodeCount, Spacing);
    BuildSurvey(survey, ArrayData(type, ElectrodeCount, 4));
    UseSurvey(survey, 100.0);
    FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom);
    ASSERT_TRUE(DC2dBEM::ForwardModel());
    ForEachDatum(survey, [](const osource& s, size_t k) { EXPECT_NEAR(s.RhoACalc[k], 100.0, 0.1); });

    // A body as resistive as the host changes nothing.
    const arofdoubleM plain = Calculated();
    AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 8, 1, 20, 6, 100.0);
    ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom, Spacing));
    ASSERT_TRUE(DC2dBEM::ForwardModel());
    const arofdoubleM withBody = Calculated();
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_NEAR(withBody[i], plain[i], 1e-10 * plain[i]);
  }
}

// Electrodes at infinity stand InfinityDistance from the middle of the spread on
// the profile (current toward smaller x, potential toward larger x). Over a half-space
// every datum is the four-point formula with them there; with bodies the data tend to
// the true-infinity data as the distance grows.
TEST_F(ForwardTest, ElectrodesAtInfinityStandAtTheInfinityDistance) {
  const double distances[] = {20.0, 60.0, 200.0, 2000.0};
  const double middle = (ElectrodeCount - 1) * Spacing / 2;
  for (const TArray type : {TArray::PoleDipole, TArray::PolePole}) {
    SCOPED_TRACE(type == TArray::PoleDipole ? "pole-dipole" : "pole-pole");
    DC2dBEM::ResetState();
    survey = TSurvey();
    survey.Electrodes = ElectrodeLine(ElectrodeCount, Spacing);
    BuildSurvey(survey, ArrayData(type, ElectrodeCount, 4));
    UseSurvey(survey, 100.0);
    FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom);
    for (const double d : distances) {
      SCOPED_TRACE(d);
      DC2dBEM::InfinityDistance = d;
      ASSERT_TRUE(DC2dBEM::ForwardModel());
      double largestShift = 0.0;
      ForEachDatum(survey, [&](const osource& s, size_t k) {
        const auto term = [&](double xa, double xb) { return 1.0 / std::fabs(xa - xb); };
        const double c1 = s.C1x, p1 = s.P1x[k], remoteC = middle - d, remoteP = middle + d;
        const double p2 = s.P2[k] == -1 ? remoteP : s.P2x[k];
        const double g = term(c1, p1) - term(c1, p2) - term(remoteC, p1) + term(remoteC, p2);
        const double expected = std::fabs(s.K[k] * 100.0 * g / (2 * 3.14159265358979323846));
        EXPECT_NEAR(s.RhoACalc[k], expected, 1e-3 * expected) << "C1 " << c1 << " P1 " << p1;
        largestShift = std::max(largestShift, std::fabs(expected / 100.0 - 1.0));
      });
      if (d == distances[0]) {
        EXPECT_GT(largestShift, 0.02);  // the distance is felt
      }
    }
  }

  // With bodies: the nearer the remote electrodes, the farther from the true-infinity data.
  DC2dBEM::ResetState();
  survey = TSurvey();
  survey.Electrodes = ElectrodeLine(ElectrodeCount, Spacing);
  BuildSurvey(survey, ArrayData(TArray::PoleDipole, ElectrodeCount, 4));
  UseSurvey(survey, 100.0);
  TwoBlockModel();
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  const arofdoubleM atInfinity = Calculated();
  double previous = 1e300;
  for (const double d : distances) {
    DC2dBEM::InfinityDistance = d;
    ASSERT_TRUE(DC2dBEM::ForwardModel());
    const arofdoubleM values = Calculated();
    double deviation = 0.0;
    for (size_t i = 0; i < values.size(); ++i)
      deviation = std::max(deviation, std::fabs(values[i] / atInfinity[i] - 1.0));
    EXPECT_LT(deviation, previous) << d;
    previous = deviation;
  }
  EXPECT_LT(previous, 1e-4);
}

TEST_F(ForwardTest, FlatReliefOfThreePointsGivesHostResistivity) {
  MixedSurvey();
  UseSurvey(survey, 100.0);
  // Frame whose top carries two relief nodes at depth 0 (right to left).
  FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom);
  const int32_t r1 = AddNode(DC2dBEM::Nodes, 20.0, 0.0, 6);
  const int32_t r2 = AddNode(DC2dBEM::Nodes, 10.0, 0.0, 6);
  DC2dBEM::Model[0][0].Nodes = {0, 1, 2, 3, r1, r2, 0, r2, r1, 3, 2, 1};
  const arofcomplexM relief{{-10.0, 0.0}, {15.0, 0.0}, {40.0, 0.0}};
  ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom, Spacing, 1.0, true, relief));
  DC2dBEM::ReliefFlag = true;
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  ForEachDatum(survey, [](const osource& s, size_t k) { EXPECT_NEAR(s.RhoACalc[k], 100.0, 0.1); });
}

TEST_F(ForwardTest, PolarizableHalfSpaceGivesItsPolarizability) {
  MixedSurvey();
  UseSurvey(survey, 100.0, 10.0);
  DC2dBEM::IPOn = true;
  FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom);
  AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 8, 1, 20, 6, 100.0, 10.0);
  ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom, Spacing));
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  ForEachDatum(survey, [](const osource& s, size_t k) { EXPECT_NEAR(s.EtaACalc[k], 10.0, 1e-9); });
}

TEST_F(ForwardTest, ResistivitiesScaleAndCoordinatesDoNot) {
  MixedSurvey();
  UseSurvey(survey, 100.0);
  TwoBlockModel();
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  const arofdoubleM base = Calculated();

  // All resistivities times 7, the host's too: the mesh follows their ratios.
  DC2dBEM::HostResistivity = 700.0;
  TwoBlockModel(1.0, 7.0);
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  arofdoubleM values = Calculated();
  for (size_t i = 0; i < base.size(); ++i) EXPECT_NEAR(values[i], 7.0 * base[i], 1e-9 * base[i]);

  // All coordinates times 10.
  DC2dBEM::ResetState();
  survey.Electrodes = ElectrodeLine(ElectrodeCount, Spacing * 10.0);
  auto data = ArrayData(TArray::Wenner, ElectrodeCount, 3);
  for (const TDatum& d : ArrayData(TArray::DipoleDipole, ElectrodeCount, 4)) data.push_back(d);
  BuildSurvey(survey, data);
  UseSurvey(survey, 100.0);
  DC2dBEM::RMin = 1.0;
  TwoBlockModel(10.0);
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  values = Calculated();
  for (size_t i = 0; i < base.size(); ++i) EXPECT_NEAR(values[i], base[i], 1e-6 * base[i]);
}

TEST_F(ForwardTest, CounterClockwisePolygonsGiveTheSameResult) {
  MixedSurvey();
  UseSurvey(survey, 100.0);
  TwoBlockModel();
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  const arofdoubleM clockwise = Calculated();
  TwoBlockModel(1.0, 1.0, false);
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  const arofdoubleM counter = Calculated();
  for (size_t i = 0; i < clockwise.size(); ++i) EXPECT_NEAR(counter[i], clockwise[i], 1e-9 * clockwise[i]);
}

TEST_F(ForwardTest, ReciprocityAndMirrorSymmetry) {
  // Each dipole-dipole datum and its reciprocal (current and potential pairs swapped).
  survey.Electrodes = ElectrodeLine(ElectrodeCount, Spacing);
  std::vector<TDatum> data = ArrayData(TArray::DipoleDipole, ElectrodeCount, 4);
  const size_t direct = data.size();
  for (size_t i = 0; i < direct; ++i) data.push_back({data[i].M, data[i].N, data[i].A, data[i].B});
  BuildSurvey(survey, data);
  UseSurvey(survey, 100.0);
  TwoBlockModel(1.0, 1.0, true, 0.15);
  DC2dBEM::QuadratureOrder = 6;
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  std::map<std::array<int32_t, 4>, double> value;
  ForEachDatum(survey, [&](const osource& s, size_t k) {
    value[{s.C1, s.C2, s.P1[k], s.P2[k]}] = s.ResCalc[k];
  });
  for (size_t i = 0; i < direct; ++i) {
    const TDatum& d = data[i];
    const double a = value.at({d.A, d.B, d.M, d.N}), b = value.at({d.M, d.N, d.A, d.B});
    EXPECT_NEAR(a, b, 0.005 * std::fabs(a)) << d.A << " " << d.B << " " << d.M << " " << d.N;
  }

  // A model symmetric about x = 15 gives mirrored data the same values.
  DC2dBEM::ResetState();
  survey.Electrodes = ElectrodeLine(ElectrodeCount, Spacing);  // 0 .. 30, centre 15
  BuildSurvey(survey, ArrayData(TArray::Wenner, ElectrodeCount, 4));
  UseSurvey(survey, 100.0);
  FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, 34.0, Bottom);  // symmetric bounds about 15
  AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 3, 1, 9, 5, 10.0);
  AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 21, 1, 27, 5, 10.0);
  AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 12, 3, 18, 8, 300.0);
  ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, 34.0, Bottom, Spacing));
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  std::map<std::array<int32_t, 4>, double> rho;
  ForEachDatum(survey, [&](const osource& s, size_t k) { rho[{s.C1, s.C2, s.P1[k], s.P2[k]}] = s.RhoACalc[k]; });
  const int32_t last = ElectrodeCount - 1;
  for (const auto& [key, v] : rho) {
    const std::array<int32_t, 4> mirrored{last - key[1], last - key[0], last - key[3], last - key[2]};
    EXPECT_NEAR(rho.at(mirrored), v, 1e-8 * v);
  }
}

// A block whose top lies 2 mm under flat ground, once as four corners and once with
// the user's own nodes half a millimetre apart along a stretch of its top: the nodes
// change no datum. Elements shorter than their distance from the ground's mirror of
// the point that sees them once lost the mirror's term when that distance was below
// a tenth of RMin, and such nodes moved the data by more than half.
TEST_F(ForwardTest, NodesCloseTogetherUnderTheGroundKeepTheGroundsMirror) {
  MixedSurvey();
  UseSurvey(survey, 100.0);
  auto run = [&](bool dense) {
    DC2dBEM::Model.clear();
    DC2dBEM::Nodes.clear();
    FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom);
    AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 10.0, 0.002, 14.0, 2.0, 10.0);
    if (dense) {
      arofintM& top = DC2dBEM::Model.back()[0].Nodes;
      arofintM added;
      for (int32_t i = 1; i < 200; ++i) added.push_back(AddNode(DC2dBEM::Nodes, 11.95 + 0.0005 * i, 0.002));
      top.insert(top.begin() + 1, added.begin(), added.end());
    }
    EXPECT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom, Spacing));
    DC2dBEM::GeometryChanged = true;
    EXPECT_TRUE(DC2dBEM::ForwardModel());
    return Calculated();
  };
  const arofdoubleM plain = run(false), dense = run(true);
  double worst = 0.0;
  for (size_t i = 0; i < plain.size(); ++i) worst = std::max(worst, std::fabs(dense[i] / plain[i] - 1.0));
  EXPECT_LT(worst, 0.01);
}

// Coarse dividing options keep the resolution the survey needs: a 10 ohm m block
// 2 m below Wenner electrodes 5 m apart in a 100 ohm m host gives apparent values
// between the two resistivities with any options the setup accepts, within 10 % of
// a mesh several times finer (the default options are 5 % from it). Options
// beyond the coarsest mesh once made elements of 8 m over the block and values
// down to 0.3 ohm m, or above 400.
TEST_F(ForwardTest, CoarseDividingOptionsKeepTheValuesWithinTheModelsRange) {
  constexpr double s = 5.0, HostRho = 100.0, BodyRho = 10.0;
  struct TOptions {
    double StartX, FactorX, StartZ, FactorZ;
    bool Exponent;
  };
  auto run = [&](const TOptions& o) {
    DC2dBEM::ResetState();
    survey = {};
    survey.Electrodes = ElectrodeLine(25, s);
    BuildSurvey(survey, ArrayData(TArray::Wenner, 25, 8));
    UseSurvey(survey, HostRho);
    DC2dBEM::UserWavenumbers = false;
    FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, 0.0, 120.0, 30.0);
    AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 40.0, 2.0, 80.0, 8.0, BodyRho);
    ComputationMesh::TMeshModel bounds;
    bounds.XMax = 120.0;
    bounds.ZMax = 30.0;
    const ComputationMesh::TMeshSettings settings{o.Exponent, s / 2, o.FactorX, o.StartX * s / 3, o.FactorZ,
                                                  o.StartZ * s / 10, {}, {}};
    double offset = 0.0;
    ComputationMesh::TMeshRefusal refusal;
    EXPECT_TRUE(ComputationMesh::BuildComputationMesh(bounds, settings, DC2dBEM::Model, DC2dBEM::Nodes, offset, refusal))
        << "refused, reason " << static_cast<int>(refusal.Reason);
    EXPECT_TRUE(DC2dBEM::ForwardModel());
    return Calculated();
  };
  const arofdoubleM fine = run({0.3, 0.02, 0.3, 0.02, false});
  const TOptions cases[] = {{2.0, 0.1, 1.0, 0.1, false},  {10.0, 1.0, 1.0, 0.1, false},  {10.0, 0.1, 1.0, 0.1, false},
                            {10.0, 100.0, 10.0, 100.0, false}, {0.001, 100.0, 0.001, 100.0, false},
                            {10.0, 0.001, 10.0, 0.001, false}, {10.0, 5.0, 10.0, 5.0, true}};
  for (const TOptions& o : cases) {
    SCOPED_TRACE(testing::Message() << "StartX " << o.StartX << " FactorX " << o.FactorX << " StartZ " << o.StartZ
                                    << " FactorZ " << o.FactorZ << (o.Exponent ? " exponent" : ""));
    const arofdoubleM values = run(o);
    ASSERT_EQ(values.size(), fine.size());
    for (size_t i = 0; i < values.size(); ++i) {
      EXPECT_GE(values[i], BodyRho) << i;
      EXPECT_LE(values[i], HostRho * 1.001) << i;
      EXPECT_NEAR(values[i] / fine[i], 1.0, 0.1) << i;
    }
  }
}

}  // namespace

}  // namespace test_dc2dbem_forward

// The inversion recovers a block from synthetic data, leaves a fitting model alone,
// ignores unusable and switched-off data, and ends with data of the model shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "numerics/DC2dBEM.h"
#include "numerics/tests/test_dc2dbem_fixture.h"

namespace test_inversion_recovery {

using namespace bemtest;

namespace {

constexpr double Left = -10.0, Right = 104.0, Bottom = 40.0;

class InversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DC2dBEM::ResetState();
    DC2dBEM::Hooks = {};
    survey.Electrodes = ElectrodeLine(48, 2.0);
    auto data = ArrayData(TArray::Wenner, 48, 4);
    for (const TDatum& d : ArrayData(TArray::DipoleDipole, 48, 4)) data.push_back(d);
    BuildSurvey(survey, data);
    DC2dBEM::Hooks.ChartModel = [this] { return &chart; };
    DC2dBEM::Hooks.PlotData = [this](int32_t) { ++plots; };
    DC2dBEM::Hooks.RedrawModel = [this] { ++redraws; };
    DC2dBEM::OnProgressStep = [this] { ++steps; };
    DC2dBEM::OnProgressEnd = [this] { ++ends; };
  }
  void TearDown() override {
    DC2dBEM::ResetState();
    DC2dBEM::Hooks = {};
    DC2dBEM::OnProgressStep = nullptr;
    DC2dBEM::OnProgressEnd = nullptr;
  }

  // Frame and a 20 m x 10 m block with its top at 5 m, as the chart holds them.
  void BlockModel(double rho, double eta) {
    FrameModel(chart, chartNodes, Left, Right, Bottom);
    AddBox(chart, chartNodes, 37, 5, 57, 15, rho, eta);
  }

  // The solver's refined copy of the chart's model.
  void Mesh(double hostEta) {
    DC2dBEM::Model = Polygons::CopyAllSpolygon(chart);
    DC2dBEM::Nodes = Polygons::CopyNodes(chartNodes);
    UseSurvey(survey, 100.0, hostEta);
    ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom, 2.0));
    DC2dBEM::WavenumberCount = 6;
  }

  // Observed data := calculated data of the current solver model.
  void Observe() {
    ASSERT_TRUE(DC2dBEM::ForwardModel());
    for (osource& s : survey.Sources) {
      s.Res = s.ResCalc;
      s.RhoA = s.RhoACalc;
      if (DC2dBEM::IPOn) s.EtaA = s.EtaACalc;
    }
  }

  double BlockRho() const { return chart[1][0].Props[Polygons::PropResistivity].AsDouble(); }
  double BlockEta() const { return chart[1][0].Props[Polygons::PropPolarizability].AsDouble(); }

  TSurvey survey;
  AllSpolygon chart;
  Tnodes chartNodes;
  int32_t plots = 0, redraws = 0, steps = 0, ends = 0;
};

TEST_F(InversionTest, RecoversABlockAndItsPolarizability) {
  BlockModel(10.0, 10.0);
  Mesh(0.0);
  DC2dBEM::IPOn = true;
  Observe();
  // Unusable and switched-off data must not disturb the step.
  Asource& src = survey.Sources;
  src[0].Res[0] = Supermath2d::NoValue;
  src[0].RhoA[0] = Supermath2d::NoValue;
  src[4].Res[0] = -src[4].Res[0];
  src[1].Res[0] *= 5.0;
  src[1].Enabled[0] = 0;
  src[2].Res[0] *= 0.2;
  src[2].Weight[0] = 0.0;
  src[3].EtaA[0] = Supermath2d::NoValue;

  BlockModel(100.0, 0.0);
  Mesh(0.0);
  DC2dBEM::IPOn = true;
  steps = ends = 0;
  ASSERT_TRUE(DC2dBEM::Inversion());
  EXPECT_NEAR(BlockRho(), 10.0, 0.3);
  EXPECT_NEAR(BlockEta(), 10.0, 1.0);
  EXPECT_EQ(chart[1][0].Props[Polygons::PropPolarizability].GetType(), PropValue::Type::Int);
  EXPECT_EQ(DC2dBEM::Model[1][0].Props[Polygons::PropResistivity], chart[1][0].Props[Polygons::PropResistivity]);
  EXPECT_LT(DC2dBEM::Misfit().first, 1.0);
  // One gauge step and one data plot per iteration, one plot of the final data, a
  // model redraw per kept step; a run that fits the data ends before the seventh.
  EXPECT_LE(steps, 7);
  EXPECT_LE(redraws, steps);
  EXPECT_GE(redraws, 3);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(plots, steps + 1);
  // The calculated data belong to the model shown.
  const osource last = survey.Sources.back();
  DC2dBEM::Model[1][0].Props = chart[1][0].Props;
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  for (size_t k = 0; k < last.RhoACalc.size(); ++k)
    EXPECT_NEAR(survey.Sources.back().RhoACalc[k], last.RhoACalc[k], 1e-9 * last.RhoACalc[k]);
}

// The calculated data of every datum of the survey, in order.
std::vector<double> Calculated(const TSurvey& survey) {
  std::vector<double> values;
  for (const osource& s : survey.Sources)
    for (size_t k = 0; k < s.P1.size(); ++k) values.push_back(s.RhoACalc[k]);
  return values;
}

// Per datum the apparent resistivity the largest of its four pole potentials gives.
std::vector<double> PoleScales(const TSurvey& survey) {
  std::vector<double> scales;
  for (const osource& s : survey.Sources)
    for (size_t k = 0; k < s.P1.size(); ++k) {
      double largest = 0.0;
      for (const SourceList<double>* u : {&s.UC1P1, &s.UC2P1, &s.UC1P2, &s.UC2P2})
        if (u->size() > k) largest = std::max(largest, std::fabs((*u)[k]));
      scales.push_back(std::fabs(s.K[k]) * largest);
    }
  return scales;
}

double WorstDeviation(const std::vector<double>& values, const std::vector<double>& reference,
                      const std::vector<double>& scales) {
  double worst = 0.0;
  for (size_t i = 0; i < values.size(); ++i) worst = std::max(worst, DatumDeviation(values[i], reference[i], scales[i]));
  return worst;
}

// An inversion from a homogeneous start drives a block to 50 times the host's
// conductivity. The mesh it was handed knows no contrast; it meshes its model again as
// the contrast grows, so that its last calculated data equal a forward run of its
// result and lie, as that does, within 1 % of the options divided by four.
TEST_F(InversionTest, MeshesTheModelItComputesSoThatItsResultHoldsAsAForwardRunOfIt) {
  BlockModel(2.0, 0.0);
  Mesh(0.0);
  Observe();
  BlockModel(100.0, 0.0);
  Mesh(0.0);
  const int32_t startNodes = static_cast<int32_t>(DC2dBEM::Nodes.size());
  DC2dBEM::Hooks.MeshModel = [this](AllSpolygon& polygons, Tnodes& nodes) {
    polygons = Polygons::CopyAllSpolygon(chart);
    nodes = Polygons::CopyNodes(chartNodes);
    return MeshModel(polygons, nodes, Left, Right, Bottom, 2.0);
  };
  ASSERT_TRUE(DC2dBEM::Inversion());
  DC2dBEM::Hooks.MeshModel = nullptr;
  EXPECT_LT(BlockRho(), 4.0);
  EXPECT_GT(static_cast<int32_t>(DC2dBEM::Nodes.size()), startNodes) << "the inversion kept the mesh of its start";
  const std::vector<double> inverted = Calculated(survey);

  // A forward run of the result, meshed as the window meshes it.
  DC2dBEM::Model = Polygons::CopyAllSpolygon(chart);
  DC2dBEM::Nodes = Polygons::CopyNodes(chartNodes);
  ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom, 2.0));
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  const std::vector<double> forward = Calculated(survey);
  const std::vector<double> scales = PoleScales(survey);
  EXPECT_LT(WorstDeviation(inverted, forward, scales), 0.01);

  // The same with the options divided by four.
  DC2dBEM::Model = Polygons::CopyAllSpolygon(chart);
  DC2dBEM::Nodes = Polygons::CopyNodes(chartNodes);
  ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom, 2.0, 0.25));
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  const std::vector<double> finer = Calculated(survey);
  const std::vector<double> finerScales = PoleScales(survey);
  EXPECT_LT(WorstDeviation(inverted, finer, finerScales), 0.01);
  EXPECT_LT(WorstDeviation(forward, finer, finerScales), 0.01);
}

TEST_F(InversionTest, RecoversTwoBlocksFromTheHostWithAMisfitThatNeverRises) {
  // A conductive, strongly polarizable block and a resistive, unpolarizable one
  // in a 100 ohm m, 2 % host under a short line; the data are the program's own
  // response, with and without 3 % noise on every apparent resistivity and
  // polarizability; the bodies start at the host's values.
  struct TBlock {
    double X0, X1, Rho;
    int32_t Eta;
  };
  const TBlock blocks[] = {{10, 20, 10.0, 20}, {24, 34, 300.0, 0}};
  struct TCase {
    const char* Name;
    double Noise;
    double RhoTolerance;  // relative
    bool Exact;
  };
  const TCase cases[] = {{"exact data", 0.0, 0.03, true}, {"3 % noise", 0.03, 0.10, false}};
  constexpr double left = -10.0, right = 56.0, bottom = 30.0;
  survey.Electrodes = ElectrodeLine(24, 2.0);
  auto data = ArrayData(TArray::Wenner, 24, 4);
  for (const TDatum& d : ArrayData(TArray::DipoleDipole, 24, 4)) data.push_back(d);
  BuildSurvey(survey, data);
  std::vector<DC2dBEM::TFitReport> fits;
  std::optional<DC2dBEM::TInversionEnd> end;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DC2dBEM::Hooks.ShowFit = nullptr;
    DC2dBEM::Hooks.InversionEnded = nullptr;
    auto model = [&](bool truth) {
      FrameModel(chart, chartNodes, left, right, bottom);
      for (const TBlock& b : blocks)
        AddBox(chart, chartNodes, b.X0, 1, b.X1, 5, truth ? b.Rho : 100.0, truth ? b.Eta : int32_t{2});
      DC2dBEM::Model = Polygons::CopyAllSpolygon(chart);
      DC2dBEM::Nodes = Polygons::CopyNodes(chartNodes);
      UseSurvey(survey, 100.0, 2.0);
      ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, left, right, bottom, 2.0));
      DC2dBEM::WavenumberCount = 6;
      DC2dBEM::IPOn = true;
    };
    model(true);
    Observe();
    // Noise from a fixed sequence in [-1, 1].
    uint32_t state = 12345;
    auto noise = [&] {
      state = state * 1664525u + 1013904223u;
      return 1.0 + c.Noise * (static_cast<double>(state) / 2147483648.0 - 1.0);
    };
    for (osource& s : survey.Sources)
      for (size_t k = 0; k < s.Res.size(); ++k) {
        const double f = noise();
        s.Res[k] *= f;
        s.RhoA[k] *= f;
        s.EtaA[k] *= noise();
      }
    model(false);
    fits.clear();
    end.reset();
    DC2dBEM::Hooks.ShowFit = [&](const DC2dBEM::TFitReport& f) { fits.push_back(f); };
    DC2dBEM::Hooks.InversionEnded = [&](const DC2dBEM::TInversionEnd& e) {
      EXPECT_FALSE(end.has_value());
      end = e;
    };
    ASSERT_TRUE(DC2dBEM::Inversion());
    for (size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      const PolygonProps& props = chart[i + 1][0].Props;
      EXPECT_NEAR(props[Polygons::PropResistivity].AsDouble(), blocks[i].Rho, c.RhoTolerance * blocks[i].Rho);
      if (c.Exact) {
        EXPECT_EQ(props[Polygons::PropPolarizability], PropValue(blocks[i].Eta));
      }
    }
    // Every misfit shown, from the start model's to the last, is no larger than
    // the one before it, and the last is that of the data now calculated.
    ASSERT_GE(fits.size(), 3u);
    for (size_t i = 1; i < fits.size(); ++i) {
      EXPECT_LE(fits[i].Rho, fits[i - 1].Rho) << i;
      EXPECT_LE(fits[i].Eta, fits[i - 1].Eta) << i;
      EXPECT_TRUE(fits[i].WithIP);
    }
    const auto [rho, eta] = DC2dBEM::Misfit();
    EXPECT_NEAR(fits.back().Rho, rho, 1e-9 * rho);
    EXPECT_NEAR(fits.back().Eta, eta, 1e-9 * eta);
    // Once the exact data are fitted the run ends instead of repeating the model;
    // however it ends, it says why, where and at what misfit.
    if (c.Exact) {
      EXPECT_LT(DC2dBEM::Iteration, 7);
    }
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->Iteration, DC2dBEM::Iteration);
    EXPECT_EQ(end->Reason == DC2dBEM::TInversionEnd::TReason::AllIterations, DC2dBEM::Iteration == 7);
    EXPECT_EQ(end->Fit.Rho, fits.back().Rho);
    EXPECT_EQ(end->Fit.Eta, fits.back().Eta);
    // The unpolarizable block stands at the lower polarizability limit, as it should
    // be named; nothing else is at a limit.
    for (const DC2dBEM::TInversionEnd::TAtLimit& a : end->AtLimits) {
      EXPECT_EQ(a.Body, 2);
      EXPECT_EQ(a.Polygon, 0);
      EXPECT_TRUE(a.Polarizability);
      EXPECT_FALSE(a.Upper);
      EXPECT_EQ(a.Value, 0.0);
    }
    EXPECT_EQ(end->AtLimits.size(), chart[2][0].Props[Polygons::PropPolarizability].AsDouble() == 0.0 ? 1u : 0u);
    DC2dBEM::ResetState();
  }
}

// Data of a block whose resistivity lies beyond a bound of the inversion: the step
// stops at the bound, and the end names the block, the bound and the value stored
// (the single-precision bound); a run of one iteration that kept its step ends with
// all iterations run. (The polarizability's lower bound is named in the two-block
// test above.)
TEST_F(InversionTest, TheEndNamesEveryBlockLeftAtABound) {
  const struct {
    const char* Name;
    double TrueRho, StartRho;
    bool Upper;
    double Bound;
  } cases[] = {
      {"resistive beyond the upper bound", 1e8, 7e5, true, static_cast<double>(1e6f)},
      {"conductive beyond the lower bound", 1e-4, 0.02, false, static_cast<double>(0.01f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    BlockModel(c.TrueRho, 0.0);
    Mesh(0.0);
    Observe();
    BlockModel(c.StartRho, 0.0);
    Mesh(0.0);
    DC2dBEM::IterationCount = 1;
    std::optional<DC2dBEM::TInversionEnd> end;
    DC2dBEM::Hooks.InversionEnded = [&](const DC2dBEM::TInversionEnd& e) { end = e; };
    ASSERT_TRUE(DC2dBEM::Inversion());
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->Reason, DC2dBEM::TInversionEnd::TReason::AllIterations);
    EXPECT_EQ(end->Iteration, 1);
    ASSERT_EQ(end->AtLimits.size(), 1u);
    const DC2dBEM::TInversionEnd::TAtLimit& a = end->AtLimits[0];
    EXPECT_EQ(a.Body, 1);
    EXPECT_EQ(a.Polygon, 0);
    EXPECT_FALSE(a.Polarizability);
    EXPECT_EQ(a.Upper, c.Upper);
    EXPECT_EQ(a.Value, c.Bound);
    EXPECT_EQ(BlockRho(), c.Bound);
    DC2dBEM::ResetState();
    DC2dBEM::Hooks.InversionEnded = nullptr;
    DC2dBEM::Hooks.ChartModel = [this] { return &chart; };
  }
}

TEST_F(InversionTest, AFittingModelStaysAsItIs) {
  BlockModel(40.0, 0.0);
  Mesh(0.0);
  Observe();
  ASSERT_TRUE(DC2dBEM::Inversion());
  EXPECT_EQ(BlockRho(), 40.0);
  EXPECT_EQ(chart[0][0].Props[Polygons::PropResistivity].IsEmpty(), true);
}

TEST_F(InversionTest, TheSameDataGiveTheSameModelAfterAnEarlierInversion) {
  auto invert = [&] {
    BlockModel(30.0, 0.0);
    Mesh(0.0);
    DC2dBEM::IPOn = true;
    Observe();
    BlockModel(100.0, 0.0);
    Mesh(0.0);
    DC2dBEM::IPOn = true;
    DC2dBEM::IterationCount = 2;
    EXPECT_TRUE(DC2dBEM::Inversion());
    return std::pair{BlockRho(), BlockEta()};
  };
  const auto fresh = invert();
  // An earlier inversion of data with strong polarizability.
  DC2dBEM::ResetState();
  BlockModel(30.0, 60.0);
  Mesh(0.0);
  DC2dBEM::IPOn = true;
  Observe();
  DC2dBEM::IterationCount = 1;
  ASSERT_TRUE(DC2dBEM::Inversion());
  DC2dBEM::GeometryChanged = true;
  EXPECT_EQ(invert(), fresh);
}

TEST_F(InversionTest, TheIPScaleIsTheLargestObservedPolarizabilityOfTheSession) {
  // Inversions one after another, each of data whose largest |eta_a| is given
  // (one negative); the scale only ever rises, and starts at 0.01.
  const std::pair<double, double> runs[] = {{0.004, 0.01}, {-12.0, 12.0}, {60.0, 60.0}, {7.0, 60.0}};
  BlockModel(30.0, 5.0);
  Mesh(1.0);
  DC2dBEM::IPOn = true;
  Observe();
  DC2dBEM::IterationCount = 1;
  for (const auto& [largest, scale] : runs) {
    SCOPED_TRACE(largest);
    for (osource& s : survey.Sources)
      for (double& eta : s.EtaA) eta = std::fabs(largest) / 2;
    survey.Sources[2].EtaA[0] = largest;
    BlockModel(100.0, 1.0);
    DC2dBEM::Model[1][0].Props = chart[1][0].Props;
    ASSERT_TRUE(DC2dBEM::Inversion());
    EXPECT_EQ(DC2dBEM::IPScale, scale);
  }
}

TEST_F(InversionTest, StopsAndSaysWhyWhenNoDatumIsUsable) {
  std::optional<DC2dBEM::TInversionEnd> end;
  DC2dBEM::Hooks.InversionEnded = [&](const DC2dBEM::TInversionEnd& e) { end = e; };
  BlockModel(40.0, 0.0);
  Mesh(0.0);
  Observe();
  for (osource& s : survey.Sources) std::fill(s.Enabled.begin(), s.Enabled.end(), 0);
  BlockModel(100.0, 0.0);
  ends = 0;
  ASSERT_TRUE(DC2dBEM::Inversion());
  EXPECT_EQ(BlockRho(), 100.0);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->Reason, DC2dBEM::TInversionEnd::TReason::Unbounded);
  EXPECT_EQ(end->Iteration, 1);
  EXPECT_EQ(ends, 1);
}

}  // namespace

}  // namespace test_inversion_recovery

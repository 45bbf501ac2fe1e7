// Run control of the solver (input checks, re-entry, progress, wavenumber reuse) and
// the electrode geometry cases that must keep the half-space exact.
#include <gtest/gtest.h>

#include <optional>

#include <cmath>
#include <functional>
#include <string>

#include "numerics/DC2dBEM.h"
#include "numerics/tests/test_dc2dbem_fixture.h"

namespace test_dc2dbem_runs {

using namespace bemtest;

namespace {

// The 16 electrodes stand 2 apart from x = 0 to x = 30, so this frame leaves two spacings free
// beyond each end of the line.
constexpr double Left = -4.0, Right = 34.0, Bottom = 16.0;

class RunTest : public ::testing::Test {
 protected:
  // Tests with a table of cases call this again for each case, so it has to rebuild everything a
  // case may spoil. The state of DC2dBEM is static and outlives the fixture, hence the reset
  // before the survey and frame are set.
  void SetUp() override {
    DC2dBEM::ResetState();
    survey.Electrodes = ElectrodeLine(16, 2.0);
    BuildSurvey(survey, ArrayData(TArray::Wenner, 16, 3));
    UseSurvey(survey, 100.0);
    FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom);
    refusals.clear();
    DC2dBEM::Hooks.RunRefused = [this](const DC2dBEM::TRunRefusal& r) { refusals.push_back(r); };
  }
  // The hooks and progress callbacks are static but capture the fixture or locals of a test body.
  // They are dropped here so that a later test cannot call into objects that are gone.
  void TearDown() override {
    DC2dBEM::ResetState();
    DC2dBEM::Hooks = {};
    DC2dBEM::OnProgressStep = nullptr;
    DC2dBEM::OnProgressEnd = nullptr;
  }
  // Over a uniform ground every array reads the true resistivity, so no reference solution is
  // needed. The tolerance is relative: for 100 a datum may be off by 0.1.
  void ExpectHalfSpace(double rho = 100.0) {
    ForEachDatum(survey, [&](const osource& s, size_t k) { EXPECT_NEAR(s.RhoACalc[k], rho, 1e-3 * rho); });
  }
  TSurvey survey;
  // Holds the refusals since the last SetUp, in the order they came.
  std::vector<DC2dBEM::TRunRefusal> refusals;
};

// Each refusal names its reason and what it met; the window words it.
TEST_F(RunTest, BadSettingsAreRefusedWithTheirReason) {
  using TReason = DC2dBEM::TRunRefusal::TReason;
  // One bad setting: spoil is applied to a fresh fixture, and facts checks the fields of the
  // refusal that matter for this reason.
  struct TCase {
    const char* name;
    std::function<void()> spoil;
    TReason reason;
    std::function<void(const DC2dBEM::TRunRefusal&)> facts;
  };
  auto none = [](const DC2dBEM::TRunRefusal&) {};
  // Compares exactly, since the refusal must hand back the value as it was set. A NaN equals
  // nothing, not even itself, so that case tests with isnan instead.
  auto value = [](double v) {
    return [v](const DC2dBEM::TRunRefusal& r) { EXPECT_EQ(r.Value, v); };
  };
  // The indices are captured by copy because the returned check runs long after this call has
  // ended. For a missing node, Node is the index the polygon refers to (99), not its position in
  // the list (2).
  auto place = [](int32_t body, int32_t polygon, int32_t node) {
    return [=](const DC2dBEM::TRunRefusal& r) {
      EXPECT_EQ(r.Body, body);
      EXPECT_EQ(r.Polygon, polygon);
      EXPECT_EQ(r.Node, node);
    };
  };
  // The frame is body 0, so a box added by a case becomes Model[1] and its polygon is [1][0];
  // AddBox must therefore come before a case touches that entry. The electrodes are numbered 0 to
  // 15, which makes 40 a missing one.
  const TCase cases[] = {
      {"Gauss order 1", [] { DC2dBEM::QuadratureOrder = 1; }, TReason::QuadratureOrder,
       [](const DC2dBEM::TRunRefusal& r) { EXPECT_EQ(r.Count, 1); }},
      {"Gauss order 9", [] { DC2dBEM::QuadratureOrder = 9; }, TReason::QuadratureOrder,
       [](const DC2dBEM::TRunRefusal& r) { EXPECT_EQ(r.Count, 9); }},
      {"one wavenumber", [] { DC2dBEM::WavenumberCount = 1; }, TReason::WavenumberCount,
       [](const DC2dBEM::TRunRefusal& r) { EXPECT_EQ(r.Count, 1); }},
      {"smallest distance 0", [] { DC2dBEM::RMin = 0.0; }, TReason::SmallestDistance, value(0.0)},
      {"host resistivity 0", [] { DC2dBEM::HostResistivity = 0.0; }, TReason::HostResistivity, value(0.0)},
      {"host resistivity not a number", [] { DC2dBEM::HostResistivity = -std::nan(""); }, TReason::HostResistivity,
       [](const DC2dBEM::TRunRefusal& r) { EXPECT_TRUE(std::isnan(r.Value)); }},
      {"host polarizability 100", [] { DC2dBEM::IPOn = true; DC2dBEM::HostPolarizability = 100.0; },
       TReason::HostPolarizability, value(100.0)},
      {"node not a number", [] { DC2dBEM::Nodes[2].X = std::nan(""); }, TReason::NodeNotANumber, none},
      {"body resistivity -5", [] { AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 5, 1, 9, 3, -5.0); },
       TReason::BodyResistivity,
       [](const DC2dBEM::TRunRefusal& r) {
         EXPECT_EQ(r.Value, -5.0);
         EXPECT_EQ(r.Body, 1);
         EXPECT_EQ(r.Polygon, 0);
       }},
      {"body polarizability 100",
       [] { DC2dBEM::IPOn = true; AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 5, 1, 9, 3, 10.0, 100.0); },
       TReason::BodyPolarizability, value(100.0)},
      {"missing node", [] { AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 5, 1, 9, 3, 10.0); DC2dBEM::Model[1][0].Nodes[2] = 99; },
       TReason::MissingNode, place(1, 0, 99)},
      {"two nodes", [] { AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 5, 1, 9, 3, 10.0); DC2dBEM::Model[1][0].Nodes.resize(2); },
       TReason::TooFewNodes, place(1, 0, 0)},
      {"body on a frame corner",
       [] { AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 5, 1, 9, 3, 10.0); DC2dBEM::Model[1][0].Nodes[0] = 1; },
       TReason::FrameCornerNode, place(1, 0, 1)},
      {"electrode not a number", [this] { survey.Electrodes[3].Depth = std::nan(""); }, TReason::ElectrodeNotANumber, none},
      {"missing pole", [this] { survey.Poles.push_back(40); }, TReason::MissingPole,
       [](const DC2dBEM::TRunRefusal& r) { EXPECT_EQ(r.Electrode, 40); }},
      {"missing current electrode", [this] { survey.Sources[2].C1 = 40; }, TReason::MissingCurrentElectrode,
       [](const DC2dBEM::TRunRefusal& r) { EXPECT_EQ(r.Source, 2); }},
      {"current electrode not a pole", [this] { survey.Poles.erase(survey.Poles.begin()); },
       TReason::CurrentElectrodeNotPole, none},
      {"lists of different lengths", [this] { survey.Sources[1].K.pop_back(); }, TReason::UnequalMeasurementLists,
       [](const DC2dBEM::TRunRefusal& r) { EXPECT_EQ(r.Source, 1); }},
      {"missing electrode", [this] { survey.Sources[0].P2.back() = 40; }, TReason::MissingPotentialElectrode,
       [this](const DC2dBEM::TRunRefusal& r) {
         // The case spoils the last entry of P2, so the expected measurement is the last index,
         // read from the list itself.
         EXPECT_EQ(r.Source, 0);
         EXPECT_EQ(r.Measurement, static_cast<int32_t>(survey.Sources[0].P2.size()) - 1);
       }},
      {"no survey", [] { DC2dBEM::Survey = nullptr; }, TReason::NoSurvey, none},
      {"no frame", [] { DC2dBEM::Model.clear(); }, TReason::NoFrame, none},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the previous case and empties refusals; without it bad settings would pile up and the
    // count of one below would fail from the second case on.
    SetUp();
    c.spoil();
    ASSERT_FALSE(DC2dBEM::ForwardModel());
    // An assertion rather than an expectation, because the next lines read refusals[0].
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].Reason, c.reason);
    c.facts(refusals[0]);
    EXPECT_TRUE(survey.Sources[0].RhoACalc.empty());  // nothing computed
    EXPECT_FALSE(DC2dBEM::Running);
  }
}

TEST_F(RunTest, ASecondRunCannotStartWhileOneRuns) {
  int32_t steps = 0, ends = 0, refused = 0;
  // Tries to start a run from inside the running one at every step. The inner call must return
  // false at once; if it started, its own steps would call back here again.
  DC2dBEM::OnProgressStep = [&] {
    ++steps;
    if (!DC2dBEM::ForwardModel()) ++refused;
  };
  DC2dBEM::OnProgressEnd = [&] { ++ends; };
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  // Read after the run, which may itself settle the number of wavenumbers. Each one gives two
  // steps: with 10 there are 20 steps and 20 refusals.
  const int32_t n = static_cast<int32_t>(DC2dBEM::Wavenumbers.size());
  EXPECT_EQ(steps, 2 * n);
  EXPECT_EQ(refused, 2 * n);
  // A refused inner run must not signal an end, so only the outer run counts.
  EXPECT_EQ(ends, 1);
  ASSERT_EQ(refusals.size(), static_cast<size_t>(2 * n));
  for (const DC2dBEM::TRunRefusal& r : refusals) EXPECT_EQ(r.Reason, DC2dBEM::TRunRefusal::TReason::AlreadyRunning);
  // The refused calls must also leave the results of the outer run intact.
  ExpectHalfSpace();
}

TEST_F(RunTest, WavenumbersAreChosenOnceUntilTheGeometryChanges) {
  // Starts outside the accepted range, so a run that never reports its count fails the check.
  int32_t reported = -1;
  DC2dBEM::Hooks.SetWavenumberCount = [&](int32_t n) { reported = n; };
  DC2dBEM::UserWavenumbers = false;
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  EXPECT_GE(reported, 3);
  EXPECT_LE(reported, DC2dBEM::MaxAutomaticWavenumbers);
  // A copy, to compare with the static set after the next run.
  const arofdoubleM first = DC2dBEM::Wavenumbers;
  // Changing the choice and the count alone must not replace the set; only GeometryChanged, raised
  // further down, makes the next run choose again.
  DC2dBEM::UserWavenumbers = true;
  DC2dBEM::WavenumberCount = 4;
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  EXPECT_EQ(DC2dBEM::Wavenumbers, first);
  DC2dBEM::GeometryChanged = true;
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  // Four wavenumbers cannot carry the field over the mesh's distances: the user's
  // count grows until the fit meets the tolerance, and the count used is reported.
  EXPECT_GT(DC2dBEM::Wavenumbers.size(), 4u);
  EXPECT_LE(DC2dBEM::WavenumberFitDeviation, DC2dBEM::WavenumberTolerance);
  EXPECT_EQ(reported, static_cast<int32_t>(DC2dBEM::Wavenumbers.size()));
}

TEST_F(RunTest, TheFitReportedAndNoDataLoaded) {
  std::optional<DC2dBEM::TFitReport> fit;
  bool loaded = true;
  DC2dBEM::Hooks.ShowFit = [&](const DC2dBEM::TFitReport& f) { fit = f; };
  DC2dBEM::Hooks.DataLoaded = [&] { return loaded; };
  // The measured value is 110 and the calculated one 100. The misfit is taken relative to the
  // measured value: 100 * 10 / 110 = 9.09 percent, not 10.
  for (osource& s : survey.Sources)
    for (double& r : s.RhoA) r = 110.0;
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  const auto [m1, m2] = DC2dBEM::Misfit();
  EXPECT_NEAR(m1, 100.0 * 10.0 / 110.0, 0.1);
  EXPECT_EQ(m2, 0.0);
  ASSERT_TRUE(fit.has_value());
  EXPECT_EQ(fit->Rho, m1);
  EXPECT_EQ(fit->Eta, 0.0);
  EXPECT_FALSE(fit->WithIP);
  // The survey still holds 110, so a misfit of zero can only come from the DataLoaded hook. The
  // report is cleared first to prove that the second run sends its own.
  loaded = false;
  fit.reset();
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  ASSERT_TRUE(fit.has_value());
  EXPECT_EQ(fit->Rho, 0.0);
  EXPECT_EQ(fit->Eta, 0.0);
}

// Buried electrodes, a survey at an elevation, a tilted two-point topography and an
// electrode above a bottom frame node: the half-space stays exact.
TEST_F(RunTest, ElectrodeGeometryKeepsTheHalfSpaceExact) {
  struct TCase {
    const char* name;
    std::function<void(TSurvey&)> change;
  };
  const TCase cases[] = {
      {"buried line", [](TSurvey& s) { for (TElectrode& e : s.Electrodes) SetElectrodeDepth(e, 3.0); }},
      {"alternate buried",
       [](TSurvey& s) { for (size_t i = 0; i < s.Electrodes.size(); i += 2) SetElectrodeDepth(s.Electrodes[i], 1.5); }},
      {"survey at elevation 50",
       [](TSurvey& s) {
         for (size_t i = 0; i < s.Electrodes.size(); ++i) {
           SetElectrodeDepth(s.Electrodes[i], i % 3 == 0 ? 2.0 : 0.0);
           // ModelDepth carries the elevation while Depth stays relative to the surface, and the
           // image mirrors ModelDepth: electrode 0 gets 52 and -52, electrode 1 gets 50 and -50.
           s.Electrodes[i].ModelDepth = 50.0 + s.Electrodes[i].Depth;
           s.Electrodes[i].ImageDepth = -s.Electrodes[i].ModelDepth;
         }
       }},
      {"two-point topography",
       [](TSurvey& s) {
         // ModelDepth and SourceDepth add up to 6 at every electrode. At x = 10 they are 2 and 4,
         // and the image lies at -2.
         for (TElectrode& e : s.Electrodes) {
           e.ModelDepth = 0.2 * e.X;
           e.SourceDepth = 6.0 - 0.2 * e.X;
           e.ImageDepth = -e.ModelDepth;
         }
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.change(survey);
    // SetUp built the data for electrodes at the surface, so they are built again for the moved
    // positions.
    BuildSurvey(survey, ArrayData(TArray::Wenner, 16, 3));
    ASSERT_TRUE(DC2dBEM::ForwardModel());
    ExpectHalfSpace();
  }
  // A frame node of the bottom edge right below an electrode.
  SetUp();
  const int32_t b = AddNode(DC2dBEM::Nodes, 10.0, Bottom, 3);
  // Nodes 1 and 2 are the ends of the bottom edge, so b goes between them. This precedes
  // MeshModel, which then meshes the edge in its two parts.
  DC2dBEM::Model[0][0].Nodes = {0, 1, b, 2, 3, 0, 3, 2, 1};
  ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom, 2.0));
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  ExpectHalfSpace();
}

TEST_F(RunTest, BuriedElectrodesUnderFlatReliefSeeTheDirectTermOnly) {
  for (TElectrode& e : survey.Electrodes) SetElectrodeDepth(e, 2.0);
  BuildSurvey(survey, ArrayData(TArray::Wenner, 16, 3));
  // The image of a buried source comes from the integral over the relief, so the
  // relief is meshed finely.
  const double left = -40.0, right = 70.0;
  // This frame replaces the one from SetUp and reaches 40 beyond each end of the line instead of
  // 4.
  FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, left, right, Bottom);
  const int32_t r1 = AddNode(DC2dBEM::Nodes, 20.0, 0.0, 6), r2 = AddNode(DC2dBEM::Nodes, 10.0, 0.0, 6);
  // The surface runs from corner 3 at the right through x = 20 and x = 10 to corner 0, and the way
  // back passes the same two nodes in reverse order.
  DC2dBEM::Model[0][0].Nodes = {0, 1, 2, 3, r1, r2, 0, r2, r1, 3, 2, 1};
  ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, left, right, Bottom, 2.0, 0.2, true,
                        {{-50.0, 0.0}, {15.0, 0.0}, {80.0, 0.0}}));
  DC2dBEM::ReliefFlag = true;
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  ExpectHalfSpace();
}

TEST_F(RunTest, PolarizabilityOfNegativeVoltagesKeepsItsSign) {
  // A-B-M-N with M and N exchanged: the voltage is negative.
  BuildSurvey(survey, {{0, 9, 6, 3}, {2, 8, 5, 4}, {1, -1, 7, 4}});
  DC2dBEM::IPOn = true;
  DC2dBEM::HostPolarizability = 10.0;
  for (bool signedData : {false, true}) {
    SCOPED_TRACE(signedData);
    DC2dBEM::SignedData = signedData;
    // Makes the second pass start from a fresh choice of wavenumbers, like the first.
    DC2dBEM::GeometryChanged = true;
    ASSERT_TRUE(DC2dBEM::ForwardModel());
    ForEachDatum(survey, [&](const osource& s, size_t k) {
      EXPECT_NEAR(s.EtaACalc[k], 10.0, 1e-9);
      EXPECT_NEAR(s.RhoACalc[k], 100.0, 0.1);
      // For the first datum AM = 12, BM = 6, AN = 6 and BN = 12, so the voltage goes with 1/12 -
      // 1/6 - 1/6 + 1/12 = -1/6. The sign is kept only with SignedData; otherwise the magnitude is
      // stored, and both ways the apparent values stay positive.
      EXPECT_EQ(s.ResCalc[k] < 0.0, signedData);
      EXPECT_EQ(s.ResCalcIP[k] < 0.0, signedData);
    });
  }
}

}  // namespace

}  // namespace test_dc2dbem_runs

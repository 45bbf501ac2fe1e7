#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "survey/tests/SurveyTestUtil.h"

namespace SurveyBridgeTests {

using Supermath2d::NoValue;
using namespace SurveyTest;

namespace {

class SurveyBridge : public SolverStateTest {};

const char* SmallWenner =
    "C1 C2 P1 P2 ro_a eta_a\n"
    "0 3 1 2 100 2\n1 4 2 3 100 2\n2 5 3 4 100 2\n3 6 4 5 100 2\n4 7 5 6 100 2\n"
    "0 6 2 4 100 2\n1 7 3 5 100 2\n";

// Every calculated apparent resistivity of the survey against rho.
void ExpectHalfSpace(const TSurvey& s, double rho, const std::string& what) {
  size_t n = 0;
  ForEachReceiver(s, [&](const osource& src, size_t j) {
    ++n;
    EXPECT_NEAR(src.RhoACalc[j], rho, 1e-3 * rho) << what << ", source C1 " << src.C1x << ", receiver " << j;
  });
  EXPECT_GT(n, 0u) << what;
}

TEST_F(SurveyBridge, FillsTheSolverStateFromSurveyAndModel) {
  struct Case {
    const char* relief;
    bool reliefOn;
    int32_t redperc;
    bool recetha;
  } cases[] = {
      {"", false, 100, true},
      {"topo\n0 10\n7 11\n", false, 50, false},
      {"topo\n0 10\n3 10.5\n7 11\n", true, 100, false},
  };
  for (const Case& c : cases) {
    TCapturedSurvey t;
    ASSERT_EQ(OpenK2d(t.Survey, "s.k2d", std::string(SmallWenner) + c.relief), Survey::ReadData);
    t.Survey.ConstructStartModel(true);
    t.Survey.redperc = c.redperc;
    t.Survey.recetha = c.recetha;
    t.Survey.numqp = 5;
    t.Survey.nknumber = 6;
    t.Survey.nkuser = true;
    // A host the solver refuses: the state is filled, nothing is computed.
    t.Survey.StartResistivity = -1;
    const AllSpolygon model = t.Chart->Model;
    EXPECT_FALSE(t.Survey.RunModelling(false)) << c.relief;
    EXPECT_EQ(SolverMessages.size(), 1u);
    SolverMessages.clear();
    EXPECT_FALSE(t.Survey.ModelComputed);

    const double s = t.Survey.ElectrodeSpacing;
    EXPECT_DOUBLE_EQ(s, 1.0);
    EXPECT_DOUBLE_EQ(DC2dBEM::RMin, 0.03 * s);
    EXPECT_EQ(DC2dBEM::Electrodes, &t.Survey.elecarray);
    EXPECT_EQ(DC2dBEM::Survey, &t.Survey.Asource);
    EXPECT_EQ(DC2dBEM::Poles, &t.Survey.CurrentElectrodes);
    EXPECT_EQ(DC2dBEM::ElectrodeDistances, &t.Survey.ElectrodeDistances);
    EXPECT_EQ(DC2dBEM::HostResistivity, -1);
    EXPECT_EQ(t.Chart->HostResistivity, -1);
    EXPECT_EQ(DC2dBEM::QuadratureOrder, 5);
    EXPECT_EQ(DC2dBEM::WavenumberCount, 6);
    EXPECT_TRUE(DC2dBEM::UserWavenumbers);
    EXPECT_EQ(DC2dBEM::ReliefFlag, c.reliefOn) << c.relief;
    EXPECT_EQ(DC2dBEM::IPOn, c.recetha) << c.relief;  // the data carry polarizability
    EXPECT_FALSE(DC2dBEM::SignedData);
    // The solver got a refined copy; the chart's model is the one the user built.
    ASSERT_GE(DC2dBEM::Nodes.size(), t.Chart->Nodes.size());
    EXPECT_LT(DC2dBEM::Nodes[0].X, t.Chart->Nodes[0].X);  // the copy's frame moved outward
    EXPECT_EQ(t.Chart->Nodes[0].X, t.Chart->Bounds.Left);
    EXPECT_EQ(t.Chart->Model.size(), model.size());
    const TModelBounds b = t.Chart->Bounds;
    const double r = c.redperc / 100.0;
    EXPECT_NEAR(t.Survey.InfinityDistance, std::hypot(b.Right - b.Left, b.Bottom - b.Top) * r * (r + 1), 1e-9);
    EXPECT_EQ(t.Chart->MeshPreviewShows, 1);
    EXPECT_TRUE(t.Chart->MeshPreviewLabelled);
    EXPECT_EQ(t.Chart->MeshPreviewPoints, 0u);  // cleared after the run
  }
}

TEST_F(SurveyBridge, RedpercSetsTheDistanceOfElectrodesAtInfinity) {
  TCapturedSurvey t;
  ASSERT_EQ(OpenK2d(t.Survey, "s.k2d", SmallWenner), Survey::ReadData);
  t.Survey.ConstructStartModel(true);
  t.Survey.StartResistivity = -1;
  const TModelBounds b = t.Chart->Bounds;
  const double diagonal = std::hypot(b.Right - b.Left, b.Bottom - b.Top);
  for (const auto& [redperc, factor] : {std::pair{100, 2.0}, std::pair{50, 0.75}, std::pair{0, 0.0}}) {
    t.Survey.redperc = redperc;
    t.Survey.RunModelling(false);
    EXPECT_NEAR(t.Survey.InfinityDistance, factor * diagonal, 1e-9) << redperc;
    EXPECT_EQ(DC2dBEM::InfinityDistance, t.Survey.InfinityDistance) << redperc;  // the solver places them there
  }
}

// Electrodes at infinity stand where redperc puts them, within the electrode spread
// too (1 % of the model's diagonal and less); the run's fit then says so, with their
// distance from the spread's middle and half the spread. A survey without electrodes
// at infinity has nothing to tell.
TEST_F(SurveyBridge, TheFitTellsWhenElectrodesAtInfinityStandWithinTheSpread) {
  std::string polePole = "C1 C2 P1 P2 ro_a\n", poleDipole = "C1 C2 P1 P2 ro_a\n";
  for (int a = 0; a <= 20; a += 2)
    for (int n = 2; a + n <= 24 && n <= 8; n += 2) {
      polePole += std::to_string(a) + " * " + std::to_string(a + n) + " * 10\n";
      if (a + n + 2 <= 24)
        poleDipole += std::to_string(a) + " * " + std::to_string(a + n) + " " + std::to_string(a + n + 2) + " 10\n";
    }
  const struct {
    const char* Name;
    std::string Text;
    int32_t Redperc;
    bool Within;
  } cases[] = {
      {"pole-pole, redperc 1", polePole, 1, true},
      {"pole-pole, redperc 2", polePole, 2, true},
      {"pole-pole, redperc 50", polePole, 50, false},
      {"pole-pole, redperc 100", polePole, 100, false},
      {"pole-dipole, redperc 1", poleDipole, 1, true},
      {"Wenner, redperc 1", SmallWenner, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TCapturedSurvey t;
    ASSERT_EQ(OpenK2d(t.Survey, "s.k2d", c.Text), Survey::ReadData);
    t.Survey.ConstructStartModel(true);
    t.Survey.redperc = c.Redperc;
    std::vector<DC2dBEM::TFitReport> fits;
    DC2dBEM::Hooks.ShowFit = [&](const DC2dBEM::TFitReport& Fit) { fits.push_back(Fit); };
    ASSERT_TRUE(t.Survey.RunModelling(false)) << (SolverMessages.empty() ? "" : SolverMessages[0]);
    ASSERT_EQ(fits.size(), 1u);
    const TModelBounds b = t.Chart->Bounds;
    const double r = c.Redperc / 100.0;
    EXPECT_NEAR(DC2dBEM::InfinityDistance, std::hypot(b.Right - b.Left, b.Bottom - b.Top) * r * (r + 1), 1e-9);
    double left = 1e300, right = -1e300;
    for (const TElectrode& e : t.Survey.elecarray) {
      left = std::min(left, e.X);
      right = std::max(right, e.X);
    }
    EXPECT_EQ(fits[0].HalfSpread, c.Within ? (right - left) / 2 : 0.0);
    EXPECT_EQ(fits[0].RemoteDistance, c.Within ? DC2dBEM::InfinityDistance : 0.0);
  }
}

TEST_F(SurveyBridge, ForwardRunOfTheStartModelGivesTheHostResistivity) {
  TCapturedSurvey t;
  ASSERT_EQ(OpenK2d(t.Survey, "s.k2d", SmallWenner), Survey::ReadData);
  t.Survey.ConstructStartModel(true);
  EXPECT_EQ(t.Survey.StartResistivity, 100);
  const Tnodes nodes = t.Chart->Nodes;
  ASSERT_TRUE(t.Survey.RunModelling(false)) << (SolverMessages.empty() ? "" : SolverMessages[0]);
  EXPECT_TRUE(t.Survey.ModelComputed);
  ExpectHalfSpace(t.Survey, 100, "small Wenner");
  ASSERT_EQ(t.Chart->Nodes.size(), nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_EQ(t.Chart->Nodes[i].X, nodes[i].X);
    EXPECT_EQ(t.Chart->Nodes[i].Depth, nodes[i].Depth);
  }
  // With the IP data and "Recalculate Etha_a" the host polarizability comes back.
  ForEachReceiver(t.Survey, [&](const osource& src, size_t j) {
    EXPECT_NEAR(src.EtaACalc[j], t.Survey.StartPolarizability, 1e-3 + 1e-3 * t.Survey.StartPolarizability);
  });
}

TEST_F(SurveyBridge, PreviewMeshNeedsAComputedModel) {
  TCapturedSurvey t;
  ASSERT_EQ(OpenK2d(t.Survey, "s.k2d", SmallWenner), Survey::ReadData);
  t.Survey.ConstructStartModel(true);
  t.Survey.PreviewMesh();
  EXPECT_EQ(t.Chart->MeshPreviewShows, 0);
  t.Survey.ModelComputed = true;
  t.Survey.PreviewMesh();
  EXPECT_EQ(t.Chart->MeshPreviewShows, 1);
  EXPECT_FALSE(t.Chart->MeshPreviewLabelled);
  EXPECT_EQ(t.Chart->MeshPreviewPoints, t.Chart->Nodes.size());
  // Options that give no mesh clear the preview without a message; a run says why.
  t.Survey.StartX = 0;
  t.Survey.PreviewMesh();
  EXPECT_EQ(t.Chart->MeshPreviewPoints, 0u);
  EXPECT_TRUE(t.Messages.empty());
  EXPECT_FALSE(t.Survey.RunModelling(false));
  EXPECT_EQ(t.Messages.size(), 1u);
  EXPECT_TRUE(SolverMessages.empty());
}

TEST_F(SurveyBridge, OpenAnalyseStartModelAndForwardRunOnTheExamples) {
  struct Case {
    const char* file;
  } cases[] = {{"/examples/wenner.k2d"}, {"/examples/dipole-dipole.dat"}};
  for (const Case& c : cases) {
    TCapturedSurvey t;
    t.Survey.OpenData(std::string(KV_SOURCE_DIR) + c.file);
    EXPECT_TRUE(t.Messages.empty()) << c.file << ": " << (t.Messages.empty() ? "" : t.Messages[0]);
    EXPECT_TRUE(SolverMessages.empty()) << c.file << ": " << (SolverMessages.empty() ? "" : SolverMessages[0]);
    ASSERT_TRUE(t.Survey.ModelComputed) << c.file;
    EXPECT_GT(t.Survey.StartResistivity, 0) << c.file;
    ExpectHalfSpace(t.Survey, t.Survey.StartResistivity, c.file);
  }
}

}  // namespace

namespace {

TEST_F(SurveyBridge, RealRes2dInvFilesOpenAndForwardModel) {
  const std::pair<const char*, size_t> files[] = {
      {"res2dinv-dd.dat", 591}, {"res2dinv-wenner32.dat", 1648}, {"res2dinv-ipgeneral.dat", 228}, {"res2dinv_PolePole.DAT", 295}};
  for (const auto& [file, measurements] : files) {
    TCapturedSurvey t;
    t.Survey.OpenData(TestdataFile(std::string("res2dinv/") + file));
    // The pole-pole file gives remote positions the model does not use: one note says so.
    const bool remotes = std::string(file) == "res2dinv_PolePole.DAT";
    ASSERT_EQ(t.Messages.size(), remotes ? 1u : 0u) << file << ": " << (t.Messages.empty() ? "" : t.Messages[0]);
    if (remotes) {
      EXPECT_NE(t.Messages[0].find("the remote electrodes are taken at infinity"), std::string::npos);
    }
    EXPECT_TRUE(SolverMessages.empty()) << file << ": " << (SolverMessages.empty() ? "" : SolverMessages[0]);
    EXPECT_TRUE(t.Survey.ModelComputed) << file;
    size_t finite = 0, all = 0;
    ForEachReceiver(t.Survey, [&](const osource& src, size_t j) {
      ++all;
      finite += std::isfinite(src.RhoACalc[j]) && src.RhoACalc[j] != 0 ? 1 : 0;
    });
    EXPECT_EQ(all, measurements) << file;
    EXPECT_EQ(finite, all) << file;
  }
}

// Real field lines over steep relief (60 m of height over 180 m), opened as the open
// command opens them, in the model the model constructor proposes: the ground surface
// carries a pole's potential, and beyond the first and the last electrode it runs on
// to the frame. Every datum, those of the line's ends included, stays within 1 % of
// a mesh four times finer. The finer meshes take a quarter of an hour under the
// sanitizers: the test runs in the optimised build.
TEST_F(SurveyBridge, RealLinesOverReliefKeepTheirValuesWhenTheMeshIsRefined) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "runs in the optimised build without sanitizers, where it takes seconds";
#endif
  for (const char* file : {"res2dinv-dd.dat", "res2dinv-forward-error.dat"}) {
    SCOPED_TRACE(file);
    TCapturedSurvey t;
    t.Survey.OpenData(TestdataFile(std::string("res2dinv/") + file));
    ASSERT_TRUE(t.Survey.ModelComputed);
    ASSERT_GE(t.Survey.Topography.size(), 3u);
    auto calculated = [&] {
      std::vector<double> values;
      ForEachReceiver(t.Survey, [&](const osource& src, size_t j) { values.push_back(src.RhoACalc[j]); });
      return values;
    };
    const std::vector<double> values = calculated();
    t.Survey.FactorX /= 4.0;
    t.Survey.FactorZ /= 4.0;
    t.Survey.StartX /= 4.0;
    t.Survey.StartZ /= 4.0;
    ASSERT_TRUE(t.Survey.RunModelling(false)) << (SolverMessages.empty() ? "" : SolverMessages[0]);
    const std::vector<double> finer = calculated();
    ASSERT_EQ(values.size(), finer.size());
    ASSERT_FALSE(values.empty());
    double worst = 0.0;
    for (size_t i = 0; i < values.size(); ++i) {
      ASSERT_GT(finer[i], 0.0) << i;
      worst = std::max(worst, std::fabs(values[i] / finer[i] - 1.0));
    }
    EXPECT_LT(worst, 0.01);
  }
}

// A run computes a small model on the mesh of its options halved: the default options
// give the mesh and the values of the options divided by two (672 nodes, where those
// divided by four give 1 327), and the preview shows that mesh. A conductive block whose
// corner stands on the ground between two electrodes of a short Wenner line.
TEST_F(SurveyBridge, ARunComputesASmallModelOnTheMeshOfItsOptionsHalved) {
  TCapturedSurvey t;
  ASSERT_EQ(OpenK2d(t.Survey, "s.k2d", SmallWenner), Survey::ReadData);
  t.Survey.ConstructStartModel(true);
  Polygon block;
  for (const complexM& p : {complexM{2.5, 0.0}, complexM{4.5, 0.3}, complexM{4.5, 1.5}, complexM{2.5, 1.5}}) {
    Tnode n;
    n.X = p.x;
    n.Depth = p.z;
    block.Nodes.push_back(static_cast<int32_t>(t.Chart->Nodes.size()));
    t.Chart->Nodes.push_back(n);
  }
  block.Props[Polygons::PropResistivity] = PropValue(t.Survey.StartResistivity / 20.0);
  t.Chart->Model.push_back({block});
  const TSurvey& options = t.Survey;
  const double factorX = options.FactorX, factorZ = options.FactorZ, startX = options.StartX, startZ = options.StartZ;
  auto run = [&](double divide) {
    t.Survey.FactorX = factorX / divide;
    t.Survey.FactorZ = factorZ / divide;
    t.Survey.StartX = startX / divide;
    t.Survey.StartZ = startZ / divide;
    EXPECT_TRUE(t.Survey.RunModelling(false)) << divide;
    std::vector<double> values;
    ForEachReceiver(t.Survey, [&](const osource& src, size_t j) { values.push_back(src.RhoACalc[j]); });
    return std::pair{DC2dBEM::Nodes.size(), values};
  };
  const auto [standardNodes, standard] = run(1.0);
  const auto [halvedNodes, halved] = run(2.0);
  ASSERT_LT(halvedNodes, ComputationMesh::SmallMeshNodes);
  EXPECT_EQ(standardNodes, halvedNodes);
  EXPECT_EQ(standard, halved);
  // The preview of a computed model shows the mesh the run computes on.
  run(1.0);
  t.Survey.PreviewMesh();
  EXPECT_EQ(t.Chart->MeshPreviewPoints, halvedNodes);
}

// A wavenumber count the configuration file gives is one the run takes: what the
// reader keeps, the run accepts, and what the run refuses, the reader refuses too.
TEST_F(SurveyBridge, TheConfigurationReaderAndTheRunTakeOneWavenumberRange) {
  struct Case {
    int32_t count;
    bool read;  // the reader takes it, else the earlier count 8 stays
  } cases[] = {{0, false}, {1, false}, {2, true}, {57, true}, {100, true}, {101, false}};
  for (const Case& c : cases) {
    TCapturedSurvey t;
    ASSERT_EQ(OpenK2d(t.Survey, "s.k2d", SmallWenner), Survey::ReadData);
    t.Survey.ConstructStartModel(true);
    TSurvey written;
    written.nknumber = c.count;
    const std::string path = (ScratchDir() / "n.cfg").string();
    ASSERT_TRUE(written.WriteConfigFile(path));
    t.Messages.clear();
    t.Survey.nknumber = 8;
    t.Survey.ReadConfigFile(path);
    EXPECT_EQ(t.Survey.nknumber, c.read ? c.count : 8) << c.count;
    EXPECT_EQ(t.Messages.size(), c.read ? 0u : 1u) << c.count;

    // The count as the reader left it, with a host the solver refuses after the
    // count: a refused count shows as the wavenumber reason, an accepted one as the host's.
    t.Survey.nkuser = true;
    t.Survey.StartResistivity = -1;
    std::vector<DC2dBEM::TRunRefusal::TReason> reasons;
    DC2dBEM::Hooks.RunRefused = [&](const DC2dBEM::TRunRefusal& r) { reasons.push_back(r.Reason); };
    EXPECT_FALSE(t.Survey.RunModelling(false));
    ASSERT_EQ(reasons.size(), 1u) << c.count;
    EXPECT_EQ(reasons[0], DC2dBEM::TRunRefusal::TReason::HostResistivity) << c.count;
    // The count as a user typed it straight into the run: the reader's verdict.
    t.Survey.nknumber = c.count;
    reasons.clear();
    EXPECT_FALSE(t.Survey.RunModelling(false));
    ASSERT_EQ(reasons.size(), 1u) << c.count;
    EXPECT_EQ(reasons[0] == DC2dBEM::TRunRefusal::TReason::WavenumberCount, !c.read) << c.count;
  }
}

}  // namespace

}  // namespace SurveyBridgeTests

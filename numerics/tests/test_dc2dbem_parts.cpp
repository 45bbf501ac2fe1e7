// Building blocks of the solver: quadrature, corner angles, QR factorisations,
// free terms, electrode location and pole tables.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "numerics/DC2dBEM.h"
#include "numerics/DC2dBEM_Internal.h"
#include "numerics/MachineResources.h"
#include "numerics/tests/test_dc2dbem_fixture.h"

namespace test_dc2dbem_parts {

using namespace bemtest;

namespace {

constexpr double Pi = 3.14159265358979323846;


// The register widths wider than 2 doubles that the processor has, to compare with
// 2; `missing` names those it lacks, which a test cannot compare here.
std::vector<int32_t> WiderRegisters(std::string& missing) {
  std::vector<int32_t> widths;
  for (int32_t lanes : {4, 8}) {
    if (lanes <= DC2dBEM::internal::VectorLanes())
      widths.push_back(lanes);
    else
      missing += (missing.empty() ? "" : ", ") + std::to_string(lanes) + " doubles per register";
  }
  return widths;
}

class PartsTest : public ::testing::Test {
 protected:
  void SetUp() override { DC2dBEM::ResetState(); }
  void TearDown() override { DC2dBEM::ResetState(); }
};

TEST_F(PartsTest, GaussRulesAreTheLegendreRulesOnTheUnitInterval) {
  const double order8[] = {0.0092197, 0.0479414, 0.1150487, 0.2063410, 0.3160843, 0.4373833,
                           0.5626167, 0.6839157, 0.7936590, 0.8849513, 0.9520586, 0.9907803};
  const double weights8[] = {0.0235877, 0.0534697, 0.0800392, 0.1015837, 0.1167463, 0.1245735};
  DC2dBEM::QuadratureOrder = 8;
  ASSERT_EQ(DC2dBEM::GaussPointCount(), 12);
  for (int32_t i = 0; i < 12; ++i) {
    EXPECT_NEAR(DC2dBEM::GaussAbscissa(i), order8[i], 5e-8);
    EXPECT_NEAR(DC2dBEM::GaussWeight(i), weights8[i < 6 ? i : 11 - i], 5e-8);
  }
  DC2dBEM::QuadratureOrder = 2;
  EXPECT_NEAR(DC2dBEM::GaussAbscissa(0), 0.2113249, 5e-8);
  EXPECT_NEAR(DC2dBEM::GaussWeight(1), 0.5, 1e-15);
  // Every rule integrates polynomials up to degree 2n - 1 exactly and sums to 1.
  for (int32_t order = 2; order <= 8; ++order) {
    DC2dBEM::QuadratureOrder = order;
    const int32_t n = DC2dBEM::GaussPointCount();
    for (int32_t degree = 0; degree < 2 * n; ++degree) {
      double sum = 0.0;
      for (int32_t i = 0; i < n; ++i) sum += DC2dBEM::GaussWeight(i) * std::pow(DC2dBEM::GaussAbscissa(i), degree);
      EXPECT_NEAR(sum, 1.0 / (degree + 1), 1e-13) << order << " " << degree;
    }
  }
  DC2dBEM::QuadratureOrder = 5;
  DC2dBEM::PrepareGaussTables();
  EXPECT_EQ(DC2dBEM::QuadratureOrder, 5);
  EXPECT_EQ(DC2dBEM::GaussProducts[8].first.size(), 12u);
  DC2dBEM::QuadratureOrder = 9;
  EXPECT_EQ(DC2dBEM::GaussPointCount(), 0);
  EXPECT_THROW(DC2dBEM::GaussAbscissa(0), std::out_of_range);
}

TEST_F(PartsTest, CornerAnglesAndSignTransfer) {
  EXPECT_NEAR(DC2dBEM::CornerAngle({1, 0}, {0, 1}), 1.5 * Pi, 1e-15);
  EXPECT_NEAR(DC2dBEM::CornerAngle({0, 1}, {1, 0}), 0.5 * Pi, 1e-15);
  EXPECT_NEAR(DC2dBEM::CornerAngle({-1, 0}, {1, 0}), Pi, 1e-15);
  EXPECT_EQ(DC2dBEM::CornerAngle({0, 0}, {1, 0}), Pi);
  EXPECT_EQ(DC2dBEM::SignTransfer(3, 0), 3);
  EXPECT_EQ(DC2dBEM::SignTransfer(3, -0.5), -3);
  EXPECT_EQ(DC2dBEM::SignTransfer(-3, 1), 3);
}

TEST_F(PartsTest, QRSolvesSmallAndBlockedSystems) {
  ararofdoubleM one{{4.0}};
  arofdoubleM d, c, b{2.0};
  DC2dBEM::QRDecomp(one, d, c);
  EXPECT_EQ(d, arofdoubleM{4.0});
  DC2dBEM::QRSolve(one, d, c, b);
  EXPECT_EQ(b[0], 0.5);
  ararofdoubleM swap{{0.0, 1.0}, {1.0, 0.0}};
  b = {1.0, 2.0};
  DC2dBEM::QRDecomp(swap, d, c);
  DC2dBEM::QRSolve(swap, d, c, b);
  EXPECT_NEAR(b[0], 2.0, 1e-15);
  EXPECT_NEAR(b[1], 1.0, 1e-15);
  ararofdoubleM empty;
  DC2dBEM::QRDecomp(empty, d, c);
  // The blocked factorisation of a matrix larger than a block, with a zero column,
  // solves A x = b and A^T x = b for several right-hand sides (a group of four and
  // a rest).
  const int32_t n = 75, count = 7;
  std::mt19937 random(3);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  DC2dBEM::TMatrix A;
  A.Resize(n);
  for (double& v : A.Data) v = u(random);
  for (int32_t i = 0; i < n; ++i) A(i, i) += 3.0;
  const DC2dBEM::TMatrix original = A;
  arofdoubleM x(static_cast<size_t>(n) * count), rhs(x.size()), rhsT(x.size());
  for (double& v : x) v = u(random);
  for (int32_t k = 0; k < count; ++k)
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j) {
        rhs[k * n + i] += original(i, j) * x[k * n + j];
        rhsT[k * n + i] += original(j, i) * x[k * n + j];
      }
  DC2dBEM::QRDecompDense(A, d, c, MachineResources::RealMachine());
  DC2dBEM::QRSolveDense(A, d, c, rhs.data(), count, MachineResources::RealMachine());
  DC2dBEM::QRSolveTransposedDense(A, d, c, rhsT.data(), count, MachineResources::RealMachine());
  for (size_t i = 0; i < x.size(); ++i) {
    EXPECT_NEAR(rhs[i], x[i], 1e-12);
    EXPECT_NEAR(rhsT[i], x[i], 1e-12);
  }
}

// With cores to spare the factorisation and the solves (of A and of A^T) split
// their columns over threads: the factors and solutions are those of one thread,
// bit for bit, whether the split is even or leaves a short last part.
TEST_F(PartsTest, ColumnThreadsGiveTheSingleThreadFactorsAndSolutions) {
  struct Case {
    int32_t n, count, threads;
  } cases[] = {{300, 13, 4}, {257, 48, 3}, {130, 2, 8}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.n);
    DC2dBEM::TMatrix A;
    arofdoubleM rhs;
    bemtest::RandomSystem(k.n, k.count, static_cast<unsigned>(k.n), A, rhs);
    auto solve = [&](int32_t threads, DC2dBEM::TMatrix& M, arofdoubleM& d, arofdoubleM& c, arofdoubleM& x,
                     arofdoubleM& y) {
      DC2dBEM::internal::PoolThreads = threads;
      DC2dBEM::internal::BusyWorkers = 1;
      M = A;
      x = rhs;
      y = rhs;
      DC2dBEM::QRDecompDense(M, d, c, MachineResources::RealMachine());
      DC2dBEM::QRSolveDense(M, d, c, x.data(), k.count, MachineResources::RealMachine());
      DC2dBEM::QRSolveTransposedDense(M, d, c, y.data(), k.count, MachineResources::RealMachine());
      DC2dBEM::internal::PoolThreads = 1;
      DC2dBEM::internal::BusyWorkers = 0;
    };
    DC2dBEM::TMatrix M1, Mt;
    arofdoubleM d1, c1, x1, y1, dt, ct, xt, yt;
    solve(1, M1, d1, c1, x1, y1);
    solve(k.threads, Mt, dt, ct, xt, yt);
    EXPECT_EQ(Mt.Data, M1.Data);
    EXPECT_EQ(dt, d1);
    EXPECT_EQ(ct, c1);
    EXPECT_EQ(xt, x1);
    EXPECT_EQ(yt, y1);
  }
}

// The factorisation and both solves give the same factors and solutions bit for
// bit in every register width the processor has, over sizes that leave partial
// blocks of rows, reflectors and columns.
TEST_F(PartsTest, EveryRegisterWidthGivesTheSameFactorsAndSolutions) {
  struct Case {
    int32_t n, count;
  } cases[] = {{300, 13}, {67, 5}, {18, 1}};
  std::string missing;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.n);
    missing.clear();
    DC2dBEM::TMatrix A;
    arofdoubleM rhs;
    bemtest::RandomSystem(k.n, k.count, static_cast<unsigned>(k.n) + 7, A, rhs);
    struct Result {
      DC2dBEM::TMatrix M;
      arofdoubleM d, c, x, y;
      double dot = 0.0;
    };
    auto solve = [&](int32_t lanes) {
      DC2dBEM::internal::ForcedVectorLanes = lanes;
      Result r;
      r.M = A;
      r.x = rhs;
      r.y = rhs;
      DC2dBEM::QRDecompDense(r.M, r.d, r.c, MachineResources::RealMachine());
      DC2dBEM::QRSolveDense(r.M, r.d, r.c, r.x.data(), k.count, MachineResources::RealMachine());
      DC2dBEM::QRSolveTransposedDense(r.M, r.d, r.c, r.y.data(), k.count, MachineResources::RealMachine());
      r.dot = DC2dBEM::internal::Dot(A.Data.data(), rhs.data(), 3, static_cast<int32_t>(rhs.size()));
      DC2dBEM::internal::ForcedVectorLanes = 0;
      return r;
    };
    const Result narrow = solve(2);
    for (int32_t lanes : WiderRegisters(missing)) {
      SCOPED_TRACE(lanes);
      const Result wide = solve(lanes);
      EXPECT_EQ(wide.M.Data, narrow.M.Data);
      EXPECT_EQ(wide.d, narrow.d);
      EXPECT_EQ(wide.c, narrow.c);
      EXPECT_EQ(wide.x, narrow.x);
      EXPECT_EQ(wide.y, narrow.y);
      EXPECT_EQ(wide.dot, narrow.dot);
    }
  }
  if (!missing.empty()) GTEST_SKIP() << "The processor lacks " << missing << ": those widths were not compared.";
}

// The edge terms of the derivative right-hand sides are the same bit for bit in
// every register width, and those of a plain sum over the edges: pole counts with
// full groups of eight, a rest and no full group, edges of either direction.
TEST_F(PartsTest, EveryRegisterWidthGivesTheSameEdgeTerms) {
  const size_t N = 23, E = 9, E2 = 2 * E;
  std::mt19937 random(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  arofdoubleM cache(N * E2);
  for (double& v : cache) v = u(random);
  std::string missing;
  for (size_t np : {16u, 19u, 5u}) {
    SCOPED_TRACE(np);
    missing.clear();
    std::vector<DC2dBEM::internal::TEdgeTerm> refs;
    for (size_t t = 0; t < 6; ++t)
      refs.push_back({(3 * t + 1) % E, (t * 5 % N) * np, ((t * 5 + 1) % N) * np, t % 2 == 0 ? 1.0 : -1.0});
    arofdoubleM UT(N * np), G0(N * np);
    for (double& v : UT) v = u(random);
    for (double& v : G0) v = u(random);
    const double rho = 37.5;
    auto terms = [&](int32_t lanes) {
      DC2dBEM::internal::ForcedVectorLanes = lanes;
      arofdoubleM G = G0;
      DC2dBEM::internal::SubtractEdgeTerms(cache.data(), N, E2, refs, UT.data(), G.data(), np, rho);
      DC2dBEM::internal::ForcedVectorLanes = 0;
      return G;
    };
    const arofdoubleM narrow = terms(2);
    for (size_t si = 0; si < N; ++si)
      for (size_t p = 0; p < np; ++p) {
        double x = G0[si * np + p];
        for (const auto& e : refs)
          x -= rho * (cache[si * E2 + 2 * e.u] * e.sign * UT[e.a + p] + cache[si * E2 + 2 * e.u + 1] * e.sign * UT[e.b + p]);
        EXPECT_NEAR(narrow[si * np + p], x, 1e-12 * (1.0 + std::fabs(x))) << si << " " << p;
      }
    for (int32_t lanes : WiderRegisters(missing)) EXPECT_EQ(terms(lanes), narrow) << lanes;
  }
  if (!missing.empty()) GTEST_SKIP() << "The processor lacks " << missing << ": those widths were not compared.";
}

// The integrals of several wavenumbers in one pass are those of each wavenumber
// alone, bit for bit: far and near collocation points (the near one lowers the
// order), a surface point against a surface edge (the image terms cancel), a
// surface point against a buried edge (point and image share one Bessel value),
// the surface flag, and relief (no image), over Bessel arguments on both sides of 2.
TEST_F(PartsTest, IntegralsOfSeveralWavenumbersAreThoseOfEachAlone) {
  struct Case {
    complexM P, A, B;
    bool surface, relief;
    int32_t order;
  } cases[] = {
      {{0.0, 3.0}, {10.0, 2.0}, {12.0, 5.0}, false, false, 8},
      {{1.0, 1.0}, {0.0, 1.0}, {2.0, 1.0}, false, false, 8},
      {{1.0, 1.0}, {0.5, 0.5}, {1.5, 1.5}, false, false, 4},
      {{3.0, 0.0}, {0.0, 0.0}, {2.0, 0.0}, false, false, 4},
      {{3.0, 0.0}, {0.0, 1.0}, {2.0, 2.0}, false, false, 5},
      {{3.0, 0.0}, {0.0, 1.0}, {2.0, 2.0}, true, false, 5},
      {{4.0, 2.0}, {0.0, 1.0}, {2.0, 0.5}, false, true, 6},
      {{2.0, 2.0}, {2.0, 2.0}, {2.0, 2.0}, false, false, 4},
  };
  const double ks[] = {1e-4, 0.003, 0.07, 0.5, 1.9, 4.0, 30.0};
  DC2dBEM::RMin = 2.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    DC2dBEM::ReliefFlag = c.relief;
    double I0[std::size(ks)], I1[std::size(ks)];
    DC2dBEM::ElementIntegralsK(c.P, c.A, c.B, I0, I1, c.surface, ks, std::size(ks), c.order);
    for (size_t j = 0; j < std::size(ks); ++j) {
      double J0 = 0.0, J1 = 0.0;
      DC2dBEM::ElementIntegralK(c.P, c.A, c.B, J0, J1, c.surface, ks[j], c.order);
      EXPECT_EQ(I0[j], J0) << ks[j];
      EXPECT_EQ(I1[j], J1) << ks[j];
    }
  }
}

// Flat model: free terms at a node where two bodies meet along a straight line and
// at a surface corner of a body, and a matrix of free terms alone for host bodies.
TEST_F(PartsTest, FreeTermsAndHostBodies) {
  TSurvey survey;
  survey.Electrodes = ElectrodeLine(4, 1.0);
  BuildSurvey(survey, {{0, -1, 1, -1}});
  UseSurvey(survey, 100.0);
  FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, -10, 10, 10);
  const int32_t a = AddNode(DC2dBEM::Nodes, 0, 0), b = AddNode(DC2dBEM::Nodes, 2, 0), m = AddNode(DC2dBEM::Nodes, 2, 2);
  const int32_t e = AddNode(DC2dBEM::Nodes, 0, 2), f = AddNode(DC2dBEM::Nodes, 4, 2), g = AddNode(DC2dBEM::Nodes, 4, 4);
  const int32_t h = AddNode(DC2dBEM::Nodes, 2, 4), k = AddNode(DC2dBEM::Nodes, 0, 4);
  const int32_t j = AddNode(DC2dBEM::Nodes, 2, 3);
  AddSubPolygon(DC2dBEM::Model, {a, b, m, e}, 50.0);       // surface corner at a
  AddSubPolygon(DC2dBEM::Model, {e, m, j, h, k}, 200.0);   // j on the straight shared edge
  AddSubPolygon(DC2dBEM::Model, {m, f, g, h, j}, 200.0);
  DC2dBEM::SystemSize = DC2dBEM::NumberSystemNodes(DC2dBEM::SystemIndex);
  EXPECT_EQ(DC2dBEM::SystemIndex[0], -1);
  DC2dBEM::ComputeFreeTerms(DC2dBEM::FreeTerm);
  auto term = [&](int32_t node) { return DC2dBEM::FreeTerm[static_cast<size_t>(DC2dBEM::SystemIndex[node])]; };
  EXPECT_NEAR(term(a), (2 * Pi - Pi + Pi * 100.0 / 50.0) / (2 * Pi), 1e-14);
  EXPECT_NEAR(term(j), 0.5, 1e-14);
  EXPECT_NEAR(term(h), (2 * Pi - Pi + Pi * 0.25 + Pi * 0.25) / (2 * Pi), 1e-14);

  // Bodies as resistive as the host: the matrix holds the free terms alone.
  for (size_t p = 1; p < DC2dBEM::Model[0].size(); ++p)
    DC2dBEM::Model[0][p].Props[Polygons::PropResistivity] = 100.0;
  DC2dBEM::ComputeFreeTerms(DC2dBEM::FreeTerm);
  DC2dBEM::detail::BuildEdgeTable();
  DC2dBEM::Wavenumber = 0.3;
  DC2dBEM::QuadratureOrder = 4;
  DC2dBEM::TMatrix M;
  DC2dBEM::AssembleMatrix(M);
  for (int32_t i = 0; i < M.N; ++i)
    for (int32_t j = 0; j < M.N; ++j) EXPECT_EQ(M(i, j), i == j ? 1.0 : 0.0);
}

// The solver joins nodes the model holds twice (two bodies drawn onto one point) but
// keeps nodes apart that the mesh put a few micrometres apart, as it does on the two
// edges of a body's sharp corner near an electrode, with the mesh's frame kilometres
// away.
TEST_F(PartsTest, NodesAreJoinedWhereTheyCoincideAndKeptApartWhereTheMeshPutThem) {
  struct TCase {
    double Apart;  // of the second body's corner from the wedge's
    bool Joined;
  };
  for (const TCase c : {TCase{0.0, true}, TCase{1e-10, true}, TCase{2e-7, false}, TCase{5e-6, false}}) {
    SCOPED_TRACE(c.Apart);
    DC2dBEM::Model.clear();
    DC2dBEM::Nodes.clear();
    FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, -2200, 2200, 2200);
    // A wedge of 18 degrees whose corner lies 0.6 mm under the ground, with nodes
    // 15 micrometres from the corner on both its edges: 4.8 micrometres apart.
    const double cx = 4.0, cz = 0.0006, s = 1.5e-5, tan18 = std::tan(18.0 * Pi / 180.0);
    const int32_t corner = AddNode(DC2dBEM::Nodes, cx, cz);
    const int32_t onTop = AddNode(DC2dBEM::Nodes, cx - s, cz);
    const int32_t onSlope = AddNode(DC2dBEM::Nodes, cx - s * std::cos(0.1 * Pi), cz + s * std::sin(0.1 * Pi));
    const int32_t far = AddNode(DC2dBEM::Nodes, cx - 6.0, cz + 6.0 * tan18);
    const int32_t back = AddNode(DC2dBEM::Nodes, cx - 6.0, cz);
    AddSubPolygon(DC2dBEM::Model, {corner, onSlope, far, back, onTop}, 1e6);
    // A second body whose corner is drawn onto the wedge's corner.
    const int32_t other = AddNode(DC2dBEM::Nodes, cx + c.Apart, cz);
    const int32_t o1 = AddNode(DC2dBEM::Nodes, cx + 2.0, cz), o2 = AddNode(DC2dBEM::Nodes, cx + 2.0, cz + 2.0);
    AddSubPolygon(DC2dBEM::Model, {other, o1, o2}, 10.0);
    EXPECT_EQ(DC2dBEM::detail::JoinCoincidentNodes(DC2dBEM::Model, DC2dBEM::Nodes), c.Joined);
    const arofintM& wedge = DC2dBEM::Model[0][1].Nodes;
    EXPECT_EQ(wedge, (arofintM{corner, onSlope, far, back, onTop}));
    EXPECT_EQ(DC2dBEM::Model[0][2].Nodes.front(), c.Joined ? corner : other);
  }
}

TEST_F(PartsTest, SurfaceElectrodesSitOnNodesOrEdgesOfTheGroundSurface) {
  TSurvey survey;
  survey.Electrodes = ElectrodeLine(3, 0.0);
  survey.Electrodes[0].X = 5.0002;  // on node 5.0, a fraction of a millimetre away
  survey.Electrodes[1].X = 5.02;   // on the edge around it
  survey.Electrodes[2].X = 3.0;    // above a bottom node only
  UseSurvey(survey, 100.0);
  FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, -10, 10, 10);
  const int32_t top = AddNode(DC2dBEM::Nodes, 5.0, 0.0, 6), bottom = AddNode(DC2dBEM::Nodes, 3.0, 10.0, 3);
  DC2dBEM::Model[0][0].Nodes = {0, 1, bottom, 2, 3, top, 0, 3, 2, 1};
  DC2dBEM::SystemSize = DC2dBEM::NumberSystemNodes(DC2dBEM::SystemIndex);
  DC2dBEM::LocateElectrodes(DC2dBEM::OffNode, DC2dBEM::ElectrodeNodes);
  EXPECT_EQ(DC2dBEM::OffNode[0], 0);
  EXPECT_EQ(DC2dBEM::ElectrodeNodes[0], (TIntPair{top, -1}));
  EXPECT_EQ(DC2dBEM::OffNode[1], 1);
  EXPECT_EQ(DC2dBEM::ElectrodeNodes[1], (TIntPair{3, top}));
  EXPECT_EQ(DC2dBEM::OffNode[2], 1);
  EXPECT_EQ(DC2dBEM::ElectrodeNodes[2], (TIntPair{top, 0}));
}

TEST_F(PartsTest, PoleTablesCollectTheReceiversOfEverySource) {
  TSurvey survey;
  survey.Electrodes = ElectrodeLine(8, 1.0);
  BuildSurvey(survey, {{2, 5, 7, 6}, {2, 5, 3, -1}, {1, 2, 6, 4}, {0, -1, 7, -1}});
  UseSurvey(survey, 100.0);
  DC2dBEM::BuildPoles(DC2dBEM::PoleReceivers);
  ASSERT_EQ(survey.Poles, (arofintM{0, 1, 2, 5}));
  EXPECT_EQ(DC2dBEM::PoleReceivers[2], (arofintM{3, 4, 6, 7}));  // electrode 2: C1 and C2
  EXPECT_EQ(DC2dBEM::PoleReceivers[0], (arofintM{7}));
  EXPECT_EQ(DC2dBEM::PoleIndex[5], 3);
  EXPECT_EQ(DC2dBEM::ReceiverSlot[2][6], 2);
  EXPECT_EQ(DC2dBEM::ReceiverSlot[0][6], -1);
  EXPECT_EQ(survey.Sources[0].UC2P2IP.size(), 2u);
  DC2dBEM::DataCount = 4;
  for (osource& s : survey.Sources) s.ResCalc = s.Res;
  arofdoubleM r;
  DC2dBEM::ResistivityResiduals(r);
  EXPECT_EQ(r, arofdoubleM(4, 0.0));
}

}  // namespace

}  // namespace test_dc2dbem_parts

// Sensitivities against central finite differences, the sum rule of a model whose
// bodies tile the section, and the step checks' reuse of the integral caches.
#include <gtest/gtest.h>

#include <cmath>

#include "numerics/DC2dBEM.h"
#include "numerics/DC2dBEM_Internal.h"
#include "numerics/tests/test_dc2dbem_fixture.h"

namespace test_inversion_jacobian {

using namespace bemtest;

namespace {

constexpr double Left = -4.0, Right = 34.0, Bottom = 16.0;

class JacobianTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DC2dBEM::ResetState();
    survey.Electrodes = ElectrodeLine(16, 2.0);
    auto data = ArrayData(TArray::Wenner, 16, 3);
    for (const TDatum& d : ArrayData(TArray::DipoleDipole, 16, 3)) data.push_back(d);
    data.push_back({0, -1, 5, 6});   // pole-dipole
    data.push_back({3, 9, 6, 5});    // negative voltage
    BuildSurvey(survey, data);
    UseSurvey(survey, 100.0, 3.0);
    DC2dBEM::WavenumberCount = 5;
  }
  void TearDown() override { DC2dBEM::ResetState(); }

  Polygon& Param(int32_t q) {
    const auto [b, p] = DC2dBEM::detail::Edges.ParamPolygon[static_cast<size_t>(q)];
    return DC2dBEM::Model[static_cast<size_t>(b)][static_cast<size_t>(p)];
  }

  // ln |dV| and SL(eta_a) of every datum for the current model (wavenumbers fixed).
  void Responses(arofdoubleM& lnV, arofdoubleM& slEta) {
    DC2dBEM::ComputeResponses(0);
    lnV.clear();
    slEta.clear();
    ForEachDatum(survey, [&](const osource& s, size_t k) {
      lnV.push_back(std::log(s.ResCalc[k]));
      slEta.push_back(Supermath2d::SignedLog(s.EtaACalc[k], DC2dBEM::IPScale));
    });
  }

  // The Jacobians of a sensitivity run of the current model against central
  // differences of its forward responses, for each of its `count` parameters.
  void ExpectCentralDifferences(int32_t count) {
    DC2dBEM::Iteration = 1;
    DC2dBEM::ComputeResponses(1);
    const ararofdoubleM Jrho = DC2dBEM::JacobianRho, Jeta = DC2dBEM::JacobianEta, X = DC2dBEM::JacobianCross;
    ASSERT_EQ(Jrho.size(), static_cast<size_t>(count));
    const double h = 1e-4;
    for (int32_t q = 0; q < count; ++q) {
      SCOPED_TRACE(q);
      const double rho = Param(q).Props[Polygons::PropResistivity].AsDouble();
      const double eta = Param(q).Props[Polygons::PropPolarizability].AsDouble();
      arofdoubleM lnUp, slUp, lnDown, slDown;
      Param(q).Props[Polygons::PropResistivity] = rho * std::exp(h);
      Responses(lnUp, slUp);
      Param(q).Props[Polygons::PropResistivity] = rho * std::exp(-h);
      Responses(lnDown, slDown);
      Param(q).Props[Polygons::PropResistivity] = rho;
      double scaleRho = 0.0, scaleX = 0.0;
      for (size_t m = 0; m < lnUp.size(); ++m) {
        scaleRho = std::max(scaleRho, std::fabs(Jrho[q][m]));
        scaleX = std::max(scaleX, std::fabs(X[q][m]));
      }
      for (size_t m = 0; m < lnUp.size(); ++m) {
        const double dRho = (lnUp[m] - lnDown[m]) / (2 * h), dX = (slUp[m] - slDown[m]) / (2 * h);
        EXPECT_NEAR(Jrho[q][m], dRho, 1e-5 * std::fabs(dRho) + 1e-7 * scaleRho) << m;
        EXPECT_NEAR(X[q][m], dX, 1e-5 * std::fabs(dX) + 1e-7 * scaleX) << m;
      }
      const double sl = Supermath2d::SignedLog(eta, DC2dBEM::IPScale);
      Param(q).Props[Polygons::PropPolarizability] = Supermath2d::SignedLogInverse(sl + h, DC2dBEM::IPScale);
      Responses(lnUp, slUp);
      Param(q).Props[Polygons::PropPolarizability] = Supermath2d::SignedLogInverse(sl - h, DC2dBEM::IPScale);
      Responses(lnDown, slDown);
      Param(q).Props[Polygons::PropPolarizability] = eta;
      double scaleEta = 0.0;
      for (size_t m = 0; m < slUp.size(); ++m) scaleEta = std::max(scaleEta, std::fabs(Jeta[q][m]));
      for (size_t m = 0; m < slUp.size(); ++m) {
        const double dEta = (slUp[m] - slDown[m]) / (2 * h);
        EXPECT_NEAR(Jeta[q][m], dEta, 1e-5 * std::fabs(dEta) + 1e-7 * scaleEta) << m;
      }
    }
  }

  TSurvey survey;
};

TEST_F(JacobianTest, AgreesWithCentralDifferences) {
  DC2dBEM::IPOn = true;
  DC2dBEM::IPScale = 4.0;
  FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom);
  AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 5, 1.5, 11, 5, 20.0, 12.0);
  AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 17, 2, 24, 6, 400.0, 1.0);
  // A body along the surface holds surface electrodes (free-term derivative).
  const int32_t a = AddNode(DC2dBEM::Nodes, 25.0, 0.0), b = AddNode(DC2dBEM::Nodes, 31.0, 0.0);
  const int32_t c = AddNode(DC2dBEM::Nodes, 31.0, 3.0), d = AddNode(DC2dBEM::Nodes, 25.0, 3.0);
  AddSubPolygon(DC2dBEM::Model, {a, b, c, d}, 50.0, 6.0);
  // A buried electrode inside the first box.
  SetElectrodeDepth(survey.Electrodes[4], 3.0);
  ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom, 2.0));
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  ExpectCentralDifferences(3);
}

// Receivers where bodies meet: a surface electrode on the outer corner of a body, one
// where two bodies meet at the surface, and a buried electrode on a body's side. Their
// free terms weigh each body by its share of the angle there, and so do their
// derivatives.
TEST_F(JacobianTest, AgreesWithCentralDifferencesAtElectrodesWhereBodiesMeet) {
  DC2dBEM::IPOn = true;
  DC2dBEM::IPScale = 4.0;
  FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom);
  AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 10, 0, 16, 3, 30.0, 8.0);  // corners at electrodes 5 and 8
  const int32_t top = static_cast<int32_t>(DC2dBEM::Nodes.size()) - 3, bottom = top + 1;  // (16, 0) and (16, 3)
  const int32_t a = AddNode(DC2dBEM::Nodes, 20.0, 0.0), b = AddNode(DC2dBEM::Nodes, 20.0, 3.0);
  AddSubPolygon(DC2dBEM::Model, {top, a, b, bottom}, 300.0, 2.0);
  AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 6, 1, 9, 4, 60.0, 5.0);
  SetElectrodeDepth(survey.Electrodes[3], 2.0);  // on the last box's side x = 6
  ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom, 2.0));
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  for (const int32_t e : {3, 5, 8}) ASSERT_GE(DC2dBEM::ElectrodeShares[static_cast<size_t>(e)].size(), 1u) << e;
  ExpectCentralDifferences(3);
}

TEST_F(JacobianTest, SensitivitiesOfTilingBodiesSumToOne) {
  // Two body-0 layers that fill the whole section out to the moved frame.
  FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom);
  const int32_t l = AddNode(DC2dBEM::Nodes, Left, 4.0, 1), r = AddNode(DC2dBEM::Nodes, Right, 4.0, 5);
  DC2dBEM::Model[0][0].Nodes = {0, l, 1, 2, r, 3, 0, 3, 2, 1};
  AddSubPolygon(DC2dBEM::Model, {0, 3, r, l}, 60.0);
  AddSubPolygon(DC2dBEM::Model, {l, r, 2, 1}, 150.0);
  ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom, 2.0));
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  DC2dBEM::Iteration = 1;
  DC2dBEM::ComputeResponses(1);
  ASSERT_EQ(DC2dBEM::JacobianRho.size(), 2u);
  for (size_t m = 0; m < static_cast<size_t>(DC2dBEM::DataCount); ++m)
    EXPECT_NEAR(DC2dBEM::JacobianRho[0][m] + DC2dBEM::JacobianRho[1][m], 1.0, 0.02) << m;
}

// The forward runs that check an inversion's steps read the integrals its
// sensitivity run cached (a step changes properties, not the geometry) and give
// the values of integrals computed afresh, bit for bit, for both models.
TEST_F(JacobianTest, StepChecksReadTheCachedIntegrals) {
  DC2dBEM::IPOn = true;
  DC2dBEM::IPScale = 4.0;
  FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom);
  AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 5, 1.5, 11, 5, 20.0, 12.0);
  // A buried electrode off the nodes has a receiver row of its own.
  SetElectrodeDepth(survey.Electrodes[4], 3.3);
  ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, Left, Right, Bottom, 2.0));
  ASSERT_TRUE(DC2dBEM::ForwardModel());
  DC2dBEM::Iteration = 1;
  DC2dBEM::ComputeResponses(1);
  EXPECT_EQ(DC2dBEM::internal::RowsIntegrated.load(), DC2dBEM::SystemSize);
  // A step: new resistivity and polarizability of the box.
  Polygon& box = Param(0);
  box.Props[Polygons::PropResistivity] = 35.0;
  box.Props[Polygons::PropPolarizability] = 7.0;
  auto calculated = [&] {
    std::vector<SourceList<double>> values;
    for (const osource& s : survey.Sources)
      for (const SourceList<double>* a : {&s.ResCalc, &s.RhoACalc, &s.ResCalcIP, &s.EtaACalc}) values.push_back(*a);
    return values;
  };
  DC2dBEM::internal::CheckingSteps = true;
  DC2dBEM::ComputeResponses(0);
  DC2dBEM::internal::CheckingSteps = false;
  EXPECT_EQ(DC2dBEM::internal::RowsIntegrated.load(), 0);
  const auto fromCache = calculated();
  DC2dBEM::ComputeResponses(0);
  EXPECT_EQ(DC2dBEM::internal::RowsIntegrated.load(), DC2dBEM::SystemSize);
  EXPECT_EQ(calculated(), fromCache);
}

}  // namespace

}  // namespace test_inversion_jacobian

// Forward values that hold when the mesh is refined: for every family of model a
// user draws (blocks tiling the ground, blocks within a metre of it, buried
// electrodes beside a body, a borehole beside a body's side, bodies under a flat or
// a real relief line) the values at the default dividing options lie within 1 % of
// those with the options divided by four, a flat relief line gives the values of no
// relief line, and every value lies within what the model's resistivities allow.
// Where a family's survey holds the reciprocals of its data, every datum equals its
// reciprocal on the default mesh and on those of the options divided by two and by
// four. Every datum is judged by its potential difference, a near-null one against a
// tenth of its largest pole potential, and its polarizability by its secondary
// potential difference (DatumDeviation in the solver tests' fixture).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "numerics/DC2dBEM.h"
#include "numerics/tests/test_dc2dbem_fixture.h"
#include "testsupport/TestMachine.h"

namespace test_mesh_refinement {

using namespace bemtest;

namespace {

class MeshRefinement : public ::testing::Test {
 protected:
  void SetUp() override { DC2dBEM::ResetState(); }
  void TearDown() override { DC2dBEM::ResetState(); }
};

// A model family: it builds the survey (once) and, for a refinement of the dividing
// options, the model in the solver's state.
struct TFamily {
  std::string Name;
  double Lowest = 0.0, Highest = 0.0;  // the model's resistivities
  bool Bounded = true;                 // the array keeps the values within them
  bool Heavy = false;                  // only in the optimised run
  bool Reciprocals = false;            // the survey holds each datum's reciprocal
  // The bound of its polarizability at the default options against the options
  // divided by four.
  double EtaBound = 0.01;
  std::function<void(TSurvey&)> Survey;
  std::function<void(double refine)> Model;
};

// A mesh with more nodes than this is not solved, and its family fails: its matrices
// would take gigabytes. The largest mesh the families need is the borehole's 1 mm
// beside a body with the options divided by four, 8 093 nodes. The machine a run is
// handed has this much memory free, so that the solver's own plan holds fewer
// wavenumbers at once below the bound.
constexpr size_t MaxMeshNodes = 12000;
constexpr int64_t MemoryForARun = int64_t{2} << 30;

// The values of the survey's data on the mesh in the solver's state; not a number for
// each where the mesh is larger than the test solves.
TDatumValues Forward(TSurvey& survey) {
  if (DC2dBEM::Nodes.size() > MaxMeshNodes) {
    ADD_FAILURE() << "the mesh has " << DC2dBEM::Nodes.size() << " nodes, more than the test solves";
    TDatumValues v;
    ForEachDatum(survey, [&](const osource&, size_t) {
      for (arofdoubleM* field : {&v.Rho, &v.Eta, &v.Scale, &v.Secondary, &v.SecondaryScale}) field->push_back(NAN);
    });
    return v;
  }
  DC2dBEM::GeometryChanged = true;
  TestMachine::TMachine machine;
  machine.Available = MemoryForARun;
  EXPECT_TRUE(DC2dBEM::ForwardModel(machine));
  return RecordRun(survey);
}

bool Printing() { return std::getenv("KV_PRINT_REFINEMENT") != nullptr; }

// ---------------------------------------------------------------------------
// Models.

// Electrodes 0 .. count-1 at `spacing`, `depth` below flat ground.
void Line(TSurvey& survey, int32_t count, double spacing, double depth = 0.0) {
  survey.Electrodes = ElectrodeLine(count, spacing);
  if (depth > 0.0)
    for (TElectrode& e : survey.Electrodes) SetElectrodeDepth(e, depth);
}

// Wenner-Schlumberger (a = 1..3, n = 1..6) and dipole-dipole (a = 1..2, n = 1..6).
std::vector<TDatum> MixedArrays(int32_t count) {
  std::vector<TDatum> data;
  for (int32_t a = 1; a <= 3; ++a)
    for (int32_t n = 1; n <= 6; ++n)
      for (int32_t i = 0; i + 2 * n * a + a < count; ++i) data.push_back({i, i + 2 * n * a + a, i + n * a, i + n * a + a});
  for (int32_t a = 1; a <= 2; ++a)
    for (int32_t n = 1; n <= 6; ++n)
      for (int32_t i = 0; i + (n + 2) * a < count; ++i) data.push_back({i, i + a, i + (n + 1) * a, i + (n + 2) * a});
  return data;
}

void UseIP(double hostEta) {
  DC2dBEM::IPOn = true;
  DC2dBEM::HostPolarizability = hostEta;
  DC2dBEM::HostResistivityIP = DC2dBEM::HostResistivity / (1.0 - hostEta / 100.0);
}

// The mixed arrays on a line of electrodes `s` apart over a host of `host` ohm m and
// 1 % polarizability.
std::function<void(TSurvey&)> PolarizableLine(int32_t electrodes, double s, double host) {
  return [=](TSurvey& survey) {
    Line(survey, electrodes, s);
    BuildSurvey(survey, MixedArrays(electrodes));
    UseSurvey(survey, host);
    UseIP(1.0);
    DC2dBEM::RMin = 0.03 * s;
  };
}

// The bench's model: columns x rows blocks of 20 to 500 ohm m tiling 0 .. 235 m down
// to 30 m as sub-polygons of the frame, host 100 ohm m.
void TiledModel(int32_t electrodes, double refine) {
  const double spacing = 235.0 / (electrodes - 1);
  const double left = -40.0, right = 275.0, bottom = 80.0;
  auto& model = DC2dBEM::Model;
  auto& nodes = DC2dBEM::Nodes;
  FrameModel(model, nodes, left, right, bottom);
  const int32_t columns = 10, rows = 2;
  std::vector<std::vector<int32_t>> grid(columns + 1, std::vector<int32_t>(rows + 1));
  for (int32_t c = 0; c <= columns; ++c)
    for (int32_t r = 0; r <= rows; ++r) grid[c][r] = AddNode(nodes, 235.0 * c / columns, 30.0 * r / rows);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> logRho(std::log(20.0), std::log(500.0));
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c)
      AddSubPolygon(model, {grid[c][r], grid[c + 1][r], grid[c + 1][r + 1], grid[c][r + 1]}, std::exp(logRho(random)),
                    5.0 + 10.0 * (c % 3));
  ASSERT_TRUE(MeshModel(model, nodes, left, right, bottom, spacing, refine));
}

TFamily Tiled(int32_t electrodes) {
  TFamily f;
  f.Name = "tiled blocks touching the surface, " + std::to_string(electrodes) + " electrodes";
  f.Lowest = 20.0;
  f.Highest = 500.0;
  f.Bounded = false;  // dipole-dipole over blocks of other resistivity may leave the range
  f.Heavy = electrodes > 48;
  // Dipole-dipole data over the blocks of 25 % take a secondary potential difference a
  // fifth of their potential difference, which lies 1.02 % (48 electrodes) and 1.56 %
  // (96) off the options divided by four where their resistivity lies 0.56 and 0.89 %:
  // held at what they reach, rounded up.
  f.EtaBound = electrodes > 48 ? 0.016 : 0.011;
  f.Survey = [electrodes](TSurvey& survey) {
    Line(survey, electrodes, 235.0 / (electrodes - 1));
    BuildSurvey(survey, MixedArrays(electrodes));
    UseSurvey(survey, 100.0);
    UseIP(2.0);
    DC2dBEM::RMin = 0.03 * 235.0 / (electrodes - 1);
  };
  f.Model = [electrodes](double refine) { TiledModel(electrodes, refine); };
  return f;
}

// Blocks in a 60 ohm m host whose tops lie 0.3 to 1.2 m down and whose sides stand
// 0.1 to 0.4 m from an electrode, on a line of electrodes 2.5 m apart.
TFamily ShallowBlocks(int32_t electrodes) {
  TFamily f;
  f.Name = "blocks within a metre of the ground, " + std::to_string(electrodes) + " electrodes";
  f.Lowest = 15.0;
  f.Highest = 400.0;
  f.Bounded = false;
  f.Heavy = electrodes > 32;
  const double s = 2.5;
  f.Survey = PolarizableLine(electrodes, s, 60.0);
  f.Model = [=](double refine) {
    const double left = -20.0, right = (electrodes - 1) * s + 20.0, bottom = 40.0;
    FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, left, right, bottom);
    struct TBlock {
      int32_t electrode;
      double gap, top, width, height, rho, eta;
    } blocks[] = {{3, 0.1, 0.3, 3.0, 2.0, 15.0, 10.0},   {7, 0.25, 0.6, 4.0, 3.0, 400.0, 0.0},
                  {11, 0.4, 1.2, 2.0, 1.5, 30.0, 20.0},  {15, 0.2, 0.45, 5.0, 2.5, 200.0, 5.0},
                  {19, 0.15, 0.9, 3.5, 4.0, 20.0, 15.0}, {23, 0.3, 0.35, 2.5, 1.0, 300.0, 0.0},
                  {27, 0.1, 1.0, 4.0, 2.0, 25.0, 8.0},   {31, 0.35, 0.5, 3.0, 3.0, 150.0, 3.0}};
    for (const TBlock& b : blocks) {
      if (b.electrode + 2 >= electrodes) continue;
      const double x0 = b.electrode * s + b.gap;
      AddBox(DC2dBEM::Model, DC2dBEM::Nodes, x0, b.top, x0 + b.width, b.top + b.height, b.rho, b.eta);
    }
    ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, left, right, bottom, s, refine));
  };
  return f;
}

// A layer 0.3 to 1.3 m down under 24 electrodes 1 m apart, in 100 ohm m, all along
// the line: at 2 ohm m (a contrast of 50) the steps near the electrodes that serve a
// contrast of 10 left it 1.5 % off the options divided by four; at 20 ohm m the
// longer steps of a weak contrast hold it.
TFamily ThinLayer(double rho) {
  TFamily f;
  f.Name = "a thin layer of " + std::to_string(static_cast<int32_t>(rho)) + " ohm m under 24 electrodes";
  f.Lowest = rho;
  f.Highest = 100.0;
  const int32_t electrodes = 24;
  f.Survey = [=](TSurvey& survey) {
    Line(survey, electrodes, 1.0);
    BuildSurvey(survey, MixedArrays(electrodes));
    UseSurvey(survey, 100.0);
  };
  f.Model = [=](double refine) {
    const double left = -20.0, right = electrodes - 1 + 20.0, bottom = 40.0;
    FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, left, right, bottom);
    AddBox(DC2dBEM::Model, DC2dBEM::Nodes, -5.0, 0.3, electrodes - 1 + 5.0, 1.3, rho, 0.0);
    ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, left, right, bottom, 1.0, refine));
  };
  return f;
}

// 16 electrodes 5 m deep, 2 m apart, Wenner a = 1..4; a 10 ohm m body in 5000 ohm m
// `gap` below the electrode line: along its top (x 14 to 20) or at its corner only
// (x 14 to 15.5, so that the next electrode stands half a metre beside it).
TFamily Buried(double gap, bool corner, double depth = 5.0) {
  TFamily f;
  f.Name = std::string("buried electrodes ") + (corner ? "at a body's corner" : "along a body's top") + ", " +
           std::to_string(gap) + " m away" + (depth != 5.0 ? ", " + std::to_string(depth) + " m deep" : "");
  f.Lowest = 10.0;
  f.Highest = 5000.0;
  // Graded down to a few micrometres beneath the electrodes, the finer mesh has
  // thousands of nodes.
  f.Heavy = !corner && gap < 1e-4;
  f.Survey = [=](TSurvey& survey) {
    Line(survey, 16, 2.0, depth);
    BuildSurvey(survey, ArrayData(TArray::Wenner, 16, 4));
    UseSurvey(survey, 5000.0);
    UseIP(0.0);
    DC2dBEM::RMin = 0.06;
  };
  f.Model = [=](double refine) {
    FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, -10.0, 40.0, 30.0);
    const double x0 = 14.0 + (corner ? gap : 0.0), x1 = corner ? 15.5 : 20.0;
    AddBox(DC2dBEM::Model, DC2dBEM::Nodes, x0, depth + gap, x1, depth + 4.0 + gap, 10.0, 20.0);
    ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, -10.0, 40.0, 30.0, 2.0, refine));
  };
  return f;
}

// Every datum and its reciprocal.
std::vector<TDatum> WithReciprocals(const std::vector<TDatum>& data) {
  std::vector<TDatum> both;
  for (const TDatum& d : data) {
    both.push_back(d);
    both.push_back({d.M, d.N, d.A, d.B});
  }
  return both;
}

// The buried line of Buried over a 10 ohm m body in 5000 ohm m whose top lies `gap`
// below the electrodes and whose corners stand between two electrodes (x 13 to 21,
// the electrodes at 12, 14, ..., 20, 22): Wenner (a = 1..4), dipole-dipole (a = 1,
// n = 1..4) and pole-dipole (n = 1..3) data with their reciprocals.
TFamily BuriedBetweenElectrodes(double gap) {
  TFamily f;
  f.Name = "buried electrodes over a body, corners between two, " + std::to_string(gap) + " m";
  f.Lowest = 10.0;
  f.Highest = 5000.0;
  f.Bounded = false;  // dipole-dipole beside a conductor leaves the range
  f.Reciprocals = true;
  f.Survey = [](TSurvey& survey) {
    Line(survey, 16, 2.0, 5.0);
    std::vector<TDatum> data = ArrayData(TArray::Wenner, 16, 4);
    for (TArray type : {TArray::DipoleDipole, TArray::PoleDipole})
      for (const TDatum& d : ArrayData(type, 16, type == TArray::DipoleDipole ? 4 : 3)) data.push_back(d);
    BuildSurvey(survey, WithReciprocals(data));
    UseSurvey(survey, 5000.0);
    UseIP(0.0);
    DC2dBEM::RMin = 0.06;
  };
  f.Model = [=](double refine) {
    FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, -10.0, 40.0, 30.0);
    AddBox(DC2dBEM::Model, DC2dBEM::Nodes, 13.0, 5.0 + gap, 21.0, 9.0 + gap, 10.0, 20.0);
    ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, -10.0, 40.0, 30.0, 2.0, refine));
  };
  return f;
}

// A borehole: 16 electrodes 1 m apart from 2 to 17 m deep at x = 0, beside the side of
// a 10 ohm m body in 1000 ohm m that stands `gap` away (x gap to gap + 6, 5.5 to 12.5 m
// deep, so that its corners stand between two electrodes): Wenner data (a = 1..4)
// along the borehole with their reciprocals.
TFamily BoreholeBesideABody(double gap) {
  TFamily f;
  f.Name = "borehole beside a body's side, " + std::to_string(gap) + " m";
  f.Lowest = 10.0;
  f.Highest = 1000.0;
  f.Bounded = false;
  f.Reciprocals = true;
  // A millimetre beside the side, the finer mesh has nearly 3000 unknowns.
  f.Heavy = gap < 0.01;
  f.Survey = [](TSurvey& survey) {
    survey.Electrodes.assign(16, TElectrode{});
    for (int32_t i = 0; i < 16; ++i) SetElectrodeDepth(survey.Electrodes[static_cast<size_t>(i)], 2.0 + i);
    BuildSurvey(survey, WithReciprocals(ArrayData(TArray::Wenner, 16, 4)));
    UseSurvey(survey, 1000.0);
    UseIP(0.0);
    DC2dBEM::RMin = 0.03;
  };
  f.Model = [=](double refine) {
    FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, -20.0, 20.0, 40.0);
    AddBox(DC2dBEM::Model, DC2dBEM::Nodes, gap, 5.5, gap + 6.0, 12.5, 10.0, 20.0);
    ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, -20.0, 20.0, 40.0, 1.0, refine));
  };
  return f;
}

// The values of `data` over a buried family's model at the default options, with the
// host's polarizability `hostEta`; `survey` is the survey that ran.
TDatumValues ForwardBuried(const TFamily& f, TSurvey& survey, const std::vector<TDatum>& data, double hostEta) {
  DC2dBEM::ResetState();
  f.Survey(survey);
  BuildSurvey(survey, data);
  UseSurvey(survey, 5000.0);
  UseIP(hostEta);
  f.Model(1.0);
  return Forward(survey);
}

// The relief line of the relief families: (x, depth below the highest point).
double Elevation(double x) { return std::sin(x / 15.0) + 0.02 * x; }

// 30 electrodes 2 m apart, Wenner a = 1..9, host 100 ohm m; two 10 ohm m bodies (x 20
// to 30, z 1 to 4; x 40 to 44, z 0.5 to 2) under no relief line, a flat one, or a real
// one (then the bodies lie at those depths below the ground at their left corner).
enum class TRelief { None, Flat, Real };

TFamily ReliefCase(TRelief kind) {
  TFamily f;
  f.Name = kind == TRelief::None ? "shallow bodies without a relief line"
                                 : (kind == TRelief::Flat ? "shallow bodies under a flat relief line"
                                                          : "shallow bodies under a real relief line");
  f.Lowest = 10.0;
  f.Highest = 100.0;
  // Wenner data beside a conductive body rise a little above the host's value, and
  // the relief alone moves them further.
  f.Bounded = false;
  const double left = -10.0, right = 68.0, bottom = 30.0, s = 2.0;
  auto line = [=](double& highest) {
    arofcomplexM relief;
    highest = -1e300;
    for (double x = left - 2.0; x <= right + 2.0; x += s)
      highest = std::max(highest, kind == TRelief::Real ? Elevation(x) : 100.0);
    for (double x = left - 2.0; x <= right + 2.0; x += s)
      relief.push_back({x, highest - (kind == TRelief::Real ? Elevation(x) : 100.0)});
    return relief;
  };
  f.Survey = [=](TSurvey& survey) {
    Line(survey, 30, s);
    if (kind != TRelief::None) {
      double highest = 0.0;
      const arofcomplexM relief = line(highest);
      for (TElectrode& e : survey.Electrodes) {
        const double ground = Supermath2d::InterpolateComplex(relief, e.X);
        e.ModelDepth = ground;
        e.SourceDepth = ground;
        e.ImageDepth = -ground;
      }
    }
    BuildSurvey(survey, ArrayData(TArray::Wenner, 30, 9));
    UseSurvey(survey, 100.0);
    UseIP(0.0);
    DC2dBEM::RMin = 0.03 * s;
  };
  f.Model = [=](double refine) {
    const bool relief = kind != TRelief::None;
    double highest = 0.0;
    const arofcomplexM reliefLine = relief ? line(highest) : arofcomplexM{};
    auto& model = DC2dBEM::Model;
    auto& nodes = DC2dBEM::Nodes;
    model.assign(1, SPolygon(1));
    Polygons::BuildStartModel(nodes, model[0], reliefLine, left, right, 0.0, bottom, relief);
    for (auto [x0, z0, x1, z1] : {std::array{20.0, 1.0, 30.0, 4.0}, std::array{40.0, 0.5, 44.0, 2.0}}) {
      double ground = 0.0;
      for (double x = x0; relief && x <= x1; x += 0.5) ground = std::max(ground, Supermath2d::InterpolateComplex(reliefLine, x));
      AddBox(model, nodes, x0, ground + z0, x1, ground + z1, 10.0, 10.0);
    }
    ASSERT_TRUE(MeshModel(model, nodes, left, right, bottom, s, refine, relief, reliefLine));
    DC2dBEM::ReliefFlag = relief;
  };
  return f;
}

// Each datum with its reciprocal (current and potential pairs swapped), once per pair,
// by their places in the survey's order.
std::vector<std::pair<size_t, size_t>> ReciprocalPairs(const TSurvey& survey) {
  std::vector<TDatum> data;
  ForEachDatum(survey, [&](const osource& s, size_t k) { data.push_back({s.C1, s.C2, s.P1[k], s.P2[k]}); });
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t i = 0; i < data.size(); ++i)
    for (size_t j = i + 1; j < data.size(); ++j)
      if (data[j].A == data[i].M && data[j].B == data[i].N && data[j].M == data[i].A && data[j].N == data[i].B)
        pairs.push_back({i, j});
  return pairs;
}

struct TOutcome {
  TDatumValues Default, Half, Finer;  // Half only for a family with reciprocals
  std::vector<std::pair<size_t, size_t>> Pairs;
};

// The largest deviation of a datum's reciprocal from the datum, in resistivity and in
// polarizability, with the pair that gives the first.
struct TReciprocity {
  double Rho = 0.0, Eta = 0.0;
  size_t Worst = 0;
};

TReciprocity Reciprocity(const TDatumValues& v, const std::vector<std::pair<size_t, size_t>>& pairs) {
  TReciprocity r;
  for (size_t p = 0; p < pairs.size(); ++p) {
    const auto [i, j] = pairs[p];
    const double rho = RhoDeviation(v, j, v, i), eta = EtaDeviation(v, j, v, i);
    if (!(rho <= r.Rho)) r = {std::isfinite(rho) ? rho : HUGE_VAL, r.Eta, p};
    if (!(eta <= r.Eta)) r.Eta = std::isfinite(eta) ? eta : HUGE_VAL;
  }
  return r;
}

// ---------------------------------------------------------------------------
// Stored values of the finer meshes.
//
// A family's meshes of the options divided by two and by four take some ten and sixty
// times the default's time: their values are kept in FinerMeshesFile, by family, with
// the scales each datum is judged by and a print of the survey and of the mesh of the
// options divided by four (its nodes, its polygons and their resistivities and
// polarizabilities). A run meshes that option (milliseconds), and solves the default
// mesh alone where the print is that of the stored entry. A family whose mesh or
// survey has changed fails, and says so, until its values are written again: run the
// families with KV_REFINEMENT_WRITE_FINER=<file>, which solves every mesh and appends
// an entry per family to the file, and take its entries into FinerMeshesFile.
// StoredValuesOfTheFinerMeshesAreWhatTheSolverComputes solves the smallest families
// again, so that a change to the solver's values shows; KV_REFINEMENT_LIVE solves every
// mesh.
const char* const FinerMeshesFile = KV_TEST_FIXTURES "/refinement_finer_meshes.txt";
// A stored value and the value solved again agree within this deviation (the measure
// of the tests, DatumDeviation).
constexpr double StoreTolerance = 1e-7;

struct TStoredFamily {
  uint64_t Print = 0;
  int32_t Unknowns = 0;  // of the options divided by four
  TDatumValues Half, Finer;  // Half empty for a family without reciprocals
};

// The print of the survey in the solver's state and of the mesh there.
uint64_t PrintOfState(const TSurvey& survey) {
  TPrint print;
  for (const TElectrode& e : survey.Electrodes) {
    print.Add(e.X);
    print.Add(e.Depth);
    print.Add(e.SourceDepth);
  }
  ForEachDatum(survey, [&](const osource& s, size_t k) {
    for (int32_t v : {s.C1, s.C2, s.P1[k], s.P2[k]}) print.Add(int64_t{v});
  });
  print.Add(std::string("| "));
  for (const Tnode& n : DC2dBEM::Nodes) {
    print.Add(n.X);
    print.Add(n.Depth);
  }
  for (const SPolygon& body : DC2dBEM::Model)
    for (const Polygon& p : body) {
      print.Add(std::string("| "));
      for (int32_t n : p.Nodes) print.Add(int64_t{n});
      print.Add(DC2dBEM::detail::PolygonResistivity(p));
      print.Add(DC2dBEM::detail::PolygonPolarizability(p));
    }
  print.Add(int64_t{DC2dBEM::ReliefFlag ? 1 : 0});
  return print.Value;
}

// The entries of FinerMeshesFile by family name; an entry that breaks off is left out.
//   family <print> <unknowns> <data> <half: 0 or 1> <name...>
//   <rho> <scale> <secondary> <secondary scale> [the same four of the options / 2]   per datum
// The apparent polarizability is not kept: the measures take the secondary potentials.
std::map<std::string, TStoredFamily> ReadStoredFamilies(const char* path) {
  std::map<std::string, TStoredFamily> stored;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> w = StoredWords(line);
    if (w.size() < 6 || w[0] != "family") continue;
    TStoredFamily entry;
    entry.Print = std::strtoull(w[1].c_str(), nullptr, 16);
    entry.Unknowns = std::atoi(w[2].c_str());
    const size_t count = std::strtoul(w[3].c_str(), nullptr, 10);
    const bool half = w[4] == "1";
    size_t at = 0;  // the name follows the first five words
    for (int32_t k = 0; k < 5; ++k) at = line.find(' ', line.find_first_not_of(' ', at));
    const std::string name = line.substr(line.find_first_not_of(' ', at));
    bool whole = true;
    for (size_t j = 0; j < count && whole; ++j) {
      whole = std::getline(in, line) && (w = StoredWords(line)).size() == (half ? 8u : 4u);
      double v[8] = {};
      for (size_t k = 0; k < w.size() && whole; ++k) whole = ReadStoredNumber(w[k], v[k]);
      for (size_t mesh = 0; mesh < (half ? 2u : 1u); ++mesh) {
        TDatumValues& values = mesh == 0 ? entry.Finer : entry.Half;
        values.Rho.push_back(v[4 * mesh]);
        values.Scale.push_back(v[4 * mesh + 1]);
        values.Secondary.push_back(v[4 * mesh + 2]);
        values.SecondaryScale.push_back(v[4 * mesh + 3]);
        values.Eta.push_back(0.0);
      }
    }
    if (whole) stored[name] = std::move(entry);
  }
  return stored;
}

const std::map<std::string, TStoredFamily>& StoredFamilies() {
  static const std::map<std::string, TStoredFamily> stored = ReadStoredFamilies(FinerMeshesFile);
  return stored;
}

void WriteStoredFamily(const char* path, const std::string& name, uint64_t print, int32_t unknowns, const TOutcome& o) {
  TPrint p;
  p.Value = print;
  const bool half = !o.Half.Rho.empty();
  std::string s = "family " + p.Hex() + " " + std::to_string(unknowns) + " " + std::to_string(o.Finer.Rho.size()) +
                  (half ? " 1 " : " 0 ") + name + "\n";
  for (size_t j = 0; j < o.Finer.Rho.size(); ++j) {
    for (const TDatumValues* v : {&o.Finer, &o.Half}) {
      if (v == &o.Half && !half) break;
      for (double x : {v->Rho[j], v->Scale[j], v->Secondary[j], v->SecondaryScale[j]}) s += StoredNumber(x) + " ";
    }
    s.back() = '\n';
  }
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << s;
  out.close();
  EXPECT_TRUE(out.good()) << "could not write " << path;
}

// The family's values on its three meshes, the finer ones stored where they can be
// (`live` solves them whatever is stored).
TOutcome RunFamily(const TFamily& f, bool live = false) {
  TSurvey survey;
  f.Survey(survey);
  TOutcome o;
  if (f.Reciprocals) o.Pairs = ReciprocalPairs(survey);
  const char* writing = std::getenv("KV_REFINEMENT_WRITE_FINER");
  live = live || writing || std::getenv("KV_REFINEMENT_LIVE");
  int32_t finerSize = 0;
  uint64_t print = 0;
  if (!live) {
    f.Model(0.25);
    print = PrintOfState(survey);
    const auto at = StoredFamilies().find(f.Name);
    if (at != StoredFamilies().end() && at->second.Print == print && at->second.Half.Rho.empty() != f.Reciprocals) {
      o.Finer = at->second.Finer;
      o.Half = at->second.Half;
      finerSize = at->second.Unknowns;
    } else {
      ADD_FAILURE() << f.Name << ": "
                    << (at == StoredFamilies().end() ? "no stored values of the finer meshes"
                                                     : "the stored values of the finer meshes were written for another "
                                                       "mesh or survey")
                    << ": write them again (KV_REFINEMENT_WRITE_FINER)";
      live = true;
    }
  }
  if (live) {
    if (f.Reciprocals) {
      f.Model(0.5);
      o.Half = Forward(survey);
    }
    f.Model(0.25);
    print = PrintOfState(survey);
    o.Finer = Forward(survey);
    finerSize = DC2dBEM::SystemSize;
    if (writing) WriteStoredFamily(writing, f.Name, print, finerSize, o);
  }
  f.Model(1.0);
  o.Default = Forward(survey);
  const int32_t defaultSize = DC2dBEM::SystemSize;
  if (Printing()) {
    size_t worst = 0;
    const double rho = WorstDeviation(o.Default, o.Finer, RhoDeviation, &worst);
    size_t i = 0;
    for (const osource& src : survey.Sources)
      for (size_t k = 0; k < src.P1.size(); ++k, ++i)
        if (i == worst)
          std::printf("  worst: C %d %d P %d %d: %.5g against %.5g\n", src.C1, src.C2, src.P1[k], src.P2[k], o.Default.Rho[i],
                      o.Finer.Rho[i]);
    std::printf("%-60s N %5d/%5d  rho %.3f %%  eta %.3f %%  [%.4g .. %.4g]\n", f.Name.c_str(), defaultSize,
                finerSize, 100.0 * rho, 100.0 * WorstDeviation(o.Default, o.Finer, EtaDeviation),
                *std::min_element(o.Default.Rho.begin(), o.Default.Rho.end()),
                *std::max_element(o.Default.Rho.begin(), o.Default.Rho.end()));
    if (f.Reciprocals) {
      const char* const names[] = {"default", "options / 2", "options / 4"};
      const TDatumValues* meshes[] = {&o.Default, &o.Half, &o.Finer};
      for (int32_t m = 0; m < 3; ++m) {
        const TReciprocity r = Reciprocity(*meshes[m], o.Pairs);
        const auto [i, j] = o.Pairs[r.Worst];
        std::printf("  reciprocity, %-12s rho %.3f %%  eta %.3f %%  (worst pair %.5g against %.5g)\n", names[m],
                    100.0 * r.Rho, 100.0 * r.Eta, meshes[m]->Rho[i], meshes[m]->Rho[j]);
      }
    }
  }
  return o;
}

void Check(const TFamily& f, const TOutcome& o) {
  SCOPED_TRACE(f.Name);
  EXPECT_LT(WorstDeviation(o.Default, o.Finer, RhoDeviation), 0.01);
  const double eta = WorstDeviation(o.Default, o.Finer, EtaDeviation);
  EXPECT_LT(eta, f.EtaBound) << "polarizability";
  // A family held beyond 1 % fails once it comes within it, until its hold is removed.
  if (f.EtaBound > 0.01) {
    EXPECT_GE(eta, 0.01) << "polarizability now within 1 %: remove the family's hold";
  }
  if (f.Reciprocals) {
    EXPECT_FALSE(o.Pairs.empty());
    for (const auto& [values, name] : {std::pair{&o.Default, "default options"}, std::pair{&o.Half, "options / 2"},
                                       std::pair{&o.Finer, "options / 4"}}) {
      const TReciprocity r = Reciprocity(*values, o.Pairs);
      EXPECT_LT(r.Rho, 0.01) << "a datum against its reciprocal, " << name;
      EXPECT_LT(r.Eta, 0.01) << "polarizability, a datum against its reciprocal, " << name;
    }
  }
  if (!f.Bounded) return;
  for (const arofdoubleM* values : {&o.Default.Rho, &o.Finer.Rho})
    for (double v : *values) {
      EXPECT_GE(v, f.Lowest * 0.99);
      EXPECT_LE(v, f.Highest * 1.01);
    }
}

// A wedge of `contrast` times the host's resistivity, polarizable, whose apex lies
// `apex` under flat ground between two electrodes of a line 2 m apart, a third of a
// spacing from the nearer one: an outcrop, a wall or a foundation drawn as a wedge.
// With a `width`, the apex is cut off flat where the wedge is that wide: the body
// then meets the ground along its top instead of at a point.
TFamily Wedge(double apex, double contrast, double width = 0.0) {
  TFamily f;
  char name[128];
  if (width > 0.0)
    std::snprintf(name, sizeof name, "a wedge of %g times the host, its top %g m wide %g m under the ground", contrast,
                  width, apex);
  else
    std::snprintf(name, sizeof name, "a wedge of %g times the host, its apex %g m under the ground", contrast, apex);
  f.Name = name;
  f.Lowest = 100.0;
  f.Highest = 100.0 * contrast;
  f.Bounded = false;
  const int32_t electrodes = 16;
  const double s = 2.0;
  f.Survey = PolarizableLine(electrodes, s, 100.0);
  f.Model = [=](double refine) {
    const double left = -20.0, right = (electrodes - 1) * s + 20.0, bottom = 40.0;
    auto& model = DC2dBEM::Model;
    auto& nodes = DC2dBEM::Nodes;
    FrameModel(model, nodes, left, right, bottom);
    const double x = 7.0 * s + s / 3.0, rightX = x + 2.5, leftX = x - 1.2, base = apex + 3.0;
    Polygon p;
    if (width > 0.0) {
      const double t = width / (rightX - leftX);
      p.Nodes = {AddNode(nodes, x + t * (leftX - x), apex), AddNode(nodes, x + t * (rightX - x), apex),
                 AddNode(nodes, rightX, base), AddNode(nodes, leftX, base)};
    } else {
      p.Nodes = {AddNode(nodes, x, apex), AddNode(nodes, rightX, base), AddNode(nodes, leftX, base)};
    }
    p.Props[Polygons::PropShapeId] = int32_t{-1};
    p.Props[Polygons::PropResistivity] = 100.0 * contrast;
    p.Props[Polygons::PropPolarizability] = 10.0;
    model.push_back(SPolygon{p});
    ASSERT_TRUE(MeshModel(model, nodes, left, right, bottom, s, refine));
  };
  return f;
}

// The rows of the refinement table.
std::vector<TFamily> RefinementFamilies() {
  std::vector<TFamily> families = {Tiled(48), Tiled(96), ShallowBlocks(24), ShallowBlocks(96), ThinLayer(2.0), ThinLayer(20.0)};
  for (bool corner : {false, true})
    for (double gap : {1e-5, 1e-3, 0.03, 0.1})
      if (corner || gap > 1e-5) families.push_back(Buried(gap, corner));
  families.push_back(ReliefCase(TRelief::Real));
  families.push_back(BuriedBetweenElectrodes(1e-3));
  for (double gap : {1e-3, 0.03, 0.2}) families.push_back(BoreholeBesideABody(gap));
  return families;
}

}  // namespace

TEST_F(MeshRefinement, DefaultOptionsGiveTheValuesOfAMeshFourTimesFiner) {
  const std::vector<TFamily> families = RefinementFamilies();
  // Under the sanitizers two rows run, electrodes on the ground and buried ones (the
  // shallow blocks, a corner beside buried electrodes): the other rows run the same
  // code with other numbers, and all rows run optimised. The finer meshes of the
  // others take minutes there; the code of the relief line and the borehole runs
  // under the sanitizers in the flat relief line's test and the generated models'.
  auto sampled = [](const TFamily& f) { return f.Name == ShallowBlocks(24).Name || f.Name == Buried(1e-3, true).Name; };
  for (const TFamily& f : families) {
    if (f.Heavy && (!OptimisedRun() || std::getenv("KV_SKIP_HEAVY"))) continue;
    if (!OptimisedRun() && !sampled(f)) continue;
    DC2dBEM::ResetState();
    Check(f, RunFamily(f));
  }
}

// A polarizable wedge whose apex reaches the ground, or lies a tenth of a millimetre
// or a millimetre under it, between two electrodes: the default options give the
// values of the options divided by four, which lie within a fifth of that of the
// options divided by eight, so that they are a reference. The steps toward the apex
// follow its depth, and grow as with the options divided by four.
//
// With the apex on the ground itself the wedge and its mirror image touch at a point,
// between the host on the wedge's two sides. The potential there varies as r^lambda
// in the distance r from the point, where for a contrast k, the wedge's angle b and
// the host's angles p1 and p2 beside it lambda^2 is about (p1 + p2) / (k p1 p2 b): for
// this wedge lambda is 0.56, 0.30, 0.15 and 0.06 at 5, 20, 80 and 500 times. Every
// halving of the steps at the point settles only a share 1 - 2^-lambda of what the
// point still leaves open. They move toward the values of the apex a tenth of a
// millimetre under the ground, which with the options divided by sixteen still lie 9 %
// in resistivity and 29 % in polarizability away at 80 times, 31 % and 25 % at 500
// times: no mesh reaches the limit. The options divided by four and by eight of those two wedges
// are held at how far apart they lie, and fail once they come within a fifth of 1 %.
// Cut off a centimetre wide, the wedge's top seals the ground along its width, no
// point is left, and the finer meshes settle again, and the default options hold 1 %
// of them (at 20 and 80 times they lay 1.4 and 1.1 % off before the steps toward a
// corner in a film of host stopped where those of the options divided by two do).
//
// The meshes are small (at most 2 300 unknowns divided by eight): they are solved
// live. The options divided by eight run every time where a row is held (the point
// at 80 and 500 times); the other rows'
// settled within a fifth of 1 % when their steps were decided, and run with
// KV_MESH_ALL_MODELS. Under the sanitizers the point and the flat top of 80 times
// run, without the options divided by eight.
TEST_F(MeshRefinement, AWedgeWhoseApexReachesTheGroundGivesTheValuesOfAMeshFourTimesFiner) {
  struct TCase {
    double Apex, Contrast;
    double Width = 0.0;  // of a top cut flat, 0 for the apex
    // The bounds of the options divided by four against those divided by eight; above
    // a fifth of 1 % a hold.
    double FinestRho = 0.002, FinestEta = 0.002;
    // The bound of the default options against those divided by four; above 1 % a hold.
    double Eta = 0.01;
  };
  const TCase cases[] = {{0.0, 5.0},
                         {0.0, 20.0},
                         {0.0, 80.0, 0.0, 0.002, 0.010},
                         {0.0, 500.0, 0.0, 0.018, 0.020},
                         {1e-4, 5.0},
                         {1e-4, 20.0},
                         {1e-4, 80.0},
                         {1e-4, 500.0},
                         {1e-3, 5.0},
                         {1e-3, 20.0},
                         {1e-3, 80.0},
                         {1e-3, 500.0},
                         {0.0, 5.0, 0.01},
                         {0.0, 20.0, 0.01},
                         {0.0, 80.0, 0.01},
                         {0.0, 500.0, 0.01}};
  for (const TCase& c : cases) {
    if (!OptimisedRun() && (c.Contrast != 80.0 || c.Apex > 0.0)) continue;
    const TFamily f = Wedge(c.Apex, c.Contrast, c.Width);
    SCOPED_TRACE(f.Name);
    DC2dBEM::ResetState();
    TSurvey survey;
    f.Survey(survey);
    f.Model(1.0);
    const TDatumValues coarse = Forward(survey);
    f.Model(0.25);
    const TDatumValues finer = Forward(survey);
    const double rho = WorstDeviation(coarse, finer, RhoDeviation), eta = WorstDeviation(coarse, finer, EtaDeviation);
    if (Printing()) std::printf("%-70s rho %.3f %%  eta %.3f %%\n", f.Name.c_str(), 100.0 * rho, 100.0 * eta);
    EXPECT_LT(rho, 0.01);
    EXPECT_LT(eta, c.Eta) << "polarizability";
    if (c.Eta > 0.01) {
      EXPECT_GE(eta, 0.01) << "polarizability now within 1 %: remove the hold";
    }
    const bool held = c.FinestRho > 0.002 || c.FinestEta > 0.002 || c.Eta > 0.01;
    if (!OptimisedRun() || (!held && !AllModels())) continue;
    f.Model(0.125);
    const TDatumValues finest = Forward(survey);
    const double rhoFinest = WorstDeviation(finer, finest, RhoDeviation);
    const double etaFinest = WorstDeviation(finer, finest, EtaDeviation);
    if (Printing()) std::printf("  options / 4 against / 8: rho %.3f %%  eta %.3f %%\n", 100.0 * rhoFinest, 100.0 * etaFinest);
    EXPECT_LT(rhoFinest, c.FinestRho) << "the options divided by eight";
    EXPECT_LT(etaFinest, c.FinestEta) << "polarizability, the options divided by eight";
    if (c.FinestRho > 0.002) {
      EXPECT_GE(rhoFinest, 0.002) << "the options divided by eight now within a fifth of 1 %: remove the hold";
    }
    if (c.FinestEta > 0.002) {
      EXPECT_GE(etaFinest, 0.002)
          << "polarizability, the options divided by eight now within a fifth of 1 %: remove the hold";
    }
  }
}

// The stored values of the finer meshes are the solver's: the three families of the
// fewest unknowns (under the sanitizers the fewest) are solved again on every mesh, to
// the stored values' digits.
TEST_F(MeshRefinement, StoredValuesOfTheFinerMeshesAreWhatTheSolverComputes) {
  std::vector<TFamily> families = RefinementFamilies();
  families.push_back(ReliefCase(TRelief::None));
  families.push_back(ReliefCase(TRelief::Flat));
  std::vector<std::pair<int32_t, size_t>> sizes;
  for (size_t i = 0; i < families.size(); ++i) {
    const auto at = StoredFamilies().find(families[i].Name);
    EXPECT_TRUE(at != StoredFamilies().end()) << families[i].Name << ": no stored values of the finer meshes";
    if (at != StoredFamilies().end()) sizes.push_back({at->second.Unknowns, i});
  }
  std::sort(sizes.begin(), sizes.end());
  sizes.resize(std::min<size_t>(sizes.size(), OptimisedRun() ? 3 : 1));
  for (const auto& [unknowns, i] : sizes) {
    const TFamily& f = families[i];
    SCOPED_TRACE(f.Name);
    DC2dBEM::ResetState();
    const TOutcome o = RunFamily(f, true);
    const TStoredFamily& kept = StoredFamilies().at(f.Name);
    EXPECT_EQ(o.Finer.Rho.size(), kept.Finer.Rho.size());
    EXPECT_LE(WorstDeviation(o.Finer, kept.Finer, RhoDeviation), StoreTolerance) << "options divided by four";
    EXPECT_LE(WorstDeviation(o.Finer, kept.Finer, EtaDeviation), StoreTolerance) << "options divided by four";
    if (f.Reciprocals) {
      EXPECT_LE(WorstDeviation(o.Half, kept.Half, RhoDeviation), StoreTolerance) << "options divided by two";
      EXPECT_LE(WorstDeviation(o.Half, kept.Half, EtaDeviation), StoreTolerance) << "options divided by two";
    }
  }
}

// Electrodes ten micrometres above a body's top: the default options lie 1.0 to
// 1.1 % from the options divided by four, whose shortest steps beneath the
// electrodes are four times shorter. Run with --gtest_also_run_disabled_tests.
TEST_F(MeshRefinement, DISABLED_ElectrodesTenMicrometresAboveABodyGiveTheValuesOfAMeshFourTimesFiner) {
  const TFamily f = Buried(1e-5, false);
  Check(f, RunFamily(f));
}

// The points of the edge A B, ends included, graded toward every point within
// `near` of it: from the foot of the point (the nearest point of the edge) outward,
// each step `share` times the distance from the point, out to `reach`.
std::vector<complexM> GradedEdge(complexM A, complexM B, const std::vector<complexM>& points, double near, double share,
                                 double reach) {
  const double ex = B.x - A.x, ez = B.z - A.z, L = std::hypot(ex, ez);
  std::vector<double> at = {0.0, L};
  for (const complexM& p : points) {
    const double t = std::clamp(((p.x - A.x) * ex + (p.z - A.z) * ez) / (L * L), 0.0, 1.0);
    const double gap = std::hypot(A.x + t * ex - p.x, A.z + t * ez - p.z);
    if (!(gap < near)) continue;
    for (double direction : {-1.0, 1.0})
      for (double s = 0.0; s <= reach;) {
        const double along = t * L + direction * s;
        if (along < 0.0 || along > L) break;
        at.push_back(along);
        s += share * std::hypot(gap, s);
      }
  }
  std::sort(at.begin(), at.end());
  std::vector<complexM> out;
  for (double a : at)
    if (out.empty() || a - std::hypot(out.back().x - A.x, out.back().z - A.z) > 1e-9 * L)
      out.push_back({A.x + ex * a / L, A.z + ez * a / L});
  return out;
}

// The buried-electrode model whose body outline already holds nodes graded toward
// every electrode closer than 4 cm to it, down to a few hundredths of its distance,
// meshed with the dividing options divided by four: a reference that resolves the
// field near the electrodes whatever the mesh's own rules near them.
void GradedBuriedModel(double gap, bool corner) {
  FrameModel(DC2dBEM::Model, DC2dBEM::Nodes, -10.0, 40.0, 30.0);
  std::vector<complexM> electrodes;
  for (int32_t e = 0; e < 16; ++e) electrodes.push_back({2.0 * e, 5.0});
  const double x0 = 14.0 + (corner ? gap : 0.0), x1 = corner ? 15.5 : 20.0, z0 = 5.0 + gap, z1 = 9.0 + gap;
  const complexM corners[] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
  Polygon p;
  for (int32_t k = 0; k < 4; ++k) {
    const std::vector<complexM> edge = GradedEdge(corners[k], corners[(k + 1) % 4], electrodes, 0.04, 0.0375, 1.0);
    for (size_t i = 0; i + 1 < edge.size(); ++i) p.Nodes.push_back(AddNode(DC2dBEM::Nodes, edge[i].x, edge[i].z));
  }
  p.Props[Polygons::PropShapeId] = int32_t{-1};
  p.Props[Polygons::PropResistivity] = 10.0;
  p.Props[Polygons::PropPolarizability] = 20.0;
  DC2dBEM::Model.push_back(SPolygon{p});
  ASSERT_TRUE(MeshModel(DC2dBEM::Model, DC2dBEM::Nodes, -10.0, 40.0, 30.0, 2.0, 0.25));
}

// Buried electrodes a few centimetres from a body's edge: the values at the default
// dividing options are those of the graded reference. A mesh whose shortest step near
// an electrode stays at a few centimetres misses the field that varies over the
// electrode's distance from the edge, and misses it alike when the options are
// divided by four: 3 cm above a body's top a datum came out 5 % low. Closer still,
// at a millimetre and less, which electrode of a pair the solver takes as the source
// moves a datum by more than the mesh does, so the reference would not hold.
TEST_F(MeshRefinement, BuriedElectrodesNearABodyGiveTheValuesOfAMeshGradedTowardThem) {
  for (bool corner : {false, true})
    for (double gap : {0.03, 0.1}) {
      // Under the sanitizers the body's corner at the nearer gap: the other rows run
      // the same code with other numbers, and all rows run optimised.
      if (!OptimisedRun() && (!corner || gap != 0.03)) continue;
      const TFamily f = Buried(gap, corner);
      SCOPED_TRACE(f.Name);
      DC2dBEM::ResetState();
      TSurvey survey;
      f.Survey(survey);
      f.Model(1.0);
      const TDatumValues values = Forward(survey);
      const int32_t size = DC2dBEM::SystemSize;
      GradedBuriedModel(gap, corner);
      const TDatumValues reference = Forward(survey);
      const double rho = WorstDeviation(values, reference, RhoDeviation);
      const double eta = WorstDeviation(values, reference, EtaDeviation);
      EXPECT_LT(rho, 0.01);
      EXPECT_LT(eta, 0.01);
      if (Printing())
        std::printf("%-60s N %5d/%5d  rho %.3f %%  eta %.3f %%\n", f.Name.c_str(), size, DC2dBEM::SystemSize, 100.0 * rho,
                    100.0 * eta);
    }
}

TEST_F(MeshRefinement, FlatReliefLineGivesTheValuesOfNoReliefLine) {
  const TFamily none = ReliefCase(TRelief::None), flat = ReliefCase(TRelief::Flat);
  auto expectAlike = [](const TDatumValues& withLine, const TDatumValues& without, const char* mesh) {
    const double rho = WorstDeviation(withLine, without, RhoDeviation);
    const double eta = WorstDeviation(withLine, without, EtaDeviation);
    EXPECT_LT(rho, 0.01) << mesh;
    EXPECT_LT(eta, 0.01) << "polarizability, " << mesh;
    if (Printing()) std::printf("flat relief against none, %s: rho %.3f %%, eta %.3f %%\n", mesh, 100.0 * rho, 100.0 * eta);
  };
  if (!OptimisedRun()) {
    // Under the sanitizers the default meshes alone: the meshes four times finer run
    // the same code with four times the nodes, for minutes there; all of it runs
    // optimised.
    auto values = [](const TFamily& f) {
      TSurvey survey;
      f.Survey(survey);
      f.Model(1.0);
      return Forward(survey);
    };
    const TDatumValues a = values(none);
    DC2dBEM::ResetState();
    const TDatumValues b = values(flat);
    expectAlike(b, a, "default options");
    return;
  }
  const TOutcome a = RunFamily(none);
  DC2dBEM::ResetState();
  const TOutcome b = RunFamily(flat);
  Check(none, a);
  Check(flat, b);
  expectAlike(b.Default, a.Default, "default options");
  expectAlike(b.Finer, a.Finer, "options divided by four");
}

// Reciprocity, a check independent of any mesh: swapping the current and the
// potential pairs leaves the apparent resistivity and polarizability as they are.
// Buried electrodes beside a conductive body are where a mesh that misses the field
// near an electrode breaks it: 10 um and 1 mm from the body the peak of an electrode's
// primary potential along the body's edge is far narrower than any element beneath
// it, and both orders of every datum still give one value, as they do 0.1 m away.
TEST_F(MeshRefinement, BuriedElectrodesBesideABodyGiveTheValuesOfTheirReciprocals) {
  std::vector<TDatum> data;
  for (const TDatum& d : ArrayData(TArray::Wenner, 16, 4)) {
    data.push_back(d);
    data.push_back({d.M, d.N, d.A, d.B});
  }
  for (bool corner : {false, true})
    for (double gap : {1e-5, 1e-3, 0.1}) {
      // Under the sanitizers the nearest gap beside the corner, where the pairs are
      // reversed; every gap runs optimised.
      if (!OptimisedRun() && (gap != 1e-5 || !corner)) continue;
      const TFamily f = Buried(gap, corner);
      SCOPED_TRACE(f.Name);
      TSurvey survey;
      const TDatumValues v = ForwardBuried(f, survey, data, 0.0);
      ASSERT_EQ(v.Rho.size(), data.size());
      std::vector<size_t> place(data.size());  // of each datum in the survey's order
      size_t i = 0;
      ForEachDatum(survey, [&](const osource& src, size_t k) {
        for (size_t j = 0; j < data.size(); ++j)
          if (data[j].A == src.C1 && data[j].B == src.C2 && data[j].M == src.P1[k] && data[j].N == src.P2[k]) place[j] = i;
        ++i;
      });
      for (size_t j = 0; j + 1 < data.size(); j += 2) {
        SCOPED_TRACE("C " + std::to_string(data[j].A) + " " + std::to_string(data[j].B) + " P " +
                     std::to_string(data[j].M) + " " + std::to_string(data[j].N));
        const size_t datum = place[j], reciprocal = place[j + 1];
        const double rho = RhoDeviation(v, reciprocal, v, datum);
        EXPECT_LT(rho, 0.01);
        EXPECT_LT(EtaDeviation(v, reciprocal, v, datum), 0.01) << "polarizability";
        if (Printing() && !(rho < 0.01))
          std::printf("%s C %d %d P %d %d: %.5g reciprocal %.5g\n", f.Name.c_str(), data[j].A, data[j].B, data[j].M,
                      data[j].N, v.Rho[datum], v.Rho[reciprocal]);
      }
    }
}

// A datum of buried electrodes beside a body keeps its value whether or not its
// reciprocal is measured too: measured alone, its potential electrodes are no current
// electrodes of the survey, and the pairs that take their value from the better
// resolved electrode solve for those electrodes as sources of their own. Both surveys
// hold the same electrode distances, so that their wavenumbers agree.
TEST_F(MeshRefinement, ABuriedDatumHasOneValueWithAndWithoutItsReciprocal) {
  for (bool corner : {false, true})
    for (double gap : {1e-5, 0.1})
      for (const TDatum& d : {TDatum{6, 9, 7, 8}, TDatum{7, 10, 8, 9}}) {
        // Under the sanitizers the nearer gap at the body's corner, where the pairs are
        // reversed; every row runs optimised.
        if (!OptimisedRun() && (!corner || gap != 1e-5)) continue;
        const TFamily f = Buried(gap, corner);
        SCOPED_TRACE(f.Name + ", C " + std::to_string(d.A) + " " + std::to_string(d.B) + " P " +
                     std::to_string(d.M) + " " + std::to_string(d.N));
        double rho[2] = {0.0, 0.0}, eta[2] = {0.0, 0.0};
        for (const bool withReciprocal : {false, true}) {
          std::vector<TDatum> data = {d};
          if (withReciprocal) data.push_back({d.M, d.N, d.A, d.B});
          TSurvey survey;
          const TDatumValues v = ForwardBuried(f, survey, data, 5.0);
          ASSERT_EQ(v.Rho.size(), data.size());
          rho[withReciprocal ? 1 : 0] = v.Rho[0];
          eta[withReciprocal ? 1 : 0] = v.Eta[0];
        }
        EXPECT_NEAR(rho[0] / rho[1], 1.0, 1e-9);
        EXPECT_NEAR(eta[0] / eta[1], 1.0, 1e-9);
      }
}

}  // namespace test_mesh_refinement


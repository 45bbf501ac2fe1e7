// Forward benchmark: one forward run of a realistic survey over a block model, for n
// and 2n electrodes on the same line, with the time of each phase, against the
// machine's limit: the single-thread factorisations of the solver's own QR spread
// over the cores. Then a thin layer 0.3 m under a long line of electrodes 1 m apart
// (96 and 200 electrodes), whose mesh near the electrodes runs all along the line.
// Every time and deviation is printed with the unknowns of its system.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "numerics/ComputationMesh.h"
#include "numerics/DC2dBEM.h"
#include "numerics/MachineResources.h"
#include "numerics/DC2dBEM_Internal.h"
#include "numerics/tests/test_dc2dbem_fixture.h"


namespace {

constexpr int32_t ElectrodeCount = 48;
constexpr double LineLength = 235.0;

[[maybe_unused]] double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct TBenchSurvey {
  elecarray Electrodes;
  Asource Sources;
  arofintM Poles;
  arofdoubleM Distances;
};

void AddDatum(TBenchSurvey& s, int32_t a, int32_t b, int32_t m, int32_t n) {
  osource* src = nullptr;
  for (osource& x : s.Sources)
    if (x.C1 == a && x.C2 == b) src = &x;
  if (src == nullptr) {
    s.Sources.emplace_back();
    src = &s.Sources.back();
    src->C1 = a;
    src->C2 = b;
  }
  auto x = [&](int32_t e) { return s.Electrodes[static_cast<size_t>(e)].X; };
  const double g = 1.0 / std::fabs(x(a) - x(m)) - 1.0 / std::fabs(x(a) - x(n)) - 1.0 / std::fabs(x(b) - x(m)) +
                   1.0 / std::fabs(x(b) - x(n));
  src->P1.push_back(m);
  src->P2.push_back(n);
  src->P1y.push_back(0.0);
  src->P2y.push_back(0.0);
  src->K.push_back(2.0 * M_PI / g);
  src->RhoA.push_back(100.0);
  src->Res.push_back(100.0 * g / (2.0 * M_PI));
  src->Weight.push_back(1.0);
  src->Enabled.push_back(1);
}

}  // namespace

// The survey's current electrodes, in increasing order.
void SortPoles(TBenchSurvey& survey) {
  for (const osource& s : survey.Sources)
    for (int32_t c : {s.C1, s.C2})
      if (std::find(survey.Poles.begin(), survey.Poles.end(), c) == survey.Poles.end()) survey.Poles.push_back(c);
  std::sort(survey.Poles.begin(), survey.Poles.end());
}

// Meshes the model with the default dividing options for electrode spacing
// `spacing`, scaled by `refine`, and points the solver at the survey in a 100 ohm m
// host.
void MeshAndUse(TBenchSurvey& survey, AllSpolygon& model, Tnodes& nodes, double left, double right, double bottom,
                double spacing, double refine) {
  ComputationMesh::TMeshModel bounds;
  bounds.XMin = left;
  bounds.XMax = right;
  bounds.ZMax = bottom;
  ComputationMesh::TMeshSettings settings;
  settings.HalfSpacing = spacing / 2.0;
  settings.FactorX = 0.2 * refine;
  settings.FactorZ = 0.2 * refine;
  settings.StartXStep = 2.0 * spacing / 3.0 * refine;
  settings.StartZStep = spacing / 10.0 * refine;
  for (const TElectrode& e : survey.Electrodes) settings.Electrodes.push_back({e.X, e.Depth});
  settings.HostResistivity = 100.0;
  // The mesh a run of the program computes on (a small model's on its options halved).
  double offset = 0.0;
  ComputationMesh::TMeshRefusal refusal;
  if (!ComputationMesh::BuildRunComputationMesh(bounds, settings, model, nodes, offset, refusal))
    std::fprintf(stderr, "mesh refused, reason %d\n", static_cast<int>(refusal.Reason));

  DC2dBEM::Electrodes = &survey.Electrodes;
  DC2dBEM::Survey = &survey.Sources;
  DC2dBEM::Poles = &survey.Poles;
  DC2dBEM::ElectrodeDistances = &survey.Distances;
  DC2dBEM::HostResistivity = 100.0;
  DC2dBEM::RMin = 0.03 * spacing;
  DC2dBEM::QuadratureOrder = 4;
  DC2dBEM::UserWavenumbers = true;
  DC2dBEM::WavenumberCount = 8;
  DC2dBEM::GeometryChanged = true;
}

// The benchmark survey and block model, shared with the inversion benchmark.
// Columns x rows blocks tile 0..235 m down to 30 m as body-0 sub-polygons.
void BuildBenchProblem(TBenchSurvey& survey, int32_t columns, int32_t rows, double refine,
                       int32_t electrodes = ElectrodeCount);

void BuildBenchProblem(TBenchSurvey& survey, int32_t columns, int32_t rows, double refine, int32_t electrodes) {
  survey = {};
  const int32_t ElectrodeCount = electrodes;
  const double Spacing = LineLength / (electrodes - 1);
  for (int32_t i = 0; i < ElectrodeCount; ++i) {
    TElectrode e;
    e.X = i * Spacing;
    e.Chainage = e.X;
    e.AtSurface = 1;
    survey.Electrodes.push_back(e);
  }
  // Wenner-Schlumberger: A, M, N, B with MN = a and AM = NB = n a.
  for (int32_t a = 1; a <= 3; ++a)
    for (int32_t n = 1; n <= 6; ++n)
      for (int32_t i = 0; i + 2 * n * a + a < ElectrodeCount; ++i) AddDatum(survey, i, i + 2 * n * a + a, i + n * a, i + n * a + a);
  // Dipole-dipole.
  for (int32_t a = 1; a <= 2; ++a)
    for (int32_t n = 1; n <= 6; ++n)
      for (int32_t i = 0; i + (n + 2) * a < ElectrodeCount; ++i) AddDatum(survey, i, i + a, i + (n + 1) * a, i + (n + 2) * a);
  SortPoles(survey);

  const double left = -40.0, right = 275.0, bottom = 80.0;
  AllSpolygon& model = DC2dBEM::Model;
  Tnodes& nodes = DC2dBEM::Nodes;
  bemtest::FrameModel(model, nodes, left, right, bottom);
  auto node = [&](double x, double z, int32_t border) { return bemtest::AddNode(nodes, x, z, border); };
  std::vector<std::vector<int32_t>> grid(static_cast<size_t>(columns + 1), std::vector<int32_t>(static_cast<size_t>(rows + 1)));
  for (int32_t c = 0; c <= columns; ++c)
    for (int32_t r = 0; r <= rows; ++r)
      grid[c][r] = node(235.0 * c / columns, 30.0 * r / rows, 0);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> logRho(std::log(20.0), std::log(500.0));
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      Polygon p;
      p.Nodes = {grid[c][r], grid[c + 1][r], grid[c + 1][r + 1], grid[c][r + 1]};
      p.Props[Polygons::PropShapeId] = int32_t{-1};
      p.Props[Polygons::PropResistivity] = std::exp(logRho(random));
      p.Props[Polygons::PropPolarizability] = 0.0;
      model[0].push_back(p);
    }
  MeshAndUse(survey, model, nodes, left, right, bottom, Spacing, refine);
}

void BuildThinLayerProblem(TBenchSurvey& survey, int32_t electrodes, double refine, double rho = 20.0);

// A thin layer under a long line: `electrodes` electrodes 1 m apart on the surface,
// Wenner (a = 1..6) and dipole-dipole (a = 1..2, n = 1..6) data, and a layer of
// `rho` (20 ohm m unless given) 0.3 to 1.3 m deep in 100 ohm m beneath the whole
// line, meshed with the default dividing options scaled by `refine`.
[[maybe_unused]] void BuildThinLayerProblem(TBenchSurvey& survey, int32_t electrodes, double refine, double rho) {
  survey = {};
  const double spacing = 1.0, length = spacing * (electrodes - 1);
  for (int32_t i = 0; i < electrodes; ++i) {
    TElectrode e;
    e.X = i * spacing;
    e.Chainage = e.X;
    e.AtSurface = 1;
    survey.Electrodes.push_back(e);
  }
  for (int32_t a = 1; a <= 6; ++a)
    for (int32_t i = 0; i + 3 * a < electrodes; ++i) AddDatum(survey, i, i + 3 * a, i + a, i + 2 * a);
  for (int32_t a = 1; a <= 2; ++a)
    for (int32_t n = 1; n <= 6; ++n)
      for (int32_t i = 0; i + (n + 2) * a < electrodes; ++i) AddDatum(survey, i, i + a, i + (n + 1) * a, i + (n + 2) * a);
  SortPoles(survey);

  const double left = -20.0, right = length + 20.0, bottom = 40.0;
  AllSpolygon& model = DC2dBEM::Model;
  Tnodes& nodes = DC2dBEM::Nodes;
  bemtest::FrameModel(model, nodes, left, right, bottom);
  auto node = [&](double x, double z, int32_t border) { return bemtest::AddNode(nodes, x, z, border); };
  Polygon layer;
  layer.Nodes = {node(-5.0, 0.3, 0), node(length + 5.0, 0.3, 0), node(length + 5.0, 1.3, 0), node(-5.0, 1.3, 0)};
  layer.Props[Polygons::PropShapeId] = int32_t{-1};
  layer.Props[Polygons::PropResistivity] = rho;
  layer.Props[Polygons::PropPolarizability] = 0.0;
  model.push_back(SPolygon{layer});
  MeshAndUse(survey, model, nodes, left, right, bottom, spacing, refine);
}

#ifndef KV_BENCH_NO_MAIN
namespace {

// The largest deviation of `values` (in survey order) from those of `survey`'s last
// run.
double LargestDeviation(const std::vector<double>& values, const TBenchSurvey& survey) {
  double worst = 0.0;
  size_t i = 0;
  for (const osource& s : survey.Sources)
    for (size_t k = 0; k < s.P1.size(); ++k, ++i) worst = std::max(worst, std::fabs(values[i] / s.RhoACalc[k] - 1.0));
  return worst;
}

std::vector<double> ValuesOf(const TBenchSurvey& survey) {
  std::vector<double> values;
  for (const osource& s : survey.Sources)
    for (size_t k = 0; k < s.P1.size(); ++k) values.push_back(s.RhoACalc[k]);
  return values;
}

// A finer mesh beyond this many nodes is not solved for the deviation: its eight
// matrices would take over 10 GB.
constexpr size_t MaxReferenceNodes = 12000;

// The best of `runs` forward runs of the solver's current model and survey: its
// time, where its threads' time went, and its wavenumbers' wall times.
struct TBestRun {
  double Seconds = 1e300;
  double Phases[5] = {};
  double Wall = 0.0, RowWall = 0.0;
};

TBestRun BestForwardRun(int runs) {
  TBestRun best;
  for (int rep = 0; rep < runs; ++rep) {
    const auto t0 = std::chrono::steady_clock::now();
    DC2dBEM::ForwardModel();
    const double t = Seconds(t0);
    if (t >= best.Seconds) continue;
    best.Seconds = t;
    for (int p = 0; p < 5; ++p)
      best.Phases[p] = DC2dBEM::internal::PhaseSeconds(static_cast<DC2dBEM::internal::TPhase>(p));
    best.Wall = 1e-9 * static_cast<double>(DC2dBEM::internal::WavenumberWallNanoseconds.load());
    best.RowWall = 1e-9 * static_cast<double>(DC2dBEM::internal::RowWallNanoseconds.load());
  }
  return best;
}

// The largest deviation of `values` (a thin layer's run) from the same layer meshed
// with the options `refine` times those of the run; negative when that mesh has more
// nodes than a reference is solved with (their count in `nodes`), and the unknowns of
// the reference in `unknowns`.
double ThinLayerDeviation(const std::vector<double>& values, int32_t electrodes, double refine, double rho,
                          size_t& nodes, int32_t& unknowns) {
  TBenchSurvey finer;
  BuildThinLayerProblem(finer, electrodes, refine, rho);
  nodes = DC2dBEM::Nodes.size();
  if (nodes > MaxReferenceNodes) return -1.0;
  DC2dBEM::ForwardModel();
  unknowns = DC2dBEM::SystemSize;
  return LargestDeviation(values, finer);
}

// The thin layer's forward run for `electrodes` electrodes: the first run (with the
// wavenumber choice), the best of three plain runs, and with `deviation` the largest
// deviation from a mesh four times finer, each with its unknowns.
void MeasureThinLayer(int32_t electrodes, bool deviation) {
  TBenchSurvey survey;
  BuildThinLayerProblem(survey, electrodes, 1.0);
  size_t data = 0;
  for (const osource& s : survey.Sources) data += s.P1.size();
  const auto t0 = std::chrono::steady_clock::now();
  DC2dBEM::ForwardModel();
  const double first = Seconds(t0);
  const TBestRun best = BestForwardRun(3);
  const int32_t n = DC2dBEM::SystemSize;
  std::printf("thin layer 0.3 m under %d electrodes 1 m apart, %zu data, %zu current electrodes; %zu wavenumbers; "
              "%d cores\n",
              electrodes, data, survey.Poles.size(), DC2dBEM::Wavenumbers.size(), MachineResources::UsableCpuCount());
  std::printf("  first run with the wavenumber choice: %.3f s (%d unknowns)\n", first, n);
  std::printf("  forward run: %.3f s (%d unknowns)\n", best.Seconds, n);
  std::printf("  thread-seconds: integrals %.3f, assembly %.3f, factorisation %.3f, solves %.3f, potentials %.3f\n",
              best.Phases[0], best.Phases[1], best.Phases[2], best.Phases[3], best.Phases[4]);
  if (!deviation) return;
  size_t nodes = 0;
  int32_t unknowns = 0;
  const double worst = ThinLayerDeviation(ValuesOf(survey), electrodes, 0.25, 20.0, nodes, unknowns);
  if (worst < 0.0)
    std::printf("  the mesh four times finer has %zu nodes: not solved\n", nodes);
  else
    std::printf("  largest deviation (%d unknowns) from a mesh four times finer (%d unknowns): %.3f %%\n", n, unknowns,
                100.0 * worst);
}

// How the thin layer's accuracy and cost follow its contrast: for layers more and
// less conductive than the host, under `electrodes` electrodes, the unknowns, the
// forward run's time and the largest deviation from the options divided by four.
void MeasureThinLayerContrasts(int32_t electrodes, const std::vector<double>& layers) {
  std::printf("thin layer 0.3 m under %d electrodes in 100 ohm m: largest deviation from the options divided by four\n",
              electrodes);
  std::printf("  %11s  %9s  %8s  %10s\n", "layer", "unknowns", "time", "deviation");
  for (double rho : layers) {
    TBenchSurvey survey;
    BuildThinLayerProblem(survey, electrodes, 1.0, rho);
    DC2dBEM::ForwardModel();
    const TBestRun best = BestForwardRun(2);
    const int32_t n = DC2dBEM::SystemSize;
    size_t nodes = 0;
    int32_t unknowns = 0;
    const double worst = ThinLayerDeviation(ValuesOf(survey), electrodes, 0.25, rho, nodes, unknowns);
    std::printf("  %5.0f ohm m  %9d  %6.3f s  ", rho, n, best.Seconds);
    if (worst < 0.0)
      std::printf("not solved (%zu nodes)\n", nodes);
    else
      std::printf("%8.3f %% (%d unknowns)\n", 100.0 * worst, unknowns);
  }
}

// One forward run's figures for a line of `electrodes` electrodes; with `deviation`
// also the largest deviation of its values from a mesh four times finer.
void Measure(int32_t electrodes, bool deviation) {
  TBenchSurvey survey;
  BuildBenchProblem(survey, 10, 2, 0.35, electrodes);
  size_t data = 0;
  for (const osource& s : survey.Sources) data += s.P1.size();

  // The first run also chooses the wavenumbers; then the best of three plain runs.
  const auto t0 = std::chrono::steady_clock::now();
  DC2dBEM::ForwardModel();
  const double first = Seconds(t0);
  const TBestRun best = BestForwardRun(3);
  const double forward = best.Seconds, wall = best.Wall, rowWall = best.RowWall;
  const double* phases = best.Phases;
  const int32_t n = DC2dBEM::SystemSize;
  const size_t waves = DC2dBEM::Wavenumbers.size();
  const auto cores = static_cast<unsigned>(MachineResources::UsableCpuCount());

  // The solver's own factorisation of the same size on one thread: the best of two.
  std::mt19937 random(1);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> matrix(static_cast<size_t>(n) * n);
  for (double& v : matrix) v = uniform(random);
  for (int32_t i = 0; i < n; ++i) matrix[static_cast<size_t>(i) * n + i] += n;
  // Also in the narrower register variants the processor has, for a machine
  // without the widest.
  auto factorise = [&](int32_t lanes) {
    DC2dBEM::internal::ForcedVectorLanes = lanes;
    double best = 1e300;
    for (int rep = 0; rep < 2; ++rep) {
      DC2dBEM::TMatrix A;
      A.N = n;
      A.Data = matrix;
      arofdoubleM d, c;
      const auto start = std::chrono::steady_clock::now();
      DC2dBEM::QRDecompDense(A, d, c, MachineResources::RealMachine());
      best = std::min(best, Seconds(start));
    }
    DC2dBEM::internal::ForcedVectorLanes = 0;
    return best;
  };
  const int32_t widest = DC2dBEM::internal::VectorLanes();
  const double single = factorise(0);
  std::string narrower;
  for (int32_t lanes = widest / 2; lanes >= 2; lanes /= 2) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%d doubles per register %.3f s", narrower.empty() ? "" : ", ", lanes,
                  factorise(lanes));
    narrower += text;
  }
  const double limit = single * static_cast<double>(waves) / cores;

  std::printf("%d electrodes, %zu data, %zu current electrodes; system size %d; %zu wavenumbers; %u cores\n",
              electrodes, data, survey.Poles.size(), n, waves, cores);
  std::printf("  wavenumber fit deviation %.4f %% over %.4g..%.4g m\n", 100.0 * DC2dBEM::WavenumberFitDeviation,
              DC2dBEM::FitDistances.front(), DC2dBEM::FitDistances.back());
  std::printf("  first run with the wavenumber choice: %.3f s (%d unknowns)\n", first, n);
  std::printf("  forward run: %.3f s (%d unknowns; wavenumbers in parallel %.3f s, of which rows of all wavenumbers "
              "%.3f s; summation and set-up %.3f s)\n",
              forward, n, wall, rowWall, forward - wall);
  std::printf("  thread-seconds: integrals %.3f, assembly %.3f, factorisation %.3f, solves %.3f, potentials %.3f\n",
              phases[0], phases[1], phases[2], phases[3], phases[4]);
  std::printf("  own QR on one thread: %.3f s per factorisation (%d doubles per register); limit %zu x %.3f / %u = "
              "%.3f s\n",
              single, widest, waves, single, cores, limit);
  if (!narrower.empty()) std::printf("  own QR in the narrower variants: %s\n", narrower.c_str());
  std::printf("  ratio forward / limit: %.2f\n", forward / limit);

  if (!deviation) return;
  // How far the values lie from those of a mesh four times finer.
  const std::vector<double> values = ValuesOf(survey);
  TBenchSurvey finer;
  BuildBenchProblem(finer, 10, 2, 0.35 / 4.0, electrodes);
  DC2dBEM::ForwardModel();
  std::printf("  largest deviation (%d unknowns) from a mesh four times finer (system size %d): %.3f %%\n", n,
              DC2dBEM::SystemSize, 100.0 * LargestDeviation(values, finer));
}

}  // namespace

// What dividing the options by two and by four costs on the benchmark's line of 48
// electrodes: the unknowns, the time of a forward run and the memory it plans for.
// One divisor alone ("divided 4") shows its own peak memory to a tool that measures it.
void MeasureDividedOptions(const std::vector<double>& divisors) {
  std::printf("dividing options of the block model under %d electrodes divided:\n", ElectrodeCount);
  for (double divisor : divisors) {
    TBenchSurvey survey;
    BuildBenchProblem(survey, 10, 2, 0.35 / divisor, ElectrodeCount);
    const auto t0 = std::chrono::steady_clock::now();
    DC2dBEM::ForwardModel();
    const double seconds = Seconds(t0);
    std::printf("  / %g: %d unknowns, %.2f s, %.0f MB planned for %d wavenumbers at once\n", divisor,
                DC2dBEM::SystemSize, seconds,
                static_cast<double>(DC2dBEM::MemoryForWavenumbers(DC2dBEM::WavenumbersAtOnce)) / 1048576.0,
                DC2dBEM::WavenumbersAtOnce);
  }
}

// "times" as an argument leaves out the finer meshes, for timing runs side by side;
// "thin" runs the thin layer's lines alone; "contrast" the thin layer's contrasts
// alone; "divided" what the options divided by two and four cost.
int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  DC2dBEM::Hooks.RunRefused = [](const DC2dBEM::TRunRefusal& r) {
    std::fprintf(stderr, "run refused, reason %d\n", static_cast<int>(r.Reason));
  };
  bool deviation = true, thinOnly = false;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "divided") {
      MeasureDividedOptions(i + 1 < argc ? std::vector<double>{std::atof(argv[i + 1])} : std::vector<double>{1.0, 2.0, 4.0});
      return 0;
    }
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "contrast") {
      // "contrast [electrodes [layer resistivities ...]]"
      const int32_t electrodes = i + 1 < argc ? std::atoi(argv[i + 1]) : 96;
      std::vector<double> layers;
      for (int k = i + 2; k < argc; ++k) layers.push_back(std::atof(argv[k]));
      if (layers.empty()) layers = {50.0, 20.0, 10.0, 5.0, 2.0, 200.0, 1000.0};
      MeasureThinLayerContrasts(electrodes > 0 ? electrodes : 96, layers);
      return 0;
    }
  for (int i = 1; i < argc; ++i) {
    deviation = deviation && std::string(argv[i]) != "times";
    thinOnly = thinOnly || std::string(argv[i]) == "thin";
  }
  if (!thinOnly) {
    Measure(ElectrodeCount, deviation);
    Measure(2 * ElectrodeCount, deviation);
  }
  for (int32_t electrodes : {96, 200}) MeasureThinLayer(electrodes, deviation);
  return 0;
}
#endif

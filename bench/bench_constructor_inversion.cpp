// Constructor inversion benchmark: an inversion as the program runs one, through the
// survey. A line of 48 and of 96 electrodes 1 m apart (Wenner a = 1..6 and dipole-dipole a = 1..2,
// n = 1..6) over a thin conductive layer 0.3 to 1 m deep (15 ohm m in 100 ohm m)
// with a resistive and a conductive body beneath it; the data are a forward run of
// that model, written as a data file. The file is read into a fresh survey and the
// model constructor is answered with the host's resistivity as the start resistivity,
// the extent as proposed (the proposal from the data is a mean over the layer and the
// host, which no body drawn beneath the layer could correct). The layer (in four
// pieces) and the two bodies are drawn on its start model at that resistivity, and
// the inversion runs as the window starts it, re-meshing where the solver does.
// Prints the wall time, and per iteration the unknowns of the system, the misfit and
// the time since the previous iteration's data; then the iterations run, the misfit
// reached and the values found.
//
// The last line, "result ...", holds the same figures as key=value words for scripts.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "numerics/ComputationMesh.h"
#include "numerics/DC2dBEM.h"
#include "numerics/Polygons.h"
#include "survey/Survey.h"

namespace {

// The line's electrodes: 48 and 96 in turn, or the count given on the command line;
// the bodies and the layer's cuts keep their places along the line.
int32_t ElectrodeCount = 96;
double AlongLine(double at96) { return at96 * ElectrodeCount / 96.0; }
constexpr double Spacing = 1.0;
constexpr double HostRho = 100.0, LayerRho = 15.0, ResistiveRho = 500.0, ConductiveRho = 5.0;
constexpr double LayerTop = 0.3, LayerBottom = 1.0;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The model chart without a display: holds the model the survey builds and edits,
// and meshes it as the program's chart does.
class TBenchChart : public TSurveyModelChart {
 public:
  double HostResistivity = 0.0, HostPolarizability = 0.0;
  AllSpolygon Model;
  Tnodes Nodes;
  TModelBounds Bounds;
  arofcomplexM Relief;

  bool ReadModel(const std::string&, std::string&) override { return false; }
  std::string ModelSectionText() const override { return {}; }
  double GetHostResistivity() const override { return HostResistivity; }
  double GetHostPolarizability() const override { return HostPolarizability; }
  void SetHostValues(double resistivity, double polarizability) override {
    HostResistivity = resistivity;
    HostPolarizability = polarizability;
  }
  void SetLabelOffset(double) override {}
  const AllSpolygon& GetModel() const override { return Model; }
  const Tnodes& GetNodes() const override { return Nodes; }
  TModelBounds GetModelBounds() const override { return Bounds; }
  std::string SetModelBounds(bool keep, const TModelBounds& b) override {
    Bounds = b;
    if (!keep && !Model.empty()) Polygons::MoveBorderNodes(Nodes, b.Bottom, b.Top, b.Right, b.Left);
    return {};
  }
  void SetRelief(const arofcomplexM& relief) override { Relief = relief; }
  void NewModel(const arofcomplexM&, bool reliefOn, const TModelBounds& b) override {
    Bounds = b;
    SPolygon body;
    Polygons::BuildStartModel(Nodes, body, Relief, b.Left, b.Right, b.Top, b.Bottom, reliefOn);
    Model = {body};
  }
  bool BuildComputationMesh(const ComputationMesh::TMeshSettings& settings, const arofcomplexM&, AllSpolygon& polygons,
                            Tnodes& nodes, std::string& message) override {
    ComputationMesh::TMeshModel m;
    m.XMin = Bounds.Left;
    m.XMax = Bounds.Right;
    m.ZMin = Bounds.Top;
    m.ZMax = Bounds.Bottom;
    double offset = 0.0;
    ComputationMesh::TMeshRefusal refusal;
    if (ComputationMesh::BuildComputationMesh(m, settings, polygons, nodes, offset, refusal)) return true;
    message = "mesh refused, reason " + std::to_string(static_cast<int>(refusal.Reason));
    return false;
  }
  bool BuildGravMagMesh(double, bool, AllSpolygon&, Tnodes&, std::string& message) override {
    message = "no gravity or magnetic data here";
    return false;
  }
  void ShowMeshPreview(const Tnodes&, bool) override {}
  void ClearMeshPreview() override {}
  void GetBottomAxisRange(double& minimum, double& maximum) const override {
    minimum = Bounds.Left;
    maximum = Bounds.Right;
  }

  int32_t AddNode(double x, double z, int32_t border) {
    Tnode n;
    n.X = x;
    n.Depth = z;
    n.Border = border;
    Nodes.push_back(n);
    return static_cast<int32_t>(Nodes.size()) - 1;
  }
  void AddBody(const arofintM& nodes, double rho) {
    Polygon p;
    p.Nodes = nodes;
    p.Props[Polygons::PropShapeId] = int32_t{-1};
    p.Props[Polygons::PropResistivity] = rho;
    p.Props[Polygons::PropPolarizability] = 0.0;
    Model.push_back(SPolygon{p});
  }
  void AddRectangle(double x0, double x1, double z0, double z1, double rho) {
    AddBody({AddNode(x0, z0, 0), AddNode(x1, z0, 0), AddNode(x1, z1, 0), AddNode(x0, z1, 0)}, rho);
  }
};

// Draws on the constructor's start model (the frame alone) the thin layer from side to
// side, cut at `cuts` into pieces of `layerRho`, and the two bodies beneath it with
// their resistivities.
void DrawModel(TBenchChart& chart, const std::vector<double>& cuts, double layerRho, double resistiveRho,
               double conductiveRho) {
  const TModelBounds b = chart.Bounds;
  // The frame's sides take the layer's corners.
  const int32_t l0 = chart.AddNode(b.Left, LayerTop, Polygons::BorderLeft);
  const int32_t l1 = chart.AddNode(b.Left, LayerBottom, Polygons::BorderLeft);
  const int32_t r0 = chart.AddNode(b.Right, LayerTop, Polygons::BorderRight);
  const int32_t r1 = chart.AddNode(b.Right, LayerBottom, Polygons::BorderRight);
  chart.Model[0][0].Nodes = {0, l0, l1, 1, 2, r1, r0, 3, 0, 3, 2, 1};
  int32_t top = l0, bottom = l1;
  for (double x : cuts) {
    const int32_t t = chart.AddNode(x, LayerTop, 0), u = chart.AddNode(x, LayerBottom, 0);
    chart.AddBody({top, t, u, bottom}, layerRho);
    top = t;
    bottom = u;
  }
  chart.AddBody({top, r0, r1, bottom}, layerRho);
  // The bodies lie between the layer and the model's bottom.
  const double z0 = LayerBottom + 0.1 * (b.Bottom - LayerBottom), z1 = LayerBottom + 0.6 * (b.Bottom - LayerBottom);
  chart.AddRectangle(AlongLine(22.5), AlongLine(33.5), z0, z1, resistiveRho);
  chart.AddRectangle(AlongLine(58.5), AlongLine(71.5), z0, z1, conductiveRho);
}

// The line's data as a k2d text: Wenner and dipole-dipole, apparent resistivities from
// `values` (in the survey's order once read) or 100 ohm m.
std::string SurveyText(const ::Asource* values) {
  std::string text = "C1 C2 P1 P2 ro_a\n";
  char row[160];
  if (values != nullptr) {
    for (const osource& s : *values)
      for (size_t k = 0; k < s.P1.size(); ++k) {
        std::snprintf(row, sizeof row, "%.6f %.6f %.6f %.6f %.10g\n", s.C1x, s.C2x, s.P1x[k], s.P2x[k], s.RhoACalc[k]);
        text += row;
      }
    return text;
  }
  auto add = [&](int32_t a, int32_t b, int32_t m, int32_t n) {
    std::snprintf(row, sizeof row, "%g %g %g %g 100\n", a * Spacing, b * Spacing, m * Spacing, n * Spacing);
    text += row;
  };
  for (int32_t a = 1; a <= 6; ++a)
    for (int32_t i = 0; i + 3 * a < ElectrodeCount; ++i) add(i, i + 3 * a, i + a, i + 2 * a);
  for (int32_t a = 1; a <= 2; ++a)
    for (int32_t n = 1; n <= 6; ++n)
      for (int32_t i = 0; i + (n + 2) * a < ElectrodeCount; ++i) add(i, i + a, i + (n + 1) * a, i + (n + 2) * a);
  return text;
}

std::string WriteFile(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("kv_bench_constructor_" + std::to_string(static_cast<long>(getpid())) + "_" + name);
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// The main window's part: the model constructor's dialog answered with the start
// resistivity typed, the rest as proposed.
class TBenchWindow : public TSurveyWindow {
 public:
  double StartResistivity = HostRho;
  void ForwardProblem() override {}
  bool ModelConstructor(TModelConstructorValues& values, bool) override {
    values.StartResistivity = StartResistivity;
    return true;
  }
};

// A survey read from a data file as the open command reads it, with the constructor's
// proposal for its start model.
void OpenSurvey(TSurvey& survey, const std::shared_ptr<TBenchChart>& chart, const std::string& text,
                const std::string& name) {
  survey.OnMessage = [](const std::string& m) { std::fprintf(stderr, "survey: %s\n", m.c_str()); };
  survey.ModelChart = chart;
  survey.Window = std::make_shared<TBenchWindow>();
  const std::string file = WriteFile(name, text);
  if (survey.ReadSurveyFile(file) == Survey::ReadError) std::fprintf(stderr, "the data file was refused\n");
  std::filesystem::remove(file);
  survey.HasObservedData = true;
  survey.AnalyseSurvey();
  survey.ConstructStartModel(true);
}

struct TIteration {
  double At = 0.0;  // seconds since the inversion's start
  int32_t Unknowns = 0;
  double Misfit = 0.0;
};

int Run() {
  const std::vector<double> cuts = {AlongLine(23.5), AlongLine(47.5), AlongLine(71.5)};

  // The data: a forward run of the layer (one piece) and the bodies.
  std::string observed;
  double forwardSeconds = 0.0;
  int32_t forwardUnknowns = 0;
  {
    TSurvey survey;
    auto chart = std::make_shared<TBenchChart>();
    OpenSurvey(survey, chart, SurveyText(nullptr), "line.k2d");
    DrawModel(*chart, {}, LayerRho, ResistiveRho, ConductiveRho);
    const auto t0 = std::chrono::steady_clock::now();
    if (!survey.RunModelling(false)) {
      std::fprintf(stderr, "the forward run of the true model was refused\n");
      return 1;
    }
    forwardSeconds = Seconds(t0);
    forwardUnknowns = DC2dBEM::SystemSize;
    observed = SurveyText(&survey.Asource);
  }
  DC2dBEM::ResetState();

  // The inversion as a user runs it: the file opened, the constructor answered, the
  // bodies drawn at the start resistivity.
  TSurvey survey;
  auto chart = std::make_shared<TBenchChart>();
  OpenSurvey(survey, chart, observed, "data.k2d");
  const TModelBounds b = chart->Bounds;
  const double start = survey.StartResistivity;
  DrawModel(*chart, cuts, start, start, start);
  size_t data = 0;
  for (const osource& s : survey.Asource) data += s.P1.size();

  // The window's hooks: the inversion writes its values into the chart's model; each
  // iteration plots its data once its responses are in, and the run ends with one
  // more plot.
  DC2dBEM::Hooks.ChartModel = [&] { return &chart->Model; };
  std::vector<TIteration> plots;
  std::chrono::steady_clock::time_point t0;
  DC2dBEM::Hooks.PlotData = [&](int32_t) {
    plots.push_back({Seconds(t0), DC2dBEM::SystemSize, DC2dBEM::Misfit().first});
  };
  t0 = std::chrono::steady_clock::now();
  const bool ran = survey.RunModelling(true);
  const double wall = Seconds(t0);
  if (!ran) {
    std::fprintf(stderr, "the inversion was refused\n");
    return 1;
  }
  const int32_t iterations = DC2dBEM::Iteration;
  const double misfit = DC2dBEM::Misfit().first;

  std::printf("line of %d electrodes %g m apart, %zu data; model %g..%g m, %g m deep; start %.4g ohm m typed into the model constructor\n",
              ElectrodeCount, Spacing, data, b.Left, b.Right, b.Bottom, start);
  std::printf("  data: forward run of the true model %.3f s (%d unknowns)\n", forwardSeconds, forwardUnknowns);
  std::printf("  inversion: %.3f s, %d iterations, misfit %.4f %%\n", wall, iterations, misfit);
  std::printf("  %9s  %9s  %10s  %8s\n", "iteration", "unknowns", "misfit %", "time s");
  std::string unknowns, misfits;
  char word[48];
  for (size_t i = 0; i < plots.size(); ++i) {
    const bool last = i + 1 == plots.size();
    const double span = plots[i].At - (i > 0 ? plots[i - 1].At : 0.0);
    if (last)
      std::printf("  %9s  %9d  %10.4f  %8.3f\n", "end", plots[i].Unknowns, plots[i].Misfit, span);
    else
      std::printf("  %9zu  %9d  %10.4f  %8.3f\n", i + 1, plots[i].Unknowns, plots[i].Misfit, span);
    std::snprintf(word, sizeof word, "%s%d", i > 0 ? "," : "", plots[i].Unknowns);
    unknowns += word;
    std::snprintf(word, sizeof word, "%s%.4f", i > 0 ? "," : "", plots[i].Misfit);
    misfits += word;
  }
  std::printf("  the model's values:");
  for (size_t body = 1; body < chart->Model.size(); ++body)
    std::printf(" %.3g", chart->Model[body][0].Props[Polygons::PropResistivity].AsDouble());
  std::printf(" ohm m (true: layer %g, bodies %g and %g)\n", LayerRho, ResistiveRho, ConductiveRho);
  std::printf("result wall=%.3f iterations=%d misfit=%.4f unknowns=%s misfits=%s\n", wall, iterations, misfit,
              unknowns.c_str(), misfits.c_str());
  DC2dBEM::Hooks = {};
  DC2dBEM::ResetState();
  return 0;
}

}  // namespace

// "bench_constructor_inversion [electrodes]": the line of n = 48 and 2n = 96
// electrodes, or of the count given.
int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<int32_t> counts = {48, 96};
  if (argc > 1) counts = {std::max(8, std::atoi(argv[1]))};
  for (int32_t count : counts) {
    ElectrodeCount = count;
    if (const int failed = Run()) return failed;
  }
  return 0;
}

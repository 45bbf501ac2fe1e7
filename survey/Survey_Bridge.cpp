// The solver bridge: hands the survey and a refined copy of the chart's model to the
// boundary-element solver, and previews the computation mesh.
#include <cmath>
#include <functional>
#include <new>
#include <optional>
#include <utility>

#include "survey/Survey.h"

ComputationMesh::TMeshSettings TSurvey::MeshSettings() const {
  const double s = ElectrodeSpacing;
  ComputationMesh::TMeshSettings settings;
  settings.ExponentFlag = Exponent;
  settings.HalfSpacing = s / 2;
  settings.FactorX = FactorX;
  settings.StartXStep = StartX * s / 3;
  settings.FactorZ = FactorZ;
  settings.StartZStep = StartZ * s / 10;
  // The mesh grades its steps toward the electrodes, on the ground or buried.
  const bool relief = Topography.size() > 2;
  for (const TElectrode& e : elecarray) {
    settings.Electrodes.push_back({e.X, relief ? e.SourceDepth : e.Depth});
    settings.ElectrodeBuried.push_back(DC2dBEM::ElectrodeBuried(e) ? 1 : 0);
  }
  settings.HostResistivity = StartResistivity;
  settings.HostPolarizability = StartPolarizability;
  return settings;
}

// Meshes copies of the chart's model as a run computes on them (a small model on the
// mesh of its options halved). False, with the reason in `problem`, when the model is
// refused.
bool TSurvey::BuildRunMesh(AllSpolygon& polygons, Tnodes& nodes, std::string& problem) const {
  return ComputationMesh::BuildRunMesh(
      MeshSettings(), [&](const ComputationMesh::TMeshSettings& settings) -> std::optional<size_t> {
        polygons = Polygons::CopyAllSpolygon(ModelChart->GetModel());
        nodes = Polygons::CopyNodes(ModelChart->GetNodes());
        if (!ModelChart->BuildComputationMesh(settings, Topography, polygons, nodes, problem)) return std::nullopt;
        return nodes.size();
      }).has_value();
}

bool TSurvey::RunModelling(bool inversion) {
  // A command that reaches here through a running computation's progress steps must
  // not hand the solver another model or survey under the running one: the run is
  // refused before anything of the solver's state changes.
  if (DC2dBEM::RefusedWhileRunning()) return false;
  auto run = [&]() -> bool {
    // The solver keeps its pole tables and wavenumbers from one run to the next; another
    // survey or other wavenumber settings make it build them again.
    if (DC2dBEM::Survey != &Asource || DC2dBEM::Electrodes != &elecarray || DC2dBEM::UserWavenumbers != nkuser ||
        (nkuser && DC2dBEM::WavenumberCount != nknumber))
      DC2dBEM::GeometryChanged = true;
    DC2dBEM::RMin = 0.03 * ElectrodeSpacing;
    if (ModelChart) ModelChart->SetHostValues(StartResistivity, StartPolarizability);
    DC2dBEM::Electrodes = &elecarray;  // shared: the solver reads the survey's electrodes
    DC2dBEM::HostResistivity = StartResistivity;
    DC2dBEM::HostPolarizability = StartPolarizability;

    // The solver works on a refined copy; the chart's model stays as the user drew it.
    AllSpolygon polygons;
    Tnodes nodes;
    if (ModelChart) {
      std::string problem;
      if (!BuildRunMesh(polygons, nodes, problem)) {
        Message(problem);
        return false;
      }
      ModelChart->ShowMeshPreview(nodes, true);
      const TModelBounds b = ModelChart->GetModelBounds();
      const double diagonal = std::sqrt((b.Left - b.Right) * (b.Left - b.Right) + (b.Top - b.Bottom) * (b.Top - b.Bottom));
      const double r = redperc / 100.0;
      InfinityDistance = diagonal * r * (r + 1);
    }
    DC2dBEM::InfinityDistance = InfinityDistance;
    DC2dBEM::Model = std::move(polygons);
    DC2dBEM::Nodes = std::move(nodes);
    DC2dBEM::QuadratureOrder = numqp;
    DC2dBEM::WavenumberCount = nknumber;
    DC2dBEM::UserWavenumbers = nkuser;
    DC2dBEM::Survey = &Asource;  // shared: the solver writes the calculated values into it
    DC2dBEM::ReliefFlag = Topography.size() > 2;
    DC2dBEM::ElectrodeDistances = &ElectrodeDistances;  // shared
    DC2dBEM::SignedData = SignedResistance;
    DC2dBEM::Poles = &CurrentElectrodes;  // shared
    DC2dBEM::IPOn = HasIPData && recetha;

    // The preview of the mesh being computed goes however the run ends.
    struct TClearPreview {
      TSurveyModelChart* Chart;
      ~TClearPreview() {
        if (Chart) Chart->ClearMeshPreview();
      }
    } const clearPreview{ModelChart.get()};
    // An inversion meshes the chart's model again, with the values it has reached, as
    // the contrasts it drives move away from those of the model it started from. It
    // meshes as a forward run does (a small model on the options halved), so that its
    // last calculated data are those of a forward run of its result.
    struct TMeshHook {
      std::function<bool(AllSpolygon&, Tnodes&)> Saved = std::move(DC2dBEM::Hooks.MeshModel);
      ~TMeshHook() { DC2dBEM::Hooks.MeshModel = std::move(Saved); }
    } const meshHook;
    DC2dBEM::Hooks.MeshModel = nullptr;
    if (inversion && ModelChart)
      DC2dBEM::Hooks.MeshModel = [this](AllSpolygon& meshPolygons, Tnodes& meshNodes) {
        std::string unused;
        return BuildRunMesh(meshPolygons, meshNodes, unused);
      };
    const bool ran = inversion ? DC2dBEM::Inversion(*Machine) : DC2dBEM::ForwardModel(*Machine);
    // A refused run computed nothing: the calculated data are not offered for saving.
    if (ran) ModelComputed = true;
    return ran;
  };
  // A model too large for the memory ends the command with a message, never the
  // program; the solver itself refuses a run whose matrices would not fit and
  // reports one that ran out of memory.
  try {
    return run();
  } catch (const std::bad_alloc&) {
    if (ModelChart) ModelChart->ClearMeshPreview();
    DC2dBEM::TMemoryShortage shortage;
    shortage.Limit = DC2dBEM::TMemoryShortage::TLimit::RanOut;
    if (DC2dBEM::Hooks.MemoryShortage)
      DC2dBEM::Hooks.MemoryShortage(shortage);
    else
      Message("There is not enough memory to build the computation mesh of the model. Nothing was computed.");
    return false;
  }
}

void TSurvey::PreviewMesh() {
  if (!ModelComputed || !ModelChart) return;
  AllSpolygon polygons;
  Tnodes nodes;
  // The options change while the user types them: a mesh that cannot be built shows
  // no preview here, and the next run reports why.
  std::string problem;
  if (BuildRunMesh(polygons, nodes, problem))
    ModelChart->ShowMeshPreview(nodes, false);
  else
    ModelChart->ClearMeshPreview();
}

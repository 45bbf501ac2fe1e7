// Small surveys and models for the solver tests: electrode lines, standard arrays
// with their analytic geometric factors, frames and rectangular bodies.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "numerics/ComputationMesh.h"
#include "numerics/DC2dBEM.h"
#include "testsupport/Sanitizers.h"

namespace bemtest {

using Sanitizers::AddressSanitizer;

struct TDatum {
  int32_t A, B, M, N;  // electrode numbers, -1 at infinity
};

enum class TArray { Wenner, Schlumberger, DipoleDipole, PoleDipole, PolePole };

// The survey the solver shares: owned here, pointed to by the solver's state.
struct TSurvey {
  elecarray Electrodes;
  Asource Sources;
  arofintM Poles;
  arofdoubleM Distances;
};

// Electrodes at x0, x0 + spacing, ... on the surface (depth 0).
inline elecarray ElectrodeLine(int32_t count, double spacing, double x0 = 0.0) {
  elecarray e(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    e[static_cast<size_t>(i)].X = x0 + i * spacing;
    e[static_cast<size_t>(i)].Chainage = e[static_cast<size_t>(i)].X;
    e[static_cast<size_t>(i)].AtSurface = 1;
  }
  return e;
}

inline void SetElectrodeDepth(TElectrode& e, double depth) {
  e.Depth = depth;
  e.ModelDepth = depth;
  e.SourceDepth = depth;
  e.ImageDepth = -depth;
  e.AtSurface = depth <= 0.0 ? 1 : 0;
}

// Green's term of a unit source at electrode a seen at electrode b in a half-space
// with a flat surface (source and mirror image), times 4 pi / rho.
inline double HalfSpaceTerm(const elecarray& e, int32_t a, int32_t b) {
  if (a < 0 || b < 0) return 0.0;
  const TElectrode& s = e[static_cast<size_t>(a)];
  const TElectrode& p = e[static_cast<size_t>(b)];
  const double dx = s.X - p.X;
  const double r1 = std::hypot(dx, s.Depth - p.Depth);
  const double r2 = std::hypot(dx, s.Depth + p.Depth);
  return 1.0 / r1 + 1.0 / r2;
}

// Geometric factor of a datum over a half-space: rho_a = K dV / I.
inline double GeometricFactor(const elecarray& e, const TDatum& d) {
  const double g = HalfSpaceTerm(e, d.A, d.M) - HalfSpaceTerm(e, d.A, d.N) - HalfSpaceTerm(e, d.B, d.M) +
                   HalfSpaceTerm(e, d.B, d.N);
  return 4.0 * 3.14159265358979323846 / g;
}

// Data of one array type on electrodes 0 .. count-1, levels n = 1 .. maxLevel.
inline std::vector<TDatum> ArrayData(TArray type, int32_t count, int32_t maxLevel) {
  std::vector<TDatum> data;
  for (int32_t n = 1; n <= maxLevel; ++n)
    for (int32_t i = 0; i < count; ++i) {
      switch (type) {
        case TArray::Wenner:
          if (i + 3 * n < count) data.push_back({i, i + 3 * n, i + n, i + 2 * n});
          break;
        case TArray::Schlumberger:
          if (i + 2 * n + 1 < count) data.push_back({i, i + 2 * n + 1, i + n, i + n + 1});
          break;
        case TArray::DipoleDipole:
          if (i + n + 2 < count) data.push_back({i, i + 1, i + n + 1, i + n + 2});
          break;
        case TArray::PoleDipole:
          if (i + n + 1 < count) data.push_back({i, -1, i + n, i + n + 1});
          break;
        case TArray::PolePole:
          if (i + n < count) data.push_back({i, -1, i + n, -1});
          break;
      }
    }
  return data;
}

// Groups data into sources, fills geometric factors, observed values (rho_obs for
// every datum), the pole list and the distinct current-to-potential distances.
inline void BuildSurvey(TSurvey& survey, const std::vector<TDatum>& data, double rhoObs = 100.0) {
  survey.Sources.clear();
  for (const TDatum& d : data) {
    osource* s = nullptr;
    for (osource& src : survey.Sources)
      if (src.C1 == d.A && src.C2 == d.B) s = &src;
    if (s == nullptr) {
      survey.Sources.emplace_back();
      s = &survey.Sources.back();
      s->C1 = d.A;
      s->C2 = d.B;
      s->C1x = survey.Electrodes[static_cast<size_t>(d.A)].X;
      s->C2x = d.B >= 0 ? survey.Electrodes[static_cast<size_t>(d.B)].X : Supermath2d::NoValue;
    }
    const double K = GeometricFactor(survey.Electrodes, d);
    s->P1.push_back(d.M);
    s->P2.push_back(d.N);
    s->P1x.push_back(survey.Electrodes[static_cast<size_t>(d.M)].X);
    s->P2x.push_back(d.N >= 0 ? survey.Electrodes[static_cast<size_t>(d.N)].X : Supermath2d::NoValue);
    s->P1y.push_back(0.0);
    s->P2y.push_back(0.0);
    s->P1z.push_back(0.0);
    s->P2z.push_back(0.0);
    s->K.push_back(K);
    s->RhoA.push_back(rhoObs);
    s->Res.push_back(rhoObs / K);
    s->Weight.push_back(1.0);
    s->EtaA.push_back(Supermath2d::NoValue);
    s->ResIP.push_back(Supermath2d::NoValue);
    s->Enabled.push_back(1);
  }
  survey.Poles.clear();
  for (const osource& s : survey.Sources) {
    for (int32_t c : {s.C1, s.C2})
      if (c >= 0 && std::find(survey.Poles.begin(), survey.Poles.end(), c) == survey.Poles.end())
        survey.Poles.push_back(c);
  }
  std::sort(survey.Poles.begin(), survey.Poles.end());
  survey.Distances.clear();
  auto add = [&](int32_t a, int32_t b) {
    if (a < 0 || b < 0) return;
    const TElectrode& ea = survey.Electrodes[static_cast<size_t>(a)];
    const TElectrode& eb = survey.Electrodes[static_cast<size_t>(b)];
    const double r = std::hypot(ea.X - eb.X, ea.SourceDepth - eb.SourceDepth);
    for (double x : survey.Distances)
      if (std::fabs(x - r) < 0.01 * std::max(x, r)) return;
    survey.Distances.push_back(r);
  };
  for (const osource& s : survey.Sources)
    for (size_t k = 0; k < s.P1.size(); ++k) {
      add(s.C1, s.P1[k]);
      add(s.C1, s.P2[k]);
      add(s.C2, s.P1[k]);
      add(s.C2, s.P2[k]);
    }
  std::sort(survey.Distances.begin(), survey.Distances.end());
}

// How far a datum lies from its reference, the measure of every accuracy check of the
// forward values: the deviation of its potential difference per unit current,
//   |dV - dV_ref| / max(|dV_ref|, 0.1 x the largest of its four pole potentials).
// A datum of ordinary size is judged as itself; a near-null datum, the small difference
// of large potentials, against a tenth of the potentials it differences, as a mesh's
// error is a share of those and not of their difference. A datum and its reciprocal
// share their four pole potentials and are judged alike. The polarizability is judged
// the same way on the secondary potential difference (that of the polarizable model
// less that of the plain one) against its secondary pole potentials, each at least
// what a ground polarizable throughout at the model's largest polarizability puts on
// the pole (the host's and the bodies' polarization can cancel on a pole). The
// geometric factor scales all three terms alike, so apparent values serve as well as
// potentials.
inline constexpr double NullDatumShare = 0.1;
inline double DatumDeviation(double value, double reference, double largestPole) {
  const double floor = std::max(std::fabs(reference), NullDatumShare * std::fabs(largestPole));
  const double difference = std::fabs(value - reference);
  if (!(floor > 0.0)) return difference == 0.0 ? 0.0 : HUGE_VAL;
  return difference / floor;
}

// A run's forward values datum by datum, with what DatumDeviation judges them by, all
// but the polarizability in the units of the apparent resistivity. A secondary pole
// potential is itself the sum of the host's and the bodies' polarization, which can
// cancel: the secondary scale is at least the secondary potential a ground
// polarizable throughout at the model's largest polarizability puts on the pole.
struct TDatumValues {
  arofdoubleM Rho, Eta;  // apparent resistivity and polarizability
  // The apparent resistivity the largest of the datum's four pole potentials would
  // give alone.
  arofdoubleM Scale;
  // The secondary potential difference (that of the polarizable model less that of
  // the plain one) and the largest of its four secondary pole potentials.
  arofdoubleM Secondary, SecondaryScale;
};

// The largest polarizability of the model in the solver's state, the host's and every
// polygon's, in percent.
inline double LargestPolarizability() {
  double most = DC2dBEM::HostPolarizability;
  for (const SPolygon& body : DC2dBEM::Model)
    for (const Polygon& p : body) most = std::max(most, DC2dBEM::detail::PolygonPolarizability(p));
  return most;
}

// Appends measurement k of source s as the solver computed it, in a model whose
// largest polarizability is etaMost percent.
inline void RecordDatum(TDatumValues& v, const osource& s, size_t k, double etaMost) {
  v.Rho.push_back(s.RhoACalc[k]);
  v.Eta.push_back(s.EtaACalc.size() > k ? s.EtaACalc[k] : 0.0);
  const SourceList<double>* plain[4] = {&s.UC1P1, &s.UC2P1, &s.UC1P2, &s.UC2P2};
  const SourceList<double>* ip[4] = {&s.UC1P1IP, &s.UC2P1IP, &s.UC1P2IP, &s.UC2P2IP};
  double largest = 0.0, largestSecondary = 0.0;
  for (int32_t u = 0; u < 4; ++u) {
    if (plain[u]->size() <= k) continue;
    largest = std::max(largest, std::fabs((*plain[u])[k]));
    if (ip[u]->size() > k) largestSecondary = std::max(largestSecondary, std::fabs((*ip[u])[k] - (*plain[u])[k]));
  }
  v.Scale.push_back(std::fabs(s.K[k]) * largest);
  // The apparent polarizability is (dV_IP - dV) / dV_IP in percent, so the secondary
  // difference K (dV_IP - dV) is rho_a share / (1 - share). Where dV_IP and dV are of
  // opposite signs, the share exceeds 1 and the secondary is still finite (a datum
  // beside a polarizable body in an unpolarizable host showed 214 %).
  const double share = v.Eta.back() / 100.0;
  v.Secondary.push_back(share != 1.0 ? v.Rho.back() * share / (1.0 - share) : HUGE_VAL);
  v.SecondaryScale.push_back(std::fabs(s.K[k]) * std::max(largestSecondary, etaMost / 100.0 * largest));
}

// Every datum of the survey in the survey's order, as the solver's last run computed it.
inline TDatumValues RecordRun(const TSurvey& survey) {
  TDatumValues v;
  const double etaMost = LargestPolarizability();
  for (const osource& s : survey.Sources)
    for (size_t k = 0; k < s.P1.size(); ++k) RecordDatum(v, s, k, etaMost);
  return v;
}

// Datum j of run a against datum j2 of run b (the same datum, or its reciprocal), in
// resistivity and in polarizability, by the measure of every accuracy check.
inline double RhoDeviation(const TDatumValues& a, size_t j, const TDatumValues& b, size_t j2) {
  return DatumDeviation(a.Rho[j], b.Rho[j2], b.Scale[j2]);
}
inline double EtaDeviation(const TDatumValues& a, size_t j, const TDatumValues& b, size_t j2) {
  return DatumDeviation(a.Secondary[j], b.Secondary[j2], b.SecondaryScale[j2]);
}

// The worst of RhoDeviation or EtaDeviation over the data of run a against the same
// data of run b, and the datum that gave it: infinite where a value is not a number or
// the runs differ in their number of data.
using TDatumMeasure = double (*)(const TDatumValues&, size_t, const TDatumValues&, size_t);
inline double WorstDeviation(const TDatumValues& a, const TDatumValues& b, TDatumMeasure measure,
                             size_t* datum = nullptr) {
  double worst = a.Rho.size() == b.Rho.size() ? 0.0 : HUGE_VAL;
  for (size_t j = 0; j < a.Rho.size() && j < b.Rho.size(); ++j) {
    const double d = measure(a, j, b, j);
    if (!(d <= worst)) {
      worst = std::isfinite(d) ? d : HUGE_VAL;
      if (datum) *datum = j;
    }
  }
  return worst;
}

// A frame from left to right and from depth 0 to bottom (doubled ring), as the
// start model builds it; every node of the frame with its border code.
inline void FrameModel(AllSpolygon& model, Tnodes& nodes, double left, double right, double bottom) {
  nodes.assign(4, Tnode{});
  nodes[0].X = left;
  nodes[0].Border = 1;
  nodes[1].X = left;
  nodes[1].Depth = bottom;
  nodes[1].Border = 2;
  nodes[2].X = right;
  nodes[2].Depth = bottom;
  nodes[2].Border = 4;
  nodes[3].X = right;
  nodes[3].Border = 5;
  model.assign(1, SPolygon(1));
  model[0][0].Nodes = {0, 1, 2, 3, 0, 3, 2, 1};
  model[0][0].Props[Polygons::PropShapeId] = int32_t{-1};
}

// Appends a rectangular body (its own body) with corners (x0, z0) - (x1, z1),
// clockwise on screen when `clockwise`, with the given resistivity and polarizability.
inline void AddBox(AllSpolygon& model, Tnodes& nodes, double x0, double z0, double x1, double z1, double rho,
                   double eta = 0.0, bool clockwise = true) {
  const int32_t base = static_cast<int32_t>(nodes.size());
  for (auto [x, z] : {std::pair{x0, z0}, std::pair{x1, z0}, std::pair{x1, z1}, std::pair{x0, z1}}) {
    Tnode n;
    n.X = x;
    n.Depth = z;
    nodes.push_back(n);
  }
  Polygon p;
  p.Nodes = clockwise ? arofintM{base, base + 1, base + 2, base + 3} : arofintM{base, base + 3, base + 2, base + 1};
  p.Props[Polygons::PropShapeId] = int32_t{-1};
  p.Props[Polygons::PropResistivity] = rho;
  p.Props[Polygons::PropPolarizability] = eta;
  model.push_back(SPolygon{p});
}

// Refines the model into the computation mesh with the main window's default
// dividing options for electrode spacing s, scaled by `refine` (smaller is finer).
// With `asRun` the mesh is the one a run of the program computes on: a small model's
// is that of the options halved.
inline bool MeshModel(AllSpolygon& model, Tnodes& nodes, double left, double right, double bottom, double s,
                      double refine = 1.0, bool relief = false, const arofcomplexM& reliefLine = {},
                      bool asRun = false) {
  ComputationMesh::TMeshModel bounds;
  bounds.XMin = left;
  bounds.XMax = right;
  bounds.ZMax = bottom;
  bounds.HasRelief = relief;
  bounds.Relief = reliefLine;
  ComputationMesh::TMeshSettings settings;
  settings.HalfSpacing = s / 2.0;
  settings.FactorX = 0.2 * refine;
  settings.FactorZ = 0.2 * refine;
  settings.StartXStep = 2.0 * s / 3.0 * refine;
  settings.StartZStep = 1.0 * s / 10.0 * refine;
  if (DC2dBEM::Electrodes != nullptr)
    for (const TElectrode& e : *DC2dBEM::Electrodes) {
      settings.Electrodes.push_back({e.X, relief ? e.SourceDepth : e.Depth});
      settings.ElectrodeBuried.push_back(DC2dBEM::ElectrodeBuried(e) ? 1 : 0);
    }
  settings.HostResistivity = DC2dBEM::HostResistivity;
  settings.HostPolarizability = DC2dBEM::HostPolarizability;
  double offset = 0.0;
  ComputationMesh::TMeshRefusal refusal;
  if (asRun) return ComputationMesh::BuildRunComputationMesh(bounds, settings, model, nodes, offset, refusal);
  return ComputationMesh::BuildComputationMesh(bounds, settings, model, nodes, offset, refusal);
}

// Adds a node with a border code and returns its index.
inline int32_t AddNode(Tnodes& nodes, double x, double z, int32_t border = 0) {
  Tnode n;
  n.X = x;
  n.Depth = z;
  n.Border = border;
  nodes.push_back(n);
  return static_cast<int32_t>(nodes.size()) - 1;
}

// A body-0 sub-polygon with the given node list and properties.
inline void AddSubPolygon(AllSpolygon& model, const arofintM& list, double rho, double eta = 0.0) {
  Polygon p;
  p.Nodes = list;
  p.Props[Polygons::PropShapeId] = int32_t{-1};
  p.Props[Polygons::PropResistivity] = rho;
  p.Props[Polygons::PropPolarizability] = eta;
  model[0].push_back(p);
}

// Points the solver at the survey and sets the common run settings.
inline void UseSurvey(TSurvey& survey, double host, double hostEta = 0.0) {
  DC2dBEM::Electrodes = &survey.Electrodes;
  DC2dBEM::Survey = &survey.Sources;
  DC2dBEM::Poles = &survey.Poles;
  DC2dBEM::ElectrodeDistances = &survey.Distances;
  DC2dBEM::HostResistivity = host;
  DC2dBEM::HostPolarizability = hostEta;
  DC2dBEM::QuadratureOrder = 4;
  DC2dBEM::UserWavenumbers = true;
  DC2dBEM::WavenumberCount = 8;
  DC2dBEM::GeometryChanged = true;
}

// Calls f(source, measurement) for every datum in survey order.
inline void ForEachDatum(const TSurvey& survey, const std::function<void(const osource&, size_t)>& f) {
  for (const osource& s : survey.Sources)
    for (size_t k = 0; k < s.P1.size(); ++k) f(s, k);
}

// A random n x n system with a strong diagonal and `count` random right-hand sides.
inline void RandomSystem(int32_t n, int32_t count, unsigned seed, DC2dBEM::TMatrix& A, arofdoubleM& rhs) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  A.Resize(n);
  for (double& v : A.Data) v = u(random);
  for (int32_t i = 0; i < n; ++i) A(i, i) += 3.0;
  rhs.assign(static_cast<size_t>(n) * count, 0.0);
  for (double& v : rhs) v = u(random);
}

// Whether the tests run optimised, without the sanitizers, which slow the solver's
// runs several times: the larger sets of models run only there.
inline bool OptimisedRun() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  return false;
#else
  return true;
#endif
#else
  return true;
#endif
}

// Whether every model and every finer mesh runs (KV_MESH_ALL_MODELS), as every change
// of the steps is judged, rather than the routine share of them.
inline bool AllModels() { return std::getenv("KV_MESH_ALL_MODELS") != nullptr; }

// The unknowns of the solver's system for the mesh it holds, numbered as a run numbers
// them, without solving.
inline int32_t SystemUnknowns() {
  DC2dBEM::detail::JoinCoincidentNodes(DC2dBEM::Model, DC2dBEM::Nodes);
  DC2dBEM::detail::NormaliseOrientation(DC2dBEM::Model, DC2dBEM::Nodes);
  DC2dBEM::BuildReliefNodes();
  arofintM index;
  return DC2dBEM::NumberSystemNodes(index);
}

// ---------------------------------------------------------------------------
// Values of finer meshes kept in a file beside the tests, so that a run solves only
// the default mesh where the finer ones take minutes.

// Significant digits of a stored value: far below the tenths of a per cent the
// measures judge, and above the tolerance a check of the store allows.
inline constexpr int32_t StoredDigits = 10;

// A number as stored, the same under every locale.
inline std::string StoredNumber(double v) {
  char text[48];
  const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::general, StoredDigits);
  return std::string(text, r.ptr);
}

// A stored number; false for a word that is none.
inline bool ReadStoredNumber(const std::string& word, double& v) {
  const auto r = std::from_chars(word.data(), word.data() + word.size(), v);
  return r.ec == std::errc() && r.ptr == word.data() + word.size();
}

// The words of a line of a stored file.
inline std::vector<std::string> StoredWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The print of the inputs stored values were computed from: FNV-1a over their text,
// the numbers as stored (so that the last bits of a computed coordinate leave it).
struct TPrint {
  uint64_t Value = 14695981039346656037ull;
  void Add(const std::string& text) {
    for (unsigned char c : text) {
      Value ^= c;
      Value *= 1099511628211ull;
    }
  }
  void Add(double v) { Add(StoredNumber(v) + " "); }
  void Add(int64_t v) { Add(std::to_string(v) + " "); }
  std::string Hex() const {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Value));
    return text;
  }
};

}  // namespace bemtest

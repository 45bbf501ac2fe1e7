// Computation mesh from the polygon model: split at the bounds, frame moved
// outward, edges refined by the step law and graded toward the moved frame.
#include "numerics/ComputationMesh.h"

#include "numerics/MeshStepLaw.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>


namespace ComputationMesh {

namespace {

using MeshStepLaw::SmallestShare;

constexpr double Tolerance = 1e-7;
// More new nodes than this means dividing options that cannot be meant.
constexpr size_t MaxNewNodes = 2000000;
// A horizontal step is at most this many times FactorX times its depth.
constexpr double DepthShare = 1.5;
constexpr double VerticalShare = 0.5;
// Beyond the model bounds each step is this much longer than the one before.
constexpr double OuterGrowth = 1.5;
// The distance, in half spacings, within which the steps follow the electrodes:
// four electrode spacings.
constexpr double NearElectrodes = 8.0;
// A corner of a body whose resistivity differs from the host's by this factor or
// more, within this many half spacings of an electrode, bends the electrode's field
// sharply: the steps toward it shrink as this share of the factor times the distance
// from the corner, never below this share of the half spacing (times the dividing
// refinement). Over milder contrasts the steps of the electrodes suffice.
constexpr double StrongContrast = 10.0;
constexpr double CornerReach = 2.0;
constexpr double CornerShare = 1.0;
constexpr double CornerFloor = 0.01;
// A corner of a body more resistive than the host that lies closer to the ground than that
// floor squeezes the current through the film of host between it and the ground: the
// steps toward it shrink down to this share of its depth (to ContactShare of the half
// spacing for a corner on the ground). A
// polarizable wedge of 20 to 500 times the host with its apex 0.1 mm under the ground
// a third of a spacing from an electrode lay 1.3 to 12.3 % off the options divided by
// four in resistivity and 6.5 to 10.9 % in polarizability, and the options divided by
// four 0.3 to 3.9 % off those divided by eight; with the steps down to a quarter of
// the depth, 0.3 to 0.7 % and 0.6 to 0.9 %, the finer two within 0.07 and 0.16 % (with
// the apex 1 mm down, 0.8 to 5.2 % and 2.7 to 4.7 % with the floor alone, 0.5 and 0.9 %
// with these steps; down to half the depth one wedge kept 1.07 %). With the apex on the
// ground the wedges of 20 and 80 times came from 8.6 and 12.8 % to 1.0 and 2.8 % with
// the steps down to a millionth of the half spacing there (within 1 % down to
// ContactShare); at 500 times
// the finer meshes themselves keep moving (the current crosses a point contact), 14.6
// to 5.1 %. A conductor's corner keeps the floor: with these steps at
// the corner of a conductor of 71 times the host's conductivity 0.09 mm under a relief
// line beside an electrode a datum lay 1.15 % from its reciprocal (0.89 % without).
// The thin layers and the benchmarks' models keep their meshes.
constexpr double FeatureShare = 0.25;
// The shortest step toward a corner on the ground, a share of the half spacing: the
// current crosses a point contact there, and the steps must reach far closer to it
// than to a film of host. A tilted block of 343 times the host and 20 % polarizability
// whose corner stood on the ground 0.16 m from an electrode gave 3 408 ohm m at the
// default options with the steps stopped at a millionth of the half spacing, and
// 3 448, 3 478, 3 499 and 3 516 ohm m with the options divided by 2 to 16; stopped at
// a thousandth of that, 3 507 ohm m at the default options, and 3 504 and 3 506 a
// hundred and ten thousand times shorter still. A wedge of 80 times the host with its
// apex on the ground between two electrodes came from 2.8 to 0.9 % off the options
// divided by four in polarizability, one of 500 times from 5.1 and 4.7 % to 1.6 and
// 2.6 % in resistivity and polarizability.
constexpr double ContactShare = 1e-9;
// A body more resistive than the host by MildFilmContrast or more, though neither strong
// nor polarizable, squeezes the current through a film of host as a strong one does
// where its corner lies under the ground by less than MildFilmDepth half spacings (where
// a quarter of the depth falls below CornerFloor): the steps follow those corners'
// depth. A wedge of 9.5 times the host with its apex on the ground 0.12 m from an
// electrode lay 5.9 % from the mesh eight times finer with no steps toward it (0.4 %
// with them), a tilted block of 8.2 times 2.2 mm under a relief line 3.0 % (0.4 %);
// the meshes four and eight times finer then agree within 0.03 %. Deeper corners of
// such bodies, and their corners that stand square on the ground, keep the steps of
// the electrodes alone: the thin layers and the benchmarks' block models keep their
// meshes.
constexpr double MildFilmContrast = 2.0;
constexpr double MildFilmDepth = CornerFloor / FeatureShare;
// Along the ground under a relief line the steps toward such a corner beneath it
// (CornersBeneath) are this many times longer, as the ground's steps near an
// electrode are longer than a body's: it follows the field of the corner beneath
// it. With the body's own steps a conductor's corners a tenth of a millimetre under
// the ground beside two electrodes left a datum 1.08 % from its reciprocal; twice
// as long, a conductor's corner 42 um under the ground between two electrodes 0.89 %
// from flat ground; one and a half times, 0.53 and 0.66 %.
constexpr double GroundCornerCoarsening = 1.5;
// The ground's steps toward a resistive corner beneath it stop at this share of the
// corner's depth, where the body's own stop at FeatureShare: a triangle of 318 times
// the host 1.5 cm under a sloping relief line lay 3.7 % in polarizability from the
// mesh four times finer with the ground's steps down to a quarter of its depth, and
// 1.8 % with them stopped at its depth, as with the floor there; bodies 21 um to 4 mm
// under relief lines kept 0.6 to 0.9 % with either.
constexpr double GroundFeatureShare = 1.0;
// Toward a corner in a film of host (one that lies less than MildFilmDepth half spacings
// under the ground, on it included) the steps grow no faster than with FilmCornerFactor,
// the factor of the options divided by four, whatever the options' own: the current
// squeezed between the corner and the ground bends within a few of its depths, and the
// steps of the default factor grow past that bend. The options divided by four keep
// their meshes. Measured on three blocks of generated ground models against their
// options divided by four: a wedge of 478 times the host with its apex 17 um under the
// ground half a metre from an electrode came from 5.76 to 0.44 % (its worst datum from
// 7.32 to 6.65 ohm m, where meshes finer still settle at 6.54), a polarizable block of
// 10 times 0.16 mm under a relief line beside an electrode from 10.1 to 1.7 % in
// polarizability, a tilted block of 467 times with its corner on the ground 6 mm beside
// an electrode from 2.63 to 0.13 %; of the three hundred models, those beyond 2 % went
// from 10 to 1 and those beyond 1 % from 38 to 19. Grown so only within a hundredth to
// a fifth of a half spacing of the corner, the steps left the block under the relief
// line 9.6 to 5.6 % off and a polarizable block of 10 times 1.1 cm under a relief line
// 4.1 to 2.5 %. Two in five ground models have such corners; the ground blocks take 20
// to 26 % more unknowns, the widened generator's hundred 7 %, and the thin layers and
// the benchmarks' block models keep their meshes.
constexpr double FilmCornerFactor = 0.05;
// Toward a corner in a film of host the steps stop no farther out than those of the
// options divided by two (their floor, the refinement of one half), whatever the
// options' own: coarser options shorten them so, finer ones keep theirs, and the meshes
// of the options divided by two and by four stay as they were. A polarizable block of
// 109 times the host whose top lies 11 um under the ground 2.8 mm beside an electrode,
// with a polarizable wedge of 17 times 31 um under the ground beside another, lay 3.0 %
// off the options divided by four in polarizability; with this floor 2.6 %, with the
// polarizable film's steps near electrodes (MeshStepLaw) 2.6 %, with both 1.3 %. On
// the 700 generated models of the blocks that decided the steps this floor alone moved
// two models away (1.9 to 2.2 % and 0.8 to 1.3 %), which hold 1.0 % and 0.4 % with
// both; with both, those beyond 1 % went from 51 to 41, those beyond 2 % from 6 to 5,
// one came from 0.96 to 1.08 %, and the blocks took 1.04 to 1.12 times their unknowns.
constexpr double FilmFloorRefinement = 0.5;
// Every walk along an edge of a resistivity contrast of StrongEdgeContrast or more
// takes StrongEdgeParts steps at least, however long the step law's steps there: a
// span walked from end to end two parts, a level one near electrodes, walked from
// both ends to its middle, two from each end. From an end beyond the electrodes'
// reach the step law's step could reach the middle at once: the long edges of a
// 35 times conductor 5.4 m long and 0.93 m thick, a borehole crossing it near one
// end, took one element of 2.7 m beside steps of 4 cm, and the data lay 1.37 % off
// the options divided by four; with two steps from each end 0.11 % (21 more
// unknowns), with its end face alone in two parts 1.40 %. From a contrast of ten on,
// two more generated models moved away from their finer meshes (0.97 to 1.02 % and
// 1.46 to 1.56 % in polarizability); from twenty on eight of a hundred models
// changed, taking 32 more unknowns, none farther from its finer meshes.
constexpr double StrongEdgeContrast = 20.0;
constexpr int32_t StrongEdgeParts = 2;
using TEdgeList = std::vector<std::pair<int32_t, int32_t>>;

bool Processed(const TEdgeList& list, int32_t a, int32_t b) {
  for (const auto& [x, y] : list)
    if ((x == a && y == b) || (x == b && y == a)) return true;
  return false;
}

// Whether body b, polygon p takes part (as edge source and insertion target) and
// whether its list is a closed ring.
bool TakesPart(size_t b, size_t p, bool hasRelief) { return !(b == 0 && p == 0) || hasRelief; }
bool IsRing(size_t b, size_t p, bool hasRelief) { return !(b == 0 && p == 0 && hasRelief); }

// Calls f(a, b) for every edge of every taking-part polygon of the model, in body,
// polygon and list order.
template <typename F>
void ForEachEdge(const AllSpolygon& polygons, bool hasRelief, F&& f) {
  for (size_t b = 0; b < polygons.size(); ++b)
    for (size_t p = 0; p < polygons[b].size(); ++p) {
      if (!TakesPart(b, p, hasRelief)) continue;
      const arofintM& list = polygons[b][p].Nodes;
      const size_t n = list.size();
      const size_t edges = IsRing(b, p, hasRelief) ? n : (n > 0 ? n - 1 : 0);
      for (size_t i = 0; i < edges; ++i) f(list[i], list[(i + 1) % n]);
    }
}

// Appends the points as nodes and inserts their indices into every taking-part
// polygon that has the edge (a, b), in each polygon's own direction.
void InsertPoints(AllSpolygon& polygons, Tnodes& nodes, bool hasRelief, int32_t a, int32_t b,
                  const arofcomplexM& points) {
  if (points.empty()) return;
  const int32_t first = static_cast<int32_t>(nodes.size());
  for (const complexM& pt : points) {
    Tnode node;
    node.X = pt.x;
    node.Depth = pt.z;
    nodes.push_back(node);
  }
  const int32_t m = static_cast<int32_t>(points.size());
  for (size_t bi = 0; bi < polygons.size(); ++bi)
    for (size_t p = 0; p < polygons[bi].size(); ++p) {
      if (!TakesPart(bi, p, hasRelief)) continue;
      arofintM& list = polygons[bi][p].Nodes;
      const size_t n = list.size();
      const size_t edges = IsRing(bi, p, hasRelief) ? n : (n > 0 ? n - 1 : 0);
      for (size_t i = 0; i < edges; ++i) {
        const int32_t c = list[i], d = list[(i + 1) % n];
        if (!((c == a && d == b) || (c == b && d == a))) continue;
        arofintM added(static_cast<size_t>(m));
        for (int32_t k = 0; k < m; ++k) added[static_cast<size_t>(k)] = c == a ? first + k : first + m - 1 - k;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(i + 1), added.begin(), added.end());
        break;
      }
    }
}

double ReliefDepthOf(const TMeshModel& model, double x, double z) {
  return model.HasRelief ? z - Supermath2d::InterpolateComplex(model.Relief, x) : z;
}

// Whether a corner `depth` under the ground (on it at 0) lies in a film of host: less
// than MildFilmDepth half spacings down.
bool InFilmOfHost(double half, double depth) { return depth < MildFilmDepth * half; }

// The shortest step toward a corner of strong contrast `depth` under the ground (at
// the default options): CornerFloor of the half spacing, or less where the film of
// host between the corner and the ground is thinner (FeatureShare).
double CornerFloorOf(double half, double depth, double share = FeatureShare) {
  const double floor = CornerFloor * half;
  if (!std::isfinite(depth)) return floor;
  return std::clamp(share * depth, ContactShare * half, floor);
}

// Horizontal step at depth d. The field of the electrodes on the surface varies
// over lengths of the order of the depth, so the step stays below a share of the
// depth that follows the depth factor (never below the vertical start step).
// Options coarser than the coarsest ones act as those.
double StepX(const TMeshSettings& s, double d) {
  d = std::max(d, 0.0);
  const double start = std::min(s.StartXStep, CoarsestStartXStep(s.HalfSpacing));
  const double factor = std::min(s.FactorX, CoarsestFactorX);
  const double step = s.ExponentFlag ? start * std::exp(factor * d) : factor * d + start;
  if (!(factor > 0.0)) return step;
  return std::min(step, std::max(0.5 * start, DepthShare * factor * d));
}

// Vertical step at depth d: half the step law, because the field of a surface
// electrode beside a vertical boundary changes over its distance from it.
double StepZ(const TMeshSettings& s, double d) {
  return VerticalShare * (std::min(s.FactorZ, CoarsestFactorZ) * std::max(d, 0.0) + s.StartZStep);
}

// What the steps near one electrode follow: its point, whether it is buried (as
// the solver takes it), half its distance from the nearest other electrode in any
// direction (the spacing of its own neighbourhood, along a line or down a
// borehole), its shortest step and how far its neighbourhood reaches.
struct TNeighbourhood {
  complexM P;
  bool Buried = false;
  double Half = 0.0;
  double Shortest = 0.0;
  double Reach = 0.0;
  // On the ground: the distance to the nearest body edge (infinite without one), and
  // whether the body that edge bounds is more polarizable than what lies across it.
  double BodyGap = std::numeric_limits<double>::infinity();
  bool OverPolarizable = false;
};
using TNeighbourhoods = std::vector<TNeighbourhood>;

// How much finer than the default options the vertical start step is (1 at the
// default and coarser): the shortest steps near electrodes shrink with it, so that
// dividing the options refines the mesh beside them too.
double Refinement(const TMeshSettings& s) {
  const double standard = 0.2 * s.HalfSpacing;
  return std::clamp(s.StartZStep / standard, 1e-3, 1.0);
}

TNeighbourhoods Neighbourhoods(const TMeshModel& model, const TMeshSettings& s) {
  const size_t n = s.Electrodes.size();
  TNeighbourhoods hoods(n);
  const double refinement = Refinement(s);
  for (size_t i = 0; i < n; ++i) {
    TNeighbourhood& h = hoods[i];
    h.P = s.Electrodes[i];
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t j = 0; j < n; ++j) {
      const double d = std::hypot(s.Electrodes[j].x - h.P.x, s.Electrodes[j].z - h.P.z);
      if (j != i && d > Tolerance) nearest = std::min(nearest, d);
    }
    h.Half = std::isfinite(nearest) ? 0.5 * nearest : s.HalfSpacing;
    h.Buried = i < s.ElectrodeBuried.size() ? s.ElectrodeBuried[i] != 0
                                             : ReliefDepthOf(model, h.P.x, h.P.z) > MeshStepLaw::ShortestStep(h.Half, 1.0);
    // The shortest step shrinks with the dividing options on the ground too: a mesh
    // four times finer must be finer beside every electrode to tell how far the
    // default one lies from it.
    h.Shortest = MeshStepLaw::ShortestStep(h.Half, refinement);
    h.Reach = NearElectrodes * h.Half;
  }
  return hoods;
}

// Each electrode's distance from the nearest point of the edge A B, a corner
// included.
arofdoubleM EdgeDistances(const TNeighbourhoods& hoods, double XA, double ZA, double XB, double ZB) {
  const double ex = XB - XA, ez = ZB - ZA, length2 = ex * ex + ez * ez;
  arofdoubleM distances(hoods.size());
  for (size_t i = 0; i < hoods.size(); ++i) {
    const complexM& e = hoods[i].P;
    const double t = length2 > 0.0 ? std::clamp(((e.x - XA) * ex + (e.z - ZA) * ez) / length2, 0.0, 1.0) : 0.0;
    distances[i] = std::hypot(XA + t * ex - e.x, ZA + t * ez - e.z);
  }
  return distances;
}

// The gap each electrode's steps follow along the edge A B: a buried electrode's
// distance from it; for an electrode on the ground its distance from the nearest
// body, at least, as the peak its field puts on the bodies is as wide as that (a
// relief line through the electrode then follows the bodies beneath it); infinite
// for an electrode on the ground clear of the bodies, whose image carries the
// surface.
arofdoubleM EdgeGaps(const TNeighbourhoods& hoods, double XA, double ZA, double XB, double ZB) {
  arofdoubleM gaps = EdgeDistances(hoods, XA, ZA, XB, ZB);
  for (size_t i = 0; i < hoods.size(); ++i)
    if (!hoods[i].Buried) gaps[i] = std::isfinite(hoods[i].BodyGap) ? std::max(gaps[i], hoods[i].BodyGap)
                                                                 : std::numeric_limits<double>::infinity();
  return gaps;
}

// The ends of an edge that are corners of strong contrast: its steps are graded
// toward them.
struct TEdgeCorners {
  complexM P[2];
  // Each corner's depth below the ground where the steps follow it (StrongDepth);
  // infinite where they stop at the floor.
  double Depth[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  // The share of that depth the steps shrink to: FeatureShare along the body's own
  // edges, GroundFeatureShare along the ground above it (CornersBeneath).
  double Share = FeatureShare;
  int32_t Count = 0;
};

// The resistivity contrast across an edge (0 where it has none of its own), whether
// the body it bounds is the more conductive side, whether the polarizabilities on
// its two sides differ, and whether the body it bounds is the more polarizable side.
struct TEdgeContrast {
  double Ratio = 0.0;
  bool Conductor = false;
  bool UnlikePolarizabilities = false;
  bool MorePolarizable = false;
};

// What the steps near electrodes follow along one edge besides the electrodes
// themselves: the contrast across it and whether it runs along the ground.
struct TEdgeKind {
  TEdgeContrast Contrast;
  bool AlongGround = false;
  bool ReachesGround = false;
};

// The step an edge of direction (ax, az) takes at (x, z), depth d: the step law, and
// near an electrode the step the electrode allows there (MeshStepLaw).
// `gaps` holds the electrodes' gaps along the edge (EdgeGaps; none: no gap law).
double EdgeStep(const TMeshModel& model, const TMeshSettings& s, const TNeighbourhoods& hoods, const arofdoubleM& gaps,
                double x, double z, double ax, double az, bool& nearElectrode, const TEdgeKind& kind = {},
                const TEdgeCorners& corners = {}) {
  const double d = ReliefDepthOf(model, x, z);
  const double law = (StepX(s, d) * ax + StepZ(s, d) * az) / (ax + az);
  const double fx = std::min(s.FactorX, CoarsestFactorX), fz = std::min(s.FactorZ, CoarsestFactorZ);
  const double factor = (fx * ax + fz * az) / (ax + az);
  const double refinement = Refinement(s);
  // The shortest of the steps each electrode within its neighbourhood allows; farther
  // out the step law, which follows the depth, serves the electrodes on the surface,
  // and a buried electrode's field is smooth there.
  double nearStep = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < hoods.size(); ++i) {
    const TNeighbourhood& h = hoods[i];
    const double distance = std::hypot(h.P.x - x, h.P.z - z);
    if (!(distance < h.Reach)) continue;
    MeshStepLaw::TNearElectrode near;
    near.Contrast = kind.Contrast.Ratio;
    near.Conductor = kind.Contrast.Conductor;
    near.Distance = distance;
    if (!gaps.empty()) near.Gap = gaps[i];
    near.HalfSpacing = h.Half;
    near.BodyGap = h.BodyGap;
    near.OverPolarizable = h.OverPolarizable;
    near.UnlikePolarizabilities = kind.Contrast.UnlikePolarizabilities;
    near.Buried = h.Buried;
    near.Factor = factor;
    near.Refinement = refinement;
    near.AlongGround = kind.AlongGround;
    near.ReachesGround = kind.ReachesGround;
    near.TowardCorner = corners.Count > 0;
    near.UnderRelief = model.HasRelief;
    nearStep = std::min(nearStep, MeshStepLaw::NearElectrodeStep(near));
  }
  // Toward a corner of strong contrast, within the electrodes' reach of it; without a
  // factor the steps keep the start step there as everywhere.
  const double share = CornerShare * (kind.AlongGround ? GroundCornerCoarsening : 1.0);
  for (int32_t c = 0; c < corners.Count && factor > 0.0; ++c) {
    const bool film = InFilmOfHost(s.HalfSpacing, corners.Depth[c]);
    const double floor = CornerFloorOf(s.HalfSpacing, corners.Depth[c], corners.Share) *
                         (film ? std::min(refinement, FilmFloorRefinement) : refinement);
    const double distance = std::hypot(corners.P[c].x - x, corners.P[c].z - z);
    const double grade = film ? std::min(factor, FilmCornerFactor) : factor;
    if (distance < NearElectrodes * s.HalfSpacing) nearStep = std::min(nearStep, std::max(floor, share * grade * distance));
  }
  nearElectrode = nearStep < law;
  return nearElectrode ? nearStep : law;
}

std::optional<TMeshRefusal> CheckModel(const TMeshModel& model, const AllSpolygon& polygons, const Tnodes& nodes) {
  using TReason = TMeshRefusal::TReason;
  if (!(model.XMin < model.XMax) || !std::isfinite(model.XMin) || !std::isfinite(model.XMax) ||
      !std::isfinite(model.ZMax))
    return TMeshRefusal{TReason::BoundsInvalid};
  if (polygons.empty() || polygons[0].empty()) return TMeshRefusal{TReason::NoFrame};
  for (const SPolygon& body : polygons)
    for (const Polygon& p : body)
      for (int32_t n : p.Nodes)
        if (n < 0 || static_cast<size_t>(n) >= nodes.size()) return TMeshRefusal{TReason::MissingNode, 0.0, n};
  return std::nullopt;
}

// With relief the frame ring is cut to its ground-surface run: from the first
// top-right corner (node 3) after position 0 to the last later return of the first node.
bool CutFrame(AllSpolygon& polygons, TMeshRefusal& refusal) {
  arofintM& f = polygons[0][0].Nodes;
  if (f.empty()) {
    refusal = {TMeshRefusal::TReason::FrameEmpty};
    return false;
  }
  size_t p3 = f.size();
  for (size_t i = 1; i < f.size(); ++i)
    if (f[i] == 3) {
      p3 = i;
      break;
    }
  size_t last = f.size();
  for (size_t i = p3 + 1; i < f.size(); ++i)
    if (f[i] == f[0]) last = i;
  if (p3 == f.size() || last == f.size()) {
    // Already cut (an open surface line from node 3) is accepted as it is.
    if (f.front() == 3 && std::count(f.begin(), f.end(), f.front()) == 1) return true;
    refusal = {TMeshRefusal::TReason::FrameNotClosed};
    return false;
  }
  f = arofintM(f.begin() + static_cast<std::ptrdiff_t>(p3), f.begin() + static_cast<std::ptrdiff_t>(last + 1));
  return true;
}

// Splits the edges that cross a bound line so that every body touching a side or
// the bottom keeps a node on the bound.
void SplitAtBounds(const TMeshModel& model, const AllSpolygon& snapshot, const Tnodes& snapNodes,
                   AllSpolygon& polygons, Tnodes& nodes) {
  TEdgeList processed;
  const double t = Tolerance;
  ForEachEdge(snapshot, model.HasRelief, [&](int32_t ia, int32_t ib) {
    if (Processed(processed, ia, ib)) return;
    const Tnode& a = snapNodes[static_cast<size_t>(ia)];
    const Tnode& b = snapNodes[static_cast<size_t>(ib)];
    const bool crossesLeft = (a.X - t <= model.XMin && model.XMin < b.X) || (b.X - t <= model.XMin && model.XMin < a.X);
    const bool crossesRight = (a.X + t >= model.XMax && model.XMax > b.X) || (b.X + t >= model.XMax && model.XMax > a.X);
    const bool crossesBottom = (a.Depth + t >= model.ZMax && model.ZMax > b.Depth) ||
                               (b.Depth + t >= model.ZMax && model.ZMax > a.Depth);
    if (!crossesLeft && !crossesRight && !crossesBottom) return;
    for (int32_t code : {a.Border, b.Border})
      if (code == Polygons::BorderBottomLeft || code == Polygons::BorderBottomRight) return;
    processed.emplace_back(ia, ib);
    arofcomplexM points;
    auto onSide = [&](const Tnode& n) { return n.X <= model.XMin + t || n.X >= model.XMax - t; };
    if (onSide(a)) points.push_back({a.X, a.Depth});
    if (onSide(b)) points.push_back({b.X, b.Depth});
    if (a.Depth + t >= model.ZMax) points.push_back({a.X, a.Depth});
    if (b.Depth + t >= model.ZMax) points.push_back({b.X, b.Depth});
    InsertPoints(polygons, nodes, model.HasRelief, ia, ib, points);
  });
}

void MoveFrame(Tnodes& nodes, double offset) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    const double x = ShiftedNodeX(nodes, static_cast<int32_t>(i), offset);
    const double z = ShiftedNodeZ(nodes, static_cast<int32_t>(i), offset);
    nodes[i].SavedX = nodes[i].X;
    nodes[i].SavedDepth = nodes[i].Depth;
    nodes[i].X = x;
    nodes[i].Depth = z;
  }
}

// Points of an edge that runs from the model bounds out to the moved frame: they
// start with the step the step law (or a nearby electrode) gives at the bound and grow geometrically, so
// that the mesh continues smoothly outward; at most as far out as the graded table.
arofcomplexM OuterPoints(const TMeshModel& model, const TMeshSettings& settings, const TNeighbourhoods& hoods,
                         const Tnode& a, const Tnode& b, bool aOuter, const double* g) {
  const Tnode& inner = aOuter ? b : a;
  const Tnode& outer = aOuter ? a : b;
  const double dx = outer.X - inner.X, dz = outer.Depth - inner.Depth;
  const double L = std::sqrt(dx * dx + dz * dz);
  arofcomplexM points;
  if (!(L > 0.0)) return points;
  const double ax = std::fabs(dx), az = std::fabs(dz);
  // An electrode at or near the bound: the edge starts with the step the electrode
  // allows there, as the edge inside the bound ends with it. Along a relief line
  // that step is the longer one of the ground surface.
  const bool surface = ReliefDepthOf(model, inner.X, inner.Depth) <= Tolerance &&
                       ReliefDepthOf(model, outer.X, outer.Depth) <= Tolerance;
  bool nearElectrode = false;
  double step = EdgeStep(model, settings, hoods, {}, inner.X, inner.Depth, ax, az, nearElectrode,
                         TEdgeKind{{}, surface});
  step = std::min(step, g[0]);
  // The outermost point stays where the graded table puts it, well inside the frame.
  const double last = std::min(g[6], 0.5 * L);
  for (double t = step; t <= last && points.size() < 200; step *= OuterGrowth, t += step)
    points.push_back({inner.X + dx * t / L, inner.Depth + dz * t / L});
  if (aOuter) std::reverse(points.begin(), points.end());
  return points;
}

// The points at which an edge is split before it is divided: the foot of every
// buried electrode closer to it than the shortest step, and the point of every
// electrode on a relief line that the line passes through, so that the node nearest
// to an electrode lies where it stands whatever the steps. Ordered from A to B.
arofcomplexM EdgeFeet(const TMeshModel& model, const TNeighbourhoods& hoods, double XA, double ZA, double XB,
                      double ZB) {
  const double ex = XB - XA, ez = ZB - ZA, length2 = ex * ex + ez * ez;
  std::vector<std::pair<double, complexM>> feet;
  if (!(length2 > 0.0)) return {};
  const double along = std::sqrt(length2);
  for (const TNeighbourhood& h : hoods) {
    const complexM& e = h.P;
    const double t = ((e.x - XA) * ex + (e.z - ZA) * ez) / length2;
    const double fx = XA + t * ex, fz = ZA + t * ez;
    const double gap = std::hypot(e.x - fx, e.z - fz);
    // A surface electrode stands on the ground line; closer to an end than this it
    // counts as standing on the end's node.
    const double onLine = SmallestShare * h.Half;
    const double margin = h.Buried ? h.Shortest : onLine;
    if (t * along < margin || (1.0 - t) * along < margin) continue;
    if (h.Buried ? !(gap < h.Shortest) : !(model.HasRelief && gap < onLine)) continue;
    feet.push_back({t, {fx, fz}});
  }
  std::sort(feet.begin(), feet.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  arofcomplexM out;
  for (const auto& [t, P] : feet)
    if (out.empty() || std::hypot(P.x - out.back().x, P.z - out.back().z) > Tolerance) out.push_back(P);
  return out;
}

// Whether an electrode makes the steps shorter than the step law somewhere along
// the edge (at the point of the edge nearest to it): then the edge is walked with
// the step of each point. An edge along flat ground is left to the step law: there
// the mirror image carries the surface.
bool EdgeGraded(const TMeshModel& model, const TMeshSettings& s, const TNeighbourhoods& hoods, const arofdoubleM& gaps,
                double XA, double ZA, double XB, double ZB, const TEdgeKind& kind, const TEdgeCorners& corners) {
  const double dA = ReliefDepthOf(model, XA, ZA), dB = ReliefDepthOf(model, XB, ZB);
  if (hoods.empty() || (!model.HasRelief && dA <= Tolerance && dB <= Tolerance)) return false;
  if (corners.Count > 0) return true;
  const double dx = XB - XA, dz = ZB - ZA, L2 = dx * dx + dz * dz;
  const double ax = std::fabs(dx), az = std::fabs(dz);
  for (const TNeighbourhood& h : hoods) {
    const double t = std::clamp(((h.P.x - XA) * dx + (h.P.z - ZA) * dz) / L2, 0.0, 1.0);
    bool near = false;
    EdgeStep(model, s, hoods, gaps, XA + t * dx, ZA + t * dz, ax, az, near, kind);
    if (near) return true;
  }
  return false;
}

// Walks from `from` toward `to` with the step of each point, in `leastSteps` steps
// at least, appending the points strictly between them; false when the points
// would be unreasonably many.
bool WalkEdge(const TMeshModel& model, const TMeshSettings& s, const TNeighbourhoods& hoods, const arofdoubleM& gaps,
              const TEdgeCorners& corners, double ax, double az, const TEdgeKind& kind, int32_t leastSteps,
              complexM from, complexM to, arofcomplexM& out) {
  const double wx = to.x - from.x, wz = to.z - from.z;
  const double length = std::sqrt(wx * wx + wz * wz);
  if (!(length > 0.0)) return true;
  const double ux = wx / length, uz = wz / length;
  // The factor keeps rounding from adding a sliver at the end.
  const double longest = leastSteps > 0 ? length / leastSteps * (1.0 + 1e-9) : std::numeric_limits<double>::infinity();
  complexM P = from;
  double walked = 0.0;
  const size_t first = out.size();
  for (;;) {
    bool near = false;
    double h = EdgeStep(model, s, hoods, gaps, P.x, P.z, ax, az, near, kind, corners);
    if (near) {
      // Toward an electrode the step shrinks as the distance does: take the step of
      // the point it reaches when that is shorter.
      bool unused = false;
      h = std::min(h, EdgeStep(model, s, hoods, gaps, P.x + h * ux, P.z + h * uz, ax, az, unused, kind, corners));
    }
    h = std::min(h, longest);
    if (!(h > 0.0)) break;
    if (out.size() >= MaxNewNodes) return false;
    walked += h;
    P = {P.x + h * ux, P.z + h * uz};
    if (walked >= length) break;
    out.push_back(P);
  }
  if (out.size() > first) {
    const complexM& last = out.back();
    const double d1 = (last.x - to.x) * (last.x - to.x) + (last.z - to.z) * (last.z - to.z);
    const double d2 = (P.x - to.x) * (P.x - to.x) + (P.z - to.z) * (P.z - to.z);
    // No sliver much shorter than the last step before the end.
    if (d1 / d2 < 0.1) out.pop_back();
  }
  return true;
}

// Divides the edge A B, which holds no foot, into `points` (strictly between A and
// B, from A to B).
bool DivideSpan(const TMeshModel& model, const TMeshSettings& settings, const TNeighbourhoods& hoods,
                const TEdgeCorners& corners, const TEdgeContrast& contrast, bool reachesGround, arofcomplexM& points,
                double XA, double ZA, double XB, double ZB) {
  points.clear();
  const bool swapped = ZA > ZB;
  if (swapped) {
    std::swap(XA, XB);
    std::swap(ZA, ZB);
  }
  const double dx = XB - XA, dz = ZB - ZA;
  const double L = std::sqrt(dx * dx + dz * dz);
  if (!(L > 0.0)) return true;
  const double dA = ReliefDepthOf(model, XA, ZA), dB = ReliefDepthOf(model, XB, ZB);
  const arofdoubleM gaps = EdgeGaps(hoods, XA, ZA, XB, ZB);
  const TEdgeKind kind{contrast, dA <= Tolerance && dB <= Tolerance, reachesGround};
  const bool graded = EdgeGraded(model, settings, hoods, gaps, XA, ZA, XB, ZB, kind, corners);
  const int32_t leastSteps = contrast.Ratio >= StrongEdgeContrast ? StrongEdgeParts : 0;
  if (!graded && std::fabs(dA - dB) / std::max({std::fabs(dA), std::fabs(dB), 1e-9}) < 0.03) {
    // Nearly constant depth: equal parts of the linear horizontal step.
    // On flat ground the surface itself carries no integrals: its edges keep the
    // plain start step.
    const bool flatSurface = !model.HasRelief && dA <= 0.0 && dB <= 0.0;
    const double step = flatSurface ? settings.StartXStep
                                    : StepX(TMeshSettings{false, settings.HalfSpacing, settings.FactorX,
                                                          settings.StartXStep, settings.FactorZ, settings.StartZStep, {}, {}},
                                            dA);
    double n = std::nearbyint(L / step);
    if (!flatSurface) n = std::max(n, static_cast<double>(leastSteps));
    if (n > static_cast<double>(MaxNewNodes)) return false;
    if (n >= 2.0)
      for (int32_t i = 1; i < static_cast<int32_t>(n); ++i) points.push_back({XA + i * dx / n, ZA + i * dz / n});
  } else {
    const double ax = std::fabs(dx), az = std::fabs(dz);
    bool fits = true;
    if (graded && std::fabs(dz) <= 1e-12 * L) {
      // A level edge has no shallow end to start from: it is walked from both ends
      // to its middle, so that it is divided alike whichever way it runs and in a
      // mirrored model.
      const complexM middle{XA + 0.5 * dx, ZA + 0.5 * dz};
      arofcomplexM back;
      fits = WalkEdge(model, settings, hoods, gaps, corners, ax, az, kind, leastSteps, {XA, ZA}, middle, points) &&
             WalkEdge(model, settings, hoods, gaps, corners, ax, az, kind, leastSteps, {XB, ZB}, middle, back);
      points.push_back(middle);
      points.insert(points.end(), back.rbegin(), back.rend());
    } else {
      fits = WalkEdge(model, settings, hoods, gaps, corners, ax, az, kind, leastSteps, {XA, ZA}, {XB, ZB}, points);
    }
    if (!fits) {
      points.clear();
      return false;
    }
  }
  if (swapped) std::reverse(points.begin(), points.end());
  return true;
}

// Splits the edge at its feet and divides each span between them.
bool DivideEdge(const TMeshModel& model, const TMeshSettings& settings, const TNeighbourhoods& hoods,
                arofcomplexM& points, double XA, double ZA, double XB, double ZB, const TEdgeCorners& toward = {},
                const TEdgeContrast& contrast = {}) {
  points.clear();
  const bool reachesGround =
      ReliefDepthOf(model, XA, ZA) <= Tolerance || ReliefDepthOf(model, XB, ZB) <= Tolerance;
  arofcomplexM corners = EdgeFeet(model, hoods, XA, ZA, XB, ZB);
  corners.insert(corners.begin(), {XA, ZA});
  corners.push_back({XB, ZB});
  for (size_t i = 0; i + 1 < corners.size(); ++i) {
    arofcomplexM span;
    if (!DivideSpan(model, settings, hoods, toward, contrast, reachesGround, span, corners[i].x, corners[i].z, corners[i + 1].x,
                    corners[i + 1].z))
      return false;
    points.insert(points.end(), span.begin(), span.end());
    if (i + 2 < corners.size()) points.push_back(corners[i + 1]);
    if (points.size() > MaxNewNodes) return false;
  }
  return true;
}

// Whether the corner c between the edges from a and to d lies on the ground with one
// edge along the ground and the other square to it. The ground mirrors the field, so
// such a body and its image meet the host along one straight line through the
// corner: the field does not bend there more than along the edge itself.
bool SquareOnTheGround(const TMeshModel& model, const Tnode& a, const Tnode& c, const Tnode& d) {
  if (ReliefDepthOf(model, c.X, c.Depth) > Tolerance) return false;
  for (const auto& [along, across] : {std::pair<const Tnode*, const Tnode*>{&a, &d}, {&d, &a}}) {
    const complexM U{along->X - c.X, along->Depth - c.Depth}, V{across->X - c.X, across->Depth - c.Depth};
    const double lu = std::hypot(U.x, U.z), lv = std::hypot(V.x, V.z);
    if (!(lu > 0.0 && lv > 0.0) || ReliefDepthOf(model, along->X, along->Depth) > Tolerance) continue;
    if (std::fabs(U.x * V.x + U.z * V.z) > 1e-6 * lu * lv) continue;
    // The ground runs on straight past the corner: under a relief line a bend of the
    // ground at the corner is a corner of its own.
    const double step = 0.01;
    const complexM beyond{c.X - step * U.x, c.Depth - step * U.z};
    if (std::fabs(ReliefDepthOf(model, beyond.x, beyond.z)) <= std::max(Tolerance, 1e-6 * step * lu)) return true;
  }
  return false;
}

// The nodes that are corners of a body of a strong contrast to the host (where its
// outline turns) within reach of an electrode. A polarizable body's corners count
// as strong whatever its resistivity: its polarizability is the difference of two
// runs whose resistivities differ in the body alone, so it follows the field's bend
// at its corners as a strong contrast does. With the electrodes' steps there, a
// body of 8 times the host's resistivity and 10 % polarizability whose corner lies
// 57 um under the ground between two electrodes left the polarizability 4.6 % off
// the mesh four times finer (0.86 % graded toward its corners), and two more models
// 1.35 % (0.33 and 0.28 %).
// A corner is marked 2 where its body is more resistive than the host (strongly, by
// its polarizability, or mildly in a film of host under the ground: MildFilmContrast)
// and the steps follow its depth (FeatureShare); 1 where they stop at the floor: a
// conductor's corner, and a corner of a body that is not strongly resistive standing
// square on the ground (SquareOnTheGround). A polarizable body's corner follows its
// depth: the polarizability of a body of 9.8 times the host's resistivity whose
// corner lay 77 um under a relief line was 6.1 % off the mesh four times finer with
// the floor there, and of bodies of 8.3 and 4.4 times 33 um and 6 um under the
// ground 2.2 and 2.0 % (1.3, 0.7 and 1.3 % with the steps down to the depth); wedges
// of 5.5 and 8.9 times with their apex on the ground 5 and 7 cm beside an electrode
// 3.2 and 4.8 % (1.1 and 1.9 %). Polarizable blocks of 25 % that tile the ground kept
// their figures with the steps down to their square corners on it, and took a third
// more unknowns.
arofboolM StrongCorners(const TMeshModel& model, const TMeshSettings& settings, const AllSpolygon& polygons,
                        const Tnodes& nodes, const TNeighbourhoods& hoods) {
  arofboolM strong(nodes.size(), 0);
  if (!(settings.HostResistivity > 0.0)) return strong;
  for (size_t b = 0; b < polygons.size(); ++b)
    for (size_t p = 0; p < polygons[b].size(); ++p) {
      if ((b == 0 && p == 0) || !TakesPart(b, p, model.HasRelief)) continue;
      const double rho = polygons[b][p].Props[Polygons::PropResistivity].AsDouble();
      if (!(rho > 0.0)) continue;
      const double contrast = std::max(rho / settings.HostResistivity, settings.HostResistivity / rho);
      const double eta = polygons[b][p].Props[Polygons::PropPolarizability].AsDouble();
      // A mildly resistive body that is not polarizable draws the steps only toward its
      // corners in a film of host under the ground.
      const bool mild = !(contrast >= StrongContrast) && eta == settings.HostPolarizability;
      const bool resistive = rho > settings.HostResistivity;
      if (mild && !(resistive && contrast >= MildFilmContrast)) continue;
      const arofintM& list = polygons[b][p].Nodes;
      const size_t n = list.size();
      for (size_t i = 0; i < n && n >= 3; ++i) {
        const Tnode& a = nodes[static_cast<size_t>(list[(i + n - 1) % n])];
        const Tnode& c = nodes[static_cast<size_t>(list[i])];
        const Tnode& d = nodes[static_cast<size_t>(list[(i + 1) % n])];
        const double ux = c.X - a.X, uz = c.Depth - a.Depth, vx = d.X - c.X, vz = d.Depth - c.Depth;
        if (!(std::fabs(ux * vz - uz * vx) > 1e-6 * std::hypot(ux, uz) * std::hypot(vx, vz))) continue;
        const bool square = resistive && !(contrast >= StrongContrast) && SquareOnTheGround(model, a, c, d);
        if (mild && (square || !InFilmOfHost(settings.HalfSpacing, ReliefDepthOf(model, c.X, c.Depth)))) continue;
        const uint8_t mark = resistive && !square ? 2 : 1;
        for (const TNeighbourhood& h : hoods)
          if (std::hypot(h.P.x - c.X, h.P.z - c.Depth) < CornerReach * h.Half)
            strong[static_cast<size_t>(list[i])] =
                std::max<uint8_t>(strong[static_cast<size_t>(list[i])], mark);
      }
    }
  return strong;
}

// The depth the steps toward a corner marked `strength` follow: a resistive corner's
// depth under the ground; infinite (the floor) for a corner marked 1.
double StrongDepth(const TMeshModel& model, uint8_t strength, const Tnode& n) {
  return strength >= 2 ? std::max(0.0, ReliefDepthOf(model, n.X, n.Depth)) : std::numeric_limits<double>::infinity();
}

TEdgeCorners CornersOf(const TMeshModel& model, const arofboolM& strong, int32_t ia, int32_t ib, const Tnode& a,
                       const Tnode& b) {
  TEdgeCorners corners;
  for (const auto& [i, n] : {std::pair<int32_t, const Tnode*>{ia, &a}, std::pair<int32_t, const Tnode*>{ib, &b}}) {
    const uint8_t strength = strong[static_cast<size_t>(i)];
    if (!strength) continue;
    corners.Depth[corners.Count] = StrongDepth(model, strength, *n);
    corners.P[corners.Count++] = {n->X, n->Depth};
  }
  return corners;
}

// Under a relief line the ground is a boundary of its own, and a corner of strong
// contrast beneath it bends the potential of the ground above as sharply as that of
// its own edges, over lengths of its distance from the corner; on flat ground the
// mirror image carries this. An edge along the ground is graded toward the (at most
// two) nearest such corners within the electrodes' reach, as their own edges are,
// and follows a resistive corner's depth as they do (TEdgeCorners::Depth), down to
// GroundFeatureShare of it: the film of host over the corner has two sides. A
// conductor's corner 42 um under the ground between two electrodes left the ground's
// steps 0.14 m long above it, and the default options 9 % (of a near-null datum) from
// flat ground, to which the finer meshes came only slowly. Toward the corners of
// milder contrasts, whose own edges keep the electrodes' steps, finer steps along the
// ground alone moved a model's polarizability further from the mesh four times finer
// (1.35 to 2.1 %). With the
// ground's steps stopped at CornerFloor over resistive corners 21 um to 4 mm under
// sloping relief lines, three bodies of 15 to 300 times the host lay 7.5, 7.3 and
// 2.4 % from the mesh four times finer; graded on both sides of the film (the ground's
// side down to the corner's depth), 0.6, 0.9 and 0.9 %.
TEdgeCorners CornersBeneath(const TMeshModel& model, const arofboolM& strong, const Tnodes& nodes, const Tnode& a,
                            const Tnode& b, double reach) {
  TEdgeCorners corners;
  corners.Share = GroundFeatureShare;
  double nearest[2] = {reach, reach};
  const double ex = b.X - a.X, ez = b.Depth - a.Depth, length2 = ex * ex + ez * ez;
  for (size_t n = 0; n < strong.size(); ++n) {
    if (!strong[n]) continue;
    const Tnode& c = nodes[n];
    const double t = length2 > 0.0 ? std::clamp(((c.X - a.X) * ex + (c.Depth - a.Depth) * ez) / length2, 0.0, 1.0) : 0.0;
    const double d = std::hypot(a.X + t * ex - c.X, a.Depth + t * ez - c.Depth);
    if (!(d < nearest[1])) continue;
    const int32_t at = d < nearest[0] ? 0 : 1;
    if (at == 0) {
      nearest[1] = nearest[0];
      corners.P[1] = corners.P[0];
      corners.Depth[1] = corners.Depth[0];
    }
    nearest[at] = d;
    corners.P[at] = {c.X, c.Depth};
    corners.Depth[at] = StrongDepth(model, strong[n], c);
    corners.Count = std::min(corners.Count + 1, 2);
  }
  return corners;
}

// The resistivity contrast across every edge of the bodies: the larger over the
// smaller resistivity of the polygons on its two sides. An edge of one polygon only
// has on its other side the smallest other polygon that holds its middle, or the
// host. The frame and the ground line have none of their own (0). An edge between
// unlike polarizabilities is taken as at least the reference contrast: the secondary
// field of the polarizable model springs from it alone, and its small differences are
// judged on their own, so its steps are never made longer for a weak resistivity
// contrast. An edge of one polygon bounds a conductor when its polygon is the more
// conductive side, and a source of the secondary field when it is the more
// polarizable side; an edge two polygons share bounds neither.
struct TEdgeContrasts {
  std::vector<std::pair<std::pair<int32_t, int32_t>, TEdgeContrast>> Sorted;
  TEdgeContrast Of(int32_t a, int32_t b) const {
    const std::pair<int32_t, int32_t> key{std::min(a, b), std::max(a, b)};
    const auto at = std::lower_bound(Sorted.begin(), Sorted.end(), key,
                                     [](const auto& e, const auto& k) { return e.first < k; });
    return at != Sorted.end() && at->first == key ? at->second : TEdgeContrast{};
  }
};

double PolygonResistivity(const Polygon& p) { return p.Props[Polygons::PropResistivity].AsDouble(); }
double PolygonPolarizability(const Polygon& p) { return p.Props[Polygons::PropPolarizability].AsDouble(); }

bool HoldsPoint(const Polygon& p, const Tnodes& nodes, double x, double z) {
  bool inside = false;
  const arofintM& list = p.Nodes;
  for (size_t i = 0, j = list.size() - 1; i < list.size(); j = i++) {
    const Tnode& a = nodes[static_cast<size_t>(list[i])];
    const Tnode& b = nodes[static_cast<size_t>(list[j])];
    if ((a.Depth > z) != (b.Depth > z) && x < b.X + (a.X - b.X) * (z - b.Depth) / (a.Depth - b.Depth)) inside = !inside;
  }
  return inside;
}

double PolygonArea(const Polygon& p, const Tnodes& nodes) {
  double area = 0.0;
  const arofintM& list = p.Nodes;
  for (size_t i = 0; i < list.size(); ++i) {
    const Tnode& a = nodes[static_cast<size_t>(list[i])];
    const Tnode& b = nodes[static_cast<size_t>(list[(i + 1) % list.size()])];
    area += a.X * b.Depth - b.X * a.Depth;
  }
  return std::fabs(area) / 2.0;
}

TEdgeContrasts EdgeContrasts(const TMeshModel& model, const TMeshSettings& settings, const AllSpolygon& polygons,
                             const Tnodes& nodes) {
  TEdgeContrasts result;
  if (!(settings.HostResistivity > 0.0)) return result;
  // Every edge of every body polygon with the polygon it belongs to.
  struct TSide {
    std::pair<int32_t, int32_t> Edge;
    size_t Body, Poly;
  };
  std::vector<TSide> sides;
  for (size_t b = 0; b < polygons.size(); ++b)
    for (size_t p = 0; p < polygons[b].size(); ++p) {
      if ((b == 0 && p == 0) || !TakesPart(b, p, model.HasRelief)) continue;
      const arofintM& list = polygons[b][p].Nodes;
      for (size_t i = 0; i < list.size(); ++i) {
        const int32_t a = list[i], c = list[(i + 1) % list.size()];
        if (a != c) sides.push_back({{std::min(a, c), std::max(a, c)}, b, p});
      }
    }
  std::sort(sides.begin(), sides.end(), [](const TSide& x, const TSide& y) { return x.Edge < y.Edge; });
  for (size_t i = 0; i < sides.size();) {
    size_t j = i;
    double lowest = std::numeric_limits<double>::infinity(), highest = 0.0;
    double leastEta = std::numeric_limits<double>::infinity(), mostEta = -leastEta;
    bool conductor = false, morePolarizable = false;
    auto take = [&](double rho, double eta) {
      leastEta = std::min(leastEta, eta);
      mostEta = std::max(mostEta, eta);
      if (!(rho > 0.0)) return;
      lowest = std::min(lowest, rho);
      highest = std::max(highest, rho);
    };
    for (; j < sides.size() && sides[j].Edge == sides[i].Edge; ++j) {
      const Polygon& own = polygons[sides[j].Body][sides[j].Poly];
      take(PolygonResistivity(own), PolygonPolarizability(own));
    }
    if (j - i == 1) {
      // The other side: the smallest other polygon that holds the edge's middle.
      const Tnode& a = nodes[static_cast<size_t>(sides[i].Edge.first)];
      const Tnode& c = nodes[static_cast<size_t>(sides[i].Edge.second)];
      const double x = 0.5 * (a.X + c.X), z = 0.5 * (a.Depth + c.Depth);
      double outside = settings.HostResistivity, outsideEta = settings.HostPolarizability;
      double smallest = std::numeric_limits<double>::infinity();
      for (size_t b = 0; b < polygons.size(); ++b)
        for (size_t p = 0; p < polygons[b].size(); ++p) {
          if ((b == 0 && p == 0) || (b == sides[i].Body && p == sides[i].Poly)) continue;
          const Polygon& other = polygons[b][p];
          if (other.Nodes.size() < 3 || !HoldsPoint(other, nodes, x, z)) continue;
          const double area = PolygonArea(other, nodes);
          if (area < smallest) {
            smallest = area;
            outside = PolygonResistivity(other);
            outsideEta = PolygonPolarizability(other);
          }
        }
      take(outside, outsideEta);
      conductor = PolygonResistivity(polygons[sides[i].Body][sides[i].Poly]) < outside;
      morePolarizable = PolygonPolarizability(polygons[sides[i].Body][sides[i].Poly]) > outsideEta;
    }
    // Between unlike polarizabilities the edge keeps at least the reference steps.
    if (highest > 0.0 && std::isfinite(lowest))
      result.Sorted.push_back({sides[i].Edge,
                               {leastEta == mostEta ? highest / lowest
                                                    : std::max(highest / lowest, MeshStepLaw::ReferenceContrast),
                                conductor, leastEta != mostEta, morePolarizable}});
    i = j;
  }
  return result;
}

// Each electrode on the ground's distance from the nearest edge of a body, the
// ground line left out (an electrode closer than the smallest share stands on it),
// and whether that edge bounds a body more polarizable than what lies across it.
void SetBodyGaps(const TMeshModel& model, const AllSpolygon& polygons, const Tnodes& nodes,
                 const TEdgeContrasts& contrasts, TNeighbourhoods& hoods) {
  ForEachEdge(polygons, model.HasRelief, [&](int32_t ia, int32_t ib) {
    const Tnode& a = nodes[static_cast<size_t>(ia)];
    const Tnode& b = nodes[static_cast<size_t>(ib)];
    if (ReliefDepthOf(model, a.X, a.Depth) <= Tolerance && ReliefDepthOf(model, b.X, b.Depth) <= Tolerance) return;
    const arofdoubleM d = EdgeDistances(hoods, a.X, a.Depth, b.X, b.Depth);
    for (size_t i = 0; i < hoods.size(); ++i)
      if (!hoods[i].Buried && d[i] > SmallestShare * hoods[i].Half && d[i] < hoods[i].BodyGap) {
        hoods[i].BodyGap = d[i];
        hoods[i].OverPolarizable = contrasts.Of(ia, ib).MorePolarizable;
      }
  });
}

bool RefineEdges(const TMeshModel& model, const TMeshSettings& settings, AllSpolygon& polygons, Tnodes& nodes,
                 TMeshRefusal& refusal) {
  const AllSpolygon snapshot = Polygons::CopyAllSpolygon(polygons);
  const Tnodes snapNodes = nodes;
  const size_t startCount = nodes.size();
  double g[7];
  for (int k = 0; k < 7; ++k) g[k] = std::pow(3.0, k) * settings.HalfSpacing;
  TNeighbourhoods hoods = Neighbourhoods(model, settings);
  const TEdgeContrasts contrasts = EdgeContrasts(model, settings, snapshot, snapNodes);
  SetBodyGaps(model, snapshot, snapNodes, contrasts, hoods);
  const arofboolM strong = StrongCorners(model, settings, snapshot, snapNodes, hoods);
  TEdgeList processed;
  bool ok = true;
  ForEachEdge(snapshot, model.HasRelief, [&](int32_t ia, int32_t ib) {
    if (!ok || Processed(processed, ia, ib)) return;
    const Tnode& a = snapNodes[static_cast<size_t>(ia)];
    const Tnode& b = snapNodes[static_cast<size_t>(ib)];
    auto inner = [&](const Tnode& n) { return model.XMin <= n.X && n.X <= model.XMax && n.Depth <= model.ZMax; };
    arofcomplexM points;
    bool fits = true;
    if (inner(a) && inner(b)) {
      const bool alongGround = model.HasRelief && ReliefDepthOf(model, a.X, a.Depth) <= Tolerance &&
                               ReliefDepthOf(model, b.X, b.Depth) <= Tolerance;
      const TEdgeCorners corners =
          alongGround ? CornersBeneath(model, strong, snapNodes, a, b, NearElectrodes * settings.HalfSpacing)
                      : CornersOf(model, strong, ia, ib, a, b);
      fits = DivideEdge(model, settings, hoods, points, a.X, a.Depth, b.X, b.Depth, corners, contrasts.Of(ia, ib));
    } else {
      const bool aOutLeft = a.X < model.XMin && model.XMin <= b.X;
      const bool aOutRight = a.X > model.XMax && model.XMax >= b.X;
      const bool bOutLeft = b.X < model.XMin && model.XMin <= a.X;
      const bool bOutRight = b.X > model.XMax && model.XMax >= a.X;
      const bool aOutBottom = a.Depth > model.ZMax && model.ZMax >= b.Depth;
      const bool bOutBottom = b.Depth > model.ZMax && model.ZMax >= a.Depth;
      if (aOutLeft || aOutRight || bOutLeft || bOutRight || aOutBottom || bOutBottom)
        points = OuterPoints(model, settings, hoods, a, b, aOutLeft || aOutRight || aOutBottom, g);
    }
    processed.emplace_back(ia, ib);
    if (!fits || nodes.size() - startCount + points.size() > MaxNewNodes) {
      refusal = {TMeshRefusal::TReason::TooManyNodes, 0.0, static_cast<int64_t>(MaxNewNodes)};
      ok = false;
      return;
    }
    InsertPoints(polygons, nodes, model.HasRelief, ia, ib, points);
  });
  return ok;
}

// Two edges that pass closer to each other than their elements are long: a body just
// under a relief line, two bodies a hair apart. A node of one edge sees
// the other through a kernel as narrow as their distance, so it reads the other
// edge's potential at its foot, where the linear course between the other edge's
// nodes stands for it. Across a strong contrast the error of that course is
// multiplied by the contrast and no refinement short of steps as small as the gap
// removes it. Each node of such a pair therefore gets a partner at its foot on the
// other edge: both edges then hold their nodes at the same places, and each node
// reads the other edge's potential where that is a node's value.
// A node closer to an edge than this share of the edge's element and of its own
// shortest element gets its foot there; feet within this share of an element's
// length from an end or from each other are left out.
constexpr double CloseShare = 1.0;
constexpr double FootEndShare = 0.05;

bool AlignCloseEdges(const TMeshModel& model, AllSpolygon& polygons, Tnodes& nodes, TMeshRefusal& refusal) {
  // Each edge once, whichever polygons share it.
  TEdgeList edges;
  ForEachEdge(polygons, model.HasRelief, [&](int32_t a, int32_t b) {
    if (a != b) edges.emplace_back(std::min(a, b), std::max(a, b));
  });
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  // Each node's shortest element: a node whose elements are shorter than its
  // distance from the other edge already sees that edge through several of them.
  arofdoubleM step(nodes.size(), std::numeric_limits<double>::infinity());
  for (const auto& [a, b] : edges) {
    const Tnode& A = nodes[static_cast<size_t>(a)];
    const Tnode& B = nodes[static_cast<size_t>(b)];
    const double L = std::hypot(B.X - A.X, B.Depth - A.Depth);
    step[static_cast<size_t>(a)] = std::min(step[static_cast<size_t>(a)], L);
    step[static_cast<size_t>(b)] = std::min(step[static_cast<size_t>(b)], L);
  }
  // The nodes of the edges by x, so that an edge looks only at those within its
  // length of it.
  std::vector<std::pair<double, int32_t>> candidates;
  for (size_t n = 0; n < nodes.size(); ++n)
    if (std::isfinite(step[n])) candidates.push_back({nodes[n].X, static_cast<int32_t>(n)});
  std::sort(candidates.begin(), candidates.end());
  const size_t before = nodes.size();
  std::vector<std::pair<TEdgeList::value_type, arofcomplexM>> inserts;
  for (const auto& [a, b] : edges) {
    const Tnode& A = nodes[static_cast<size_t>(a)];
    const Tnode& B = nodes[static_cast<size_t>(b)];
    const double ex = B.X - A.X, ez = B.Depth - A.Depth, L2 = ex * ex + ez * ez;
    if (!(L2 > 0.0)) continue;
    const double L = std::sqrt(L2);
    std::vector<double> feet;
    const auto first = std::lower_bound(candidates.begin(), candidates.end(),
                                        std::pair{std::min(A.X, B.X) - L, std::numeric_limits<int32_t>::min()});
    for (auto at = first; at != candidates.end() && at->first <= std::max(A.X, B.X) + L; ++at) {
      const int32_t n = at->second;
      if (n == a || n == b) continue;
      const Tnode& N = nodes[static_cast<size_t>(n)];
      const double t = ((N.X - A.X) * ex + (N.Depth - A.Depth) * ez) / L2;
      if (!(t > FootEndShare && t < 1.0 - FootEndShare)) continue;
      const double d = std::hypot(A.X + t * ex - N.X, A.Depth + t * ez - N.Depth);
      if (d > Tolerance && d < CloseShare * std::min(L, step[static_cast<size_t>(n)])) feet.push_back(t);
    }
    if (feet.empty()) continue;
    std::sort(feet.begin(), feet.end());
    arofcomplexM points;
    double last = 0.0;
    for (double t : feet) {
      if (t - last < FootEndShare) continue;
      if ((1.0 - t) < FootEndShare) break;
      points.push_back({A.X + t * ex, A.Depth + t * ez});
      last = t;
    }
    if (!points.empty()) inserts.push_back({{a, b}, std::move(points)});
  }
  for (const auto& [edge, points] : inserts) {
    if (nodes.size() - before + points.size() > MaxNewNodes) {
      refusal = {TMeshRefusal::TReason::TooManyNodes, 0.0, static_cast<int64_t>(MaxNewNodes)};
      return false;
    }
    InsertPoints(polygons, nodes, model.HasRelief, edge.first, edge.second, points);
  }
  return true;
}

}  // namespace

std::optional<TMeshSettings> HalvedSettings(const TMeshSettings& settings) {
  const double refinement = Refinement(settings);
  if (refinement <= 0.5 + 1e-9) return std::nullopt;
  // Refinement is 1 at the default options up to rounding: those, and coarser ones,
  // are halved exactly, so that the mesh is the one of the options divided by two.
  const double share = refinement > 1.0 - 1e-9 ? 0.5 : 0.5 / refinement;
  TMeshSettings halved = settings;
  halved.FactorX *= share;
  halved.StartXStep *= share;
  halved.FactorZ *= share;
  halved.StartZStep *= share;
  return halved;
}

std::optional<TMeshRefusal> ValidateSettings(const TMeshSettings& s) {
  using TReason = TMeshRefusal::TReason;
  auto bad = [](double v) { return !std::isfinite(v); };
  if (bad(s.HalfSpacing) || !(s.HalfSpacing > 0.0)) return TMeshRefusal{TReason::HalfSpacing, s.HalfSpacing};
  if (bad(s.StartXStep) || !(s.StartXStep > 0.0)) return TMeshRefusal{TReason::StartXStep, s.StartXStep};
  if (bad(s.StartZStep) || !(s.StartZStep > 0.0)) return TMeshRefusal{TReason::StartZStep, s.StartZStep};
  if (bad(s.FactorX) || s.FactorX < 0.0) return TMeshRefusal{TReason::FactorX, s.FactorX};
  if (bad(s.FactorZ) || s.FactorZ < 0.0) return TMeshRefusal{TReason::FactorZ, s.FactorZ};
  return std::nullopt;
}

double ShiftedNodeX(const Tnodes& nodes, int32_t index, double offset) {
  const Tnode& n = nodes.at(static_cast<size_t>(index));
  if (n.Border == Polygons::BorderLeft || n.Border == Polygons::BorderBottomLeft) return n.X - offset;
  if (n.Border == Polygons::BorderBottomRight || n.Border == Polygons::BorderRight) return n.X + offset;
  return n.X;
}

double ShiftedNodeZ(const Tnodes& nodes, int32_t index, double offset) {
  const Tnode& n = nodes.at(static_cast<size_t>(index));
  if (n.Border == Polygons::BorderBottomLeft || n.Border == Polygons::BorderBottom ||
      n.Border == Polygons::BorderBottomRight)
    return n.Depth + offset;
  return n.Depth;
}

bool SubdivideEdge(const TMeshModel& model, const TMeshSettings& settings, arofcomplexM& points, double XA,
                   double ZA, double XB, double ZB) {
  return DivideEdge(model, settings, Neighbourhoods(model, settings), points, XA, ZA, XB, ZB);
}

bool BuildComputationMesh(const TMeshModel& model, const TMeshSettings& settings, AllSpolygon& polygons,
                          Tnodes& nodes, double& meshFrameOffset, TMeshRefusal& refusal) {
  std::optional<TMeshRefusal> refused = ValidateSettings(settings);
  if (!refused) refused = CheckModel(model, polygons, nodes);
  if (refused) {
    refusal = *refused;
    return false;
  }
  AllSpolygon work = Polygons::CopyAllSpolygon(polygons);
  Tnodes workNodes = nodes;
  if (model.HasRelief && !CutFrame(work, refusal)) return false;
  const double offset = 2187.0 * settings.HalfSpacing;
  const AllSpolygon snapshot = Polygons::CopyAllSpolygon(work);
  const Tnodes snapNodes = workNodes;
  SplitAtBounds(model, snapshot, snapNodes, work, workNodes);
  MoveFrame(workNodes, offset);
  if (!RefineEdges(model, settings, work, workNodes, refusal)) return false;
  if (!AlignCloseEdges(model, work, workNodes, refusal)) return false;
  polygons = std::move(work);
  nodes = std::move(workNodes);
  meshFrameOffset = offset;
  return true;
}

bool BuildRunComputationMesh(const TMeshModel& model, const TMeshSettings& settings, AllSpolygon& polygons,
                             Tnodes& nodes, double& meshFrameOffset, TMeshRefusal& refusal) {
  const AllSpolygon drawn = Polygons::CopyAllSpolygon(polygons);
  const Tnodes drawnNodes = nodes;
  return BuildRunMesh(settings, [&](const TMeshSettings& options) -> std::optional<size_t> {
    polygons = Polygons::CopyAllSpolygon(drawn);
    nodes = drawnNodes;
    if (!BuildComputationMesh(model, options, polygons, nodes, meshFrameOffset, refusal)) return std::nullopt;
    return nodes.size();
  }).has_value();
}

bool BuildGravMagMesh(const TMeshModel& model, double meshFrameOffset, AllSpolygon& polygons, Tnodes& nodes,
                      TMeshRefusal& refusal) {
  if (const std::optional<TMeshRefusal> refused = CheckModel(model, polygons, nodes)) {
    refusal = *refused;
    return false;
  }
  AllSpolygon work = Polygons::CopyAllSpolygon(polygons);
  Tnodes workNodes = nodes;
  if (model.HasRelief && !CutFrame(work, refusal)) return false;
  const AllSpolygon snapshot = Polygons::CopyAllSpolygon(work);
  const Tnodes snapNodes = workNodes;
  SplitAtBounds(model, snapshot, snapNodes, work, workNodes);
  MoveFrame(workNodes, meshFrameOffset);
  polygons = std::move(work);
  nodes = std::move(workNodes);
  return true;
}

}  // namespace ComputationMesh

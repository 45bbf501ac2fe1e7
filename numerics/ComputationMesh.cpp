// Computation mesh from the polygon model: split at the bounds, frame moved
// outward, edges refined by the step law and graded toward the moved frame.
#include "numerics/ComputationMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>


namespace ComputationMesh {

namespace {

constexpr double Tolerance = 1e-7;
// More new nodes than this means dividing options that cannot be meant.
constexpr size_t MaxNewNodes = 2000000;
// A horizontal step is at most this many times FactorX times its depth.
constexpr double DepthShare = 1.5;
constexpr double VerticalShare = 0.5;
// Beyond the model bounds each step is this much longer than the one before.
constexpr double OuterGrowth = 1.5;
// The shortest step near an electrode, in units of the half spacing: two thirds of
// the smallest source distance (0.03 spacings), within which the solver holds the
// primary potential constant.
constexpr double ShortestShare = 0.04;
// Near an electrode a step is at most this many times the factor times the distance
// from it. A buried electrode's field bends round it on every side and a body
// beside it takes the whole of its current; an electrode on the ground has its
// mirror image carry the surface, and the depth law already shortens the steps
// toward it. These are the longest shares at which a mesh four times finer moves no
// value by 1 %.
constexpr double BuriedElectrodeShare = 0.75;
constexpr double SurfaceElectrodeShare = 1.0;
// Along a relief line the steps near an electrode are this many times longer: the
// solver takes the peak of a pole's surface potential into account at its node, so
// the line has only to follow the field of the ground beneath it. Over steep field
// relief (a third in height of the distance) three times longer left a dipole of
// adjacent electrodes 1 % off a mesh four times finer.
constexpr double SurfaceCoarsening = 2.5;
// The distance, in half spacings, within which the steps follow the electrodes:
// four electrode spacings.
constexpr double NearElectrodes = 8.0;
// A buried electrode closer to an edge than the shortest step sees the edge's
// potential vary over its distance from it: there the steps shrink with the distance
// law down to the foot of the electrode, never below this share of the half spacing
// (closer than that the electrode counts as standing on the edge).
constexpr double SmallestShare = 1e-6;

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

// The shortest step near an electrode: below it the source, whose primary potential
// the solver holds constant within a few hundredths of the spacing, has no detail
// left to resolve, whatever the dividing options.
double ShortestStep(const TMeshSettings& s) {
  return ShortestShare * s.HalfSpacing;
}

// Each electrode's distance from the edge A B that is being divided, where its foot
// lies on the edge or the edge points at it (the electrode on the edge's line beyond
// an end, as over a body's corner); infinite for any other, and for an electrode on
// the ground, whose image carries the surface.
arofdoubleM EdgeGaps(const TMeshModel& model, const TMeshSettings& s, double XA, double ZA, double XB, double ZB) {
  const double ex = XB - XA, ez = ZB - ZA, length2 = ex * ex + ez * ez;
  arofdoubleM gaps(s.Electrodes.size(), std::numeric_limits<double>::infinity());
  if (!(length2 > 0.0)) return gaps;
  for (size_t i = 0; i < s.Electrodes.size(); ++i) {
    const complexM& e = s.Electrodes[i];
    if (!(ReliefDepthOf(model, e.x, e.z) > ShortestStep(s))) continue;
    const double t = ((e.x - XA) * ex + (e.z - ZA) * ez) / length2;
    const double offLine = std::fabs((e.x - XA) * ez - (e.z - ZA) * ex) / std::sqrt(length2);
    if ((t < 0.0 || t > 1.0) && offLine > SmallestShare * s.HalfSpacing) continue;
    const double foot = std::clamp(t, 0.0, 1.0);
    gaps[i] = std::hypot(XA + foot * ex - e.x, ZA + foot * ez - e.z);
  }
  return gaps;
}

// The shortest step near an electrode `gap` from the edge, with the edge's factor:
// for an electrode closer than the shortest step, the distance law's step at its
// foot, so that the steps follow the dividing factor there too.
double ShortestStepNear(const TMeshSettings& s, double gap, double factor) {
  const double shortest = ShortestStep(s), smallest = SmallestShare * s.HalfSpacing;
  if (!(gap < shortest) || !(gap > smallest)) return shortest;
  return std::clamp(factor * BuriedElectrodeShare * gap, smallest, shortest);
}

// The share of the distance each electrode allows a step near it: an electrode less
// than the shortest step below the ground counts as standing on it.
arofdoubleM ElectrodeShares(const TMeshModel& model, const TMeshSettings& s) {
  arofdoubleM shares;
  shares.reserve(s.Electrodes.size());
  for (const complexM& e : s.Electrodes)
    shares.push_back(ReliefDepthOf(model, e.x, e.z) > ShortestStep(s) ? BuriedElectrodeShare : SurfaceElectrodeShare);
  return shares;
}

// The step an edge of direction (ax, az) takes at (x, z), depth d: the step law, and
// near an electrode a share of the distance to it, as the field of a point source
// varies over lengths of the order of the distance from it.
// `gaps` holds the electrodes' distances from the edge (none: as far as the shortest
// step).
double EdgeStep(const TMeshModel& model, const TMeshSettings& s, const arofdoubleM& shares, const arofdoubleM& gaps,
                double x, double z, double ax, double az, bool& nearElectrode, double coarser = 1.0) {
  const double d = ReliefDepthOf(model, x, z);
  const double law = (StepX(s, d) * ax + StepZ(s, d) * az) / (ax + az);
  const double fx = std::min(s.FactorX, CoarsestFactorX), fz = std::min(s.FactorZ, CoarsestFactorZ);
  const double factor = (fx * ax + fz * az) / (ax + az);
  // The distance to the nearest electrode, and the shortest of the steps each
  // electrode's share of its distance allows.
  double r = std::numeric_limits<double>::infinity(), nearStep = r;
  for (size_t i = 0; i < s.Electrodes.size(); ++i) {
    const double distance = std::hypot(s.Electrodes[i].x - x, s.Electrodes[i].z - z);
    r = std::min(r, distance);
    const double shortest = gaps.empty() ? ShortestStep(s) : ShortestStepNear(s, gaps[i], factor);
    nearStep = std::min(nearStep, coarser * std::max(shortest, factor * (shares[i] * distance)));
  }
  nearElectrode = false;
  // Farther out the step law, which follows the depth, serves the electrodes on
  // the surface, and a buried electrode's field is smooth there.
  if (!(r < NearElectrodes * s.HalfSpacing)) return law;
  if (nearStep >= law) return law;
  nearElectrode = true;
  return nearStep;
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
arofcomplexM OuterPoints(const TMeshModel& model, const TMeshSettings& settings, const Tnode& a, const Tnode& b,
                         bool aOuter, const double* g) {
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
  double step = EdgeStep(model, settings, ElectrodeShares(model, settings), {}, inner.X, inner.Depth, ax, az,
                         nearElectrode, surface ? SurfaceCoarsening : 1.0);
  step = std::min(step, g[0]);
  // The outermost point stays where the graded table puts it, well inside the frame.
  const double last = std::min(g[6], 0.5 * L);
  for (double t = step; t <= last && points.size() < 200; step *= OuterGrowth, t += step)
    points.push_back({inner.X + dx * t / L, inner.Depth + dz * t / L});
  if (aOuter) std::reverse(points.begin(), points.end());
  return points;
}

bool RefineEdges(const TMeshModel& model, const TMeshSettings& settings, AllSpolygon& polygons, Tnodes& nodes,
                 TMeshRefusal& refusal) {
  const AllSpolygon snapshot = Polygons::CopyAllSpolygon(polygons);
  const Tnodes snapNodes = nodes;
  const size_t startCount = nodes.size();
  double g[7];
  for (int k = 0; k < 7; ++k) g[k] = std::pow(3.0, k) * settings.HalfSpacing;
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
      fits = SubdivideEdge(model, settings, points, a.X, a.Depth, b.X, b.Depth);
    } else {
      const bool aOutLeft = a.X < model.XMin && model.XMin <= b.X;
      const bool aOutRight = a.X > model.XMax && model.XMax >= b.X;
      const bool bOutLeft = b.X < model.XMin && model.XMin <= a.X;
      const bool bOutRight = b.X > model.XMax && model.XMax >= a.X;
      const bool aOutBottom = a.Depth > model.ZMax && model.ZMax >= b.Depth;
      const bool bOutBottom = b.Depth > model.ZMax && model.ZMax >= a.Depth;
      if (aOutLeft || aOutRight || bOutLeft || bOutRight || aOutBottom || bOutBottom)
        points = OuterPoints(model, settings, a, b, aOutLeft || aOutRight || aOutBottom, g);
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

}  // namespace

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
  points.clear();
  // An electrode closer to the edge than the shortest step gets a node at its foot,
  // so that the node nearest to it lies where it stands whatever the steps.
  if (!settings.Electrodes.empty()) {
    const double ex = XB - XA, ez = ZB - ZA, length2 = ex * ex + ez * ez;
    const double shortest = ShortestStep(settings);
    for (const complexM& e : settings.Electrodes) {
      if (!(length2 > 0.0)) break;
      const double t = ((e.x - XA) * ex + (e.z - ZA) * ez) / length2;
      const double fx = XA + t * ex, fz = ZA + t * ez;
      const double along = std::sqrt(length2);
      if (t * along < shortest || (1.0 - t) * along < shortest || std::hypot(e.x - fx, e.z - fz) >= shortest) continue;
      arofcomplexM first, second;
      if (!SubdivideEdge(model, settings, first, XA, ZA, fx, fz) || !SubdivideEdge(model, settings, second, fx, fz, XB, ZB))
        return false;
      points = std::move(first);
      points.push_back({fx, fz});
      points.insert(points.end(), second.begin(), second.end());
      return true;
    }
  }
  const bool swapped = ZA > ZB;
  if (swapped) {
    std::swap(XA, XB);
    std::swap(ZA, ZB);
  }
  const double dx = XB - XA, dz = ZB - ZA;
  const double L = std::sqrt(dx * dx + dz * dz);
  if (!(L > 0.0)) return true;
  const double dA = ReliefDepthOf(model, XA, ZA), dB = ReliefDepthOf(model, XB, ZB);
  // Whether an electrode makes the steps shorter than the step law somewhere along
  // the edge: then the edge is walked with the step of each point.
  // An edge along flat ground is left to the step law: there the mirror image
  // carries the surface.
  bool graded = false;
  const arofdoubleM shares = ElectrodeShares(model, settings);
  const arofdoubleM gaps = EdgeGaps(model, settings, XA, ZA, XB, ZB);
  const double coarser = dA <= Tolerance && dB <= Tolerance ? SurfaceCoarsening : 1.0;
  if (!settings.Electrodes.empty() && (model.HasRelief || !(dA <= Tolerance && dB <= Tolerance))) {
    const double ax = std::fabs(dx), az = std::fabs(dz);
    for (const complexM& e : settings.Electrodes) {
      const double t = std::clamp(((e.x - XA) * dx + (e.z - ZA) * dz) / (L * L), 0.0, 1.0);
      bool near = false;
      EdgeStep(model, settings, shares, gaps, XA + t * dx, ZA + t * dz, ax, az, near, coarser);
      if (near) {
        graded = true;
        break;
      }
    }
  }
  if (!graded && std::fabs(dA - dB) / std::max({std::fabs(dA), std::fabs(dB), 1e-9}) < 0.03) {
    // Nearly constant depth: equal parts of the linear horizontal step.
    // On flat ground the surface itself carries no integrals: its edges keep the
    // plain start step.
    const bool flatSurface = !model.HasRelief && dA <= 0.0 && dB <= 0.0;
    const double step = flatSurface ? settings.StartXStep
                                    : StepX(TMeshSettings{false, settings.HalfSpacing, settings.FactorX,
                                                          settings.StartXStep, settings.FactorZ, settings.StartZStep, {}},
                                            dA);
    const double n = std::nearbyint(L / step);
    if (n > static_cast<double>(MaxNewNodes)) return false;
    if (n >= 2.0)
      for (int32_t i = 1; i < static_cast<int32_t>(n); ++i)
        points.push_back({XA + i * dx / n, ZA + i * dz / n});
  } else {
    const double ax = std::fabs(dx), az = std::fabs(dz);
    // Walks from `from` toward `to` with the step of each point, appending the
    // points strictly between them.
    auto walk = [&](complexM from, complexM to, arofcomplexM& out) {
      const double wx = to.x - from.x, wz = to.z - from.z;
      const double length = std::sqrt(wx * wx + wz * wz);
      const double ux = wx / length, uz = wz / length;
      complexM P = from;
      double walked = 0.0;
      const size_t first = out.size();
      for (;;) {
        bool near = false;
        double h = EdgeStep(model, settings, shares, gaps, P.x, P.z, ax, az, near, coarser);
        if (near) {
          // Toward an electrode the step shrinks as the distance does: take the step
          // of the point it reaches when that is shorter.
          bool unused = false;
          h = std::min(h, EdgeStep(model, settings, shares, gaps, P.x + h * ux, P.z + h * uz, ax, az, unused, coarser));
        }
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
    };
    bool fits = true;
    if (graded && std::fabs(dz) <= 1e-12 * L) {
      // A level edge has no shallow end to start from: it is walked from both ends
      // to its middle, so that it is divided alike whichever way it runs and in a
      // mirrored model.
      const complexM middle{XA + 0.5 * dx, ZA + 0.5 * dz};
      arofcomplexM back;
      fits = walk({XA, ZA}, middle, points) && walk({XB, ZB}, middle, back);
      points.push_back(middle);
      points.insert(points.end(), back.rbegin(), back.rend());
    } else {
      fits = walk({XA, ZA}, {XB, ZB}, points);
    }
    if (!fits) {
      points.clear();
      return false;
    }
  }
  if (swapped) std::reverse(points.begin(), points.end());
  return true;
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
  polygons = std::move(work);
  nodes = std::move(workNodes);
  meshFrameOffset = offset;
  return true;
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

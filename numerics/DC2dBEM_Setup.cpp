// Boundary discretisation and source/receiver set-up: system nodes, free terms,
// electrode locations, pole tables, residuals, the edge table and input checks.
#include <algorithm>
#include <cmath>
#include <string>

#include "numerics/DC2dBEM.h"
#include "numerics/DC2dBEM_Internal.h"

namespace DC2dBEM {

namespace {

using internal::TwoPi;
using internal::InvTwoPi;
using internal::Pi;

complexM CheckedNodePoint(int32_t n) {
  const Tnode& node = Nodes.at(static_cast<size_t>(n));
  return {node.X, node.Depth};
}

complexM Sub(const complexM& a, const complexM& b) { return {a.x - b.x, a.z - b.z}; }

// Visits every polygon except the frame in parameter order.
template <typename F>
void ForEachParamPolygon(F&& f) {
  int32_t q = 0;
  for (size_t b = 0; b < Model.size(); ++b)
    for (size_t p = 0; p < Model[b].size(); ++p) {
      if (b == 0 && p == 0) continue;
      f(q++, Model[b][p]);
    }
}

}  // namespace

namespace detail {

double PolygonResistivity(const Polygon& polygon) {
  return polygon.Props[Polygons::PropResistivity].AsDouble();
}

double PolygonPolarizability(const Polygon& polygon) {
  return polygon.Props[Polygons::PropPolarizability].AsDouble();
}

void NormaliseOrientation(AllSpolygon& model, const Tnodes& nodes) {
  for (size_t b = 0; b < model.size(); ++b)
    for (size_t p = 0; p < model[b].size(); ++p) {
      if (b == 0 && p == 0) continue;
      arofintM& list = model[b][p].Nodes;
      double area = 0.0;
      for (size_t i = 0; i < list.size(); ++i) {
        const Tnode& a = nodes.at(static_cast<size_t>(list[i]));
        const Tnode& c = nodes.at(static_cast<size_t>(list[(i + 1) % list.size()]));
        area += a.X * c.Depth - c.X * a.Depth;
      }
      // Positive area in (x, depth) is clockwise on a screen with depth downward.
      if (area < 0.0) std::reverse(list.begin(), list.end());
    }
}

bool JoinCoincidentNodes(AllSpolygon& model, const Tnodes& nodes) {
  const size_t count = nodes.size();
  if (count == 0) return false;
  double minX = nodes[0].X, maxX = minX, minZ = nodes[0].Depth, maxZ = minZ;
  for (const Tnode& n : nodes) {
    minX = std::min(minX, n.X);
    maxX = std::max(maxX, n.X);
    minZ = std::min(minZ, n.Depth);
    maxZ = std::max(maxZ, n.Depth);
  }
  // A thousand times the rounding of the largest coordinate. The mesh's frame stands
  // thousands of spacings away, so the nodes span kilometres; a billionth of that
  // joined nodes a few micrometres apart on the two edges of a body's sharp corner,
  // and the corner's bend was lost. It is not below every element the mesh makes:
  // toward a point where a body touches the ground the steps shrink to a billionth of
  // the half spacing (ContactShare in ComputationMesh.cpp), which lies below this
  // tolerance once the mesh spans more than a thousand half spacings. The nodes of
  // those steps that fall within it of each other are joined here, so the elements
  // there end at about the tolerance and the finest steps made toward the contact are
  // merged into their neighbours. The computed values, and the stored values the
  // solver tests compare with, are those of the mesh so joined.
  const double tolerance = 1e-12 * std::hypot(maxX - minX, maxZ - minZ);
  std::vector<int32_t> order;
  for (size_t k = 4; k < count; ++k) order.push_back(static_cast<int32_t>(k));
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return nodes[a].X < nodes[b].X; });
  std::vector<int32_t> into(count);
  for (size_t k = 0; k < count; ++k) into[k] = static_cast<int32_t>(k);
  auto root = [&](int32_t n) {
    while (into[static_cast<size_t>(n)] != n) n = into[static_cast<size_t>(n)];
    return n;
  };
  bool found = false;
  for (size_t i = 0; i < order.size(); ++i) {
    const Tnode& a = nodes[static_cast<size_t>(order[i])];
    for (size_t j = i + 1; j < order.size() && nodes[static_cast<size_t>(order[j])].X - a.X <= tolerance; ++j) {
      if (std::fabs(nodes[static_cast<size_t>(order[j])].Depth - a.Depth) > tolerance) continue;
      const int32_t ra = root(order[i]), rb = root(order[j]);
      if (ra == rb) continue;
      into[static_cast<size_t>(std::max(ra, rb))] = std::min(ra, rb);
      found = true;
    }
  }
  if (!found) return false;
  bool changed = false;
  for (size_t b = 0; b < model.size(); ++b)
    for (size_t p = 0; p < model[b].size(); ++p) {
      arofintM& list = model[b][p].Nodes;
      arofintM joined;
      for (int32_t n : list) {
        const int32_t m = n >= 0 && static_cast<size_t>(n) < count ? root(n) : n;
        if (joined.empty() || joined.back() != m) joined.push_back(m);
      }
      // The frame over relief is an open line; a polygon is a ring.
      const bool ring = !(b == 0 && p == 0 && ReliefFlag);
      while (ring && joined.size() > 1 && joined.back() == joined.front()) joined.pop_back();
      if (joined != list && joined.size() >= (ring ? 3u : 2u)) {
        list = std::move(joined);
        changed = true;
      }
    }
  return changed;
}

void BuildEdgeTable() {
  TEdgeTable& t = Edges;
  t = TEdgeTable{};
  // Unique edges keyed by their ordered node pair.
  std::vector<std::vector<std::pair<int32_t, int32_t>>> byNode(Nodes.size());
  auto addEdge = [&](int32_t slot, int32_t position, int32_t a, int32_t b) {
    const int32_t lo = std::min(a, b), hi = std::max(a, b);
    int32_t u = -1;
    for (const auto& [other, id] : byNode.at(static_cast<size_t>(lo)))
      if (other == hi) u = id;
    bool reversed = false;
    if (u < 0) {
      u = static_cast<int32_t>(t.Edges.size());
      t.Edges.push_back({a, b});
      t.Uses.emplace_back();
      byNode[static_cast<size_t>(lo)].emplace_back(hi, u);
    } else {
      reversed = t.Edges[static_cast<size_t>(u)].A != a;
    }
    t.Uses[static_cast<size_t>(u)].push_back({slot, position, reversed});
    t.SlotEdge[static_cast<size_t>(slot)].push_back(u);
    t.SlotReversed[static_cast<size_t>(slot)].push_back(reversed ? 1 : 0);
  };
  t.SlotEdge.emplace_back();
  t.SlotReversed.emplace_back();
  if (ReliefFlag)
    for (size_t m = 0; m + 1 < ReliefNodes.size(); ++m)
      addEdge(0, static_cast<int32_t>(m), ReliefNodes[m], ReliefNodes[m + 1]);
  ForEachParamPolygon([&](int32_t q, const Polygon& polygon) {
    t.SlotEdge.emplace_back();
    t.SlotReversed.emplace_back();
    t.ParamPolygon.emplace_back(0, 0);
    const double rho = PolygonResistivity(polygon);
    t.Contrast.push_back((rho - HostResistivity) / rho);
    if (IPOn) {
      const double rhoIP = rho / (1.0 - PolygonPolarizability(polygon) / 100.0);
      t.ContrastIP.push_back((rhoIP - HostResistivityIP) / rhoIP);
    } else {
      t.ContrastIP.push_back(0.0);
    }
    const arofintM& list = polygon.Nodes;
    for (size_t e = 0; e < list.size(); ++e)
      addEdge(q + 1, static_cast<int32_t>(e), list[e], list[(e + 1) % list.size()]);
  });
  // (body, polygon) of every parameter.
  {
    int32_t q = 0;
    for (size_t b = 0; b < Model.size(); ++b)
      for (size_t p = 0; p < Model[b].size(); ++p)
        if (!(b == 0 && p == 0))
          t.ParamPolygon[static_cast<size_t>(q++)] = {static_cast<int32_t>(b), static_cast<int32_t>(p)};
  }
  t.Factor.assign(t.Edges.size(), 0.0);
  t.FactorIP.assign(t.Edges.size(), 0.0);
  for (size_t u = 0; u < t.Edges.size(); ++u)
    for (const TEdgeUse& use : t.Uses[u]) {
      const double sign = use.Reversed ? -1.0 : 1.0;
      if (use.Slot == 0) {
        t.Factor[u] += sign;
        t.FactorIP[u] += sign;
      } else {
        t.Factor[u] -= sign * t.Contrast[static_cast<size_t>(use.Slot - 1)];
        t.FactorIP[u] -= sign * t.ContrastIP[static_cast<size_t>(use.Slot - 1)];
      }
    }
}

}  // namespace detail

arofintM SurfaceRun() {
  arofintM run;
  if (Model.empty() || Model[0].empty()) return run;
  const arofintM& f = Model[0][0].Nodes;
  if (f.empty()) return run;
  size_t r = f.size();
  for (size_t i = 1; i < f.size(); ++i)
    if (f[i] == f[0]) {
      r = i;
      break;
    }
  if (r == f.size()) return f;  // already the open ground-surface line
  // Doubled ring: the top run from the top-right corner (node 3) to the end of the
  // first run, closed by the first node (the top-left corner).
  size_t p3 = r;
  for (size_t i = 1; i < r; ++i)
    if (f[i] == 3) {
      p3 = i;
      break;
    }
  if (p3 == r) {
    // No top-right corner: the first-run entries on the flat surface.
    for (size_t i = 0; i < r; ++i)
      if (CheckedNodePoint(f[i]).z <= 0.0) run.push_back(f[i]);
    return run;
  }
  run.assign(f.begin() + static_cast<std::ptrdiff_t>(p3), f.begin() + static_cast<std::ptrdiff_t>(r));
  run.push_back(f[0]);
  return run;
}

void BuildReliefNodes() {
  if (!ReliefFlag) return;
  ReliefNodes = SurfaceRun();
  // Bubble sort by decreasing x (exchange only when the left x is strictly
  // smaller), then reversed: increasing x.
  const size_t n = ReliefNodes.size();
  for (size_t pass = 0; pass + 1 < n; ++pass) {
    bool swapped = false;
    for (size_t i = 0; i + 1 < n - pass; ++i)
      if (CheckedNodePoint(ReliefNodes[i]).x < CheckedNodePoint(ReliefNodes[i + 1]).x) {
        std::swap(ReliefNodes[i], ReliefNodes[i + 1]);
        swapped = true;
      }
    if (!swapped) break;
  }
  std::reverse(ReliefNodes.begin(), ReliefNodes.end());
  ReliefNodeFlags.assign(Nodes.size(), 0);
  for (int32_t n2 : ReliefNodes) ReliefNodeFlags.at(static_cast<size_t>(n2)) = 1;
}

int32_t NumberSystemNodes(arofintM& systemIndex) {
  systemIndex.assign(Nodes.size(), 0);
  const std::vector<int32_t> corners = ReliefFlag ? std::vector<int32_t>{1, 2}
                                                : std::vector<int32_t>{0, 1, 2, 3};
  for (int32_t j : corners) {
    if (static_cast<size_t>(j) >= Nodes.size()) continue;
    bool held = false;
    if (!Model.empty())
      for (size_t p = 1; p < Model[0].size() && !held; ++p)
        held = std::find(Model[0][p].Nodes.begin(), Model[0][p].Nodes.end(), j) !=
               Model[0][p].Nodes.end();
    if (!held) systemIndex[static_cast<size_t>(j)] = -1;
  }
  int32_t count = 0;
  for (int32_t& s : systemIndex)
    if (s >= 0) s = count++;
  return count;
}

void ComputeFreeTerms(arofdoubleM& freeTerm) {
  const size_t n = static_cast<size_t>(SystemSize);
  arofdoubleM angle(n, 0.0);
  freeTerm.assign(n, 0.0);
  if (IPOn) FreeTermIP.assign(n, 0.0);
  ForEachParamPolygon([&](int32_t, const Polygon& polygon) {
    const double rho = detail::PolygonResistivity(polygon);
    const double rhoIP = rho / (1.0 - detail::PolygonPolarizability(polygon) / 100.0);
    const arofintM& list = polygon.Nodes;
    const size_t m = list.size();
    for (size_t p = 0; p < m; ++p) {
      const complexM node = CheckedNodePoint(list[p]);
      const complexM prev = CheckedNodePoint(list[(p + m - 1) % m]);
      const complexM next = CheckedNodePoint(list[(p + 1) % m]);
      double theta = CornerAngle(Sub(prev, node), Sub(next, node));
      // A node on the flat surface sees its mirror image.
      if (!ReliefFlag && node.z <= 0.0) theta *= 2.0;
      const size_t s = static_cast<size_t>(SystemIndex.at(static_cast<size_t>(list[p])));
      angle.at(s) += theta;
      freeTerm[s] += theta * HostResistivity / rho;
      if (IPOn) FreeTermIP[s] += theta * HostResistivityIP / rhoIP;
    }
  });
  if (!ReliefFlag) {
    for (size_t s = 0; s < n; ++s) {
      freeTerm[s] = (TwoPi - angle[s] + freeTerm[s]) * InvTwoPi;
      if (IPOn) FreeTermIP[s] = (TwoPi - angle[s] + FreeTermIP[s]) * InvTwoPi;
    }
    return;
  }
  arofboolM done(n, 0);
  const size_t count = ReliefNodes.size();
  for (size_t i = 0; i < count; ++i) {
    const int32_t node = ReliefNodes[i];
    double phi = Pi;
    if (i > 0 && i + 1 < count) {
      const complexM c = CheckedNodePoint(node);
      phi = CornerAngle(Sub(CheckedNodePoint(ReliefNodes[i - 1]), c), Sub(CheckedNodePoint(ReliefNodes[i + 1]), c));
    }
    const size_t s = static_cast<size_t>(SystemIndex.at(static_cast<size_t>(node)));
    freeTerm.at(s) = (freeTerm[s] + phi - angle[s]) * InvTwoPi;
    if (IPOn) FreeTermIP[s] = (FreeTermIP[s] + phi - angle[s]) * InvTwoPi;
    done[s] = 1;
  }
  for (size_t s = 0; s < n; ++s) {
    if (done[s]) continue;
    freeTerm[s] = (TwoPi - angle[s] + freeTerm[s]) * InvTwoPi;
    if (IPOn) FreeTermIP[s] = (TwoPi - angle[s] + FreeTermIP[s]) * InvTwoPi;
  }
}

void AddFreeTerms(TMatrix& M, const arofdoubleM& freeTerm) {
  for (int32_t i = 0; i < M.N; ++i) M(i, i) += freeTerm[static_cast<size_t>(i)];
}

// The share of RMin within which an electrode on the ground stands on a node.
constexpr double NodeSnapShare = 1.0 / 300.0;

void LocateElectrodes(arofboolM& offNode, Points& electrodeNodes) {
  const size_t ne = Electrodes->size();
  offNode.assign(ne, 1);
  electrodeNodes.assign(ne, {-1, -1});
  const arofintM surface = SurfaceRun();
  for (size_t e = 0; e < ne; ++e) {
    const TElectrode& el = (*Electrodes)[e];
    if (ElectrodeBuried(el)) continue;
    for (size_t j = 0; j + 1 < surface.size(); ++j) {
      const double xa = CheckedNodePoint(surface[j]).x, xb = CheckedNodePoint(surface[j + 1]).x;
      if (xb < el.X && el.X < xa) {
        electrodeNodes[e] = {surface[j], surface[j + 1]};
        break;
      }
    }
    // The nearest surface node within a small share of RMin: where a body's corner
    // stands a millimetre beside the electrode's own node, the electrode stays on its
    // own. An electrode farther from a node stays off it: beside a body that reaches
    // the ground, a contact of good conductor a centimetre away is no contact.
    double nearest = RMin * NodeSnapShare;
    for (int32_t node : surface) {
      const double distance = std::fabs(el.X - CheckedNodePoint(node).x);
      // Only a node of the system carries a potential of its own.
      if (distance < nearest && SystemIndex.at(static_cast<size_t>(node)) >= 0) {
        nearest = distance;
        offNode[e] = 0;
        electrodeNodes[e] = {node, -1};
      }
    }
  }
}

bool PointInPolygon(const complexM& P, const arofintM& nodes) {
  bool inside = false;
  const size_t m = nodes.size();
  for (size_t i = 0; i < m; ++i) {
    const complexM ni = CheckedNodePoint(nodes[i]);
    const complexM nc = CheckedNodePoint(nodes[(i + m - 1) % m]);
    if ((ni.z <= P.z && P.z < nc.z) || (nc.z <= P.z && P.z < ni.z)) {
      const double x = ni.x + (nc.x - ni.x) * (P.z - ni.z) / (nc.z - ni.z);
      if (x > P.x) inside = !inside;
    }
  }
  return inside;
}

namespace {

// The angle polygon `list` fills around R where R lies on its boundary: its corner
// angle at one of its nodes, a half turn on one of its edges; 0 elsewhere, with
// `inside` telling whether R lies inside it.
double PolygonAngleAt(const complexM& R, const arofintM& list, bool& inside) {
  inside = false;
  const size_t m = list.size();
  for (size_t p = 0; p < m; ++p) {
    const complexM node = CheckedNodePoint(list[p]);
    const complexM prev = CheckedNodePoint(list[(p + m - 1) % m]);
    const complexM next = CheckedNodePoint(list[(p + 1) % m]);
    if (internal::OnElement(R, node, next) && internal::OnElement(R, prev, node))
      return CornerAngle(Sub(prev, node), Sub(next, node));
  }
  for (size_t p = 0; p < m; ++p)
    if (internal::OnElement(R, CheckedNodePoint(list[p]), CheckedNodePoint(list[(p + 1) % m])))
      return Pi;
  inside = PointInPolygon(R, list);
  return 0.0;
}

// The angle the ground fills around a surface point R with relief: the corner angle
// at a relief node, a half turn on a relief segment.
double GroundAngleAt(const complexM& R) {
  const size_t count = ReliefNodes.size();
  for (size_t i = 1; i + 1 < count; ++i) {
    const complexM c = CheckedNodePoint(ReliefNodes[i]);
    const complexM prev = CheckedNodePoint(ReliefNodes[i - 1]), next = CheckedNodePoint(ReliefNodes[i + 1]);
    if (internal::OnElement(R, prev, c) && internal::OnElement(R, c, next)) return CornerAngle(Sub(prev, c), Sub(next, c));
  }
  return Pi;
}

}  // namespace

void ReceiverFreeTerms(const arofboolM& offNode, arofdoubleM& freeTerms, arofdoubleM& freeTermsIP) {
  const size_t ne = Electrodes->size();
  freeTerms.assign(ne, 0.0);
  freeTermsIP.assign(ne, 0.0);
  ElectrodeBody.assign(ne, -1);
  ElectrodeShares.assign(ne, {});
  for (size_t e = 0; e < ne; ++e) {
    const TElectrode& el = (*Electrodes)[e];
    const bool buried = ElectrodeBuried(el);
    if (!buried && !offNode[e]) continue;
    const complexM R{el.X, ElectrodeSourceDepth(el)};
    // The full angle around R: a turn in the ground, the relief's angle at a surface
    // point over relief. On flat ground a surface point sees its mirror image, which
    // doubles every angle under the surface to a turn.
    const bool mirrored = !buried && !ReliefFlag;
    const double full = (buried || !ReliefFlag) ? TwoPi : GroundAngleAt(R);
    // The polygons whose boundary R lies on share the angle around it; a point inside
    // polygons alone takes the last of them.
    double boundary = 0.0;
    int32_t inside = -1;
    double insideRho = 0.0, insideRhoIP = 0.0;
    double sum = 0.0, sumIP = 0.0;
    std::vector<TAngleShare>& shares = ElectrodeShares[e];
    ForEachParamPolygon([&](int32_t q, const Polygon& polygon) {
      bool within = false;
      double theta = PolygonAngleAt(R, polygon.Nodes, within);
      if (theta == 0.0 && !within) return;
      const double rho = detail::PolygonResistivity(polygon);
      const double rhoIP = rho / (1.0 - detail::PolygonPolarizability(polygon) / 100.0);
      if (within) {
        inside = q;
        insideRho = rho;
        insideRhoIP = rhoIP;
        return;
      }
      if (mirrored) theta *= 2.0;
      boundary += theta;
      sum += theta * HostResistivity / rho;
      sumIP += theta * HostResistivityIP / rhoIP;
      shares.push_back({q, theta * InvTwoPi});
    });
    // What the boundaries leave belongs to the polygon R lies inside, else to the host.
    const double rest = std::max(0.0, full - boundary);
    if (inside >= 0) {
      sum += rest * HostResistivity / insideRho;
      sumIP += rest * HostResistivityIP / insideRhoIP;
      shares.push_back({inside, rest * InvTwoPi});
    } else {
      sum += rest;
      sumIP += rest;
    }
    freeTerms[e] = sum * InvTwoPi;
    freeTermsIP[e] = sumIP * InvTwoPi;
    double largest = 0.0;
    for (const TAngleShare& share : shares)
      if (share.Share > largest) {
        largest = share.Share;
        ElectrodeBody[e] = share.Param;
      }
  }
}

void AddUnique(arofintM& list, int32_t value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

void SortInts(arofintM& list) { std::sort(list.begin(), list.end()); }

void BuildPoles(ararofintM& poleReceivers) {
  const arofintM& poles = *Poles;
  Asource& survey = *Survey;
  poleReceivers.assign(poles.size(), {});
  for (size_t i = 0; i < poles.size(); ++i) {
    for (const osource& s : survey) {
      if (s.C1 != poles[i] && s.C2 != poles[i]) continue;
      for (size_t k = 0; k < s.P1.size(); ++k) {
        if (s.P1[k] != -1) AddUnique(poleReceivers[i], s.P1[k]);
        if (s.P2[k] != -1) AddUnique(poleReceivers[i], s.P2[k]);
      }
    }
    SortInts(poleReceivers[i]);
  }
  for (osource& s : survey) {
    const size_t n = s.P1.size();
    for (SourceList<double>* a : {&s.UC1P1, &s.UC2P1, &s.UC1P2, &s.UC2P2, &s.UC1P1IP, &s.UC2P1IP,
                           &s.UC1P2IP, &s.UC2P2IP})
      a->assign(n, 0.0);
  }
  const size_t ne = Electrodes->size();
  ReceiverSlot.assign(ne, arofintM(ne, -1));
  PoleIndex.assign(ne, -1);
  for (size_t i = 0; i < poles.size(); ++i) {
    const size_t p = static_cast<size_t>(poles[i]);
    PoleIndex.at(p) = static_cast<int32_t>(i);
    for (size_t j = 0; j < poleReceivers[i].size(); ++j)
      ReceiverSlot.at(p).at(static_cast<size_t>(poleReceivers[i][j])) = static_cast<int32_t>(j);
  }
}

void ResistivityResiduals(arofdoubleM& residuals) {
  residuals.assign(static_cast<size_t>(DataCount), 0.0);
  size_t m = 0;
  for (const osource& s : *Survey)
    for (size_t k = 0; k < s.ResCalc.size(); ++k) residuals.at(m++) = std::log(s.Res.at(k) / s.ResCalc[k]);
}

void PolarizabilityResiduals(arofdoubleM& residuals) {
  residuals.assign(static_cast<size_t>(DataCount), 0.0);
  size_t m = 0;
  for (const osource& s : *Survey)
    for (size_t k = 0; k < s.ResCalc.size(); ++k)
      residuals.at(m++) = Supermath2d::SignedLog(s.EtaA.at(k), IPScale) -
                          Supermath2d::SignedLog(s.EtaACalc.at(k), IPScale);
}

std::optional<TRunRefusal> ValidateInputs() {
  using TReason = TRunRefusal::TReason;
  TRunRefusal r;
  auto refuse = [&](TReason reason) {
    r.Reason = reason;
    return std::optional<TRunRefusal>(r);
  };
  if (Electrodes == nullptr || Survey == nullptr || Poles == nullptr) return refuse(TReason::NoSurvey);
  if (Model.empty() || Model[0].empty()) return refuse(TReason::NoFrame);
  if (PointsOfOrder(QuadratureOrder) == 0) {
    r.Count = QuadratureOrder;
    return refuse(TReason::QuadratureOrder);
  }
  if (UserWavenumbers && (WavenumberCount < LowestUserWavenumbers || WavenumberCount > HighestUserWavenumbers)) {
    r.Count = WavenumberCount;
    return refuse(TReason::WavenumberCount);
  }
  if (!(RMin > 0.0) || !std::isfinite(RMin)) {
    r.Value = RMin;
    return refuse(TReason::SmallestDistance);
  }
  if (!(HostResistivity > 0.0) || !std::isfinite(HostResistivity)) {
    r.Value = HostResistivity;
    return refuse(TReason::HostResistivity);
  }
  if (IPOn && !(HostPolarizability >= 0.0 && HostPolarizability < 100.0)) {
    r.Value = HostPolarizability;
    return refuse(TReason::HostPolarizability);
  }
  const size_t nn = Nodes.size();
  for (const Tnode& node : Nodes)
    if (!std::isfinite(node.X) || !std::isfinite(node.Depth)) return refuse(TReason::NodeNotANumber);
  for (size_t b = 0; b < Model.size(); ++b)
    for (size_t p = 0; p < Model[b].size(); ++p) {
      r.Body = static_cast<int32_t>(b);
      r.Polygon = static_cast<int32_t>(p);
      for (int32_t n : Model[b][p].Nodes)
        if (n < 0 || static_cast<size_t>(n) >= nn) {
          r.Node = n;
          return refuse(TReason::MissingNode);
        }
      if (b == 0 && p == 0) continue;
      if (Model[b][p].Nodes.size() < 3) return refuse(TReason::TooFewNodes);
      const double rho = detail::PolygonResistivity(Model[b][p]);
      if (!(rho > 0.0) || !std::isfinite(rho)) {
        r.Value = rho;
        return refuse(TReason::BodyResistivity);
      }
      const double eta = detail::PolygonPolarizability(Model[b][p]);
      if (IPOn && !(eta >= 0.0 && eta < 100.0)) {
        r.Value = eta;
        return refuse(TReason::BodyPolarizability);
      }
    }
  {
    // Every polygon node must be a node of the boundary-element system.
    arofintM systemIndex;
    NumberSystemNodes(systemIndex);
    for (size_t b = 0; b < Model.size(); ++b)
      for (size_t p = 0; p < Model[b].size(); ++p) {
        if (b == 0 && p == 0) continue;
        for (int32_t n : Model[b][p].Nodes)
          if (systemIndex[static_cast<size_t>(n)] < 0) {
            r.Body = static_cast<int32_t>(b);
            r.Polygon = static_cast<int32_t>(p);
            r.Node = n;
            return refuse(TReason::FrameCornerNode);
          }
      }
  }
  r.Body = r.Polygon = r.Node = 0;
  const int32_t ne = static_cast<int32_t>(Electrodes->size());
  for (const TElectrode& e : *Electrodes)
    if (!std::isfinite(e.X) || !std::isfinite(e.Depth) || !std::isfinite(e.SourceDepth))
      return refuse(TReason::ElectrodeNotANumber);
  arofboolM isPole(static_cast<size_t>(ne), 0);
  for (int32_t p : *Poles) {
    if (p < 0 || p >= ne) {
      r.Electrode = p;
      return refuse(TReason::MissingPole);
    }
    isPole[static_cast<size_t>(p)] = 1;
  }
  auto electrodeOk = [&](int32_t e, bool mayBeAbsent) { return (mayBeAbsent && e == -1) || (e >= 0 && e < ne); };
  for (size_t i = 0; i < Survey->size(); ++i) {
    const osource& s = (*Survey)[i];
    r.Source = static_cast<int32_t>(i);
    if (!electrodeOk(s.C1, false) || !electrodeOk(s.C2, true)) return refuse(TReason::MissingCurrentElectrode);
    if (!isPole[static_cast<size_t>(s.C1)] || (s.C2 != -1 && !isPole[static_cast<size_t>(s.C2)]))
      return refuse(TReason::CurrentElectrodeNotPole);
    const size_t n = s.P1.size();
    if (s.P2.size() != n || s.K.size() != n || s.P1y.size() != n || s.P2y.size() != n)
      return refuse(TReason::UnequalMeasurementLists);
    for (size_t k = 0; k < n; ++k)
      if (!electrodeOk(s.P1[k], false) || !electrodeOk(s.P2[k], true)) {
        r.Measurement = static_cast<int32_t>(k);
        return refuse(TReason::MissingPotentialElectrode);
      }
  }
  r.Source = 0;
  if (GeometryChanged) {
    arofdoubleM distances;
    BuildFitDistances(distances);
    if (distances.empty()) return refuse(TReason::NoMeasurement);
  }
  return std::nullopt;
}

}  // namespace DC2dBEM

// Gravity and magnetic forward modelling of the polygon model: for every edge of a
// polygon the line-integral terms at a station (angle subtended and logarithm of
// the distance ratio), summed into the anomaly of a polygon of constant density
// or constant induced magnetisation.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "survey/GravMag.h"
#include "survey/Survey.h"

using Supermath2d::NoValue;

namespace {

// The terms of one edge seen from the station: its direction cosines c and s, the
// perpendicular distance p, Theta = -2 sigma theta and Lambda = 2 ln(r2 / r1).
struct TEdgeTerms {
  double C = 0.0, S = 0.0, P = 0.0, Theta = 0.0, Lambda = 0.0;
};

// The two failures differ in effect: an edge without length is skipped, whereas a station on a
// node makes the polygon's sum invalid.
enum class TEdgeKind { Ok, ZeroLength, OnNode };

// Works in coordinates relative to the station and fills t just when the result is Ok.
TEdgeKind EdgeTerms(const Tnode& a, const Tnode& b, double x0, double z0, TEdgeTerms& t) {
  const double x1 = a.X - x0, z1 = a.Depth - z0, x2 = b.X - x0, z2 = b.Depth - z0;
  const double r1 = std::sqrt(x1 * x1 + z1 * z1), r2 = std::sqrt(x2 * x2 + z2 * z2);
  // Tested before the length, so a zero-length edge lying on the station counts as OnNode. It also
  // keeps r1 * r2 and the logarithm below from dividing by or taking zero.
  if (r1 == 0.0 || r2 == 0.0) return TEdgeKind::OnNode;
  const double L = std::sqrt((x1 - x2) * (x1 - x2) + (z2 - z1) * (z2 - z1));
  if (L == 0.0) return TEdgeKind::ZeroLength;
  t.C = (z2 - z1) / L;
  t.S = (x1 - x2) / L;
  // (C, S) is the unit normal of the edge, so P is signed. An edge from (1, -1) to (1, 1) has C =
  // 1, S = 0, P = 1, theta = pi / 2, Theta = -pi and Lambda = 0.
  t.P = t.C * x1 + t.S * z1;
  const double sigma = t.P > 0.0 ? 1.0 : -1.0;
  // Rounding can push the cosine slightly past 1 or -1, where acos would return NaN.
  const double theta = std::acos(std::clamp((x1 * x2 + z1 * z2) / (r1 * r2), -1.0, 1.0));
  t.Theta = -2.0 * sigma * theta;
  t.Lambda = 2.0 * std::log(r2 / r1);
  return TEdgeKind::Ok;
}

// Sums f over the edges of the polygon (the last node joined to the first).
template <typename F>
bool SumEdges(const Polygon& polygon, const Tnodes& nodes, double x0, double z0, F f) {
  const size_t n = polygon.Nodes.size();
  for (size_t k = 0; k < n; ++k) {
    // at() throws for an index outside the nodes; a negative one turns into a huge size_t and
    // throws as well.
    const Tnode& a = nodes.at(static_cast<size_t>(polygon.Nodes[k]));
    const Tnode& b = nodes.at(static_cast<size_t>(polygon.Nodes[(k + 1) % n]));
    TEdgeTerms t;
    const TEdgeKind kind = EdgeTerms(a, b, x0, z0, t);
    // f may already have run for earlier edges, so on false the caller holds a partial sum.
    if (kind == TEdgeKind::OnNode) return false;
    if (kind == TEdgeKind::Ok) f(t);
  }
  return true;
}

double Property(const Polygon& polygon, bool magnetic) {
  const double v = polygon.Props[magnetic ? Polygons::PropSusceptibility : Polygons::PropDensity].AsDouble();
  // A missing or infinite property counts as zero, so the polygon adds nothing and cannot spoil
  // the total with NaN.
  return std::isfinite(v) ? v : 0.0;
}

}  // namespace

namespace GravMag {

// Gives the effect for unit density; Response multiplies by the real one. value is written even on
// false, when it is a partial sum that the caller has to discard.
bool PolygonGravity(const Polygon& polygon, const Tnodes& nodes, double x0, double z0, double& value) {
  double sum = 0.0;
  const bool ok = SumEdges(polygon, nodes, x0, z0, [&](const TEdgeTerms& t) {
    sum -= GravityConstant * t.P * (t.S * t.Theta - t.C * t.Lambda);
  });
  value = sum;
  return ok;
}

// Gives the effect for unit susceptibility, under the same rule for value as the gravity sum.
bool PolygonMagnetic(const Polygon& polygon, const Tnodes& nodes, const TMagField& field, double x0, double z0,
                     double& value) {
  const double I = field.Inclination * std::numbers::pi / 180.0;
  const double delta = (field.Azimuth2 - field.Azimuth1) * std::numbers::pi / 180.0;
  // The field's direction split into a part along the profile and a vertical part. At an
  // inclination of 90 degrees the first vanishes and sinI is 1.
  const double cosIcosD = std::cos(I) * std::cos(delta), sinI = std::sin(I);
  const double Jx = field.Intensity * cosIcosD * SusceptibilityUnit;
  const double Jz = field.Intensity * sinI * SusceptibilityUnit;
  double sum = 0.0;
  const bool ok = SumEdges(polygon, nodes, x0, z0, [&](const TEdgeTerms& t) {
    // The magnetisation's component along the edge normal.
    const double Jn = t.C * Jx + t.S * Jz;
    sum += Jn * ((t.C * t.Theta + t.S * t.Lambda) * cosIcosD + (t.S * t.Theta - t.C * t.Lambda) * sinI);
  });
  value = sum;
  return ok;
}

// The sums change sign with the direction of the ring, so polygons need one common orientation
// before their anomalies are added. Rings are reversed in place, and the first polygon of the
// first group is left out.
void NormaliseOrientation(AllSpolygon& polygons, const Tnodes& nodes) {
  for (size_t b = 0; b < polygons.size(); ++b)
    for (size_t p = (b == 0 ? 1 : 0); p < polygons[b].size(); ++p) {
      arofintM& ring = polygons[b][p].Nodes;
      double twiceArea = 0.0;
      for (size_t k = 0; k < ring.size(); ++k) {
        const Tnode& a = nodes.at(static_cast<size_t>(ring[k]));
        const Tnode& c = nodes.at(static_cast<size_t>(ring[(k + 1) % ring.size()]));
        // The ring (0,0), (1,0), (1,1), (0,1) in x and depth gives 0 + 1 + 1 + 0 = 2, positive,
        // and stays as it is.
        twiceArea += a.X * c.Depth - c.X * a.Depth;
      }
      // With depth downward a clockwise ring as drawn has a positive (x, depth) area.
      if (twiceArea < 0.0) std::reverse(ring.begin(), ring.end());
    }
}

}  // namespace GravMag

double TGravMag::FrameOffset() const {
  const double s = FSurvey.ElectrodeSpacing;
  // A spacing of 2 gives 2187; a spacing that is not finite or not positive gives no offset.
  return std::isfinite(s) && s > 0.0 ? 2187.0 * s / 2.0 : 0.0;
}

// Fills S with one row per parameter polygon and one column per station, for a unit property.
// Returns the index of the first station lying on a corner, or -1.
int32_t TGravMag::Sensitivity(bool magnetic, const arofdoubleM& x, const arofdoubleM& z, ararofdoubleM& S,
                              arofboolM* onNode) const {
  S.clear();
  // A station needs both coordinates, so a surplus in the longer array is ignored.
  const size_t n = std::min(x.size(), z.size());
  const GravMag::TMagField field = Field();
  arofboolM on(n, false);
  GravMag::ForEachParameterPolygon(GravMagPolygons, [&](size_t, size_t, const Polygon& polygon) {
    S.emplace_back(n, 0.0);
    for (size_t k = 0; k < n; ++k) {
      const bool ok = magnetic ? GravMag::PolygonMagnetic(polygon, GravMagNodes, field, x[k], z[k], S.back()[k])
                               : GravMag::PolygonGravity(polygon, GravMagNodes, x[k], z[k], S.back()[k]);
      if (!ok) {
        // Replaces the partial sum. The mark in on stays set even if the station is clear of the
        // other polygons.
        S.back()[k] = 0.0;
        on[k] = true;
      }
    }
  });
  const auto first = std::find(on.begin(), on.end(), true);
  const int32_t result = first == on.end() ? -1 : static_cast<int32_t>(first - on.begin());
  if (onNode) *onNode = std::move(on);
  return result;
}

int32_t TGravMag::Response(bool magnetic, const arofdoubleM& x, const arofdoubleM& z, arofdoubleM& g,
                           arofboolM* onNode) const {
  ararofdoubleM S;
  arofboolM on;
  const int32_t first = Sensitivity(magnetic, x, z, S, &on);
  const size_t n = std::min(x.size(), z.size());
  g.assign(n, 0.0);
  size_t j = 0;
  // Row j of S belongs to the polygon visited j-th in Sensitivity, so both passes must go over the
  // same polygons in the same order.
  GravMag::ForEachParameterPolygon(GravMagPolygons, [&](size_t, size_t, const Polygon& polygon) {
    const double value = Property(polygon, magnetic);
    for (size_t k = 0; k < n; ++k) g[k] += value * S[j][k];
    ++j;
  });
  // A station on a corner has no anomaly; the others keep theirs.
  for (size_t k = 0; k < n; ++k)
    if (on[k]) g[k] = NoValue;
  if (onNode) *onNode = std::move(on);
  return first;
}

int32_t TGravMag::GravityResponse(const arofdoubleM& x, const arofdoubleM& z, arofdoubleM& g) const {
  return Response(false, x, z, g);
}

int32_t TGravMag::MagneticResponse(const arofdoubleM& x, const arofdoubleM& z, arofdoubleM& g) const {
  return Response(true, x, z, g);
}

int32_t TGravMag::GravitySensitivity(const arofdoubleM& x, const arofdoubleM& z, ararofdoubleM& S) const {
  return Sensitivity(false, x, z, S);
}

int32_t TGravMag::MagneticSensitivity(const arofdoubleM& x, const arofdoubleM& z, ararofdoubleM& S) const {
  return Sensitivity(true, x, z, S);
}

// x and z get one entry per station, so g matches the list index by index.
void TGravMag::ComputeList(bool magnetic, ttdata& list) {
  arofdoubleM x, z, g;
  for (const tdata& s : list) {
    x.push_back(s.Position);
    z.push_back(s.Level);
  }
  arofboolM onNode;
  Response(magnetic, x, z, g, &onNode);
  NoteOnNode(magnetic, list, onNode);
  for (size_t k = 0; k < list.size(); ++k) list[k].Calculated = g[k];
}

void TGravMag::NoteOnNode(bool magnetic, const ttdata& list, const arofboolM& onNode) const {
  // The lists are sorted by position; the user knows a station by the file's order and line.
  const auto fileOrder = [&list](size_t a, size_t b) {
    // Stations sharing a line number fall back to their order in the list, so the ranking has no
    // ties.
    return list[a].Line < list[b].Line || (list[a].Line == list[b].Line && a < b);
  };
  std::optional<size_t> first;
  size_t count = 0;
  for (size_t k = 0; k < onNode.size() && k < list.size(); ++k)
    if (onNode[k]) {
      ++count;
      if (!first || fileOrder(k, *first)) first = k;
    }
  if (!first) return;
  size_t number = 1;
  for (size_t k = 0; k < list.size(); ++k)
    if (fileOrder(k, *first)) ++number;
  std::string text = (magnetic ? GravMag::MagneticOnNode : GravMag::GravityOnNode) + std::to_string(number);
  if (list[*first].Line > 0) text += " (line " + std::to_string(list[*first].Line) + " of the file)";
  if (count > 1)
    text += "; " + std::to_string(count) + " stations lie on a corner of a body and have no calculated value";
  Message(text);
}

void TGravMag::ComputeGravMag() {
  auto notComputed = [](ttdata& list) {
    for (tdata& s : list) s.Calculated = NoValue;
  };
  // Cleared before anything can fail, so an early return leaves no polygons of an earlier model
  // behind.
  GravMagPolygons.clear();
  GravMagNodes.clear();
  if (!FSurvey.ModelChart) {
    notComputed(GravData);
    notComputed(MagData);
    return;
  }
  AllSpolygon polygons = Polygons::CopyAllSpolygon(FSurvey.ModelChart->GetModel());
  Tnodes nodes = Polygons::CopyNodes(FSurvey.ModelChart->GetNodes());
  std::string problem;
  if (!FSurvey.ModelChart->BuildGravMagMesh(FrameOffset(), DC2dBEM::ReliefFlag, polygons, nodes, problem)) {
    Message(problem);
    notComputed(GravData);
    notComputed(MagData);
    return;
  }
  // Has to come before the lists are computed, because a ring in the wrong direction would enter
  // with the opposite sign.
  GravMag::NormaliseOrientation(polygons, nodes);
  // The members are filled before ComputeList, which reads the polygons and nodes from them.
  GravMagPolygons = std::move(polygons);
  GravMagNodes = std::move(nodes);
  if (HasGravData) ComputeList(false, GravData);
  if (HasMagData) ComputeList(true, MagData);
}

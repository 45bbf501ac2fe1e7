// Geometric predicates and searches over the polygon model: crossing, containment,
// orientation, scaled (pixel) distances and the picks of the model editor.
#include <algorithm>
#include <cmath>

#include "numerics/Polygons.h"
#include "numerics/Polygons_Internal.h"

using namespace Polygons::internal;

namespace Polygons {

namespace {

// Side of P against the line U -> V, in extended precision: >= 0 counts as one side.
long double Side(const complexM& P, const complexM& U, const complexM& V) {
  // The cross product of UV and UP: positive when P lies to the left of U -> V over (x, z). For U
  // (0,0), V (4,0) and P (1,2) it is 4 * 2 = 8. Casting before subtracting carries the differences
  // in the wider type.
  return (static_cast<long double>(V.x) - U.x) * (static_cast<long double>(P.z) - U.z) -
         (static_cast<long double>(V.z) - U.z) * (static_cast<long double>(P.x) - U.x);
}

complexM Scaled(const complexM& p, double sx, double sz) { return complexM{p.x * sx, p.z * sz}; }

complexM Minus(const complexM& a, const complexM& b) { return complexM{a.x - b.x, a.z - b.z}; }

arofcomplexM Positions(const arofintM& list, const Tnodes& nodes) {
  arofcomplexM points;
  points.reserve(list.size());
  for (int32_t n : list) points.push_back(Pt(nodes, n));
  return points;
}

}  // namespace

bool SegmentsCross(const complexM& A, const complexM& B, const complexM& C, const complexM& D) {
  // Segments that meet in a common end do not cross. Neighbouring edges of an outline depend on
  // this, and the comparison is by position, so two different nodes at one place count as well.
  if (A == C || A == D || B == C || B == D) return false;
  // Segments whose boxes lie apart cannot cross, which spares most callers the cross products.
  // Boxes that just touch go on to the exact test.
  if (std::max(A.x, B.x) < std::min(C.x, D.x) || std::min(A.x, B.x) > std::max(C.x, D.x))
    return false;
  if (std::max(A.z, B.z) < std::min(C.z, D.z) || std::min(A.z, B.z) > std::max(C.z, D.z))
    return false;
  // Zero counts with the positive side, so contact is counted from one side. With A (0,0), B (4,0)
  // and C (2,0), a D at (2,3) gives no crossing and a D at (2,-3) gives one. A line that passes
  // through AB at a node of its own is thus counted once, not twice or not at all. Segments on one
  // line give zeros throughout and do not cross.
  if ((Side(C, A, B) >= 0) == (Side(D, A, B) >= 0)) return false;
  return (Side(A, C, D) >= 0) != (Side(B, C, D) >= 0);
}

bool NodeSegmentsCross(int32_t a, int32_t b, int32_t c, int32_t d, const Tnodes& nodes) {
  return SegmentsCross(Pt(nodes, a), Pt(nodes, b), Pt(nodes, c), Pt(nodes, d));
}

bool PointInPolygon(const complexM& P, const arofcomplexM& points) {
  // A point on a corner, within 1e-10 in both coordinates, is outside. Nodes shared by two
  // polygons therefore do not count as lying in either.
  for (const complexM& v : points)
    if (std::fabs(v.x - P.x) < 1e-10 && std::fabs(v.z - P.z) < 1e-10) return false;
  bool inside = false;
  const size_t count = points.size();
  for (size_t i = 0; i < count; ++i) {
    const complexM& vi = points[i];
    const complexM& vj = points[i == 0 ? count - 1 : i - 1];
    // Counts the edges met on the way from P towards larger x; an odd number means inside. The
    // half-open range counts a corner at P's height once and leaves out level edges, which would
    // divide by zero below. In the square (0,0) to (2,2), the point (1,1) meets just the edge at x
    // = 2. On the boundary itself, (0,1) comes out inside and (2,1) outside.
    const bool spans = (vi.z <= P.z && P.z < vj.z) || (vj.z <= P.z && P.z < vi.z);
    if (spans && vi.x + (vj.x - vi.x) * (P.z - vi.z) / (vj.z - vi.z) > P.x) inside = !inside;
  }
  return inside;
}

bool PointInNodePolygon(const complexM& P, const arofintM& list, const Tnodes& nodes) {
  return PointInPolygon(P, Positions(list, nodes));
}

// Adds up the triangles of three successive points, leaving out those whose centre lies outside
// the outline, as at an inward corner. The triangles overlap, so the sum is no area and just its
// sign is used. For (0,0), (2,0), (2,2), (0,2) each triangle has S = 4, the sum is -8 and the
// answer is false; the reverse order gives true.
bool IsNegative(const arofcomplexM& points) {
  const size_t count = points.size();
  long double sum = 0.0L;
  for (size_t i = 0; i < count; ++i) {
    const complexM& g = points[i];
    const complexM& f = points[(i + 1) % count];
    const complexM& e = points[(i + 2) % count];
    const complexM centroid{(g.x + f.x + e.x) / 3.0, (g.z + f.z + e.z) / 3.0};
    if (!PointInPolygon(centroid, points)) continue;
    const long double S = static_cast<long double>(g.x) * (f.z - e.z) +
                          static_cast<long double>(f.x) * (e.z - g.z) +
                          static_cast<long double>(e.x) * (g.z - f.z);
    sum -= S * 0.5L;
  }
  // A sum of zero, as from an empty outline or points on one line, also counts as negative, so
  // callers must test for missing area separately.
  return sum >= 0.0L;
}

bool IsNodePolygonNegative(const arofintM& list, const Tnodes& nodes) {
  return IsNegative(Positions(list, nodes));
}

void NormalizeOrientation(arofcomplexM& points) {
  if (IsNegative(points)) std::reverse(points.begin(), points.end());
}

void NormalizeModelOrientation(AllSpolygon& model, const Tnodes& nodes) {
  for (size_t b = 0; b < model.size(); ++b)
    for (size_t p = 0; p < model[b].size(); ++p) {
      // The frame keeps the order it came with; the other polygons are turned so that their
      // interior lies left of each edge over (x, depth).
      if (b == 0 && p == 0) continue;
      arofintM& list = model[b][p].Nodes;
      if (list.size() >= 3 && IsNodePolygonNegative(list, nodes))
        std::reverse(list.begin(), list.end());
    }
}

double Dot(const complexM& u, const complexM& v) { return u.x * v.x + u.z * v.z; }

double VectorLength(const complexM& u) { return std::sqrt(Dot(u, u)); }

double PointDistance(const complexM& a, const complexM& b) { return VectorLength(Minus(a, b)); }

double AngleBetween(const complexM& u, const complexM& v) {
  double c = Dot(u, v) / (VectorLength(u) * VectorLength(v));
  // A vector of length zero makes c NaN and the angle 180 degrees, so such a candidate comes last
  // when the smallest angle is sought. The clamps also catch rounding just beyond 1 or -1, for
  // which acos would give NaN.
  if (std::isnan(c) || c < -1.0) c = -1.0;
  if (c > 1.0) c = 1.0;
  return std::fabs(std::acos(c)) * 180.0 / M_PI;
}

double PointSegmentDistance(const complexM& P, const complexM& A, const complexM& B,
                            double xScale, double depthScale) {
  // Scaling comes before the projection, because the nearest point of the edge on screen differs
  // from the nearest one in model units when the two scales differ.
  const complexM p = Scaled(P, xScale, depthScale);
  const complexM a = Scaled(A, xScale, depthScale);
  const complexM b = Scaled(B, xScale, depthScale);
  const complexM v = Minus(b, a);
  const complexM w = Minus(p, a);
  const double t = Dot(w, v);
  // t is the projection of P onto the edge, times the edge's length. For A (0,0), B (4,0) and P
  // (1,3) at scale 1, t is 4 and vv 16, so the foot lies at a quarter of the edge and the distance
  // is 3. An edge without length gives t = 0 and returns here, before the division by vv.
  if (t <= 0.0) return PointDistance(p, a);
  const double vv = Dot(v, v);
  if (t >= vv) return PointDistance(p, b);
  const double f = t / vv;
  return PointDistance(p, complexM{a.x + f * v.x, a.z + f * v.z});
}

double EdgeDistance(const complexM& P, const complexM& A, const complexM& B, double xScale,
                    double depthScale) {
  return PointSegmentDistance(P, A, B, xScale, depthScale);
}

// The choice goes by scaled distance, and plainDistance belongs to that same node, so it need not
// be the smallest one. With xScale 10 and depthScale 1, a node 5 away in depth beats one 2 away in
// x, 5 pixels against 20. Ties keep the lower index; an empty table gives -1 and leaves both
// distances at 1e30.
int32_t NearestNode(const complexM& P, const Tnodes& nodes, double& plainDistance,
                    double& scaledDistance, double xScale, double depthScale) {
  plainDistance = 1e30;
  scaledDistance = 1e30;
  if (nodes.empty()) return -1;
  const complexM p = Scaled(P, xScale, depthScale);
  int32_t best = 0;
  double bestScaled = PointDistance(p, Scaled(Pt(nodes, 0), xScale, depthScale));
  for (size_t k = 1; k < nodes.size(); ++k) {
    const double d =
        PointDistance(p, Scaled(Pt(nodes, static_cast<int32_t>(k)), xScale, depthScale));
    if (d < bestScaled) {
      bestScaled = d;
      best = static_cast<int32_t>(k);
    }
  }
  scaledDistance = bestScaled;
  plainDistance = PointDistance(P, Pt(nodes, best));
  return best;
}

namespace {

// The nearest-edge search of both pick modes: external limits the walk to edges between
// non-internal nodes and uses the 7-pixel threshold.
int32_t NearestEdgeSearch(const complexM& P, const Tnodes& nodes, const AllSpolygon& model,
                          double& distance, double sx, double sz, bool& nearEnd, int32_t& body,
                          int32_t& nodeA, int32_t& nodeB, bool external) {
  // When no edge qualifies, distance stays at 1e30 and body, nodeA and nodeB are not written. A
  // result of -1 also occurs with an edge found but neither end close enough, so distance is what
  // tells the two apart.
  distance = 1e30;
  nearEnd = false;
  bool found = false;
  int32_t bestBody = -1, bestA = -1, bestB = -1;
  auto kindOf = [&](int32_t n) {
    return ValidNode(nodes, n) ? nodes[static_cast<size_t>(n)].Kind : KindInternal;
  };
  for (size_t b = 0; b < model.size(); ++b) {
    ForEachEdgeOfBody(model, b, [&](int32_t a, int32_t e) {
      if (external && (kindOf(a) >= KindInternal || kindOf(e) >= KindInternal)) return false;
      const double d = EdgeDistance(P, Pt(nodes, a), Pt(nodes, e), sx, sz);
      // The strict comparison keeps the first of several equally near edges, as when two polygons
      // share one. Returning false below lets the walk go on to the remaining edges.
      if (d < distance) {
        distance = d;
        bestBody = static_cast<int32_t>(b);
        bestA = a;
        bestB = e;
        found = true;
      }
      return false;
    });
  }
  if (!found) return -1;
  body = bestBody;
  nodeA = bestA;
  nodeB = bestB;
  const double threshold = external ? 7.0 : 2.0;
  const complexM p = Scaled(P, sx, sz);
  const complexM pa = Scaled(Pt(nodes, bestA), sx, sz);
  const complexM pb = Scaled(Pt(nodes, bestB), sx, sz);
  const double E = PointDistance(pa, pb);
  const double La = PointDistance(p, pa);
  const double Lb = PointDistance(p, pb);
  int32_t result = -1;
  if (Lb < La) {
    if (Lb < threshold) result = bestB;
  } else if (La < threshold) {
    result = bestA;
  }
  const double nearer = std::min(La, Lb);
  // An end counts as near when it is within the threshold and within a tenth of the edge's length.
  // In the external mode, 5 pixels from an end of a 100-pixel edge sets nearEnd, since 5 / 100 is
  // 0.05. On a 30-pixel edge 5 / 30 is about 0.17: the node is still returned, but nearEnd stays
  // false.
  if (nearer < threshold && nearer / E < 0.1) {
    nearEnd = true;
    if (external) distance = nearer;
    return result;
  }
  // With both ends at one place the ratio above is infinite or NaN and its test fails, so the case
  // is settled here.
  if (!external && E == 0.0) nearEnd = true;
  return result;
}

}  // namespace

int32_t NearestEdge(const complexM& P, const Tnodes& nodes, const AllSpolygon& model,
                    double& distance, double xScale, double depthScale, bool& nearEnd,
                    int32_t& body, int32_t& nodeA, int32_t& nodeB) {
  return NearestEdgeSearch(P, nodes, model, distance, xScale, depthScale, nearEnd, body, nodeA,
                           nodeB, false);
}

int32_t NearestExternalEdge(const complexM& P, const Tnodes& nodes, const AllSpolygon& model,
                            double& distance, double xScale, double depthScale, bool& nearEnd,
                            int32_t& body, int32_t& nodeA, int32_t& nodeB) {
  return NearestEdgeSearch(P, nodes, model, distance, xScale, depthScale, nearEnd, body, nodeA,
                           nodeB, true);
}

void SnapToEdge(complexM& P, const complexM& A, const complexM& B, double xScale,
                double depthScale) {
  // Keeps the coordinate along which the edge is longer on screen and works out the other, so that
  // the interpolation does not divide by a tiny span. From A (0,0) to B (10,2) at equal scales, P
  // (5,4) keeps x and moves to z = 1.
  if (std::fabs(A.x - B.x) * xScale > std::fabs(A.z - B.z) * depthScale)
    P.z = Supermath2d::LinearInterpolate(P.x, A.x, B.x, A.z, B.z);
  else
    P.x = Supermath2d::LinearInterpolate(P.z, A.z, B.z, A.x, B.x);
}

// The first polygon in body and polygon order wins. The frame is passed over, so a point that lies
// in none of the regions gives false with both numbers at -1.
bool FindPolygonAt(const AllSpolygon& model, int32_t& body, int32_t& polygon, const Tnodes& nodes,
                   double x, double depth) {
  body = -1;
  polygon = -1;
  const complexM P{x, depth};
  for (size_t b = 0; b < model.size(); ++b)
    for (size_t p = 0; p < model[b].size(); ++p) {
      if (b == 0 && p == 0) continue;
      if (PointInNodePolygon(P, model[b][p].Nodes, nodes)) {
        body = static_cast<int32_t>(b);
        polygon = static_cast<int32_t>(p);
        return true;
      }
    }
  return false;
}

bool PointInOtherBodies(const complexM& P, int32_t exceptBody, const AllSpolygon& model,
                        const Tnodes& nodes) {
  for (size_t b = 0; b < model.size(); ++b) {
    if (static_cast<int32_t>(b) == exceptBody) continue;
    for (const Polygon& polygon : model[b])
      if (PointInNodePolygon(P, polygon.Nodes, nodes)) return true;
  }
  return false;
}

bool SegmentCrossesBody(const complexM& A, const complexM& B, int32_t body, const Tnodes& nodes,
                        const AllSpolygon& model) {
  if (!ValidBody(model, body)) return false;
  // Edges with an internal node, such as those between sub-polygons, do not bound the body and are
  // left out. An invalid index counts as internal too.
  auto outline = [&](int32_t n) {
    return ValidNode(nodes, n) && nodes[static_cast<size_t>(n)].Kind < KindInternal;
  };
  const SPolygon& polys = model[static_cast<size_t>(body)];
  for (size_t p = 0; p < polys.size(); ++p) {
    // The frame bounds the model even where sub-polygons cover it on both sides and
    // its nodes count as internal.
    const bool frame = body == 0 && p == 0;
    if (ForEachEdgeOfList(polys[p].Nodes, WalkLength(model, static_cast<size_t>(body), p),
                          [&](int32_t a, int32_t b) {
                            return (frame || (outline(a) && outline(b))) &&
                                   SegmentsCross(A, B, Pt(nodes, a), Pt(nodes, b));
                          }))
      return true;
  }
  return false;
}

bool SegmentCrossesOtherBodies(const complexM& A, const complexM& B, int32_t exceptBody,
                               const Tnodes& nodes, const AllSpolygon& model) {
  for (size_t b = 0; b < model.size(); ++b) {
    if (static_cast<int32_t>(b) == exceptBody) continue;
    if (SegmentCrossesBody(A, B, static_cast<int32_t>(b), nodes, model)) return true;
  }
  return false;
}

bool NodeSegmentCrossesBody(int32_t a, int32_t b, int32_t body, const Tnodes& nodes,
                            const AllSpolygon& model) {
  if (!ValidBody(model, body)) return false;
  // Unlike SegmentCrossesBody this takes in edges with internal nodes. Edges that hold a or b
  // themselves are skipped, since the segment starts or ends there.
  return ForEachEdgeOfBody(model, static_cast<size_t>(body), [&](int32_t c, int32_t d) {
    if (c == a || c == b || d == a || d == b) return false;
    return NodeSegmentsCross(a, b, c, d, nodes);
  });
}

bool NodeSegmentCrossesPolygon(int32_t a, int32_t b, int32_t body, const Tnodes& nodes,
                               const AllSpolygon& model, int32_t polygon) {
  if (!ValidPolygon(model, body, polygon)) return false;
  const arofintM& list = model[static_cast<size_t>(body)][static_cast<size_t>(polygon)].Nodes;
  return ForEachEdgeOfList(list, list.size(), [&](int32_t c, int32_t d) {
    if (c == a || c == b || d == a || d == b) return false;
    return NodeSegmentsCross(a, b, c, d, nodes);
  });
}

// Probes each body with a single node, the first of its first polygon. That settles containment
// when the outlines do not cross; a partial overlap can leave both probes outside, so callers need
// an edge test as well.
bool BodiesContainEachOther(int32_t a, int32_t b, const AllSpolygon& model, const Tnodes& nodes) {
  if (a == b || !ValidBody(model, a) || !ValidBody(model, b)) return false;
  auto firstNodeInside = [&](int32_t inner, int32_t outer) {
    const SPolygon& in = model[static_cast<size_t>(inner)];
    if (in.empty() || in[0].Nodes.empty()) return false;
    const complexM P = Pt(nodes, in[0].Nodes[0]);
    for (const Polygon& polygon : model[static_cast<size_t>(outer)])
      if (PointInNodePolygon(P, polygon.Nodes, nodes)) return true;
    return false;
  };
  return firstNodeInside(a, b) || firstNodeInside(b, a);
}

bool SegmentCrossesDrawnOutline(const complexM& P, const arofcomplexM& outline) {
  const size_t count = outline.size();
  if (count < 2) return false;
  // P is the newest point and already the last of outline, so the new edge starts one point
  // earlier. With five points it runs from point 3 and is tested against the edges 0-1, 1-2 and
  // 2-3; the last of these shares point 3 and cannot count.
  const complexM& from = outline[count - 2];
  for (size_t k = 0; k + 3 <= count; ++k)
    if (SegmentsCross(from, P, outline[k], outline[k + 1])) return true;
  return false;
}

bool OutlineRunsBackOverItself(const arofintM& list, const Tnodes& nodes) {
  const size_t n = list.size();
  if (n < 3) return false;
  for (size_t i = 0; i < n; ++i) {
    const complexM a = Pt(nodes, list[i]), b = Pt(nodes, list[(i + 1) % n]);
    const complexM u{b.x - a.x, b.z - a.z};
    const double uu = Dot(u, u);
    // An edge without length has no direction to measure along, and uu divides below.
    if (!(uu > 0.0)) continue;
    // The ends of every other edge, along this edge's line (0 at a, 1 at b) and off it.
    for (size_t j = i + 1; j < n; ++j) {
      const complexM c = Pt(nodes, list[j]), d = Pt(nodes, list[(j + 1) % n]);
      const double offC = u.x * (c.z - a.z) - u.z * (c.x - a.x);
      const double offD = u.x * (d.z - a.z) - u.z * (d.x - a.x);
      const double scale = 1e-9 * uu;
      // offC and offD are distances from the line multiplied by the edge's length, so comparing
      // them with 1e-9 * uu allows a distance of one billionth of that length, whatever the
      // model's units.
      if (std::fabs(offC) > scale || std::fabs(offD) > scale) continue;
      const double tc = Dot({c.x - a.x, c.z - a.z}, u) / uu;
      const double td = Dot({d.x - a.x, d.z - a.z}, u) / uu;
      constexpr double margin = 1e-9;
      // The length common to both edges, as a share of this edge. From (0,0) to (4,0) and back to
      // (1,0), tc is 1 and td 0.25, which leaves 0.75 and a hit. Going on to (6,0) instead gives 1
      // and 1.5, whose common part is 0, so neighbours that merely meet do not count.
      if (std::min(std::max(tc, td), 1.0) - std::max(std::min(tc, td), 0.0) > margin) return true;
    }
  }
  return false;
}

// Returns -1 when nothing is overlapped, -2 when a polygon of the body leaves the frame, the
// body's own number when two of its polygons overlap, and otherwise the number of the other body.
// Body 0 and invalid numbers give -1.
int32_t OverlappedBody(int32_t body, const AllSpolygon& model, const Tnodes& nodes) {
  if (!ValidBody(model, body) || body == 0 || model[0].empty()) return -1;
  const SPolygon& own = model[static_cast<size_t>(body)];
  // Each polygon on its own against the frame, then two of them against each other.
  for (const Polygon& polygon : own)
    if (BodyOverlapsOrLeavesModel(1, AllSpolygon{SPolygon{model[0][0]}, SPolygon{polygon}}, nodes)) return -2;
  // Each polygon has passed the frame test alone, so a hit in this small model of frame and two
  // polygons means that the two overlap.
  for (size_t p = 0; p < own.size(); ++p)
    for (size_t q = p + 1; q < own.size(); ++q)
      if (BodyOverlapsOrLeavesModel(1, AllSpolygon{SPolygon{model[0][0]}, SPolygon{own[p]}, SPolygon{own[q]}}, nodes))
        return body;
  // An edge crossing an edge of another body, or a node of the body inside one.
  for (size_t other = 0; other < model.size(); ++other) {
    if (static_cast<int32_t>(other) == body) continue;
    for (const Polygon& polygon : own)
      for (size_t k = 0; k < polygon.Nodes.size(); ++k) {
        const int32_t a = polygon.Nodes[k], b = polygon.Nodes[(k + 1) % polygon.Nodes.size()];
        // The frame itself is no body: for the ground body only its regions count.
        for (size_t p = other == 0 ? 1 : 0; p < model[other].size(); ++p) {
          const arofintM& list = model[other][p].Nodes;
          // A node that the other polygon lists itself is shared, not inside, and is left out of
          // the containment test.
          if (NodeSegmentCrossesPolygon(a, b, static_cast<int32_t>(other), nodes, model, static_cast<int32_t>(p)) ||
              (std::find(list.begin(), list.end(), a) == list.end() && PointInNodePolygon(Pt(nodes, a), list, nodes)))
            return static_cast<int32_t>(other);
        }
      }
  }
  AllSpolygon pair{SPolygon{model[0][0]}, own};
  for (size_t other = 0; other < model.size(); ++other) {
    if (static_cast<int32_t>(other) == body) continue;
    // A copy, because the frame is taken out of it; for body 0 the regions remain, and nothing
    // when it has none. model[0] is known to hold the frame from the test at the top.
    SPolygon regions = model[other];
    if (other == 0) regions.erase(regions.begin());
    if (regions.empty()) continue;
    // Drops the body compared in the previous round, so pair holds the frame, the body and one
    // opponent. The body's own polygons have passed already, which lets a hit below be put down to
    // other.
    pair.resize(2);
    pair.push_back(std::move(regions));
    if (BodyOverlapsOrLeavesModel(1, pair, nodes)) return static_cast<int32_t>(other);
  }
  // A body wholly inside another one, met by no probe of the outlines.
  for (size_t other = 1; other < model.size(); ++other)
    if (static_cast<int32_t>(other) != body && BodiesContainEachOther(body, static_cast<int32_t>(other), model, nodes))
      return static_cast<int32_t>(other);
  return -1;
}

// Tests one point each way: the outline's first point against the polygons, then each polygon's
// first node against the outline. Crossing edges are not looked for, so AddPolygon follows it with
// BodyFault.
bool OutlineConflicts(const arofcomplexM& outline, const AllSpolygon& model, const Tnodes& nodes) {
  if (outline.empty()) return false;
  for (size_t b = 0; b < model.size(); ++b)
    for (size_t p = 0; p < model[b].size(); ++p) {
      if (b == 0 && p == 0) continue;
      if (PointInNodePolygon(outline[0], model[b][p].Nodes, nodes)) return true;
    }
  for (size_t b = 0; b < model.size(); ++b)
    for (size_t p = 0; p < model[b].size(); ++p) {
      if (b == 0 && p == 0) continue;
      const arofintM& list = model[b][p].Nodes;
      if (!list.empty() && PointInPolygon(Pt(nodes, list[0]), outline)) return true;
    }
  return false;
}

namespace internal {

namespace {

struct Outline {
  size_t body = 0;
  arofcomplexM points;
  // The box starts inside out, so the first point sets all four limits, and an outline without
  // points meets no other box.
  double minX = 1e300, maxX = -1e300, minZ = 1e300, maxZ = -1e300;
};

std::vector<Outline> OutlinesOtherThanFrame(const AllSpolygon& model, const Tnodes& nodes) {
  std::vector<Outline> outlines;
  for (size_t b = 0; b < model.size(); ++b)
    for (size_t p = 0; p < model[b].size(); ++p) {
      if (b == 0 && p == 0) continue;
      Outline o;
      o.body = b;
      o.points = Positions(model[b][p].Nodes, nodes);
      for (const complexM& q : o.points) {
        o.minX = std::min(o.minX, q.x);
        o.maxX = std::max(o.maxX, q.x);
        o.minZ = std::min(o.minZ, q.z);
        o.maxZ = std::max(o.maxZ, q.z);
      }
      outlines.push_back(std::move(o));
    }
  return outlines;
}

bool BoxesMeet(const Outline& a, const Outline& b) {
  return a.minX <= b.maxX && b.minX <= a.maxX && a.minZ <= b.maxZ && b.minZ <= a.maxZ;
}

// Calls f with a probe just inside the outline beside every piece of its edges between
// the nodes lying on them, until f returns true. Once no edges cross, two overlapping
// polygons share a stretch of the boundary of their common part, and that stretch runs
// along such pieces; a piece that two polygons share from opposite sides puts the probe
// on one side only. Likewise a polygon reaching out of the frame has such a piece outside.
template <typename F>
bool AnyProbe(const Outline& of, const Tnodes& nodes, double extent, F&& f) {
  // For a model 100 units across, onEdge is 1e-9 and offset 1e-6.
  const double onEdge = 1e-11 * extent;  // rounding of nodes snapped onto an edge
  const double offset = 1e-8 * extent;   // far above rounding, far below any edit tolerance
  const size_t count = of.points.size();
  for (size_t k = 0; k < count; ++k) {
    const complexM a = of.points[k], b = of.points[(k + 1) % count];
    const double dx = b.x - a.x, dz = b.z - a.z, length = std::hypot(dx, dz);
    if (!(length > 2.0 * offset)) continue;
    arofdoubleM cuts{0.0, 1.0};
    // Nodes of the whole table lying on this edge cut it into pieces, because another polygon may
    // begin or end beside it there. On an edge from 0 to 10 with a node at 4 the cuts are 0, 0.4
    // and 1, and the probes stand at 0.2 and 0.7. Nodes come in table order, hence the sort
    // afterwards.
    for (const Tnode& n : nodes) {
      const double px = n.X - a.x, pz = n.Depth - a.z;
      const double along = (px * dx + pz * dz) / (length * length);
      if (along > 0.0 && along < 1.0 && std::fabs(px * dz - pz * dx) <= onEdge * length)
        cuts.push_back(along);
    }
    std::sort(cuts.begin(), cuts.end());
    for (size_t c = 0; c + 1 < cuts.size(); ++c) {
      // Two nodes at one place leave a piece of no length, and beside a very short piece the probe
      // would stand too near its ends to speak for it.
      if ((cuts[c + 1] - cuts[c]) * length <= 2.0 * offset) continue;
      const double t = 0.5 * (cuts[c] + cuts[c + 1]);
      // The polygons the edits keep have their interior left of each edge over (x, depth).
      if (f(complexM{a.x + t * dx - offset * dz / length, a.z + t * dz + offset * dx / length}))
        return true;
    }
  }
  return false;
}

}  // namespace

bool BodyOverlapsOrLeavesModel(int32_t body, const AllSpolygon& model, const Tnodes& nodes) {
  if (!ValidBody(model, body) || model[0].empty()) return false;
  const arofintM& frameList = model[0][0].Nodes;
  // The frame is measured by the first run of its list alone; entries after that run do not take
  // part.
  const arofintM run(frameList.begin(),
                     frameList.begin() + std::min<std::ptrdiff_t>(FrameFirstRunLength(model),
                                                                  std::ssize(frameList)));
  const arofcomplexM frame = Positions(run, nodes);
  double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
  for (const complexM& q : frame) {
    left = std::min(left, q.x);
    right = std::max(right, q.x);
    top = std::min(top, q.z);
    bottom = std::max(bottom, q.z);
  }
  const double extent = std::max(right - left, bottom - top);
  // A frame without size gives no scale for the probe offsets, so no conflict is reported.
  if (!(extent > 0.0)) return false;
  const std::vector<Outline> outlines = OutlinesOtherThanFrame(model, nodes);
  for (size_t i = 0; i < outlines.size(); ++i) {
    if (outlines[i].body != static_cast<size_t>(body)) continue;
    if (AnyProbe(outlines[i], nodes, extent,
                 [&](const complexM& probe) { return !PointInPolygon(probe, frame); }))
      return true;
    // The other polygons of the same body are compared as well, since they may share edges but not
    // area.
    for (size_t j = 0; j < outlines.size(); ++j) {
      if (i == j || !BoxesMeet(outlines[i], outlines[j])) continue;
      auto inside = [](const Outline& other) {
        return [&other](const complexM& probe) { return PointInPolygon(probe, other.points); };
      };
      // Both directions are needed. When a small polygon lies inside a large one, the probes
      // beside the large one's edges miss the small one, while those of the small one fall inside
      // the large one.
      if (AnyProbe(outlines[i], nodes, extent, inside(outlines[j])) ||
          AnyProbe(outlines[j], nodes, extent, inside(outlines[i])))
        return true;
    }
  }
  return false;
}

}  // namespace internal

}  // namespace Polygons

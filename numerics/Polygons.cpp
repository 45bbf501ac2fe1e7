// The polygon model: property values, deep copies, border bookkeeping, node kinds,
// splitting of disconnected bodies, and the start model, refit and relief routines.
#include "numerics/Polygons.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cmath>

#include "numerics/Polygons_Internal.h"
#include "platform/rtl/SysUtils.h"

using namespace Polygons::internal;

// ---------------------------------------------------------------------------------
// Property values

namespace {

// A property's text as the model files hold it.
bool ReadNumberText(const std::string& text, double& value) {
  return SysUtils::TryTextToFloat(text, value, SysUtils::TNumberText::ntFile);
}

// Halves go to the even neighbour in the default rounding mode, so 2.5 gives 2 and 3.5 gives 4.
// The limits are tested before the cast, because converting a double outside the int32_t range is
// undefined; such values, infinities included, end at INT32_MIN or INT32_MAX, and NaN gives 0.
int32_t ClampToInt(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(v);
  if (r <= -2147483648.0) return INT32_MIN;
  if (r >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(r);
}

}  // namespace

int32_t PropValue::AsInt() const {
  switch (GetType()) {
    case Type::Int: return std::get<int32_t>(v_);
    case Type::Real: return ClampToInt(std::get<double>(v_));
    case Type::Text: {
      double v = 0.0;
      return ReadNumberText(std::get<std::string>(v_), v) ? ClampToInt(v) : 0;
    }
    case Type::Empty: break;
  }
  return 0;
}

// An empty value and unreadable text both come back as 0.0, so a caller that must tell them from a
// true zero has to look at GetType() first.
double PropValue::AsDouble() const {
  switch (GetType()) {
    case Type::Int: return std::get<int32_t>(v_);
    case Type::Real: return std::get<double>(v_);
    case Type::Text: {
      double v = 0.0;
      return ReadNumberText(std::get<std::string>(v_), v) ? v : 0.0;
    }
    case Type::Empty: break;
  }
  return 0.0;
}

// Whole reals are written without a decimal point, so a Real 10.0 and an Int 10 give the same text
// "10" and the type is not recoverable from it.
std::string PropValue::AsString() const {
  switch (GetType()) {
    case Type::Int: return std::to_string(std::get<int32_t>(v_));
    case Type::Real: {
      const double v = std::get<double>(v_);
      // The bound of 1e15 keeps the cast to int64_t far inside its range. Infinities and NaN fail
      // the first test and go to to_chars, which has a spelling for them.
      if (std::isfinite(v) && v == std::nearbyint(v) && std::fabs(v) < 1e15)
        return std::to_string(static_cast<int64_t>(v));
      std::array<char, 64> buf{};
      // to_chars ignores the locale, so the decimal sign is a point everywhere. Fifteen digits
      // hide binary noise (0.1 + 0.2 is written "0.3"), at the price that the text does not
      // restore the last bits of some values.
      const auto [ptr, ec] =
          std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general, 15);
      return ec == std::errc() ? std::string(buf.data(), ptr) : std::string();
    }
    case Type::Text: return std::get<std::string>(v_);
    case Type::Empty: break;
  }
  return std::string();
}

namespace Polygons {

// Has to stay above g_defaultsReady: objects of one source file are initialised in the order of
// their definitions, and that initialiser writes into this one.
PolygonProps DefaultBodyProperties;

void ResetDefaultBodyProperties() {
  PolygonProps& p = DefaultBodyProperties;
  p[PropShapeId] = int32_t{-1};
  p[PropBrush] = "536870912#1";                     // default colour, clear style
  p[PropPen] = "8421504&0&0&1&0&4&1";               // grey, round ends, solid, copy, width 1
  p[PropGradient] = "50$0$0$65535$16711680$0$255$0";  // red-yellow-blue, invisible
  p[PropColor] = int32_t{12632256};
  p[5] = "*";
  p[6] = "*";
  p[PropUserText] = " ";
  p[PropLabelMode] = int32_t{0};
  p[9] = "*";
  p[PropResistivity] = 10.0;
  p[PropPolarizability] = 0.0;
  p[PropDensity] = 0.0;
  p[PropSusceptibility] = 0.0;
  // Runs up to PolygonPropCount, so a property added at the end of the list starts as "*" without
  // a line of its own here.
  for (int i = 14; i < PolygonPropCount; ++i) p[static_cast<size_t>(i)] = "*";
}

namespace {
// The built-in defaults are in place before any caller runs.
const bool g_defaultsReady = (ResetDefaultBodyProperties(), true);
}  // namespace

// ---------------------------------------------------------------------------------
// Copies

Tnode CopyNodeFields(const Tnode& source) {
  // Fields are copied by name: one that is not listed here keeps its default in the copy, and so
  // would be lost by CopyNodes and for the nodes RefitModel carries over.
  Tnode n;
  n.X = source.X;
  n.Depth = source.Depth;
  n.Fixed = source.Fixed;
  n.Kind = source.Kind;
  n.Border = source.Border;
  return n;
}

// The order is kept, so node numbers in polygon lists mean the same nodes in the copy.
Tnodes CopyNodes(const Tnodes& nodes) {
  Tnodes copy;
  copy.reserve(nodes.size());
  for (const Tnode& n : nodes) copy.push_back(CopyNodeFields(n));
  return copy;
}

Polygon CopyPolygon(const Polygon& polygon) { return polygon; }

SPolygon CopySPolygon(const SPolygon& body) { return body; }

// Polygons refer to nodes by number, so a copied model still needs the node table it was made
// with, or a copy of that from CopyNodes.
AllSpolygon CopyAllSpolygon(const AllSpolygon& model) { return model; }

// ---------------------------------------------------------------------------------
// Bounds and border codes

void InteriorExtent(const Tnodes& nodes, double& minX, double& maxX, double& maxDepth) {
  // Without a single interior node these start values come back unchanged, leaving minX above
  // maxX; a caller can recognise the empty case by that.
  minX = 1e30;
  maxX = -1e30;
  maxDepth = -1e30;
  for (const Tnode& n : nodes) {
    if (n.Border != BorderNone) continue;
    minX = std::min(minX, n.X);
    maxX = std::max(maxX, n.X);
    maxDepth = std::max(maxDepth, n.Depth);
  }
}

// A node moves only in the coordinate its border fixes: one on the left side takes the new X and
// keeps its depth, one on the bottom keeps its X. Ground and interior nodes stay where they are,
// and so do the depths of the two upper corners, which carry the codes of the sides.
void MoveBorderNodes(Tnodes& nodes, double bottom, double /*top*/, double right, double left) {
  for (Tnode& n : nodes) {
    switch (n.Border) {
      case BorderLeft: n.X = left; break;
      case BorderBottomLeft:
        n.X = left;
        n.Depth = bottom;
        break;
      case BorderBottom: n.Depth = bottom; break;
      case BorderBottomRight:
        n.Depth = bottom;
        n.X = right;
        break;
      case BorderRight: n.X = right; break;
      default: break;
    }
  }
}

// Works from position alone and ignores the code stored in the node. The order of the tests
// decides: corners of the bottom come before sides, and sides before the ground, so the upper
// corners count as left and right and not as surface.
int32_t BorderCodeOf(int32_t node, const AllSpolygon& model, const Tnodes& nodes, double bottom,
                     double /*top*/, double right, double left) {
  if (!ValidNode(nodes, node)) return BorderNone;
  constexpr double tol = 1e-5;
  const complexM p = Pt(nodes, node);
  const double dl = std::fabs(p.x - left);
  const double dr = std::fabs(p.x - right);
  const double db = std::fabs(p.z - bottom);
  if (dl < tol && db < tol) return BorderBottomLeft;
  if (dl < tol && db > tol) return BorderLeft;
  if (dr < tol && db < tol) return BorderBottomRight;
  if (dr < tol && db > tol) return BorderRight;
  if (dl > tol && dr > tol && db < tol) return BorderBottom;
  // Frame nodes on the sides and the bottom have been answered above, so a match with a frame node
  // here means the ground. Lying on the line between two ground nodes is not enough; the point
  // must coincide with one of them.
  if (!model.empty() && !model[0].empty()) {
    for (int32_t f : model[0][0].Nodes) {
      if (!ValidNode(nodes, f)) continue;
      if (PointDistance(p, Pt(nodes, f)) < tol) return BorderSurface;
    }
  }
  return BorderNone;
}

// The frame built by BuildStartModel goes round once and then back: with five nodes its list is 0
// 1 2 3 4 0 4 3 2 1. The second 0 ends the first run, here of length 5. A list that never repeats
// its first node counts whole.
int32_t FrameFirstRunLength(const AllSpolygon& model) {
  if (model.empty() || model[0].empty()) return 0;
  const arofintM& frame = model[0][0].Nodes;
  if (frame.empty()) return 0;
  for (size_t k = 1; k < frame.size(); ++k)
    if (frame[k] == frame[0]) return static_cast<int32_t>(k);
  return static_cast<int32_t>(frame.size());
}

// ---------------------------------------------------------------------------------
// Node kinds and connected bodies

int32_t NodeKind(int32_t node, int32_t body, const AllSpolygon& model, const Tnodes& /*nodes*/) {
  if (!ValidBody(model, body)) return KindInternal;
  struct Edge {
    int32_t a, b;
    bool shared;
  };
  // Collects the edges that meet at the node, each once; a second polygon using the same edge, in
  // either direction, marks it as shared instead of adding it.
  std::vector<Edge> edges;
  ForEachEdgeOfBody(model, static_cast<size_t>(body), [&](int32_t a, int32_t b) {
    if (a != node && b != node) return false;
    for (Edge& e : edges) {
      if ((e.a == a && e.b == b) || (e.a == b && e.b == a)) {
        e.shared = true;
        return false;
      }
    }
    edges.push_back({a, b, false});
    return false;
  });
  // A node with shared edges alone has polygons all round it. The test also holds for an empty
  // list, so a node that this body does not use comes out as internal.
  if (std::all_of(edges.begin(), edges.end(), [](const Edge& e) { return e.shared; }))
    return KindInternal;
  // With an unshared edge left, the number of uses decides. For two triangles joined along one
  // edge, the ends of that edge occur twice and are junctions, and the two outer tips occur once
  // and are outline. Counting beyond the walk length would make junctions of the frame's nodes,
  // since its full list names each of them twice.
  int32_t occurrences = 0;
  const SPolygon& polys = model[static_cast<size_t>(body)];
  for (size_t p = 0; p < polys.size(); ++p) {
    const size_t length = std::min(WalkLength(model, static_cast<size_t>(body), p),
                                   polys[p].Nodes.size());
    occurrences += static_cast<int32_t>(
        std::count(polys[p].Nodes.begin(), polys[p].Nodes.begin() + static_cast<std::ptrdiff_t>(length),
                   node));
  }
  return occurrences > 1 ? KindJunction : KindOutline;
}

// One common node is enough, a common edge is not needed; SplitDisconnectedBody therefore keeps
// polygons that touch at a single point in one body.
bool PolygonsShareNode(int32_t a, int32_t b, int32_t body, const AllSpolygon& model) {
  if (a == b) return true;
  if (!ValidPolygon(model, body, a) || !ValidPolygon(model, body, b)) return false;
  const arofintM& la = model[static_cast<size_t>(body)][static_cast<size_t>(a)].Nodes;
  const arofintM& lb = model[static_cast<size_t>(body)][static_cast<size_t>(b)].Nodes;
  for (int32_t n : la)
    if (std::find(lb.begin(), lb.end(), n) != lb.end()) return true;
  return false;
}

namespace internal {

// Kind is one field per node, so a node used by several bodies keeps the result of the body
// classified last. NodeKind reads the polygon lists and not the stored kinds, so the order of
// nodes within a body makes no difference.
void ReclassifyBody(int32_t body, const AllSpolygon& model, Tnodes& nodes) {
  if (!ValidBody(model, body)) return;
  for (const Polygon& polygon : model[static_cast<size_t>(body)])
    for (int32_t n : polygon.Nodes)
      if (ValidNode(nodes, n)) nodes[static_cast<size_t>(n)].Kind = NodeKind(n, body, model, nodes);
}

// Depth grows downward, so the bottom is the largest z and the ground the smallest. The bounding
// box is tested first, then the depth of the ground at the point's own x. A model without a frame
// has no outside.
bool OutsideModel(const AllSpolygon& model, const Tnodes& nodes, const complexM& p) {
  if (model.empty() || model[0].empty() || model[0][0].Nodes.empty()) return false;
  constexpr double tol = 1e-5;
  const arofintM& frame = model[0][0].Nodes;
  double left = 1e300, right = -1e300, bottom = -1e300, top = 1e300;
  for (int32_t n : frame) {
    const complexM q = Pt(nodes, n);
    if (std::isnan(q.x)) continue;
    left = std::min(left, q.x);
    right = std::max(right, q.x);
    bottom = std::max(bottom, q.z);
    top = std::min(top, q.z);
  }
  // Written as a negated "inside" test so that a point with a NaN coordinate, for which every
  // comparison fails, counts as outside; the ground test at the end does the same.
  if (!(p.x >= left - tol && p.x <= right + tol && p.z <= bottom + tol)) return true;

  const size_t run = static_cast<size_t>(FrameFirstRunLength(model));
  // Node 3 is the right end of the ground and node 0 the left end, as BuildStartModel numbers
  // them. From node 3 to the end of the first run the frame follows the ground from right to left.
  const auto corner = std::find(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(run), 3);
  double ground = top;
  if (corner != frame.begin() + static_cast<std::ptrdiff_t>(run)) {
    arofcomplexM surface;
    for (auto it = corner; it != frame.begin() + static_cast<std::ptrdiff_t>(run); ++it)
      surface.push_back(Pt(nodes, *it));
    // Node 0 opens the run instead of closing it, so the left end of the ground has to be added by
    // hand.
    surface.push_back(Pt(nodes, 0));
    std::stable_sort(surface.begin(), surface.end(),
                     [](const complexM& a, const complexM& b) { return a.x < b.x; });
    ground = Supermath2d::InterpolateComplex(surface, p.x);
  }
  return !(p.z >= ground - tol);
}

}  // namespace internal

void SplitDisconnectedBody(int32_t body, AllSpolygon& model, Tnodes& nodes) {
  if (!ValidBody(model, body)) return;
  SPolygon& polys = model[static_cast<size_t>(body)];
  const int32_t count = static_cast<int32_t>(polys.size());
  // Gives each polygon a group number by flood fill: starting from an ungrouped polygon,
  // everything reachable through common nodes joins it. If polygons 0 and 2 share a node and 1
  // stands alone, the groups are 0, 1, 0.
  std::vector<int32_t> group(static_cast<size_t>(count), -1);
  int32_t groups = 0;
  for (int32_t start = 0; start < count; ++start) {
    if (group[static_cast<size_t>(start)] >= 0) continue;
    std::vector<int32_t> stack{start};
    group[static_cast<size_t>(start)] = groups;
    while (!stack.empty()) {
      const int32_t p = stack.back();
      stack.pop_back();
      for (int32_t q = 0; q < count; ++q) {
        if (group[static_cast<size_t>(q)] >= 0 || !PolygonsShareNode(p, q, body, model)) continue;
        group[static_cast<size_t>(q)] = groups;
        stack.push_back(q);
      }
    }
    ++groups;
  }

  std::vector<int32_t> touched{body};
  if (groups > 1) {
    // All polygons are moved out before the model grows, because push_back may reallocate it and
    // leave the reference polys dangling. Group 0, which holds polygon 0, stays under the old body
    // number and the others go to the end, so no other body changes its number.
    std::vector<SPolygon> split(static_cast<size_t>(groups));
    for (int32_t p = 0; p < count; ++p)
      split[static_cast<size_t>(group[static_cast<size_t>(p)])].push_back(
          std::move(polys[static_cast<size_t>(p)]));
    model[static_cast<size_t>(body)] = std::move(split[0]);
    for (int32_t g = 1; g < groups; ++g) {
      model.push_back(std::move(split[static_cast<size_t>(g)]));
      touched.push_back(static_cast<int32_t>(model.size()) - 1);
    }
  }
  for (int32_t b : touched) {
    for (const Polygon& polygon : model[static_cast<size_t>(b)]) {
      for (int32_t n : polygon.Nodes) {
        if (!ValidNode(nodes, n)) continue;
        Tnode& node = nodes[static_cast<size_t>(n)];
        node.Kind = NodeKind(n, b, model, nodes);
        // Border codes belong to body 0. A piece split off from it shares no node with the group
        // that holds the frame, so clearing the piece's codes leaves those of the frame alone.
        if (b != 0) node.Border = BorderNone;
      }
    }
  }
}

// ---------------------------------------------------------------------------------
// Positions in node lists

int32_t NextPosition(int32_t position, const arofintM& list, int32_t& node) {
  if (list.empty()) {
    node = -1;
    return -1;
  }
  // The list is treated as a ring: after the last entry comes the first. A position outside the
  // list, such as -1, also leads to entry 0.
  int32_t next = position + 1;
  if (next < 0 || static_cast<size_t>(next) >= list.size()) next = 0;
  node = list[static_cast<size_t>(next)];
  return next;
}

int32_t PrevPosition(int32_t position, const arofintM& list, int32_t& node) {
  if (list.empty()) {
    node = -1;
    return -1;
  }
  // Entry 0 is preceded by the last one, and a position outside the list leads there too.
  int32_t prev = position - 1;
  if (prev < 0 || static_cast<size_t>(prev) >= list.size())
    prev = static_cast<int32_t>(list.size()) - 1;
  node = list[static_cast<size_t>(prev)];
  return prev;
}

bool PositionOf(int32_t node, const arofintM& list, int32_t& position) {
  // Reports the first occurrence; for a node of the frame, which is listed twice, that is the one
  // in the first run.
  const auto it = std::find(list.begin(), list.end(), node);
  if (it == list.end()) {
    position = -1;
    return false;
  }
  position = static_cast<int32_t>(it - list.begin());
  return true;
}

// ---------------------------------------------------------------------------------
// Start model

int32_t BuildStartModel(Tnodes& nodes, SPolygon& body, const arofcomplexM& relief, double left,
                        double right, double top, double bottom, bool reliefOn) {
  // Relief support: the points inside the range and the nearest one beyond each bound.
  arofdoubleM xs, zs;
  // Needs the relief in increasing x. With points at 0, 10, 20, 30 and 40 and bounds 15 and 25,
  // those at 10, 20 and 30 stay, so the ground can be interpolated right up to both bounds.
  if (reliefOn) {
    const size_t m = relief.size();
    for (size_t i = 0; i < m; ++i) {
      const bool rightOk = i + 1 == m || relief[i + 1].x > left;
      const bool leftOk = i == 0 || relief[i - 1].x < right;
      if (rightOk && leftOk) {
        xs.push_back(relief[i].x);
        zs.push_back(relief[i].z);
      }
    }
    if (xs.empty()) reliefOn = false;
  }
  auto surface = [&](double x) { return reliefOn ? Supermath2d::InterpolateTable(xs, zs, x) : top; };

  Tnodes result;
  auto add = [&](double x, double depth, int32_t border) {
    Tnode n;
    n.X = x;
    n.Depth = depth;
    n.Border = border;
    result.push_back(n);
  };
  // The order of these four calls fixes the numbers 0 to 3 of the corners, left ground, bottom
  // left, bottom right and right ground, on which the searches for node 3 and node 0 elsewhere
  // rely.
  add(left, surface(left), BorderLeft);
  add(left, bottom, BorderBottomLeft);
  add(right, bottom, BorderBottomRight);
  add(right, surface(right), BorderRight);
  if (reliefOn) {
    // Goes from right to left, since the frame returns from node 3 to node 0 along the ground.
    // Points exactly on a bound are left out: the corner nodes already stand there.
    for (size_t i = xs.size(); i-- > 0;)
      if (xs[i] > left && xs[i] < right) add(xs[i], surface(xs[i]), BorderSurface);
  }

  const int32_t n = static_cast<int32_t>(result.size());
  Polygon frame;
  for (int32_t k = 0; k < n; ++k) frame.Nodes.push_back(k);
  frame.Nodes.push_back(0);
  for (int32_t k = n - 1; k >= 1; --k) frame.Nodes.push_back(k);
  frame.Props[PropShapeId] = int32_t{-1};

  // Both the node table and the body are replaced, so numbers held from an earlier table no longer
  // apply.
  nodes = std::move(result);
  body.clear();
  body.push_back(std::move(frame));
  return n;
}

// ---------------------------------------------------------------------------------
// Refit to new bounds under a relief

void RefitModel(const arofcomplexM& relief, bool reliefOn, AllSpolygon& model, Tnodes& nodes,
                double oldBottom, double oldTop, double oldRight, double oldLeft,
                double newBottom, double newTop, double newRight, double newLeft) {
  if (!reliefOn || model.empty() || model[0].empty()) return;
  Tnodes oldStartNodes, newStartNodes;
  SPolygon oldStart, newStart;
  const int32_t nOld = BuildStartModel(oldStartNodes, oldStart, relief, oldLeft, oldRight, oldTop,
                                       oldBottom, reliefOn);
  const int32_t nNew = BuildStartModel(newStartNodes, newStart, relief, newLeft, newRight, newTop,
                                       newBottom, reliefOn);
  // M is the highest number in the old start model, and d is how far later nodes move when the new
  // one has more or fewer ground points. With 7 old and 9 new start nodes, M is 6, d is 2 and node
  // 7 becomes node 9.
  const int32_t M = *std::max_element(oldStart[0].Nodes.begin(), oldStart[0].Nodes.end());
  const int32_t d = nNew - nOld;
  // A table that no longer starts with the old start model cannot be refitted.
  if (static_cast<int32_t>(nodes.size()) < nOld) return;

  const arofintM current = model[0][0].Nodes;
  arofintM F = newStart[0].Nodes;

  // The new node table: the new start model, then the nodes added since the last rebuild.
  Tnodes newNodes = newStartNodes;
  for (size_t k = static_cast<size_t>(nOld); k < nodes.size(); ++k)
    newNodes.push_back(CopyNodeFields(nodes[k]));

  auto renumber = [&](int32_t k) { return k > M ? k + d : k; };
  auto border = [&](int32_t k) {
    return ValidNode(nodes, k) ? nodes[static_cast<size_t>(k)].Border : BorderNone;
  };

  // Side nodes: keep their place after the entry that precedes them.
  int32_t pos3 = -1;
  for (size_t k = 1; k < current.size(); ++k)
    if (current[k] == 3) {
      pos3 = static_cast<int32_t>(k);
      break;
    }
  // Position pos3 ends the way down the left side, along the bottom and up the right side. Going
  // in list order matters: for 0, 7, 8, 1 node 7 is placed after 0 first, so that 8 then finds its
  // predecessor in F.
  for (int32_t k = 1; k <= pos3; ++k) {
    const int32_t node = current[static_cast<size_t>(k)];
    if (node <= M || border(node) == BorderSurface) continue;
    const int32_t before = renumber(current[static_cast<size_t>(k) - 1]);
    const auto it = std::find(F.begin(), F.end(), before);
    if (it != F.end()) F.insert(it + 1, node + d);
  }

  // Surface nodes: between the two entries of the new surface run that bracket their x.
  const size_t firstRun = static_cast<size_t>(FrameFirstRunLength(model));
  for (size_t k = 0; k < firstRun && k < current.size(); ++k) {
    const int32_t node = current[k];
    if (node <= M || border(node) != BorderSurface) continue;
    const int32_t renumbered = node + d;
    const double x = Pt(newNodes, renumbered).x;
    // The run length is measured afresh for each node, because every insertion makes the run
    // longer.
    size_t runLength = 0;
    for (size_t j = 1; j < F.size(); ++j)
      if (F[j] == F[0]) {
        runLength = j;
        break;
      }
    if (runLength == 0) runLength = F.size();
    const auto start = std::find(F.begin(), F.begin() + static_cast<std::ptrdiff_t>(runLength), 3);
    for (size_t j = static_cast<size_t>(start - F.begin()); j < runLength; ++j) {
      // The last entry of the run is followed by node 0 at index 0, which closes the ground on the
      // left.
      const size_t next = j + 1 < runLength ? j + 1 : 0;
      // The ground runs in decreasing x: a node at 80 goes between entries at 100 and 60.
      if (Pt(newNodes, F[j]).x > x && Pt(newNodes, F[next]).x < x) {
        F.insert(F.begin() + static_cast<std::ptrdiff_t>(j) + 1, renumbered);
        break;
      }
    }
  }

  model[0][0].Nodes = std::move(F);
  for (size_t b = 0; b < model.size(); ++b)
    for (size_t p = 0; p < model[b].size(); ++p) {
      // The frame was assembled with new numbers already; renumbering it again would shift its
      // added nodes twice.
      if (b == 0 && p == 0) continue;
      for (int32_t& k : model[b][p].Nodes) k = renumber(k);
    }
  // Has to come before the relief update below, which looks up the renumbered lists in this table.
  nodes = std::move(newNodes);

  for (size_t p = 1; p < model[0].size(); ++p) {
    for (int32_t k : model[0][p].Nodes) {
      if (ValidNode(nodes, k) && nodes[static_cast<size_t>(k)].Border == BorderSurface) {
        UpdateReliefPolygons(k, reliefOn, model, nodes);
        // One ground node per polygon is enough to start its update. The break is also needed
        // because the call may replace the very list this loop is walking through.
        break;
      }
    }
  }
  ReclassifyBody(0, model, nodes);
}

// ---------------------------------------------------------------------------------
// Relief polygons

void UpdateReliefPolygons(int32_t node, bool reliefOn, AllSpolygon& model, Tnodes& nodes) {
  if (!reliefOn || !ValidNode(nodes, node) ||
      nodes[static_cast<size_t>(node)].Border != BorderSurface)
    return;
  if (model.empty() || model[0].empty()) return;
  arofintM& frame = model[0][0].Nodes;
  const size_t runLength = static_cast<size_t>(FrameFirstRunLength(model));
  const auto start = std::find(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(runLength), 3);
  const size_t pos3 = static_cast<size_t>(start - frame.begin());
  if (pos3 >= runLength) return;

  // The surface from node 0 to node 3, as the frame stood before this update.
  arofintM surfaceList(frame.begin() + static_cast<std::ptrdiff_t>(pos3),
                       frame.begin() + static_cast<std::ptrdiff_t>(runLength));
  // Adding node 0 and reversing turns the right-to-left run into one from the left end to the
  // right end, the order in which ground nodes are later put into the polygons.
  surfaceList.push_back(0);
  std::reverse(surfaceList.begin(), surfaceList.end());
  auto onSurface = [&](int32_t k) {
    return std::find(surfaceList.begin(), surfaceList.end(), k) != surfaceList.end();
  };

  // Keep the frame's surface run in decreasing x.
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (size_t k = pos3; k + 1 < runLength; ++k) {
      // Equal x are not exchanged, otherwise two such nodes would swap for ever and the loop would
      // not end.
      if (Pt(nodes, frame[k]).x < Pt(nodes, frame[k + 1]).x) {
        std::swap(frame[k], frame[k + 1]);
        exchanged = true;
      }
    }
  }

  for (size_t p = 1; p < model[0].size(); ++p) {
    arofintM& list = model[0][p].Nodes;
    int32_t pos = -1;
    if (!PositionOf(node, list, pos)) continue;
    int32_t neighbour = -1;
    NextPosition(pos, list, neighbour);
    // A polygon that merely touches the ground at this node has neither neighbour on it and is
    // left as it is.
    const bool forward = onSurface(neighbour);
    PrevPosition(pos, list, neighbour);
    const bool backward = onSurface(neighbour);
    if (!forward && !backward) continue;

    int32_t q = pos;
    // Follows the polygon along the ground to the last node still on it. The bound on the steps
    // ends the walk for a polygon whose nodes all lie on the ground.
    for (size_t steps = 0; steps + 1 < list.size(); ++steps) {
      int32_t nextNode = -1;
      const int32_t nextPos =
          backward ? PrevPosition(q, list, nextNode) : NextPosition(q, list, nextNode);
      if (!onSurface(nextNode)) break;
      q = nextPos;
    }
    int32_t from = pos;
    // Afterwards the stretch on the ground runs from `from` to `q` in list order, whichever way
    // the walk went.
    if (backward) std::swap(from, q);
    if (from == q) continue;

    arofintM rebuilt;
    const int32_t length = static_cast<int32_t>(list.size());
    // Copies the part of the ring away from the ground, both ends included. In a list A B C D E
    // with the ground stretch B to D this gives D E A B; the ground nodes between them then follow
    // B.
    for (int32_t k = q;; k = (k + 1) % length) {
      rebuilt.push_back(list[static_cast<size_t>(k)]);
      if (k == from) break;
    }
    const double x1 = Pt(nodes, list[static_cast<size_t>(from)]).x;
    const double x2 = Pt(nodes, list[static_cast<size_t>(q)]).x;
    const double lo = std::min(x1, x2), hi = std::max(x1, x2);
    for (int32_t k : surfaceList) {
      const double x = Pt(nodes, k).x;
      // The strict bounds leave out the two ends, which the copied part already holds.
      if (x > lo && x < hi) rebuilt.push_back(k);
    }
    list = std::move(rebuilt);
  }
  // The re-linked polygons share other edges now: the kinds of body 0 follow.
  ReclassifyBody(0, model, nodes);
}

}  // namespace Polygons

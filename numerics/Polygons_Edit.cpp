// Edit operations on whole polygons and bodies: drawing bodies and sub-polygons,
// dividing, deleting and uncoupling polygons, and the node and shape sets the editor
// needs to move and redraw them.
#include <algorithm>
#include <cmath>
#include <optional>

#include "numerics/Polygons.h"
#include "numerics/Polygons_Internal.h"

using namespace Polygons::internal;

namespace Polygons {

namespace {

bool AnyOutsideModel(const arofcomplexM& points, size_t first, size_t last,
                     const AllSpolygon& model, const Tnodes& nodes) {
  for (size_t k = first; k < last && k < points.size(); ++k)
    if (OutsideModel(model, nodes, points[k])) return true;
  return false;
}

// Two edges of a closed outline that are not neighbours cross.
bool OutlineCrossesItself(const arofcomplexM& points) {
  const size_t n = points.size();
  // j starts at i + 2 because edges i and i + 1 share a point. For four points the pairs tested
  // are 0-2 and 1-3; a triangle has no pair to test. The pair skipped below is edge 0 and the
  // closing edge, which meet in points[0].
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      if (SegmentsCross(points[i], points[i + 1], points[j], points[(j + 1) % n])) return true;
    }
  return false;
}

void CopyDefaultBodyProperties(Polygon& polygon) { polygon.Props = DefaultBodyProperties; }

// The first rule of a drawn polygon that the node list breaks on its own; nothing
// when it breaks none.
std::optional<TUnsoundPart> PolygonFault(const arofintM& list, const AllSpolygon& model, const Tnodes& nodes) {
  using TRule = TUnsoundPart::TRule;
  TUnsoundPart fault;
  if (list.size() < 3) {
    fault.Rule = TRule::TooFewNodes;
    fault.Count = static_cast<int32_t>(list.size());
    return fault;
  }
  // Sorting a copy puts equal numbers side by side while list keeps its outline order for the
  // later tests. The list 4, 7, 9, 7 sorts to 4, 7, 7, 9 and reports node 7.
  arofintM sorted = list;
  std::sort(sorted.begin(), sorted.end());
  if (const auto twice = std::adjacent_find(sorted.begin(), sorted.end()); twice != sorted.end()) {
    fault.Rule = TRule::NodeTwice;
    fault.Node = *twice;
    return fault;
  }
  arofcomplexM points;
  for (int32_t n : list) points.push_back(Pt(nodes, n));
  if (OutlineCrossesItself(points)) {
    fault.Rule = TRule::CrossesItself;
    return fault;
  }
  for (int32_t n : list)
    if (OutsideModel(model, nodes, Pt(nodes, n))) {
      fault.Rule = TRule::NodeOutside;
      fault.Node = n;
      return fault;
    }
  if (WithoutPositiveArea(list, nodes)) {
    fault.Rule = TRule::NoArea;
    return fault;
  }
  return std::nullopt;
}

// The interiors of AB and CD cross: each strictly separates the ends of the other.
bool InteriorsCross(const complexM& A, const complexM& B, const complexM& C, const complexM& D) {
  auto side = [](const complexM& P, const complexM& U, const complexM& V) {
    const long double s = (static_cast<long double>(V.x) - U.x) * (P.z - U.z) -
                          (static_cast<long double>(V.z) - U.z) * (P.x - U.x);
    return s > 0 ? 1 : (s < 0 ? -1 : 0);
  };
  // A point on the other segment's line gives 0, so the product is not negative and mere contact
  // does not count. With A (0,0), B (4,0) and D (2,3), an end C at (2,-1) gives a crossing, while
  // C at (2,0) gives none.
  return side(C, A, B) * side(D, A, B) < 0 && side(A, C, D) * side(B, C, D) < 0;
}

bool ChordCutsOtherBodies(const complexM& A, const complexM& B, int32_t body,
                          const AllSpolygon& model, const Tnodes& nodes) {
  for (size_t b = 0; b < model.size(); ++b) {
    if (static_cast<int32_t>(b) == body) continue;
    if (ForEachEdgeOfBody(model, b, [&](int32_t c, int32_t d) {
          return InteriorsCross(A, B, Pt(nodes, c), Pt(nodes, d));
        }))
      return true;
  }
  return false;
}

}  // namespace

namespace {

// The body (the lowest number) one of whose polygons contains P; -1 when none does.
int32_t BodyContaining(const complexM& P, const AllSpolygon& model, const Tnodes& nodes) {
  for (size_t b = 0; b < model.size(); ++b)
    for (const Polygon& polygon : model[b])
      if (PointInNodePolygon(P, polygon.Nodes, nodes)) return static_cast<int32_t>(b);
  return -1;
}

// The body (the lowest number) an edge of which AB crosses; -1 when it crosses none.
int32_t BodyCrossedBy(const complexM& A, const complexM& B, const AllSpolygon& model, const Tnodes& nodes) {
  for (size_t b = 0; b < model.size(); ++b)
    if (SegmentCrossesBody(A, B, static_cast<int32_t>(b), nodes, model)) return static_cast<int32_t>(b);
  return -1;
}

}  // namespace

// Checks the newest point and the edges it brings; earlier points are not looked at again. The
// first broken rule is returned.
TNewPointProblem NewPolygonPointProblem(const arofcomplexM& points, const AllSpolygon& model, const Tnodes& nodes,
                                        bool closing, int32_t& body) {
  // The searches below store their answer straight into body, -1 when they find nothing, so
  // results that concern no body leave -1 there.
  body = -1;
  if (points.empty()) return TNewPointProblem::OutsideModel;
  const size_t k = points.size() - 1;
  const complexM& newest = points[k];
  if (OutsideModel(model, nodes, newest)) return TNewPointProblem::OutsideModel;
  if ((body = BodyContaining(newest, model, nodes)) >= 0) return TNewPointProblem::InsideBody;
  if (k >= 1 && (body = BodyCrossedBy(points[k - 1], newest, model, nodes)) >= 0)
    return TNewPointProblem::EdgeCrossesBody;
  // With one or two points there is no earlier edge to cross, and the closing edge of two points
  // is the edge just tested.
  if (points.size() < 3) return TNewPointProblem::None;
  if (SegmentCrossesDrawnOutline(newest, points)) return TNewPointProblem::CrossesOutline;
  if (closing && (body = BodyCrossedBy(points[0], newest, model, nodes)) >= 0)
    return TNewPointProblem::ClosingCrossesBody;
  return TNewPointProblem::None;
}

bool CheckNewPolygonPoint(const arofcomplexM& points, const AllSpolygon& model, const Tnodes& nodes,
                          bool closing) {
  int32_t body = -1;
  return NewPolygonPointProblem(points, model, nodes, closing, body) == TNewPointProblem::None;
}

// Stops at the first polygon that breaks a rule; the whole-body test runs after all have passed
// and leaves Polygon at its default. An invalid body number gives no fault, so an empty result
// alone does not prove that the body exists.
std::optional<TUnsoundPart> BodyFault(int32_t body, const AllSpolygon& model, const Tnodes& nodes) {
  if (!ValidBody(model, body)) return std::nullopt;
  std::optional<TUnsoundPart> fault;
  const SPolygon& polygons = model[static_cast<size_t>(body)];
  for (size_t p = 0; p < polygons.size() && !fault; ++p) {
    fault = PolygonFault(polygons[p].Nodes, model, nodes);
    if (fault) fault->Polygon = static_cast<int32_t>(p);
  }
  if (!fault && BodyOverlapsOrLeavesModel(body, model, nodes)) {
    fault = TUnsoundPart{};
    fault->Rule = TUnsoundPart::TRule::OverlapsOrLeaves;
  }
  if (fault) fault->Body = body;
  return fault;
}

std::vector<TUnsoundPart> RemoveUnsoundBodies(AllSpolygon& model, Tnodes& nodes) {
  std::vector<TUnsoundPart> removed;
  if (model.empty()) return removed;
  AllSpolygon kept;
  kept.push_back(std::move(model[0]));
  // Each body is judged among the bodies kept before it: of two that overlap, the
  // later one goes.
  for (size_t b = 1; b < model.size(); ++b) {
    // The candidate must stand in kept while it is judged, because BodyFault looks it up by number
    // among the bodies it is compared with.
    kept.push_back(std::move(model[b]));
    std::optional<TUnsoundPart> fault = BodyFault(static_cast<int32_t>(kept.size()) - 1, kept, nodes);
    if (!fault) continue;
    // Back in its old slot, the rejected body can still be read through part.Body when its nodes
    // are marked below.
    model[b] = std::move(kept.back());
    kept.pop_back();
    // BodyFault reports the position in kept, but the caller needs the number in the model passed
    // in. Once body 1 is removed, body 2 is judged as number 1 and reported as 2.
    fault->Body = static_cast<int32_t>(b);
    removed.push_back(*fault);
  }
  // Nodes that only removed bodies used leave the table, the highest first so that
  // the lower indices stay valid.
  std::vector<char> use(nodes.size(), 0);  // 1 used by a removed body, 2 by a kept one
  // The larger code wins, so a node shared by a removed and a kept body survives. A node that no
  // body uses stays 0 and is kept too.
  auto mark = [&](const SPolygon& body, char how) {
    for (const Polygon& polygon : body)
      for (int32_t n : polygon.Nodes)
        if (ValidNode(nodes, n)) use[static_cast<size_t>(n)] = std::max(use[static_cast<size_t>(n)], how);
  };
  for (const TUnsoundPart& part : removed) mark(model[static_cast<size_t>(part.Body)], 1);
  for (const SPolygon& body : kept) mark(body, 2);
  // The marking above still needed the removed bodies in model, and RemoveNodeFromTable below has
  // to work on the surviving lists, so the replacement belongs between the two.
  model = std::move(kept);
  for (size_t n = nodes.size(); n-- > 0;)
    if (use[n] == 1) RemoveNodeFromTable(static_cast<int32_t>(n), model, nodes);
  return removed;
}

// Adds one fresh node per point and appends the body last, so existing node and body numbers keep
// their meaning; AddPolygon relies on both to undo the step. Orientation and soundness are the
// caller's concern.
void AppendBody(const arofcomplexM& points, AllSpolygon& model, Tnodes& nodes) {
  Polygon polygon;
  for (const complexM& p : points) {
    Tnode node;
    node.X = p.x;
    node.Depth = p.z;
    nodes.push_back(node);
    polygon.Nodes.push_back(static_cast<int32_t>(nodes.size()) - 1);
  }
  CopyDefaultBodyProperties(polygon);
  model.push_back(SPolygon{std::move(polygon)});
}

bool AddPolygon(const arofcomplexM& outline, AllSpolygon& model, Tnodes& nodes, std::optional<TUnsoundPart>* fault) {
  if (fault) fault->reset();
  if (outline.size() < 3) {
    if (fault) {
      *fault = TUnsoundPart{};
      (*fault)->Body = static_cast<int32_t>(model.size());
      (*fault)->Count = static_cast<int32_t>(outline.size());
    }
    return false;
  }
  // The caller's outline stays as drawn; the copy is turned. Orientation matters to BodyFault,
  // whose probes step to the left of each edge to get inside the polygon.
  arofcomplexM points = outline;
  NormalizeOrientation(points);
  if (OutlineConflicts(points, model, nodes)) {
    if (fault) {
      *fault = TUnsoundPart{};
      (*fault)->Body = static_cast<int32_t>(model.size());
      (*fault)->Rule = TUnsoundPart::TRule::OverlapsOrLeaves;
    }
    return false;
  }

  AppendBody(points, model, nodes);
  // The body is held to the rules a model file is read by: the closing edge was never
  // checked against the drawing, three points on one line enclose no area, and an
  // outline drawn through a node of a body can wrap round it with no crossing and no
  // node strictly inside.
  std::optional<TUnsoundPart> broken = BodyFault(static_cast<int32_t>(model.size()) - 1, model, nodes);
  if (broken) {
    // Undoes AppendBody: one body at the end and as many nodes as there were points. Nothing may
    // add nodes between the two steps, or the resize would cut off the wrong ones.
    model.pop_back();
    nodes.resize(nodes.size() - points.size());
    if (fault) *fault = broken;
    return false;
  }
  return true;
}

// Closes the drawn line with a stretch of the body's outline to form a new polygon. The first and
// last drawn points stand for startNode and endNode and make no new nodes; the points between do.
// The outline nodes met on the walk are shared with the neighbouring polygons, not copied.
bool InsertSubPolygon(int32_t startNode, int32_t endNode, int32_t body, const arofcomplexM& drawn,
                      AllSpolygon& model, Tnodes& nodes, bool direction) {
  if (!ValidBody(model, body) || !ValidNode(nodes, startNode) || !ValidNode(nodes, endNode) ||
      drawn.size() < 2)
    return false;
  arofcomplexM points = drawn;
  int32_t s = startNode, e = endNode;
  // Points and end nodes are turned together, so that points[0] goes on belonging to s and the
  // last point to e.
  if (IsNegative(points)) {
    std::reverse(points.begin(), points.end());
    std::swap(s, e);
  }
  // The outline is walked in list order, so swapping the ends picks the other stretch. On an
  // outline 1, 2, 3, 4, 5, going from 2 to 4 passes 3, while going from 4 to 2 passes 5 and 1.
  if (direction) {
    std::reverse(points.begin(), points.end());
    std::swap(s, e);
  }
  if (AnyOutsideModel(points, 1, points.size() - 1, model, nodes)) return false;

  // Walk along the body's outline from s to e, turning as sharply as possible.
  const size_t b = static_cast<size_t>(body);
  auto kindOf = [&](int32_t n) {
    return ValidNode(nodes, n) ? nodes[static_cast<size_t>(n)].Kind : KindInternal;
  };
  // The number of node entries bounds the walk, so one that circles without meeting e still ends.
  size_t entries = 0;
  for (const Polygon& polygon : model[b]) entries += polygon.Nodes.size();
  int32_t current = s;
  // At the start there is no previous node to look back at, so the first drawn point after s gives
  // the direction to measure from; later it is the node just left.
  complexM reference = points[1];
  arofintM visited, path;
  bool reached = false;
  for (size_t step = 0; step <= entries; ++step) {
    int32_t winner = -1;
    double best = 0.0;
    int32_t candidates = 0;
    const complexM here = Pt(nodes, current);
    for (size_t p = 0; p < model[b].size(); ++p) {
      const arofintM& list = model[b][p].Nodes;
      const size_t length = std::min(WalkLength(model, b, p), list.size());
      for (size_t k = 0; k < length; ++k) {
        if (list[k] != current) continue;
        const int32_t c = list[k + 1 < length ? k + 1 : 0];
        // Nodes chosen earlier at a fork are barred, which keeps the walk from taking the same
        // branch again.
        if (std::find(visited.begin(), visited.end(), c) != visited.end()) continue;
        if (kindOf(c) >= KindInternal) continue;
        ++candidates;
        const complexM cp = Pt(nodes, c);
        const double angle = AngleBetween(complexM{cp.x - here.x, cp.z - here.z},
                                          complexM{reference.x - here.x, reference.z - here.z});
        // The smallest angle to the way back wins: with the previous node at (-1,0) seen from
        // (0,0), a candidate at (0,1) measures 90 degrees and beats one at (1,0) with 180. On a
        // tie the first found stays.
        if (winner < 0 || angle < best) {
          winner = c;
          best = angle;
        }
      }
    }
    if (winner < 0) return false;  // the outline ends here: nothing was changed
    if (candidates >= 2) visited.push_back(winner);
    reference = here;
    current = winner;
    if (current == e) {
      reached = true;
      break;
    }
    path.push_back(current);
  }
  if (!reached) return false;  // the walk never reached the end node: nothing was changed

  Polygon polygon;
  polygon.Nodes.push_back(s);
  for (size_t k = 1; k + 1 < points.size(); ++k) {
    Tnode node;
    node.X = points[k].x;
    node.Depth = points[k].z;
    nodes.push_back(node);
    polygon.Nodes.push_back(static_cast<int32_t>(nodes.size()) - 1);
  }
  polygon.Nodes.push_back(e);
  // The drawn line runs from s to e, so the outline stretch is appended backwards to lead home.
  // With s 2, e 4, path 3 and a new node 9 the list is 2, 9, 4, 3.
  polygon.Nodes.insert(polygon.Nodes.end(), path.rbegin(), path.rend());
  // A walk that runs through a node twice (round a small polygon hanging on the outline)
  // would close a pinched polygon.
  arofintM sorted = polygon.Nodes;
  std::sort(sorted.begin(), sorted.end());
  const bool pinched = std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
  const bool flat = WithoutPositiveArea(polygon.Nodes, nodes);
  // The containment and overlap tests read the polygon from the model, so it goes in first. A
  // false result from here on comes with the new nodes and polygon in place; a caller that wants
  // the old state back needs its own copy.
  model[b].push_back(std::move(polygon));
  if (pinched || flat) return false;
  for (size_t other = 0; other < model.size(); ++other)
    if (BodiesContainEachOther(body, static_cast<int32_t>(other), model, nodes)) return false;
  // A drawn outline that starts or ends on a node lying on top of another body's node
  // can close round that body without crossing any of its edges.
  if (BodyOverlapsOrLeavesModel(body, model, nodes)) return false;
  CopyDefaultBodyProperties(model[b].back());
  ReclassifyBody(body, model, nodes);
  return true;
}

bool AddSubPolygon(int32_t startNode, int32_t endNode, int32_t body, const arofcomplexM& points,
                   AllSpolygon& model, Tnodes& nodes, bool direction, double bottom, double top,
                   double right, double left) {
  if (!InsertSubPolygon(startNode, endNode, body, points, model, nodes, direction)) return false;
  // Border codes belong to the nodes of body 0 only.
  if (body == 0) {
    for (int32_t n : model[0].back().Nodes)
      nodes[static_cast<size_t>(n)].Border =
          BorderCodeOf(n, model, nodes, bottom, top, right, left);
  }
  return true;
}

// Replaces the first polygon of the body that holds both nodes by two halves. shapeId receives the
// old polygon's id as soon as that polygon is found, so it is set even when a later test refuses
// the division.
bool DividePolygon(int32_t nodeA, int32_t nodeB, int32_t body, int32_t& shapeId, Tnodes& nodes,
                   AllSpolygon& model) {
  if (!ValidBody(model, body) || nodeA == nodeB) return false;
  SPolygon& polys = model[static_cast<size_t>(body)];
  auto isEnd = [&](int32_t n) { return n == nodeA || n == nodeB; };
  int32_t found = -1;
  for (size_t p = 0; p < polys.size() && found < 0; ++p)
    if (std::count_if(polys[p].Nodes.begin(), polys[p].Nodes.end(), isEnd) == 2)
      found = static_cast<int32_t>(p);
  if (found < 0) return false;
  const Polygon& p = polys[static_cast<size_t>(found)];
  shapeId = p.Props[PropShapeId].AsInt();

  const arofintM& list = p.Nodes;
  const size_t n = list.size();
  // Neighbouring nodes are already joined by an edge, so a chord between them would divide
  // nothing.
  for (size_t k = 0; k < n; ++k) {
    const int32_t a = list[k], b = list[(k + 1) % n];
    if ((a == nodeA && b == nodeB) || (a == nodeB && b == nodeA)) return false;
  }
  if (NodeSegmentCrossesPolygon(nodeA, nodeB, body, nodes, model, found)) return false;
  // Another body reaching into the polygon must not be cut by the chord either; a body
  // that only touches the chord's end (the frame under a layer) does not count.
  if (ChordCutsOtherBodies(Pt(nodes, nodeA), Pt(nodes, nodeB), body, model, nodes)) return false;
  // A chord can cross no edge and still run outside, as across the opening of a U-shaped polygon;
  // its midpoint tells the two cases apart.
  const complexM A = Pt(nodes, nodeA), B = Pt(nodes, nodeB);
  if (!PointInNodePolygon(complexM{(A.x + B.x) * 0.5, (A.z + B.z) * 0.5}, list, nodes))
    return false;

  const size_t first = static_cast<size_t>(std::find_if(list.begin(), list.end(), isEnd) -
                                           list.begin());
  // Both loops below wrap round the list. With 5, 8, 3, 9, 2 and the chord 8-9 the halves are 8,
  // 3, 9 and 9, 2, 5, 8: both hold the chord's nodes and keep the old direction.
  size_t second = (first + 1) % n;
  while (!isEnd(list[second])) second = (second + 1) % n;
  Polygon half1, half2;
  for (size_t k = first;; k = (k + 1) % n) {
    half1.Nodes.push_back(list[k]);
    if (k == second) break;
  }
  for (size_t k = second;; k = (k + 1) % n) {
    half2.Nodes.push_back(list[k]);
    if (k == first) break;
  }
  // A chord along the polygon's own edges would leave a half without area.
  if (WithoutPositiveArea(half1.Nodes, nodes) || WithoutPositiveArea(half2.Nodes, nodes))
    return false;
  // p and list refer into polys, and push_back may move its storage, so the halves are completed,
  // properties included, before the first one is added.
  for (Polygon* half : {&half1, &half2}) {
    half->Props = p.Props;
    half->Props[PropShapeId] = int32_t{-1};
  }
  polys.push_back(std::move(half1));
  polys.push_back(std::move(half2));
  polys.erase(polys.begin() + found);
  // A chord that passes through a node of its own polygon can leave it there and give
  // two halves that overlap each other.
  if (BodyOverlapsOrLeavesModel(body, model, nodes)) return false;
  ReclassifyBody(body, model, nodes);
  return true;
}

bool DeleteSubPolygon(int32_t polygon, int32_t body, AllSpolygon& model, Tnodes& nodes) {
  // The frame is never deleted.
  if (!ValidPolygon(model, body, polygon) || (body == 0 && polygon == 0)) return false;
  const size_t b = static_cast<size_t>(body);
  arofintM own = model[b][static_cast<size_t>(polygon)].Nodes;
  std::sort(own.begin(), own.end());
  own.erase(std::unique(own.begin(), own.end()), own.end());
  arofintM onlyHere;
  // Counts the polygons of this body that use the node. The one to be deleted is among them, so a
  // count of 1 means that no other needs it.
  for (int32_t n : own) {
    int32_t users = 0;
    for (size_t p = 0; p < model[b].size(); ++p) {
      const arofintM& list = model[b][p].Nodes;
      const size_t length = std::min(WalkLength(model, b, p), list.size());
      if (std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(length), n) !=
          list.begin() + static_cast<std::ptrdiff_t>(length))
        ++users;
    }
    if (users == 1) onlyHere.push_back(n);
  }
  model[b].erase(model[b].begin() + polygon);
  // From the highest number down: with 4 and 9, removing 4 first would shift node 9 to 8.
  for (auto it = onlyHere.rbegin(); it != onlyHere.rend(); ++it)
    RemoveNodeFromTable(*it, model, nodes);
  // Body 0 still holds the frame and stays. Another body that lost its last polygon goes, and the
  // bodies behind it move down one number.
  model.erase(std::remove_if(model.begin(), model.end(),
                             [](const SPolygon& polys) { return polys.empty(); }),
              model.end());
  SplitDisconnectedBody(body, model, nodes);
  TidyFrame(model, nodes);
  return true;
}

// Gives the polygon its own copy of a node that another polygon of the body uses too, and returns
// the new number. Otherwise, also for invalid input and nodes of KindOutline, the old number comes
// back and nothing changes.
int32_t DuplicateSharedNode(int32_t node, int32_t polygon, int32_t body, Tnodes& nodes,
                            AllSpolygon& model) {
  if (!ValidPolygon(model, body, polygon) || !ValidNode(nodes, node)) return node;
  if (nodes[static_cast<size_t>(node)].Kind == KindOutline) return node;
  const size_t b = static_cast<size_t>(body);
  arofintM& list = model[b][static_cast<size_t>(polygon)].Nodes;
  // The search from the back finds the last entry equal to node, the one that is replaced. It
  // points into the polygon's list, so adding to nodes does not invalidate it.
  const auto last = std::find(list.rbegin(), list.rend(), node);
  if (last == list.rend()) return node;
  bool sharedElsewhere = false;
  for (size_t p = 0; p < model[b].size() && !sharedElsewhere; ++p) {
    if (static_cast<int32_t>(p) == polygon) continue;
    const arofintM& other = model[b][p].Nodes;
    const size_t length = std::min(WalkLength(model, b, p), other.size());
    sharedElsewhere = std::find(other.begin(), other.begin() + static_cast<std::ptrdiff_t>(length),
                                node) != other.begin() + static_cast<std::ptrdiff_t>(length);
  }
  if (!sharedElsewhere) return node;
  nodes.push_back(CopyNodeFields(nodes[static_cast<size_t>(node)]));
  const int32_t added = static_cast<int32_t>(nodes.size()) - 1;
  *last = added;
  return added;
}

bool UncoupleSubPolygon(int32_t polygon, int32_t body, AllSpolygon& model, Tnodes& nodes) {
  if (!ValidPolygon(model, body, polygon) || (body == 0 && polygon == 0)) return false;
  // DuplicateSharedNode replaces entries in place, so this count holds for the whole loop.
  const size_t count = model[static_cast<size_t>(body)][static_cast<size_t>(polygon)].Nodes.size();
  for (size_t k = 0; k < count; ++k) {
    const int32_t node = model[static_cast<size_t>(body)][static_cast<size_t>(polygon)].Nodes[k];
    DuplicateSharedNode(node, polygon, body, nodes, model);
  }
  SplitDisconnectedBody(body, model, nodes);
  TidyFrame(model, nodes);
  return true;
}

namespace {

// Adds to list without clearing it and can turn whole to false but not back, so BodyNodes can call
// it for one polygon after another. A pinned node clears whole even without the filter, which
// decides just whether the node is listed. With node 4 fixed among 3, 4, 5 the filtered list is 3,
// 5.
void CollectNodes(const arofintM& source, bool filter, arofintM& list, bool& whole,
                  const Tnodes& nodes) {
  for (int32_t n : source) {
    if (!ValidNode(nodes, n)) continue;
    const Tnode& node = nodes[static_cast<size_t>(n)];
    const bool pinned = node.Fixed != 0 || node.Border != BorderNone;
    if (pinned) whole = false;
    if (filter && pinned) continue;
    if (std::find(list.begin(), list.end(), n) == list.end()) list.push_back(n);
  }
}

}  // namespace

void BodyNodes(bool filter, int32_t body, const AllSpolygon& model, arofintM& list, bool& whole,
               const Tnodes& nodes) {
  list.clear();
  whole = true;
  if (!ValidBody(model, body)) return;
  for (const Polygon& polygon : model[static_cast<size_t>(body)])
    CollectNodes(polygon.Nodes, filter, list, whole, nodes);
}

void SubPolygonNodes(bool filter, int32_t body, int32_t polygon, arofintM& list, bool& whole,
                     const Tnodes& nodes, const AllSpolygon& model) {
  list.clear();
  whole = true;
  if (!ValidPolygon(model, body, polygon)) return;
  CollectNodes(model[static_cast<size_t>(body)][static_cast<size_t>(polygon)].Nodes, filter, list,
               whole, nodes);
}

// Fills parallel lists with one entry per shape id: of several polygons with the same id, say -1,
// the first is reported. The outputs are ordered shapeIds, bodies, polygons here, but BodyShapes
// and SubPolygonShape take polygons before bodies; all have one type, so the compiler does not
// catch a mix-up.
void ShapesUsingNodes(const arofintM& list, int32_t body, const AllSpolygon& model,
                      arofintM& shapeIds, arofintM& bodies, arofintM& polygons,
                      const Tnodes& /*nodes*/) {
  shapeIds.clear();
  bodies.clear();
  polygons.clear();
  if (!ValidBody(model, body)) return;
  const SPolygon& polys = model[static_cast<size_t>(body)];
  for (size_t p = 0; p < polys.size(); ++p) {
    const bool uses = std::any_of(polys[p].Nodes.begin(), polys[p].Nodes.end(), [&](int32_t n) {
      return std::find(list.begin(), list.end(), n) != list.end();
    });
    if (!uses) continue;
    const int32_t id = polys[p].Props[PropShapeId].AsInt();
    if (std::find(shapeIds.begin(), shapeIds.end(), id) != shapeIds.end()) continue;
    shapeIds.push_back(id);
    bodies.push_back(body);
    polygons.push_back(static_cast<int32_t>(p));
  }
}

// Repeated ids are not dropped, so entry k describes polygon k, the frame included for body 0.
void BodyShapes(int32_t body, const AllSpolygon& model, arofintM& shapeIds, arofintM& polygons,
                arofintM& bodies) {
  shapeIds.clear();
  polygons.clear();
  bodies.clear();
  if (!ValidBody(model, body)) return;
  const SPolygon& polys = model[static_cast<size_t>(body)];
  for (size_t p = 0; p < polys.size(); ++p) {
    shapeIds.push_back(polys[p].Props[PropShapeId].AsInt());
    polygons.push_back(static_cast<int32_t>(p));
    bodies.push_back(body);
  }
}

void SubPolygonShape(int32_t body, int32_t polygon, const AllSpolygon& model, arofintM& shapeIds,
                     arofintM& polygons, arofintM& bodies) {
  shapeIds.clear();
  polygons.clear();
  bodies.clear();
  if (!ValidPolygon(model, body, polygon)) return;
  shapeIds.push_back(
      model[static_cast<size_t>(body)][static_cast<size_t>(polygon)].Props[PropShapeId].AsInt());
  polygons.push_back(polygon);
  bodies.push_back(body);
}

}  // namespace Polygons

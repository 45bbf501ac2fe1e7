/*
 * Keeps an editable model of bodies, built from polygons that refer to shared nodes by index,
 * together with its bounds and ground relief, and mirrors it in chart shapes. ModelPolygons and
 * ModelNodes hold the live state; PushUndo records it with the bounds, and BackupModel keeps a
 * separate working copy that RestoreBackup falls back to. RedrawModel throws the shapes away and
 * makes new ones, so a polygon finds its shape through the id in its properties and not through a
 * position. Files, checks and state texts are made from a merged copy of the model, while the mesh
 * builders get the bounds and relief from here and the polygons and nodes from their caller.
 */
#include <algorithm>
#include <cmath>

#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "views/ModelSection.h"
#include "views/PolygonChartEditor.h"

namespace {

// One value however it is held: a dialog may store as a real or a text what was a
// whole number, and that is no change.
bool SameValue(const PropValue& a, const PropValue& b) { return a == b || a.AsString() == b.AsString(); }

// Two models are the same when every polygon has the same node list and would be
// stored with the same property line.
// The same bodies, node lists, places and values; the id of a polygon's chart shape,
// which every redraw renews, does not count.
bool SameModel(const AllSpolygon& a, const Tnodes& aNodes, const AllSpolygon& b, const Tnodes& bNodes) {
  // The sizes are compared first, because the loops below use one model's positions to index both.
  if (a.size() != b.size() || aNodes.size() != bNodes.size()) return false;
  // The comparison is exact, with no tolerance, so a node moved by a thousandth of a metre already
  // makes a different model.
  for (size_t i = 0; i < aNodes.size(); ++i)
    if (aNodes[i].X != bNodes[i].X || aNodes[i].Depth != bNodes[i].Depth || aNodes[i].Fixed != bNodes[i].Fixed ||
        aNodes[i].Border != bNodes[i].Border)
      return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].size() != b[i].size()) return false;
    for (size_t j = 0; j < a[i].size(); ++j) {
      // Node lists are compared in order: the same outline written as 4, 5, 6 and as 5, 6, 4
      // counts as a change.
      if (a[i][j].Nodes != b[i][j].Nodes) return false;
      for (int k = 0; k < PolygonPropCount; ++k)
        if (k != Polygons::PropShapeId &&
            !SameValue(a[i][j].Props[static_cast<size_t>(k)], b[i][j].Props[static_cast<size_t>(k)]))
          return false;
    }
  }
  return true;
}

// The body is proved valid before model[body] is read, so an index of -1, which the searches here
// return for "not found", gives false instead of a read outside the model.
bool ValidPolygon(const AllSpolygon& model, int32_t body, int32_t polygon) {
  return body >= 0 && static_cast<size_t>(body) < model.size() && polygon >= 0 &&
         static_cast<size_t>(polygon) < model[static_cast<size_t>(body)].size();
}

}  // namespace

TPolygonModelEditor::TPolygonModelEditor() = default;

// An index outside the node list gives a default point instead of an error, so a polygon with a
// bad node number can still be drawn.
complexM TPolygonModelEditor::NodePoint(int32_t Node) const {
  if (Node < 0 || static_cast<size_t>(Node) >= ModelNodes.size()) return {};
  const Tnode& n = ModelNodes[static_cast<size_t>(Node)];
  return {n.X, n.Depth};
}

// ---------------------------------------------------------------- model and bounds

void TPolygonModelEditor::SetRelief(const arofcomplexM& ReliefPoints) {
  // Turns heights into depths below the highest point, the way nodes are stored: heights 120, 150
  // and 140 become 30, 0 and 10. With fewer than two points there is no ground line to measure
  // from, and the input is kept unchanged.
  arofcomplexM points = ReliefPoints;
  if (points.size() >= 2) {
    double highest = points[0].z;
    for (const complexM& p : points) highest = std::max(highest, p.z);
    for (complexM& p : points) p.z = highest - p.z;
  }
  Relief = std::move(points);
}

// Replaces the model with a start model made from the bounds and the relief. The old history and
// working copy go first, then the bounds are settled, since BuildStartModel needs them, and the
// first snapshot is taken once nodes, polygons and bounds all belong to the new model.
void TPolygonModelEditor::NewModel(const arofcomplexM& ReliefPoints, bool ReliefFlag, double AXMin, double AXMax,
                                   double AZMin, double AZMax) {
  SetRelief(ReliefPoints);
  ModelPolygonsCopy.clear();
  ModelNodesCopy.clear();
  UndoModels.clear();
  UndoNodes.clear();
  UndoBounds.clear();
  UndoStamps.clear();
  ShowRelief({}, 0.0);
  // The bodies of the model replaced hold no bound of the new one.
  ModelNodes.clear();
  ModelPolygons.clear();
  // Bounds that SetModelBounds refuses leave the earlier XMin, XMax and ZMax in place, and the
  // start model is then built on those. ZMin is not changed by this call either way.
  SetModelBounds(true, AXMin, AXMax, AZMin, AZMax);
  HasRelief = ReliefFlag;
  Tnodes nodes;
  SPolygon body;
  Polygons::BuildStartModel(nodes, body, Relief, XMin, XMax, ZMin, ZMax, HasRelief);
  // FrameRelief remembers the relief the present frame was built on, so that SetModelBounds can
  // return to it when a later refit is refused.
  FrameRelief = Relief;
  ModelNodes = Polygons::CopyNodes(nodes);
  ModelPolygons = {Polygons::CopySPolygon(body)};
  HasModel = true;
  ShapesClear();
  ClearSelection();
  // Undo compares the live model with the newest snapshot and does nothing when there is none, so
  // a new model needs its first one before any edit.
  PushUndo();
  // The working copy holds the new model at once, so that a refused first edit falls
  // back to it instead of keeping what the refused edit left behind.
  BackupModel();
  RedrawModel();
  UpdateAxisScales();
}

// Decides each side by itself: with bodies reaching to x -25, a new left bound of -10 is refused
// and XMin stays, while the right and lower bounds may still move. With Keep false an existing
// model is also refitted to Relief, which the caller must have set before. The result is empty
// when everything asked for was done or the bounds were unusable, otherwise a text for the user.
std::string TPolygonModelEditor::SetModelBounds(bool Keep, double AXMin, double AXMax, double AZMin, double AZMax) {
  (void)AZMin;  // the top of the model stays where it is
  double minX = 0.0, maxX = 0.0, maxDepth = 0.0;
  Polygons::InteriorExtent(ModelNodes, minX, maxX, maxDepth);
  // A NaN fails these comparisons and falls back to the present bound. An infinity can pass, as
  // minus infinity does for the left side, and is caught by the finite test below.
  const double left = AXMin <= minX ? AXMin : XMin;
  const double right = AXMax >= maxX ? AXMax : XMax;
  const double bottom = AZMax >= maxDepth ? AZMax : ZMax;
  // Bounds that are no numbers or leave no room would turn the frame inside out.
  if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(bottom) || !(left < right) ||
      !(ZMin < bottom))
    return {};
  // A bound that would cut a body stays where it is; the body that holds it is named.
  std::string kept;
  // Adds one clause to kept for a refused bound. Reach makes "farther" mean "larger" for each
  // side, so one search serves all three: for the left side it is -X, and nodes at 5 and -25 give
  // -5 and 25, so the node at -25 is named.
  auto keptBound = [&](const char* Bound, double Stays, auto Reach, auto Text) {
    int32_t farthest = -1;
    for (size_t n = 0; n < ModelNodes.size(); ++n)
      if (ModelNodes[n].Border == Polygons::BorderNone &&
          (farthest < 0 || Reach(ModelNodes[n]) > Reach(ModelNodes[static_cast<size_t>(farthest)])))
        farthest = static_cast<int32_t>(n);
    // Without a node off the border there is no body to name, and the clause is left out.
    if (farthest < 0) return;
    int32_t body = -1;
    Polygons::BodyOfNode(farthest, body, ModelPolygons);
    const Tnode& node = ModelNodes[static_cast<size_t>(farthest)];
    kept += std::string(kept.empty() ? "" : "; ") + "the " + Bound + " stays " +
            Supermath2d::detail::FixedText(Stays, 1) + " m, as " +
            BodyName(body) + " reaches " +
            Text(node);
  };
  auto fixed1 = [](double v) { return Supermath2d::detail::FixedText(v, 1); };
  // A clause is added just for a finite request that was not taken, so a NaN that fell back to the
  // present bound is not reported as a bound held by a body.
  if (HasModel && std::isfinite(AXMin) && left != AXMin)
    keptBound("start X", left, [](const Tnode& n) { return -n.X; },
              [&](const Tnode& n) { return "to x " + fixed1(n.X) + " m"; });
  if (HasModel && std::isfinite(AXMax) && right != AXMax)
    keptBound("end X", right, [](const Tnode& n) { return n.X; },
              [&](const Tnode& n) { return "to x " + fixed1(n.X) + " m"; });
  if (HasModel && std::isfinite(AZMax) && bottom != AZMax)
    keptBound("maximal depth", bottom, [](const Tnode& n) { return n.Depth; },
              [&](const Tnode& n) { return fixed1(n.Depth) + " m deep"; });
  if (!Keep && HasModel) {
    // RefitModel changes the live polygons and nodes in place, so copies are needed to go back to
    // if the result has a fault.
    AllSpolygon polygons = Polygons::CopyAllSpolygon(ModelPolygons);
    Tnodes nodes = Polygons::CopyNodes(ModelNodes);
    // The old extent goes in first and the new one second, both in the order bottom, top, right,
    // left. The members must therefore still hold the old bounds here.
    Polygons::RefitModel(Relief, HasRelief, ModelPolygons, ModelNodes, ZMax, ZMin, XMax, XMin, bottom, ZMin, right,
                         left);
    // A new ground can rise over a body or cut it: the model would then open without
    // that body, so it keeps its frame and bounds, and the caller is told why.
    if (const std::string breach = ModelFault(); !breach.empty()) {
      // XMin, XMax and ZMax have not been assigned yet, so putting back the polygons, nodes and
      // relief restores the whole state.
      ModelPolygons = std::move(polygons);
      ModelNodes = std::move(nodes);
      Relief = FrameRelief;
      return "The model was not fitted to the new bounds and relief: " + breach +
             ". Move or delete that body first.";
    }
  }
  // Reached with Keep false only after a refit without a fault, so FrameRelief moves on together
  // with the frame.
  if (!Keep && HasModel) FrameRelief = Relief;
  XMin = left;
  XMax = right;
  ZMax = bottom;
  ApplyBoundsToAxes();
  // The border nodes are moved to the bounds just stored, so this has to come after the
  // assignments and before the redraw that reads the nodes.
  Polygons::MoveBorderNodes(ModelNodes, ZMax, ZMin, XMax, XMin);
  RedrawModel();
  if (kept.empty()) return {};
  return "The model keeps a bound that would cut a body: " + kept + ". Move or delete that body first.";
}

// Returns false for a mode it does not know, which StyleShape passes on as "no text". Mode 0 is
// different: it returns true with a single blank, and so sets a label that shows nothing.
bool TPolygonModelEditor::ShapeLabel(const Polygon& P, std::string& Text) const {
  auto value = [&](int index) {
    return Supermath2d::FloatToStrDec(1, 1, P.Props[static_cast<size_t>(index)].AsDouble());
  };
  // The mode belongs to the polygon, but LabelQuantity and LabelHasIP belong to the editor, so
  // changing those two shows up on a shape once it is styled again.
  switch (P.Props[Polygons::PropLabelMode].AsInt()) {
    case 0: Text = " "; return true;
    case 1:
      Text = value(LabelQuantity == 1 ? Polygons::PropPolarizability : Polygons::PropResistivity);
      return true;
    case 2:
      Text = value(Polygons::PropResistivity);
      if (LabelHasIP) Text += "/" + value(Polygons::PropPolarizability);
      return true;
    case 3:
      Text = value(Polygons::PropResistivity) + "/" + value(Polygons::PropPolarizability) + "/" +
             value(Polygons::PropDensity) + "/" + value(Polygons::PropSusceptibility);
      return true;
    case 4: Text = P.Props[Polygons::PropUserText].AsString(); return true;
    default: return false;
  }
}

void TPolygonModelEditor::StyleShape(int32_t Body, int32_t PolygonIndex, int32_t Shape) {
  if (!ValidPolygon(ModelPolygons, Body, PolygonIndex) || Shape < 0 || Shape >= ShapeCount()) return;
  const Polygon& p = ModelPolygons[static_cast<size_t>(Body)][static_cast<size_t>(PolygonIndex)];
  std::string text;
  // The null pointer tells "leave without a label text" apart from an empty user text, which
  // arrives as a pointer to an empty string.
  ShapeApplyStyle(Shape, p, ShapeLabel(p, text) ? &text : nullptr);
}

void TPolygonModelEditor::AddShape(int32_t Body, int32_t PolygonIndex) {
  if (!ValidPolygon(ModelPolygons, Body, PolygonIndex)) return;
  Polygon& p = ModelPolygons[static_cast<size_t>(Body)][static_cast<size_t>(PolygonIndex)];
  arofcomplexM points;
  for (int32_t n : p.Nodes) points.push_back(NodePoint(n));
  const int32_t shape = ShapesAdd(points);
  StyleShape(Body, PolygonIndex, shape);
  // The id can be read only after the shape has been added. It is the link ShapeIndexOf and
  // ShapesOfIds search by, and it stays right when shapes are swapped.
  p.Props[Polygons::PropShapeId] = ShapeIdAt(shape);
}

// Clears all shapes and adds them again in model order, which makes every shape index and id held
// from before out of date.
void TPolygonModelEditor::RedrawModel() {
  ShapesClear();
  for (size_t i = 0; i < ModelPolygons.size(); ++i)
    for (size_t j = 0; j < ModelPolygons[i].size(); ++j) {
      // The first polygon of body 0 is the frame. It gets no shape, and its id of -1 makes
      // ShapesOfIds skip it.
      if (i == 0 && j == 0) {
        static const PropValue noShape(int32_t{-1});
        ModelPolygons[0][0].Props[Polygons::PropShapeId] = noShape;
        continue;
      }
      AddShape(static_cast<int32_t>(i), static_cast<int32_t>(j));
    }
  arofcomplexM relief;
  double origin = -100.0;
  if (!HasRelief) {
    origin = 0.0;
    relief = {{XMin, 0.0}, {XMax, 0.0}};
  } else if (!ModelPolygons.empty() && !ModelPolygons[0].empty()) {
    // The ground: the outline from the top-right corner (node 3) to the top-left one (node 0).
    const arofintM& outline = ModelPolygons[0][0].Nodes;
    // For an outline of 0, 1, 2, 3, 7, 6, 0 this collects nodes 3, 7, 6 and 0. The walk does not
    // wrap round, so the list has to repeat node 0 at its end; without a node 3 the relief stays
    // empty.
    const auto start = std::find(outline.begin(), outline.end(), 3);
    for (auto it = start; it != outline.end(); ++it) {
      relief.push_back(NodePoint(*it));
      if (*it == 0) break;
    }
  }
  ShowRelief(relief, origin);
}

// Updates existing shapes in place, without the full rebuild of RedrawModel. Entry k of the three
// lists belongs together, the shortest list sets the count, and entries with an index out of range
// are skipped.
void TPolygonModelEditor::RefreshShapes(const arofintM& Bodies, const arofintM& PolygonIndices,
                                        const arofintM& Shapes) {
  const size_t count = std::min({Bodies.size(), PolygonIndices.size(), Shapes.size()});
  for (size_t k = 0; k < count; ++k) {
    const int32_t shape = Shapes[k];
    if (shape < 0 || shape >= ShapeCount() || !ValidPolygon(ModelPolygons, Bodies[k], PolygonIndices[k])) continue;
    Polygon& p = ModelPolygons[static_cast<size_t>(Bodies[k])][static_cast<size_t>(PolygonIndices[k])];
    arofcomplexM points;
    for (int32_t n : p.Nodes) points.push_back(NodePoint(n));
    ShapeSetPoints(shape, points);
    StyleShape(Bodies[k], PolygonIndices[k], shape);
    p.Props[Polygons::PropShapeId] = ShapeIdAt(shape);
  }
}

void TPolygonModelEditor::RefreshBodyShapes(int32_t Body) {
  arofintM ids, polygons, bodies;
  Polygons::BodyShapes(Body, ModelPolygons, ids, polygons, bodies);
  // ShapesOfIds removes the entries without a shape from bodies and polygons as well, so the three
  // lists still match position by position in the next call.
  const arofintM shapes = ShapesOfIds(ids, bodies, polygons);
  RefreshShapes(bodies, polygons, shapes);
}

// The opposite way to StyleShape: takes the look from the chart shape into the polygon's
// properties. No snapshot is taken here, so an undo step is up to the caller.
void TPolygonModelEditor::StoreShapeStyle(int32_t Body, int32_t PolygonIndex, int32_t Shape) {
  if (!ValidPolygon(ModelPolygons, Body, PolygonIndex) || Shape < 0 || Shape >= ShapeCount()) return;
  PolygonProps& props = ModelPolygons[static_cast<size_t>(Body)][static_cast<size_t>(PolygonIndex)].Props;
  TColor color = 0;
  std::string brush, pen, gradient, text;
  ShapeReadStyle(Shape, color, brush, pen, gradient, text);
  props[Polygons::PropColor] = int32_t{color};
  props[Polygons::PropBrush] = brush;
  props[Polygons::PropPen] = pen;
  props[Polygons::PropGradient] = gradient;
  props[Polygons::PropUserText] = text;
  // Whatever these properties held before is emptied, so old values do not remain beside the style
  // just read.
  for (int i : {5, 6, 9, 14, 15, 16, 17, 18}) props[static_cast<size_t>(i)] = std::string();
}

// Returns -1 when the polygon does not exist or no shape carries its id. The result is a position,
// valid until shapes are next added, cleared or swapped.
int32_t TPolygonModelEditor::ShapeIndexOf(int32_t Body, int32_t PolygonIndex) const {
  if (!ValidPolygon(ModelPolygons, Body, PolygonIndex)) return -1;
  const int32_t id =
      ModelPolygons[static_cast<size_t>(Body)][static_cast<size_t>(PolygonIndex)].Props[Polygons::PropShapeId].AsInt();
  int32_t found = -1;
  for (int32_t s = 0; s < ShapeCount(); ++s)
    if (ShapeIdAt(s) == id) found = s;
  return found;
}

// Bodies and PolygonIndices are both input and output, reduced in step with the result. With ids
// 7, -1 and 9, and no shape left for 9, one shape comes back with the body and polygon that
// belonged to 7.
arofintM TPolygonModelEditor::ShapesOfIds(const arofintM& Ids, arofintM& Bodies, arofintM& PolygonIndices) const {
  arofintM shapes, bodies, polygons;
  for (size_t i = 0; i < Ids.size(); ++i) {
    if (Ids[i] == -1) continue;
    int32_t found = -1;
    for (int32_t s = 0; s < ShapeCount() && found < 0; ++s)
      if (ShapeIdAt(s) == Ids[i]) found = s;
    if (found < 0) continue;
    shapes.push_back(found);
    if (i < Bodies.size()) bodies.push_back(Bodies[i]);
    if (i < PolygonIndices.size()) polygons.push_back(PolygonIndices[i]);
  }
  Bodies = std::move(bodies);
  PolygonIndices = std::move(polygons);
  return shapes;
}

void TPolygonModelEditor::ReorderSelectedShapes(arofintM& Shapes) {
  // The ids are collected before the first swap, because the indices in Shapes go stale as soon as
  // shapes move.
  arofintM ids;
  for (int32_t s : Shapes) ids.push_back(ShapeIdAt(s));
  auto indexOf = [&](int32_t id) {
    for (int32_t s = 0; s < ShapeCount(); ++s)
      if (ShapeIdAt(s) == id) return s;
    return -1;
  };
  // Each shape's current index is looked up by its id, since the swaps before it
  // have moved the shapes behind it.
  for (size_t i = 0; i < ids.size(); ++i) {
    const int32_t s = indexOf(ids[i]);
    if (s < 0) continue;
    const auto target = static_cast<int32_t>(i);
    // Moves the shape by swapping neighbours, which keeps the others in their order. From place 4
    // to place 1 the swaps are 4 with 3, 3 with 2 and 2 with 1, and the shapes passed each move up
    // by one.
    for (int32_t c = std::max(s, target), n = std::abs(s - target); n > 0; --n, --c) ShapesSwap(c, c - 1);
  }
  // The caller's list is rewritten with the new positions in the same order, with -1 for an id
  // that was not found.
  for (size_t i = 0; i < ids.size(); ++i) Shapes[i] = indexOf(ids[i]);
}

// ---------------------------------------------------------------- undo and working copy

void TPolygonModelEditor::PushUndo() {
  // Slots are ordered by stamp and not by position: the highest stamp is the newest, and -1 marks
  // a free slot. With a limit of 3 and stamps 4, 5 and 3, the slot stamped 3 is overwritten and
  // becomes 6. A limit below 1 counts as 1.
  const int32_t limit = std::max<int32_t>(UndoLimit, 1);
  int32_t largest = -1;
  for (int32_t s : UndoStamps) largest = std::max(largest, s);
  size_t slot = 0;
  if (UndoStamps.size() < static_cast<size_t>(limit)) {
    slot = UndoStamps.size();
    // The four lists grow together, since one slot number reads all of them.
    UndoStamps.push_back(-1);
    UndoModels.emplace_back();
    UndoNodes.emplace_back();
    UndoBounds.emplace_back();
  } else {
    // The oldest slot (free slots carry -1 and go first) takes the new snapshot.
    int32_t smallest = 100000;
    for (size_t k = 0; k < UndoStamps.size(); ++k)
      if (UndoStamps[k] < smallest) {
        smallest = UndoStamps[k];
        slot = k;
      }
  }
  UndoStamps[slot] = largest + 1;
  UndoModels[slot] = Polygons::CopyAllSpolygon(ModelPolygons);
  UndoNodes[slot] = Polygons::CopyNodes(ModelNodes);
  UndoBounds[slot] = {XMin, XMax, ZMin, ZMax};
  // The newest snapshot now equals the live model, so the next Undo must step past it again to
  // reach an earlier state.
  UndoTopDropped = false;
}

// Normally the newest snapshot equals the live model, so two are taken off: with states A, B and C
// stored and C live, the loop drops C, then restores and drops B, and PushUndo stores B again. A
// and B remain, with B live.
void TPolygonModelEditor::Undo() {
  if (!HasModel) return;
  // A provisional edit is dropped first: the snapshot below replaces it anyway.
  ClearSelection();
  const auto newestSlot = [this]() -> int32_t {
    int32_t newest = -1, stamp = -1;
    for (size_t k = 0; k < UndoStamps.size(); ++k)
      if (UndoStamps[k] > stamp) {
        stamp = UndoStamps[k];
        newest = static_cast<int32_t>(k);
      }
    return newest;
  };
  const auto restore = [this](size_t slot) {
    ModelPolygons = Polygons::CopyAllSpolygon(UndoModels[slot]);
    ModelNodes = Polygons::CopyNodes(UndoNodes[slot]);
    XMin = UndoBounds[slot].XMin;
    XMax = UndoBounds[slot].XMax;
    ZMin = UndoBounds[slot].ZMin;
    ZMax = UndoBounds[slot].ZMax;
  };
  const int32_t top = newestSlot();
  if (top < 0) return;
  const auto topSlot = static_cast<size_t>(top);
  const TUndoBounds& topBounds = UndoBounds[topSlot];
  if (!UndoTopDropped && (!SameModel(ModelPolygons, ModelNodes, UndoModels[topSlot], UndoNodes[topSlot]) ||
                          XMin != topBounds.XMin || XMax != topBounds.XMax || ZMin != topBounds.ZMin ||
                          ZMax != topBounds.ZMax)) {
    // The model changed without a snapshot (an inversion writes its values so): this
    // undo goes back to the newest snapshot, the model as the user last left it, and
    // keeps it, so that the user's last edit is still one undo away and not lost.
    // That snapshot stays the newest one and equals the model again.
    restore(topSlot);
  } else {
    for (;;) {
      const int32_t newest = newestSlot();
      if (newest < 0) return;
      const auto slot = static_cast<size_t>(newest);
      restore(slot);
      const auto live = std::count_if(UndoStamps.begin(), UndoStamps.end(), [](int32_t s) { return s != -1; });
      // The last live snapshot is kept, so undoing past the start gives the oldest state again and
      // the history does not run empty.
      if (live > 1) UndoStamps[slot] = -1;
      if (UndoTopDropped) break;
      UndoTopDropped = true;
    }
    PushUndo();
  }
  // The ids in a snapshot belong to shapes that may be gone. Redrawing gives the polygons their
  // new ids before BackupModel copies them.
  RedrawModel();
  EditPending = false;
  // The restored state is the new working copy; a refused edit after the undo must not
  // bring back the state that was undone.
  BackupModel();
  ShowFeedback();
}

// Compares bodies and nodes but not the bounds, which the working copy does not hold.
bool TPolygonModelEditor::ModelMatchesBackup() const {
  return SameModel(ModelPolygons, ModelNodes, ModelPolygonsCopy, ModelNodesCopy);
}

void TPolygonModelEditor::BackupModel() {
  ModelPolygonsCopy = Polygons::CopyAllSpolygon(ModelPolygons);
  ModelNodesCopy = Polygons::CopyNodes(ModelNodes);
}

void TPolygonModelEditor::RestoreBackup() {
  // An empty node copy means that no working copy has been taken, and the live model is then left
  // alone.
  if (ModelNodesCopy.empty()) return;
  ModelPolygons = Polygons::CopyAllSpolygon(ModelPolygonsCopy);
  ModelNodes = Polygons::CopyNodes(ModelNodesCopy);
}

void TPolygonModelEditor::DoChangeModel() {
  if (onchangemodel) onchangemodel(ChartSender());
}

TColor TPolygonModelEditor::NodeColor(const Tnode& Node) const {
  // The order of the tests is the precedence: a border node shows the border colour even when it
  // is also fixed, and Kind matters just for nodes that are neither.
  if (Node.Border > 0) return NodeColorBorder;
  if (Node.Fixed) return NodeColorFixed;
  return Node.Kind == Polygons::KindInternal ? NodeColorInternal : NodeColorFree;
}

bool TPolygonModelEditor::ConfirmSubPolygon() {
  // Only an explicit No refuses; any other way the dialog ends counts as agreement.
  return Dialogs::MessageDlg("Correct polygon?", TMsgDlgType::mtConfirmation,
                             {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrNo;
}

// ---------------------------------------------------------------- body dialog

void TPolygonModelEditor::ShowBodyDialog(int32_t Shape, int32_t Body, int32_t PolygonIndex) {
  if (OnShowBodyDialog) OnShowBodyDialog(Shape, Body, PolygonIndex);
}

// Returns true once the dialog has been shown, even when nothing was changed in it, and false when
// there is no model or no polygon under the cursor.
bool TPolygonModelEditor::EditBodyAtCursor() {
  if (!HasModel) return false;
  int32_t body = -1, polygon = -1;
  if (!Polygons::FindPolygonAt(ModelPolygons, body, polygon, ModelNodes, CursorPoint.x, CursorPoint.z)) return false;
  // A pending edit is dropped before the dialog sees the model.
  if (EditPending) {
    RestoreBackup();
    RedrawModel();
    EditPending = false;
  }
  // The dialog works on the live model, so copies from before it are the only way to tell
  // afterwards whether anything changed.
  const AllSpolygon before = Polygons::CopyAllSpolygon(ModelPolygons);
  const Tnodes beforeNodes = Polygons::CopyNodes(ModelNodes);
  ShowBodyDialog(ShapeIndexOf(body, polygon), body, polygon);
  // A dialog closed with no change takes no undo step and leaves nothing to save.
  if (!SameModel(ModelPolygons, ModelNodes, before, beforeNodes)) {
    // The snapshot comes before the notice, so a handler of onchangemodel already finds the change
    // in the history.
    PushUndo();
    DoChangeModel();
  }
  EditPending = false;
  BackupModel();
  ResetEditState();
  return true;
}

// ---------------------------------------------------------------- model section

namespace {

// The model as the section of a file holds it.
ModelSection::TModelSection SectionOf(const TPolygonModelEditor& Editor) {
  // Works on a copy, so merging nodes does not touch the live model and const methods can use it.
  // A saved model can therefore hold fewer nodes than the one on screen.
  ModelSection::TModelSection s;
  s.StartResistivity = Editor.StartResistivity;
  s.StartPolarizability = Editor.StartPolarizability;
  s.XMin = Editor.XMin;
  s.XMax = Editor.XMax;
  s.ZMin = Editor.ZMin;
  s.ZMax = Editor.ZMax;
  s.HasRelief = Editor.HasRelief;
  s.Relief = Editor.Relief;
  s.ModelNodes = Editor.ModelNodes;
  s.ModelPolygons = Editor.ModelPolygons;
  // A file never holds an edge without length: two nodes at one place are written as one.
  Polygons::MergeRepeatedNodes(s.ModelPolygons, s.ModelNodes);
  return s;
}

}  // namespace

bool TPolygonModelEditor::WriteModel(const std::string& FileName, int32_t LinesToKeep, std::string& Message) const {
  return ModelSection::WriteSectionFile(FileName, LinesToKeep, SectionOf(*this), Message);
}

std::string TPolygonModelEditor::ModelSectionText() const { return ModelSection::SectionText(SectionOf(*this)); }

std::string TPolygonModelEditor::ModelBreach(bool* Damaged) const {
  // Tests the merged copy, and so judges the model as a file would hold it.
  return ModelSection::SectionBreach(SectionOf(*this), Damaged);
}

std::string TPolygonModelEditor::ModelStateText() const {
  ModelSection::TModelSection s = SectionOf(*this);
  // Shape ids change with each redraw; setting them all to -1 lets two state texts be compared to
  // see whether the model itself changed.
  for (SPolygon& body : s.ModelPolygons)
    for (Polygon& polygon : body) polygon.Props[Polygons::PropShapeId] = PropValue(-1);
  return ModelSection::SectionText(s);
}

// Reads into a local section first, so a failed read leaves the editor as it was. Nothing here
// redraws the chart or fits its axes; that is left to the caller.
bool TPolygonModelEditor::ReadModel(const std::string& FileName, std::string& Message) {
  Message.clear();
  ModelSection::TModelSection s;
  if (ModelSection::ReadSectionFile(FileName, s, Message) != ModelSection::TReadResult::Read) return false;
  // Done while the old model is still in place, because a selection or provisional edit refers to
  // the old nodes and polygons.
  ClearSelection();
  StartResistivity = s.StartResistivity;
  StartPolarizability = s.StartPolarizability;
  XMin = s.XMin;
  XMax = s.XMax;
  ZMin = s.ZMin;
  ZMax = s.ZMax;
  HasRelief = s.HasRelief;
  Relief = std::move(s.Relief);
  FrameRelief = Relief;
  ModelNodes = std::move(s.ModelNodes);
  ModelPolygons = std::move(s.ModelPolygons);
  HasModel = true;
  // The history is emptied before the new snapshot, so Undo cannot lead back into the model that
  // was open before.
  UndoModels.clear();
  UndoNodes.clear();
  UndoBounds.clear();
  UndoStamps.clear();
  PushUndo();
  BackupModel();
  return true;
}

// ---------------------------------------------------------------- computation mesh

ComputationMesh::TMeshModel TPolygonModelEditor::MeshModel() const {
  ComputationMesh::TMeshModel m;
  m.XMin = XMin;
  m.XMax = XMax;
  m.ZMin = ZMin;
  m.ZMax = ZMax;
  m.HasRelief = HasRelief;
  m.Relief = Relief;
  return m;
}

// The meaning of Count depends on the reason: it is the number of the absent node for MissingNode
// and the node limit for TooManyNodes. Value carries the refused setting.
std::string MeshRefusalText(const ComputationMesh::TMeshRefusal& R) {
  using TReason = ComputationMesh::TMeshRefusal::TReason;
  const auto num = SysUtils::RoundTripText;
  switch (R.Reason) {
    case TReason::BoundsInvalid:
      return "The model bounds are not valid: the left bound must lie left of the right bound.";
    case TReason::NoFrame: return "The model has no frame.";
    case TReason::MissingNode: return "The model refers to node " + SysUtils::IntToStr(R.Count) + ", which does not exist.";
    case TReason::FrameEmpty: return "The model frame is empty.";
    case TReason::FrameNotClosed:
      return "The model frame has no top-right corner or does not return to its first node.";
    case TReason::TooManyNodes:
      return "The mesh settings would make more than " + SysUtils::IntToStr(R.Count) + " nodes: choose larger steps.";
    case TReason::HalfSpacing:
      return "Electrode spacing for the mesh must be greater than 0 (half spacing " + num(R.Value) + ").";
    case TReason::StartXStep: return "Mesh start step in x must be greater than 0 (it is " + num(R.Value) + ").";
    case TReason::StartZStep: return "Mesh start step in depth must be greater than 0 (it is " + num(R.Value) + ").";
    case TReason::FactorX: return "Mesh factor in x must be 0 or greater (it is " + num(R.Value) + ").";
    case TReason::FactorZ: return "Mesh factor in depth must be 0 or greater (it is " + num(R.Value) + ").";
  }
  return {};
}

// The five doubles run half spacing, x factor, x step, depth factor, depth step. Swapping two of
// them in a call still compiles, so the overload with named settings is less easily misused.
bool TPolygonModelEditor::BuildComputationMesh(bool ExponentFlag, AllSpolygon& Polygons, double HalfSpacing,
                                               double FactorX, double StartXStep, double FactorZ,
                                               double StartZStep, Tnodes& Nodes, std::string& Message) {
  ComputationMesh::TMeshSettings settings;
  settings.ExponentFlag = ExponentFlag;
  settings.HalfSpacing = HalfSpacing;
  settings.FactorX = FactorX;
  settings.StartXStep = StartXStep;
  settings.FactorZ = FactorZ;
  settings.StartZStep = StartZStep;
  return BuildComputationMesh(settings, Polygons, Nodes, Message);
}

bool TPolygonModelEditor::BuildComputationMesh(const ComputationMesh::TMeshSettings& settings, AllSpolygon& Polygons,
                                               Tnodes& Nodes, std::string& Message) {
  // The offset is worked on in a local and stored only on success, so a refused mesh leaves the
  // last good MeshFrameOffset in place.
  double offset = MeshFrameOffset;
  ComputationMesh::TMeshRefusal refusal;
  if (!ComputationMesh::BuildComputationMesh(MeshModel(), settings, Polygons, Nodes, offset, refusal)) {
    Message = MeshRefusalText(refusal);
    return false;
  }
  MeshFrameOffset = offset;
  return true;
}

// Uses the MeshFrameOffset left by BuildComputationMesh, so that mesh has to be built first if
// both are to share one frame offset. Message is set only on refusal.
bool TPolygonModelEditor::BuildGravMagMesh(AllSpolygon& Polygons, Tnodes& Nodes, std::string& Message) const {
  ComputationMesh::TMeshRefusal refusal;
  if (ComputationMesh::BuildGravMagMesh(MeshModel(), MeshFrameOffset, Polygons, Nodes, refusal)) return true;
  Message = MeshRefusalText(refusal);
  return false;
}

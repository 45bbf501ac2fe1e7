/*
 * Turns mouse moves and button presses, given in model coordinates, into edits of the polygon
 * model, as a state machine with one step function per family of edit modes. Moves go from
 * CursorMoved through EditStep and refresh marks, rubber band or dragged nodes; presses go through
 * ButtonPressed, which commits when a right click's step returns true. The picks, DrawnOutline and
 * EditPending carry an operation from one event to the next, and several modes act on what the
 * last move picked, so a move must precede the click. Operations change the live model first and
 * check it afterwards; a refusal restores the working copy and leaves its reason in EditRefusal.
 */
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/rtl/SysUtils.h"
#include "views/ModelSection.h"
#include "views/PolygonChartEditor.h"

namespace {

// Pick distances in screen pixels.
constexpr double HoverRadius = 7.0;
// Used for the start of a sub-polygon and for the first node of a coupling. The tests are strict,
// so a node exactly 5 pixels away is not picked.
constexpr double FirstPickRadius = 5.0;
// Refusal texts print this radius cast to int, so a fraction would be cut off in the message.
// TryCouple writes its 3 and 7 pixels out as text, and that text must be changed together with
// this value and HoverRadius.
constexpr double SecondPickRadius = 3.0;
// Also printed cast to int in the refusal of StepAddNode, so keep it a whole number.
constexpr double AddNodeRadius = 4.0;

// "x 40.0 m, 2.0 m deep": a place in the model as the axes show it.
std::string Place(const complexM& P) {
  // One decimal is shown, so two different points can give the same text; StepAddNode compares
  // places in this form.
  return "x " + Supermath2d::detail::FixedText(P.x, 1) + " m, " + Supermath2d::detail::FixedText(P.z, 1) +
         " m deep";
}

// What a body would overlap (OverlappedBody's answer Other for Body, named OtherName).
std::string OverlapText(int32_t Other, int32_t Body, const std::string& OtherName) {
  // The -2 test must come before the test for negative numbers, which would otherwise take it and
  // give the vaguer text. The -1 and -3 answers end up in that general case.
  if (Other == -2) return "it would reach out of the model";
  if (Other == Body) return "two of its polygons would lie over each other";
  if (Other < 0) return "polygons would lie over each other";
  return "it would overlap " + OtherName;
}

// Gives a clause without capital or full stop, because callers put it after "Not moved: ..." or
// "Not coupled at ..." and close the sentence themselves. Overlapped is the answer of
// OverlappedBy, including its negative codes, and OverlappedName is used where that answer is
// another body.
std::string MoveProblemText(Polygons::TMoveProblem Problem, int32_t Overlapped = -1, int32_t Body = -1,
                            const std::string& OverlappedName = {}) {
  using Polygons::TMoveProblem;
  switch (Problem) {
    case TMoveProblem::NoBody: return "the node belongs to no body";
    case TMoveProblem::NoArea: return "a polygon would lose its area";
    case TMoveProblem::TurnsOver: return "a polygon would be turned over";
    case TMoveProblem::OntoNeighbour: return "an edge would have no length";
    case TMoveProblem::OutsideModel: return "the node would leave the model";
    case TMoveProblem::NodeInside:
      // Another body is named when one was found; a node inside a polygon of the same body, or a
      // negative answer, gets the general wording.
      if (Overlapped >= 0 && Overlapped != Body) return "it would overlap " + OverlappedName;
      return "a node would lie inside a polygon it does not belong to";
    case TMoveProblem::EdgesCross:
      // Code -3 stands for the frame and has to be told apart before the last line, where negative
      // answers become "edges would cross". With Body 2, an answer of 2 means its own polygons
      // cross, 3 names body 3, and -1 names nobody.
      if (Overlapped == -3) return "an edge would meet the ground line or the model's side";
      if (Overlapped == Body) return "edges of two of its polygons would cross";
      return Overlapped >= 0 ? "its edges would cross " + OverlappedName : "edges would cross";
    case TMoveProblem::Overlap: return OverlapText(Overlapped, Body, OverlappedName);
    case TMoveProblem::None: break;
  }
  return "";
}

// "Not coupled at x 300.0 m, 40.0 m deep: REASON."
std::string NotCoupledAt(const complexM& At, const std::string& Reason) {
  return "Not coupled at " + Place(At) + ": " + Reason + ".";
}

}  // namespace

// ---------------------------------------------------------------- mouse

void TPolygonModelEditor::CursorMoved(int32_t PixelX, int32_t PixelY, double X, double Z, bool Editing) {
  if (!HasModel) return;
  CursorPixelX = PixelX;
  CursorPixelY = PixelY;
  CursorX = X;
  CursorZ = Z;
  CursorPoint = {X, Z};
  // The hook receives just the sender and reads the position from the cursor fields, so they are
  // set first. It also runs when Editing is false, so the position display goes on while zooming.
  if (OnCursorStatus) OnCursorStatus(ChartSender());
  if (!Editing) return;
  // The result can be dropped: the move branch of each step returns false, since a move never
  // completes an operation.
  EditStep(ModelEditMode, true, X, Z, false);
  ShowFeedback();
}

void TPolygonModelEditor::ButtonPressed(TMouseButton Button) {
  if (!HasModel) return;
  // Holds and most refusal paths write a reason only where none is set yet, so a reason left from
  // an earlier click would both be told again and keep the new one out.
  EditRefusal.clear();
  // A refusal said for an earlier click is no longer news once the user clicks again.
  if (RefusalShown) ReportRefusal("");
  if (Button == TMouseButton::mbLeft) {
    // A left press picks, grabs or adds a point and is never committed; the steps return true on a
    // right click only.
    EditStep(ModelEditMode, false, CursorX, CursorZ, false);
  } else if (Button == TMouseButton::mbRight) {
    if (EditStep(ModelEditMode, false, CursorX, CursorZ, true)) {
      // Has to run before BackupModel: it compares the model with the working copy, and after the
      // backup the two are alike and no touch would count as new.
      const std::string touch = NewGroundTouch();
      BackupModel();
      PushUndo();
      // Clears the picks before DoChangeModel, so that listeners meet an idle editor, and before
      // the touch is reported, because ClearSelection takes back a message that is on show.
      ClearSelection();
      DoChangeModel();
      // Made, but a shape no mesh settles at: said as a refusal is, until the next click.
      if (!touch.empty()) ReportRefusal(touch);
    } else if (!EditRefusal.empty() && DrawnOutline.empty()) {
      // A refused edit is over: what it moved springs back and nothing stays picked
      // or grabbed. An outline being drawn goes on without the refused point.
      RestoreBackup();
      RedrawModel();
      ClearSelection();
    }
  }
  // Told after the step has cleared its selection, which takes back an older refusal.
  if (!EditRefusal.empty()) ReportRefusal(EditRefusal);
  ShowFeedback();
}

// Makes the words for the polygon, looks through the model for another polygon with the same
// words, and adds the place of the top node when one is found. Model and Nodes must belong
// together; callers pass the live model, the working copy or a trial copy.
std::string TPolygonModelEditor::BodyName(const AllSpolygon& Model, const Tnodes& Nodes, int32_t Body,
                                          int32_t PolygonIndex) const {
  // Callers hand in answers of OverlappedBy unchecked, so -1, -2 and -3 arrive here as well and
  // become "a body".
  if (Body < 0 || static_cast<size_t>(Body) >= Model.size() || Model[static_cast<size_t>(Body)].empty())
    return "a body";
  const SPolygon& body = Model[static_cast<size_t>(Body)];
  // The frame is no shape on screen: body 0 as a whole is its polygons, named when
  // there is one.
  if (Body == 0 && PolygonIndex < 1) {
    // Polygon 0 of body 0 is the frame, so a size of 2 means exactly one ground polygon, which can
    // be named. With more of them there is no telling which is meant.
    if (body.size() != 2) return "a polygon of the ground";
    PolygonIndex = 1;
  }
  // For the other bodies, -1 (the body as a whole) is named after polygon 0, as is an index out of
  // range.
  if (PolygonIndex < 0 || static_cast<size_t>(PolygonIndex) >= body.size()) PolygonIndex = 0;
  // The same function words the named polygon and those it is compared with, so two polygons whose
  // resistivities differ but print alike count as sharing a name and are told apart by place.
  auto words = [](size_t B, const Polygon& P) {
    const std::string noun = B == 0 ? "the ground's polygon" : "the body";
    const std::string text = SysUtils::Trim(P.Props[Polygons::PropUserText].AsString());
    // A label of blanks is empty after trimming and falls back to the resistivity.
    if (P.Props[Polygons::PropLabelMode].AsInt() == 4 && !text.empty()) return noun + " \"" + text + "\"";
    return noun + " of " + Supermath2d::FloatToStrDec(1, 1, P.Props[Polygons::PropResistivity].AsDouble()) +
           " ohm m";
  };
  const Polygon& named = body[static_cast<size_t>(PolygonIndex)];
  const std::string name = words(static_cast<size_t>(Body), named);
  bool shared = false;
  // Starts at polygon 1 in body 0, because the frame is not a shape the user could confuse with
  // this one, and stops at the first match.
  for (size_t b = 0; b < Model.size() && !shared; ++b)
    for (size_t p = b == 0 ? 1 : 0; p < Model[b].size() && !shared; ++p)
      shared = !(b == static_cast<size_t>(Body) && p == static_cast<size_t>(PolygonIndex)) && words(b, Model[b][p]) == name;
  if (!shared) return name;
  // Its top node (the leftmost of the shallowest), a corner the user can point at.
  int32_t top = -1;
  // Numbers outside the node table are skipped. Of nodes at (40, 2), (20, 2) and (30, 5) as x and
  // depth, the third loses on depth and the second wins the tie on x, giving x 20.0 m, 2.0 m deep.
  for (int32_t n : named.Nodes) {
    if (n < 0 || static_cast<size_t>(n) >= Nodes.size()) continue;
    const Tnode& node = Nodes[static_cast<size_t>(n)];
    if (top < 0 || node.Depth < Nodes[static_cast<size_t>(top)].Depth ||
        (node.Depth == Nodes[static_cast<size_t>(top)].Depth && node.X < Nodes[static_cast<size_t>(top)].X))
      top = n;
  }
  if (top < 0) return name;
  return name + " with its top at " + Place({Nodes[static_cast<size_t>(top)].X, Nodes[static_cast<size_t>(top)].Depth});
}

// Collects the single-point contacts of the working copy and of the live model and reports the
// first one that the copy lacks. It is meaningful only between an accepted edit and the next
// BackupModel.
std::string TPolygonModelEditor::NewGroundTouch() const {
  // Points where a polygon meets the ground with neither of its neighbouring nodes on it.
  auto touches = [](const AllSpolygon& Model, const Tnodes& Nodes) {
    std::vector<std::pair<complexM, std::pair<size_t, size_t>>> found;
    // Nodes 0 and 3 are corners of the frame and count as ground whatever their border code; other
    // nodes need the surface code.
    auto onGround = [&](int32_t n) {
      return n >= 0 && static_cast<size_t>(n) < Nodes.size() &&
             (n == 0 || n == 3 || Nodes[static_cast<size_t>(n)].Border == Polygons::BorderSurface);
    };
    for (size_t b = 0; b < Model.size(); ++b)
      for (size_t p = b == 0 ? 1 : 0; p < Model[b].size(); ++p) {
        const arofintM& list = Model[b][p].Nodes;
        // Looks at each node with its neighbours around the closed outline; adding the size before
        // subtracting 1 keeps the unsigned index from wrapping. In a list of three, k = 0 has
        // neighbours 2 and 1. A polygon with an edge along the ground is not found, since each
        // ground node there has a ground neighbour.
        for (size_t k = 0; list.size() >= 3 && k < list.size(); ++k)
          if (onGround(list[k]) && !onGround(list[(k + list.size() - 1) % list.size()]) &&
              !onGround(list[(k + 1) % list.size()]))
            found.push_back({{Nodes[static_cast<size_t>(list[k])].X, Nodes[static_cast<size_t>(list[k])].Depth}, {b, p}});
      }
    return found;
  };
  const auto before = touches(ModelPolygonsCopy, ModelNodesCopy);
  for (const auto& [at, where] : touches(ModelPolygons, ModelNodes)) {
    // Contacts are matched by exact position and not by node number, because an edit such as
    // deleting a node can renumber the table. An apex moved along the ground from x 40 to x 45 is
    // therefore told again.
    const bool old = std::any_of(before.begin(), before.end(), [&](const auto& t) {
      return t.first.x == at.x && t.first.z == at.z;
    });
    if (!old)
      return "Done, but " + BodyName(static_cast<int32_t>(where.first), static_cast<int32_t>(where.second)) +
             " now touches the ground at one point, at " + Place(at) +
             ": no mesh settles there and its computed values can be wrong. Draw its apex a little under the "
             "ground, or its top cut flat along the ground.";
  }
  return {};
}

std::string TPolygonModelEditor::PartText(const Polygons::TUnsoundPart& Part, const AllSpolygon& Model,
                                          const Tnodes& Nodes) const {
  using TRule = Polygons::TUnsoundPart::TRule;
  std::string what;
  // The part's node number refers to Nodes, so the caller must pass the table the part was found
  // on. Without a valid number the place stays unused and the text comes from UnsoundPartText.
  const bool known = Part.Node >= 0 && static_cast<size_t>(Part.Node) < Nodes.size();
  const complexM at = known ? complexM{Nodes[static_cast<size_t>(Part.Node)].X, Nodes[static_cast<size_t>(Part.Node)].Depth}
                            : complexM{};
  switch (Part.Rule) {
    case TRule::NodeTwice:
      if (known) what = "its outline runs twice through the node at " + Place(at);
      break;
    case TRule::NodeOutside:
      // The side is tested before the bottom: with bounds 0 to 1000 and 0 to 100, a node at x 1010
      // and depth 105 is said to lie beyond the side. What is neither beside nor below must be
      // above the ground.
      if (known)
        what = "the node at " + Place(at) +
               (at.x < XMin || at.x > XMax ? " lies beyond the model's side"
                : at.z > ZMax              ? " lies below the model's bottom"
                                           : " lies above the ground");
      break;
    // The rule covers two cases, so the overlap is searched again to tell them apart. An answer of
    // -1 leaves the text empty, and the general wording below is used.
    case TRule::OverlapsOrLeaves: {
      const int32_t other = Polygons::OverlappedBody(Part.Body, Model, Nodes);
      if (other == -2)
        what = "it reaches out of the model";
      else if (other == Part.Body)
        what = "two of its polygons overlap";
      else if (other >= 0)
        what = "it overlaps " + BodyName(Model, Nodes, other);
      break;
    }
    default: break;
  }
  if (what.empty()) what = ModelSection::UnsoundPartText(Part);
  return BodyName(Model, Nodes, Part.Body, Part.Polygon) + ": " + what;
}

int32_t TPolygonModelEditor::OverlappedBy(Polygons::TMoveProblem Problem, int32_t Body) const {
  // Reads the model with the refused change still in it, so it must be called before the working
  // copy is restored. Problems other than these three concern no second body, and the search is
  // skipped for them.
  const bool meets = Problem == Polygons::TMoveProblem::Overlap || Problem == Polygons::TMoveProblem::EdgesCross ||
                     Problem == Polygons::TMoveProblem::NodeInside;
  if (!meets) return -1;
  const int32_t other = Polygons::OverlappedBody(Body, ModelPolygons, ModelNodes);
  // The frame is considered only when edges cross, no body was found to be crossed and the body is
  // not the ground itself. The loops below then test each edge, including the one from the last
  // node back to the first, against the frame.
  if (other != -1 || Problem != Polygons::TMoveProblem::EdgesCross || Body <= 0 ||
      static_cast<size_t>(Body) >= ModelPolygons.size())
    return other;
  // Edges that meet no body may meet the frame: the ground line or a side.
  for (const Polygon& polygon : ModelPolygons[static_cast<size_t>(Body)])
    for (size_t k = 0; k < polygon.Nodes.size(); ++k)
      if (Polygons::NodeSegmentCrossesPolygon(polygon.Nodes[k], polygon.Nodes[(k + 1) % polygon.Nodes.size()], 0,
                                              ModelNodes, ModelPolygons, 0))
        return -3;
  return -1;
}

std::string TPolygonModelEditor::ModelFault(bool* Damaged) const {
  // Works in two stages: first what the file's reader would object to, reworded with names and
  // places, then outlines that run back over themselves, which the reader accepts. An empty text
  // means neither was found.
  bool damaged = false;
  const std::string breach = ModelBreach(&damaged);
  if (Damaged) *Damaged = damaged;
  if (!breach.empty()) {
    // When the whole section would be refused there is no single body to name, so the reader's
    // text is passed on as it is.
    if (damaged) return breach;
    // The reader's first complaint, in the places and bodies the user sees.
    AllSpolygon model = Polygons::CopyAllSpolygon(ModelPolygons);
    // Done on a copy, so the check does not change the node order of the live polygons.
    Polygons::NormalizeModelOrientation(model, ModelNodes);
    // RemoveUnsoundBodies takes bodies out of the lists it is given. The untouched model beside
    // them still holds the body that the first part refers to, and PartText needs it for the name.
    AllSpolygon kept = Polygons::CopyAllSpolygon(model);
    Tnodes keptNodes = Polygons::CopyNodes(ModelNodes);
    const std::vector<Polygons::TUnsoundPart> parts = Polygons::RemoveUnsoundBodies(kept, keptNodes);
    return parts.empty() ? breach : PartText(parts.front(), model, ModelNodes);
  }
  // An outline that goes out and back over its own line (a spike of no width) crosses
  // itself for the editor, though a file that holds one is still read: one the
  // working copy held as it is now is not the edit's doing.
  auto heldBefore = [&](size_t Body, const arofintM& Nodes) {
    // A body the edit has just added has no counterpart in the working copy, so a spike in it is
    // the edit's doing.
    if (Body >= ModelPolygonsCopy.size()) return false;
    // Both conditions matter: the node list must be the same and the outline must have run back
    // over itself already at the old positions. A node dragged until it makes a spike keeps its
    // list but fails the second test, so the edit is refused.
    for (const Polygon& polygon : ModelPolygonsCopy[Body])
      if (polygon.Nodes == Nodes && Polygons::OutlineRunsBackOverItself(polygon.Nodes, ModelNodesCopy)) return true;
    return false;
  };
  // The frame, polygon 0 of body 0, is left out of the spike test.
  for (size_t b = 0; b < ModelPolygons.size(); ++b)
    for (size_t p = b == 0 ? 1 : 0; p < ModelPolygons[b].size(); ++p)
      if (Polygons::OutlineRunsBackOverItself(ModelPolygons[b][p].Nodes, ModelNodes) &&
          !heldBefore(b, ModelPolygons[b][p].Nodes))
        return BodyName(static_cast<int32_t>(b), static_cast<int32_t>(p)) + ": its outline crosses itself";
  return {};
}

// The check runs even when Done is false, because the attempt left in the model can show why the
// operation refused. This function restores nothing: a caller that gets false must bring the
// working copy back itself, after this call and not before it.
bool TPolygonModelEditor::Holds(bool Done) {
  bool damaged = false;
  const std::string breach = ModelFault(&damaged);
  // An operation that refused may leave its attempt in the model until the working
  // copy is restored: a body rule that attempt breaks is the reason for the refusal.
  if (!breach.empty() && EditRefusal.empty() && !(damaged && !Done)) EditRefusal = "Not done: " + breach + ".";
  return Done && breach.empty();
}

// The marked shape is found by its red pen, not by its index, so the mark is also found after
// indices have changed. HighlightPenColor must still hold the colour the shape had before
// PolygonHover marked it.
void TPolygonModelEditor::RestoreHighlight() {
  for (int32_t s = 0; s < ShapeCount(); ++s)
    if (ShapePenColor(s) == clRed) ShapeSetPenColor(s, HighlightPenColor);
}

// Drops picks, marks and outline but leaves the model alone; a caller that wants provisional
// changes gone restores the working copy first. EditRefusal is kept, so ButtonPressed can still
// report it afterwards.
void TPolygonModelEditor::ClearSelection() {
  EditPending = false;
  OutlinePoints.clear();
  RubberPoints.clear();
  DrawnOutline.clear();
  PickNodeA = PickNodeB = PickPolygon = PickBody = -1;
  SelShapes.clear();
  SelBodies.clear();
  SelPolygons.clear();
  MoveNodes.clear();
  RestoreHighlight();
  ShowFeedback();
  // A refusal said for an earlier click is no longer news.
  if (RefusalShown) ReportRefusal("");
}

void TPolygonModelEditor::ResetEditState() {
  UpdateAxisScales();
  // Restoring comes before ClearSelection, which resets the flag tested here.
  if (EditPending) {
    RestoreBackup();
    RedrawModel();
  }
  ClearSelection();
  // If nothing was pending, the model as it stands becomes the working copy, the state later
  // refusals fall back to.
  BackupModel();
}

bool TPolygonModelEditor::CancelPendingEdit() {
  // PickNodeA is tested as well because hovering in the move-node mode sets it without setting
  // EditPending.
  if (!EditPending && DrawnOutline.empty() && PickNodeA < 0) return false;
  // A node or body only offered under the pointer is no edit: the undo that asked
  // goes to the model's history.
  if (DrawnOutline.empty() && RubberPoints.empty() && ModelMatchesBackup()) return false;
  // Drawing an outline or holding a rubber band counts as an edit even while the model still
  // equals the working copy, so such a cancel is answered true and leaves the undo history alone.
  RestoreBackup();
  RedrawModel();
  ClearSelection();
  return true;
}

// ---------------------------------------------------------------- recurring steps

void TPolygonModelEditor::ShowNodeAndCursor(int32_t Node, double X, double Z) {
  OutlinePoints = {NodePoint(Node), {X, Z}};
}

void TPolygonModelEditor::SetRubberPoint(size_t Index, const complexM& P) {
  // An index beyond the band is ignored on purpose: a mouse move before the first point finds
  // RubberPoints empty and must do nothing.
  if (Index < RubberPoints.size()) RubberPoints[Index] = P;
}

// Offers the nearest node within the hover radius and stores it in PickNodeA, which the next click
// uses without searching again. With BorderClears, nodes that have a border code are not offered.
void TPolygonModelEditor::NodeHover(double X, double Z, bool BorderClears) {
  double plain = 0.0, distance = 0.0;
  PickNodeA = Polygons::NearestNode({X, Z}, ModelNodes, plain, distance, PixelsPerX, PixelsPerZ);
  const bool offered = PickNodeA >= 0 && distance <= HoverRadius &&
                       !(BorderClears && ModelNodes[static_cast<size_t>(PickNodeA)].Border != Polygons::BorderNone);
  // Leaving the node withdraws the whole offer, pick included; otherwise a later right click far
  // away would still change the node.
  if (!offered) {
    EditPending = false;
    PickNodeA = -1;
    OutlinePoints.clear();
    return;
  }
  EditPending = true;
  ShowNodeAndCursor(PickNodeA, X, Z);
}

// Shows one point for an end and two for an edge. It leaves the picks alone, so StepDividePolygon
// can call it while the first node is already held.
void TPolygonModelEditor::EdgeHover(double X, double Z, double Threshold) {
  double distance = 0.0;
  bool nearEnd = false;
  int32_t body = -1, a = -1, b = -1;
  const int32_t end =
      Polygons::NearestEdge({X, Z}, ModelNodes, ModelPolygons, distance, PixelsPerX, PixelsPerZ, nearEnd, body, a, b);
  if (nearEnd && end >= 0)
    OutlinePoints = {NodePoint(end)};
  else if (a >= 0 && distance < Threshold)
    OutlinePoints = {NodePoint(a), NodePoint(b)};
  else
    OutlinePoints.clear();
}

void TPolygonModelEditor::PolygonHover(double X, double Z) {
  Polygons::FindPolygonAt(ModelPolygons, PickBody, PickPolygon, ModelNodes, X, Z);
  // The stored index may be past the end once shapes have been removed, so it is checked before
  // its colour is read.
  const bool highlighted =
      HighlightShape >= 0 && HighlightShape < ShapeCount() && ShapePenColor(HighlightShape) == clRed;
  if (PickBody < 0) {
    SelShapes.clear();
    if (highlighted) ShapeSetPenColor(HighlightShape, HighlightPenColor);
    return;
  }
  arofintM ids;
  Polygons::SubPolygonShape(PickBody, PickPolygon, ModelPolygons, ids, SelPolygons, SelBodies);
  // SelBodies and SelPolygons are passed along so that entries without a shape leave them too; the
  // three lists must stay parallel for RefreshShapes.
  SelShapes = ShapesOfIds(ids, SelBodies, SelPolygons);
  const int32_t found = SelShapes.empty() ? -1 : SelShapes[0];
  // The old shape gets its colour back before HighlightPenColor is overwritten below. The other
  // way round it would be painted in the new shape's colour.
  if (highlighted && HighlightShape != found) ShapeSetPenColor(HighlightShape, HighlightPenColor);
  // A shape that is already red is left alone: saving its colour now would store red as the colour
  // to go back to, and the mark could not be removed.
  if (found >= 0 && ShapePenColor(found) != clRed) {
    HighlightPenColor = ShapePenColor(found);
    HighlightShape = found;
    ShapeSetPenColor(found, clRed);
  }
}

// On success the new node is the last of ModelNodes, and callers take its number from the size. It
// goes into the live model at once and stays provisional until the operation is committed or the
// working copy restored.
bool TPolygonModelEditor::NewNodeOnEdge(int32_t NodeA, int32_t NodeB, int32_t Body, double X, double Z) {
  return Polygons::InsertNodeOnEdge(NodeA, NodeB, Body, {X, Z}, ModelPolygons, ModelNodes, PixelsPerX, PixelsPerZ);
}

void TPolygonModelEditor::SelectShapesUsing(const arofintM& Nodes, int32_t Body) {
  // The moved nodes may be shared with other bodies; their shapes follow as well.
  arofintM ids, bodies, polygons;
  Polygons::ShapesUsingNodes(Nodes, Body, ModelPolygons, ids, bodies, polygons, ModelNodes);
  for (size_t b = 0; b < ModelPolygons.size(); ++b) {
    // The edited body was collected above; taking it again would list its shapes twice.
    if (static_cast<int32_t>(b) == Body) continue;
    arofintM moreIds, moreBodies, morePolygons;
    Polygons::ShapesUsingNodes(Nodes, static_cast<int32_t>(b), ModelPolygons, moreIds, moreBodies, morePolygons,
                               ModelNodes);
    ids.insert(ids.end(), moreIds.begin(), moreIds.end());
    bodies.insert(bodies.end(), moreBodies.begin(), moreBodies.end());
    polygons.insert(polygons.end(), morePolygons.begin(), morePolygons.end());
  }
  // ShapesOfIds shortens bodies and polygons to the entries that have a shape, so it must run
  // before the lists are moved into the members.
  SelShapes = ShapesOfIds(ids, bodies, polygons);
  SelBodies = std::move(bodies);
  SelPolygons = std::move(polygons);
  // Comes last because it gives the shapes new indices and writes them back into SelShapes;
  // indices read earlier no longer hold.
  ReorderSelectedShapes(SelShapes);
}

// ---------------------------------------------------------------- the state machine

bool TPolygonModelEditor::EditStep(int32_t Mode, bool Move, double X, double Z, bool Right) {
  // True means that an operation is complete in the live model and waits to be committed; the
  // caller does the backup and the undo step. The mode comes as an argument and need not be
  // ModelEditMode.
  if (!HasModel) return false;
  switch (Mode) {
    case pemAddPolygon: return StepAddPolygon(Move, X, Z, Right);
    case pemAddSubPolygon: return StepAddSubPolygon(Move, X, Z, Right);
    case pemDividePolygon: return StepDividePolygon(Move, X, Z, Right);
    case pemUncoupleNodes:
    case pemDeleteNode:
    case pemFixNode: return StepNodeOperation(Mode, Move, X, Z, Right);
    case pemMoveNode: return StepMoveNode(Move, X, Z, Right);
    case pemCoupleNodes: return StepCoupleNodes(Move, X, Z, Right);
    case pemAddNode: return StepAddNode(Move, X, Z, Right);
    case pemDeleteSubPolygon:
    case pemUncoupleSubPolygon: return StepPolygonOperation(Mode, Move, X, Z, Right);
    case pemMovePolygon:
    case pemMoveSubPolygon: return StepMovePolygon(Mode, Move, X, Z, Right);
    // pemNone ends here, so moves and clicks change nothing while no tool is chosen.
    default: return false;
  }
}

std::string TPolygonModelEditor::PointRefusal(bool Closing) const {
  if (DrawnOutline.empty()) return {};
  // The newest point is the one in question, so this has to be called while a refused point is
  // still in DrawnOutline, before the caller takes it out.
  const complexM p = DrawnOutline.back();
  int32_t body = -1;
  // Fills in body when one is hit. Otherwise it stays -1, for which BodyName gives "a body", and
  // the cases that concern no body do not use that name.
  const Polygons::TNewPointProblem problem =
      Polygons::NewPolygonPointProblem(DrawnOutline, ModelPolygons, ModelNodes, Closing, body);
  const std::string point = "the point at " + Place(p);
  const std::string bodyText = BodyName(body);
  std::string why;
  using Polygons::TNewPointProblem;
  switch (problem) {
    case TNewPointProblem::None: return {};
    case TNewPointProblem::OutsideModel: return NotTakenOutside(p);
    case TNewPointProblem::InsideBody: why = point + " lies inside " + bodyText; break;
    case TNewPointProblem::EdgeCrossesBody: why = "the edge to " + point + " crosses " + bodyText; break;
    case TNewPointProblem::CrossesOutline: why = "the edge to " + point + " crosses the outline drawn"; break;
    case TNewPointProblem::ClosingCrossesBody:
      why = "the closing edge from " + point + " crosses " + bodyText;
      break;
  }
  return "Not taken: " + why + ".";
}

std::string TPolygonModelEditor::NotTakenOutside(const complexM& P) const {
  // Compared with <= and >= because StepAddPolygon also refuses points exactly on a bound: with
  // XMax at 1000, a click at x 1000 is told as beyond the side.
  const std::string where = P.x <= XMin || P.x >= XMax ? " lies beyond the model's side"
                            : P.z >= ZMax             ? " lies below the model's bottom"
                                                      : " lies above the ground";
  return "Not taken: the point at " + Place(P) + where + ".";
}

bool TPolygonModelEditor::StepAddPolygon(bool Move, double X, double Z, bool Right) {
  if (Move) {
    // Index 1 is the moving middle of the band; its two ends stay on the first and the newest
    // point.
    SetRubberPoint(1, {X, Z});
    return false;
  }
  // Points on the bounds are refused too. Written as a negation, the test also refuses a
  // coordinate that is not a number, since comparisons with it are false.
  if (!(XMin < X && X < XMax && ZMin < Z && Z < ZMax)) {
    EditRefusal = NotTakenOutside({X, Z});
    return false;
  }
  bool result = false;
  const complexM p{X, Z};
  // A right click on the first point closes the outline as it is: that point is
  // already its first node and is not added a second time.
  if (Right && DrawnOutline.size() >= 3) {
    const complexM& first = DrawnOutline.front();
    // Measured on screen, with each axis at its own scale. At 2 pixels per metre a click 3 m
    // beside the first point is 6 pixels off and closes the outline, while one 4 m beside it is 8
    // pixels off and is tried as a new point.
    if (std::hypot((X - first.x) * PixelsPerX, (Z - first.z) * PixelsPerZ) <= HoverRadius) {
      if (Polygons::CheckNewPolygonPoint(DrawnOutline, ModelPolygons, ModelNodes, true))
        result = AddDrawnPolygon();
      else
        EditRefusal = PointRefusal(true);
      SetRubberPoint(0, DrawnOutline.front());
      SetRubberPoint(2, DrawnOutline.back());
      return result;
    }
  }
  // The point is added before it is judged, because the check and PointRefusal both look at the
  // last point of the outline. A refusal takes it out again.
  DrawnOutline.push_back(p);
  if (!Polygons::CheckNewPolygonPoint(DrawnOutline, ModelPolygons, ModelNodes, false)) {
    EditRefusal = PointRefusal(false);
    DrawnOutline.pop_back();
  } else {
    EditPending = true;
    OutlinePoints.push_back(p);
    // The first accepted point creates the band as start, cursor and end, all in one place; until
    // then SetRubberPoint has nothing to move.
    if (DrawnOutline.size() == 1) RubberPoints = {p, p, p};
    // A closing point that cannot close the outline (its closing edge crosses the
    // outline or a body) is taken back; the drawing goes on.
    if (Right && !(Polygons::CheckNewPolygonPoint(DrawnOutline, ModelPolygons, ModelNodes, true) &&
                   (result = AddDrawnPolygon()))) {
      // AddDrawnPolygon may have given a more exact reason, which is kept. The closing reason is
      // asked for while the point is still in the outline.
      if (EditRefusal.empty()) EditRefusal = PointRefusal(true);
      // The point had already been accepted into both lists, so it leaves both; otherwise the line
      // on screen would show a corner the outline lacks.
      DrawnOutline.pop_back();
      if (!OutlinePoints.empty()) OutlinePoints.pop_back();
    }
  }
  // A refused first point leaves the outline empty, and front() and back() may not be called then.
  if (!DrawnOutline.empty()) {
    SetRubberPoint(0, DrawnOutline.front());
    SetRubberPoint(2, DrawnOutline.back());
  }
  return result;
}

bool TPolygonModelEditor::StepAddSubPolygon(bool Move, double X, double Z, bool Right) {
  if (Move) {
    if (!DrawnOutline.empty()) SetRubberPoint(1, {X, Z});
    return false;
  }
  bool result = false;
  const complexM p{X, Z};
  // Read before the start is picked below, so that the click that picks the start does not also
  // add a point or try to close. Either button can pick the start.
  const bool picked = PickNodeA >= 0;
  if (!Right && picked) {
    DrawnOutline.push_back(p);
    if (Polygons::CheckNewPolygonPoint(DrawnOutline, ModelPolygons, ModelNodes, false)) {
      OutlinePoints.push_back(p);
    } else {
      EditRefusal = PointRefusal(false);
      DrawnOutline.pop_back();
    }
  }
  if (!picked) {
    double distance = 0.0;
    bool nearEnd = false;
    int32_t body = -1, a = -1, b = -1;
    const int32_t end = Polygons::NearestExternalEdge(p, ModelNodes, ModelPolygons, distance, PixelsPerX, PixelsPerZ,
                                                      nearEnd, body, a, b);
    // A click near an end uses that node; a click within 5 pixels of the edge splits it there and
    // uses the new node; anything else leaves -1 and picks nothing.
    int32_t node = -1;
    if (nearEnd && end >= 0)
      node = end;
    else if (!nearEnd && a >= 0 && distance < FirstPickRadius && NewNodeOnEdge(a, b, body, X, Z))
      node = static_cast<int32_t>(ModelNodes.size()) - 1;
    if (node >= 0) {
      EditPending = true;
      // The body of the start is kept, because the closing click must land on the outline of the
      // same body.
      PickBody = body;
      PickNodeA = node;
      // The outline begins at the position of node A, and the closing click appends that of node
      // B, so it contains both ends as well as the points drawn between them.
      DrawnOutline = {NodePoint(node)};
      OutlinePoints = DrawnOutline;
    }
  }
  if (Right && picked) {
    double distance = 0.0;
    bool nearEnd = false;
    int32_t body = -1, a = -1, b = -1;
    const int32_t end = Polygons::NearestExternalEdge(p, ModelNodes, ModelPolygons, distance, PixelsPerX, PixelsPerZ,
                                                      nearEnd, body, a, b);
    // Separates a click that misses the outline, after which the drawing goes on, from a closing
    // that was tried and failed, after which everything is reset.
    bool attempted = false;
    if (nearEnd && end >= 0 && body == PickBody) {
      attempted = true;
      PickNodeB = end;
      DrawnOutline.push_back(NodePoint(end));
      result = AddDrawnSubPolygon(PickNodeA, PickNodeB, DrawnOutline, PickBody);
    } else if (!nearEnd && a >= 0 && distance < SecondPickRadius && body == PickBody) {
      attempted = true;
      if (NewNodeOnEdge(a, b, body, X, Z)) {
        PickNodeB = static_cast<int32_t>(ModelNodes.size()) - 1;
        // The position is read back from the node and not taken from the click, so that the end of
        // the outline and the node coincide exactly.
        DrawnOutline.push_back(NodePoint(PickNodeB));
        if (Polygons::CheckNewPolygonPoint(DrawnOutline, ModelPolygons, ModelNodes, false))
          result = AddDrawnSubPolygon(PickNodeA, PickNodeB, DrawnOutline, PickBody);
        else
          EditRefusal = PointRefusal(false);
      } else {
        EditRefusal = "Not closed: the point at " + Place(p) + " lies on an end of the edge or outside the model.";
      }
    }
    if (!attempted) {
      // The drawing goes on; the click says where a sub-polygon may end.
      EditRefusal = "Not closed: the point at " + Place(p) + " is not within " +
                    std::to_string(static_cast<int>(SecondPickRadius)) + " pixels of the outline of " +
                    (PickBody == 0 ? std::string("the model's frame or a polygon of the ground")
                                   : BodyName(PickBody)) +
                    ", where the sub-polygon starts.";
    } else if (!result && EditRefusal.empty()) {
      EditRefusal = "Not closed: the sub-polygon ending at " + Place(p) +
                    " would not make a polygon of its own within " + BodyName(PickBody) + ".";
    }
    if (result) {
      OutlinePoints.push_back(DrawnOutline.back());
    } else if (attempted) {
      // The start node may have been inserted by the first click, and restoring removes it too.
      // The picks would then point into the wrong table, so the selection is cleared as well.
      RestoreBackup();
      RedrawModel();
      ClearSelection();
    }
  }
  // The band has two points here, the newest drawn point and the cursor. It is made when the start
  // is picked, and its first point moves on with each point drawn.
  if (DrawnOutline.size() == 1 && RubberPoints.empty())
    RubberPoints = {DrawnOutline[0], DrawnOutline[0]};
  else if (DrawnOutline.size() > 1 && !RubberPoints.empty())
    SetRubberPoint(0, DrawnOutline.back());
  return result;
}

bool TPolygonModelEditor::StepDividePolygon(bool Move, double X, double Z, bool Right) {
  if (Move) {
    if (PickNodeA >= 0) SetRubberPoint(1, {X, Z});
    // Uses the same 3 pixels as the clicks below, so the mark shows what a click would pick.
    EdgeHover(X, Z, SecondPickRadius);
    return false;
  }
  const complexM p{X, Z};
  double distance = 0.0;
  bool nearEnd = false;
  int32_t body = -1, a = -1, b = -1;
  const int32_t end =
      Polygons::NearestEdge(p, ModelNodes, ModelPolygons, distance, PixelsPerX, PixelsPerZ, nearEnd, body, a, b);
  if (PickNodeA < 0) {
    int32_t node = -1;
    if (nearEnd && end >= 0)
      node = end;
    else if (!nearEnd && a >= 0 && distance < SecondPickRadius && NewNodeOnEdge(a, b, body, X, Z))
      node = static_cast<int32_t>(ModelNodes.size()) - 1;
    if (node >= 0) {
      // The pick may already have split an edge in the live model, so the edit counts as pending
      // and ResetEditState will undo it.
      EditPending = true;
      PickBody = body;
      PickNodeA = node;
      RubberPoints = {NodePoint(node), NodePoint(node)};
      OutlinePoints = {NodePoint(node)};
    }
    // A right click can make the first pick too, but it ends here; dividing takes a second click.
    return false;
  }
  if (!Right) return false;
  bool result = false;
  // The second node must belong to the body picked first. An end near the click is used as it is;
  // otherwise the edge within 3 pixels is split and its new node used.
  if (nearEnd && end >= 0 && body == PickBody) {
    PickNodeB = end;
    result = DividePolygonAt(PickNodeA, PickNodeB, PickBody);
  } else if (!nearEnd && a >= 0 && distance < SecondPickRadius && body == PickBody &&
             NewNodeOnEdge(a, b, body, X, Z)) {
    PickNodeB = static_cast<int32_t>(ModelNodes.size()) - 1;
    result = DividePolygonAt(PickNodeA, PickNodeB, PickBody);
  }
  if (!result) {
    if (EditRefusal.empty())
      EditRefusal = PickNodeB >= 0 ? "Not divided: the line between the nodes at " + Place(NodePoint(PickNodeA)) +
                                         " and at " + Place(NodePoint(PickNodeB)) +
                                         " would leave a part without area or cut another body."
                                   : "Not divided: no node or edge of the same body within " +
                                         std::to_string(static_cast<int>(SecondPickRadius)) + " pixels of the click.";
    // The first pick may have put a new node on an edge; it goes with the refusal.
    RestoreBackup();
    RedrawModel();
    ClearSelection();
  }
  return result;
}

bool TPolygonModelEditor::StepNodeOperation(int32_t Mode, bool Move, double X, double Z, bool Right) {
  if (Move) {
    // In the fix mode the nodes of the frame are not offered, which is why a click on one gets a
    // search of its own below.
    NodeHover(X, Z, Mode == pemFixNode);
    return false;
  }
  if (PickNodeA < 0) {
    // A node on the frame is never offered: the right click on one says why.
    double plain = 0.0, distance = 0.0;
    const int32_t nearest = Polygons::NearestNode({X, Z}, ModelNodes, plain, distance, PixelsPerX, PixelsPerZ);
    if (Right && Mode == pemFixNode && nearest >= 0 && distance <= HoverRadius &&
        ModelNodes[static_cast<size_t>(nearest)].Border != Polygons::BorderNone)
      EditRefusal = NotFixed(nearest);
    return false;
  }
  // A left click only shows the node the right click will change.
  if (!Right) {
    OutlinePoints = {NodePoint(PickNodeA)};
    return false;
  }
  int32_t body = -1;
  // The node's body is looked up at the click, since hovering picks just the node.
  Polygons::BodyOfNode(PickNodeA, body, ModelPolygons);
  switch (Mode) {
    case pemUncoupleNodes: return SplitNodeAt(PickNodeA, body);
    case pemDeleteNode: return DeleteNodeAt(PickNodeA, body);
    default: {
      Tnode& node = ModelNodes[static_cast<size_t>(PickNodeA)];
      if (node.Border != Polygons::BorderNone) {
        EditRefusal = NotFixed(PickNodeA);
        return false;
      }
      // The same click fixes a free node and frees a fixed one. No outline changes, so the model
      // is not checked against the rules of its file, but true is returned and the change gets its
      // undo step.
      node.Fixed = node.Fixed ? 0 : 1;
      return true;
    }
  }
}

std::string TPolygonModelEditor::NotFixed(int32_t Node) const {
  const int32_t border = ModelNodes[static_cast<size_t>(Node)].Border;
  // Corners are recognised first, by number (0 to 3) or by the two bottom corner codes; the side
  // is what remains after bottom and surface. Node must be a valid index.
  const char* where = Node < 4 || border == Polygons::BorderBottomLeft || border == Polygons::BorderBottomRight
                          ? "is a corner of the model"
                      : border == Polygons::BorderBottom  ? "lies on the model's bottom"
                      : border == Polygons::BorderSurface ? "lies on the ground line"
                                                          : "lies on the model's side";
  return "Not fixed: the node at " + Place(NodePoint(Node)) + " " + where +
         ": only a node inside the model can be fixed.";
}

bool TPolygonModelEditor::StepMoveNode(bool Move, double X, double Z, bool Right) {
  if (Move) {
    // X and Z are this function's own copies. ConstrainNodeMove may alter them, and the node below
    // is put at the altered place, while CursorX and CursorZ keep the position of the mouse.
    if (PickNodeA >= 0 && NodeMoveConstrained)
      Polygons::ConstrainNodeMove(PickNodeA, Relief, HasRelief, ModelNodes, ModelPolygons, Z, X, ZMax, ZMin, XMax,
                                  XMin);
    // Once grabbed, the node is moved in the live model itself, and its shapes follow from the
    // lists made at the grab. Without a grab the move only looks for a node to offer.
    if (EditPending && PickNodeA >= 0) {
      Tnode& node = ModelNodes[static_cast<size_t>(PickNodeA)];
      node.X = X;
      node.Depth = Z;
      RefreshShapes(SelBodies, SelPolygons, SelShapes);
      OutlinePoints.clear();
    } else {
      double plain = 0.0, distance = 0.0;
      PickNodeA = Polygons::NearestNode({X, Z}, ModelNodes, plain, distance, PixelsPerX, PixelsPerZ);
      OutlinePoints.clear();
      if (PickNodeA >= 0 && distance > HoverRadius)
        PickNodeA = -1;
      else if (PickNodeA >= 0)
        ShowNodeAndCursor(PickNodeA, X, Z);
    }
    return false;
  }
  if (PickNodeA < 0) return false;
  if (!Right && !EditPending) {
    NodeMoveConstrained = false;
    const Tnode& node = ModelNodes[static_cast<size_t>(PickNodeA)];
    if (node.Fixed) return false;
    if (node.Border != Polygons::BorderNone) {
      // A trial on copies: the answer says whether this border node may move at all, and the
      // altered position is not wanted yet.
      double x = X, z = Z;
      NodeMoveConstrained =
          Polygons::ConstrainNodeMove(PickNodeA, Relief, HasRelief, ModelNodes, ModelPolygons, z, x, ZMax, ZMin,
                                      XMax, XMin);
      if (!NodeMoveConstrained) return false;
    }
    EditPending = true;
    // The body must be known first, because SelectShapesUsing collects its shapes before those of
    // other bodies that share the node.
    Polygons::BodyOfNode(PickNodeA, PickBody, ModelPolygons);
    SelectShapesUsing({PickNodeA}, PickBody);
    return false;
  }
  if (!Right || !EditPending) return false;
  // Read before AcceptMovedNodes, which may replace the node table with the working copy.
  const bool onRelief = ModelNodes[static_cast<size_t>(PickNodeA)].Border == Polygons::BorderSurface;
  // The polygons along the ground are brought in line with the moved relief node first, so that
  // the check judges the ground in its new form.
  if (onRelief) Polygons::UpdateReliefPolygons(PickNodeA, HasRelief, ModelPolygons, ModelNodes);
  const bool result = AcceptMovedNodes({PickNodeA}, PickBody, 0);
  if (result && onRelief)
    RedrawModel();  // the ground line follows the relief node
  else
    RefreshShapes(SelBodies, SelPolygons, SelShapes);
  return result;
}

bool TPolygonModelEditor::StepCoupleNodes(bool Move, double X, double Z, bool Right) {
  if (Move) {
    if (PickNodeA >= 0) {
      // The mark shows what a right click here would do: the node or the edge it
      // couples onto, or nothing where it cannot couple.
      AllSpolygon polygons = Polygons::CopyAllSpolygon(ModelPolygons);
      // TryCouple works on the live model, so the preview saves it here and puts it back below,
      // whether or not the coupling succeeded.
      Tnodes nodes = Polygons::CopyNodes(ModelNodes);
      TCoupling coupling;
      const bool couples = TryCouple(PickNodeA, SecondCouplingNode(X, Z), {X, Z}, coupling, true);
      // Put back before the mark is made: a coupling removes a node and shifts the numbers, while
      // Onto, EdgeA and EdgeB are numbers of the model before it.
      ModelPolygons = std::move(polygons);
      ModelNodes = std::move(nodes);
      if (!couples)
        OutlinePoints.clear();
      else if (coupling.Onto >= 0)
        OutlinePoints = {NodePoint(coupling.Onto)};
      else
        OutlinePoints = {NodePoint(coupling.EdgeA), NodePoint(coupling.EdgeB)};
      SetRubberPoint(1, {X, Z});
    } else {
      double plain = 0.0, distance = 0.0;
      const int32_t n = Polygons::NearestNode({X, Z}, ModelNodes, plain, distance, PixelsPerX, PixelsPerZ);
      if (n >= 0 && distance < HoverRadius)
        ShowNodeAndCursor(n, X, Z);
      else
        OutlinePoints.clear();
    }
    return false;
  }
  if (PickNodeA < 0) {
    double plain = 0.0, distance = 0.0;
    const int32_t nearest = Polygons::NearestNode({X, Z}, ModelNodes, plain, distance, PixelsPerX, PixelsPerZ);
    if (nearest < 0) return false;
    const Tnode& node = ModelNodes[static_cast<size_t>(nearest)];
    // Fixed nodes and nodes with a border code cannot be the node that is moved; they can still be
    // the one it is coupled onto.
    if (node.Fixed || node.Border != Polygons::BorderNone || distance >= FirstPickRadius) return false;
    EditPending = true;
    PickNodeA = nearest;
    RubberPoints = {NodePoint(nearest), NodePoint(nearest)};
    OutlinePoints = {NodePoint(nearest)};
    return false;
  }
  if (!Right) return false;
  PickNodeB = SecondCouplingNode(X, Z);
  const bool result = CoupleNodes(PickNodeA, PickNodeB, {X, Z});
  if (!result) {
    // ButtonPressed cleans up after a refusal only when EditRefusal is set. The reason for a
    // coupling is in CouplingRefusal, so the model, the picks and the message are dealt with here,
    // the message last because ClearSelection takes back one on show.
    RestoreBackup();
    RedrawModel();
    ClearSelection();
    ReportRefusal(CouplingRefusal);
  }
  return result;
}

int32_t TPolygonModelEditor::SecondCouplingNode(double X, double Z) const {
  double plain = 0.0, distance = 0.0;
  const int32_t nearest = Polygons::NearestNode({X, Z}, ModelNodes, plain, distance, PixelsPerX, PixelsPerZ);
  // The -1 sends TryCouple on to look for an edge. The answer can also be the first node itself,
  // which TryCouple refuses.
  return nearest >= 0 && distance < SecondPickRadius ? nearest : -1;
}

void TPolygonModelEditor::ReportRefusal(const std::string& Reason) {
  // Remembers whether a message is on show, so that ButtonPressed and ClearSelection send the
  // empty text only when there is something to take back.
  RefusalShown = !Reason.empty();
  if (OnEditRefused) OnEditRefused(Reason);
}

bool TPolygonModelEditor::StepAddNode(bool Move, double X, double Z, bool Right) {
  double distance = 0.0;
  bool nearEnd = false;
  int32_t body = -1, a = -1, b = -1;
  if (Move) {
    EditPending = true;
    Polygons::NearestEdge({X, Z}, ModelNodes, ModelPolygons, distance, PixelsPerX, PixelsPerZ, nearEnd, body, a, b);
    if (!nearEnd && a >= 0 && distance < AddNodeRadius) {
      OutlinePoints = {NodePoint(a), NodePoint(b)};
      PickNodeA = a;
      PickNodeB = b;
      PickBody = body;
    } else {
      OutlinePoints.clear();
      // Clearing the pick matters, because the click takes a set PickNodeA to mean that the last
      // move was within 4 pixels of an edge.
      PickNodeA = PickNodeB = -1;
    }
    return false;
  }
  if (!Right) return false;
  const int32_t end =
      Polygons::NearestEdge({X, Z}, ModelNodes, ModelPolygons, distance, PixelsPerX, PixelsPerZ, nearEnd, body, a, b);
  // The search above gives the edge but its distance is not tested here; the nearness comes from
  // the last move through PickNodeA.
  if (PickNodeA < 0 || a < 0) {
    // Click and node are compared as displayed: x 40.02 and x 39.98 both read 40.0, and the
    // message then does not name the same place twice.
    if (nearEnd && end >= 0)
      EditRefusal = "Not added: the point at " + Place({X, Z}) +
                    (Place({X, Z}) == Place(NodePoint(end)) ? std::string(" is the node there")
                                                            : " lies on the node at " + Place(NodePoint(end))) +
                    ", an end of the edge: a new node goes between the ends of an edge.";
    else
      EditRefusal = "Not added: the point at " + Place({X, Z}) + " lies on no edge: none is within " +
                    std::to_string(static_cast<int>(AddNodeRadius)) + " pixels.";
    return false;
  }
  PickNodeA = a;
  PickNodeB = b;
  PickBody = body;
  return InsertNodeAt(PickNodeA, PickNodeB, {X, Z}, PickBody);
}

bool TPolygonModelEditor::StepPolygonOperation(int32_t Mode, bool Move, double X, double Z, bool Right) {
  if (Move) {
    PolygonHover(X, Z);
    return false;
  }
  // Acts on the polygon the last move found under the cursor; a left click does nothing in these
  // modes.
  if (!Right || PickBody < 0) return false;
  return Mode == pemDeleteSubPolygon ? DeleteSubPolygonAt(PickPolygon, PickBody)
                                     : UncoupleSubPolygonAt(PickPolygon, PickBody);
}

bool TPolygonModelEditor::StepMovePolygon(int32_t Mode, bool Move, double X, double Z, bool Right) {
  if (Move) {
    if (EditPending) {
      // The shift is counted from the previous move, not from the grab, so DragAnchor must follow
      // each time. Grabbed at x 100 and moved to 110 and then 115, the nodes shift by 10 and by 5,
      // together 15. A node listed twice would shift twice.
      const double dx = X - DragAnchor.x, dz = Z - DragAnchor.z;
      for (int32_t n : MoveNodes) {
        if (n < 0 || static_cast<size_t>(n) >= ModelNodes.size()) continue;
        ModelNodes[static_cast<size_t>(n)].X += dx;
        ModelNodes[static_cast<size_t>(n)].Depth += dz;
      }
      RefreshShapes(SelBodies, SelPolygons, SelShapes);
      DragAnchor = {X, Z};
    } else {
      PolygonHover(X, Z);
    }
    return false;
  }
  if (PickBody < 0) return false;
  if (Right) {
    if (!EditPending) return false;
    // Mode 1 is passed only for a whole-body move for which BodyNodes answered whole; a
    // sub-polygon is checked with mode 0 in either case.
    const int32_t check = Mode == pemMovePolygon && MoveUnconstrained ? 1 : 0;
    const bool result = AcceptMovedNodes(MoveNodes, PickBody, check);
    if (!result) RefreshShapes(SelBodies, SelPolygons, SelShapes);
    EditPending = false;
    return result;
  }
  // A second left click is ignored while a sub-polygon is being moved. For a whole body it goes on
  // and collects the nodes again, with the anchor at the new click.
  if (Mode == pemMoveSubPolygon && EditPending) return false;
  EditPending = true;
  bool whole = false;
  if (Mode == pemMovePolygon)
    Polygons::BodyNodes(true, PickBody, ModelPolygons, MoveNodes, whole, ModelNodes);
  else
    Polygons::SubPolygonNodes(true, PickBody, PickPolygon, MoveNodes, whole, ModelNodes, ModelPolygons);
  MoveUnconstrained = whole;
  // Bodies that share the moved nodes change shape too, so their shapes are collected along with
  // those of the picked body.
  SelectShapesUsing(MoveNodes, PickBody);
  DragAnchor = {X, Z};
  return false;
}

// ---------------------------------------------------------------- operations

bool TPolygonModelEditor::AddDrawnPolygon() {
  std::optional<Polygons::TUnsoundPart> fault;
  // Fails in two ways: with a fault, which is worded here, or without one, in which case
  // EditRefusal stays empty and StepAddPolygon gives the reason.
  if (!Polygons::AddPolygon(DrawnOutline, ModelPolygons, ModelNodes, &fault)) {
    if (fault) {
      // Worded on the model as it would have been, with the drawn body in it.
      AllSpolygon model = Polygons::CopyAllSpolygon(ModelPolygons);
      Tnodes nodes = Polygons::CopyNodes(ModelNodes);
      arofcomplexM points = DrawnOutline;
      // Turns the copy of the points, so the user's outline keeps the order in which it was drawn.
      Polygons::NormalizeOrientation(points);
      Polygons::AppendBody(points, model, nodes);
      EditRefusal = "Not done: " + PartText(*fault, model, nodes) + ".";
    }
    return false;
  }
  if (!Holds(true)) {
    RestoreBackup();
    return false;
  }
  // The new body is the last one, so its single shape is added and the others need no redraw.
  const auto body = static_cast<int32_t>(ModelPolygons.size()) - 1;
  AddShape(body, static_cast<int32_t>(ModelPolygons.back().size()) - 1);
  return true;
}

bool TPolygonModelEditor::AddDrawnSubPolygon(int32_t NodeA, int32_t NodeB, arofcomplexM& Outline, int32_t Body) {
  bool result = false;
  if (Body != 0) {
    result = Polygons::InsertSubPolygon(NodeA, NodeB, Body, Outline, ModelPolygons, ModelNodes, false);
  } else {
    // AddSubPolygon may change the outline, the nodes and the polygons, so copies are kept to let
    // the second attempt start from the same state.
    const arofcomplexM outline = Outline;
    const Tnodes nodes = Polygons::CopyNodes(ModelNodes);
    const AllSpolygon model = Polygons::CopyAllSpolygon(ModelPolygons);
    result = Polygons::AddSubPolygon(NodeA, NodeB, 0, Outline, ModelPolygons, ModelNodes, false, ZMax, ZMin, XMax,
                                     XMin);
    if (result) {
      // The region that would become the new polygon is shown hatched while the
      // question is open.
      PropValue& brush = ModelPolygons[0].back().Props[Polygons::PropBrush];
      // The hatch is there just for the redraw that goes with the question. It is taken out before
      // the answer is known, so neither answer leaves it in the model, and before ModelPolygons is
      // replaced below, which would leave this reference dangling.
      const PropValue kept = brush;
      brush = std::to_string(clWhite) + "#5";
      RedrawModel();
      brush = kept;
      result = ConfirmSubPolygon();
    }
    // Reached after the answer No and also when the first attempt failed: both lead to a second
    // attempt from the saved state with the flag set to true, about which no question is asked.
    if (!result) {
      Outline = outline;
      ModelNodes = Polygons::CopyNodes(nodes);
      ModelPolygons = Polygons::CopyAllSpolygon(model);
      result = Polygons::AddSubPolygon(NodeA, NodeB, 0, Outline, ModelPolygons, ModelNodes, true, ZMax, ZMin, XMax,
                                       XMin);
    }
  }
  // Covers both bodies' paths: the model is checked once, whichever call produced it, and the
  // redraw below shows either the accepted or the restored model.
  result = Holds(result);
  if (!result) RestoreBackup();
  RedrawModel();
  return result;
}

bool TPolygonModelEditor::DividePolygonAt(int32_t NodeA, int32_t NodeB, int32_t Body) {
  int32_t shapeId = -1;
  // Either node may have been inserted by the picks, so the border codes of both are worked out
  // again after the division, before Holds checks the model with them.
  const bool divided = Polygons::DividePolygon(NodeA, NodeB, Body, shapeId, ModelNodes, ModelPolygons);
  if (divided)
    for (int32_t n : {NodeA, NodeB})
      ModelNodes[static_cast<size_t>(n)].Border =
          Polygons::BorderCodeOf(n, ModelPolygons, ModelNodes, ZMax, ZMin, XMax, XMin);
  if (!Holds(divided)) {
    // No redraw here; StepDividePolygon redraws after a refusal.
    RestoreBackup();
    return false;
  }
  RedrawModel();
  return true;
}

bool TPolygonModelEditor::SplitNodeAt(int32_t Node, int32_t Body) {
  // Taken before the split, since the number may stand for another node afterwards.
  const complexM at = NodePoint(Node);
  const bool split = Holds(Polygons::SplitSharedNode(Node, Body, ModelPolygons, ModelNodes));
  if (!split && EditRefusal.empty())
    EditRefusal = "Not uncoupled: the node at " + Place(at) + ": no polygons that share it can be parted there.";
  if (!split) RestoreBackup();
  RedrawModel();
  return split;
}

bool TPolygonModelEditor::DeleteNodeAt(int32_t Node, int32_t Body) {
  const complexM at = NodePoint(Node);
  // Looked up before the deletion changes the lists: a polygon of three nodes that contains this
  // one would be left with two.
  bool shortPolygon = false;
  if (Body >= 0 && static_cast<size_t>(Body) < ModelPolygons.size())
    for (const Polygon& polygon : ModelPolygons[static_cast<size_t>(Body)])
      if (polygon.Nodes.size() <= 3 && std::find(polygon.Nodes.begin(), polygon.Nodes.end(), Node) != polygon.Nodes.end())
        shortPolygon = true;
  const bool deleted = Polygons::DeleteNode(Node, Body, ModelPolygons, ModelNodes);
  // Where no polygon is cut short, the reader's reason for what the attempt left goes first.
  if (!deleted && shortPolygon)
    EditRefusal = "Not deleted: the node at " + Place(at) + ": a polygon would keep fewer than three nodes.";
  if (!Holds(deleted)) {
    if (EditRefusal.empty())
      EditRefusal = "Not deleted: the node at " + Place(at) + ": " +
                    (Body == 0 ? "the model's frame keeps it" : "the polygons left would cross, overlap or have no area") +
                    ".";
    RestoreBackup();
    RedrawModel();
    return false;
  }
  RedrawModel();
  return true;
}

bool TPolygonModelEditor::CoupleNodes(int32_t NodeA, int32_t NodeB, const complexM& Cursor) {
  TCoupling coupling;
  const bool coupled = TryCouple(NodeA, NodeB, Cursor, coupling);
  // Empty after a success, because TryCouple starts by clearing its result.
  CouplingRefusal = coupling.Refusal;
  // The redraw is done here and not in TryCouple, which the preview runs again on mouse moves.
  if (coupled) RedrawModel();
  return coupled;
}

bool TPolygonModelEditor::TryCouple(int32_t NodeA, int32_t NodeB, const complexM& Cursor, TCoupling& Result,
                                     bool Preview) {
  // Tries the targets in a fixed order: NodeB when given, and nothing else then; otherwise a new
  // node on the nearest edge; otherwise the end of that edge near the cursor. The first success is
  // kept, and each failure is undone before the next try.
  Result = {};
  const std::string withItself = "Not coupled: a node cannot be coupled with itself.";
  if (NodeA < 0 || static_cast<size_t>(NodeA) >= ModelNodes.size()) {
    Result.Refusal = "Not coupled: no first node is chosen.";
    return false;
  }
  if (NodeA == NodeB) {
    Result.Refusal = withItself;
    return false;
  }
  // Every attempt starts from the model as it is now; a refused one is undone.
  const AllSpolygon polygons = Polygons::CopyAllSpolygon(ModelPolygons);
  const Tnodes nodes = Polygons::CopyNodes(ModelNodes);
  // Copies the saved lists and does not move them out, because it can run more than once in a
  // call: after the edge and again after the corner.
  auto undoAttempt = [&] {
    ModelPolygons = Polygons::CopyAllSpolygon(polygons);
    ModelNodes = Polygons::CopyNodes(nodes);
  };
  std::string why;
  if (NodeB >= 0) {
    if (MergeNodeInto(NodeA, NodeB, why, Preview)) {
      Result.Onto = NodeB;
      return true;
    }
    // The model is put back before the text is made, so that NodeB again means the node that was
    // aimed at.
    undoAttempt();
    Result.Refusal = NotCoupledAt(NodePoint(NodeB), why);
    return false;
  }
  // A click just outside the model is treated as one on its bound: x 1003 becomes 1000 when XMax
  // is 1000. The distances below are measured from that point.
  const complexM p{std::clamp(Cursor.x, XMin, XMax), std::clamp(Cursor.z, ZMin, ZMax)};
  double distance = 0.0;
  bool nearEnd = false;
  int32_t body = -1, a = -1, b = -1;
  const int32_t end =
      Polygons::NearestEdge(p, ModelNodes, ModelPolygons, distance, PixelsPerX, PixelsPerZ, nearEnd, body, a, b);
  if (a < 0 || distance >= HoverRadius) {
    Result.Refusal = "Not coupled: no node within 3 pixels and no edge within 7 pixels of the click.";
    return false;
  }
  // The edge's end nearer the cursor, when within the hover radius: where no node can
  // be coupled onto the edge at the cursor, the click means that corner.
  auto pixels = [&](int32_t n) {
    const complexM q = NodePoint(n);
    return std::hypot((q.x - p.x) * PixelsPerX, (q.z - p.z) * PixelsPerZ);
  };
  int32_t corner = pixels(a) <= pixels(b) ? a : b;
  if (pixels(corner) >= HoverRadius) corner = -1;

  // What was aimed at is the point on the edge: its reason is the one given.
  std::string refusal;
  if (nearEnd && end >= 0) {
    corner = end;
  } else {
    // The reason if no node can be inserted; MergeNodeInto replaces it when the insertion works
    // but the coupling is refused.
    why = "the point lies on an end of the edge or outside the model";
    complexM at = p;
    // At 1 pixel per metre a new node 5 m from the corner is 5 pixels away, so the corner is used;
    // at 2 pixels per metre it is 10 pixels away and is tried as a node on the edge.
    bool besideCorner = false;
    if (NewNodeOnEdge(a, b, body, p.x, p.z)) {
      const auto added = static_cast<int32_t>(ModelNodes.size()) - 1;
      at = NodePoint(added);
      // A new node within the hover radius of the corner aimed beside, measured in
      // pixels at the scale on screen, would be a sliver off that corner: the click
      // means the corner, however far the view is zoomed in.
      besideCorner =
          corner >= 0 && corner != NodeA &&
          std::hypot((at.x - NodePoint(corner).x) * PixelsPerX, (at.z - NodePoint(corner).z) * PixelsPerZ) <
              HoverRadius;
      if (besideCorner) {
        undoAttempt();
      } else if (MergeNodeInto(NodeA, added, why, Preview)) {
        Result.EdgeA = a;
        Result.EdgeB = b;
        return true;
      }
    }
    undoAttempt();
    // When the corner was meant, no reason is kept for the edge, so a failure below is told for
    // the corner.
    if (!besideCorner) refusal = NotCoupledAt(at, why);
  }
  // The corner cannot serve when it is too far away or is the node being coupled. The reason found
  // for the edge is then given, if there is one.
  if (corner < 0 || corner == NodeA) {
    Result.Refusal = refusal.empty() ? withItself : refusal;
    return false;
  }
  if (MergeNodeInto(NodeA, corner, why, Preview)) {
    Result.Onto = corner;
    return true;
  }
  undoAttempt();
  Result.Refusal = refusal.empty() ? NotCoupledAt(NodePoint(corner), why) : refusal;
  return false;
}

bool TPolygonModelEditor::MergeNodeInto(int32_t NodeA, int32_t NodeB, std::string& Refusal, bool Preview) {
  // Puts node A on node B, checks the move, replaces A by B in the polygons and checks the result.
  // A false answer leaves the attempt in the model, and the caller has to undo it; in a preview it
  // can also leave Refusal unset.
  int32_t bodyA = -1, bodyB = -1;
  Polygons::BodyOfNode(NodeA, bodyA, ModelPolygons);
  Polygons::BodyOfNode(NodeB, bodyB, ModelPolygons);
  Tnode& a = ModelNodes[static_cast<size_t>(NodeA)];
  a.X = ModelNodes[static_cast<size_t>(NodeB)].X;
  a.Depth = ModelNodes[static_cast<size_t>(NodeB)].Depth;
  // Node A now lies on node B; when they are neighbours, the coupling removes the
  // edge between them, so that edge of no length is no reason to refuse.
  const Polygons::TMoveProblem problem =
      Polygons::MovedNodesProblem({NodeA}, bodyA, ModelPolygons, ModelNodes, 0, NodeB);
  if (problem != Polygons::TMoveProblem::None) {
    // Asked while node A still lies on node B, since the overlap exists only in the attempted
    // model.
    const int32_t other = OverlappedBy(problem, bodyA);
    Refusal = MoveProblemText(problem, other, bodyA, BodyName(other));
    return false;
  }
  if (!Polygons::ReplaceNodeInBody(NodeA, NodeB, bodyA, bodyB, ModelPolygons, ModelNodes)) {
    Refusal = bodyA != bodyB ? "an internal node cannot join two bodies"
                             : "a polygon would be pinched or lose its area";
    return false;
  }
  // Node A is gone from the table and the numbers above it have moved down by one: with A 5 and B
  // 9, node B is now 8; with A 9 and B 5 it stays 5.
  if (NodeA < NodeB) --NodeB;
  // Node B now also carries the edges that ended at node A, so its border code is worked out again
  // before the checks.
  ModelNodes[static_cast<size_t>(NodeB)].Border =
      Polygons::BorderCodeOf(NodeB, ModelPolygons, ModelNodes, ZMax, ZMin, XMax, XMin);
  // The mark that follows the mouse asks only whether the two bodies keep the rules; the click
  // itself reads the whole model back as its file would be read.
  if (Preview) {
    // The ground, body 0, is left to the full check made at the click.
    for (const int32_t body : {bodyA, bodyB})
      if (body > 0 && static_cast<size_t>(body) < ModelPolygons.size() &&
          Polygons::BodyFault(body, ModelPolygons, ModelNodes))
        return false;
    return true;
  }
  if (const std::string breach = ModelFault(); !breach.empty()) {
    Refusal = breach;
    return false;
  }
  return true;
}

bool TPolygonModelEditor::InsertNodeAt(int32_t NodeA, int32_t NodeB, const complexM& Cursor, int32_t Body) {
  // The new node's border code is part of the model that is checked, as it is of the file.
  const bool added = NewNodeOnEdge(NodeA, NodeB, Body, Cursor.x, Cursor.z);
  if (added) {
    const auto last = static_cast<int32_t>(ModelNodes.size()) - 1;
    ModelNodes.back().Border = Polygons::BorderCodeOf(last, ModelPolygons, ModelNodes, ZMax, ZMin, XMax, XMin);
  }
  if (!Holds(added)) {
    if (EditRefusal.empty())
      EditRefusal = "Not added: the point at " + Place(Cursor) + " lies on an end of the edge, beyond it or outside the model.";
    RestoreBackup();
    RedrawModel();
    return false;
  }
  RefreshBodyShapes(Body);
  return true;
}

bool TPolygonModelEditor::DeleteSubPolygonAt(int32_t PolygonIndex, int32_t Body) {
  // The operation runs first and Holds judges what it left, so both a refused deletion and one
  // that breaks a rule end in the restore below.
  if (!Holds(Polygons::DeleteSubPolygon(PolygonIndex, Body, ModelPolygons, ModelNodes))) {
    RestoreBackup();
    RedrawModel();
    return false;
  }
  RedrawModel();
  return true;
}

bool TPolygonModelEditor::UncoupleSubPolygonAt(int32_t PolygonIndex, int32_t Body) {
  const bool uncoupled = Holds(Polygons::UncoupleSubPolygon(PolygonIndex, Body, ModelPolygons, ModelNodes));
  if (!uncoupled) RestoreBackup();
  // Redraws in both cases: the changed model after a success, the restored one after a refusal.
  RedrawModel();
  return uncoupled;
}

bool TPolygonModelEditor::AcceptMovedNodes(const arofintM& Nodes, int32_t Body, int32_t CheckMode) {
  // The nodes are already at their new places in the live model; this decides whether they stay.
  // It restores and refreshes on a refusal, but leaves the commit to the caller.
  const Polygons::TMoveProblem problem =
      Polygons::MovedNodesProblem(Nodes, Body, ModelPolygons, ModelNodes, CheckMode);
  // What moved is named as the user took it: one node by its place before the move, a
  // body by its name on the working copy, where it still stood.
  const bool one = Nodes.size() == 1 && Nodes[0] >= 0 && static_cast<size_t>(Nodes[0]) < ModelNodesCopy.size();
  // Taken from the working copy, because ModelNodes already holds the new place, which the user
  // would not recognise as the node's.
  const std::string what =
      one ? "the node at " + Place({ModelNodesCopy[static_cast<size_t>(Nodes[0])].X,
                                    ModelNodesCopy[static_cast<size_t>(Nodes[0])].Depth})
          : BodyName(ModelPolygonsCopy, ModelNodesCopy, Body);
  auto moveRefusal = [&] {
    // Looks for the overlap in the moved model, so it has to be called before RestoreBackup.
    const int32_t other = OverlappedBy(problem, Body);
    EditRefusal = "Not moved: " + what + ": " + MoveProblemText(problem, other, Body, BodyName(other)) + ".";
  };
  if (one) {
    // The reader's reason, where the move breaks a rule of the file, goes first.
    const bool held = Holds(problem == Polygons::TMoveProblem::None);
    if (problem != Polygons::TMoveProblem::None && EditRefusal.empty()) moveRefusal();
    if (held) return true;
    RestoreBackup();
    RefreshBodyShapes(Body);
    RefreshShapes(SelBodies, SelPolygons, SelShapes);
    return false;
  }
  if (problem != Polygons::TMoveProblem::None) {
    moveRefusal();
  } else {
    // A rule of the file the moved body breaks: the body that moved is the one named,
    // whichever body the file's reader would leave out first.
    bool damaged = false;
    // A refusal of the whole section names no body, so there is nothing to reword and Holds deals
    // with it below.
    if (!ModelFault(&damaged).empty() && !damaged) {
      AllSpolygon model = Polygons::CopyAllSpolygon(ModelPolygons);
      Polygons::NormalizeModelOrientation(model, ModelNodes);
      AllSpolygon kept = Polygons::CopyAllSpolygon(model);
      Tnodes keptNodes = Polygons::CopyNodes(ModelNodes);
      const std::vector<Polygons::TUnsoundPart> parts = Polygons::RemoveUnsoundBodies(kept, keptNodes);
      // If body 2 was moved onto body 3 and the reader would leave out body 3, the plain message
      // would blame body 3, which did not move. The text is turned round to say that body 2 would
      // overlap body 3.
      if (!parts.empty() && parts.front().Body != Body &&
          parts.front().Rule == Polygons::TUnsoundPart::TRule::OverlapsOrLeaves &&
          Polygons::OverlappedBody(parts.front().Body, model, ModelNodes) == Body)
        EditRefusal = "Not moved: " + what + ": it would overlap " +
                      BodyName(ModelPolygonsCopy, ModelNodesCopy, parts.front().Body, parts.front().Polygon) + ".";
    }
  }
  // Otherwise the reader's reason, where the move breaks a rule of the file.
  const bool held = Holds(problem == Polygons::TMoveProblem::None);
  if (held) return true;
  RestoreBackup();
  RefreshBodyShapes(Body);
  // Shapes of other bodies sharing the moved nodes spring back as well.
  RefreshShapes(SelBodies, SelPolygons, SelShapes);
  return false;
}

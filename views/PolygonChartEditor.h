// The model editor behind the polygon model chart: the model with its working copy
// and undo ring, the model bounds and relief, the thirteen mouse edit modes, the model
// section of k2d files and the computation mesh. It holds no drawing code: the chart
// (TPolygonChart) implements the few view operations below on its series, so that the
// whole editor runs and is tested without a chart as well.
//
// Coordinates are model units: x to the right, depth downwards. Edit operations go
// straight into ModelPolygons and ModelNodes; a completed right-click operation is
// committed (working copy, undo snapshot, onchangemodel), anything else stays
// provisional until ResetEditState or CancelPendingEdit discards it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "numerics/ComputationMesh.h"
#include "numerics/Polygons.h"
#include "numerics/Supermath2d.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Types.h"
#include "platform/ui/Controls.h"

// Edit modes, as the main window's tool buttons number them.
enum TPolygonEditMode : int32_t {
  pemNone = -1,
  pemAddPolygon = 0,
  pemAddSubPolygon = 1,
  pemDividePolygon = 2,
  pemUncoupleNodes = 3,
  pemDeleteNode = 4,
  pemMoveNode = 5,
  pemCoupleNodes = 6,
  pemAddNode = 7,
  pemDeleteSubPolygon = 8,
  pemUncoupleSubPolygon = 9,
  pemMovePolygon = 10,
  pemMoveSubPolygon = 11,
  pemFixNode = 12
};

// The four model bounds kept with each undo snapshot.
struct TUndoBounds {
  double XMin = 0.0, XMax = 0.0, ZMin = 0.0, ZMax = 0.0;
};

// The message for a refused computation mesh, as the windows show it.
std::string MeshRefusalText(const ComputationMesh::TMeshRefusal& refusal);

class TPolygonModelEditor {
 public:
  TPolygonModelEditor();
  virtual ~TPolygonModelEditor() = default;
  TPolygonModelEditor(const TPolygonModelEditor&) = delete;
  TPolygonModelEditor& operator=(const TPolygonModelEditor&) = delete;

  // Fired by DoChangeModel after every committed change, with the chart as sender.
  TNotifyEvent onchangemodel;
  // Called on every mouse move over a model (the main window shows CursorX, CursorZ).
  TNotifyEvent OnCursorStatus;
  // Shows the "Body parameters" dialog for a polygon (shape index, body, polygon); the
  // dialog writes the polygon's properties itself. Installed by the main window.
  std::function<void(int32_t Shape, int32_t Body, int32_t Polygon)> OnShowBodyDialog;
  // Told why a right click changed nothing (a coupling that cannot be made), and with
  // an empty text when the selection is next cleared (a change committed, an undo, a
  // new mode); the main window shows it in its status bar.
  std::function<void(const std::string& Reason)> OnEditRefused;

  bool EqualScale = false;
  int32_t ModelEditMode = pemNone;
  bool EditPending = false;
  bool HasModel = false;
  arofcomplexM DrawnOutline;
  // Points of the two feedback lines: the outline being drawn or the hover marks, and
  // the three-point rubber band (start, cursor, end). ShowFeedback puts them on screen.
  arofcomplexM OutlinePoints;
  arofcomplexM RubberPoints;
  arofintM SelShapes, SelBodies, SelPolygons;
  arofintM MoveNodes;
  complexM CursorPoint;
  double CursorX = 0.0, CursorZ = 0.0;
  complexM DragAnchor;
  AllSpolygon ModelPolygons;
  AllSpolygon ModelPolygonsCopy;
  Tnodes ModelNodes;
  Tnodes ModelNodesCopy;
  int32_t UndoLimit = 25;
  std::vector<AllSpolygon> UndoModels;
  std::vector<Tnodes> UndoNodes;
  std::vector<TUndoBounds> UndoBounds;
  arofintM UndoStamps;
  double PixelsPerX = 1.0, PixelsPerZ = 1.0;
  int32_t PickNodeA = -1, PickNodeB = -1, PickPolygon = -1, PickBody = -1;
  double XMin = 0.0, XMax = 1000.0, ZMin = 0.0, ZMax = 100.0;
  bool HasRelief = false;
  arofcomplexM Relief;
  // The relief the frame was last built on: a refit that is not made gives it back.
  arofcomplexM FrameRelief;
  bool MoveUnconstrained = false;
  bool UndoTopDropped = false;
  TColor HighlightPenColor = 0;
  int32_t HighlightShape = 0;
  bool NodeMoveConstrained = false;
  TColor NodeColorFree = clBlue;
  TColor NodeColorFixed = clBlack;
  TColor NodeColorInternal = clGreen;
  TColor NodeColorBorder = clGray;
  int32_t CursorPixelX = 0, CursorPixelY = 0;
  double StartResistivity = 0.0, StartPolarizability = 0.0;
  // Distance by which the last computation mesh moved the frame outward.
  double MeshFrameOffset = 0.0;

  // ---- model ----
  void NewModel(const arofcomplexM& ReliefPoints, bool ReliefFlag, double AXMin, double AXMax, double AZMin,
                double AZMax);
  // (x, elevation) pairs become depths below the highest point (two or more points).
  void SetRelief(const arofcomplexM& ReliefPoints);
  // The top bound never changes; new bounds never cut interior nodes: a bound that
  // would stays, and the result names it with the body that holds it. Without Keep the
  // model is refitted to them, unless the refitted model would not open whole from its
  // file: then model and bounds stay as they were and the result says why (empty when
  // the bounds were set as asked).
  std::string SetModelBounds(bool Keep, double AXMin, double AXMax, double AZMin, double AZMax);
  void RedrawModel();
  void AddShape(int32_t Body, int32_t PolygonIndex);
  void StyleShape(int32_t Body, int32_t PolygonIndex, int32_t Shape);
  void RefreshShapes(const arofintM& Bodies, const arofintM& PolygonIndices, const arofintM& Shapes);
  void StoreShapeStyle(int32_t Body, int32_t PolygonIndex, int32_t Shape);
  int32_t ShapeIndexOf(int32_t Body, int32_t PolygonIndex) const;
  // The text a shape shows for a polygon's label mode; false to keep the current text.
  // Mode 1 shows the quantity on display (LabelQuantity 0 resistivity, 1
  // polarizability); mode 2 adds the polarizability only when the survey has it.
  bool ShapeLabel(const Polygon& P, std::string& Text) const;
  int32_t LabelQuantity = 0;
  bool LabelHasIP = true;

  // ---- undo and working copy ----
  void PushUndo();
  void Undo();
  void BackupModel();
  void RestoreBackup();
  // The model is the working copy: no provisional change is on screen.
  bool ModelMatchesBackup() const;
  void DoChangeModel();

  // ---- mouse editing ----
  // A mouse move to (X, Z) at pixel (PixelX, PixelY): cursor fields, status hook and,
  // unless Editing is false (zoom allowed), the move step of the current mode.
  void CursorMoved(int32_t PixelX, int32_t PixelY, double X, double Z, bool Editing);
  // A button press at the last cursor position; a right click that completes an
  // operation commits it.
  void ButtonPressed(TMouseButton Button);
  bool EditStep(int32_t Mode, bool Move, double X, double Z, bool Right);
  void ResetEditState();
  void ClearSelection();
  // Esc, and Undo during an edit: the provisional changes are undone (working copy back,
  // model redrawn) and the editor is idle again. False when nothing was pending.
  bool CancelPendingEdit();
  // The double click on a body: the body dialog, then an undo step when the dialog
  // changed the model.
  bool EditBodyAtCursor();
  void ShowBodyDialog(int32_t Shape, int32_t Body, int32_t PolygonIndex);

  // Operations of the edit modes.
  bool AddDrawnPolygon();
  bool AddDrawnSubPolygon(int32_t NodeA, int32_t NodeB, arofcomplexM& Outline, int32_t Body);
  bool DividePolygonAt(int32_t NodeA, int32_t NodeB, int32_t Body);
  bool SplitNodeAt(int32_t Node, int32_t Body);
  bool DeleteNodeAt(int32_t Node, int32_t Body);
  // Couples node A with node B, or (B -1) with a new node on the edge within 7 pixels
  // of the cursor, or, where that coupling cannot be made, with the edge's end within
  // 7 pixels of the cursor. False, with the reason in CouplingRefusal and the model as
  // it was, when no coupling can be made.
  bool CoupleNodes(int32_t NodeA, int32_t NodeB, const complexM& Cursor);
  std::string CouplingRefusal;
  bool InsertNodeAt(int32_t NodeA, int32_t NodeB, const complexM& Cursor, int32_t Body);
  bool DeleteSubPolygonAt(int32_t PolygonIndex, int32_t Body);
  bool UncoupleSubPolygonAt(int32_t PolygonIndex, int32_t Body);
  bool AcceptMovedNodes(const arofintM& Nodes, int32_t Body, int32_t CheckMode);
  // Shape indices of the ids; Bodies and PolygonIndices keep the entries kept.
  arofintM ShapesOfIds(const arofintM& Ids, arofintM& Bodies, arofintM& PolygonIndices) const;
  // Moves the listed shapes to the front of the drawing order (in list order) so that
  // they are painted first; the list then holds their new indices.
  void ReorderSelectedShapes(arofintM& Shapes);

  // ---- model section ----
  // Keeps the first LinesToKeep lines of the file (all with -1) and appends the model
  // section; the file is replaced in one rename. False, with the reason in Message and
  // the file as it was, on failure.
  bool WriteModel(const std::string& FileName, int32_t LinesToKeep, std::string& Message) const;
  // The model section as WriteModel appends it, from its first line to its end line.
  std::string ModelSectionText() const;
  // The same text without the ids of the chart's shapes, which a redraw renumbers: two
  // states of the model are the same model exactly when these texts are equal.
  std::string ModelStateText() const;
  // Why the model as it stands would not open whole from a file it is saved to: the
  // first body the file's reader would leave out and its rule ("body 1, polygon 0: it
  // has no area"). Empty when every body would come back.
  // Damaged is set when the reader would refuse the whole section rather than a body.
  std::string ModelBreach(bool* Damaged = nullptr) const;
  // Reads the model section; the model is replaced only when the whole section can be
  // read. False with an empty Message: the file holds no section; false with a
  // Message: the section was refused; true with a Message: bodies that break the
  // rules of a model were left out, as Message says.
  bool ReadModel(const std::string& FileName, std::string& Message);

  // ---- computation mesh (on the caller's copies; the model stays as it is) ----
  ComputationMesh::TMeshModel MeshModel() const;
  bool BuildComputationMesh(bool ExponentFlag, AllSpolygon& Polygons, double HalfSpacing, double FactorX,
                            double StartXStep, double FactorZ, double StartZStep, Tnodes& Nodes,
                            std::string& Message);
  // The same with the dividing options and the electrodes in one record.
  bool BuildComputationMesh(const ComputationMesh::TMeshSettings& settings, AllSpolygon& Polygons, Tnodes& Nodes,
                            std::string& Message);
  bool BuildGravMagMesh(AllSpolygon& Polygons, Tnodes& Nodes, std::string& Message) const;

  // Colour of a node as PaintNodes draws it.
  TColor NodeColor(const Tnode& Node) const;

  // ---- view: implemented by the chart ----
  virtual TObject* ChartSender() { return nullptr; }
  virtual void ShapesClear() = 0;
  // Appends a shape with the points and returns its index.
  virtual int32_t ShapesAdd(const arofcomplexM& Points) = 0;
  virtual int32_t ShapeCount() const = 0;
  virtual int32_t ShapeIdAt(int32_t Shape) const = 0;
  virtual void ShapeSetPoints(int32_t Shape, const arofcomplexM& Points) = 0;
  // Colour, brush, pen and gradient from the polygon's properties; Text when given.
  virtual void ShapeApplyStyle(int32_t Shape, const Polygon& P, const std::string* Text) = 0;
  virtual void ShapeReadStyle(int32_t Shape, TColor& Color, std::string& BrushText, std::string& PenText,
                              std::string& GradientText, std::string& Text) const = 0;
  virtual TColor ShapePenColor(int32_t Shape) const = 0;
  virtual void ShapeSetPenColor(int32_t Shape, TColor Color) = 0;
  virtual void ShapesSwap(int32_t A, int32_t B) = 0;
  virtual void ShowRelief(const arofcomplexM& Points, double YOrigin) = 0;
  virtual void ShowFeedback() = 0;
  // Sets both axes to the model bounds and recomputes PixelsPerX and PixelsPerZ.
  virtual void ApplyBoundsToAxes() = 0;
  virtual void UpdateAxisScales() = 0;
  // The chart asks "Correct polygon?"; true unless the answer is No.
  virtual bool ConfirmSubPolygon();

 protected:
  // Shapes of every polygon of the body, looked up by id.
  void RefreshBodyShapes(int32_t Body);
  void RestoreHighlight();
  // Tells the main window why a change was not made (OnEditRefused); an empty text
  // takes a refusal told before back.
  void ReportRefusal(const std::string& Reason);
  bool RefusalShown = false;

 private:
  void NodeHover(double X, double Z, bool BorderClears);
  void EdgeHover(double X, double Z, double Threshold);
  void PolygonHover(double X, double Z);
  void ShowNodeAndCursor(int32_t Node, double X, double Z);
  void SetRubberPoint(size_t Index, const complexM& P);
  bool NewNodeOnEdge(int32_t NodeA, int32_t NodeB, int32_t Body, double X, double Z);
  // What a coupling of node A did (or would do): onto node Onto (-1: a new node on
  // the edge EdgeA-EdgeB); Refusal says why it cannot be made.
  struct TCoupling {
    int32_t Onto = -1;
    int32_t EdgeA = -1, EdgeB = -1;
    std::string Refusal;
  };
  // The coupling itself on the model; a refused one leaves the model as it was. Preview: for the
  // mark that follows the mouse, which checks the rules on the two bodies only.
  bool TryCouple(int32_t NodeA, int32_t NodeB, const complexM& Cursor, TCoupling& Result, bool Preview = false);
  bool MergeNodeInto(int32_t NodeA, int32_t NodeB, std::string& Refusal, bool Preview = false);
  // The node a right click at the cursor picks as the second node: within 3 pixels.
  int32_t SecondCouplingNode(double X, double Z) const;
  // Holds an operation's result (Done) to the rules of the model's file: true when the
  // operation was done and the model as it now stands would open whole from a file it
  // is saved to. Where the model breaks a rule, the refusal, "Not done: " and the
  // reader's reason, goes to EditRefusal, which the click tells once it is handled.
  bool Holds(bool Done);
  std::string EditRefusal;
  // ModelBreach in the places and bodies the user sees ("the node at x 40.0 m, 2.0 m
  // deep", "it overlaps body 2"), and an outline that runs back over itself.
  std::string ModelFault(bool* Damaged = nullptr) const;
  // A body (PolygonIndex -1: the body as a whole) or one of its polygons as the user
  // finds it on screen: "the body of 100.0 ohm m" (its resistivity, as its label and its
  // dialog show it) or 'the body "granite"' (a label of the user's text), and, where
  // another polygon goes by the same words, "with its top at x 40.0 m, 2.0 m deep".
  // The polygons of body 0 are "the ground's polygon ...".
  std::string BodyName(const AllSpolygon& Model, const Tnodes& Nodes, int32_t Body, int32_t PolygonIndex = -1) const;
  std::string BodyName(int32_t Body, int32_t PolygonIndex = -1) const {
    return BodyName(ModelPolygons, ModelNodes, Body, PolygonIndex);
  }
  // A part of Model (Nodes its table) that breaks a rule, worded as ModelFault words it.
  std::string PartText(const Polygons::TUnsoundPart& Part, const AllSpolygon& Model, const Tnodes& Nodes) const;
  // Why the newest drawn point (Closing: with its closing edge) is not taken.
  std::string PointRefusal(bool Closing) const;
  std::string NotTakenOutside(const complexM& P) const;
  // After an edit: a polygon that now touches the ground at a single point, which the
  // working copy did not, told with the advice to draw it otherwise; empty when none.
  std::string NewGroundTouch() const;
  // Why a node of the frame (a corner, a side, the bottom, the ground line) is not fixed.
  std::string NotFixed(int32_t Node) const;
  // The body a move or coupling that meets another body (Problem) would overlap or
  // cross; -2 out of the model, -3 an edge meets the frame, -1 none found.
  int32_t OverlappedBy(Polygons::TMoveProblem Problem, int32_t Body) const;
  complexM NodePoint(int32_t Node) const;
  void SelectShapesUsing(const arofintM& Nodes, int32_t Body);

  bool StepAddPolygon(bool Move, double X, double Z, bool Right);
  bool StepAddSubPolygon(bool Move, double X, double Z, bool Right);
  bool StepDividePolygon(bool Move, double X, double Z, bool Right);
  bool StepNodeOperation(int32_t Mode, bool Move, double X, double Z, bool Right);
  bool StepMoveNode(bool Move, double X, double Z, bool Right);
  bool StepCoupleNodes(bool Move, double X, double Z, bool Right);
  bool StepAddNode(bool Move, double X, double Z, bool Right);
  bool StepPolygonOperation(int32_t Mode, bool Move, double X, double Z, bool Right);
  bool StepMovePolygon(int32_t Mode, bool Move, double X, double Z, bool Right);
};

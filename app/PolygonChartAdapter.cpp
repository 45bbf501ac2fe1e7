/*
 * Forwards the survey's model-chart interface to a single polygon chart, which it refers to but
 * does not own, so the chart must outlive it. Most calls pass straight through, and the adapter
 * keeps no state of its own. Its own work is to translate bounds between a struct and separate
 * numbers, to build the gravity and magnetic mesh from the chart's model, and to check indices
 * before a polygon property is changed.
 */
#include "app/PolygonChartAdapter.h"

#include "platform/ui/Dialogs.h"
#include "numerics/ComputationMesh.h"
#include "views/PolygonChart.h"

bool TPolygonChartAdapter::ReadModel(const std::string& FileName, std::string& Message) {
  return FChart.ReadModel(FileName, Message);
}

std::string TPolygonChartAdapter::ModelSectionText() const { return FChart.ModelSectionText(); }

double TPolygonChartAdapter::GetHostResistivity() const { return FChart.StartResistivity; }

double TPolygonChartAdapter::GetHostPolarizability() const { return FChart.StartPolarizability; }

// Only the two start values are assigned; no redraw is asked for here.
void TPolygonChartAdapter::SetHostValues(double Resistivity, double Polarizability) {
  FChart.StartResistivity = Resistivity;
  FChart.StartPolarizability = Polarizability;
}

void TPolygonChartAdapter::SetLabelOffset(double Offset) { FChart.LeftAxis()->LabelOffset = Offset; }

// This is a reference to the chart's own polygons, not a snapshot: later edits show through it,
// and it must not be used after the chart is gone.
const AllSpolygon& TPolygonChartAdapter::GetModel() const { return FChart.ModelPolygons; }

const Tnodes& TPolygonChartAdapter::GetNodes() const { return FChart.ModelNodes; }

TModelBounds TPolygonChartAdapter::GetModelBounds() const {
  // The order is left, right, top, bottom, and the smaller Z is the top. SetModelBounds and
  // NewModel pass the sides on in the same order.
  return {FChart.XMin, FChart.XMax, FChart.ZMin, FChart.ZMax};
}

std::string TPolygonChartAdapter::SetModelBounds(bool Keep, const TModelBounds& Bounds) {
  return FChart.SetModelBounds(Keep, Bounds.Left, Bounds.Right, Bounds.Top, Bounds.Bottom);
}

void TPolygonChartAdapter::SetRelief(const arofcomplexM& Relief) { FChart.SetRelief(Relief); }

void TPolygonChartAdapter::NewModel(const arofcomplexM& Relief, bool ReliefFlag, const TModelBounds& Bounds) {
  FChart.NewModel(Relief, ReliefFlag, Bounds.Left, Bounds.Right, Bounds.Top, Bounds.Bottom);
}

bool TPolygonChartAdapter::BuildComputationMesh(const ComputationMesh::TMeshSettings& Settings,
                                                const arofcomplexM& /*Relief: the chart keeps its own*/,
                                                AllSpolygon& Polygons, Tnodes& Nodes, std::string& Message) {
  return FChart.BuildComputationMesh(Settings, Polygons, Nodes, Message);
}

void TPolygonChartAdapter::ShowMeshPreview(const Tnodes& Nodes, bool Labelled) {
  FChart.ShowMeshPreview(Nodes, Labelled);
}

void TPolygonChartAdapter::ClearMeshPreview() { FChart.ClearMeshPreview(); }

void TPolygonChartAdapter::GetBottomAxisRange(double& Minimum, double& Maximum) const {
  Minimum = FChart.BottomAxis()->GetMinimum();
  Maximum = FChart.BottomAxis()->GetMaximum();
}

bool TPolygonChartAdapter::BuildGravMagMesh(double FrameOffset, bool ReliefFlag, AllSpolygon& Polygons, Tnodes& Nodes,
                                            std::string& Message) {
  // The model is a local object, so the caller's relief flag overrides the chart's for this mesh
  // alone.
  ComputationMesh::TMeshModel model = FChart.MeshModel();
  model.HasRelief = ReliefFlag;
  ComputationMesh::TMeshRefusal refusal;
  if (ComputationMesh::BuildGravMagMesh(model, FrameOffset, Polygons, Nodes, refusal)) return true;
  // Message is written only on refusal; after a success it keeps whatever the caller had in it.
  Message = MeshRefusalText(refusal);
  return false;
}

bool TPolygonChartAdapter::SetPolygonProperty(int32_t Body, int32_t Polygon, int32_t Property, double Value) {
  AllSpolygon& model = FChart.ModelPolygons;
  // The order of the tests matters: Body is checked before model[Body] is used to check Polygon.
  // With two bodies, Body 2 is refused before any element is read.
  if (Body < 0 || Polygon < 0 || Property < 0 || Property >= PolygonPropCount ||
      static_cast<size_t>(Body) >= model.size() || static_cast<size_t>(Polygon) >= model[Body].size())
    return false;
  // The value is stored without a redraw, so a caller can change several properties and then call
  // RedrawModel once.
  model[Body][Polygon].Props[Property] = PropValue(Value);
  return true;
}

void TPolygonChartAdapter::RedrawModel() { FChart.RedrawModel(); }

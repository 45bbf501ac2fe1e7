/*
 * Stands in for the model chart by keeping the host values, the bounds, and one start polygon with
 * its nodes in plain fields. NewModel sets the bounds and builds the polygon from them;
 * SetModelBounds changes the bounds alone. Both mesh builders read the current bounds, so these
 * must be set before a mesh is asked for.
 */
#pragma once
// A model holder in place of the polygon model chart, for tests that need a
// model to compute: it builds the start model the survey asks for and refines
// it into the computation mesh; it draws nothing.

#include <algorithm>

#include "numerics/ComputationMesh.h"
#include "numerics/Polygons.h"
#include "survey/Survey.h"
#include "views/PolygonChartEditor.h"

namespace AppTest {

class TTestModelChart : public TSurveyModelChart {
 public:
  bool ReadModel(const std::string&, std::string&) override { return false; }
  std::string ModelSectionText() const override { return {}; }
  double GetHostResistivity() const override { return FHostResistivity; }
  double GetHostPolarizability() const override { return FHostPolarizability; }
  void SetHostValues(double Resistivity, double Polarizability) override {
    FHostResistivity = Resistivity;
    FHostPolarizability = Polarizability;
  }
  void SetLabelOffset(double) override {}
  const AllSpolygon& GetModel() const override { return FModel; }
  const Tnodes& GetNodes() const override { return FNodes; }
  TModelBounds GetModelBounds() const override { return FBounds; }
  // Leaves FModel and FNodes as they were, so the polygon keeps its earlier extent until NewModel
  // runs again. The returned text is empty whatever the bounds.
  std::string SetModelBounds(bool, const TModelBounds& Bounds) override {
    FBounds = Bounds;
    return {};
  }
  void SetRelief(const arofcomplexM&) override {}
  // Replaces the earlier model entirely: the nodes are cleared before the build, and the list is
  // reduced to the one new body.
  void NewModel(const arofcomplexM& Relief, bool, const TModelBounds& Bounds) override {
    FBounds = Bounds;
    SPolygon body;
    FNodes.clear();
    Polygons::BuildStartModel(FNodes, body, Relief, Bounds.Left, Bounds.Right, Bounds.Top, Bounds.Bottom, false);
    FModel = {body};
  }
  // The relief argument is ignored and the mesh model gets only the four bounds. The result goes
  // through the caller's Polygons and Nodes, and Message is written only on refusal.
  bool BuildComputationMesh(const ComputationMesh::TMeshSettings& Settings, const arofcomplexM&,
                            AllSpolygon& Polygons, Tnodes& Nodes, std::string& Message) override {
    ComputationMesh::TMeshModel m;
    m.XMin = FBounds.Left;
    m.XMax = FBounds.Right;
    m.ZMin = FBounds.Top;
    m.ZMax = FBounds.Bottom;
    // Required by the call, but its value is dropped afterwards.
    double offset = 0.0;
    ComputationMesh::TMeshRefusal refusal;
    if (ComputationMesh::BuildComputationMesh(m, Settings, Polygons, Nodes, offset, refusal)) return true;
    Message = MeshRefusalText(refusal);
    return false;
  }
  bool BuildGravMagMesh(double FrameOffset, bool ReliefFlag, AllSpolygon& Polygons, Tnodes& Nodes,
                        std::string& Message) override {
    ComputationMesh::TMeshModel m;
    m.XMin = FBounds.Left;
    m.XMax = FBounds.Right;
    m.ZMin = FBounds.Top;
    m.ZMax = FBounds.Bottom;
    // Unlike the computation mesh, this one is told whether there is relief.
    m.HasRelief = ReliefFlag;
    ComputationMesh::TMeshRefusal refusal;
    if (ComputationMesh::BuildGravMagMesh(m, FrameOffset, Polygons, Nodes, refusal)) return true;
    Message = MeshRefusalText(refusal);
    return false;
  }
  void ShowMeshPreview(const Tnodes&, bool) override {}
  void ClearMeshPreview() override {}
  void GetBottomAxisRange(double& Minimum, double& Maximum) const override {
    Minimum = FBounds.Left;
    Maximum = FBounds.Right;
  }

 private:
  double FHostResistivity = 0.0, FHostPolarizability = 0.0;
  AllSpolygon FModel;
  Tnodes FNodes;
  TModelBounds FBounds;
};

}  // namespace AppTest

// The computation mesh the boundary-element solver works on: copies of the polygon
// model whose edges are split into short segments and whose frame is moved far
// outward, so that bodies touching the sides or the bottom continue out to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "numerics/Polygons.h"
#include "numerics/Supermath2d.h"

namespace ComputationMesh {

// The model's bounds and relief as the editor chart holds them.
struct TMeshModel {
  double XMin = 0.0;
  double XMax = 0.0;
  double ZMin = 0.0;
  double ZMax = 0.0;
  bool HasRelief = false;  // must follow the solver's relief rule (three or more points)
  arofcomplexM Relief;     // (x, depth) in increasing x
};

// How the edges are divided. With s the survey's electrode spacing the caller passes
// HalfSpacing = s / 2, StartXStep = StartX s / 3, StartZStep = StartZ s / 10.
struct TMeshSettings {
  bool ExponentFlag = false;
  double HalfSpacing = 0.0;
  double FactorX = 0.2;
  double StartXStep = 0.0;
  double FactorZ = 0.2;
  double StartZStep = 0.0;
  // The electrodes' points (x, depth as the model's nodes hold it). Near an
  // electrode the steps follow the distance to it; without electrodes the depth
  // below the surface stands for that distance, as for electrodes on the surface.
  arofcomplexM Electrodes;
  // Per electrode, whether it is buried, as the solver decides it (empty: an
  // electrode deeper than a few hundredths of its spacing below the ground).
  arofboolM ElectrodeBuried;
  // The host's resistivity: the corners of bodies of a strong contrast to it near an
  // electrode are graded toward (0: none are).
  double HostResistivity = 0.0;
  // The host's polarizability (%): an edge between unlike polarizabilities carries the
  // source of the secondary field and keeps the steps of a strong contrast, and the
  // corners of a body of another polarizability near an electrode are graded toward.
  double HostPolarizability = 0.0;
};

// The coarsest dividing options that still resolve the field of the electrodes at
// the body edges: a horizontal step no longer than three quarters of its depth
// below the electrodes, or a third of the electrode spacing s near the surface.
// Coarser options give the mesh of these. CoarsestStartX is in units of s / 3, as
// StartX.
inline constexpr double CoarsestStartX = 2.0;
inline constexpr double CoarsestFactorX = 0.5;
inline constexpr double CoarsestFactorZ = 0.5;
inline double CoarsestStartXStep(double halfSpacing) { return CoarsestStartX * 2.0 * halfSpacing / 3.0; }

// Why a mesh was refused, with the number it names: the window words the message.
struct TMeshRefusal {
  enum class TReason {
    BoundsInvalid,   // the left bound does not lie left of the right one (or a bound is not finite)
    NoFrame,         // the model has no frame
    MissingNode,     // Count: a node index the model refers to that does not exist
    FrameEmpty,      // the frame polygon has no nodes
    FrameNotClosed,  // the frame has no top-right corner or does not return to its first node
    TooManyNodes,    // Count: the most new nodes a mesh may have
    HalfSpacing,     // Value: half the electrode spacing, not above 0
    StartXStep,      // Value: not above 0
    StartZStep,      // Value: not above 0
    FactorX,         // Value: below 0 or not a number
    FactorZ,         // Value: below 0 or not a number
  };
  TReason Reason = TReason::NoFrame;
  double Value = 0.0;
  int64_t Count = 0;
};

// A run computes a small model on a finer mesh than its options give: where the
// options are coarser than the default ones divided by two and the mesh of them
// halved has fewer than SmallMeshNodes nodes, on that mesh. Halving the steps of a
// small mesh costs a fraction of a second (a run of 1 500 unknowns takes about half
// a second on eight processors), and the corners of its bodies, which the steps of
// the larger meshes resolve only as far as they reach, then lie among the steps of
// the options divided by two wherever they are.
inline constexpr size_t SmallMeshNodes = 1500;

// The dividing options made as fine as the default ones divided by two: all four
// scaled by one share, half of each where they are the default ones or coarser;
// nothing where they already are at least that fine.
std::optional<TMeshSettings> HalvedSettings(const TMeshSettings& settings);

// Builds the mesh a run computes on through `build`, which meshes fresh copies of the
// model with the options it is handed and gives the mesh's node count (nothing when
// it refuses them). The options of the mesh it leaves built, or nothing when the
// model is refused at the options given. The mesh of the options halved is kept only
// while it is small itself, so that no run's mesh jumps past the small ones.
template <class Build>
std::optional<TMeshSettings> BuildRunMesh(const TMeshSettings& settings, Build&& build) {
  const std::optional<size_t> nodes = build(settings);
  if (!nodes) return std::nullopt;
  const std::optional<TMeshSettings> halved = *nodes < SmallMeshNodes ? HalvedSettings(settings) : std::nullopt;
  if (!halved) return settings;
  const std::optional<size_t> finer = build(*halved);
  if (finer && *finer < SmallMeshNodes) return halved;
  build(settings);
  return settings;
}

// BuildComputationMesh as a run meshes: a small model on the options halved. False
// (the model untouched, the reason in `refusal`) when the model is refused at the
// options given.
bool BuildRunComputationMesh(const TMeshModel& model, const TMeshSettings& settings, AllSpolygon& polygons,
                             Tnodes& nodes, double& meshFrameOffset, TMeshRefusal& refusal);

// Checks the dividing options; nothing when they are sound, else why not.
std::optional<TMeshRefusal> ValidateSettings(const TMeshSettings& settings);

// Turns copies of the model (polygons, nodes) into the computation mesh in place.
// Bodies and polygons keep their order and properties, input nodes keep their
// indices, new nodes are appended; with relief body 0 polygon 0 becomes the open
// ground-surface line from the top-right to the top-left corner. meshFrameOffset
// receives the distance by which the frame moved. False, with the model untouched
// and the reason in `refusal`, when the settings or the model are refused.
bool BuildComputationMesh(const TMeshModel& model, const TMeshSettings& settings, AllSpolygon& polygons,
                          Tnodes& nodes, double& meshFrameOffset, TMeshRefusal& refusal);

// The reduced variant for the gravity and magnetic computation: the frame cut,
// the split at the bounds and the frame moved by meshFrameOffset, no refinement.
bool BuildGravMagMesh(const TMeshModel& model, double meshFrameOffset, AllSpolygon& polygons, Tnodes& nodes,
                      TMeshRefusal& refusal);

// The points strictly between A and B at which an inner edge is split, from A to B.
// False (and no points) when the steps would make an unreasonable number of points.
bool SubdivideEdge(const TMeshModel& model, const TMeshSettings& settings, arofcomplexM& points, double XA,
                   double ZA, double XB, double ZB);

// A node's position moved outward by the offset according to its border code.
double ShiftedNodeX(const Tnodes& nodes, int32_t index, double offset);
double ShiftedNodeZ(const Tnodes& nodes, int32_t index, double offset);

}  // namespace ComputationMesh

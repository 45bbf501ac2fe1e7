// The steps the computation mesh takes along a body edge near the electrodes. The
// field of an electrode varies over lengths of the order of the distance from it,
// and how much an error of the edge's potential there moves the data grows with the
// resistivity contrast across the edge: an edge between like resistivities carries
// almost nothing, one between strongly unlike ones carries the whole field's bend.
// The rule that turns an edge's contrast, its gap to an electrode, the electrode
// spacing and the dividing options into a step is the one function below.
#pragma once

#include <limits>

namespace MeshStepLaw {

// What the step at one point of an edge near one electrode depends on.
struct TNearElectrode {
  // The larger over the smaller resistivity on the edge's two sides, the host's
  // included; 0 where the edge has no resistivity of its own to compare (the
  // ground line under a relief line, the frame).
  double Contrast = 0.0;
  // From the point of the edge to the electrode.
  double Distance = 0.0;
  // The gap the electrode's peak on the edge is as wide as: a buried electrode's
  // distance from the edge, an electrode on the ground's distance from the nearest
  // body (infinite when there is none).
  double Gap = std::numeric_limits<double>::infinity();
  // An electrode on the ground's own distance from the nearest body, whatever the
  // edge (infinite when there is none, and for a buried electrode).
  double BodyGap = std::numeric_limits<double>::infinity();
  // The body the edge bounds is more conductive than what lies across it.
  bool Conductor = false;
  // The polarizabilities on the edge's two sides differ.
  bool UnlikePolarizabilities = false;
  // The nearest body edge to an electrode on the ground (BodyGap) bounds a body more
  // polarizable than what lies across it.
  bool OverPolarizable = false;
  // Half the spacing of the electrode's own neighbourhood.
  double HalfSpacing = 0.0;
  bool Buried = false;
  // The dividing factor along the edge's direction.
  double Factor = 0.0;
  // The start step against the default one: 1 at the default options and coarser,
  // 0.25 with the options divided by four.
  double Refinement = 1.0;
  // The edge runs along the ground under a relief line.
  bool AlongGround = false;
  // An end of the edge lies on the ground: a body's corner at the surface.
  bool ReachesGround = false;
  // An end of the edge is a corner of strong contrast within a spacing of an
  // electrode, toward which the steps are graded.
  bool TowardCorner = false;
  // The ground is a relief line of its own; without one the mirror image carries it.
  bool UnderRelief = false;
};

// The contrast whose steps are the reference: weaker contrasts take longer steps near
// electrodes, stronger ones shorter.
inline constexpr double ReferenceContrast = 10.0;

// The step the electrode allows at that point of the edge.
double NearElectrodeStep(const TNearElectrode& in);

// How many times the steps near electrodes are longer than those of an edge of the
// reference contrast: longer across weak contrasts, shorter across strong ones near
// electrodes on the ground, and shorter again where such an electrode stands a hair
// from a body or within a spacing of a strong body's corner that the edge ends at.
// `gap` is the electrode's gap (TNearElectrode::Gap) in electrode spacings; an edge
// that reaches the ground is never made coarser. `onFilm`: the electrode stands on a
// film of host over a body (TNearElectrode::BodyGap), where the strongest contrasts
// take steeper steps; the edges of a conductor that nearly touches the electrode do
// not count.
double ContrastShare(double contrast, double gap, bool reachesGround, bool buried, bool towardCorner, bool onFilm);

// The shortest step beside an electrode of neighbourhood half spacing `half`.
double ShortestStep(double half, double refinement);

// Closer to an electrode than this share of its half spacing, an edge counts as
// passing through it.
inline constexpr double SmallestShare = 1e-6;

}  // namespace MeshStepLaw

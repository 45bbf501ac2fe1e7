// The steps of the computation mesh near electrodes, with the measurement behind
// each constant.
#include "numerics/MeshStepLaw.h"

#include <algorithm>
#include <cmath>

namespace MeshStepLaw {

namespace {

// The shortest step near an electrode, in units of its half spacing: two thirds of
// the smallest source distance (0.03 spacings), within which the solver holds the
// primary potential constant.
constexpr double ShortestShare = 0.04;
// Near an electrode a step is at most this many times the factor times the distance
// from it. A buried electrode's field bends round it on every side and a body
// beside it takes the whole of its current; an electrode on the ground has its
// mirror image carry the surface, and the depth law already shortens the steps
// toward it. The share of 0.4 held the first generated buried and surface models
// within 1 % of a mesh four times finer; on the widened ones (buried lines 1 mm to
// several metres deep, boreholes, bodies of contrasts 2 to 500 a fraction of a
// millimetre to metres from the electrodes) it left four of 26 buried lines and
// boreholes beyond 1 %, most of all in the polarizability beside a body just under
// an electrode (2.7 % beside a 2 000 ohm m body 0.3 mm under one). A quarter holds
// all but one of them (whose error lies elsewhere) with 1.4 times the unknowns.
constexpr double BuriedElectrodeShare = 0.25;
constexpr double SurfaceElectrodeShare = 1.0;
// The peak an electrode puts on an edge as wide as the gap between them is divided
// by steps of this share of the factor times the gap. It is the share the gap law
// was measured with, when the buried electrodes' steps took it too; their shorter
// steps above were measured with the gap law left as it was.
constexpr double GapShare = 0.4;
// Along the ground the steps near an electrode are this many times longer: the
// solver takes the peak of a pole's surface potential into account at its node, so
// the ground line has only to follow the field of the ground beneath it. Over steep
// relief (a third in height of the distance) two and a half times longer left a
// dipole of adjacent electrodes 1.6 % off a mesh four times finer; twice as long,
// 0.3 %.
constexpr double SurfaceCoarsening = 2.0;

// The steps near electrodes are made longer across weak contrasts, where an error of
// the edge's potentials moves the data little. Measured on a layer 0.3 to 1.3 m under
// 96 electrodes 1 m apart in 100 ohm m against its own mesh four times finer, with
// every step near the electrodes scaled alike: the error falls about as the step to
// the power 1.8 and grows with the contrast (0.10 % at a contrast of 2, 0.35 % at 5,
// 0.64 % at 10, 1.0 % at 20, 1.5 % at 50 with the steps of the reference contrast).
// Steps WeakShare times longer hold a layer of contrast WeakContrast within 1 %
// (0.96 %, 1 091 unknowns where the reference steps take 1 740); the share falls to
// 1 at the reference contrast 10; stronger contrasts take shorter steps (below).
// Longer steps across contrasts below 5 would gain little and left blocks touching
// the ground with contrasts of 1 to 25 between them 1.1 % off.
constexpr double WeakShare = 1.75;
constexpr double WeakContrast = 5.0;
// Contrasts are taken in steps of a quarter of a doubling, so that an inversion whose
// contrasts move a little keeps its mesh.
constexpr double ContrastSteps = 4.0;
// Across contrasts beyond the reference the steps near electrodes shrink as the
// contrast to the power StrongPower, to no less than StrongFloor of the reference
// steps. The same layer at 2 ohm m (a contrast of 50) lay 1.50 % off with the
// reference steps (1 740 unknowns); steps 0.79 times as long (the power 0.15) hold it
// at 0.92 % with 2 204 unknowns, 0.73 times (0.2) at 0.79 % with 2 388. Bodies of
// contrasts 100 to 500 beside electrodes on the ground, and a conductor reaching the
// ground between two, came 2.6 % to 1.0 % and 1.1 % to 0.9 % nearer the mesh four
// times finer with the power 0.15; below half the reference steps the finer meshes
// grow beyond what their gain is worth.
constexpr double StrongPower = 0.15;
constexpr double StrongFloor = 0.5;
// An electrode on the ground closer than TouchingGap spacings to a body takes steps
// TouchingShare times as long again on the edges of contrast TouchingContrast or more
// within its reach (the gap is the electrode's, to the nearest body): the field it
// drives through the hair of host between it and a strong body bends over the whole
// edge, and the steps of the contrast law left the generated models of such
// bodies 2.7 to 10.4 % off the mesh four times finer (a 0.17 ohm m body 13 um under
// the ground 0.4 mm from an electrode in 50 ohm m, 4.5 %; a 24 500 ohm m body
// reaching the ground 14 um beside one, 10.4 %). Half the steps bring the first to
// 0.26 % and the second to 2.9 % with 1.5 and 1.7 times the unknowns; the same at
// gaps up to a hundredth of a spacing costs more and gains nothing further.
constexpr double TouchingGap = 1e-3;
constexpr double TouchingContrast = 100.0;
constexpr double TouchingShare = 0.5;
// An electrode on the ground within CorneredGap spacings of a body takes the same
// half steps on the edges of strong contrast (the branch below: beyond the reference
// contrast, the corners' own threshold) that end at a corner of strong contrast (a
// corner within a spacing of an electrode, toward which the steps are graded). The
// surface charge of a compact body near an electrode gathers at its corners, and the
// steps of the contrast law left generated models of such bodies 1.6 to 6.6 % off
// the mesh four times finer, most of all at contrasts of 20 to 300 a fifth of a
// spacing to a spacing from the electrodes (a 0.8 ohm m triangle with its apex 0.14
// spacings under an electrode in 100 ohm m, 3.1 %; a 2.3 ohm m block reaching the
// ground beside an electrode with a 10 000 ohm m block beside another, 2.7 %). Half
// the steps there bring these to 1.0 and 1.1 % with 1.2 and 1.3 times the unknowns;
// of a hundred generated models 8 fewer lay beyond 1 %, with 10 % more unknowns in
// all, taking the rule from a contrast of 20 on. From the reference contrast on, one
// more came within 1 % (a 58 000 ohm m triangle in 5 000 ohm m with its apex 89 um
// under an electrode, 2.7 to 0.94 %) for at most 2 % more unknowns. The edges of a
// layer beneath the whole line end at no such corner and keep their steps: the same
// half steps on every edge of contrast 20 or more within a spacing of an electrode
// took a 2 ohm m layer 0.3 spacings down from 2 204 to 3 812 unknowns (4.6 times the
// time) for a layer that holds 1 % already.
constexpr double CorneredGap = 1.0;

// An electrode on the ground within FilmGap spacings of a body stands on a film of
// host over it: within FilmReach spacings of it the steps are shorter again, on the
// bodies' edges of contrast FilmContrast or more where the mirror carries the ground,
// and along the ground where a relief line does. The current such an electrode drives
// runs in the film, whose potential the ground's and the body's edges share; steps
// as long as those of a body farther down left generated models 2 to 3 % off the mesh
// four times finer. Measured on generated models against their own options divided
// by four: on flat ground, half the steps on the bodies' edges brought a 24 500 ohm m
// block reaching the ground 14 um beside an electrode from 2.92 to 1.56 %, films of
// 0.13 mm and 2.8 cm over blocks of 100 and 35 times the host from 1.35 to 0.76 %,
// and a polarizable 437 000 ohm m block 22 um under three electrodes from 10.5 to
// 8.5 % in polarizability (2.48 to 2.51 % in resistivity); one model of a surface
// line and a borehole went from 1.16 to 1.23 %. Under relief lines, ground steps a
// quarter as long (half instead of twice those of the bodies' edges) brought a
// 15 900 ohm m triangle 1.5 cm under sloping ground from 3.00 to 1.59 %
// (polarizability 4.2 to 2.3 %), and a 77 400 ohm m block 1.8 mm under it from 1.61
// to 0.81 % (polarizability 3.9 to 2.7 %). Half the steps on the bodies' edges under relief lines moved
// others away (0.65 to 1.56 %); finer ground steps on flat ground do not arise. A flat
// relief line 1.8 mm over a 124 times body kept its distance from a mesh eight times
// finer (1.81 to 1.78 %). The changed models took 1.6 times their unknowns, the
// hundred 1.16 times.
constexpr double FilmGap = 0.02;
constexpr double FilmReach = 1.0;
constexpr double FilmContrast = 5.0;
constexpr double FilmShare = 0.5;
constexpr double FilmGroundShare = 0.5;
// An electrode on such a film takes, on the edges of contrast StrongFilmContrast or
// more within its reach, steps that shrink as the contrast to the power
// StrongFilmPower, to no less than StrongFilmFloor of the reference steps (instead
// of StrongPower and StrongFloor). The gap here is the electrode's own to the
// nearest body, so the whole edge within its reach takes them, not only the part of
// it beside the electrode. Measured on generated models against their own options
// divided by four: a 15 900 ohm m triangle 1.5 cm under sloping ground went from
// 2.32 to 1.82 % in polarizability, a 7 700 ohm m block 4.4 mm under it from 2.66 to
// 1.46 %, two conductors of 151 and 113 times the host's conductivity 4.3 and 2.6 cm
// under relief from 1.21 to 0.54 %, a polarizable 437 000 ohm m block 22 um under
// three electrodes on flat ground from 2.51 to 1.05 % in resistivity (8.5 to 4.7 %
// in polarizability).
// Under relief lines alone, a flat relief line 1.8 mm over a 124 times body moved
// from 1.81 to 3.11 % off the same model without the line, whose mirror took the
// longer steps; on both grounds it stays at 1.83 %. Shortening the ground line's
// steps as well moved more models away than it brought nearer. On every edge of
// such contrast 24 of a hundred generated models changed, taking 1.1 to 2.3 times
// their unknowns (the hundred 1.19 times, their dense solves 2.2 times the time).
// A conductor under a film thinner than TouchingGap takes the current of the
// electrode as if it stood on it, the film carrying little: its edges keep the
// usual law. With them, conductors of 387 and 294 times the host 13 um under
// electrodes had taken 2.0 and 2.3 times their unknowns, where without them they
// lie within 0.16 and 0.37 % of their own options divided by four, and a
// 24 500 ohm m block reaching the ground beside two conductors touching electrodes
// 1.96 times (1.56 to 0.76 %; now 1.34 times, 0.79 %); only a 3.5 ohm m triangle
// 0.3 mm from an electrode in 1 000 ohm m went back from 1.09 to 1.40 %. The two
// conductors under films of centimetres above keep the steeper law. The hundred
// take 1.13 times their unknowns, their dense solves 1.6 times the time.
constexpr double StrongFilmContrast = 80.0;
constexpr double StrongFilmPower = 0.4;
constexpr double StrongFilmFloor = 0.25;
// An electrode on the ground closer than TouchingGap spacings to a body more
// polarizable than what lies across it takes steps PolarizableTouchShare times as
// long again on the edges of contrast StrongFilmContrast or more between unlike
// polarizabilities within its reach. The secondary field springs from that body
// right under the electrode, and its potential difference is judged on its own: a
// polarizable 437 000 ohm m block 22 um under three electrodes (87 times the host,
// 20 % against the host's 1 %) lay 4.7 % off its own options divided by four in
// polarizability with the steps above (1.05 % in resistivity), and 5.6 % off the
// options divided by four of these steps. Half the steps bring it to 2.6 % (0.46 % in
// resistivity) off its own options divided by four, with 1.8 times its unknowns; its
// polarizability converges slowly, the two laws' options divided by four (11 165 and
// 19 773 unknowns) lying about 1 % apart. Taken from every electrode touching a
// body, polarizable or not, the same half steps took a model of a surface line and a
// borehole whose 1 000 000 ohm m body, less polarizable than the host, lies 0.6 mm
// under an electrode from 5 017 to 8 436 unknowns, 4.8 times its solve. Three more
// generated models took 1.3 to 1.8 times their unknowns and came nearer their own
// finer meshes or kept their distance.
constexpr double PolarizableTouchShare = 0.5;
// An electrode on the ground closer than PolarizableFilmGap spacings to a body more
// polarizable than what lies across it takes, on its edges of contrast
// PolarizableFilmContrast or more between unlike polarizabilities within its reach,
// steps no longer than those of the options divided by two (PolarizableTouchShare at
// the default options, none at the options divided by two and finer), where the rule
// above does not take them: the secondary field of a polarizable body springs from it
// a few hairs under the electrode whatever its resistivity. The meshes of the options
// divided by two and by four stay as they were. Measured on the 700 generated models
// of the blocks that decided the steps against their options divided by four: a
// polarizable flat-topped block of 19 times the host whose top lies 3.2 mm under an
// electrode (1.6 thousandths of a spacing) came from 1.98 to 0.56 % in polarizability;
// eleven models of 1.0 to 2.0 % came within 1 %, none moved away, those beyond 1 % went
// from 51 to 40, and the blocks took 1.03 to 1.09 times their unknowns. Together with
// the floor toward a corner in a film of host, see FilmFloorRefinement (the mesh).
constexpr double PolarizableFilmGap = 3e-3;
constexpr double PolarizableFilmContrast = 10.0;

// Under a relief line, an electrode on the ground whose nearest body lies beyond a
// film but within NearBodyGap spacings takes, within FilmReach spacings of it, the
// ground's steps of an electrode on a film instead of SurfaceCoarsening times the
// bodies' edges': the ground line between it and the body carries the bend of its
// field round the body, which the pole's node does not take up. Measured on
// generated models: a 4 700 ohm m block in 50 ohm m, its side 0.17 spacings beside an
// electrode and its top 2.4 cm under sloping ground, went from 2.26 to 1.04 % of its
// own options divided by four with the ground's steps as long as the bodies' edges',
// and to 0.65 % with these; a 6 200 ohm m triangle 1.8 mm under flat relief with its
// corner 0.04 spacings beside an electrode went from 2.06 to 1.33 % (against options
// divided by four written with the former, which agree within 0.08 % with the
// options divided by two, where without the rule they lay 0.7 % apart). Seventeen of
// a hundred generated models changed, all under relief lines, taking 1.25 % more
// unknowns in all.
constexpr double NearBodyGap = 0.2;

// Gaps in electrode spacings below which weak contrasts are meshed as the reference
// contrast, and from which they take their full share: an edge a fraction of a
// spacing from an electrode carries a peak of its field as narrow as the gap, which
// the gap law divides whatever the contrast. Blocks of contrasts 2 to 7 standing 0.04
// to 0.16 spacings beside electrodes lay 1.6 % off (polarizability) with their share
// taken from 0.05 spacings on; the thin layer 0.3 spacings down holds 1 % with its
// full share.
constexpr double CloseGap = 0.2;
constexpr double FarGap = 0.3;

// The contrast in steps of ContrastSteps per doubling.
double SteppedContrast(double contrast) {
  return std::exp2(std::nearbyint(ContrastSteps * std::log2(contrast)) / ContrastSteps);
}

// The share of the reference steps across a stepped contrast beyond the reference.
double StrongShare(double stepped, double power, double floor) {
  return std::max(floor, std::pow(ReferenceContrast / stepped, power));
}

}  // namespace

double ContrastShare(double contrast, double gap, bool reachesGround, bool buried, bool towardCorner, bool onFilm) {
  if (!(contrast >= 1.0) || !std::isfinite(contrast)) return 1.0;
  const double stepped = SteppedContrast(contrast);
  const double power = std::log(WeakShare) / std::log(ReferenceContrast / WeakContrast);
  // Strong contrasts take shorter steps near electrodes on the ground at any gap,
  // reaching the ground or not. A buried electrode's steps, a fraction of the
  // distance already, gain nothing by it: on the generated buried lines and
  // boreholes the shorter steps moved no value nearer the finer meshes (one went
  // from 0.27 to 0.82 %) and took up to 1.4 times the nodes.
  if (stepped > ReferenceContrast) {
    if (buried) return 1.0;
    const bool touching = contrast >= TouchingContrast && gap < TouchingGap;
    const bool cornered = towardCorner && gap < CorneredGap;
    const double close = touching || cornered ? TouchingShare : 1.0;
    if (onFilm && contrast >= StrongFilmContrast) return close * StrongShare(stepped, StrongFilmPower, StrongFilmFloor);
    return close * StrongShare(stepped, StrongPower, StrongFloor);
  }
  if (reachesGround) return 1.0;
  const double share = std::clamp(WeakShare * std::pow(WeakContrast / stepped, power), 1.0, WeakShare);
  // A body's corner on the ground bends the field of the electrodes beside it as
  // sharply as a strong contrast does: it keeps the reference steps (above). An edge
  // within a few hundredths of a spacing of the electrode holds a peak of its field as
  // narrow as the gap, whatever the contrast: the steps are made longer only from
  // CloseGap on, fully from FarGap on.
  return 1.0 + (share - 1.0) * std::clamp((gap - CloseGap) / (FarGap - CloseGap), 0.0, 1.0);
}

double ShortestStep(double half, double refinement) { return ShortestShare * half * refinement; }

double NearElectrodeStep(const TNearElectrode& in) {
  const double standard = ShortestStep(in.HalfSpacing, in.Refinement);
  // Without a factor there is no distance law, and no contrast law either: the steps
  // keep the shortest step near the electrode.
  if (!(in.Factor > 0.0)) return standard * (in.AlongGround ? SurfaceCoarsening : 1.0);
  // The peak an electrode puts on the edge is as wide as the gap: the steps follow
  // the distance law down to it, so that the peak is divided alike at any gap.
  const double smallest = SmallestShare * in.HalfSpacing;
  double shortest = standard;
  if (in.Gap > smallest)
    shortest = std::clamp(in.Factor * GapShare * in.Gap, smallest, standard);
  const double share = in.Buried ? BuriedElectrodeShare : SurfaceElectrodeShare;
  const double step = std::max(shortest, in.Factor * share * in.Distance);
  const double gap = in.Gap / (2.0 * in.HalfSpacing);
  // An electrode on the ground whose own gap to the nearest body is a film of host;
  // a conductor's edges only where the film is thicker than a touch.
  const double bodyGap = in.BodyGap / (2.0 * in.HalfSpacing);
  const bool onFilm = !in.AlongGround && bodyGap < FilmGap && !(in.Conductor && bodyGap < TouchingGap);
  double contrast = ContrastShare(in.Contrast, gap, in.ReachesGround, in.Buried, in.TowardCorner, onFilm);
  double along = in.AlongGround ? SurfaceCoarsening : 1.0;
  if (in.OverPolarizable && in.UnlikePolarizabilities && !in.AlongGround) {
    if (bodyGap < TouchingGap && in.Contrast >= StrongFilmContrast)
      contrast *= PolarizableTouchShare;
    else if (bodyGap < PolarizableFilmGap && in.Contrast >= PolarizableFilmContrast)
      contrast *= std::min(1.0, PolarizableTouchShare / in.Refinement);
  }
  const bool withinReach = in.Distance < FilmReach * 2.0 * in.HalfSpacing;
  if (in.AlongGround && !in.Buried && bodyGap >= FilmGap && bodyGap < NearBodyGap && withinReach)
    along = FilmGroundShare;
  if (!in.Buried && gap < FilmGap && withinReach) {
    if (in.AlongGround)
      along = FilmGroundShare;
    else if (!in.UnderRelief && in.Contrast >= FilmContrast)
      contrast *= FilmShare;
  }
  return step * along * contrast;
}

}  // namespace MeshStepLaw

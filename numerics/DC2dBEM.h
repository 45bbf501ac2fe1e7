// 2.5-D boundary-element forward modelling and damped least-squares inversion
// of resistivity/IP surveys over a polygon model: the survey records shared
// with the main window, and the solver's unit-level state.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory_resource>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "numerics/MachineResources.h"
#include "numerics/Polygons.h"
#include "numerics/Supermath2d.h"

// ---------------------------------------------------------------------------
// Survey records. The survey analysis fills them; the solver reads the
// geometry and writes the calculated fields.

// One pair of signed 32-bit integers.
struct TIntPair {
  int32_t A = 0;
  int32_t B = 0;
  bool operator==(const TIntPair&) const = default;
};
using Points = std::vector<TIntPair>;
using arPoints = std::vector<Points>;

// A per-measurement list of a source. Its storage comes from the survey
// analysis's arena where the analysis made the list, from the heap otherwise; a
// copy always takes its storage from the heap.
template <class T>
using SourceList = std::pmr::vector<T>;

// One electrode of the survey, indexed by electrode number.
struct TElectrode {
  double X = 0.0;           // horizontal position along the profile
  double Spare1 = 0.0;      // survey bookkeeping, left 0
  double Depth = 0.0;       // depth below the ground surface; 0 at the surface
  double Chainage = 0.0;    // distance along the ground surface (X on flat ground)
  double ModelDepth = 0.0;  // topography value at X plus Depth (Depth alone without topography)
  double SourceDepth = 0.0; // depth below the highest relief point: H - topography(X) + Depth
  double ImageDepth = 0.0;  // -ModelDepth
  double Spare2 = 0.0;      // not used by the solver
  uint8_t AtSurface = 0;    // 1 when Depth <= 0
};
using elecarray = std::vector<TElectrode>;

namespace DC2dBEM {
// Whether an electrode is buried: the one rule the mesh and the solver share.
inline bool ElectrodeBuried(const TElectrode& e) { return e.AtSurface == 0; }
}  // namespace DC2dBEM

// One current-electrode pair (a source) with every measurement taken with it.
// Measurement k is entry k of every per-measurement array; all those arrays
// have the same length as P1.
struct osource {
  osource() = default;
  // A record whose lists of the survey analysis take their storage from `lists`;
  // the lists the solver sizes (the potentials and calculated values) take theirs
  // from the heap.
  explicit osource(std::pmr::memory_resource* lists)
      : P1(lists), P2(lists), SpacingHead(lists), DepthHead(lists), SpacingIndex(lists), DepthIndex(lists), SpacingGroup(lists),
        DepthGroup(lists), Enabled(lists), P1x(lists), P2x(lists), P1y(lists), P2y(lists), P1z(lists), P2z(lists),
        Res(lists), RhoA(lists), EtaA(lists), Weight(lists), K(lists), Spacing(lists), PseudoDepth(lists),
        PlotX(lists), PlotX2(lists) {}

  int32_t C1 = -1;  // electrode number of the first current electrode; -1 at infinity
  int32_t C2 = -1;  // electrode number of the second current electrode; -1 at infinity
  SourceList<int32_t> P1;  // first potential electrode per measurement; -1 at infinity
  SourceList<int32_t> P2;  // second potential electrode per measurement; -1 at infinity
  // Display bookkeeping of the survey analysis and the plotting; the solver
  // neither reads nor writes these.
  SourceList<uint8_t> SpacingHead;  // head of a plot-point group by spacing level
  SourceList<uint8_t> DepthHead;  // head of a plot-point group by pseudo-depth level
  SourceList<int32_t> SpacingIndex;  // spacing-level number
  SourceList<int32_t> DepthIndex;  // index into the pseudo-depth levels
  SourceList<Points> SpacingGroup;  // (source, measurement) pairs sharing this plot point by spacing
  SourceList<Points> DepthGroup;  // (source, measurement) pairs sharing this plot point by depth
  SourceList<uint8_t> Enabled;  // measurement in use (0 = switched off by the user)
  double C1x = 0.0;
  double C2x = 0.0;
  SourceList<double> P1x;
  SourceList<double> P2x;
  double C1y = 0.0;  // off-profile coordinates
  double C2y = 0.0;
  SourceList<double> P1y;
  SourceList<double> P2y;
  double C1z = 0.0;  // depths
  double C2z = 0.0;
  SourceList<double> P1z;
  SourceList<double> P2z;
  // Potentials of a unit current, accumulated over the wavenumbers.
  SourceList<double> UC1P1;  // at P1 from C1
  SourceList<double> UC2P1;  // at P1 from C2; 0 when C2 is at true infinity (InfinityDistance 0)
  SourceList<double> UC1P2;  // at P2 from C1; 0 when P2 is at true infinity
  SourceList<double> UC2P2;  // at P2 from C2
  SourceList<double> UC1P1IP;  // the same four of the IP model
  SourceList<double> UC2P1IP;
  SourceList<double> UC1P2IP;
  SourceList<double> UC2P2IP;
  SourceList<double> Res;  // observed voltage per unit current
  SourceList<double> ResCalc;  // calculated voltage per unit current
  SourceList<double> ResIP;  // observed voltage per unit current of the IP model
  SourceList<double> ResCalcIP;  // calculated voltage per unit current of the IP model
  SourceList<double> RhoA;  // observed apparent resistivity, ohm m
  SourceList<double> RhoACalc;  // calculated apparent resistivity, ohm m
  SourceList<double> EtaA;  // observed apparent polarizability, %
  SourceList<double> EtaACalc;  // calculated apparent polarizability, %
  SourceList<double> Weight;  // weight of the measurement
  SourceList<double> K;  // geometric factor
  SourceList<double> Spacing;  // level key (1.2345678 where its formula degenerates)
  SourceList<double> PseudoDepth;
  SourceList<double> PlotX;
  SourceList<double> PlotX2;  // copy of PlotX
};
using Asource = std::vector<osource>;

// ---------------------------------------------------------------------------
// Unit-level state of the solver. One set per process; ResetState() puts it
// back to its initial values (for tests and for a new survey).
namespace DC2dBEM {

// Inputs set by the solver bridge before every run.
inline AllSpolygon Model;  // refined computation copy; body 0 polygon 0 is the frame
inline Tnodes Nodes;       // node table of Model; only X and Depth are read
inline elecarray* Electrodes = nullptr;  // the main window's electrode list, shared (not owned)
inline Asource* Survey = nullptr;        // the main window's sources, shared: results are written into it
inline arofintM* Poles = nullptr;        // the main window's current-electrode list, shared (not owned)
// The main window's distance list, shared (not owned). The wavenumbers are fitted to
// FitDistances, which the solver takes from the survey in the plane it models.
inline arofdoubleM* ElectrodeDistances = nullptr;
inline double HostResistivity = 0.0;
inline double HostPolarizability = 0.0;
inline double RMin = 0.1;
// Per electrode: the distance within which its primary potential is held constant.
// RMin, or where that is less half the distance from the nearest edge of a buried
// electrode off the nodes, or from the nearest body edge of an electrode on the
// ground, so that every node takes its exact primary potential.
inline arofdoubleM SourceClamp;
// Distance at which electrodes "at infinity" (-1) stand off the profile; 0 keeps
// them at true infinity, where they add nothing.
inline double InfinityDistance = 0.0;
inline int32_t QuadratureOrder = 0;
inline bool UserWavenumbers = false;
inline int32_t WavenumberCount = 0;
inline bool ReliefFlag = false;
inline bool IPOn = false;
inline bool SignedData = false;

// Set by the main window when a survey is loaded or created.
inline double CommonOffset = 0.0;
inline bool GeometryChanged = true;

// Settings with fixed initial values.
inline int32_t IterationCount = 7;
inline double IPScale = 0.01;  // scale of the signed logarithm; each inversion raises it to its data's largest |eta|
inline bool SensitivityMode = false;
inline int32_t SavedQuadratureOrder = -1;

// Progress callbacks installed by the main window: one step of the gauge, and
// the gauge back to 0. Unassigned callbacks are skipped. They are always called
// on the thread that started the run.
inline std::function<void()> OnProgressStep;
inline std::function<void()> OnProgressEnd;

// What a run that did not fit in the memory met: the caller words the message.
struct TMemoryShortage {
  enum class TLimit {
    MachineMemory,  // more than the machine has, even when idle
    MachineLoad,    // more than is available now; the machine has it when idle
    RanOut,         // the memory ran out during the run
  };
  TLimit Limit = TLimit::MachineMemory;
  int32_t Unknowns = 0;         // of the system of the computation mesh (0: not known)
  int64_t WavenumberBytes = 0;  // one wavenumber (0: not known)
  int64_t Needed = 0;           // available memory the smallest run needs, with room left
  int64_t Available = 0;        // available to the run now
  int64_t MachineMemory = 0;    // the machine's memory (or the process's limit)
};

// Why a run was refused, with the setting, position or index it names: the window
// words the message. Body, polygon and node are indices of the model; Source and
// Measurement count from 0 in the survey's order.
struct TRunRefusal {
  enum class TReason {
    AlreadyRunning,              // another run is going on
    NoSurvey,                    // no electrodes, survey or poles
    NoFrame,                     // the model has no frame
    QuadratureOrder,             // Count: the order, not 2 to 8
    WavenumberCount,             // Count: the user's count, not 2 to 100
    SmallestDistance,            // Value: the smallest source distance, not above 0
    HostResistivity,             // Value: not above 0
    HostPolarizability,          // Value: not 0 to below 100
    NodeNotANumber,              // a node's position is not finite
    MissingNode,                 // Body, Polygon refer to Node, which does not exist
    TooFewNodes,                 // Body, Polygon has fewer than 3 nodes
    BodyResistivity,             // Value of Body, Polygon: not above 0
    BodyPolarizability,          // Value of Body, Polygon: not 0 to below 100
    FrameCornerNode,             // Body, Polygon use the frame corner Node
    ElectrodeNotANumber,         // an electrode's position is not finite
    MissingPole,                 // Electrode: a current electrode that does not exist
    MissingCurrentElectrode,     // Source refers to a current electrode that does not exist
    CurrentElectrodeNotPole,     // Source uses an electrode not in the current electrodes
    UnequalMeasurementLists,     // Source has measurement lists of different lengths
    MissingPotentialElectrode,   // Source, Measurement refer to a missing potential electrode
    NoMeasurement,               // the survey has no measurement
  };
  TReason Reason = TReason::AlreadyRunning;
  int32_t Count = 0;
  double Value = 0.0;
  int32_t Body = 0;
  int32_t Polygon = 0;
  int32_t Node = 0;
  int32_t Electrode = 0;
  int32_t Source = 0;
  int32_t Measurement = 0;
};

// How the calculated data of a run fit the observed: the mean relative deviation in %
// of the measurements in use (NaN when none is; both 0 without observed data), the
// polarizability's only where the run computed polarizability; and the user's
// wavenumber count where the fit had to raise it in this run (0: not raised).
struct TFitReport {
  double Rho = 0.0;
  double Eta = 0.0;
  bool WithIP = false;
  int32_t WavenumbersRaisedFrom = 0;
  int32_t WavenumbersRaisedTo = 0;
  // Where the survey has electrodes at infinity and InfinityDistance put them within
  // the electrode spread: their distance from the spread's middle and half the
  // spread's length, in m. Both 0 where they stood beyond it.
  double RemoteDistance = 0.0;
  double HalfSpread = 0.0;
};

// The bounds an inversion keeps every resistivity (ohm m, stored in single precision)
// and polarizability (whole %) within.
inline constexpr float LowestResistivity = 0.01f;
inline constexpr float HighestResistivity = 1e6f;
inline constexpr int32_t LowestPolarizability = 0;
inline constexpr int32_t HighestPolarizability = 98;

// How an inversion ended: why, at which iteration, with which fit, and every polygon
// whose value it left at one of its bounds (position in the model, the quantity, the
// bound and the value stored there).
struct TInversionEnd {
  enum class TReason {
    AllIterations,  // every iteration ran
    NoParameters,   // the model has no polygon but the frame
    Unbounded,      // no usable data, or no damping keeps the step bounded; the model keeps its values
    NoLowerMisfit,  // no step lowers the misfit; the model is kept
    NoLongerFalls,  // the last step lowered the misfit too little to go on
  };
  struct TAtLimit {
    int32_t Body = 0;
    int32_t Polygon = 0;
    bool Polarizability = false;  // else the resistivity
    bool Upper = false;           // else the lower bound
    double Value = 0.0;
  };
  TReason Reason = TReason::AllIterations;
  int32_t Iteration = 0;
  TFitReport Fit;
  std::vector<TAtLimit> AtLimits;
};

// What the solver reads from and reports to the main window. The main window
// installs these at start-up; an unassigned hook is skipped (DataLoaded counts
// as true then).
struct TSolverHooks {
  std::function<bool()> DataLoaded;                        // observed data are loaded
  std::function<void(int32_t)> SetWavenumberCount;         // the "nknumber" setting
  std::function<void(const TFitReport&)> ShowFit;          // the fit of the data calculated
  std::function<void(const TInversionEnd&)> InversionEnded;  // once at the end of an inversion
  std::function<void(int32_t)> PlotData;                   // redraw the calculated data
  std::function<AllSpolygon*()> ChartModel;                // the user's model in the polygon chart
  std::function<void()> RedrawModel;                       // redraw the polygon chart's model
  std::function<void(const TRunRefusal&)> RunRefused;      // a run refused, and why
  std::function<void(const TMemoryShortage&)> MemoryShortage;  // a run that did not fit in memory
  // A forward run or an inversion has ended, however it ended (Running is false again);
  // it must not raise.
  std::function<void()> RunEnded;
  // The run waits for its workers between progress steps: called on the run's thread
  // at every waiting interval, so that the window answers however long a step takes.
  std::function<void()> Waiting;
  // Meshes the user's model, with the values the inversion has reached, into the
  // polygons and nodes given; false when it cannot. An inversion meshes its model
  // again with it between iterations; unset, it keeps the mesh it was handed.
  std::function<bool(AllSpolygon&, Tnodes&)> MeshModel;
};
inline TSolverHooks Hooks;

// ---------------------------------------------------------------------------
// Derived state, rebuilt by the set-up routines and the forward driver.

inline double HostResistivityIP = 0.0;
inline std::vector<std::pair<arofdoubleM, arofdoubleM>> GaussProducts;  // [order]: (1-xi)w, xi w
inline arofintM ReliefNodes;       // with relief: the ground-surface nodes in increasing x
inline arofboolM ReliefNodeFlags;  // per node: member of ReliefNodes
inline arofintM SystemIndex;       // per node: row of the system, -1 outside
inline int32_t SystemSize = 0;
inline arofdoubleM FreeTerm;
inline arofdoubleM FreeTermIP;
inline arofboolM OffNode;          // per electrode: potential is integrated (not a node value)
inline Points ElectrodeNodes;      // per electrode: frame edge (a, b), (node, -1) or (-1, -1)
inline arofdoubleM ReceiverFreeTerm;
inline arofdoubleM ReceiverFreeTermIP;
inline arofintM ElectrodeBody;     // per electrode: parameter index of the holding polygon, -1
// A polygon that meets an integrated receiver's point and the share of the full
// angle around the point it fills there: 1 for a point inside it, 1/2 on one of its
// edges, the corner's share at one of its nodes (on flat ground the mirror image
// doubles the angle under the surface).
struct TAngleShare {
  int32_t Param = -1;
  double Share = 0.0;
};
// Per electrode: the polygons its receiver free term weighs, with their shares.
inline std::vector<std::vector<TAngleShare>> ElectrodeShares;
inline ararofintM PoleReceivers;   // per pole: receiver electrodes, ascending
inline ararofintM ReceiverSlot;    // [pole electrode][receiver electrode] -> slot, -1
inline arofintM PoleIndex;         // per electrode: row in Poles, -1
inline int32_t CurrentPole = -1;   // electrode index of the pole being solved
// The distances the wavenumbers are fitted to, in increasing order: the survey's
// current-to-potential electrode distances (in the plane the solver models) and
// log-spaced distances out to twice the farthest electrode-to-mesh-node distance,
// over which the secondary field of layers and bodies travels.
inline arofdoubleM FitDistances;
inline arofdoubleM FitRowWeights;  // per fit distance: the weight of its row in the fit
// Largest relative deviation of the weighted K0 sum from 1/R over FitDistances,
// after the last fit.
inline double WavenumberFitDeviation = 0.0;
// The automatic count stops growing once the fit is this close over the whole range.
inline constexpr double WavenumberTolerance = 2e-4;
inline constexpr int32_t MaxAutomaticWavenumbers = 20;
// The wavenumber count a user may set: every reader of the setting takes this range,
// so that a count read in is one a run accepts.
inline constexpr int32_t LowestUserWavenumbers = 2;
inline constexpr int32_t HighestUserWavenumbers = 100;
inline arofdoubleM Wavenumbers;
inline arofdoubleM WavenumberWeights;
inline double Wavenumber = 0.0;
inline int32_t WavenumberIndex = 0;
inline int32_t ProgressSteps = 0;
inline ararofdoubleM PoleVoltage;      // [pole][receiver] of the last wavenumber, times w 2/pi
inline ararofdoubleM PoleVoltageIP;
inline ararofdoubleM PolePotential;    // [pole][receiver] unweighted, last wavenumber
inline ararofdoubleM PolePotentialIP;
inline int32_t ParamCount = 0;
inline int32_t DataCount = 0;
inline ararofdoubleM RawSens;        // [param][datum] dDV/dsigma
inline ararofdoubleM JacobianRho;    // [param][datum] d ln DV / d ln rho
inline ararofdoubleM JacobianEta;    // [param][datum] d SL(eta_a) / d SL(eta)
inline ararofdoubleM JacobianCross;  // [param][datum] d SL(eta_a) / d ln rho
inline int32_t Iteration = 0;
inline arofdoubleM RightHandSideIP;
inline bool Running = false;        // a run is in progress; a second run is refused

// Memory. A run holds the matrices of several wavenumbers at once (and their
// integral caches); where they would not fit in the memory available it runs fewer
// at a time, and where one does not fit it is refused, before it assembles
// anything, with the facts it met (the machine the run is given tells what it has).
inline int64_t WavenumberBytes = 0;   // held by one wavenumber of the last run planned
inline int64_t ResultBytes = 0;       // the results of all wavenumbers of the last run planned
inline int32_t WavenumbersAtOnce = 0; // the wavenumbers the last run held at once
// The memory available that lets `count` wavenumbers of WavenumberBytes run at once
// beside the results.
int64_t MemoryForWavenumbers(int32_t count);

// Frees what the solver keeps from one run for the next (spare matrices, integral
// caches); the next run computes them again.
void ReleaseStorage();

// Puts every input, setting and derived table back to its initial value and frees
// the storage kept between runs. Callbacks and hooks stay installed.
void ResetState();

// ---------------------------------------------------------------------------
// Quadrature, geometry helpers, primary potential and QR.

int32_t GaussPointCount();          // points of the rule QuadratureOrder selects
double GaussAbscissa(int32_t i);    // on [0, 1]
double GaussWeight(int32_t i);      // weights of a rule sum to 1
complexM GaussPoint(const complexM& A, const complexM& B, int32_t i);
void PrepareGaussTables();
// Number of points of a quadrature order (2..7 -> same, 8 -> 12); 0 for other orders.
int32_t PointsOfOrder(int32_t order);

double Distance(const complexM& P, const complexM& Q);
double CornerAngle(const complexM& e1, const complexM& e2);
double SignTransfer(double a, double b);

// Depth of an electrode's point source: SourceDepth over relief, Depth on flat ground.
double ElectrodeSourceDepth(const TElectrode& e);
// Primary potential of electrode `pole` at P for wavenumber k and resistivity rho.
double PrimaryPotentialOf(int32_t pole, double k, const complexM& P, double rho);
// The space-domain potential whose cosine transform PrimaryPotentialOf is, for a
// receiver dy off the profile: what the wavenumber sum of the primary part tends to.
double PrimaryPotentialInSpace(int32_t pole, const complexM& P, double rho, double dy);
// For CurrentPole and Wavenumber: V in the host, V* in the IP host (only with IPOn).
void PrimaryPotential(const complexM& P, double& V, double& VIP);
double PrimaryPotentialAt(const complexM& P, double rho);

// Square matrices as rows (the inversion's normal equations).
void QRDecomp(ararofdoubleM& A, arofdoubleM& d, arofdoubleM& c);
void QRSolve(const ararofdoubleM& A, const arofdoubleM& d, const arofdoubleM& c, arofdoubleM& b);
void RSolve(const ararofdoubleM& A, const arofdoubleM& d, arofdoubleM& b);

// Dense square matrix in contiguous column-major storage for the boundary-element
// systems: element (row i, column j) at Data[j * N + i].
struct TMatrix {
  int32_t N = 0;
  arofdoubleM Data;
  void Resize(int32_t n);
  double& operator()(int32_t i, int32_t j) { return Data[static_cast<size_t>(j) * N + i]; }
  double operator()(int32_t i, int32_t j) const { return Data[static_cast<size_t>(j) * N + i]; }
};
// The IP model's matrix of the last AssembleMatrix.
inline TMatrix BEMMatrixIP;

// Householder QR in place (blocked), the same reflections as QRDecomp. The column
// threads of these three are started on `Machine`.
void QRDecompDense(TMatrix& A, arofdoubleM& d, arofdoubleM& c,
                   MachineResources::IMachine& Machine);
// Solves A x = b for `count` right-hand sides stored one after another (N each).
void QRSolveDense(const TMatrix& A, const arofdoubleM& d, const arofdoubleM& c, double* b,
                  int32_t count, MachineResources::IMachine& Machine);

// Solves A^T x = b with the same factors, for `count` right-hand sides.
void QRSolveTransposedDense(const TMatrix& A, const arofdoubleM& d, const arofdoubleM& c, double* b,
                            int32_t count, MachineResources::IMachine& Machine);

// ---------------------------------------------------------------------------
// Boundary set-up, sources and receivers.

void BuildReliefNodes();
int32_t NumberSystemNodes(arofintM& systemIndex);
void ComputeFreeTerms(arofdoubleM& freeTerm);
void AddFreeTerms(TMatrix& M, const arofdoubleM& freeTerm);
void LocateElectrodes(arofboolM& offNode, Points& electrodeNodes);
void ReceiverFreeTerms(const arofboolM& offNode, arofdoubleM& freeTerms, arofdoubleM& freeTermsIP);
bool PointInPolygon(const complexM& P, const arofintM& nodes);
void BuildPoles(ararofintM& poleReceivers);
// Primary potential of CurrentPole at every system node for Wavenumber (and the IP
// copy into RightHandSideIP).
void RightHandSide(const arofintM& systemIndex, arofdoubleM& rhs);
// The boundary-element matrix of Wavenumber with the free terms on its diagonal
// (and BEMMatrixIP with IP on), after the set-up of a run.
void AssembleMatrix(TMatrix& M);
void AddUnique(arofintM& list, int32_t value);
void SortInts(arofintM& list);
void ResistivityResiduals(arofdoubleM& residuals);
void PolarizabilityResiduals(arofdoubleM& residuals);
// The ground-surface nodes of the frame in frame order (toward smaller x).
arofintM SurfaceRun();

// Wavenumber selection. BuildFitDistances fills FitDistances and FitRowWeights
// from the survey's electrodes and the mesh nodes.
void BuildFitDistances(arofdoubleM& distances);
void FitWeights(const arofdoubleM& k, arofdoubleM& w, arofdoubleM& f);
void WavenumberJacobian(arofdoubleM& k, ararofdoubleM& J, arofdoubleM& f);
double OptimiseWavenumbers(int32_t n);
// The smallest count from `from` up whose fit meets WavenumberTolerance; when none
// does, the count whose added wavenumbers paid for themselves. Leaves Wavenumbers,
// WavenumberWeights, WavenumberCount and WavenumberFitDeviation as
// OptimiseWavenumbers of the returned count sets them.
int32_t ChooseWavenumberCount(int32_t from = 3);
// Fits the wavenumbers and weights to FitDistances: the user's WavenumberCount
// (grown when its fit misses the tolerance) or the automatic choice. A fit made
// before for the same distances, weights, offset and request is taken again.
void FitWavenumbers();
double StrikeFactor(double a, double b);

// Element integral of k K1(k r) cos / (2 pi) over A-B against 1 - xi and xi, for the
// collocation point P, wavenumber k and quadrature order `order`. An element that
// passes closer to P (or to its image) than its own length is integrated in pieces
// graded toward P, so that a body corner beside an electrode or a node of another
// boundary is integrated as accurately as a far element.
void ElementIntegralK(const complexM& P, const complexM& A, const complexM& B, double& I0,
                      double& I1, bool surface, double k, int32_t order);
// ElementIntegralK for `count` wavenumbers at once: I0[j], I1[j] belong to ks[j]. The
// quadrature points, distances and normal cosines are worked out once for all of
// them; only the Bessel factors depend on the wavenumber. Each pair is the one
// ElementIntegralK gives for that wavenumber.
void ElementIntegralsK(const complexM& P, const complexM& A, const complexM& B, double* I0, double* I1,
                       bool surface, const double* ks, size_t count, int32_t order);
// The same with Wavenumber and QuadratureOrder.
void ElementIntegral(const complexM& P, const complexM& A, const complexM& B, double& I0,
                     double& I1, bool surface);
double NormalCosine(const complexM& P, const complexM& Q, const complexM& n, double L);

// Checks the inputs of a run; nothing when they are sound, else the first refusal.
std::optional<TRunRefusal> ValidateInputs();
// One forward run, planned with the memory and threads of `Machine`. False (with the
// refusal through Hooks.RunRefused) when the inputs are refused or a run is already
// going on, and (through Hooks.MemoryShortage) when the run does not fit.
bool ForwardModel(MachineResources::IMachine& Machine = MachineResources::RealMachine());
// While a run goes on: reports a run refused for it (Hooks.RunRefused) and returns
// true, so that a caller refuses before it changes the solver's inputs.
bool RefusedWhileRunning();
// Mode 0 forward, 1 forward with sensitivities, on `Machine`.
void ComputeResponses(int32_t mode, MachineResources::IMachine& Machine = MachineResources::RealMachine());
// Accumulates the pole voltages V of the current wavenumber into the survey and, at
// wavenumber index 0, writes the calculated values (mode 0 resistivity, 1 IP model).
void ApparentValues(const ararofdoubleM& V, const ararofintM& receivers, int32_t mode);
// Accumulates the pole derivatives S [param][pole][receiver] into the Jacobians
// (mode 0 resistivity, 1 polarizability).
void DataSensitivities(const std::vector<ararofdoubleM>& S, int32_t mode);
// Whether an observed apparent resistivity or resistance is a reading the data can be
// fitted to: a dead channel or an IP file without resistivities reads 0, which no
// model can lower toward (its logarithm is not finite), so the inversion and every
// misfit leave it out as they leave out a missing value.
inline bool ResistivityReading(double observed) {
  return observed != Supermath2d::NoValue && observed != 0.0 && std::isfinite(observed);
}
// Resistivity and polarizability misfit in %, the mean relative deviation over the
// measurements in use (observed, a reading of resistivity (ResistivityReading) and
// not switched off); NaN when none is.
std::pair<double, double> Misfit();
// The computed values carry a relative error of the order of WavenumberTolerance: a
// misfit below this many percent is rounding, not a misfit.
inline constexpr double MisfitResolution = 1e-3;
// What Hooks.ShowFit is told of a run with these misfits.
TFitReport FitReport(double Rho, double Eta);
double SignedLogSlope(double x, double s);
// Damped least-squares inversion on `Machine`; false when refused.
bool Inversion(MachineResources::IMachine& Machine = MachineResources::RealMachine());

// ---------------------------------------------------------------------------
// Tables shared by the solver's source files.
namespace detail {

// An edge of the boundary in the orientation in which it was first met. Edges that
// several polygons (or a polygon and the relief) share are integrated once; a use in
// the opposite direction takes the integrals (-I1, -I0).
struct TEdge {
  int32_t A = 0;
  int32_t B = 0;
};
struct TEdgeUse {
  int32_t Slot = 0;       // 0 relief, q + 1 polygon q
  int32_t Position = 0;   // edge number within the slot
  bool Reversed = false;  // the slot runs the edge from B to A
};
struct TEdgeTable {
  std::vector<TEdge> Edges;
  std::vector<std::vector<TEdgeUse>> Uses;    // per unique edge
  std::vector<arofintM> SlotEdge;             // [slot][position] -> unique edge
  std::vector<arofboolM> SlotReversed;        // [slot][position] -> reversed
  std::vector<std::pair<int32_t, int32_t>> ParamPolygon;  // q -> (body, polygon)
  arofdoubleM Contrast;    // q -> (rho - rho0) / rho
  arofdoubleM ContrastIP;  // q -> (rho* - rho0*) / rho*
  arofdoubleM Factor;      // per unique edge: the matrix factor of its integrals
  arofdoubleM FactorIP;
};
inline TEdgeTable Edges;

// Abscissae and weights of the rule of a quadrature order (2..8) on [0, 1].
void GaussRule(int32_t order, const arofdoubleM*& xi, const arofdoubleM*& w);
// The re-entry and input checks of a run, with the message shown on refusal.
bool MayRunInversion();
// Runs `run` on `machine`; a run refused for its memory, or one that ran out of it,
// ends the progress and shows its message, and gives false.
bool RunWithinMemory(MachineResources::IMachine& machine, const std::function<void()>& run);
// Builds Edges from Model, ReliefNodes and the body properties.
void BuildEdgeTable();
// Integrals (I0, I1) of every unique edge at P for `count` wavenumbers: out[j]
// receives those of ks[j], pairwise (2 per edge); edges whose `need` entry is 0 are
// skipped (left as they are).
void EdgeIntegralsK(const complexM& P, const double* ks, size_t count, const arofboolM* need, double* const* out);
// Resistivity and polarizability of a polygon (properties 10 and 11).
double PolygonResistivity(const Polygon& polygon);
double PolygonPolarizability(const Polygon& polygon);
// Puts every polygon except the frame into the orientation the free terms and the
// normals assume (clockwise with x to the right and depth downward).
void NormaliseOrientation(AllSpolygon& model, const Tnodes& nodes);
// Makes the polygons that have nodes at one place (up to rounding) share one node
// there, the one of lowest index, and drops the repeats this leaves in a polygon.
// The frame's corners 0 to 3 are left alone. True when a polygon changed.
bool JoinCoincidentNodes(AllSpolygon& model, const Tnodes& nodes);

}  // namespace detail

}  // namespace DC2dBEM

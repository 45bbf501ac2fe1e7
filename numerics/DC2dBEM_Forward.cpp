// Forward driver: element integrals, assembly, factorisation and solves per
// wavenumber (wavenumbers in parallel), receiver potentials, the inverse transform
// summed in a fixed order, apparent values, sensitivities and the misfit.
#include <algorithm>
#include <array>
#include <iterator>
#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <span>
#include <barrier>
#include <condition_variable>
#include <functional>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <cstdio>
#include <cstdlib>

#include "numerics/DC2dBEM.h"
#include "numerics/DC2dBEM_Internal.h"
#include "numerics/MachineResources.h"

namespace DC2dBEM {

namespace {

using internal::InvTwoPi;
using internal::TwoOverPi;
using internal::TRunningGuard;
using internal::TPhase;
using internal::TPhaseTimer;


complexM NodePoint(int32_t n) {
  const Tnode& node = Nodes[static_cast<size_t>(n)];
  return {node.X, node.Depth};
}

complexM ElectrodePoint(size_t e) {
  const TElectrode& el = (*Electrodes)[e];
  return {el.X, ElectrodeSourceDepth(el)};
}

double ValueAt(std::span<const double> values, size_t k) {
  return k < values.size() ? values[k] : Supermath2d::NoValue;
}

// Integral caches per wavenumber index: [j] -> system node s -> 2 per unique edge;
// [j][electrode] -> 2 per unique edge (empty for electrodes on a node).
std::vector<arofdoubleM> MatrixIntegrals;
std::vector<std::vector<arofdoubleM>> ReceiverIntegrals;

// What one wavenumber delivers to the summation.
struct TWaveResult {
  ararofdoubleM Voltage, VoltageIP;      // [pole][receiver], times w 2/pi
  ararofdoubleM Potential, PotentialIP;  // [pole][receiver]
  std::vector<ararofdoubleM> Sens, SensIP;  // [q][pole][receiver], times w 2/pi
};

// Where the integral rows of a wavenumber's matrix come from: computed for the
// edges the matrix needs, computed for every edge into the cache, or read from it.
enum class TRowSource { Compute, FillCache, Cache };

struct TWaveWork {
  int32_t j = 0;
  double k = 0.0;
  double w = 0.0;
  bool sensitivity = false;
  TRowSource rows = TRowSource::Compute;
  bool fillReceiverCache = false;
  TMatrix M, MIP;
  arofdoubleM d, c, dIP, cIP;
  arofdoubleM U, UIP;  // solutions, N per pole
  std::vector<arofdoubleM> W, WIP;  // receiver rows per electrode (N), empty when unused
};

// Base primary potential b / (2 pi) of a pole at P (multiply by the resistivity).
double PrimaryBase(int32_t pole, double k, const complexM& P) {
  return PrimaryPotentialOf(pole, k, P, 1.0);
}

int64_t NanosecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}

// Edges whose integrals enter a matrix: those with a non-zero factor.
arofboolM NeededEdges() {
  const auto& edges = detail::Edges;
  arofboolM need(edges.Edges.size(), 0);
  for (size_t u = 0; u < need.size(); ++u) need[u] = edges.Factor[u] != 0.0 || (IPOn && edges.FactorIP[u] != 0.0);
  return need;
}

// A buried pole beside a boundary puts a peak of its primary potential, as narrow as
// its distance from the boundary, into the boundary data; sampled at the nodes the
// peak is lost, whatever the elements hold. Taken as a receiver, the same electrode
// integrates the boundary's field exactly through its receiver row. Since the
// potential of a unit source at A seen at B is that of a unit source at B seen at
// A, the potential of such a pole at a receiver whose own field the nodes resolve
// better is taken as the receiver's field seen at the pole: both orders of a pair
// then give one value, the better of the two. The other way round, an electrode on
// the ground a little above a body has its peak resolved by the steps beside it,
// while as a receiver it reads the coarse boundary data of a distant source from
// near by: there the pair takes it as the source.
struct TReciprocalPlan {
  std::vector<arofboolM> Swapped;  // [pole][receiver slot]: the pair is taken the other way round
  arofintM Sources;                // receivers solved as sources that are no poles
  arofintM Column;                 // electrode -> its solution column, -1 for none
  arofboolM Row;                   // electrodes whose receiver row a reversed pair uses
  bool Any = false;
};
TReciprocalPlan Reciprocal;

// The nearest point to electrode e of the elements with a contrast, and its distance.
struct TEdgeGap {
  double Distance = std::numeric_limits<double>::infinity();
  complexM Point{};
};

TEdgeGap EdgeGap(size_t e, const arofboolM& need) {
  TEdgeGap gap;
  const complexM S = ElectrodePoint(e);
  const auto& edges = detail::Edges.Edges;
  for (size_t u = 0; u < edges.size(); ++u) {
    if (!need[u]) continue;
    const complexM A = NodePoint(edges[u].A), B = NodePoint(edges[u].B);
    const double ex = B.x - A.x, ez = B.z - A.z, L2 = ex * ex + ez * ez;
    const double t = L2 > 0.0 ? std::clamp(((S.x - A.x) * ex + (S.z - A.z) * ez) / L2, 0.0, 1.0) : 0.0;
    const complexM Q{A.x + t * ex, A.z + t * ez};
    const double d = std::hypot(Q.x - S.x, Q.z - S.z);
    if (d < gap.Distance) gap = {d, Q};
  }
  return gap;
}

// The edges with a contrast that bound bodies: under a relief line the line itself
// carries the ground, and an electrode on it stands on it; its distance from the
// bodies is what its field resolves.
arofboolM BodyEdges(const arofboolM& need) {
  arofboolM bodies = need;
  if (ReliefFlag)
    for (size_t u = 0; u < bodies.size(); ++u)
      for (const auto& use : detail::Edges.Uses[u])
        if (use.Slot == 0) bodies[u] = 0;
  return bodies;
}

// Within this many RMin of a body below the ground an electrode on the ground puts
// a peak into the boundary data that the steps near it do not resolve.
constexpr double SurfacePeakReach = 3.0;
// Within this many RMin of a body below the ground the steps beside an electrode on
// the ground resolve its peak, but the potential the boundary data give at the
// electrode, taken as a receiver that near the body, is coarser than its field
// taken as the source.
constexpr double SurfaceFieldReach = 20.0;

// How an electrode serves as the source of a pair. Receivers: an electrode whose
// peak the boundary data do not resolve (a buried one off the nodes, or one on the
// ground nearer to a body than the steps resolve), the farther from the bodies the
// better source among such. Sources: an electrode on the ground near a body whose
// peak the steps resolve, the nearer the better. Any other electrode is neutral.
// The ranks depend on the bodies alone, not on how finely their edges are divided.
struct TSourceRank {
  enum TClass { Receiver, Source, Neutral } Class = Neutral;
  double Distance = std::numeric_limits<double>::infinity();
};

TSourceRank SourceRankOf(size_t e, const arofboolM& need, const arofboolM& bodies) {
  const bool buried = ElectrodeBuried((*Electrodes)[e]);
  // An electrode on a relief line stands on its node, where the boundary data take
  // the peak of its potential only as far as the steps beside it resolve it.
  const bool onRelief = ReliefFlag && !buried;
  if (!OffNode[e] && !onRelief) return {};
  const TEdgeGap gap = EdgeGap(e, onRelief ? bodies : need);
  // Without a contrast anywhere no peak enters the boundary data.
  if (!std::isfinite(gap.Distance)) return {};
  if (buried) return {TSourceRank::Receiver, gap.Distance};
  // A body that reaches the ground beside the electrode meets its potential where
  // the ground carries it; an electrode on an edge stands in the boundary data.
  if (!(gap.Distance > 0.0) || !(gap.Point.z > ElectrodePoint(e).z)) return {};
  if (gap.Distance < SurfacePeakReach * RMin) return {TSourceRank::Receiver, gap.Distance};
  if (gap.Distance < SurfaceFieldReach * RMin) return {TSourceRank::Source, gap.Distance};
  return {};
}

// The distance within which each electrode's primary potential is held constant:
// RMin, and half its gap to the nearest body edge where that is less, so that the
// nodes beside it take the peak of its potential: a buried electrode off the nodes,
// and an electrode on the ground, flat or under a relief line, whose steps follow the
// gap down to it. Held at RMin on flat ground, the nodes of a body a few hundredths of
// a millimetre to a few centimetres from the electrode took the potential of a point
// RMin away, as if the electrode stood several times its gap above the body: a datum
// and its reciprocal were up to half their value apart beside a conductor reaching the
// ground, and flat ground lay 16 % from a flat relief line over a resistor 4.4 mm
// under an electrode, converging there once RMin lay below the gap. A buried
// electrode on a node stands in the boundary data.
void BuildSourceClamps() {
  const size_t ne = Electrodes->size();
  SourceClamp.assign(ne, RMin);
  const arofboolM need = NeededEdges(), bodies = BodyEdges(need);
  for (size_t e = 0; e < ne; ++e) {
    const bool buried = ElectrodeBuried((*Electrodes)[e]);
    if (buried && !OffNode[e]) continue;
    const double gap = EdgeGap(e, buried ? need : bodies).Distance;
    if (gap > 0.0 && std::isfinite(gap)) SourceClamp[e] = std::min(RMin, 0.5 * gap);
  }
}

// Distances that differ by less than this share count as equal, so that rounding in
// the divided edges does not decide which electrode of a pair is the source.
constexpr double EqualDistanceShare = 1e-6;

// Decides, for every pole and receiver, which way round the pair is computed, by the
// electrodes' ranks as sources (TSourceRank). Where either electrode has a rank both
// orders of a pair compute one value, on every mesh, and the choice does not change
// when the mesh is refined. A survey whose electrodes all stand on nodes or clear of
// the bodies has no pair to reverse and costs nothing here.
void BuildReciprocalPlan() {
  TReciprocalPlan& plan = Reciprocal;
  const arofintM& poles = *Poles;
  const size_t ne = Electrodes->size();
  plan = TReciprocalPlan{};
  plan.Swapped.assign(poles.size(), {});
  const arofboolM need = NeededEdges(), bodies = BodyEdges(need);
  std::vector<TSourceRank> rank(ne);
  bool any = false;
  for (size_t e = 0; e < ne; ++e) {
    rank[e] = SourceRankOf(e, need, bodies);
    any = any || rank[e].Class != TSourceRank::Neutral;
  }
  if (!any) return;
  // Whether electrode a is the better source of the pair (a, b) taken the other way
  // round. Distances within a share of each other count as equal: of two receivers
  // the lower number is then the source, so that a datum and its reciprocal still
  // take one order; two sources alike keep the order of the datum, which keeps a
  // mirrored survey's data mirrored.
  auto better = [&](size_t a, size_t b) {
    const TSourceRank &ra = rank[a], &rb = rank[b];
    if (ra.Class != rb.Class) {
      if (ra.Class == TSourceRank::Receiver || rb.Class == TSourceRank::Receiver) return rb.Class == TSourceRank::Receiver;
      return ra.Class == TSourceRank::Source;
    }
    const double da = ra.Distance, db = rb.Distance;
    if (std::fabs(da - db) <= EqualDistanceShare * std::max(da, db))
      return ra.Class == TSourceRank::Receiver && a < b;
    return ra.Class == TSourceRank::Receiver ? da > db : da < db;
  };
  plan.Column.assign(ne, -1);
  plan.Row.assign(ne, 0);
  for (size_t p = 0; p < poles.size(); ++p) plan.Column[static_cast<size_t>(poles[p])] = static_cast<int32_t>(p);
  for (size_t p = 0; p < poles.size(); ++p) {
    const size_t pole = static_cast<size_t>(poles[p]);
    const arofintM& receivers = PoleReceivers[p];
    plan.Swapped[p].assign(receivers.size(), 0);
    for (size_t r = 0; r < receivers.size(); ++r) {
      const size_t e = static_cast<size_t>(receivers[r]);
      // Two neutral electrodes need no choice: both orders are taken from node values
      // and boundary data alike.
      const bool neutral = rank[e].Class == TSourceRank::Neutral && rank[pole].Class == TSourceRank::Neutral;
      if (e == pole || neutral || !better(e, pole)) continue;
      plan.Swapped[p][r] = 1;
      plan.Row[pole] = 1;
      plan.Any = true;
      if (plan.Column[e] < 0) {
        plan.Column[e] = static_cast<int32_t>(poles.size() + plan.Sources.size());
        plan.Sources.push_back(static_cast<int32_t>(e));
      }
    }
  }
}

// How the potential of a pole at one of its receivers is computed: the solution
// column of the electrode taken as the source, and the electrode at which that
// solution is read (through its receiver row, or at its node). A reversed pair reads
// the receiver's solution at the pole.
struct TPairRoute {
  size_t Column = 0;
  size_t Source = 0;
  size_t Receiver = 0;
  bool Reversed = false;
};

// The route of pole number p (in Poles) to its receiver slot r.
TPairRoute PairRoute(size_t p, size_t r) {
  const size_t pole = static_cast<size_t>((*Poles)[p]);
  const size_t receiver = static_cast<size_t>(PoleReceivers[p][r]);
  if (Reciprocal.Any && p < Reciprocal.Swapped.size() && r < Reciprocal.Swapped[p].size() && Reciprocal.Swapped[p][r] != 0)
    return {static_cast<size_t>(Reciprocal.Column[receiver]), receiver, pole, true};
  return {p, pole, receiver, false};
}

// The route of the pair (pole, receiver) by electrode numbers; nothing for a pair
// the survey does not hold.
std::optional<TPairRoute> PairRouteOf(int32_t pole, int32_t receiver) {
  if (pole < 0 || receiver < 0) return std::nullopt;
  const int32_t p = PoleIndex.at(static_cast<size_t>(pole));
  const int32_t slot = ReceiverSlot.at(static_cast<size_t>(pole)).at(static_cast<size_t>(receiver));
  if (p < 0 || slot < 0) return std::nullopt;
  return PairRoute(static_cast<size_t>(p), static_cast<size_t>(slot));
}

// Whether electrode e's solution is read at some pair: through its receiver row when
// it stands off the nodes.
arofboolM ReadElectrodes() {
  arofboolM read(Electrodes->size(), 0);
  for (size_t p = 0; p < PoleReceivers.size(); ++p)
    for (size_t r = 0; r < PoleReceivers[p].size(); ++r) read[PairRoute(p, r).Receiver] = 1;
  return read;
}

// Storage of the matrices of the last run, taken again by the next: memory of this
// size fresh from the system costs more to hand out (page by page) than the
// assembly costs to fill it, and an inversion runs forward many times over.
std::mutex SpareMutex;
std::vector<arofdoubleM> SpareMatrices;

void TakeStorage(TMatrix& M) {
  {
    std::lock_guard<std::mutex> lock(SpareMutex);
    if (!SpareMatrices.empty()) {
      M.Data = std::move(SpareMatrices.back());
      SpareMatrices.pop_back();
    }
  }
  M.Resize(SystemSize);
}

void GiveBackStorage(TMatrix& M) {
  if (M.Data.capacity() == 0) return;
  std::lock_guard<std::mutex> lock(SpareMutex);
  SpareMatrices.push_back(std::move(M.Data));
}

// Keeps at most `count` spare matrices.
void TrimSpareMatrices(size_t count) {
  std::lock_guard<std::mutex> lock(SpareMutex);
  if (SpareMatrices.size() > count) SpareMatrices.resize(count);
}

// Frees the integral caches of wavenumber index j.
void FreeCaches(size_t j) {
  if (j < MatrixIntegrals.size()) arofdoubleM().swap(MatrixIntegrals[j]);
  if (j < ReceiverIntegrals.size()) std::vector<arofdoubleM>().swap(ReceiverIntegrals[j]);
}

// Frees what an earlier run left that the wavenumbers of this run would not use in
// place: the matrix integrals of a wavenumber that computes its rows instead, or that
// refills them in more memory than they hold, the caches of wavenumbers this run does
// not have, and spare matrices of another system size. What is read or refilled in
// place stays (the receiver integrals are refilled in their own vectors).
void ReleaseUnread(const std::vector<TWaveWork>& works) {
  const size_t E2 = detail::Edges.Edges.size() * 2;
  const size_t integrals = static_cast<size_t>(SystemSize) * E2;
  for (const TWaveWork& w : works) {
    const size_t j = static_cast<size_t>(w.j);
    if (j >= MatrixIntegrals.size()) continue;
    const bool inPlace = w.rows == TRowSource::Cache ||
                         (w.rows == TRowSource::FillCache && MatrixIntegrals[j].capacity() >= integrals);
    if (!inPlace) arofdoubleM().swap(MatrixIntegrals[j]);
  }
  for (size_t j = works.size(); j < MatrixIntegrals.size(); ++j) arofdoubleM().swap(MatrixIntegrals[j]);
  for (size_t j = works.size(); j < ReceiverIntegrals.size(); ++j) std::vector<arofdoubleM>().swap(ReceiverIntegrals[j]);
  const size_t size = static_cast<size_t>(SystemSize) * static_cast<size_t>(SystemSize);
  std::lock_guard<std::mutex> lock(SpareMutex);
  std::erase_if(SpareMatrices, [size](const arofdoubleM& m) { return m.capacity() != size; });
}

// Sizes the matrices and the caches a wavenumber fills.
void PrepareWave(TWaveWork& work) {
  const size_t E2 = detail::Edges.Edges.size() * 2;
  const size_t j = static_cast<size_t>(work.j);
  TakeStorage(work.M);
  if (IPOn) TakeStorage(work.MIP);
  if (work.rows == TRowSource::FillCache) MatrixIntegrals[j].assign(static_cast<size_t>(SystemSize) * E2, 0.0);
  if (work.fillReceiverCache) {
    auto& cache = ReceiverIntegrals[j];
    cache.assign(Electrodes->size(), {});
    for (size_t e = 0; e < Electrodes->size(); ++e)
      if (OffNode[e]) cache[e].assign(E2, 0.0);
  }
}

// Per-thread buffers of the row integrals.
struct TRowScratch {
  std::vector<arofdoubleM> Rows;  // per wavenumber, for rows not kept in the cache
  std::vector<double> Ks;
  std::vector<double*> Out;
  std::vector<const double*> In;
};

// The integrals of collocation row si (node n) for every wavenumber, then their
// entries in each wavenumber's matrix row. One call computes the integrals of all
// wavenumbers: the geometry of the quadrature points is shared, only the Bessel
// factors differ. The matrices are assembled transposed, a row into the contiguous
// storage of a column, and put upright by FinishMatrices: a row writes only its own
// entries, so that rows may be assembled on several threads at once.
void AssembleRow(std::vector<TWaveWork>& works, const arofboolM& need, size_t n, TRowScratch& scratch) {
  const auto& edges = detail::Edges;
  const size_t E = edges.Edges.size();
  const size_t nw = works.size();
  const int32_t si = SystemIndex[n];
  const size_t row = static_cast<size_t>(si) * E * 2;
  auto start = std::chrono::steady_clock::now();
  scratch.Rows.resize(nw);
  scratch.In.assign(nw, nullptr);
  scratch.Ks.clear();
  scratch.Out.clear();
  bool allEdges = false;
  for (size_t j = 0; j < nw; ++j) {
    const TWaveWork& work = works[j];
    if (work.rows == TRowSource::Cache) {
      scratch.In[j] = MatrixIntegrals[static_cast<size_t>(work.j)].data() + row;
      continue;
    }
    double* out = nullptr;
    if (work.rows == TRowSource::FillCache) {
      out = MatrixIntegrals[static_cast<size_t>(work.j)].data() + row;
      allEdges = true;
    } else {
      scratch.Rows[j].resize(E * 2);
      out = scratch.Rows[j].data();
    }
    scratch.In[j] = out;
    scratch.Ks.push_back(work.k);
    scratch.Out.push_back(out);
  }
  if (!scratch.Ks.empty()) {
    ++internal::RowsIntegrated;
    detail::EdgeIntegralsK(NodePoint(static_cast<int32_t>(n)), scratch.Ks.data(), scratch.Ks.size(),
                           allEdges ? nullptr : &need, scratch.Out.data());
  }
  internal::PhaseNanoseconds[static_cast<size_t>(TPhase::Integrals)] += NanosecondsSince(start);
  start = std::chrono::steady_clock::now();
  const size_t column = static_cast<size_t>(si) * static_cast<size_t>(SystemSize);
  for (size_t j = 0; j < nw; ++j) {
    TWaveWork& work = works[j];
    const double* I = scratch.In[j];
    double* m = work.M.Data.data() + column;
    double* mIP = IPOn ? work.MIP.Data.data() + column : nullptr;
    for (size_t u = 0; u < E; ++u) {
      if (!need[u]) continue;
      const size_t sa = static_cast<size_t>(SystemIndex[static_cast<size_t>(edges.Edges[u].A)]);
      const size_t sb = static_cast<size_t>(SystemIndex[static_cast<size_t>(edges.Edges[u].B)]);
      const double I0 = I[2 * u], I1 = I[2 * u + 1];
      m[sa] += edges.Factor[u] * I0;
      m[sb] += edges.Factor[u] * I1;
      if (IPOn) {
        mIP[sa] += edges.FactorIP[u] * I0;
        mIP[sb] += edges.FactorIP[u] * I1;
      }
    }
  }
  internal::PhaseNanoseconds[static_cast<size_t>(TPhase::Assembly)] += NanosecondsSince(start);
}

// The receiver integrals of off-node electrode e for every wavenumber that fills
// its receiver cache.
void FillReceiverRow(std::vector<TWaveWork>& works, size_t e) {
  TPhaseTimer timer(TPhase::Integrals);
  std::vector<double> ks;
  std::vector<double*> out;
  for (const TWaveWork& work : works)
    if (work.fillReceiverCache) {
      ks.push_back(work.k);
      out.push_back(ReceiverIntegrals[static_cast<size_t>(work.j)][e].data());
    }
  if (!ks.empty()) detail::EdgeIntegralsK(ElectrodePoint(e), ks.data(), ks.size(), nullptr, out.data());
}

// Transposes a square matrix in place, in tiles that stay in the cache.
void TransposeInPlace(TMatrix& M) {
  constexpr int32_t Tile = 32;
  const int32_t n = M.N;
  for (int32_t i0 = 0; i0 < n; i0 += Tile)
    for (int32_t j0 = i0; j0 < n; j0 += Tile) {
      const int32_t i1 = std::min(n, i0 + Tile), j1 = std::min(n, j0 + Tile);
      for (int32_t j = j0; j < j1; ++j)
        for (int32_t i = i0; i < std::min(i1, j0 == i0 ? j : i1); ++i) std::swap(M(i, j), M(j, i));
    }
}

// Puts the transposed matrices of AssembleRow upright and adds the free terms.
void FinishMatrices(TWaveWork& work) {
  TPhaseTimer timer(TPhase::Assembly);
  TransposeInPlace(work.M);
  AddFreeTerms(work.M, FreeTerm);
  if (IPOn) {
    TransposeInPlace(work.MIP);
    AddFreeTerms(work.MIP, FreeTermIP);
  }
}

// Four-point Gauss-Legendre abscissae on [0, 1] and their weights, for the integrals
// of the surface potential near a pole.
constexpr double PeakX[4] = {0.0694318442029737, 0.3300094782075719, 0.6699905217924281, 0.9305681557970263};
constexpr double PeakW[4] = {0.1739274225337269, 0.3260725774662731, 0.3260725774662731, 0.1739274225337269};

// Integral of K0(k r) over r from 0 to h: pieces halving toward the singular end,
// four Gauss points each.
double BesselK0Integral(double k, double h) {
  if (!(h > 0.0)) return 0.0;
  double sum = 0.0, to = h;
  for (int level = 0; level < 60; ++level) {
    const double from = level == 59 ? 0.0 : 0.5 * to, width = to - from;
    if (!(from > 0.0) && level < 59) break;
    for (int i = 0; i < 4; ++i) sum += PeakW[i] * width * Supermath2d::BesselK0(k * (from + PeakX[i] * width));
    to = from;
  }
  return sum;
}

// With relief the ground surface carries the whole potential of a surface pole,
// which grows as -ln r toward the pole. The pole's own node holds the primary
// potential at the smallest source distance; between it and its neighbours the
// potential is taken as linear, which would miss the part of the -ln r peak that
// lies within a surface element of the pole, seen by every other node as a lack of
// current. The pole's node therefore takes the value whose linear course over its
// two surface elements holds as much as the peak does: the base primary potential
// of the pole's node (times the resistivity gives the potential), or NaN where the
// plain primary potential is right (no relief, a buried pole, a pole between nodes).
double PoleNodeBase(int32_t pole, double k, arofintM& cluster) {
  cluster.clear();
  const double none = std::numeric_limits<double>::quiet_NaN();
  if (!ReliefFlag) return none;
  const TElectrode& el = (*Electrodes)[static_cast<size_t>(pole)];
  const size_t e = static_cast<size_t>(pole);
  if (ElectrodeBuried(el) || OffNode[e]) return none;
  const int32_t node = ElectrodeNodes[e].A;
  const auto at = std::find(ReliefNodes.begin(), ReliefNodes.end(), node);
  if (at == ReliefNodes.end()) return none;
  const size_t i = static_cast<size_t>(at - ReliefNodes.begin());
  const complexM P = ElectrodePoint(e);
  auto distance = [&](size_t n) {
    const complexM Q = NodePoint(ReliefNodes[n]);
    return std::hypot(Q.x - P.x, Q.z - P.z);
  };
  auto K0At = [&](const complexM& Q) { return Supermath2d::BesselK0(k * std::hypot(Q.x - P.x, Q.z - P.z)); };
  // Within the distance its primary potential is held constant the nodes stand at
  // the pole.
  const double clamp = e < SourceClamp.size() ? SourceClamp[e] : RMin;
  cluster.push_back(node);
  double content = 0.0, weight = 0.0;
  for (const int step : {-1, 1}) {
    // The nodes within the smallest source distance hold the same primary potential
    // as the pole's node and join it.
    size_t other = i + static_cast<size_t>(step);
    double inner = 0.0;
    while (other < ReliefNodes.size() && distance(other) <= clamp) {
      inner = distance(other);
      cluster.push_back(ReliefNodes[other]);
      other += static_cast<size_t>(step);
    }
    if (other >= ReliefNodes.size()) continue;
    const double h = distance(other);
    content += BesselK0Integral(k, h) - 0.5 * (h - inner) * K0At(NodePoint(ReliefNodes[other]));
    weight += inner + 0.5 * (h - inner);
    // The elements further out miss a little of the peak as well, less the
    // further they lie; the pole's node takes up their shortfall too.
    for (size_t a = other, m = 0; m < 8; ++m) {
      const size_t b = a + static_cast<size_t>(step);
      if (b >= ReliefNodes.size()) break;
      const complexM A = NodePoint(ReliefNodes[a]), B = NodePoint(ReliefNodes[b]);
      const double length = std::hypot(B.x - A.x, B.z - A.z);
      double exact = 0.0;
      for (int piece = 0; piece < 4; ++piece)
        for (int g = 0; g < 4; ++g) {
          const double t = (piece + PeakX[g]) / 4.0;
          exact += 0.25 * PeakW[g] * length * K0At({A.x + t * (B.x - A.x), A.z + t * (B.z - A.z)});
        }
      content += exact - 0.5 * length * (K0At(A) + K0At(B));
      a = b;
    }
  }
  if (!(weight > 0.0)) {
    cluster.clear();
    return none;
  }
  // So do the nodes of bodies within that distance: they stand at the pole.
  for (size_t n = 0; n < Nodes.size(); ++n) {
    const complexM Q = NodePoint(static_cast<int32_t>(n));
    if (std::hypot(Q.x - P.x, Q.z - P.z) <= clamp && std::find(cluster.begin(), cluster.end(), static_cast<int32_t>(n)) == cluster.end())
      cluster.push_back(static_cast<int32_t>(n));
  }
  return 0.5 * content / weight * InvTwoPi;
}

// The right-hand side of a solve with electrode `source` as the pole: its primary
// potential at every system node for the host resistivity `rho`, and into `uIP`
// (unless null) for the IP host resistivity `rhoIP`.
void SourceRightHandSide(int32_t source, double k, double rho, double rhoIP, double* u, double* uIP) {
  arofintM cluster;
  const double poleBase = PoleNodeBase(source, k, cluster);
  for (size_t n = 0; n < Nodes.size(); ++n) {
    const int32_t s = SystemIndex[n];
    if (s < 0) continue;
    const double base = std::find(cluster.begin(), cluster.end(), static_cast<int32_t>(n)) != cluster.end()
                            ? poleBase
                            : PrimaryBase(source, k, NodePoint(static_cast<int32_t>(n)));
    u[static_cast<size_t>(s)] = base * rho;
    if (uIP != nullptr) uIP[static_cast<size_t>(s)] = base * rhoIP;
  }
}

// Solutions of the poles, and after them of the receivers that reversed pairs take
// as sources.
void SolvePoles(TWaveWork& work, MachineResources::IMachine& machine) {
  const int32_t N = SystemSize;
  const arofintM& poles = *Poles;
  const size_t np = poles.size();
  const size_t columns = np + Reciprocal.Sources.size();
  {
    TPhaseTimer timer(TPhase::Factorisation);
    QRDecompDense(work.M, work.d, work.c, machine);
    if (IPOn) QRDecompDense(work.MIP, work.dIP, work.cIP, machine);
  }
  TPhaseTimer timer(TPhase::Solves);
  work.U.assign(static_cast<size_t>(N) * columns, 0.0);
  if (IPOn) work.UIP.assign(static_cast<size_t>(N) * columns, 0.0);
  for (size_t p = 0; p < columns; ++p) {
    const int32_t source = p < np ? poles[p] : Reciprocal.Sources[p - np];
    const size_t at = p * static_cast<size_t>(N);
    SourceRightHandSide(source, work.k, HostResistivity, HostResistivityIP, work.U.data() + at,
                        IPOn ? work.UIP.data() + at : nullptr);
  }
  QRSolveDense(work.M, work.d, work.c, work.U.data(), static_cast<int32_t>(columns), machine);
  if (IPOn) QRSolveDense(work.MIP, work.dIP, work.cIP, work.UIP.data(), static_cast<int32_t>(columns), machine);
}

// Receiver row of every off-node electrode that some pole needs.
void BuildReceiverRows(TWaveWork& work) {
  TPhaseTimer timer(TPhase::Assembly);
  const auto& edges = detail::Edges;
  const size_t E = edges.Edges.size();
  const size_t ne = Electrodes->size();
  work.W.assign(ne, {});
  if (IPOn) work.WIP.assign(ne, {});
  const arofboolM used = ReadElectrodes();
  const auto& cache = ReceiverIntegrals[static_cast<size_t>(work.j)];
  for (size_t e = 0; e < ne; ++e) {
    if (!used[e] || !OffNode[e]) continue;
    arofdoubleM& W = work.W[e];
    W.assign(static_cast<size_t>(SystemSize), 0.0);
    if (IPOn) work.WIP[e].assign(static_cast<size_t>(SystemSize), 0.0);
    for (size_t u = 0; u < E; ++u) {
      const size_t sa = static_cast<size_t>(SystemIndex[static_cast<size_t>(edges.Edges[u].A)]);
      const size_t sb = static_cast<size_t>(SystemIndex[static_cast<size_t>(edges.Edges[u].B)]);
      const double I0 = cache[e][2 * u], I1 = cache[e][2 * u + 1];
      W.at(sa) -= edges.Factor[u] * I0;
      W.at(sb) -= edges.Factor[u] * I1;
      if (IPOn) {
        work.WIP[e][sa] -= edges.FactorIP[u] * I0;
        work.WIP[e][sb] -= edges.FactorIP[u] * I1;
      }
    }
  }
}

double Dot(const arofdoubleM& a, const double* b) { return internal::Dot(a.data(), b, 0, static_cast<int32_t>(a.size())); }

void ReceiverPotentialsAll(const TWaveWork& work, TWaveResult& res) {
  const arofintM& poles = *Poles;
  const size_t N = static_cast<size_t>(SystemSize);
  const double scale = work.w * TwoOverPi;
  res.Potential.assign(poles.size(), {});
  res.Voltage.assign(poles.size(), {});
  if (IPOn) {
    res.PotentialIP.assign(poles.size(), {});
    res.VoltageIP.assign(poles.size(), {});
  }
  for (size_t p = 0; p < poles.size(); ++p) {
    const arofintM& receivers = PoleReceivers[p];
    res.Potential[p].assign(receivers.size(), 0.0);
    res.Voltage[p].assign(receivers.size(), 0.0);
    if (IPOn) {
      res.PotentialIP[p].assign(receivers.size(), 0.0);
      res.VoltageIP[p].assign(receivers.size(), 0.0);
    }
    for (size_t r = 0; r < receivers.size(); ++r) {
      // The source's solution read at the receiver: through its receiver row, or at
      // its node.
      const TPairRoute route = PairRoute(p, r);
      const size_t e = route.Receiver;
      const double* u = work.U.data() + route.Column * N;
      const double* uIP = IPOn ? work.UIP.data() + route.Column * N : nullptr;
      double U, UIP = 0.0;
      if (OffNode[e]) {
        const double base = PrimaryBase(static_cast<int32_t>(route.Source), work.k, ElectrodePoint(e));
        U = (base * HostResistivity + Dot(work.W[e], u)) / ReceiverFreeTerm[e];
        if (IPOn) UIP = (base * HostResistivityIP + Dot(work.WIP[e], uIP)) / ReceiverFreeTermIP[e];
      } else {
        const size_t s = static_cast<size_t>(SystemIndex[static_cast<size_t>(ElectrodeNodes[e].A)]);
        U = u[s];
        if (IPOn) UIP = uIP[s];
      }
      res.Potential[p][r] = U;
      res.Voltage[p][r] = U * scale;
      if (IPOn) {
        res.PotentialIP[p][r] = UIP;
        res.VoltageIP[p][r] = UIP * scale;
      }
    }
  }
}

// The share of the angle around electrode e's point that polygon q fills (0 when q
// does not meet the point).
double AngleShare(size_t e, int32_t q) {
  double share = 0.0;
  for (const TAngleShare& a : ElectrodeShares[e])
    if (a.Param == q) share += a.Share;
  return share;
}

// Derivatives of the pole potentials at the receivers with respect to the
// conductivity of every polygon (and its IP-model conductivity).
void PoleSensitivitiesOf(const TWaveWork& work, TWaveResult& res, MachineResources::IMachine& machine) {
  const auto& edges = detail::Edges;
  const arofintM& poles = *Poles;
  const size_t np = poles.size();
  // The solution columns: the poles, then the receivers that reversed pairs take as
  // sources.
  const size_t ns = np + Reciprocal.Sources.size();
  const size_t N = static_cast<size_t>(SystemSize);
  const size_t E2 = edges.Edges.size() * 2;
  const int32_t P = ParamCount;
  const double scale = work.w * TwoOverPi;
  const arofdoubleM& mcache = MatrixIntegrals[static_cast<size_t>(work.j)];
  const auto& rcache = ReceiverIntegrals[static_cast<size_t>(work.j)];
  res.Sens.assign(static_cast<size_t>(P), {});
  if (IPOn) res.SensIP.assign(static_cast<size_t>(P), {});
  // Adjoint vectors: for every receiver electrode e, M^-T w_e with w_e its receiver
  // row (or the unit vector of its node), so that the derivative of its potential
  // is one dot product with the derivative right-hand side per pole and polygon.
  const size_t ne = Electrodes->size();
  arofintM adjointSlot(ne, -1);
  int32_t adjointCount = 0;
  const arofboolM read = ReadElectrodes();
  for (size_t e = 0; e < ne; ++e)
    if (read[e]) adjointSlot[e] = adjointCount++;
  arofdoubleM Lambda(N * static_cast<size_t>(adjointCount), 0.0), LambdaIP;
  if (IPOn) LambdaIP.assign(N * static_cast<size_t>(adjointCount), 0.0);
  for (size_t e = 0; e < ne; ++e) {
    const int32_t slot = adjointSlot[e];
    if (slot < 0) continue;
    double* l = Lambda.data() + static_cast<size_t>(slot) * N;
    double* lIP = IPOn ? LambdaIP.data() + static_cast<size_t>(slot) * N : nullptr;
    if (OffNode[e]) {
      std::copy(work.W[e].begin(), work.W[e].end(), l);
      if (IPOn) std::copy(work.WIP[e].begin(), work.WIP[e].end(), lIP);
    } else {
      const size_t sn = static_cast<size_t>(SystemIndex[static_cast<size_t>(ElectrodeNodes[e].A)]);
      l[sn] = 1.0;
      if (IPOn) lIP[sn] = 1.0;
    }
  }
  QRSolveTransposedDense(work.M, work.d, work.c, Lambda.data(), adjointCount, machine);
  if (IPOn) QRSolveTransposedDense(work.MIP, work.dIP, work.cIP, LambdaIP.data(), adjointCount, machine);
  // The derivative right-hand sides are built with the poles innermost ([node][pole],
  // so that a row's updates of all poles are contiguous) and then turned to one
  // vector per pole; every entry gets the same terms in the same order as one pole
  // at a time would give it.
  auto byNode = [ns, N](const arofdoubleM& perPole, arofdoubleM& out) {
    out.resize(N * ns);
    for (size_t p = 0; p < ns; ++p)
      for (size_t s = 0; s < N; ++s) out[s * ns + p] = perPole[p * N + s];
  };
  auto byPole = [ns, N](const arofdoubleM& perNode, arofdoubleM& out) {
    out.resize(N * ns);
    for (size_t s = 0; s < N; ++s)
      for (size_t p = 0; p < ns; ++p) out[p * N + s] = perNode[s * ns + p];
  };
  const double rho = HostResistivity, rhoIP = HostResistivityIP;
  arofdoubleM UT, UTIP;  // the solutions [node][pole]
  byNode(work.U, UT);
  if (IPOn) byNode(work.UIP, UTIP);
  arofdoubleM G, GIP, GT, GTIP;
  // Room for the edges of the largest polygon from the start: grown edge by edge it
  // would take up to twice that, beyond what the memory plan counts.
  std::vector<internal::TEdgeTerm> refs;
  refs.reserve(internal::MostPolygonEdges());
  for (int32_t q = 0; q < P; ++q) {
    const auto [body, poly] = edges.ParamPolygon[static_cast<size_t>(q)];
    const arofintM& list = Model[static_cast<size_t>(body)][static_cast<size_t>(poly)].Nodes;
    const size_t m = list.size();
    const arofintM& slotEdge = edges.SlotEdge[static_cast<size_t>(q + 1)];
    const arofboolM& slotRev = edges.SlotReversed[static_cast<size_t>(q + 1)];
    GT.assign(N * ns, 0.0);
    if (IPOn) GTIP.assign(N * ns, 0.0);
    // Corner (free-term) part at the polygon's own nodes.
    for (size_t t = 0; t < m; ++t) {
      const int32_t si = SystemIndex[static_cast<size_t>(list[t])];
      const complexM a = NodePoint(list[t]);
      const complexM b = NodePoint(list[(t + 1) % m]);
      const complexM pr = NodePoint(list[(t + m - 1) % m]);
      double alpha = CornerAngle({pr.x - a.x, pr.z - a.z}, {b.x - a.x, b.z - a.z});
      // The same doubled angle as in the free term of a node on the flat surface.
      if (!ReliefFlag && a.z <= 0.0) alpha *= 2.0;
      const size_t at = static_cast<size_t>(si) * ns;
      for (size_t p = 0; p < ns; ++p) {
        GT[at + p] -= alpha * HostResistivity * InvTwoPi * UT[at + p];
        if (IPOn) GTIP[at + p] -= alpha * HostResistivityIP * InvTwoPi * UTIP[at + p];
      }
    }
    // Integral part: every collocation row against the polygon's edges.
    refs.clear();
    for (size_t t = 0; t < m; ++t) {
      const size_t u = static_cast<size_t>(slotEdge[t]);
      refs.push_back({u, static_cast<size_t>(SystemIndex[static_cast<size_t>(edges.Edges[u].A)]) * ns,
                      static_cast<size_t>(SystemIndex[static_cast<size_t>(edges.Edges[u].B)]) * ns,
                      slotRev[t] ? -1.0 : 1.0});
    }
    internal::SubtractEdgeTerms(mcache.data(), N, E2, refs, UT.data(), GT.data(), ns, rho);
    if (IPOn) internal::SubtractEdgeTerms(mcache.data(), N, E2, refs, UTIP.data(), GTIP.data(), ns, rhoIP);
    byPole(GT, G);
    if (IPOn) byPole(GTIP, GIP);
    // G holds -(dM/dsigma_q) u per pole; the solution derivative is M^-1 G.
    auto& sens = res.Sens[static_cast<size_t>(q)];
    sens.assign(np, {});
    if (IPOn) res.SensIP[static_cast<size_t>(q)].assign(np, {});
    for (size_t p = 0; p < np; ++p) {
      const arofintM& receivers = PoleReceivers[p];
      sens[p].assign(receivers.size(), 0.0);
      if (IPOn) res.SensIP[static_cast<size_t>(q)][p].assign(receivers.size(), 0.0);
      auto lambdaOf = [&](size_t e) { return Lambda.data() + static_cast<size_t>(adjointSlot[e]) * N; };
      auto lambdaIPOf = [&](size_t e) { return LambdaIP.data() + static_cast<size_t>(adjointSlot[e]) * N; };
      for (size_t r = 0; r < receivers.size(); ++r) {
        const TPairRoute route = PairRoute(p, r);
        const size_t e = route.Receiver, column = route.Column;
        const double* gp = G.data() + column * N;
        const double* gpIP = IPOn ? GIP.data() + column * N : nullptr;
        const double* up = work.U.data() + column * N;
        const double* upIP = IPOn ? work.UIP.data() + column * N : nullptr;
        double s = 0.0, sIP = 0.0;
        if (OffNode[e]) {
          s = internal::Dot(lambdaOf(e), gp, 0, static_cast<int32_t>(N));
          if (IPOn) sIP = internal::Dot(lambdaIPOf(e), gpIP, 0, static_cast<int32_t>(N));
          const arofdoubleM& rrow = rcache[e];
          for (size_t t = 0; t < m; ++t) {
            const size_t u = static_cast<size_t>(slotEdge[t]);
            const double sgn = slotRev[t] ? -1.0 : 1.0;
            const size_t ca = static_cast<size_t>(SystemIndex[static_cast<size_t>(edges.Edges[u].A)]);
            const size_t cb = static_cast<size_t>(SystemIndex[static_cast<size_t>(edges.Edges[u].B)]);
            const double I0 = rrow[2 * u] * sgn, I1 = rrow[2 * u + 1] * sgn;
            s -= HostResistivity * (I0 * up[ca] + I1 * up[cb]);
            if (IPOn) sIP -= HostResistivityIP * (I0 * upIP[ca] + I1 * upIP[cb]);
          }
          // The receiver's free term itself depends on the conductivity of the
          // polygons that meet at its point, by their shares of the angle there.
          const double share = AngleShare(e, q);
          if (share == 0.0) {
            s /= ReceiverFreeTerm[e];
            if (IPOn) sIP /= ReceiverFreeTermIP[e];
          } else {
            s = (s - res.Potential[p][r] * HostResistivity * share) / ReceiverFreeTerm[e];
            if (IPOn) sIP = (sIP - res.PotentialIP[p][r] * HostResistivityIP * share) / ReceiverFreeTermIP[e];
          }
        } else {
          s = internal::Dot(lambdaOf(e), gp, 0, static_cast<int32_t>(N));
          if (IPOn) sIP = internal::Dot(lambdaIPOf(e), gpIP, 0, static_cast<int32_t>(N));
        }
        sens[p][r] = s * scale;
        if (IPOn) res.SensIP[static_cast<size_t>(q)][p][r] = sIP * scale;
      }
    }
  }
}

// Runs the work of a group of wavenumbers on worker threads, one per usable CPU;
// the calling thread reports progress steps as they come and rethrows the first
// error. The workers first size the matrices, then integrate and assemble the rows
// of all the group's wavenumbers together (runs of consecutive rows, so that no two
// threads share a cache line of a column), then take one wavenumber each for its
// factorisation, solves and potentials. The first half of the progress steps
// follows the rows, the second the finished wavenumbers. Where the system starts
// no worker at all, the calling thread does the work itself. The threads are
// started on the run's machine.
class TWavenumberRun {
 public:
  TWavenumberRun(std::vector<TWaveWork>& works, TWaveResult* results, bool sensitivity, int32_t workers,
                 MachineResources::IMachine& machine)
      : FMachine(machine),
        FWorks(works),
        FResults(results),
        FSensitivity(sensitivity),
        FCount(works.size()),
        FThreads(static_cast<size_t>(workers)),
        FSync(static_cast<std::ptrdiff_t>(FThreads), TRowsFinished{&FRowsFinishedAt}) {
    // The system rows in the order of their index, in runs of RowRun.
    FRowNodes.resize(static_cast<size_t>(SystemSize));
    for (size_t n = 0; n < Nodes.size(); ++n)
      if (SystemIndex[n] >= 0) FRowNodes[static_cast<size_t>(SystemIndex[n])] = n;
    FRuns = (FRowNodes.size() + RowRun - 1) / RowRun;
    FReceivers = Electrodes->size();
    FNeed = NeededEdges();
  }

  void Run() {
    const auto started = std::chrono::steady_clock::now();
    internal::PoolThreads = static_cast<int32_t>(FThreads);
    internal::BusyWorkers = static_cast<int32_t>(FThreads);
    struct TPoolReset {
      ~TPoolReset() {
        internal::PoolThreads = 1;
        internal::BusyWorkers = 0;
      }
    } poolReset;
    const size_t running = StartWorkers();
    internal::LastRunWorkers = static_cast<int32_t>(std::max<size_t>(running, 1));
    if (running == 0) {
      FInline = true;
      Worker();
    } else {
      DeliverProgress(running, started);
    }
    for (std::thread& t : FPool) t.join();
    internal::WavenumberWallNanoseconds += NanosecondsSince(started);
    internal::RowWallNanoseconds +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(FRowsFinishedAt - started).count();
    if (FError) std::rethrow_exception(FError);
    if (FCallbackError) std::rethrow_exception(FCallbackError);
  }

 private:
  static constexpr size_t RowRun = 8;

  // Notes when the last worker has passed a stage (the last one passed: the rows).
  struct TRowsFinished {
    std::chrono::steady_clock::time_point* At;
    void operator()() noexcept { *At = std::chrono::steady_clock::now(); }
  };

  // Starts the workers; the threads the system refuses leave the work to those it
  // gave. Returns the number started.
  size_t StartWorkers() {
    FPool.reserve(FThreads);
    for (size_t t = 0; t < FThreads; ++t) {
      try {
        FPool.push_back(FMachine.StartThread([this] { Worker(); }));
      } catch (...) {
        // Those that were not started must not hold up the others at the stages'
        // ends; with none started the calling thread is the one worker.
        for (size_t missing = t + (t == 0 ? 1 : 0); missing < FThreads; ++missing) {
          FSync.arrive_and_drop();
          --internal::BusyWorkers;
        }
        break;
      }
    }
    return FPool.size();
  }

  void Worker() {
    TRowScratch scratch;
    PrepareStage();
    FSync.arrive_and_wait();
    RowStage(scratch);
    FSync.arrive_and_wait();
    SolveStage();
    std::lock_guard<std::mutex> lock(FMutex);
    ++FFinishedThreads;
    FChanged.notify_one();
  }

  // Hands out the tasks [0, total) of a stage until none is left or one failed.
  void RunTasks(std::atomic<size_t>& counter, size_t total, const std::function<void(size_t)>& task) {
    for (;;) {
      const size_t i = counter.fetch_add(1);
      if (i >= total) return;
      try {
        task(i);
      } catch (...) {
        Fail();
      }
    }
  }

  // Keeps the first error and ends every stage.
  void Fail() {
    std::lock_guard<std::mutex> lock(FMutex);
    if (!FError) FError = std::current_exception();
    StopStages();
  }

  void StopStages() {
    FNextPrepare = FCount;
    FNextRow = FRuns + FReceivers;
    FNextSolve = FCount;
  }

  void PrepareStage() {
    RunTasks(FNextPrepare, FCount, [&](size_t j) { PrepareWave(FWorks[j]); });
  }

  // The row integrals and matrix rows, and the receiver integrals of the off-node
  // electrodes.
  void RowStage(TRowScratch& scratch) {
    RunTasks(FNextRow, FRuns + FReceivers, [&](size_t t) {
      if (t >= FRuns) {
        const size_t e = t - FRuns;
        if (OffNode[e]) FillReceiverRow(FWorks, e);
        return;
      }
      const size_t rows = FRowNodes.size();
      const size_t first = t * RowRun, last = std::min(rows, first + RowRun);
      for (size_t r = first; r < last; ++r) AssembleRow(FWorks, FNeed, FRowNodes[r], scratch);
      // Steps for the share of the rows now done.
      const size_t done = FRowsDone.fetch_add(last - first) + (last - first);
      const auto due = static_cast<int32_t>(done * FCount / rows);
      int32_t sent = FRowSteps.load();
      while (sent < due && !FRowSteps.compare_exchange_weak(sent, due)) {
      }
      if (sent < due) Step(due - sent);
    });
  }

  // One wavenumber at a time per worker; a worker that finds none left lends its
  // core to the column updates of those still busy.
  void SolveStage() {
    // Steps the rows have not sent (there may be no rows at all).
    Step(static_cast<int32_t>(FCount) - FRowSteps.exchange(static_cast<int32_t>(FCount)));
    RunTasks(FNextSolve, FCount, [&](size_t i) { SolveWavenumber(i); });
    --internal::BusyWorkers;
  }

  void SolveWavenumber(size_t i) {
    TWaveWork& work = FWorks[i];
    FinishMatrices(work);
    SolvePoles(work, FMachine);
    BuildReceiverRows(work);
    {
      TPhaseTimer timer(TPhase::Potentials);
      ReceiverPotentialsAll(work, FResults[i]);
      if (work.sensitivity) PoleSensitivitiesOf(work, FResults[i], FMachine);
    }
    // The factors and solutions are not needed once the results are out.
    GiveBackStorage(work.M);
    GiveBackStorage(work.MIP);
    work = TWaveWork{};
    Step(1);
  }

  void Step(int32_t steps) {
    if (FSensitivity || steps <= 0) return;
    if (FInline) {
      while (steps-- > 0) CallProgress();
      return;
    }
    std::lock_guard<std::mutex> lock(FMutex);
    FPendingSteps += steps;
    FChanged.notify_one();
  }

  // One callback (the step callback, the waiting hook), on the calling thread. A
  // callback that throws ends the run.
  void Call(const std::function<void()>& callback) {
    if (!callback || FCallbackError) return;
    try {
      callback();
    } catch (...) {
      FCallbackError = std::current_exception();
      FNextRow = FRuns + FReceivers;
      FNextSolve = FCount;
    }
  }
  void CallProgress() { Call(OnProgressStep); }

  // Calls the step callback for the steps the workers send until all have finished,
  // and the waiting hook whenever an interval has passed since the run started or
  // since the hook last ran, whether steps came meanwhile or not: one wavenumber of
  // a large model takes minutes, and on a busy machine a step may be waiting each
  // time this thread gets to run; the window must answer in both cases.
  void DeliverProgress(size_t running, std::chrono::steady_clock::time_point started) {
    auto due = started + internal::WaitingInterval;
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
      FChanged.wait_until(lock, due, [&] { return FPendingSteps > 0 || FFinishedThreads == running; });
      if (std::chrono::steady_clock::now() >= due) {
        lock.unlock();
        Call(Hooks.Waiting);
        lock.lock();
        due = std::chrono::steady_clock::now() + internal::WaitingInterval;
      }
      while (FPendingSteps > 0) {
        --FPendingSteps;
        lock.unlock();
        CallProgress();
        lock.lock();
      }
      if (FFinishedThreads == running) return;
    }
  }

  MachineResources::IMachine& FMachine;
  std::vector<TWaveWork>& FWorks;
  TWaveResult* FResults;
  const bool FSensitivity;
  const size_t FCount;
  const size_t FThreads;
  std::vector<size_t> FRowNodes;
  size_t FRuns = 0, FReceivers = 0;
  arofboolM FNeed;
  std::mutex FMutex;
  std::condition_variable FChanged;
  int32_t FPendingSteps = 0;
  size_t FFinishedThreads = 0;
  std::exception_ptr FError, FCallbackError;
  std::atomic<size_t> FNextPrepare{0}, FNextRow{0}, FNextSolve{0}, FRowsDone{0};
  std::atomic<int32_t> FRowSteps{0};
  bool FInline = false;
  std::chrono::steady_clock::time_point FRowsFinishedAt;
  std::barrier<TRowsFinished> FSync;
  std::vector<std::thread> FPool;
};

}  // namespace

namespace internal {
size_t ReversedSourceCount() { return Reciprocal.Sources.size(); }
bool ReversedRowNeeded(size_t e) { return Reciprocal.Any && e < Reciprocal.Row.size() && Reciprocal.Row[e]; }
size_t MostPolygonEdges() {
  // Slot 0 holds the relief; the parameter polygons follow it.
  const auto& slots = detail::Edges.SlotEdge;
  size_t most = 0;
  for (size_t s = 1; s < slots.size(); ++s) most = std::max(most, slots[s].size());
  return most;
}
arofboolM ElectrodesRead() { return ReadElectrodes(); }
}  // namespace internal

double NormalCosine(const complexM& P, const complexM& Q, const complexM& n, double L) {
  const double dx = Q.x - P.x, dz = Q.z - P.z;
  const double len = std::sqrt(dx * dx + dz * dz) * L;
  if (len == 0.0) return 1.0;
  return (dx * n.x + dz * n.z) / len;
}

namespace {

// NormalCosine for the offset (dx, dz) of length r.
inline double Cosine(double dx, double dz, double r, const complexM& n, double L) {
  const double len = r * L;
  if (len == 0.0) return 1.0;
  return (dx * n.x + dz * n.z) / len;
}

// What a quadrature point contributes apart from its Bessel factors.
struct TQuadraturePoint {
  double R = 0.0, RImage = 0.0;  // distances from P and from its image
  double E = 0.0, H = 0.0;       // normal cosines seen from P and from its image
  double W0 = 0.0, W1 = 0.0;     // weights against 1 - xi and xi
  bool UseE = false, UseH = false;
  bool Shared = false;  // the image is as far as P: one Bessel value serves both
};

// A piece [From, To] of an element's parameter range.
struct TPiece {
  double From = 0.0, To = 1.0;
};

// Distance from P to the part of the element A + xi (B - A) with xi in [a, b], and
// the parameter of its nearest point.
double PieceDistance(const complexM& P, const complexM& A, const complexM& B, double a, double b, double& foot) {
  const double ux = B.x - A.x, uz = B.z - A.z;
  const double length2 = ux * ux + uz * uz;
  foot = std::clamp(((P.x - A.x) * ux + (P.z - A.z) * uz) / length2, a, b);
  const double dx = A.x + foot * ux - P.x, dz = A.z + foot * uz - P.z;
  return std::sqrt(dx * dx + dz * dz);
}

// Whether the element A-B is seen from P at all: a point on the element's own line
// sees it under a normal cosine of 0 everywhere (its own elements, collinear
// neighbours), and one whose cosines all stay within the 1e-10 that the rule passes
// unchanged gains nothing from a finer rule.
bool SeesElement(const complexM& P, const complexM& A, const complexM& B) {
  if (internal::OnElement(P, A, B)) return false;
  const double ux = B.x - A.x, uz = B.z - A.z;
  const double height = std::fabs(ux * (P.z - A.z) - uz * (P.x - A.x)) / std::sqrt(ux * ux + uz * uz);
  double foot = 0.0;
  return height > 1e-10 * PieceDistance(P, A, B, 0.0, 1.0, foot);
}

// The pieces of the element A-B on which the rule is used, in increasing order:
// the whole element where every point that sees it lies at least the element's
// length away; otherwise pieces graded toward the nearest point, each at least its
// own length away from the points. A rule of a few points integrates a piece as
// well as a far element, where over the whole element it would miss the peak of
// the kernel beside a point close to the element (a body corner near a node of
// another boundary, an electrode beside a body).
void ElementPieces(const complexM* points, size_t count, const complexM& A, const complexM& B,
                   std::vector<TPiece>& pieces) {
  pieces.clear();
  const double length = Distance(A, B);
  // Ends the grading toward a point at the distance below which OnElement puts it on
  // the element.
  const double shortest = 1e-9 * length;
  TPiece stack[64];
  size_t depth = 0;
  stack[depth++] = TPiece{};
  while (depth > 0) {
    const TPiece piece = stack[--depth];
    const double span = (piece.To - piece.From) * length;
    double nearest = std::numeric_limits<double>::infinity(), foot = 0.5 * (piece.From + piece.To);
    for (size_t i = 0; i < count; ++i) {
      double f = 0.0;
      const double d = PieceDistance(points[i], A, B, piece.From, piece.To, f);
      if (d < nearest) {
        nearest = d;
        foot = f;
      }
    }
    if (nearest >= span || span <= shortest || depth + 2 > std::size(stack)) {
      pieces.push_back(piece);
      continue;
    }
    // Split at the foot of the nearest point when it lies well inside, so that the
    // point faces the ends of the two halves; otherwise halve.
    const double width = piece.To - piece.From;
    const double split = (foot > piece.From + 0.1 * width && foot < piece.To - 0.1 * width)
                             ? foot
                             : 0.5 * (piece.From + piece.To);
    stack[depth++] = TPiece{split, piece.To};
    stack[depth++] = TPiece{piece.From, split};
  }
}

// ElementIntegralsK for the wavenumbers of one set.
void EdgeIntegralsOfSet(const complexM& P, const complexM& A, const complexM& B, double* I0, double* I1,
                        bool surface, const Supermath2d::TBesselK1Set& set, int32_t order) {
  const size_t count = set.Count();
  const complexM n{A.z - B.z, B.x - A.x};
  const double L = std::sqrt(n.x * n.x + n.z * n.z);
  std::fill(I0, I0 + count, 0.0);
  std::fill(I1, I1 + count, 0.0);
  const double d = Distance(A, B);
  if (d == 0.0) return;
  const bool image = !ReliefFlag && !surface;
  const complexM Pimage{P.x, -P.z};
  const double near = 0.1 * RMin;
  thread_local std::vector<TPiece> pieces;
  pieces.assign(1, TPiece{});
  double foot = 0.0;
  if (PieceDistance(P, A, B, 0.0, 1.0, foot) < d || (image && PieceDistance(Pimage, A, B, 0.0, 1.0, foot) < d)) {
    // The points that see the element: P, and its image where the image term is formed.
    complexM seeing[2];
    size_t seeingCount = 0;
    if (SeesElement(P, A, B)) seeing[seeingCount++] = P;
    if (image && SeesElement(Pimage, A, B)) seeing[seeingCount++] = Pimage;
    ElementPieces(seeing, seeingCount, A, B, pieces);
  }
  const arofdoubleM* xs = nullptr;
  const arofdoubleM* ws = nullptr;
  int32_t o = order;
  if (pieces.size() == 1 && !SeesElement(P, A, B) && !(image && SeesElement(Pimage, A, B))) {
    // The order drops by one while a quadrature point lies near the collocation point.
    // A point that sees the element lies at least the element's length away, where
    // the full rule holds however near: a fewer-point rule there would miss the
    // kernel's variation over the short elements beside a buried electrode. So does
    // the image of a point on the element's own line: the element then carries the
    // image's term alone, which peaks twice the depth away. Taken with two points
    // near the ground, it put a triangle of 338 times the host 82 um under an
    // electrode 9.4 % off the options divided by four in polarizability (3.4 % with
    // the full rule, on the same mesh).
    for (bool restart = true; restart;) {
      restart = false;
      detail::GaussRule(o, xs, ws);
      for (double x : *xs) {
        const double dx = A.x + (B.x - A.x) * x - P.x, dz = A.z + (B.z - A.z) * x - P.z;
        if (near >= std::sqrt(dx * dx + dz * dz) && o != 2) {
          --o;
          restart = true;
          break;
        }
      }
    }
  } else {
    // No piece comes nearer to the points than its own length.
    detail::GaussRule(o, xs, ws);
  }
  thread_local std::vector<TQuadraturePoint> points;
  points.clear();
  for (const TPiece& piece : pieces) {
    const double width = piece.To - piece.From;
    for (size_t i = 0; i < xs->size(); ++i) {
      const double x = piece.From + width * (*xs)[i];
      const complexM Q{A.x + (B.x - A.x) * x, A.z + (B.z - A.z) * x};
      TQuadraturePoint& t = points.emplace_back();
      const double dx = Q.x - P.x, dz = Q.z - P.z;
      t.R = std::sqrt(dx * dx + dz * dz);
      t.E = Cosine(dx, dz, t.R, n, L);
      if (image) {
        const double dzs = Q.z - Pimage.z;
        t.RImage = std::sqrt(dx * dx + dzs * dzs);
        // The mirror's term is kept however close the element passes by: on pieces no
        // quadrature point comes near the image, and an element shorter than its
        // distance from the image integrates it as it is. Dropped within a tenth of
        // RMin, the mirror of the ground went missing beside user's nodes packed
        // under the ground.
        t.H = Cosine(dx, dzs, t.RImage, n, L);
        if (t.RImage == t.R && t.H == -t.E) {
          // A point of a surface edge seen from a surface point: the terms cancel.
          t.E = 0.0;
          t.H = 0.0;
        } else {
          t.Shared = t.RImage == t.R;
          t.UseH = std::fabs(t.H) > 1e-10;
        }
      }
      t.UseE = std::fabs(t.E) > 1e-10;
      const double w = (*ws)[i] * width;
      t.W0 = (1.0 - x) * w;
      t.W1 = x * w;
    }
  }
  // Points outside, wavenumbers inside: the branches of a point hold for all of its
  // wavenumbers, and its Bessel factors come in one pass over the wavenumbers. Every
  // wavenumber still sums its points in their order.
  std::array<double, Supermath2d::TBesselK1Set::Capacity> kr, kh;
  for (const TQuadraturePoint& t : points) {
    if (t.Shared) {
      if (t.UseE || t.UseH) set.Evaluate(t.R, kr.data());
      for (size_t j = 0; j < count; ++j) {
        const double e = t.UseE ? t.E * kr[j] : t.E, h = t.UseH ? t.H * kr[j] : t.H;
        const double f = e + h;
        I0[j] += t.W0 * f;
        I1[j] += t.W1 * f;
      }
    } else {
      if (t.UseE) set.Evaluate(t.R, kr.data());
      if (t.UseH) set.Evaluate(t.RImage, kh.data());
      for (size_t j = 0; j < count; ++j) {
        const double e = t.UseE ? t.E * kr[j] : t.E;
        const double h = t.UseH ? t.H * kh[j] : t.H;
        const double f = e + h;
        I0[j] += t.W0 * f;
        I1[j] += t.W1 * f;
      }
    }
  }
  for (size_t j = 0; j < count; ++j) {
    double s = set.K(j) * d * InvTwoPi;
    if (surface && !ReliefFlag) s *= 2.0;
    I0[j] *= s;
    I1[j] *= s;
  }
}

}  // namespace

namespace detail {

void EdgeIntegralsK(const complexM& P, const double* ks, size_t count, const arofboolM* need, double* const* out) {
  const auto& edges = Edges.Edges;
  std::array<double, Supermath2d::TBesselK1Set::Capacity> i0, i1;
  Supermath2d::TBesselK1Set set;
  for (size_t j0 = 0; j0 < count; j0 += i0.size()) {
    const size_t m = std::min(i0.size(), count - j0);
    set.Assign(ks + j0, m);
    for (size_t u = 0; u < edges.size(); ++u) {
      if (need != nullptr && !(*need)[u]) continue;
      const complexM A = NodePoint(edges[u].A), B = NodePoint(edges[u].B);
      EdgeIntegralsOfSet(P, A, B, i0.data(), i1.data(), false, set, QuadratureOrder);
      for (size_t j = 0; j < m; ++j) {
        out[j0 + j][2 * u] = i0[j];
        out[j0 + j][2 * u + 1] = i1[j];
      }
    }
  }
}

}  // namespace detail

void ElementIntegralK(const complexM& P, const complexM& A, const complexM& B, double& I0, double& I1,
                      bool surface, double k, int32_t order) {
  ElementIntegralsK(P, A, B, &I0, &I1, surface, &k, 1, order);
}

void ElementIntegralsK(const complexM& P, const complexM& A, const complexM& B, double* I0, double* I1,
                       bool surface, const double* ks, size_t count, int32_t order) {
  Supermath2d::TBesselK1Set set;
  for (size_t j0 = 0; j0 < count; j0 += Supermath2d::TBesselK1Set::Capacity) {
    set.Assign(ks + j0, count - j0);
    EdgeIntegralsOfSet(P, A, B, I0 + j0, I1 + j0, surface, set, order);
  }
}

void ElementIntegral(const complexM& P, const complexM& A, const complexM& B, double& I0, double& I1,
                     bool surface) {
  ElementIntegralK(P, A, B, I0, I1, surface, Wavenumber, QuadratureOrder);
}

namespace {

// Signed four-electrode voltage of the resistivity model (mode 0) or the IP model.
double SignedVoltage(const osource& s, size_t t, int32_t mode) {
  if (mode == 0) return (s.UC1P1[t] - s.UC1P2[t]) - (s.UC2P1[t] - s.UC2P2[t]);
  return (s.UC1P1IP[t] - s.UC1P2IP[t]) - (s.UC2P1IP[t] - s.UC2P2IP[t]);
}

double Receiver(const ararofdoubleM& V, int32_t pole, int32_t receiver) {
  const size_t p = static_cast<size_t>(PoleIndex.at(static_cast<size_t>(pole)));
  const int32_t slot = ReceiverSlot.at(static_cast<size_t>(pole)).at(static_cast<size_t>(receiver));
  return V.at(p).at(static_cast<size_t>(slot));
}

void SizeResults() {
  for (osource& s : *Survey) {
    const size_t n = s.P1.size();
    for (SourceList<double>* a : {&s.UC1P1, &s.UC2P1, &s.UC1P2, &s.UC2P2, &s.ResCalc, &s.RhoACalc})
      if (a->size() != n) a->resize(n, 0.0);
    if (IPOn)
      for (SourceList<double>* a : {&s.UC1P1IP, &s.UC2P1IP, &s.UC1P2IP, &s.UC2P2IP, &s.ResCalcIP, &s.EtaACalc})
        if (a->size() != n) a->resize(n, 0.0);
  }
}

int32_t CountParams() {
  int32_t count = 0;
  for (size_t b = 0; b < Model.size(); ++b) count += static_cast<int32_t>(Model[b].size());
  return std::max(0, count - 1);
}

}  // namespace

namespace {

// The calculated voltage, apparent resistivity and (mode 1) polarizability of
// measurement t from its pair sums.
void WriteCalculatedValues(osource& s, size_t t, int32_t mode) {
  const double dv = SignedVoltage(s, t, 0);
  if (mode == 0) {
    s.ResCalc[t] = SignedData ? dv : std::fabs(dv);
    s.RhoACalc[t] = std::fabs(s.ResCalc[t] * s.K[t]);
  } else {
    // One sign convention for both voltages: the IP voltage is turned with the
    // sign that turns the resistivity voltage, so that their ratio keeps its sign.
    const double dvIP = SignedVoltage(s, t, 1);
    s.ResCalcIP[t] = (SignedData || dv >= 0.0) ? dvIP : -dvIP;
    s.EtaACalc[t] = (dvIP - dv) / dvIP * 100.0;
  }
}

// Cosine-transform error of the primary part of a receiver potential: its exact
// space-domain value less the wavenumber sum of its transform. The primary part
// of an integrated receiver is the pole's primary potential over the receiver's
// free term; adding the difference makes the primary field exact, so that the
// wavenumbers only carry the secondary field of the bodies.
double PrimaryCorrection(int32_t pole, int32_t receiver, double yPole, double yReceiver, bool ip) {
  // A reversed pair integrates at the pole the receiver's field.
  if (const std::optional<TPairRoute> route = PairRouteOf(pole, receiver)) {
    pole = static_cast<int32_t>(route->Source);
    receiver = static_cast<int32_t>(route->Receiver);
  }
  const size_t e = static_cast<size_t>(receiver);
  if (!OffNode[e]) return 0.0;
  const double rho = ip ? HostResistivityIP : HostResistivity;
  const double freeTerm = ip ? ReceiverFreeTermIP[e] : ReceiverFreeTerm[e];
  const complexM R = ElectrodePoint(e);
  const double dy = yReceiver - yPole;
  double sum = 0.0;
  for (size_t j = 0; j < Wavenumbers.size(); ++j) {
    const double k = Wavenumbers[j];
    const double factor = CommonOffset != 0.0 ? 1.0 : std::cos(k * std::fabs(dy));
    sum += TwoOverPi * WavenumberWeights[j] * factor * PrimaryPotentialOf(pole, k, R, rho);
  }
  return (PrimaryPotentialInSpace(pole, R, rho, dy) - sum) / freeTerm;
}

// Adds the primary corrections to the pair sums of a record (mode 0 resistivity,
// 1 the IP model).
void AddPrimaryCorrections(osource& s, int32_t mode) {
  const bool ip = mode == 1;
  SourceList<double>& c1p1 = ip ? s.UC1P1IP : s.UC1P1;
  SourceList<double>& c2p1 = ip ? s.UC2P1IP : s.UC2P1;
  SourceList<double>& c1p2 = ip ? s.UC1P2IP : s.UC1P2;
  SourceList<double>& c2p2 = ip ? s.UC2P2IP : s.UC2P2;
  for (size_t t = 0; t < s.P1.size(); ++t) {
    const int32_t p1 = s.P1[t], p2 = s.P2[t];
    c1p1[t] += PrimaryCorrection(s.C1, p1, s.C1y, s.P1y[t], ip);
    if (p2 != -1) c1p2[t] += PrimaryCorrection(s.C1, p2, s.C1y, s.P2y[t], ip);
    if (s.C2 != -1) {
      c2p1[t] += PrimaryCorrection(s.C2, p1, s.C2y, s.P1y[t], ip);
      if (p2 != -1) c2p2[t] += PrimaryCorrection(s.C2, p2, s.C2y, s.P2y[t], ip);
    }
  }
}

// Electrodes "at infinity" stand on the profile InfinityDistance from the middle of
// the electrode spread, beyond the model: the current electrode toward smaller x,
// the potential electrode toward larger x. Outside the model the ground is the
// host, so their potentials are those of a point source on the host half-space;
// the bodies' response to their weak, distant field is left out, and so are they
// in the sensitivities.
struct TRemoteElectrodes {
  double Middle = 0.0;  // x of the remote electrodes
  double Distance = 0.0;
  double Rho = 0.0;     // host resistivity of the model being written

  // Potential of a unit current between the remote electrode on side `side` (-1
  // current, +1 potential) and electrode e at off-profile coordinate y.
  double At(int32_t e, double y, double side) const {
    const TElectrode& el = (*Electrodes)[static_cast<size_t>(e)];
    const double dx = el.X - (Middle + side * Distance), dy = y;
    const double r = std::max(std::sqrt(dx * dx + dy * dy + el.Depth * el.Depth), RMin);
    return Rho * InvTwoPi / r;
  }
  // The two remote electrodes are 2 d apart.
  double Between() const { return Rho * InvTwoPi / (2.0 * Distance); }
};

TRemoteElectrodes RemoteElectrodes(int32_t mode) {
  TRemoteElectrodes remote;
  remote.Distance = InfinityDistance;
  remote.Rho = mode == 1 ? HostResistivityIP : HostResistivity;
  if (Electrodes->empty()) return remote;
  double lo = (*Electrodes)[0].X, hi = lo;
  for (const TElectrode& e : *Electrodes) {
    lo = std::min(lo, e.X);
    hi = std::max(hi, e.X);
  }
  remote.Middle = (lo + hi) / 2.0;
  return remote;
}

// Puts the potentials of the record's remote electrodes into its pair sums.
void AddRemoteElectrodes(osource& s, int32_t mode, const TRemoteElectrodes& remote) {
  const bool ip = mode == 1;
  SourceList<double>& c2p1 = ip ? s.UC2P1IP : s.UC2P1;
  SourceList<double>& c1p2 = ip ? s.UC1P2IP : s.UC1P2;
  SourceList<double>& c2p2 = ip ? s.UC2P2IP : s.UC2P2;
  for (size_t t = 0; t < s.P1.size(); ++t) {
    const int32_t p2 = s.P2[t];
    if (p2 == -1) c1p2[t] = remote.At(s.C1, s.C1y, 1.0);
    if (s.C2 != -1) continue;
    c2p1[t] = remote.At(s.P1[t], s.P1y[t], -1.0);
    c2p2[t] = p2 == -1 ? remote.Between() : remote.At(p2, s.P2y[t], -1.0);
  }
}

}  // namespace

void ApparentValues(const ararofdoubleM& V, const ararofintM& /*receivers*/, int32_t mode) {
  const int32_t j = WavenumberIndex;
  const int32_t last = static_cast<int32_t>(Wavenumbers.size()) - 1;
  std::optional<TRemoteElectrodes> remote;
  if (j == 0 && InfinityDistance > 0.0) remote = RemoteElectrodes(mode);
  for (osource& s : *Survey) {
    SourceList<double>& c1p1 = mode == 0 ? s.UC1P1 : s.UC1P1IP;
    SourceList<double>& c2p1 = mode == 0 ? s.UC2P1 : s.UC2P1IP;
    SourceList<double>& c1p2 = mode == 0 ? s.UC1P2 : s.UC1P2IP;
    SourceList<double>& c2p2 = mode == 0 ? s.UC2P2 : s.UC2P2IP;
    const size_t n = s.P1.size();
    if (j == last)
      for (SourceList<double>* a : {&c1p1, &c2p1, &c1p2, &c2p2}) std::fill(a->begin(), a->end(), 0.0);
    for (size_t t = 0; t < n; ++t) {
      const int32_t p1 = s.P1[t], p2 = s.P2[t];
      c1p1[t] += StrikeFactor(s.C1y, s.P1y[t]) * Receiver(V, s.C1, p1);
      if (p2 == -1)
        c1p2[t] = 0.0;
      else
        c1p2[t] += StrikeFactor(s.C1y, s.P2y[t]) * Receiver(V, s.C1, p2);
      if (s.C2 == -1) {
        c2p1[t] = 0.0;
        c2p2[t] = 0.0;
      } else {
        c2p1[t] += StrikeFactor(s.C2y, s.P1y[t]) * Receiver(V, s.C2, p1);
        if (p2 == -1)
          c2p2[t] = 0.0;
        else
          c2p2[t] += StrikeFactor(s.C2y, s.P2y[t]) * Receiver(V, s.C2, p2);
      }
    }
    if (j != 0) continue;
    AddPrimaryCorrections(s, mode);
    if (remote) AddRemoteElectrodes(s, mode, *remote);
    for (size_t t = 0; t < s.ResCalc.size(); ++t) WriteCalculatedValues(s, t, mode);
  }
}

double SignedLogSlope(double x, double s) { return 1.0 / ((std::fabs(x) / s + 1.0) * 2.3026 * s); }

void DataSensitivities(const std::vector<ararofdoubleM>& S, int32_t mode) {
  const int32_t j = WavenumberIndex;
  const int32_t last = static_cast<int32_t>(Wavenumbers.size()) - 1;
  const size_t P = static_cast<size_t>(ParamCount);
  int32_t count = 0;
  for (const osource& s : *Survey) count += static_cast<int32_t>(s.P1.size());
  DataCount = count;
  const size_t D = static_cast<size_t>(count);
  ararofdoubleM& J = mode == 0 ? JacobianRho : JacobianEta;
  for (ararofdoubleM* a : {&J, &JacobianCross, &RawSens}) {
    a->resize(P);
    for (arofdoubleM& row : *a) row.resize(D, 0.0);
  }
  if (j == last)
    for (arofdoubleM& row : J) std::fill(row.begin(), row.end(), 0.0);
  for (size_t q = 0; q < P; ++q) {
    const ararofdoubleM& Sq = S.at(q);
    size_t m = 0;
    for (const osource& s : *Survey)
      for (size_t t = 0; t < s.P1.size(); ++t, ++m) {
        const int32_t p1 = s.P1[t], p2 = s.P2[t];
        const double t11 = StrikeFactor(s.C1y, s.P1y[t]) * Receiver(Sq, s.C1, p1);
        const double t12 = p2 == -1 ? 0.0 : StrikeFactor(s.C1y, s.P2y[t]) * Receiver(Sq, s.C1, p2);
        double t21 = 0.0, t22 = 0.0;
        if (s.C2 != -1) {
          t21 = StrikeFactor(s.C2y, s.P1y[t]) * Receiver(Sq, s.C2, p1);
          t22 = p2 == -1 ? 0.0 : StrikeFactor(s.C2y, s.P2y[t]) * Receiver(Sq, s.C2, p2);
        }
        J[q][m] += t11 - t12 - t21 + t22;
      }
  }
  if (j != 0) return;
  const auto& edges = detail::Edges;
  // The primary correction of a receiver is divided by its free term, in which the
  // polygons meeting at the receiver weigh with their conductivity times their share
  // of the angle there: its derivative is minus the correction times that share times
  // the host resistivity, over the free term.
  const double host = mode == 1 ? HostResistivityIP : HostResistivity;
  const arofdoubleM& freeTerms = mode == 1 ? ReceiverFreeTermIP : ReceiverFreeTerm;
  for (size_t q = 0; q < P; ++q) {
    auto term = [&](int32_t pole, int32_t receiver, double yPole, double yReceiver) {
      if (pole < 0 || receiver < 0) return 0.0;
      // A reversed pair divides by the pole's free term.
      const std::optional<TPairRoute> route = PairRouteOf(pole, receiver);
      const size_t e = route ? route->Receiver : static_cast<size_t>(receiver);
      const double share = AngleShare(e, static_cast<int32_t>(q));
      if (share == 0.0) return 0.0;
      return -share * host / freeTerms[e] * PrimaryCorrection(pole, receiver, yPole, yReceiver, mode == 1);
    };
    size_t m = 0;
    for (const osource& s : *Survey)
      for (size_t t = 0; t < s.P1.size(); ++t, ++m)
        J[q][m] += term(s.C1, s.P1[t], s.C1y, s.P1y[t]) - term(s.C1, s.P2[t], s.C1y, s.P2y[t]) -
                   term(s.C2, s.P1[t], s.C2y, s.P1y[t]) + term(s.C2, s.P2[t], s.C2y, s.P2y[t]);
  }
  for (size_t q = 0; q < P; ++q) {
    const auto [body, poly] = edges.ParamPolygon[q];
    const Polygon& polygon = Model[static_cast<size_t>(body)][static_cast<size_t>(poly)];
    const double rho = detail::PolygonResistivity(polygon);
    const double eta = detail::PolygonPolarizability(polygon);
    size_t m = 0;
    for (const osource& s : *Survey)
      for (size_t t = 0; t < s.P1.size(); ++t, ++m) {
        // Derivatives belong to the signed voltages; d ln|V| = dV / V.
        const double dv = SignedVoltage(s, t, 0);
        if (mode == 0) {
          RawSens[q][m] = J[q][m];
          J[q][m] = -J[q][m] / dv / rho;
        } else {
          const double dvIP = SignedVoltage(s, t, 1);
          const double etaA = (dvIP - dv) / dvIP * 100.0;
          const double slopeA = SignedLogSlope(etaA, IPScale);
          JacobianCross[q][m] =
              -100.0 * (dv * J[q][m] * (1.0 - eta / 100.0) - dvIP * RawSens[q][m]) / (dvIP * dvIP) * slopeA / rho;
          J[q][m] = J[q][m] * (-dv / (dvIP * dvIP * rho)) * slopeA / SignedLogSlope(eta, IPScale);
        }
      }
  }
}

namespace {

// Mean relative deviation in % of the calculated values from the observed ones over
// the measurements in use: observed, and not switched off by the user. NaN when none is.
double MeanDeviation(SourceList<double> osource::*Observed, SourceList<double> osource::*Calculated,
                     bool resistivity) {
  double sum = 0.0;
  int32_t count = 0;
  for (const osource& s : *Survey)
    for (size_t k = 0; k < (s.*Calculated).size(); ++k) {
      const double obs = ValueAt(s.*Observed, k);
      if (obs == Supermath2d::NoValue || (k < s.Enabled.size() && s.Enabled[k] == 0)) continue;
      // A polarizability of 0 is a reading; a resistivity of 0 is none.
      if (resistivity && !ResistivityReading(obs)) continue;
      const double calc = (s.*Calculated)[k];
      sum += std::fabs(obs - calc) / std::max({std::fabs(calc), std::fabs(obs), 1e-8});
      ++count;
    }
  return count > 0 ? sum / count * 100.0 : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

std::pair<double, double> Misfit() {
  if (Hooks.DataLoaded && !Hooks.DataLoaded()) return {0.0, 0.0};
  return {MeanDeviation(&osource::RhoA, &osource::RhoACalc, true),
          IPOn ? MeanDeviation(&osource::EtaA, &osource::EtaACalc, false) : 0.0};
}

namespace {

// The user's wavenumber count the fit raised in this run (a forward run, or an
// inversion since its first step), told with every fit of the run so that the user
// learns why the setting changed; 0 when not raised.
int32_t WavenumbersRaisedFrom = 0;

// Half the length of the electrode spread when the survey has electrodes at infinity
// and InfinityDistance stands them within it (they stand that far from its middle on
// either side), else 0.
double HalfSpreadAroundRemoteElectrodes() {
  if (!(InfinityDistance > 0.0) || !Survey || !Electrodes || Electrodes->empty()) return 0.0;
  const bool remote = std::any_of(Survey->begin(), Survey->end(), [](const osource& s) {
    return s.C2 == -1 || std::find(s.P2.begin(), s.P2.end(), -1) != s.P2.end();
  });
  if (!remote) return 0.0;
  const TRemoteElectrodes placed = RemoteElectrodes(0);
  double half = 0.0;
  for (const TElectrode& e : *Electrodes) half = std::max(half, std::fabs(e.X - placed.Middle));
  return InfinityDistance < half ? half : 0.0;
}

}  // namespace

TFitReport FitReport(double Rho, double Eta) {
  TFitReport report;
  report.HalfSpread = HalfSpreadAroundRemoteElectrodes();
  if (report.HalfSpread > 0.0) report.RemoteDistance = InfinityDistance;
  report.Rho = Rho;
  report.Eta = Eta;
  report.WithIP = IPOn;
  if (WavenumbersRaisedFrom > 0) {
    report.WavenumbersRaisedFrom = WavenumbersRaisedFrom;
    report.WavenumbersRaisedTo = WavenumberCount;
  }
  return report;
}

void ComputeResponses(int32_t mode, MachineResources::IMachine& Machine) {
  const bool sensitivity = mode == 1;
  internal::ResetPhaseTimes();
  if (Iteration <= 1) WavenumbersRaisedFrom = 0;  // a forward run or the first inversion step
  if (GeometryChanged) BuildPoles(PoleReceivers);
  if (IPOn) HostResistivityIP = HostResistivity / (1.0 - HostPolarizability / 100.0);
  detail::JoinCoincidentNodes(Model, Nodes);
  detail::NormaliseOrientation(Model, Nodes);
  BuildReliefNodes();
  SystemSize = NumberSystemNodes(SystemIndex);
  ComputeFreeTerms(FreeTerm);
  LocateElectrodes(OffNode, ElectrodeNodes);
  ReceiverFreeTerms(OffNode, ReceiverFreeTerm, ReceiverFreeTermIP);
  detail::BuildEdgeTable();
  BuildSourceClamps();
  BuildReciprocalPlan();
  ParamCount = CountParams();
  if (GeometryChanged) {
    BuildFitDistances(FitDistances);
    const int32_t requested = WavenumberCount;
    FitWavenumbers();
    if (UserWavenumbers && WavenumberCount > requested) WavenumbersRaisedFrom = requested;
    if (Hooks.SetWavenumberCount) Hooks.SetWavenumberCount(WavenumberCount);
  }
  const size_t nw = Wavenumbers.size();
  ProgressSteps = 2 * static_cast<int32_t>(nw);
  GeometryChanged = false;
  const bool firstIteration = Iteration == 1;
  // A sensitivity run after the first iteration of an inversion, and the forward
  // runs that check an inversion's steps, read the integrals of the inversion's first
  // iteration: its steps change resistivities and polarizabilities, not the
  // geometry the integrals depend on.
  const bool reuse = !internal::MeshRebuilt && (sensitivity ? !firstIteration : internal::CheckingSteps);
  if (sensitivity) internal::MeshRebuilt = false;
  const size_t E2 = detail::Edges.Edges.size() * 2;
  const auto matrixCacheFits = [&](size_t j) {
    return j < MatrixIntegrals.size() && MatrixIntegrals[j].size() == static_cast<size_t>(SystemSize) * E2;
  };
  // A forward run that reads every wavenumber's rows from the caches computes none.
  bool rowsFromCache = !sensitivity && reuse;
  for (size_t j = 0; j < nw && rowsFromCache; ++j) rowsFromCache = matrixCacheFits(j);
  if (sensitivity) MatrixIntegrals.resize(nw);
  ReceiverIntegrals.resize(nw);
  std::vector<TWaveWork> works(nw);
  std::vector<TWaveResult> results(nw);
  for (size_t j = 0; j < nw; ++j) {
    TWaveWork& w = works[j];
    w.j = static_cast<int32_t>(j);
    w.k = Wavenumbers[j];
    w.w = WavenumberWeights[j];
    w.sensitivity = sensitivity;
    // Caches that do not fit the current geometry are refilled whatever the iteration.
    if (reuse && matrixCacheFits(j))
      w.rows = TRowSource::Cache;
    else
      w.rows = sensitivity ? TRowSource::FillCache : TRowSource::Compute;
    bool receiverCacheFits = ReceiverIntegrals[j].size() == Electrodes->size();
    for (size_t e = 0; e < Electrodes->size() && receiverCacheFits; ++e)
      receiverCacheFits = ReceiverIntegrals[j][e].size() == (OffNode[e] ? E2 : 0);
    w.fillReceiverCache = !reuse || !receiverCacheFits;
  }
  // What an earlier run left that this one does not use in place goes before the plan,
  // which counts what is held as memory to be had: kept, it would stand beside what
  // the run builds anew, and the run's outcome would depend on the runs before it.
  ReleaseUnread(works);
  // One worker per usable CPU; the memory plan counts what each of them holds.
  const int32_t workers = std::max(1, Machine.CpuCount());
  const size_t atOnce = internal::PlanWavenumbers(sensitivity, rowsFromCache, nw, workers, Machine);
  TrimSpareMatrices(atOnce * (IPOn ? 2 : 1));
  // The caches stay for the next run only where all wavenumbers fit at once.
  const bool keepCaches = atOnce >= nw;
  SensitivityMode = sensitivity;
  SizeResults();
  try {
    for (size_t first = 0; first < nw; first += atOnce) {
      const size_t last = std::min(nw, first + atOnce);
      std::vector<TWaveWork> group(std::make_move_iterator(works.begin() + static_cast<std::ptrdiff_t>(first)),
                                   std::make_move_iterator(works.begin() + static_cast<std::ptrdiff_t>(last)));
      TWavenumberRun(group, results.data() + first, sensitivity, workers, Machine).Run();
      if (!keepCaches)
        for (size_t j = first; j < last; ++j) FreeCaches(j);
    }
  } catch (...) {
    // Caches a failed run left half filled must not be read by the next one.
    ReleaseStorage();
    throw;
  }
  if (!keepCaches) TrimSpareMatrices(0);

  // The inverse transform, summed from the last wavenumber down to the first.
  for (size_t jj = nw; jj-- > 0;) {
    Wavenumber = Wavenumbers[jj];
    WavenumberIndex = static_cast<int32_t>(jj);
    TWaveResult& r = results[jj];
    PoleVoltage = std::move(r.Voltage);
    PolePotential = std::move(r.Potential);
    ApparentValues(PoleVoltage, PoleReceivers, 0);
    if (IPOn) {
      PoleVoltageIP = std::move(r.VoltageIP);
      PolePotentialIP = std::move(r.PotentialIP);
      ApparentValues(PoleVoltageIP, PoleReceivers, 1);
    }
    if (sensitivity && ParamCount > 0) {
      DataSensitivities(r.Sens, 0);
      if (IPOn) DataSensitivities(r.SensIP, 1);
    }
  }
  if (!sensitivity && OnProgressEnd) OnProgressEnd();
  const auto [m1, m2] = Misfit();
  if (Hooks.ShowFit) Hooks.ShowFit(FitReport(m1, m2));
  if (sensitivity && OnProgressStep) OnProgressStep();
}

namespace {

// Refuses a run when another one is going on or the inputs are unsound.
bool MayRun() {
  if (RefusedWhileRunning()) return false;
  const std::optional<TRunRefusal> refusal = ValidateInputs();
  if (!refusal) return true;
  if (Hooks.RunRefused) Hooks.RunRefused(*refusal);
  return false;
}

}  // namespace

bool RefusedWhileRunning() {
  if (!Running) return false;
  if (Hooks.RunRefused) Hooks.RunRefused(TRunRefusal{TRunRefusal::TReason::AlreadyRunning});
  return true;
}

bool ForwardModel(MachineResources::IMachine& Machine) {
  if (!MayRun()) return false;
  const TRunningGuard guard;
  return detail::RunWithinMemory(Machine, [&] {
    PrepareGaussTables();
    ComputeResponses(0, Machine);
  });
}

namespace detail {

bool MayRunInversion() { return MayRun(); }

bool RunWithinMemory(MachineResources::IMachine& machine, const std::function<void()>& run) {
  TMemoryShortage shortage;
  try {
    run();
    return true;
  } catch (const internal::TMemoryRefusal& refusal) {
    shortage = refusal.Shortage;
  } catch (const std::bad_alloc&) {
    ReleaseStorage();
    shortage = internal::OutOfMemory(machine);
  } catch (...) {
    // Any other error ends the command with its own message; the gauge ends too.
    if (OnProgressEnd) OnProgressEnd();
    throw;
  }
  if (OnProgressEnd) OnProgressEnd();
  if (Hooks.MemoryShortage) Hooks.MemoryShortage(shortage);
  return false;
}

}  // namespace detail

int64_t internal::HeldBytes() {
  size_t doubles = 0;
  {
    std::lock_guard<std::mutex> lock(SpareMutex);
    for (const arofdoubleM& m : SpareMatrices) doubles += m.capacity();
  }
  for (const arofdoubleM& c : MatrixIntegrals) doubles += c.capacity();
  for (const std::vector<arofdoubleM>& w : ReceiverIntegrals)
    for (const arofdoubleM& c : w) doubles += c.capacity();
  return static_cast<int64_t>(doubles * sizeof(double));
}

void ReleaseStorage() {
  {
    std::lock_guard<std::mutex> lock(SpareMutex);
    std::vector<arofdoubleM>().swap(SpareMatrices);
  }
  std::vector<arofdoubleM>().swap(MatrixIntegrals);
  std::vector<std::vector<arofdoubleM>>().swap(ReceiverIntegrals);
}

void RightHandSide(const arofintM& systemIndex, arofdoubleM& rhs) {
  const int32_t count = static_cast<int32_t>(std::count_if(systemIndex.begin(), systemIndex.end(),
                                                           [](int32_t s) { return s >= 0; }));
  rhs.assign(static_cast<size_t>(count), 0.0);
  if (IPOn) RightHandSideIP.assign(static_cast<size_t>(count), 0.0);
  for (size_t n = 0; n < systemIndex.size(); ++n) {
    const int32_t s = systemIndex[n];
    if (s < 0) continue;
    double V = 0.0, VIP = 0.0;
    PrimaryPotential(NodePoint(static_cast<int32_t>(n)), V, VIP);
    rhs[static_cast<size_t>(s)] = V;
    if (IPOn) RightHandSideIP[static_cast<size_t>(s)] = VIP;
  }
}

void AssembleMatrix(TMatrix& M) {
  std::vector<TWaveWork> works(1);
  TWaveWork& work = works[0];
  work.k = Wavenumber;
  PrepareWave(work);
  const arofboolM need = NeededEdges();
  TRowScratch scratch;
  for (size_t n = 0; n < Nodes.size(); ++n)
    if (SystemIndex[n] >= 0) AssembleRow(works, need, n, scratch);
  FinishMatrices(work);
  M = std::move(work.M);
  if (IPOn) BEMMatrixIP = std::move(work.MIP);
}


namespace internal {

namespace {

// GT(row, pole) -= rho (I0 u(a, pole) + I1 u(b, pole)) over the edges in order,
// for every collocation row: eight poles stay in registers while the edges pass.
template <int L>
__attribute__((always_inline)) inline void SubtractEdgeTermsT(const double* mcache, size_t N, size_t E2,
                                                              const std::vector<TEdgeTerm>& refs, const double* UT,
                                                              double* GT, size_t np, double rho) {
  using V = internal::VecOf<L>;
  using VAt = internal::VecAt<L>;
  constexpr int P = 8 / L;
  // The rows in storage order, each edge's integrals fetched a few rows ahead: they
  // lie a whole row of integrals apart and come from memory, not the cache.
  constexpr size_t Ahead = 6;
  for (size_t si = 0; si < N; ++si) {
    const double* row = mcache + si * E2;
    if (si + Ahead < N)
      for (const TEdgeTerm& e : refs) __builtin_prefetch(row + Ahead * E2 + 2 * e.u);
    double* g = GT + si * np;
    size_t p = 0;
    for (; p + 8 <= np; p += 8) {
      V acc[P];
      for (int v = 0; v < P; ++v) acc[v] = *reinterpret_cast<const VAt*>(g + p + v * L);
      for (const TEdgeTerm& e : refs) {
        const double I0 = row[2 * e.u] * e.sign, I1 = row[2 * e.u + 1] * e.sign;
        for (int v = 0; v < P; ++v)
          acc[v] -= rho * (I0 * *reinterpret_cast<const VAt*>(UT + e.a + p + v * L) +
                           I1 * *reinterpret_cast<const VAt*>(UT + e.b + p + v * L));
      }
      for (int v = 0; v < P; ++v) *reinterpret_cast<VAt*>(g + p + v * L) = acc[v];
    }
    for (; p < np; ++p) {
      double x = g[p];
      for (const TEdgeTerm& e : refs) {
        const double I0 = row[2 * e.u] * e.sign, I1 = row[2 * e.u + 1] * e.sign;
        x -= rho * (I0 * UT[e.a + p] + I1 * UT[e.b + p]);
      }
      g[p] = x;
    }
  }
}

}  // namespace

KV_VECTOR_VARIANTS(SubtractEdgeTerms,
                   (const double* mcache, size_t N, size_t E2, const std::vector<TEdgeTerm>& refs, const double* UT,
                    double* GT, size_t np, double rho),
                   (mcache, N, E2, refs, UT, GT, np, rho))


}  // namespace internal

}  // namespace DC2dBEM

// Solver state, Gauss-Legendre rules, geometry helpers, the primary potential of
// a point source and the Householder QR factorisation.
#include "numerics/DC2dBEM.h"
#include "numerics/ColumnWorkers.h"
#include "numerics/DC2dBEM_Internal.h"
#include "numerics/HugePages.h"
#include "numerics/MachineResources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>


namespace DC2dBEM {


namespace {

using internal::InvTwoPi;
using internal::Pi;

struct TGaussRule {
  arofdoubleM Xi;  // abscissae on [0, 1], increasing
  arofdoubleM W;   // weights, summing to 1
};

// Gauss-Legendre rule of n points on [0, 1], nodes found by Newton's method on the
// Legendre polynomial to full double precision.
TGaussRule MakeRule(int n) {
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < n; ++i) {
    double t = std::cos(Pi * (i + 0.75) / (n + 0.5));
    double dp = 1.0;
    for (int it = 0; it < 100; ++it) {
      double p0 = 1.0, p1 = t;
      for (int m = 2; m <= n; ++m) {
        const double p2 = ((2.0 * m - 1.0) * t * p1 - (m - 1.0) * p0) / m;
        p0 = p1;
        p1 = p2;
      }
      dp = n * (t * p1 - p0) / (t * t - 1.0);
      const double step = p1 / dp;
      t -= step;
      if (std::fabs(step) < 1e-16) break;
    }
    // Weight 2 / ((1 - t^2) P'(t)^2) on [-1, 1], halved for [0, 1].
    points.emplace_back((1.0 + t) / 2.0, 1.0 / ((1.0 - t * t) * dp * dp));
  }
  std::sort(points.begin(), points.end());
  TGaussRule rule;
  for (const auto& [xi, w] : points) {
    rule.Xi.push_back(xi);
    rule.W.push_back(w);
  }
  return rule;
}

const std::array<TGaussRule, 13>& Rules() {
  static const std::array<TGaussRule, 13> rules = [] {
    std::array<TGaussRule, 13> r;
    for (int n = 2; n <= 12; ++n) r[n] = MakeRule(n);
    return r;
  }();
  return rules;
}

const TGaussRule& RuleOfOrder(int32_t order) {
  const int32_t n = PointsOfOrder(order);
  return Rules().at(static_cast<size_t>(n));
}

}  // namespace

namespace detail {
void GaussRule(int32_t order, const arofdoubleM*& xi, const arofdoubleM*& w) {
  const TGaussRule& rule = RuleOfOrder(order);
  xi = &rule.Xi;
  w = &rule.W;
}
}  // namespace detail

int32_t PointsOfOrder(int32_t order) {
  if (order >= 2 && order <= 7) return order;
  if (order == 8) return 12;
  return 0;
}

void ResetState() {
  Model.clear();
  Nodes.clear();
  Electrodes = nullptr;
  Survey = nullptr;
  Poles = nullptr;
  ElectrodeDistances = nullptr;
  HostResistivity = 0.0;
  HostPolarizability = 0.0;
  RMin = 0.1;
  InfinityDistance = 0.0;
  QuadratureOrder = 0;
  UserWavenumbers = false;
  WavenumberCount = 0;
  ReliefFlag = false;
  IPOn = false;
  SignedData = false;
  CommonOffset = 0.0;
  GeometryChanged = true;
  IterationCount = 7;
  IPScale = 0.01;
  SensitivityMode = false;
  SavedQuadratureOrder = -1;
  HostResistivityIP = 0.0;
  GaussProducts.clear();
  ReliefNodes.clear();
  ReliefNodeFlags.clear();
  SystemIndex.clear();
  SystemSize = 0;
  FreeTerm.clear();
  FreeTermIP.clear();
  OffNode.clear();
  ElectrodeNodes.clear();
  ReceiverFreeTerm.clear();
  ReceiverFreeTermIP.clear();
  ElectrodeBody.clear();
  ElectrodeShares.clear();
  PoleReceivers.clear();
  ReceiverSlot.clear();
  PoleIndex.clear();
  CurrentPole = -1;
  FitDistances.clear();
  FitRowWeights.clear();
  WavenumberFitDeviation = 0.0;
  Wavenumbers.clear();
  WavenumberWeights.clear();
  Wavenumber = 0.0;
  WavenumberIndex = 0;
  ProgressSteps = 0;
  PoleVoltage.clear();
  PoleVoltageIP.clear();
  PolePotential.clear();
  PolePotentialIP.clear();
  ParamCount = 0;
  DataCount = 0;
  RawSens.clear();
  JacobianRho.clear();
  JacobianEta.clear();
  JacobianCross.clear();
  Iteration = 0;
  RightHandSideIP.clear();
  BEMMatrixIP = TMatrix{};
  Running = false;
  ResultBytes = 0;
  WavenumberBytes = 0;
  internal::WorkerBytes = 0;
  internal::ColumnBytes = 0;
  internal::PlanWorkers = 0;
  WavenumbersAtOnce = 0;
  ReleaseStorage();
}

int32_t GaussPointCount() { return PointsOfOrder(QuadratureOrder); }

double GaussAbscissa(int32_t i) { return RuleOfOrder(QuadratureOrder).Xi.at(static_cast<size_t>(i)); }

double GaussWeight(int32_t i) { return RuleOfOrder(QuadratureOrder).W.at(static_cast<size_t>(i)); }

complexM GaussPoint(const complexM& A, const complexM& B, int32_t i) {
  const double xi = GaussAbscissa(i);
  return {A.x + (B.x - A.x) * xi, A.z + (B.z - A.z) * xi};
}

void PrepareGaussTables() {
  SavedQuadratureOrder = QuadratureOrder;
  GaussProducts.assign(9, {});
  for (int32_t o = 2; o <= 8; ++o) {
    const TGaussRule& rule = RuleOfOrder(o);
    auto& [first, second] = GaussProducts[static_cast<size_t>(o)];
    first.resize(rule.Xi.size());
    second.resize(rule.Xi.size());
    for (size_t i = 0; i < rule.Xi.size(); ++i) {
      first[i] = (1.0 - rule.Xi[i]) * rule.W[i];
      second[i] = rule.Xi[i] * rule.W[i];
    }
  }
  QuadratureOrder = SavedQuadratureOrder;
}

double Distance(const complexM& P, const complexM& Q) {
  return std::sqrt((P.x - Q.x) * (P.x - Q.x) + (P.z - Q.z) * (P.z - Q.z));
}

double CornerAngle(const complexM& e1, const complexM& e2) {
  const double len = std::sqrt(e1.x * e1.x + e1.z * e1.z) * std::sqrt(e2.x * e2.x + e2.z * e2.z);
  if (len == 0.0) return Pi;
  const double f = std::clamp((e1.x * e2.x + e1.z * e2.z) / len, -1.0, 1.0);
  const double g = std::acos(f);
  const double s = ((e1.x + e2.x) / 2.0) * ((e1.z - e2.z) / 2.0) +
                   ((e1.z + e2.z) / 2.0) * ((e2.x - e1.x) / 2.0);
  return s >= 0.0 ? g : 2.0 * Pi - g;
}

double SignTransfer(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

double ElectrodeSourceDepth(const TElectrode& e) {
  // The same rule decides relief for the sources and for the boundary: on flat
  // ground the source sits at its depth below the flat surface.
  return ReliefFlag ? e.SourceDepth : e.Depth;
}

double PrimaryPotentialOf(int32_t pole, double k, const complexM& P, double rho) {
  const TElectrode& e = Electrodes->at(static_cast<size_t>(pole));
  const double sourceDepth = ElectrodeSourceDepth(e);
  const size_t index = static_cast<size_t>(pole);
  const double clamp = index < SourceClamp.size() ? SourceClamp[index] : RMin;
  const double r1 = std::max(Distance({e.X, sourceDepth}, P), clamp);
  double b;
  if (ReliefFlag) {
    // The relief boundary carries the surface: the direct full-space term alone,
    // which is half the surface-source term of flat ground.
    b = Supermath2d::BesselK0(k * r1) * 0.5;
  } else if (!ElectrodeBuried(e)) {
    b = Supermath2d::BesselK0(k * r1);
  } else {
    // Mirror of the source in the local ground surface.
    const double imageDepth = sourceDepth - 2.0 * e.Depth;
    const double r2 = std::max(Distance({e.X, imageDepth}, P), RMin);
    b = (Supermath2d::BesselK0(k * r2) + Supermath2d::BesselK0(k * r1)) * 0.5;
  }
  return b * rho * InvTwoPi;
}

double PrimaryPotentialInSpace(int32_t pole, const complexM& P, double rho, double dy) {
  const TElectrode& e = Electrodes->at(static_cast<size_t>(pole));
  const double sourceDepth = ElectrodeSourceDepth(e);
  // The transform of K0(k r) cos(k dy) is 1 / sqrt(r^2 + dy^2); a common offset
  // enters the fit through the distance instead of the cosine.
  const double offset2 = CommonOffset != 0.0 ? CommonOffset * CommonOffset : dy * dy;
  auto inverse = [&](double r) { return 1.0 / std::sqrt(r * r + offset2); };
  const double r1 = std::max(Distance({e.X, sourceDepth}, P), RMin);
  double b;
  if (ReliefFlag) {
    b = inverse(r1) * 0.5;
  } else if (!ElectrodeBuried(e)) {
    b = inverse(r1);
  } else {
    const double imageDepth = sourceDepth - 2.0 * e.Depth;
    const double r2 = std::max(Distance({e.X, imageDepth}, P), RMin);
    b = (inverse(r2) + inverse(r1)) * 0.5;
  }
  return b * rho * InvTwoPi;
}

void PrimaryPotential(const complexM& P, double& V, double& VIP) {
  V = PrimaryPotentialOf(CurrentPole, Wavenumber, P, HostResistivity);
  if (IPOn) VIP = PrimaryPotentialOf(CurrentPole, Wavenumber, P, HostResistivityIP);
}

double PrimaryPotentialAt(const complexM& P, double rho) {
  return PrimaryPotentialOf(CurrentPole, Wavenumber, P, rho);
}

// ---------------------------------------------------------------------------
// QR on rows (small systems).

void QRDecomp(ararofdoubleM& A, arofdoubleM& d, arofdoubleM& c) {
  const int32_t n = static_cast<int32_t>(A.size());
  if (n == 0) return;
  d.assign(static_cast<size_t>(n), 0.0);
  c.assign(static_cast<size_t>(n), 0.0);
  for (int32_t i = 0; i < n - 1; ++i) {
    double scale = 0.0;
    for (int32_t j = i; j < n; ++j) scale = std::max(scale, std::fabs(A[j][i]));
    if (scale == 0.0) {
      c[i] = 0.0;
      d[i] = 0.0;
      continue;
    }
    const double inv = 1.0 / scale;
    double sum = 0.0;
    for (int32_t j = i; j < n; ++j) {
      A[j][i] *= inv;
      sum += A[j][i] * A[j][i];
    }
    const double sigma = SignTransfer(std::sqrt(sum), A[i][i]);
    A[i][i] += sigma;
    c[i] = sigma * A[i][i];
    d[i] = -scale * sigma;
    for (int32_t j = i + 1; j < n; ++j) {
      double s = 0.0;
      for (int32_t m = i; m < n; ++m) s += A[m][i] * A[m][j];
      const double tau = s / c[i];
      for (int32_t m = i; m < n; ++m) A[m][j] -= tau * A[m][i];
    }
  }
  d[n - 1] = A[n - 1][n - 1];
}

void RSolve(const ararofdoubleM& A, const arofdoubleM& d, arofdoubleM& b) {
  const int32_t n = static_cast<int32_t>(A.size());
  if (n == 0) return;
  b[n - 1] /= d[n - 1];
  for (int32_t i = n - 2; i >= 0; --i) {
    double s = 0.0;
    for (int32_t j = i + 1; j < n; ++j) s += A[i][j] * b[j];
    b[i] = (b[i] - s) / d[i];
  }
}

void QRSolve(const ararofdoubleM& A, const arofdoubleM& d, const arofdoubleM& c, arofdoubleM& b) {
  const int32_t n = static_cast<int32_t>(A.size());
  if (n == 0) return;
  for (int32_t j = 0; j < n - 1; ++j) {
    double s = 0.0;
    for (int32_t i = j; i < n; ++i) s += A[i][j] * b[i];
    const double tau = s / c[j];
    for (int32_t i = j; i < n; ++i) b[i] -= tau * A[i][j];
  }
  RSolve(A, d, b);
}

// ---------------------------------------------------------------------------
// QR on contiguous column-major storage.

void TMatrix::Resize(int32_t n) {
  N = n;
  const size_t size = static_cast<size_t>(n) * static_cast<size_t>(n);
  // A new block is touched first by the clearing below: in huge pages where the
  // kernel has them.
  if (Data.capacity() < size) {
    Data = arofdoubleM();
    Data.reserve(size);
    AdviseHugePages(Data.data(), size * sizeof(double));
  }
  Data.assign(size, 0.0);
}

namespace {

using internal::VecAt;
using internal::VecOf;

// Factorises columns [k0, k1) of A (rows k0..n-1), applying each reflection only
// to the later columns of the panel.
template <int L>
__attribute__((always_inline)) inline void FactorPanelT(TMatrix& A, arofdoubleM& d, arofdoubleM& c, int32_t k0,
                                                        int32_t k1) {
  const int32_t n = A.N;
  for (int32_t i = k0; i < k1 && i < n - 1; ++i) {
    double* col = &A.Data[static_cast<size_t>(i) * n];
    double scale = 0.0;
    for (int32_t j = i; j < n; ++j) scale = std::max(scale, std::fabs(col[j]));
    if (scale == 0.0) {
      c[i] = 0.0;
      d[i] = 0.0;
      continue;
    }
    const double inv = 1.0 / scale;
    for (int32_t j = i; j < n; ++j) col[j] *= inv;
    const double sum = internal::DotT<L>(col, col, i, n);
    const double sigma = SignTransfer(std::sqrt(sum), col[i]);
    col[i] += sigma;
    c[i] = sigma * col[i];
    d[i] = -scale * sigma;
    for (int32_t j = i + 1; j < k1; ++j) {
      double* cj = &A.Data[static_cast<size_t>(j) * n];
      const double tau = internal::DotT<L>(col, cj, i, n) / c[i];
      for (int32_t m = i; m < n; ++m) cj[m] -= tau * col[m];
    }
  }
}

KV_VECTOR_VARIANTS(FactorPanel, (TMatrix & A, arofdoubleM & d, arofdoubleM & c, int32_t k0, int32_t k1),
                   (A, d, c, k0, k1))

// How the column updates are cut for registers of L doubles: rows (and
// reflectors) per pass, and columns per tile, so that the running sums fill the
// registers without spilling.
template <int L>
struct TBlocking {
  static constexpr int Rows = L == 8 ? 16 : 8;
  static constexpr int Columns = L == 2 ? 2 : 4;
};

// The reflectors of a panel, packed for the column updates: Sums holds V row by
// row in groups of eight reflectors ([group][row][8], zeros above each
// reflector's start), Rows holds the rows below the panel's triangle in groups of
// eight rows ([group][reflector][8]). Both are read front to back.
struct TPanelPack {
  arofdoubleM Sums, Rows;
};

// W(r, j) = sum over the rows of V(m, r) C(m, j) for the G groups of eight
// reflectors from r0 and J columns, the running sums in registers; each sum runs
// over the rows in order (one multiply and one add per row).
template <int L, int G, int J>
__attribute__((always_inline)) inline void SumsPass(const TPanelPack& pack, int32_t nb, int32_t k0, int32_t n,
                                                    int32_t r0, const double* C, double* W) {
  constexpr int P = 8 / L;  // registers per group of eight
  const size_t rows = static_cast<size_t>(n - k0);
  const double* group = pack.Sums.data() + static_cast<size_t>(r0) * rows;
  VecOf<L> acc[G * P][J];
  for (int v = 0; v < G * P; ++v)
    for (int j = 0; j < J; ++j) acc[v][j] = VecOf<L>{};
  for (int32_t m = k0 + r0; m < n; ++m) {
    VecOf<L> a[G * P];
    for (int g = 0; g < G; ++g)
      for (int v = 0; v < P; ++v)
        a[g * P + v] = *reinterpret_cast<const VecAt<L>*>(group + g * 8 * rows + static_cast<size_t>(m - k0) * 8 + v * L);
    for (int j = 0; j < J; ++j) {
      const double x = C[static_cast<size_t>(j) * n + m];
      for (int v = 0; v < G * P; ++v) acc[v][j] += a[v] * x;
    }
  }
  for (int j = 0; j < J; ++j)
    for (int v = 0; v < G * P; ++v)
      *reinterpret_cast<VecAt<L>*>(W + static_cast<size_t>(j) * nb + r0 + v * L) = acc[v][j];
}

template <int L, int J>
__attribute__((always_inline)) inline void ReflectorSums(const TPanelPack& pack, const double* A, int32_t nb,
                                                         int32_t k0, int32_t n, const double* C, double* W) {
  constexpr int Pass = TBlocking<L>::Rows;
  int32_t r0 = 0;
  for (; r0 + Pass <= nb; r0 += Pass) SumsPass<L, Pass / 8, J>(pack, nb, k0, n, r0, C, W);
  for (; r0 + 8 <= nb; r0 += 8) SumsPass<L, 1, J>(pack, nb, k0, n, r0, C, W);
  for (; r0 < nb; ++r0) {
    const double* v = A + static_cast<size_t>(k0 + r0) * n;
    for (int j = 0; j < J; ++j) {
      double s = 0.0;
      for (int32_t m = k0 + r0; m < n; ++m) s += v[m] * C[static_cast<size_t>(j) * n + m];
      W[static_cast<size_t>(j) * nb + r0] = s;
    }
  }
}

// C(m, j) -= sum over r of V(m, r) W(r, j) for the 8 G rows from m and J columns,
// the reflectors in order (one multiply and one subtraction each), the rows and
// columns in registers while the reflectors pass.
template <int L, int G, int J>
__attribute__((always_inline)) inline void SubtractPass(const double* group, int32_t nb, int32_t n, int32_t m,
                                                        const double* W, double* C) {
  constexpr int P = 8 / L;
  VecOf<L> acc[G * P][J];
  for (int j = 0; j < J; ++j)
    for (int v = 0; v < G * P; ++v)
      acc[v][j] = *reinterpret_cast<const VecAt<L>*>(C + static_cast<size_t>(j) * n + m + v * L);
  for (int32_t r = 0; r < nb; ++r) {
    VecOf<L> a[G * P];
    for (int g = 0; g < G; ++g)
      for (int v = 0; v < P; ++v)
        a[g * P + v] = *reinterpret_cast<const VecAt<L>*>(group + (static_cast<size_t>(g) * nb + r) * 8 + v * L);
    for (int j = 0; j < J; ++j) {
      const double w = W[static_cast<size_t>(j) * nb + r];
      for (int v = 0; v < G * P; ++v) acc[v][j] -= w * a[v];
    }
  }
  for (int j = 0; j < J; ++j)
    for (int v = 0; v < G * P; ++v)
      *reinterpret_cast<VecAt<L>*>(C + static_cast<size_t>(j) * n + m + v * L) = acc[v][j];
}

// In the panel's triangle only the reflectors that reach a row touch it; below it
// the rows go in passes.
template <int L, int J>
__attribute__((always_inline)) inline void SubtractReflections(const TPanelPack& pack, const double* A, int32_t nb,
                                                               int32_t k0, int32_t n, const double* W, double* C) {
  constexpr int Pass = TBlocking<L>::Rows;
  const int32_t top = std::min(n, k0 + nb);
  for (int32_t m = k0; m < top; ++m)
    for (int j = 0; j < J; ++j) {
      double x = C[static_cast<size_t>(j) * n + m];
      for (int32_t r = 0; r <= m - k0; ++r)
        x -= W[static_cast<size_t>(j) * nb + r] * A[static_cast<size_t>(k0 + r) * n + m];
      C[static_cast<size_t>(j) * n + m] = x;
    }
  int32_t m = top;
  const double* group = pack.Rows.data();
  for (; m + Pass <= n; m += Pass, group += static_cast<size_t>(nb) * Pass)
    SubtractPass<L, Pass / 8, J>(group, nb, n, m, W, C);
  for (; m + 8 <= n; m += 8, group += static_cast<size_t>(nb) * 8) SubtractPass<L, 1, J>(group, nb, n, m, W, C);
  for (; m < n; ++m)
    for (int j = 0; j < J; ++j) {
      double x = C[static_cast<size_t>(j) * n + m];
      for (int32_t r = 0; r < nb; ++r)
        x -= W[static_cast<size_t>(j) * nb + r] * A[static_cast<size_t>(k0 + r) * n + m];
      C[static_cast<size_t>(j) * n + m] = x;
    }
}

// Reflector sums, T^T (T for the reflections in reverse order) and the
// subtraction for J columns at C, one after the other while the columns are
// still in the cache.
template <int L, int J>
__attribute__((always_inline)) inline void ApplyToColumns(const TMatrix& A, const TPanelPack& pack, const double* T,
                                                          int32_t nb, int32_t k0, bool reverse, double* C,
                                                          double* W) {
  const int32_t n = A.N;
  ReflectorSums<L, J>(pack, A.Data.data(), nb, k0, n, C, W);
  for (int j = 0; j < J; ++j) {
    double* wj = W + static_cast<size_t>(j) * nb;
    if (!reverse) {
      for (int32_t r = nb - 1; r >= 0; --r) {
        double s = 0.0;
        for (int32_t q = 0; q <= r; ++q) s += T[static_cast<size_t>(r) * nb + q] * wj[q];
        wj[r] = s;
      }
    } else {
      for (int32_t p = 0; p < nb; ++p) {
        double s = 0.0;
        for (int32_t r = p; r < nb; ++r) s += T[static_cast<size_t>(r) * nb + p] * wj[r];
        wj[p] = s;
      }
    }
  }
  SubtractReflections<L, J>(pack, A.Data.data(), nb, k0, n, W, C);
}

// Applies the reflections of columns [k0, k1) of the factored A, in order (in
// reverse order with `reverse`), to the `count` columns starting at B (leading
// dimension n): blockwise as C := C - V T^T (V^T C) (C - V T (V^T C)) with the
// compact WY form of the panel, a few columns at a time. Each element of C sees
// the same operations in the same order however the columns are grouped, so a
// split of the columns over threads, and every register width, give the same
// result bit for bit.
template <int L>
__attribute__((always_inline)) inline void ApplyPanelT(const TMatrix& A, const arofdoubleM& c, int32_t k0, int32_t k1,
                                                       double* B, int32_t count, bool reverse) {
  const int32_t n = A.N;
  const int32_t nb = k1 - k0;
  if (nb <= 0 || count <= 0) return;
  // Reflector r has tau_r = 1/c_r (0 when c_r = 0: the identity) and vector v_r
  // = column k0+r of A from row k0+r down (zero above).
  arofdoubleM tau(static_cast<size_t>(nb));
  for (int32_t r = 0; r < nb; ++r) tau[r] = c[k0 + r] != 0.0 ? 1.0 / c[k0 + r] : 0.0;
  // T upper triangular (nb x nb, column-major) with H_0 ... H_{nb-1} = I - V T V^T.
  arofdoubleM T(static_cast<size_t>(nb) * nb, 0.0);
  arofdoubleM z(static_cast<size_t>(nb));
  for (int32_t r = 0; r < nb; ++r) {
    T[static_cast<size_t>(r) * nb + r] = tau[r];
    if (tau[r] == 0.0) continue;
    const double* vr = &A.Data[static_cast<size_t>(k0 + r) * n];
    // z = V(:, 0:r)^T v_r
    for (int32_t p = 0; p < r; ++p) z[p] = internal::DotT<L>(&A.Data[static_cast<size_t>(k0 + p) * n], vr, k0 + r, n);
    // T(0:r, r) = -tau_r T(0:r, 0:r) z
    for (int32_t p = 0; p < r; ++p) {
      double s = 0.0;
      for (int32_t q = p; q < r; ++q) s += T[static_cast<size_t>(q) * nb + p] * z[q];
      T[static_cast<size_t>(r) * nb + p] = -tau[r] * s;
    }
  }
  const int32_t rows = n - k0;
  // The packed reflectors of the thread's last panel: their storage serves the next
  // panels of the thread, instead of a fresh block of a few hundred kilobytes each.
  thread_local TPanelPack pack;
  pack.Sums.assign(static_cast<size_t>(nb / 8) * 8 * rows, 0.0);
  for (int32_t r = 0; r < nb / 8 * 8; ++r) {
    const double* vr = &A.Data[static_cast<size_t>(k0 + r) * n];
    double* group = pack.Sums.data() + static_cast<size_t>(r / 8) * 8 * rows + r % 8;
    for (int32_t m = k0 + r; m < n; ++m) group[static_cast<size_t>(m - k0) * 8] = vr[m];
  }
  const int32_t top = std::min(n, k1);
  const int32_t groups = (n - top) / 8;
  pack.Rows.resize(static_cast<size_t>(groups) * nb * 8);
  for (int32_t r = 0; r < nb; ++r) {
    const double* vr = &A.Data[static_cast<size_t>(k0 + r) * n];
    for (int32_t g = 0; g < groups; ++g)
      for (int32_t i = 0; i < 8; ++i) pack.Rows[(static_cast<size_t>(g) * nb + r) * 8 + i] = vr[top + 8 * g + i];
  }
  constexpr int32_t Tile = TBlocking<L>::Columns;
  arofdoubleM W(static_cast<size_t>(nb) * Tile);
  int32_t col = 0;
  for (; col + Tile <= count; col += Tile)
    ApplyToColumns<L, Tile>(A, pack, T.data(), nb, k0, reverse, B + static_cast<size_t>(col) * n, W.data());
  for (; col < count; ++col)
    ApplyToColumns<L, 1>(A, pack, T.data(), nb, k0, reverse, B + static_cast<size_t>(col) * n, W.data());
}

KV_VECTOR_VARIANTS(ApplyPanel,
                   (const TMatrix& A, const arofdoubleM& c, int32_t k0, int32_t k1, double* B, int32_t count,
                    bool reverse),
                   (A, c, k0, k1, B, count, reverse))

constexpr int32_t BlockSize = internal::PanelColumns;

// Fewer columns than this per thread do not pay for handing them to a column worker.
constexpr int32_t MinColumnsPerThread = 48;

int32_t ColumnParts(int32_t columns) {
  return std::max(1, std::min(internal::ColumnThreads(), columns / MinColumnsPerThread));
}

// Back substitution with R, column-oriented so that the inner loop runs down a
// column of R; four right-hand sides at a time share each column of R while it
// is in the cache (each with the same operations as alone).
template <int L>
__attribute__((always_inline)) inline void BackSubstituteT(const TMatrix& A, const arofdoubleM& d, double* b,
                                                           int32_t count) {
  const int32_t n = A.N;
  constexpr int32_t Tile = 4;
  for (int32_t col = 0; col < count; col += Tile) {
    const int32_t width = std::min(Tile, count - col);
    double* x0 = b + static_cast<size_t>(col) * n;
    for (int32_t i = n - 1; i >= 0; --i) {
      const double* ai = &A.Data[static_cast<size_t>(i) * n];
      for (int32_t j = 0; j < width; ++j) {
        double* x = x0 + static_cast<size_t>(j) * n;
        x[i] /= d[i];
        const double xi = x[i];
        for (int32_t m = 0; m < i; ++m) x[m] -= ai[m] * xi;
      }
    }
  }
}

KV_VECTOR_VARIANTS(BackSubstitute, (const TMatrix& A, const arofdoubleM& d, double* b, int32_t count),
                   (A, d, b, count))

void SolveColumns(const TMatrix& A, const arofdoubleM& d, const arofdoubleM& c, double* b, int32_t count) {
  const int32_t n = A.N;
  for (int32_t k0 = 0; k0 < n - 1; k0 += BlockSize) {
    const int32_t k1 = std::min(k0 + BlockSize, n - 1);
    ApplyPanel(A, c, k0, k1, b, count, false);
  }
  BackSubstitute(A, d, b, count);
}

}  // namespace

namespace internal {

namespace {
template <int L>
__attribute__((always_inline)) inline void DotProductT(const double* a, const double* b, int32_t from, int32_t to,
                                                       double& sum) {
  sum = DotT<L>(a, b, from, to);
}
KV_VECTOR_VARIANTS(DotProduct, (const double* a, const double* b, int32_t from, int32_t to, double& sum),
                   (a, b, from, to, sum))
}  // namespace

double Dot(const double* a, const double* b, int32_t from, int32_t to) {
  double sum = 0.0;
  DotProduct(a, b, from, to, sum);
  return sum;
}

}  // namespace internal

void QRDecompDense(TMatrix& A, arofdoubleM& d, arofdoubleM& c, MachineResources::IMachine& Machine) {
  const int32_t n = A.N;
  if (n == 0) return;
  d.assign(static_cast<size_t>(n), 0.0);
  c.assign(static_cast<size_t>(n), 0.0);
  for (int32_t k0 = 0; k0 < n - 1; k0 += BlockSize) {
    const int32_t k1 = std::min(k0 + BlockSize, n - 1);
    FactorPanel(A, d, c, k0, k1);
    if (k1 >= n) continue;
    // The trailing columns are updated independently of each other.
    double* trailing = &A.Data[static_cast<size_t>(k1) * n];
    ColumnWorkers::ForColumnRanges(
        n - k1, ColumnParts(n - k1), 4,
        [&](int32_t first, int32_t count) {
          ApplyPanel(A, c, k0, k1, trailing + static_cast<size_t>(first) * n, count, false);
        },
        Machine);
  }
  d[n - 1] = A(n - 1, n - 1);
}

void QRSolveDense(const TMatrix& A, const arofdoubleM& d, const arofdoubleM& c, double* b, int32_t count,
                  MachineResources::IMachine& Machine) {
  const int32_t n = A.N;
  if (n == 0 || count <= 0) return;
  // Right-hand sides are solved independently of each other.
  ColumnWorkers::ForColumnRanges(count, std::max(1, std::min(internal::ColumnThreads(), count / 4)), 4,
                            [&](int32_t first, int32_t width) {
                              SolveColumns(A, d, c, b + static_cast<size_t>(first) * n, width);
                            },
                            Machine);
}

namespace {

// R^T y = b for four right-hand sides at a time (column j of R above the diagonal
// is column j of A, read once for all four).
template <int L>
__attribute__((always_inline)) inline void ForwardSubstituteTransposedT(const TMatrix& A, const arofdoubleM& d,
                                                                        double* b, int32_t count) {
  const int32_t n = A.N;
  constexpr int32_t Tile = 4;
  for (int32_t col = 0; col < count; col += Tile) {
    const int32_t width = std::min(Tile, count - col);
    double* y0 = b + static_cast<size_t>(col) * n;
    for (int32_t j = 0; j < n; ++j) {
      const double* aj = &A.Data[static_cast<size_t>(j) * n];
      for (int32_t k = 0; k < width; ++k) {
        double* y = y0 + static_cast<size_t>(k) * n;
        y[j] = (y[j] - internal::DotT<L>(aj, y, 0, j)) / d[j];
      }
    }
  }
}

KV_VECTOR_VARIANTS(ForwardSubstituteTransposed, (const TMatrix& A, const arofdoubleM& d, double* b, int32_t count),
                   (A, d, b, count))

void SolveTransposedColumns(const TMatrix& A, const arofdoubleM& d, const arofdoubleM& c, double* b,
                            int32_t count) {
  const int32_t n = A.N;
  ForwardSubstituteTransposed(A, d, b, count);
  // x = Q y = H_0 H_1 ... H_{n-2} y: the last panel first, its reflections in
  // reverse order.
  int32_t k0 = (n - 2) / BlockSize * BlockSize;
  for (; k0 >= 0; k0 -= BlockSize) ApplyPanel(A, c, k0, std::min(k0 + BlockSize, n - 1), b, count, true);
}

}  // namespace

void QRSolveTransposedDense(const TMatrix& A, const arofdoubleM& d, const arofdoubleM& c, double* b,
                            int32_t count, MachineResources::IMachine& Machine) {
  const int32_t n = A.N;
  if (n == 0 || count <= 0) return;
  if (n == 1) {
    for (int32_t col = 0; col < count; ++col) b[col] /= d[0];
    return;
  }
  // Right-hand sides are solved independently of each other.
  ColumnWorkers::ForColumnRanges(count, std::max(1, std::min(internal::ColumnThreads(), count / 4)), 4,
                            [&](int32_t first, int32_t width) {
                              SolveTransposedColumns(A, d, c, b + static_cast<size_t>(first) * n, width);
                            },
                            Machine);
}

}  // namespace DC2dBEM


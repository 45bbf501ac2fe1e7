// Damped least-squares (Levenberg-Marquardt) inversion of the polygon
// resistivities and polarizabilities. A step is kept only when the model it
// gives fits the data no worse than the model before it; otherwise the damping
// is raised and the step computed again from the same model.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <utility>

#include "numerics/DC2dBEM.h"
#include "numerics/DC2dBEM_Internal.h"

namespace DC2dBEM {

namespace {

using internal::TRunningGuard;

// Largest number of damping attempts of one step before it is given up.
constexpr int32_t MaxDampingAttempts = 60;
// Damped steps tried from one model once the first one is bounded; each try
// raises the damping tenfold.
constexpr int32_t MaxStepTries = 6;
constexpr double DampingRaise = 10.0;
// A kept step that lowers the weighted misfit by less than this share ends the
// inversion: the next iterations would only repeat the model.
constexpr double SmallestGain = 1e-3;

constexpr double Infinity = std::numeric_limits<double>::infinity();

bool Finite(double v) { return std::isfinite(v); }

// Weight of a measurement for the step: its Weight (1 when unset) when the user
// has it switched on, else 0.
double MeasurementWeight(const osource& s, size_t k) {
  if (k < s.Enabled.size() && s.Enabled[k] == 0) return 0.0;
  if (k >= s.Weight.size() || s.Weight[k] == Supermath2d::NoValue) return 1.0;
  const double w = s.Weight[k];
  return Finite(w) && w > 0.0 ? w : 0.0;
}

double ValueOf(std::span<const double> values, size_t k) {
  return k < values.size() ? values[k] : Supermath2d::NoValue;
}

// Per datum weights of the resistivity and the polarizability rows; a datum whose
// observation is missing, whose residual or Jacobian column is not finite, or
// whose voltages have opposite signs takes no part.
void DataWeights(const arofdoubleM& rRho, const arofdoubleM& rEta, arofdoubleM& wRho, arofdoubleM& wEta) {
  const size_t D = static_cast<size_t>(DataCount);
  const size_t P = static_cast<size_t>(ParamCount);
  wRho.assign(D, 0.0);
  wEta.assign(D, 0.0);
  size_t m = 0;
  for (const osource& s : *Survey)
    for (size_t k = 0; k < s.P1.size(); ++k, ++m) {
      const double w = MeasurementWeight(s, k);
      if (w == 0.0) continue;
      const double obs = ValueOf(s.Res, k);
      bool rhoOk = obs != Supermath2d::NoValue && Finite(rRho[m]);
      for (size_t q = 0; q < P && rhoOk; ++q) rhoOk = Finite(JacobianRho[q][m]);
      if (rhoOk) wRho[m] = w;
      if (!IPOn) continue;
      bool etaOk = ValueOf(s.EtaA, k) != Supermath2d::NoValue && Finite(rEta[m]);
      for (size_t q = 0; q < P && etaOk; ++q) etaOk = Finite(JacobianEta[q][m]) && Finite(JacobianCross[q][m]);
      if (etaOk) wEta[m] = w;
    }
}

// Everything one iteration's steps are computed from: the residuals and weights
// of the current model, its Jacobians and its normal equations.
struct TStepData {
  size_t P = 0;
  arofdoubleM rRho, rEta, wRho, wEta;
  ararofdoubleM Jrho, Jeta, X;
  ararofdoubleM A;
  arofdoubleM b;
  // Per datum: the observed and the calculated apparent values of the model.
  arofdoubleM obsRho, obsEta, calcRho, calcEta;
};

double WeightedDot(const arofdoubleM& x, const arofdoubleM& y, const arofdoubleM& w) {
  double s = 0.0;
  for (size_t m = 0; m < w.size(); ++m)
    if (w[m] != 0.0) s += w[m] * x[m] * y[m];
  return s;
}

// Normal equations of the stacked system [[Jrho, 0], [X, Jeta]] with the data weights.
void NormalEquations(TStepData& d) {
  const size_t P = d.P;
  const size_t Q = IPOn ? 2 * P : P;
  d.A.assign(Q, arofdoubleM(Q, 0.0));
  d.b.assign(Q, 0.0);
  for (size_t i = 0; i < P; ++i) {
    for (size_t j = i; j < P; ++j) {
      double v = WeightedDot(d.Jrho[i], d.Jrho[j], d.wRho);
      if (IPOn) v += WeightedDot(d.X[i], d.X[j], d.wEta);
      d.A[i][j] = d.A[j][i] = v;
    }
    d.b[i] = WeightedDot(d.Jrho[i], d.rRho, d.wRho);
  }
  if (!IPOn) return;
  for (size_t i = 0; i < P; ++i) {
    for (size_t j = i; j < P; ++j)
      d.A[P + i][P + j] = d.A[P + j][P + i] = WeightedDot(d.Jeta[i], d.Jeta[j], d.wEta);
    for (size_t j = 0; j < P; ++j) d.A[i][P + j] = d.A[P + j][i] = WeightedDot(d.X[i], d.Jeta[j], d.wEta);
    d.b[P + i] = WeightedDot(d.Jeta[i], d.rEta, d.wEta);
    d.b[i] += WeightedDot(d.X[i], d.rEta, d.wEta);
  }
}

// Residuals, weights, Jacobians and normal equations of the model just computed
// with sensitivities.
void PrepareStepData(TStepData& d) {
  d.P = static_cast<size_t>(ParamCount);
  ResistivityResiduals(d.rRho);
  if (IPOn) PolarizabilityResiduals(d.rEta);
  DataWeights(d.rRho, d.rEta, d.wRho, d.wEta);
  for (const osource& s : *Survey)
    for (size_t k = 0; k < s.P1.size(); ++k) {
      // A measurement the user switched off counts in no misfit, as in the shown one.
      const bool used = k >= s.Enabled.size() || s.Enabled[k] != 0;
      const double rho = ValueOf(s.RhoA, k);
      d.obsRho.push_back(used && ResistivityReading(rho) ? rho : Supermath2d::NoValue);
      d.calcRho.push_back(ValueOf(s.RhoACalc, k));
      d.obsEta.push_back(used ? ValueOf(s.EtaA, k) : Supermath2d::NoValue);
      d.calcEta.push_back(ValueOf(s.EtaACalc, k));
    }
  d.Jrho = JacobianRho;
  if (IPOn) {
    d.Jeta = JacobianEta;
    d.X = JacobianCross;
  }
  NormalEquations(d);
}

double LargestDiagonal(const ararofdoubleM& A) {
  double largest = 0.0;
  for (size_t i = 0; i < A.size(); ++i) largest = std::max(largest, A[i][i]);
  return largest;
}

// Solves (A + damping I) step = b; false when the step is not finite.
bool SolveDamped(const ararofdoubleM& A0, const arofdoubleM& b0, double damping, arofdoubleM& step) {
  ararofdoubleM A = A0;
  for (size_t i = 0; i < A.size(); ++i) A[i][i] += damping;
  step = b0;
  arofdoubleM d, c;
  QRDecomp(A, d, c);
  QRSolve(A, d, c, step);
  return std::all_of(step.begin(), step.end(), Finite);
}

// The first step of an iteration: the damping raised until no component exceeds
// 2; false when no damping gives a finite, bounded step.
bool BoundedStep(const ararofdoubleM& A0, const arofdoubleM& b0, arofdoubleM& step, double& damping) {
  const double largest = LargestDiagonal(A0);
  if (!(largest > 0.0) || !Finite(largest)) return false;
  // A small damping on the first attempt keeps parameters without any data
  // sensitivity from making the system singular.
  damping = largest * 1e-6;
  double next = largest / 1000.0;
  for (int32_t attempt = 0; attempt < MaxDampingAttempts; ++attempt) {
    const bool finite = SolveDamped(A0, b0, damping, step);
    if (finite && std::all_of(step.begin(), step.end(), [](double v) { return std::fabs(v) <= 2.0; })) return true;
    next *= 2.0;
    damping = next;
  }
  return false;
}

// The stored values of every parameter polygon: resistivity as the real it is
// stored as, polarizability as its property value.
struct TModelValues {
  arofdoubleM Rho;
  std::vector<PropValue> Eta;
  bool operator==(const TModelValues&) const = default;
};

Polygon& ParamPolygon(AllSpolygon& model, size_t q) {
  const auto [body, poly] = detail::Edges.ParamPolygon[q];
  return model[static_cast<size_t>(body)][static_cast<size_t>(poly)];
}

TModelValues SolverValues() {
  TModelValues v;
  for (size_t q = 0; q < static_cast<size_t>(ParamCount); ++q) {
    const Polygon& p = ParamPolygon(Model, q);
    v.Rho.push_back(detail::PolygonResistivity(p));
    v.Eta.push_back(p.Props[Polygons::PropPolarizability]);
  }
  return v;
}

// Writes the values of parameter q into a polygon's properties.
void WriteValues(const TModelValues& v, size_t q, Polygon& p) {
  const PropValue rho(v.Rho[q]);
  p.Props[Polygons::PropResistivity] = rho;
  if (IPOn) p.Props[Polygons::PropPolarizability] = v.Eta[q];
}

void SetSolverValues(const TModelValues& v) {
  for (size_t q = 0; q < v.Rho.size(); ++q) WriteValues(v, q, ParamPolygon(Model, q));
}

// Writes the values into the chart's polygon at each parameter's (body, polygon)
// position.
void SetChartValues(const TModelValues& v) {
  AllSpolygon* chart = Hooks.ChartModel ? Hooks.ChartModel() : nullptr;
  if (chart == nullptr) return;
  for (size_t q = 0; q < v.Rho.size(); ++q) {
    const auto [body, poly] = detail::Edges.ParamPolygon[q];
    const size_t b = static_cast<size_t>(body), p = static_cast<size_t>(poly);
    if (b >= chart->size() || p >= (*chart)[b].size()) continue;
    WriteValues(v, q, (*chart)[b][p]);
  }
}

double SL(double eta) { return Supermath2d::SignedLog(eta, IPScale); }

// The whole percent a polarizability step leads to: rounded (halves to even)
// and held within 0 .. 98.
int32_t WholePercent(double eta) {
  const double rounded = std::nearbyint(eta);
  if (rounded > HighestPolarizability) return HighestPolarizability;
  return rounded >= LowestPolarizability ? static_cast<int32_t>(rounded) : LowestPolarizability;
}

// Of the rounded polarizabilities, keeps only those that do not raise the
// misfit that the Jacobians predict for the step; the others keep the value
// they had. Only the polarizability rows depend on them.
void KeepHelpfulRounding(const TStepData& d, const TModelValues& from, TModelValues& to) {
  const size_t P = d.P, D = d.wEta.size();
  arofdoubleM e = d.rEta;  // predicted residuals after the step
  for (size_t q = 0; q < P; ++q) {
    const double dRho = std::log(to.Rho[q] / from.Rho[q]);
    const double dEta = SL(to.Eta[q].AsDouble()) - SL(from.Eta[q].AsDouble());
    for (size_t m = 0; m < D; ++m) e[m] -= d.X[q][m] * dRho + d.Jeta[q][m] * dEta;
  }
  for (size_t q = 0; q < P; ++q) {
    if (to.Eta[q] == from.Eta[q]) continue;
    const double dEta = SL(to.Eta[q].AsDouble()) - SL(from.Eta[q].AsDouble());
    double with = 0.0, without = 0.0;
    for (size_t m = 0; m < D; ++m) {
      if (d.wEta[m] == 0.0) continue;
      const double back = e[m] + d.Jeta[q][m] * dEta;
      with += d.wEta[m] * e[m] * e[m];
      without += d.wEta[m] * back * back;
    }
    if (!(with <= without)) {
      to.Eta[q] = from.Eta[q];
      for (size_t m = 0; m < D; ++m) e[m] += d.Jeta[q][m] * dEta;
    }
  }
}

// The values a step leads to: resistivities in single precision within
// [0.01, 1e6], polarizabilities in whole percent.
TModelValues ApplyStep(const TStepData& d, const TModelValues& from, const arofdoubleM& step) {
  TModelValues to = from;
  for (size_t q = 0; q < d.P; ++q) {
    // Bounds and result in single precision, as the stored resistivity carries it.
    float value = static_cast<float>(std::exp(std::log(from.Rho[q]) + step[q]));
    value = std::min(HighestResistivity, std::max(LowestResistivity, value));
    to.Rho[q] = static_cast<double>(value);
    if (IPOn) {
      const double eta = Supermath2d::SignedLogInverse(SL(from.Eta[q].AsDouble()) + step[d.P + q], IPScale);
      to.Eta[q] = PropValue(WholePercent(eta));
    }
  }
  if (IPOn) KeepHelpfulRounding(d, from, to);
  return to;
}

// How well the calculated data fit: the weighted sum of squared residuals that
// the normal equations minimise (over the data they use), and the shown misfits.
struct TFit {
  double Total = Infinity;
  double Rho = Infinity;
  double Eta = Infinity;
};

double WeightedMisfit(const TStepData& d) {
  arofdoubleM rRho, rEta;
  ResistivityResiduals(rRho);
  if (IPOn) PolarizabilityResiduals(rEta);
  double total = 0.0;
  for (size_t m = 0; m < d.wRho.size(); ++m) {
    if (d.wRho[m] != 0.0) total += d.wRho[m] * rRho[m] * rRho[m];
    if (IPOn && d.wEta[m] != 0.0) total += d.wEta[m] * rEta[m] * rEta[m];
  }
  return Finite(total) ? total : Infinity;
}

TFit MeasureFit(const TStepData& d) {
  TFit fit;
  fit.Total = d.P > 0 ? WeightedMisfit(d) : 0.0;
  const auto [rho, eta] = Misfit();
  fit.Rho = rho;
  fit.Eta = eta;
  return fit;
}

// The mean relative deviation in % of the values whose observation exists (and is
// in use), as the shown misfit counts it.
class TMeanDeviation {
 public:
  void Add(double observed, double calculated) {
    if (observed == Supermath2d::NoValue) return;
    FSum += std::fabs(observed - calculated) / std::max({std::fabs(calculated), std::fabs(observed), 1e-8});
    ++FCount;
  }
  double Percent() const { return FSum / FCount * 100.0; }

 private:
  double FSum = 0.0;
  double FCount = 0.0;
};

// The fit the Jacobians predict for the values `to`, reached from `from`: a
// cheap screen that spares the forward run of steps that would surely be
// refused.
TFit PredictFit(const TStepData& d, const TModelValues& from, const TModelValues& to) {
  const size_t P = d.P, D = d.calcRho.size();
  arofdoubleM dRho(P, 0.0), dEta(P, 0.0);
  for (size_t q = 0; q < P; ++q) {
    dRho[q] = std::log(to.Rho[q] / from.Rho[q]);
    if (IPOn) dEta[q] = SL(to.Eta[q].AsDouble()) - SL(from.Eta[q].AsDouble());
  }
  TFit fit;
  fit.Total = 0.0;
  TMeanDeviation rho, eta;
  for (size_t m = 0; m < D; ++m) {
    double lnChange = 0.0;
    for (size_t q = 0; q < P; ++q) lnChange += d.Jrho[q][m] * dRho[q];
    if (!Finite(lnChange)) lnChange = 0.0;
    if (d.wRho[m] != 0.0) fit.Total += d.wRho[m] * (d.rRho[m] - lnChange) * (d.rRho[m] - lnChange);
    rho.Add(d.obsRho[m], d.calcRho[m] * std::exp(lnChange));
    if (!IPOn) continue;
    double slChange = 0.0;
    for (size_t q = 0; q < P; ++q) slChange += d.X[q][m] * dRho[q] + d.Jeta[q][m] * dEta[q];
    if (!Finite(slChange)) slChange = 0.0;
    if (d.wEta[m] != 0.0) fit.Total += d.wEta[m] * (d.rEta[m] - slChange) * (d.rEta[m] - slChange);
    eta.Add(d.obsEta[m], Supermath2d::SignedLogInverse(SL(d.calcEta[m]) + slChange, IPScale));
  }
  const bool loaded = !Hooks.DataLoaded || Hooks.DataLoaded();
  fit.Rho = loaded ? rho.Percent() : 0.0;
  fit.Eta = loaded && IPOn ? eta.Percent() : 0.0;
  return fit;
}

// A model is kept only when neither the weighted misfit nor a shown misfit rises.
bool NoWorse(const TFit& trial, const TFit& base) {
  if (!Finite(trial.Total) || !(trial.Total <= base.Total)) return false;
  if (!(trial.Rho <= base.Rho) && !(std::isnan(trial.Rho) && std::isnan(base.Rho))) return false;
  if (IPOn && !(trial.Eta <= base.Eta) && !(std::isnan(trial.Eta) && std::isnan(base.Eta))) return false;
  return true;
}

// Switches a callback off for the life of the guard.
template <typename F>
class [[nodiscard]] TSwitchedOff {
 public:
  explicit TSwitchedOff(F& callback) : FCallback(callback), FSaved(std::move(callback)) { FCallback = nullptr; }
  ~TSwitchedOff() { FCallback = std::move(FSaved); }
  TSwitchedOff(const TSwitchedOff&) = delete;
  TSwitchedOff& operator=(const TSwitchedOff&) = delete;
  const F& Saved() const { return FSaved; }

 private:
  F& FCallback;
  F FSaved;
};

// A forward run of trial values that neither moves the gauge nor shows its misfit.
TFit EvaluateTrial(const TStepData& d, const TModelValues& values, MachineResources::IMachine& machine) {
  SetSolverValues(values);
  const TSwitchedOff step(OnProgressStep);
  const TSwitchedOff end(OnProgressEnd);
  ComputeResponses(0, machine);
  return MeasureFit(d);
}

// The calculated values a forward run writes into the survey.
constexpr SourceList<double> osource::* CalculatedFields[] = {
    &osource::UC1P1,   &osource::UC2P1,   &osource::UC1P2,   &osource::UC2P2,    &osource::UC1P1IP, &osource::UC2P1IP,
    &osource::UC1P2IP, &osource::UC2P2IP, &osource::ResCalc, &osource::ResCalcIP, &osource::RhoACalc, &osource::EtaACalc};
using TCalculatedData = std::vector<std::vector<SourceList<double>>>;

TCalculatedData SaveCalculated() {
  TCalculatedData saved;
  for (const osource& s : *Survey) {
    saved.emplace_back();
    for (auto field : CalculatedFields) saved.back().push_back(s.*field);
  }
  return saved;
}

void RestoreCalculated(const TCalculatedData& saved) {
  for (size_t i = 0; i < saved.size() && i < Survey->size(); ++i)
    for (size_t f = 0; f < std::size(CalculatedFields); ++f) (*Survey)[i].*CalculatedFields[f] = saved[i][f];
}

enum class TStepOutcome { Kept, Unchanged, NoLowerMisfit, Unbounded };

// Looks for a step from the current model that fits no worse than `base`: the
// damped step, with the damping raised for every further try; at each damping
// first with the rounded polarizabilities, then with the polarizabilities as
// they are. A step runs forward only when the Jacobians predict it no worse, or
// when it is the last try. On Kept the solver model and the survey hold the new
// model and its response; otherwise the solver model is back at `from`.
TStepOutcome FindStep(const TStepData& d, const TModelValues& from, const TFit& base, TModelValues& to, TFit& fit,
                      MachineResources::IMachine& machine) {
  arofdoubleM step;
  double damping = 0.0;
  if (!BoundedStep(d.A, d.b, step, damping)) return TStepOutcome::Unbounded;
  const double smallest = LargestDiagonal(d.A) / 1000.0;
  bool changed = false;
  for (int32_t attempt = 0; attempt < MaxStepTries; ++attempt) {
    if (attempt > 0) {
      damping = std::max(damping * DampingRaise, smallest);
      if (!SolveDamped(d.A, d.b, damping, step)) continue;
    }
    const bool lastTry = attempt == MaxStepTries - 1;
    TModelValues trial = ApplyStep(d, from, step);
    for (int32_t variant = 0; variant < (IPOn ? 2 : 1); ++variant) {
      if (variant == 1) {
        // The same step with the polarizabilities as they were.
        if (trial.Eta == from.Eta) break;
        trial.Eta = from.Eta;
      }
      if (trial == from) continue;
      changed = true;
      if (!lastTry && !NoWorse(PredictFit(d, from, trial), base)) continue;
      fit = EvaluateTrial(d, trial, machine);
      if (NoWorse(fit, base)) {
        to = std::move(trial);
        return TStepOutcome::Kept;
      }
    }
  }
  SetSolverValues(from);
  return changed ? TStepOutcome::NoLowerMisfit : TStepOutcome::Unchanged;
}

// Every parameter polygon whose value stands at a bound of the step, in parameter
// order, resistivity before polarizability.
std::vector<TInversionEnd::TAtLimit> ValuesAtLimits(const TModelValues& v) {
  std::vector<TInversionEnd::TAtLimit> found;
  for (size_t q = 0; q < v.Rho.size(); ++q) {
    const auto [body, poly] = detail::Edges.ParamPolygon[q];
    const float rho = static_cast<float>(v.Rho[q]);
    if (rho <= LowestResistivity || rho >= HighestResistivity)
      found.push_back({body, poly, false, rho >= HighestResistivity, static_cast<double>(rho)});
    if (!IPOn) continue;
    const double eta = v.Eta[q].AsDouble();
    if (eta <= LowestPolarizability || eta >= HighestPolarizability)
      found.push_back({body, poly, true, eta >= HighestPolarizability, eta});
  }
  return found;
}

bool SameMesh(const AllSpolygon& a, const Tnodes& an, const AllSpolygon& b, const Tnodes& bn) {
  if (an.size() != bn.size() || a.size() != b.size()) return false;
  for (size_t i = 0; i < an.size(); ++i)
    if (an[i].X != bn[i].X || an[i].Depth != bn[i].Depth) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].size() != b[i].size()) return false;
    for (size_t p = 0; p < a[i].size(); ++p)
      if (a[i][p].Nodes != b[i][p].Nodes) return false;
  }
  return true;
}

// The mesh an inversion computes on follows the model it has reached: the steps near
// the electrodes follow the contrasts across the body edges, and the inversion drives
// the contrasts away from those of its start model. Meshes the user's model with its
// current values; where that mesh differs from the one the solver computes on, the
// solver takes it (with the values it holds) and the next run computes the integrals
// afresh. True when the mesh changed.
class TModelMesh {
 public:
  // Records the mesh of the model as it stands, which the solver is handed.
  void Start() {
    FPolygons.clear();
    FNodes.clear();
    if (Hooks.MeshModel && !Hooks.MeshModel(FPolygons, FNodes)) FPolygons.clear();
  }
  bool Follow(const TModelValues& values) {
    if (!Hooks.MeshModel || FPolygons.empty()) return false;
    AllSpolygon polygons;
    Tnodes nodes;
    if (!Hooks.MeshModel(polygons, nodes) || SameMesh(polygons, nodes, FPolygons, FNodes)) return false;
    FPolygons = Polygons::CopyAllSpolygon(polygons);
    FNodes = nodes;
    Model = std::move(polygons);
    Nodes = std::move(nodes);
    SetSolverValues(values);
    internal::MeshRebuilt = true;
    return true;
  }

 private:
  AllSpolygon FPolygons;
  Tnodes FNodes;
};

}  // namespace

bool Inversion(MachineResources::IMachine& Machine) {
  if (!detail::MayRunInversion()) return false;
  const TRunningGuard guard;
  struct TCheckingSteps {
    TCheckingSteps() { internal::CheckingSteps = true; }
    ~TCheckingSteps() { internal::CheckingSteps = false; }
    TCheckingSteps(const TCheckingSteps&) = delete;
    TCheckingSteps& operator=(const TCheckingSteps&) = delete;
  } const checkingSteps;
  if (GaussProducts.empty()) PrepareGaussTables();
  // The scale of the signed logarithm is the largest observed polarizability
  // any inversion of the session has met; it is never lowered.
  if (IPOn)
    for (const osource& s : *Survey)
      for (double eta : s.EtaA)
        if (eta != Supermath2d::NoValue && Finite(eta)) IPScale = std::max(IPScale, std::fabs(eta));
  // The misfit shown is that of the model the iterations have reached; trial
  // models never show theirs.
  const TSwitchedOff fitShown(Hooks.ShowFit);
  auto showFit = [&](const TFit& fit) {
    if (fitShown.Saved()) fitShown.Saved()(FitReport(fit.Rho, fit.Eta));
  };
  TFit best;
  TCalculatedData bestData;
  TInversionEnd end;
  Iteration = 0;
  TModelMesh mesh;
  mesh.Start();
  auto iterate = [&] {
    do {
      ++Iteration;
      const bool remeshed = Iteration > 1 && mesh.Follow(SolverValues());
      ComputeResponses(1, Machine);
      TStepData d;
      if (ParamCount > 0) PrepareStepData(d);
      // The fit of the model reached is measured again on its new mesh.
      if (Iteration == 1 || remeshed) {
        best = MeasureFit(d);
        bestData = SaveCalculated();
      }
      showFit(best);
      if (Hooks.PlotData) Hooks.PlotData(0);
      // Without parameters every iteration would repeat the same model.
      if (ParamCount == 0) {
        end.Reason = TInversionEnd::TReason::NoParameters;
        break;
      }
      // The fit of the current model as the steps of this iteration measure it.
      TFit base = best;
      base.Total = WeightedMisfit(d);
      const TModelValues from = SolverValues();
      TModelValues to;
      TFit fit;
      const TStepOutcome outcome = FindStep(d, from, base, to, fit, Machine);
      if (outcome == TStepOutcome::Unbounded) {
        end.Reason = TInversionEnd::TReason::Unbounded;
        break;
      }
      if (outcome == TStepOutcome::NoLowerMisfit) {
        end.Reason = TInversionEnd::TReason::NoLowerMisfit;
        break;
      }
      const bool gained = outcome == TStepOutcome::Kept && base.Total - fit.Total > SmallestGain * base.Total;
      if (outcome == TStepOutcome::Kept) {
        SetChartValues(to);
        if (Hooks.RedrawModel) Hooks.RedrawModel();
        best = fit;
        bestData = SaveCalculated();
      }
      if (!gained) {
        end.Reason = TInversionEnd::TReason::NoLongerFalls;
        break;
      }
    } while (Iteration < IterationCount);
    // The calculated data of the result are those of its own mesh, as a forward run of
    // it computes them.
    if (!bestData.empty() && mesh.Follow(SolverValues())) {
      const TSwitchedOff step(OnProgressStep);
      const TSwitchedOff ended(OnProgressEnd);
      ComputeResponses(0, Machine);
      const auto [rho, eta] = Misfit();
      best.Rho = rho;
      best.Eta = eta;
      bestData = SaveCalculated();
    }
  };
  const bool ran = detail::RunWithinMemory(Machine, [&] {
    try {
      iterate();
    } catch (...) {
      // The calculated data go back to those of the model the chart holds.
      if (!bestData.empty()) RestoreCalculated(bestData);
      throw;
    }
  });
  if (!ran) return false;
  // The calculated data are those of the model the run ends with.
  if (!bestData.empty()) RestoreCalculated(bestData);
  if (Hooks.PlotData) Hooks.PlotData(0);
  showFit(best);
  end.Iteration = Iteration;
  end.Fit = FitReport(best.Rho, best.Eta);
  if (ParamCount > 0) end.AtLimits = ValuesAtLimits(SolverValues());
  if (Hooks.InversionEnded) Hooks.InversionEnded(end);
  if (OnProgressEnd) OnProgressEnd();
  return true;
}

}  // namespace DC2dBEM

// Uniform cubic B-splines and the smoothing function built on them.
#include "chart/extras/PlotSpline.h"

#include <algorithm>
#include <cmath>

#include "chart/engine/Chart.h"

// ============================================================================
// TBSpline
// ============================================================================

void TBSpline::Reset() {
  FVertexList.clear();
  FPointList.clear();
  FKnuckleList.clear();
  FNoPoints = 0;
  FNoVertices = 0;
  FBuild = false;
  FInterpolated = false;
  FFragments = 100;
}

// Runs after a change to the points, the knuckle flags or the interpolation switch. With FBuild
// false, the next NumVertices or Value call rebuilds the vertices, so a run of edits costs a
// single rebuild.
void TBSpline::Invalidate() {
  FBuild = false;
  FVertexList.clear();
  FNoVertices = 0;
}

void TBSpline::CheckIndex(int32_t Index) const {
  if (Index < 1 || Index > FNoPoints)
    throw ChartException("Spline point " + std::to_string(Index) + " out of range 1.." + std::to_string(FNoPoints));
}

void TBSpline::AddPoint(double X, double Y) {
  // Slot 0 is unused, so the capacity holds points 1..size-1.
  if (FNoPoints + 1 >= static_cast<int32_t>(FPointList.size())) {
    // The first point makes 25 slots, room for points 1 to 24; point 25 takes the list to 50.
    FPointList.resize(FPointList.size() + 25);
    // The flags share the points' numbering, so both lists must keep the same size.
    FKnuckleList.resize(FPointList.size(), false);
  }
  ++FNoPoints;
  FPointList[static_cast<size_t>(FNoPoints)] = {X, Y};
  FKnuckleList[static_cast<size_t>(FNoPoints)] = false;
  Invalidate();
}

TBSplinePoint TBSpline::GetPoint(int32_t Index) const {
  CheckIndex(Index);
  return FPointList[static_cast<size_t>(Index)];
}

void TBSpline::SetPoint(int32_t Index, TBSplinePoint Value) {
  CheckIndex(Index);
  FPointList[static_cast<size_t>(Index)] = Value;
  Invalidate();
}

void TBSpline::SetKnuckle(int32_t Index, bool Value) {
  CheckIndex(Index);
  FKnuckleList[static_cast<size_t>(Index)] = Value;
  Invalidate();
}

bool TBSpline::IsKnuckle(int32_t Index) const {
  // The ends are answered before the index check, so asking for point 1 of an empty spline gives
  // false instead of an exception. A flag set on the last point is kept and starts to count once
  // another point follows it.
  if (Index == 1 || Index == FNoPoints) return false;
  CheckIndex(Index);
  return FKnuckleList[static_cast<size_t>(Index)];
}

void TBSpline::SetInterpolated(bool Value) {
  if (FInterpolated == Value) return;
  FInterpolated = Value;
  Invalidate();
}

void TBSpline::SetFragments(int32_t Value) {
  // The vertices do not depend on the piece count, so nothing is invalidated here.
  if (FFragments != Value) FFragments = std::min(Value, MaxFragments);
}

int32_t TBSpline::NumVertices() {
  if (!FBuild) BuildVertices();
  return FNoVertices;
}

// A knuckle goes into the vertex list three times, which pulls the curve onto the point and makes
// a corner there. Four points with point 2 a knuckle give n = 1 + 3 + 1 + 1 = 6, in a list of 8
// with the phantom slots 0 and 7.
void TBSpline::BuildVertices() {
  if (FNoPoints < 2) {
    FBuild = true;
    return;
  }
  int32_t n = 0;
  for (int32_t i = 1; i <= FNoPoints; ++i) n += IsKnuckle(i) ? 3 : 1;
  FNoVertices = n;
  FVertexList.assign(static_cast<size_t>(n) + 2, TBSplinePoint{});
  size_t v = 1;
  for (int32_t i = 1; i <= FNoPoints; ++i) {
    const int repeat = IsKnuckle(i) ? 3 : 1;
    for (int k = 0; k < repeat; ++k) FVertexList[v++] = FPointList[static_cast<size_t>(i)];
  }
  // Has to come before the phantom vertices, which are worked out from the final ones.
  if (FInterpolated) Interpolate();
  FBuild = true;
  // Each phantom mirrors the second vertex through the end vertex. At the first vertex the curve
  // is V0/6 + 2*V1/3 + V2/6, which with V0 = 2*V1 - V2 is exactly V1, so the curve starts and ends
  // on the end points.
  FVertexList[0] = {2 * FVertexList[1].x - FVertexList[2].x, 2 * FVertexList[1].y - FVertexList[2].y};
  const size_t last = static_cast<size_t>(n);
  FVertexList[last + 1] = {2 * FVertexList[last].x - FVertexList[last - 1].x,
                           2 * FVertexList[last].y - FVertexList[last - 1].y};
}

// Solves M * V' = V for the vertices that make the curve pass through the
// points: rows 1/6, 2/3, 1/6 inside, identity rows at the ends and around a
// triple (knuckle) vertex. The matrix is tridiagonal and diagonally dominant,
// so elimination needs no pivoting.
void TBSpline::Interpolate() {
  const int32_t n = FNoVertices;
  std::vector<double> lower(static_cast<size_t>(n) + 1, 1.0 / 6), diag(static_cast<size_t>(n) + 1, 2.0 / 3),
      upper(static_cast<size_t>(n) + 1, 1.0 / 6);
  auto identity = [&](int32_t Row) {
    lower[static_cast<size_t>(Row)] = 0;
    diag[static_cast<size_t>(Row)] = 1;
    upper[static_cast<size_t>(Row)] = 0;
  };
  identity(1);
  identity(n);
  auto same = [](const TBSplinePoint& a, const TBSplinePoint& b) {
    return std::fabs(a.x - b.x) < 1e-5 && std::fabs(a.y - b.y) < 1e-5;
  };
  // i is the middle of a possible triple. The ends are never knuckles, so the earliest middle is 3
  // and the last is n - 2. The test compares positions, not flags: three successive points closer
  // than 1e-5 are held fixed as well.
  for (int32_t i = 3; i < n - 1;) {
    const auto& v = FVertexList;
    if (same(v[static_cast<size_t>(i)], v[static_cast<size_t>(i - 1)]) &&
        same(v[static_cast<size_t>(i)], v[static_cast<size_t>(i + 1)])) {
      identity(i - 1);
      identity(i);
      identity(i + 1);
      i += 2;
    } else {
      ++i;
    }
  }
  // A copy of the right-hand side, because the back substitution overwrites FVertexList while it
  // still needs the original values.
  std::vector<TBSplinePoint> rhs(FVertexList.begin(), FVertexList.begin() + n + 1);
  for (int32_t i = 2; i <= n; ++i) {
    const auto k = static_cast<size_t>(i);
    const double f = lower[k] / diag[k - 1];
    diag[k] -= f * upper[k - 1];
    rhs[k].x -= f * rhs[k - 1].x;
    rhs[k].y -= f * rhs[k - 1].y;
  }
  // Goes from the last row up, since each vertex needs the solved one after it.
  for (int32_t i = n; i >= 1; --i) {
    const auto k = static_cast<size_t>(i);
    double x = rhs[k].x, y = rhs[k].y;
    if (i < n) {
      x -= upper[k] * FVertexList[k + 1].x;
      y -= upper[k] * FVertexList[k + 1].y;
    }
    FVertexList[k] = {x / diag[k], y / diag[k]};
  }
}

TBSplinePoint TBSpline::Value(double T) {
  if (FNoPoints < 2) return {};
  if (!FBuild) BuildVertices();
  // Maps T to a vertex position p from 1 to FNoVertices. Only vertices nearer than 2 to p carry
  // weight, so at most four are visited. With 6 vertices and T = 0.5, p is 3.5 and vertices 2 to 5
  // weigh about 0.021, 0.479, 0.479 and 0.021, which add up to 1.
  const double p = (FNoVertices - 1) * T + 1;
  const auto c = static_cast<int32_t>(std::max(0.0, std::trunc(p - 1)));
  TBSplinePoint r;
  for (int32_t i = std::min(c, FNoVertices + 1); i <= c + 3 && i <= FNoVertices + 1; ++i) {
    const double d = std::fabs(i - p);
    double w;
    if (d < 1)
      w = 2.0 / 3 - d * d + d * d * d / 2;
    else if (d < 2)
      w = (2 - d) * (2 - d) * (2 - d) / 6;
    else
      continue;
    r.x += w * FVertexList[static_cast<size_t>(i)].x;
    r.y += w * FVertexList[static_cast<size_t>(i)].y;
  }
  return r;
}

// ============================================================================
// TSmoothingFunction
// ============================================================================

KV_CLASS_IMPL(TSmoothingFunction, TPlotFunction) {
  using F = TSmoothingFunction;
  c.Property("Factor", &F::GetFactor, &F::SetFactor).Default(4);
  c.Property("Interpolate", &F::GetInterpolate, &F::SetInterpolate).Default(true);
  c.Editor("TSmoothFuncEditor");
}

TSmoothingFunction::TSmoothingFunction(TComponent* Owner) : TPlotFunction(Owner) {
  AllowsPeriod = false;
  OneSourceOnly = true;
  InternalSetPeriod(1);
}

void TSmoothingFunction::Assign(const TPersistent* Source) {
  if (const auto* f = dynamic_cast<const TSmoothingFunction*>(Source)) {
    // Copied straight into the fields, because each setter would start a recalculation.
    FFactor = f->FFactor;
    FInterpolate = f->FInterpolate;
  }
  TPlotFunction::Assign(Source);
}

void TSmoothingFunction::SetFactor(int32_t Value) {
  if (FFactor == Value) return;
  // A factor of at least 1 keeps the piece count in AddPoints above zero, where it is a divisor.
  FFactor = std::max(1, Value);
  Recalculate();
}

void TSmoothingFunction::SetInterpolate(bool Value) {
  if (FInterpolate == Value) return;
  FInterpolate = Value;
  Recalculate();
}

void TSmoothingFunction::AddPoints(TChartSeries* Source) {
  TChartSeries* parent = ParentSeries();
  if (Updating() || !Source || !parent) return;
  // The old result goes first, so a source without points leaves the parent empty.
  if (parent->Count() > 0) parent->Clear();
  const bool yMandatory = parent->GetYMandatory();
  if (!parent->HasZValues) {
    const bool sameOrientation = yMandatory == Source->GetYMandatory();
    // When both series have the same mandatory axis the curve is ordered along the other one;
    // otherwise the parent is ordered by its mandatory values.
    parent->NotMandatoryList()->SetOrder(sameOrientation ? loAscending : loNone);
    parent->MandatoryList()->SetOrder(sameOrientation ? loNone : loAscending);
    parent->LimitToVisiblePoints = sameOrientation;
  }
  const int32_t n = Source->Count();
  if (n == 0) return;
  TChartValueList* values = ValueList(Source);
  TChartValueList* xs = Source->NotMandatoryList();
  // One point has no curve: it is its own smoothing.
  if (n == 1) {
    const double x = xs->GetValue(0), v = values->GetValue(0);
    parent->AppendPoint(yMandatory ? x : v, yMandatory ? v : x);
    return;
  }
  TBSpline spline;
  for (int32_t i = 0; i < n; ++i) {
    const double x = xs->GetValue(i), v = values->GetValue(i);
    if (yMandatory)
      spline.AddPoint(x, v);
    else
      spline.AddPoint(v, x);
  }
  spline.SetInterpolated(FInterpolate);
  // Multiplied in 64 bits, as a long source times a large factor can exceed 32. Ten points at
  // factor 4 give 40 pieces; 200 points would give 800 and are held to 600.
  const int64_t fragments = std::min<int64_t>(static_cast<int64_t>(n) * FFactor, TBSpline::MaxFragments);
  spline.SetFragments(static_cast<int32_t>(fragments));
  const int32_t pieces = spline.GetFragments();
  // One more point than pieces, so that both T = 0 and T = 1 are included.
  for (int32_t k = 0; k <= pieces; ++k) {
    // The spline was built in the parent's own (X, Y) frame.
    const TBSplinePoint p = spline.Value(static_cast<double>(k) / pieces);
    parent->AppendPoint(p.x, p.y);
  }
}

// ============================================================================
// Registration
// ============================================================================

namespace PlotSpline {

namespace {
const std::string kSmoothing = "Smoothing", kExtended = "Extended";
}  // namespace

void Initialize() { Chart::AddFunctionType(TSmoothingFunction::StaticClass(), &kSmoothing, &kExtended, 1); }

void Finalize() { Chart::RemoveFunctionTypes({TSmoothingFunction::StaticClass()}); }

}  // namespace PlotSpline

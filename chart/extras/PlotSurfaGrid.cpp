// The 3-D grid series base: grid index, generated values and cell corners.
#include "chart/extras/PlotSurfaGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/engine/Chart.h"
#include "chart/engine/PlotCanvas.h"
#include "chart/engine/PlotEngine.h"
#include "chart/engine/PlotEngine_Marks.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Graphics.h"

namespace {

// Nearest integer, ties to the even one (the default rounding mode).
double RoundEven(double V) { return std::nearbyint(V); }

// Keeps the value lists' growth step for the duration of a generation.
class GrowStepScope {
public:
  // The growth step is a global, so the scope sets it to the expected number of points and the
  // destructor puts the old value back, also when the generation throws. The count is held to 1 up
  // to the 32-bit maximum: 50000 x 50000 points would not fit.
  explicit GrowStepScope(int64_t Points) : FOld(PlotEngine::PlotValuesGrowStep) {
    PlotEngine::PlotValuesGrowStep =
        static_cast<int32_t>(std::clamp<int64_t>(Points, 1, std::numeric_limits<int32_t>::max()));
  }
  ~GrowStepScope() { PlotEngine::PlotValuesGrowStep = FOld; }
  GrowStepScope(const GrowStepScope&) = delete;
  GrowStepScope& operator=(const GrowStepScope&) = delete;

private:
  int32_t FOld;
};

// Appends V to a list of distinct values unless it holds V already or is full.
void AddDistinct(double* List, int32_t& Count, double V) {
  // Exact comparison is enough, since PositionOf later looks up the very same doubles. Once the
  // list is full, new values are dropped and their points get no grid position.
  for (int32_t i = 0; i < Count; ++i)
    if (List[i] == V) return;
  if (Count < TCustom3DGridSeries::MaxIrregularValues) List[Count++] = V;
}

// Sorts a distinct-value list ascending by selection.
void SortRest(double* List, int32_t Count) {
  // Works in place and allocates nothing, in keeping with the fixed lists of FillIrregular.
  for (int32_t i = 0; i < Count - 1; ++i) {
    int32_t m = i;
    for (int32_t j = i + 1; j < Count; ++j)
      if (List[j] < List[m]) m = j;
    std::swap(List[i], List[m]);
  }
}

// Gives a position from 0, or -1 for a value not in the list. NaN equals nothing and infinities
// are not collected, so both give -1.
int32_t PositionOf(const double* List, int32_t Count, double V) {
  for (int32_t i = 0; i < Count; ++i)
    if (List[i] == V) return i;
  return -1;
}

}  // namespace

KV_CLASS_IMPL(TCustom3DGridSeries, TCustom3DPaletteSeries) {
  c.Property("NumXValues", &TCustom3DGridSeries::GetNumXValues, &TCustom3DGridSeries::SetNumXValues).Default(10);
  c.Property("NumZValues", &TCustom3DGridSeries::GetNumZValues, &TCustom3DGridSeries::SetNumZValues).Default(10);
}

TCustom3DGridSeries::TCustom3DGridSeries(TComponent* Owner) : TCustom3DPaletteSeries(Owner) {
  FNumXValues = 10;
  FNumZValues = 10;
  // Needs the two sizes set above, because Clear builds the grid index from them: here 11 x 11
  // entries without a point.
  TCustom3DGridSeries::Clear();
}

void TCustom3DGridSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const TCustom3DGridSeries*>(Source)) {
    // The fields are set directly; SetNumXValues and SetNumZValues would clear the points and
    // generate new ones.
    FNumXValues = s->FNumXValues;
    FNumZValues = s->FNumZValues;
    FIrregularGrid = s->FIrregularGrid;
  }
  TCustom3DPaletteSeries::Assign(Source);
}

void TCustom3DGridSeries::PrepareDraw() {
  TCustom3DPaletteSeries::PrepareDraw();
  // The points may have changed since the last draw, and the cell lookups of the drawing code read
  // only the index, so it is rebuilt here.
  if (Count() > 0) FillGridIndex(0);
}

void TCustom3DGridSeries::AddValues(TChartSeries* Source) {
  if (const auto* s = dynamic_cast<const TCustom3DGridSeries*>(Source)) {
    FNumXValues = s->FNumXValues;
    FNumZValues = s->FNumZValues;
  }
  TCustom3DPaletteSeries::AddValues(Source);
  // Also replaces the two sizes copied above with those found from the points themselves.
  FillGridIndex(0);
  Repaint();
}

void TCustom3DGridSeries::Clear() {
  TCustom3DPaletteSeries::Clear();
  // The grid index holds positions in the value lists, and sorting by X would move points away
  // from the positions recorded for them.
  XValues()->SetOrder(loNone);
  // Without a fresh table the old entries would go on naming points that are gone.
  InitGridIndex(FNumXValues, FNumZValues);
}

// Replaces the points with an N x N sample grid and returns the index of the last one: N = 10
// stores 100 points and returns 99. SampleMode is switched on so that CanCreateValues agrees, and
// is put back even when the generation throws.
int32_t TCustom3DGridSeries::AddSampleValues(int32_t N, bool /*OnlyMandatory*/) {
  if (N <= 0) return Count() - 1;
  const bool old = SampleMode;
  SampleMode = true;
  try {
    CreateValues(N, N);
  } catch (...) {
    SampleMode = old;
    throw;
  }
  SampleMode = old;
  return Count() - 1;
}

bool TCustom3DGridSeries::AcceptsDataSource(TComponent* Component) const {
  return dynamic_cast<TCustom3DGridSeries*>(Component) != nullptr &&
         TCustom3DPaletteSeries::AcceptsDataSource(Component);
}

bool TCustom3DGridSeries::CanCreateValues() const {
  return static_cast<bool>(OnGetYValue) || UsesSampleValues() || SampleMode;
}

// Regenerates the whole grid, or leaves the points alone when there is nothing to generate them
// from. The sizes are set before Clear, which builds the index from them, and before CalcYValue,
// which scales by them.
void TCustom3DGridSeries::CreateValues(int32_t NumX, int32_t NumZ) {
  if (!CanCreateValues()) return;
  FNumXValues = NumX;
  FNumZValues = NumZ;
  {
    GrowStepScope step(static_cast<int64_t>(std::max(NumX, 0)) * std::max(NumZ, 0));
    Clear();
    BeginUpdate();
    try {
      // Points are stored row by row: a 3 x 2 grid holds (1,1), (2,1), (3,1) and then (1,2),
      // (2,2), (3,2) as its (X, Z) pairs.
      for (int32_t z = 1; z <= NumZ; ++z)
        for (int32_t x = 1; x <= NumX; ++x) AddPointXYZ(x, CalcYValue(x, z), z);
    } catch (...) {
      // Keeps BeginUpdate and EndUpdate paired when the OnGetYValue handler throws.
      EndUpdate();
      throw;
    }
    EndUpdate();
  }
  // Comes last, when the values are all in and the growth step is back to normal.
  BuildPalette(GetPaletteSteps());
}

double TCustom3DGridSeries::CalcYValue(int32_t X, int32_t Z) {
  // A handler takes precedence over the sample formula.
  if (OnGetYValue) return OnGetYValue(this, X, Z);
  if (!UsesSampleValues() && !SampleMode) return 0;
  // Dividing by a share of the grid size gives the same surface at any resolution: X / (0.2 *
  // size) ends at 5 radians for the last column, whether there are 10 columns or 100.
  const double a = std::cos(X / (0.2 * FNumXValues));
  const double b = std::cos(Z / (0.2 * FNumZValues));
  return 0.5 * a * a + b * b - std::cos(Z / (0.5 * FNumZValues));
}

void TCustom3DGridSeries::SetIrregularGrid(bool Value) { SetBooleanField(FIrregularGrid, Value); }

void TCustom3DGridSeries::SetNumXValues(int32_t Value) {
  if (Value == FNumXValues) return;
  FNumXValues = Value;
  // CreateValues returns early when it has no source of values, so this call is what drops the
  // points of the old size. Changing the size therefore loses points that were added by hand.
  Clear();
  CreateValues(FNumXValues, FNumZValues);
}

void TCustom3DGridSeries::SetNumZValues(int32_t Value) {
  if (Value == FNumZValues) return;
  FNumZValues = Value;
  // Needed for the same reason as in SetNumXValues.
  Clear();
  CreateValues(FNumXValues, FNumZValues);
}

void TCustom3DGridSeries::InitGridIndex(int32_t NumX, int32_t NumZ) {
  // Builds a table addressed as GridIndex[column][row], counted from 1, where -1 means no point.
  // Row 0 and column 0 stay at -1, so a 10 x 10 grid takes 11 x 11 entries. The size test below
  // multiplies in double, where a huge grid cannot overflow.
  NumX = std::max(NumX, 0);
  NumZ = std::max(NumZ, 0);
  // A size beyond the bound (a stored grid size, say) gets a table of no
  // positions; the next fill sizes it from the points.
  if ((NumX + 1.0) * (NumZ + 1.0) > MaxGridEntries) NumX = NumZ = 0;
  GridIndex.assign(static_cast<size_t>(NumX) + 1, std::vector<int32_t>(static_cast<size_t>(NumZ) + 1, -1));
}

// Both fills make the table anew, so points before StartIndex get no position; PrepareDraw and
// AddValues pass 0 to index them all.
void TCustom3DGridSeries::FillGridIndex(int32_t StartIndex) {
  if (FIrregularGrid)
    FillIrregular(StartIndex);
  else
    FillRegular(StartIndex);
  // Reading the sizes back from the table keeps them in step with it, including a table that was
  // cut down to nothing, which gives 0 x 0.
  FNumXValues = static_cast<int32_t>(GridIndex.size()) - 1;
  FNumZValues = GridIndex.empty() ? 0 : static_cast<int32_t>(GridIndex[0].size()) - 1;
}

void TCustom3DGridSeries::FillRegular(int32_t StartIndex) {
  TChartValueList* xs = XValues();
  TChartValueList* zs = ZValues();
  const int32_t n = Count();
  bool finite = true;
  for (int32_t i = 0; i < n && finite; ++i) finite = std::isfinite(xs->GetValue(i)) && std::isfinite(zs->GetValue(i));
  // An empty series gets a range of 0 to -1, which makes the size below 0.
  const double minX = n > 0 ? RoundEven(xs->MinValue()) : 0, maxX = n > 0 ? RoundEven(xs->MaxValue()) : -1;
  const double minZ = n > 0 ? RoundEven(zs->MinValue()) : 0, maxZ = n > 0 ? RoundEven(zs->MaxValue()) : -1;
  // One column for each whole number in the range: X values from 3 to 7 give 5 columns, including
  // those in between that hold no point.
  const double numX = maxX - minX + 1, numZ = maxZ - minZ + 1;
  // A spread that would ask for a huge table (dates, far-apart values) or a
  // value that is not finite indexes nothing rather than exhaust memory.
  if (!finite || (numX + 1) * (numZ + 1) > MaxGridEntries) {
    InitGridIndex(0, 0);
    return;
  }
  InitGridIndex(static_cast<int32_t>(numX), static_cast<int32_t>(numZ));
  for (int32_t i = std::max(StartIndex, 0); i < n; ++i) {
    // The smallest value lands in column 1 whatever its sign: with a minimum of -2, X = 0 goes to
    // column 0 + 2 + 1 = 3. Fractions are rounded, so 2.5 shares the column of 2.
    const auto x = static_cast<size_t>(RoundEven(xs->GetValue(i)) - minX + 1);
    const auto z = static_cast<size_t>(RoundEven(zs->GetValue(i)) - minZ + 1);
    // When several points fall into one cell, the last one takes it.
    GridIndex[x][z] = i;
  }
}

void TCustom3DGridSeries::FillIrregular(int32_t StartIndex) {
  // Fixed storage: the fill allocates nothing but the grid index.
  static thread_local double xList[MaxIrregularValues], zList[MaxIrregularValues];
  TChartValueList* xs = XValues();
  TChartValueList* zs = ZValues();
  const int32_t n = Count();
  const int32_t first = std::max(StartIndex, 0);
  int32_t nx = 0, nz = 0;
  // The minimum goes in first, so it has a place even if the list fills up or its point lies
  // before StartIndex.
  if (n > 0) {
    // Values that are not finite take no grid position.
    if (std::isfinite(xs->MinValue())) xList[nx++] = xs->MinValue();
    if (std::isfinite(zs->MinValue())) zList[nz++] = zs->MinValue();
  }
  for (int32_t i = first; i < n; ++i) {
    const double x = xs->GetValue(i), z = zs->GetValue(i);
    if (std::isfinite(x)) AddDistinct(xList, nx, x);
    if (std::isfinite(z)) AddDistinct(zList, nz, z);
  }
  // Columns and rows must ascend in value, because the cell drawing takes the next position as the
  // neighbour. X values 5, 1 and 2.5 become columns 3, 1 and 2.
  SortRest(xList, nx);
  SortRest(zList, nz);
  InitGridIndex(nx, nz);
  for (int32_t i = first; i < n; ++i) {
    const int32_t p = PositionOf(xList, nx, xs->GetValue(i));
    const int32_t q = PositionOf(zList, nz, zs->GetValue(i));
    // List positions count from 0 and the table from 1. A point with a value that is missing from
    // either list is left out.
    if (p >= 0 && q >= 0) GridIndex[static_cast<size_t>(p) + 1][static_cast<size_t>(q) + 1] = i;
  }
}

int32_t TCustom3DGridSeries::GridPoint(int32_t X, int32_t Z) const {
  // Positions outside the table answer -1 like empty ones, so callers can ask for a neighbour
  // beyond the last row or column without a check of their own.
  if (X < 0 || Z < 0 || static_cast<size_t>(X) >= GridIndex.size()) return -1;
  const std::vector<int32_t>& column = GridIndex[static_cast<size_t>(X)];
  return static_cast<size_t>(Z) < column.size() ? column[static_cast<size_t>(Z)] : -1;
}

// Goes round the cell: the point itself, its X neighbour, the opposite corner, its Z neighbour. It
// stops at the first missing one, and the later corner fields then still hold the previous cell's
// values, so they may be used only after a true result.
bool TCustom3DGridSeries::GetCellCorners(int32_t X, int32_t Z) {
  Corner0 = GridPoint(X, Z);
  if (Corner0 == -1) return false;
  Corner1 = GridPoint(X + XStep, Z);
  if (Corner1 == -1) return false;
  Corner2 = GridPoint(X + XStep, Z + ZStep);
  if (Corner2 == -1) return false;
  Corner3 = GridPoint(X, Z + ZStep);
  return Corner3 != -1;
}

// ============================================================================
// TColorGridSeries
// ============================================================================

KV_CLASS_IMPL(TColorGridSeries, TCustom3DGridSeries) {
  c.Editor("TColorGridEditor");
  c.Property("Brush", &TColorGridSeries::Brush);
  c.Property("CenteredPoints", &TColorGridSeries::GetCenteredPoints, &TColorGridSeries::SetCenteredPoints)
      .Default(false);
  c.Property("Frame", &TColorGridSeries::Frame);
  c.Property("IrregularGrid", &TColorGridSeries::GetIrregularGrid, &TColorGridSeries::SetIrregularGrid)
      .Default(false);
  c.Property("Pen", &TColorGridSeries::Pen);
  c.Property("SmoothBitmap", &TColorGridSeries::GetSmoothBitmap, &TColorGridSeries::SetSmoothBitmap).Default(false);
  c.Property("XGridEvery", &TColorGridSeries::GetXGridEvery, &TColorGridSeries::SetXGridEvery).Default(1);
  c.Property("ZGridEvery", &TColorGridSeries::GetZGridEvery, &TColorGridSeries::SetZGridEvery).Default(1);
}

TColorGridSeries::TColorGridSeries(TComponent* Owner) : TCustom3DGridSeries(Owner) {
  FBitmap = std::make_unique<TBitmap>();
  FBitmap->SetPixelFormat(pf24bit);
  FBitmap->SetTransparentMode(tmFixed);
  // White is the see-through colour of the picture; FillBitmap relies on this for cells that show
  // nothing.
  FBitmap->SetTransparentColor(clWhite);
  FBitmap->SetTransparent(true);
  FFrame = std::make_unique<TChartHiddenPen>([this](TObject* Sender) { RepaintOnChange(Sender); });
}

TColorGridSeries::~TColorGridSeries() = default;

void TColorGridSeries::Init() {
  TCustom3DGridSeries::Init();
  // PaintMark centres the mark on its cell, which leaves no distance for an arrow to cover.
  if (auto* marks = dynamic_cast<TSeriesMarks*>(Marks())) marks->SetArrowLength(0);
}

void TColorGridSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const TColorGridSeries*>(Source)) {
    FCenteredPoints = s->FCenteredPoints;
    FSmoothBitmap = s->FSmoothBitmap;
    // The pen's contents are copied, so each series keeps its own pen and its own repaint
    // callback. The bitmap is left out because drawing a regular grid makes it anew.
    FFrame->Assign(s->FFrame.get());
  }
  TCustom3DGridSeries::Assign(Source);
}

// The far edge of the cell at V. For V = 4 that is 4.5 when cells are centred on their points and
// 5 on a regular grid. An irregular cell reaches to its neighbour, so the last position is itself
// the edge.
double TColorGridSeries::CellEnd(double V) const {
  if (FCenteredPoints) return V + 0.5;
  return GetIrregularGrid() ? V : V + 1;
}

double TColorGridSeries::LargestX() { return Count() > 0 ? CellEnd(XValues()->MaxValue()) : 0; }
double TColorGridSeries::SmallestX() { return Count() > 0 ? CellStart(XValues()->MinValue()) : 0; }
// The cells are laid out over X and Z with Z on the vertical axis, so the vertical limits come
// from the Z list.
double TColorGridSeries::LargestY() { return ZValues()->MaxValue(); }
double TColorGridSeries::SmallestY() { return ZValues()->MinValue(); }
double TColorGridSeries::LargestZ() { return Count() > 0 ? CellEnd(ZValues()->MaxValue()) : 0; }
double TColorGridSeries::SmallestZ() { return Count() > 0 ? CellStart(ZValues()->MinValue()) : 0; }

TChartValueList* TColorGridSeries::ValueListForAxis(const TChartAxis* Axis) const {
  // The vertical axis has to be given Z, the list the rows are placed by; other axes keep the
  // inherited choice.
  if (Axis && Axis == GetVertAxisRef()) return ZValues();
  return TCustom3DGridSeries::ValueListForAxis(Axis);
}

// ---- gallery ----

void TColorGridSeries::ListGalleryVariants(const std::function<void(const std::string&)>& Callback) const {
  TCustom3DGridSeries::ListGalleryVariants(Callback);
  Callback("No Grid");
}

void TColorGridSeries::ApplyGalleryVariant(TChartSeries* Series, int32_t Index) {
  // The number must match the place of "No Grid" in the list above, which follows the inherited
  // names; another inherited variant would shift it.
  if (Index == 2) {
    Series->Pen()->SetVisible(false);
    return;
  }
  TCustom3DGridSeries::ApplyGalleryVariant(Series, Index);
}

void TColorGridSeries::PrepareForGallery(bool Enabled) {
  TCustom3DGridSeries::PrepareForGallery(Enabled);
  // Has to be set first, or CreateValues could return without making the 8 x 4 sample grid. Unlike
  // in AddSampleValues, the flag stays on.
  SampleMode = true;
  CreateValues(8, 4);
}

void TColorGridSeries::ChangeView3D(bool Is3D) {
  TCustom3DGridSeries::ChangeView3D(Is3D);
  auto* panel = dynamic_cast<TCustomAxisPanel*>(FParentChart);
  if (!panel) return;
  panel->SetView3D(Is3D);
  // Set for both views, so that cells reaching past the axes are cut off.
  panel->SetClipPoints(true);
}

// ---- drawing ----

bool TColorGridSeries::RowZ(int32_t Row, double& Z) const {
  // Looks along the row for the first column that has a point and takes its Z. Z is left untouched
  // when the row is outside the table or empty. The table has at least its column 0, so front() is
  // valid.
  if (Row < 1 || static_cast<size_t>(Row) >= GridIndex.front().size()) return false;
  for (size_t x = 1; x < GridIndex.size(); ++x)
    if (const int32_t p = GridIndex[x][static_cast<size_t>(Row)]; p >= 0) {
      Z = GetZValue(p);
      return true;
    }
  return false;
}

bool TColorGridSeries::ColumnX(int32_t Column, double& X) const {
  if (Column < 1 || static_cast<size_t>(Column) >= GridIndex.size()) return false;
  // Slot 0 is visited too but holds -1, so it never supplies the value.
  for (const int32_t p : GridIndex[static_cast<size_t>(Column)])
    if (p >= 0) {
      X = XValues()->GetValue(p);
      return true;
    }
  return false;
}

// Turns the ends of both axes into column and row numbers. Top and Bottom are rows with the
// smaller number first, not screen positions. The result may lie outside the grid, and DrawPoints
// cuts it to size.
void TColorGridSeries::VisibleRange(int32_t& Left, int32_t& Right, int32_t& Top, int32_t& Bottom) {
  const TChartAxis& h = *GetHorizAxisRef();
  const TChartAxis& v = *GetVertAxisRef();
  // Worked out in 64 bits and brought into the coordinate range at the end: axis
  // ends and grid origins of a damaged chart may lie anywhere (or be no number).
  auto whole = [](double V) -> int64_t {
    // Converting a double outside the integer's range is undefined, so the value is limited before
    // the cast.
    return std::isnan(V) ? 0 : static_cast<int64_t>(std::clamp(std::trunc(V), -1e15, 1e15));
  };
  // The position is truncated, so the end with the larger value gets one more to take in a cell
  // that is only partly visible. On an inverted axis that is the start pixel.
  int64_t L = whole(h.CalcPosPoint(h.StartPixel)), R = whole(h.CalcPosPoint(h.EndPixel));
  (h.GetInverted() ? L : R) += 1;
  int64_t T = whole(v.CalcPosPoint(v.StartPixel)), B = whole(v.CalcPosPoint(v.EndPixel));
  (v.GetInverted() ? B : T) += 1;
  if (L > R) std::swap(L, R);
  if (T > B) std::swap(T, B);
  const int64_t sx = whole(std::nearbyint(SmallestX())), sz = whole(std::nearbyint(SmallestZ()));
  auto fit = [](int64_t V) {
    // Half the 32-bit range leaves room for the later size calculation: with Left raised to at
    // least 1, Right - Left + 1 is at worst -2^30 - 2^30 + 1, which still fits.
    constexpr int64_t Limit = int64_t(1) << 30;
    return static_cast<int32_t>(std::clamp<int64_t>(V, -Limit, Limit));
  };
  Left = fit(L - sx), Right = fit(R - sx);
  Top = fit(T - sz), Bottom = fit(B - sz);
}

TRect TColorGridSeries::RegularRect(int32_t Left, int32_t Right, int32_t Top, int32_t Bottom) {
  // Grid column k holds X = R(smallest X) + k - 1 (and the same for rows),
  // whatever the sign of the smallest value.
  const double x0 = std::nearbyint(XValues()->MinValue()) - 1, z0 = std::nearbyint(ZValues()->MinValue()) - 1;
  // The limits keep the rectangle inside the data. Left may come out greater than Right, and Top
  // greater than Bottom, depending on the axis direction; DrawPoints reads that to orient the
  // bitmap.
  return TRect(XValueToPixel(std::max(CellStart(x0 + Left), SmallestX())),
               YValueToPixel(std::max(CellStart(z0 + Top), SmallestZ())),
               XValueToPixel(std::min(CellEnd(x0 + Right), LargestX())),
               YValueToPixel(std::min(CellEnd(z0 + Bottom), LargestZ())));
}

TRect TColorGridSeries::IrregularRect() {
  const TChartAxis& h = *GetHorizAxisRef();
  const TChartAxis& v = *GetVertAxisRef();
  const double hx0 = h.CalcPosPoint(h.StartPixel), hx1 = h.CalcPosPoint(h.EndPixel);
  const double vz0 = v.CalcPosPoint(v.StartPixel), vz1 = v.CalcPosPoint(v.EndPixel);
  // The overlap of what the axes show and what the data covers. Taking the smaller and larger axis
  // end first makes this work for inverted axes as well.
  return TRect(XValueToPixel(std::max(std::min(hx0, hx1), SmallestX())),
               YValueToPixel(std::max(std::min(vz0, vz1), SmallestZ())),
               XValueToPixel(std::min(std::max(hx0, hx1), LargestX())),
               YValueToPixel(std::min(std::max(vz0, vz1), LargestZ())));
}

void TColorGridSeries::DrawIrregularCells() {
  TCanvas3D& c = *FParentChart->GetCanvas();
  c.Pen->SetStyle(psClear);
  c.Brush->SetStyle(bsSolid);
  const int32_t nx = GetNumXValues(), nz = GetNumZValues();
  // Stops one short of the last column and row, whose positions only close the cells before them:
  // 5 x 4 positions give at most 12 cells.
  for (int32_t x = 1; x < nx; ++x)
    for (int32_t z = 1; z < nz; ++z) {
      const int32_t p = GridPoint(x, z), right = GridPoint(x + 1, z), up = GridPoint(x, z + 1);
      // A cell reaches to its neighbours' positions; without them it has no extent.
      if (p < 0 || right < 0 || up < 0) continue;
      const TColor colour = ValueColor(p);
      if (colour == clNone) continue;
      c.Brush->SetColor(colour);
      c.RectAtDepth(TRect(XValueToPixel(XValues()->GetValue(p)), YValueToPixel(GetZValue(p)),
                          XValueToPixel(XValues()->GetValue(right)), YValueToPixel(GetZValue(up))),
                    MiddleZ);
    }
}

// Paints the visible cells into a fresh bitmap, one pixel per cell, which DrawBitmap then
// stretches over the plot. Returns false when there is no cell to show.
bool TColorGridSeries::FillBitmap(int32_t Left, int32_t Right, int32_t Top, int32_t Bottom, bool FlipX,
                                  bool FlipY) {
  const int32_t w = std::abs(Right - Left + 1), h = std::abs(Bottom - Top + 1);
  FBitmap = std::make_unique<TBitmap>(std::max(w, 0), std::max(h, 0));
  FBitmap->SetPixelFormat(pf24bit);
  FBitmap->SetTransparentMode(tmFixed);
  FBitmap->SetTransparentColor(clWhite);
  FBitmap->SetTransparent(true);
  if (w < 1 || h < 1) return false;
  const bool clear = Brush()->GetStyle() == bsClear;
  for (int32_t r = 0; r < h; ++r) {
    uint8_t* line = FBitmap->ScanLine(FlipY ? h - 1 - r : r);
    for (int32_t col = 0; col < w; ++col) {
      // White stays wherever nothing is to be seen: cells without a point, cells without a colour
      // of their own, and the whole grid under a clear brush. A cell whose real colour is white is
      // see-through as well.
      TColor colour = clWhite;
      if (!clear) {
        const int32_t p = GridPoint(Left + col, Top + r);
        if (p >= 0) colour = ValueColor(p);
        if (colour == clNone || colour == clDefault) colour = clWhite;
      }
      uint8_t* px = line + 3 * (FlipX ? w - 1 - col : col);
      // A 24-bit bitmap stores blue, green, red, while the colour value has red in its lowest
      // byte, so the order is turned round.
      px[0] = static_cast<uint8_t>((colour >> 16) & 0xFF);
      px[1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
      px[2] = static_cast<uint8_t>(colour & 0xFF);
    }
  }
  return true;
}

void TColorGridSeries::DrawBitmap(const TRect& Rect) {
  TCanvas3D& c = *FParentChart->GetCanvas();
  const TBitmap* picture = FBitmap.get();
  std::unique_ptr<TBitmap> smooth;
  const int32_t w = std::abs(Rect.Right - Rect.Left), h = std::abs(Rect.Bottom - Rect.Top);
  // Smoothing scales the picture to its final size here, so the stretch further down has nothing
  // left to enlarge.
  if (FSmoothBitmap) {
    if (w <= 1 || h <= 1) return;
    smooth = std::make_unique<TBitmap>(w, h);
    smooth->SetPixelFormat(pf24bit);
    // A source only one pixel wide or high goes through the plain stretch instead.
    if (FBitmap->GetWidth() > 1 && FBitmap->GetHeight() > 1) {
      PlotCanvas::SmoothStretch(FBitmap.get(), smooth.get());
    } else {
      smooth->GetCanvas()->StretchDraw(TRect(0, 0, w, h), FBitmap.get());
    }
    smooth->SetTransparentMode(tmFixed);
    smooth->SetTransparentColor(clWhite);
    smooth->SetTransparent(true);
    picture = smooth.get();
  }
  auto* panel = dynamic_cast<TCustomAxisPanel*>(FParentChart);
  if (panel && panel->GetView3D() && !panel->View3DOptions()->GetOrthogonal()) {
    // A plane at the middle depth, one quad per bitmap pixel; the transparent
    // colour lets the background through.
    const int32_t pw = picture->GetWidth(), ph = picture->GetHeight();
    // Screen pixels per bitmap pixel. Each cell's right edge is computed by the same expression as
    // the next one's left edge, so the quads meet without gaps: 3 pixels over a width of 10 have
    // edges at 0, 3, 7 and 10.
    const double kx = double(Rect.Right - Rect.Left) / pw, ky = double(Rect.Bottom - Rect.Top) / ph;
    c.Pen->SetStyle(psClear);
    c.Brush->SetStyle(bsSolid);
    for (int32_t r = 0; r < ph; ++r) {
      const int32_t y0 = Rect.Top + static_cast<int32_t>(std::lround(r * ky));
      const int32_t y1 = Rect.Top + static_cast<int32_t>(std::lround((r + 1) * ky));
      for (int32_t col = 0; col < pw; ++col) {
        const TColor colour = picture->GetPixelColor(col, r) & 0xFFFFFF;
        if (colour == clWhite) continue;
        const int32_t x0 = Rect.Left + static_cast<int32_t>(std::lround(col * kx));
        const int32_t x1 = Rect.Left + static_cast<int32_t>(std::lround((col + 1) * kx));
        c.Brush->SetColor(colour);
        c.QuadAtDepth(TPoint(x0, y0), TPoint(x1, y0), TPoint(x1, y1), TPoint(x0, y1), MiddleZ);
      }
    }
    return;
  }
  // Without perspective the rectangle stays a rectangle on screen, so one stretch is enough.
  c.StretchGraphic(NormalizeRect(c.RectTo2D(Rect, MiddleZ)), picture);
}

void TColorGridSeries::DrawGridLines(const TRect& Rect) {
  TCanvas3D& c = *FParentChart->GetCanvas();
  // In an irregular grid that is not centred, the last position is the outer edge and belongs to
  // the frame, so one line fewer is drawn.
  const int32_t o = GetIrregularGrid() && !FCenteredPoints ? 1 : 0;
  // Moves the lines from the centres of the cells to their edges.
  const double h = FCenteredPoints ? 0.5 : 0;
  // A step below 1 draws a line after every row (or column).
  const int32_t zEvery = std::max(1, FZGridEvery), xEvery = std::max(1, FXGridEvery);
  c.SetBackMode(TRANSPARENT);
  c.UsePen(*Pen());
  double v = 0;
  // Lines start after the first zEvery rows, since the edge of row 1 is the frame's. Ten rows with
  // a step of 3 give lines at rows 4, 7 and 10, or at 4 and 7 when the last position is left out.
  // A row without points gets no line.
  for (int32_t i = 1; i <= (GetNumZValues() - o - 1) / zEvery; ++i)
    if (RowZ(i * zEvery + 1, v)) c.HorizLine3D(Rect.Left, Rect.Right, YValueToPixel(v - h), MiddleZ);
  for (int32_t j = 1; j <= (GetNumXValues() - o - 1) / xEvery; ++j)
    if (ColumnX(j * xEvery + 1, v)) c.VertLine3D(XValueToPixel(v - h), Rect.Top, Rect.Bottom, MiddleZ);
}

void TColorGridSeries::DrawPoints() {
  // The drawing helpers dereference the canvas and both axes without a check, so they are ruled
  // out here.
  if (Count() == 0 || !FParentChart || !FParentChart->GetCanvas() || !GetHorizAxisRef() || !GetVertAxisRef()) return;
  // A grid whose positions could not be indexed shows nothing.
  if (GetNumXValues() < 1 || GetNumZValues() < 1) return;
  TCanvas3D& c = *FParentChart->GetCanvas();
  int32_t left, right, top, bottom;
  VisibleRange(left, right, top, bottom);
  TRect rect;
  if (GetIrregularGrid()) {
    // Irregular cells differ in size and are drawn one by one; a regular grid goes through the
    // bitmap.
    DrawIrregularCells();
    rect = IrregularRect();
  } else {
    // Cuts the visible range to real cells, which are numbered from 1.
    left = std::max(left, 1), top = std::max(top, 1);
    right = std::min(right, GetNumXValues()), bottom = std::min(bottom, GetNumZValues());
    rect = RegularRect(left, right, top, bottom);
    // The bitmap's first row and column go where the rectangle starts.
    const bool flipX = rect.Left > rect.Right, flipY = rect.Top > rect.Bottom;
    // The directions were read from the rectangle before it is normalised, which would lose them.
    // With an upward vertical axis the smallest row lies lowest on screen, so flipY is the usual
    // case.
    if (!FillBitmap(left, right, top, bottom, flipX, flipY)) return;
    DrawBitmap(NormalizeRect(rect));
  }
  const TRect frame = NormalizeRect(rect);
  // Grid lines and frame come after the cells, which would otherwise cover them.
  if (Pen()->GetVisible()) DrawGridLines(frame);
  if (FFrame->GetVisible()) {
    c.SetBackMode(TRANSPARENT);
    c.UsePen(*FFrame);
    // A filled rectangle would hide the cells just drawn.
    c.Brush->SetStyle(bsClear);
    c.RectAtDepth(frame, MiddleZ);
  }
}

void TColorGridSeries::PaintMark(int32_t Index, const std::string& Text, TSeriesMarkPosition& Position) {
  // A regular cell that is not centred runs from its value to its value plus 1, so half a unit
  // reaches the middle. Centred and irregular cells take the mark at the point itself.
  const double d = !GetIrregularGrid() && !FCenteredPoints ? 0.5 : 0;
  const int32_t x = XValueToPixel(XValues()->GetValue(Index) + d), y = YValueToPixel(GetZValue(Index) + d);
  Position.TopLeft = TPoint(x - Position.Width / 2, y - Position.Height / 2);
  Position.ArrowTip = Position.ArrowTail = TPoint(x, y);
  TCustom3DGridSeries::PaintMark(Index, Text, Position);
}

int32_t TColorGridSeries::PointAtPixel(int32_t X, int32_t Y) {
  if (Count() == 0 || !GetHorizAxisRef() || !GetVertAxisRef()) return -1;
  const double x = GetHorizAxisRef()->CalcPosPoint(X), z = GetVertAxisRef()->CalcPosPoint(Y);
  const int32_t nx = GetNumXValues(), nz = GetNumZValues();
  if (!GetIrregularGrid()) {
    const double h = FCenteredPoints ? 0.5 : 0;
    // Distance from the grid's start in cells. With a smallest X of 1, a click at 3.7 gives 2.7
    // and so column 3; with centred cells it gives 3.2 and column 4, the cell around X = 4.
    const double fz = z + h - ZValues()->MinValue(), fx = x + h - XValues()->MinValue();
    // Written as a negated condition so that a NaN position fails it too.
    if (!(fz >= 0 && fx >= 0 && fz < nz && fx < nx)) return -1;
    return GridPoint(static_cast<int32_t>(fx) + 1, static_cast<int32_t>(fz) + 1);
  }
  // Points stored column by column, nz per X value; only stored points are
  // read, so nothing lies beyond the last row and column.
  if (nz < 1) return -1;
  int32_t i = -1, j = -1;
  // Looks for the row in the first column of points, which needs its Z values to ascend.
  for (int32_t k = 0; k + 1 < nz && k + 1 < Count(); ++k)
    if (GetZValue(k) <= z && z < GetZValue(k + 1)) {
      i = k;
      break;
    }
  // Compares the first point of each column with that of the next one, so X must ascend from
  // column to column.
  for (int32_t k = 0; (k + 1) * static_cast<int64_t>(nz) < Count(); ++k)
    if (XValues()->GetValue(k * nz) <= x && x < XValues()->GetValue((k + 1) * nz)) {
      j = k;
      break;
    }
  if (i < 0 || j < 0) return -1;
  // With 4 rows, row 1 of column 2, both counted from 0, is point 1 + 2 * 4 = 9.
  const int64_t r = i + static_cast<int64_t>(j) * nz;
  return r < Count() ? static_cast<int32_t>(r) : -1;
}

namespace {

// The points of a 24-bit picture, column by column: X the column, Y the
// colour, Z the row (from 1), and the colour as the point's colour.
void FillFromPicture(TBitmap& Picture, double* X, double* Y, double* Z, TColor* Colours) {
  const int32_t w = Picture.GetWidth(), h = Picture.GetHeight();
  // The row addresses are fetched once, because the loop below changes row at every step.
  std::vector<const uint8_t*> lines(static_cast<size_t>(h));
  for (int32_t row = 0; row < h; ++row) lines[size_t(row)] = Picture.ScanLine(row);
  size_t k = 0;
  // Columns form the outer loop so that X never decreases, the order AppendPointsInXOrder is named
  // for. The four arrays must have room for w * h entries.
  for (int32_t col = 0; col < w; ++col)
    for (int32_t row = 0; row < h; ++row, ++k) {
      const uint8_t* px = lines[size_t(row)] + 3 * static_cast<size_t>(col);
      const TColor colour = (TColor(px[0]) << 16) | (TColor(px[1]) << 8) | TColor(px[2]);
      X[k] = col + 1;
      Y[k] = colour;
      Z[k] = row + 1;
      Colours[k] = colour;
    }
}

}  // namespace

int64_t TColorGridSeries::MaxPictureCells(int64_t FileBytes) {
  // A PNG file of one-bit pixels deflated at the highest ratio describes the
  // most pixels per byte of any picture a reader takes: 8 per byte, 1032
  // bytes per deflated byte. A metafile describes no pixels; it gives a grid
  // no more cells than a picture file of its size could.
  constexpr int64_t MostPixelsPerByte = int64_t(8) * 1032;
  // This is 8256 cells per byte, so a file of 100 bytes may give at most 825600. A negative size
  // counts as 0.
  return std::max<int64_t>(FileBytes, 0) * MostPixelsPerByte;
}

void TColorGridSeries::LoadFromGraphic(const TGraphic& Graphic) {
  const int32_t w = Graphic.GetWidth(), h = Graphic.GetHeight();
  auto picture = std::make_unique<TBitmap>(std::max(w, 0), std::max(h, 0));
  picture->SetPixelFormat(pf24bit);
  // Drawing into a 24-bit bitmap brings every kind of graphic to the pixel layout that
  // FillFromPicture reads.
  if (w > 0 && h > 0) Graphic.Draw(*picture->GetCanvas(), TRect(0, 0, w, h));
  BeginUpdate();
  Clear();
  // Puts the middle of each cell on its pixel number: pixel column 1 ends at X = 1.5.
  FCenteredPoints = true;
  // The grid takes the picture's size without generating values for it.
  SetNumValuesFields(std::max(w, 0), std::max(h, 0));
  // One point per pixel, column by column: X the column, Y the colour, Z the
  // row. The points go in at once; a picture holds millions of them.
  int32_t xAt = -1, yAt = -1, zAt = -1;
  // The bulk append hands over its columns by position in the series' value lists, so the
  // positions of X, Y and Z are looked up first.
  for (int32_t i = 0; i < ValueLists().Count(); ++i) {
    const TChartValueList* l = ValueLists().Get(i);
    if (l == XValues()) xAt = i;
    else if (l == YValues()) yAt = i;
    else if (l == ZValues()) zAt = i;
  }
  const auto pixel = [&picture](int32_t Col, int32_t Row) { return picture->GetPixelColor(Col, Row) & 0xFFFFFF; };
  const int32_t rows = std::max(h, 0);
  const int64_t n = static_cast<int64_t>(std::max(w, 0)) * rows;
  // The count must fit 32 bits and the three lists must have been found before the bulk append is
  // tried. If it declines, the loop below adds the points singly and relies on none having been
  // added yet.
  const bool atOnce = n <= std::numeric_limits<int32_t>::max() && xAt >= 0 && yAt >= 0 && zAt >= 0 &&
                      AppendPointsInXOrder(static_cast<int32_t>(n), [&](double* const* Columns, TColor* Colours) {
                        FillFromPicture(*picture, Columns[xAt], Columns[yAt], Columns[zAt], Colours);
                      });
  if (!atOnce) {
    GrowStepScope step(n);
    for (int32_t col = 0; col < w; ++col)
      for (int32_t row = 0; row < h; ++row) {
        const TColor p = pixel(col, row);
        // The mask in pixel gives the same 24-bit colour as the bulk path, so both store equal
        // points.
        AddXYZ(col + 1, p, row + 1, {}, p);
      }
  }
  EndUpdate();
  picture->SetTransparentMode(tmFixed);
  picture->SetTransparentColor(clWhite);
  picture->SetTransparent(true);
  // The series takes over the picture; the next draw of a regular grid replaces it with one made
  // from the points.
  FBitmap = std::move(picture);
}

// ============================================================================
// Registration
// ============================================================================

namespace PlotSurfa {

namespace {

struct TRegistration {
  // A function rather than the class itself, so building the table at start-up calls nothing; the
  // class is fetched when it is registered or removed.
  TClass (*Class)();
  std::string Description;
};

const std::string k3D = "3D";
const TRegistration kTypes[] = {
    {&TSurfaceSeries::StaticClass, "Surface"},     {&TContourSeries::StaticClass, "Contour"},
    {&TWaterFallSeries::StaticClass, "Water Fall"}, {&TColorGridSeries::StaticClass, "Color Grid"},
    {&TVector3DSeries::StaticClass, "Vector 3D"},   {&TTowerSeries::StaticClass, "Tower"},
};

}  // namespace

void Initialization() {
  // Classes that are registered already are passed over, so a second call adds nothing.
  for (const TRegistration& t : kTypes)
    if (!Chart::SeriesTypes().TypeOfSeriesClass(t.Class()))
      Chart::AddSeriesType(t.Class(), &t.Description, &k3D, 1);
}

void Finalization() {
  std::vector<TClass> classes;
  // Removes the whole table's classes, including one that had been registered before
  // Initialization ran.
  for (const TRegistration& t : kTypes) classes.push_back(t.Class());
  Chart::RemoveSeriesTypes(classes);
}

}  // namespace PlotSurfa

// The survey analysis: turns the measurement table into electrodes, sources with
// their receivers, spacing and pseudo-depth levels, plot-point groups and the lists
// the solver uses. Look-ups that would scan the whole survey for every measurement
// go through sorted indexes and hash tables, so the analysis stays near n log n in
// the measurements.
#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <utility>

#include "numerics/HugePages.h"
#include "survey/Survey.h"
#include "survey/SurveyLookup.h"

using Supermath2d::NoValue;
using namespace Survey;

namespace {

constexpr double MissingDistance = 1e300;

bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

double RoundToOneDigit(double r) {
  const double p = std::pow(10.0, std::floor(std::log10(r)));
  return std::nearbyint(r / p) * p;
}

}  // namespace

void TSurvey::AnalyseSurvey() {
  NewDataLower = true;
  NewDataUpper = true;
  if (OnFreeWellLogs) OnFreeWellLogs();
  PrepareRows();
  if (ProjectCoordinates) ProjectPositions();
  Mirrored = false;
  if (ReverseProfile) MirrorProfile();
  if (ModelChart) ModelChart->SetLabelOffset(0.0);
  std::stable_sort(Topography.begin(), Topography.end(),
                   [](const complexM& a, const complexM& b) { return a.x < b.x; });
  NormaliseAbsentElectrodes();
  RemoveDuplicateRows();
  SortRows();
  for (arofdoubleM& row : MeasurementRows)
    for (int c = colC1y; c <= colP2z; ++c)
      if (row[c] == NoValue) row[c] = 0.0;
  BuildElectrodes();
  if (TopoSlopeDistances && !Topography.empty()) ConvertSlopeDistances();
  if (ReferenceX != NoValue) ConvertChainages();
  DeriveHeights();
  BuildNodePositions();

  BuildSources();
  FindSourceElectrodes();
  ComputeSpacings();
  for (size_t s = 0; s < Asource.size(); ++s)
    for (size_t j = 0; j < Asource[s].P1.size(); ++j)
      GeometricFactor(static_cast<int32_t>(s), static_cast<int32_t>(j));
  BuildLevels();
  GroupReceivers(true);
  CollectElectrodeDistances();
  GroupReceivers(false);
  DataXMin = NoValue;
  DataXMax = -NoValue;
  for (const osource& src : Asource)
    for (double x : src.PlotX) {
      DataXMin = std::min(DataXMin, x);
      DataXMax = std::max(DataXMax, x);
    }
  ProposeStartValues();
  CompleteWeights();
  SetLineOffset();
  // The solver fits its wavenumbers again for the new geometry at its next run.
  DC2dBEM::GeometryChanged = true;
  if (ResetDividing) ResetMeshDividing();
  if (ModelChart) ModelChart->ClearMeshPreview();
}

// Every row gets its sixteen columns; the decimation step of the data drawing.
void TSurvey::PrepareRows() {
  for (arofdoubleM& row : MeasurementRows)
    if (row.size() < RowColumns) row.resize(RowColumns, NoValue);
  const auto highest = static_cast<int64_t>(MeasurementRows.size()) - 1;
  DecimationStep = highest < 1501 ? 1 : static_cast<int32_t>(std::nearbyint(static_cast<double>(highest) / 1000.0));
}

void TSurvey::ProjectPositions() {
  double slope = 0, intercept = 0, xmin = 0;
  LevelTopography(Topography, slope, intercept, xmin);
  if (ReferenceX != NoValue) {
    ReferenceX = ProjectToProfile(ReferenceX, slope, intercept, xmin);
  } else {
    for (arofdoubleM& row : MeasurementRows)
      for (int c = colC1; c <= colP2; ++c)
        if (row[c] != NoValue) row[c] = ProjectToProfile(row[c], slope, intercept, xmin);
  }
  ProjectCoordinates = false;
}

void TSurvey::MirrorProfile() {
  double hi = -NoValue, lo = NoValue;
  for (const arofdoubleM& row : MeasurementRows)
    for (int c = colC1; c <= colP2; ++c)
      if (row[c] != NoValue) {
        hi = std::max(hi, row[c]);
        lo = std::min(lo, row[c]);
      }
  Mirrored = true;
  MirrorHigh = hi;
  MirrorLow = lo;
  MirrorShift = ReverseShift;
  auto mirror = [&](double& v) { v = hi - v + lo + ReverseShift; };
  if (ReferenceX != NoValue) {
    mirror(ReferenceX);
    mirror(ReferenceChainage);
  }
  for (double& x : ExtraNodes) mirror(x);
  for (arofdoubleM& row : MeasurementRows)
    for (int c = colC1; c <= colP2; ++c)
      if (row[c] != NoValue) mirror(row[c]);
  for (complexM& p : Topography) mirror(p.x);
}

double TSurvey::FieldPosition(double x) const {
  if (!Mirrored || x == NoValue || !std::isfinite(x)) return x;
  auto mirror = [&](double v) { return MirrorHigh - v + MirrorLow + MirrorShift; };
  const double inverse = MirrorHigh + MirrorLow + MirrorShift - x;
  if (!std::isfinite(inverse)) return inverse;
  // Of the numbers that the mirroring takes to x, the one of fewest digits: the
  // position as the file gave it, which the mirroring of the next open takes to x
  // again (the difference of the inverse may differ from it in the last digit).
  char text[40];
  for (int digits = 1; digits <= 17; ++digits) {
    const auto written = std::to_chars(text, text + sizeof text, inverse, std::chars_format::general, digits);
    double candidate = 0.0;
    std::from_chars(text, written.ptr, candidate);
    if (mirror(candidate) == x) return candidate;
  }
  return inverse;
}

arofcomplexM TSurvey::FieldTopography() const {
  arofcomplexM relief = Topography;
  if (!Mirrored) return relief;
  for (complexM& p : relief) p.x = FieldPosition(p.x);
  std::stable_sort(relief.begin(), relief.end(), [](const complexM& a, const complexM& b) { return a.x < b.x; });
  return relief;
}

void TSurvey::NormaliseAbsentElectrodes() {
  // A row without a current or a potential electrode (possible only in an edited
  // table; the readers drop them) has no geometry and is left out.
  std::erase_if(MeasurementRows, [](const arofdoubleM& row) {
    return (row[colC1] == NoValue && row[colC2] == NoValue) || (row[colP1] == NoValue && row[colP2] == NoValue);
  });
  // Projecting or mirroring a profile with absurd coordinates can leave positions
  // that are no numbers; such a measurement cannot be placed either.
  const auto placed = MeasurementRows.size();
  std::erase_if(MeasurementRows, [](const arofdoubleM& row) {
    for (int c = colC1; c <= colP2; ++c)
      if (!std::isfinite(row[c])) return true;
    return false;
  });
  if (const auto lost = placed - MeasurementRows.size())
    Message(std::to_string(lost) + " measurement(s) have electrode positions that are no numbers after projecting "
            "or mirroring the profile; they are left out.");
  for (arofdoubleM& row : MeasurementRows) {
    if (row[colC1] == NoValue) {
      std::swap(row[colC1], row[colC2]);
      std::swap(row[colC1y], row[colC2y]);
      std::swap(row[colC1z], row[colC2z]);
    }
    if (row[colP1] == NoValue) {
      std::swap(row[colP1], row[colP2]);
      std::swap(row[colP1y], row[colP2y]);
      std::swap(row[colP1z], row[colP2z]);
    }
  }
}

// Of rows with the same twelve geometry columns the last one of the table stays.
// The rows are sorted by a hash of their geometry and then by the geometry itself,
// so rows with the same geometry end up next to each other.
void TSurvey::RemoveDuplicateRows() {
  static constexpr int Columns[12] = {colC1,  colC2,  colP1,  colP2,  colC1y, colC2y,
                                      colP1y, colP2y, colC1z, colC2z, colP1z, colP2z};
  const size_t n = MeasurementRows.size();
  // Equal reals give equal keys (-0 and +0 alike, every NaN alike).
  auto key = [](double v) {
    if (std::isnan(v)) return std::bit_cast<uint64_t>(std::numeric_limits<double>::quiet_NaN());
    return std::bit_cast<uint64_t>(v == 0 ? 0.0 : v);
  };
  std::vector<std::pair<uint64_t, uint32_t>> order(n);
  for (size_t i = 0; i < n; ++i) {
    uint64_t h = 0;
    for (int c : Columns) {
      h ^= key(MeasurementRows[i][c]) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
      h *= 0xbf58476d1ce4e5b9ULL;
    }
    order[i] = {h, static_cast<uint32_t>(i)};
  }
  auto sameGeometry = [&](uint32_t a, uint32_t b) {
    for (int c : Columns)
      if (key(MeasurementRows[a][c]) != key(MeasurementRows[b][c])) return false;
    return true;
  };
  auto geometryBefore = [&](uint32_t a, uint32_t b) {
    for (int c : Columns) {
      const uint64_t ka = key(MeasurementRows[a][c]), kb = key(MeasurementRows[b][c]);
      if (ka != kb) return ka < kb;
    }
    return false;
  };
  // By hash, equal hashes in the order of the rows; rows whose hashes are equal
  // (the same geometry, or rarely another one) then by geometry and row.
  SurveyLookup::RadixSort(order, [](const std::pair<uint64_t, uint32_t>& e) { return e.first; });
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && order[j].first == order[i].first) ++j;
    if (j - i > 1)
      std::sort(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j),
                [&](const auto& a, const auto& b) {
                  if (geometryBefore(a.second, b.second)) return true;
                  if (geometryBefore(b.second, a.second)) return false;
                  return a.second < b.second;
                });
    i = j;
  }
  std::vector<uint8_t> keep(n, 1);
  for (size_t i = 0; i + 1 < n; ++i)
    if (order[i].first == order[i + 1].first && sameGeometry(order[i].second, order[i + 1].second))
      keep[order[i].second] = 0;
  if (std::find(keep.begin(), keep.end(), 0) == keep.end()) return;
  ararofdoubleM kept;
  kept.reserve(n);
  for (size_t i = 0; i < n; ++i)
    if (keep[i]) kept.push_back(std::move(MeasurementRows[i]));
  MeasurementRows = std::move(kept);
}

// By C1z, then by C1; rows of one current pair that follow each other by P1. Stable,
// as the exchange sorts of neighbours were.
void TSurvey::SortRows() {
  const bool ordered = std::none_of(MeasurementRows.begin(), MeasurementRows.end(), [](const arofdoubleM& row) {
    return std::isnan(row[colC1z]) || std::isnan(row[colC1]);
  });
  if (ordered) {
    // The reals have an order: a radix sort by C1, then by C1z, gives what the
    // stable sort by C1z, then by C1, does.
    struct TRowKey {
      uint64_t Depth, Position;
      uint32_t Row;
    };
    std::vector<TRowKey> keys(MeasurementRows.size());
    for (size_t i = 0; i < keys.size(); ++i)
      keys[i] = {SurveyLookup::OrderKey(MeasurementRows[i][colC1z]), SurveyLookup::OrderKey(MeasurementRows[i][colC1]),
                 static_cast<uint32_t>(i)};
    SurveyLookup::RadixSort(keys, [](const TRowKey& k) { return k.Position; });
    SurveyLookup::RadixSort(keys, [](const TRowKey& k) { return k.Depth; });
    ararofdoubleM sorted;
    sorted.reserve(keys.size());
    for (const TRowKey& k : keys) sorted.push_back(std::move(MeasurementRows[k.Row]));
    MeasurementRows = std::move(sorted);
  } else {
    std::stable_sort(MeasurementRows.begin(), MeasurementRows.end(), [](const arofdoubleM& a, const arofdoubleM& b) {
      if (a[colC1z] != b[colC1z]) return a[colC1z] < b[colC1z];
      return a[colC1] < b[colC1];
    });
  }
  auto samePair = [](const arofdoubleM& a, const arofdoubleM& b) {
    return a[colC1] == b[colC1] && a[colC2] == b[colC2] && a[colC1z] == b[colC1z] && a[colC2z] == b[colC2z];
  };
  for (auto first = MeasurementRows.begin(); first != MeasurementRows.end();) {
    auto last = first + 1;
    while (last != MeasurementRows.end() && samePair(*first, *last)) ++last;
    std::stable_sort(first, last, [](const arofdoubleM& a, const arofdoubleM& b) { return a[colP1] < b[colP1]; });
    first = last;
  }
}

void TSurvey::BuildElectrodes() {
  elecarray.clear();
  SurveyLookup::TElectrodeIndex index(elecarray, false);
  // Places met before: each has an electrode within the tolerance by now.
  SurveyLookup::TExactTable<2> seen;
  static constexpr int depthColumn[4] = {colC1z, colC2z, colP1z, colP2z};
  for (const arofdoubleM& row : MeasurementRows)
    for (int e = 0; e < 4; ++e) {
      const double x = row[colC1 + e];
      if (x == NoValue) continue;
      const double depth = row[depthColumn[e]];
      if (Finite(x, depth)) {
        if (seen.Find({x, depth})) continue;
        seen.Insert({x, depth}, 0);
      }
      // Only X is searched here: every electrode still has Chainage equal to X.
      if (index.Find(x, depth) >= 0) continue;
      TElectrode electrode;
      electrode.X = x;
      electrode.Chainage = x;
      electrode.Depth = depth;
      elecarray.push_back(electrode);
      index.Add(static_cast<int32_t>(elecarray.size()) - 1);
    }
  std::stable_sort(elecarray.begin(), elecarray.end(), [](const TElectrode& a, const TElectrode& b) {
    if (a.Depth != b.Depth) return a.Depth < b.Depth;
    return a.X < b.X;
  });
}

// Relief x values given as distances along the slope become horizontal positions,
// and the first relief point becomes the reference point.
bool TSurvey::ConvertSlopeDistances() {
  arofdoubleM x(Topography.size());
  x[0] = Topography[0].x;
  for (size_t j = 1; j < Topography.size(); ++j) {
    const double dx = Topography[j - 1].x - Topography[j].x;
    const double dz = Topography[j - 1].z - Topography[j].z;
    if (dx * dx < dz * dz) {
      Message("Topography: the slope distance between the relief points at " + ExactText(Topography[j - 1].x) +
              " and " + ExactText(Topography[j].x) + " is shorter than their elevation difference " +
              ExactText(std::abs(dz)) + "; the relief is used as horizontal positions.");
      return false;
    }
    x[j] = x[j - 1] + std::sqrt(dx * dx - dz * dz);
    if (!std::isfinite(x[j])) {
      Message("Topography: the relief points at " + ExactText(Topography[j - 1].x) + " and " +
              ExactText(Topography[j].x) + " are too far apart for slope distances; the relief is used as "
              "horizontal positions.");
      return false;
    }
  }
  for (size_t j = 0; j < Topography.size(); ++j) Topography[j].x = x[j];
  ReferenceX = x[0];
  ReferenceChainage = x[0];
  return true;
}

void TSurvey::ConvertChainages() {
  arofdoubleM chainages;
  chainages.reserve(elecarray.size());
  for (const TElectrode& e : elecarray) chainages.push_back(e.Chainage);
  const arofdoubleM x = ChainageToX(Topography, ReferenceX, ReferenceChainage, chainages);
  for (size_t i = 0; i < elecarray.size(); ++i) elecarray[i].X = x[i];
}

void TSurvey::DeriveHeights() {
  if (Topography.size() >= 2 && !elecarray.empty()) {
    const bool unconverted = std::all_of(elecarray.begin(), elecarray.end(),
                                         [](const TElectrode& e) { return e.X == e.Chainage; });
    if (unconverted) {
      const TElectrode& first = elecarray.front();
      // Electrodes left of the first one lie before it along the ground.
      for (size_t i = 1; i < elecarray.size(); ++i) {
        TElectrode& e = elecarray[i];
        const double along = SurfaceDistance(Topography, e.X, first.X);
        e.Chainage = std::nearbyint((first.Chainage + (e.X < first.X ? -along : along)) * 100.0) / 100.0;
      }
    }
  }
  if (ModelChart && Topography.size() >= 2 && RealTopoCoordinates) {
    double top = -NoValue;
    for (const complexM& p : Topography) top = std::max(top, p.z);
    ModelChart->SetLabelOffset(-std::max(0.0, top));
  }
  double hmax = 0.0;
  if (!Topography.empty()) {
    hmax = Topography[0].z;
    for (const complexM& p : Topography) hmax = std::max(hmax, p.z);
  }
  // ModelDepth: relief elevation plus depth; SourceDepth: depth below the highest relief point.
  for (TElectrode& e : elecarray) {
    if (Topography.empty())
      e.ModelDepth = e.Depth;
    else if (Topography.size() == 1)
      e.ModelDepth = e.Depth + Topography[0].z;
    else
      e.ModelDepth = Supermath2d::InterpolateComplex(Topography, e.X) + e.Depth;
    e.SourceDepth = Topography.empty() ? e.ModelDepth : hmax - (e.ModelDepth - e.Depth) + e.Depth;
    e.AtSurface = e.Depth > 0 ? 0 : 1;
    e.ImageDepth = -e.ModelDepth;
  }
}

void TSurvey::BuildNodePositions() {
  NodePositions.clear();
  SurveyLookup::TUniqueValues positions(NodePositions, SurveyLookup::ElectrodeTolerance);
  for (const TElectrode& e : elecarray) positions.Add(e.X);
  SortValues(NodePositions);
  if (ExtendedNodes && ExtraNodes.empty() && NodePositions.size() >= 2) {
    const size_t n = NodePositions.size();
    ExtraNodes = {NodePositions[0] - std::abs(NodePositions[1] - NodePositions[0]),
                  NodePositions[n - 1] + std::abs(NodePositions[n - 1] - NodePositions[n - 2])};
  }
  for (double x : ExtraNodes) positions.Add(x);
  SortValues(NodePositions);
  arofdoubleM gaps;
  for (size_t i = 1; i < NodePositions.size(); ++i) gaps.push_back(NodePositions[i] - NodePositions[i - 1]);
  ElectrodeSpacing = Supermath2d::RobustMean(gaps);
  GroupingSpacing = ElectrodeSpacing;
  ElectrodePositions = NodePositions;
}

namespace {

// The storage a source of m measurements takes in the arena: its lists of the
// analysis, each as the arena places them.
size_t SourceListBytes(size_t m, bool ip) {
  auto list = [m](size_t entry, size_t alignment) { return TSourceArena::ListBytes(m * entry, alignment); };
  return 4 * list(sizeof(int32_t), alignof(int32_t)) + 3 * list(sizeof(uint8_t), alignof(uint8_t)) +
         2 * list(sizeof(Points), alignof(Points)) + (ip ? 15 : 14) * list(sizeof(double), alignof(double));
}

}  // namespace

// Sizes the table of sources to one record per source. The records of the previous
// analysis are filled again where each still fits its source: their lists keep
// their storage, so that analysing the same survey again allocates nothing. Else
// every record is made afresh, with its lists in the arena: the storage of the
// previous records goes back to it whole and the new lists follow each other in
// its blocks, which it keeps, so that their pages are touched already.
void TSurvey::MakeSourceRecords(const std::vector<size_t>& starts) {
  const size_t count = starts.size() - 1;
  bool fits = Asource.size() >= count;
  size_t bytes = 0;
  for (size_t s = 0; s < count; ++s) {
    const size_t m = starts[s + 1] - starts[s];
    bytes += SourceListBytes(m, HasIPData);
    if (fits && (Asource[s].P1.capacity() < m || Asource[s].P1.capacity() > 4 * m + 16)) fits = false;
  }
  if (fits) {
    Asource.resize(count);
    return;
  }
  Asource.clear();
  if (!UseSourceArena) {
    Asource.reserve(count);
    Asource.resize(count);
    return;
  }
  // A list of an earlier record that still holds storage of the arena (moved out of
  // the table) keeps the arena from taking its blocks back; these records then take
  // the heap rather than make the arena grow past what it holds.
  if (!SourceArena.Release(bytes)) {
    Asource.reserve(count);
    Asource.resize(count);
    return;
  }
  SourceArena.Reserve(bytes);
  ReserveTable(count);
  for (size_t s = 0; s < count; ++s) Asource.emplace_back(&SourceArena);
}

// A table of many records is backed by huge pages, with the records faulted in at
// once.
void TSurvey::ReserveTable(size_t count) {
  if (Asource.capacity() >= count) return;
  const size_t bytes = count * sizeof(osource);
  if (bytes < TSourceArena::HugeBlock) {
    Asource.reserve(count);
    return;
  }
  // One huge page's worth of records more, so that the last records lie in whole
  // huge pages as well.
  Asource.reserve(count + HugePageBytes / sizeof(osource) + 1);
  AdviseHugePages(Asource.data(), Asource.capacity() * sizeof(osource), count * sizeof(osource));
}

void TSurvey::BuildSources() {
  auto samePair = [](const arofdoubleM& row, const arofdoubleM& previous) {
    return row[colC1] == previous[colC1] && row[colC2] == previous[colC2] && row[colC1z] == previous[colC1z] &&
           row[colC2z] == previous[colC2z];
  };
  // The first row of every source, and one past its last.
  std::vector<size_t> starts;
  for (size_t i = 0; i < MeasurementRows.size(); ++i)
    if (i == 0 || !samePair(MeasurementRows[i], MeasurementRows[i - 1])) starts.push_back(i);
  starts.push_back(MeasurementRows.size());
  const size_t count = starts.size() - 1;
  MakeSourceRecords(starts);
  auto fill = [&](size_t s) {
    osource& src = Asource[s];
    const size_t first = starts[s], m = starts[s + 1] - first;
    const arofdoubleM& head = MeasurementRows[first];
    // Every field of the record is set here or by the steps after this one.
    src.C1 = -1;
    src.C2 = -1;
    src.C1x = head[colC1];
    src.C2x = head[colC2];
    src.C1y = head[colC1y];
    src.C2y = head[colC2y];
    src.C1z = head[colC1z];
    src.C2z = head[colC2z];
    src.P1.assign(m, -1);
    src.P2.assign(m, -1);
    src.SpacingHead.assign(m, 1);
    src.DepthHead.assign(m, 1);
    src.Enabled.assign(m, 1);
    src.SpacingIndex.assign(m, 0);
    src.DepthIndex.assign(m, 0);
    for (SourceList<Points>* groups : {&src.SpacingGroup, &src.DepthGroup}) {
      groups->resize(m);
      for (Points& group : *groups) group.clear();
    }
    // The potentials are sized by the solver when it runs.
    for (auto* list : {&src.UC1P1, &src.UC2P1, &src.UC1P2, &src.UC2P2, &src.UC1P1IP, &src.UC2P1IP, &src.UC1P2IP,
                       &src.UC2P2IP})
      list->clear();
    for (auto* list : {&src.ResCalc, &src.RhoACalc, &src.K, &src.Spacing, &src.PseudoDepth, &src.PlotX,
                       &src.PlotX2})
      list->assign(m, 0.0);
    const std::pair<SourceList<double>*, int> columns[] = {
        {&src.P1x, colP1}, {&src.P2x, colP2},   {&src.P1y, colP1y}, {&src.P2y, colP2y},    {&src.P1z, colP1z},
        {&src.P2z, colP2z}, {&src.Res, colRes}, {&src.RhoA, colRhoA}, {&src.Weight, colWeight}};
    for (const auto& [list, column] : columns) {
      list->resize(m);
      for (size_t k = 0; k < m; ++k) (*list)[k] = MeasurementRows[first + k][column];
    }
    if (HasIPData) {
      src.EtaA.resize(m);
      for (size_t k = 0; k < m; ++k) src.EtaA[k] = MeasurementRows[first + k][colEtaA];
      src.EtaACalc.assign(m, 0.0);
      src.ResIP.assign(m, NoValue);
      src.ResCalcIP.assign(m, 0.0);
    } else {
      for (auto* list : {&src.EtaA, &src.EtaACalc, &src.ResIP, &src.ResCalcIP}) list->clear();
    }
  };
  for (size_t s = 0; s < count; ++s) fill(s);
}

void TSurvey::FindSourceElectrodes() {
  SurveyLookup::TElectrodeFinder finder(elecarray);
  std::vector<uint8_t> current(elecarray.size(), 0);
  for (osource& src : Asource) {
    src.C1 = finder.Find(src.C1x, src.C1z);
    src.C2 = finder.Find(src.C2x, src.C2z);
    for (size_t j = 0; j < src.P1.size(); ++j) {
      src.P1[j] = finder.Find(src.P1x[j], src.P1z[j]);
      src.P2[j] = finder.Find(src.P2x[j], src.P2z[j]);
    }
    if (src.C1 != -1) current[static_cast<size_t>(src.C1)] = 1;
    if (src.C2 != -1) current[static_cast<size_t>(src.C2)] = 1;
  }
  CurrentElectrodes.clear();
  for (size_t i = 0; i < current.size(); ++i)
    if (current[i]) CurrentElectrodes.push_back(static_cast<int32_t>(i));
}

void TSurvey::ComputeSpacings() {
  // Distances are measured along the ground when that gives the more regular layout.
  arofdoubleM xGaps, chainageGaps;
  SurveyLookup::TUniqueValues xGapList(xGaps, SurveyLookup::ElectrodeTolerance),
      chainageGapList(chainageGaps, SurveyLookup::ElectrodeTolerance);
  for (size_t i = 0; i + 1 < elecarray.size(); ++i) {
    xGapList.Add(elecarray[i + 1].X - elecarray[i].X);
    chainageGapList.Add(elecarray[i + 1].Chainage - elecarray[i].Chainage);
  }
  UseChainage = chainageGaps.size() < xGaps.size();

  auto distance = [&](int32_t a, int32_t b) {
    if (a < 0 || b < 0) return MissingDistance;
    const TElectrode& u = elecarray[static_cast<size_t>(a)];
    const TElectrode& v = elecarray[static_cast<size_t>(b)];
    return UseChainage ? std::abs(u.Chainage - v.Chainage) : std::abs(u.X - v.X);
  };
  size_t receivers = 0;
  for (const osource& src : Asource) receivers += src.P1.size();
  arofdoubleM spacings;
  spacings.reserve(receivers);
  for (osource& src : Asource)
    for (size_t j = 0; j < src.P1.size(); ++j) {
      const double am = distance(src.C1, src.P1[j]);
      const double an = distance(src.C1, src.P2[j]);
      const double bm = distance(src.C2, src.P1[j]);
      const double bn = src.C2 < 0 ? MissingDistance : distance(src.C2, src.P2[j]);
      double spacing = DegenerateFactor;
      if (am != 0 && an != 0 && bm != 0 && bn != 0) {
        const double s = std::abs(1 / am - 1 / an - 1 / bm + 1 / bn);
        if (s != 0) spacing = 1 / s;
      }
      src.Spacing[j] = spacing;
      spacings.push_back(spacing);
    }
  // The level list as AddUniqueValue makes it from the spacings in survey order.
  const std::vector<uint8_t> listed = SurveyLookup::UniqueValueAdditions(spacings, SurveyLookup::ElectrodeTolerance);
  SpacingLevels.clear();
  for (size_t r = 0; r < spacings.size(); ++r)
    if (listed[r]) SpacingLevels.push_back(spacings[r]);
  // Numbered in the order of first appearance: each receiver's level is looked up
  // among the levels listed up to and with its own.
  const arofintM first = SurveyLookup::TRelativeFinder(SpacingLevels, 0.05).FindAll(spacings);
  size_t receiver = 0;
  int32_t levelsSoFar = 0;
  for (osource& src : Asource)
    for (size_t j = 0; j < src.P1.size(); ++j, ++receiver) {
      levelsSoFar += listed[receiver];
      const int32_t level = first[receiver];
      src.SpacingIndex[j] = level >= 0 && level < levelsSoFar ? level : -1;
    }
  SurveyLookup::SortValuesFast(SpacingLevels);
}

void TSurvey::BuildLevels() {
  Levels.clear();
  SurveyLookup::TUniqueRelative levels(Levels, 0.01);
  for (const osource& src : Asource)
    for (double d : src.PseudoDepth) levels.Add(d);
  SurveyLookup::SortValuesOnce(SpacingLevels);
  SurveyLookup::SortValuesFast(Levels);
  arofdoubleM depths;
  size_t receivers = 0;
  for (const osource& src : Asource) receivers += src.PseudoDepth.size();
  depths.reserve(receivers);
  for (const osource& src : Asource) depths.insert(depths.end(), src.PseudoDepth.begin(), src.PseudoDepth.end());
  const arofintM first = SurveyLookup::TRelativeFinder(Levels, 0.05).FindAll(depths);
  size_t receiver = 0;
  for (osource& src : Asource)
    for (size_t j = 0; j < src.PseudoDepth.size(); ++j) src.DepthIndex[j] = first[receiver++];
}

// Receivers on one plot point: each head receiver takes every later head receiver
// of the same level closer than the tolerance into its group. The receivers are
// sorted by level and plot position; those taken or done are skipped by links to
// the next one left, so each receiver is looked at a few times instead of against
// every other receiver.
void TSurvey::GroupReceivers(bool byDepth) {
  const double tol = byDepth ? 0.1 * GroupingSpacing : 1e-4;
  struct TReceiver {
    int32_t Source, Index;
  };
  struct TPlace {
    double X;
    int32_t Level;
    uint32_t Order;  // number of the receiver in survey order
  };
  size_t receivers = 0;
  for (const osource& src : Asource) receivers += src.P1.size();
  std::vector<TReceiver> order;
  std::vector<TPlace> places;
  order.reserve(receivers);
  places.reserve(receivers);
  for (size_t s = 0; s < Asource.size(); ++s) {
    const osource& src = Asource[s];
    for (size_t j = 0; j < src.P1.size(); ++j) {
      // A plot position that is no number is closer to none.
      if (std::isfinite(src.PlotX[j]))
        places.push_back({src.PlotX[j], byDepth ? src.DepthIndex[j] : src.SpacingIndex[j],
                          static_cast<uint32_t>(order.size())});
      order.push_back({static_cast<int32_t>(s), static_cast<int32_t>(j)});
    }
  }
  auto before = [](const TPlace& a, const TPlace& b) {
    if (a.Level != b.Level) return a.Level < b.Level;
    if (a.X != b.X) return a.X < b.X;
    return a.Order < b.Order;
  };
  // Sorted by level with a count of each, in survey order within a level, then by
  // position within each level where the survey order is not that already (along
  // a line of stations it mostly is).
  if (!places.empty()) {
    const auto [lowest, highest] = std::minmax_element(
        places.begin(), places.end(), [](const TPlace& a, const TPlace& b) { return a.Level < b.Level; });
    const int64_t low = lowest->Level;
    const auto levels = static_cast<size_t>(int64_t{highest->Level} - low + 1);
    if (levels <= 2 * places.size() + 16) {
      std::vector<uint32_t> firstOf(levels + 1, 0);
      for (const TPlace& p : places) ++firstOf[static_cast<size_t>(p.Level - low) + 1];
      std::partial_sum(firstOf.begin(), firstOf.end(), firstOf.begin());
      std::vector<TPlace> byLevel(places.size());
      std::vector<uint32_t> fill(firstOf.begin(), firstOf.end() - 1);
      for (const TPlace& p : places) byLevel[fill[static_cast<size_t>(p.Level - low)]++] = p;
      places.swap(byLevel);
      for (size_t l = 0; l < levels; ++l) {
        const auto from = places.begin() + firstOf[l], to = places.begin() + firstOf[l + 1];
        if (std::is_sorted(from, to, before)) continue;
        // In survey order already: a stable sort by position leaves equal positions so.
        SurveyLookup::RadixSort(&*from, static_cast<size_t>(to - from),
                                [](const TPlace& p) { return SurveyLookup::OrderKey(p.X); });
      }
    } else {
      std::sort(places.begin(), places.end(), before);
    }
  }
  const auto n = static_cast<uint32_t>(places.size());
  constexpr uint32_t Unplaced = UINT32_MAX;
  std::vector<uint32_t> placeOf(order.size(), Unplaced);
  for (uint32_t i = 0; i < n; ++i) placeOf[places[i].Order] = i;
  // next[i]: the first place at or after i still in play (n: none).
  std::vector<uint32_t> next(n + 1);
  std::iota(next.begin(), next.end(), 0u);
  auto live = [&](uint32_t i) {
    uint32_t root = i;
    while (next[root] != root) root = next[root];
    while (next[i] != root) i = std::exchange(next[i], root);
    return root;
  };
  auto remove = [&](uint32_t i) { next[i] = i + 1; };

  auto headFlag = [&](const TReceiver& r) -> uint8_t& {
    osource& src = Asource[static_cast<size_t>(r.Source)];
    return byDepth ? src.DepthHead[static_cast<size_t>(r.Index)] : src.SpacingHead[static_cast<size_t>(r.Index)];
  };
  std::vector<uint32_t> members;
  for (size_t g = 0; g < order.size(); ++g) {
    const TReceiver r = order[g];
    const uint32_t own = placeOf[g];
    if (!headFlag(r) || own == Unplaced) continue;
    // Every place still in play comes later in the survey than r.
    remove(own);
    const TPlace& p = places[own];
    const double x = p.X;
    members.clear();
    for (uint32_t i = live(SurveyLookup::LowerBoundNear(places, own, TPlace{x - 2 * tol, p.Level, 0}, before));
         i < n && places[i].Level == p.Level && places[i].X - x < tol; i = live(i + 1))
      if (std::abs(x - places[i].X) < tol) {
        members.push_back(places[i].Order);
        remove(i);
      }
    std::sort(members.begin(), members.end());
    osource& src = Asource[static_cast<size_t>(r.Source)];
    Points& group = byDepth ? src.DepthGroup[static_cast<size_t>(r.Index)] : src.SpacingGroup[static_cast<size_t>(r.Index)];
    for (uint32_t m : members) {
      headFlag(order[m]) = 0;
      group.push_back({order[m].Source, order[m].Index});
    }
  }
}

void TSurvey::CollectElectrodeDistances() {
  ElectrodeDistances.clear();
  SurveyLookup::TUniqueRelative distances(ElectrodeDistances, 0.01);
  auto add = [&](int32_t a, int32_t b) {
    if (a < 0 || b < 0) return;
    const TElectrode& u = elecarray[static_cast<size_t>(a)];
    const TElectrode& v = elecarray[static_cast<size_t>(b)];
    distances.Add(std::hypot(u.X - v.X, u.ModelDepth - v.ModelDepth));
  };
  for (const osource& src : Asource)
    for (size_t j = 0; j < src.P1.size(); ++j) {
      add(src.C1, src.P1[j]);
      add(src.C1, src.P2[j]);
      add(src.C2, src.P1[j]);
      add(src.C2, src.P2[j]);
    }
  SurveyLookup::SortValuesFast(ElectrodeDistances);
}

void TSurvey::ProposeStartValues() {
  if (!HasObservedData) {
    StartResistivity = Survey::DefaultStartResistivity;
    StartPolarizability = 0.0;
    return;
  }
  if (StartResistivity != 0.0) return;
  arofdoubleM logs, etas;
  size_t receivers = 0;
  for (const osource& src : Asource) receivers += src.RhoA.size();
  logs.reserve(receivers);
  if (HasIPData) etas.reserve(receivers);
  bool positive = false;
  for (const osource& src : Asource) {
    // A zero or negative reading (a dead channel, an IP file without
    // resistivities) has no logarithm: the proposal comes from the others.
    for (double r : src.RhoA) {
      if (r == NoValue) {
        logs.push_back(0.0);
      } else if (r > 0.0 && std::isfinite(r)) {
        logs.push_back(std::log(r));
        positive = true;
      }
    }
    for (double e : src.EtaA) etas.push_back(e == NoValue ? 0.0 : e);
  }
  if (!positive) logs.clear();
  if (logs.empty()) {
    StartResistivity = Survey::DefaultStartResistivity;
    return;
  }
  StartResistivity = RoundToOneDigit(std::exp(logs.size() < 3 ? logs[0] : Supermath2d::RobustMean(logs)));
  if (HasIPData && !etas.empty()) {
    double q = etas.size() < 3 ? std::max(0.0, etas[0]) : std::max(0.0, 0.5 * Supermath2d::RobustMean(etas));
    if (q != 0.0) q = RoundToOneDigit(q);
    StartPolarizability = q;
  }
}

void TSurvey::CompleteWeights() {
  for (osource& src : Asource)
    for (size_t j = 0; j < src.Weight.size(); ++j) {
      double& w = src.Weight[j];
      if (w == NoValue) w = 1.0;
      // A project keeps a measurement switched off in the Electrode editor as its
      // weight with a minus sign ("-0" for a weight of 0).
      if (std::signbit(w)) {
        w = -w;
        if (j < src.Enabled.size()) src.Enabled[j] = 0;
      }
    }
}

// The lateral distance between the current and the potential electrodes' lines,
// when the survey has exactly one.
void TSurvey::SetLineOffset() {
  arofdoubleM offsets;
  SurveyLookup::TUniqueValues list(offsets, SurveyLookup::ElectrodeTolerance);
  auto add = [&](double d) { list.Add(d); };
  for (const osource& src : Asource)
    for (size_t j = 0; j < src.P1.size(); ++j) {
      add(std::abs(src.C1y - src.P1y[j]));
      if (src.P2[j] != -1) add(std::abs(src.C1y - src.P2y[j]));
      if (src.C2 != -1) add(std::abs(src.C2y - src.P1y[j]));
      if (src.C2 != -1 && src.P2[j] != -1) add(std::abs(src.C2y - src.P2y[j]));
    }
  DC2dBEM::CommonOffset = offsets.size() == 1 ? offsets[0] : 0.0;
}

void TSurvey::ResetMeshDividing() {
  FactorX = 0.1;
  FactorZ = 0.1;
  StartX = 2.0;
  StartZ = 1.0;
  Exponent = false;
}

/*
 * Checks TSurvey::AnalyseSurvey against a slow, plain version of the same analysis, on seeded
 * random surveys and to the last bit. ReferenceAnalysis works through one TSurvey in steps (rows,
 * electrodes, sources, levels, groups, distances and start values), and a step reads fields that
 * earlier ones filled, so their order is fixed. The reference calls the survey's own
 * GeometricFactor and helpers such as FindElectrode and AddUniqueValue, so the results of those
 * are taken as given. DC2dBEM::CommonOffset lies outside the survey and has to be read before
 * another analysis writes it. The last tests compare surveys with and without the source arena and
 * watch its blocks through repeated analyses.
 */
#include <bit>
#include <cmath>
#include <random>
#include <span>

#include "numerics/Supermath2d.h"
#include "survey/tests/SurveyTestUtil.h"

namespace SurveyAnalysisReferenceTests {

using Supermath2d::NoValue;
using namespace Survey;

// ---- Random surveys ----

enum class TArray { Wenner, Schlumberger, DipoleDipole, PoleDipole, PolePole, Mixed };

// A random survey of one array type on a 0.5 m grid, with some electrodes a hair
// off their grid point (closer than the electrode tolerance, or just beyond it),
// buried electrodes, electrodes off the line, repeated geometries, readings given
// as resistances or missing, and weights, so that electrodes, spacing and depth
// levels, plot points and distances repeat often.
ararofdoubleM RandomRows(TArray array, size_t count, uint32_t seed) {
  // The raw output of mt19937 is fixed by the C++ standard, while the library distributions are
  // not. Taking remainders of it therefore gives the same rows for a seed with any standard
  // library.
  std::mt19937 random(seed);
  auto grid = [&](int k) {
    double x = 0.5 * k;
    // The two shifts differ by 8e-6, less than the tolerance of 1e-5. An electrode at 5.000012
    // thus merges with one first seen at 5.000004 but stays apart from one first seen at 5, so the
    // order of the rows decides which electrodes exist.
    if (random() % 20 == 0) x += random() % 2 ? 4e-6 : 1.2e-5;
    return x;
  };
  // Gives 0 to n - 1; n must be positive, as it is the divisor.
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  ararofdoubleM rows;
  while (rows.size() < count) {
    if (!rows.empty() && random() % 12 == 0) {
      // A copy, because a reference would put the new reading into the earlier row as well. The
      // electrodes stay equal to the last bit, so the row is a duplicate for the analysis, and the
      // changed reading shows which of the two was kept.
      arofdoubleM again = rows[random() % rows.size()];
      again[colRhoA] = 10.0 + below(1000);
      rows.push_back(again);
      continue;
    }
    // All three are in grid steps of 0.5 m. The longest Schlumberger row reaches step 239 + 2 * 36
    // + 6 = 317, or 158.5 m.
    const int x = below(240), a = 1 + below(6), n = 1 + below(6);
    double c1 = 0, c2 = 0, p1 = 0, p2 = 0;
    switch (array) {
      case TArray::Wenner: c1 = grid(x), p1 = grid(x + a), p2 = grid(x + 2 * a), c2 = grid(x + 3 * a); break;
      case TArray::Schlumberger:
        // The distance n * a lies on either side of the potential pair: x = 0, n = 3, a = 2 gives
        // C1 0, P1 3, P2 4 and C2 7 m. With n = 1 this is a Wenner array.
        c1 = grid(x), p1 = grid(x + n * a), p2 = grid(x + n * a + a), c2 = grid(x + 2 * n * a + a);
        break;
      case TArray::DipoleDipole:
        // C2 is the outer current electrode: x = 0, n = 3, a = 2 gives C2 0, C1 1, P1 4 and P2 5
        // m.
        c2 = grid(x), c1 = grid(x + a), p1 = grid(x + a + n * a), p2 = grid(x + 2 * a + n * a);
        break;
      case TArray::PoleDipole: c1 = grid(x), c2 = NoValue, p1 = grid(x + n * a), p2 = grid(x + n * a + a); break;
      case TArray::PolePole: c1 = grid(x), c2 = NoValue, p1 = grid(x + n * a), p2 = NoValue; break;
      case TArray::Mixed: {
        c1 = grid(below(300)), p1 = grid(below(300));
        c2 = random() % 4 == 0 ? NoValue : grid(below(300));
        p2 = random() % 5 == 0 ? NoValue : grid(below(300));
        // Tries again without adding a row. As NoValue equals itself, c2 == p2 also drops rows
        // that lack both C2 and P2. The comparison is exact, so positions a hair apart pass and
        // may later become one electrode with distance 0 to itself.
        if (c1 == p1 || c1 == p2 || c2 == p1 || c2 == p2 || p1 == p2 || c1 == c2) continue;
        break;
      }
    }
    // Absent electrodes are given first now and then, as files may give them.
    if (c2 == NoValue && random() % 3 == 0) std::swap(c1, c2);
    arofdoubleM row = SurveyTest::Row(c1, c2, p1, p2, 5.0 + below(500));
    // Electrodes are told apart by x and depth, so a buried one is separate from a surface one at
    // the same x. The offset y set below does not make a new electrode.
    if (random() % 15 == 0) row[colC1z] = 2.0;
    if (random() % 25 == 0) row[colP1z] = 1.0;
    if (random() % 25 == 0) row[colP1y] = 3.0;
    if (random() % 10 == 0) row[colRes] = 0.25 * (1 + below(40));
    if (random() % 20 == 0) row[colRhoA] = NoValue;
    if (random() % 7 == 0) row[colWeight] = 0.5;
    row[colEtaA] = 0.1 * below(50);
    rows.push_back(row);
  }
  return rows;
}

// ---- The reference: the analysis step by step with linear look-ups and exchange sorts ----

// Exchanges neighbours while `swap` says so, pass after pass until one pass exchanges nothing.
template <typename T, typename Swap>
void ExchangeSort(std::vector<T>& items, Swap swap) {
  // The test must be strict: if it asked to exchange equal items, the loop would not end.
  // Strictness also keeps equal items in their first order, which the sorts in two passes below
  // rely on.
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (size_t i = 0; i + 1 < items.size(); ++i)
      if (swap(items[i], items[i + 1])) {
        std::swap(items[i], items[i + 1]);
        exchanged = true;
      }
  }
}

// Brings the table into the form the later steps expect: a single electrode stands first,
// duplicates are gone, rows of a source are neighbours and absent offsets are zero. The exchange
// of absent electrodes has to precede the search for duplicates, or a pole given as C2 would
// differ from the same pole given as C1.
void ReferenceRows(TSurvey& s) {
  ararofdoubleM& rows = s.MeasurementRows;
  const auto highest = static_cast<int64_t>(rows.size()) - 1;
  // Uses the row count before duplicates are removed. A highest index of 1500 gives step 1, 1501
  // gives 2 and 5999 gives 6. An empty table has highest index -1, hence the signed type, and gets
  // step 1.
  s.DecimationStep = highest < 1501 ? 1 : static_cast<int32_t>(std::nearbyint(static_cast<double>(highest) / 1000.0));
  ExchangeSort(s.Topography, [](const complexM& a, const complexM& b) { return a.x > b.x; });
  for (arofdoubleM& row : rows) {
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
  // Of duplicates the last row stays.
  const int geometry[12] = {colC1, colC2, colP1, colP2, colC1y, colC2y, colP1y, colP2y, colC1z, colC2z, colP1z, colP2z};
  // Runs from the end so that the later of two equal rows is the one kept. Only geometry counts,
  // not the readings, and it must match exactly. Absent offsets are still NoValue here, so they
  // differ from a given 0.
  for (size_t i = rows.size(); i-- > 0;)
    for (size_t j = i; j-- > 0;)
      if (std::all_of(std::begin(geometry), std::end(geometry), [&](int c) { return rows[i][c] == rows[j][c]; })) {
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(j));
        // Erasing row j moves row i down by one, and i has to follow it. For rows A, B, A the last
        // A at 2 erases the first at 0 and is then found at 1.
        --i;
      }
  // The exchange sorts of the rows, as insertion sorts (the same order with fewer steps).
  auto insertionSort = [&](auto before) {
    for (size_t i = 1; i < rows.size(); ++i)
      for (size_t j = i; j > 0 && before(rows[j], rows[j - 1]); --j) std::swap(rows[j], rows[j - 1]);
  };
  insertionSort([](const arofdoubleM& a, const arofdoubleM& b) { return a[colC1z] < b[colC1z]; });
  insertionSort(
      [](const arofdoubleM& a, const arofdoubleM& b) { return a[colC1z] == b[colC1z] && a[colC1] < b[colC1]; });
  // A row moves up only past neighbours of its own current pair. C2 is not a sort key, so rows
  // with equal C1 and C2 of 30, 40, 30 stay in that order and later become three sources, not two.
  insertionSort([](const arofdoubleM& a, const arofdoubleM& b) {
    return a[colC1] == b[colC1] && a[colC2] == b[colC2] && a[colC1z] == b[colC1z] && a[colC2z] == b[colC2z] &&
           a[colP1] < b[colP1];
  });
  // Absent x values keep NoValue, which marks a missing electrode in the steps below. The loop
  // needs the offset and depth columns to be numbered without a gap from colC1y to colP2z.
  for (arofdoubleM& row : rows)
    for (int c = colC1y; c <= colP2z; ++c)
      if (row[c] == NoValue) row[c] = 0.0;
}

// Collects the distinct electrodes of the rows, sorts them and derives their heights and spacing.
// It needs the relief sorted and the absent depths set to zero by ReferenceRows. Electrode numbers
// elsewhere are positions in this sorted list, so they can be looked up only afterwards.
void ReferenceElectrodes(TSurvey& s) {
  s.elecarray.clear();
  for (const arofdoubleM& row : s.MeasurementRows)
    for (int e = 0; e < 4; ++e) {
      // Relies on the x columns and the depth columns both running C1, C2, P1, P2 in consecutive
      // numbers.
      const double x = row[colC1 + e], depth = row[colC1z + e];
      if (x == NoValue) continue;
      const bool known = std::any_of(s.elecarray.begin(), s.elecarray.end(), [&](const TElectrode& el) {
        return std::abs(el.X - x) < 1e-5 && std::abs(el.Depth - depth) < 1e-5;
      });
      if (known) continue;
      TElectrode electrode;
      electrode.X = x;
      // Stays equal to x when the relief has fewer than two points.
      electrode.Chainage = x;
      electrode.Depth = depth;
      s.elecarray.push_back(electrode);
    }
  // Depth is the first key and x the second, so surface electrodes come before buried ones. The x
  // values therefore may fall back where the depth changes, and neighbours in the list need not be
  // neighbours on the ground.
  ExchangeSort(s.elecarray, [](const TElectrode& a, const TElectrode& b) { return a.Depth > b.Depth; });
  ExchangeSort(s.elecarray, [](const TElectrode& a, const TElectrode& b) { return a.Depth == b.Depth && a.X > b.X; });
  // Heights over the relief; Chainage along the ground from the first electrode.
  const arofcomplexM& relief = s.Topography;
  if (relief.size() >= 2)
    for (size_t i = 1; i < s.elecarray.size(); ++i) {
      TElectrode& e = s.elecarray[i];
      const TElectrode& first = s.elecarray[0];
      const double along = SurfaceDistance(relief, e.X, first.X);
      // A buried electrode may lie left of the first one, which is why the sign is taken from x.
      // The result is rounded to 0.01: 5 + 10.126 becomes 15.13.
      e.Chainage = std::nearbyint((first.Chainage + (e.X < first.X ? -along : along)) * 100.0) / 100.0;
    }
  double hmax = 0.0;
  // Starts from the first point and not from 0, so that a relief wholly below 0 gives its own
  // negative maximum.
  for (size_t i = 0; i < relief.size(); ++i) hmax = i == 0 ? relief[0].z : std::max(hmax, relief[i].z);
  for (TElectrode& e : s.elecarray) {
    e.ModelDepth = relief.empty() ? e.Depth : Supermath2d::InterpolateComplex(relief, e.X) + e.Depth;
    // Comes to hmax - ground + depth: with hmax 6, ground 4 and depth 2, ModelDepth is 6 and
    // SourceDepth 4. Keep the written order of operations, as another one may round differently
    // and the comparison is to the bit.
    e.SourceDepth = relief.empty() ? e.ModelDepth : hmax - (e.ModelDepth - e.Depth) + e.Depth;
    e.AtSurface = e.Depth > 0 ? 0 : 1;
    e.ImageDepth = -e.ModelDepth;
  }
  s.NodePositions.clear();
  // Only x counts here, so a buried electrode shares the node of a surface electrode above it.
  // Sorting then makes the gaps below positive, which the list of electrodes itself would not
  // ensure.
  for (const TElectrode& e : s.elecarray) AddUniqueValue(s.NodePositions, 1e-5, e.X);
  SortValues(s.NodePositions);
  arofdoubleM gaps;
  for (size_t i = 1; i < s.NodePositions.size(); ++i) gaps.push_back(s.NodePositions[i] - s.NodePositions[i - 1]);
  s.ElectrodeSpacing = Supermath2d::RobustMean(gaps);
  s.GroupingSpacing = s.ElectrodeSpacing;
  s.ElectrodePositions = s.NodePositions;
}

// Starts a source at a change of the current pair from one row to the next, then replaces
// positions by electrode numbers. The potential lists (UC1P1 and its like) are left empty.
void ReferenceSources(TSurvey& s) {
  s.Asource.clear();
  const ararofdoubleM& rows = s.MeasurementRows;
  for (size_t i = 0; i < rows.size(); ++i) {
    const arofdoubleM& row = rows[i];
    // Compares x and depth but not y; the source takes its y offsets from the first of its rows.
    if (i == 0 || row[colC1] != rows[i - 1][colC1] || row[colC2] != rows[i - 1][colC2] ||
        row[colC1z] != rows[i - 1][colC1z] || row[colC2z] != rows[i - 1][colC2z]) {
      osource src;
      src.C1x = row[colC1], src.C2x = row[colC2], src.C1y = row[colC1y], src.C2y = row[colC2y];
      src.C1z = row[colC1z], src.C2z = row[colC2z];
      s.Asource.push_back(src);
    }
    // Fetched anew for each row, because adding a source may move the records and leave an older
    // reference dangling.
    osource& src = s.Asource.back();
    for (SourceList<int32_t>* list : {&src.P1, &src.P2, &src.SpacingIndex, &src.DepthIndex}) list->push_back(0);
    // Every receiver begins as the head of its own group; ReferenceGroups clears the flag when
    // another head takes it. All lists filled here get one entry per row, so one index j addresses
    // a receiver in all of them.
    for (SourceList<uint8_t>* list : {&src.SpacingHead, &src.DepthHead, &src.Enabled}) list->push_back(1);
    src.SpacingGroup.emplace_back();
    src.DepthGroup.emplace_back();
    for (SourceList<double>* list : {&src.ResCalc, &src.RhoACalc, &src.K, &src.Spacing, &src.PseudoDepth, &src.PlotX,
                              &src.PlotX2})
      list->push_back(0.0);
    const std::pair<SourceList<double>*, int> columns[] = {{&src.P1x, colP1}, {&src.P2x, colP2},     {&src.P1y, colP1y},
                                                    {&src.P2y, colP2y}, {&src.P1z, colP1z},   {&src.P2z, colP2z},
                                                    {&src.Res, colRes}, {&src.RhoA, colRhoA}, {&src.Weight, colWeight}};
    for (const auto& [list, column] : columns) list->push_back(row[column]);
    // Without IP these lists stay empty, and ReferenceDistancesAndValues then collects no values
    // from EtaA.
    if (s.HasIPData) {
      src.EtaA.push_back(row[colEtaA]);
      src.EtaACalc.push_back(0.0);
      src.ResIP.push_back(NoValue);
      src.ResCalcIP.push_back(0.0);
    }
  }
  // Gives -1 for an absent electrode. The tolerance is the one with which the electrodes were
  // merged, so a position 4e-6 off its grid point still gets a number.
  auto find = [&](double x, double z) { return x == NoValue ? -1 : FindElectrode(s.elecarray, {x, z}, 1e-5); };
  s.CurrentElectrodes.clear();
  for (osource& src : s.Asource) {
    src.C1 = find(src.C1x, src.C1z);
    src.C2 = find(src.C2x, src.C2z);
    for (size_t j = 0; j < src.P1.size(); ++j) {
      src.P1[j] = find(src.P1x[j], src.P1z[j]);
      src.P2[j] = find(src.P2x[j], src.P2z[j]);
    }
    for (int32_t c : {src.C1, src.C2})
      if (c != -1) AddUniqueIndex(s.CurrentElectrodes, c);
  }
  SortIndices(s.CurrentElectrodes);
}

// Every head receiver takes every later head receiver of its level within the
// tolerance, in survey order.
void ReferenceGroups(TSurvey& s, bool byDepth) {
  // The depth tolerance follows the electrode spacing, 0.05 at a spacing of 0.5; the spacing
  // groups use a fixed one.
  const double tol = byDepth ? 0.1 * s.GroupingSpacing : 1e-4;
  struct TRef {
    size_t Source, Index;
  };
  std::vector<TRef> order;
  for (size_t a = 0; a < s.Asource.size(); ++a)
    for (size_t j = 0; j < s.Asource[a].P1.size(); ++j) order.push_back({a, j});
  auto head = [&](const TRef& r) -> uint8_t& {
    osource& src = s.Asource[r.Source];
    return (byDepth ? src.DepthHead : src.SpacingHead)[r.Index];
  };
  auto level = [&](const TRef& r) {
    const osource& src = s.Asource[r.Source];
    return (byDepth ? src.DepthIndex : src.SpacingIndex)[r.Index];
  };
  auto plotX = [&](const TRef& r) { return s.Asource[r.Source].PlotX[r.Index]; };
  for (size_t k = 0; k < order.size(); ++k) {
    // A receiver already taken has lost its flag, so it neither opens a group nor joins a second
    // one. Members are measured against the head, not against each other: with tolerance 0.05 and
    // plot points 10, 10.04 and 10.08, the first takes the second and the third remains a head.
    if (!head(order[k])) continue;
    for (size_t m = k + 1; m < order.size(); ++m)
      if (head(order[m]) && std::abs(plotX(order[k]) - plotX(order[m])) < tol && level(order[k]) == level(order[m])) {
        // The group lists the source and receiver numbers of the members taken, but not the head
        // itself.
        head(order[m]) = 0;
        osource& src = s.Asource[order[k].Source];
        (byDepth ? src.DepthGroup : src.SpacingGroup)[order[k].Index].push_back(
            {static_cast<int32_t>(order[m].Source), static_cast<int32_t>(order[m].Index)});
      }
  }
}

// Gives each receiver its spacing and depth level. The electrode numbers from ReferenceSources
// must be in place. PseudoDepth holds zeros until GeometricFactor has run, so the depth levels
// come last.
void ReferenceLevels(TSurvey& s) {
  arofdoubleM xGaps, chainageGaps;
  for (size_t i = 0; i + 1 < s.elecarray.size(); ++i) {
    AddUniqueValue(xGaps, 1e-5, s.elecarray[i + 1].X - s.elecarray[i].X);
    AddUniqueValue(chainageGaps, 1e-5, s.elecarray[i + 1].Chainage - s.elecarray[i].Chainage);
  }
  // Chooses ground distance where it makes the layout more regular: ground gaps of 5, 5, 5 against
  // x gaps of 4.9, 4.7, 5 count 1 against 3. On flat ground both counts are equal and x is used.
  s.UseChainage = chainageGaps.size() < xGaps.size();
  auto distance = [&](int32_t a, int32_t b) {
    // An absent electrode is so far away that its reciprocal, 1e-300, is lost in the sum. A
    // pole-pole pair 10 apart thus gives 1 / 0.1 = 10 without a case of its own.
    if (a < 0 || b < 0) return 1e300;
    const TElectrode& u = s.elecarray[static_cast<size_t>(a)];
    const TElectrode& v = s.elecarray[static_cast<size_t>(b)];
    return s.UseChainage ? std::abs(u.Chainage - v.Chainage) : std::abs(u.X - v.X);
  };
  s.SpacingLevels.clear();
  for (osource& src : s.Asource)
    for (size_t j = 0; j < src.P1.size(); ++j) {
      const double am = distance(src.C1, src.P1[j]), an = distance(src.C1, src.P2[j]);
      const double bm = distance(src.C2, src.P1[j]), bn = distance(src.C2, src.P2[j]);
      // Kept when two electrodes have no distance along the line, which includes a buried one
      // under a surface one, or when the four terms cancel. Both would otherwise divide by zero.
      double spacing = DegenerateFactor;
      if (am != 0 && an != 0 && bm != 0 && bn != 0) {
        // For a dipole-dipole array with AM 30, AN 20, BM 40 and BN 30 the sum is |0.0333 - 0.05 -
        // 0.025 + 0.0333| = 0.00833, a spacing of 120. The absolute value makes the order of the
        // potential electrodes irrelevant.
        const double sum = std::abs(1 / am - 1 / an - 1 / bm + 1 / bn);
        if (sum != 0) spacing = 1 / sum;
      }
      AddUniqueValue(s.SpacingLevels, 1e-5, spacing);
      src.Spacing[j] = spacing;
      // A position in the list as filled so far, in order of first appearance. The sort after this
      // loop does not renumber it, so moving the sort or this look-up changes the indices and the
      // comparison fails.
      src.SpacingIndex[j] = FindRelative(s.SpacingLevels, 0.05, spacing);
    }
  SortValues(s.SpacingLevels);
  for (size_t a = 0; a < s.Asource.size(); ++a)
    for (size_t j = 0; j < s.Asource[a].P1.size(); ++j)
      s.GeometricFactor(static_cast<int32_t>(a), static_cast<int32_t>(j));
  s.Levels.clear();
  for (const osource& src : s.Asource)
    for (double d : src.PseudoDepth) AddUniqueRelative(s.Levels, 0.01, d);
  SortValues(s.SpacingLevels);
  SortValues(s.Levels);
  // Unlike SpacingIndex, this is looked up after the sort and so refers to the sorted levels.
  for (osource& src : s.Asource)
    for (size_t j = 0; j < src.P1.size(); ++j) src.DepthIndex[j] = FindRelative(s.Levels, 0.05, src.PseudoDepth[j]);
}

void ReferenceDistancesAndValues(TSurvey& s) {
  s.ElectrodeDistances.clear();
  auto add = [&](int32_t a, int32_t b) {
    if (a < 0 || b < 0) return;
    const TElectrode& u = s.elecarray[static_cast<size_t>(a)];
    const TElectrode& v = s.elecarray[static_cast<size_t>(b)];
    // The straight distance through ModelDepth, so relief and burial count here, while the spacing
    // above goes along the line.
    AddUniqueRelative(s.ElectrodeDistances, 0.01, std::hypot(u.X - v.X, u.ModelDepth - v.ModelDepth));
  };
  for (const osource& src : s.Asource)
    for (size_t j = 0; j < src.P1.size(); ++j) {
      add(src.C1, src.P1[j]);
      add(src.C1, src.P2[j]);
      add(src.C2, src.P1[j]);
      add(src.C2, src.P2[j]);
    }
  SortValues(s.ElectrodeDistances);
  ReferenceGroups(s, false);
  // NoValue serves as a bound above any position. A survey without receivers keeps these reversed
  // limits.
  s.DataXMin = NoValue;
  s.DataXMax = -NoValue;
  for (const osource& src : s.Asource)
    for (double x : src.PlotX) {
      s.DataXMin = std::min(s.DataXMin, x);
      s.DataXMax = std::max(s.DataXMax, x);
    }
  // Start values from the readings that have a logarithm; NoValue counts as 1.
  arofdoubleM logs, etas;
  bool positive = false;
  for (const osource& src : s.Asource) {
    for (double r : src.RhoA)
      if (r == NoValue || (r > 0 && std::isfinite(r))) {
        logs.push_back(r == NoValue ? 0.0 : std::log(r));
        positive = positive || r != NoValue;
      }
    for (double e : src.EtaA) etas.push_back(e == NoValue ? 0.0 : e);
  }
  // Rounds to one significant digit: 347 has p = 100 and becomes 300, 0.034 becomes 0.03. A zero
  // would give 0 / 0, so the callers must pass a positive number.
  auto oneDigit = [](double r) {
    const double p = std::pow(10.0, std::floor(std::log10(r)));
    return std::nearbyint(r / p) * p;
  };
  // If every usable reading is missing, their zero logarithms would yield a start value of 1;
  // clearing them selects the default instead.
  if (!positive) logs.clear();
  if (s.StartResistivity == 0.0 && logs.empty()) {
    s.StartResistivity = DefaultStartResistivity;
  } else if (s.StartResistivity == 0.0) {
    // Averaging logarithms gives a geometric mean. With one or two readings the first is taken as
    // it is. A start value other than 0 is left alone, and the polarizability with it.
    s.StartResistivity = oneDigit(std::exp(logs.size() < 3 ? logs[0] : Supermath2d::RobustMean(logs)));
    if (s.HasIPData && !etas.empty()) {
      const double q =
          etas.size() < 3 ? std::max(0.0, etas[0]) : std::max(0.0, 0.5 * Supermath2d::RobustMean(etas));
      // Half the robust mean, but the full first value when there are fewer than three. Negative
      // results become 0, which skips oneDigit.
      s.StartPolarizability = q != 0.0 ? oneDigit(q) : q;
    }
  }
  for (osource& src : s.Asource)
    for (double& w : src.Weight)
      if (w == NoValue) w = 1.0;
  arofdoubleM offsets;
  for (const osource& src : s.Asource)
    for (size_t j = 0; j < src.P1.size(); ++j) {
      AddUniqueValue(offsets, 1e-5, std::abs(src.C1y - src.P1y[j]));
      if (src.P2[j] != -1) AddUniqueValue(offsets, 1e-5, std::abs(src.C1y - src.P2y[j]));
      if (src.C2 != -1) AddUniqueValue(offsets, 1e-5, std::abs(src.C2y - src.P1y[j]));
      if (src.C2 != -1 && src.P2[j] != -1) AddUniqueValue(offsets, 1e-5, std::abs(src.C2y - src.P2y[j]));
    }
  // Set only if all distances across the line agree: currents at y 0 with all potentials at y 3
  // give 3, while a mix of 0 and 3 gives 0. Absent electrodes are left out above, since their y of
  // 0 would add a distance that does not exist.
  DC2dBEM::CommonOffset = offsets.size() == 1 ? offsets[0] : 0.0;
  if (s.ResetDividing) {
    s.FactorX = 0.1, s.FactorZ = 0.1, s.StartX = 2.0, s.StartZ = 1.0;
    s.Exponent = false;
  }
}

// The electrodes must be sorted before sources get their numbers, and the levels need those
// numbers. Both groupings need the plot points and level indices that ReferenceLevels leaves
// behind.
void ReferenceAnalysis(TSurvey& s) {
  ReferenceRows(s);
  ReferenceElectrodes(s);
  ReferenceSources(s);
  ReferenceLevels(s);
  ReferenceGroups(s, true);
  ReferenceDistancesAndValues(s);
}

// ---- Comparison, bit for bit ----

bool Same(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// Comparing bits tells 0.0 from -0.0 and accepts a NaN equal in its bits, both unlike ==. The
// lengths are checked first so that want[i] stays in range, and the message names the first entry
// that differs.
testing::AssertionResult SameList(std::span<const double> got, std::span<const double> want) {
  if (got.size() != want.size())
    return testing::AssertionFailure() << got.size() << " entries instead of " << want.size();
  for (size_t i = 0; i < got.size(); ++i)
    if (!Same(got[i], want[i]))
      return testing::AssertionFailure() << "entry " << i << ": " << got[i] << " instead of " << want[i];
  return testing::AssertionSuccess();
}

// Sizes are asserted before the entries are indexed. A failed ASSERT returns from this function
// alone, so the calling test goes on with its next check.
void ExpectSameSurvey(const TSurvey& got, const TSurvey& want) {
  ASSERT_EQ(got.MeasurementRows.size(), want.MeasurementRows.size());
  for (size_t i = 0; i < got.MeasurementRows.size(); ++i)
    ASSERT_TRUE(SameList(got.MeasurementRows[i], want.MeasurementRows[i])) << "row " << i;
  ASSERT_EQ(got.elecarray.size(), want.elecarray.size());
  for (size_t i = 0; i < got.elecarray.size(); ++i) {
    const TElectrode &g = got.elecarray[i], &w = want.elecarray[i];
    EXPECT_TRUE(Same(g.X, w.X) && Same(g.Chainage, w.Chainage) && Same(g.Depth, w.Depth) &&
                Same(g.ModelDepth, w.ModelDepth) && Same(g.SourceDepth, w.SourceDepth) &&
                Same(g.ImageDepth, w.ImageDepth) && Same(g.Spare1, w.Spare1) && Same(g.Spare2, w.Spare2) &&
                g.AtSurface == w.AtSurface)
        << "electrode " << i;
  }
  EXPECT_TRUE(SameList(got.NodePositions, want.NodePositions));
  EXPECT_TRUE(SameList(got.ElectrodePositions, want.ElectrodePositions));
  EXPECT_TRUE(SameList(got.ExtraNodes, want.ExtraNodes));
  EXPECT_TRUE(Same(got.ElectrodeSpacing, want.ElectrodeSpacing));
  EXPECT_TRUE(Same(got.GroupingSpacing, want.GroupingSpacing));
  EXPECT_EQ(got.CurrentElectrodes, want.CurrentElectrodes);
  EXPECT_EQ(got.UseChainage, want.UseChainage);
  EXPECT_TRUE(SameList(got.SpacingLevels, want.SpacingLevels));
  EXPECT_TRUE(SameList(got.Levels, want.Levels));
  EXPECT_TRUE(SameList(got.ElectrodeDistances, want.ElectrodeDistances));
  EXPECT_TRUE(Same(got.DataXMin, want.DataXMin));
  EXPECT_TRUE(Same(got.DataXMax, want.DataXMax));
  EXPECT_TRUE(Same(got.StartResistivity, want.StartResistivity));
  EXPECT_TRUE(Same(got.StartPolarizability, want.StartPolarizability));
  EXPECT_EQ(got.DecimationStep, want.DecimationStep);
  ASSERT_EQ(got.Asource.size(), want.Asource.size());
  for (size_t a = 0; a < got.Asource.size(); ++a) {
    const osource &g = got.Asource[a], &w = want.Asource[a];
    ASSERT_EQ(g.C1, w.C1) << "source " << a;
    ASSERT_EQ(g.C2, w.C2) << "source " << a;
    ASSERT_TRUE(Same(g.C1x, w.C1x) && Same(g.C2x, w.C2x) && Same(g.C1y, w.C1y) && Same(g.C2y, w.C2y) &&
                Same(g.C1z, w.C1z) && Same(g.C2z, w.C2z))
        << "source " << a;
    // Members are grouped by element type, because the entries of one braced list must share one
    // member pointer type.
    for (const auto member : {&osource::P1, &osource::P2, &osource::SpacingIndex, &osource::DepthIndex})
      ASSERT_EQ(g.*member, w.*member) << "source " << a;
    for (const auto member : {&osource::SpacingHead, &osource::DepthHead, &osource::Enabled})
      ASSERT_EQ(g.*member, w.*member) << "source " << a;
    ASSERT_EQ(g.SpacingGroup, w.SpacingGroup) << "source " << a;
    ASSERT_EQ(g.DepthGroup, w.DepthGroup) << "source " << a;
    const auto lists = {
        &osource::P1x,         &osource::P2x,      &osource::P1y,       &osource::P2y,     &osource::P1z,
        &osource::P2z,         &osource::UC1P1,    &osource::UC2P1,     &osource::UC1P2,   &osource::UC2P2,
        &osource::UC1P1IP,     &osource::UC2P1IP,  &osource::UC1P2IP,   &osource::UC2P2IP, &osource::Res,
        &osource::ResCalc,     &osource::ResIP,    &osource::ResCalcIP, &osource::RhoA,    &osource::RhoACalc,
        &osource::EtaA,        &osource::EtaACalc, &osource::Weight,    &osource::K,       &osource::Spacing,
        &osource::PseudoDepth, &osource::PlotX,    &osource::PlotX2};
    size_t field = 0;
    for (const auto member : lists)
      ASSERT_TRUE(SameList(g.*member, w.*member)) << "source " << a << ", list " << field++;
  }
  EXPECT_TRUE(Same(got.FactorX, want.FactorX) && Same(got.FactorZ, want.FactorZ) && Same(got.StartX, want.StartX) &&
              Same(got.StartZ, want.StartZ) && got.Exponent == want.Exponent);
}

// Rows is the number generated; the analysis keeps fewer, as it removes duplicates.
struct TCase {
  const char* Name;
  TArray Array;
  size_t Rows;
  bool IP;
  bool Relief;
};

// Each array type, with and without IP and relief, analysed by the program and by
// the reference from the same rows: every derived field is the same to the bit.
TEST(SurveyAnalysisReference, RandomSurveysMatchTheReferenceToTheBit) {
  const TCase cases[] = {
      {"Wenner", TArray::Wenner, 1500, true, false},
      {"Schlumberger", TArray::Schlumberger, 1500, false, true},
      {"dipole-dipole", TArray::DipoleDipole, 1500, true, true},
      {"pole-dipole", TArray::PoleDipole, 1500, false, false},
      {"pole-pole", TArray::PolePole, 1200, true, false},
      {"mixed", TArray::Mixed, 1500, true, true},
  };
  for (const TCase& c : cases)
    for (const uint32_t seed : {1u, 2u}) {
      SCOPED_TRACE(std::string(c.Name) + ", seed " + std::to_string(seed));
      const ararofdoubleM rows = RandomRows(c.Array, c.Rows, seed);
      TSurvey fast, reference;
      for (TSurvey* s : {&fast, &reference}) {
        s->HasIPData = c.IP;
        s->HasObservedData = true;
        // The points are out of order in x, so the sort of the relief is tested too.
        if (c.Relief) s->Topography = {{60, 4}, {-10, 0}, {100, -2}, {200, 6}};
        s->MeasurementRows = rows;
      }
      fast.AnalyseSurvey();
      // Has to be read here, before the reference writes its own value to the same variable.
      const double fastOffset = DC2dBEM::CommonOffset;
      ReferenceAnalysis(reference);
      EXPECT_TRUE(Same(fastOffset, DC2dBEM::CommonOffset));
      ExpectSameSurvey(fast, reference);
      // The surveys are not trivial: levels repeat and plot points are shared.
      EXPECT_GT(fast.Asource.size(), 50u);
      EXPECT_GT(fast.Levels.size(), 3u);
      // Counts the members of both groupings. Without this check, a survey in which no receivers
      // were grouped would compare empty lists and pass.
      size_t grouped = 0;
      for (const osource& src : fast.Asource)
        for (const SourceList<Points>* groups : {&src.SpacingGroup, &src.DepthGroup})
          for (const Points& group : *groups) grouped += group.size();
      EXPECT_GT(grouped, 10u);
    }
}

// A dense survey: many spacing levels in each relative window and many electrodes.
TEST(SurveyAnalysisReference, DenseMixedSurveyMatchesTheReferenceToTheBit) {
  const ararofdoubleM rows = RandomRows(TArray::Mixed, 6000, 11);
  TSurvey fast, reference;
  for (TSurvey* s : {&fast, &reference}) {
    s->Topography = {{-10, 0}, {60, 4}, {100, -2}, {200, 6}};
    s->HasObservedData = true;
    s->MeasurementRows = rows;
  }
  fast.AnalyseSurvey();
  ReferenceAnalysis(reference);
  ExpectSameSurvey(fast, reference);
  EXPECT_GT(fast.SpacingLevels.size(), 500u);
}

// A Wenner line with IP whose every measurement is a source of its own.
ararofdoubleM WennerLine(size_t count) {
  ararofdoubleM rows;
  for (size_t m = 0; m < count; ++m) {
    // Ten measurements share each midpoint x, with a from 2 to 20. For m = 23, x is 4 and a is 8:
    // C1 -8, P1 0, P2 8 and C2 16. The current pair fixes both x and a, so no two rows share a
    // source.
    const double x = 2.0 * static_cast<double>(m / 10), a = 2.0 * static_cast<double>(m % 10 + 1);
    arofdoubleM row = SurveyTest::Row(x - 1.5 * a, x + 1.5 * a, x - 0.5 * a, x + 0.5 * a, 100 + 0.01 * x + a);
    row[colEtaA] = 2 + 0.05 * a;
    rows.push_back(row);
  }
  return rows;
}

// A survey whose table of source records and whose lists are beyond the size from
// which they get huge pages: the survey is the same with its lists in the arena and
// with them on the heap, when analysed afresh, analysed again (the records keep
// their lists) and analysed after a larger survey (every record is made afresh).
// The arena holds every list of the analysis, and a survey analysed again and again
// does not make it grow.
TEST(SurveyAnalysisReference, LargeSurveyIsTheSameWithAndWithoutTheArena) {
  const size_t count = 12000;
  // A condition of the test: if osource becomes smaller, count must grow to keep the table of
  // records at this size.
  ASSERT_GE(count * sizeof(osource), TSourceArena::HugeBlock);
  const ararofdoubleM rows = WennerLine(count);
  ararofdoubleM longer = WennerLine(count + 3000);
  // The larger survey has sources of many receivers: one current pair for all.
  for (arofdoubleM& row : longer) row[colC1] = -1000, row[colC2] = 1000;
  auto analyse = [](TSurvey& s, const ararofdoubleM& r) {
    s.HasIPData = true;
    s.HasObservedData = true;
    // A start value is derived only from 0, so without this reset a repeated analysis would keep
    // the one from the table before. The rows are handed over again because the analysis reorders
    // them in place.
    s.StartResistivity = 0.0;
    s.MeasurementRows = r;
    s.AnalyseSurvey();
  };
  TSurvey with, without;
  without.UseSourceArena = false;
  size_t held = 0;
  // Round 0 analyses afresh and round 1 again with the old records. Rounds 2 and 3 go through the
  // larger survey first.
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (round >= 2) {
      analyse(with, longer);
      analyse(without, longer);
    }
    analyse(with, rows);
    analyse(without, rows);
    ASSERT_EQ(with.Asource.size(), count);
    ASSERT_GE(with.SourceArena.Held(), TSourceArena::HugeBlock);
    ExpectSameSurvey(with, without);
    // Samples 13 sources. The comparison above would pass even if both surveys used the heap, so
    // the place of the lists is checked by address.
    for (size_t s = 0; s < count; s += 997) {
      EXPECT_TRUE(with.SourceArena.Owns(with.Asource[s].RhoA.data()));
      EXPECT_TRUE(with.SourceArena.Owns(with.Asource[s].DepthGroup.data()));
      EXPECT_FALSE(without.SourceArena.Owns(without.Asource[s].RhoA.data()));
    }
    // Taken once the larger survey has been through the arena. Round 3 repeats the same steps, so
    // the check after the loop shows that they need nothing more.
    if (round == 2) held = with.SourceArena.Held();
  }
  EXPECT_EQ(without.SourceArena.Held(), 0u);
  EXPECT_EQ(with.SourceArena.Held(), held);
}

// One survey analysed again and again with its records made afresh each time (as
// after a survey of other sources): the arena keeps the block its lists took, so
// only the first analysis takes blocks from the C library. The sizes of the lists
// lie below the smallest block, between it and the huge-page sizes, and beyond.
// A list of an earlier record that still holds arena storage keeps the arena from
// taking its blocks back: the records are then made elsewhere, the same survey,
// and the arena takes no block for them.
TEST(SurveyAnalysisReference, RepeatedAnalysesTakeNoNewBlocks) {
  struct Case {
    const char* lists;  // the size of the survey's lists without a sanitizer
    size_t sources;
  } cases[] = {{"100 KiB", 460}, {"3 MiB", 14000}, {"5 MiB", 23400}};
  auto analyse = [](TSurvey& s, const ararofdoubleM& rows) {
    // Destroys the old records before the analysis, so their lists give their storage back first
    // and the new records cannot reuse them.
    s.Asource.clear();
    s.HasIPData = true;
    s.HasObservedData = true;
    s.StartResistivity = 0.0;
    s.MeasurementRows = rows;
    s.AnalyseSurvey();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lists);
    const ararofdoubleM rows = WennerLine(c.sources);
    TSurvey s, plain;
    plain.UseSourceArena = false;
    analyse(plain, rows);
    analyse(s, rows);
    // The count after the first analysis is the baseline for all later checks on this survey.
    const size_t first = s.SourceArena.BlocksTaken();
    EXPECT_GE(first, 1u);
    for (int round = 0; round < 2; ++round) {
      analyse(s, rows);
      EXPECT_EQ(s.SourceArena.BlocksTaken(), first) << "round " << round;
      EXPECT_TRUE(s.SourceArena.Owns(s.Asource.back().RhoA.data()));
    }
    const size_t held = s.SourceArena.Held();
    // The moved record carries its lists with it, so they outlive the clear in analyse. As kept is
    // declared after s, it is destroyed before s and its arena; it must not outlive them.
    const osource kept = std::move(s.Asource.front());
    analyse(s, rows);
    EXPECT_EQ(s.SourceArena.BlocksTaken(), first);
    EXPECT_EQ(s.SourceArena.Held(), held);
    // Shows that the records really went elsewhere; the unchanged counts above would also fit an
    // arena that had reused its block.
    EXPECT_FALSE(s.SourceArena.Owns(s.Asource.back().RhoA.data()));
    ExpectSameSurvey(s, plain);
  }
}

}  // namespace SurveyAnalysisReferenceTests

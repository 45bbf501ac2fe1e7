#include "survey/SurveyLookup.h"

#include <climits>
#include <optional>

#include "survey/Survey.h"

using Supermath2d::NoValue;

namespace SurveyLookup {

namespace {

bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// For a positive value and 0 < tol < 1 the entries that pass the relative test lie
// in the interval (v (1 - tol), v / (1 - tol)). Entries well inside it pass for
// certain; those near its ends are given to the test itself.
constexpr double WindowMargin = 1e-9;
bool IndexableRelative(double value, double tol) {
  return std::isfinite(value) && value > 0 && tol > 0 && tol < 1;
}

}  // namespace

void SortValuesFast(arofdoubleM& values) {
  if (std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); })) {
    Survey::SortValues(values);
    return;
  }
  RadixSort(values, [](double v) { return OrderKey(v); });
}

void SortValuesOnce(arofdoubleM& values) {
  if (!std::is_sorted(values.begin(), values.end()) ||
      std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); }))
    SortValuesFast(values);
}

void TCellIndex::Add(double key, int32_t number) {
  const auto entry = static_cast<int32_t>(FKeys.size());
  FKeys.push_back(key);
  FNumbers.push_back(number);
  int32_t* head = FCells.Find({Cell(key)});
  FNext.push_back(head ? *head : -1);
  if (head)
    *head = entry;
  else
    FCells.Insert({Cell(key)}, entry);
}

TElectrodeIndex::TElectrodeIndex(const elecarray& electrodes, bool byChainage)
    : FElectrodes(electrodes), FByChainageToo(byChainage) {
  for (size_t i = 0; i < electrodes.size(); ++i) Add(static_cast<int32_t>(i));
}

void TElectrodeIndex::Add(int32_t i) {
  // A position that is no number matches nothing.
  const TElectrode& e = FElectrodes[static_cast<size_t>(i)];
  if (std::isfinite(e.X)) FByX.Add(e.X, i);
  if (FByChainageToo && std::isfinite(e.Chainage)) FByChainage.Add(e.Chainage, i);
}

int32_t TElectrodeIndex::Find(double x, double depth) const {
  if (!std::isfinite(x)) return -1;
  const int32_t i = Search(FByX, x, depth);
  return i >= 0 || !FByChainageToo ? i : Search(FByChainage, x, depth);
}

int32_t TElectrodeIndex::Search(const TCellIndex& index, double x, double depth) const {
  int32_t best = -1;
  index.AnyNear(x, [&](double position, int32_t i) {
    const TElectrode& e = FElectrodes[static_cast<size_t>(i)];
    if (std::abs(position - x) < ElectrodeTolerance && std::abs(e.Depth - depth) < ElectrodeTolerance &&
        (best < 0 || i < best))
      best = i;
    return false;
  });
  return best;
}

TElectrodeFinder::TElectrodeFinder(const elecarray& electrodes) : FIndex(electrodes), FKnown(electrodes.size()) {}

int32_t TElectrodeFinder::Find(double x, double depth) {
  if (x == NoValue) return -1;
  if (!Finite(x, depth)) return FIndex.Find(x, depth);
  if (const int32_t* known = FKnown.Find({x, depth})) return *known;
  const int32_t found = FIndex.Find(x, depth);
  FKnown.Insert({x, depth}, found);
  return found;
}

TUniqueValues::TUniqueValues(arofdoubleM& values, double tol) : FValues(values), FTol(tol), FIndex(tol) {
  for (double v : values)
    if (std::isfinite(v)) FIndex.Add(v, 0);
}

void TUniqueValues::Add(double value) {
  if (value == NoValue) return;
  if (std::isfinite(value)) {
    if (FIndex.AnyNear(value, [&](double entry, int32_t) { return std::abs(entry - value) < FTol; })) return;
    FIndex.Add(value, 0);
  }
  FValues.push_back(value);
}

TUniqueRelative::TUniqueRelative(arofdoubleM& values, double tol) : FValues(values), FTol(tol) {
  for (double v : values)
    if (std::isfinite(v)) FIndex.insert(v);
}

void TUniqueRelative::Add(double value) {
  // A value met before is in the list or close to an entry of it, and stays so.
  const bool finite = std::isfinite(value);
  if (finite && FSeen.Find({value})) return;
  if (finite) FSeen.Insert({value}, 0);
  if (value == NoValue || Contains(value)) return;
  FValues.push_back(value);
  if (finite) FIndex.insert(value);
}

bool TUniqueRelative::Contains(double value) const {
  // Only an equal entry passes the test against 0.
  if (value == 0 && FTol < 1) return FIndex.count(0.0) > 0;
  if (!IndexableRelative(value, FTol))
    return std::any_of(FValues.begin(), FValues.end(),
                       [&](double e) { return Survey::RelativelyEqual(e, value, FTol); });
  const double lo = value * (1 - FTol) * (1 - WindowMargin);
  const double hi = value / (1 - FTol) * (1 + WindowMargin);
  for (auto it = FIndex.lower_bound(lo); it != FIndex.end() && *it <= hi; ++it)
    if (Survey::RelativelyEqual(*it, value, FTol)) return true;
  return false;
}

// For values given one after another to AddUniqueValue on an empty list, whether
// each is appended: NoValue never, a value that is not finite always, and another
// one unless an entry appended before lies within the tolerance. Such an entry lies
// in the value's cluster: the run of the sorted values whose neighbours differ by
// less than the tolerance (the difference of two sorted values is at least that of
// any two between them). So the values are sorted once, a value alone in its
// cluster is appended, and only the values of a cluster are given to each other in
// their order.
std::vector<uint8_t> UniqueValueAdditions(const arofdoubleM& values, double tol) {
  std::vector<uint8_t> appended(values.size(), 0);
  std::vector<std::pair<double, uint32_t>> sorted;
  sorted.reserve(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i] == NoValue) continue;
    if (std::isfinite(values[i]))
      sorted.emplace_back(values[i], static_cast<uint32_t>(i));
    else
      appended[i] = 1;
  }
  RadixSort(sorted, [](const std::pair<double, uint32_t>& e) { return OrderKey(e.first); });
  arofdoubleM entries;
  for (size_t k = 0; k < sorted.size();) {
    size_t l = k + 1;
    while (l < sorted.size() && sorted[l].first - sorted[l - 1].first < tol) ++l;
    if (l - k == 1) {
      appended[sorted[k].second] = 1;
    } else {
      const auto from = sorted.begin() + static_cast<std::ptrdiff_t>(k);
      const auto to = sorted.begin() + static_cast<std::ptrdiff_t>(l);
      auto byOrder = [](const auto& a, const auto& b) { return a.second < b.second; };
      if (!std::is_sorted(from, to, byOrder)) std::sort(from, to, byOrder);
      // The entries of the cluster: looked through one by one while they are few.
      entries.clear();
      std::optional<TUniqueValues> many;
      for (auto it = from; it != to; ++it) {
        const double value = it->first;
        if (many) {
          const size_t before = entries.size();
          many->Add(value);
          appended[it->second] = entries.size() > before;
          continue;
        }
        if (std::any_of(entries.begin(), entries.end(), [&](double e) { return std::abs(e - value) < tol; }))
          continue;
        entries.push_back(value);
        appended[it->second] = 1;
        if (entries.size() == 32) many.emplace(entries, tol);
      }
    }
    k = l;
  }
  return appended;
}

// FindRelative over a list that may be dense (many entries in one window): the
// entries sorted by value. The values asked for are taken all at once in ascending
// order, so the ends of their windows only move forward over the sorted entries,
// and the smallest index of the entries sure to pass is kept as the window slides.
TRelativeFinder::TRelativeFinder(const arofdoubleM& values, double tol) : FValues(values), FTol(tol) {
  FSorted.reserve(values.size());
  for (size_t i = 0; i < values.size(); ++i)
    if (std::isfinite(values[i]) && values[i] > 0) FSorted.emplace_back(values[i], static_cast<int32_t>(i));
  // By value, equal values in the order of their indices.
  RadixSort(FSorted, [](const std::pair<double, int32_t>& e) { return OrderKey(e.first); });
}

arofintM TRelativeFinder::FindAll(const arofdoubleM& values) const {
  arofintM first(values.size(), -1);
  // The values in ascending order, each run of equal ones answered once. NoValue
  // is never looked up, and no entry passes the test against NaN.
  // The values are sorted with their indices beside them, not through them.
  std::vector<std::pair<double, uint32_t>> ascending;
  ascending.reserve(values.size());
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i] != NoValue && !std::isnan(values[i])) ascending.emplace_back(values[i], static_cast<uint32_t>(i));
  RadixSort(ascending, [](const std::pair<double, uint32_t>& e) { return OrderKey(e.first); });
  const size_t n = FSorted.size();
  size_t a = 0, b = 0, c = 0, d = 0;
  // Sorted places in [b, c) whose indices rise from front to back, each smaller
  // than every index after it in the window: the front holds the window's smallest.
  std::vector<uint32_t> rising;
  size_t front = 0;
  for (size_t q = 0; q < ascending.size();) {
    const double value = ascending[q].first;
    int32_t found = -1;
    if (!IndexableRelative(value, FTol)) {
      for (size_t i = 0; i < FValues.size() && found < 0; ++i)
        if (Survey::RelativelyEqual(FValues[i], value, FTol)) found = static_cast<int32_t>(i);
    } else {
      const double wideLo = value * (1 - FTol) * (1 - WindowMargin);
      const double wideHi = value / (1 - FTol) * (1 + WindowMargin);
      const double coreLo = value * (1 - FTol) * (1 + WindowMargin);
      const double coreHi = value / (1 - FTol) * (1 - WindowMargin);
      // a, c: the first entry not below wideLo, coreHi; b, d: the first entry above coreLo, wideHi.
      while (a < n && FSorted[a].first < wideLo) ++a;
      while (b < n && FSorted[b].first <= coreLo) ++b;
      for (; c < n && FSorted[c].first < coreHi; ++c) {
        while (rising.size() > front && FSorted[rising.back()].second >= FSorted[c].second) rising.pop_back();
        rising.push_back(static_cast<uint32_t>(c));
      }
      while (d < n && FSorted[d].first <= wideHi) ++d;
      while (front < rising.size() && rising[front] < b) ++front;
      int32_t best = front < rising.size() ? FSorted[rising[front]].second : INT32_MAX;
      auto check = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
          const int32_t index = FSorted[i].second;
          if (index < best && Survey::RelativelyEqual(FSorted[i].first, value, FTol)) best = index;
        }
      };
      check(a, std::max(a, std::min(b, d)));
      check(std::max(a, c), d);
      found = best == INT32_MAX ? -1 : best;
    }
    for (; q < ascending.size() && ascending[q].first == value; ++q) first[ascending[q].second] = found;
  }
  return first;
}

}  // namespace SurveyLookup

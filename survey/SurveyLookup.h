// Look-ups and sorts that keep the survey analysis near n log n in the
// measurements: hash tables over exact reals, an index of reals by cells of a
// tolerance, a stable radix sort by the order of reals, and the fast forms of the
// analysis's tolerance operations (FindElectrode, AddUniqueValue,
// AddUniqueRelative, FindRelative, SortValues) that give the same answers as the
// plain ones in Survey.h without scanning the whole survey for every measurement.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "numerics/DC2dBEM.h"
#include "numerics/Supermath2d.h"

namespace SurveyLookup {

// The tolerance of electrode positions and of the analysis's value lists, m.
inline constexpr double ElectrodeTolerance = 1e-5;

// A hash table over exact keys of N reals (open addressing, no allocation per
// entry). Keys compare as the reals do: -0 and +0 are one key. A NaN key is never
// found again, so callers keep NaN out.
template <size_t N>
class TExactTable {
 public:
  using Key = std::array<double, N>;
  // Room for the expected number of keys at most half full.
  explicit TExactTable(size_t expected = 0) {
    size_t capacity = 16;
    while (capacity < 2 * expected) capacity *= 2;
    Resize(capacity);
  }
  // The value stored under the key, or nullptr.
  int32_t* Find(const Key& key) { return const_cast<int32_t*>(std::as_const(*this).Find(key)); }
  const int32_t* Find(const Key& key) const {
    for (size_t i = Hash(key) & FMask;; i = (i + 1) & FMask) {
      const TSlot& slot = FSlots[i];
      if (!slot.Used) return nullptr;
      if (slot.Stored == key) return &slot.Value;
    }
  }
  // Stores the value under a key that is not yet in the table.
  void Insert(const Key& key, int32_t value) {
    if (2 * (FCount + 1) > FSlots.size()) Resize(2 * FSlots.size());
    Place(key, value);
    ++FCount;
  }
  size_t Count() const { return FCount; }

 private:
  struct TSlot {
    Key Stored{};
    int32_t Value = 0;
    bool Used = false;
  };
  static uint64_t Hash(const Key& key) {
    uint64_t h = 0x9e3779b97f4a7c15ULL;
    for (double v : key) {
      // +0 for -0, so that equal keys hash alike.
      h ^= std::bit_cast<uint64_t>(v == 0 ? 0.0 : v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
      h ^= h >> 31;
      h *= 0xbf58476d1ce4e5b9ULL;
    }
    return h ^ (h >> 29);
  }
  void Place(const Key& key, int32_t value) {
    size_t i = Hash(key) & FMask;
    while (FSlots[i].Used) i = (i + 1) & FMask;
    FSlots[i] = {key, value, true};
  }
  void Resize(size_t capacity) {
    std::vector<TSlot> old(capacity);
    old.swap(FSlots);
    FMask = capacity - 1;
    for (const TSlot& slot : old)
      if (slot.Used) Place(slot.Stored, slot.Value);
  }
  std::vector<TSlot> FSlots;
  size_t FMask = 0;
  size_t FCount = 0;
};

// The order of reals as unsigned integers: a < b gives OrderKey(a) < OrderKey(b).
// -0 and +0, which compare equal, get one key; denormals lie between 0 and the
// smallest normal numbers of their sign, infinities beyond every finite real. A NaN
// has no place in the order of reals: one whose sign bit is clear gets a key above
// +inf, one whose sign bit is set a key below -inf (callers that need the order of
// SortValues keep NaN out).
inline uint64_t OrderKey(double v) {
  const auto bits = std::bit_cast<uint64_t>(v == 0 ? 0.0 : v);
  return bits >> 63 ? ~bits : bits | (uint64_t{1} << 63);
}

// Sorts n items by an unsigned key, stably, a byte of the key at a time from the
// lowest: linear in the items, where a comparison sort of tens of thousands of
// items spends most of its time on mispredicted branches. Bytes every key shares
// are skipped; a few items are sorted by comparison.
template <typename T, typename Key>
void RadixSort(T* items, size_t n, Key key) {
  if (n < 64) {
    std::stable_sort(items, items + n, [&](const T& a, const T& b) { return key(a) < key(b); });
    return;
  }
  std::vector<std::array<uint32_t, 256>> counts(8);
  for (size_t i = 0; i < n; ++i) {
    const uint64_t k = key(items[i]);
    for (int b = 0; b < 8; ++b) ++counts[static_cast<size_t>(b)][(k >> (8 * b)) & 0xff];
  }
  std::vector<T> buffer(n);
  T* from = items;
  T* to = buffer.data();
  const uint64_t firstKey = key(items[0]);
  for (int b = 0; b < 8; ++b) {
    std::array<uint32_t, 256>& count = counts[static_cast<size_t>(b)];
    if (count[(firstKey >> (8 * b)) & 0xff] == n) continue;
    uint32_t place = 0;
    for (uint32_t& c : count) place += std::exchange(c, place);
    for (size_t i = 0; i < n; ++i) to[count[(key(from[i]) >> (8 * b)) & 0xff]++] = from[i];
    std::swap(from, to);
  }
  if (from != items) std::copy(from, from + n, items);
}
template <typename T, typename Key>
void RadixSort(std::vector<T>& items, Key key) {
  RadixSort(items.data(), items.size(), key);
}

// Survey::SortValues, as a radix sort where that gives the same order: a stable
// sort by the reals' order, when no NaN is among them.
void SortValuesFast(arofdoubleM& values);
// The same for a list that may be sorted already: a stable sort leaves a list in
// order as it is. A list with a NaN is sorted all the same, as NaN has no order.
void SortValuesOnce(arofdoubleM& values);

// Finite reals with a number each, hashed by cells of twice a tolerance: the
// entries within the tolerance of a value lie in the value's cell or a neighbour,
// as the rounded quotients differ by less than one cell (and where they are whole
// numbers beyond 2^53, reals closer than the tolerance are equal). Each look-up
// visits the entries of three cells instead of the whole list.
class TCellIndex {
 public:
  explicit TCellIndex(double tol) : FTol(tol) {}
  void Add(double key, int32_t number);
  // Calls visit(key, number) for every entry that may lie within the tolerance of
  // a finite value (and for a few farther ones), until visit returns true; true then.
  template <typename Visit>
  bool AnyNear(double value, Visit visit) const {
    const double cell = Cell(value);
    for (int d = -1; d <= 1; ++d)
      if (const int32_t* head = FCells.Find({cell + d}))
        for (int32_t e = *head; e >= 0; e = FNext[static_cast<size_t>(e)])
          if (visit(FKeys[static_cast<size_t>(e)], FNumbers[static_cast<size_t>(e)])) return true;
    return false;
  }
  // The number of the cell a value lies in.
  double Cell(double value) const { return std::floor(value / (2 * FTol)); }

 private:
  double FTol;
  TExactTable<1> FCells;  // cell -> its last entry
  arofdoubleM FKeys;
  arofintM FNumbers;
  arofintM FNext;  // entry -> the entry added before it in the same cell, -1
};

// Survey::FindElectrode with the tolerance ElectrodeTolerance, over an index of
// the electrodes by X and by Chainage: the same first-index answer without scanning
// every electrode. The positions are those the electrodes had when they were added.
class TElectrodeIndex {
 public:
  // With byChainage false only X is indexed, for electrodes whose Chainage is their X:
  // a search by Chainage would find what the search by X did not.
  explicit TElectrodeIndex(const elecarray& electrodes, bool byChainage = true);
  void Add(int32_t i);
  int32_t Find(double x, double depth) const;

 private:
  int32_t Search(const TCellIndex& index, double x, double depth) const;
  const elecarray& FElectrodes;  // the caller's list, not owned
  bool FByChainageToo;
  TCellIndex FByX{ElectrodeTolerance}, FByChainage{ElectrodeTolerance};
};

// The electrode index, remembering the answer for every place asked (electrodes
// are shared by many measurements). An absent position (NoValue) finds -1.
class TElectrodeFinder {
 public:
  explicit TElectrodeFinder(const elecarray& electrodes);
  int32_t Find(double x, double depth);

 private:
  TElectrodeIndex FIndex;
  TExactTable<2> FKnown;
};

// A list filled as by Survey::AddUniqueValue, with its finite entries in a cell
// index. A value that is not finite never passes the tolerance test, so it is
// always appended.
class TUniqueValues {
 public:
  TUniqueValues(arofdoubleM& values, double tol);
  void Add(double value);

 private:
  arofdoubleM& FValues;  // the caller's list, not owned
  double FTol;
  TCellIndex FIndex;
};

// A list filled as by Survey::AddUniqueRelative. Its entries differ from each
// other by the tolerance, so only a few lie in the window of a value.
class TUniqueRelative {
 public:
  TUniqueRelative(arofdoubleM& values, double tol);
  void Add(double value);

 private:
  bool Contains(double value) const;
  arofdoubleM& FValues;  // the caller's list, not owned
  double FTol;
  std::multiset<double> FIndex;
  TExactTable<1> FSeen;
};

// For values given one after another to Survey::AddUniqueValue on an empty list,
// whether each is appended (1) or not (0).
std::vector<uint8_t> UniqueValueAdditions(const arofdoubleM& values, double tol);

// Survey::FindRelative over a list that may be dense (many entries in one relative
// window), for many values at once.
class TRelativeFinder {
 public:
  TRelativeFinder(const arofdoubleM& values, double tol);
  // For every value the first index whose entry passes the relative test; -1 when
  // none does and for NoValue.
  arofintM FindAll(const arofdoubleM& values) const;

 private:
  const arofdoubleM& FValues;  // the caller's list, not owned
  double FTol;
  std::vector<std::pair<double, int32_t>> FSorted;
};

// The first place in the sorted list that is not before the target, searched for
// from the hint outward: the places wanted lie close to the hint, and a search
// over the whole list would meet a cache miss at almost every step.
template <typename T, typename Before>
uint32_t LowerBoundNear(const std::vector<T>& sorted, uint32_t hint, const T& target, Before before) {
  const auto begin = sorted.begin();
  if (before(sorted[hint], target))
    return static_cast<uint32_t>(std::lower_bound(begin + hint + 1, sorted.end(), target, before) - begin);
  // The answer is at most hi; the steps back double until a place before the target.
  uint32_t hi = hint, lo = 0;
  for (uint32_t step = 1; hi >= step; step *= 2) {
    if (before(sorted[hi - step], target)) {
      lo = hi - step + 1;
      break;
    }
    hi -= step;
  }
  return static_cast<uint32_t>(std::lower_bound(begin + lo, begin + hi, target, before) - begin);
}

}  // namespace SurveyLookup

// The survey analysis: turns the measurement table into electrodes, sources with
// their receivers, spacing and pseudo-depth levels, plot-point groups and the lists
// the solver uses. Look-ups that would scan the whole survey for every measurement
// go through sorted indexes and hash tables, so the analysis stays near n log n in
// the measurements.
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <optional>
#include <set>
#include <utility>

#include "numerics/HugePages.h"
#include "survey/Survey.h"

using Supermath2d::NoValue;
using namespace Survey;

namespace {

constexpr double ElectrodeTolerance = 1e-5;
constexpr double MissingDistance = 1e300;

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

bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// Finite reals with a number each, hashed by cells of twice a tolerance: the
// entries within the tolerance of a value lie in the value's cell or a neighbour,
// as the rounded quotients differ by less than one cell (and where they are whole
// numbers beyond 2^53, reals closer than the tolerance are equal). Each look-up
// visits the entries of three cells instead of the whole list.
class TCellIndex {
 public:
  explicit TCellIndex(double tol) : FTol(tol) {}
  void Add(double key, int32_t number) {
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

 private:
  double Cell(double value) const { return std::floor(value / (2 * FTol)); }
  double FTol;
  TExactTable<1> FCells;  // cell -> its last entry
  arofdoubleM FKeys;
  arofintM FNumbers;
  arofintM FNext;  // entry -> the entry added before it in the same cell, -1
};

// FindElectrode over an index of the electrodes by X and by Chainage: the same
// first-index answer without scanning every electrode. The positions are those the
// electrodes had when they were added.
class TElectrodeIndex {
 public:
  // With byChainage false only X is indexed, for electrodes whose Chainage is their X:
  // a search by Chainage would find what the search by X did not.
  explicit TElectrodeIndex(const elecarray& electrodes, bool byChainage = true)
      : FElectrodes(electrodes), FByChainageToo(byChainage) {
    for (size_t i = 0; i < electrodes.size(); ++i) Add(static_cast<int32_t>(i));
  }
  void Add(int32_t i) {
    // A position that is no number matches nothing.
    const TElectrode& e = FElectrodes[static_cast<size_t>(i)];
    if (std::isfinite(e.X)) FByX.Add(e.X, i);
    if (FByChainageToo && std::isfinite(e.Chainage)) FByChainage.Add(e.Chainage, i);
  }
  int32_t Find(double x, double depth) const {
    if (!std::isfinite(x)) return -1;
    const int32_t i = Search(FByX, x, depth);
    return i >= 0 || !FByChainageToo ? i : Search(FByChainage, x, depth);
  }

 private:
  int32_t Search(const TCellIndex& index, double x, double depth) const {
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
  const elecarray& FElectrodes;
  bool FByChainageToo;
  TCellIndex FByX{ElectrodeTolerance}, FByChainage{ElectrodeTolerance};
};

// A list filled as by AddUniqueValue, with its finite entries in a cell index. A
// value that is not finite never passes the tolerance test, so it is always appended.
class TUniqueValues {
 public:
  TUniqueValues(arofdoubleM& values, double tol) : FValues(values), FTol(tol), FIndex(tol) {
    for (double v : values)
      if (std::isfinite(v)) FIndex.Add(v, 0);
  }
  void Add(double value) {
    if (value == NoValue) return;
    if (std::isfinite(value)) {
      if (FIndex.AnyNear(value, [&](double entry, int32_t) { return std::abs(entry - value) < FTol; })) return;
      FIndex.Add(value, 0);
    }
    FValues.push_back(value);
  }

 private:
  arofdoubleM& FValues;
  double FTol;
  TCellIndex FIndex;
};

// For a positive value and 0 < tol < 1 the entries that pass the relative test lie
// in the interval (v (1 - tol), v / (1 - tol)). Entries well inside it pass for
// certain; those near its ends are given to the test itself.
constexpr double WindowMargin = 1e-9;
bool IndexableRelative(double value, double tol) {
  return std::isfinite(value) && value > 0 && tol > 0 && tol < 1;
}

// A list filled as by AddUniqueRelative. Its entries differ from each other by the
// tolerance, so only a few lie in the window of a value.
class TUniqueRelative {
 public:
  TUniqueRelative(arofdoubleM& values, double tol) : FValues(values), FTol(tol) {
    for (double v : values)
      if (std::isfinite(v)) FIndex.insert(v);
  }
  void Add(double value) {
    // A value met before is in the list or close to an entry of it, and stays so.
    const bool finite = std::isfinite(value);
    if (finite && FSeen.Find({value})) return;
    if (finite) FSeen.Insert({value}, 0);
    if (value == NoValue || Contains(value)) return;
    FValues.push_back(value);
    if (finite) FIndex.insert(value);
  }

 private:
  bool Contains(double value) const {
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
  arofdoubleM& FValues;
  double FTol;
  std::multiset<double> FIndex;
  TExactTable<1> FSeen;
};

// The order of reals as unsigned integers, for a real that is no NaN; -0 and +0,
// which compare equal, get one key.
uint64_t OrderKey(double v) {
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

// SortValues, done as a radix sort where that gives the same order: a stable sort
// by the reals' order, when no NaN is among them.
void SortValuesFast(arofdoubleM& values) {
  if (std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); })) {
    SortValues(values);
    return;
  }
  RadixSort(values, [](double v) { return OrderKey(v); });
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
class TRelativeFinder {
 public:
  TRelativeFinder(const arofdoubleM& values, double tol) : FValues(values), FTol(tol) {
    FSorted.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i)
      if (std::isfinite(values[i]) && values[i] > 0) FSorted.emplace_back(values[i], static_cast<int32_t>(i));
    // By value, equal values in the order of their indices.
    RadixSort(FSorted, [](const std::pair<double, int32_t>& e) { return OrderKey(e.first); });
  }
  // For every value the first index whose entry passes the relative test; -1 when none.
  arofintM FindAll(const arofdoubleM& values) const {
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

 private:
  const arofdoubleM& FValues;
  double FTol;
  std::vector<std::pair<double, int32_t>> FSorted;
};

// FindElectrode over the index, remembering the answer for every place asked
// (electrodes are shared by many measurements).
class TElectrodeFinder {
 public:
  explicit TElectrodeFinder(const elecarray& electrodes) : FIndex(electrodes), FKnown(electrodes.size()) {}
  int32_t Find(double x, double depth) {
    if (x == NoValue) return -1;
    if (!Finite(x, depth)) return FIndex.Find(x, depth);
    if (const int32_t* known = FKnown.Find({x, depth})) return *known;
    const int32_t found = FIndex.Find(x, depth);
    FKnown.Insert({x, depth}, found);
    return found;
  }

 private:
  TElectrodeIndex FIndex;
  TExactTable<2> FKnown;
};

constexpr uintptr_t HugePage = HugePageBytes;

#if defined(__GLIBC__) && defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
#define KV_HEAP_ROOM 1
#endif

// Room in the allocator's free store, backed by huge pages, for the many small lists
// the records of a large survey are about to get: a survey of tens of thousands of
// sources makes hundreds of thousands of lists of a few entries each, and their
// first touches of fresh heap pages would cost more than all the rest of the
// analysis. The room is taken from the allocator in pieces below the size from
// which it maps a block on its own, and the whole huge pages the pieces cover are
// collapsed into huge pages. The pieces within those are given back, to merge into
// free blocks the lists are then cut from; the pieces at the ends stay taken while
// the room is open, so that the lists come from the huge pages first and the freed
// blocks cannot merge into the top of the heap (whence the allocator would hand them
// back to the kernel at once). Where the kernel refuses, or without the GNU
// allocator, the room gives everything back at once and the lists are allocated as
// they would be anyway.
class THeapRoom {
 public:
  explicit THeapRoom([[maybe_unused]] size_t bytes) {
#if defined(KV_HEAP_ROOM)
    // A few huge pages' worth of faults take well under a millisecond.
    if (bytes < 4 * HugePage) return;
    // Room for the lists, for the pieces cut by the ends of the huge pages, and for
    // the pieces in front of the first huge-page boundary.
    const size_t wanted = bytes + 3 * Piece + HugePage;
    FPieces.reserve(wanted / Piece + 1);
    for (size_t room = 0; room < wanted; room += Piece) {
      auto* piece = static_cast<std::byte*>(std::malloc(Piece));
      if (!piece) break;
      FPieces.push_back(piece);
    }
    // Pieces that follow each other in memory are taken together: only the
    // allocator's header lies between them.
    auto address = [&](size_t i) { return reinterpret_cast<uintptr_t>(FPieces[i]); };
    size_t kept = 0, needed = bytes;
    bool anyCollapsed = false;
    for (size_t i = 0; i < FPieces.size();) {
      size_t j = i + 1;
      while (j < FPieces.size() && address(j) > address(j - 1) && address(j) - address(j - 1) <= Piece + 64) ++j;
      const auto begin = address(i);
      const auto end = address(j - 1) + Piece;
      const auto from = (begin + HugePage - 1) & ~(HugePage - 1);
      // As many huge pages as the lists still need, with the pieces they cut.
      const auto to = std::min(end & ~(HugePage - 1), from + ((needed + 2 * Piece + HugePage - 1) & ~(HugePage - 1)));
      const bool collapsed =
          needed > 0 && to > from && CollapseIntoHugePages(from, to - from);
      if (collapsed) needed -= std::min(needed, to - from - 2 * Piece);
      anyCollapsed = anyCollapsed || collapsed;
      for (; i < j; ++i) {
        if (collapsed && address(i) >= from && address(i) + Piece <= to)
          std::free(FPieces[i]);
        else
          FPieces[kept++] = FPieces[i];
      }
    }
    FPieces.resize(kept);
    // Nothing collapsed: nothing to keep the ends for.
    if (!anyCollapsed) Close();
#endif
  }
  ~THeapRoom() { Close(); }
  THeapRoom(const THeapRoom&) = delete;
  THeapRoom& operator=(const THeapRoom&) = delete;

  // The heap bytes of a list of n entries of the given size, with the allocator's
  // header and rounding; 0 for a list the allocator would map on its own.
  static size_t ListBytes(size_t n, size_t entry) {
    const size_t bytes = std::max<size_t>(32, (n * entry + 8 + 15) & ~size_t{15});
    return bytes < Piece ? bytes : 0;
  }

 private:
  void Close() {
    for (std::byte* piece : FPieces) std::free(piece);
    FPieces.clear();
  }
  // Below the 128 KiB from which the allocator maps a block on its own.
  static constexpr size_t Piece = 124 * 1024;
  std::vector<std::byte*> FPieces;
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

// SortValues for a list that may be sorted already: a stable sort leaves a list in
// order as it is. A list with a NaN is sorted all the same, as NaN has no order.
void SortValuesOnce(arofdoubleM& values) {
  if (!std::is_sorted(values.begin(), values.end()) ||
      std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); }))
    SortValuesFast(values);
}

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
  RadixSort(order, [](const std::pair<uint64_t, uint32_t>& e) { return e.first; });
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
      keys[i] = {OrderKey(MeasurementRows[i][colC1z]), OrderKey(MeasurementRows[i][colC1]), static_cast<uint32_t>(i)};
    RadixSort(keys, [](const TRowKey& k) { return k.Position; });
    RadixSort(keys, [](const TRowKey& k) { return k.Depth; });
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
  TElectrodeIndex index(elecarray, false);
  // Places met before: each has an electrode within the tolerance by now.
  TExactTable<2> seen;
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
  TUniqueValues positions(NodePositions, ElectrodeTolerance);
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
  if (Asource.capacity() < count) {
    // A table of many megabytes is mapped on its own. It gets room for one huge page
    // more than it needs, so that its last records lie in a huge page of its own as
    // well, and as many records as fill the mapping (the table, the allocator's few
    // bytes of header and the rounding up to whole pages) to whole huge pages: a
    // mapping of whole huge pages is placed on a huge-page boundary by the kernel.
    constexpr size_t HugeTable = 4 * HugePage;
    constexpr size_t AllocatorHeader = 24;
    if (count * sizeof(osource) < HugeTable) {
      Asource.reserve(count);
    } else {
      const size_t hugePages = (count * sizeof(osource) + AllocatorHeader) / HugePage + 2;
      Asource.reserve((hugePages * HugePage - AllocatorHeader) / sizeof(osource));
      AdviseHugePages(Asource.data() + Asource.size(), (Asource.capacity() - Asource.size()) * sizeof(osource),
                      (count - Asource.size()) * sizeof(osource));
    }
  }
  // The records of the previous analysis are filled again: their lists keep their
  // storage, so that analysing again allocates nothing for them. A survey may hold
  // tens of thousands of sources, and the time goes into making their lists: those
  // that are made anew get room in huge pages first.
  size_t listBytes = 0;
  for (size_t s = 0; s < count; ++s) {
    const size_t m = starts[s + 1] - starts[s];
    if (s < Asource.size() && Asource[s].P1.capacity() >= m && Asource[s].P1.capacity() <= 4 * m + 16) continue;
    // The lists made below, by the size of their entries.
    listBytes += 4 * THeapRoom::ListBytes(m, sizeof(int32_t)) + 3 * THeapRoom::ListBytes(m, sizeof(uint8_t)) +
                 2 * THeapRoom::ListBytes(m, sizeof(Points)) +
                 (HasIPData ? 20 : 16) * THeapRoom::ListBytes(m, sizeof(double));
  }
  const THeapRoom room(listBytes);
  Asource.resize(count);
  auto fill = [&](size_t s) {
    osource& src = Asource[s];
    const size_t first = starts[s], m = starts[s + 1] - first;
    const arofdoubleM& head = MeasurementRows[first];
    // A record with room for far more receivers starts afresh, so that a survey
    // analysed after a larger one does not keep the larger one's memory.
    if (src.P1.capacity() > 4 * m + 16) src = osource();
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
    src.FlagsA.assign(m, 1);
    src.FlagsB.assign(m, 1);
    src.FlagsC.assign(m, 1);
    src.LevelIndex.assign(m, 0);
    src.GroupIndex.assign(m, 0);
    for (arPoints* groups : {&src.PairsA, &src.PairsB}) {
      groups->resize(m);
      for (Points& group : *groups) group.clear();
    }
    // The potentials are sized by the solver when it runs.
    for (auto* list : {&src.UC1P1, &src.UC2P1, &src.UC1P2, &src.UC2P2, &src.UC1P1IP, &src.UC2P1IP, &src.UC1P2IP,
                       &src.UC2P2IP})
      list->clear();
    for (auto* list : {&src.ResCalc, &src.RhoACalc, &src.K, &src.EffectiveSpacing, &src.PseudoDepth, &src.PlotX,
                       &src.PlotX0})
      list->assign(m, 0.0);
    const std::pair<arofdoubleM*, int> columns[] = {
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
  TElectrodeFinder finder(elecarray);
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
  TUniqueValues xGapList(xGaps, ElectrodeTolerance), chainageGapList(chainageGaps, ElectrodeTolerance);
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
      src.EffectiveSpacing[j] = spacing;
      spacings.push_back(spacing);
    }
  // The level list as AddUniqueValue makes it from the spacings in survey order.
  const std::vector<uint8_t> listed = UniqueValueAdditions(spacings, ElectrodeTolerance);
  SpacingLevels.clear();
  for (size_t r = 0; r < spacings.size(); ++r)
    if (listed[r]) SpacingLevels.push_back(spacings[r]);
  // Numbered in the order of first appearance: each receiver's level is looked up
  // among the levels listed up to and with its own.
  const arofintM first = TRelativeFinder(SpacingLevels, 0.05).FindAll(spacings);
  size_t receiver = 0;
  int32_t levelsSoFar = 0;
  for (osource& src : Asource)
    for (size_t j = 0; j < src.P1.size(); ++j, ++receiver) {
      levelsSoFar += listed[receiver];
      const int32_t level = first[receiver];
      src.LevelIndex[j] = level >= 0 && level < levelsSoFar ? level : -1;
    }
  SortValuesFast(SpacingLevels);
}

void TSurvey::BuildLevels() {
  Levels.clear();
  TUniqueRelative levels(Levels, 0.01);
  for (const osource& src : Asource)
    for (double d : src.PseudoDepth) levels.Add(d);
  SortValuesOnce(SpacingLevels);
  SortValuesFast(Levels);
  arofdoubleM depths;
  size_t receivers = 0;
  for (const osource& src : Asource) receivers += src.PseudoDepth.size();
  depths.reserve(receivers);
  for (const osource& src : Asource) depths.insert(depths.end(), src.PseudoDepth.begin(), src.PseudoDepth.end());
  const arofintM first = TRelativeFinder(Levels, 0.05).FindAll(depths);
  size_t receiver = 0;
  for (osource& src : Asource)
    for (size_t j = 0; j < src.PseudoDepth.size(); ++j) src.GroupIndex[j] = first[receiver++];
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
        places.push_back({src.PlotX[j], byDepth ? src.GroupIndex[j] : src.LevelIndex[j],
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
        RadixSort(&*from, static_cast<size_t>(to - from), [](const TPlace& p) { return OrderKey(p.X); });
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
    return byDepth ? src.FlagsB[static_cast<size_t>(r.Index)] : src.FlagsA[static_cast<size_t>(r.Index)];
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
    for (uint32_t i = live(LowerBoundNear(places, own, TPlace{x - 2 * tol, p.Level, 0}, before));
         i < n && places[i].Level == p.Level && places[i].X - x < tol; i = live(i + 1))
      if (std::abs(x - places[i].X) < tol) {
        members.push_back(places[i].Order);
        remove(i);
      }
    std::sort(members.begin(), members.end());
    osource& src = Asource[static_cast<size_t>(r.Source)];
    Points& group = byDepth ? src.PairsB[static_cast<size_t>(r.Index)] : src.PairsA[static_cast<size_t>(r.Index)];
    for (uint32_t m : members) {
      headFlag(order[m]) = 0;
      group.push_back({order[m].Source, order[m].Index});
    }
  }
}

void TSurvey::CollectElectrodeDistances() {
  ElectrodeDistances.clear();
  TUniqueRelative distances(ElectrodeDistances, 0.01);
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
  SortValuesFast(ElectrodeDistances);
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
    for (double& w : src.Weight)
      if (w == NoValue) w = 1.0;
}

// The lateral distance between the current and the potential electrodes' lines,
// when the survey has exactly one.
void TSurvey::SetLineOffset() {
  arofdoubleM offsets;
  TUniqueValues list(offsets, ElectrodeTolerance);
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

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "survey/Survey.h"
#include "survey/SurveyLookup.h"

namespace SurveyLookupTests {

using namespace SurveyLookup;
using Supermath2d::NoValue;

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double Denormal = std::numeric_limits<double>::denorm_min();
constexpr double SmallestNormal = std::numeric_limits<double>::min();
constexpr double Largest = std::numeric_limits<double>::max();

// Items of a sort: the key and the place the item had before the sort.
struct TItem {
  uint64_t Key;
  uint32_t Place;
};

// Key sets that take each path of the sort: the comparison sort of a few items,
// bytes that vary, bytes every key shares (skipped), and few distinct keys (long
// runs of equal keys whose order must stay).
std::vector<TItem> Items(size_t n, uint64_t spread, uint64_t shared, uint32_t seed) {
  std::mt19937_64 random(seed);
  std::vector<TItem> items(n);
  for (size_t i = 0; i < n; ++i) items[i] = {shared | (random() % spread), static_cast<uint32_t>(i)};
  return items;
}

TEST(SurveyLookup, RadixSortIsStableAndOrdersByKey) {
  struct TCase {
    size_t N;
    uint64_t Spread;
    uint64_t Shared;
  };
  const TCase cases[] = {
      {0, 1, 0},                             // nothing to sort
      {1, 1, 0},                             // one item
      {63, 5, 0},                            // the comparison sort
      {64, 5, 0},                            // the first size sorted by bytes, few keys
      {1000, 1000, 0},                       // two varying bytes
      {5000, 7, uint64_t{0xABCD} << 48},     // every byte but the lowest shared
      {5000, uint64_t{1} << 40, 0},          // five varying bytes, keys mostly distinct
      {20000, UINT64_MAX, 0},                // every byte varying
      {3000, 1, uint64_t{0x8000000000000000}},  // one key: every byte shared
  };
  for (const TCase& c : cases) {
    std::vector<TItem> items = Items(c.N, c.Spread, c.Shared, static_cast<uint32_t>(c.N));
    std::vector<TItem> want = items;
    std::stable_sort(want.begin(), want.end(), [](const TItem& a, const TItem& b) { return a.Key < b.Key; });
    RadixSort(items, [](const TItem& item) { return item.Key; });
    ASSERT_EQ(items.size(), want.size());
    for (size_t i = 0; i < items.size(); ++i) {
      ASSERT_EQ(items[i].Key, want[i].Key) << c.N << " items, place " << i;
      ASSERT_EQ(items[i].Place, want[i].Place) << c.N << " items, place " << i;
    }
  }
}

TEST(SurveyLookup, RadixSortOfPartOfAList) {
  // Sorting a stretch in the middle leaves the rest where it was.
  std::vector<TItem> items = Items(300, 9, 0, 3);
  const std::vector<TItem> before = items;
  RadixSort(items.data() + 100, 150, [](const TItem& item) { return item.Key; });
  for (size_t i = 0; i < 300; ++i) {
    if (i < 100 || i >= 250) {
      EXPECT_EQ(items[i].Place, before[i].Place);
    }
  }
  EXPECT_TRUE(std::is_sorted(items.begin() + 100, items.begin() + 250,
                             [](const TItem& a, const TItem& b) { return a.Key < b.Key; }));
}

TEST(SurveyLookup, OrderKeyFollowsTheOrderOfReals) {
  // Ascending reals, from -inf to +inf, across every kind of real.
  const double ascending[] = {-Inf,
                              -Largest,
                              -1e300,
                              -1.0,
                              -SmallestNormal,
                              -SmallestNormal + Denormal,  // the largest negative denormal in magnitude
                              -2 * Denormal,
                              -Denormal,
                              0.0,
                              Denormal,
                              2 * Denormal,
                              SmallestNormal - Denormal,
                              SmallestNormal,
                              std::nextafter(1.0, 0.0),
                              1.0,
                              std::nextafter(1.0, 2.0),
                              1e300,
                              Largest,
                              Inf};
  for (size_t i = 0; i + 1 < std::size(ascending); ++i)
    EXPECT_LT(OrderKey(ascending[i]), OrderKey(ascending[i + 1])) << ascending[i] << " < " << ascending[i + 1];
  // -0 and +0 compare equal and share a key.
  EXPECT_EQ(OrderKey(-0.0), OrderKey(0.0));
  // A NaN has no place among the reals: with its sign bit clear it comes after +inf,
  // with its sign bit set before -inf.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double negativeNan = std::copysign(nan, -1.0);
  EXPECT_GT(OrderKey(nan), OrderKey(Inf));
  EXPECT_GT(OrderKey(std::numeric_limits<double>::signaling_NaN()), OrderKey(Inf));
  EXPECT_LT(OrderKey(negativeNan), OrderKey(-Inf));
}

TEST(SurveyLookup, SortValuesFastGivesTheOrderOfSortValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const arofdoubleM lists[] = {
      {},
      {3.0, -0.0, 0.0, -Inf, Denormal, -Denormal, Inf, 0.0, -0.0, 1e-310, -1.0},
      {2.0, nan, 1.0, 0.0},  // with a NaN the plain sort's order is kept
  };
  for (arofdoubleM values : lists) {
    // Long enough for the radix sort as well.
    arofdoubleM longer;
    for (int r = 0; r < 10; ++r) longer.insert(longer.end(), values.begin(), values.end());
    for (arofdoubleM* list : {&values, &longer}) {
      arofdoubleM want = *list;
      Survey::SortValues(want);
      arofdoubleM fast = *list;
      SortValuesFast(fast);
      ASSERT_EQ(fast.size(), want.size());
      // Bit for bit: -0 and +0 keep their order, NaN its place.
      for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint64_t>(fast[i]), std::bit_cast<uint64_t>(want[i])) << "place " << i;
      arofdoubleM once = *list;
      SortValuesOnce(once);
      for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint64_t>(once[i]), std::bit_cast<uint64_t>(want[i])) << "place " << i;
    }
  }
}

TEST(SurveyLookup, ExactTableKeepsZerosTogetherAndGrows) {
  TExactTable<2> table;
  table.Insert({0.0, 1.0}, 7);
  ASSERT_NE(table.Find({-0.0, 1.0}), nullptr);
  EXPECT_EQ(*table.Find({-0.0, 1.0}), 7);
  EXPECT_EQ(table.Find({0.0, -1.0}), nullptr);
  EXPECT_EQ(table.Find({Denormal, 1.0}), nullptr);
  // Grown far past its first room, every key is still found with its value.
  for (int i = 0; i < 5000; ++i) table.Insert({0.5 * i, -1.0}, i);
  EXPECT_EQ(table.Count(), 5001u);
  for (int i = 0; i < 5000; ++i) {
    const int32_t* value = table.Find({0.5 * i, -1.0});
    ASSERT_NE(value, nullptr) << i;
    EXPECT_EQ(*value, i);
  }
  *table.Find({0.0, 1.0}) = 9;
  EXPECT_EQ(*table.Find({0.0, 1.0}), 9);
}

// The smallest real in a cell above the cell of `rough`: bisection between a real
// in that cell and one two cells above.
double BorderAbove(const TCellIndex& index, double rough) {
  const double cell = index.Cell(rough);
  double lo = rough, hi = rough + 4 * ElectrodeTolerance;
  while (std::nextafter(lo, Inf) != hi) {
    const double mid = lo + (hi - lo) / 2;
    (index.Cell(mid) == cell ? lo : hi) = mid;
  }
  return hi;
}

// Positions on cell borders and within the tolerance on either side of them: every
// entry within the tolerance of a position is visited by the look-up, at small and
// large magnitudes, on both sides of zero and where the cells are whole numbers
// beyond 2^53.
TEST(SurveyLookup, CellIndexFindsEntriesAcrossCellBorders) {
  const double tol = ElectrodeTolerance;
  const TCellIndex cells(tol);
  const double roughBorders[] = {0.0, 2e-5, -2e-5, 0.5, -0.5, 37.0 * 2e-5, 1000.0, -1000.0, 123456.78, 1e9,
                                 2e-5 * 9007199254740992.0};
  const double offsets[] = {0.0, 1e-9, -1e-9, 0.5 * tol, -0.5 * tol, 0.999 * tol, -0.999 * tol, tol, -tol};
  size_t pairs = 0;
  for (const double rough : roughBorders) {
    const double border = BorderAbove(cells, rough);
    arofdoubleM positions{border, std::nextafter(border, -Inf), std::nextafter(border, Inf)};
    for (double d : offsets) positions.push_back(border + d);
    TCellIndex index(tol);
    for (size_t i = 0; i < positions.size(); ++i) index.Add(positions[i], static_cast<int32_t>(i));
    for (const double asked : positions)
      for (size_t i = 0; i < positions.size(); ++i) {
        if (!(std::abs(positions[i] - asked) < tol)) continue;
        ++pairs;
        bool visited = false;
        index.AnyNear(asked, [&](double key, int32_t number) {
          visited = visited || (number == static_cast<int32_t>(i) && key == positions[i]);
          return false;
        });
        EXPECT_TRUE(visited) << "entry " << positions[i] << " from " << asked << " near border " << border;
      }
  }
  EXPECT_GT(pairs, 200u);
}

// The electrode index gives FindElectrode's answer for positions on and beside cell
// borders: the first electrode within the tolerance by X, else by Chainage.
TEST(SurveyLookup, ElectrodeIndexMatchesTheLinearSearchAtCellBorders) {
  const double tol = ElectrodeTolerance;
  const TCellIndex cells(tol);
  elecarray electrodes;
  arofdoubleM asked;
  for (const double rough : {0.0, 10.0, -4.0, 1e6}) {
    const double border = BorderAbove(cells, rough);
    for (const double d : {0.0, -0.6 * tol, 0.6 * tol, -tol, 1.5 * tol}) {
      TElectrode e;
      e.X = border + d;
      e.Chainage = border + d + (d > 0 ? 0.4 * tol : 3.0);  // found by Chainage only where X misses
      e.Depth = d < 0 ? 0.0 : 2.0;
      electrodes.push_back(e);
    }
    for (const double d : {0.0, -0.5 * tol, 0.5 * tol, 0.99 * tol, -0.99 * tol, tol, 2 * tol, 3.0})
      asked.push_back(border + d);
  }
  const TElectrodeIndex index(electrodes);
  TElectrodeFinder finder(electrodes);
  size_t found = 0;
  for (const double x : asked)
    for (const double depth : {0.0, 2.0, 2.0 + 0.9 * tol, 1.0}) {
      const int32_t want = Survey::FindElectrode(electrodes, {x, depth}, tol);
      EXPECT_EQ(index.Find(x, depth), want) << x << ", " << depth;
      EXPECT_EQ(finder.Find(x, depth), want) << x << ", " << depth;
      EXPECT_EQ(finder.Find(x, depth), want) << x << ", " << depth << " again";
      found += want >= 0;
    }
  EXPECT_GT(found, 40u);
  EXPECT_EQ(finder.Find(NoValue, 0.0), -1);
  EXPECT_EQ(index.Find(std::numeric_limits<double>::quiet_NaN(), 0.0), -1);
}

// The fast list operations against the plain ones of Survey.h on values that
// crowd at cell borders and relative windows, with zeros, infinities and NoValue.
TEST(SurveyLookup, ListOperationsMatchThePlainOnes) {
  std::mt19937 random(17);
  const double tol = ElectrodeTolerance;
  arofdoubleM values;
  for (int i = 0; i < 4000; ++i) {
    const double base = 2e-5 * static_cast<double>(random() % 200) + 1.0;
    switch (random() % 10) {
      case 0: values.push_back(base + 1e-6 * static_cast<double>(random() % 30)); break;
      case 1: values.push_back(-base); break;
      case 2: values.push_back(random() % 2 ? 0.0 : -0.0); break;
      case 3: values.push_back(random() % 2 ? Inf : NoValue); break;
      case 4: values.push_back(base * (1 + 0.003 * static_cast<double>(random() % 40))); break;
      default: values.push_back(base); break;
    }
  }
  // AddUniqueValue: the list filled value by value, and the additions of all at once.
  arofdoubleM plain, fast;
  TUniqueValues unique(fast, tol);
  for (double v : values) {
    Survey::AddUniqueValue(plain, tol, v);
    unique.Add(v);
  }
  EXPECT_EQ(fast, plain);
  const std::vector<uint8_t> appended = UniqueValueAdditions(values, tol);
  arofdoubleM additions;
  for (size_t i = 0; i < values.size(); ++i)
    if (appended[i]) additions.push_back(values[i]);
  EXPECT_EQ(additions, plain);
  // AddUniqueRelative and FindRelative.
  for (const double rel : {0.01, 0.05}) {
    arofdoubleM plainRelative, fastRelative;
    TUniqueRelative relative(fastRelative, rel);
    for (double v : values) {
      Survey::AddUniqueRelative(plainRelative, rel, v);
      relative.Add(v);
    }
    EXPECT_EQ(fastRelative, plainRelative) << rel;
    const arofintM first = TRelativeFinder(values, rel).FindAll(values);
    for (size_t i = 0; i < values.size(); ++i)
      ASSERT_EQ(first[i], Survey::FindRelative(values, rel, values[i])) << values[i] << " at " << i;
  }
}

TEST(SurveyLookup, LowerBoundNearMatchesLowerBound) {
  std::vector<int> sorted;
  for (int i = 0; i < 500; ++i) sorted.push_back(i / 3);
  const auto before = [](int a, int b) { return a < b; };
  for (uint32_t hint = 0; hint < sorted.size(); hint += 7)
    for (int target : {-1, 0, 5, 80, 166, 167, 400})
      EXPECT_EQ(LowerBoundNear(sorted, hint, target, before),
                static_cast<uint32_t>(std::lower_bound(sorted.begin(), sorted.end(), target) - sorted.begin()))
          << hint << ", " << target;
}

}  // namespace SurveyLookupTests

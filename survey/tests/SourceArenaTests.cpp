#include <gtest/gtest.h>

#include <cstdint>
#include <memory_resource>
#include <vector>

#include "numerics/HugePages.h"
#include "survey/SourceArena.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace SourceArenaTests {

using List = std::pmr::vector<double>;

// Lists made in the arena, with a pattern each and growing one by one as well as at
// once, keep their values while others are made and freed around them; their
// storage is aligned for their entries and lies in the arena.
TEST(SourceArena, ListsKeepTheirValuesAndLieInTheArena) {
  TSourceArena arena;
  std::vector<List> lists;
  std::vector<std::pmr::vector<uint8_t>> flags;
  for (size_t i = 0; i < 150000; ++i) {
    flags.emplace_back(1 + i % 3, static_cast<uint8_t>(i), &arena);
    lists.emplace_back(&arena);
    for (size_t k = 0; k <= i % 5; ++k) lists.back().push_back(static_cast<double>(i));
    if (i % 7 == 0) List(i % 11, 1.0, &arena).swap(lists.back());
  }
  for (size_t i = 0; i < lists.size(); ++i) {
    ASSERT_TRUE(arena.Owns(lists[i].data()) || lists[i].empty());
    ASSERT_EQ(reinterpret_cast<uintptr_t>(lists[i].data()) % alignof(double), 0u);
    const size_t n = i % 7 == 0 ? i % 11 : 1 + i % 5;
    ASSERT_EQ(lists[i].size(), n);
    for (double v : lists[i]) ASSERT_EQ(v, i % 7 == 0 ? 1.0 : static_cast<double>(i));
    ASSERT_EQ(flags[i].size(), 1 + i % 3);
    for (uint8_t v : flags[i]) ASSERT_EQ(v, static_cast<uint8_t>(i));
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer guards what lies past a list's storage, as on the heap.
    if (!flags[i].empty()) {
      ASSERT_TRUE(__asan_address_is_poisoned(flags[i].data() + flags[i].capacity()));
    }
    if (!lists[i].empty()) {
      ASSERT_TRUE(__asan_address_is_poisoned(lists[i].data() + lists[i].capacity()));
    }
#endif
  }
  EXPECT_GT(arena.Live(), 0u);
  EXPECT_GE(arena.Held(), arena.Live());
}

// The arena takes its storage back only when no list uses it any more, keeps its
// blocks up to what it is told to keep (so the next lists land on pages touched
// already) and frees the rest; a block from one huge page on starts on a huge-page
// boundary (the first list within the first bytes of it: a sanitizer's red zone
// may lie in front).
TEST(SourceArena, ReleaseWaitsForTheLastListAndKeepsWhatItIsTold) {
  TSourceArena arena;
  arena.Reserve(TSourceArena::HugeBlock);
  const size_t held = arena.Held();
  ASSERT_GE(held, TSourceArena::HugeBlock);
  {
    List list(1000, 2.0, &arena);
    EXPECT_LT(reinterpret_cast<uintptr_t>(list.data()) % HugePageBytes, 64u);
    const double* first = list.data();
    EXPECT_FALSE(arena.Release(held));
    EXPECT_EQ(list[999], 2.0);
    // The storage handed out last comes back at once: the next list takes it.
    list = List(&arena);
    List next(1000, 3.0, &arena);
    EXPECT_EQ(next.data(), first);
  }
  EXPECT_EQ(arena.Live(), 0u);
  EXPECT_TRUE(arena.Release(held));
  EXPECT_EQ(arena.Held(), held);
  List again(10, 4.0, &arena);
  EXPECT_LT(reinterpret_cast<uintptr_t>(again.data()) % HugePageBytes, 64u);
  again = List(&arena);
  EXPECT_TRUE(arena.Release(0));
  EXPECT_EQ(arena.Held(), 0u);
  // Lists larger than any block get a block of their own.
  List large(TSourceArena::HugeBlock, 5.0, &arena);
  EXPECT_TRUE(arena.Owns(large.data() + large.size() - 1));
  EXPECT_EQ(large.back(), 5.0);
}

}  // namespace SourceArenaTests

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "survey/HeapRoom.h"

namespace HeapRoomTests {

// Lists made while a room is open, with a pattern each, read back the same after
// the room is closed, whatever the room got from the allocator and the kernel; a
// room that is not wanted (too small, or switched off) holds nothing.
TEST(HeapRoom, ListsMadeInTheRoomKeepTheirValues) {
  std::vector<std::vector<double>> lists;
  {
    const HeapRoom::THeapRoom room(HeapRoom::Threshold + (size_t{1} << 20));
    for (size_t i = 0; i < 150000; ++i) lists.emplace_back(1 + i % 5, static_cast<double>(i));
  }
  for (size_t i = 0; i < lists.size(); ++i) {
    ASSERT_EQ(lists[i].size(), 1 + i % 5);
    for (double v : lists[i]) ASSERT_EQ(v, static_cast<double>(i));
  }
  EXPECT_FALSE(HeapRoom::THeapRoom(HeapRoom::Threshold - 1).Open());
  HeapRoom::Enabled = false;
  EXPECT_FALSE(HeapRoom::THeapRoom(4 * HeapRoom::Threshold).Open());
  HeapRoom::Enabled = true;
}

}  // namespace HeapRoomTests

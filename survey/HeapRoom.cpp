#include "survey/HeapRoom.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "numerics/HugePages.h"

namespace HeapRoom {

bool Enabled = true;

namespace {

constexpr uintptr_t HugePage = HugePageBytes;
// Below the 128 KiB from which the GNU allocator maps a block on its own.
constexpr size_t Piece = 124 * 1024;

}  // namespace

size_t ListBytes(size_t n, size_t entry) {
  const size_t bytes = std::max<size_t>(32, (n * entry + 8 + 15) & ~size_t{15});
  return bytes < Piece ? bytes : 0;
}

THeapRoom::THeapRoom(size_t bytes) {
  if (!Enabled || bytes < Threshold) return;
  // Room for the lists, for the pieces cut by the ends of the huge pages, and for
  // the pieces in front of the first huge-page boundary.
  const size_t wanted = bytes + 3 * Piece + HugePage;
  FPieces.reserve(wanted / Piece + 1);
  for (size_t room = 0; room < wanted; room += Piece) {
    auto* piece = static_cast<std::byte*>(std::malloc(Piece));
    if (!piece) break;
    FPieces.push_back(piece);
  }
  // Pieces that follow each other in memory with at most a header between them
  // are taken together.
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
    const bool collapsed = needed > 0 && to > from && CollapseIntoHugePages(from, to - from);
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
}

THeapRoom::~THeapRoom() { Close(); }

void THeapRoom::Close() {
  for (std::byte* piece : FPieces) std::free(piece);
  FPieces.clear();
}

void ReserveTable(Asource& table, size_t count) {
  if (table.capacity() >= count) return;
  const size_t bytes = count * sizeof(osource);
  if (!Enabled || bytes < Threshold) {
    table.reserve(count);
    return;
  }
  table.reserve(count + HugePage / sizeof(osource) + 1);
  AdviseHugePages(table.data() + table.size(), (table.capacity() - table.size()) * sizeof(osource),
                  (count - table.size()) * sizeof(osource));
}

}  // namespace HeapRoom

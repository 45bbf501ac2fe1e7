// Room backed by huge pages for the many small lists a large survey's records get
// at once. A survey of tens of thousands of sources makes hundreds of thousands of
// lists of a few entries each, and the first touches of the fresh heap pages they
// land on cost a page fault per 4 KiB: for 20 000 sources some 9 000 faults, a
// good part of the first analysis, where the room leaves a few hundred. The lists
// are std::vectors of the solver's records and come from the C library's
// allocator, so the room is made there (THeapRoom). It is only ever a hint:
// without it, or where the allocator or the kernel does not play along, the lists
// are allocated as they would be anyway.
#pragma once

#include <cstddef>
#include <vector>

#include "numerics/DC2dBEM.h"

namespace HeapRoom {

// Whether THeapRoom and the huge-page advice for the table of source records are
// used. Tests switch it off to show that the analysis gives the same survey without.
extern bool Enabled;

// Below this many bytes the faults of fresh pages take well under a millisecond and
// nothing is done.
inline constexpr size_t Threshold = size_t{8} << 20;

// The heap bytes of a list of n entries of the given size, with an allocator's
// usual header and rounding; 0 for a list an allocator would map on its own.
size_t ListBytes(size_t n, size_t entry);

// Room in the allocator's free store, backed by huge pages, while it lives. It is
// taken from the allocator in pieces below the size from which the GNU allocator
// maps a block on its own; of the pieces that lie side by side (checked, not
// assumed), the whole huge pages they cover are collapsed into huge pages and the
// pieces within them given back, to merge into free blocks the lists are then cut
// from. The pieces at the ends stay taken while the room lives, so that the freed
// blocks cannot merge into the top of the heap (whence the allocator would hand
// them back to the kernel at once). Where no pieces lie side by side (another
// allocator, AddressSanitizer) or the kernel refuses, everything is given back at
// once. Only the allocator's own malloc and free are used: what the lists hold
// never depends on the room.
class THeapRoom {
 public:
  explicit THeapRoom(size_t bytes);
  ~THeapRoom();
  THeapRoom(const THeapRoom&) = delete;
  THeapRoom& operator=(const THeapRoom&) = delete;
  // Whether pieces are held: some huge pages were made for the lists.
  bool Open() const { return !FPieces.empty(); }

 private:
  void Close();
  std::vector<std::byte*> FPieces;
};

// Reserves room for count records in the table and, for a table of Threshold
// bytes or more, asks for huge pages for its untouched part, with the records up to
// count faulted in at once. One huge page's worth of records more is reserved, so
// that the last records lie in whole huge pages as well.
void ReserveTable(Asource& table, size_t count);

}  // namespace HeapRoom

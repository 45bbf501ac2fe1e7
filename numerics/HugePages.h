// Hints to the kernel for large tables that are filled once and read at once.
#pragma once

#include <cstddef>
#include <cstdint>

// The size of a huge page.
constexpr uintptr_t HugePageBytes = uintptr_t{1} << 21;

// The first touch of fresh memory costs a page fault per 4 KiB page, which on a
// virtual machine goes through the host as well; for tens of megabytes that takes
// longer than filling them. Memory backed by huge pages takes one such fault per
// 2 MiB. The advice is only a hint: a kernel that does not know it refuses it, and
// the pages are faulted in one by one when touched.

// Backs the untouched part of a large block with huge pages, and faults in those
// that hold its first `used` bytes at once. Only huge pages that hold nothing but
// the block are advised, with one exception: a block this large is mapped on its
// own, and where the mapping starts on a huge-page boundary only the allocator's
// few bytes of header lie in front of the block, so the huge page that starts
// within the block's first 4 KiB belongs to the block as well.
void AdviseHugePages(const void* data, size_t bytes, size_t used = 0);

// Collapses [from, from + bytes) (whole huge pages) into huge pages now; false where
// the kernel refuses.
bool CollapseIntoHugePages(uintptr_t from, size_t bytes);

// A hint to the kernel for large tables that are filled once and read at once.
#pragma once

#include <cstddef>

// Asks the kernel to back the untouched part of a large block with huge pages. The
// first touch of fresh memory costs a page fault per 4 KiB page, which for tens of
// megabytes takes longer than filling them; a huge page takes one fault per 2 MiB.
// Only huge pages that hold nothing but the block are advised, with one exception:
// a block this large is mapped on its own, starting on a huge-page boundary with
// the allocator's few bytes of header in front of it, so the huge page that starts
// within the block's first 4 KiB belongs to the block as well. The advice is only a
// hint: where the kernel has no huge pages nothing changes.
void AdviseHugePages(const void* data, size_t bytes);

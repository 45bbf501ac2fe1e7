#include "numerics/HugePages.h"

#include <algorithm>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

#if defined(__linux__)
// Linux collapses a range into huge pages on request since 6.1.
#if defined(MADV_COLLAPSE)
constexpr int CollapseAdvice = MADV_COLLAPSE;
#else
constexpr int CollapseAdvice = 25;
#endif
#endif

}  // namespace

void AdviseHugePages([[maybe_unused]] const void* data, [[maybe_unused]] size_t bytes,
                     [[maybe_unused]] size_t used) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t Page = 4096;
  const auto begin = reinterpret_cast<uintptr_t>(data);
  auto from = begin & ~(HugePageBytes - 1);
  if (begin - from >= Page) from += HugePageBytes;
  const auto to = (begin + bytes) & ~(HugePageBytes - 1);
  if (to <= from) return;
  madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  // The allocator has written its header already: the page it lies in would keep the
  // first huge page from being mapped whole on its first touch.
  if (begin >= from) CollapseIntoHugePages(from, HugePageBytes);
#if defined(MADV_POPULATE_WRITE)
  const auto filled = std::min(to, (begin + used + HugePageBytes - 1) & ~(HugePageBytes - 1));
  if (used > 0 && filled > from) madvise(reinterpret_cast<void*>(from), filled - from, MADV_POPULATE_WRITE);
#endif
#endif
}

bool CollapseIntoHugePages([[maybe_unused]] uintptr_t from, [[maybe_unused]] size_t bytes) {
#if defined(__linux__)
  return madvise(reinterpret_cast<void*>(from), bytes, CollapseAdvice) == 0;
#else
  return false;
#endif
}

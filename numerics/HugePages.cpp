#include "numerics/HugePages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void AdviseHugePages([[maybe_unused]] const void* data, [[maybe_unused]] size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t HugePage = uintptr_t{1} << 21;
  constexpr uintptr_t Page = 4096;
  const auto begin = reinterpret_cast<uintptr_t>(data);
  auto from = begin & ~(HugePage - 1);
  if (begin - from >= Page) from += HugePage;
  const auto to = (begin + bytes) & ~(HugePage - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

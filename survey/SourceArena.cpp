#include "survey/SourceArena.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "numerics/HugePages.h"

#if defined(__SANITIZE_ADDRESS__)
#define KV_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_ARENA_ASAN 1
#endif
#endif
#if defined(KV_ARENA_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace {

#if defined(KV_ARENA_ASAN)
// Under AddressSanitizer the storage between the lists, and all that is not handed
// out, is marked unusable, so that reading or writing past a list's end is caught
// as it would be on the heap.
constexpr size_t RedZone = 32;
void Poison(const void* p, size_t bytes) { ASAN_POISON_MEMORY_REGION(p, bytes); }
void Unpoison(const void* p, size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(p, bytes); }
#else
constexpr size_t RedZone = 0;
void Poison(const void*, size_t) {}
void Unpoison(const void*, size_t) {}
#endif

// The smallest block: a small survey's lists fit in one.
constexpr size_t MinBlock = size_t{256} << 10;

std::byte* AlignUp(std::byte* p, size_t alignment) {
  const auto a = reinterpret_cast<uintptr_t>(p);
  return reinterpret_cast<std::byte*>((a + alignment - 1) & ~(uintptr_t{alignment} - 1));
}

}  // namespace

TSourceArena::~TSourceArena() {
  for (const TBlock& block : FBlocks) FreeBlock(block);
}

void TSourceArena::FreeBlock(const TBlock& block) {
  Unpoison(block.Data, block.Size);
  std::free(block.Data);
}

size_t TSourceArena::ListBytes(size_t bytes, size_t alignment) {
  // Every list starts past a red zone on a boundary of its alignment, at least of
  // the sanitizer's 8 bytes, so a list never takes more than its bytes rounded up
  // to that boundary with the red zone in front.
  const size_t step = std::max<size_t>(alignment, 8);
  return RedZone + (std::max<size_t>(bytes, 1) + step - 1) / step * step;
}

size_t TSourceArena::BlockBytes(size_t bytes) {
  bytes = std::max(bytes, MinBlock);
  // Whole huge pages, so that every page of the block can be a huge one.
  if (bytes >= HugeBlock) return (bytes + HugePageBytes - 1) & ~size_t{HugePageBytes - 1};
  return bytes;
}

void TSourceArena::AddBlock(size_t bytes) {
  TBlock block;
  block.Size = BlockBytes(bytes);
  if (block.Size >= HugeBlock) {
    // Starting on a huge-page boundary.
    block.Data = static_cast<std::byte*>(std::aligned_alloc(HugePageBytes, block.Size));
    if (block.Data) AdviseHugePages(block.Data, block.Size);
  } else {
    block.Data = static_cast<std::byte*>(std::malloc(block.Size));
  }
  if (!block.Data) throw std::bad_alloc();
  ++FBlocksTaken;
  Poison(block.Data, block.Size);
  FBlocks.push_back(block);
  FHeld += block.Size;
  FCurrent = FBlocks.size() - 1;
  FNext = block.Data;
  FEnd = block.Data + block.Size;
}

void TSourceArena::Reserve(size_t bytes) {
  if (FNext && static_cast<size_t>(FEnd - FNext) >= bytes) return;
  // A kept block that is still empty and large enough serves; the others stay
  // unused until the next release.
  for (size_t b = FNext ? FCurrent + 1 : 0; b < FBlocks.size(); ++b)
    if (FBlocks[b].Size >= bytes) {
      FCurrent = b;
      FNext = FBlocks[b].Data;
      FEnd = FNext + FBlocks[b].Size;
      return;
    }
  AddBlock(bytes);
}

void* TSourceArena::do_allocate(size_t bytes, size_t alignment) {
  bytes = std::max<size_t>(bytes, 1);
  // Whole shadow granules of AddressSanitizer, which marks 8 bytes at a time.
  if (RedZone > 0) alignment = std::max<size_t>(alignment, 8);
  std::byte* p = FNext ? AlignUp(FNext + RedZone, alignment) : nullptr;
  if (!p || p > FEnd || static_cast<size_t>(FEnd - p) < bytes) {
    // Blocks grow with what the arena holds, so a survey's lists take few blocks
    // even where nobody reserved room for them.
    Reserve(std::max(bytes + alignment + RedZone, FHeld / 2));
    p = AlignUp(FNext + RedZone, alignment);
  }
  Unpoison(p, bytes);
  FNext = p + bytes;
  FLive += bytes;
  return p;
}

void TSourceArena::do_deallocate(void* p, size_t bytes, size_t) {
  bytes = std::max<size_t>(bytes, 1);
  Poison(p, bytes);
  FLive -= std::min(FLive, bytes);
  // The storage last handed out comes back at once, so that a list growing at
  // the end of the arena does not leave its old storage behind.
  if (static_cast<std::byte*>(p) + bytes == FNext) FNext = static_cast<std::byte*>(p) - RedZone;
}

bool TSourceArena::Release(size_t keep) {
  if (FLive != 0) return false;
  if (keep > 0) keep = BlockBytes(keep);
  size_t kept = 0, held = 0;
  for (const TBlock& block : FBlocks) {
    if (held + block.Size <= keep) {
      FBlocks[kept++] = block;
      held += block.Size;
    } else {
      FreeBlock(block);
    }
  }
  FBlocks.resize(kept);
  FHeld = held;
  FCurrent = 0;
  FNext = FBlocks.empty() ? nullptr : FBlocks[0].Data;
  FEnd = FBlocks.empty() ? nullptr : FBlocks[0].Data + FBlocks[0].Size;
  return true;
}

bool TSourceArena::Owns(const void* p) const {
  const auto* b = static_cast<const std::byte*>(p);
  return std::any_of(FBlocks.begin(), FBlocks.end(),
                     [b](const TBlock& block) { return b >= block.Data && b < block.Data + block.Size; });
}

// Storage for the per-measurement lists the survey analysis makes. A survey of
// tens of thousands of sources makes hundreds of thousands of lists of a few
// entries each at once. From the general heap each costs an allocation with its
// header, and the fresh pages they land on cost a page fault per 4 KiB: for
// 20 000 sources some 9 000 faults, a good part of the first analysis. The arena
// hands the lists their storage one after the other from a few large blocks,
// which are backed by huge pages where they are large enough, and takes it all
// back at once when the analysis starts afresh.
//
// The arena is used from one thread at a time: the analysis and the editing of
// measurements, which run on the window's thread, make and grow these lists; the
// solver only writes values into them.
#pragma once

#include <cstddef>
#include <memory_resource>
#include <vector>

class TSourceArena final : public std::pmr::memory_resource {
 public:
  // From this many bytes a block is backed by huge pages (one huge page).
  static constexpr size_t HugeBlock = size_t{2} << 20;

  TSourceArena() = default;
  ~TSourceArena() override;
  TSourceArena(const TSourceArena&) = delete;
  TSourceArena& operator=(const TSourceArena&) = delete;

  // The storage a list of `bytes` bytes aligned to `alignment` takes in a block at
  // most, with what lies between it and the list before it.
  static size_t ListBytes(size_t bytes, size_t alignment);
  // The size of the block that Reserve(bytes) takes from the C library.
  static size_t BlockBytes(size_t bytes);

  // Makes sure the next `bytes` handed out come from one block.
  void Reserve(size_t bytes);
  // Takes everything back once no list uses the arena any more (false, and
  // nothing done, while one does). The blocks are kept for the next lists while
  // they hold no more than a block reserved for `keep` bytes would (so the block
  // that Reserve(keep) took is kept for the same lists again), which spares the C
  // library's calls and the pages the faults of first touches; the rest are freed.
  [[nodiscard]] bool Release(size_t keep = 0);

  // Bytes held by lists that have not given them back.
  size_t Live() const { return FLive; }
  // Bytes of all blocks.
  size_t Held() const { return FHeld; }
  // Whether the storage of a list lies in one of the blocks.
  bool Owns(const void* p) const;
  // How many blocks the arena has taken from the C library since it was made.
  size_t BlocksTaken() const { return FBlocksTaken; }

 private:
  struct TBlock {
    std::byte* Data = nullptr;
    size_t Size = 0;
  };

  void* do_allocate(size_t bytes, size_t alignment) override;
  void do_deallocate(void* p, size_t bytes, size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  void AddBlock(size_t bytes);
  static void FreeBlock(const TBlock& block);

  std::vector<TBlock> FBlocks;
  size_t FCurrent = 0;  // the block now handed out from; FBlocks.size() when none
  std::byte* FNext = nullptr;
  std::byte* FEnd = nullptr;
  size_t FLive = 0;
  size_t FHeld = 0;
  size_t FBlocksTaken = 0;
};

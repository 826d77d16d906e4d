#pragma once

// `MemoryManager`: one heap over one arena of our own, best fit.
//
// The runtime has two: the object heap, whose blocks never move, and the
// buffer heap, whose blocks (array elements, string characters, pixels) may be
// moved by compaction. A movable block belongs to exactly one field of one
// object, its owner; when the block moves, the owner field is rewritten.
//
// Blocks tile the arena end to end:
//
//   +0   signed size of the whole block, header included: > 0 free, < 0 used
//   +8   used block: the owner field (movable heap) or null; unused in a free block
//   +16  the user's bytes start here; a free block keeps its first 16 of them
//        (a freed object's header, which says it was freed)
//
// Address order is the blocks themselves, walked by size or, backwards, through
// the block-start bitmap (one bit per alignment unit, with a summary bit per
// bitmap word so that a walk back skips empty stretches at once). The free
// index orders the free blocks by size, then address, which is the order best
// fit asks for: free blocks smaller than `kSmallLimit` sit in one bin per size
// (a bitmap says which bins hold any), the larger ones in one ordered set.
// A bin is a bitmap over the arena's pages of `kPageUnits` alignment units
// (one word of the free-start bitmap), with a summary bit per bitmap word: a
// page's bit says that the page may hold a free block of the bin's size. A
// block entering the bin sets its page's bit; a block leaving it clears the
// bit only when no free block at all is left on the page, and otherwise a
// search clears it when it reads the page and finds no block of the size
// there. The lowest page whose bit is set and which holds a block of the size
// holds the bin's lowest block: the pages below it hold none. So the index
// never writes into a block other than the one it is given (a free block's
// second word is unused), and best fit reads the headers of the free blocks
// on one page or a few. Taking and freeing a block cost a few bit operations,
// not walks of the free list.
//
// Invariants between calls: blocks tile the arena exactly; the free index holds
// every free block and nothing else; no two free blocks touch (freeing
// merges); the bitmaps mark exactly the block starts; counts and used bytes
// match the blocks.
//
// Moving is safe only while nothing else can touch a block: compaction runs
// only with the world stopped, and the caller says which blocks may move. A
// block moves only when it has an owner whose field still holds the block's
// pointer, the owner field lies outside this heap, and the caller's policy lets
// it (no thread's stack or register points into it).
//
// A heap may keep small freed blocks for reuse (`SmallBlockReuse::KeepRecent`):
// up to `kKeptPerSize` blocks of each block size up to `kKeptLimit` stay as
// they are, outside the free index, each marked by an owner field that points
// at its own header (no owner field lies in the block it owns), and the next
// allocation of that exact size takes the last one kept, whose bytes are
// likely still in the cache. A kept block counts as free everywhere outside
// the heap (`stats`, `forEachBlock`, `blockContaining`), and is merged into the
// free blocks when no free block fits, before compaction and before
// `freeAll`, so no more than a few KiB of them ever wait.
//
// A collector may hand the heap the blocks of its dead objects to free later
// (`freeLaterAllBut`): they stay as they are, marked in the dying bitmap, and are
// merged into the free blocks in address order, a few bitmap words at each
// allocation, all at once when no free block fits and before any other
// operation that frees or moves blocks. Like a kept block, a pending block
// counts as free everywhere outside the heap (`stats`, `forEachBlock`,
// `blockContaining`), and using or freeing it again is a fault. So the pause
// that found them dead does not merge them: the allocations after it do, a
// few at a time.
//
// Every public operation takes the heap's lock, except that `Alloc` lets it go
// while it asks its failure handler for a collection, and that
// `userSizeWhileStopped` reads without it.

#include "host/Arena.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace rt {

class MemoryManager;

enum class HeapKind : std::uint8_t {
    Fixed,
    Movable,
};

// What a freed small block does: merge and enter the free index at once, or
// wait (a few of each size) for an allocation of its size.
enum class SmallBlockReuse : std::uint8_t {
    Merge,
    KeepRecent,
};

// Says which used blocks may move during one compaction.
class BlockMovePolicy {
public:
    virtual ~BlockMovePolicy() = default;
    virtual bool mayMove(const void* user, std::size_t blockSize) const = 0;
};

// Asked by `Alloc` when no free block fits. Typically runs a collection and,
// for the movable heap and with the world stopped, `heap.compact(need, policy)`.
// Called without the heap's lock held.
class AllocationFailureHandler {
public:
    virtual ~AllocationFailureHandler() = default;
    virtual void onAllocationFailure(MemoryManager& heap, std::size_t need) = 0;
};

struct HeapStats {
    std::size_t heapSize = 0;
    std::size_t heapUsed = 0; // bytes in used blocks, headers included; kept and pending blocks are free
    std::size_t peakUsed = 0;
    std::size_t blockCount = 0;
    std::size_t freeBlockCount = 0; // kept and pending blocks included, each as a block
    std::size_t movedBlocks = 0;    // used blocks moved by compaction since the heap was made
};

// The heap's lock. Taking it is one atomic compare-exchange, inline; giving it
// back is a plain release store and a read of the waiter count, with no second
// locked instruction: on the heap's paths a locked instruction waits for every
// store before it to be written out, and the pair of them cost as much as the
// rest of a small Alloc and Free. The read of the count must not pass the store
// (or a thread that has just started to wait would sleep on a lock given back
// under it), which takes a full barrier between them; a thread that finds the
// lock held pays for it instead, with a barrier across the whole process
// (`membarrier`) once it has counted itself a waiter and before it looks at the
// lock again. Then either it sees the lock given back, or whoever gives it back
// sees the count and wakes a waiter. Where the system has no such barrier,
// giving the lock back takes an exchange, a full barrier of its own.
class HeapLock {
public:
    void lock() {
        std::uint32_t expected = kFree;
        if (!m_state.compare_exchange_strong(expected, kHeld, std::memory_order_acquire))
            lockContended();
    }
    void unlock() {
        if (kWaitersBarrier) [[likely]] {
            m_state.store(kFree, std::memory_order_release);
            std::atomic_signal_fence(std::memory_order_seq_cst);
        } else {
            m_state.exchange(kFree, std::memory_order_seq_cst);
        }
        if (m_waiters.load(std::memory_order_seq_cst) != 0)
            wakeWaiter();
    }

private:
    static constexpr std::uint32_t kFree = 0;
    static constexpr std::uint32_t kHeld = 1;
    void lockContended();
    void wakeWaiter();
    // Whether a waiter's process-wide barrier is to be had: set once, before
    // `main`, and false before then, when giving the lock back takes the exchange.
    static const bool kWaitersBarrier;
    std::atomic<std::uint32_t> m_state{kFree};
    // The threads that found the lock held and have not taken it yet.
    std::atomic<std::uint32_t> m_waiters{0};
};

class MemoryManager {
public:
    static constexpr std::size_t kAlignment = 16;
    static constexpr std::size_t kHeaderSize = 16;
    // The smallest block: a header and the free list's next link, aligned.
    static constexpr std::size_t kMinBlockSize = 32;
    // A free block is taken whole when no more than this would be left over.
    static constexpr std::size_t kSplitSlack = kHeaderSize + 32;
    static constexpr int kCompactionPasses = 20;

    // Freed blocks of at most this size (block size) may be kept for reuse, up
    // to this many of each size.
    static constexpr std::size_t kKeptLimit = 512;
    static constexpr std::size_t kKeptPerSize = 8;

    // Blocks of at least this many user bytes start them on a 64-byte line
    // (`allocOnLine`) when a free block has room for it: the screen and the
    // pictures as large as it are written and read whole every frame in
    // 64-byte lanes, each an access of one line where it would otherwise
    // span two. A compaction that moves such a block may leave it off the
    // line; nothing but the speed of its users depends on it.
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kLineAlignedFrom = 64 * 1024;
    // The most that may stand before the line: a free block of its own, of
    // at least the smallest size.
    static constexpr std::size_t kMaxLineLead = kLine + kMinBlockSize - kAlignment;

    // Makes a heap of `size` bytes (rounded down to the alignment) in one free block.
    MemoryManager(std::size_t size, HeapKind kind, SmallBlockReuse reuse = SmallBlockReuse::Merge);
    ~MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    // A block of at least `size` bytes, or null when none can be had even after
    // the failure handler ran. In the movable heap, a non-null `owner` becomes
    // the block's owner and receives the pointer, both under the lock.
    void* Alloc(std::size_t size, void** owner = nullptr);
    // Frees the block at `ptr`. Answers false, changing nothing, when `ptr` is
    // not inside this heap.
    bool Free(void* ptr);
    // Frees every block of `blocks` (user pointers of used blocks of this heap,
    // each once) in one pass over the arena in address order, merging each run
    // of neighbours once: the heap ends as after `Free` of each, in any order, and `releaseKept`.
    void freeAll(std::span<void* const> blocks);
    // Makes pending every used block that is neither kept nor pending whose
    // bit in `keep` is clear (free to every observer, merged into the free
    // blocks later, as the heap's comment says; the heap ends as after
    // `freeAll` of them once they are merged), where a block's bit is
    // that of the first alignment unit of its user bytes (units numbered as
    // `arena()` says; `keep` covers them all). Reads no block: the bitmaps
    // tell the blocks and their sizes, a word at a time in address order.
    // Answers how many it made pending. For a heap whose every used block
    // holds an object that a collector has just told reached or not.
    std::size_t freeLaterAllBut(std::span<const std::uint64_t> keep);
    // The same, and clears the bits of `keep` that it reads, a block's bit
    // among them: `keep` is then zero but where no block starts a unit
    // before. What a collector does that reuses its bitmap.
    std::size_t freeLaterAllButClearing(std::span<std::uint64_t> keep);
    // Frees the blocks kept for reuse into the free index, each merged with its
    // free neighbours: the heap is then as if they had never been kept.
    void releaseKept();
    // Makes `ownerField` the owner of the movable block at `ptr` (null: none).
    // Answers false when `ptr` is not a block of this movable heap.
    bool setOwner(void* ptr, void** ownerField);

    // Tries to make a free block of at least `need` bytes (block size) by moving
    // used blocks. The world must be stopped. Answers whether such a block exists now.
    bool compact(std::size_t need, const BlockMovePolicy& policy);

    void setFailureHandler(AllocationFailureHandler* handler) { m_failureHandler = handler; }

    bool contains(const void* ptr) const {
        auto* p = static_cast<const std::byte*>(ptr);
        return p >= m_arena && p < m_arena + m_heapSize;
    }
    bool isMovable() const { return m_kind == HeapKind::Movable; }
    // The arena's first byte: offsets from it, over the alignment, number the
    // heap's units (`stats().heapSize / kAlignment` of them).
    const std::byte* arena() const { return m_arena; }
    // The block size `Alloc(size)` looks for.
    static std::size_t blockSizeFor(std::size_t size);
    HeapStats stats() const;
    // The size of the used block at `ptr` (its user bytes), or 0 when `ptr` is not one.
    std::size_t userSize(const void* ptr) const;
    // `userSize` without the lock, for a caller that knows no other thread
    // uses the heap: the collector reading every object while the world is
    // stopped, where taking the lock once an object cost a collection under
    // collection stress about a twentieth of its time.
    std::size_t userSizeWhileStopped(const void* ptr) const;
    // The user pointer of the used block whose user bytes contain `ptr`, or
    // null (a free block, a block header, outside the heap). Found through the
    // block-start bitmap: cost grows with the block's size, not the heap's.
    void* blockContaining(const void* ptr) const;

    // The owner field of the movable used block at `user`, or null.
    void** ownerOf(const void* user) const;

    // The user pointer of the free block `Alloc` would take for a block of
    // `blockSize` bytes (see `blockSizeFor`), or null: the smallest that fits,
    // the first by address of equal sizes. Changes nothing; for tests. Pending
    // blocks are not yet free blocks here.
    const void* bestFitFor(std::size_t blockSize) const;

    // Checks every invariant; answers a description of the first broken one, or "".
    std::string verify() const;

    // Calls `visit(user, userSize, isFree)` for every block in address order (kept, pending: free).
    // No allocation may run meanwhile.
    template <class Visit>
    void forEachBlock(Visit&& visit) const {
        std::lock_guard guard(m_lock);
        for (const std::byte* at = m_arena; at < m_arena + m_heapSize;) {
            auto size = blockAt(at)->size;
            std::size_t bytes = static_cast<std::size_t>(size < 0 ? -size : size);
            visit(static_cast<const void*>(at + kHeaderSize), bytes - kHeaderSize,
                  size > 0 || isKept(blockAt(at)) || isPending(blockAt(at)));
            at += bytes;
        }
    }

private:
    struct Block {
        std::int64_t size;
        void** owner; // used blocks only
    };
    static_assert(sizeof(Block) <= kMinBlockSize);
    // What stays readable of a free block: its header and a freed object's header.
    static constexpr std::size_t kFreeHeaderBytes = kMinBlockSize;
    // Free blocks below this size have a bin of their own size.
    static constexpr std::size_t kSmallLimit = 8192;
    static constexpr std::size_t kBinCount = kSmallLimit / kAlignment;
    // A bin's page: the alignment units of one word of the free-start bitmap.
    static constexpr std::size_t kPageUnits = 64;

    static Block* blockAt(std::byte* at) { return reinterpret_cast<Block*>(at); }
    static const Block* blockAt(const std::byte* at) { return reinterpret_cast<const Block*>(at); }
    static std::byte* bytesOf(Block* block) { return reinterpret_cast<std::byte*>(block); }
    static std::size_t sizeOf(const Block* block) {
        return static_cast<std::size_t>(block->size < 0 ? -block->size : block->size);
    }
    static std::byte* userOf(Block* block) { return bytesOf(block) + kHeaderSize; }
    // Whether a used block is kept for reuse: its owner field points at its own header.
    static bool isKept(const Block* block) { return block->owner == reinterpret_cast<void* const*>(block); }
    void keep(Block* block);
    void* takeKept(std::size_t need, void** owner);
    void releaseKeptLocked();
    std::byte* arenaEnd() const { return m_arena + m_heapSize; }
    Block* endOf(Block* block) const { return blockAt(bytesOf(block) + sizeOf(block)); }
    // The first free block at or after `at` in address order, or null.
    Block* freeBlockFrom(std::byte* at) const;

    Block* findBestFit(std::size_t need, Block* excludeA = nullptr, Block* excludeB = nullptr);
    Block* smallestFit(std::size_t need) const;
    [[gnu::noinline]] Block* largeFit(std::size_t need) const;
    [[gnu::noinline]] void largeInsert(std::size_t size, Block* block);
    [[gnu::noinline]] void largeRemove(std::size_t size, Block* block);
    // A large free block's entry, by size, then address.
    using LargeKey = std::pair<std::size_t, Block*>;
    // Gives the entry `from` of the large index the key `to`, where a large
    // free block became another one, large too, by a split or a merge.
    [[gnu::noinline]] void largeRekey(LargeKey from, LargeKey to);
    [[gnu::noinline, gnu::cold]] void* allocAfterFailure(std::size_t need, void** owner,
                                                         std::unique_lock<HeapLock>& guard);
    void* takeFor(Block* found, std::size_t need, void** owner);
    void* takeFor(Block* taken, void** owner);
    Block* lowestInBin(std::size_t bin) const;
    void* take(Block* block, std::size_t need);
    [[gnu::noinline]] void* allocOnLine(std::size_t need, void** owner);
    void freeBlock(Block* block);
    template <bool dying>
    void mergeFreed(Block* block);
    void takeDying(Block* block);
    void freeDying(std::size_t firstWord, std::size_t lastWord);
    // Merges the pending blocks of the next `words` bitmap words, or all.
    [[gnu::noinline]] void mergePending(std::size_t words);
    void mergeAllPending() {
        if (m_pendingBlocks != 0) [[unlikely]]
            mergePending(m_dying.size());
    }
    bool isDying(const Block* block) const {
        std::size_t unit = unitOf(block);
        return (m_dying[unit / 64] >> (unit % 64)) & 1;
    }
    // Whether a used block is pending; the bitmap is read only while any is.
    bool isPending(const Block* block) const { return m_pendingBlocks != 0 && isDying(block); }
    // The size of the block that starts at `unit`, told by the next start.
    std::size_t sizeByStarts(std::size_t unit) const;
    void poisonFreeInterior(Block* block);
    Block* usedBlockAt(void* ptr) const;

    // The free index. A block is indexed under the size it has when inserted
    // and must be removed before its size changes.
    void indexInsert(Block* block);
    void indexRemove(Block* block);

    // The block-start bitmap: one bit per alignment unit, set where a block
    // starts; its summary has one bit per bitmap word, set where the word is not 0.
    std::size_t unitOf(const void* at) const {
        return static_cast<std::size_t>(static_cast<const std::byte*>(at) - m_arena) / kAlignment;
    }
    void markStart(const Block* block);
    void clearStart(const Block* block);
    Block* blockStartAtOrBefore(const void* at) const;
    // Whether a free block starts at `block`, by the free-start bitmap (one bit
    // per alignment unit, set exactly where an indexed free block starts).
    bool isFreeStart(const Block* block) const {
        std::size_t unit = unitOf(block);
        return (m_freeStarts[unit / 64] >> (unit % 64)) & 1;
    }
    // Set and clear the block's free-start bit; answer its unit.
    std::size_t setFreeStart(const Block* block) {
        std::size_t unit = unitOf(block);
        m_freeStarts[unit / 64] |= std::uint64_t{1} << (unit % 64);
        return unit;
    }
    void clearFreeStart(const Block* block) {
        std::size_t unit = unitOf(block);
        m_freeStarts[unit / 64] &= ~(std::uint64_t{1} << (unit % 64));
    }

    bool mayMove(Block* block, const BlockMovePolicy& policy) const;
    bool runMayMove(Block* from, Block* to, const BlockMovePolicy& policy) const;
    void moveRun(Block* run, std::size_t runSize, Block* target);
    Block* closeCheapestGap(std::size_t need, const BlockMovePolicy& policy);
    Block* growLargestBlock(std::size_t need, const BlockMovePolicy& policy);
    Block* slideDown(std::size_t need, const BlockMovePolicy& policy);
    Block* slideOver(Block* free, Block* used);
    [[gnu::noinline, gnu::cold]] void logExhausted(std::size_t need) const;
    template <class Word>
    std::size_t freeLaterAllButIn(std::span<Word> keep);

    // Bitmaps over the whole arena, made zero without being written: a page
    // of them is committed only once a bit on it is set.
    using Bitmap = std::vector<std::uint64_t, host::ZeroedAllocator<std::uint64_t>>;

    std::byte* m_arena = nullptr;
    Bitmap m_starts;
    Bitmap m_startSummary;
    // Blocks `freeAll` is freeing, one bit per alignment unit; between calls,
    // exactly the pending blocks.
    Bitmap m_dying;
    Bitmap m_freeStarts;
    // The bins' page bitmaps, `m_pageWords` words each, and their summaries
    // (a bit per page word, set exactly where the word is not 0),
    // `m_pageSummaryWords` words each, bin after bin. A search clears the page
    // bits it finds stale, which changes no answer: they are the index's own hints.
    mutable Bitmap m_binPages;
    mutable Bitmap m_binPageSummary;
    std::size_t m_pageWords = 0;
    std::size_t m_pageSummaryWords = 0;
    // The free blocks in each bin, exactly; a bin is in use when it holds any.
    std::array<std::uint32_t, kBinCount> m_binCounts{};
    std::array<std::uint64_t, kBinCount / 64> m_binsInUse{};
    std::pmr::unsynchronized_pool_resource m_largePool;
    std::pmr::set<LargeKey> m_large{&m_largePool};
    std::size_t m_heapSize = 0;
    std::size_t m_blockCount = 0;
    std::size_t m_freeBlockCount = 0;
    std::size_t m_heapUsed = 0;
    std::size_t m_peakUsed = 0;
    std::size_t m_movedBlocks = 0;
    // The kept blocks, by size over the alignment, the last kept last; their
    // number and bytes, which `m_heapUsed` and `m_blockCount` count as used.
    std::array<std::array<Block*, kKeptPerSize>, kKeptLimit / kAlignment + 1> m_kept{};
    std::array<std::uint8_t, kKeptLimit / kAlignment + 1> m_keptCount{};
    std::size_t m_keptBlocks = 0;
    std::size_t m_keptBytes = 0;
    // The pending blocks (`freeLaterAllBut`): their number and bytes, which
    // `m_heapUsed` and `m_blockCount` count as used, and the dying bitmap's
    // words from the first that may still hold one to the last that does.
    // While any is pending, every dying block is pending.
    std::size_t m_pendingBlocks = 0;
    std::size_t m_pendingBytes = 0;
    std::size_t m_pendingFirst = 0;
    std::size_t m_pendingLast = 0;
    // The bitmap words of pending blocks each allocation merges.
    static constexpr std::size_t kPendingWordsPerAlloc = 4;
    HeapKind m_kind;
    SmallBlockReuse m_reuse;
    AllocationFailureHandler* m_failureHandler = nullptr;
    mutable HeapLock m_lock;
};

} // namespace rt

#include "runtime/MemoryManager.h"

#include "host/Arena.h"
#include "host/Log.h"
#include "host/MoveBytes.h"
#include "host/WordWait.h"
#include "runtime/Verify.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define RT_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define RT_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define RT_POISON(address, size) ((void)(address), (void)(size))
#define RT_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace rt {

namespace {

constexpr std::size_t alignUp(std::size_t value, std::size_t alignment) {
    return (value + alignment - 1) & ~(alignment - 1);
}

} // namespace

const bool HeapLock::kWaitersBarrier = host::registerProcessBarrier();

// Tries a while, as the lock is held for a few hundred instructions; then
// counts itself a waiter and sleeps on the lock until it is given back. The
// barrier after the count is what lets `unlock` read the count after a plain
// store: a thread giving the lock back either did so before the barrier, and
// the lock is seen free below, or reads the count after it and wakes one of
// the waiters. The count stays up until the lock is taken, so every later
// `unlock` wakes a waiter, whichever sleeps.
void HeapLock::lockContended() {
    constexpr int kTries = 64;
    for (int tries = 0; tries < kTries; ++tries) {
        std::uint32_t expected = kFree;
        if (m_state.load(std::memory_order_relaxed) == kFree &&
            m_state.compare_exchange_strong(expected, kHeld, std::memory_order_acquire))
            return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    m_waiters.fetch_add(1, std::memory_order_seq_cst);
    if (kWaitersBarrier)
        host::processBarrier();
    for (;;) {
        std::uint32_t expected = kFree;
        if (m_state.compare_exchange_strong(expected, kHeld, std::memory_order_seq_cst))
            break;
        host::sleepOnWord(m_state, kHeld);
    }
    m_waiters.fetch_sub(1, std::memory_order_relaxed);
}

void HeapLock::wakeWaiter() {
    host::wakeOneOnWord(m_state);
}

MemoryManager::MemoryManager(std::size_t size, HeapKind kind, SmallBlockReuse reuse)
    : m_heapSize(size & ~(kAlignment - 1))
    , m_kind(kind)
    , m_reuse(reuse) {
    RT_VERIFY(m_heapSize >= kMinBlockSize);
    m_arena = static_cast<std::byte*>(host::allocateArena(m_heapSize));
    if (!m_arena)
        throw std::bad_alloc();
    Block* whole = blockAt(m_arena);
    whole->size = static_cast<std::int64_t>(m_heapSize);
    m_blockCount = m_freeBlockCount = 1;
    const std::size_t words = (m_heapSize / kAlignment + 63) / 64;
    m_starts = Bitmap(words);
    m_startSummary = Bitmap((words + 63) / 64);
    m_dying = Bitmap(words);
    m_freeStarts = Bitmap(words);
    // A page is one free-start word: `words` pages.
    static_assert(kPageUnits == 64);
    m_pageWords = (words + 63) / 64;
    m_pageSummaryWords = (m_pageWords + 63) / 64;
    m_binPages = Bitmap(kBinCount * m_pageWords);
    m_binPageSummary = Bitmap(kBinCount * m_pageSummaryWords);
    markStart(whole);
    indexInsert(whole);
    poisonFreeInterior(whole);
}

MemoryManager::~MemoryManager() {
    host::freeArena(m_arena, m_heapSize);
}

std::size_t MemoryManager::blockSizeFor(std::size_t size) {
    std::size_t need = alignUp(size, kAlignment) + kHeaderSize;
    return need < kMinBlockSize ? kMinBlockSize : need;
}

HeapStats MemoryManager::stats() const {
    std::lock_guard guard(m_lock);
    return HeapStats{m_heapSize,   m_heapUsed - m_keptBytes - m_pendingBytes,         m_peakUsed,
                     m_blockCount, m_freeBlockCount + m_keptBlocks + m_pendingBlocks, m_movedBlocks};
}

// ---- Allocation ------------------------------------------------------------

// Taking and freeing a block are the heap's hot paths: each has its steps
// (best fit, the index, the merge) inlined into one body. What they seldom
// do (the large blocks' set, a collection, the log) is called, so that the
// common path keeps its values in registers.
[[gnu::flatten]] void* MemoryManager::Alloc(std::size_t size, void** owner) {
    // Larger than the arena: no collection can help, and the size arithmetic
    // below must not wrap.
    if (size > m_heapSize) [[unlikely]] {
        logExhausted(size);
        return nullptr;
    }
    std::size_t need = blockSizeFor(size);
    std::unique_lock guard(m_lock);
    if (m_pendingBlocks != 0) [[unlikely]]
        mergePending(kPendingWordsPerAlloc);
    if (need <= kKeptLimit && m_keptCount[need / kAlignment] != 0)
        return takeKept(need, owner);
    if (size >= kLineAlignedFrom) [[unlikely]] {
        if (void* user = allocOnLine(need, owner))
            return user;
    }
    Block* found = smallestFit(need);
    if (!found) [[unlikely]]
        return allocAfterFailure(need, owner, guard);
    return takeFor(found, need, owner);
}

// No free block fits: the pending and then the kept blocks are merged into
// the free blocks, and if still none fits the failure handler is asked
// (without the lock), whatever it freed merged, and best fit tried once more.
void* MemoryManager::allocAfterFailure(std::size_t need, void** owner, std::unique_lock<HeapLock>& guard) {
    Block* found = nullptr;
    if (m_pendingBlocks != 0) {
        mergeAllPending();
        found = smallestFit(need);
    }
    if (!found && m_keptBlocks != 0) {
        releaseKeptLocked();
        found = smallestFit(need);
    }
    if (!found && m_failureHandler) {
        guard.unlock();
        m_failureHandler->onAllocationFailure(*this, need);
        guard.lock();
        mergeAllPending();
        found = smallestFit(need);
    }
    if (!found) {
        guard.unlock();
        logExhausted(need);
        return nullptr;
    }
    return takeFor(found, need, owner);
}

// Takes `found` and, in the movable heap, makes `owner` its owner; the owner
// receives the pointer. Under the lock.
void* MemoryManager::takeFor(Block* found, std::size_t need, void** owner) {
    return takeFor(blockAt(static_cast<std::byte*>(take(found, need)) - kHeaderSize), owner);
}

void* MemoryManager::takeFor(Block* taken, void** owner) {
    void* user = userOf(taken);
    if (owner) {
        if (isMovable())
            taken->owner = owner;
        *owner = user;
    }
    return user;
}

// The last block kept of size `need`, which is in the cache as like as not.
// It was counted used all along.
void* MemoryManager::takeKept(std::size_t need, void** owner) {
    Block* block = m_kept[need / kAlignment][--m_keptCount[need / kAlignment]];
    --m_keptBlocks;
    m_keptBytes -= need;
    RT_UNPOISON(block, need);
    block->owner = nullptr;
    return takeFor(block, owner);
}

void MemoryManager::logExhausted(std::size_t need) const {
    HeapStats s = stats();
    host::logf(host::LogCategory::Runtime, "totalFragmentSizeNeeded=%d m_heapUsed=%d m_heapSize=%d",
               static_cast<int>(need), static_cast<int>(s.heapUsed), static_cast<int>(s.heapSize));
}

// Best fit: the smallest free block of at least `need` bytes, the first by
// address of equal sizes (an exact fit is the smallest there is). The
// excluded blocks leave the index for the question.
MemoryManager::Block* MemoryManager::findBestFit(std::size_t need, Block* excludeA, Block* excludeB) {
    if (!excludeA && !excludeB)
        return smallestFit(need);
    for (Block* excluded : {excludeA, excludeB}) {
        if (excluded)
            indexRemove(excluded);
    }
    Block* found = smallestFit(need);
    for (Block* excluded : {excludeA, excludeB}) {
        if (excluded)
            indexInsert(excluded);
    }
    return found;
}

MemoryManager::Block* MemoryManager::smallestFit(std::size_t need) const {
    if (need < kSmallLimit) {
        std::size_t bin = need / kAlignment;
        std::size_t word = bin / 64;
        std::uint64_t bits = m_binsInUse[word] & (~std::uint64_t{0} << (bin % 64));
        while (bits == 0 && ++word < m_binsInUse.size())
            bits = m_binsInUse[word];
        if (bits != 0)
            return lowestInBin(word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits)));
    }
    return largeFit(need);
}

MemoryManager::Block* MemoryManager::largeFit(std::size_t need) const {
    auto found = m_large.lower_bound({need, nullptr});
    return found == m_large.end() ? nullptr : found->second;
}

void MemoryManager::largeInsert(std::size_t size, Block* block) {
    m_large.emplace(size, block);
}

void MemoryManager::largeRemove(std::size_t size, Block* block) {
    m_large.erase({size, block});
}

// A large free block that is split or grows keeps its entry: the entry takes
// the new key in place where the key keeps its place between its neighbours
// (as a rule: the rest of a split block stays above the next smaller block,
// a grown block below the next larger), and otherwise its node moves, so that
// the node's memory is neither given back nor taken again. A set's element is
// not a const object, only handed out as one; rewriting it is sound while the
// order holds.
void MemoryManager::largeRekey(LargeKey from, LargeKey to) {
    auto entry = m_large.find(from);
    RT_VERIFY(entry != m_large.end());
    auto next = std::next(entry);
    if ((entry == m_large.begin() || *std::prev(entry) < to) && (next == m_large.end() || to < *next)) {
        const_cast<LargeKey&>(*entry) = to;
        return;
    }
    auto node = m_large.extract(entry);
    node.value() = to;
    m_large.insert(std::move(node));
}

// The lowest free block of bin `bin`, which holds at least one. Its pages are
// read lowest first, each through its free-start word: the first free block
// of the bin's size met is the answer. A page that holds none has its bit
// cleared (the block that set it has since been taken or merged), and the
// search goes on above it.
MemoryManager::Block* MemoryManager::lowestInBin(std::size_t bin) const {
    const auto size = static_cast<std::int64_t>(bin * kAlignment);
    std::uint64_t* pages = m_binPages.data() + bin * m_pageWords;
    std::uint64_t* summary = m_binPageSummary.data() + bin * m_pageSummaryWords;
    for (std::size_t group = 0; group < m_pageSummaryWords; ++group) {
        while (summary[group] != 0) {
            std::size_t word = group * 64 + static_cast<std::size_t>(__builtin_ctzll(summary[group]));
            while (pages[word] != 0) {
                std::size_t page = word * 64 + static_cast<std::size_t>(__builtin_ctzll(pages[word]));
                for (std::uint64_t starts = m_freeStarts[page]; starts != 0; starts &= starts - 1) {
                    std::size_t unit = page * kPageUnits + static_cast<std::size_t>(__builtin_ctzll(starts));
                    const Block* block = blockAt(m_arena + unit * kAlignment);
                    if (block->size == size)
                        return const_cast<Block*>(block);
                }
                pages[word] &= pages[word] - 1;
            }
            summary[group] &= summary[group] - 1;
        }
    }
    RT_VERIFY_NOT_REACHED();
}

const void* MemoryManager::bestFitFor(std::size_t blockSize) const {
    std::lock_guard guard(m_lock);
    Block* found = smallestFit(blockSize);
    return found ? userOf(found) : nullptr;
}

// Takes `need` bytes of free block `block`: the whole block when the rest
// would be too small to be worth a block of its own, else the front of it.
void* MemoryManager::take(Block* block, std::size_t need) {
    std::size_t size = sizeOf(block);
    RT_VERIFY(block->size > 0 && size >= need);
    std::size_t taken;
    if (size - need <= kSplitSlack) {
        indexRemove(block);
        --m_freeBlockCount;
        taken = size;
    } else {
        Block* rest = blockAt(bytesOf(block) + need);
        RT_UNPOISON(rest, kFreeHeaderBytes);
        if (size - need >= kSmallLimit) [[unlikely]] {
            clearFreeStart(block);
            setFreeStart(rest);
            largeRekey({size, block}, {size - need, rest});
            rest->size = static_cast<std::int64_t>(size - need);
        } else {
            indexRemove(block);
            rest->size = static_cast<std::int64_t>(size - need);
            indexInsert(rest);
        }
        markStart(rest);
        ++m_blockCount;
        taken = need;
    }
    RT_UNPOISON(block, taken);
    block->size = -static_cast<std::int64_t>(taken);
    block->owner = nullptr;
    m_heapUsed += taken;
    if (m_heapUsed > m_peakUsed)
        m_peakUsed = m_heapUsed;
    return userOf(block);
}

// A block of `need` bytes whose user bytes start a line, taken from the
// smallest free block with `kMaxLineLead` bytes more (from its first place
// where they do: the bytes before it become a free block of their own), or
// null when none has the room. Under the lock.
void* MemoryManager::allocOnLine(std::size_t need, void** owner) {
    Block* block = smallestFit(need + kMaxLineLead);
    if (!block)
        return nullptr;
    const auto user = reinterpret_cast<std::uintptr_t>(userOf(block));
    std::size_t lead = (kLine - user % kLine) % kLine;
    if (lead != 0 && lead < kMinBlockSize)
        lead += kLine;
    if (lead == 0)
        return takeFor(block, need, owner);
    const std::size_t size = sizeOf(block);
    RT_VERIFY(block->size > 0 && size >= need + lead);
    indexRemove(block);
    Block* rest = blockAt(bytesOf(block) + lead);
    RT_UNPOISON(rest, kFreeHeaderBytes);
    rest->size = static_cast<std::int64_t>(size - lead);
    block->size = static_cast<std::int64_t>(lead);
    markStart(rest);
    ++m_blockCount;
    ++m_freeBlockCount;
    indexInsert(block);
    indexInsert(rest);
    return takeFor(rest, need, owner);
}

// ---- The free index ------------------------------------------------------------

void MemoryManager::indexInsert(Block* block) {
    std::size_t unit = setFreeStart(block);
    std::size_t size = sizeOf(block);
    if (size >= kSmallLimit) [[unlikely]] {
        largeInsert(size, block);
        return;
    }
    std::size_t bin = size / kAlignment;
    ++m_binCounts[bin];
    m_binsInUse[bin / 64] |= std::uint64_t{1} << (bin % 64);
    std::size_t page = unit / kPageUnits;
    m_binPages[bin * m_pageWords + page / 64] |= std::uint64_t{1} << (page % 64);
    m_binPageSummary[bin * m_pageSummaryWords + page / 64 / 64] |= std::uint64_t{1} << (page / 64 % 64);
}

// The block's page loses its bit in the bin when no free block is left on
// it; otherwise it keeps the bit, as telling whether one of the others has
// the bin's size would mean reading their headers, which the next search of
// the bin does anyway if it gets there.
void MemoryManager::indexRemove(Block* block) {
    std::size_t unit = unitOf(block);
    std::uint64_t& freeStarts = m_freeStarts[unit / 64];
    freeStarts &= ~(std::uint64_t{1} << (unit % 64));
    std::size_t size = sizeOf(block);
    if (size >= kSmallLimit) [[unlikely]] {
        largeRemove(size, block);
        return;
    }
    std::size_t bin = size / kAlignment;
    std::uint32_t left = --m_binCounts[bin];
    m_binsInUse[bin / 64] &= ~(std::uint64_t{left == 0} << (bin % 64));
    if (freeStarts == 0) {
        std::size_t page = unit / kPageUnits;
        std::uint64_t& pages = m_binPages[bin * m_pageWords + page / 64];
        pages &= ~(std::uint64_t{1} << (page % 64));
        m_binPageSummary[bin * m_pageSummaryWords + page / 64 / 64] &=
            ~(std::uint64_t{pages == 0} << (page / 64 % 64));
    }
}

// ---- Freeing -------------------------------------------------------------------

// Returns a used block to the free blocks, merged with free neighbours.
void MemoryManager::freeBlock(Block* block) {
    std::size_t size = sizeOf(block);
    poisonFreeInterior(block);
    block->size = static_cast<std::int64_t>(size);
    m_heapUsed -= size;
    mergeFreed<false>(block);
    ++m_freeBlockCount;
}

// `block` has just become free and is not indexed yet: it absorbs the free
// block before it, and then every following block that is free or, while
// `freeAll` runs (`dying`), dying, and the whole run enters the index as one
// block. The bitmaps tell free and dying neighbours, so a used neighbour's
// header is not read.
template <bool dying>
void MemoryManager::mergeFreed(Block* block) {
    Block* run = block;
    // The large index's entry the run takes over, from a large block it
    // absorbs or grows from; none when `reused.second` is null.
    LargeKey reused{0, nullptr};
    if (bytesOf(block) != m_arena) {
        // The block before starts in the same bitmap word as a rule: its
        // start and whether it is free are then read from that word's pair
        // at once, without the one waiting for the other.
        std::size_t unit = unitOf(block) - 1;
        std::size_t word = unit / 64;
        std::uint64_t starts = m_starts[word] & ((std::uint64_t{2} << (unit % 64)) - 1);
        std::uint64_t freeStarts = m_freeStarts[word];
        Block* previous;
        bool previousIsFree;
        if (starts != 0) [[likely]] {
            auto bit = static_cast<unsigned>(63 - __builtin_clzll(starts));
            previous = blockAt(m_arena + (word * 64 + bit) * kAlignment);
            previousIsFree = (freeStarts >> bit) & 1;
        } else {
            previous = blockStartAtOrBefore(bytesOf(block) - 1);
            previousIsFree = isFreeStart(previous);
        }
        if (previousIsFree) {
            if (sizeOf(previous) >= kSmallLimit)
                reused = {sizeOf(previous), previous};
            else
                indexRemove(previous);
            previous->size += block->size;
            clearStart(block);
            --m_blockCount;
            --m_freeBlockCount;
            run = previous;
        }
    }
    for (std::byte* at = bytesOf(run) + sizeOf(run); at < arenaEnd();) {
        Block* next = blockAt(at);
        std::size_t unit = unitOf(next);
        std::uint64_t dyingBit = std::uint64_t{1} << (unit % 64);
        if (isFreeStart(next)) {
            if (!reused.second && sizeOf(next) >= kSmallLimit) {
                reused = {sizeOf(next), next};
                clearFreeStart(next);
            } else {
                indexRemove(next);
            }
            --m_freeBlockCount;
        } else if (dying && (m_dying[unit / 64] & dyingBit)) {
            m_dying[unit / 64] &= ~dyingBit;
            takeDying(next);
        } else {
            break;
        }
        run->size += next->size;
        clearStart(next);
        --m_blockCount;
        at = bytesOf(run) + sizeOf(run);
    }
    if (reused.second) {
        setFreeStart(run);
        largeRekey(reused, {sizeOf(run), run});
    } else {
        indexInsert(run);
    }
}

// In sanitizer builds the bytes of a freed block past its first words are
// poisoned, so a stale pointer into freed or moved memory of this heap is
// reported where it is used. The first words stay readable, merged or not:
// they hold the free list's links and, in a freed object, the class id that
// says it was freed.
void MemoryManager::poisonFreeInterior(Block* block) {
    RT_POISON(bytesOf(block) + kFreeHeaderBytes, sizeOf(block) - kFreeHeaderBytes);
}

// `ptr` lies in the arena (`contains`).
MemoryManager::Block* MemoryManager::usedBlockAt(void* ptr) const {
    auto* at = static_cast<std::byte*>(ptr) - kHeaderSize;
    RT_VERIFY_MSG(at >= m_arena && (static_cast<std::size_t>(at - m_arena) % kAlignment) == 0,
                  "pointer is not the start of a heap block");
    Block* block = blockAt(at);
    RT_VERIFY_MSG(block->size < 0 && !isKept(block) && !isPending(block),
                  "block is not in use (freed twice?)");
    RT_VERIFY_MSG(sizeOf(block) <= static_cast<std::size_t>(arenaEnd() - at), "block header is corrupt");
    return block;
}

[[gnu::flatten]] bool MemoryManager::Free(void* ptr) {
    if (!contains(ptr))
        return false;
    std::lock_guard guard(m_lock);
    Block* block = usedBlockAt(ptr);
    if (m_reuse == SmallBlockReuse::KeepRecent)
        keep(block);
    else
        freeBlock(block);
    return true;
}

// Keeps `block` for the next allocation of its size while fewer than
// `kKeptPerSize` of its size wait; else frees it.
void MemoryManager::keep(Block* block) {
    std::size_t size = sizeOf(block);
    if (size > kKeptLimit || m_keptCount[size / kAlignment] == kKeptPerSize) {
        freeBlock(block);
        return;
    }
    m_kept[size / kAlignment][m_keptCount[size / kAlignment]++] = block;
    ++m_keptBlocks;
    m_keptBytes += size;
    block->owner = reinterpret_cast<void**>(block);
    poisonFreeInterior(block);
}

void MemoryManager::releaseKept() {
    std::lock_guard guard(m_lock);
    releaseKeptLocked();
}

void MemoryManager::releaseKeptLocked() {
    for (std::size_t size = 0; size < m_kept.size(); ++size) {
        for (std::size_t i = 0; i < m_keptCount[size]; ++i) {
            Block* block = m_kept[size][i];
            block->owner = nullptr;
            freeBlock(block);
        }
        m_keptCount[size] = 0;
    }
    m_keptBlocks = 0;
    m_keptBytes = 0;
}

// First every block is marked dying, told a used block's start by the
// bitmaps alone; then the dying bitmap is read once in address order. A dying
// block met there starts a run (or joins the free block before it) and
// `mergeFreed` takes in the free and dying blocks that follow, clearing their
// bits, so each run is indexed once, whatever the number of its blocks. Each
// dying block's header is read once, in that walk (`takeDying`): the blocks
// lie about the heap in no order, and a first pass that read them would miss
// the cache on each.
void MemoryManager::freeAll(std::span<void* const> blocks) {
    std::lock_guard guard(m_lock);
    mergeAllPending();
    // Kept blocks beside dying ones merge with them.
    releaseKeptLocked();
    // The walk covers only the bitmap words between the first and the last dying block.
    std::size_t firstWord = m_dying.size();
    std::size_t lastWord = 0;
    for (void* ptr : blocks) {
        RT_VERIFY(contains(ptr));
        auto* at = static_cast<std::byte*>(ptr) - kHeaderSize;
        RT_VERIFY_MSG(at >= m_arena && (static_cast<std::size_t>(at - m_arena) % kAlignment) == 0,
                      "pointer is not the start of a heap block");
        std::size_t unit = unitOf(at);
        std::uint64_t bit = std::uint64_t{1} << (unit % 64);
        RT_VERIFY_MSG((m_starts[unit / 64] & bit) != 0, "pointer is not the start of a heap block");
        RT_VERIFY_MSG((m_freeStarts[unit / 64] & bit) == 0, "block is not in use (freed twice?)");
        RT_VERIFY_MSG((m_dying[unit / 64] & bit) == 0, "block freed twice");
        m_dying[unit / 64] |= bit;
        firstWord = std::min(firstWord, unit / 64);
        lastWord = std::max(lastWord, unit / 64);
    }
    if (firstWord <= lastWord)
        freeDying(firstWord, lastWord);
}

// Frees the blocks marked in `m_dying`, all within its words [firstWord,
// lastWord], as `freeAll` says: each run of dying and free neighbours is
// merged and indexed once.
void MemoryManager::freeDying(std::size_t firstWord, std::size_t lastWord) {
    // The headers of dying blocks a few bitmap words on are fetched ahead.
    constexpr std::size_t kWordsAhead = 2;
    std::uint64_t* dying = m_dying.data();
    for (std::size_t word = firstWord; word <= lastWord; ++word) {
        if (word + kWordsAhead <= lastWord) {
            for (std::uint64_t ahead = dying[word + kWordsAhead]; ahead != 0; ahead &= ahead - 1) {
                auto bit = static_cast<std::size_t>(__builtin_ctzll(ahead));
                __builtin_prefetch(m_arena + ((word + kWordsAhead) * 64 + bit) * kAlignment, 1);
            }
        }
        while (dying[word] != 0) {
            auto bit = static_cast<std::size_t>(__builtin_ctzll(dying[word]));
            dying[word] &= dying[word] - 1;
            Block* block = blockAt(m_arena + (word * 64 + bit) * kAlignment);
            takeDying(block);
            ++m_freeBlockCount;
            mergeFreed<true>(block);
        }
    }
}

std::size_t MemoryManager::sizeByStarts(std::size_t unit) const {
    std::size_t word = unit / 64;
    std::uint64_t after = (unit % 64 == 63) ? 0 : m_starts[word] & (~std::uint64_t{0} << (unit % 64 + 1));
    while (after == 0) {
        if (++word == m_starts.size())
            return m_heapSize - unit * kAlignment;
        after = m_starts[word];
    }
    return (word * 64 + static_cast<std::size_t>(__builtin_ctzll(after)) - unit) * kAlignment;
}

std::size_t MemoryManager::freeLaterAllBut(std::span<const std::uint64_t> keep) {
    return freeLaterAllButIn(keep);
}

std::size_t MemoryManager::freeLaterAllButClearing(std::span<std::uint64_t> keep) {
    return freeLaterAllButIn(keep);
}

template <class Word>
std::size_t MemoryManager::freeLaterAllButIn(std::span<Word> keep) {
    std::lock_guard guard(m_lock);
    RT_VERIFY(keep.size() >= m_starts.size());
    // Kept blocks beside dying ones merge with them, as in `freeAll`; and a
    // kept block holds no object.
    if (m_keptBlocks != 0)
        releaseKeptLocked();
    if (m_pendingBlocks == 0) {
        m_pendingFirst = m_dying.size();
        m_pendingLast = 0;
    }
    const std::size_t words = m_starts.size();
    std::size_t count = 0;
    for (std::size_t summary = 0; summary < m_startSummary.size(); ++summary) {
        for (std::uint64_t used = m_startSummary[summary]; used != 0; used &= used - 1) {
            std::size_t word = summary * 64 + static_cast<std::size_t>(__builtin_ctzll(used));
            // A block's bit in `keep` is the one after its start's.
            std::uint64_t kept = keep[word] >> 1;
            if (word + 1 < words)
                kept |= keep[word + 1] << 63;
            // Neither bit is read again: the next word's reads only its others.
            if constexpr (!std::is_const_v<Word>) {
                keep[word] = 0;
                if (word + 1 < words)
                    keep[word + 1] &= ~std::uint64_t{1};
            }
            std::uint64_t dying = m_starts[word] & ~m_freeStarts[word] & ~m_dying[word] & ~kept;
            if (dying == 0)
                continue;
            m_dying[word] |= dying;
            m_pendingFirst = std::min(m_pendingFirst, word);
            m_pendingLast = std::max(m_pendingLast, word);
            for (; dying != 0; dying &= dying - 1) {
                m_pendingBytes += sizeByStarts(word * 64 + static_cast<std::size_t>(__builtin_ctzll(dying)));
                ++count;
            }
        }
    }
    m_pendingBlocks += count;
    return count;
}

// A run that starts in the words merged absorbs the dying blocks after it,
// in later words too, which `takeDying` counts out of the pending ones.
void MemoryManager::mergePending(std::size_t words) {
    std::size_t last = std::min(m_pendingLast, m_pendingFirst + (words - 1));
    freeDying(m_pendingFirst, last);
    m_pendingFirst = last + 1;
    RT_VERIFY_MSG(m_pendingBlocks == 0 || m_pendingFirst <= m_pendingLast, "pending block counts are wrong");
}

// Makes dying `block` free, unindexed: its header is checked, its size
// counted out of the used bytes.
void MemoryManager::takeDying(Block* block) {
    RT_VERIFY_MSG(block->size < 0, "block is not in use (freed twice?)");
    std::size_t size = sizeOf(block);
    RT_VERIFY_MSG(size <= static_cast<std::size_t>(arenaEnd() - bytesOf(block)), "block header is corrupt");
    poisonFreeInterior(block);
    m_heapUsed -= size;
    block->size = static_cast<std::int64_t>(size);
    // While any block is pending, every dying block is.
    if (m_pendingBlocks != 0) {
        --m_pendingBlocks;
        m_pendingBytes -= size;
    }
}

bool MemoryManager::setOwner(void* ptr, void** ownerField) {
    if (!isMovable() || !contains(ptr))
        return false;
    std::lock_guard guard(m_lock);
    usedBlockAt(ptr)->owner = ownerField;
    return true;
}

std::size_t MemoryManager::userSize(const void* ptr) const {
    if (!contains(ptr))
        return 0;
    std::lock_guard guard(m_lock);
    return userSizeWhileStopped(ptr);
}

std::size_t MemoryManager::userSizeWhileStopped(const void* ptr) const {
    if (!contains(ptr))
        return 0;
    Block* block = usedBlockAt(const_cast<void*>(ptr));
    return sizeOf(block) - kHeaderSize;
}

void* MemoryManager::blockContaining(const void* ptr) const {
    if (!contains(ptr))
        return nullptr;
    std::lock_guard guard(m_lock);
    Block* block = blockStartAtOrBefore(ptr);
    auto* p = static_cast<const std::byte*>(ptr);
    if (block->size >= 0 || isKept(block) || isPending(block) || p < userOf(block) ||
        p >= bytesOf(block) + sizeOf(block))
        return nullptr;
    return userOf(block);
}

void** MemoryManager::ownerOf(const void* user) const {
    if (!isMovable() || !contains(user))
        return nullptr;
    std::lock_guard guard(m_lock);
    return usedBlockAt(const_cast<void*>(user))->owner;
}

void MemoryManager::markStart(const Block* block) {
    std::size_t unit = unitOf(block);
    std::size_t word = unit / 64;
    m_starts[word] |= std::uint64_t{1} << (unit % 64);
    m_startSummary[word / 64] |= std::uint64_t{1} << (word % 64);
}

void MemoryManager::clearStart(const Block* block) {
    std::size_t unit = unitOf(block);
    std::size_t word = unit / 64;
    m_starts[word] &= ~(std::uint64_t{1} << (unit % 64));
    if (m_starts[word] == 0)
        m_startSummary[word / 64] &= ~(std::uint64_t{1} << (word % 64));
}

// The arena's first unit always starts a block, so the walk back ends. Past
// the first bitmap word it goes by the summary, 4096 units per summary word.
MemoryManager::Block* MemoryManager::blockStartAtOrBefore(const void* at) const {
    std::size_t unit = unitOf(at);
    std::size_t word = unit / 64;
    // Bits 0..(unit % 64) of the first word; the shift wraps to all ones for bit 63.
    std::uint64_t bits = m_starts[word] & ((std::uint64_t{2} << (unit % 64)) - 1);
    if (bits == 0) {
        std::size_t group = word / 64;
        std::uint64_t words = m_startSummary[group] & ((std::uint64_t{1} << (word % 64)) - 1);
        while (words == 0)
            words = m_startSummary[--group];
        word = group * 64 + 63 - static_cast<std::size_t>(__builtin_clzll(words));
        bits = m_starts[word];
    }
    std::size_t start = word * 64 + 63 - static_cast<std::size_t>(__builtin_clzll(bits));
    return reinterpret_cast<Block*>(m_arena + start * kAlignment);
}

MemoryManager::Block* MemoryManager::freeBlockFrom(std::byte* at) const {
    for (; at < arenaEnd(); at += sizeOf(blockAt(at))) {
        if (blockAt(at)->size > 0)
            return blockAt(at);
    }
    return nullptr;
}

// ---- Compaction ---------------------------------------------------------------

bool MemoryManager::mayMove(Block* block, const BlockMovePolicy& policy) const {
    if (block->size >= 0 || !block->owner)
        return false;
    // An owner that lives in this heap could itself move, and an owner that no
    // longer holds the block's pointer is not its owner: either way, stay put.
    if (contains(block->owner) || *block->owner != userOf(block))
        return false;
    return policy.mayMove(userOf(block), sizeOf(block));
}

bool MemoryManager::runMayMove(Block* from, Block* to, const BlockMovePolicy& policy) const {
    for (Block* block = from; block < to; block = endOf(block)) {
        if (!mayMove(block, policy))
            return false;
    }
    return true;
}

// Moves the used blocks of [run, run + runSize) into free block `target`,
// rewrites their owners, and frees the old place.
void MemoryManager::moveRun(Block* run, std::size_t runSize, Block* target) {
    std::size_t targetSize = sizeOf(target);
    auto* destination = static_cast<std::byte*>(take(target, runSize)) - kHeaderSize;
    std::size_t taken = targetSize - runSize <= kSplitSlack ? targetSize : runSize;
    std::memcpy(destination, bytesOf(run), runSize);

    // The copies keep their sizes and owners; point each owner at its new place.
    Block* last = nullptr;
    for (std::byte* at = destination; at < destination + runSize;) {
        Block* copy = blockAt(at);
        *copy->owner = userOf(copy);
        markStart(copy);
        ++m_movedBlocks;
        last = copy;
        at += sizeOf(copy);
    }
    // `take` counted the target as one used block of `taken` bytes; it now
    // holds the run's blocks, the last one widened over any spare bytes.
    last->size -= static_cast<std::int64_t>(taken - runSize);

    // The old place becomes one used block, then free. (The block count stays:
    // the target gained the run's blocks less one, the old place lost as many.)
    for (std::byte* at = bytesOf(run) + sizeOf(run); at < bytesOf(run) + runSize; at += sizeOf(blockAt(at)))
        clearStart(blockAt(at));
    run->size = -static_cast<std::int64_t>(runSize);
    freeBlock(run);
}

// Strategy A: close the gap between two free neighbours whose used run is
// cheapest to move, judged by the space it would join, until a block of `need`
// bytes appears.
MemoryManager::Block* MemoryManager::closeCheapestGap(std::size_t need, const BlockMovePolicy& policy) {
    for (int pass = 0; pass < kCompactionPasses; ++pass) {
        Block* bestLeft = nullptr;
        Block* bestTarget = nullptr;
        std::int64_t bestGain = 0;
        Block* right = nullptr;
        for (Block* left = freeBlockFrom(m_arena); left; left = right) {
            right = freeBlockFrom(bytesOf(endOf(left)));
            if (!right)
                break;
            Block* run = endOf(left);
            auto runSize = static_cast<std::int64_t>(bytesOf(right) - bytesOf(run));
            std::int64_t gain = left->size + right->size - runSize;
            if (bestLeft && gain <= bestGain)
                continue;
            if (!runMayMove(run, right, policy))
                continue;
            Block* target = findBestFit(static_cast<std::size_t>(runSize), left, right);
            if (!target)
                continue;
            bestLeft = left;
            bestTarget = target;
            bestGain = gain;
        }
        if (!bestLeft)
            return nullptr;
        Block* run = endOf(bestLeft);
        Block* bestRight = freeBlockFrom(bytesOf(run));
        moveRun(run, static_cast<std::size_t>(bytesOf(bestRight) - bytesOf(run)), bestTarget);
        if (sizeOf(bestLeft) >= need)
            return bestLeft;
    }
    return nullptr;
}

// Strategy B: grow the largest free block by moving the used blocks that
// follow it elsewhere, one at a time.
MemoryManager::Block* MemoryManager::growLargestBlock(std::size_t need, const BlockMovePolicy& policy) {
    for (int pass = 0; pass < kCompactionPasses; ++pass) {
        Block* grown = nullptr;
        for (Block* block = freeBlockFrom(m_arena); block;) {
            if (!grown || sizeOf(block) > sizeOf(grown))
                grown = block;
            Block* next = freeBlockFrom(bytesOf(endOf(block)));
            block = next;
            if (!next || static_cast<std::size_t>(arenaEnd() - bytesOf(next)) <= need)
                break;
        }
        if (!grown)
            return nullptr;
        bool moved = false;
        while (sizeOf(grown) < need) {
            Block* following = endOf(grown);
            if (bytesOf(following) >= arenaEnd() || !mayMove(following, policy))
                break;
            Block* target = findBestFit(sizeOf(following), grown);
            if (!target)
                break;
            moveRun(following, sizeOf(following), target);
            moved = true;
        }
        if (sizeOf(grown) >= need)
            return grown;
        // Nothing moved: every further pass would find the same block and stop at the same place.
        if (!moved)
            return nullptr;
    }
    return nullptr;
}

// Strategy C, when neither found a place: slide every used block that may
// move down over the free space before it, in address order, so that the free
// space between two blocks that stay put gathers into one block. A and B move
// blocks only into free blocks elsewhere that hold them whole, and fail when
// the free space lies in pieces smaller than any used block near them; a
// slide needs no such place.
MemoryManager::Block* MemoryManager::slideDown(std::size_t need, const BlockMovePolicy& policy) {
    for (Block* free = freeBlockFrom(m_arena); free; free = freeBlockFrom(bytesOf(endOf(free)))) {
        while (sizeOf(free) < need && bytesOf(endOf(free)) < arenaEnd() && mayMove(endOf(free), policy))
            free = slideOver(free, endOf(free));
        if (sizeOf(free) >= need)
            return free;
    }
    return nullptr;
}

// Moves used block `used`, which starts where free block `free` ends, down to
// where `free` starts; the free bytes follow it and merge with a free block
// after it. Answers the free block that now follows the moved one.
MemoryManager::Block* MemoryManager::slideOver(Block* free, Block* used) {
    const std::size_t freeSize = sizeOf(free);
    const std::size_t usedSize = sizeOf(used);
    indexRemove(free);
    clearStart(used);
    RT_UNPOISON(free, freeSize);
    host::moveBytes(free, used, usedSize);
    Block* moved = free;
    *moved->owner = userOf(moved);
    ++m_movedBlocks;
    Block* rest = blockAt(bytesOf(moved) + usedSize);
    rest->size = static_cast<std::int64_t>(freeSize);
    markStart(rest);
    poisonFreeInterior(rest);
    mergeFreed<false>(rest);
    return rest;
}

bool MemoryManager::compact(std::size_t need, const BlockMovePolicy& policy) {
    std::lock_guard guard(m_lock);
    mergeAllPending();
    releaseKeptLocked();
    if (!isMovable() || m_heapUsed + need >= m_heapSize)
        return false;
    if (findBestFit(need))
        return true;
    return closeCheapestGap(need, policy) || growLargestBlock(need, policy) || slideDown(need, policy);
}

// ---- Verification ----------------------------------------------------------

std::string MemoryManager::verify() const {
    std::lock_guard guard(m_lock);
    std::size_t blocks = 0, freeBlocks = 0, used = 0, smallFree = 0, kept = 0, keptBytes = 0, pending = 0,
                pendingBytes = 0;
    std::array<std::uint32_t, kBinCount> binCounts{};
    bool previousWasFree = false;
    const std::byte* at = m_arena;
    while (at < arenaEnd()) {
        const Block* block = blockAt(at);
        if (block->size == 0 || (sizeOf(block) % kAlignment) != 0 || sizeOf(block) < kMinBlockSize)
            return "block with a bad size";
        if (sizeOf(block) > static_cast<std::size_t>(arenaEnd() - at))
            return "block runs past the arena's end";
        ++blocks;
        if (block->size > 0) {
            if (previousWasFree)
                return "two free blocks touch";
            std::size_t size = sizeOf(block);
            if (size >= kSmallLimit) {
                if (!m_large.contains({size, const_cast<Block*>(block)}))
                    return "a free block is missing from the free index";
            } else {
                std::size_t bin = size / kAlignment;
                std::size_t page = unitOf(block) / kPageUnits;
                if (((m_binPages[bin * m_pageWords + page / 64] >> (page % 64)) & 1) == 0)
                    return "a free block is missing from the free index";
                ++binCounts[bin];
                ++smallFree;
            }
            ++freeBlocks;
            previousWasFree = true;
        } else {
            used += sizeOf(block);
            if (isKept(block)) {
                ++kept;
                keptBytes += sizeOf(block);
            }
            if (isDying(block)) {
                if (isKept(block))
                    return "a kept block is pending";
                std::size_t word = unitOf(block) / 64;
                if (word < m_pendingFirst || word > m_pendingLast)
                    return "a pending block lies outside the pending words";
                ++pending;
                pendingBytes += sizeOf(block);
            }
            previousWasFree = false;
        }
        at += sizeOf(block);
    }
    if (at != arenaEnd())
        return "blocks do not tile the arena";
    // Every kept block is listed once, under its size; with as many marked as
    // listed, no marked block is left out.
    std::set<const Block*> listed;
    for (std::size_t size = 0; size < m_kept.size(); ++size) {
        if (m_keptCount[size] > kKeptPerSize)
            return "a kept size holds too many blocks";
        for (std::size_t i = 0; i < m_keptCount[size]; ++i) {
            const Block* block = m_kept[size][i];
            if (!contains(block) || !listed.insert(block).second)
                return "a kept block is listed twice or lies outside the arena";
            std::size_t unit = unitOf(block);
            if (((m_starts[unit / 64] >> (unit % 64)) & 1) == 0 || block->size >= 0 || !isKept(block) ||
                sizeOf(block) != size * kAlignment)
                return "a listed block is not a kept block of its size";
        }
    }
    if (listed.size() != kept || kept != m_keptBlocks || keptBytes != m_keptBytes)
        return "kept blocks and their counts do not match";
    if (m_reuse == SmallBlockReuse::Merge && kept != 0)
        return "a heap that merges at once keeps blocks";
    Bitmap starts(m_starts.size());
    Bitmap summary(m_startSummary.size());
    for (const std::byte* p = m_arena; p < arenaEnd(); p += sizeOf(blockAt(p))) {
        std::size_t unit = unitOf(p);
        starts[unit / 64] |= std::uint64_t{1} << (unit % 64);
        summary[unit / 64 / 64] |= std::uint64_t{1} << (unit / 64 % 64);
    }
    if (starts != m_starts)
        return "block-start bitmap does not match the blocks";
    if (summary != m_startSummary)
        return "block-start summary does not match the bitmap";
    Bitmap freeStarts(m_freeStarts.size());
    for (const std::byte* p = m_arena; p < arenaEnd(); p += sizeOf(blockAt(p))) {
        std::size_t unit = unitOf(p);
        if (blockAt(p)->size > 0)
            freeStarts[unit / 64] |= std::uint64_t{1} << (unit % 64);
    }
    if (freeStarts != m_freeStarts)
        return "free-start bitmap does not match the free blocks";
    if (std::adjacent_find(m_large.begin(), m_large.end(),
                           [](const LargeKey& a, const LargeKey& b) { return !(a < b); }) != m_large.end())
        return "the large free blocks' index is out of order";
    std::size_t indexed = m_large.size();
    for (std::size_t bin = 0; bin < kBinCount; ++bin) {
        if (binCounts[bin] != m_binCounts[bin])
            return "a bin's count is wrong";
        indexed += m_binCounts[bin];
        if ((m_binCounts[bin] == 0) == ((m_binsInUse[bin / 64] >> (bin % 64)) & 1))
            return "the bins-in-use bitmap is wrong";
        for (std::size_t word = 0; word < m_pageSummaryWords * 64; ++word) {
            bool summarized = (m_binPageSummary[bin * m_pageSummaryWords + word / 64] >> (word % 64)) & 1;
            bool pages = word < m_pageWords && m_binPages[bin * m_pageWords + word] != 0;
            if (summarized != pages)
                return "a bin's page summary does not match its pages";
        }
        // A page beyond the arena's last would be read past the free-start bitmap.
        for (std::size_t page = m_freeStarts.size(); page < m_pageWords * 64; ++page) {
            if ((m_binPages[bin * m_pageWords + page / 64] >> (page % 64)) & 1)
                return "a bin marks a page outside the arena";
        }
    }
    if (indexed != freeBlocks || m_large.size() != freeBlocks - smallFree)
        return "free index holds blocks that are not free";
    if (blocks != m_blockCount)
        return "block count is wrong";
    if (freeBlocks != m_freeBlockCount)
        return "free block count is wrong";
    if (used != m_heapUsed)
        return "used byte count is wrong";
    if (m_peakUsed < m_heapUsed)
        return "peak is below the used bytes";
    // Every dying bit is a used block's (the walk counted those), and so pending.
    std::size_t dying = 0;
    for (std::uint64_t word : m_dying)
        dying += static_cast<std::size_t>(__builtin_popcountll(word));
    if (dying != pending || pending != m_pendingBlocks || pendingBytes != m_pendingBytes)
        return "pending blocks and their counts do not match";
    return {};
}

} // namespace rt

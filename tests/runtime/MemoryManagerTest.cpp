#include "runtime/MemoryManager.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using rt::HeapKind;
using rt::MemoryManager;
constexpr std::size_t kHeader = MemoryManager::kHeaderSize;

// The bitmap `freeLaterAllBut` keeps `blocks` by: a bit for the first unit of
// each one's user bytes.
std::vector<std::uint64_t> keepBits(const MemoryManager& heap, const std::vector<void*>& blocks) {
    std::vector<std::uint64_t> bits((heap.stats().heapSize / MemoryManager::kAlignment + 63) / 64);
    for (const void* block : blocks) {
        if (!block)
            continue;
        auto unit = static_cast<std::size_t>(static_cast<const std::byte*>(block) - heap.arena()) /
                    MemoryManager::kAlignment;
        bits[unit / 64] |= std::uint64_t{1} << (unit % 64);
    }
    return bits;
}

struct AllowAll final : rt::BlockMovePolicy {
    bool mayMove(const void*, std::size_t) const override { return true; }
};

struct Layout {
    std::size_t blockSize;
    bool owned;
    bool freed;
};

// A heap laid out block by block from `layout` (sizes are whole block sizes);
// the last block takes whatever is left so nothing free trails the layout.
struct LaidOutHeap {
    explicit LaidOutHeap(std::vector<Layout> layout, std::size_t heapSize = 4096)
        : heap(heapSize, HeapKind::Movable)
        , owners(layout.size() + 1, nullptr)
        , blocks(layout.size() + 1) {
        std::size_t used = 0;
        for (std::size_t i = 0; i < layout.size(); ++i) {
            blocks[i] = heap.Alloc(layout[i].blockSize - kHeader, layout[i].owned ? &owners[i] : nullptr);
            EXPECT_NE(blocks[i], nullptr);
            std::memset(blocks[i], static_cast<int>(0x40 + i), layout[i].blockSize - kHeader);
            used += layout[i].blockSize;
        }
        blocks.back() = heap.Alloc(heapSize - used - kHeader);
        for (std::size_t i = 0; i < layout.size(); ++i) {
            if (layout[i].freed) {
                EXPECT_TRUE(heap.Free(blocks[i]));
                owners[i] = nullptr;
            }
        }
        EXPECT_EQ(heap.verify(), "");
    }

    // {offset from arena start, block size, free} for every block.
    std::vector<std::tuple<std::size_t, std::size_t, bool>> shape() const {
        std::vector<std::tuple<std::size_t, std::size_t, bool>> result;
        const auto* start = static_cast<const std::byte*>(blocks.front()) - kHeader;
        heap.forEachBlock([&](const void* user, std::size_t size, bool isFree) {
            result.emplace_back(static_cast<const std::byte*>(user) - kHeader - start, size + kHeader,
                                isFree);
        });
        return result;
    }

    bool holds(std::size_t index, std::size_t bytes) const {
        const auto* p = static_cast<const unsigned char*>(owners[index]);
        for (std::size_t i = 0; i < bytes; ++i) {
            if (p[i] != static_cast<unsigned char>(0x40 + index))
                return false;
        }
        return true;
    }

    MemoryManager heap;
    std::vector<void*> owners;
    std::vector<void*> blocks;
};

TEST(MemoryManager, BlockSizesRoundUpAndHaveAFloor) {
    struct Case {
        std::size_t request, block;
    };
    const Case cases[] = {{0, 32}, {1, 32}, {16, 32}, {17, 48}, {32, 48}, {100, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(MemoryManager::blockSizeFor(c.request), c.block) << c.request;

    MemoryManager heap(1024, HeapKind::Fixed);
    void* p = heap.Alloc(1);
    EXPECT_EQ(heap.stats().heapUsed, 32u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % MemoryManager::kAlignment, 0u);
}

TEST(MemoryManager, SplitOnlyWhenTheRestIsWorthABlock) {
    // A free block of 160 bytes at the front, held apart from the rest by a fence.
    for (std::size_t extra : {std::size_t{0}, std::size_t{16}}) {
        std::size_t need = 160 - MemoryManager::kSplitSlack - extra;
        LaidOutHeap h({{160, false, true}, {32, false, false}});
        auto before = h.heap.stats();
        void* p = h.heap.Alloc(need - kHeader);
        ASSERT_EQ(p, static_cast<std::byte*>(h.blocks[0]));
        auto after = h.heap.stats();
        if (extra == 0) { // the rest would be exactly the slack: the whole block is taken
            EXPECT_EQ(after.blockCount, before.blockCount);
            EXPECT_EQ(after.freeBlockCount, before.freeBlockCount - 1);
            EXPECT_EQ(after.heapUsed, before.heapUsed + 160);
        } else { // one alignment step more: split
            EXPECT_EQ(after.blockCount, before.blockCount + 1);
            EXPECT_EQ(after.freeBlockCount, before.freeBlockCount);
            EXPECT_EQ(after.heapUsed, before.heapUsed + need);
        }
        EXPECT_EQ(h.heap.verify(), "");
    }
}

TEST(MemoryManager, BestFitPrefersExactThenSmallestThenFirst) {
    // Free blocks of 128, 96, 96 and 64 bytes, fenced apart.
    struct Case {
        std::size_t need;
        std::size_t expectedBlock;
    };
    // Each row allocates from a fresh copy of the layout.
    const Case cases[] = {{64, 6}, {96, 2}, {80, 2}, {128, 0}, {112, 0}};
    for (const auto& c : cases) {
        LaidOutHeap fresh({{128, false, true},
                           {32, false, false},
                           {96, false, true},
                           {32, false, false},
                           {96, false, true},
                           {32, false, false},
                           {64, false, true},
                           {32, false, false}});
        EXPECT_EQ(fresh.heap.Alloc(c.need - kHeader), fresh.blocks[c.expectedBlock]) << "need " << c.need;
    }
}

TEST(MemoryManager, FreeingNeighboursInAnyOrderMergesThemAndRestoresCounts) {
    MemoryManager heap(1024, HeapKind::Fixed);
    auto empty = heap.stats();
    void* left = heap.Alloc(40);
    void* middle = heap.Alloc(40);
    void* right = heap.Alloc(40);
    EXPECT_TRUE(heap.Free(middle));
    EXPECT_TRUE(heap.Free(left));
    EXPECT_TRUE(heap.Free(right));
    auto after = heap.stats();
    EXPECT_EQ(after.blockCount, empty.blockCount);
    EXPECT_EQ(after.freeBlockCount, empty.freeBlockCount);
    EXPECT_EQ(after.heapUsed, 0u);
    EXPECT_EQ(after.peakUsed, 3u * 64);
    EXPECT_EQ(heap.verify(), "");
}

TEST(MemoryManager, ForeignPointersAreNotFreed) {
    MemoryManager heap(1024, HeapKind::Movable);
    void* outside = std::malloc(16);
    int local = 0;
    EXPECT_FALSE(heap.Free(outside));
    EXPECT_FALSE(heap.Free(&local));
    EXPECT_FALSE(heap.setOwner(outside, nullptr));
    EXPECT_EQ(heap.verify(), "");
    std::free(outside);
}

TEST(MemoryManager, ExhaustionLogsAndAnswersNull) {
    testing_support::LogCapture log;
    MemoryManager heap(1024, HeapKind::Fixed);
    EXPECT_EQ(heap.Alloc(2000), nullptr);
    EXPECT_NE(heap.Alloc(900), nullptr);
    EXPECT_EQ(heap.Alloc(200), nullptr);
    EXPECT_TRUE(log.contains("totalFragmentSizeNeeded=224 m_heapUsed=928 m_heapSize=1024"));
}

TEST(MemoryManager, OwnerIsSetAndFilledInTheAllocatingCall) {
    MemoryManager heap(1024, HeapKind::Movable);
    void* field = nullptr;
    void* p = heap.Alloc(24, &field);
    EXPECT_EQ(field, p);
}

TEST(MemoryManager, BlockContainingMapsInteriorPointersToTheirBlock) {
    // a(48 bytes)  free(64)  b(32 bytes)  rest
    LaidOutHeap h({{64, false, false}, {64, false, true}, {48, false, false}});
    auto* a = static_cast<std::byte*>(h.blocks[0]);
    auto* b = static_cast<std::byte*>(h.blocks[2]);
    int local = 0;
    struct Case {
        const void* pointer;
        const void* expected;
    };
    const Case cases[] = {
        {a, a},
        {a + 1, a},
        {a + 47, a},
        {a - 1, nullptr}, // a's header
        {a - 16, nullptr},
        {a + 48, nullptr},
        {a + 70, nullptr},
        {b, b}, // inside the free block
        {b + 31, b},
        {&local, nullptr},
        {b - 16, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(h.heap.blockContaining(c.pointer), c.expected)
            << static_cast<const std::byte*>(c.pointer) - a;
}

TEST(MemoryManagerCompaction, ClosesTheGapWithTheLargestGain) {
    // T  P(pinned: no owner)  F1  a(96)  F2  b(32)  F3  rest
    LaidOutHeap h({{128, false, true},
                   {32, false, false},
                   {64, false, true},
                   {96, true, false},
                   {64, false, true},
                   {32, true, false},
                   {64, false, true}});
    void* b = h.owners[5];
    ASSERT_TRUE(h.heap.compact(160, AllowAll{}));
    EXPECT_EQ(h.heap.verify(), "");
    EXPECT_EQ(h.heap.stats().movedBlocks, 1u);

    // The pair around b gains most (64 + 64 - 32); b moved into F1, the
    // smallest free block that holds it, and F1's spare went to b.
    auto shape = h.shape();
    using Row = std::tuple<std::size_t, std::size_t, bool>;
    const std::vector<Row> expected = {
        {0, 128, true},   {128, 32, false}, {160, 64, false},
        {224, 96, false}, {320, 160, true}, {480, 4096 - 480, false},
    };
    EXPECT_EQ(shape, expected);
    EXPECT_NE(h.owners[5], b);
    EXPECT_EQ(h.owners[5], static_cast<std::byte*>(h.blocks[2]));
    EXPECT_TRUE(h.holds(5, 16));
    EXPECT_TRUE(h.holds(3, 80));
}

TEST(MemoryManagerCompaction, GrowsTheLargestBlockWhenNoRunFitsWhole) {
    // G(96)  u1 u2 u3 (32 each, owned)  F(48)  X(pinned)  H(48)  Y(pinned)  J(48)  rest
    LaidOutHeap h({{96, false, true},
                   {32, true, false},
                   {32, true, false},
                   {32, true, false},
                   {48, false, true},
                   {32, false, false},
                   {48, false, true},
                   {32, false, false},
                   {48, false, true},
                   {32, false, false}});
    ASSERT_TRUE(h.heap.compact(192, AllowAll{}));
    EXPECT_EQ(h.heap.verify(), "");
    auto shape = h.shape();
    ASSERT_FALSE(shape.empty());
    EXPECT_EQ(shape[0], std::make_tuple(std::size_t{0}, std::size_t{192}, true));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(h.holds(static_cast<std::size_t>(i), 16)) << i;
        EXPECT_GE(static_cast<std::byte*>(h.owners[i]), static_cast<std::byte*>(h.blocks[4])) << i;
    }
}

// Free space in pieces smaller than every used block beside them: no run has
// a free block elsewhere to go to, so only sliding the blocks down gathers
// the pieces. A block without an owner stays, and the slide goes on past it.
TEST(MemoryManagerCompaction, SlidesBlocksDownWhenNoFreeBlockHoldsAnyOfThem) {
    using Row = std::tuple<std::size_t, std::size_t, bool>;
    struct Case {
        const char* name;
        std::vector<Layout> layout;
        std::size_t need;
        std::vector<Row> expected; // the shape up to the trailing block
    };
    const Layout f{32, false, true};
    const Layout u{48, true, false};
    const Layout stay{48, false, false};
    const std::vector<Case> cases = {
        {"four pieces into one",
         {f, u, f, u, f, u, f, u},
         112,
         {{0, 48, false}, {48, 48, false}, {96, 48, false}, {144, 128, true}, {272, 48, false}}},
        {"only as far as needed",
         {f, u, f, u, f, u, f, u},
         96,
         {{0, 48, false},
          {48, 48, false},
          {96, 96, true},
          {192, 48, false},
          {240, 32, true},
          {272, 48, false}}},
        {"past a block that stays",
         {f, u, stay, f, u, f, u, f, u},
         96,
         {{0, 48, false},
          {48, 32, true},
          {80, 48, false},
          {128, 48, false},
          {176, 48, false},
          {224, 96, true},
          {320, 48, false}}},
    };
    for (const Case& c : cases) {
        LaidOutHeap h(c.layout);
        ASSERT_TRUE(h.heap.compact(c.need, AllowAll{})) << c.name;
        EXPECT_EQ(h.heap.verify(), "") << c.name;
        std::vector<Row> shape = h.shape();
        shape.pop_back();
        EXPECT_EQ(shape, c.expected) << c.name;
        for (std::size_t i = 0; i < c.layout.size(); ++i) {
            if (c.layout[i].owned) {
                EXPECT_TRUE(h.holds(i, 32)) << c.name << " block " << i;
            }
        }
    }
}

TEST(MemoryManagerCompaction, NeverMovesPinnedOwnerlessOrDisownedBlocks) {
    struct PinOne final : rt::BlockMovePolicy {
        const void* pinned;
        bool mayMove(const void* user, std::size_t) const override { return user != pinned; }
    };
    // F  a(owned, pinned)  F  b(owned, but its field was overwritten)  F  c(no owner)  F  rest
    LaidOutHeap h({{64, false, true},
                   {32, true, false},
                   {64, false, true},
                   {32, true, false},
                   {64, false, true},
                   {32, false, false},
                   {64, false, true}});
    h.owners[3] = nullptr; // the field no longer holds b
    PinOne policy;
    policy.pinned = h.blocks[1];
    auto before = h.shape();
    EXPECT_FALSE(h.heap.compact(160, policy));
    EXPECT_EQ(h.shape(), before);
    EXPECT_EQ(h.heap.stats().movedBlocks, 0u);
    EXPECT_EQ(h.owners[1], h.blocks[1]);
}

// The reference best fit: a walk over every block in address order that keeps
// the smallest free block of at least `need` bytes, the first of equal sizes.
// Answers the block's user pointer, or null.
const void* linearBestFit(const MemoryManager& heap, std::size_t need) {
    const void* best = nullptr;
    std::size_t bestSize = 0;
    heap.forEachBlock([&](const void* user, std::size_t size, bool isFree) {
        std::size_t blockSize = size + kHeader;
        if (isFree && blockSize >= need && (!best || blockSize < bestSize)) {
            best = user;
            bestSize = blockSize;
        }
    });
    return best;
}

// Best fit on heaps laid out where an index of free blocks by size goes
// wrong most easily: equal sizes at several addresses, on one page of the
// index and on several; a page whose block of the size was taken while other
// free blocks stay on it; a block merged away, whose address then starts a
// free block of another size; a block of the size behind others on its page.
// (A page of the index is 64 alignment units, 1 KiB.) Free blocks of 8 KiB
// and more are indexed apart, in one order by size and address: there a block
// split or grown keeps its entry, which must take its new place, whether the
// order around it stays (the rest of the smallest large block) or not (a rest
// that falls below a smaller block, a block grown past a larger one, or to the
// size of one below it by address). Each step frees a block
// of the layout or allocates and names the block it must get, which the
// linear walk must name too; at the end every size's best fit is checked.
TEST(MemoryManager, BestFitIndexAnswersAsTheLinearWalk) {
    struct Step {
        bool allocate;
        std::size_t block;  // freed, or where the answer lies
        std::size_t need;   // block size asked for
        std::size_t offset; // of the answer from the block's user pointer
    };
    struct Case {
        const char* name;
        std::vector<Layout> layout;
        std::vector<Step> steps;
        std::size_t heapSize = 4096;
    };
    constexpr std::size_t kLargeHeap = 128 * 1024;
    const Layout used32{32, false, false};
    const auto freed = [](std::size_t size) { return Layout{size, false, true}; };
    const auto kept = [](std::size_t size) { return Layout{size, false, false}; };
    const auto take = [](std::size_t need, std::size_t block, std::size_t offset = 0) {
        return Step{true, block, need, offset};
    };
    const auto release = [](std::size_t block) { return Step{false, block, 0, 0}; };
    const std::vector<Case> cases = {
        {"equal sizes on one page and on the next, lowest first",
         {freed(64), used32, freed(64), used32, kept(832), freed(64), used32, freed(64), used32},
         {take(64, 0), take(64, 2), take(64, 5), take(64, 7)}},
        {"the size left a page that keeps other free blocks",
         {freed(64), used32, freed(96), used32, kept(800), freed(64), used32, freed(96), used32},
         {take(64, 0), take(64, 5), take(96, 2), take(96, 7)}},
        {"a block behind others of other sizes on its page",
         {freed(96), used32, freed(128), used32, freed(64), used32, kept(672), freed(64), used32},
         {take(64, 4), take(64, 7), take(80, 0)}},
        {"merged away: its address starts a larger free block",
         {freed(64), kept(64), used32, kept(864), freed(64), used32},
         {release(1), take(64, 4), take(64, 0)}},
        {"merged away and split again: a smaller block at the same address",
         {freed(96), kept(64), used32, kept(832), freed(96), used32, freed(176), used32},
         // 96 + 64 merge to 160 at block 0; 48 bytes of it are taken, which
         // leaves 112 free 48 bytes on, the best fit for 112 below block 6.
         {release(1), take(96, 4), take(48, 0), take(112, 0, 48), take(112, 6)}},
        {"freed again at the size it had",
         {freed(64), used32, kept(64), used32, kept(832), freed(64), used32},
         {take(64, 0), release(2), take(64, 2), release(0), take(64, 0), take(64, 5)}},
        {"a large block split, its rest still the smallest large one",
         {freed(12288), used32, freed(24576), used32},
         {take(4096, 0), take(20480, 2), take(8192, 0, 4096)},
         kLargeHeap},
        {"a large block split, its rest below a smaller large one",
         {freed(9216), used32, freed(32768), used32},
         {take(24576, 2), take(8192, 2, 24576), take(9216, 0)},
         kLargeHeap},
        {"freed between two large free blocks, which become one",
         {freed(9216), kept(8192), freed(12288), used32},
         {release(1), take(20480, 0), take(9216, 0, 20480)},
         kLargeHeap},
        {"freed behind a large free block, which grows past a larger one",
         {freed(9216), kept(4096), used32, freed(12288), used32},
         {release(1), take(12288, 3), take(13312, 0)},
         kLargeHeap},
        {"freed between a small and a large free block",
         {freed(64), kept(96), freed(16384), used32},
         {release(1), take(16544, 0)},
         kLargeHeap},
        {"a large block grown to the size of one before it",
         {freed(12288), used32, kept(4096), freed(8192), used32},
         {release(2), take(12288, 0), take(12288, 2)},
         kLargeHeap},
    };
    for (const Case& c : cases) {
        LaidOutHeap h(c.layout, c.heapSize);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            if (!step.allocate) {
                ASSERT_TRUE(h.heap.Free(h.blocks[step.block])) << c.name << " step " << i;
            } else {
                const void* walk = linearBestFit(h.heap, step.need);
                void* got = h.heap.Alloc(step.need - kHeader);
                EXPECT_EQ(got, walk) << c.name << " step " << i;
                EXPECT_EQ(got, static_cast<std::byte*>(h.blocks[step.block]) + step.offset)
                    << c.name << " step " << i;
            }
            ASSERT_EQ(h.heap.verify(), "") << c.name << " step " << i;
        }
        for (std::size_t need = MemoryManager::kMinBlockSize; need <= c.heapSize;
             need += MemoryManager::kAlignment)
            EXPECT_EQ(h.heap.bestFitFor(need), linearBestFit(h.heap, need)) << c.name << " need " << need;
    }
}

// Random allocate, free, set-owner and compact steps against a model of what
// must hold: the heap's own invariants, every owner field pointing at its
// block's intact bytes, pinned or owner-less blocks staying where they were,
// and every allocation taking the block the linear best fit names.
TEST(MemoryManagerProperty, RandomStepsKeepEveryInvariant) {
    constexpr std::size_t kHeapSize = 16 * 1024;
    constexpr int kSteps = 100000;
    constexpr std::size_t kSlots = 96;

    struct Live {
        void* where = nullptr; // the address while it has no owner
        std::size_t bytes = 0; // requested size
        unsigned char fill = 0;
        bool owned = false;
        bool live = false;
    };
    struct Pins final : rt::BlockMovePolicy {
        std::set<const void*> pinned;
        bool mayMove(const void* user, std::size_t) const override { return !pinned.count(user); }
    };
    struct CompactOnFailure final : rt::AllocationFailureHandler {
        const rt::BlockMovePolicy* policy = nullptr;
        int calls = 0;
        void onAllocationFailure(MemoryManager& heap, std::size_t need) override {
            ++calls;
            (void)heap.compact(need, *policy);
        }
    };

    testing_support::LogCapture quiet; // exhaustion lines are expected here
    MemoryManager heap(kHeapSize, HeapKind::Movable);
    std::vector<void*> fields(kSlots, nullptr);
    std::vector<Live> slots(kSlots);
    Pins pins;
    CompactOnFailure handler;
    handler.policy = &pins;
    heap.setFailureHandler(&handler);
    std::mt19937 random(1234);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    auto address = [&](std::size_t i) { return slots[i].owned ? fields[i] : slots[i].where; };
    unsigned char nextFill = 1;
    int compactions = 0;
    int reference = 0; // allocations checked against the linear best fit

    auto checkContents = [&] {
        for (std::size_t i = 0; i < kSlots; ++i) {
            if (!slots[i].live)
                continue;
            const auto* p = static_cast<const unsigned char*>(address(i));
            for (std::size_t b = 0; b < slots[i].bytes; ++b)
                ASSERT_EQ(p[b], slots[i].fill) << "slot " << i << " byte " << b;
        }
    };
    auto pinSome = [&] {
        pins.pinned.clear();
        for (std::size_t i = 0; i < kSlots; ++i) {
            if (slots[i].live && pick(5) == 0)
                pins.pinned.insert(address(i));
        }
    };
    int moves = 0;
    auto checkUnmoved = [&](const std::vector<void*>& before) {
        for (std::size_t i = 0; i < kSlots; ++i) {
            if (slots[i].live && before[i] && address(i) != before[i])
                ++moves;
            if (slots[i].live && before[i] && (!slots[i].owned || pins.pinned.count(before[i]))) {
                ASSERT_EQ(address(i), before[i]) << "slot " << i << " moved";
            }
        }
    };
    auto snapshot = [&] {
        std::vector<void*> result(kSlots, nullptr);
        for (std::size_t i = 0; i < kSlots; ++i)
            result[i] = slots[i].live ? address(i) : nullptr;
        return result;
    };

    for (int step = 0; step < kSteps; ++step) {
        std::size_t i = pick(kSlots);
        switch (pick(10)) {
        case 0:
        case 1:
        case 2:
        case 3: { // allocate, perhaps compacting through the handler
            if (slots[i].live)
                break;
            std::size_t bytes = pick(4) == 0 ? pick(2000) : pick(200);
            bool owned = pick(4) != 0;
            pinSome();
            auto before = snapshot();
            const void* expected = linearBestFit(heap, MemoryManager::blockSizeFor(bytes));
            int callsBefore = handler.calls;
            void* p = heap.Alloc(bytes, owned ? &fields[i] : nullptr);
            checkUnmoved(before);
            if (handler.calls == callsBefore) {
                ASSERT_EQ(p, expected) << "step " << step;
                ++reference;
            }
            if (!p)
                break;
            slots[i] = Live{owned ? nullptr : p, bytes, nextFill++, owned, true};
            if (nextFill == 0)
                nextFill = 1;
            std::memset(p, slots[i].fill, bytes);
            ASSERT_GE(heap.userSize(p), bytes);
            break;
        }
        case 4:
        case 5:
        case 6: // free
            if (!slots[i].live)
                break;
            ASSERT_TRUE(heap.Free(address(i)));
            slots[i] = Live{};
            fields[i] = nullptr;
            break;
        case 7:
        case 8: { // hand an owned block to another field
            std::size_t j = pick(kSlots);
            if (!slots[i].live || !slots[i].owned || slots[j].live)
                break;
            void* p = fields[i];
            ASSERT_TRUE(heap.setOwner(p, &fields[j]));
            fields[j] = p;
            fields[i] = nullptr;
            slots[j] = slots[i];
            slots[i] = Live{};
            break;
        }
        case 9: { // compact on request
            pinSome();
            auto before = snapshot();
            (void)heap.compact(MemoryManager::blockSizeFor(pick(6000)), pins);
            ++compactions;
            checkUnmoved(before);
            checkContents();
            break;
        }
        }
        ASSERT_EQ(heap.verify(), "") << "step " << step;
        for (std::size_t need :
             {MemoryManager::blockSizeFor(pick(200)), MemoryManager::blockSizeFor(pick(3000)),
              MemoryManager::blockSizeFor(8000 + pick(8000))}) {
            ASSERT_EQ(heap.bestFitFor(need), linearBestFit(heap, need))
                << "step " << step << " need " << need;
        }
        if (slots[i].live && slots[i].bytes > 0) {
            auto* p = static_cast<std::byte*>(address(i));
            ASSERT_EQ(heap.blockContaining(p + pick(slots[i].bytes)), p);
        }
        if (HasFatalFailure())
            return;

        // Counts against the model.
        std::size_t live = 0, used = 0;
        for (std::size_t k = 0; k < kSlots; ++k) {
            if (!slots[k].live)
                continue;
            ++live;
            used += heap.userSize(address(k)) + kHeader;
            if (slots[k].owned) {
                ASSERT_EQ(fields[k], address(k));
            }
        }
        auto stats = heap.stats();
        ASSERT_EQ(stats.blockCount - stats.freeBlockCount, live) << "step " << step;
        ASSERT_EQ(stats.heapUsed, used) << "step " << step;
    }
    checkContents();
    EXPECT_GT(compactions, 1000);
    EXPECT_GT(reference, 10000);
    EXPECT_GT(handler.calls, 100);
    EXPECT_GT(moves, 1000) << "compaction must really move blocks for this test to mean anything";
}

// Freeing a set of blocks at once leaves the heap exactly as freeing them one
// by one does: the same blocks, counts and best-fit answers. Twin heaps take
// the same allocations; one frees a random subset block by block in random
// order, the other in one `freeAll`. A third hands the same subset over with
// `freeLaterAllBut`, keeping the rest: until they are merged the blocks count as free, and an
// allocation that nothing fits merges them all, which leaves that heap as
// the others.
TEST(MemoryManager, FreeAllAndFreeLaterAllButEndAsFreeingOneByOne) {
    constexpr std::size_t kHeapSize = 256 * 1024;
    testing_support::LogCapture quiet; // the allocation that nothing fits logs
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 random(seed);
        MemoryManager single(kHeapSize, HeapKind::Fixed);
        MemoryManager batch(kHeapSize, HeapKind::Fixed);
        MemoryManager later(kHeapSize, HeapKind::Fixed);
        std::vector<void*> singleBlocks, batchBlocks, laterBlocks;
        for (;;) {
            std::size_t bytes = random() % 4 == 0 ? random() % 12000 : random() % 300;
            void* a = single.Alloc(bytes);
            if (!a)
                break;
            singleBlocks.push_back(a);
            batchBlocks.push_back(batch.Alloc(bytes));
            laterBlocks.push_back(later.Alloc(bytes));
        }
        // Some holes first, so that the freed runs meet free neighbours too.
        std::vector<std::size_t> order(singleBlocks.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        std::size_t holes = order.size() / 5, dying = order.size() / 2;
        for (std::size_t k = 0; k < holes; ++k) {
            single.Free(singleBlocks[order[k]]);
            batch.Free(batchBlocks[order[k]]);
            later.Free(laterBlocks[order[k]]);
        }
        std::vector<void*> doomed, doomedLater, keptLater;
        for (std::size_t k = holes; k < holes + dying; ++k) {
            single.Free(singleBlocks[order[k]]);
            doomed.push_back(batchBlocks[order[k]]);
            doomedLater.push_back(laterBlocks[order[k]]);
        }
        for (std::size_t k = holes + dying; k < order.size(); ++k)
            keptLater.push_back(laterBlocks[order[k]]);
        batch.freeAll(doomed);
        EXPECT_EQ(later.freeLaterAllBut(keepBits(later, keptLater)), doomedLater.size());

        ASSERT_EQ(batch.verify(), "") << "seed " << seed;
        auto shape = [](const MemoryManager& heap, const void* base) {
            std::vector<std::tuple<std::ptrdiff_t, std::size_t, bool>> blocks;
            heap.forEachBlock([&](const void* user, std::size_t size, bool isFree) {
                blocks.emplace_back(static_cast<const std::byte*>(user) - static_cast<const std::byte*>(base),
                                    size, isFree);
            });
            return blocks;
        };
        EXPECT_EQ(shape(batch, batchBlocks.front()), shape(single, singleBlocks.front())) << "seed " << seed;
        auto a = single.stats(), b = batch.stats();
        EXPECT_EQ(std::tie(a.heapUsed, a.blockCount, a.freeBlockCount),
                  std::tie(b.heapUsed, b.blockCount, b.freeBlockCount))
            << "seed " << seed;

        // Pending: free to every observer, still the blocks they were.
        ASSERT_EQ(later.verify(), "") << "seed " << seed;
        EXPECT_EQ(later.stats().heapUsed, a.heapUsed) << "seed " << seed;
        for (void* block : doomedLater)
            ASSERT_EQ(later.blockContaining(block), nullptr) << "seed " << seed;
        std::size_t freeListed = 0;
        later.forEachBlock([&](const void*, std::size_t, bool isFree) { freeListed += isFree ? 1 : 0; });
        EXPECT_EQ(freeListed, later.stats().freeBlockCount) << "seed " << seed;
        EXPECT_EQ(later.Alloc(kHeapSize / 2), nullptr);
        ASSERT_EQ(later.verify(), "") << "seed " << seed;
        EXPECT_EQ(shape(later, laterBlocks.front()), shape(single, singleBlocks.front())) << "seed " << seed;
        auto c = later.stats();
        EXPECT_EQ(std::tie(a.heapUsed, a.blockCount, a.freeBlockCount),
                  std::tie(c.heapUsed, c.blockCount, c.freeBlockCount))
            << "seed " << seed;
        for (std::size_t need = 32; need < 40000; need += 16 * (1 + random() % 40)) {
            ASSERT_EQ(batch.bestFitFor(need), linearBestFit(batch, need))
                << "seed " << seed << " need " << need;
        }
    }
}

// A block of at least `kLineAlignedFrom` user bytes starts them on a 64-byte
// line behind each of the four places a 16-byte unit may stand in a line;
// the bytes before the line stay a free block, which a small block takes
// again, and freeing everything leaves one free block. Where the free block
// has no room for the lead, the block is still taken, off the line.
TEST(MemoryManager, LargeBlocksStartTheirBytesOnALineWhereTheFreeBlockHasRoom) {
    constexpr std::size_t kLarge = MemoryManager::kLineAlignedFrom;
    for (const std::size_t before : {16, 32, 48, 64}) {
        MemoryManager heap(1 << 20, HeapKind::Movable);
        void* small = heap.Alloc(before);
        ASSERT_NE(small, nullptr);
        void* large = heap.Alloc(kLarge);
        ASSERT_NE(large, nullptr) << before;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large) % MemoryManager::kLine, 0u) << before;
        EXPECT_EQ(heap.userSize(large), kLarge) << before;
        ASSERT_EQ(heap.verify(), "") << before;
        // The lead, if any, lies between the two and is a free block of its own.
        const auto gap =
            static_cast<std::size_t>(static_cast<std::byte*>(large) - static_cast<std::byte*>(small)) -
            MemoryManager::blockSizeFor(before);
        EXPECT_LE(gap, MemoryManager::kMaxLineLead) << before;
        EXPECT_EQ(heap.stats().freeBlockCount, gap == 0 ? 1u : 2u) << before;
        if (gap != 0) {
            void* filler = heap.Alloc(gap - kHeader);
            EXPECT_EQ(static_cast<std::byte*>(filler) + gap, static_cast<std::byte*>(large)) << before;
            ASSERT_TRUE(heap.Free(filler));
        }
        ASSERT_TRUE(heap.Free(large));
        ASSERT_TRUE(heap.Free(small));
        ASSERT_EQ(heap.verify(), "") << before;
        EXPECT_EQ(heap.stats().freeBlockCount, 1u) << before;
        EXPECT_EQ(heap.stats().heapUsed, 0u) << before;
    }
    // Only as much free room as the block needs, where its bytes would start
    // off the line.
    for (const std::size_t before : {16, 32, 48, 64}) {
        const std::size_t first = MemoryManager::blockSizeFor(before);
        MemoryManager tight(first + MemoryManager::blockSizeFor(kLarge), HeapKind::Movable);
        if ((reinterpret_cast<std::uintptr_t>(tight.arena()) + first + kHeader) % MemoryManager::kLine == 0)
            continue;
        ASSERT_NE(tight.Alloc(before), nullptr);
        void* whole = tight.Alloc(kLarge);
        ASSERT_NE(whole, nullptr) << before;
        EXPECT_EQ(static_cast<const std::byte*>(whole), tight.arena() + first + kHeader) << before;
        EXPECT_EQ(tight.verify(), "") << before;
    }
}

// Threads taking and freeing blocks of one heap at once, so that they often
// find its lock held: no block is handed to two of them (each fills its
// blocks with its own byte and finds it there when it frees them), and the
// heap ends whole.
TEST(MemoryManager, ThreadsTakingAndFreeingAtOnceShareTheHeapSafely) {
    constexpr int kThreads = 4;
    constexpr int kSteps = 20000;
    MemoryManager heap(1 << 20, HeapKind::Fixed);
    std::vector<int> damaged(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&heap, &damaged, t] {
            std::mt19937 random(static_cast<unsigned>(t + 1));
            std::vector<std::pair<unsigned char*, std::size_t>> held(32, {nullptr, 0});
            const auto mark = static_cast<unsigned char>(0x11 * (t + 1));
            auto release = [&](std::pair<unsigned char*, std::size_t>& block) {
                if (!block.first)
                    return;
                damaged[static_cast<std::size_t>(t)] += std::count_if(
                    block.first, block.first + block.second, [&](unsigned char b) { return b != mark; });
                heap.Free(block.first);
                block = {nullptr, 0};
            };
            for (int step = 0; step < kSteps; ++step) {
                auto& slot = held[random() % held.size()];
                release(slot);
                std::size_t bytes = 8 + random() % 600;
                auto* p = static_cast<unsigned char*>(heap.Alloc(bytes));
                if (p) {
                    std::memset(p, mark, bytes);
                    slot = {p, bytes};
                }
            }
            for (auto& block : held)
                release(block);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(damaged, std::vector<int>(kThreads, 0));
    EXPECT_EQ(heap.verify(), "");
    auto stats = heap.stats();
    EXPECT_EQ(stats.heapUsed, 0u);
    EXPECT_EQ(stats.blockCount, 1u);
}

// A thread that finds the lock held for long stops trying and sleeps on it,
// and whoever gives the lock back must wake it, whichever way the system lets
// the lock be given back; a wake-up lost would leave the test hanging. Each
// round holds the lock in a walk of the blocks until the threads asking for
// blocks have had time to fall asleep, then lets them through.
TEST(ThreadsSharingAHeap, ThoseThatSleepOnItsHeldLockAreWokenWhenItIsGivenBack) {
    constexpr int kRounds = 20;
    constexpr int kThreads = 3;
    MemoryManager heap(1 << 16, HeapKind::Fixed);
    for (int round = 0; round < kRounds; ++round) {
        std::atomic<int> started{0};
        std::atomic<int> finished{0};
        std::vector<std::thread> threads;
        heap.forEachBlock([&](const void*, std::size_t, bool) {
            for (int t = 0; t < kThreads; ++t) {
                threads.emplace_back([&heap, &started, &finished, t] {
                    ++started;
                    void* p = heap.Alloc(static_cast<std::size_t>(100 + t));
                    EXPECT_NE(p, nullptr);
                    EXPECT_TRUE(heap.Free(p));
                    ++finished;
                });
            }
            while (started.load() < kThreads)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(round % 4 == 0 ? 20 : 1));
            EXPECT_EQ(finished.load(), 0) << "a block was taken while the lock was held";
        });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(finished.load(), kThreads);
    }
    EXPECT_EQ(heap.verify(), "");
    EXPECT_EQ(heap.stats().blockCount, 1u);
}

// A heap that keeps small freed blocks, stepped through allocations and
// frees of numbered slots. After every step the heap's own check passes and
// what it shows outside matches the live slots: the used blocks of the walk
// are exactly theirs, the used bytes are theirs, and a freed slot's address
// starts no used block (kept or merged, it is free to the collector's eye),
// lying in free space or inside a live slot's block that took it over. An
// allocation may name the freed slot whose block it must get.
TEST(MemoryManagerKeptBlocks, SequencesKeepTheHeapWhole) {
    constexpr std::size_t kHeapSize = 4096;
    enum class Op { Allocate, Free, FreeAll };
    struct Step {
        Op op;
        std::vector<int> slots;
        std::size_t bytes = 0;
        int sameAs = -1; // the freed slot whose block an allocation gets
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const auto alloc = [](int slot, std::size_t bytes, int sameAs = -1) {
        return Step{Op::Allocate, {slot}, bytes, sameAs};
    };
    const auto release = [](int slot) { return Step{Op::Free, {slot}}; };
    // Sixteen blocks of 64 bytes (48 asked for), then one over the rest but
    // `spare` bytes, which stay free at the end.
    const auto after = [&](std::vector<Step> steps, std::size_t spare = 1024) {
        std::vector<Step> all;
        for (int slot = 0; slot < 16; ++slot)
            all.push_back(alloc(slot, 48));
        all.push_back(alloc(16, kHeapSize - 16 * 64 - spare - kHeader));
        all.insert(all.end(), steps.begin(), steps.end());
        return all;
    };
    const std::vector<Case> cases = {
        {"the last freed of a size is taken first",
         after({release(3), release(5), alloc(20, 48, 5), alloc(21, 40, 3)})},
        {"another size does not take a kept block",
         after({release(3), release(9), alloc(20, 80, -1), alloc(21, 48, 9), alloc(22, 48, 3)})},
        {"past the kept blocks of a size, a freed block merges at once",
         after({release(0), release(2), release(4), release(6), release(8), release(10), release(12),
                release(14), release(1), alloc(20, 48, 14), alloc(21, 48, 12)})},
        {"a block over the limit merges at once",
         {alloc(0, 48), alloc(1, MemoryManager::kKeptLimit), alloc(2, 48), alloc(3, 1024), release(1),
          alloc(4, MemoryManager::kKeptLimit - 64, 1)}},
        {"when nothing fits, the kept blocks merge and serve the request",
         after({release(4), release(5), release(6), release(7), alloc(20, 256 - kHeader, 4)}, 0)},
        {"freeing many at once merges the kept blocks beside them",
         after({release(7), Step{Op::FreeAll, {6, 8}}, alloc(20, 192 - kHeader, 6)})},
    };
    for (const Case& c : cases) {
        MemoryManager heap(kHeapSize, HeapKind::Fixed, rt::SmallBlockReuse::KeepRecent);
        std::vector<void*> live(32, nullptr), freed(32, nullptr);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            const std::string where = std::string(c.name) + ", step " + std::to_string(i);
            if (step.op == Op::Allocate) {
                int slot = step.slots.front();
                live[slot] = heap.Alloc(step.bytes);
                ASSERT_NE(live[slot], nullptr) << where;
                if (step.sameAs >= 0) {
                    EXPECT_EQ(live[slot], freed[step.sameAs]) << where;
                } else {
                    EXPECT_EQ(std::count(freed.begin(), freed.end(), live[slot]), 0) << where;
                }
            } else {
                std::vector<void*> blocks;
                for (int slot : step.slots) {
                    blocks.push_back(live[slot]);
                    freed[slot] = std::exchange(live[slot], nullptr);
                }
                if (step.op == Op::Free) {
                    ASSERT_TRUE(heap.Free(blocks.front())) << where;
                } else {
                    heap.freeAll(blocks);
                }
            }
            ASSERT_EQ(heap.verify(), "") << where;
            std::set<const void*> liveBlocks(live.begin(), live.end()), walked;
            liveBlocks.erase(nullptr);
            std::size_t liveBytes = 0;
            for (const void* p : liveBlocks)
                liveBytes += heap.userSize(p) + kHeader;
            heap.forEachBlock([&](const void* user, std::size_t, bool isFree) {
                if (!isFree)
                    walked.insert(user);
            });
            EXPECT_EQ(walked, liveBlocks) << where;
            EXPECT_EQ(heap.stats().heapUsed, liveBytes) << where;
            for (const void* p : freed) {
                if (p && !liveBlocks.count(p)) {
                    const void* holder = heap.blockContaining(p);
                    EXPECT_TRUE(holder == nullptr || (holder != p && liveBlocks.count(holder))) << where;
                }
            }
        }
    }
}

// Random allocations and frees of many sizes in a heap that keeps small
// blocks, with every kept block let go now and then: the heap's check holds
// after every step, every live block keeps its bytes, and once the kept blocks
// are let go, best fit answers as the walk over the blocks does.
// A heap that keeps blocks, as the object heap does, and slots of blocks
// taken from it at random, each filled with its own byte and checked for it
// when freed: a block handed out while still taken shows there. Exhaustion
// lines are expected.
struct FilledSlots {
    FilledSlots(std::size_t heapSize, unsigned seed, std::size_t count)
        : heap(heapSize, HeapKind::Fixed, rt::SmallBlockReuse::KeepRecent)
        , random(seed)
        , live(count, nullptr)
        , bytes(count, 0) {}

    static unsigned char fillOf(std::size_t slot) { return static_cast<unsigned char>(0x11 + slot % 200); }

    // Frees the slot's block, once its bytes are checked, or takes a block of
    // `size()` bytes for it (null when the heap has none).
    template <class Size>
    ::testing::AssertionResult step(std::size_t slot, Size&& size) {
        if (live[slot]) {
            const auto* p = static_cast<const unsigned char*>(live[slot]);
            if (std::count(p, p + bytes[slot], fillOf(slot)) != static_cast<std::ptrdiff_t>(bytes[slot]))
                return ::testing::AssertionFailure() << "slot " << slot << " lost its bytes";
            if (!heap.Free(live[slot]))
                return ::testing::AssertionFailure() << "slot " << slot << " was not freed";
            live[slot] = nullptr;
        } else {
            bytes[slot] = size();
            live[slot] = heap.Alloc(bytes[slot]);
            if (live[slot])
                std::memset(live[slot], fillOf(slot), bytes[slot]);
        }
        return ::testing::AssertionSuccess();
    }

    testing_support::LogCapture quiet;
    MemoryManager heap;
    std::mt19937 random;
    std::vector<void*> live;
    std::vector<std::size_t> bytes;
};

TEST(MemoryManagerKeptBlocks, RandomStepsKeepEveryInvariant) {
    FilledSlots slots(32 * 1024, 77, 64);
    MemoryManager& heap = slots.heap;
    std::mt19937& random = slots.random;
    for (int step = 0; step < 20000; ++step) {
        std::size_t slot = random() % slots.live.size();
        ASSERT_TRUE(slots.step(slot, [&] { return random() % 4 == 0 ? random() % 3000 : random() % 500; }))
            << "step " << step;
        if (step % 97 == 0) {
            heap.releaseKept();
            for (std::size_t need : {MemoryManager::blockSizeFor(random() % 500),
                                     MemoryManager::blockSizeFor(random() % 5000)}) {
                ASSERT_EQ(heap.bestFitFor(need), linearBestFit(heap, need)) << "step " << step;
            }
        }
        ASSERT_EQ(heap.verify(), "") << "step " << step;
    }
}

// A heap that keeps blocks, as the object heap does, under random steps that
// take and free blocks and now and then hand a random share of the taken
// ones over to be freed later, keeping the rest by a bitmap, as a collection
// does: every step keeps every invariant and the used bytes, and no block is
// handed out while still taken or pending (each taken block holds its own
// byte to the end).
TEST(MemoryManagerPendingBlocks, RandomStepsKeepEveryInvariant) {
    FilledSlots slots(64 * 1024, 31, 400);
    MemoryManager& heap = slots.heap;
    std::mt19937& random = slots.random;
    for (int step = 0; step < 6000; ++step) {
        std::size_t slot = random() % slots.live.size();
        if (step % 500 == 499) {
            std::size_t dead = 0;
            for (void*& block : slots.live) {
                if (block && random() % 3 != 0) {
                    block = nullptr;
                    ++dead;
                }
            }
            ASSERT_EQ(heap.freeLaterAllBut(keepBits(heap, slots.live)), dead) << "step " << step;
        } else {
            ASSERT_TRUE(
                slots.step(slot, [&] { return random() % 8 == 0 ? random() % 3000 : random() % 120; }))
                << "step " << step;
        }
        std::size_t used = 0;
        for (void* p : slots.live)
            used += p ? heap.userSize(p) + kHeader : 0;
        ASSERT_EQ(heap.stats().heapUsed, used) << "step " << step;
        ASSERT_EQ(heap.verify(), "") << "step " << step;
    }
}

TEST(MemoryManagerPendingBlocksDeathTest, APendingBlockFreedAgainStopsTheProgram) {
    MemoryManager heap(4096, HeapKind::Fixed, rt::SmallBlockReuse::KeepRecent);
    void* p = heap.Alloc(48);
    void* q = heap.Alloc(48);
    ASSERT_EQ(heap.freeLaterAllBut(keepBits(heap, {q})), 1u);
    EXPECT_DEATH(heap.Free(p), "freed twice");
}

TEST(MemoryManagerKeptBlocksDeathTest, AKeptBlockFreedAgainStopsTheProgram) {
    MemoryManager heap(4096, HeapKind::Fixed, rt::SmallBlockReuse::KeepRecent);
    void* p = heap.Alloc(48);
    ASSERT_TRUE(heap.Free(p));
    EXPECT_DEATH(heap.Free(p), "freed twice");
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build sees into our arenas: a stale pointer into a freed or
// moved block is reported where it is used.
TEST(MemoryManagerDeathTest, FreedBytesArePoisonedInSanitizerBuilds) {
    MemoryManager heap(4096, HeapKind::Movable);
    auto* p = static_cast<volatile char*>(heap.Alloc(200));
    p[100] = 1;
    ASSERT_TRUE(heap.Free(const_cast<char*>(p)));
    EXPECT_DEATH(p[100] = 2, "use-after-poison");
}
#endif

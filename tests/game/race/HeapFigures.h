#pragma once
// The heap as the race tests compare it: after a full collection, the live
// objects and the used blocks of the object and buffer heaps, with their
// sizes.
//
// Equal contents need not give equal used bytes. The allocator takes a
// free block whole when a split would leave no more than
// `MemoryManager::kSplitSlack` bytes, so a block may be up to that much
// larger than its request, depending on which free block it found; where
// the collector left free blocks depends on where the last race's garbage
// lay. What does hold for equal contents: the same number of blocks, and,
// sorting each side's block sizes, every pair within the slack (the k-th
// smallest of requests each raised by 0..slack lies between the k-th
// smallest request and that plus the slack, on both sides). An array whose
// length follows data breaks that as soon as it differs by more.

#include "runtime/MemoryManager.h"
#include "runtime/ObjectManager.h"
#include "runtime/Runtime.h"
#include "tests/support/DeadFrames.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace race_testing {

struct HeapFigures {
    std::size_t objects = 0;
    std::size_t blocks = 0;
    std::size_t bytes = 0;
};

// Collects everything unreachable, then counts what is left; with `sizes`,
// the used blocks' sizes go there too, ascending. (The figures stay a plain
// struct: what a caller's frame holds decides what the conservative stack
// scan keeps.)
[[gnu::noinline]] inline HeapFigures collectedHeap(std::vector<std::size_t>* sizes = nullptr) {
    testing_support::clearDeadFrames();
    rt::Runtime& runtime = rt::Runtime::current();
    runtime.getObjectManager().gc(rt::ObjectManager::kImmediate);
    HeapFigures figures{runtime.getObjectManager().objectCount(), 0, 0};
    if (sizes)
        sizes->clear();
    auto add = [&](const void*, std::size_t size, bool isFree) {
        if (!isFree) {
            ++figures.blocks;
            figures.bytes += size;
            if (sizes)
                sizes->push_back(size);
        }
    };
    runtime.objectHeap().forEachBlock(add);
    runtime.bufferHeap().forEachBlock(add);
    if (sizes)
        std::sort(sizes->begin(), sizes->end());
    return figures;
}

namespace detail {

template <class Work>
[[gnu::noinline]] void runApart(Work& work) {
    work();
}

template <class Work>
[[gnu::noinline]] HeapFigures collectedAfterCleared(Work& work, std::vector<std::size_t>* sizes) {
    runApart(work);
    testing_support::clearDeadFrames();
    return collectedHeap(sizes);
}

} // namespace detail

// Runs `work` (a race's load and release) in frames of its own, then
// collects and counts as `collectedHeap`, from frames that never held what
// `work` made. Collected from the frame that ran the work, a word that
// frame reserved but had not written yet (a spill slot, padding, a saved
// register) still held an address from the calls before it, and the
// conservative scan kept that garbage and what it names: which words, and so
// how many objects, changed with the build's optimisation. Here the stack
// below the caller is cleared before the frames of the work are made, and
// again below them after the work before the collection's frames are made,
// so the scan finds only the caller's own words and nothing of the work.
template <class Work>
[[gnu::noinline]] HeapFigures collectedAfter(Work&& work, std::vector<std::size_t>* sizes = nullptr) {
    testing_support::clearDeadFrames();
    return detail::collectedAfterCleared(work, sizes);
}

// The largest difference between the k-th smallest blocks of two ascending
// size lists; the largest size_t when their block counts differ.
inline std::size_t largestBlockDifference(const std::vector<std::size_t>& a,
                                          const std::vector<std::size_t>& b) {
    if (a.size() != b.size())
        return std::numeric_limits<std::size_t>::max();
    std::size_t most = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::size_t d = a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
        most = d > most ? d : most;
    }
    return most;
}

} // namespace race_testing

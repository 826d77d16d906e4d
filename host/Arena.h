#pragma once

// Arenas: the large blocks of memory the runtime's heaps manage themselves.
//
// An arena of 2 MiB or more starts on a 2 MiB boundary and the system is asked
// to back it, past its first 2 MiB, with pages of that size where it can
// (transparent huge pages). A heap walked in no particular order, as the
// collector walks the object heap, then needs one address translation per
// 2 MiB instead of one per 4 KiB, and the processor's translation cache covers
// the whole heap. The first 2 MiB keep ordinary pages: the heaps fill from
// their start, and a program that has just started should commit what it has
// used, not 2 MiB per heap. Where the system says no, the arena works as well
// on ordinary pages; memory is still committed only where it is touched.
//
// Any thread.

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace host {

// An arena of at least `bytes` bytes, aligned to 16 bytes or more, or null
// when the memory cannot be had. Its contents are unspecified.
void* allocateArena(std::size_t bytes);
// Releases an arena of `allocateArena` for `bytes` (null: nothing). The last
// few released are kept, and given again for the same size: a test process
// makes and drops a runtime's heaps for every test, and under the address
// sanitizer a fresh arena had cost most of a small test (its shadow written
// whole, a page fault at a time, twice). A kept arena holds nothing (its
// pages go back to the system) and is poisoned there, so that a reference
// into a heap that is gone is still caught.
void freeArena(void* arena, std::size_t bytes);

// Asks the system to back the whole pages of `bytes` bytes from `begin` with
// memory now, in one step, rather than one page at a time as each is first
// written: for a large region about to be written whole (a fresh frame
// buffer, a large array being zeroed), whose pages would otherwise each cost
// a fault. Only advice: where the system cannot, the pages come as they are
// written. Memory committed already stays as it is.
void commitNow(void* begin, std::size_t bytes);

// An allocator whose blocks start on a 64-byte line: a frame buffer written
// and read whole in 64-byte lanes, each lane one line where it would
// otherwise span two. Any thread.
template <class T>
struct LineAllocator {
    using value_type = T;
    static constexpr std::align_val_t kLine{64};

    LineAllocator() = default;
    template <class U>
    LineAllocator(const LineAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return static_cast<T*>(::operator new(count * sizeof(T), kLine)); }
    void deallocate(T* memory, std::size_t) noexcept { ::operator delete(memory, kLine); }

    template <class U>
    bool operator==(const LineAllocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using LineBuffer = std::vector<T, LineAllocator<T>>;

// `count` zeroed elements of `T` whose memory is committed in one step
// (`commitNow`) and starts on a line: for a buffer written whole soon after
// it is made.
template <class T>
LineBuffer<T> committedBuffer(std::size_t count) {
    LineBuffer<T> buffer;
    buffer.reserve(count);
    commitNow(buffer.data(), count * sizeof(T));
    buffer.resize(count);
    return buffer;
}

// An allocator of zeroed memory that the system commits a page at a time as
// it is first touched, for large tables most of which a young program never
// touches (bitmaps over a whole heap). A vector made with a count leaves its
// elements as that memory has them: only for types whose zero bytes are their
// zero value. Any thread.
template <class T>
struct ZeroedAllocator {
    using value_type = T;

    ZeroedAllocator() = default;
    template <class U>
    ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        // The system's zeroed pages serve a large block as they are, untouched.
        void* memory = std::calloc(count ? count : 1, sizeof(T));
        if (!memory)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, std::size_t) noexcept { std::free(memory); }

    // Made without a value: left as allocated, zero.
    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const ZeroedAllocator<U>&) const noexcept {
        return true;
    }
};

} // namespace host

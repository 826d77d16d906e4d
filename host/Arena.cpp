#include "host/Arena.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define HOST_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define HOST_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define HOST_POISON(address, size) ((void)(address), (void)(size))
#define HOST_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace host {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kSmallAlignment = 64;

// Linux 5.14's advice to fault pages in for writing; older systems refuse it.
#if defined(MADV_POPULATE_WRITE)
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;
#endif

constexpr std::size_t roundUp(std::size_t value, std::size_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// The size an arena for `bytes` is allocated with (0 for none), and its
// alignment.
constexpr std::size_t arenaSize(std::size_t bytes) {
    if (bytes < kLargePage)
        return roundUp(bytes, kSmallAlignment);
    return bytes > SIZE_MAX - kLargePage ? 0 : roundUp(bytes, kLargePage);
}
constexpr std::size_t arenaAlignment(std::size_t bytes) {
    return bytes < kLargePage ? kSmallAlignment : kLargePage;
}

// Empties an arena that is kept: its pages go back to the system (and read
// as zeros), the part of a page at either end is cleared. Nothing of a heap
// that is gone stays, not even a pointer the leak checker would take for a
// reference to what that heap alone held.
void discardContents(void* arena, std::size_t size) {
    const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(arena);
    const std::uintptr_t first = pageSize ? (start + pageSize - 1) / pageSize * pageSize : start + size;
    const std::uintptr_t end = pageSize ? (start + size) / pageSize * pageSize : start;
    if (end <= first || madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED) != 0) {
        std::memset(arena, 0, size);
        return;
    }
    std::memset(arena, 0, first - start);
    std::memset(reinterpret_cast<void*>(end), 0, start + size - end);
}

// The arenas released last, for the next of their sizes and alignments.
class KeptArenas {
public:
    void* take(std::size_t size, std::size_t alignment) {
        std::lock_guard guard(m_lock);
        for (std::size_t i = m_count; i-- > 0;) {
            if (m_kept[i].size != size || m_kept[i].alignment != alignment)
                continue;
            void* arena = m_kept[i].arena;
            std::copy(m_kept.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      m_kept.begin() + static_cast<std::ptrdiff_t>(m_count),
                      m_kept.begin() + static_cast<std::ptrdiff_t>(i));
            --m_count;
            HOST_UNPOISON(arena, size);
            return arena;
        }
        return nullptr;
    }
    // Keeps `arena`; when as many are kept as may be, the one kept longest
    // goes back to the system.
    void keep(void* arena, std::size_t size, std::size_t alignment) {
        HOST_UNPOISON(arena, size);
        discardContents(arena, size);
        HOST_POISON(arena, size);
        std::lock_guard guard(m_lock);
        if (m_closed) {
            std::free(arena);
            return;
        }
        if (m_count == m_kept.size()) {
            std::free(m_kept[0].arena);
            std::copy(m_kept.begin() + 1, m_kept.end(), m_kept.begin());
            --m_count;
        }
        m_kept[m_count++] = {arena, size, alignment};
    }
    // At the process's exit every kept arena goes back, and those released
    // later go back at once: the leak checker, which runs after, would
    // otherwise read them whole.
    void close() {
        std::lock_guard guard(m_lock);
        m_closed = true;
        for (std::size_t i = 0; i < m_count; ++i)
            std::free(m_kept[i].arena);
        m_count = 0;
    }

private:
    struct Kept {
        void* arena = nullptr;
        std::size_t size = 0;
        std::size_t alignment = 0;
    };
    std::mutex m_lock;
    std::array<Kept, 4> m_kept{};
    std::size_t m_count = 0;
    bool m_closed = false;
};

// Never destroyed: an arena may be released by another object's destructor
// at exit, after the closing.
KeptArenas& keptArenas() {
    static KeptArenas* const s_kept = [] {
        auto* kept = new KeptArenas;
        std::atexit([] { keptArenas().close(); });
        return kept;
    }();
    return *s_kept;
}

} // namespace

void* allocateArena(std::size_t bytes) {
    const std::size_t size = arenaSize(bytes);
    if (size == 0)
        return nullptr;
    if (void* kept = keptArenas().take(size, arenaAlignment(bytes)))
        return kept;
    if (bytes < kLargePage)
        return std::aligned_alloc(kSmallAlignment, size);
    void* arena = std::aligned_alloc(kLargePage, size);
    // Only advice: without it, or when the system refuses, ordinary pages
    // serve. The first large page is left out: a heap fills from its start,
    // and a fresh heap's first few objects would otherwise commit (and clear)
    // 2 MiB at once.
    if (arena && size > kLargePage)
        (void)madvise(static_cast<std::byte*>(arena) + kLargePage, size - kLargePage, MADV_HUGEPAGE);
    return arena;
}

void freeArena(void* arena, std::size_t bytes) {
    if (!arena)
        return;
    keptArenas().keep(arena, arenaSize(bytes), arenaAlignment(bytes));
}

void commitNow(void* begin, std::size_t bytes) {
    const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    if (pageSize == 0 || bytes < pageSize || start > UINTPTR_MAX - bytes)
        return;
    const std::uintptr_t first = (start + pageSize - 1) / pageSize * pageSize;
    const std::uintptr_t end = (start + bytes) / pageSize * pageSize;
    if (end > first)
        (void)madvise(reinterpret_cast<void*>(first), end - first, kPopulateWrite);
}

} // namespace host

#include "host/Arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Every size gets memory it can write from end to end, aligned for the heaps
// (16 bytes; 2 MiB from 2 MiB on, where large pages are asked for); a size
// that cannot be rounded up to whole large pages gets nothing.
TEST(Arena, SmallAndLargeArenasAreAlignedAndWholeAndImpossibleOnesAreRefused) {
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    for (std::size_t bytes : {std::size_t{32}, std::size_t{4096} + 16, kLargePage - 16, kLargePage,
                              kLargePage + 16, 3 * kLargePage}) {
        SCOPED_TRACE(bytes);
        auto* arena = static_cast<std::byte*>(host::allocateArena(bytes));
        ASSERT_NE(arena, nullptr);
        auto address = reinterpret_cast<std::uintptr_t>(arena);
        EXPECT_EQ(address % 16, 0u);
        if (bytes >= kLargePage) {
            EXPECT_EQ(address % kLargePage, 0u);
        }
        std::memset(arena, 0x5A, bytes);
        EXPECT_EQ(arena[bytes - 1], std::byte{0x5A});
        host::freeArena(arena, bytes);
    }
    EXPECT_EQ(host::allocateArena(SIZE_MAX - 100), nullptr);
    host::freeArena(nullptr, 0);
}

// An arena released is given again for the next of its size, whole, and
// not for another size; more released at once than are kept go back.
TEST(Arena, ReleasedArenasServeTheNextOfTheirSize) {
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    auto* first = static_cast<std::byte*>(host::allocateArena(3 * kLargePage));
    ASSERT_NE(first, nullptr);
    host::freeArena(first, 3 * kLargePage);
    auto* other = static_cast<std::byte*>(host::allocateArena(kLargePage));
    EXPECT_NE(other, first);
    auto* again = static_cast<std::byte*>(host::allocateArena(3 * kLargePage - 100));
    EXPECT_EQ(again, first);
    std::memset(again, 0x5A, 3 * kLargePage);
    host::freeArena(again, 3 * kLargePage);
    host::freeArena(other, kLargePage);

    std::vector<void*> many;
    for (int i = 0; i < 8; ++i)
        many.push_back(host::allocateArena(4096));
    for (void* arena : many)
        host::freeArena(arena, 4096);
    for (int i = 0; i < 8; ++i) {
        void* arena = host::allocateArena(4096);
        ASSERT_NE(arena, nullptr);
        std::memset(arena, 1, 4096);
        host::freeArena(arena, 4096);
    }
}

// A committed buffer (a frame buffer) starts on a 64-byte line whatever its
// size and holds zeros.
TEST(Arena, CommittedBuffersStartOnALineAndHoldZeros) {
    for (std::size_t count :
         {std::size_t{1}, std::size_t{8}, std::size_t{640 * 480}, std::size_t{480 * 640 + 3}}) {
        SCOPED_TRACE(count);
        host::LineBuffer<std::uint16_t> buffer = host::committedBuffer<std::uint16_t>(count);
        ASSERT_EQ(buffer.size(), count);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % 64, 0u);
        EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), static_cast<std::ptrdiff_t>(count));
    }
}

} // namespace

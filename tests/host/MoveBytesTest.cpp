#include "host/MoveBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <numeric>

namespace {

// Every placement of a range against another in one buffer (apart, touching
// on either side, overlapping from either side, the same) moves what
// memmove moves.
TEST(MoveBytes, MovesAsMemmoveForEveryOverlap) {
    struct Case {
        std::size_t to, from, size;
    };
    const Case cases[] = {{0, 40, 16}, {40, 0, 16}, {0, 16, 16}, {16, 0, 16}, {4, 0, 16},
                          {0, 4, 16},  {8, 8, 16},  {3, 60, 1},  {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.to << " from " << c.from << " size " << c.size);
        std::array<unsigned char, 64> moved{}, expected{};
        std::iota(moved.begin(), moved.end(), 1);
        expected = moved;
        host::moveBytes(moved.data() + c.to, moved.data() + c.from, c.size);
        std::memmove(expected.data() + c.to, expected.data() + c.from, c.size);
        EXPECT_EQ(moved, expected);
    }
}

} // namespace

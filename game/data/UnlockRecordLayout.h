#pragma once

// The unlock record's layout, which the game's reader and writer
// (SaveRecords.h) and the record writer of tools/datakit both follow. All
// multi-byte values are signed 32-bit little-endian. With t triplet items
// the record is L = 4t + 54 bytes:
//
//   0       L's low 8 bits           21      grid A
//   1       saved byte A             25      the six progress values
//   2, 6    masks A, B               49      the t triplet items
//   10      mask C                   4t + 49 grid B
//   14, 15  saved bytes B, C         4t + 53 vibration: 1 on, 0 off
//   16      reward grid
//   20      promotion pending: 1 or 0
//
// An older writer kept the unlocks in L = 4t + 52 bytes: reward grid at 16,
// then the promotion byte at 17 and grid A at 19 over it, progress values at
// 23, triplets at 47, grid B at 4t + 47, vibration at 4t + 51. Its reward
// grid lost bits 8 to 15 and 24 to 31 to the promotion byte and grid A.

#include <cstdint>

namespace game::unlock_record {

inline constexpr std::int32_t kLength = 0;
inline constexpr std::int32_t kSavedByteA = 1;
inline constexpr std::int32_t kMaskA = 2;
inline constexpr std::int32_t kMaskB = 6;
inline constexpr std::int32_t kMaskC = 10;
inline constexpr std::int32_t kSavedByteB = 14;
inline constexpr std::int32_t kSavedByteC = 15;
inline constexpr std::int32_t kRewardGrid = 16;
inline constexpr std::int32_t kProgressValueCount = 6;

// Where the fields after the masks and saved bytes lie, for `items` triplet
// items, and the record's length.
struct Positions {
    std::int32_t promotion;
    std::int32_t gridA;
    std::int32_t progressValues;
    std::int32_t triplets;
    std::int32_t gridB;
    std::int32_t vibration;
    std::int32_t length;
};

constexpr Positions positions(std::int32_t items) {
    return {20, 21, 25, 49, 49 + 4 * items, 53 + 4 * items, 54 + 4 * items};
}

// The older layout: the promotion byte and grid A over the reward grid, the
// fields after them two bytes earlier.
constexpr Positions olderPositions(std::int32_t items) {
    return {17, 19, 23, 47, 47 + 4 * items, 51 + 4 * items, 52 + 4 * items};
}

// The length for `items` triplet items, in this layout and the older one.
constexpr std::int32_t length(std::int32_t items) {
    return positions(items).length;
}
constexpr std::int32_t olderLength(std::int32_t items) {
    return olderPositions(items).length;
}

} // namespace game::unlock_record

/*
 * Holds the unlock state as bit masks, bit grids and per-item ints in the shared statics, and
 * applies the reward rules. The helpers turn a bit number into one bit while ignoring numbers of
 * 32 and up, and flatten a grid cell to column + row x R, R being the row-length table's length.
 * grantReward ties these together: it checks the reward grid, applies one column unlock per column
 * across rows 0 and 1, checks each tier, marks the reward and saves. initProgressStatics makes the
 * arrays the grid and triplet calls read.
 */
#include "game/data/Progress.h"

#include "game/data/SaveRecords.h"
#include "runtime/StaticClass.h"

#include <initializer_list>

namespace game {

namespace {

// The bit a bit number names, from its low 8 bits; none (0) from 32 on.
std::uint32_t bitOf(std::int32_t bit) {
    // Only the low 8 bits count: bit 33 gives 0 (no bit), bit 256 gives bit 0, and bit -1 becomes
    // 255, which gives no bit.
    std::uint32_t number = static_cast<std::uint32_t>(bit) & 0xFF;
    return number < 32 ? 1u << number : 0;
}

bool has(std::int32_t mask, std::int32_t bit) {
    return (static_cast<std::uint32_t>(mask) & bitOf(bit)) != 0;
}

void set(std::int32_t& mask, std::int32_t bit) {
    // Combines the bits as unsigned, so bit 31 goes in without a signed shift.
    mask = static_cast<std::int32_t>(static_cast<std::uint32_t>(mask) | bitOf(bit));
}

std::int32_t rowLength() {
    rt::IntArray* table = progressStatics().s_gridRowLengthTable;
    return rt::lengthOf(table);
}

// With R = 4, cell (1, 2) is bit 9.
std::int32_t cell(std::int32_t column, std::int32_t row) {
    return column + row * rowLength();
}

rt::IntArray* bitList(std::initializer_list<std::int32_t> bits) {
    rt::IntArray* list = rt::newIntArray(static_cast<std::int32_t>(bits.size()));
    rt::Array::fill32(list, bits);
    return list;
}

// Column c's unlock, shared by rewards (c, 0) and (c, 1): new entries of mask
// B, and column c + 1 of rows 0 and 1 in both grids.
void unlockColumn(std::int32_t column) {
    ProgressStatics& progress = progressStatics();
    // Column 0 adds mask B bits 3 and 4 (8 | 16), and column 1 adds bit 5. Each replaces the
    // new-bits list rather than adding to it.
    if (column == 0) {
        progress.s_progressMaskB |= 8 | 16;
        progress.s_newMaskBBits = bitList({3, 4});
    } else if (column == 1) {
        progress.s_progressMaskB |= 32;
        progress.s_newMaskBBits = bitList({5});
    }
    // Columns 0 to 2 open column + 1 in both grids, so column 2 opens column 3 with no mask B
    // change. Column 3 and negative columns open nothing.
    if (column < 0 || column > 2)
        return;
    for (std::int32_t row : {0, 1}) {
        setGridFlagA(column + 1, row);
        setGridFlagB(column + 1, row);
    }
}

} // namespace

void initProgressStatics() {
    ProgressStatics& progress = progressStatics();
    progress.s_tripletFlags = rt::newIntArray(kTripletItems);
    progress.s_progressValues = rt::newIntArray(kProgressValueCount);
    progress.s_gridRowLengthTable = rt::newIntArray(kGridRowLength);
    // Called last, after the arrays whose lengths the record's positions follow from.
    initUnlockRecordLayout();
}

void resetUnlocks() {
    ProgressStatics& progress = progressStatics();
    progress.s_progressMaskA = kMaskADefault;
    progress.s_progressMaskB = kMaskBDefault;
    progress.s_progressMaskC = kMaskCDefault;
    progress.s_rewardGrid = 0;
    progress.s_gridFlagsA = kGridADefault;
    progress.s_gridFlagsB = 0;
    // Arrays not yet made are skipped, so a reset before initProgressStatics still sets the masks
    // and grids.
    for (rt::IntArray* values : {progress.s_progressValues, progress.s_tripletFlags}) {
        if (!values)
            continue;
        for (std::int32_t& value : rt::IntArray::span(values))
            value = 0;
    }
}

void setProgressFlagA(std::int32_t bit) {
    set(progressStatics().s_progressMaskA, bit);
}
bool hasProgressFlagA(std::int32_t bit) {
    return has(progressStatics().s_progressMaskA, bit);
}
void setProgressFlagB(std::int32_t bit) {
    set(progressStatics().s_progressMaskB, bit);
}
bool hasProgressFlagB(std::int32_t bit) {
    return has(progressStatics().s_progressMaskB, bit);
}
void setProgressFlagC(std::int32_t bit) {
    set(progressStatics().s_progressMaskC, bit);
}
bool hasProgressFlagC(std::int32_t bit) {
    return has(progressStatics().s_progressMaskC, bit);
}

bool hasReward(std::int32_t column, std::int32_t row) {
    return has(progressStatics().s_rewardGrid, cell(column, row));
}
void setGridFlagA(std::int32_t column, std::int32_t row) {
    set(progressStatics().s_gridFlagsA, cell(column, row));
}
void setGridRowA(std::int32_t row) {
    for (std::int32_t column = 0; column < rowLength(); ++column)
        setGridFlagA(column, row);
}
bool hasGridFlagA(std::int32_t column, std::int32_t row) {
    return has(progressStatics().s_gridFlagsA, cell(column, row));
}
void setGridFlagB(std::int32_t column, std::int32_t row) {
    set(progressStatics().s_gridFlagsB, cell(column, row));
}
void setGridRowB(std::int32_t row) {
    for (std::int32_t column = 0; column < rowLength(); ++column)
        setGridFlagB(column, row);
}
void clearGridFlagB(std::int32_t column, std::int32_t row) {
    std::int32_t& grid = progressStatics().s_gridFlagsB;
    // The complement of the cell's bit keeps every other bit. A cell of bit 32 or more gives an
    // all-ones mask and clears nothing.
    grid = static_cast<std::int32_t>(static_cast<std::uint32_t>(grid) & ~bitOf(cell(column, row)));
}
bool hasGridFlagB(std::int32_t column, std::int32_t row) {
    return has(progressStatics().s_gridFlagsB, cell(column, row));
}

void setTripletFlag(std::int32_t item, std::int32_t tier, std::int32_t bit) {
    rt::IntArray* items = progressStatics().s_tripletFlags;
    // Read, set, write back. Tier 2, bit 1 is bit 7 of the item's int.
    std::int32_t flags = rt::IntArray::get(items, item);
    set(flags, tier * 3 + bit);
    rt::IntArray::set(items, item, flags);
}
bool hasTripletFlag(std::int32_t item, std::int32_t tier, std::int32_t bit) {
    return has(rt::IntArray::get(progressStatics().s_tripletFlags, item), tier * 3 + bit);
}

bool isTierComplete(std::int32_t tier) {
    rt::IntArray* items = progressStatics().s_tripletFlags;
    if (!items)
        return true;
    for (std::int32_t flags : rt::IntArray::span(items)) {
        // Only bit 0 of each tier is tested (bit tier x 3). Tier 11 and above name bits of 33 or
        // more, which are never set, so those tiers are complete only when there are no items.
        if (!has(flags, tier * 3))
            return false;
    }
    return true;
}

void grantReward(std::int32_t column, std::int32_t row) {
    // Returning here also skips the save.
    if (hasReward(column, row))
        return;
    ProgressStatics& progress = progressStatics();
    if (row == 0) {
        // The column unlock runs only when the other reward row of the column is still missing, so
        // the two rows share one unlock.
        if (!hasReward(column, 1))
            unlockColumn(column);
        // The tier check runs on every new row-0 reward, so the tier's unlocks come with whichever
        // reward completes it.
        if (isTierComplete(0)) {
            progress.s_progressMaskA |= 8;
            progress.s_newMaskABits = bitList({3});
        }
    } else if (row == 1) {
        if (!hasReward(column, 0))
            unlockColumn(column);
        if (isTierComplete(1)) {
            // Completing tier 1 opens all of row 2 in both grids and sets mask C bit 2 and mask A
            // bit 4.
            setGridRowA(2);
            setGridRowB(2);
            progress.s_progressMaskC |= 4;
            progress.s_progressMaskA |= 16;
            progress.s_newMaskABits = bitList({4});
        }
    } else if (row == 2 && isTierComplete(2)) {
        progress.s_progressMaskA |= 32;
        progress.s_newMaskABits = bitList({5});
        progress.s_allTiersDone = 1;
    }
    set(progress.s_rewardGrid, cell(column, row));
    (void)saveProgress();
}

} // namespace game

#pragma once

// The game's saved progress records, little-endian, each the single record of
// its record store (write the store with RecordStore.h).
//
// A count record (`SaveRecordA`, the stop-and-go events' reference values
// with the points events' reference points after them, or `SaveRecordB`,
// the distance events' best times): the count's low 8 bits, then each int.
//
// The unlock record in the game's layout (game/data/UnlockRecordLayout.h),
// 4t + 54 bytes with t triplet items; the older layout, 4t + 52 bytes, is
// written as its writer wrote it, the promotion byte and grid A over the
// reward grid.

#include "game/data/UnlockRecordLayout.h"
#include "tools/datakit/ByteWriter.h"

#include <array>
#include <cstdint>
#include <vector>

namespace datakit {

Bytes writeCountRecord(const std::vector<std::int32_t>& values);

// Save record A: the reference values of the stop-and-go events and the
// reference points of the points events, one count over both.
struct SaveRecordA {
    std::vector<std::int32_t> eventRefs4;
    std::vector<std::int32_t> eventRefs5;
};
Bytes writeSaveRecordA(const SaveRecordA& record);

// Save record B: the best times of the distance events, three per event.
struct SaveRecordB {
    std::vector<std::int32_t> eventBestTimes;
};
Bytes writeSaveRecordB(const SaveRecordB& record);

// Save record C: the unlock record's fields.
struct SaveRecordC {
    std::int8_t savedByteA = 0;
    std::int32_t maskA = 7;
    std::int32_t maskB = 7;
    std::int32_t maskC = 3;
    std::int8_t savedByteB = 0;
    std::int8_t savedByteC = 0;
    std::int32_t rewardGrid = 0;
    bool promotionPending = false;
    std::int32_t gridA = 17;
    std::array<std::int32_t, game::unlock_record::kProgressValueCount> progressValues{};
    std::vector<std::int32_t> triplets;
    std::int32_t gridB = 0;
    bool vibrationOn = false;
};

enum class UnlockLayout : std::uint8_t {
    Current,
    Older,
};

Bytes writeSaveRecordC(const SaveRecordC& record, UnlockLayout layout = UnlockLayout::Current);

} // namespace datakit

/*
 * Builds the byte images of the three save records. Records A and B go through writeCountRecord,
 * which writes a count byte followed by little-endian 32-bit values. writeSaveRecordC starts from
 * a zeroed buffer of the layout's length and writes each unlock field at its offset. Fixed fields
 * use the layout header's constants. Fields placed after the triplets take their offsets from the
 * Positions that the current or older layout computes from the triplet count.
 */
#include "tools/datakit/SaveRecords.h"

#include "game/data/UnlockRecordLayout.h"

namespace datakit {

namespace {

constexpr ByteOrder kLittle = ByteOrder::Little;

} // namespace

// Only the low 8 bits of the size are kept. {5, -1} gives 02 05 00 00 00 FF FF FF FF, and 300
// values give a count byte of 0x2C before all 300 ints.
Bytes writeCountRecord(const std::vector<std::int32_t>& values) {
    ByteWriter out;
    out.u8(static_cast<std::uint8_t>(values.size()));
    for (std::int32_t value : values)
        out.i32(kLittle, value);
    return std::move(out).take();
}

Bytes writeSaveRecordA(const SaveRecordA& record) {
    // One count covers both lists, with the eventRefs4 values first. Three values there and two in
    // eventRefs5 give a count byte of 5.
    std::vector<std::int32_t> values = record.eventRefs4;
    values.insert(values.end(), record.eventRefs5.begin(), record.eventRefs5.end());
    return writeCountRecord(values);
}

Bytes writeSaveRecordB(const SaveRecordB& record) {
    return writeCountRecord(record.eventBestTimes);
}

Bytes writeSaveRecordC(const SaveRecordC& record, UnlockLayout layout) {
    namespace unlock = game::unlock_record;
    const bool older = layout == UnlockLayout::Older;
    const auto items = static_cast<std::int32_t>(record.triplets.size());
    // The triplet count moves every field from the promotion byte onward, so those offsets come
    // from `at` rather than constants.
    const unlock::Positions at = older ? unlock::olderPositions(items) : unlock::positions(items);
    Bytes bytes(static_cast<std::size_t>(at.length));
    auto put8 = [&](std::int32_t offset, std::int32_t value) {
        bytes[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(value);
    };
    // Little-endian, low byte first: 0x11223344 at offset o puts 44 33 22 11 at o through o+3.
    auto put32 = [&](std::int32_t offset, std::int32_t value) {
        for (std::int32_t i = 0; i < 4; ++i)
            put8(offset + i, static_cast<std::int32_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    };
    // The stored length is the low byte of the total length.
    put8(unlock::kLength, at.length);
    put8(unlock::kSavedByteA, record.savedByteA);
    put32(unlock::kMaskA, record.maskA);
    put32(unlock::kMaskB, record.maskB);
    put32(unlock::kMaskC, record.maskC);
    put8(unlock::kSavedByteB, record.savedByteB);
    put8(unlock::kSavedByteC, record.savedByteC);
    // In the older layout the promotion byte and grid A, written after it,
    // land on the reward grid's bytes 1 and 3: of the grid, bytes 0 and 2
    // are left.
    put32(unlock::kRewardGrid, record.rewardGrid);
    put8(at.promotion, record.promotionPending ? 1 : 0);
    put32(at.gridA, record.gridA);
    for (std::size_t i = 0; i < record.progressValues.size(); ++i)
        put32(at.progressValues + 4 * static_cast<std::int32_t>(i), record.progressValues[i]);
    for (std::size_t i = 0; i < record.triplets.size(); ++i)
        put32(at.triplets + 4 * static_cast<std::int32_t>(i), record.triplets[i]);
    put32(at.gridB, record.gridB);
    put8(at.vibration, record.vibrationOn ? 1 : 0);
    return bytes;
}

} // namespace datakit

// The entry reader: fields in either byte order, and every read kept inside
// the entry: a fixed field past its end reads 0 and cuts the entry, a
// counted table is taken only when it fits, and only the first fault is
// logged, naming the pack.

#include "game/race/data/EntryReader.h"
#include "tests/game/race/RaceDataFixture.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using game::EntryReader;
using race_testing::RaceDataTest;

TEST_F(RaceDataTest, EntryFieldsReadInTheirByteOrder) {
    EntryReader reader(
        {0x01, 0x02, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0x80, 0x12, 0x34, 0x56, 0x01, 0x02, 9, 8},
        "test pack");
    EXPECT_EQ(reader.u16(), 0x0201);
    EXPECT_EQ(reader.s16(), -2);
    EXPECT_EQ(reader.s32(), 0x12345678);
    EXPECT_EQ(reader.s8(), -128);
    EXPECT_EQ(static_cast<std::uint32_t>(reader.colour()), 0xFF123456u);
    EXPECT_EQ(reader.u16be(), 0x0102);
    rt::ByteArray* tail = reader.byteArray(2);
    EXPECT_EQ(rt::ByteArray::get(tail, 0), 9);
    EXPECT_EQ(rt::ByteArray::get(tail, 1), 8);
    EXPECT_EQ(reader.remaining(), 0);
    EXPECT_TRUE(reader.ok());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(RaceDataTest, AFieldPastTheEndReadsZeroCutsTheEntryAndIsLoggedOnce) {
    EntryReader reader({1, 2, 3}, "test pack");
    EXPECT_EQ(reader.u16(), 0x0201);
    EXPECT_EQ(reader.s32(), 0) << "one byte left of four";
    EXPECT_TRUE(reader.cut());
    EXPECT_FALSE(reader.ok());
    EXPECT_EQ(reader.remaining(), 0) << "the rest is passed over";
    EXPECT_EQ(reader.u8(), 0);
    reader.skip(5);
    EXPECT_FALSE(reader.fits(1, 1, "rows"));
    EXPECT_EQ(reader.fault(), "the entry ends after 3 bytes, inside a field");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines().front().find("test pack: the entry ends after 3 bytes, inside a field"),
              std::string::npos)
        << log.lines().front();
}

TEST_F(RaceDataTest, ACountedTableIsTakenOnlyWhenItFits) {
    struct Row {
        std::int64_t count, width;
        bool fits;
    };
    // Eight bytes are left in each reader.
    const Row rows[] = {
        {0, 4, true},
        {2, 4, true},
        {8, 1, true},
        {3, 4, false},
        {9, 1, false},
        {-1, 1, false},
        {INT_MAX, 4, false},
        // A product that wraps 64 bits to a small number, and no width.
        {INT64_C(1) << 62, 4, false},
        {1, 0, false},
    };
    for (const Row& r : rows) {
        EntryReader reader(std::vector<std::uint8_t>(8), "test pack");
        EXPECT_EQ(reader.fits(r.count, r.width, "rows"), r.fits) << r.count << " x " << r.width;
        EXPECT_EQ(reader.failed(), !r.fits) << r.count << " x " << r.width;
        EXPECT_EQ(reader.remaining(), 8) << "a test reads nothing";
    }
    EntryReader reader(std::vector<std::uint8_t>(8), "test pack");
    EXPECT_FALSE(reader.fits(3, 4, "rows"));
    EXPECT_EQ(reader.fault(), "rows: a count of 3 needs 12 bytes, the entry has 8 left");
    reader.fail("colour", "is unknown");
    EXPECT_EQ(reader.fault(), "rows: a count of 3 needs 12 bytes, the entry has 8 left")
        << "the first fault stays";
}

} // namespace

// The per-slot tables that state 1 makes: the object flag records, the
// sprite load flags and cache requests, and the sprite table's slots.

#include "game/framework/SlotTables.h"
#include "game/framework/StartupLoad.h"
#include "tests/game/framework/FrameworkFixture.h"

#include <vector>

namespace {

// Each test starts with fresh startup tables: 92 object flag records, all empty, plus the sprite
// table, load flags and cache requests with kSpriteCount slots each.
struct SlotTablesTest : framework_testing::FrameworkTest {
    SlotTablesTest() {
        game::StartupStatics& startup = game::startupStatics();
        startup.s_objectFlags = rt::newObjectArray(92);
        startup.s_sprites = rt::newObjectArray(game::kSpriteCount);
        startup.s_spriteLoadFlags = rt::newBoolArray(game::kSpriteCount);
        startup.s_spriteCacheSpecs = rt::newIntArray(game::kSpriteCount);
    }

    // Record `i` of the object flag table; empty when it was never made.
    static std::vector<std::int32_t> record(std::int32_t i) {
        // An element that was never made is null, and the `bytes &&` guard turns it into an empty
        // vector instead of a read through null.
        auto* bytes =
            static_cast<rt::ByteArray*>(rt::ObjectArray::get(game::startupStatics().s_objectFlags, i));
        std::vector<std::int32_t> out;
        for (std::int32_t j = 0; bytes && j < bytes->length(); ++j)
            out.push_back(rt::ByteArray::get(bytes, j));
        return out;
    }
};

TEST_F(SlotTablesTest, ObjectFlagRecordsAreMadeOnceAndKeepTheirFourthByte) {
    // A new record holds four bytes: 1, the two given values, then 0.
    game::setByteTableEntry(5, 7, -2);
    EXPECT_EQ(record(5), (std::vector<std::int32_t>{1, 7, -2, 0}));
    // The fourth byte is written directly so the next call shows whether it survives.
    rt::ByteArray::set(
        static_cast<rt::ByteArray*>(rt::ObjectArray::get(game::startupStatics().s_objectFlags, 5)), 3, 9);
    // The existing record is reused, not remade. With no table, bytes 1 and 2 become 0 and the 9
    // stays; with a table, as for the last index 91, byte 1 is 1.
    game::setTableFlag(5, nullptr);
    EXPECT_EQ(record(5), (std::vector<std::int32_t>{1, 0, 0, 9}));
    game::setTableFlag(91, game::startupStatics().s_sprites);
    EXPECT_EQ(record(91), (std::vector<std::int32_t>{1, 1, 0, 0}));

    // Outside the table, or with no table: reported, nothing written.
    for (std::int32_t i : {92, -1}) {
        log.clear();
        game::setByteTableEntry(i, 1, 1);
        EXPECT_TRUE(log.contains("ArrayIndexOutOfBounds")) << i;
    }
    // The failed writes at 92 and -1 must not have made record 0 either.
    EXPECT_EQ(record(0), std::vector<std::int32_t>{});
    log.clear();
    game::startupStatics().s_objectFlags = nullptr;
    game::setByteTableEntry(0, 1, 1);
    EXPECT_TRUE(log.contains("NullPointer"));
}

TEST_F(SlotTablesTest, SpriteSlotsAreFlaggedWithTheirCacheWordAndReleased) {
    game::StartupStatics& startup = game::startupStatics();
    game::flagSlot(3);
    game::flagSlot(-1);
    // The cache request keeps the low 16 bits as given but not the bits above them: 0x1FFFF is
    // read back as 0xFFFF, and 0x12345 as 0x32345.
    game::setSlotValue(10, 0x1FFFF);
    game::setSlotValue(63, 0x12345);
    game::setSlotValue(-1, 5);
    std::vector<std::int32_t> flagged;
    for (std::int32_t i = 0; i < game::kSpriteCount; ++i) {
        if (rt::BoolArray::get(startup.s_spriteLoadFlags, i))
            flagged.push_back(i);
    }
    // The -1 calls are expected to flag nothing; only 3, 10 and 63 are set.
    EXPECT_EQ(flagged, (std::vector<std::int32_t>{3, 10, 63}));
    EXPECT_EQ(rt::IntArray::get(startup.s_spriteCacheSpecs, 3), 0) << "a bare flag leaves the cache request";
    EXPECT_EQ(rt::IntArray::get(startup.s_spriteCacheSpecs, 10), 0xFFFF);
    EXPECT_EQ(rt::IntArray::get(startup.s_spriteCacheSpecs, 63), 0x32345) << "built, then its pixels dropped";

    // Any non-null object will do for slot 8; the cache request array is reused just so the
    // release has something to clear.
    rt::Array::setRef(startup.s_sprites, 8, startup.s_spriteCacheSpecs);
    game::releaseSpriteSlot(8);
    EXPECT_EQ(rt::ObjectArray::get(startup.s_sprites, 8), nullptr);
}

} // namespace

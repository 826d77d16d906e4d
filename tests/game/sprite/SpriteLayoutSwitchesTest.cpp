// The layout switches of the sprite data that this game leaves off: each
// row writes a sprite in the layout its switch reads, loads it with the
// switch set (and puts the switch back), and checks what the queries answer.

#include "game/sprite/ImageCaches.h"
#include "game/sprite/Paint.h"
#include "tests/game/sprite/PaintFixture.h"
#include "tests/support/ConstantStrings.h"

#include <functional>

namespace {

using game::ASprite;
using game::OrvelLibConfig;
using Switch = std::int8_t OrvelLibConfig::*;

// Little-endian sprite bytes, written by hand.
struct Bytes {
    std::vector<std::uint8_t> v;
    Bytes& u8(std::int32_t b) {
        v.push_back(static_cast<std::uint8_t>(b));
        return *this;
    }
    Bytes& s16(std::int32_t x) { return u8(x).u8(x >> 8); }
    Bytes& s32(std::int32_t x) { return s16(x).s16(x >> 16); }
    // The 2-byte header and the format word.
    static Bytes head(std::int32_t format) { return Bytes{}.s16(0).s32(format); }
    // `count` image modules of 1 x 1.
    Bytes& imageModules(std::int32_t count) {
        s16(count);
        for (std::int32_t m = 0; m < count; ++m)
            u8(0x00).u8(1).u8(1);
        return *this;
    }
    // `count` frames of one frame-module each, all frame-module 0.
    Bytes& framesOfRecordZero(std::int32_t count) {
        s16(count);
        for (std::int32_t f = 0; f < count; ++f)
            u8(1).s16(0);
        return *this;
    }
};

// Sets a switch for one row and puts it back however the row ends.
struct SwitchFor {
    std::int8_t& setting;
    std::int8_t before;
    explicit SwitchFor(Switch which)
        : setting(game::config().*which)
        , before(setting) {
        setting = 1;
    }
    ~SwitchFor() { setting = before; }
};

struct Row {
    const char* name;
    std::vector<Switch> switches;
    std::vector<std::uint8_t> bytes;
    std::function<void(ASprite&)> check;
};

std::vector<Row> rows() {
    std::vector<Row> table;
    // One filled rectangle whose colour is one byte, then a module with no
    // colour, then a triangle whose colour is one byte.
    table.push_back({"one-byte colours",
                     {&OrvelLibConfig::s_moduleColourByte},
                     Bytes::head(0)
                         .s16(3)
                         .u8(0xFE)
                         .u8(0xC7)
                         .u8(16)
                         .u8(8)
                         .u8(0x00)
                         .u8(4)
                         .u8(2)
                         .u8(0xF9)
                         .u8(0x05)
                         .s16(1)
                         .s16(2)
                         .s16(3)
                         .s16(4)
                         .s16(1)
                         .u8(2)
                         .u8(0xFF)
                         .u8(3)
                         .u8(0)
                         .s16(1)
                         .u8(1)
                         .s16(0)
                         .s16(0)
                         .s16(0)
                         .v,
                     [](ASprite& s) {
                         EXPECT_EQ(s.m_moduleColours, nullptr);
                         EXPECT_EQ(s.getModuleColour(0), 0xC7) << "read back unsigned";
                         EXPECT_EQ(s.getModuleWidth(0), 16);
                         EXPECT_EQ(s.getModuleWidth(1), 4);
                         EXPECT_EQ(s.getModuleColour(2), 5);
                         EXPECT_EQ(rt::ShortArray::get(s.m_moduleParams, s.getModuleParamIndex(2) + 3), 4);
                         EXPECT_EQ(s.getFModuleModule(0, 0), 2);
                         EXPECT_EQ(s.getFModuleX(0, 0), -1);
                     }});
    // Two modules, then their extra bytes, then the other sections.
    table.push_back({"extra byte per module",
                     {&OrvelLibConfig::s_moduleExtraByte},
                     Bytes::head(0x40)
                         .imageModules(2)
                         .u8(0x11)
                         .u8(0xF0)
                         .s16(1)
                         .u8(1)
                         .u8(2)
                         .u8(3)
                         .u8(4)
                         .s16(1)
                         .u8(1)
                         .s16(0)
                         .s16(0)
                         .s16(0)
                         .v,
                     [](ASprite& s) {
                         ASSERT_NE(s.m_moduleExtraBytes, nullptr);
                         EXPECT_EQ(rt::ByteArray::get(s.m_moduleExtraBytes, 0), 0x11);
                         EXPECT_EQ(rt::ByteArray::get(s.m_moduleExtraBytes, 1), -16);
                         EXPECT_EQ(s.getFModuleModule(0, 0), 1);
                         EXPECT_EQ(s.getFModuleFlags(0, 0), 4);
                     }});
    table.push_back(
        {"no extra byte without its format bit",
         {&OrvelLibConfig::s_moduleExtraByte},
         Bytes::head(0).imageModules(1).s16(1).u8(0).u8(2).u8(3).u8(4).framesOfRecordZero(1).s16(0).s16(0).v,
         [](ASprite& s) {
             EXPECT_EQ(s.m_moduleExtraBytes, nullptr);
             EXPECT_EQ(s.getFModuleX(0, 0), 2);
         }});
    // Module 300 of 301, its index 16-bit in the data.
    table.push_back({"16-bit frame-module module indexes",
                     {&OrvelLibConfig::s_fmoduleShortIndex},
                     Bytes::head(0x100000)
                         .imageModules(301)
                         .s16(2)
                         .s16(300)
                         .u8(-3)
                         .u8(1)
                         .u8(2)
                         .s16(7)
                         .u8(0)
                         .u8(0)
                         .u8(0)
                         .s16(1)
                         .u8(2)
                         .s16(0)
                         .s16(0)
                         .s16(0)
                         .v,
                     [](ASprite& s) {
                         EXPECT_EQ(s.m_fmoduleModules, nullptr);
                         EXPECT_EQ(s.getFModuleModule(0, 0), 300);
                         EXPECT_EQ(s.getFModuleX(0, 0), -3);
                         EXPECT_EQ(s.getFModuleFlags(0, 0), 2);
                         EXPECT_EQ(s.getFModuleModule(0, 1), 7);
                     }});
    table.push_back({"short table, byte indexes without the format bit",
                     {&OrvelLibConfig::s_fmoduleShortIndex},
                     Bytes::head(0)
                         .imageModules(201)
                         .s16(1)
                         .u8(200)
                         .u8(1)
                         .u8(1)
                         .u8(0)
                         .framesOfRecordZero(1)
                         .s16(0)
                         .s16(0)
                         .v,
                     [](ASprite& s) {
                         ASSERT_NE(s.m_fmoduleModulesShort, nullptr);
                         EXPECT_EQ(s.getFModuleModule(0, 0), 200) << "unsigned";
                     }});
    // Flags 0x80 | 1 over module byte 5: module 0x205, mirrored in x.
    table.push_back({"10-bit frame-module module indexes",
                     {&OrvelLibConfig::s_fmoduleIndex10Bit},
                     Bytes::head(0)
                         .imageModules(518)
                         .s16(2)
                         .u8(5)
                         .u8(0)
                         .u8(0)
                         .u8(0x81)
                         .u8(5)
                         .u8(0)
                         .u8(0)
                         .u8(0x40)
                         .s16(1)
                         .u8(2)
                         .s16(0)
                         .s16(0)
                         .s16(0)
                         .v,
                     [](ASprite& s) {
                         EXPECT_EQ(s.getFModuleModule(0, 0), 0x205);
                         EXPECT_EQ(s.getFModuleFlags(0, 0) & 7, 1);
                         EXPECT_EQ(s.getFModuleModule(0, 1), 0x105);
                     }});
    // Frame 259 of 260, its index 16-bit in the data.
    table.push_back({"16-bit animation-frame frame indexes",
                     {&OrvelLibConfig::s_aframeShortIndex},
                     Bytes::head(0x200000)
                         .imageModules(1)
                         .s16(1)
                         .u8(0)
                         .u8(0)
                         .u8(0)
                         .u8(0)
                         .framesOfRecordZero(260)
                         .s16(1)
                         .s16(259)
                         .u8(9)
                         .u8(-2)
                         .u8(3)
                         .u8(1)
                         .s16(1)
                         .u8(1)
                         .s16(0)
                         .v,
                     [](ASprite& s) {
                         EXPECT_EQ(s.m_aframeFrames, nullptr);
                         EXPECT_EQ(s.getAFrameFrame(0, 0), 259);
                         EXPECT_EQ(s.getAFrameTime(0, 0), 9);
                         EXPECT_EQ(s.getAFrameOffsetX(0), -2);
                         EXPECT_EQ(s.getAFrameFlags(0, 0), 1);
                     }});
    // Flags 0x40 over frame byte 3: frame 259.
    table.push_back({"10-bit animation-frame frame indexes",
                     {&OrvelLibConfig::s_frameIndex10Bit},
                     Bytes::head(0)
                         .imageModules(1)
                         .s16(1)
                         .u8(0)
                         .u8(0)
                         .u8(0)
                         .u8(0)
                         .framesOfRecordZero(260)
                         .s16(1)
                         .u8(3)
                         .u8(9)
                         .u8(0)
                         .u8(0)
                         .u8(0x42)
                         .s16(1)
                         .u8(1)
                         .s16(0)
                         .v,
                     [](ASprite& s) {
                         EXPECT_EQ(s.getAFrameFrame(0, 0), 259);
                         EXPECT_EQ(s.getAFrameFlags(0, 0) & 7, 2);
                     }});
    // 300 frame-modules in one frame.
    {
        Bytes bytes = Bytes::head(0x800).imageModules(1).s16(300);
        for (std::int32_t i = 0; i < 300; ++i)
            bytes.u8(0).u8(i % 100).u8(0).u8(0);
        table.push_back({"16-bit frame-module counts",
                         {&OrvelLibConfig::s_frameCountShorts},
                         bytes.s16(2).s16(300).s16(0).s16(0).s16(299).s16(0).s16(0).v,
                         [](ASprite& s) {
                             EXPECT_EQ(s.m_frameModuleCounts, nullptr);
                             EXPECT_EQ(s.getFrameCount(), 2);
                             EXPECT_EQ(s.getFModuleCount(0), 300);
                             EXPECT_EQ(s.getFModuleX(0, 250), 50);
                             EXPECT_EQ(s.getFModuleCount(1), 0);
                         }});
    }
    // 300 animation frames in one animation.
    auto longAnimation = [](std::int32_t format, bool wide) {
        Bytes bytes =
            Bytes::head(format).imageModules(1).s16(1).u8(0).u8(0).u8(0).u8(0).framesOfRecordZero(1);
        bytes.s16(300);
        for (std::int32_t i = 0; i < 300; ++i)
            bytes.u8(0).u8(i % 200).u8(0).u8(0).u8(0);
        bytes.s16(2);
        if (wide)
            bytes.s16(300).s16(0).s16(2).s16(298);
        else
            bytes.u8(200).s16(0).u8(2).s16(298);
        return bytes.v;
    };
    auto checkLongAnimation = [](std::int32_t first) {
        return [first](ASprite& s) {
            EXPECT_EQ(s.m_animFrameCounts, nullptr);
            EXPECT_EQ(s.getAnimCount(), 2);
            EXPECT_EQ(s.getAFrameCount(0), first);
            EXPECT_EQ(s.getAFrameTime(0, 150), 150);
            EXPECT_EQ(s.getAFrameCount(1), 2);
            EXPECT_EQ(s.getAFrameTime(1, 1), 99);
        };
    };
    table.push_back({"16-bit animation frame counts",
                     {&OrvelLibConfig::s_aframeCountShorts},
                     longAnimation(0, true),
                     checkLongAnimation(300)});
    table.push_back({"animation frame counts 16-bit by the format bit",
                     {&OrvelLibConfig::s_aframeCountBytes},
                     longAnimation(0x80000, true),
                     checkLongAnimation(300)});
    table.push_back({"animation frame counts bytes without the format bit",
                     {&OrvelLibConfig::s_aframeCountBytes},
                     longAnimation(0, false),
                     checkLongAnimation(200)});
    // Three frames of 2, 0 and 1 records and two animations of 1 and 2,
    // with no first records in the data.
    table.push_back({"first records counted",
                     {&OrvelLibConfig::s_countFirstFModule, &OrvelLibConfig::s_countFirstAFrame},
                     Bytes::head(0)
                         .imageModules(3)
                         .s16(3)
                         .u8(0)
                         .u8(1)
                         .u8(0)
                         .u8(0)
                         .u8(1)
                         .u8(2)
                         .u8(0)
                         .u8(0)
                         .u8(2)
                         .u8(3)
                         .u8(0)
                         .u8(0)
                         .s16(3)
                         .u8(2)
                         .u8(0)
                         .u8(1)
                         .s16(3)
                         .u8(0)
                         .u8(5)
                         .u8(0)
                         .u8(0)
                         .u8(0)
                         .u8(1)
                         .u8(6)
                         .u8(0)
                         .u8(0)
                         .u8(0)
                         .u8(2)
                         .u8(7)
                         .u8(0)
                         .u8(0)
                         .u8(0)
                         .s16(2)
                         .u8(1)
                         .u8(2)
                         .v,
                     [](ASprite& s) {
                         EXPECT_EQ(s.getFModuleModule(0, 1), 1);
                         EXPECT_EQ(s.getFModuleCount(1), 0);
                         EXPECT_EQ(s.getFModuleModule(2, 0), 2);
                         EXPECT_EQ(s.getFModuleX(2, 0), 3);
                         EXPECT_EQ(s.getAFrameTime(0, 0), 5);
                         EXPECT_EQ(s.getAFrameFrame(1, 0), 1);
                         EXPECT_EQ(s.getAFrameTime(1, 1), 7);
                     }});
    // Each frame-module's palette byte follows its flags.
    table.push_back({"frame-module palettes",
                     {&OrvelLibConfig::s_fmodulePalettes},
                     Bytes::head(0x4000)
                         .imageModules(1)
                         .s16(2)
                         .u8(0)
                         .u8(1)
                         .u8(0)
                         .u8(0)
                         .u8(3)
                         .u8(0)
                         .u8(2)
                         .u8(0)
                         .u8(1)
                         .u8(9)
                         .s16(1)
                         .u8(2)
                         .s16(0)
                         .s16(0)
                         .s16(0)
                         .v,
                     [](ASprite& s) {
                         EXPECT_EQ(s.getFModulePalette(0, 0), 3);
                         EXPECT_EQ(s.getFModulePalette(0, 1), 9);
                         EXPECT_EQ(s.getFModuleFlags(0, 1), 1);
                         EXPECT_EQ(s.getFModuleX(0, 1), 2);
                     }});
    table.push_back(
        {"the current palette without the format bit",
         {&OrvelLibConfig::s_fmodulePalettes},
         Bytes::head(0).imageModules(1).s16(1).u8(0).u8(1).u8(0).u8(0).framesOfRecordZero(1).s16(0).s16(0).v,
         [](ASprite& s) {
             EXPECT_EQ(s.m_fmodulePalettes, nullptr);
             EXPECT_EQ(s.getFModulePalette(0, 0), s.getCurrentPalette());
         }});
    // Four values per frame after the frames (after their boxes' total).
    table.push_back({"collision rectangles of bytes",
                     {&OrvelLibConfig::s_frameCollisionRects},
                     Bytes::head(0x2000 | 0x8000)
                         .imageModules(1)
                         .s16(1)
                         .u8(0)
                         .u8(0)
                         .u8(0)
                         .u8(0)
                         .s16(1)
                         .u8(1)
                         .u8(2)
                         .u8(3)
                         .u8(4)
                         .s16(2)
                         .u8(1)
                         .s16(0)
                         .u8(1)
                         .u8(1)
                         .s16(0)
                         .u8(0)
                         .u8(-1)
                         .u8(-2)
                         .u8(10)
                         .u8(20)
                         .u8(5)
                         .u8(6)
                         .u8(7)
                         .u8(8)
                         .s16(0)
                         .s16(0)
                         .v,
                     [](ASprite& s) {
                         ASSERT_NE(s.m_frameCollisionBytes, nullptr);
                         const auto v = rt::ByteArray::span(s.m_frameCollisionBytes);
                         EXPECT_EQ(std::vector<std::int32_t>(v.begin(), v.end()),
                                   (std::vector<std::int32_t>{-1, -2, 10, 20, 5, 6, 7, 8}));
                         EXPECT_EQ(rt::ShortArray::get(s.m_frameFirstBox, 2), 1);
                     }});
    table.push_back({"collision rectangles of 16-bit values",
                     {&OrvelLibConfig::s_frameCollisionRects},
                     Bytes::head(0x2000 | 0x400)
                         .imageModules(1)
                         .s16(1)
                         .u8(0)
                         .s16(0)
                         .s16(0)
                         .u8(0)
                         .framesOfRecordZero(1)
                         .s16(-300)
                         .s16(2)
                         .s16(600)
                         .s16(4)
                         .s16(0)
                         .s16(0)
                         .v,
                     [](ASprite& s) {
                         ASSERT_NE(s.m_frameCollisionShorts, nullptr);
                         const auto v = rt::ShortArray::span(s.m_frameCollisionShorts);
                         EXPECT_EQ(std::vector<std::int32_t>(v.begin(), v.end()),
                                   (std::vector<std::int32_t>{-300, 2, 600, 4}));
                     }});
    // Two frame-modules and two animation frames of one frame and one
    // animation, as whole records in rows and as columns.
    auto checkPacked = [](ASprite& s) {
        EXPECT_EQ(s.m_fmoduleModules, nullptr);
        EXPECT_EQ(s.m_aframeTimes, nullptr);
        EXPECT_EQ(s.getFModuleModule(0, 0), 1);
        EXPECT_EQ(s.getFModuleX(0, 0), -2);
        EXPECT_EQ(s.getFModuleY(0, 0), 3);
        EXPECT_EQ(s.getFModuleFlags(0, 0), 0x41);
        EXPECT_EQ(s.getFModuleModule(0, 1), 0);
        EXPECT_EQ(s.getFModuleOffsetX(1), 5);
        EXPECT_EQ(s.getFModuleOffsetY(1), -6);
        EXPECT_EQ(s.getAFrameTime(0, 0), 7);
        EXPECT_EQ(s.getAFrameOffsetX(0), -1);
        EXPECT_EQ(s.getAFrameOffsetY(0), 4);
        EXPECT_EQ(s.getAFrameFlags(0, 0), 1);
        EXPECT_EQ(s.getAFrameTime(0, 1), 8);
        EXPECT_EQ(s.getAFrameOffsetY(1), -3);
    };
    table.push_back({"packed records",
                     {&OrvelLibConfig::s_packedRecords},
                     Bytes::head(0)
                         .imageModules(2)
                         .s16(2)
                         .u8(1)
                         .u8(-2)
                         .u8(3)
                         .u8(0x41)
                         .u8(0)
                         .u8(5)
                         .u8(-6)
                         .u8(2)
                         .s16(1)
                         .u8(2)
                         .s16(0)
                         .s16(2)
                         .u8(0)
                         .u8(7)
                         .u8(-1)
                         .u8(4)
                         .u8(1)
                         .u8(0)
                         .u8(8)
                         .u8(2)
                         .u8(-3)
                         .u8(0)
                         .s16(1)
                         .u8(2)
                         .s16(0)
                         .v,
                     checkPacked});
    table.push_back({"packed records from columns",
                     {&OrvelLibConfig::s_packedRecords, &OrvelLibConfig::s_columnTables},
                     Bytes::head(0)
                         .s16(2)
                         .u8(1)
                         .u8(1)
                         .u8(1)
                         .u8(1)
                         .s16(2)
                         .u8(1)
                         .u8(0)
                         .u8(-2)
                         .u8(5)
                         .u8(3)
                         .u8(-6)
                         .u8(0x41)
                         .u8(2)
                         .s16(1)
                         .u8(2)
                         .s16(0)
                         .s16(2)
                         .u8(0)
                         .u8(0)
                         .u8(7)
                         .u8(8)
                         .u8(-1)
                         .u8(2)
                         .u8(4)
                         .u8(-3)
                         .u8(1)
                         .u8(0)
                         .s16(1)
                         .u8(2)
                         .s16(0)
                         .v,
                     checkPacked});
    return table;
}

using SpriteLayoutSwitches = sprite_testing::SpriteTest;

TEST_F(SpriteLayoutSwitches, EachSwitchReadsItsLayoutAndPutsTheTablesWhereTheQueriesFindThem) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        ASprite* sprite = ASprite::initDefaults();
        {
            std::vector<std::unique_ptr<SwitchFor>> on;
            for (Switch which : row.switches)
                on.push_back(std::make_unique<SwitchFor>(which));
            ASSERT_TRUE(sprite->loadDefault(sprite_testing::byteArray(row.bytes), 0));
            EXPECT_EQ(sprite->structureProblem(), "");
            row.check(*sprite);
            sprite->freeModuleData();
        }
        for (Switch which : row.switches)
            EXPECT_EQ(game::config().*which, 0) << "the switch is put back";
    }
    EXPECT_FALSE(log.contains("NullPointer"));
    EXPECT_FALSE(log.contains("OutOfBounds"));
}

// Two 1 x 1 image modules of colour 1, their extra bytes 1 and 0, and one
// frame of module 0 twice, side by side, the first in palette 0 and the
// second in palette 1 (red and blue colour 1).
std::vector<std::uint8_t> extraBytesAndPalettesSprite() {
    Bytes bytes = Bytes::head(0x1000000 | 0x4000 | 0x40).imageModules(2).u8(1).u8(0);
    bytes.s16(2).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(1).u8(0).u8(0).u8(1);
    bytes.s16(1).u8(2).s16(0).s16(0).s16(0);
    bytes.s16(0x8888).u8(2).u8(2).s32(0xFF000000).s32(0xFFFF0000).s32(0xFF000000).s32(0xFF0000FF);
    bytes.s16(0x56F2).s16(2).u8(0x81).u8(1).s16(2).u8(0x81).u8(1);
    return bytes.v;
}

TEST_F(SpriteLayoutSwitches, AModuleWhoseExtraByteIsZeroGetsNoCachedImage) {
    SwitchFor extra(&OrvelLibConfig::s_moduleExtraByte);
    SwitchFor palettes(&OrvelLibConfig::s_fmodulePalettes);
    ASprite* sprite = sprite_testing::loadSprite(extraBytesAndPalettesSprite());
    ASSERT_EQ(sprite->structureProblem(), "");
    for (std::int32_t palette = 0; palette < 2; ++palette) {
        game::buildCacheImages(sprite, palette, 0, -1, -1);
        EXPECT_NE(sprite->getModuleImage(0, palette), nullptr) << palette;
        EXPECT_EQ(sprite->getModuleImage(1, palette), nullptr) << palette;
    }
}

TEST_F(SpriteLayoutSwitches, EachFrameModulePaintsInItsOwnPalette) {
    SwitchFor extra(&OrvelLibConfig::s_moduleExtraByte);
    SwitchFor palettes(&OrvelLibConfig::s_fmodulePalettes);
    ASprite* sprite = sprite_testing::loadSprite(extraBytesAndPalettesSprite());
    for (std::int32_t palette = 0; palette < 2; ++palette)
        game::buildCacheImages(sprite, palette, 0, -1, -1);
    sprite_testing::Canvas canvas(2, 1, 0x00FF00);
    game::paintFrame(sprite, canvas.graphics, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(canvas.pixels(),
              (std::vector<std::uint16_t>{sprite_testing::on565(0xFF0000), sprite_testing::on565(0x0000FF)}));
    EXPECT_EQ(sprite->getCurrentPalette(), 1) << "the last frame-module's palette stays current";
}

TEST_F(SpriteLayoutSwitches, TheDebugSwitchLogsALoadThatFindsNoModule) {
    testing_support::installConstantStrings({{rt::constants::kSpriteWithoutModules, "no modules: "}});
    struct Case {
        std::int32_t modules;
        bool debug;
        const char* line; // null: none
    };
    for (const Case& c : {Case{0, true, "no modules: 0"}, Case{-2, true, "no modules: -2"},
                          Case{1, true, nullptr}, Case{0, false, nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.modules << " modules, debug " << c.debug);
        log.clear();
        Bytes bytes = Bytes::head(0x1000000);
        if (c.modules == 1)
            bytes.imageModules(1);
        else
            bytes.s16(c.modules);
        bytes.s16(0).s16(0).s16(0).s16(0);
        {
            std::unique_ptr<SwitchFor> on =
                c.debug ? std::make_unique<SwitchFor>(&OrvelLibConfig::s_spriteDebugMessages) : nullptr;
            sprite_testing::loadSprite(bytes.v);
        }
        EXPECT_EQ(log.contains("no modules: "), c.line != nullptr);
        if (c.line) {
            EXPECT_TRUE(log.contains(c.line));
        }
        EXPECT_EQ(game::config().s_spriteDebugMessages, 0);
    }
}

} // namespace

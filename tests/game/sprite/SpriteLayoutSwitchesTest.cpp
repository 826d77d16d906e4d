// The layout switches of the sprite data that this game leaves off: each
// row has datakit write a sprite in the layout its switch reads, loads it with the
// switch set (and puts the switch back), and checks what the queries answer.

#include "game/sprite/ImageCaches.h"
#include "game/sprite/Paint.h"
#include "tests/game/sprite/PaintFixture.h"
#include "tests/support/ConstantStrings.h"

#include <functional>
#include <optional>

namespace {

using game::ASprite;
using game::OrvelLibConfig;
using Switch = std::int8_t OrvelLibConfig::*;

using datakit::SpriteAFrame;
using datakit::SpriteFModule;
using datakit::SpriteModel;

// A model of `format` with `count` image modules of 1 x 1, written for the
// switches `written`.
SpriteModel switchModel(std::uint32_t format, std::int32_t count, datakit::SpriteSwitches written = {}) {
    // Only the format word, the switches datakit writes for and the modules are filled in. Frames,
    // animations and pixels are left to the callers, so a row adds just the sections its switch
    // reads.
    SpriteModel model;
    model.format = format;
    model.switches = written;
    for (std::int32_t m = 0; m < count; ++m)
        model.modules.push_back({.type = 0, .width = 1, .height = 1, .params = {}});
    return model;
}

// A frame of `records` frame-modules, after those before it.
SpriteModel& withFrame(SpriteModel& model, const std::vector<SpriteFModule>& records) {
    // firstFModule is the number of frame-modules already in the model before this frame's are
    // appended. Frames added one after another therefore own consecutive runs: after a frame of 2
    // records, the next frame starts at 2. The casts keep counts and starts to 16 bits.
    model.frames.push_back({.fmoduleCount = static_cast<std::uint16_t>(records.size()),
                            .firstFModule = static_cast<std::int16_t>(model.fmodules.size())});
    model.fmodules.insert(model.fmodules.end(), records.begin(), records.end());
    return model;
}

// An animation of `records` animation frames, after those before it.
SpriteModel& withAnimation(SpriteModel& model, const std::vector<SpriteAFrame>& records) {
    // Works like withFrame but for animations. The new animation starts at the current
    // animation-frame count, so animations lie in call order with no gaps.
    model.anims.push_back({.aframeCount = static_cast<std::uint16_t>(records.size()),
                           .firstAFrame = static_cast<std::int16_t>(model.aframes.size())});
    model.aframes.insert(model.aframes.end(), records.begin(), records.end());
    return model;
}

// One frame-module of module 0 at the origin and `count` frames that each
// hold it.
SpriteModel& withFramesOfRecordZero(SpriteModel& model, std::int32_t count) {
    // Every added frame points at frame-module 0 and so shares the single default record. Each
    // caller uses this on a model with no frame-modules yet, so index 0 is the record pushed here.
    model.fmodules.push_back({});
    for (std::int32_t f = 0; f < count; ++f)
        model.frames.push_back({.fmoduleCount = 1, .firstFModule = 0});
    return model;
}

// Sets a switch for one row and puts it back however the row ends.
struct SwitchFor {
    // A reference into the live game configuration, so the destructor writes back to the same
    // field the load reads.
    std::int8_t& setting;
    // The value seen at construction. The destructor restores it even when a fatal assertion
    // leaves the row early.
    std::int8_t before;
    explicit SwitchFor(Switch which)
        : setting(game::config().*which)
        , before(setting) {
        // Switches are turned on by writing 1; SwitchFor never turns one off.
        setting = 1;
    }
    ~SwitchFor() { setting = before; }
};

// One table row. name goes to SCOPED_TRACE, every member of switches is on while the model is
// written back and loaded, and check runs on the loaded sprite while those switches are still on.
struct Row {
    const char* name;
    std::vector<Switch> switches;
    SpriteModel model;
    std::function<void(ASprite&)> check;
};

// The rows are built afresh on each call and each model is copied into its Row, so the locals
// below can be changed freely after they are pushed.
std::vector<Row> rows() {
    std::vector<Row> table;
    // One filled rectangle whose colour is one byte, then a module with no
    // colour, then a triangle whose colour is one byte.
    {
        // Written with one-byte module colours. Module 1 is an image with no colour, and module 2
        // has four params whose place in the params table is checked below.
        SpriteModel model = switchModel(0, 0, {.moduleColourBytes = true});
        model.modules = {{.type = 2, .colour = 0xC7, .width = 16, .height = 8, .params = {}},
                         {.type = 0, .width = 4, .height = 2, .params = {}},
                         {.type = 7, .colour = 5, .params = {1, 2, 3, 4}}};
        table.push_back({"one-byte colours",
                         {&OrvelLibConfig::USE_MODULE_COLOUR_BYTE},
                         withFrame(model, {{.module = 2, .x = -1, .y = 3}}),
                         [](ASprite& s) {
                             // The colour table stays null; getModuleColour answers from wherever
                             // the byte colours were put.
                             EXPECT_EQ(s.m_moduleColours, nullptr);
                             // 0xC7 is 199. Read as a signed byte it would come back as -57, so
                             // the expected 199 shows the colour is widened unsigned.
                             EXPECT_EQ(s.getModuleColour(0), 0xC7) << "read back unsigned";
                             EXPECT_EQ(s.getModuleWidth(0), 16);
                             EXPECT_EQ(s.getModuleWidth(1), 4);
                             EXPECT_EQ(s.getModuleColour(2), 5);
                             // Module 2's params are {1, 2, 3, 4}, so its param index plus 3 names
                             // the fourth, 4.
                             EXPECT_EQ(rt::ShortArray::get(s.m_moduleParams, s.getModuleParamIndex(2) + 3),
                                       4);
                             EXPECT_EQ(s.getFModuleModule(0, 0), 2);
                             EXPECT_EQ(s.getFModuleX(0, 0), -1);
                         }});
    }
    // Two modules, then their extra bytes, then the other sections; without
    // the format bit the data holds none.
    {
        // The 0x40 format bit with two modules gives two extra bytes, one per module in module
        // order.
        SpriteModel model = switchModel(0x40, 2, {.moduleExtraBytes = true});
        model.moduleExtraBytes = {0x11, 0xF0};
        table.push_back({"extra byte per module",
                         {&OrvelLibConfig::USE_MODULE_EXTRA_BYTE},
                         withFrame(model, {{.module = 1, .x = 2, .y = 3, .flags = 4}}),
                         [](ASprite& s) {
                             ASSERT_NE(s.m_moduleExtraBytes, nullptr);
                             EXPECT_EQ(rt::ByteArray::get(s.m_moduleExtraBytes, 0), 0x11);
                             // 0xF0 comes back as -16 because the extra bytes are kept signed, as
                             // ByteArray::get returns them.
                             EXPECT_EQ(rt::ByteArray::get(s.m_moduleExtraBytes, 1), -16);
                             EXPECT_EQ(s.getFModuleModule(0, 0), 1);
                             EXPECT_EQ(s.getFModuleFlags(0, 0), 4);
                         }});
        // The same switch, but format 0 lacks the 0x40 bit, so the model's extra byte is not
        // written. The record's x still reading 2 and the full-length load both show that no extra
        // byte was expected.
        SpriteModel plain = switchModel(0, 1, {.moduleExtraBytes = true});
        plain.moduleExtraBytes = {0x11};
        table.push_back({"no extra byte without its format bit",
                         {&OrvelLibConfig::USE_MODULE_EXTRA_BYTE},
                         withFrame(plain, {{.module = 0, .x = 2, .y = 3, .flags = 4}}),
                         [](ASprite& s) {
                             EXPECT_EQ(s.m_moduleExtraBytes, nullptr);
                             EXPECT_EQ(s.getFModuleX(0, 0), 2);
                         }});
    }
    // Module 300 of 301, its index 16-bit in the data.
    {
        // With 301 modules the last index is 300, above 255. The by-flag switch with this format
        // bit must read module indexes as 16-bit values. The second record's module 7 checks that
        // the stride is right.
        SpriteModel model = switchModel(0x100000, 301, {.fmoduleIndexShortsByFlag = true});
        table.push_back({"16-bit frame-module module indexes",
                         {&OrvelLibConfig::USE_FMODULE_INDEX_SHORTS_BY_FLAG},
                         withFrame(model, {{.module = 300, .x = -3, .y = 1, .flags = 2}, {.module = 7}}),
                         [](ASprite& s) {
                             // The byte index table stays null when the indexes went into the
                             // 16-bit table.
                             EXPECT_EQ(s.m_fmoduleModules, nullptr);
                             EXPECT_EQ(s.getFModuleModule(0, 0), 300);
                             EXPECT_EQ(s.getFModuleX(0, 0), -3);
                             EXPECT_EQ(s.getFModuleFlags(0, 0), 2);
                             EXPECT_EQ(s.getFModuleModule(0, 1), 7);
                         }});
    }
    // Byte indexes go to the short table: by the by-flag switch without the
    // format bit, and by the plain switch even with the format bit, which
    // widens the data only under the by-flag switch.
    struct ByteIndexes {
        const char* name;
        Switch which;
        std::uint32_t format;
        datakit::SpriteSwitches written;
    };
    for (const ByteIndexes& c :
         {ByteIndexes{"short table, byte indexes without the format bit",
                      &OrvelLibConfig::USE_FMODULE_INDEX_SHORTS_BY_FLAG,
                      0,
                      {.fmoduleIndexShortsByFlag = true}},
          ByteIndexes{"short table, byte indexes with the format bit but not its switch",
                      &OrvelLibConfig::USE_FMODULE_INDEX_SHORTS,
                      0x100000,
                      {}}}) {
        // With 201 modules the last is 200. It fits an unsigned byte but would read as -56 if
        // signed, so the expected 200 shows the byte indexes are widened unsigned into
        // m_fmoduleModulesShort.
        SpriteModel model = switchModel(c.format, 201, c.written);
        table.push_back(
            {c.name, {c.which}, withFrame(model, {{.module = 200, .x = 1, .y = 1}}), [](ASprite& s) {
                 ASSERT_NE(s.m_fmoduleModulesShort, nullptr);
                 EXPECT_EQ(s.getFModuleModule(0, 0), 200) << "unsigned";
             }});
    }
    // Module 0x205, its bits 8 and 9 in bits 6 and 7 of the flags over the
    // data's module byte 5, mirrored in x; module 0x105 unmirrored.
    {
        // 518 modules make 0x205 (517) the last. 0x205 and 0x105 share data byte 5 and differ only
        // in bits 8 and 9 (2 against 1), so each record's index can come out right only from its
        // flag bits.
        SpriteModel model = switchModel(0, 518, {.fmoduleIndex10Bit = true});
        table.push_back({"10-bit frame-module module indexes",
                         {&OrvelLibConfig::USE_FMODULE_INDEX_EXT},
                         withFrame(model, {{.module = 0x205, .flags = 1}, {.module = 0x105}}),
                         [](ASprite& s) {
                             EXPECT_EQ(s.getFModuleModule(0, 0), 0x205);
                             // Masking with 7 drops the index bits kept in bits 6 and 7 and leaves
                             // the mirror in x, 1.
                             EXPECT_EQ(s.getFModuleFlags(0, 0) & 7, 1);
                             EXPECT_EQ(s.getFModuleModule(0, 1), 0x105);
                         }});
    }
    // Frame 259 of 260, its index 16-bit in the data.
    {
        // 260 frames make 259 the last frame, above 255. There is one module, and every frame
        // reuses the single record zero.
        SpriteModel model = switchModel(0x200000, 1, {.aframeIndexShortsByFlag = true});
        withFramesOfRecordZero(model, 260);
        table.push_back({"16-bit animation-frame frame indexes",
                         {&OrvelLibConfig::USE_AFRAME_INDEX_SHORTS_BY_FLAG},
                         withAnimation(model, {{.frame = 259, .time = 9, .x = -2, .y = 3, .flags = 1}}),
                         [](ASprite& s) {
                             // The byte frame table stays null when the frame indexes went into
                             // the 16-bit table.
                             EXPECT_EQ(s.m_aframeFrames, nullptr);
                             EXPECT_EQ(s.getAFrameFrame(0, 0), 259);
                             EXPECT_EQ(s.getAFrameTime(0, 0), 9);
                             // getAFrameOffsetX takes one index over all animation frames; 0 is
                             // the only one here.
                             EXPECT_EQ(s.getAFrameOffsetX(0), -2);
                             EXPECT_EQ(s.getAFrameFlags(0, 0), 1);
                         }});
    }
    // Frame 259, its bit 8 in bit 6 of the flags over the data's frame byte 3.
    {
        // 259 is 0x103: bit 8 set and low byte 3. Only the flag bit carries it past 255, and
        // masking the flags with 7 leaves the plain flag value 2.
        SpriteModel model = switchModel(0, 1, {.aframeIndex10Bit = true});
        withFramesOfRecordZero(model, 260);
        table.push_back({"10-bit animation-frame frame indexes",
                         {&OrvelLibConfig::USE_AFRAME_INDEX_EXT},
                         withAnimation(model, {{.frame = 259, .time = 9, .flags = 2}}),
                         [](ASprite& s) {
                             EXPECT_EQ(s.getAFrameFrame(0, 0), 259);
                             EXPECT_EQ(s.getAFrameFlags(0, 0) & 7, 2);
                         }});
    }
    // 300 frame-modules in one frame, and a frame of none after them.
    {
        // 300 records cannot be counted in a byte, so the 0x800 format bit with the by-flag switch
        // makes the counts 16-bit. The second frame has no records; its start of 299 is still a
        // valid index.
        SpriteModel model = switchModel(0x800, 1, {.frameCountShortsByFlag = true});
        std::vector<SpriteFModule> records;
        for (std::int32_t i = 0; i < 300; ++i)
            records.push_back({.module = 0, .x = static_cast<std::int16_t>(i % 100)});
        withFrame(model, records);
        model.frames.push_back({.fmoduleCount = 0, .firstFModule = 299});
        table.push_back({"16-bit frame-module counts",
                         {&OrvelLibConfig::USE_FRAME_COUNT_SHORTS_BY_FLAG},
                         model,
                         [](ASprite& s) {
                             EXPECT_EQ(s.m_frameModuleCounts, nullptr);
                             EXPECT_EQ(s.getFrameCount(), 2);
                             EXPECT_EQ(s.getFModuleCount(0), 300);
                             EXPECT_EQ(s.getFModuleX(0, 250), 50);
                             EXPECT_EQ(s.getFModuleCount(1), 0);
                         }});
    }
    // 300 animation frames in one animation (as many as a byte count of
    // 200 reaches without the 16-bit form), and one of 2 after them.
    auto longAnimation = [](std::uint32_t format, datakit::SpriteSwitches written, bool wide) {
        SpriteModel model = switchModel(format, 1, written);
        withFramesOfRecordZero(model, 1);
        for (std::int32_t i = 0; i < 300; ++i)
            model.aframes.push_back({.frame = 0, .time = static_cast<std::uint8_t>(i % 200)});
        model.anims = {{.aframeCount = static_cast<std::uint16_t>(wide ? 300 : 200), .firstAFrame = 0},
                       {.aframeCount = 2, .firstAFrame = 298}};
        return model;
    };
    // Record 150 of animation 0 has time 150. Animation 1's record 1 is record 299 overall, whose
    // time is 299 % 200 = 99, so both starts must be read right.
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
    // Three readings of the same counts: the plain switch with no format bit, the by-flag switch
    // with the 0x80000 bit, and the by-flag switch without it, where the counts stay bytes and
    // animation 0 holds 200.
    table.push_back({"16-bit animation frame counts",
                     {&OrvelLibConfig::USE_ANIM_COUNT_SHORTS},
                     longAnimation(0, {.animCountShorts = true}, true),
                     checkLongAnimation(300)});
    table.push_back({"animation frame counts 16-bit by the format bit",
                     {&OrvelLibConfig::USE_ANIM_COUNT_SHORTS_BY_FLAG},
                     longAnimation(0x80000, {.animCountShortsByFlag = true}, true),
                     checkLongAnimation(300)});
    table.push_back({"animation frame counts bytes without the format bit",
                     {&OrvelLibConfig::USE_ANIM_COUNT_SHORTS_BY_FLAG},
                     longAnimation(0, {.animCountShortsByFlag = true}, false),
                     checkLongAnimation(200)});
    // Three frames of 2, 0 and 1 records and two animations of 1 and 2,
    // with no first records in the data.
    {
        // With the counting switches the data holds no first records, so the reader sums the
        // counts. Frames of 2, 0 and 1 records start at 0, 2 and 2, and animations of 1 and 2
        // frames start at 0 and 1.
        SpriteModel model = switchModel(0, 3, {.countFirstFModule = true, .countFirstAFrame = true});
        withFrame(model, {{.module = 0, .x = 1}, {.module = 1, .x = 2}});
        withFrame(model, {});
        withFrame(model, {{.module = 2, .x = 3}});
        withAnimation(model, {{.frame = 0, .time = 5}});
        table.push_back({"first records counted",
                         {&OrvelLibConfig::COMPUTE_FIRST_FMODULE, &OrvelLibConfig::COMPUTE_FIRST_AFRAME},
                         withAnimation(model, {{.frame = 1, .time = 6}, {.frame = 2, .time = 7}}),
                         [](ASprite& s) {
                             // Frame 2's record 0 is record 2 overall (module 2, x 3). Only the
                             // summed start reaches it.
                             EXPECT_EQ(s.getFModuleModule(0, 1), 1);
                             EXPECT_EQ(s.getFModuleCount(1), 0);
                             EXPECT_EQ(s.getFModuleModule(2, 0), 2);
                             EXPECT_EQ(s.getFModuleX(2, 0), 3);
                             EXPECT_EQ(s.getAFrameTime(0, 0), 5);
                             EXPECT_EQ(s.getAFrameFrame(1, 0), 1);
                             EXPECT_EQ(s.getAFrameTime(1, 1), 7);
                         }});
    }
    // Each frame-module's palette byte follows its flags; without the format
    // bit the data holds none and the current palette answers.
    {
        // 0x4000 is the palette bit paired with this switch. Record 1's flags of 1 and x of 2 are
        // both checked, so an extra palette byte that shifted the other fields would show.
        SpriteModel model = switchModel(0x4000, 1, {.fmodulePalettes = true});
        table.push_back({"frame-module palettes",
                         {&OrvelLibConfig::USE_FMODULE_PALETTE},
                         withFrame(model, {{.module = 0, .x = 1, .palette = 3},
                                           {.module = 0, .x = 2, .flags = 1, .palette = 9}}),
                         [](ASprite& s) {
                             EXPECT_EQ(s.getFModulePalette(0, 0), 3);
                             EXPECT_EQ(s.getFModulePalette(0, 1), 9);
                             EXPECT_EQ(s.getFModuleFlags(0, 1), 1);
                             EXPECT_EQ(s.getFModuleX(0, 1), 2);
                         }});
        // Without the bit, the model's palette 3 is not written and getFModulePalette falls back
        // to getCurrentPalette.
        SpriteModel plain = switchModel(0, 1, {.fmodulePalettes = true});
        table.push_back({"the current palette without the format bit",
                         {&OrvelLibConfig::USE_FMODULE_PALETTE},
                         withFrame(plain, {{.module = 0, .x = 1, .palette = 3}}),
                         [](ASprite& s) {
                             EXPECT_EQ(s.m_fmodulePalettes, nullptr);
                             EXPECT_EQ(s.getFModulePalette(0, 0), s.getCurrentPalette());
                         }});
    }
    // Four values per frame after the frames (after their boxes' total).
    {
        // Both frames share record 0. The first has one box and the second none, and the collision
        // rectangles hold four byte values per frame in frame order.
        SpriteModel model = switchModel(0x2000 | 0x8000, 1, {.collisionRects = true});
        model.fmodules = {{}};
        model.boxes = {{1, 2, 3, 4}};
        model.frames = {{.fmoduleCount = 1, .firstFModule = 0, .boxCount = 1},
                        {.fmoduleCount = 1, .firstFModule = 0, .boxCount = 0}};
        model.collisions = {{-1, -2, 10, 20}, {5, 6, 7, 8}};
        table.push_back({"collision rectangles of bytes",
                         {&OrvelLibConfig::USE_FRAME_COLLISION_RECTS},
                         model,
                         [](ASprite& s) {
                             ASSERT_NE(s.m_frameCollisionBytes, nullptr);
                             const auto v = rt::ByteArray::span(s.m_frameCollisionBytes);
                             EXPECT_EQ(std::vector<std::int32_t>(v.begin(), v.end()),
                                       (std::vector<std::int32_t>{-1, -2, 10, 20, 5, 6, 7, 8}));
                             // Entry 2 of the first-box table, past both frames, is 1, which is
                             // the total of the box counts 1 + 0.
                             EXPECT_EQ(rt::ShortArray::get(s.m_frameFirstBox, 2), 1);
                         }});
    }
    {
        // -300 and 600 do not fit a byte, so this rectangle needs the 16-bit form that the 0x400
        // bit gives here.
        SpriteModel model = switchModel(0x2000 | 0x400, 1, {.collisionRects = true});
        withFramesOfRecordZero(model, 1);
        model.collisions = {{-300, 2, 600, 4}};
        table.push_back({"collision rectangles of 16-bit values",
                         {&OrvelLibConfig::USE_FRAME_COLLISION_RECTS},
                         model,
                         [](ASprite& s) {
                             ASSERT_NE(s.m_frameCollisionShorts, nullptr);
                             const auto v = rt::ShortArray::span(s.m_frameCollisionShorts);
                             EXPECT_EQ(std::vector<std::int32_t>(v.begin(), v.end()),
                                       (std::vector<std::int32_t>{-300, 2, 600, 4}));
                         }});
    }
    // Two frame-modules and two animation frames of one frame and one
    // animation, as whole records in rows and as columns; the format's
    // 16-bit offsets and palettes do not reach the fixed records.
    auto checkPacked = [](ASprite& s) {
        // The byte frame-module table and the animation time table stay null when the records are
        // packed.
        EXPECT_EQ(s.m_fmoduleModules, nullptr);
        EXPECT_EQ(s.m_aframeTimes, nullptr);
        EXPECT_EQ(s.getFModuleModule(0, 0), 1);
        EXPECT_EQ(s.getFModuleX(0, 0), -2);
        EXPECT_EQ(s.getFModuleY(0, 0), 3);
        // The flags come back whole as 0x41, bit 6 included.
        EXPECT_EQ(s.getFModuleFlags(0, 0), 0x41);
        EXPECT_EQ(s.getFModuleModule(0, 1), 0);
        // The offset getters index over all records, so getFModuleOffsetX(1) is the second
        // record's x of 5 and getAFrameOffsetY(1) is the second animation frame's y of -3.
        EXPECT_EQ(s.getFModuleOffsetX(1), 5);
        EXPECT_EQ(s.getFModuleOffsetY(1), -6);
        EXPECT_EQ(s.getAFrameTime(0, 0), 7);
        EXPECT_EQ(s.getAFrameOffsetX(0), -1);
        EXPECT_EQ(s.getAFrameOffsetY(0), 4);
        EXPECT_EQ(s.getAFrameFlags(0, 0), 1);
        EXPECT_EQ(s.getAFrameTime(0, 1), 8);
        EXPECT_EQ(s.getAFrameOffsetY(1), -3);
    };
    // The row form is written with format bits 0x400, 0x40000 and 0x4000, and the column form with
    // none. Both share checkPacked, so the fixed records must read the same whatever those bits
    // say. The column switch is added only for columns.
    for (const bool columns : {false, true}) {
        SpriteModel model = switchModel(columns ? 0 : 0x400 | 0x40000 | 0x4000, 2,
                                        {.fmodulePalettes = true, .packedRecords = true});
        model.columns = columns;
        withFrame(model, {{.module = 1, .x = -2, .y = 3, .flags = 0x41, .palette = 1},
                          {.module = 0, .x = 5, .y = -6, .flags = 2}});
        withAnimation(model, {{.frame = 0, .time = 7, .x = -1, .y = 4, .flags = 1},
                              {.frame = 0, .time = 8, .x = 2, .y = -3}});
        std::vector<Switch> switches = {&OrvelLibConfig::USE_PACKED_RECORDS};
        if (columns)
            switches.push_back(&OrvelLibConfig::USE_MODULE_COLUMNS);
        table.push_back(
            {columns ? "packed records from columns" : "packed records", switches, model, checkPacked});
    }
    return table;
}

using SpriteLayoutSwitches = sprite_testing::SpriteTest;

// Each row starts from a fresh sprite. Its switches live in the inner block, so they are restored
// before the loop checks that each one is back at 0.
TEST_F(SpriteLayoutSwitches, EachSwitchReadsItsLayoutAndPutsTheTablesWhereTheQueriesFindThem) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        ASprite* sprite = ASprite::initDefaults();
        {
            // unique_ptr because SwitchFor has a user destructor and no move constructor. A plain
            // vector of SwitchFor would copy its elements as it grew, and destroying the old
            // copies would put switches back in the middle of the row.
            std::vector<std::unique_ptr<SwitchFor>> on;
            for (Switch which : row.switches)
                on.push_back(std::make_unique<SwitchFor>(which));
            const datakit::Bytes bytes = datakit::writeSprite(row.model);
            // A true return, an empty structure problem and an end equal to the byte count
            // together show that the layout read by the switch matched what datakit wrote.
            ASSERT_TRUE(sprite->loadDefault(sprite_testing::byteArray(bytes), 0));
            EXPECT_EQ(sprite->structureProblem(), "");
            EXPECT_EQ(sprite->m_loadEnd, static_cast<std::int32_t>(bytes.size())) << "every byte read";
            row.check(*sprite);
            // Drops the sprite's module and frame tables before the next row.
            sprite->freeModuleData();
        }
        for (Switch which : row.switches)
            EXPECT_EQ(game::config().*which, 0) << "the switch is put back";
    }
    // Checked once after all rows: a null or out-of-range access in any row fails the test.
    EXPECT_FALSE(log.contains("NullPointer"));
    EXPECT_FALSE(log.contains("OutOfBounds"));
}

// Two 1 x 1 image modules of colour 1, their extra bytes `extras`, and one
// frame of module 0 twice, side by side, the first in palette 0 and the
// second in palette 1 (red and blue colour 1).
datakit::Bytes extraBytesAndPalettesSprite(std::vector<std::uint8_t> extras = {1, 0}) {
    // 0x1000000 adds the pixel section, 0x4000 the frame-module palettes and 0x40 the module extra
    // bytes, each paired with the switch datakit writes for. Both modules use colour 1, which is
    // red in palette 0 and blue in palette 1.
    SpriteModel model =
        switchModel(0x1000000 | 0x4000 | 0x40, 2, {.fmodulePalettes = true, .moduleExtraBytes = true});
    model.moduleExtraBytes = std::move(extras);
    withFrame(model, {{.module = 0, .palette = 0}, {.module = 0, .x = 1, .palette = 1}});
    datakit::SpritePixels pixels;
    pixels.colourCount = 2;
    pixels.palettes = {{0xFF000000u, 0xFFFF0000u}, {0xFF000000u, 0xFF0000FFu}};
    pixels.indexes = {{1}, {1}};
    model.pixels = std::move(pixels);
    return datakit::writeSprite(model);
}

TEST_F(SpriteLayoutSwitches, AModuleWhoseExtraByteIsZeroGetsNoCachedImage) {
    SwitchFor extra(&OrvelLibConfig::USE_MODULE_EXTRA_BYTE);
    SwitchFor palettes(&OrvelLibConfig::USE_FMODULE_PALETTE);
    // The default extras {1, 0} give module 0 the byte 1 and module 1 the byte 0.
    ASprite* sprite = sprite_testing::loadSprite(extraBytesAndPalettesSprite());
    ASSERT_EQ(sprite->structureProblem(), "");
    // Caching runs once per palette, and in each palette only module 0 gets an image.
    for (std::int32_t palette = 0; palette < 2; ++palette) {
        game::buildCacheImages(sprite, palette, 0, -1, -1);
        EXPECT_NE(sprite->getModuleImage(0, palette), nullptr) << palette;
        EXPECT_EQ(sprite->getModuleImage(1, palette), nullptr) << palette;
    }
}

TEST_F(SpriteLayoutSwitches, CollectedTransformsMarkTheModulesTheFramesDraw) {
    SwitchFor extra(&OrvelLibConfig::USE_MODULE_EXTRA_BYTE);
    SwitchFor palettes(&OrvelLibConfig::USE_FMODULE_PALETTE);
    struct Case {
        const char* name;
        bool collect; // the collection's own switch
        bool allFrames;
        std::int32_t initial;
        std::vector<std::int32_t> marks; // the extra bytes after
        bool module1Cached;
    };
    // The initial value fills every module's byte, and each module a painted frame draws also gets
    // the low bit, so 0x40 gives {0x41, 0x40}. With 0 only the frame's mark shows, giving {1, 0};
    // with no frames the bytes stay at 0x40. Module 1 is cached when its byte ends non-zero.
    // Switched off, the loaded {0, 0} stay.
    for (const Case& c : {Case{"as loaded, frames painted", true, true, 0, {1, 0}, false},
                          Case{"an initial value, frames painted", true, true, 0x40, {0x41, 0x40}, true},
                          Case{"an initial value, no frames", true, false, 0x40, {0x40, 0x40}, true},
                          Case{"switched off: nothing filled or marked", false, true, 0x40, {0, 0}, false}}) {
        SCOPED_TRACE(c.name);
        // The collection switch is on only in the cases that ask for it, and its restore is tied
        // to the iteration.
        std::optional<SwitchFor> collect;
        if (c.collect)
            collect.emplace(&OrvelLibConfig::COLLECT_MODULE_TRANSFORMS);
        // Module 0 starts unmarked, so that the frame's mark shows.
        ASprite* sprite = sprite_testing::loadSprite(extraBytesAndPalettesSprite({0, 0}));
        game::collectModuleTransforms(sprite, c.allFrames, c.initial);
        // Every case, the switched-off one included, leaves the paint mode at drawing.
        EXPECT_EQ(game::spriteStatics().s_paintMode, game::kPaintModeDraw);
        std::vector<std::int32_t> marks;
        for (std::int8_t v : rt::ByteArray::span(sprite->m_moduleExtraBytes))
            marks.push_back(v);
        EXPECT_EQ(marks, c.marks);
        game::buildCacheImages(sprite, 0, 0, -1, -1);
        EXPECT_EQ(sprite->getModuleImage(1, 0) != nullptr, c.module1Cached);
    }
    EXPECT_FALSE(log.contains("NullPointer"));
}

TEST_F(SpriteLayoutSwitches, EachFrameModulePaintsInItsOwnPalette) {
    SwitchFor extra(&OrvelLibConfig::USE_MODULE_EXTRA_BYTE);
    SwitchFor palettes(&OrvelLibConfig::USE_FMODULE_PALETTE);
    ASprite* sprite = sprite_testing::loadSprite(extraBytesAndPalettesSprite());
    for (std::int32_t palette = 0; palette < 2; ++palette)
        game::buildCacheImages(sprite, palette, 0, -1, -1);
    // The green background makes an unpainted pixel differ from both expected colours.
    sprite_testing::Canvas canvas(2, 1, 0x00FF00);
    // Frame 0 at the origin puts record 0 at x 0 in palette 0 (red) and record 1 at x 1 in palette
    // 1 (blue), with images for both palettes built above.
    game::paintFrame(sprite, canvas.graphics, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(canvas.pixels(),
              (std::vector<std::uint16_t>{sprite_testing::on565(0xFF0000), sprite_testing::on565(0x0000FF)}));
    // paintFrame sets the current palette for each record and leaves the last one in place.
    EXPECT_EQ(sprite->getCurrentPalette(), 1) << "the last frame-module's palette stays current";
}

TEST_F(SpriteLayoutSwitches, TheDebugSwitchLogsALoadThatFindsNoModule) {
    // The constant string's text is installed so that the log line can be matched; the module
    // count follows it.
    testing_support::installConstantStrings({{rt::constants::kSpriteWithoutModules, "no modules: "}});
    struct Case {
        std::int32_t modules;
        bool debug;
        const char* line; // null: none
    };
    // Only a count of zero or below with debug on logs. One module, or debug off, logs nothing.
    for (const Case& c : {Case{0, true, "no modules: 0"}, Case{-2, true, "no modules: -2"},
                          Case{1, true, nullptr}, Case{0, false, nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.modules << " modules, debug " << c.debug);
        log.clear();
        // One module for the case of 1; the cases of 0 and -2 both write zero modules, and -2 is
        // then patched in.
        datakit::Bytes bytes = datakit::writeSprite(switchModel(0x1000000, c.modules == 1 ? 1 : 0));
        // A negative count no writer gives: the written count of 0 made so.
        if (c.modules < 0) {
            // The count's low byte goes to 6 and the next to 7, so -2 is stored as 0xFE, 0xFF.
            bytes[6] = static_cast<std::uint8_t>(c.modules);
            bytes[7] = static_cast<std::uint8_t>(c.modules >> 8);
        }
        {
            // Null when debug is off. The block ends before the checks, so DEBUG_MESSAGES has to
            // be back at 0 by then.
            std::unique_ptr<SwitchFor> on =
                c.debug ? std::make_unique<SwitchFor>(&OrvelLibConfig::DEBUG_MESSAGES) : nullptr;
            sprite_testing::loadSprite(bytes);
        }
        // The check runs both ways: no such line at all when none is expected.
        EXPECT_EQ(log.contains("no modules: "), c.line != nullptr);
        if (c.line) {
            EXPECT_TRUE(log.contains(c.line));
        }
        EXPECT_EQ(game::config().DEBUG_MESSAGES, 0);
    }
}

} // namespace

namespace {

using game::ASprite;
using game::OrvelLibConfig;
using FormSwitch = std::int8_t OrvelLibConfig::*;

// A form of the data that layout switches allow: the switches the reader
// needs, the format bits, the switches datakit writes for, and the size of
// the sprite that shows the form (module and frame counts, the frame-modules
// of frame 0, the animation frames of animation 0, the palettes).
struct FormRow {
    // The fields are filled by position in the table below, so a row that sets a later field must
    // also set the earlier ones. For example, {12, 3, 300} keeps 12 modules and 3 frames and gives
    // frame 0 300 records.
    const char* name;
    std::vector<FormSwitch> switches;
    std::uint32_t format;
    datakit::SpriteSwitches written;
    std::int32_t modules = 12;
    std::int32_t frames = 4;
    std::int32_t firstFrameRecords = 3;
    std::int32_t firstAnimFrames = 3;
    std::int32_t palettes = 1;
};

// Image modules of sizes and colours that differ from their neighbours',
// frames whose first record names the last module, animations whose first
// record shows the last frame; the records lie in frame and animation order.
datakit::SpriteModel formModel(const FormRow& row) {
    datakit::SpriteModel model;
    // The pixel section bit is added to every form, so each one has pixels to paint.
    model.format = game::sprite_format::kPixelSection | row.format;
    model.switches = row.written;
    datakit::SpritePixels pixels;
    pixels.colourCount = 8;
    pixels.encoding = 0x56F2;
    for (std::uint32_t p = 0; p < static_cast<std::uint32_t>(row.palettes); ++p) {
        std::vector<std::uint32_t> palette = {0x00FF00FFu};
        for (std::uint32_t c = 1; c < 8; ++c)
            palette.push_back(0xFF000000u | (c * 0x24u << 16) | ((p * 0x50u + c * 0x11u) & 0xFF) << 8 |
                              (0xF0u - c * 0x1Du - p * 0x30u));
        pixels.palettes.push_back(std::move(palette));
    }
    model.pixels = std::move(pixels);
    const std::int32_t n = row.modules;
    // Module m is 1 + m % 3 wide, 1 + m / 3 % 3 high and of colour 1 + m % 7. Module 4, for
    // instance, is 2 x 2 in colour 5, which differs from its neighbours.
    for (std::int32_t m = 0; m < n; ++m)
        sprite_testing::addFlatModule(model, static_cast<std::uint16_t>(1 + m % 3),
                                      static_cast<std::uint16_t>(1 + (m / 3) % 3),
                                      static_cast<std::uint8_t>(1 + m % 7));
    // With 16-bit offsets the rectangles reach past a byte, using far = 300.
    const bool collisionShorts = (row.format & game::sprite_format::kOffsetShorts) != 0;
    for (std::int32_t f = 0; f < row.frames; ++f) {
        // Frame 0 takes the row's record count, and the others take 1 + f % 3: 2, 3 and 1 for
        // frames 1 to 3.
        const std::int32_t records = f == 0 ? row.firstFrameRecords : 1 + f % 3;
        model.frames.push_back({.fmoduleCount = static_cast<std::uint16_t>(records),
                                .firstFModule = static_cast<std::int16_t>(model.fmodules.size())});
        for (std::int32_t b = 0; b < records; ++b)
            model.fmodules.push_back({.module = static_cast<std::uint16_t>((f * 31 + b * 17 + n - 1) % n),
                                      .x = static_cast<std::int16_t>((b * 5 + f) % 20),
                                      .y = static_cast<std::int16_t>((b * 3 + f * 2) % 12),
                                      .flags = static_cast<std::uint8_t>((b + f) % 8),
                                      .palette = static_cast<std::uint8_t>((b + f) % row.palettes)});
        // Frame 1 with 16-bit offsets gets the rectangle {-301, 1, 302, 2}; without them it gets
        // {-1, 1, 2, 2}.
        const std::int16_t far = collisionShorts ? 300 : 0;
        model.collisions.push_back({static_cast<std::int16_t>(-far - f), static_cast<std::int16_t>(2 - f),
                                    static_cast<std::uint16_t>(far + 2 * f),
                                    static_cast<std::uint16_t>(f + 1)});
    }
    for (std::int32_t a = 0; a < 2; ++a) {
        // Animation 0 takes the row's count and animation 1 takes two records.
        const std::int32_t records = a == 0 ? row.firstAnimFrames : 2;
        model.anims.push_back({.aframeCount = static_cast<std::uint16_t>(records),
                               .firstAFrame = static_cast<std::int16_t>(model.aframes.size())});
        // For a = 0 and k = 0 the frame is frames - 1, so 259 of 260 in the wide-index forms. The
        // offsets run from -4 to 4 in x and from -2 to 2 in y.
        for (std::int32_t k = 0; k < records; ++k)
            model.aframes.push_back(
                {.frame = static_cast<std::uint16_t>((a * 5 + k * 11 + row.frames - 1) % row.frames),
                 .time = static_cast<std::uint8_t>((k * 7 + a) % 256),
                 .x = static_cast<std::int16_t>(k % 9 - 4),
                 .y = static_cast<std::int16_t>(k % 5 - 2)});
    }
    return model;
}

constexpr std::int32_t kFormCanvasWidth = 40;
constexpr std::int32_t kFormCanvasHeight = 32;
constexpr std::int32_t kFormOrigin = 8;

// `canvas` cleared to its background; one canvas serves every paint of a
// row, so that the many paints make no garbage.
sprite_testing::Canvas& formCleared(sprite_testing::Canvas& canvas) {
    // Both the painted and the expected canvas clear to the same colour, so their pixel vectors
    // compare only what was drawn.
    canvas.graphics->setColor(0x000080);
    canvas.graphics->fillRect(0, 0, kFormCanvasWidth, kFormCanvasHeight);
    return canvas;
}

// Frame `frame` of the model as its frame-modules paint one by one on
// `canvas`, each in its palette with the palettes switch, with the frame's
// origin at (x, y).
std::vector<std::uint16_t> formFramePaintedByRecords(ASprite* sprite, const datakit::SpriteModel& model,
                                                     sprite_testing::Canvas& canvas, std::int32_t frame,
                                                     std::int32_t x, std::int32_t y) {
    formCleared(canvas);
    const datakit::SpriteFrame& f = model.frames[static_cast<std::size_t>(frame)];
    for (std::int32_t b = 0; b < f.fmoduleCount; ++b) {
        const datakit::SpriteFModule& r = model.fmodules[static_cast<std::size_t>(f.firstFModule + b)];
        // Without the palettes switch, palette 0 is used, matching the setCurrentPalette(0) made
        // before each paint in the test.
        sprite->setCurrentPalette(model.switches.fmodulePalettes ? r.palette : 0);
        // Only the mirror and turn bits are passed, so index bits kept in bits 6 and 7 do not
        // reach the paint.
        game::paintModule(sprite, canvas.graphics, r.module, x + r.x, y + r.y, r.flags & 7);
    }
    return canvas.pixels();
}

TEST_F(SpriteLayoutSwitches, EachFormWrittenByDatakitReadsBackAndPaintsInRowsAndInColumns) {
    using namespace game::sprite_format;
    // Each row gives the switches to turn on, the format bits, the switches datakit writes for,
    // then sizes by position. The wide rows push an index or count past a byte, and the byte rows
    // stay at 200.
    const FormRow forms[] = {
        {"16-bit module and frame indexes",
         {&OrvelLibConfig::USE_FMODULE_INDEX_SHORTS_BY_FLAG,
          &OrvelLibConfig::USE_AFRAME_INDEX_SHORTS_BY_FLAG},
         kFModuleIndexShorts | kAFrameIndexShorts,
         {.fmoduleIndexShortsByFlag = true, .aframeIndexShortsByFlag = true},
         301,
         260},
        {"index tables of shorts from bytes without the format bits",
         {&OrvelLibConfig::USE_FMODULE_INDEX_SHORTS_BY_FLAG,
          &OrvelLibConfig::USE_AFRAME_INDEX_SHORTS_BY_FLAG},
         0,
         {.fmoduleIndexShortsByFlag = true, .aframeIndexShortsByFlag = true},
         200,
         200},
        {"index tables of shorts from bytes with the format bits but not their switches",
         {&OrvelLibConfig::USE_FMODULE_INDEX_SHORTS, &OrvelLibConfig::USE_AFRAME_INDEX_SHORTS},
         kFModuleIndexShorts | kAFrameIndexShorts,
         {},
         200,
         200},
        {"10-bit module and frame indexes",
         {&OrvelLibConfig::USE_FMODULE_INDEX_EXT, &OrvelLibConfig::USE_AFRAME_INDEX_EXT},
         0,
         {.fmoduleIndex10Bit = true, .aframeIndex10Bit = true},
         518,
         260},
        {"16-bit frame-module counts by the format bit",
         {&OrvelLibConfig::USE_FRAME_COUNT_SHORTS_BY_FLAG},
         kFrameCountShorts,
         {.frameCountShortsByFlag = true},
         12,
         3,
         300},
        {"frame-module counts of bytes without the format bit",
         {&OrvelLibConfig::USE_FRAME_COUNT_SHORTS_BY_FLAG},
         0,
         {.frameCountShortsByFlag = true},
         12,
         3,
         200},
        {"16-bit frame-module counts always",
         {&OrvelLibConfig::USE_FRAME_COUNT_SHORTS},
         0,
         {.frameCountShorts = true},
         12,
         3,
         300},
        {"16-bit animation frame counts always",
         {&OrvelLibConfig::USE_ANIM_COUNT_SHORTS},
         0,
         {.animCountShorts = true},
         12,
         4,
         3,
         300},
        {"16-bit animation frame counts by the format bit",
         {&OrvelLibConfig::USE_ANIM_COUNT_SHORTS_BY_FLAG},
         kAnimCountShorts,
         {.animCountShortsByFlag = true},
         12,
         4,
         3,
         300},
        {"animation frame counts of bytes without the format bit",
         {&OrvelLibConfig::USE_ANIM_COUNT_SHORTS_BY_FLAG},
         0,
         {.animCountShortsByFlag = true},
         12,
         4,
         3,
         200},
        {"first records counted",
         {&OrvelLibConfig::COMPUTE_FIRST_FMODULE, &OrvelLibConfig::COMPUTE_FIRST_AFRAME},
         0,
         {.countFirstFModule = true, .countFirstAFrame = true},
         12,
         6,
         3,
         4},
        {"frame-module palettes",
         {&OrvelLibConfig::USE_FMODULE_PALETTE},
         kFModulePalettes,
         {.fmodulePalettes = true},
         12,
         5,
         4,
         3,
         3},
        {"collision rectangles of bytes, after the box counts",
         {&OrvelLibConfig::USE_FRAME_COLLISION_RECTS},
         kCollisionRects | kFrameBoxes,
         {.collisionRects = true}},
        {"collision rectangles of 16-bit values",
         {&OrvelLibConfig::USE_FRAME_COLLISION_RECTS},
         kCollisionRects | kOffsetShorts,
         {.collisionRects = true}},
    };
    // Every form is run twice, in rows and in columns, with the model rebuilt each time.
    for (const FormRow& form : forms) {
        for (const bool columns : {false, true}) {
            SCOPED_TRACE(testing::Message() << form.name << (columns ? ", columns" : ", rows"));
            datakit::SpriteModel model = formModel(form);
            model.columns = columns;
            const datakit::Bytes bytes = datakit::writeSprite(model);
            // The switches stay on through the load, the queries and every paint, and are restored
            // when the iteration ends.
            std::vector<std::unique_ptr<SwitchFor>> on;
            for (FormSwitch which : form.switches)
                on.push_back(std::make_unique<SwitchFor>(which));
            if (columns)
                on.push_back(std::make_unique<SwitchFor>(&OrvelLibConfig::USE_MODULE_COLUMNS));
            sprite_testing::Canvas painted(kFormCanvasWidth, kFormCanvasHeight);
            sprite_testing::Canvas expected(kFormCanvasWidth, kFormCanvasHeight);
            ASprite* sprite = ASprite::initDefaults();
            ASSERT_TRUE(sprite->loadDefault(sprite_testing::byteArray(bytes), 0));
            ASSERT_EQ(sprite->structureProblem(), "");
            // These are fatal because a short read or a wrong count would make every later query
            // meaningless.
            ASSERT_EQ(sprite->m_loadEnd, static_cast<std::int32_t>(bytes.size())) << "every byte read";
            ASSERT_EQ(sprite->getFrameCount(), form.frames);
            ASSERT_EQ(sprite->getAnimCount(), 2);

            for (std::int32_t f = 0; f < form.frames; ++f) {
                const datakit::SpriteFrame& frame = model.frames[static_cast<std::size_t>(f)];
                ASSERT_EQ(sprite->getFModuleCount(f), frame.fmoduleCount) << "frame " << f;
                for (std::int32_t b = 0; b < frame.fmoduleCount; ++b) {
                    const auto& r = model.fmodules[static_cast<std::size_t>(frame.firstFModule + b)];
                    EXPECT_EQ(sprite->getFModuleModule(f, b), r.module) << "frame " << f << " record " << b;
                    // Masking with 0x3F drops bits 6 and 7, which the 10-bit forms fill with index
                    // bits; the model's flags stay below 8.
                    EXPECT_EQ(sprite->getFModuleFlags(f, b) & 0x3F, r.flags);
                    if (form.written.fmodulePalettes) {
                        EXPECT_EQ(sprite->getFModulePalette(f, b), r.palette);
                    }
                }
                // The palette is reset because the previous paint left its last record's palette
                // current.
                sprite->setCurrentPalette(0);
                game::paintFrame(sprite, formCleared(painted).graphics, f, kFormOrigin, kFormOrigin, 0, 0, 0);
                EXPECT_EQ(painted.pixels(),
                          formFramePaintedByRecords(sprite, model, expected, f, kFormOrigin, kFormOrigin))
                    << "frame " << f;
            }
            for (std::int32_t a = 0; a < 2; ++a) {
                const datakit::SpriteAnim& anim = model.anims[static_cast<std::size_t>(a)];
                ASSERT_EQ(sprite->getAFrameCount(a), anim.aframeCount) << "animation " << a;
                for (std::int32_t k = 0; k < anim.aframeCount; ++k) {
                    const auto& r = model.aframes[static_cast<std::size_t>(anim.firstAFrame + k)];
                    EXPECT_EQ(sprite->getAFrameFrame(a, k), r.frame) << "animation " << a << " frame " << k;
                    EXPECT_EQ(sprite->getAFrameTime(a, k), r.time);
                    sprite->setCurrentPalette(0);
                    // An animation frame must paint like its frame drawn record by record with the
                    // origin moved by the animation frame's x and y.
                    game::paintAFrame(sprite, formCleared(painted).graphics, a, k, kFormOrigin, kFormOrigin,
                                      0, 0, 0);
                    EXPECT_EQ(painted.pixels(),
                              formFramePaintedByRecords(sprite, model, expected, r.frame, kFormOrigin + r.x,
                                                        kFormOrigin + r.y))
                        << "animation " << a << " frame " << k;
                }
            }
            // Rectangles are checked only when they were written. tableValues reads whichever
            // table the load made, and the expected values are the model's rectangles flattened,
            // four per frame.
            if (form.written.collisionRects) {
                const std::vector<std::int32_t> table = sprite_testing::tableValues(
                    sprite->m_frameCollisionShorts, sprite->m_frameCollisionBytes);
                std::vector<std::int32_t> expected;
                for (const datakit::SpriteBox& box : model.collisions)
                    expected.insert(expected.end(), {box.x, box.y, box.width, box.height});
                EXPECT_EQ(table, expected);
            }
            sprite->freeModuleData();
        }
    }
    EXPECT_FALSE(log.contains("NullPointer"));
    EXPECT_FALSE(log.contains("OutOfBounds"));
}

// Without module types no record or column carries a type byte: every
// module is an image, in rows and in columns alike, and paints its pixels.
TEST_F(SpriteLayoutSwitches, WithoutModuleTypesEveryModuleIsAnImageReadWithoutATypeByte) {
    for (bool columns : {false, true}) {
        SCOPED_TRACE(columns ? "columns" : "rows");
        SpriteModel model = switchModel(0x1000000 | 0x10 | (columns ? 0x4 : 0), 0, {.noModuleTypes = true});
        model.columns = columns;
        // Module 0 is 200 x 3, with 600 pixels of index 0; module 1 is 4 x 2, with 8 pixels of
        // index 1.
        model.modules = {{.type = 0, .width = 200, .height = 3, .params = {}},
                         {.type = 0, .width = 4, .height = 2, .params = {}}};
        withFrame(model, {{.module = 1, .x = 1, .y = 2}});
        datakit::SpritePixels pixels;
        pixels.colourCount = 2;
        pixels.palettes = {{0xFF000000u, 0xFFFF0000u}};
        pixels.indexes = {std::vector<std::uint8_t>(600, 0), std::vector<std::uint8_t>(8, 1)};
        model.pixels = std::move(pixels);
        const datakit::Bytes bytes = datakit::writeSprite(model);
        // Types are turned off after writing and before loading. The column switch is reset right
        // after the load, but types stay off for the queries and the paint below.
        game::config().USE_MODULE_TYPES = 0;
        game::config().USE_MODULE_COLUMNS = columns ? 1 : 0;
        ASprite* sprite = sprite_testing::loadSprite(bytes);
        game::config().USE_MODULE_COLUMNS = 0;
        EXPECT_EQ(sprite->m_loadEnd, static_cast<std::int32_t>(bytes.size())) << "every byte read";
        EXPECT_EQ(sprite->structureProblem(), "");
        EXPECT_EQ(sprite->m_moduleTypes, nullptr);
        // Without a type table, every module answers type 0, an image.
        EXPECT_EQ(sprite->getModuleType(1), 0);
        EXPECT_EQ(sprite->getModuleWidth(0), 200);
        EXPECT_EQ(sprite->getModuleHeight(1), 2);
        EXPECT_EQ(sprite->getFModuleModule(0, 0), 1);
        sprite_testing::Canvas canvas(8, 8);
        game::paintFrame(sprite, canvas.graphics, 0, 0, 0, 0, 0, 0);
        // Module 1, 4 x 2 at (1, 2), ends at x 5 and y 4.
        EXPECT_EQ(canvas.bounds(), (std::vector<std::int32_t>{1, 2, 5, 4}));
        EXPECT_EQ(canvas.at(1, 2), sprite_testing::on565(0xFFFF0000u));
        game::config().USE_MODULE_TYPES = 1;
    }
    EXPECT_FALSE(log.contains("NullPointer"));
    // With types off the writer refuses a shape module and throws std::invalid_argument.
    SpriteModel shapes = switchModel(0, 0, {.noModuleTypes = true});
    shapes.modules = {{.type = 2, .colour = 1, .width = 1, .height = 1, .params = {}}};
    EXPECT_THROW(datakit::writeSprite(shapes), std::invalid_argument) << "a shape needs its type byte";
}

// Without section flags the format bits gate no pixels: a sprite whose
// format word lacks bit 0x1000000 still reads its pixel section, and its
// modules are drawn decoded and from their images. With the flags (this
// game) the same sprite has no pixels to draw.
TEST_F(SpriteLayoutSwitches, WithoutSectionFlagsASpriteHasPixelsWhateverItsFormatBits) {
    // Format 0x10 only, without 0x1000000, the pixel section bit.
    SpriteModel model = switchModel(0x10, 1, {.noSectionFlags = true});
    model.modules[0] = {.type = 0, .width = 2, .height = 1, .params = {}};
    withFrame(model, {{.module = 0, .x = 1, .y = 1}});
    datakit::SpritePixels pixels;
    pixels.colourCount = 2;
    pixels.palettes = {{0xFF000000u, 0xFF00FF00u}};
    pixels.indexes = {{1, 1}};
    model.pixels = std::move(pixels);
    const datakit::Bytes bytes = datakit::writeSprite(model);
    for (bool flags : {false, true}) {
        SCOPED_TRACE(flags ? "section flags" : "no section flags");
        // The switch is set for each pass and put back to 1 after the loop.
        game::config().USE_SECTION_FLAGS = flags ? 1 : 0;
        ASprite* sprite = sprite_testing::loadSprite(bytes);
        // With the flags the section is left unread.
        EXPECT_EQ(sprite->m_loadEnd == static_cast<std::int32_t>(bytes.size()), !flags);
        for (bool cached : {false, true}) {
            if (cached)
                game::buildCacheImages(sprite, 0, 0, -1, -1);
            // An image exists only when the cache was built and the flags are off.
            EXPECT_EQ(sprite->getModuleImage(0, 0) != nullptr, cached && !flags);
            sprite_testing::Canvas canvas(4, 4);
            game::paintFrame(sprite, canvas.graphics, 0, 0, 0, 0, 0, 0);
            // The 2 x 1 module at (1, 1) covers {1, 1, 3, 2}; with the flags nothing is drawn.
            const std::vector<std::int32_t> drawn = {1, 1, 3, 2};
            const std::vector<std::int32_t> none = {0, 0, 0, 0};
            EXPECT_EQ(canvas.bounds(), flags ? none : drawn) << cached;
        }
    }
    // Restores the value these tests run with.
    game::config().USE_SECTION_FLAGS = 1;
}

} // namespace

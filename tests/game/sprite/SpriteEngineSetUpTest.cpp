// The sprite engine's set-up and a sprite's release: the shared tables the
// start-up makes, and what the pixel release and the unload keep.

#include "game/sprite/ImageCaches.h"
#include "game/sprite/Paint.h"
#include "tests/game/sprite/PaintFixture.h"

namespace {

using namespace sprite_testing;
using game::ASprite;

using SpriteEngineSetUp = PaintTest;

std::vector<std::int32_t> tableOf(std::int32_t slot) {
    auto* table =
        static_cast<rt::IntArray*>(rt::ObjectArray::get(game::spriteStatics().s_transformTables, slot));
    return ints(table, table->length());
}

TEST_F(SpriteEngineSetUp, TheStartUpMakesTheTransformTablesAndClearsThePaintState) {
    game::spriteStatics().s_recordIndex = 5;
    game::spriteStatics().s_paintSuspended = 1;
    game::spriteStaticInit();
    const game::SpriteStatics& s = game::spriteStatics();
    struct Row {
        const char* name;
        std::int32_t slot;
        std::vector<std::int32_t> entries;
    };
    for (const Row& row :
         {Row{"to MIDP", 0, {0, 2, 1, 3, 5, 7, 4, 6}}, Row{"flip x", 1, {1, 0, 3, 2, 6, 7, 4, 5}},
          Row{"flip y", 2, {2, 3, 0, 1, 5, 4, 7, 6}}, Row{"rotate", 3, {4, 5, 6, 7, 3, 2, 1, 0}}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(tableOf(row.slot), row.entries);
    }
    EXPECT_EQ(rt::ObjectArray::get(s.s_transformTables, 0), s.s_transformToMidp);
    EXPECT_EQ(s.s_recordIndex, -1);
    EXPECT_EQ(s.s_recordSet, -1);
    EXPECT_EQ(s.s_paintMode, 0);
    EXPECT_EQ(s.s_paintSuspended, 0);
    EXPECT_EQ(s.s_lastModuleKey, -1);
    EXPECT_EQ(s.s_gcOnLoad, 1);
    EXPECT_FALSE(ASprite::canReuseLastModule());
}

// Flags & 7 as the map of the plane they stand for: the mirrors, then the
// quarter turn clockwise ((x, y) to (-y, x)), as columns of a 2 x 2 matrix.
using PlaneMap = std::array<std::int32_t, 4>;
PlaneMap mapOfFlags(std::int32_t flags) {
    PlaneMap m = {(flags & 1) ? -1 : 1, 0, 0, (flags & 2) ? -1 : 1};
    if (flags & 4)
        m = {-m[1], m[0], -m[3], m[2]};
    return m;
}
// `second` applied after `first`.
PlaneMap after(const PlaneMap& second, const PlaneMap& first) {
    return {second[0] * first[0] + second[2] * first[1], second[1] * first[0] + second[3] * first[1],
            second[0] * first[2] + second[2] * first[3], second[1] * first[2] + second[3] * first[3]};
}

// Each composition table holds, for every flag set, the flags of its
// transform followed by the table's own: a mirror in x, in y, a turn.
TEST_F(SpriteEngineSetUp, TheCompositionTablesComposeAsTheirTransforms) {
    struct Row {
        const char* name;
        const std::array<std::int32_t, 8>& table;
        std::int32_t then;
    };
    for (const Row& row : {Row{"flip x", ASprite::FLIP_X_TABLE, 1}, Row{"flip y", ASprite::FLIP_Y_TABLE, 2},
                           Row{"rotate", ASprite::ROTATE_TABLE, 4}}) {
        for (std::int32_t flags = 0; flags < 8; ++flags)
            EXPECT_EQ(mapOfFlags(row.table[static_cast<std::size_t>(flags)]),
                      after(mapOfFlags(row.then), mapOfFlags(flags)))
                << row.name << ", flags " << flags;
    }
}

// A module image drawn with drawRegion and the MIDP transform of its flags
// shows what its decoded pixels drawn with those flags show.
TEST_F(SpriteEngineSetUp, TheMidpTransformOfEachFlagSetDrawsAsTheFlags) {
    datakit::SpriteModel model = paletteModel({0, 0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u});
    model.modules.push_back({.type = 0, .width = 3, .height = 2, .params = {}});
    model.pixels->indexes.push_back({1, 2, 2, 3, 2, 0});
    addFrame(model, {{.module = 0}});
    ASprite* decoded = loadSprite(datakit::writeSprite(model));
    ASprite* cached = loadSprite(datakit::writeSprite(model));
    game::buildCacheImages(cached, 0, 0, -1, -1);
    ASSERT_NE(cached->getModuleImage(0, 0), nullptr);
    for (std::int32_t flags = 0; flags < 8; ++flags) {
        Canvas fromPixels(8, 8), fromImage(8, 8);
        game::paintModule(decoded, fromPixels.graphics, 0, 2, 2, flags);
        game::paintModule(cached, fromImage.graphics, 0, 2, 2, flags);
        EXPECT_EQ(fromImage.pixels(), fromPixels.pixels()) << "flags " << flags;
        EXPECT_NE(fromImage.bounds(), (std::vector<std::int32_t>{0, 0, 0, 0}));
    }
}

TEST_F(SpriteEngineSetUp, ThePixelReleaseKeepsTheImagesAndTheUnloadDropsEverything) {
    datakit::SpriteModel model = paletteModel({0, 0xFFFF0000u});
    addFlatModule(model, 3, 2, 1);
    addFrame(model, {{.module = 0}});
    ASprite* sprite = loadSprite(datakit::writeSprite(model));
    game::buildCacheImages(sprite, 0, 0, -1, -1);
    auto* image = sprite->getModuleImage(0, 0);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(sprite->getPalette(0), nullptr);

    sprite->freePixelData();
    EXPECT_EQ(sprite->getPalette(0), nullptr);
    EXPECT_FALSE(sprite->hasModuleData(0));
    EXPECT_EQ(sprite->m_palettes4444, nullptr);
    EXPECT_EQ(sprite->getModuleImage(0, 0), image);

    // freePalettes changes nothing in this game.
    const std::vector<const void*> before = {sprite->m_moduleTypes, sprite->m_moduleColours,
                                             sprite->m_moduleImages, sprite->m_moduleWidths};
    sprite->freePalettes();
    EXPECT_EQ(before, (std::vector<const void*>{sprite->m_moduleTypes, sprite->m_moduleColours,
                                                sprite->m_moduleImages, sprite->m_moduleWidths}));

    for (std::int32_t pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        sprite->freeModuleData();
        EXPECT_EQ(sprite->m_moduleWidths, nullptr);
        EXPECT_EQ(sprite->m_fmoduleModules, nullptr);
        EXPECT_EQ(sprite->m_frameModuleCounts, nullptr);
        EXPECT_EQ(sprite->m_moduleImages, nullptr);
        EXPECT_EQ(sprite->getModuleImage(0, 0), nullptr);
    }
    // What the unload keeps: types, colours, frame-module offsets and flags.
    EXPECT_NE(sprite->m_moduleTypes, nullptr);
    EXPECT_NE(sprite->m_fmoduleFlags, nullptr);
    EXPECT_FALSE(log.contains("NullPointer"));
}

} // namespace

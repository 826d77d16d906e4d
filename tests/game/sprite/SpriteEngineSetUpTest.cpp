// The sprite engine's set-up and a sprite's release: the shared tables the
// start-up makes, and what the pixel release and the unload keep.

#include "game/sprite/ImageCaches.h"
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

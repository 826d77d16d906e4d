// Module image caches: what a cache request builds and drops, copies
// between palettes, the modules of one frame, and a sprite without pixels.

#include "game/sprite/ImageCaches.h"
#include "game/framework/StartupLoad.h"
#include "game/sprite/Paint.h"
#include "tests/game/sprite/PaintFixture.h"

namespace {

using namespace sprite_testing;
using datakit::SpriteModel;
using game::ASprite;

using ImageCaches = PaintTest;

// Three palettes; modules 0 and 1 have pixels, module 2 is a filled
// rectangle; frame 0 uses module 0 three times and the rectangle, frame 1
// module 1.
SpriteModel cacheModel() {
    SpriteModel model = paletteModel({0, 0xFFFF0000u});
    model.pixels->palettes.push_back({0, 0xFF00FF00u});
    model.pixels->palettes.push_back({0, 0xFF0000FFu});
    addFlatModule(model, 3, 2, 1);
    addFlatModule(model, 2, 2, 1);
    addPrimitive(model, {.type = 2, .colour = 0xFFFFFFFFu, .width = 2, .height = 2, .params = {}});
    addFrame(model, {{.module = 0}, {.module = 0, .x = 4}, {.module = 2, .x = 8}, {.module = 0, .x = 12}});
    addFrame(model, {{.module = 1}});
    return model;
}

// Which of the three palettes have images for modules 0 and 1 (and none for
// the primitive module).
std::vector<std::int32_t> cachedPalettes(const ASprite* sprite) {
    std::vector<std::int32_t> out;
    for (std::int32_t p = 0; p < 3; ++p) {
        bool images = sprite->getModuleImage(0, p) && sprite->getModuleImage(1, p);
        EXPECT_EQ(sprite->getModuleImage(2, p), nullptr);
        if (images)
            out.push_back(p);
    }
    return out;
}

TEST_F(ImageCaches, CacheWordChoosesPalettesAndWhetherPixelsStay) {
    struct Case {
        std::int32_t spec;
        std::vector<std::int32_t> palettes;
        bool pixelsKept;
    };
    // Read off the cases: bit 16 asks for a build, bit 17 for dropping the pixel data after it,
    // and the low bits pick palettes by bit, so 0x5 picks 0 and 2 while a zero mask gives palette
    // 0 alone; without bit 16 nothing is built or dropped.
    const Case cases[] = {
        {0x10005, {0, 2}, true}, {0x30000, {0}, false}, {0x10000, {0}, true},
        {0x00005, {}, true},     {0x20004, {}, true}, // dropping without building would lose the sprite
    };
    // The cache request looks up the sprite and its spec word by the same index, so both arrays
    // are made before the loop and slot 3 is refilled for each case.
    game::StartupStatics& startup = game::startupStatics();
    startup.s_sprites = rt::newObjectArray(4);
    startup.s_spriteCacheSpecs = rt::newIntArray(4);
    for (const Case& c : cases) {
        ASprite* sprite = loadSprite(datakit::writeSprite(cacheModel()));
        // The current palette is set to one that no case builds, so the check below shows the
        // request puts the caller's palette back.
        sprite->setCurrentPalette(1);
        rt::ObjectArray::set(startup.s_sprites, 3, sprite);
        rt::IntArray::set(startup.s_spriteCacheSpecs, 3, c.spec);
        game::buildSpriteCache(3);
        SCOPED_TRACE(testing::Message() << std::hex << "spec 0x" << c.spec);
        EXPECT_EQ(cachedPalettes(sprite), c.palettes);
        EXPECT_EQ(sprite->m_moduleData != nullptr, c.pixelsKept);
        EXPECT_EQ(sprite->getCurrentPalette(), 1) << "the caller's palette comes back";
    }
    game::buildSpriteCache(-1); // nothing to do, nothing reported
    EXPECT_FALSE(log.contains("NullPointer"));
}

TEST_F(ImageCaches, CopyModeSharesTheImagesOfAnotherPalette) {
    ASprite* sprite = loadSprite(datakit::writeSprite(cacheModel()));
    // The arguments after the sprite read as target palette, first module, last module (-1 to the
    // end) and source palette (-1 to decode from pixels), as the counts in the palette-slot test
    // bear out.
    game::buildCacheImages(sprite, 0, 0, -1, -1);
    sprite->freePixelData(); // a copy must not need to decode
    // Copying palette 0 into palette 1 hands over the same image objects, so the check below
    // compares pointers, including null for the rectangle module 2.
    game::buildCacheImages(sprite, 1, 0, -1, 0);
    for (std::int32_t m = 0; m < 3; ++m)
        EXPECT_EQ(sprite->getModuleImage(m, 1), sprite->getModuleImage(m, 0)) << "module " << m;
    EXPECT_NE(sprite->getModuleImage(0, 1), nullptr);
    // A copy from a palette without images, or into a palette beyond the
    // table, caches nothing.
    game::buildCacheImages(sprite, 2, 0, -1, 5);
    EXPECT_EQ(sprite->getModuleImage(0, 2), nullptr);
    // Palette 99 lies past the image table, so nothing is built and only the log line is left.
    game::buildCacheImages(sprite, 99, 0, -1, -1);
    EXPECT_TRUE(log.contains("palette 99 has no image row"));
}

TEST_F(ImageCaches, FrameCacheBuildsOnlyTheFramesModulesOnce) {
    ASprite* sprite = loadSprite(datakit::writeSprite(cacheModel()));
    // Module 0 appears three times in frame 0, but only one image is made for it, and the
    // rectangle gets none.
    game::buildFrameCacheImages(sprite, 0, 0, -1);
    Image* first = sprite->getModuleImage(0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sprite->getModuleImage(1, 0), nullptr) << "module 1 is not in frame 0";
    game::buildFrameCacheImages(sprite, 0, 0, -1);
    EXPECT_EQ(sprite->getModuleImage(0, 0), first) << "an image already built is kept";
}

TEST_F(ImageCaches, AfterAFrameCacheOnlyThatFramesModulesCanBeDrawn) {
    game::StartupStatics& startup = game::startupStatics();
    startup.s_sprites = rt::newObjectArray(1);
    ASprite* sprite = loadSprite(datakit::writeSprite(cacheModel()));
    rt::ObjectArray::set(startup.s_sprites, 0, sprite);
    // The sprite is found by its index in the startup table; after this call its pixel data is
    // gone, so only modules that already have images can be drawn.
    game::buildSpriteFrameCache(0, 0);
    EXPECT_EQ(sprite->m_moduleData, nullptr);
    // Frame 1 uses only module 1, which has no image and no pixels left to decode, so nothing
    // reaches the screen and the bounds stay all 0.
    game::paintFrame(sprite, screen.graphics, 1, 2, 2, 0, 0, 0);
    EXPECT_EQ(screen.bounds(), (std::vector<std::int32_t>{0, 0, 0, 0}));
    game::paintFrame(sprite, screen.graphics, 0, 2, 2, 0, 0, 0);
    // The bounds run from (2, 2) to x 2 + 12 + 3 = 17 and y 2 + 2 = 4, so the last copy of module
    // 0 sets the right edge.
    EXPECT_EQ(screen.bounds(), (std::vector<std::int32_t>{2, 2, 17, 4}));
}

TEST_F(ImageCaches, SpriteWithoutPixelSectionGetsAnEmptyRow) {
    SpriteModel model = cacheModel();
    model.format &= ~game::sprite_format::kPixelSection;
    // Clearing the flag and the pixel model together means the written data carries no pixel
    // section at all.
    model.pixels.reset();
    ASprite* sprite = loadSprite(datakit::writeSprite(model));
    game::buildCacheImages(sprite, 0, 0, -1, -1);
    ASSERT_NE(sprite->m_moduleImages, nullptr);
    auto* row = static_cast<rt::ObjectArray*>(rt::ObjectArray::get(sprite->m_moduleImages, 0));
    ASSERT_NE(row, nullptr);
    // The row has one slot per module, three in all, and every slot is empty, so lookups on it
    // find nothing instead of failing.
    EXPECT_EQ(row->length(), 3);
    EXPECT_EQ(cachedPalettes(sprite), std::vector<std::int32_t>{});
}

} // namespace

namespace {

TEST_F(ImageCaches, AnAddedPaletteSlotKeepsTheRowsAndCountingSumsEveryImageMade) {
    ASprite* bare = loadSprite(datakit::writeSprite(cacheModel()));
    // Before any build the sprite has no image table, and the call reports -1 instead of adding a
    // slot.
    EXPECT_EQ(bare->addPaletteSlot(), -1) << "no image table yet";

    game::SpriteStatics& s = game::spriteStatics();
    game::config().COUNT_CACHED_PIXELS = 1;
    // The counters are shared statics, so they are zeroed before this sprite's builds are counted.
    s.s_cachedImageCount = s.s_cachedPixelCount = 0;
    ASprite* sprite = loadSprite(datakit::writeSprite(cacheModel()));
    game::buildCacheImages(sprite, 0, 0, -1, -1);
    // This builds palette 2 from module 1 to module 1, so only module 1 gets an image there; the
    // switch goes off right after, so later builds are not counted.
    game::buildCacheImages(sprite, 2, 1, 1, -1);
    game::config().COUNT_CACHED_PIXELS = 0;
    // Modules 0 (3 x 2) and 1 (2 x 2) in palette 0, module 1 in palette 2;
    // the rectangle has no image.
    EXPECT_EQ(s.s_cachedImageCount, 3);
    EXPECT_EQ(s.s_cachedPixelCount, 6 + 4 + 4);

    auto* first = sprite->getModuleImage(0, 0);
    const std::int32_t slots = sprite->m_moduleImages->length();
    // The new slot's index is the old table length, and both the table and the palette count grow
    // by one while the existing rows and their images are kept.
    const std::int32_t added = sprite->addPaletteSlot();
    EXPECT_EQ(added, slots);
    EXPECT_EQ(sprite->m_paletteCount, slots + 1);
    EXPECT_EQ(sprite->m_moduleImages->length(), slots + 1);
    EXPECT_EQ(sprite->getModuleImage(0, 0), first);
    EXPECT_NE(sprite->getModuleImage(1, 2), nullptr);
    auto* row = static_cast<rt::ObjectArray*>(rt::ObjectArray::get(sprite->m_moduleImages, added));
    ASSERT_NE(row, nullptr) << "the new slot's row is made";
    // The new row is sized to the module count, and each entry stays empty until a build fills it.
    EXPECT_EQ(row->length(), sprite->getModuleCount());
    EXPECT_EQ(sprite->getModuleImage(0, added), nullptr);
    EXPECT_FALSE(log.contains("NullPointer"));
}

} // namespace

namespace {

TEST_F(ImageCaches, AFadeRequestFilesARampedCopyOfItsModulesInItsPalette) {
    namespace fr = game::fade_request;
    game::SpriteStatics& s = game::spriteStatics();
    struct Case {
        const char* name;
        std::int32_t first, last, target;
        std::int32_t fadedPalette; // where module 0's faded image goes
        bool module1Faded;
    };
    for (const Case& c : {Case{"a new palette, every module", 0, -1, fr::kNewPalette, 16, true},
                          Case{"the palette built, module 0 only", 0, 0, fr::kSamePalette, 0, false},
                          Case{"palette 2", 0, 1, 2, 2, true}}) {
        SCOPED_TRACE(c.name);
        ASprite* sprite = loadSprite(datakit::writeSprite(cacheModel()));
        // The sprite engine's set-up takes its copy of the switch.
        game::config().USE_MODULE_FADE = 1;
        // The sprite engine reads the switch only during this set-up, so the switch must be set
        // before the call and the fade description filled after it.
        game::spriteStaticInit();
        ASSERT_EQ(s.s_moduleFade, 1);
        s.s_fadeDescription = rt::newIntArray(fr::kSize);
        // The seven words go in the order the fr indexes read them back, with the case's first
        // module, last module and target palette in slots 1 to 3.
        rt::Array::fill32(s.s_fadeDescription, {1, c.first, c.last, c.target, 0, 255, 0});
        game::buildCacheImages(sprite, 0, 0, -1, -1);
        // The request is held here because the second set-up below clears s_fadeDescription, as
        // the asserts after it show.
        rt::IntArray* request = s.s_fadeDescription;
        game::config().USE_MODULE_FADE = 0;
        game::spriteStaticInit();
        ASSERT_EQ(s.s_moduleFade, 0);
        ASSERT_EQ(s.s_fadeDescription, nullptr);
        // The build writes the request back completed: a last module of -1 becomes 2, the last of
        // the three modules, and kNewPalette becomes 16.
        EXPECT_EQ(rt::IntArray::get(request, fr::kLastModule), c.last < 0 ? 2 : c.last) << "completed";
        EXPECT_EQ(rt::IntArray::get(request, fr::kTargetPalette),
                  c.target == fr::kNewPalette ? 16 : c.target);
        // Module 0 (3 x 2 of red) faded across: its left column opaque, its
        // right one clear.
        auto* faded = sprite->getModuleImage(0, c.fadedPalette);
        ASSERT_NE(faded, nullptr);
        rt::IntArray* read = rt::newIntArray(6);
        // This reads from offset 0 with a scan length of 3, a 3 x 2 block from (0, 0), so entry 0
        // is the top-left pixel and entry 2 the top-right; alpha is the top byte read unsigned.
        faded->getRGB(read, 0, 3, 0, 0, 3, 2);
        EXPECT_EQ(static_cast<std::uint32_t>(rt::IntArray::get(read, 0)) >> 24, 0xFFu);
        EXPECT_EQ(static_cast<std::uint32_t>(rt::IntArray::get(read, 2)) >> 24, 0u);
        // In palette 0, module 1 has its plain image anyway, so it counts as faded only when the
        // fade went to another palette.
        EXPECT_EQ(sprite->getModuleImage(1, c.fadedPalette) != nullptr && c.fadedPalette != 0,
                  c.module1Faded);
        // Fading into another palette leaves palette 0's image untouched, so its top-right pixel
        // stays opaque.
        if (c.fadedPalette != 0) {
            auto* plain = sprite->getModuleImage(0, 0);
            ASSERT_NE(plain, nullptr);
            plain->getRGB(read, 0, 3, 0, 0, 3, 2);
            EXPECT_EQ(static_cast<std::uint32_t>(rt::IntArray::get(read, 2)) >> 24, 0xFFu)
                << "the plain one stays";
        }
    }
    EXPECT_FALSE(log.contains("NullPointer"));
}

} // namespace

namespace {

TEST_F(ImageCaches, TheImageBudgetReusesItsSlotsInTurnAndDropsTheImageASlotHeld) {
    game::SpriteStatics& s = game::spriteStatics();
    // Clearing both budget tables drops whatever slots earlier tests filed in these shared
    // statics.
    s.s_budgetSprites = nullptr;
    s.s_budgetKeys = nullptr;
    ASprite* first = loadSprite(datakit::writeSprite(cacheModel()));
    ASprite* second = loadSprite(datakit::writeSprite(cacheModel()));
    // Each budget image is filed in its sprite's current palette, so second's images land in
    // palette 1 and first's in palette 0.
    second->setCurrentPalette(1);
    auto image = [] { return Image::createImage(1, 1); };
    std::vector<Image*> filed;
    // Fill every slot: first's module 0, then second's modules in turn.
    filed.push_back(image());
    first->registerBudgetImage(0, filed.back());
    for (std::int32_t k = 1; k < ASprite::kImageBudgetSlots; ++k) {
        filed.push_back(image());
        // k % 3 walks second's modules 0, 1 and 2 in turn, so a later slot overwrites an earlier
        // image of the same module; the last one filed is module (slots - 1) % 3.
        second->registerBudgetImage(k % 3, filed.back());
    }
    EXPECT_EQ(first->getModuleImage(0, 0), filed[0]);
    EXPECT_EQ(second->getModuleImage((ASprite::kImageBudgetSlots - 1) % 3, 1), filed.back());
    // After exactly kImageBudgetSlots registrations, the turn has wrapped back to slot 0.
    EXPECT_EQ(s.s_budgetNext, 0);
    // The next registration takes slot 0 again: first loses its image.
    Image* next = image();
    second->registerBudgetImage(2, next);
    // Reusing slot 0 takes away the image that slot held in its owner, which is first's module 0
    // in palette 0.
    EXPECT_EQ(first->getModuleImage(0, 0), nullptr);
    EXPECT_EQ(second->getModuleImage(2, 1), next);
    EXPECT_EQ(s.s_budgetNext, 1);
    // A module outside the sprite files nothing and takes no slot.
    second->registerBudgetImage(7, image());
    // The turn is still at 1, so a module outside the sprite neither files an image nor moves the
    // turn on.
    EXPECT_EQ(s.s_budgetNext, 1);
    EXPECT_FALSE(log.contains("NullPointer"));
}

} // namespace

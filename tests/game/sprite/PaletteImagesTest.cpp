// The palette-images switch, off in this game: set, it makes the CRC-32
// table of PNG chunks, and the cache builder makes each module's image by
// writing an indexed PNG and decoding it. The platform's decoder refuses a
// chunk whose CRC is wrong, so an image that paints proves the table and
// the writer; it paints what the ARGB images of the switch's off state
// paint, in every palette, a module of more than one stored block too.

#include "game/sprite/ImageCaches.h"
#include "game/sprite/Paint.h"
#include "tests/game/sprite/PaintFixture.h"

namespace {

using namespace sprite_testing;
using game::ASprite;

// Restores the switch however the test ends.
struct PaletteImagesOn {
    PaletteImagesOn() { game::config().USE_PALETTE_IMAGES = 1; }
    ~PaletteImagesOn() { game::config().USE_PALETTE_IMAGES = 0; }
};

// Palette 0 with the transparent index 0 (so the PNG carries its alphas)
// and opaque colours; palette 1 recoloured. Frame 0: a 3 x 2 module of every
// index over a 300 x 250 one (more than 65,535 bytes of rows, so more than
// one stored block).
datakit::SpriteModel twoPaletteModel() {
    datakit::SpriteModel model =
        paletteModel({0x00000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFFFFFFFFu, 0xFF123456u});
    model.pixels->palettes.push_back({0x00000000u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF000000u, 0xFF654321u});
    model.modules.push_back({.type = 0, .width = 300, .height = 250, .params = {}});
    std::vector<std::uint8_t> large;
    for (std::int32_t y = 0; y < 250; ++y)
        for (std::int32_t x = 0; x < 300; ++x)
            large.push_back(static_cast<std::uint8_t>((x / 7 + y / 5) % 5));
    model.pixels->indexes.push_back(std::move(large));
    model.modules.push_back({.type = 0, .width = 3, .height = 2, .params = {}});
    model.pixels->indexes.push_back({0, 1, 2, 3, 4, 1});
    addFrame(model, {{.module = 0, .x = 1, .y = 2}, {.module = 1, .x = 10, .y = 8, .flags = 1}});
    return model;
}

// The frame in `palette` of a sprite whose two palettes are cached.
std::vector<std::uint16_t> paintedInPalette(ASprite* sprite, std::int32_t palette) {
    return sprite_testing::paintCachedFrame(sprite, palette, 310, 260, 0x204060);
}

TEST_F(PaintTest, ThePaletteImagesSwitchMakesTheCrcTableAndIndexedPngImagesThatPaintAsTheOthers) {
    game::SpriteStatics& s = game::spriteStatics();
    EXPECT_EQ(rt::IntArray::get(s.s_crcTable, 1), 0) << "off, the table stays zero";
    EXPECT_EQ(s.s_pngBuffer, nullptr);
    const datakit::Bytes bytes = datakit::writeSprite(twoPaletteModel());
    const std::vector<std::uint16_t> argb[2] = {paintedInPalette(loadSprite(bytes), 0),
                                                paintedInPalette(loadSprite(bytes), 1)};

    PaletteImagesOn on;
    game::buildCrcTable();
    struct Entry {
        std::int32_t index;
        std::uint32_t value;
    };
    for (const Entry& e :
         {Entry{0, 0}, Entry{1, 0x77073096u}, Entry{128, 0xEDB88320u}, Entry{255, 0x2D02EF8Du}})
        EXPECT_EQ(static_cast<std::uint32_t>(rt::IntArray::get(s.s_crcTable, e.index)), e.value) << e.index;
    ASSERT_NE(s.s_pngBuffer, nullptr);
    EXPECT_EQ(s.s_pngBuffer->length(), 256);

    for (std::int32_t palette = 0; palette < 2; ++palette) {
        SCOPED_TRACE(testing::Message() << "palette " << palette);
        ASprite* sprite = loadSprite(bytes);
        EXPECT_EQ(paintedInPalette(sprite, palette), argb[palette]);
        EXPECT_NE(sprite->getPalette(0), nullptr) << "the palettes stay for later palette images";
        for (std::int32_t p = 0; p < 2; ++p)
            for (std::int32_t m = 0; m < 2; ++m)
                EXPECT_NE(sprite->getModuleImage(m, p), nullptr) << "module " << m << " of palette " << p;
    }
    EXPECT_GT(s.s_pngBuffer->length(), 75000) << "grown for the large module";
    // No palette, no image.
    ASprite* sprite = loadSprite(bytes);
    EXPECT_EQ(sprite->buildModulePaletteImage(1, 5), nullptr);
    EXPECT_NE(sprite->buildModulePaletteImage(1, 1), nullptr);
}

} // namespace

// Bitmap-font text as a menu screen feels it: 200 glyphs of the demo's page
// font (five lines of 40 characters) measured, broken into lines and drawn
// on the 640 x 480 screen, each glyph decoded from its module at every
// paint; beside it the least the drawing could cost, the same glyphs'
// pixels already decoded and copied onto a screen-sized buffer.

#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Font.h"
#include "game/sprite/SpriteStatics.h"
#include "game/sprite/TextLayout.h"
#include "platform/Platform.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/Image.h"
#include "runtime/Runtime.h"
#include "runtime/String.h"
#include "tools/datakit/FontWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kScreenWidth = 640;
constexpr std::int32_t kScreenHeight = 480;
// Counts both the characters put into the text and the items reported per iteration; with a line
// break before every 40th glyph, the 200 glyphs make five lines of 40.
constexpr std::int32_t kGlyphs = 200;

// All font benchmarks share one bed, built on the first call to bed() and kept until the program
// exits, so its runtime outlives every benchmark that uses its font, image and text.
struct FontBed {
    rt::Runtime runtime{rt::RuntimeOptions{1 << 24, 1 << 26}};
    platform::javax_microedition_lcdui_Graphics* graphics = nullptr;
    game::ASprite* font = nullptr;
    rt::String* text = nullptr;
    datakit::FontData data;

    FontBed() {
        platform::installPlatform(runtime);
        game::OrvelLibConfig::staticInit();
        game::spriteStaticInit();
        game::spriteStatics().s_gcOnLoad = 0;
        // The draw benchmark paints onto this off-screen image's Graphics, and the same object is
        // stored as the loop's graphics so that code reading it there reaches the same target.
        graphics =
            platform::javax_microedition_lcdui_Image::createImage(kScreenWidth, kScreenHeight)->getGraphics();
        game::loopStatics().s_graphics = graphics;

        // Kept as a member because the copy baseline reads module widths and heights from
        // data.sprite.
        data = datakit::buildFont(datakit::asciiFont5x7(), datakit::FontStyle{});
        const datakit::Bytes bytes = datakit::writeSprite(data.sprite);
        rt::ByteArray* array = rt::newByteArray(static_cast<std::int32_t>(bytes.size()));
        std::memcpy(rt::ByteArray::span(array).data(), bytes.data(), bytes.size());
        font = game::ASprite::initDefaults();
        font->loadDefault(array, 0);
        // One short per char-map entry, so the copy takes 2 bytes for each entry.
        rt::ShortArray* map = rt::newShortArray(static_cast<std::int32_t>(data.charMap.size()));
        std::memcpy(rt::ShortArray::span(map).data(), data.charMap.data(), 2 * data.charMap.size());
        game::buildCharMap(font, map);

        // Glyphs only (no spaces), so the 200 are all drawn.
        std::u16string units;
        // Each letter is 'A' plus (i * 7) % 26, and every third index adds 32, turning it lower
        // case: i = 0 gives 'a', i = 1 'H', i = 2 'O', i = 3 'v'. A newline goes before indexes
        // 40, 80, 120 and 160, so the text holds 204 units.
        for (std::int32_t i = 0; i < kGlyphs; ++i) {
            if (i > 0 && i % 40 == 0)
                units += u'\n';
            units += static_cast<char16_t>(u'A' + (i * 7) % 26 + (i % 3 == 0 ? 32 : 0));
        }
        text = rt::make<rt::String>(std::u16string_view(units));
    }
};

// A function-local static, so the construction runs once, on first use, and never inside a timed
// loop after the first benchmark.
FontBed& bed() {
    static FontBed s_instance;
    return s_instance;
}

void BM_DrawString200Glyphs(benchmark::State& state) {
    FontBed& b = bed();
    for (auto _ : state)
        game::drawString(b.font, b.graphics, b.text, nullptr, 320, 240, 1 | 2, false);
    // Newlines are not counted, so the rate is in glyphs per second.
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_DrawString200Glyphs);

void BM_MeasureString200Glyphs(benchmark::State& state) {
    FontBed& b = bed();
    for (auto _ : state) {
        // The width is read from fontStatics().s_textWidth after the call, and passing it to
        // DoNotOptimize keeps the measuring from being dropped.
        game::measureString(b.font, b.text, nullptr);
        benchmark::DoNotOptimize(game::fontStatics().s_textWidth);
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_MeasureString200Glyphs);

void BM_LineBreaks200Glyphs(benchmark::State& state) {
    FontBed& b = bed();
    for (auto _ : state)
        benchmark::DoNotOptimize(game::computeLineBreaks(b.font, b.text, 120, 0));
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_LineBreaks200Glyphs);

// The baseline: each glyph's ARGB pixels decoded once beforehand, copied row
// by row onto a screen-sized buffer at the pen position.
void BM_CopyDecodedGlyphs200(benchmark::State& state) {
    FontBed& b = bed();
    struct Block {
        std::int32_t width, height;
        std::vector<std::int32_t> pixels;
    };
    std::vector<Block> blocks;
    for (std::int32_t i = 0; i < kGlyphs; ++i) {
        // Skips module 0 and cycles through modules 1 to 90, so glyph 95 takes module 6; the
        // sprite needs at least 91 modules.
        const auto& module = b.data.sprite.modules[1 + static_cast<std::size_t>(i % 90)];
        blocks.push_back({module.width, module.height,
                          std::vector<std::int32_t>(static_cast<std::size_t>(module.width) * module.height,
                                                    static_cast<std::int32_t>(0xFFFFFFFFu))});
    }
    std::vector<std::int32_t> screen(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    for (auto _ : state) {
        // The pen starts at (200, 200) in every iteration, so each pass writes the same screen
        // cells.
        std::int32_t x = 200, y = 200;
        for (std::int32_t i = 0; i < kGlyphs; ++i) {
            // Every 40 glyphs the pen goes back to x = 200 and down 10 rows, matching the text's
            // five lines; glyph 40 starts at y = 210.
            if (i > 0 && i % 40 == 0) {
                x = 200;
                y += 10;
            }
            const Block& block = blocks[static_cast<std::size_t>(i)];
            // Each row lands at index (y + row) * 640 + x and takes width * 4 bytes, one int32 per
            // pixel.
            for (std::int32_t row = 0; row < block.height; ++row)
                std::memcpy(&screen[static_cast<std::size_t>((y + row) * kScreenWidth + x)],
                            &block.pixels[static_cast<std::size_t>(row * block.width)],
                            static_cast<std::size_t>(block.width) * 4);
            // One column of space is left between glyphs.
            x += block.width + 1;
        }
        benchmark::DoNotOptimize(screen.data());
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_CopyDecodedGlyphs200);

} // namespace

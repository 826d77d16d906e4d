// The section the display draws each frame on is the screen's surface: the
// present of the whole section onto the window copies nothing, and every
// other blit still shows what it did when each section had memory of its own.

#include "host/display/Gdi.h"
#include "host/headless/HeadlessHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 640;

host::BitmapInfo screenSized() {
    host::BitmapInfo info;
    info.width = kWidth;
    info.height = -kHeight;
    info.bitCount = 16;
    info.compression = host::kBitFields;
    info.redMask = 0xF800;
    info.greenMask = 0x07E0;
    info.blueMask = 0x001F;
    return info;
}

std::vector<std::uint16_t> pixelsOf(host::DibSection& section) {
    return {section.bits(), section.bits() + kWidth * kHeight};
}

void drawPattern(host::DibSection& section, int seed) {
    for (int i = 0; i < kWidth * kHeight; ++i)
        section.bits()[i] = static_cast<std::uint16_t>(i * 7 + seed);
}

TEST(Gdi, TheScreenSizedSectionOfTheWindowIsItsSurfaceAndEveryBlitShowsWhatItDid) {
    auto host = host::makeHeadlessHost({});
    ASSERT_TRUE(host->window().open("BrivantaClass", "Brivanta - Vorlax Rally").ok());
    host::Gdi& gdi = host->gdi();
    host::HeadlessScreen& screen = host->headlessScreen();
    auto window = gdi.getWindowDc(&host->window());
    auto memory = gdi.createCompatibleDc(*window);
    ASSERT_TRUE(window && memory);

    // The first screen-sized section draws on the surface; a second, made
    // while the first lives, has memory of its own, zeroed.
    std::shared_ptr<host::DibSection> surface = gdi.createDibSection(*window, screenSized());
    std::shared_ptr<host::DibSection> own = gdi.createDibSection(*window, screenSized());
    ASSERT_TRUE(surface && own);
    EXPECT_EQ(surface->bits(), screen.pixels().data());
    EXPECT_NE(own->bits(), screen.pixels().data());
    EXPECT_TRUE(std::ranges::all_of(pixelsOf(*own), [](std::uint16_t pixel) { return pixel == 0; }));

    // The whole section at its own place: the frame as drawn, presented.
    drawPattern(*surface, 1);
    const std::vector<std::uint16_t> drawn = pixelsOf(*surface);
    gdi.selectObject(*memory, surface);
    ASSERT_TRUE(gdi.stretchBlt(*window, 0, 0, kWidth, kHeight, *memory, 0, 0, kWidth, kHeight));
    EXPECT_EQ(screen.frameCount(), 1u);
    EXPECT_EQ(screen.lastFrame(), drawn);

    // A part of it onto another place of the window, overlapping its source:
    // the part as it was before the blit.
    std::vector<std::uint16_t> moved = drawn;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 120; ++x)
            moved[static_cast<std::size_t>((y + 30) * kWidth + x + 20)] =
                drawn[static_cast<std::size_t>(y * kWidth + x)];
    ASSERT_TRUE(gdi.stretchBlt(*window, 20, 30, 120, 100, *memory, 0, 0, 120, 100));
    EXPECT_EQ(screen.lastFrame(), moved);

    // Another section onto the window: its pixels are shown.
    drawPattern(*own, 5);
    gdi.selectObject(*memory, own);
    ASSERT_TRUE(gdi.stretchBlt(*window, 0, 0, kWidth, kHeight, *memory, 0, 0, kWidth, kHeight));
    EXPECT_EQ(screen.lastFrame(), pixelsOf(*own));

    // Once the surface's section is gone, the next screen-sized one is the
    // surface again.
    surface.reset();
    std::shared_ptr<host::DibSection> next = gdi.createDibSection(*window, screenSized());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->bits(), screen.pixels().data());
}

} // namespace

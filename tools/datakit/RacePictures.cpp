/*
 * Paints the pictures of a race scene into ARGB pixel vectors and builds a panorama sprite model
 * out of coloured modules. blank fills a picture with one colour, and column overwrites a whole
 * column with an opaque colour. roadSurfacePicture draws in layers, so later columns win wherever
 * they overlap. laneMarkColumns supplies that painter's lane-mark columns, and kerbSurfacePictures
 * calls it once per kerb phase. setSkyAndFog writes only three entries of a track's style colours.
 */
#include "tools/datakit/RacePictures.h"

#include <algorithm>

namespace datakit {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;

Picture blank(std::uint32_t width, std::uint32_t height, std::uint32_t argb) {
    return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, argb)};
}

// Callers keep x below picture.width.
void column(Picture& picture, std::uint32_t x, std::uint32_t rgb) {
    for (std::uint32_t y = 0; y < picture.height; ++y)
        picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = kOpaque | rgb;
}

} // namespace

std::vector<std::uint32_t> laneMarkColumns(const RoadLook& look, std::uint32_t width) {
    // The half holds lanes / 2 lanes; with an odd count the middle lane is
    // split by the centre line. Boundary k lies at 2 k / lanes of the road,
    // that is at column width x 2 k / lanes of the half.
    std::vector<std::uint32_t> columns;
    const std::uint32_t lanes = std::max<std::uint32_t>(look.lanes, 1);
    // Example: lanes 5 and width 64 give k = 1 and 2, which are columns 25 and 51. Lanes 4 give
    // only 32, and lanes 1 or 2 give none. Lanes 0 counts as 1, which keeps the division away from
    // zero.
    for (std::uint32_t k = 1; 2 * k < lanes; ++k)
        columns.push_back(width * 2 * k / lanes);
    return columns;
}

Picture roadSurfacePicture(const RoadLook& look, std::uint32_t width, std::uint32_t height,
                           std::uint32_t kerbPhase) {
    Picture picture = blank(width, height, kOpaque | look.tarmac);
    // Kerb and edge line each take width / 16 columns, at least one: width 64 puts the kerb in 0–3
    // and the edge line in 4–7. The min bounds keep narrow pictures in range, and width 0 paints
    // nothing.
    const std::uint32_t strip = std::max<std::uint32_t>(width / 16, 1);
    for (std::uint32_t x = 0; x < std::min(strip, width); ++x)
        column(picture, x, look.kerb[kerbPhase & 1]);
    for (std::uint32_t x = strip; x < std::min(2 * strip, width); ++x)
        column(picture, x, look.edgeLine);
    for (std::uint32_t x : laneMarkColumns(look, width))
        if (x < width)
            column(picture, x, look.laneMark);
    // Painted last, so the centre line wins over any lane mark or strip that falls on the last
    // column.
    if (width > 0)
        column(picture, width - 1, look.centreLine);
    return picture;
}

std::array<Picture, 2> kerbSurfacePictures(const RoadLook& look, std::uint32_t width, std::uint32_t height) {
    // kerbPhase 0 and 1 select the two kerb colours through kerbPhase & 1.
    return {roadSurfacePicture(look, width, height, 0), roadSurfacePicture(look, width, height, 1)};
}

std::array<Picture, 3> laneObjectPictures(std::uint32_t side) {
    std::array<Picture, 3> pictures;
    const std::uint32_t arrowColours[2] = {0x20C0F0, 0xF0F040};
    for (std::uint32_t frame = 0; frame < 2; ++frame) {
        Picture& p = pictures[frame];
        p = blank(side, side, 0);
        // A chevron pointing up the road: rows whose distance from the
        // middle column stays within a band that widens down the picture.
        for (std::uint32_t y = 0; y < side; ++y)
            for (std::uint32_t x = 0; x < side; ++x) {
                // dx is the distance from the middle column side / 2. With side 16 the band is 5
                // rows deep: row 0 sets only x 8, and row 6 sets dx 2 to 6, leaving the middle
                // empty, which forms the chevron's notch.
                const std::uint32_t dx = x > side / 2 ? x - side / 2 : side / 2 - x;
                if (dx <= y && y < dx + side / 3)
                    p.pixels[static_cast<std::size_t>(y) * side + x] = kOpaque | arrowColours[frame];
            }
    }
    Picture& pad = pictures[2];
    pad = blank(side, side, 0);
    // Checkerboard of square cells at least 1 pixel wide. With side 16 there are 4 × 4 cells of 4
    // pixels, dark or light by the parity of cell column plus cell row.
    const std::uint32_t square = std::max<std::uint32_t>(side / 4, 1);
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x)
            pad.pixels[static_cast<std::size_t>(y) * side + x] =
                kOpaque | ((x / square + y / square) % 2 ? 0x101010 : 0xF0F0F0);
    return pictures;
}

Picture hazePicture(std::uint32_t width, std::uint32_t height, std::uint32_t colour) {
    Picture picture = blank(width, height, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        // Alpha rises from 0 on the top row to 255 on the bottom: height 5 gives 0, 63, 127, 191,
        // 255. A single row is opaque and skips the division.
        const std::uint32_t alpha = height > 1 ? 255 * y / (height - 1) : 255;
        // colour's own top byte is masked off, so only the ramp sets alpha.
        std::fill_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, width,
                    (alpha << 24) | (colour & 0xFFFFFF));
    }
    return picture;
}

SpriteModel panoramaSprite(std::uint16_t width, const std::array<std::uint32_t, 3>& colours) {
    SpriteModel model;
    model.format = game::sprite_format::kModuleSizeShorts | game::sprite_format::kOffsetShorts |
                   game::sprite_format::kAFrameOffsetShorts;
    auto addModule = [&](std::uint32_t colour, std::uint16_t w, std::uint16_t h) {
        model.modules.push_back(
            {.type = 2, .colour = 0xFF000000 | colour, .width = w, .height = h, .params = {}});
        // The returned index is what frame-modules refer to; the eleven modules made here fit in a
        // byte.
        return static_cast<std::uint8_t>(model.modules.size() - 1);
    };
    auto addFrame = [&](std::vector<SpriteFModule> fmodules) {
        // firstFModule is read before the insert, so it indexes this frame's first entry in the
        // shared frame-module list.
        model.frames.push_back({.fmoduleCount = static_cast<std::uint8_t>(fmodules.size()),
                                .firstFModule = static_cast<std::int16_t>(model.fmodules.size())});
        model.fmodules.insert(model.fmodules.end(), fmodules.begin(), fmodules.end());
    };
    // Frame 0: a band of far hills, near hills in steps, a skyline block.
    const std::uint16_t step = std::max<std::uint16_t>(width / 8, 1);
    std::vector<SpriteFModule> panorama;
    // Far hills: one module the full width and 24 high, placed at y -24 so it ends on y 0.
    const std::uint8_t farHills = addModule(colours[0], width, 24);
    panorama.push_back({.module = farHills, .x = 0, .y = -24});
    for (std::uint16_t i = 0; i < 8; ++i) {
        // Heights for i = 0..7 are 8, 13, 18, 23, 11, 16, 21, 9. y = -rise puts each hill's bottom
        // on y 0, and x = i × step lines them up across the width (width 96 gives 12-pixel hills).
        const std::uint16_t rise = static_cast<std::uint16_t>(8 + (i * 5) % 17);
        const std::uint8_t hill = addModule(colours[1], step, rise);
        panorama.push_back({.module = hill,
                            .x = static_cast<std::int16_t>(i * step),
                            .y = static_cast<std::int16_t>(-rise)});
    }
    const std::uint8_t skyline = addModule(colours[2], static_cast<std::uint16_t>(step / 2 + 1), 36);
    panorama.push_back({.module = skyline, .x = static_cast<std::int16_t>(3 * step), .y = -36});
    addFrame(panorama);
    // Frames 1 and 2: clouds at two places, high above the hills.
    const std::uint8_t cloud = addModule(0xF0F0F0, static_cast<std::uint16_t>(step + 2), 6);
    // Each cloud frame reuses the one cloud module at two positions.
    addFrame({{.module = cloud, .x = static_cast<std::int16_t>(step), .y = -60},
              {.module = cloud, .x = static_cast<std::int16_t>(5 * step), .y = -52}});
    addFrame({{.module = cloud, .x = static_cast<std::int16_t>(2 * step), .y = -56},
              {.module = cloud, .x = static_cast<std::int16_t>(6 * step), .y = -64}});
    return model;
}

void setSkyAndFog(TrackEntry& track, std::uint32_t sky, std::uint32_t groundFog, std::uint32_t wallFog) {
    // styleColours holds style [5] to [12].
    track.styleColours[0] = sky;
    // Only entries 0, 2 and 4 are changed; the rest of styleColours keeps its values.
    track.styleColours[2] = groundFog;
    track.styleColours[4] = wallFog;
}

} // namespace datakit

/*
 * Turns each track background picture into a ladder of road-half images, one per width, each
 * darkened by depth and pulled toward a weather tint, and derives lane widths and the lane
 * objects' pixel blocks from the result. `buildRaceBackground` reads a picture's pixels into
 * `s_backgroundPixels`, drops the picture and passes the pixels to `buildGradientImage`, which
 * resamples them into the shared `s_roadImagePixels` one width at a time and makes an image of
 * each. `grabImagePixels` takes its size from the background converted last, and
 * `computeRoadImageLaneWidths` reads surface 0's row, so both belong after conversion.
 * `releaseRoadImages` drops the per-race pictures and rows.
 */
#include "game/racepaint/RoadImages.h"

#include "game/framework/GameGraphics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/race/data/RaceImages.h"
#include "game/race/data/TrackData.h"
#include "game/sprite/Drawing.h"
#include "game/sprite/SpriteStatics.h"
#include "platform/lcdui/Image.h"
#include "runtime/StaticClass.h"

#include <algorithm>

namespace game {

namespace {

using platform::javax_microedition_lcdui_Image;

// The full amounts: darkening is in 256ths and tint in 128ths, and these are also the upper bounds
// of the clamps in `buildGradientImage`.
constexpr std::int32_t kFullShade = 256;
constexpr std::int32_t kFullTint = 128;

// The darkening of an image of `halfWidth`, in 256ths.
std::int32_t darkening(std::int32_t halfWidth, std::int32_t depth, std::int32_t far, std::int32_t near) {
    // The two early returns mean the division is reached only when far < halfWidth < near, so its
    // divisor is always positive. Example: depth 128, far 100, near 300, halfWidth 200 gives 128 ×
    // 100 / 200 = 64. The product is formed in 64 bits.
    if (halfWidth <= far)
        return depth;
    if (halfWidth >= near)
        return 0;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(depth) * (near - halfWidth) / (near - far));
}

// The source alpha is discarded and the result is opaque. The loop runs over blue, green and red
// (shifts 0, 8, 16). Each channel is scaled by (256 - dark) / 256 and then moved tint / 128 of the
// way to the tint colour. Example: channel 200 with dark 64 gives 150; with target 21 and tint 64,
// (21 - 150) × 64 / 128 truncates to -64, so the channel becomes 86. The clamps on dark and tint
// keep every channel within 0..255.
std::int32_t shadePixel(std::int32_t argb, std::int32_t dark, std::int32_t tintColour, std::int32_t tint) {
    std::int32_t out = 0xFF000000;
    for (std::int32_t shift = 0; shift <= 16; shift += 8) {
        std::int32_t channel = (argb >> shift) & 255;
        channel = channel * (kFullShade - dark) >> 8;
        const std::int32_t target = (tintColour >> shift) & 255;
        channel += (target - channel) * tint / kFullTint;
        out |= channel << shift;
    }
    return out;
}

} // namespace

// The fill pattern is at least one element long, even when the screen width is 0.
void roadImageStaticInit() {
    RoadImageStatics& s = roadImageStatics();
    s.s_roadImageLaneWidth = rt::newShortArray(kRoadImageCount);
    s.s_fillPattern = rt::newIntArray(std::max(screenWidth(), 1));
}

// Strength 50 gives 0, strength 100 gives (50 << 7) / 100 = 64, and anything below 50 gives a
// negative value, which `buildGradientImage` clamps to 0.
std::int32_t weatherTintStrength(std::int32_t weatherMode, std::int32_t weatherStrength) {
    if (weatherMode != kParticleWeather)
        return 0;
    return ((weatherStrength - 50) << 7) / 100;
}

// The picture is checked before the list is made, so a picture that is too small allocates
// nothing.
rt::ObjectArray* buildGradientImage(rt::IntArray* pixels, std::int32_t width, std::int32_t height,
                                    std::int32_t shadeDepth, std::int32_t shadeFar, std::int32_t shadeNear,
                                    std::int32_t tintColour, std::int32_t tintStrength) {
    // The size is compared in 64 bits, so a large width × height cannot wrap before the
    // comparison.
    if (!pixels || width < 1 || height < 1 || static_cast<std::int64_t>(width) * height > pixels->length())
        return nullptr;
    rt::ObjectArray* images = rt::newObjectArray(kRoadImageCount);
    return buildGradientImage(pixels, images, width, height, shadeDepth, shadeFar, shadeNear, tintColour,
                              tintStrength)
               ? images
               : nullptr;
}

bool buildGradientImage(rt::IntArray* pixels, rt::ObjectArray* images, std::int32_t width,
                        std::int32_t height, std::int32_t shadeDepth, std::int32_t shadeFar,
                        std::int32_t shadeNear, std::int32_t tintColour, std::int32_t tintStrength) {
    if (!pixels || width < 1 || height < 1 || static_cast<std::int64_t>(width) * height > pixels->length() ||
        !images || images->length() < kRoadImageCount)
        return false;
    RoadImageStatics& s = roadImageStatics();
    // roadImageWidth(110) × 4 = 1785 × 4 = 7140 pixels. One buffer of that size serves every
    // width, so it is allocated once and reused for every image and every surface.
    constexpr std::int32_t kLargest = roadImageWidth(kRoadImageCount - 1) * kRoadBandRows;
    if (!s.s_roadImagePixels || s.s_roadImagePixels->length() < kLargest)
        s.s_roadImagePixels = rt::newIntArray(kLargest);
    if (!s.s_roadImagePixels)
        return false;
    shadeDepth = std::clamp(shadeDepth, 0, kFullShade);
    tintStrength = std::clamp(tintStrength, 0, kFullTint);
    // Every early return comes before this loop, so a failed call stores nothing; once the loop
    // starts, every slot 0..110 is filled, in order of width.
    for (std::int32_t j = 0; j < kRoadImageCount; ++j) {
        const std::int32_t imageWidth = roadImageWidth(j);
        const std::int32_t dark = darkening(imageWidth, shadeDepth, shadeFar, shadeNear);
        {
            // No allocation while the spans are held.
            std::span<const std::int32_t> source = rt::IntArray::span(pixels);
            std::span<std::int32_t> out = rt::IntArray::span(s.s_roadImagePixels);
            for (std::int32_t row = 0; row < kRoadBandRows; ++row) {
                // Nearest-row sampling: with a picture 64 rows high, image rows 0..3 read rows 0,
                // 16, 32 and 48.
                const std::int32_t sourceRow = row * height / kRoadBandRows;
                // The column formula adds half its divisor to round to the nearest column.
                // Example: width 64 and imageWidth 25 map x = 0 to 0 and x = 24 to 1524 / 24 = 63.
                // imageWidth is at least 25, so the divisor is never 0.
                for (std::int32_t x = 0; x < imageWidth; ++x) {
                    // The first and last columns (the outer edge, the centre
                    // line) map onto the picture's own.
                    const std::int32_t sourceX = (x * (width - 1) + (imageWidth - 1) / 2) / (imageWidth - 1);
                    out[row * imageWidth + x] =
                        shadePixel(source[sourceRow * width + sourceX], dark, tintColour, tintStrength);
                }
            }
        }
        javax_microedition_lcdui_Image* image =
            createRGBImage(s.s_roadImagePixels, imageWidth, kRoadBandRows, false);
        rt::ObjectArray::set(images, j, image);
    }
    return true;
}

// Each surface's row is emptied before the outer lists are emptied and the pointers cleared. The
// image buffer, lane widths, lane blocks and fill pattern stay for the next race.
void releaseRoadImages() {
    RoadImageStatics& s = roadImageStatics();
    auto clear = [](rt::ObjectArray* list) {
        for (std::int32_t i = 0; list && i < list->length(); ++i)
            rt::ObjectArray::set(list, i, nullptr);
    };
    for (std::int32_t k = 0; s.s_backgroundRows && k < s.s_backgroundRows->length(); ++k)
        clear(static_cast<rt::ObjectArray*>(rt::ObjectArray::get(s.s_backgroundRows, k)));
    clear(s.s_backgroundRows);
    clear(s.s_backgroundImages);
    s.s_backgroundRows = nullptr;
    s.s_backgroundImages = nullptr;
    s.s_backgroundPixels = nullptr;
}

void makeRoadImageRows(std::int32_t surfaces) {
    RoadImageStatics& s = roadImageStatics();
    // A negative surface count gives an empty list, and the loop below does not run.
    s.s_backgroundRows = rt::newObjectArray(surfaces > 0 ? surfaces : 0);
    for (std::int32_t k = 0; k < surfaces; ++k)
        rt::ObjectArray::set(s.s_backgroundRows, k, rt::newObjectArray(kRoadImageCount));
}

void buildRaceBackground(std::int32_t index) {
    RoadImageStatics& s = roadImageStatics();
    if (!s.s_backgroundImages || index < 0 || index >= s.s_backgroundImages->length())
        return;
    auto* image =
        static_cast<javax_microedition_lcdui_Image*>(rt::ObjectArray::get(s.s_backgroundImages, index));
    // A picture that was already converted is null here, so a second call returns at this point.
    if (!image)
        return;
    const std::int32_t width = image->getWidth();
    const std::int32_t height = image->getHeight();
    // The size is recorded before conversion, even if conversion later fails; `grabImagePixels`
    // scales its blocks to it.
    s.s_backgroundWidth = width;
    s.s_backgroundHeight = height;
    if (!s.s_backgroundPixels || s.s_backgroundPixels->length() != width * height) {
        // The old buffer is let go before the new one is allocated, so the two are not held at the
        // same time.
        s.s_backgroundPixels = nullptr;
        s.s_backgroundPixels = rt::newIntArray(width * height);
    }
    getRGB(image, s.s_backgroundPixels, 0, width, 0, 0, width, height);
    // The list entry and the local pointer are both cleared before `collectAfterUnload`, so a
    // collection that runs there finds no reference to the picture.
    rt::ObjectArray::set(s.s_backgroundImages, index, nullptr);
    image = nullptr;
    collectAfterUnload();

    const TrackStatics& t = trackStatics();
    // The rows list is grown to the pictures' count, and existing rows are copied across so that
    // surfaces already converted keep their images.
    if (!s.s_backgroundRows || s.s_backgroundRows->length() < s.s_backgroundImages->length()) {
        rt::ObjectArray* rows = rt::newObjectArray(s.s_backgroundImages->length());
        if (s.s_backgroundRows)
            rt::Array::copy(s.s_backgroundRows, 0, rows, 0, s.s_backgroundRows->length());
        s.s_backgroundRows = rows;
    }
    // The surface's row made by the race load is filled in place; a list
    // made without one (or of another length) gets a row of its own.
    auto* row = static_cast<rt::ObjectArray*>(rt::ObjectArray::get(s.s_backgroundRows, index));
    if (!row || row->length() != kRoadImageCount) {
        row = rt::newObjectArray(kRoadImageCount);
        rt::ObjectArray::set(s.s_backgroundRows, index, row);
    }
    // When conversion fails, the surface's row becomes null, which marks it as a surface without
    // images.
    if (!buildGradientImage(s.s_backgroundPixels, row, width, height, trackStyle(TrackStyleSlot::ShadeDepth),
                            trackStyle(TrackStyleSlot::ShadeFar), trackStyle(TrackStyleSlot::ShadeNear),
                            kWeatherTintColour, weatherTintStrength(t.s_trackAmbience, t.s_weatherStrength)))
        rt::ObjectArray::set(s.s_backgroundRows, index, nullptr);
}

void grabImagePixels() {
    RoadImageStatics& s = roadImageStatics();
    const std::int32_t width = s.s_backgroundWidth;
    const std::int32_t height = s.s_backgroundHeight;
    // Without a converted background there is no block size, so nothing is made.
    if (width < 1 || height < 1)
        return;
    constexpr std::int32_t kBlocks = 3;
    if (!s.s_sliceObjectPixels)
        s.s_sliceObjectPixels = rt::newObjectArray(kBlocks);
    rt::ObjectArray* images = raceImageStatics().s_roadsideImages;
    for (std::int32_t i = 0; i < kBlocks; ++i) {
        auto* block = static_cast<rt::IntArray*>(rt::ObjectArray::get(s.s_sliceObjectPixels, i));
        // A block is reused only when its length equals the current width × height.
        if (!block || block->length() != width * height) {
            block = rt::newIntArray(width * height);
            rt::ObjectArray::set(s.s_sliceObjectPixels, i, block);
        }
        auto* image = images && i < images->length()
                          ? static_cast<javax_microedition_lcdui_Image*>(rt::ObjectArray::get(images, i))
                          : nullptr;
        if (!image || image->getWidth() < 1 || image->getHeight() < 1) {
            // Zero pixels have alpha 0, so a missing image leaves a fully transparent block.
            std::ranges::fill(rt::IntArray::span(block), 0);
            continue;
        }
        const std::int32_t imageWidth = image->getWidth();
        const std::int32_t imageHeight = image->getHeight();
        // The image's pixels through the shared buffer, then sampled nearest.
        rt::IntArray* argb = ensurePixelBuffer(imageWidth * imageHeight);
        if (!argb)
            return;
        getRGB(image, argb, 0, imageWidth, 0, 0, imageWidth, imageHeight);
        std::span<const std::int32_t> source = rt::IntArray::span(argb);
        std::span<std::int32_t> out = rt::IntArray::span(block);
        // Nearest sampling in both directions. Example: block width 50 and image width 100 give x
        // = 49 → column 98.
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                out[y * width + x] = source[(y * imageHeight / height) * imageWidth + x * imageWidth / width];
    }
}

void computeRoadImageLaneWidths() {
    RoadImageStatics& s = roadImageStatics();
    if (!s.s_roadImageLaneWidth)
        s.s_roadImageLaneWidth = rt::newShortArray(kRoadImageCount);
    // A lane count of 0 or below counts as 1, so the division below never divides by 0.
    const std::int32_t lanes = std::max(trackStatics().s_laneCount, 1);
    rt::ObjectArray* images = s.s_backgroundRows && s.s_backgroundRows->length() > 0
                                  ? static_cast<rt::ObjectArray*>(rt::ObjectArray::get(s.s_backgroundRows, 0))
                                  : nullptr;
    for (std::int32_t j = 0; j < kRoadImageCount; ++j) {
        auto* image = images && j < images->length()
                          ? static_cast<javax_microedition_lcdui_Image*>(rt::ObjectArray::get(images, j))
                          : nullptr;
        const std::int32_t width = image ? image->getWidth() : 0;
        // Example: with 3 lanes, image 0 (25 wide) gives 50 / 3 = 16. The largest value, 1785 × 2
        // = 3570, fits in a short.
        rt::ShortArray::set(s.s_roadImageLaneWidth, j, static_cast<std::int16_t>(width * 2 / lanes));
    }
}

} // namespace game

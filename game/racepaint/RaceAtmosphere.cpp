#include "game/racepaint/RaceAtmosphere.h"

#include "game/framework/GameGraphics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/race/data/TrackData.h"
#include "game/racepaint/RaceScene.h"
#include "platform/lcdui/Image.h"
#include "platform/lcdui/pixels.h"
#include "runtime/Array.h"

#include <algorithm>

namespace game {

namespace {

constexpr std::int32_t kFullCover = 255;

// The sky colour, as the race scene paints it.
std::int32_t skyColour() {
    return trackStyle(TrackStyleSlot::SkyColour) & 0xFFFFFF;
}

// The haze's bands (RaceScene.h `s_hazeBands`) from the entries the strip
// was made of, `width` x `height`, each row one entry repeated. A band is a
// run of rows whose entries give one ARGB4444 value; a run of alpha below 16
// (an ARGB4444 alpha of 0, which changes nothing under it) is left out.
// None when the strip is no ARGB4444 image or a band's image is not one.
void buildHazeBands(rt::IntArray* entries, std::int32_t width, std::int32_t height) {
    RaceSceneStatics& scene = raceSceneStatics();
    scene.s_hazeBands = nullptr;
    scene.s_hazeBandTops = nullptr;
    scene.s_hazeBandsOf = nullptr;
    platform::javax_microedition_lcdui_Image* haze = scene.s_hazeImage;
    if (!haze || !entries || haze->pixelType() != platform::javax_microedition_lcdui_Image::kArgb4444)
        return;
    const auto entry = [&](std::int32_t row) {
        return static_cast<std::uint32_t>(rt::IntArray::get(entries, row * width));
    };
    std::int32_t count = 0;
    for (std::int32_t row = 0; row < height; ++row) {
        const std::uint16_t value = platform::pixels::argbTo4444(entry(row));
        if ((value >> 12) != 0 && (row == 0 || platform::pixels::argbTo4444(entry(row - 1)) != value))
            ++count;
    }
    rt::ObjectArray* bands = rt::newObjectArray(count);
    rt::IntArray* tops = rt::newIntArray(count);
    if (!bands || !tops)
        return;
    std::int32_t band = 0;
    for (std::int32_t row = 0; row < height;) {
        const std::uint16_t value = platform::pixels::argbTo4444(entry(row));
        std::int32_t end = row + 1;
        while (end < height && platform::pixels::argbTo4444(entry(end)) == value)
            ++end;
        if ((value >> 12) != 0) {
            rt::IntArray* column = rt::newIntArray(end - row);
            for (std::int32_t r = row; column && r < end; ++r)
                rt::IntArray::set(column, r - row, static_cast<std::int32_t>(entry(r)));
            platform::javax_microedition_lcdui_Image* image =
                column ? createRGBImage(column, 1, end - row, true) : nullptr;
            if (!image || image->pixelType() != platform::javax_microedition_lcdui_Image::kArgb4444)
                return;
            rt::ObjectArray::setRef(bands, band, image);
            rt::IntArray::set(tops, band, row);
            ++band;
        }
        row = end;
    }
    scene.s_hazeBands = bands;
    scene.s_hazeBandTops = tops;
    scene.s_hazeBandsOf = haze;
}

} // namespace

void buildHazeImage(std::int32_t /*event*/, std::int32_t height, std::int32_t strength) {
    RaceSceneStatics& scene = raceSceneStatics();
    scene.s_hazeImage = nullptr;
    clearBackdropPicture();
    const std::int32_t width = screenWidth();
    if (height < 1 || width < 1)
        return;
    const std::int32_t cover = std::clamp(strength, 0, 100) * kFullCover / 100;
    const std::int32_t colour = skyColour();
    rt::IntArray* pixels = rt::newIntArray(width * height);
    for (std::int32_t row = 0; row < height; ++row) {
        const std::int32_t alpha = height > 1 ? cover * row / (height - 1) : cover;
        std::fill_n(rt::IntArray::span(pixels).begin() + row * width, width,
                    static_cast<std::int32_t>(static_cast<std::uint32_t>(alpha) << 24) | colour);
    }
    scene.s_hazeImage = createRGBImage(pixels, width, height, true);
    buildHazeBands(pixels, width, height);
}

} // namespace game

/*
 * Loads the race's images from the image pack, which the race loader has opened, into the race
 * image statics: the roadside images into an object array, and the track's scenery image as a
 * masked pixel array. Every image goes through one helper, which turns a thrown exception or a
 * null image into null and one log line. Each loader answers the entry that failed, or -1, and the
 * race loader decides what to do about a failure.
 */
#include "game/race/data/RaceImages.h"

#include "game/data/PackReader.h"
#include "game/race/data/TrackData.h"
#include "host/Log.h"
#include "platform/lcdui/Image.h"
#include "runtime/Exceptions.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"

namespace game {

namespace {

constexpr std::int32_t kSceneryAlphaMask = 0x70FFFFFF;

// The image of `entry`, or null (logged, a pending exception dropped).
platform::javax_microedition_lcdui_Image* loadImage(std::int32_t entry, const char* what) {
    // A Throwable left pending by the pack read is caught and dropped here, so it never reaches
    // the caller; the image then counts as missing.
    platform::javax_microedition_lcdui_Image* image = loadImageFromPack(entry);
    if (rt::catchException(rt::ClassId::java_lang_Throwable))
        image = nullptr;
    if (!image) {
        rt::String* pack = rt::getStaticClass().getConstantString(rt::constants::kRaceImagePack);
        host::logf(host::LogCategory::Game, "race images: the %s (%s entry %d) cannot be loaded", what,
                   pack ? pack->toUtf8().c_str() : "(no pack)", entry);
    }
    return image;
}

} // namespace

void maskSceneryPixels(std::span<std::int32_t> pixels) {
    for (std::int32_t& pixel : pixels)
        pixel &= kSceneryAlphaMask;
}

std::int32_t loadImageArray() {
    RaceImageStatics& s = raceImageStatics();
    if (!s.s_roadsideImages)
        s.s_roadsideImages = rt::newObjectArray(3);
    if (!s.s_roadsideImages2)
        s.s_roadsideImages2 = rt::newObjectArray(3);
    // Element i gets entries[i], so element 0 holds entry 1, element 1 entry 2 and element 2 entry
    // 0. The loop stops at the first failure, so the elements before it are already set.
    const std::int32_t entries[3] = {1, 2, 0};
    for (std::int32_t i = 0; i < 3; ++i) {
        platform::javax_microedition_lcdui_Image* image = loadImage(entries[i], "roadside image");
        if (!image)
            return entries[i];
        rt::ObjectArray::set(s.s_roadsideImages, i, image);
    }
    return -1;
}

std::int32_t loadImageVariant() {
    std::int32_t entry = sceneryImageEntry();
    platform::javax_microedition_lcdui_Image* image = loadImage(entry, "scenery image");
    // A negative style entry answers -1 even though no image was loaded.
    if (!image)
        return entry >= 0 ? entry : -1;
    RaceImageStatics& s = raceImageStatics();
    std::int32_t width = image->getWidth();
    std::int32_t height = image->getHeight();
    rt::IntArray* pixels = rt::newIntArray(width * height);
    image->getRGB(pixels, 0, width, 0, 0, width, height);
    // The mask keeps the colour bits and cuts alpha to at most 0x70, so an opaque 0xFF336699
    // becomes 0x70336699.
    maskSceneryPixels(rt::IntArray::span(pixels));
    // The statics change only after the pixels have been read and masked, so a failed load leaves
    // the previous scenery as it was.
    s.s_sceneryWidth = width;
    s.s_sceneryHeight = height;
    s.s_sceneryPixels = pixels;
    return -1;
}

std::int32_t sceneryImageEntry() {
    return rt::IntArray::get(trackStatics().s_trackStyle, styleIndex(TrackStyleSlot::SceneryImage));
}

} // namespace game

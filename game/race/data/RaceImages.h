#pragma once
// The race's images from the image pack (constant string 154), which the
// race loader has opened: the three roadside images, and the track's
// scenery image (style slot `SceneryImage` of the loaded track) as a
// translucent pixel array: each pixel and-ed with 0x70FFFFFF, so an opaque
// pixel gets alpha 0x70 and one whose alpha has none of those bits (below
// 0x10, or 0x80 to 0x8F) becomes transparent.
//
// The roadside images load in order until one fails: that one's place and
// those after it keep what they held. A scenery image that fails leaves the
// scenery as it was. Each failure is logged and answered, and the race
// loader abandons the race on either. Game thread only.
#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>
#include <span>

namespace game {

struct RaceImageStatics {
    // Object[3] of images: entries 1, 2 and 0.
    rt::ObjectArray* s_roadsideImages = nullptr;
    // Object[3], made empty beside the first and emptied with it by the
    // race's release; kept as the game keeps it: nothing fills or reads it.
    rt::ObjectArray* s_roadsideImages2 = nullptr;
    std::int32_t s_sceneryWidth = 0;
    std::int32_t s_sceneryHeight = 0;
    rt::IntArray* s_sceneryPixels = nullptr;

    RT_REFERENCE_FIELDS(RaceImageStatics, rt::NoReferenceBase, s_roadsideImages, s_roadsideImages2,
                        s_sceneryPixels)
};

inline RaceImageStatics& raceImageStatics() {
    return rt::statics<RaceImageStatics>();
}

// The roadside images (entries 1, 2 and 0 of the race images' pack), in
// that order until one cannot be loaded: that one's element and those after
// it keep what they held. Answers the entry that failed, or -1.
std::int32_t loadImageArray();
// The track's scenery picture, masked; answers its entry when it names one
// that cannot be loaded, else -1.
std::int32_t loadImageVariant();
// The race images' entry of the track's scenery picture.
std::int32_t sceneryImageEntry();
// The scenery's alpha mask, in place.
void maskSceneryPixels(std::span<std::int32_t> pixels);

} // namespace game

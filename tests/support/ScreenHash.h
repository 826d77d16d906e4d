#pragma once

// A hash of the game's screen buffer, for tests that compare the frames two
// ways of painting leave: equal hashes, equal pixels.

#include "game/framework/LoopStatics.h"
#include "platform/lcdui/Image.h"

#include <cstdint>

namespace testing_support {

// FNV-1a over every pixel of the screen buffer, row by row; 0 without one.
inline std::uint64_t screenHash() {
    platform::javax_microedition_lcdui_Image* screen = game::loopStatics().s_screenBuffer;
    if (!screen)
        return 0;
    const platform::Surface16 surface = screen->surface();
    std::uint64_t hash = 1469598103934665603ull;
    for (std::int32_t y = 0; y < surface.height; ++y) {
        const std::uint16_t* row = surface.row(y);
        for (std::int32_t x = 0; x < surface.width; ++x)
            hash = (hash ^ row[x]) * 1099511628211ull;
    }
    return hash;
}

} // namespace testing_support

// The roadside view's colour blend: each channel mixed by the weight, the
// result opaque.

#include "game/racepaint/RoadsideView.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(RoadsideView, BlendMixesEachChannelOpaque) {
    EXPECT_EQ(game::blendColor(0xFFFFFF, 0x000000, 0), 0x000000);
    EXPECT_EQ(game::blendColor(0x123456, 0x000000, 256), 0x123456);
    EXPECT_EQ(static_cast<std::uint32_t>(game::blendColor(0xFF8000, 0x0080FF, 128)), 0xFF7F807Fu);
    EXPECT_EQ(static_cast<std::uint32_t>(game::blendColor(0xFFFFFF, 0x000000, 64)), 0xFF3F3F3Fu);
}

} // namespace

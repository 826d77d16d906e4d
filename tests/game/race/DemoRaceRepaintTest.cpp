// The race of the README's demo (tools/demo/demo.script on the demo set, the
// real program started in this process) paints every pixel of the screen
// anew in every frame: after each frame of the race the screen is filled
// with a colour no layer paints, and none of it may show in the next
// frame. A part of the screen no layer covers keeps what earlier frames
// left there; the ground beyond a wall whose run's end lay out of view did,
// and a car going by left its place tag there once for every frame it
// moved.

#include "game/framework/LoopStatics.h"
#include "game/framework/States.h"
#include "platform/lcdui/Image.h"
#include "tests/game/framework/GameFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/DemoSet.h"
#include "tools/mkdata/DemoSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace demo_race_repaint_test {

namespace {

// Magenta in the screen's 16-bit pixels.
constexpr std::uint16_t kPoison = 0xF81F;
// A shake moves the whole picture by up to 12 px (its amplitude times its
// strength), leaving the edge it uncovers as it was: that margin along
// each edge is not looked at.
constexpr std::int32_t kShakeMargin = 12;

struct Seen {
    int framesChecked = 0;
    int framesLeft = 0;
    // The first frame that left poison, where, and how much.
    std::string first;
    bool poisoned = false;
};
Seen g_seen;

bool isRaceFrame() {
    const game::State state = game::stateStatics().s_state;
    return state == game::State::Race || state == game::State::RaceCountdown;
}

std::uint64_t watch() {
    platform::javax_microedition_lcdui_Image* screen = game::loopStatics().s_screenBuffer;
    const platform::Surface16 pixels = screen ? screen->surface() : platform::Surface16{};
    Seen& s = g_seen;
    if (!pixels || !isRaceFrame()) {
        s.poisoned = false;
        return 0;
    }
    if (s.poisoned) {
        ++s.framesChecked;
        int left = 0;
        std::int32_t x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
        for (std::int32_t y = kShakeMargin; y < pixels.height - kShakeMargin; ++y) {
            const std::uint16_t* row = pixels.row(y);
            for (std::int32_t x = kShakeMargin; x < pixels.width - kShakeMargin; ++x)
                if (row[x] == kPoison) {
                    ++left;
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        }
        if (left > 0 && s.framesLeft++ == 0)
            s.first = std::to_string(left) + " pixels from (" + std::to_string(x0) + ", " +
                      std::to_string(y0) + ") to (" + std::to_string(x1) + ", " + std::to_string(y1) +
                      ") in race frame " + std::to_string(s.framesChecked);
    }
    for (std::int32_t y = 0; y < pixels.height; ++y)
        std::fill_n(pixels.row(y), pixels.width, kPoison);
    s.poisoned = true;
    return 0;
}

TEST(DemoRaceRepaint, EveryFrameOfTheDemosRacePaintsTheWholeScreen) {
    testing_support::TemporaryFolder root{"vorlax-demo-repaint"};
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), root.path()).ok());
    g_seen = {};
    platform::ProgramParts parts;
    parts.startup = framework_testing::testHooks(false);
    // The watch runs as each presented frame's hash is taken.
    parts.startup.stateHash = watch;
    const std::string folder = root.path().string();
    const std::string script =
        (std::filesystem::path(VORLAX_SOURCE_DIR) / "tools" / "demo" / "demo.script").string();
    const std::string hashes = (root.path() / "hashes.txt").string();
    const char* argv[] = {"vorlax",   "--headless",   "--script",    script.c_str(),
                          "--hashes", hashes.c_str(), folder.c_str()};
    EXPECT_EQ(platform::runProgram(argv, parts), 0);
    // The demo's race lasts over a minute: some 1,500 frames.
    EXPECT_GT(g_seen.framesChecked, 1000);
    EXPECT_EQ(g_seen.framesLeft, 0) << "frames that left poison on the screen, the first: " << g_seen.first;
}

} // namespace

} // namespace demo_race_repaint_test

// The strip weather's mist on the real program: the demo race with the
// strip (row 0), driven by itself for a stretch, gives the same screen
// frame by frame whether its layers are drawn from the indices kept for
// them or painted as the sprite's frames; the indices were used, made
// once, with one set a layer for the band that repeats across the screen,
// and the bands' rows of alpha 0 were left undrawn.
// The rain and the snow of the other races, their particles drawn straight
// as the frame's module, look as they do painted as frames (with the
// drawing log, which the straight way leaves to the frames).

#include "game/Game.h"
#include "game/framework/Seams.h"
#include "game/framework/States.h"
#include "game/race/data/TrackData.h"
#include "game/racepaint/RaceOverlays.h"
#include "game/racepaint/RoadsideView.h"
#include "platform/lcdui/pixels.h"
#include "tests/game/framework/GameFixture.h"
#include "tests/support/DrawingLog.h"
#include "tests/support/ScreenHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace weather_strip_test {

namespace {

constexpr std::int32_t kRow = 0;
constexpr std::int32_t kFrames = 60;
constexpr std::uint32_t kFrameMs = 40;

struct StripFrames {
    std::vector<std::uint64_t> hashes;
    // Frames whose strip was drawn from kept indices, and the sets of
    // indices made for them.
    std::int32_t kept = 0;
    std::size_t made = 0;
    // The index arrays the kept strip draws from.
    std::size_t indexArrays = 0;
    std::int32_t modules = 0;
    // The rows of the kept modules, and of those the rows drawn.
    std::int32_t moduleRows = 0;
    std::int32_t drawnRows = 0;
};

StripFrames stripFrames(bool indices) {
    StripFrames frames;
    std::set<rt::Object*> made;
    framework_testing::runQuickRaceFrames(
        kRow, kFrames, kFrameMs, [indices] { game::useStripIndices(indices); },
        [&] {
            EXPECT_EQ(game::roadsideView().s_weatherMode, game::kStripWeather);
            frames.hashes.push_back(testing_support::screenHash());
            rt::ObjectArray* kept = game::weatherStatics().s_stripIndices;
            if (!kept)
                return;
            ++frames.kept;
            made.insert(kept);
            std::set<rt::Object*> distinct;
            frames.modules = kept->length();
            for (std::int32_t k = 0; k < frames.modules; ++k)
                distinct.insert(rt::ObjectArray::get(kept, k));
            frames.indexArrays = distinct.size();
            const game::WeatherStatics& w = game::weatherStatics();
            frames.moduleRows = 0;
            frames.drawnRows = 0;
            for (std::int32_t k = 0; k < frames.modules; ++k) {
                frames.moduleRows += rt::IntArray::get(w.s_stripPlaces, k * 5 + 3);
                frames.drawnRows += rt::IntArray::get(w.s_stripRows, 2 * k + 1);
            }
        });
    frames.made = made.size();
    return frames;
}

TEST(WeatherStrip, TheMistLooksTheSameDrawnFromItsIndicesAsPaintedFromItsFrames) {
    const StripFrames painted = stripFrames(false);
    const StripFrames indexed = stripFrames(true);
    ASSERT_GE(painted.hashes.size(), 40u);
    ASSERT_EQ(indexed.hashes.size(), painted.hashes.size());
    for (std::size_t f = 0; f < painted.hashes.size(); ++f)
        ASSERT_EQ(indexed.hashes[f], painted.hashes[f]) << "race frame " << f;
    EXPECT_EQ(painted.kept, 0);
    if (!platform::pixels::indexedRowsHaveLanes()) {
        // Here the frames' kept pixels draw faster: nothing is kept.
        EXPECT_EQ(indexed.kept, 0);
        return;
    }
    // Every frame but the first, which paints no weather yet.
    EXPECT_GE(indexed.kept, static_cast<std::int32_t>(indexed.hashes.size()) - 1);
    EXPECT_EQ(indexed.made, 1u);
    // Four layers of three copies of a band: one set of indices a layer.
    EXPECT_EQ(indexed.modules, 12);
    EXPECT_EQ(indexed.indexArrays, 4u);
    // The bands fade out to rows of alpha 0 at their edges, which are left
    // undrawn (and the frames above still match the painted ones).
    EXPECT_GT(indexed.drawnRows, 0);
    EXPECT_LT(indexed.drawnRows, indexed.moduleRows);
}

// The screens of the first race frames of quick race `row`, with the
// drawing log installed (every paint goes its reported way: frames,
// modules, drawRGB) or not.
std::vector<std::uint64_t> particleFrames(std::int32_t row, bool logged) {
    std::vector<std::uint64_t> hashes;
    std::optional<testing_support::DrawingLog> log;
    framework_testing::runQuickRaceFrames(
        row, kFrames, kFrameMs,
        [&] {
            if (logged)
                log.emplace();
        },
        [&] {
            if (log)
                log->clear();
            EXPECT_EQ(game::roadsideView().s_weatherMode, game::kParticleWeather) << "row " << row;
            hashes.push_back(testing_support::screenHash());
        });
    return hashes;
}

TEST(WeatherStrip, RainAndSnowLookTheSameDrawnStraightAsPaintedAsFrames) {
    // The rows whose races fall rain or snow.
    for (const std::int32_t row : {1, 2, 4}) {
        const std::vector<std::uint64_t> painted = particleFrames(row, true);
        const std::vector<std::uint64_t> drawn = particleFrames(row, false);
        ASSERT_GE(painted.size(), 40u) << "row " << row;
        ASSERT_EQ(drawn, painted) << "row " << row;
    }
}

} // namespace

} // namespace weather_strip_test

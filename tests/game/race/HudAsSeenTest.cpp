// The race effects as a player meets them in a race of the demo set, frame
// by frame, in the real program driven by the tour's test driver
// (WatchedRace.h); nothing here is set by hand but the release of two
// objects from the player's car (the game's own release): the objects the
// player's car throws and aims are drawn and leave their trails on the
// track, both from the zoomed caches the race load made. (The display's lap blink and splits
// in such a race: HudStateTest.)

#include "game/framework/DrawingTap.h"
#include "game/framework/SpriteSlots.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/RaceObjects.h"
#include "game/race/sim/TrackTriggers.h"
#include "tests/game/race/WatchedRace.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/mkdata/DemoSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace hud_as_seen_test {

namespace {

// The player's car throws an object and aims one back at the car behind,
// released as its items release them (`spawnEntity`): each is drawn in its
// kind's frame and leaves a trail of effects on the track that the race
// scene draws, pixels and all, from the load's zoomed caches.
TEST(HudAsSeen, TheTrailsOfThrownAndAimedObjectsAreDrawn) {
    std::int32_t frameCount = 0;
    std::set<std::int32_t> drawnEffects;
    std::set<std::int32_t> drawnObjects;
    auto watchEffects = [&](const tour::Frame& frame) {
        ++frameCount;
        if (frameCount == 300)
            game::spawnEntity(game::kObjectThrown, game::playerCar(), 0, false);
        if (frameCount == 310)
            game::spawnEntity(game::kObjectAimed, game::playerCar(), 0, false);
        const auto& draws = frame.frameDraws;
        for (std::size_t i = 0; i + 1 < draws.size(); ++i) {
            const game::DrawRecord& r = draws[i];
            const bool effect =
                r.call == game::DrawCall::PaintZoomedAnim && r.depth == 0 &&
                std::ranges::find(game::kRaceEffectSprites, r.args[0]) != game::kRaceEffectSprites.end();
            if (effect && draws[i + 1].depth > 0 && draws[i + 1].call == game::DrawCall::DrawRGB)
                drawnEffects.insert(r.args[0]);
            const bool object =
                r.call == game::DrawCall::PaintZoomed && r.depth == 0 && r.subject &&
                (r.args[0] == game::kThrownObjectSprite || r.args[0] == game::kAimedObjectSprite);
            if (object && draws[i + 1].depth > 0 && draws[i + 1].call == game::DrawCall::DrawRGB)
                drawnObjects.insert(r.args[0] * 100 + r.args[1]);
        }
    };
    testing_support::TemporaryFolder root{"vorlax-effects-as-seen"};
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), root.path()).ok());
    const tour::TourResult result = race_testing::runWatchedRace(root.path(), 0, 20000, watchEffects);
    EXPECT_TRUE(result.finished) << result.problem;
    EXPECT_TRUE(drawnEffects.contains(game::kRaceEffectSpriteA)) << "the thrown object's trail";
    EXPECT_TRUE(drawnEffects.contains(game::kHeldItemSprite)) << "the aimed object's trail";
    EXPECT_TRUE(drawnObjects.contains(game::kThrownObjectSprite * 100 + game::kObjectThrown))
        << "the thrown object";
    EXPECT_TRUE(drawnObjects.contains(game::kAimedObjectSprite * 100 + game::kObjectAimed))
        << "the aimed object";
}

} // namespace

} // namespace hud_as_seen_test

// What a race of the demo set allocates once it is under way. Its first
// frames decode and keep the sprites' modules as they are first painted and
// cache the zoomed pictures; after them a frame makes only the objects its
// painting and its race call for (a head-up display text's string each time
// one is drawn, a race effect's list grown or cut, a zoom pool record
// dropped, a zoom cache key new to its slots), and nothing it makes needs a
// heap collected or compacted to find room: no collection is asked for by a
// failed allocation. The frame loop's ordinary collection, at most one in
// two seconds, still runs.

#include "game/Game.h"
#include "game/framework/States.h"
#include "game/race/state/RaceState.h"
#include "runtime/ObjectManager.h"
#include "runtime/Runtime.h"
#include "tests/game/framework/GameFixture.h"

namespace {

constexpr std::uint32_t kFrameMs = 40;
// The frames before the race is in its steady state (its first 20 s),
// then the frames watched (a minute, in which every demo row's race meets
// its lane objects, effects and items).
constexpr int kWarmUpFrames = 500;
constexpr int kWatchedFrames = 1500;
// The frame loop asks for an ordinary collection after every paint, which
// runs at most once in this many milliseconds.
constexpr std::uint32_t kCollectionInterval = 2000;
// Objects a frame of a race makes on average at most: about two head-up
// display strings and the race's lists; one module decoded again each frame
// would pass it.
constexpr std::uint64_t kAllocationsPerFrame = 4;

struct Counts {
    std::uint64_t allocations = 0;
    std::uint64_t collections = 0;
    std::uint64_t failureCollections = 0;
};

Counts counts() {
    rt::Runtime& runtime = rt::Runtime::current();
    const rt::ObjectManager& collector = runtime.getObjectManager();
    return {runtime.objectAllocations(), collector.collectionCount(),
            collector.allocationFailureCollections()};
}

bool raceUnderWay() {
    return game::stateStatics().s_state == game::State::Race && !game::raceStatics().s_raceFinished;
}

void nextFrame(framework_testing::StartedGame& game) {
    game.host->clock().sleep(kFrameMs);
    (void)game.frame();
}

std::int32_t g_row = 0;

class RaceFrameAllocations : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(RaceFrameAllocations, SteadyRaceFramesFillNoHeap) {
    g_row = GetParam();
    framework_testing::s_register = [] { game::startWithQuickRace(g_row); };
    framework_testing::StartedGame game;
    ASSERT_TRUE(game.started);
    ASSERT_TRUE(framework_testing::runRaceLoad(game));
    for (int frame = 0; frame < 3000 && game::stateStatics().s_state != game::State::Race; ++frame)
        nextFrame(game);
    for (int frame = 0; frame < kWarmUpFrames && raceUnderWay(); ++frame)
        nextFrame(game);
    ASSERT_TRUE(raceUnderWay());

    const Counts before = counts();
    int frames = 0;
    for (; frames < kWatchedFrames && raceUnderWay(); ++frames)
        nextFrame(game);
    const Counts after = counts();
    ASSERT_EQ(frames, kWatchedFrames) << "the race finished early";
    EXPECT_EQ(after.failureCollections - before.failureCollections, 0u);
    EXPECT_LE(after.collections - before.collections, frames * kFrameMs / kCollectionInterval + 1);
    EXPECT_LE(after.allocations - before.allocations, frames * kAllocationsPerFrame);
}

INSTANTIATE_TEST_SUITE_P(DemoRows, RaceFrameAllocations, ::testing::Range(0, 6));

} // namespace

// The configuration's two collection switches: one after loads (a closed
// pack stream among them), one after releases, each asking for a collection
// only while it is on, and the releases that follow the one after releases.

#include "game/framework/OrvelLibConfig.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/States.h"
#include "game/framework/Streams.h"
#include "game/framework/Texts.h"
#include "game/frontend/Loading.h"
#include "game/frontend/RaceLoader.h"
#include "game/racepaint/RoadImages.h"
#include "host/stressSwitches.h"
#include "platform/Platform.h"
#include "platform/lcdui/Image.h"
#include "runtime/ObjectManager.h"
#include "runtime/Runtime.h"
#include "runtime/checks.h"
#include "tests/classlib/ClassLibraryFixture.h"
#include "tests/game/framework/CollectionSwitches.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using collection_testing::CollectionCount;
using collection_testing::kCollectionSwitches;

// With a clock the test holds, so that an ordinary request finds the
// interval since the last collection passed.
struct OrvelLibConfigTest : ::testing::Test {
    testing_support::LogCapture log;
    testing_support::FreeThreads host;
    rt::Runtime runtime{rt::RuntimeOptions{4 << 20, 64 << 20, &host.threads, &host.clock}};
    CollectionCount counter{runtime.getObjectManager()};

    OrvelLibConfigTest() {
        platform::installPlatform(runtime);
        game::OrvelLibConfig::staticInit();
    }

    // The collections `step` asks for, the interval passed before it.
    int collectionsOf(void (*step)()) {
        host.clock.advance(rt::ObjectManager::kMinimumInterval);
        const int before = counter.runs();
        step();
        return counter.runs() - before;
    }
};

TEST_F(OrvelLibConfigTest, EachCollectionSwitchAsksOnlyForItsOwnSteps) {
    for (const auto& c : kCollectionSwitches) {
        SCOPED_TRACE(c.name());
        c.apply();
        EXPECT_EQ(collectionsOf(game::closeStream), c.afterLoad ? 1 : 0);
        EXPECT_EQ(collectionsOf(game::collectAfterLoad), c.afterLoad ? 1 : 0);
        EXPECT_EQ(collectionsOf(game::collectAfterUnload), c.afterUnload ? 1 : 0);
    }
}

// Each release follows the switch that its own description names: the text
// cache, the loading state's exit, the racer sprite sets and the race
// background collect after unloads; the hand-over to the race asks for none
// of its own (the loading state's exit that follows it does).
TEST_F(OrvelLibConfigTest, EachReleaseCollectsAfterUnloadsOnly) {
    // Collection stress collects before every allocation: the counts would
    // be the releases' allocations, not their own requests.
    if (host::collectionStressRequested())
        GTEST_SKIP() << "counts collections, which collection stress adds before every allocation";
    struct Release {
        const char* what;
        void (*run)();
        bool collects;
    };
    const Release releases[] = {
        {"the text cache", game::cacheAllTexts, true},
        {"the loading state's exit", [] { game::stateLoading(game::kExit); }, true},
        {"the racer sprite sets", game::freeRacerSpriteSets, true},
        {"the race background",
         [] {
             // One picture as the race load's road pictures leave it.
             rt::IntArray* pixels = rt::newIntArray(6);
             game::RoadImageStatics& road = game::roadImageStatics();
             road.s_backgroundImages = rt::newObjectArray(1);
             rt::ObjectArray::set(road.s_backgroundImages, 0, game::createRGBImage(pixels, 3, 2, false));
             game::buildRaceBackground(0);
         },
         true},
        {"the hand-over to the race", [] { game::startRace(game::State::TrackFlyover); }, false},
    };
    for (const auto& c : kCollectionSwitches) {
        c.apply();
        for (const Release& release : releases) {
            SCOPED_TRACE(std::string(release.what) + ", " + c.name());
            EXPECT_EQ(collectionsOf(release.run), release.collects && c.afterUnload ? 1 : 0);
        }
    }
    EXPECT_EQ(rt::runtimeReports().count, 0u) << rt::runtimeReports().first;
}

} // namespace

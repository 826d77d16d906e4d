// The configuration's two collection switches: one after loads (a closed
// pack stream among them), one after releases, each asking for a collection
// only while it is on, and the releases that follow the one after releases,
// the race backgrounds of a race load on the demo set among them.

#include "game/framework/OrvelLibConfig.h"
#include "game/framework/States.h"
#include "game/framework/Streams.h"
#include "game/framework/Texts.h"
#include "game/frontend/Loading.h"
#include "game/frontend/RaceLoader.h"
#include "game/racepaint/RoadImages.h"
#include "host/stressSwitches.h"
#include "platform/Platform.h"
#include "runtime/ObjectManager.h"
#include "runtime/Runtime.h"
#include "runtime/checks.h"
#include "tests/classlib/ClassLibraryFixture.h"
#include "tests/game/framework/CollectionSwitches.h"
#include "tests/game/framework/GameFixture.h"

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
// cache, the loading state's exit and the racer sprite sets collect after
// unloads; the hand-over to the race asks for none of its own (the loading
// state's exit that follows it does). The race backgrounds are the race
// load's, below.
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

// Counts the collections that run while the race load runs step `step`:
// the platform's own request after each paint, which follows the step in
// the same frame, finds the step counted on.
class StepCollections final : public rt::RootSource {
public:
    explicit StepCollections(std::int32_t step)
        : m_step(step) {
        rt::getObjectManager().addRootSource(this);
    }
    ~StepCollections() override { rt::getObjectManager().removeRootSource(this); }
    StepCollections(const StepCollections&) = delete;
    StepCollections& operator=(const StepCollections&) = delete;

    void visitRoots(rt::RootVisitor&) override {
        if (game::loadingStatics().s_loadStepIndex == m_step)
            ++m_runs;
    }
    int runs() const { return m_runs; }

private:
    std::int32_t m_step;
    int m_runs = 0;
};

// The race load's road pictures: its picture step (9) loads one picture per
// image of the track, and its background step (10) turns each into the
// race's background and releases it, which collects after unloads only.
TEST(OrvelLibConfigRaceLoad, TheRaceBackgroundsCollectAfterUnloadsOnly) {
    if (host::collectionStressRequested())
        GTEST_SKIP() << "counts collections, which collection stress adds before every allocation";
    static collection_testing::CollectionSwitches s_switches;
    for (const auto& c : kCollectionSwitches) {
        SCOPED_TRACE(c.name());
        s_switches = c;
        framework_testing::s_register = [] { game::startWithQuickRace(0); };
        framework_testing::s_configure = [] { s_switches.apply(); };
        framework_testing::StartedGame game;
        ASSERT_TRUE(game.started);
        const game::LoadingStatics& loading = game::loadingStatics();
        for (int f = 0; f < 600 && !(loading.s_raceStepRan && loading.s_loadStepIndex == 10); ++f)
            ASSERT_TRUE(game.frame());
        ASSERT_EQ(loading.s_loadStepIndex, 10) << "the race load ran its picture step";
        const rt::ObjectArray* pictures = game::roadImageStatics().s_backgroundImages;
        ASSERT_GT(rt::lengthOf(pictures), 0);
        for (const rt::Object* picture : rt::Array::objectElementsAt(pictures))
            ASSERT_NE(picture, nullptr) << "a picture per image of the track";

        // The load's garbage collected beforehand, so that the step's own
        // allocations find room without a collection of their own, and the
        // interval since that collection passed.
        (void)rt::getObjectManager().gc(rt::ObjectManager::kImmediate);
        game.host->clock().sleep(rt::ObjectManager::kMinimumInterval);
        StepCollections counter(10);
        ASSERT_TRUE(game.frame());
        ASSERT_EQ(loading.s_loadStepIndex, 11) << "the frame ran the background step";
        for (const rt::Object* picture : rt::Array::objectElementsAt(pictures))
            EXPECT_EQ(picture, nullptr) << "each picture is released";
        EXPECT_EQ(counter.runs(), c.afterUnload ? 1 : 0);
        EXPECT_EQ(rt::runtimeReports().count, 0u) << rt::runtimeReports().first;
    }
}

} // namespace

// The configuration's two collection switches: one after loads (a closed
// pack stream among them), one after releases, each asking for a collection
// only while it is on.

#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Streams.h"
#include "runtime/ObjectManager.h"
#include "runtime/Runtime.h"
#include "tests/classlib/ClassLibraryFixture.h"

#include <gtest/gtest.h>

namespace {

// Counts the collections that run: each gathers the roots of every source.
struct CollectionCounter final : rt::RootSource {
    int runs = 0;
    void visitRoots(rt::RootVisitor&) override { ++runs; }
};

// With a clock the test holds, so that an ordinary request finds the
// interval since the last collection passed.
struct OrvelLibConfigTest : ::testing::Test {
    testing_support::LogCapture log;
    testing_support::FreeThreads host;
    rt::Runtime runtime{rt::RuntimeOptions{1 << 20, 1 << 20, &host.threads, &host.clock}};
    CollectionCounter counter;

    OrvelLibConfigTest() {
        lib::installClassLibrary(runtime);
        game::OrvelLibConfig::staticInit();
        runtime.getObjectManager().addRootSource(&counter);
    }
    ~OrvelLibConfigTest() override { runtime.getObjectManager().removeRootSource(&counter); }

    // The collections `step` asks for, the interval passed before it.
    int collectionsOf(void (*step)()) {
        host.clock.advance(rt::ObjectManager::kMinimumInterval);
        const int before = counter.runs;
        step();
        return counter.runs - before;
    }
};

TEST_F(OrvelLibConfigTest, EachCollectionSwitchAsksOnlyForItsOwnSteps) {
    struct Case {
        bool afterLoad, afterUnload;
    };
    for (const Case& c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message()
                     << "after load " << c.afterLoad << ", after unload " << c.afterUnload);
        game::config().GC_AFTER_LOAD = c.afterLoad ? 1 : 0;
        game::config().s_gcAfterUnload = c.afterUnload ? 1 : 0;
        EXPECT_EQ(collectionsOf(game::closeStream), c.afterLoad ? 1 : 0);
        EXPECT_EQ(collectionsOf(game::collectAfterLoad), c.afterLoad ? 1 : 0);
        EXPECT_EQ(collectionsOf(game::collectAfterUnload), c.afterUnload ? 1 : 0);
    }
}

} // namespace

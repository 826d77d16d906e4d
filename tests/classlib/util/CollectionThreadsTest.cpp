/*
 * Puts a Vector and a Hashtable under writers on real threads while the main thread keeps forcing
 * collections, then checks that every addition and put survived. A second test checks that the
 * monitors taken by vectors are given back once the vectors are collected. The workers share only
 * the two collections and an atomic count of finished workers, and that count ends the collection
 * loop.
 */
#include "classlib/lang/Integer.h"
#include "classlib/util/Hashtable.h"
#include "classlib/util/Vector.h"
#include "runtime/Monitor.h"
#include "runtime/Thread.h"
#include "tests/classlib/LangUtilFixture.h"
#include "tests/support/FreeThreads.h"
#include "tests/support/GuestTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace {

using lib::java_lang_Integer;
using lib::java_util_Hashtable;
using lib::java_util_Vector;

struct CollectionThreadsTest : ::testing::Test {
    testing_support::FreeThreads host;
    rt::Runtime runtime{rt::RuntimeOptions{4 << 20, 4 << 20, &host.threads, &host.clock}};
    CollectionThreadsTest() { lib::installClassLibrary(runtime); }
};

TEST_F(CollectionThreadsTest, ConcurrentAdditionsAndPutsLoseNothing) {
    constexpr int kThreads = 4;
    constexpr int kEach = 1000;
    auto* vector = rt::make<java_util_Vector>(0);
    auto* table = rt::make<java_util_Hashtable>(0);
    std::atomic<int> finished{0};
    // Worker t adds keys t*1000 to t*1000+999, so the four workers cover 0 to 3999 with no key
    // twice; the checks below rely on that.
    for (int t = 0; t < kThreads; ++t)
        testing_support::startGuestTask([=, &finished] {
            for (int i = 0; i < kEach; ++i) {
                auto* key = rt::make<java_lang_Integer>(t * kEach + i);
                vector->addElement(key);
                (void)table->put(key, key);
                // A fresh key for the lookup: garbage, so that collections run meanwhile.
                EXPECT_EQ(table->get(rt::make<java_lang_Integer>(t * kEach + i)), key);
                if (i % 128 == 0)
                    rt::java_lang_Thread::yield();
            }
            ++finished;
        });
    // Collections stop the workers wherever they are, in the middle of a put or a growth.
    for (int i = 0; i < 10000 && finished < kThreads; ++i) {
        // This runs for up to 10000 rounds of a forced collection and a 1 ms sleep, and ends as
        // soon as all workers have finished.
        runtime.getObjectManager().gc(rt::ObjectManager::kAllocationFailure);
        rt::java_lang_Thread::sleep(1);
    }
    ASSERT_EQ(finished, kThreads);
    ASSERT_EQ(vector->size(), kThreads * kEach);
    ASSERT_EQ(table->size(), kThreads * kEach);
    // A set of 4000 distinct values shows that no element was lost and none was added twice.
    std::set<std::int32_t> seen;
    for (std::int32_t i = 0; i < vector->size(); ++i)
        seen.insert(static_cast<java_lang_Integer*>(vector->elementAt(i))->intValue());
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kEach));
    // The lookups use new Integer objects, so the table must find each key by value, not by the
    // stored object.
    for (std::int32_t key = 0; key < kThreads * kEach; ++key)
        ASSERT_NE(table->get(rt::make<java_lang_Integer>(key)), nullptr) << key;
    EXPECT_FALSE(rt::exceptionPending());
}

TEST(CollectionMonitors, LockedVectorsLeaveNoMonitorBehindOnceCollected) {
    rt::Runtime runtime{rt::RuntimeOptions{4 << 20, 4 << 20}};
    std::size_t before = rt::monitorsInUse();
    for (int i = 0; i < 1000; ++i)
        rt::make<java_util_Vector>(1)->addElement(nullptr);
    // Each of the 1000 vectors, unreferenced once made, holds a monitor after its addElement.
    EXPECT_EQ(rt::monitorsInUse(), before + 1000);
    // A runtime without threads scans no stack: only the (empty) statics keep objects.
    runtime.getObjectManager().gc(rt::ObjectManager::kAllocationFailure & ~rt::ObjectManager::kMarkNewest);
    EXPECT_EQ(runtime.getObjectManager().objectCount(), 0u);
    EXPECT_EQ(rt::monitorsInUse(), before);
}

} // namespace

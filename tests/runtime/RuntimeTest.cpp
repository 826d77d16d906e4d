/*
 * Tests of rt::Runtime's allocation paths. Objects come zeroed from the object heap and the
 * manager counts them. Buffers are tied to an owning field, and ones too large fall back to the
 * process heap. Permanent objects go to the buffer heap. A heap that runs out, or an allocation
 * chosen to fail, is logged and thrown through the out-of-store path. Each test builds its own
 * Runtime, since a second one alive at the same time is fatal.
 */
#include "runtime/Runtime.h"
#include "host/headless/HeadlessHost.h"
#include "runtime/OutOfStore.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace {

// Only m_next is listed for tracing; m_data points at a buffer that allocBuffer ties to this field
// as its owner.
struct Holder final : rt::Object {
    static constexpr rt::ClassId kClassId = rt::ClassId::java_util_Vector;
    Holder()
        : Object(kClassId) {}
    std::int32_t* m_data = nullptr;
    rt::Object* m_next = nullptr;
    RT_REFERENCE_FIELDS(Holder, Object, m_next)
};

TEST(Runtime, ObjectsComeZeroedFromTheObjectHeap) {
    rt::Runtime runtime{rt::RuntimeOptions{1 << 16, 1 << 16}};
    auto* raw = static_cast<unsigned char*>(rt::allocObject(64));
    ASSERT_TRUE(runtime.objectHeap().contains(raw));
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(raw[i], 0);
    // The manager counts the block as soon as allocObject returns, before any object is
    // constructed in it.
    EXPECT_EQ(runtime.getObjectManager().objectCount(), 1u);
    ::new (raw) rt::Object(); // what every caller of allocObject does next
}

TEST(Runtime, BuffersBelongToTheirFieldAndFallBackToMalloc) {
    testing_support::LogCapture quiet;
    rt::Runtime runtime{rt::RuntimeOptions{1 << 16, 4096}};
    Holder* holder = rt::make<Holder>();
    std::int32_t* data = rt::allocBuffer<std::int32_t>(16, &holder->m_data);
    EXPECT_EQ(holder->m_data, data);
    EXPECT_TRUE(runtime.bufferHeap().contains(data));
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(data[i], 0);

    // Too large for the buffer heap: the process heap serves it, zeroed.
    std::int32_t* big = nullptr;
    // 4096 four-byte elements are 16384 bytes, more than the whole 4096-byte buffer heap, so the
    // process heap must serve them.
    rt::allocBuffer<std::int32_t>(4096, &big);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(runtime.bufferHeap().contains(big));
    EXPECT_EQ(big[4095], 0);
    // setOwner refuses a buffer that lies outside the buffer heap.
    EXPECT_FALSE(rt::setOwner(big, reinterpret_cast<void**>(&holder->m_data)));

    rt::freeBuffer(big);
    rt::freeBuffer(data);
    // freeBuffer takes buffers from either heap; once both are freed, nothing of the buffer heap
    // is in use.
    EXPECT_EQ(runtime.bufferHeap().stats().heapUsed, 0u);
}

TEST(Runtime, PermanentObjectsLiveOutsideTheObjectHeap) {
    rt::Runtime runtime{rt::RuntimeOptions{1 << 16, 1 << 16}};
    void* p = rt::allocObject(48, rt::ObjectLifetime::Permanent);
    EXPECT_FALSE(runtime.objectHeap().contains(p));
    EXPECT_TRUE(runtime.bufferHeap().contains(p));
    rt::freeObject(p);
}

TEST(Runtime, AnExhaustedObjectHeapFailsThroughTheOutOfStorePath) {
    testing_support::LogCapture log;
    rt::Runtime runtime{rt::RuntimeOptions{4096, 4096}};
    // The handle roots the whole chain, so no collection can free a Holder, and 1000 of them must
    // exhaust the 4096-byte heap.
    rt::Handle<Holder> chain(runtime.getObjectManager());
    try {
        for (int i = 0; i < 1000; ++i) {
            Holder* next = rt::make<Holder>();
            next->m_next = chain.get();
            chain.set(next);
        }
        FAIL() << "the object heap never ran out";
    } catch (const std::bad_alloc& failure) {
        EXPECT_STREQ(failure.what(), "bad allocation");
    }
    auto lines = log.lines();
    ASSERT_GE(lines.size(), 2u);
    // rfind with position 0 matches only at the start, so this checks that the second-to-last line
    // begins with the fragment figure.
    EXPECT_EQ(lines[lines.size() - 2].rfind("totalFragmentSizeNeeded=", 0), 0u);
    EXPECT_EQ(lines.back(), "ERROR: Operator new failed: out of store.");
}

TEST(Runtime, AChosenAllocationFailsThroughTheOutOfStorePath) {
    testing_support::LogCapture log;
    rt::RuntimeOptions options{1 << 16, 1 << 16};
    // The third object allocation fails. The fourth make then succeeds, so the failure happens
    // only once.
    options.failObjectAllocation = 3;
    rt::Runtime runtime{options};
    rt::make<Holder>();
    rt::make<Holder>();
    EXPECT_THROW(rt::make<Holder>(), rt::OutOfStore);
    EXPECT_TRUE(log.contains("out of store"));
    EXPECT_NO_THROW(rt::make<Holder>());
}

TEST(Runtime, OperatorNewFailureHandlerLogsAndThrows) {
    testing_support::LogCapture log;
    auto previous = std::get_new_handler();
    rt::installOutOfStoreHandler();
    EXPECT_EQ(std::get_new_handler(), &rt::outOfStore);
    // The handler throws instead of returning, so operator new does not retry the allocation after
    // a failure.
    EXPECT_THROW(std::get_new_handler()(), rt::OutOfStore);
    EXPECT_TRUE(log.contains("ERROR: Operator new failed: out of store."));
    // The previous handler is restored so that later tests in the process keep it.
    std::set_new_handler(previous);
}

// Twenty allocations on one path and one on another: the stress of each
// path collects before the loop's 1st, 2nd, 4th, 8th and 16th and before the
// other path's first; the stress of every allocation before each.
TEST(Runtime, CollectionStressCollectsOnEachPathOrBeforeEveryAllocation) {
    struct Case {
        host::CollectionStress stress;
        std::uint64_t inTheLoop;
        std::uint64_t onTheOtherPath;
    };
    // Collecting on counts 1, 2, 4, 8 and 16 of one path gives 5 collections in the 20-round loop.
    for (const Case& c :
         {Case{host::CollectionStress::EachPath, 5, 1}, Case{host::CollectionStress::EveryAllocation, 20, 1},
          Case{host::CollectionStress::Off, 0, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.stress));
        auto host = host::makeHeadlessHost({});
        rt::RuntimeOptions options{1 << 20, 1 << 16, &host->threads(), &host->clock()};
        options.collectionStress = c.stress;
        rt::Runtime runtime{options};
        const rt::ObjectManager& collector = runtime.getObjectManager();
        std::uint64_t before = collector.collectionCount();
        // One call site for every round: an unrolled loop would make several paths.
#pragma GCC unroll 1
        for (int round = 0; round < 20; ++round)
            rt::make<Holder>();
        EXPECT_EQ(collector.collectionCount() - before, c.inTheLoop);
        before = collector.collectionCount();
        rt::make<Holder>();
        EXPECT_EQ(collector.collectionCount() - before, c.onTheOtherPath);
    }
}

TEST(RuntimeDeathTest, OnlyOneRuntimeRunsAtATime) {
    rt::Runtime runtime{rt::RuntimeOptions{4096, 4096}};
    // The first runtime is still alive, so constructing a second one kills the process.
    EXPECT_DEATH(rt::Runtime second(rt::RuntimeOptions{4096, 4096}), "already running");
}

} // namespace

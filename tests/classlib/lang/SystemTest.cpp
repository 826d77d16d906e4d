/*
 * Exercises java_lang_System and java_lang_Runtime. arraycopy is checked on ints, doubles and
 * references, both overlapping and not, and each kind of bad argument must log one report and copy
 * nothing. The lang static initialisers must create their statics once and keep them alive across
 * a collection. newInstanceById must make zeroed objects that still work. Time is checked through
 * a settable host clock: it is read as an unsigned tick, it paces requested collections, and it
 * seeds Random. Runtime memory figures come from a device when one is given, and from the two heap
 * sizes otherwise.
 */
#include "classlib/lang/System.h"
#include "classlib/LangAndUtil.h"
#include "classlib/io/PrintStream.h"
#include "classlib/lang/Boolean.h"
#include "classlib/lang/Integer.h"
#include "classlib/lang/Runtime.h"
#include "classlib/util/Hashtable.h"
#include "classlib/util/Random.h"
#include "classlib/util/Vector.h"
#include "host/Clock.h"
#include "host/Device.h"
#include "runtime/Class.h"
#include "tests/classlib/LangUtilFixture.h"
#include "tests/support/FreeThreads.h"
#include "tests/support/GuestTask.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RuntimeFixtures.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lib::java_lang_System;

// Each test gets its own log and a runtime, so every array made here comes from a fresh runtime.
struct ArrayCopyTest : ::testing::Test {
    testing_support::LogCapture log;
    rt::Runtime runtime{rt::RuntimeOptions{1 << 16, 1 << 16}};

    // Makes an int array sized to the list and fills it in order.
    rt::IntArray* ints(std::initializer_list<std::int32_t> values) {
        rt::IntArray* array = rt::newIntArray(static_cast<std::int32_t>(values.size()));
        rt::Array::fill32(array, values);
        return array;
    }
    static std::vector<std::int32_t> contents(const rt::IntArray* array) {
        return std::vector<std::int32_t>(array->elements(), array->elements() + array->length());
    }
};

TEST_F(ArrayCopyTest, CopiesElementsOfTheClassWidthForAnyOverlap) {
    rt::IntArray* shifted = ints({1, 2, 3, 0});
    // Copying {1,2,3} one place up gives {1,1,2,3}; a plain forward loop would spread the 1 and
    // give {1,1,1,1}, so overlapping ranges must be copied as if through a temporary.
    java_lang_System::arraycopy(shifted, 0, shifted, 1, 3);
    EXPECT_EQ(contents(shifted), (std::vector<std::int32_t>{1, 1, 2, 3}));
    java_lang_System::arraycopy(shifted, 1, shifted, 0, 3);
    EXPECT_EQ(contents(shifted), (std::vector<std::int32_t>{1, 2, 3, 3}));

    rt::DoubleArray* from = rt::newDoubleArray(3);
    rt::DoubleArray* to = rt::newDoubleArray(3);
    from->elements()[0] = 1.25;
    from->elements()[1] = -8.5;
    // Doubles copy as whole 8-byte elements, and element 0 of the target keeps its 0.0.
    java_lang_System::arraycopy(from, 0, to, 1, 2);
    EXPECT_EQ(to->elements()[0], 0.0);
    EXPECT_EQ(to->elements()[1], 1.25);
    EXPECT_EQ(to->elements()[2], -8.5);

    // References are whole pointers.
    rt::ObjectArray* objects = rt::newObjectArray(2);
    objects->elements()[0] = from;
    java_lang_System::arraycopy(objects, 0, objects, 1, 1);
    EXPECT_EQ(objects->elements()[1], from);

    // A zero-length copy that starts at index 4, the array's length, is accepted and logs nothing.
    java_lang_System::arraycopy(shifted, 4, shifted, 0, 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ArrayCopyTest, BadArgumentsAreReportedAndCopyNothing) {
    rt::IntArray* source = ints({1, 2, 3});
    rt::IntArray* target = ints({0, 0, 0});
    rt::Array* freed = ints({4});
    // An array marked freed is treated like a null reference.
    freed->markFreed();
    struct Case {
        rt::Object* src;
        std::int32_t srcPos;
        rt::Object* dst;
        std::int32_t dstPos, length;
        const char* line;
    };
    // The first matching check decides each report: null or freed references first, then the
    // element types, then a range. An out-of-range copy is reported with the first bad index,
    // which is either a negative start or length, or an end index past the array.
    const Case cases[] = {
        {nullptr, 0, target, 0, 1, "NullPointer"},
        {source, 0, nullptr, 0, 1, "NullPointer"},
        {freed, 0, target, 0, 1, "NullPointer"},
        {source, 0, rt::newByteArray(3), 0, 1, "ArrayStore IntArray to ByteArray"},
        {source, 0, rt::make<rt::Object>(), 0, 1, "ArrayStore: arraycopy of an object that is not an array"},
        {source, -1, target, 0, 1, "ArrayIndexOutOfBounds index=-1 length=3"},
        {source, 1, target, 0, 3, "ArrayIndexOutOfBounds index=4 length=3"},
        {source, 0, target, 2, 2, "ArrayIndexOutOfBounds index=4 length=3"},
        {source, 0, target, 0, -1, "ArrayIndexOutOfBounds index=-1 length=3"},
        {source, INT32_MAX, target, 0, INT32_MAX, "ArrayIndexOutOfBounds index=2147483647 length=3"},
        {source, 0, target, 1, INT32_MAX, "ArrayIndexOutOfBounds index=2147483647 length=3"},
    };
    for (const Case& c : cases) {
        // Clearing the log first gives each case exactly its own two lines: the report, then the
        // stack-trace marker.
        log.clear();
        java_lang_System::arraycopy(c.src, c.srcPos, c.dst, c.dstPos, c.length);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{c.line, "stacktrace:"}));
        EXPECT_EQ(contents(target), (std::vector<std::int32_t>{0, 0, 0})) << c.line;
    }
}

// A clock whose tick the test sets; sleeping takes real time.
struct SetClock final : host::Clock {
    // The tick starts at 10000, which is the first value currentTimeMillis returns in the clock
    // test.
    std::atomic<std::uint32_t> now{10000};
    std::uint32_t tickCount() override { return now; }
    void sleep(std::uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    std::int64_t wallClockSeconds() override { return 0; }
};

// A device with fixed answers; only memoryStatus comes from a field a test can set.
struct FixedDevice final : host::Device {
    host::MemoryStatus status;
    host::LanguageId uiLanguage() override { return host::kEnglishUs; }
    void setUiLanguage(host::LanguageId) override {}
    host::MemoryStatus memoryStatus() override { return status; }
    std::int32_t getDisplayOrientation() override { return host::kOrientation0; }
    bool setDisplayOrientation(std::int32_t orientation) override { return orientation == 0; }
    bool isPocketPC() override { return false; }
    bool vibrate(std::int32_t) override { return false; }
};

struct SystemStaticsTest : testing_support::LangUtilTest {};

TEST_F(SystemStaticsTest, TheInitialisersMakeOnePropertyAndOneRuntime) {
    // Both statics are null until the initialisers run.
    EXPECT_EQ(java_lang_System::properties(), nullptr);
    EXPECT_EQ(java_lang_System::out(), nullptr);
    lib::runLangStaticInitialisers();
    lib::java_util_Hashtable* properties = java_lang_System::properties();
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->size(), 1);
    EXPECT_EQ(properties->bucketCount(), 11);
    EXPECT_EQ(properties->threshold(), 8);
    // The single property maps "platform" to this text.
    EXPECT_EQ(testing_support::textOf(properties->get(rt::String::newFromCString("platform"))), "vorlax");
    EXPECT_NE(lib::java_lang_Boolean::sharedTrue(), nullptr);

    lib::java_lang_Runtime* runtimeObject = lib::java_lang_Runtime::getRuntime();
    EXPECT_EQ(runtimeObject->classId(), rt::ClassId::java_lang_Runtime);
    EXPECT_EQ(lib::java_lang_Runtime::getRuntime(), runtimeObject);

    // out and err are the same PrintStream, and it wraps the console output stream.
    lib::java_io_PrintStream* console = java_lang_System::out();
    EXPECT_EQ(console, lib::ensureSystemStream());
    EXPECT_EQ(java_lang_System::err(), console);
    EXPECT_EQ(console->wrapped()->classId(), rt::ClassId::java_io_ConsoleOutputStream);

    // Running them again replaces nothing; the statics keep everything alive.
    lib::runLangStaticInitialisers();
    EXPECT_EQ(java_lang_System::properties(), properties);
    // This collection runs with kMarkNewest removed from the flags, so nothing survives just by
    // being the newest object; the properties, stream and runtime object stay only because the
    // statics hold them.
    runtime.getObjectManager().gc(rt::ObjectManager::kAllocationFailure & ~rt::ObjectManager::kMarkNewest);
    EXPECT_FALSE(properties->isFreed());
    EXPECT_FALSE(console->isFreed());
    EXPECT_FALSE(runtimeObject->isFreed());
    EXPECT_EQ(properties->size(), 1);
}

TEST_F(SystemStaticsTest, NewInstanceByIdMakesZeroedObjectsThatWork) {
    // Id 71 makes a Vector with capacity 0; its first addElement grows it to 1.
    auto* vector = static_cast<lib::java_util_Vector*>(rt::java_lang_Class::newInstanceById(71));
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vector->capacity(), 0);
    vector->addElement(vector);
    EXPECT_EQ(vector->capacity(), 1);
    // Id 60 makes a Hashtable with no buckets; get on it returns null, and its first put creates 3
    // buckets.
    auto* table = static_cast<lib::java_util_Hashtable*>(rt::java_lang_Class::newInstanceById(60));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->bucketCount(), 0);
    EXPECT_EQ(table->get(vector), nullptr);
    EXPECT_EQ(table->put(vector, vector), nullptr);
    EXPECT_EQ(table->bucketCount(), 3);
    EXPECT_EQ(table->get(vector), vector);
    EXPECT_EQ(static_cast<lib::java_util_Random*>(rt::java_lang_Class::newInstanceById(63))->state(), 0);
    auto* integer = static_cast<lib::java_lang_Integer*>(rt::java_lang_Class::newInstanceById(40));
    ASSERT_NE(integer, nullptr);
    EXPECT_EQ(integer->intValue(), 0);
    // Each id must give back an object whose raw class id is the same number.
    for (int id : {29, 40, 47, 59, 60, 61, 63, 71}) {
        rt::Object* made = rt::java_lang_Class::newInstanceById(id);
        ASSERT_NE(made, nullptr) << id;
        EXPECT_EQ(made->rawClassId(), id);
    }
    // The object made for id 59 has, seen as an Enumeration, no elements.
    EXPECT_FALSE(rt::interfaceOf<lib::java_util_Enumeration>(rt::java_lang_Class::newInstanceById(59))
                     ->hasMoreElements());
}

TEST(SystemClockTest, MillisecondsAreTheHostTickZeroExtended) {
    SetClock clock;
    rt::Runtime runtime{rt::RuntimeOptions{1 << 16, 1 << 16, nullptr, &clock}};
    EXPECT_EQ(java_lang_System::currentTimeMillis(), 10000);
    // A tick with its top bit set must come back as 4294967280 and not as -16, so the tick is
    // widened as unsigned.
    clock.now = 0xFFFFFFF0u;
    EXPECT_EQ(java_lang_System::currentTimeMillis(), 0xFFFFFFF0LL) << "never negative";
    // A fresh Random is seeded with the time.
    EXPECT_EQ(rt::make<lib::java_util_Random>()->state(),
              rt::make<lib::java_util_Random>(0xFFFFFFF0LL)->state());
}

TEST(SystemClockTest, WithoutAClockTheTimeIsZeroAndWithTheRealOneItNeverGoesBack) {
    {
        rt::Runtime runtime{rt::RuntimeOptions{1 << 16, 1 << 16}};
        EXPECT_EQ(java_lang_System::currentTimeMillis(), 0);
    }
    // FreeThreads supplies real threads and a real clock; 1000 reads in a row must never go down.
    testing_support::FreeThreads host;
    rt::Runtime runtime{rt::RuntimeOptions{1 << 16, 1 << 16, &host.threads, &host.clock}};
    std::int64_t previous = java_lang_System::currentTimeMillis();
    for (int i = 0; i < 1000; ++i) {
        std::int64_t now = java_lang_System::currentTimeMillis();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(SystemGcTest, AskingForACollectionRespectsTheIntervalOfOrdinaryRequests) {
    testing_support::FreeThreads host;
    SetClock clock;
    rt::RuntimeOptions options{1 << 20, 1 << 20, &host.threads, &clock};
    // Collections on every allocation would free the garbage before the requests do.
    options.collectionStress = host::CollectionStress::Off;
    rt::Runtime runtime{options};
    // Garbage made on a thread that then ends, so that no stack word keeps it.
    std::atomic<bool> done{false};
    // The guest thread makes 100 Integers and then ends, so no stack word of its own can still
    // point at them.
    testing_support::startGuestTask([&] {
        for (int i = 0; i < 100; ++i)
            rt::make<lib::java_lang_Integer>(i);
        done = true;
    });
    testing_support::awaitAsGuest([&] { return done && rt::java_lang_Thread::activeCount() == 1; });
    std::size_t before = runtime.getObjectManager().objectCount();
    // The clock began at 10000, so 11999 is 1999 ticks later and still inside the two-second
    // interval: the request does nothing.
    clock.now = 11999;
    java_lang_System::gc();
    EXPECT_EQ(runtime.getObjectManager().objectCount(), before)
        << "within two seconds of the last collection";
    // At 12001 the interval has passed, so a collection runs and at least 90 of the 100 Integers
    // must go.
    clock.now = 12001;
    java_lang_System::gc();
    // Stack words are scanned conservatively: a stale one may keep an Integer or two.
    EXPECT_LE(runtime.getObjectManager().objectCount() + 90, before);
}

TEST(RuntimeMemoryTest, MemoryComesFromTheDeviceOrTheHeaps) {
    FixedDevice device;
    device.status = {0xF0000000u, 0xFFFFFFFFu};
    {
        rt::Runtime runtime{rt::RuntimeOptions{1 << 20, 1 << 20, nullptr, nullptr, &device}};
        lib::java_lang_Runtime* memory = lib::java_lang_Runtime::getRuntime();
        // With a device, free and total memory are the device's numbers, read as unsigned 32-bit
        // values and widened to 64 bits.
        EXPECT_EQ(memory->freeMemory(), 0xF0000000LL);
        EXPECT_EQ(memory->totalMemory(), 0xFFFFFFFFLL);
    }
    rt::Runtime runtime{rt::RuntimeOptions{1 << 20, 1 << 20}};
    lib::java_lang_Runtime* memory = lib::java_lang_Runtime::getRuntime();
    // Without a device the total is the sum of the two heap sizes: 1 << 20 + 1 << 20 = 2 << 20.
    EXPECT_EQ(memory->totalMemory(), 2 << 20);
    std::int64_t free = memory->freeMemory();
    EXPECT_LT(free, memory->totalMemory());
    rt::newByteArray(100000);
    // Allocating a 100000-byte array must lower free memory by at least 100000.
    EXPECT_LE(memory->freeMemory(), free - 100000);
}

} // namespace

/*
 * Tests the runtime's guest arrays: their element sizes and zeroed storage in the buffer heap, and
 * what creation and access report to the log. A bad access logs a line naming the problem followed
 * by "stacktrace:", reads 0 and writes nothing. Further tests cover foreign memory, compaction
 * moving elements, multi-dimensional arrays built from descriptors, the collector following
 * object-array elements, range-checked spans, and char-array text. Each fixture owns a LogCapture
 * and a Runtime, and each test reads the log to see what was reported.
 */
#include "runtime/Array.h"
#include "runtime/ObjectManager.h"
#include "runtime/OperandStack.h"
#include "runtime/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RuntimeFixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using rt::Array;
using rt::ClassId;

// The log is declared before the runtime, so it is constructed first and destroyed last and
// captures the runtime's whole life; both runtime sizes are 64 KiB (1 << 16 = 65536).
struct ArrayTest : ::testing::Test {
    testing_support::LogCapture log;
    rt::Runtime runtime{rt::RuntimeOptions{1 << 16, 1 << 16}};
};

TEST_F(ArrayTest, EveryClassTakesItsElementSizeOfZeroedData) {
    struct Case {
        std::function<Array*(std::int32_t)> make;
        ClassId id;
        std::int32_t size;
    };
    // Each case pairs a factory with the class id and the element width in bytes it must give; at
    // length 3 a DoubleArray holds 24 bytes.
    const Case cases[] = {
        {rt::newObjectArray, ClassId::ObjectArray, 8}, {rt::newBoolArray, ClassId::BoolArray, 1},
        {rt::newByteArray, ClassId::ByteArray, 1},     {rt::newCharArray, ClassId::CharArray, 2},
        {rt::newShortArray, ClassId::ShortArray, 2},   {rt::newIntArray, ClassId::IntArray, 4},
        {rt::newLong64Array, ClassId::Long64Array, 8}, {rt::newFloatArray, ClassId::FloatArray, 4},
        {rt::newDoubleArray, ClassId::DoubleArray, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rt::kClassNames[rt::toInt(c.id)]);
        Array* array = c.make(3);
        EXPECT_EQ(array->classId(), c.id);
        EXPECT_EQ(array->elementSize(), c.size);
        EXPECT_EQ(array->length(), 3);
        ASSERT_TRUE(runtime.bufferHeap().contains(array->data()));
        // The heap may hand back more than was asked (for example, 3 shorts ask for 6 bytes), so
        // only a lower bound is checked.
        EXPECT_GE(runtime.bufferHeap().userSize(array->data()), static_cast<std::size_t>(3 * c.size));
        const auto* bytes = static_cast<const unsigned char*>(array->data());
        for (std::int32_t i = 0; i < 3 * c.size; ++i)
            ASSERT_EQ(bytes[i], 0) << "byte " << i;
    }
    // No successful creation writes anything to the log.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ArrayTest, EmptyAndNegativeLengthsHaveNoData) {
    rt::IntArray* empty = rt::newIntArray(0);
    EXPECT_EQ(empty->length(), 0);
    EXPECT_EQ(empty->data(), nullptr);
    EXPECT_TRUE(log.lines().empty());

    // A negative length logs its message and a stack trace, yet still yields an array with that
    // length and no data, so later accesses must treat it as out of range.
    rt::IntArray* negative = rt::newIntArray(-1);
    EXPECT_EQ(negative->length(), -1);
    EXPECT_EQ(negative->data(), nullptr);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"length of array should be >= 0", "stacktrace:"}));

    log.clear();
    // Index 0 is outside a length of -1: the read gives 0 and is reported.
    EXPECT_EQ(Array::get32(negative, 0), 0);
    EXPECT_TRUE(log.contains("ArrayIndexOutOfBounds index=0 length=-1"));
}

// Data from the process heap (the buffer heap is too small to hold any, and
// no collection runs when it fails), so that the sanitizer build sees every
// byte outside an array.
struct MallocBackedArrayTest : ::testing::Test {
    // Done in the constructor body, once both members exist, so every array these tests make gets
    // its data from the process heap.
    MallocBackedArrayTest() { runtime.bufferHeap().setFailureHandler(nullptr); }
    testing_support::LogCapture log;
    // The second size is the smallest block the memory manager allows, which is what starves the
    // buffer heap.
    rt::Runtime runtime{rt::RuntimeOptions{1 << 16, rt::MemoryManager::kMinBlockSize}};
};

TEST_F(MallocBackedArrayTest, BadAccessesAreReportedAndTouchNothing) {
    constexpr std::int32_t kLength = 24;
    auto* bytes = rt::newByteArray(kLength);
    auto* chars = rt::newCharArray(kLength);
    auto* ints = rt::newIntArray(kLength);
    auto* longs = rt::newLong64Array(kLength);
    auto* objects = rt::newObjectArray(kLength);
    for (Array* array : std::initializer_list<Array*>{bytes, chars, ints, longs, objects}) {
        ASSERT_FALSE(runtime.bufferHeap().contains(array->data()));
        // Every data byte is set to 0x5A, so any stray write shows up in the sweep at the end of
        // the test.
        std::memset(array->data(), 0x5A, static_cast<std::size_t>(kLength * array->elementSize()));
    }
    auto* freed = rt::newIntArray(kLength);
    // A freed array is reported exactly like null.
    freed->markFreed();

    struct Access {
        const char* name;
        Array* array;
        std::function<std::int64_t(Array*, std::int32_t)> read;
        std::function<void(Array*, std::int32_t)> write;
    };
    // Writes store -1, or the array itself for references, so any write that landed would change
    // the 0x5A pattern.
    const Access accesses[] = {
        {"8", bytes, Array::get8, [](Array* a, std::int32_t i) { Array::set8(a, i, -1); }},
        {"16", chars, Array::get16, [](Array* a, std::int32_t i) { Array::set16(a, i, -1); }},
        {"char", chars, Array::getChar, [](Array* a, std::int32_t i) { Array::set16(a, i, -1); }},
        {"32", ints, Array::get32, [](Array* a, std::int32_t i) { Array::set32(a, i, -1); }},
        {"64", longs, Array::get64, [](Array* a, std::int32_t i) { Array::set64(a, i, -1); }},
        {"ref", objects,
         [](Array* a, std::int32_t i) { return static_cast<std::int64_t>(Array::getRef(a, i) != nullptr); },
         [](Array* a, std::int32_t i) { Array::setRef(a, i, a); }},
        // Wider than the elements: the last element's 8 bytes would end outside.
        {"64 on int", ints, Array::get64, [](Array* a, std::int32_t i) { Array::set64(a, i, -1); }},
    };
    for (const Access& access : accesses) {
        SCOPED_TRACE(access.name);
        // 24 ints are 96 bytes, so 64-bit access on them runs out at index 12; the report still
        // gives the array's own length, 24.
        std::int32_t last = std::string_view(access.name) == "64 on int" ? kLength / 2 : kLength;
        // The int extremes are indexes where index times element size would not fit in 32 bits,
        // for example INT_MAX * 8.
        for (std::int32_t index : {-1, last, INT_MAX, INT_MIN}) {
            log.clear();
            EXPECT_EQ(access.read(access.array, index), 0);
            access.write(access.array, index);
            std::string line =
                "ArrayIndexOutOfBounds index=" + std::to_string(index) + " length=" + std::to_string(kLength);
            // The read and the write each log their own pair, hence four lines.
            EXPECT_EQ(log.lines(), (std::vector<std::string>{line, "stacktrace:", line, "stacktrace:"}));
        }
        for (Array* missing : {static_cast<Array*>(nullptr), static_cast<Array*>(freed)}) {
            log.clear();
            EXPECT_EQ(access.read(missing, 0), 0);
            access.write(missing, 0);
            EXPECT_EQ(log.lines(),
                      (std::vector<std::string>{"NullPointer", "stacktrace:", "NullPointer", "stacktrace:"}));
        }
    }
    // No bad access changed a single byte of any array.
    for (Array* array : std::initializer_list<Array*>{bytes, chars, ints, longs, objects}) {
        const auto* data = static_cast<const unsigned char*>(array->data());
        for (std::int32_t i = 0; i < kLength * array->elementSize(); ++i)
            ASSERT_EQ(data[i], 0x5A) << "byte " << i << " of class " << array->rawClassId();
    }
}

TEST_F(MallocBackedArrayTest, AccessorsReadAndWriteByWidth) {
    auto* bytes = rt::newByteArray(24);
    auto* chars = rt::newCharArray(24);
    auto* longs = rt::newLong64Array(24);
    auto* objects = rt::newObjectArray(24);
    // Only the low 8 bits are stored: 0x1FF becomes 0xFF, which reads back as the signed byte -1.
    Array::set8(bytes, 23, 0x1FF);
    EXPECT_EQ(Array::get8(bytes, 23), -1);
    // The same 16 bits, 0xFFFE, read as -2 through the signed accessor and as 0xFFFE through
    // getChar.
    Array::set16(chars, 23, 0xFFFE);
    EXPECT_EQ(Array::get16(chars, 23), -2);
    EXPECT_EQ(Array::getChar(chars, 23), 0xFFFE);
    Array::set64(longs, 23, INT64_MIN);
    EXPECT_EQ(Array::get64(longs, 23), INT64_MIN);
    Array::setRef(objects, 23, bytes);
    EXPECT_EQ(Array::getRef(objects, 23), bytes);
    EXPECT_EQ(rt::ObjectArray::get(objects, 23), bytes);

    // Initialisers store from element 0 and drop what does not fit.
    auto* ints = rt::newIntArray(2);
    log.clear();
    // Three values into two slots store 7 and 8 and report index 2 once; an empty list stores
    // nothing and reports nothing.
    Array::fill32(ints, {7, 8, 9});
    Array::fill8(bytes, {});
    EXPECT_EQ(ints->elements()[0], 7);
    EXPECT_EQ(ints->elements()[1], 8);
    EXPECT_EQ(Array::get8(bytes, 0), 0);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"ArrayIndexOutOfBounds index=2 length=2", "stacktrace:"}));
}

// The typed accessors reach an array of their own class directly; every
// other array they are handed (null, freed, of another class with elements of
// the same width) and every index outside is reported as the general check
// reports it, reads 0 and writes nothing.
TEST_F(MallocBackedArrayTest, TypedAccessorsReportWhatTheyCannotReachAndTouchNothing) {
    constexpr std::int32_t kLength = 8;
    auto* ints = rt::newIntArray(kLength);
    auto* floats = rt::newFloatArray(kLength);
    auto* freed = rt::newIntArray(kLength);
    freed->markFreed();
    std::memset(floats->data(), 0x5A, kLength * sizeof(float));
    log.clear();
    // An in-range write and read through the typed accessor log nothing.
    rt::IntArray::set(ints, kLength - 1, -7);
    EXPECT_EQ(rt::IntArray::get(ints, kLength - 1), -7);
    EXPECT_TRUE(log.lines().empty());

    struct Case {
        const char* name;
        rt::IntArray* array;
        std::int32_t index;
        std::vector<std::string> report;
    };
    // Builds the two lines an out-of-range index produces against this length of 8.
    const auto outside = [](std::int32_t index) {
        return std::vector<std::string>{"ArrayIndexOutOfBounds index=" + std::to_string(index) +
                                            " length=" + std::to_string(kLength),
                                        "stacktrace:"};
    };
    const std::vector<std::string> missing{"NullPointer", "stacktrace:"};
    // Floats have the same 4-byte width as ints, so they can be handed to the IntArray accessors.
    auto* floatsAsInts = reinterpret_cast<rt::IntArray*>(floats);
    const Case cases[] = {
        {"below", ints, -1, outside(-1)},
        {"at the length", ints, kLength, outside(kLength)},
        {"INT_MAX", ints, INT_MAX, outside(INT_MAX)},
        {"INT_MIN", ints, INT_MIN, outside(INT_MIN)},
        {"null", nullptr, 0, missing},
        {"freed", freed, 0, missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_EQ(rt::IntArray::get(c.array, c.index), 0);
        EXPECT_EQ(log.lines(), c.report);
        log.clear();
        rt::IntArray::set(c.array, c.index, -1);
        EXPECT_EQ(log.lines(), c.report);
    }
    // Another class of the same width goes through the general check, which
    // reaches its elements as it always did.
    log.clear();
    // The four 0x5A fill bytes read as one int, so the general path reaches the float elements,
    // and it still reports the index that equals the length.
    EXPECT_EQ(rt::IntArray::get(floatsAsInts, 1), 0x5A5A5A5A);
    EXPECT_EQ(rt::IntArray::get(floatsAsInts, kLength), 0);
    EXPECT_EQ(log.lines(), outside(kLength));
    // Case writes went only to bad indexes or missing arrays, so element 7 keeps -7 and element 0
    // keeps 0.
    EXPECT_EQ(rt::IntArray::get(ints, kLength - 1), -7) << "no write above reached the elements";
    EXPECT_EQ(rt::IntArray::get(ints, 0), 0);
}

TEST_F(MallocBackedArrayTest, ForeignMemoryIsUsedButNeverFreed) {
    std::vector<std::int16_t> pixels(4, 0);
    // Wraps the vector's 4 shorts without copying them; the array reports itself as a ShortArray.
    auto* screen = rt::make<rt::ForeignShortArray>(pixels.data(), 4);
    EXPECT_EQ(screen->classId(), ClassId::ShortArray);
    Array::set16(screen, 3, 0x7BEF);
    // The write through the array lands directly in the vector.
    EXPECT_EQ(pixels[3], 0x7BEF);
    Array::set16(screen, 4, 1);
    EXPECT_TRUE(log.contains("ArrayIndexOutOfBounds index=4 length=4"));
    // Collected while the memory's owner still uses it.
    EXPECT_EQ(runtime.getObjectManager().gc(rt::ObjectManager::kNoRoots).freed, 1u);
    // With no roots, the one collected object is this array; the vector's data is left as it was.
    EXPECT_EQ(pixels[3], 0x7BEF);
}

TEST_F(ArrayTest, CompactionMovesTheElementsAndRewritesTheOwnerField) {
    testing_support::ScrubbingCompactor compactor;
    // The compactor is called when a buffer allocation fails; compactions() counts those calls.
    runtime.bufferHeap().setFailureHandler(&compactor);
    // [gap 4096][elements][gap 1024][filler][free 2048]: the elements can move
    // to the end, joining the two gaps.
    void* before = nullptr;
    void* after = nullptr;
    void* filler = nullptr;
    rt::allocBuffer(4096, &before);
    rt::IntArray* array = rt::newIntArray(64);
    rt::allocBuffer(1024, &after);
    auto stats = runtime.bufferHeap().stats();
    // Takes all remaining space except 2048 bytes, allowing for the two block headers that the
    // filler and the free tail need.
    rt::allocBuffer(stats.heapSize - stats.heapUsed - 2048 - 2 * rt::MemoryManager::kHeaderSize, &filler);
    for (std::int32_t i = 0; i < 64; ++i)
        Array::set32(array, i, i * 1000);
    void* elements = array->data();
    // Freeing the blocks on both sides leaves gaps of 4096 and 1024, with the 256 element bytes
    // between them.
    rt::freeBuffer(before);
    rt::freeBuffer(after);

    void* joined = nullptr;
    // 5000 bytes fit in no single gap (4096, 1024 or 2048), so the allocation fails and compaction
    // runs; it fits only once the elements move and the gaps join.
    rt::allocBuffer(5000, &joined);
    EXPECT_EQ(compactor.compactions(), 1);
    EXPECT_TRUE(runtime.bufferHeap().contains(joined));
    // The array's data pointer was rewritten to the new place, and every value survived the move.
    EXPECT_NE(array->data(), elements);
    for (std::int32_t i = 0; i < 64; ++i)
        ASSERT_EQ(Array::get32(array, i), i * 1000);
    EXPECT_EQ(runtime.bufferHeap().verify(), "");
}

TEST_F(ArrayTest, MultiDimensionalArraysFollowTheirDescriptor) {
    rt::OperandFrame<4> frame;
    frame.pushInt(2);
    frame.pushInt(3);
    // The two counts are popped with the outer dimension pushed first; one reference to the new
    // array is pushed in their place.
    frame.multiANewArray("[[I", 2);
    ASSERT_EQ(frame.depth(), 1);
    EXPECT_EQ(frame.tagAt(0), rt::OperandStack::kTagReference);
    auto* outer = static_cast<rt::ObjectArray*>(frame.popRef());
    ASSERT_EQ(outer->classId(), ClassId::ObjectArray);
    ASSERT_EQ(outer->length(), 2);
    for (std::int32_t i = 0; i < 2; ++i) {
        Array* inner = static_cast<Array*>(outer->elements()[i]);
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->classId(), ClassId::IntArray);
        EXPECT_EQ(inner->length(), 3);
    }

    frame.pushInt(2);
    // A zero middle dimension makes empty arrays with no data, so no innermost byte arrays of
    // length 5 are made.
    frame.pushInt(0);
    frame.pushInt(5);
    frame.multiANewArray("[[[B", 3);
    outer = static_cast<rt::ObjectArray*>(frame.popRef());
    ASSERT_EQ(outer->length(), 2);
    for (std::int32_t i = 0; i < 2; ++i) {
        Array* middle = static_cast<Array*>(outer->elements()[i]);
        EXPECT_EQ(middle->classId(), ClassId::ObjectArray);
        EXPECT_EQ(middle->length(), 0);
        EXPECT_EQ(middle->data(), nullptr);
    }

    // Dimensions left open stay null; a one-dimensional descriptor gives its element type.
    std::int32_t three = 3;
    // One count for a two-dimensional descriptor: the outer array of 3 is made and its elements
    // stay null.
    auto* open = static_cast<rt::ObjectArray*>(rt::newMultiArray("[[J", std::span(&three, 1)));
    EXPECT_EQ(open->classId(), ClassId::ObjectArray);
    EXPECT_EQ(open->elements()[2], nullptr);
    EXPECT_EQ(rt::newMultiArray("[J", std::span(&three, 1))->classId(), ClassId::Long64Array);

    // Filling an object array already made gives each element its own array.
    rt::ObjectArray* rows = rt::newObjectArray(2);
    // Uses the descriptor for each element and the remaining counts for its length.
    rt::fillMultiArray(rows, "[S", std::span(&three, 1));
    for (std::int32_t i = 0; i < 2; ++i) {
        auto* row = static_cast<Array*>(rows->elements()[i]);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->classId(), ClassId::ShortArray);
        EXPECT_EQ(row->length(), 3);
    }
    EXPECT_NE(rows->elements()[0], rows->elements()[1]);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ArrayTest, TheCollectorFollowsObjectArrayElements) {
    rt::newIntArray(1); // garbage
    // Only the handle roots the chain; the int array made above has no root.
    rt::Handle<rt::ObjectArray> chain(runtime.getObjectManager(), rt::newObjectArray(1));
    rt::ObjectArray* last = chain.get();
    // A chain 400 arrays deep, which the collector must follow all the way to the matrix at the
    // end.
    for (int depth = 0; depth < 400; ++depth) {
        rt::ObjectArray* next = rt::newObjectArray(1);
        last->elements()[0] = next;
        last = next;
    }
    std::int32_t lengths[] = {2, 3};
    last->elements()[0] = rt::newMultiArray("[[I", lengths);
    rt::make<rt::Object>(); // the newest object, which a failed allocation also keeps

    // The only object freed is the unrooted int array: the chain, the matrix and its rows survive.
    auto stats = runtime.getObjectManager().gc(rt::ObjectManager::kAllocationFailure);
    EXPECT_EQ(stats.freed, 1u);
    auto* matrix = static_cast<rt::ObjectArray*>(last->elements()[0]);
    ASSERT_FALSE(matrix->isFreed());
    // Element 2 of a row of length 3 reads as 0 with nothing logged, so the row is intact.
    EXPECT_EQ(Array::get32(static_cast<Array*>(matrix->elements()[1]), 2), 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ArrayTest, SpansCheckTheirRangeOnceAndReachTheElements) {
    rt::IntArray* array = rt::newIntArray(6);
    auto whole = rt::IntArray::span(array);
    ASSERT_EQ(whole.size(), 6u);
    for (std::size_t i = 0; i < whole.size(); ++i)
        whole[i] = static_cast<std::int32_t>(i * 10);
    // Elements 2 to 4; writing middle[2] changes element 4.
    auto middle = rt::IntArray::span(array, 2, 3);
    ASSERT_EQ(middle.size(), 3u);
    EXPECT_EQ(middle[0], 20);
    middle[2] = -1;
    EXPECT_EQ(rt::IntArray::get(array, 4), -1);
    EXPECT_TRUE(log.lines().empty());

    struct Case {
        std::int32_t offset;
        std::int32_t count;
        const char* line; // null: an empty span, nothing said
    };
    // The reported index is the end, offset plus count, when that passes the length (0+7 and 5+2
    // give 7). When the offset is negative or already past the length, the offset is reported. A
    // negative count reports the end: 2-1 = 1. For INT_MAX + INT_MAX the offset itself is
    // reported. A count of 0 at offset 6 is an empty span at the end and logs nothing.
    const Case cases[] = {
        {6, 0, nullptr},
        {0, 7, "ArrayIndexOutOfBounds index=7 length=6"},
        {5, 2, "ArrayIndexOutOfBounds index=7 length=6"},
        {-1, 2, "ArrayIndexOutOfBounds index=-1 length=6"},
        {7, 0, "ArrayIndexOutOfBounds index=7 length=6"},
        {2, -1, "ArrayIndexOutOfBounds index=1 length=6"},
        {INT_MAX, INT_MAX, "ArrayIndexOutOfBounds index=2147483647 length=6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << "+" << c.count);
        log.clear();
        EXPECT_TRUE(rt::IntArray::span(array, c.offset, c.count).empty());
        if (c.line)
            EXPECT_TRUE(log.contains(c.line));
        else
            EXPECT_TRUE(log.lines().empty());
    }

    log.clear();
    EXPECT_TRUE(rt::IntArray::span(nullptr, 0, 0).empty());
    EXPECT_TRUE(log.contains("NullPointer"));
    log.clear();
    // Creating the array with length -3 logs its own message; the span over it adds no index
    // report.
    EXPECT_TRUE(rt::IntArray::span(rt::newIntArray(-3)).empty());
    EXPECT_TRUE(rt::IntArray::span(rt::newIntArray(0)).empty());
    EXPECT_FALSE(log.contains("IndexOutOfBounds")) << "only the negative length itself is reported";
}

TEST_F(ArrayTest, CharArrayTextEndsAtTheFirstZeroUnit) {
    rt::CharArray* chars = rt::newCharArray(5);
    // Four units go into five slots, so the last stays 0; the text stops at the zero unit at index
    // 2, giving "hi".
    Array::fill16(chars, {u'h', u'i', 0, u'x'});
    EXPECT_EQ(chars->toString()->view(), u"hi");
    // With no zero unit, the text runs the full length.
    Array::fill16(chars, {u'a', u'b', u'c', u'd', u'e'});
    EXPECT_EQ(chars->toString()->view(), u"abcde");
}

} // namespace

/*
 * Exercises lib::StringBuffer: how its capacity grows, the texts it gives appended and inserted
 * values, in-place edits, how bad offsets are reported, inserting its own units, and editing while
 * the buffer heap compacts. Each fixture test gets a LogCapture and a runtime, and makes strings
 * with s() and buffers with buffer(). Results are read through textOf, which takes exactly
 * length() units. Tests that expect 0 after the text index units()[length()] on their own. The
 * growth numbers in the cases all follow one rule: the need is the new length plus one unit for a
 * 0 terminator, and a buffer that must grow takes the larger of that need and twice its old
 * capacity.
 */
#include "classlib/lang/StringBuffer.h"
#include "runtime/MemoryManager.h"
#include "runtime/ObjectManager.h"
#include "runtime/checks.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RuntimeFixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using lib::StringBuffer;
using rt::String;

// A buffer with no units array gives an empty literal in its place; the std::u16string is built
// from a pointer and a count, so it stops at length() and not at a 0 unit.
std::u16string textOf(const StringBuffer* buffer) {
    return std::u16string(buffer->units() ? buffer->units() : u"",
                          static_cast<std::size_t>(buffer->length()));
}

// The log is declared before the runtime, so it is built first and destroyed last, and it spans
// the runtime's whole life.
struct StringBufferTest : ::testing::Test {
    testing_support::LogCapture log;
    rt::Runtime runtime{rt::RuntimeOptions{1 << 16, 1 << 16}};

    String* s(std::u16string_view text) { return rt::make<String>(text); }
    // The buffer starts at the given capacity, 16 by default; text longer than that grows it on
    // the first append, by the same rule the growth test checks.
    StringBuffer* buffer(std::u16string_view text, std::int32_t capacity = 16) {
        auto* b = rt::make<StringBuffer>(capacity);
        b->append(s(text));
        return b;
    }
};

// Each case fills a buffer to `length`, appends `appended` units and checks the new capacity. For
// {16, 10, 50}: the need is 10 + 50 + 1 = 61, which beats twice 16 = 32, so the capacity becomes
// 61. For {0, 0, 1}: the need is 0 + 1 + 1 = 2.
TEST_F(StringBufferTest, GrowthAtLeastDoubles) {
    struct Case {
        std::int32_t capacity, length, appended, grownTo;
    };
    const Case cases[] = {
        {16, 15, 1, 32},  // need 17: twice 16
        {16, 10, 50, 61}, // need 61 is more than twice 16
        {16, 10, 5, 16},  // need 16 fits
        {0, 0, 1, 2},
    };
    for (const Case& c : cases) {
        StringBuffer* b = rt::make<StringBuffer>(c.capacity);
        b->append(s(std::u16string(static_cast<std::size_t>(c.length), u'x')));
        ASSERT_EQ(b->capacity(), c.capacity);
        b->append(s(std::u16string(static_cast<std::size_t>(c.appended), u'y')));
        EXPECT_EQ(b->capacity(), c.grownTo) << c.capacity << "/" << c.length << " + " << c.appended;
        EXPECT_EQ(b->length(), c.length + c.appended);
        // A 0 unit follows the text only when there is room for it, so a buffer grown to exactly
        // its need is checked too.
        if (b->capacity() > b->length()) {
            EXPECT_EQ(b->units()[b->length()], 0);
        }
    }
    // ensureCapacity takes no terminator unit: asking for 11 of a capacity of 10 gives twice 10 =
    // 20, and asking for less than the capacity changes nothing.
    StringBuffer* b = rt::make<StringBuffer>(10);
    b->ensureCapacity(11);
    EXPECT_EQ(b->capacity(), 20);
    b->ensureCapacity(5);
    EXPECT_EQ(b->capacity(), 20);
    // A buffer made from a string gets the string's length plus one: 3 + 1 = 4.
    EXPECT_EQ(rt::make<StringBuffer>(s(u"abc"))->capacity(), 4);
}

// A null String and a null Object each append "null" and log nothing. Floats and doubles come out
// with six decimal places. Each append returns the buffer, which lets the calls chain.
TEST_F(StringBufferTest, TextsOfAppendedValues) {
    StringBuffer* b = rt::make<StringBuffer>();
    b->append(static_cast<String*>(nullptr))
        ->append(static_cast<rt::Object*>(nullptr))
        ->append(true)
        ->append(false)
        ->append(u'\u00E9')
        ->append(INT32_MIN)
        ->append(std::int64_t{INT64_MAX})
        ->append(0.5f)
        ->append(-2.0)
        ->append(static_cast<rt::Object*>(s(u"!")));
    EXPECT_EQ(textOf(b), u"nullnulltruefalse\u00E9-21474836489223372036854775807"
                         u"0.500000-2.000000!");
    // toString copies the same units that textOf reads.
    EXPECT_EQ(b->toString()->view(), textOf(b));
    EXPECT_TRUE(log.lines().empty());
}

// The decimal texts of ints and longs, appended after a text and inserted
// inside one, written straight into the buffer.
TEST_F(StringBufferTest, NumbersGoInAsTheirDecimalTexts) {
    struct Case {
        std::int64_t value;
        bool isLong;
        std::u16string_view text;
    };
    // INT32_MIN and INT64_MIN are the cases whose magnitude has no positive counterpart in their
    // type, so negating them to print the digits would overflow.
    const Case cases[] = {
        {0, false, u"0"},
        {5, false, u"5"},
        {-5, false, u"-5"},
        {10, false, u"10"},
        {-100, false, u"-100"},
        {INT32_MAX, false, u"2147483647"},
        {INT32_MIN, false, u"-2147483648"},
        {0, true, u"0"},
        {-1, true, u"-1"},
        {std::int64_t{1} << 32, true, u"4294967296"},
        {INT64_MAX, true, u"9223372036854775807"},
        {INT64_MIN, true, u"-9223372036854775808"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        StringBuffer* appended = buffer(u"<");
        // Inserting at 1 puts the number between '<' and '>', so the units after it have to move
        // up by the number's length.
        StringBuffer* inserted = buffer(u"<>");
        if (c.isLong) {
            appended->append(c.value);
            inserted->insert(1, c.value);
        } else {
            appended->append(static_cast<std::int32_t>(c.value));
            inserted->insert(1, static_cast<std::int32_t>(c.value));
        }
        EXPECT_EQ(textOf(appended), u"<" + std::u16string(c.text));
        EXPECT_EQ(textOf(inserted), u"<" + std::u16string(c.text) + u">");
        // The 0 after the text must still be there after the units have moved up.
        EXPECT_EQ(inserted->units()[inserted->length()], 0);
        EXPECT_EQ(appended->toString()->view(), textOf(appended));
    }
    EXPECT_TRUE(log.lines().empty());
}

// The blocks in use are all blocks minus the free ones; growing trades one block for another, so
// this count stays the same.
std::size_t usedBlocks(const rt::HeapStats& stats) {
    return stats.blockCount - stats.freeBlockCount;
}

// A number or a unit that does not fit grows the buffer by the rule of every
// insertion, once: one new block for the old one, and no other object.
TEST_F(StringBufferTest, NumbersAndUnitsGrowTheBufferOnceAndMakeNoOtherObject) {
    struct Case {
        std::int32_t capacity, length;
        std::int64_t value;
        bool isLong;
        std::int32_t grownTo;
    };
    // Needs as length + digits + 1: 4 + 11 + 1 = 16 fits; 5 + 11 + 1 = 17 gives 32; 10 + 20 + 1 =
    // 31 gives 32; 2 + 20 + 1 = 23 beats twice 8 = 16; 0 + 1 + 1 = 2; 15 + 1 + 1 = 17 gives 32.
    const Case cases[] = {
        {16, 4, INT32_MIN, false, 16},                              // need 16 fits
        {16, 5, INT32_MIN, false, 32},                              // need 17: twice 16
        {16, 10, INT64_MIN, true, 32}, {8, 2, INT64_MIN, true, 23}, // need 23 is more than twice 8
        {0, 0, 7, false, 2},           {16, 15, u'x', false, 32},   // a unit (the value as char16_t)
    };
    rt::ObjectManager& objects = runtime.getObjectManager();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        StringBuffer* b = rt::make<StringBuffer>(c.capacity);
        b->append(s(std::u16string(static_cast<std::size_t>(c.length), u'a')));
        std::size_t objectsBefore = objects.objectCount();
        rt::HeapStats before = runtime.bufferHeap().stats();
        // The last case stores u'x' in the int64 value field and appends it as a single char16_t
        // unit.
        if (i + 1 == std::size(cases))
            b->append(static_cast<char16_t>(c.value));
        else if (c.isLong)
            b->append(c.value);
        else
            b->append(static_cast<std::int32_t>(c.value));
        EXPECT_EQ(b->capacity(), c.grownTo);
        EXPECT_EQ(objects.objectCount(), objectsBefore);
        rt::HeapStats after = runtime.bufferHeap().stats();
        // A buffer of capacity 0 has no block to give back.
        EXPECT_EQ(usedBlocks(after), usedBlocks(before) + (c.capacity == 0 ? 1 : 0));
        // When nothing grows, the heap's used bytes must not change either, so the digits were
        // written straight into the existing block.
        if (c.grownTo == c.capacity) {
            EXPECT_EQ(after.heapUsed, before.heapUsed);
        }
        if (b->capacity() > b->length()) {
            EXPECT_EQ(b->units()[b->length()], 0);
        }
    }

    // Many numbers into room enough: no object and no block at all.
    StringBuffer* roomy = rt::make<StringBuffer>(4096);
    std::size_t objectsBefore = objects.objectCount();
    rt::HeapStats before = runtime.bufferHeap().stats();
    std::u16string model;
    for (std::int32_t i = -50; i < 50; ++i) {
        roomy->append(i * 7919)->append(std::int64_t{i} << 40)->append(u',');
        // std::to_string gives ASCII digits, so widening each char to one char16_t builds the
        // model text.
        std::string text = std::to_string(i * 7919) + std::to_string(std::int64_t{i} << 40) + ",";
        model.append(text.begin(), text.end());
    }
    EXPECT_EQ(textOf(roomy), model);
    EXPECT_EQ(objects.objectCount(), objectsBefore);
    EXPECT_EQ(usedBlocks(runtime.bufferHeap().stats()), usedBlocks(before));
    EXPECT_EQ(runtime.bufferHeap().stats().heapUsed, before.heapUsed);
}

TEST_F(StringBufferTest, EditsInPlace) {
    StringBuffer* b = buffer(u"cd");
    b->insert(0, s(u"ab"));
    EXPECT_EQ(textOf(b), u"abcd");
    // Each insert applies to the text left by the one before: "abcd" becomes "ab42cd", then
    // "ab42-cd", then "trueab42-cd".
    b->insert(2, 42)->insert(4, u'-')->insert(0, true);
    EXPECT_EQ(textOf(b), u"trueab42-cd");
    // Inserting at length() itself is allowed; each byte of the C string becomes one unit, so byte
    // E9 becomes U+00E9.
    b->insertCString(b->length(), "\xE9z");
    EXPECT_EQ(textOf(b), u"trueab42-cd\u00E9z");
    // The end of the range is clamped to the length, so everything from 1 onwards goes.
    b->delete_(1, 100);
    EXPECT_EQ(textOf(b), u"t");
    // An empty range, and a start past the end of the one-unit text, remove nothing and log
    // nothing.
    b->delete_(1, 1)->delete_(5, 9);
    EXPECT_EQ(textOf(b), u"t");

    StringBuffer* r = buffer(u"a\u00E9\u263A");
    // reverse swaps single units; none of these three characters needs more than one unit.
    r->reverse();
    EXPECT_EQ(textOf(r), u"\u263A\u00E9a");
    r->deleteCharAt(1);
    EXPECT_EQ(textOf(r), u"\u263Aa");

    // Lengthening exposes 0 units, never old text.
    StringBuffer* l = buffer(u"abcdef");
    l->setLength(2);
    EXPECT_EQ(textOf(l), u"ab");
    l->setLength(4);
    EXPECT_EQ(textOf(l), std::u16string(u"ab\0\0", 4));
    // Twice 16 is 32, which is less than the 40 asked for, so the capacity becomes exactly 40 and
    // leaves no room for a 0 after the text.
    l->setLength(40);
    EXPECT_EQ(l->capacity(), 40);
    EXPECT_EQ(l->length(), 40);

    // getChars copies units 0 and 1 into into[1] and into[2]; into[0] keeps the 0 of the new
    // array.
    rt::CharArray* into = rt::newCharArray(3);
    r->getChars(0, 2, into, 1);
    EXPECT_EQ(std::u16string_view(into->elements(), 3), std::u16string_view(u"\0\u263Aa", 3));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(StringBufferTest, BadOffsetsAreReportedAndChangeNothing) {
    // Inserting at the length is valid (shown in EditsInPlace), but deleteCharAt at the length is
    // not, because no unit sits there.
    StringBuffer* b = buffer(u"abc");
    b->insert(4, s(u"x"));
    b->insert(-1, 7);
    b->insertCString(9, "x");
    b->setLength(-1);
    b->deleteCharAt(3);
    // The log holds the first five reports of a kind; a fresh tally logs the
    // rest, so every call's report can be read below.
    rt::resetRuntimeReports();
    b->deleteCharAt(-1);
    b->delete_(-1, 2);
    // An end of 4 past the length of 3 is reported with that end index; the next call fits the
    // source but not the one-element destination, so the report names the array's end index 2.
    b->getChars(1, 4, rt::newCharArray(8), 0);
    b->getChars(0, 2, rt::newCharArray(1), 0);
    b->getChars(0, 1, nullptr, 0);
    EXPECT_EQ(textOf(b), u"abc");
    // The capacity is unchanged too, so none of the failed calls grew the buffer before reporting.
    EXPECT_EQ(b->capacity(), 16);
    std::vector<std::string> reported;
    // Each report is followed by a stack-trace line; dropping those leaves one line per call, in
    // call order.
    for (const std::string& line : log.lines()) {
        if (line.rfind("stacktrace:", 0) != 0)
            reported.push_back(line);
    }
    EXPECT_EQ(reported, (std::vector<std::string>{
                            "StringIndexOutOfBounds index=4 length=3",
                            "StringIndexOutOfBounds index=-1 length=3",
                            "StringIndexOutOfBounds index=9 length=3",
                            "StringIndexOutOfBounds index=-1 length=3",
                            "StringIndexOutOfBounds index=3 length=3",
                            "StringIndexOutOfBounds index=-1 length=3",
                            "StringIndexOutOfBounds index=-1 length=3",
                            "StringIndexOutOfBounds index=4 length=3",
                            "ArrayIndexOutOfBounds index=2 length=1",
                            "NullPointer",
                        }));
}

TEST_F(StringBufferTest, InsertingItsOwnTextWorksWhetherOrNotItGrows) {
    StringBuffer* b = buffer(u"abcd", 64);
    // With room to spare, the two source units "cd" sit inside the buffer's own block and get
    // shifted by the insert; the result shows they were read before the shift overwrote them.
    b->insertChars(0, b->units() + 2, 2);
    EXPECT_EQ(textOf(b), u"cdabcd");
    StringBuffer* full = buffer(u"abcd", 5);
    // The need is 4 + 4 + 1 = 9, more than 5, so the buffer grows to twice 5 = 10; the source
    // points into the old block, and the expected text "a" + "abcd" + "bcd" shows it was still
    // read correctly.
    full->insertChars(1, full->units(), 4);
    EXPECT_EQ(full->capacity(), 10);
    EXPECT_EQ(textOf(full), u"aabcdbcd");
}

// Strings longer than the inline buffer appended and inserted into a buffer
// while a small buffer heap collects and compacts (moving every block no stack
// pins: this test registers no stack) whenever an allocation fails, with freed
// space scribbled over: a pointer to units kept across an allocation would
// copy garbage. What the test holds, it holds through handles.
TEST(StringBufferCompaction, TextSurvivesBlocksMovingUnderEveryEdit) {
    testing_support::LogCapture log;
    // The second option is only 4 * 1024 here, so the buffer heap fills quickly and allocations
    // fail often.
    rt::Runtime runtime{rt::RuntimeOptions{1 << 16, 4 * 1024}};
    rt::ObjectManager& collector = runtime.getObjectManager();
    testing_support::ScrubbingCompactor compactor(&collector);
    runtime.bufferHeap().setFailureHandler(&compactor);

    // A fixed seed makes the run the same every time, including which steps compact.
    std::mt19937 random(7);
    std::vector<std::unique_ptr<rt::Handle<String>>> live;
    rt::Handle<StringBuffer> target(collector, rt::make<StringBuffer>(16));
    std::u16string model;
    int sourcesMoved = 0;
    for (int step = 0; step < 1000; ++step) {
        // Each source string has 16 to 55 units, with values drawn from 50 consecutive units
        // starting at 'A'.
        std::u16string text(16 + random() % 40, u'a');
        for (char16_t& unit : text)
            unit = static_cast<char16_t>(u'A' + random() % 50);
        live.push_back(std::make_unique<rt::Handle<String>>(collector, rt::make<String>(text)));
        // Older strings become garbage: their blocks leave holes.
        if (live.size() > 24)
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(random() % live.size()));
        String* appended = live[random() % live.size()]->get();
        // The unit pointer taken before the edit shows afterwards whether the source's block moved
        // during the edit.
        const char16_t* before = appended->units();
        bool append = step % 2;
        // Odd steps append at the end, and even steps insert at a random offset from 0 up to the
        // current size inclusive.
        auto offset = static_cast<std::int32_t>(append ? model.size() : random() % (model.size() + 1));
        model.insert(static_cast<std::size_t>(offset), appended->view());
        if (append)
            target->append(appended);
        else
            target->insert(offset, appended);
        sourcesMoved += appended->units() != before;
        ASSERT_EQ(textOf(target.get()), model) << "step " << step;

        // Start over from the tail in a buffer with no room to spare, so
        // that the next edits grow it again.
        if (model.size() > 300) {
            // The whole text is held in a handle, because substring allocates and may move or free
            // anything that is not held.
            rt::Handle<String> whole(collector, target->toString());
            ASSERT_EQ(whole->view(), model);
            rt::Handle<String> tail(collector, whole->substring(250));
            // A buffer made from the tail gets just length + 1 units, so the very next edit has to
            // grow it.
            target.set(rt::make<StringBuffer>(tail.get()));
            model.erase(0, 250);
            ASSERT_EQ(textOf(target.get()), model);
        }
    }
    EXPECT_GT(compactor.compactions(), 10);
    // Some edits really did run while their source moved.
    EXPECT_GT(sourcesMoved, 0);
    // verify returns an empty string when it finds no inconsistency in a heap.
    EXPECT_EQ(runtime.bufferHeap().verify(), "");
    EXPECT_EQ(collector.verifyHeap(), "");
}

} // namespace

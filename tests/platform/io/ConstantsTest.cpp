/*
 * Tests loadConstants, which reads "/constants.bin" from the resource archive and installs its
 * strings as the static class's constant strings. As the byte cases show, the file is a 4-byte
 * big-endian count followed by strings, each a 2-byte big-endian length and that many modified
 * UTF-8 bytes. Every fixture clears the installed strings first, so a test sees only what it
 * loads. A broken file installs nothing and writes one log line saying the game cannot start.
 */
#include "platform/io/constants.h"
#include "runtime/StaticClass.h"
#include "tests/platform/io/IoFixture.h"
#include "tools/datakit/Archive.h"
#include "tools/datakit/Constants.h"

namespace {

using namespace io_testing;
using datakit::Bytes;

struct ConstantsTest : IoTest {
    // Clears any constant strings left installed, so loaded() and the null checks see only this
    // test's load.
    ConstantsTest() { rt::getStaticClass().setConstantStrings(nullptr); }
    // The constructor WithGameHeaps uses to give the test larger heaps; it clears the strings in
    // the same way.
    ConstantsTest(std::size_t objectHeapBytes, std::size_t bufferHeapBytes, host::CollectionStress stress)
        : IoTest(objectHeapBytes, bufferHeapBytes, stress) {
        rt::getStaticClass().setConstantStrings(nullptr);
    }

    void putConstants(const Bytes& bytes) {
        // The entry is stored as "Constants.BIN" but found by the lookup of "/constants.bin",
        // since names match ignoring case.
        put("data.bar", datakit::writeArchive({datakit::archiveEntry("intro.png", "png"),
                                               datakit::archiveEntry("Constants.BIN", bytes)}));
    }
    // Copies the installed strings in order, or returns none when nothing is installed.
    static std::vector<std::u16string> loaded() {
        std::vector<std::u16string> texts;
        rt::ObjectArray* strings = rt::getStaticClass().constantStrings();
        for (std::int32_t i = 0; strings && i < strings->length(); ++i)
            texts.emplace_back(static_cast<rt::String*>(rt::Array::getRef(strings, i))->view());
        return texts;
    }
};

TEST_F(ConstantsTest, EveryStringOfTheFileBecomesAPermanentConstant) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < 249; ++i)
        texts.push_back(u"constant " + datakit::widen(std::to_string(i)));
    texts[0] = u"";
    // A NUL and characters outside ASCII, which modified UTF-8 encodes in more than one byte.
    texts[14] = std::u16string(1, u'\0') + u"\u00e9\u20ac";
    texts[98] = std::u16string(300, u'x');
    putConstants(datakit::writeConstants(texts));

    ASSERT_TRUE(platform::loadConstants());
    EXPECT_EQ(loaded(), texts);
    // After an immediate collection, every constant must still be present and not collectable.
    rt::Runtime::current().getObjectManager().gc(rt::ObjectManager::kImmediate);
    rt::ObjectArray* strings = rt::getStaticClass().constantStrings();
    for (std::int32_t i = 0; i < strings->length(); ++i)
        EXPECT_FALSE(rt::Array::getRef(strings, i)->isCollectable()) << i;
    EXPECT_EQ(loaded(), texts) << "still there after a collection";
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ConstantsTest, SmallFilesReadAsTheirBytesSay) {
    // A count of 0 installs an empty array rather than leaving null.
    putConstants({0, 0, 0, 0});
    ASSERT_TRUE(platform::loadConstants());
    ASSERT_NE(rt::getStaticClass().constantStrings(), nullptr);
    EXPECT_TRUE(loaded().empty());
}

using ConstantsWithGameHeapsTest = WithGameHeaps<ConstantsTest>;

// Many more strings and bytes than the game has (more than a test's small
// heaps take): the format bounds neither.
TEST_F(ConstantsWithGameHeapsTest, LargeFilesLoadWhole) {
    std::vector<std::u16string> texts(30000);
    // A string of 0xFFFF one-byte characters, the most its 2-byte length holds.
    texts[29999] = std::u16string(0xFFFF, u'x');
    texts[20000] = u"middle";
    Bytes file = datakit::writeConstants(texts);
    // Three bytes after the last string are ignored.
    file.resize(file.size() + 3);
    putConstants(file);
    ASSERT_TRUE(platform::loadConstants());
    EXPECT_EQ(loaded(), texts);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ConstantsTest, TwoLettersThenTheEmptyString) {
    // A count of 2, then "ab" with length 2, then a length of 0 for the empty string.
    putConstants({0, 0, 0, 2, 0, 2, 'a', 'b', 0, 0});
    ASSERT_TRUE(platform::loadConstants());
    EXPECT_EQ(loaded(), (std::vector<std::u16string>{u"ab", u""}));
}

struct BrokenConstants {
    const char* what;
    Bytes bytes;
    const char* logged;
};

struct BrokenConstantsTest : ConstantsTest, ::testing::WithParamInterface<BrokenConstants> {};

// In "count past the bytes", 3 bytes cannot hold 0x7FFFFFFF strings, so the load stops before
// reading any. In "length past the end", a length of 0xFFFF meets only 2 bytes. In the last case,
// 0xC3 begins a two-byte sequence but 0x41 is not a continuation byte, so string 1, counted from 0
// after the empty one, is refused.
const BrokenConstants kBrokenConstants[] = {
    {"short count", {0, 0, 0}, "is too short for its count"},
    {"negative count", {0xFF, 0xFF, 0xFF, 0xFE}, "has the negative count -2"},
    {"count past the bytes",
     {0x7F, 0xFF, 0xFF, 0xFF, 0, 1, 'a'},
     "holds 3 bytes, too few for 2147483647 strings"},
    {"length past the end", {0, 0, 0, 1, 0xFF, 0xFF, 'a', 'b'}, "ends after 0 of 1 strings"},
    {"cut inside a string", {0, 0, 0, 2, 0, 1, 'a', 0, 5, 'b', 'c'}, "ends after 1 of 2 strings"},
    {"cut before a string", {0, 0, 0, 3, 0, 1, 'a', 0, 1, 'b', 0}, "ends after 2 of 3 strings"},
    {"bad modified UTF-8",
     {0, 0, 0, 2, 0, 0, 0, 2, 0xC3, 0x41},
     "string 1 of \"/constants.bin\" is not modified UTF-8"},
};

TEST_P(BrokenConstantsTest, FailStartUpWithOneLogLine) {
    const BrokenConstants& c = GetParam();
    putConstants(c.bytes);
    EXPECT_FALSE(platform::loadConstants());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("the game cannot start"), std::string::npos);
    EXPECT_FALSE(rt::exceptionPending());
    // A failed load leaves no array installed, not even a partial one.
    EXPECT_EQ(rt::getStaticClass().constantStrings(), nullptr) << "nothing installed";
}

INSTANTIATE_TEST_SUITE_P(Constants, BrokenConstantsTest, ::testing::ValuesIn(kBrokenConstants), NameByWhat{});

TEST_F(ConstantsTest, ABrokenArchiveFailsStartUpSayingWhatIsWrongWithIt) {
    // The index is read before any constant string exists: its faults must
    // not go through exceptions whose messages are constant strings.
    Bytes constants = datakit::writeConstants({u"a"});
    Bytes archive = datakit::writeArchive(
        {datakit::archiveEntry("constants.bin", constants), datakit::archiveEntry("intro.png", "png")});
    // 2 count bytes, then 2 + 13 + 8 for the "constants.bin" record, then 3 bytes into the second
    // record.
    archive.resize(2 + 2 + 13 + 8 + 3);
    put("data.bar", archive);
    EXPECT_FALSE(platform::loadConstants()) << "though the constants' entry was read whole";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("data.bar: the index is cut at entry 2 of 2"), std::string::npos)
        << log.lines()[0];
    // The fault is reported without raising a NullPointerException.
    EXPECT_FALSE(log.contains("NullPointer"));
    EXPECT_FALSE(rt::exceptionPending());
    EXPECT_EQ(rt::getStaticClass().constantStrings(), nullptr);
}

TEST_F(ConstantsTest, AMissingResourceFailsStartUp) {
    put("data.bar", datakit::writeArchive({datakit::archiveEntry("intro.png", "png")}));
    EXPECT_FALSE(platform::loadConstants());
    // An archive without the entry fails start-up with a message naming the resource.
    EXPECT_TRUE(log.contains("constant strings: \"/constants.bin\" is not in the resource archive"));
    EXPECT_FALSE(rt::exceptionPending());
}

} // namespace

/*
 * Tests how an application descriptor becomes a table of properties: parseApplicationProperties on
 * raw bytes, readApplicationProperties and readAppDescriptor on an "app.jad" entry placed in the
 * program folder's data.bar archive, and getApplicationProperty for lookups. Parsing is checked
 * line by line, for running time on many lines, and at large sizes over the game's own heaps.
 * Lookups of absent or null keys answer the text "PROPERTY VALUE EMPTY" rather than null.
 */
#include "classlib/util/Hashtable.h"
#include "platform/io/ApplicationProperties.h"
#include "tests/platform/io/IoFixture.h"
#include "tools/datakit/AppJad.h"
#include "tools/datakit/Archive.h"

#include <chrono>
#include <map>

namespace {

using namespace io_testing;
using lib::java_util_Hashtable;

struct PropertiesTest : IoTest {
    using IoTest::IoTest;
    // The properties of a descriptor of these bytes, as (key, value) pairs.
    static std::map<std::u16string, std::u16string> parsed(std::string_view bytes) {
        // The bytes become a String one byte per character, which is why the Latin-1 case expects
        // \xE9 to come back as U+00E9.
        rt::String* descriptor = rt::make<rt::String>(byteArray(asBytes(bytes)));
        java_util_Hashtable* table = platform::parseApplicationProperties(descriptor);
        std::map<std::u16string, std::u16string> pairs;
        auto* keys = table->keys();
        while (keys->hasMoreElements()) {
            auto* key = static_cast<rt::String*>(keys->nextElement());
            pairs[std::u16string(key->view())] = static_cast<rt::String*>(table->get(key))->view();
        }
        return pairs;
    }
    static std::u16string property(java_util_Hashtable* table, const char* key) {
        return std::u16string(platform::getApplicationProperty(table, text(key))->view());
    }
};

using Pairs = std::map<std::u16string, std::u16string>;

TEST_F(PropertiesTest, LinesSplitAtTheirFirstColonAndAreTrimmed) {
    struct Case {
        const char* what;
        std::string_view bytes;
        Pairs pairs;
    };
    const Case cases[] = {
        {"CR LF and a last line without an end", "A: 1\r\nB:x:y", {{u"A", u"1"}, {u"B", u"x:y"}}},
        {"blanks around key and value", "  Key Name \t:  two  words \t\n", {{u"Key Name", u"two  words"}}},
        {"a key and a colon only", "Empty:\nLast:\r\n", {{u"Empty", u""}, {u"Last", u""}}},
        {"the later value wins", "K: first\nK: second\n", {{u"K", u"second"}}},
        {"keys keep their case", "k: small\nK: capital", {{u"k", u"small"}, {u"K", u"capital"}}},
        {"lines without a colon are skipped",
         "no colon\n\nA: 1\r\n\r\nplain\nB: 2",
         {{u"A", u"1"}, {u"B", u"2"}}},
        {"a colon only on a later line", "first line\nZ: z", {{u"Z", u"z"}}},
        {"an empty key", ": v", {{u"", u"v"}}},
        {"Latin-1 bytes", "N\xE9: \xFF", {{u"N\u00e9", u"\u00ff"}}},
        {"nothing", "", {}},
        {"line ends only", "\n\r\n\n", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsed(c.bytes), c.pairs) << c.what;
    // A null descriptor yields an empty table rather than null.
    EXPECT_TRUE(platform::parseApplicationProperties(nullptr)->isEmpty());
}

TEST_F(PropertiesTest, ParsingTakesTimeInProportionToTheText) {
    // Lines without ':' are where a search for it could run on to the end of
    // the text, once per line.
    std::string bytes;
    // 100,000 lines without a colon before the only real one, so a parser that searched to the end
    // of the text for each line would exceed the 500 ms bound.
    for (int i = 0; i < 100000; ++i)
        bytes += "x\n";
    bytes += "Last: 1";
    rt::String* descriptor = rt::make<rt::String>(byteArray(asBytes(bytes)));
    auto began = std::chrono::steady_clock::now();
    java_util_Hashtable* table = platform::parseApplicationProperties(descriptor);
    auto took = std::chrono::steady_clock::now() - began;
    EXPECT_EQ(table->size(), 1);
    EXPECT_EQ(property(table, "Last"), u"1");
    EXPECT_LT(took, std::chrono::milliseconds(500)) << "100,000 lines";
}

std::string lines(std::int32_t count, const std::string& line) {
    std::string text;
    for (std::int32_t i = 0; i < count; ++i)
        text += line;
    return text;
}

struct LargeAppJad {
    const char* what;
    std::string bytes;
};

// Read over the game's own heaps, as start-up reads it: a 200,000-byte line
// is a string of 400 KB, which a test heap of 1 MB would have to compact for.
struct LargeAppJadTest : WithGameHeaps<PropertiesTest>, ::testing::WithParamInterface<LargeAppJad> {};

// Built during static initialisation, before any fixture or runtime exists; these are plain
// std::string values and need neither.
const LargeAppJad kLargeAppJads[] = {
    {"5000 lines", lines(5000, "Key: value\n") + "A: 1"},
    {"30000 short lines", lines(30000, "\n") + "A: 1"},
    {"200000 bytes on a line", std::string(200000, 'x') + "\nA:1"},
    {"a value of 100000 bytes", "A: 1\nLong: " + std::string(100000, 'v')},
};

// The format bounds neither the lines nor the bytes of a descriptor.
TEST_P(LargeAppJadTest, IsReadWhole) {
    const LargeAppJad& c = GetParam();
    put("data.bar", datakit::writeArchive({datakit::archiveEntry("app.jad", c.bytes)}));
    java_util_Hashtable* table = platform::readApplicationProperties();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(property(table, "A"), u"1");
    if (c.bytes.find("Long: ") != std::string::npos) {
        // The expected length is the size of everything after the last space: 100,011 bytes minus
        // index 10 minus 1 gives the 100,000 'v' bytes. Only the last case contains "Long: ".
        EXPECT_EQ(property(table, "Long").size(), c.bytes.size() - c.bytes.rfind(' ') - 1);
    }
    EXPECT_FALSE(rt::exceptionPending());
    // Reading descriptors of this size must not write anything to the log.
    EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Properties, LargeAppJadTest, ::testing::ValuesIn(kLargeAppJads), NameByWhat{});

TEST_F(PropertiesTest, TheMidletsPropertiesComeFromAppJadInTheArchive) {
    // The entry is named "APP.JAD" in capitals and is still found, so the archive entry name is
    // matched without case; property keys themselves keep their case, as "midlet-name" shows
    // below.
    put("data.bar", datakit::writeArchive({datakit::archiveEntry(
                        "APP.JAD", datakit::writeAppJad({{"MIDlet-Name", "Vorlax Rally"},
                                                         {"Orientation", ""},
                                                         {"URL", "http://example.org:80/"}}))}));
    java_util_Hashtable* table = platform::readApplicationProperties();
    EXPECT_EQ(table->size(), 3);
    // The table is checked for its shape as well: 11 buckets and a threshold of 8, unchanged by
    // three entries.
    EXPECT_EQ(table->bucketCount(), 11);
    EXPECT_EQ(table->threshold(), 8);
    EXPECT_EQ(property(table, "MIDlet-Name"), u"Vorlax Rally");
    EXPECT_EQ(property(table, "URL"), u"http://example.org:80/");
    EXPECT_EQ(property(table, "Orientation"), u"") << "present, if empty";
    EXPECT_EQ(property(table, "midlet-name"), u"PROPERTY VALUE EMPTY");
    EXPECT_EQ(property(table, "Missing"), u"PROPERTY VALUE EMPTY");
    // A missing key answers a freshly made String on every call, so two calls never return the
    // same object.
    EXPECT_NE(platform::getApplicationProperty(table, text("Missing")),
              platform::getApplicationProperty(table, text("Missing")))
        << "a new String each time";
    EXPECT_EQ(std::u16string(platform::readAppDescriptor()->view().substr(0, 13)), u"MIDlet-Name: ");
}

TEST_F(PropertiesTest, WithoutAppJadThereAreNoProperties) {
    // An entry named "app.jad.old" is not taken for "app.jad": there is no descriptor, yet
    // readApplicationProperties still answers an empty table, not null.
    put("data.bar", datakit::writeArchive({datakit::archiveEntry("app.jad.old", "A: 1")}));
    EXPECT_EQ(platform::readAppDescriptor(), nullptr);
    java_util_Hashtable* table = platform::readApplicationProperties();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isEmpty());
    EXPECT_EQ(property(table, "A"), u"PROPERTY VALUE EMPTY");

    log.clear();
    // A null key gives the same "PROPERTY VALUE EMPTY" text and logs a line naming NullPointer,
    // but leaves no exception pending.
    EXPECT_EQ(std::u16string(platform::getApplicationProperty(table, nullptr)->view()),
              u"PROPERTY VALUE EMPTY");
    EXPECT_TRUE(log.contains("NullPointer"));
    EXPECT_FALSE(rt::exceptionPending());
}

} // namespace

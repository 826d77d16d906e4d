// Texts by id: the game's UTF-8 decoder, text tables written by datakit and
// read from a stream, ids across packs, the cache and unloading, and entries
// that must not be installed.

#include "game/framework/Texts.h"
#include "classlib/io/ByteArrayInputStream.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/StartupLoad.h"
#include "runtime/Exceptions.h"
#include "runtime/StaticClass.h"
#include "tests/classlib/ClassLibraryFixture.h"
#include "tools/datakit/TextTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using datakit::ByteOrder;
using datakit::Bytes;

// The decoder answers this text for a malformed sequence, because the fixture installs it as the
// runtime's default message. The decoder tests compare against it.
constexpr const char* kMalformed = "<bad text>";
// text() answers this when getString gives null. Expected values use it for empty texts and for
// ids that name no loaded text.
constexpr const char* kNull = "<null>";

// With threads, so that a collection sees the test's stack.
struct TextsTest : ::testing::Test {
    // Captures log lines. A bad id or a broken entry must write exactly one line, so tests clear
    // it before the call they check.
    testing_support::LogCapture log;
    testing_support::FreeThreads host;
    rt::Runtime runtime{rt::RuntimeOptions{1 << 22, 1 << 22, &host.threads, &host.clock}};

    TextsTest() {
        // The class library goes in before the game's statics and constants are set up over it.
        lib::installClassLibrary(runtime);
        game::OrvelLibConfig::staticInit();
        testing_support::installConstantStrings(
            {{rt::constants::kDefaultMessage, kMalformed}, {rt::constants::kTextEncoding, "UTF-8"}});
        // Copies the encoding constant into the startup statics so that text packs decode as UTF-8
        // unless a test sets another charset.
        game::startupStatics().s_textEncoding =
            rt::getStaticClass().getConstantString(rt::constants::kTextEncoding);
    }

    // With a shift of 10, an id is pack << 10 plus the index within the pack. For example, 2051 =
    // 2 * 1024 + 3 is pack 2's text 3.
    static void useMultiplePacks() {
        game::config().TEXT_MULTI_PACK = 1;
        game::config().TEXT_MAX_COUNT_SHIFT = 10;
    }

    // Reads `entry` from a stream over its bytes into slot `slot`, telling the
    // reader its length or not. With the length told, the stream goes on past
    // the entry, as a pack's stream does into its next entry.
    static bool load(const Bytes& entry, std::int32_t slot = 0, bool lengthKnown = true) {
        // The 64 'z' bytes check that the reader stops at the told length and does not take bytes
        // from the next entry. Without a length, -1 is passed and the stream ends with the entry.
        Bytes stream = entry;
        if (lengthKnown)
            stream.insert(stream.end(), 64, 'z');
        auto* in = rt::make<lib::java_io_ByteArrayInputStream>(testing_support::byteArray(stream));
        return game::readTextPack(in, slot, lengthKnown ? static_cast<std::int32_t>(entry.size()) : -1);
    }
    // Writes the texts as a datakit table and loads that table.
    static bool load(const std::vector<std::u16string>& texts, datakit::TextTableOptions options = {},
                     std::int32_t slot = 0) {
        return load(datakit::writeTextTable(texts, options), slot);
    }

    // The text as UTF-8, or "<null>".
    static std::string text(std::int32_t id) {
        // getString gives null both for an empty text and for an id that names no loaded text.
        rt::String* found = game::getString(id);
        return found ? found->toUtf8() : kNull;
    }
};

// Each sequence is decoded from offset 1 of a framed array, so only its own bytes are in range. A
// malformed one must give the malformed text, not a partial string.
TEST_F(TextsTest, TheDecoderReadsTheGameFormsAndAnswersTheMalformedTextForABadSequence) {
    struct Case {
        Bytes bytes;
        std::u16string expected; // u"?" stands for the malformed text
    };
    // Besides standard UTF-8, the decoder accepts an overlong 0xC0 0x80 as NUL, passes a surrogate
    // through, and treats any lead from 0xF0 up as a three-byte form.
    const Case cases[] = {
        {{'O', 'K'}, u"OK"},
        {{0xC3, 0xA9}, u"\u00e9"},
        {{0xE2, 0x82, 0xAC}, u"\u20ac"},
        {{'a', 0x00, 'b'}, std::u16string(u"a\0b", 3)},
        {{0xC0, 0x80}, std::u16string(1, u'\0')},           // not the shortest form, still read
        {{0xF4, 0x81, 0x82}, u"\u4042"},                    // F0..FF lead three bytes
        {{0xED, 0xA0, 0x80}, std::u16string(1, u'\xd800')}, // a surrogate as it is
        {{0xE2, 0x82}, u"\u0082"},                          // too short for three: taken as two
        {{0xC3}, u"?"},                                     // lone lead at the end
        {{'x', 0xC3}, u"?"},
        {{0xE2, 0x41, 0x42}, u"?"},
        {{0x80, 'a'}, u"?"}, // continuation without a lead
        {{0xC3, 0xC3, 0xA9}, u"?"},
    };
    for (const Case& c : cases) {
        // Bytes on both sides of the range that would complete a cut sequence
        // if the decoder read past either end.
        Bytes framed = {0xE2};
        // The 0xE2 in front is skipped by the start offset of 1. If the decoder looked back, it
        // would join that lead to a leading continuation byte.
        framed.insert(framed.end(), c.bytes.begin(), c.bytes.end());
        // 0xA9 0x82 would complete a cut two- or three-byte sequence if the decoder read past the
        // given length.
        framed.insert(framed.end(), {0xA9, 0x82});
        rt::String* decoded = game::decodeText(testing_support::byteArray(framed), 1,
                                               static_cast<std::int32_t>(c.bytes.size()));
        ASSERT_NE(decoded, nullptr);
        // u"?" in the table marks the cases that expect the malformed text.
        if (c.expected == u"?")
            EXPECT_EQ(decoded->toUtf8(), kMalformed) << ::testing::PrintToString(c.bytes);
        else
            EXPECT_EQ(decoded->view(), c.expected) << ::testing::PrintToString(c.bytes);
    }
    // A length of 0 gives an empty string, not null.
    EXPECT_EQ(game::decodeText(testing_support::byteArray({'a'}), 0, 0)->length(), 0);
    // A range past the array's one byte gives an empty string, and the out-of-bounds error is
    // logged rather than left pending (checked below).
    EXPECT_EQ(game::decodeText(testing_support::byteArray({'a'}), 0, 2)->length(), 0)
        << "a range outside the bytes decodes nothing";
    EXPECT_TRUE(log.contains("ArrayIndexOutOfBounds"));
}

TEST_F(TextsTest, ATableWrittenByDatakitReadsBackTextByText) {
    const std::u16string longText(40, u'\u20ac');
    // The texts are five: an empty one and a 40-character euro run, which is 120 bytes of
    // three-byte sequences.
    ASSERT_TRUE(load({u"Start", u"", u"Caf\u00e9", longText, u"Z"}));
    EXPECT_EQ(text(0), "Start");
    EXPECT_EQ(text(1), kNull) << "an empty text is null";
    EXPECT_EQ(text(2), "Caf\u00e9");
    EXPECT_EQ(game::getString(3)->view(), longText);
    EXPECT_EQ(text(4), "Z");
    // Without TEXT_CACHE_STRINGS, every lookup decodes anew, so two calls give distinct objects.
    EXPECT_NE(game::getString(0), game::getString(0)) << "each call makes a new string";

    // 5 is one past the last id. Each bad id answers null with exactly one log line.
    for (std::int32_t id : {5, -1, 1 << 20}) {
        log.clear();
        EXPECT_EQ(text(id), kNull);
        EXPECT_EQ(log.lines().size(), 1u) << "id " << id;
    }
}

// The table holds é as UTF-8 (0xC3 0xA9). Under ISO-8859-1 each byte becomes its own character,
// giving "Ã©". The cases expect the same text whichever s_ownTextDecoder value is set.
TEST_F(TextsTest, TheRuntimeDecodesWhenTheCharsetIsNotTheLibrarysOwn) {
    const Bytes table = datakit::writeTextTable(std::vector<std::u16string>{u"\u00e9"});
    struct Case {
        const char* charset;
        std::int8_t ownDecoder;
        std::u16string expected;
    };
    const Case cases[] = {
        {"UTF-8", 1, u"\u00e9"},
        {"ISO-8859-1", 1, u"\u00c3\u00a9"},
        {"UTF-8", 0, u"\u00e9"},
        {"ISO-8859-1", 0, u"\u00c3\u00a9"},
    };
    for (const Case& c : cases) {
        // The charset is replaced and the table reloaded on each pass, so each case decodes from
        // fresh bytes.
        game::startupStatics().s_textEncoding = rt::String::newFromCString(c.charset);
        game::config().s_ownTextDecoder = c.ownDecoder;
        ASSERT_TRUE(load(table));
        EXPECT_EQ(game::getString(0)->view(), c.expected) << c.charset << " " << int{c.ownDecoder};
    }
}

TEST_F(TextsTest, IdsAcrossPacksNameThePackAboveTheShiftAndTheIndexBelowIt) {
    useMultiplePacks();
    // Pack 2 into slot 0, pack 0 into slot 5.
    ASSERT_TRUE(load({u"p2 t0", u"p2 t1", u"", u"p2 t3"}, {.packNumber = 2}, 0));
    ASSERT_TRUE(load({u"p0 t0", u"p0 t1", u"p0 t2", u"p0 t3"}, {.packNumber = 0}, 5));
    const game::TextStatics& texts = game::textStatics();
    // s_textSlotPack maps slot to pack, with -1 for a free slot.
    EXPECT_EQ(rt::IntArray::get(texts.s_textSlotPack, 0), 2);
    EXPECT_EQ(rt::IntArray::get(texts.s_textSlotPack, 5), 0);
    EXPECT_EQ(rt::IntArray::get(texts.s_textSlotPack, 1), -1);

    // 2051 = (2 << 10) + 3 is pack 2, index 3.
    EXPECT_EQ(text(2051), "p2 t3");
    EXPECT_EQ(text(2048), "p2 t0");
    // 2050 is pack 2's empty text, so it answers null.
    EXPECT_EQ(text(2050), kNull);
    EXPECT_EQ(text(3), "p0 t3");
    // 2052 is past pack 2's four texts, 1024 is the unloaded pack 1, and 31 << 10 is an unloaded
    // pack. 32 << 10 is past the packs, and -1 is negative. Each answers null and logs once.
    for (std::int32_t id : {2052, 1024, 31 << 10, 32 << 10, -1}) {
        log.clear();
        EXPECT_EQ(text(id), kNull) << id;
        EXPECT_EQ(log.lines().size(), 1u) << id;
    }

    // Unloading is by slot. The byte table checked below is indexed by pack number (2), not by
    // slot.
    game::unloadTextPack(0);
    EXPECT_EQ(text(2051), kNull);
    EXPECT_EQ(rt::IntArray::get(texts.s_textSlotPack, 0), -1);
    EXPECT_EQ(rt::ObjectArray::get(texts.s_textSlotBytes, 2), nullptr);
    EXPECT_EQ(text(3), "p0 t3") << "the other slot stays";
    // A free slot and an out-of-range slot must both be ignored without failing.
    game::unloadTextPack(0); // a free slot
    game::unloadTextPack(99);
    // Unloading all texts frees every slot, including slot 5.
    game::unloadAllTexts();
    EXPECT_EQ(text(3), kNull);
    EXPECT_EQ(rt::IntArray::get(texts.s_textSlotPack, 5), -1);
}

TEST_F(TextsTest, APackLoadedIntoASecondSlotLeavesTheFirst) {
    useMultiplePacks();
    // The same pack is loaded into slot 1 and then slot 2. The second load takes the pack from
    // slot 1, which reads -1 afterwards.
    ASSERT_TRUE(load({u"old"}, {.packNumber = 3}, 1));
    ASSERT_TRUE(load({u"new"}, {.packNumber = 3}, 2));
    EXPECT_EQ(rt::IntArray::get(game::textStatics().s_textSlotPack, 1), -1);
    game::unloadTextPack(1);
    // 3 << 10 = 3072 is pack 3's first text, now owned by slot 2.
    EXPECT_EQ(text(3 << 10), "new") << "unloading the old slot keeps the pack's new texts";
}

TEST_F(TextsTest, APackCountAboveOneShiftLeftShiftIsCut) {
    useMultiplePacks();
    std::vector<std::u16string> texts;
    for (int i = 0; i < 1024; ++i)
        texts.push_back(u"t" + datakit::widen(std::to_string(i)));
    // The table declares 2000 texts, but the slot count is cut to 1 << 10 = 1024, the most one
    // pack's ids can address.
    ASSERT_TRUE(load(texts, {.packNumber = 1, .count = 2000}));
    EXPECT_EQ(rt::IntArray::get(game::textStatics().s_textSlotCount, 1), 1024);
    EXPECT_EQ(text((1 << 10) + 1023), "t1023");
    // (1 << 10) + 1024 = 2048 = 2 << 10, which is pack 2's text 0, and pack 2 is not loaded.
    EXPECT_EQ(text((1 << 10) + 1024), kNull) << "the index 1024 is pack 2's";
}

TEST_F(TextsTest, TheCacheAnswersOnceTheBytesAreDropped) {
    for (std::int8_t multi : {0, 1}) {
        SCOPED_TRACE(multi ? "multi-pack" : "single pack");
        game::config().TEXT_MULTI_PACK = multi;
        game::config().TEXT_CACHE_STRINGS = 1;
        // Each mode loads its own table. A single pack has no pack number, while a multi-pack
        // table is written as pack 4.
        ASSERT_TRUE(load({u"one", u"", u"\u20ac3"},
                         multi ? datakit::TextTableOptions{.packNumber = 4} : datakit::TextTableOptions{}));
        const std::int32_t first = multi ? 4 << 10 : 0;
        const game::TextStatics& texts = game::textStatics();
        // With caching on, the offsets and bytes are dropped once the strings are cached, so
        // lookups must come from the cache alone.
        if (multi) {
            EXPECT_EQ(rt::ObjectArray::get(texts.s_textSlotOffsets, 4), nullptr);
            EXPECT_EQ(rt::ObjectArray::get(texts.s_textSlotBytes, 4), nullptr);
        } else {
            EXPECT_EQ(texts.s_textOffsets, nullptr);
            EXPECT_EQ(texts.s_textBytes, nullptr);
        }
        EXPECT_EQ(text(first), "one");
        EXPECT_EQ(text(first + 1), kNull);
        EXPECT_EQ(text(first + 2), "\u20ac3");
        // A cached lookup returns the same object each time, unlike the uncached case.
        EXPECT_EQ(game::getString(first), game::getString(first)) << "the cached string itself";
        EXPECT_EQ(text(first + 3), kNull);

        game::unloadAllTexts();
        EXPECT_EQ(text(first), kNull);
        // Unloading frees the cache array itself, not only its entries.
        EXPECT_EQ(multi ? rt::ObjectArray::get(texts.s_textSlotStrings, 4) : texts.s_textCache, nullptr);
    }
}

TEST_F(TextsTest, CachingAPackAnswersItsLastTextAndSkipsAnEmptyPack) {
    useMultiplePacks();
    ASSERT_TRUE(load({u"a", u"b"}, {.packNumber = 6}));
    ASSERT_TRUE(load(std::vector<std::u16string>{}, {.packNumber = 7}, 1));
    // cacheTextPack answers the pack's last decoded text, here index 1, "b".
    EXPECT_EQ(game::cacheTextPack(6)->toUtf8(), "b");
    // An empty pack gives null and no strings array is made for it.
    EXPECT_EQ(game::cacheTextPack(7), nullptr);
    EXPECT_EQ(rt::ObjectArray::get(game::textStatics().s_textSlotStrings, 7), nullptr);
    EXPECT_EQ(text((6 << 10) + 1), "b");
}

// Builds a raw entry: an optional pack byte, little-endian ints, then the text bytes. The cases
// below lay it out as a count, one end offset per text, then bytes. For example, {1, 5} with "ab"
// claims 5 bytes where 2 follow.
Bytes entry(std::initializer_list<std::int32_t> ints, std::initializer_list<std::uint8_t> tail = {},
            std::optional<std::uint8_t> pack = std::nullopt) {
    datakit::ByteWriter out;
    if (pack)
        out.u8(*pack);
    for (std::int32_t value : ints)
        out.i32(ByteOrder::Little, value);
    out.bytes(std::vector<std::uint8_t>(tail));
    return std::move(out).take();
}

// Each case first loads "kept" into slot 0. The broken entry must then fail and log exactly one
// line, with "kept" still readable.
TEST_F(TextsTest, ABrokenEntryLogsAndLeavesTheLoadedTextsAlone) {
    struct Case {
        const char* name;
        bool multi;
        Bytes bytes;
        bool lengthKnown = true;
        std::int32_t slot = 0;
    };
    // Cases with lengthKnown false leave the reader only the stream's end to catch a count or
    // offsets that overrun the data. A pack number or slot of 32 is out of range, as is -1.
    const Case cases[] = {
        {"empty", false, {}},
        {"cut in the count", false, {1, 0}},
        {"negative count", false, entry({-1})},
        {"count beyond the entry", false, entry({3, 1, 2}, {'a', 'b'})},
        {"count beyond the data", false, entry({3, 1, 2}, {'a', 'b'}), false},
        {"count of every int", false, entry({0x7FFFFFFF}), false},
        {"a lying count without a length", false, entry({0x7FFFFFF0, 1}), false},
        {"falling end offsets", false, entry({2, 2, 1}, {'a', 'b'})},
        {"negative first end", false, entry({1, -1})},
        {"texts beyond the entry", false, entry({1, 5}, {'a', 'b'})},
        {"texts beyond the data", false, entry({1, 5}, {'a', 'b'}), false},
        {"huge texts without a length", false, entry({1, 0x7FFFFFFF}, {'a'}), false},
        {"no pack number", true, {}},
        {"pack number past the slots", true, entry({1, 1}, {'a'}, 32)},
        {"slot past the slots", true, entry({1, 1}, {'a'}, 0), true, 32},
        {"negative slot", true, entry({1, 1}, {'a'}, 0), true, -1},
        {"negative count in a pack", true, entry({-5}, {}, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::config().TEXT_MULTI_PACK = c.multi;
        ASSERT_TRUE(load({u"kept"},
                         c.multi ? datakit::TextTableOptions{.packNumber = 0} : datakit::TextTableOptions{}));
        log.clear();
        EXPECT_FALSE(load(c.bytes, c.slot, c.lengthKnown));
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(text(0), "kept");
        // Clears all texts so the next case starts from an empty table.
        game::unloadAllTexts();
    }
}

TEST_F(TextsTest, AStreamExceptionFailsTheReadAndIsCleared) {
    ASSERT_TRUE(load({u"kept"}));
    const Bytes table = datakit::writeTextTable(std::vector<std::u16string>{u"abc", u"de"});
    // The stream fails once at every position, from the first byte through the last.
    for (int failAt = 1; failAt <= static_cast<int>(table.size()); ++failAt) {
        auto* in = rt::make<testing_support::ScriptedInputStream>(table);
        in->m_failAt = failAt;
        // The read answers false, and the stream's exception must not stay pending afterwards.
        EXPECT_FALSE(game::readTextPack(in, 0, static_cast<std::int32_t>(table.size()))) << failAt;
        EXPECT_FALSE(rt::exceptionPending());
    }
    // No failed read replaced the loaded text.
    EXPECT_EQ(text(0), "kept");
}

// 20000 texts read with no length given, so the tables must grow as bytes arrive.
TEST_F(TextsTest, AnEntryOfUnknownLengthGrowsItsTablesAsTheDataArrives) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < 20000; ++i)
        texts.push_back(datakit::widen(std::to_string(i)));
    ASSERT_TRUE(load(datakit::writeTextTable(texts), 0, false));
    const game::TextStatics& statics = game::textStatics();
    EXPECT_EQ(statics.s_textCount, 20000);
    // There are count + 1 offsets, and the last equals the byte table's length.
    EXPECT_EQ(statics.s_textOffsets->length(), 20001);
    EXPECT_EQ(rt::IntArray::get(statics.s_textOffsets, 20000), statics.s_textBytes->length());
    // 16383 and 16384 sit on either side of 2^14, checking texts across that size.
    for (std::int32_t id : {0, 16383, 16384, 19999})
        EXPECT_EQ(text(id), std::to_string(id));
}

} // namespace

/*
 * Tests the runtime's String type: where texts are stored, ordering and hashing, searches, derived
 * strings, char and byte array conversion by charset, UTF-8 repair, 8-bit text, value texts, class
 * lookup by name, and one death case. The fixture builds a Runtime before any allocation and
 * captures log output. Errors such as bad indexes or null arrays are checked through the lines
 * they log and the empty or null results they give, not through C++ exceptions. The helpers s and
 * bytes build guest strings and byte arrays from host literals.
 */
#include "runtime/String.h"
#include "runtime/Class.h"
#include "runtime/charsets.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RuntimeFixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using rt::String;

struct StringTest : ::testing::Test {
    testing_support::LogCapture log;
    rt::Runtime runtime{rt::RuntimeOptions{1 << 16, 1 << 16}};

    String* s(std::u16string_view text) { return rt::make<String>(text); }
    rt::ByteArray* bytes(std::vector<std::uint8_t> values) {
        // Each byte is stored as the int8 with the same bits, so 0xE9 is held as -23; decoders
        // must read elements as unsigned to see 0xE9 again.
        rt::ByteArray* array = rt::newByteArray(static_cast<std::int32_t>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i)
            array->elements()[i] = static_cast<std::int8_t>(values[i]);
        return array;
    }
};

TEST_F(StringTest, ShortTextsStayInTheObject) {
    // Lengths 14 and 15 sit on either side of the storage threshold; 0 and 40 check its extremes.
    for (std::int32_t length : {0, 14, 15, 40}) {
        std::u16string text(static_cast<std::size_t>(length), u'q');
        String* string = s(text);
        EXPECT_EQ(string->length(), length);
        EXPECT_EQ(string->count(), length + 1);
        EXPECT_EQ(string->units()[length], 0);
        EXPECT_EQ(string->view(), text);
        // The units are inside the object when their pointer falls in [string, string + 1), the
        // String's own bytes.
        bool inObject = string->units() >= reinterpret_cast<const char16_t*>(string) &&
                        string->units() < reinterpret_cast<const char16_t*>(string + 1);
        EXPECT_EQ(inObject, length <= 14) << length;
        EXPECT_EQ(runtime.bufferHeap().contains(string->units()), length >= 15) << length;
    }
}

TEST_F(StringTest, OrderAndHashCountTheTerminator) {
    struct Case {
        std::u16string_view a, b;
        std::int32_t compare;
    };
    // compareTo counts the terminator as a unit of value 0, so "ab" vs "abc" gives 0 - 'c' = -99
    // and "" vs "a" gives 0 - 97 = -97.
    const Case cases[] = {{u"ab", u"abc", -99}, {u"b", u"a", 1}, {u"abc", u"abc", 0}, {u"", u"a", -97}};
    for (const Case& c : cases) {
        EXPECT_EQ(s(c.a)->compareTo(s(c.b)), c.compare);
        EXPECT_EQ(s(c.a)->equals(s(c.b)), c.compare == 0);
    }
    // The hash folds the terminator in as a last 0 unit: "a" gives 31*0+97 = 97, then 31*97+0 =
    // 3007.
    EXPECT_EQ(s(u"")->hashCode(), 0);
    EXPECT_EQ(s(u"a")->hashCode(), 3007);
    EXPECT_EQ(s(u"ab")->hashCode(), 31 * (31 * 97 + 98));
    EXPECT_FALSE(s(u"a")->equals(nullptr));
    EXPECT_FALSE(s(u"a")->equals(rt::make<rt::Object>()));
}

TEST_F(StringTest, CaseInsensitiveAndCStringComparisonsTakeWholeStrings) {
    struct Case {
        std::u16string_view a, b;
        bool equalsIgnoreCase;
    };
    const Case cases[] = {
        {u"abc", u"ABCDEF", false}, {u"ABCDEF", u"abc", false}, {u"", u"abc", false},
        {u"", u"", true},           {u"AbC", u"aBc", true},     {u"\u00C9", u"\u00E9", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s(c.a)->equalsIgnoreCase(s(c.b)), c.equalsIgnoreCase);
    EXPECT_FALSE(s(u"a")->equalsIgnoreCase(nullptr));

    struct CCase {
        std::u16string_view a;
        const char* b;
        bool equals, equalsIgnoreCase;
    };
    // Each byte of the C string is compared as a unit value, so "\xE9" equals U+00E9. A prefix on
    // either side is not a match.
    const CCase cCases[] = {
        {u"UTF-8", "UTF-8", true, true}, {u"utf-8", "UTF-8", false, true}, {u"UTF", "UTF-8", false, false},
        {u"UTF-8", "UTF", false, false}, {u"", "SJIS", false, false},      {u"", "", true, true},
        {u"\u00E9", "\xE9", true, true},
    };
    for (const CCase& c : cCases) {
        EXPECT_EQ(s(c.a)->equalsCString(c.b), c.equals) << c.b;
        EXPECT_EQ(s(c.a)->equalsIgnoreCaseCString(c.b), c.equalsIgnoreCase) << c.b;
    }
}

TEST_F(StringTest, Searches) {
    String* text = s(u"hello world");
    EXPECT_EQ(text->indexOf(u'o'), 4);
    EXPECT_EQ(text->indexOf(u'o', 5), 7);
    // A negative start index searches from 0.
    EXPECT_EQ(text->indexOf(u'o', -9), 4);
    EXPECT_EQ(text->indexOf(u'z'), -1);
    EXPECT_EQ(text->indexOf(0), -1);
    EXPECT_EQ(text->indexOf(s(u"wor")), 6);
    EXPECT_EQ(text->indexOf(s(u"o"), 5), 7);
    EXPECT_EQ(text->indexOf(s(u"world!")), -1);
    EXPECT_EQ(text->indexOf(s(u"ld"), 9), 9);
    // An empty needle matches at any start from 0 up to the length (11), and nowhere past it.
    EXPECT_EQ(text->indexOf(s(u""), 3), 3);
    EXPECT_EQ(text->indexOf(s(u""), 11), 11);
    EXPECT_EQ(text->indexOf(s(u""), 12), -1);
    EXPECT_EQ(text->lastIndexOf(u'o'), 7);
    EXPECT_EQ(text->lastIndexOf(u'o', 6), 4);
    EXPECT_EQ(text->lastIndexOf(0), 11); // the terminator
    EXPECT_EQ(text->lastIndexOf(u'h', -1), -1);

    EXPECT_TRUE(text->startsWith(s(u"hell")));
    EXPECT_TRUE(text->startsWith(s(u"")));
    EXPECT_FALSE(text->startsWith(s(u"hello world!")));
    EXPECT_FALSE(text->startsWith(nullptr));
    EXPECT_TRUE(text->startsWith(s(u"world"), 6));
    // startsWith with an offset follows the same bounds: the empty prefix matches at 11 but not at
    // 12, and a negative offset never matches.
    EXPECT_TRUE(text->startsWith(s(u""), 11));
    EXPECT_FALSE(text->startsWith(s(u""), 12));
    EXPECT_FALSE(text->startsWith(s(u"h"), -1));
    EXPECT_TRUE(text->endsWith(s(u"world")));
    EXPECT_FALSE(text->endsWith(s(u"xhello world")));
    EXPECT_FALSE(text->endsWith(nullptr));

    EXPECT_TRUE(text->regionMatches(false, 6, s(u"a world"), 2, 5));
    EXPECT_FALSE(text->regionMatches(false, 6, s(u"WORLD"), 0, 5));
    EXPECT_TRUE(text->regionMatches(true, 6, s(u"WORLD"), 0, 5));
    EXPECT_FALSE(text->regionMatches(true, 7, s(u"WORLD"), 0, 5));
    EXPECT_FALSE(text->regionMatches(true, -1, s(u"WORLD"), 0, 1));
    // None of the failed searches or matches above is reported.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(StringTest, DerivedStrings) {
    EXPECT_EQ(s(u"  x  ")->trim()->view(), u"x");
    EXPECT_EQ(s(u"   ")->trim()->view(), u"");
    EXPECT_EQ(s(u"hello")->substring(1, 3)->view(), u"el");
    EXPECT_EQ(s(u"hello")->substring(5)->view(), u"");
    EXPECT_EQ(s(u"MiXeD 1")->toLowerCase()->view(), u"mixed 1");
    EXPECT_EQ(s(u"MiXeD \u00e9")->toUpperCase()->view(), u"MIXED \u00e9");
    String* plain = s(u"abcabc");
    EXPECT_EQ(plain->replace(u'z', u'y'), plain);
    EXPECT_EQ(plain->replace(u'b', u'B')->view(), u"aBcaBc");
    EXPECT_EQ(plain->concat(s(u"")), plain);
    EXPECT_EQ(plain->concat(s(u"defghijklmnop"))->view(), u"abcabcdefghijklmnop");
    EXPECT_EQ(rt::make<String>(plain)->view(), u"abcabc");
    EXPECT_TRUE(log.lines().empty());

    // Each pair is a range that is bad in its own way: a negative begin, begin after end, and end
    // past the length 6. Each gives an empty string and logs the error.
    for (auto [begin, end] : {std::pair{-1, 2}, std::pair{2, 1}, std::pair{0, 7}}) {
        log.clear();
        EXPECT_EQ(plain->substring(begin, end)->view(), u"");
        EXPECT_TRUE(log.contains("StringIndexOutOfBounds")) << begin << ", " << end;
    }
    log.clear();
    // Reading past the last unit logs the index and length and yields 0.
    EXPECT_EQ(plain->charAt(6), 0);
    EXPECT_EQ(log.lines().front(), "StringIndexOutOfBounds index=6 length=6");
}

TEST_F(StringTest, CharArraysInAndOut) {
    String* text = s(u"a\u263Ab");
    rt::CharArray* chars = text->toCharArray();
    ASSERT_EQ(chars->length(), 3);
    EXPECT_EQ(chars->elements()[1], u'\u263A');
    // The two trailing numbers are offset and count: units 1 and 2.
    EXPECT_EQ(rt::make<String>(chars, 1, 2)->view(), u"\u263Ab");
    // valueOf keeps whole units and stops at the first 0 unit.
    chars->elements()[2] = 0;
    EXPECT_EQ(String::valueOf(chars, 0, 3)->view(), u"a\u263A");

    rt::CharArray* into = rt::newCharArray(4);
    // Copies source units [1, 3) into the array starting at index 2, so only positions 2 and 3
    // change.
    text->getChars(1, 3, into, 2);
    EXPECT_EQ(std::u16string_view(into->elements(), 4), std::u16string_view(u"\0\0\u263Ab", 4));
    EXPECT_TRUE(log.lines().empty());

    // Null arrays and bad ranges are reported and give nothing.
    EXPECT_EQ(rt::make<String>(static_cast<rt::CharArray*>(nullptr), 0, 2)->view(), u"");
    EXPECT_EQ(rt::make<String>(chars, 2, 2)->view(), u"");
    text->getChars(0, 3, into, 2);
    text->getChars(0, 1, nullptr, 0);
    EXPECT_EQ(std::u16string_view(into->elements(), 4), std::u16string_view(u"\0\0\u263Ab", 4));
    // Each report is followed by a "stacktrace:" line. For the range errors the logged index is
    // the end of the range: offset 2 plus count 2 is 4 against length 3, and destination 2 plus 3
    // units is 5 against length 4. The array is left as it was.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"NullPointer",
                                                     "stacktrace:", "ArrayIndexOutOfBounds index=4 length=3",
                                                     "stacktrace:", "ArrayIndexOutOfBounds index=5 length=4",
                                                     "stacktrace:", "NullPointer", "stacktrace:"}));
}

TEST_F(StringTest, DecodingByCharset) {
    struct Case {
        const char16_t* charset; // null: no name
        std::vector<std::uint8_t> bytes;
        std::u16string expected;
    };
    // With no name each byte becomes one unit. "UTF8" is accepted without the hyphen, and C0 80
    // decodes to a 0 unit. Under SJIS the pair 82 A0 becomes the single unit 0x82A0, and the lone
    // trailing E0 becomes a replacement unit.
    const Case cases[] = {
        {nullptr, {0x41, 0xE9, 0xFF}, u"A\u00E9\u00FF"},
        {u"ISO-8859-1", {0xC3, 0xA9}, u"\u00C3\u00A9"},
        {u"utf-8", {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}, u"A\u00E9\u20AC"},
        {u"UTF8", {0xC0, 0x80, 0x7F}, std::u16string(u"\0\x7F", 2)},
        {u"SJIS",
         {0x82, 0xA0, 0x41, 0xE0},
         u"\x82A0"
         u"A\xFFFD"},
        {u"KOI8-R", {0xC3, 0xA9}, u"\u00C3\u00A9"}, // unknown: ISO-8859-1
        {u"sjis", {0x82, 0xA0}, u"\u0082\u00A0"},   // the SJIS name is exact
    };
    for (const Case& c : cases) {
        String* name = c.charset ? s(c.charset) : nullptr;
        SCOPED_TRACE(name ? name->toUtf8() : "(null)");
        String* decoded = rt::make<String>(bytes(c.bytes), name);
        EXPECT_EQ(decoded->view(), c.expected);
    }
    // Offset 1 and length 2 decode only "bc".
    EXPECT_EQ(rt::make<String>(bytes({0x61, 0x62, 0x63, 0x64}), 1, 2, s(u"UTF-8"))->view(), u"bc");
    EXPECT_EQ(rt::make<String>(bytes({0xE9, 0x41}))->view(), u"\u00E9A");
    EXPECT_TRUE(log.lines().empty());
    // Offset 1 plus length 1 ends at 2, past the 1-byte array, so the result is empty and the
    // error is logged.
    EXPECT_EQ(rt::make<String>(bytes({0x61}), 1, 1)->view(), u"");
    EXPECT_TRUE(log.contains("ArrayIndexOutOfBounds index=2 length=1"));
}

// Each bad sequence at every position of an ASCII text, decoded from a buffer
// of exactly its size (the sanitizer build catches any read past it).
TEST(Utf8Decoding, BadBytesBecomeOneReplacementEachAndNothingReadsPastTheInput) {
    struct Case {
        std::vector<std::uint8_t> bad;
        std::u16string replacement; // what the sequence decodes to before ASCII
        std::u16string atEnd;       // what it decodes to at the end of the input
    };
    const std::u16string r(1, rt::kReplacementUnit);
    // A sequence that is cut short or can never be valid gives one replacement per byte. A byte
    // that cannot continue the sequence, such as 0x41, is decoded again on its own.
    const Case cases[] = {
        {{0x80}, r, r},
        {{0xBF}, r, r},
        {{0xF0}, r, r},
        {{0xF8, 0x88, 0x80}, r + r + r, r + r + r},
        {{0xFF}, r, r},
        {{0xC3}, r, r},
        {{0xE2, 0x82}, r + r, r + r},
        {{0xC3, 0xC3}, r + r, r + r},
        {{0xE2, 0x41}, r + u"A", r + u"A"},
    };
    const std::string ascii = "abcdef";
    for (const Case& c : cases) {
        // at runs up to ascii.size() inclusive, so the bad bytes are also tried as the very last
        // input.
        for (std::size_t at = 0; at <= ascii.size(); ++at) {
            std::vector<std::uint8_t> input(ascii.begin(), ascii.begin() + static_cast<std::ptrdiff_t>(at));
            input.insert(input.end(), c.bad.begin(), c.bad.end());
            input.insert(input.end(), ascii.begin() + static_cast<std::ptrdiff_t>(at), ascii.end());
            // A vector may have spare capacity past its size. A heap block of exactly the input
            // size makes any over-read land outside the allocation.
            auto exact = std::make_unique<std::uint8_t[]>(input.size());
            std::copy(input.begin(), input.end(), exact.get());

            std::u16string decoded;
            rt::decodeBytes(std::span(exact.get(), input.size()), rt::Charset::Utf8, decoded);
            std::u16string expected(ascii.begin(), ascii.begin() + static_cast<std::ptrdiff_t>(at));
            expected += at == ascii.size() ? c.atEnd : c.replacement;
            expected.append(ascii.begin() + static_cast<std::ptrdiff_t>(at), ascii.end());
            EXPECT_EQ(decoded, expected) << "bad byte 0x" << std::hex << int{c.bad[0]} << " at " << at;
        }
    }
}

TEST_F(StringTest, Encoding) {
    // The text starts with a 0 unit to show how an embedded 0 is encoded.
    String* text = s(std::u16string(u"\0A\u00E9\u20AC", 4));
    rt::ByteArray* utf8 = text->getBytes(s(u"utf-8"));
    ASSERT_NE(utf8, nullptr);
    std::vector<std::uint8_t> encoded(utf8->elements(), utf8->elements() + utf8->length());
    // The 0 unit becomes C0 80, not a single 0 byte. é takes two bytes and € takes three.
    EXPECT_EQ(encoded, (std::vector<std::uint8_t>{0xC0, 0x80, 0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}));
    // Only UTF-8 encoding is given a result here. ISO-8859-1 and a null name both return nullptr.
    EXPECT_EQ(text->getBytes(s(u"ISO-8859-1")), nullptr);
    EXPECT_EQ(text->getBytes(nullptr), nullptr);

    // Without a charset each unit keeps its low byte: U+20AC gives 0xAC and the 0 unit stays 0x00.
    rt::ByteArray* low = text->getBytes();
    std::vector<std::uint8_t> lowBytes(low->elements(), low->elements() + low->length());
    EXPECT_EQ(lowBytes, (std::vector<std::uint8_t>{0x00, 0x41, 0xE9, 0xAC}));
}

// The 8-bit text the number parsers read: each unit's low byte, up to the first 0 unit.
TEST_F(StringTest, CStringTextKeepsTheLowByteOfEachUnitUpToTheFirstZero) {
    struct Case {
        std::u16string_view units;
        std::string text;
    };
    // U+0141 keeps only its low byte 0x41 ('A'). The first 0 unit ends the text even when units
    // follow it.
    const Case cases[] = {
        {u"", ""},
        {u"-42", "-42"},
        {u"\u0141\u00E9x", "A\xE9x"},
        {std::u16string_view(u"12\0"
                             u"34",
                             5),
         "12"},
        {std::u16string_view(u"\0"
                             u"9",
                             2),
         ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s(c.units)->toCString(), c.text) << rt::toUtf8(c.units);
}

TEST_F(StringTest, TextsOfValues) {
    EXPECT_EQ(String::valueOf(INT32_MIN)->toUtf8(), "-2147483648");
    EXPECT_EQ(String::valueOf(std::int64_t{INT64_MIN})->toUtf8(), "-9223372036854775808");
    // Floating values are printed with six decimals.
    EXPECT_EQ(String::valueOf(1.5f)->toUtf8(), "1.500000");
    EXPECT_EQ(String::valueOf(-0.25)->toUtf8(), "-0.250000");
    EXPECT_EQ(String::valueOf(u'\u263A')->view(), u"\u263A");
    EXPECT_EQ(String::valueOf(true)->toUtf8(), "true");
    EXPECT_EQ(String::valueOf(static_cast<rt::Object*>(nullptr))->toUtf8(), "null");
    // 1e300 prints 301 integer digits plus ".000000", 308 characters in all.
    EXPECT_EQ(String::valueOf(1e300)->length(), 308);

    rt::Object* object = rt::make<rt::Object>();
    char expected[64];
    // A plain object's text is its class and id followed by its address in hex.
    std::snprintf(expected, sizeof expected, "Object_id=0 @0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(object)));
    EXPECT_EQ(String::valueOf(object)->toUtf8(), expected);
    String* text = s(u"self");
    // valueOf of a String returns that same string.
    EXPECT_EQ(String::valueOf(text), text);
}

TEST_F(StringTest, ClassNamesAsStrings) {
    const rt::Class* entry = rt::Class::forName(s(u"java.util.Hashtable"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->id(), 60u);
    // getName gives the dotted name back with underscores in place of the dots.
    EXPECT_EQ(rt::Class::getName(entry)->toUtf8(), "java_util_Hashtable");
    EXPECT_EQ(rt::Class::forName(s(u"java.lang.String"))->id(), 2u);
    // A name with an extra trailing unit is not found, and a null name gives nullptr.
    EXPECT_EQ(rt::Class::forName(s(u"java.util.Hashtable\u0100")), nullptr);
    EXPECT_EQ(rt::Class::forName(static_cast<String*>(nullptr)), nullptr);
}

TEST(StringDeathTest, UnitsThatCanMoveMustBeReadAfterTheAllocation) {
    rt::Runtime runtime{rt::RuntimeOptions{1 << 16, 1 << 16}};
    String* moving = rt::make<String>(std::u16string(30, u'm'));
    // The 30 units live outside the object and may move when make allocates. Passing a view of
    // them into that same allocation is caught and aborts with this message.
    EXPECT_DEATH(rt::make<String>(moving->view()), "read after the string's allocation");
}

} // namespace

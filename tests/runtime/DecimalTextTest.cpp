/*
 * Tests `rt::decimalLength` and `rt::writeDecimal` together: the first gives how many `char16_t`
 * units a 64-bit value's text takes, and the second fills exactly that many. The helper
 * `decimalText` surrounds the written units with marker units to catch a write past either end,
 * then narrows the units to a `std::string` for comparison. One test checks fixed edge values plus
 * each power of ten and its predecessor of both signs. The other compares random values of every
 * bit width against `std::to_chars`.
 */
#include "runtime/decimaltext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

// The most negative value has the longest text, "-9223372036854775808" at 20 units, so its length
// must equal the maximum.
static_assert(rt::decimalLength(std::numeric_limits<std::int64_t>::min()) == rt::kMaxDecimalUnits);

// The text written for `value`, checked to take exactly `decimalLength`
// units: the units around it keep their marks.
std::string decimalText(std::int64_t value) {
    // One spare unit on each side of the widest text; the value is written from `units + 1`, so
    // `units[0]` and `units[length + 1]` must keep their '#'.
    char16_t units[rt::kMaxDecimalUnits + 2];
    std::fill(std::begin(units), std::end(units), u'#');
    std::int32_t length = rt::decimalLength(value);
    EXPECT_LE(length, rt::kMaxDecimalUnits) << value;
    rt::writeDecimal(units + 1, length, value);
    EXPECT_EQ(units[0], u'#') << value;
    EXPECT_EQ(units[length + 1], u'#') << value;
    std::string text;
    for (std::int32_t i = 1; i <= length; ++i)
        text.push_back(static_cast<char>(units[i]));
    return text;
}

TEST(DecimalText, TextsOfValuesAtEveryEdge) {
    struct Case {
        std::int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {10, "10"},
        {-10, "-10"},
        {2147483647, "2147483647"},
        {-2147483647 - 1, "-2147483648"},
        // Either side of the 32-bit magnitude, where the digits change division.
        {4294967295, "4294967295"},
        {4294967296, "4294967296"},
        {-4294967296, "-4294967296"},
        {42949672960, "42949672960"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {std::numeric_limits<std::int64_t>::min() + 1, "-9223372036854775807"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decimalText(c.value), c.text);

    // Every count of digits: 10^k and 10^k - 1, of both signs.
    std::int64_t power = 1;
    // Pairs 10^k with 10^k - 1 so that each digit count meets both its smallest and its largest
    // value; at 18 zeros, 10^18 has 19 digits.
    for (int zeros = 0; zeros <= 18; ++zeros, power *= 10) {
        std::string one = "1" + std::string(static_cast<std::size_t>(zeros), '0');
        EXPECT_EQ(decimalText(power), one);
        EXPECT_EQ(decimalText(-power), "-" + one);
        if (zeros > 0) {
            std::string nines(static_cast<std::size_t>(zeros), '9');
            EXPECT_EQ(decimalText(power - 1), nines);
            EXPECT_EQ(decimalText(1 - power), "-" + nines);
        }
    }
}

TEST(DecimalText, MatchesTheStandardLibraryOverValuesOfEveryWidth) {
    std::mt19937_64 random(64);
    for (int bits = 1; bits <= 64; ++bits) {
        for (int i = 0; i < 200; ++i) {
            // Shifting by 64 - bits keeps the top `bits` random bits, so the magnitude lies below
            // 2^bits; at bits = 64 the shift is 0 and the whole word is kept.
            std::uint64_t magnitude = random() >> (64 - bits);
            // Odd rounds negate through unsigned wraparound, and the cast then reads the result
            // modulo 2^64, so a magnitude with its top bit set can land on either sign.
            auto value = static_cast<std::int64_t>(i % 2 ? 0 - magnitude : magnitude);
            // Far more room than the 20 characters any int64 needs.
            char expected[32];
            char* end = std::to_chars(expected, expected + sizeof expected, value).ptr;
            ASSERT_EQ(decimalText(value), std::string(expected, end)) << value;
        }
    }
}

} // namespace

#pragma once

// The decimal text of an integer, written as UTF-16 units straight where it
// goes: the same text as C's "%d" for an int and as the signed decimal form of
// a whole 64-bit value (a '-' for a negative value, no leading zeros, "0" for
// 0). Nothing here allocates or goes through the C library's formatting, so a
// number appended to a text every frame costs its digits only.

#include <cstdint>

namespace rt {

// Units of the longest text, "-9223372036854775808".
inline constexpr std::int32_t kMaxDecimalUnits = 20;

// The number of units of the decimal text of `value`, its sign included.
constexpr std::int32_t decimalLength(std::int64_t value) {
    // The magnitude through unsigned arithmetic, so that the most negative
    // value has one; it is below 10^19, which has 20 digits.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::int32_t length = value < 0 ? 2 : 1;
    for (std::uint64_t power = 10; length < kMaxDecimalUnits && magnitude >= power; power *= 10)
        ++length;
    return length;
}

// Writes the decimal text of `value` to `to`: exactly `decimalLength(value)`
// units, which the caller passes as `length`, and no terminator.
constexpr void writeDecimal(char16_t* to, std::int32_t length, std::int64_t value) {
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char16_t* at = to + length;
    // Most texts are short and fit 32 bits, whose division by 10 is cheaper.
    while (magnitude > UINT32_MAX) {
        *--at = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    }
    auto small = static_cast<std::uint32_t>(magnitude);
    do {
        *--at = static_cast<char16_t>(u'0' + small % 10);
        small /= 10;
    } while (small != 0);
    if (value < 0)
        *--at = u'-';
}

} // namespace rt

/*
 * Provides 16.16 fixed-point trigonometry and an integer square root. Sine looks up a table of
 * whole degrees, built once on first use, and interpolates linearly for the fraction. Arctangent
 * and arc cosine evaluate polynomials with `product16` and use symmetry to reduce their argument.
 * A shared bit-by-bit square root serves both `intSqrt` and `fx16Acos`.
 */
#include "classlib/lang/fixedmath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace lib {

namespace {

// 1.0 in the 16.16 format used by every function here.
constexpr std::int32_t kOne = 65536;
constexpr std::int32_t kHalfPi = 102943;
// Angles for `fx16Sin` are in 16.16 degrees, so one turn is 360 * 65536.
constexpr std::int32_t kFullCircle = 360 * kOne; // 0x1680000

// floor(sqrt(n)) for n below 2^34, bit by bit: a result bit b is set when the
// remainder holds (b + 2 * result) << index(b), the growth of the square.
std::uint64_t squareRootBits(std::uint64_t n, int topBit) {
    // Example with n = 10 and topBit 1: the step for bit 2 subtracts 4 (n becomes 6), the step for
    // bit 1 subtracts 5 (n becomes 1), and the result is 3.
    std::uint64_t result = 0;
    for (int index = topBit; index >= 0; --index) {
        std::uint64_t bit = std::uint64_t{1} << index;
        std::uint64_t growth = (bit + 2 * result) << index;
        if (n >= growth) {
            n -= growth;
            result |= bit;
        }
    }
    return result;
}

const std::array<std::int32_t, 360>& sineTable() {
    // The table is filled by the lambda on the first call only, as a function-local static.
    static const std::array<std::int32_t, 360> s_table = [] {
        std::array<std::int32_t, 360> entries{};
        // The first quadrant by rounding; the others by symmetry, so that
        // entry d equals entry 180 - d exactly.
        for (int d = 0; d <= 90; ++d) {
            auto value =
                static_cast<std::int32_t>(std::lround(std::sin(d * std::numbers::pi / 180.0) * kOne));
            entries[static_cast<std::size_t>(d)] = value;
            entries[static_cast<std::size_t>(180 - d)] = value;
            entries[static_cast<std::size_t>((180 + d) % 360)] = -value;
            // For d = 0 the `% 360` folds 360 to 0. Entry 0 and entry 180 then hold the negated 0,
            // which is still 0.
            entries[static_cast<std::size_t>((360 - d) % 360)] = -value;
        }
        return entries;
    }();
    return s_table;
}

std::int64_t product16(std::int64_t a, std::int64_t b) {
    // The multiplication is done in 64 bits, and the shift removes one factor of 65536.
    return (a * b) >> 16;
}

} // namespace

std::int32_t intSqrt(std::int32_t n) {
    if (n < 0)
        return 0;
    // An `int32_t` root stays below 2^16, so bits 15 down to 0 are enough. A negative input gives
    // 0.
    return static_cast<std::int32_t>(squareRootBits(static_cast<std::uint64_t>(n), 15));
}

std::int32_t fx16SinTable(std::int32_t degree) {
    // The double modulo folds negative degrees into 0..359. Example: -90 gives 270.
    return sineTable()[static_cast<std::size_t>(((degree % 360) + 360) % 360)];
}

std::int32_t fx16Sin(std::int32_t degrees) {
    // As in `fx16SinTable`, negative angles are folded into one turn.
    std::int32_t reduced = ((degrees % kFullCircle) + kFullCircle) % kFullCircle;
    std::int32_t whole = reduced >> 16;
    std::int32_t fraction = reduced & 0xFFFF;
    std::int64_t from = fx16SinTable(whole);
    // For whole 359, `fx16SinTable` wraps whole + 1 back to entry 0.
    std::int64_t to = fx16SinTable(whole + 1);
    // Linear interpolation. Example: 30.5 degrees has whole 30 and fraction 32768, giving entry 30
    // plus half of (entry 31 - entry 30).
    return static_cast<std::int32_t>(from + product16(to - from, fraction));
}

std::int32_t fx16Atan(std::int32_t x) {
    if (x < 0)
        return -fx16Atan(x == INT32_MIN ? INT32_MAX : -x);
    if (x > kOne) {
        // 2^48 / x, shifted right by 16, is 1/x in 16.16. Example: x = 131072 (2.0) gives 32768
        // (0.5).
        auto inverse = static_cast<std::int32_t>(((std::int64_t{1} << 48) / x) >> 16);
        return kHalfPi - fx16Atan(inverse);
    }
    // A polynomial in x squared, evaluated Horner-style and then multiplied by x, covers 0 <= x <=
    // 1.
    std::int64_t t = product16(x, x);
    std::int64_t a = product16(1365, t) - 5579;
    std::int64_t b = product16(a, t) + 11805;
    std::int64_t c = product16(b, t) - 21646;
    std::int64_t d = product16(c, t) + 65527;
    return static_cast<std::int32_t>(product16(d, x));
}

std::int32_t fx16Acos(std::int32_t x) {
    // Inputs outside [-1, 1] are clamped to the nearest end.
    x = std::clamp(x, -kOne, kOne);
    if (x < 0)
        return 2 * kHalfPi - fx16Acos(-x);
    std::int64_t a = product16(-1228, x) + 4866;
    std::int64_t b = product16(a, x) - 13901;
    std::int64_t c = product16(b, x) + 102939;
    // Shifting 1 - x left by 16 before the root makes the root come out in 16.16. The largest
    // value is 2^32, whose root 2^16 needs bit 16.
    auto root = static_cast<std::int64_t>(squareRootBits(static_cast<std::uint64_t>(kOne - x) << 16, 16));
    return static_cast<std::int32_t>(product16(c, root));
}

std::int32_t fx16Asin(std::int32_t x) {
    // asin(x) = pi/2 - acos(x).
    return kHalfPi - fx16Acos(x);
}

} // namespace lib

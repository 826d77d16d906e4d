#include "platform/lcdui/pixels.h"

#include "host/MoveBytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The loops work on eight pixels at a time through the compiler's generic
// vector types, which GCC and Clang lower to whatever the target has (SSE2 on
// x86-64, NEON on ARM) at any optimisation level. Per-pixel choices (the
// colour key, alpha 0 or 255) are lane masks, never branches, and every lane
// computes exactly what the scalar helpers in pixels.h compute for its pixel:
// the results are the same bits as a pixel-at-a-time loop. Leftover pixels at
// the end of a row or block go through those scalar helpers.

namespace platform::pixels {

namespace {

using Lanes16 = std::uint16_t __attribute__((vector_size(16)));
using SignedLanes16 = std::int16_t __attribute__((vector_size(16)));
using Lanes32 = std::uint32_t __attribute__((vector_size(16)));
constexpr int kLanes = 8;

// Eight pixels at any 2-byte aligned address, read or written as the
// uint16_t they are. A copy is the one unaligned access every compiler
// honours (an under-aligned vector type is not, on all of them); it becomes
// a single unaligned vector move.
Lanes16 load(const std::uint16_t* from) {
    Lanes16 lanes;
    std::memcpy(&lanes, from, sizeof lanes);
    return lanes;
}

void store(std::uint16_t* to, Lanes16 lanes) {
    std::memcpy(to, &lanes, sizeof lanes);
}

Lanes16 splat(std::uint16_t value) {
    return Lanes16{value, value, value, value, value, value, value, value};
}

// The lanes in reverse order: the two halves of each 32-bit lane swapped,
// then the 32-bit lanes reversed. GCC turns a direct eight-lane reversal
// without SSSE3 into a load per lane; this takes three shifts and a shuffle.
Lanes16 reversed(Lanes16 lanes) {
    auto words = reinterpret_cast<Lanes32>(lanes);
    words = words << 16 | words >> 16;
    return reinterpret_cast<Lanes16>(__builtin_shufflevector(words, words, 3, 2, 1, 0));
}

// All ones in the lanes where `mask` is set (a comparison's result), else `otherwise`.
Lanes16 select(SignedLanes16 mask, Lanes16 chosen, Lanes16 otherwise) {
    auto bits = reinterpret_cast<Lanes16>(mask);
    return (chosen & bits) | (otherwise & ~bits);
}

// blend565 in every lane, with the same `alpha` (0 to 256) for all.
[[gnu::always_inline]] inline Lanes16 blend565Lanes(Lanes16 under, Lanes16 colour, Lanes16 alpha) {
    // Each product stays below 63 * 256 + 63 * 255, which fits 16 bits.
    Lanes16 keep = splat(256) - alpha;
    Lanes16 red = (((under >> 11) & 0x1F) * keep + ((colour >> 11) & 0x1F) * alpha) >> 8;
    Lanes16 green = (((under >> 5) & 0x3F) * keep + ((colour >> 5) & 0x3F) * alpha) >> 8;
    Lanes16 blue = ((under & 0x1F) * keep + (colour & 0x1F) * alpha) >> 8;
    return red << 11 | green << 5 | blue;
}

// blend4444Over565 in every lane. The products (a channel difference of at
// most 63 times an alpha of at most 255) fit signed 16 bits, and adding 255
// to a negative one before the arithmetic shift makes the shift truncate
// toward zero as the scalar division does.
[[gnu::always_inline]] inline Lanes16 blend4444Over565Lanes(Lanes16 under, Lanes16 source) {
    auto alpha = reinterpret_cast<SignedLanes16>((source >> 12) * 17);
    auto move = [alpha](Lanes16 fromBits, Lanes16 toBits) {
        auto from = reinterpret_cast<SignedLanes16>(fromBits);
        SignedLanes16 product = (reinterpret_cast<SignedLanes16>(toBits) - from) * alpha;
        return reinterpret_cast<Lanes16>(from + ((product + ((product >> 15) & 255)) >> 8));
    };
    Lanes16 red = move((under >> 11) & 0x1F, ((source >> 8) & 0xF) << 1);
    Lanes16 green = move((under >> 5) & 0x3F, ((source >> 4) & 0xF) << 2);
    Lanes16 blue = move(under & 0x1F, (source & 0xF) << 1);
    return red << 11 | green << 5 | blue;
}

// Whether the processor has the lanes of `lanes`, each asked once.
bool hasLanes(LaneWidth lanes) {
#if defined(__x86_64__)
    static const bool s_hasAvx2 = __builtin_cpu_supports("avx2");
    static const bool s_hasAvx512 = s_hasAvx2 && __builtin_cpu_supports("avx512bw");
    switch (lanes) {
    case LaneWidth::Eight:
        return true;
    case LaneWidth::Sixteen:
        return s_hasAvx2;
    case LaneWidth::ThirtyTwo:
        return s_hasAvx512;
    }
    return false;
#else
    return lanes == LaneWidth::Eight;
#endif
}

LaneWidth widestLanes() {
    static const LaneWidth s_widest = hasLanes(LaneWidth::ThirtyTwo) ? LaneWidth::ThirtyTwo
                                      : hasLanes(LaneWidth::Sixteen) ? LaneWidth::Sixteen
                                                                     : LaneWidth::Eight;
    return s_widest;
}

#if defined(__x86_64__)
// Where the processor has AVX-512BW the plain and keyed copies and the solid
// fill work on 32 pixels in a 64-byte register, the end of a row under a
// lane mask, so that no pixel goes through a scalar loop.
constexpr int kWidestLanes = 32;

// The mask of the first `count` (0 to 32) lanes.
[[gnu::target("avx512bw"), gnu::always_inline]] inline __mmask32 firstLanes(int count) {
    return count >= kWidestLanes ? ~__mmask32{0} : (__mmask32{1} << count) - 1;
}

[[gnu::target("avx512bw")]] void fillSolidWidest(std::uint16_t* first, std::ptrdiff_t pitch, int width,
                                                 int height, std::uint16_t value) {
    const __m512i lanes = _mm512_set1_epi16(static_cast<short>(value));
    const int whole = width / kWidestLanes * kWidestLanes;
    const __mmask32 end = firstLanes(width - whole);
    for (int row = 0; row < height; ++row, first += pitch) {
        for (int column = 0; column < whole; column += kWidestLanes)
            _mm512_storeu_si512(first + column, lanes);
        // A row's last part: the last 32 pixels again, without a mask, where
        // the row has them (a masked store costs more than a plain one).
        if (end != 0 && width >= kWidestLanes)
            _mm512_storeu_si512(first + width - kWidestLanes, lanes);
        else if (end != 0)
            _mm512_mask_storeu_epi16(first + whole, end, lanes);
    }
}
#endif

} // namespace

// The first row is filled lane by lane and every other row copied from it:
// the C library's copy is at least as fast as eight lanes, and a checked
// build checks each row's copy as one range instead of every store. A colour
// of two equal bytes (black, white) is set bytewise instead, rows that follow
// each other without a gap in one go. With AVX-512BW every row is stored 32
// lanes at a time, its end under a lane mask: the short rows of triangles
// and bands take no call of the C library and no scalar tail.
bool fillSolidUsing(LaneWidth lanes, std::uint16_t* first, std::ptrdiff_t pitch, int width, int height,
                    std::uint16_t value) {
    if (!hasLanes(lanes))
        return false;
    if (width <= 0 || height <= 0)
        return true;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof *first;
    const bool bytewise = (value >> 8) == (value & 0xFF);
    if (bytewise && pitch == width) {
        std::memset(first, value & 0xFF, rowBytes * static_cast<std::size_t>(height));
        return true;
    }
#if defined(__x86_64__)
    if (lanes == LaneWidth::ThirtyTwo) {
        fillSolidWidest(first, pitch, width, height, value);
        return true;
    }
#endif
    if (bytewise) {
        for (int row = 0; row < height; ++row)
            std::memset(first + row * pitch, value & 0xFF, rowBytes);
        return true;
    }
    const Lanes16 splatted = splat(value);
    int column = 0;
    for (; column + kLanes <= width; column += kLanes)
        store(first + column, splatted);
    for (; column < width; ++column)
        first[column] = value;
    for (int row = 1; row < height; ++row)
        std::memcpy(first + row * pitch, first, rowBytes);
    return true;
}

void fillSolid(std::uint16_t* first, std::ptrdiff_t pitch, int width, int height, std::uint16_t value) {
#if defined(__x86_64__)
    // The common case straight to its lanes, as fillSolidUsing takes it:
    // triangles and ellipses fill one row a call, where the call is much of
    // the work.
    if (widestLanes() == LaneWidth::ThirtyTwo) {
        if (width <= 0 || height <= 0)
            return;
        if ((value >> 8) == (value & 0xFF) && pitch == width)
            std::memset(first, value & 0xFF,
                        static_cast<std::size_t>(width) * sizeof *first * static_cast<std::size_t>(height));
        else
            fillSolidWidest(first, pitch, width, height, value);
        return;
    }
#endif
    fillSolidUsing(widestLanes(), first, pitch, width, height, value);
}

#if defined(__x86_64__)
namespace {

[[gnu::target("avx512bw")]] void fillSolidRunsWidest(const SolidRun* runs, int count, std::uint16_t value) {
    const __m512i lanes = _mm512_set1_epi16(static_cast<short>(value));
    for (const SolidRun* run = runs; run != runs + count; ++run) {
        std::uint16_t* first = run->first;
        int left = run->length;
        for (; left > kWidestLanes; left -= kWidestLanes, first += kWidestLanes)
            _mm512_storeu_si512(first, lanes);
        // As fillSolidWidest ends its rows.
        if (run->length >= kWidestLanes)
            _mm512_storeu_si512(run->first + run->length - kWidestLanes, lanes);
        else
            _mm512_mask_storeu_epi16(first, firstLanes(left), lanes);
    }
}

} // namespace
#endif

bool fillSolidRunsUsing(LaneWidth lanes, const SolidRun* runs, int count, std::uint16_t value) {
    if (!hasLanes(lanes))
        return false;
#if defined(__x86_64__)
    if (lanes == LaneWidth::ThirtyTwo) {
        fillSolidRunsWidest(runs, count, value);
        return true;
    }
#endif
    for (int i = 0; i < count; ++i)
        fillSolidUsing(lanes, runs[i].first, runs[i].length, runs[i].length, 1, value);
    return true;
}

void fillSolidRuns(const SolidRun* runs, int count, std::uint16_t value) {
    fillSolidRunsUsing(widestLanes(), runs, count, value);
}

void fillBlended(std::uint16_t* first, std::ptrdiff_t pitch, int width, int height, std::uint16_t value,
                 std::uint32_t alpha) {
    if (alpha == 0)
        return;
    const Lanes16 colour = splat(value);
    const Lanes16 alphas = splat(static_cast<std::uint16_t>(alpha));
    for (int row = 0; row < height; ++row, first += pitch) {
        int column = 0;
        for (; column + kLanes <= width; column += kLanes)
            store(first + column, blend565Lanes(load(first + column), colour, alphas));
        for (; column < width; ++column)
            first[column] = pixels::blend565(first[column], value, alpha);
    }
}

namespace {

// What a copy does with one pixel and with eight lanes of them: the new
// destination value from the one under it and the source pixel.
struct PutOpaque {
    static std::uint16_t put(std::uint16_t, std::uint16_t pixel) { return pixel; }
    static Lanes16 put(Lanes16, Lanes16 pixels) { return pixels; }
};

struct PutKeyed {
    static std::uint16_t put(std::uint16_t under, std::uint16_t pixel) {
        return pixel == kColourKey ? under : pixel;
    }
    static Lanes16 put(Lanes16 under, Lanes16 pixels) {
        return select(pixels == splat(kColourKey), under, pixels);
    }
};

// A pixel of alpha 0 blends to the value under it, so no lane needs a choice.
struct PutArgb4444 {
    static std::uint16_t put(std::uint16_t under, std::uint16_t pixel) {
        return pixels::blend4444Over565(under, pixel);
    }
    static Lanes16 put(Lanes16 under, Lanes16 pixels) { return blend4444Over565Lanes(under, pixels); }
};

// Whether the source rows and the destination pixels of `copy` share memory
// (an image drawn onto itself): then only a copy in source order, a pixel at
// a time, gives the result that order has always given.
bool overlaps(const RegionCopy& copy) {
    auto address = [](const std::uint16_t* pixel) { return reinterpret_cast<std::uintptr_t>(pixel); };
    const std::ptrdiff_t lastRow = static_cast<std::ptrdiff_t>(copy.height) - 1;
    const std::ptrdiff_t lastColumn = static_cast<std::ptrdiff_t>(copy.width) - 1;
    const std::ptrdiff_t rowReach = lastRow * copy.rowStep, columnReach = lastColumn * copy.columnStep;
    const std::uint16_t* destinationLow =
        copy.destination + std::min<std::ptrdiff_t>(rowReach, 0) + std::min<std::ptrdiff_t>(columnReach, 0);
    const std::uint16_t* destinationHigh =
        copy.destination + std::max<std::ptrdiff_t>(rowReach, 0) + std::max<std::ptrdiff_t>(columnReach, 0);
    const std::uint16_t* sourceHigh = copy.source + lastRow * copy.sourcePitch + lastColumn;
    return address(copy.source) <= address(destinationHigh) && address(destinationLow) <= address(sourceHigh);
}

// Every pixel in source order, a pixel at a time.
// The copies take their description by value: a local copy that no store
// can reach keeps its fields in registers across the pixel stores.
template <class Put>
void copyInOrder(const RegionCopy copy) {
    const std::uint16_t* source = copy.source;
    std::uint16_t* destination = copy.destination;
    const std::ptrdiff_t step = copy.columnStep;
    for (int row = 0; row < copy.height; ++row, source += copy.sourcePitch, destination += copy.rowStep) {
        std::uint16_t* to = destination;
        for (int column = 0; column < copy.width; ++column, to += step)
            *to = Put::put(*to, source[column]);
    }
}

// Source rows onto destination rows, forwards (`columnStep` 1) or mirrored (-1).
template <class Put>
void copyAlongRows(const RegionCopy copy) {
    const bool mirrored = copy.columnStep < 0;
    const std::uint16_t* source = copy.source;
    std::uint16_t* destination = copy.destination;
    for (int row = 0; row < copy.height; ++row, source += copy.sourcePitch, destination += copy.rowStep) {
        int column = 0;
        if (mirrored) {
            // Source pixels column .. column + 7 land at destination - column - 7 .. destination - column.
            for (; column + kLanes <= copy.width; column += kLanes) {
                std::uint16_t* to = destination - column - (kLanes - 1);
                store(to, Put::put(load(to), reversed(load(source + column))));
            }
        } else {
            for (; column + kLanes <= copy.width; column += kLanes)
                store(destination + column, Put::put(load(destination + column), load(source + column)));
        }
        for (; column < copy.width; ++column) {
            std::uint16_t* to = destination + column * copy.columnStep;
            *to = Put::put(*to, source[column]);
        }
    }
}

// Eight rows of eight lanes turned into eight columns: afterwards lane j of
// `lanes[k]` is what lane k of `lanes[j]` was.
[[gnu::always_inline]] inline void transpose(Lanes16 (&lanes)[kLanes]) {
    // Three rounds of interleaving: 16-bit lanes of row pairs, then 32-bit
    // pairs of those, then 64-bit halves. Written out so that all of it stays
    // in registers.
    auto low16 = [](Lanes16 a, Lanes16 b) { return __builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11); };
    auto high16 = [](Lanes16 a, Lanes16 b) {
        return __builtin_shufflevector(a, b, 4, 12, 5, 13, 6, 14, 7, 15);
    };
    auto low32 = [](Lanes16 a, Lanes16 b) { return __builtin_shufflevector(a, b, 0, 1, 8, 9, 2, 3, 10, 11); };
    auto high32 = [](Lanes16 a, Lanes16 b) {
        return __builtin_shufflevector(a, b, 4, 5, 12, 13, 6, 7, 14, 15);
    };
    auto low64 = [](Lanes16 a, Lanes16 b) { return __builtin_shufflevector(a, b, 0, 1, 2, 3, 8, 9, 10, 11); };
    auto high64 = [](Lanes16 a, Lanes16 b) {
        return __builtin_shufflevector(a, b, 4, 5, 6, 7, 12, 13, 14, 15);
    };
    // Rows 0 and 1 interleaved: columns 0-3 in p01l, 4-7 in p01h; and so on.
    Lanes16 p01l = low16(lanes[0], lanes[1]), p01h = high16(lanes[0], lanes[1]);
    Lanes16 p23l = low16(lanes[2], lanes[3]), p23h = high16(lanes[2], lanes[3]);
    Lanes16 p45l = low16(lanes[4], lanes[5]), p45h = high16(lanes[4], lanes[5]);
    Lanes16 p67l = low16(lanes[6], lanes[7]), p67h = high16(lanes[6], lanes[7]);
    // Rows 0-3 of columns 0-1 in q03c01, of columns 2-3 in q03c23; and so on.
    Lanes16 q03c01 = low32(p01l, p23l), q03c23 = high32(p01l, p23l);
    Lanes16 q03c45 = low32(p01h, p23h), q03c67 = high32(p01h, p23h);
    Lanes16 q47c01 = low32(p45l, p67l), q47c23 = high32(p45l, p67l);
    Lanes16 q47c45 = low32(p45h, p67h), q47c67 = high32(p45h, p67h);
    lanes[0] = low64(q03c01, q47c01);
    lanes[1] = high64(q03c01, q47c01);
    lanes[2] = low64(q03c23, q47c23);
    lanes[3] = high64(q03c23, q47c23);
    lanes[4] = low64(q03c45, q47c45);
    lanes[5] = high64(q03c45, q47c45);
    lanes[6] = low64(q03c67, q47c67);
    lanes[7] = high64(q03c67, q47c67);
}

// Turned copies: source rows go down or up destination columns (`rowStep`
// is 1 or -1, `columnStep` a whole destination row). The region is copied in
// square tiles small enough that a tile's source and destination lines stay
// in the first-level cache until every pixel of them is done, and each tile
// in blocks of 8 x 8 pixels turned in registers.
constexpr int kTile = 64;

template <class Put>
void copyTurned(const RegionCopy copy) {
    const int blockWidth = copy.width / kLanes * kLanes;
    const int blockHeight = copy.height / kLanes * kLanes;
    const bool upwards = copy.rowStep < 0;
    for (int tileV = 0; tileV < blockHeight; tileV += kTile) {
        const int tileVEnd = std::min(tileV + kTile, blockHeight);
        for (int tileU = 0; tileU < blockWidth; tileU += kTile) {
            const int tileUEnd = std::min(tileU + kTile, blockWidth);
            for (int v = tileV; v < tileVEnd; v += kLanes) {
                // Destination pixels of source rows v .. v + 7 lie rightwards
                // (or leftwards) from `along`; loading the rows in that order
                // makes each turned column a run of ascending addresses.
                std::uint16_t* along = copy.destination + (upwards ? -(v + kLanes - 1) : v);
                for (int u = tileU; u < tileUEnd; u += kLanes) {
                    Lanes16 lanes[kLanes];
#pragma GCC unroll 8
                    for (int j = 0; j < kLanes; ++j) {
                        const int row = upwards ? v + kLanes - 1 - j : v + j;
                        lanes[j] = load(copy.source + row * copy.sourcePitch + u);
                    }
                    transpose(lanes);
#pragma GCC unroll 8
                    for (int k = 0; k < kLanes; ++k) {
                        std::uint16_t* to = along + (u + k) * copy.columnStep;
                        store(to, Put::put(load(to), lanes[k]));
                    }
                }
            }
        }
    }
    // What the blocks leave: the last columns of the block rows, then the last rows.
    auto single = [&copy](int u, int v) {
        std::uint16_t* to = copy.destination + v * copy.rowStep + u * copy.columnStep;
        *to = Put::put(*to, copy.source[v * copy.sourcePitch + u]);
    };
    for (int v = 0; v < blockHeight; ++v) {
        for (int u = blockWidth; u < copy.width; ++u)
            single(u, v);
    }
    for (int v = blockHeight; v < copy.height; ++v) {
        for (int u = 0; u < copy.width; ++u)
            single(u, v);
    }
}

#if defined(__x86_64__)
// The turned plain or keyed copy on a machine with AVX2 (every x86-64 of the
// last decade; the program is built for the oldest): blocks of 16 x 16
// pixels, each turned in sixteen 32-byte registers, with half the
// instructions per pixel of the 8 x 8 blocks. The copy moves pixels and
// computes nothing (a keyed lane keeps the pixel under it), so it leaves the
// same bits as every other path. Blocks cover the largest multiple of 16 of
// each side; the rest goes to `copyTurned`.
using Lanes16x16 = std::uint16_t __attribute__((vector_size(32)));
using SignedLanes16x16 = std::int16_t __attribute__((vector_size(32)));
constexpr int kWideLanes = 16;

template <class Put>
[[gnu::target("avx2")]] void copyTurnedWide(const RegionCopy copy) {
    static_assert(std::is_same_v<Put, PutOpaque> || std::is_same_v<Put, PutKeyed>);
    const int blockWidth = copy.width / kWideLanes * kWideLanes;
    const int blockHeight = copy.height / kWideLanes * kWideLanes;
    const bool upwards = copy.rowStep < 0;
    for (int tileV = 0; tileV < blockHeight; tileV += kTile) {
        const int tileVEnd = std::min(tileV + kTile, blockHeight);
        for (int tileU = 0; tileU < blockWidth; tileU += kTile) {
            const int tileUEnd = std::min(tileU + kTile, blockWidth);
            for (int v = tileV; v < tileVEnd; v += kWideLanes) {
                std::uint16_t* along = copy.destination + (upwards ? -(v + kWideLanes - 1) : v);
                for (int u = tileU; u < tileUEnd; u += kWideLanes) {
                    Lanes16x16 rows[kWideLanes];
                    Lanes16x16 turned[kWideLanes];
#pragma GCC unroll 16
                    for (int j = 0; j < kWideLanes; ++j) {
                        const int row = upwards ? v + kWideLanes - 1 - j : v + j;
                        std::memcpy(&rows[j], copy.source + row * copy.sourcePitch + u, sizeof rows[j]);
                    }
                    // Four rounds of interleaving within each 16-byte half
                    // (16-bit lanes of row pairs, 32-bit pairs, 64-bit
                    // halves), then the halves of row k and row k + 8
                    // exchanged: `turned[k]` ends as column k / 2 + 8 (k % 2).
#pragma GCC unroll 8
                    for (int j = 0; j < 8; ++j) {
                        turned[2 * j] = __builtin_shufflevector(rows[2 * j], rows[2 * j + 1], 0, 16, 1, 17, 2,
                                                                18, 3, 19, 8, 24, 9, 25, 10, 26, 11, 27);
                        turned[2 * j + 1] =
                            __builtin_shufflevector(rows[2 * j], rows[2 * j + 1], 4, 20, 5, 21, 6, 22, 7, 23,
                                                    12, 28, 13, 29, 14, 30, 15, 31);
                    }
#pragma GCC unroll 4
                    for (int g = 0; g < 4; ++g) {
#pragma GCC unroll 2
                        for (int k = 0; k < 2; ++k) {
                            const Lanes16x16 x = turned[4 * g + k], y = turned[4 * g + 2 + k];
                            rows[4 * g + 2 * k] = __builtin_shufflevector(x, y, 0, 1, 16, 17, 2, 3, 18, 19, 8,
                                                                          9, 24, 25, 10, 11, 26, 27);
                            rows[4 * g + 2 * k + 1] = __builtin_shufflevector(
                                x, y, 4, 5, 20, 21, 6, 7, 22, 23, 12, 13, 28, 29, 14, 15, 30, 31);
                        }
                    }
#pragma GCC unroll 2
                    for (int g = 0; g < 2; ++g) {
#pragma GCC unroll 4
                        for (int k = 0; k < 4; ++k) {
                            const Lanes16x16 x = rows[8 * g + k], y = rows[8 * g + 4 + k];
                            turned[8 * g + 2 * k] = __builtin_shufflevector(x, y, 0, 1, 2, 3, 16, 17, 18, 19,
                                                                            8, 9, 10, 11, 24, 25, 26, 27);
                            turned[8 * g + 2 * k + 1] = __builtin_shufflevector(
                                x, y, 4, 5, 6, 7, 20, 21, 22, 23, 12, 13, 14, 15, 28, 29, 30, 31);
                        }
                    }
#pragma GCC unroll 8
                    for (int k = 0; k < 8; ++k) {
                        const Lanes16x16 x = turned[k], y = turned[8 + k];
                        rows[2 * k] = __builtin_shufflevector(x, y, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19,
                                                              20, 21, 22, 23);
                        rows[2 * k + 1] = __builtin_shufflevector(x, y, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25,
                                                                  26, 27, 28, 29, 30, 31);
                    }
#pragma GCC unroll 16
                    for (int k = 0; k < kWideLanes; ++k) {
                        const int column = k / 2 + 8 * (k % 2);
                        std::uint16_t* to = along + (u + column) * copy.columnStep;
                        if constexpr (std::is_same_v<Put, PutKeyed>) {
                            Lanes16x16 under;
                            std::memcpy(&under, to, sizeof under);
                            const auto key = reinterpret_cast<Lanes16x16>(rows[k] == kColourKey);
                            rows[k] = (under & key) | (rows[k] & ~key);
                        }
                        std::memcpy(to, &rows[k], sizeof rows[k]);
                    }
                }
            }
        }
    }
    // The columns right of the blocks (every row), then the rows below them.
    auto rest = [&copy](int u, int v, int width, int height) {
        if (width <= 0 || height <= 0)
            return;
        RegionCopy part = copy;
        part.source = copy.source + v * copy.sourcePitch + u;
        part.destination = copy.destination + v * copy.rowStep + u * copy.columnStep;
        part.width = width;
        part.height = height;
        copyTurned<Put>(part);
    };
    rest(blockWidth, 0, copy.width - blockWidth, copy.height);
    rest(0, blockHeight, blockWidth, copy.height - blockHeight);
}

// The plain and keyed copies in 32 lanes: a keyed pixel is left out of the
// store by the store's lane mask instead of read back and chosen. Every lane
// moves a pixel or leaves one alone; the bits are those of every other path.
// Whole-register masks: the shuffles are written in their zero-masking form,
// which names every input (GCC 12 warns that the plain form's undefined
// filler may be uninitialised); a full mask makes them the plain instructions.
constexpr __mmask8 kAll8 = 0xFF;
constexpr __mmask16 kAll16 = 0xFFFF;
constexpr __mmask32 kAll32 = 0xFFFFFFFF;

// The 32 lanes of `pixels` onto the `count` (1 to 32) pixels from `to`,
// but none that holds the colour key when `keyed`.
template <bool keyed>
[[gnu::target("avx512bw"), gnu::always_inline]] inline void storeWidest(std::uint16_t* to, __m512i pixels,
                                                                        __mmask32 lanes) {
    if constexpr (keyed)
        lanes &= _mm512_cmpneq_epi16_mask(pixels, _mm512_set1_epi16(static_cast<short>(kColourKey)));
    _mm512_mask_storeu_epi16(to, lanes, pixels);
}

// Source rows onto destination rows, forwards or mirrored. A mirrored run
// of n pixels is read into the first n lanes and turned round within them
// (lane i takes lane n - 1 - i), so the store starts at the run's own first
// destination pixel and never reaches before it.
template <bool keyed>
[[gnu::target("avx512bw")]] void copyAlongRowsWidest(const RegionCopy copy) {
    const bool mirrored = copy.columnStep < 0;
    const __m512i ascending = _mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                                               15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const std::uint16_t* source = copy.source;
    std::uint16_t* destination = copy.destination;
    const __m512i reversed =
        _mm512_sub_epi16(_mm512_set1_epi16(static_cast<short>(kWidestLanes - 1)), ascending);
    for (int row = 0; row < copy.height; ++row, source += copy.sourcePitch, destination += copy.rowStep) {
        int column = 0;
        // Whole registers of a plain mirrored copy: no masks, one reversal.
        if (mirrored && !keyed) {
            for (; column + kWidestLanes <= copy.width; column += kWidestLanes)
                _mm512_storeu_si512(destination - column - (kWidestLanes - 1),
                                    _mm512_permutexvar_epi16(reversed, _mm512_loadu_si512(source + column)));
        }
        for (; column < copy.width; column += kWidestLanes) {
            const int count = std::min(kWidestLanes, copy.width - column);
            const __mmask32 lanes = firstLanes(count);
            __m512i pixels = _mm512_maskz_loadu_epi16(lanes, source + column);
            if (mirrored) {
                const __m512i turn =
                    _mm512_sub_epi16(_mm512_set1_epi16(static_cast<short>(count - 1)), ascending);
                pixels = _mm512_permutexvar_epi16(turn, pixels);
                storeWidest<keyed>(destination - column - (count - 1), pixels, lanes);
            } else {
                storeWidest<keyed>(destination + column, pixels, lanes);
            }
        }
    }
}

// One block of a turned copy: `rows` (1 to 32) source rows of `columns`
// (1 to 32) pixels from `from`, `rowStep` apart, each row in the order its
// pixels land, onto `columns` turned rows from `to`, `step` apart. Three
// rounds of interleaving within each 16-byte quarter (16-bit lanes of row
// pairs, 32-bit pairs, 64-bit halves) turn each group of eight rows into
// eight registers whose quarter q holds column 8q + c of those rows; two
// rounds of quarter exchanges then gather the four groups' quarters of each
// column, which is one 64-byte store. A whole block reads and writes
// without masks; a part of one loads only its own pixels (the other lanes
// are zeros) and stores only its own lanes of its own turned rows.
template <bool keyed, bool whole>
[[gnu::target("avx512bw"), gnu::always_inline]] inline void
turnBlockWidest(const std::uint16_t* from, std::ptrdiff_t rowStep, int rows, std::uint16_t* to,
                std::ptrdiff_t step, int columns) {
    __m512i lines[kWidestLanes];
    const __mmask32 across = whole ? kAll32 : firstLanes(columns);
    // The row pointer steps only to rows of the block, never past them.
#pragma GCC unroll 32
    for (int j = 0; j < kWidestLanes; ++j) {
        if (whole || j < rows) {
            if (j > 0)
                from += rowStep;
            lines[j] = whole ? _mm512_loadu_si512(from) : _mm512_maskz_loadu_epi16(across, from);
        } else {
            lines[j] = _mm512_setzero_si512();
        }
    }
    __m512i turned[kWidestLanes];
#pragma GCC unroll 4
    for (int g = 0; g < 4; ++g) {
        const __m512i* eight = lines + 8 * g;
        __m512i pairs[8], quads[8];
#pragma GCC unroll 4
        for (int p = 0; p < 4; ++p) {
            pairs[2 * p] = _mm512_maskz_unpacklo_epi16(kAll32, eight[2 * p], eight[2 * p + 1]);
            pairs[2 * p + 1] = _mm512_maskz_unpackhi_epi16(kAll32, eight[2 * p], eight[2 * p + 1]);
        }
        // quads[4h + 2m + n]: rows 4h .. 4h + 3 of the columns of pairs[2m + n]'s halves.
#pragma GCC unroll 2
        for (int h = 0; h < 2; ++h) {
            quads[4 * h] = _mm512_maskz_unpacklo_epi32(kAll16, pairs[4 * h], pairs[4 * h + 2]);
            quads[4 * h + 1] = _mm512_maskz_unpackhi_epi32(kAll16, pairs[4 * h], pairs[4 * h + 2]);
            quads[4 * h + 2] = _mm512_maskz_unpacklo_epi32(kAll16, pairs[4 * h + 1], pairs[4 * h + 3]);
            quads[4 * h + 3] = _mm512_maskz_unpackhi_epi32(kAll16, pairs[4 * h + 1], pairs[4 * h + 3]);
        }
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            turned[8 * g + 2 * k] = _mm512_maskz_unpacklo_epi64(kAll8, quads[k], quads[4 + k]);
            turned[8 * g + 2 * k + 1] = _mm512_maskz_unpackhi_epi64(kAll8, quads[k], quads[4 + k]);
        }
    }
    // turned[8g + c], quarter q: column 8q + c of rows 8g .. 8g + 7.
    const __mmask32 down = whole ? kAll32 : firstLanes(rows);
#pragma GCC unroll 8
    for (int c = 0; c < 8; ++c) {
        const __m512i even01 = _mm512_maskz_shuffle_i64x2(kAll8, turned[c], turned[8 + c], 0x88);
        const __m512i odd01 = _mm512_maskz_shuffle_i64x2(kAll8, turned[c], turned[8 + c], 0xDD);
        const __m512i even23 = _mm512_maskz_shuffle_i64x2(kAll8, turned[16 + c], turned[24 + c], 0x88);
        const __m512i odd23 = _mm512_maskz_shuffle_i64x2(kAll8, turned[16 + c], turned[24 + c], 0xDD);
        const __m512i columnsOut[4] = {_mm512_maskz_shuffle_i64x2(kAll8, even01, even23, 0x88),
                                       _mm512_maskz_shuffle_i64x2(kAll8, odd01, odd23, 0x88),
                                       _mm512_maskz_shuffle_i64x2(kAll8, even01, even23, 0xDD),
                                       _mm512_maskz_shuffle_i64x2(kAll8, odd01, odd23, 0xDD)};
#pragma GCC unroll 4
        for (int q = 0; q < 4; ++q) {
            if (whole || 8 * q + c < columns)
                storeWidest<keyed>(to + (8 * q + c) * step, columnsOut[q], down);
        }
    }
}

// Source rows v .. v + rows - 1 (up to 32) of a turned copy, in whole
// blocks from source column `firstU` to `endU` and parts of blocks before
// and after them. Loading the rows in the order their pixels land makes
// each turned column a run of ascending addresses from `along`.
template <bool keyed>
[[gnu::target("avx512bw")]] void turnStripWidest(const RegionCopy& copy, int v, int rows, int firstU,
                                                 int endU) {
    if (rows <= 0)
        return;
    const bool upwards = copy.rowStep < 0;
    const std::ptrdiff_t rowStep = upwards ? -copy.sourcePitch : copy.sourcePitch;
    const std::ptrdiff_t step = copy.columnStep;
    std::uint16_t* along = copy.destination + (upwards ? -(v + rows - 1) : v);
    const std::uint16_t* firstRow = copy.source + (upwards ? v + rows - 1 : v) * copy.sourcePitch;
    if (firstU > 0)
        turnBlockWidest<keyed, false>(firstRow, rowStep, rows, along, step, firstU);
    if (rows == kWidestLanes) {
        for (int u = firstU; u < endU; u += kWidestLanes)
            turnBlockWidest<keyed, true>(firstRow + u, rowStep, rows, along + u * step, step, kWidestLanes);
    } else {
        for (int u = firstU; u < endU; u += kWidestLanes)
            turnBlockWidest<keyed, false>(firstRow + u, rowStep, rows, along + u * step, step, kWidestLanes);
    }
    if (endU < copy.width)
        turnBlockWidest<keyed, false>(firstRow + endU, rowStep, rows, along + endU * step, step,
                                      copy.width - endU);
}

// Turned copies in blocks of 32 x 32 pixels, and parts of blocks at the
// region's edges. The whole blocks start where the source rows' loads and
// the turned rows' stores fall on whole 64-byte lines (each would otherwise
// touch two): source column `firstU` and source row `firstV`, all rows at
// once when the pitches are whole lines, as the screens' are. Every source
// and destination line of a block belongs to that block alone, so no tiling
// brings a line back: the blocks go a strip of up to 32 source rows at a
// time, in the order that walks the destination rows upwards in memory.
// A frame's turn waits on its loads and stores, not on its shuffles: the
// blocks of a frame turned within the first-level cache take about a third
// of the time that the same loads and stores alone take on a frame. Squares
// of 2 x 2 blocks, a prefetch of the next block's rows, and rows whose
// 16-byte quarters are gathered by the loads (in place of the last rounds
// of exchanges) were measured and turned a race frame no faster.
template <bool keyed>
[[gnu::target("avx512bw")]] void copyTurnedWidest(const RegionCopy copy) {
    const bool upwards = copy.rowStep < 0;
    const auto pixelsPastLine = [](const std::uint16_t* pixel) {
        return static_cast<int>(reinterpret_cast<std::uintptr_t>(pixel) % 64 / 2);
    };
    const int firstU = std::min((kWidestLanes - pixelsPastLine(copy.source)) % kWidestLanes, copy.width);
    const int firstV = std::min(upwards ? (pixelsPastLine(copy.destination) + 1) % kWidestLanes
                                        : (kWidestLanes - pixelsPastLine(copy.destination)) % kWidestLanes,
                                copy.height);
    const int endU = firstU + (copy.width - firstU) / kWidestLanes * kWidestLanes;
    const int endV = firstV + (copy.height - firstV) / kWidestLanes * kWidestLanes;
    if (upwards) {
        turnStripWidest<keyed>(copy, endV, copy.height - endV, firstU, endU);
        for (int v = endV - kWidestLanes; v >= firstV; v -= kWidestLanes)
            turnStripWidest<keyed>(copy, v, kWidestLanes, firstU, endU);
        turnStripWidest<keyed>(copy, 0, firstV, firstU, endU);
    } else {
        turnStripWidest<keyed>(copy, 0, firstV, firstU, endU);
        for (int v = firstV; v < endV; v += kWidestLanes)
            turnStripWidest<keyed>(copy, v, kWidestLanes, firstU, endU);
        turnStripWidest<keyed>(copy, endV, copy.height - endV, firstU, endU);
    }
}
#endif

// A copy in `lanes`, which the processor has. An image drawn onto itself
// goes pixel by pixel in source order; a plain copy along rows never gets
// here (see copyOpaqueUsing). Copies along rows take eight lanes at most
// below AVX-512, turned ones 16.
template <class Put>
void copyRegion(LaneWidth lanes, const RegionCopy& copy) {
    if (copy.width <= 0 || copy.height <= 0)
        return;
    if (overlaps(copy)) {
        copyInOrder<Put>(copy);
        return;
    }
    const bool alongRows = copy.columnStep == 1 || copy.columnStep == -1;
#if defined(__x86_64__)
    constexpr bool kMoves = std::is_same_v<Put, PutOpaque> || std::is_same_v<Put, PutKeyed>;
    if constexpr (kMoves) {
        constexpr bool kKeyed = std::is_same_v<Put, PutKeyed>;
        if (lanes == LaneWidth::ThirtyTwo) {
            if (alongRows)
                copyAlongRowsWidest<kKeyed>(copy);
            else
                copyTurnedWidest<kKeyed>(copy);
            return;
        }
        if (lanes == LaneWidth::Sixteen && !alongRows) {
            copyTurnedWide<Put>(copy);
            return;
        }
    }
#endif
    if (alongRows)
        copyAlongRows<Put>(copy);
    else
        copyTurned<Put>(copy);
}

} // namespace

bool copyOpaqueUsing(LaneWidth lanes, const RegionCopy& copy) {
    if (!hasLanes(lanes))
        return false;
    // Rows of an image drawn onto itself may overlap: memmove copies each
    // row as if through a buffer, as a plain copy always has.
    if (copy.columnStep == 1) {
        const std::uint16_t* source = copy.source;
        std::uint16_t* destination = copy.destination;
        for (int row = 0; row < copy.height; ++row, source += copy.sourcePitch, destination += copy.rowStep)
            host::moveBytes(destination, source, static_cast<std::size_t>(copy.width) * 2);
        return true;
    }
    copyRegion<PutOpaque>(lanes, copy);
    return true;
}

bool copyKeyedUsing(LaneWidth lanes, const RegionCopy& copy) {
    if (!hasLanes(lanes))
        return false;
    copyRegion<PutKeyed>(lanes, copy);
    return true;
}

void copyOpaque(const RegionCopy& copy) {
    copyOpaqueUsing(widestLanes(), copy);
}

void copyKeyed(const RegionCopy& copy) {
    copyKeyedUsing(widestLanes(), copy);
}

namespace {

// Every pixel of an indexed copy, `indexAt(row, column)` giving the index
// of source column `column` (counted from the row's start) in row `row`.
// Nothing draws indexed images every frame, so a pixel at a time does.
template <class IndexAt>
void copyIndexed(const IndexedCopy copy, IndexAt indexAt) {
    for (int v = 0; v < copy.height; ++v) {
        const std::uint8_t* row = copy.source + v * copy.sourcePitch;
        std::uint16_t* to = copy.destination + v * copy.rowStep;
        for (int u = 0; u < copy.width; ++u, to += copy.columnStep) {
            const int index = indexAt(row, copy.firstColumn + u);
            if (index >= copy.paletteSize)
                continue;
            const std::uint16_t value = copy.palette[index];
            if (value != kColourKey)
                *to = value;
        }
    }
}

} // namespace

void copyIndexed8(const IndexedCopy& copy) {
    copyIndexed(copy, [](const std::uint8_t* row, int column) { return int{row[column]}; });
}

void copyIndexed4(const IndexedCopy& copy) {
    copyIndexed(copy, [](const std::uint8_t* row, int column) {
        const std::uint8_t pair = row[column >> 1];
        return (column & 1) ? pair & 0xF : pair >> 4;
    });
}

namespace {

// One ARGB4444 pixel blended over 565 ones, worked out once for all of
// them. Each channel c with the source's widened channel t and a = A * 17 is
// c + (t - c) * a / 256 truncated toward zero, which is
// (c * (256 - a) + t * a + (c > t ? 255 : 0)) >> 8: rounding down when c
// does not exceed t, up (by the 255) when it does. Every term fits 16 bits.
struct ConstantBlend {
    std::uint16_t keep;
    std::uint16_t red;
    std::uint16_t green;
    std::uint16_t blue;
    std::uint16_t redAdd;
    std::uint16_t greenAdd;
    std::uint16_t blueAdd;

    explicit ConstantBlend(std::uint16_t source) {
        const auto alpha = static_cast<std::uint16_t>(((source >> 12) & 0xF) * 17);
        keep = static_cast<std::uint16_t>(256 - alpha);
        red = static_cast<std::uint16_t>(((source >> 8) & 0xF) << 1);
        green = static_cast<std::uint16_t>(((source >> 4) & 0xF) << 2);
        blue = static_cast<std::uint16_t>((source & 0xF) << 1);
        redAdd = static_cast<std::uint16_t>(red * alpha);
        greenAdd = static_cast<std::uint16_t>(green * alpha);
        blueAdd = static_cast<std::uint16_t>(blue * alpha);
    }
};

// The helpers of the constant blend take and give their lanes by reference:
// they are always inlined, into loops of 8 or (with AVX2) 16 lanes, and wide
// lanes passed by value would depend on the target's calling convention.
template <class Wide>
[[gnu::always_inline]] inline void splatWide(Wide& lanes, std::uint16_t value) {
    for (std::size_t k = 0; k < sizeof lanes / 2; ++k)
        lanes[k] = value;
}

// The constant blend's values for one channel in every lane.
template <class Wide>
struct ChannelLanes {
    Wide target;
    Wide add;

    ChannelLanes(std::uint16_t targetValue, std::uint16_t addValue) {
        splatWide(target, targetValue);
        splatWide(add, addValue);
    }
};

// One channel of the constant blend in every lane: `value` holds c.
template <class Wide, class Signed>
[[gnu::always_inline]] inline void blendChannel(Wide& value, const Wide& keep, const Wide& halfUp,
                                                const ChannelLanes<Wide>& channel) {
    auto above =
        reinterpret_cast<Wide>(reinterpret_cast<Signed>(value) > reinterpret_cast<Signed>(channel.target));
    value = (value * keep + channel.add + (above & halfUp)) >> 8;
}

template <class Wide, class Signed>
[[gnu::always_inline]] inline void fillConstantRows(std::uint16_t* first, std::ptrdiff_t pitch, int width,
                                                    int height, std::uint16_t source) {
    constexpr int kCount = static_cast<int>(sizeof(Wide) / 2);
    const ConstantBlend blend(source);
    Wide keep, halfUp;
    splatWide(keep, blend.keep);
    splatWide(halfUp, std::uint16_t{255});
    const ChannelLanes<Wide> red(blend.red, blend.redAdd);
    const ChannelLanes<Wide> green(blend.green, blend.greenAdd);
    const ChannelLanes<Wide> blue(blend.blue, blend.blueAdd);
    for (int row = 0; row < height; ++row, first += pitch) {
        int column = 0;
        for (; column + kCount <= width; column += kCount) {
            Wide under;
            std::memcpy(&under, first + column, sizeof under);
            Wide redValue = under >> 11;
            Wide greenValue = (under >> 5) & 0x3F;
            Wide blueValue = under & 0x1F;
            blendChannel<Wide, Signed>(redValue, keep, halfUp, red);
            blendChannel<Wide, Signed>(greenValue, keep, halfUp, green);
            blendChannel<Wide, Signed>(blueValue, keep, halfUp, blue);
            const Wide result = redValue << 11 | greenValue << 5 | blueValue;
            std::memcpy(first + column, &result, sizeof result);
        }
        for (; column < width; ++column)
            first[column] = pixels::blend4444Over565(first[column], source);
    }
}

#if defined(__x86_64__)
// The same loop sixteen pixels at a time where the processor has AVX2; the
// lanes compute the same values, only more of them at once.
[[gnu::target("avx2")]] void fillArgb4444Wide(std::uint16_t* first, std::ptrdiff_t pitch, int width,
                                              int height, std::uint16_t source) {
    fillConstantRows<Lanes16x16, SignedLanes16x16>(first, pitch, width, height, source);
}

// Where the processor has AVX-512BW, each channel of 32 pixels is looked up
// in a table of what the scalar blend gives every value of that channel (the
// channels blend independently): a 32-entry table for red and blue, 64 for
// green, each entry already in its channel's place.
[[gnu::target("avx512bw")]] void fillArgb4444Widest(std::uint16_t* first, std::ptrdiff_t pitch, int width,
                                                    int height, std::uint16_t source) {
    alignas(64) std::uint16_t reds[32], greens[64], blues[32];
    for (std::uint16_t value = 0; value < 32; ++value) {
        reds[value] = pixels::blend4444Over565(static_cast<std::uint16_t>(value << 11), source) & 0xF800;
        blues[value] = pixels::blend4444Over565(value, source) & 0x1F;
    }
    for (std::uint16_t value = 0; value < 64; ++value)
        greens[value] = pixels::blend4444Over565(static_cast<std::uint16_t>(value << 5), source) & 0x07E0;
    const __m512i red = _mm512_load_si512(reds);
    const __m512i greenLow = _mm512_load_si512(greens);
    const __m512i greenHigh = _mm512_load_si512(greens + 32);
    const __m512i blue = _mm512_load_si512(blues);
    constexpr int kCount = 32;
    for (int row = 0; row < height; ++row, first += pitch) {
        int column = 0;
        for (; column + kCount <= width; column += kCount) {
            // The lookups read the low 5 (red, blue) or 6 (green) bits of each index.
            const __m512i under = _mm512_loadu_si512(first + column);
            const __m512i redPart = _mm512_permutexvar_epi16(_mm512_srli_epi16(under, 11), red);
            const __m512i greenPart =
                _mm512_permutex2var_epi16(greenLow, _mm512_srli_epi16(under, 5), greenHigh);
            const __m512i bluePart = _mm512_permutexvar_epi16(under, blue);
            _mm512_storeu_si512(first + column,
                                _mm512_or_si512(_mm512_or_si512(redPart, greenPart), bluePart));
        }
        for (; column < width; ++column)
            first[column] = pixels::blend4444Over565(first[column], source);
    }
}
#endif

} // namespace

bool fillArgb4444Using(LaneWidth lanes, std::uint16_t* first, std::ptrdiff_t pitch, int width, int height,
                       std::uint16_t source) {
    if (width <= 0 || height <= 0 || (source >> 12) == 0)
        return true;
    switch (lanes) {
    case LaneWidth::Eight:
        fillConstantRows<Lanes16, SignedLanes16>(first, pitch, width, height, source);
        return true;
#if defined(__x86_64__)
    case LaneWidth::Sixteen:
        if (!hasLanes(lanes))
            return false;
        fillArgb4444Wide(first, pitch, width, height, source);
        return true;
    case LaneWidth::ThirtyTwo:
        if (!hasLanes(lanes))
            return false;
        fillArgb4444Widest(first, pitch, width, height, source);
        return true;
#endif
    default:
        return false;
    }
}

void fillArgb4444(std::uint16_t* first, std::ptrdiff_t pitch, int width, int height, std::uint16_t source) {
    fillArgb4444Using(widestLanes(), first, pitch, width, height, source);
}

namespace {

// The per-pixel blends (the ARGB4444 copy along rows, drawRGB's alpha mode)
// work in the widest lanes the processor has, chosen at run time as
// fillArgb4444's are: the program is built for the oldest x86-64. Each width
// computes the scalar helpers' bits in every lane. In 32 lanes a row's last
// pixels go through the same lanes under a mask, and a run of lanes that is
// all alpha 0 is left unwritten, which is what blending it would leave; in
// narrower ones they go through eight lanes and then one by one.

// blend4444Over565 in lanes of any width, the under pixels replaced by the
// result. Each channel c moves by its change (t - c) * a / 256 truncated
// toward zero, and the result is `under` plus each change in its channel's
// place: every channel stays within its bits, so no sum carries into the
// next one. The products fit signed 16 bits (see blend4444Over565Lanes).
template <class Wide, class Signed>
[[gnu::always_inline]] inline void blend4444Over565Wide(Wide& under, const Wide& source) {
    const auto alpha = reinterpret_cast<Signed>((source >> 12) * 17);
    const auto red = reinterpret_cast<Signed>((source >> 7) & 0x1E) - reinterpret_cast<Signed>(under >> 11);
    const auto green =
        reinterpret_cast<Signed>((source >> 2) & 0x3C) - reinterpret_cast<Signed>((under >> 5) & 0x3F);
    const auto blue = reinterpret_cast<Signed>((source << 1) & 0x1E) - reinterpret_cast<Signed>(under & 0x1F);
    Signed redMove = red * alpha, greenMove = green * alpha, blueMove = blue * alpha;
    redMove = (redMove + ((redMove >> 15) & 255)) >> 8;
    greenMove = (greenMove + ((greenMove >> 15) & 255)) >> 8;
    blueMove = (blueMove + ((blueMove >> 15) & 255)) >> 8;
    under += reinterpret_cast<Wide>((redMove << 11) + (greenMove << 5) + blueMove);
}

#if defined(__x86_64__)
// Source rows onto destination rows, forwards or mirrored, sixteen lanes at
// a time on a machine with AVX2; the last pixels of each row eight at a time
// and one by one.
[[gnu::target("avx2")]] void blend4444RowsWide(const RegionCopy copy) {
    const bool mirrored = copy.columnStep < 0;
    const std::uint16_t* source = copy.source;
    std::uint16_t* destination = copy.destination;
    for (int row = 0; row < copy.height; ++row, source += copy.sourcePitch, destination += copy.rowStep) {
        int column = 0;
        for (; column + kWideLanes <= copy.width; column += kWideLanes) {
            Lanes16x16 pixels, under;
            std::memcpy(&pixels, source + column, sizeof pixels);
            std::uint16_t* to = destination + column;
            if (mirrored) {
                // Source pixels column .. column + 15 land from destination - column backwards.
                to = destination - column - (kWideLanes - 1);
                pixels = __builtin_shufflevector(pixels, pixels, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3,
                                                 2, 1, 0);
            }
            std::memcpy(&under, to, sizeof under);
            blend4444Over565Wide<Lanes16x16, SignedLanes16x16>(under, pixels);
            std::memcpy(to, &under, sizeof under);
        }
        if (column + kLanes <= copy.width) {
            std::uint16_t* to = mirrored ? destination - column - (kLanes - 1) : destination + column;
            const Lanes16 pixels = load(source + column);
            store(to, blend4444Over565Lanes(load(to), mirrored ? reversed(pixels) : pixels));
            column += kLanes;
        }
        for (; column < copy.width; ++column) {
            std::uint16_t* to = destination + column * copy.columnStep;
            *to = pixels::blend4444Over565(*to, source[column]);
        }
    }
}

// The first `count` of 32 lanes (all of them from 32 on).
[[gnu::target("avx512bw"), gnu::always_inline]] inline __mmask32 leadingLanes(int count) {
    return count >= 32 ? ~__mmask32{0} : (__mmask32{1} << count) - 1;
}

// Lane numbers for the 32-lane shuffles: 0 to 31, every second one from 0
// and every second one from 1.
struct LaneIndices {
    alignas(64) std::uint16_t numbers[32];
    alignas(64) std::uint16_t even[32];
    alignas(64) std::uint16_t odd[32];
};
constexpr LaneIndices kLaneIndices = [] {
    LaneIndices indices{};
    for (std::uint16_t k = 0; k < 32; ++k) {
        indices.numbers[k] = k;
        indices.even[k] = static_cast<std::uint16_t>(2 * k);
        indices.odd[k] = static_cast<std::uint16_t>(2 * k + 1);
    }
    return indices;
}();

// (target - channel) * alpha / 256 in 32 lanes, truncated toward zero: a
// negative product gets 255 added, under a mask of its sign bits, before the
// arithmetic shift.
[[gnu::target("avx512bw"), gnu::always_inline]] inline __m512i truncatedMove(__m512i target, __m512i channel,
                                                                             __m512i alpha) {
    const __m512i product = _mm512_mullo_epi16(_mm512_sub_epi16(target, channel), alpha);
    const __m512i truncated =
        _mm512_mask_add_epi16(product, _mm512_movepi16_mask(product), product, _mm512_set1_epi16(255));
    return _mm512_srai_epi16(truncated, 8);
}

// blend4444Over565 in 32 lanes: the same steps as blend4444Over565Wide.
[[gnu::target("avx512bw"), gnu::always_inline]] inline __m512i blend4444Over565Widest(__m512i under,
                                                                                      __m512i source) {
    const __m512i alpha = _mm512_mullo_epi16(_mm512_srli_epi16(source, 12), _mm512_set1_epi16(17));
    const __m512i low5 = _mm512_set1_epi16(0x1F);
    const __m512i red = truncatedMove(_mm512_and_si512(_mm512_srli_epi16(source, 7), _mm512_set1_epi16(0x1E)),
                                      _mm512_srli_epi16(under, 11), alpha);
    const __m512i green =
        truncatedMove(_mm512_and_si512(_mm512_srli_epi16(source, 2), _mm512_set1_epi16(0x3C)),
                      _mm512_and_si512(_mm512_srli_epi16(under, 5), _mm512_set1_epi16(0x3F)), alpha);
    const __m512i blue =
        truncatedMove(_mm512_and_si512(_mm512_slli_epi16(source, 1), _mm512_set1_epi16(0x1E)),
                      _mm512_and_si512(under, low5), alpha);
    return _mm512_add_epi16(
        under,
        _mm512_add_epi16(_mm512_add_epi16(_mm512_slli_epi16(red, 11), _mm512_slli_epi16(green, 5)), blue));
}

// Source rows onto destination rows, forwards or mirrored, 32 lanes at a
// time; a row's last pixels go through the same lanes under a mask, which
// neither reads nor writes the lanes it leaves out. Lanes whose source
// pixels all have alpha 0 leave the destination as it is, so they are not
// written at all.
[[gnu::target("avx512bw")]] void blend4444RowsWidest(const RegionCopy copy) {
    const bool mirrored = copy.columnStep < 0;
    const __m512i numbers = _mm512_load_si512(kLaneIndices.numbers);
    const __m512i last = _mm512_set1_epi16(31);
    const std::uint16_t* source = copy.source;
    std::uint16_t* destination = copy.destination;
    for (int row = 0; row < copy.height; ++row, source += copy.sourcePitch, destination += copy.rowStep) {
        for (int column = 0; column < copy.width; column += 32) {
            const int count = std::min(copy.width - column, 32);
            const __mmask32 lanes = leadingLanes(count);
            __m512i pixels = _mm512_maskz_loadu_epi16(lanes, source + column);
            if (_mm512_test_epi16_mask(pixels, _mm512_set1_epi16(static_cast<short>(0xF000))) == 0)
                continue;
            // Mirrored, source pixel k of the `count` lands at `to` + count - 1 - k.
            std::uint16_t* to = destination + column;
            if (mirrored) {
                to = destination - column - (count - 1);
                const __m512i back =
                    _mm512_sub_epi16(_mm512_set1_epi16(static_cast<short>(count - 1)), numbers);
                pixels = _mm512_permutexvar_epi16(_mm512_and_si512(back, last), pixels);
            }
            const __m512i under = _mm512_maskz_loadu_epi16(lanes, to);
            _mm512_mask_storeu_epi16(to, lanes, blend4444Over565Widest(under, pixels));
        }
    }
}
#endif

} // namespace

bool copyArgb4444Using(LaneWidth lanes, const RegionCopy& copy) {
    if (!hasLanes(lanes))
        return false;
    if (copy.width <= 0 || copy.height <= 0)
        return true;
    if (overlaps(copy)) {
        copyInOrder<PutArgb4444>(copy);
        return true;
    }
    if (copy.columnStep != 1 && copy.columnStep != -1) {
        copyTurned<PutArgb4444>(copy);
        return true;
    }
    switch (lanes) {
#if defined(__x86_64__)
    case LaneWidth::ThirtyTwo:
        blend4444RowsWidest(copy);
        break;
    case LaneWidth::Sixteen:
        blend4444RowsWide(copy);
        break;
#endif
    default:
        copyAlongRows<PutArgb4444>(copy);
        break;
    }
    return true;
}

void copyArgb4444(const RegionCopy& copy) {
    copyArgb4444Using(widestLanes(), copy);
}

namespace {

// Eight 0xAARRGGBB entries split into their 16-bit halves: `low` holds
// 0xGGBB of each, `high` 0xAARR (the entries' lanes laid out as a
// little-endian machine, x86-64 or ARM, stores them). Two interleaving
// shuffles, where narrowing each 32-bit lane took the lanes apart one by one
// on SSE2.
struct EntryHalves {
    Lanes16 low;
    Lanes16 high;
};

[[gnu::always_inline]] inline EntryHalves entryHalves(const std::int32_t* source) {
    Lanes16 first, second;
    std::memcpy(&first, source, sizeof first);
    std::memcpy(&second, source + 4, sizeof second);
    return {__builtin_shufflevector(first, second, 0, 2, 4, 6, 8, 10, 12, 14),
            __builtin_shufflevector(first, second, 1, 3, 5, 7, 9, 11, 13, 15)};
}

// rgb888To565 of each entry: red's top 5 bits from the high half, green's
// top 6 and blue's top 5 from the low half.
[[gnu::always_inline]] inline Lanes16 halvesTo565(EntryHalves entries) {
    return ((entries.high << 8) & 0xF800) | ((entries.low >> 5) & 0x07E0) | ((entries.low >> 3) & 0x001F);
}

// The blend of drawRgbRow's alpha mode in lanes of any width, the under
// pixels replaced by the result, from the entries' 16-bit halves. Each
// channel's blend (u * (256 - a) + c * a) >> 8 is u + ((c - u) * a >> 8)
// with an arithmetic shift (the u * 256 it takes apart divides exactly),
// one product instead of two; and an alpha of 255, which writes the colour
// itself, becomes 256, for which that sum is c. The changes are added to
// `under` in their channels' places as blend4444Over565Wide adds them. A
// product is at most 63 * 256 either way, which fits signed 16 bits.
template <class Wide, class Signed>
[[gnu::always_inline]] inline void blendEntries(Wide& under, const Wide& low, const Wide& high) {
    Wide alpha = high >> 8;
    alpha += (alpha + 1) >> 8;
    const auto factor = reinterpret_cast<Signed>(alpha);
    const auto red = reinterpret_cast<Signed>((high >> 3) & 0x1F) - reinterpret_cast<Signed>(under >> 11);
    const auto green =
        reinterpret_cast<Signed>((low >> 10) & 0x3F) - reinterpret_cast<Signed>((under >> 5) & 0x3F);
    const auto blue = reinterpret_cast<Signed>((low >> 3) & 0x1F) - reinterpret_cast<Signed>(under & 0x1F);
    under += reinterpret_cast<Wide>((((red * factor) >> 8) << 11) + (((green * factor) >> 8) << 5) +
                                    ((blue * factor) >> 8));
}

// Entries `from` to `count` blended eight lanes at a time, the last few one
// by one as the scalar helpers blend them. (Padding them out to a whole row
// of lanes costs more than it saves: the lanes would read back a buffer just
// written piece by piece, which waits for the pieces.)
void blendRowIn8(const std::int32_t* source, std::uint16_t* destination, int from, int count) {
    int i = from;
    for (; i + kLanes <= count; i += kLanes) {
        const EntryHalves entries = entryHalves(source + i);
        Lanes16 under = load(destination + i);
        blendEntries<Lanes16, SignedLanes16>(under, entries.low, entries.high);
        store(destination + i, under);
    }
    for (; i < count; ++i) {
        auto colour = static_cast<std::uint32_t>(source[i]);
        std::uint32_t alpha = colour >> 24;
        destination[i] = alpha == 255 ? pixels::rgb888To565(colour)
                                      : pixels::blend565(destination[i], pixels::rgb888To565(colour), alpha);
    }
}

#if defined(__x86_64__)
// Sixteen entries blended on a machine with AVX2, with the arithmetic of
// the 32-lane blend below (see there): red's difference times 8 by the
// alpha, green's times 256 and blue's times 8 through the high half of a
// product, an alpha of 255 made 256. The halves of the entries are packed
// within each 16-byte half of the register and put in order by one move of
// 8-byte quarters each. Sixteen entries of alpha 0 leave their pixels as
// they are and are not written.
[[gnu::target("avx2"), gnu::always_inline]] inline void blend16(const std::int32_t* entries,
                                                                std::uint16_t* pixels) {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(entries));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(entries + kWideLanes / 2));
    const __m256i lowHalves = _mm256_set1_epi32(0xFFFF);
    const __m256i high = _mm256_permute4x64_epi64(
        _mm256_packus_epi32(_mm256_srli_epi32(first, 16), _mm256_srli_epi32(second, 16)), 0xD8);
    if (_mm256_testz_si256(high, _mm256_set1_epi16(static_cast<short>(0xFF00))))
        return;
    const __m256i low = _mm256_permute4x64_epi64(
        _mm256_packus_epi32(_mm256_and_si256(first, lowHalves), _mm256_and_si256(second, lowHalves)), 0xD8);
    const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
    const __m256i low8 = _mm256_set1_epi16(0xF8);
    const __m256i greenAt8 = _mm256_set1_epi16(0x3F00);
    __m256i alpha = _mm256_srli_epi16(high, 8);
    alpha = _mm256_sub_epi16(alpha, _mm256_cmpeq_epi16(alpha, _mm256_set1_epi16(255)));
    const __m256i underBy8 = _mm256_slli_epi16(under, 3);
    const __m256i red = _mm256_and_si256(
        _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_and_si256(high, low8),
                                            _mm256_and_si256(_mm256_srli_epi16(under, 8), low8)),
                           alpha),
        _mm256_set1_epi16(static_cast<short>(0xF800)));
    const __m256i green = _mm256_slli_epi16(
        _mm256_mulhi_epi16(_mm256_sub_epi16(_mm256_and_si256(_mm256_srli_epi16(low, 2), greenAt8),
                                            _mm256_and_si256(underBy8, greenAt8)),
                           alpha),
        5);
    const __m256i blue =
        _mm256_mulhi_epi16(_mm256_sub_epi16(_mm256_and_si256(low, low8), _mm256_and_si256(underBy8, low8)),
                           _mm256_slli_epi16(alpha, 5));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels),
                        _mm256_add_epi16(_mm256_add_epi16(under, red), _mm256_add_epi16(green, blue)));
}

// The same sixteen lanes at a time on a machine with AVX2, the rest as the
// eight-lane loop does it.
[[gnu::target("avx2")]] void blendRowWide(const std::int32_t* source, std::uint16_t* destination, int count) {
    int i = 0;
    for (; i + kWideLanes <= count; i += kWideLanes)
        blend16(source + i, destination + i);
    blendRowIn8(source, destination, i, count);
}

// The same 32 lanes at a time where the processor has AVX-512BW, the last
// entries under a mask that neither reads nor writes the lanes it leaves
// out. Lanes whose entries all have alpha 0 leave their pixels as they are
// and are not written at all. Each channel's change floor((c - u) * a / 256)
// is taken with the channels at scales that spare shifts: red's difference
// times 8 by a gives the change times 2048, whose bits from 11 up are the
// change in its place (the sum with `under` is taken in 16 bits anyway);
// green's difference times 256 and blue's times 8 go through the high half
// of a product, by a and by a * 32, which divides by 65536 rounding down.
// The blend of 32 entries, their high and low halves in `high` and `low`,
// over `under`.
[[gnu::target("avx512bw"), gnu::always_inline]] inline __m512i blend32(__m512i high, __m512i low,
                                                                       __m512i under) {
    const __m512i low8 = _mm512_set1_epi16(0xF8);
    const __m512i greenAt8 = _mm512_set1_epi16(0x3F00);
    // An alpha of 255 becomes 256, which writes the colour itself.
    const __mmask32 whole = _mm512_cmpge_epu16_mask(high, _mm512_set1_epi16(static_cast<short>(0xFF00)));
    __m512i alpha = _mm512_srli_epi16(high, 8);
    alpha = _mm512_mask_add_epi16(alpha, whole, alpha, _mm512_set1_epi16(1));
    const __m512i underBy8 = _mm512_slli_epi16(under, 3);
    const __m512i red = _mm512_and_si512(
        _mm512_mullo_epi16(_mm512_sub_epi16(_mm512_and_si512(high, low8),
                                            _mm512_and_si512(_mm512_srli_epi16(under, 8), low8)),
                           alpha),
        _mm512_set1_epi16(static_cast<short>(0xF800)));
    const __m512i green = _mm512_slli_epi16(
        _mm512_mulhi_epi16(_mm512_sub_epi16(_mm512_and_si512(_mm512_srli_epi16(low, 2), greenAt8),
                                            _mm512_and_si512(underBy8, greenAt8)),
                           alpha),
        5);
    const __m512i blue =
        _mm512_mulhi_epi16(_mm512_sub_epi16(_mm512_and_si512(low, low8), _mm512_and_si512(underBy8, low8)),
                           _mm512_slli_epi16(alpha, 5));
    return _mm512_add_epi16(_mm512_add_epi16(under, red), _mm512_add_epi16(green, blue));
}

// Every 64-bit lane of a register, as a mask.
constexpr __mmask8 kEvery64BitLane = 0xFF;

// Rows of at most 16 entries, two rows at a time: the first row's entries
// in lanes 0 to 15 and the second's in lanes 16 to 31, each row read and
// written under the mask of its `count` lanes. The weather's raindrops and
// snowflakes are a few pixels wide, where a row in 32 lanes of its own left
// most of the work to lanes that are masked away. Returns the rows left over
// (0 or 1) for the row-by-row loop.
[[gnu::target("avx512bw"), gnu::always_inline]] inline int
blendRowPairsWidest(const std::int32_t*& source, std::ptrdiff_t sourcePitch, std::uint16_t*& destination,
                    std::ptrdiff_t pitch, int count, int height, __m512i even, __m512i odd) {
    const __mmask32 rowLanes = leadingLanes(count);
    const auto entryLanes = static_cast<__mmask16>(rowLanes);
    const __m512i alphaBits = _mm512_set1_epi16(static_cast<short>(0xFF00));
    for (; height >= 2; height -= 2, source += 2 * sourcePitch, destination += 2 * pitch) {
        const __m512i first = _mm512_maskz_loadu_epi32(entryLanes, source);
        const __m512i second = _mm512_maskz_loadu_epi32(entryLanes, source + sourcePitch);
        const __m512i high = _mm512_permutex2var_epi16(first, odd, second);
        if (_mm512_test_epi16_mask(high, alphaBits) == 0)
            continue;
        const __m512i low = _mm512_permutex2var_epi16(first, even, second);
        // Each row's pixels in the first 16 lanes of a load of its own; the
        // second row's go to lanes 16 to 31 (the 128-bit quarters 0 and 1 of
        // each load) and come back from there for its store. (The quarters
        // move in the zero-masking form keeping every lane: GCC 12 takes the
        // plain form's undefined merge source for an uninitialised value.)
        const __m512i firstUnder = _mm512_maskz_loadu_epi16(rowLanes, destination);
        const __m512i secondUnder = _mm512_maskz_loadu_epi16(rowLanes, destination + pitch);
        const __m512i blended =
            blend32(high, low, _mm512_maskz_shuffle_i64x2(kEvery64BitLane, firstUnder, secondUnder, 0x44));
        _mm512_mask_storeu_epi16(destination, rowLanes, blended);
        _mm512_mask_storeu_epi16(destination + pitch, rowLanes,
                                 _mm512_maskz_shuffle_i64x2(kEvery64BitLane, blended, blended, 0xEE));
    }
    return height;
}

// Rows of `count` entries, `sourcePitch` apart, onto rows `pitch` apart.
// The lane tables, the constants and the mask of each row's last entries
// are set once for the block: the strip weather's mist is hundreds of rows
// of a few hundred entries, a call each, where that set-up cost as much as
// a group of 32 entries.
[[gnu::target("avx512bw")]] void blendRowsWidest(const std::int32_t* source, std::ptrdiff_t sourcePitch,
                                                 std::uint16_t* destination, std::ptrdiff_t pitch, int count,
                                                 int height) {
    const __m512i even = _mm512_load_si512(kLaneIndices.even);
    const __m512i odd = _mm512_load_si512(kLaneIndices.odd);
    if (count <= kWidestLanes / 2)
        height = blendRowPairsWidest(source, sourcePitch, destination, pitch, count, height, even, odd);
    const __m512i alphaBits = _mm512_set1_epi16(static_cast<short>(0xFF00));
    const int whole = count / kWidestLanes * kWidestLanes;
    const __mmask32 lanes = leadingLanes(count - whole);
    const __mmask16 firstHalf = static_cast<__mmask16>(lanes);
    const __mmask16 secondHalf = static_cast<__mmask16>(lanes >> 16);
    for (int row = 0; row < height; ++row, source += sourcePitch, destination += pitch) {
        for (int i = 0; i < whole; i += kWidestLanes) {
            const __m512i first = _mm512_loadu_si512(source + i);
            const __m512i second = _mm512_loadu_si512(source + i + 16);
            const __m512i high = _mm512_permutex2var_epi16(first, odd, second);
            if (_mm512_test_epi16_mask(high, alphaBits) == 0)
                continue;
            const __m512i low = _mm512_permutex2var_epi16(first, even, second);
            _mm512_storeu_si512(destination + i, blend32(high, low, _mm512_loadu_si512(destination + i)));
        }
        if (whole == count)
            continue;
        const __m512i first = _mm512_maskz_loadu_epi32(firstHalf, source + whole);
        const __m512i second = secondHalf != 0 ? _mm512_maskz_loadu_epi32(secondHalf, source + whole + 16)
                                               : _mm512_setzero_si512();
        const __m512i high = _mm512_permutex2var_epi16(first, odd, second);
        const __m512i low = _mm512_permutex2var_epi16(first, even, second);
        _mm512_mask_storeu_epi16(destination + whole, lanes,
                                 blend32(high, low, _mm512_maskz_loadu_epi16(lanes, destination + whole)));
    }
}

[[gnu::target("avx512bw")]] void blendRowWidest(const std::int32_t* source, std::uint16_t* destination,
                                                int count) {
    blendRowsWidest(source, 0, destination, 0, count, 1);
}

// What the mist's blend keeps over a block of rows: the colour table's
// halves and the table blended over the last one-value group's value.
struct IndexedBlend {
    __m512i lowTable;
    __m512i highTable;
    // The table blended over the pixel value in every lane of `blendedOver`;
    // set by the first group of one value.
    __m512i blendedTable = _mm512_setzero_si512();
    __m512i blendedOver = _mm512_setzero_si512();
    bool blendedYet = false;
};

// `pixels` onto a group: all 32 lanes (`whole`) without a mask.
template <bool whole>
[[gnu::target("avx512bw"), gnu::always_inline]] inline void putGroupWidest(std::uint16_t* to, __mmask32 lanes,
                                                                           __m512i pixels) {
    if constexpr (whole)
        _mm512_storeu_si512(to, pixels);
    else
        _mm512_mask_storeu_epi16(to, lanes, pixels);
}

// One group of `lanes` from `to`, their indices from `indices`. A whole
// group (all 32 lanes) loads and stores without a mask: a masked store
// costs this processor more than a plain one, and the strip weather's mist
// is thousands of whole groups a frame. A group over the value of the table
// kept is told by one comparison with the value's lanes as kept, without
// its first pixel broadcast again: most of the mist's groups lie over the
// sky, one value row after row.
template <bool whole>
[[gnu::target("avx512bw"), gnu::always_inline]] inline void
blendIndexedGroupWidest(IndexedBlend& blend, const std::uint8_t* indices, std::uint16_t* to,
                        __mmask32 lanes) {
    const __m512i alphaBits = _mm512_set1_epi16(static_cast<short>(0xFF00));
    const __m512i pixels = whole ? _mm512_loadu_si512(to) : _mm512_maskz_loadu_epi16(lanes, to);
    // (The quarter moves in the zero-masking form, as in blendRowPairsWidest.)
    const __m512i picks = _mm512_cvtepu8_epi16(
        whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(indices))
              : _mm512_maskz_extracti64x4_epi64(0xF, _mm512_maskz_loadu_epi8(__mmask64{lanes}, indices), 0));
    if (blend.blendedYet && _mm512_mask_cmpneq_epu16_mask(lanes, pixels, blend.blendedOver) == 0) {
        putGroupWidest<whole>(to, lanes, _mm512_permutexvar_epi16(picks, blend.blendedTable));
        return;
    }
    const __m512i one = _mm512_set1_epi16(static_cast<short>(to[0]));
    if (_mm512_mask_cmpneq_epu16_mask(lanes, pixels, one) == 0) {
        blend.blendedTable = blend32(blend.highTable, blend.lowTable, one);
        blend.blendedOver = one;
        blend.blendedYet = true;
        putGroupWidest<whole>(to, lanes, _mm512_permutexvar_epi16(picks, blend.blendedTable));
        return;
    }
    const __m512i high = _mm512_permutexvar_epi16(picks, blend.highTable);
    if (_mm512_mask_test_epi16_mask(lanes, high, alphaBits) == 0)
        return;
    const __m512i low = _mm512_permutexvar_epi16(picks, blend.lowTable);
    putGroupWidest<whole>(to, lanes, blend32(high, low, pixels));
}

// The alpha blend of byte indices through a table of 32 colours: each index
// picks its entry's 16-bit halves from two 32-lane tables with one
// permutation each, where the 32-bit entries took two loads and two
// permutations; the blend is blendRowsWidest's. The blend works lane by
// lane, so where the 32 pixels under a group are one pixel value the
// group's blends are the table's entries blended over that value, picked
// by the indices with one permutation instead of the blend's thirty-odd
// operations; the table so blended is kept while the value repeats (the
// sky's rows are one colour across). Other groups whose colours all have
// alpha 0 are neither blended nor written.
[[gnu::target("avx512bw")]] void blendIndexedRowsWidest(const IndexedRows& rows, std::uint16_t* destination,
                                                        std::ptrdiff_t pitch, int count, int height) {
    alignas(64) std::uint16_t lowHalves[kIndexedColours];
    alignas(64) std::uint16_t highHalves[kIndexedColours];
    for (int k = 0; k < kIndexedColours; ++k) {
        const auto colour = static_cast<std::uint32_t>(rows.colours[k]);
        lowHalves[k] = static_cast<std::uint16_t>(colour);
        highHalves[k] = static_cast<std::uint16_t>(colour >> 16);
    }
    IndexedBlend blend{.lowTable = _mm512_load_si512(lowHalves), .highTable = _mm512_load_si512(highHalves)};
    const int whole = count / kWidestLanes * kWidestLanes;
    const __mmask32 end = leadingLanes(count - whole);
    const std::uint8_t* indices = rows.indices;
    for (int row = 0; row < height; ++row, indices += rows.indexPitch, destination += pitch) {
        for (int i = 0; i < whole; i += kWidestLanes)
            blendIndexedGroupWidest<true>(blend, indices + i, destination + i, kAll32);
        if (whole < count)
            blendIndexedGroupWidest<false>(blend, indices + whole, destination + whole, end);
    }
}
#endif

} // namespace

bool drawRgbRowUsing(LaneWidth lanes, const std::int32_t* source, std::uint16_t* destination, int count,
                     RgbMode mode) {
    if (!hasLanes(lanes))
        return false;
    int i = 0;
    switch (mode) {
    case RgbMode::Opaque:
        for (; i + kLanes <= count; i += kLanes)
            store(destination + i, halvesTo565(entryHalves(source + i)));
        for (; i < count; ++i)
            destination[i] = pixels::rgb888To565(static_cast<std::uint32_t>(source[i]));
        break;
    case RgbMode::ProcessAlpha:
        if (count <= 0)
            break;
        switch (lanes) {
#if defined(__x86_64__)
        case LaneWidth::ThirtyTwo:
            blendRowWidest(source, destination, count);
            break;
        case LaneWidth::Sixteen:
            blendRowWide(source, destination, count);
            break;
#endif
        default:
            blendRowIn8(source, destination, 0, count);
            break;
        }
        break;
    case RgbMode::ToArgb4444:
        // The top nibbles of alpha and red from the high half, of green and
        // blue from the low half.
        for (; i + kLanes <= count; i += kLanes) {
            const EntryHalves entries = entryHalves(source + i);
            store(destination + i, (entries.high & 0xF000) | ((entries.high << 4) & 0x0F00) |
                                       ((entries.low >> 8) & 0x00F0) | ((entries.low >> 4) & 0x000F));
        }
        for (; i < count; ++i)
            destination[i] = pixels::argbTo4444(static_cast<std::uint32_t>(source[i]));
        break;
    }
    return true;
}

void drawRgbRow(const std::int32_t* source, std::uint16_t* destination, int count, RgbMode mode) {
#if defined(__x86_64__)
    // The common case straight to its lanes: drawRGB calls this once a row,
    // often for rows of a few pixels (text), where the call is much of the work.
    if (mode == RgbMode::ProcessAlpha && widestLanes() == LaneWidth::ThirtyTwo) {
        if (count > 0)
            blendRowWidest(source, destination, count);
        return;
    }
#endif
    drawRgbRowUsing(widestLanes(), source, destination, count, mode);
}

bool drawIndexedRowsUsing(LaneWidth lanes, const IndexedRows& rows, std::uint16_t* destination,
                          std::ptrdiff_t pitch, int width, int height, RgbMode mode) {
    if (!hasLanes(lanes))
        return false;
    if (width <= 0)
        return true;
#if defined(__x86_64__)
    if (lanes == LaneWidth::ThirtyTwo && mode == RgbMode::ProcessAlpha) {
        blendIndexedRowsWidest(rows, destination, pitch, width, height);
        return true;
    }
#endif
    // Elsewhere each row's entries are looked up into a block on the stack,
    // a part at a time, and drawn as drawRgbRow draws them.
    constexpr int kPart = 256;
    std::int32_t entries[kPart];
    const std::uint8_t* indices = rows.indices;
    for (int row = 0; row < height; ++row, indices += rows.indexPitch, destination += pitch) {
        for (int from = 0; from < width; from += kPart) {
            const int count = std::min(width - from, kPart);
            for (int i = 0; i < count; ++i)
                entries[i] = rows.colours[indices[from + i] & (kIndexedColours - 1)];
            drawRgbRowUsing(lanes, entries, destination + from, count, mode);
        }
    }
    return true;
}

bool indexedRowsHaveLanes() {
    return widestLanes() == LaneWidth::ThirtyTwo;
}

void drawIndexedRows(const IndexedRows& rows, std::uint16_t* destination, std::ptrdiff_t pitch, int width,
                     int height, RgbMode mode) {
    drawIndexedRowsUsing(widestLanes(), rows, destination, pitch, width, height, mode);
}

void drawRgbRows(const std::int32_t* source, std::ptrdiff_t sourcePitch, std::uint16_t* destination,
                 std::ptrdiff_t pitch, int width, int height, RgbMode mode) {
    if (width <= 0)
        return;
#if defined(__x86_64__)
    if (mode == RgbMode::ProcessAlpha && widestLanes() == LaneWidth::ThirtyTwo) {
        blendRowsWidest(source, sourcePitch, destination, pitch, width, height);
        return;
    }
#endif
    const LaneWidth lanes = widestLanes();
    for (int row = 0; row < height; ++row, source += sourcePitch, destination += pitch)
        drawRgbRowUsing(lanes, source, destination, width, mode);
}

} // namespace platform::pixels

#include "platform/lcdui/pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using namespace platform::pixels;

// One 565 pixel from its channels.
constexpr std::uint16_t rgb565(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return static_cast<std::uint16_t>(red << 11 | green << 5 | blue);
}

TEST(Pixels, ColourConversionsKeepAndWidenTheTopBits) {
    EXPECT_EQ(rgb888To565(0x123456), rgb565(0x12 >> 3, 0x34 >> 2, 0x56 >> 3));
    EXPECT_EQ(rgb888To565(0xFFFF00FF), kColourKey);
    EXPECT_EQ(rgb565ToArgb(0xFFFF), 0xFFFFFFFFu);
    EXPECT_EQ(rgb565ToArgb(rgb565(16, 32, 1)), 0xFF000000u | 131 << 16 | 129 << 8 | 8);
    EXPECT_EQ(argbTo4444(0x89ABCDEF), 0x8ACE);
    EXPECT_EQ(argb4444ToArgb(0x8ACE), 0x88AACCEEu);
}

TEST(Pixels, FillBlendedMixesEachChannelByAlphaOver256) {
    struct Case {
        std::uint16_t under, colour;
        std::uint32_t alpha;
    };
    const Case cases[] = {
        {rgb565(31, 63, 31), rgb565(0, 0, 0), 128},  {rgb565(0, 0, 0), rgb565(31, 63, 31), 1},
        {rgb565(10, 20, 30), rgb565(30, 2, 1), 200}, {rgb565(10, 20, 30), rgb565(30, 2, 1), 255},
        {rgb565(7, 7, 7), rgb565(30, 60, 30), 0},
    };
    for (const Case& c : cases) {
        // Two rows of three, with a fourth pixel per row outside the fill.
        std::vector<std::uint16_t> pixels(8, c.under);
        fillBlended(pixels.data(), 4, 3, 2, c.colour, c.alpha);
        auto channel = [&](int shift, std::uint32_t mask) {
            return ((c.under >> shift & mask) * (256 - c.alpha) + (c.colour >> shift & mask) * c.alpha) >> 8;
        };
        std::uint16_t mixed = rgb565(channel(11, 31), channel(5, 63), channel(0, 31));
        EXPECT_EQ(pixels,
                  (std::vector<std::uint16_t>{mixed, mixed, mixed, c.under, mixed, mixed, mixed, c.under}))
            << c.alpha;
    }
}

TEST(Pixels, IndexedCopiesLookEachPixelUpAndSkipTheKeyAndIndicesPastThePalette) {
    // Index 1 names the colour key; 5 and above lie past the palette.
    const std::uint16_t palette[] = {0x0001, kColourKey, 0x0003, 0x0004, 0xABCD};
    constexpr std::uint16_t kUnder = 0x7777, U = kUnder;
    struct Case {
        const char* name;
        bool nibbles;
        std::vector<std::uint8_t> source; // two rows
        std::ptrdiff_t sourcePitch;
        std::ptrdiff_t first, columnStep, rowStep; // where pixel (0, 0) lands, and the steps
        std::vector<std::uint16_t> expected;       // the destination, `kUnder` where nothing lands
    };
    // Three columns from column 1 of each row: an odd start and an odd width
    // show a nibble taken from the wrong half of its byte.
    const Case cases[] = {
        {"bytes", false, {9, 0, 1, 2, 0, 4, 7, 3}, 4, 0, 1, 4, {1, U, 3, U, 0xABCD, U, 4, U}},
        {"nibbles, high first", true, {0x01, 0x23, 0x40, 0x4F}, 2, 0, 1, 4, {U, 3, 4, U, 1, 0xABCD, U, U}},
        // Source rows go up destination columns (a turned region), rows two pixels apart.
        {"bytes turned", false, {9, 0, 1, 2, 0, 4, 7, 3}, 4, 1, 2, -1, {0xABCD, 1, U, U, 4, 3}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint16_t> pixels(c.expected.size(), kUnder);
        const IndexedCopy copy{c.source.data(),         c.sourcePitch, 1,         palette, 5,
                               pixels.data() + c.first, c.columnStep,  c.rowStep, 3,       2};
        (c.nibbles ? copyIndexed4 : copyIndexed8)(copy);
        EXPECT_EQ(pixels, c.expected) << c.name;
    }
}

TEST(Pixels, FillArgb4444GivesTheScalarBlendOfEveryPixelInEveryLaneWidth) {
    // Every 565 value under sources of every alpha and of dark, light and
    // mixed channels, a row long enough for the wide loops and a tail.
    std::vector<std::uint16_t> unders(65536 + 31);
    for (std::size_t i = 0; i < unders.size(); ++i)
        unders[i] = static_cast<std::uint16_t>(i * 40503u);
    const std::uint16_t colours[] = {0x000, 0xFFF, 0xF00, 0x0F0, 0x00F, 0x888, 0x17E, 0xE71};
    for (LaneWidth lanes : {LaneWidth::Eight, LaneWidth::Sixteen, LaneWidth::ThirtyTwo}) {
        for (std::uint16_t alpha = 0; alpha < 16; ++alpha) {
            for (std::uint16_t colour : colours) {
                const auto source = static_cast<std::uint16_t>(alpha << 12 | colour);
                std::vector<std::uint16_t> pixels = unders;
                if (!fillArgb4444Using(lanes, pixels.data(), 0, static_cast<int>(pixels.size()), 1, source))
                    break;
                std::vector<std::uint16_t> expected = unders;
                for (std::uint16_t& pixel : expected)
                    pixel = blend4444Over565(pixel, source);
                ASSERT_EQ(pixels, expected) << static_cast<int>(lanes) << " " << std::hex << source;
            }
        }
    }
    // Rows `pitch` apart, the pixels between them untouched.
    std::vector<std::uint16_t> block(5 * 40, 0x1234);
    fillArgb4444(block.data() + 1, 40, 37, 5, 0x8F00);
    for (std::size_t i = 0; i < block.size(); ++i) {
        const bool inside = i % 40 >= 1 && i % 40 < 38;
        EXPECT_EQ(block[i], inside ? blend4444Over565(0x1234, 0x8F00) : 0x1234) << i;
    }
}

constexpr LaneWidth kLaneWidths[] = {LaneWidth::Eight, LaneWidth::Sixteen, LaneWidth::ThirtyTwo};

// What drawRgbRow's alpha mode makes of one entry over one pixel.
std::uint16_t blendedEntry(std::uint16_t under, std::uint32_t entry) {
    const std::uint32_t alpha = entry >> 24;
    return alpha == 255 ? rgb888To565(entry) : blend565(under, rgb888To565(entry), alpha);
}

// A pseudo-random 32-bit value for `i`.
std::uint32_t scrambled(std::uint32_t i) {
    i *= 2654435761u;
    return i ^ i >> 15;
}

TEST(Pixels, DrawRgbRowBlendsEveryChannelPairAndAlphaAsTheScalarRuleInEveryLaneWidth) {
    // Under every 565 value, for every alpha: each channel of the pixel
    // meets every value of the entry's same channel (red from the pixel's
    // blue bits, green from its red bits and the round, blue from its green
    // bits), with the entry's bits below those that count set at random. A
    // row long enough for the wide loops and a tail.
    constexpr std::uint32_t kCount = 65536 + 37;
    std::vector<std::uint16_t> unders(kCount);
    for (std::uint32_t i = 0; i < kCount; ++i)
        unders[i] = static_cast<std::uint16_t>(i);
    std::vector<std::int32_t> entries(kCount);
    std::vector<std::uint16_t> expected(kCount);
    for (std::uint32_t alpha = 0; alpha < 256; ++alpha) {
        for (std::uint32_t round = 0; round < 2; ++round) {
            for (std::uint32_t i = 0; i < kCount; ++i) {
                const std::uint32_t junk = scrambled(i + alpha * 7 + round);
                const std::uint32_t red = (i & 31) << 3 | (junk & 7);
                const std::uint32_t green = ((i >> 11 & 31) | round << 5) << 2 | (junk >> 3 & 3);
                const std::uint32_t blue = (i >> 5 & 31) << 3 | (junk >> 5 & 7);
                const std::uint32_t entry = alpha << 24 | red << 16 | green << 8 | blue;
                entries[i] = static_cast<std::int32_t>(entry);
                expected[i] = blendedEntry(unders[i], entry);
            }
            for (LaneWidth lanes : kLaneWidths) {
                std::vector<std::uint16_t> pixels = unders;
                if (!drawRgbRowUsing(lanes, entries.data(), pixels.data(), static_cast<int>(kCount),
                                     RgbMode::ProcessAlpha))
                    continue;
                ASSERT_EQ(pixels, expected)
                    << static_cast<int>(lanes) << " alpha " << alpha << " round " << round;
            }
        }
    }
}

TEST(Pixels, DrawRgbRowTouchesExactlyItsCountInEveryLaneWidthAndMode) {
    // Rows of every length up to a few wide lanes, from an odd place, with
    // entries of alpha 0, 255 and between, between guard pixels.
    for (LaneWidth lanes : kLaneWidths) {
        for (RgbMode mode : {RgbMode::Opaque, RgbMode::ProcessAlpha, RgbMode::ToArgb4444}) {
            for (int count = 0; count <= 100; ++count) {
                std::vector<std::int32_t> entries(static_cast<std::size_t>(count) + 1);
                std::vector<std::uint16_t> pixels(static_cast<std::size_t>(count) + 2);
                for (std::size_t i = 0; i < entries.size(); ++i) {
                    std::uint32_t entry = scrambled(static_cast<std::uint32_t>(i * 31 + count));
                    if (i % 3 == 0)
                        entry &= 0x00FFFFFF;
                    else if (i % 3 == 1)
                        entry |= 0xFF000000;
                    entries[i] = static_cast<std::int32_t>(entry);
                }
                for (std::size_t i = 0; i < pixels.size(); ++i)
                    pixels[i] = static_cast<std::uint16_t>(scrambled(static_cast<std::uint32_t>(i + 977)));
                std::vector<std::uint16_t> expected = pixels;
                for (int i = 0; i < count; ++i) {
                    const auto entry = static_cast<std::uint32_t>(entries[static_cast<std::size_t>(i) + 1]);
                    std::uint16_t& pixel = expected[static_cast<std::size_t>(i) + 1];
                    pixel = mode == RgbMode::Opaque       ? rgb888To565(entry)
                            : mode == RgbMode::ToArgb4444 ? argbTo4444(entry)
                                                          : blendedEntry(pixel, entry);
                }
                if (!drawRgbRowUsing(lanes, entries.data() + 1, pixels.data() + 1, count, mode))
                    break;
                ASSERT_EQ(pixels, expected)
                    << static_cast<int>(lanes) << " mode " << static_cast<int>(mode) << " count " << count;
            }
        }
    }
}

TEST(Pixels, DrawRgbRowsDrawsEachRowAsDrawRgbRowAndNothingBetweenThem) {
    // Blocks of 5 rows, read downwards with a gap after each row and
    // upwards, onto rows with a gap between them, in every mode: rows whose
    // last entries fill less than half of 32 lanes, more than half, and none,
    // and rows of at most 16 entries, which blend two rows at a time and the
    // odd row last.
    constexpr int kHeight = 5, kSourcePitch = 70, kPitch = 68;
    std::vector<std::int32_t> entries(kSourcePitch * kHeight);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::uint32_t entry = scrambled(static_cast<std::uint32_t>(i));
        if (i % 5 == 0)
            entry &= 0x00FFFFFF;
        entries[i] = static_cast<std::int32_t>(entry);
    }
    std::vector<std::uint16_t> unders(kPitch * kHeight);
    for (std::size_t i = 0; i < unders.size(); ++i)
        unders[i] = static_cast<std::uint16_t>(scrambled(static_cast<std::uint32_t>(i + 313)));
    for (const int width : {1, 6, 11, 16, 45, 61, 64}) {
        for (RgbMode mode : {RgbMode::Opaque, RgbMode::ProcessAlpha, RgbMode::ToArgb4444}) {
            for (const bool upwards : {false, true}) {
                const std::int32_t* first = entries.data() + (upwards ? kSourcePitch * (kHeight - 1) + 3 : 3);
                const std::ptrdiff_t sourcePitch = upwards ? -kSourcePitch : kSourcePitch;
                std::vector<std::uint16_t> expected = unders;
                for (int row = 0; row < kHeight; ++row)
                    drawRgbRow(first + row * sourcePitch, expected.data() + row * kPitch + 1, width, mode);
                std::vector<std::uint16_t> pixels = unders;
                drawRgbRows(first, sourcePitch, pixels.data() + 1, kPitch, width, kHeight, mode);
                EXPECT_EQ(pixels, expected) << width << " wide, mode " << static_cast<int>(mode)
                                            << (upwards ? " upwards" : " downwards");
            }
        }
    }
}

TEST(Pixels, DrawIndexedRowsDrawsTheColoursItsIndicesNameAsDrawRgbRowsInEveryLaneWidthAndMode) {
    // Rows of 70 indices (some past the table's 32, which wrap) over rows
    // of one pixel value (where the table's blends over that value stand
    // for the blend), of one value and then mixed within a group, and of
    // another value and back; the colours include alpha 0 and 255. Widths
    // leave a group's last lanes empty, part filled and full.
    constexpr int kHeight = 4, kIndexPitch = 70, kPitch = 72;
    std::vector<std::int32_t> colours(platform::pixels::kIndexedColours);
    for (std::size_t k = 0; k < colours.size(); ++k)
        colours[k] = static_cast<std::int32_t>(scrambled(static_cast<std::uint32_t>(k + 71)));
    colours[0] &= 0x00FFFFFF;
    colours[1] |= static_cast<std::int32_t>(0xFF000000u);
    std::vector<std::uint8_t> indices(kIndexPitch * kHeight);
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<std::uint8_t>(scrambled(static_cast<std::uint32_t>(i + 5)) % 40);
    // Row 0 all one value, row 1 that value for 40 pixels and then mixed,
    // row 2 another value, row 3 the first again.
    constexpr std::uint16_t kSky = 0x7BEF, kOther = 0x0410;
    std::vector<std::uint16_t> unders(kPitch * kHeight);
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kPitch; ++column) {
            const auto at = static_cast<std::size_t>(row * kPitch + column);
            unders[at] = row == 2 ? kOther
                         : row != 1 || column <= 40
                             ? kSky
                             : static_cast<std::uint16_t>(scrambled(static_cast<std::uint32_t>(at)));
        }
    }
    std::vector<std::int32_t> entries(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i)
        entries[i] = colours[indices[i] % 32];
    for (const int width : {1, 13, 32, 45, 64, 70}) {
        for (RgbMode mode : {RgbMode::Opaque, RgbMode::ProcessAlpha, RgbMode::ToArgb4444}) {
            std::vector<std::uint16_t> expected = unders;
            drawRgbRows(entries.data(), kIndexPitch, expected.data() + 1, kPitch, width, kHeight, mode);
            for (LaneWidth lanes : kLaneWidths) {
                std::vector<std::uint16_t> pixels = unders;
                if (!platform::pixels::drawIndexedRowsUsing(lanes,
                                                            {indices.data(), kIndexPitch, colours.data()},
                                                            pixels.data() + 1, kPitch, width, kHeight, mode))
                    continue;
                EXPECT_EQ(pixels, expected) << width << " wide, mode " << static_cast<int>(mode) << ", "
                                            << static_cast<int>(lanes) << " lanes";
            }
        }
    }
}

TEST(Pixels, CopyArgb4444BlendsEveryChannelPairAndAlphaAsTheScalarRuleInEveryLaneWidth) {
    // Under every 565 value, for every alpha, forwards and mirrored: each
    // channel of the pixel meets every value of the source's same channel
    // (red from the pixel's blue bits, green from its red bits, blue from its
    // green bits). One row long enough for the wide loops and a tail.
    constexpr std::uint32_t kCount = 65536 + 37;
    std::vector<std::uint16_t> unders(kCount);
    for (std::uint32_t i = 0; i < kCount; ++i)
        unders[i] = static_cast<std::uint16_t>(i);
    std::vector<std::uint16_t> sources(kCount);
    for (std::uint32_t alpha = 0; alpha < 16; ++alpha) {
        for (std::uint32_t i = 0; i < kCount; ++i)
            sources[i] =
                static_cast<std::uint16_t>(alpha << 12 | (i & 15) << 8 | (i >> 11 & 15) << 4 | (i >> 5 & 15));
        for (bool mirrored : {false, true}) {
            // Mirrored, source pixel k lands on pixel kCount - 1 - k.
            std::vector<std::uint16_t> expected = unders;
            for (std::uint32_t k = 0; k < kCount; ++k) {
                std::uint16_t& pixel = expected[mirrored ? kCount - 1 - k : k];
                pixel = blend4444Over565(pixel, sources[k]);
            }
            for (LaneWidth lanes : kLaneWidths) {
                std::vector<std::uint16_t> pixels = unders;
                const RegionCopy copy{sources.data(),
                                      static_cast<std::ptrdiff_t>(kCount),
                                      pixels.data() + (mirrored ? kCount - 1 : 0),
                                      mirrored ? -1 : 1,
                                      static_cast<std::ptrdiff_t>(kCount),
                                      static_cast<int>(kCount),
                                      1};
                if (!copyArgb4444Using(lanes, copy))
                    continue;
                ASSERT_EQ(pixels, expected)
                    << static_cast<int>(lanes) << " alpha " << alpha << (mirrored ? " mirrored" : "");
            }
        }
    }
}

TEST(Pixels, CopyArgb4444TouchesExactlyItsRegionInEveryLaneWidth) {
    // Regions of every width up to a few wide lanes, three rows, forwards and
    // mirrored, flipped upside down too, inside a larger picture whose other
    // pixels stay as they are.
    constexpr int kPitch = 110, kRows = 5;
    for (LaneWidth lanes : kLaneWidths) {
        for (int width = 1; width <= 100; ++width) {
            for (int direction = 0; direction < 4; ++direction) {
                const bool mirrored = direction & 1, upsideDown = direction & 2;
                std::vector<std::uint16_t> sources(static_cast<std::size_t>(kPitch) * 3);
                for (std::size_t i = 0; i < sources.size(); ++i) {
                    const std::uint32_t value = scrambled(static_cast<std::uint32_t>(i * 7 + width));
                    sources[i] = static_cast<std::uint16_t>(value % 3 == 0 ? value & 0x0FFF : value);
                }
                std::vector<std::uint16_t> pixels(static_cast<std::size_t>(kPitch) * kRows);
                for (std::size_t i = 0; i < pixels.size(); ++i)
                    pixels[i] = static_cast<std::uint16_t>(scrambled(static_cast<std::uint32_t>(i + 5)));
                // Source pixel (u, v) of the region lands on row 1 + v (or 3 - v), column 3 + u (or 3 + width
                // - 1 - u).
                auto place = [&](int u, int v) {
                    const int row = upsideDown ? 3 - v : 1 + v;
                    const int column = mirrored ? 3 + width - 1 - u : 3 + u;
                    return static_cast<std::size_t>(row * kPitch + column);
                };
                std::vector<std::uint16_t> expected = pixels;
                for (int v = 0; v < 3; ++v) {
                    for (int u = 0; u < width; ++u) {
                        std::uint16_t& pixel = expected[place(u, v)];
                        pixel =
                            blend4444Over565(pixel, sources[static_cast<std::size_t>(v * kPitch + u + 1)]);
                    }
                }
                const RegionCopy copy{sources.data() + 1,
                                      kPitch,
                                      pixels.data() + place(0, 0),
                                      mirrored ? -1 : 1,
                                      upsideDown ? -kPitch : kPitch,
                                      width,
                                      3};
                if (!copyArgb4444Using(lanes, copy))
                    break;
                ASSERT_EQ(pixels, expected)
                    << static_cast<int>(lanes) << " width " << width << " direction " << direction;
            }
        }
    }
}

TEST(Pixels, SolidFillsSetExactlyTheirRectangleInEveryLaneWidth) {
    // Every width from 1 to 70, in rows that follow each other without a gap
    // and rows with a gap between them, of a colour set bytewise and of one
    // that is not; the pixels around the rectangle stay as they were.
    constexpr std::ptrdiff_t kPitch = 75;
    std::vector<std::uint16_t> unders(kPitch * 6);
    for (std::size_t i = 0; i < unders.size(); ++i)
        unders[i] = static_cast<std::uint16_t>(i * 40503u);
    for (std::uint16_t value : {std::uint16_t{0x1234}, std::uint16_t{0xFFFF}, std::uint16_t{0x0000}}) {
        for (int width = 1; width <= 70; ++width) {
            for (std::ptrdiff_t pitch : {static_cast<std::ptrdiff_t>(width), kPitch}) {
                const int height = pitch == width ? 4 : 3;
                std::vector<std::uint16_t> expected = unders;
                for (int row = 0; row < height; ++row)
                    std::fill_n(expected.begin() + 1 + row * pitch, width, value);
                for (LaneWidth lanes : kLaneWidths) {
                    std::vector<std::uint16_t> pixels = unders;
                    if (!fillSolidUsing(lanes, pixels.data() + 1, pitch, width, height, value))
                        continue;
                    ASSERT_EQ(pixels, expected) << "lanes " << static_cast<int>(lanes) << " width " << width
                                                << " pitch " << pitch << " value " << value;
                }
            }
        }
    }
}

TEST(Pixels, SolidRunsSetExactlyTheirPixelsInEveryLaneWidth) {
    // One run of every length from 1 to 100, each on its own row of 105
    // pixels from a column of its own; the rest of every row stays as it was.
    constexpr int kLongest = 100, kPitch = 105;
    std::vector<std::uint16_t> unders(static_cast<std::size_t>(kPitch) * kLongest);
    for (std::size_t i = 0; i < unders.size(); ++i)
        unders[i] = static_cast<std::uint16_t>(i * 40503u);
    std::vector<std::uint16_t> expected = unders;
    for (int length = 1; length <= kLongest; ++length)
        std::fill_n(expected.begin() + (length - 1) * kPitch + length % 5, length, 0x1234);
    for (LaneWidth lanes : kLaneWidths) {
        std::vector<std::uint16_t> pixels = unders;
        std::vector<SolidRun> runs;
        for (int length = 1; length <= kLongest; ++length)
            runs.push_back({pixels.data() + (length - 1) * kPitch + length % 5, length});
        if (!fillSolidRunsUsing(lanes, runs.data(), static_cast<int>(runs.size()), 0x1234))
            continue;
        ASSERT_EQ(pixels, expected) << "lanes " << static_cast<int>(lanes);
    }
}

TEST(Pixels, PlainAndKeyedCopiesPutEachPixelWhereTheScalarRulePutsItInEveryLaneWidth) {
    // Every width from 1 to 70 against heights at the edges of the 8, 16
    // and 32 pixel blocks, and the same turned about, in each of the eight
    // ways a region lands (along rows or turned, either way along each
    // axis), from odd and even source pitches onto a destination of odd
    // pitch, source and destination starting anywhere in a 64-byte line.
    // The whole destination is compared, so a lane that strays outside the
    // region shows too.
    const int edges[] = {1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 70, 96, 100};
    std::vector<std::pair<int, int>> sizes;
    for (int length = 1; length <= 70; ++length) {
        for (int edge : edges) {
            sizes.emplace_back(length, edge);
            sizes.emplace_back(edge, length);
        }
    }
    constexpr std::ptrdiff_t kPitch = 141;
    constexpr int kMargin = 3;
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    std::vector<std::uint16_t> unders(kPitch * (100 + 2 * kMargin));
    for (std::uint16_t& pixel : unders)
        pixel = static_cast<std::uint16_t>(next());
    for (auto [width, height] : sizes) {
        const std::ptrdiff_t sourcePitch = width + (width + height) % 4;
        const int sourceShift = (width * 7 + height) % 32;
        std::vector<std::uint16_t> sourcePixels(static_cast<std::size_t>(sourcePitch * height + sourceShift));
        for (std::uint16_t& pixel : sourcePixels)
            pixel = next() % 4 == 0 ? kColourKey : static_cast<std::uint16_t>(next());
        const std::uint16_t* source = sourcePixels.data() + sourceShift;
        for (int way = 0; way < 8; ++way) {
            const bool turned = (way & 4) != 0;
            const std::ptrdiff_t columnSign = (way & 1) ? -1 : 1, rowSign = (way & 2) ? -1 : 1;
            // Source columns go along destination rows, or down destination columns when turned.
            const std::ptrdiff_t columnStep = turned ? columnSign * kPitch : columnSign;
            const std::ptrdiff_t rowStep = turned ? rowSign : rowSign * kPitch;
            const int across = turned ? height : width, down = turned ? width : height;
            const std::ptrdiff_t left = kMargin + (width * 3 + height) % 32, top = kMargin;
            const std::ptrdiff_t firstColumn = (turned ? rowSign : columnSign) < 0 ? left + across - 1 : left;
            const std::ptrdiff_t firstRow = (turned ? columnSign : rowSign) < 0 ? top + down - 1 : top;
            for (bool keyed : {false, true}) {
                std::vector<std::uint16_t> expected = unders;
                for (int v = 0; v < height; ++v) {
                    for (int u = 0; u < width; ++u) {
                        const std::uint16_t pixel = source[v * sourcePitch + u];
                        std::uint16_t& to = expected[static_cast<std::size_t>(
                            firstRow * kPitch + firstColumn + v * rowStep + u * columnStep)];
                        if (!keyed || pixel != kColourKey)
                            to = pixel;
                    }
                }
                for (LaneWidth lanes : kLaneWidths) {
                    std::vector<std::uint16_t> pixels = unders;
                    const RegionCopy copy{
                        source,     sourcePitch, pixels.data() + firstRow * kPitch + firstColumn,
                        columnStep, rowStep,     width,
                        height};
                    if (!(keyed ? copyKeyedUsing(lanes, copy) : copyOpaqueUsing(lanes, copy)))
                        continue;
                    ASSERT_EQ(pixels, expected)
                        << "lanes " << static_cast<int>(lanes) << (keyed ? " keyed " : " ") << width << "x"
                        << height << " way " << way;
                }
            }
        }
    }
}

} // namespace

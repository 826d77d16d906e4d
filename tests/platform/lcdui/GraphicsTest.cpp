/*
 * Checks lcdui Graphics colour, clip and translation, and every fill and outline primitive, along
 * with region, RGB-array and tiled image drawing. Most tests draw white on black through the
 * fixture's whiteOnBlack and compare whitePixels of the target with a set built independently.
 * referenceLine, triangleByDefinition and transformed build those expected pixels from each
 * shape's definition rather than from the drawing code. The compound calls drawIndexedRGB,
 * drawTiled and fillTrianglePair are checked differently: each is drawn onto one of two identical
 * targets, the simpler calls it stands for onto the other, and the two are compared. Large and
 * extreme coordinates appear throughout to check that sums past 32 bits neither wrap nor write
 * outside the image.
 */
#include "platform/lcdui/Graphics.h"
#include "tests/platform/lcdui/LcduiFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace {

using namespace lcdui_testing;

using GraphicsTest = LcduiTest;
using Point = std::pair<std::int32_t, std::int32_t>;

// The white pixels of an image drawn white on black.
std::set<Point> whitePixels(Image* image) {
    // Only exact kWhite counts, so blended or colour-reduced pixels never enter the set.
    std::vector<std::uint32_t> pixels = LcduiTest::argb(image);
    std::set<Point> points;
    for (std::int32_t y = 0; y < image->getHeight(); ++y) {
        for (std::int32_t x = 0; x < image->getWidth(); ++x) {
            // Rows are stored one after another, getWidth pixels each.
            if (pixels[static_cast<std::size_t>(y * image->getWidth() + x)] == kWhite)
                points.insert({x, y});
        }
    }
    return points;
}

TEST_F(GraphicsTest, ColourKeepsItsBytesAndDrawsTheirTopBits) {
    Graphics* graphics = Image::createImage(2, 1)->getGraphics();
    EXPECT_EQ(graphics->getColor(), 0);
    graphics->setColor(0x12, 0x34, 0x56);
    // getColor sets the top byte, though setColor was given only three components.
    EXPECT_EQ(static_cast<std::uint32_t>(graphics->getColor()), 0xFF123456u);
    EXPECT_EQ(graphics->getRedComponent(), 0x12);
    EXPECT_EQ(graphics->getGreenComponent(), 0x34);
    EXPECT_EQ(graphics->getBlueComponent(), 0x56);
    graphics->fillRect(0, 0, 1, 1);
    // Red 0x12 keeps 2 of 31, green 0x34 13 of 63, blue 0x56 10 of 31.
    EXPECT_EQ(pixel(graphics->target(), 0, 0),
              0xFF000000u | (2 * 255 / 31) << 16 | (13 * 255 / 63) << 8 | (10 * 255 / 31));
    // An alpha byte of zero in the argument is replaced as well.
    graphics->setColor(0x00ABCDEF);
    EXPECT_EQ(static_cast<std::uint32_t>(graphics->getColor()), 0xFFABCDEFu);
    // getDisplayColor returns the colour unchanged, although the image itself keeps only RGB565
    // bits.
    EXPECT_EQ(graphics->getDisplayColor(0x123456), 0x123456);
    EXPECT_TRUE(log.lines().empty());

    struct Case {
        std::int32_t red, green, blue;
        const char* line;
    };
    // Each out-of-range component, above 255 or below 0, logs its own check line and then a stack
    // trace.
    for (const Case& c :
         {Case{256, 0, 0, "setColor r"}, Case{0, -1, 0, "setColor g"}, Case{0, 0, 300, "setColor b"}}) {
        log.clear();
        graphics->setColor(c.red, c.green, c.blue);
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines()[0], c.line);
        EXPECT_TRUE(log.contains("stacktrace"));
    }
}

TEST_F(GraphicsTest, ANewGraphicsDrawsNothingUntilAColourIsSet) {
    Image* image = Image::createImage(4, 4);
    Graphics* graphics = image->getGraphics();
    // The three shapes together cover the whole 4 x 4 image, so any pixel they changed would show
    // in the picture.
    graphics->fillRect(0, 0, 4, 4);
    graphics->drawLine(0, 0, 3, 3);
    graphics->fillTriangle(0, 0, 3, 0, 0, 3);
    EXPECT_EQ(picture(image), rows({"....", "....", "....", "...."}));
}

TEST_F(GraphicsTest, ClipIsCutToTheImageAndFollowsTheTranslation) {
    Graphics* graphics = Image::createImage(480, 640)->getGraphics();
    // The clip is cut to the image. Width 50 from x -10 keeps 40, and the same holds for height.
    graphics->setClip(-10, -10, 50, 50);
    EXPECT_EQ(graphics->getClipX(), 0);
    EXPECT_EQ(graphics->getClipY(), 0);
    EXPECT_EQ(graphics->getClipWidth(), 40);
    EXPECT_EQ(graphics->getClipHeight(), 40);
    // Cut at the far edges instead: 480 - 470 leaves 10 wide, and 640 - 600 leaves 40 high.
    graphics->setClip(470, 600, 100, 100);
    EXPECT_EQ(graphics->getClipWidth(), 10);
    EXPECT_EQ(graphics->getClipHeight(), 40);

    graphics->translate(5, 7);
    graphics->translate(1, 1);
    // Translations add up: 5 + 1 and 7 + 1.
    EXPECT_EQ(graphics->getTranslateX(), 6);
    EXPECT_EQ(graphics->getTranslateY(), 8);
    graphics->setClip(10, 10, 20, 20);
    // The clip reads back in translated coordinates, as it was set, though it covers device pixels
    // 16 to 35 by 18 to 37.
    EXPECT_EQ(graphics->getClipX(), 10);
    EXPECT_EQ(graphics->getClipY(), 10);
    // clipRect intersects the clip. In x it keeps max(10, 15) = 15 to min(30, 115) = 30, a width
    // of 15; in y it keeps 10 to min(30, 25) = 25, a height of 15.
    graphics->clipRect(15, 0, 100, 25);
    EXPECT_EQ(graphics->getClipX(), 15);
    EXPECT_EQ(graphics->getClipY(), 10);
    EXPECT_EQ(graphics->getClipWidth(), 15);
    EXPECT_EQ(graphics->getClipHeight(), 15);
    // A rectangle disjoint from the clip leaves a width of zero or less.
    graphics->clipRect(100, 100, 5, 5);
    EXPECT_LE(graphics->getClipWidth(), 0);

    // Sums beyond 32 bits leave an empty clip, never one outside the image.
    graphics->setClip(INT_MAX, INT_MAX, INT_MAX, INT_MAX);
    EXPECT_LE(graphics->getClipWidth(), 0);
    graphics->setColor(0xFFFFFF);
    // No expectation follows; the fill only has to return with the empty clip and must not fail.
    graphics->fillRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
}

TEST_F(GraphicsTest, FillRectCoversItsPartInsideTheClip) {
    struct Case {
        std::int32_t x, y, width, height;
    };
    const Case cases[] = {
        {0, 0, 8, 6},
        {3, 2, 2, 1},
        {1, 0, 2, 6},
        {5, 3, 10, 10},
        {-5, -5, 8, 7},
        {2, 1, 0, 3},
        {2, 1, 3, -1},
        {7, 0, 1, 6},
        {0, 4, 8, 1},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {1, 1, INT_MAX, INT_MAX},
        {INT_MAX, 0, INT_MAX, 6},
    };
    // The expected pixels use device coordinates. The +1 and -1 below undo the translation of (-1,
    // 1), so the clip covers device columns 2 to 5 and rows 1 to 3.
    const std::int32_t clipLeft = 2, clipTop = 1, clipRight = 6, clipBottom = 4;
    for (const Case& c : cases) {
        Graphics* graphics = whiteOnBlack(8, 6);
        graphics->translate(-1, 1);
        graphics->setClip(clipLeft + 1, clipTop - 1, clipRight - clipLeft, clipBottom - clipTop);
        // The fill gets the same +1 and -1 shift, so each case's x and y are its device position.
        graphics->fillRect(c.x + 1, c.y - 1, c.width, c.height);
        std::set<Point> expected;
        // Bounds are taken in 64 bits, so x + width at INT_MAX cannot wrap. A zero or negative
        // size gives an empty range and no pixels.
        for (std::int64_t y = std::max<std::int64_t>(c.y, clipTop);
             y < std::min<std::int64_t>(std::int64_t{c.y} + c.height, clipBottom); ++y) {
            for (std::int64_t x = std::max<std::int64_t>(c.x, clipLeft);
                 x < std::min<std::int64_t>(std::int64_t{c.x} + c.width, clipRight); ++x)
                expected.insert({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
        }
        EXPECT_EQ(whitePixels(graphics->target()), expected)
            << c.x << "," << c.y << " " << c.width << "x" << c.height;
    }
}

// The pixels of a line as the nearest to the ideal segment along its major
// axis, a tie going to the pixel nearer the start.
std::set<Point> referenceLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    // The slope signs and the major axis are taken first, so one loop serves all eight octants.
    std::int32_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    std::int32_t sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    bool xMajor = dx >= dy;
    std::int32_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    std::set<Point> points;
    // For negative n, integer division truncates toward zero, which is the ceiling. For example, n
    // -4 and d 8 give 0.
    auto ceilDivide = [](std::int32_t n, std::int32_t d) { return n >= 0 ? (n + d - 1) / d : -(-n / d); };
    for (std::int32_t k = 0; k <= major; ++k) {
        // ceil(k * minor / major - 1/2)
        std::int32_t offset = major == 0 ? 0 : ceilDivide(2 * k * minor - major, 2 * major);
        // The offset is applied along the minor axis, in the direction of that axis's sign.
        points.insert(xMajor ? Point{x0 + sx * k, y0 + sy * offset} : Point{x0 + sx * offset, y0 + sy * k});
    }
    return points;
}

TEST_F(GraphicsTest, LinesInEveryOctantDrawTheNearestPixelsAndBothEnds) {
    // Spans of 0, 1, 4, 7 and 10 each way give 81 end points, covering every octant, both axes,
    // the diagonals and a single pixel.
    const std::int32_t ends[] = {-10, -7, -4, -1, 0, 1, 4, 7, 10};
    for (std::int32_t dx : ends) {
        for (std::int32_t dy : ends) {
            Graphics* forward = whiteOnBlack(21, 21);
            forward->drawLine(10, 10, 10 + dx, 10 + dy);
            EXPECT_EQ(whitePixels(forward->target()), referenceLine(10, 10, 10 + dx, 10 + dy))
                << dx << "," << dy;
            Graphics* backward = whiteOnBlack(21, 21);
            // A reversed line is compared with a reference built from its own start. Ties must go
            // toward whichever end is drawn first, so a line and its reverse can differ.
            backward->drawLine(10 + dx, 10 + dy, 10, 10);
            EXPECT_EQ(whitePixels(backward->target()), referenceLine(10 + dx, 10 + dy, 10, 10))
                << "back " << dx << "," << dy;
        }
    }
}

TEST_F(GraphicsTest, LinesAreClippedAtTheClipsLastPixels) {
    auto clipped = [](std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
        Graphics* graphics = whiteOnBlack(16, 16);
        graphics->setClip(3, 4, 10, 8); // pixels 3..12 x 4..11
        graphics->drawLine(x0, y0, x1, y1);
        return whitePixels(graphics->target());
    };
    auto span = [](std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
        return referenceLine(x0, y0, x1, y1);
    };
    // A horizontal line running through the clip keeps exactly the clip's columns, 3 to 12.
    EXPECT_EQ(clipped(-100, 6, 100, 6), span(3, 6, 12, 6));
    // Drawn bottom to top, it is compared with a reference that also starts at the bottom, row 11.
    EXPECT_EQ(clipped(8, 100, 8, -100), span(8, 11, 8, 4));
    // On this diagonal y = x + 1, so it enters the clip at (3, 4) and leaves at row 11 with x 10.
    EXPECT_EQ(clipped(-5, -4, 30, 31), span(3, 4, 10, 11));
    // The line starts just right of the clip's last column, 12, so nothing is drawn.
    EXPECT_EQ(clipped(13, 6, 20, 6), std::set<Point>{});
    // The line never gets below row 2, above the clip's first row, 4.
    EXPECT_EQ(clipped(0, 0, 20, 2), std::set<Point>{});
    // A one-pixel line on the clip's last corner is still drawn.
    EXPECT_EQ(clipped(12, 11, 12, 11), span(12, 11, 12, 11));

    // Any line: only pixels inside the clip, each near the ideal segment.
    const std::int32_t far[][4] = {{-40, 2, 50, 17},
                                   {14, -9, 1, 30},
                                   {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                                   {INT_MAX, 0, INT_MIN, 15},
                                   {-3, 20, 20, -3}};
    for (const auto& line : far) {
        std::set<Point> drawn = clipped(line[0], line[1], line[2], line[3]);
        for (const Point& p : drawn) {
            EXPECT_TRUE(p.first >= 3 && p.first <= 12 && p.second >= 4 && p.second <= 11);
            double ax = line[0], ay = line[1], bx = line[2], by = line[3];
            // The distance of the pixel from the infinite line through both ends, by the
            // cross-product formula, in doubles so INT_MIN and INT_MAX ends cannot overflow.
            double distance = std::abs((by - ay) * p.first - (bx - ax) * p.second + bx * ay - by * ax) /
                              std::hypot(bx - ax, by - ay);
            EXPECT_LT(distance, 1.5) << p.first << "," << p.second;
        }
    }
    // At least one case must draw something, or the checks in the loop above would pass vacuously.
    EXPECT_FALSE(clipped(-40, 2, 50, 17).empty());
}

TEST_F(GraphicsTest, DrawRectOutlinesOneMorePixelEachWay) {
    Graphics* graphics = whiteOnBlack(13, 13);
    graphics->translate(1, 1);
    // A 10 x 10 outline under translation (1, 1) covers device pixels 1 to 11, which is 11 a side.
    graphics->drawRect(0, 0, 10, 10);
    std::set<Point> expected;
    for (std::int32_t i = 1; i <= 11; ++i) {
        expected.insert({i, 1});
        expected.insert({i, 11});
        expected.insert({1, i});
        expected.insert({11, i});
    }
    EXPECT_EQ(whitePixels(graphics->target()), expected);
}

TEST_F(GraphicsTest, RoundRectanglesHaveMidpointCircleCorners) {
    // Radius (6 - 2) / 2 = 2: corners of the radius-2 circle.
    Graphics* outline = whiteOnBlack(12, 10);
    outline->drawRoundRect(0, 0, 10, 8, 6, 99);
    // The outline covers width + 1 by height + 1 pixels, columns 0 to 10 and rows 0 to 8, as
    // drawRect does.
    EXPECT_EQ(picture(outline->target()), rows({
                                              ".#########..",
                                              "#.........#.",
                                              "#.........#.",
                                              "#.........#.",
                                              "#.........#.",
                                              "#.........#.",
                                              "#.........#.",
                                              "#.........#.",
                                              ".#########..",
                                              "............",
                                          }));
    Graphics* filled = whiteOnBlack(12, 10);
    filled->fillRoundRect(0, 0, 10, 8, 6, 99);
    // The fill covers the same box, corners included, so fill and outline agree on the extent of
    // each row.
    EXPECT_EQ(picture(filled->target()), rows({
                                             ".#########..",
                                             "###########.",
                                             "###########.",
                                             "###########.",
                                             "###########.",
                                             "###########.",
                                             "###########.",
                                             "###########.",
                                             ".#########..",
                                             "............",
                                         }));

    // Larger radii: the outline is symmetric and the fill is exactly what
    // lies between the outline's ends on each row.
    for (std::int32_t arc : {0, 3, 9, 14, 21}) {
        Graphics* ring = whiteOnBlack(30, 26);
        ring->drawRoundRect(2, 1, 24, 22, arc, 0);
        Graphics* disc = whiteOnBlack(30, 26);
        disc->fillRoundRect(2, 1, 24, 22, arc, 0);
        std::set<Point> outlinePixels = whitePixels(ring->target());
        std::set<Point> fillPixels = whitePixels(disc->target());
        for (const Point& p : outlinePixels) {
            // The ring spans x 2 to 26 and y 1 to 23, so its mirror images are 28 - x and 24 - y.
            EXPECT_TRUE(outlinePixels.count({28 - p.first, p.second})) << arc;
            EXPECT_TRUE(outlinePixels.count({p.first, 24 - p.second})) << arc;
        }
        for (std::int32_t y = 0; y < 26; ++y) {
            // The sentinels make a row without outline pixels expect no fill.
            std::int32_t lo = 99, hi = -1;
            for (const Point& p : outlinePixels) {
                if (p.second == y) {
                    lo = std::min(lo, p.first);
                    hi = std::max(hi, p.first);
                }
            }
            for (std::int32_t x = 0; x < 30; ++x)
                EXPECT_EQ(fillPixels.count({x, y}) == 1, x >= lo && x <= hi) << arc << ": " << x << "," << y;
        }
    }
    // A radius no screen needs draws nothing and returns at once.
    Graphics* huge = whiteOnBlack(4, 4);
    huge->drawRoundRect(0, 0, 3, 3, INT_MAX, 0);
    huge->fillRoundRect(0, 0, 3, 3, INT_MAX, 0);
    EXPECT_TRUE(whitePixels(huge->target()).empty());
}

TEST_F(GraphicsTest, ArcsDrawTheWholeQuadrantsTheyHold) {
    Graphics* circle = whiteOnBlack(6, 6);
    // A 4 x 4 bounding box gives a circle 5 pixels across, like the other outlines.
    circle->drawArc(0, 0, 4, 4, 0, 360);
    EXPECT_EQ(picture(circle->target()), rows({".###..", "#...#.", "#...#.", "#...#.", ".###..", "......"}));
    Graphics* disc = whiteOnBlack(6, 6);
    disc->fillArc(0, 0, 4, 4, 0, 360);
    EXPECT_EQ(picture(disc->target()), rows({".###..", "#####.", "#####.", "#####.", ".###..", "......"}));

    // Quadrants right-up, left-up, left-down, right-down, by the pixels off
    // the axes of an ellipse centred on (10, 8).
    struct Case {
        std::int32_t start, arc;
        bool quadrants[4];
    };
    // As the cases expect, a start of 450 acts as 90 and an arc of 450 as 90, while 720 stays
    // whole. An arc holding a quadrant only in part (45 + 90) and a negative start (-90 + 180)
    // draw nothing.
    const Case cases[] = {
        {0, 360, {true, true, true, true}},       {0, 90, {true, false, false, false}},
        {90, 90, {false, true, false, false}},    {180, 90, {false, false, true, false}},
        {270, 90, {false, false, false, true}},   {0, 180, {true, true, false, false}},
        {180, 180, {false, false, true, true}},   {90, 270, {false, true, true, true}},
        {45, 90, {false, false, false, false}},   {450, 90, {false, true, false, false}},
        {-90, 180, {false, false, false, false}}, {0, 720, {true, true, true, true}},
        {0, 450, {true, false, false, false}},
    };
    for (const Case& c : cases) {
        for (bool fill : {false, true}) {
            // The box 2, 2, 16 x 12 puts the centre at (10, 8).
            Graphics* graphics = whiteOnBlack(21, 17);
            if (fill)
                graphics->fillArc(2, 2, 16, 12, c.start, c.arc);
            else
                graphics->drawArc(2, 2, 16, 12, c.start, c.arc);
            bool seen[4] = {};
            for (const Point& p : whitePixels(graphics->target())) {
                // The inequalities are strict, so pixels on the centre row and column count for no
                // quadrant, and an arc's end pixels on an axis do not count for the quadrant next
                // to it.
                if (p.first > 10 && p.second < 8)
                    seen[0] = true;
                if (p.first < 10 && p.second < 8)
                    seen[1] = true;
                if (p.first < 10 && p.second > 8)
                    seen[2] = true;
                if (p.first > 10 && p.second > 8)
                    seen[3] = true;
            }
            for (int q = 0; q < 4; ++q)
                EXPECT_EQ(seen[q], c.quadrants[q])
                    << c.start << "+" << c.arc << " quadrant " << q + 1 << " fill " << fill;
        }
    }

    // A larger ellipse lies on its ideal curve, reaches its four extremes,
    // and its fill spans each row between the outline's ends.
    Graphics* ring = whiteOnBlack(40, 30);
    ring->drawArc(1, 2, 36, 24, 0, 360);
    Graphics* filled = whiteOnBlack(40, 30);
    filled->fillArc(1, 2, 36, 24, 0, 360);
    std::set<Point> outline = whitePixels(ring->target());
    for (const Point& p : outline) {
        // The box 1, 2, 36 x 24 gives centre (19, 14) and radii 18 and 12. Each outline pixel's
        // normalised radius must be within 0.12 of 1.
        double u = (p.first - 19) / 18.0, v = (p.second - 14) / 12.0;
        EXPECT_NEAR(u * u + v * v, 1.0, 0.12) << p.first << "," << p.second;
    }
    // The pixels where the curve meets its axes, top, bottom, left and right, must be drawn.
    for (Point extreme : {Point{19, 2}, Point{19, 26}, Point{1, 14}, Point{37, 14}})
        EXPECT_TRUE(outline.count(extreme)) << extreme.first << "," << extreme.second;
    std::set<Point> area = whitePixels(filled->target());
    for (std::int32_t y = 0; y < 30; ++y) {
        std::int32_t lo = 99, hi = -1;
        for (const Point& p : outline) {
            if (p.second == y) {
                lo = std::min(lo, p.first);
                hi = std::max(hi, p.first);
            }
        }
        for (std::int32_t x = 0; x < 40; ++x)
            EXPECT_EQ(area.count({x, y}) == 1, x >= lo && x <= hi) << x << "," << y;
    }
}

TEST_F(GraphicsTest, TrianglesFillRowsFromTopToBottomExclusive) {
    // Whatever the order of the corners: row y of the right triangle
    // (0,0) (10,0) (0,10) covers x 0 to 9 - y.
    const std::int32_t orders[][6] = {{0, 0, 10, 0, 0, 10}, {0, 10, 0, 0, 10, 0}, {10, 0, 0, 10, 0, 0}};
    for (const auto& corners : orders) {
        Graphics* graphics = whiteOnBlack(12, 12);
        graphics->fillTriangle(corners[0], corners[1], corners[2], corners[3], corners[4], corners[5]);
        std::set<Point> expected;
        // Along the edge from (10, 0) to (0, 10), x = 10 - y. The column at that x is excluded, so
        // the last column is 9 - y, and row 10 is excluded as the bottom.
        for (std::int32_t y = 0; y < 10; ++y) {
            for (std::int32_t x = 0; x <= 9 - y; ++x)
                expected.insert({x, y});
        }
        EXPECT_EQ(whitePixels(graphics->target()), expected);
    }

    // An isoceles triangle pointing down, through a clip and a translation.
    Graphics* graphics = whiteOnBlack(10, 6);
    graphics->translate(1, 0);
    // After translate(1, 0) the clip covers device columns 0 to 9 and rows 1 to 4. The triangle's
    // device corners are (0, 0), (8, 0) and (4, 4).
    graphics->setClip(-1, 1, 10, 4);
    graphics->fillTriangle(-1, 0, 7, 0, 3, 4);
    // Row 0 is outside the clip. At row 1 the edges cross at x 1 and 7, filling columns 1 to 6;
    // row 2 fills 2 to 5 and row 3 fills 3 to 4. Row 4, the bottom corner's row, is excluded.
    EXPECT_EQ(picture(graphics->target()),
              rows({"..........", ".######...", "..####....", "...##.....", "..........", ".........."}));

    // Edge steps that need more than 32 bits (a width of 2^29 over 4 rows)
    // still fill the rows that lie inside; huge triangles end at the clip.
    Graphics* wide = whiteOnBlack(8, 8);
    wide->fillTriangle(-(1 << 28), 0, 1 << 28, 0, 0, 4);
    // The width shrinks by 2^26 a row, but even row 3 is still 2^27 wide, so rows 0 to 3 fill the
    // whole width.
    EXPECT_EQ(picture(wide->target()), rows({"########", "########", "########", "########", "........",
                                             "........", "........", "........"}));
    Graphics* huge = whiteOnBlack(8, 8);
    huge->fillTriangle(INT_MIN, INT_MIN, INT_MAX, INT_MIN, 0, INT_MAX);
    // Corners at the int limits cover the whole 8 x 8 image.
    EXPECT_EQ(whitePixels(huge->target()).size(), 64u);
}

TEST_F(GraphicsTest, ATriangleReachingFarBeyondTheClipFillsItsWholeVisiblePart) {
    // One corner 100 000 rows above the image: an edge stepped in 24.8
    // fixed point drifts by a pixel every 256 rows, which left a wedge of
    // unfilled pixels inside the triangle. Row y must cover exactly the
    // columns whose centres lie between the two exact edges.
    const std::int32_t top = -100000;
    Graphics* graphics = whiteOnBlack(64, 64);
    graphics->fillTriangle(-200, top, 40, 63, -100, 63);
    std::set<Point> expected;
    for (std::int32_t y = 0; y < 63; ++y) {
        // t is how far row y lies down both long edges; each of them runs from the top corner to
        // row 63.
        const double t = static_cast<double>(y - top) / (63 - top);
        // The left edge ends at x -100 and the right edge at x 40, both 100 000 + 63 rows below
        // their start at x -200.
        const double left = -200 + t * 100, right = -200 + t * 240;
        for (std::int32_t x = 0; x < 64; ++x) {
            // A column is filled from the floor of the left crossing up to, but not including, the
            // floor of the right one, as triangleByDefinition does.
            if (x >= std::floor(left) && x < std::floor(right))
                expected.insert({x, y});
        }
    }
    EXPECT_EQ(whitePixels(graphics->target()), expected);
}

// The rows of a triangle from its definition: row y (top corner inclusive,
// bottom exclusive) covers the columns from the left edge's x to the right
// edge's x, each taken at that row exactly and rounded down.
std::set<Point> triangleByDefinition(const std::int64_t (&c)[6], std::int32_t width, std::int32_t height) {
    using Wide = __int128;
    auto edgeX = [](std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::int64_t y) {
        // The product of two differences between 32-bit coordinates can pass 2^63, so it is taken
        // in 128 bits.
        const Wide num = static_cast<Wide>(x1 - x0) * (y - y0);
        const Wide dy = y1 - y0;
        Wide q = num / dy;
        // Division truncates toward zero, so a quotient with a remainder and mixed signs is
        // stepped down to the floor. For example, -7 / 2 gives -3 and becomes -4.
        if (num % dy != 0 && (num < 0) != (dy < 0))
            --q;
        return static_cast<std::int64_t>(x0 + q);
    };
    std::set<Point> points;
    for (std::int64_t y = 0; y < height; ++y) {
        // The crossings of the row with the edges whose rows hold it.
        std::vector<std::int64_t> xs;
        for (int e = 0; e < 3; ++e) {
            // The edges run from corner 0 to 1, 1 to 2 and 2 back to 0.
            std::int64_t x0 = c[2 * e], y0 = c[2 * e + 1], x1 = c[(2 * e + 2) % 6], y1 = c[(2 * e + 3) % 6];
            // Each edge is put top to bottom so the half-open test holds its top row and not its
            // bottom. A flat edge then holds no row.
            if (y0 > y1) {
                std::swap(x0, x1);
                std::swap(y0, y1);
            }
            if (y0 <= y && y < y1)
                xs.push_back(edgeX(x0, y0, x1, y1, y));
        }
        // A row inside the triangle meets exactly two edges: at a middle corner one edge ends and
        // the next begins. Two corners in one place, or three on one line, give two equal
        // crossings, and so an empty range.
        if (xs.size() != 2)
            continue;
        // Columns are cut to the image. A row lying wholly left or right of it gives nothing.
        for (std::int64_t x = std::max<std::int64_t>(std::min(xs[0], xs[1]), 0);
             x < std::min<std::int64_t>(std::max(xs[0], xs[1]), width); ++x)
            points.insert({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    }
    return points;
}

TEST_F(GraphicsTest, EveryRowOfATriangleLiesWhereItsExactEdgesCrossIt) {
    // Slopes with remainders both ways, steep and shallow, corners far
    // outside, and tops above the image, so that the rows start part way
    // down an edge; then degenerate ones (flat, on one line, two corners in
    // one place), which fill nothing, and one whose rows all lie left of
    // the image.
    const std::int64_t cases[][6] = {
        {3, 2, 37, 9, 11, 45},
        {40, -7, -3, 20, 29, 47},
        {-5000, -90000, 47, 30, 12, 47},
        {1, 1, 46, 2, 45, 46},
        {0, 47, 47, 0, 23, 24},
        {-(1 << 30), 10, 1 << 30, 11, 5, 40},
        {INT_MAX, INT_MIN, 20, 20, 0, 5},
        {17, -3, 17, 60, -40, 25},
        {30, 0, 2, 47, 29, 47},
        {0, 10, 47, 10, 20, 10},
        {0, 0, 20, 20, 40, 40},
        {10, 5, 10, 5, 30, 40},
        {-60, 0, -10, 47, -30, 20},
    };
    for (const auto& c : cases) {
        Graphics* graphics = whiteOnBlack(48, 48);
        // Every case fits in 32 bits; the 64-bit copy only feeds triangleByDefinition.
        graphics->fillTriangle(static_cast<std::int32_t>(c[0]), static_cast<std::int32_t>(c[1]),
                               static_cast<std::int32_t>(c[2]), static_cast<std::int32_t>(c[3]),
                               static_cast<std::int32_t>(c[4]), static_cast<std::int32_t>(c[5]));
        EXPECT_EQ(whitePixels(graphics->target()), triangleByDefinition(c, 48, 48))
            << c[0] << "," << c[1] << " " << c[2] << "," << c[3] << " " << c[4] << "," << c[5];
    }
}

// A source image whose pixels all differ: the colour of (x, y) has red x
// and green y (both kept exactly by RGB565 at multiples of 8 and 4).
Image* numberedImage(std::int32_t width, std::int32_t height) {
    // The +8 and +4 offsets and blue 8 keep every pixel different from the black of a new image,
    // so a copied pixel is never mistaken for an untouched one.
    rt::IntArray* rgb = rt::newIntArray(width * height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x)
            rgb->elements()[y * width + x] =
                static_cast<std::int32_t>(0xFF000000u | (x * 8 + 8) << 16 | (y * 4 + 4) << 8 | 0x08);
    }
    return Image::createRGBImage(rgb, width, height, false);
}

// Where region pixel (u, v) of a w x h region lands under a MIDP transform,
// built from its definition: mirror about the vertical centre first when
// the transform mirrors, then rotate clockwise.
Point transformed(std::int32_t transform, std::int32_t u, std::int32_t v, std::int32_t w, std::int32_t h) {
    // A clockwise quarter turn in y-down coordinates moves (x, y) to (h - 1 - y, x). In a 3 x 2
    // region, (0, 0) goes to (1, 0). The width and height are swapped so the next turn uses the
    // turned size.
    auto rotate90 = [](Point p, std::int32_t& width, std::int32_t& height) {
        Point q{height - 1 - p.second, p.first};
        std::swap(width, height);
        return q;
    };
    static const struct {
        bool mirror;
        int quarterTurns;
    } kDefinitions[8] = {{false, 0}, {true, 2},  {true, 0},  {false, 2},
                         {true, 3},  {false, 1}, {false, 3}, {true, 1}};
    Point p{u, v};
    if (kDefinitions[transform].mirror)
        p.first = w - 1 - p.first;
    for (int turn = 0; turn < kDefinitions[transform].quarterTurns; ++turn)
        p = rotate90(p, w, h);
    return p;
}

TEST_F(GraphicsTest, DrawRegionPlacesEveryTransformByEveryAnchor) {
    Image* source = numberedImage(5, 4);
    std::vector<std::uint32_t> sourcePixels = argb(source);
    const std::int32_t anchors[] = {0,
                                    Graphics::TOP | Graphics::LEFT,
                                    Graphics::TOP | Graphics::HCENTER,
                                    Graphics::TOP | Graphics::RIGHT,
                                    Graphics::VCENTER | Graphics::LEFT,
                                    Graphics::VCENTER | Graphics::HCENTER,
                                    Graphics::BOTTOM | Graphics::RIGHT,
                                    Graphics::BASELINE | Graphics::HCENTER};
    // The 3 x 2 region starts at (1, 1), so it never touches the source's edges.
    const std::int32_t xs = 1, ys = 1, w = 3, h = 2;
    for (std::int32_t transform = 0; transform < 8; ++transform) {
        const bool turned = transform >= 4;
        // Transforms 4 to 7 turn by a quarter, so the drawn block is h wide and w high.
        const std::int32_t dw = turned ? h : w, dh = turned ? w : h;
        for (std::int32_t anchor : anchors) {
            Image* target = Image::createImage(12, 12);
            Graphics* graphics = target->getGraphics();
            graphics->translate(1, 2);
            graphics->drawRegion(source, xs, ys, w, h, transform, 5, 4, anchor);
            // The anchor point (5, 4) plus the translation (1, 2) is device pixel (6, 6). HCENTER
            // moves left by dw / 2 and RIGHT by dw.
            std::int32_t left = 6 - ((anchor & Graphics::HCENTER) ? dw / 2
                                     : (anchor & Graphics::RIGHT) ? dw
                                                                  : 0);
            // BASELINE is not tested for here, so a region anchored on it is expected where TOP
            // would put it.
            std::int32_t top = 6 - ((anchor & Graphics::VCENTER)  ? dh / 2
                                    : (anchor & Graphics::BOTTOM) ? dh
                                                                  : 0);
            // A new image reads back as kBlack, so any pixel drawn outside the expected block
            // shows up.
            std::vector<std::uint32_t> expected(144, kBlack);
            for (std::int32_t v = 0; v < h; ++v) {
                for (std::int32_t u = 0; u < w; ++u) {
                    Point p = transformed(transform, u, v, w, h);
                    expected[static_cast<std::size_t>((top + p.second) * 12 + left + p.first)] =
                        sourcePixels[static_cast<std::size_t>((ys + v) * 5 + xs + u)];
                }
            }
            EXPECT_EQ(argb(target), expected) << "transform " << transform << " anchor " << anchor;
        }
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(GraphicsTest, DrawRegionCutsAtTheClipAndAtTheSourcesEdges) {
    Image* source = numberedImage(5, 4);
    std::vector<std::uint32_t> sourcePixels = argb(source);
    struct Case {
        std::int32_t xs, ys, w, h;
        const char* line; // the check expected to log, or null
    };
    const Case cases[] = {
        {0, 0, 5, 4, nullptr},
        {1, 0, 3, 4, nullptr},
        {3, 1, 4, 2, "drawRegion x_src"},
        {-2, 0, 4, 3, "drawRegion x_src"},
        {0, 2, 3, 5, "drawRegion y_src"},
        {1, -1, 2, 2, "drawRegion y_src"},
    };
    for (std::int32_t transform = 0; transform < 8; ++transform) {
        for (const Case& c : cases) {
            log.clear();
            Image* target = Image::createImage(12, 12);
            Graphics* graphics = target->getGraphics();
            // The clip at (4, 3) meets the anchor point (3, 2), so the first column and row of the
            // drawn block fall outside it.
            graphics->setClip(4, 3, 5, 6); // pixels 4..8 x 3..8
            graphics->drawRegion(source, c.xs, c.ys, c.w, c.h, transform, 3, 2, 0);
            std::vector<std::uint32_t> expected(144, kBlack);
            for (std::int32_t v = 0; v < c.h; ++v) {
                for (std::int32_t u = 0; u < c.w; ++u) {
                    // Source pixels outside the 5 x 4 image are skipped, but the rest of the
                    // region is still expected. A region that overhangs the source logs its check
                    // and still draws the part that lies inside.
                    std::int32_t sx = c.xs + u, sy = c.ys + v;
                    if (sx < 0 || sx >= 5 || sy < 0 || sy >= 4)
                        continue;
                    // Placement uses the full region size, so the overhang still shifts where the
                    // pixels from inside the source land once turned.
                    Point p = transformed(transform, u, v, c.w, c.h);
                    std::int32_t x = 3 + p.first, y = 2 + p.second;
                    if (x >= 4 && x <= 8 && y >= 3 && y <= 8)
                        expected[static_cast<std::size_t>(y * 12 + x)] =
                            sourcePixels[static_cast<std::size_t>(sy * 5 + sx)];
                }
            }
            EXPECT_EQ(argb(target), expected)
                << "transform " << transform << " region " << c.xs << "," << c.ys;
            if (c.line) {
                ASSERT_FALSE(log.lines().empty());
                EXPECT_EQ(log.lines()[0], c.line);
            } else {
                EXPECT_TRUE(log.lines().empty());
            }
        }
    }
}

TEST_F(GraphicsTest, DrawRegionTurnsSizeAndAnchorsAtTheTurnedCorner) {
    // Transform 5 of a 10 x 20 region is 20 wide and 10 high; anchored
    // RIGHT|BOTTOM at (100, 100) its bottom-right pixel is (99, 99).
    Image* source = Image::createImage(10, 20);
    Graphics* painter = source->getGraphics();
    painter->setColor(0xFFFFFF);
    painter->fillRect(0, 0, 10, 20);
    Image* target = Image::createImage(120, 120);
    target->getGraphics()->drawRegion(source, 0, 0, 10, 20, Graphics::TRANS_ROT90, 100, 100,
                                      Graphics::RIGHT | Graphics::BOTTOM);
    std::set<Point> drawn = whitePixels(target);
    // The turned block is 20 x 10 = 200 pixels, all white.
    EXPECT_EQ(drawn.size(), 200u);
    // Point sets sort by x and then y, so the first and last entries are the block's top-left and
    // bottom-right corners.
    EXPECT_EQ(*drawn.begin(), (Point{80, 90}));
    EXPECT_EQ(*drawn.rbegin(), (Point{99, 99}));
}

TEST_F(GraphicsTest, DrawRegionBySourcePixelType) {
    // A keyed source leaves the destination under its key pixels.
    rt::IntArray* rgb = rt::newIntArray(3);
    rt::Array::fill32(rgb, {static_cast<std::int32_t>(0xFFFFFFFF), 0, static_cast<std::int32_t>(0xFFFFFFFF)});
    // With alpha processing on, opaque pixels and alpha-0 pixels alone give a keyed image.
    Image* keyed = Image::createRGBImage(rgb, 3, 1, true);
    ASSERT_EQ(keyed->pixelType(), Image::kRgb565Keyed);
    Graphics* graphics = Image::createImage(3, 1)->getGraphics();
    graphics->setColor(0x0000FF);
    graphics->fillRect(0, 0, 3, 1);
    graphics->drawImage(keyed, 0, 0, 0);
    // The key pixel leaves the blue fill under it, and the white pixels replace it.
    EXPECT_EQ(argb(graphics->target()), (std::vector<std::uint32_t>{kWhite, 0xFF0000FF, kWhite}));

    // An ARGB4444 source moves each destination channel by
    // (widened source - destination) * (A * 17) / 256, truncated.
    rt::IntArray* translucent = rt::newIntArray(2);
    rt::Array::fill32(translucent, {static_cast<std::int32_t>(0x80FF0000), 0x00FFFFFF});
    Image* alpha = Image::createRGBImage(translucent, 2, 1, true);
    // A pixel with alpha between 0 and 255 makes the image ARGB4444.
    ASSERT_EQ(alpha->pixelType(), Image::kArgb4444);
    Graphics* under = Image::createImage(2, 1)->getGraphics();
    under->setColor(0x0000FF);
    under->fillRect(0, 0, 2, 1);
    under->drawImage(alpha, 0, 0, 0);
    // Alpha 0x80 keeps 8 in 4 bits, and 8 * 17 = 136. Red 0xF widens to 30, and (30 - 0) * 136 /
    // 256 = 15. Blue gives 31 + (-31 * 136) / 256 = 31 - 16 = 15, and green stays 0.
    std::uint32_t red = (0 + (30 - 0) * 136 / 256), blue = 31 + (0 - 31) * 136 / 256;
    EXPECT_EQ(pixel(under->target(), 0, 0), 0xFF000000u | (red * 255 / 31) << 16 | (blue * 255 / 31));
    // The alpha-0 pixel leaves the blue untouched.
    EXPECT_EQ(pixel(under->target(), 1, 0), 0xFF0000FFu);

    // An image drawn onto itself, shifted along its own rows.
    Image* strip = numberedImage(4, 1);
    std::vector<std::uint32_t> before = argb(strip);
    // A mutable copy of the strip, so it can be drawn onto itself.
    Image* copy = Image::createImage(strip, 0, 0, 4, 1, 0);
    copy->getGraphics()->drawImage(copy, 1, 0, 0);
    // Each pixel takes the source's value from before the draw. before[0] lands once at x 1 and
    // does not spread across the row.
    EXPECT_EQ(argb(copy), (std::vector<std::uint32_t>{before[0], before[0], before[1], before[2]}));

    // Indexed sources, bad transforms and null sources draw nothing and log.
    Image* indexed = rt::make<Image>(2, 2, Image::kIndexed8, 0);
    struct Case {
        Image* source;
        std::int32_t transform;
        const char* line;
    };
    for (const Case& c : {Case{indexed, 0, "m_pixelType"}, Case{keyed, 8, "drawRegion transform"},
                          Case{keyed, -1, "drawRegion transform"}, Case{nullptr, 0, "drawRegion pSrc"}}) {
        log.clear();
        Graphics* target = whiteOnBlack(4, 4);
        // A 2 x 1 region at (0, 0) lies inside the 4 x 4 clip, so these calls get past the clip
        // test and reach the source checks.
        target->drawRegion(c.source, 0, 0, 2, 1, c.transform, 0, 0, 0);
        EXPECT_TRUE(whitePixels(target->target()).empty());
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines()[0], c.line);
    }
    // A region that misses the clip is not even checked.
    log.clear();
    whiteOnBlack(4, 4)->drawRegion(nullptr, 0, 0, 2, 2, 0, 10, 10, 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(GraphicsTest, DrawRgbByAlphaAndTargetType) {
    rt::IntArray* rgb = rt::newIntArray(4);
    rt::Array::fill32(rgb, {static_cast<std::int32_t>(0xFFFFFFFF), 0x00FFFFFF,
                            static_cast<std::int32_t>(0x80F8FCF8), 0x7F123456});
    // With processAlpha over blue: opaque writes, alpha 0 skips, others mix by alpha / 256.
    Graphics* graphics = Image::createImage(4, 1)->getGraphics();
    graphics->setColor(0x0000FF);
    graphics->fillRect(0, 0, 4, 1);
    // Entry 0 is opaque, entry 1 has alpha 0, entry 2 alpha 0x80 and entry 3 alpha 0x7F; only the
    // first three are checked.
    graphics->drawRGB(rgb, 0, 4, 0, 0, 4, 1, true);
    std::vector<std::uint32_t> pixels = argb(graphics->target());
    EXPECT_EQ(pixels[0], kWhite);
    EXPECT_EQ(pixels[1], 0xFF0000FFu);
    // Alpha 0x80 gives 128 of 256, and so weights of 128 for the destination and 128 for the
    // source. Red 0 mixes with 31 to give 15, green 0 with 63 to give 31, and blue 31 with 31 to
    // give 31.
    std::uint32_t r = (0 * 128 + 31 * 128) >> 8, g = (0 * 128 + 63 * 128) >> 8,
                  b = (31 * 128 + 31 * 128) >> 8;
    EXPECT_EQ(pixels[2], 0xFF000000u | (r * 255 / 31) << 16 | (g * 255 / 63) << 8 | (b * 255 / 31));
    // Without it every entry is opaque.
    graphics->drawRGB(rgb, 0, 4, 0, 0, 4, 1, false);
    // Entry 1 now writes its white, although its alpha is 0.
    EXPECT_EQ(argb(graphics->target())[1], kWhite);

    // An ARGB4444 target takes the top 4 bits of each channel.
    rt::IntArray* translucent = rt::newIntArray(1);
    rt::Array::fill32(translucent, {0x40123456});
    Image* alpha = Image::createRGBImage(translucent, 1, 1, true);
    ASSERT_EQ(alpha->pixelType(), Image::kArgb4444);
    alpha->getGraphics()->drawRGB(rgb, 3, 1, 0, 0, 1, 1, false);
    // Entry 3, 0x7F123456, keeps the nibbles 7, 1, 3 and 5, its alpha included, and each reads
    // back doubled as 0x77, 0x11, 0x33 and 0x55.
    EXPECT_EQ(pixel(alpha, 0, 0), 0x77113355u);
}

TEST_F(GraphicsTest, DrawRgbStartsAtTheClippedCornerAndStaysInsideTheArray) {
    Image* source = numberedImage(4, 3);
    rt::IntArray* rgb = rt::newIntArray(12);
    source->getRGB(rgb, 0, 4, 0, 0, 4, 3);
    std::vector<std::uint32_t> entries(reinterpret_cast<std::uint32_t*>(rgb->elements()),
                                       reinterpret_cast<std::uint32_t*>(rgb->elements()) + 12);

    Image* target = Image::createImage(6, 5);
    Graphics* graphics = target->getGraphics();
    // The clip covers device pixels 2 to 5 by 2 to 4, and the 4 x 3 block at (1, 1) covers 1 to 4
    // by 1 to 3, so 2 to 4 by 2 to 3 is drawn.
    graphics->setClip(2, 2, 10, 10);
    graphics->drawRGB(rgb, 0, 4, 1, 1, 4, 3, false);
    std::vector<std::uint32_t> expected(30, kBlack);
    for (std::int32_t y = 2; y <= 3; ++y) {
        for (std::int32_t x = 2; x <= 4; ++x)
            expected[static_cast<std::size_t>(y * 6 + x)] =
                entries[static_cast<std::size_t>((y - 1) * 4 + x - 1)];
    }
    EXPECT_EQ(argb(target), expected);
    EXPECT_TRUE(log.lines().empty());

    // Bottom-up rows with a negative scan length.
    Image* flipped = Image::createImage(4, 3);
    // Offset 8 and scan -4 make row y read entries 8 - 4y onward: rows 2, 1 and 0 of the array.
    flipped->getGraphics()->drawRGB(rgb, 8, -4, 0, 0, 4, 3, false);
    for (std::int32_t y = 0; y < 3; ++y) {
        for (std::int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(pixel(flipped, x, y), entries[static_cast<std::size_t>((2 - y) * 4 + x)]);
    }

    // Entries the array does not hold are not read: those pixels stay.
    struct Case {
        std::int32_t offset, scanLength;
    };
    // The cases run off the end, before the start, far off with a long scan, or use offsets and
    // scans whose products pass 32 bits.
    for (const Case& c : {Case{6, 4}, Case{-5, 4}, Case{0, 100}, Case{INT_MAX, INT_MAX}, Case{INT_MIN, 1}}) {
        log.clear();
        Image* partial = Image::createImage(4, 3);
        partial->getGraphics()->drawRGB(rgb, c.offset, c.scanLength, 0, 0, 4, 3, false);
        for (std::int32_t y = 0; y < 3; ++y) {
            for (std::int32_t x = 0; x < 4; ++x) {
                // The index is taken in 64 bits so the extreme cases cannot wrap onto a held
                // entry. Each pixel is expected on its own: held entries are drawn, the others
                // stay black.
                std::int64_t index = std::int64_t{c.offset} + std::int64_t{y} * c.scanLength + x;
                EXPECT_EQ(pixel(partial, x, y),
                          index >= 0 && index < 12 ? entries[static_cast<std::size_t>(index)] : kBlack);
            }
        }
        EXPECT_TRUE(log.contains("ArrayIndexOutOfBounds")) << c.offset;
    }
    log.clear();
    graphics->drawRGB(nullptr, 0, 4, 0, 0, 4, 3, false);
    ASSERT_FALSE(log.lines().empty());
    // A null array draws nothing and logs this line first.
    EXPECT_EQ(log.lines()[0], "drawRGB rgbData");
}

} // namespace

namespace {

// A target of `width` x `height` whose pixels all differ, for laying tiles on.
Graphics* noisyTarget(std::int32_t width, std::int32_t height) {
    Image* image = Image::createImage(width, height);
    rt::IntArray* rgb = rt::newIntArray(width * height);
    for (std::int32_t i = 0; i < width * height; ++i) {
        // The index is scrambled and its high bits folded down, so neighbouring pixels get
        // unrelated values and a misplaced pixel shows up.
        auto value = static_cast<std::uint32_t>(i) * 2654435761u;
        rgb->elements()[i] = static_cast<std::int32_t>(value ^ value >> 13);
    }
    Graphics* graphics = image->getGraphics();
    // Drawn without alpha processing, so every entry is written opaque whatever its top byte.
    graphics->drawRGB(rgb, 0, width, 0, 0, width, height, false);
    return graphics;
}

} // namespace

TEST_F(GraphicsTest, DrawIndexedRgbGivesDrawRgbOfTheColoursItsIndicesName) {
    // Indices 0..39 over a table of 20 colours (20 to 31 lie past the
    // table and name 0; 32 and on wrap), drawn blended and opaque onto a
    // noisy target under a translation and a clip that cut the block, with
    // a negative scan length and with rows the array does not hold (which
    // are left out and reported, as drawRGB's are).
    constexpr std::int32_t kWidth = 9, kHeight = 5, kCount = kWidth * kHeight;
    rt::IntArray* colours = rt::newIntArray(20);
    for (std::int32_t k = 0; k < 20; ++k)
        colours->elements()[k] =
            static_cast<std::int32_t>((static_cast<std::uint32_t>(k) * 0x0D1C2B3Au) ^ 0x40302010u);
    rt::ByteArray* indices = rt::newByteArray(kCount);
    rt::IntArray* entries = rt::newIntArray(kCount);
    for (std::int32_t i = 0; i < kCount; ++i) {
        // Multiplying by 7, which shares no factor with 40, makes the 45 pixels take every index
        // from 0 to 39.
        const std::int32_t index = (i * 7) % 40;
        indices->elements()[i] = static_cast<std::int8_t>(index);
        // The colour drawRGB should see for each index, by the same rule. For example, i 3 gives
        // index 21, past the table, so 0; i 5 gives 35, which wraps to 3, so colours[3].
        entries->elements()[i] = index % 32 < 20 ? colours->elements()[index % 32] : 0;
    }
    struct Case {
        std::int32_t offset, scanLength;
        bool processAlpha;
    };
    for (const Case& c : {Case{0, kWidth, true}, Case{0, kWidth, false},
                          Case{kWidth * (kHeight - 1), -kWidth, true}, Case{2 * kWidth, kWidth, true}}) {
        Graphics* expected = noisyTarget(12, 8);
        Graphics* actual = noisyTarget(12, 8);
        for (Graphics* graphics : {expected, actual}) {
            graphics->translate(2, 1);
            graphics->setClip(-1, 0, 9, 6);
        }
        log.clear();
        expected->drawRGB(entries, c.offset, c.scanLength, -1, 1, kWidth, kHeight, c.processAlpha);
        // drawIndexedRGB must report exactly as many problems as drawRGB reported for the same
        // entries.
        const std::size_t reported = log.lines().size();
        log.clear();
        actual->drawIndexedRGB(indices, colours, c.offset, c.scanLength, -1, 1, kWidth, kHeight,
                               c.processAlpha);
        EXPECT_EQ(argb(actual->target()), argb(expected->target())) << c.offset << " " << c.scanLength;
        EXPECT_EQ(log.lines().size(), reported) << c.offset;
    }
    log.clear();
    noisyTarget(4, 4)->drawIndexedRGB(nullptr, colours, 0, 4, 0, 0, 4, 4, true);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines()[0], "drawIndexedRGB");
}

TEST_F(GraphicsTest, DrawTiledGivesThePixelsOfEachCopyDrawnInTurn) {
    // Tiles of one colour at every alpha (an ARGB4444 tile, a keyed one that
    // is all key, an opaque one, magenta opaque and translucent), and tiles
    // whose pixels differ, laid under clips and translations that cut them.
    struct Tile {
        std::uint32_t first;
        std::uint32_t second; // the colour of every other pixel
        std::int32_t width;
        std::int32_t height;
    };
    // Equal pairs give a tile of one colour, unequal pairs a tile whose pixels alternate. Their
    // alphas make createRGBImage choose between the ARGB4444, keyed and opaque types.
    const Tile tiles[] = {
        {0x80102030, 0x80102030, 16, 16}, {0x11FFFFFF, 0x11FFFFFF, 16, 16}, {0xEE00FF80, 0xEE00FF80, 16, 16},
        {0x05ABCDEF, 0x05ABCDEF, 16, 16}, {0x00336699, 0x00336699, 16, 16}, {0xFF336699, 0xFF336699, 16, 16},
        {0xFFFF00FF, 0xFFFF00FF, 16, 16}, {0x80FF00FF, 0x80FF00FF, 5, 3},   {0x80102030, 0x40FFEEDD, 5, 3},
        {0xFF102030, 0x00FFEEDD, 7, 16},
    };
    struct Cut {
        std::int32_t clipX, clipY, clipW, clipH; // the clip, set after the translation
        std::int32_t translateX, translateY;
        std::int32_t x, y, columns, rows;
    };
    // Cuts include a whole grid, a grid starting off the top-left, a translated clip, a single
    // tile at the clip's corner, an empty clip, a grid right of the image, zero columns, and a
    // grid whose ends pass the int limits.
    const Cut cuts[] = {
        {0, 0, 53, 41, 0, 0, 0, 0, 4, 3},
        {0, 0, 53, 41, 0, 0, -7, -5, 9, 8},
        {3, 4, 20, 17, 0, 0, 1, 2, 3, 5},
        {3, 4, 20, 17, 5, -6, -9, 11, 2, 2},
        {40, 30, 100, 100, 0, 0, 37, 29, 1, 1},
        {0, 0, 0, 0, 0, 0, 0, 0, 4, 4},
        {0, 0, 53, 41, 0, 0, 60, 0, 2, 2},
        {0, 0, 53, 41, 0, 0, 5, 5, 0, 3},
        {0, 0, 53, 41, -3, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    };
    for (const Tile& tile : tiles) {
        rt::IntArray* rgb = rt::newIntArray(tile.width * tile.height);
        for (std::int32_t i = 0; i < tile.width * tile.height; ++i)
            rgb->elements()[i] = static_cast<std::int32_t>(i % 2 ? tile.second : tile.first);
        Image* image = Image::createRGBImage(rgb, tile.width, tile.height, true);
        for (const Cut& cut : cuts) {
            Graphics* tiled = noisyTarget(53, 41);
            Graphics* copied = noisyTarget(53, 41);
            for (Graphics* g : {tiled, copied}) {
                g->translate(cut.translateX, cut.translateY);
                g->setClip(cut.clipX, cut.clipY, cut.clipW, cut.clipH);
            }
            tiled->drawTiled(image, cut.x, cut.y, cut.columns, cut.rows);
            // The copies that can reach the target (and a few beside them);
            // the others draw nothing.
            auto reaching = [](std::int64_t start, std::int32_t translation, std::int32_t size,
                               std::int32_t count) {
                // Gives the copies whose position on the target can reach it, with one more on
                // each side. Truncating division is why the margins are needed. For example, x -7
                // with width 16 gives columns max(0, 0 - 1) = 0 up to min(count, 71 / 16 + 1) = 5.
                const std::int64_t onTarget = start + translation;
                return std::pair<std::int64_t, std::int64_t>{
                    std::max<std::int64_t>(0, (-onTarget) / size - 1),
                    std::min<std::int64_t>(count, (64 - onTarget) / size + 1)};
            };
            const auto [firstColumn, endColumn] = reaching(cut.x, cut.translateX, tile.width, cut.columns);
            const auto [firstRow, endRow] = reaching(cut.y, cut.translateY, tile.height, cut.rows);
            // Copies are drawn column by column, top-left anchored. Where translucent copies
            // overlap the target, the order matters, so drawTiled must give the same pixels.
            for (std::int64_t column = firstColumn; column < endColumn; ++column) {
                for (std::int64_t row = firstRow; row < endRow; ++row)
                    copied->drawImage(image, static_cast<std::int32_t>(cut.x + column * tile.width),
                                      static_cast<std::int32_t>(cut.y + row * tile.height),
                                      Graphics::TOP | Graphics::LEFT);
            }
            EXPECT_EQ(argb(tiled->target()), argb(copied->target()))
                << std::hex << tile.first << " " << tile.second << std::dec << " at " << cut.x << ", "
                << cut.y;
            // drawTiled leaves the clip and the translation as it found them.
            EXPECT_EQ(tiled->getClipX(), copied->getClipX());
            EXPECT_EQ(tiled->getTranslateX(), cut.translateX);
        }
    }
}

TEST_F(GraphicsTest, APairFillsThePixelsOfItsTwoTrianglesFilledOneAfterTheOther) {
    // Banks of the verges (two triangles on one edge, either side first, the
    // edge reversed), triangles that overlap, lie side by side with a gap or
    // hold different rows, corners beyond every side of the clip, steep and
    // flat edges, one row, and degenerate ones.
    using Corners = std::array<std::int32_t, 6>;
    const std::pair<Corners, Corners> cases[] = {
        {{0, 14, 22, 33, 15, 5}, {0, 14, 15, 5, 0, -2}},
        {{0, -2, 0, 14, 15, 5}, {0, 14, 22, 33, 15, 5}},
        {{12, 33, 40, 9, 20, 4}, {20, 4, 40, 9, 40, -5}},
        {{20, 4, 40, 9, 40, 30}, {12, 33, 40, 9, 20, 4}},
        {{-9, 3, 30, 20, 5, 36}, {-20, 12, 50, 25, 10, 0}},
        {{0, 5, 10, 5, 5, 30}, {20, 5, 35, 5, 30, 30}},
        {{0, 0, 30, 0, 10, 8}, {3, 20, 30, 36, 0, 34}},
        {{-40, -30, 60, 10, 7, 70}, {-40, -30, 7, 70, -50, 50}},
        {{-1000, 10, 1000, 11, 5, 25}, {5, 25, 1000, 11, 900, 40}},
        {{17, -3, 18, 60, 16, 25}, {18, 60, 17, -3, 30, 0}},
        {{3, 12, 30, 12, 9, 13}, {30, 12, 3, 12, 20, 11}},
        {{0, 0, 20, 20, 40, 40}, {2, 2, 30, 6, 8, 19}},
        {{10, 5, 10, 5, 30, 20}, {10, 5, 30, 20, 2, 30}},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MIN, 0, INT_MAX}, {0, 0, 5, 5, 0, 9}},
    };
    struct View {
        std::int32_t translateX, translateY, clipX, clipY, clipWidth, clipHeight;
    };
    // The views are none, a translation with a clip inside the image, and a clip cut by the
    // image's edges under a different translation.
    for (const View view :
         {View{0, 0, 0, 0, 40, 36}, View{3, -2, 2, 5, 30, 25}, View{-4, 6, -1, -6, 12, 40}}) {
        for (const auto& pair : cases) {
            const Corners& first = pair.first;
            const Corners& second = pair.second;
            auto draw = [&](bool paired) {
                Image* image = Image::createImage(40, 36);
                Graphics* graphics = image->getGraphics();
                // A background that differs from white shows every pixel the triangles left out.
                graphics->setColor(0x123456);
                graphics->fillRect(0, 0, 40, 36);
                graphics->translate(view.translateX, view.translateY);
                graphics->setClip(view.clipX, view.clipY, view.clipWidth, view.clipHeight);
                graphics->setColor(0xFFFFFF);
                if (paired) {
                    // Both triangles are opaque white, so drawing them one after the other gives
                    // their union. The pair may neither leave a gap along a shared edge nor add
                    // pixels that neither triangle covers.
                    graphics->fillTrianglePair(first, second);
                } else {
                    for (const Corners& c : {first, second})
                        graphics->fillTriangle(c[0], c[1], c[2], c[3], c[4], c[5]);
                }
                return LcduiTest::argb(image);
            };
            // Every view is drawn twice from a new image, once paired and once as two calls, and
            // the ARGB pixels must match exactly.
            EXPECT_EQ(draw(true), draw(false))
                << first[0] << "," << first[1] << " " << first[2] << "," << first[3] << " " << first[4] << ","
                << first[5] << " / " << second[0] << "," << second[1] << " " << second[2] << "," << second[3]
                << " " << second[4] << "," << second[5] << " in view " << view.clipX << "," << view.clipY;
        }
    }
}

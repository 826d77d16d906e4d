// The sponsor boards that line the first segments of every straight of the
// demo tracks, as a player meets them in the first track's quick race
// (WatchedRace.h): each board is a textured quad of a section model, its
// sprite frame stretched over the four corners its slice gives it. Nothing
// here is set by hand.
//   - boards are drawn in both their palettes, and the picture shows the
//     board's own colours inside the quad;
//   - a board's nearer end is its taller one, on the right of the road and
//     on the left (a mirrored model), and its top edge stays above its
//     bottom edge;
//   - the sponsor's bridge over the first straight shows the same board
//     face-on, drawn larger as the cars near it;
//   - the zoom cache's palette is back at 0 once a board is drawn.
// Three frames (the widest board on each side of the road, the bridge seen
// nearest) are written to the build's tests folder as PNG for a person to
// look at.

#include "game/framework/DrawingTap.h"
#include "game/racepaint/CarPainting.h"
#include "game/racepaint/RoadsideView.h"
#include "game/sprite/ZoomCache.h"
#include "tests/game/race/WatchedRace.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/mkdata/DemoSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace sponsor_boards_as_seen_test {

namespace {

namespace fs = std::filesystem;

std::uint16_t on565(std::uint32_t argb) {
    return static_cast<std::uint16_t>(((argb >> 19) & 0x1F) << 11 | ((argb >> 10) & 0x3F) << 5 |
                                      ((argb >> 3) & 0x1F));
}

// One board as drawn: the strip's call, and how many of the pixels down its
// middle column show a colour of the board's palette.
struct SeenBoard {
    std::int32_t left = 0, right = 0;
    std::int32_t topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
    std::int32_t palette = 0;
    std::int32_t centre = 0;
    int sampled = 0, inPalette = 0;

    std::int32_t width() const { return right - left; }
    // The heights of its two ends.
    std::int32_t leftHeight() const { return bottomLeft - topLeft; }
    std::int32_t rightHeight() const { return bottomRight - topRight; }
    // Wholly on one side of the screen's centre line, and which.
    bool onRight() const { return left > centre; }
    bool onLeft() const { return right < centre; }
};

// The bridge's board as drawn face-on: where its frame stands (its lower
// left corner), at which scale, and how many of the pixels along its middle
// row show a colour of the board's palette.
struct SeenBanner {
    std::int32_t x = 0, y = 0, scale = 0, flags = 0, palette = 0;
    std::int32_t width = 0, height = 0;
    int sampled = 0, inPalette = 0;
    // Of those, the ones only its own palette holds, and the ones only the
    // board's other palette holds.
    int ownOnly = 0, otherOnly = 0;
};

struct SeenFrame {
    std::vector<SeenBoard> boards;
    std::vector<SeenBanner> banners;
    // The zoom cache's palette after the frame's paint.
    std::int32_t paletteAfter = 0;
};

struct Watched {
    std::vector<SeenFrame> frames;
    // The frame with the widest board on each side, landscape.
    tour::Picture widestRight{"sponsor-boards-right", {}, {}, {}};
    tour::Picture widestLeft{"sponsor-boards-left", {}, {}, {}};
    tour::Picture widestBanner{"sponsor-bridge", {}, {}, {}};
    std::int32_t widestRightWidth = 0, widestLeftWidth = 0, widestBannerWidth = 0;
    bool finished = false;
    std::string problem;
};

Watched* g_watched = nullptr;

// The opaque colours of the board's palette `palette`, as the screen holds
// them.
std::set<std::uint16_t> boardColours(const datakit::PaintedSprite& board, std::int32_t palette) {
    std::set<std::uint16_t> colours;
    if (palette >= 0 && static_cast<std::size_t>(palette) < board.palettes.size())
        for (std::uint32_t c : board.palettes[static_cast<std::size_t>(palette)])
            if ((c >> 24) != 0)
                colours.insert(on565(c));
    return colours;
}

// Whether (x, y) lies under a place number drawn over a car this frame: the
// numbers of the cars under the bridge stand over its board.
bool underPlaceNumber(const tour::Frame& frame, std::int32_t x, std::int32_t y) {
    const void* numbers = game::carPaintStatics().s_positionMarkerSprite;
    for (const game::DrawRecord& r : frame.frameDraws)
        if (r.call == game::DrawCall::PaintFrame && numbers && r.subject == numbers && x >= r.box[0] &&
            x < r.box[0] + r.box[2] && y >= r.box[1] && y < r.box[1] + r.box[3])
            return true;
    return false;
}

void watchBanners(const tour::Frame& frame, const std::vector<std::uint16_t>& picture,
                  const datakit::PaintedSprite& board, SeenFrame& seen) {
    // The board's frame as the race cached it from the second sprite table.
    const void* entry =
        game::findZoomEntry(game::ZoomCacheKind::Zoomed, mkdata::kSponsorBoardSlot, 0, false, true);
    const datakit::PaintedImage& art = board.frames.at(0).images.at(0);
    for (const game::DrawRecord& r : frame.frameDraws) {
        if (r.call != game::DrawCall::PaintZoomed || !entry || r.subject != entry)
            continue;
        SeenBanner b{r.args[3], r.args[4], r.args[2], r.args[5], r.args[6], 0, 0, 0, 0};
        b.width = static_cast<std::int32_t>((std::int64_t{art.width} * b.scale) >> 12);
        b.height = static_cast<std::int32_t>((std::int64_t{art.height} * b.scale) >> 12);
        const std::set<std::uint16_t> colours = boardColours(board, b.palette);
        const std::set<std::uint16_t> other = boardColours(board, 1 - b.palette);
        const std::int32_t row = b.y - b.height / 2;
        if (row >= 0 && row < tour::kGameHeight)
            for (std::int32_t x = std::max(b.x + 2, 0); x < std::min(b.x + b.width - 2, tour::kGameWidth);
                 ++x) {
                if (underPlaceNumber(frame, x, row))
                    continue;
                const std::uint16_t pixel = picture[static_cast<std::size_t>(row * tour::kGameWidth + x)];
                const bool own = colours.count(pixel) != 0, theOther = other.count(pixel) != 0;
                ++b.sampled;
                b.inPalette += own ? 1 : 0;
                b.ownOnly += own && !theOther ? 1 : 0;
                b.otherOnly += theOther && !own ? 1 : 0;
            }
        if (b.x >= 0 && b.x + b.width <= tour::kGameWidth && b.width > g_watched->widestBannerWidth) {
            g_watched->widestBannerWidth = b.width;
            g_watched->widestBanner.pixels = picture;
        }
        seen.banners.push_back(b);
    }
}

void watchFrame(const tour::Frame& frame) {
    const datakit::PaintedSprite board = mkdata::demoSponsorBoard();
    SeenFrame seen;
    seen.paletteAfter = game::zoomStatics().s_zoomPalette;
    const std::vector<std::uint16_t> picture = frame.landscape();
    watchBanners(frame, picture, board, seen);
    for (const game::DrawRecord& r : frame.frameDraws) {
        if (r.call != game::DrawCall::PaintZoomedStrip || r.args[0] != mkdata::kSponsorBoardSlot)
            continue;
        EXPECT_EQ(r.args[1], 0) << "a board is frame 0 of its sprite";
        SeenBoard b{r.args[2], r.args[3], r.args[4], r.args[5],
                    r.args[6], r.args[7], r.args[9], game::roadsideView().s_screenCenterX};
        const std::set<std::uint16_t> colours = boardColours(board, b.palette);
        // Down the middle column, between the rows its edges reach there,
        // a pixel or two in from each edge.
        const std::int32_t x = (b.left + b.right) / 2;
        const std::int32_t top = (b.topLeft + b.topRight) / 2 + 2,
                           bottom = (b.bottomLeft + b.bottomRight) / 2 - 2;
        if (x >= 0 && x < tour::kGameWidth)
            for (std::int32_t y = std::max(top, 0); y < std::min(bottom, tour::kGameHeight); ++y) {
                ++b.sampled;
                b.inPalette +=
                    colours.count(picture[static_cast<std::size_t>(y * tour::kGameWidth + x)]) ? 1 : 0;
            }
        // Keep the widest board met whole on the screen on each side.
        const bool whole = b.left >= 0 && b.right <= tour::kGameWidth;
        if (whole && b.onRight() && b.width() > g_watched->widestRightWidth) {
            g_watched->widestRightWidth = b.width();
            g_watched->widestRight.pixels = picture;
        }
        if (whole && b.onLeft() && b.width() > g_watched->widestLeftWidth) {
            g_watched->widestLeftWidth = b.width();
            g_watched->widestLeft.pixels = picture;
        }
        seen.boards.push_back(b);
    }
    g_watched->frames.push_back(std::move(seen));
}

// 40 s of the first track's race, driven: its start straight (boards on
// the right) and the next straight after the first bend (on the left).
const Watched& watchedRace() {
    static const Watched s_watched = [] {
        Watched w;
        g_watched = &w;
        testing_support::TemporaryFolder root{"vorlax-sponsor-boards"};
        EXPECT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), root.path()).ok());
        const tour::TourResult result = race_testing::runWatchedRace(root.path(), 0, 40000, watchFrame);
        w.finished = result.finished;
        w.problem = result.problem;
        g_watched = nullptr;
        for (const tour::Picture* p : {&w.widestRight, &w.widestLeft, &w.widestBanner}) {
            std::string problem;
            if (p->pixels.empty())
                continue;
            EXPECT_TRUE(
                tour::writePicture(*p, fs::path(VORLAX_TEST_OUTPUT_DIR) / (p->name + ".png"), problem))
                << problem;
        }
        return w;
    }();
    return s_watched;
}

TEST(SponsorBoardsAsSeen, BoardsShowTheirArtInBothPalettes) {
    const Watched& w = watchedRace();
    ASSERT_TRUE(w.finished) << w.problem;
    std::set<std::int32_t> palettes;
    int boards = 0, sampled = 0, inPalette = 0;
    for (const SeenFrame& f : w.frames)
        for (const SeenBoard& b : f.boards) {
            ++boards;
            palettes.insert(b.palette);
            sampled += b.sampled;
            inPalette += b.inPalette;
        }
    EXPECT_GT(boards, 200) << "boards line the straights the race passes";
    EXPECT_EQ(palettes, (std::set<std::int32_t>{0, 1})) << "red and blue boards";
    // Cars pass in front of a board now and then; the rest of its middle
    // column is the board's own art.
    ASSERT_GT(sampled, 1000);
    EXPECT_GT(inPalette, sampled * 9 / 10) << inPalette << " of " << sampled;
    EXPECT_GT(w.widestRightWidth, 60) << "a board passed on the right, near";
    EXPECT_GT(w.widestLeftWidth, 60) << "a board passed on the left, near";
}

TEST(SponsorBoardsAsSeen, ABoardsNearerEndIsItsTallerOnEitherSide) {
    const Watched& w = watchedRace();
    ASSERT_TRUE(w.finished) << w.problem;
    int right = 0, left = 0;
    for (std::size_t k = 0; k < w.frames.size(); ++k)
        for (const SeenBoard& b : w.frames[k].boards) {
            // Far off, a board narrows to a line or less (the strip then
            // draws nothing), and a short one may round its two ends alike.
            if (b.width() < 32)
                continue;
            EXPECT_LT(b.topLeft, b.bottomLeft) << "frame " << k;
            EXPECT_LT(b.topRight, b.bottomRight) << "frame " << k;
            if (b.onRight()) {
                ++right;
                EXPECT_GT(b.rightHeight(), b.leftHeight())
                    << "frame " << k << ": the near end is on the right";
            } else if (b.onLeft()) {
                ++left;
                EXPECT_GT(b.leftHeight(), b.rightHeight())
                    << "frame " << k << ": the near end is on the left";
            }
        }
    EXPECT_GT(right, 50);
    EXPECT_GT(left, 50);
}

// The bridge's board faces the cars: drawn whole as a frame scaled by its
// depth, in palette 0, never flipped, and showing the red board along its
// middle (the weather's mist and the display lie over parts of it when it
// is near, and the place numbers of the cars under it are not counted);
// nearer, it is drawn larger.
TEST(SponsorBoardsAsSeen, TheBridgesBoardFacesTheCarsAndGrowsAsTheyNearIt) {
    const Watched& w = watchedRace();
    ASSERT_TRUE(w.finished) << w.problem;
    int banners = 0, grew = 0, sampled = 0, inPalette = 0, red = 0, blue = 0;
    std::int32_t lastScale = 0;
    for (std::size_t k = 0; k < w.frames.size(); ++k)
        for (const SeenBanner& b : w.frames[k].banners) {
            ++banners;
            EXPECT_EQ(b.palette, 0) << "frame " << k;
            EXPECT_EQ(b.flags, 0) << "frame " << k;
            grew += b.scale > lastScale ? 1 : 0;
            lastScale = b.scale;
            sampled += b.sampled;
            inPalette += b.inPalette;
            red += b.ownOnly;
            blue += b.otherOnly;
        }
    EXPECT_GT(banners, 20) << "the bridge over the first straight is passed";
    EXPECT_GT(grew, banners / 2) << "the board is drawn larger as the car nears it";
    ASSERT_GT(sampled, 500);
    EXPECT_GT(inPalette, sampled / 2) << inPalette << " of " << sampled;
    EXPECT_GT(red, 20 * blue) << red << " red, " << blue << " blue";
    EXPECT_GT(w.widestBannerWidth, 200) << "the board seen near, whole";
}

TEST(SponsorBoardsAsSeen, TheBoardsPaletteIsResetOnceDrawn) {
    const Watched& w = watchedRace();
    ASSERT_TRUE(w.finished) << w.problem;
    int framesWithBoards = 0;
    for (std::size_t k = 0; k < w.frames.size(); ++k) {
        framesWithBoards += w.frames[k].boards.empty() ? 0 : 1;
        EXPECT_EQ(w.frames[k].paletteAfter, 0) << "frame " << k;
    }
    EXPECT_GT(framesWithBoards, 100);
}

} // namespace

} // namespace sponsor_boards_as_seen_test

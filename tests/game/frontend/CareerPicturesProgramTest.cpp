// The career's pictures as a player meets them: the real program on the
// demo set, walked from its start to the career. A picture opens its cup,
// so a new player sees the first cup's picture in colour and the two locked
// cups' pictures in grey, their names in the locked ink; the locked second
// cup, whose progress bit is set from the start, is not chosen by a tap, and
// the open first cup leads on to the cars.

#include "game/framework/SpriteSlots.h"
#include "game/framework/Touch.h"
#include "tests/game/race/StartSteps.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/mkdata/DemoSet.h"
#include "tools/tour/Tour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace career_pictures_program_test {

namespace {

using game::State;
using namespace tour::steps;

struct Seen {
    std::map<std::int32_t, std::int32_t> colouredPixels; // by picture
    std::map<std::u16string, std::int32_t> namePalettes; // by name
    State afterLockedTap = State::StartupLoad;
    std::int32_t leftSoftKeyOnLocked = 0;
};

Seen s_seen;

// Whether a pixel (RGB 565) shows a colour rather than a grey.
bool coloured(std::uint16_t pixel) {
    const std::int32_t r = (pixel >> 11) << 3;
    const std::int32_t g = ((pixel >> 5) & 0x3F) << 2;
    const std::int32_t b = (pixel & 0x1F) << 3;
    return std::max({r, g, b}) - std::min({r, g, b}) > 40;
}

// Acts: counts the coloured pixels inside each picture where it is drawn
// and notes the ink of each name, then taps the locked second picture.
bool lookAtThePictures(const tour::Frame& frame, tour::Player& player, std::string& problem) {
    const std::vector<std::uint16_t> shown = frame.landscape();
    const rt::Object* pictures = game::spriteAt(game::kBonusPictureSprite);
    for (const game::DrawRecord& draw : frame.draws) {
        if (draw.call == game::DrawCall::DrawText)
            s_seen.namePalettes[draw.text] = draw.args[3];
        if (draw.call != game::DrawCall::PaintFrame || draw.depth != 0 || draw.subject != pictures)
            continue;
        const auto [left, top, width, height] = draw.box;
        std::int32_t count = 0;
        for (std::int32_t y = std::max(top, 0); y < std::min(top + height, tour::kGameHeight); ++y)
            for (std::int32_t x = std::max(left, 0); x < std::min(left + width, tour::kGameWidth); ++x)
                count += coloured(shown[static_cast<std::size_t>(y * tour::kGameWidth + x)]) ? 1 : 0;
        s_seen.colouredPixels[draw.args[0]] = count;
    }
    return tapFrame(game::kBonusPictureSprite, 1)(frame, player, problem);
}

TEST(CareerPicturesProgram, ALockedCupsPictureIsDrawnLockedAndNotChosen) {
    testing_support::TemporaryFolder folder("vorlax-career-pictures");
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), folder).ok());
    s_seen = {};
    const std::vector<tour::Step> steps = race_testing::fromStartToRaceMenu({
        step("the race menu", inState(State::RaceMenu), tapText(u"Career")),
        step("the career's pictures", inState(State::BonusMenu), lookAtThePictures),
        step(
            "the locked picture tapped",
            [](const tour::Frame& frame) {
                return frame.state == State::BonusMenu || frame.state == State::RacerList;
            },
            [](const tour::Frame& frame, tour::Player& player, std::string& problem) {
                s_seen.afterLockedTap = frame.state;
                s_seen.leftSoftKeyOnLocked = game::touchStatics().s_leftSoftKey;
                return frame.state != State::BonusMenu ||
                       tapFrame(game::kBonusPictureSprite, 0)(frame, player, problem);
            }),
        step("the cars", inState(State::RacerList), nothing()),
    });
    const tour::TourResult run = tour::runTour(folder, steps);
    ASSERT_TRUE(run.finished) << run.problem;

    EXPECT_GT(s_seen.colouredPixels[0], 1000) << "the open first cup in colour";
    EXPECT_EQ(s_seen.colouredPixels[1], 0) << "the locked second cup in grey";
    EXPECT_EQ(s_seen.colouredPixels[2], 0) << "the locked third cup in grey";
    EXPECT_EQ(s_seen.namePalettes[u"Rookie Cup"], 0);
    EXPECT_EQ(s_seen.namePalettes[u"Pro Cup"], 1) << "the locked ink";
    EXPECT_EQ(s_seen.namePalettes[u"Legend Cup"], 1);
    EXPECT_EQ(s_seen.afterLockedTap, State::BonusMenu) << "the locked cup's picture was chosen";
    EXPECT_EQ(s_seen.leftSoftKeyOnLocked, -1) << "Select offered on the locked cup";
}

} // namespace

} // namespace career_pictures_program_test

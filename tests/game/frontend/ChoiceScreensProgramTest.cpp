// The screens between Play and a race as a player meets them: the real
// program on the demo set, walked by what its screens draw. Choose Your Car
// offers a Select key where a tap on it takes the car, draws a locked car
// bare (no box over it), the event screen labels its laps, and the menus'
// running help line stays out from under the Back key.

#include "game/framework/MenuFrames.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/Touch.h"
#include "game/frontend/ListScreens.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/mkdata/DemoSet.h"
#include "tools/tour/Tour.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using game::State;
using namespace tour::steps;

// The menus' bar at the bottom of the screen, where the help line runs.
constexpr std::int32_t kBarTop = tour::kGameHeight - 48;

struct Seen {
    // Help-line texts drawn beyond the left edge of the Back key.
    std::vector<std::string> underBack;
    std::int32_t helpLines = 0;
    // Fills drawn over the locked car after it, and whether Select was
    // drawn with it.
    std::int32_t coversOverCar = 0;
    bool selectOnLocked = false;
};

// The Back key's frame as the frame draws it (the right soft key, the
// latest of its frames at the screen's right).
const game::DrawRecord* backKey(std::span<const game::DrawRecord> draws) {
    const rt::Object* sprite = game::spriteAt(game::kMenuItemSprite);
    const game::DrawRecord* found = nullptr;
    for (const game::DrawRecord& draw : draws)
        if (draw.call == game::DrawCall::PaintFrame && draw.subject == sprite &&
            (draw.args[0] == game::kSoftKeyFrame || draw.args[0] == game::kSoftKeyFrameOff) &&
            draw.box[0] > tour::kGameWidth / 2)
            found = &draw;
    return found;
}

// While a menu shows: every help-line text the frame draws in the bar
// stays left of the Back key (its clip, what shows of it).
std::function<void(const tour::Frame&, tour::Player&)> watchHelpLine(std::shared_ptr<Seen> seen) {
    return [seen](const tour::Frame& frame, tour::Player&) {
        const game::DrawRecord* back = backKey(frame.frameDraws);
        if (!back)
            return;
        for (const game::DrawRecord& draw : frame.frameDraws) {
            if (draw.call != game::DrawCall::DrawText || draw.box[1] < kBarTop ||
                draw.box[0] > back->box[0] || draw.text == u"Back" || draw.text == u"Select")
                continue;
            ++seen->helpLines;
            const std::int32_t shownRight = std::min(draw.box[0] + draw.box[2], draw.clip[0] + draw.clip[2]);
            if (shownRight > back->box[0])
                seen->underBack.push_back(std::string(draw.text.begin(), draw.text.end()));
        }
    };
}

using Box = std::array<std::int32_t, 4>;

bool overlaps(const Box& a, const Box& b) {
    return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}

// What shows of a fill: its rectangle within the clip it was drawn in.
Box shownFill(const game::DrawRecord& draw) {
    const std::int32_t left = std::max(draw.args[0], draw.clip[0]);
    const std::int32_t top = std::max(draw.args[1], draw.clip[1]);
    const std::int32_t right = std::min(draw.args[0] + draw.args[2], draw.clip[0] + draw.clip[2]);
    const std::int32_t bottom = std::min(draw.args[1] + draw.args[3], draw.clip[1] + draw.clip[3]);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Acts: looks at the latest paint of the highlighted car (the screen draws
// anew only what changes): counts the fills drawn over the car after it and
// notes a Select drawn with it; then `act`.
std::function<bool(const tour::Frame&, tour::Player&, std::string&)>
countCovers(std::shared_ptr<Seen> seen,
            std::function<bool(const tour::Frame&, tour::Player&, std::string&)> act) {
    return [seen, act](const tour::Frame& frame, tour::Player& player, std::string& problem) {
        const rt::Object* car = game::spriteAt(game::racerCarSprite(game::touchStatics().s_menuSelection));
        const game::DrawRecord* carDrawn = nullptr;
        std::int32_t covers = 0;
        bool select = false;
        for (const game::DrawRecord& draw : frame.draws) {
            if (draw.call == game::DrawCall::PaintFrame && draw.subject == car) {
                carDrawn = &draw;
                covers = 0;
                select = false;
            } else if (carDrawn &&
                       (draw.call == game::DrawCall::FillRectAlpha ||
                        draw.call == game::DrawCall::FillRect) &&
                       overlaps(shownFill(draw), carDrawn->box)) {
                ++covers;
            } else if (carDrawn && draw.call == game::DrawCall::DrawText && draw.text == u"Select") {
                select = true;
            }
        }
        seen->coversOverCar += covers;
        seen->selectOnLocked = seen->selectOnLocked || select;
        if (!carDrawn) {
            problem = "the highlighted car is not drawn";
            return false;
        }
        return act(frame, player, problem);
    };
}

TEST(ChoiceScreensProgram, SelectTakesTheCarTheEventScreenLabelsItsLapsAndTheHelpLineStopsAtBack) {
    testing_support::TemporaryFolder folder("vorlax-choice");
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), folder).ok());
    auto seen = std::make_shared<Seen>();

    // A menu whose help line runs for a while before `act`.
    auto menu = [seen](std::string what, State state,
                       std::function<bool(const tour::Frame&, tour::Player&, std::string&)> act) {
        tour::Step made = step(std::move(what), inState(state, 4000), std::move(act));
        made.during = watchHelpLine(seen);
        return made;
    };
    // The grid's cell of the fifth car, locked for a new player.
    constexpr std::int32_t kLockedCellX =
        game::kRacerCellX + game::kRacerCellStepX + game::kRacerCellSize / 2;
    constexpr std::int32_t kLockedCellY =
        game::kRacerCellY + game::kRacerCellStepY + game::kRacerCellSize / 2;
    const std::vector<tour::Step> steps = {
        step("the sound question", inState(State::SoundQuestion), press(tour::SoftKey::Left)),
        step("the title", inState(State::Title), tapAt(320, 240)),
        menu("the main menu", State::MainMenu, tapText(u"Play")),
        step("new here?", inState(State::StartQuestion, 600), tapText(u"No")),
        menu("the play menu", State::RaceMenu, tapText(u"Single Race")),
        menu("a locked car", State::RacerList, tapAt(kLockedCellX, kLockedCellY)),
        step("the locked car, no Select", inState(State::RacerList, 600),
             countCovers(seen, tapAt(game::kRacerCellX + game::kRacerCellSize / 2,
                                     game::kRacerCellY + game::kRacerCellSize / 2))),
        step("the first car: Select", showing(State::RacerList, u"Select", 600), tapText(u"Select")),
        step("the event screen: its laps", showing(State::PreRaceSelect, u"Laps"), tapText(u"Select")),
        step("the race loads", inState(State::Loading, 100), nothing()),
    };
    const tour::TourResult run = tour::runTour(folder, steps);
    ASSERT_TRUE(run.finished) << run.problem;
    EXPECT_GT(seen->helpLines, 0) << "no help line was seen running";
    EXPECT_TRUE(seen->underBack.empty()) << "the help line runs under Back: " << seen->underBack.front();
    EXPECT_EQ(seen->coversOverCar, 0) << "a box is drawn over the locked car";
    EXPECT_FALSE(seen->selectOnLocked) << "a locked car offers Select";
}

} // namespace

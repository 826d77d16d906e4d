// The race's controls as a player meets them, in the real program driven by
// the tour (WatchedRace.h) on the demo set:
//   - every control a race frame draws answers where it is drawn, as itself
//     and as no other control: the steering arrows, the race button, the
//     coin counter, the pause button, the item slot and, in Stop and Go, the
//     brake, each touched at its corners and its middle through the
//     canvas's own pointer callbacks;
//   - the stylus held on the drawn left arrow steers the car left and moves
//     it to the left, and on the drawn right arrow to the right;
//   - Stop and Go, reached from the start through the menus, shows the
//     brake, and a player who holds it as the lights say slow and stop
//     stands still at its lights, without a penalty where the car is on the
//     road as the warning shows, and finishes within the event's limit; the
//     race's results show the player's time, and the after-race menu leads
//     back to the challenges.

#include "game/framework/DrawingTap.h"
#include "game/framework/HudFrames.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/MenuFrames.h"
#include "game/framework/RaceIconFrames.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/Touch.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/RaceResults.h"
#include "game/race/sim/RaceTouch.h"
#include "game/race/sim/StartSequence.h"
#include "game/race/state/DrivingTuning.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/racepaint/HudText.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Paint.h"
#include "tests/game/race/StartSteps.h"
#include "tests/game/race/WatchedRace.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/mkdata/DemoSet.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace race_controls_as_seen_test {

namespace {

using Box = std::array<std::int32_t, 4>; // x, y, w, h

// The controls a race frame draws, each the sprite frames it is drawn as.
enum class Control { Left, Right, RaceButton, CoinCounter, Pause, ItemSlot, Brake };

struct DrawnControl {
    Control control;
    const char* name;
    std::int32_t slot;
    std::vector<std::int32_t> frames;
};

const std::vector<DrawnControl>& drawnControls() {
    static const std::vector<DrawnControl> s_controls = {
        {Control::Left,
         "left arrow",
         game::kRaceTouchSprite,
         {game::kLeftButtonFrame, game::kLeftButtonPressedFrame}},
        {Control::Right,
         "right arrow",
         game::kRaceTouchSprite,
         {game::kRightButtonFrame, game::kRightButtonPressedFrame}},
        {Control::RaceButton,
         "race button",
         game::kRaceTouchSprite,
         {game::kActionButtonFrame, game::kActionButtonPressedFrame}},
        {Control::CoinCounter,
         "coin counter",
         game::kCoinSprite,
         {game::kCoinPlateFrame, game::kCollectedGaugeFrame}},
        {Control::Pause, "pause button", game::kMenuItemSprite, {game::kPauseFrame, game::kPauseFrameOff}},
        {Control::ItemSlot, "item slot", game::kRaceIconSprite, {game::kItemSlotFrame}},
        {Control::Brake, "brake", game::kMenuItemSprite, {game::kSoftKeyFrame, game::kSoftKeyFrameOff}},
    };
    return s_controls;
}

// Which controls answer the stylus held at the game-space point (x, y),
// handed to the canvas as the window hands it (turned with the screen).
std::vector<Control> answering(std::int32_t x, std::int32_t y) {
    const game::LoopStatics& loop = game::loopStatics();
    const std::int32_t dx = loop.s_rotated ? loop.s_touchWidth - y : x;
    const std::int32_t dy = loop.s_rotated ? x : y;
    game::pointerPressed(dx, dy);
    game::latchPointer();
    std::vector<Control> out;
    if (game::isPointerOnRaceLeftHalf())
        out.push_back(Control::Left);
    if (game::isPointerOnRaceRightHalf())
        out.push_back(Control::Right);
    if (game::isPointerOnRaceButton())
        out.push_back(Control::RaceButton);
    if (game::isPointerOnHudPanel())
        out.push_back(Control::CoinCounter);
    game::TouchStatics& touch = game::touchStatics();
    if (touch.s_pauseZone && game::isPointerInRectArray(touch.s_pauseZone))
        out.push_back(Control::Pause);
    if (touch.s_hudButtonZone && game::isPointerInRectArray(touch.s_hudButtonZone))
        out.push_back(Control::ItemSlot);
    if (game::isPointerOnBottomButtonInRace())
        out.push_back(Control::Brake);
    game::pointerReleased(dx, dy);
    game::latchPointer();
    return out;
}

std::string names(const std::vector<Control>& controls) {
    std::string out;
    for (Control c : controls)
        for (const DrawnControl& d : drawnControls())
            if (d.control == c)
                out += std::string(out.empty() ? "" : ", ") + d.name;
    return out.empty() ? "nothing" : out;
}

// Touches every control `frame` draws at its corners and its middle and
// expects it to answer as itself alone; notes each control seen in `seen`.
void probeDrawnControls(const tour::Frame& frame, std::vector<std::string>& seen) {
    for (const DrawnControl& control : drawnControls()) {
        const void* sprite = game::spriteAt(control.slot);
        for (const game::DrawRecord& r : frame.frameDraws) {
            if (r.call != game::DrawCall::PaintFrame || r.depth != 0 || r.subject != sprite || !sprite ||
                std::find(control.frames.begin(), control.frames.end(), r.args[0]) == control.frames.end())
                continue;
            const Box b = r.box;
            if (b[2] <= 2 || b[3] <= 2)
                continue;
            seen.push_back(control.name);
            const std::int32_t points[5][2] = {{b[0] + 1, b[1] + 1},
                                               {b[0] + b[2] - 2, b[1] + 1},
                                               {b[0] + 1, b[1] + b[3] - 2},
                                               {b[0] + b[2] - 2, b[1] + b[3] - 2},
                                               {b[0] + b[2] / 2, b[1] + b[3] / 2}};
            for (const auto& p : points) {
                const std::vector<Control> got = answering(p[0], p[1]);
                EXPECT_EQ(got, std::vector<Control>{control.control})
                    << control.name << " drawn at (" << b[0] << ", " << b[1] << ", " << b[2] << " x " << b[3]
                    << "), touched at (" << p[0] << ", " << p[1] << "), answers as " << names(got);
            }
        }
    }
}

bool wasSeen(const std::vector<std::string>& seen, Control control) {
    for (const DrawnControl& d : drawnControls())
        if (d.control == control)
            return std::find(seen.begin(), seen.end(), std::string(d.name)) != seen.end();
    return false;
}

TEST(RaceControlsAsSeen, EveryControlDrawnAnswersWhereItIsDrawnAsItselfAlone) {
    testing_support::TemporaryFolder root{"vorlax-race-controls"};
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), root.path()).ok());
    // The frames a control was seen in, its corners and middle touched in
    // the watched stretch's last frame (the race ends after it).
    std::vector<std::string> seen;
    bool probed = false;
    const tour::TourResult result = race_testing::runWatchedRace(
        root.path(), 0, 8000,
        [&](const tour::Frame& frame) {
            if (probed || game::raceEntityStatics().s_raceTime < 6000 * 4096 / 1000)
                return;
            probed = true;
            probeDrawnControls(frame, seen);
        },
        false);
    EXPECT_TRUE(result.finished) << result.problem;
    ASSERT_TRUE(probed);
    // The item slot shows only while the car holds an item, the brake only
    // in Stop and Go.
    for (const DrawnControl& control : drawnControls())
        if (control.control != Control::ItemSlot && control.control != Control::Brake) {
            EXPECT_TRUE(wasSeen(seen, control.control)) << control.name << " is drawn in the race";
        }
    EXPECT_FALSE(wasSeen(seen, Control::Brake)) << "a race over laps draws no brake";
}

TEST(RaceControlsAsSeen, StopAndGoShowsItsBrakeAndAPlayerWhoBrakesAtItsLightsStandsStillThere) {
    using game::State;
    using namespace tour::steps;
    testing_support::TemporaryFolder root{"vorlax-stop-and-go"};
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), root.path()).ok());
    std::vector<tour::Step> steps = race_testing::fromStartToRaceMenu({
        step("the race menu: Challenges", inState(State::RaceMenu), tapText(u"Challenges")),
        step("the challenges: Stop and Go", inState(State::ModeMenu), tapText(u"Stop and Go")),
        step("the first car", inState(State::RacerList), press(tour::SoftKey::Left)),
        step("the first event: Select", inState(State::PreRaceSelect), tapText(u"Select")),
        step("the loaded race", showing(State::Loading, u"Tap the screen to start"),
             tapText(u"Tap the screen to start")),
    });
    // What the race showed and did: the controls touched once the brake is
    // drawn, and at each change of its light the car's speed and whether
    // the car was on the ground, and the penalties counted.
    std::vector<std::string> seen;
    bool probed = false;
    struct Light {
        std::int32_t stage, speed, penalties;
        bool grounded;
    };
    std::vector<Light> lights;
    tour::Step race;
    race.what = "Stop and Go's race to its finish";
    race.ready = showing(State::Race, u"Tap to continue", 1000);
    race.timeoutMs = 900000;
    race.during = [&, drive = tour::driveToCentre()](const tour::Frame& frame, tour::Player& player) {
        if (frame.state == State::Race && !game::raceStatics().s_raceFinished) {
            const game::EventGoalStatics& goals = game::eventGoalStatics();
            const game::cEntity* car = game::racerStatics().s_playerCar;
            if (car && (lights.empty() || lights.back().stage != goals.s_stopGoStage))
                lights.push_back(
                    {goals.s_stopGoStage, car->m_speed, goals.s_stopGoPenalties, car->m_height == 0});
            if (!probed && game::raceEntityStatics().s_raceTime >= 4 * 4096) {
                probed = true;
                probeDrawnControls(frame, seen);
            }
        }
        drive(frame, player);
        if (frame.state != State::Race || game::raceStatics().s_raceFinished)
            player.letGo();
    };
    race.act = [](const tour::Frame& frame, tour::Player& player, std::string& problem) {
        player.letGo();
        return tapText(u"Tap to continue")(frame, player, problem);
    };
    steps.push_back(race);
    std::int32_t clock = 0, limit = 0, penalties = 0;
    bool timeShown = false;
    tour::Step results = step(
        "the results", [](const tour::Frame& frame) { return frame.state == State::RaceResults; },
        [&](const tour::Frame& frame, tour::Player& player, std::string& problem) {
            const game::EventGoalStatics& goals = game::eventGoalStatics();
            clock = goals.s_stopGoClock;
            limit = goals.s_stopGoLimit;
            penalties = goals.s_stopGoPenalties;
            // The panel's first line is the race's time as the clock kept it.
            const std::int32_t length = game::takeTime(clock, false);
            std::u16string time;
            for (std::int32_t i = 0; i < length; ++i)
                time += rt::CharArray::get(game::hudTextStatics().s_hudChars, i);
            timeShown = frame.findText(time) != nullptr;
            return tapText(u"Tap to continue")(frame, player, problem);
        });
    steps.push_back(results);
    steps.push_back(step("the after-race menu: Leave", inState(State::RaceEndMenu), tapText(u"Leave")));
    steps.push_back(step("the challenges again", inState(State::ModeMenu, 300), nothing()));
    const tour::TourResult result = tour::runTour(root.path(), steps);
    ASSERT_TRUE(result.finished) << result.problem;
    EXPECT_TRUE(probed);
    EXPECT_TRUE(wasSeen(seen, Control::Brake)) << "the brake is drawn in Stop and Go";
    // Every stop the player met with the car on the ground as its warning
    // showed was kept without a penalty, and the car stood still there.
    int stops = 0;
    for (std::size_t i = 1; i < lights.size(); ++i) {
        if (lights[i].stage != 2 || lights[i - 1].stage != 1 || !lights[i - 1].grounded)
            continue;
        ++stops;
        EXPECT_EQ(lights[i].speed, 0) << "the car stands still as light " << i << " shows stop";
        EXPECT_EQ(lights[i].penalties, lights[i - 1].penalties) << "no penalty at light " << i;
    }
    EXPECT_GE(stops, 3);
    EXPECT_LE(penalties, 1);
    EXPECT_GT(clock, 0);
    EXPECT_LE(clock, limit) << "the race is finished within the event's limit";
    EXPECT_TRUE(timeShown) << "the results show the race's time";
}

// The stylus held on the middle of the drawn arrow for a second and a
// half, from the second second of the race, the car's lateral place before
// and after and the steering while it is held.
struct Held {
    std::int32_t lateralBefore = 0, lateralAfter = 0;
    std::int32_t mostLeft = 0, mostRight = 0;
    int frames = 0;
};

Held holdArrow(std::int32_t pressedFrame, std::int32_t frame) {
    testing_support::TemporaryFolder root{"vorlax-race-arrows"};
    EXPECT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), root.path()).ok());
    constexpr std::int64_t kFrom = 1 * 4096, kUntil = 5 * 4096 / 2;
    Held held;
    std::string outcome;
    std::vector<tour::Step> steps = tour::quickRaceSteps(nullptr, outcome);
    tour::Step& race = steps.back();
    race.what = "the race with an arrow held";
    race.ready = [](const tour::Frame& f) {
        return f.state == game::State::Race && game::raceEntityStatics().s_raceTime >= kUntil + 4096 / 4;
    };
    race.timeoutMs = 120000;
    race.during = [&](const tour::Frame& f, tour::Player& player) {
        const game::cEntity* car = game::playerCar();
        if (f.state != game::State::Race || !car || game::startSequenceStatics().s_startPhaseTimer > 0)
            return;
        const std::int64_t t = game::raceEntityStatics().s_raceTime;
        if (t < kFrom)
            return;
        if (t >= kUntil) {
            if (held.frames > 0 && held.lateralAfter == held.lateralBefore)
                held.lateralAfter = car->m_lateral;
            player.letGo();
            return;
        }
        if (held.frames++ == 0)
            held.lateralAfter = held.lateralBefore = car->m_lateral;
        const std::int32_t steer = game::drivingStatics().s_steerInput;
        held.mostLeft = std::min(held.mostLeft, steer);
        held.mostRight = std::max(held.mostRight, steer);
        // The arrow's middle, as this frame draws it, plain or pressed.
        const void* sprite = game::spriteAt(game::kRaceTouchSprite);
        for (const game::DrawRecord& r : f.frameDraws)
            if (r.call == game::DrawCall::PaintFrame && r.subject == sprite &&
                (r.args[0] == frame || r.args[0] == pressedFrame))
                player.hold(r.box[0] + r.box[2] / 2, r.box[1] + r.box[3] / 2);
    };
    race.act = [](const tour::Frame&, tour::Player& player, std::string&) {
        player.letGo();
        return true;
    };
    const tour::TourResult result = tour::runTour(root.path(), steps, 1, tour::TourPlayer::FirstTime, 0);
    EXPECT_TRUE(result.finished) << result.problem;
    return held;
}

TEST(RaceControlsAsSeen, EachSteeringArrowMovesTheCarItsWay) {
    const Held left = holdArrow(game::kLeftButtonPressedFrame, game::kLeftButtonFrame);
    EXPECT_GT(left.frames, 20);
    EXPECT_LT(left.mostLeft, 0) << "the car steers left";
    EXPECT_EQ(left.mostRight, 0);
    EXPECT_LT(left.lateralAfter, left.lateralBefore - 256) << "the car moves left";
    const Held right = holdArrow(game::kRightButtonPressedFrame, game::kRightButtonFrame);
    EXPECT_GT(right.frames, 20);
    EXPECT_GT(right.mostRight, 0) << "the car steers right";
    EXPECT_EQ(right.mostLeft, 0);
    EXPECT_GT(right.lateralAfter, right.lateralBefore + 256) << "the car moves right";
}

// Where the head-up display draws the item slot.
constexpr std::int32_t kItemSlotX = 540, kItemSlotY = 375;

// What the player's car holds: its slot, the slot's uses, its held item
// and the held item's charges.
using Holding = std::array<std::int32_t, 4>;
Holding holding(const game::cEntity* car) {
    return {car->m_itemSlot, car->m_itemUses, car->m_heldItem, car->m_itemCharges};
}

// The car, driven on the road's centre line through a race of the demo set,
// takes an item box; once the box's draw has ended and the slot shows the
// item, a tap on the slot where the race draws it uses the item in the
// frames that follow (a tap while the car is in the air, which uses
// nothing, is tried again, at most three times).
TEST(RaceControlsAsSeen, ATapOnTheItemSlotUsesTheItemABoxGave) {
    testing_support::TemporaryFolder root{"vorlax-item-button"};
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), root.path()).ok());
    bool drawing = false, used = false;
    int taps = 0, sinceTap = -1;
    Holding before{}, after{};
    std::string outcome;
    std::vector<tour::Step> steps = tour::quickRaceSteps(nullptr, outcome);
    tour::Step& race = steps.back();
    race.what = "the race until a tap on the item slot uses the item";
    race.ready = [&used](const tour::Frame& f) {
        return used || (f.state == game::State::Race && game::raceFinished());
    };
    race.timeoutMs = 600000;
    race.during = [&, drive = tour::driveToCentre()](const tour::Frame& f, tour::Player& player) {
        const game::cEntity* car = game::playerCar();
        if (f.state != game::State::Race || !car || used) {
            drive(f, player);
            return;
        }
        if (sinceTap >= 0) {
            if (holding(car) != before) {
                used = true;
                after = holding(car);
            } else if (++sinceTap > 6) {
                sinceTap = -1;
            }
            return;
        }
        drawing = drawing || car->m_itemTimer > 0;
        const bool holds = (car->m_itemSlot != -1 && car->m_itemUses > 0) ||
                           (car->m_heldItem != -1 && car->m_itemCharges > 0);
        const bool ready = drawing && car->m_itemTimer < 1 && holds && car->m_jumpKind == 0 &&
                           car->m_height == 0 && !car->m_fallen && taps < 3;
        if (!ready) {
            drive(f, player);
            return;
        }
        // The slot's frame where the head-up display draws it (blended, so
        // the drawing log has its pixels, not the frame).
        auto* icons = static_cast<game::ASprite*>(game::spriteAt(game::kRaceIconSprite));
        ASSERT_NE(icons, nullptr);
        const std::int32_t x = kItemSlotX + game::getFrameLeft(icons, game::kItemSlotFrame);
        const std::int32_t y = kItemSlotY + game::getFrameTop(icons, game::kItemSlotFrame);
        player.letGo();
        player.tap(x + game::getFrameWidth(icons, game::kItemSlotFrame) / 2,
                   y + game::getFrameHeight(icons, game::kItemSlotFrame) / 2);
        before = holding(car);
        sinceTap = 0;
        ++taps;
    };
    race.act = [](const tour::Frame&, tour::Player& player, std::string&) {
        player.letGo();
        return true;
    };
    const tour::TourResult result = tour::runTour(root.path(), steps, 1, tour::TourPlayer::FirstTime, 0);
    ASSERT_TRUE(result.finished) << result.problem;
    ASSERT_TRUE(drawing) << "the car took no item box";
    ASSERT_GT(taps, 0) << "the slot never showed an item";
    EXPECT_TRUE(used) << taps << " taps on the slot, holding slot " << before[0] << " of " << before[1]
                      << " uses";
    EXPECT_TRUE(after[1] < before[1] || (before[0] != -1 && after[0] == -1) || after[3] < before[3])
        << "slot " << before[0] << " of " << before[1] << " uses became " << after[0] << " of " << after[1];
}

} // namespace

} // namespace race_controls_as_seen_test

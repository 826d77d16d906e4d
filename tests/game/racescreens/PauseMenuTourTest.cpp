// The pause menu and the guided race as a player meets them: the real
// program on the demo set, from its start through Driving School (the guided
// race), every tap aimed at what the frame drew. The pause menu shows each
// of its items, each answers where it is drawn, its sound item switches and
// says so; the help is a box of a few lines inside the screen; the guide
// holds the count until its explanation is tapped away, its steps are done
// by the controls they show, each saying on the guide's line what it asks
// while it waits, and the guided race ends on its last step and
// goes back to the menus, within two minutes of driving.

#include "game/framework/HudFrames.h"
#include "game/framework/MenuFrames.h"
#include "game/framework/RaceIconFrames.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/Touch.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/HudState.h"
#include "game/race/sim/RaceGuide.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/racepaint/RaceOverlays.h"
#include "tests/support/DemoSet.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RaceOverLine.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/mkdata/DemoSet.h"
#include "tools/tour/TestDriver.h"
#include "tools/tour/Tour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using game::State;
using namespace tour::steps;

tour::Step step(std::string what, std::function<bool(const tour::Frame&)> ready,
                std::function<bool(const tour::Frame&, tour::Player&, std::string&)> act) {
    tour::Step s;
    s.what = std::move(what);
    s.ready = std::move(ready);
    s.act = std::move(act);
    return s;
}

// From the start to the guided race's countdown, as the screen tour walks.
std::vector<tour::Step> intoTheGuidedRace() {
    return {step("the splash", inState(State::Splash, 6800), nothing()),
            step("the sound question", inState(State::SoundQuestion), press(tour::SoftKey::Left)),
            step("the title", inState(State::Title), tapAt(320, 240)),
            step("the main menu", inState(State::MainMenu), tapText(u"Play")),
            step("the first race question", inState(State::StartQuestion), tapText(u"No")),
            step("the race menu", inState(State::RaceMenu), tapText(u"Driving School")),
            step("the loaded race", inState(State::Loading, 8000), tapAt(320, 240))};
}

struct PauseMenuTour : ::testing::Test {
    testing_support::TemporaryFolder root{"vorlax-pause-tour"};
    fs::path demo = root.path() / "demo";

    PauseMenuTour() { EXPECT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), demo).ok()); }
};

// Whether the screen was darkened whole since the state began: the states
// over a race lay a translucent layer between the race and their box.
bool darkened(const tour::Frame& f) {
    return std::any_of(f.draws.begin(), f.draws.end(), [](const game::DrawRecord& r) {
        return r.depth == 0 && r.call == game::DrawCall::FillRectAlpha && r.args[0] == 0 && r.args[1] == 0 &&
               r.args[2] >= tour::kGameWidth && r.args[3] >= tour::kGameHeight;
    });
}

TEST_F(PauseMenuTour, EveryPauseItemIsDrawnAndAnswersWhereItIsDrawn) {
    std::vector<tour::Step> steps = intoTheGuidedRace();
    // The states over the race that were not darkened, and the race that was.
    std::vector<State> undarkened;
    const auto noteDarkening = [&undarkened](const tour::Frame& f) {
        if (darkened(f) != (f.state != State::Race))
            undarkened.push_back(f.state);
    };
    steps.push_back(step("the explanation", showing(State::RaceCountdown, u"Tap to continue", 1200),
                         tapText(u"Tap to continue")));
    steps.push_back(step(
        "the race",
        [&](const tour::Frame& f) {
            if (!inState(State::Race, 1500)(f))
                return false;
            noteDarkening(f);
            return true;
        },
        tapFrame(game::kMenuItemSprite, game::kPauseFrameOff)));
    // The guided race's short list: every item drawn; the sound item flips
    // between its two words and stays in the menu.
    steps.push_back(step(
        "the pause menu",
        [&](const tour::Frame& f) {
            if (!(f.state == State::PauseMenu && f.stateTime > 600 && f.findText(u"Continue") &&
                  f.findText(u"Help") && f.findText(u"Quit Race") && f.findText(u"Exit Game") &&
                  f.findText(u": Off")))
                return false;
            noteDarkening(f);
            return true;
        },
        tapText(u"Sound")));
    steps.push_back(step("the sound switched on", showing(State::PauseMenu, u": On", 300), tapText(u"Help")));
    std::string helpProblem;
    steps.push_back(step(
        "the help box",
        [&helpProblem, &noteDarkening](const tour::Frame& f) {
            if (f.state != State::RaceHelp || f.stateTime < 600)
                return false;
            noteDarkening(f);
            // Lines of many words, each whole inside the screen.
            int widest = 0;
            for (const game::DrawRecord& r : f.draws) {
                if (r.call != game::DrawCall::DrawText)
                    continue;
                const auto [x, y, w, h] = r.box;
                widest = std::max(widest, w);
                if (x < 0 || y < 0 || x + w > tour::kGameWidth || y + h > tour::kGameHeight)
                    helpProblem += "a line leaves the screen; ";
            }
            if (widest < 250)
                helpProblem += "the widest line is " + std::to_string(widest) + " px; ";
            return true;
        },
        press(tour::SoftKey::Right)));
    steps.push_back(step("the pause menu again", inState(State::PauseMenu, 300), tapText(u"Quit Race")));
    steps.push_back(step(
        "the quit question",
        [&](const tour::Frame& f) {
            if (!inState(State::QuitRaceQuestion)(f))
                return false;
            noteDarkening(f);
            return true;
        },
        tapText(u"No")));
    steps.push_back(step("the pause menu once more", inState(State::PauseMenu, 300), tapText(u"Exit Game")));
    // The questions opened from the pause menu stand over the race: the
    // exit question asks with the race's own title.
    steps.push_back(
        step("the exit question", showing(State::ExitQuestion, u"Are you sure?"), tapText(u"No")));
    steps.push_back(step("back to the race", inState(State::PauseMenu, 300), tapText(u"Continue")));
    steps.push_back(step("the race again", inState(State::Race, 300), nothing()));
    const tour::TourResult result = tour::runTour(demo, steps);
    ASSERT_TRUE(result.finished) << result.problem;
    EXPECT_EQ(helpProblem, "");
    EXPECT_EQ(undarkened, std::vector<State>{})
        << "each box over the race darkens it, the race alone does not";
    const std::vector<State> fromPause(
        std::find(result.states.begin(), result.states.end(), State::PauseMenu), result.states.end());
    EXPECT_EQ(fromPause, (std::vector<State>{State::PauseMenu, State::RaceHelp, State::PauseMenu,
                                             State::QuitRaceQuestion, State::PauseMenu, State::ExitQuestion,
                                             State::PauseMenu, State::Race}));
}

// The guide's step, and whether it waits for its input (its explanation
// done) rather than counting down after it.
std::int32_t guideStep() {
    return game::eventGoalStatics().s_guideStep;
}
bool waitsAt(const tour::Frame& f, std::int32_t step) {
    return f.state == State::Race && f.stateTime > 300 && guideStep() == step &&
           game::eventGoalStatics().s_guideTimer == 0;
}

// A player driving on until `done`, steering as the test driver does
// (keeping to the road's middle through the race's steering zones), then
// lifting the stylus: a thumb left on the screen as the race ends would
// tap its finish away.
void drive(std::vector<tour::Step>& steps, const std::string& what,
           std::function<bool(const tour::Frame&)> done) {
    tour::Step s = step(what, std::move(done), [](const tour::Frame&, tour::Player& player, std::string&) {
        player.letGo();
        return true;
    });
    s.during = tour::driveToCentre();
    s.timeoutMs = 300000;
    steps.push_back(s);
}

// The guide car is on the track, ahead of the player.
bool guideCarRides() {
    const game::cEntity* player = game::playerCar();
    for (std::int32_t i = 0; i < game::racerCount(); ++i)
        if (const game::cEntity* car = game::racerAt(i); car && car != player && car->m_active)
            return player && car->m_racePosition < player->m_racePosition;
    return false;
}

// From the start through the guide's first six steps, each done by the
// control it shows, to its aiming step waiting for its input.
std::vector<tour::Step> toTheGuidesAimStep() {
    std::vector<tour::Step> steps = intoTheGuidedRace();
    // The count waits under the explanation: still the countdown 3 s on.
    steps.push_back(step("the explanation", showing(State::RaceCountdown, u"Tap to continue", 3000),
                         tapText(u"Tap to continue")));
    const auto at = [](std::int32_t n) { return [n](const tour::Frame& f) { return waitsAt(f, n); }; };
    steps.push_back(
        step("step 0: steer left", at(0), tapFrame(game::kRaceTouchSprite, game::kLeftButtonFrame)));
    steps.push_back(
        step("step 1: steer right", at(1), tapFrame(game::kRaceTouchSprite, game::kRightButtonFrame)));
    // The brake's hint stands where the brake answers: held, the car stops.
    steps.push_back(step(
        "step 2: brake", [](const tour::Frame& f) { return waitsAt(f, 2) && f.findText(u"Brake"); },
        holdText(u"Brake", 400)));
    steps.push_back(
        step("step 3: the star button", at(3), tapFrame(game::kRaceTouchSprite, game::kActionButtonFrame)));
    // The item boxes lie across the road at the start of every straight:
    // the box brings the guide car on, and the item the next step fires at
    // it shows in the item slot, the control that fires it.
    drive(steps, "step 4: an item box", [](const tour::Frame& f) { return waitsAt(f, 5); });
    steps.push_back(step(
        "step 5: the guide car on the road",
        [](const tour::Frame& f) { return waitsAt(f, 5) && guideCarRides(); },
        tapFrame(game::kRaceIconSprite, game::kItemSlotFrame)));
    drive(steps, "step 5: the item hits the guide car", [](const tour::Frame& f) { return waitsAt(f, 6); });
    // The guide car drops behind; held, the item slot takes aim back at it.
    steps.push_back(step("step 6: waiting for the aim", at(6), nothing()));
    return steps;
}

TEST_F(PauseMenuTour, TheGuidesStepsAreDoneByTheControlsTheyShow) {
    std::vector<tour::Step> steps = toTheGuidesAimStep();
    const auto at = [](std::int32_t n) { return [n](const tour::Frame& f) { return waitsAt(f, n); }; };
    steps.push_back(
        step("step 6: aim back", at(6), holdFrame(game::kRaceIconSprite, game::kItemSlotFrame, 40)));
    drive(steps, "step 6: the guide car runs into the aimed item",
          [](const tour::Frame& f) { return waitsAt(f, 7); });
    // Coins lie across the lanes after the item boxes: driving on collects them.
    drive(steps, "step 7: the coins", [](const tour::Frame& f) { return waitsAt(f, game::kGuideJumpStep); });
    // Past the ramp a ten-coin hangs over the road; the jump catches it and
    // the guided race ends on its last step.
    // The player lets go once the coin is caught, while the guide's praise
    // still runs: a tap as the race ends would tap its finish away.
    drive(steps, "step 8: the ten-coin in the air", [](const tour::Frame& f) {
        return f.state != State::Race || guideStep() == game::kGuideSteps ||
               (guideStep() == game::kGuideJumpStep && game::eventGoalStatics().s_guideTimer > 0);
    });
    // The race is won on the last step; its end is tapped away.
    steps.push_back(
        step("the finish", showing(State::Race, u"Tap to continue"), tapText(u"Tap to continue")));
    tour::Step menus = step("back to the menus", inState(State::MainMenu, 300), nothing());
    menus.timeoutMs = 60000;
    steps.push_back(menus);
    // On every frame of the race (every step looks at each frame until it
    // is ready): the texts of the guide's line, centred left of the
    // collecting step's count, by the step that waits (a step counting down
    // its praise is step -1), and whether the last lesson's number was drawn.
    std::map<std::int32_t, std::set<std::u16string>> lines;
    bool lessonNumberShown = false;
    for (tour::Step& s : steps)
        s.ready = [&, ready = s.ready](const tour::Frame& f) {
            if (f.state == State::Race && guideStep() < game::kGuideSteps) {
                const std::int32_t waiting = game::eventGoalStatics().s_guideTimer == 0 ? guideStep() : -1;
                for (const game::DrawRecord& r : f.frameDraws) {
                    if (r.call == game::DrawCall::DrawText && r.args[1] == game::kGuideLineBottom &&
                        r.args[0] <= tour::kGameWidth / 2)
                        lines[waiting].insert(r.text);
                    lessonNumberShown =
                        lessonNumberShown ||
                        (guideStep() == game::kGuideJumpStep && r.call == game::DrawCall::PaintFrame &&
                         r.depth == 0 && r.args[0] == game::kGuideStepNumberFrame &&
                         r.subject == game::spriteAt(game::kHudNumberSprite));
                }
            }
            return ready(f);
        };
    testing_support::LogCapture log;
    const tour::TourResult result = tour::runTour(demo, steps);
    ASSERT_TRUE(result.finished) << result.problem;
    // Each lesson that waits for the player says what it asks, on its own
    // line from the race's texts, and nothing else; a lesson done is
    // praised. The last lesson's number, drawn big, is the one its line
    // gives.
    const std::vector<std::u16string> texts = mkdata::demoTexts(mkdata::kRaceTexts);
    for (std::int32_t lesson = 0; lesson < game::kGuideLastStep; ++lesson) {
        const std::u16string& line = texts.at(static_cast<std::size_t>(game::kFirstGuideStepText + lesson));
        EXPECT_FALSE(line.empty()) << "lesson " << lesson;
        EXPECT_EQ(lines[lesson], std::set<std::u16string>{line}) << "lesson " << lesson;
    }
    EXPECT_EQ(lines[-1], std::set<std::u16string>{texts.at(game::kGuideRunningText)});
    EXPECT_TRUE(lessonNumberShown);
    static_assert(game::kGuideStepNumberFrame + 1 < 10);
    const auto number = static_cast<char16_t>(u'0' + game::kGuideStepNumberFrame + 1);
    EXPECT_NE(texts.at(game::kFirstGuideStepText + game::kGuideJumpStep).find(number), std::u16string::npos)
        << "the last lesson's line names its number";
    // The tutorial is short: the race's own account of its time.
    std::string over;
    for (const std::string& l : log.lines())
        if (l.find("race over:") != std::string::npos)
            over = l;
    const std::optional<testing_support::RaceOverLine> race = testing_support::parseRaceOverLine(over);
    ASSERT_TRUE(race) << over;
    EXPECT_LT(race->minutes, 3) << over;
}

// A player who leaves the guide at its aiming step with Skip and then races
// a single race sees the item slot of that race, not the guide's: the
// guide's step is left as it was, and only the guided race reads it.
TEST_F(PauseMenuTour, AGuideLeftAtItsAimStepLeavesTheNextRacesItemSlotAlone) {
    std::vector<tour::Step> steps = toTheGuidesAimStep();
    steps.push_back(step(
        "Skip", [](const tour::Frame& f) { return waitsAt(f, 6); }, tapText(u"Skip")));
    steps.push_back(
        step("the race menu: Single Race", inState(State::RaceMenu, 300), tapText(u"Single Race")));
    steps.push_back(step("the first car", inState(State::RacerList, 300), press(tour::SoftKey::Left)));
    steps.push_back(step("the event", inState(State::PreRaceSelect, 600), tapText(u"Select")));
    steps.push_back(step("the loaded race", showing(State::Loading, u"Tap the screen to start"),
                         tapText(u"Tap the screen to start")));
    steps.push_back(step("the flyover", inState(State::TrackFlyover, 300), tapAt(320, 400)));
    steps.push_back(step("the racers", inState(State::RacerIntro, 300), tapAt(320, 400)));
    std::vector<std::int32_t> shown, held;
    std::int32_t guideStepThen = -1;
    tour::Step race = step("two seconds of the race", inState(State::Race, 2000), nothing());
    race.during = [&](const tour::Frame& f, tour::Player&) {
        if (f.state != State::Race)
            return;
        if (const game::cEntity* player = game::playerCar()) {
            shown.push_back(game::hudItemSlot());
            held.push_back(player->m_itemSlot);
            guideStepThen = guideStep();
        }
    };
    steps.push_back(race);
    const tour::TourResult result = tour::runTour(demo, steps);
    ASSERT_TRUE(result.finished) << result.problem;
    // The guide's step stays where the guide was left.
    EXPECT_EQ(guideStepThen, 6);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown, held);
}

} // namespace

// A new player's ways into a race and back, walked through the program's
// own start-up on a fresh copy of the demo set: every item of the play menu
// and both answers of the first-time question lead to a race, the pause
// menu's way out comes back to the menus, and a finished race's after-race
// menu runs the race again or the next one. Every step waits for what the
// screen draws and taps it there, as a player would.

#include "game/data/Progress.h"
#include "game/data/SaveRecords.h"
#include "game/framework/MenuFrames.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/States.h"
#include "game/framework/Touch.h"
#include "game/frontend/Championship.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/RaceResults.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/ui/MenuStatics.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/mkdata/DemoSet.h"
#include "tools/tour/TestDriver.h"
#include "tools/tour/Tour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using game::DrawCall;
using game::DrawRecord;
using game::State;
using tour::Frame;
using tour::Player;
using tour::SoftKey;
using tour::Step;

// A finished race takes several minutes of the game's time.
constexpr std::int32_t kRaceTimeoutMs = 1200000;

std::string name(State state) {
    return "state " + std::to_string(game::stateNumber(state));
}

Step tapOn(State state, std::u16string text, std::int32_t settleMs = 900) {
    Step step;
    step.what = "a tap on \"" + std::string(text.begin(), text.end()) + "\" in " + name(state);
    step.ready = tour::steps::showing(state, text, settleMs);
    step.act = tour::steps::tapText(std::move(text));
    return step;
}

Step pressOn(State state, SoftKey key, std::int32_t settleMs = 900) {
    Step step;
    step.what = "the soft key in " + name(state);
    step.ready = tour::steps::inState(state, settleMs);
    step.act = tour::steps::press(key);
    return step;
}

Step waitFor(State state, std::int32_t timeoutMs = 20000) {
    Step step;
    step.what = name(state);
    step.ready = tour::steps::inState(state, 300);
    step.act = tour::steps::nothing();
    step.timeoutMs = timeoutMs;
    return step;
}

// A tap `below` pixels under the middle of the drawn `text`: on the picture
// a label names from above.
Step tapUnder(State state, std::u16string text, std::int32_t below) {
    Step step = tapOn(state, text);
    step.act = [text, below](const Frame& frame, Player& player, std::string& problem) {
        const DrawRecord* drawn = frame.findText(text);
        if (!drawn) {
            problem = "the label is not drawn";
            return false;
        }
        const auto [x, y, width, height] = drawn->box;
        player.tap(x + width / 2, y + height + below);
        return true;
    };
    return step;
}

// The first car of the grid: its helmet, the first frame drawn over the
// layer that darkens the whole screen, tapped `inset` pixels into it; then
// the left soft key once the highlight has settled.
std::vector<Step> firstCar() {
    constexpr std::int32_t kInset = 20;
    Step car;
    car.what = "the first car in " + name(State::RacerList);
    car.ready = tour::steps::inState(State::RacerList);
    car.act = [](const Frame& frame, Player& player, std::string& problem) {
        bool overLayer = false;
        for (const DrawRecord& draw : frame.draws) {
            if (draw.depth != 0)
                continue;
            if (draw.call == DrawCall::FillRectAlpha && draw.args[0] == 0 && draw.args[1] == 0 &&
                draw.args[2] >= tour::kGameWidth) {
                overLayer = true;
            } else if (overLayer && draw.call == DrawCall::PaintFrame) {
                player.tap(draw.args[1] + kInset, draw.args[2] + kInset);
                return true;
            }
        }
        problem = "no car is drawn over the grid's layer";
        return false;
    };
    // A tap on the car already highlighted chooses it at once; any other
    // is chosen with the left soft key.
    Step choose;
    choose.what = "the car chosen in " + name(State::RacerList);
    choose.ready = [](const Frame& frame) {
        return frame.state != State::RacerList || frame.stateTime >= 1500;
    };
    choose.act = [](const Frame& frame, Player& player, std::string&) {
        if (frame.state == State::RacerList)
            player.press(SoftKey::Left);
        return true;
    };
    return {car, choose};
}

// The lower row's left arrow of the pre-race selection (the laps' arrow),
// found as the third of the four arrows drawn one after another.
Step lapArrowDown() {
    Step step;
    step.what = "the laps' left arrow in " + name(State::PreRaceSelect);
    step.ready = tour::steps::inState(State::PreRaceSelect, 600);
    step.act = [](const Frame& frame, Player& player, std::string& problem) {
        const std::int32_t arrows[] = {game::kLeftArrowFrame, game::kRightArrowFrame, game::kLeftArrowFrame,
                                       game::kRightArrowFrame};
        std::vector<const DrawRecord*> frames;
        for (const DrawRecord& draw : frame.draws)
            if (draw.depth == 0 && draw.call == DrawCall::PaintFrame)
                frames.push_back(&draw);
        for (std::size_t i = frames.size(); i >= 4; --i) {
            bool match = true;
            for (std::size_t k = 0; k < 4; ++k)
                match = match && frames[i - 4 + k]->args[0] == arrows[k];
            if (match) {
                player.tap(frames[i - 2]->args[1] + 8, frames[i - 2]->args[2] + 8);
                return true;
            }
        }
        problem = "the four arrows are not drawn";
        return false;
    };
    return step;
}

// From the start to the race menu: the sound question, the title, the
// main menu's play item and the first-time question answered no.
std::vector<Step> toRaceMenu() {
    return {pressOn(State::SoundQuestion, SoftKey::Left), tapOn(State::Title, u"Tap the screen to continue"),
            tapOn(State::MainMenu, u"Play"), tapOn(State::StartQuestion, u"No")};
}

// The loaded race's prompt.
Step startRace() {
    return tapOn(State::Loading, u"Tap the screen to start", 300);
}

// The event item's right arrow of the pre-race selection: the first right
// arrow frame drawn in the right half of the screen (the upper row's; the
// background's frames lie at the left edge).
Step eventArrowRight() {
    Step step;
    step.what = "the event's right arrow in " + name(State::PreRaceSelect);
    step.ready = tour::steps::inState(State::PreRaceSelect, 600);
    step.act = [](const Frame& frame, Player& player, std::string& problem) {
        for (const DrawRecord& draw : frame.draws)
            if (draw.depth == 0 && draw.call == DrawCall::PaintFrame &&
                draw.args[0] == game::kRightArrowFrame && draw.args[1] > tour::kGameWidth / 2) {
                player.tap(draw.args[1] + 8, draw.args[2] + 8);
                return true;
            }
        problem = "no right arrow is drawn";
        return false;
    };
    return step;
}

// The guided race's explanation holds the countdown until it is tapped
// away; other races count down alone.
Step pastExplanation() {
    Step step;
    step.what = "the countdown or its explanation";
    step.ready = [](const Frame& frame) {
        return frame.state == State::Race || (frame.state == State::RaceCountdown && frame.stateTime >= 600 &&
                                              frame.findText(u"Tap to continue"));
    };
    step.act = [](const Frame& frame, Player& player, std::string& problem) {
        return frame.state == State::Race || tour::steps::tapText(u"Tap to continue")(frame, player, problem);
    };
    step.timeoutMs = 120000;
    return step;
}

// Into the race, then its pause menu's way out, back to the menus.
std::vector<Step> raceAndQuit() {
    // The flyover and the racer intro take their time.
    Step pause = pressOn(State::Race, SoftKey::Left, 2000);
    pause.timeoutMs = 120000;
    return {pastExplanation(), pause, tapOn(State::PauseMenu, u"Quit Race"),
            tapOn(State::QuitRaceQuestion, u"Yes"), waitFor(State::MainMenu)};
}

std::vector<Step> join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const std::vector<Step>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct PlayerPaths : ::testing::Test {
    static void SetUpTestSuite() {
        s_root = new testing_support::TemporaryFolder("vorlax-player-paths");
        ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), s_root->path()).ok());
    }
    static void TearDownTestSuite() {
        delete s_root;
        s_root = nullptr;
    }

    // Walks `steps` and checks that they all could be done, that a race was
    // run and that the walk came back to the menus.
    static tour::TourResult walk(const std::vector<Step>& steps) {
        tour::TourResult result = tour::runTour(s_root->path(), steps);
        EXPECT_TRUE(result.finished) << result.problem;
        EXPECT_GT(result.raceFrames, 0) << "no race was run";
        return result;
    }

    static testing_support::TemporaryFolder* s_root;
};

testing_support::TemporaryFolder* PlayerPaths::s_root = nullptr;

bool entered(const tour::TourResult& result, std::initializer_list<State> states) {
    auto at = result.states.begin();
    for (State state : states) {
        at = std::find(at, result.states.end(), state);
        if (at == result.states.end())
            return false;
    }
    return true;
}

TEST_F(PlayerPaths, EachItemOfThePlayMenuLeadsToARaceAndBack) {
    struct Path {
        const char* name;
        std::vector<Step> steps;
        std::initializer_list<State> through;
    };
    const Path paths[] = {
        {"career",
         join({toRaceMenu(),
               {tapOn(State::RaceMenu, u"Career"), tapUnder(State::BonusMenu, u"Rookie Cup", 40)},
               firstCar(),
               {tapOn(State::CupSelect, u"Rookie Cup"), startRace(), waitFor(State::TrackFlyover)},
               raceAndQuit()}),
         {State::BonusMenu, State::RacerList, State::CupSelect, State::Loading, State::TrackFlyover,
          State::Race}},
        {"single race",
         join({toRaceMenu(),
               {tapOn(State::RaceMenu, u"Single Race")},
               firstCar(),
               {tapOn(State::PreRaceSelect, u"Select"), startRace(), waitFor(State::TrackFlyover)},
               raceAndQuit()}),
         {State::RacerList, State::PreRaceSelect, State::Loading, State::TrackFlyover, State::Race}},
        {"time trial",
         join({toRaceMenu(),
               {tapOn(State::RaceMenu, u"Time Trial")},
               firstCar(),
               {tapOn(State::PreRaceSelect, u"Beat the target time"), startRace()},
               raceAndQuit()}),
         {State::RacerList, State::PreRaceSelect, State::Loading, State::RaceCountdown, State::Race}},
        {"challenges",
         join({toRaceMenu(),
               {tapOn(State::RaceMenu, u"Challenges"), tapOn(State::ModeMenu, u"Coin Rush")},
               firstCar(),
               {tapOn(State::PreRaceSelect, u"Select"), startRace()},
               raceAndQuit()}),
         {State::ModeMenu, State::RacerList, State::PreRaceSelect, State::Loading, State::Race}},
        {"driving school",
         join({toRaceMenu(), {tapOn(State::RaceMenu, u"Driving School"), startRace()}, raceAndQuit()}),
         {State::Loading, State::RaceCountdown, State::Race}},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        const tour::TourResult result = walk(path.steps);
        EXPECT_TRUE(entered(result, path.through));
    }
}

TEST_F(PlayerPaths, TheFirstTimeQuestionLeadsToTheTutorialRaceOrToThePlayMenu) {
    const std::vector<Step> start = {pressOn(State::SoundQuestion, SoftKey::Left),
                                     tapOn(State::Title, u"Tap the screen to continue"),
                                     tapOn(State::MainMenu, u"Play")};
    // Yes: the question names the race that loads.
    const tour::TourResult yes = walk(join(
        {start,
         {tapOn(State::StartQuestion, u"Yes"), tapOn(State::Loading, u"Desert Sprint", 300), startRace()},
         raceAndQuit()}));
    EXPECT_TRUE(entered(yes, {State::StartQuestion, State::Loading, State::RaceCountdown, State::Race}));
    // No: the play menu, and from it a race.
    const tour::TourResult no = walk(
        join({start,
              {tapOn(State::StartQuestion, u"No"), tapOn(State::RaceMenu, u"Driving School"), startRace()},
              raceAndQuit()}));
    EXPECT_TRUE(entered(no, {State::StartQuestion, State::RaceMenu, State::Loading, State::Race}));
}

// A step that waits for the program to end by itself: its screen never
// comes, so a walk that ends there ended because the game did.
Step programEnds() {
    Step step;
    step.what = "the game to end by itself";
    step.ready = [](const Frame&) { return false; };
    step.act = tour::steps::nothing();
    step.timeoutMs = 10000;
    return step;
}

// Every question the game asks, answered both ways, and where each answer
// leads: No returns to the screen that asked, Yes does what the question
// says (the exit questions end the game, with status 0). A question that
// only ever met its No once painted itself without end after a Yes.
TEST_F(PlayerPaths, EveryQuestionAnsweredEitherWayLeadsWhereItSays) {
    const std::vector<Step> toMainMenu = {pressOn(State::SoundQuestion, SoftKey::Left),
                                          tapOn(State::Title, u"Tap the screen to continue")};
    // The reset question is offered once the first-time question is behind
    // the player.
    const std::vector<Step> toOptions =
        join({toRaceMenu(), {pressOn(State::RaceMenu, SoftKey::Right), tapOn(State::MainMenu, u"Options")}});
    const std::vector<Step> toPause = join({toRaceMenu(),
                                            {tapOn(State::RaceMenu, u"Single Race")},
                                            firstCar(),
                                            {tapOn(State::PreRaceSelect, u"Select"), startRace()},
                                            {pastExplanation(), [] {
                                                 Step pause = pressOn(State::Race, SoftKey::Left, 2000);
                                                 pause.timeoutMs = 120000;
                                                 return pause;
                                             }()}});
    struct Question {
        const char* what;
        std::vector<Step> toQuestion;
        State question;
        const char16_t* answer;
        State after; // `State::Quit`: the game ends
    };
    const Question questions[] = {
        {"the sound question, No", {}, State::SoundQuestion, u"No", State::Title},
        {"the sound question, Yes", {}, State::SoundQuestion, u"Yes", State::Title},
        {"leaving the game from the main menu, No", join({toMainMenu, {tapOn(State::MainMenu, u"Exit")}}),
         State::ExitQuestion, u"No", State::MainMenu},
        {"leaving the game from the main menu, Yes", join({toMainMenu, {tapOn(State::MainMenu, u"Exit")}}),
         State::ExitQuestion, u"Yes", State::Quit},
        {"resetting the progress, No", join({toOptions, {tapOn(State::Options, u"Reset Progress")}}),
         State::ResetQuestion, u"No", State::Options},
        {"resetting the progress, Yes", join({toOptions, {tapOn(State::Options, u"Reset Progress")}}),
         State::ResetQuestion, u"Yes", State::Options},
        {"restarting the race, No", join({toPause, {tapOn(State::PauseMenu, u"Restart")}}),
         State::RestartQuestion, u"No", State::PauseMenu},
        {"restarting the race, Yes", join({toPause, {tapOn(State::PauseMenu, u"Restart")}}),
         State::RestartQuestion, u"Yes", State::TrackFlyover},
        {"quitting the race, No", join({toPause, {tapOn(State::PauseMenu, u"Quit Race")}}),
         State::QuitRaceQuestion, u"No", State::PauseMenu},
        {"quitting the race, Yes", join({toPause, {tapOn(State::PauseMenu, u"Quit Race")}}),
         State::QuitRaceQuestion, u"Yes", State::MainMenu},
        {"leaving the game from a race, No", join({toPause, {tapOn(State::PauseMenu, u"Exit Game")}}),
         State::ExitQuestion, u"No", State::PauseMenu},
        {"leaving the game from a race, Yes", join({toPause, {tapOn(State::PauseMenu, u"Exit Game")}}),
         State::ExitQuestion, u"Yes", State::Quit},
    };
    for (const Question& q : questions) {
        SCOPED_TRACE(q.what);
        const std::vector<Step> steps =
            join({q.toQuestion,
                  {tapOn(q.question, q.answer), q.after == State::Quit ? programEnds() : waitFor(q.after)}});
        const tour::TourResult result = tour::runTour(s_root->path(), steps);
        EXPECT_EQ(result.exitStatus, 0);
        if (q.after == State::Quit) {
            EXPECT_FALSE(result.finished) << "the game went on after Yes";
            EXPECT_EQ(result.problem, "");
            ASSERT_GE(result.states.size(), 2u);
            EXPECT_EQ(result.states.back(), State::Quit);
            EXPECT_EQ(result.states.end()[-2], q.question) << "the game ends from the question";
        } else {
            EXPECT_TRUE(result.finished) << result.problem;
            const auto asked = std::find(result.states.begin(), result.states.end(), q.question);
            ASSERT_NE(asked, result.states.end());
            EXPECT_NE(std::find(asked, result.states.end(), q.after), result.states.end());
        }
    }
}

// A single race of one lap, started from the race menu.
std::vector<Step> oneLapRace() {
    return join({toRaceMenu(),
                 {tapOn(State::RaceMenu, u"Single Race")},
                 firstCar(),
                 {lapArrowDown(), lapArrowDown(), tapOn(State::PreRaceSelect, u"Select"), startRace()}});
}

// Its results, reached as the test driver steers the lap to the finish.
Step drivenToResults() {
    Step results = tapOn(State::RaceResults, u"Tap to continue", 2000);
    results.timeoutMs = kRaceTimeoutMs;
    results.during = tour::driveToCentre();
    return results;
}

TEST_F(PlayerPaths, AFinishedRaceIsRunAgainOrFollowedByTheNextTrack) {
    // A single race of one lap, steered to the finish by the test driver.
    const std::vector<Step> oneLap = oneLapRace();
    const Step results = drivenToResults();
    // Retry runs the race again at once; the next race loads behind the bar
    // first.
    struct Answer {
        const char* name;
        std::vector<Step> steps;
    };
    const Answer answers[] = {
        {"retry", {tapOn(State::RaceEndMenu, u"Retry")}},
        {"next race", {tapOn(State::RaceEndMenu, u"Next Race"), startRace()}},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.name);
        const tour::TourResult result = walk(join({oneLap, {results}, answer.steps, raceAndQuit()}));
        EXPECT_TRUE(entered(result, {State::Race, State::RaceResults, State::RaceEndMenu, State::Race}));
    }
}

// The racers' indexes in race order: the leader's first.
std::vector<std::int32_t> raceOrder() {
    std::vector<std::int32_t> order;
    for (std::int32_t i = 0; i < game::racerCount(); ++i)
        order.push_back(game::racerAt(i) ? game::racerAt(i)->m_racerIndex : -1);
    return order;
}

// The next race after a finished one lines its racers up on the grid in
// the order the finished race ended in.
TEST_F(PlayerPaths, TheNextRaceLinesUpInTheOrderTheLastOneEnded) {
    const std::vector<Step> oneLap = oneLapRace();
    Step results = drivenToResults();
    std::vector<std::int32_t> ended, grid;
    Step next = tapOn(State::RaceEndMenu, u"Next Race");
    next.act = [&ended](const Frame& frame, Player& player, std::string& problem) {
        ended = raceOrder();
        return tour::steps::tapText(u"Next Race")(frame, player, problem);
    };
    Step flyover = waitFor(State::TrackFlyover);
    flyover.act = [&grid](const Frame&, Player&, std::string&) {
        grid = raceOrder();
        return true;
    };
    walk(join({oneLap, {results, next, startRace(), flyover}, raceAndQuit()}));
    ASSERT_EQ(ended.size(), 6u);
    EXPECT_NE(ended, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5})) << "the race changed the order";
    EXPECT_EQ(grid, ended);
}

// The results of a finished race: once their rows are shown, their prompt
// blinks with the start-up blink of the race's texts, half a second shown
// and half a second hidden.
TEST_F(PlayerPaths, TheResultsPromptBlinksEveryHalfSecond) {
    const std::vector<Step> oneLap =
        join({toRaceMenu(),
              {tapOn(State::RaceMenu, u"Single Race")},
              firstCar(),
              {lapArrowDown(), lapArrowDown(), tapOn(State::PreRaceSelect, u"Select"), startRace()}});
    // Each frame of the results once they wait for the player: its time and
    // whether it drew the prompt.
    std::vector<std::pair<std::uint64_t, bool>> seen;
    Step results;
    results.what = "the results' prompt blinking";
    results.timeoutMs = kRaceTimeoutMs;
    results.during = tour::driveToCentre();
    results.ready = [&seen](const Frame& frame) {
        if (frame.state != State::RaceResults || !game::raceResultsStatics().s_resultsReady)
            return false;
        bool shown = false;
        for (const DrawRecord& draw : frame.frameDraws)
            shown |= draw.call == DrawCall::DrawText && draw.text == u"Tap to continue";
        seen.emplace_back(frame.now, shown);
        return seen.back().first - seen.front().first >= 3000;
    };
    results.act = tour::steps::nothing();
    walk(join({oneLap, {results}}));
    std::vector<std::uint64_t> changes;
    for (std::size_t i = 1; i < seen.size(); ++i)
        if (seen[i].second != seen[i - 1].second)
            changes.push_back(seen[i].first);
    ASSERT_GE(changes.size(), 4u) << "the prompt blinks";
    // Whole frames of 40 ms: a half-second shows for 12 or 13 of them.
    for (std::size_t i = 1; i < changes.size(); ++i)
        EXPECT_NEAR(static_cast<double>(changes[i] - changes[i - 1]), 500.0, 45.0) << "change " << i;
}

// The event clock of a time trial as its race begins: noted on the first
// frame of each race state entered from the countdown.
Step clockAtStart(std::vector<std::int32_t>& clocks) {
    Step step = waitFor(State::Race, 120000);
    step.ready = [](const Frame& frame) { return frame.state == State::Race; };
    step.act = [&clocks](const Frame&, Player&, std::string&) {
        clocks.push_back(game::eventGoalStatics().s_eventClock);
        return true;
    };
    return step;
}

// From the main menu after a race back to the race menu: Play, and the
// first-time question when it is asked again.
std::vector<Step> playAgain() {
    Step menu;
    menu.what = "the race menu or the first-time question";
    menu.ready = [](const Frame& frame) {
        return tour::steps::inState(State::RaceMenu)(frame) ||
               tour::steps::showing(State::StartQuestion, u"No")(frame);
    };
    menu.act = [](const Frame& frame, Player& player, std::string& problem) {
        return frame.state != State::StartQuestion || tour::steps::tapText(u"No")(frame, player, problem);
    };
    return {tapOn(State::MainMenu, u"Play"), menu};
}

// A time as the screens write it: minutes, seconds and thousandths.
bool isTime(const std::u16string& text) {
    return text.size() == 8 && text[1] == u':' && text[4] == u'.';
}

// The times drawn in `draws` that lie inside (x, y, w, h).
std::vector<std::u16string> timesInside(std::span<const DrawRecord> draws,
                                        const std::array<std::int32_t, 4>& area) {
    std::vector<std::u16string> out;
    for (const DrawRecord& draw : draws) {
        const auto [x, y, w, h] = draw.box;
        if (draw.call == DrawCall::DrawText && isTime(draw.text) && x >= area[0] && y >= area[1] &&
            x + w <= area[0] + area[2] && y + h <= area[1] + area[3])
            out.push_back(draw.text);
    }
    return out;
}

// However a time trial is run again (another one after a quit race, the
// pause menu's restart, the after-race menu's retry), its clock starts at
// nought: time left on it would lose the target before the start. The
// target the event screen names is the best time the race shows, and the
// results show the player's name, the race's time and that best time on
// their panel, inside the screen.
TEST_F(PlayerPaths, EveryTimeTrialStartsItsClockAtNought) {
    std::vector<std::int32_t> clocks;
    std::vector<std::u16string> target, best, panelTimes;
    std::array<std::int32_t, 4> panel{};
    std::int32_t won = -1;
    bool named = false;
    const std::array<std::int32_t, 4> screen{0, 0, tour::kGameWidth, tour::kGameHeight};
    Step event = tapOn(State::PreRaceSelect, u"Beat the target time");
    event.act = [&target](const Frame& frame, Player& player, std::string& problem) {
        // Each repaint draws it again.
        target = timesInside(frame.draws, {0, 0, tour::kGameWidth, tour::kGameHeight});
        std::sort(target.begin(), target.end());
        target.erase(std::unique(target.begin(), target.end()), target.end());
        return tour::steps::tapText(u"Beat the target time")(frame, player, problem);
    };
    Step racing = waitFor(State::Race, 120000);
    racing.ready = [](const Frame& frame) { return frame.state == State::Race && frame.stateTime >= 1500; };
    racing.act = [&best](const Frame& frame, Player&, std::string&) {
        // The first of the two times, the best's row above the clock's.
        best = timesInside(frame.frameDraws, {0, 0, tour::kGameWidth, tour::kGameHeight});
        return true;
    };
    Step pause = pressOn(State::Race, SoftKey::Left, 2000);
    pause.timeoutMs = 120000;
    // A time trial's finish waits for a tap before its results.
    Step finish = tapOn(State::Race, u"Tap to continue", 300);
    finish.timeoutMs = kRaceTimeoutMs;
    finish.during = tour::driveToCentre();
    Step results = tapOn(State::RaceResults, u"Tap to continue", 2000);
    results.act = [&](const Frame& frame, Player& player, std::string& problem) {
        const rt::Object* boxes = game::spriteAt(game::kQuestionBoxSprite);
        for (const DrawRecord& draw : frame.frameDraws)
            if (draw.call == DrawCall::PaintFrame && draw.subject == boxes &&
                draw.args[0] == game::kResultsPanelFrame)
                panel = draw.box;
        panelTimes = timesInside(frame.frameDraws, panel);
        won = game::raceStatics().s_raceResult;
        // The name the race gives the player's car, drawn inside the panel.
        const game::cEntity* car = game::racerStatics().s_playerCar;
        for (const DrawRecord& draw : frame.frameDraws)
            named = named || (car && car->m_name && draw.call == DrawCall::DrawText &&
                              draw.text == car->m_name->view() && draw.box[0] >= panel[0] &&
                              draw.box[1] >= panel[1] && draw.box[0] + draw.box[2] <= panel[0] + panel[2] &&
                              draw.box[1] + draw.box[3] <= panel[1] + panel[3]);
        return tour::steps::tapText(u"Tap to continue")(frame, player, problem);
    };
    const std::vector<Step> trial = join({{tapOn(State::RaceMenu, u"Time Trial")},
                                          firstCar(),
                                          {event, startRace(), clockAtStart(clocks), racing}});
    const std::vector<Step> restart = {pause, tapOn(State::PauseMenu, u"Restart"),
                                       tapOn(State::RestartQuestion, u"Yes")};
    struct Path {
        const char* name;
        std::vector<Step> steps;
    };
    const Path paths[] = {
        {"two in a row", join({toRaceMenu(), trial, raceAndQuit(), playAgain(), trial, raceAndQuit()})},
        {"restarted", join({toRaceMenu(), trial, restart, {clockAtStart(clocks)}, raceAndQuit()})},
        {"retried", join({toRaceMenu(),
                          trial,
                          {finish, results, tapOn(State::RaceEndMenu, u"Retry")},
                          {clockAtStart(clocks)},
                          raceAndQuit()})},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        clocks.clear();
        walk(path.steps);
        ASSERT_EQ(clocks.size(), 2u);
        // The first frame of the race may have counted its own time.
        for (std::int32_t clock : clocks)
            EXPECT_LT(clock, 1 << 12) << "the clock read " << clock / 4096.0 << " s as the race began";
        ASSERT_EQ(target.size(), 1u) << "the event screen names one target time";
        ASSERT_FALSE(best.empty());
        EXPECT_EQ(best.front(), target.front()) << "the race's best time is the target the event named";
    }
    // The retried race's results.
    ASSERT_GT(panel[2], 0) << "no results panel was drawn";
    EXPECT_TRUE(panel[0] >= 0 && panel[1] >= 0 && panel[0] + panel[2] <= screen[2] &&
                panel[1] + panel[3] <= screen[3])
        << "the panel at " << panel[0] << ", " << panel[1] << " is cut by the screen's edge";
    EXPECT_TRUE(named) << "the panel names the player";
    ASSERT_EQ(panelTimes.size(), 2u) << "the race's time and the best time on the panel";
    EXPECT_EQ(panelTimes[1], target.front());
    EXPECT_EQ(won, 1) << "the test driver's lap, " << std::string(panelTimes[0].begin(), panelTimes[0].end())
                      << ", beats the target it was shown";
}

// The time trial's event screen has one item, the event: every arrow it
// draws steps the event shown, and it draws none that would step nothing.
TEST_F(PlayerPaths, EveryArrowOfTheTimeTrialsEventScreenStepsTheEvent) {
    std::vector<std::pair<std::int32_t, std::int32_t>> arrows; // centres
    std::vector<std::int32_t> events;
    Step seen = waitFor(State::PreRaceSelect);
    seen.ready = tour::steps::showing(State::PreRaceSelect, u"Beat the target time", 900);
    seen.act = [&](const Frame& frame, Player&, std::string&) {
        const rt::Object* sprite = game::spriteAt(game::kMenuArrowSprite);
        for (const DrawRecord& draw : frame.draws)
            if (draw.depth == 0 && draw.call == DrawCall::PaintFrame && draw.subject == sprite) {
                const std::pair<std::int32_t, std::int32_t> centre{draw.box[0] + draw.box[2] / 2,
                                                                   draw.box[1] + draw.box[3] / 2};
                // Each repaint draws them again.
                if (std::find(arrows.begin(), arrows.end(), centre) == arrows.end())
                    arrows.push_back(centre);
            }
        events.push_back(game::menuItemValue(0));
        return true;
    };
    std::vector<Step> taps;
    for (std::size_t i = 0; i < 4; ++i) {
        Step tap = waitFor(State::PreRaceSelect);
        tap.ready = [](const Frame& frame) { return frame.state == State::PreRaceSelect; };
        tap.act = [&arrows, i](const Frame&, Player& player, std::string&) {
            // The last drawn first: from the first event a left arrow
            // cannot step back.
            if (i < arrows.size())
                player.tap(arrows[arrows.size() - 1 - i].first, arrows[arrows.size() - 1 - i].second);
            return true;
        };
        Step after = tap;
        std::shared_ptr<std::int32_t> frames = std::make_shared<std::int32_t>(0);
        after.ready = [frames](const Frame& frame) {
            return frame.state == State::PreRaceSelect && ++*frames > 10;
        };
        after.act = [&events](const Frame&, Player&, std::string&) {
            events.push_back(game::menuItemValue(0));
            return true;
        };
        taps.push_back(tap);
        taps.push_back(after);
    }
    const tour::TourResult result = tour::runTour(
        s_root->path(),
        join({toRaceMenu(), {tapOn(State::RaceMenu, u"Time Trial")}, firstCar(), {seen}, taps}));
    ASSERT_TRUE(result.finished) << result.problem;
    EXPECT_EQ(arrows.size(), 2u) << "a left and a right arrow";
    ASSERT_EQ(events.size(), 5u);
    for (std::size_t i = 0; i < arrows.size(); ++i) {
        const auto [x, y] = arrows[arrows.size() - 1 - i];
        EXPECT_NE(events[i + 1], events[i]) << "the arrow at " << x << ", " << y << " stepped nothing";
    }
}

// A player who steers with the drawn arrow buttons, looking at the race
// five times a second, wins the first race of the career by driving well.
TEST_F(PlayerPaths, APlayerSteeringWithTheArrowsWinsTheCareersFirstRace) {
    std::int32_t place = -1;
    std::string outcome;
    Step finish = tapOn(State::RaceResults, u"Tap to continue", 2000);
    finish.timeoutMs = kRaceTimeoutMs;
    finish.during = tour::steerWithArrows();
    finish.act = [&](const Frame& frame, Player& player, std::string& problem) {
        place = game::playerCar()->m_racePosition;
        outcome = game::raceOverText() + "; order " + tour::finishingOrder();
        return tour::steps::tapText(u"Tap to continue")(frame, player, problem);
    };
    walk(join({toRaceMenu(),
               {tapOn(State::RaceMenu, u"Career"), tapUnder(State::BonusMenu, u"Rookie Cup", 40)},
               firstCar(),
               {tapOn(State::CupSelect, u"Rookie Cup"), startRace(), finish}}));
    EXPECT_EQ(place, 0) << outcome;
}

// The career's first race, driven by the test driver to its results and on
// to the points counted up: each racer holds the points of its own place,
// though the computer cars, drawn from the player's block of cars, repeat
// driver kinds (the points were kept by driver kind, and two racers of one
// kind showed the sum of both places on both rows).
TEST_F(PlayerPaths, EachRacerOfAChampionshipRaceKeepsThePointsOfItsOwnPlace) {
    std::vector<std::int32_t> points, kinds;
    std::int32_t playerStanding = -1, playerPlace = -1;
    Step finish = tapOn(State::RaceResults, u"Tap to continue", 2000);
    finish.timeoutMs = kRaceTimeoutMs;
    finish.during = tour::driveToCentre();
    Step counted = tapOn(State::RaceResults, u"Tap to continue", 0);
    counted.ready = [](const Frame& frame) {
        const game::RaceResultsStatics& s = game::raceResultsStatics();
        return frame.state == State::RaceResults && s.s_resultsPhase == 3 && s.s_resultsReady != 0 &&
               frame.findText(u"Tap to continue");
    };
    counted.act = [&](const Frame& frame, Player& player, std::string& problem) {
        const game::RaceResultsStatics& s = game::raceResultsStatics();
        for (std::int32_t place = 0; place < game::racerCount(); ++place) {
            const game::cEntity* car = game::racerAt(place);
            points.push_back(game::intAt(s.s_cupPoints, game::cupSeat(car)));
            kinds.push_back(car->m_driverKind);
            if (car == game::racerStatics().s_playerCar)
                playerPlace = place;
        }
        playerStanding = s.s_cupPlayerStanding;
        return tour::steps::tapText(u"Tap to continue")(frame, player, problem);
    };
    walk(join({toRaceMenu(),
               {tapOn(State::RaceMenu, u"Career"), tapUnder(State::BonusMenu, u"Rookie Cup", 40)},
               firstCar(),
               {tapOn(State::CupSelect, u"Rookie Cup"), startRace(), finish, counted}}));
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points, (std::vector<std::int32_t>{10, 8, 6, 5, 4, 3}));
    std::sort(kinds.begin(), kinds.end());
    EXPECT_NE(std::adjacent_find(kinds.begin(), kinds.end()), kinds.end())
        << "two racers of this race share a driver kind";
    EXPECT_EQ(playerStanding, playerPlace) << "after one race the standings are the race's order";
}

// The time trial's best times (three per event, in the order of the mode's
// list) as the game holds them now, and the medal times the race set up
// reads from them.
std::vector<std::int32_t> bestTimes() {
    std::vector<std::int32_t> times;
    if (const rt::IntArray* records = game::saveRecordStatics().s_eventBestTimes)
        for (std::int32_t i = 0; i < records->length(); ++i)
            times.push_back(rt::IntArray::get(records, i));
    return times;
}
std::vector<std::int32_t> medalTimes() {
    const game::EventGoalStatics& g = game::eventGoalStatics();
    return {g.s_medalTimes[0], g.s_medalTimes[1], g.s_medalTimes[2]};
}

// The time trial's second event: the selection remembers it as the place
// of the event in the mode's list, and the race takes the medal times of
// that event's own records, not the first event's.
TEST_F(PlayerPaths, ATimeTrialOfALaterEventRacesAgainstThatEventsOwnRecords) {
    std::vector<std::int32_t> records, medals;
    std::int32_t chosen = -1;
    Step choose = tapOn(State::PreRaceSelect, u"Beat the target time");
    choose.ready = [](const Frame& frame) {
        return frame.state == State::PreRaceSelect && frame.stateTime >= 900 &&
               rt::ShortArray::get(game::touchStatics().s_menuValues, 0) == 1 &&
               frame.findText(u"Beat the target time");
    };
    Step countdown = waitFor(State::RaceCountdown);
    countdown.act = [&](const Frame&, Player&, std::string&) {
        chosen = game::rememberedSelection(State::PreRaceSelect);
        records = bestTimes();
        medals = medalTimes();
        return true;
    };
    walk(join({toRaceMenu(),
               {tapOn(State::RaceMenu, u"Time Trial")},
               firstCar(),
               {eventArrowRight(), choose, startRace(), countdown},
               raceAndQuit()}));
    EXPECT_EQ(chosen, 1) << "the selection remembers the second event";
    ASSERT_GE(records.size(), 6u);
    EXPECT_EQ(medals, std::vector<std::int32_t>(records.begin() + 3, records.begin() + 6));
    EXPECT_NE(medals, std::vector<std::int32_t>(records.begin(), records.begin() + 3))
        << "the events' records differ, so the first event's would show";
}

// The time trial's second event won by the test driver, then met again by
// the same player on the next start: the finish writes the race's time into
// that event's own best times at the place it took (the times after it move
// down one), leaves every other event's as they were and saves them, and
// the restarted game races the event against the times it saved.
TEST_F(PlayerPaths, AWonTimeTrialKeepsItsTimeInTheChosenEventsBestTimesOverARestart) {
    testing_support::TemporaryFolder folder("vorlax-player-records");
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), folder.path()).ok());
    std::vector<std::int32_t> before, after, raced;
    std::int32_t chosen = -1, won = -1, place = -1, time = -1;
    Step choose = tapOn(State::PreRaceSelect, u"Beat the target time");
    choose.ready = [](const Frame& frame) {
        return frame.state == State::PreRaceSelect && frame.stateTime >= 900 &&
               rt::ShortArray::get(game::touchStatics().s_menuValues, 0) == 1 &&
               frame.findText(u"Beat the target time");
    };
    const std::vector<Step> trial =
        join({{tapOn(State::RaceMenu, u"Time Trial")}, firstCar(), {eventArrowRight(), choose, startRace()}});
    Step countdown = waitFor(State::RaceCountdown);
    countdown.act = [&](const Frame&, Player&, std::string&) {
        chosen = game::rememberedSelection(State::PreRaceSelect);
        before = bestTimes();
        return true;
    };
    Step finish = tapOn(State::Race, u"Tap to continue", 300);
    finish.timeoutMs = kRaceTimeoutMs;
    finish.during = tour::driveToCentre();
    finish.act = [&](const Frame& frame, Player& player, std::string& problem) {
        won = game::raceStatics().s_raceResult;
        place = game::playerCar()->m_racePosition;
        time = game::eventGoalStatics().s_eventClock;
        after = bestTimes();
        return tour::steps::tapText(u"Tap to continue")(frame, player, problem);
    };
    const tour::TourResult first = tour::runTour(
        folder.path(), join({toRaceMenu(), trial, {countdown, finish, waitFor(State::RaceResults)}}), 1,
        tour::TourPlayer::Returning);
    ASSERT_TRUE(first.finished) << first.problem;
    ASSERT_EQ(chosen, 1) << "the selection remembers the second event";
    ASSERT_EQ(won, 1) << "the test driver's lap beats the event's slowest best time";
    ASSERT_GE(place, 0);
    ASSERT_LE(place, 2);
    ASSERT_GE(before.size(), 6u);
    std::vector<std::int32_t> expected = before;
    expected.insert(expected.begin() + 3 + place, time);
    expected.erase(expected.begin() + 6);
    EXPECT_EQ(after, expected) << "the race's time at place " << place << " of the second event's times only";

    Step raceSetUp = waitFor(State::RaceCountdown);
    raceSetUp.act = [&](const Frame&, Player&, std::string&) {
        raced = medalTimes();
        before = bestTimes();
        return true;
    };
    // The player who has raced comes back through the title to the play menu.
    const std::vector<Step> comeBack = {pressOn(State::SoundQuestion, SoftKey::Left),
                                        tapOn(State::Title, u"Tap the screen to continue")};
    const tour::TourResult second =
        tour::runTour(folder.path(), join({comeBack, playAgain(), trial, {raceSetUp}, raceAndQuit()}), 1,
                      tour::TourPlayer::Returning);
    ASSERT_TRUE(second.finished) << second.problem;
    EXPECT_EQ(before, after) << "every event's best times as the finish saved them";
    EXPECT_EQ(raced, std::vector<std::int32_t>(after.begin() + 3, after.begin() + 6));
}

std::vector<std::int32_t> valuesOf(const rt::IntArray* array) {
    std::vector<std::int32_t> values;
    for (std::int32_t i = 0; array && i < array->length(); ++i)
        values.push_back(rt::IntArray::get(array, i));
    return values;
}

// The stop-and-go and points challenges' second events, won by the test
// driver (who stops at the lights) and met again on the next start: the
// finish keeps the race's clock as the stop-and-go's new limit, or the
// points as the event's new best when they beat it, in that event's own
// entry alone, and saves it; the restarted game sets the event up
// against the value it saved.
TEST_F(PlayerPaths, AWonChallengeKeepsItsResultForTheEventOverARestart) {
    struct Case {
        const char* mode;
        // The game's list the mode keeps its results in, the result the
        // race measured, and the reference the race set up took.
        rt::IntArray* (*list)();
        std::int32_t (*result)();
        std::int32_t (*reference)();
    };
    const Case cases[] = {
        {"Stop and Go", [] { return game::saveRecordStatics().s_eventRefs4; },
         [] { return game::eventGoalStatics().s_stopGoClock; },
         [] { return game::eventGoalStatics().s_stopGoLimit; }},
        {"Hold the Lead", [] { return game::saveRecordStatics().s_eventRefs5; },
         [] { return game::eventGoalStatics().s_points; },
         [] { return game::eventGoalStatics().s_pointsReference; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        testing_support::TemporaryFolder folder("vorlax-player-results");
        ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), folder.path()).ok());
        std::vector<std::int32_t> before, after, again;
        std::int32_t won = -1, result = -1, reference = -1, setUp = -1;
        const std::u16string mode(c.mode, c.mode + std::char_traits<char>::length(c.mode));
        Step select = tapOn(State::PreRaceSelect, u"Select");
        select.ready = [](const Frame& frame) {
            return frame.state == State::PreRaceSelect && frame.stateTime >= 900 &&
                   rt::ShortArray::get(game::touchStatics().s_menuValues, 0) == 1 &&
                   frame.findText(u"Select");
        };
        std::int32_t chosen = -1;
        const std::vector<Step> challenge =
            join({{tapOn(State::RaceMenu, u"Challenges"), tapOn(State::ModeMenu, mode)},
                  firstCar(),
                  {eventArrowRight(), select, startRace()}});
        Step countdown = waitFor(State::RaceCountdown);
        countdown.act = [&](const Frame&, Player&, std::string&) {
            chosen = game::rememberedSelection(State::PreRaceSelect);
            before = valuesOf(c.list());
            reference = c.reference();
            return true;
        };
        Step finish = waitFor(State::RaceResults, kRaceTimeoutMs);
        finish.during = tour::driveToCentre();
        // A race against the clock waits for a tap before its results.
        finish.ready = [](const Frame& frame) {
            return frame.state == State::RaceResults ||
                   (frame.state == State::Race && frame.stateTime >= 300 && game::raceFinished() &&
                    frame.findText(u"Tap to continue"));
        };
        finish.act = [&](const Frame& frame, Player& player, std::string& problem) {
            won = game::raceStatics().s_raceResult;
            result = c.result();
            after = valuesOf(c.list());
            return frame.state != State::Race ||
                   tour::steps::tapText(u"Tap to continue")(frame, player, problem);
        };
        // With the third seed the rivals leave the driver the lead of the
        // points event too (with the first it comes second by a second).
        const tour::TourResult first = tour::runTour(
            folder.path(), join({toRaceMenu(), challenge, {countdown, pastExplanation(), finish}}), 3,
            tour::TourPlayer::Returning);
        ASSERT_TRUE(first.finished) << first.problem;
        ASSERT_EQ(won, 1) << "the test driver wins the challenge";
        ASSERT_EQ(chosen, 1) << "the selection remembers the second event";
        ASSERT_GE(before.size(), 2u);
        std::vector<std::int32_t> expected = before;
        expected[1] = result;
        EXPECT_EQ(after, expected) << "the race's result in the second event's entry alone, against "
                                   << reference;

        Step raceSetUp = waitFor(State::RaceCountdown);
        raceSetUp.act = [&](const Frame&, Player&, std::string&) {
            again = valuesOf(c.list());
            setUp = c.reference();
            return true;
        };
        const std::vector<Step> comeBack = {pressOn(State::SoundQuestion, SoftKey::Left),
                                            tapOn(State::Title, u"Tap the screen to continue")};
        const tour::TourResult second =
            tour::runTour(folder.path(), join({comeBack, playAgain(), challenge, {raceSetUp}, raceAndQuit()}),
                          1, tour::TourPlayer::Returning);
        ASSERT_TRUE(second.finished) << second.problem;
        EXPECT_EQ(again, after) << "every event's results as the finish saved them";
        EXPECT_EQ(setUp, result);
    }
}

// The Rookie Cup run through from the career's menus: each race driven to
// its finish by the test driver, each prompt tapped, until the cup's last
// race leads to the reward screen of that cup, which the driver's gold
// leaves for the race menu the career was begun on; the gold is saved for
// that cup, and the next start reads it back.
TEST_F(PlayerPaths, TheLastRaceOfACupLeadsToItsRewardWhichIsSaved) {
    testing_support::TemporaryFolder folder("vorlax-player-cup");
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), folder.path()).ok());
    std::int32_t cup = -1, standing = -1;
    game::State back = game::State::StartupLoad;
    Step reward = waitFor(State::RewardScreen, 3 * kRaceTimeoutMs);
    reward.ready = tour::steps::inState(State::RewardScreen, 300);
    auto frames = std::make_shared<std::int32_t>(0);
    reward.during = [frames, driver = tour::driveToCentre()](const Frame& frame, Player& player) {
        if (frame.state == State::Race && !game::raceFinished()) {
            driver(frame, player);
            return;
        }
        player.letGo();
        if (frame.state == State::RewardScreen || (*frames)++ % 25 != 0)
            return;
        std::string problem;
        for (const char16_t* prompt : {u"Tap to continue", u"Tap the screen to start", u"Next Race"})
            if (frame.findText(prompt)) {
                (void)tour::steps::tapText(prompt)(frame, player, problem);
                return;
            }
    };
    reward.act = [&](const Frame& frame, Player& player, std::string& problem) {
        cup = game::championshipStatics().s_cup;
        back = game::championshipStatics().s_rewardReturnState;
        standing = game::raceResultsStatics().s_cupPlayerStanding;
        return tour::steps::tapText(u"Tap the screen to continue")(frame, player, problem);
    };
    State left = State::StartupLoad;
    Step after;
    after.what = "the state the reward leaves for";
    after.ready = [](const Frame& frame) {
        return frame.state != State::RewardScreen && frame.stateTime >= 300;
    };
    after.act = [&left](const Frame& frame, Player&, std::string&) {
        left = frame.state;
        return true;
    };
    const tour::TourResult first = tour::runTour(
        folder.path(),
        join({toRaceMenu(),
              {tapOn(State::RaceMenu, u"Career"), tapUnder(State::BonusMenu, u"Rookie Cup", 40)},
              firstCar(),
              {tapOn(State::CupSelect, u"Rookie Cup"), startRace(), reward, after}}),
        1, tour::TourPlayer::Returning);
    ASSERT_TRUE(first.finished) << first.problem;
    EXPECT_EQ(cup, 0) << "the cup chosen";
    ASSERT_EQ(standing, 0) << "the test driver takes the gold";
    EXPECT_EQ(back, State::RaceMenu);
    EXPECT_EQ(left, back);

    std::vector<bool> rewards;
    Step title = tapOn(State::Title, u"Tap the screen to continue");
    title.act = [&rewards](const Frame&, Player&, std::string&) {
        for (std::int32_t row = 0; row < 3; ++row)
            rewards.push_back(game::hasReward(0, row));
        return true;
    };
    const tour::TourResult second = tour::runTour(
        folder.path(), {pressOn(State::SoundQuestion, SoftKey::Left), title}, 1, tour::TourPlayer::Returning);
    ASSERT_TRUE(second.finished) << second.problem;
    EXPECT_EQ(rewards, (std::vector<bool>{true, false, false})) << "the gold's row of the first cup alone";
}

} // namespace

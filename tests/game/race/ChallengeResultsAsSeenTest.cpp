// The time trial and the challenges with a results panel, on the demo's
// first track, as a player meets them: the real program started as the
// shell starts it and walked by the tour from the sound question through
// the menus to the race, driven to its finish and its results.
//   - Every number on a results panel has its label on its own row, and a
//     race against the clock has one time: the panel's, the log's "race
//     over" line's, the display's last and the start gate's board after the
//     finish.
//   - Stop and Go's light goes through green, slow and stop at every light,
//     the stop lasting its whole time for a car that ran it too; a driver
//     who runs every light pays for each (the screen dims), loses the
//     challenge and takes longer than one who stops, and the panel and the
//     log count the penalties the race showed.
//   - A player who loses the single race (no input after the start) misses
//     every one of them; the tour's test driver makes each.

#include "game/framework/DrawingTap.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/States.h"
#include "game/framework/Touch.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/state/RaceState.h"
#include "tests/game/race/StartSteps.h"
#include "tests/support/DemoSet.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RaceOverLine.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/mkdata/DemoSet.h"
#include "tools/tour/TestDriver.h"
#include "tools/tour/Tour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace challenge_results_as_seen_test {

namespace {

using game::State;
using namespace tour::steps;

enum class Driver { TestDriver, RunsTheLights, NoInput };

// An event reached from the race menu: its item and, for a challenge, the
// challenge's item.
struct Event {
    const char16_t* menu;
    const char16_t* challenge;
};
constexpr Event kSingleRace{u"Single Race", nullptr};
constexpr Event kTimeTrial{u"Time Trial", nullptr};
constexpr Event kHoldTheLead{u"Challenges", u"Hold the Lead"};
constexpr Event kStopAndGo{u"Challenges", u"Stop and Go"};

// A stretch of race frames that drew Stop and Go's light in one frame of
// its sprite (0 go, 1 slow, 2 stop), and whether the screen was dimmed
// under it (a penalty).
struct LightRun {
    std::int32_t light = -1;
    std::uint64_t from = 0, to = 0;
    bool dimmed = false;
};

struct Outcome {
    std::string problem;
    std::int32_t won = -1;
    std::string raceOver;
    // The results panel's numbers by the label on their row.
    std::map<std::u16string, std::u16string> panel;
    // The numbers drawn on the panel without a label on their row.
    std::vector<std::u16string> unlabelled;
    // The display's last "Time", and the start gate's board after the finish.
    std::u16string lastShownTime;
    std::u16string boardAfterFinish;
    std::vector<LightRun> lights;
};

bool hasDigit(const std::u16string& text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// The light the frame drew, -1 for none; `dimmed` when the draw just before
// it covered the whole screen with a shade.
std::int32_t lightDrawn(const tour::Frame& frame, bool& dimmed) {
    const rt::Object* lights = game::spriteAt(game::kStopGoSprite);
    const game::DrawRecord* before = nullptr;
    for (const game::DrawRecord& draw : frame.frameDraws) {
        if (draw.depth != 0)
            continue;
        if (lights && draw.call == game::DrawCall::PaintFrame && draw.subject == lights) {
            dimmed = before && before->call == game::DrawCall::FillRectAlpha && before->args[0] == 0 &&
                     before->args[1] == 0 && before->args[2] >= tour::kGameWidth &&
                     before->args[3] >= tour::kGameHeight;
            return draw.args[0];
        }
        before = &draw;
    }
    return -1;
}

// The display's "Time": the text drawn after that label.
std::u16string timeShown(const tour::Frame& frame) {
    bool next = false;
    for (const game::DrawRecord& draw : frame.frameDraws)
        if (draw.call == game::DrawCall::DrawText) {
            if (next)
                return draw.text;
            next = draw.text == u"Time";
        }
    return {};
}

// The start gate's board, as "M:SS.mmm" (its digits are frames 1..10 of the
// digits' sprite, a digit's frame its value + 1).
std::u16string boardShown(const tour::Frame& frame) {
    std::vector<std::int32_t> digits;
    for (const game::DrawRecord& draw : frame.frameDraws)
        if (draw.call == game::DrawCall::PaintZoomed && draw.args[0] == mkdata::kTimeDigitsSlot)
            digits.push_back(draw.args[1] - 1);
    if (digits.size() != 7)
        return {};
    char text[16];
    std::snprintf(text, sizeof text, "%d:%d%d.%d%d%d", digits[0] * 10 + digits[1], digits[2], digits[3],
                  digits[4], digits[5], digits[6]);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// The results panel's texts: each number with the label drawn on its row
// to its left.
void readPanel(const tour::Frame& frame, Outcome& outcome) {
    std::vector<const game::DrawRecord*> texts;
    for (const game::DrawRecord& draw : frame.frameDraws)
        if (draw.call == game::DrawCall::DrawText && !draw.text.empty())
            texts.push_back(&draw);
    for (const game::DrawRecord* number : texts) {
        if (!hasDigit(number->text))
            continue;
        const game::DrawRecord* label = nullptr;
        for (const game::DrawRecord* text : texts) {
            const auto& [x, y, w, h] = text->box;
            if (!hasDigit(text->text) && x + w <= number->box[0] && y < number->box[1] + number->box[3] &&
                number->box[1] < y + h)
                label = text;
        }
        if (label)
            outcome.panel[label->text] = number->text;
        else
            outcome.unlabelled.push_back(number->text);
    }
}

std::function<void(const tour::Frame&, tour::Player&)> hands(Driver driver) {
    switch (driver) {
    case Driver::TestDriver:
        return tour::driveToCentre();
    case Driver::RunsTheLights:
        return tour::driveToCentre(tour::Lights::Ignored);
    case Driver::NoInput:
        break;
    }
    return nullptr;
}

Outcome race(Event event, Driver driver) {
    testing_support::TemporaryFolder root{"vorlax-challenge-results"};
    Outcome outcome;
    if (!mkdata::writeProgramFolder(testing_support::demoSet(), root.path()).ok()) {
        outcome.problem = "no demo set";
        return outcome;
    }
    std::vector<tour::Step> steps = race_testing::fromStartToRaceMenu(
        {step("the race menu", inState(State::RaceMenu), tapText(event.menu))});
    if (event.challenge)
        steps.push_back(step("the challenges", inState(State::ModeMenu), tapText(event.challenge)));
    steps.push_back(step("the first car", inState(State::RacerList), press(tour::SoftKey::Left)));
    steps.push_back(step("the first event: Select", inState(State::PreRaceSelect), tapText(u"Select")));
    steps.push_back(step("the loaded race", showing(State::Loading, u"Tap the screen to start"),
                         tapText(u"Tap the screen to start")));
    tour::Step finish = step("the race's finish", showing(State::Race, u"Tap to continue", 1000),
                             tapText(u"Tap to continue"));
    finish.timeoutMs = 1200000;
    finish.during = [&outcome, drive = hands(driver)](const tour::Frame& frame, tour::Player& player) {
        if (frame.state == State::TrackFlyover || frame.state == State::RacerIntro) {
            std::string problem;
            (void)tapAt(320, 400)(frame, player, problem);
            return;
        }
        if (frame.state != State::Race)
            return;
        if (game::raceFinished()) {
            player.letGo();
            if (const std::u16string board = boardShown(frame); !board.empty())
                outcome.boardAfterFinish = board;
            return;
        }
        if (const std::u16string time = timeShown(frame); !time.empty())
            outcome.lastShownTime = time;
        bool dimmed = false;
        if (const std::int32_t light = lightDrawn(frame, dimmed); light >= 0) {
            if (outcome.lights.empty() || outcome.lights.back().light != light)
                outcome.lights.push_back({light, frame.now, frame.now, false});
            outcome.lights.back().to = frame.now;
            outcome.lights.back().dimmed = outcome.lights.back().dimmed || dimmed;
        }
        if (drive)
            drive(frame, player);
    };
    steps.push_back(finish);
    tour::Step results = step("the results", inState(State::RaceResults, 900), nothing());
    results.act = [&outcome](const tour::Frame& frame, tour::Player&, std::string&) {
        outcome.won = game::raceStatics().s_raceResult;
        readPanel(frame, outcome);
        return true;
    };
    steps.push_back(results);
    testing_support::LogCapture log;
    const tour::TourResult result = tour::runTour(root.path(), steps);
    if (!result.finished)
        outcome.problem = result.problem;
    for (const std::string& line : log.lines())
        if (line.find("race over:") != std::string::npos)
            outcome.raceOver = line.substr(line.find("race over:"));
    return outcome;
}

// Each race once, for the tests that look at it.
const Outcome& raced(Event event, Driver driver) {
    static std::map<std::pair<std::u16string, Driver>, std::unique_ptr<Outcome>> s_outcomes;
    const std::u16string key = std::u16string(event.menu) + (event.challenge ? event.challenge : u"");
    std::unique_ptr<Outcome>& outcome = s_outcomes[{key, driver}];
    if (!outcome)
        outcome = std::make_unique<Outcome>(race(event, driver));
    return *outcome;
}

std::u16string u16(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The time of the log's "race over" line.
std::u16string loggedTime(const std::string& line) {
    const std::size_t at = line.find(", time ");
    const std::size_t end = line.find(',', at + 1);
    return at == std::string::npos || end == std::string::npos ? u"" : u16(line.substr(at + 7, end - at - 7));
}

// The penalties the log's "race over" line counts; -1 without them.
int loggedPenalties(const std::string& line) {
    const std::size_t at = line.find(", penalties ");
    int count = -1;
    return at != std::string::npos && std::sscanf(line.c_str() + at, ", penalties %d", &count) == 1 ? count
                                                                                                    : -1;
}

std::string narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

TEST(ChallengeResultsAsSeen, EveryNumberOnAResultsPanelIsLabelledAndARaceAgainstTheClockHasOneTime) {
    struct Case {
        const char* what;
        Event event;
        std::vector<std::u16string> labels;
        bool timed;
    };
    const Case cases[] = {
        {"the time trial", kTimeTrial, {u"Best", u"Time"}, true},
        {"Hold the Lead", kHoldTheLead, {u"Best", u"Score"}, false},
        {"Stop and Go", kStopAndGo, {u"Best", u"Penalties", u"Time"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome& o = raced(c.event, Driver::TestDriver);
        ASSERT_EQ(o.problem, "");
        EXPECT_TRUE(o.unlabelled.empty()) << narrow(o.unlabelled.empty() ? u"" : o.unlabelled.front());
        std::vector<std::u16string> labels;
        for (const auto& [label, value] : o.panel)
            labels.push_back(label);
        EXPECT_EQ(labels, c.labels);
        if (!c.timed)
            continue;
        const std::u16string time = o.panel.count(u"Time") ? o.panel.at(u"Time") : u"";
        EXPECT_EQ(loggedTime(o.raceOver), time) << o.raceOver;
        EXPECT_EQ(o.lastShownTime, time) << "the display's last time";
        if (!o.boardAfterFinish.empty()) {
            EXPECT_EQ(o.boardAfterFinish, time) << "the start gate's board";
        }
    }
    EXPECT_FALSE(raced(kStopAndGo, Driver::TestDriver).boardAfterFinish.empty())
        << "Stop and Go finishes under the start gate's board";
}

TEST(ChallengeResultsAsSeen, StopAndGoGoesThroughItsLightsAndADriverWhoRunsThemLoses) {
    const Outcome& stops = raced(kStopAndGo, Driver::TestDriver);
    const Outcome& runs = raced(kStopAndGo, Driver::RunsTheLights);
    ASSERT_EQ(stops.problem, "");
    ASSERT_EQ(runs.problem, "");
    for (const Outcome* o : {&stops, &runs}) {
        SCOPED_TRACE(o == &stops ? "a driver who stops" : "a driver who runs the lights");
        ASSERT_GE(o->lights.size(), 10u);
        EXPECT_EQ(o->lights.front().light, 0) << "green at the start";
        // Every light but the one the finish cut short, whole.
        int stopsShown = 0;
        for (std::size_t i = 0; i + 1 < o->lights.size(); ++i) {
            const LightRun& run = o->lights[i];
            EXPECT_EQ(o->lights[i + 1].light, (run.light + 1) % 3)
                << "light " << i << " is followed by the next";
            const std::uint64_t shown = run.to - run.from;
            if (run.light == 1) {
                EXPECT_GE(shown, 2900u) << "the warning " << i << " lasts its 3 s";
            }
            if (run.light == 2) {
                ++stopsShown;
                EXPECT_GE(shown, 4900u) << "the stop " << i << " lasts its 5 s, run or kept";
            }
        }
        EXPECT_GE(stopsShown, 5);
        const auto dimmed = std::count_if(o->lights.begin(), o->lights.end(), [](const LightRun& r) {
            EXPECT_TRUE(!r.dimmed || r.light == 2) << "the screen dims under the stop alone";
            return r.dimmed;
        });
        const std::optional<testing_support::RaceOverLine> over =
            testing_support::parseRaceOverLine(o->raceOver);
        ASSERT_TRUE(over) << o->raceOver;
        // The penalties the screen showed, as the log and the panel count them.
        const std::string counted = ", penalties " + std::to_string(dimmed) + " (+";
        EXPECT_NE(o->raceOver.find(counted), std::string::npos) << o->raceOver;
        ASSERT_TRUE(o->panel.count(u"Penalties"));
        EXPECT_EQ(narrow(o->panel.at(u"Penalties")).rfind(std::to_string(dimmed) + " (+", 0), 0u)
            << narrow(o->panel.at(u"Penalties"));
    }
    EXPECT_EQ(stops.won, 1) << stops.raceOver;
    EXPECT_EQ(runs.won, 0) << runs.raceOver;
    const auto time = [](const Outcome& o) { return testing_support::parseRaceOverLine(o.raceOver)->timeMs; };
    EXPECT_GT(time(runs), time(stops)) << "running the lights costs more than stopping at them";
    EXPECT_GE(loggedPenalties(runs.raceOver), 5);
    EXPECT_LE(loggedPenalties(stops.raceOver), 1);
}

TEST(ChallengeResultsAsSeen, APlayerWhoLosesTheSingleRaceMissesEachChallengeTheTestDriverMakes) {
    const Outcome& single = raced(kSingleRace, Driver::NoInput);
    ASSERT_EQ(single.problem, "");
    ASSERT_EQ(single.won, 0) << single.raceOver;
    for (const auto& [what, event] :
         {std::pair{"the time trial", kTimeTrial}, std::pair{"Hold the Lead", kHoldTheLead},
          std::pair{"Stop and Go", kStopAndGo}}) {
        SCOPED_TRACE(what);
        const Outcome& idle = raced(event, Driver::NoInput);
        const Outcome& driven = raced(event, Driver::TestDriver);
        ASSERT_EQ(idle.problem, "");
        ASSERT_EQ(driven.problem, "");
        EXPECT_EQ(idle.won, 0) << idle.raceOver;
        EXPECT_EQ(driven.won, 1) << driven.raceOver;
    }
}

} // namespace

} // namespace challenge_results_as_seen_test

// Whole championships as a player runs them: the real program on the demo
// set, the career begun from the race menu, the first cup chosen on its
// screen, and its three races loaded and raced one after another, each by
// the test driver or left to the others after the start. The cup's screen
// shows the player's helmet and the field the cup then races, the same
// rivals in every race (the cup's race rows let different rivals in), so
// that each race's table of points keeps every racer who has points. Each
// race's results award the cup points of the place the race gave the
// player; after the last race the reward screen shows the player's own
// helmet and the final standings, every racer with points, and gives the
// reward of the standing those points make, saves it, and leaving it ends
// the championship for the race menu it was begun on. The next start of
// the program reads the reward back. (The test driver's gold, all three
// races driven, is the player paths' cup.)

#include "game/data/Progress.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/Touch.h"
#include "game/framework/Texts.h"
#include "game/frontend/Championship.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/RaceResults.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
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
#include <functional>
#include <string>
#include <vector>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace driven_championship_tour_test {

namespace {

namespace fs = std::filesystem;
using game::State;
using namespace tour::steps;

constexpr std::int32_t kRookieCup = 0;

// What a run saw, read on the game's thread as each screen came.
struct Seen {
    std::vector<std::int32_t> places;              // the player's place in each race, 0 the winner
    std::vector<std::int32_t> cupPoints;           // the player's cup points after each race's results
    std::vector<std::int32_t> placePoints;         // the cup points of each place
    std::int32_t standing = -1;                    // the standing the reward screen was given
    std::vector<bool> rewardRows;                  // the cup's rows of the reward grid after the reward
    std::int32_t tiers = 0;                        // the tier flags of the cup's first track
    std::int32_t championshipAfter = -1;           // the championship flag once the reward is left
    State leftFor = State::StartupLoad;            // the state the reward screen left for
    std::vector<bool> savedRows;                   // the rows the next start reads back
    std::int32_t player = -1;                      // the player's racer
    std::vector<std::int32_t> preview;             // the helmets the cup's screen shows, in order
    std::vector<std::vector<std::int32_t>> fields; // each race's racers of the computer cars, by car
    std::vector<std::string> notInTable;           // racers with points a race's table of points leaves out
    std::vector<std::int32_t> rewardHelmets;       // the helmets the reward screen shows, in order
    std::vector<std::int32_t> rewardPoints;        // the points of each helmet's racer but the first
    std::vector<std::int32_t> racersWithPoints;    // once the cup is over
    std::vector<std::string> namesNotListed;       // racers the final standings do not name
};

Seen s_seen;

std::vector<bool> rewardRows() {
    std::vector<bool> rows;
    for (std::int32_t row = 0; row < game::kCupRewardRows; ++row)
        rows.push_back(game::hasReward(kRookieCup, row));
    return rows;
}

std::int32_t playerCupPoints() {
    const rt::IntArray* points = game::raceResultsStatics().s_cupPoints;
    const std::int32_t seat = game::cupSeat(game::playerCar());
    return seat >= 0 && seat < rt::lengthOf(points) ? rt::IntArray::get(points, seat) : -1;
}

std::int32_t cupPointsOf(std::int32_t racer) {
    const rt::IntArray* points = game::raceResultsStatics().s_cupPoints;
    return racer >= 0 && racer < rt::lengthOf(points) ? rt::IntArray::get(points, racer) : 0;
}

std::vector<std::int32_t> racersWithPoints() {
    std::vector<std::int32_t> racers;
    for (std::int32_t racer = 0; racer < rt::lengthOf(game::raceResultsStatics().s_cupPoints); ++racer)
        if (cupPointsOf(racer) > 0)
            racers.push_back(racer);
    return racers;
}

// The name of `racer`'s car in the race; none when no car of the race is
// that racer's.
std::u16string raceNameOf(std::int32_t racer) {
    for (std::int32_t i = 0; i < game::racerCount(); ++i) {
        const game::cEntity* car = game::racerAt(i);
        if (car && game::cupSeat(car) == racer && car->m_name)
            return std::u16string(car->m_name->view());
    }
    return u"(not in the race)";
}

// The name of `racer` as the menus' texts give it.
std::u16string nameOf(std::int32_t racer) {
    const rt::String* name = game::getString(game::getRacerNameText(racer));
    return name ? std::u16string(name->view()) : std::u16string();
}

// The helmets the latest paint of a menu screen drew (a screen paints anew
// from its background picture), in order.
std::vector<std::int32_t> helmetsShown(const tour::Frame& frame) {
    const rt::Object* background = game::spriteAt(game::kMenuBackgroundSprite);
    const rt::Object* helmets = game::spriteAt(game::kRacerBadgeSprite);
    std::vector<std::int32_t> shown;
    for (const game::DrawRecord& draw : frame.draws) {
        if (draw.call != game::DrawCall::PaintFrame || draw.depth != 0)
            continue;
        if (draw.subject == background)
            shown.clear();
        else if (draw.subject == helmets)
            shown.push_back(draw.args[0]);
    }
    return shown;
}

using Hands = std::function<void(const tour::Frame&, tour::Player&)>;

// The results of the cup race on the screen, in `phase`, waiting for the player.
std::function<bool(const tour::Frame&)> resultsWaiting(std::int32_t phase) {
    return [phase](const tour::Frame& frame) {
        const game::RaceResultsStatics& results = game::raceResultsStatics();
        return showing(State::RaceResults, u"Tap to continue")(frame) && results.s_resultsPhase == phase &&
               results.s_resultsReady;
    };
}

// One cup race from its loaded race's start prompt: the flyover and the
// racers' show tapped away, the race raced by `hands` (none: the car left
// standing after the start) to its finish, and its rows, its points and its
// standings each tapped away once they wait for the player.
std::vector<tour::Step> cupRace(const std::string& name, const Hands& hands) {
    std::vector<tour::Step> steps;
    steps.push_back(step(name + "'s start prompt", showing(State::Loading, u"Tap the screen to start"),
                         tapText(u"Tap the screen to start")));
    tour::Step finish = step(
        name + "'s finish",
        [](const tour::Frame& frame) {
            return frame.state == State::RaceResults || showing(State::Race, u"Tap to continue", 1000)(frame);
        },
        [](const tour::Frame& frame, tour::Player& player, std::string& problem) {
            player.letGo();
            return frame.state == State::RaceResults || tapText(u"Tap to continue")(frame, player, problem);
        });
    finish.during = [hands](const tour::Frame& frame, tour::Player& player) {
        if (frame.state == State::TrackFlyover || frame.state == State::RacerIntro) {
            if (frame.stateTime >= 300 && frame.stateTime < 340)
                player.tap(320, 400);
            return;
        }
        if (hands)
            hands(frame, player);
    };
    finish.timeoutMs = 900000;
    steps.push_back(finish);
    steps.push_back(step(name + "'s results", resultsWaiting(0),
                         [](const tour::Frame& frame, tour::Player& player, std::string& problem) {
                             s_seen.places.push_back(game::playerCar()->m_racePosition);
                             std::vector<std::int32_t> field(
                                 static_cast<std::size_t>(std::max(0, game::racerCount() - 1)), -1);
                             for (std::int32_t i = 0; i < game::racerCount(); ++i) {
                                 const game::cEntity* car = game::racerAt(i);
                                 if (car != game::playerCar() && car->m_racerIndex >= 0 &&
                                     car->m_racerIndex < static_cast<std::int32_t>(field.size()))
                                     field[static_cast<std::size_t>(car->m_racerIndex)] = car->m_carType;
                             }
                             s_seen.fields.push_back(field);
                             return tapText(u"Tap to continue")(frame, player, problem);
                         }));
    steps.push_back(step(name + "'s cup points", resultsWaiting(3),
                         [](const tour::Frame& frame, tour::Player& player, std::string& problem) {
                             s_seen.cupPoints.push_back(playerCupPoints());
                             return tapText(u"Tap to continue")(frame, player, problem);
                         }));
    steps.push_back(step(name + "'s standings", resultsWaiting(4),
                         [name](const tour::Frame& frame, tour::Player& player, std::string& problem) {
                             for (const std::int32_t racer : racersWithPoints())
                                 if (!frame.findText(raceNameOf(racer)))
                                     s_seen.notInTable.push_back(name + ": racer " + std::to_string(racer));
                             return tapText(u"Tap to continue")(frame, player, problem);
                         }));
    return steps;
}

// The career's first cup from the start of the program, its races raced by
// `hands` in turn, to the race menu the reward screen leaves for.
std::vector<tour::Step> championship(const std::vector<Hands>& hands) {
    std::vector<tour::Step> steps = race_testing::fromStartToRaceMenu({
        step("the race menu", inState(State::RaceMenu), tapText(u"Career")),
        step("the career", inState(State::BonusMenu), tapFrame(game::kBonusPictureSprite, 0)),
        step("the first car", inState(State::RacerList), press(tour::SoftKey::Left)),
        step("the first cup", inState(State::CupSelect),
             [](const tour::Frame& frame, tour::Player& player, std::string& problem) {
                 s_seen.player = game::racerStatics().s_playerRacerId;
                 s_seen.preview = helmetsShown(frame);
                 return tapText(u"Rookie Cup")(frame, player, problem);
             }),
    });
    for (std::size_t race = 0; race < hands.size(); ++race)
        for (tour::Step& s : cupRace("cup race " + std::to_string(race + 1), hands[race]))
            steps.push_back(std::move(s));
    steps.push_back(step("the reward", inState(State::RewardScreen, 100),
                         [](const tour::Frame& frame, tour::Player& player, std::string& problem) {
                             s_seen.standing = game::raceResultsStatics().s_cupPlayerStanding;
                             s_seen.rewardHelmets = helmetsShown(frame);
                             for (std::size_t i = 1; i < s_seen.rewardHelmets.size(); ++i)
                                 s_seen.rewardPoints.push_back(cupPointsOf(s_seen.rewardHelmets[i]));
                             s_seen.racersWithPoints = racersWithPoints();
                             for (const std::int32_t racer : s_seen.racersWithPoints)
                                 if (!frame.findText(nameOf(racer)))
                                     s_seen.namesNotListed.push_back(std::to_string(racer));
                             s_seen.rewardRows = rewardRows();
                             s_seen.tiers = rt::IntArray::get(game::progressStatics().s_tripletFlags,
                                                              game::kCupRaceRows[kRookieCup][0]);
                             const rt::IntArray* points = game::raceResultsStatics().s_cupPlacePoints;
                             for (std::int32_t place = 0; place < rt::lengthOf(points); ++place)
                                 s_seen.placePoints.push_back(rt::IntArray::get(points, place));
                             return tapText(u"Tap the screen to continue")(frame, player, problem);
                         }));
    steps.push_back(step(
        "the state the reward leaves for",
        [](const tour::Frame& frame) { return frame.state != State::RewardScreen && frame.stateTime >= 300; },
        [](const tour::Frame& frame, tour::Player&, std::string&) {
            s_seen.leftFor = frame.state;
            s_seen.championshipAfter = game::raceResultsStatics().s_championship;
            return true;
        }));
    return steps;
}

TEST(DrivenChampionship, TheCupsRacesAwardTheirPlacesPointsAndTheStandingsRewardIsSaved) {
    struct Case {
        const char* what;
        const char* hands; // per race: d the test driver, n nothing
        std::int32_t standing;
    };
    const Case cases[] = {
        {"the first two races driven, the last left to the others: silver", "ddn", 1},
        {"no race driven: off the podium", "nnn", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TemporaryFolder folder{"vorlax-driven-championship"};
        ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), folder.path()).ok());
        std::vector<Hands> hands;
        for (const char* h = c.hands; *h; ++h)
            hands.push_back(*h == 'd' ? tour::driveToCentre() : Hands{});
        s_seen = {};
        testing_support::LogCapture log;
        const tour::TourResult run =
            tour::runTour(folder.path(), championship(hands), 1, tour::TourPlayer::Returning);
        ASSERT_TRUE(run.finished) << run.problem;

        // Each race's results award the points of the place its end gave.
        std::vector<std::int32_t> said;
        for (const std::string& line : log.lines())
            if (const auto over = testing_support::parseRaceOverLine(line))
                said.push_back(over->place - 1);
        ASSERT_EQ(s_seen.places.size(), 3u);
        EXPECT_EQ(said, s_seen.places);
        std::vector<std::int32_t> totals;
        std::int32_t total = 0;
        for (const std::int32_t place : s_seen.places) {
            ASSERT_LT(static_cast<std::size_t>(place), s_seen.placePoints.size());
            total += s_seen.placePoints[static_cast<std::size_t>(place)];
            totals.push_back(total);
        }
        EXPECT_EQ(s_seen.cupPoints, totals);

        // One field: the one the cup's screen showed beside the player's
        // helmet, in every race; every racer with points stays in each
        // race's table and in the final standings, which list them by
        // points under the player's own helmet.
        ASSERT_EQ(s_seen.fields.size(), 3u);
        std::vector<std::int32_t> shown = {s_seen.player};
        shown.insert(shown.end(), s_seen.fields[0].begin(), s_seen.fields[0].end());
        EXPECT_EQ(s_seen.preview, shown);
        for (std::size_t race = 1; race < s_seen.fields.size(); ++race)
            EXPECT_EQ(s_seen.fields[race], s_seen.fields[0]) << "race " << race + 1;
        EXPECT_EQ(s_seen.notInTable, std::vector<std::string>{});
        ASSERT_FALSE(s_seen.rewardHelmets.empty());
        EXPECT_EQ(s_seen.rewardHelmets[0], s_seen.player) << "the player's own helmet";
        std::vector<std::int32_t> listed(s_seen.rewardHelmets.begin() + 1, s_seen.rewardHelmets.end());
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, s_seen.racersWithPoints);
        EXPECT_TRUE(std::is_sorted(s_seen.rewardPoints.rbegin(), s_seen.rewardPoints.rend()))
            << "the standings run by points, most first";
        EXPECT_EQ(s_seen.namesNotListed, std::vector<std::string>{});

        // The standing's reward: its row of the cup's reward grid and its
        // tier on the cup's tracks; leaving ends the championship.
        ASSERT_EQ(s_seen.standing, c.standing);
        const game::CupReward& reward = game::kCupRewards[std::min(c.standing, game::kCupRewardRows)];
        for (std::int32_t row = 0; row < game::kCupRewardRows; ++row)
            EXPECT_EQ(s_seen.rewardRows[static_cast<std::size_t>(row)], row == reward.gridRow) << row;
        for (std::int32_t tier = 0; tier < 3; ++tier)
            EXPECT_EQ(((s_seen.tiers >> (3 * tier)) & 1) != 0, tier == reward.tier) << tier;
        EXPECT_EQ(s_seen.leftFor, State::RaceMenu);
        EXPECT_EQ(s_seen.championshipAfter, 0);

        // The next start reads the reward back.
        tour::Step title =
            step("the title", inState(State::Title), [](const tour::Frame&, tour::Player&, std::string&) {
                s_seen.savedRows = rewardRows();
                return true;
            });
        const tour::TourResult again = tour::runTour(
            folder.path(),
            {step("the sound question", inState(State::SoundQuestion), press(tour::SoftKey::Left)), title}, 1,
            tour::TourPlayer::Returning);
        ASSERT_TRUE(again.finished) << again.problem;
        EXPECT_EQ(s_seen.savedRows, s_seen.rewardRows);
    }
}

} // namespace

} // namespace driven_championship_tour_test

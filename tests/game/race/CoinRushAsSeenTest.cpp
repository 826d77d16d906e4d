// A challenge race of the demo set as a player meets it: the real program
// started as the shell starts it, walked by the tour from the sound
// question through Play, Challenges and Coin Rush, the first car and the
// first event, to the race, which the tour's test driver drives. Its coins
// lie on the road and the car that drives over one counts it, as in a race
// over laps, on the display's count of coins; the coin that meets the
// target ends the race, won. Finished and left, it goes back to the
// challenges' menu.

#include "game/framework/DrawingTap.h"
#include "game/framework/HudFrames.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/States.h"
#include "game/race/data/EventRowLayout.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "tests/game/race/StartSteps.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/datakit/EventPackWriter.h"
#include "tools/mkdata/DemoSet.h"
#include "tools/tour/TestDriver.h"
#include "tools/tour/Tour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace coin_rush_as_seen_test {

namespace {

using game::State;
using namespace tour::steps;

// From the start through Play, Challenges and Coin Rush, the first car and
// the first event, to the tap that starts the loaded race.
std::vector<tour::Step> toTheLoadedRace() {
    return race_testing::fromStartToRaceMenu({
        step("the race menu: Challenges", inState(State::RaceMenu), tapText(u"Challenges")),
        step("the challenges: Coin Rush", inState(State::ModeMenu), tapText(u"Coin Rush")),
        step("the first car", inState(State::RacerList), press(tour::SoftKey::Left)),
        step("the first event: Select", inState(State::PreRaceSelect), tapText(u"Select")),
        step("the loaded race", showing(State::Loading, u"Tap the screen to start"),
             tapText(u"Tap the screen to start")),
    });
}

TEST(CoinRushAsSeen, ItsCoinsLieOnTheRoadAndACoinDrivenOverIsCounted) {
    testing_support::TemporaryFolder root{"vorlax-coin-rush"};
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), root.path()).ok());
    std::vector<tour::Step> steps = toTheLoadedRace();
    int coinFrames = 0;
    std::int32_t largestCoin = 0;
    int coinsAtOne = 0;
    std::int32_t collected = 0;
    bool collectionMode = false, coinsLabel = false;
    tour::Step race;
    race.what = "Coin Rush's race until a coin is counted";
    race.ready = [&](const tour::Frame& frame) { return frame.state == State::Race && collected >= 1; };
    race.timeoutMs = 150000;
    race.during = [&, drive = tour::driveToCentre()](const tour::Frame& frame, tour::Player& player) {
        if (frame.state == State::TrackFlyover || frame.state == State::RacerIntro) {
            std::string problem;
            (void)tapAt(320, 400)(frame, player, problem);
            return;
        }
        if (frame.state == State::Race) {
            collectionMode = game::stateStatics().s_gameMode == game::GameMode::Collection;
            for (const game::DrawRecord& r : frame.frameDraws)
                if (r.call == game::DrawCall::PaintZoomedAnim && r.args[0] == game::kCoinSprite &&
                    r.args[1] == game::kRoadCoinAnim) {
                    ++coinFrames;
                    break;
                }
            // A coin is never drawn larger than 1.0: one near enough to be
            // larger is drawn at 4096.
            for (const game::DrawRecord& r : frame.frameDraws)
                if (r.call == game::DrawCall::PaintZoomedAnim && r.args[0] == game::kCoinSprite &&
                    r.args[1] == game::kRoadCoinAnim) {
                    largestCoin = std::max(largestCoin, r.args[2]);
                    coinsAtOne += r.args[2] == 4096 ? 1 : 0;
                }
            coinsLabel = coinsLabel || frame.findText(u"Coins") != nullptr;
            if (const game::cEntity* car = game::playerCar())
                collected = car->m_collected;
        }
        drive(frame, player);
    };
    race.act = [](const tour::Frame&, tour::Player& player, std::string&) {
        player.letGo();
        return true;
    };
    steps.push_back(race);
    const tour::TourResult result = tour::runTour(root.path(), steps);
    EXPECT_TRUE(result.finished) << result.problem;
    EXPECT_TRUE(collectionMode) << "the race is Coin Rush's";
    EXPECT_GT(coinFrames, 0) << "coins are drawn on the road";
    EXPECT_EQ(largestCoin, 4096) << "near coins are drawn at 1.0, none larger";
    EXPECT_GT(coinsAtOne, 0);
    EXPECT_GE(collected, 1) << "a coin driven over is counted";
    EXPECT_TRUE(coinsLabel) << "the display's count is labelled as coins";
}

// The count stops at the target, so the coin that meets it ends the race
// at once, won, on the lap it was taken: the player does not drive on with
// nothing left to do. The demo set's Coin Rush asks here for one coin, the
// first the test driver drives over.
TEST(CoinRushAsSeen, TheCoinThatMeetsTheTargetEndsTheRaceWon) {
    testing_support::TemporaryFolder root{"vorlax-coin-rush-target"};
    mkdata::ProgramFolder set = testing_support::demoSet();
    std::vector<datakit::Bytes> events;
    for (int track = 0; track < mkdata::kDemoTrackCount; ++track) {
        datakit::EventEntry entry = mkdata::demoEvent(track);
        entry.variants[static_cast<std::size_t>(game::gameModeNumber(game::GameMode::Collection))].row[1] = 1;
        events.push_back(datakit::writeEventEntry(entry));
    }
    std::erase_if(set.archive,
                  [](const datakit::ArchiveEntry& e) { return e.name.starts_with(mkdata::kEventPackFile); });
    mkdata::addPack(set, mkdata::kEventPackFile, events);
    ASSERT_TRUE(mkdata::writeProgramFolder(set, root.path()).ok());
    std::vector<tour::Step> steps = toTheLoadedRace();
    // The frame's count, lap and finish as the race left them.
    struct Seen {
        std::int32_t collected, lap;
        bool finished;
    };
    std::vector<Seen> seen;
    tour::Step race;
    race.what = "Coin Rush's race until it ends";
    race.ready = [](const tour::Frame& frame) { return frame.state == State::Race && game::raceFinished(); };
    race.timeoutMs = 300000;
    race.during = [&, drive = tour::driveToCentre()](const tour::Frame& frame, tour::Player& player) {
        if (frame.state == State::Race)
            if (const game::cEntity* car = game::playerCar())
                seen.push_back({car->m_collected, car->m_lap, game::raceFinished()});
        drive(frame, player);
    };
    std::int32_t laps = 0, raceResult = -1;
    race.act = [&](const tour::Frame&, tour::Player& player, std::string&) {
        player.letGo();
        if (const game::cEntity* car = game::playerCar())
            seen.push_back({car->m_collected, car->m_lap, game::raceFinished()});
        laps = game::raceStatics().s_laps;
        raceResult = game::raceStatics().s_raceResult;
        return true;
    };
    steps.push_back(race);
    steps.push_back(
        step("the finish", showing(State::Race, u"Tap to continue", 1000), tapText(u"Tap to continue")));
    const tour::TourResult result = tour::runTour(root.path(), steps);
    ASSERT_TRUE(result.finished) << result.problem;
    const auto counted =
        std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.collected >= 1; });
    const auto ended = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.finished; });
    ASSERT_NE(counted, seen.end());
    // The finish rule reads the count the frame before left.
    EXPECT_GE(ended, counted) << "the race ended before its target was met";
    EXPECT_LE(ended - counted, 1) << "the race ran on past the frame its target was met";
    EXPECT_LE(counted->lap, laps) << "it ended on the lap the coin was taken";
    EXPECT_EQ(raceResult, 1) << "the target met is a race won";
}

// A challenge finished and left from its after-race menu goes back to the
// challenges' menu by itself, as a race left for the race menu does: its
// load waits for no tap and shows no start prompt.
TEST(CoinRushAsSeen, LeavingItsFinishedRaceGoesStraightBackToTheChallenges) {
    testing_support::TemporaryFolder root{"vorlax-coin-rush-leave"};
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), root.path()).ok());
    std::vector<tour::Step> steps = toTheLoadedRace();
    tour::Step finish =
        step("the finish", showing(State::Race, u"Tap to continue", 1000), tapText(u"Tap to continue"));
    finish.during = [drive = tour::driveToCentre()](const tour::Frame& frame, tour::Player& player) {
        drive(frame, player);
        if (frame.state == State::Race && game::raceFinished())
            player.letGo();
    };
    finish.timeoutMs = 600000;
    steps.push_back(finish);
    steps.push_back(step("the after-race menu: Leave", inState(State::RaceEndMenu), tapText(u"Leave")));
    bool prompted = false;
    tour::Step menu = step("the challenges again", inState(State::ModeMenu, 300), nothing());
    menu.during = [&prompted](const tour::Frame& frame, tour::Player&) {
        prompted = prompted || (frame.state == State::Loading && frame.findText(u"Tap the screen to start"));
    };
    menu.timeoutMs = 10000;
    steps.push_back(menu);
    const tour::TourResult result = tour::runTour(root.path(), steps);
    ASSERT_TRUE(result.finished) << result.problem;
    EXPECT_FALSE(prompted) << "the menus' load asked for a tap to start";
    EXPECT_EQ(std::vector<State>(result.states.end() - 3, result.states.end()),
              (std::vector<State>{State::RaceEndMenu, State::Loading, State::ModeMenu}));
}

} // namespace

} // namespace coin_rush_as_seen_test

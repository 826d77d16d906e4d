// The championship's tables, the cup selection's choice and the next
// race's set-up from the cup, and the reward screen's unlocks over several
// cups and its way back.

#include "game/frontend/Championship.h"
#include "game/Game.h"
#include "game/data/EventSlots.h"
#include "game/data/Progress.h"
#include "game/data/SoundRequests.h"
#include "game/framework/Keys.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Seams.h"
#include "game/framework/StaticInit.h"
#include "game/framework/Texts.h"
#include "game/frontend/SlidingMenus.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/RaceResults.h"
#include "game/race/state/DrivingTuning.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "tests/game/data/SavedProgressFixture.h"
#include "tests/game/data/SoundRequestLog.h"
#include "tests/game/frontend/FrontEndFixture.h"
#include "tests/game/frontend/ModeChoice.h"
#include "tests/support/ConstantStrings.h"

#include <string>
#include <vector>

namespace {

using framework_testing::recordMessage;

// The fire key, as the key code 5 gives it.
constexpr std::int32_t kFireKey = game::kFireKey;

TEST(ChampionshipTables, TheCupsAndRewardsAreTheGamesData) {
    const std::vector<std::vector<std::int32_t>> cups = {{0, 3, 5}, {1, 2, 4}, {2, 0, 1}, {3, 4, 5}};
    for (std::int32_t cup = 0; cup < game::kCupCount; ++cup)
        for (std::int32_t race = 0; race < game::kCupRaces; ++race)
            EXPECT_EQ(game::kCupRaceRows[cup][race],
                      cups[static_cast<std::size_t>(cup)][static_cast<std::size_t>(race)]);
    // {grid row, tier, sound, text} by final standing; the last row for any
    // standing past the table.
    const std::vector<std::vector<std::int32_t>> rewards = {
        {0, 0, 6, 0}, {1, 1, 6, 1}, {2, 2, 6, 2}, {-1, -1, 7, 3}};
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        const game::CupReward& r = game::kCupRewards[i];
        EXPECT_EQ((std::vector<std::int32_t>{r.gridRow, r.tier, r.sound, r.text}), rewards[i]) << i;
    }
}

struct CupSelectTest : frontend_testing::FrontEndTest {
    CupSelectTest() {
        testing_support::installConstantStrings({{rt::constants::kDefaultMessage, ""}});
        game::initializeGameStatics();
        game::loopStatics().s_rotated = 0;
        game::initProgressStatics();
        game::raceResultsStaticInit();
        game::registerChampionshipScreens();
        game::setStateHandler(game::State::Loading, recordMessage<game::State::Loading>);
        game::initEventSlots();
        // The career begun on the race menu, which is the menu last left.
        game::registerMenuStates();
        game::setStateHandler(game::State::BonusMenu, recordMessage<game::State::BonusMenu>);
        chooseCareer();
    }
};

TEST_F(CupSelectTest, AnAvailableCupLoadsItsFirstRaceAndTheNextRacesFollowTheCup) {
    // Grid A's default opens cup 0 only; cup 0 is new.
    game::resetUnlocks();
    game::setGridFlagB(0, 0);
    game::raceResultsStatics().s_cupRace = 2;
    game::rememberSelection(game::State::CupSelect, 1);
    open(game::State::CupSelect);
    frame(kFireKey);
    EXPECT_EQ(state(), game::State::CupSelect) << "cup 1 is locked";
    EXPECT_EQ(game::touchStatics().s_leftSoftKey, -1);

    frame(game::kLeftKey);
    EXPECT_EQ(rt::ShortArray::get(game::touchStatics().s_menuValues, 0), 0) << "left steps to cup 0";
    frame(kFireKey);
    EXPECT_EQ(state(), game::State::Loading);
    EXPECT_EQ(game::stateStatics().s_loadKind, 2);
    EXPECT_EQ(game::stateStatics().s_loadNextState, game::State::TrackFlyover);
    EXPECT_EQ(game::championshipStatics().s_cup, 0);
    EXPECT_EQ(game::championshipStatics().s_rewardReturnState, game::State::RaceMenu);
    EXPECT_FALSE(game::hasGridFlagB(0, 0)) << "no longer new";
    EXPECT_EQ(game::raceResultsStatics().s_cupRace, 0) << "the points start again";
}

// The chosen entry is set up as the race row of the cup's first race, and
// the next races follow the cup's rows.
TEST_F(CupSelectTest, EachCupOpensOnItsOwnRowAndItsNextRacesFollowItsRows) {
    game::resetUnlocks();
    for (std::int32_t cup = 0; cup < game::kCupCount; ++cup) {
        SCOPED_TRACE(cup);
        game::setGridFlagA(cup, 0);
        game::rememberSelection(game::State::CupSelect, cup);
        game::initStateMachine();
        open(game::State::CupSelect);
        frame(kFireKey);
        ASSERT_EQ(state(), game::State::Loading);
        const game::EventSlotStatics& slots = game::eventSlotStatics();
        EXPECT_EQ(rt::ByteArray::get(slots.s_eventTheme, slots.s_currentEvent), cup);
        EXPECT_EQ(rt::ByteArray::get(slots.s_eventTheme, slots.s_currentEvent), game::kCupRaceRows[cup][0]);
        for (std::int32_t race = 1; race < game::kCupRaces; ++race) {
            ASSERT_TRUE(game::setupCupRace(race));
            EXPECT_EQ(rt::ByteArray::get(slots.s_eventTheme, slots.s_currentEvent),
                      game::kCupRaceRows[cup][race]);
        }
        EXPECT_FALSE(game::setupCupRace(game::kCupRaces));
        EXPECT_FALSE(game::setupCupRace(-1));
    }
}

// The screen shows the cup's tracks from its entries' description lines,
// and under an available cup the prompt (text 22), blinking while the cup
// is new; a locked cup says so and has no prompt.
TEST_F(CupSelectTest, TheCupsTracksShowAndThePromptBlinksOnANewCup) {
    // Texts "T0" .. "T309".
    rt::ObjectArray* texts = rt::newObjectArray(310);
    for (std::int32_t i = 0; i < texts->length(); ++i)
        rt::Array::setRef(texts, i, rt::String::newFromCString(("T" + std::to_string(i)).c_str()));
    game::textStatics().s_textCache = texts;
    game::textStatics().s_textCount = texts->length();
    game::resetUnlocks();
    struct Case {
        const char* what;
        std::int32_t cup;
        bool isNew;
        std::vector<bool> prompt; // drawn in each repaint, in order
    };
    const Case cases[] = {
        {"a new cup blinks its prompt", 0, true, {true, false, true}},
        {"a cup played before shows it steadily", 0, false, {true}},
        {"a locked cup has none", 1, false, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.isNew)
            game::setGridFlagB(c.cup, 0);
        else
            game::clearGridFlagB(c.cup, 0);
        game::rememberSelection(game::State::CupSelect, c.cup);
        game::initStateMachine();
        whiteScreen();
        open(game::State::CupSelect);
        EXPECT_TRUE(painted("text 'T" + std::to_string(68 + c.cup) + "'")) << "the cup's tracks";
        std::vector<bool> prompts;
        for (int f = 0; f < 60 && prompts.size() < c.prompt.size(); ++f) {
            if (!framework_testing::s_paints.empty())
                prompts.push_back(painted("text 'T22'"));
            frame();
        }
        EXPECT_EQ(prompts, c.prompt);
    }
}

struct RewardScreenTest : progress_testing::SavedProgressTest {
    RewardScreenTest() {
        game::registerGame();
        startRun();
        game::registerChampionshipScreens();
        game::setStateHandler(game::State::RaceMenu, recordMessage<game::State::RaceMenu>);
    }

    // A new run: every static made again as the start-up makes it.
    void startRun() {
        restart();
        game::OrvelLibConfig::staticInit();
        game::makeKeyStateArrays();
        game::initKeyTables();
        game::initStateMachine();
        game::raceResultsStaticInit();
        data_testing::installSilentSoundEngine();
        game::setSoundOption(true);
        log.clear();
    }

    testing_support::LogCapture log;

    // The championship's races, each finished with the player in `place`
    // of six (the player's racer id, a new run's, is seat 0; the computer
    // cars hold seats 1 to 5 in their order), each awarding its points as
    // the results of a cup race award them. The four cups below would be
    // twelve races to drive: the cups raced to their rewards are the
    // driven championship's (DrivenChampionshipTourTest) and the player
    // paths' gold.
    static void finishCupRaces(std::int32_t place) {
        rt::ObjectArray* racers = rt::newObjectArray(game::kDriverKinds);
        game::cEntity* player = game::cEntity::cEntityWithType(0);
        for (std::int32_t i = 0, seat = 1; i < game::kDriverKinds; ++i) {
            game::cEntity* car = player;
            if (i != place) {
                car = game::cEntity::cEntityWithType(1);
                car->m_carType = seat++;
            }
            rt::Array::setRef(racers, i, car);
        }
        game::raceStatics().s_racers = racers;
        game::racerStatics().s_playerCar = player;
        for (std::int32_t race = 0; race < game::kCupRaces; ++race)
            game::awardCupPoints();
        game::raceStatics().s_racers = nullptr;
        game::racerStatics().s_playerCar = nullptr;
    }

    // Chooses `cup` on the cups' screen as the player does, opened over the
    // state in front: stepped to with the arrow keys and chosen with the
    // fire key, which begins the cup's championship and starts its load.
    static void chooseCupOnScreen(std::int32_t cup) {
        game::pushState(game::State::CupSelect);
        game::applyStateChange();
        mode_choice::menuFrame();
        for (std::int32_t i = 0; i < game::kCupCount && game::menuItemValue(0) != cup; ++i)
            mode_choice::menuFrame(game::menuItemValue(0) < cup ? game::kRightKey : game::kLeftKey);
        ASSERT_EQ(game::menuItemValue(0), cup);
        mode_choice::menuFrame(kFireKey);
        ASSERT_EQ(game::stateStatics().s_state, game::State::Loading) << "the cup is chosen";
        // The next frame's latch: the fire key is no longer released in it.
        game::updateKeys();
    }

    static void step() {
        game::StateStatics& states = game::stateStatics();
        if (states.s_stateEntered) {
            states.s_stateEntered = 0;
            game::sendStateMessage(game::kEnter);
        }
        game::sendStateMessage(game::kUpdate);
        game::applyStateChange();
    }
};

// Cups run one after another in one career: a tier is marked on the
// tracks each cup ran, so golds in cups that together ran every track
// unlock the next car, and the reward screen says what each reward opened.
TEST_F(RewardScreenTest, RewardsOverEveryTrackUnlockACarAndTheScreenSaysWhatOpened) {
    struct Case {
        std::int32_t cup, standing;
        std::int32_t racer;
        bool opened;
    } cases[] = {
        {0, 0, -1, true},  // the next cup and two events
        {0, 0, -1, false}, // the same reward again opens nothing
        {1, 0, 3, true},   // with cup 0, every track won: the fourth car
        {2, 4, -1, false}, // off the podium
    };
    startRun();
    mode_choice::makeGameStatics();
    game::resetUnlocks();
    bool carUnlocked = false;
    ASSERT_FALSE(game::hasProgressFlagA(3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cup * 10 + c.standing);
        // Opened as a reward opens a cup, where the rewards before have not.
        game::setGridFlagA(c.cup, 0);
        mode_choice::chooseCareer();
        chooseCupOnScreen(c.cup);
        finishCupRaces(c.standing);
        game::pushState(game::State::RaceMenu);
        game::applyStateChange();
        game::pushState(game::State::RewardScreen);
        game::applyStateChange();
        step();
        EXPECT_EQ(game::championshipStatics().s_rewardRacer, c.racer);
        EXPECT_EQ(game::championshipStatics().s_rewardOpened != 0, c.opened);
        carUnlocked = carUnlocked || c.racer == 3;
        EXPECT_EQ(game::hasProgressFlagA(3), carUnlocked);
        game::keyPressed('5');
        game::keyReleased('5');
        game::updateKeys();
        step();
        ASSERT_EQ(game::stateStatics().s_state, game::State::RaceMenu);
    }
    restart();
    ASSERT_EQ(game::loadRecordC(), 1);
    EXPECT_TRUE(game::hasProgressFlagA(3)) << "the car stays unlocked";
}

} // namespace

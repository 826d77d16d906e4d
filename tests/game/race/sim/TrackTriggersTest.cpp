// Track triggers as one table: a code in the first slot of segment 5 (and
// the event's dynamic entry it names), the car's lane, state and the game
// mode, to the fields they change. Then the road edges met exactly, the
// track effects struck, and the datakit encoders read back by the race.

#include "game/race/sim/TrackTriggers.h"
#include "game/data/EventSlots.h"
#include "game/framework/States.h"
#include "game/frontend/RaceLoader.h"
#include "game/race/data/RaceTables.h"
#include "game/race/sim/CarPhysics.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/Impacts.h"
#include "game/race/sim/RaceGuide.h"
#include "game/sprite/ZoomPlayers.h"
#include "tests/game/frontend/ModeChoice.h"
#include "tests/game/race/OpponentsFixture.h"
#include "tools/datakit/TriggerCodes.h"

#include <functional>

namespace {

using datakit::DynamicAction;
using datakit::TriggerKind;
using game::cEntity;
using game::kmhToSpeed;

// Drives processTrackTriggers on cars standing in segment 5, the segment whose first trigger slot
// holds the code under test. The fixture rebuilds the ring track around one code with code(),
// fills the event's dynamic trigger table and coin target with event(), sets up a track's gate
// with gateOf() and walks the guided race forward with guideAt(). In the table test, each case
// clears the trigger statics and track triggers before loading its own code and car. The later
// tests cover the road-edge clamp, strike effects and their player pool, a gate that reopens on
// the player's lap, the under-car animations, and the guided race's item box and ten-coin.
constexpr std::int32_t kSegment = 5;
// The variant of the guided race's events: its game mode's number.
constexpr std::int32_t kGuidedVariant = game::gameModeNumber(game::GameMode::Guided);

// Builds on OpponentsTest, whose field() places the cars. The constructor loads a track before any
// test asks for one, because the road-edge and strike tests never call code() themselves.
struct TrackTriggersTest : race_testing::OpponentsTest {
    TrackTriggersTest() {
        code(0);
        // Three laps leave room for the gate test, which drives cars on to lap 2 without finishing
        // them.
        game::raceStatics().s_laps = 3;
        // The event slots must exist before event() reads the current event's variant from them.
        game::initEventSlots();
    }

    // The ring (half-width 1000, margin 400, lane width 1000) with `value`
    // in the first trigger slot of segment 5, loaded as the track, and its
    // boxes: object 3 stands from 200 to 600 right of the centre line,
    // object 2 likewise but too low a number to push.
    static void code(std::int16_t value) {
        // The model is edited before it is loaded, so the trigger code and the boxes become part
        // of the track that processTrackTriggers reads.
        datakit::TrackEntry model = datakit::TrackRing().straight(12).model();
        // Only slot 0 of segment 5 is written; every car the tests place there meets this single
        // code.
        model.segments[kSegment].triggers[0] = value;
        // Four objects make indexes 2 and 3 exist, the box numbers that the box cases name.
        model.objects.resize(4);
        // Both boxes get the same span, so "box 2 does not push" differs from the box 3 cases only
        // in its number.
        model.objects[2].points = model.objects[3].points = {200, 600};
        loadModel(model);
    }

    // The event's dynamic table (track 0, the current event's variant) and
    // its row, whose field 1 is the coin target of a collection race.
    static void event(std::vector<std::int32_t> entries, std::int32_t coinTarget) {
        // The entries keep their order, so an index past the end, such as dynamicTrigger(9, 0),
        // reaches no entry.
        rt::IntArray* table = rt::newIntArray(static_cast<std::int32_t>(entries.size()));
        for (std::size_t i = 0; i < entries.size(); ++i)
            rt::IntArray::set(table, static_cast<std::int32_t>(i), entries[i]);
        // Only the current variant's slot is filled and the array ends there. A code naming any
        // other variant therefore reaches no table, which is what "another variant is ignored"
        // relies on.
        const std::int32_t variant = game::getEventVariant(game::eventSlotStatics().s_currentEvent);
        rt::ObjectArray* variants = rt::newObjectArray(variant + 1);
        rt::ObjectArray::set(variants, variant, table);
        game::eventStatics().s_dynamicTriggers = rt::newObjectArray(1);
        rt::ObjectArray::set(game::eventStatics().s_dynamicTriggers, 0, variants);
        // A row of 17 ints; only field 1 is set, and the rest stay 0.
        rt::IntArray* row = rt::newIntArray(17);
        rt::IntArray::set(row, 1, coinTarget);
        rt::ObjectArray* rows = rt::newObjectArray(1);
        rt::ObjectArray::set(rows, 0, row);
        // s_eventRows[0][0] is the row from which the collection case takes its target of 25.
        game::eventStatics().s_eventRows = rt::newObjectArray(1);
        rt::ObjectArray::set(game::eventStatics().s_eventRows, 0, rows);
    }

    // The race loader's gate of `track`: its number, its kind, and its
    // lateral place at the road's left edge (-1000 here).
    static void gateOf(std::int32_t track) { game::setupTrackObjects(track); }
    // Box number 6 is the gate that every gate case and test puts in the trigger slot.
    static constexpr std::int32_t kGateNumber = 6;
    static constexpr std::int32_t kGateLateral = -1000;
    // These are track numbers for gateOf. Track 3's gate is the one the cases call gate 3, and the
    // animation test asserts it has kind 3.
    static constexpr std::int32_t kGateKindThreeTrack = 3;
    // Track 5's gate is the one the cases call gate 13.
    static constexpr std::int32_t kGateKindThirteenTrack = 5;

    // The guided race's lessons done up to `step`, each as its control or
    // trigger marks it and its second waited out.
    static void guideAt(std::int32_t step) {
        // Each pass completes the current step and then advances 4097 units. That is one past the
        // 4096 that the boost case treats as one second, so the step's wait is over before the
        // next check.
        while (game::eventGoalStatics().s_guideStep < step) {
            game::completeGuideStep();
            (void)game::updateGuideSteps(4097);
        }
    }
};

// One table runs every case through the same setup: fresh trigger state, an event holding the
// case's single entry, the track loaded with its code, and one car at 100 km/h in segment 5.
TEST_F(TrackTriggersTest, EachCodeActsOnTheFieldsOfItsKind) {
    struct Case {
        const char* what;
        std::int16_t code;
        std::int32_t entry;
        std::function<void(cEntity&)> setup;
        std::function<void(const cEntity&)> expect;
    };
    // This code names entry 0 of variant 0, the single entry that event() stores, for the lap race
    // the cases run in.
    const std::int16_t dynamic = datakit::dynamicTrigger(0, 0);
    // item(lane, q) builds an item-box entry; q is the item to draw, 5 or 12 in the cases below.
    auto item = [](std::int32_t lane, std::int32_t q) {
        return datakit::dynamicAction(DynamicAction::ItemBox, 1, false, lane, q);
    };
    // coin(kind) builds a coin or ten-coin entry with lane 3 and its flag set.
    auto coin = [](DynamicAction kind) { return datakit::dynamicAction(kind, 0, true, 3); };
    const Case cases[] = {
        {"boost lifts the player to 135 km/h for 1 s", datakit::laneTrigger(TriggerKind::Boost, 1), 0,
         [](cEntity&) {},
         [](const cEntity& c) {
             // 4096 is the one second of boost. The car starts at 100 km/h, below 135, so its
             // speed is raised.
             EXPECT_EQ(c.m_boostTimer, 4096);
             EXPECT_EQ(c.m_speed, kmhToSpeed(135));
             EXPECT_EQ(c.m_nitroFlags[0], 1);
         }},
        {"boost keeps a faster player's speed", datakit::laneTrigger(TriggerKind::Boost, 1), 0,
         [](cEntity& c) { c.m_speed = kmhToSpeed(200); },
         [](const cEntity& c) { EXPECT_EQ(c.m_speed, kmhToSpeed(200)); }},
        {"boost in another lane", datakit::laneTrigger(TriggerKind::Boost, 0), 0,
         [](cEntity& c) { c.m_lateral = 300; }, [](const cEntity& c) { EXPECT_EQ(c.m_boostTimer, 0); }},
        {"boost refused to a ghost", datakit::laneTrigger(TriggerKind::Boost, 1), 0,
         [](cEntity& c) { c.m_state = game::CarState::Ghost; },
         [](const cEntity& c) { EXPECT_EQ(c.m_boostTimer, 0); }},
        {"hazard knocks out", datakit::laneTrigger(TriggerKind::Hazard, 1), 0, [](cEntity&) {},
         [](const cEntity& c) { EXPECT_EQ(c.m_effect, game::CarEffect::KnockOut); }},
        {"hazard passes under a pending jump", datakit::laneTrigger(TriggerKind::Hazard, 1), 0,
         [](cEntity& c) { c.m_jumpKind = 7; },
         [](const cEntity& c) { EXPECT_EQ(c.m_effect, game::CarEffect::None); }},
        {"bump", datakit::laneTrigger(TriggerKind::Bump, 3), 0, [](cEntity&) {},
         [](const cEntity& c) { EXPECT_EQ(c.m_jumpKind, 7); }},
        {"bump beside the car", datakit::laneTrigger(TriggerKind::Bump, 4), 0, [](cEntity&) {},
         [](const cEntity& c) { EXPECT_EQ(c.m_jumpKind, 0); }},
        {"ramp raises a slow player and caps it at 150", datakit::laneTrigger(TriggerKind::Ramp, 3), 0,
         [](cEntity& c) { c.m_speed = kmhToSpeed(50); },
         [](const cEntity& c) {
             EXPECT_EQ(c.m_jumpKind, 3);
             // A slow car gets the fixed lift 1024 << 12, not a share of its speed.
             EXPECT_EQ(c.m_vSpeed, 1024 << 12);
             EXPECT_EQ(c.m_speed, kmhToSpeed(150));
         }},
        {"ramp below the launch speed lifts by a sixteenth", datakit::laneTrigger(TriggerKind::Ramp, 3), 0,
         [](cEntity& c) { c.m_speed = kmhToSpeed(155); },
         [](const cEntity& c) {
             EXPECT_EQ(c.m_jumpKind, 3);
             // At 155 km/h, above the 150 that the slow case is raised to, the lift is the speed /
             // 16 and the speed is left unchanged.
             EXPECT_EQ(c.m_vSpeed, kmhToSpeed(155) / 16);
             EXPECT_EQ(c.m_speed, kmhToSpeed(155));
         }},
        {"item box starts the draw of its item", dynamic, item(3, 5), [](cEntity&) {},
         [](const cEntity& c) {
             // 8192, twice the 4096 of one second, starts the draw.
             EXPECT_EQ(c.m_itemTimer, 8192);
             EXPECT_EQ(c.m_nextItem, 5);
             // The box marks bit 3 in segment 5's flag byte, the lane given to item(): 1 << 3 = 8.
             EXPECT_EQ(rt::ByteArray::get(game::trackStatics().s_segmentFlagsA, kSegment), 1 << 3);
         }},
        {"item box item outside 0..8 draws", dynamic, item(3, 12), [](cEntity&) {},
         [](const cEntity& c) {
             EXPECT_EQ(c.m_itemTimer, 8192);
             // Item 12 lies outside 0..8, so the draw still starts, but with no next item (-1).
             EXPECT_EQ(c.m_nextItem, -1);
         }},
        {"item box while holding an item", dynamic, item(3, 5), [](cEntity& c) { c.m_heldItem = 4; },
         [](const cEntity& c) { EXPECT_EQ(c.m_itemTimer, 0); }},
        {"coin", dynamic, coin(DynamicAction::Coin), [](cEntity& c) { c.m_collected = 3; },
         [](const cEntity& c) { EXPECT_EQ(c.m_collected, 4); }},
        {"coins stop at 10", dynamic, coin(DynamicAction::Coin), [](cEntity& c) { c.m_collected = 10; },
         [](const cEntity& c) { EXPECT_EQ(c.m_collected, 10); }},
        {"ten coins in jump kind 7", dynamic, coin(DynamicAction::TenCoins),
         [](cEntity& c) { c.m_jumpKind = 7; }, [](const cEntity& c) { EXPECT_EQ(c.m_collected, 10); }},
        {"ten coins in jump kind 2", dynamic, coin(DynamicAction::TenCoins),
         [](cEntity& c) { c.m_jumpKind = 2; }, [](const cEntity& c) { EXPECT_EQ(c.m_collected, 10); }},
        {"no ten coins on the ground", dynamic, coin(DynamicAction::TenCoins), [](cEntity&) {},
         [](const cEntity& c) { EXPECT_EQ(c.m_collected, 0); }},
        {"no ten coins in a hop", dynamic, coin(DynamicAction::TenCoins),
         [](cEntity& c) { c.m_jumpKind = 5; }, [](const cEntity& c) { EXPECT_EQ(c.m_collected, 0); }},
        {"another variant is ignored", datakit::dynamicTrigger(0, 1), coin(DynamicAction::Coin),
         [](cEntity&) {}, [](const cEntity& c) { EXPECT_EQ(c.m_collected, 0); }},
        {"another lap is ignored", dynamic, datakit::dynamicAction(DynamicAction::Coin, 2, false, 3),
         [](cEntity&) {}, [](const cEntity& c) { EXPECT_EQ(c.m_collected, 0); }},
        {"an index past the table is ignored", datakit::dynamicTrigger(9, 0), coin(DynamicAction::Coin),
         [](cEntity&) {}, [](const cEntity& c) { EXPECT_EQ(c.m_collected, 0); }},
        {"a dynamic hazard", dynamic, datakit::dynamicAction(DynamicAction::Hazard, 1, false, 1),
         [](cEntity&) {}, [](const cEntity& c) { EXPECT_EQ(c.m_effect, game::CarEffect::KnockOut); }},
        {"box 3 pushes left with impact 128", datakit::boxTrigger(3, false), 0,
         [](cEntity& c) { c.m_lateral = 100; },
         [](const cEntity& c) {
             EXPECT_EQ(c.m_lateral, 50);
             EXPECT_EQ(c.m_effectTimer, 3276);
             EXPECT_EQ(c.m_speed, kmhToSpeed(100) - kmhToSpeed(100) / 25);
             // At 100 km/h with heading 0 the strike does not knock the car; compare the fast,
             // turned case.
             EXPECT_EQ(c.m_knocked, 0);
         }},
        {"the mirrored box pushes right with impact 64", datakit::boxTrigger(3, true), 0,
         [](cEntity& c) { c.m_lateral = -100; },
         [](const cEntity& c) {
             // From -100 the mirrored box pushes the car to -50, the same distance the other way,
             // and sets the same 3276 timer despite the lower impact.
             EXPECT_EQ(c.m_lateral, -50);
             EXPECT_EQ(c.m_effectTimer, 3276);
         }},
        {"a box struck fast and turned crashes (16)", datakit::boxTrigger(3, false), 0,
         [](cEntity& c) {
             // 200 km/h together with heading 120 makes the strike a crash: m_knocked becomes 1,
             // while the push to 50 is the same as at 100 km/h.
             c.m_lateral = 100;
             c.m_speed = kmhToSpeed(200);
             c.m_heading = 120;
         },
         [](const cEntity& c) {
             EXPECT_EQ(c.m_lateral, 50);
             EXPECT_EQ(c.m_knocked, 1);
         }},
        {"box 2 does not push", datakit::boxTrigger(2, false), 0, [](cEntity& c) { c.m_lateral = 100; },
         [](const cEntity& c) { EXPECT_EQ(c.m_lateral, 100); }},
        {"a dynamic box pushes", dynamic, datakit::dynamicBox(3, 0, true),
         [](cEntity& c) { c.m_lateral = 100; }, [](const cEntity& c) { EXPECT_EQ(c.m_lateral, 50); }},
        {"gate 3 halves the player above 80 km/h", datakit::boxTrigger(kGateNumber, false), 0,
         [](cEntity& c) {
             // Setting up track 3's objects makes box 6 a kind-3 gate for this case.
             gateOf(kGateKindThreeTrack);
             c.m_lateral = kGateLateral;
             // 120 km/h is above the 80 km/h threshold, so the speed is halved to kmhToSpeed(120)
             // >> 1.
             c.m_speed = kmhToSpeed(120);
         },
         [](const cEntity& c) {
             EXPECT_EQ(c.m_speed, kmhToSpeed(120) >> 1);
             // Passing gate 3 marks it done in segment 5 of s_gateDone and does not knock the car
             // out.
             EXPECT_EQ(rt::ByteArray::get(game::triggerStatics().s_gateDone, kSegment), 1);
             EXPECT_EQ(c.m_effect, game::CarEffect::None);
         }},
        {"gate 13 knocks out once its object has moved on", datakit::boxTrigger(kGateNumber, false), 0,
         [](cEntity& c) {
             gateOf(kGateKindThirteenTrack);
             // 2600 is the least advance at which the gate knocks out; the next case, at 2599,
             // leaves the car untouched.
             game::advanceMovingObject(2600);
             c.m_lateral = kGateLateral;
             c.m_type = game::kComputerEntity;
         },
         [](const cEntity& c) {
             EXPECT_EQ(c.m_effect, game::CarEffect::KnockOut);
             // A knock-out at gate 13 does not mark the gate done, unlike a pass at gate 3.
             EXPECT_EQ(rt::ByteArray::get(game::triggerStatics().s_gateDone, kSegment), 0);
         }},
        {"gate 13 before its object moved", datakit::boxTrigger(kGateNumber, false), 0,
         [](cEntity& c) {
             gateOf(kGateKindThirteenTrack);
             game::advanceMovingObject(2599);
             c.m_lateral = kGateLateral;
             c.m_type = game::kComputerEntity;
         },
         [](const cEntity& c) { EXPECT_EQ(c.m_effect, game::CarEffect::None); }},
        // Last: the cases before it run in the lap race a new run starts in.
        {"coins stop at the target in game mode 2", dynamic, coin(DynamicAction::TenCoins),
         [](cEntity& c) {
             mode_choice::makeGameStatics();
             mode_choice::chooseGameMode(game::GameMode::Collection);
             // The collection mode's target of 25 caps the coins: 20 plus a ten-coin would make
             // 30, which is held to 25.
             c.m_collected = 20;
             // Jump kind 3 lets the ten-coin count, as kinds 7 and 2 do and kinds 0 and 5 do not.
             c.m_jumpKind = 3;
         },
         [](const cEntity& c) { EXPECT_EQ(c.m_collected, 25); }},
    };
    // The coin and variant expectations of the cases above hold only in LapRace, so the loop does
    // not run if the fixture starts in another mode.
    ASSERT_EQ(game::stateStatics().s_gameMode, game::GameMode::LapRace) << "a new run's";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the gate-done flags and any other trigger state left by the previous case.
        game::triggerStatics() = game::TriggerStatics{};
        game::resetTrackTriggers();
        // Every case's event holds its single entry and the coin target 25; cases without a
        // dynamic code pass entry 0.
        event({c.entry}, 25);
        code(c.code);
        // One car in segment 5 at position 512 and lateral 0. Its speed and top speed are both set
        // to 100 km/h, the speed the boost, ramp and box cases measure against.
        cEntity* car = field({{1, kSegment, 512, 0}}, 0)[0];
        car->m_speed = car->m_maxSpeed = kmhToSpeed(100);
        c.setup(*car);
        game::processTrackTriggers(car);
        c.expect(*car);
    }
}

TEST_F(TrackTriggersTest, TheRoadEdgeHoldsTheCarAndMeetingItExactlyIsNoContact) {
    cEntity* car = field({{1, kSegment}}, 0)[0];
    // Side contact is set first. Meeting the limit exactly leaves m_contactEnd at 0, while going
    // one past it sets m_contactEnd to 1.
    car->m_sideContact = 1;
    // 1000 + 400 - 150 = 1250: the ring's half-width plus its margin, less 150.
    const std::int32_t limit = 1000 + 400 - 150;
    car->m_lateral = limit;
    game::processTrackTriggers(car);
    EXPECT_EQ(car->m_lateral, limit);
    EXPECT_EQ(car->m_contactEnd, 0);
    car->m_lateral = limit + 1;
    game::processTrackTriggers(car);
    EXPECT_EQ(car->m_lateral, limit);
    EXPECT_EQ(car->m_contactEnd, 1);
    // Seven units past the left limit is clamped to -1250, the same edge mirrored.
    car->m_lateral = -limit - 7;
    game::processTrackTriggers(car);
    EXPECT_EQ(car->m_lateral, -limit);
}

TEST_F(TrackTriggersTest, AStrikeEffectKnocksOutOnceAndSparesDriverKindFive) {
    game::resetTrackTriggers();
    auto cars = field({{1, kSegment, 600, 0}, {1, kSegment, 600, 0}}, 1);
    // One kind-1 effect is started in segment 5, where both cars stand.
    game::startRaceEffect(1, kSegment, 0, 500, 0);
    // Driver kind 5 is spared, so the effect is still there for the second car.
    cars[0]->m_driverKind = 5;
    game::processTrackTriggers(cars[0]);
    EXPECT_EQ(cars[0]->m_effect, game::CarEffect::None);
    EXPECT_EQ(game::trackEffectCount(), 1);
    game::processTrackTriggers(cars[1]);
    EXPECT_EQ(cars[1]->m_effect, game::CarEffect::KnockOut);
    EXPECT_EQ(game::trackEffectCount(), 0) << "no pool: the struck record goes without a follower";
}

// The 41st effect and every one after it, with all 40 players running, takes
// over slot 0's player, and the effect that player carried goes.
TEST_F(TrackTriggersTest, EffectsWithAPlayerNeverOutnumberThePoolAndGoWhenTheyEnd) {
    // The pool must be initialised for effects that need a player to get one.
    game::initZoomAnimPool();
    game::resetTrackTriggers();
    // Fifty effects of kinds 4 and 5 are started, each given its loop index as the fourth
    // argument.
    for (std::int32_t i = 0; i < 50; ++i)
        game::startRaceEffect(4 + i % 2, i % 12, 0, i, 0);
    EXPECT_EQ(game::trackEffectCount(), game::kZoomAnimPoolSize);
    std::vector<std::int32_t> positions;
    // Each record is four ints, and field 2 holds the fourth argument given to startRaceEffect.
    for (std::int32_t r = 0; r < game::trackEffectCount(); ++r)
        positions.push_back(rt::IntArray::get(game::zoomPoolStatics().s_poolRecordList, 4 * r + 2));
    // Effects 1 to 39 keep their players. Effect 0 was dropped when effect 40 took slot 0, and
    // each of 41 to 49 in turn dropped the one before it, leaving 49 last.
    std::vector<std::int32_t> expected;
    for (std::int32_t i = 1; i < game::kZoomAnimPoolSize; ++i)
        expected.push_back(i);
    expected.push_back(49);
    EXPECT_EQ(positions, expected);
    // Bits 16 to 23 of the last record's first field hold its slot, which is expected to be 0.
    EXPECT_EQ(rt::IntArray::get(game::zoomPoolStatics().s_poolRecordList, 4 * 39) >> 16 & 0xFF, 0)
        << "the newest effect plays on slot 0";
    // A kind-0 effect in segment 3 adds a record without taking a player, one past the pool size.
    game::startRaceEffect(0, 3, 0, 0, 0);
    EXPECT_EQ(game::trackEffectCount(), game::kZoomAnimPoolSize + 1) << "kind 0 needs no player";
    // Advancing 6000 and then 1 ends every effect that holds a player, leaving only the kind-0
    // record, whose first field reads 3.
    game::updateZoomAnimPool(6000);
    game::updateZoomAnimPool(1);
    EXPECT_EQ(game::trackEffectCount(), 1);
    EXPECT_EQ(rt::IntArray::get(game::zoomPoolStatics().s_poolRecordList, 0), 3);
}

// The first track's gate (kind 2): a computer car that runs into it is
// knocked out and shuts it, so the player's car runs through; once the
// player has driven the ring round and started its next lap the gate stands
// again and knocks it out. Another car's lap does not reopen it.
TEST_F(TrackTriggersTest, AGateACarShutStandsAgainOnceThePlayerStartsALap) {
    game::resetTrackTriggers();
    gateOf(0);
    // Track 0's gate is kind 2, the kind that stands again on the player's next lap.
    ASSERT_EQ(game::triggerStatics().s_gateKind, 2);
    // Segment 5's first slot now names box 6, the gate.
    code(datakit::boxTrigger(kGateNumber, false));
    const std::vector<cEntity*> cars =
        field({{1, kSegment, 512, kGateLateral}, {1, kSegment, 512, kGateLateral}}, 1);
    cEntity* computer = cars[0];
    cEntity* player = cars[1];
    // The computer car is knocked out and shuts the gate, so the player's car then passes through.
    game::processTrackTriggers(computer);
    ASSERT_EQ(computer->m_effect, game::CarEffect::KnockOut);
    game::processTrackTriggers(player);
    EXPECT_EQ(player->m_effect, game::CarEffect::None) << "shut by the computer car";

    // Each segment is 1024 units long, so the segment count times 1024 is one full ring: it brings
    // a car back to segment 5 on its next lap.
    const std::int32_t ring = game::trackStatics().s_segmentCount * 1024;
    (void)game::advanceOnTrack(computer, computer->m_segment, ring);
    ASSERT_EQ(computer->m_lap, 2);
    game::processTrackTriggers(player);
    EXPECT_EQ(player->m_effect, game::CarEffect::None) << "a computer car's lap leaves it shut";

    (void)game::advanceOnTrack(player, player->m_segment, ring);
    ASSERT_EQ(player->m_lap, 2);
    // Back in segment 5 on lap 2, the player meets the gate again.
    ASSERT_EQ(player->m_segment, kSegment);
    game::processTrackTriggers(player);
    EXPECT_EQ(player->m_effect, game::CarEffect::KnockOut) << "standing again on the player's new lap";
}

// Passing gate 3 restarts the five animations under the player's car,
// whatever the player's state, once they have played out; another car
// leaves them. (Only the track with gate 3 has them.)
TEST_F(TrackTriggersTest, PassingGateThreeRestartsTheAnimationsUnderThePlayersCar) {
    struct Case {
        const char* what;
        std::int32_t type;
        game::CarState state;
        std::int32_t gateKind;
        bool restarted;
    };
    // Only the car type decides the outcome: type 0 restarts the animations in either state, and
    // type 1 never does.
    const Case cases[] = {{"the player", 0, game::CarState::Normal, 3, true},
                          {"the player striking", 0, game::CarState::Strike, 3, true},
                          {"a computer car", 1, game::CarState::Normal, 3, false},
                          {"a computer car striking", 1, game::CarState::Strike, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::TriggerStatics& s = game::triggerStatics();
        // Fresh trigger statics, after which gateOf rebuilds the five under-car players for the
        // kind-3 track.
        s = game::TriggerStatics{};
        game::resetTrackTriggers();
        gateOf(kGateKindThreeTrack);
        ASSERT_EQ(s.s_gateKind, c.gateKind);
        ASSERT_NE(s.s_underCarPlayers, nullptr);
        ASSERT_EQ(s.s_underCarPlayers->length(), 5);
        // The race's frames play them out.
        game::advanceAnimPlayers(s.s_underCarPlayers, 1400);
        // The players were first advanced 1400 units, enough for them to stop, so a restart shows
        // as m_stopped going back to 0.
        code(datakit::boxTrigger(kGateNumber, false));
        cEntity* car = field({{1, kSegment, 512, 0}}, 0)[0];
        car->m_lateral = kGateLateral;
        car->m_type = c.type;
        car->m_state = c.state;
        game::processTrackTriggers(car);
        for (std::int32_t i = 0; i < 5; ++i) {
            const auto* player =
                static_cast<const game::ZoomedAnimPlayer*>(rt::ObjectArray::get(s.s_underCarPlayers, i));
            EXPECT_EQ(player->m_stopped, c.restarted ? 0 : 1) << i;
        }
    }
}

// In the guided race the item box of step 4 draws item 3 and brings the
// second car, still off the track, 5 segments ahead of the player; the
// two become racers 0 and 1.
TEST_F(TrackTriggersTest, TheGuidedRacesItemBoxBringsTheSecondCarAhead) {
    // Runs with the second car off the track and then already on it. Only the off-track car is
    // moved ahead and takes the first racer slot.
    for (const bool alreadyOnTrack : {false, true}) {
        SCOPED_TRACE(alreadyOnTrack ? "already on the track" : "off the track");
        // The guided race as the race menu sets it up: its triggers are its
        // own variant's.
        game::setupMode6Event();
        game::resetTrackTriggers();
        event({datakit::dynamicAction(DynamicAction::ItemBox, 1, false, 3, 5)}, 25);
        code(datakit::dynamicTrigger(0, kGuidedVariant));
        // The player stands in segment 5 and the second car in segment 2 at position 100.
        auto cars = field({{1, kSegment, 512, 0}, {1, 2, 100, 0}}, 0);
        guideAt(4);
        ASSERT_EQ(game::eventGoalStatics().s_guideStep, 4);
        cEntity* p = cars[0];
        cEntity* other = cars[1];
        other->m_active = alreadyOnTrack ? 1 : 0;
        game::processTrackTriggers(p);
        EXPECT_EQ(p->m_itemTimer, 8192);
        // The entry names item 5, yet at this step the item drawn is 3.
        EXPECT_EQ(p->m_nextItem, 3);
        // An off-track car is put at (5 + 5) wrapped by the segment count; a car already on the
        // track stays in segment 2.
        EXPECT_EQ(other->m_segment,
                  alreadyOnTrack ? 2 : (kSegment + 5) % game::trackStatics().s_segmentCount);
        EXPECT_EQ(other->m_active, 1);
        // The racer slots swap only when the car was brought in. A car already on the track leaves
        // the player first.
        EXPECT_EQ(rt::ObjectArray::get(game::raceStatics().s_racers, 0), alreadyOnTrack ? p : other);
        EXPECT_EQ(rt::ObjectArray::get(game::raceStatics().s_racers, 1), alreadyOnTrack ? other : p);
    }
}

// The guide's jumping step is done by a ten-coin caught in the air: its
// time starts to run. Before that step the ten-coin is not there at all.
TEST_F(TrackTriggersTest, TheGuidedRacesTenCoinInTheAirEndsTheJumpingStep) {
    // Step 7 comes before the jumping step and step 8 is that step: only at step 8 does the
    // ten-coin count and start the step's time.
    for (const std::int32_t step : {7, 8}) {
        SCOPED_TRACE(step);
        const game::EventGoalStatics& g = game::eventGoalStatics();
        game::setupMode6Event();
        game::resetTrackTriggers();
        event({datakit::dynamicAction(DynamicAction::TenCoins, 0, true, 3)}, 25);
        code(datakit::dynamicTrigger(0, kGuidedVariant));
        cEntity* p = field({{1, kSegment, 0, 0}}, 0)[0];
        guideAt(step);
        ASSERT_EQ(g.s_guideStep, step);
        // The guide timer is 0 before the strike, so any value after it comes from the ten-coin.
        ASSERT_EQ(g.s_guideTimer, 0);
        // kJumpTrigger puts the car in the air, which the ten-coin needs.
        p->m_jumpKind = game::kJumpTrigger;
        game::processTrackTriggers(p);
        EXPECT_EQ(p->m_collected, step == 8 ? 10 : 0);
        // The timer starts at the guide's step time, not at 0.
        EXPECT_EQ(g.s_guideTimer, step == 8 ? game::raceGuideStatics().s_guideStepTime : 0);
    }
}

} // namespace

// A car's state changes and item charges with their layers, the knock's
// recovery, the push of a contact, the trail ring, and the race's small
// operations: the frame column of a sprite set, the places ahead and behind,
// the distances along the race and round the ring, the heading clamps.

#include "game/race/sim/EntityEffects.h"
#include "game/framework/CarFrames.h"
#include "game/framework/States.h"
#include "game/race/data/RaceTables.h"
#include "game/race/sim/CarPhysics.h"
#include "game/race/sim/ComputerDriver.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RacePlacement.h"
#include "game/race/sim/RaceTouch.h"
#include "tests/game/race/OpponentsFixture.h"

#include <functional>
#include <vector>

namespace {

using race_testing::DrivingTest;

struct EntityEffectsTest : DrivingTest {};

TEST_F(EntityEffectsTest, SetStateRefusesSwapsOverStrongStatesAndRestoresTheGhostsSpeed) {
    struct Case {
        std::int32_t type;
        game::CarState from, to;
        std::int32_t kmh;
        game::CarState wantState;
        std::int32_t wantKmhAfter; // -1: the top speed
    };
    using enum game::CarState;
    const Case cases[] = {
        {0, Ghost, Swapped, 90, Ghost, 90},     {0, Strike, Hindered, 90, Strike, 90},
        {0, Shield, Swapped, 90, Shield, 90},   {0, NoContact, Swapped, 90, NoContact, 90},
        {0, Ghost, Nitro, 90, Nitro, -1},       {0, Normal, Swapped, 150, Swapped, 150},
        {1, Normal, Swapped, 150, Swapped, 37}, {1, Normal, Swapped, 100, Swapped, 100},
        {1, Normal, Swapped, 300, Swapped, 60},
    };
    for (const Case& c : cases) {
        game::cEntity* car = makeCar(c.type, {0, 120, 240}, 6144);
        car->m_state = c.from;
        car->m_speed = game::kmhToSpeed(c.kmh);
        game::setState(car, c.to, 999);
        SCOPED_TRACE(testing::Message() << c.type << ": " << static_cast<std::int32_t>(c.from) << " -> "
                                        << static_cast<std::int32_t>(c.to) << " at " << c.kmh);
        EXPECT_EQ(car->m_state, c.wantState);
        std::int32_t want = c.wantKmhAfter < 0 ? game::getTopSpeed(car) : game::kmhToSpeed(c.wantKmhAfter);
        if (c.wantKmhAfter == 37)
            want = game::kmhToSpeed(150) >> 2;
        EXPECT_EQ(car->m_speed, want);
    }
}

TEST_F(EntityEffectsTest, ItemChargesRunOutIntoNoItem) {
    game::cEntity* car = makeCar(0, {0, 120}, 6144);
    car->m_itemUses = 2;
    game::giveItem(car, 3);
    EXPECT_EQ(car->m_heldItem, 4);
    EXPECT_EQ(car->m_itemCharges, 2);
    EXPECT_EQ(car->m_itemUses, 0);
    game::useItemCharge(car, true);
    EXPECT_EQ(car->m_heldItem, 4);
    EXPECT_EQ(car->m_itemCooldown, 65536);
    game::useItemCharge(car, true);
    EXPECT_EQ(car->m_heldItem, -1);
    EXPECT_EQ(car->m_itemCooldown, 0);
    // With none left a charge still leaves the car without an item.
    car->m_heldItem = 5;
    game::useItemCharge(car, false);
    EXPECT_EQ(car->m_heldItem, -1);
    game::giveItem(car, 1);
    EXPECT_EQ(car->m_heldItem, -1);

    // The guided race keeps the collected objects on a drop.
    car->m_collected = 4;
    car->m_state = game::CarState::Nitro;
    game::setupMode6Event();
    ASSERT_TRUE(game::guidedMode());
    game::dropCollected(car);
    EXPECT_EQ(car->m_collected, 4);
    EXPECT_EQ(car->m_state, game::CarState::Normal);
}

// A spent charge with its effect shows the stars on the held item's layer,
// one without a charge left or without the effect does not; a drop of what
// was collected scatters it on the collect layer, unless nothing was
// collected, the layer is not shown (no car's layers are drawn while the
// race controls are off) or the guided race keeps it.
TEST_F(EntityEffectsTest, ASpentChargeAndADropPlayTheirLayers) {
    struct Case {
        const char* what;
        void (*act)(game::cEntity*);
        std::int32_t layer;
        bool plays;
    };
    const Case cases[] = {
        {"charge",
         [](game::cEntity* c) {
             c->m_itemCharges = 1;
             game::useItemCharge(c, true);
         },
         game::kHeldItemLayer, true},
        {"charge without effect",
         [](game::cEntity* c) {
             c->m_itemCharges = 1;
             game::useItemCharge(c, false);
         },
         game::kHeldItemLayer, false},
        {"no charge left", [](game::cEntity* c) { game::useItemCharge(c, true); }, game::kHeldItemLayer,
         false},
        {"drop",
         [](game::cEntity* c) {
             c->m_collected = 3;
             game::dropCollected(c);
         },
         game::kCollectLayer, true},
        {"nothing to drop", [](game::cEntity* c) { game::dropCollected(c); }, game::kCollectLayer, false},
        {"drop while the race controls are off",
         [](game::cEntity* c) {
             c->m_collected = 3;
             game::raceTouchStatics().s_raceControlsOff = 1;
             game::dropCollected(c);
             game::raceTouchStatics().s_raceControlsOff = 0;
             EXPECT_EQ(c->m_collected, 0);
         },
         game::kCollectLayer, false},
        {"guided drop",
         [](game::cEntity* c) {
             c->m_collected = 3;
             game::setupMode6Event();
             game::dropCollected(c);
         },
         game::kCollectLayer, false},
    };
    // The cases before the guided race's, which comes last, run in the lap
    // race a new run starts in.
    ASSERT_EQ(game::stateStatics().s_gameMode, game::GameMode::LapRace) << "a new run's";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::cEntity* car = makeCar(0, {0, 120}, 6144);
        game::makeEffectLayers(car);
        c.act(car);
        EXPECT_EQ(game::effectLayerRunning(car, c.layer), c.plays);
        if (c.plays) {
            EXPECT_TRUE(
                c.layer == game::kHeldItemLayer
                    ? game::effectLayerPlays(car, c.layer, game::kStarRingAnim, game::kChargeLayerMode)
                    : game::effectLayerPlays(car, c.layer, game::kCollectDropAnim, game::kDropLayerMode));
        }
    }
}

TEST_F(EntityEffectsTest, AKnockedPlayerSlowsAndRecoversAndAPushSettles) {
    game::cEntity* car = makeCar(0, {0, 120}, 6144);
    car->m_knocked = 1;
    car->m_effectTimer = 300;
    car->m_effect = game::CarEffect::FlaggedSpin;
    car->m_speed = 40000;
    car->m_heading = 100;
    game::updateEffects(car, 200);
    EXPECT_LT(car->m_speed, 40000);
    EXPECT_EQ(car->m_heading, 50);
    game::updateEffects(car, 200);
    EXPECT_EQ(car->m_knocked, 0);
    EXPECT_EQ(car->m_speed, 0);
    EXPECT_EQ(car->m_effect, game::CarEffect::None);

    car->m_pushTimer = -3;
    for (int i = 0; i < 5; ++i)
        game::updateEffects(car, 100);
    EXPECT_EQ(car->m_lateral, -15);
    EXPECT_EQ(car->m_pushTimer, 0);
}

TEST_F(EntityEffectsTest, TheTrailIsARingOfEight) {
    game::cEntity* car = makeCar(0, {0, 120}, 6144);
    const std::int32_t every = game::drivingStatics().s_trailInterval;
    for (int i = 0; i < 10; ++i) {
        car->m_segmentPos = i;
        game::emitTrail(car, every, true);
    }
    const game::DrivingStatics& d = game::drivingStatics();
    EXPECT_EQ(d.s_trailCount, 8);
    EXPECT_EQ(d.s_trailHead, 2);
    EXPECT_EQ(rt::IntArray::get(d.s_trail, 1), 8); // slot 0 laid again by the ninth
    game::emitTrail(car, every, false);
    EXPECT_EQ(d.s_trailCount, 7);
    game::emitTrail(car, every - 1, true); // not yet an interval
    EXPECT_EQ(d.s_trailCount, 7);
    game::clearTrail();
    EXPECT_EQ(d.s_trailCount, 0);
    EXPECT_EQ(rt::IntArray::get(d.s_trail, 1), 0);
}

TEST_F(EntityEffectsTest, CountingDownStopsAtZeroAndLeavesValuesBelowOne) {
    EXPECT_EQ(game::countDown(0, 50), 0);
    EXPECT_EQ(game::countDown(-5, 50), -5);
    EXPECT_EQ(game::countDown(30, 50), 0);
    EXPECT_EQ(game::countDown(80, 50), 30);
}

// The race's small operations, row by row as their rules give them, on
// the cars of a race on the grid (placed by the race's reset) and on four
// players' cars made from racer definitions of sprite sets 43, 47, 51, 44.
struct RaceSmallOperationsTest : race_testing::WholeRaceTest {};

TEST_F(RaceSmallOperationsTest, EachOperationGivesWhatItsRuleSays) {
    startRace(1, 215);
    // The player's car of racer id i, whose record names definition row
    // 3 - i: sprite sets 43, 47, 51 and 44; each car's frame 20 moved.
    std::vector<datakit::Bytes> definitions;
    for (const std::uint8_t set : {44, 51, 47, 43}) {
        datakit::RacerDefinition d = race_testing::racerDefinition();
        d.spriteSet = set;
        definitions.push_back(datakit::writeRacer(d));
    }
    putPacks({{"tables.pak", {race_testing::recordTables(4)}}, {"racers.pak", definitions}});
    game::loadTablesFromPack157();
    game::cEntity* racePlayer = game::playerCar();
    std::vector<std::int32_t> frame20;
    for (std::int32_t id = 0; id < 4; ++id) {
        game::racerStatics().s_playerRacerId = id;
        game::createPlayerCar();
        frame20.push_back(game::frameOffset(game::playerCar(), 20));
    }
    game::racerStatics().s_playerCar = racePlayer;
    const std::int32_t n = game::trackStatics().s_segmentCount;
    const std::int32_t cars = game::racerCount();
    ASSERT_EQ(cars, kRaceCars);
    game::cEntity* leader = game::racerAt(0);
    game::cEntity* last = game::racerAt(cars - 1);
    game::cEntity* middle = game::racerAt(2);
    game::cEntity* clamped = game::cEntity::cEntityWithType(1);
    const std::int32_t limit = game::drivingStatics().s_maxHeading;
    auto heading = [&](std::int32_t value) {
        const bool inside = game::clampHeading(clamped, value, limit);
        return clamped->m_heading * 2 + (inside ? 1 : 0);
    };
    auto smoothHeading = [&](std::int32_t value) {
        const bool inside = game::clampSmoothHeading(clamped, value, limit);
        return clamped->m_smoothHeading * 2 + (inside ? 1 : 0);
    };

    struct Row {
        const char* what;
        std::function<std::int32_t()> value;
        std::int32_t expected;
    };
    const Row rows[] = {
        // frame + 2 for sprite set 43, + 1 for 47, + 3 for 51, else frame
        {"frame of set 43", [&] { return frame20[0]; }, 22},
        {"frame of set 47", [&] { return frame20[1]; }, 21},
        {"frame of set 51", [&] { return frame20[2]; }, 23},
        {"frame of set 44", [&] { return frame20[3]; }, 20},
        // one place ahead, -1 for the leader; one behind, none behind the last
        {"ahead of the leader", [&] { return game::placeAhead(leader); }, -1},
        {"ahead of the third", [&] { return game::placeAhead(middle); }, 1},
        {"behind the leader", [&] { return game::placeBehind(leader); }, 1},
        {"behind the third", [&] { return game::placeBehind(middle); }, 3},
        {"behind the last", [&] { return game::placeBehind(last); }, -1},
        // ((lap a - lap b) x segment count - segment b + segment a) << 10,
        // minus position b, plus position a
        {"a lap and three segments on", [&] { return game::trackDistance(2, 3, 100, 1, 0, 900, n); },
         ((n + 3) << 10) - 800},
        {"across the line", [&] { return game::trackDistance(2, 1, 100, 1, n - 1, 900, n); },
         (2 << 10) - 800},
        {"back across the line", [&] { return game::trackDistance(1, n - 1, 900, 2, 1, 100, n); },
         -((2 << 10) - 800)},
        // the grid puts each car of a lap race one segment behind the one
        // before it
        {"the last car on the grid from the leader", [&] { return game::distanceBetween(last, leader); },
         -(cars - 1) * game::kSegmentLength},
        // the same without laps, the shorter way along the ring
        {"round the ring across the line", [&] { return game::ringDistance(1, 100, n - 1, 900, n); },
         (2 << 10) - 800},
        {"round the ring back across it", [&] { return game::ringDistance(n - 1, 900, 1, 100, n); },
         -((2 << 10) - 800)},
        {"half the ring ahead stays ahead", [&] { return game::ringDistance(n / 2, 0, 0, 0, n); },
         (n / 2) << 10},
        {"half the ring behind stays behind", [&] { return game::ringDistance(0, 0, n / 2, 0, n); },
         -((n / 2) << 10)},
        {"one past half the ring is the other way", [&] { return game::ringDistance(n / 2 + 1, 0, 0, 0, n); },
         (n / 2 + 1 - n) << 10},
        // stored clamped to plus or minus the limit (x 2), + 1 when inside
        {"heading inside", [&] { return heading(-100); }, -200 + 1},
        {"heading at the limit", [&] { return heading(limit); }, 2 * limit + 1},
        {"heading past the limit", [&] { return heading(limit + 1); }, 2 * limit},
        {"smoothed heading past the limit", [&] { return smoothHeading(-limit - 50); }, -2 * limit},
        {"smoothed heading inside", [&] { return smoothHeading(7); }, 14 + 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.value(), row.expected) << row.what;
}

} // namespace

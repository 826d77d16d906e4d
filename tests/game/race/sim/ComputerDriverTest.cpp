// The computer drivers: their racer's definition and the tuning row of
// their index, the lane marks, the
// lateral moves that divide by the top speed, the inside line against the
// road's edge, the finish, a fallen car on a ring of gaps and a fall in a
// race, the catch-up of a player far ahead and of a car half a lap behind,
// and the look at the car ahead.

#include "game/race/sim/ComputerDriver.h"
#include "game/data/EventSlots.h"
#include "game/framework/CarFrames.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/States.h"
#include "game/race/data/RaceTables.h"
#include "game/race/sim/CarPhysics.h"
#include "game/race/sim/EntityEffects.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/RaceGuide.h"
#include "game/race/sim/RacePhase.h"
#include "game/race/sim/TrackTriggers.h"
#include "tests/game/race/OpponentsFixture.h"

#include <algorithm>

namespace {

using game::cEntity;
using game::kmhToSpeed;
using race_testing::OpponentsTest;

struct ComputerDriverTest : OpponentsTest {
    ComputerDriverTest() {
        game::initDriverTables();
        datakit::TrackRing track;
        track.straight(10).left(60, 6).straight(24);
        loadRing(track);
        ring(40, 3);
        game::resetTrackTriggers();
    }
};

// A computer car is its racer's: the definition of the row that its racer
// id's record names, placed at the start, active, with the tuning row of
// its index mod 5. Racer 0 names row 1 (two speed steps up to 40 km/h),
// racer 1 row 0 (three up to 90 km/h).
TEST_F(ComputerDriverTest, ADriverTakesItsRacersDefinitionAndTheTuningRowOfItsIndex) {
    datakit::RacerDefinition slow = race_testing::racerDefinition();
    slow.speedSteps = {20, 40};
    slow.widthProfile[5] = 140;
    putPacks(
        {{"tables.pak", {race_testing::recordTables(2)}},
         {"racers.pak", {datakit::writeRacer(race_testing::racerDefinition()), datakit::writeRacer(slow)}}});
    game::loadTablesFromPack157();
    for (std::int32_t index = 0; index < 12; ++index) {
        SCOPED_TRACE(index);
        cEntity* car = cEntity::cEntityWithType(1);
        car->m_carType = index % 2;
        car->m_segment = 7;
        game::setupAiDriver(car, index);
        const bool fast = car->m_carType == 1;
        ASSERT_NE(car->m_stats, nullptr);
        EXPECT_EQ(car->m_stats->length(), fast ? 4 : 3);
        EXPECT_EQ(rt::IntArray::get(car->m_stats, car->m_stats->length() - 1), kmhToSpeed(fast ? 90 : 40));
        EXPECT_EQ(rt::IntArray::get(car->m_widthProfile, 5), fast ? 120 : 140);
        EXPECT_EQ(car->m_segment, 0);
        const std::int32_t row = index % 5;
        const rt::IntArray* t = game::driverStatics().s_aiTuningTable;
        const std::int32_t expected[6] = {1, 2, 3, 5, 6, 4};
        for (std::int32_t v = 0; v < 6; ++v)
            EXPECT_EQ(car->m_aiTuning[v], rt::IntArray::get(t, row * 7 + expected[v])) << v;
        EXPECT_EQ(car->m_active, 1);
        EXPECT_EQ(car->m_type, 1);
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(ComputerDriverTest, ALaneMarkIsTakenOnceAndAnEmptyOneGivesNoLane) {
    game::TriggerStatics& s = game::triggerStatics();
    s.s_laneTargetsOn = 1;
    rt::IntArray::set(s.s_laneTargets, 2, game::kLaneNone);
    rt::IntArray::set(s.s_laneTargets, 5, 1024);
    cEntity* a = makeCar(1, {0, 100}, 4096);
    cEntity* b = makeCar(1, {0, 100}, 4096);
    cEntity* c = makeCar(1, {0, 100}, 4096);
    game::pickLaneTarget(a);
    EXPECT_EQ(a->m_laneTarget, -1);
    EXPECT_EQ(rt::IntArray::get(s.s_laneTargets, 2), game::kLaneTaken);
    game::pickLaneTarget(b);
    EXPECT_EQ(b->m_laneTarget, 1024);
    game::pickLaneTarget(c);
    EXPECT_EQ(c->m_laneTarget, -1);
}

TEST_F(ComputerDriverTest, ACarWithoutATopSpeedKeepsItsLane) {
    auto cars = field({{1, 3, 512, 0}, {1, 2, 512, 0}}, 1);
    cEntity* car = cars[0];
    car->m_stats = ints({0, 0});
    car->m_speed = 4096;
    car->m_laneTarget = 600;
    game::updateAiCar(car, 409);
    EXPECT_EQ(car->m_lateral, 0);
}

TEST_F(ComputerDriverTest, TheInsideLineNeverTakesTheCarPastTheEdgeLessTwiceItsWidth) {
    auto cars = field({{1, 10, 100, 0}, {1, 2, 512, 0}}, 1);
    cEntity* car = cars[0];
    tune(cars);
    car->m_stats = ints({0, kmhToSpeed(100), kmhToSpeed(200)});
    car->m_speed = car->m_maxSpeed = kmhToSpeed(200);
    car->m_insideLine = 1;
    std::int32_t lowest = 0;
    for (std::int32_t step = 0; step < 60 && car->m_segment < 16; ++step) {
        car->m_insideLine = car->m_segment >= 10 ? 1 : 0;
        game::updateAiCar(car, 409);
        lowest = car->m_lateral < lowest ? car->m_lateral : lowest;
        ASSERT_GE(car->m_lateral - 2 * 150, game::getLeftLimit(car) - 2 * 25) << step;
    }
    EXPECT_LT(lowest, -200) << "the left bend's inside is the left edge";
}

TEST_F(ComputerDriverTest, AtTheFinishEveryComputerCarTakesThePlayersSpeed) {
    auto cars = field({{4, 3}, {4, 2}, {4, 1}}, 2);
    // The player past the last lap finishes the lap race.
    game::initEventSlots();
    game::setSlotEventType(0, game::EventType::Laps);
    ASSERT_TRUE(game::applyFinishRule(cars[2], 0, 0));
    ASSERT_TRUE(game::raceFinished());
    cars[2]->m_speed = kmhToSpeed(77);
    for (cEntity* car : {cars[0], cars[1]}) {
        car->m_speed = kmhToSpeed(190);
        game::updateAiCar(car, 1);
        EXPECT_EQ(car->m_maxSpeed, kmhToSpeed(77));
    }
}

TEST_F(ComputerDriverTest, AFallenCarComesBackPastTheGapOrStaysOnARingOfGaps) {
    datakit::TrackRing gaps;
    gaps.straight(3).surface(datakit::kSurfaceGap, 2).straight(5);
    loadRing(gaps);
    auto cars = field({{1, 2}, {1, 0}}, 1);
    cEntity* car = cars[0];
    car->m_fallen = 1;
    car->m_fallLateral = 700;
    for (std::int32_t i = 0; i < 20; ++i)
        game::updateAiCar(car, 409);
    EXPECT_EQ(car->m_segment, 5);
    EXPECT_EQ(car->m_fallen, 0);
    EXPECT_EQ(car->m_onPath, 1);
    EXPECT_EQ(car->m_aiMode, game::kAiModeRecovered);

    datakit::TrackRing allGaps;
    allGaps.surface(datakit::kSurfaceGap, 6);
    loadRing(allGaps);
    car->m_fallen = 1;
    car->m_fallStep = 0;
    car->m_segment = 2;
    for (std::int32_t i = 0; i < 20; ++i)
        game::updateAiCar(car, 409);
    EXPECT_EQ(car->m_fallen, 1);
    EXPECT_EQ(car->m_segment, 2);
    EXPECT_TRUE(log.contains("fallen computer car"));
}

TEST_F(ComputerDriverTest, APlayerFarAheadIsChasedAndACarHalfALapBehindIsPlacedUp) {
    // The player leads in the second third; the next car is 10 segments
    // behind: pushed, driven faster than the player.
    auto cars = field({{2, 30, 512, 0}, {2, 20, 512, 0}, {2, 5, 512, 0}}, 0);
    tune(cars);
    cEntity* p = cars[0];
    p->m_speed = kmhToSpeed(100);
    cEntity* car = cars[1];
    car->m_maxSpeed = kmhToSpeed(90);
    game::updateCatchUp(car, 409);
    EXPECT_EQ(car->m_aiMode, game::kAiModePushed);
    EXPECT_GT(car->m_maxSpeed, p->m_speed);
    EXPECT_EQ(car->m_segment, 26) << "the next car behind, past 6144 back, is placed 4 segments behind";

    // Half a lap (20 segments) and more behind: placed 4 segments behind.
    cEntity* far = cars[2];
    far->m_maxSpeed = kmhToSpeed(90);
    game::updateCatchUp(far, 409);
    EXPECT_EQ(far->m_segment, 26);
    EXPECT_EQ(far->m_lap, 2);
}

// A car ahead of a player placed near the front is held: towards the
// player's speed times its held share when the player drives faster than the
// car's own pace, but never below the same share of its own pace, so a
// player who crawls is not waited for.
TEST_F(ComputerDriverTest, AHeldCarWaitsForAPlayerWhoDrivesButNotForOneWhoCrawls) {
    for (const std::int32_t playerKmh : {30, 190, 260}) {
        SCOPED_TRACE(playerKmh);
        auto cars = field({{1, 20, 512, 0}, {1, 15, 512, 0}}, 1);
        tune(cars);
        cEntity* car = cars[0];
        cEntity* p = cars[1];
        p->m_stats = ints({0, kmhToSpeed(150), kmhToSpeed(300)});
        p->m_speed = kmhToSpeed(playerKmh);
        const std::int32_t own = kmhToSpeed(200);
        car->m_maxSpeed = own;
        game::updateCatchUp(car, 409);
        EXPECT_EQ(car->m_aiMode, game::kAiModeHeld);
        const std::int32_t held = car->m_aiTuning[3];
        const std::int32_t want = playerKmh < 200 ? own * held / 100 : std::min(p->m_speed * held / 100, own);
        EXPECT_EQ(car->m_maxSpeed, want);
    }
}

// The look at the car one place ahead: nothing to do unless the two touch
// side by side and the gap is inside 5 segments; then 2 close behind a
// slower computer car, else the side of the contact (1: the car ahead is to
// the right). A car with the player's car ahead holds its line only while
// they touch.
TEST_F(ComputerDriverTest, TheCarAheadCountsOnlyWhenTheTwoTouchSideBySide) {
    struct Case {
        const char* what;
        bool leader, playerAhead;
        std::int32_t aheadLateral, lateral, gap, kmh, aheadKmh;
        std::int32_t answer;
        bool holdsLine;
    };
    const Case cases[] = {
        {"the leader has no car ahead", true, false, 0, 0, 50, 150, 100, -1, false},
        {"a slower car in the other lane", false, false, -400, 400, 300, 150, 100, -1, false},
        {"a slower car touching", false, false, 100, 0, 50, 150, 100, 2, false},
        {"a faster car touching", false, false, 100, 0, 50, 100, 150, 1, false},
        {"a car as fast touching", false, false, 100, 0, 50, 100, 100, 1, false},
        {"the player touching", false, true, 100, 0, 50, 150, 100, 1, true},
        {"the player in the other lane", false, true, -400, 400, 300, 150, 100, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const race_testing::Place ahead{1, 5, 700, c.aheadLateral};
        const race_testing::Place behind{1, 5, 700 - c.gap, c.lateral};
        // The player's car, when it is not the car ahead, is last, far away.
        const race_testing::Place away{1, 30};
        auto cars = c.leader ? field({behind, away}, 1) : field({ahead, behind, away}, c.playerAhead ? 0 : 2);
        cEntity* car = c.leader ? cars[0] : cars[1];
        cars[0]->m_speed = kmhToSpeed(c.aheadKmh);
        car->m_speed = kmhToSpeed(c.kmh);
        EXPECT_EQ(game::probeCarAhead(car), c.answer);
        EXPECT_EQ(car->m_holdLine, c.holdsLine ? 1 : 0);
    }
}

// The route zone of a segment, from the first sets of the track's start
// ranges (A) and end ranges (B): -1 from A[2] to B[0], else 0 below A[3],
// else 1 up to B[1], else 0; 0 for every car without both.
TEST_F(ComputerDriverTest, TheRouteZoneIsReadFromTheTracksStartAndEndRanges) {
    game::TrackStatics& t = game::trackStatics();
    t.s_routeZonesA = ints({0, 3, 20, 10});
    t.s_routeZonesB = ints({30, 38, 0, 0});
    cEntity* car = cEntity::cEntityWithType(1);
    const std::pair<std::int32_t, std::int32_t> zones[] = {{5, 0},  {15, 1}, {20, -1}, {30, -1},
                                                           {35, 1}, {38, 1}, {39, 0}};
    for (const auto& [segment, zone] : zones) {
        car->m_segment = segment;
        EXPECT_EQ(game::getRouteZone(car), zone) << segment;
    }
    t.s_routeZonesB = nullptr;
    car->m_segment = 20;
    EXPECT_EQ(game::getRouteZone(car), 0);
    t.s_routeZonesA = nullptr;
}

// The guided race's second car is placed by the guide's step: ahead of
// the player until the player aims at it, then 3 segments behind as its
// target, and taken off the track once the guide has moved past aiming.
TEST_F(ComputerDriverTest, TheGuidedRacesCarIsPlacedByTheGuideStep) {
    struct Case {
        const char* what;
        std::int32_t step, playerSegment, playerPos;
        bool targeted;
        std::int32_t segment, position, lateral, lap;
        bool active, targetKept;
    };
    const Case cases[] = {
        {"before the guide aims: untouched", 3, 10, 300, false, 20, 100, 250, 1, true, false},
        {"ahead of the player at step 4", 4, 10, 300, false, 16, 300, -150, 1, true, false},
        {"ahead, wrapped over the ring", 5, 37, 300, false, 3, 300, -150, 1, true, false},
        {"behind the player as its target", 5, 10, 300, true, 7, 812, 0, 2, true, true},
        {"behind, carried into the next segment", 6, 10, 700, true, 8, 188, 0, 2, true, true},
        {"behind, wrapped: the lap stays", 6, 1, 300, true, 38, 812, 0, 1, true, true},
        {"past aiming: off the track", 7, 10, 300, true, 20, 100, 250, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto cars = field({{1, 20, 100, 250}, {2, c.playerSegment, c.playerPos, -150}}, 1);
        // The guided race as the race menu sets it up, its lessons done up
        // to the case's step.
        game::setupMode6Event();
        while (game::eventGoalStatics().s_guideStep < c.step) {
            game::completeGuideStep();
            (void)game::updateGuideSteps(4097);
        }
        cEntity* car = cars[0];
        cEntity* p = cars[1];
        p->m_speed = kmhToSpeed(120);
        p->m_hasTarget = c.targeted ? 1 : 0;
        p->m_targetRacer = c.targeted ? car->m_racerIndex : -1;
        EXPECT_EQ(game::placeGuidedCar(car), !c.active);
        EXPECT_EQ(car->m_segment, c.segment);
        EXPECT_EQ(car->m_segmentPos, c.position);
        EXPECT_EQ(car->m_lateral, c.lateral);
        EXPECT_EQ(car->m_lap, c.lap);
        EXPECT_EQ(car->m_active, c.active ? 1 : 0);
        EXPECT_EQ(p->m_hasTarget, c.targetKept ? 1 : 0);
        if (c.targetKept) {
            EXPECT_EQ(car->m_speed, p->m_speed);
        }
        EXPECT_EQ(p->m_targetTime, c.step > 6 && c.targeted ? 100 << 12 : 0);
    }
}

// A computer car that takes two coins and then drives into a gap, in a
// race of two cars run frame by frame: the fall drops the coins, and the
// drop's animation on the car's collect layer plays on through every step
// the car lies in the gap, until it is put back on the road past the gap at
// its twentieth step.
struct FallenComputerCarTest : race_testing::WholeRaceTest {
    // A race of two cars on a ring with a gap at segments 8 and 9 and coins
    // in lanes 3 and 4 on segment 3, on every lap; the countdown over.
    static std::vector<cEntity*> startOnGapTrack() {
        using datakit::DynamicAction;
        lib::java_util_Random::seedSharedRandom(1);
        game::resetRaceStatics();
        datakit::TrackRing track;
        track.straight(8).surface(datakit::kSurfaceGap, 2).straight(20);
        datakit::TrackEntry model = track.model();
        model.segments[3].triggers = {datakit::dynamicTrigger(0, 0), datakit::dynamicTrigger(1, 0)};
        datakit::Bytes entry = datakit::writeTrack(model);
        game::EntryReader reader(std::move(entry), "track pack");
        reader.skip(game::kWireModelBytes);
        EXPECT_TRUE(game::loadTrackEntry(reader, 1));
        game::initEventSlots();
        game::setSlotEventType(0, game::EventType::Laps);
        rt::IntArray* table = ints({datakit::dynamicAction(DynamicAction::Coin, 0, true, 3),
                                    datakit::dynamicAction(DynamicAction::Coin, 0, true, 4)});
        rt::ObjectArray* variants = rt::newObjectArray(1);
        rt::ObjectArray::set(variants, 0, table);
        game::eventStatics().s_dynamicTriggers = rt::newObjectArray(1);
        rt::ObjectArray::set(game::eventStatics().s_dynamicTriggers, 0, variants);
        game::requestState(game::State::Race);
        EXPECT_TRUE(game::applyStateChange());
        EXPECT_EQ(game::stateStatics().s_gameMode, game::GameMode::LapRace) << "a new run's";
        game::initZoomAnimPool();
        ring(game::trackStatics().s_segmentCount, 3);
        const std::vector<cEntity*> cars = fieldOf({200, 150});
        for (cEntity* car : cars)
            game::makeEffectLayers(car);
        fillObjectPool();
        game::resetRaceRun();
        countdown();
        return cars;
    }

    // One race frame of 100 ms.
    static void raceFrame() {
        race_testing::deviceClock().advance(100);
        game::loopStatics().s_frameMs = 100;
        game::updateRace();
    }
};

TEST_F(FallenComputerCarTest, ItsDropPlaysThroughTheFallAndItComesBackPastTheGap) {
    cEntity* car = startOnGapTrack()[0];

    const auto* drop =
        static_cast<const game::ZoomedAnimPlayer*>(car->m_layerPlayers[game::kCollectLayer - 1]);
    std::int32_t collected = 0, fallSteps = 0, lastTime = -1;
    for (std::int32_t frame = 0; frame < 200 && fallSteps <= game::kFallSteps; ++frame) {
        collected = car->m_collected > collected ? car->m_collected : collected;
        raceFrame();
        if (!car->m_fallen && fallSteps == 0)
            continue;
        if (car->m_fallen) {
            ++fallSteps;
            EXPECT_EQ(car->m_collected, 0);
            ASSERT_TRUE(game::effectLayerPlays(car, game::kCollectLayer, game::kCollectDropAnim,
                                               game::kDropLayerMode));
            EXPECT_GT(drop->m_time, lastTime) << "fall step " << fallSteps;
            lastTime = drop->m_time;
            continue;
        }
        // Back on the road.
        EXPECT_EQ(fallSteps, game::kFallSteps) << "the fall step and nineteen after it";
        EXPECT_EQ(car->m_segment, 10) << "the first segment past the gap";
        EXPECT_EQ(car->m_onPath, 1);
        break;
    }
    EXPECT_EQ(collected, 2);
    EXPECT_GT(fallSteps, 0) << "the car fell";
    EXPECT_GE(lastTime, 18 * 99) << "the drop played through the fall";
}

// A race restarted while a computer car lies in the gap, or while it is
// lifted back onto the road past it, puts that car on the grid to drive:
// neither fallen (it would only play out its drop) nor on its path (it would
// rise off the grid), and with no marker of a car back from a fall.
TEST_F(FallenComputerCarTest, ARestartPutsItOnTheGridToDrive) {
    for (bool lifted : {false, true}) {
        SCOPED_TRACE(lifted ? "lifted back" : "in the gap");
        cEntity* car = startOnGapTrack()[0];
        for (std::int32_t frame = 0; frame < 300 && !(lifted ? car->m_onPath : car->m_fallen); ++frame)
            raceFrame();
        ASSERT_TRUE(lifted ? car->m_onPath : car->m_fallen);

        game::resetRaceRun();
        countdown();
        EXPECT_EQ(car->m_fallen, 0);
        EXPECT_EQ(car->m_onPath, 0);
        EXPECT_EQ(car->m_fallStep, 0);
        EXPECT_EQ(car->m_fallLateral, 0);
        auto progress = [car] {
            return (car->m_lap * game::trackStatics().s_segmentCount + car->m_segment) * 1024 +
                   car->m_segmentPos;
        };
        const std::int32_t start = progress();
        for (std::int32_t frame = 0; frame < 10; ++frame)
            raceFrame();
        EXPECT_EQ(car->m_height, 0);
        EXPECT_GT(progress(), start + 512) << "driven off the grid";
    }
}

} // namespace

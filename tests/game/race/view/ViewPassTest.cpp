// The view pass: entities sorted into the road slices farthest first and
// placed where a double-precision pinhole model of the track puts them, the
// player's car at the camera's follow distance or on its slice by state and
// finish, the flash timer and road bend, and the moving road object's
// bounce and step.

#include "game/race/view/ViewPass.h"
#include "game/data/EventSlots.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/StartupLoad.h"
#include "game/framework/States.h"
#include "game/frontend/RaceLoader.h"
#include "game/race/data/EntryReader.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/data/TrackEntryLayout.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/TrackTriggers.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/CarViewPass.h"
#include "game/race/view/DynamicTriggerView.h"
#include "game/sprite/ZoomPlayers.h"
#include "tests/game/framework/FrameworkFixture.h"
#include "tests/game/frontend/ModeChoice.h"
#include "tests/support/CosTable.h"
#include "tools/datakit/TrackRing.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace view_pass_test {

namespace {

constexpr std::int32_t kHalfWidth = 300;
constexpr std::int32_t kLaneWidth = 150;

using game::cEntity;

struct ViewPass : framework_testing::FrameworkTest {
    ViewPass() {
        game::OrvelLibConfig::staticInit();
        testing_support::installCosTable();
        game::viewPassStaticInit();
        loadTrack(std::vector<std::int32_t>(40, 0));
    }

    static rt::IntArray* ints(const std::vector<std::int32_t>& values) {
        rt::IntArray* array = rt::newIntArray(static_cast<std::int32_t>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i)
            rt::IntArray::set(array, static_cast<std::int32_t>(i), values[i]);
        return array;
    }
    static void loadTrack(const std::vector<std::int32_t>& curve) {
        game::TrackStatics& t = game::trackStatics();
        const auto count = static_cast<std::int32_t>(curve.size());
        t.s_segmentCount = count;
        t.s_segmentCurve = ints(curve);
        t.s_segmentHeight = rt::newIntArray(count);
        t.s_roadHalfWidth = kHalfWidth;
        t.s_laneWidth = kLaneWidth;
        t.s_laneCount = 4;
    }
    // A car of `type` at (segment, position, lateral), made a racer.
    cEntity* car(std::int32_t segment, std::int32_t pos, std::int32_t lateral = 0, std::int32_t type = 1) {
        cEntity* e = cEntity::cEntityWithType(type);
        e->m_active = 1;
        e->m_segment = segment;
        e->m_segmentPos = pos;
        e->m_lateral = lateral;
        m_cars.push_back(e);
        game::RaceStatics& race = game::raceStatics();
        race.s_racers = rt::newObjectArray(static_cast<std::int32_t>(m_cars.size()));
        for (std::size_t i = 0; i < m_cars.size(); ++i)
            rt::ObjectArray::set(race.s_racers, static_cast<std::int32_t>(i), m_cars[i]);
        return e;
    }
    std::vector<cEntity*> bin(std::int32_t k) const {
        std::vector<cEntity*> out;
        for (std::int32_t n = 0; n < game::viewPassStatics().s_sliceEntityCount[k]; ++n)
            out.push_back(game::sliceEntity(k, n));
        return out;
    }

    std::vector<cEntity*> m_cars;
};

TEST_F(ViewPass, EntitiesAreSortedIntoTheirSlicesFarthestFirstAtMostTenASlice) {
    game::viewPassStatics().s_cameraSegmentPos = 10;
    cEntity* near = car(3, 100);
    cEntity* far = car(3, 900);
    cEntity* middle = car(3, 500);
    cEntity* level = car(3, 500);
    cEntity* parked = car(3, 700);
    parked->m_active = 0;
    cEntity* beyond = car(14, 10);
    cEntity* justShort = car(14, 9);
    std::vector<cEntity*> crowd;
    for (int i = 0; i < 11; ++i)
        crowd.push_back(car(5, 1000 - 10 * i));
    game::runViewPass(true);

    EXPECT_EQ(bin(3), (std::vector<cEntity*>{far, middle, level, near}));
    EXPECT_EQ(parked->m_roadSlice, -1);
    EXPECT_EQ(beyond->m_roadSlice, 14) << "in the farthest slice, yet not drawn";
    EXPECT_EQ(bin(14), std::vector<cEntity*>{justShort});
    EXPECT_EQ(bin(5), std::vector<cEntity*>(crowd.begin(), crowd.begin() + 10))
        << "the eleventh is not drawn";
    EXPECT_EQ(game::viewPassStatics().s_sliceEntityCount[16], 0) << "no second road";

    // A new frame empties the bins before it fills them.
    beyond->m_segment = 3;
    beyond->m_segmentPos = 950;
    game::runViewPass(true);
    EXPECT_EQ(bin(3), (std::vector<cEntity*>{beyond, far, middle, level, near}));
    EXPECT_TRUE(bin(14).size() == 1);
}

// On a flat straight a car at depth z and lateral x stands at screen x
// centre + focal x / z, its wheels at horizon + focal x eye / z, and is drawn
// at 450 / (z - 40) past the camera's distance.
TEST_F(ViewPass, ACarStandsWhereThePinholeModelPutsIt) {
    struct Case {
        std::int32_t segment, pos, lateral;
    };
    for (const Case c : {Case{1, 0, 0}, Case{2, 512, 200}, Case{6, 300, -280}, Case{12, 1000, 150}}) {
        m_cars.clear();
        cEntity* e = car(c.segment, c.pos, c.lateral);
        game::viewPassStatics().s_cameraSegmentPos = 100;
        game::runViewPass(true);
        const double z = c.segment * 1024.0 + c.pos - 100;
        EXPECT_EQ(e->m_roadSlice, c.segment);
        EXPECT_NEAR(e->m_screenX, 320 + 200 * c.lateral / z, 1.01) << c.segment;
        EXPECT_NEAR(e->m_screenGroundY, 240 + 200 * 329 / z, 1.01) << c.segment;
        EXPECT_EQ(e->m_screenY, e->m_screenGroundY);
        EXPECT_NEAR(e->m_screenScale, 450 * 4096 / (z - 40), 0.02 * 4096) << c.segment;
    }
}

TEST_F(ViewPass, ThePlayersCarIsChasedUnlessIntroFlyoverOrAFinishedLapRace) {
    struct Case {
        game::State topState;
        bool finished;
        game::EventType eventType;
        bool chased;
    };
    const Case cases[] = {
        {game::State::Race, false, game::EventType::Laps, true},
        {game::State::RacerIntro, false, game::EventType::Distance, false},
        {game::State::TrackFlyover, false, game::EventType::Distance, false},
        {game::State::Race, true, game::EventType::Laps, false},
        {game::State::Race, true, game::EventType::Collection, false},
        {game::State::Race, true, game::EventType::Distance, true},
    };
    game::initEventSlots();
    // The start-up load at the bottom of the stack, the race's state on top.
    game::initStateMachine();
    for (const Case& c : cases) {
        m_cars.clear();
        // Two segments ahead and a lane to the right: seen under the same
        // angle either way, but drawn at the follow distance when chased.
        cEntity* player = car(2, 0, 150, 0);
        game::racerStatics().s_playerCar = player;
        game::pushState(c.topState);
        game::setSlotEventType(0, c.eventType);
        // The unfinished cases come first: a race once finished stays so
        // until its next run. The event's own rule finishes it, past its
        // last lap.
        if (c.finished) {
            player->m_lap = game::raceStatics().s_laps + 1;
            game::applyFinishRule(player, 0, 0);
        }
        ASSERT_EQ(game::raceFinished(), c.finished) << c.topState;
        game::runViewPass(true);
        game::popState();
        const double z = c.chased ? 450 : 2048;
        EXPECT_NEAR(player->m_screenX, 320 + 200 * 150 / 2048.0, 1.01) << c.topState;
        EXPECT_NEAR(player->m_screenGroundY, 240 + 200 * 329 / z, 1.01) << c.topState;
        EXPECT_NEAR(player->m_screenScale, c.chased ? 4096 : 450 * 4096 / (z - 40), 2) << c.topState;
    }
}

// Nothing in the race starts the screen flash, so its timer stays at 0
// whatever the frame time (its run-down is kept as the race has it).
TEST_F(ViewPass, TheFlashStaysOffAndTheRoadBendFollowsTheRoad) {
    for (const std::int32_t frameTime : {0, 300, 4096}) {
        game::raceStatics().s_raceFrameTime = frameTime;
        game::runViewPass(true);
        EXPECT_EQ(game::viewPassStatics().s_flashTimer, 0) << frameTime;
    }
    EXPECT_EQ(game::viewPassStatics().s_roadBend, 0) << "a straight";
    std::vector<std::int32_t> bend(40, 0);
    bend[1] = bend[2] = bend[3] = 20;
    loadTrack(bend);
    game::runViewPass(true);
    const std::int32_t right = game::viewPassStatics().s_roadBend;
    bend[1] = bend[2] = bend[3] = -20;
    loadTrack(bend);
    game::runViewPass(true);
    EXPECT_NE(right, 0);
    EXPECT_EQ(game::viewPassStatics().s_roadBend, -right) << "a bend the other way mirrors it";
}

// The gate bounces off the outer lanes (half-width 300 less a lane of 150)
// and moves a step per painted race frame; each kind on its own. The race
// loader starts the two at the road's edges, so the first frame turns them
// back to the lanes they bounce off. The gate rule meets the gate where it
// is drawn, not at the edge where the loader put it.
TEST_F(ViewPass, TheMovingGateBouncesStepsOnlyInTheRaceItselfAndStopsCarsWhereItIsDrawn) {
    // A straight ring of the fixture's road, loaded by the track loader with
    // the gate's two codes in the segments' trigger slots (two a segment).
    datakit::TrackRing ring;
    ring.straight(40);
    datakit::TrackEntry track = ring.model(kHalfWidth, 400, 2 * kHalfWidth / kLaneWidth);
    track.segments[2].triggers[0] = 0x1006;
    track.segments[4].triggers[1] = 0x1806;
    game::startupStatics().s_objectFlags = rt::newObjectArray(92);
    game::EntryReader reader(datakit::writeTrack(track), "track pack");
    reader.skip(game::kWireModelBytes);
    ASSERT_TRUE(game::loadTrackEntry(reader, 1));
    ASSERT_EQ(game::trackStatics().s_triggersPerSegment, 2);
    game::resetTrackTriggers();
    game::setupTrackObjects(0);
    const game::ViewPassStatics& v = game::viewPassStatics();
    const game::TriggerStatics& gate = game::triggerStatics();
    ASSERT_EQ(gate.s_movingObjectId, 6);

    struct Step {
        bool inRace;
        std::int32_t drawn0, next0, drawn1, next1;
    };
    const Step steps[] = {
        {true, 150, 130, -150, -130}, // both bounce: -L and L by the new step's sign
        {true, 130, 110, -130, -110},
        {false, 110, 110, -110, -110},
    };
    for (const Step& s : steps) {
        game::runViewPass(s.inRace);
        EXPECT_EQ(v.s_movingObjectShown[0], 1);
        EXPECT_EQ(v.s_movingObjectDrawX[0], s.drawn0);
        EXPECT_EQ(gate.s_movingObjectX, s.next0);
        EXPECT_EQ(v.s_movingObjectDrawX[1], s.drawn1);
        EXPECT_EQ(gate.s_movingObjectX2, s.next1);
    }
    // A car at the edge where the loader put the gate passes; one that
    // runs into the gate where it is drawn marks it done.
    game::processTrackTriggers(car(2, 0, -300));
    ASSERT_EQ(rt::ByteArray::get(gate.s_gateDone, 2), 0);
    game::processTrackTriggers(car(2, 0, v.s_movingObjectDrawX[0]));
    ASSERT_EQ(rt::ByteArray::get(gate.s_gateDone, 2), 1);
    game::runViewPass(true);
    EXPECT_EQ(v.s_movingObjectShown[0], 0) << "hidden where the gate is done";
    EXPECT_EQ(gate.s_movingObjectX, 110);
    // A challenge chosen on the race menu, over the game's statics.
    mode_choice::makeGameStatics();
    mode_choice::chooseGameMode(game::GameMode::Score);
    game::runViewPass(true);
    EXPECT_EQ(v.s_movingObjectShown[1], 0) << "only in game mode 0";
}

// The race state that changes as cars are shown changes in the view pass,
// for exactly the entities the scene paints this frame: a computer car in
// its ghost animation counts a frame before the painter, and a marker
// rises in the closing step after it. A car sorted into slice 13 (beyond
// the painted slices) or into a slice turned away is left alone.
TEST_F(ViewPass, TheCarsPaintedThisFrameChangeInTheViewPassAndNoOthers) {
    cEntity* painted = car(3, 500);
    cEntity* beyond = car(13, 10);
    for (cEntity* e : {painted, beyond}) {
        e->m_state = game::CarState::Ghost;
        e->m_animFrameCount = 100;
        e->m_fallLateral = 200;
    }
    game::viewPassStatics().s_cameraSegmentPos = 0;
    game::runViewPass(true);
    EXPECT_EQ(painted->m_animCounter, 1);
    EXPECT_EQ(painted->m_fallLateral, 200) << "the marker rises after the painter";
    game::finishViewPass();
    EXPECT_EQ(painted->m_fallLateral, 200 - game::kMarkerRise);
    EXPECT_EQ(beyond->m_roadSlice, 13);
    EXPECT_EQ(beyond->m_animCounter, 0);
    EXPECT_EQ(beyond->m_fallLateral, 200);

    game::viewPassStatics().s_sliceAngleLimit = 0; // every slice turned away
    game::runViewPass(true);
    game::finishViewPass();
    EXPECT_EQ(painted->m_animCounter, 1);
    EXPECT_EQ(painted->m_fallLateral, 200 - game::kMarkerRise);
}

// An item box of the current event (entry value 1 on lane 5, every lap) in
// segment 3: seen in a painted slice while it stands, it marks its lane at
// (5 - 3) x 512 and turns the lane-target switch on; a mark a computer car
// took stays taken. A taken box, the guided race outside step 4, a box in
// slice 13 or no item-box player mark nothing, and the switch goes off.
TEST_F(ViewPass, AnItemBoxInViewMarksItsLane) {
    game::TrackStatics& t = game::trackStatics();
    t.s_triggersPerSegment = 1;
    t.s_triggerCodes = rt::newShortArray(t.s_segmentCount);
    game::EventSlotStatics& slots = game::eventSlotStatics();
    slots.s_eventTrack = rt::newByteArray(1);
    slots.s_eventVariant = rt::newByteArray(1);
    rt::IntArray* entries = ints({0, static_cast<std::int32_t>(0xFF058001u)});
    rt::ObjectArray* variants = rt::newObjectArray(1);
    rt::ObjectArray::set(variants, 0, entries);
    game::eventStatics().s_dynamicTriggers = rt::newObjectArray(1);
    rt::ObjectArray::set(game::eventStatics().s_dynamicTriggers, 0, variants);
    game::TriggerStatics& s = game::triggerStatics();
    t.s_segmentFlagsA = rt::newByteArray(t.s_segmentCount);
    s.s_laneTargets = rt::newIntArray(game::kLanes);
    game::createAnimPlayers();
    game::ZoomedAnimPlayer* boxPlayer = game::itemBoxPlayer();
    ASSERT_NE(boxPlayer, nullptr);

    struct Case {
        const char* name;
        std::int32_t segment, takenBits, targetBefore;
        game::GameMode gameMode;
        std::int32_t guideStep;
        bool player;
        std::int32_t targetAfter;
        std::int8_t on;
    };
    const Case cases[] = {
        {"standing", 3, 0, game::kLaneNone, game::GameMode::LapRace, 0, true, 1024, 1},
        {"mark taken", 3, 0, game::kLaneTaken, game::GameMode::LapRace, 0, true, game::kLaneTaken, 1},
        {"box taken", 3, 1 << 5, game::kLaneNone, game::GameMode::LapRace, 0, true, game::kLaneNone, 0},
        {"other lane taken", 3, 1 << 4, game::kLaneNone, game::GameMode::LapRace, 0, true, 1024, 1},
        {"guided step 4", 3, 0, game::kLaneNone, game::GameMode::Guided, 4, true, 1024, 1},
        {"guided step 3", 3, 0, game::kLaneNone, game::GameMode::Guided, 3, true, game::kLaneNone, 0},
        {"slice 13", 13, 0, game::kLaneNone, game::GameMode::LapRace, 0, true, game::kLaneNone, 0},
        {"no player", 3, 0, game::kLaneNone, game::GameMode::LapRace, 0, false, game::kLaneNone, 0},
    };
    for (const Case& c : cases) {
        std::ranges::fill(rt::ShortArray::span(t.s_triggerCodes), std::int16_t{0});
        rt::ShortArray::set(t.s_triggerCodes, c.segment, 0x2001);
        rt::ByteArray::set(t.s_segmentFlagsA, c.segment, static_cast<std::int8_t>(c.takenBits));
        rt::IntArray::set(s.s_laneTargets, 5, c.targetBefore);
        game::stateStatics().s_gameMode = c.gameMode;
        game::eventGoalStatics().s_guideStep = c.guideStep;
        game::zoomPoolStatics().s_fxPlayerA = c.player ? boxPlayer : nullptr;
        game::runViewPass(true);
        EXPECT_EQ(rt::IntArray::get(s.s_laneTargets, 5), c.targetAfter) << c.name;
        EXPECT_EQ(s.s_laneTargetsOn, c.on) << c.name;
        rt::ByteArray::set(t.s_segmentFlagsA, c.segment, 0);
    }
}

} // namespace

} // namespace view_pass_test

// The cars on the screen, read from the drawing log: the computer car's
// view in bends, its lights and place marker, the player's car plain or
// zoomed with its shadow, lights and steering frames, the effect layers,
// the held items, the flash, the wheel layers and the race objects.

#include "game/racepaint/CarPainting.h"

#include "game/data/EventSlots.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/StartupLoad.h"
#include "game/framework/States.h"
#include "game/frontend/RaceLoader.h"
#include "game/race/data/EntryReader.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RacePlacement.h"
#include "game/race/sim/RaceTouch.h"
#include "game/race/state/DrivingTuning.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/CarViewPass.h"
#include "game/racepaint/CarEffectLayers.h"
#include "game/racepaint/RoadsideView.h"
#include "game/sprite/ZoomCache.h"
#include "game/sprite/ZoomPlayers.h"
#include "tests/game/data/PackFolder.h"
#include "tests/game/race/RaceDataFixture.h"
#include "tests/game/racepaint/RacePaintFixture.h"
#include "tests/game/racepaint/RoadsideFixture.h"
#include "tests/game/sprite/ZoomFixture.h"
#include "tests/support/ConstantStrings.h"
#include "tests/support/DrawingLog.h"
#include "tools/datakit/GameTablesWriter.h"
#include "tools/datakit/RacerWriter.h"
#include "tools/datakit/TrackRing.h"
#include "tools/datakit/TrackWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using game::DrawCall;
using testing_support::DrawingLog;

constexpr std::int32_t kCarSet = game::kCarSprite2;
constexpr std::int32_t kFrames = 50;
// The race load's step that prepares the player's car.
constexpr std::int32_t kPlayerCarStep = 30;

// A sprite of 50 frames, frame k a 10 x (4 + k % 8) block standing on its
// origin, with eight one-pixel frame-modules at (m - 4, -m) for the wheel
// and exhaust points; animations 3 and 4 are the ghost animation.
game::ASprite* carSprite() {
    datakit::SpriteModel model =
        sprite_testing::paletteModel({sprite_testing::kKey, 0xFFFF0000u, 0xFF0000FFu});
    model.pixels->palettes.push_back({sprite_testing::kKey, 0xFF00FF00u, 0xFFFFFF00u});
    for (std::uint16_t h = 4; h < 12; ++h)
        sprite_testing::addFlatModule(model, 10, h, 1);
    sprite_testing::addFlatModule(model, 1, 1, 2);
    for (std::int32_t k = 0; k < kFrames; ++k) {
        std::vector<datakit::SpriteFModule> fmodules;
        for (std::int16_t m = 0; m < 8; ++m)
            fmodules.push_back({.module = 8,
                                .x = static_cast<std::int16_t>(m - 4),
                                .y = static_cast<std::int16_t>(-m),
                                .flags = 0});
        fmodules.push_back({.module = static_cast<std::uint8_t>(k % 8),
                            .x = -5,
                            .y = static_cast<std::int16_t>(-(4 + k % 8)),
                            .flags = 0});
        sprite_testing::addFrame(model, fmodules);
    }
    for (int a = 0; a < 5; ++a)
        sprite_testing::addAnim(model, {{.frame = static_cast<std::uint8_t>(30 + a), .time = 1},
                                        {.frame = static_cast<std::uint8_t>(35 + a), .time = 1},
                                        {.frame = static_cast<std::uint8_t>(40 + a), .time = 1},
                                        {.frame = static_cast<std::uint8_t>(45 + a), .time = 1}});
    return sprite_testing::loadSprite(datakit::writeSprite(model));
}

// A program folder whose archive holds the game tables and the racer pack:
// racer 0, the player's in a new run, drives definition row 0, whose sprite
// set is `set`; one race row.
struct RacerDataFolder : data_testing::PackFolder {
    explicit RacerDataFolder(std::int32_t set) {
        datakit::RacerDefinition definition = race_testing::racerDefinition();
        definition.spriteSet = static_cast<std::uint8_t>(set);
        datakit::GameTables tables;
        tables.chunks.push_back({});
        tables.chunks[0].records.emplace_back();
        tables.races = {{{0, -1, 0, 0, 0, 0, 0, 0}}};
        putPacks({{"tables.pak", {datakit::writeGameTables(tables)}},
                  {"racers.pak", {datakit::writeRacer(definition)}}});
        namespace c = rt::constants;
        testing_support::installConstantStrings({{c::kDefaultMessage, ""},
                                                 {c::kPackPartSeparator, "."},
                                                 {c::kRacerPack, "/racers.pak"},
                                                 {c::kGameTablesPack, "/tables.pak"}});
    }
};

struct CarPaintingTest : roadside_testing::RoadsideTest {
    DrawingLog drawn;
    game::cEntity* player = nullptr;
    game::ASprite* sprite = nullptr;
    RacerDataFolder racerData{kCarSet};

    CarPaintingTest() {
        game::startupStatics().s_objectFlags = rt::newObjectArray(92);
        game::startupStatics().s_sprites = rt::newObjectArray(64);
        game::initZoomCaches();
        game::initDrivingTables();
        datakit::TrackRing ring;
        ring.straight(4).left(90, 4).straight(4).right(90, 4).straight(4);
        game::EntryReader reader(datakit::writeTrack(ring.model()), "track pack");
        reader.skip(game::kWireModelBytes);
        EXPECT_TRUE(game::loadTrackEntry(reader, 1));
        game::raceStatics().s_racers = rt::newObjectArray(0);
        sprite = carSprite();
        for (std::int32_t n :
             {kCarSet, std::int32_t{game::kCarShadowSprite}, std::int32_t{game::kWheelParticleSprite},
              std::int32_t{game::kPositionMarkerSprite}})
            sprite_testing::inTable(n, sprite);
        // The player's car made from its racer's definition, as the race
        // load's racers step makes it.
        EXPECT_EQ(game::loadTablesFromPack157(), "");
        game::loadRacerDefinitions();
        game::createPlayerCar();
        player = game::racerStatics().s_playerCar;
        EXPECT_EQ(player->m_spriteSet, kCarSet);
        placeOnScreen(player);
        // The race load's step for the player's car takes the car's sprite
        // and the place numbers from the table.
        game::loadStep(kPlayerCarStep, 0);
        racepaint_testing::enterState(game::State::Race);
    }
    ~CarPaintingTest() override { game::racerStatics().s_playerCar = nullptr; }

    static game::cEntity* car(std::int32_t type) {
        game::cEntity* e = game::cEntity::cEntityWithType(type);
        e->m_spriteSet = kCarSet;
        e->m_heldItem = -1;
        placeOnScreen(e);
        return e;
    }
    // Where the view pass would put the car: at (300, 200), at full scale.
    static void placeOnScreen(game::cEntity* e) {
        e->m_screenX = 300;
        e->m_screenY = 200;
        e->m_screenGroundY = 200;
        e->m_screenScale = 4096;
    }

    // The lap race of one lap with four cars and the player on its grid,
    // the player passing the car ahead of it: fourth.
    void startLapRaceAsFourth() {
        game::initEventSlots();
        game::setSlotEventType(0, game::EventType::Laps);
        game::raceStatics().s_laps = 1;
        rt::ObjectArray* racers = rt::newObjectArray(5);
        for (std::int32_t i = 0; i < 4; ++i)
            rt::Array::setRef(racers, i, car(1));
        rt::Array::setRef(racers, 4, player);
        game::raceStatics().s_racers = racers;
        game::placeRacersOnGrid();
        racepaint_testing::drive(player, 1);
        game::moveOnTrack(player, game::kSegmentLength / 2);
        game::rankRacers();
    }
    // The marker's paint over the car in `place`, painted at (300, 200).
    std::vector<std::string> markers(std::int32_t place) {
        drawn.clear();
        game::paintCar(game::racerAt(place), 300, 200, 4096);
        return calls(DrawCall::PaintFrame);
    }

    // The painter's own calls of one kind, as text.
    std::vector<std::string> calls(DrawCall kind) const {
        std::vector<std::string> out;
        for (const game::DrawRecord& r : drawn.outer(kind))
            out.push_back(DrawingLog::call(r));
        return out;
    }
    // The first argument of each of the painter's calls of one kind.
    std::vector<std::int32_t> firsts(DrawCall kind, std::int32_t arg = 0) const {
        std::vector<std::int32_t> out;
        for (const game::DrawRecord& r : drawn.outer(kind))
            out.push_back(r.args[static_cast<std::size_t>(arg)]);
        return out;
    }
};

// The rule's limits, on a slice angle, a camera yaw and a road slice set
// here: the view pass that gives them in a race, and the turned cars it
// leads to, are seen in ComputerCarsAsSeen.ACarInASharpBendIsDrawnTurnedIntoIt.
TEST_F(CarPaintingTest, AComputerCarTurnsIntoASharpBendUnlessItsSliceFacesTheCameraNearThePlayer) {
    game::cEntity* c = car(1);
    game::roadsideView().s_sliceAngle[2] = 40;
    game::carPaintStatics().s_cameraYaw = 10;
    player->m_lateral = 100;
    struct Case {
        std::int32_t segment, slice, lateral, angle;
        std::int8_t airborne;
        bool shown;
        std::int32_t frame;
        bool mirrored;
    };
    // Segments 5 and 13 lie in the left and the right bend (frame 2 shows a
    // car turned left, mirrored it turns right); the gap limit at slice 2
    // is 70.
    const Case cases[] = {
        {0, -1, 900, 40, 0, true, 5, false},     {5, -1, 100, 40, 0, false, 5, false},
        {5, 2, 169, 40, 0, true, 5, false},      {5, 2, 170, 40, 0, true, 2, false},
        {5, 2, 80, 40, 0, true, 5, false},       {5, 2, 80, 40 + 57, 0, true, 2, false},
        {13, 2, 170, 40, 0, true, 2, true},      {13, 2, 80, 10 - 57, 0, true, 2, true},
        {13, 2, 80, 10 - 56, 0, true, 5, false}, {5, 2, 900, 40, 1, true, 5, false},
    };
    for (const Case& k : cases) {
        c->m_segment = k.segment;
        c->m_roadSlice = k.slice;
        c->m_lateral = k.lateral;
        c->m_airborne = k.airborne;
        game::roadsideView().s_sliceAngle[2] = k.angle;
        const game::CarBodyView view = game::computerCarView(c);
        EXPECT_EQ(view.shown, k.shown) << k.segment << " " << k.lateral << " " << k.angle;
        if (!k.shown) {
            // Not drawn at all, not even its effects.
            drawn.clear();
            c->m_state = game::CarState::Strike;
            game::paintEntity(c);
            EXPECT_TRUE(drawn.records().empty());
            c->m_state = game::CarState::Normal;
            continue;
        }
        EXPECT_EQ(view.frame, k.frame) << k.segment << " " << k.lateral << " " << k.angle;
        EXPECT_EQ(view.mirrored, k.mirrored) << k.segment << " " << k.lateral << " " << k.angle;
    }
}

TEST_F(CarPaintingTest, AComputerCarsBodyLightsAndPlaceMarker) {
    game::cEntity* c = car(1);
    c->m_bodyPalette = 1;
    // Straight on: body 5, lights 16 on every other frame of the race only.
    struct Case {
        game::State state;
        std::int32_t messages, segment;
        std::vector<std::string> zoomed;
    };
    c->m_roadSlice = 2;
    c->m_lateral = 900;
    const Case cases[] = {
        {game::State::Race,
         0,
         0,
         {"paintZoomed 45 5 4096 300 200 0 1 0", "paintZoomed 45 16 4096 300 200 0 1 0"}},
        {game::State::Race, 2, 0, {"paintZoomed 45 5 4096 300 200 0 1 0"}},
        {game::State::Race,
         4,
         13,
         {"paintZoomed 45 2 4096 300 200 1 1 0", "paintZoomed 45 13 4096 300 200 1 1 0"}},
        {game::State::PauseMenu, 0, 0, {"paintZoomed 45 5 4096 300 200 0 1 0"}},
    };
    for (const Case& k : cases) {
        racepaint_testing::enterState(k.state);
        game::stateStatics().s_stateMessageCount = k.messages;
        c->m_segment = k.segment;
        drawn.clear();
        game::paintEntity(c);
        EXPECT_EQ(calls(DrawCall::PaintZoomed), k.zoomed) << k.state << " " << k.messages;
        EXPECT_EQ(game::zoomStatics().s_zoomPalette, 0);
        EXPECT_EQ(game::zoomStatics().s_zoomAlpha, -1);
    }
    // The marker: over the cars ahead of the player, not over those behind
    // it nor after the finish; frame = the place, centred on the car, its
    // height above the car. The lap race of one lap puts four cars and the
    // player on its grid, and the player passes the car ahead of it: fourth.
    startLapRaceAsFourth();
    ASSERT_EQ(player->m_racePosition, 3);
    // The body's frame 5, as the load cached it, is 10 rows high at this
    // scale and the marker's frame 0 is 8: the marker stands 18 rows above
    // the car's ground point, clear of the body.
    for (std::int32_t place : {0, 2})
        EXPECT_EQ(markers(place),
                  std::vector<std::string>{"paintFrame " + std::to_string(place) + " 295 182 0 0 0"})
            << place;
    EXPECT_TRUE(markers(4).empty()) << "the car the player passed";
    // Past the last lap the lap race's own rule finishes the race.
    racepaint_testing::drive(player, 40);
    ASSERT_TRUE(game::applyFinishRule(player, 0, 0));
    EXPECT_TRUE(markers(0).empty()) << "the leader after the finish";
}

// The marker's measures are kept for the sprite the race load took: a
// load that takes another sprite places the markers by that one's frames.
TEST_F(CarPaintingTest, PlaceMarkersAreMeasuredOnTheSpriteTheRaceLoadTook) {
    startLapRaceAsFourth();
    ASSERT_EQ(player->m_racePosition, 3);
    EXPECT_EQ(markers(2), std::vector<std::string>{"paintFrame 2 295 182 0 0 0"});
    // Frames 24 px wide, frame 0 6 rows high and the others 12.
    datakit::SpriteModel model = sprite_testing::paletteModel({sprite_testing::kKey, 0xFFFFFFFFu});
    sprite_testing::addFlatModule(model, 24, 6, 1);
    sprite_testing::addFlatModule(model, 24, 12, 1);
    for (std::uint8_t k = 0; k < 4; ++k)
        sprite_testing::addFrame(model, {{.module = static_cast<std::uint8_t>(k == 0 ? 0 : 1), .flags = 0}});
    sprite_testing::inTable(game::kPositionMarkerSprite,
                            sprite_testing::loadSprite(datakit::writeSprite(model)));
    game::loadStep(kPlayerCarStep, 0);
    for (std::int32_t place : {0, 2})
        EXPECT_EQ(markers(place),
                  std::vector<std::string>{"paintFrame " + std::to_string(place) + " 288 184 0 0 0"})
            << place;
}

TEST_F(CarPaintingTest, APlayersCarIsZoomedOutsideOnePlusOrMinusAThirtySecond) {
    struct Case {
        std::int32_t scale;
        bool zoomed;
    };
    for (const Case& k : {Case{4096, false}, Case{4096 + 128, false}, Case{4096 - 128, false},
                          Case{4096 + 129, true}, Case{4096 - 129, true}, Case{2048, true}}) {
        player->m_screenScale = k.scale;
        EXPECT_EQ(game::needsZoom(player), k.zoomed) << k.scale;
        drawn.clear();
        game::paintEntity(player);
        EXPECT_EQ(firsts(DrawCall::PaintZoomed).size(), k.zoomed ? 1u : 0u) << k.scale;
        // The plain body is frame 5 of the car sprite; the shadow frame 20
        // of sprite 55 is the other plain frame.
        const std::vector<std::int32_t> plain = {20, 5};
        EXPECT_EQ(firsts(DrawCall::PaintFrame), k.zoomed ? std::vector<std::int32_t>{20} : plain) << k.scale;
        // Shadow and body stand 4 px below the car's ground row.
        for (std::int32_t y : firsts(DrawCall::PaintFrame, 2))
            EXPECT_EQ(y, 204);
    }
}

TEST_F(CarPaintingTest, ShadowFramesBySpriteSetStateAndRise) {
    struct Case {
        std::int32_t set, steer;
        game::CarState state;
        std::int32_t vSpeed, shadow;
    };
    using enum game::CarState;
    const Case cases[] = {
        {45, 0, Normal, 0, 20}, {43, 0, Normal, 0, 22},  {47, 0, Normal, 0, 21},  {51, 0, Normal, 0, 23},
        {45, 2, Normal, 0, 28}, {43, -3, Normal, 0, 10}, {45, 0, Ghost, 0, 44},   {51, 1, Ghost, 0, 44},
        {45, 0, Normal, 5, 20}, {43, 2, Ghost, 5, 22},   {47, -2, Normal, 5, 21}, {51, 3, Normal, 5, 35},
    };
    for (const Case& k : cases) {
        player->m_spriteSet = k.set;
        player->m_state = k.state;
        player->m_vSpeed = k.vSpeed;
        game::drivingStatics().s_steerInput = k.steer;
        drawn.clear();
        game::paintCarBody(player, 300, 204, k.steer + 5);
        const auto frames = firsts(DrawCall::PaintFrame);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames[0], k.shadow)
            << k.set << " " << k.steer << " " << static_cast<std::int32_t>(k.state) << " " << k.vSpeed;
    }
    // No shadow while the car falls, without contacts or shaking, in the
    // racer introduction, after the finish, or while it has a target.
    player->m_spriteSet = kCarSet;
    player->m_state = game::CarState::Normal;
    player->m_vSpeed = 0;
    player->m_hasTarget = 1;
    drawn.clear();
    game::paintCarBody(player, 300, 204, 5);
    EXPECT_EQ(firsts(DrawCall::PaintFrame), std::vector<std::int32_t>{5});
}

TEST_F(CarPaintingTest, TheSteeringOverlayFrames) {
    struct Case {
        std::int32_t steer, steerDir, driveMode;
        game::CarEffect effect;
        game::CarState state;
        std::int32_t frame;
    };
    constexpr game::CarEffect none = game::CarEffect::None;
    constexpr game::CarState normal = game::CarState::Normal;
    constexpr game::CarState ghost = game::CarState::Ghost;
    const Case cases[] = {
        {-4, -1, 2, none, normal, 48}, {-4, 1, 2, none, normal, 46},
        {-4, 0, 2, none, normal, 47},  {4, -1, 2, none, normal, 43},
        {4, 1, 2, none, normal, 45},   {4, 0, 2, none, normal, 44},
        {3, 1, 2, none, normal, -1},   {0, 0, 2, none, normal, -1},
        {0, 0, 1, none, normal, 23},   {0, 0, 1, game::CarEffect::KnockOut, normal, -1},
        {4, 0, 2, none, ghost, -1},    {0, 0, 1, none, ghost, -1},
    };
    for (const Case& k : cases) {
        game::drivingStatics().s_steerInput = k.steer;
        player->m_steerDir = k.steerDir;
        player->m_driveMode = k.driveMode;
        player->m_effect = k.effect;
        player->m_state = k.state;
        EXPECT_EQ(game::getSteerFrame(player), k.frame) << k.steer << " " << k.steerDir << " " << k.driveMode;
    }
}

TEST_F(CarPaintingTest, AJumpFromOneSideToTheOtherPaintsOneStraightFrame) {
    game::DrivingStatics& d = game::drivingStatics();
    player->m_speed = 100;
    // In the air: no wheel particles.
    player->m_height = 1;
    game::stateStatics().s_stateMessageCount = 0;
    struct Case {
        std::int32_t prev, now, body;
    };
    for (const Case& k : {Case{-1, 1, 5}, Case{1, -1, 5}, Case{0, 1, 6}, Case{2, 3, 8}}) {
        d.s_prevSteerInput = k.prev;
        d.s_steerInput = k.now;
        drawn.clear();
        game::prepareEntityPaint(player, 320);
        game::paintEntity(player);
        // Shadow, body, lights.
        EXPECT_EQ(firsts(DrawCall::PaintFrame), (std::vector<std::int32_t>{k.body * 4, k.body, k.body + 11}))
            << k.prev << " " << k.now;
    }
}

TEST_F(CarPaintingTest, ThreeChargesOfItemFourAreThreePicturesEightScaledUnitsApart) {
    // The race's load makes the fixed players; the sixth spins the item.
    game::createAnimPlayers();
    player->m_screenScale = 8192;
    player->m_heldItem = 4;
    struct Case {
        std::int32_t charges, steer;
        std::vector<std::int32_t> ys;
        std::int32_t x;
    };
    for (const Case& k : {Case{3, 0, {266, 282, 298}, 300}, Case{1, 2, {266}, 268}, Case{0, 0, {}, 0}}) {
        player->m_itemCharges = k.charges;
        game::drivingStatics().s_steerInput = k.steer;
        drawn.clear();
        game::paintHeldItem(player);
        EXPECT_EQ(firsts(DrawCall::PaintZoomedAnim, 4), k.ys) << k.charges;
        for (std::int32_t x : firsts(DrawCall::PaintZoomedAnim, 3))
            EXPECT_EQ(x, k.x);
    }
    // Other items are pre-zoomed frames: 21 of sprite 26 for items 2 and 5,
    // else 9 of sprite 31; a computer car shows one, shifted in bends.
    player->m_heldItem = 2;
    player->m_itemCharges = 2;
    drawn.clear();
    game::paintHeldItem(player);
    EXPECT_EQ(calls(DrawCall::PaintPreZoomed),
              (std::vector<std::string>{"paintPreZoomed 26 21 8192 300 266 0",
                                        "paintPreZoomed 26 21 8192 300 282 0"}));
    game::cEntity* c = car(1);
    c->m_heldItem = 1;
    struct Ai {
        std::int32_t segment, x;
    };
    for (const Ai& a : {Ai{0, 290}, Ai{5, 282}, Ai{13, 298}}) {
        c->m_segment = a.segment;
        drawn.clear();
        game::paintAiHeldItem(c);
        EXPECT_EQ(calls(DrawCall::PaintPreZoomed),
                  (std::vector<std::string>{"paintPreZoomed 31 9 4096 " + std::to_string(a.x) + " 223 0"}))
            << a.segment;
    }
}

TEST_F(CarPaintingTest, TheFlashBlinksInPhasesAndStaysOnForItsLastSteadyTime) {
    game::CarPaintStatics& c = game::carPaintStatics();
    EXPECT_EQ(c.s_flashSteady, 2048);
    game::setupCarPainting();
    EXPECT_EQ(c.s_flashBlink, 1024);
    struct Case {
        std::int32_t timer, blink;
        bool shown;
    };
    const Case cases[] = {{0, 1024, false},    {-5, 1024, false},   {1, 1024, true},    {2047, 1024, true},
                          {2048, 1024, false}, {3071, 1024, false}, {3072, 1024, true}, {4096, 1024, false},
                          {5000, 0, true},     {5000, -3, true}};
    for (const Case& k : cases) {
        c.s_flashTimer = k.timer;
        c.s_flashBlink = k.blink;
        EXPECT_EQ(game::isFlashShown(), k.shown) << k.timer << " " << k.blink;
        drawn.clear();
        game::paintPlayerCar(player, 300, 200);
        EXPECT_EQ(drawn.outer(DrawCall::FillRectAlpha).size(), k.shown ? 1u : 0u) << k.timer;
    }
}

TEST_F(CarPaintingTest, EffectLayersAreLeftOutWhileTheRaceControlsAreOffButBodiesStay) {
    game::cEntity* c = car(1);
    c->m_state = game::CarState::Strike;
    c->m_animCounter = 2;
    for (std::int8_t off : {0, 1}) {
        game::raceTouchStatics().s_raceControlsOff = off;
        drawn.clear();
        game::paintEntity(c);
        const auto frames = firsts(DrawCall::PaintZoomed, 0);
        EXPECT_EQ(std::count(frames.begin(), frames.end(), kCarSet), 2) << int{off};
        EXPECT_EQ(std::count(frames.begin(), frames.end(), game::kStrikeSprite), off ? 0 : 1);
    }
}

TEST_F(CarPaintingTest, WheelLayersFollowTheSurfaceAndTheSkidLinesAreDrawnInTheirColour) {
    player->m_speed = 40000;
    // Rear wheels: modules 2 and 3 of frame 5 at (-2, -2) and (-1, -3).
    drawn.clear();
    game::paintCarOverlays(player, 2, 0);
    EXPECT_EQ(drawn.lines(),
              (std::vector<std::string>{"drawLine 298 198 298 203 clip 0 0 640 480 colour 303030",
                                        "drawLine 299 197 299 202 clip 0 0 640 480 colour 303030"}));
    drawn.clear();
    game::paintCarOverlays(player, 1, 4);
    // The particles come from the zoom cache: a race frees their sprite.
    EXPECT_EQ(firsts(DrawCall::PaintZoomed), std::vector<std::int32_t>(2, game::kWheelParticleSprite));
    const auto surface = firsts(DrawCall::PaintZoomed, 1);
    ASSERT_EQ(surface.size(), 2u);
    EXPECT_LT(surface[0], 2 * game::kSurfaceCount);
    drawn.clear();
    game::paintCarOverlays(player, 0, 4);
    EXPECT_TRUE(drawn.records().empty());
    // The lag car hides its surface particles while its lag is above 15;
    // its skid lines stay.
    player->m_spriteSet = game::kLagSpriteSet;
    for (const std::int32_t lag : {15, 16}) {
        game::raceEntityStatics().s_topSpeedLag = lag;
        drawn.clear();
        game::paintCarOverlays(player, 1, 4);
        EXPECT_EQ(firsts(DrawCall::PaintZoomed).size(), lag > 15 ? 0u : 2u) << lag;
        drawn.clear();
        game::paintCarOverlays(player, 2, 4);
        EXPECT_EQ(drawn.lines().size(), 2u) << lag;
    }
}

TEST_F(CarPaintingTest, ARaceObjectIsItsKindsFrameZoomed) {
    game::cEntity* object = car(2);
    object->m_spriteSet = 40;
    object->m_screenScale = 3000;
    for (std::int32_t slot : {0, 6, -1}) {
        object->m_itemSlot = slot;
        drawn.clear();
        game::paintEntity(object);
        EXPECT_EQ(calls(DrawCall::PaintZoomed),
                  slot < 0 ? std::vector<std::string>{}
                           : std::vector<std::string>{"paintZoomed 40 " + std::to_string(slot) +
                                                      " 3000 300 200 0 0 0"});
    }
}

} // namespace

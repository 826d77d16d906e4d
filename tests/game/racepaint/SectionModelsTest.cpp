#include "game/racepaint/SectionModels.h"
#include "game/racepaint/RoadsideView.h"

#include "game/data/EventSlots.h"
#include "game/framework/States.h"
#include "game/frontend/Loading.h"
#include "game/frontend/RaceLoader.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TriggerCodeLayout.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/RaceGuide.h"
#include "game/race/sim/TrackTriggers.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/RoadProjection.h"
#include "game/racepaint/RoadImages.h"
#include "game/sprite/ZoomCache.h"
#include "game/sprite/ZoomPlayers.h"
#include "tests/game/data/PackFolder.h"
#include "tests/game/racepaint/RoadsideTrackFixture.h"
#include "tests/support/ConstantStrings.h"
#include "tests/support/DrawingLog.h"
#include "tools/datakit/SpriteWriter.h"
#include "tools/mkdata/DemoSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace section_models_test {

namespace {

using datakit::colourPrimitive;
using datakit::rectanglePrimitive;
using roadside_testing::kHalfWidth;
using roadside_testing::RoadsideTrackTest;
using sprite_testing::on565;

// A white board 200 wide and 200 high standing on the road centre at the
// slice's near edge, of detail class `detail`.
std::vector<datakit::SectionPrimitive> board(std::int16_t detail) {
    return {colourPrimitive(255, 255, 255), rectanglePrimitive(-100, 0, 0, 100, 0, 200, detail)};
}

struct SectionModelTest : RoadsideTrackTest {
    void loadModels(std::vector<std::vector<datakit::SectionPrimitive>> models) {
        datakit::TrackRoadside roadside;
        roadside.sectionModels = std::move(models);
        load(plainRing(20), roadside);
        straightView();
    }
    bool drawsAnything() const { return screen.bounds() != std::vector<std::int32_t>{0, 0, 0, 0}; }
};

TEST_F(SectionModelTest, DetailClassesShowBySlice) {
    loadModels({board(0), board(2), board(3), board(4)});
    struct Case {
        std::int32_t detail;
        std::vector<std::int32_t> shownAt;
    };
    const Case cases[] = {{0, {0, 6, 7, 10, 11, 14}}, {2, {0, 6, 7, 10}}, {3, {0, 6}}, {4, {11, 14}}};
    for (const Case& c : cases) {
        for (std::int32_t k : {0, 6, 7, 10, 11, 14}) {
            clearScreen();
            // A non-zero offset anchors at offset + half width: the centre.
            game::drawTrackSection(c.detail == 0 ? 0 : c.detail - 1, k, -kHalfWidth, 0);
            EXPECT_EQ(drawsAnything(), std::ranges::count(c.shownAt, k) == 1)
                << "class " << c.detail << " k " << k;
        }
    }
}

// A flat board from the near edge to the far edge of slice 2 at road level:
// code bits 0x300 drop it by 3/4 of the half width at the near edge and 5/4
// at the far edge.
TEST_F(SectionModelTest, LoweredModelsSinkUnderTheRoad) {
    loadModels({{colourPrimitive(255, 255, 255), rectanglePrimitive(-100, 0, 0, 100, 1024, 0)}});
    for (std::int32_t code : {0, 0x100, 0x200, 0x300}) {
        clearScreen();
        game::drawTrackSection(code, 2, -kHalfWidth, 0);
        const double nearDrop = code != 0 ? kHalfWidth * 0.75 : 0;
        const double farDrop = code != 0 ? kHalfWidth * 1.25 : 0;
        const double zNear = depthOf(2), zFar = depthOf(3);
        const double top = screenY(-roadside_testing::kEyeHeight - farDrop, zFar);
        const double bottom = screenY(-roadside_testing::kEyeHeight - nearDrop, zNear);
        const std::vector<std::int32_t> box = screen.bounds();
        EXPECT_NEAR(box[0], screenX(-100, zNear), 1) << code;
        EXPECT_NEAR(box[1], top, 1) << code;
        EXPECT_NEAR(box[2], screenX(100, zFar), 1) << code;
        EXPECT_NEAR(box[3], bottom, 1) << code;
    }
}

TEST_F(SectionModelTest, AFoggedRectangleLeavesItsFadedColourCurrent) {
    loadModels({{colourPrimitive(255, 0, 0), rectanglePrimitive(-300, 0, 0, -200, 0, 100),
                 rectanglePrimitive(200, 0, 0, 300, 0, 100)}});
    game::roadsideView().s_fogStart = 4096;
    game::roadsideView().s_wallFogColour = 0x0000FF;
    const std::int32_t k = 9;
    game::drawTrackSection(0, k, -kHalfWidth, 0);
    const std::int32_t weight = (static_cast<std::int32_t>(depthOf(k)) - 4096) * 256 / (15360 - 4096);
    const std::int32_t first = game::blendColor(0x0000FF, 0xFF0000, weight);
    const std::int32_t second = game::blendColor(0x0000FF, first, weight);
    const double z = depthOf(k);
    const auto y = static_cast<std::int32_t>(screenY(-roadside_testing::kEyeHeight + 50, z));
    EXPECT_EQ(screen.at(static_cast<std::int32_t>(screenX(-250, z)), y),
              on565(static_cast<std::uint32_t>(first)));
    EXPECT_EQ(screen.at(static_cast<std::int32_t>(screenX(250, z)), y),
              on565(static_cast<std::uint32_t>(second)));
}

// A line is cut at the clip's left and right edges before it is drawn: each
// end beyond them slides along the line onto the edge (the right one onto
// its last column), dividing toward zero.
TEST_F(SectionModelTest, ALineSlidesItsEndsOntoTheClipsSides) {
    loadModels({{colourPrimitive(255, 255, 255), datakit::linePrimitive(-300, 0, 0, 300, 0, 300)}});
    auto drawnLine = [] {
        testing_support::DrawingLog drawn;
        game::drawTrackSection(0, 2, -kHalfWidth, 0);
        const std::vector<game::DrawRecord> lines = drawn.outer(game::DrawCall::DrawLine);
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? std::vector<std::int32_t>{}
                             : std::vector<std::int32_t>(lines[0].args.begin(), lines[0].args.begin() + 4);
    };
    const std::vector<std::int32_t> whole = drawnLine();
    ASSERT_EQ(whole.size(), 4u);
    const std::int32_t x1 = whole[0], y1 = whole[1], x2 = whole[2], y2 = whole[3];
    ASSERT_LT(x1 + 10, x2 - 10) << "a line across the clip, drawn whole on the open screen";

    const std::int32_t left = x1 + 10, right = x2 - 10; // the clip's columns left .. right - 1
    screen.graphics->setClip(left, 0, right - left, 480);
    const std::int32_t y1Cut = y1 + (left - x1) * (y2 - y1) / (x2 - x1);
    const std::int32_t y2Cut = y2 - (x2 - (right - 1)) * (y2 - y1Cut) / (x2 - left);
    EXPECT_EQ(drawnLine(), (std::vector<std::int32_t>{left, y1Cut, right - 1, y2Cut}));
    screen.graphics->setClip(0, 0, 640, 480);
}

// The board writes a time as the results do, hundredths and a 0.
TEST(SectionModelDigits, ATimingBoardShowsMinutesSecondsAndHundredths) {
    struct Case {
        std::int32_t time;
        std::int32_t digits[7];
    };
    const Case cases[] = {
        {342016, {0, 1, 2, 3, 5, 0, 0}},            // 83.5 s: 1:23.500
        {-342016, {0, 1, 2, 3, 5, 0, 0}},           // the sign is dropped
        {600 * 4096 + 4095, {1, 0, 0, 0, 9, 9, 0}}, // 10:00.990
        {296 * 4096 + 737, {0, 4, 5, 6, 1, 7, 0}},  // 4:56.179 reads 4:56.170, as the results give it
        {0, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        for (std::int32_t d = 0; d < 7; ++d)
            EXPECT_EQ(game::timeDigit(c.time, d), c.digits[d]) << c.time << " digit " << d;
}

TEST_F(SectionModelTest, ModelsThatCannotBeDrawnAreSkippedQuietly) {
    // Digits of the racer in place 3 of one, and of the racer in place 0,
    // whose time slot lies past the times.
    datakit::SpritePrimitive pastTheRacers{
        .xA = -100, .xB = 100, .sprite = 3, .mode = datakit::timeDigitMode(3, 0)};
    datakit::SpritePrimitive pastTheTimes = pastTheRacers;
    pastTheTimes.mode = datakit::timeDigitMode(0, 6);
    loadModels(
        {board(0), {datakit::spritePrimitive(pastTheRacers)}, {datakit::spritePrimitive(pastTheTimes)}});
    game::cEntity* racer = game::cEntity::cEntityWithType(1);
    racer->m_racerIndex = 5;
    game::raceStatics().s_racers = rt::newObjectArray(1);
    rt::ObjectArray::set(game::raceStatics().s_racers, 0, racer);
    game::raceFrameStatics().s_racerTimes = rt::newIntArray(2);
    game::drawTrackSection(1, 2, -kHalfWidth, 0);
    game::drawTrackSection(2, 2, -kHalfWidth, 0);
    // A missing primitive.
    rt::ObjectArray::set(game::sectionModel(1), 0, nullptr);
    game::drawTrackSection(1, 2, -kHalfWidth, 0);
    // A model past the models, slices without a far edge.
    game::drawTrackSection(7, 2, -kHalfWidth, 0);
    game::drawTrackSection(0, 15, -kHalfWidth, 0);
    game::drawTrackSection(0, -1, -kHalfWidth, 0);
    // A rectangle cut short.
    auto* shortBoard = rt::newShortArray(8);
    rt::ShortArray::set(shortBoard, 0, 1);
    rt::ObjectArray::set(game::sectionModel(0), 1, shortBoard);
    game::drawTrackSection(0, 2, -kHalfWidth, 0);
    EXPECT_FALSE(drawsAnything());
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// A track object's sprite in slot `kSlot` of the object sprites' pack: a
// 20 x 30 block standing on its origin, with a one-frame animation.
struct ObjectSpriteTest : SectionModelTest {
    static constexpr std::int32_t kSlot = 5;
    data_testing::PackFolder folder;

    ObjectSpriteTest() {
        datakit::SpriteModel model = sprite_testing::paletteModel({0x00000000, 0xFFE03020});
        sprite_testing::addFlatModule(model, 20, 30, 1);
        sprite_testing::addFrame(model, {{.module = 0, .x = -10, .y = -30}});
        sprite_testing::addAnim(model, {{.frame = 0, .time = 1}});
        std::vector<datakit::Bytes> objectSprites(kSlot + 1);
        objectSprites[kSlot] = datakit::writeSprite(model);
        folder.putPacks({{"objects.pak", objectSprites}});
        testing_support::installConstantStrings({{rt::constants::kDefaultMessage, ""},
                                                 {rt::constants::kPackPartSeparator, "."},
                                                 {rt::constants::kObjectSpritePack, "/objects.pak"}});
        game::initZoomCaches();
    }

    // Section model 0 made of `sprite` alone, its sprite loaded and cached by
    // the race load's object sprite steps: the pack opened, a marked slot
    // loaded a step until the walk has passed every slot, then the caches.
    void loadSpriteModel(datakit::SpritePrimitive sprite) {
        sprite.sprite = kSlot;
        loadModels({{datakit::spritePrimitive(sprite)}});
        game::loadStep(game::kObjectSpriteStep - 1, 0);
        for (std::int32_t i = 0; i <= game::kObjectSpriteSlots; ++i) {
            game::loadStep(game::kObjectSpriteStep, 0);
            if (game::loadingStatics().s_loadSubIndex == 0)
                break;
        }
        game::loadStep(game::kObjectSpriteStep + 1, 0);
        screen.graphics->setColor(0);
        screen.graphics->fillRect(0, 0, 640, 480);
    }
};

// A track object's sprite is a slot of the second sprite table, loaded and
// cached there by the race load's object sprite steps for the slot the
// section model's sprite marks (animated or not): a still frame and an
// animation both find their entries and draw.
TEST_F(ObjectSpriteTest, ATrackObjectsSpriteIsDrawnFromTheSecondTable) {
    for (const std::int16_t length : {0, 1000}) {
        SCOPED_TRACE(length);
        loadSpriteModel({.xA = -100, .xB = 100, .animationLength = length});
        ASSERT_EQ(rt::ByteArray::get(static_cast<rt::ByteArray*>(
                                         rt::ObjectArray::get(game::startupStatics().s_objectFlags, kSlot)),
                                     1),
                  length > 0 ? 1 : 0)
            << "marked animated";
        ASSERT_NE(rt::ObjectArray::get(game::zoomStatics().s_altSprites, kSlot), nullptr);
        game::drawTrackSection(0, 2, -kHalfWidth, 0);
        EXPECT_TRUE(drawsAnything());
    }
}

// A sprite at the near plane has a scale of 64 (2^18 in fixed point) with a
// focal length of 640: its lift of 16384 raises it by 2^20 pixels, out of
// sight, where a 32-bit product (2^32) would have wrapped to no lift at all
// and drawn it over the road.
TEST_F(ObjectSpriteTest, ALiftAtTheNearPlaneIsScaledWhole) {
    struct Row {
        std::int16_t lift;
        bool drawn;
    };
    for (Row row : {Row{0, true}, Row{16384, false}, Row{-16384, false}}) {
        SCOPED_TRACE(row.lift);
        loadSpriteModel({.xA = -10, .lift = row.lift, .xB = 10});
        game::RoadsideViewStatics& v = game::roadsideView();
        v.s_cameraFocal = 640;
        v.s_sliceDepth[2] = 10;
        v.s_sliceHeight[2] = v.s_sliceHeight[3] = 0;
        game::drawTrackSection(0, 2, -kHalfWidth, 0);
        EXPECT_EQ(drawsAnything(), row.drawn);
    }
}

TEST_F(SectionModelTest, SegmentModelsSkipSegmentsWithoutScenery) {
    loadModels({board(0)});
    // Segment 2's surface attribute is 6.
    rt::ByteArray::set(game::trackStatics().s_segmentAttributes, 5, 6);
    game::drawSegmentSection(0, 2, -kHalfWidth);
    EXPECT_FALSE(drawsAnything());
    game::drawSegmentSection(0, 3, -kHalfWidth);
    EXPECT_TRUE(drawsAnything());
}

TEST_F(SectionModelTest, TheStartLineIsABandWithAHalfLaneChequerAndNeverLoopsOnANarrowLane) {
    loadModels({});
    game::TrackStatics& t = game::trackStatics();
    t.s_laneCount = 4;
    game::roadSliceStatics().s_sliceStepDepth[2] = 4096;
    // Slice 2's segment is 2; its near depth 2560 + 128 per part.
    auto xAt = [](std::int32_t part, std::int32_t lateral) {
        return 320 + static_cast<std::int32_t>(std::lround(200.0 * lateral / (2560 + 128 * part)));
    };
    struct Case {
        std::int32_t part, halfWidth, edges;
        std::size_t squares;
        std::int32_t left;
    };
    // Lanes of 200: squares at -400, -200 and 0 on even parts, -300 and -100
    // on odd ones, each mirrored; a lane taken by the left edge flag moves
    // the band's edge in by a lane. Lanes of 1 unit give the band only.
    const Case cases[] = {{0, 400, 0, 6, -400},
                          {1, 400, 0, 4, -400},
                          {4, 400, 1, 4, -200},
                          {3, 400, 2, 4, -400},
                          {0, 3, 0, 0, -2}};
    for (const Case& c : cases) {
        t.s_roadHalfWidth = c.halfWidth;
        rt::ByteArray::set(t.s_segmentEdgeFlags, 2, static_cast<std::int8_t>(c.edges));
        testing_support::DrawingLog drawn;
        game::paintStartLine(c.part, 2, 0xFFFFFF);
        const auto triangles = drawn.outer(game::DrawCall::FillTriangle);
        ASSERT_EQ(triangles.size(), 2 + 2 * c.squares) << c.part << " " << c.halfWidth;
        EXPECT_EQ(triangles[0].colour & 0xFFFFFF, 0xFFFFFF);
        EXPECT_NEAR(triangles[0].args[0], xAt(c.part, c.left), 1) << c.part;
        for (std::size_t i = 2; i < triangles.size(); ++i)
            EXPECT_EQ(triangles[i].colour & 0xFFFFFF, 0xFF0000);
    }
}

TEST_F(SectionModelTest, DynamicTriggersShowCoinsAndLaneObjectsOnTheirLanes) {
    loadModels({});
    game::TrackStatics& t = game::trackStatics();
    game::createAnimPlayers();
    game::RoadImageStatics& images = game::roadImageStatics();
    images.s_backgroundWidth = images.s_backgroundHeight = 4;
    images.s_sliceObjectPixels = rt::newObjectArray(3);
    for (std::int32_t i = 0; i < 3; ++i)
        rt::ObjectArray::set(images.s_sliceObjectPixels, i, rt::newIntArray(16));
    // The event slots as the game makes them: track 0, the lap race's variant.
    game::initEventSlots();
    // Entries 0..11: value = id on lane 5, every lap.
    rt::IntArray* entries = rt::newIntArray(12);
    for (std::int32_t v = 0; v < 12; ++v)
        rt::IntArray::set(entries, v, static_cast<std::int32_t>(0xFF058000u) | v);
    // The same entries for the lap race's variant and the guided race's.
    constexpr std::int32_t kGuidedVariant = game::gameModeNumber(game::GameMode::Guided);
    rt::ObjectArray* variants = rt::newObjectArray(kGuidedVariant + 1);
    rt::ObjectArray::set(variants, 0, entries);
    rt::ObjectArray::set(variants, kGuidedVariant, entries);
    game::eventStatics().s_dynamicTriggers = rt::newObjectArray(1);
    rt::ObjectArray::set(game::eventStatics().s_dynamicTriggers, 0, variants);
    game::racerStatics().s_playerCar = game::cEntity::cEntityWithType(0);
    game::RoadSliceStatics& slices = game::roadSliceStatics();
    slices.s_sliceDepth[2] = 2560;
    slices.s_sliceHeight[2] = -700;
    // Lane 5 lies (5 - 3) x 512 right of the centre for a coin; for a lane
    // object at its lane's centre.
    // The item boxes: one taken on lane 4, the entries' lane 5 standing.
    game::markLaneTaken(t.s_segmentFlagsA, 2, 4);
    // The guided race (mode 6) shows each value from its own step. (Taken
    // coins are left out of the frame in a real race: RaceAsSeen,
    // ACoinTakenIsNotDrawnAgainThatLapAndTheNextLapPutsItBack.)
    struct Case {
        std::int32_t value;
        game::GameMode gameMode;
        std::int32_t guideStep;
        const char* drawn;
    };
    // The lap race a new run starts in first, then the guided race as the
    // race menu sets it up, its lessons done up to each case's step.
    const Case cases[] = {
        {2, game::GameMode::LapRace, 0, "paintZoomedAnim 30 0 "},
        {10, game::GameMode::LapRace, 0, "paintZoomedAnim 30 1 "},
        {3, game::GameMode::LapRace, 0, "drawRGB"},
        {11, game::GameMode::LapRace, 0, "drawRGB"},
        {1, game::GameMode::LapRace, 0, "paintZoomedAnim 27 0 "},
        {5 + 0, game::GameMode::LapRace, 0, ""},
        {1, game::GameMode::Guided, 4, "paintZoomedAnim 27 0 "},
        {1, game::GameMode::Guided, 5, ""},
        {2, game::GameMode::Guided, 6, ""},
        {2, game::GameMode::Guided, 7, "paintZoomedAnim 30 0 "},
        {10, game::GameMode::Guided, 7, ""},
        {10, game::GameMode::Guided, 8, "paintZoomedAnim 30 1 "},
        {3, game::GameMode::Guided, 8, ""},
    };
    ASSERT_EQ(game::stateStatics().s_gameMode, game::GameMode::LapRace) << "a new run's";
    for (const Case& c : cases) {
        if (c.gameMode == game::GameMode::Guided && !game::guidedMode())
            game::setupMode6Event();
        for (int lesson = 0; lesson < 16 && game::eventGoalStatics().s_guideStep < c.guideStep; ++lesson) {
            game::completeGuideStep();
            (void)game::updateGuideSteps(4097);
        }
        ASSERT_EQ(game::eventGoalStatics().s_guideStep, c.guideStep);
        testing_support::DrawingLog drawn;
        // The entry's code for the current event's variant.
        game::paintDynamicTrigger(c.value | game::getEventVariant(game::eventSlotStatics().s_currentEvent)
                                                << game::kTriggerVariantShift,
                                  2);
        const auto calls = drawn.calls();
        // An empty expectation is nothing drawn at all.
        const std::string first =
            calls.empty() ? ""
                          : calls.front().substr(0, std::max<std::size_t>(std::string(c.drawn).size(), 1));
        EXPECT_EQ(first, c.drawn) << c.value << " mode " << c.gameMode << " step " << c.guideStep;
        if ((c.value == 1 || c.value == 2) && !calls.empty()) {
            EXPECT_EQ(drawn.outer().front().args[3], 320 + 200 * 1024 / 2560) << calls.front();
        }
    }
    game::racerStatics().s_playerCar = nullptr;
}

// Where the race's trigger of `lane` acts (`trigger` is the bump's or the
// ramp's): the laterals at which a car two units wide is launched, found
// through the race's own trigger.
using LaneTrigger = void (*)(game::cEntity*, std::int32_t, std::int32_t, std::int32_t);
std::pair<std::int32_t, std::int32_t> triggerStrip(LaneTrigger trigger, std::int32_t lane) {
    game::cEntity* car = game::cEntity::cEntityWithType(1);
    std::int32_t from = INT_MAX, to = INT_MIN;
    for (std::int32_t x = -4096; x <= 4096; x += 2) {
        car->m_jumpKind = 0;
        trigger(car, x - 1, x + 1, lane);
        if (car->m_jumpKind != 0) {
            from = std::min(from, x);
            to = std::max(to, x);
        }
    }
    return {from, to};
}

// Every demo track's bump and ramp, drawn where the race draws one of a
// lane (game::bumpModelOffset, game::rampModelOffset), lies on the strip
// where it acts and reaches across its middle. The demo's first bump stood
// across the lane beside its strip, and its ramp half off its own: wedges
// on the road where nothing happens to a car.
TEST_F(SectionModelTest, EveryDemoTracksBumpAndRampAreDrawnOnTheStripWhereTheyAct) {
    struct Model {
        const char* name;
        std::int32_t model;
        LaneTrigger trigger;
        std::int32_t (*offset)(std::int32_t lane);
    };
    const Model models[] = {
        {"bump", 7, game::triggerBump, game::bumpModelOffset},
        {"ramp", 8, game::triggerRamp, game::rampModelOffset},
    };
    for (std::int32_t row = 0; row < mkdata::kDemoTrackCount; ++row) {
        loadEntry(mkdata::demoTrack(row));
        straightView();
        for (const Model& m : models) {
            for (const std::int32_t lane : {2, 4}) {
                const auto [from, to] = triggerStrip(m.trigger, lane);
                ASSERT_LT(from, to) << m.name << ", lane " << lane;
                for (const std::int32_t k : {1, 5}) {
                    SCOPED_TRACE(std::string(m.name) + ", track " + std::to_string(row) + ", lane " +
                                 std::to_string(lane) + ", slice " + std::to_string(k));
                    testing_support::DrawingLog log;
                    game::drawTrackSection(m.model, k, m.offset(lane), 0);
                    const auto fills = log.outer(game::DrawCall::FillTriangle);
                    ASSERT_FALSE(fills.empty());
                    // The strip on the screen over the slice's depths, a
                    // pixel of rounding either side.
                    const double nearZ = depthOf(k), farZ = depthOf(k + 1);
                    const double left = std::min(screenX(from, nearZ), screenX(from, farZ)) - 1;
                    const double right = std::max(screenX(to, nearZ), screenX(to, farZ)) + 1;
                    std::int32_t drawnLeft = INT_MAX, drawnRight = INT_MIN;
                    for (const game::DrawRecord& r : fills) {
                        drawnLeft = std::min({drawnLeft, r.args[0], r.args[2], r.args[4]});
                        drawnRight = std::max({drawnRight, r.args[0], r.args[2], r.args[4]});
                    }
                    EXPECT_GE(drawnLeft, left);
                    EXPECT_LE(drawnRight, right);
                    const double middle = screenX((from + to) / 2.0, (nearZ + farZ) / 2);
                    EXPECT_LT(drawnLeft, middle);
                    EXPECT_GT(drawnRight, middle);
                }
            }
        }
    }
}

} // namespace

} // namespace section_models_test

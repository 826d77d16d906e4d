// What a player sees of a race of the demo set, frame by frame, in the real
// program driven by the tour (WatchedRace.h): nothing here is set by hand.
// Watched stretches of the first track's quick race serve the suite: the
// tour's test driver keeping to the road, and a player who does nothing
// after the start, whose saved progress has the vibration on (and once
// off).
//   - the player's car shows its steering: the body frame follows the
//     steering frame, both ways;
//   - a coin the car takes is drawn up to that frame and never after, until
//     the player's car starts its next lap, which puts every coin back;
//   - while the player rides in the slipstream of the car ahead, that car
//     shows the slipstream's streaks, running on;
//   - a car that runs wide into the barrier of a bend slides off it turned
//     away from it and leans back as it settles, and the blow asks the
//     phone for 100 ms of vibration;
//   - every layer of the weather strip, each drawn further left than the
//     one above it, spans the screen from edge to edge;
//   - each of the four bands of the start line spans the road from edge to
//     edge at its depth, wherever the road runs across the view;
//   - while the player's car moves on the road, its two rear wheels throw
//     up what the surface under them is made of, in two phases that take
//     turns, and nothing while it stands;
//   - every object a track's boxes stand on the road has a picture the race
//     draws: the start gate, the bend signs and the crates are seen;
//   - the start gate's lights count the start down with the start's count
//     and stay green through the race, and its board shows the leader's
//     time, digit by digit.

#include "game/data/Progress.h"
#include "game/framework/DrawingTap.h"
#include "game/framework/HudFrames.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/Touch.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/data/TriggerCodeLayout.h"
#include "game/race/sim/CarPhysics.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/StartSequence.h"
#include "game/race/state/DrivingTuning.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/RoadProjection.h"
#include "game/race/view/ViewPass.h"
#include "game/racepaint/CarPainting.h"
#include "game/racepaint/RoadsideTrack.h"
#include "game/racepaint/RoadsideView.h"
#include "game/sprite/ZoomPlayers.h"
#include "host/Host.h"
#include "host/headless/HeadlessDevice.h"
#include "platform/app/ApplicationImpl.h"
#include "runtime/constantStrings.h"
#include "tests/game/race/WatchedRace.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/datakit/Files.h"
#include "tools/datakit/RecordStore.h"
#include "tools/datakit/SaveRecords.h"
#include "tools/mkdata/DemoSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace race_as_seen_test {

namespace {

namespace fs = std::filesystem;
using game::cEntity;

// The lanes a coin stands on, one bit of the segment's byte each.
constexpr std::int32_t kCoinLanes = 8;

using Coin = std::pair<std::int32_t, std::int32_t>; // segment, lane

// The world paint walks the slices from this one to the nearest.
constexpr std::int32_t kLastPaintedSlice = 12;
// The demo's crate and bend sign, in their own colours (nearer than the
// fog's start).
constexpr std::int32_t kCrateBrown = 0x8A5A2B;
constexpr std::int32_t kBendSignYellow = 0xF2C200;

struct SeenFrame {
    std::int32_t steerInput = 0, steerDir = 0;
    std::int32_t sideContact = 0, settleSteps = 0, settleSide = 0;
    bool settling = false, knocked = false;
    int vibrations = 0, lastVibrationMs = 0;
    // The player rides in a slipstream; the streaks drawn this frame, where,
    // and at which time of their animation; where the car ahead stands.
    bool slipstream = false;
    int streaksDrawn = 0;
    std::int32_t streaksX = 0, streaksY = 0, aheadX = 0, aheadY = 0, streaksTime = -1;
    // The first frame of the player car's own sprite drawn: its body.
    std::int32_t bodyFrame = -1;
    std::int32_t lap = 0;
    bool spinning = false;
    std::set<Coin> coinsDrawn;
    std::set<Coin> coinsTaken;
    // The weather strip's layers drawn, and those that leave a part of the
    // screen's width beside them.
    int stripLayers = 0, stripLayersShort = 0;
    // The option triples the race's track kept, as (u16, u8, u8) in a row.
    std::vector<std::int16_t> optionTriples;
    // The bands of the start line the race drew, those whose near edge ran
    // from the road's left edge to its right one at that depth, and the
    // largest sideways drift of the road across one of them, in pixels.
    int startBands = 0, startBandsAcross = 0, startBandDrift = 0;
    // The player's car on the road (not lifted, the race not finished) and
    // its speed; the surface under it; the wheel particles drawn: how many,
    // how many of them in a frame of that surface and within the car's
    // width, and their phases (bit 0 of the frame).
    bool onRoad = false;
    std::int32_t speed = 0, surface = -1;
    int particles = 0, particlesOfSurface = 0;
    std::set<std::int32_t> particlePhases;
    // The numbers of the boxes on the road slices the race paints, those of
    // them whose model has no primitive, and the colours of the rectangles
    // and triangles drawn.
    std::set<std::int32_t> boxesInView, boxesWithoutModel;
    std::set<std::int32_t> fillColours;
    // The frame is one of the start's count (and its phase); the times of
    // the start lights drawn and the one the count asks for; the digit
    // frames of the time board drawn and those of the leader's time.
    bool countdown = false;
    std::int32_t startPhase = 0, lightsTimeAsked = 0;
    std::vector<std::int32_t> lightsTimes, boardFrames;
    std::vector<std::int32_t> leaderFrames;
};

std::vector<SeenFrame>* g_seen = nullptr;

std::int32_t bodyFrameDrawn(const tour::Frame& frame, const cEntity* car) {
    const void* sprite = game::tableSprite(car->m_spriteSet);
    for (const game::DrawRecord& r : frame.frameDraws) {
        if (r.call == game::DrawCall::PaintFrame && r.subject == sprite)
            return r.args[0];
        if (r.call == game::DrawCall::PaintZoomed && r.args[0] == car->m_spriteSet)
            return r.args[1];
    }
    return -1;
}

// The coins drawn this frame, each where the painter puts the coin of its
// lane on its slice's segment.
std::set<Coin> coinsDrawn(const tour::Frame& frame) {
    std::set<std::pair<std::int32_t, std::int32_t>> at;
    for (const game::DrawRecord& r : frame.frameDraws)
        if (r.call == game::DrawCall::PaintZoomedAnim && r.args[0] == game::kCoinSprite &&
            r.args[1] == game::kRoadCoinAnim)
            at.insert({r.args[3], r.args[4]});
    std::set<Coin> coins;
    const game::RoadSliceStatics& slices = game::roadSliceStatics();
    for (std::int32_t k = 0; k < game::kMainRoadSlices - 1; ++k)
        for (std::int32_t lane = 0; lane < kCoinLanes; ++lane) {
            const game::SlicePoint p = game::getRoadSliceX(game::roadCamera(), k, (lane - 3) * 512, 0, 0);
            if (p.visible && at.count({p.x, p.y}))
                coins.insert({slices.s_sliceSegment[k], lane});
        }
    return coins;
}

// The start line's bands drawn this frame, each checked against the road's
// edges where the road projection puts them at the band's near depth.
void checkStartLine(const tour::Frame& frame, SeenFrame& f) {
    const game::RoadSliceStatics& slices = game::roadSliceStatics();
    const game::RoadsideViewStatics& roadside = game::roadsideView();
    const game::RoadCamera camera = game::roadCamera();
    std::vector<const game::DrawRecord*> white;
    for (const game::DrawRecord& r : frame.frameDraws)
        if (r.call == game::DrawCall::FillTriangle && r.depth == 0 && (r.colour & 0xFFFFFF) == 0xFFFFFF &&
            r.args[1] == r.args[5])
            white.push_back(&r);
    for (std::int32_t k = 0; k < game::kMainRoadSlices; ++k) {
        if (slices.s_sliceSegment[k] != 0 || slices.s_sliceDepth[k] <= 200)
            continue;
        for (std::int32_t part = 0; part < 4; ++part) {
            const std::int32_t pos = part * 128;
            const game::SlicePoint left = game::getRoadSliceX(camera, k, roadside.s_sliceRoadLeft[k], pos, 0);
            const game::SlicePoint right =
                game::getRoadSliceX(camera, k, roadside.s_sliceRoadRight[k], pos, 0);
            const game::SlicePoint centre = game::getRoadSliceX(camera, k, 0, pos, 0);
            const game::SlicePoint start = game::getRoadSliceX(camera, k, 0, 0, 0);
            if (!left.visible || !right.visible || right.x - left.x < 40)
                continue;
            ++f.startBands;
            f.startBandDrift = std::max(f.startBandDrift, std::abs(centre.x - start.x));
            for (const game::DrawRecord* r : white)
                if (std::abs(r->args[0] - left.x) <= 3 && std::abs(r->args[4] - right.x) <= 3 &&
                    std::abs(r->args[1] - left.y) <= 3) {
                    ++f.startBandsAcross;
                    break;
                }
        }
    }
}

// The start gate's lights and the digits of its time board drawn this
// frame, beside what the start's count and the leader's time ask of them:
// the count's time inside its 4 s once it runs (0 before), the last
// moment after it; minutes, seconds and hundredths and a 0, a digit frame
// each.
void watchStartGate(const tour::Frame& frame, SeenFrame& f) {
    f.countdown = frame.state == game::State::RaceCountdown;
    f.startPhase = game::raceStatics().s_startPhase;
    const game::StartSequenceStatics& start = game::startSequenceStatics();
    f.lightsTimeAsked =
        !f.countdown ? 4000 : (f.startPhase < 3 ? 0 : 4000 - start.s_startCount - start.s_startPhaseTimer);
    for (const game::DrawRecord& r : frame.frameDraws) {
        if (r.call == game::DrawCall::PaintZoomedAnim && r.args[0] == mkdata::kStartLightsSlot)
            f.lightsTimes.push_back(r.args[6]);
        if (r.call == game::DrawCall::PaintZoomed && r.args[0] == mkdata::kTimeDigitsSlot)
            f.boardFrames.push_back(r.args[1]);
    }
    const cEntity* leader = game::racerAt(0);
    const rt::IntArray* times = game::raceFrameStatics().s_racerTimes;
    if (!leader || !times || leader->m_racerIndex >= times->length())
        return;
    // Written as the results write a time: hundredths and a 0.
    const std::int64_t t = std::llabs(std::int64_t{rt::IntArray::get(times, leader->m_racerIndex)});
    const std::int64_t seconds = t >> 12, hundredths = (t & 4095) * 100 / 4096, minutes = seconds / 60;
    for (std::int64_t d : {minutes / 10, minutes % 10, (seconds % 60) / 10, seconds % 10, hundredths / 10,
                           hundredths % 10, std::int64_t{0}})
        f.leaderFrames.push_back(static_cast<std::int32_t>(d + 1));
}

std::set<Coin> coinsTaken() {
    std::set<Coin> taken;
    const rt::ByteArray* flags = game::trackStatics().s_segmentFlagsB;
    for (std::int32_t s = 0; flags && s < flags->length(); ++s)
        for (std::int32_t lane = 0; lane < kCoinLanes; ++lane)
            if (game::isLaneTaken(flags, s, lane))
                taken.insert({s, lane});
    return taken;
}

void watchFrame(const tour::Frame& frame) {
    const cEntity* car = game::playerCar();
    if (!car)
        return;
    SeenFrame f;
    f.steerInput = game::drivingStatics().s_steerInput;
    f.steerDir = car->m_steerDir;
    f.bodyFrame = bodyFrameDrawn(frame, car);
    f.lap = car->m_lap;
    if (const rt::ShortArray* triples = game::trackStatics().s_optionTriples)
        for (std::int32_t i = 0; i < triples->length(); ++i)
            f.optionTriples.push_back(rt::ShortArray::get(triples, i));
    f.spinning = car->m_effect != game::CarEffect::None && car->m_spinning;
    f.coinsDrawn = coinsDrawn(frame);
    f.coinsTaken = coinsTaken();
    checkStartLine(frame, f);
    f.onRoad = car->m_height == 0 && !game::raceFinished();
    f.speed = car->m_speed;
    f.surface = game::getCellSurface(car, car->m_segment, true);
    for (const game::DrawRecord& r : frame.frameDraws)
        if (r.call == game::DrawCall::PaintZoomed && r.args[0] == game::kWheelParticleSprite) {
            ++f.particles;
            f.particlesOfSurface += r.args[1] / 2 == f.surface && std::abs(r.args[3] - car->m_screenX) < 60;
            f.particlePhases.insert(r.args[1] & 1);
        }
    const game::RoadSliceStatics& slices = game::roadSliceStatics();
    for (std::int32_t k = 0; k <= kLastPaintedSlice; ++k)
        for (std::int32_t j = 0;
             slices.s_sliceScreenWidth[k] != 0 && j < game::trackStatics().s_triggersPerSegment; ++j)
            if (const std::int32_t c = game::triggerCodeAt(slices.s_sliceSegment[k], j);
                game::triggerKind(c) == game::kTriggerBox)
                f.boxesInView.insert(game::triggerNumber(c));
    const rt::IntArray* sizes = game::roadsideTrack().s_sectionModelSizes;
    for (std::int32_t box : f.boxesInView)
        if (!sizes || box >= sizes->length() || rt::IntArray::get(sizes, box) < 1)
            f.boxesWithoutModel.insert(box);
    for (const game::DrawRecord& r : frame.frameDraws)
        if (r.call == game::DrawCall::FillRect || r.call == game::DrawCall::FillTriangle)
            f.fillColours.insert(r.colour & 0xFFFFFF);
    watchStartGate(frame, f);
    f.slipstream = car->m_carFlags[3] != 0;
    for (const game::DrawRecord& r : frame.frameDraws)
        if (r.call == game::DrawCall::PaintZoomedAnim && r.args[0] == game::kRaceEffectSpriteE) {
            ++f.streaksDrawn;
            f.streaksX = r.args[3];
            f.streaksY = r.args[4];
        }
    const void* strip = game::spriteAt(game::kWeatherStripSprite);
    for (const game::DrawRecord& r : frame.frameDraws)
        if (strip && r.call == game::DrawCall::PaintFrame && r.depth == 0 && r.subject == strip) {
            ++f.stripLayers;
            f.stripLayersShort += r.box[0] > 0 || r.box[0] + r.box[2] < tour::kGameWidth;
        }
    if (const game::ZoomedAnimPlayer* streaks = game::raceFrameStatics().s_slipstreamAnim;
        streaks && !streaks->m_stopped)
        f.streaksTime = streaks->m_time;
    for (std::int32_t i = 0; i < game::racerCount(); ++i)
        if (const cEntity* other = game::racerAt(i);
            other && other->m_racePosition == car->m_racePosition - 1) {
            f.aheadX = other->m_screenX;
            f.aheadY = other->m_screenY;
        }
    const game::DrivingStatics& d = game::drivingStatics();
    f.sideContact = car->m_sideContact;
    f.settling = car->m_contactSettle != 0;
    f.knocked = car->m_knocked != 0;
    f.settleSteps = d.s_settleSteps;
    f.settleSide = d.s_settleSide;
    if (auto* device =
            dynamic_cast<host::HeadlessDevice*>(&platform::ApplicationImpl::current()->host().device())) {
        f.vibrations = device->vibrationRequests();
        f.lastVibrationMs = device->lastVibrationMs();
    }
    g_seen->push_back(std::move(f));
}

std::string demoText(std::int32_t number) {
    for (const datakit::ConstantText& entry : mkdata::demoConstantTexts())
        if (entry.number == number)
            return std::string(entry.text.begin(), entry.text.end());
    return "";
}

// The progress a player who switched the vibration on has saved in `folder`.
void saveVibrationOn(const fs::path& folder) {
    const datakit::RecordStoreNames names{demoText(rt::constants::kRecordStorePrefix),
                                          demoText(rt::constants::kRecordStoreSuffix),
                                          demoText(rt::constants::kRecordStoreRecordInfix)};
    const std::string store = demoText(rt::constants::kUnlocksStore);
    datakit::SaveRecordC record;
    record.triplets.assign(game::kTripletItems, 0);
    record.vibrationOn = true;
    EXPECT_TRUE(datakit::writeFile((folder / datakit::recordStoreIndexName(store, names)).string(),
                                   datakit::writeRecordStoreIndex(1, {1}))
                    .ok());
    EXPECT_TRUE(datakit::writeFile((folder / datakit::recordFileName(store, 1, names)).string(),
                                   datakit::writeSaveRecordC(record))
                    .ok());
}

std::vector<SeenFrame> watch(bool driven, std::int32_t raceMs, bool vibrationOn, bool countdown = false) {
    std::vector<SeenFrame> frames;
    g_seen = &frames;
    testing_support::TemporaryFolder root{"vorlax-race-as-seen"};
    EXPECT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), root.path()).ok());
    if (vibrationOn)
        saveVibrationOn(root.path());
    const tour::TourResult result = race_testing::runWatchedRace(
        root.path(), 0, raceMs, watchFrame, driven,
        vibrationOn ? tour::TourPlayer::Returning : tour::TourPlayer::FirstTime, 1, countdown);
    EXPECT_TRUE(result.finished) << result.problem;
    g_seen = nullptr;
    return frames;
}

// 150 s of the first track's race driven by the test driver: past its first
// coins and item boxes.
const std::vector<SeenFrame>& drivenRace() {
    static const std::vector<SeenFrame> s_frames = watch(true, 150000, false);
    return s_frames;
}

// 40 s of the same race with no hand on the screen after the start: the car
// runs wide in the bends.
const std::vector<SeenFrame>& undrivenRace() {
    static const std::vector<SeenFrame> s_frames = watch(false, 40000, true);
    return s_frames;
}

TEST(RaceAsSeen, TheCarsBodyFollowsItsSteeringFrame) {
    const std::vector<SeenFrame>& frames = drivenRace();
    ASSERT_GT(frames.size(), 1000u);
    std::set<std::int32_t> steering, bodies;
    int drawnAsSteered = 0, steered = 0;
    for (const SeenFrame& f : frames) {
        if (f.spinning || f.bodyFrame < 0)
            continue;
        steering.insert(f.steerInput);
        bodies.insert(f.bodyFrame);
        if (f.steerInput != 0) {
            ++steered;
            drawnAsSteered += f.bodyFrame == 5 + f.steerInput;
        }
    }
    EXPECT_TRUE(steering.count(-2) || steering.count(-3)) << "steered left";
    EXPECT_TRUE(steering.count(2) || steering.count(3)) << "steered right";
    EXPECT_GT(steered, 100);
    EXPECT_EQ(drawnAsSteered, steered) << "the body is drawn in the steering frame";
    EXPECT_GT(bodies.size(), 3u);
}

// The event the race menus set up asks its track for the option triples,
// which the track loader keeps only when asked: the demo set's first track
// has three.
// The race's load keeps the particles only zoomed (it frees their sprite):
// a painter that looks for the sprite draws none.
TEST(RaceAsSeen, TheRearWheelsThrowUpTheSurfaceUnderThemWhileTheCarMoves) {
    int moving = 0, standing = 0;
    std::set<std::int32_t> phases;
    for (const std::vector<SeenFrame>* race : {&drivenRace(), &undrivenRace()})
        for (std::size_t k = 0; k < race->size(); ++k) {
            const SeenFrame& f = (*race)[k];
            if (!f.onRoad)
                continue;
            if (f.speed > 0) {
                ++moving;
                EXPECT_EQ(f.particles, 2) << "frame " << k << ", one at each rear wheel";
                EXPECT_EQ(f.particlesOfSurface, f.particles) << "frame " << k << ", surface " << f.surface;
                phases.insert(f.particlePhases.begin(), f.particlePhases.end());
            } else {
                ++standing;
                EXPECT_EQ(f.particles, 0) << "frame " << k;
            }
        }
    EXPECT_GT(moving, 1000);
    EXPECT_EQ(phases.size(), 2u) << "the two phases take turns";
}

// The race draws no box numbered 3 or less, and a box numbered 3 pushes:
// a track that stands its objects on those numbers shows none of them.
TEST(RaceAsSeen, EveryObjectATracksBoxesStandOnTheRoadIsDrawn) {
    std::set<std::int32_t> boxes, withoutModel, colours;
    for (const SeenFrame& f : drivenRace()) {
        boxes.insert(f.boxesInView.begin(), f.boxesInView.end());
        withoutModel.insert(f.boxesWithoutModel.begin(), f.boxesWithoutModel.end());
        colours.insert(f.fillColours.begin(), f.fillColours.end());
    }
    EXPECT_GE(boxes.size(), 5u) << "the start gate, bend signs, huts, billboards and crates";
    for (std::int32_t box : boxes)
        EXPECT_GT(box, 3) << "box " << box << " is never drawn";
    EXPECT_TRUE(withoutModel.empty()) << "first: " << (withoutModel.empty() ? -1 : *withoutModel.begin());
    EXPECT_EQ(colours.count(kCrateBrown), 1u) << "a crate is seen";
    EXPECT_EQ(colours.count(kBendSignYellow), 1u) << "a bend sign is seen";
}

TEST(RaceAsSeen, TheStartGatesLightsCountTheStartDownAndItsBoardShowsTheLeadersTime) {
    const std::vector<SeenFrame> start = watch(true, 3000, false, true);
    std::set<std::int32_t> phasesLit;
    int countFrames = 0;
    for (std::size_t k = 0; k < start.size(); ++k) {
        const SeenFrame& f = start[k];
        // The frame the count begins in was painted before it began.
        if (!f.countdown || k == 0 || !start[k - 1].countdown)
            continue;
        ++countFrames;
        for (std::int32_t time : f.lightsTimes)
            EXPECT_EQ(time, f.lightsTimeAsked) << "frame " << k << ", phase " << f.startPhase;
        if (!f.lightsTimes.empty())
            phasesLit.insert(f.startPhase);
    }
    EXPECT_GT(countFrames, 100);
    for (std::int32_t phase : {3, 4, 5, 6})
        EXPECT_EQ(phasesLit.count(phase), 1u) << "the lights are seen in phase " << phase;
    int boards = 0, boardsRunning = 0, lightsInRace = 0;
    for (const std::vector<SeenFrame>* race : {&start, &drivenRace()})
        for (std::size_t k = 0; k < race->size(); ++k) {
            const SeenFrame& f = (*race)[k];
            // The race's first frame was painted in the count's last.
            if (!f.countdown && (k == 0 || !(*race)[k - 1].countdown))
                for (std::int32_t time : f.lightsTimes) {
                    ++lightsInRace;
                    EXPECT_EQ(time, 4000) << "frame " << k << ": green through the race";
                }
            ASSERT_EQ(f.boardFrames.size() % 7, 0u) << "frame " << k;
            for (std::size_t b = 0; b < f.boardFrames.size(); b += 7) {
                ++boards;
                boardsRunning += f.leaderFrames != std::vector<std::int32_t>(7, 1);
                EXPECT_EQ(
                    std::vector<std::int32_t>(f.boardFrames.begin() + static_cast<std::ptrdiff_t>(b),
                                              f.boardFrames.begin() + static_cast<std::ptrdiff_t>(b + 7)),
                    f.leaderFrames)
                    << "frame " << k;
            }
        }
    EXPECT_GT(lightsInRace, 10);
    EXPECT_GT(boards, 100);
    EXPECT_GT(boardsRunning, 10) << "the board is passed again once the leader's time runs";
}

TEST(RaceAsSeen, TheRacesTrackKeepsTheOptionTriplesItsEventAskedFor) {
    const std::vector<SeenFrame>& frames = undrivenRace();
    ASSERT_FALSE(frames.empty());
    const std::vector<std::int16_t> written = {100, 0, 1, 110, 1, 2, 120, 2, 3};
    EXPECT_EQ(frames.front().optionTriples, written);
    EXPECT_EQ(frames.back().optionTriples, written);
}

TEST(RaceAsSeen, EveryLayerOfTheWeatherStripSpansTheScreen) {
    int layers = 0, shortLayers = 0;
    for (const SeenFrame& f : undrivenRace()) {
        layers += f.stripLayers;
        shortLayers += f.stripLayersShort;
    }
    EXPECT_GT(layers, 0) << "the first track's race draws its weather strip";
    EXPECT_EQ(shortLayers, 0) << "of " << layers << " layers drawn";
}

// The first track has three lanes: the line reaches the edges, not only the
// whole lanes either side of the centre; and it follows the road where the
// road crosses the view at an angle.
TEST(RaceAsSeen, TheStartLineSpansTheRoadFromEdgeToEdge) {
    int bands = 0, across = 0, drift = 0;
    for (const SeenFrame& f : drivenRace()) {
        bands += f.startBands;
        across += f.startBandsAcross;
        drift = std::max(drift, f.startBandDrift);
    }
    EXPECT_GT(bands, 100) << "the line is passed on every lap";
    EXPECT_EQ(across, bands);
    EXPECT_GT(drift, 20) << "the road crossed the view at an angle at the line";
}

TEST(RaceAsSeen, TheSlipstreamsStreaksPlayAtTheCarAheadWhileThePlayerRidesInIt) {
    const std::vector<SeenFrame>& frames = drivenRace();
    int riding = 0, advanced = 0;
    for (std::size_t k = 1; k < frames.size(); ++k) {
        const SeenFrame& f = frames[k];
        if (!f.slipstream) {
            EXPECT_EQ(f.streaksDrawn, 0) << "frame " << k;
            continue;
        }
        ++riding;
        // Drawn once, at the car the player rides behind.
        EXPECT_EQ(f.streaksDrawn, 1) << "frame " << k;
        EXPECT_EQ(std::make_pair(f.streaksX, f.streaksY), std::make_pair(f.aheadX, f.aheadY))
            << "frame " << k;
        if (frames[k - 1].slipstream)
            advanced += f.streaksTime != frames[k - 1].streaksTime;
    }
    EXPECT_GT(riding, 10) << "the driver rode in a slipstream";
    EXPECT_GT(advanced, riding / 2) << "the streaks move on while the player stays in the slipstream";
}

TEST(RaceAsSeen, ACoinTakenIsNotDrawnAgainThatLapAndTheNextLapPutsItBack) {
    const std::vector<SeenFrame>& frames = drivenRace();
    int taken = 0, seenBefore = 0;
    for (std::size_t k = 1; k < frames.size(); ++k)
        for (const Coin& coin : frames[k].coinsTaken) {
            if (frames[k - 1].coinsTaken.count(coin))
                continue;
            ++taken;
            seenBefore += frames[k - 1].coinsDrawn.count(coin) > 0;
            for (std::size_t j = k; j < frames.size() && frames[j].lap == frames[k].lap; ++j) {
                EXPECT_EQ(frames[j].coinsDrawn.count(coin), 0u)
                    << "coin of lane " << coin.second << " on segment " << coin.first << " taken at frame "
                    << k << ", drawn at frame " << j;
            }
        }
    EXPECT_GT(taken, 0) << "the driver took coins";
    EXPECT_GT(seenBefore, 0) << "a coin was drawn in the frame before it was taken";
    // A new lap puts every coin back.
    int laps = 0;
    for (std::size_t k = 1; k < frames.size(); ++k)
        if (frames[k].lap > frames[k - 1].lap && frames[k - 1].lap >= 1) {
            ++laps;
            EXPECT_TRUE(frames[k].coinsTaken.empty()) << "frame " << k;
        }
    EXPECT_GT(laps, 0) << "the driver started a second lap";
}

TEST(RaceAsSeen, ACarOffTheBarrierOfABendSlidesOffItAndLeansBackAsItSettles) {
    const std::vector<SeenFrame>& frames = undrivenRace();
    ASSERT_GT(frames.size(), 500u);
    int contacts = 0, slid = 0, leaned = 0;
    for (std::size_t k = 1; k < frames.size(); ++k) {
        const SeenFrame& f = frames[k];
        contacts += f.sideContact != 0 && frames[k - 1].sideContact == 0;
        // While the contact lasts the steering frame turns, a step a frame,
        // towards the hardest one on the side the car is pushed to.
        if (f.sideContact != 0 && f.steerInput * f.sideContact > 0) {
            ++slid;
            EXPECT_EQ(f.bodyFrame, 5 + f.steerInput) << "frame " << k;
        }
        // The settle's first steps lean three frames towards the side the
        // car was pushed to, then two, then one.
        // (A car that crashed into the barrier shows its crash instead.)
        if (f.settling && !f.knocked && f.settleSteps >= 1 && f.settleSteps < 12) {
            const std::int32_t lean = f.settleSteps < 4 ? 3 : (f.settleSteps < 8 ? 2 : 1);
            EXPECT_EQ(f.bodyFrame, 5 + lean * f.settleSide)
                << "frame " << k << ", settle step " << f.settleSteps;
            leaned += f.bodyFrame == 5 + lean * f.settleSide;
        }
    }
    EXPECT_GT(contacts, 0);
    EXPECT_GT(slid, 0);
    EXPECT_GT(leaned, 10);
}

TEST(RaceAsSeen, AnImpactOnThePlayersCarAsksTheDeviceForVibrationWhenItIsOn) {
    const std::vector<SeenFrame>& frames = undrivenRace();
    ASSERT_GT(frames.size(), 500u);
    int impacts = 0, vibrated = 0;
    for (std::size_t k = 1; k < frames.size(); ++k) {
        // A blow from the barrier: the side contact begins.
        if (frames[k].sideContact == 0 || frames[k - 1].sideContact != 0)
            continue;
        ++impacts;
        if (frames[k].vibrations > frames[k - 1].vibrations) {
            ++vibrated;
            EXPECT_EQ(frames[k].lastVibrationMs, 100);
        }
    }
    ASSERT_GT(impacts, 0);
    // Blows closer together than 200 ms share one vibration.
    EXPECT_GT(vibrated, 0);
    // A player with the vibration off feels none of the same blows.
    const std::vector<SeenFrame> off = watch(false, 40000, false);
    int blows = 0;
    for (std::size_t k = 1; k < off.size(); ++k)
        blows += off[k].sideContact != 0 && off[k - 1].sideContact == 0 ? 1 : 0;
    EXPECT_GT(blows, 0);
    ASSERT_FALSE(off.empty());
    EXPECT_EQ(off.back().vibrations, 0);
}

} // namespace

} // namespace race_as_seen_test

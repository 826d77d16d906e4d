#include "game/race/sim/RaceFrame.h"

#include "classlib/lang/System.h"
#include "game/data/EventSlots.h"
#include "game/data/SoundChannels.h"
#include "game/data/SoundData.h"
#include "game/data/SoundRequests.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/SoundEngine.h"
#include "game/framework/SoundIds.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/Touch.h"
#include "game/race/data/EventEntryLayout.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/CarPhysics.h"
#include "game/race/sim/EntityEffects.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/HudState.h"
#include "game/race/sim/PlayerControl.h"
#include "game/race/sim/RaceCamera.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RaceObjects.h"
#include "game/race/sim/RacePhase.h"
#include "game/race/sim/RacePlacement.h"
#include "game/race/sim/RaceResults.h"
#include "game/race/sim/TrackTriggers.h"
#include "game/race/state/Blink.h"
#include "game/race/state/DrivingTuning.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/ScreenShake.h"
#include "game/race/state/TimeTexts.h"
#include "game/race/state/TrackGeometry.h"
#include "game/race/state/TrackQueries.h"
#include "game/race/state/cEntity.h"
#include "game/sprite/ZoomPlayers.h"
#include "host/Log.h"
#include "runtime/StaticClass.h"

#include <cstdio>

namespace game {

namespace {

// A race time (seconds, 4096 = 1.0) as M:SS.mmm, written as the display and
// the results write it (hundredths and a 0), so that the log's time is
// theirs to the last figure.
std::string raceTimeText(std::int32_t time) {
    const TimeFigures t = timeFigures(time < 0 ? 0 : time);
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u.%02u0", t.minutes, t.seconds, t.hundredths);
    return text;
}

// The slipstream's streaks: the first animation of their sprite, a second a
// loop, for as long as the slipstream lasts.
constexpr std::int32_t kSlipstreamAnim = 0;
constexpr std::int32_t kSlipstreamLoopMs = 1000;
constexpr std::int32_t kEventObjectMark = 5;

// The run-time mark of each of the current event's objects (the sixth of
// its six ints; the loader leaves it 0).
void clearEventObjectMarks() {
    const EventStatics& events = eventStatics();
    if (!events.s_eventObjects)
        return;
    const std::int32_t slot = eventSlotStatics().s_currentEvent;
    std::int32_t track = getEventTrack(slot);
    std::int32_t variant = getEventVariant(slot);
    if (track < 0 || track >= events.s_eventObjects->length())
        return;
    auto* variants = static_cast<rt::ObjectArray*>(rt::ObjectArray::get(events.s_eventObjects, track));
    if (!variants || variant < 0 || variant >= variants->length())
        return;
    auto* objects = static_cast<rt::IntArray*>(rt::ObjectArray::get(variants, variant));
    for (std::int32_t i = kEventObjectMark; objects && i < objects->length(); i += kEventObjectInts)
        rt::IntArray::set(objects, i, 0);
}

// The time a still-running car would need for the rest of the race at
// 200 km/h.
std::int32_t estimatedRemainingTime(const cEntity* car) {
    const RaceStatics& race = raceStatics();
    std::int64_t segments =
        std::int64_t{race.s_laps - car->m_lap + 1} * trackStatics().s_segmentCount - car->m_segment + 1;
    std::int64_t remaining = segments * kSegmentLength - car->m_segmentPos;
    std::int64_t r = ((remaining * 10) >> 10) << 12;
    std::int64_t speed = kmhToSpeed(200);
    return static_cast<std::int32_t>((2 * (r << 12) / speed + 1) >> 1);
}

void keepRaceClocks(cEntity* player) {
    RaceStatics& race = raceStatics();
    RaceFrameStatics& f = raceFrameStatics();
    if (raceFinished()) {
        if (player->m_prevLap == player->m_lap || player->m_prevLap != race.s_laps)
            return;
        for (std::int32_t i = 0; i < racerCount(); ++i)
            if (const cEntity* car = racerAt(i); car && car->m_lap <= race.s_laps)
                addIntAt(f.s_racerTimes, car->m_racerIndex, estimatedRemainingTime(car));
        for (std::int32_t i = 0; i < racerCount(); ++i)
            if (const cEntity* car = racerAt(i))
                addIntAt(f.s_racerTimes, car->m_racerIndex, mulWrap(car->m_racePosition, 50));
        return;
    }
    for (std::int32_t i = 0; i < racerCount(); ++i)
        if (const cEntity* car = racerAt(i); car && car->m_lap <= race.s_laps)
            addIntAt(f.s_racerTimes, car->m_racerIndex, race.s_raceFrameTime);
    std::int32_t lap = player->m_lap < race.s_laps ? player->m_lap : race.s_laps;
    addIntAt(f.s_lapTimes, (player->m_lap == 0 ? 1 : lap) - 1, race.s_raceFrameTime);

    if (player->m_lap != player->m_prevLap && player->m_lap >= 2) {
        std::int32_t i = player->m_lap - 2;
        if (i >= race.s_laps)
            i = race.s_laps - 1;
        std::int32_t lapTime = intAt(f.s_lapTimes, i);
        f.s_lastLapDelta = lapTime - f.s_bestLapTime;
        if (f.s_bestLapTime > lapTime)
            f.s_bestLapTime = lapTime;
        f.s_lapShowTimer = f.s_lapShowTime;
    }
}

// The pedal statics of the player's control, the head-up flash and the
// brake trail, as a first start finds them (placing the player's car on the
// grid cleared its steering and gear box).
void clearDrivingRun() {
    DrivingStatics& d = drivingStatics();
    d.s_brakeHoldTime = d.s_brakeStartTime = d.s_brakeTimer = 0;
    d.s_playerGainFactor = DrivingStatics{}.s_playerGainFactor;
    stopHudFlash();
    d.s_hudFlashDuration = 0;
    d.s_hudFlashLoop = 0;
    clearTrail();
}

// The camera's constants, its angles 0 and the player's car shown; the
// set-up's placement moves it from there.
void resetCameraRun() {
    applyCameraDefaults();
    CameraStatics& c = cameraStatics();
    c.s_cameraHeading = c.s_cameraYaw = c.s_cameraPitch = c.s_cameraTargetHeading = 0;
    // The pull-back and the segment the last step ended in belong to the
    // last run.
    c.s_pullBackTime = c.s_pullBackGear = c.s_cameraPrevSegment = 0;
}

} // namespace

void resetRaceRun() {
    RaceStatics& race = raceStatics();
    race.s_raceFinished = 0;
    setupEntryByType();
    if (race.s_gridOrder) {
        for (std::int32_t place = 0; place < race.s_gridOrder->length() && place < racerCount(); ++place) {
            std::int32_t wanted = rt::IntArray::get(race.s_gridOrder, place);
            for (std::int32_t j = place; j < racerCount(); ++j) {
                cEntity* car = racerAt(j);
                if (car && car->m_racerIndex == wanted) {
                    rt::Object* held = rt::ObjectArray::get(race.s_racers, place);
                    rt::ObjectArray::set(race.s_racers, place, car);
                    rt::ObjectArray::set(race.s_racers, j, held);
                    break;
                }
            }
        }
    }
    race.s_gridOrder = rt::newIntArray(racerCount());
    std::int32_t highestIndex = 0;
    for (std::int32_t i = 0; i < racerCount(); ++i) {
        cEntity* car = racerAt(i);
        rt::IntArray::set(race.s_gridOrder, i, car ? car->m_racerIndex : -1);
        if (car && car->m_racerIndex + 1 > highestIndex)
            highestIndex = car->m_racerIndex + 1;
    }
    placeRacersOnGrid();
    clearEventObjectMarks();
    RaceFrameStatics& f = raceFrameStatics();
    std::int32_t tables = highestIndex > racerCount() ? highestIndex : racerCount();
    f.s_racerTimes = rt::newIntArray(tables);
    f.s_lapTimes = rt::newIntArray(race.s_laps > 0 ? race.s_laps : 0);
    f.s_bestLapTime = INT32_MAX;
    f.s_lastLapDelta = 0;
    f.s_lapShowTimer = 0;
    f.s_sharpCurveAhead = 0;
    f.s_raceOver = 0;
    raceEntityStatics().s_raceTime = 0;
    resetTimingPoints(tables);
    if (cEntity* player = playerCar()) {
        player->m_active = 1;
        player->m_gear = 1;
    }
    clearDrivingRun();
    resetCameraRun();
    f.s_finalPosition = 0;
    // The track trace's last answer belongs to the last run.
    trackGeometryStatics().s_traceX = trackGeometryStatics().s_traceZ = 0;
    RaceEntityStatics& entity = raceEntityStatics();
    entity.s_playerSegment = entity.s_playerLateral = entity.s_playerSegmentPos = 0;
    entity.s_playerSpeedDelta = entity.s_prevPlayerSpeedDelta = 0;
    ShakeStatics& u = shakeStatics();
    u.s_shakeDuration = u.s_shakeLeft = u.s_shakeAmpX = u.s_shakeAmpY = u.s_shakeStrength = 0;
    setShakeOffset(0, 0);
    resetOpponents();
    resetRaceHud();
}

std::string raceOverText() {
    const RaceFrameStatics& f = raceFrameStatics();
    const cEntity* player = playerCar();
    if (!player)
        return "race over: no player";
    // The player's time is the one the results show: against the clock, the
    // event's own clock (with a stop-and-go's penalties in it).
    const std::int32_t time = resultsTime();
    // A race against the clock places the player by its result, over the
    // place the ranking gave: a car the ranking left first is not the winner
    // then.
    std::int32_t winnerTime = time;
    for (std::int32_t i = 0; i < racerCount() && player->m_racePosition != 0; ++i)
        if (const cEntity* car = racerAt(i); car && car->m_racePosition == 0)
            winnerTime = intAt(f.s_racerTimes, car->m_racerIndex);
    const std::int32_t laps = raceStatics().s_laps;
    const std::int32_t done = player->m_lap - 1 < laps ? player->m_lap - 1 : laps;
    std::string line = "race over: place " + std::to_string(player->m_racePosition + 1) + " of " +
                       std::to_string(racerCount()) + ", time " + raceTimeText(time) + ", laps " +
                       std::to_string(done < 0 ? 0 : done);
    // The player's own best lap: `s_bestLapTime` starts at the track's
    // reference time, which a slow run never beats.
    std::int32_t best = INT32_MAX;
    for (std::int32_t lap = 0; lap < done; ++lap)
        if (const std::int32_t t = intAt(f.s_lapTimes, lap); t < best)
            best = t;
    if (best != INT32_MAX)
        line += ", best lap " + raceTimeText(best);
    line += ", winner " + raceTimeText(winnerTime);
    if (stateStatics().s_gameMode == GameMode::StopAndGo) {
        const std::int32_t penalties = eventGoalStatics().s_stopGoPenalties;
        line += ", penalties " + std::to_string(penalties) + " (+" + raceTimeText(penaltyTime()) + ")";
    }
    return line;
}

void finishRace() {
    RaceFrameStatics& f = raceFrameStatics();
    f.s_raceOver = 1;
    if (const cEntity* player = playerCar())
        f.s_finalPosition = player->m_racePosition;
    // The count the finish's display runs on starts again.
    raceStateStatics().s_outroTime = 0;
    if (soundChannelStatics().s_channelMode) {
        stopMusicChannel(0);
        if (SoundEngine* engine = soundDataStatics().s_soundEngine)
            engine->reloadPlayers();
    } else {
        // The engine starts a music beside the one that plays: the race's
        // music stops here, before the finish's own.
        stopMusic();
    }
    requestSound(raceStatics().s_raceResult == 1 ? kWonSound : kLostSound);
    touchStatics().s_leftSoftKey = -1;
    touchStatics().s_rightSoftKey = -1;
    startBlink(cameraStatics().s_blinkStartPeriod);
    startFinishAnimation();
}

void updateRace() {
    RaceStatics& race = raceStatics();
    race.s_raceFrameTime = frameMsToTime(loopStatics().s_frameMs);
    cEntity* player = playerCar();
    if (!player)
        return;
    const bool finishing = !raceFinished() && applyFinishRule(player, race.s_raceFrameTime,
                                                              lib::java_lang_System::currentTimeMillis());
    if (finishing)
        finishRace();
    keepRaceClocks(player);
    if (finishing)
        host::logLine(host::LogCategory::Game, raceOverText());
    if (!raceFinished())
        raceEntityStatics().s_raceTime += race.s_raceFrameTime;
    raceStep(race.s_raceFrameTime);
    updateHudIntro(race.s_raceFrameTime);
    randomizeSpeedLines();
    if (raceFinished())
        player->m_heading = 0;
}

void updateRaceEntities(std::int32_t step) {
    cEntity* player = playerCar();
    if (player)
        player->update(step);
    updateRacePhase();
    for (std::int32_t i = 0; i < racerCount(); ++i)
        if (cEntity* car = racerAt(i); car && car != player)
            car->update(step);
    updateTimedEvent();
    rt::ObjectArray* pool = raceStatics().s_raceObjects;
    std::int32_t count = rt::lengthOf(pool);
    // Followers carry no effects and fire no triggers.
    for (std::int32_t i = 0; i < count; ++i) {
        auto* object = static_cast<cEntity*>(rt::ObjectArray::get(pool, i));
        if (!object || !object->m_active)
            continue;
        updateRaceObject(object, step);
        if (object->m_itemSlot != kObjectFollower)
            updateEffects(object, step);
    }
    for (std::int32_t i = 0; i < count; ++i) {
        auto* object = static_cast<cEntity*>(rt::ObjectArray::get(pool, i));
        if (!object || !object->m_active || object->m_effect != CarEffect::None)
            continue;
        if (object->m_itemSlot != kObjectFollower)
            processTrackTriggers(object);
        if (object->m_active)
            hitRacersWithObject(object);
    }
}

void updateSlipstream() {
    cEntity* player = playerCar();
    if (!player)
        return;
    const bool wasIn = player->m_carFlags[3] != 0;
    player->m_carFlags[3] = 0;
    const cEntity* ahead = nullptr;
    for (std::int32_t i = 0; i < racerCount() && player->m_racePosition > 0; ++i)
        if (const cEntity* car = racerAt(i); car && car->m_racePosition == player->m_racePosition - 1)
            ahead = car;
    if (!ahead)
        return;
    std::int64_t dx = std::int64_t{player->m_lateral} - ahead->m_lateral;
    dx = dx < 0 ? -dx : dx;
    const std::int32_t gap = ringDistance(ahead->m_segment, ahead->m_segmentPos, player->m_segment,
                                          player->m_segmentPos, trackStatics().s_segmentCount);
    if (gap <= 0 || gap >= raceFrameStatics().s_slipstreamRange || dx >= straightHalfWidth(player))
        return;
    player->m_carFlags[3] = 1;
    ZoomedAnimPlayer* streaks = raceFrameStatics().s_slipstreamAnim;
    if (!streaks)
        return;
    if (!wasIn)
        streaks->start(kRaceEffectSpriteE, kSlipstreamAnim, 0, kSlipstreamLoopMs, -1);
    // The players count milliseconds.
    streaks->update(timeToMs(raceStatics().s_raceFrameTime));
}

void followPlayerMove(cEntity* player) {
    const RaceEntityStatics& e = raceEntityStatics();
    if (player->m_lateral == e.s_playerLateral && player->m_segmentPos == e.s_playerSegmentPos)
        return;
    const std::int32_t along = ringDistance(player->m_segment, player->m_segmentPos, e.s_playerSegment,
                                            e.s_playerSegmentPos, trackStatics().s_segmentCount);
    applyPlaneMove(player, e.s_playerSegment, e.s_playerLateral, e.s_playerSegmentPos,
                   player->m_lateral - e.s_playerLateral, along);
}

void raceStep(std::int32_t dt) {
    std::int32_t step = dt < kMaxRaceStep ? dt : kMaxRaceStep;
    RaceFrameStatics& f = raceFrameStatics();
    cEntity* player = playerCar();
    f.s_sharpCurveAhead = 0;
    if (player && segmentCurveAt(player->m_segment) != 0) {
        std::int64_t sum = getCurveSum(player->m_segment);
        if ((sum < 0 ? -sum : sum) > f.s_sharpCurveLimit)
            f.s_sharpCurveAhead = 1;
    }
    // The gate moves before the cars meet it.
    advanceMovingObject(timeToMs(step));
    updateRaceEntities(step);
    // The effect pool's players count milliseconds.
    if (zoomPoolStatics().s_zoomAnimPool)
        updateZoomAnimPool(timeToMs(step));
    if (!raceFinished() && currentEventType() != EventType::StateJudged) {
        if (player)
            followPlayerMove(player);
        updateCamera(step);
        if (player) {
            // The camera's follow-up: the body frame the player's car shows
            // against the view (after the finish the car's own drive runs it).
            updateSteerFrame(player);
            player->m_trackSection = getTrackSection(player->m_segment, player->m_trackSection);
        }
    }
    if (!raceFinished())
        rankRacers();
    updateSlipstream();
    updateShake(step);
}

void randomizeSpeedLines() {
    for (auto& line : raceFrameStatics().s_speedLines) {
        line[0] = raceRandom(2048);
        line[1] = raceRandom(50);
    }
}

} // namespace game

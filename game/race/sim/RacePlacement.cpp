#include "game/race/sim/RacePlacement.h"

#include "game/data/SoundRequests.h"
#include "game/framework/CarFrames.h"
#include "game/framework/SoundIds.h"
#include "game/race/sim/CarPhysics.h"

#include "game/framework/States.h"
#include "game/framework/Texts.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/EntityEffects.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/HudState.h"
#include "game/race/sim/Impacts.h"
#include "game/race/sim/PlayerControl.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/RaceGuide.h"
#include "game/race/sim/RaceObjects.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/sprite/ZoomPlayers.h"
#include "host/Log.h"

namespace game {

namespace {

constexpr std::int32_t kGridPosition = 512;
constexpr std::int32_t kGridSpacing = -1024;
constexpr std::int32_t kStateJudgedLateral = 500;
constexpr std::int32_t kKnockedJumpKind = 6;
// A knock-out by a race object plays this animation once on the struck
// car's fifth effect layer.
constexpr std::int32_t kKnockOutAnimationMs = 4200;
// 100 s: the camera follows a homing hit's target this long.
constexpr std::int32_t kHomingTargetTime = 100 << 12;

// Every car's time table answers this for a 0 entry (and for entry 0).
constexpr std::int32_t kDefaultTime = 5000;

rt::IntArray* copyOf(rt::IntArray* source) {
    std::int32_t length = rt::lengthOf(source);
    rt::IntArray* copy = rt::newIntArray(length);
    rt::Array::copy(source, 0, copy, 0, length);
    return copy;
}

// A race object's hit: the knock-out, with the burst animation when
// `withEffect`, and a car on the ground thrown up.
void knockOutByObject(cEntity* r, bool withEffect) {
    applyImpact(r, ImpactFlag::KnockOut, 0, nullptr);
    if (withEffect)
        startEffectLayer(r, kKnockOutLayer, kKnockOutBurstAnim, kKnockOutAnimationMs, 0);
    if (!r->m_airborne) {
        r->m_airborne = 1;
        r->m_height = 0;
        r->m_jumpKind = kKnockedJumpKind;
    }
}

void hitSoundFor(const cEntity* object) {
    const cEntity* player = playerCar();
    if (player && object->m_owner == player->m_racerIndex)
        requestSound(kImpactSound);
}

// An aimed object reaches its target; answers true (the object retires).
void aimedHit(cEntity* object, cEntity* r) {
    cEntity* player = playerCar();
    if (object->m_homing && player)
        player->m_targetTime = kHomingTargetTime;
    hitSoundFor(object);
    if (!guidedMode()) {
        if (!untouchable(r))
            knockOutByObject(r, true);
    } else {
        EventGoalStatics& g = eventGoalStatics();
        if (g.s_guideStep == 5 || g.s_guideStep == 6) {
            if (!untouchable(r))
                knockOutByObject(r, false);
            if ((g.s_guideStep == 5) != (object->m_homing != 0))
                completeGuideStep();
        }
    }
    r->m_targeted = 0;
    retire(object);
    object->m_active = 0;
}

// The effect layers' animations stopped at their first frame, their passes
// counted afresh.
void rewindEffectLayers(cEntity* car) {
    for (rt::Object* layer : car->m_layerPlayers)
        if (layer && (layer->classId() == rt::ClassId::ZoomedAnimPlayer ||
                      layer->classId() == rt::ClassId::PreZoomedAnimPlayer)) {
            auto* player = static_cast<ZoomedAnimPlayer*>(layer);
            player->restart();
            player->stop();
        }
}

} // namespace

std::int32_t resetOnTrack(cEntity* car, std::int32_t lap, std::int32_t segment, std::int32_t position,
                          std::int32_t lateral, std::int32_t offset, std::int32_t heading) {
    // No item held, selected or about to come from a draw.
    car->m_itemSlot = -1;
    car->m_nextItem = -1;
    car->m_heldItem = -1;
    car->m_itemCharges = 0;
    car->m_itemUses = 0;
    car->m_state = CarState::Normal;
    car->m_effect = CarEffect::None;
    car->m_stateTimer = car->m_effectTimer = car->m_boostTimer = car->m_itemTimer = car->m_pushTimer = 0;
    car->m_itemCooldown = car->m_steerHold = car->m_landLock = 0;
    car->m_hasTarget = 0;
    car->m_targetRacer = -1;
    car->m_collected = 0;
    car->m_sideContact = 0;
    car->m_contactActive = car->m_contactEnd = car->m_contactSettle = car->m_contactFlag = 0;
    car->m_lean = car->m_contactAngle = 0;
    car->m_noMirror = 0;
    car->m_offRoad = car->m_offRoadSide = 0;
    // The gear box's flags and the slipstream's, which the race step sets
    // anew only after the player's car has moved.
    car->m_carFlags[0] = car->m_carFlags[1] = car->m_carFlags[2] = car->m_carFlags[3] = 0;
    car->m_speed = car->m_prevSpeed = car->m_speedStep = 0;
    car->m_stepDistance = car->m_prevStepDistance = 0;
    car->m_spinning = car->m_knocked = car->m_airborne = 0;
    car->m_height = car->m_vSpeed = 0;
    // A car that lay in a gap, or was being lifted back out of one, starts
    // on the road: left fallen it would only play out its drop, left on its
    // path it would rise off the grid instead of driving, and the lateral
    // place its fall kept would rise over the grid as the marker of a car
    // back from a fall.
    car->m_fallen = car->m_forceFall = car->m_onPath = 0;
    car->m_fallStep = car->m_fallLateral = 0;
    // What the last run left in the steering, the jump, the nitro, the
    // item offer and the computer driver's mode and route would steer a
    // restarted run away from the first start's.
    car->m_smoothHeading = car->m_steerDir = car->m_steerAmount = 0;
    car->m_peakHeight = car->m_groundHeight = car->m_jumpKind = 0;
    car->m_landed = car->m_holdLine = car->m_insideLine = 0;
    car->m_nitroFlags[0] = car->m_nitroFlags[1] = 0;
    car->m_offeredItem = car->m_offerTimer = 0;
    car->m_aiMode = 0;
    car->m_aiStep = -1;
    car->m_routeStart = car->m_routeMode = 0;
    car->m_routeBlocker = nullptr;
    // The car has no place on screen until the next view pass gives one.
    car->m_screenX = car->m_screenY = car->m_screenScale = car->m_screenGroundY = car->m_roadSlice = 0;
    rewindEffectLayers(car);
    if (ZoomedAnimPlayer* streaks = raceFrameStatics().s_slipstreamAnim; streaks && isPlayer(car))
        streaks->stop();
    car->m_lap = car->m_prevLap = lap;
    car->m_segment = car->m_prevSegment = segment;
    car->m_segmentPos = car->m_prevSegmentPos = position;
    car->m_lateral = car->m_prevLateral = lateral;
    car->m_heading = heading;
    advanceOnTrack(car, segment, offset);
    car->m_driveMode = kDriveModeDriving;
    car->m_gear = 1;
    car->m_maxSpeed = getTopSpeed(car);
    car->m_active = guidedMode() ? 0 : 1;
    car->m_side = raceRandom(2) == 0 ? 1 : -1;
    car->m_trackSection = getTrackSection(car->m_segment, 0);
    if (isPlayer(car))
        clearPlayerSteering();
    return 0;
}

void placeRacersOnGrid() {
    const TrackStatics& t = trackStatics();
    const EventGoalStatics& g = eventGoalStatics();
    std::int32_t last = t.s_segmentCount > 0 ? t.s_segmentCount - 1 : 0;
    std::int32_t start = last;
    std::int32_t spacing = 0;
    std::int32_t n = racerCount();
    std::int32_t edges = t.s_segmentEdgeFlags && t.s_segmentEdgeFlags->length() > 0
                             ? rt::ByteArray::get(t.s_segmentEdgeFlags, 0)
                             : 0;
    std::int32_t centre = ((edges & 1) - ((edges >> 1) & 1)) * (t.s_roadHalfWidth / 2);
    std::int32_t q = n > 1 ? t.s_roadHalfWidth / 4 : 0;
    switch (currentEventType()) {
    case EventType::Distance:
    case EventType::OpenDistance:
        start = g.s_targetStart;
        break;
    case EventType::Collection:
    case EventType::StopAndGo:
        break;
    case EventType::Score:
        start = g.s_scoreStart;
        break;
    case EventType::Section:
    case EventType::StopZone:
    case EventType::SecondSection:
    case EventType::Sprint:
        start = currentEventField(6, 0);
        break;
    case EventType::StateJudged:
        start = currentEventField(6, 0);
        centre = 0;
        q = kStateJudgedLateral;
        break;
    default:
        spacing = kGridSpacing;
        break;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        cEntity* car = racerAt(i);
        if (!car)
            continue;
        resetOnTrack(car, 0, start, kGridPosition, i % 2 == 0 ? centre + q : centre - q, mulWrap(i, spacing),
                     0);
        car->m_racePosition = i;
    }
    if (cEntity* player = playerCar())
        player->m_racerIndex = n - 1;
    resetGridHud();
}

void hitRacersWithObject(cEntity* object) {
    std::int32_t kind = object->m_itemSlot;
    if (kind != kObjectAimed && kind != kObjectDropped && kind != kObjectThrown)
        return;
    for (std::int32_t i = 0; i < racerCount(); ++i) {
        cEntity* r = racerAt(i);
        if (!r || r->m_racerIndex == object->m_owner)
            continue;
        std::int64_t apart = std::int64_t{object->m_segment} - r->m_segment;
        if (apart >= 2 || apart <= -2)
            continue;
        std::int64_t reach = std::int64_t{straightHalfWidth(r)} + straightHalfWidth(object);
        std::int64_t dx = std::int64_t{object->m_lateral} - r->m_lateral;
        bool touches = (dx < 0 ? -dx : dx) < reach;
        if (kind == kObjectAimed) {
            if (r->m_racerIndex == object->m_targetIndex && (touches || object->m_homing)) {
                aimedHit(object, r);
                return;
            }
            continue;
        }
        if (!touches)
            continue;
        if (!untouchable(r)) {
            if (r->m_heldItem == -1)
                knockOutByObject(r, true);
            else
                useItemCharge(r, true);
        }
        hitSoundFor(object);
        retire(object);
        return;
    }
}

std::int32_t applyRacerDefinition(std::int32_t row, cEntity* car) {
    RacerStatics& s = racerStatics();
    if (!s.s_racerDefinitions)
        loadRacerDefinitions();
    rt::IntArray* definition = racerDefinitionAt(row);
    if (!definition || !car) {
        host::logf(host::LogCategory::Game, "%s: racer %d has no definition", kRacerPackName, row);
        return 0;
    }
    car->m_stats = copyOf(racerListAt(row, 0));
    std::int32_t top = getTopSpeed(car);
    car->m_topSpeedHigh = top + top / 10;
    car->m_gearTable = copyOf(racerListAt(row, 1));
    for (std::int32_t& time : rt::IntArray::span(car->m_gearTable))
        if (time == 0)
            time = kDefaultTime;
    const std::int32_t fromDefinition[] = {8, 7, 9, 10};
    for (std::int32_t i = 0; i < 4; ++i)
        car->m_defValues[i] = rt::IntArray::get(definition, fromDefinition[i]);
    car->m_defValues[4] = s.s_carConstA;
    car->m_defValues[5] = s.s_carConstB;
    car->m_defValues[6] = rt::IntArray::get(definition, 11);
    car->m_defValues[7] = 0;
    car->m_widthProfile = rt::newIntArray(12);
    rt::Array::copy(definition, 12, car->m_widthProfile, 0, 12);
    return resetOnTrack(car, 0, 0, 0, 0, 0, 0);
}

void createPlayerCar() {
    RacerStatics& s = racerStatics();
    cEntity* car = cEntity::cEntityWithType(0);
    s.s_playerCar = car;
    std::int32_t row = getRecordShort(s.s_playerRacerId, 0);
    car->m_carType = row;
    (void)applyRacerDefinition(row, car);
    rt::IntArray* definition = racerDefinitionAt(row);
    if (!definition)
        return;
    car->m_spriteSet = s.s_playerSpriteSet = getRacerSpriteSet(s.s_playerRacerId);
    car->m_defField2 = s.s_playerRacerValue = rt::IntArray::get(definition, 2);
    car->m_name = getString(getRacerNameText(s.s_playerRacerId));
    car->m_driverKind = driverKindOf(car->m_spriteSet);
}

} // namespace game

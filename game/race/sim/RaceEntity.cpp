/*
 * Runs one race step for a racer entity: its effects, the top-speed lag for cars of the lag sprite
 * set, the player's or the computer's own update, contacts of computer cars with the player and
 * with the car placed just ahead, timing-point passes, track triggers and finally the section
 * lookup. Timing lives in `raceEntityStatics`: per-racer section and time arrays, and per section
 * a split record of `kSplitRecordInts` ints holding this lap's time into the lap, the lap
 * before's, and their difference. `resetTimingPoints` builds those arrays from the racer and
 * section counts.
 */
#include "game/race/sim/RaceEntity.h"

#include "game/framework/States.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/ComputerDriver.h"
#include "game/race/sim/EntityEffects.h"
#include "game/race/sim/Impacts.h"
#include "game/race/sim/PlayerControl.h"
#include "game/race/sim/TrackTriggers.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "runtime/StaticClass.h"

namespace game {

namespace {

std::int32_t sectionStart(std::int32_t section) {
    return rt::IntArray::get(trackStatics().s_sectionValues, section);
}

std::int32_t sectionCount() {
    const TrackStatics& t = trackStatics();
    if (!t.s_sectionValues)
        return 0;
    // Clamped to the table's length so section lookups never index past it; 0 without a table.
    return t.s_sectionCount < t.s_sectionValues->length() ? t.s_sectionCount : t.s_sectionValues->length();
}

rt::IntArray* filledIntArray(std::int32_t length, std::int32_t value) {
    rt::IntArray* a = rt::newIntArray(length < 0 ? 0 : length);
    for (std::int32_t i = 0; i < a->length(); ++i)
        rt::IntArray::set(a, i, value);
    return a;
}

// Below top speed the lag rises by 10 up to `kTopSpeedLagMax`; otherwise it falls by the excess in
// whole units, at least 15, never below 0. Example: 20.0 over (81920) takes a lag of 100 to 80. A
// player car at exactly top speed counts as not below, a computer car as below.
void moveTopSpeedLag(const cEntity* car) {
    std::int32_t& lag = raceEntityStatics().s_topSpeedLag;
    bool below =
        car->m_type == kPlayerEntity ? car->m_speed < car->m_maxSpeed : car->m_speed <= car->m_maxSpeed;
    if (below) {
        lag = lag + 10 > kTopSpeedLagMax ? kTopSpeedLagMax : lag + 10;
        return;
    }
    std::int64_t over = (std::int64_t{car->m_speed} - car->m_maxSpeed) >> 12;
    std::int64_t fall = over > 15 ? over : 15;
    lag = lag - fall < 0 ? 0 : static_cast<std::int32_t>(lag - fall);
}

// The player's pass of the timing point of `section`.
void recordPlayerSplit(const cEntity* car, std::int32_t section) {
    RaceEntityStatics& e = raceEntityStatics();
    rt::IntArray* splits = e.s_splitTimes;
    // The time since the player's current lap began.
    std::int32_t into = e.s_raceTime - e.s_playerLapStart;
    if (section == 0) {
        // A new lap: this lap's splits become the lap before's.
        for (std::int32_t k = 0; splits && kSplitRecordInts * k + 2 < splits->length(); ++k) {
            const std::int32_t at = kSplitRecordInts * k;
            rt::IntArray::set(splits, at + 1, rt::IntArray::get(splits, at));
            rt::IntArray::set(splits, at, 0);
            rt::IntArray::set(splits, at + 2, 0);
        }
        e.s_playerLapStart = e.s_raceTime;
        // Crossing the line from the grid starts the first lap; no lap ended.
        if (car->m_lap <= 1)
            return;
    }
    // Example: with three ints a record, section 2 writes at 6, reads the lap before at 7 and the
    // difference at 8.
    const std::int32_t at = kSplitRecordInts * section;
    const std::int32_t before = intAt(splits, at + 1);
    setIntAt(splits, at, into);
    e.s_splitShown = at;
    e.s_splitShownTimer = 0;
    // A difference is shown only once the lap before reached this point; -1 hides it.
    if (before > 0) {
        setIntAt(splits, at + 2, into - before);
        e.s_splitDeltaShown = at;
    } else {
        e.s_splitDeltaShown = -1;
    }
    e.s_splitDeltaTimer = 0;
}

// A racer reaching a section's timing point: its record takes the section
// and the race time, and the player's pass also books its split.
void passTimingPoint(const cEntity* car) {
    // Passes are booked only when the car enters a new segment and the race is still on.
    if (raceFinished() || car->m_segment == car->m_prevSegment)
        return;
    std::int32_t section = timingPointAt(car->m_segment);
    if (section < 0)
        return;
    RaceEntityStatics& e = raceEntityStatics();
    setIntAt(e.s_timingSection, car->m_racerIndex, section);
    setIntAt(e.s_timingTime, car->m_racerIndex, e.s_raceTime);
    if (car->m_type == kPlayerEntity)
        recordPlayerSplit(car, section);
}

bool strikes(CarState state) {
    return state == CarState::Strike || state == CarState::Ghost;
}
bool strikesOrNitro(CarState state) {
    return strikes(state) || state == CarState::Nitro;
}
bool holdsItem(const cEntity* car) {
    return car->m_heldItem >= 0;
}

bool touching(const cEntity* a, const cEntity* b) {
    return checkEntityContact(a, b, false);
}

void knock(cEntity* car) {
    applyImpact(car, ImpactFlag::KnockOut, car->m_speed, nullptr);
}

void useCharge(cEntity* car) {
    useItemCharge(car, true);
}

cEntity* carAhead(const cEntity* car) {
    if (car->m_racePosition < 1)
        return nullptr;
    for (std::int32_t i = 0; i < racerCount(); ++i) {
        cEntity* other = racerAt(i);
        if (other && other != car && other->m_racePosition == car->m_racePosition - 1)
            return other;
    }
    return nullptr;
}

} // namespace

void resetTimingPoints(std::int32_t racers) {
    RaceEntityStatics& e = raceEntityStatics();
    e.s_timingSection = filledIntArray(racers, -1);
    e.s_timingTime = filledIntArray(racers, 0);
    e.s_splitTimes = filledIntArray(kSplitRecordInts * (sectionCount() > 0 ? sectionCount() : 1), 0);
    e.s_playerLapStart = e.s_raceTime;
    e.s_splitShown = e.s_splitDeltaShown = -1;
    e.s_splitShownTimer = e.s_splitDeltaTimer = 0;
}

std::int32_t timingPointAt(std::int32_t segment) {
    // Segment 0 counts as section 0's timing point even without a section table.
    if (segment == 0)
        return 0;
    // The first section starting exactly at `segment` wins.
    for (std::int32_t k = 0; k < sectionCount(); ++k)
        if (sectionStart(k) == segment)
            return k;
    return -1;
}

std::int32_t getTrackSection(std::int32_t pos, std::int32_t hint) {
    std::int32_t n = sectionCount();
    if (n < 1)
        return 0;
    // Positions at or past the last section's start belong to it without a walk.
    if (pos >= sectionStart(n - 1))
        return n - 1;
    // The hint is kept only if it is in range and starts at or before `pos`; the walk then only
    // moves forward.
    std::int32_t i = hint >= 0 && hint < n && sectionStart(hint) <= pos ? hint : 0;
    // A section starting beyond pos exists (the last one does), so the walk
    // ends within one turn of the ring.
    for (std::int32_t steps = 0; steps < n && sectionStart(i) <= pos; ++steps)
        i = i + 1 < n ? i + 1 : 0;
    // Example: starts 0, 10, 20 and pos 15 stop the walk at 2, giving section 1. A pos before
    // section 0's start leaves i at 0 and falls to the last section, as on a ring.
    return i == 0 ? n - 1 : i - 1;
}

void applyContacts(cEntity* car) {
    cEntity* player = playerCar();
    // A knocked car, a car without contact, or a player without contact ends all checks.
    if (car->m_knocked || car->m_state == CarState::NoContact)
        return;
    if (player && player->m_state == CarState::NoContact)
        return;
    if (player && player != car && touching(car, player)) {
        if (strikesOrNitro(player->m_state) && !strikes(car->m_state))
            knock(car);
        if (strikesOrNitro(car->m_state) && player->m_state == CarState::Nitro)
            knock(player);
        // A lower position number is further ahead, so an item holder behind knocks the car ahead
        // and spends a charge.
        if (player->m_racePosition > car->m_racePosition && holdsItem(player)) {
            knock(car);
            useCharge(player);
        }
        if (player->m_racePosition < car->m_racePosition && holdsItem(car)) {
            knock(player);
            useCharge(car);
        }
    }
    cEntity* ahead = carAhead(car);
    if (!ahead || ahead->m_state == CarState::NoContact || !touching(car, ahead))
        return;
    // Against the car ahead, its held item knocks this car unless it strikes, and the charge is
    // spent either way.
    if (holdsItem(ahead)) {
        if (!strikes(car->m_state))
            knock(car);
        useCharge(ahead);
    }
    if (strikes(car->m_state) && !strikes(ahead->m_state))
        knock(ahead);
}

void updateRaceEntity(cEntity* car, std::int32_t dt) {
    updateEffects(car, dt);
    if (car->m_spriteSet == kLagSpriteSet)
        moveTopSpeedLag(car);
    RaceEntityStatics& e = raceEntityStatics();
    if (car->m_type == kPlayerEntity) {
        // The delta from the step before is saved before the update recomputes the car's speed.
        e.s_prevPlayerSpeedDelta = e.s_playerSpeedDelta;
        updatePlayerCar(car, dt);
        passTimingPoint(car);
        e.s_playerSegment = car->m_segment;
        e.s_playerLateral = car->m_lateral;
        e.s_playerSegmentPos = car->m_segmentPos;
        e.s_playerSpeedDelta = car->m_speed - car->m_prevSpeed;
    } else if (car->m_type == kComputerEntity) {
        updateAiCar(car, dt);
        // In guided mode a computer car skips contacts, timing, triggers and the section lookup.
        if (guidedMode())
            return;
        applyContacts(car);
        passTimingPoint(car);
    }
    processTrackTriggers(car);
    // The last section is passed as the hint, so the walk usually starts at or near the answer.
    car->m_trackSection = getTrackSection(car->m_segment, car->m_trackSection);
}

void cEntity::update(std::int32_t dt) {
    updateRaceEntity(this, dt);
}

} // namespace game

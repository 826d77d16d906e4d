/*
 * Decides, from the player's progress through the race, which computer cars are pushed or held.
 * `updateRacePhase` gets the phase from `phaseOfProgress`. A phase change clears the stamp, and
 * the next step re-stamps and, in phases 0 and 1, sets every racer's mode. After that, each
 * decision waits until the device clock has passed the phase's interval, then compares the
 * player's place with the one stamped. `setModeBehindPlayer` and `setModeAheadOfPlayer` walk the
 * places through `carAtPlace` and change at most one car per call. All state lives in
 * `RacePhaseStatics`, which `resetRacePhase` returns to its start.
 */
#include "game/race/sim/RacePhase.h"

#include "classlib/lang/System.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/EntityEffects.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "runtime/StaticClass.h"

namespace game {

std::int64_t raceNowMs() {
    return lib::java_lang_System::currentTimeMillis();
}

void resetRacePhase() {
    RacePhaseStatics& p = racePhaseStatics();
    p.s_racePhase = 0;
    p.s_phaseStamp = -1;
    p.s_phasePosition = 0;
}

// Laps below 1 count as no progress. For example, lap 2, segment 5 and 30 segments a lap give 35;
// with 120 total segments, 35 is at least 21 and at most 40, so the phase is 1.
std::int32_t phaseOfProgress(const cEntity* player) {
    const std::int32_t progress =
        player->m_lap < 1 ? 0 : (player->m_lap - 1) * trackStatics().s_segmentCount + player->m_segment;
    const std::int32_t total = raceStatics().s_totalSegments;
    if (progress < kPhaseStartSegments)
        return 0;
    if (progress <= total / 3)
        return 1;
    if (progress <= 2 * total / 3)
        return 2;
    return 3;
}

cEntity* carAtPlace(std::int32_t place) {
    // A linear scan over every racer: the first car holding `place` is answered, and null entries
    // are skipped.
    for (rt::Object* o : rt::Array::objectElementsAt(raceStatics().s_racers))
        if (auto* car = static_cast<cEntity*>(o); car && car->m_racePosition == place)
            return car;
    return nullptr;
}

namespace {

// Drops the modes `kAiModeHeld` and `kAiModePushed` that no longer fit where
// the car is against the player; the last car of the list keeps its mode.
void releaseStaleModes(const cEntity* player) {
    for (std::int32_t i = 0; i + 1 < racerCount(); ++i) {
        cEntity* car = racerAt(i);
        if (!car || car == player)
            continue;
        // Place 0 leads, so a smaller place number is further ahead. A held car the player has
        // passed, or a pushed car that has got ahead of the player, goes back to race pace.
        bool playerAhead = player->m_racePosition < car->m_racePosition;
        if ((car->m_aiMode == kAiModeHeld && playerAhead) || (car->m_aiMode == kAiModePushed && !playerAhead))
            car->m_aiMode = kAiModeRacePace;
    }
}

} // namespace

void setModeBehindPlayer() {
    const cEntity* player = playerCar();
    if (!player)
        return;
    // Walks from the place behind the player towards the last place. The distance must be -8192 or
    // less, and only the first car that fits is changed.
    for (std::int32_t place = placeBehind(player); place >= 0 && place < racerCount(); ++place) {
        cEntity* car = carAtPlace(place);
        if (car && car != player && car->m_aiMode != kAiModePushed &&
            distanceBetween(car, player) < -(kPhaseModeGap - 1)) {
            car->m_aiMode = kAiModePushed;
            return;
        }
    }
}

void setModeAheadOfPlayer() {
    const cEntity* player = playerCar();
    if (!player)
        return;
    // Walks from the place ahead of the player down to the leader. The distance must be at least
    // 8192, and only the first car that fits is changed.
    for (std::int32_t place = placeAhead(player); place >= 0; --place) {
        cEntity* car = carAtPlace(place);
        if (car && car != player && car->m_aiMode != kAiModeHeld &&
            distanceBetween(car, player) >= kPhaseModeGap) {
            car->m_aiMode = kAiModeHeld;
            return;
        }
    }
}

void updateRacePhase() {
    const cEntity* player = playerCar();
    if (!player)
        return;
    RacePhaseStatics& p = racePhaseStatics();
    const std::int32_t phase = phaseOfProgress(player);
    if (phase != p.s_racePhase) {
        p.s_racePhase = phase;
        p.s_phaseStamp = -1;
    }
    if (phase > 0)
        releaseStaleModes(player);

    const std::int64_t now = raceNowMs();
    const std::int32_t position = player->m_racePosition;
    auto stamp = [&] {
        p.s_phaseStamp = now;
        p.s_phasePosition = position;
    };
    // This is the first step after a reset or a phase change: it only stamps, and phases 2 and 3
    // set no mode here.
    if (p.s_phaseStamp < 0) {
        stamp();
        if (phase == 0)
            setRacersAiMode(kAiModeRecovered);
        else if (phase == 1)
            setRacersAiMode(kAiModeRacePace);
        return;
    }
    // The wait is strictly longer than the interval. Stamped at 10000 in phase 2, the step does
    // nothing at 12500 and acts at 12501.
    if (now - p.s_phaseStamp <= p.s_phaseInterval[phase])
        return;
    // A player in the lead counts as having gained even when the place is unchanged. The last
    // place is any place at or past `racerCount() - 1`.
    const bool gained = position < p.s_phasePosition || position == 0;
    const bool last = position >= racerCount() - 1;
    switch (phase) {
    // In phase 1, a player who neither gained nor lost a place and is not last changes no car, but
    // the clock is still re-stamped.
    case 1:
        if (gained)
            setModeBehindPlayer();
        else if (position > p.s_phasePosition || last)
            setModeAheadOfPlayer();
        stamp();
        break;
    case 2:
        if (gained)
            setModeBehindPlayer();
        else
            setModeAheadOfPlayer();
        stamp();
        break;
    case 3:
        // The stamp stays: from here the decision is taken every step.
        if (last)
            setModeAheadOfPlayer();
        else
            setRacersAiMode(kAiModeRacePace);
        break;
    default:
        stamp();
        break;
    }
}

} // namespace game

/*
 * Answers the race's shared queries over the racers, the track ring and the current event row. It
 * wraps segment numbers onto the ring, guards reads and writes of the per-racer tables, and keeps
 * the racer array in race order by one incremental sorting pass each call.
 */
#include "game/race/state/RaceState.h"

#include "game/data/EventSlots.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/TrackData.h"
#include "game/race/state/cEntity.h"
#include "runtime/StaticClass.h"

namespace game {

rt::IntArray* currentEventRow() {
    const std::int32_t slot = eventSlotStatics().s_currentEvent;
    // The slot's track and variant pick the row; eventRow decides what a missing row gives.
    return eventRow(getEventTrack(slot), getEventVariant(slot));
}

std::int32_t currentEventField(std::int32_t field, std::int32_t fallback) {
    rt::IntArray* row = currentEventRow();
    // A negative field or one past the row's end answers the fallback instead of reading outside
    // the array.
    if (!row || field < 0 || field >= row->length())
        return fallback;
    return rt::IntArray::get(row, field);
}

namespace {

// `segment` wrapped into a ring of `count` (at least 1) segments. Most
// numbers asked for are on the ring already or one ring away, and need no
// division.
std::int32_t wrapOnRing(std::int32_t segment, std::int32_t count) {
    // The two quick cases cover a number already on the ring and one at most one ring below it,
    // e.g. -2 on a ring of 10 gives 8.
    if (segment >= 0) {
        if (segment < count)
            return segment;
    } else if (segment >= -count) {
        return segment + count;
    }
    // A segment number is at most a few rings away; the remainder keeps a
    // wild value from looping long.
    segment %= count;
    // The remainder keeps the sign of the dividend, so -27 % 10 is -7, and adding 10 gives 3.
    return segment < 0 ? segment + count : segment;
}

} // namespace

std::int32_t wrapFarSegment(std::int32_t segment, std::int32_t count) {
    // The inline wrapSegment calls this only for numbers its own quick cases did not settle.
    return wrapOnRing(segment, count);
}

std::int32_t segmentCurveAt(std::int32_t segment) {
    const TrackStatics& t = trackStatics();
    // Without segments wrapOnRing would divide by zero, so an empty ring answers 0.
    if (t.s_segmentCount < 1 || !t.s_segmentCurve)
        return 0;
    return rt::IntArray::get(t.s_segmentCurve, wrapOnRing(segment, t.s_segmentCount));
}

std::int32_t intAt(const rt::IntArray* a, std::int32_t i) {
    return a && i >= 0 && i < a->length() ? rt::IntArray::get(a, i) : 0;
}

void setIntAt(rt::IntArray* a, std::int32_t i, std::int32_t value) {
    if (a && i >= 0 && i < a->length())
        rt::IntArray::set(a, i, value);
}

void addIntAt(rt::IntArray* a, std::int32_t i, std::int32_t value) {
    // An index outside the array reads as 0 and the write is dropped, so nothing changes there.
    setIntAt(a, i, intAt(a, i) + value);
}

std::int32_t distanceBetween(const cEntity* a, const cEntity* b) {
    return trackDistance(a->m_lap, a->m_segment, a->m_segmentPos, b->m_lap, b->m_segment, b->m_segmentPos,
                         trackStatics().s_segmentCount);
}

bool hasFinished(const cEntity* car) {
    return car->m_lap > raceStatics().s_laps;
}

bool racersInRaceOrder() {
    for (std::int32_t i = 0; i < racerCount(); ++i) {
        const cEntity* car = racerAt(i);
        if (!car || car->m_racePosition != i)
            return false;
    }
    return true;
}

// Runs from the back towards the front, so a car swapped up to i-1 is compared again with the car
// at i-2 on the next turn; a car that passed two others climbs both places in one pass.
void rankRacers() {
    rt::ObjectArray* racers = raceStatics().s_racers;
    const std::int32_t laps = raceStatics().s_laps;
    const std::int32_t segments = trackStatics().s_segmentCount;
    for (std::int32_t i = rt::lengthOf(racers) - 1; i >= 1; --i) {
        auto* ahead = static_cast<cEntity*>(rt::ObjectArray::get(racers, i - 1));
        auto* behind = static_cast<cEntity*>(rt::ObjectArray::get(racers, i));
        if (!ahead || !behind)
            continue;
        // Cars ahead of a finished car are not reordered in this pass either.
        if (ahead->m_lap > laps)
            return;
        // Swaps only when the car behind is strictly further along, a track distance of at least
        // 1; a tie keeps the order.
        if (behind->m_racePosition <= ahead->m_racePosition ||
            trackDistance(behind->m_lap, behind->m_segment, behind->m_segmentPos, ahead->m_lap,
                          ahead->m_segment, ahead->m_segmentPos, segments) < 1)
            continue;
        // Place and slot change together so that each car's place stays its index.
        behind->m_racePosition = i - 1;
        ahead->m_racePosition = i;
        rt::ObjectArray::set(racers, i - 1, behind);
        rt::ObjectArray::set(racers, i, ahead);
    }
}

namespace {

template <class Match>
cEntity* findRacer(Match match) {
    // Returns the first match in array order, which is race order, so the leading car of a kind is
    // found.
    for (rt::Object* o : rt::Array::objectElementsAt(raceStatics().s_racers))
        if (auto* car = static_cast<cEntity*>(o); car && match(car))
            return car;
    return nullptr;
}

} // namespace

cEntity* findRacerByIndex(std::int32_t index) {
    return findRacer([index](const cEntity* car) { return car->m_racerIndex == index; });
}

cEntity* findRacerByKind(std::int32_t kind) {
    return findRacer([kind](const cEntity* car) { return car->m_driverKind == kind; });
}

void setRacersAiMode(std::int32_t mode) {
    // Null slots are passed over.
    for (std::int32_t i = 0; i < racerCount(); ++i)
        if (cEntity* car = racerAt(i))
            car->m_aiMode = mode;
}

} // namespace game

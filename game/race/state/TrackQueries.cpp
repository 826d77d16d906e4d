/*
 * Answers read-only track questions from the race's shared statics: the curvature summed along a
 * bend, the current event's dynamic trigger entries, and side profile fields. Each lookup walks
 * nested runtime arrays and gives 0, -1 or false where an array is null or an index falls outside
 * it, rather than failing. getCodeLap builds on findDynamicTrigger, which reaches the entry
 * through the event slot's track and then its variant.
 */
#include "game/race/state/TrackQueries.h"

#include "game/data/EventSlots.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/data/TriggerCodeLayout.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"

#include <climits>
#include <span>

namespace game {

namespace {

// A null array or an index outside 0..length-1 gives null, so a missing level of the trigger table
// ends the lookup quietly.
rt::Object* elementOrNull(rt::ObjectArray* a, std::int32_t i) {
    return a && i >= 0 && i < a->length() ? rt::ObjectArray::get(a, i) : nullptr;
}

} // namespace

std::int32_t getCurveSum(std::int32_t segment) {
    std::int32_t first = segmentCurveAt(segment);
    if (first == 0)
        return 0;
    const TrackStatics& t = trackStatics();
    const std::int32_t count = t.s_segmentCount;
    std::int32_t sum = 0;
    // The walk along the ring reads the curve table itself while the table
    // covers the ring and the numbers walked do not wrap past the int range;
    // it answers what `segmentCurveAt` of each number answers.
    rt::IntArray* curves = t.s_segmentCurve;
    const std::span<const std::int32_t> table = curves && curves->length() >= count
                                                    ? rt::IntArray::span(curves, 0, count)
                                                    : std::span<std::int32_t>{};
    // The direct table walk runs only when the table holds all count curves; otherwise each curve
    // comes from segmentCurveAt below.
    if (static_cast<std::int64_t>(table.size()) == count && segment <= INT32_MAX - count) {
        std::int32_t at = wrapSegment(segment);
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t curve = table[static_cast<std::size_t>(at)];
            // The product is below 1 when the curve is 0 or bends the other way, which ends the
            // bend; for example curves 3, 4, -2 starting from a curve of 3 sum to 7.
            if (std::int64_t{curve} * first < 1)
                break;
            sum += curve;
            // Wrapping by hand keeps the index inside the table without calling wrapSegment on
            // each step.
            if (++at == count)
                at = 0;
        }
        return sum;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t curve = segmentCurveAt(segment + i);
        if (std::int64_t{curve} * first < 1)
            break;
        sum += curve;
    }
    return sum;
}

bool isCodeForVariant(std::int32_t code) {
    return triggerVariant(code) == getEventVariant(eventSlotStatics().s_currentEvent);
}

bool findDynamicTrigger(std::int32_t code, std::int32_t& entry) {
    const std::int32_t slot = eventSlotStatics().s_currentEvent;
    auto* variants =
        static_cast<rt::ObjectArray*>(elementOrNull(eventStatics().s_dynamicTriggers, getEventTrack(slot)));
    auto* entries = static_cast<rt::IntArray*>(elementOrNull(variants, getEventVariant(slot)));
    std::int32_t id = triggerNumber(code);
    // On false, `entry` keeps whatever the caller put in it.
    if (!entries || id >= entries->length())
        return false;
    entry = rt::IntArray::get(entries, id);
    return true;
}

std::int32_t getCodeLap(std::int32_t code) {
    std::int32_t entry = 0;
    if (!findDynamicTrigger(code, entry))
        return -1;
    if (!isEveryLapEntry(entry))
        return entryLap(entry);
    const cEntity* player = playerCar();
    return player ? player->m_lap : -1;
}

std::int32_t getLaneProfileValue(std::int32_t side, std::int32_t seg, std::int32_t field) {
    const TrackStatics& t = trackStatics();
    const rt::IntArray* rows = side == 2 ? t.s_leftProfile : t.s_rightProfile;
    std::int32_t segment = wrapSegment(seg);
    if (field < 0 || field >= kLaneProfileInts || !rows || segment >= rows->length())
        return 0;
    // The row times the row size is formed in 64 bits, so a large or negative row cannot wrap
    // before the bounds check below.
    std::int64_t at = std::int64_t{rt::IntArray::get(rows, segment)} * kLaneProfileInts + field;
    if (!t.s_sideProfiles || at < 0 || at >= t.s_sideProfiles->length())
        return 0;
    return rt::IntArray::get(t.s_sideProfiles, static_cast<std::int32_t>(at));
}

} // namespace game

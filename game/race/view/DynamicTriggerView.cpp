/*
 * Decides which dynamic-trigger entries the view shows and writes lane marks for the standing item
 * boxes in painted slices into the trigger state that the computer drivers read.
 * `markRoadsideLanes` walks the painted slices from slice 12 down to 0 and reads each segment's
 * trigger codes. It filters them through `findShownDynamicTrigger` and `isEntryValueShown`, then
 * passes item-box entries to `markLane`. `markLane` projects the lane's lateral position, checks
 * that the box still stands, then writes the lane target and turns on the lane-target switch.
 */
#include "game/race/view/DynamicTriggerView.h"

#include "game/framework/States.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/data/TriggerCodeLayout.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/TrackTriggers.h"
#include "game/race/state/TrackQueries.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/RoadProjection.h"
#include "game/race/view/ViewPass.h"
#include "game/sprite/ZoomPlayers.h"

namespace game {

namespace {

// Lane 3 lies at lateral 0, and each lane step is 512 units: lane 5 gives (5 - 3) * 512 = 1024,
// lane 0 gives -1536.
constexpr std::int32_t kLaneMarkWidth = 512;
constexpr std::int32_t kLaneMarkOffset = 3;

// A box stands while its lane is not flagged taken in the segment's flags. A missing flag array,
// or a segment outside it, counts as not standing.
bool isItemBoxStanding(std::int32_t segment, std::int32_t lane) {
    const rt::ByteArray* taken = trackStatics().s_segmentFlagsA;
    return taken && segment >= 0 && segment < taken->length() && !isLaneTaken(taken, segment, lane);
}

// Projection and the item-box player are checked before the standing test, so a lane point that
// does not project, or a race with no players yet, marks nothing.
void markLane(std::int32_t slice, std::int32_t entry) {
    const std::int32_t lane = entryLane(entry);
    const std::int32_t lateral = laneMarkLateral(lane);
    if (!getRoadSliceX(roadCamera(), slice, lateral, 0, 0).visible || !itemBoxPlayer())
        return;
    TriggerStatics& s = triggerStatics();
    if (!isItemBoxStanding(roadSliceStatics().s_sliceSegment[slice], lane))
        return;
    // A target already holding `kLaneTaken` keeps it. A lane outside the target array writes no
    // target, but the switch below still goes on.
    if (s.s_laneTargets && lane < s.s_laneTargets->length() &&
        rt::IntArray::get(s.s_laneTargets, lane) != kLaneTaken)
        rt::IntArray::set(s.s_laneTargets, lane, lateral);
    s.s_laneTargetsOn = 1;
}

} // namespace

// Next-lap example: with 100 segments and the player at segment 90, slice segment 5 passes (90 +
// 15 = 105 >= 105), while slice segment 6 does not (105 < 106).
bool isEntryOnPlayersLap(std::int32_t entry, std::int32_t sliceSegment) {
    if (isEveryLapEntry(entry))
        return true;
    const cEntity* player = playerCar();
    if (!player)
        return false;
    const std::int32_t lap = entryLap(entry);
    if (lap == player->m_lap)
        return true;
    if (lap != player->m_lap + 1)
        return false;
    return player->m_segment + 15 >= trackStatics().s_segmentCount + sliceSegment;
}

bool findShownDynamicTrigger(std::int32_t code, std::int32_t sliceSegment, std::int32_t& entry) {
    if (!isCodeForVariant(code) || !findDynamicTrigger(code, entry) ||
        !isEntryOnPlayersLap(entry, sliceSegment))
        return false;
    // An entry flagged `kEntryWeatherOnly` shows only when the track's ambience is
    // `kParticleWeather`.
    return (entry & kEntryWeatherOnly) == 0 || trackStatics().s_trackAmbience == kParticleWeather;
}

bool isEntryValueShown(std::int32_t value) {
    if (!guidedMode())
        return true;
    const std::int32_t step = eventGoalStatics().s_guideStep;
    switch (value) {
    case kEntryItemBox:
        return step == 4;
    case kEntryCoin:
        return step >= 7;
    case kEntryTenCoin:
    case kEntryBump:
        return step >= 8;
    case kEntryLaneObject:
    case kEntryWideLaneObject:
        return false;
    default:
        return true;
    }
}

std::int32_t laneMarkLateral(std::int32_t lane) {
    return (lane - kLaneMarkOffset) * kLaneMarkWidth;
}

ZoomedAnimPlayer* itemBoxPlayer() {
    return zoomPoolStatics().s_fxPlayerA;
}

void markRoadsideLanes() {
    const TrackStatics& t = trackStatics();
    const RoadSliceStatics& s = roadSliceStatics();
    if (!t.s_triggerCodes)
        return;
    for (std::int32_t k = kPaintedSliceCount - 1; k >= 0; --k) {
        if (isSliceTurnedAway(k))
            continue;
        const std::int32_t segment = s.s_sliceSegment[k];
        const SegmentTriggerCodes codes = segmentTriggerCodes(segment);
        for (std::int32_t j = 0; j < codes.count; ++j) {
            const std::int32_t c = codes.at(j);
            std::int32_t entry = 0;
            if (c == 0 || triggerKind(c) != kTriggerDynamic || !findShownDynamicTrigger(c, segment, entry))
                continue;
            // Only entries whose top byte is 0xFF and whose low byte is the item-box value are
            // marked, and only when the guided race allows item boxes at its current step.
            if (((entry >> 24) & 255) == 0xFF && (entry & 255) == kEntryItemBox &&
                isEntryValueShown(kEntryItemBox))
                markLane(k, entry);
        }
    }
}

} // namespace game

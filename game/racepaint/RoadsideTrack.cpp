/*
 * At race set-up, points the roadside names at the loaded track's arrays, shortening or dropping
 * what the painters could index past, then answers their per-segment and per-kind lookups.
 * `setupRoadside` must run after the track is loaded and before any lookup, since every accessor
 * reads only the fields it sets. The accessors check each index against the counts set here, so
 * bad indices yield zero values or null instead of a read past an array.
 */
#include "game/racepaint/RoadsideTrack.h"

#include "game/race/data/TrackData.h"
#include "game/race/state/RaceState.h"
#include "game/racepaint/RoadsideView.h"
#include "host/Log.h"
#include "runtime/StaticClass.h"

#include <algorithm>
#include <string>

namespace game {

void setupRoadside() {
    const TrackStatics& track = trackStatics();
    RoadsideTrackStatics& r = roadsideTrack();
    // Resetting every field first means nothing from the previous race survives when the new track
    // lacks it.
    r = RoadsideTrackStatics{};
    // Where the fog starts and the colours the ground and the walls fade
    // into with depth (track style 7 and 9).
    RoadsideViewStatics& view = roadsideView();
    view.s_fogStart = track.s_trackHeaderValue;
    view.s_fogColour = trackStyle(TrackStyleSlot::GroundFogColour);
    view.s_wallFogColour = trackStyle(TrackStyleSlot::WallFogColour);
    const std::int32_t ring = track.s_segmentCount;
    // Each cut adds a message, joined by "; ", so a race logs at most one line and nothing when
    // nothing was cut.
    std::string cut;
    auto note = [&cut](const char* what) {
        cut += cut.empty() ? "" : "; ";
        cut += what;
    };

    r.s_segmentWalls = track.s_segmentBytesA;
    if (r.s_segmentWalls && rt::lengthOf(r.s_segmentWalls) < ring) {
        r.s_segmentWalls = nullptr;
        note("the walls are shorter than the ring: none");
    }
    r.s_segmentBanks = track.s_segmentDecor;
    if (r.s_segmentBanks && rt::lengthOf(r.s_segmentBanks) < ring) {
        r.s_segmentBanks = nullptr;
        note("the banks are shorter than the ring: none");
    }

    r.s_wallSides = track.s_spotBytes;
    r.s_wallHeight = track.s_spotValues;
    r.s_wallColours = track.s_trackIntPairs;
    // Each kind needs two colour ints, hence the halving. Example: 5 spots, 5 side bytes, 4
    // heights and 9 colours give min(5, 5, 4, 4) = 4 kinds.
    const std::int32_t kinds = std::min({track.s_spotCount, rt::lengthOf(r.s_wallSides),
                                         rt::lengthOf(r.s_wallHeight), rt::lengthOf(r.s_wallColours) / 2});
    // Clamped at 0, so a negative spot count leaves no kinds.
    r.s_wallKindCount = std::max(kinds, 0);
    if (r.s_wallKindCount < track.s_spotCount)
        note("some wall kinds have no height or colours");
    // This scan only feeds the log and stops at the first bad wall; the bytes stay as they are,
    // and `segmentWall` filters each one when it is read.
    if (r.s_segmentWalls) {
        for (std::int32_t segment = 0; segment < ring; ++segment) {
            const std::int32_t wall = rt::ByteArray::get(r.s_segmentWalls, segment);
            if ((wall & wall_bits::kWallMask) == wall_bits::kWall &&
                (wall & wall_bits::kKindMask) >= r.s_wallKindCount) {
                note("a wall names a kind past the kinds: no wall there");
                break;
            }
        }
    }

    r.s_sectionModelSizes = track.s_objectShapeCounts;
    r.s_sectionModels = track.s_objectShapes;
    r.s_sectionModelCount =
        std::min({track.s_objectCount, rt::lengthOf(r.s_sectionModelSizes), rt::lengthOf(r.s_sectionModels)});
    if (!cut.empty())
        host::logf(host::LogCategory::Game, "track roadside: %s", cut.c_str());
}

std::int32_t segmentWall(std::int32_t segment) {
    const RoadsideTrackStatics& r = roadsideTrack();
    if (!r.s_segmentWalls)
        return 0;
    // The mask turns the signed byte into 0..255, so callers get the unsigned value.
    const std::int32_t wall = rt::ByteArray::get(r.s_segmentWalls, wrapSegment(segment)) & 0xFF;
    // Only bytes that mark a wall are checked against the kind count; other bytes are returned
    // whatever their low bits hold.
    if ((wall & wall_bits::kWallMask) == wall_bits::kWall &&
        (wall & wall_bits::kKindMask) >= r.s_wallKindCount)
        return 0;
    return wall;
}

std::int32_t segmentBank(std::int32_t segment) {
    const RoadsideTrackStatics& r = roadsideTrack();
    return r.s_segmentBanks ? rt::ByteArray::get(r.s_segmentBanks, wrapSegment(segment)) & 0xFF : 0;
}

bool hasBanks() {
    return roadsideTrack().s_segmentBanks != nullptr;
}

WallKind wallKind(std::int32_t kind) {
    const RoadsideTrackStatics& r = roadsideTrack();
    // The default has zero sides, zero height and zero colours, so an out-of-range kind draws
    // nothing.
    WallKind out;
    if (kind < 0 || kind >= r.s_wallKindCount)
        return out;
    out.sides = rt::ByteArray::get(r.s_wallSides, kind);
    out.height = rt::ShortArray::get(r.s_wallHeight, kind);
    out.colours[0] = rt::IntArray::get(r.s_wallColours, 2 * kind);
    out.colours[1] = rt::IntArray::get(r.s_wallColours, 2 * kind + 1);
    return out;
}

rt::ObjectArray* sectionModel(std::int32_t model) {
    const RoadsideTrackStatics& r = roadsideTrack();
    if (model < 0 || model >= r.s_sectionModelCount)
        return nullptr;
    rt::Object* primitives = rt::ObjectArray::get(r.s_sectionModels, model);
    // The entries are generic objects, so anything that is not an object array answers null
    // instead of being cast.
    if (!primitives || primitives->classId() != rt::ClassId::ObjectArray)
        return nullptr;
    return static_cast<rt::ObjectArray*>(primitives);
}

} // namespace game

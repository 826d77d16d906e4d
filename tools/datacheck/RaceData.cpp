// The tracks, the events and the racers.

#include "game/data/PackReader.h"
#include "game/framework/StartupLoad.h"
#include "game/framework/Streams.h"
#include "game/frontend/RaceLoader.h"
#include "game/race/data/EventRowLayout.h"
#include "game/race/data/RaceImages.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/state/DrivingTuning.h"
#include "game/racepaint/RoadsideView.h"
#include "game/sprite/SpriteLoading.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"
#include "tools/datacheck/Rules.h"

#include <set>

namespace datacheck {

namespace {

// Camera path points: segment, eye height, heading, speed.
constexpr std::int32_t kCameraPointShorts = 4;
// Index of the speed field within a point. Field 0 is the segment.
constexpr std::int32_t kCameraSpeed = 3;

// A null `paths` checks nothing. Each path holds four shorts per point, and leftover shorts are
// dropped: 9 shorts give 2 points.
void checkCameraPaths(Findings& findings, const std::string& resource, const rt::ObjectArray* paths) {
    for (std::int32_t p = 0; paths && p < paths->length(); ++p) {
        const auto* path = static_cast<const rt::ShortArray*>(rt::ObjectArray::get(paths, p));
        std::string where = resource + " camera path " + std::to_string(p);
        std::int32_t points = path ? path->length() / kCameraPointShorts : 0;
        // A null path counts as zero points.
        if (points < 2) {
            addFinding(findings, where, "camera-path", "has fewer than two points");
            continue;
        }
        auto value = [&](std::int32_t point, std::int32_t field) {
            return rt::ShortArray::get(path, point * kCameraPointShorts + field);
        };
        // Only neighbouring points are compared: 0 with 1, 1 with 2, and so on.
        for (std::int32_t i = 0; i + 1 < points; ++i) {
            if (value(i, 0) == value(i + 1, 0))
                addFinding(findings, where, "camera-path",
                           "points " + std::to_string(i) + " and " + std::to_string(i + 1) +
                               " stand on one segment");
            if (value(i, kCameraSpeed) == 0 && value(i + 1, kCameraSpeed) == 0)
                addFinding(findings, where, "camera-path",
                           "points " + std::to_string(i) + " and " + std::to_string(i + 1) +
                               " both have speed 0: the camera would stand still");
        }
    }
}

// Names an entry as the pack's name, without its first character, followed by " entry " and the
// number.
std::string packEntry(std::int32_t number, std::int32_t entry) {
    return printable(rt::getStaticClass().getConstantString(number)).substr(1) + " entry " +
           std::to_string(entry);
}

// What the race load reads for the track just loaded: its backdrop sprites
// (step 7), a road picture for each of its image ids (step 9) and a sprite
// of the second table for each slot its objects mark (step 32). A missing
// one abandons the load. Slots already seen are skipped.
void checkTrackResources(Findings& findings, const std::string& resource,
                         std::set<std::int32_t>& objectSlots) {
    // These statics belong to the track that checkRaceData's loadTrack has just loaded.
    const game::TrackStatics& t = game::trackStatics();
    openPack(rt::constants::kSpritePack);
    for (std::int32_t slot : {t.s_backdropSprite, t.s_backdropSprite2}) {
        // Slot 0 and slots outside 0..kSpriteCount are neither read nor reported.
        rt::ByteArray* bytes = slot > 0 && slot < game::kSpriteCount ? game::packReadEntry(slot) : nullptr;
        if (slot > 0 && slot < game::kSpriteCount && (!bytes || bytes->length() == 0))
            addFinding(findings, packEntry(rt::constants::kSpritePack, slot), "backdrop-sprite",
                       "empty; " + resource + " draws it as its backdrop");
    }
    openPack(rt::constants::kRaceImagePack);
    const rt::ShortArray* ids = t.s_trackImageIds;
    // Every image id the track lists is tried. If there is no id table, this part is skipped.
    for (std::int32_t i = 0; ids && i < ids->length(); ++i) {
        const std::int32_t id = rt::ShortArray::get(ids, i);
        if (!game::loadImageFromPack(id))
            addFinding(findings, packEntry(rt::constants::kRaceImagePack, id), "road-picture",
                       "no image; " + resource + " names it as a road picture");
    }
    // The scenery picture the track names (step 8).
    if (const std::int32_t scenery = game::sceneryImageEntry();
        scenery >= 0 && !game::loadImageFromPack(scenery))
        addFinding(findings, packEntry(rt::constants::kRaceImagePack, scenery), "scenery-picture",
                   "no image; " + resource + " names it as its scenery");
    openPack(rt::constants::kObjectSpritePack);
    const rt::ObjectArray* marks = game::startupStatics().s_objectFlags;
    // Only slots below both the marks' length and kObjectSpriteSlots are checked.
    for (std::int32_t slot = 0; marks && slot < std::min(marks->length(), game::kObjectSpriteSlots); ++slot) {
        const auto* mark = static_cast<const rt::ByteArray*>(rt::ObjectArray::get(marks, slot));
        // Null or empty marks and marks whose first byte is 0 are skipped. insert fails for a slot
        // an earlier track already had checked, so each slot's sprite is loaded once across all
        // tracks.
        if (!mark || mark->length() == 0 || rt::ByteArray::get(mark, 0) == 0 ||
            !objectSlots.insert(slot).second)
            continue;
        if (!game::loadSpritePlain(slot, 0))
            addFinding(findings, packEntry(rt::constants::kObjectSpritePack, slot), "object-sprite",
                       "no sprite; " + resource + " marks the slot for its objects");
    }
    // Leaves no pack open for the next track's loadTrack.
    game::closeStream();
}

} // namespace

void checkRaceData(Findings& findings) {
    // Shared by every track so that checkTrackResources checks each object slot only once.
    std::set<std::int32_t> objectSlots;
    // An empty string from racerDataProblem means no problem was found.
    if (std::string problem = game::racerDataProblem(); !problem.empty())
        addFinding(findings, "racers.pak", "racers", problem);
    const rt::ObjectArray* racers = game::racerStatics().s_racerDefinitions;
    // The upper bound for each event's racer count.
    std::int32_t racerCount = rt::lengthOf(racers);
    for (std::int32_t track = 0; track < game::kTrackCount; ++track) {
        std::string resource = "tracks.pak entry " + std::to_string(track);
        game::loadTrack(track);
        const game::TrackStatics& t = game::trackStatics();
        // A track that did not load gets this one finding, and its other checks are skipped.
        if (t.s_trackLoaded != 1) {
            addFinding(findings, resource, "track-loads", "the track does not load");
            continue;
        }
        // For example, with a kFogEnd of 100, a header value of 100 is reported and 99 passes.
        if (t.s_trackHeaderValue >= game::kFogEnd)
            addFinding(findings, resource, "fog-start",
                       "fog starts at " + std::to_string(t.s_trackHeaderValue) + ", not below " +
                           std::to_string(game::kFogEnd));
        for (std::int32_t s = 0; s < t.s_segmentCount; ++s) {
            // Each segment has two attribute bytes, and the surface is the second. Segment 3's
            // surface is byte 7.
            std::int32_t surface = rt::ByteArray::get(t.s_segmentAttributes, 2 * s + 1);
            if (surface < 0 || surface >= game::kSurfaceCount) {
                addFinding(findings, resource, "surface-index",
                           "segment " + std::to_string(s) + " has surface " + std::to_string(surface));
                // Stops at the first bad segment, so a track gets at most one surface finding.
                break;
            }
        }
        checkCameraPaths(findings, resource, t.s_cameraPathTable);
        checkTrackResources(findings, resource, objectSlots);
        // Only the track's first event row is checked. A missing row gives 0 cars, which is
        // reported.
        rt::IntArray* row = game::eventRow(track, 0);
        std::int32_t cars = row ? rt::IntArray::get(row, game::kEventRacersField) : 0;
        if (cars < 1 || cars > racerCount)
            addFinding(findings, "events.pak entry " + std::to_string(track), "racer-count",
                       std::to_string(cars) + " racers; there are " + std::to_string(racerCount));
    }
    // The roadside images every race loads with its scenery (step 8).
    openPack(rt::constants::kRaceImagePack);
    // Checked once after every track, since these images do not depend on the track.
    for (const std::int32_t roadside : {1, 2, 0})
        if (!game::loadImageFromPack(roadside))
            addFinding(findings, packEntry(rt::constants::kRaceImagePack, roadside), "roadside-image",
                       "no image; every race draws it by the road");
    game::closeStream();
}

} // namespace datacheck

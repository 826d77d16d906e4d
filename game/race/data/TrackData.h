#pragma once
// The loaded track: the statics the race and its painters read, filled from
// one entry of the track pack (constant string 158), one entry per track.
// The entry's layout, section by section, is TrackEntryLayout.h, which
// `tools/datakit/TrackWriter.h` writes from too.
//
// Each count is checked against the bytes left in the entry before anything
// is made for it: a count that does not fit stops the load with one line
// naming the pack and the field, and so does an entry that ends inside a
// fixed field. A track stopped so is marked not loaded (`s_trackLoaded` 0)
// and no race may be set up on it. Values stored before the fault stay.
//
// Names: the track ring's statics carry the names the race's track model
// fixes for them, by which the race reads and writes them: the slopes
// `s_segmentHeight`, the surface pairs `s_segmentAttributes` and the codes
// per segment `s_triggersPerSegment`, which the entry's own description
// calls the segment pitch, the segment surface and the codes per segment.
// The colour reader is the race's `readColor` (the entry reader's
// `EntryReader::colour` reads the same 24 bits inside the loader).
//
// Game thread only.
#include "game/race/data/TrackEntryLayout.h"
#include "game/race/data/TriggerCodeLayout.h"
#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>

namespace game {

inline constexpr std::int32_t kTrackCount = 6;
inline constexpr std::int32_t kLaneProfileInts = 13;
// Fixed point 1.0 of the track scale.
inline constexpr std::int32_t kTrackOne = 4096;

// The weather of a race (`s_trackAmbience`), drawn when its track loads:
// none, the layered sprite strip over a scrolling backdrop, particles over a
// tinted background, or a fourth kind that no painter draws.
inline constexpr std::int32_t kClearWeather = 0;
inline constexpr std::int32_t kStripWeather = 1;
inline constexpr std::int32_t kParticleWeather = 2;
inline constexpr std::int32_t kUnpaintedWeather = 3;

struct TrackStatics {
    // 1 once `loadTrack` read a whole entry.
    std::int8_t s_trackLoaded = 0;
    std::int32_t s_trackScale = 0;
    rt::IntArray* s_roadsideLanes = nullptr;
    // int[kTrackStyleSlots], indexed by `TrackStyleSlot`.
    rt::IntArray* s_trackStyle = nullptr;
    std::int32_t s_trackColourA = 0;
    std::int32_t s_trackColourB = 0; // Kept as the game keeps it; nothing reads it.
    std::int32_t s_trackColourC = 0; // Kept as the game keeps it; nothing reads it.
    std::int32_t s_trackHeaderValue = 0;
    rt::ShortArray* s_trackImageIds = nullptr;
    std::int32_t s_roadHalfWidth = 0;
    std::int32_t s_roadMargin = 0;
    std::int32_t s_laneCount = 0;
    std::int32_t s_laneWidth = 0;
    std::int32_t s_firstLaneX = 0; // Kept as the game keeps it; nothing reads it.
    std::int32_t s_trackExtraCount = 0;
    std::int32_t s_ambienceChanceA = 0;
    std::int32_t s_ambienceThreshold = 0;
    std::int32_t s_ambienceChanceB = 0;
    std::int32_t s_ambienceRangeLow = 0;
    std::int32_t s_ambienceRangeHigh = 0;
    std::int32_t s_ambienceValue = 0;   // Kept as the game keeps it; nothing reads it.
    std::int32_t s_ambienceCounter = 0; // Kept as the game keeps it; nothing reads it.
    // The race's weather, one of the k...Weather values.
    std::int32_t s_trackAmbience = 0;
    // Drawn with the weather, 50..149: in the particle weather it gives the
    // tint of the race's backgrounds.
    std::int32_t s_weatherStrength = 0;
    // Object records: per object its shape count, its shapes (short[] each,
    // element 0 the type) and its point pairs (short[2n], null for none).
    std::int32_t s_objectCount = 0;
    rt::IntArray* s_objectShapeCounts = nullptr;
    rt::ObjectArray* s_objectShapes = nullptr;
    rt::ObjectArray* s_objectPoints = nullptr;
    // Sections: each starts at the segment its u16 value names.
    std::int32_t s_sectionCount = 0;
    rt::IntArray* s_sectionValues = nullptr;
    rt::ByteArray* s_sectionBytes = nullptr; // Kept as the game keeps it; nothing reads it.
    // int[s][2].
    rt::ObjectArray* s_sectionColours = nullptr; // Kept as the game keeps it; nothing reads it.
    std::int32_t s_laneProfileCount = 0;         // Kept as the game keeps it; nothing reads it.
    // 13 ints per profile; [3] and [4] stay 0.
    rt::IntArray* s_sideProfiles = nullptr;
    std::int32_t s_spotCount = 0;
    rt::ByteArray* s_spotBytes = nullptr;
    rt::ShortArray* s_spotValues = nullptr;
    // The segment ring.
    std::int32_t s_segmentCount = 0;
    std::int32_t s_triggersPerSegment = 0;
    std::int32_t s_backdropOffset = 0; // Kept as the game keeps it; nothing reads it.
    std::int32_t s_trackModeValue = 0; // Kept as the game keeps it; nothing reads it.
    // Three target times in seconds x 4096.
    rt::IntArray* s_targetTimes = nullptr;
    // Curve and slope in angle units (2048 to the circle).
    rt::IntArray* s_segmentCurve = nullptr;
    rt::IntArray* s_segmentHeight = nullptr;
    rt::ByteArray* s_segmentEdgeFlags = nullptr;
    std::int32_t s_trackOption = 0; // Kept as the game keeps it; nothing reads it.
    rt::ShortArray* s_trackShorts = nullptr;
    rt::IntArray* s_trackInts = nullptr;
    rt::IntArray* s_trackIntPairs = nullptr;
    // The side profile row of each segment: its left side (side 2) and its
    // right.
    rt::IntArray* s_leftProfile = nullptr;
    rt::IntArray* s_rightProfile = nullptr;
    std::int32_t s_shadeValue = 0;           // Kept as the game keeps it; nothing reads it.
    rt::ByteArray* s_segmentShade = nullptr; // Kept as the game keeps it; nothing reads it.
    rt::ByteArray* s_segmentDecor = nullptr;
    // Two bytes per segment; 2i + 1 the surface.
    rt::ByteArray* s_segmentAttributes = nullptr;
    // K codes per segment, segment by segment.
    rt::ShortArray* s_triggerCodes = nullptr;
    rt::ByteArray* s_segmentBytesA = nullptr;
    rt::ByteArray* s_segmentBytesB = nullptr; // Kept as the game keeps it; nothing reads it.
    // short[4k] per path: four values per point.
    rt::ObjectArray* s_cameraPathTable = nullptr;
    // Whether option triples are kept; cleared by a track without triples.
    std::int8_t s_raceOptionFlag = 0;
    rt::ShortArray* s_optionTriples = nullptr; // Kept as the game keeps it; nothing reads it.
    std::int32_t s_backdropSprite = 0;
    std::int32_t s_backdropMode = 0; // Kept as the game keeps it; nothing reads it.
    std::int32_t s_backdropBase = 0;
    std::int32_t s_backdropBase2 = 0; // Kept as the game keeps it; nothing reads it.
    // The track's start and end ranges, four values a set; the route zones
    // read the first set of each.
    rt::IntArray* s_routeZonesA = nullptr;
    rt::IntArray* s_routeZonesB = nullptr;
    std::int32_t s_backdropSprite2 = 0;
    // Per-segment run-time state, zero after a load. The pickups taken, a
    // byte per segment with bit L for lane L: the item boxes in
    // `s_segmentFlagsA` (the triggers' `s_itemBoxTaken`), the coins in
    // `s_segmentFlagsB` (`s_coinTaken`). The triggers set a bit when a car
    // takes the pickup, the painters leave a taken one out, and both clear
    // when the player's car starts a lap and when a run starts. A lane past
    // 7 has no bit of its own (`isLaneTaken`).
    rt::ByteArray* s_segmentFlagsA = nullptr;
    rt::ByteArray* s_segmentFlagsB = nullptr;
    rt::IntArray* s_segmentState = nullptr;
    // int[6][3][36] made on first use: angle, radius x S, height x S per
    // track, S the ratio size / unit in 4096 fixed point. Kept for the run.
    rt::ObjectArray* s_wireModels = nullptr;
    std::int32_t s_wireModelSize = 1;
    std::int32_t s_wireModelUnit = 1;

    RT_REFERENCE_FIELDS(TrackStatics, rt::NoReferenceBase, s_roadsideLanes, s_trackStyle, s_trackImageIds,
                        s_objectShapeCounts, s_objectShapes, s_objectPoints, s_sectionValues, s_sectionBytes,
                        s_sectionColours, s_sideProfiles, s_spotBytes, s_spotValues, s_targetTimes,
                        s_segmentCurve, s_segmentHeight, s_segmentEdgeFlags, s_trackShorts, s_trackInts,
                        s_trackIntPairs, s_leftProfile, s_rightProfile, s_segmentShade, s_segmentDecor,
                        s_segmentAttributes, s_triggerCodes, s_segmentBytesA, s_segmentBytesB,
                        s_cameraPathTable, s_optionTriples, s_routeZonesA, s_routeZonesB, s_segmentFlagsA,
                        s_segmentFlagsB, s_segmentState, s_wireModels)
};

// The loaded track's statics, reached inline: the painters and the race
// read them many times a frame.
inline TrackStatics& trackStatics() {
    return rt::statics<TrackStatics>();
}
// Slot `slot` of the loaded track's style table; 0 while there is none.
std::int32_t trackStyle(TrackStyleSlot slot);

class EntryReader;

// Three bytes of the current stream (`readByte`), the first the highest, as
// an opaque colour 0xFF000000 | b0 << 16 | b1 << 8 | b2: a track entry's
// colours as the entry stores them. Past the stream's end a byte reads -1,
// and the colour takes its bits as the or of the bytes gives them. The
// loader itself reads its colours from the entry it has taken whole
// (`EntryReader::colour`), bounds-checked.
std::int32_t readColor();
// Reads entry `track` of the track pack (all but the wire model).
void loadTrack(std::int32_t track);

// Bit `lane` of `flags`' byte for `segment` (false outside the array), read
// as a byte is: a lane of 8 to 15 reads the byte's sign, lane 7's bit.
bool isLaneTaken(const rt::ByteArray* flags, std::int32_t segment, std::int32_t lane);
// Sets bit `lane` of that byte; a lane of 8 to 15 has no bit in a byte and
// changes nothing.
void markLaneTaken(rt::ByteArray* flags, std::int32_t segment, std::int32_t lane);
// Clears both pickup records: every pickup stands again.
void clearTakenPickups();
// What each segment's trigger codes hold, so that the triggers pass a
// segment with nothing to do without reading its codes: an int per segment
// with bit `triggerKind(code) >> 12` for each kind present, and bit
// `kSummaryVariantBit + v` for each dynamic code of event variant v.
// `summarizeTriggerCodes` makes it from `s_triggerCodes` and keeps the array
// it was made from. The load is the one writer of the codes and summarizes
// them as it reads them. What invalidates it: a new code array (the source
// differs, and the codes are read in full until a summary is made again),
// and a code changed in place, which needs `summarizeTriggerCodes` again.
// Made from the codes alone, it is no state of the race of its own: the
// race's hash covers the codes and leaves it out.
struct TriggerSummaryStatics {
    rt::IntArray* s_triggerSummary = nullptr;
    rt::ShortArray* s_triggerSummarySource = nullptr;

    RT_REFERENCE_FIELDS(TriggerSummaryStatics, rt::NoReferenceBase, s_triggerSummary, s_triggerSummarySource)
};

inline TriggerSummaryStatics& triggerSummaryStatics() {
    return rt::statics<TriggerSummaryStatics>();
}
// The first bit of the summary's dynamic variants.
inline constexpr std::int32_t kSummaryVariantBit = 16;
// The summary's bits of one code: its kind's, and its variant's for a
// dynamic code.
inline std::uint32_t triggerCodeBits(std::int32_t code) {
    const std::int32_t kind = triggerKind(code);
    const std::uint32_t bits = 1u << (kind >> 12);
    return kind == kTriggerDynamic ? bits | 1u << (kSummaryVariantBit + triggerVariant(code)) : bits;
}
// Makes the summary of the current `s_triggerCodes` (none without codes).
void summarizeTriggerCodes();
// The summary of `segment` (0 .. segments - 1) while it describes the
// current codes; else every bit, so that every code is read.
std::int32_t triggerSummaryOf(std::int32_t segment);

// The same over a reader standing at the end of the wire model; `track`
// decides the mode value, and the weather of the tracks that have theirs
// fixed. Answers whether it all loaded.
bool loadTrackEntry(EntryReader& reader, std::int32_t track);
// Reads the object record table at the reader's position; false on a fault.
bool loadRecordTable(EntryReader& reader);
// Reads the wire model of entry `track` into its slot; a track outside 0..5
// is logged and skipped.
void loadTrackArrays(std::int32_t track);

} // namespace game

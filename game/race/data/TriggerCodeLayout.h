#pragma once
// The layout of the race's trigger codes and of the events' dynamic trigger
// entries: the race's triggers and painters read it, tools/datakit's
// encoders write it.
//
// A trigger code (`TrackTriggerCode`, 16 bits, one per trigger slot of a
// segment): its kind in bits 12..15, the lane p in bits 0..3 (lane centre
// (p - 3) * 512). A box code carries a box or gate number in its low byte, with `kTriggerFarSide`
// for the gate's far side (and a mirrored box); a dynamic code carries an
// index into the event's dynamic table in its low byte and the event
// variant it belongs to in bits 8..11.
//
// A dynamic entry (32 bits) with top byte 0xFF is an action: its type in
// bits 0..7, `kEntryWeatherOnly` when it shows only in particle weather,
// its first lap in bits 12..14 (`kEntryEveryLap`: every lap), its lane in
// bits 16..19 and the item an item box draws in bits 20..23. Any other
// entry names an obstacle box by its low byte, with the same lap bits.
#include <cstdint>

namespace game {

// Trigger kinds (code & kTriggerKindMask).
inline constexpr std::int32_t kTriggerKindMask = 0xF000;
// An obstacle box or a gate; the painter draws the section model of the
// number's box, or the moving gate.
inline constexpr std::int32_t kTriggerBox = 0x1000;
inline constexpr std::int32_t kTriggerDynamic = 0x2000;
// A boost pad, drawn as an object lying on its lane.
inline constexpr std::int32_t kTriggerBoost = 0x4000;
// A bump, drawn as section model 7 (bumpModelOffset below).
inline constexpr std::int32_t kTriggerBump = 0x5000;
// A ramp, drawn as its board (section model 8, rampModelOffset below).
inline constexpr std::int32_t kTriggerRamp = 0x7000;
// A hazard strip, drawn as a lane object two lanes wide.
inline constexpr std::int32_t kTriggerHazard = 0xA000;
inline constexpr std::int32_t kTriggerFarSide = 0x800;
inline constexpr std::int32_t kTriggerLaneMask = 15;
inline constexpr std::int32_t kTriggerNumberMask = 0xFF;
inline constexpr std::int32_t kTriggerVariantShift = 8;
inline constexpr std::int32_t kTriggerVariantMask = 15;

inline constexpr std::int32_t triggerKind(std::int32_t code) {
    return code & kTriggerKindMask;
}
inline constexpr std::int32_t triggerLane(std::int32_t code) {
    return code & kTriggerLaneMask;
}
// A box's or gate's number, or a dynamic code's index.
inline constexpr std::int32_t triggerNumber(std::int32_t code) {
    return code & kTriggerNumberMask;
}
inline constexpr std::int32_t triggerVariant(std::int32_t code) {
    return (code >> kTriggerVariantShift) & kTriggerVariantMask;
}

// A bump of lane `lane` (the code's, or a dynamic bump entry's) acts on the
// strip kBumpHalfWidth either side of the lane's centre, (lane - 3) x 512.
// The race draws its model (section model 7) anchored two lanes further
// left, at bumpModelOffset(lane): a model that shows the bump where it acts
// stands kBumpModelToStrip right of its anchor.
inline constexpr std::int32_t kBumpHalfWidth = 160;
inline constexpr std::int32_t kBumpModelToStrip = 1024;
inline constexpr std::int32_t bumpModelOffset(std::int32_t lane) {
    return (lane - 3) * 512 - kBumpModelToStrip;
}

// A ramp of lane `lane` acts on the strip kRampHalfWidth either side of the
// lane's centre; the race draws its board (section model 8) anchored at that
// centre, so a board that shows the ramp where it acts stands across the
// anchor, kRampHalfWidth to either side.
inline constexpr std::int32_t kRampHalfWidth = 820;
inline constexpr std::int32_t rampModelOffset(std::int32_t lane) {
    return (lane - 3) * 512;
}

// Dynamic action types.
inline constexpr std::int32_t kActionItemBox = 1;
inline constexpr std::int32_t kActionCoin = 2;
inline constexpr std::int32_t kActionBoost = 3;
inline constexpr std::int32_t kActionBump = 7;
inline constexpr std::int32_t kActionRamp = 8;
inline constexpr std::int32_t kActionTenCoins = 10;
inline constexpr std::int32_t kActionHazard = 11;

// The fields of a dynamic entry.
inline constexpr std::uint32_t kEntryActionMarker = 0xFF000000u;
inline constexpr std::int32_t kEntryTypeMask = 0xFF;
inline constexpr std::int32_t kEntryWeatherOnly = 0x100;
inline constexpr std::int32_t kEntryLapShift = 12;
inline constexpr std::int32_t kEntryLapMask = 7;
inline constexpr std::int32_t kEntryEveryLap = 0x8000;
inline constexpr std::int32_t kEntryLaneShift = 16;
inline constexpr std::int32_t kEntryItemShift = 20;
inline constexpr std::int32_t kEntryFieldMask = 15;

inline constexpr bool isActionEntry(std::int32_t entry) {
    return (static_cast<std::uint32_t>(entry) & kEntryActionMarker) == kEntryActionMarker;
}
inline constexpr std::int32_t entryType(std::int32_t entry) {
    return entry & kEntryTypeMask;
}
inline constexpr bool isEveryLapEntry(std::int32_t entry) {
    return (entry & kEntryEveryLap) != 0;
}
inline constexpr std::int32_t entryLap(std::int32_t entry) {
    return (entry >> kEntryLapShift) & kEntryLapMask;
}
inline constexpr std::int32_t entryLane(std::int32_t entry) {
    return (entry >> kEntryLaneShift) & kEntryFieldMask;
}
inline constexpr std::int32_t entryItem(std::int32_t entry) {
    return (entry >> kEntryItemShift) & kEntryFieldMask;
}

} // namespace game

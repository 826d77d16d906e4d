/*
 * Packs race trigger codes and dynamic trigger entries from their parts, checking each part
 * against the field masks of the trigger layout. An out-of-range part raises
 * std::invalid_argument, with the part's name as its message. A 16-bit code ORs a kind or flag
 * constant with a small number. A 32-bit entry shifts the marker, item, lane, lap bits and action
 * byte into their fields. No state is kept between calls.
 */
#include "tools/datakit/TriggerCodes.h"

#include <stdexcept>

namespace datakit {

namespace {

// Both ends are included: the value comes back unchanged when low <= value <= high.
int checked(int value, int low, int high, const char* what) {
    if (value < low || value > high)
        throw std::invalid_argument(what);
    return value;
}

// Every-lap entries use kEntryEveryLap and ignore `lap` without checking it. Otherwise lap must be
// 0..kEntryLapMask and is shifted into the lap field.
std::uint32_t lapBits(int lap, bool everyLap) {
    return everyLap ? static_cast<std::uint32_t>(game::kEntryEveryLap)
                    : static_cast<std::uint32_t>(checked(lap, 0, game::kEntryLapMask, "trigger lap"))
                          << game::kEntryLapShift;
}

} // namespace

// The lane goes unshifted into the low bits under the kind's constant; the 16-bit pattern is then
// read as signed, as the track stores it.
TrackTriggerCode laneTrigger(TriggerKind kind, int lane) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(kind) |
                                     checked(lane, 0, game::kTriggerLaneMask, "trigger lane"));
}

TrackTriggerCode boxTrigger(int number, bool farSide) {
    return static_cast<std::int16_t>(game::kTriggerBox | (farSide ? game::kTriggerFarSide : 0) |
                                     checked(number, 0, game::kTriggerNumberMask, "box number"));
}

// The variant is shifted into its own field and the index fills the low bits, both under
// kTriggerDynamic.
TrackTriggerCode dynamicTrigger(int index, int variant) {
    return static_cast<std::int16_t>(game::kTriggerDynamic |
                                     checked(variant, 0, game::kTriggerVariantMask, "trigger variant")
                                         << game::kTriggerVariantShift |
                                     checked(index, 0, game::kTriggerNumberMask, "dynamic index"));
}

// Item and lane are checked against the same mask but sit at different shifts; the action fills
// the low byte.
std::int32_t dynamicAction(DynamicAction action, int lap, bool everyLap, int lane, int item) {
    const std::uint32_t bits =
        game::kEntryActionMarker |
        static_cast<std::uint32_t>(checked(item, 0, game::kEntryFieldMask, "item")) << game::kEntryItemShift |
        static_cast<std::uint32_t>(checked(lane, 0, game::kEntryFieldMask, "trigger lane"))
            << game::kEntryLaneShift |
        lapBits(lap, everyLap) | static_cast<std::uint8_t>(action);
    return static_cast<std::int32_t>(bits);
}

// Has no action marker: only the lap bits and the box number in the low bits.
std::int32_t dynamicBox(int number, int lap, bool everyLap) {
    return static_cast<std::int32_t>(
        lapBits(lap, everyLap) |
        static_cast<std::uint32_t>(checked(number, 0, game::kTriggerNumberMask, "box number")));
}

} // namespace datakit

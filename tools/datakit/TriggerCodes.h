#pragma once
// Encoders of the race's trigger codes (one 16-bit code per trigger slot
// of a segment) and of the event's dynamic trigger entries (32 bits each),
// in the layout the race reads (game/race/data/TriggerCodeLayout.h).
#include "game/race/data/TriggerCodeLayout.h"

#include <cstdint>

namespace datakit {

// A `TrackTriggerCode`: one signed 16-bit code of a segment's trigger slots,
// as the track entry stores it.
using TrackTriggerCode = std::int16_t;

enum class TriggerKind : std::uint16_t {
    Boost = game::kTriggerBoost,
    Bump = game::kTriggerBump,
    Ramp = game::kTriggerRamp,
    Hazard = game::kTriggerHazard,
};

enum class DynamicAction : std::uint8_t {
    ItemBox = game::kActionItemBox,
    Coin = game::kActionCoin,
    Boost = game::kActionBoost,
    Bump = game::kActionBump,
    Ramp = game::kActionRamp,
    TenCoins = game::kActionTenCoins,
    Hazard = game::kActionHazard,
};

// A lane trigger: `lane` 0..15, the lane whose centre is (lane - 3) * 512.
TrackTriggerCode laneTrigger(TriggerKind kind, int lane);
// An obstacle box or gate `number` (0..255, the object of the track's
// object table); `farSide` mirrors the box and picks the gate's far side.
TrackTriggerCode boxTrigger(int number, bool farSide);
// Entry `index` (0..255) of the event's dynamic table, for `variant` (0..15).
TrackTriggerCode dynamicTrigger(int index, int variant);

// A dynamic action in `lane` from `lap` (0..7), or on every lap; `item`
// (0..15) is the item an item box draws.
std::int32_t dynamicAction(DynamicAction action, int lap, bool everyLap, int lane, int item = 0);
// A dynamic obstacle box `number` from `lap`, or on every lap.
std::int32_t dynamicBox(int number, int lap, bool everyLap);

} // namespace datakit

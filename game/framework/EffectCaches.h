#pragma once

// The zoom-cache entries of the race's effects: what the race's effect
// players and painters draw from the effect sprites. The race's load makes
// them (with every frame of each sprite, zoomed) before it frees the
// sprites, checking first that each sprite has what its entries take; the
// release drops them; the race set of tools/datakit gives its sprites what
// they name.

#include "game/framework/HudFrames.h"
#include "game/framework/RaceIconFrames.h"
#include "game/framework/RaceSceneFrames.h"
#include "game/framework/SpriteSlots.h"

#include <cstdint>

namespace game {

// A zoom-cache entry of the race's effects.
enum class Cached : std::uint8_t {
    Frame,    // the zoomed frame entry
    Anim,     // every zoomed entry of the animation
    PreAnim,  // every pre-zoomed entry of the animation
    PreFrame, // the pre-zoomed frame entry
};
struct EffectCache {
    Cached kind;
    std::int32_t sprite;
    std::int32_t id;
};

// The road's coins and item boxes, the held items and their spin, the aimed and
// thrown objects' trails and bursts, the strike, the nitro flames by
// steering, the slipstream's streaks, the dust, the path marker and the
// held item's icon.
inline constexpr EffectCache kEffectCaches[] = {
    {Cached::PreAnim, kCoinSprite, kRoadCoinAnim},
    {Cached::Anim, kCoinSprite, kSpareCoinAnim},
    {Cached::Anim, kCoinSprite, kRoadCoinStackAnim},
    {Cached::Anim, kCoinSprite, 2},
    {Cached::PreAnim, kItemBoxSprite, kItemBoxAnim},
    {Cached::PreAnim, kHeldItemSprite, kHeldItemAnim},
    {Cached::PreAnim, kHeldItemSprite, 3},
    {Cached::Anim, kHeldItemSprite, 6},
    {Cached::PreFrame, kHeldItemSprite, kHeldItemFrame},
    {Cached::Anim, kHeldItemSprite, 0},
    {Cached::Anim, kHeldItemSprite, 1},
    {Cached::Anim, kHeldItemSprite, 8},
    {Cached::Anim, kHeldItemSprite, 2},
    {Cached::Anim, kRaceEffectSpriteE, 0},
    {Cached::Anim, kStrikeSprite, 0},
    {Cached::Anim, kStrikeSprite, 1},
    {Cached::Anim, kRaceEffectSpriteA, 0},
    {Cached::Anim, kRaceEffectSpriteC, 0},
    {Cached::Anim, kNitroFlameSprite, 0},
    {Cached::Anim, kNitroFlameSprite, 1},
    {Cached::Anim, kNitroFlameSprite, 2},
    {Cached::Anim, kRaceEffectSpriteD, 0},
    {Cached::Anim, kRaceEffectSpriteB, 0},
    {Cached::Frame, kPathMarkerSprite, 0},
    {Cached::Frame, kPathMarkerSprite, 1},
    {Cached::Frame, kPathMarkerSprite, 2},
    {Cached::PreFrame, kRaceIconSprite, kHeldItemIconFrame},
};

} // namespace game

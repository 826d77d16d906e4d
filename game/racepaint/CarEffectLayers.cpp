/*
 * Paints the pictures around a car in the race scene. For the player these are the auxiliary
 * animation, the screen flash, overlays, the body, the wheel effects and the head-up flash. For
 * every car there are the state effect layers held in its layer players, the held items and the
 * crash animations. Everything is placed from the entity's screen x, y and scale as set by the
 * view pass, with sprite module offsets scaled by `scaledOffset` at 4096 = 1.0. `paintPlayerCar`
 * ends with `paintStateEffects`, so effect layers lie over the body. `paintFlames` sets the zoom
 * palette only for the recoloured nitro and resets it to 0 afterwards.
 */
#include "game/racepaint/CarEffectLayers.h"

#include "game/framework/CarFrames.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/RaceIconFrames.h"
#include "game/framework/RaceSceneFrames.h"
#include "game/framework/SpriteSlots.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/EntityEffects.h"
#include "game/race/sim/Impacts.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RaceRelease.h"
#include "game/race/sim/RaceTouch.h"
#include "game/race/state/DrivingTuning.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/TrackQueries.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/CarViewPass.h"
#include "game/racepaint/CarPainting.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Paint.h"
#include "game/sprite/Scaler.h"
#include "game/sprite/ZoomCache.h"
#include "game/sprite/ZoomPlayers.h"

#include <algorithm>

namespace game {

namespace {

// In `needsZoom`, scales from 3968 to 4224 count as unzoomed.
constexpr std::int32_t kZoomTolerance = 128;
constexpr std::int32_t kFlashColour = static_cast<std::int32_t>(0x80000000u);
// The head-up overlay at this priority or above is drawn over the screen's
// top, away from the car.
constexpr std::int32_t kFarOverlayPriority = 999;
constexpr std::int32_t kPlayerHeldItem = 4;
// The layers' smallest scale: a quarter.
constexpr std::int32_t kLayerMinScale = 1024;

// Layers are numbered from 1: layer n is `m_layerPlayers[n - 1]`, and callers skip a null answer.
ZoomedAnimPlayer* layer(const cEntity* car, std::int32_t n) {
    return asAnimPlayer(car->m_layerPlayers[n - 1]);
}

void paintLayer(const cEntity* car, std::int32_t n, std::int32_t scale) {
    if (ZoomedAnimPlayer* player = layer(car, n))
        player->paint5(car->m_screenX, car->m_screenY, scale, 0);
}

bool isRunning(const cEntity* car, std::int32_t n) {
    const ZoomedAnimPlayer* player = layer(car, n);
    // A layer runs only while its player exists and is not stopped.
    return player && !player->m_stopped;
}

// The picture of a held item at (x, y): the player of item 4, else the held
// item's picture or, for items 2 and 5, its icon.
void paintItemPicture(const cEntity* car, std::int32_t x, std::int32_t y) {
    const std::int32_t scale = car->m_screenScale;
    if (car->m_heldItem == kPlayerHeldItem) {
        // The spinning item of the sixth fixed player (`s_fxPlayerF`, made with the fixed players).
        if (ZoomedAnimPlayer* player = zoomPoolStatics().s_fxPlayerF)
            player->paint5(x, y, scale, 0);
        return;
    }
    if (car->m_heldItem == 2 || car->m_heldItem == 5)
        paintPreZoomedCached(kRaceIconSprite, kHeldItemIconFrame, scale, x, y, 0, false);
    else
        paintPreZoomedCached(kHeldItemSprite, kHeldItemFrame, scale, x, y, 0, false);
}

// The nitro flames at the two exhaust modules of the body frame.
void paintFlames(const cEntity* car) {
    const ASprite* body = tableSprite(car->m_spriteSet);
    // A sprite set without a body sprite paints no flames.
    if (!body)
        return;
    const std::int32_t s = drivingStatics().s_steerInput;
    const std::int32_t scale = car->m_screenScale;
    // Modules 6 and 7 of the steering frame place the two flames, scaled with the car; an offset
    // of 20 at scale 2048 gives 10.
    const std::int32_t ax = car->m_screenX + scaledOffset(body->getFModuleX(kStraightCarFrame + s, 6), scale);
    const std::int32_t ay = car->m_screenY + scaledOffset(body->getFModuleY(kStraightCarFrame + s, 6), scale);
    const std::int32_t bx = car->m_screenX + scaledOffset(body->getFModuleX(kStraightCarFrame + s, 7), scale);
    const std::int32_t by = car->m_screenY + scaledOffset(body->getFModuleY(kStraightCarFrame + s, 7), scale);
    // Steering right mirrors the flames. The frame is half the steer's size, so steer -4..4 gives
    // frames 0..2.
    const std::int32_t flags = s > 0 ? paint_flags::kMirrorX : 0;
    const std::int32_t anim = (s < 0 ? -s : s) / 2;
    const std::int32_t count = loopStatics().s_paintCount;
    ZoomStatics& z = zoomStatics();
    if (car->m_state == CarState::RecolouredNitro)
        z.s_zoomPalette = 1;
    // Each exhaust is painted twice, once with the paint count five behind and once with the
    // current count.
    paintZoomedFaded(kNitroFlameSprite, anim, -1, count - 5, scale, bx, by, flags, false, false, 0);
    paintZoomedFaded(kNitroFlameSprite, anim, -1, count - 5, scale, ax, ay, flags, false, false, 0);
    paintZoomedFaded(kNitroFlameSprite, anim, -1, count, scale, bx, by, flags, false, false, 0);
    paintZoomedFaded(kNitroFlameSprite, anim, -1, count, scale, ax, ay, flags, false, false, 0);
    // The reset returns later zoomed paints to palette 0.
    z.s_zoomPalette = 0;
}

// The body frame of the player's car: the steering frame, a frame of the
// ghost animation, or a frame of the spin.
std::int32_t playerBodyFrame(const cEntity* car) {
    const DrivingStatics& d = drivingStatics();
    // The frame is the straight frame plus the steer input. A ghost uses the ghost animation
    // instead, where state anim 1 picks index 3 for steer 2 or more, 2 below -1, and otherwise 0.
    std::int32_t frame = kStraightCarFrame + d.s_steerInput;
    if (car->m_state == CarState::Ghost) {
        std::int32_t index = d.s_steerInput2;
        if (car->m_stateAnim == 1)
            index = d.s_steerInput >= 2 ? 3 : (d.s_steerInput < -1 ? 2 : 0);
        frame = bodyAnimFrame(car->m_stateAnim, index);
    }
    // The spin's frame by the counter, which the steering frame's update
    // keeps inside the table.
    if (isShakeEffect(car->m_effect))
        frame = clampedAt(car == playerCar() ? d.s_spinFramesPlayer : d.s_spinFramesOther, d.s_steerInput2);
    return frame;
}

} // namespace

std::int32_t scaledOffset(std::int32_t offset, std::int32_t scale) {
    // The product is taken in 64 bits, so it cannot overflow 32, and it is rounded by adding 2048;
    // -8 at scale 2048 gives -4.
    return static_cast<std::int32_t>((std::int64_t{offset} * scale + 2048) >> 12);
}

bool needsZoom(const cEntity* car) {
    return car->m_screenScale < zoom_fp::kOne - kZoomTolerance ||
           car->m_screenScale > zoom_fp::kOne + kZoomTolerance;
}

// -1 means no frame. That is so for a ghost, and for any steer other than full lock unless the car
// is braking straight without a knockout.
std::int32_t getSteerFrame(const cEntity* car) {
    if (car->m_state == CarState::Ghost)
        return -1;
    const std::int32_t steer = drivingStatics().s_steerInput;
    // The smoke of a hard turn: one of its side's three frames by the way
    // the car slides.
    const std::int32_t slide = car->m_steerDir == -1 ? 0 : (car->m_steerDir == 1 ? 2 : 1);
    std::int32_t frame = -1;
    if (steer == -4)
        frame = kLastSlideFrame - slide;
    else if (steer == 4)
        frame = kFirstSlideFrame + slide;
    if (steer == 0 && car->m_driveMode == kDriveModeBraking && car->m_effect != CarEffect::KnockOut)
        frame = kCarFlameFrame;
    return frame;
}

bool isFlashShown() {
    const CarPaintStatics& c = carPaintStatics();
    if (c.s_flashTimer <= 0)
        return false;
    // Without a blink phase the flash stays on rather than dividing by zero.
    return c.s_flashTimer < c.s_flashSteady || c.s_flashBlink <= 0 ||
           ((c.s_flashTimer / c.s_flashBlink) & 1) != 0;
}

void paintPlayerCar(const cEntity* car, std::int32_t x, std::int32_t y) {
    const CarPaintStatics& c = carPaintStatics();
    const DrivingStatics& d = drivingStatics();
    // The auxiliary frame is chosen by elapsed time over duration, so it advances as the driving
    // timer runs down.
    if (d.s_playerAuxTimer > 0) {
        if (ASprite* aux = tableSprite(c.s_playerAuxSprite))
            paintAFrameByRatio(aux, c.s_playerAuxAnim, x + c.s_playerAuxOffsetX, y, 0,
                               c.s_playerAuxDuration - d.s_playerAuxTimer, c.s_playerAuxDuration);
    }
    // The flash covers the whole screen before the body is painted, so the car stays over it.
    if (isFlashShown()) {
        setFillColor(kFlashColour);
        fillRectAlpha(loopStatics().s_graphics, 0, 0, screenWidth(), screenHeight());
    }
    const std::int32_t carY = y + c.s_carYOffset;
    // Overlay set 2 is painted only on the ground, not for a ghost, while moving forward, and when
    // braking or in side contact.
    if (car->m_height == 0 && car->m_state != CarState::Ghost &&
        (d.s_brakeTimer >= 1 || car->m_sideContact != 0) && car->m_speed > 0)
        paintCarOverlays(car, 2, 0);
    paintCarBody(car, x, carY, playerBodyFrame(car));
    // The player's race effects at its wheels, each while it plays.
    const RaceResourceStatics& r = raceResourceStatics();
    for (ZoomedAnimPlayer* effect : {r.s_raceFxPlayerA, r.s_raceFxPlayerB})
        if (effect)
            effect->paint5(x, carY, car->m_screenScale, 0);
    // After the finish only the auxiliary animation, the flash, the overlays, the body and the
    // wheel effects are painted.
    if (raceFinished())
        return;
    paintCarOverlays(car, car->m_height == 0 ? 1 : 0, c.s_carYOffset);
    if (car->m_carFlags[2] && !car->m_knocked)
        paintCarOverlays(car, 4, c.s_carYOffset);
    if (d.s_hudFlashAnim >= 0) {
        // At priority 999 or more the flash is placed 30 rows below the player car's screen point.
        // Otherwise it sits at module 0 or 1 of the steering frame, scaled only when the car is
        // zoomed.
        if (d.s_hudFlashPriority >= kFarOverlayPriority) {
            const cEntity* player = playerCar();
            if (c.s_hudFlashFarSprite && player)
                paintAFrameByRatio(c.s_hudFlashFarSprite, d.s_hudFlashAnim, player->m_screenX,
                                   player->m_screenY + 30, 0, d.s_hudFlashTime, d.s_hudFlashDuration);
        } else if (c.s_hudFlashSprite && c.s_playerCarSprite) {
            const std::int32_t module = d.s_hudFlashAnim != 0 ? 1 : 0;
            std::int32_t dx = c.s_playerCarSprite->getFModuleX(kStraightCarFrame + d.s_steerInput, module);
            std::int32_t dy = c.s_playerCarSprite->getFModuleY(kStraightCarFrame + d.s_steerInput, module);
            if (needsZoom(car)) {
                dx = scaledOffset(dx, car->m_screenScale);
                dy = scaledOffset(dy, car->m_screenScale);
            }
            paintAFrameByRatio(c.s_hudFlashSprite, d.s_hudFlashAnim, x + dx, carY + dy, 0, d.s_hudFlashTime,
                               d.s_hudFlashDuration);
        }
    }
    paintStateEffects(car);
}

void paintStateEffects(const cEntity* car) {
    // While the race controls are off, no state effects are painted.
    if (raceTouchStatics().s_raceControlsOff)
        return;
    const std::int32_t scale = car->m_screenScale;
    if (car->m_state == CarState::Swapped)
        paintLayer(car, 1, scale);
    if (car->m_state == CarState::Strike)
        paintZoomedCached(kStrikeSprite, car->m_animCounter, scale, car->m_screenX, car->m_screenY, 0, false,
                          0, false);
    if ((car->m_state == CarState::Nitro || car->m_state == CarState::RecolouredNitro) &&
        car == playerCar() && car->m_effect != CarEffect::KnockOut)
        paintFlames(car);
    for (std::int32_t n : {2, 3})
        if (isRunning(car, n))
            paintLayer(car, n, scale);
    paintLayer(car, 4, scale);
    paintLayer(car, 5, scale);
    // The target layer is painted at no less than a quarter scale.
    if (car->m_targeted)
        paintLayer(car, 6, std::max(scale, kLayerMinScale));
    if (isRunning(car, 7))
        paintLayer(car, 7, scale);
}

void paintHeldItem(const cEntity* car) {
    const std::int32_t scale = car->m_screenScale;
    // Items stack from 33 units below the car's point, 8 units apart, shifted 8 against each steer
    // step, all scaled with the car.
    const std::int32_t x = car->m_screenX + scaledOffset(-8 * drivingStatics().s_steerInput, scale);
    for (std::int32_t i = 0; i < car->m_itemCharges; ++i)
        paintItemPicture(car, x, car->m_screenY + scaledOffset(33 + 8 * i, scale));
}

void paintAiHeldItem(const cEntity* car) {
    std::int32_t dx = -10;
    const std::int32_t sum = getCurveSum(car->m_segment);
    // In a sharp bend the item moves with the car's turned body: further
    // left in a bend to the left (positive curvature), less in one to the
    // right.
    if (sum > kSharpBendCurveSum || sum < -kSharpBendCurveSum)
        dx = sum > 0 ? -18 : -2;
    const std::int32_t scale = car->m_screenScale;
    paintItemPicture(car, car->m_screenX + scaledOffset(dx, scale), car->m_screenY + scaledOffset(23, scale));
}

void paintCarAnim(const cEntity* car, std::int32_t x, std::int32_t y) {
    const rt::ObjectArray* anims = impactStatics().s_crashAnims;
    const std::int32_t flags = car->m_noMirror ? 0 : paint_flags::kMirrorX;
    // Both crash players paint at (x, y), mirrored unless `m_noMirror` is set; the first one is
    // given the car's body palette before painting.
    for (std::int32_t i = 0; i < 2; ++i) {
        ZoomedAnimPlayer* player = animPlayerAt(anims, i);
        if (!player)
            continue;
        if (i == 0)
            player->m_palette = car->m_bodyPalette;
        player->paint5(x, y, car->m_screenScale, flags);
    }
}

} // namespace game

/*
 * Paints each race entity at its screen position: paintEntity switches on the entity type to the
 * player's car, a computer car or a race object, and adds the held item while the race is
 * unfinished. A computer car's body frame comes from computerCarView and is drawn through the
 * zoomed cache with its palette set in zoomStatics. resetZoomPainter runs after each zoomed body,
 * so later painters start from palette 0 and no alpha. The player's body in paintCarBody is either
 * zoomed or a plain frame of the player's car sprite. paintCarOverlays places the wheel layers at
 * the rear-wheel modules of that sprite, and place-marker measures are cached in carPaintStatics,
 * keyed by the marker sprite and its module mapping.
 */
#include "game/racepaint/CarPainting.h"

#include "game/framework/CarFrames.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/RaceSceneFrames.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/StartupLoad.h"
#include "game/framework/States.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/CarPhysics.h"
#include "game/race/sim/EntityEffects.h"
#include "game/race/sim/RaceCamera.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/TrackTriggers.h"
#include "game/race/state/DrivingTuning.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/TrackQueries.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/CarViewPass.h"
#include "game/racepaint/CarEffectLayers.h"
#include "game/racepaint/RoadsideView.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Drawing.h"
#include "game/sprite/Paint.h"
#include "game/sprite/Scaler.h"
#include "game/sprite/ZoomCache.h"
#include "game/sprite/ZoomPlayers.h"
#include "platform/lcdui/Graphics.h"
#include "runtime/Monitor.h"
#include "runtime/StaticClass.h"

#include <algorithm>

namespace game {

namespace {

// The skid lines: dark grey, at least 4 px long, a pixel longer per 32768
// units of speed, at most 16 px.
constexpr std::int32_t kSkidColour = 0x303030;
// Length is min(16, 4 + (speed >> 15)): speed 196608 gives 4 + 6 = 10 px, and from 393216 on it
// stays at 16.
constexpr std::int32_t kSkidMinLength = 4;
constexpr std::int32_t kSkidMaxLength = 16;
// The body frame's modules at the rear wheels.
constexpr std::int32_t kWheelModules[] = {2, 3};
// The wheel particles have two frames per surface (alternating every other
// painted frame), the smoke pair after the surfaces.
static_assert(kTyreSmokeFrame == 2 * kSurfaceCount);

// A falling car shrinks with each step of its fall; a step below 1 counts
// as 1.
std::int32_t fallScale(std::int32_t scale, std::int32_t step) {
    // Integer division: scale 4096 at step 3 gives 1365, while steps 0 and 1 and negative steps
    // leave the scale as it is.
    return step > 1 ? scale / step : scale;
}

// The state at the top of the state stack.
State topStackedState() {
    // The stack depth itself is passed as the index.
    return getStackedState(stateStatics().s_stateStackDepth);
}

// The shadow under the player's car: one per body frame in the column of
// its sprite set; one frame for the ghost animation; the straight body's
// while the car rises with the steering near straight.
std::int32_t shadowFrame(const cEntity* car, std::int32_t steerFrame) {
    // Each body frame owns `columns` shadow frames, so frameOffset gets the body frame times the
    // column count; steering input strictly between -3 and 3 counts as near straight.
    const std::int32_t columns = kShadowColumns;
    if (car->m_vSpeed > 0 && drivingStatics().s_steerInput > -3 && drivingStatics().s_steerInput < 3)
        return frameOffset(car, kStraightCarFrame * columns);
    if (car->m_state == CarState::Ghost)
        return kAnimatedCarShadowFrame;
    return frameOffset(car, steerFrame * columns);
}

} // namespace

ASprite* tableSprite(std::int32_t n) {
    const rt::ObjectArray* table = startupStatics().s_sprites;
    // A missing table, an index outside it or an entry of another class all give null, so callers
    // only test the result.
    if (!table || n < 0 || n >= table->length())
        return nullptr;
    rt::Object* entry = rt::ObjectArray::get(table, n);
    return entry && entry->classId() == ASprite::kClassId ? static_cast<ASprite*>(entry) : nullptr;
}

ZoomedAnimPlayer* asAnimPlayer(rt::Object* object) {
    // Both the zoomed and the pre-zoomed player classes are taken as ZoomedAnimPlayer; null or any
    // other class gives null.
    if (object && (object->classId() == rt::ClassId::ZoomedAnimPlayer ||
                   object->classId() == rt::ClassId::PreZoomedAnimPlayer))
        return static_cast<ZoomedAnimPlayer*>(object);
    return nullptr;
}

ZoomedAnimPlayer* animPlayerAt(const rt::ObjectArray* players, std::int32_t i) {
    if (!players || i < 0 || i >= players->length())
        return nullptr;
    return asAnimPlayer(rt::ObjectArray::get(players, i));
}

void resetZoomPainter() {
    // Palette 0, alpha palette 0 and alpha -1 are the parameters that each zoomed body painter
    // here restores after its frames.
    ZoomStatics& z = zoomStatics();
    z.s_zoomPalette = 0;
    z.s_zoomAlphaPalette = 0;
    z.s_zoomAlpha = -1;
}

std::int32_t bodyAnimFrame(std::int32_t stateAnim, std::int32_t index) {
    const ASprite* sprite = carPaintStatics().s_playerCarSprite;
    // A missing sprite, a missing animation or an index outside the animation falls back to the
    // straight frame rather than reading past the sprite's data.
    const std::int32_t anim = stateAnim == 1 ? kCarStateHoldAnim : kCarStateAnim;
    if (!sprite || anim >= sprite->getAnimCount() || index < 0 || index >= sprite->getAFrameCount(anim))
        return kStraightCarFrame;
    return sprite->getAFrameFrame(anim, index);
}

std::int32_t pathMarkerFrame() {
    // The frame advances once every 8 state messages and wraps: count 37 gives 4 modulo
    // kPathMarkerFrames.
    return (stateStatics().s_stateMessageCount / 8) % kPathMarkerFrames;
}

void setupCarPainting() {
    CarPaintStatics& c = carPaintStatics();
    // A steady time of 2048 gives a blink of 1024. Clearing the measured sprite makes
    // markerMeasure measure again in the new race.
    c.s_flashBlink = c.s_flashSteady / 2;
    c.s_flashTimer = 0;
    c.s_markerMeasured = nullptr;
}

MarkerMeasure markerMeasure(ASprite* marker, std::int32_t place) {
    const OrvelLibConfig& settings = config();
    // A measure that hangs on more than the sprite's frames and its module
    // mapping is taken every time: module masks (the mask statics), frame-
    // module palettes (a measure sets the current palette) and the scale
    // effect (set and cleared by any painter).
    if (settings.USE_MODULE_MASKS || settings.USE_FMODULE_PALETTE ||
        (settings.USE_TEXT_SCALE && hasRenderFlag(kScaleEffect)) || place < 0 || place >= kMarkerPlaces)
        return {getFrameWidth(marker, place), getFrameHeight(marker, 0)};
    // Widths depend on both the sprite and its module mapping, so a change in either clears every
    // known width and takes frame 0's height again, shared by all places.
    CarPaintStatics& c = carPaintStatics();
    const std::int32_t mapping = marker->getModuleMapping();
    if (c.s_markerMeasured != marker || c.s_markerMapping != mapping) {
        c.s_markerMeasured = marker;
        c.s_markerMapping = mapping;
        c.s_markerHeight = getFrameHeight(marker, 0);
        std::fill(std::begin(c.s_markerWidthKnown), std::end(c.s_markerWidthKnown), std::int8_t{0});
    }
    // Each place's width is measured once while the cache holds; `place` was already bounded
    // above.
    if (!c.s_markerWidthKnown[place]) {
        c.s_markerWidths[place] = getFrameWidth(marker, place);
        c.s_markerWidthKnown[place] = 1;
    }
    return {c.s_markerWidths[place], c.s_markerHeight};
}

CarBodyView computerCarView(const cEntity* car) {
    CarBodyView view;
    // A car outside a sharp bend keeps the default view: shown, straight frame 5, not mirrored.
    if (!isInSharpBend(car))
        return view;
    if (car->m_roadSlice < 0) {
        view.shown = false;
        return view;
    }
    const CarPaintStatics& c = carPaintStatics();
    const cEntity* player = playerCar();
    const std::int32_t slice = car->m_roadSlice;
    // Only a main-road slice can keep the straight view. Its angle, less the camera yaw and
    // heading, must be under the turn limit, and the lateral gap to the player under (slice + 5) x
    // 10; slice 3 allows gaps under 80.
    if (slice < kMainRoadSlices) {
        const std::int32_t a = roadsideView().s_sliceAngle[slice] - c.s_cameraYaw - c.s_cameraHeading;
        // The lateral gap is widened to 64 bits before the subtraction and the negation.
        const std::int64_t gap = std::int64_t{car->m_lateral} - (player ? player->m_lateral : 0);
        if ((a < 0 ? -std::int64_t{a} : a) < c.s_carTurnAngleLimit &&
            (gap < 0 ? -gap : gap) < std::int64_t{slice + 5} * 10)
            return view;
    }
    // Otherwise the car is turned, mirrored when its segment's curve sum is negative.
    view.frame = kTurnedCarFrame;
    view.mirrored = getCurveSum(car->m_segment) < 0;
    return view;
}

void paintEntity(const cEntity* entity) {
    if (!entity)
        return;
    // After the finish both kinds of car lose their held item but are still painted.
    const bool finished = raceFinished();
    switch (entity->m_type) {
    case 0:
        // The camera flag hides the player's car together with its held item.
        if (cameraStatics().s_hidePlayerCar)
            return;
        paintPlayerCar(entity, entity->m_screenX, entity->m_screenY);
        if (!finished && entity->m_heldItem != -1)
            paintHeldItem(entity);
        return;
    case 1:
        if (isCarOutOfView(entity))
            return;
        paintCar(entity, entity->m_screenX, entity->m_screenY, entity->m_screenScale);
        if (!finished && entity->m_heldItem != -1)
            paintAiHeldItem(entity);
        return;
    case 2:
        paintRaceObject(entity);
        return;
    default:
        return;
    }
}

void paintCar(const cEntity* car, std::int32_t x, std::int32_t y, std::int32_t scale) {
    // A knocked car plays its crash animation instead of its body, except a ghost, which keeps its
    // ghost frames.
    if (car->m_knocked && car->m_state != CarState::Ghost) {
        paintCarAnim(car, x, y);
    } else {
        const CarBodyView view = computerCarView(car);
        if (!view.shown)
            return;
        const std::int32_t flags = view.mirrored ? paint_flags::kMirrorX : 0;
        const cEntity* player = playerCar();
        // Slipstream streaks are drawn only on the car one place ahead of the player, and only
        // while the player's m_carFlags[3] is set.
        if (ZoomedAnimPlayer* streaks = raceFrameStatics().s_slipstreamAnim;
            streaks && player && player->m_carFlags[3] && car->m_racePosition == player->m_racePosition - 1)
            streaks->paint5(x, y, scale, 0);
        ZoomStatics& z = zoomStatics();
        z.s_zoomPalette = car->m_bodyPalette;
        // A fallen car shrinks by its fall step and is drawn 8 px lower.
        if (car->m_fallen) {
            scale = fallScale(scale, car->m_fallStep);
            y += 8;
        }
        const std::int32_t s = car->m_spriteSet;
        // A car without contacts shows in its blended palette for its body frame
        // only.
        auto paintBody = [&](std::int32_t frame) {
            if (car->m_state == CarState::NoContact)
                z.s_zoomPalette = kCarBlendPalette;
            paintZoomedCached(s, frame, scale, x, y, flags, false, 0, false);
            if (car->m_state == CarState::NoContact)
                z.s_zoomPalette = 0;
        };
        // A shaking car alternates turned and straight frames on the low bit of its animation
        // counter. Shake and FlaggedSpin draw with the alpha palette cleared and -1 where the
        // others pass 0; the other shake effects go through paintBody.
        if (isShakeEffect(car->m_effect)) {
            const std::int32_t frame = (car->m_animCounter & 1) == 0 ? kTurnedCarFrame : kStraightCarFrame;
            if (car->m_effect == CarEffect::Shake || car->m_effect == CarEffect::FlaggedSpin) {
                z.s_zoomAlphaPalette = 0;
                paintZoomedCached(s, frame, scale, x, y, flags, false, -1, false);
            } else {
                paintBody(frame);
            }
        } else if (car->m_state == CarState::Ghost) {
            paintBody(bodyAnimFrame(car->m_stateAnim, car->m_animCounter));
        } else {
            paintBody(view.frame);
        }
        // Lights show in the Race state while bit 1 of the message count is clear, so they are on
        // for two counts and off for two.
        if (stateStatics().s_state == State::Race && (stateStatics().s_stateMessageCount & 2) == 0)
            paintZoomedCached(s, view.frame + kCarLightFrames, scale, x, y, flags, false, 0, false);
        // The reset comes before the marker and the state effects, so the painters after the body
        // start from palette 0.
        resetZoomPainter();
        paintPositionMarker(car, x, y, view.frame, scale);
    }
    paintStateEffects(car);
    // A car on its path gets the marker 10 px above it. Otherwise, while m_fallLateral is positive
    // and the car has not fallen yet, the marker is drawn at row m_fallLateral.
    if (car->m_onPath)
        paintZoomedCached(kPathMarkerSprite, pathMarkerFrame(), scale, x, y - 10, 0, false, 0, false);
    else if (car->m_fallLateral > 0 && !car->m_fallen)
        paintZoomedCached(kPathMarkerSprite, pathMarkerFrame(), scale, x, car->m_fallLateral, 0, false, 0,
                          false);
}

void paintPositionMarker(const cEntity* car, std::int32_t x, std::int32_t y, std::int32_t bodyFrame,
                         std::int32_t scale) {
    const cEntity* player = playerCar();
    ASprite* marker = carPaintStatics().s_positionMarkerSprite;
    // There is no marker after the finish, without a marker sprite, or for a car behind the
    // player. Without a player car, every car gets one.
    if (raceFinished() || !marker || (player && car->m_racePosition > player->m_racePosition))
        return;
    // The marker is centred on x by half its width, and its bottom is raised by its own height
    // plus the value getZoomedFrameRect gives for the body frame at this scale.
    const std::int32_t top = getZoomedFrameRect(car->m_spriteSet, bodyFrame, 1, scale, false);
    const MarkerMeasure measure = markerMeasure(marker, car->m_racePosition);
    // Painted as paintFrameAligned paints it, without the measure after it,
    // whose answer nothing here takes.
    paintFrame(marker, loopStatics().s_graphics, car->m_racePosition, x - measure.width / 2,
               y - measure.height - top, 0, 0, 0);
}

void paintCarBody(const cEntity* car, std::int32_t x, std::int32_t y, std::int32_t steerFrame) {
    const CarPaintStatics& c = carPaintStatics();
    const StateStatics& states = stateStatics();
    // A light frame sits kCarLightFrames after its steer frame, and a steer frame outside
    // 0..kCarSteerFrames-1 has none. lightShown also needs light >= 1, a moving car and the blink
    // phase.
    const std::int32_t light =
        steerFrame >= 0 && steerFrame < kCarSteerFrames ? steerFrame + kCarLightFrames : -1;
    const bool lightShown = states.s_state == State::Race && (states.s_stateMessageCount & 2) == 0 &&
                            light >= 1 && car->m_speed > 0;
    std::int32_t palette = car->m_state == CarState::Slowed ? kCarSlowedPalette : car->m_bodyPalette;
    const std::int32_t scale = car->m_screenScale;

    // Layers A and B stay off while the car is fallen or on its path. The trigger layers draw from
    // up to five slots, and empty or non-player entries are skipped.
    if (!car->m_fallen && !car->m_onPath) {
        if (c.s_underCarLayerA && c.s_underCarPlayerA)
            c.s_underCarPlayerA->paint5(x, y, scale, 0);
        if (c.s_underCarLayerB && c.s_underCarPlayerB)
            c.s_underCarPlayerB->paint5(x, y, scale, 0);
    }
    if (c.s_underCarLayers)
        for (std::int32_t i = 0; i < 5; ++i)
            if (ZoomedAnimPlayer* player = animPlayerAt(triggerStatics().s_underCarPlayers, i))
                player->paint5(x, y, scale, 0);

    if (car->m_knocked && car->m_state != CarState::Ghost) {
        paintCarAnim(car, x, y + c.s_carYOffset);
    } else {
        // Only the shadow moves to the ground row plus s_carYOffset; the body stays at y.
        const std::int32_t groundY = car->m_screenGroundY + c.s_carYOffset;
        // The zoomed path is taken outside the zoom band, for a fallen car or under KnockOut;
        // otherwise the plain sprite frame is drawn.
        const bool zoomed = needsZoom(car) || car->m_fallen || car->m_effect == CarEffect::KnockOut;
        const State top = topStackedState();
        // There is no shadow for a fallen, no-contact, shaking or targeting car, during the racer
        // intro or the track flyover at the top of the stack, or after the finish.
        if (!car->m_fallen && car->m_state != CarState::NoContact && car->m_effect != CarEffect::Shake &&
            top != State::RacerIntro && top != State::TrackFlyover && !raceFinished() && !car->m_hasTarget) {
            if (ASprite* shadows = tableSprite(kCarShadowSprite))
                paintFrame(shadows, loopStatics().s_graphics, shadowFrame(car, steerFrame), x, groundY, 0, 0,
                           0);
        }
        const std::int32_t overlay = getSteerFrame(car);
        ZoomStatics& z = zoomStatics();
        if (zoomed || car->m_state == CarState::NoContact) {
            std::int32_t bodyScale = scale;
            std::int32_t bodyY = y;
            // `zoomed` already holds whenever the car has fallen, so this test is the fall itself.
            if (zoomed && car->m_fallen) {
                bodyScale = fallScale(bodyScale, car->m_fallStep);
                bodyY += 8;
            }
            // A NoContact car always takes this branch, so the plain-sprite branch never sees the
            // blend palette.
            if (car->m_state == CarState::NoContact)
                palette = kCarBlendPalette;
            z.s_zoomPalette = palette;
            const std::int32_t s = car->m_spriteSet;
            paintZoomedCached(s, steerFrame, bodyScale, x, bodyY, 0, false, 0, false);
            if (overlay >= 0)
                paintZoomedCached(s, overlay, bodyScale, x, bodyY, 0, false, 0, false);
            if (lightShown)
                paintZoomedCached(s, light, bodyScale, x, bodyY, 0, false, 0, false);
            resetZoomPainter();
        } else if (ASprite* sprite = c.s_playerCarSprite) {
            const State state = states.s_state;
            // A striking car flickers between palettes 0 and 1 on each painted frame, except in
            // the pause menu and the race options.
            if (car->m_state == CarState::Strike && state != State::PauseMenu && state != State::RaceOptions)
                palette = loopStatics().s_paintCount & 1;
            // The palette is set on the shared sprite and stays set after this paint.
            sprite->setCurrentPalette(palette);
            platform::javax_microedition_lcdui_Graphics* g = loopStatics().s_graphics;
            paintFrame(sprite, g, steerFrame, x, y, 0, 0, 0);
            if (overlay >= 0)
                paintFrame(sprite, g, overlay, x, y, 0, 0, 0);
            if (lightShown)
                paintFrame(sprite, g, light, x, y, 0, 0, 0);
        }
    }

    if (car->m_onPath) {
        // The lift is half the straight frame's height, and the marker is placed from the car's
        // own screen position, not from the passed x and y.
        const std::int32_t lift =
            c.s_playerCarSprite ? getFrameHeight(c.s_playerCarSprite, kStraightCarFrame) / 2 : 0;
        paintZoomedCached(kPathMarkerSprite, pathMarkerFrame(), scale, car->m_screenX, car->m_screenY - lift,
                          0, false, 0, false);
    } else if (car->m_fallLateral > 0 && !car->m_fallen) {
        paintZoomedCached(kPathMarkerSprite, pathMarkerFrame(), scale, car->m_screenX, car->m_fallLateral, 0,
                          false, 0, false);
    }
}

void paintCarOverlays(const cEntity* car, std::int32_t layer, std::int32_t offset) {
    const CarPaintStatics& c = carPaintStatics();
    // Layer 0 draws nothing, and every layer needs the sprite for its wheel-module positions.
    if (layer == 0 || !c.s_playerCarSprite)
        return;
    // The lagging car shows no surface particles while its lag is high.
    const bool particlesOff = car->m_spriteSet == kLagSpriteSet && raceEntityStatics().s_topSpeedLag > 15;
    // The module frame follows the steering input: input -2 reads the frame kStraightCarFrame - 2.
    const std::int32_t frame = kStraightCarFrame + drivingStatics().s_steerInput;
    const bool zoomed = needsZoom(car);
    platform::javax_microedition_lcdui_Graphics* g = loopStatics().s_graphics;
    // The race's load keeps the particles only in the zoom cache (the sprite
    // is freed): they are drawn from there, at the car's scale when the car
    // is drawn zoomed.
    const std::int32_t particleScale = zoomed ? car->m_screenScale : zoom_fp::kOne;
    // The phase flips every two painted frames: counts 0 and 1 give 0, counts 2 and 3 give 1.
    const std::int32_t phase = (loopStatics().s_paintCount >> 1) & 1;
    for (std::int32_t module : kWheelModules) {
        std::int32_t dx = c.s_playerCarSprite->getFModuleX(frame, module);
        std::int32_t dy = c.s_playerCarSprite->getFModuleY(frame, module);
        if (zoomed) {
            // Offsets are scaled with the car: dx 10 at scale 6144 gives (61440 + 2048) >> 12 =
            // 15.
            dx = scaledOffset(dx, car->m_screenScale);
            dy = scaledOffset(dy, car->m_screenScale);
        }
        const std::int32_t wx = car->m_screenX + dx;
        const std::int32_t wy = car->m_screenY + offset + dy;
        switch (layer) {
        case 1:
            if (car->m_speed > 0 && !particlesOff) {
                const std::int32_t surface = getCellSurface(car, car->m_segment, true);
                // A surface outside 0..kSurfaceCount-1, such as -1, draws nothing; a valid one
                // uses frame 2 x surface + phase.
                if (surface >= 0 && surface < kSurfaceCount)
                    paintZoomedCached(kWheelParticleSprite, 2 * surface + phase, particleScale, wx, wy, 0,
                                      false, 0, false);
            }
            break;
        case 2:
            if (g) {
                // The Graphics' colour is shared with other painters of the
                // screen; the lines keep it for their whole draw.
                const rt::MonitorScope lock(g);
                g->setColor(kSkidColour);
                const std::int32_t length =
                    std::min(kSkidMaxLength, kSkidMinLength + std::max(0, car->m_speed >> 15));
                drawLine(wx, wy, wx, wy + length);
            }
            break;
        case 4:
            paintZoomedCached(kWheelParticleSprite, kTyreSmokeFrame + phase, particleScale, wx, wy, 0, false,
                              0, false);
            break;
        default:
            // Any other layer, 3 included, returns at the first wheel without drawing.
            return;
        }
    }
}

void paintRaceObject(const cEntity* object) {
    // A negative slot means an object with no kind, and it draws nothing.
    if (object->m_itemSlot < 0)
        return;
    paintZoomedCached(object->m_spriteSet, object->m_itemSlot, object->m_screenScale, object->m_screenX,
                      object->m_screenY, 0, false, 0, false);
}

} // namespace game

/*
 * Releases one race's resources before the next race is loaded, and fills an event slot.
 * `prepareRace` is the entry point. It unloads the race sprites, empties the zoom caches (which
 * also runs `freeRaceSprites`) and drops the racers or keeps their finishing order. It then
 * unloads the backdrops and resets the track tables, views, image lists, triggers, effect layers,
 * entity pool, camera path and shake, and ends with `collectAfterLoad`. `setupEventSlots` writes
 * the current event slot for a lap race row: its theme, track, variant, type, texts, icons and
 * name.
 */
#include "game/race/sim/RaceRelease.h"

#include "game/data/EventSlots.h"
#include "game/framework/CarFrames.h"
#include "game/framework/HudFrames.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Overlay.h"
#include "game/framework/RaceIconFrames.h"
#include "game/framework/RaceSceneFrames.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/StartupLoad.h"
#include "game/framework/States.h"
#include "game/framework/TextIds.h"
#include "game/framework/Texts.h"
#include "game/race/data/EventRowLayout.h"
#include "game/race/data/RaceImages.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/data/RaceSeams.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/EntityEffects.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/Impacts.h"
#include "game/race/sim/RaceCamera.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/TrackTriggers.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/ScreenShake.h"
#include "game/race/state/cEntity.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Paint.h"
#include "game/sprite/SpriteLoading.h"
#include "game/sprite/ZoomCache.h"
#include "game/sprite/ZoomPlayers.h"
#include "host/Log.h"
#include "platform/lcdui/Graphics.h"
#include "runtime/StaticClass.h"

#include <algorithm>
#include <initializer_list>
#include <span>

namespace game {

namespace {

using Removal = EffectCache;

// Each of the four cached kinds has its own removal call; a kind outside these four removes
// nothing.
void uncache(const Removal& removal) {
    switch (removal.kind) {
    case Cached::Frame:
        removeZoomed(removal.sprite, removal.id);
        break;
    case Cached::Anim:
        uncacheZoomedAnim(removal.sprite, removal.id, false);
        break;
    case Cached::PreAnim:
        uncachePreZoomedAnim(removal.sprite, removal.id, false);
        break;
    case Cached::PreFrame:
        removePreZoomed(removal.sprite, removal.id);
        break;
    }
}

// There are two overloads, so a call site can pass either a brace list or a table such as
// `kEffectCaches`.
void uncacheAll(std::initializer_list<Removal> removals) {
    for (const Removal& removal : removals)
        uncache(removal);
}
void uncacheAll(std::span<const Removal> removals) {
    for (const Removal& removal : removals)
        uncache(removal);
}

void unloadAll(std::initializer_list<std::int32_t> sprites) {
    for (std::int32_t sprite : sprites)
        unloadSprite(sprite);
}

void freeSpriteModules(ASprite* sprite) {
    if (sprite)
        sprite->freeModuleData();
}

// Clears every element of `array` (when there is one).
void clearElements(rt::ObjectArray* array) {
    if (!array)
        return;
    for (std::int32_t i = 0; i < array->length(); ++i)
        rt::Array::setRef(array, i, nullptr);
}

// Bounds-checked reads: a null array or an index out of range gives null, or the fallback (0
// unless one is given).
rt::Object* objectAt(rt::ObjectArray* array, std::int32_t index) {
    if (!array || index < 0 || index >= array->length())
        return nullptr;
    return rt::ObjectArray::get(array, index);
}

std::int32_t intOrFallback(const rt::IntArray* array, std::int32_t index, std::int32_t fallback = 0) {
    if (!array || index < 0 || index >= array->length())
        return fallback;
    return rt::IntArray::get(array, index);
}

} // namespace

void freeRaceSprites() {
    RaceResourceStatics& s = raceResourceStatics();
    // A negative `s_raceFxAnim` means no effect animation was cached, so nothing is uncached for
    // it.
    if (s.s_raceFxAnim >= 0)
        uncachePreZoomedAnim(kTrackEffectSprite, s.s_raceFxAnim, false);
    s.s_raceFxPlayerA = nullptr;
    for (std::int32_t i = 0; i < kUnderCarAnims; ++i)
        uncacheZoomedAnim(kTrackEffectSprite, kFirstUnderCarAnim + i, false);
    uncacheZoomedAnim(kTrackEffectSprite, kKnockSparksAnim, false);
    s.s_raceFxPlayerB = nullptr;
    uncacheAll({{Cached::Anim, kTrackEffectSprite, kTrackEffectAnim},
                {Cached::PreAnim, kItemBoxSprite, kItemBoxAnim},
                {Cached::Anim, kCoinSprite, kSpareCoinAnim},
                {Cached::PreAnim, kCoinSprite, kRoadCoinAnim}});
    // The pool's elements are cleared before the reference is dropped, so any other holder of the
    // same array sees it empty.
    ZoomPoolStatics& pool = zoomPoolStatics();
    clearElements(pool.s_zoomAnimPool);
    pool.s_zoomAnimPool = nullptr;
    pool.s_fxPlayerA = nullptr;
    pool.s_fxPlayerB = nullptr;
    pool.s_fxPlayerC = nullptr;
    pool.s_fxPlayerD = nullptr;
    pool.s_fxPlayerE = nullptr;
}

void unloadRaceSprites() {
    RaceResourceStatics& s = raceResourceStatics();
    PaintStatics& paint = paintStatics();
    // The timed paint animation is cleared before the sprites are unloaded below, so no paint
    // state still refers to them.
    paint.s_timedAnimElapsed = 0;
    paint.s_timedAnimDuration = 0;
    paint.s_timedAnimSprite = nullptr;
    paint.s_timedAnimTopSprite = nullptr;
    s.s_carAnimPlayer = nullptr;
    raceFrameStatics().s_slipstreamAnim = nullptr;

    unloadSprite(racerStatics().s_playerSpriteSet);
    unloadAll({kCarShadowSprite, kHudFlashSprite, kHudFlashFarSprite, kNitroFlameSprite, kRaceEffectSpriteE,
               kHeldItemSprite, kStrikeSprite, kRaceEffectSpriteC, kRaceEffectSpriteD, kRaceEffectSpriteB,
               kHudPanelSprite, kStartSprite});
    // The start frame's zoomed copy is removed only while a zoom cache exists.
    if (zoomStatics().s_zoomCache)
        removeZoomed(kStartSprite, kStartZoomFrame);
    unloadAll({kHudNumberSprite, kPositionMarkerSprite, kGuideSprite, kPlaceSprite, kRaceIconSprite,
               kCoinSprite, kTrackEffectSprite, kItemBoxSprite, kRaceEffectSpriteA, kPathMarkerSprite});
    // Ids outside the startup sprite array are skipped. Each valid slot has its module data freed
    // and is then set to null.
    if (rt::IntArray* ids = s.s_raceSpriteIds) {
        rt::ObjectArray* sprites = startupStatics().s_sprites;
        for (std::int32_t id : rt::IntArray::span(ids)) {
            if (id < 0 || !sprites || id >= sprites->length())
                continue;
            freeSpriteModules(static_cast<ASprite*>(rt::ObjectArray::get(sprites, id)));
            rt::Array::setRef(sprites, id, nullptr);
        }
    }
    unloadAll({kWheelParticleSprite, kSnowflakeSprite, kRaindropSprite, kWeatherStripSprite});
    if (s.s_raceSpriteHolder) {
        freeSpriteModules(s.s_raceSpriteHolder);
        s.s_raceSpriteHolder = nullptr;
    }
    // Only slot 6 is released, and only when the array has more than 6 elements.
    if (rt::ObjectArray* extra = s.s_extraSprites; extra && extra->length() > 6) {
        freeSpriteModules(static_cast<ASprite*>(rt::ObjectArray::get(extra, 6)));
        rt::Array::setRef(extra, 6, nullptr);
    }
    unloadSprite(kRaceTouchSprite);
}

void uncacheRaceZooms() {
    for (std::int32_t f = 0; f < kWheelParticleFrames; ++f)
        removeZoomed(kWheelParticleSprite, f);
    uncacheZoomedAnim(kWheelParticleSprite, kCrashSmokeAnim, false);
    freeRaceSprites();
    if (std::int32_t anim = raceResourceStatics().s_raceFxAnim; anim >= 0)
        uncacheZoomedAnim(kTrackEffectSprite, anim, false);
    uncacheAll({{Cached::Anim, kRaceEffectSpriteE, 0}, {Cached::Anim, kHeldItemSprite, 0}});

    // In each object's flag record, a nonzero byte 0 marks a cached entry and byte 1 chooses an
    // animation over a frame. Both bytes are reset to 0, so a later pass skips the record. Records
    // shorter than 2 bytes are skipped.
    if (rt::ObjectArray* flags = startupStatics().s_objectFlags) {
        for (std::int32_t e = 0; e < flags->length(); ++e) {
            auto* record = static_cast<rt::ByteArray*>(rt::ObjectArray::get(flags, e));
            if (!record || record->length() < 2 || rt::ByteArray::get(record, 0) == 0)
                continue;
            rt::ByteArray::set(record, 0, 0);
            if (rt::ByteArray::get(record, 1) != 0) {
                rt::ByteArray::set(record, 1, 0);
                uncacheZoomedAnim(e, 0, true);
            } else {
                removeZoomed(e, 0, true);
            }
        }
    }

    // The player's own frames: 0 to 9, the slide range, the flame frame, and the spin and fall
    // animations.
    if (playerCar()) {
        std::int32_t set = racerStatics().s_playerSpriteSet;
        for (std::int32_t f = 0; f <= 9; ++f)
            removeZoomed(set, f);
        for (std::int32_t f = kFirstSlideFrame; f <= kLastSlideFrame; ++f)
            removeZoomed(set, f);
        removeZoomed(set, kCarFlameFrame);
        uncacheZoomedAnim(set, kCarSpinAnim, false);
        uncacheZoomedAnim(set, kCarFallAnim, false);
    }
    // Each racer's animations from `kCollectDropAnim` up to, but not including, `kCarAnimCount`.
    for (std::int32_t i = 0, n = racerCount(); i < n; ++i)
        if (cEntity* racer = racerAt(i))
            for (std::int32_t anim = kCollectDropAnim; anim < kCarAnimCount; ++anim)
                uncacheZoomedAnim(racer->m_spriteSet, anim, false);
    if (rt::ObjectArray* racers = raceStatics().s_racers) {
        // The `i + 1` bound leaves the last entry of `s_racers` out of this pass.
        for (std::int32_t i = 0; i + 1 < racers->length(); ++i) {
            auto* racer = static_cast<cEntity*>(rt::ObjectArray::get(racers, i));
            if (!racer)
                continue;
            for (std::int32_t f : std::initializer_list<std::int32_t>{kStraightCarFrame, kTurnedCarFrame,
                                                                      kTurnedCarFrame + kCarLightFrames,
                                                                      kStraightCarFrame + kCarLightFrames})
                removeZoomed(racer->m_spriteSet, f);
        }
    }

    uncache({Cached::Anim, kTrackEffectSprite, kTrackEffectAnim});
    uncacheAll(kEffectCaches);
    collectAfterLoad();
}

// A full release drops the racers, the grid order and the player's car. Otherwise only the race
// objects and the set-up flag are cleared, and the grid order is rebuilt.
void releaseRacers(bool full) {
    RaceStatics& race = raceStatics();
    race.s_raceObjects = nullptr;
    race.s_raceSetUp = 0;
    if (full) {
        race.s_gridOrder = nullptr;
        race.s_racers = nullptr;
        racerStatics().s_playerCar = nullptr;
        return;
    }
    // The next race lines up in the order this one ended in.
    const std::int32_t n = racerCount();
    // The order array is reused when its length already matches; a null car records -1. For
    // example, 4 racers whose indices are 3, 0, 2, 1 store {3, 0, 2, 1}.
    if (!race.s_gridOrder || race.s_gridOrder->length() != n)
        race.s_gridOrder = rt::newIntArray(n);
    for (std::int32_t i = 0; i < n; ++i) {
        const cEntity* car = racerAt(i);
        rt::IntArray::set(race.s_gridOrder, i, car ? car->m_racerIndex : -1);
    }
}

void releaseTrackData() {
    TrackStatics& t = trackStatics();
    // Every table of the loaded track; the wire models belong to the run.
    rt::ObjectArray* wireModels = t.s_wireModels;
    std::int32_t wireSize = t.s_wireModelSize;
    std::int32_t wireUnit = t.s_wireModelUnit;
    // Resets every track field to its default, then puts back the three wire model fields saved
    // above.
    t = TrackStatics{};
    t.s_wireModels = wireModels;
    t.s_wireModelSize = wireSize;
    t.s_wireModelUnit = wireUnit;
    // No backdrop until a track names one: a later release must not unload slot 0.
    t.s_backdropSprite = -1;
    t.s_backdropSprite2 = -1;
    // The codes' summary goes with the codes.
    triggerSummaryStatics() = TriggerSummaryStatics{};
}

// With `full`, the span rectangle and track zones are dropped first, and `releaseRacers` drops the
// racers themselves.
void prepareRace(bool full) {
    RaceResourceStatics& s = raceResourceStatics();
    if (full) {
        // The road projection's slice arrays and its spare work array go
        // with the views' part of the release below.
        paintStatics().s_spanRect = nullptr;
        eventStatics().s_trackZones = nullptr;
    }
    unloadRaceSprites();
    uncacheRaceZooms();
    releaseRacers(full);

    TrackStatics& t = trackStatics();
    // This step must come before `releaseTrackData` below, which resets both backdrop ids to -1.
    if (t.s_backdropSprite >= 0)
        unloadSprite(t.s_backdropSprite);
    if (t.s_backdropSprite2 >= 0)
        unloadSprite(t.s_backdropSprite2);

    RaceImageStatics& images = raceImageStatics();
    images.s_sceneryPixels = nullptr;
    releaseTrackData();
    raceSeams().releaseViews(full);
    clearElements(images.s_roadsideImages2);
    clearElements(images.s_roadsideImages);
    // Each inner list has its elements cleared, then the outer list is cleared and dropped.
    if (rt::ObjectArray* lists = s.s_trackImageLists) {
        for (std::int32_t i = 0; i < lists->length(); ++i)
            clearElements(static_cast<rt::ObjectArray*>(objectAt(lists, i)));
        clearElements(lists);
        s.s_trackImageLists = nullptr;
    }

    // The zones are cleared here on every release, whether or not it is full.
    eventStatics().s_trackZones = nullptr;
    eventStatics().s_trackZoneCount = 0;
    // The marks per segment are as long as the released track: kept, they
    // would make the heap after a release depend on which race it was.
    releaseTrackTriggers();
    impactStatics().s_crashAnims = nullptr;
    // Effect layers are dropped for whatever racers `racerCount` still reports after
    // `releaseRacers`.
    for (std::int32_t i = 0, n = racerCount(); i < n; ++i)
        if (cEntity* racer = racerAt(i))
            dropEffectLayers(racer);
    clearElements(s.s_entityPool);
    s.s_entityPool = nullptr;

    releaseCamPath();
    shakeStatics().s_shakeDuration = 0;
    setShakeOffset(0, 0);
    collectAfterLoad();
}

void setupEventSlots(std::int32_t raceRow, bool customTitle) {
    // Any row outside `0..kRaceRows-1` is logged and leaves the slots untouched.
    if (raceRow < 0 || raceRow >= kRaceRows) {
        host::logf(host::LogCategory::Game, "event slots: race row %d is outside 0..5, nothing is set up",
                   static_cast<int>(raceRow));
        return;
    }
    // The mode is set before `gameModeNumber` reads it below, so the variant is always the lap
    // race's number.
    stateStatics().s_gameMode = GameMode::LapRace;
    initEventSlots();
    freeRaceSprites();

    EventSlotStatics& slots = eventSlotStatics();
    std::int32_t slot = slots.s_currentEvent;
    // The theme and the track both take the race row.
    std::int32_t track = raceRow;
    // An event's variant is its game mode's number.
    std::int32_t variant = gameModeNumber(stateStatics().s_gameMode);
    rt::ByteArray::set(slots.s_eventTheme, slot, static_cast<std::int8_t>(raceRow));
    rt::ByteArray::set(slots.s_eventTrack, slot, static_cast<std::int8_t>(track));
    rt::ByteArray::set(slots.s_eventVariant, slot, static_cast<std::int8_t>(variant));

    // The texts follow the type of the event being set up: it is stored first.
    rt::IntArray* row = eventRow(track, variant);
    // A row with no data gives type 0. The type is stored, then read back through `getEventType`,
    // and the texts are indexed by that value; for example, type 2 gives `kFirstEventTypeNameText
    // + 2`.
    std::int32_t type = intOrFallback(row, kEventTypeField);
    rt::ByteArray::set(slots.s_eventType, slot, static_cast<std::int8_t>(type));
    type = getEventType(slot);
    rt::Array::setRef(slots.s_eventTitleText, slot,
                      getString(customTitle ? kChampionshipText : kFirstEventTypeNameText + type));
    rt::Array::setRef(slots.s_eventTypeText, slot, getString(kFirstEventTypeDescriptionText + type));

    // The track loaded for this event keeps its option triples.
    trackStatics().s_raceOptionFlag = 1;
    rt::ByteArray::set(slots.s_eventIcon, slot,
                       static_cast<std::int8_t>(raceRowValue(raceRow, kRaceRowIconField)));
    rt::ByteArray::set(slots.s_eventIcon2, slot,
                       static_cast<std::int8_t>(raceRowValue(raceRow, kRaceRowIcon2Field)));
    // The track's name list is looked up with the row's name field, and every missing piece falls
    // back to index 0.
    auto* names = static_cast<rt::IntArray*>(objectAt(eventStatics().s_pathField0, track));
    rt::Array::setRef(slots.s_eventName, slot,
                      getString(intOrFallback(names, intOrFallback(row, kEventNameField))));

    RaceResourceStatics& s = raceResourceStatics();
    s.s_raceLabel = getString(kTargetTimeText);
    // The tip is one of `kTipTextCount` comment texts, chosen through `raceRandom`.
    s.s_raceTip = getString(kFirstCommentText + raceRandom(kTipTextCount));
}

} // namespace game

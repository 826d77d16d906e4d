/*
 * Moves the head-up display's values between painted frames. The intro's slide-in and the lap
 * display's blink advance by each frame's time. Before the painter the collected gauge steps
 * toward the player's count. After it, split paints are counted, the offer's time runs down and
 * the shake is taken back. Whether an element shows is decided in one place, `isHudElementShown`,
 * from the phase, the element bit, the game state and the guided race. The finish animation's
 * player is made once at race end, kept as a plain object in the statics and checked for its class
 * before each advance.
 */
#include "game/race/sim/HudState.h"

#include "game/framework/HudFrames.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/States.h"
#include "game/framework/Touch.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/RaceGuide.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/ScreenShake.h"
#include "game/race/state/cEntity.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/OrvelLibPlayer.h"
#include "game/sprite/TextLayout.h"
#include "runtime/StaticClass.h"

namespace game {

namespace {

// The intro's length in ms and the two offsets it starts from.
constexpr std::int32_t kIntroTime = 800;
constexpr std::int32_t kIntroSlideA = 100;
constexpr std::int32_t kIntroSlideB = 160;

// Elements that show only in `State::Race`; `isHudElementShown` hides them in every other state
// even with their bit set.
constexpr std::int32_t kRaceOnlyBits = hud_bits::kStopZoneTime | hud_bits::kSectionTime |
                                       hud_bits::kSecondSectionTime | hud_bits::kEventTimes |
                                       hud_bits::kScore | hud_bits::kStopGo | hud_bits::kPoints;
// Elements hidden for the whole guided race, whatever its flags say.
constexpr std::int32_t kNotInGuideBits =
    hud_bits::kRacerStrip | hud_bits::kLapCounter | hud_bits::kCollectedGauge;

// The outro's step of the finish overlay's animation (in `kPlaceSprite`), in
// ms.
constexpr std::int32_t kFinishAnimationStep = 50;

// Null when no player was made or the stored object is of another class, which
// `advanceFinishAnimation` takes as played out.
OrvelLibPlayer* finishPlayer() {
    rt::Object* object = hudStateStatics().s_finishPlayer;
    return object && object->classId() == OrvelLibPlayer::kClassId ? static_cast<OrvelLibPlayer*>(object)
                                                                   : nullptr;
}

// One more paint of a split on show; after its last it leaves.
void countSplitPaint(std::int32_t& shown, std::int32_t& timer) {
    // A split not on show (-1) is skipped, so its counter stays at the 0 its last leave or
    // `resetGridHud` left.
    if (shown < 0)
        return;
    // The counter starts at 0, so the 51st paint brings it to `kSplitShownPaints` and the split
    // leaves with its counter ready for the next.
    if (++timer >= kSplitShownPaints) {
        timer = 0;
        shown = -1;
    }
}

// One unit per call: a count jumping from 0 to 5 reaches the gauge over five painted frames.
void stepGauge(const cEntity* player) {
    std::int32_t& shown = hudStateStatics().s_collectedShown;
    if (shown < player->m_collected)
        ++shown;
    else if (shown > player->m_collected)
        --shown;
}

} // namespace

void isHudPhase(std::int32_t phase) {
    hudStatics().s_hudPhase = phase;
}

void updateHudIntro(std::int32_t dt) {
    HudStatics& h = hudStatics();
    HudStateStatics& s = hudStateStatics();
    if (const cEntity* player = playerCar())
        s.s_hudSegment = player->m_segment;
    if (h.s_hudPhase == 1) {
        h.s_hudIntroTime -= dt;
        // Both offsets shrink in proportion to the time left: with 400 ms left, A is 400 * 100 /
        // 800 = 50 and B is 400 * 160 / 800 = 80.
        h.s_hudIntroA = h.s_hudIntroTime * kIntroSlideA / kIntroTime;
        h.s_hudIntroB = h.s_hudIntroTime * kIntroSlideB / kIntroTime;
        // Testing below 1 rather than equal to 0 also ends an intro whose last `dt` overshoots
        // into negative time; zeroing all three leaves no negative offset behind.
        if (h.s_hudIntroTime < 1) {
            h.s_hudIntroTime = 0;
            h.s_hudIntroA = 0;
            h.s_hudIntroB = 0;
            h.s_hudPhase = 2;
        }
    } else if (h.s_hudPhase == 2 && (h.s_hudFlags & hud_bits::kLapDisplay) != 0) {
        updateLapDisplay(dt);
    }
}

void updateLapDisplay(std::int32_t dt) {
    // A reference to the race frame's timer, so the clamp below writes it in place.
    std::int32_t& shown = raceFrameStatics().s_lapShowTimer;
    if (shown <= 0)
        return;
    HudStateStatics& s = hudStateStatics();
    // Clamped at 0 so `isLapNumberShown` sees the show as over: 300 left with a `dt` of 500 gives
    // 0, not -200.
    shown = shown - dt < 0 ? 0 : shown - dt;
    s.s_lapBlinkTimer -= dt;
    // Any overshoot below 1 is dropped by the reload. With the timer at 0 from `resetRaceHud`, the
    // first frame of a lap display hides the number at once.
    if (s.s_lapBlinkTimer < 1) {
        s.s_lapBlinkOn = s.s_lapBlinkOn ? 0 : 1;
        s.s_lapBlinkTimer = s.s_lapBlinkInterval;
    }
}

bool isLapNumberShown() {
    // The number is always drawn except while a lap's time shows and the blink is in its off half.
    return raceFrameStatics().s_lapShowTimer <= 0 || hudStateStatics().s_lapBlinkOn != 0;
}

void resetRaceHud() {
    isHudPhase(0);
    HudStateStatics& s = hudStateStatics();
    s.s_collectedShown = 0;
    s.s_lapBlinkTimer = 0;
    s.s_lapBlinkOn = 1;
}

void resetGridHud() {
    HudStateStatics& s = hudStateStatics();
    // The gauge starts at the count the player already has, so it does not step up from 0 over the
    // first frames.
    if (const cEntity* player = playerCar()) {
        s.s_collectedShown = player->m_collected;
        s.s_hudSegment = player->m_segment;
    }
    RaceEntityStatics& e = raceEntityStatics();
    e.s_splitShown = e.s_splitDeltaShown = -1;
    e.s_splitShownTimer = e.s_splitDeltaTimer = 0;
}

bool isHudElementShown(std::int32_t bit) {
    const HudStatics& h = hudStatics();
    // Phase 0 hides every element before any bit is looked at.
    if (h.s_hudPhase == 0 || (h.s_hudFlags & bit) == 0)
        return false;
    if ((bit & kRaceOnlyBits) != 0 && stateStatics().s_state != State::Race)
        return false;
    return (bit & kNotInGuideBits) == 0 || !guidedMode();
}

bool isGuideGaugeShown() {
    return guidedMode() && stateStatics().s_state == State::Race && !raceFinished() &&
           eventGoalStatics().s_guideStep == kGuideCollectStep;
}

// Without a player car and outside the aim step this answers -1, the panel's empty slot.
std::int32_t hudItemSlot() {
    const cEntity* player = playerCar();
    if (guidedMode() && eventGoalStatics().s_guideStep == kGuideAimStep)
        return kGuideItemSlot;
    return player ? player->m_itemSlot : -1;
}

void hudViewPass() {
    cEntity* player = playerCar();
    if (!player)
        return;
    // A single call either way, so the display's gauge and the guide's overlay never step the
    // count twice in one pass.
    if (isHudElementShown(hud_bits::kCollectedGauge) || isGuideGaugeShown())
        stepGauge(player);
    if (isHudElementShown(hud_bits::kItemPanel)) {
        const std::int32_t slot = player->m_itemSlot;
        // Only slots 0, 3 and 6 empty, and only with nothing held and the item timer run out;
        // other slots stay.
        if ((slot == 0 || slot == 3 || slot == 6) && player->m_heldItem == -1 && player->m_itemTimer < 1)
            player->m_itemSlot = -1;
    }
}

void hudClosingPass() {
    // Done before any visibility test, so the shake is taken back even while the display is
    // hidden.
    setShakeOffset(0, 0);
    if (isHudElementShown(hud_bits::kSplitTimes)) {
        RaceEntityStatics& e = raceEntityStatics();
        countSplitPaint(e.s_splitShown, e.s_splitShownTimer);
        countSplitPaint(e.s_splitDeltaShown, e.s_splitDeltaTimer);
    }
    cEntity* player = playerCar();
    // The offer's time runs only while the panel shows no slot and an item is offered with time
    // left; it may end below 0.
    if (player && isHudElementShown(hud_bits::kItemPanel) && hudItemSlot() == -1 &&
        player->m_offeredItem != -1 && player->m_offerTimer >= 1)
        player->m_offerTimer -= raceStatics().s_raceFrameTime;
}

void startFinishAnimation() {
    HudStateStatics& s = hudStateStatics();
    auto* player = rt::make<OrvelLibPlayer>();
    rt::Object* sprite = spriteAt(kPlaceSprite);
    ASprite* places =
        sprite && sprite->classId() == ASprite::kClassId ? static_cast<ASprite*>(sprite) : nullptr;
    // A sprite of another class reaches the player as null.
    player->initWithSprite(places, s.s_finishX, s.s_finishY);
    // The player is made idle; it holds the finish once the place sprite
    // has that animation, and plays it through once. A sprite without it
    // leaves the player idle, which counts as played out.
    if (places && places->getAnimCount() > kFinishAnim)
        player->m_anim = kFinishAnim;
    if (player->getAFrameCount() > 0) {
        player->m_aframe = 0;
        player->m_time = 0;
        player->m_loops = 0;
        player->m_stopped = 0;
    }
    // Replaces any earlier player; `finishPlayer` reads it back.
    s.s_finishPlayer = player;
}

bool advanceFinishAnimation() {
    OrvelLibPlayer* player = finishPlayer();
    if (!player)
        return true;
    // A fixed step per call, whatever the frame's own time.
    player->update(kFinishAnimationStep);
    return player->isOver();
}

} // namespace game

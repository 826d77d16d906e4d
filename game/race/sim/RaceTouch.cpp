#include "game/race/sim/RaceTouch.h"

#include "game/framework/HudFrames.h"
#include "game/framework/MenuFrames.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/RaceIconFrames.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/States.h"
#include "game/framework/Touch.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/HudState.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "runtime/Array.h"
#include "runtime/StaticClass.h"

namespace game {

namespace {

// The side of the race button and its rectangle's top.
std::int32_t raceButtonSide() {
    return spriteFrameHeight(kRaceTouchSprite, kActionButtonFrame);
}

std::int32_t raceButtonTop(std::int32_t side) {
    if (guidedMode())
        return screenHeight() - spriteFrameHeight(kMenuItemSprite, kAnswerFrame) - side;
    return screenHeight() - side - 10;
}

// Where the display draws the coin counter: its plate and gauge this far
// from the screen's left edge, the gauge this far below the plate.
constexpr std::int32_t kCounterLeft = 10;
constexpr std::int32_t kCounterGaugeGap = 4;

} // namespace

bool isPointerOnRaceLeftHalf() {
    // Without a held point the sizes below need no measuring.
    if (!isPointHeld() || stateStatics().s_state != State::Race || isPointerOnRaceButton() ||
        isPointerOnHudPanel())
        return false;
    const std::int32_t width = screenWidth();
    const std::int32_t height = screenHeight();
    const std::int32_t h = spriteFrameHeight(kRaceTouchSprite, kActionButtonFrame);
    return isHeldPointInRect(0, height / 2 - h / 2, width / 2, h);
}

bool isHudButtonHeld() {
    RaceTouchStatics& s = raceTouchStatics();
    cEntity* player = playerCar();
    if (s.s_raceControlsOff || !player)
        return false;
    if (player->m_driveMode != kHeldButtonDriveMode && !guidedMode())
        return false;
    buildHudButtonZones();
    if (!isHeldPointInRectArray(touchStatics().s_hudButtonZone))
        return false;
    if (++s.s_hudButtonFrames < kHudButtonHoldFrames)
        return false;
    s.s_hudButtonFrames = 0;
    player->m_driveMode = -1;
    return true;
}

bool isPointerOnRaceButton() {
    if (!isPointHeld() || !isInRace())
        return false;
    std::int32_t side = raceButtonSide();
    return isHeldPointInRect(15, raceButtonTop(side), side, side);
}

bool isPointerOnRaceRightHalf() {
    if (!isPointHeld() || !isInRace() || isPointerOnRaceButton())
        return false;
    std::int32_t side = raceButtonSide();
    return isHeldPointInRect(screenWidth() / 2, screenHeight() / 2 - side / 2, screenWidth() / 2, side);
}

bool isPointerOnHudPanel() {
    if (!isPointHeld() || touchStatics().s_pauseButtonUsed)
        return false;
    bool guided = guidedMode();
    // Of the guided race's events, only a section keeps the panel touchable.
    if (guided && isInRace()) {
        if (currentEventType() != EventType::Section)
            return false;
    }
    // The counter as the display draws it: the coin plate at its left
    // margin, the gauge's trough under it, from the screen's edge.
    const std::int32_t plateW = spriteFrameWidth(kCoinSprite, kCoinPlateFrame);
    const std::int32_t troughW = spriteFrameWidth(kCoinSprite, kCollectedGaugeFrame);
    const std::int32_t height = spriteFrameHeight(kCoinSprite, kCoinPlateFrame) + kCounterGaugeGap +
                                spriteFrameHeight(kCoinSprite, kCollectedGaugeFrame);
    return isHeldPointInRect(0, guided ? 67 : 90, kCounterLeft + (plateW > troughW ? plateW : troughW),
                             height);
}

namespace {

// The bottom button's zone, the soft key's frame at the screen's bottom
// centre, given to `test` as (x, y, w, h).
template <typename Test>
bool onBottomButton(Test test) {
    std::int32_t w = spriteFrameWidth(kMenuItemSprite, kSoftKeyFrameOff);
    std::int32_t h = spriteFrameHeight(kMenuItemSprite, kSoftKeyFrameOff);
    return test(screenWidth() / 2 - w / 2, screenHeight() - h, w, h);
}

} // namespace

bool isPointerOnBottomButton() {
    return onBottomButton(isLatchedPointInRect);
}

bool isPointerOnBottomButtonInRace() {
    return isPointHeld() && isInRace() && onBottomButton(isHeldPointInRect);
}

bool isPressOnBottomButtonInRace() {
    return isInRace() && onBottomButton(isPressInRect);
}

void buildPauseButtonZone() {
    TouchStatics& touch = touchStatics();
    if (touch.s_pauseZone)
        return;
    std::int32_t side = spriteFrameWidth(kMenuItemSprite, kPauseFrameOff);
    touch.s_pauseZone = makeRect(screenWidth() - side, 0, side, side);
}

bool touchRaceStartButtons() {
    const State state = stateStatics().s_state;
    if (state != State::RaceCountdown && state != State::Race)
        return false;
    buildPauseButtonZone();
    TouchStatics& touch = touchStatics();
    touch.s_pauseFrame = isPointerInRectArray(touch.s_pauseZone) ? kPauseFrame : kPauseFrameOff;
    if (!isPressInRectArray(touch.s_pauseZone))
        return false;
    touch.s_pauseButtonUsed = 1;
    pushState(State::PauseMenu);
    return true;
}

void buildHudButtonZones() {
    TouchStatics& touch = touchStatics();
    if (!touch.s_hudButtonZone)
        touch.s_hudButtonZone = makeRect(540, 375, spriteFrameWidth(kRaceIconSprite, kItemSlotFrame),
                                         spriteFrameHeight(kRaceIconSprite, kItemSlotFrame));
}

bool touchHudButtons() {
    buildHudButtonZones();
    rt::IntArray* zone = touchStatics().s_hudButtonZone;
    std::int8_t& held = raceTouchStatics().s_hudButtonHeld;
    held = isPointerInRectArray(zone) ? 1 : 0;
    if (!isPressInRectArray(zone))
        return false;
    held = 0;
    return true;
}

} // namespace game

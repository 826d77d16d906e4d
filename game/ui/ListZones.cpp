/*
 * Handles taps on the pause menu's answer list. It builds one rectangle per item, centred across
 * the screen and stacked one frame height apart, and reuses them while the list array stays the
 * same object. A touch moves the highlighted selection, and a press either switches sound in place
 * or goes to the item's menu target, popping the state when there is none. The sound item's index
 * depends on how many items the list has.
 */
#include "game/ui/ListZones.h"

#include "game/data/SaveRecords.h"
#include "game/data/SoundRequests.h"
#include "game/framework/MenuFrames.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Overlay.h"
#include "game/framework/Seams.h"
#include "game/framework/States.h"
#include "game/framework/StaticInit.h"
#include "game/framework/Touch.h"
#include "game/ui/MenuInput.h"
#include "game/ui/MenuPaint.h"
#include "game/ui/MenuStatics.h"

namespace game {

namespace {

// The pause list's zones, made again only when the list is another one.
rt::ObjectArray* pauseZones(rt::IntArray* items) {
    MenuStatics& menu = menuStatics();
    // The list is compared by identity, not by contents.
    if (!menu.s_pauseZones || menu.s_pauseZoneList != items) {
        menu.s_pauseZones = buildListZones(items);
        menu.s_pauseZoneList = items;
    }
    return menu.s_pauseZones;
}

void playChooseSound() {
    requestSound(kChooseSound);
}

} // namespace

bool isPauseSoundItem(std::int32_t item) {
    if (stateStatics().s_state != State::PauseMenu)
        return false;
    rt::IntArray* items = menuStatics().s_questionAnswerTexts;
    const std::int32_t count = rt::lengthOf(items);
    // A five-item list has sound at item 1 and a six-item list at item 2. Any other length has no
    // sound item.
    return (count == 5 && item == 1) || (count == 6 && item == 2);
}

void switchPauseSound() {
    menuStatics().s_redraw = 1;
    const bool on = !isSoundOn();
    setSoundOption(on);
    // Saved at once, as the race's own options screen saves its toggles:
    // the choice lives in the saved progress, and a run closed before the
    // next save would start again as if the player had not switched it.
    (void)saveProgress();
    // Turning sound on plays the choose sound as feedback. Turning it off stops the music.
    if (on)
        playChooseSound();
    else
        stopMusic();
}

rt::ObjectArray* buildListZones(rt::IntArray* list) {
    std::int32_t count = rt::lengthOf(list);
    rt::ObjectArray* zones = makeZoneTable(count);
    std::int32_t w = spriteFrameWidth(kMenuItemSprite, kAnswerFrame);
    std::int32_t h = spriteFrameHeight(kMenuItemSprite, kAnswerFrame);
    // The pause list is raised by kPauseListRise. The answer point's y (index 1) then sets where
    // the first row starts.
    std::int32_t centreY = screenHeight() / 2;
    if (stateStatics().s_state == State::PauseMenu)
        centreY -= kPauseListRise;
    std::int32_t y = centreY + rt::IntArray::get(questionBoxPoint(count, kAnswerPoint), 1);
    // With a screen width of 240 and an item width of 100, x is 70.
    std::int32_t x = screenWidth() / 2 - w / 2;
    for (std::int32_t i = 0; i < count; ++i)
        setZone(zones, i, x, y + i * h, w, h);
    return zones;
}

bool touchPauseMenu() {
    MenuStatics& menu = menuStatics();
    TouchStatics& touch = touchStatics();
    rt::IntArray* items = menu.s_questionAnswerTexts;
    std::int32_t count = rt::lengthOf(items);
    // An empty list builds no zones and takes no tap.
    if (count == 0)
        return false;
    rt::ObjectArray* zones = pauseZones(items);
    std::int32_t tapped = -1;
    // The loop does not stop early, so the last zone under the pointer wins both the highlight and
    // the tap.
    for (std::int32_t i = 0; i < count; ++i) {
        auto* zone = static_cast<rt::IntArray*>(rt::ObjectArray::get(zones, i));
        if (isPointerInRectArray(zone)) {
            touch.s_menuSelection = i;
            touch.s_touchUsed = 1;
            menu.s_redraw = 1;
        }
        if (isPressInRectArray(zone))
            tapped = i;
    }
    if (tapped < 0)
        return false;

    menu.s_redraw = 1;
    if (isPauseSoundItem(tapped)) {
        switchPauseSound();
        return true;
    }
    // The six-item list uses kPauseMenu and any other count the short table. No target means going
    // back one state.
    std::optional<State> target = menuTarget(count == 6 ? kPauseMenu : kPauseMenuShort, tapped);
    if (!target) {
        popState();
    } else {
        pushState(*target);
        // A selection of -1 lets the pushed state start with nothing highlighted.
        touch.s_menuSelection = -1;
    }
    // The sound item returned earlier and plays its own sound.
    if (isSoundOn())
        playChooseSound();
    return true;
}

} // namespace game

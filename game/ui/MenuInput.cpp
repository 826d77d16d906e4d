/*
 * Turns each frame's released key and latched stylus into changes to the shared menu model: item
 * count, selection and value table in touchStatics, and redraw, scroll and question-answer fields
 * in menuStatics. handleMenuInput and handleQuestionInput run once per update. Each first runs its
 * touch test (touchMenu or touchList), which may move the selection and set pressed/tapped flags,
 * then reads keys and moves the selection or steps a value. It ends by reporting a choice or
 * popping the state stack. The touch test must come before the choose test, which reads the flags
 * it sets.
 */
#include "game/ui/MenuInput.h"

#include "game/data/SaveRecords.h"
#include "game/data/SoundRequests.h"
#include "game/framework/Keys.h"
#include "game/framework/MenuFrames.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Seams.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/States.h"
#include "game/framework/Touch.h"
#include "game/ui/ListZones.h"
#include "game/ui/MenuStatics.h"
#include "host/Clock.h"
#include "runtime/Runtime.h"
#include "runtime/Thread.h"

#include <array>

namespace game {

namespace {

// The x of a plain menu.
constexpr std::int32_t kMenuX = 10;
// Row count given to menuTop for states without their own layout, so their zones start where a
// six-row menu would, whatever `count` is.
constexpr std::int32_t kPlainMenuRows = 6;
// The options list sits this far below the centre of its rows.
constexpr std::int32_t kOptionsTopOffset = 22;
// Passed to Thread::sleep, or cast to unsigned for the host clock, by pauseAfterChoice.
constexpr std::int64_t kChoicePauseMs = 200;

bool isUp(std::int32_t key) {
    return key == kUpKey || key == kSecondUpKey;
}
bool isDown(std::int32_t key) {
    return key == kDownKey || key == kSecondDownKey;
}
bool isLeft(std::int32_t key) {
    return key == kLeftKey || key == kSecondLeftKey;
}
bool isRight(std::int32_t key) {
    return key == kRightKey || key == kSecondRightKey;
}
bool isSelect(std::int32_t key) {
    return key == kLeftSoftKey || key == kFireKey || key == kSelectKey;
}

State currentState() {
    return stateStatics().s_state;
}

// The key of this frame and whether a select key holds the selection.
struct KeyRead {
    // -1 when no key was released.
    std::int32_t key = -1;
    bool leftSoftTapped = false;
    bool selectHeld = false;
};

// Only the released key is turned; the held-key tests read the select keys as they are, and a left
// soft-key tap counts as held, so the tap also freezes movement.
KeyRead readKeys(bool rotate) {
    KeyRead read;
    read.key = getReleasedKey();
    if (rotate)
        read.key = turnedKey(read.key);
    read.leftSoftTapped = touchSoftKeys();
    read.selectHeld =
        isKeyHeld(kLeftSoftKey) || isKeyHeld(kFireKey) || isKeyHeld(kSelectKey) || read.leftSoftTapped;
    return read;
}

// x mod n in 0..n-1 for n > 0, whatever the sign of x.
std::int32_t wrap(std::int32_t x, std::int32_t n) {
    // C++ keeps the sign of x in %, hence the correction: wrap(-1, 5) gives -1 % 5 = -1, then 4.
    std::int32_t r = x % n;
    return r < 0 ? r + n : r;
}

// Walks the selection by `step` (+1 or -1) over the items the mask lets
// through. At most one lap: a mask that lets nothing else through (or
// nothing at all, with the selection outside the menu) leaves the selection
// where it was. Answers whether it moved.
bool walkSelection(std::int32_t step, std::int32_t itemMask) {
    TouchStatics& touch = touchStatics();
    std::int32_t n = touch.s_menuItemCount;
    if (n <= 0)
        return false;
    std::int32_t start = touch.s_menuSelection;
    std::int32_t index = start;
    // Example: n = 4, start 2, step +1, mask 0b0001: index 3 has bit 3 clear, index 0 has bit 0
    // set, so the selection becomes 0; with mask 0 the walk meets 2 again and stops.
    for (std::int32_t i = 0; i < n; ++i) {
        index = wrap(index + step, n);
        if (index == start)
            return false;
        // Items past 31 reuse the bit of their index mod 32.
        if (((itemMask >> (index & 31)) & 1) != 0) {
            touch.s_menuSelection = index;
            return true;
        }
    }
    return false;
}

// Steps the highlighted item's value by `step` through `valueCount` values;
// nothing when no item of the menu's value table is highlighted.
bool stepValue(std::int32_t step, std::int32_t valueCount) {
    TouchStatics& touch = touchStatics();
    std::int32_t selection = touch.s_menuSelection;
    // Guards the value table's bounds and leaves single-value items alone.
    if (valueCount < 2 || !touch.s_menuValues || selection < 0 || selection >= touch.s_menuValues->length())
        return false;
    // Example: value 2, valueCount 3, step +1: wrap(3, 3) is 0, back to the first value.
    std::int32_t value = rt::ShortArray::get(touch.s_menuValues, selection);
    rt::ShortArray::set(touch.s_menuValues, selection,
                        static_cast<std::int16_t>(wrap(value + step, valueCount)));
    return true;
}

// The selection walk of the list screens' arrows: the whole menu, no mask.
void stepSelection(std::int32_t step) {
    // Unlike walkSelection, no mask and no lap test: every item can be reached.
    TouchStatics& touch = touchStatics();
    if (touch.s_menuItemCount > 0)
        touch.s_menuSelection = wrap(touch.s_menuSelection + step, touch.s_menuItemCount);
}

void playSound(std::int32_t sound) {
    requestSound(sound);
}

// A short pause lets the click and the highlighted answer be seen before
// the next screen. A runtime without threads serves only its own thread, so
// it waits on its clock directly (and not at all without one).
void pauseAfterChoice() {
    rt::Runtime& runtime = rt::Runtime::current();
    if (runtime.threadTable())
        rt::java_lang_Thread::sleep(kChoicePauseMs);
    else if (host::Clock* clock = runtime.clock())
        clock->sleep(static_cast<std::uint32_t>(kChoicePauseMs));
}

// The options screens never play the choose click.
bool clicksInState(State state) {
    return state != State::Options && state != State::RaceOptions;
}

} // namespace

rt::ObjectArray* menuItemZones(std::int32_t count) {
    const State state = currentState();
    switch (state) {
    case State::MainMenu:
        // With the promotion item hidden the menu is centred as one row shorter, as paintMenu lays
        // it out.
        return buildMenuZones(count, kMenuX, menuTop(promotionItemShown() ? count : count - 1));
    case State::ModeMenu:
    case State::RaceMenu:
        return buildMenuZones(count, kMenuX, menuTop(count));
    case State::Options: {
        std::int32_t w = spriteFrameWidth(kMenuItemSprite, kWideItemFrame);
        std::int32_t h = spriteFrameHeight(kMenuItemSprite, kWideItemFrame);
        // Centred on the wide item frame; vertically centred on `count` rows, then lowered.
        // Example: height 320, count 4, h 40: (320 - 160) / 2 + 22 = 102.
        return buildMenuZones(count, screenWidth() / 2 - w / 2,
                              (screenHeight() - count * h) / 2 + kOptionsTopOffset);
    }
    case State::RaceOptions:
        // The race options reuse the list's own zone table instead of building one.
        return touchStatics().s_list;
    default:
        return buildMenuZones(count, kMenuX, menuTop(kPlainMenuRows));
    }
}

namespace {

// These states still build zones, but touchMenu leaves their flags cleared and tests nothing.
bool testsOwnZones(State state) {
    return state == State::PreRaceSelect || state == State::RacerList || state == State::CupSelect ||
           state == State::PauseMenu;
}

// All four of x, y, w and h are zero.
bool isEmptyZone(rt::IntArray* zone) {
    return rt::IntArray::get(zone, 2) == 0 && rt::IntArray::get(zone, 3) == 0 &&
           rt::IntArray::get(zone, 0) == 0 && rt::IntArray::get(zone, 1) == 0;
}

void goBackIfAsked(std::int32_t flags, std::int32_t key) {
    // The race menu leaves by its own rule on the right soft key (two pops
    // and the main menu); a pop here as well would unwind one state too many.
    bool rightSoftTapped = currentState() != State::RaceMenu && touchMenuSoftKeys();
    // The key needs kMenuBack, but a tapped right soft-key zone pops whatever the flags say.
    if (((flags & kMenuBack) != 0 && key == kRightSoftKey) || rightSoftTapped) {
        popState();
        menuStatics().s_labelScroll = 0;
    }
}

} // namespace

// Both codes of each direction map to one code, so a turned key never arrives as a second code.
std::int32_t turnedKey(std::int32_t key) {
    switch (key) {
    case 1:
    case 8:
        return 3;
    case 2:
    case 14:
        return 4;
    case 3:
    case 10:
        return 1;
    case 4:
    case 12:
        return 2;
    default:
        return key;
    }
}

bool handleMenuInput(std::int32_t valueCount, std::int32_t itemMask, std::int32_t flags,
                     std::int32_t soundFlags, bool rotate) {
    touchMenu();
    KeyRead read = readKeys(rotate);
    MenuStatics& menu = menuStatics();
    TouchStatics& touch = touchStatics();
    const State state = currentState();

    if ((flags & kMenuMove) != 0) {
        bool moved = false;
        // While a select key is held nothing moves, so a press that is about to choose cannot
        // shift the highlight first.
        if (!read.selectHeld) {
            if (isUp(read.key))
                moved = walkSelection(-1, itemMask);
            else if (isDown(read.key) && touch.s_menuItemCount > 1)
                moved = walkSelection(1, itemMask);
            else if (isLeft(read.key) || menu.s_menuTouchTapped != 0)
                moved = stepValue(-1, valueCount);
            else if (isRight(read.key))
                moved = stepValue(1, valueCount);
        }
        // A pointer over an item forces a redraw even when nothing moved.
        if (moved || menu.s_menuTouchPressed != 0) {
            menu.s_redraw = 1;
            if (state != State::MainMenu && state != State::ModeMenu && state != State::RaceMenu &&
                state != State::PauseMenu) {
                // Outside the four plain menus the help line restarts from the right edge, as
                // setHelpTexts starts it.
                menu.s_helpLineX = screenWidth();
                menu.s_labelScroll = 0;
            }
            menu.s_scrollTextY = kScrollTextStart;
        }
    }

    bool choose = isSelect(read.key) || menu.s_menuTouchTapped != 0 || read.leftSoftTapped;
    if ((flags & kMenuChoose) != 0 && choose && touch.s_menuItemCount > 0) {
        // The pause-sound item toggles sound in place: not a choice, and no click.
        if (isPauseSoundItem(touch.s_menuSelection)) {
            switchPauseSound();
            return false;
        }
        // Resuming music from the pause menu's first item plays no click over it.
        bool resumingMusic =
            state == State::PauseMenu && touch.s_menuSelection == 0 && menu.s_resumeMusic != 0;
        if ((soundFlags & kChooseClickFlag) != 0 && clicksInState(state) && !resumingMusic)
            playSound(kChooseSound);
        menu.s_labelScroll = 0;
        return true;
    }
    // Reached only when no choice was made this frame.
    goBackIfAsked(flags, read.key);
    return false;
}

bool handleMenuInput(std::int32_t valueCount, std::int32_t flags, std::int32_t soundFlags) {
    // An item mask of -1 lets every item be highlighted.
    return handleMenuInput(valueCount, -1, flags, soundFlags, false);
}

bool handleMenuInput(std::int32_t valueCount, std::int32_t flags, std::int32_t soundFlags,
                     std::int32_t rotateFlag) {
    return handleMenuInput(valueCount, -1, flags, soundFlags, rotateFlag != 0);
}

bool handleQuestionInput(std::int32_t flags, std::int32_t soundFlags, bool rotate) {
    TouchStatics& touch = touchStatics();
    MenuStatics& menu = menuStatics();
    // The list's flags say what the stylus did this frame, so each test
    // starts them anew; the answer follows the item the stylus is on.
    touch.s_listTouchPressed = 0;
    touch.s_listTouchTapped = 0;
    touchList();
    // touchList leaves the touched item in s_menuSelection; the answer follows it.
    if (touch.s_listTouchPressed != 0 || touch.s_listTouchTapped != 0)
        menu.s_questionAnswer = touch.s_menuSelection;
    KeyRead read = readKeys(rotate);
    std::int32_t count = menu.s_questionAnswerCount;

    if ((flags & kMenuMove) != 0 && !read.selectHeld) {
        bool moved = false;
        if (isUp(read.key) && count > 1) {
            // Example: answer 0 of 3, up: wrap(-1, 3) gives 2, the last answer.
            menu.s_questionAnswer = wrap(menu.s_questionAnswer - 1, count);
            moved = true;
        } else if (isDown(read.key) && count >= 2) {
            menu.s_questionAnswer = wrap(menu.s_questionAnswer + 1, count);
            moved = true;
        }
        if (moved || touch.s_listTouchPressed != 0)
            menu.s_redraw = 1;
    }

    bool choose = isSelect(read.key) || touch.s_listTouchTapped != 0 || read.leftSoftTapped;
    if ((flags & kMenuChoose) != 0 && choose) {
        if ((soundFlags & kChooseClickFlag) != 0 && clicksInState(currentState()))
            playSound(kChooseSound);
        // The click and the lit answer are seen before the caller leaves the box.
        pauseAfterChoice();
        return true;
    }
    bool rightSoftTapped = touchMenuSoftKeys();
    if (((flags & kMenuBack) != 0 && read.key == kRightSoftKey) || rightSoftTapped)
        popState();
    return false;
}

bool handleQuestionInput(std::int32_t flags, std::int32_t soundFlags) {
    return handleQuestionInput(flags, soundFlags, false);
}

void touchMenu() {
    MenuStatics& menu = menuStatics();
    TouchStatics& touch = touchStatics();
    const State state = currentState();
    // These screens test no item zones; clearing the flags keeps last frame's tap from choosing.
    if (state == State::BonusMenu || state == State::TextScreen) {
        menu.s_menuTouchPressed = 0;
        menu.s_menuTouchTapped = 0;
        return;
    }
    if (state == State::ReferenceList) {
        // The item count serves as the arrows' value count, so the arrows act only with two items
        // or more.
        touchOptionArrows(touch.s_menuItemCount);
        menu.s_arrowZones = nullptr;
        return;
    }
    rt::ObjectArray* zones = menuItemZones(touch.s_menuItemCount);
    // Cleared every frame before the tests, since they report only this frame's stylus.
    menu.s_menuTouchPressed = 0;
    menu.s_menuTouchTapped = 0;
    if (!zones || testsOwnZones(state))
        return;
    // The loop runs on after a hit, so where zones overlap the last one sets the selection.
    for (std::int32_t i = 0; i < zones->length(); ++i) {
        auto* zone = static_cast<rt::IntArray*>(rt::ObjectArray::get(zones, i));
        // A hidden item keeps an empty zone, which must not catch a tap in
        // the screen's corner.
        if (!zone || isEmptyZone(zone))
            continue;
        bool pressed = isPointerInRectArray(zone);
        bool tapped = isPressInRectArray(zone);
        if (pressed)
            menu.s_menuTouchPressed = 1;
        if (tapped)
            menu.s_menuTouchTapped = 1;
        if (pressed || tapped) {
            touch.s_touchUsed = 1;
            menu.s_redraw = 1;
            touch.s_menuSelection = i;
        }
    }
}

bool touchOptionArrows(std::int32_t valueCount) {
    MenuStatics& menu = menuStatics();
    TouchStatics& touch = touchStatics();
    const State state = currentState();
    initCenterZone();
    rt::ObjectArray* zones = menu.s_arrowZones;
    std::int32_t zoneCount = rt::lengthOf(zones);
    bool steppingSelection = state == State::BonusMenu || state == State::ReferenceList;
    for (std::int32_t i = 0; i < zoneCount; ++i) {
        auto* zone = static_cast<rt::IntArray*>(rt::ObjectArray::get(zones, i));
        if (isPointerInRectArray(zone)) {
            setTouchZone(zone);
            menu.s_pressedArrow = i;
            // Four zones are two items with a left and right arrow each: zones 2 and 3 select item
            // 1.
            if (zoneCount == 4)
                touch.s_menuSelection = i / 2;
        }
        // Only the first six zones act on a press.
        if (!isPressInRectArray(zone) || valueCount < 2 || i > 5)
            continue;
        if (i <= 1 && steppingSelection) {
            stepSelection(i == 0 ? -1 : 1);
            menu.s_menuTouchPressed = 1;
        } else {
            stepValue(i % 2 == 0 ? -1 : 1, valueCount);
        }
    }
    if (state == State::ReferenceList)
        return false;
    // A tapped soft key confirms the screen's choice.
    if (touchSoftKeys())
        return true;
    if (state != State::PreRaceSelect && state != State::CupSelect)
        return false;
    if (zoneCount < 2)
        return false;
    auto* left = static_cast<rt::IntArray*>(rt::ObjectArray::get(zones, 0));
    auto* right = static_cast<rt::IntArray*>(rt::ObjectArray::get(zones, 1));
    // The band runs from the left arrow's right edge to the right arrow's left x, full screen
    // height. Example: left x 0, w 40, right x 200: band x 40, w 160. A press there confirms
    // unless a menu soft key is tapped too.
    std::int32_t bandX = rt::IntArray::get(left, 0) + rt::IntArray::get(left, 2);
    std::int32_t bandW = rt::IntArray::get(right, 0) - bandX;
    return isPressInRect(bandX, 0, bandW, screenHeight()) && !touchMenuSoftKeys();
}

} // namespace game

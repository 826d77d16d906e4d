/*
 * Runs two menu screens as state handlers that receive enter, update, paint and exit messages: the
 * options and a scrolling text page. Each enter step resets the shared menu statics (item count,
 * title, help lines, soft keys) and sets `s_redraw`. Each update step reads input through
 * `handleMenuInput` and sets `s_redraw` when the screen changed. Each paint step draws only when
 * `mustRepaint()` allows, then clears `s_redraw`. The options switch the sound as item 0's value
 * changes and save progress on exit; the text page keeps its scroll line in its own statics, which
 * `textPageLine` exposes.
 */
#include "game/frontend/OptionScreens.h"

#include "game/data/Progress.h"
#include "game/data/SaveRecords.h"
#include "game/data/SoundRequests.h"
#include "game/framework/Anchors.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/Keys.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/MenuFrames.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Overlay.h"
#include "game/framework/Seams.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/States.h"
#include "game/framework/TextIds.h"
#include "game/framework/Texts.h"
#include "game/framework/Touch.h"
#include "game/ui/MenuInput.h"
#include "game/ui/MenuPaint.h"
#include "game/ui/MenuStatics.h"
#include "platform/lcdui/Graphics.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <algorithm>

namespace game {

// Holds the line that has scrolled off above the page; painting starts at the line after it.
struct OptionScreenStatics {
    // The text screen's first line index.
    std::int32_t s_pageLine = kTextPageStartText;

    RT_NO_REFERENCE_FIELDS(OptionScreenStatics, rt::NoReferenceBase)
};

namespace {

using Graphics = platform::javax_microedition_lcdui_Graphics;

// The bit, tested with `hasProgressFlagC`, that adds the reset item as a second menu item.
constexpr std::int32_t kResetItemBit = 3;
constexpr std::int32_t kItemPalette = 1;
constexpr std::int32_t kHighlightPalette = 0;
constexpr std::int32_t kFastKeyUp = 2;
constexpr std::int32_t kFastKeyDown = 14;
// A translucent black layer drawn over the background picture so the page's text reads against it.
constexpr std::int32_t kLayerColour = static_cast<std::int32_t>(0xAA000000u);

OptionScreenStatics& statics() {
    return rt::statics<OptionScreenStatics>();
}

// The help array's indexes match the items: 0 for sound, 1 for reset. Item 0's value mirrors the
// sound option, 1 for on and 0 for off.
void optionsEnter() {
    const bool resetOffered = hasProgressFlagC(kResetItemBit);
    resetMenu(resetOffered ? 2 : 1);
    setMenuItemValue(0, isSoundOn() ? 1 : 0);
    menuStatics().s_titleText = getString(kOptionsItemText);
    rt::IntArray* help = rt::newIntArray(2);
    rt::IntArray::set(help, 0, kSoundHelpText);
    rt::IntArray::set(help, 1, kResetHelpText);
    setHelpTexts(help);
    setSoftKeys(1, 2);
    menuStatics().s_redraw = 1;
}

// A toggle is found by comparing item 0's value before and after input. The sound item gets 2
// values so it can flip; the reset item gets 1. Example: sound on (1), flipped to 0, so
// `setSoundOption(false)`, `stopMusic()` and a redraw.
void optionsUpdate() {
    const bool wasOn = menuItemValue(0) > 0;
    const bool onSoundItem = touchStatics().s_menuSelection == 0;
    const bool chosen = handleMenuInput(onSoundItem ? 2 : 1, -1, kMenuChooseFlags, kChooseClickFlag, false);
    const bool on = menuItemValue(0) > 0;
    if (on != wasOn) {
        setSoundOption(on);
        if (on)
            requestSound(kMenuMusic);
        else
            stopMusic();
        menuStatics().s_redraw = 1;
    }
    // The menu input plays no click on this screen: the reset item plays
    // its own as it opens its question.
    if (chosen && touchStatics().s_menuSelection == 1 && touchStatics().s_menuItemCount > 1) {
        requestSound(kChooseSound);
        pushState(State::ResetQuestion);
    }
    scrollMenuText();
}

// Item `i` in its frame, in the rectangle where the menu touch test looks
// for it, the frame centred in it.
void paintOptionItem(std::int32_t i, rt::IntArray* zone, rt::String* label) {
    const bool highlighted = touchStatics().s_menuSelection == i;
    const std::int32_t x = rt::IntArray::get(zone, 0);
    const std::int32_t y = rt::IntArray::get(zone, 1);
    const std::int32_t w = rt::IntArray::get(zone, 2);
    const std::int32_t h = rt::IntArray::get(zone, 3);
    const std::int32_t frameH = spriteFrameHeight(kMenuItemSprite, kWideItemFrame);
    paintSpriteFrame(kMenuItemSprite, highlighted ? kAnswerOnFrame : kAnswerFrame, x, y + (h - frameH) / 2);
    drawMenuText(kMenuFont, highlighted ? kHighlightPalette : kItemPalette, label, x + w / 2, y + h / 2,
                 kAnchorCentre);
}

void optionsPaint() {
    if (!loopStatics().s_graphics)
        return;
    if (mustRepaint()) {
        paintBackgroundPicture();
        paintScreenHeader();
        const std::int32_t count = touchStatics().s_menuItemCount;
        rt::ObjectArray* zones = menuItemZones(count);
        // Bounded by both the item count and the zone array's length, so a null or short zone
        // array draws fewer items instead of reading past its end.
        for (std::int32_t i = 0; zones && i < count && i < zones->length(); ++i) {
            // The sound item's label is read fresh on each repaint, so it follows the option just
            // switched.
            const std::int32_t text = i == 0 ? (isSoundOn() ? kSoundOnText : kSoundOffText) : kResetText;
            paintOptionItem(i, static_cast<rt::IntArray*>(rt::ObjectArray::get(zones, i)), getString(text));
        }
        menuStatics().s_redraw = 0;
    }
    // The line under the items moves every frame.
    paintHelpLine();
}

// Text starts 80 pixels below the page top (160) and scrolls up into view.
void pageEnter() {
    resetMenu(1);
    menuStatics().s_titleText = getString(kAboutItemText);
    // The page has no items to explain: the footer keeps none of the help
    // lines of the menu it was opened from.
    setHelpTexts(nullptr);
    setSoftKeys(-1, 2);
    menuStatics().s_scrollTextY = kPageTop + 80;
    statics().s_pageLine = kTextPageStartText;
    menuStatics().s_redraw = 1;
}

// Returns at once when the menu input took the frame, for example to go back.
void pageUpdate() {
    if (handleMenuInput(1, -1, kMenuBrowseFlags, kMenuBrowseFlags, false))
        return;
    MenuStatics& menu = menuStatics();
    const bool fast = isKeyHeld(kFastKeyUp) || isKeyHeld(kFastKeyDown);
    menu.s_scrollTextY -= fast ? kPageFastScroll : kPageScroll;
    // A line that has left the top gives way to the next.
    OptionScreenStatics& s = statics();
    // A loop rather than one test, so any scroll step still moves on every line that left.
    // Example: from 160 at 2 pixels a frame, y reaches 52 after 54 frames; 52 + 28 <= 80, so y
    // becomes 80 and the next line leads.
    while (menu.s_scrollTextY + kPageLinePitch <= kPageTop) {
        menu.s_scrollTextY += kPageLinePitch;
        // Past the last text, the page starts over from its first line and its starting height.
        if (++s.s_pageLine >= kTextPageEndText) {
            s.s_pageLine = kTextPageStartText;
            menu.s_scrollTextY = kPageTop + 80;
            break;
        }
    }
    menu.s_redraw = 1;
}

void pagePaint() {
    Graphics* g = loopStatics().s_graphics;
    if (!mustRepaint() || !g)
        return;
    paintSpriteFrame(kMenuBackgroundSprite, kBackgroundFrame, 0, 0);
    setFillColor(kLayerColour);
    const std::int32_t w = screenWidth();
    const std::int32_t h = screenHeight();
    fillRectAlpha(g, 0, 0, w, h);
    paintScreenHeader();
    // Clipping below `kPageTop` hides the part of the leading line that has scrolled under the
    // header. The clip is reset to the full screen before the help line is drawn.
    setClip(g, 0, kPageTop, w, h - kPageTop);
    std::int32_t y = menuStatics().s_scrollTextY;
    // Drawing stops at the last text or once a line would start below the screen.
    for (std::int32_t line = statics().s_pageLine + 1; line < kTextPageEndText && y < h; ++line) {
        drawMenuText(kLabelFont, 0, getString(line), w / 2, y, kAnchorTopCentre);
        y += kPageLinePitch;
    }
    setClip(g, 0, 0, w, h);
    paintHelpLine();
    menuStatics().s_redraw = 0;
}

} // namespace

// Tests read the scroll line here, since the statics are private to this file.
std::int32_t textPageLine() {
    return statics().s_pageLine;
}

void stateMenu30(std::int32_t message) {
    switch (message) {
    case kEnter:
        optionsEnter();
        break;
    case kUpdate:
        optionsUpdate();
        break;
    case kPaint:
        optionsPaint();
        break;
    // Leaving the options saves progress, and the sound choice with it; the result is not checked.
    case kExit:
        (void)saveProgress();
        break;
    default:
        break;
    }
}

// The text page has no exit step; it keeps nothing to save.
void stateMenu32(std::int32_t message) {
    switch (message) {
    case kEnter:
        pageEnter();
        break;
    case kUpdate:
        pageUpdate();
        break;
    case kPaint:
        pagePaint();
        break;
    default:
        break;
    }
}

// Binds each handler to its state.
void registerOptionScreens() {
    setStateHandler(State::Options, stateMenu30);
    setStateHandler(State::TextScreen, stateMenu32);
}

} // namespace game

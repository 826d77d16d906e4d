#include "game/frontend/SlidingMenus.h"

#include "game/data/Progress.h"
#include "game/data/SoundRequests.h"
#include "game/framework/Anchors.h"
#include "game/framework/Keys.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/MenuFrames.h"
#include "game/framework/Seams.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/StartupLoad.h"
#include "game/framework/States.h"
#include "game/framework/StaticInit.h"
#include "game/framework/Texts.h"
#include "game/framework/Touch.h"
#include "game/frontend/Loading.h"
#include "game/frontend/StartupScreens.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/RaceResults.h"
#include "game/sprite/Drawing.h"
#include "game/ui/MenuInput.h"
#include "game/ui/MenuPaint.h"
#include "game/ui/MenuStatics.h"
#include "platform/lcdui/Image.h"
#include "runtime/StaticClass.h"

#include <algorithm>

namespace game {

namespace {

constexpr std::int32_t kSlideStep = 128;
constexpr std::int32_t kChoiceBlinkFrames = 8;
constexpr std::int32_t kPromotionHiddenMask = -3;
// The promotion badge: entry 5 of the interface images, its top left at
// this x and the promotion item's y.
constexpr std::int32_t kMenuBadgeImage = 5;
constexpr std::int32_t kMenuBadgeX = 351;
constexpr std::int32_t kPromotionItemRow = 1;

// What tells the three sliding menus apart.
struct SlidingMenu {
    State state;
    std::int32_t items;
    std::int32_t title;
    std::int32_t leftSoftKey, rightSoftKey;
    std::int32_t flags, soundFlags;
    std::int32_t table;
};

constexpr SlidingMenu kMain{State::MainMenu, 6, 27, -1, -1, 3, 3, kMainMenu};
constexpr SlidingMenu kMode{State::ModeMenu, 4, 192, 1, 2, 7, 3, kModeMenu};
constexpr SlidingMenu kRace{State::RaceMenu, 5, 150, 1, 2, 3, 3, kRaceMenu};

void playMusic() {
    requestSound(kMenuMusic);
}

bool musicPlaying() {
    return playingMusic() >= 0;
}

// The menu comes back whole: nothing leaving, every item at rest.
void bringItemsBack() {
    MenuStatics& menu = menuStatics();
    menu.s_menuLeaving = 0;
    menu.s_menuSlideOut = kMenuItemX;
    menu.s_menuSlideCount = 0;
}

void slidingMenuEnter(const SlidingMenu& m) {
    resetMenu(m.items);
    std::int32_t remembered = rememberedSelection(m.state);
    touchStatics().s_menuSelection = remembered >= m.items ? remembered % m.items : remembered;
    MenuStatics& menu = menuStatics();
    menu.s_titleText = getString(m.title);
    setSoftKeys(m.leftSoftKey, m.rightSoftKey);
    menu.s_redraw = 1;
    menu.s_menuChoiceBlink = 0;
    bringItemsBack();
    setHelpTexts(menuRow(m.table, kMenuHelp));
}

void carryOut(const SlidingMenu& m, std::int32_t selection, State target) {
    switch (m.state) {
    case State::MainMenu:
        if (target == State::RaceMenu && !hasProgressFlagC(kStartQuestionAnsweredBit))
            target = State::StartQuestion;
        pushState(target);
        return;
    case State::ModeMenu:
        // The mode menu's items are the game modes from the collection on.
        stateStatics().s_gameMode = gameModeFromNumber(gameModeNumber(GameMode::Collection) + selection);
        pushState(target);
        return;
    default:
        break;
    }
    // The race menu.
    if (selection == 0 || selection == 1)
        stateStatics().s_gameMode = GameMode::LapRace;
    if (selection == 0)
        raceResultsStatics().s_championship = 1;
    if (selection == 2)
        stateStatics().s_gameMode = GameMode::TimeTrial;
    if (selection == 4) {
        // The one-off guided event (`GameMode::Guided`) goes through the loader to the
        // countdown.
        setupMode6Event();
        startLoading(kLoadRace, State::RaceCountdown);
        return;
    }
    pushState(target);
}

void slidingMenuUpdate(const SlidingMenu& m, std::int32_t itemMask) {
    MenuStatics& menu = menuStatics();
    (void)getReleasedKey();
    if (menu.s_menuChoiceBlink > 0)
        --menu.s_menuChoiceBlink;
    if (menu.s_menuSlideIn == 0 && menu.s_menuLeaving == 0 && menu.s_menuChoiceBlink == 0 &&
        handleMenuInput(1, itemMask, m.flags, m.soundFlags, false)) {
        menu.s_menuLeaving = 1;
        menu.s_menuSlideCount = m.items;
        menu.s_menuChoiceBlink = kChoiceBlinkFrames;
    }
    // A blinking or sliding menu changes every frame.
    if (menu.s_menuLeaving != 0 || menu.s_menuSlideIn > 0)
        menu.s_redraw = 1;
    if (menu.s_menuLeaving == 0)
        menu.s_menuSlideIn = std::max(0, menu.s_menuSlideIn - kSlideStep);
    else if (menu.s_menuChoiceBlink == 0)
        menu.s_menuSlideOut = std::max(kMenuItemGoneX, menu.s_menuSlideOut - kSlideStep);

    if (menu.s_menuLeaving != 0 && menu.s_menuSlideOut == kMenuItemGoneX && menu.s_menuSlideCount == 1) {
        std::int32_t selection = touchStatics().s_menuSelection;
        std::optional<State> target = menuTarget(m.table, selection);
        if (!target) {
            // Nothing to carry out: the menu comes back instead of freezing.
            bringItemsBack();
            menu.s_redraw = 1;
        } else {
            carryOut(m, selection, *target);
        }
    }
    scrollMenuText();
}

void slidingMenuPaint(const SlidingMenu& m) {
    paintMenu(m.items, menuRow(m.table, kMenuTexts));
    paintHelpLine();
    menuStatics().s_redraw = 0;
}

void exitMenu(const SlidingMenu& m) {
    rememberSelection(m.state, touchStatics().s_menuSelection);
    menuStatics().s_lastMenuState = m.state;
}

// The common messages; answers whether `message` was one of them.
bool handle(const SlidingMenu& m, std::int32_t message, std::int32_t itemMask) {
    switch (message) {
    case kEnter:
        slidingMenuEnter(m);
        return true;
    case kUpdate:
        slidingMenuUpdate(m, itemMask);
        return true;
    case kPaint:
        slidingMenuPaint(m);
        return true;
    case kExit:
        exitMenu(m);
        return true;
    default:
        return false;
    }
}

} // namespace

void mapMenuDigits() {
    mapKey(0, 50, 8);
    mapKey(0, 52, 10);
    mapKey(0, 54, 12);
    mapKey(0, 56, 14);
    mapKey(0, 53, 11);
}

// The badge blinks beside the promotion item while the promotion waits
// for its first visit (the flag the saved progress keeps).
bool badgeWanted() {
    return promotionItemShown() && progressStatics().s_promotionPending != 0;
}

// The badge, at the promotion item's y, while no item slides out and the
// blink shows it; nothing while its image is not loaded. A menu at rest
// keeps its slide count at 0 here (it comes back whole on entry), where the
// count of 1 the last leaving item leaves behind would hide the badge until
// a first choice: so the test is no item leaving, a count of at most 1.
void paintPromotionBadge() {
    const MenuStatics& menu = menuStatics();
    if (menu.s_menuLeaving != 0 || menu.s_menuSlideCount > 1 || !badgeWanted() ||
        !startupScreenStatics().s_blinkVisible)
        return;
    rt::ObjectArray* images = startupStatics().s_raceImages;
    rt::Object* badge = images && images->length() > kMenuBadgeImage
                            ? rt::ObjectArray::get(images, kMenuBadgeImage)
                            : nullptr;
    if (!badge || badge->classId() != platform::javax_microedition_lcdui_Image::kClassId)
        return;
    const std::int32_t y =
        menuTop(kMain.items) + kPromotionItemRow * spriteFrameHeight(kMenuItemSprite, kItemOnFrame);
    drawImage(loopStatics().s_graphics, static_cast<platform::javax_microedition_lcdui_Image*>(badge),
              kMenuBadgeX, y, kAnchorTopLeft);
}

void stateMainMenu(std::int32_t message) {
    if (message == kEnter) {
        raceResultsStatics().s_championship = 0;
        mapMenuDigits();
        const State previous = stateStatics().s_prevState;
        if (previous == State::Loading || previous == State::Promotion)
            playMusic();
        if (badgeWanted())
            restartBlink();
    }
    const bool repaint = message == kPaint && mustRepaint();
    handle(kMain, message, promotionItemShown() ? -1 : kPromotionHiddenMask);
    if (message == kUpdate && badgeWanted() && advanceBlink())
        menuStatics().s_redraw = 1;
    if (repaint)
        paintPromotionBadge();
}

void stateMenu15(std::int32_t message) {
    handle(kMode, message, -1);
}

void stateMenu17(std::int32_t message) {
    if (message == kEnter) {
        raceResultsStatics().s_championship = 0;
        const State previous = stateStatics().s_prevState;
        if (!musicPlaying() && (previous == State::Loading || previous == State::RewardScreen))
            playMusic();
        restartBlink();
    }
    handle(kRace, message, -1);
    // The way back to the main menu, past the state below.
    if (message == kUpdate && (isKeyPressed(kRightSoftKey) || touchMenuSoftKeys())) {
        popState();
        popState();
        pushState(State::MainMenu);
    }
}

void registerMenuStates() {
    setStateHandler(State::MainMenu, stateMainMenu);
    setStateHandler(State::ModeMenu, stateMenu15);
    setStateHandler(State::RaceMenu, stateMenu17);
}

} // namespace game

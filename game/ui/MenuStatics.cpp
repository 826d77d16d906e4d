/*
 * Works out the menu layout from the screen height on first use and keeps, per state number, the
 * item highlighted when that state was left. Callers need not call `initMenuLayout` first:
 * `menuTop` calls it itself.
 */
#include "game/ui/MenuStatics.h"

#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Seams.h"
#include "game/framework/StaticInit.h"
#include "runtime/StaticClass.h"

namespace game {

namespace {

// The first item sits this far below the centre of the menu area.
constexpr std::int32_t kMenuTopOffset = 70;

} // namespace

void initMenuLayout() {
    MenuStatics& menu = menuStatics();
    // A nonzero pitch marks the layout as already made, so later calls change nothing.
    if (menu.s_menuItemPitch != 0)
        return;
    menu.s_menuAreaHeight = layoutY(230);
    menu.s_menuItemPitch = layoutY(35);
    menu.s_helpLineY = screenHeight() - kMenuBarHeight + kHelpLineInBar;
}

std::int32_t menuTop(std::int32_t shown) {
    initMenuLayout();
    const MenuStatics& menu = menuStatics();
    // Centres the shown items in the menu area, then moves down by the offset: for an area of 230
    // and a pitch of 35, four items start at (230 - 140) / 2 + 70 = 115.
    return (menu.s_menuAreaHeight - menu.s_menuItemPitch * shown) / 2 + kMenuTopOffset;
}

bool promotionItemShown() {
    return seams().promotion.available();
}

rt::ShortArray* rememberedSelections() {
    MenuStatics& menu = menuStatics();
    if (!menu.s_lastSelection)
        menu.s_lastSelection = rt::newShortArray(kStateSlots);
    return menu.s_lastSelection;
}

std::int32_t rememberedSelection(State state) {
    return rt::ShortArray::get(rememberedSelections(), stateNumber(state));
}

void rememberSelection(State state, std::int32_t selection) {
    // The selection is kept as a 16-bit value.
    rt::ShortArray::set(rememberedSelections(), stateNumber(state), static_cast<std::int16_t>(selection));
}

} // namespace game

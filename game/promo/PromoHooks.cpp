/*
 * Plugs the promotion screen into the game loop. registerPromotion installs the promotion state
 * handler and puts the promo module's availability, pointer, stop and setup functions into the
 * promotion seam; the seam's setup entry hands the loop's MIDlet, display and screen size to
 * promo::setup.
 */
#include "game/promo/PromoHooks.h"

#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Seams.h"
#include "game/framework/States.h"
#include "game/promo/PromoData.h"
#include "game/promo/PromoPaint.h"
#include "game/promo/PromoScreen.h"
#include "platform/lcdui/Display.h"
#include "platform/midlet/MIDlet.h"

namespace game {

namespace {} // namespace

void setupPromotion() {
    LoopStatics& loop = loopStatics();
    // With no MIDlet nothing is set up. Without a display, the MIDlet object itself is passed in
    // the display's place.
    if (!loop.s_midlet)
        return;
    promo::setup(loop.s_midlet,
                 loop.s_display ? static_cast<rt::Object*>(loop.s_display)
                                : static_cast<rt::Object*>(loop.s_midlet),
                 screenWidth(), screenHeight());
}

void registerPromotion() {
    setStateHandler(State::Promotion, statePromotion);
    PromotionHooks& hooks = seams().promotion;
    hooks.available = promo::isAvailable;
    hooks.pointerPressed = promo::pointerPressed;
    hooks.pointerReleased = promo::pointerReleased;
    hooks.pointerDragged = promo::pointerDragged;
    hooks.stop = promo::stopWorker;
    hooks.setup = setupPromotion;
}

} // namespace game

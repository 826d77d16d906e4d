#include "game/framework/Zelvora.h"

#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Seams.h"
#include "game/framework/cGame.h"
#include "platform/lcdui/Display.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"

namespace game {

void Zelvora::startApp() {
    LoopStatics& loop = loopStatics();
    if (!loop.s_gameInstance) {
        auto* canvas = rt::make<cGame>();
        OrvelLib::init(canvas, this, platform::javax_microedition_lcdui_Display::getDisplay(this));
        loop.s_gameInstance = canvas;
        OrvelLib::start(canvas);
    }
    rt::StaticClass& statics = rt::getStaticClass();
    loop.s_orientationValue = getAppProperty(statics.getConstantString(rt::constants::kOrientationProperty));
    rt::String* upright = statics.getConstantString(rt::constants::kOrientationUpright);
    // Only the exact value turns the turn off; anything else keeps what the
    // static initialisation set.
    if (upright && loop.s_orientationValue && upright->compareTo(loop.s_orientationValue) == 0) {
        const OrvelLibConfig& settings = config();
        loop.s_touchWidth = settings.s_screenWidth;
        loop.s_touchHeight = settings.s_screenHeight;
        loop.s_rotated = 0;
    }
    loop.s_gameInstance->gameShowNotify();
}

void Zelvora::pauseApp() {
    if (cGame* canvas = loopStatics().s_gameInstance)
        canvas->gameHideNotify();
}

void Zelvora::destroyApp(bool) {
    LoopStatics& loop = loopStatics();
    if (loop.s_gameInstance)
        loop.s_runState = -1;
    // The game's other threads are asked to end here too: the platform lets
    // the threads end by themselves for a while before it holds those that
    // are left, and a held thread's stack may still point into the heaps,
    // which are then kept, not freed, until the process ends.
    seams().sound.endSoundThread();
    seams().promotion.stop();
}

} // namespace game

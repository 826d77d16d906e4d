/*
 * The start-up load state's handler. On the enter message it runs the registered loading steps in
 * a fixed order and builds the shared tables in `StartupStatics` between them. It stops at the
 * first step that leaves an exception pending or ends the run. On update, unless the run is
 * ending, it names the text pack and pushes the splash state.
 */
#include "game/framework/StartupLoad.h"

#include "classlib/lang/StringBuffer.h"
#include "game/framework/FontSlots.h"
#include "game/framework/MissingData.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Seams.h"
#include "game/framework/States.h"
#include "runtime/Exceptions.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"

namespace game {

namespace {

// Made only after `loadRecord` has gone through. The sprite flag and cache arrays get one slot per
// sprite number (`kSpriteCount`).
void makeTables(StartupStatics& startup) {
    startup.s_textBuffer = rt::make<lib::StringBuffer>(16);
    startup.s_spriteLoadFlags = rt::newBoolArray(kSpriteCount);
    startup.s_spriteCacheSpecs = rt::newIntArray(kSpriteCount);
    startup.s_flags368 = rt::newBoolArray(368);
    startup.s_flags24 = rt::newBoolArray(24);
}

void makeObjectTables(StartupStatics& startup) {
    startup.s_textEncoding = rt::getStaticClass().getConstantString(rt::constants::kTextEncoding);
    startup.s_objects22 = rt::newObjectArray(22);
    startup.s_fonts = rt::newObjectArray(kFontTableLength);
    startup.s_sprites = rt::newObjectArray(kSpriteCount);
    startup.s_objectFlags = rt::newObjectArray(92);
}

// Runs after every loading step, so `s_soundOn` is 0 here whatever a step wrote to it.
void resetViewAndCounters(StartupStatics& startup) {
    const OrvelLibConfig& settings = config();
    startup.s_soundOn = 0;
    startup.s_viewWidth = settings.s_screenWidth;
    startup.s_viewHeight = settings.s_screenHeight;
}

void enter() {
    StartupStatics& startup = startupStatics();
    const LoadingSteps& steps = seams().loading;
    // A step that leaves an exception pending or finds the data broken ends
    // the load there: the steps after it would read what it did not load.
    auto stopped = [] { return rt::exceptionPending() || runEnding(); };
    steps.loadRecord();
    if (stopped())
        return;
    makeTables(startup);
    steps.loadFixedPointTables(rt::constants::kFixedPointPack);
    if (stopped())
        return;
    makeObjectTables(startup);
    steps.loadStartupPack();
    if (stopped())
        return;
    steps.loadRaceTables();
    if (stopped())
        return;
    // Reached only when no earlier step stopped the load. `initZoomCaches` has no check after it:
    // an exception it leaves pending only keeps `sendStateMessage` from counting the message.
    resetViewAndCounters(startup);
    steps.initZoomCaches();
}

} // namespace

// Only `kEnter` and `kUpdate` are handled; every other message is ignored. `pushState` only
// requests the splash, which becomes current when the frame step applies the change.
void loadStartupData(std::int32_t message) {
    if (message == kEnter) {
        enter();
    } else if (message == kUpdate && !runEnding()) {
        startupStatics().s_textPackName = rt::getStaticClass().getConstantString(rt::constants::kTextPack);
        pushState(State::Splash);
    }
}

} // namespace game

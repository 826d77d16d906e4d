#pragma once

// The promotion screen: the game's state `State::Promotion` and the screen's
// own state machine (loading, browsing, leaving, paused, choosing a link), its
// worker thread that hands a chosen address to the browser, the touch hooks and
// the two optional soft-key commands.
//
// Threads: everything runs on the game thread except `Ovix::run` and
// `openLink`, on the worker. They share the screen's state and the worker's
// run flag (atomics) and the chosen address (under the monitor of the
// screen's lock object); the worker takes an address once.

#include "game/promo/PromoScreenStatics.h"
#include "platform/lcdui/Command.h"
#include "runtime/Object.h"

#include <cstdint>

namespace platform {
class javax_microedition_lcdui_Graphics;
}

namespace game {

// The worker thread's runnable (class 130, a Runnable), and the listener
// of the screen's soft-key commands when it uses them.
class Ovix final : public rt::Object,
                   public rt::java_lang_Runnable,
                   public platform::javax_microedition_lcdui_CommandListener {
public:
    static constexpr rt::ClassId kClassId = rt::ClassId::Ovix;

    Ovix()
        : Object(kClassId) {}

    void* getInterface(rt::ClassId interfaceId) override;
    // Polls every second for a chosen address while the screen runs this
    // worker; ends within a second after the screen stops.
    void run() override;
    // The screen's soft-key commands (`promo::commandAction`).
    void commandAction(platform::javax_microedition_lcdui_Command* command,
                       platform::javax_microedition_lcdui_Displayable* displayable) override;

    RT_NO_REFERENCE_FIELDS(Ovix, Object)
};

// The handler of `State::Promotion`.
void statePromotion(std::int32_t message);

} // namespace game

namespace game::promo {

// Milliseconds between the worker's polls, and its wait after a hand-over.
inline constexpr std::int64_t kWorkerPeriod = 1000;
inline constexpr std::int64_t kHandOverWait = 200;

// Starts a visit: input reset, `start`, the step count, the visit noted, the
// first available page.
void enter(rt::String* text, std::int32_t langIndex);
// Resets the screen and makes sure one worker runs; nothing for a language
// outside the codes.
void start(rt::String* text, std::int32_t langIndex);
// One update with `action`; answers 1 when the caller must leave the screen.
std::int32_t update(std::int32_t action);
void setPaused(bool pause);
void resetInput();
// Prepares the current page: list mode, rows, the link button, its text.
void selectPage();
// Drops the pictures; with `all` the file's table, the font, the images,
// the texts and the line widths too.
void freeResources(bool all);
// Creates the record store whose existence records the visit.
void noteVisit();
// The worker's hand-over of the address it took (`s_openAddress`, cleared
// as it is handed over): the browser, a short wait, browsing again, then by
// what came of it: the browser started, the application ends; the player
// answered no, the game stays on the page; the browser could not start,
// the player is told (`s_browserFailed`) and the game stays on the page.
// Nothing for no address or an empty one.
void openLink();

// Ends the worker at once: it stops polling and leaves its wait. The game
// calls it when it ends, so that no worker outlives the application.
void stopWorker();

// Drops the soft-key commands (made by the loading when set up with commands).
void removeCommands();
// A soft-key command handed to the screen, only while it uses commands: the
// select command runs an update that chooses, the back command one that
// leaves; any other command is ignored. The game's own set-up uses none:
// its soft keys reach the screen as game keys. Set up with commands, the
// screen's state hands the two soft keys to its listener as the commands.
void commandAction(platform::javax_microedition_lcdui_Command* command, rt::Object* displayable);

// The stylus at (x, y) on the screen, turned as the screen is; each asks
// the hit test (`actionAtPoint`) for the action under the point and answers
// it. A press shows the control under it pressed (and keeps the list row
// selected as it went down); a release lets go of the pressed control and
// makes the action under it, when there is one, the next update's; a drag
// lets go and presses what is under the stylus now.
std::int32_t pointerPressed(std::int32_t x, std::int32_t y);
std::int32_t pointerReleased(std::int32_t x, std::int32_t y);
std::int32_t pointerDragged(std::int32_t x, std::int32_t y);

} // namespace game::promo

/*
 * Turns a resource that cannot be loaded into a log line and, during start-up only, into the end
 * of the run. reportMissingData always logs; it calls endRunWithBrokenData only while isStartingUp
 * holds. Both end functions set a verdict on the current application and request the quit state.
 * runEnding reads back whether a verdict that is not ok has been set.
 */
#include "game/framework/MissingData.h"

#include "game/framework/Seams.h"
#include "game/framework/States.h"
#include "host/Log.h"
#include "platform/app/ApplicationImpl.h"
#include "platform/app/StartupHooks.h"

#include <string>

namespace game {

bool isStartingUp() {
    // The start-up states are numbered up to the title's.
    auto isStartup = [](State state) { return state <= State::Title; };
    const StateStatics& states = stateStatics();
    if (!isStartup(states.s_state))
        return false;
    // Positions run from 1 to the stack depth, so with an empty stack only the current state is
    // checked.
    for (std::int32_t position = 1; position <= states.s_stateStackDepth; ++position)
        if (!isStartup(getStackedState(position)))
            return false;
    return true;
}

void reportMissingData(rt::String* pack, std::int32_t entry, const char* what) {
    // A null pack reads as "(no pack)"; entry 7 of it gives "(no pack) entry 7".
    const std::string file =
        (pack ? pack->toUtf8() : std::string("(no pack)")) + " entry " + std::to_string(entry);
    host::logf(host::LogCategory::Game, "%s: the %s cannot be loaded", file.c_str(), what);
    if (isStartingUp())
        endRunWithBrokenData(file, std::string("the ") + what + " cannot be loaded");
}

bool runEnding() {
    platform::ApplicationImpl* application = platform::ApplicationImpl::current();
    // False with no application.
    return application && !application->runVerdict().ok();
}

void endRunWithBrokenData(const std::string& what, const std::string& problem) {
    // Screens driven without an application (as tests drive them) have no
    // run to end.
    platform::ApplicationImpl* application = platform::ApplicationImpl::current();
    if (!application)
        return;
    application->setRunVerdict(platform::StartupResult::broken(what, problem));
    // The verdict is set before the quit request, so runEnding is already true for the start-up
    // steps that follow.
    requestState(State::Quit);
}

} // namespace game

namespace game {

void endRunWithUnreadableProgress(const std::string& file) {
    platform::ApplicationImpl* application = platform::ApplicationImpl::current();
    if (!application)
        return;
    application->setRunVerdict(platform::StartupResult::unreadableProgress(file));
    requestState(State::Quit);
}

} // namespace game

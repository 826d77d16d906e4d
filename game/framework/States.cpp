/*
 * Keeps the state machine in `StateStatics`. `pushState`, `popState`, `backToState` and
 * `requestState` only set the requested state and the pending flag. `applyStateChange` then sends
 * `kExit` to the old state and makes the requested one current, with `s_stateEntered` set. The
 * stack holds state numbers, entry 0 at the bottom, with `s_stateStackDepth` entries in use. A
 * missing stack is reported as a null access by the calls that change it, while `topOfStateStack`
 * answers `State::Quit` without a report.
 */
#include "game/framework/States.h"

#include "game/framework/LoopStatics.h"
#include "game/framework/Seams.h"
#include "host/Log.h"
#include "runtime/Exceptions.h"
#include "runtime/StaticClass.h"
#include "runtime/checks.h"

#include <ostream>

namespace game {

namespace {

// A missing stack array is reported as every null access is, and the
// operation goes on without it.
bool stackReady(const StateStatics& states) {
    if (states.s_stateStack)
        return true;
    rt::reportNullPointer();
    return false;
}

// A second request in the same frame overwrites `s_nextState`, so the last request of the frame is
// the one applied.
void requestState(StateStatics& states, State state) {
    states.s_stateChangePending = 1;
    states.s_nextState = state;
}

} // namespace

void requestState(State state) {
    requestState(stateStatics(), state);
}

State firstRaceState(GameMode mode) {
    return mode == GameMode::LapRace ? State::TrackFlyover : State::RaceCountdown;
}

bool isInRace() {
    return stateStatics().s_state == State::Race;
}

bool isRaceMode6() {
    return guidedMode() && isInRace();
}

bool isSoftKeyMenuState() {
    switch (stateStatics().s_state) {
    case State::PreRaceSelect:
    case State::RacerList:
    case State::ModeMenu:
    case State::CupSelect:
    case State::RaceMenu:
    case State::BonusMenu:
    case State::Options:
    case State::ReferenceList:
    case State::TextScreen:
    case State::RaceOptions:
    case State::RaceHelp:
        return true;
    default:
        return false;
    }
}

bool isMainOrSelectMenu() {
    const State state = stateStatics().s_state;
    return state == State::PreRaceSelect || state == State::CupSelect;
}

std::ostream& operator<<(std::ostream& out, State state) {
    return out << stateNumber(state);
}

std::ostream& operator<<(std::ostream& out, GameMode mode) {
    return out << gameModeNumber(mode);
}

void initStateMachine() {
    initStateFields();
    initStateStack();
    // Pushed rather than set, so `StartupLoad` is entry 0 at depth 1. A later pop down to it
    // empties the stack and requests nothing.
    pushState(State::StartupLoad);
}

void initStateFields() {
    StateStatics& states = stateStatics();
    states.s_state = State::StartupLoad;
    states.s_prevState = State::Quit;
    states.s_nextState = State::Quit;
    states.s_stateChangePending = 0;
    states.s_stateEntered = 1;
    states.s_stateFrames = 0;
    states.s_stateTime = 0;
}

void initStateStack() {
    rt::IntArray* stack = rt::newIntArray(kStateStackSize);
    StateStatics& states = stateStatics();
    states.s_stateStack = stack;
    states.s_stateStackDepth = 0;
}

void setLoadingTarget(std::int32_t kind, State nextState) {
    StateStatics& states = stateStatics();
    states.s_loadKind = kind;
    states.s_loadNextState = nextState;
}

void sendStateMessage(std::int32_t message) {
    StateStatics& states = stateStatics();
    if (states.s_state == State::Quit) {
        if (message == kUpdate)
            loopStatics().s_runState = -1;
    } else if (StateHandler handler = stateHandler(states.s_state)) {
        handler(message);
    }
    if (!rt::exceptionPending())
        states.s_stateMessageCount += 1;
}

void pushState(State state) {
    StateStatics& states = stateStatics();
    // The depth check comes first, so a push onto a full stack of 32 is dropped without a report,
    // while a missing stack is reported.
    if (states.s_stateStackDepth >= kStateStackSize || !stackReady(states))
        return;
    requestState(states, state);
    // The entry is written at the old depth before the depth grows: pushing `Splash` onto [1] at
    // depth 1 writes entry 1 and makes the depth 2.
    rt::IntArray::set(states.s_stateStack, states.s_stateStackDepth, stateNumber(state));
    states.s_stateStackDepth += 1;
}

void popState() {
    StateStatics& states = stateStatics();
    if (states.s_stateStackDepth <= 0)
        return;
    // The depth drops before the null check, so with a missing stack a pop still shrinks the depth
    // but requests nothing.
    states.s_stateStackDepth -= 1;
    // The bottom state has nothing below it to go back to: the stack is
    // empty now and the current state stays.
    if (states.s_stateStackDepth == 0) {
        host::logf(host::LogCategory::Game, "popState: the stack is empty; state %d stays",
                   stateNumber(states.s_state));
        return;
    }
    if (!stackReady(states))
        return;
    // Requests the new top: from [1, 2, 5] at depth 3 the depth becomes 2 and state 2 is
    // requested.
    requestState(states,
                 stateFromNumber(rt::IntArray::get(states.s_stateStack, states.s_stateStackDepth - 1)));
}

void backToState(State state) {
    StateStatics& states = stateStatics();
    if (states.s_stateStack) {
        // The search starts one below the top, so the top itself never matches. Setting the depth
        // to i + 2 lets `popState` remove everything above the match and request it. Example: [1,
        // 2, 6, 17, 18], back to 6: i = 3 fails, i = 2 matches, the depth becomes 4, and the pop
        // makes it 3 and requests 6.
        for (std::int32_t i = states.s_stateStackDepth - 2; i >= 0; --i) {
            if (rt::IntArray::get(states.s_stateStack, i) == stateNumber(state)) {
                states.s_stateStackDepth = i + 2;
                popState();
                return;
            }
        }
    }
    // With no match, or with a missing stack, the state is pushed instead, and `pushState` then
    // reports the missing stack.
    pushState(state);
}

State getStackedState(std::int32_t position) {
    StateStatics& states = stateStatics();
    if (position < 1 || position > kStateStackSize || !stackReady(states))
        return State{};
    return stateFromNumber(rt::IntArray::get(states.s_stateStack, position - 1));
}

State topOfStateStack() {
    const StateStatics& states = stateStatics();
    if (!states.s_stateStack || states.s_stateStackDepth <= 0)
        return State::Quit;
    return stateFromNumber(rt::IntArray::get(states.s_stateStack, states.s_stateStackDepth - 1));
}

bool applyStateChange() {
    StateStatics& states = stateStatics();
    if (!states.s_stateChangePending)
        return true;
    // The exit message goes out while `s_state` still names the old state. If it leaves an
    // exception pending, nothing is switched and the change stays pending, so the next call sends
    // `kExit` again.
    sendStateMessage(kExit);
    if (rt::exceptionPending())
        return false;
    states.s_prevState = states.s_state;
    states.s_state = states.s_nextState;
    states.s_stateChangePending = 0;
    states.s_stateEntered = 1;
    states.s_nextState = State::Quit;
    return true;
}

} // namespace game

#pragma once
// A game mode chosen as the player chooses it, from whatever state a test
// is in: the race menu opened over it, walked with the down key to the
// single race, the time trial or the challenges and chosen with the fire
// key, a challenge chosen on the mode menu in turn, each menu sliding out
// to the list of cars; the states the choice pushed are then left again.
// The guided race is chosen so too: the menu sets it up and starts its load.
// The career is begun on the same menu.
//
// The game's registry is filled as start-up fills it, but only the two
// menus answer state messages meanwhile (the registry's state handlers are
// put back afterwards), so no other state's entry or exit runs. It needs the
// menu tables the game's statics make and the key state arrays
// (`makeGameStatics`); keys are pressed through the key handlers.

#include "game/Game.h"
#include "game/framework/Keys.h"
#include "game/framework/Seams.h"
#include "game/framework/States.h"
#include "game/framework/StaticInit.h"
#include "game/framework/Touch.h"
#include "game/frontend/SlidingMenus.h"
#include "game/race/sim/RaceResults.h"
#include "tests/game/ui/KeyPresses.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace mode_choice {

// The game's statics as start-up makes them, its registry filled first
// (the menu tables the choice needs among them), and the key maps and key
// state arrays as the menus' load leaves them.
inline void makeGameStatics() {
    game::registerGame();
    game::initializeGameStatics();
    key_presses::installMenuKeyMaps();
}

// One frame of the state in front, in the frame step's order: its entry
// when it was entered last frame, its update and paint, and the change of
// state asked for; game key `released` (none for -1) is pressed and let go
// before it.
inline void menuFrame(std::int32_t released = -1) {
    if (released >= 0) {
        const std::int32_t code = key_presses::keyCodeOf(released);
        game::keyPressed(code);
        game::keyReleased(code);
    }
    game::updateKeys();
    game::latchPointer();
    game::StateStatics& states = game::stateStatics();
    if (states.s_stateEntered) {
        game::clearKeys();
        states.s_stateEntered = 0;
        states.s_stateFrames = 0;
        states.s_stateTime = 0;
        game::sendStateMessage(game::kEnter);
    }
    game::sendStateMessage(game::kUpdate);
    game::sendStateMessage(game::kPaint);
    (void)game::applyStateChange();
    states.s_stateFrames += 1;
}

// Chooses item `item` of the sliding menu `menu` in front: walked to with
// the down key and chosen with the fire key, the menu sliding out until it
// has carried the choice out.
inline void chooseMenuItem(game::State menu, std::int32_t item) {
    menuFrame();
    for (int i = 0; i < 16 && game::touchStatics().s_menuSelection != item; ++i)
        menuFrame(game::kDownKey);
    ASSERT_EQ(game::touchStatics().s_menuSelection, item);
    menuFrame(game::kFireKey);
    for (int i = 0; i < 60 && game::stateStatics().s_state == menu; ++i)
        menuFrame();
}

// Chooses item `item` of the race menu as above, and item `modeItem` of
// the mode menu it leads to (none for -1), the race menu opened over the
// state in front; the menus lead on to `leadsTo`, and the states the choice
// pushed are left again.
inline void chooseOnRaceMenu(std::int32_t item, std::int32_t modeItem, game::State leadsTo) {
    ASSERT_NE(game::menuRow(game::kRaceMenu, game::kMenuTargets), nullptr) << "the menu tables are made";
    game::StateStatics& states = game::stateStatics();
    // The registry as start-up fills it, but for the states' handlers.
    const auto handlers = game::seams().states;
    game::registerGame();
    game::seams().states = {};
    game::registerMenuStates();
    // A change of state asked for is made first, as a frame's end makes it.
    (void)game::applyStateChange();
    const game::State before = states.s_state;
    // The race menu opens over the state in front, which goes on the state
    // stack first when a test has not put it on top.
    if (!states.s_stateStack)
        game::initStateStack();
    if (game::topOfStateStack() != before) {
        game::pushState(before);
        (void)game::applyStateChange();
    }
    const std::int32_t depth = states.s_stateStackDepth;

    game::pushState(game::State::RaceMenu);
    (void)game::applyStateChange();
    chooseMenuItem(game::State::RaceMenu, item);
    if (modeItem >= 0)
        chooseMenuItem(game::State::ModeMenu, modeItem);
    EXPECT_EQ(states.s_state, leadsTo);
    while (states.s_stateStackDepth > depth) {
        game::popState();
        (void)game::applyStateChange();
    }
    game::seams().states = handlers;
    EXPECT_EQ(states.s_state, before);
}

// Chooses game mode `mode` on the race menu: the single race, the time
// trial, a challenge on the mode menu, or the guided race, which the menu
// sets up and starts loading.
inline void chooseGameMode(game::GameMode mode) {
    const std::int32_t challenge =
        game::gameModeNumber(mode) - game::gameModeNumber(game::GameMode::Collection);
    switch (mode) {
    case game::GameMode::LapRace:
        chooseOnRaceMenu(1, -1, game::State::RacerList);
        break;
    case game::GameMode::TimeTrial:
        chooseOnRaceMenu(2, -1, game::State::RacerList);
        break;
    case game::GameMode::Guided:
        chooseOnRaceMenu(4, -1, game::State::Loading);
        break;
    default:
        chooseOnRaceMenu(3, challenge, game::State::RacerList);
        break;
    }
    EXPECT_EQ(game::stateStatics().s_gameMode, mode);
    EXPECT_EQ(game::raceResultsStatics().s_championship, 0) << "the race menu's own races";
}

// Begins the career on the race menu's first item, which leads to the
// cups' screen: the lap race of the championship.
inline void chooseCareer() {
    chooseOnRaceMenu(0, -1, game::State::BonusMenu);
    EXPECT_EQ(game::stateStatics().s_gameMode, game::GameMode::LapRace);
    EXPECT_EQ(game::raceResultsStatics().s_championship, 1);
}

} // namespace mode_choice
